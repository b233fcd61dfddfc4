// The numeric factorization and the solve of the netlib normal matrices
// A·D·Aᵀ + I (D random positive) beside SuiteSparse CHOLMOD's supernodal
// factorization of the same matrices in the same order: our fill-reducing
// order and amalgamation fix the rows, and the peer gets the matrix in that
// order with its natural ordering.  Each factor time is the best of three
// (the formation of A·D·Aᵀ included in both); the solve time is the best of
// twenty, since one solve is too short to time alone on a shared machine.
// The peer's threads are those of its BLAS and OpenMP, set through their
// public calls when the library exports them.  A benchmark, not a test.
//
//   chol_numeric_peer NETLIB_DIR THREADS [MODEL ...]
#include <dlfcn.h>
#include <suitesparse/cholmod.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>

#include "barrier/barrier_param.h"
#include "barrier/barrier_records.h"
#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "chol/chol_symbolic.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "env/mem.h"
#include "netlib_matrix.h"
#include "order/order_graph.h"
#include "zolva.h"

namespace {

constexpr int kRepeats = 3;
constexpr int kSolveRepeats = 20;

void peer_threads(int threads) {
  using SetThreads = void (*)(int);
  // The lookup runs over the libraries already loaded into the process, so neither setter is
  // needed at link time; a name that is not found gives null and is skipped, and when both exist
  // both are set.
  for (const char *name : {"openblas_set_num_threads", "omp_set_num_threads"})
    if (auto f = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, name))) f(threads);
}

// Our side: the problem records over the matrix (rows renumbered in place).
struct Ours {
  // A reference, so the renumbering done by analyse() reaches the caller's matrix, and the peer
  // and the residual then work in the same row order.
  Matrix &a;
  // The records below hold raw pointers into these vectors: one that is resized later must be
  // wired in again, as row_copy() does for rc.
  std::vector<int> start, column, position, unit, dense, end, perm, inverse, drop;
  std::vector<double> value, rhs, scaling;
  std::vector<char> sense;
  RowCopy rc{};
  BarrierProblem p{};
  RowPermutation order{};
  BarrierIterState state{};
  BarrierObject object{};
  CholFactor *f = nullptr;

  explicit Ours(Matrix &m) : a(m) {
    int rows = a.rows;
    unit.assign(static_cast<size_t>(rows), 0);
    dense.assign(static_cast<size_t>(a.cols), 0);
    rhs.assign(static_cast<size_t>(rows), 0.0);
    sense.assign(static_cast<size_t>(rows), 'L');
    // Filled completely before end.data() is taken below, since push_back may move the storage.
    for (int c = 0; c < a.cols; ++c) end.push_back(a.beg[c] + a.cnt[c]);
    p.rows = rows;
    p.cols = p.structural_cols = a.cols;
    p.matbeg = a.beg.data();
    p.matcnt = a.cnt.data();
    p.matend = end.data();
    p.matind = a.ind.data();
    p.matval = a.val.data();
    p.rhs = rhs.data();
    p.sense = sense.data();
    p.dense_mark = dense.data();
    p.rowcopy = &rc;
    perm.resize(static_cast<size_t>(rows) + 1);
    inverse.resize(static_cast<size_t>(rows) + 1);
    order = {perm.data(), inverse.data()};
    drop.assign(static_cast<size_t>(rows) + 1, 0);
    state.row_mark = drop.data();
    // The factor is entered by analyse() and the scaling by main(), so the object is ready for a
    // numeric factorization only after both.
    object = {&p, nullptr, &state, &order, nullptr, nullptr, nullptr};
  }
  ~Ours() { cholfactor_free(&f, a.rows); }

  // Transposes the column storage by a counting sort. Row counts 2, 0, 3 become starts 0, 2, 2, 5;
  // each entry then goes to its row's next free slot, with columns ascending within a row.
  // Counting runs to beg[cols] while filling goes column by column, so the columns must lie
  // without gaps.
  void row_copy() {
    int m = a.rows;
    start.assign(static_cast<size_t>(m) + 1, 0);
    column.assign(a.ind.size(), 0);
    position.assign(a.ind.size(), 0);
    value.assign(a.ind.size(), 0.0);
    for (int q = 0; q < a.beg[a.cols]; ++q) ++start[a.ind[q] + 1];
    for (int i = 0; i < m; ++i) start[i + 1] += start[i];
    // A separate set of cursors, because the filling advances them and start has to keep the row
    // beginnings.
    std::vector<int> next(start.begin(), start.end() - 1);
    for (int c = 0; c < a.cols; ++c)
      for (int q = a.beg[c]; q < end[c]; ++q) {
        int e = next[a.ind[q]]++;
        column[e] = c;
        // The way back from a row entry to its place in the column storage.
        position[e] = q;
        value[e] = a.val[q];
      }
    rc = {start.data(), column.data(), position.data(), value.data(), unit.data()};
  }

