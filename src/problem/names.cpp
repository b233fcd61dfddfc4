// Names of rows and columns: renaming listed rows or columns, renaming one,
// and removing all names.
//
// A rename hands the problem's pointer array and store of that side to a
// NameTable, which changes the names (growing the store of library-owned
// problems) and hands the arrays back.  Names of rows or columns still
// waiting in the pending-additions cache are renamed there.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/storage.h"
#include "problem/unique_names.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// One side of the problem's names, seen through the fields it lives in.
struct NameSide {
  char letter;       // default-name letter: 'c' rows, 'x' columns
  char check;        // index-check letter: 'r' rows, 'c' columns
  int count;         // stored rows or columns
  int total;         // including pending ones
  int space;         // pointer-array slots (row or column space)
  int growth;        // the row or column growth parameter
  char ***names;
  char **store;
  int *store_size;
  int *counter;      // default-name counter
  bool rows;
};

NameSide row_side(Environment *env, Problem *lp) {
  ProblemData *d = lp->data;
  return {'c', 'r', d->nrows, lp_total_rows(d), d->rowspace, run_general(env)->row_growth,
          &d->rowname, &d->rownamestore, &d->rownamespace, &d->rowname_next, true};
}

NameSide col_side(Environment *env, Problem *lp) {
  ProblemData *d = lp->data;
  return {'x', 'c', d->ncols, lp_total_cols(d), d->colspace, run_general(env)->col_growth,
          &d->colname, &d->colnamestore, &d->colnamespace, &d->colname_next, false};
}

bool side_has_names(const NameSide &s) { return *s.names && *s.store; }


// The checks of the data-check parameter, then the tests that always run
// because the rename would otherwise leave its arrays: every index names a
// stored or pending item (ZLV_ERR_INDEX_RANGE) and every name is given (ZLV_ERR_NULL_POINTER).
int check_list(Environment *env, const NameSide &s, int cnt, const int *indices,
               char **names) {
  if (run_general(env)->data_check) {
    int st = lp_check_indices(env, s.check, s.total, cnt, indices);
    if (st == 0) st = lp_check_name_array(env, cnt, names);
    if (st != 0) return st;
  }
  for (int k = 0; k < cnt; ++k) {
    if (indices[k] < 0 || indices[k] >= s.total) return ZLV_ERR_INDEX_RANGE;
    if (!names[k]) return ZLV_ERR_NULL_POINTER;
  }
  return 0;
}

// Default names for a side without names; the caller's arrays cannot get them.
int ensure_names(Problem *lp, const NameSide &s) {
  if (side_has_names(s) || s.count == 0) return 0;
  if (lp_is_caller_memory(lp)) return ZLV_ERR_NO_NAMES_EXIST;
  return lp_make_default_names(0, s.count, s.names, s.space, s.store, s.store_size, s.letter,
                               nullptr, s.counter);
}

// Store characters the name table needs for the change: the names packed
// from the start of the store plus, for every entry whose name grows, the
// growth and one character (0 when no name grows and the store is not
// touched).  Mirrors the table's own measure, so that a store of at least
// this size is never replaced.
int64_t change_bytes(char **names, int count, int n, const int *indices, char **newnames) {
  int64_t growth = 0;
  for (int k = 0; k < n; ++k) {
    const int64_t now = static_cast<int64_t>(std::strlen(names[indices[k]]));
    const int64_t want = static_cast<int64_t>(std::strlen(newnames[k]));
    if (want > now) growth += want - now + 1;
  }
  if (growth == 0) return 0;
  int64_t packed = 0;
  for (int i = 0; i < count; ++i) packed += static_cast<int64_t>(std::strlen(names[i])) + 1;
  return packed + growth;
}

// Renames stored items through a name table over the side's arrays.
int change_stored(Environment *env, Problem *lp, const NameSide &s, int n, const int *indices,
                  char **newnames) {
  if (!side_has_names(s)) return ZLV_ERR_NO_NAMES_EXIST;
  char **names = *s.names;
  if (lp_is_caller_memory(lp)) {
    // The caller's store cannot be replaced: a change that needs more room
    // than it has is refused.
    const int64_t need = change_bytes(names, s.count, n, indices, newnames);
    if (need > *s.store_size) {
      const int chars = static_cast<int>(std::min<int64_t>(need, INT_MAX));
      return s.rows ? lp_reserve_space(env, lp, 0, 0, 0, 0, chars)
                    : lp_reserve_space(env, lp, 0, 0, 0, chars, 0);
    }
  }
  int in_use = 0;
  if (s.count > 0) {
    const char *last = names[s.count - 1];
    in_use = static_cast<int>(last - *s.store) + static_cast<int>(std::strlen(last)) + 1;
  }
  int st = 0;
  NameTable *t = nametab_from_arrays(s.names, s.store, s.space, s.count, *s.store_size, in_use,
                                     s.letter, &st);
  if (!t) return st;
  const int64_t pool_growth = static_cast<int64_t>(kNameSlotReserve) * s.growth;
  nametab_set_name_growth(t, s.growth);
  nametab_set_pool_growth(t, static_cast<int>(std::min<int64_t>(pool_growth, INT_MAX)));
  st = nametab_change(t, n, indices, newnames);
  // The arrays go back to the problem whether or not the change succeeded.
  nametab_to_arrays(&t, s.names, s.store, nullptr, nullptr, nullptr, s.store_size, nullptr);
  return st;
}

