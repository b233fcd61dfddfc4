// The solve of a finishing LP (search/core/incumbent_finish.h) as node LPs
// are solved: the same recipe and, on wide rows, the same re-solves of an
// optimum in doubt (node_lp_solve_at), without a cutoff and quiet.  On wide
// data the simplex may set aside a column whose optimum lies far off (a
// free column blocked by an entry of 2.8e-6 beside one of 3.6e5, its
// optimum at -1.5e9 and 1.5e11 of objective); the finish must reach the
// optimum the node LP reached, or the node it closes loses it.
#include <algorithm>
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "search/core/incumbent_finish.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr int kScalingOff = -1;  // ZLV_PARAM_SCALING: no scaling
// The feasibility and optimality tolerances of the solves after a point
// that misses the measure: the least values the parameters take.  A point
// met to 1e-9 in the caller's units meets the measure's 1e-6 of its terms
// with room for the rounding of sums of wide terms.
constexpr double kTightTolerance = 1e-9;

}  // namespace

int incumbent_finish_solve(Environment *env, SearchState *state, Problem *lp, FinishSolve how,
                           double time_left, FinishVerdict *verdict) {
  *verdict = FinishVerdict::kNone;
  // node_lp_solve_at puts its objective limits into the caller's run: this
  // run keeps them.
  RunScope run(env);
  GeneralParamBlock *g = run.general();
  g->presolve = 0;  // the start from a basis is what makes the finish cheap
  g->lp_display = 0;
  g->presolve_diagnostics = 0;
  const bool cold = how == FinishSolve::kUnscaledTightFromScratch;
  const bool primal = cold || how == FinishSolve::kFromPoint;
  g->advanced_start = cold ? 0 : 1;
  g->fast_finish = 0;  // the search's shortcuts of a node LP's end: the finish needs its optimum
  if (how != FinishSolve::kFromPoint && how != FinishSolve::kAsNodes) g->scaling = kScalingOff;
  if (how == FinishSolve::kUnscaledTight || cold) {
    g->feasibility_tol = std::min(g->feasibility_tol, kTightTolerance);
    g->optimality_tol = std::min(g->optimality_tol, kTightTolerance);
  }
  // A new solve: the solution's status goes, the basis stays.
  lp_invalidate(env, lp, CHG_BOUNDS);
  const NodeSolveLimits limits{elapsed_seconds(env), std::max(time_left, 0.0),
                               primal ? NODE_ALG_PRIMAL : NODE_ALG_DUAL};
  NodeStatus status;
  int iterations = 0;
  const int st = node_lp_solve_at(env, {state, lp, nullptr, nullptr}, kSearchNone, limits, &status,
                                  &iterations, nullptr, nullptr);
  if (st) return st;
  if (node_status_infeasible(&status))
    *verdict = FinishVerdict::kInfeasible;
  else if (node_status_optimal(&status))
    *verdict =
        lp->solstat == ZLV_STAT_OPTIMAL ? FinishVerdict::kOptimum : FinishVerdict::kScaledOptimum;
  return 0;
}
