// Column bounds that the rows imply, and their three uses: row tests after
// the inner rounds, bound tightening at the end of presolve, and the marking
// of implied-free columns on the reduced problem.
//
// A row sum_k a_k x_k <= b with minimum activity m (finite) bounds every one
// of its columns: a_j x_j <= b - (m - a_j l_j) for a_j > 0, so
//     x_j <= l_j + (b - m) / a_j,
// and x_j >= u_j + (b - m) / a_j for a_j < 0.  When exactly one column makes
// m infinite, only that column gets a bound, (b - m) / a_j, m being the
// finite sum of the others.  'G' rows give the mirror bounds from the maximum
// activity, and equality rows both.
//
// Every implied bound carries the error of its arithmetic and the slack of
// the row it comes from (presolve/rounding.h): (b - m) / a_j over a small a_j
// knows little of x_j.
//
// Row tests: a row whose activity over the implied bounds of its columns can
// never violate it (beyond the tolerance and the bounds' errors) is
// redundant, one that can never meet it (beyond the tolerance relative to the
// size of its terms, and the bounds' errors and slacks) is infeasible.
// Bounds that a row implies never prove that same row redundant (its
// maximum over its own implied bounds is at least b), so the tests may use
// all rows' bounds at once.
//
// Bound tightening moves each explicit bound towards the implied one, but
// stops a generous slack short of it (1e6 feasibility tolerances, and the
// implied bound's error) so that the tightened bounds stay inactive at the
// optimum and the simplex keeps its room; bit flags remember which bounds
// moved.
//
// Implied-free marking gives the reduced problem a second pair of bound
// arrays in which the bounds that its rows imply are dropped: the dual
// simplex then treats such a column as free while it is basic.  A dropped
// bound may not serve as evidence for another: each drop adds an infinite
// contribution to the activities of the column's rows, so that of two
// columns whose bounds imply each other only the first visited is freed.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Coefficients of at most this magnitude imply no bound.
constexpr double kImplyCoef = 1e-10;
// Bound tightening stops this many feasibility tolerances short of the
// implied bound.
constexpr double kTightenSlackFactor = 1e6;
// Implied bounds of an integer column are rounded inward once they are
// within this of an integer.
constexpr double kIntegerRoundTol = 1e-5;
// A bound implied to within this margin counts as implied by the marking.
constexpr double kFreeMargin = 1e-10;
// Bits of the bound flags.
constexpr char kUpperTightened = 1;
constexpr char kLowerTightened = 2;

// An implied bound, its error and its slack.
struct Implied {
  double value;
  Doubt doubt;
};

// Takes the bound v (doubt e) into the implied bound b when it is tighter:
// the upper one when upper, else the lower one.
inline void take_implied(Implied &b, double v, Doubt e, bool upper) {
  if (upper ? v < b.value : v > b.value) b = {v, e};
}

// Tightens the implied bounds iu, il of a column with bounds l, u (doubts
// ld, ud) and coefficient a from one side of its row: d = b - the side's
// activity (finite part) with doubt dd (the row's tolerance in its slack),
// inf = the side's infinite count, from_min for the minimum (an 'L' or 'E'
// row) and not for the maximum (a 'G' or 'E' row).
inline void imply_entry(double a, double d, Doubt dd, int inf, bool from_min, double l, double u,
                        Doubt ld, Doubt ud, Implied &iu, Implied &il) {
  // From the minimum, a > 0 bounds from above; from the maximum, from below.
  const bool bounds_upper = (a > 0.0) == from_min;
  const Doubt q{pre_quotient_err(d, dd.err, a), dd.slack / std::fabs(a)};
  if (inf == 0) {
    if (bounds_upper) {
      take_implied(iu, d / a + l, {q.err + ld.err, q.slack + ld.slack}, true);
    } else {
      take_implied(il, d / a + u, {q.err + ud.err, q.slack + ud.slack}, false);
    }
    return;
  }
  // inf == 1: only the column that makes the side infinite gets a bound.
  if (bounds_upper && pre_inf_lower(l)) take_implied(iu, d / a, q, true);
  if (!bounds_upper && pre_inf_upper(u)) take_implied(il, d / a, q, false);
}

// The doubt of row i's activity side (minimum when minimum) for the bounds
// it implies: the activity's error, and its slack with the row's tolerance.
Doubt side_doubt(const PresolveRecord *rec, int i, bool minimum) {
  const ActivityError e = pre_activity_error(rec, i, minimum);
  return {e.err, e.slack + pre_row_reach(rec, i, e.size)};
}

