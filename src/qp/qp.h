// Quadratic-objective services used by the problem object, the scaling and
// the model files: keeping Q in step with the problem's columns, cloning and
// freeing it, installing what a reader built, and the flat view of Q.
#pragma once

struct Environment;
struct Problem;
struct QpData;   // quadratic objective hung on a problem
struct QMatrix;  // Q column-wise (both triangles), diagonal or separable

// Resizes the per-column Q arrays (and the entry arrays to nzspace) of a
// QP; 0 or ZLV_ERR_NO_MEMORY.
int qp_grow_columns(Problem *lp, int colspace, int nzspace);
// Extends Q to new_count columns: zero diagonals, index mark -1, empty columns.
void qp_append_columns(Problem *lp, int new_count);
// Removes columns first..last from Q and renumbers the later ones.
void qp_delete_column_range(Problem *lp, int first, int last);
// Removes the columns flagged -1, renumbering through new_index.
void qp_delete_columns_marked(Problem *lp, const int *flags, const int *new_index);
// Copies the source's Q into the clone; 0 or the negated status of the copy.
int qp_clone(Environment *env, Problem *clone, Problem *source);
// Frees the problem's QpData and clears the slot (problem type unchanged).
void qp_free(Problem *lp);
// Gives the problem an all-zero Q; 0 or a status.
int qp_create_empty(Environment *env, Problem *lp);
// Problem type 5 when QpData exists, else 0.
void qp_set_probtype(Problem *lp);
// The sign test of a diagonal Q, which every load, copy and reader of Q
// makes, on the problem's Q under its objective sense: 0 (also for a
// general Q or none), or ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE when a change of a coefficient
// or of the sense has left a diagonal value of the wrong sign.
int qp_check_problem_signs(const Problem *lp);
// Scales / unscales Q with the column scale factors.
void qp_apply_scaling(Problem *lp, const double *colscale);
void qp_remove_scaling(Problem *lp, const double *colscale);
// Whether every stored value of Q comes back bit for bit when the column
// factors are applied and removed (problem/scaled_values.h).
bool qp_scaling_is_exact(const Problem *lp, const double *colscale);

// The problem's Q as stored (scaled while the problem is scaled).
struct QView {
  int nonzeros;         // 0: the problem has no Q
  int general;          // 1: column-wise over the structural columns; 0: separable,
                        // value[j] is column j's diagonal entry for j < nonzeros
  const int *begin;     // general: per column, into index and value
  const int *count;
  const int *index;     // row (column) of each entry
  const double *value;
};
void qp_view(const Problem *lp, QView *view);
// Nonzero when Q has entries on its diagonal only (or no Q exists).
int qp_is_diagonal(const Problem *lp);
// The diagonal of Q, one entry per column (0 where Q has none).
void qp_get_diagonal(const Problem *lp, double *diag);
// qx = Q x over the structural columns in the caller's units; marks[j]
// (when not null) 1 for a column holding Q entries.
void qp_multiply(const Problem *lp, const double *x, double *qx, char *marks);
// sizes = |Q| |x|: the sizes of the terms each entry of Q x sums.
void qp_multiply_sizes(const Problem *lp, const double *x, double *sizes);
// Install Q taking over the arrays (pointers cleared on success); 0 or a
// status, negated when reported.  The per-column arrays (qmatbeg and qmatcnt,
// or the diagonal) hold `columns` entries and grow to the problem's column
// space when that is larger.  A refused Q leaves the problem as it was.
int qp_load_owned(Environment *env, Problem *lp, int **qmatbeg, int **qmatcnt, int **qmatind,
                  double **qmatval, int qmatspace, int columns);
int qp_load_sep_owned(Environment *env, Problem *lp, double **diagonal, int columns);
