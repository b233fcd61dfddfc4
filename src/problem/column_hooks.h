// What the problem object asks of the mixed-integer model and the quadratic
// data when its columns change or it is cloned (and, of the MIP model,
// whether a search state exists, the loading of column types and the row
// slacks of the integer solution).
//
// Deleting, permuting, appending and growing columns, and cloning a problem,
// must carry the MIP data (priority order, MIP start, SOS sets, cuts) and Q
// along, and the final check of an optimal point adds Q's term to its
// objective.  The problem object does not know their layout: the MIP model
// and the barrier register the routines below, and the problem calls them.
// Until they do, the routines do nothing and succeed (no MIP data and no Q
// can exist then); only loading column types fails (ZLV_ERR_NOT_MIP: nothing could
// solve the MIP) and the MIP slack query reports ZLV_ERR_NO_INT_SOLUTION (no integer solution
// can exist).  Both print their failure, as the exported routines do.
#pragma once

struct Environment;
struct Problem;

struct LpMipColumnHooks {
  // Columns first..last are deleted; 0 or ZLV_ERR_NO_MEMORY.
  int (*delete_range)(Environment *env, Problem *lp, int first, int last);
  // The columns whose new_index is -1 are deleted; 0 or ZLV_ERR_NO_MEMORY.
  int (*delete_marked)(Environment *env, Problem *lp, const int *new_index);
  // Column j becomes column to[j]; 0 or ZLV_ERR_NO_MEMORY.
  int (*permute)(Environment *env, Problem *lp, const int *to);
  // Copies the MIP data of source into clone; 0 or an error status.
  int (*clone)(Environment *env, Problem *clone, Problem *source);
  // Whether the problem's MIP data holds a search state.
  int (*has_search_state)(const Problem *lp);
  // Loads the column types of a problem in the caller's memory model
  // (ZLVloadctype); 0 or the status it printed.
  int (*load_ctype)(Environment *env, Problem *lp, char *ctype);
  // Row slacks of the integer solution for rows begin..end
  // (ZLVgetmipslack); 0 or the status it printed.
  int (*mip_slack)(Environment *env, Problem *lp, double *slack, int begin, int end);
};

struct LpQpColumnHooks {
  // Resizes the per-column arrays of Q; 0 or ZLV_ERR_NO_MEMORY.
  int (*grow)(Problem *lp, int colspace, int nzspace);
  // Extends Q to new_count columns.
  void (*append)(Problem *lp, int new_count);
  // Removes columns first..last from Q.
  void (*delete_range)(Problem *lp, int first, int last);
  // Removes the columns flagged -1, renumbering through new_index.
  void (*delete_marked)(Problem *lp, const int *flags, const int *new_index);
  // Copies the source's Q into the clone; 0 or a negated status.
  int (*clone)(Environment *env, Problem *clone, Problem *source);
  // Sets the problem type from whether Q exists.
  void (*set_probtype)(Problem *lp);
  // qx := Qx over the structural columns, both in the caller's units (the
  // final check's objective); marks, when not null, flags the columns of Q.
  void (*multiply)(const Problem *lp, const double *x, double *qx, char *marks);
  // sizes := |Q| |x|, the sizes of the terms of each entry of Qx (the
  // final check's rounding of the objective).
  void (*multiply_sizes)(const Problem *lp, const double *x, double *sizes);
};

// Install the owners' routines (each record must outlive every problem).
void lp_mip_column_hooks_register(const LpMipColumnHooks *hooks);
void lp_qp_column_hooks_register(const LpQpColumnHooks *hooks);
// The installed routines, or ones that do nothing.
const LpMipColumnHooks &lp_mip_column_hooks();
const LpQpColumnHooks &lp_qp_column_hooks();
