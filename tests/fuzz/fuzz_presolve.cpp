// libFuzzer target: call sequences on a presolved problem.
//
// The input is read as a small program.  Its first bytes build a model (up
// to 4 rows and 4 columns of small integers, any bounds) that the harness
// also keeps as a dense copy (the shadow); the remaining bytes pick calls:
// ZLVpresolve with a reduction level, ZLVpreaddrows, ZLVprechgobj, rows
// added, bounds, objective and right-hand sides changed, start values and
// bases installed, and solves by every simplex method.  The shadow takes
// each successful change as the caller gave it: the problem must hold the
// model as given, whatever presolve made of it.  Every solve is checked on
// its own: an optimal point must lie in its bounds, meet every row and have
// the objective value reported, and a fresh copy of the shadow solved
// without presolve must reach an optimum exactly when the run did, with the
// same value.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "zolva.h"

namespace {

constexpr int kMaxDim = 4;
constexpr int kMaxRows = 12;
constexpr int kIterationLimit = 5000;
constexpr double kInf = ZLV_INFBOUND;
constexpr double kTol = 1e-6;

// Hands out the input one byte per draw. Once the bytes run out every draw yields 0 rather than
// failing, so build() and a step begun on the last byte still finish: below() gives 0, small()
// gives -4 and bound() gives 0.
struct Input {
  const uint8_t *data;
  size_t size, at = 0;
  bool more() const { return at < size; }
  // A count of zero or less returns 0 without using up a byte. Otherwise the result lies in 0 to n
  // - 1.
  int below(int n) { return n > 0 && at < size ? data[at++] % n : 0; }
  // Whole numbers from -4 to 4: byte 13 gives 13 % 9 = 4, hence 0.0.
  double small() { return below(9) - 4.0; }
  double bound() {
    static const double kBounds[] = {0.0, 1.0, -1.0, 3.0, -3.0, kInf, -kInf};
    return kBounds[below(7)];
  }
};

// The matrix is dense and indexed a[row][column]. Since n() reads the length of obj and m() that
// of rhs, a new row has to extend rhs, sense and a together, with s.n() entries in the row of a.
struct Shadow {
  int objsen = 1;
  std::vector<double> obj, lb, ub, rhs;
  std::vector<char> sense;
  std::vector<std::vector<double>> a;
  int n() const { return static_cast<int>(obj.size()); }
  int m() const { return static_cast<int>(rhs.size()); }
};

// Turns the dense rows into the column-wise arrays of ZLVcopylp, leaving out zeros. The caller
// owns the problem returned and has to free it.
ZLVlp copy_of(ZLVenv env, const Shadow &s) {
  std::vector<int> beg, cnt, ind;
  std::vector<double> val;
  for (int j = 0; j < s.n(); ++j) {
    beg.push_back(static_cast<int>(ind.size()));
    for (int i = 0; i < s.m(); ++i) {
      if (s.a[i][j] == 0.0) continue;
      ind.push_back(i);
      val.push_back(s.a[i][j]);
    }
    cnt.push_back(static_cast<int>(ind.size()) - beg.back());
  }
  // One spare entry, pushed after all begins and counts are fixed so that no column includes it.
  // Without it a matrix of zeros would leave both vectors empty, and data() of an empty vector may
  // be null.
  ind.push_back(0), val.push_back(0.0);
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "presolve");
  check(lp != nullptr, "no problem");
  check(ZLVcopylp(env, lp, s.n(), s.m(), s.objsen, s.obj.data(), s.rhs.data(), s.sense.data(),
                  beg.data(), cnt.data(), ind.data(), val.data(), s.lb.data(), s.ub.data(),
                  nullptr) == 0,
        "copy refused");
  return lp;
}

// The end of a run: optimal with its value, or not optimal.
struct End {
  bool refused = false;  // contradictory bounds and the like
  bool optimal = false;
  double value = 0.0;
};

using Method = int (*)(ZLVenv, ZLVlp);

int lp_method(ZLVenv env, ZLVlp lp) { return ZLVlpopt(env, lp); }

