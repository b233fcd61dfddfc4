// What presolve asks of the models built on the LP: the quadratic objective
// (is Q diagonal, and its diagonal) and the mixed-integer model (the working
// bounds and column types of its special columns, and the reformulation of
// its semi-continuous columns around a MIP presolve).  Their owners register
// the routines when the library is wired at start-up; the defaults, in
// force before that, answer as for a problem without quadratic or
// special-column data.
#pragma once

struct Environment;
struct Problem;

// The SOS sets of a MIP as presolve reads and marks them: a set's type
// character ('1' or '2') is negated while presolve has eliminated the set.
struct PresolveSosSets {
  int count;
  char *type;
  const int *begin;  // count + 1 entries
  const int *index;  // member columns, in the set's order
};

struct PresolveModelHooks {
  // 1 when the quadratic objective has no off-diagonal entry (also without Q).
  int (*qp_is_diagonal)(const Problem *lp);
  // Copies the diagonal of Q into diag (one entry per column).
  void (*qp_get_diagonal)(const Problem *lp, double *diag);
  // Adjusts the working bounds and column types that presolve starts from
  // (one entry per column, range columns included).
  void (*mip_adjust_columns)(const Problem *lp, double *lb, double *ub, char *ctype);
  // Reformulates the semi-continuous and semi-integer columns before the MIP
  // presolve (0 or a status) and undoes it afterwards.
  int (*semicont_transform)(Environment *env, Problem *lp);
  void (*semicont_untransform)(Environment *env, Problem *lp);
  // The problem's SOS sets (count 0 when it has none).
  void (*mip_sos_sets)(Problem *lp, PresolveSosSets *sets);
  // Gives a problem the diagonal Q diag (one entry per column): 0 or a status.
  int (*qp_copy_diagonal)(Environment *env, Problem *lp, const double *diag);
  // qx = Q x over the structural columns, in the caller's units; marks[j]
  // (when not null) becomes 1 for a column holding Q entries, else 0.
  void (*qp_multiply)(const Problem *lp, const double *x, double *qx, char *marks);
};

// Whether rows the model lacks may bind its integer solutions (a cut
// callback adds rows that the search treats as lazy constraints): no
// argument from the model's rows alone may then remove a solution.  The
// MIP model registers the test; unregistered, there are no such rows.
using PreRowsBeyondModel = int (*)(const Environment *env);
void pre_rows_beyond_model_register(PreRowsBeyondModel test);
int pre_rows_beyond_model(const Environment *env);

// Installs the quadratic objective's and the MIP model's routines; a null
// routine keeps the one installed before.
void pre_model_hooks_register(const PresolveModelHooks &hooks);
// The installed routines, or the defaults.
const PresolveModelHooks &pre_model_hooks();

// The factor σ·Q = L·D·Lᵀ of a non-diagonal Q, as the QP presolve reads it
// to make Q separable: one new column y_k and row per factor column k.
struct PresolveQFactor {
  int n;                  // factor columns: the columns holding Q entries
  const int *columns;     // n: the problem column of each Q column
  const int *perm;        // n: factor column -> Q column
  const int *marks;       // n: 2 for a factor column with a zero pivot
  int significant;        // significant entries of sqrt(D)·Lᵀ plus the pivots
  double nonzeros;        // entries of L
};

struct PresolveQFactorHooks {
  // Factors the problem's Q times the objective sense and keeps the factor
  // on the problem: 0, ZLV_ERR_NO_MEMORY, -ZLV_ERR_Q_BAD_DIAGONAL (printed), ZLV_ERR_Q_NOT_PSD, or
  // the factor's errors.
  int (*factor)(Environment *env, Problem *lp, int objsen);
  // The kept factor (n 0 when none).
  void (*view)(const Problem *lp, PresolveQFactor *factor);
  // Factor column k from its diagonal down: count, factor positions of the
  // rows, values (the pivot first, then L).
  int (*column)(const Problem *lp, int k, int *rows, double *values);
  // Frees the kept factor.
  void (*release)(Problem *lp);
};

// Installs the routines of the factor of Q; unregistered, factoring fails
// with ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD (no barrier).
void pre_qfactor_hooks_register(const PresolveQFactorHooks &hooks);
const PresolveQFactorHooks &pre_qfactor_hooks();
