// The knapsack row sides of the search and the cover cuts separated from
// them at the root and at the nodes.
#pragma once

struct Environment;
struct Problem;
struct SearchState;
struct SeparatorArgs;

// Replaces the state's row flags with fresh ones and sets, per row of lp,
// the bits of the sides that give a knapsack of at least two items (all-unit
// weights excluded); *count the sides marked.  0 or ZLV_ERR_NO_MEMORY.
int cut_mark_knapsack_rows(Environment *env, Problem *lp, SearchState *state, int *count);
// Separates at most a.max_cuts cover cuts (a row's second side may add one
// more) from the marked sides of rows 0 .. rows - 1 into the thread's
// new-cut store; *added the cuts staged.  0, ZLV_ERR_NO_MEMORY or the pool's status.
int cover_cuts(const SeparatorArgs &a, int rows, int *added);
// cover_cuts over every row of the problem searched.
int cover_cuts_all_rows(const SeparatorArgs &a, int *added);
