// The exported adders of rows and columns.
//
// Each addition takes one of three routes:
//   in place     nothing is pending and the items, their entries and names
//                fit the storage as it is: appended at once, keeping the
//                start (rows) or the factorization and solution (columns);
//   caller's     a problem over the caller's arrays cannot defer: what the
//   arrays       cache adders left pending is merged first (the new items
//                may refer to it), then the items are appended at once
//                within the caller's spaces (checked first, so that a
//                shortage changes nothing);
//   cached       otherwise the items wait in the pending-additions cache,
//                merged when it passes its threshold or before the next
//                entry point that needs the model.
#include <cstdint>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "problem/append.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/presolved.h"
#include "problem/problem.h"
#include "problem/storage.h"
#include "problem/unique_names.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Tests that run whatever the data-check parameter says, because the
// addition would otherwise read or write outside the arrays or misread the
// model: begins in [0, nnz] and not decreasing (ZLV_ERR_INDEX_RANGE), indices below limit
// (code), no index twice in a vector (ZLV_ERR_DUPLICATE_ENTRY), no null name
// (ZLV_ERR_NULL_POINTER).  Nothing is printed.
int safety_checks(int count, int nnz, const int *beg, const int *ind, int64_t limit, int code,
                  int ncols, char **colname, int nrows, char **rowname) {
  if (nnz > 0) {
    if (beg[0] < 0 || beg[count - 1] > nnz) return ZLV_ERR_INDEX_RANGE;
    for (int k = 1; k < count; ++k) {
      if (beg[k] < beg[k - 1]) return ZLV_ERR_INDEX_RANGE;
    }
    for (int p = beg[0]; p < nnz; ++p) {
      if (ind[p] < 0 || ind[p] >= limit) return code;
    }
    const int st = lp_matrix_repeats(count, beg, nullptr, nnz, ind);
    if (st != 0) return st;
  }
  for (int j = 0; colname && j < ncols; ++j) {
    if (!colname[j]) return ZLV_ERR_NULL_POINTER;
  }
  for (int i = 0; rowname && i < nrows; ++i) {
    if (!rowname[i]) return ZLV_ERR_NULL_POINTER;
  }
  return 0;
}

// safety_checks, then names that the problem has already or that the
// addition gives twice (ZLV_ERR_COLUMN_REPEATS, ZLV_ERR_ROW_REPEATS; printed, so negated).
int checks_with_names(Environment *env, const Problem *lp, int count, int nnz, const int *beg,
                      const int *ind, int64_t limit, int code, int ncols, char **colname,
                      int nrows, char **rowname) {
  int st = safety_checks(count, nnz, beg, ind, limit, code, ncols, colname, nrows, rowname);
  if (st == 0) st = names_check_added(env, lp, false, colname, ncols);
  if (st == 0) st = names_check_added(env, lp, true, rowname, nrows);
  return st;
}


// Entries of a block whose vectors start at beg[0] and end at nnz.
int block_entries(int nnz, const int *beg) { return nnz > 0 && beg ? nnz - beg[0] : 0; }

// The caller's-arrays route checks up front that the whole addition fits
// the caller's spaces (printing the shortage), so that a failure leaves the
// model as it was.  Default names that the workers will make are measured
// without moving the default-name counters.
int caller_room(Environment *env, Problem *lp, int new_cols, int new_rows, int ranged, int nz,
                char **colnames, char **rownames, const char *ctype) {
  ProblemData *d = lp->data;
  char **cdef = nullptr, **rdef = nullptr;
  char *cstore = nullptr, *rstore = nullptr;
  int size = 0;
  int st = 0;
  if (new_cols > 0 && !colnames && lp_has_colnames(lp)) {
    int counter = d->colname_next;
    st = lp_make_default_names(d->ncols, d->ncols + new_cols, &cdef, new_cols, &cstore, &size,
                               'x', d->colname, &counter);
    colnames = cdef;
  }
  if (st == 0 && new_rows > 0 && !rownames && lp_has_rownames(lp)) {
    int counter = d->rowname_next;
    st = lp_make_default_names(d->nrows, d->nrows + new_rows, &rdef, new_rows, &rstore, &size,
                               'c', d->rowname, &counter);
    rownames = rdef;
  }
  if (st == 0) {
    st = lp_ensure_space(env, lp, new_cols, new_rows, ranged, nz, colnames, rownames, ctype);
  }
  mem_free(cdef);
  mem_free(cstore);
  mem_free(rdef);
  mem_free(rstore);
  return st;
}

// ---- Rows ----------------------------------------------------------------------------

struct RowAddition {
  int ccnt, rcnt, nzcnt;
  const double *rhs;
  const char *sense;
  const int *beg, *ind;
  const double *val;
  char **colname, **rowname;
};

