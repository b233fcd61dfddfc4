// Stall control of the simplex loops and the tolerance memory kept across
// runs of one problem.
//
// Every iteration ends with stall_check.  It watches the progress objective
// of the current phase; when no progress was made within the stall window it
// starts (or repeats) a perturbation, and when a perturbation is already in
// force it adjusts the tolerances to the residual noise and shifts the
// infeasible variables.  The tolerance memory in the ProblemData lets later
// runs of the same problem start with a tighter working tolerance when an
// earlier run went on long after it first looked optimal.
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/perturb.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

// Owned by the dual and primal loops: refactor and recompute what the method
// keeps (0 or a factorization status), and the phase objectives (the
// infeasibility sum in phase 1, the objective in phase 2).
int dual_refactor_if_needed(Environment *env, Problem *lp);
int primal_refactor_if_needed(Environment *env, Problem *lp, int perturb_at_start);
double dual_infeas_sum(Problem *lp, int scaled, int phase);
double sum_infeasibilities(Problem *lp, int run_terms, int phase);

namespace {

// Offset that keeps the progress objective strictly on one side of a tie.
constexpr double kProgressNudge = 1e-10;
// Working tolerances the memory never shrinks below.
constexpr double kAdaptedTolFloor = 1e-9;

inline bool dual_method(const Problem *lp) {
  const int method = lp->solution ? lp->solution->method : 0;
  return method == kMethodDual || method == 7;
}

// Phase of the state of the running method (0 when it has none).
int running_phase(const Problem *lp) {
  if (dual_method(lp)) return lp->dual ? lp->dual->phase : 0;
  return lp->primal ? lp->primal->phase : 0;
}

inline int superbasic_count(const Solution *sol) { return sol->psb.length + sol->dsb.length; }

// Progress of the progress objective against the reference: phase 1 falls;
// phase 2 rises for the dual and falls for the primal.
bool is_progress(double value, double reference, int phase, bool dual) {
  if (phase == 1) return value < reference;
  return dual ? value > reference : value < reference;
}

// The last pivot let an artificial column leave or a free structural column
// enter: progress of its own kind.
bool pivot_counts_as_progress(const Problem *lp) {
  const SimplexState *st = lp->splx;
  const ProblemData *d = lp->data;
  const int entering = st->after_rowvec_a;
  const int position = st->after_rowvec_b;
  const int leaving = st->after_rowvec_c;
  if (position < 0 || entering < 0) return false;
  if (leaving >= d->ncols_slk) return true;
  return entering < d->ncols && d->lbkind[entering] == kBoundInfinite &&
         d->ubkind[entering] == kBoundInfinite;
}

int stall_window_for(const Environment *env, const Problem *lp) {
  const int param = run_general(env)->perturb_limit;
  if (param > 0) return param;
  const int method = lp->solution ? lp->solution->method : 0;
  const int s = dual_method(lp) ? lp->data->ncols_rng : lp->data->nrows;
  if (method != kMethodPrimal) return s < 1000 ? 50 : 100;
  if (s < 1000) return 400;
  if (s < 5000) return 500;
  if (s < 7500) return 600;
  if (s < 10000) return 700;
  if (s < 15000) return 900;
  if (s < 20000) return 1100;
  if (s < 30000) return 1600;
  if (s < 40000) return 2100;
  return 2600;
}

int check_period_for(int m) {
  if (m < 5000) return 501;
  if (m < 10000) return 1000;
  if (m < 50000) return 2000;
  if (m < 100000) return 10000;
  return 20000;
}

// Raises a tolerance to the residual bound; loosens it one step when that
// did not make it grow.
void raise_or_loosen(Problem *lp, double *tol, bool dual_residual) {
  const double before = *tol;
  if (dual_residual) {
    dual_tol_from_residual(lp, tol);
  } else {
    primal_tol_from_residual(lp, tol);
  }
  if (!(*tol > before)) tolerance_loosen(tol);
}

// No perturbation in force: move the objective limit out of the way, perturb
// and refactor.
int start_perturbation(StallRecord *rec, Environment *env, Problem *lp, int flag) {
  Solution *sol = lp->solution;
  SimplexState *st = lp->splx;
  const bool dual = dual_method(lp);
  const double sense = static_cast<double>(lp->data->objsen);
  if (running_phase(lp) == 2) {
    const double g = 0.01 * std::fabs(sol->objval);
    const double value = sense * sol->objval;
    if (dual && value > st->objlim - g) {
      st->objlim += g;
    } else if (!dual && value > st->objlim + g) {
      st->objlim -= g;
    }
  }

  PerturbationRecord *pr = dual ? &lp->dual->perturb : &lp->primal->perturb;
  if (dual) {
    dual_perturb(pr, env, lp);
  } else {
    primal_perturb(pr, env, lp);
  }
  if (pr->count > 1 && pr->magnitude <= kPerturbRepeatMax) {
    rec->window = rec->window > kSplxNone / 2 ? kSplxNone : 2 * rec->window;
  }
  const int status = dual ? dual_refactor_if_needed(env, lp)
                          : primal_refactor_if_needed(env, lp, flag);
  if (status == 0) stall_snapshot(rec, lp);
  return status;
}

// A perturbation is in force and still no progress: follow the residual
// noise with the tolerances and shift what is infeasible.
void adjust_tolerances(StallRecord *rec, Problem *lp) {
  Solution *sol = lp->solution;
  const bool dual = dual_method(lp);
  if (rec->restore_count < 2) rec->tightened = 1;
  if (!dual && lp->lu) lu_btran(lp->lu, sol->cost_b, sol->pi);

  if (dual) {
    DualSimplexState *ds = lp->dual;
    if (ds->phase == 1) {
      if (rec->restore_count > 1) {
        raise_or_loosen(lp, &ds->phase1_feas_tol, false);
        tolerance_tighten(&ds->phase1_tol);
      } else {
        const double before = ds->opt_tol;
        dual_tol_from_residual(lp, &ds->opt_tol);
        if (!(ds->opt_tol > before)) {
          tolerance_loosen(&ds->opt_tol);
          tolerance_loosen(&ds->phase1_tol);
        }
      }
    } else {
      raise_or_loosen(lp, &ds->feas_tol, false);
      tolerance_tighten(&ds->phase1_tol);
      dual_shift_sweep(&ds->perturb, lp);
    }
    return;
  }
  PrimalSimplexState *ps = lp->primal;
  if (ps->phase == 1) {
    if (rec->restore_count > 1) {
      raise_or_loosen(lp, &ps->phase1_opt_tol, true);
      tolerance_tighten(&ps->class_tol);
    } else {
      const double before = ps->feas_tol;
      primal_tol_from_residual(lp, &ps->feas_tol);
      if (!(ps->feas_tol > before)) {
        tolerance_loosen(&ps->feas_tol);
        tolerance_loosen(&ps->class_tol);
      }
    }
  } else {
    raise_or_loosen(lp, &ps->opt_tol, true);
    tolerance_tighten(&ps->class_tol);
    primal_shift_sweep(&ps->perturb, lp);
  }
}

}  // namespace

