// The aggregator: substitution of columns out through equality rows, with
// the entry lists through which it reads and changes the working matrix.
//
// Substitution.  An equality row r, a_rj x_j + sum_k a_rk x_k = b_r, gives
//     x_j = (b_r - sum_k a_rk x_k) / a_rj,
// and replacing x_j everywhere deletes row r and column j: every other row i
// of column j becomes row i - f row r with f = a_ij / a_rj, the costs move
// to c_k - (c_j / a_rj) a_rk, and c_j b_r / a_rj joins the objective offset.
// A column may go this way when dropping its bounds loses nothing: it is
// free, the row alone implies its bounds, or (two-column rows) its bounds are
// handed to the other column as that column's new bounds.  Each substitution
// leaves a record of kind 18 (kinds 19 to 21 before it for the bounds handed
// over), from which the replays restore x_j, the dual of row r and, for the
// handed-over bounds, the statuses.
//
// Entry lists.  During a run every row and every column has a list of its
// entries that lives in the room of the record's working arrays (rows in the
// row-wise arrays, columns in the column-wise ones):
//   ind[i], val[i]  the list's first slot;
//   len[i]          the record's row or column count: the list's slots, -1
//                   once the row or column is gone;
//   cap[i]          > 0 room in the working array, up to the start of the
//                   next list there (the last one to the nonzero space);
//                   -(size) a block of its own; 0 no list.
// The lists that live in the working arrays form a chain in array order
// (prev, next); a list that grows beyond its room first moves into the free
// room of the list before it in the chain, else takes a block of its own,
// and a released list gives its room to the list before it.  Row lists are
// kept without holes in increasing column order.  Column lists may hold
// holes: index -1 with value 0 (a removed entry) or with a value of
// magnitude <= kAggregatorDropTol (a cancelled one); new entries reuse them.
//
// After a successful run the working matrix is rebuilt compactly from the
// row lists, with the record's counts again the live entry counts.
#pragma once

#include "presolve/record.h"

struct Environment;
struct Problem;

// Entries of this magnitude or less cancel: they leave the row lists, and a
// column list keeps them as holes.
constexpr double kAggregatorDropTol = 1e-13;
// The rebuilt matrix may hold at most this many entries.
constexpr long long kAggregatorMaxEntries = 262499999;

// The entry lists of one side (rows or columns).
struct AggregatorLists {
  int count;      // rows or columns
  int space;      // slots of the working arrays the lists live in
  int *home_ind;  // those working arrays
  double *home_val;
  int **ind;
  double **val;
  int *cap;
  int *len;   // the record's row or column counts
  int *prev;  // chain of the lists in the working arrays; -1 ends it
  int *next;
};

// The finite parts and infinite counts of a row's activity bounds, with its
// sign and free-column counts.
struct RowActivity {
  int positive = 0;
  int nonpositive = 0;
  int free = 0;
  double maxact = 0.0;
  int maxinf = 0;
  double minact = 0.0;
  int mininf = 0;
};

// The aggregator's record, hung on the PresolveRecord during one run.
struct Aggregator {
  AggregatorLists rows;
  AggregatorLists cols;
  int *positive;     // per row: entries with a positive coefficient
  int *nonpositive;  // per row: the others
  int *nfree;        // per row: free columns
  char *stale;       // per row: its activity data must be recomputed
  int *key;          // per column: order key of the column phase
  int *col_order;    // columns + 2
  int *row_order;    // rows + 2
  int *merge_ind;    // scratch of one rebuilt row (columns entries)
  double *merge_val;
};

// ---- Entry lists, activity and rebuild (aggregator_lists.cpp) ----------------------

// Allocates the aggregator record, builds the lists and the per-row counts,
// and brings the activity bounds up to date; 0 or ZLV_ERR_NO_MEMORY (nothing left taken).
int aggregator_setup(PresolveRecord *rec);
// Builds the lists of one side over the working arrays: a list per item with
// live entries (entries whose other end has live[other] > 0), compacted in
// place; end[i] becomes the end of the list and side.len[i] its length.
void aggregator_build_lists(AggregatorLists &side, const int *live, const int *begin, int *end);
// Activity data of one row list under the given bounds.
RowActivity aggregator_row_activity(const int *ind, const double *val, int count, const double *lb,
                                    const double *ub);
// Recomputes row i's activity data into the records and clears its mark.
void aggregator_refresh_row(PresolveRecord *rec, Aggregator *agg, int i);
// Updates row i's activity data for a removed entry (column j, value aj) and
// a changed entry (column k, old value ak_old, new value ak_new; 0 is none).
void aggregator_activity_update(PresolveRecord *rec, Aggregator *agg, int i, int j, double aj,
                                int k, double ak_old, double ak_new);