// Renames pending items in the cache and stored ones in the problem.
int change_names(Environment *env, Problem *lp, const NameSide &s, int cnt, const int *indices,
                 char **names) {
  int stored = 0;
  for (int k = 0; k < cnt; ++k) stored += indices[k] < s.count;
  int st = 0;
  if (stored < cnt) {
    PendingCache *cache = lp->data->cache;
    const char *const *list = names;
    st = s.rows ? lp_cache_set_rownames(cache, s.count, *s.names, cnt, indices, list)
                : lp_cache_set_colnames(cache, s.count, *s.names, cnt, indices, list);
    if (st != 0 || stored == 0) return st;
  }
  if (stored == cnt) return change_stored(env, lp, s, cnt, indices, names);

  int *idx = mem_alloc_n<int>(static_cast<size_t>(stored));
  char **sub = mem_alloc_n<char *>(static_cast<size_t>(stored));
  if (!idx || !sub) {
    st = ZLV_ERR_NO_MEMORY;
  } else {
    int n = 0;
    for (int k = 0; k < cnt; ++k) {
      if (indices[k] >= s.count) continue;
      idx[n] = indices[k];
      sub[n++] = names[k];
    }
    st = change_stored(env, lp, s, n, idx, sub);
  }
  mem_free(idx);
  mem_free(sub);
  return st;
}

// The rename after the argument tests: change kind, default names, change.
int rename_items(Environment *env, Problem *lp, const NameSide &s, int cnt, const int *indices,
           char **names) {
  int st = check_list(env, s, cnt, indices, names);
  if (st == 0) st = names_check_renamed(env, lp, s.rows, cnt, indices, names);
  if (st != 0) return st;
  lp_invalidate(env, lp, CHG_NAMES);
  st = ensure_names(lp, s);
  if (st == 0 && cnt > 0) st = change_names(env, lp, s, cnt, indices, names);
  return st;
}

// Drops the names of one side; the caller's arrays are only let go.
void drop_names(Problem *lp, const NameSide &s) {
  if (lp_is_caller_memory(lp)) {
    *s.names = nullptr;
    *s.store = nullptr;
  } else {
    mem_free(*s.names);
    mem_free(*s.store);
  }
  *s.store_size = 0;
  *s.counter = -1;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVchgrowname(ZLVenv env, ZLVlp lp, int cnt, const int *indices, char **newname) {
  int st = lp_change_enter(env, lp);
  if (st == 0 && cnt < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && cnt == 0) return 0;
  if (st == 0 && (!indices || !newname)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = rename_items(env, lp, row_side(env, lp), cnt, indices, newname);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgcolname(ZLVenv env, ZLVlp lp, int cnt, const int *indices, char **newname) {
  int st = lp_change_enter(env, lp);
  if (st == 0 && (!indices || !newname)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0 && cnt < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0) st = rename_items(env, lp, col_side(env, lp), cnt, indices, newname);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgname(ZLVenv env, ZLVlp lp, char key, int ij, const char *newname) {
  int st = lp_change_enter(env, lp);
  if (st == 0 && !newname) st = ZLV_ERR_NULL_POINTER;
  // Any key but 'r' or 'c' is refused before anything changes.
  if (st == 0 && key != 'r' && key != 'c') st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0) {
    lp_invalidate(env, lp, CHG_NAMES);
    char *name = const_cast<char *>(newname);
    // The inner call has reported its failure already.
    st = key == 'r' ? -ZLVchgrowname(env, lp, 1, &ij, &name)
                    : -ZLVchgcolname(env, lp, 1, &ij, &name);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVdelnames(ZLVenv env, ZLVlp lp) {
  int st = lp_change_enter(env, lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0) {
    lp_invalidate(env, lp, CHG_NAMES);
    drop_names(lp, row_side(env, lp));
    drop_names(lp, col_side(env, lp));
  }
  return error_return(env, st);
}

}  // extern "C"
