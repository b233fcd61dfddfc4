// The postsolve record pool and the routines that push records.
//
// Records, int slots and double slots each come from a current block.  The
// capacities are fixed at set-up from the model's size (parameter ZLV_PARAM_SPARE_FRACTION times
// rows + columns for records, times nonzeros for the arrays), so a large
// presolve makes few allocations.  A request that does not fit takes a new
// block (of exactly its size when it exceeds the capacity); a block is never
// grown and nothing is freed before the record is.  Every block is listed in
// the record's chunk list for pre_free.
//
// The push routines fill the records that the replays read; the layout of
// each kind is described where the replay undoes it (replay.cpp).
#include <algorithm>
#include <cmath>

#include "env/mem.h"
#include "presolve/record.h"
#include "zolva.h"

namespace {

// Array slots beyond the share of the nonzeros, so that small models do not
// open a block for every record.
constexpr int kArraySlotsExtra = 8;

// Every record slot can hold either layout.
constexpr size_t kRecordSize = sizeof(PostsolveRecord) > sizeof(MipPostsolveRecord)
                                   ? sizeof(PostsolveRecord)
                                   : sizeof(MipPostsolveRecord);

// Allocates a block and lists it in the chunk list; null when memory ran out.
void *take_block(PresolveRecord *rec, size_t bytes) {
  PresolveChunk *chunk = mem_alloc_n<PresolveChunk>(1);
  void *block = mem_alloc(bytes ? bytes : 1);
  if (!chunk || !block) {
    mem_free(chunk);
    mem_free_null(&block);
    return nullptr;
  }
  chunk->block = block;
  chunk->next = rec->chunks;
  rec->chunks = chunk;
  return block;
}

template <typename T>
T *take_slots(PresolveRecord *rec, int n, T *&block, int &used, int capacity) {
  if (n <= 0) return nullptr;
  if (block && used + n < capacity) {
    T *p = block + used;
    used += n;
    return p;
  }
  const int size = std::max(capacity, n);
  T *fresh = static_cast<T *>(take_block(rec, sizeof(T) * static_cast<size_t>(size)));
  if (!fresh) return nullptr;
  block = fresh;
  used = n;
  return fresh;
}

void *take_record(PresolveRecord *rec) {
  PostsolvePool *pool = rec->pool;
  if (pool->rec_block && pool->rec_used < pool->rec_capacity) {
    return pool->rec_block + kRecordSize * static_cast<size_t>(pool->rec_used++);
  }
  char *fresh = static_cast<char *>(
      take_block(rec, kRecordSize * static_cast<size_t>(pool->rec_capacity)));
  if (!fresh) return nullptr;
  pool->rec_block = fresh;
  pool->rec_used = 1;
  return fresh;
}

// The code of a column that leaves at value v with a record of its own.
int code_with_record(const PresolveRecord *rec, int j, double v) {
  if (j >= rec->ncols - rec->naux) return PRE_COL_FIXED;
  if (std::fabs(rec->orig_lb[j] - v) < kPreBoundEq) return PRE_COL_AT_LOWER_DUAL;
  if (std::fabs(rec->orig_ub[j] - v) < kPreBoundEq) return PRE_COL_AT_UPPER_DUAL;
  return PRE_COL_FIXED;
}

inline double stored_lower(double l) { return pre_inf_lower(l) ? -kPreStoredInf : l; }
inline double stored_upper(double u) { return pre_inf_upper(u) ? kPreStoredInf : u; }

}  // namespace

// ---- Pool ---------------------------------------------------------------------------

int postsolve_pool_init(PresolveRecord *rec, double factor) {
  PostsolvePool *pool = rec->pool;
  pool->rec_capacity = static_cast<int>(factor * (double(rec->nrows) + rec->ncols)) + 1;
  pool->dbl_capacity = static_cast<int>(factor * rec->nnz) + kArraySlotsExtra;
  pool->int_capacity = pool->dbl_capacity;
  PresolveChunk *before = rec->chunks;
  pool->rec_block = static_cast<char *>(
      take_block(rec, kRecordSize * static_cast<size_t>(pool->rec_capacity)));
  pool->dbl_block = pool->rec_block ? static_cast<double *>(take_block(
                                          rec, sizeof(double) * size_t(pool->dbl_capacity)))
                                    : nullptr;
  pool->int_block = pool->dbl_block ? static_cast<int *>(take_block(
                                          rec, sizeof(int) * size_t(pool->int_capacity)))
                                    : nullptr;
  if (pool->int_block) return 0;
  while (rec->chunks != before) {
    PresolveChunk *c = rec->chunks;
    rec->chunks = c->next;
    mem_free(c->block);
    mem_free(c);
  }
  pool->rec_block = nullptr;
  pool->dbl_block = nullptr;
  pool->int_block = nullptr;
  return ZLV_ERR_NO_MEMORY;
}