// Runs a method; presolve's proofs (ZLV_ERR_PRESOLVE_INF_OR_UNBD, ZLV_ERR_PRESOLVE_INFEASIBLE) end
// without an optimum.
End run(ZLVenv env, ZLVlp lp, Method method) {
  End e;
  const int rc = method(env, lp);
  if (rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD || rc == ZLV_ERR_PRESOLVE_INFEASIBLE) return e;
  if (rc != 0) {
    e.refused = true;
    return e;
  }
  e.optimal = ZLVgetstat(env, lp) == ZLV_STAT_OPTIMAL;
  if (e.optimal) check(ZLVgetobjval(env, lp, &e.value) == 0, "no objective value");
  return e;
}

// An optimal point of lp tested against the shadow alone.
void check_point(ZLVenv env, ZLVlp lp, const Shadow &s, double value) {
  const int n = s.n();
  std::vector<double> x(n + 1);
  if (n > 0) check(ZLVgetx(env, lp, x.data(), 0, n - 1) == 0, "ZLVgetx failed");
  double cx = 0.0;
  for (int j = 0; j < n; ++j) {
    check(std::isfinite(x[j]), "x not finite");
    // The tolerance grows with the bound: for an upper bound of 3 it is 1e-6 * (1 + 3), so x may
    // reach 3.000004.
    check(x[j] >= s.lb[j] - kTol * (1 + std::fabs(s.lb[j])) &&
              x[j] <= s.ub[j] + kTol * (1 + std::fabs(s.ub[j])),
          "x outside its bounds");
    cx += s.obj[j] * x[j];
  }
  for (int i = 0; i < s.m(); ++i) {
    // scale adds up the sizes of the terms, so rounding is allowed for even where large terms
    // cancel. Terms 1000 and -1000 give ax = 0 but scale = 2001; with a right-hand side of 2 the
    // tolerance is 1e-6 * 2003.
    double ax = 0.0, scale = 1.0;
    for (int j = 0; j < n; ++j) {
      ax += s.a[i][j] * x[j];
      scale += std::fabs(s.a[i][j] * x[j]);
    }
    const double gap = ax - s.rhs[i], tol = kTol * (scale + std::fabs(s.rhs[i]));
    const bool ok = s.sense[i] == 'L' ? gap <= tol : s.sense[i] == 'G' ? gap >= -tol
                                                                      : std::fabs(gap) <= tol;
    if (!ok) std::fprintf(stderr, "row %d: activity %.17g, rhs %.17g %c\n", i, ax, s.rhs[i],
                          s.sense[i]);
    check(ok, "optimal point violates a row");
  }
  // The shadow keeps no objective constant, so it is asked of the problem and added to c x before
  // the comparison with the reported value.
  double offset = 0.0;
  ZLVgetobjoffset(env, lp, &offset);
  check(std::fabs(cx + offset - value) <= kTol * (1 + std::fabs(value) + std::fabs(cx)),
        "objective value differs from c x");
}

// Keeps the problem and its shadow in step. build() has to come first: until then lp is null and
// the shadow has no columns or rows to pick from. The brace initialization in the entry point
// relies on env and in being the first two members.
struct Program {
  ZLVenv env;
  Input in;
  Shadow s;
  ZLVlp lp = nullptr;
  bool trace = std::getenv("ZOLVA_FUZZ_TRACE") != nullptr;

  void print_model() const {
    std::fprintf(stderr, "  sense %d obj", s.objsen);
    for (int j = 0; j < s.n(); ++j) std::fprintf(stderr, " %g [%g, %g]", s.obj[j], s.lb[j], s.ub[j]);
    for (int i = 0; i < s.m(); ++i) {
      std::fprintf(stderr, "\n  row %d:", i);
      for (int j = 0; j < s.n(); ++j) std::fprintf(stderr, " %g", s.a[i][j]);
      std::fprintf(stderr, "  %c %g", s.sense[i], s.rhs[i]);
    }
    std::fprintf(stderr, "\n");
  }
  void say(const char *call, int st) const {
    if (trace) std::fprintf(stderr, "  %s: %d\n", call, st);
  }