int check_addrows(Environment *env, Problem *lp, const RowAddition &a) {
  const ProblemData *d = lp->data;
  const int64_t limit = static_cast<int64_t>(lp_total_cols(d)) + a.ccnt;
  if (lp_data_check_on(env)) {
    int st = lp_check_senses(env, a.rcnt, a.sense);
    if (st == 0) st = lp_check_numbers(env, a.rcnt, a.rhs);
    if (st == 0 && limit <= INT32_MAX) {
      st = lp_check_sparse(env, 'c', static_cast<int>(limit), a.rcnt, a.nzcnt, a.beg, a.ind,
                           a.val);
    }
    if (st == 0) st = lp_check_name_array(env, a.rcnt, a.rowname);
    if (st == 0) st = lp_check_name_array(env, a.ccnt, a.colname);
    if (st != 0) return st;
  } else {
    const int st = lp_check_senses(env, a.rcnt, a.sense);
    if (st != 0) return st;
  }
  return checks_with_names(env, lp, a.rcnt, a.nzcnt, a.beg, a.ind, limit,
                           ZLV_ERR_COL_INDEX_RANGE, a.ccnt, a.colname, a.rcnt, a.rowname);
}

int addrows_in_place(Environment *env, Problem *lp, const RowAddition &a) {
  const int m0 = lp->data->nrows;
  lp_invalidate(env, lp, CHG_ROWS_ADDED);
  int st = append_rows(env, lp, a.rcnt, a.rhs, a.sense, nullptr, a.rowname, 1);
  if (st == 0) st = lp_add_row_nonzeros(env, lp, m0, a.rcnt, a.nzcnt, a.beg, a.ind, a.val, 1);
  if (st == 0) lp_start_slacks_new_rows(env, lp, m0);
  return st;
}

int addrows_caller(Environment *env, Problem *lp, const RowAddition &a) {
  int st = lp_flush_cache(env, lp);
  if (st == 0) {
    st = caller_room(env, lp, a.ccnt, a.rcnt, lp_count_ranged(a.rcnt, a.sense),
                     block_entries(a.nzcnt, a.beg), a.colname, a.rowname, nullptr);
  }
  if (st != 0) return st;
  const int m0 = lp->data->nrows;
  lp_invalidate(env, lp, CHG_ROWS_ADDED);
  st = append_columns(env, lp, a.ccnt, nullptr, nullptr, nullptr, nullptr, a.colname);
  if (st == 0) st = append_rows(env, lp, a.rcnt, a.rhs, a.sense, nullptr, a.rowname, 0);
  if (st == 0) st = lp_add_row_nonzeros(env, lp, m0, a.rcnt, a.nzcnt, a.beg, a.ind, a.val, 0);
  if (st == 0) lp_start_slacks_new_rows(env, lp, m0);
  return st;
}

int addrows_cached(Environment *env, Problem *lp, const RowAddition &a) {
  int st = lp_cache_ensure(lp);
  const int m0 = lp_total_rows(lp->data);
  if (st == 0) {
    st = lp_cache_add_cols(env, lp, a.ccnt, nullptr, nullptr, nullptr, nullptr, a.colname);
  }
  if (st == 0) st = lp_cache_add_rows(env, lp, a.rcnt, a.rhs, a.sense, nullptr, a.rowname);
  if (st == 0 && a.nzcnt > 0) {
    st = lp_cache_add_row_nzs(env, lp, m0, a.rcnt, a.nzcnt, a.beg, a.ind, a.val);
  }
  return lp_cache_flush_if_full(env, lp, st);
}

// ---- Columns ----------------------------------------------------------------------------

struct ColAddition {
  int ccnt, nzcnt;
  const double *obj;
  const int *beg, *ind;
  const double *val;
  const double *lb, *ub;
  const char *ctype;
  char **colname;
};

int check_addcols(Environment *env, Problem *lp, const ColAddition &a) {
  const ProblemData *d = lp->data;
  const int64_t limit = static_cast<int64_t>(lp_total_rows(d));
  if (lp_data_check_on(env)) {
    int st = lp_check_numbers(env, a.ccnt, a.obj);
    if (st == 0 && limit <= INT32_MAX) {
      st = lp_check_sparse(env, 'r', static_cast<int>(limit), a.ccnt, a.nzcnt, a.beg, a.ind,
                           a.val);
    }
    if (st == 0) st = lp_check_numbers(env, a.ccnt, a.lb);
    if (st == 0) st = lp_check_numbers(env, a.ccnt, a.ub);
    if (st == 0) st = lp_check_ctypes(env, a.ccnt, a.ctype);
    if (st == 0) st = lp_check_name_array(env, a.ccnt, a.colname);
    if (st != 0) return st;
  }
  return checks_with_names(env, lp, a.ccnt, a.nzcnt, a.beg, a.ind, limit,
                           ZLV_ERR_ROW_INDEX_RANGE, a.ccnt, a.colname, 0, nullptr);
}

