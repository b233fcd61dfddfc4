// The aggregator's choices and substitutions: which column of an equality row
// may go, the bounds a two-column row hands over, the records of both, and
// the elimination of the column from its other rows.
//
// Records.  A substitution of column j through row r (pivot a = a_rj) pushes
// kind 18 with index j and count c, the number of j's other rows:
//   (-1, c_j), (r, a), c entries (i, a_ij), (e, b_r), then (k, a_rk) for the
//   other columns of r, e being the number of entries in all; d0 = b_r.
// A two-column row whose column j hands its bounds to the other column k
// first pushes kind 19 (lower bound of k tightened), 20 (upper) or 21 (both)
// with index r and count c, the number of k's rows (r among them):
//   (k, a_rk), (j, a_rj), (-1, b_r), (-1, c_k), then c entries (i, a_ik);
//   d0 = b_r, d1 and d2 the bounds k was given.
// The replays undo kind 18 first (x_j from row r, the dual of r from c_j),
// then kinds 19 to 21 (k becomes basic and j nonbasic when k sits on a bound
// that came from j).  A MIP keeps one substitution record on its own list
// instead: x_j = b_r / a + sum of (-a_rk / a) x_k.
#include <algorithm>
#include <climits>
#include <cmath>

#include "env/mem.h"
#include "presolve/aggregator.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "zolva.h"

