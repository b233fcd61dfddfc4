// The presolve record's set-up, working copy, activity bounds and lifetime.
//
// presolve_setup checks the preconditions of a presolve, discards an earlier
// record, copies the parameters, sizes and allocates every working array once
// (the reductions never reallocate), optionally runs the implied-bound
// pre-pass, takes the first blocks of the postsolve pool and loads the
// working copy.  pre_free discards the record with its reduced problem unless
// the record is kept (follow state 2).  The small accessors at the end are
// what the problem object and the drivers read of a record.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "env/callback.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "presolve/model_hooks.h"
#include "presolve/presolved_changes.h"
#include "presolve/qp_driver.h"
#include "presolve/reduce.h"
#include "presolve/record.h"
#include "presolve/rounding.h"
#include "problem/cutset.h"
#include "problem/invalidate.h"
#include "problem/presolve_hooks.h"
#include "problem/problem.h"
#include "problem/services.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Room per added name ("Rg" and a row index up to ten digits, with its zero).
constexpr int kNameRoom = 17;
// Room per column for the row names of a formed dual (its two bound rows).
constexpr int kDualNameRoom = 34;
// Name stores reaching this size cannot be addressed by the name routines.
constexpr double kNameStoreLimit = 2100000000.0;
// Node problems of the search: the changes they see are never followed.
constexpr int kProbTypeNode = 4;

// Caller mode of the barrier: the only one that decides about the dual itself.
constexpr int kModeBarrier = 4;

int dual_form_setting(const Environment *env, const Problem *lp, int mode) {
  if (lp_is_mip(lp) || lp_is_qp(lp)) return -1;
  const int pd = run_general(env)->presolve_dual;
  if (mode != kModeBarrier && pd == 0) return -1;
  return pd;
}

int follow_setting(const PresolveRecord *rec, const Problem *lp) {
  const ProblemData *d = lp->data;
  if (rec->dual_form == 1 || lp_is_qp(lp) || lp_is_mip(lp) || d->ncols_rng > d->ncols ||
      lp->probtype == kProbTypeNode) {
    return 0;
  }
  return (rec->reduce == 1 || rec->reduce == 2) ? 1 : 0;
}

void copy_parameters(PresolveRecord *rec, const Environment *env, const Problem *lp, int mode) {
  const GeneralParamBlock *g = run_general(env);
  const bool mip = lp_is_mip(lp);
  rec->mode = mode;
  rec->presolve_on = g->presolve;
  rec->pass_limit = g->presolve_passes;
  rec->reduce = g->reduce;
  // The rows of a cut callback are unknown to presolve: only primal
  // reductions stay valid for them.
  if (mip && pre_rows_beyond_model(env)) rec->reduce &= 1;
  rec->prelinear = g->prelinear;
  rec->start_word = 1;
  rec->knapsack = g->presolve_switch_a;
  rec->singleton_dual = g->presolve_switch_c;
  rec->implied_prepass = g->presolve_switch_b;
  rec->aggregator_order = g->aggregator_switch;
  rec->aggregator_tol = g->aggregator_tol;
  rec->aggregator_limit = g->aggregator_limit;
  rec->dependency = g->dependency_check;
  rec->dual_form = dual_form_setting(env, lp, mode);
  rec->presolve_dual = g->presolve_dual;
  rec->coef_reduce = mip ? param_current_int(env, ZLV_PARAM_COEF_REDUCE, 0) : 0;
  rec->effective_slack = mip ? param_current_int(env, ZLV_PARAM_EFFECTIVE_SLACK, 0) : 0;
  rec->bound_strengthen = param_current_int(env, ZLV_PARAM_BOUND_STRENGTHEN, 0);
  rec->aggregator_fill = g->aggregator_fill;
  rec->follow = follow_setting(rec, lp);
}