void *postsolve_record_alloc(PresolveRecord *rec, int entries) {
  PostsolvePool *pool = rec->pool;
  void *r = take_record(rec);
  if (!r) return nullptr;
  int *ind = nullptr;
  double *val = nullptr;
  if (entries > 0) {
    ind = take_slots(rec, entries, pool->int_block, pool->int_used, pool->int_capacity);
    val = ind ? take_slots(rec, entries, pool->dbl_block, pool->dbl_used, pool->dbl_capacity)
              : nullptr;
    if (!val) return nullptr;
  }
  if (rec->is_mip) {
    auto *m = static_cast<MipPostsolveRecord *>(r);
    *m = MipPostsolveRecord{0, entries, 0.0, nullptr, ind, val};
  } else {
    auto *p = static_cast<PostsolveRecord *>(r);
    *p = PostsolveRecord{0, 0, entries, 0.0, 0.0, 0.0, nullptr, ind, val};
  }
  return r;
}

// ---- Pushes -------------------------------------------------------------------------

PostsolveRecord *postsolve_push_record(PresolveRecord *rec, int kind, int index, int n, double d0,
                                       double d1, double d2) {
  auto *r = static_cast<PostsolveRecord *>(postsolve_record_alloc(rec, n));
  if (!r) return nullptr;
  r->kind = kind;
  r->index = index;
  r->count = n;
  r->d0 = d0;
  r->d1 = d1;
  r->d2 = d2;
  r->next = rec->stack;
  rec->stack = r;
  return r;
}

MipPostsolveRecord *postsolve_push_mip_record(PresolveRecord *rec, int column, int n,
                                              double value) {
  auto *r = static_cast<MipPostsolveRecord *>(postsolve_record_alloc(rec, n));
  if (!r) return nullptr;
  r->column = column;
  r->count = n;
  r->value = value;
  r->next = rec->mip_list;
  rec->mip_list = r;
  return r;
}

int postsolve_push_fix(PresolveRecord *rec, int index, int kind, int count, const int *live,
                       const int *begin, const int *end, const int *ind, const double *val,
                       double d0, double d1, double d2, int selector) {
  PostsolveRecord *r = postsolve_push_record(rec, kind, index, count, d0, d1, d2);
  if (!r) return ZLV_ERR_NO_MEMORY;
  if (selector >= PRE_AT_LOWER && selector <= PRE_AT_ZERO &&
      rec->colmap[index] != PRE_COL_MERGED) {
    const double v = selector == PRE_AT_LOWER ? d1 : selector == PRE_AT_UPPER ? d2 : 0.0;
    rec->colmap[index] = code_with_record(rec, index, v);
  }
  int k = 0;
  for (int p = begin[index]; p < end[index] && k < count; ++p) {
    if (live[ind[p]] <= 0) continue;
    r->ind[k] = ind[p];
    r->val[k] = val[p];
    ++k;
  }
  r->count = k;
  return 0;
}

int presolve_push_substitution(PresolveRecord *rec, int j, int kind, int r, double a,
                               double rhs, double cost, double lower, double upper) {
  const int others = rec->rowcnt[r] - 1;
  bool merged_mate = false;
  if (rec->is_mip) {
    MipPostsolveRecord *m = postsolve_push_mip_record(rec, j, others, rhs / a);
    if (!m) return ZLV_ERR_NO_MEMORY;
    int k = 0;
    for (int p = rec->rowbeg[r]; p < rec->rowend[r]; ++p) {
      const int c = rec->rowind[p];
      if (c == j || rec->colcnt[c] <= 0 || k >= others) continue;
      merged_mate = merged_mate || rec->colmap[c] == PRE_COL_MERGED;
      m->ind[k] = c;
      m->val[k++] = -rec->rowval[p] / a;
    }
    m->count = k;
  } else {
    PostsolveRecord *s = postsolve_push_record(rec, kind, r, others + 3, cost, lower, upper);
    if (!s) return ZLV_ERR_NO_MEMORY;
    s->ind[0] = j;
    s->val[0] = a;
    s->ind[1] = -1;
    s->val[1] = cost;
    s->ind[2] = -1;
    s->val[2] = rhs;
    int k = 3;
    for (int p = rec->rowbeg[r]; p < rec->rowend[r]; ++p) {
      const int c = rec->rowind[p];
      if (c == j || rec->colcnt[c] <= 0 || k >= others + 3) continue;
      merged_mate = merged_mate || rec->colmap[c] == PRE_COL_MERGED;
      s->ind[k] = c;
      s->val[k++] = rec->rowval[p];
    }
    s->count = k;
  }
  rec->rowmap[r] = PRE_ROW_SUBSTITUTED;
  if (rec->colmap[j] != PRE_COL_MERGED) {
    rec->colmap[j] = merged_mate ? PRE_COL_MERGED : PRE_COL_SUBSTITUTED;
  }
  return 0;
}

