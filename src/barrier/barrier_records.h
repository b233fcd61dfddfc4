// The barrier's work object and the records it owns.
//
// One BarrierObject is cached on a Problem while a barrier run may resume:
// it holds the barrier's view of the problem (BarrierProblem), the current
// point (BarrierPoint), the work state of the iteration (BarrierIterState),
// the fill-reducing order of the rows (RowPermutation), the supernodal
// Cholesky factor of the normal matrix (CholFactor, chol/) and the dense
// columns kept out of it (DenseColumns).
//
// Notation used throughout the barrier: m rows, n columns (the internal
// range columns included); a vector of n + m entries holds the n columns
// followed by one slack per row.  During a solve every ranged row is an 'E'
// row whose range column carries the range, so the barrier's kernels know
// only the senses 'E', 'L' and 'G'.  The slack of row i satisfies
//   a_i x + x[n+i] = b_i  ('L'),   a_i x - x[n+i] = b_i  ('G'),   x[n+i] = 0  ('E').
#pragma once

struct Problem;
struct CholFactor;  // supernodal L·D·Lᵀ of the normal matrix (chol/)

// Bound kinds of BarrierProblem::lower_kind / upper_kind.
enum BarrierBoundKind {
  BAR_BOUND_INFINITE = 0,  // magnitude at least 1e20
  BAR_BOUND_FINITE = 1,
  BAR_BOUND_ZERO = 2,      // lower kinds only
  BAR_BOUND_MADE = 3,      // infinite bound made finite for the run (ZLV_PARAM_BAR_VAR_BOUND)
};

// Bits of BarrierProblem::bound_flags.  Kernels take a fast path when a bit
// is clear: without BAR_HAS_UPPER there are no upper slacks s and duals w;
// without BAR_HAS_NONZERO_LOWER every lower bound is 0.
enum BarrierBoundFlag {
  BAR_HAS_UPPER = 1,          // some column has a finite upper bound
  BAR_HAS_NONZERO_LOWER = 2,  // some column's lower bound is not zero
};

// The matrix by rows (built by row_copy_fill).
struct RowCopy {
  int *row_start;     // m + 1
  int *column;        // nonzeros: column of each entry
  int *position;      // nonzeros: position of the entry in the column-wise arrays
  double *value;      // nonzeros
  int *unit_row;      // m: 1 when every coefficient of the row is exactly 1.0
};

// The problem as the barrier sees it: copies of the problem's data that the
// object owns (own_doubles, own_ints, sense), made when it is bound.  The run
// renumbers their rows, makes ranged rows equalities, makes infinite bounds
// finite and scales them; the problem's own arrays, which may be the
// caller's (a problem loaded over them), are never written.
struct BarrierProblem {
  int rows;                   // m
  int objsense;               // 1 minimize, -1 maximize
  double objoffset;
  double *obj;                // n (scaled, see row_scale)
  double *rhs;                // m (scaled)
  char *sense;                // m, owned; ranged rows read 'E' during a solve
  int *matbeg;                // n: the column-wise matrix, packed column after column
  int *matcnt;                // n
  int *matind;                // nonzeros; rows in the factor's order during a solve
  double *matval;             // nonzeros (scaled)
  double *lb;                 // n (scaled); changed by barrier_bounds_prepare
  double *ub;                 // n (scaled); put back by barrier_bounds_restore
  double *qdiag;              // n, owned: diagonal of a diagonal Q, else null (null: an LP)
  int structural_cols;        // columns without the range columns
  int cols;                   // n, range columns included
  int *matend;                // n: start plus count
  int *lower_kind;            // n (BarrierBoundKind)
  int *upper_kind;            // n
  int nonzeros;               // sum of the column counts
  int *unit_col;              // n: 1 when every coefficient is exactly 1.0 (empty: 1)
  int bound_flags;            // BarrierBoundFlag bits
  int *dense_mark;            // n: 1 for a column kept out of the normal matrix
  int free_count;             // columns with both bounds infinite
  int *free_list;             // free_count ascending column indices, null when none
  int threads;                // ZLV_PARAM_BAR_THREADS when last prepared
  RowCopy *rowcopy;           // owned
  // The barrier's own scaling (ipm/problem_scaling.h), powers of two: the
  // run solves the problem with entries a(i,j)·row_scale[i]·col_scale[j],
  // objective c(j)·col_scale[j], right-hand sides b(i)·row_scale[i] and
  // finite bounds l(j)/col_scale[j], u(j)/col_scale[j], Q's diagonal
  // q(j)·col_scale[j]²; its x(j) is the caller's x(j)/col_scale[j].  Null
  // when the problem is solved as it stands.
  double *row_scale;          // m, owned, caller's row order (never permuted)
  double *col_scale;          // n, owned
  double *own_doubles;        // obj, lb, ub (n each), rhs (m), matval (nonzeros)
  int *own_ints;              // matbeg, matcnt, matend, lower_kind, upper_kind (n each), matind
};

