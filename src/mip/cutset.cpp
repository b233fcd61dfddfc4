// The user-cut and lazy-constraint sets of a problem: appending rows
// (ZLVaddusercuts, ZLVaddlazyconstraints), handing them out
// (ZLVEgetusercuts, ZLVEgetlazyconstraints), freeing them, and the row
// views the file readers and writers use.
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/run_options.h"
#include "files/model_services.h"
#include "mip/mip.h"
#include "problem/cache.h"
#include "problem/checks.h"
#include "problem/cutset.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// The rows of one call as the caller gives them.
struct RowsIn {
  int rcnt, nzcnt;
  const double *rhs;
  const char *sense;
  const int *beg;
  const int *ind;
  const double *val;
};

// Row i of the call ends where the next begins, the last at nzcnt.
int row_end(const RowsIn &in, int i) { return i + 1 < in.rcnt ? in.beg[i + 1] : in.nzcnt; }

// Arguments, the rows' shape and their indices; every row must hold a
// coefficient (a row without one would be lost or, at a search, be an
// unconditional verdict on every node).
int check_rows(Environment *env, const Problem *lp, const RowsIn &in) {
  if (in.rcnt < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (!in.beg || !in.rhs || !in.sense || !in.ind || !in.val) return ZLV_ERR_NULL_POINTER;
  if (in.nzcnt < in.beg[0]) return ZLV_ERR_BAD_ARGUMENT;
  for (int i = 0; i < in.rcnt; ++i)
    if (row_end(in, i) <= in.beg[i]) {
      ZLVmsg(env->error_channel, "Row %d has no coefficients.\n", i);
      return ZLV_ERR_BAD_ARGUMENT;
    }
  const int n = lp->data->ncols;
  for (int k = in.beg[0]; k < in.nzcnt; ++k)
    if (in.ind[k] < 0 || in.ind[k] >= n) return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, k);
  if (!lp_data_check_on(env)) return 0;
  int st = lp_check_senses(env, in.rcnt, in.sense);
  for (int i = 0; !st && i < in.rcnt; ++i)
    if (in.sense[i] == 'R') {
      ZLVmsg(env->error_channel, "Illegal sense entry %d\n", i);
      st = ZLV_ERR_ILLEGAL_SENSE;
    }
  if (!st)
    st = lp_check_sparse(env, 'c', n, in.rcnt, in.nzcnt, in.beg, in.ind, in.val);
  return st;
}

// Appends the rows; the set's begins keep one entry past its last row.
int append_rows(CutSet *set, const RowsIn &in) {
  const int rows = set->rows + in.rcnt;
  const int added_nz = in.nzcnt - in.beg[0];
  const int nz = set->nonzeros + added_nz;
  const size_t r = static_cast<size_t>(rows), z = static_cast<size_t>(nz > 0 ? nz : 1);
  if (!mem_grow_n(&set->rhs, r) || !mem_grow_n(&set->sense, r) || !mem_grow_n(&set->beg, r + 1) ||
      !mem_grow_n(&set->ind, z) || !mem_grow_n(&set->val, z))
    return ZLV_ERR_NO_MEMORY;
  const size_t at = static_cast<size_t>(set->rows), n = static_cast<size_t>(in.rcnt);
  std::memcpy(set->rhs + at, in.rhs, n * sizeof(double));
  std::memcpy(set->sense + at, in.sense, n);
  for (int i = 0; i < in.rcnt; ++i) set->beg[set->rows + i] = set->nonzeros + in.beg[i] - in.beg[0];
  std::memcpy(set->ind + set->nonzeros, in.ind + in.beg[0], static_cast<size_t>(added_nz) * sizeof(int));
  std::memcpy(set->val + set->nonzeros, in.val + in.beg[0],
              static_cast<size_t>(added_nz) * sizeof(double));
  set->rows = rows;
  set->nonzeros = nz;
  set->beg[rows] = nz;
  return 0;
}

int cutset_add(Environment *env, Problem *lp, CutSet **set_p, const RowsIn &in) {
  if (in.rcnt == 0) return 0;
  int st = check_rows(env, lp, in);
  const bool made = !st && !*set_p;
  if (made) st = cutset_create(set_p);
  if (!st) st = append_rows(*set_p, in);
  if (st && made) cutset_free(set_p);
  return st;
}

// The sets belong to the MIP a search solves, as the column types and SOS
// sets do: a change drops what was derived from the old sets in the same
// way (the search state with its cut store and pool, the presolve record
// and its reduced problem, the node LP and the MIP status), so that the
// next search starts from the sets as they are.  A relaxed or fixed view
// keeps its derived problem, whose rows and bounds the sets are no part of:
// only the search's results go.
void cut_sets_changed(Environment *env, Problem *lp) {
  const bool view = lp->probtype == ZLV_PROB_RELAXED_MIP || lp->probtype == ZLV_PROB_FIXED_MIP;
  lp_invalidate(env, lp, view ? CHG_MIPOPT : CHG_SOS);
}

int add_entry(ZLVenv env, ZLVlp lp, bool lazy, const RowsIn &in) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return error_return(env, ZLV_ERR_NO_PROBLEM);
  int st = lp_flush_cache(env, lp);
  CutSet **set = lazy ? &lp->data->lazycons : &lp->data->usercuts;
  const int rows = cutset_row_count(*set);
  if (!st) st = cutset_add(env, lp, set, in);
  if (!st && cutset_row_count(*set) != rows) cut_sets_changed(env, lp);
  return error_return(env, st);
}