  // Orders, renumbers and analyses; false on failure.
  bool analyse(ZLVenv env, int threads) {
    row_copy();
    if (ordering_normal(env, &p, &order, dense.data())) return false;
    double *work = nullptr;
    int status = barrier_permute_rows(&p, perm.data(), inverse.data(), &work);
    // Released before the status is tested, so the failure path frees it too.
    mem_free(work);
    if (status) return false;
    // The rows now carry their new numbers, so the order still to apply is the identity; keeping
    // the old permutation would apply it twice.
    std::iota(perm.begin(), perm.end(), 0);
    std::iota(inverse.begin(), inverse.end(), 0);
    // The row copy still describes the old numbering and must be rebuilt before the symbolic phase
    // reads it.
    row_copy();
    if (cholfactor_create(env, &f, a.rows, threads)) return false;
    object.factor = f;
    if (symbolic_factor_normal(env, &object)) return false;
    // Built again from the numbering the columns hold after the analysis, so that the numeric
    // phase sees both storages agree.
    row_copy();
    return true;
  }
};

struct Times {
  double factor = 0, solve = 0, residual = 0;
};

double max_abs(const std::vector<double> &v) {
  double s = 0;
  for (double x : v) s = std::max(s, std::fabs(x));
  return s;
}

// ‖(A·D·Aᵀ + I)·x - b‖∞ / ‖b‖∞ over the (renumbered) matrix.
double residual(const Matrix &a, const std::vector<double> &d, const double *x,
                const std::vector<double> &b) {
  // Starting from x supplies the identity term. The product is never formed: each column gives t =
  // aᵀx and adds a·d·t. With a = (2, 1), d = 3 and x = (1, 1), t is 3 and y becomes (1 + 18, 1 +
  // 9) = (19, 10).
  std::vector<double> y(x, x + a.rows);
  for (int c = 0; c < a.cols; ++c) {
    double t = 0;
    for (int q = a.beg[c]; q < a.beg[c] + a.cnt[c]; ++q) t += a.val[q] * x[a.ind[q]];
    for (int q = a.beg[c]; q < a.beg[c] + a.cnt[c]; ++q) y[a.ind[q]] += a.val[q] * d[c] * t;
  }
  for (int i = 0; i < a.rows; ++i) y[i] -= b[i];
  // Needs a b with a nonzero entry, as its norm is the divisor.
  return max_abs(y) / max_abs(b);
}

Times run_ours(ZLVenv env, Ours &o, const std::vector<double> &b) {
  Times t;
  t.factor = 1e30;
  for (int k = 0; k < kRepeats; ++k) {
    double t0 = bench_now();
    // A failed factorization ends the run with all three results 0.
    if (normal_matrix_factor(env, &o.object)) return Times{};
    t.factor = std::min(t.factor, bench_now() - t0);
  }
  std::vector<double> x(b.size());
  t.solve = 1e30;
  for (int k = 0; k < kSolveRepeats; ++k) {
    double t0 = bench_now();
    factor_solve(&o.object, x.data(), b.data(), 0);
    t.solve = std::min(t.solve, bench_now() - t0);
  }
  // Judges the x of the last solve. Only the leading column part of the scaling is D; the entries
  // after it belong to the rows.
  t.residual = residual(o.a, std::vector<double>(o.scaling.begin(), o.scaling.begin() + o.a.cols),
                        x.data(), b);
  return t;
}