// Allocates the arrays indexed by rows and columns (ZLV_ERR_NO_MEMORY on failure).
int alloc_index_arrays(PresolveRecord *rec, const Problem *lp) {
  const int cs = rec->colspace;
  const int rs = rec->rowspace;
  rec->colbeg = mem_alloc_n<int>(cs + 1);
  rec->collen = mem_alloc_n<int>(cs);
  rec->colend = mem_alloc_n<int>(cs);
  rec->colcnt = mem_alloc_n<int>(cs);
  rec->colmap = mem_alloc_n<int>(cs);
  rec->lb = mem_alloc_n<double>(cs);
  rec->ub = mem_alloc_n<double>(cs);
  rec->obj = mem_alloc_n<double>(cs);
  rec->rowbeg = mem_alloc_n<int>(rs + 1);
  rec->rowend = mem_alloc_n<int>(rs);
  rec->rowcnt = mem_alloc_n<int>(rs);
  rec->rowmap = mem_alloc_n<int>(rs);
  rec->rhs = mem_alloc_n<double>(rs);
  rec->sense = mem_alloc_n<char>(rs);
  rec->maxact = mem_alloc_n<double>(rs);
  rec->minact = mem_alloc_n<double>(rs);
  rec->maxinf = mem_alloc_n<int>(rs);
  rec->mininf = mem_alloc_n<int>(rs);
  rec->rhs_err = mem_calloc_n<double>(rs);
  rec->lb_err = mem_calloc_n<double>(cs);
  rec->ub_err = mem_calloc_n<double>(cs);
  rec->cost_err = mem_calloc_n<double>(cs);
  rec->rhs_size = mem_calloc_n<double>(rs);
  rec->cost_size = mem_calloc_n<double>(cs);
  rec->rhs_slack = mem_calloc_n<double>(rs);
  rec->lb_slack = mem_calloc_n<double>(cs);
  rec->ub_slack = mem_calloc_n<double>(cs);
  rec->cost_slack = mem_calloc_n<double>(cs);
  rec->act_sums = mem_calloc_n<ActivitySums>(rs);
  bool ok = rec->colbeg && rec->collen && rec->colend && rec->colcnt && rec->colmap && rec->lb &&
            rec->ub && rec->obj && rec->rowbeg && rec->rowend && rec->rowcnt && rec->rowmap &&
            rec->rhs && rec->sense && rec->maxact && rec->minact && rec->maxinf && rec->mininf &&
            rec->rhs_err && rec->lb_err && rec->ub_err && rec->cost_err && rec->rhs_size &&
            rec->cost_size && rec->rhs_slack && rec->lb_slack && rec->ub_slack && rec->cost_slack &&
            rec->act_sums;
  if (rec->is_mip) {
    rec->ctype = mem_alloc_n<char>(cs);
    rec->mip_row_a = mem_calloc_n<int>(rs);
    rec->mip_row_int = mem_calloc_n<int>(rs);
    ok = ok && rec->ctype && rec->mip_row_a && rec->mip_row_int;
  }
  if (lp_is_qp(lp)) {
    rec->qdiag = mem_calloc_n<double>(cs);
    ok = ok && rec->qdiag;
  }
  if (rec->dual_form != -1) {
    rec->dual_lb = mem_alloc_n<double>(rs);
    rec->dual_ub = mem_alloc_n<double>(rs);
    ok = ok && rec->dual_lb && rec->dual_ub;
  }
  if (lp->protcols || lp_is_qp(lp) || cutset_row_count(lp->data->lazycons) > 0) {
    rec->protect = mem_calloc_n<char>(cs);
    ok = ok && rec->protect;
  }
  rec->pool = mem_calloc_n<PostsolvePool>(1);
  return ok && rec->pool ? 0 : ZLV_ERR_NO_MEMORY;
}

// Bytes the names of the first count entries need.
double names_size(char **names, int count) {
  double size = 0.0;
  for (int k = 0; k < count; ++k) size += names[k] ? std::strlen(names[k]) + 1.0 : 1.0;
  return size;
}

// Allocates one name array with its store; 0, ZLV_ERR_NO_MEMORY or ZLV_ERR_SIZE_LIMITS_TOO_LARGE.
int alloc_names(double store_size, int count, char ***names, char **store, int *size) {
  if (store_size >= kNameStoreLimit) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  *size = static_cast<int>(store_size) > 0 ? static_cast<int>(store_size) : 1;
  *names = mem_calloc_n<char *>(count);
  *store = mem_alloc_n<char>(*size);
  if (*names && *store) return 0;
  mem_free(*names);
  mem_free(*store);
  *size = 0;
  return ZLV_ERR_NO_MEMORY;
}

