// Forward and transposed solves with sparse right-hand sides: time per
// FTRAN of a column with 1 to 4 entries, per BTRAN of a unit vector and of a
// short sparse vector, on sparse bases of 10,000 to 100,000 rows, with a
// fresh factor and after 50 updates.  The dense solve of the same factor is
// the reference for what the sparse kernels save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "factor/lu.h"

namespace {

using Entries = std::vector<std::pair<int, double>>;

// Column space: structural columns then one slack per row; a basis head and
// a pool of short columns that may enter.
struct Model {
  int m = 0;
  std::vector<Entries> cols;
  // A head entry below cols.size() is a structural column. An entry from cols.size() upward is the
  // slack of row entry minus cols.size().
  std::vector<int32_t> beg, cnt, ind, slack_row, head;
  std::vector<double> val, slack_coef;
  // Holds raw pointers into the vectors above, so none of those it points to may grow after
  // finish().
  LuMatrix mat{};
  // Columns below this index start in the basis; the 2000 after it form the entering pool.
  int nbasic_struct = 0;

  // Flattens cols into beg, cnt, ind and val. It appends, so it runs once, after the last column
  // and slack are in place.
  void finish() {
    for (const Entries &c : cols) {
      beg.push_back(int32_t(ind.size()));
      cnt.push_back(int32_t(c.size()));
      for (auto &e : c) {
        ind.push_back(e.first);
        val.push_back(e.second);
      }
    }
    mat = LuMatrix{m, int32_t(cols.size()), int32_t(cols.size()), beg.data(), cnt.data(),
                   ind.data(), val.data(), slack_row.data(), slack_coef.data()};
  }
  ColumnView view(int c) const { return ColumnView{cnt[c], &ind[beg[c]], &val[beg[c]]}; }
};

// slack_share of the rows keep their slack; the other rows get a structural
// column with a home entry and per_col random entries.
std::unique_ptr<Model> make_model(int m, double slack_share, int per_col, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  auto md = std::make_unique<Model>();
  md->m = m;
  std::vector<int> perm(m);
  // A random permutation splits the rows: the first nslack entries keep their slack and the others
  // each become the home row of one structural column. Each row is therefore covered once. With m
  // = 10000 and a share of 0.5, that gives 5000 slacks and 5000 structurals.
  for (int i = 0; i < m; i++) perm[i] = i;
  std::shuffle(perm.begin(), perm.end(), rng);
  const int nslack = int(slack_share * m);
  for (int p = nslack; p < m; p++) {
    Entries c{{perm[p], 1.0 + std::fabs(u(rng))}};
    for (int e = 0; e < per_col; e++) c.push_back({int(rng() % m), u(rng)});
    // Pairs sort by row and then by value, so unique keeps the smallest value of a row drawn more
    // than once.
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end(),
                        [](auto &a, auto &b) { return a.first == b.first; }),
            c.end());
    md->cols.push_back(c);
  }
  md->nbasic_struct = int(md->cols.size());
  for (int q = 0; q < 2000; q++) {
    Entries c;
    const int k = 1 + int(rng() % 4);
    for (int e = 0; e < k; e++) c.push_back({int(rng() % m), u(rng) + 0.5});
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end(),
                        [](auto &a, auto &b) { return a.first == b.first; }),
            c.end());
    md->cols.push_back(c);
  }
  for (int i = 0; i < m; i++) {
    md->slack_row.push_back(i);
    md->slack_coef.push_back(1.0);
  }
  md->finish();
  for (int p = 0; p < md->nbasic_struct; p++) md->head.push_back(p);
  // Slack numbers start after the pool as well, so cols must be complete here. With 5000 basic
  // columns and 2000 in the pool, the slack of row 42 is 7042.
  for (int p = 0; p < nslack; p++) md->head.push_back(int(md->cols.size()) + perm[p]);
  std::shuffle(md->head.begin(), md->head.end(), rng);
  return md;
}

// Owns the model together with its factor. The destructor body runs before the members are
// destroyed, so the factor goes while the model still exists.
struct Setup {
  std::unique_ptr<Model> model;
  LuFactor *lu = nullptr;
  double rff = 3.0, cff = 3.0;
  int ua = 0, ub = 0;
  ~Setup() { lu_destroy(&lu); }
};

