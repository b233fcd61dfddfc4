// Crush and uncrush of single vectors: column values and row duals moved
// between the original problem and the reduced problem that presolve built.
//
// Uncrushing undoes the reductions on the vector, newest first, with the
// same per-kind formulas as the solution recovery (pre_replay_basis in its
// vectors-only mode; the MIP list has its own short replay here).  Crushing
// is the other way round and much simpler: surviving rows and columns keep
// their values, removed ones are dropped, and only the reductions that merge
// two columns (or two rows) into one fold the removed value into the kept
// one, oldest first:
//   merged columns (kind 32):      z = x_j + x_k / v
//   merged, bound opened (24):     z = x_j - l_j + (x_k - l_k) / v
//   rows made an equality (33):    y_i' = y_i + y_k / v
// with v the ratio of the removed column (row) to the kept one and l_j, l_k
// the bound values the record keeps.
//
// Vectors of columns cover the range columns too (behind the structural
// ones): crushing gives each range column the slack of its row, and
// uncrushing hands the caller only the structural values.  Duals and reduced
// costs are in minimization form inside (the caller's values times the
// objective sense).
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "presolve/mip_hooks.h"
#include "presolve/mip_replay.h"
#include "presolve/record.h"
#include "problem/problem.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Forms of the MIP list's records, by their first index.
constexpr int kMipEnvelopeMax = -1;  // value: the least integer above every group
constexpr int kMipEnvelopeMin = -2;  // value: the greatest integer below every group
constexpr int kMipMerged = -3;       // merged parallel columns
constexpr int kMipMergedOpen = -4;   // merged, a bound of the kept column opened
// Bound codes of the kept column of an opened merge.
constexpr int kBoundLower = 0;
constexpr int kBoundUpper = 2;

// Scratch of one call, freed on every path.
struct Work {
  double *x = nullptr;
  double *pi = nullptr;
  double *dj = nullptr;
  double *reduced_dj = nullptr;
  double *slack = nullptr;
  int *status = nullptr;
  ~Work() {
    mem_free(x);
    mem_free(pi);
    mem_free(dj);
    mem_free(reduced_dj);
    mem_free(slack);
    mem_free(status);
  }
};

// The checks every function starts with: environment, single problem,
// presolve record (and reduced problem when need_reduced).
int check_record(Environment *env, Problem *lp, bool need_reduced) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_type_is_modifiable(lp) || !lp_made_in(env, lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (!lp->presolve || (need_reduced && !lp->presolve->reduced)) {
    return ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED;
  }
  return 0;
}

bool dual_formed(const PresolveRecord *rec) { return rec->dual_form == 1; }

// The records of the given kinds on the postsolve stack, oldest first.
std::vector<const PostsolveRecord *> oldest_first(const PresolveRecord *rec, int kind_a,
                                                  int kind_b) {
  std::vector<const PostsolveRecord *> list;
  for (const PostsolveRecord *r = rec->stack; r; r = r->next) {
    if (r->kind == kind_a || r->kind == kind_b) list.push_back(r);
  }
  return {list.rbegin(), list.rend()};
}

// Values of x on the reduced problem's columns.
void map_columns(const PresolveRecord *rec, const double *x, double *prex) {
  for (int j = 0; j < rec->ncols; ++j) {
    const int c = rec->colmap[j];
    if (c >= 0) prex[c] = x[j];
  }
}

// ---- Crush of x ---------------------------------------------------------------

// Folds merged columns into their kept columns: z = x_j + x_k / v, and for
// an opened merge z = x_j - l_j + (x_k - l_k) / v.
double merged_value(bool opened, double xj, double xk, double lj, double lk, double v) {
  return opened ? xj - lj + (xk - lk) / v : xj + xk / v;
}

int crush_x_lp(const PresolveRecord *rec, double *x, double *prex) {
  if (dual_formed(rec)) return ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL;
  for (const PostsolveRecord *r :
       oldest_first(rec, PS_DUPLICATE_COLUMN_OPEN, PS_DUPLICATE_COLUMN_MERGED)) {
    const int j = r->index;
    x[j] = merged_value(r->kind == PS_DUPLICATE_COLUMN_OPEN, x[j], x[r->ind[2]], r->val[0],
                        r->val[1], r->val[2]);
  }
  map_columns(rec, x, prex);
  return 0;
}

