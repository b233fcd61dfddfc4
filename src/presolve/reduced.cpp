// The reduced problem: the live rows and columns of the working copy,
// compacted in place and handed over as a new Problem.
//
// Rows and columns keep their order; each kept one gets its reduced index in
// the row or column map, while removed ones keep their negative codes.  The
// compaction moves every array down (a kept item never moves up), so it runs
// in place, names included, and the arrays then pass to the new problem,
// which owns them.  The reduced problem is owned by the record, not by the
// environment's registry, and points back at the original problem through
// its second self word.
#include <algorithm>
#include <cstring>

#include "env/env.h"
#include "env/mem.h"
#include "presolve/mip_hooks.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "problem/services.h"
#include "zolva.h"

namespace {

// Caller mode of the barrier, which may solve a formed dual.
constexpr int kModeBarrier = 4;

// Moves the name of item `from` down to the write position of the store.
void move_name(char **names, int from, int to, size_t *pos, char *store) {
  const size_t len = std::strlen(names[from]) + 1;
  std::memmove(store + *pos, names[from], len);
  names[to] = store + *pos;
  *pos += len;
}

int compact_rows(PresolveRecord *rec) {
  size_t pos = 0;
  int k = 0;
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] < 0) {
      if (rec->rowmap[i] >= 0) rec->rowmap[i] = PRE_ROW_REMOVED;
      continue;
    }
    rec->rowmap[i] = k;
    rec->rhs[k] = rec->rhs[i];
    rec->sense[k] = rec->sense[i];
    if (rec->dual_form != -1) {
      rec->dual_lb[k] = rec->dual_lb[i];
      rec->dual_ub[k] = rec->dual_ub[i];
    }
    if (rec->rowname) move_name(rec->rowname, i, k, &pos, rec->rownamestore);
    ++k;
  }
  return k;
}

bool carried(const PresolveRecord *rec, int j) {
  if (rec->colcnt[j] >= 0) return true;
  return rec->is_mip && rec->ctype[j] >= 'a' && rec->ctype[j] <= 'z';
}

int compact_columns(PresolveRecord *rec, int *nonzeros) {
  size_t name_pos = 0;
  int pos = 0;
  int k = 0;
  for (int j = 0; j < rec->ncols; ++j) {
    if (!carried(rec, j)) continue;
    const int begin = rec->colbeg[j];
    const int end = begin + rec->collen[j];
    const bool live = rec->colcnt[j] >= 0;
    rec->colmap[j] = k;
    rec->colbeg[k] = pos;
    for (int p = begin; live && p < end; ++p) {
      const int i = rec->colind[p];
      if (rec->rowcnt[i] <= 0) continue;
      rec->colind[pos] = rec->rowmap[i];
      rec->colval[pos] = rec->colval[p];
      ++pos;
    }
    rec->collen[k] = pos - rec->colbeg[k];
    rec->lb[k] = rec->lb[j];
    rec->ub[k] = rec->ub[j];
    rec->obj[k] = rec->obj[j];
    if (rec->qdiag) rec->qdiag[k] = rec->qdiag[j];
    if (rec->is_mip) rec->ctype[k] = rec->ctype[j];
    if (rec->colname) move_name(rec->colname, j, k, &name_pos, rec->colnamestore);
    ++k;
  }
  *nonzeros = pos;
  return k;
}

// Types of a MIP's reduced columns: upper case, binaries as the bounds say.
void settle_mip_types(PresolveRecord *rec, const Problem *lp, int ncols) {
  const char *orig = lp->data->ctype;
  for (int j = 0; j < rec->ncols; ++j) {
    const int k = rec->colmap[j];
    if (k < 0 || k >= ncols) continue;
    char t = rec->ctype[k];
    if (t >= 'a' && t <= 'z') t = static_cast<char>(t - 'a' + 'A');
    if (t == 'B' && orig && j < rec->nstruct && orig[j] == 'B' && rec->lb[k] != rec->ub[k]) {
      rec->lb[k] = rec->orig_lb[j];
      rec->ub[k] = rec->orig_ub[j];
    }
    if (t == 'I' && rec->lb[k] == 0.0 && rec->ub[k] == 1.0) t = 'B';
    rec->ctype[k] = t;
  }
}

