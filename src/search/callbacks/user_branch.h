// The branches a branch callback records in place of the search's own
// decision, their clean-up on binary columns and the children made from
// them.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct Node;
struct BoundList;
struct PackLayout;

// Branches recorded during one branch callback: branch b holds the entries
// begin[b] up to begin[b+1] (or count for the last branch).
struct UserBranchList {
  int count;         // bound changes
  int capacity;      // bound changes that fit
  int branches;      // at most 2
  int branch_capacity;
  int *cols;         // columns of the searched problem
  char *kinds;       // 'L', 'U' or 'B'
  int *values;
  int *begin;
  double *estimate;
  int seq[2];        // sequence numbers reserved for the children
};

constexpr int kUserBranchMax = 2;

// 0 or ZLV_ERR_NO_MEMORY; *list null on failure.
int branchlist_create(UserBranchList **list, int capacity, int branch_capacity);
// Grows the arrays to exactly the need when they are smaller; 0 or ZLV_ERR_NO_MEMORY.
int branchlist_reserve(UserBranchList *list, int changes, int branches);
void branchlist_clear(UserBranchList *list);
void cb_free_branches(UserBranchList **list);
// End of branch b's entries.
inline int branchlist_end(const UserBranchList *l, int b) {
  return b + 1 < l->branches ? l->begin[b + 1] : l->count;
}

// Sorts one branch's entries by ascending column (Shell sort, gaps n/2 .. 1).
void branch_sort_entries(int count, int *cols, char *kinds, int *values);

// Rewrites the entries on binary columns against the node's fixings in
// bounds: entries that change nothing go, contradictions become bounds
// that leave the child's LP empty.  Every branch's begin follows.
void branch_binary_cleanup(UserBranchList *list, const BoundList *bounds, const char *ctype,
                           int ncols);

// Whether (kind, value) on column j can be held by a packed node: *value
// is clamped to the column's root range where that does not change the
// child; *empty 1 when the bound leaves the column no value at all.
// false when the value is out of what the column's encoding can store.
bool branch_bound_storable(const PackLayout *layout, int j, char kind, int *value, int *empty);
