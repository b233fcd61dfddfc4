// Routines of the problem object that its other files call across one
// another: whole-problem copy, the cache of pending additions, invalidation
// of derived records and the copy of a start.
#pragma once

#include "env/env.h"
#include "problem/cutset.h"
#include "problem/problem.h"

// Whole-problem copy and pending additions.
extern "C" int ZLVcopylpwnames(ZLVenv env, ZLVlp lp, int ncols, int nrows, int objsen,
                               const double *obj, const double *rhs, const char *sense,
                               const int *matbeg, const int *matcnt, const int *matind,
                               const double *matval, const double *lb, const double *ub,
                               const double *rngval, char **colname, char **rowname);
extern "C" int ZLVcopyobjname(ZLVenv env, ZLVlp lp, const char *name);
int lp_cache_create(PendingCache **cache_p, int base_cols, int base_rows);
void lp_cache_free(PendingCache **cache_p);
int lp_flush_cache(Environment *env, Problem *lp);
void lp_invalidate(Environment *env, Problem *lp, int kind);
int lp_copy_start(Environment *env, Problem *source, Problem *target);
