// Dual pricing: the choice of the leaving row of a dual simplex iteration
// and the upkeep of the two pricing families.
//
// Modes 1 and 5 price every basis row by its infeasibility d(i) (the
// largest infeasibility leaves); modes 2, 3 and 4 by d(i) |d(i)| over a dual
// steepest-edge weight w(i).  Mode 5 starts like mode 1 and switches to
// mode 4 after 100 iterations.  Up to 200 rows every selection scans; above
// that the family's AdaptiveSelector keeps the candidates.
//
// Selection order: a dual superbasic position infeasible beyond the
// tolerance; else the best row by the family's measure (rows marked in the
// row marks are never chosen); in phase 1 on the general path a column move
// when no row is badly infeasible; else the row with the smallest value
// below the threshold.
#include "simplex/dual/dual_pricing.h"

#include <cmath>
#include <cstring>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/pricing.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Above this many rows the selector picks the candidate row.
constexpr int kScanRows = 200;
// A column move is considered while no row value reaches this level.
constexpr double kColumnMoveRowLevel = -1.0;
// A column move also wins over rows below this multiple of -(phase-1 tolerance).
constexpr double kColumnMoveFactor = 10.0;
// Weight floors of the steepest-edge updates (modes 2 and 4; mode 3).
constexpr double kSteepWeightFloor = 1e-4;
constexpr double kFullWeightFloor = 1.0;
// Weights are judged lost when w(r) exceeds this multiple of ||rho||^2.
constexpr double kWeightsLostFactor = 1000.0;
// Mode 3 builds its product column-wise while the pivot row holds fewer
// nonzeros than this share of the nonbasic columns.
constexpr double kColumnwiseShare = 0.75;
// Mode 3 floors listed weights one by one while the entering column lists
// fewer positions than this share of the rows.
constexpr double kListedShare = 0.5;
constexpr int kModeFull = 3;
constexpr int kModeUnitStart = 4;
constexpr int kModeSwitching = 5;
constexpr int kModeLargest = 1;

// One pricing family seen through its shared fields.
struct Family {
  int *stale;
  double *values;         // v(i)
  const double *weights;  // w(i); null for the infeasibility family
  AdaptiveSelector *sel;
};

Family family_of(DualInfeasibilityPricing *rec) {
  return Family{&rec->status, rec->values, nullptr, &rec->selector};
}
Family family_of(DualPricingNorms *rec) {
  return Family{&rec->status, rec->values, rec->weights, &rec->selector};
}

inline int row_count(const Problem *lp) { return lp->data->nrows; }

inline double row_value(const Family &f, const Problem *lp, int i) {
  const double d = dual_row_infeasibility(lp, i);
  return f.weights ? d * std::fabs(d) : d;
}

inline bool marked(const int *marks, int i) { return marks && marks[i] != 0; }

void selector_to_scan(AdaptiveSelector *sel) {
  selector_invalidate(sel);
  sel->mode = kSelectorScan;
}

void recompute_all(const Family &f, Problem *lp) {
  const int m = row_count(lp);
  for (int i = 0; i < m; ++i) f.values[i] = row_value(f, lp, i);
  selector_to_scan(f.sel);
  *f.stale = 0;
}

void update_rows(const Family &f, Problem *lp, int count, const int *rows) {
  for (int k = 0; k < count; ++k) f.values[rows[k]] = row_value(f, lp, rows[k]);
  if (row_count(lp) <= kScanRows) return;
  if (f.weights)
    selector_update_ratio(f.sel, f.values, f.weights, count, rows);
  else
    selector_update(f.sel, f.values, count, rows);
}

// Tolerance of the selection: the phase-1 feasibility tolerance in phase 1,
// the feasibility tolerance in use otherwise.
inline double price_tolerance(const DualSimplexState *ds) {
  return ds->phase == 1 ? ds->phase1_feas_tol : ds->feas_tol;
}

// The best unmarked row by the family's measure: the smallest v(i) below -t
// for the infeasibility family; the smallest v(i) / w(i) among rows with
// v(i) below 0.0 for the steepest-edge family.  First index wins ties.
int scan_best(const Family &f, int m, double t, const int *marks) {
  int best = -1;
  const double *v = f.values;
  if (!f.weights) {
    double level = -t;
    for (int i = 0; i < m; ++i) {
      if (v[i] < level && !marked(marks, i)) {
        level = v[i];
        best = i;
      }
    }
    return best;
  }
  double level = 0.0;
  for (int i = 0; i < m; ++i) {
    if (!(v[i] < 0.0) || marked(marks, i)) continue;
    const double ratio = v[i] / f.weights[i];
    if (ratio < level) {
      level = ratio;
      best = i;
    }
  }
  return best;
}

