// The MipData record that a mixed-integer problem carries, and the user
// records it owns from the start: the SOS sets, the branching priority order
// and the MIP start.  The search records (state, parameters, node work, pack layout) and
// the semi-continuous record are owned by the subsystems that build them;
// here they are opaque references that mip_free_data hands to their free
// routines.
#pragma once

#include "mip/mip.h"

struct SearchState;
struct SearchParams;
struct NodeWork;
struct PackLayout;
struct SemicontRecord;

// Special ordered sets.  Set i holds the members begin[i] .. begin[i+1]-1 of
// index/weight, sorted by increasing weight; neighbouring weights of a set
// differ by at least kSosWeightGap.  begin[0] = 0, begin[count] = members.
struct SosSets {
  int count;
  char *type;      // '1' or '2' per set
  int *priority;   // per set, or null
  int *begin;      // count + 1 entries
  int *index;      // member columns
  double *weight;  // member weights
};

// Branching priority order: columns with an optional priority and preferred
// direction ('U' up first, 'D' down first, 'N' none).  A column may appear
// more than once; columns not listed have no priority.
struct PriorityOrder {
  int count;
  int *index;
  int *priority;    // per entry, or null
  char *direction;  // per entry, or null
};

// The MIP start: count entries of column and value (a column may appear
// more than once; a stored start never has count 0).
struct MipStart {
  int count;
  int *index;
  double *value;
};

// A MIP start value of this magnitude or more gives its column no value
// (ZLVcopymipstart): the start leaves the column unset, and a start file
// writes it without a value (a line without one is read as ZLV_INFBOUND,
// 1e20).  A decade below ZLV_INFBOUND, so that a marker of any size from
// there up is taken as one, while it stays far above any value a point can
// hold: a bound of 1e17 or more is infinite already (kBoundThreshold).
constexpr double kMipStartNotGiven = 1e19;

// A new start holding copies of cnt entries into *out; 0 or ZLV_ERR_NO_MEMORY (*out
// null).
int mipstart_make(MipStart **out, int cnt, const int *indices, const double *values);

struct MipData {
  SearchState *search;
  SearchParams *params;  // the run's search parameters
  NodeWork *settings;    // the main thread's node work (params shared)
  PackLayout *pack;
  SosSets *sos;
  PriorityOrder *order;
  MipStart *start;
  SemicontRecord *semicont;
};

// Two weights of one SOS set closer than this are not distinct.
constexpr double kSosWeightGap = 1e-10;

// Attaches a new, empty MipData to the problem (an old one is freed first);
// 0, ZLV_ERR_NULL_POINTER for an invalid problem, ZLV_ERR_NO_MEMORY.
int mip_create_data(Environment *env, Problem *lp);
// The problem's MipData, created when it has none; null with *status set.
MipData *mip_need_data(Environment *env, Problem *lp, int *status);

// Frees the sets (their arrays and the record) and clears the reference.
void mip_free_sos(SosSets **sos_p);
// Sorts n members of one set by increasing weight, members moving with them.
void sos_sort_set(int n, int *members, double *weights);

// An empty order (count 0, no arrays) into *out; 0 or ZLV_ERR_NO_MEMORY (*out null).
int mip_create_order(PriorityOrder **out);
// Frees the order's arrays and the record and clears the reference.
void mip_free_order(PriorityOrder **order_p);

// Adds copies of source's user cuts and lazy constraints to clone's sets;
// 0 or a status, negated when printed.
int mip_clone_cutsets(Environment *env, Problem *clone, const Problem *source);

// Builds a priority order from the problem's data by rule 1 (decreasing
// cost), 2 (increasing bound range) or 3 (increasing cost per coefficient
// count) into newly allocated arrays (count entries of column, priority and
// direction 'U'/'D'/'N').  0, ZLV_ERR_BAD_ARGUMENT for another rule, ZLV_ERR_NO_MEMORY, or
// -ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT (printed) when an integer range is too large
// for rule 2.
int generate_priority_order(Environment *env, Problem *lp, int rule, int *count, int **index,
                            int **priority, char **direction);

// Lower bound 0 (kind zero) for every column of target whose type in source
// is semi-continuous or semi-integer.
void semicont_relax_bounds(const Problem *source, Problem *target);

// What the MIP model needs of the search that hangs its records on the MIP
// data (its state, settings and pack layout): freeing them, whether the
// state holds a solution, and the view the result queries read.  The search
// registers them; until it does, it cannot have made any of those records.
struct SearchResultView;
struct MipSearchRoutines {
  void (*free)(Environment *env, Problem *lp);
  int (*has_solution)(const SearchState *state);
  void (*result_view)(const SearchState *state, SearchResultView *out);
  // Drops rows first_row..last_row and columns first_col..last_col from the
  // incumbent's statuses and warm start.
  void (*delete_entries)(SearchState *state, int first_row, int last_row, int first_col,
                         int last_col);
};
void mip_search_routines_register(const MipSearchRoutines &routines);
// The registered delete_entries on the problem's search state (nothing
// without one).
void mip_search_delete_entries(Problem *lp, int first_row, int last_row, int first_col,
                               int last_col);
