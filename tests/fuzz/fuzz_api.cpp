// libFuzzer target: sequences of calls of the problem API checked against a
// fresh solve of the same data.
//
// The input is read as a small program.  Its first bytes build a model (up
// to 5 rows and 5 columns of small integers, any senses, ranges and bounds)
// that is loaded either into a library-owned problem or over arrays this
// harness owns; the remaining bytes pick calls that add, delete and change
// rows, columns and coefficients, go through the pending-additions cache,
// install starting bases, toggle the data check, merge, solve and make the
// optimizer and analysis calls of solver_calls.h.
//
// Beside the problem the harness keeps its own dense copy of the model (the
// shadow) and changes it for every call that reports success, so that a
// call must change exactly what it reports.  Checks, any failure of which
// aborts (a finding):
//   - the matrix, senses, right-hand sides, ranges, bounds and objective read
//     back through the queries equal the shadow;
//   - each solve ends as a solve of a fresh copy of the shadow does: the same
//     verdict (optimal, infeasible, unbounded) and, when optimal, the same
//     objective value, column values within their bounds and row activities
//     that equal A x and agree with the slacks;
//   - every optimizer and analysis call, whatever it returns, leaves the
//     whole problem as the queries read it (ProblemImage) as it was.
// A hang is caught by libFuzzer's -timeout.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "problem_image.h"
#include "solver_calls.h"
#include "zolva.h"

namespace {

constexpr int kMaxDim = 5;             // rows and columns of the first model
constexpr int kMaxGrowth = 12;         // rows or columns calls may add
constexpr int kSpareSpace = 8;         // room of caller arrays beyond the model
constexpr int kIterationLimit = 5000;  // a small model never needs more
constexpr double kInf = ZLV_INFBOUND;
constexpr double kValueTol = 1e-6;      // relative tolerance of compared values
constexpr double kReadBackTol = 1e-12;  // stored data read back (power-of-two scaling is exact)

// ---- Input ------------------------------------------------------------------

struct Input {
  const uint8_t *data;
  size_t size, at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  int below(int n) { return n > 0 ? byte() % n : 0; }
  double small() { return static_cast<double>(below(9)) - 4.0; }
  double nonzero() {  // -4 .. -1, 1 .. 4
    const int k = below(8);
    return k < 4 ? k - 4.0 : k - 3.0;
  }
  double bound() {
    static const double kBounds[] = {0.0, 1.0, -1.0, 2.0, 5.0, -5.0, kInf, -kInf};
    return kBounds[below(8)];
  }
  char sense() { return "LGER"[below(4)]; }
  // Bounds of a new column: the lower one never +infinity, the upper one
  // never -infinity, the lower one at most the upper one.
  void column_bounds(double *l, double *u) {
    *l = bound();
    *u = bound();
    if (*l > *u) std::swap(*l, *u);
    if (*l >= kInf) *l = 0.0;
    if (*u <= -kInf) *u = 0.0;
  }
};

bool near(double a, double b, double tol) {
  if (std::fabs(a) >= kInf && std::fabs(b) >= kInf) return (a > 0) == (b > 0);
  return std::fabs(a - b) <= tol * (1.0 + std::fabs(a) + std::fabs(b));
}

// The same for a value read back, naming both values.
void check_value(double got, double want, double tol, const char *what, int index) {
  if (near(got, want, tol)) return;
  std::fprintf(stderr, "%s %d: %.17g, expected %.17g\n", what, index, got, want);
  finding(what);
}

// ---- The shadow model ----------------------------------------------------------

struct Shadow {
  int objsen = 1;
  std::vector<double> obj, lb, ub, rhs, rng;
  std::vector<char> sense;
  std::vector<std::vector<double>> a;  // a[i][j]; 0 means no entry

  int n() const { return static_cast<int>(obj.size()); }
  int m() const { return static_cast<int>(rhs.size()); }

