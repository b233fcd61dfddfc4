// The bound list of the node being processed: the node's complete set of
// integer bound changes relative to the global bounds, written by the node
// loop, branching, strong branching, bound tightening, probing and the cut
// generators while the node is processed.
#pragma once

// Entry kinds: new lower bound, new upper bound, both bounds (the column is
// fixed at the value), and an entry marked for removal while a node's list
// is filtered.
constexpr char kBoundLower = 'L';
constexpr char kBoundUpper = 'U';
constexpr char kBoundBoth = 'B';
constexpr char kBoundDropped = 'S';

// Entries hold integer bounds as ints: a bound of larger magnitude than
// this has no entry (a fixing beyond it is left out, and branching refuses
// such a value with ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT).
constexpr double kBoundListLargest = 2.1e9;
inline bool boundlist_holds(double value) {
  return value >= -kBoundListLargest && value <= kBoundListLargest;
}

// A general-integer column ('I') has at most one 'L' and one 'U' entry;
// entries of other columns are appended without a search.
struct BoundList {
  int len;        // entries in use
  int capacity;   // entries the caller may use without growing
  int *cols;
  char *kinds;
  int *values;
};

// A new empty list (null when memory runs out), and its release (clears the
// reference; nothing for null).
BoundList *boundlist_create();
void boundlist_free(BoundList **list);

// Grows the three arrays so that at least n entries fit (0 counts as 1);
// stores n as the capacity.  0, or ZLV_ERR_NO_MEMORY when an allocation fails (arrays
// already reallocated stay in place).
int boundlist_reserve(int **cols, char **kinds, int **values, int *capacity, int n);

// Records (col, kind, value): for a column of type 'I' an entry of the same
// column and kind is overwritten, otherwise the entry is appended, growing
// the list by one first when it is full.  0, or kStatusNodeNoMemory when growing fails.
int boundlist_set(BoundList *list, int col, char kind, int value, char coltype);

// Positions of the column's 'L' and 'U' entries (-1 when absent).
void boundlist_find(const BoundList *list, int col, int *lower_pos, int *upper_pos);
