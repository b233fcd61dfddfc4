// The simplex methods' answers to ZLVgetcallbackinfo: the progress of the
// primal and dual simplex and of the crossover, read from the working problem.
#include "env/callback.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

// ---- Progress measures ------------------------------------------------------

double cb_dual_infeas_measure(Problem *lp) {
  // Sums the magnitudes of the negative reduced costs of the nonbasic columns: values -3, 2 and
  // -0.5 give 3.5. The stored dj serve when they are usable; otherwise each reduced cost is worked
  // out from the duals in pi, so a query can overwrite sol->pi.
  Solution *sol = lp->solution;
  PrimalSimplexState *ps = lp->primal;
  const int ncols = lp->data->ncols_slk;
  const bool stale = ps && ps->dj_stale == kSplxNone;
  // Under partial pricing, or when dj is marked stale, the stored dj can't be read, so the loop
  // prices each column itself. Without a primal state the stored dj are taken as they stand.
  const bool recompute = ps && (ps->partial != nullptr || stale);
  // The duals are solved afresh only before the first iteration or when dj is stale; otherwise
  // partial pricing reads pi as it already stands. With no factor there is nothing to solve with,
  // and pi is used unchanged.
  if (recompute && (sol->itcnt == 0 || stale) && lp->lu) {
    lu_btran(lp->lu, sol->cost_b, sol->pi);
  }
  double sum = 0.0;
  for (int j = 0; j < ncols; j++) {
    // A basic column has a reduced cost of zero by definition, so it adds nothing.
    if (sol->cstat[j] == COL_BASIC) continue;
    double d = 0.0;
    if (recompute) {
      primal_reduced_cost(lp, j, &d, sol->pi);
    } else {
      d = sol->dj[j];
    }
    if (d < 0.0) sum -= d;
  }
  return sum;
}

// Adds up how far each basic value lies outside its bounds, with no tolerance: for bounds 0 and 4,
// x = 6 adds 2 and x = -1 adds 1. The caller must have checked head and x_b.
double cb_primal_infeas_measure(Problem *lp) {
  const Solution *sol = lp->solution;
  const ProblemData *data = lp->data;
  double sum = 0.0;
  for (int i = 0; i < data->nrows; i++) {
    const int j = sol->head[i];
    const double x = sol->x_b[i];
    // Only columns below ncols_rng have their bounds read from lb and ub; a later one is held to x
    // >= 0 alone.
    if (j < data->ncols_rng) {
      const double lb = data->lb[j], ub = data->ub[j];
      // The test against ub keeps to one violation per variable even if the bounds cross: with lb
      // = 5, ub = 2 and x = 3, only the excess of 1 over ub is added.
      if (x < lb && x <= ub) {
        sum += lb - x;
      } else if (x > ub) {
        sum += x - ub;
      }
    } else if (x < 0.0) {
      sum -= x;
    }
  }
  return sum;
}

// ---- LP getters -------------------------------------------------------------

