// The presolve API: presolving without optimizing, the questions a caller
// asks of the result (the reduced problem, the fate of each row and column,
// original indices), protected columns, the writer of the presolved
// problem, and the maps and caches that the API, the crush of forms and the
// search callbacks share.
//
// Caller-visible column statuses.  The record's column map keeps working
// codes that the caller must not see: -6 and -7 (at a bound, with a record)
// read as -1 and -2.  A column whose value follows from a merged column is
// reported merged too (-5), because no single reduced column gives it: the
// kept column of a merged pair, and a column substituted through a row that
// holds a merged column.  The records are visited newest first: a record
// names only columns that were still there when it was made, so whatever
// marks those columns (a later merge or substitution) comes before it.
#include <algorithm>
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "files/write_check.h"
#include "presolve/model_hooks.h"
#include "presolve/record.h"
#include "problem/cache.h"
#include "problem/caller_rows.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "zolva.h"

namespace {

// Caller mode of a presolve made for writing the presolved problem.
constexpr int kModeWriter = -1;
// MIP presolve mode of ZLVpresolve and the writer: the full presolve.
constexpr int kMipFullPresolve = 0;
// ZLVgetprestat's presolve status.
constexpr int kPrestatNone = 0;
constexpr int kPrestatReduced = 1;
constexpr int kPrestatAllEliminated = 2;
// Fixed-value array entry of a column that presolve did not fix.
constexpr double kNotFixed = kPreStoredInf;
// MIP list forms of merged parallel columns.
constexpr int kMipMerged = -3;
constexpr int kMipMergedOpen = -4;

// ---- Column statuses -------------------------------------------------------------

bool merged_among(const int *status, const int *ind, int from, int to) {
  for (int k = from; k < to; ++k) {
    if (ind[k] >= 0 && status[ind[k]] == PRE_COL_MERGED) return true;
  }
  return false;
}

void mark_merged_lp(const PresolveRecord *rec, int *status) {
  for (const PostsolveRecord *r = rec->stack; r; r = r->next) {
    switch (r->kind) {
      case PS_DUPLICATE_COLUMN_OPEN:
      case PS_DUPLICATE_COLUMN_MERGED:
        status[r->index] = PRE_COL_MERGED;
        break;
      case PS_AGGREGATED_COLUMN:
        // The substituted row's other columns: positions c + 3 up to ind[c + 2].
        if (merged_among(status, r->ind, r->count + 3, r->ind[r->count + 2])) {
          status[r->index] = PRE_COL_MERGED;
        }
        break;
      case PS_FREE_COLUMN_SINGLETON:
      case PS_SLACK_SINGLETON_LOWER:
      case PS_SLACK_SINGLETON_UPPER:
        if (merged_among(status, r->ind, 3, r->count)) status[r->ind[0]] = PRE_COL_MERGED;
        break;
      default:
        break;
    }
  }
}

void mark_merged_mip(const PresolveRecord *rec, int *status) {
  for (const MipPostsolveRecord *r = rec->mip_list; r; r = r->next) {
    if (r->count < 1) continue;
    const int form = r->ind[0];
    if (form == kMipMerged || form == kMipMergedOpen ||
        (form >= 0 && merged_among(status, r->ind, 0, r->count))) {
      status[r->column] = PRE_COL_MERGED;
    }
  }
}

int *build_column_status(const PresolveRecord *rec) {
  int *status = mem_alloc_n<int>(rec->ncols);
  if (!status) return nullptr;
  for (int j = 0; j < rec->ncols; ++j) {
    const int c = rec->colmap[j];
    status[j] = c == PRE_COL_AT_LOWER_DUAL   ? PRE_COL_AT_LOWER
                : c == PRE_COL_AT_UPPER_DUAL ? PRE_COL_AT_UPPER
                                             : c;
  }
  if (rec->is_mip) {
    mark_merged_mip(rec, status);
  } else {
    mark_merged_lp(rec, status);
  }
  return status;
}

int reduced_cols(const PresolveRecord *rec) {
  return rec->reduced ? lp_total_cols(rec->reduced->data) : 0;
}

// The original column of every reduced column (-1 for none), behind a
// first entry that holds the reduced column count the map was built for:
// the reduced problem may have grown since (columns added to it directly),
// and the map is then built again.
int *build_reduced_origin(const PresolveRecord *rec) {
  const int n = reduced_cols(rec);
  int *block = mem_alloc_n<int>(static_cast<size_t>(n) + 1);
  if (!block) return nullptr;
  block[0] = n;
  int *origin = block + 1;
  for (int k = 0; k < n; ++k) origin[k] = -1;
  for (int j = 0; j < rec->ncols; ++j) {
    const int c = rec->colmap[j];
    if (c >= 0 && c < n && origin[c] < 0) origin[c] = j;
  }
  return block;
}

// ---- Exported worker helpers -------------------------------------------------------

int enter_single(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_type_is_modifiable(lp) || !lp_made_in(env, lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  return 0;
}

// The presolve of ZLVpresolve and the writer: the MIP presolve between the
// semi-continuous reformulation and its undoing, the QP presolve (writer
// only), else the LP presolve with the caller mode.
int run_presolve(Environment *env, Problem *lp, int mode, bool qp_driver) {
  if (lp_is_mip(lp)) {
    const PresolveModelHooks &mip = pre_model_hooks();
    int st = mip.semicont_transform(env, lp);
    if (st == 0) st = pre_mip_driver(env, lp, kMipFullPresolve);
    mip.semicont_untransform(env, lp);
    return st;
  }
  if (qp_driver && lp_is_qp(lp)) return pre_qp_driver(env, lp);
  return pre_lp_driver(env, lp, mode);
}

int get_prestat(Environment *env, Problem *lp, int *prestat, int *pcstat, int *prstat,
                int *ocstat, int *orstat) {
  int st = enter_single(env, lp);
  if (st != 0) return st;
  if (!prestat && !pcstat && !prstat && !ocstat && !orstat) return ZLV_ERR_NULL_POINTER;
  if (lp_is_qp(lp)) return ZLV_ERR_NOT_FOR_QP;
  PresolveRecord *rec = lp->presolve;
  if (!rec) {
    if (prestat) *prestat = kPrestatNone;
    return 0;
  }
  if (rec->dual_form == 1) return ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL;
  const Problem *red = rec->reduced;
  if (prestat) *prestat = red ? kPrestatReduced : kPrestatAllEliminated;
  int *status = nullptr;
  if ((pcstat || ocstat) && pre_build_index_maps(lp, &status, nullptr) != 0) {
    return ZLV_ERR_NO_MEMORY;
  }
  if (pcstat) std::memcpy(pcstat, status, sizeof(int) * rec->nstruct);
  if (ocstat && red) {
    for (int k = 0; k < reduced_cols(rec); ++k) ocstat[k] = -1;
    for (int j = 0; j < rec->ncols; ++j) {
      const int k = rec->colmap[j];
      if (k >= 0) ocstat[k] = status[j] < 0 || j >= rec->nstruct ? -1 : j;
    }
  }
  if (!red) return 0;
  const ProblemData *d = lp->data;
  const ProblemData *rd = red->data;
  for (int i = 0; i < rec->nrows; ++i) {
    int k = rec->rowmap[i];
    // An inequality that presolve turned into an equality is not the same row.
    if (k >= 0 && k < rd->nrows && i < d->nrows && d->sense[i] != 'E' && rd->sense[k] == 'E') {
      k = PRE_ROW_ABSORBED;
    }
    if (prstat) prstat[i] = k;
    if (orstat && rec->rowmap[i] >= 0) orstat[rec->rowmap[i]] = k < 0 ? -1 : i;
  }
  return 0;
}

int copy_protected(Environment *env, Problem *lp, int cnt, const int *indices) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  int st = lp_flush_cache(env, lp);
  if (st != 0) return st;
  lp_free_protected(lp);
  if (cnt == 0) return 0;
  if (!indices) return ZLV_ERR_NULL_POINTER;
  if (cnt < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (lp_data_check_on(env)) {
    for (int k = 0; k < cnt; ++k) {
      if (indices[k] < 0 || indices[k] >= lp->data->ncols) {
        return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, indices[k]);
      }
    }
  }
  ProtectedColumns *pc = mem_calloc_n<ProtectedColumns>(1);
  int *copy = mem_alloc_n<int>(cnt);
  if (!pc || !copy) {
    mem_free(pc);
    mem_free(copy);
    return ZLV_ERR_NO_MEMORY;
  }
  std::memcpy(copy, indices, sizeof(int) * cnt);
  pc->count = cnt;
  pc->index = copy;
  lp->protcols = pc;
  return 0;
}

int get_protected(Environment *env, Problem *lp, int *cnt_p, int *indices, int space,
                  int *surplus_p, bool *silent) {
  if (cnt_p) *cnt_p = 0;
  if (surplus_p) *surplus_p = 0;
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  int st = lp_flush_cache(env, lp);
  if (st != 0) return st;
  if (!surplus_p) return ZLV_ERR_NULL_POINTER;
  const int count = lp->protcols ? lp->protcols->count : 0;
  *surplus_p = space - count;
  // Nothing is copied into an array that is too small.
  if (*surplus_p < 0) {
    *silent = space == 0;
    return ZLV_ERR_ARRAY_TOO_SHORT;
  }
  if (space > 0) {
    if (!indices || !cnt_p) return ZLV_ERR_NULL_POINTER;
    if (count > 0) std::memcpy(indices, lp->protcols->index, sizeof(int) * count);
    *cnt_p = count;
  }
  return 0;
}

// Writes the reduced problem and gives its objective constant.
int write_reduced(Environment *env, Problem *red, const char *filename, double *offset) {
  const int st = -ZLVsavwrite(env, red, filename);
  if (st == 0) *offset = red->data->objoffset;
  return st;
}

int presolve_and_write(Environment *env, Problem *lp, const char *filename, double *offset) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, &lp)) return ZLV_ERR_NO_PROBLEM;
  if (!offset) return ZLV_ERR_NULL_POINTER;
  int st = lp_flush_cache(env, lp);
  // Presolve reads a loaded problem's arrays as they stand, names and all,
  // as every model writer does: what its load refuses there is refused
  // before presolve (without a file name, which the writer refuses after
  // presolve, the names are not read).
  if (st == 0) {
    st = filename && *filename ? write_check_caller_arrays(env, lp, filename)
                               : lp_take_caller_arrays(env, lp);
  }
  if (st != 0) return st;
  *offset = 0.0;
  if (presolve_record_matches(env, lp, kModeWriter)) {
    Problem *red = lp->presolve->reduced;
    return red ? write_reduced(env, red, filename, offset) : ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED;
  }
  pre_free(env, lp);
  // Presolve reads unscaled data: the scaling is taken off for the time of
  // the presolve and put back exactly (the factors are powers of two), so
  // that nothing derived from the scaled problem is lost.
  ProblemData *d = lp->data;
  double *rowscale = d->rowscale;
  double *colscale = d->colscale;
  const bool scaled = lp_is_scaled(lp);
  if (scaled) {
    scale_matrix_unapply(lp);
    d->rowscale = d->colscale = nullptr;
  }
  st = run_presolve(env, lp, kModeWriter, true);
  if (st == 0) {
    Problem *red = lp->presolve ? lp->presolve->reduced : nullptr;
    st = red ? write_reduced(env, red, filename, offset) : ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED;
  }
  if (lp->presolve) lp->presolve->follow = 0;
  pre_free(env, lp);
  if (scaled) {
    d->rowscale = rowscale;
    d->colscale = colscale;
    scale_matrix_apply(lp);
  }
  return st;
}

}  // namespace

