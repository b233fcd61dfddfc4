// Clique detection from the constraint rows: set-partitioning equality rows
// give one clique each, and every other row side read as a binary knapsack
// gives the groups of items whose weights pairwise exceed the capacity.
#pragma once

struct Environment;
struct Problem;
struct SearchState;
struct CliqueTable;

// Whether row r of the search's row-wise copy says that its binary literals
// sum to exactly 1: all entries binary, of one magnitude m, and
// rhs = m (1 - q) for q entries with negative coefficient.  For 'E' rows.
int row_is_set_partitioning(const Problem *lp, const SearchState *state, int row);

// Adds the cliques of one knapsack whose n items (literals) are sorted by
// ascending weight: the top group of items pairwise above the capacity
// (kind 0 when its lightest weight equals the capacity, else 2), then for
// each lighter item the heaviest items it conflicts with (kind 2), at most
// `room` cliques in all.  scratch: n ints.  0 or cliquetable_add's status.
int cliques_from_knapsack(CliqueTable *table, int n, const int *literals, const double *weights,
                          double capacity, int room, int *scratch);

// Fills the search state's table from the rows (at most twice the row count
// of cliques unless the probing level is 1) and rebuilds it over the global
// bounds.  0 or ZLV_ERR_NO_MEMORY (or a failing cliquetable_add status, with the
// cliques added so far kept).
int clique_detect_rows(Environment *env, Problem *lp, SearchState *state);