int free_entry(ZLVenv env, ZLVlp lp, bool lazy) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return 0;
  CutSet **set = lazy ? &lp->data->lazycons : &lp->data->usercuts;
  if (!*set) return 0;
  cutset_free(set);
  cut_sets_changed(env, lp);
  return 0;
}

int get_entry(ZLVenv env, ZLVlp lp, const CutSet *set, int *rcnt, int *nzcnt, double **rhs,
              char **sense, int **beg, int **ind, double **val) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return error_return(env, ZLV_ERR_NO_PROBLEM);
  if (!rcnt) return error_return(env, ZLV_ERR_NULL_POINTER);
  *rcnt = 0;
  if (!set) return 0;
  *rcnt = set->rows;
  if (nzcnt) *nzcnt = set->nonzeros;
  if (rhs) *rhs = set->rhs;
  if (sense) *sense = set->sense;
  if (beg) *beg = set->beg;
  if (ind) *ind = set->ind;
  if (val) *val = set->val;
  return 0;
}

}  // namespace

int cutset_create(CutSet **set_p) {
  *set_p = mem_calloc_n<CutSet>(1);
  return *set_p ? 0 : ZLV_ERR_NO_MEMORY;
}

char cutset_row_sense(const CutSet *set, int i) { return set->sense[i]; }

double cutset_row_violation(const CutSet *set, const double *x, int i) {
  double activity = 0.0;
  for (int k = set->beg[i]; k < set->beg[i + 1]; ++k) activity += set->val[k] * x[set->ind[k]];
  return activity - set->rhs[i];
}

void cutset_rows(const CutSet *set, CutRows *rows) {
  if (!set) {
    *rows = CutRows{};
    return;
  }
  *rows = CutRows{set->rows, set->nonzeros, set->rhs, set->sense, set->beg, set->ind, set->val};
}

int cutset_from_rows(Environment *, const CutRows *rows, CutSet **set) {
  int st = cutset_create(set);
  if (st || rows->rows == 0) return st;
  const RowsIn in{rows->rows, rows->nonzeros, rows->rhs, rows->sense, rows->begin, rows->index,
                  rows->value};
  st = append_rows(*set, in);
  if (st) cutset_free(set);
  return st;
}

int mip_install_cutsets(Environment *env, Problem *lp, CutSet *usercuts, CutSet *lazycons) {
  // The sets go in as the file or the source problem holds them: what the
  // data check refuses in a row (a column named twice) was taken while the
  // check was off, and a copy keeps it.
  RunScope exact(env);
  exact.general()->data_check = 0;
  const CutSet *sets[2] = {usercuts, lazycons};
  for (int s = 0; s < 2; ++s) {
    const CutSet *c = sets[s];
    if (cutset_row_count(c) < 1) continue;
    const RowsIn in{c->rows, c->nonzeros, c->rhs, c->sense, c->beg, c->ind, c->val};
    const int st = add_entry(env, lp, s == 1, in);
    if (st) return -st;
  }
  return 0;
}

int mip_clone_cutsets(Environment *env, Problem *clone, const Problem *source) {
  return mip_install_cutsets(env, clone, source->data->usercuts, source->data->lazycons);
}

ZLV_EXPORT int ZLVaddusercuts(ZLVenv env, ZLVlp lp, int rcnt, int nzcnt, const double *rhs,
                              const char *sense, const int *beg, const int *ind,
                              const double *val) {
  return add_entry(env, lp, false, RowsIn{rcnt, nzcnt, rhs, sense, beg, ind, val});
}

ZLV_EXPORT int ZLVaddlazyconstraints(ZLVenv env, ZLVlp lp, int rcnt, int nzcnt,
                                     const double *rhs, const char *sense, const int *beg,
                                     const int *ind, const double *val) {
  return add_entry(env, lp, true, RowsIn{rcnt, nzcnt, rhs, sense, beg, ind, val});
}

ZLV_EXPORT int ZLVEgetusercuts(ZLVenv env, ZLVlp lp, int *rcnt, int *nzcnt, double **rhs,
                               char **sense, int **beg, int **ind, double **val) {
  return get_entry(env, lp, lp_is_valid_in(env, lp) ? lp->data->usercuts : nullptr, rcnt, nzcnt, rhs,
                   sense, beg, ind, val);
}

ZLV_EXPORT int ZLVEgetlazyconstraints(ZLVenv env, ZLVlp lp, int *rcnt, int *nzcnt,
                                      double **rhs, char **sense, int **beg, int **ind,
                                      double **val) {
  return get_entry(env, lp, lp_is_valid_in(env, lp) ? lp->data->lazycons : nullptr, rcnt, nzcnt, rhs,
                   sense, beg, ind, val);
}

ZLV_EXPORT int ZLVfreeusercuts(ZLVenv env, ZLVlp lp) { return free_entry(env, lp, false); }

ZLV_EXPORT int ZLVfreelazyconstraints(ZLVenv env, ZLVlp lp) { return free_entry(env, lp, true); }
