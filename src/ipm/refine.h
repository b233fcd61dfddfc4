// The iterative refinement of a direction against the errors of the factor.
#pragma once

struct Environment;
struct BarrierObject;

// Outcome of the refinement.
enum RefineResult { kRefineDone = 0, kRefineNoImprovement = 2, kRefineFailed = 3 };
// Refines the direction in the state against the errors of the factor,
// for a direction computed with centering target mu; primal_inf is the
// termination test's row infeasibility.  Returns a RefineResult with the
// best residual reached and the number of refinement steps.
int ipm_refine_solution(Environment *env, BarrierObject *o, double primal_inf, double mu,
                        double *best_residual, int *steps);

// Whether the step of every free column that the scaling regularises is
// made exact after the refinement (the standard variant, up to a limit on
// their number).
bool ipm_free_steps_exact(const BarrierObject *o);
