// Keeping a factor and copying it back for a later factorization of the same
// basis over the same matrix.
//
// A copy takes every count and store of the kept factor; the block of
// fixed-length arrays is copied and carved anew.  The copied-into factor
// keeps its own update file, update counts and the fields its update
// capacity sets, as a factorization would.  Its stores of the same length
// are written over; the others are allocated before any is written or given
// up, so a failed copy leaves the factor as it was.
#include "factor/lu_keep.h"

#include <cstring>

#include "env/heap.h"
#include "env/mem.h"
#include "factor/lu.h"
#include "factor/lu_update.h"
#include "problem/problem.h"
#include "problem/solution.h"

namespace {

template <typename T>
T *dup(const T *from, size_t n) {
  if (!from) return nullptr;
  T *to = mem_alloc_n<T>(n);
  if (to && n) std::memcpy(to, from, sizeof(T) * n);
  return to;
}

// The separately allocated stores of a factor.
struct Stores {
  int32_t *rowfile_index = nullptr;
  double *rowfile_value = nullptr;
  int32_t *lrow_begin = nullptr, *lrow_end = nullptr, *lrow_index = nullptr;
  double *lrow_value = nullptr;
  int32_t *ucol_index = nullptr;
  double *ucol_value = nullptr;
  int32_t *heap = nullptr;
  void *block = nullptr;