// The unmarked row with the smallest value below the threshold.
int scan_below(const Family &f, int m, double threshold, const int *marks) {
  int best = -1;
  double level = threshold;
  for (int i = 0; i < m; ++i) {
    if (f.values[i] < level && !marked(marks, i)) {
      level = f.values[i];
      best = i;
    }
  }
  return best;
}

// Phase-1 column move: the boxed dual infeasible column with the smallest
// reduced cost below minus the phase-1 tolerance, then the primal superbasic
// columns.  Returns the column (or -1) and its value.
int column_move(const Problem *lp, double *value) {
  const DualSimplexState *ds = lp->dual;
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const double *dj = sol->dj;
  const int nR = d->ncols_rng;
  double best = -ds->phase1_tol;
  int column = -1;
  for (int j = 0; j < nR; ++j) {
    if (d->lbkind[j] && d->ubkind[j] && ds->below_mark[j] && dj[j] < best) {
      best = dj[j];
      column = j;
    }
  }
  const SparseBuffer &psb = sol->psb;
  for (int k = 0; k < psb.length; ++k) {
    const int j = psb.indices[k];
    const double r = dj[j];
    if (j >= nR) {
      if (-r < best) {
        best = -r;
        column = j;
      }
    } else if (d->ubkind[j] && r < best) {
      best = -std::fabs(r);
      column = j;
    } else if (d->lbkind[j] && -r < best) {
      best = -std::fabs(r);
      column = j;
    }
  }
  *value = best;
  return column;
}

int family_select(const Family &f, Problem *lp, const int *marks, int *row, int *column) {
  const DualSimplexState *ds = lp->dual;
  const Solution *sol = lp->solution;
  const int m = row_count(lp);
  const double t = price_tolerance(ds);
  const double threshold = f.weights ? -t * t : -t;
  if (*f.stale) recompute_all(f, lp);

  // Dual superbasic positions come first.
  const SparseBuffer &dsb = sol->dsb;
  if (dsb.length > 0 && marks) {
    const int p = ds->phase == 1
                      ? sbuf_pick_max_abs(&dsb, sol->x_b, marks, t)
                      : sbuf_pick_max_violation(&dsb, sol->x_b, sol->ub_b, sol->lb_b, marks, t);
    if (p >= 0) {
      *row = dsb.indices[p];
      *column = -1;
      return 1;
    }
  }

  int r;
  if (m > kScanRows) {
    r = f.weights ? selector_pick_ratio(f.sel, f.values, f.weights)
                  : selector_pick(f.sel, f.values);
    if (r >= 0 && marked(marks, r)) r = scan_best(f, m, t, marks);
  } else {
    r = scan_best(f, m, t, marks);
  }

  if (ds->phase == 1 && lp->data->general) {
    const double best = r >= 0 ? f.values[r] : kSplxInfinity;
    if (best > kColumnMoveRowLevel) {
      double value = 0.0;
      const int c = column_move(lp, &value);
      if (c >= 0 && (!(best < threshold) || value < -kColumnMoveFactor * ds->phase1_tol)) {
        *row = -1;
        *column = c;
        return 1;
      }
    }
  }

  if (r < 0 || !(f.values[r] < threshold)) {
    r = scan_below(f, m, threshold, marks);
    selector_to_scan(f.sel);
  }
  if (r < 0) return 0;
  *row = r;
  *column = sol->head[r];
  return 1;
}

// ---- Steepest-edge weights ------------------------------------------------------------

// Calls fn(i) for every position listed in alpha (every position when its
// list is not built).
template <class Fn>
void for_each_listed(const WorkVector *alpha, int m, Fn fn) {
  if (alpha->count >= 0) {
    for (int k = 0; k < alpha->count; ++k) fn(alpha->index[k]);
  } else {
    for (int i = 0; i < m; ++i) fn(i);
  }
}

inline int listed_count(const WorkVector *alpha, int m) {
  return alpha->count >= 0 ? alpha->count : m;
}

const RowwiseCopy *valid_plain(const Problem *lp) {
  return lp->rowwise && lp->rowwise->valid ? lp->rowwise : nullptr;
}
const PartitionedRowwiseCopy *valid_partitioned(const Problem *lp) {
  return lp->rowwise_part && lp->rowwise_part->valid ? lp->rowwise_part : nullptr;
}

