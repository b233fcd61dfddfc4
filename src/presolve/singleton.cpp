// Reductions of rows and columns with a single live entry.
//
// Singleton rows: a row a x_m {<=,>=,=} b bounds its column, x_m <= b / a and
// so on; when that tightens the column's bounds the row goes and a record of
// kind 7, 8 or 9 remembers it (the replay gives the row its dual back when the
// new bound is active).
//
// Slack singletons: a zero-cost column that appears in one row only and has
// one effective bound acts as the row's slack.  It leaves at that bound and
// the row becomes (or stays) an inequality; kinds 16 and 17.
//
// Column singletons: a free or implied-free column x_j that appears in row r
// only is substituted out through the row,
//     x_j = (b_r - sum_k a_rk x_k) / a_rj,
// its cost moving onto the other columns of the row (c_k -= c_j a_rk / a_rj)
// and c_j b_r / a_rj into the objective offset; the row goes with it.  The
// replay computes x_j from the row and the row's dual from the cost; kind 14.
#include <algorithm>
#include <cmath>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Margin of the implied-bound and redundancy tests of singletons.
constexpr double kImpliedMargin = 1e-13;
// A ratio this close to an integer counts as integral.
constexpr double kIntegralTol = 1e-10;

bool diagnostics(const Environment *env) { return run_general(env)->presolve_diagnostics != 0; }

bool is_integer(const PresolveRecord *rec, int j) {
  if (!rec->is_mip) return false;
  const char t = rec->ctype[j];
  return t != 'C' && t != 'c';
}

// Protected columns, and SOS members (their values must stay their own),
// are never substituted or dropped as slacks.
bool is_protected(const PresolveRecord *rec, int j) {
  return (rec->protect && rec->protect[j]) || pre_column_marked(rec, j);
}

bool aux_row(const PresolveRecord *rec, int r) { return r >= rec->nrows - rec->naux; }

// The live entry of a singleton row.
bool row_single_entry(const PresolveRecord *rec, int i, int *col, double *a) {
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    if (rec->colcnt[rec->rowind[p]] > 0) {
      *col = rec->rowind[p];
      *a = rec->rowval[p];
      return true;
    }
  }
  return false;
}

// One bound's move from old to new inside the activity sum of one row side.
inline void move_side(double a, double old_v, double new_v, bool old_inf, bool new_inf,
                      double &act, int &inf) {
  if (old_inf) {
    --inf;
  } else {
    act -= a * old_v;
  }
  if (new_inf) {
    ++inf;
  } else {
    act += a * new_v;
  }
}

// ---- Singleton rows --------------------------------------------------------------

// The value an equality singleton row a x = b fixes its column at, with its
// error and slack: g = b / a (doubt gd), or a bound that g meets within
// their errors, or the bound g lies beyond within its slack (the row's
// tolerance counted in it); false when g lies farther outside.  A bound
// taken for g is exact only when the exact g is that bound: its error is
// the bound's own and how far inside the bounds the exact g may lie (g
// plus its error, minus the bound), so that a row that knows its column
// too roughly does not fix it at a bound by the bound's precision.
bool equality_value(const PresolveRecord *rec, int m, double g, Doubt gd, double *v, Doubt *vd) {
  const double l = rec->lb[m];
  const double u = rec->ub[m];
  const Doubt ld = pre_lb_doubt(rec, m);
  const Doubt ud = pre_ub_doubt(rec, m);
  const double reach = gd.err + std::max(gd.slack, rec->feas_tol);
  if (g < l - reach - ld.err - ld.slack || g > u + reach + ud.err + ud.slack) return false;
  *v = g;
  *vd = gd;
  if (g < l || (std::fabs(g - l) <= gd.err + ld.err && ld.err < gd.err)) {
    *v = l;
    *vd = {ld.err + std::max(g + gd.err - l, 0.0), ld.slack + gd.slack + std::fabs(g - l)};
  } else if (g > u || (std::fabs(g - u) <= gd.err + ud.err && ud.err < gd.err)) {
    *v = u;
    *vd = {ud.err + std::max(u - g + gd.err, 0.0), ud.slack + gd.slack + std::fabs(g - u)};
  }
  return true;
}