int alloc_name_stores(PresolveRecord *rec, const ProblemData *d) {
  if (d->colname) {
    const double base = std::max<double>(d->colnamespace, names_size(d->colname, d->ncols));
    const double size = base + double(rec->colspace - rec->nstruct) * kNameRoom;
    const int st = alloc_names(size, rec->colspace, &rec->colname, &rec->colnamestore,
                               &rec->colnamesize);
    if (st != 0) return st;
  }
  if (d->rowname) {
    double size = std::max<double>(d->rownamespace, names_size(d->rowname, d->nrows));
    if (rec->dual_form != -1) size += double(rec->ncols) * kDualNameRoom;
    size += double(rec->rowspace - rec->nrows) * kNameRoom;
    const int st = alloc_names(size, rec->rowspace, &rec->rowname, &rec->rownamestore,
                               &rec->rownamesize);
    if (st != 0) return st;
  }
  return 0;
}

// Copies names into a store, one after the other.  The store was sized for them.
void copy_names(char **from, int count, char **to, char *store) {
  size_t pos = 0;
  for (int k = 0; k < count; ++k) {
    const char *name = from[k] ? from[k] : "";
    const size_t len = std::strlen(name) + 1;
    std::memcpy(store + pos, name, len);
    to[k] = store + pos;
    pos += len;
  }
}

int count_entries_kept(const ProblemData *d, const int *rowstat) {
  int nz = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      if (!rowstat || rowstat[d->matind[p]] >= 0) ++nz;
    }
  }
  return nz;
}

void free_chunks(PresolveRecord *rec) {
  PresolveChunk *c = rec->chunks;
  while (c) {
    PresolveChunk *next = c->next;
    mem_free(c->block);
    mem_free(c);
    c = next;
  }
  rec->chunks = nullptr;
}

// Frees every array of the record and the record itself.
void free_record(PresolveRecord *rec) {
  presolve_free_pass_arrays(rec, 0);
  presolve_free_work_arrays(rec);
  mem_free(rec->colbeg);
  mem_free(rec->collen);
  mem_free(rec->colind);
  mem_free(rec->colval);
  mem_free(rec->lb);
  mem_free(rec->ub);
  mem_free(rec->rhs);
  mem_free(rec->obj);
  mem_free(rec->qdiag);
  mem_free(rec->sense);
  mem_free(rec->ctype);
  mem_free(rec->colname);
  mem_free(rec->colnamestore);
  mem_free(rec->rowname);
  mem_free(rec->rownamestore);
  mem_free(rec->rowmap);
  mem_free(rec->colmap);
  mem_free(rec->inv_colstat);
  mem_free(rec->inv_origin);
  mem_free(rec->fixed_values);
  mem_free(rec->form_cache);
  mem_free(rec->form_index[0]);
  mem_free(rec->form_index[1]);
  mem_free(rec->aggregator);
  mem_free(rec->bound_flags);
  free_chunks(rec);
  mem_free(rec->pool);
  mem_free(rec);
}

}  // namespace

// ---- Set-up ------------------------------------------------------------------------