// ---- Progress window ------------------------------------------------------------------

void stall_record_init(StallRecord *rec, Environment *env, Problem *lp) {
  rec->ref_objective = 0.0;
  rec->measure_iter = 0;
  rec->record_iter = 0;
  rec->phase = 0;
  rec->superbasic_count = 0;
  rec->tightened = 0;
  rec->restore_count = 0;
  rec->rate = kStallInitialRate;
  rec->window = stall_window_for(env, lp);
  rec->check_period = check_period_for(lp->data->nrows);
}

double stall_objective(Problem *lp) {
  const double f = lp->solution->objval;
  if (running_phase(lp) == 1) return f - kProgressNudge;
  const double value = static_cast<double>(lp->data->objsen) * f;
  return dual_method(lp) ? value + kProgressNudge : value - kProgressNudge;
}

void stall_snapshot(StallRecord *rec, Problem *lp) {
  const Solution *sol = lp->solution;
  rec->phase = running_phase(lp);
  rec->record_iter = sol->itcnt;
  rec->superbasic_count = superbasic_count(sol);
  rec->ref_objective = stall_objective(lp);
}

int stall_measure(StallRecord *rec, Problem *lp) {
  Solution *sol = lp->solution;
  const int t = sol->itcnt;
  if (rec->measure_iter == t) return 0;
  const int phase = running_phase(lp);
  const bool dual = dual_method(lp);
  const int which = phase == 1 ? 1 : 2;
  const double before = sol->objval;
  sol->objval = dual ? dual_infeas_sum(lp, 1, which) : sum_infeasibilities(lp, 1, which);
  // A count that went backwards (a new run on an old record) gives no rate.
  const double span = static_cast<double>(t) - rec->measure_iter;
  if (span > 0.0) rec->rate = std::fabs(sol->objval - before) / span;
  const bool progress = is_progress(stall_objective(lp), rec->ref_objective, phase, dual);
  if (progress) stall_snapshot(rec, lp);
  rec->measure_iter = t;
  return progress ? 1 : 0;
}