// The size of column m's term in a row with coefficient a: a times its
// largest finite bound.
double term_size(const PresolveRecord *rec, int m, double a) {
  const double l = rec->lb[m];
  const double u = rec->ub[m];
  return std::fabs(a) *
         std::max(pre_inf_lower(l) ? 0.0 : std::fabs(l), pre_inf_upper(u) ? 0.0 : std::fabs(u));
}

int singleton_row(Environment *env, PresolveRecord *rec, int i) {
  int m = 0;
  double a = 0.0;
  if (!row_single_entry(rec, i, &m, &a) || std::fabs(a) < kPreTinyCoef) return 0;
  const double g = rec->rhs[i] / a;
  // g's error, and its slack: a value within the row's tolerance (and the
  // right-hand side's slack), divided by a, still meets the row.
  const Doubt gd{
      pre_quotient_err(rec->rhs[i], pre_rhs_err(rec, i), a),
      pre_capped_slack(
          (pre_row_reach(rec, i, term_size(rec, m, a)) + pre_rhs_slack(rec, i)) / std::fabs(a), g,
          rec->lb[m], rec->ub[m])};
  const double l = rec->lb[m];
  const double u = rec->ub[m];
  double nl = l;
  double nu = u;
  Doubt nld = pre_lb_doubt(rec, m);
  Doubt nud = pre_ub_doubt(rec, m);
  // A bound from the row is moved outward by its error where the column's
  // other rows would notice that error, so that it stays safe; as a value
  // it may then be off by twice that.
  const bool move = !pre_fix_accurate(rec, m, g, gd.err, i);
  const double moved_err = move ? 2.0 * gd.err : gd.err;
  const auto upper_from = [&](double v) {
    const double moved = move ? v + gd.err : v;
    if (moved < nu) {
      nu = moved;
      nud = {moved_err, gd.slack};
    }
  };
  const auto lower_from = [&](double v) {
    const double moved = move ? v - gd.err : v;
    if (moved > nl) {
      nl = moved;
      nld = {moved_err, gd.slack};
    }
  };
  const char s = rec->sense[i];
  if (s == 'L') {
    if (a > 0.0) upper_from(g); else lower_from(g);
  } else if (s == 'G') {
    if (a > 0.0) lower_from(g); else upper_from(g);
  } else {
    if (is_integer(rec, m) && std::fabs(g - std::round(g)) > rec->int_tol + gd.err) {
      if (diagnostics(env)) {
        ZLVmsg(env->results_channel, "Integer infeasible column '%.255s'.\n",
               pre_column_name(env, rec, m));
      }
      return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
    }
    double v = 0.0;
    Doubt vd;
    if (!equality_value(rec, m, g, gd, &v, &vd)) {
      if (diagnostics(env)) {
        ZLVmsg(env->results_channel, "Infeasible column '%.255s'.\n",
               pre_column_name(env, rec, m));
      }
      return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
    }
    // A value the row knows too roughly for the column's other rows leaves
    // the row in place.
    if (!pre_fix_accurate(rec, m, v, vd.err, i)) return 0;
    nl = nu = v;
    nld = nud = vd;
  }
  if (is_integer(rec, m) && s == 'E') {
    // The value is integral within its error and the tolerance: the
    // nearest integer.
    nl = nu = std::round(nl);
    nld.err = nud.err = 0.0;
  } else if (is_integer(rec, m)) {
    if (nl != l) nl = pre_integer_lower(nl, nld.err, rec->int_tol);
    if (nu != u) nu = pre_integer_upper(nu, nud.err, rec->int_tol);
  }
  const bool lower_changed = (pre_inf_lower(l) && !pre_inf_lower(nl)) || nl > l + kPreBoundEq;
  const bool upper_changed = (pre_inf_upper(u) && !pre_inf_upper(nu)) || nu < u - kPreBoundEq;
  if (lower_changed || upper_changed) {
    if (!rec->is_mip) {
      const int kind = lower_changed && upper_changed ? PS_ROW_SINGLETON_BOTH
                       : lower_changed                ? PS_ROW_SINGLETON_LOWER
                                                      : PS_ROW_SINGLETON_UPPER;
      const int st = postsolve_push_fix(rec, i, kind, 1, rec->colcnt, rec->rowbeg, rec->rowend,
                                        rec->rowind, rec->rowval, rec->rhs[i], nl, nu,
                                        PRE_NO_CODE);
      if (st != 0) return st;
    }
    rec->rowcnt[i] = -1;
    --rec->colcnt[m];
    ++rec->rows_gone;
    presolve_apply_bound_change(rec, m, nl, nu, nld, nud);
  }
  return presolve_column_check(env, rec, rec->lb[m], rec->ub[m], rec->obj[m], rec->colcnt[m], m);
}