int cbinfo_primal(Problem *lp, int code, void *result) {
  if (!lp_is_valid(lp) || !lp->primal || !lp->solution) return ZLV_ERR_CALLBACK;
  Solution *sol = lp->solution;
  const int phase = lp->primal->phase;
  switch (code) {
    case ZLV_CB_INFO_PRIMAL_OBJ:
      // In phase 1 objval doesn't hold the user's objective, so that is computed for the query.
      return cb_put_dbl(result, phase == 1 ? sum_infeasibilities(lp, 1, 2) : sol->objval);
    case ZLV_CB_INFO_PRIMAL_INFMEAS:
      // The phase 1 sum is written back to objval, so later queries reuse it until it is marked
      // out of date again.
      if (phase == 1) {
        // In phase 1 the stored objective is the infeasibility sum; a negative
        // value marks it out of date.
        if (sol->objval < 0.0) sol->objval = sum_infeasibilities(lp, 1, 1);
        return cb_put_dbl(result, sol->objval);
      }
      // Here objval holds the real objective, so the sum is returned without being stored.
      return cb_put_dbl(result, sum_infeasibilities(lp, 1, 1));
    case ZLV_CB_INFO_DUAL_INFMEAS:
      // The measure reads these arrays unchecked, so their absence is reported here.
      if (!sol->cstat || !sol->dj || !sol->pi) return ZLV_ERR_CALLBACK;
      return cb_put_dbl(result, cb_dual_infeas_measure(lp));
    case ZLV_CB_INFO_PRIMAL_FEAS:
      // Phase 1 answers 0 and phase 2 answers 1.
      return cb_put_int(result, phase - 1);
    case ZLV_CB_INFO_ITCOUNT:
      return cb_put_int(result, sol->itcnt);
    case ZLV_CB_INFO_USER_PROBLEM:
      return cb_put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_dual(Problem *lp, int code, void *result) {
  if (!lp_is_valid(lp) || !lp->dual || !lp->solution) return ZLV_ERR_CALLBACK;
  Solution *sol = lp->solution;
  const int phase = lp->dual->phase;
  switch (code) {
    case ZLV_CB_INFO_DUAL_OBJ:
      return cb_put_dbl(result, phase == 1 ? sum_infeasibilities(lp, 1, 2) : sol->objval);
    case ZLV_CB_INFO_PRIMAL_INFMEAS:
      // cb_primal_infeas_measure indexes both arrays without a check.
      if (!sol->head || !sol->x_b) return ZLV_ERR_CALLBACK;
      return cb_put_dbl(result, cb_primal_infeas_measure(lp));
    case ZLV_CB_INFO_DUAL_INFMEAS:
      // As in the primal, phase 1 keeps its infeasibility sum in objval, with a negative value for
      // out of date; phase 2 must leave objval alone.
      if (phase == 1) {
        if (sol->objval < 0.0) sol->objval = dual_infeas_sum(lp, 1, 1);
        return cb_put_dbl(result, sol->objval);
      }
      return cb_put_dbl(result, dual_infeas_sum(lp, 1, 1));
    case ZLV_CB_INFO_DUAL_FEAS:
      return cb_put_int(result, phase - 1);
    case ZLV_CB_INFO_ITCOUNT:
      return cb_put_int(result, sol->itcnt);
    case ZLV_CB_INFO_USER_PROBLEM:
      return cb_put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_crossover(Problem *lp, int where_from, int code, void *result) {
  // Neither simplex state is required, since the counts come from the solution record alone.
  if (!lp_is_valid(lp) || !lp->solution) return ZLV_ERR_CALLBACK;
  const Solution *sol = lp->solution;
  switch (code) {
    case ZLV_CB_INFO_PRIMAL_PUSHES:
      return cb_put_int(result, sol->crossppush);
    case ZLV_CB_INFO_PRIMAL_EXCHANGES:
      return cb_put_int(result, sol->crosspexch);
    case ZLV_CB_INFO_DUAL_PUSHES:
      return cb_put_int(result, sol->crossdpush);
    case ZLV_CB_INFO_DUAL_EXCHANGES:
      return cb_put_int(result, sol->crossdexch);
    case ZLV_CB_INFO_SUPERBASICS:
      // Any where_from other than the primal crossover reads the dual list.
      return cb_put_int(result,
                        where_from == ZLV_CB_PRIMAL_CROSSOVER ? sol->psb.length : sol->dsb.length);
    case ZLV_CB_INFO_USER_PROBLEM:
      return cb_put_problem(result, lp->self2);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

void simplex_cb_register() {
  cb_answerer_register(ZLV_CB_PRIMAL, ZLV_CB_PRIMAL,
                       [](Environment *, void *cbdata, int, int code, void *result) {
                         return cbinfo_primal(static_cast<Problem *>(cbdata), code, result);
                       });
  cb_answerer_register(ZLV_CB_DUAL, ZLV_CB_DUAL,
                       [](Environment *, void *cbdata, int, int code, void *result) {
                         return cbinfo_dual(static_cast<Problem *>(cbdata), code, result);
                       });
  // One answerer serves both crossovers, so unlike the two above it passes where_from on.
  cb_answerer_register(ZLV_CB_PRIMAL_CROSSOVER, ZLV_CB_DUAL_CROSSOVER,
                       [](Environment *, void *cbdata, int where_from, int code, void *result) {
                         return cbinfo_crossover(static_cast<Problem *>(cbdata), where_from, code,
                                                 result);
                       });
}
