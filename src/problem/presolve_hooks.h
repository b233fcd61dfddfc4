// What the problem object asks of the presolve record a problem may hold.
//
// Changes and starts given to a presolved problem go to its reduced problem
// as well while the record is kept (the presolved-model steps of
// problem/presolved.h run through the routines below).  The problem object does not know the
// record's layout: the presolve registers the routines below, and the
// problem calls them.  Until it does, they report no record.
#pragma once

struct Environment;
struct Problem;

struct LpPresolveHooks {
  // The reduced problem of the record; null without a record or without one.
  Problem *(*reduced)(Problem *lp);
  // The record's keep mark; 0 without a record.
  int (*keep_mark)(Problem *lp);
  // Sets the keep mark of the record, if there is one.
  void (*set_keep_mark)(Problem *lp, int mark);
  // The presolved-model steps and the closing step (see problem/presolved.h).
  int (*addrows)(Environment *env, Problem *lp, int ccnt, int rcnt, int nzcnt, const double *rhs,
                 const char *sense, const int *beg, const int *ind, const double *val,
                 char **rowname);
  int (*addcols)(Environment *env, Problem *lp, int ccnt, int nzcnt, const double *obj,
                 const int *beg, const int *ind, const double *val, const double *lb,
                 const double *ub, char **colname);
  int (*chgbds)(Environment *env, Problem *lp, int cnt, const int *ind, const char *lu,
                const double *bd);
  int (*chgobj)(Environment *env, Problem *lp, int cnt, const int *ind, const double *val);
  int (*chgrhs)(Environment *env, Problem *lp, int cnt, const int *ind, const double *val);
  int (*chgobjsen)(Environment *env, Problem *lp, int objsen);
  int (*close)(Environment *env, Problem *lp, int status, bool discard_on_failure);
  // Maps a primal solution and dual values of the problem to its reduced
  // problem (ZLVcrushx, ZLVcrushpi); 0 or the status they printed
  // (ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED without a reduced problem).
  int (*crushx)(Environment *env, Problem *lp, const double *x, double *prex);
  int (*crushpi)(Environment *env, Problem *lp, const double *pi, double *prepi);
};

// Installs the presolve's routines (the record must outlive every problem).
void lp_presolve_hooks_register(const LpPresolveHooks *hooks);
// The installed routines, or ones that report no record.
const LpPresolveHooks &lp_presolve_hooks();
