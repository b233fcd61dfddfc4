// The presolve record and the postsolve stack: the internal records that every
// presolve reduction, the drivers and the recoveries share.
//
// A presolve of a Problem works in one PresolveRecord hung on the problem.
// The record holds copies of the presolve parameters taken at set-up, a
// working copy of the model that the reductions shrink, the maps from the
// original rows and columns to the reduced ones, the postsolve stack, and
// finally the reduced Problem that an optimizer solves.
//
// Working copy.  The column-wise matrix keeps every entry of magnitude above
// kPreDropTol in its original slice colbeg[j] .. colbeg[j] + collen[j]; the
// row-wise matrix is its transpose, rowbeg[i] .. rowend[i].  Nothing is
// deleted from either: an entry (i, j) is live while the row and the column
// are, which the reductions read from the counts:
//   rowcnt[i]  live entries of row i, -1 once the row is removed;
//   colcnt[j]  live entries of column j, -1 once the column is removed.
// An entry of column j is live when rowcnt[i] > 0, an entry of row i when
// colcnt[j] > 0.  Range rows enter as equality rows; their range columns
// (one entry -1 in the row, bounds [0, r] or [r, 0]) are ordinary columns of
// the working copy, after the structural ones.
//
// Activity bounds.  For row i with live entries a_ij and working bounds
// [l_j, u_j]:
//   maximum activity = maxact[i] + (maxinf[i] > 0 ? +inf : 0)
//   minimum activity = minact[i] + (mininf[i] > 0 ? -inf : 0)
// where maxact sums a_ij u_j (a_ij > 0) and a_ij l_j (a_ij <= 0) over the
// finite terms and maxinf counts the infinite ones; likewise for the minimum.
// Beside them each row keeps the sums its activity bounds' errors are made
// of (ActivitySums, presolve/rounding.h), moved by the same updates.
//
// Postsolve stack.  Every reduction that the reduced problem's solution
// cannot show pushes a PostsolveRecord (kinds below) at the head of a list;
// the replays walk it from the head, newest first.  Records and their arrays
// come from a pool of large blocks that is freed only with the record.
#pragma once

#include "presolve/presolve.h"

struct Environment;
struct Problem;
struct ProblemData;

// ---- Codes of the row and column maps ---------------------------------------

// Row codes (negative entries of the row map).
constexpr int PRE_ROW_REMOVED = -1;      // empty, redundant, singleton, dependent, ...
constexpr int PRE_ROW_SUBSTITUTED = -2;  // used to substitute a column out
constexpr int PRE_ROW_ABSORBED = -3;     // removed with a slack column, or merged

// Column codes (negative entries of the column map).
constexpr int PRE_COL_AT_LOWER = -1;       // fixed at its original lower bound
constexpr int PRE_COL_AT_UPPER = -2;       // fixed at its original upper bound
constexpr int PRE_COL_FIXED = -3;          // fixed at another value
constexpr int PRE_COL_SUBSTITUTED = -4;    // its value follows from other columns
constexpr int PRE_COL_MERGED = -5;         // merged with a parallel column; never overwritten
constexpr int PRE_COL_AT_LOWER_DUAL = -6;  // at its original lower bound, with a record
constexpr int PRE_COL_AT_UPPER_DUAL = -7;  // at its original upper bound, with a record

// ---- Postsolve kinds ----------------------------------------------------------

enum PostsolveKind : int {
  PS_SLACK_COLUMN_DOWN = 2,
  PS_SLACK_COLUMN_UP = 3,
  PS_FIXED_COLUMN = 4,
  PS_COLUMN_AT_LOWER = 5,
  PS_COLUMN_AT_UPPER = 6,
  PS_ROW_SINGLETON_LOWER = 7,
  PS_ROW_SINGLETON_UPPER = 8,
  PS_ROW_SINGLETON_BOTH = 9,
  PS_FORCING_ROW_AT_MIN = 10,
  PS_FORCING_ROW_AT_MAX = 11,
  PS_FREE_COLUMN_SINGLETON = 14,
  PS_EMPTY_FREE_COLUMN = 15,
  PS_SLACK_SINGLETON_LOWER = 16,
  PS_SLACK_SINGLETON_UPPER = 17,
  PS_AGGREGATED_COLUMN = 18,
  PS_DOUBLETON_LOWER = 19,
  PS_DOUBLETON_UPPER = 20,
  PS_DOUBLETON_BOTH = 21,
  PS_DUPLICATE_COLUMN_OPEN = 24,
  PS_DUAL_BOUND_COLUMN = 25,
  PS_DUPLICATE_COLUMN_MERGED = 32,
  PS_ROWS_TO_EQUALITY = 33,
};

