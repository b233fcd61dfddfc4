// Lifted cover inequalities of a binary knapsack sum a_j z_j <= b, and the
// scratch record of their separation.
//
// The cut is sum_{j in C} alpha_j z_j <= h: a cover P packed from the
// fractional items (alpha 1, h = |P|), the other fractional items lifted
// upwards, the items at one lifted downwards with an exact table, the items
// at zero lifted upwards with a greedy fractional bound; complemented items
// are turned back into their columns at the end.
#pragma once

#include "cuts/cut_store.h"
#include "cuts/knapsack.h"

// Mode bits of a workspace: which array sets exist.
constexpr int kCoverModeCover = 1;

struct CoverWorkspace {
  int n;                  // columns the lists are sized for
  int complement_inside;  // cover_separate complements negative weights itself
  int modes;              // array sets made so far
  // Cover separation (mode 1): n entries each.
  int *cand;              // candidate list F, then the cut's members
  int *zero_one;          // items at zero from the front, items at one from the back
  int *alpha;             // lifting coefficients per item
  double *member_weight;  // weights of the cut's members
  double *cand_value;     // item values (x* or 1 - x*) per item
  double *prefix;         // sums of the largest cover weights
  double *table;          // lifting tables L and T, then member ratios
  int table_capacity;
};

// The empty workspace for `columns` columns, or null.
CoverWorkspace *coverws_create(int complement_inside, int columns);
// Makes the array sets of the modes asked for (lists of list_size entries,
// the table of table_size); sets made before are kept.  0, ZLV_ERR_NO_MEMORY, ZLV_ERR_NULL_POINTER
// for a null workspace.
int coverws_alloc(CoverWorkspace *ws, int table_size, int list_size, int modes);
// Frees every array and the record; clears the pointer.
void coverws_free(CoverWorkspace **ws);

// Separates a lifted cover cut from the knapsack k at the LP point x
// (indexed by column; an item's value is x[ind] or 1 - x[ind] when
// complemented).  With complement_inside set, negative weights are
// complemented in place in k's weight/complement (its capacity is left
// alone).  The cut sum cut->val * x[cut->ind] <= cut->rhs goes to cut's
// arrays (at most k->count entries; type and sense untouched); cut->nnz 0
// when no violated cut is found.  0, ZLV_ERR_NO_MEMORY for memory or a lifting table
// beyond its limit, ZLV_ERR_NULL_POINTER for a null workspace.
int cover_separate(CoverWorkspace *ws, Knapsack *k, const double *x, CutRow *cut);