// Activity of row i over the implied bounds, each side with its error
// (that of the right-hand side included); a side is not finite when an
// implied bound it needs is infinite.
struct ImpliedActivity {
  double maxv = 0.0;
  double minv = 0.0;
  Doubt max_doubt;
  Doubt min_doubt;
  double size = 0.0;  // the largest term of either side
  bool max_finite = true;
  bool min_finite = true;
};

ImpliedActivity implied_activity(const PresolveRecord *rec, int i, const ImpliedBounds &ib) {
  ImpliedActivity r;
  double max_size = std::fabs(rec->rhs[i]);
  double min_size = max_size;
  int count = 0;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int k = rec->rowind[p];
    if (rec->colcnt[k] <= 0) continue;
    ++count;
    const double a = rec->rowval[p];
    const bool pos = a > 0.0;
    const double hi = pos ? ib.iu[k] : ib.il[k];
    const double lo = pos ? ib.il[k] : ib.iu[k];
    if (pre_inf_upper(std::fabs(hi))) {
      r.max_finite = false;
    } else {
      r.maxv += a * hi;
      r.max_doubt.err += std::fabs(a) * (pos ? ib.iu_err[k] : ib.il_err[k]);
      r.max_doubt.slack += std::fabs(a) * (pos ? ib.iu_slack[k] : ib.il_slack[k]);
      max_size += std::fabs(a * hi);
      r.size = std::max(r.size, std::fabs(a * hi));
    }
    if (pre_inf_upper(std::fabs(lo))) {
      r.min_finite = false;
    } else {
      r.minv += a * lo;
      r.min_doubt.err += std::fabs(a) * (pos ? ib.il_err[k] : ib.iu_err[k]);
      r.min_doubt.slack += std::fabs(a) * (pos ? ib.il_slack[k] : ib.iu_slack[k]);
      min_size += std::fabs(a * lo);
      r.size = std::max(r.size, std::fabs(a * lo));
    }
  }
  r.max_doubt.err += pre_rhs_err(rec, i) + kRoundUnit * (count + 2) * max_size;
  r.min_doubt.err += pre_rhs_err(rec, i) + kRoundUnit * (count + 2) * min_size;
  r.max_doubt.slack += pre_rhs_slack(rec, i);
  r.min_doubt.slack += pre_rhs_slack(rec, i);
  return r;
}

// The implied bounds of every column, with their errors, in new arrays;
// false without memory.
bool implied_bounds_alloc(const PresolveRecord *rec, ImpliedBounds *ib) {
  const int n = std::max(rec->ncols, 1);
  ib->iu = mem_alloc_n<double>(n);
  ib->il = mem_alloc_n<double>(n);
  ib->iu_err = mem_alloc_n<double>(n);
  ib->il_err = mem_alloc_n<double>(n);
  ib->iu_slack = mem_alloc_n<double>(n);
  ib->il_slack = mem_alloc_n<double>(n);
  if (!ib->iu || !ib->il || !ib->iu_err || !ib->il_err || !ib->iu_slack || !ib->il_slack) {
    return false;
  }
  presolve_implied_column_bounds(rec, *ib);
  return true;
}

void implied_bounds_free(ImpliedBounds *ib) {
  mem_free(ib->iu);
  mem_free(ib->il);
  mem_free(ib->iu_err);
  mem_free(ib->il_err);
  mem_free(ib->iu_slack);
  mem_free(ib->il_slack);
}

}  // namespace

