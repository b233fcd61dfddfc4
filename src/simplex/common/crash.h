// Working records of the starting-basis builders (crash, advanced basis and
// superbases).  They live only while a builder runs.
#pragma once
#include <cstdint>

// Row limits: a later column's entry in a pivoted row may not exceed the row's
// limit in magnitude.
constexpr double kCrashLimitFactor = 0.01;   // limit = 0.01 x pivot magnitude
constexpr double kCrashNoLimit = 1e75;       // row of a basic slack, first attempt
constexpr double kCrashConservative = 0.01;  // row of a basic slack, conservative attempt
constexpr double kCrashEqualityLimit = 1.0;  // row of the dual crash's equality phase
// Triangular pass: an entry above this in an untouched row is taken at once;
// entries at or below kCrashMinEntry are never pivots.
constexpr double kCrashUnitEntry = 0.99;
constexpr double kCrashMinEntry = 1e-10;
// The crash basis is rejected when its condition estimate exceeds this.
constexpr double kCrashCondLimit = 1000.0;
// Status of a builder that found no basis.
constexpr int kCrashNoBasis = 2001;

// One per row.
struct CrashRow {
  double limit;  // bound on any later column's entry magnitude in this row
  int cnt;       // chosen basic columns with an entry in the row
  int pivoted;   // the row has its basic column
};

// --- starting-basis builders ---
//
// Every builder writes column statuses `cstat` (ColumnStatus per internal
// column) and the basis head `head` (m entries).  They must be the Solution's
// own arrays: the primal crash refactors the Solution's head.

struct Environment;
struct Problem;
struct ProblemData;

// A complete starting basis: the held basis (advanced start), the caller's
// start (advanced basis, primal or dual superbasis), the crash of the
// Solution's method, else the slack basis.
void initial_basis_dispatch(Environment *env, Problem *lp, int *cstat, int *head, int advanced);
// The slack basis (added slacks for 'E' and 'R' rows); cannot fail.
void crash_slack_basis(Problem *lp, int *cstat, int *head);
// Crash bases for the primal and the dual simplex: 0, ZLV_ERR_NO_MEMORY or kCrashNoBasis (no
// basis; the message is printed and cstat/head are left to the next builder).
int primal_crash(Environment *env, Problem *lp, int *cstat, int *head);
int dual_crash(Environment *env, Problem *lp, int *cstat, int *head);
// Nonbasic status of structural or range column j from its bounds; the second
// decides a column with two finite bounds by the sign of dj[j].
void crash_default_status(const ProblemData *data, int j, int *cstat);
void crash_status_by_sign(const ProblemData *data, int j, int *cstat, const double *dj);
// Extends the partial basis head[0 .. *count - 1] by the candidates of
// `order` in turn (rows: m records; excluded: marks per column, or null).
void crash_triangular_pass(Problem *lp, int *cstat, int *head, int *count, const int *order,
                           int order_len, CrashRow *rows, const int *excluded);
// Arrays of a partial-basis factorization: keep flags and row flags (m each),
// row records (m) and exclusion marks (one per internal column in use).
struct CrashFactorWork {
  int32_t *keep;
  int32_t *row_flag;
  CrashRow *rows;
  int *excluded;
};
// Factors the partial basis head[0 .. *count - 1] and keeps, in order, the
// columns that received a pivot; the dropped ones return to their default
// status (slacks to 0) and are excluded.  The row records are rebuilt:
// pivoted as the factorization found, limit row_limit, slack_limit in the row
// of a kept slack.  Returns lu_factor's status; only 0 and kStatusSingularRepaired change the
// basis, and then *dropped (when non-null) tells how many columns left it.
int crash_keep_factored(Environment *env, Problem *lp, int *cstat, int *head, int *count,
                        const CrashFactorWork &w, double threshold, double tol, double row_limit,
                        double slack_limit, int *dropped);
// Gives every unpivoted row a new added slack column as its basic column
// while fewer than m columns are basic; the added slacks already there stay.
void crash_fill_slacks(Problem *lp, int *cstat, int *head, int *count, CrashRow *rows);
// Candidate orders over all ncols_slk columns (free, half-bounded away from
// zero, half-bounded at zero with the 'L'/'G' slacks, boxed); key_base: one
// double per column, or null for zeros.  0 or ZLV_ERR_NO_MEMORY.
int primal_crash_order(Environment *env, const ProblemData *data, int *order,
                       const double *key_base);
// The primal order restricted to the given candidates (count of them): the
// candidates below ncols_slk in primal order, then any others as given.
// 0 or ZLV_ERR_NO_MEMORY.
int advanced_crash_order(Environment *env, const ProblemData *data, int *order,
                         const int *candidates, int count);
int dual_crash_order(const ProblemData *data, int *order);
// Shell sorts of index[0 .. n-1] by key[index[k]]: ascending int keys,
// descending double keys.
void crash_sort_by_int_key(int n, const int *key, int *index);
void crash_sort_by_dbl_key(int n, const double *key, int *index);

// Builders from the caller's start: 0, ZLV_ERR_NO_MEMORY or kCrashNoBasis, printing their own
// message on failure.
//
// The Markowitz threshold and pivot tolerance a builder factors with: the
// SimplexState's, or 0.01 and 1e-8 without one.
void crash_factor_settings(const Problem *lp, double *threshold, double *tol);
// Prints a builder's message on the results channel.
void crash_message(Environment *env, const char *text);
//
// advanced_basis_load takes the StartRecord's column and row statuses as the
// basis, completing and factoring it; it works with the SimplexState's
// Markowitz threshold and pivot tolerance.  advanced_basis_load_tol does the
// same with the given values and leaves in them the values it ended with
// (raised for a start that does not name exactly m basic columns, or whose
// basis needed repair).
int advanced_basis_load(Environment *env, Problem *lp, int *cstat, int *head);
int advanced_basis_load_tol(Environment *env, Problem *lp, int *cstat, int *head,
                            double *threshold, double *tol);
int primal_superbasis(Environment *env, Problem *lp, int *cstat, int *head);
int dual_superbasis(Environment *env, Problem *lp, int *cstat, int *head);
// Completes the partial basis head[0 .. *count - 1] of a superbasis and
// factors it: up to ten factorizations keep the independent columns, the
// first pass extends them by a triangular pass over `order`, later passes by
// the slacks of uncovered 'L'/'G' rows, and every row still uncovered gets
// an added slack.  0 or kCrashNoBasis.
int superbasis_complete(Environment *env, Problem *lp, const int *order, int order_len,
                        int *count, int *head, int *cstat);
// Rebuilds the Solution's primal superbasic list from the columns of status
// 3, with their start values clipped to +-1e17: a structural column when it
// has a finite bound or a start value above the feasibility tolerance in
// magnitude, every range and slack column with its row's start slack.  0, or
// the list's failure status (the list is then empty).
int sb_list_from_status(Environment *env, Problem *lp);