// Column types cannot be added in place to a problem over the caller's
// arrays without a type array: its route reports that before any change.
bool cols_fit(Environment *env, Problem *lp, const ColAddition &a) {
  if (a.ctype && !lp->data->ctype && lp_is_caller_memory(lp)) return false;
  return lp_cols_fit(env, lp, a.ccnt, block_entries(a.nzcnt, a.beg), a.colname);
}

int addcols_in_place(Environment *env, Problem *lp, const ColAddition &a) {
  const ProblemData *d = lp->data;
  const int c0 = d->ncols;
  const int old_next = d->ncols_next;
  lp_invalidate(env, lp, CHG_COLS_APPENDED);
  int st = append_columns(env, lp, a.ccnt, a.obj, a.lb, a.ub, a.ctype, a.colname);
  if (st == 0) st = lp_add_column_nonzeros(env, lp, c0, a.ccnt, a.nzcnt, a.beg, a.ind, a.val);
  if (st == 0) {
    lp_solution_insert_columns(lp, c0, old_next, a.ccnt, a.lb, a.ub);
    lp_start_price_new_columns(env, lp, c0);
  }
  return st;
}

int addcols_caller(Environment *env, Problem *lp, const ColAddition &a) {
  int st = lp_flush_cache(env, lp);
  if (st == 0) {
    st = caller_room(env, lp, a.ccnt, 0, 0, block_entries(a.nzcnt, a.beg), a.colname, nullptr,
                     a.ctype);
  }
  if (st != 0) return st;
  const int c0 = lp->data->ncols;
  lp_invalidate(env, lp, CHG_COLS_ADDED);
  st = append_columns(env, lp, a.ccnt, a.obj, a.lb, a.ub, a.ctype, a.colname);
  if (st == 0) st = lp_add_column_nonzeros(env, lp, c0, a.ccnt, a.nzcnt, a.beg, a.ind, a.val);
  if (st == 0) lp_start_price_new_columns(env, lp, c0);
  return st;
}

int addcols_cached(Environment *env, Problem *lp, const ColAddition &a) {
  int st = lp_cache_ensure(lp);
  const int c0 = lp_total_cols(lp->data);
  if (st == 0) st = lp_cache_add_cols(env, lp, a.ccnt, a.obj, a.lb, a.ub, a.ctype, a.colname);
  if (st == 0 && a.nzcnt > 0) {
    st = lp_cache_add_col_nzs(env, lp, c0, a.ccnt, a.nzcnt, a.beg, a.ind, a.val);
  }
  return lp_cache_flush_if_full(env, lp, st);
}

// The route of a checked column addition.
int route_columns(Environment *env, Problem *lp, const ColAddition &a) {
  if (cols_fit(env, lp, a)) return addcols_in_place(env, lp, a);
  if (lp_is_caller_memory(lp)) return addcols_caller(env, lp, a);
  return addcols_cached(env, lp, a);
}

int add_columns(Environment *env, Problem *lp, const ColAddition &a) {
  const int st = check_addcols(env, lp, a);
  return st != 0 ? st : route_columns(env, lp, a);
}

// A checked row addition; the presolved-model step takes the rows of
// reduced, which are the rows of a or an equivalent form of them.
int add_rows(Environment *env, Problem *lp, const RowAddition &a, const RowAddition &reduced) {
  int st = lp_change_enter(env, lp);
  if (st == 0 && (a.ccnt < 0 || a.rcnt < 0 || a.nzcnt < 0)) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && a.rcnt == 0) return 0;
  if (st == 0 && a.nzcnt > 0 && (!a.beg || !a.ind || !a.val)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = check_addrows(env, lp, a);
  if (st != 0) return st;
  st = lp_presolved_addrows(env, lp, reduced.ccnt, reduced.rcnt, reduced.nzcnt, reduced.rhs,
                            reduced.sense, reduced.beg, reduced.ind, reduced.val, reduced.rowname);
  if (st != 0) {
    // The problem is unchanged.
  } else if (a.ccnt == 0 && lp_rows_fit(lp, a.rcnt, a.nzcnt, a.sense, a.beg, a.ind, a.rowname)) {
    st = addrows_in_place(env, lp, a);
  } else if (lp_is_caller_memory(lp)) {
    st = addrows_caller(env, lp, a);
  } else {
    st = addrows_cached(env, lp, a);
  }
  return lp_presolved_close(env, lp, st);
}

}  // namespace