// ---- Maps and caches --------------------------------------------------------------

int pre_build_index_maps(Problem *lp, int **col_status, int **reduced_origin) {
  PresolveRecord *rec = lp->presolve;
  if (col_status) {
    if (!rec->inv_colstat && !(rec->inv_colstat = build_column_status(rec))) {
      return ZLV_ERR_NO_MEMORY;
    }
    *col_status = rec->inv_colstat;
  }
  if (reduced_origin) {
    *reduced_origin = nullptr;
    if (!rec->reduced) return 0;
    if (rec->inv_origin && rec->inv_origin[0] != reduced_cols(rec)) mem_free(rec->inv_origin);
    if (!rec->inv_origin && !(rec->inv_origin = build_reduced_origin(rec))) {
      return ZLV_ERR_NO_MEMORY;
    }
    *reduced_origin = rec->inv_origin + 1;
  }
  return 0;
}

int pre_fixed_values(Problem *lp) {
  PresolveRecord *rec = lp->presolve;
  if (!rec) return ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED;
  mem_free(rec->fixed_values);
  double *v = rec->fixed_values = mem_alloc_n<double>(rec->ncols);
  if (!v) return ZLV_ERR_NO_MEMORY;
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  for (int j = 0; j < rec->ncols; ++j) {
    const int c = rec->colmap[j];
    const double s = scaled ? d->colscale[j] : 1.0;
    v[j] = c == PRE_COL_AT_LOWER   ? d->lb[j] / s
           : c == PRE_COL_AT_UPPER ? d->ub[j] / s
                                   : kNotFixed;
  }
  if (rec->is_mip) {
    for (const MipPostsolveRecord *r = rec->mip_list; r; r = r->next) {
      if (r->count < 1) v[r->column] = r->value;
    }
    return 0;
  }
  // Newest to oldest; a column removed at its lower bound (kind 5) gives that
  // bound as the fixed and the upper-bound kinds give theirs, so a bound
  // that presolve tightened before removing the column is reported.
  for (const PostsolveRecord *r = rec->stack; r; r = r->next) {
    switch (r->kind) {
      case PS_FIXED_COLUMN:
      case PS_COLUMN_AT_LOWER:
        v[r->index] = r->d1;
        break;
      case PS_COLUMN_AT_UPPER:
        v[r->index] = r->d2;
        break;
      case PS_ROW_SINGLETON_BOTH:
        v[r->ind[0]] = r->d0 / r->val[0];
        break;
      default:
        break;
    }
  }
  return 0;
}