namespace {

// Margin of the rounding of an integer column's handed-over bounds.
constexpr double kIntegerRound = 1e-10;
// Relative slack of the single-sign test with both bounds finite.
constexpr double kSingleSignSlack = 1e-13;
// An entry, right-hand side or cost that an elimination brings below this
// share of the larger of its two terms is what rounding left of a
// cancellation, and counts as 0: rows that are parallel up to rounding
// leave residues of 1e-16 of their entries, and such a residue, kept as an
// entry, once served as the pivot that gave its column the value 1e16.
constexpr double kCancelledShare = 1e-12;

// before - change, or 0 where the two cancel (see kCancelledShare).
double eliminated(double before, double change) {
  const double v = before - change;
  const double scale = std::max(std::fabs(before), std::fabs(change));
  return std::fabs(v) <= kAggregatorDropTol || std::fabs(v) <= kCancelledShare * scale ? 0.0 : v;
}

// The end of an implied interval computed from another column's bound
// (bd the doubt of that bound) and row r's right-hand side b (doubt b_doubt,
// the row's tolerance counted in its slack); *doubt receives its error and
// slack.  Infinite when the bound is.
double implied_end(double b, Doubt b_doubt, double a_other, double bound, Doubt bd, double a_self,
                   bool lower_end, Doubt *doubt) {
  *doubt = {};
  if (std::fabs(bound) >= kPreInf) return lower_end ? -kPreInf : kPreInf;
  const double num = b - a_other * bound;
  const double end = num / a_self;
  *doubt = {(b_doubt.err + std::fabs(a_other) * bd.err +
             kRoundUnit * (std::fabs(b) + std::fabs(a_other * bound))) /
                    std::fabs(a_self) +
                kRoundUnit * std::fabs(end),
            (b_doubt.slack + std::fabs(a_other) * bd.slack) / std::fabs(a_self)};
  return end;
}

// Whether the error err of a value v of column k matters to none of k's rows
// but r (pre_fix_accurate over the aggregator's column list).
bool list_accurate(const PresolveRecord *rec, const Aggregator *agg, int k, int r, double v,
                   double err) {
  if (err <= 0.0) return true;
  pre_count_scan(rec, rec->colcnt[k]);
  for (int s = 0; s < rec->colcnt[k]; ++s) {
    const int i = agg->cols.ind[k][s];
    if (i < 0 || i == r || rec->rowcnt[i] <= 0) continue;
    const double a = std::fabs(agg->cols.val[k][s]);
    if (err * a > kFixErrorShare * pre_row_tol(rec, i, a * std::fabs(v))) return false;
  }
  return true;
}

// The implied interval [*lo, *hi] of column k (doubts *lod, *hid), each end
// moved outward by its error where k's rows other than r would notice it,
// so that it never cuts off a point the exact row allows; as values the
// moved ends may then be off by twice their errors.
void safe_interval(const PresolveRecord *rec, const Aggregator *agg, int k, int r, double *lo,
                   double *hi, Doubt *lod, Doubt *hid) {
  if (!pre_inf_lower(*lo) && !list_accurate(rec, agg, k, r, *lo, lod->err)) {
    *lo -= lod->err;
    lod->err *= 2.0;
  }
  if (!pre_inf_upper(*hi) && !list_accurate(rec, agg, k, r, *hi, hid->err)) {
    *hi += hid->err;
    hid->err *= 2.0;
  }
}

// The bounds column k's entries of a merged row reach: the size of its
// values, for the rounding of the new coefficient; 0 when unbounded.
double column_reach(const PresolveRecord *rec, int k) {
  const double reach = std::max(std::fabs(rec->lb[k]), std::fabs(rec->ub[k]));
  return reach < kPreInf ? reach : 0.0;
}

// Whether column x0 goes before x1 in a MIP by type alone; 0 when the types
// do not decide, 1 when x0 goes, -1 when x1 goes.
int mip_type_order(const PresolveRecord *rec, int x0, int x1) {
  if (!rec->is_mip) return 0;
  const bool cont0 = !pre_column_integer(rec, x0);
  const bool cont1 = !pre_column_integer(rec, x1);
  if (cont0 != cont1) return cont0 ? 1 : -1;
  const bool upper0 = !pre_column_marked(rec, x0);
  const bool upper1 = !pre_column_marked(rec, x1);
  if (upper0 != upper1) return upper0 ? 1 : -1;
  return 0;
}

int live_slots(const Aggregator *agg, int j, int slots) {
  int live = 0;
  for (int s = 0; s < slots; ++s) live += agg->cols.ind[j][s] >= 0;
  return live;
}

// Row i after the elimination through row r with factor f, merged into the
// scratch arrays; column lists follow.  For a two-column row r the changed
// entry of the other column is reported through *k, *old_k and *new_k (0
// standing for no entry) and row i's entry of j through *aj.
int merge_row(PresolveRecord *rec, Aggregator *agg, int i, int j, int r, double f, int *out, int *k,
              double *old_k, double *new_k, double *aj, double *coef_err) {
  const AggregatorLists &rows = agg->rows;
  const int *iind = rows.ind[i];
  const double *ival = rows.val[i];
  const int *rind = rows.ind[r];
  const double *rval = rows.val[r];
  const int ni = rec->rowcnt[i];
  const int nr = rec->rowcnt[r];
  int n = 0;
  int p = 0;
  int q = 0;
  while (p < ni || q < nr) {
    const int ci = p < ni ? iind[p] : INT_MAX;
    const int cr = q < nr ? rind[q] : INT_MAX;
    if (ci == j || cr == j) {
      // Column j leaves row i; row r's entry of j has no counterpart.
      if (ci == j) *aj = ival[p++];
      if (cr == j) ++q;
      continue;
    }
    if (ci < cr) {
      agg->merge_ind[n] = ci;
      agg->merge_val[n++] = ival[p++];
      continue;
    }
    const bool is_new = cr < ci;
    const double before = is_new ? 0.0 : ival[p];
    const double raw = before - f * rval[q];
    const double v = eliminated(before, f * rval[q]);
    const int col = cr;
    const int st = aggregator_column_entry(agg->cols, col, i, v, is_new, r);
    if (st != 0) return st;
    const bool kept = std::fabs(v) > kAggregatorDropTol;
    // The new coefficient rounds (a dropped one is lost whole): over the
    // column's values this moves the row's activity.
    *coef_err +=
        (kept ? kRoundUnit * (std::fabs(before) + std::fabs(f * rval[q])) : std::fabs(raw)) *
        column_reach(rec, col);
    if (kept) {
      agg->merge_ind[n] = col;
      agg->merge_val[n++] = v;
    }
    *k = col;
    *old_k = before;
    *new_k = kept ? v : 0.0;
    ++q;
    if (!is_new) ++p;
  }
  *out = n;
  return 0;
}

// Whether row i, merged with row r times f (column j leaving), would drop
// an entry of a column with an infinite bound: an entry below
// kAggregatorDropTol that is not a cancellation's residue (see
// kCancelledShare).  Over an unbounded column's values such an entry moves
// the row's activity by any amount: a fill entry of 9.4e-15 on a free
// column, dropped, freed that column from the one row that bounded it, and
// the reduced LP was unbounded where the model has an optimum.
bool drops_unbounded_entry(const PresolveRecord *rec, const Aggregator *agg, int i, int j, int r,
                           double f) {
  const int *iind = agg->rows.ind[i];
  const double *ival = agg->rows.val[i];
  const int ni = rec->rowcnt[i];
  int p = 0;
  for (int q = 0; q < rec->rowcnt[r]; ++q) {
    const int k = agg->rows.ind[r][q];
    if (k == j) continue;
    while (p < ni && iind[p] < k) ++p;
    const double before = p < ni && iind[p] == k ? ival[p] : 0.0;
    const double change = f * agg->rows.val[r][q];
    const double v = before - change;
    const double scale = std::max(std::fabs(before), std::fabs(change));
    const bool dropped = v != 0.0 && std::fabs(v) <= kAggregatorDropTol &&
                         std::fabs(v) > kCancelledShare * scale;
    if (dropped && (pre_inf_lower(rec->lb[k]) || pre_inf_upper(rec->ub[k]))) return true;
  }
  return false;
}

}  // namespace