int presolve_push_pair(PresolveRecord *rec, double ratio, int kind, int index, int first_code,
                       double first_value, int other, int second_code, double second_value) {
  const bool columns = kind != PS_ROWS_TO_EQUALITY;
  if (rec->is_mip) {
    if (!columns) return 0;  // merged rows have no primal form
    // The primal form needs no status of the removed column: (form, kept
    // column's bound), (kept column's bound code, removed column's bound),
    // (removed column, ratio).
    MipPostsolveRecord *m = postsolve_push_mip_record(rec, index, 3, 0.0);
    if (!m) return ZLV_ERR_NO_MEMORY;
    m->ind[0] = kind == PS_DUPLICATE_COLUMN_OPEN ? -4 : -3;
    m->val[0] = first_value;
    m->ind[1] = first_code;
    m->val[1] = second_value;
    m->ind[2] = other;
    m->val[2] = ratio;
  } else {
    PostsolveRecord *r = postsolve_push_record(rec, kind, index, 3, 0.0, 0.0, 0.0);
    if (!r) return ZLV_ERR_NO_MEMORY;
    r->ind[0] = first_code;
    r->val[0] = first_value;
    r->ind[1] = second_code;
    r->val[1] = second_value;
    r->ind[2] = other;
    r->val[2] = ratio;
  }
  if (columns) {
    rec->colmap[index] = PRE_COL_MERGED;
    rec->colmap[other] = PRE_COL_MERGED;
  }
  return 0;
}

int presolve_push_slack_column(PresolveRecord *rec, int j, int kind) {
  // Entries: one empty slot, then per live row of the column the pivot pair,
  // the row marker and the row's other live columns.
  // Counted as they are written below: a row's count of live entries need
  // not hold the column's own entry (the random calls found a row that did
  // not, and the record overflowed by one).
  int count = 1;
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int r = rec->colind[p];
    if (rec->rowcnt[r] <= 0) continue;
    count += 2;
    for (int q = rec->rowbeg[r]; q < rec->rowend[r]; ++q) {
      const int c = rec->rowind[q];
      if (c != j && rec->colcnt[c] > 0) ++count;
    }
  }
  const double lower = stored_lower(rec->lb[j]);
  const double upper = stored_upper(rec->ub[j]);
  int *ind = nullptr;
  double *val = nullptr;
  int k = 0;
  if (rec->is_mip) {
    // The MIP envelope leaves the pivot pairs out.
    int groups = 0;
    for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) groups += rec->rowcnt[rec->colind[p]] > 0;
    MipPostsolveRecord *m = postsolve_push_mip_record(rec, j, count - groups,
                                                      kind == PS_SLACK_COLUMN_DOWN ? upper : lower);
    if (!m) return ZLV_ERR_NO_MEMORY;
    ind = m->ind;
    val = m->val;
    ind[k] = kind == PS_SLACK_COLUMN_DOWN ? -2 : -1;
    val[k++] = 0.0;
  } else {
    PostsolveRecord *s = postsolve_push_record(rec, kind, j, count, 0.0, lower, upper);
    if (!s) return ZLV_ERR_NO_MEMORY;
    ind = s->ind;
    val = s->val;
    ind[k] = 0;
    val[k++] = 0.0;
  }
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int r = rec->colind[p];
    if (rec->rowcnt[r] <= 0) continue;
    const double a = rec->colval[p];
    if (!rec->is_mip) {
      ind[k] = -1;
      val[k++] = a;
    }
    ind[k] = -(r + 1);
    val[k++] = rec->rhs[r] / a;
    for (int q = rec->rowbeg[r]; q < rec->rowend[r]; ++q) {
      const int c = rec->rowind[q];
      if (c == j || rec->colcnt[c] <= 0) continue;
      ind[k] = c;
      val[k++] = -rec->rowval[q] / a;
    }
  }
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int r = rec->colind[p];
    if (rec->rowcnt[r] > 0) rec->rowmap[r] = PRE_ROW_ABSORBED;
  }
  rec->colmap[j] = PRE_COL_MERGED;
  return 0;
}