void presolve_implied_column_bounds(const PresolveRecord *rec, const ImpliedBounds &ib) {
  for (int j = 0; j < rec->ncols; ++j) {
    ib.iu[j] = rec->ub[j];
    ib.il[j] = rec->lb[j];
    ib.iu_err[j] = pre_ub_err(rec, j);
    ib.il_err[j] = pre_lb_err(rec, j);
    ib.iu_slack[j] = pre_ub_slack(rec, j);
    ib.il_slack[j] = pre_lb_slack(rec, j);
  }
  const int naux_first = rec->ncols - rec->naux;
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] <= 0) continue;
    const char s = rec->sense[i];
    const double b = rec->rhs[i];
    const bool use_min = (s == 'L' || s == 'E') && rec->mininf[i] <= 1;
    const bool use_max = (s == 'G' || s == 'E') && rec->maxinf[i] <= 1;
    if (!use_min && !use_max) continue;
    const Doubt min_doubt = use_min ? side_doubt(rec, i, true) : Doubt{};
    const Doubt max_doubt = use_max ? side_doubt(rec, i, false) : Doubt{};
    for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
      const int k = rec->rowind[p];
      const double a = rec->rowval[p];
      if (rec->colcnt[k] <= 0 || k >= naux_first || std::fabs(a) <= kImplyCoef) continue;
      Implied iu{ib.iu[k], {ib.iu_err[k], ib.iu_slack[k]}};
      Implied il{ib.il[k], {ib.il_err[k], ib.il_slack[k]}};
      const Doubt ld = pre_lb_doubt(rec, k);
      const Doubt ud = pre_ub_doubt(rec, k);
      if (use_min) {
        imply_entry(a, b - rec->minact[i], min_doubt, rec->mininf[i], true, rec->lb[k], rec->ub[k],
                    ld, ud, iu, il);
      }
      if (use_max) {
        imply_entry(a, b - rec->maxact[i], max_doubt, rec->maxinf[i], false, rec->lb[k], rec->ub[k],
                    ld, ud, iu, il);
      }
      ib.iu[k] = iu.value;
      ib.iu_err[k] = iu.doubt.err;
      ib.iu_slack[k] = pre_capped_slack(iu.doubt.slack, iu.value, rec->lb[k], rec->ub[k]);
      ib.il[k] = il.value;
      ib.il_err[k] = il.doubt.err;
      ib.il_slack[k] = pre_capped_slack(il.doubt.slack, il.value, rec->lb[k], rec->ub[k]);
    }
  }
}

void presolve_column_implied_bounds(const PresolveRecord *rec, int j, char type, double *lower,
                                    double *upper, double *lower_err, double *upper_err) {
  Implied iu{kPreInf, {}};
  Implied il{-kPreInf, {}};
  const double l = rec->lb[j];
  const double u = rec->ub[j];
  const Doubt ld{pre_lb_err(rec, j), 0.0};
  const Doubt ud{pre_ub_err(rec, j), 0.0};
  pre_count_scan(rec, rec->colend[j] - rec->colbeg[j]);
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    const double a = rec->colval[p];
    if (rec->rowcnt[i] <= 0 || std::fabs(a) <= kImplyCoef) continue;
    const char s = rec->sense[i];
    const double b = rec->rhs[i];
    if ((s == 'L' || s == 'E') && rec->mininf[i] <= 1) {
      imply_entry(a, b - rec->minact[i], {pre_activity_err(rec, i, true), 0.0}, rec->mininf[i],
                  true, l, u, ld, ud, iu, il);
    }
    if ((s == 'G' || s == 'E') && rec->maxinf[i] <= 1) {
      imply_entry(a, b - rec->maxact[i], {pre_activity_err(rec, i, false), 0.0}, rec->maxinf[i],
                  false, l, u, ld, ud, iu, il);
    }
  }
  if (type == 'B' || type == 'I') {
    if (!pre_inf_lower(il.value)) {
      il.value = pre_integer_lower(il.value, il.doubt.err, kIntegerRoundTol);
      il.doubt.err = 0.0;
    }
    if (!pre_inf_upper(iu.value)) {
      iu.value = pre_integer_upper(iu.value, iu.doubt.err, kIntegerRoundTol);
      iu.doubt.err = 0.0;
    }
  }
  *lower = il.value;
  *upper = iu.value;
  if (lower_err) *lower_err = il.doubt.err;
  if (upper_err) *upper_err = iu.doubt.err;
}

