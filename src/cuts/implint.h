// Implied integers: continuous columns that take integer values in every
// solution (the only continuous column of an equality row with integral
// ratios), that can be made integer without losing an optimum (the same
// over inequality rows, with dual reductions), or that are members of a
// type-1 set which is also a partitioning equality.  Found columns carry
// the temporary type 'P' until they are retyped 'B' or 'I'.
#pragma once

struct Environment;
struct Problem;
struct SearchState;
struct MipData;

// Both detections and the retyping; 0, ZLV_ERR_NO_MEMORY or the row-wise copy's status.
int probe_implied_integers(Environment *env, Problem *lp, SearchState *state);
// Members of type-1 sets with a non-binary member whose partitioning
// equality exists become 'P'; 0 or ZLV_ERR_NO_MEMORY.
int implint_from_sos(Problem *lp, SearchState *state, const MipData *mip);
// 1 when some 'E' row with rhs 1 has exactly the members, each with
// coefficient 1 (counts: scratch, one per row).
int implint_sos_has_partition_row(const Problem *lp, const SearchState *state, int size,
                                  const int *members, int *counts);
// The equality rule, and the inequality rule when dual reductions are
// allowed, over the given row-wise view; 0 or ZLV_ERR_NO_MEMORY.
int implint_from_rows(Environment *env, Problem *lp, const int *row_beg, const int *row_end,
                      const int *row_ind, const double *row_val);