bool aggregator_drops_unbounded_entry(const PresolveRecord *rec, const Aggregator *agg, int j,
                                      int r, double a) {
  for (int s = 0; s < rec->colcnt[j]; ++s) {
    const int i = agg->cols.ind[j][s];
    if (i < 0 || i == r || rec->rowcnt[i] <= 0) continue;
    if (drops_unbounded_entry(rec, agg, i, j, r, agg->cols.val[j][s] / a)) return true;
  }
  return false;
}

// ---- Choices --------------------------------------------------------------------------

bool aggregator_single_sign_free(const PresolveRecord *rec, int r, int j, double a,
                                 bool single_positive) {
  const double b = rec->rhs[r];
  const double l = rec->lb[j];
  const double u = rec->ub[j];
  const double big = rec->maxact[r];
  const double small = rec->minact[r];
  // Each comparison must hold with the activities' errors against it.
  const double e_big = pre_beyond_tol(rec, pre_activity_err(rec, r, false), big);
  const double e_small = pre_beyond_tol(rec, pre_activity_err(rec, r, true), small);
  if (pre_inf_lower(l)) {
    return single_positive ? rec->mininf[r] == 1 && b - a * u + e_small <= small
                           : rec->maxinf[r] == 1 && b - a * u - e_big >= big;
  }
  if (pre_inf_upper(u)) {
    const double w = b - a * l;
    return single_positive ? w - e_big >= big : w + e_small <= small;
  }
  if (rec->maxinf[r] != 0 || rec->mininf[r] != 0) return false;
  const double w = b - a * l + a * u;
  const double o = b + a * (l - u);
  const double delta = -kSingleSignSlack * (std::fabs(w) + 1.0);
  return single_positive ? w - big - e_big >= delta && small - e_small >= o
                         : small - w - e_small >= delta && big + e_big <= o;
}

