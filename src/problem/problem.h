// The problem object: the `Problem` handle with one owning slot for every
// record derived from the model, and the `ProblemData` record that holds the
// model itself.
//
// Internal column space of a problem with n structural columns and m rows:
//   0 .. n-1                     structural columns
//   n .. ncols_rng-1             one range column per 'R' row, in row order; a
//                                real matrix column with the single entry -1.0
//                                in its row (stored after the structural ones)
//   ncols_rng .. ncols_slk-1     one implicit slack per 'L'/'G' row, in row
//                                order (no matrix entries: slackrow/slackcoef)
//   ncols_slk .. ncols_next-1    slacks that a starting basis added for 'E'
//                                and 'R' rows (coefficient +1.0)
#pragma once
#include <cstdint>

#include "zolva.h"

struct Environment;
struct Problem;
struct ProblemData;
struct StartRecord;
struct ProtectedColumns;
struct Solution;
struct LuFactor;
struct SimplexState;
struct PrimalSimplexState;
struct DualSimplexState;
struct IisRecord;
struct RowwiseCopy;             // plain row-wise copy of the matrix
struct PartitionedRowwiseCopy;  // block-partitioned row-wise copy
struct RowwiseSnapshot;         // kept plain row-wise copy with the column states it holds
struct LuKept;                  // kept factor with the inputs that made it
struct PivotRowCache;           // column cache grouped by entry count
struct PresolveRecord;
struct MipData;
struct BarrierObject;
struct QpData;
struct CutSet;
struct PendingCache;
struct ColumnView;
struct PackedVector;
struct SparseBuffer;

// Memory models.
constexpr int kMemCaller = 1;  // the problem works in the caller's arrays
constexpr int kMemOwned = 2;   // the library owns every array

// Bounds: classification threshold and the stored infinity.
constexpr double kBoundThreshold = 1e17;
constexpr double kInfBound = 1e20;

// Bound kinds.
constexpr int kBoundInfinite = 0;
constexpr int kBoundFinite = 1;
constexpr int kBoundZero = 2;

// Size limits checked at install (formed in floating point).
constexpr double kLimitRowsPlusSlk = 262499999.0;    // nrows + ncols_slk
constexpr double kLimitRowsPlusSpace = 524999999.0;  // nrows + colspace
constexpr double kLimitFactorSize = 262499999.0;     // 2 colspace + 22 nrows
constexpr double kLimitNameLength = 2099999999.0;    // strlen(name) + 1
constexpr double kUpdateLimitCap = 262499999.0;      // LU update sequence limit