// ---- Slack singletons ------------------------------------------------------------

// The bounds of a slack singleton that the row does not make redundant.
void effective_bounds(const PresolveRecord *rec, int r, double a, double *el, double *eu) {
  const double l = *el;
  const double u = *eu;
  if (pre_inf_lower(l) || pre_inf_upper(u) || rec->sense[r] != 'E') return;
  const double b = rec->rhs[r];
  // A bound counts as implied only when the implied one, moved by its
  // error beyond the tolerance, still lies within it.
  bool dropped = false;
  if (rec->mininf[r] == 0) {
    const double p = (b - rec->minact[r]) / a;
    const double p_err = pre_beyond_tol(rec, pre_activity_err(rec, r, true) / std::fabs(a), p);
    const double low_margin = -(std::fabs(l) + 1.0) * kImpliedMargin + p_err;
    const double up_margin = -(std::fabs(u) + 1.0) * kImpliedMargin + p_err;
    if (a <= 0.0 && (p + u) - l >= low_margin) {
      *el = -kPreInf;
      dropped = true;
    } else if (a > 0.0 && u - (p + l) >= up_margin) {
      *eu = kPreInf;
      dropped = true;
    }
  }
  if (!dropped && rec->maxinf[r] == 0) {
    const double p = (b - rec->maxact[r]) / a;
    const double p_err = pre_beyond_tol(rec, pre_activity_err(rec, r, false) / std::fabs(a), p);
    const double low_margin = -(std::fabs(l) + 1.0) * kImpliedMargin + p_err;
    const double up_margin = -(std::fabs(u) + 1.0) * kImpliedMargin + p_err;
    if (a <= 0.0 && u - (p + l) >= up_margin) {
      *eu = kPreInf;
    } else if (a > 0.0 && (p + u) - l >= low_margin) {
      *el = -kPreInf;
    }
  }
}

int slack_singleton(Environment *env, PresolveRecord *rec, int j) {
  int r = 0;
  double a = 0.0;
  if (!presolve_column_entry(rec, j, &r, &a) || aux_row(rec, r)) return 0;
  const bool integer = is_integer(rec, j);
  if (integer && !(rec->effective_slack && presolve_integral_row_check(rec, r, j, a))) return 0;
  double el = rec->lb[j];
  double eu = rec->ub[j];
  if (!integer || rec->effective_slack) effective_bounds(rec, r, a, &el, &eu);
  const char s = rec->sense[r];
  int kind = 0;
  if (!pre_inf_lower(el) && pre_inf_upper(eu) &&
      (s == 'E' || (s == 'L' && a > 0.0) || (s == 'G' && a < 0.0))) {
    kind = PS_SLACK_SINGLETON_LOWER;
  } else if (!pre_inf_upper(eu) && pre_inf_lower(el) &&
             (s == 'E' || (s == 'G' && a > 0.0) || (s == 'L' && a < 0.0))) {
    kind = PS_SLACK_SINGLETON_UPPER;
  } else {
    return 0;
  }
  int st = presolve_push_substitution(rec, j, kind, r, a, rec->rhs[r], rec->obj[j], rec->lb[j],
                                      rec->ub[j]);
  if (st != 0) return st;
  const bool lower = kind == PS_SLACK_SINGLETON_LOWER;
  st = presolve_remove_column(env, rec, j, lower ? PRE_AT_LOWER : PRE_AT_UPPER);
  if (st != 0) return st;
  rec->sense[r] = (a > 0.0) == lower ? 'L' : 'G';
  return 0;
}

// ---- Column singletons -----------------------------------------------------------

