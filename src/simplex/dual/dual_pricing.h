// Dual pricing: the leaving-row rules of the dual simplex beside the entries
// that the pricing dispatch reaches (declared in simplex/simplex.h:
// dual_weights_select, dual_se_select, dual_weights_update_rows,
// dual_se_update, dual_se_update_weights, dual_se_entering_tau).
//
// Row infeasibility d(i) of basis position i (negative when infeasible), by
// the Solution's basic value x, bounds l, u and bound kinds:
//   simple bound structure:  -|x| when the upper kind is nonzero, else x;
//   general, phase 1:        -x when the upper kind is nonzero and x > 0,
//                            else x when the lower kind is nonzero, else 0;
//   general, phase 2:        u - x when the upper kind is nonzero and x > u,
//                            else x - l when the lower kind is nonzero, else 0.
// Modes 1 and 5 price by v(i) = d(i), modes 2 to 4 by v(i) = d(i) |d(i)|
// over the steepest-edge weight w(i).
#pragma once

struct Environment;
struct Problem;
struct DualInfeasibilityPricing;
struct DualPricingNorms;

// Marks the family stale: its next selection recomputes every value.
void dual_weights_reset(DualInfeasibilityPricing *rec, Problem *lp);
void dual_se_reset(DualPricingNorms *rec, Problem *lp);
// Recomputes every value now and puts the selector back to scanning.
void dual_weights_recompute(DualInfeasibilityPricing *rec, Problem *lp);
void dual_se_recompute(DualPricingNorms *rec, Problem *lp);
// Row infeasibility d(i) of basis position i in the dual state's phase.
double dual_row_infeasibility(const Problem *lp, int i);
// Mode 5 -> 4: sets up the steepest-edge family with unit weights; 1 when
// it switched, 0 otherwise (after an allocation failure the run goes on in
// mode 1).
int dual_switch_steepest_edge(Environment *env, Problem *lp);