bool aggregator_choose_doubleton(const PresolveRecord *rec, const Aggregator *agg, int r,
                                 DoubletonChoice *choice) {
  const int x0 = agg->rows.ind[r][0];
  const int x1 = agg->rows.ind[r][1];
  const double a0 = agg->rows.val[r][0];
  const double a1 = agg->rows.val[r][1];
  const double b = rec->rhs[r];
  const double l0 = rec->lb[x0], u0 = rec->ub[x0];
  const double l1 = rec->lb[x1], u1 = rec->ub[x1];
  const Doubt l0d = pre_lb_doubt(rec, x0), u0d = pre_ub_doubt(rec, x0);
  const Doubt l1d = pre_lb_doubt(rec, x1), u1d = pre_ub_doubt(rec, x1);
  const double size =
      std::max(column_reach(rec, x0) * std::fabs(a0), column_reach(rec, x1) * std::fabs(a1));
  const Doubt bd{pre_rhs_err(rec, r), pre_rhs_slack(rec, r) + pre_row_reach(rec, r, size)};
  // Each column's interval from the other's bounds.
  const bool same = a0 * a1 >= 0.0;
  Doubt lo0d, hi0d, lo1d, hi1d;
  double lo0 = implied_end(b, bd, a1, same ? u1 : l1, same ? u1d : l1d, a0, true, &lo0d);
  double hi0 = implied_end(b, bd, a1, same ? l1 : u1, same ? l1d : u1d, a0, false, &hi0d);
  double lo1 = implied_end(b, bd, a0, same ? u0 : l0, same ? u0d : l0d, a1, true, &lo1d);
  double hi1 = implied_end(b, bd, a0, same ? l0 : u0, same ? l0d : u0d, a1, false, &hi1d);
  safe_interval(rec, agg, x0, r, &lo0, &hi0, &lo0d, &hi0d);
  safe_interval(rec, agg, x1, r, &lo1, &hi1, &lo1d, &hi1d);
  int order = mip_type_order(rec, x0, x1);
  if (order == 0) {
    const int s0 = rec->colcnt[x0];
    const int s1 = rec->colcnt[x1];
    if (s0 != s1) {
      order = s0 < s1 ? 1 : -1;
    } else if (std::fabs(a0) != std::fabs(a1)) {
      order = std::fabs(a0) > std::fabs(a1) ? 1 : -1;
    } else {
      order = a0 > 0.0 ? 1 : -1;
    }
  }
  lo0d.slack = pre_capped_slack(lo0d.slack, lo0, l0, u0);
  hi0d.slack = pre_capped_slack(hi0d.slack, hi0, l0, u0);
  lo1d.slack = pre_capped_slack(lo1d.slack, lo1, l1, u1);
  hi1d.slack = pre_capped_slack(hi1d.slack, hi1, l1, u1);
  DoubletonChoice c = order > 0 ? DoubletonChoice{x0, a0, x1, a1, lo1, hi1, lo1d, hi1d}
                                : DoubletonChoice{x1, a1, x0, a0, lo0, hi0, lo0d, hi0d};
  if (pre_column_integer(rec, c.k)) {
    // Rounded from the far end of its error, an end keeps every integer
    // the exact row allows: an end of 3.9999999998 known to 6.5e-10 (from
    // a bound of the other column 2e-12 short, magnified by 100) once
    // became 3 and cut off the optimum at 4.
    c.lower = pre_integer_lower(c.lower, c.lower_doubt.err, kIntegerRound);
    c.upper = pre_integer_upper(c.upper, c.upper_doubt.err, kIntegerRound);
    c.lower_doubt.err = c.upper_doubt.err = 0.0;
  }
  if (!(c.upper > rec->lb[c.k] && c.lower < rec->ub[c.k] && c.lower < c.upper)) return false;
  *choice = c;
  return true;
}

int aggregator_choose_free_column(const PresolveRecord *rec, const Aggregator *agg, int r,
                                  double *a) {
  int best = -1;
  double best_a = 0.0;
  for (int p = 0; p < rec->rowcnt[r]; ++p) {
    const int k = agg->rows.ind[r][p];
    const double v = agg->rows.val[r][p];
    if (!pre_inf_lower(rec->lb[k]) || !pre_inf_upper(rec->ub[k])) continue;
    if (best >= 0 && (rec->colcnt[k] > rec->colcnt[best] ||
                      (rec->colcnt[k] == rec->colcnt[best] && std::fabs(v) <= std::fabs(best_a)))) {
      continue;
    }
    best = k;
    best_a = v;
  }
  *a = best_a;
  return best;
}

// ---- Bounds handed over ------------------------------------------------------------------