// Whether the cost of a column singleton of an inequality row pushes it
// against the row, so that the row is tight at every optimum.  The side of
// the column that loosens the row has no bound (the substitution needs the
// column free), so a cost of the other sign is a ray.  An LP's cost is
// taken for zero within the feasibility tolerance; a MIP's only within its
// own error and slack, as an empty column's is: a cost of -5.35e-8 moved
// onto a free column by an earlier substitution, taken for zero, turned an
// unbounded MIP into one settled "optimal".
bool cost_fits_row(const PresolveRecord *rec, int j, char s, double a, double c) {
  const double ap = s == 'L' ? a : -a;
  const double sc = rec->objsen * c;
  const double err = pre_cost_err(rec, j);
  if (rec->is_mip) {
    const double zero = pre_cost_slack(rec, j) + err;
    return ap > 0.0 ? sc <= zero : sc >= -zero;
  }
  return ap > 0.0 ? sc + err < rec->feas_tol : sc - err > -rec->feas_tol;
}

// The upper bound (upper set) or lower bound that row r implies for x_j,
// whose other bound is `other`, and its error; false when it implies none.
// An upper bound comes from the minimum activity for a > 0 and from the
// maximum for a < 0; a lower bound the other way round.
bool implied_bound(const PresolveRecord *rec, int r, double a, double other, bool upper,
                   double *bound, double *err) {
  const char s = rec->sense[r];
  // The minimum activity bounds 'L' and 'E' rows, the maximum 'G' and 'E'.
  const bool from_min = a != 0.0 && (a > 0.0) == upper && s != 'G';
  const bool from_max = a != 0.0 && (a > 0.0) != upper && s != 'L';
  if (!from_min && !from_max) return false;
  const double act = from_min ? rec->minact[r] : rec->maxact[r];
  const int inf = from_min ? rec->mininf[r] : rec->maxinf[r];
  const bool other_inf = upper ? pre_inf_lower(other) : pre_inf_upper(other);
  if (inf == 0) {
    *bound = (rec->rhs[r] - act + a * other) / a;
  } else if (inf == 1 && other_inf) {
    *bound = (rec->rhs[r] - act) / a;
  } else {
    return false;
  }
  *err = pre_activity_err(rec, r, from_min) / std::fabs(a);
  return true;
}

// Whether x_j's bounds are infinite or implied by row r, with the implied
// bounds moved outward by their errors.
bool implied_free(const PresolveRecord *rec, int r, double a, double l, double u) {
  const bool free_col = pre_inf_lower(l) && pre_inf_upper(u);
  if (free_col || rec->rowcnt[r] < 2) return free_col;
  double bound = 0.0;
  double err = 0.0;
  const bool upper_free =
      pre_inf_upper(u) || (implied_bound(rec, r, a, l, true, &bound, &err) &&
                           bound + pre_beyond_tol(rec, err, bound) <= u + kImpliedMargin);
  const bool lower_free =
      pre_inf_lower(l) || (implied_bound(rec, r, a, u, false, &bound, &err) &&
                           bound - pre_beyond_tol(rec, err, bound) >= l - kImpliedMargin);
  return upper_free && lower_free;
}

// Columns to examine in the next sweep, each listed once.
struct Candidates {
  int *list;
  int count;
  char *seen;
  void add(int k) {
    if (seen[k]) return;
    seen[k] = 1;
    list[count++] = k;
  }
};

// Substitutes column j out through row r; the row's columns that it leaves
// with a single entry become candidates.
int substitute_column(Environment *env, PresolveRecord *rec, int j, int r, double a,
                      Candidates &next) {
  const double c = rec->obj[j];
  const double h = c / a;
  const double reach = pre_cost_reach(rec, j);
  for (int p = rec->rowbeg[r]; p < rec->rowend[r]; ++p) {
    const int k = rec->rowind[p];
    if (k == j || rec->colcnt[k] <= 0) continue;
    pre_cost_changed(rec, k, rec->obj[k], c, pre_cost_err(rec, j), reach, a, rec->rowval[p]);
    rec->obj[k] -= h * rec->rowval[p];
  }
  int st = presolve_push_substitution(rec, j, PS_FREE_COLUMN_SINGLETON, r, a, rec->rhs[r],
                                      rec->objsen * c, rec->lb[j], rec->ub[j]);
  if (st != 0) return st;
  rec->objoffset += h * rec->rhs[r];
  rec->colcnt[j] = -1;
  ++rec->cols_gone;
  rec->obj[j] = 0.0;
  // The row goes with the column.  Its count still includes the column, so
  // that a row the column was alone in is removed as well rather than left
  // empty with its right-hand side.
  st = presolve_remove_row(env, rec, r, 1);
  if (st != 0) return st;
  for (int p = rec->rowbeg[r]; p < rec->rowend[r]; ++p) {
    const int k = rec->rowind[p];
    if (k != j && rec->colcnt[k] == 1) next.add(k);
  }
  return 0;
}

