// One aggregator run: the row phase, the column phase and the rebuild.
//
// Row phase.  Equality rows are visited by ascending entry count (cheap
// substitutions first).  A row substitutes
//   - the column of its single positive (negative) coefficient when the row
//     alone implies that column's bounds;
//   - in a two-column row without a free column, one column, whose bounds
//     the other column takes over;
//   - a free column.
// Column phase.  Columns of at most three entries, ordered by the fill a
// substitution would make, are tested against the bounds all their rows
// imply; an implied-free column goes through its shortest equality row.
// Both phases sweep at most kMaxSweeps times and stop after a sweep without
// substitution.  Every substitution is limited by the fill it may create,
//   (c - 1)(n - 1) - (c + n) + 1 <= F
// for a column of c entries and a row of n (F = ZLV_PARAM_AGGREGATOR_FILL),
// and by a pivot test: the pivot is at least p times every entry of its
// column (p = parameter ZLV_PARAM_AGGREGATOR_TOL), or, in a two-column row, at least p^2 times
// both entries of the row.
//
// Activity data.  Rows changed by a general substitution are only marked;
// their activity bounds and counts are recomputed when next needed and at
// the end of the run.  A two-column substitution updates the rows in place.
#include "presolve/aggregator.h"

#include <algorithm>
#include <cmath>

#include "env/mem.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Sweeps of each phase at most.
constexpr int kMaxSweeps = 10;
// The progress routine runs after every row index (row phase) and every
// candidate position (column phase) that is a multiple of these.
constexpr int kRowProgressStep = 100;
constexpr int kColumnProgressStep = 200;
// Absolute margin of the pivot tests.
constexpr double kPivotMargin = 1e-10;
// Margin of the implied-free test of the column phase.
constexpr double kImpliedFreeMargin = 1e-9;
// The column phase only looks at columns with at most this many slots.
constexpr int kMaxColumnSlots = 3;
// The column phase stops when fewer than one candidate per this many rows
// is left: the pass over the columns would not pay.
constexpr int kRowsPerCandidate = 100;
// Infinite terms added to the rows of a column substituted in the column
// phase, so that no later candidate of the sweep draws bounds from them.
constexpr int kStaleInfinite = 2;

struct Run {
  Environment *env;
  Problem *lp;
  PresolveRecord *rec;
  Aggregator *agg;
  double *last_report;
  int m;  // rows and columns the aggregator may touch
  int n;
  double p;  // pivot tolerance
  long long fill;
};

int progress(Run &run) { return presolve_progress(run.env, run.lp, run.last_report); }

// Fill-in of substituting a column of c entries through a row of n.
long long fill_in(long long c, long long n) { return (c - 1) * (n - 1) - (c + n) + 1; }

int live_rows(const Run &run, int j) {
  int live = 0;
  for (int s = 0; s < run.rec->colcnt[j]; ++s) live += run.agg->cols.ind[j][s] >= 0;
  return live;
}

// The pivot a of column j against every value of its list (holes included).
bool pivot_ok(const Run &run, int j, double a) {
  const double need = std::fabs(a) + kPivotMargin;
  for (int s = 0; s < run.rec->colcnt[j]; ++s) {
    if (need < run.p * std::fabs(run.agg->cols.val[j][s])) return false;
  }
  return true;
}

// The pivot a against both values of the two-column row r.
bool doubleton_pivot_ok(const Run &run, int r, double a) {
  const double need = std::fabs(a) + kPivotMargin;
  for (int p = 0; p < 2; ++p) {
    if (need < run.p * run.p * std::fabs(run.agg->rows.val[r][p])) return false;
  }
  return true;
}

// A MIP column goes only when it is no SOS member and, being integer, the
// row keeps it integral.
bool mip_allows(const Run &run, int j, int r, double a) {
  const PresolveRecord *rec = run.rec;
  if (!rec->is_mip) return true;
  if (pre_column_marked(rec, j)) return false;
  if (!pre_column_integer(rec, j)) return true;
  return presolve_integral_entries(rec, rec->rhs[r], run.agg->rows.ind[r], run.agg->rows.val[r],
                                   rec->rowcnt[r], j, a);
}

// Columns no substitution may take out.
bool untouchable(const Run &run, int j) {
  const PresolveRecord *rec = run.rec;
  return j >= run.n || pre_column_protected(rec, j) || (rec->qdiag && rec->qdiag[j] != 0.0);
}

// Every row a substitution changed, the appended rows of a QP's separable
// form included: an elimination merges the pivot row into every row of the
// column, candidate or not.
void refresh_stale_rows(Run &run) {
  for (int i = 0; i < run.rec->nrows; ++i) {
    if (run.agg->stale[i] && run.rec->rowcnt[i] >= 0) aggregator_refresh_row(run.rec, run.agg, i);
  }
}

