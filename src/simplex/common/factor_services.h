// The simplex's routines on its pricing records and basis change that the
// factorization reaches through the steps the simplex registers with it
// (factor/simplex_steps.h, filled in simplex/common/records.cpp).
#pragma once

struct Environment;
struct Problem;
struct PricingWeightEstimate;

// Weight estimates of the dual and the primal state (null when absent).
PricingWeightEstimate *dual_weight_estimate(Problem *lp);
PricingWeightEstimate *primal_weight_estimate(Problem *lp);
// Bounds the primal state works with (the problem's bounds without one).
void primal_state_bounds(Problem *lp, const double **lb, const double **ub);
// A column left the basis with the given status: the primal pricing data
// (steepest-edge reference weight, devex / candidate / steepest-edge lists)
// take note.
void primal_pricing_column_removed(Problem *lp, int col, int status);
// The dual pricing record: present?, move one basis position's entries
// (per-position array and norm), set a position's mark, reset the norm of
// a position that received the slack of a row.
int dual_pricing_exists(const Problem *lp);
void dual_pricing_move_position(Problem *lp, int to, int from);
void dual_pricing_mark_position(Problem *lp, int pos, int mark);
void dual_pricing_reset_norm(Problem *lp, int pos, int row);
// The basis change recorded in the SimplexState: leaving basis position,
// entering column (-1 when none) and the ratio test's pivot element at a
// basis position.
int splx_leaving_position(const Problem *lp);
int splx_entering_column(const Problem *lp);
double splx_pivot_element(const Problem *lp, int position);
// Pricing kinds and the refactorization of each method, as the factor's
// update reads them.
int primal_pricing_is_steepest_edge(const Problem *lp);
int dual_pricing_mode_flags(const Problem *lp, int *first, int *second);
int dual_refactor_recompute(Environment *env, Problem *lp);
int primal_refactor_recompute(Environment *env, Problem *lp);