  void build() {
    const int n = 1 + in.below(kMaxDim), m = 1 + in.below(kMaxDim);
    s.objsen = in.below(3) == 0 ? -1 : 1;
    for (int j = 0; j < n; ++j) {
      // Separate declarators are evaluated in order, so l always takes the earlier byte and a
      // saved input replays the same model.
      double l = in.bound(), u = in.bound();
      // The starting bounds never cross, and an infinite one stands only on its own side. Draws of
      // 3 and -kInf become [-kInf, 3]; two draws of kInf become [0, kInf], and two of -kInf become
      // [-kInf, 0]. change_bound() may make them cross later.
      if (l > u) std::swap(l, u);
      if (l >= kInf) l = 0.0;
      if (u <= -kInf) u = 0.0;
      s.obj.push_back(in.small());
      s.lb.push_back(l);
      s.ub.push_back(u);
    }
    for (int i = 0; i < m; ++i) {
      s.rhs.push_back(in.small());
      s.sense.push_back("LGE"[in.below(3)]);
      s.a.emplace_back(n, 0.0);
      // A nonzero pick takes a second byte, which may itself give 0, so the column count alone
      // does not tell how many bytes a row uses.
      for (int j = 0; j < n; ++j) s.a[i][j] = in.below(3) == 0 ? 0.0 : in.small();
    }
    lp = copy_of(env, s);
  }

  // One row over the columns, given row-wise.
  struct Row {
    std::vector<int> ind;
    std::vector<double> val;
    double rhs;
    char sense;
  };
  // Column indices come out ascending and without repeats, which lets row_added() assign
  // coefficients instead of summing them. The row may be empty, and it may carry explicit zeros,
  // which copy_of() would drop.
  Row row() {
    Row r;
    for (int j = 0; j < s.n(); ++j) {
      if (in.below(2) == 0) continue;
      r.ind.push_back(j);
      r.val.push_back(in.below(2) ? 1.0 : in.small());
    }
    r.rhs = in.small();
    r.sense = "LGE"[in.below(3)];
    return r;
  }
  void row_added(const Row &r) {
    s.rhs.push_back(r.rhs);
    s.sense.push_back(r.sense);
    s.a.emplace_back(s.n(), 0.0);
    for (size_t k = 0; k < r.ind.size(); ++k) s.a.back()[r.ind[k]] = r.val[k];
  }
  void add_row(bool through_presolve) {
    if (s.m() >= kMaxRows) return;
    Row r = row();
    const int beg = 0, nz = static_cast<int>(r.ind.size());
    // Both calls get the row in the columns of the original model, so the same row_added() serves
    // either path.
    const int st = through_presolve
                       ? ZLVpreaddrows(env, lp, 1, nz, &r.rhs, &r.sense, &beg, r.ind.data(),
                                       r.val.data(), nullptr)
                       : ZLVaddrows(env, lp, 0, 1, nz, &r.rhs, &r.sense, &beg, r.ind.data(),
                                    r.val.data(), nullptr, nullptr);
    say(through_presolve ? "ZLVpreaddrows" : "ZLVaddrows", st);
    if (st == 0) row_added(r);
  }
  void change_obj(bool through_presolve) {
    const int j = in.below(s.n());
    const double v = in.small();
    const int st = through_presolve ? ZLVprechgobj(env, lp, 1, &j, &v) : ZLVchgobj(env, lp, 1, &j, &v);
    if (trace) std::fprintf(stderr, "  c%d = %g", j, v);
    say(through_presolve ? "ZLVprechgobj" : "ZLVchgobj", st);
    if (st == 0) s.obj[j] = v;
  }
  void change_bound() {
    const int j = in.below(s.n());
    const char lu = "LUB"[in.below(3)];
    // An infinite bound only on its own side.
    const bool infinite = lu != 'B' && in.below(4) == 0;
    // For 'B' no byte is spent on the infinity choice, and an infinite bound spends none on a
    // value.
    const double v = infinite ? (lu == 'L' ? -kInf : kInf) : in.small();
    const int st = ZLVchgbds(env, lp, 1, &j, &lu, &v);
    if (trace) std::fprintf(stderr, "  ZLVchgbds(%d, %c, %g)", j, lu, v);
    say("", st);
    if (st != 0) return;
    // 'B' passes both tests and fixes the column at v. A lower bound set above the upper one is
    // stored as it is, since the shadow has to repeat what the problem accepted.
    if (lu != 'U') s.lb[j] = v;
    if (lu != 'L') s.ub[j] = v;
  }
  void change_rhs() {
    const int i = in.below(s.m());
    const double v = in.small();
    const int st = ZLVchgrhs(env, lp, 1, &i, &v);
    say("ZLVchgrhs", st);
    if (st == 0) s.rhs[i] = v;
  }
  // Start values do not alter the model, so the shadow stays untouched and the status is only
  // traced; basis() works the same way.
  void start_values() {
    std::vector<double> x(s.n());
    for (double &v : x) v = in.small();
    if (trace) {
      for (double v : x) std::fprintf(stderr, "  x %g", v);
    }
    say("ZLVcopystart", ZLVcopystart(env, lp, nullptr, nullptr, x.data(), nullptr, nullptr,
                                     nullptr));
  }
  void basis() {
    std::vector<int> cs(s.n()), rs(s.m());
    // Statuses are drawn freely, with no attempt to match the number of basic variables to the
    // number of rows.
    for (int &c : cs) c = in.below(4);
    for (int &r : rs) r = in.below(2);
    say("ZLVcopybase", ZLVcopybase(env, lp, cs.data(), rs.data()));
  }
  void presolve() {
    const int reduce = in.below(4);
    // The level stays set in env, so it also holds for later solve() steps until another
    // presolve() step changes it.
    ZLVsetintparam(env, ZLV_PARAM_REDUCE, reduce);
    if (trace) std::fprintf(stderr, "  reduce %d", reduce);
    say("ZLVpresolve", ZLVpresolve(env, lp, 1 + in.below(2)));
  }