bool mip_merged(const MipPostsolveRecord *r) {
  return r->count >= 1 && (r->ind[0] == kMipMerged || r->ind[0] == kMipMergedOpen);
}

int crush_x_mip(const PresolveRecord *rec, double *x, double *prex) {
  std::vector<const MipPostsolveRecord *> list;
  for (const MipPostsolveRecord *r = rec->mip_list; r; r = r->next) {
    if (mip_merged(r)) list.push_back(r);
  }
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const MipPostsolveRecord *r = *it;
    const int j = r->column;
    x[j] = merged_value(r->ind[0] == kMipMergedOpen, x[j], x[r->ind[2]], r->val[0], r->val[1],
                        r->val[2]);
  }
  map_columns(rec, x, prex);
  return 0;
}

}  // namespace

int pre_crush_partial_x(const Problem *lp, const double *x, double *prex) {
  const PresolveRecord *rec = lp->presolve;
  const int reduced = rec->reduced->data->ncols;
  Work w;
  w.x = mem_alloc_n<double>(rec->ncols);
  if (!w.x) return ZLV_ERR_NO_MEMORY;
  // NaN marks what is not given and carries through each merge that uses it.
  const double unset = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(w.x, x, sizeof(double) * rec->nstruct);
  for (int j = rec->nstruct; j < rec->ncols; ++j) w.x[j] = unset;
  for (int c = 0; c < reduced; ++c) prex[c] = unset;
  return crush_x_mip(rec, w.x, prex);
}

// ---- Uncrush of x ---------------------------------------------------------------

// Start values: the reduced problem's values through the map, the original
// bound for a column coded at its lower (upper) bound, 0 otherwise.
void start_values(const Problem *lp, const double *prex, double *x) {
  const PresolveRecord *rec = lp->presolve;
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  for (int j = 0; j < rec->ncols; ++j) {
    const int c = rec->colmap[j];
    const double s = scaled ? d->colscale[j] : 1.0;
    if (c >= 0 && prex) {
      x[j] = prex[c];
    } else if (c == PRE_COL_AT_LOWER) {
      x[j] = d->lb[j] / s;
    } else if (c == PRE_COL_AT_UPPER) {
      x[j] = d->ub[j] / s;
    } else {
      x[j] = 0.0;
    }
  }
}

// Sum of val[k] x[ind[k]] over the entries of a MIP record.
double mip_terms(const MipPostsolveRecord *r, const double *x) {
  double s = 0.0;
  for (int k = 0; k < r->count; ++k) s += r->val[k] * x[r->ind[k]];
  return s;
}

// The envelope of a slack column: groups from the last entry down, each
// ended by a marker (negative index) that adds the group's constant; the
// largest (kMipEnvelopeMax) or smallest group value against the record's
// own, rounded outward to an integer.
double mip_envelope(const MipPostsolveRecord *r, const double *x) {
  const bool max = r->ind[0] == kMipEnvelopeMax;
  double best = r->value;
  double acc = 0.0;
  for (int k = r->count - 1; k >= 1; --k) {
    if (r->ind[k] >= 0) {
      acc += r->val[k] * x[r->ind[k]];
      continue;
    }
    acc += r->val[k];
    if (max ? acc > best : acc < best) best = acc;
    acc = 0.0;
  }
  return max ? std::ceil(best) : std::floor(best);
}