// Bound selectors of a column removal: the value the column leaves at.
constexpr int PRE_AT_LOWER = 0;
constexpr int PRE_AT_UPPER = 1;
constexpr int PRE_AT_ZERO = 2;
constexpr int PRE_NO_CODE = -1;  // postsolve_push_fix: set no column code

// ---- Numbers shared by the reductions ---------------------------------------------

// Bounds of this magnitude or more are infinite.
constexpr double kPreInf = 1e20;
// Slack-column records and the fixed-value cache store infinity as this.
constexpr double kPreStoredInf = 1e75;
// Entries of this magnitude or less never enter the working matrices.
constexpr double kPreDropTol = 1e-13;
// Two bounds closer than this are equal: a column whose bounds differ by less
// is fixed, and a value this close to an original bound is "at" that bound.
constexpr double kPreBoundEq = 1e-10;
// Coefficients below this magnitude are too small to divide by.
constexpr double kPreTinyCoef = 1e-10;

inline bool pre_inf_lower(double l) { return l <= -kPreInf; }
inline bool pre_inf_upper(double u) { return u >= kPreInf; }

// Adds (sign 1) or takes out (sign -1) the share of an entry a of a column
// with bounds [l, u] in its row's activity bounds: the finite parts maxact,
// minact and the infinite counts maxinf, mininf.
inline void pre_activity_term(double a, double l, double u, int sign, double &maxact, int &maxinf,
                              double &minact, int &mininf) {
  const double hi = a > 0.0 ? u : l;
  const double lo = a > 0.0 ? l : u;
  if (a > 0.0 ? pre_inf_upper(hi) : pre_inf_lower(hi)) {
    maxinf += sign;
  } else {
    maxact += sign * a * hi;
  }
  if (a > 0.0 ? pre_inf_lower(lo) : pre_inf_upper(lo)) {
    mininf += sign;
  } else {
    minact += sign * a * lo;
  }
}

// The sums behind the errors of row i's activity bounds (presolve/rounding.h),
// over the finite terms of each side:
//   min_err = sum |a_ij| e_j    e_j the error of the bound b_j that the
//   min_mag = sum |a_ij b_j|    minimum uses (l_j for a_ij > 0, else u_j)
// and max_err, max_mag likewise with the bounds of the maximum.  Infinite
// terms add nothing, as they add nothing to maxact and minact.  A term
// taken out of a kept activity bound (its column fixed, its bound moved)
// leaves the rounding of its addition and removal behind, which a side
// that once held a term of 1e15 keeps as 0.1 long after the term went:
//   min_drift, max_drift   2 u times the side's magnitude at each removal
// (u the unit of rounding), until the activity bound is computed afresh.
// The row's smallest term is kept too, as a reciprocal (0 for none):
//   small_inv   the largest 1 / (|a_ij| max(1, |l_j|, |u_j|)) over the
//               terms added (finite bounds only), a term taken out still
//               counted until the sums are computed afresh.
struct ActivitySums {
  double min_err;
  double min_mag;
  double max_err;
  double max_mag;
  double min_drift;
  double max_drift;
  double small_inv;
};

// An error and a slack together (presolve/rounding.h): how far a working
// number may be from the exact one, and how far from one that a point within
// the tolerances needs.
struct Doubt {
  double err = 0.0;
  double slack = 0.0;
};

// ---- Records -------------------------------------------------------------------

// One reduction of the postsolve stack; the meaning of index, d0..d2 and the
// entries depends on the kind (see the pushing reduction and the replay).
struct PostsolveRecord {
  int kind;
  int index;
  int count;  // entries of ind and val
  double d0;
  double d1;
  double d2;
  PostsolveRecord *next;  // next older record
  int *ind;
  double *val;
};

// The shorter primal-only record that a MIP presolve keeps on its own list.
// count -1 is a plain fixing at `value`; otherwise the first entry of ind
// tells the form: >= 0 substitution, -1/-2 slack-column envelope, -3/-4
// merged parallel columns with entries (form, kept column's bound value),
// (kept column's bound code, removed column's bound value), (removed
// column, ratio).
struct MipPostsolveRecord {
  int column;
  int count;
  double value;
  MipPostsolveRecord *next;
  int *ind;
  double *val;
};

