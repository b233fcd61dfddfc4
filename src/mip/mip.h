// Mixed-integer model services used by the problem object: the MipData
// record's lifetime, column types, cloning and the derived problems.
#pragma once

#include "problem/column_types.h"
#include "zolva.h"

struct Environment;
struct Problem;
struct MipData;  // MIP record of a problem: search state, SOS, order, MIP start, ...
struct CutSet;   // user cuts or lazy constraints of a problem

// Keeps the priority order, the MIP start and the SOS sets in step with the
// deletion of columns first..last (or of the columns whose new_index is -1,
// renumbering through it): deleted members go, later ones move down, a set
// left with fewer than 2 members is removed.  0 or ZLV_ERR_NO_MEMORY.
int mip_delete_col_range(Environment *env, Problem *lp, int first, int last);
int mip_delete_cols_marked(Environment *env, Problem *lp, const int *new_index);
// Keeps the priority order, the MIP start, the SOS members and the columns of
// the user cuts and lazy constraints in step with a renumbering of the
// structural columns (column j becomes to[j]).  0 or ZLV_ERR_NO_MEMORY.
int mip_permute_cols(Environment *env, Problem *lp, const int *to);
// Copies the user cuts and lazy constraints of source into clone, and of a
// MIP (or a view of one) the column types and SOS sets (not the priority
// order nor the MIP start), with a copy of a view's LP and its type; 0 or an error status
// (negated when printed).
int mip_clone_data(Environment *env, Problem *clone, Problem *source);
// Frees the problem's MipData with everything it holds and clears the slot.
void mip_free_data(Environment *env, Problem *lp);

// A problem in the library's own memory (a clone, never the caller's
// arrays) made an LP: its MIP data, user cuts, lazy constraints and column
// types freed.
void mip_strip_to_lp(Environment *env, Problem *lp);
// Whether the problem's MipData holds a search state.
int mip_has_search_state(const Problem *lp);
// Frees the search state of the MipData (tree, incumbent, cut pools, ...).
// Builds the node LP in the problem's node-LP slot, from the given bounds or
// (null) the problem's own; 0 or an error status.
int build_node_lp(Environment *env, Problem *lp, const double *lb, const double *ub);
// Builds the relaxed MIP (type 2) in the derived-problem slot.
int mip_build_relaxed_lp(Environment *env, Problem *lp);

// The SOS sets of a problem as flat arrays (views into its MipData).
struct SosView {
  int count;             // sets
  int members;           // members of all sets
  const char *type;      // '1' or '2' per set
  const int *priority;   // one per set, or null
  const int *begin;      // count + 1 entries, the last equal to members
  const int *index;      // member columns
  const double *weight;  // member weights
};
// The problem's SOS sets (count 0 when it has none).
void mip_sos_view(const Problem *lp, SosView *view);

// SOS set numbering between a MIP and its reduced problem: the position of
// original set `set` among the sets that survive presolve (-1 when it does
// not), and the original set at a position (-1 when there is none).
int pre_sos_index_to_reduced(const Problem *lp, int set);
int pre_sos_index_to_original(const Problem *lp, int position);

// The rows of a cut set as flat arrays.
struct CutRows {
  int rows;
  int nonzeros;
  const double *rhs;
  const char *sense;    // 'L', 'G' or 'E'
  const int *begin;     // rows + 1 entries, the last equal to nonzeros
  const int *index;     // columns
  const double *value;
};
// Sense of row i of a cut set, and its activity at x minus its right-hand side.
char cutset_row_sense(const CutSet *set, int i);
double cutset_row_violation(const CutSet *set, const double *x, int i);
// The rows of a cut set (none for a null set).
void cutset_rows(const CutSet *set, CutRows *rows);
// A new cut set holding copies of the rows; 0 or a status.
int cutset_from_rows(Environment *env, const CutRows *rows, CutSet **set);
// Lets the MIP model adjust the working bounds and column types that presolve
// starts from (semi-continuous columns, SOS members, ...); the arrays have one
// entry per column, range columns included.
void mip_presolve_adjust_columns(const Problem *lp, double *lb, double *ub, char *ctype);
// Reformulates the semi-continuous and semi-integer columns before the MIP
// presolve (0 or a status) and undoes it afterwards.
int semicont_transform(Environment *env, Problem *lp);
void semicont_untransform(Environment *env, Problem *lp);

// Registers the MIP data's routines with the problem's invalidation.
void mip_records_register();

// Free the user-cut and lazy-constraint sets of the problem data.
extern "C" int ZLVfreeusercuts(ZLVenv env, ZLVlp lp);
extern "C" int ZLVfreelazyconstraints(ZLVenv env, ZLVlp lp);
