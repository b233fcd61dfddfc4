// Cuts meet node LPs: the pooled cuts a thread's node LP lacks become rows
// of it, and the stored cuts that a node solution violates are staged again.
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "cuts/cut_pool.h"
#include "env/workvec.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/scaling.h"
#include "zolva.h"

namespace {

// The rows of an addition, each named by its family letter and position.
struct RowBatch {
  std::vector<double> rhs, val;
  std::vector<char> sense;
  std::vector<std::string> names;
  std::vector<int> beg, ind;
  std::vector<char *> name_ptr;
};

// The names of the node LP's rows, which a cut's name must not repeat.
std::unordered_set<std::string> row_names(const Problem *node_lp) {
  const ProblemData *d = node_lp->data;
  std::unordered_set<std::string> taken;
  for (int i = 0; d->rowname && i < d->nrows; ++i)
    if (d->rowname[i]) taken.insert(d->rowname[i]);
  return taken;
}

void fill_batch(const CutStore *queue, const CutList *list, const Problem *node_lp, RowBatch *b) {
  const int rows = queue->count;
  const bool named = node_lp->data->rowname != nullptr;
  b->rhs.resize(rows);
  b->sense.resize(rows);
  b->beg.resize(rows);
  b->ind.resize(queue->nz_used);
  b->val.resize(queue->nz_used);
  std::unordered_set<std::string> taken;
  if (named) {
    taken = row_names(node_lp);
    b->names.resize(rows);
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
    std::string &name = b->names[j];
    name = kCutLetters[type] + std::to_string(list->positions[j]);
    // A model row may already carry the name (a row "r12" beside the
    // Gomory cut at position 12): the cut's name is lengthened until free,
    // or the rows would be refused.
    while (taken.count(name)) name += '_';
    b->name_ptr[j] = name.data();
  }
}

}  // namespace

int add_pool_cuts_to_lp(Environment *env, Problem *node_lp, CutPool *p, int thread) {
  if (!p) return 0;
  CutStore *queue = p->lp_store[thread];
  CutList *list = p->lp_list[thread];
  if (queue->count == 0) return 0;
  RowBatch b;
  try {
    fill_batch(queue, list, node_lp, &b);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  // The rows go in unscaled.  Equilibration factors are kept and brought up
  // to date for the new rows and the columns they touch rather than computed
  // again over the whole matrix at the next solve; other factors are dropped.
  // Where it can, the node LP keeps its scaled values meanwhile, and only the
  // new rows and the columns they touch are scaled.
  int st = lp_flush_cache(env, node_lp);
  if (st) return -st;
  const bool kept = scale_rows_add_begin(env, node_lp, queue->count, b.sense.data());
  const int first_new = node_lp->data->nrows;
  st = ZLVaddrows(env, node_lp, 0, queue->count, queue->nz_used, b.rhs.data(), b.sense.data(),
                  b.beg.data(), b.ind.data(), b.val.data(), nullptr,
                  b.name_ptr.empty() ? nullptr : b.name_ptr.data());
  if (st) {
    scale_rows_add_end(env, node_lp, kept, first_new, false, 0, nullptr);  // drops the factors
    return -st;
  }
  // Pending rows are merged before the factors see them.
  st = lp_flush_cache(env, node_lp);
  scale_rows_add_end(env, node_lp, kept, first_new, st == 0, queue->nz_used, b.ind.data());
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
    // Only a violation that is a number counts: a row or a point holding a
    // NaN is violated by no amount, and taking it would add it to the node
    // LP in every round.
    if (!(violation > tolerance)) continue;
    int dup = 0, pos = -1;
    const int st = cutpool_add_record(p, thread, row, &dup, &pos);
    if (st) return st;
    ++*added;
  }
  return 0;
}
