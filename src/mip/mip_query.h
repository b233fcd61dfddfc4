// What the MIP result queries share: the steps every query takes on entry,
// the read of the search it answers from, and the row slacks of a column
// vector.
#pragma once

struct Environment;
struct Problem;
struct SearchResultView;

// Allocates *out (one double per row) and fills it with the slack of every
// row at the column values x (one per structural column, unscaled): rhs -
// activity for 'E', 'G' and 'L' rows, activity - rhs for ranged rows.  The
// caller frees *out.  0, or 1001 (*out null).
int mip_row_slacks(const Problem *lp, const double *x, double **out);

// Environment (1002); with valid_first a valid problem (1009); a MIP
// (3003, also for an invalid problem); the merge of the pending additions.
int mip_query_enter(Environment *env, Problem *lp, bool valid_first);
// begin..end within 0..count-1: 0, or 1200 after printing 1205 or 1206 with
// the function's name.
int mip_query_range(Environment *env, const char *name, int begin, int end, int count);

// What a query needs of the last search.
enum class MipQueryNeed { kResult, kSolution };
// Fills *view from the problem's search state when it has what the query
// needs: 0, 1217 without a search result, 3017 without a solution.
int mip_query_view(const Problem *lp, MipQueryNeed need, SearchResultView *view);