// Factors the model's basis and applies `updates` column replacements.
std::unique_ptr<Setup> make_setup(int m, double slack_share, int per_col, int updates) {
  auto s = std::make_unique<Setup>();
  // The seed depends on m alone, so each size gives the same model on every run.
  s->model = make_model(m, slack_share, per_col, 7 + m);
  Model &md = *s->model;
  s->ua = s->ub = 20 * m;
  if (lu_create(&s->lu, m, 200, 0, s->rff, s->cff, s->ua, s->ub)) return nullptr;
  LuSizing sz{&s->rff, &s->cff, s->ua, s->ub};
  if (lu_markowitz_run(s->lu, &md.mat, md.head.data(), m, kLuRefactor, nullptr, 0.01, 1e-11,
                       nullptr, &sz, nullptr))
    return nullptr;
  s->lu->updates = 0;
  std::vector<double> alpha(m);
  std::mt19937 rng(3);
  LuUpdateLimits lim{&s->rff, &s->cff, &s->ua, &s->ub};
  for (int k = 0; k < updates; k++) {
    const int q = md.nbasic_struct + int(rng() % 2000);
    // The solve works in place on a dense vector, so the previous result has to be cleared before
    // the entering column is scattered into it.
    std::fill(alpha.begin(), alpha.end(), 0.0);
    const ColumnView col = md.view(q);
    for (int e = 0; e < col.count; e++) alpha[col.rows[e]] = col.values[e];
    lu_ftran(s->lu, alpha.data(), nullptr);
    // The leaving position is the one with the largest magnitude in the solved column, which keeps
    // the update's pivot away from zero. On a tie the lowest position wins.
    int leave = 0;
    for (int j = 1; j < m; j++)
      if (std::fabs(alpha[j]) > std::fabs(alpha[leave])) leave = j;
    // A nonzero return ends the replacements early, and the setup is returned with those made so
    // far.
    if (lu_update_step(nullptr, s->lu, leave, &col, alpha[leave], 0.0, 20.0, &lim)) break;
  }
  return s;
}

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, so setups are kept for the life of the process. The pointer returned stays valid when the
// vector grows, because the Setup itself lives on the heap. A failed setup is stored as null and
// is not tried again.
Setup *cached(int m, int profile, int updates) {
  static std::vector<std::pair<std::vector<int>, std::unique_ptr<Setup>>> cache;
  const std::vector<int> key{m, profile, updates};
  for (auto &c : cache)
    if (c.first == key) return c.second.get();
  // Profiles: 0 slack-heavy and triangular, 1 with a nucleus (L and fill).
  auto s = profile == 0 ? make_setup(m, 0.5, 2, updates) : make_setup(m, 0.1, 1, updates);
  cache.emplace_back(key, std::move(s));
  return cache.back().second.get();
}

void BM_FtranSparse(benchmark::State &state) {
  Setup *s = cached(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  if (!s) return state.SkipWithError("factorization failed");
  WorkVector out{};
  vec_create(&out, s->model->m);
  int q = 0;
  double nnz = 0;
  for (auto _ : state) {
    // Cycles through the pool, so iterations 0 and 2000 solve the same column.
    const ColumnView col = s->model->view(s->model->nbasic_struct + (q++ % 2000));
    lu_ftran_sparse(s->lu, &col, &out);
    nnz += out.count;
  }
  // Average nonzeros per result, which shows how sparse the solves stayed.
  state.counters["result_nnz"] = nnz / double(state.iterations());
  vec_free(&out);
}

void BM_BtranUnit(benchmark::State &state) {
  Setup *s = cached(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  if (!s) return state.SkipWithError("factorization failed");
  PackedVector out{};
  spvec_create(&out, s->model->m);
  std::mt19937 rng(5);
  double nnz = 0;
  for (auto _ : state) {
    // The random draw of the unit position is part of the measured time.
    lu_btran_unit(s->lu, int(rng() % s->model->m), &out);
    nnz += out.length;
  }
  state.counters["result_nnz"] = nnz / double(state.iterations());
  spvec_free(&out);
}

void BM_BtranSparse(benchmark::State &state) {
  Setup *s = cached(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  if (!s) return state.SkipWithError("factorization failed");
  const int m = s->model->m;
  PackedVector v{};
  spvec_create(&v, m);
  std::mt19937 rng(9);
  double nnz = 0;
  for (auto _ : state) {
    // The solve below writes its result over its input, so the right-hand side is rebuilt from
    // empty in each iteration.
    v.length = 0;
    for (int k = 0; k < 3; k++) spvec_push(&v, int(rng() % m) / 3 * 3 + k, 1.0);
    lu_btran_sparse(s->lu, &v, &v);
    nnz += v.length;
  }
  state.counters["result_nnz"] = nnz / double(state.iterations());
  spvec_free(&v);
}

void BM_FtranDense(benchmark::State &state) {
  Setup *s = cached(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  if (!s) return state.SkipWithError("factorization failed");
  const int m = s->model->m;
  std::vector<double> a(m);
  int q = 0;
  for (auto _ : state) {
    // Clearing and scattering are timed along with the solve, so this figure includes work
    // proportional to m even before the solve starts.
    std::fill(a.begin(), a.end(), 0.0);
    const ColumnView col = s->model->view(s->model->nbasic_struct + (q++ % 2000));
    for (int e = 0; e < col.count; e++) a[col.rows[e]] = col.values[e];
    lu_ftran(s->lu, a.data(), nullptr);
    benchmark::DoNotOptimize(a.data());
  }
}

// The argument order is what the benchmarks read as range(0), range(1) and range(2): rows,
// profile, updates. Two values of each make eight runs per benchmark.
void sizes(benchmark::internal::Benchmark *b) {
  for (int m : {10000, 100000})
    for (int profile : {0, 1})
      for (int updates : {0, 50}) b->Args({m, profile, updates});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

// All four use the same argument sets and so share the cached setups; the first to ask for one
// builds it before its timed loop.
BENCHMARK(BM_FtranSparse)->Apply(sizes);
BENCHMARK(BM_BtranUnit)->Apply(sizes);
BENCHMARK(BM_BtranSparse)->Apply(sizes);
BENCHMARK(BM_FtranDense)->Apply(sizes);

BENCHMARK_MAIN();
