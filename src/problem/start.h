// Starts and pricing norms of a problem: installing a start given in the
// caller's form, copying a start between problems, and the norm records.
//
// The StartRecord (problem.h) keeps its values in the problem's internal
// form: scaled (x S, slack / R, d / S, pi R), slacks of 'G' rows negated,
// reduced costs and duals negated for a maximization.
#pragma once

#include "problem/problem.h"

// Internal statuses of lp_copy_start, returned but never reported.
constexpr int kStatusNoStart = 2007;            // the source has no start
constexpr int kStatusStartSizeMismatch = 2008;  // row or column counts differ

// Installs a new start from caller-form values (any array may be null, but
// both statuses, or x, or pi must be given: else ZLV_ERR_NULL_POINTER).  Slacks missing next
// to x and reduced costs missing next to pi are computed.  The previous
// start is replaced only on success; on failure it stays as it was.
// Raises change kind 42, or 43 when from_presolve is set.
int lp_install_start(Environment *env, Problem *lp, const int *cstat, const int *rstat,
                     const double *x, const double *slack, const double *dj,
                     const double *pi, int from_presolve);

// Copies the start (and its norms) of source to a target of the same size;
// ZLV_ERR_NO_PROBLEM, kStatusNoStart, kStatusStartSizeMismatch, a merge status or the install
// status.
int lp_copy_start(Environment *env, Problem *source, Problem *target);
// The start keeps row slacks as sign * (rhs - activity): -1 for 'G' rows and
// for 'R' rows (whose slack is the value of their range column), +1 for 'L'
// and 'E' rows.
inline double start_slack_sign(char sense) { return sense == 'G' || sense == 'R' ? -1.0 : 1.0; }

// Carries caller-form column values and row duals over to the reduced
// problem of the problem's presolve record.
int lp_install_reduced_start(Environment *env, Problem *lp, const double *x, const double *pi);

// The start's values in the caller's form (unscaled, 'G' slacks and the
// sense of the duals undone) into the given arrays: x and dj n entries,
// slack and pi m entries; arrays whose values the start lacks are left alone,
// and any output may be null.
void start_values_to_caller(const Problem *lp, double *x, double *slack, double *dj,
                            double *pi);

// Workers of ZLVcopydnorms and ZLVcopypnorms on a resolved problem; they
// return the status for the caller's report.
int start_copy_dnorms(Environment *env, Problem *lp, const double *norms, const int *head,
                      int len);
int start_copy_pnorms(Environment *env, Problem *lp, const double *cnorm, const double *rnorm,
                      int len);

// Reduced costs d_j = c_j - sum a_ij pi_i up to the range columns (unscaled in
// and out).
void dj_from_pi(Problem *lp, const double *pi, double *dj);
// Row slacks b_i - sum a_ij x_j over the structural columns (and the range
// columns when include_range is set); unscaled in and out.
void slack_from_x(Problem *lp, const double *x, double *slack, int include_range);