int presolve_implied_bounds(Environment *env, PresolveRecord *rec) {
  ImpliedBounds ib;
  if (!implied_bounds_alloc(rec, &ib)) {
    implied_bounds_free(&ib);
    return ZLV_ERR_NO_MEMORY;
  }
  const int m = rec->nrows - rec->naux;
  int st = 0;
  for (int i = 0; st == 0 && i < m; ++i) {
    const char s = rec->sense[i];
    if (rec->rowcnt[i] <= 1 || (s != 'L' && s != 'G')) continue;
    const ImpliedActivity act = implied_activity(rec, i, ib);
    const double b = rec->rhs[i];
    // A row is redundant beyond the tolerance and the errors of the bounds
    // that show it; infeasible beyond the tolerance relative to the size of
    // its terms, and the errors and slacks of those bounds.
    const double tf = rec->feas_tol;
    const double tol = pre_row_tol(rec, i, act.size);
    const bool max_below = act.max_finite && act.maxv < b - tf - act.max_doubt.err;
    const bool min_above = act.min_finite && act.minv > b + tf + act.min_doubt.err;
    const bool max_short =
        act.max_finite && act.maxv < b - tol - act.max_doubt.err - act.max_doubt.slack;
    const bool min_past =
        act.min_finite && act.minv > b + tol + act.min_doubt.err + act.min_doubt.slack;
    if ((s == 'L' && max_below) || (s == 'G' && min_above)) {
      st = presolve_remove_row(env, rec, i, 1);
    } else if ((s == 'L' && min_past) || (s == 'G' && max_short)) {
      if (presolve_diagnostics_on(env)) {
        ZLVmsg(env->results_channel, "Implied bounds make row '%.255s' infeasible.\n",
               pre_row_name(env, rec, i));
      }
      st = ZLV_ERR_PRESOLVE_INF_OR_UNBD;
    }
  }
  implied_bounds_free(&ib);
  return st;
}

int presolve_tighten_bounds(Environment *env, PresolveRecord *rec) {
  const double tf = rec->feas_tol;
  rec->bound_slack = kTightenSlackFactor * tf;
  mem_free(rec->bound_flags);
  rec->bound_flags = mem_calloc_n<char>(std::max(rec->ncols, 1));
  ImpliedBounds ib;
  if (!rec->bound_flags || !implied_bounds_alloc(rec, &ib)) {
    implied_bounds_free(&ib);
    return ZLV_ERR_NO_MEMORY;
  }
  const double *iu = ib.iu;
  const double *il = ib.il;
  const double slack = rec->bound_slack;
  const int n = rec->ncols - rec->naux;
  bool changed = false;
  int st = 0;
  for (int j = 0; j < n; ++j) {
    if (rec->colcnt[j] <= 0) continue;
    const double doubt = ib.il_err[j] + ib.iu_err[j] + ib.il_slack[j] + ib.iu_slack[j];
    if (il[j] - iu[j] > tf + doubt) {
      if (presolve_diagnostics_on(env)) {
        ZLVmsg(env->results_channel, "Bound infeasibility column '%.255s'.\n",
               pre_column_name(env, rec, j));
      }
      st = ZLV_ERR_PRESOLVE_INF_OR_UNBD;
      break;
    }
    // The bounds also move by the implied bounds' errors.
    const double lower = pre_moved_out(il[j] - slack, ib.il_err[j], false);
    const double upper = pre_moved_out(iu[j] + slack, ib.iu_err[j], true);
    if (rec->lb[j] < lower) {
      rec->lb[j] = lower;
      rec->bound_flags[j] |= kLowerTightened;
      changed = true;
    }
    if (upper < rec->ub[j]) {
      rec->ub[j] = upper;
      rec->bound_flags[j] |= kUpperTightened;
      changed = true;
    }
  }
  implied_bounds_free(&ib);
  if (!changed) mem_free(rec->bound_flags);
  return st;
}

// ---- Implied-free marking on the reduced problem ------------------------------------

