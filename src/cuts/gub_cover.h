// GUB cover cuts: cover cuts of a binary knapsack whose items fall into
// groups of which at most one can be 1 (cliques of the clique table).
//
// Each group g with literals L_i gets its slack s_g = 1 - sum L_i when one
// of its weights is negative: the knapsack is rewritten over s_g and the
// other literals with weights w_i - w_k >= 0, so that every group holds
// non-negative weights.  A cover K takes at most one item per group with
// total weight above the capacity; sum_K z <= |K| - 1 is lifted group by
// group (a multiple-choice table h over the groups done, the cheapest
// unprocessed cover items f) and written back over the columns.
#pragma once

#include "cuts/cut_store.h"
#include "cuts/knapsack.h"

struct Environment;
struct Problem;
struct SearchState;
struct SeparatorArgs;
struct CliqueTable;

// Row-flag bits: the <= side (4) or the >= side (8) of the row has GUB
// structure.
constexpr int kGubLeFlag = 4;
constexpr int kGubGeFlag = 8;

// Scratch of the GUB separation for knapsacks over at most n columns and
// a table of `cliques` cliques: per clique a counter, per column a mark (-2
// outside a partition), per item its column, weight, sign (+1 plain, -1
// complement, +-2 its group's slack), LP value, status (1 in the cover, -1
// passed over in a group with a chosen item, 0 untouched) and lifting
// coefficient, per group its start, the value outside the cover, its order
// and its cover item (-1 for none), and the lifting tables f and h.
struct GubWorkspace {
  int n, cliques;
  int *counters, *touched;
  int *marks;
  int *col, *sign, *status, *alpha;
  double *weight, *value, *cover_weight;
  int *start, *order, *chosen;
  double *outside, *f, *h;
  int groups;
};
// 0 or ZLV_ERR_NO_MEMORY (nothing held on failure).
int gubws_create(int n, const CliqueTable *table, GubWorkspace *w);
void gubws_free(GubWorkspace *w);

// Partitions the knapsack columns ind[0 .. count - 1] into groups along
// the table's cliques (largest overlap first; the rest singletons): fills
// the workspace's columns, weights (moved with their columns), signs and
// group starts, and returns the number of groups.
int gub_partition(GubWorkspace *w, const CliqueTable *table, int count, const int *ind,
                  const double *weight);
// The number of groups alone.
int gub_group_count(GubWorkspace *w, const CliqueTable *table, int count, const int *ind,
                    const double *weight);

// Separates a lifted GUB cover cut from the knapsack k at x into cut's
// arrays: sum cut->val * x[cut->ind] <= cut->rhs, cut->nnz 0 when there is
// none (type and sense untouched).  0, ZLV_ERR_NULL_POINTER without workspace or table.
int gub_cover_separate(GubWorkspace *w, const Knapsack &k, const double *x,
                       const CliqueTable *table, CutRow *cut);

// Marks the row sides whose knapsack splits into fewer groups than items
// (bits 4 and 8 of the row flags, made when absent); *count the sides.
// Nothing without a clique table or with an empty one.  0 or ZLV_ERR_NO_MEMORY.
int cut_mark_gub_rows(Environment *env, Problem *lp, SearchState *state, int *count);
// Separates the marked sides within a.max_cuts (tested once per row);
// *added the cuts staged.  0, ZLV_ERR_NO_MEMORY or the pool's status.
int gubcover_cuts(const SeparatorArgs &a, int *added);