// ---- Exported -------------------------------------------------------------------------

extern "C" {

ZLV_EXPORT int ZLVpresolve(ZLVenv env, ZLVlp lp, int method) {
  int st = enter_single(env, lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0) st = lp_take_caller_arrays(env, lp);
  if (st == 0) {
    unscale_problem(env, lp);
    st = run_presolve(env, lp, method, false);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVfreepresolve(ZLVenv env, ZLVlp lp) {
  const int st = enter_single(env, lp);
  if (st == 0 && lp->presolve) {
    lp->presolve->follow = 0;
    pre_free(env, lp);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetredlp(ZLVenv env, ZLVlp lp, ZLVlp *redlp_p) {
  int st = enter_single(env, lp);
  if (st == 0 && !redlp_p) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) *redlp_p = lp->presolve ? lp->presolve->reduced : nullptr;
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetprestat(ZLVenv env, ZLVlp lp, int *prestat_p, int *pcstat, int *prstat,
                             int *ocstat, int *orstat) {
  return error_return(env, get_prestat(env, lp, prestat_p, pcstat, prstat, ocstat, orstat));
}

ZLV_EXPORT int ZLVcopyprotected(ZLVenv env, ZLVlp lp, int cnt, const int *indices) {
  const int st = copy_protected(env, lp, cnt, indices);
  if (st != 0 && lp_is_valid(lp)) lp_free_protected(lp);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetprotected(ZLVenv env, ZLVlp lp, int *cnt_p, int *indices, int space,
                               int *surplus_p) {
  bool silent = false;
  const int st = get_protected(env, lp, cnt_p, indices, space, surplus_p, &silent);
  return silent ? st : error_return(env, st);
}

ZLV_EXPORT int ZLVEgetorigcolind(ZLVenv env, ZLVlp lp, int j) {
  if (!env_is_valid(env) || !lp_is_valid_in(env, lp) || !lp->presolve || !lp->presolve->reduced) return j;
  int *origin = nullptr;
  if (pre_build_index_maps(lp, nullptr, &origin) != 0 || !origin) return j;
  const PresolveRecord *rec = lp->presolve;
  if (j < 0 || j >= reduced_cols(rec) || origin[j] < 0) return -1;
  const int k = origin[j];
  return k < rec->nstruct ? k : -(k - rec->nstruct) - 1;
}

ZLV_EXPORT int ZLVEgetorigrowind(ZLVenv env, ZLVlp lp, int i) {
  if (!env_is_valid(env) || !lp_is_valid_in(env, lp) || !lp->presolve || !lp->presolve->reduced) return i;
  const PresolveRecord *rec = lp->presolve;
  for (int r = 0; r < rec->nrows; ++r) {
    if (rec->rowmap[r] == i && i >= 0) return r;
  }
  return -1;
}

ZLV_EXPORT int ZLVpreslvwrite(ZLVenv env, ZLVlp lp, const char *filename, double *objoffset_p) {
  return error_return(env, presolve_and_write(env, lp, filename, objoffset_p));
}

}  // extern "C"