// Examines column j; *done tells whether it was substituted.
int column_singleton(Environment *env, PresolveRecord *rec, int j, int use_explicit,
                     const double *lb, const double *ub, Candidates &next, bool *done) {
  *done = false;
  int r = 0;
  double a = 0.0;
  if (rec->colcnt[j] != 1 || is_protected(rec, j)) return 0;
  if (!presolve_column_entry(rec, j, &r, &a) || aux_row(rec, r)) return 0;
  const char s = rec->sense[r];
  if (s != 'E' && !(pre_dual_allowed(rec) && cost_fits_row(rec, j, s, a, rec->obj[j]))) return 0;
  const double l = lb[j];
  const double u = ub[j];
  const bool free_col = use_explicit ? pre_inf_lower(l) && pre_inf_upper(u)
                                     : implied_free(rec, r, a, l, u);
  if (!free_col) return 0;
  if (is_integer(rec, j) && !(rec->effective_slack && presolve_integral_row_check(rec, r, j, a))) {
    return 0;
  }
  *done = true;
  return substitute_column(env, rec, j, r, a, next);
}

// The value singleton row i, of sense E, fixes its column j at; false for
// a row without a usable entry.
bool equality_fixing(const PresolveRecord *rec, int i, int *j, double *g) {
  double a = 0.0;
  if (rec->rowcnt[i] != 1 || rec->sense[i] != 'E' || !row_single_entry(rec, i, j, &a) ||
      std::fabs(a) < kPreTinyCoef) {
    return false;
  }
  *g = rec->rhs[i] / a;
  return true;
}

}  // namespace

// ---- Entry points ------------------------------------------------------------------

int presolve_singleton_row(Environment *env, PresolveRecord *rec, int i) {
  return singleton_row(env, rec, i);
}

int presolve_singleton_rows(Environment *env, PresolveRecord *rec) {
  const int m = rec->nrows - rec->naux;
  for (int i = 0; i < m; ++i) {
    if (rec->rowcnt[i] != 1) continue;
    const int st = singleton_row(env, rec, i);
    if (st != 0) return st;
  }
  return 0;
}

int presolve_singleton_equality_rows(Environment *env, PresolveRecord *rec) {
  const int m = rec->nrows - rec->naux;
  const double tol = rec->feas_tol;
  // The least and the largest value the rows fix each column at.
  double *least = mem_alloc_n<double>(rec->ncols);
  double *largest = mem_alloc_n<double>(rec->ncols);
  int st = least && largest ? 0 : ZLV_ERR_NO_MEMORY;
  for (int j = 0; st == 0 && j < rec->ncols; ++j) {
    least[j] = ZLV_INFBOUND;
    largest[j] = -ZLV_INFBOUND;
  }
  int j = 0;
  double g = 0.0;
  for (int i = 0; st == 0 && i < m; ++i) {
    if (!equality_fixing(rec, i, &j, &g)) continue;
    least[j] = std::min(least[j], g);
    largest[j] = std::max(largest[j], g);
  }
  // Only rows that agree with each other and with the column's bounds.
  for (int i = 0; st == 0 && i < m; ++i) {
    if (!equality_fixing(rec, i, &j, &g)) continue;
    if (largest[j] - least[j] < tol && least[j] > rec->lb[j] - tol && largest[j] < rec->ub[j] + tol) {
      st = singleton_row(env, rec, i);
    }
  }
  mem_free(least);
  mem_free(largest);
  return st;
}

int presolve_slack_singletons(Environment *env, PresolveRecord *rec) {
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] != 1 || std::fabs(rec->obj[j]) >= kPreTinyCoef || is_protected(rec, j)) {
      continue;
    }
    const int st = slack_singleton(env, rec, j);
    if (st != 0) return st;
  }
  return 0;
}

