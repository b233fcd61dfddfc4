// Presolve services used by the problem object and the simplex drivers:
// the presolve record's lifetime, the LP driver, solution recovery, index
// maps and the slack and reduced-cost routines.
#pragma once

struct Environment;
struct Problem;
struct PresolveRecord;  // presolve state hung on a problem, with the reduced problem

// Runs LP presolve (caller mode 1 primal driver, 2 dual driver) and leaves a
// PresolveRecord with the reduced problem; 0, ZLV_ERR_NO_MEMORY (solve unpresolved) or an
// error that ends the optimization.
int pre_lp_driver(Environment *env, Problem *lp, int mode);
// Maps the reduced problem's basis and solution back and installs them as
// the problem's start and solution (mode 0 LP with basis, 1 without, 2 MIP).
int pre_uncrush_solution(Environment *env, Problem *lp, int mode);
// Frees the PresolveRecord and the reduced problem unless the record is kept
// (keep state 2); nothing without a record.
void pre_free(Environment *env, Problem *lp);
// What the problem object and the drivers read of a record: its follow state
// (0 may be discarded, 1 follows changes, 2 kept across changes), whether it
// is kept, its reduced problem (null when presolve settled the whole
// problem), its caller mode, and the stored copies of parameters ZLV_PARAM_PRESOLVE,
// ZLV_PARAM_PRESOLVE_PASSES, ZLV_PARAM_AGGREGATOR_LIMIT, ZLV_PARAM_DEPENDENCY_CHECK,
// ZLV_PARAM_AGGREGATOR_FILL, ZLV_PARAM_PRESOLVE_DUAL, ZLV_PARAM_REDUCE and ZLV_PARAM_PRELINEAR in
// that order.
int pre_record_keep_mark(const PresolveRecord *rec);
void pre_record_set_keep_mark(PresolveRecord *rec, int mark);
int pre_record_kept(const PresolveRecord *rec);
Problem *pre_record_reduced_problem(PresolveRecord *rec);
const Problem *pre_record_reduced(const PresolveRecord *rec);
int pre_record_method(const PresolveRecord *rec);
void pre_record_params(const PresolveRecord *rec, int out[8]);
// Whether the problem's record is worth keeping for a later run: kept, or
// the problem has no final status and the reduced problem holds a start.
int lp_presolve_worth_keeping(const Problem *lp);
// Whether the problem has a record made under today's presolve parameters
// and by the given method (2100000000 matches any record method).
int presolve_record_matches(const Environment *env, const Problem *lp, int method);
// The presolve of a MIP (mode 0 or 1 the full presolve, 2 the set-up of
// range rows only) and of a problem with a quadratic objective; 0 or a
// status, as pre_lp_driver.
int pre_mip_driver(Environment *env, Problem *lp, int mode);
int pre_qp_driver(Environment *env, Problem *lp);
// Builds on demand, and keeps in the record, the caller-visible status of
// every original column (range columns included: its reduced index, or -1
// at its lower bound, -2 at its upper bound, -3 fixed, -4 substituted, -5
// merged) and the original column of every reduced column; either pointer
// may be null.  0 or ZLV_ERR_NO_MEMORY.
int pre_build_index_maps(Problem *lp, int **col_status, int **reduced_origin);
// Builds the record's array of the values at which presolve removed columns
// (1e75 where it did not fix one); 0, ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED without a record, or
// ZLV_ERR_NO_MEMORY.
int pre_fixed_values(Problem *lp);
// Rewrites a form over original columns through the reductions, keeping
// original indices; returns the status without reporting it.
int pre_crush_form_orig(Environment *env, Problem *lp, int len, const int *ind,
                        const double *val, int *plen, double *poffset, int *oind, double *oval);
// Whether dual reductions are allowed: ZLV_PARAM_REDUCE 2 or 3 and no lazy
// constraints on lp or on the original of a presolved lp.
int pre_dual_reductions_allowed(const Environment *env, const Problem *lp);

// Registers the presolve record's routines with the problem's invalidation.
void presolve_records_register();
