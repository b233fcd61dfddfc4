// The MIP presolve driver's helpers and the integer passes it runs.
#pragma once

struct Environment;
struct Problem;
struct PresolveRecord;

// Sets every SOS type character that a pass negated back to its own value;
// returns the number of sets.
int pre_restore_sos_types(Problem *lp);
// The set-up of a MIP with range rows without reductions: the presolved
// problem is the original with its range rows turned into range columns.
int pre_mip_range_only(Environment *env, Problem *lp);

// ---- Integer passes ----------------------------------------------------------------
// Each works on the record's working copy and returns 0, 1101 or 1001.
void pre_count_integer_entries(PresolveRecord *rec);
int pre_integer_rows(Environment *env, Problem *lp);
void pre_coef_reduce(PresolveRecord *rec);
int pre_bound_strengthen(Environment *env, Problem *lp, double *last_report);
int pre_sos_reduce(Environment *env, Problem *lp, PresolveRecord *rec);
int pre_subset_rows(Environment *env, Problem *lp);
int pre_clique_rows(Environment *env, Problem *lp);
int pre_knapsack_rows(PresolveRecord *rec);
int pre_singleton_dual_bounds(Environment *env, PresolveRecord *rec);

// Installs the original basis, range rows moved to their range columns, on
// the range-only presolved problem when advanced starts are on; 0 or a status.
int pre_range_only_start(Environment *env, Problem *lp);
