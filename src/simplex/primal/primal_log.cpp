// The iteration log of the primal simplex and the switch from partial
// pricing to devex.
//
// Automatic pricing (mode 0) starts with partial pricing, which is cheap per
// iteration but chooses poorer columns.  After each refactorization the
// switch compares the work of a devex iteration, which forms the pivot row
// over the nonbasic columns (N of their nonzeros), with the work of the
// factor (F, the nonzeros of L and U): devex is taken when the nonbasic
// part is small against the factor, when the run is in phase 2 with a
// factor of comparable size, or when the run has gone on long relative to
// its size.
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/iteration_log.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Keeps the factor's nonzero count away from zero in the ratios.
constexpr double kFactorFloor = 1e-10;
// The switch rules (N: nonzeros of the nonbasic columns, F: nonzeros of the
// factor, k: iterations per column, m: rows).
constexpr double kPerturbedRatio = 5.0;      // perturbed, not at start: N < 5 F
constexpr double kPhase2Factor = 9.0;        // phase 2: 9 F > 4 N
constexpr double kPhase2Nonbasic = 4.0;
constexpr int kLargeRows = 1000;             // m >= 1000: 2 F > 3 N
constexpr double kLargeFactor = 2.0;
constexpr double kLargeNonbasic = 3.0;
constexpr double kIterationRatio = 2.0;      // N / F < 2 k
// Column mark of a candidate listed by partial pricing.
constexpr int kMarkListed = 1;

// The phase objective as logged: the infeasibility sum in phase 1,
// recomputed when the stored one is negative.
double logged_objective(Problem *lp, int phase) {
  double v = lp->solution->objval;
  if (phase == 1 && (v < 0.0 || std::signbit(v))) v = sum_infeasibilities(lp, 1, 1);
  return v;
}

bool devex_is_cheaper(Problem *lp, int perturb_at_start) {
  const ProblemData *d = lp->data;
  const LuFactor *lu = lp->lu;
  const PrimalSimplexState *ps = lp->primal;
  const double N = static_cast<double>(lp->splx->bound_count_a) - lu->basis_nnz;
  const double F = static_cast<double>(lu->factor_nnz) + kFactorFloor;
  const double k = lp->solution->itcnt / (d->ncols_slk + kFactorFloor);
  if (lp_has_simplex_data(lp) && perturb_at_start == 0 && N < kPerturbedRatio * F) return true;
  if (ps->phase == 2 && kPhase2Factor * F > kPhase2Nonbasic * N) return true;
  if (d->nrows >= kLargeRows && kLargeFactor * F > kLargeNonbasic * N) return true;
  return N / F < kIterationRatio * k;
}

// Devex replaces partial pricing: the listed candidates lose their marks,
// the partial record goes, the reduced costs are recomputed before the next
// pick under fresh reference weights.
void take_devex(Problem *lp) {
  PrimalSimplexState *ps = lp->primal;
  PartialPricingRecord *partial = ps->partial;
  int *marks = lp->splx->colmark;
  for (int k = 0; k < partial->cand_count; ++k) {
    const int j = partial->cand_col[k];
    if (marks[j] == kMarkListed) marks[j] = kMarkNormal;
  }
  primal_partial_free(lp);
  ps->dj_stale = kSplxNone;
  primal_load_signed_costs(lp);
  primal_reference_weights(lp);
  stall_snapshot(&ps->stall, lp);
}

}  // namespace

void print_iteration_log(Environment *env, Problem *lp) {
  Channel *ch = env->results_channel;
  const Solution *sol = lp->solution;
  const int phase = lp->primal->phase;
  if (sol->itcnt == 1) ZLVmsg(ch, "\nIteration log . . .\n");
  if (phase == 1) {
    const double v = logged_objective(lp, phase);
    if (lp_is_scaled(lp))
      ZLVmsg(ch, "Iteration: %5d    Scaled infeas = %20.6f\n", sol->itcnt, v);
    else
      ZLVmsg(ch, "Iteration: %5d    Infeasibility = %20.6f\n", sol->itcnt, v);
  } else {
    ZLVmsg(ch, "Iteration: %5d    Objective     = %20.6f\n", sol->itcnt, sol->objval);
  }
  ZLVflushchannel(env, ch);
}

void primal_log_detail(Environment *env, Problem *lp) {
  const Solution *sol = lp->solution;
  const int phase = lp->primal->phase;
  const int entering = lp->splx ? lp->splx->after_rowvec_a : -1;
  const char *move = nullptr;
  if (entering >= 0 && sol->cstat[entering] != COL_BASIC) {
    move = sol->cstat[entering] == COL_AT_UPPER ? "    goes to upper bound\n"
                                                : "    goes to lower bound\n";
  }
  splx_log_detail_line(env, lp, "\nIteration           Objective     ", phase == 1,
                       logged_objective(lp, phase), move);
}

int switch_to_devex(Environment *env, Problem *lp, int perturb_at_start) {
  PrimalSimplexState *ps = lp->primal;
  if (!ps || ps->pricing_mode != 0 || !ps->partial || !lp->lu || !lp->splx) return 0;
  if (!devex_is_cheaper(lp, perturb_at_start)) return 0;

  ps->pricing_mode = 1;
  PartialPricingRecord *partial = ps->partial;
  ps->partial = nullptr;  // hidden: the devex set-up frees the other records
  const int status = primal_setup_devex(lp);
  ps->partial = partial;
  if (status != 0) {
    if (status == ZLV_ERR_NO_MEMORY)
      ZLVmsgstr(env->warning_channel, "Not enough memory for devex.\n");
    primal_devex_free(lp);
    free_rowwise_copy(lp);
    free_partitioned_rowwise_copy(lp);
    free_pivot_row_cache(lp);
    ps->pricing_mode = -1;
    // The rejected-candidate list is partial pricing's again.
    ps->retry_list = partial->cand_list;
    ps->retry_limit = lp->splx->run_word;
    return 0;
  }
  take_devex(lp);
  if (run_general(env)->lp_display) {
    ZLVmsgstr(env->results_channel,
              lp->solution->itcnt == 0 ? "Using devex.\n" : "Switched to devex.\n");
  }
  return 1;
}
