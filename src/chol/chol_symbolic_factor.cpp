// The symbolic factorization's driver: tail positions last, column
// structures, amalgamation (the source told the renumbering), then
// statistics and storage; and the pattern of Q for it.  The run's time is
// looked at before and after the column structures.
#include <algorithm>

#include "chol/chol_factor.h"
#include "chol/chol_source.h"
#include "chol/chol_symbolic.h"
#include "env/mem.h"
#include "env/run_options.h"
#include "zolva.h"

namespace {

// Entries of Q's column for position i, in the new order, not above i.
void q_pattern_column(const void *data, int i, const int *perm, const int *inverse,
                      CholRowSet *set) {
  const auto *q = static_cast<const QPattern *>(data);
  int col = q->colmap[perm[i]];
  for (int e = q->begin[col]; e < q->begin[col] + q->count[col]; ++e) {
    int vertex = q->rowmap[q->index[e]];
    if (vertex < 0) continue;
    int r = inverse[vertex];
    if (r >= i) cholrowset_add(set, r);
  }
}

}  // namespace

int symbolic_factor(Environment *env, CholFactor *f, int n, int *perm, int *inverse,
                    const CholSource &source) {
  for (int j = n - source.tail; j < n; ++j) perm[j] = inverse[j] = j;
  if (run_time_up(env)) return kRunTimeUp;
  int status = symbolic_columns(f, n, perm, inverse, source);
  if (status) return status;
  if (run_time_up(env)) return kRunTimeUp;
  int *order = mem_alloc_n<int>(static_cast<size_t>(n));
  if (!order) return ZLV_ERR_NO_MEMORY;
  status = supernode_amalgamate(f, perm, inverse, order);
  if (!status && source.renumber) status = source.renumber(source.data, order);
  mem_free(order);
  if (status) return status;
  return print_factor_statistics(env, source, f);
}

int symbolic_factor_q(Environment *env, CholFactor *f, int n, const QPattern *q, int *perm,
                      int *inverse) {
  const CholSource source{const_cast<QPattern *>(q), "factor of Q", 0, q_pattern_column,
                          nullptr, nullptr, nullptr, nullptr};
  return symbolic_factor(env, f, n, perm, inverse, source);
}
