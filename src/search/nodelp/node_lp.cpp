// The node LP: an unscaled copy of the problem's LP data with names, named
// "nodelp" and of problem type 4, held in the problem's node-LP slot.  Every
// node LP of the search is solved on it.
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "problem/services.h"
#include "problem/valid.h"
#include "search/core/search.h"
#include "simplex/common/scaling.h"
#include "zolva.h"

namespace {

// Copies the LP data of lp into nodelp with the given bounds, without
// growth room (an inner run with no row, column or nonzero growth); 0 or the
// copy's status.
int copy_lp_data(Environment *env, Problem *lp, Problem *nodelp, const double *lb,
                 const double *ub) {
  RunScope exact(env);
  GeneralParamBlock *g = exact.general();
  g->row_growth = g->col_growth = g->nz_growth = 0;
  const ProblemData *d = lp->data;
  return ZLVcopylpwnames(env, nodelp, d->ncols, d->nrows, d->objsen, d->obj, d->rhs, d->sense,
                         d->matbeg, d->matcnt, d->matind, d->matval, lb ? lb : d->lb,
                         ub ? ub : d->ub, d->rngval, d->colname, d->rowname);
}

}  // namespace

int build_node_lp(Environment *env, Problem *lp, const double *lb, const double *ub) {
  if (!lp_is_valid(lp)) return ZLV_ERR_NO_PROBLEM;
  unscale_problem(env, lp);
  lp_free_child(env, lp);
  int st = 0;
  Problem *nodelp = ZLVcreateprob(env, &st, "nodelp");
  if (!nodelp) return st;
  lp->nodelp = nodelp;
  st = copy_lp_data(env, lp, nodelp, lb, ub);
  if (st) {
    lp_free_child(env, lp);
    return -st;
  }
  unscale_problem(env, nodelp);
  ProblemData *nd = nodelp->data;
  if (lp->data->nint > 0 && lp->data->ctype)
    mip_round_int_bounds(env, nd->lb, nd->ub, nd->lbkind, nd->ubkind, lp->data->ctype,
                         nd->ncols);
  lp_copy_start(env, lp, nodelp);
  nd->objoffset = lp->data->objoffset;
  nodelp->probtype = ZLV_PROB_NODE_LP;
  return 0;
}
