// The tableau row of one candidate and the Gomory mixed-integer cut it
// gives: variable-upper-bound substitution, the coefficients over the
// nonbasic columns, the infeasibility test, elimination of the range and
// slack columns, normalisation and the numerical tests.
#include "cuts/gomory_cut.h"

#include <algorithm>
#include <cmath>

#include "zolva.h"

namespace {

// Multipliers, tableau entries and cut coefficients below this are zero.
constexpr double kZero = 1e-10;
// A basic value this close to an integer gives no useful cut.
constexpr double kNearIntegral = 0.001;
// Margin of the test that neither side of the split can be reached.
constexpr double kReachMargin = 1e-5;
// Least coefficient, relative to the largest, that a cut may keep: plain,
// and when it leans on the slack of an earlier cut (whose own rounding
// errors it inherits; a range of 1e6, as for the MIR cuts).  Smaller ones
// are relaxed away over their column's bounds.
constexpr double kRangeTol = 1e-8;
constexpr double kRangeTolOnCuts = 1e-6;
// Least largest coefficient of a cut before normalisation.
constexpr double kLeastLargest = 1e-5;
// Least violation of the normalised cut at the node LP's solution.
constexpr double kLeastViolation = 1e-5;
// A coefficient whose terms cancelled to below this share of their sum is
// rounding noise.
constexpr double kCancelled = 1e-12;
// Terms left out of a cut worth no more than this together (against its
// right-hand side of 1 over the nonbasic moves, or the cut's own scale)
// are below the rounding of the cut itself and need no relaxing; relaxing
// the cuts of ordinary models by such amounts only shuffles which cuts
// the later passes find.
constexpr double kNegligibleWorth = 1e-11;
// The zeroed entries of basic columns moving x(j) by no more than this
// over their boxes leave the cut within the feasibility tolerance of every
// point it must keep: no relaxing.  Relaxed for such drifts, mitre's root
// cuts were weaker and its search took 15 nodes instead of 9.
constexpr double kNegligibleDrift = 1e-9;

// What the split needs of the nonbasic columns: the largest moves towards
// the down and the up side over the bounded columns, and the count of
// unbounded columns that can go each way.
struct Reach {
  double down = 0.0, up = 0.0;
  int open_down = 0, open_up = 0;
  void add(bool unbounded, double amount, bool down_side) {
    int &open = down_side ? open_down : open_up;
    double &sum = down_side ? down : up;
    if (unbounded)
      ++open;
    else
      sum += amount;
  }
};

bool unbounded(const GomoryLp &g, int k) {
  return g.ub[k] >= kGomoryInfinite || g.lb[k] <= -kGomoryInfinite;
}

// A nonbasic column without one of its bounds.
bool open_nonbasic(const GomoryLp &g, int k) {
  return (g.status[k] == kGomoryAtLower || g.status[k] == kGomoryAtUpper) && unbounded(g, k);
}

// Whether row i holds a nonbasic column without one of its bounds (its
// slack included).
bool row_reaches_open(const GomoryLp &g, int i) {
  for (int q = g.rbeg[i]; q < g.rend[i]; ++q)
    if (open_nonbasic(g, g.rind[q])) return true;
  return false;
}

// Continuous structural column k at its lower bound 0 with z = 0 forcing
// it to 0 and z at 0 now: k becomes x' = ub(k) z - x(k), also at 0 now.
void substitute_vubs(const GomoryLp &g, const int *vub, GomoryWork *w) {
  w->marked.clear();
  if (!vub) return;
  for (int k = 0; k < g.n; ++k) {
    const int z = vub[k];
    if (z < 0 || w->alpha[k] == 0.0 || g.type[k] != 'C' || g.type[z] != 'B') continue;
    if (g.status[z] != kGomoryAtLower || g.x[z] >= kZero || g.ub[k] >= kGomoryInfinite) continue;
    if (g.status[k] != kGomoryAtLower || g.lb[k] != 0.0) continue;
    w->marked.push_back(k);
    w->alpha[z] += w->alpha[k] * g.ub[k];
    w->alpha[k] = -w->alpha[k];
  }
}

// Whether the tableau entry of column k is the rounding noise of its terms.
bool tableau_noise(const GomoryWork &w, int k) {
  return std::fabs(w.alpha[k]) <= kCancelled * w.amag[k];
}

// Whether coefficient c of column k stays in the cut.  On a bounded column
// a tableau entry below kZero leaves, its worth over the column's width
// relaxing the cut (kept, the cut's face would rest on its rounding).  On
// an unbounded column of a problem with wide rows a small coefficient
// stays unless it is the noise of its terms, for the later steps to weigh:
// a slack's goes into its row's columns, and a cut that needs a tiny one
// on a structural column is refused.  2e-14 on the slack of a row whose
// slack reaches 2e8 at the optimum is worth 5e-6 of the cut there.
bool keeps_coefficient(const GomoryLp &g, const GomoryWork &w, int k, double c, bool open) {
  if (open && g.wide) return c >= kZero || (c > 0.0 && !tableau_noise(w, k));
  return c >= kZero && std::fabs(w.alpha[k]) > kZero;
}

// g(k) on x(k) for every column; false when the row needs a free nonbasic
// column or a basic column other than j.
bool coefficients(const GomoryLp &g, int j, double f0, GomoryWork *w, Reach *reach) {
  std::fill(w->g.begin(), w->g.end(), 0.0);
  std::fill(w->mag.begin(), w->mag.end(), 0.0);
  w->dropped = 0.0;
  for (int k = 0; k < g.T; ++k) {
    const double alpha = w->alpha[k];
    if (alpha == 0.0) continue;
    const int status = g.status[k];
    if (status != kGomoryAtLower && status != kGomoryAtUpper) {
      if (k == j) continue;
      return false;
    }
    const bool at_upper = status == kGomoryAtUpper;
    const double bound = at_upper ? g.ub[k] : g.lb[k];
    // Nonbasic at an infinite bound: it moves like a free column.
    if (std::fabs(bound) >= kGomoryInfinite) return false;
    const double a = at_upper ? -alpha : alpha;
    const bool open = unbounded(g, k);
    const double width = g.ub[k] - g.lb[k];
    double c = 0.0;
    // An integer column resting on a fractional bound moves by fractional
    // steps: it is treated as continuous.
    if (g.type[k] != 'C' && gomory_integral(bound)) {
      const double fa = a - std::floor(a);
      const bool down = fa < f0;
      c = down ? fa / f0 : (1.0 - fa) / (1.0 - f0);
      reach->add(open, width * (down ? fa : 1.0 - fa), down);
    } else {
      c = a > 0 ? a / f0 : -a / (1.0 - f0);
      reach->add(open, width * std::fabs(a), a > 0);
    }
    if (keeps_coefficient(g, *w, k, c, open)) {
      w->g[k] = at_upper ? -c : c;
      w->mag[k] = c;
    } else if (!open && (g.wide || std::fabs(alpha) <= kZero)) {
      // Left out, it still counts over the column's width (on a problem
      // without wide rows only a tableau entry below kZero does: a
      // coefficient below kZero of a larger entry leaves as it always has).
      w->dropped += c * width;
    }
  }
  return true;
}

// sum g x >= r from sum g t >= 1, after the substituted columns are back.
double right_hand_side(const GomoryLp &g, const int *vub, GomoryWork *w) {
  for (int k : w->marked) {
    if (std::fabs(w->g[k]) <= kZero) continue;
    w->g[vub[k]] += w->g[k] * g.ub[k];
    w->mag[vub[k]] += std::fabs(w->g[k] * g.ub[k]);
    w->g[k] = -w->g[k];
  }
  double r = w->dropped > kNegligibleWorth ? 1.0 - w->dropped : 1.0;
  for (int k = 0; k < g.T; ++k) {
    if (w->g[k] == 0.0) continue;
    r += w->g[k] * (g.status[k] == kGomoryAtUpper ? g.ub[k] : g.lb[k]);
  }
  return r;
}

// The tolerance of the coefficient range: wider when the cut uses the slack
// of a row added by an earlier pass.
double range_tolerance(const GomoryLp &g, int base_rows, const GomoryWork &w) {
  for (int k = g.N; k < g.T; ++k)
    if (w.g[k] != 0.0 && g.row_of[k - g.n] >= base_rows) return kRangeTolOnCuts;
  return kRangeTol;
}

// Replaces each range and slack column by its row: x(k) = (b - rest) / c.
void eliminate_logicals(const GomoryLp &g, GomoryWork *w, double *r) {
  for (int k = g.n; k < g.T; ++k) {
    const double v = -w->g[k] * g.coef_of[k - g.n];
    if (v == 0.0) continue;
    const int i = g.row_of[k - g.n];
    *r += v * g.rhs[i];
    for (int p = g.rbeg[i]; p < g.rend[i]; ++p) {
      w->g[g.rind[p]] += v * g.rval[p];
      w->mag[g.rind[p]] += std::fabs(v * g.rval[p]);
    }
  }
}

// Whether the small coefficient of column k may be dropped although no
// bound relaxes it away: only as rounding noise.  A real one, on a column
// that goes as far as the rows let it, counts however small it is: 1e-11
// on a free column of entries below 1e-3 that sits at 1e8 at the optimum
// is worth 1e-3 there, and a cut without it cut off the optimum.
bool unbounded_noise(const GomoryWork &w, int k) {
  return std::fabs(w.g[k]) <= kCancelled * w.mag[k];
}

// Whether the term g x(k) of a bounded column is worth nothing anywhere in
// its box, so that it may go without relaxing the cut.
bool negligible_term(const GomoryLp &g, const GomoryWork &w, int k) {
  if (w.g[k] == 0.0) return true;
  if (unbounded(g, k)) return false;
  return std::fabs(w.g[k]) * std::max(std::fabs(g.lb[k]), std::fabs(g.ub[k])) <= kNegligibleWorth;
}

// Drops the term h x(k) of a cut  sum h x <= rhs  by moving its least value
// over the bounds of column k to the right-hand side; false when that bound
// is infinite.
bool relax_away(const GomoryLp &g, int k, double h, double *rhs) {
  const double bound = h > 0.0 ? g.lb[k] : g.ub[k];
  if (std::fabs(bound) >= kGomoryInfinite) return false;
  *rhs -= h * bound;
  return true;
}

// sum h x <= -r / M with h = -g / M over the structural columns.
GomoryOutcome normalise(const GomoryLp &g, double r, double tol, GomoryWork *w) {
  w->ind.clear();
  w->val.clear();
  double largest = 0.0;
  double unscaled_rhs = -r;
  for (int k = 0; k < g.n; ++k) {
    if (std::fabs(w->g[k]) <= kZero) {
      // A bounded column's term leaves through its bound, on every problem;
      // an unbounded one's only as rounding noise.
      if (negligible_term(g, *w, k)) continue;
      if (relax_away(g, k, -w->g[k], &unscaled_rhs)) continue;
      if (unbounded(g, k) && !unbounded_noise(*w, k)) return GOMORY_RANGE;
      continue;
    }
    w->ind.push_back(k);
    w->val.push_back(-w->g[k]);
    largest = std::max(largest, std::fabs(w->g[k]));
  }
  if (w->ind.empty()) return GOMORY_EMPTY;
  if (largest < kLeastLargest) return GOMORY_SMALL;
  double rhs = unscaled_rhs / largest;
  size_t kept = 0;
  for (size_t e = 0; e < w->ind.size(); ++e) {
    const int k = w->ind[e];
    const double h = w->val[e] / largest;
    // A coefficient below the range tolerance is relaxed away over its
    // column's bounds; rounding noise on an unbounded column is dropped.
    if (std::fabs(h) < tol) {
      if (!relax_away(g, k, h, &rhs) && (std::fabs(h) > kZero || !unbounded_noise(*w, k)))
        return GOMORY_RANGE;
      continue;
    }
    w->ind[kept] = k;
    w->val[kept++] = h;
  }
  if (kept == 0) return GOMORY_EMPTY;
  w->ind.resize(kept);
  w->val.resize(kept);
  w->rhs = rhs;
  double activity = 0.0;
  for (size_t e = 0; e < kept; ++e) activity += w->val[e] * g.x[w->ind[e]];
  return activity - w->rhs >= kLeastViolation ? GOMORY_CUT : GOMORY_NOT_VIOLATED;
}

// Whether multiplier y of row i adds nothing to the tableau row: below
// kZero also times the row's reach, its largest entry times its column's
// width (1e-12 on a row of entries near 1e4 moves the tableau entries by
// 1e-8; 9.9e-11 on a big-M row  x - 9e5 z <= 0  moves the entry of z by
// 8.9e-5, and the cut made without it, where x is basic and its entry of
// 9.9e-11 from the other rows was dropped too, cut off the optimum by as
// much).
bool negligible_multiplier(const GomoryLp &g, int i, double y) {
  return std::fabs(y) * std::max(1.0, g.rreach[i]) <= kZero;
}

// Whether a tableau entry below kZero on column k stays for the cut to
// weigh rather than being dropped: a nonbasic column at a finite bound
// whose entry is more than the noise of its terms.  A bounded column's
// relaxes the cut over its width, on every problem (2e-11 on a column that
// may move by 7 is worth 1.4e-10 of the basic column, and a cut without it
// cut off the optimum of a model whose free column turned that into an
// objective error of 170; 4.9e-11 on an integer column of width 4 beside a
// fraction of 0.06, on rows of entries spanning only 8e5, is worth 3.2e-9
// of the cut, which then held a continuous column 2.4e-9 above the one
// value the rows leave it at the optimum's integers, 8.8e-7 of objective
// past a cutoff at the optimum).  A column unbounded the other way, on a
// problem with wide rows, keeps it as a coefficient or has the cut refused
// (1e-13 on a column at -4.6e9 at the optimum is worth 4.6e-4 there).  A
// free nonbasic column's, there, keeps the row from giving a cut at all:
// -1.7e-11 on a free column at 0 that sits at -2.1e10 at the optimum is
// worth 0.36 of the basic column, all of its fraction, and the cut made
// without it cut the optimum off.
bool small_but_real(const GomoryLp &g, const GomoryWork &w, int k) {
  if (g.status[k] == kGomoryFreeNonbasic) return g.wide && !tableau_noise(w, k);
  if (g.status[k] != kGomoryAtLower && g.status[k] != kGomoryAtUpper) return false;
  if (!g.wide && unbounded(g, k)) return false;
  return !tableau_noise(w, k);
}

// What the tableau entry a of basic column k, zeroed as small, may move the
// row by over the column's box; infinite for an unbounded column.
double basic_drift(const GomoryLp &g, int k, double a) {
  if (unbounded(g, k)) return kGomoryInfinite;
  return std::fabs(a) * std::max(g.x[k] - g.lb[k], g.ub[k] - g.x[k]);
}

// Zeroes the tableau entries below kZero that carry nothing of weight.  A
// basic column's entry that is more than the noise of its terms is real
// (the trace of a multiplier left out): zeroed, its column's reach goes
// into w->drift, and a row that needs it on an unbounded column is refused.
void clean_small_entries(const GomoryLp &g, GomoryWork *w) {
  w->drift = 0.0;
  for (int k = 0; k < g.N; ++k) {
    const double a = w->alpha[k];
    if (std::fabs(a) > kZero || small_but_real(g, *w, k)) continue;
    const bool real = a != 0.0 && g.status[k] == kGomoryBasic && !tableau_noise(*w, k);
    w->alpha[k] = 0.0;
    if (!real) continue;
    const double d = basic_drift(g, k, a);
    if (d >= kGomoryInfinite) w->hidden = true;
    else w->drift += d;
  }
}

}  // namespace

