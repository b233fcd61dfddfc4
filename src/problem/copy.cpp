// Copying a whole problem: the model of a library-owned problem is replaced
// by copies of the caller's arrays; the problem keeps its handle, name,
// objective name and spaces (which may grow).
#include "problem/copy.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "env/channel.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/cache.h"
#include "problem/checks.h"
#include "problem/column_types.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/simplex_hooks.h"
#include "problem/solution.h"
#include "problem/services.h"
#include "problem/storage.h"
#include "problem/unique_names.h"
#include "problem/valid.h"

int (*lp_copy_cache_maker)(PendingCache **, int, int) = lp_cache_create;

namespace {

// Largest begin + count of a column, and largest name store, a copy accepts.
constexpr int64_t kMaxEnd = 2100000000;

// The caller's model as ZLVcopylpwnames receives it.
struct Model {
  int n, m, objsen;
  const double *obj, *rhs;
  const char *sense;
  const int *beg, *cnt, *ind;
  const double *val, *lb, *ub, *rng;
  char **colname, **rowname;
};

// What the copy needs to know about the caller's matrix.
struct Shape {
  bool in_order;     // every column starts at or after the end of the one before
  int64_t end;       // largest begin + count (0 without columns)
  int64_t total;     // sum of the counts
  int64_t ranged;    // 'R' rows
  int64_t colchars;  // characters of the column names (0 without)
  int64_t rowchars;
};

int64_t names_size(char **names, int count) {
  int64_t total = 0;
  for (int i = 0; names && i < count; ++i) total += static_cast<int64_t>(std::strlen(names[i])) + 1;
  return total;
}

// The tests of the parameter-controlled data check, in their order.
int data_checks(Environment *env, const Model &a) {
  int st = lp_check_objsen(env, a.objsen);
  if (st == 0) st = lp_check_numbers(env, a.n, a.obj);
  if (st == 0) st = lp_check_numbers(env, a.m, a.rhs);
  if (st == 0) st = lp_check_senses(env, a.m, a.sense);
  if (st == 0) st = lp_check_quad(env, 'r', a.m, a.n, a.beg, a.cnt, a.ind, a.val);
  if (st == 0) st = lp_check_numbers(env, a.n, a.lb);
  if (st == 0) st = lp_check_numbers(env, a.n, a.ub);
  if (st == 0) st = lp_check_numbers(env, a.m, a.rng);
  if (st == 0) st = lp_check_name_array(env, a.n, a.colname);
  if (st == 0) st = lp_check_name_array(env, a.m, a.rowname);
  return st;
}

// The tests that run whatever the data-check parameter says, because the
// copy itself (or later work on the problem) would otherwise leave the
// arrays or misread the model: begins and counts not negative, row indices
// in range, no row twice in a column (ZLV_ERR_DUPLICATE_ENTRY), no null name.  Nothing is
// printed.
int safety_checks(const Model &a, Shape *s) {
  *s = Shape{true, 0, 0, 0, 0, 0};
  int64_t prev_end = 0;
  for (int j = 0; j < a.n; ++j) {
    const int b = a.beg[j], c = a.cnt[j];
    if (b < 0 || c < 0) return ZLV_ERR_BAD_ARGUMENT;
    const int64_t e = static_cast<int64_t>(b) + c;
    if (e > kMaxEnd) return ZLV_ERR_BAD_ARGUMENT;
    for (int p = b; p < e; ++p) {
      if (a.ind[p] < 0 || a.ind[p] >= a.m) return ZLV_ERR_INDEX_RANGE;
    }
    if (b < prev_end) s->in_order = false;
    prev_end = e;
    if (e > s->end) s->end = e;
    s->total += c;
  }
  const int st = lp_matrix_repeats(a.n, a.beg, a.cnt, 0, a.ind);
  if (st != 0) return st;
  for (int i = 0; i < a.m; ++i) {
    if (a.sense[i] == 'R') ++s->ranged;
  }
  for (int j = 0; a.colname && j < a.n; ++j) {
    if (!a.colname[j]) return ZLV_ERR_NULL_POINTER;
  }
  for (int i = 0; a.rowname && i < a.m; ++i) {
    if (!a.rowname[i]) return ZLV_ERR_NULL_POINTER;
  }
  s->colchars = names_size(a.colname, a.n);
  s->rowchars = names_size(a.rowname, a.m);
  if (s->colchars > kMaxEnd || s->rowchars > kMaxEnd) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  return 0;
}

int argument_checks(Environment *env, Problem *lp, const Model &a, Shape *s) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if (!lp_type_is_modifiable(lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (lp_is_caller_memory(lp)) return ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  if (a.n < 0 || a.m < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (!a.obj || !a.rhs || !a.sense || !a.beg || !a.cnt || !a.ind || !a.val || !a.lb || !a.ub) {
    return ZLV_ERR_NULL_POINTER;
  }
  if (run_general(env)->data_check) {
    const int st = data_checks(env, a);
    if (st != 0) return st;
  } else {
    // A sense the solver does not know would be read as none of the four.
    const int st = lp_check_senses(env, a.m, a.sense);
    if (st != 0) return st;
  }
  int st = safety_checks(a, s);
  if (st == 0) st = names_check_list(env, false, a.colname, a.n);
  if (st == 0) st = names_check_list(env, true, a.rowname, a.m);
  return st;
}

// Drops the mixed-integer and quadratic data: the copied model is an LP.
void drop_mip_and_qp(Environment *env, Problem *lp) {
  ProblemData *d = lp->data;
  if (lp_is_mip_family(lp)) {
    ZLVmsg(env->warning_channel, "Freeing MIP data.\n");
    inval_routine_run(INV_PRE_FREE, env, lp);
    lp_free_presolved(env, lp);
    lp_free_child(env, lp);
    inval_routine_run(INV_MIP_FREE_DATA, env, lp);
    mem_free(d->ctype);
    cutset_free(&d->usercuts);
    cutset_free(&d->lazycons);
    update_mip_column_count(lp);
  }
  if (lp_is_qp_family(lp)) {
    ZLVmsg(env->warning_channel, "Freeing QP data.\n");
    inval_routine_run(INV_PRE_FREE, env, lp);
    inval_routine_run(INV_QP_FREE, env, lp);
    if (lp->probtype == ZLV_PROB_QP) lp_invalidate(env, lp, CHG_DATA_COPIED);
    update_mip_column_count(lp);
  }
  // Column types of the old columns (left by a quadratic problem with
  // types) would describe none of the new ones.
  if (d->ctype) {
    mem_free(d->ctype);
    update_mip_column_count(lp);
  }
}

// A name table sized for count names of the given characters in a space of
// slots, with characters in reserve for the spare slots.
int create_name_table(char ***names, char **store, int *storesize, int space, int count,
                      int64_t chars) {
  const int64_t size = chars + static_cast<int64_t>(kNameSlotReserve) * (space - count);
  if (size > INT_MAX) return ZLV_ERR_NO_MEMORY;
  *names = mem_calloc_n<char *>(static_cast<size_t>(space));
  *store = mem_alloc_n<char>(static_cast<size_t>(size));
  if (!*names || !*store) {
    mem_free(*names);
    mem_free(*store);
    return ZLV_ERR_NO_MEMORY;
  }
  *storesize = static_cast<int>(size);
  return 0;
}

void drop_name_table(char ***names, char **store, int *storesize) {
  mem_free(*names);
  mem_free(*store);
  *storesize = 0;
}

void copy_names(char **from, int count, char **names, char *store) {
  char *p = store;
  for (int i = 0; i < count; ++i) {
    const size_t len = std::strlen(from[i]) + 1;
    std::memcpy(p, from[i], len);
    names[i] = p;
    p += len;
  }
}

bool has_table(char **names, const char *store) { return names && store; }

// Room, range values and name tables for the new model (the old model is
// still in place when this fails).
int prepare_storage(Environment *env, Problem *lp, const Model &a, const Shape &s) {
  ProblemData *d = lp->data;
  if (!a.colname || !has_table(d->colname, d->colnamestore)) {
    drop_name_table(&d->colname, &d->colnamestore, &d->colnamespace);
  }
  if (!a.rowname || !has_table(d->rowname, d->rownamestore)) {
    drop_name_table(&d->rowname, &d->rownamestore, &d->rownamespace);
  }
  const int64_t nz = (s.in_order ? s.end : s.total) + s.ranged;
  const int64_t cols = a.n + s.ranged;
  if (nz > INT_MAX || cols > INT_MAX) return ZLV_ERR_NO_MEMORY;
  const int colchars = d->colname ? static_cast<int>(s.colchars) : 0;
  const int rowchars = d->rowname ? static_cast<int>(s.rowchars) : 0;
  int st = lp_reserve_space(env, lp, cols > 0 ? static_cast<int>(cols) : 1, a.m > 0 ? a.m : 1,
                            nz > 0 ? static_cast<int>(nz) : 1, colchars, rowchars);
  if (st != 0) return st;

  // A ranged row always has its range value: 0 (the row an equality) where
  // the caller gives none, so that the queries, the optimizers and every
  // writer see the same row.
  const bool ranges = a.rng || s.ranged > 0;
  if (!d->rngval && ranges) {
    d->rngval = mem_alloc_n<double>(static_cast<size_t>(d->rowspace));
    if (!d->rngval) return ZLV_ERR_NO_MEMORY;
    for (int i = 0; i < d->nrows; ++i) d->rngval[i] = 0.0;
  }
  bool made_cols = false;
  if (a.colname && !d->colname) {
    st = create_name_table(&d->colname, &d->colnamestore, &d->colnamespace, d->colspace, a.n,
                           s.colchars);
    if (st != 0) return st;
    made_cols = true;
  }
  if (a.rowname && !d->rowname) {
    st = create_name_table(&d->rowname, &d->rownamestore, &d->rownamespace, d->rowspace, a.m,
                           s.rowchars);
    if (st != 0) {
      if (made_cols) drop_name_table(&d->colname, &d->colnamestore, &d->colnamespace);
      return st;
    }
  }
  if (d->rngval && !ranges) mem_free(d->rngval);
  return 0;
}

void write_model(Problem *lp, const Model &a, const Shape &s) {
  ProblemData *d = lp->data;
  d->objsen = a.objsen;
  d->nrows = a.m;
  d->ncols = a.n;
  d->nrims = 0;
  mem_free(d->rimind);
  d->nfreerows = 0;
  d->ncols_rng = a.n;
  d->ncols_slk = a.n;
  d->nint = 0;
  d->colname_next = -1;
  d->rowname_next = -1;
  d->objoffset = 0.0;
  d->upd_limit_a = 1;
  d->upd_limit_b = 0;
  slack_count_reset(lp);

  if (a.m > 0) {
    const size_t m = static_cast<size_t>(a.m);
    std::memcpy(d->rhs, a.rhs, sizeof(double) * m);
    std::memcpy(d->sense, a.sense, m);
    if (a.rng) {
      std::memcpy(d->rngval, a.rng, sizeof(double) * m);
    } else if (d->rngval) {
      std::fill(d->rngval, d->rngval + m, 0.0);
    }
    if (a.rowname) copy_names(a.rowname, a.m, d->rowname, d->rownamestore);
  }
  if (a.n > 0) {
    const size_t n = static_cast<size_t>(a.n);
    std::memcpy(d->obj, a.obj, sizeof(double) * n);
    std::memcpy(d->lb, a.lb, sizeof(double) * n);
    std::memcpy(d->ub, a.ub, sizeof(double) * n);
    // Columns in order keep their positions, gaps included; columns out of
    // order (or overlapping) are stored end to end in column order, so that
    // every column owns its own run.
    int p = 0;
    for (int j = 0; j < a.n; ++j) {
      const int b = a.beg[j], c = a.cnt[j];
      const int to = s.in_order ? b : p;
      d->matbeg[j] = to;
      d->matcnt[j] = c;
      if (c > 0) {
        std::memcpy(d->matind + to, a.ind + b, sizeof(int) * static_cast<size_t>(c));
        std::memcpy(d->matval + to, a.val + b, sizeof(double) * static_cast<size_t>(c));
      }
      p += c;
    }
    if (a.colname) copy_names(a.colname, a.n, d->colname, d->colnamestore);
  }
}

void start_unscaled(Environment *env, Problem *lp) {
  lp_simplex_hooks().unscale(env, lp);
  lp_drop_scale_factors(lp);
}

int copy_model(Environment *env, Problem *lp, const Model &a, const Shape &s) {
  drop_mip_and_qp(env, lp);
  lp_invalidate(env, lp, CHG_NEW_PROBLEM);
  int st = prepare_storage(env, lp, a, s);
  if (st != 0) return st;
  write_model(lp, a, s);

  st = lp_add_range_columns(lp);
  if (st == 0) st = lp_add_slack_columns(lp);
  if (st != 0) return st;
  lp_update_simple_flag(lp);
  lp_simplex_hooks().scale_start(env, lp, run_general(env)->scaling);
  lp_set_update_limits(env, lp);

  // The old cache stays until the new one exists; what it holds belongs to
  // the old model and must never merge into the new one.
  PendingCache *fresh = nullptr;
  st = lp_copy_cache_maker(&fresh, a.n, a.m);
  if (st != 0) {
    lp_cache_clear(lp->data->cache);
    return st;
  }
  lp_cache_free(&lp->data->cache);
  lp->data->cache = fresh;

  update_mip_column_count(lp);
  bool empty = true;
  for (int j = 0; j < a.n && empty; ++j) empty = a.cnt[j] == 0;
  if (empty) start_unscaled(env, lp);
  return 0;
}

// Checks common to the two name setters.
int name_setter_checks(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (lp_is_caller_memory(lp)) return ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  return 0;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVcopylpwnames(ZLVenv env, ZLVlp lp, int ncols, int nrows, int objsen,
                               const double *obj, const double *rhs, const char *sense,
                               const int *matbeg, const int *matcnt, const int *matind,
                               const double *matval, const double *lb, const double *ub,
                               const double *rngval, char **colname, char **rowname) {
  const Model a{ncols,  nrows,  objsen, obj, rhs, sense,  matbeg,  matcnt,
                matind, matval, lb,     ub,  rngval, colname, rowname};
  Shape s{};
  int st = argument_checks(env, lp, a, &s);
  if (st == 0) st = copy_model(env, lp, a, s);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVcopylp(ZLVenv env, ZLVlp lp, int ncols, int nrows, int objsen,
                         const double *obj, const double *rhs, const char *sense,
                         const int *matbeg, const int *matcnt, const int *matind,
                         const double *matval, const double *lb, const double *ub,
                         const double *rngval) {
  const int st = -ZLVcopylpwnames(env, lp, ncols, nrows, objsen, obj, rhs, sense, matbeg,
                                  matcnt, matind, matval, lb, ub, rngval, nullptr, nullptr);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVcopyobjname(ZLVenv env, ZLVlp lp, const char *name) {
  int st = name_setter_checks(env, lp);
  if (st == 0) {
    char *copy = nullptr;
    if (name) {
      const size_t len = std::strlen(name);
      copy = mem_alloc_n<char>(len + 1);
      if (copy) std::memcpy(copy, name, len + 1);
      else st = ZLV_ERR_NO_MEMORY;
    }
    if (st == 0) {
      mem_free(lp->data->objname);
      lp->data->objname = copy;
    }
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgprobname(ZLVenv env, ZLVlp lp, const char *name) {
  int st = name_setter_checks(env, lp);
  if (st == 0 && !name) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) {
    const size_t len = std::strlen(name);
    if (static_cast<double>(len) + 1.0 > kLimitNameLength) {
      st = ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
    } else {
      // A fresh buffer rather than a resize: the name may be the old one.
      char *copy = mem_alloc_n<char>(len + 1);
      if (!copy) {
        st = ZLV_ERR_NO_MEMORY;
      } else {
        std::memcpy(copy, name, len + 1);
        mem_free(lp->data->name);
        lp->data->name = copy;
      }
    }
  }
  return error_return(env, st);
}

}  // extern "C"