int presolve_setup(Environment *env, Problem *lp, int mode, int extra_rows, int extra_cols,
                   int extra_nz) {
  const GeneralParamBlock *g = run_general(env);
  const ProblemData *d = lp->data;
  const bool dual_allowed = g->reduce >= 2;
  if (lp_is_mip(lp) && dual_allowed && cutset_row_count(d->lazycons) >= 1) {
    ZLVmsgstr(env->error_channel,
              "Must turn off dual presolve reductions (ZLV_PARAM_REDUCE) when lazy constraints "
              "are present\n");
    return ZLV_ERR_BAD_PRESOLVE_PARAMETER_SETTING;
  }
  if (lp_is_mip(lp) && dual_allowed && g->prelinear == 1 &&
      cutset_row_count(d->usercuts) >= 1) {
    ZLVmsgstr(env->error_channel,
              "Must turn off non-linear reductions (ZLV_PARAM_PRELINEAR) when user cuts are "
              "present\n");
    return ZLV_ERR_BAD_PRESOLVE_PARAMETER_SETTING;
  }
  // A new presolve replaces any earlier record, also one that was kept.
  if (lp->presolve) lp->presolve->follow = 0;
  pre_free(env, lp);
  PresolveRecord *rec = mem_calloc_n<PresolveRecord>(1);
  if (!rec) return ZLV_ERR_NO_MEMORY;
  lp->presolve = rec;

  const bool qp_full = lp_is_qp(lp) && !pre_model_hooks().qp_is_diagonal(lp);
  rec->nrows = d->nrows;
  rec->nstruct = d->ncols;
  rec->ncols = d->ncols_rng;
  rec->rowspace = rec->nrows + (qp_full ? extra_rows : 0);
  rec->colspace = rec->ncols + (qp_full ? extra_cols : 0);
  rec->is_mip = lp_is_mip(lp);
  rec->nint = d->nint;
  copy_parameters(rec, env, lp, mode);
  if (rec->dual_form != -1) {
    rec->rowspace = std::max(rec->rowspace, rec->ncols);
    rec->colspace = std::max(rec->colspace, rec->nrows + 2 * rec->ncols);
  }
  rec->rowspace = std::max(rec->rowspace, 1);
  rec->colspace = std::max(rec->colspace, 1);
  rec->objoffset = d->objoffset;
  rec->objsen = d->objsen == -1 ? -1.0 : 1.0;
  rec->feas_tol = g->feasibility_tol;
  rec->int_tol = rec->is_mip ? param_current_dbl(env, ZLV_PARAM_INTEGRALITY_TOL, 0.0) : 0.0;
  rec->opt_tol = g->optimality_tol;
  rec->orig_lb = d->lb;
  rec->orig_ub = d->ub;
  rec->form_index_count[0] = rec->form_index_count[1] = -1;

  int st = alloc_index_arrays(rec, lp);
  if (st != 0) return st;
  bool prepass = false;
  if (rec->implied_prepass && pre_primal_allowed(rec) && !lp_is_qp(lp)) {
    st = ZLVbasicpresolve(env, lp, rec->lb, rec->ub, rec->rowmap);
    if (st != 0) return -st;
    prepass = true;
  }
  rec->nnz = count_entries_kept(d, prepass ? rec->rowmap : nullptr);
  int64_t nzspace = rec->nnz + (qp_full ? extra_nz : 0);
  if (rec->dual_form != -1) nzspace = std::max<int64_t>(nzspace, rec->nnz + 2LL * rec->nrows);
  rec->nzspace = static_cast<int>(std::max<int64_t>(nzspace, 1));
  st = postsolve_pool_init(rec, g->spare_fraction);
  if (st != 0) return st;
  rec->colind = mem_alloc_n<int>(rec->nzspace);
  rec->colval = mem_alloc_n<double>(rec->nzspace);
  rec->rowind = mem_alloc_n<int>(rec->nzspace);
  rec->rowval = mem_alloc_n<double>(rec->nzspace);
  if (!rec->colind || !rec->colval || !rec->rowind || !rec->rowval) return ZLV_ERR_NO_MEMORY;
  st = alloc_name_stores(rec, d);
  if (st != 0) return st;
  return presolve_load_working_copy(rec, lp, prepass);
}

// ---- Working copy ----------------------------------------------------------------

namespace {

// Integer columns (binary, integer, semi-integer; lower case for SOS
// members) take only integer values, so their finite bounds are rounded
// inward before any reduction reads them: a reduction that fixes or removes
// such a column at a fractional bound would put it where it cannot be.  A
// column whose rounded bounds cross is left so; the column check then
// proves the model infeasible.
void round_integer_bounds(PresolveRecord *rec) {
  const double t = rec->int_tol;
  for (int j = 0; j < rec->nstruct; ++j) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(rec->ctype[j])));
    if (c != 'B' && c != 'I' && c != 'N') continue;
    if (rec->lb[j] > -ZLV_INFBOUND) rec->lb[j] = std::ceil(rec->lb[j] - t);
    if (rec->ub[j] < ZLV_INFBOUND) rec->ub[j] = std::floor(rec->ub[j] + t);
  }
}

// The columns of the lazy constraints stay in the reduced problem: a lazy
// row goes to the search rewritten over the reduced columns, and a column
// substituted through a model row in which its entry is small would come
// back from the uncrush moved by the rewritten row's tolerated miss times
// the ratio of the entries (a lazy row missed by 100 in its own units,
// while its rewritten form held).
void protect_lazy_columns(const Problem *lp, PresolveRecord *rec) {
  const CutSet *lazy = lp->data->lazycons;
  if (!rec->protect || cutset_row_count(lazy) < 1) return;
  for (int k = 0; k < lazy->nonzeros; ++k) {
    const int j = lazy->ind[k];
    if (j >= 0 && j < rec->nstruct && lazy->val[k] != 0.0) rec->protect[j] = 1;
  }
}

}  // namespace