// Dot product of the pivot row beta with row i of one row-wise block.
inline double row_dot(const double *beta, int dim, const int *ind, const double *val, int beg,
                      int end) {
  double s = 0.0;
  for (int e = beg; e < end; ++e) {
    const int j = ind[e];
    if (j < dim) s += beta[j] * val[e];
  }
  return s;
}

// The product vector of the full-norm update, p = rho - sum_j alpha_rj a_j
// over the nonbasic columns, added into p (m rows, all zero on entry).
// Column-wise while the pivot row is sparse enough, else through the
// row-wise copy (every block of the partitioned one).
void build_product(Problem *lp, const PackedVector *rho, PartitionedVector *pivot_row,
                   double *p) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int nR = d->ncols_rng;
  const int nnz = pvec_count(pivot_row);
  const double *beta = pivot_row->whole.values;
  const int dim = pivot_row->whole.dim;
  const PartitionedRowwiseCopy *pc = valid_partitioned(lp);
  const RowwiseCopy *rc = valid_plain(lp);
  const bool columnwise =
      kColumnwiseShare * static_cast<double>(d->ncols_slk - m) > nnz || (!pc && !rc);

  if (columnwise) {
    for (int k = 0; k < rho->length; ++k) p[rho->index[k]] += rho->values[k];
    const int *cstat = lp->solution->cstat;
    const int parts = pivot_row->part_count > 1 ? pivot_row->part_count : 1;
    ColumnView col;
    for (int h = 0; h < parts; ++h) {
      const WorkVector *part = pivot_row->part_count > 1 ? &pivot_row->parts[h] : &pivot_row->whole;
      for (int k = 0; k < part->count; ++k) {
        const int j = part->index[k];
        const double b = beta[j];
        if (b == 0.0) continue;
        if (j < nR) {
          colview_get(lp, j, &col);
          colview_axpy_into(p, cstat[j] == COL_AT_UPPER ? b : -b, &col);
        } else {
          p[d->slackrow[j - nR]] -= b * d->slackcoef[j - nR];
        }
      }
    }
    return;
  }

  for (int i = 0; i < m; ++i) {
    double s = 0.0;
    if (pc) {
      for (int h = 0; h < pc->parts; ++h)
        s += row_dot(beta, dim, pc->ind, pc->val, pc->row_beg[h][i], pc->row_end[h][i]);
    } else {
      s = row_dot(beta, dim, rc->ind, rc->val, rc->row_beg[i], rc->row_end[i]);
    }
    p[i] = -s;
  }
  for (int k = 0; k < rho->length; ++k) p[rho->index[k]] += rho->values[k];
}

// out = B^-1 column with its list and tau = B^-1 b in one forward pass.
// False without the state's packed scratch.
bool combined_solve(DualPricingNorms *rec, Problem *lp, WorkVector *out, int column,
                    const PackedVector *b) {
  double *packed = lp->dual->work_packed.values;
  if (!packed || !lp->lu) return false;
  vec_clear(out);
  ColumnView col;
  colview_get(lp, column, &col);
  PackedVector result{0, out->index, packed};
  lu_solve_dse(lp->lu, &col, b, &result, rec->tau);
  for (int k = 0; k < result.length; ++k) out->values[result.index[k]] = packed[k];
  out->count = result.length;
  return true;
}

// Mode 3: the product vector packed into the state's work vector, then the
// combined solve.  False when the scratch or the pivot row is missing.
bool combined_solve_full(DualPricingNorms *rec, Problem *lp, WorkVector *out, int column,
                         const PackedVector *rho, PartitionedVector *pivot_row) {
  WorkVector *work = &lp->dual->work_vec;
  if (!pivot_row || !work->index || !work->values || !lp->dual->work_packed.values) return false;
  const int m = row_count(lp);
  double *p = rec->tau;  // all zero here; serves as the dense product
  build_product(lp, rho, pivot_row, p);
  int n = 0;
  for (int i = 0; i < m; ++i) {
    if (p[i] == 0.0) continue;
    work->index[n] = i;
    work->values[n] = p[i];
    p[i] = 0.0;
    ++n;
  }
  const PackedVector packed{n, work->index, work->values};
  const bool done = combined_solve(rec, lp, out, column, &packed);
  std::memset(work->values, 0, sizeof(double) * static_cast<size_t>(n));
  work->count = 0;
  return done;
}