template <typename T>
bool shrink(T *&array, int size) {
  if (!array) return true;
  T *p = mem_realloc_n(array, size);
  if (!p) return false;
  array = p;
  return true;
}

}  // namespace

int presolve_build_reduced_problem(Environment *env, Problem *lp) {
  PresolveRecord *rec = lp->presolve;
  int m = compact_rows(rec);
  int nz = 0;
  int n = compact_columns(rec, &nz);
  double objsen = rec->objsen;
  if (rec->is_mip) settle_mip_types(rec, lp, n);
  if (rec->dual_form == 1) {
    const int st = presolve_form_dual_problem(env, lp, &n, &m, &nz, &objsen);
    if (st != 0) return st;
    presolve_free_pass_arrays(rec, 0);
  }
  if (!rec->is_mip && !rec->qdiag &&
      (rec->presolve_dual > 0 || (rec->presolve_dual == 0 && rec->mode == kModeBarrier))) {
    const int st = presolve_trim_work_arrays(rec, std::max(std::max(rec->ncols, n), 1),
                                             std::max(std::max(rec->nrows, m), 1),
                                             std::max(nz, 1));
    if (st != 0) return st;
  }
  const char *orig_name = lp->data->name ? lp->data->name : "";
  char *name = mem_alloc_n<char>(std::strlen(orig_name) + 1);
  if (!name) return ZLV_ERR_NO_MEMORY;
  std::memcpy(name, orig_name, std::strlen(orig_name) + 1);
  int st = 0;
  char *ctype = rec->ctype;
  Problem *red = lp_create_owned(
      env, &st, &name, n, m, objsen >= 0.0 ? 1 : -1, &rec->obj, &rec->rhs, &rec->sense,
      &rec->colbeg, &rec->collen, &rec->colind, &rec->colval, &rec->lb, &rec->ub, nullptr,
      rec->colname ? &rec->colname : nullptr, rec->colname ? &rec->colnamestore : nullptr,
      rec->rowname ? &rec->rowname : nullptr, rec->rowname ? &rec->rownamestore : nullptr,
      rec->colspace, rec->rowspace, rec->nzspace, rec->colnamesize, rec->rownamesize,
      rec->is_mip ? &ctype : nullptr);
  mem_free(name);
  if (!red) return st < 0 ? -st : st;
  if (rec->is_mip && !ctype) rec->ctype = nullptr;
  // The record owns the reduced problem; closing the environment frees the
  // original problem, whose pre_free frees this one.
  env_unregister_object(env, OWNED_PROBLEM, red);
  red->self2 = lp;
  red->data->objoffset = rec->objoffset;
  rec->reduced = red;
  st = pre_carry_model_data(env, lp, red);
  if (st != 0) return st;
  return rec->is_mip ? pre_mip_hooks().copy_data(env, lp, red, rec->colmap) : 0;
}

int presolve_trim_work_arrays(PresolveRecord *rec, int cols, int rows, int nonzeros) {
  bool ok = shrink(rec->colbeg, cols + 1) && shrink(rec->collen, cols) &&
            shrink(rec->colend, cols) && shrink(rec->colcnt, cols) && shrink(rec->lb, cols) &&
            shrink(rec->ub, cols) && shrink(rec->obj, cols) && shrink(rec->protect, cols) &&
            shrink(rec->bound_flags, cols) && shrink(rec->colname, cols);
  ok = ok && shrink(rec->rowbeg, rows + 1) && shrink(rec->rowend, rows) &&
       shrink(rec->rowcnt, rows) && shrink(rec->rhs, rows) && shrink(rec->sense, rows) &&
       shrink(rec->maxact, rows) && shrink(rec->minact, rows) && shrink(rec->maxinf, rows) &&
       shrink(rec->mininf, rows) && shrink(rec->dual_lb, rows) && shrink(rec->dual_ub, rows) &&
       shrink(rec->rowname, rows);
  ok = ok && shrink(rec->colind, nonzeros) && shrink(rec->colval, nonzeros) &&
       shrink(rec->rowind, nonzeros) && shrink(rec->rowval, nonzeros);
  if (!ok) return ZLV_ERR_NO_MEMORY;
  rec->colspace = cols;
  rec->rowspace = rows;
  rec->nzspace = nonzeros;
  return 0;
}