int presolve_load_working_copy(PresolveRecord *rec, const Problem *lp, int prepass) {
  const ProblemData *d = lp->data;
  const int m = rec->nrows;
  const int n = rec->ncols;
  for (int i = 0; i < m; ++i) {
    rec->rhs[i] = d->rhs[i];
    rec->rhs_size[i] = std::fabs(d->rhs[i]);
    rec->sense[i] = d->sense[i] == 'R' ? 'E' : d->sense[i];
    rec->rowcnt[i] = 0;
    if (!prepass) rec->rowmap[i] = 0;
  }
  const int first_bound = (rec->is_mip && prepass) ? rec->nstruct : 0;
  for (int j = first_bound; j < n; ++j) {
    rec->lb[j] = d->lb[j];
    rec->ub[j] = d->ub[j];
  }
  if (rec->is_mip) {
    for (int j = 0; j < n; ++j) rec->ctype[j] = j < rec->nstruct && d->ctype ? d->ctype[j] : 'C';
    pre_model_hooks().mip_adjust_columns(lp, rec->lb, rec->ub, rec->ctype);
    for (int j = 0; j < n; ++j) {
      if (rec->ctype[j] == 'B' || rec->ctype[j] == 'b') {
        rec->lb[j] = std::max(rec->lb[j], 0.0);
        rec->ub[j] = std::min(rec->ub[j], 1.0);
      }
    }
    round_integer_bounds(rec);
  }
  if (rec->qdiag) pre_model_hooks().qp_get_diagonal(lp, rec->qdiag);
  if (rec->protect && lp->protcols) {
    for (int k = 0; k < lp->protcols->count; ++k) {
      const int j = lp->protcols->index[k];
      if (j >= 0 && j < n) rec->protect[j] = 1;
    }
  }
  protect_lazy_columns(lp, rec);
  int pos = 0;
  for (int j = 0; j < n; ++j) {
    rec->colbeg[j] = pos;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      const double v = d->matval[p];
      if (std::fabs(v) <= kPreDropTol || rec->rowmap[i] < 0) continue;
      rec->colind[pos] = i;
      rec->colval[pos] = v;
      ++rec->rowcnt[i];
      ++pos;
    }
    rec->collen[j] = pos - rec->colbeg[j];
    rec->colcnt[j] = rec->collen[j];
    rec->colend[j] = pos;
    rec->obj[j] = d->obj[j];
    rec->cost_size[j] = std::fabs(d->obj[j]);
    rec->colmap[j] = 0;
  }
  rec->colbeg[n] = pos;
  // A Q with off-diagonal entries becomes separable on appended rows and
  // columns.
  const int st = pre_qp_load(rec, lp);
  if (st != 0) return st;
  if (rec->colname) {
    copy_names(d->colname, rec->nstruct, rec->colname, rec->colnamestore);
    char *next = rec->nstruct > 0
                     ? rec->colname[rec->nstruct - 1] + std::strlen(rec->colname[rec->nstruct - 1]) + 1
                     : rec->colnamestore;
    for (int j = rec->nstruct; j < n; ++j) {
      const int row = rec->collen[j] > 0 ? rec->colind[rec->colbeg[j]] : d->matind[d->matbeg[j]];
      rec->colname[j] = next;
      next += std::snprintf(next, kNameRoom, "Rg%d", row) + 1;
    }
  }
  if (rec->rowname) copy_names(d->rowname, m, rec->rowname, rec->rownamestore);
  if (rec->naux > 0) {
    make_qp_presolve_names(rec->colname, rec->colnamestore, n, rec->rowname, rec->rownamestore,
                           m, rec->naux);
  }
  pre_sparse_transpose(rec->nrows, rec->ncols, rec->rowcnt, rec->colbeg, rec->colend,
                       rec->colind, rec->colval, rec->rowbeg, rec->rowend, rec->rowind,
                       rec->rowval, kPreDropTol);
  if (prepass) {
    for (int i = 0; i < m; ++i) {
      if (rec->rowmap[i] < 0) {
        rec->rowcnt[i] = -1;
        ++rec->rows_gone;
      }
    }
  }
  return 0;
}