// One block taken for the pool, listed so that pre_free frees them all.
struct PresolveChunk {
  void *block;
  PresolveChunk *next;
};

// Pool of postsolve records and their arrays.  Each kind of item comes from
// a current block; a full block is replaced by a new one, never grown.
struct PostsolvePool {
  int rec_capacity;
  int dbl_capacity;
  int int_capacity;
  int rec_used;
  int dbl_used;
  int int_used;
  char *rec_block;  // records of the layout the MIP flag selects
  double *dbl_block;
  int *int_block;
};

struct PresolveRecord {
  // Set-up copies of the parameters.
  int mode;                 // caller: 1 primal, 2 dual, 4 barrier, -1 writers, ...
  int presolve_on;          // ZLV_PARAM_PRESOLVE
  int pass_limit;           // ZLV_PARAM_PRESOLVE_PASSES
  int reduce;               // ZLV_PARAM_REDUCE: 1 primal, 2 dual, 3 both
  int prelinear;            // ZLV_PARAM_PRELINEAR
  int follow;               // 0 discardable, 1 follows changes, 2 kept
  int start_word;
  int knapsack;             // ZLV_PARAM_PRESOLVE_SWITCH_A (MIP presolve)
  int singleton_dual;       // ZLV_PARAM_PRESOLVE_SWITCH_C (MIP and QP drivers)
  int implied_prepass;      // ZLV_PARAM_PRESOLVE_SWITCH_B: the implied-bound pre-pass of set-up
  int aggregator_order;     // ZLV_PARAM_AGGREGATOR_SWITCH (aggregator)
  double aggregator_tol;    // ZLV_PARAM_AGGREGATOR_TOL
  int aggregator_limit;     // ZLV_PARAM_AGGREGATOR_LIMIT
  int dependency;           // ZLV_PARAM_DEPENDENCY_CHECK
  int dual_form;            // -1 never form the dual, 0 decide, 1 form it
  int presolve_dual;        // ZLV_PARAM_PRESOLVE_DUAL
  int coef_reduce;          // ZLV_PARAM_COEF_REDUCE for a MIP, else 0
  int effective_slack;      // MIP ZLV_PARAM_EFFECTIVE_SLACK for a MIP, else 0
  int bound_strengthen;     // ZLV_PARAM_BOUND_STRENGTHEN
  int aggregator_fill;      // ZLV_PARAM_AGGREGATOR_FILL
  // Counters of the report.
  int rows_gone;
  int cols_gone;
  int coefs_changed;
  int substitutions;
  int bound_improvements;
  Problem *reduced;         // null until built, and when all was eliminated
  double objoffset;
  double objsen;            // +1.0 minimize, -1.0 maximize
  // Working column-wise matrix (original slices).
  int *colbeg;
  int *collen;
  int *colind;
  double *colval;
  double *lb;
  double *ub;
  const double *orig_lb;    // the problem's own bounds, borrowed
  const double *orig_ub;
  double *rhs;
  double *obj;
  double *qdiag;            // QP only
  char *sense;              // 'L', 'G', 'E'
  char *ctype;              // MIP only
  char **colname;
  char *colnamestore;
  int colnamesize;
  char **rowname;
  char *rownamestore;
  int rownamesize;
  int *rowmap;
  int *colmap;
  MipPostsolveRecord *mip_list;
  PostsolveRecord *stack;
  void *aggregator;
  int form_index_count[2];  // -1 until built
  void *form_index[2];
  int *inv_colstat;         // caller-visible status per original column
  int *inv_origin;          // reduced column count, then the original index of each
  double *fixed_values;
  void *form_cache;
  int naux;                 // rows and columns appended by the QP presolve
  int nrows;
  int nstruct;
  int ncols;                // structural and range columns
  int nnz;
  int rowspace;
  int colspace;
  int nzspace;
  int is_mip;
  int nint;
  double feas_tol;
  double int_tol;
  double opt_tol;
  double bound_slack;
  int *colend;
  int *rowbeg;
  int *rowend;
  int *rowind;
  double *rowval;
  int *rowcnt;
  int *colcnt;
  double *maxact;
  int *maxinf;
  double *minact;
  int *mininf;
  int *mip_row_a;
  int *mip_row_int;         // integer columns of each row
  double *dual_lb;
  double *dual_ub;
  // Bounds on the errors of the working numbers (presolve/rounding.h).
  double *rhs_err;          // per row
  double *lb_err;           // per column
  double *ub_err;
  double *cost_err;
  double *rhs_size;         // per row
  double *cost_size;        // per column
  double *rhs_slack;        // per row
  double *lb_slack;         // per column
  double *ub_slack;
  double *cost_slack;
  ActivitySums *act_sums;   // per row, beside maxact and minact
  // Entries visited by the scans of one row or one column that reductions
  // make for a single entry or column (presolve/rounding.h); counted so
  // that a test can hold presolve's work in proportion to the nonzeros.
  mutable long long scanned;
  char *bound_flags;        // bit 1 upper tightened, bit 2 lower tightened
  char *protect;            // 1 for a protected column
  PostsolvePool *pool;
  PresolveChunk *chunks;
};

