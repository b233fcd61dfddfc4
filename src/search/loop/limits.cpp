// The tests that stop a search before its next node, in their order, and
// the test whether the objective can only take values on a grid.
#include <cmath>
#include <vector>

#include "env/callback.h"
#include "env/env.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

constexpr double kTiny = 1e-10;
constexpr double kCoefTol = 1e-8;      // a scaled coefficient this close to an integer is one
constexpr double kObjScale = 100.0;    // coefficients are measured in hundredths
constexpr double kGcdOverflow = 2.1e9; // beyond int: no common divisor is sought

int with_incumbent(bool has, int feasible, int none) { return has ? feasible : none; }

}  // namespace

int int_gcd(int a, int b) {
  while (b != 0) {
    const int r = a % b;
    a = b;
    b = r;
  }
  return a;
}


int search_gap_status(double incumbent, double best_bound, double rel_gap, double abs_gap) {
  const double gap = std::fabs(incumbent - best_bound);
  if ((std::fabs(incumbent) + kTiny) * rel_gap > gap || gap < abs_gap)
    return best_bound == incumbent ? ZLV_STAT_INTEGER_OPTIMAL_SOLUTION
                                   : ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE;
  return 0;
}

int search_check_limits(Environment *env, SearchState *state, NodeWork *settings,
                        CallbackContext *context) {
  const MipParamBlock *p = run_mip(env);
  const bool has = incumbent_has_solution(state->incumbent) != 0;
  if (p->mip_callback && p->mip_callback(env, context, ZLV_CB_MIP, p->mip_callback_handle) != 0)
    return with_incumbent(has, ZLV_STAT_ABORTED_INTEGER_FEASIBLE,
                          ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION);
  if (elapsed_seconds(env) - settings->par->start_time > settings->par->time_limit)
    return with_incumbent(has, ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE,
                          ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  if (state->nodes_processed - settings->par->nodes_at_start >= settings->par->node_limit)
    return with_incumbent(has, ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE,
                          ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  if (incumbent_solution_count(state->incumbent) >= settings->par->solution_limit)
    return ZLV_STAT_SOLUTION_LIMIT_EXCEEDED_INTEGER_FEASIBLE;
  if (has) {
    const int gap = search_gap_status(incumbent_objective(state->incumbent), state->best_bound,
                                      settings->par->rel_gap, settings->par->abs_gap);
    if (gap) return gap;
  }
  // The tree's limit is in bytes, converted from the megabytes of the parameter.
  if (state->tree && tree_memory_used(state->tree) > state->tree->tree_memory_limit)
    return with_incumbent(has, ZLV_STAT_MEMORY_LIMIT_EXCEEDED_INTEGER_FEASIBLE,
                          ZLV_STAT_MEMORY_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  return 0;
}

int objective_is_integral(Environment *env, const Problem *lp, int *integral, double *step) {
  if (integral) *integral = 0;
  if (step) *step = 0.0;
  const ProblemData *d = lp->data;
  const double offset = std::fabs(d->objoffset);
  if (offset - std::floor(offset + kTiny) > kTiny) return 0;
  std::vector<double> c;
  try {
    c.resize(static_cast<size_t>(d->ncols) + 1);
  } catch (...) {
    return ZLV_ERR_NO_MEMORY;
  }
  if (d->ncols > 0) ZLVgetobj(env, const_cast<Problem *>(lp), c.data(), 0, d->ncols - 1);
  for (int j = 0; j < d->ncols; ++j) {
    if (std::fabs(c[j]) > kTiny) c[j] = kObjScale * std::fabs(c[j]);
    const bool continuous = !d->ctype || d->ctype[j] == 'C';
    if (continuous && c[j] > kCoefTol) return 0;
    if (c[j] - std::floor(c[j] + kCoefTol) > kCoefTol) return 0;
  }
  double g = kObjScale;
  bool first = true;
  for (int j = 0; j < d->ncols; ++j) {
    if (!(c[j] > kCoefTol)) continue;
    if (!first && g < 2.0) break;
    const double whole = std::floor(c[j] + kCoefTol);
    if (c[j] >= kGcdOverflow)
      g = 0.0;
    else
      g = first ? whole : int_gcd(static_cast<int>(g), static_cast<int>(whole));
    first = false;
  }
  if (integral) *integral = g >= kObjScale ? 1 : 0;
  if (step) *step = g / kObjScale;
  return 0;
}