struct ProblemData {
  char *name;
  int nrows;
  int ncols;
  int nrims;
  int rowspace;
  int colspace;
  int rimspace;
  int nzspace;
  int rimnzspace;
  int rownamespace;
  int colnamespace;
  int rimnamespace;
  int objsen;          // 1 minimize, -1 maximize
  double *obj;         // [colspace]
  double *rhs;         // [rowspace]
  char *sense;         // [rowspace] 'L', 'G', 'E', 'R'
  char *dataname;
  char *objname;
  char *rhsname;
  char *rngname;
  char *bndname;
  char **rowname;      // pointers into rownamestore
  char **colname;      // pointers into colnamestore
  char **rimname;      // pointers into rimnamestore
  char *rownamestore;
  char *colnamestore;
  char *rimnamestore;
  int *matbeg;         // [colspace]
  int *matcnt;         // [colspace]
  int *matind;         // [nzspace]
  double *matval;      // [nzspace]
  double *lb;          // [colspace], -1e20 when infinite
  double *ub;          // [colspace], +1e20 when infinite
  double *pre_lb;      // presolve's second bound arrays; null when absent
  double *pre_ub;
  double *rngval;      // [rowspace]; optional
  int *rimind;
  int *rimtype;        // type 1 marks a free row
  int *rimbeg;
  int *rimcnt;
  int *rimmatind;
  double *rimmatval;
  char *ctype;         // [colspace]; null without column types
  CutSet *usercuts;
  CutSet *lazycons;
  int ncols_rng;       // n + range columns
  int ncols_slk;       // ncols_rng + 'L'/'G' slacks
  int ncols_next;      // next free internal column index
  int nint;            // non-continuous columns
  int colname_next;    // default-name counters, -1 at install
  int rowname_next;
  int *colend;         // matbeg[j] + matcnt[j], up to ncols_rng
  int *lbkind;         // kBoundInfinite / kBoundFinite / kBoundZero
  int *ubkind;
  int general;         // 0 only for the simple form (see lp_update_simple_flag)
  int nfreerows;       // rims of type 1
  int *slackrow;       // [rowspace] row of each slack column, in slack order
  double *slackcoef;   // [rowspace] +1 'L' (and added slacks), -1 'G'
  int scale_mode;      // -1 unscaled, -2 unscalable, else the mode in force
  double *rowscale;    // scale vectors in use (null while unscaled)
  double *colscale;
  double *rowscale_fac;  // computed factors (owned)
  double *colscale_fac;
  double lu_growth_a;  // row-file size factor of the factorization
  double lu_growth_b;  // column-file size factor
  double objoffset;
  int upd_limit_a;     // limits on the LU update sequence
  int upd_limit_b;
  int tol_adapt;       // 1: the simplex may shrink the working tolerances
  double tol_primal_ref;
  double tol_dual_ref;
  double tol_primal;
  double tol_dual;
  PendingCache *cache;
};

// What identifies the matrix of a problem to a record kept against it (a
// row-wise copy, a factor): the matrix stamp, the data and value store the
// matrix lives in, the scaling and the sizes.
struct MatrixKey {
  unsigned stamp = 0;
  const void *data = nullptr;
  const double *matval = nullptr;
  int scaled = 0;
  int nrows = 0, ncols_rng = 0, ncols_slk = 0, ncols_next = 0;
};

struct Problem {
  Problem *self;
  Problem *self2;
  // The root of the environment family that made the problem (see
  // env_family_root): only compared, never followed.
  Environment *family;
  int nclones;
  Problem **clones;
  MatrixKey clones_key;  // the matrix the clones were made over
  // For a clone of strong branching, which lives in a child environment:
  // its slot in the clones of the problem it was made from.  The child
  // environments may go first (a threaded search frees them), so each side
  // clears the link when it is freed.
  Problem **clone_slot;
  int solstat;
  int probtype;        // ZLV_PROB_...
  int memmodel;        // kMemCaller or kMemOwned
  ProblemData *data;
  StartRecord *start;
  ProtectedColumns *protcols;
  Solution *solution;
  LuFactor *lu;
  SimplexState *splx;
  PrimalSimplexState *primal;
  IisRecord *iis;
  DualSimplexState *dual;
  RowwiseCopy *rowwise;
  PartitionedRowwiseCopy *rowwise_part;
  PivotRowCache *pivrow_cache;
  RowwiseSnapshot *rowwise_snap;  // kept row-wise copy a run may restore; owned by whoever set it
  LuKept *lu_kept;                // kept factor a refactorization may copy; owned by whoever set it
  unsigned matrix_stamp;          // raised by every change that may touch the matrix
  PresolveRecord *presolve;
  MipData *mip;
  Problem *derived;    // relaxed or fixed problem of types 2 and 3
  Problem *nodelp;
  BarrierObject *barrier;
  QpData *qp;
};

// Start basis, values and norms.  Column arrays have colspace entries, row
// arrays rowspace entries; values are kept in the internal (scaled,
// minimization) form.
struct StartRecord {
  int *colstat;
  int *rowstat;
  double *x;
  double *slack;
  double *dj;
  double *pi;
  double *pnorm_col;
  double *pnorm_row;
  int npnorm;
  double *dnorm;
  int *dnorm_head;     // j >= 0 column j, -1-i slack of row i
  int ndnorm;
};