// A primal-dual point with its measures.
struct BarrierPoint {
  double *x;      // n + m: columns, then row slacks
  double *y;      // n + m allocated, first m used: row duals
  double *z;      // n + m: duals of the lower bounds and of the row slacks
  double *s;      // n: upper slacks (x + s = u), null without upper bounds
  double *w;      // n: duals of the upper bounds, as s
  double xnorm_cols;   // 1-norm of x over the n columns
  double xnorm;        // 1-norm of x over n + m
  double ynorm;        // 1-norm of y over m
  double znorm;        // 1-norm of z over n + m
  double complementarity;
  double primal_inf;   // 1-norm of the row residual / tau
  double dual_inf;     // 1-norm of the dual residual / tau
  double upper_inf;    // 1-norm of the upper-bound residual / tau
  double rel_primal_inf;  // (primal + upper infeasibility) / (1 + |x|_1)
  double rel_dual_inf;    // dual infeasibility / (1 + |y|_1 + |z|_1)
  int primal_state;    // 2 feasible, 1 not feasible
  int dual_state;
  double primal_obj;
  double dual_obj;
  double gap;
  int iteration;       // when the measures were taken; a resumed run continues from it
  double tau;
  double tau_copy;
  double kappa;        // tau = kappa = 1 in the standard variant
};

// A copy of a point kept by the iteration (the previous point, the best one).
struct SavedPoint {
  BarrierPoint *point;  // owned, arrays shaped as the object's point
  int primal_iteration;  // -1: no primal part saved
  int dual_iteration;    // -1: no dual part saved
};

enum { BAR_HISTORY = 20, BAR_RATIO_HISTORY = 10 };

// The work state of the interior-point iteration and its directions.
// "Direction" means dx, ds, dy, dz, dw.
struct BarrierIterState {
  int primal_feasible;     // once primal feasible or a full primal step taken
  int dual_feasible;
  double growth_base;      // largest |x|, |s| at the start, plus 1
  double primal_start;
  double dual_start;
  double *dx;              // n + m
  double *ds;              // n, with upper bounds only
  double *dy;              // n + m allocated (m + dense columns used)
  double *dz;              // n + m
  double *dw;              // n, with upper bounds only
  double *second_lower;    // n + m: second-order terms, lower bounds and slacks
  double *second_upper;    // n, with upper bounds only
  int best_direction;      // 0 predictor, 1 corrector, 2.. central corrections
  int corrected_pairs;
  double primal_step;
  double dual_step;
  double merit;
  // The kept direction.
  double *keep_dx;
  double *keep_ds;
  double *keep_dy;         // m plus one per dense column
  double *keep_dz;
  double *keep_dw;
  double *keep_second_lower;
  double *keep_second_upper;
  double *keep_rhs;        // n + m
  double keep_tau_step;
  double keep_primal_tau_step;
  double keep_kappa_step;
  double keep_dual_kappa_step;
  SavedPoint previous;     // the point before the last step
  SavedPoint best;         // best primal and best dual point so far
  double *refine_dx;       // n + m: refinement candidates
  double *refine_dy;       // n + m
  // The last direction computed at a point feasible on its side (primal
  // state 2 for dx, dual state 2 for dy): along a run that diverges on an
  // infeasible or unbounded problem, the best candidates for the rays that
  // certify its verdict (the points themselves may by then be lost to
  // rounding).
  double *ray_dx;          // n + m
  double *ray_dy;          // n + m (m used)
  double *row_residual;    // m
  double *dual_residual;   // n + m
  double *upper_residual;  // n, with upper bounds only
  double best_primal_1norm;   // all 1e75 at the start of a run, divided by tau
  double best_primal_maxnorm;
  double best_dual_1norm;
  double best_dual_maxnorm;
  double history_compl[BAR_HISTORY];        // indexed by iteration mod 20
  double history_primal_inf[BAR_HISTORY];
  double history_dual_inf[BAR_HISTORY];
  double *scaling;         // n + m: the diagonal D of the normal matrix
  double *row_work;        // n + m: right-hand side of the normal equations
  double *rhs;             // n + m
  double *rhs2;            // n + m
  int *row_mark;           // n + m, by factor row
  int marked_rows;
  double *second_cols;     // n + m: solution of the homogeneous second system
  double *second_rows;     // n + m
  int variant;             // 0 standard, 1 and 2 homogeneous (2+: alternative start)
  double tau_step;
  double kappa_step;
  double primal_tau_step;
  double dual_kappa_step;
  double predictor_tau_step;
  double predictor_kappa_step;
  double initial_ratio;    // tau / kappa at the start
  double ratio_history[BAR_RATIO_HISTORY];
  int threads;             // ZLV_PARAM_BAR_THREADS at creation
  double final_primal_step;
  double final_dual_step;
  int indicators_ready;    // crossover indicators may be computed
  int limit_reached;       // the last run stopped at its iteration or time limit
};

// Fill-reducing order of the factor's rows: d = m + dense column count.
struct RowPermutation {
  int *perm;      // position in the new order -> row in the problem's numbering
  int *inverse;   // row in the problem's numbering -> position
};

// Columns kept out of the normal matrix; each becomes one extra row and
// column of the factored (augmented) matrix, which has dimension m + count.
struct DenseColumns {
  int count;          // k
  int *columns;       // k, ascending
  int *row_start;     // m + k + 1: row-wise copy over the factored matrix's rows
  int *column_number; // entries: dense column number
  double *coef;       // entries: coefficient
};

struct BarrierObject {
  BarrierProblem *problem;
  BarrierPoint *point;
  BarrierIterState *state;
  RowPermutation *permutation;
  CholFactor *factor;
  DenseColumns *dense;   // null when there are none
  Problem *bound;        // the problem the object is cached on (not owned)
};