namespace {

// Activity bounds of the reduced problem's rows.
struct RowActivity {
  double *maxact = nullptr;
  double *minact = nullptr;
  int *maxinf = nullptr;
  int *mininf = nullptr;
  int *order = nullptr;  // columns by increasing entry count
  bool alloc(int m, int n) {
    maxact = mem_alloc_n<double>(std::max(m, 1));
    minact = mem_alloc_n<double>(std::max(m, 1));
    maxinf = mem_alloc_n<int>(std::max(m, 1));
    mininf = mem_alloc_n<int>(std::max(m, 1));
    order = mem_alloc_n<int>(std::max(n + 1, 1));
    return maxact && minact && maxinf && mininf && order;
  }
  void release() {
    mem_free(maxact);
    mem_free(minact);
    mem_free(maxinf);
    mem_free(mininf);
    mem_free(order);
  }
};

// Columns ordered by entry count, equal counts by index (a counting sort).
bool sort_by_count(const ProblemData *d, int *order) {
  const int n = d->ncols_rng;
  int top = 0;
  for (int j = 0; j < n; ++j) top = std::max(top, d->matcnt[j]);
  int *start = mem_calloc_n<int>(top + 2);
  if (!start) return false;
  for (int j = 0; j < n; ++j) ++start[d->matcnt[j] + 1];
  for (int c = 0; c <= top; ++c) start[c + 1] += start[c];
  for (int j = 0; j < n; ++j) order[start[d->matcnt[j]]++] = j;
  mem_free(start);
  return true;
}

// Whether the row of entry (b, sense, a) implies the upper bound u of a
// column with lower bound l.
bool row_implies_upper(const RowActivity &act, int i, char s, double b, double a, double l,
                       double u) {
  double p = 0.0;
  int k = 0;
  if (a > 0.0 && s != 'G' && act.mininf[i] <= 1) {
    k = act.mininf[i];
    p = (b - act.minact[i]) / a;
  } else if (a < 0.0 && s != 'L' && act.maxinf[i] <= 1) {
    k = act.maxinf[i];
    p = (b - act.maxact[i]) / a;
  } else {
    return false;
  }
  if (k == 0) return l + p < u + kFreeMargin;
  return pre_inf_lower(l) && p < u + kFreeMargin;
}

bool row_implies_lower(const RowActivity &act, int i, char s, double b, double a, double l,
                       double u) {
  double p = 0.0;
  int k = 0;
  if (a < 0.0 && s != 'G' && act.mininf[i] <= 1) {
    k = act.mininf[i];
    p = (b - act.minact[i]) / a;
  } else if (a > 0.0 && s != 'L' && act.maxinf[i] <= 1) {
    k = act.maxinf[i];
    p = (b - act.maxact[i]) / a;
  } else {
    return false;
  }
  if (k == 0) return l < u + p + kFreeMargin;
  return pre_inf_upper(u) && l < p + kFreeMargin;
}

// Drops one bound of column j: its rows count the column's contribution on
// that side as infinite from now on.
void drop_bound(const ProblemData *d, RowActivity &act, int j, bool upper) {
  const int end = d->matbeg[j] + d->matcnt[j];
  for (int p = d->matbeg[j]; p < end; ++p) {
    const int i = d->matind[p];
    // The upper bound enters the maximum for a > 0, the lower the minimum.
    const bool to_max = (d->matval[p] > 0.0) == upper;
    ++(to_max ? act.maxinf[i] : act.mininf[i]);
  }
}

// Examines column j's bounds, dropping each the first implying row shows.
void mark_column(const ProblemData *d, RowActivity &act, int j, double *alt_lb, double *alt_ub) {
  const double l = d->lb[j];
  const double u = d->ub[j];
  const int end = d->matbeg[j] + d->matcnt[j];
  if (!pre_inf_upper(u)) {
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      if (row_implies_upper(act, i, d->sense[i], d->rhs[i], d->matval[p], l, u)) {
        alt_ub[j] = kPreInf;
        drop_bound(d, act, j, true);
        break;
      }
    }
  }
  if (!pre_inf_lower(l)) {
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      if (row_implies_lower(act, i, d->sense[i], d->rhs[i], d->matval[p], l, u)) {
        alt_lb[j] = -kPreInf;
        drop_bound(d, act, j, false);
        break;
      }
    }
  }
}

}  // namespace

int presolve_mark_implied_free(Environment *env, Problem *reduced) {
  (void)env;
  ProblemData *d = reduced->data;
  const int n = d->ncols_rng;
  RowActivity act;
  double *alt_lb = mem_alloc_n<double>(std::max(n, 1));
  double *alt_ub = mem_alloc_n<double>(std::max(n, 1));
  if (!act.alloc(d->nrows, n) || !alt_lb || !alt_ub || !sort_by_count(d, act.order)) {
    act.release();
    mem_free(alt_lb);
    mem_free(alt_ub);
    return ZLV_ERR_NO_MEMORY;
  }
  presolve_row_activity(reduced, d->lb, d->ub, act.maxact, act.minact, act.maxinf, act.mininf);
  std::memcpy(alt_lb, d->lb, sizeof(double) * n);
  std::memcpy(alt_ub, d->ub, sizeof(double) * n);
  for (int k = 0; k < n; ++k) mark_column(d, act, act.order[k], alt_lb, alt_ub);
  act.release();
  mem_free(d->pre_lb);
  mem_free(d->pre_ub);
  d->pre_lb = alt_lb;
  d->pre_ub = alt_ub;
  d->general = 1;
  return 0;
}
