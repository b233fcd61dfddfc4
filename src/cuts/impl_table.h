// The implication table: what fixing a binary implies for the bounds of the
// other columns.  Entry e reads "premise at premise_value forces column to
// column <= bound (sense 'U') or column >= bound (sense 'L')".  A premise
// below `columns` is a binary column y; columns + i stands for the state in
// which every literal of row i is false (premise value 1).
//
// Lists are singly linked through the per-entry link arrays:
//   - a binary column y heads its entries by premise value in head_first
//     (value 0) and head_second (value 1), linked through link_first;
//   - a non-binary column x heads the entries that bound it by sense in
//     head_first ('U') and head_second ('L'), linked through link_second.
// Implied columns are never binary, so no column plays both roles.
//
// controlling[x] is the binary y with y = 0 => x <= 0 (x in [0, u], u finite),
// or -1; the knapsack and flow builders bound x by u * y through it.
#pragma once

struct Environment;
struct Problem;
struct SearchState;
struct SeparatorArgs;

struct ImplicationTable {
  int entries;         // in use
  int capacity;        // room of the per-entry arrays
  int maximum;         // the most entries ever kept
  int columns;         // matrix columns (structural and range)
  int *controlling;    // per column: controlling binary or -1
  int *head_first;     // per column, -1 when empty
  int *head_second;
  int *link_first;     // per entry: next in the premise's list, -1 at the end
  int *link_second;    // per entry: next in the implied column's list
  int *premise;
  int *premise_value;  // 0 or 1
  char *sense;         // 'U' or 'L'
  int *column;         // implied column
  double *bound;
};

// Initial room: max(columns / 10, 10) entries.
int impltable_initial_capacity(int columns);

// Frees the table of the search state and makes an empty one there for
// `columns` columns keeping at most `maximum` entries; 0 or ZLV_ERR_NO_MEMORY.
int impltable_create(SearchState *state, int columns, int maximum);
// Frees every array and the record; clears the pointer.
void impltable_free(ImplicationTable **table);
// Frees the search state's table (null afterwards).
void impltable_free_in_state(SearchState *state);
// Adds one implication; lb/ub are the column bounds that decide whether the
// premise becomes the column's controlling binary.  0, or ZLV_ERR_NO_MEMORY when the
// arrays cannot grow (nothing added).  At the maximum it keeps nothing and
// returns 0.
int impltable_add(ImplicationTable *t, const double *lb, const double *ub, int premise,
                  int column, char sense, double bound, int value);
// The controlling-binary array of the state's table, or null without one.
const int *impltable_controlling_binaries(const SearchState *state);
// Tightens lb/ub by the implications of binary column y, fixed in lb/ub.
void impltable_apply(const ImplicationTable *t, int y, double *lb, double *ub);
// Derives variable-bound implications from the rows of lp over the search
// state's global bounds and row-wise copy; 0 or ZLV_ERR_NO_MEMORY.
int impltable_from_rows(Environment *env, Problem *lp, SearchState *state);
// Implied-bound cuts at the node LP point a.x; 0, ZLV_ERR_NO_MEMORY or the pool's status;
// *added the cuts staged that were not duplicates.
int implbd_cuts(const SeparatorArgs &a, int *added);