int stall_rate_progress(StallRecord *rec, Problem *lp) {
  const Solution *sol = lp->solution;
  const double e = (static_cast<double>(sol->itcnt) - rec->measure_iter) * 10.0 * rec->rate;
  const double f = sol->objval;
  const double value = static_cast<double>(lp->data->objsen) * f;
  bool progress;
  if (running_phase(lp) == 1) {
    progress = rec->ref_objective - e > f;
  } else if (dual_method(lp)) {
    progress = value > rec->ref_objective + e;
  } else {
    progress = rec->ref_objective - e > value;
  }
  if (progress) {
    stall_snapshot(rec, lp);
    return 1;
  }
  return stall_measure(rec, lp);
}

int stall_check(StallRecord *rec, Environment *env, Problem *lp, int flag) {
  const Solution *sol = lp->solution;
  const int t = sol->itcnt;
  const int period = rec->check_period;
  if (period > 0 && (t - rec->measure_iter) % period == period - 1 && stall_measure(rec, lp)) {
    return 0;
  }
  if (running_phase(lp) != rec->phase) {
    stall_snapshot(rec, lp);
    return 0;
  }
  const int superbasics = superbasic_count(sol);
  if (superbasics < rec->superbasic_count || pivot_counts_as_progress(lp)) {
    rec->record_iter = t;
    rec->superbasic_count = superbasics;
    return 0;
  }
  if (static_cast<long long>(rec->record_iter) + rec->window >= t) return 0;

  const bool perturbed =
      (lp->primal && lp->primal->perturb.active) || (lp->dual && lp->dual->perturb.active);
  if (!perturbed) {
    if (stall_rate_progress(rec, lp)) return 0;
    return start_perturbation(rec, env, lp, flag);
  }
  if (static_cast<long long>(rec->record_iter) + period >= t || stall_rate_progress(rec, lp)) {
    return 0;
  }
  adjust_tolerances(rec, lp);
  stall_snapshot(rec, lp);
  return 0;
}

// ---- Tolerance memory ---------------------------------------------------------------------

void tol_sync_params(int *mark, Environment *env, Problem *lp) {
  *mark = -1;
  ProblemData *d = lp->data;
  const GeneralParamBlock *p = run_general(env);
  // A changed parameter undoes what earlier runs adapted.
  if (d->tol_dual_ref != p->adaptive_dual_tol) {
    d->tol_dual_ref = p->adaptive_dual_tol;
    d->tol_dual = p->adaptive_dual_tol;
  }
  if (d->tol_primal_ref != p->adaptive_primal_tol) {
    d->tol_primal_ref = p->adaptive_primal_tol;
    d->tol_primal = p->adaptive_primal_tol;
  }
}

void tol_mark_iteration(int *mark, int iterations) {
  if (*mark < 0) *mark = iterations;
}

void tol_adapt_after_run(int mark, Environment *env, Problem *lp) {
  if (!lp->splx || !lp->solution) return;
  ProblemData *d = lp->data;
  const GeneralParamBlock *p = run_general(env);
  if (lp->splx->tol_reset_request) {
    d->tol_adapt = 0;
    d->tol_dual = p->adaptive_dual_tol;
    d->tol_primal = p->adaptive_primal_tol;
  }
  const int n = lp->solution->itcnt;
  if ((!lp->primal && !lp->dual) || !d->tol_adapt || mark < 100 || n < 200) return;
  const double c = (static_cast<double>(n) + 1.0) / (static_cast<double>(mark) + 1.0);
  double *w = lp->primal ? &d->tol_primal : &d->tol_dual;
  double factor;
  if (c >= 50.0) {
    factor = 0.001;
  } else if (c >= 10.0) {
    factor = 0.01;
  } else if (c >= 2.0) {
    factor = 0.1;
  } else {
    return;
  }
  *w = std::fmax(kAdaptedTolFloor, factor * *w);
}