// ---- Row phase ------------------------------------------------------------------------

// The candidate rows of a sweep into row_order; their number.
int order_rows(Run &run) {
  const PresolveRecord *rec = run.rec;
  int *order = run.agg->row_order;
  int count = 0;
  if (rec->aggregator_order == 0) {
    for (int i = 0; i < run.m; ++i) order[count++] = i;
    return count;
  }
  // Bucket sort by entry count (at most the column count); equal counts
  // keep index order.
  int *start = run.agg->col_order;
  const int buckets = rec->ncols + 2;
  std::fill(start, start + buckets, 0);
  for (int i = 0; i < run.m; ++i) {
    if (rec->rowcnt[i] >= 1) ++start[rec->rowcnt[i] + 1];
  }
  for (int c = 1; c < buckets; ++c) start[c] += start[c - 1];
  for (int i = 0; i < run.m; ++i) {
    if (rec->rowcnt[i] < 1) continue;
    order[start[rec->rowcnt[i]]++] = i;
    ++count;
  }
  return count;
}

// The column of row r whose coefficient has the sign of `positive`.
int single_sign_column(const Run &run, int r, bool positive, double *a) {
  for (int p = 0; p < run.rec->rowcnt[r]; ++p) {
    const double v = run.agg->rows.val[r][p];
    if ((v > 0.0) == positive) {
      *a = v;
      return run.agg->rows.ind[r][p];
    }
  }
  return -1;
}

// Examines equality row r and substitutes a column through it when one
// qualifies; *done tells whether it did.
int try_row(Run &run, int r, bool *done) {
  PresolveRecord *rec = run.rec;
  Aggregator *agg = run.agg;
  *done = false;
  const int n = rec->rowcnt[r];
  if (rec->sense[r] != 'E' || n < 2) return 0;
  if (agg->stale[r]) aggregator_refresh_row(rec, agg, r);
  const bool doubleton = n == 2;
  const bool has_free = agg->nfree[r] >= 1;
  const bool plain = !doubleton && !has_free;
  const bool single_pos =
      plain && agg->positive[r] == 1 && agg->nonpositive[r] >= 1 && rec->maxinf[r] <= 1;
  const bool single_neg =
      plain && agg->nonpositive[r] == 1 && agg->positive[r] >= 1 && rec->mininf[r] <= 1;
  int j = -1;
  double a = 0.0;
  DoubletonChoice pair{};
  bool hand_over = false;
  if (single_pos || single_neg) {
    j = single_sign_column(run, r, single_pos, &a);
    if (j < 0 || !aggregator_single_sign_free(rec, r, j, a, single_pos)) return 0;
  } else if (doubleton && !has_free) {
    if (!aggregator_choose_doubleton(rec, agg, r, &pair)) return 0;
    j = pair.j;
    a = pair.aj;
    hand_over = true;
  } else if (has_free) {
    j = aggregator_choose_free_column(rec, agg, r, &a);
    if (j < 0) return 0;
  } else {
    return 0;
  }
  if (untouchable(run, j)) return 0;
  if (n > 2 && fill_in(live_rows(run, j), n) > run.fill) return 0;
  if (!mip_allows(run, j, r, a)) return 0;
  if (aggregator_drops_unbounded_entry(rec, agg, j, r, a)) return 0;
  if (!pivot_ok(run, j, a) && !(doubleton && doubleton_pivot_ok(run, r, a))) return 0;
  int st = hand_over ? aggregator_tighten_kept(rec, agg, r, pair) : 0;
  if (st == 0) st = aggregator_substitute(rec, agg, j, r, a);
  *done = st == 0;
  return st;
}

int row_phase(Run &run) {
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    const int before = run.rec->substitutions;
    const int count = order_rows(run);
    for (int k = 0; k < count; ++k) {
      const int r = run.agg->row_order[k];
      bool done = false;
      int st = try_row(run, r, &done);
      if (st == 0 && r % kRowProgressStep == 0) st = progress(run);
      if (st != 0) return st;
    }
    const int st = progress(run);
    if (st != 0) return st;
    if (run.rec->substitutions == before) break;
  }
  return 0;
}

// ---- Column phase -----------------------------------------------------------------------