  void add_col(double c, double l, double u) {
    obj.push_back(c);
    lb.push_back(l);
    ub.push_back(u);
    for (auto &row : a) row.push_back(0.0);
  }
  void add_row(double b, char s, double r) {
    rhs.push_back(b);
    sense.push_back(s);
    rng.push_back(r);
    a.emplace_back(obj.size(), 0.0);
  }
  void del_rows(int first, int last) {
    rhs.erase(rhs.begin() + first, rhs.begin() + last + 1);
    sense.erase(sense.begin() + first, sense.begin() + last + 1);
    rng.erase(rng.begin() + first, rng.begin() + last + 1);
    a.erase(a.begin() + first, a.begin() + last + 1);
  }
  void del_cols(int first, int last) {
    obj.erase(obj.begin() + first, obj.begin() + last + 1);
    lb.erase(lb.begin() + first, lb.begin() + last + 1);
    ub.erase(ub.begin() + first, ub.begin() + last + 1);
    for (auto &row : a) row.erase(row.begin() + first, row.begin() + last + 1);
  }
};

// Column-wise arrays of the shadow with room to spare (caller-array
// problems live in them).
struct Arrays {
  std::vector<double> obj, rhs, val, lb, ub, rng;
  std::vector<char> sense;
  std::vector<int> beg, cnt, ind;

  void fill(const Shadow &s, int spare) {
    const int n = s.n(), m = s.m();
    obj.assign(n + spare, 0.0);
    lb.assign(n + spare, 0.0);
    ub.assign(n + spare, 0.0);
    beg.assign(n + spare, 0);
    cnt.assign(n + spare, 0);
    rhs.assign(m + spare, 0.0);
    rng.assign(m + spare, 0.0);
    sense.assign(m + spare, 'L');
    ind.clear();
    val.clear();
    for (int j = 0; j < n; ++j) {
      obj[j] = s.obj[j];
      lb[j] = s.lb[j];
      ub[j] = s.ub[j];
      beg[j] = static_cast<int>(ind.size());
      for (int i = 0; i < m; ++i) {
        if (s.a[i][j] == 0.0) continue;
        ind.push_back(i);
        val.push_back(s.a[i][j]);
      }
      cnt[j] = static_cast<int>(ind.size()) - beg[j];
    }
    for (int i = 0; i < m; ++i) {
      rhs[i] = s.rhs[i];
      sense[i] = s.sense[i];
      rng[i] = s.rng[i];
    }
    const size_t nz = ind.size();
    ind.resize(nz + 4 * spare + 1, 0);
    val.resize(nz + 4 * spare + 1, 0.0);
  }
  int nzspace() const { return static_cast<int>(ind.size()); }
};

// ---- Problems -------------------------------------------------------------------

// A library-owned copy of the shadow.
ZLVlp fresh_copy(ZLVenv env, const Shadow &s) {
  Arrays c;
  c.fill(s, 1);
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "fresh");
  check(lp != nullptr, "fresh problem not created");
  st = ZLVcopylp(env, lp, s.n(), s.m(), s.objsen, c.obj.data(), c.rhs.data(), c.sense.data(),
                 c.beg.data(), c.cnt.data(), c.ind.data(), c.val.data(), c.lb.data(), c.ub.data(),
                 c.rng.data());
  check(st == 0, "fresh copy refused");
  return lp;
}

