// Scaling of the problem data for the simplex optimizers.
//
// Scaled data, with row factors R and column factors S:
//   a'(i,j) = a(i,j) / (R(i) S(j)),  b'(i) = b(i) / R(i),  c'(j) = c(j) / S(j),
//   finite bounds l'(j) = l(j) S(j), u'(j) = u(j) S(j);
//   start values x' = x S, slacks s' = s / R, reduced costs d' = d / S,
//   duals y' = y R.
//
// Every factor is a power of two, so scaling and unscaling are exact: the
// caller's data come back bit for bit after a scaled run.  Scaling that
// would still lose a value (an entry pushed out of the normal range of
// doubles) is not applied at all.
//
// Scaling states (ProblemData::scale_mode): -1 no factors, 0 factors from
// equilibration, 1 factors from geometric-mean scaling, -2 scaling judged
// unnecessary for this problem.
#pragma once

struct Environment;
struct Problem;
struct ProblemData;

// The quadratic objective follows the column factors: its owner registers
// how to apply (divide by S(i) S(j)) and remove them, and whether every
// value of Q comes back when they are applied and removed.  Until it does,
// no quadratic data can exist and nothing is called.
using ScaleQpFn = void (*)(Problem *lp, const double *colscale);
using ScaleQpExactFn = bool (*)(const Problem *lp, const double *colscale);
void scale_qp_register(ScaleQpFn apply, ScaleQpFn remove, ScaleQpExactFn exact);

// Most passes of the geometric-mean iteration before the final pass.
constexpr int kScaleGeometricPassLimit = 20;

// Brings the scaling in line with mode (-1 none, 0 equilibration, 1
// geometric mean); called at the start of every simplex run.
void scale_set_mode(Environment *env, Problem *lp, int mode);
// The state a new problem starts in under mode: -2 when the mode scales
// (0 or 1) and the entries do not need it, else unscaled with no factors.
// The factors themselves wait for the first simplex run.
void scale_start_state(Environment *env, Problem *lp, int mode);
// Computes factors for mode and applies them (state -2 when not needed).
void scale_by_mode(Environment *env, Problem *lp, int mode);
// 1 when the structural entries spread enough to be worth scaling.
int scale_needed(const ProblemData *data);
// Compute the factors (state 0 / 1); 0 or ZLV_ERR_NO_MEMORY (factors dropped).
int scale_equilibrate(Problem *lp);
int scale_geometric(Problem *lp);
// Equilibration factors kept across an addition of rows: rows first_new on
// were appended to the unscaled problem, with entries in the columns listed
// in cols (nz of them, repeats allowed).  The new rows take factors from
// their entries and each listed column is factored again over all its rows;
// since a row's factor depends on its row alone and a column's on its column
// and the row factors, this gives what equilibrating afresh would.  1 when
// done, 0 when the problem holds no such factors (or a new row is ranged)
// and the factors must be computed afresh.
int scale_equilibrate_rows_added(Problem *lp, int first_new, int nz, const int *cols);
// Rows added to a scaled or unscaled problem.  scale_rows_add_begin is
// called before the rows are appended: when the problem is scaled by its
// equilibration factors, holds no quadratic data, range columns or start
// values, and the appended rows are not ranged (sense of count rows), it
// marks the problem unscaled while leaving its values scaled, so that the
// rows go in as given, and returns 1 (kept); else it unscales the problem
// and returns 0.  scale_rows_add_end is then called with that result, the
// row count before the addition (first_new) and whether the rows went in,
// with entries in the columns cols (nz of them, repeats allowed).  Kept, it
// brings the factors up to date as scale_equilibrate_rows_added does,
// scales the new rows and the listed columns with them and marks the
// problem scaled again: the values are bit for bit those of unscaling,
// adding and scaling again; where the new factors would not carry a value
// there and back, the problem is left unscaled with those factors, as that
// round trip would leave it.  Not kept, the factors are brought up to date
// by scale_equilibrate_rows_added where it can, else dropped.  After a
// failed addition the problem is left unscaled without factors.
int scale_rows_add_begin(Environment *env, Problem *lp, int count, const char *sense);
void scale_rows_add_end(Environment *env, Problem *lp, bool kept, int first_new, bool added,
                        int nz, const int *cols);
// A copy of a scaled problem holding the source's scaled values (its matrix,
// right-hand sides, objective and bounds as stored): when the equilibration
// factors computed afresh from the copy's values, unscaled, are the
// source's, the copy keeps the scaled values with its own copy of those
// factors, as scaling it at its first run would leave it, and 1 is
// returned.  Else 0, and the copy holds no factors.
int scale_clone_keeps_scaling(Problem *clone, const Problem *source);
// As scale_geometric with a given pass limit; *passes (when non-null)
// receives the number of passes run before the final pass.
int scale_geometric_limited(Problem *lp, int pass_limit, int *passes);
// True when a valid problem holds both computed factor arrays.
int scale_factors_present(const Problem *lp);
// Apply the computed factors to unscaled data / remove the applied ones.
void scale_apply(Environment *env, Problem *lp);
void unscale_problem(Environment *env, Problem *lp);
// 1 when applying the computed factors loses no value (every scaled value
// multiplies back to the original bit for bit).
int scale_apply_is_exact(const Problem *lp);
// Matrix, right-hand sides, objective, both bound pairs and quadratic data:
// apply uses the computed factors, unapply the applied ones.
void scale_matrix_apply(Problem *lp);
void scale_matrix_unapply(Problem *lp);
// The start's values (same factors as above).
void scale_vectors_apply(Problem *lp);
void scale_vectors_unapply(Problem *lp);
// The nearest power of two to f in ratio (1.0 for zero, negative or
// non-finite f).
double scale_round_pow2(double f);