void pre_sparse_transpose(int out_count, int in_count, int *out_len, const int *in_beg,
                          const int *in_end, const int *in_ind, const double *in_val,
                          int *out_beg, int *out_end, int *out_ind, double *out_val,
                          double drop_tol) {
  for (int i = 0; i < out_count; ++i) out_len[i] = 0;
  for (int j = 0; j < in_count; ++j) {
    for (int p = in_beg[j]; p < in_end[j]; ++p) {
      if (std::fabs(in_val[p]) > drop_tol) ++out_len[in_ind[p]];
    }
  }
  int pos = 0;
  for (int i = 0; i < out_count; ++i) {
    out_beg[i] = pos;
    out_end[i] = pos;
    pos += out_len[i];
  }
  out_beg[out_count] = pos;
  for (int j = 0; j < in_count; ++j) {
    for (int p = in_beg[j]; p < in_end[j]; ++p) {
      // The same test as the count: a NaN entry is neither counted nor
      // written (written uncounted, it would run into the next line).
      if (!(std::fabs(in_val[p]) > drop_tol)) continue;
      const int q = out_end[in_ind[p]]++;
      out_ind[q] = j;
      out_val[q] = in_val[p];
    }
  }
}

// ---- Activity bounds -------------------------------------------------------------

void presolve_activity_bounds(PresolveRecord *rec) {
  for (int i = 0; i < rec->nrows; ++i) {
    rec->maxact[i] = rec->minact[i] = 0.0;
    rec->maxinf[i] = rec->mininf[i] = 0;
  }
  if (rec->act_sums) std::fill(rec->act_sums, rec->act_sums + rec->nrows, ActivitySums{});
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] < 0) continue;
    const double l = rec->lb[j];
    const double u = rec->ub[j];
    const double l_err = pre_lb_err(rec, j);
    const double u_err = pre_ub_err(rec, j);
    for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
      const int i = rec->colind[p];
      if (rec->rowcnt[i] <= 0) continue;
      pre_activity_term(rec->colval[p], l, u, 1, rec->maxact[i], rec->maxinf[i], rec->minact[i],
                        rec->mininf[i]);
      if (rec->act_sums) pre_sums_share(rec->act_sums[i], rec->colval[p], l, u, l_err, u_err, 1);
    }
  }
}

void pre_row_activity(PresolveRecord *rec, int i) {
  rec->maxact[i] = rec->minact[i] = 0.0;
  rec->maxinf[i] = rec->mininf[i] = 0;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] <= 0) continue;
    pre_activity_term(rec->rowval[p], rec->lb[j], rec->ub[j], 1, rec->maxact[i], rec->maxinf[i],
                      rec->minact[i], rec->mininf[i]);
  }
  pre_sums_row(rec, i);
}

void presolve_row_activity(const Problem *lp, const double *lb, const double *ub, double *maxact,
                           double *minact, int *maxinf, int *mininf) {
  const ProblemData *d = lp->data;
  for (int i = 0; i < d->nrows; ++i) {
    maxact[i] = minact[i] = 0.0;
    maxinf[i] = mininf[i] = 0;
  }
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      pre_activity_term(d->matval[p], lb[j], ub[j], 1, maxact[i], maxinf[i], minact[i], mininf[i]);
    }
  }
}

// ---- Freeing ---------------------------------------------------------------------

void presolve_free_pass_arrays(PresolveRecord *rec, int keep_rowwise) {
  if (!keep_rowwise) {
    mem_free(rec->rowbeg);
    mem_free(rec->rowend);
    mem_free(rec->rowind);
    mem_free(rec->rowval);
    mem_free(rec->maxact);
    mem_free(rec->maxinf);
  }
  mem_free(rec->minact);
  mem_free(rec->mininf);
  mem_free(rec->rhs_err);
  mem_free(rec->lb_err);
  mem_free(rec->ub_err);
  mem_free(rec->cost_err);
  mem_free(rec->rhs_size);
  mem_free(rec->cost_size);
  mem_free(rec->rhs_slack);
  mem_free(rec->lb_slack);
  mem_free(rec->ub_slack);
  mem_free(rec->cost_slack);
  mem_free(rec->act_sums);
  mem_free(rec->mip_row_a);
  mem_free(rec->mip_row_int);
  mem_free(rec->colend);
}