// Columns that presolve must keep.
struct ProtectedColumns {
  int count;
  int *index;
};

// Irreducible infeasible subsystem kept by the infeasibility finder: the
// rows and column bounds of the problem that together have no feasible
// point, each needed.  Bound statuses 0 lower side or bound, 1 fixed (an
// equality, or a column with equal bounds), 2 upper side or bound.
struct IisRecord {
  int *rowind;   // ascending, nrows entries
  int *rowstat;
  int *colind;   // ascending, ncols + 2 entries (two end markers for the listing)
  int *colstat;
  int nrows;
  int ncols;
  int iisstat;    // 1 complete, 2 partial (time budget spent)
  int algorithm;  // ZLV_PARAM_IIS_METHOD it was computed with
};

// ---- Install and creation ----------------------------------------------

// A copy of the model of lp in env, as ZLVcloneprob makes it; without the
// names when `names` is false (a working copy never shown to a user).
// Null with *status_p set on failure.
Problem *lp_clone(Environment *env, Problem *lp, bool names, int *status_p);

MatrixKey lp_matrix_key(const Problem *lp);
// Whether lp's matrix is still the one key was taken from.
bool lp_matrix_key_holds(const MatrixKey &key, const Problem *lp);

// bound[j] (a column bound array of lp, stored scaled when lp is scaled) in
// the caller's units; a bound at or beyond kBoundThreshold as stored.
double lp_unscaled_bound(const Problem *lp, const double *bound, int j);

// What a load over the caller's arrays refuses, tested on the arrays of
// a problem so loaded as they stand now (the caller may have changed them
// since): a sense other than L, G, E and R, a column outside the nonzero
// space or sharing positions with another (or with a free row), a row
// index out of range or twice in a column, an 'R' row without
// range values, a NULL entry of a name array (which the load takes with
// the data check off) and a repeated row or column name.  0 for every
// other problem; else a status, negated when printed.
int lp_check_caller_arrays(Environment *env, const Problem *lp);
// lp_check_caller_arrays without the names: what a call that reads the
// model but not its names (an optimizer, presolve, a copy without names)
// could not even read safely.
int lp_check_caller_model(Environment *env, const Problem *lp);
// The layout of a problem over the caller's arrays as they stand now: its
// columns (the internal range columns among them) and free rows inside the
// nonzero space, none sharing a position with another.  What a call that
// packs, spreads or adds entries must know first; ZLV_ERR_BAD_ARGUMENT otherwise
// (ZLV_ERR_NO_MEMORY without scratch memory), 0 for every other problem.
// Nothing is printed.
int lp_check_caller_layout(const Problem *lp);
// The columns first .. last of a problem over the caller's arrays inside
// the nonzero space (ZLV_ERR_BAD_ARGUMENT) with their row indices in range
// (ZLV_ERR_INDEX_RANGE): what a query reading those columns alone needs.  0 for
// every other problem.  Nothing is printed.
int lp_check_caller_columns(const Problem *lp, int first, int last);

// Builds a model-1 problem over the given arrays.  Null with *status set on
// failure (the caller's arrays are left alone).
Problem *lp_install(Environment *env, int *status, const char *probname, int numcols,
                    int numrows, int numrims, int objsen, double *obj, double *rhs, char *sense,
                    int *matbeg, int *matcnt, int *matind, double *matval, double *lb, double *ub,
                    double *rngval, int *rimind, int *rimtype, int *rimbeg, int *rimcnt,
                    int *rimmatind, double *rimmatval, const char *dataname, const char *objname,
                    const char *rhsname, const char *rngname, const char *bndname,
                    char **colname, char *colnamestore, char **rowname, char *rownamestore,
                    char **rimname, char *rimnamestore, int colspace, int rowspace, int nzspace,
                    int rimspace, int rimnzspace, int colnamespace, int rownamespace,
                    int rimnamespace);