// Sets the entry of row `row` in column list `col` to v (is_new: the column
// had no entry of that row) and turns the entry of row `gone` into a hole;
// 0 or ZLV_ERR_NO_MEMORY (the list stays valid).
int aggregator_column_entry(AggregatorLists &cols, int col, int row, double v, bool is_new,
                            int gone);
// Makes room for `need` slots in list l: moves it into the free room of the
// list before it, else into a block of its own; 0 or ZLV_ERR_NO_MEMORY.
int aggregator_list_room(AggregatorLists &side, int l, int need);
// Moves list l into the free room of the list before it when that room and
// its own hold `need` slots; whether it moved.
bool aggregator_move_list(AggregatorLists &side, int l, int need);
// Gives list l's room to the list before it in the chain and unlinks it.
void aggregator_give_space_back(AggregatorLists &side, int l);
// Releases list l (its room goes back, a block of its own is freed); its
// count becomes -1.
void aggregator_release_list(AggregatorLists &side, int l);
// Gives column k the bounds [lower, upper] (with the error and slack of the
// bounds that move), moving its share of the activity data of its rows.
void aggregator_move_bounds(PresolveRecord *rec, Aggregator *agg, int k, double lower, double upper,
                            Doubt lower_doubt, Doubt upper_doubt);
// Rebuilds the working matrix from the row lists; 0, ZLV_ERR_NO_MEMORY or
// ZLV_ERR_SIZE_LIMITS_TOO_LARGE.
int aggregator_rebuild_matrix(PresolveRecord *rec);
// Frees what the rebuild does not need: the column lists, per-column and
// per-row counts, marks, order arrays and scratch.
void aggregator_free_lists(PresolveRecord *rec);
// Frees the aggregator record (with free_lists set, all of it; otherwise what
// aggregator_free_lists left).
void aggregator_free(PresolveRecord *rec, int free_lists);

// ---- The run (aggregator.cpp) -------------------------------------------------------

// One aggregator run on the problem's presolve record: the row phase, the
// column phase, the rebuild.  0, ZLV_ERR_NO_MEMORY, ZLV_ERR_SIZE_LIMITS_TOO_LARGE or the progress
// routine's status; on failure the working copy is left inconsistent.
int aggregator_run(Environment *env, Problem *lp, double *last_report);

// ---- Choice and substitution (aggregator_subst.cpp) -------------------------------------

// What a two-column row does: column j goes, column k keeps new bounds.
struct DoubletonChoice {
  int j;
  double aj;
  int k;
  double ak;
  double lower;  // already moved outward by their errors (presolve/rounding.h)
  double upper;
  Doubt lower_doubt;  // the errors of lower and upper as values, and their slacks
  Doubt upper_doubt;
};

// Whether column j (coefficient a, the single one of its sign in row r) is
// implied free by row r alone.
bool aggregator_single_sign_free(const PresolveRecord *rec, int r, int j, double a,
                                 bool single_positive);
// Which column of the two-column row r goes and the bounds the other keeps;
// false when the bounds it would hand over do not overlap strictly.
bool aggregator_choose_doubleton(const PresolveRecord *rec, const Aggregator *agg, int r,
                                 DoubletonChoice *choice);
// The free column of row r to substitute (fewest slots, then largest
// coefficient); -1 when none.
int aggregator_choose_free_column(const PresolveRecord *rec, const Aggregator *agg, int r,
                                  double *a);
// Gives the kept column of a two-column row its new bounds, moving them into
// the activity data of its rows, and (LP) pushes the record of kind 19 to 21.
int aggregator_tighten_kept(PresolveRecord *rec, Aggregator *agg, int r, const DoubletonChoice &c);
// Whether substituting column j out through row r (pivot a) would drop a
// nonzero entry of a column with an infinite bound from one of j's other
// rows; such a substitution loosens the model and is not made.
bool aggregator_drops_unbounded_entry(const PresolveRecord *rec, const Aggregator *agg, int j,
                                      int r, double a);
// Substitutes column j out through row r (pivot a): the record, the offset,
// the elimination, the costs, the release of both lists.  0 or ZLV_ERR_NO_MEMORY.
int aggregator_substitute(PresolveRecord *rec, Aggregator *agg, int j, int r, double a);
// Pushes the record of the substitution and sets the map codes.  0 or ZLV_ERR_NO_MEMORY.
int aggregator_push_substitution(PresolveRecord *rec, Aggregator *agg, int j, int r, double a);
// The elimination of column j from its other rows through row r.  0 or ZLV_ERR_NO_MEMORY.
int aggregator_eliminate(PresolveRecord *rec, Aggregator *agg, int j, int r, double a);
