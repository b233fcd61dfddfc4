// Reduced-cost fixing: bounds implied by the node LP's reduced costs against
// the gap to the cutoff, the objective bounds recorded at the root for each
// column, and the fixing of recorded columns when the cutoff falls.
//
// Reduced costs are turned into the objective loss of moving a column off
// its bound in the search's minimization form: sense x d at a lower bound,
// -sense x d at an upper bound, so that the tests below hold for both
// objective senses and both bound sides.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct SearchState;
struct NodeWork;

// Records (in the settings' bound list) and applies one integer bound of a
// node LP column: kind 'L' or 'U'; a value the bound list cannot hold
// (boundlist_holds) is left out.  0 or kStatusNodeNoMemory.
int search_fix_bound(Environment *env, Problem *nodelp, MipData *mip, const char *ctype, int col,
                     char kind, double value);

// The same for a fixing that holds for the whole search (a cut generator's
// at the root): the bound list of the given settings and the node LP as
// above (nothing for a value the list cannot hold), the global bound set to value, and the column's reduced-cost
// record forgotten.  0 or kStatusNodeNoMemory.
int search_fix_bound_globally(Environment *env, Problem *nodelp, NodeWork *settings,
                              SearchState *state, const char *ctype, int col, char kind,
                              double value);

// The loss of column j leaving its bound (0 when basic or superbasic), from
// the solver's reduced cost d and basis status.
double rc_loss(double d, int status, double sense);

// Fixes node LP columns whose loss exceeds the gap (cutoff minus node
// objective), in the node's bound list too, after strengthening the
// reduced costs through the clique table.  0, ZLV_ERR_NO_MEMORY or kStatusNodeNoMemory.
int reduced_cost_fixing(Environment *env, Problem *nodelp, SearchState *state,
                        const char *ctype, MipData *mip, double gap);
// Records at the root, for each integer column at a bound, the objective
// bound its reduced cost (strengthened through the clique table) implies.
// 0 or ZLV_ERR_NO_MEMORY.
int record_reduced_cost_bounds(Environment *env, Problem *lp, SearchState *state);