int aggregator_tighten_kept(PresolveRecord *rec, Aggregator *agg, int r, const DoubletonChoice &c) {
  const int k = c.k;
  const bool lower = c.lower > rec->lb[k];
  const bool upper = c.upper < rec->ub[k];
  if (!lower && !upper) return 0;
  const double nl = lower ? c.lower : rec->lb[k];
  const double nu = upper ? c.upper : rec->ub[k];
  if (!rec->is_mip) {
    const int kind = lower && upper ? PS_DOUBLETON_BOTH
                     : lower        ? PS_DOUBLETON_LOWER
                                    : PS_DOUBLETON_UPPER;
    const int slots = rec->colcnt[k];
    const int rows = live_slots(agg, k, slots);
    PostsolveRecord *s = postsolve_push_record(rec, kind, r, rows + 4, rec->rhs[r], nl, nu);
    if (!s) return ZLV_ERR_NO_MEMORY;
    s->count = rows;  // the count word is the number of k's rows
    s->ind[0] = k;
    s->val[0] = c.ak;
    s->ind[1] = c.j;
    s->val[1] = c.aj;
    s->ind[2] = -1;
    s->val[2] = rec->rhs[r];
    s->ind[3] = -1;
    s->val[3] = rec->obj[k];
    int e = 4;
    for (int q = 0; q < slots; ++q) {
      if (agg->cols.ind[k][q] < 0) continue;
      s->ind[e] = agg->cols.ind[k][q];
      s->val[e++] = agg->cols.val[k][q];
    }
  }
  // The move also ends k's count as a free column of its rows.
  aggregator_move_bounds(rec, agg, k, nl, nu, c.lower_doubt, c.upper_doubt);
  return 0;
}

// ---- Substitution -------------------------------------------------------------------------

int aggregator_push_substitution(PresolveRecord *rec, Aggregator *agg, int j, int r, double a) {
  const AggregatorLists &rows = agg->rows;
  const AggregatorLists &cols = agg->cols;
  const int nr = rec->rowcnt[r];
  const double b = rec->rhs[r];
  bool merged_mate = false;
  for (int p = 0; p < nr; ++p) {
    const int k = rows.ind[r][p];
    merged_mate = merged_mate || (k != j && rec->colmap[k] == PRE_COL_MERGED);
  }
  if (rec->is_mip) {
    MipPostsolveRecord *m = postsolve_push_mip_record(rec, j, nr - 1, b / a);
    if (!m) return ZLV_ERR_NO_MEMORY;
    int e = 0;
    for (int p = 0; p < nr; ++p) {
      if (rows.ind[r][p] == j) continue;
      m->ind[e] = rows.ind[r][p];
      m->val[e++] = -rows.val[r][p] / a;
    }
  } else {
    const int slots = rec->colcnt[j];
    int others = 0;
    for (int s = 0; s < slots; ++s) others += cols.ind[j][s] >= 0 && cols.ind[j][s] != r;
    const int entries = others + nr + 2;
    PostsolveRecord *s = postsolve_push_record(rec, PS_AGGREGATED_COLUMN, j, entries, b, 0.0, 0.0);
    if (!s) return ZLV_ERR_NO_MEMORY;
    s->count = others;  // the count word is the number of j's other rows
    s->ind[0] = -1;
    s->val[0] = rec->obj[j];
    s->ind[1] = r;
    s->val[1] = a;
    int e = 2;
    for (int q = 0; q < slots; ++q) {
      const int i = cols.ind[j][q];
      if (i < 0 || i == r) continue;
      s->ind[e] = i;
      s->val[e++] = cols.val[j][q];
    }
    s->ind[e] = entries;
    s->val[e++] = b;
    for (int p = 0; p < nr; ++p) {
      if (rows.ind[r][p] == j) continue;
      s->ind[e] = rows.ind[r][p];
      s->val[e++] = rows.val[r][p];
    }
  }
  rec->rowmap[r] = PRE_ROW_SUBSTITUTED;
  if (rec->colmap[j] != PRE_COL_MERGED) {
    rec->colmap[j] = merged_mate ? PRE_COL_MERGED : PRE_COL_SUBSTITUTED;
  }
  return 0;
}

