// The presolved-model steps of the problem's change entry points (their
// contract is in problem/presolved.h): the presolve registers these as the
// problem's through LpPresolveHooks.
#pragma once

struct Environment;
struct Problem;

int pre_follow_addrows(Environment *env, Problem *lp, int ccnt, int rcnt, int nzcnt,
                       const double *rhs, const char *sense, const int *beg, const int *ind,
                       const double *val, char **rowname);
int pre_follow_addcols(Environment *env, Problem *lp, int ccnt, int nzcnt, const double *obj,
                       const int *beg, const int *ind, const double *val, const double *lb,
                       const double *ub, char **colname);
int pre_follow_chgbds(Environment *env, Problem *lp, int cnt, const int *ind, const char *lu,
                      const double *bd);
int pre_follow_chgobj(Environment *env, Problem *lp, int cnt, const int *ind, const double *val);
int pre_follow_chgrhs(Environment *env, Problem *lp, int cnt, const int *ind, const double *val);
int pre_follow_chgobjsen(Environment *env, Problem *lp, int objsen);
int pre_follow_close(Environment *env, Problem *lp, int status, bool discard_on_failure);