// Splits a merged value z of kept column j into j and the removed column k.
void mip_split(const MipPostsolveRecord *r, double *x) {
  const int j = r->column;
  const int k = r->ind[2];
  const double v = r->val[2];
  const double z = x[j];
  if (r->ind[0] == kMipMerged) {
    const double s = v > 0.0 ? 1.0 : -1.0;
    if (s * z > s * (r->val[0] + r->val[1] / v)) {
      x[k] = v * (z - r->val[0]);
      x[j] = r->val[0];
    } else {
      x[k] = r->val[1];
      x[j] = z - r->val[1] / v;
    }
    return;
  }
  const int g = r->ind[1];
  if ((z < 0.0 && g == kBoundUpper) || (z >= 0.0 && g == kBoundLower)) {
    x[k] = r->val[1];
    x[j] = z + r->val[0];
  } else {
    x[k] = r->val[1] + v * z;
    x[j] = r->val[0];
  }
}

void uncrush_x_mip(const PresolveRecord *rec, double *x) {
  for (const MipPostsolveRecord *r = rec->mip_list; r; r = r->next) {
    if (r->count < 1) {
      x[r->column] = r->value;
      continue;
    }
    const int form = r->ind[0];
    if (form >= 0) {
      x[r->column] = r->value + mip_terms(r, x);
    } else if (form == kMipEnvelopeMax || form == kMipEnvelopeMin) {
      x[r->column] = mip_envelope(r, x);
    } else if (form == kMipMerged || form == kMipMergedOpen) {
      mip_split(r, x);
    }
  }
}

namespace {

// The stack replay on x alone; pi, dj and the statuses are scratch.
int uncrush_x_stack(Environment *env, Problem *lp, double *x) {
  const PresolveRecord *rec = lp->presolve;
  if (dual_formed(rec)) return ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL;
  Work w;
  w.pi = mem_calloc_n<double>(rec->nrows);
  w.dj = mem_calloc_n<double>(rec->ncols);
  w.status = mem_alloc_n<int>(rec->nrows + rec->ncols);
  if (!w.pi || !w.dj || !w.status) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < rec->nrows + rec->ncols; ++k) w.status[k] = -1;
  pre_replay_basis(env, lp, w.status, w.status + rec->nrows, x, nullptr, w.pi, w.dj,
                   PRE_REPLAY_VECTORS);
  return 0;
}

int crush_x(Environment *env, Problem *lp, const double *x, double *prex) {
  int st = check_record(env, lp, true);
  if (st == 0 && (!x || !prex)) st = ZLV_ERR_NULL_POINTER;
  if (st != 0) return st;
  const PresolveRecord *rec = lp->presolve;
  const ProblemData *d = lp->data;
  const int n = rec->nstruct;
  const bool ranged = rec->ncols > n;
  Work w;
  w.x = mem_alloc_n<double>(rec->ncols);
  if (ranged) w.slack = mem_alloc_n<double>(d->nrows);
  if (!w.x || (ranged && !w.slack)) return ZLV_ERR_NO_MEMORY;
  std::memcpy(w.x, x, sizeof(double) * n);
  if (ranged) {
    // A range column carries its row's activity beyond the right-hand side.
    slack_from_x(lp, x, w.slack, 0);
    for (int j = n; j < rec->ncols; ++j) w.x[j] = w.slack[d->matind[d->matbeg[j]]];
  }
  if (lp_is_mip(lp)) return crush_x_mip(rec, w.x, prex);
  if (lp_is_qp(lp)) return ZLV_ERR_NOT_FOR_QP;
  return crush_x_lp(rec, w.x, prex);
}

int uncrush_x(Environment *env, Problem *lp, double *x, const double *prex) {
  int st = check_record(env, lp, false);
  if (st != 0) return st;
  const PresolveRecord *rec = lp->presolve;
  if (!x || (!prex && rec->reduced)) return ZLV_ERR_NULL_POINTER;
  const bool ranged = rec->ncols > rec->nstruct;
  Work w;
  if (ranged && !(w.x = mem_alloc_n<double>(rec->ncols))) return ZLV_ERR_NO_MEMORY;
  double *all = ranged ? w.x : x;
  const bool mip = lp_is_mip(lp);
  if (!mip && lp_is_qp(lp)) return ZLV_ERR_NOT_FOR_QP;
  start_values(lp, prex, all);
  if (mip) {
    uncrush_x_mip(rec, all);
  } else {
    st = uncrush_x_stack(env, lp, all);
  }
  if (st == 0 && ranged) std::memcpy(x, all, sizeof(double) * rec->nstruct);
  return st;
}

