// Basis replay: undoes the reductions of presolve on statuses and values of
// the original problem.
//
// The recovery fills statuses and the vectors x, slack, pi and dj of the
// original rows and columns from the reduced problem through the maps; the
// replay then walks the postsolve stack from its head (the newest record)
// and, record by record, gives the removed rows and columns their statuses
// and values and corrects the duals and reduced costs of the kept ones.
// Duals and reduced costs are in minimization form throughout (the caller's
// values times the objective sense sigma); costs read from a record are the
// problem's own and are multiplied by sigma here (kind 14 stores sigma c).
//
// Statuses: 0 at lower, 1 basic, 2 at upper, 3 free or superbasic, -1 not
// decided.  Without a basis (W = 1) the statuses are still written where a
// rule does not say otherwise, and at the end the columns fixed at a bound
// get their values and reduced costs and every slack is recomputed.
//
// Vectors only (W = 2, the crush and uncrush of vectors): the statuses are
// scratch, kind 25 is not undone (its column keeps its start value), kinds 19
// to 21 leave x alone (the kind-18 record of the same substitution sets it)
// and nothing is recomputed at the end.
//
// Keep guard: while the record follows changes of the original problem
// (follow state not 0), a bound record of a column that still exists in the
// reduced problem is skipped when the original bound is now tighter than the
// one the record gave.
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/record.h"
#include "problem/problem.h"
#include "problem/start.h"
#include "problem/valid.h"

namespace {

// Margin of the keep guard's bound comparisons.
constexpr double kKeepMargin = 1e-10;

constexpr int kAtLower = 0;
constexpr int kBasic = 1;
constexpr int kAtUpper = 2;
constexpr int kFree = 3;

struct Replay {
  const ProblemData *d;
  const PresolveRecord *rec;
  bool scaled;
  bool with_basis;
  bool vectors;
  double sigma;
  double tau;
  int *rstat;
  int *cstat;
  double *x;
  double *slack;
  double *pi;
  double *dj;
  // The quadratic diagonal of a QP in the caller's units, or null: a
  // column's gradient then holds its term q x beside its cost.
  const double *qdiag = nullptr;

  // The gradient of column j's objective term in minimization form,
  // sigma (cost + q_j x_j), at its value x_j: what the duals of its rows
  // and its reduced cost must balance.
  double gradient(int j, double cost) const {
    return sigma * cost + (qdiag ? sigma * qdiag[j] * x[j] : 0.0);
  }

