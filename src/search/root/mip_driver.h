// The parts of the MIP optimizer driver: the options a search forces, the
// column checks before a search, and the cut summary.
#pragma once

struct Environment;
struct Problem;

// The options a search forces, written into the search's own run (opened by
// mip_solve): on entry (with the warning when the feasibility tolerance must
// shrink below the integrality tolerance), after the root, and just before
// the tree search.
void mip_params_enter(Environment *env);
void mip_params_after_root(Environment *env);
void mip_params_before_tree(Environment *env);

// -ZLV_ERR_NON_INTEGRAL_BOUND_VALUE_INTEGER (printed) when a non-continuous column is fixed at a
// value that is not integral within inttol, else 0.
int mip_check_fixed_integers(Environment *env, Problem *lp, double inttol);
// Binary columns get bounds within [0, 1] (unless fixed).
void mip_clamp_binary_bounds(Environment *env, Problem *lp);
// Warns about binary columns whose bounds are not 0 and 1 (the first five by
// name, then a count); returns 0.
int mip_warn_binary_bounds(Environment *env, Problem *lp, double inttol);
// Generates and installs a priority order when the parameter asks for one
// and the problem has none; *installed 1 when it did.  0 or an error (lack of
// memory only leaves the problem without an order).
int mip_install_generated_order(Environment *env, Problem *lp, int *installed);

// Prints the cuts applied per family (those applied or switched on).
void mip_print_cut_summary(Environment *env, const Problem *lp);

// Makes the relaxed LP in the derived-problem slot the fixed MIP (type 3):
// the incumbent as its start, its integer columns fixed at the incumbent
// and the lazy rows that bind there added.  0, ZLV_ERR_NO_INT_SOLUTION without an incumbent,
// ZLV_ERR_NO_MEMORY, or a status of the LP calls.
int mip_build_fixed_lp(Environment *env, Problem *lp);