void gomory_work_init(const GomoryLp &g, GomoryWork *w) {
  w->y.assign(static_cast<size_t>(g.m) + 1, 0.0);
  w->alpha.assign(static_cast<size_t>(g.T) + 1, 0.0);
  w->amag.assign(static_cast<size_t>(g.T) + 1, 0.0);
  w->g.assign(static_cast<size_t>(g.T) + 1, 0.0);
  w->mag.assign(static_cast<size_t>(g.T) + 1, 0.0);
  w->marked.reserve(static_cast<size_t>(g.n));
  w->ind.reserve(static_cast<size_t>(g.n));
  w->val.reserve(static_cast<size_t>(g.n));
}

int gomory_tableau_row(Environment *env, Problem *nodelp, const GomoryLp &g, int p, GomoryWork *w) {
  std::fill(w->y.begin(), w->y.end(), 0.0);
  w->y[p] = 1.0;
  const int st = ZLVbtran(env, nodelp, w->y.data());
  if (st) return -st;
  std::fill(w->alpha.begin(), w->alpha.end(), 0.0);
  // On wide rows a tiny multiplier may be real even beside its row's
  // entries: 4.8e-17 on a row whose slack reaches 9e15 at the optimum
  // (entries of 1.1e-6 and 8.5e5 in the row that made it) weighs 0.4 there,
  // and the cut made without it cut the optimum off.  Kept, such terms make
  // cuts of their own that hold only to the roundoff times the far column's
  // range: the row is refused instead.
  w->hidden = false;
  std::fill(w->amag.begin(), w->amag.end(), 0.0);
  for (int i = 0; i < g.m; ++i) {
    const double yi = w->y[i];
    // A row whose slack or range column is basic has no multiplier: what
    // the backward solve left there is its rounding.
    if (g.logical_basic[i]) continue;
    if (negligible_multiplier(g, i, yi)) {
      if (yi != 0.0 && g.wide && !w->hidden) w->hidden = row_reaches_open(g, i);
      continue;
    }
    for (int q = g.rbeg[i]; q < g.rend[i]; ++q) {
      w->alpha[g.rind[q]] += yi * g.rval[q];
      w->amag[g.rind[q]] += std::fabs(yi * g.rval[q]);
    }
  }
  clean_small_entries(g, w);
  return 0;
}