  void solve() {
    static const Method kMethods[] = {ZLVprimopt, ZLVdualopt, lp_method};
    const int pick = in.below(3), presolve = in.below(2), method = in.below(3);
    ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, presolve);
    ZLVsetintparam(env, ZLV_PARAM_LP_METHOD, method);
    const End got = run(env, lp, kMethods[pick]);
    if (trace) {
      std::fprintf(stderr, "  solve %d (presolve %d, method %d): status %d, optimal %d %.17g\n",
                   pick, presolve, method, ZLVgetstat(env, lp), got.optimal, got.value);
      print_model();
    }
    // Has to follow the run under test and precede the reference run, which must not go through
    // presolve. The next solve() sets both parameters anew.
    ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, 0);
    ZLVsetintparam(env, ZLV_PARAM_LP_METHOD, 2);
    ZLVlp fresh = copy_of(env, s);
    const End want = run(env, fresh, ZLVdualopt);
    ZLVfreeprob(env, &fresh);
    // A refusal on either side, such as one for crossed bounds, leaves no verdict to compare.
    if (got.refused || want.refused) return;
    if (got.optimal != want.optimal) {
      std::fprintf(stderr, "optimal: %d, fresh solve: %d (%.17g)\n", got.optimal, want.optimal,
                   want.value);
      print_model();
    }
    check(got.optimal == want.optimal, "verdict differs from a fresh solve");
    if (!got.optimal) return;
    // The point is tested against the rows and bounds, not against the fresh run's point: a model
    // may have several optimal points, but they share one value.
    check_point(env, lp, s, got.value);
    check(std::fabs(got.value - want.value) <= kTol * (1 + std::fabs(want.value)),
          "optimum differs from a fresh solve");
  }

  void step() {
    // Byte 13 gives 3, a plain row; only 9 reaches the default. Each step uses at least this one
    // byte, so the calling loop moves forward.
    switch (in.below(10)) {
      case 0: presolve(); break;
      case 1: add_row(true); break;
      case 2: change_obj(true); break;
      case 3: add_row(false); break;
      case 4: change_obj(false); break;
      case 5: change_bound(); break;
      case 6: change_rhs(); break;
      case 7: start_values(); break;
      case 8: basis(); break;
      default: solve(); break;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ZLVenv env = fuzz_env();
  ZLVsetintparam(env, ZLV_PARAM_ITERATION_LIMIT, kIterationLimit);
  Program p{env, Input{data, size}};
  p.build();
  // At most 40 steps, then a closing solve so that even a short input ends in a check. An empty
  // input builds one column fixed at 0 and the row 0 x <= -4, which is infeasible, so neither run
  // should be optimal.
  for (int calls = 0; p.in.more() && calls < 40; ++calls) p.step();
  p.solve();
  ZLVfreeprob(env, &p.lp);
  return 0;
}