// The model read back through the queries equals the shadow.
void check_model(ZLVenv env, ZLVlp lp, const Shadow &s) {
  const int n = s.n(), m = s.m();
  // The nonzero count adds pending entries without merging them (an upper
  // bound of what the merge keeps): merge first.
  check(ZLVcompletelp(env, lp) == 0, "ZLVcompletelp failed");
  check(ZLVgetnumcols(env, lp) == n, "column count");
  check(ZLVgetnumrows(env, lp) == m, "row count");
  check(ZLVgetobjsen(env, lp) == s.objsen, "objective sense");
  int nz = 0;
  for (const auto &row : s.a) {
    for (double v : row) nz += v != 0.0;
  }
  const int stored = ZLVgetnumnz(env, lp);
  if (n > 0) {
    // The entries first (a count that differs shows at the entry).
    const int space = std::max(nz, stored) + 1;
    std::vector<int> beg(n), ind(space);
    std::vector<double> val(space), obj(n), lb(n), ub(n);
    int got = 0, surplus = 0;
    check(ZLVgetcols(env, lp, &got, beg.data(), ind.data(), val.data(), space, &surplus, 0,
                     n - 1) == 0,
          "ZLVgetcols failed");
    check(got == stored, "ZLVgetcols count differs from ZLVgetnumnz");
    std::vector<std::vector<double>> a(m, std::vector<double>(n, 0.0));
    for (int j = 0; j < n; ++j) {
      const int end = j + 1 < n ? beg[j + 1] : got;
      for (int p = beg[j]; p < end; ++p) {
        check(ind[p] >= 0 && ind[p] < m, "row index read back out of range");
        check(a[ind[p]][j] == 0.0, "a column names a row twice");
        a[ind[p]][j] = val[p];
      }
    }
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < n; ++j)
        check_value(a[i][j], s.a[i][j], kReadBackTol, "coefficient", i * n + j);
    }
    check(stored == nz, "nonzero count");
    check(ZLVgetobj(env, lp, obj.data(), 0, n - 1) == 0, "ZLVgetobj failed");
    check(ZLVgetlb(env, lp, lb.data(), 0, n - 1) == 0, "ZLVgetlb failed");
    check(ZLVgetub(env, lp, ub.data(), 0, n - 1) == 0, "ZLVgetub failed");
    for (int j = 0; j < n; ++j) {
      check_value(obj[j], s.obj[j], kReadBackTol, "objective coefficient", j);
      check_value(lb[j], s.lb[j], kReadBackTol, "lower bound", j);
      check_value(ub[j], s.ub[j], kReadBackTol, "upper bound", j);
    }
  }
  if (m > 0) {
    std::vector<double> rhs(m), rng(m);
    std::vector<char> sense(m);
    check(ZLVgetrhs(env, lp, rhs.data(), 0, m - 1) == 0, "ZLVgetrhs failed");
    check(ZLVgetsense(env, lp, sense.data(), 0, m - 1) == 0, "ZLVgetsense failed");
    const bool ranged = ZLVgetrngval(env, lp, rng.data(), 0, m - 1) == 0;
    for (int i = 0; i < m; ++i) {
      check_value(rhs[i], s.rhs[i], kReadBackTol, "right-hand side", i);
      check(sense[i] == s.sense[i], "sense");
      // Only the range of an 'R' row takes part in the model.
      if (s.sense[i] == 'R') {
        check(ranged, "no range values");
        check_value(rng[i], s.rng[i], kReadBackTol, "range value", i);
      }
    }
  }
}

bool is_verdict(int stat) {
  return stat == ZLV_STAT_OPTIMAL || stat == ZLV_STAT_INFEASIBLE || stat == ZLV_STAT_UNBOUNDED ||
         stat == ZLV_STAT_UNBOUNDED_OR_INFEASIBLE;
}

// Column values, activities and slacks of an optimal solution of lp fit
// the shadow.
void check_solution(ZLVenv env, ZLVlp lp, const Shadow &s) {
  const int n = s.n(), m = s.m();
  std::vector<double> x(n + 1), ax(m + 1), slack(m + 1);
  if (n > 0) check(ZLVgetx(env, lp, x.data(), 0, n - 1) == 0, "ZLVgetx failed");
  if (m > 0) {
    check(ZLVgetax(env, lp, ax.data(), 0, m - 1) == 0, "ZLVgetax failed");
    check(ZLVgetslack(env, lp, slack.data(), 0, m - 1) == 0, "ZLVgetslack failed");
  }
  for (int j = 0; j < n; ++j) {
    check(x[j] >= s.lb[j] - kValueTol && x[j] <= s.ub[j] + kValueTol, "x outside its bounds");
  }
  for (int i = 0; i < m; ++i) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += s.a[i][j] * x[j];
    check_value(ax[i], sum, kValueTol, "row activity differs from A x", i);
    const double expected = s.sense[i] == 'R' ? ax[i] - s.rhs[i] : s.rhs[i] - ax[i];
    check_value(slack[i], expected, kValueTol, "slack differs from the activity", i);
  }
}

// Prints the model and the basis a solve starts from (to replay a finding).
void trace_solve_start(ZLVenv env, ZLVlp lp, const Shadow &s) {
  std::fprintf(stderr, "  model (sense %d):\n  obj", s.objsen);
  for (int j = 0; j < s.n(); ++j) std::fprintf(stderr, " %g", s.obj[j]);
  for (int i = 0; i < s.m(); ++i) {
    std::fprintf(stderr, "\n  row %d:", i);
    for (int j = 0; j < s.n(); ++j) std::fprintf(stderr, " %g", s.a[i][j]);
    std::fprintf(stderr, "  %c %g range %g", s.sense[i], s.rhs[i], s.rng[i]);
  }
  std::fprintf(stderr, "\n  bounds:");
  for (int j = 0; j < s.n(); ++j) std::fprintf(stderr, " [%g, %g]", s.lb[j], s.ub[j]);
  std::fprintf(stderr, "\n");
  std::vector<int> cs(s.n() + 1), rs(s.m() + 1);
  if (ZLVgetbase(env, lp, cs.data(), rs.data()) != 0) return;
  std::fprintf(stderr, "  start:");
  for (int j = 0; j < s.n(); ++j) std::fprintf(stderr, " c%d", cs[j]);
  for (int i = 0; i < s.m(); ++i) std::fprintf(stderr, " r%d", rs[i]);
  std::fprintf(stderr, "\n");
}