void presolve_free_work_arrays(PresolveRecord *rec) {
  presolve_free_pass_arrays(rec, 0);
  mem_free(rec->rowcnt);
  mem_free(rec->colcnt);
  mem_free(rec->dual_lb);
  mem_free(rec->dual_ub);
  mem_free(rec->protect);
}

void pre_free(Environment *env, Problem *lp) {
  if (!lp || !lp->presolve) return;
  PresolveRecord *rec = lp->presolve;
  if (rec->follow == 2) return;
  if (lp_is_valid(rec->reduced) && lp->data) {
    const ProblemData *rd = rec->reduced->data;
    lp->data->lu_growth_a = std::max(lp->data->lu_growth_a, rd->lu_growth_a);
    lp->data->lu_growth_b = std::max(lp->data->lu_growth_b, rd->lu_growth_b);
  }
  if (rec->reduced) ZLVfreeprob(env, &rec->reduced);
  lp->presolve = nullptr;
  free_record(rec);
}

// ---- Column status routines ---------------------------------------------------------

double pre_column_weight(const PresolveRecord *rec, int j) {
  double weight = 1.0;
  const int end = rec->colend ? rec->colend[j] : rec->colbeg[j] + rec->collen[j];
  pre_count_scan(rec, end - rec->colbeg[j]);
  for (int p = rec->colbeg[j]; p < end; ++p) weight = std::max(weight, std::fabs(rec->colval[p]));
  return weight;
}

// Whether column j, its bounds width apart (within kPreBoundEq by its
// entries), fixed at one of them would move another column of one of its
// rows by more than a share of the feasibility tolerance: where that
// column's entry is much smaller, the width comes back multiplied.  Bounds
// 6.6e-13 apart, in a row where the other column's entry is 1e-6, pinned
// that column 6.2e-7 short of its optimum, and its cost of 633 lost 4e-4 of
// the objective.  Such a column keeps its bounds.  (A pass over its rows,
// only for bounds that meet without being equal.)
static bool meeting_bounds_move_others(const PresolveRecord *rec, int j, double width) {
  if (!(width > 0.0) || !rec->colend || !rec->rowend) return false;
  const double most = kFixErrorShare * rec->feas_tol;
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    const double move = width * std::fabs(rec->colval[p]);
    pre_count_scan(rec, rec->rowend[i] - rec->rowbeg[i]);
    for (int q = rec->rowbeg[i]; q < rec->rowend[i]; ++q) {
      const int k = rec->rowind[q];
      if (k == j || rec->colcnt[k] <= 0) continue;
      if (std::min(move / std::fabs(rec->rowval[q]), rec->ub[k] - rec->lb[k]) > most) return true;
    }
  }
  return false;
}

bool pre_bounds_meet(const PresolveRecord *rec, int j, double lower, double upper) {
  // The weight is at least 1: bounds kPreBoundEq apart never meet, and the
  // column's entries need no pass.
  if (upper - lower >= kPreBoundEq) return false;
  // A protected column's rows are not all here (a lazy row's entries are
  // not in the matrix): its weight is unknown, and bounds that differ stay
  // apart.  A column of a lazy row only, 8.3e-11 wide under an entry of
  // 6.2e6, was fixed at its lower bound, which missed the lazy row by
  // 4.1e-4 where the optimum had the column near its upper one.
  if (pre_column_protected(rec, j)) return !(upper > lower);
  return (upper - lower) * pre_column_weight(rec, j) < kPreBoundEq &&
         !meeting_bounds_move_others(rec, j, upper - lower);
}

