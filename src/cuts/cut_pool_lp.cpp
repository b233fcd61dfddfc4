// Cuts meet node LPs: the pooled cuts a thread's node LP lacks become rows
// of it, and the stored cuts that a node solution violates are staged again.
#include <cmath>
#include <cstdio>
#include <vector>

#include "cuts/cut_pool.h"
#include "env/workvec.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// The rows of an addition, each named by its family letter and position.
struct RowBatch {
  std::vector<double> rhs, val;
  std::vector<char> sense, names;
  std::vector<int> beg, ind;
  std::vector<char *> name_ptr;
};

int decimal_width(int value) { return std::snprintf(nullptr, 0, "%d", value); }

void fill_batch(const CutStore *queue, const CutList *list, bool named, RowBatch *b) {
  const int rows = queue->count;
  int largest = 0;
  for (int j = 0; j < rows; ++j) largest = std::max(largest, list->positions[j]);
  const int slot = decimal_width(largest) + 2;
  b->rhs.resize(rows);
  b->sense.resize(rows);
  b->beg.resize(rows);
  b->ind.resize(queue->nz_used);
  b->val.resize(queue->nz_used);
  if (named) {
    b->names.resize(static_cast<size_t>(slot) * rows);
    b->name_ptr.resize(rows);
  }
  int nz = 0;
  for (int j = 0; j < rows; ++j) {
    int type = 0, n = 0;
    b->beg[j] = nz;
    cutstore_get_row(queue, j, &type, &n, &b->rhs[j], &b->sense[j], b->ind.data() + nz,
                     b->val.data() + nz);
    nz += n;
    if (!named) continue;
    char *name = b->names.data() + static_cast<size_t>(slot) * j;
    std::snprintf(name, static_cast<size_t>(slot), "%c%d", kCutLetters[type], list->positions[j]);
    b->name_ptr[j] = name;
  }
}

}  // namespace

int add_pool_cuts_to_lp(Environment *env, Problem *node_lp, CutPool *p, int thread) {
  if (!p) return 0;
  CutStore *queue = p->lp_store[thread];
  CutList *list = p->lp_list[thread];
  if (queue->count == 0 || queue->nz_used == 0) return 0;
  RowBatch b;
  try {
    fill_batch(queue, list, node_lp->data->rowname != nullptr, &b);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  int st = ZLVunscaleprob(env, node_lp);
  if (!st)
    st = ZLVaddrows(env, node_lp, 0, queue->count, queue->nz_used, b.rhs.data(), b.sense.data(),
                    b.beg.data(), b.ind.data(), b.val.data(), nullptr,
                    b.name_ptr.empty() ? nullptr : b.name_ptr.data());
  if (st) return -st;
  st = lp_flush_cache(env, node_lp);
  if (st) return st;
  cutstore_clear(queue);
  cutlist_clear(list);
  return 0;
}

int cutstore_separate(CutStore *s, const double *x, double tolerance, int max_count,
                      CutPool *p, int thread, int *added) {
  *added = 0;
  if (!s) return 0;
  for (int k = 0; k < s->count && *added < max_count; ++k) {
    CutRow *row = cutstore_row(s, k);
    PackedVector v{row->nnz, row->ind, row->val};
    double violation = spvec_dot_dense(&v, x) - row->rhs;
    if (row->sense == 'E') violation = std::fabs(violation);
    if (violation <= tolerance) continue;
    int dup = 0, pos = -1;
    const int st = cutpool_add_record(p, thread, row, &dup, &pos);
    if (st) return st;
    ++*added;
  }
  return 0;
}