// Modes 2 and 4.
void update_steep(DualPricingNorms *rec, int m, const WorkVector *alpha, int r, double ar,
                  double a) {
  double *w = rec->weights;
  const double *tau = rec->tau;
  if (kWeightsLostFactor * a < w[r]) {
    for (int i = 0; i < m; ++i) w[i] = 1.0;
    selector_to_scan(&rec->selector);
    return;
  }
  const double *x = alpha->values;
  for_each_listed(alpha, m, [&](int i) {
    const double g = x[i] / ar;
    const double wi = a * g * g + w[i] - 2.0 * g * tau[i];
    w[i] = wi < kSteepWeightFloor ? kSteepWeightFloor : wi;
  });
  w[r] = a / (ar * ar);
}

// Mode 3.
void update_full(DualPricingNorms *rec, Problem *lp, int entering, const WorkVector *alpha,
                 int r, double a, PartitionedVector *pivot_row) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int m = d->nrows;
  double *w = rec->weights;
  const double *tau = rec->tau;
  const double *x = alpha->values;
  const double s = sol->cstat[entering] == COL_AT_UPPER ? 1.0 : -1.0;
  double bq = entering < pivot_row->whole.dim ? pivot_row->whole.values[entering] : 0.0;
  if (bq == 0.0) bq = kSplxZeroEntry;
  const double l = s / bq;
  const double f = sol->head[r] < d->ncols_slk ? 1.0 : 0.0;
  const double h = pvec_norm2_sq(pivot_row);
  const double W = (h + a + f) * l * l;
  const bool floor_listed = listed_count(alpha, m) < kListedShare * m;
  for_each_listed(alpha, m, [&](int i) {
    double wi = w[i] + x[i] * x[i] * W - 2.0 * l * x[i] * tau[i];
    if (floor_listed && wi < kFullWeightFloor) wi = 1.0 + l * l * x[i] * x[i];
    w[i] = wi;
  });
  w[r] = W;
  if (floor_listed) return;
  for (int i = 0; i < m; ++i)
    if (w[i] < kFullWeightFloor) w[i] = 1.0 + l * l * x[i] * x[i];
}

// Clears tau (all of it, or the entries an entering solve may have set) and
// marks it pending for the next update.
void release_tau(DualPricingNorms *rec, const WorkVector *alpha, int m, bool all) {
  double *tau = rec->tau;
  if (all || !alpha) {
    std::memset(tau, 0, sizeof(double) * static_cast<size_t>(m));
  } else {
    for_each_listed(alpha, m, [&](int i) { tau[i] = 0.0; });
  }
  rec->tau_pending = 1;
}

}  // namespace

// ---- Row infeasibility -------------------------------------------------------------

double dual_row_infeasibility(const Problem *lp, int i) {
  const Solution *sol = lp->solution;
  const double x = sol->x_b[i];
  const int upper = sol->ubkind_b[i];
  const int lower = sol->lbkind_b[i];
  if (!lp->data->general) return upper ? -std::fabs(x) : x;
  if (lp->dual->phase == 1) {
    if (upper && x > 0.0) return -x;
    return lower ? x : 0.0;
  }
  const double u = sol->ub_b[i];
  if (upper && x - u > 0.0) return u - x;
  return lower ? x - sol->lb_b[i] : 0.0;
}

// ---- Both families -------------------------------------------------------------------

void dual_weights_reset(DualInfeasibilityPricing *rec, Problem *) { rec->status = 1; }
void dual_se_reset(DualPricingNorms *rec, Problem *) { rec->status = 1; }

void dual_weights_recompute(DualInfeasibilityPricing *rec, Problem *lp) {
  recompute_all(family_of(rec), lp);
}
void dual_se_recompute(DualPricingNorms *rec, Problem *lp) { recompute_all(family_of(rec), lp); }

int dual_weights_select(DualInfeasibilityPricing *rec, Problem *lp, int *row_marks, int *row,
                        int *column) {
  return family_select(family_of(rec), lp, row_marks, row, column);
}

int dual_se_select(DualPricingNorms *rec, Problem *lp, int *row_marks, int *row, int *column) {
  return family_select(family_of(rec), lp, row_marks, row, column);
}

void dual_weights_update_rows(DualInfeasibilityPricing *rec, Problem *lp, int count,
                              const int *rows) {
  update_rows(family_of(rec), lp, count, rows);
}