int mark_column_fixed(PresolveRecord *rec, int j, double v) {
  int &code = rec->colmap[j];
  if (code != PRE_COL_MERGED) {
    const double weight = pre_column_weight(rec, j);
    if (std::fabs(rec->orig_lb[j] - v) * weight < kPreBoundEq) {
      code = PRE_COL_AT_LOWER;
    } else if (std::fabs(rec->orig_ub[j] - v) * weight < kPreBoundEq) {
      code = PRE_COL_AT_UPPER;
    } else {
      code = PRE_COL_FIXED;
    }
    if (code != PRE_COL_FIXED) return 0;
  }
  auto *r = static_cast<MipPostsolveRecord *>(postsolve_record_alloc(rec, 0));
  if (!r) return ZLV_ERR_NO_MEMORY;
  r->column = j;
  r->count = -1;
  r->value = v;
  r->next = rec->mip_list;
  rec->mip_list = r;
  return 0;
}

const char *pre_column_name(Environment *env, const PresolveRecord *rec, int j) {
  return column_name(env, rec->colname, rec->ncols, j);
}

const char *pre_row_name(Environment *env, const PresolveRecord *rec, int i) {
  return row_name(env, rec->rowname, rec->nrows, i);
}

// ---- What other subsystems read of a record ----------------------------------------

int pre_record_kept(const PresolveRecord *rec) { return rec->follow == 2; }
const Problem *pre_record_reduced(const PresolveRecord *rec) { return rec->reduced; }
Problem *pre_record_reduced_problem(PresolveRecord *rec) { return rec->reduced; }
int pre_record_method(const PresolveRecord *rec) { return rec->mode; }
int pre_record_keep_mark(const PresolveRecord *rec) { return rec->follow; }
void pre_record_set_keep_mark(PresolveRecord *rec, int mark) { rec->follow = mark; }

void pre_record_params(const PresolveRecord *rec, int out[8]) {
  out[0] = rec->presolve_on;
  out[1] = rec->pass_limit;
  out[2] = rec->aggregator_limit;
  out[3] = rec->dependency;
  out[4] = rec->aggregator_fill;
  out[5] = rec->presolve_dual;
  out[6] = rec->reduce;
  out[7] = rec->prelinear;
}

void presolve_cb_counters(const PresolveRecord *rec, int out[4]) {
  out[0] = rec->rows_gone;
  out[1] = rec->cols_gone;
  out[2] = rec->substitutions;
  out[3] = rec->coefs_changed;
}

int lp_presolve_worth_keeping(const Problem *lp) {
  if (lp && lp->presolve && pre_record_kept(lp->presolve)) return 1;
  if (!lp_stat_not_final(lp)) return 0;
  if (!lp->presolve) return 1;
  const Problem *reduced = pre_record_reduced(lp->presolve);
  if (!reduced) return 0;
  return start_has_basis(reduced) || start_has_x(reduced) || reduced->barrier;
}

int presolve_record_matches(const Environment *env, const Problem *lp, int method) {
  if (!lp || !lp->presolve) return 0;
  const GeneralParamBlock *g = run_general(env);
  const int current[8] = {g->presolve,         g->presolve_passes, g->aggregator_limit,
                          g->dependency_check, g->aggregator_fill, g->presolve_dual,
                          g->reduce,           g->prelinear};
  int stored[8];
  pre_record_params(lp->presolve, stored);
  for (int k = 0; k < 8; ++k) {
    if (stored[k] != current[k]) return 0;
  }
  return method == ZLV_NO_LIMIT || pre_record_method(lp->presolve) == method;
}

namespace {

const LpPresolveHooks kPresolveHooks = {
    [](Problem *lp) { return lp->presolve ? pre_record_reduced_problem(lp->presolve) : nullptr; },
    [](Problem *lp) { return lp->presolve ? pre_record_keep_mark(lp->presolve) : 0; },
    [](Problem *lp, int mark) {
      if (lp->presolve) pre_record_set_keep_mark(lp->presolve, mark);
    },
    pre_follow_addrows,
    pre_follow_addcols,
    pre_follow_chgbds,
    pre_follow_chgobj,
    pre_follow_chgrhs,
    pre_follow_chgobjsen,
    pre_follow_close,
    ZLVcrushx,
    ZLVcrushpi,
};

}  // namespace

void presolve_records_register() {
  lp_presolve_hooks_register(&kPresolveHooks);
  inval_routine_register(INV_PRE_FREE, [](Environment *e, Problem *p) { pre_free(e, p); });
  inval_routine_register(INV_PRE_RELEASE, [](Environment *e, Problem *p) {
    if (p->presolve) pre_record_set_keep_mark(p->presolve, 0);
    pre_free(e, p);
  });
}