// ---- Set-up, working copy and lifetime ------------------------------------------

// Checks the preconditions, discards an earlier record, builds a new one with
// its working copy.  0, ZLV_ERR_BAD_PRESOLVE_PARAMETER_SETTING, ZLV_ERR_NO_MEMORY,
// ZLV_ERR_SIZE_LIMITS_TOO_LARGE or a negated pre-pass status.
int presolve_setup(Environment *env, Problem *lp, int mode, int extra_rows, int extra_cols,
                   int extra_nz);
// Fills the working arrays from the problem data (with the separable form
// of a non-diagonal Q when its factor is there): 0 or ZLV_ERR_NO_MEMORY.
int presolve_load_working_copy(PresolveRecord *rec, const Problem *lp, int prepass);
// Recomputes the activity bounds of every row from the working bounds.
void presolve_activity_bounds(PresolveRecord *rec);
// Recomputes row i's activity bounds and their sums from its live entries.
void pre_row_activity(PresolveRecord *rec, int i);
// The activity bounds of every row of a problem from the given bounds.
void presolve_row_activity(const Problem *lp, const double *lb, const double *ub, double *maxact,
                           double *minact, int *maxinf, int *mininf);
// Transposes a sparse matrix, dropping entries of magnitude <= drop_tol;
// out_len receives each output vector's length.
void pre_sparse_transpose(int out_count, int in_count, int *out_len, const int *in_beg,
                          const int *in_end, const int *in_ind, const double *in_val,
                          int *out_beg, int *out_end, int *out_ind, double *out_val,
                          double drop_tol);
// Frees the arrays the passes use; keeps the row-wise copy and the maximum
// activity when keep_rowwise is set.
void presolve_free_pass_arrays(PresolveRecord *rec, int keep_rowwise);
// Frees the working arrays that the reduced problem does not take.
void presolve_free_work_arrays(PresolveRecord *rec);
// The largest magnitude of column j's entries in the working copy, at least
// 1: what a change of the column's value by d moves a row's activity by, at
// most, in units of d.
double pre_column_weight(const PresolveRecord *rec, int j);
// Whether column j's bounds lower and upper meet: they cross, or lie so
// close that any value between them moves no row's activity by
// kPreBoundEq.  Only then may the column be fixed at one of them; two
// bounds 1e-11 apart on a column with an entry of 1e6 leave a row 1e-5 of
// room, which the choice of either bound would take away.  The bounds of
// a protected column meet only when they cross or are equal.
bool pre_bounds_meet(const PresolveRecord *rec, int j, double lower, double upper);
// Fixing of a MIP column at v: plain MIP record unless at an original bound,
// which it is only when it moves no row by kPreBoundEq from there (the
// uncrush gives such a column the bound itself).
int mark_column_fixed(PresolveRecord *rec, int j, double v);
// The record's column name (the working copy's, else the default).
const char *pre_column_name(Environment *env, const PresolveRecord *rec, int j);
const char *pre_row_name(Environment *env, const PresolveRecord *rec, int i);
// Whether the record allows primal (reduce odd) and dual (2, 3) reductions.
inline bool pre_primal_allowed(const PresolveRecord *rec) { return (rec->reduce & 1) != 0; }
inline bool pre_dual_allowed(const PresolveRecord *rec) { return rec->reduce >= 2; }

// ---- Pool and pushes ---------------------------------------------------------------