void dual_se_update(DualPricingNorms *rec, Problem *lp, int count, const int *rows) {
  update_rows(family_of(rec), lp, count, rows);
}

// ---- Steepest edge ----------------------------------------------------------------------

void dual_se_entering_tau(DualPricingNorms *rec, Problem *lp, WorkVector *out, int column,
                          PackedVector *rho, PartitionedVector *pivot_row) {
  const int m = row_count(lp);
  // A tau that no weight update consumed (the pivot was refused) is stale.
  if (!rec->tau_pending) std::memset(rec->tau, 0, sizeof(double) * static_cast<size_t>(m));
  rec->tau_pending = 1;
  bool done = false;
  if (rho && lp->dual) {
    done = rec->mode == kModeFull ? combined_solve_full(rec, lp, out, column, rho, pivot_row)
                                  : combined_solve(rec, lp, out, column, rho);
  }
  if (done) {
    rec->tau_pending = 0;
    return;
  }
  ColumnView col;
  colview_get(lp, column, &col);
  lu_ftran_work(lp->lu, &col, out);
}

void dual_se_update_weights(DualPricingNorms *rec, Problem *lp, int entering, WorkVector *alpha,
                            int leaving_pos, PackedVector *rho, PartitionedVector *pivot_row) {
  const int m = row_count(lp);
  const bool full = rec->mode == kModeFull;
  if (!alpha || !rho || leaving_pos < 0 || leaving_pos >= m || entering < 0 ||
      (full && !pivot_row)) {
    release_tau(rec, alpha, m, false);
    return;
  }
  bool computed_here = false;
  if (rec->tau_pending) {
    double *tau = rec->tau;
    if (full) {
      build_product(lp, rho, pivot_row, tau);
    } else {
      for (int k = 0; k < rho->length; ++k) tau[rho->index[k]] = rho->values[k];
    }
    lu_ftran(lp->lu, tau, tau);
    computed_here = true;
  }
  double ar = alpha->values[leaving_pos];
  if (ar == 0.0) ar = kSplxZeroEntry;
  const double a = spvec_norm2_sq(rho);
  if (full)
    update_full(rec, lp, entering, alpha, leaving_pos, a, pivot_row);
  else
    update_steep(rec, m, alpha, leaving_pos, ar, a);
  release_tau(rec, alpha, m, computed_here);
}

int dual_switch_steepest_edge(Environment *env, Problem *lp) {
  DualSimplexState *ds = lp ? lp->dual : nullptr;
  if (!ds || ds->pricing_mode != kModeSwitching || !ds->infeas_pricing) return 0;
  DualInfeasibilityPricing *old = ds->infeas_pricing;
  const int cand_count = ds->cand_count;
  int *tried = ds->tried_rows;
  RowwiseCopy *rc = lp->rowwise;
  PartitionedRowwiseCopy *pc = lp->rowwise_part;
  // The set-up frees the other family first and, when it fails, both
  // row-wise copies; both must survive a failure in the middle of a run.
  ds->infeas_pricing = nullptr;
  lp->rowwise = nullptr;
  lp->rowwise_part = nullptr;
  ds->pricing_mode = kModeUnitStart;
  const int status = dual_setup_steepest_edge(env, lp);
  lp->rowwise = rc;
  lp->rowwise_part = pc;
  if (status != 0) {
    ds->infeas_pricing = old;
    ds->cand_count = cand_count;
    ds->tried_rows = tried;
    ds->pricing_mode = kModeLargest;
    if (status == ZLV_ERR_NO_MEMORY)
      ZLVmsg(env->warning_channel, "Not enough memory for steepest-edge.\n");
    return 0;
  }
  DualPricingNorms *rec = ds->norms;
  rec->selector.part_count = pc && pc->threads > 0 ? pc->threads : 1;
  ds->infeas_pricing = old;
  dual_pricing_free(lp);  // the tried list now belongs to the new record
  const int m = row_count(lp);
  for (int i = 0; i < m; ++i) rec->weights[i] = 1.0;
  ds->refresh_request = kSplxNone;
  ds->refresh_hold = 0;
  rec->norms_valid = 1;
  if (run_general(env)->lp_display && lp->solution && lp->solution->itcnt > 0) {
    ZLVmsg(env->results_channel, "Switched to steepest-edge.\n");
    ZLVflushchannel(env, env->results_channel);
  }
  return 1;
}
