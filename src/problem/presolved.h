// Changes carried over to a presolved model.
//
// While a problem's presolve record follows changes (follow state 1), the
// change entry points first repeat a compatible change on the reduced
// problem (the "presolved-model step", which marks the record kept, state 2,
// so that the change kinds of the change itself leave it in place), then
// change the problem, and finally close (state 1 again; a failed change
// discards the record).  An incompatible change prints a warning; the
// record then goes with the change kind that follows.
#pragma once

struct Environment;
struct Problem;

// The presolved-model steps.  Each does nothing without a following record;
// 0 lets the entry point go on, anything else ends it with the problem
// unchanged (negated when already reported).
int lp_presolved_addrows(Environment *env, Problem *lp, int ccnt, int rcnt, int nzcnt,
                         const double *rhs, const char *sense, const int *beg, const int *ind,
                         const double *val, char **rowname);
int lp_presolved_addcols(Environment *env, Problem *lp, int ccnt, int nzcnt, const double *obj,
                         const int *beg, const int *ind, const double *val, const double *lb,
                         const double *ub, char **colname);
int lp_presolved_chgbds(Environment *env, Problem *lp, int cnt, const int *ind, const char *lu,
                        const double *bd);
int lp_presolved_chgobj(Environment *env, Problem *lp, int cnt, const int *ind,
                        const double *val);
int lp_presolved_chgrhs(Environment *env, Problem *lp, int cnt, const int *ind,
                        const double *val);
int lp_presolved_chgobjsen(Environment *env, Problem *lp, int objsen);
// ZLVaddrows of rows without new columns whose presolved-model step takes
// an equivalent form of them (the reduced_ arrays, same senses and names):
// the problem itself keeps the rows as given.  The status is not reported.
int lp_addrows_reduced_form(Environment *env, Problem *lp, int rcnt, int nzcnt, const double *rhs,
                            const char *sense, const int *beg, const int *ind, const double *val,
                            char **rowname, int reduced_nzcnt, const double *reduced_rhs,
                            const int *reduced_beg, const int *reduced_ind,
                            const double *reduced_val);
// ZLVchgobj whose presolved-model step takes an equivalent change (the
// reduced_ lists over lp's columns): the problem itself takes the
// coefficients as given.  The status is not reported.
int lp_chgobj_reduced_form(Environment *env, Problem *lp, int cnt, const int *indices,
                           const double *values, int reduced_cnt, const int *reduced_indices,
                           const double *reduced_values);
// The closing step; returns status.  With discard_on_failure clear a failed
// change keeps the record.
int lp_presolved_close(Environment *env, Problem *lp, int status, bool discard_on_failure = true);