// Order key of column j: its slots times the entries of its shortest
// equality row while that fill stays within the limit, else the column count.
int column_key(const Run &run, int j) {
  const PresolveRecord *rec = run.rec;
  const int slots = rec->colcnt[j];
  int key = run.n;
  if (slots < 1 || slots > kMaxColumnSlots) return key;
  for (int s = 0; s < slots; ++s) {
    const int i = run.agg->cols.ind[j][s];
    if (i >= 0 && rec->sense[i] == 'E' && rec->rowcnt[i] >= 1 && rec->rowcnt[i] < key) {
      key = rec->rowcnt[i];
    }
  }
  if (key < run.n && (static_cast<long long>(key) - 2) * (slots - 2) - 2 < run.fill) {
    long long product = static_cast<long long>(key) * slots;
    if (product > run.m) product = run.m == 1 ? run.m : run.m - 1;
    key = static_cast<int>(product);
  }
  return key;
}

// The candidate columns of a sweep into col_order by ascending key; their number.
int order_columns(Run &run) {
  const PresolveRecord *rec = run.rec;
  Aggregator *agg = run.agg;
  int *start = agg->row_order;
  std::fill(start, start + run.m + 2, 0);
  for (int j = 0; j < run.n; ++j) {
    agg->key[j] = column_key(run, j);
    if (rec->colcnt[j] >= 0 && agg->key[j] < run.m) ++start[agg->key[j] + 1];
  }
  for (int c = 1; c < run.m + 2; ++c) start[c] += start[c - 1];
  const int count = start[run.m];
  for (int j = 0; j < run.n; ++j) {
    if (rec->colcnt[j] >= 0 && agg->key[j] < run.m) agg->col_order[start[agg->key[j]]++] = j;
  }
  return count;
}

// v moved outward by its error err, unless that is within the tolerance: a
// bound implied to within the tolerance still counts as implied.
double moved_out(const PresolveRecord *rec, double v, double err, bool upper) {
  const double e = pre_beyond_tol(rec, err, v);
  return upper ? v + e : v - e;
}

// The bounds column j's rows imply for it, from their activity data, each
// moved outward by its error (presolve/rounding.h).
void implied_bounds(const Run &run, int j, double *lower, double *upper) {
  const PresolveRecord *rec = run.rec;
  const double l = rec->lb[j];
  const double u = rec->ub[j];
  const double l_err = pre_lb_err(rec, j);
  const double u_err = pre_ub_err(rec, j);
  double il = -kPreInf;
  double iu = kPreInf;
  pre_count_scan(rec, rec->colcnt[j]);
  for (int s = 0; s < rec->colcnt[j]; ++s) {
    const int i = run.agg->cols.ind[j][s];
    if (i < 0 || rec->rowcnt[i] <= 0) continue;
    const double a = run.agg->cols.val[j][s];
    const double b = rec->rhs[i];
    const char sense = rec->sense[i];
    if ((sense == 'L' || sense == 'E') && rec->mininf[i] <= 1) {
      const double t = b - rec->minact[i];
      const double e = pre_quotient_err(t, pre_activity_err(rec, i, true), a);
      if (rec->mininf[i] == 0) {
        if (a <= 0.0) il = std::max(il, moved_out(rec, t / a + u, e + u_err, false));
        if (a > 0.0) iu = std::min(iu, moved_out(rec, t / a + l, e + l_err, true));
      } else {
        if (a <= 0.0 && pre_inf_upper(u)) il = std::max(il, moved_out(rec, t / a, e, false));
        if (a > 0.0 && pre_inf_lower(l)) iu = std::min(iu, moved_out(rec, t / a, e, true));
      }
    }
    if ((sense == 'G' || sense == 'E') && rec->maxinf[i] <= 1) {
      const double t = b - rec->maxact[i];
      const double e = pre_quotient_err(t, pre_activity_err(rec, i, false), a);
      if (rec->maxinf[i] == 0) {
        if (a >= 0.0) il = std::max(il, moved_out(rec, t / a + u, e + u_err, false));
        if (a < 0.0) iu = std::min(iu, moved_out(rec, t / a + l, e + l_err, true));
      } else {
        if (a >= 0.0 && pre_inf_upper(u)) il = std::max(il, moved_out(rec, t / a, e, false));
        if (a < 0.0 && pre_inf_lower(l)) iu = std::min(iu, moved_out(rec, t / a, e, true));
      }
    }
  }
  *lower = il;
  *upper = iu;
}

// How much further than its own bound column j may go when one of its rows
// is missed by the feasibility tolerance: that miss moves j by the tolerance
// over its coefficient there, which a coefficient below 1 makes more than a
// tolerated miss of j's bound.  A bound implied through such a row holds in
// the reduced problem only within this, so it counts only when it clears
// the column's bound by as much.
double tolerated_miss_excess(const Run &run, int j) {
  const PresolveRecord *rec = run.rec;
  double smallest = 1.0;
  pre_count_scan(rec, rec->colcnt[j]);
  for (int s = 0; s < rec->colcnt[j]; ++s) {
    const int i = run.agg->cols.ind[j][s];
    if (i < 0 || rec->rowcnt[i] <= 0) continue;
    smallest = std::min(smallest, std::fabs(run.agg->cols.val[j][s]));
  }
  return rec->feas_tol * (1.0 / smallest - 1.0);
}