// The problem as the queries read it is the same after a call as before
// (the bounds of binary columns clamped by a successful ZLVmipopt aside).
void check_unchanged(ZLVenv env, ZLVlp lp, const ProblemImage &before, const char *call,
                     bool clamped) {
  const ProblemImage after = ProblemImage::of(env, lp);
  if (after == (clamped ? before.with_binaries_clamped() : before)) return;
  std::fprintf(stderr, "%s changed the problem\nnow %s\nwas %s\n", call, after.text().c_str(),
               before.text().c_str());
  finding("a call changed the problem's data");
}

// Solves lp and a fresh copy of the shadow and compares their ends.
void solve_and_compare(ZLVenv env, ZLVlp lp, const Shadow &s, bool trace) {
  if (trace) trace_solve_start(env, lp, s);
  // A refusal (contradictory bounds, say) must be the fresh copy's too.
  int stat = 0, fresh_stat = 0;
  const ProblemImage before = ProblemImage::of(env, lp);
  const int rc = lpopt_with_verdict(env, lp, &stat);
  check_unchanged(env, lp, before, "ZLVlpopt", false);
  ZLVlp fresh = fresh_copy(env, s);
  const int fresh_rc = lpopt_with_verdict(env, fresh, &fresh_stat);
  if (rc != fresh_rc) std::fprintf(stderr, "ZLVlpopt: %d, fresh copy: %d\n", rc, fresh_rc);
  check(rc == fresh_rc, "ZLVlpopt status differs from a fresh solve");
  if (is_verdict(stat) && is_verdict(fresh_stat)) {
    const bool opt = stat == ZLV_STAT_OPTIMAL, fresh_opt = fresh_stat == ZLV_STAT_OPTIMAL;
    check(opt == fresh_opt, "verdict differs from a fresh solve");
    if (opt) {
      double v = 0.0, w = 0.0;
      check(ZLVgetobjval(env, lp, &v) == 0 && ZLVgetobjval(env, fresh, &w) == 0, "objective");
      check(near(v, w, kValueTol), "objective differs from a fresh solve");
      check_solution(env, lp, s);
      check_solution(env, fresh, s);
    }
  }
  ZLVfreeprob(env, &fresh);
}

// ---- The program ------------------------------------------------------------------

struct Run {
  ZLVenv env;
  Input in;
  Shadow s;
  Arrays caller;  // the arrays of a problem loaded over caller arrays
  ZLVlp lp = nullptr;
  // ZOLVA_FUZZ_TRACE set: each call is named on stderr (to replay a
  // finding); set to "check", the model is also checked after each call
  // (which merges pending items and so changes the run).
  const char *trace_mode = std::getenv("ZOLVA_FUZZ_TRACE");
  bool trace = trace_mode != nullptr;
  bool check_each = trace_mode && std::string(trace_mode) == "check";

  // Pending items have their model indices at once, so the shadow takes
  // every successful call as it comes, the cache adders' included.
  bool may_grow() const { return s.n() < kMaxDim + kMaxGrowth && s.m() < kMaxDim + kMaxGrowth; }