  void release() {
    mem_free(rowfile_index);
    mem_free(rowfile_value);
    mem_free(lrow_begin);
    mem_free(lrow_end);
    mem_free(lrow_index);
    mem_free(lrow_value);
    mem_free(ucol_index);
    mem_free(ucol_value);
    mem_free(heap);
    mem_free(block);
  }
};

// One store of a copy: the bytes to copy from src into it, and the store
// dst holds now with its length.  The copy reuses dst's store when the
// lengths agree, else allocates one.
struct StoreCopy {
  void **to;
  void *mine;
  size_t mine_bytes;
  const void *from;
  size_t bytes;
  bool fresh = false;
};

// Lays out the copy of every store of src into s (dst's stores reused where
// they fit), copies the contents; false (nothing changed, nothing kept)
// when memory ran out.
bool copy_stores(const LuFactor *dst, const LuFactor *src, Stores *s) {
  const size_t m = static_cast<size_t>(src->dim);
  const size_t rf = static_cast<size_t>(src->rowfile_capacity);
  const size_t rf_mine = static_cast<size_t>(dst->rowfile_capacity);
  const size_t lr = static_cast<size_t>(src->lrow_capacity);
  const size_t lr_mine = static_cast<size_t>(dst->lrow_capacity);
  const size_t uc = static_cast<size_t>(src->ucol_capacity);
  const size_t uc_mine = static_cast<size_t>(dst->ucol_capacity);
  const size_t hc = static_cast<size_t>(src->heap.capacity);
  const size_t hc_mine = static_cast<size_t>(dst->heap.capacity);
  const size_t bytes = lu_block_bytes(src->dim);
  const size_t bytes_mine = dst->block ? lu_block_bytes(dst->dim) : 0;
  auto as = [](auto **p) { return reinterpret_cast<void **>(p); };
  StoreCopy list[] = {
      {as(&s->rowfile_index), dst->rowfile_index, 4 * (rf_mine + 1), src->rowfile_index, 4 * (rf + 1)},
      {as(&s->rowfile_value), dst->rowfile_value, 8 * rf_mine, src->rowfile_value, 8 * rf},
      {as(&s->lrow_begin), dst->lrow_begin, 4 * m, src->lrow_begin, 4 * m},
      {as(&s->lrow_end), dst->lrow_end, 4 * m, src->lrow_end, 4 * m},
      {as(&s->lrow_index), dst->lrow_index, 4 * lr_mine, src->lrow_index, 4 * lr},
      {as(&s->lrow_value), dst->lrow_value, 8 * lr_mine, src->lrow_value, 8 * lr},
      {as(&s->ucol_index), dst->ucol_index, 4 * uc_mine, src->ucol_index, 4 * uc},
      {as(&s->ucol_value), dst->ucol_value, 8 * uc_mine, src->ucol_value, 8 * uc},
      {as(&s->heap), dst->heap.array, 4 * hc_mine, src->heap.array, 4 * hc},
      {&s->block, dst->block, bytes_mine, src->block, bytes},
  };
  bool ok = true;
  for (StoreCopy &c : list) {
    *c.to = nullptr;
    if (!c.from) continue;
    if (c.mine && c.mine_bytes == c.bytes) {
      *c.to = c.mine;
      continue;
    }
    *c.to = mem_alloc(c.bytes ? c.bytes : 1);
    c.fresh = true;
    ok = ok && *c.to;
  }
  if (!ok) {
    for (StoreCopy &c : list) {
      if (c.fresh) mem_free_null(c.to);
    }
    return false;
  }
  for (StoreCopy &c : list) {
    if (c.from && c.bytes) std::memcpy(*c.to, c.from, c.bytes);
  }
  return true;
}

// The stores a factor holds now (to be released once replaced).
Stores stores_of(const LuFactor *lu) {
  Stores s;
  s.rowfile_index = lu->rowfile_index;
  s.rowfile_value = lu->rowfile_value;
  s.lrow_begin = lu->lrow_begin;
  s.lrow_end = lu->lrow_end;
  s.lrow_index = lu->lrow_index;
  s.lrow_value = lu->lrow_value;
  s.ucol_index = lu->ucol_index;
  s.ucol_value = lu->ucol_value;
  s.heap = lu->heap.array;
  s.block = lu->block;
  return s;
}

// Makes dst a copy of src's factorization; false (dst untouched) when memory
// ran out.  dst keeps its update file, update counts, moved L store and the
// fields its update capacity sets.
bool copy_factor(LuFactor *dst, const LuFactor *src) {
  Stores fresh;
  if (!copy_stores(dst, src, &fresh)) return false;
  Stores old = stores_of(dst);
  // The stores reused in place are not to be released.
  auto keep = [](auto *&o, const auto *f) {
    if (o == f) o = nullptr;
  };
  keep(old.rowfile_index, fresh.rowfile_index);
  keep(old.rowfile_value, fresh.rowfile_value);
  keep(old.lrow_begin, fresh.lrow_begin);
  keep(old.lrow_end, fresh.lrow_end);
  keep(old.lrow_index, fresh.lrow_index);
  keep(old.lrow_value, fresh.lrow_value);
  keep(old.ucol_index, fresh.ucol_index);
  keep(old.ucol_value, fresh.ucol_value);
  keep(old.heap, fresh.heap);
  if (old.block == fresh.block) old.block = nullptr;
  const LuFactor mine = *dst;
  *dst = *src;
  dst->update_file = mine.update_file;
  dst->updates = mine.updates;
  dst->prev_updates = mine.prev_updates;
  dst->l_moved_index = mine.l_moved_index;
  dst->l_moved_value = mine.l_moved_value;
  dst->u_update_slack = mine.u_update_slack;
  dst->update_reserve = mine.update_reserve;
  dst->matrix_nnz = mine.matrix_nnz;
  dst->rowfile_index = fresh.rowfile_index;
  dst->rowfile_value = fresh.rowfile_value;
  dst->l_index = fresh.rowfile_index;
  dst->l_value = fresh.rowfile_value;
  dst->lrow_begin = fresh.lrow_begin;
  dst->lrow_end = fresh.lrow_end;
  dst->lrow_index = fresh.lrow_index;
  dst->lrow_value = fresh.lrow_value;
  dst->ucol_index = fresh.ucol_index;
  dst->ucol_value = fresh.ucol_value;
  dst->heap.array = fresh.heap;
  dst->block = fresh.block;
  lu_carve_block(dst, src->dim);
  dst->spike_row.length = src->spike_row.length;
  dst->spike_col.length = src->spike_col.length;
  old.release();
  return true;
}

void free_kept_factor(LuFactor **lu) {
  if (!*lu) return;
  Stores s = stores_of(*lu);
  s.release();
  lu_upd_release(&(*lu)->update_file);
  mem_free(*lu);
}

void release(LuKept *k) {
  free_kept_factor(&k->factor);
  mem_free(k->head);
  *k = LuKept{};
}

bool same_inputs(const LuKept *k, const Problem *lp, const LuKeyInputs &in) {
  const ProblemData *d = lp->data;
  const LuFactor *lu = lp->lu;
  if (!lp_matrix_key_holds(k->matrix, lp) || lu->dim != k->matrix.nrows ||
      lu->u_update_slack != k->factor->u_update_slack)
    return false;
  if (k->threshold_in != in.threshold || k->abs_tol != in.abs_tol || k->rff_in != in.rff ||
      k->cff_in != in.cff || k->dense_density != in.dense_density ||
      k->singletons_first != in.singletons_first || k->upd_limit_a != d->upd_limit_a ||
      k->upd_limit_b != d->upd_limit_b || (in.with_cond && !k->with_cond))
    return false;
  const int32_t *head = lp->solution->head;
  return std::memcmp(head, k->head, sizeof(int32_t) * static_cast<size_t>(k->matrix.nrows)) == 0;
}

}  // namespace