int aggregator_eliminate(PresolveRecord *rec, Aggregator *agg, int j, int r, double a) {
  AggregatorLists &rows = agg->rows;
  AggregatorLists &cols = agg->cols;
  const bool doubleton = rec->rowcnt[r] == 2;
  const double br = rec->rhs[r];
  // Row r holds in the reduced model exactly, but within its tolerance for
  // the optimizers: the rows it is merged into take that reach, times f.
  double r_size = 0.0;
  for (int p = 0; p < rec->rowcnt[r]; ++p) {
    r_size = std::max(r_size, std::fabs(rows.val[r][p]) * column_reach(rec, rows.ind[r][p]));
  }
  const double r_reach = pre_rhs_slack(rec, r) + pre_row_reach(rec, r, r_size);
  int others = 0;
  for (int s = 0; s < rec->colcnt[j]; ++s) {
    const int i = cols.ind[j][s];
    if (i < 0 || i == r || rec->rowcnt[i] <= 0) continue;
    ++others;
    const double f = cols.val[j][s] / a;
    int n = 0;
    int k = -1;
    double old_k = 0.0;
    double new_k = 0.0;
    double aj = 0.0;
    double coef_err = 0.0;
    int st = merge_row(rec, agg, i, j, r, f, &n, &k, &old_k, &new_k, &aj, &coef_err);
    if (st == 0) st = aggregator_list_room(rows, i, n);
    if (st != 0) return st;
    std::copy(agg->merge_ind, agg->merge_ind + n, rows.ind[i]);
    std::copy(agg->merge_val, agg->merge_val + n, rows.val[i]);
    rec->rowcnt[i] = n;
    if (doubleton) {
      aggregator_activity_update(rec, agg, i, j, aj, k, old_k, new_k);
    } else {
      agg->stale[i] = 1;
    }
    // A right-hand side that cancels to rounding counts as 0; what is
    // dropped joins its error.
    const double bi = rec->rhs[i] - f * br;
    pre_rhs_changed(rec, i, rec->rhs[i], f * br, std::fabs(f) * pre_rhs_err(rec, r) + coef_err,
                    std::fabs(f) * r_reach);
    rec->rhs[i] = eliminated(rec->rhs[i], f * br);
    if (rec->rhs_err && rec->rhs[i] == 0.0) rec->rhs_err[i] += std::fabs(bi);
  }
  if (others > 0) return 0;
  // Without other rows no column entry followed the merge: row r's entries
  // leave its columns here.
  for (int p = 0; p < rec->rowcnt[r]; ++p) {
    const int k = rows.ind[r][p];
    if (k == j) continue;
    for (int s = 0; s < rec->colcnt[k]; ++s) {
      if (cols.ind[k][s] != r) continue;
      cols.ind[k][s] = -1;
      cols.val[k][s] = 0.0;
    }
  }
  return 0;
}

int aggregator_substitute(PresolveRecord *rec, Aggregator *agg, int j, int r, double a) {
  int st = aggregator_push_substitution(rec, agg, j, r, a);
  if (st != 0) return st;
  const double cj = rec->obj[j];
  rec->objoffset += cj * rec->rhs[r] / a;
  st = aggregator_eliminate(rec, agg, j, r, a);
  if (st != 0) return st;
  if (std::fabs(cj) > kAggregatorDropTol) {
    const double h = cj / a;
    const double cj_err = pre_cost_err(rec, j);
    const double cj_reach = pre_cost_reach(rec, j);
    for (int p = 0; p < rec->rowcnt[r]; ++p) {
      const int k = agg->rows.ind[r][p];
      if (k == j) continue;
      const double t = h * agg->rows.val[r][p];
      pre_cost_changed(rec, k, rec->obj[k], cj, cj_err, cj_reach, a, agg->rows.val[r][p]);
      const double ck = eliminated(rec->obj[k], t);
      if (rec->cost_err && ck == 0.0) rec->cost_err[k] += std::fabs(rec->obj[k] - t);
      rec->obj[k] = ck;
    }
    rec->obj[j] = 0.0;
  }
  aggregator_release_list(agg->rows, r);
  aggregator_release_list(agg->cols, j);
  ++rec->substitutions;
  return 0;
}