  void build() {
    const int n = 1 + in.below(kMaxDim), m = 1 + in.below(kMaxDim);
    s.objsen = in.below(4) == 0 ? -1 : 1;
    for (int j = 0; j < n; ++j) {
      double l = 0.0, u = 0.0;
      in.column_bounds(&l, &u);
      s.add_col(in.small(), l, u);
    }
    for (int i = 0; i < m; ++i) s.add_row(in.small(), in.sense(), in.small());
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < n; ++j) s.a[i][j] = in.below(3) == 0 ? 0.0 : in.small();
    }
    if (in.below(3) == 0) {
      caller.fill(s, kSpareSpace);
      lp = ZLVloadlp(env, "caller", n, m, s.objsen, caller.obj.data(), caller.rhs.data(),
                     caller.sense.data(), caller.beg.data(), caller.cnt.data(), caller.ind.data(),
                     caller.val.data(), caller.lb.data(), caller.ub.data(), caller.rng.data(),
                     n + kSpareSpace, m + kSpareSpace, caller.nzspace());
      check(lp != nullptr, "load over caller arrays refused");
    } else {
      lp = fresh_copy(env, s);
    }
  }

  // Indices for ZLVchgcoef: -1 the objective row or the right-hand side
  // column, -2 the range column.
  int row_index() { return in.below(s.m() + 2) - 1; }
  int col_index() { return in.below(s.n() + 3) - 2; }
  double value() { return in.below(4) == 0 ? 0.0 : in.small(); }

  // The shadow side of a successful ZLVchgcoef.
  void coef_done(int i, int j, double v) {
    if (i == -1)
      s.obj[j] = v;
    else if (j == -1)
      s.rhs[i] = v;
    else if (j == -2)
      s.rng[i] = v;
    else
      s.a[i][j] = v;
  }

  void chgcoef() {
    const int i = row_index(), j = col_index();
    const double v = value();
    const int st = ZLVchgcoef(env, lp, i, j, v);
    if (trace) std::fprintf(stderr, "  ZLVchgcoef(%d, %d, %g): %d\n", i, j, v, st);
    if (st == 0) coef_done(i, j, v);
  }

  // (row, column, value) lists: count entries, inside the model or (with
  // special) through ZLVchgcoef's special indices.
  struct Triplets {
    std::vector<int> rows, cols;
    std::vector<double> vals;
    int count() const { return static_cast<int>(rows.size()); }
  };
  Triplets triplets(int count, bool special) {
    Triplets t;
    for (int q = 0; q < count; ++q) {
      t.rows.push_back(special ? row_index() : in.below(s.m()));
      t.cols.push_back(special ? col_index() : in.below(s.n()));
      t.vals.push_back(value());
    }
    return t;
  }
  void trace_triplets(const Triplets &t, const char *call, int st) const {
    if (!trace) return;
    for (int q = 0; q < t.count(); ++q) {
      std::fprintf(stderr, "  (%d, %d, %g)\n", t.rows[q], t.cols[q], t.vals[q]);
    }
    std::fprintf(stderr, "  %s: %d\n", call, st);
  }

  // Lists of up to 2 entries take the special indices; longer ones do not.
  void chgcoeflist() {
    const int k = 1 + in.below(4);
    const Triplets t = triplets(k, k <= 2);
    const int st = ZLVchgcoeflist(env, lp, k, t.rows.data(), t.cols.data(), t.vals.data());
    trace_triplets(t, "ZLVchgcoeflist", st);
    if (st != 0) return;
    for (int q = 0; q < k; ++q) coef_done(t.rows[q], t.cols[q], t.vals[q]);
  }

  // ZLVchgobj (0), ZLVchgrhs (1), ZLVchgrngval (2) and ZLVchgbds (3) over
  // short lists.
  void value_list(int which) {
    const int k = 1 + in.below(3);
    std::vector<int> idx(k);
    std::vector<double> vals(k);
    std::vector<char> lu(k);
    const int limit = which == 0 || which == 3 ? s.n() : s.m();
    for (int q = 0; q < k; ++q) {
      idx[q] = in.below(limit + 1);  // one past the end now and then
      vals[q] = which == 3 ? in.bound() : in.small();
      lu[q] = "LUB"[in.below(3)];
    }
    int st = 0;
    switch (which) {
      case 0:
        st = ZLVchgobj(env, lp, k, idx.data(), vals.data());
        break;
      case 1:
        st = ZLVchgrhs(env, lp, k, idx.data(), vals.data());
        break;
      case 2:
        st = ZLVchgrngval(env, lp, k, idx.data(), vals.data());
        break;
      default:
        st = ZLVchgbds(env, lp, k, idx.data(), lu.data(), vals.data());
        break;
    }
    if (trace) {
      for (int q = 0; q < k; ++q) std::fprintf(stderr, "  [%d] %c %g\n", idx[q], lu[q], vals[q]);
      std::fprintf(stderr, "  list %d: %d\n", which, st);
    }
    if (st != 0) return;
    for (int q = 0; q < k; ++q) {
      const int t = idx[q];
      if (which == 0) s.obj[t] = vals[q];
      if (which == 1) s.rhs[t] = vals[q];
      if (which == 2) s.rng[t] = vals[q];
      // A lower bound of +infinity, or an upper bound of -infinity, is ignored.
      if (which == 3 && lu[q] != 'U' && vals[q] < kInf) s.lb[t] = vals[q];
      if (which == 3 && lu[q] != 'L' && vals[q] > -kInf) s.ub[t] = vals[q];
    }
  }

  char any_sense() { return in.below(16) == 0 ? 'X' : in.sense(); }

  void chgsense() {
    const int k = 1 + in.below(3);
    std::vector<int> idx(k);
    std::vector<char> sense(k);
    for (int q = 0; q < k; ++q) {
      idx[q] = in.below(s.m());
      sense[q] = any_sense();
    }
    const int st = ZLVchgsense(env, lp, k, idx.data(), sense.data());
    if (trace) {
      for (int q = 0; q < k; ++q) std::fprintf(stderr, "  [%d] %c\n", idx[q], sense[q]);
      std::fprintf(stderr, "  ZLVchgsense: %d\n", st);
    }
    if (st != 0) return;
    for (int q = 0; q < k; ++q) s.sense[idx[q]] = sense[q];
  }

  // count vectors over indices below limit, end to end, with one spare
  // slot; now and then a vector names an index twice.
  int vectors(int count, int limit, std::vector<int> &beg, std::vector<int> &ind,
              std::vector<double> &val) {
    beg.assign(count, 0);
    ind.clear();
    val.clear();
    for (int k = 0; k < count; ++k) {
      beg[k] = static_cast<int>(ind.size());
      for (int t = 0; t < limit; ++t) {
        if (in.below(3) != 0) continue;
        ind.push_back(t);
        val.push_back(in.nonzero());  // a stored zero would be an entry the shadow lacks
      }
      if (limit > 0 && in.below(12) == 0) {
        ind.push_back(in.below(limit));
        val.push_back(1.0);
      }
    }
    const int nz = static_cast<int>(ind.size());
    ind.push_back(0);
    val.push_back(0.0);
    return nz;
  }

  void addrows() {
    if (!may_grow()) return;
    const int ccnt = in.below(2), rcnt = 1 + in.below(2);
    std::vector<double> rhs(rcnt);
    std::vector<char> sense(rcnt);
    for (int k = 0; k < rcnt; ++k) {
      rhs[k] = in.small();
      sense[k] = any_sense();
    }
    std::vector<int> beg, ind;
    std::vector<double> val;
    const int nz = vectors(rcnt, s.n() + ccnt, beg, ind, val);
    const int st = ZLVaddrows(env, lp, ccnt, rcnt, nz, rhs.data(), sense.data(), beg.data(),
                              ind.data(), val.data(), nullptr, nullptr);
    if (trace)
      std::fprintf(stderr, "  ZLVaddrows %d columns, %d rows (%c...), %d nonzeros: %d\n", ccnt,
                   rcnt, sense[0], nz, st);
    if (st != 0) return;
    for (int k = 0; k < ccnt; ++k) s.add_col(0.0, 0.0, kInf);
    const int m0 = s.m();
    for (int k = 0; k < rcnt; ++k) s.add_row(rhs[k], sense[k], 0.0);
    for (int k = 0; k < rcnt; ++k) {
      const int end = k + 1 < rcnt ? beg[k + 1] : nz;
      for (int p = beg[k]; p < end; ++p) s.a[m0 + k][ind[p]] = val[p];
    }
  }

  void column_data(int ccnt, std::vector<double> &obj, std::vector<double> &lb,
                   std::vector<double> &ub) {
    obj.assign(ccnt, 0.0);
    lb.assign(ccnt, 0.0);
    ub.assign(ccnt, 0.0);
    for (int k = 0; k < ccnt; ++k) {
      obj[k] = in.small();
      in.column_bounds(&lb[k], &ub[k]);
    }
  }

  void addcols() {
    if (!may_grow()) return;
    const int ccnt = 1 + in.below(2);
    std::vector<double> obj, lb, ub;
    column_data(ccnt, obj, lb, ub);
    std::vector<int> beg, ind;
    std::vector<double> val;
    const int nz = vectors(ccnt, s.m(), beg, ind, val);
    const int st = ZLVaddcols(env, lp, ccnt, nz, obj.data(), beg.data(), ind.data(), val.data(),
                              lb.data(), ub.data(), nullptr);
    if (trace) std::fprintf(stderr, "  ZLVaddcols %d columns, %d nonzeros: %d\n", ccnt, nz, st);
    if (st != 0) return;
    const int n0 = s.n();
    for (int k = 0; k < ccnt; ++k) s.add_col(obj[k], lb[k], ub[k]);
    for (int k = 0; k < ccnt; ++k) {
      const int end = k + 1 < ccnt ? beg[k + 1] : nz;
      for (int p = beg[k]; p < end; ++p) s.a[ind[p]][n0 + k] = val[p];
    }
  }

  // ZLVnewrows, or the cache adder ZLVEcacheNewRows.
  void newrows(bool through_cache) {
    if (!may_grow()) return;
    const int rcnt = 1 + in.below(2);
    std::vector<double> rhs(rcnt), rng(rcnt);
    std::vector<char> sense(rcnt);
    for (int k = 0; k < rcnt; ++k) {
      rhs[k] = in.small();
      sense[k] = any_sense();
      rng[k] = in.small();
    }
    const int st =
        through_cache
            ? ZLVEcacheNewRows(env, lp, rcnt, rhs.data(), sense.data(), rng.data(), nullptr)
            : ZLVnewrows(env, lp, rcnt, rhs.data(), sense.data(), rng.data(), nullptr);
    if (trace) {
      for (int k = 0; k < rcnt; ++k)
        std::fprintf(stderr, "  new row %g %c %g\n", rhs[k], sense[k], rng[k]);
      std::fprintf(stderr, "  %s: %d\n", through_cache ? "ZLVEcacheNewRows" : "ZLVnewrows", st);
    }
    if (st != 0) return;
    for (int k = 0; k < rcnt; ++k) s.add_row(rhs[k], sense[k], rng[k]);
  }

  // ZLVnewcols, or the cache adder ZLVEcacheNewCols.
  void newcols(bool through_cache) {
    if (!may_grow()) return;
    const int ccnt = 1 + in.below(2);
    std::vector<double> obj, lb, ub;
    column_data(ccnt, obj, lb, ub);
    const int st =
        through_cache
            ? ZLVEcacheNewCols(env, lp, ccnt, obj.data(), lb.data(), ub.data(), nullptr, nullptr)
            : ZLVnewcols(env, lp, ccnt, obj.data(), lb.data(), ub.data(), nullptr, nullptr);
    if (trace) {
      for (int k = 0; k < ccnt; ++k)
        std::fprintf(stderr, "  new column %g [%g, %g]\n", obj[k], lb[k], ub[k]);
      std::fprintf(stderr, "  %s: %d\n", through_cache ? "ZLVEcacheNewCols" : "ZLVnewcols", st);
    }
    if (st != 0) return;
    for (int k = 0; k < ccnt; ++k) s.add_col(obj[k], lb[k], ub[k]);
  }

  // Triplets inside the model (pending rows and columns included); the
  // later of two on one place wins, a zero removes.
  void cache_triplets() {
    if (s.m() == 0 || s.n() == 0) return;
    const int k = 1 + in.below(4);
    const Triplets t = triplets(k, false);
    const int st = ZLVEcacheNewNZsByNZ(env, lp, k, t.rows.data(), t.cols.data(), t.vals.data());
    trace_triplets(t, "ZLVEcacheNewNZsByNZ", st);
    if (st != 0) return;
    for (int q = 0; q < k; ++q) s.a[t.rows[q]][t.cols[q]] = t.vals[q];
  }

  void delete_some(bool rows) {
    const int count = rows ? s.m() : s.n();
    if (count == 0) return;
    const int first = in.below(count);
    int last = first + in.below(2);
    if (in.below(8) == 0) last = count;  // one past the end: refused
    const int st = rows ? ZLVdelrows(env, lp, first, last) : ZLVdelcols(env, lp, first, last);
    if (trace)
      std::fprintf(stderr, "  delete %s %d..%d: %d\n", rows ? "rows" : "columns", first, last, st);
    if (st != 0) return;
    if (rows)
      s.del_rows(first, last);
    else
      s.del_cols(first, last);
  }

  void copybase() {
    check(ZLVgetnumcols(env, lp) == s.n() && ZLVgetnumrows(env, lp) == s.m(), "model size");
    std::vector<int> cs(s.n() + 1), rs(s.m() + 1);
    for (int &c : cs) c = in.below(4);
    for (int &r : rs) r = in.below(3);
    ZLVcopybase(env, lp, cs.data(), rs.data());
  }

  // The cache adders check nothing and defer everything; over caller
  // arrays their merge may then lack room and fail on every later call,
  // as documented, so they are used on library-owned problems only.
  bool owned() const { return caller.beg.empty(); }

  // The arrays of a loaded problem as the caller sees them.
  CallerArraysImage caller_arrays() const {
    return CallerArraysImage::of(s.n(), s.m(), caller.obj.data(), caller.rhs.data(),
                                 caller.sense.data(), caller.beg.data(), caller.cnt.data(),
                                 caller.ind.data(), caller.val.data(), caller.lb.data(),
                                 caller.ub.data(), caller.rng.data());
  }

  // An optimizer or analysis call of solver_calls.h: it leaves the problem
  // as the queries read it and, of a loaded problem, the caller's arrays as
  // the caller wrote them (no scaled values left in them).
  void solver() {
    const int which = in.below(kSolverCallCount);
    const ProblemImage before = ProblemImage::of(env, lp);
    CallerArraysImage arrays;
    if (!owned()) arrays = caller_arrays();
    std::string name;
    const int st = solver_call(env, lp, which, &name);
    if (trace) std::fprintf(stderr, "  %s: %d\n", name.c_str(), st);
    const bool clamped = st == 0 && which == kCallMipopt;
    check_unchanged(env, lp, before, name.c_str(), clamped);
    if (owned()) return;
    if (clamped) {
      const ProblemImage c = before.with_binaries_clamped();
      arrays.lb = c.lb;
      arrays.ub = c.ub;
    }
    if (caller_arrays() != arrays) {
      std::fprintf(stderr, "%s changed the caller's arrays\n", name.c_str());
      finding("a call changed the caller's loaded arrays");
    }
  }

  void step() {
    int op = in.below(21);
    if (!owned() && op >= 12 && op <= 14) op -= 3;
    if (trace) std::fprintf(stderr, "op %d: %d columns, %d rows\n", op, s.n(), s.m());
    switch (op) {
      case 0:
        chgcoef();
        break;
      case 1:
        chgcoeflist();
        break;
      case 2:
      case 3:
      case 4:
      case 5:
        value_list(op - 2);
        break;
      case 6:
        chgsense();
        break;
      case 7:
        addrows();
        break;
      case 8:
        addcols();
        break;
      case 9:
        newrows(false);
        break;
      case 10:
        newcols(false);
        break;
      case 11:
        delete_some(in.below(2) == 0);
        break;
      case 12:
        newrows(true);
        break;
      case 13:
        newcols(true);
        break;
      case 14:
        cache_triplets();
        break;
      case 15:
        check(ZLVcompletelp(env, lp) == 0, "ZLVcompletelp failed");
        check_model(env, lp, s);
        break;
      case 16:
        copybase();
        break;
      case 17:
        ZLVsetintparam(env, ZLV_PARAM_DATA_CHECK, in.below(2));
        break;
      case 18:
        if (ZLVchgobjsen(env, lp, in.below(2) == 0 ? -1 : 1) == 0) s.objsen = ZLVgetobjsen(env, lp);
        break;
      case 19:
        solver();
        break;
      default:
        solve_and_compare(env, lp, s, trace);
        break;
    }
    if (check_each) check_model(env, lp, s);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ZLVenv env = fuzz_env();
  ZLVsetintparam(env, ZLV_PARAM_DATA_CHECK, 0);
  ZLVsetintparam(env, ZLV_PARAM_ITERATION_LIMIT, kIterationLimit);
  Run run{env, Input{data, size}, {}, {}};
  run.build();
  while (run.in.more()) run.step();
  check(ZLVcompletelp(env, run.lp) == 0, "final merge failed");
  check_model(env, run.lp, run.s);
  solve_and_compare(env, run.lp, run.s, run.trace);
  ZLVfreeprob(env, &run.lp);
  return 0;
}