// ---- Duals -----------------------------------------------------------------------------

int check_duals(const Problem *lp) {
  if (lp_is_mip(lp)) return ZLV_ERR_NOT_FOR_MIP;
  if (lp_is_qp(lp)) return ZLV_ERR_NOT_FOR_QP;
  if (dual_formed(lp->presolve)) return ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL;
  return 0;
}

int crush_pi(Environment *env, Problem *lp, const double *pi, double *prepi) {
  int st = check_record(env, lp, true);
  if (st == 0 && (!pi || !prepi)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = check_duals(lp);
  if (st != 0) return st;
  const PresolveRecord *rec = lp->presolve;
  Work w;
  if (!(w.pi = mem_alloc_n<double>(rec->nrows))) return ZLV_ERR_NO_MEMORY;
  std::memcpy(w.pi, pi, sizeof(double) * rec->nrows);
  for (const PostsolveRecord *r : oldest_first(rec, PS_ROWS_TO_EQUALITY, PS_ROWS_TO_EQUALITY)) {
    w.pi[r->index] += w.pi[r->ind[2]] / r->val[2];
  }
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowmap[i] >= 0) prepi[rec->rowmap[i]] = w.pi[i];
  }
  return 0;
}

int uncrush_pi(Environment *env, Problem *lp, double *pi, const double *prepi) {
  int st = check_record(env, lp, false);
  // Without a reduced problem there are no duals to start from.
  if (st == 0 && !lp->presolve->reduced) st = ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED;
  if (st == 0 && (!prepi || !pi)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = check_duals(lp);
  if (st != 0) return st;
  const PresolveRecord *rec = lp->presolve;
  Problem *red = rec->reduced;
  const double sigma = rec->objsen;
  Work w;
  w.dj = mem_calloc_n<double>(rec->ncols);
  w.x = mem_calloc_n<double>(rec->ncols);
  w.reduced_dj = mem_alloc_n<double>(red->data->ncols_rng);
  w.status = mem_alloc_n<int>(rec->nrows + rec->ncols);
  if (!w.dj || !w.x || !w.reduced_dj || !w.status) return ZLV_ERR_NO_MEMORY;
  dj_from_pi(red, prepi, w.reduced_dj);
  for (int i = 0; i < rec->nrows; ++i) {
    const int r = rec->rowmap[i];
    pi[i] = r >= 0 ? sigma * prepi[r] : 0.0;
  }
  for (int j = 0; j < rec->ncols; ++j) {
    const int c = rec->colmap[j];
    w.dj[j] = c >= 0 ? sigma * w.reduced_dj[c] : 0.0;
  }
  for (int k = 0; k < rec->nrows + rec->ncols; ++k) w.status[k] = -1;
  pre_replay_basis(env, lp, w.status, w.status + rec->nrows, w.x, nullptr, pi, w.dj,
                   PRE_REPLAY_VECTORS);
  // Back to the caller's form; kept rows get their value back unchanged.
  if (sigma != 1.0) {
    for (int i = 0; i < rec->nrows; ++i) pi[i] = -pi[i];
  }
  return 0;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVcrushx(ZLVenv env, ZLVlp lp, const double *x, double *prex) {
  return error_return(env, crush_x(env, lp, x, prex));
}

ZLV_EXPORT int ZLVuncrushx(ZLVenv env, ZLVlp lp, double *x, const double *prex) {
  return error_return(env, uncrush_x(env, lp, x, prex));
}

ZLV_EXPORT int ZLVcrushpi(ZLVenv env, ZLVlp lp, const double *pi, double *prepi) {
  return error_return(env, crush_pi(env, lp, pi, prepi));
}

ZLV_EXPORT int ZLVuncrushpi(ZLVenv env, ZLVlp lp, double *pi, const double *prepi) {
  return error_return(env, uncrush_pi(env, lp, pi, prepi));
}

}  // extern "C"