  // The original problem's current bounds in the caller's units.
  double lower(int j) const {
    const double l = d->lb[j];
    return scaled && !pre_inf_lower(l) ? l / d->colscale[j] : l;
  }
  double upper(int j) const {
    const double u = d->ub[j];
    return scaled && !pre_inf_upper(u) ? u / d->colscale[j] : u;
  }
  bool guarded() const { return rec->follow != 0; }
  // Whether a lower-bound (upper-bound) record of column q no longer holds.
  bool skip_lower(int q, double bound) const {
    return guarded() && rec->colmap[q] >= 0 && lower(q) > bound + kKeepMargin;
  }
  bool skip_upper(int q, double bound) const {
    return guarded() && rec->colmap[q] >= 0 && upper(q) < bound - kKeepMargin;
  }
  // Sum of val[k] pi[ind[k]] (rows) or val[k] x[ind[k]] (columns) over k in [b, e).
  double sum_pi(const PostsolveRecord *r, int b, int e) const {
    double s = 0.0;
    for (int k = b; k < e; ++k) s += r->val[k] * pi[r->ind[k]];
    return s;
  }
  double sum_x(const PostsolveRecord *r, int b, int e) const {
    double s = 0.0;
    for (int k = b; k < e; ++k) s += r->val[k] * x[r->ind[k]];
    return s;
  }
};

// ---- Slack columns and forcing rows (kinds 2, 3, 10, 11) ------------------------

void undo_slack_column(Replay &rp, const PostsolveRecord *r) {
  const bool down = r->kind == PS_SLACK_COLUMN_DOWN;
  const int i = r->index;
  double best = down ? r->d2 : r->d1;
  int winner = -1;
  double acc = 0.0;
  for (int k = r->count - 1; k >= 1; --k) {
    if (r->ind[k] >= 0) {
      acc += r->val[k] * rp.x[r->ind[k]];
      continue;
    }
    // A row marker -(row + 1); the pivot entry below it is skipped.
    const int row = -r->ind[k] - 1;
    acc += r->val[k];
    rp.rstat[row] = kBasic;
    if (down ? acc < best : acc > best) {
      best = acc;
      winner = row;
    }
    acc = 0.0;
    --k;
  }
  rp.x[i] = best;
  if (winner < 0) {
    rp.cstat[i] = down ? kAtUpper : kAtLower;
  } else {
    rp.cstat[i] = kBasic;
    rp.rstat[winner] = kAtLower;
  }
}

void undo_forcing_row(Replay &rp, const PostsolveRecord *r) {
  const bool at_min = r->kind == PS_FORCING_ROW_AT_MIN;
  const int i = r->index;
  double best = 0.0;
  int winner = -1;
  for (int k = 0; k < r->count; ++k) {
    const int q = r->ind[k];
    const double a = r->val[k];
    if (a == 0.0) continue;
    // At the minimum a > 0 sits at its lower bound, at the maximum at its upper.
    const bool low = (a > 0.0) == at_min;
    rp.cstat[q] = low ? kAtLower : kAtUpper;
    const bool candidate = low ? rp.dj[q] < 0.0 : rp.dj[q] > 0.0;
    if (!candidate) continue;
    const double ratio = rp.dj[q] / a;
    if (at_min ? ratio < best : ratio > best) {
      best = ratio;
      winner = q;
    }
  }
  if (winner < 0) {
    rp.rstat[i] = kBasic;
    return;
  }
  rp.rstat[i] = kAtLower;
  rp.cstat[winner] = kBasic;
  rp.pi[i] = best;
  for (int k = 0; k < r->count; ++k) rp.dj[r->ind[k]] -= best * r->val[k];
}

// ---- Columns fixed or removed at a value (kinds 4, 5, 6, 15) ------------------------

void undo_fixed_column(Replay &rp, const PostsolveRecord *r) {
  const int i = r->index;
  const bool upper = r->kind == PS_COLUMN_AT_UPPER;
  rp.x[i] = r->kind == PS_EMPTY_FREE_COLUMN ? 0.0 : upper ? r->d2 : r->d1;
  rp.dj[i] = rp.gradient(i, r->d0) - rp.sum_pi(r, 0, r->count);
  switch (r->kind) {
    case PS_FIXED_COLUMN:
      rp.cstat[i] = rp.dj[i] < -rp.tau ? kAtUpper : kAtLower;
      break;
    case PS_COLUMN_AT_LOWER:
    case PS_COLUMN_AT_UPPER:
      rp.cstat[i] = upper ? kAtUpper : kAtLower;
      break;
    default:  // PS_EMPTY_FREE_COLUMN
      rp.cstat[i] = kFree;
      break;
  }
}

// ---- Singleton rows (kinds 7, 8, 9) ---------------------------------------------------

void undo_singleton_row(Replay &rp, const PostsolveRecord *r) {
  const int i = r->index;
  const int q = r->ind[0];
  const double a = r->val[0];
  if (r->kind == PS_ROW_SINGLETON_BOTH) {
    rp.pi[i] = rp.dj[q] / a;
    rp.dj[q] = 0.0;
    rp.cstat[q] = kBasic;
    rp.rstat[i] = kAtLower;
    rp.x[q] = r->d0 / a;
    return;
  }
  const bool lower = r->kind == PS_ROW_SINGLETON_LOWER;
  if (lower ? rp.skip_lower(q, r->d1) : rp.skip_upper(q, r->d2)) return;
  const double rho = rp.dj[q] / a;
  if (rp.with_basis) {
    const int s = rp.cstat[q];
    if (s == (lower ? kAtLower : kAtUpper)) {
      rp.cstat[q] = kBasic;
      rp.rstat[i] = kAtLower;
      rp.pi[i] = rho;
      rp.dj[q] = 0.0;
    } else if (s == kBasic || s == (lower ? kAtUpper : kAtLower)) {
      rp.rstat[i] = kBasic;
    }
    return;
  }
  if (lower ? rp.dj[q] < 0.0 : rp.dj[q] > 0.0) return;
  // The bound the row gave is active when the reduced cost pushes against it.
  const bool active = lower ? (a > 0.0 && rho > 0.0) || (a < 0.0 && rho < 0.0)
                            : (a > 0.0 && rho < 0.0) || (a < 0.0 && rho > 0.0);
  if (active) {
    rp.pi[i] = rho;
    rp.dj[q] = 0.0;
  } else {
    rp.pi[i] = 0.0;
  }
}

// ---- Column singletons (kinds 14, 16, 17) ---------------------------------------------

// x of the substituted column from its row: (rhs - sum of the others) / a.
double substituted_value(const Replay &rp, const PostsolveRecord *r) {
  return (r->val[2] - rp.sum_x(r, 3, r->count)) / r->val[0];
}

void undo_free_singleton(Replay &rp, const PostsolveRecord *r) {
  const int i = r->index;
  const int q = r->ind[0];
  const double a = r->val[0];
  rp.cstat[q] = kBasic;
  rp.pi[i] = r->val[1] / a;
  rp.dj[q] = 0.0;
  rp.rstat[i] = kAtLower;
  rp.x[q] = substituted_value(rp, r);
}

void undo_slack_singleton(Replay &rp, const PostsolveRecord *r) {
  const int i = r->index;
  const int q = r->ind[0];
  const double a = r->val[0];
  if (rp.cstat[q] < 0) {
    rp.cstat[q] = r->kind == PS_SLACK_SINGLETON_LOWER ? rp.rstat[i] : kAtUpper - rp.rstat[i];
  }
  rp.rstat[i] = kAtLower;
  rp.x[q] = substituted_value(rp, r);
  rp.dj[q] -= a * rp.pi[i];
}

// ---- Aggregator (kinds 18 to 21) ------------------------------------------------------

void undo_aggregated_column(Replay &rp, const PostsolveRecord *r) {
  const int j = r->index;
  const int c = r->count;
  const int row = r->ind[1];
  const double a = r->val[1];
  const int e = r->ind[c + 2];
  rp.pi[row] = (rp.sigma * r->val[0] - rp.sum_pi(r, 2, c + 2)) / a;
  rp.rstat[row] = kAtLower;
  rp.cstat[j] = kBasic;
  rp.dj[j] = 0.0;
  rp.x[j] = 0.0;
  rp.x[j] = (r->val[c + 2] - rp.sum_x(r, c + 3, e)) / a;
}

// Status of the substituted column j when its reduced cost is zero, from the
// kept column's status before the record.
int doubleton_tie_status(int kept_status, double aj, double ak) {
  if (kept_status == kAtLower) return aj * ak >= 0.0 ? kAtUpper : kAtLower;
  if (kept_status == kAtUpper) return aj * ak <= 0.0 ? kAtUpper : kAtLower;
  return -1;
}

void undo_doubleton(Replay &rp, const PostsolveRecord *r) {
  const int i = r->index;
  const int k = r->ind[0];
  const double ak = r->val[0];
  const int j = r->ind[1];
  const double aj = r->val[1];
  if (!rp.vectors) rp.x[j] = (r->val[2] - ak * rp.x[k]) / aj;
  const int ks = rp.cstat[k];
  bool applies = false;
  if (r->kind == PS_DOUBLETON_LOWER) {
    if (rp.skip_lower(k, r->d1)) return;
    applies = rp.with_basis ? ks == kAtLower : rp.dj[k] >= 0.0;
  } else if (r->kind == PS_DOUBLETON_UPPER) {
    if (rp.skip_upper(k, r->d2)) return;
    applies = rp.with_basis ? ks == kAtUpper : rp.dj[k] <= 0.0;
  } else {
    const bool on_lower = rp.with_basis ? ks == kAtLower : rp.dj[k] >= 0.0;
    const bool on_upper = rp.with_basis ? ks == kAtUpper : rp.dj[k] < 0.0;
    if ((on_lower && rp.skip_lower(k, r->d1)) || (on_upper && rp.skip_upper(k, r->d2))) return;
    applies = rp.with_basis ? ks != kBasic : rp.dj[k] != 0.0;
  }
  if (!applies) return;
  // k's reduced cost over its rows (r among them), whose gradient holds its
  // quadratic term: the dual of r moves by as much as makes it 0.
  const int c = r->count;
  const double acc = rp.gradient(k, r->val[3]) - rp.sum_pi(r, 4, c + 4);
  const double old = rp.pi[i];
  rp.pi[i] = old + acc / ak;
  rp.dj[j] = (old - rp.pi[i]) * aj;
  rp.dj[k] = 0.0;
  if (!rp.with_basis) return;
  rp.cstat[k] = kBasic;
  if (rp.dj[j] < -rp.tau) {
    rp.cstat[j] = kAtUpper;
  } else if (rp.dj[j] > rp.tau) {
    rp.cstat[j] = kAtLower;
  } else {
    rp.cstat[j] = doubleton_tie_status(ks, aj, ak);
  }
}

// ---- Parallel columns and rows (kinds 24, 32, 33) ---------------------------------------

void undo_duplicate_column(Replay &rp, const PostsolveRecord *r) {
  const int j = r->index;
  const int k = r->ind[2];
  const double v = r->val[2];
  const bool basis = rp.with_basis;
  rp.dj[k] = rp.dj[j] / v;
  const double z = rp.x[j];
  if (r->kind == PS_DUPLICATE_COLUMN_OPEN) {
    // j takes z on its open side: above its lower bound, below its upper.
    const bool to_removed = r->ind[0] == kAtUpper ? z > 0.0 : z < 0.0;
    if (basis && rp.cstat[j] != kBasic) {
      rp.x[j] = r->val[0];
      rp.x[k] = r->val[1];
      rp.cstat[j] = r->ind[0];
      rp.cstat[k] = r->ind[1];
    } else if (to_removed) {
      if (basis) rp.cstat[k] = rp.cstat[j];
      rp.x[k] = r->val[1] + v * z;
      if (basis) rp.cstat[j] = r->ind[0];
      rp.x[j] = r->val[0];
    } else {
      if (basis) rp.cstat[k] = r->ind[1];
      rp.x[k] = r->val[1];
      rp.x[j] = z + r->val[0];
    }
    return;
  }
  const double s = v > 0.0 ? 1.0 : -1.0;
  const double t = r->val[0] + r->val[1] / v;
  if (s * z > s * t) {
    if (basis) {
      rp.cstat[k] = v > 0.0 ? rp.cstat[j] : kAtUpper - rp.cstat[j];
      rp.cstat[j] = r->ind[0];
    }
    rp.x[k] = v * (z - r->val[0]);
    rp.x[j] = r->val[0];
  } else {
    if (basis) rp.cstat[k] = r->ind[1];
    rp.x[k] = r->val[1];
    rp.x[j] = z - r->val[1] / v;
  }
}

void undo_rows_to_equality(Replay &rp, const PostsolveRecord *r) {
  const int i = r->index;
  const int k = r->ind[2];
  if (rp.with_basis && rp.rstat[i] == kBasic) return;
  const char former = static_cast<char>(r->ind[0] & 0xff);
  if ((former == 'L' && rp.pi[i] > rp.tau) || (former == 'G' && rp.pi[i] < -rp.tau)) {
    rp.pi[k] = r->val[2] * rp.pi[i];
    rp.pi[i] = 0.0;
    rp.rstat[k] = rp.rstat[i];
    rp.rstat[i] = kBasic;
  }
}

// ---- Dual bound columns (kind 25) ---------------------------------------------------------

void undo_dual_bound_column(Replay &rp, const PostsolveRecord *r) {
  const int i = r->index;
  const int row = r->ind[0];
  const double a = r->val[0];
  const double q = rp.slack[row] / a;
  rp.dj[i] = rp.sigma * r->d0 - a * rp.pi[row];
  if (rp.with_basis) {
    const int s = rp.rstat[row];
    if (s == kBasic || s == kFree) {
      if (std::fabs(rp.dj[i]) <= rp.tau) {
        rp.cstat[i] = s;
        rp.rstat[row] = kAtLower;
        rp.x[i] = q;
        rp.slack[row] = 0.0;
      } else {
        rp.cstat[i] = rp.dj[i] > rp.tau ? kAtLower : kAtUpper;
      }
    } else {
      rp.cstat[i] = !pre_inf_lower(r->d1) ? kAtLower : kAtUpper;
    }
    return;
  }
  if ((pre_inf_lower(r->d1) && q < 0.0) || (pre_inf_upper(r->d2) && q > 0.0)) {
    rp.x[i] = q;
    rp.slack[row] = 0.0;
  }
}

void undo_record(Replay &rp, const PostsolveRecord *r) {
  switch (r->kind) {
    case PS_SLACK_COLUMN_DOWN:
    case PS_SLACK_COLUMN_UP:
      undo_slack_column(rp, r);
      break;
    case PS_FIXED_COLUMN:
    case PS_COLUMN_AT_LOWER:
    case PS_COLUMN_AT_UPPER:
    case PS_EMPTY_FREE_COLUMN:
      undo_fixed_column(rp, r);
      break;
    case PS_ROW_SINGLETON_LOWER:
    case PS_ROW_SINGLETON_UPPER:
    case PS_ROW_SINGLETON_BOTH:
      undo_singleton_row(rp, r);
      break;
    case PS_FORCING_ROW_AT_MIN:
    case PS_FORCING_ROW_AT_MAX:
      undo_forcing_row(rp, r);
      break;
    case PS_FREE_COLUMN_SINGLETON:
      undo_free_singleton(rp, r);
      break;
    case PS_SLACK_SINGLETON_LOWER:
    case PS_SLACK_SINGLETON_UPPER:
      undo_slack_singleton(rp, r);
      break;
    case PS_AGGREGATED_COLUMN:
      undo_aggregated_column(rp, r);
      break;
    case PS_DOUBLETON_LOWER:
    case PS_DOUBLETON_UPPER:
    case PS_DOUBLETON_BOTH:
      undo_doubleton(rp, r);
      break;
    case PS_DUPLICATE_COLUMN_OPEN:
    case PS_DUPLICATE_COLUMN_MERGED:
      undo_duplicate_column(rp, r);
      break;
    case PS_DUAL_BOUND_COLUMN:
      if (!rp.vectors) undo_dual_bound_column(rp, r);
      break;
    case PS_ROWS_TO_EQUALITY:
      undo_rows_to_equality(rp, r);
      break;
    default:
      break;
  }
}

// Without a basis: columns fixed at an original bound take it, with their
// reduced costs from the duals; then every slack follows from x.
void finish_without_basis(Replay &rp, Problem *lp) {
  const ProblemData *d = rp.d;
  for (int j = 0; j < rp.rec->ncols && j < d->ncols_rng; ++j) {
    const int code = rp.rec->colmap[j];
    if (code != PRE_COL_AT_LOWER && code != PRE_COL_AT_UPPER) continue;
    const double s = rp.scaled ? d->colscale[j] : 1.0;
    const double bound = code == PRE_COL_AT_LOWER ? d->lb[j] : d->ub[j];
    rp.x[j] = bound / s;
    double sum = 0.0;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      sum += d->matval[p] * rp.pi[i] * (rp.scaled ? d->rowscale[i] : 1.0);
    }
    rp.dj[j] = (rp.sigma * d->obj[j] - sum) * s;
  }
  slack_from_x(lp, rp.x, rp.slack, 1);
}

}  // namespace

void pre_replay_basis(Environment *env, Problem *lp, int *rstat, int *cstat, double *x,
                      double *slack, double *pi, double *dj, int without_basis) {
  const PresolveRecord *rec = lp->presolve;
  const bool vectors = without_basis == PRE_REPLAY_VECTORS;
  Replay rp{lp->data, rec, lp_is_scaled(lp) != 0, without_basis == 0, vectors, rec->objsen,
            run_general(env)->optimality_tol, rstat, cstat, x, slack, pi, dj, nullptr};
  for (const PostsolveRecord *r = rec->stack; r; r = r->next) undo_record(rp, r);
  if (without_basis && !vectors) finish_without_basis(rp, lp);
}

void pre_replay_qp(Environment *env, Problem *lp, int *rstat, int *cstat, double *x,
                   double *slack, double *pi, double *dj, const double *qdiag) {
  const PresolveRecord *rec = lp->presolve;
  Replay rp{lp->data, rec,    lp_is_scaled(lp) != 0, false, false, rec->objsen,
            run_general(env)->optimality_tol, rstat, cstat, x, slack, pi, dj, qdiag};
  for (const PostsolveRecord *r = rec->stack; r; r = r->next) undo_record(rp, r);
  finish_without_basis(rp, lp);
}