void lu_keep_attach(Problem *lp, LuKept *k) {
  if (!lp) return;
  lu_keep_detach(lp);
  *k = LuKept{};
  lp->lu_kept = k;
}

void lu_keep_detach(Problem *lp) {
  if (!lp || !lp->lu_kept) return;
  release(lp->lu_kept);
  lp->lu_kept = nullptr;
}

LuKeyInputs lu_keep_inputs(const Problem *lp, double threshold, double abs_tol, bool with_cond) {
  LuKeyInputs in{};
  in.threshold = threshold;
  in.abs_tol = abs_tol;
  in.rff = lp->data->lu_growth_a;
  in.cff = lp->data->lu_growth_b;
  in.dense_density = lp->lu ? lp->lu->dense_density : 0.0;
  in.singletons_first = lp->lu ? lu_singleton_order_next(lp->lu) : 0;
  in.with_cond = with_cond ? 1 : 0;
  return in;
}

bool lu_keep_restore(Problem *lp, const LuKeyInputs &in, double *threshold, double *cond_out) {
  LuKept *k = lp ? lp->lu_kept : nullptr;
  if (!k || !k->taken || !lp->lu || !lp->solution || !lp->solution->head) return false;
  if (!same_inputs(k, lp, in) || !copy_factor(lp->lu, k->factor)) return false;
  *threshold = k->threshold_out;
  if (cond_out) *cond_out = k->cond;
  lp->data->lu_growth_a = k->rff_out;
  lp->data->lu_growth_b = k->cff_out;
  return true;
}

void lu_keep_take(Problem *lp, const LuKeyInputs &in, double threshold_out,
                  const double *cond_out) {
  LuKept *k = lp ? lp->lu_kept : nullptr;
  const LuFactor *lu = lp ? lp->lu : nullptr;
  // Only a factor whose L lies in its row file, as a factorization leaves it.
  if (!k || k->taken || !lu || !lu->valid || lu->l_index != lu->rowfile_index) return;
  const ProblemData *d = lp->data;
  LuFactor *copy = mem_calloc_n<LuFactor>(1);
  k->head = dup(lp->solution->head, static_cast<size_t>(d->nrows) + 1);
  if (!copy || !k->head || (lu_upd_init(&copy->update_file), !copy_factor(copy, lu))) {
    mem_free(copy);
    release(k);
    return;
  }
  copy->u_update_slack = lu->u_update_slack;
  copy->update_reserve = lu->update_reserve;
  k->factor = copy;
  k->matrix = lp_matrix_key(lp);
  k->threshold_in = in.threshold;
  k->threshold_out = threshold_out;
  k->abs_tol = in.abs_tol;
  k->singletons_first = in.singletons_first;
  k->dense_density = in.dense_density;
  k->rff_in = in.rff;
  k->cff_in = in.cff;
  k->rff_out = d->lu_growth_a;
  k->cff_out = d->lu_growth_b;
  k->upd_limit_a = d->upd_limit_a;
  k->upd_limit_b = d->upd_limit_b;
  k->with_cond = cond_out ? 1 : 0;
  k->cond = cond_out ? *cond_out : 0.0;
  k->taken = 1;
}
