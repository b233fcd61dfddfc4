// The ordering graph of the normal matrix and of Q, and the call into
// the ordering driver for Q.
//
// Rows i and r of A are neighbours in A·Aᵀ when some column has entries in
// both.  Dense columns are left out: each would join all of its rows into
// one clique, and the barrier keeps them out of the factored matrix anyway.
// Every list is gathered with one mark array and one scratch list and
// stored at exactly its length.
#include "env/env.h"
#include "env/mem.h"
#include "env/run_options.h"
#include "order/order.h"
#include "order/order_graph.h"

namespace {

// Rows of A·Aᵀ between two looks at the run's time.
constexpr int kTimeCheckRows = 256;

// Ends the list of vertex i gathered in scratch: unmarks, stores, counts.
int finish_list(int i, int count, int64_t *total, int *degree, int **lists, const int *scratch,
                int *marks) {
  marks[i] = 0;
  for (int k = 0; k < count; ++k) marks[scratch[k]] = 0;
  degree[i] = count;
  *total += count;
  return count ? adjacency_store_list(lists, i, scratch, count) : 0;
}

}  // namespace

int adjacency_store_list(int **lists, int vertex, const int *list, int length) {
  int *copy = mem_alloc_n<int>(length);
  if (!copy) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < length; ++k) copy[k] = list[k];
  lists[vertex] = copy;
  return 0;
}

int adjacency_normal(Environment *env, void *context, int64_t *total, int *degree, int **lists,
                     int *scratch, int *marks) {
  const auto *c = static_cast<const NormalOrderingContext *>(context);
  for (int i = 0; i < c->rows; ++i) {
    // Forming the graph of A·Aᵀ may take long; the marks are clear here.
    if (i % kTimeCheckRows == 0 && run_time_up(env)) return kRunTimeUp;
    marks[i] = 1;
    int count = 0;
    for (int q = c->row_start[i]; q < c->row_start[i + 1]; ++q) {
      const int j = c->row_column[q];
      if (c->dense && c->dense[j]) continue;
      const int end = c->matbeg[j] + c->matcnt[j];
      for (int t = c->matbeg[j]; t < end; ++t) {
        const int r = c->matind[t];
        if (marks[r]) continue;
        marks[r] = 1;
        scratch[count++] = r;
      }
    }
    const int status = finish_list(i, count, total, degree, lists, scratch, marks);
    if (status) return status;
  }
  return 0;
}

int adjacency_q(Environment *, void *context, int64_t *total, int *degree, int **lists,
                int *scratch, int *marks) {
  const auto *c = static_cast<const QOrderingContext *>(context);
  for (int i = 0; i < c->n; ++i) {
    marks[i] = 1;
    int count = 0;
    const int col = c->column_map[i];
    const int end = c->qbeg[col] + c->qcnt[col];
    for (int t = c->qbeg[col]; t < end; ++t) {
      const int v = c->row_map[c->qind[t]];
      if (v < 0 || v >= c->n || marks[v]) continue;
      marks[v] = 1;
      scratch[count++] = v;
    }
    const int status = finish_list(i, count, total, degree, lists, scratch, marks);
    if (status) return status;
  }
  return 0;
}

int ordering_q(Environment *env, const OrderControls &controls, const QOrderingContext *context,
               int *perm) {
  return ordering_driver(env, context->n, perm, controls, kOrderSourceQ,
                         const_cast<QOrderingContext *>(context));
}