int lp_addrows_reduced_form(Environment *env, Problem *lp, int rcnt, int nzcnt, const double *rhs,
                            const char *sense, const int *beg, const int *ind, const double *val,
                            char **rowname, int reduced_nzcnt, const double *reduced_rhs,
                            const int *reduced_beg, const int *reduced_ind,
                            const double *reduced_val) {
  const RowAddition a{0, rcnt, nzcnt, rhs, sense, beg, ind, val, nullptr, rowname};
  const RowAddition reduced{0,           rcnt,        reduced_nzcnt, reduced_rhs, sense,
                            reduced_beg, reduced_ind, reduced_val,   nullptr,     rowname};
  return add_rows(env, lp, a, reduced);
}

extern "C" {


ZLV_EXPORT int ZLVaddrows(ZLVenv env, ZLVlp lp, int ccnt, int rcnt, int nzcnt, const double *rhs,
                          const char *sense, const int *rmatbeg, const int *rmatind,
                          const double *rmatval, char **colname, char **rowname) {
  const RowAddition a{ccnt, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, colname, rowname};
  return error_return(env, add_rows(env, lp, a, a));
}

ZLV_EXPORT int ZLVaddcols(ZLVenv env, ZLVlp lp, int ccnt, int nzcnt, const double *obj,
                          const int *cmatbeg, const int *cmatind, const double *cmatval,
                          const double *lb, const double *ub, char **colname) {
  const ColAddition a{ccnt, nzcnt, obj, cmatbeg, cmatind, cmatval, lb, ub, nullptr, colname};
  int st = lp_change_enter(env, lp);
  if (st == 0 && (ccnt < 0 || nzcnt < 0)) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && ccnt == 0) return 0;
  if (st == 0 && nzcnt > 0 && (!cmatbeg || !cmatind || !cmatval)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = check_addcols(env, lp, a);
  if (st == 0) {
    st = lp_presolved_addcols(env, lp, ccnt, nzcnt, obj, cmatbeg, cmatind, cmatval, lb, ub,
                              colname);
    if (st == 0) st = route_columns(env, lp, a);
    st = lp_presolved_close(env, lp, st);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVnewrows(ZLVenv env, ZLVlp lp, int rcnt, const double *rhs, const char *sense,
                          const double *rngval, char **rowname) {
  int st = lp_change_enter(env, lp);
  if (st == 0 && rcnt < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && rcnt == 0) return 0;
  if (st == 0 && lp_data_check_on(env)) {
    st = lp_check_senses(env, rcnt, sense);
    if (st == 0) st = lp_check_numbers(env, rcnt, rhs);
    if (st == 0) st = lp_check_numbers(env, rcnt, rngval);
    if (st == 0) st = lp_check_name_array(env, rcnt, rowname);
  } else if (st == 0) {
    st = lp_check_senses(env, rcnt, sense);
  }
  if (st == 0) {
    st = checks_with_names(env, lp, rcnt, 0, nullptr, nullptr, 0, 0, 0, nullptr, rcnt, rowname);
  }
  if (st == 0) {
    if (lp_rows_fit(lp, rcnt, 0, sense, nullptr, nullptr, rowname)) {
      lp_invalidate(env, lp, CHG_ROWS_ADDED);
      st = append_rows(env, lp, rcnt, rhs, sense, rngval, rowname, 1);
    } else if (lp_is_caller_memory(lp)) {
      st = lp_flush_cache(env, lp);
      if (st == 0) {
        st = caller_room(env, lp, 0, rcnt, lp_count_ranged(rcnt, sense), 0, nullptr, rowname,
                         nullptr);
      }
      if (st == 0) {
        lp_invalidate(env, lp, CHG_ROWS_ADDED);
        st = append_rows(env, lp, rcnt, rhs, sense, rngval, rowname, 0);
      }
    } else {
      st = lp_cache_ensure(lp);
      if (st == 0) st = lp_cache_add_rows(env, lp, rcnt, rhs, sense, rngval, rowname);
      st = lp_cache_flush_if_full(env, lp, st);
    }
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVnewcols(ZLVenv env, ZLVlp lp, int ccnt, const double *obj, const double *lb,
                          const double *ub, const char *ctype, char **colname) {
  const ColAddition a{ccnt, 0, obj, nullptr, nullptr, nullptr, lb, ub, ctype, colname};
  int st = lp_change_enter(env, lp);
  if (st == 0 && ctype && lp_is_qp(lp)) st = ZLV_ERR_NOT_FOR_QP;
  if (st == 0 && ccnt < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && ccnt == 0) return 0;
  if (st == 0) st = add_columns(env, lp, a);
  return error_return(env, st);
}

}  // extern "C"