GomoryOutcome gomory_cut_from_row(const GomoryLp &g, int j, const int *vub, int base_rows,
                                  GomoryWork *w) {
  const double f0 = g.x[j] - std::floor(g.x[j]);
  if (f0 < kNearIntegral || 1.0 - f0 < kNearIntegral) return GOMORY_NEAR_INTEGRAL;
  if (w->hidden) return GOMORY_RANGE;
  substitute_vubs(g, vub, w);
  Reach reach;
  if (!coefficients(g, j, f0, w, &reach)) return GOMORY_ABANDONED;
  // The zeroed entries of basic columns move x(j) either way by up to
  // w->drift: a continuous term of both signs, unless negligible.
  if (w->drift > kNegligibleDrift) {
    w->dropped += w->drift / std::min(f0, 1.0 - f0);
    reach.add(false, w->drift, true);
    reach.add(false, w->drift, false);
  }
  if (reach.open_down == 0 && reach.open_up == 0 && reach.down < f0 - kReachMargin &&
      reach.up < 1.0 - f0 - kReachMargin)
    return GOMORY_INFEASIBLE;
  double r = right_hand_side(g, vub, w);
  const double tol = range_tolerance(g, base_rows, *w);
  eliminate_logicals(g, w, &r);
  return normalise(g, r, tol, w);
}