int presolve_column_singletons(Environment *env, PresolveRecord *rec, int use_explicit,
                               const double *lb, const double *ub) {
  // The first sweep visits every column; a later sweep only the columns that
  // a substitution of the sweep before left with a single entry (nothing
  // else can have changed for the others), in index order.
  const int n = rec->ncols;
  int *list = mem_alloc_n<int>(n);
  Candidates next{mem_alloc_n<int>(n), 0, mem_calloc_n<char>(n)};
  int st = list && next.list && next.seen ? 0 : ZLV_ERR_NO_MEMORY;
  int nlist = n;
  for (int j = 0; st == 0 && j < n; ++j) list[j] = j;
  while (st == 0 && nlist > 0) {
    bool any = false;
    next.count = 0;
    for (int k = 0; st == 0 && k < nlist; ++k) {
      bool done = false;
      st = column_singleton(env, rec, list[k], use_explicit, lb, ub, next, &done);
      any = any || done;
    }
    if (!any) break;
    nlist = next.count;
    for (int k = 0; k < nlist; ++k) {
      list[k] = next.list[k];
      next.seen[list[k]] = 0;
    }
    std::sort(list, list + nlist);
  }
  mem_free(list);
  mem_free(next.list);
  mem_free(next.seen);
  return st;
}

void presolve_apply_bound_change(PresolveRecord *rec, int j, double new_lower, double new_upper,
                                 Doubt lower, Doubt upper) {
  const double l = rec->lb[j];
  const double u = rec->ub[j];
  const bool lower_moved = new_lower != l;
  const bool upper_moved = new_upper != u;
  // The rows' error sums trade the old bounds and errors for the new.
  const double l_err = pre_lb_err(rec, j);
  const double u_err = pre_ub_err(rec, j);
  pre_bounds_changed(rec, j, l, new_lower, lower, u, new_upper, upper);
  const double new_l_err = pre_lb_err(rec, j);
  const double new_u_err = pre_ub_err(rec, j);
  pre_count_scan(rec, rec->colend[j] - rec->colbeg[j]);
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    const double a = rec->colval[p];
    if (rec->act_sums && (lower_moved || upper_moved)) {
      pre_sums_share(rec->act_sums[i], a, l, u, l_err, u_err, -1);
      pre_sums_share(rec->act_sums[i], a, new_lower, new_upper, new_l_err, new_u_err, 1);
    }
    // The lower bound enters the minimum for a > 0 and the maximum for a < 0.
    if (lower_moved) {
      if (a > 0.0) {
        move_side(a, l, new_lower, pre_inf_lower(l), pre_inf_lower(new_lower), rec->minact[i],
                  rec->mininf[i]);
      } else {
        move_side(a, l, new_lower, pre_inf_lower(l), pre_inf_lower(new_lower), rec->maxact[i],
                  rec->maxinf[i]);
      }
    }
    if (upper_moved) {
      if (a > 0.0) {
        move_side(a, u, new_upper, pre_inf_upper(u), pre_inf_upper(new_upper), rec->maxact[i],
                  rec->maxinf[i]);
      } else {
        move_side(a, u, new_upper, pre_inf_upper(u), pre_inf_upper(new_upper), rec->minact[i],
                  rec->mininf[i]);
      }
    }
  }
  rec->lb[j] = new_lower;
  rec->ub[j] = new_upper;
}

bool presolve_integral_row_check(const PresolveRecord *rec, int r, int j, double a) {
  return presolve_integral_entries(rec, rec->rhs[r], rec->rowind + rec->rowbeg[r],
                                   rec->rowval + rec->rowbeg[r],
                                   rec->rowend[r] - rec->rowbeg[r], j, a);
}

bool presolve_integral_entries(const PresolveRecord *rec, double rhs, const int *ind,
                               const double *val, int count, int j, double a) {
  const double q = rhs / a;
  if (std::fabs(q - std::round(q)) > kIntegralTol) return false;
  pre_count_scan(rec, count);
  for (int p = 0; p < count; ++p) {
    const int k = ind[p];
    if (k == j || rec->colcnt[k] <= 0) continue;
    if (!is_integer(rec, k)) return false;
    const double ratio = val[p] / a;
    if (std::fabs(ratio - std::round(ratio)) > kIntegralTol) return false;
  }
  return true;
}