// Installs arrays that the caller allocated with the library allocator and
// takes them over (model 2): on success every given pointer variable is set
// to null.  On failure the caller keeps its arrays.
Problem *lp_create_owned(Environment *env, int *status, char **name_p, int numcols,
                         int numrows, int objsen, double **obj_p, double **rhs_p,
                         char **sense_p, int **matbeg_p, int **matcnt_p, int **matind_p,
                         double **matval_p, double **lb_p, double **ub_p, double **rngval_p,
                         char ***colname_p, char **colnamestore_p, char ***rowname_p,
                         char **rownamestore_p, int colspace, int rowspace, int nzspace,
                         int colnamespace, int rownamespace, char **ctype_p);

// Nonzero when every required array of the data is present.
int lp_data_complete(const ProblemData *data);

// The bounds a range column stores for the range value r of its row: [0, r]
// for a positive value, [r, 0] otherwise, each multiplied by the column's
// scale factor (0.0 while the problem is unscaled), an end beyond
// kBoundThreshold stored as kInfBound.
void lp_range_column_bounds(double r, double scale, double *lb, double *ub);
// Rebuild of the internal columns and derived words (after every change of
// senses, ranges, bounds or sizes).
int lp_add_range_columns(Problem *lp);
// As lp_add_range_columns, but every bound is classified as it stands: an
// infinite bound the caller wrote in its arrays stays as written.
int lp_lay_range_columns(Problem *lp);
int lp_add_slack_columns(Problem *lp);
void lp_update_simple_flag(Problem *lp);
void lp_set_update_limits(Environment *env, Problem *lp);
// Registers the free routine of problems with the environment.
void problem_records_register();
// The update limit for a problem of nrows rows under parameter ZLV_PARAM_REFACTOR_FREQUENCY;
// *auto_p (when non-null) tells whether the parameter was 0 (automatic).
void lp_update_freq_param(Environment *env, int nrows, int *limit_p, int *auto_p);
// Classifies one bound, replacing an infinite one by the stored infinity.
int lp_lower_bound_kind(double *lb);
int lp_upper_bound_kind(double *ub);
// Sets the bound kinds and column ends of the ncols_rng columns from their
// bounds; with normalize, an infinite bound becomes the stored infinity,
// else the bounds stay as they are.
void lp_classify_bounds(ProblemData *d, bool normalize);

// ---- Freeing --------------------------------------------------------------

// Frees everything the problem holds; with free_self also the record itself
// (and clears *lp_p).  Nothing for a null problem.
void lp_free_contents(Environment *env, Problem **lp_p, int free_self);
int lp_free_presolved(Environment *env, Problem *lp);
int lp_free_child(Environment *env, Problem *lp);
// Frees the ProblemData (the caller's arrays only in model 2).
void lp_free_data(Environment *env, Problem *lp);

// Worker of ZLVreallocprob (no environment or model checks).
int lp_realloc_worker(Environment *env, Problem *lp, double **obj_p, double **rhs_p,
                      char **sense_p, int **matbeg_p, int **matcnt_p, int **matind_p,
                      double **matval_p, double **lb_p, double **ub_p, double **rngval_p,
                      char ***colname_p, char **colnamestore_p, char ***rowname_p,
                      char **rownamestore_p, char **ctype_p, int colspace, int rowspace,
                      int nzspace, int colnamespace, int rownamespace);

// ---- Columns over the vector records --------------------------------------

// Column j of the internal column space (structural, range or slack column).
void colview_get(const Problem *lp, int j, ColumnView *view);
// result = -sum over the listed (column j, x_j) of x_j * column j.  marker has
// one entry per row, all zero on entry and again on return.
void spvec_neg_combination(const Problem *lp, PackedVector *result, const PackedVector *columns,
                           int32_t *marker);
// Writes each value to its place: x for structural columns, slack for range
// and slack columns (the row they belong to).
void sbuf_scatter_solution(const SparseBuffer *b, const Problem *lp, double *x, double *slack);