Times run_peer(const Matrix &a, const std::vector<double> &d, const std::vector<double> &b) {
  cholmod_common c;
  cholmod_start(&c);
  // One method, the natural ordering and no postordering together keep CHOLMOD from permuting the
  // rows again.
  c.nmethods = 1;
  c.method[0].ordering = CHOLMOD_NATURAL;
  c.postorder = 0;
  c.supernodal = CHOLMOD_SUPERNODAL;
  int nz = a.beg[a.cols];
  // The last flags mean sorted, packed and unsymmetric (stype 0); for an unsymmetric matrix
  // CHOLMOD factors A·Aᵀ rather than A.
  cholmod_sparse *s = cholmod_allocate_sparse(a.rows, a.cols, nz, 1, 1, 0, CHOLMOD_REAL, &c);
  auto *p = static_cast<int *>(s->p);
  auto *i = static_cast<int *>(s->i);
  auto *x = static_cast<double *>(s->x);
  for (int j = 0; j <= a.cols; ++j) p[j] = a.beg[j];
  for (int j = 0; j < a.cols; ++j)
    for (int q = a.beg[j]; q < a.beg[j + 1]; ++q) {
      i[q] = a.ind[q];
      // Scaling by the root of d turns A·Aᵀ into A·D·Aᵀ: a value 3 with d = 4 is stored as 6, and
      // 6·6 = 36 = 3·4·3. This requires d to be nonnegative.
      x[q] = a.val[q] * std::sqrt(d[j]);
    }
  Times t;
  // The analysis stays outside the timing, as ours does. A null factor skips both timed loops.
  cholmod_factor *l = cholmod_analyze(s, &c);
  double beta[2] = {1.0, 0.0};
  t.factor = 1e30;
  for (int k = 0; k < kRepeats && l; ++k) {
    double t0 = bench_now();
    cholmod_factorize_p(s, beta, nullptr, 0, l, &c);
    t.factor = std::min(t.factor, bench_now() - t0);
  }
  cholmod_dense *rhs = cholmod_zeros(a.rows, 1, CHOLMOD_REAL, &c);
  std::copy(b.begin(), b.end(), static_cast<double *>(rhs->x));
  cholmod_dense *sol = nullptr;
  t.solve = 1e30;
  for (int k = 0; k < kSolveRepeats && l; ++k) {
    // The previous solution is freed before the clock starts; the first pass hands over a null
    // pointer, which CHOLMOD accepts.
    cholmod_free_dense(&sol, &c);
    double t0 = bench_now();
    sol = cholmod_solve(CHOLMOD_A, l, rhs, &c);
    t.solve = std::min(t.solve, bench_now() - t0);
  }
  // Measured against the unscaled matrix and d, by the same function as ours, so the two residuals
  // compare directly.
  if (sol) t.residual = residual(a, d, static_cast<double *>(sol->x), b);
  cholmod_free_dense(&sol, &c);
  cholmod_free_dense(&rhs, &c);
  cholmod_free_factor(&l, &c);
  cholmod_free_sparse(&s, &c);
  cholmod_finish(&c);
  return t;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s NETLIB_DIR THREADS [MODEL ...]\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  int threads = std::atoi(argv[2]);
  std::vector<std::string> models = bench_models(dir, argc, argv, 3);
  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  ZLVsetintparam(env, ZLV_PARAM_BAR_DISPLAY, 0);
  ZLVsetintparam(env, ZLV_PARAM_BAR_THREADS, threads);
  peer_threads(threads);
  std::printf("threads %d\n%-10s %7s %10s | %9s %9s %8s | %9s %9s %8s | %6s\n", threads, "model",
              "rows", "ops", "ours fac", "ours sol", "resid", "peer fac", "peer sol", "resid",
              "ratio");
  double ours_big = 0, peer_big = 0;
  for (const std::string &name : models) {
    Matrix a;
    if (!read_model(env, dir + "/" + name + ".mps.gz", a) || a.rows == 0) continue;
    // Keeps pointers into a, and its destructor reads a.rows, so a has to be declared first and
    // outlive it.
    Ours o(a);
    if (!o.analyse(env, threads)) continue;
    // Seeded anew for each model, so its D and b do not depend on which other models are run.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    // Column entries are then drawn between 1e-2 and 1e2, while the trailing row entries stay 1
    // and match the identity term of the residual.
    o.scaling.assign(static_cast<size_t>(a.cols + a.rows), 1.0);
    for (int c = 0; c < a.cols; ++c) o.scaling[c] = std::pow(10.0, u(rng));
    o.state.scaling = o.scaling.data();
    std::vector<double> b(static_cast<size_t>(a.rows));
    for (double &v : b) v = u(rng);
    std::vector<double> d(o.scaling.begin(), o.scaling.begin() + a.cols);
    Times ours = run_ours(env, o, b);
    Times peer = run_peer(a, d, b);
    double ops = o.f->operation_count;
    if (ops >= 1e7) {
      ours_big += ours.factor;
      peer_big += peer.factor;
    }
    // A ratio below 1 means that our factorization was faster.
    std::printf("%-10s %7d %10.3g | %9.4f %9.4f %8.1e | %9.4f %9.4f %8.1e | %6.2f\n", name.c_str(),
                a.rows, ops, ours.factor, ours.solve, ours.residual, peer.factor, peer.solve,
                peer.residual, ours.factor / peer.factor);
    std::fflush(stdout);
  }
  // A ratio of sums, so long factorizations weigh most: 2 s and 0.1 s against 1 s and 0.2 s give
  // 2.1 / 1.2 = 1.75, not the mean ratio 1.25.
  std::printf("total factor time over >= 1e7 ops: ours %.4f, peer %.4f, ratio %.2f\n", ours_big,
              peer_big, ours_big / peer_big);
  ZLVcloseZOLVA(&env);
  return 0;
}