// The equality row of column j with the fewest entries whose coefficient is
// within the pivot tolerance of the column's largest; -1 when none.
int pivot_row(const Run &run, int j, double *a) {
  const PresolveRecord *rec = run.rec;
  const AggregatorLists &cols = run.agg->cols;
  double largest = 0.0;
  for (int s = 0; s < rec->colcnt[j]; ++s) {
    if (cols.ind[j][s] >= 0) largest = std::max(largest, std::fabs(cols.val[j][s]));
  }
  int best = -1;
  for (int s = 0; s < rec->colcnt[j]; ++s) {
    const int i = cols.ind[j][s];
    if (i < 0 || i >= run.m || rec->sense[i] != 'E' || rec->rowcnt[i] < 1) continue;
    if (std::fabs(cols.val[j][s]) <= run.p * largest - kPivotMargin) continue;
    if (best >= 0 && rec->rowcnt[i] >= rec->rowcnt[best]) continue;
    best = i;
    *a = cols.val[j][s];
  }
  return best;
}

// Examines candidate column j of the column phase; *done tells whether it
// was substituted.
int try_column(Run &run, int j, bool *done) {
  PresolveRecord *rec = run.rec;
  Aggregator *agg = run.agg;
  *done = false;
  const int slots = rec->colcnt[j];
  if (slots < 1 || slots > kMaxColumnSlots || untouchable(run, j)) return 0;
  const double l = rec->lb[j];
  const double u = rec->ub[j];
  double il = 0.0;
  double iu = 0.0;
  implied_bounds(run, j, &il, &iu);
  const double margin = kImpliedFreeMargin - tolerated_miss_excess(run, j);
  const bool lower_free = pre_inf_lower(l) || l < il + margin;
  const bool upper_free = pre_inf_upper(u) || iu - margin < u;
  if (!lower_free || !upper_free) return 0;
  double a = 0.0;
  const int r = pivot_row(run, j, &a);
  if (r < 0) return 0;
  if (fill_in(live_rows(run, j), rec->rowcnt[r]) > run.fill) return 0;
  if (!mip_allows(run, j, r, a)) return 0;
  if (aggregator_drops_unbounded_entry(rec, agg, j, r, a)) return 0;
  for (int s = 0; s < slots; ++s) {
    const int i = agg->cols.ind[j][s];
    if (i < 0) continue;
    rec->maxinf[i] += kStaleInfinite;
    rec->mininf[i] += kStaleInfinite;
    agg->stale[i] = 1;
  }
  const int st = aggregator_substitute(rec, agg, j, r, a);
  *done = st == 0;
  return st;
}

bool rows_remain(const Run &run) {
  for (int i = 0; i < run.m; ++i) {
    if (run.rec->rowcnt[i] >= 1) return true;
  }
  return false;
}

int column_phase(Run &run) {
  if (run.rec->qdiag || !rows_remain(run)) return 0;
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    const int before = run.rec->substitutions;
    refresh_stale_rows(run);
    int st = progress(run);
    if (st != 0) return st;
    const int count = order_columns(run);
    st = progress(run);
    if (st != 0) return st;
    if (static_cast<long long>(kRowsPerCandidate) * count < run.m) break;
    for (int k = 0; k < count; ++k) {
      bool done = false;
      st = try_column(run, run.agg->col_order[k], &done);
      if (st == 0 && k % kColumnProgressStep == 0) st = progress(run);
      if (st != 0) return st;
    }
    st = progress(run);
    if (st != 0) return st;
    if (run.rec->substitutions == before) break;
  }
  return 0;
}

int aggregator_pass(Run &run) {
  int st = row_phase(run);
  if (st == 0) st = column_phase(run);
  refresh_stale_rows(run);
  return st;
}

}  // namespace

int aggregator_run(Environment *env, Problem *lp, double *last_report) {
  PresolveRecord *rec = lp->presolve;
  int st = aggregator_setup(rec);
  if (st != 0) return st;
  Run run{env,
          lp,
          rec,
          static_cast<Aggregator *>(rec->aggregator),
          last_report,
          rec->nrows - rec->naux,
          rec->ncols - rec->naux,
          rec->aggregator_tol,
          rec->aggregator_fill};
  st = aggregator_pass(run);
  if (st != 0) {
    aggregator_free(rec, 1);
    return st;
  }
  aggregator_free_lists(rec);
  st = aggregator_rebuild_matrix(rec);
  aggregator_free(rec, 0);
  return st;
}