// Takes the first blocks of the pool; 0 or ZLV_ERR_NO_MEMORY (nothing left taken).
int postsolve_pool_init(PresolveRecord *rec, double factor);
// A record (MIP or LP layout by the record's flag) with entries slots, or null.
void *postsolve_record_alloc(PresolveRecord *rec, int entries);
// A record of the kind with n entry slots (count n) linked at the head of
// the postsolve stack; null when memory ran out.
PostsolveRecord *postsolve_push_record(PresolveRecord *rec, int kind, int index, int n, double d0,
                                       double d1, double d2);
// A MIP record for the column with n entry slots (count n) and the value,
// linked at the head of the MIP list; null when memory ran out.
MipPostsolveRecord *postsolve_push_mip_record(PresolveRecord *rec, int column, int n, double value);
// Pushes a record holding the live entries of begin[index]..end[index] of a
// sparse vector; sets the column code from the selector.  0 or ZLV_ERR_NO_MEMORY.
int postsolve_push_fix(PresolveRecord *rec, int index, int kind, int count, const int *live,
                       const int *begin, const int *end, const int *ind, const double *val,
                       double d0, double d1, double d2, int selector);
// Pushes kinds 14, 16, 17 (or the MIP substitution) for column j substituted
// through row r with coefficient a; codes the row -2 and the column -4 (-5).
int presolve_push_substitution(PresolveRecord *rec, int j, int kind, int r, double a,
                               double rhs, double cost, double lower, double upper);
// Pushes kinds 24, 32, 33 (or the MIP merged pair).
int presolve_push_pair(PresolveRecord *rec, double ratio, int kind, int index, int first_code,
                       double first_value, int other, int second_code, double second_value);
// Pushes the slack-column record of kind 2 or 3 for column j.
int presolve_push_slack_column(PresolveRecord *rec, int j, int kind);

// ---- Replay --------------------------------------------------------------------------

// Undoes the postsolve stack on statuses and values of the original problem
// (pi and dj in minimization form); without_basis 1 skips the statuses and
// recomputes fixed columns and slacks at the end; PRE_REPLAY_VECTORS replays
// x, pi and dj only, as the crush and uncrush of vectors need (statuses are
// scratch, slack is not read).
constexpr int PRE_REPLAY_VECTORS = 2;
void pre_replay_basis(Environment *env, Problem *lp, int *rstat, int *cstat, double *x,
                      double *slack, double *pi, double *dj, int without_basis);
// The replay of a QP's solution, without a basis (rstat and cstat are
// scratch): as without_basis 1, with the term sigma q_j x_j in the reduced
// cost of every removed column j of qdiag (caller's units; one entry per
// column of the working copy, appended columns included).
void pre_replay_qp(Environment *env, Problem *lp, int *rstat, int *cstat, double *x,
                   double *slack, double *pi, double *dj, const double *qdiag);

// ---- Recovery --------------------------------------------------------------------------

// Maps the reduced problem's values (caller's form) onto the original rows
// and columns; removed ones get 0.  pi and dj come out in minimization form.
void pre_map_reduced_values(const int *colmap, const int *rowmap, double sigma, int n, int m,
                            double *x, double *pi, double *slack, double *dj, const double *rx,
                            const double *rpi, const double *rslack, const double *rdj);
// The same when the reduced problem is the dual that presolve formed.
void pre_map_dual_values(const Problem *dual, const int *colmap, const int *rowmap, double sigma,
                         int n, int m, double *x, double *pi, double *slack, double *dj,
                         const double *dx, const double *dpi, const double *dslack,
                         const double *ddj);
// Statuses of the original problem from a basis of the formed dual.
void pre_map_dual_basis(const Problem *dual, int n, int m, int *cstat, int *rstat,
                        const int *dcstat, const int *drstat, const int *colmap,
                        const int *rowmap);
// Folds the range columns (n_all columns in all) into their rows' statuses
// and slacks and negates the slacks of 'G' rows (the stored form).
void pre_fold_range_columns(int without_basis, const ProblemData *d, int *rstat,
                            const int *cstat, double *x, double *slack, const int *colmap,
                            int m, int n_all);
// Marks nonbasic entries away from their bounds superbasic once a column sits
// on a bound that presolve tightened; *count receives the number marked.
int pre_mark_superbasics(Environment *env, Problem *lp, int *cstat, int *rstat, const double *x,
                         const double *slack, int *count);
// Replays the stack and stores the outcome as a start (mode 0) or in the
// Solution (otherwise).
int undo_presolve_basis(Environment *env, Problem *lp, int mode, int *rstat, int *cstat, int m,
                        int n, const int *rowmap, const int *colmap);
