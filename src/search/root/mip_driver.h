// The parts of the MIP optimizer driver: the parameters a search forces and
// restores, the column checks before a search, and the cut summary.
#pragma once

struct Environment;
struct Problem;

// The parameters a search overrides, as they were on entry.
struct MipSavedParams {
  double feasibility_tol;  // 1016
  double obj_upper;        // 1026
  double obj_lower;        // 1025
  int lp_display;          // 1019
  int net_display;         // 5005
  int advanced_start;      // 1001
  int dual_pricing;        // 1009 (its slot)
  int data_check;          // 1056
  int presolve;            // 1030
  int aggregator_limit;    // 1003
  int basis_save;          // 1004
  int presolve_diag;       // 1043
  int fast_finish;         // 1017
  int recovery_file;       // 1041
  int bar_display;         // 3010
  int bar_algorithm;       // 3007
};

// Saves every overridden parameter, then applies the overrides of the entry
// (with the warning when the feasibility tolerance must shrink below the
// integrality tolerance).
void mip_params_enter(Environment *env, MipSavedParams *saved);
// The overrides after the root, and the one just before the tree search.
void mip_params_after_root(Environment *env);
void mip_params_before_tree(Environment *env);
// Puts every saved parameter back, in a fixed order.
void mip_params_restore(Environment *env, const MipSavedParams *saved);

// -3011 (printed) when a non-continuous column is fixed at a value that is
// not integral within inttol, else 0.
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
// and the lazy rows that bind there added.  0, 3017 without an incumbent,
// 1001, or a status of the LP calls.
int mip_build_fixed_lp(Environment *env, Problem *lp);
