// Clique cut separation at the root and at the nodes: violated cliques of
// the table, extended to maximal ones, then cliques grown around single
// literals in a repeatable random order.
#include "cuts/clique_cuts.h"

#include <algorithm>
#include <cmath>

#include "cuts/clique_extend.h"
#include "cuts/clique_table.h"
#include "cuts/cut_pool.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/workvec.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "zolva.h"

namespace {

// A clique cut is separated when it is violated by more than this.
constexpr double kCliqueViolation = 0.1;
// A two-item knapsack clique whose two largest values sum above this is
// left to the cover cuts.
constexpr double kKnapsackPairValue = 1.1;
// The seed that makes the second phase repeatable.
constexpr uint32_t kCliqueSeed = 2134;

double literal_value(int literal, const double *x) {
  const double v = x[clique_literal_column(literal)];
  return literal > 0 ? v : 1.0 - v;
}

bool worth_separating(const CliqueTable *t, int c, const double *x) {
  const int kind = t->kinds[c], len = t->lengths[c];
  if (kind == 0 || kind == 1 || len <= 0 || (kind == 2 && len < 3)) return false;
  const int *m = t->members[c];
  if (clique_lp_value(len, m, x) <= kCliqueViolation) return false;
  if (kind != 2) return true;
  double a = 0.0, b = 0.0;
  for (int k = 0; k < len; ++k) {
    const double v = literal_value(m[k], x);
    if (v > a) {
      b = a;
      a = v;
    } else if (v > b) {
      b = v;
    }
  }
  return a + b <= kKnapsackPairValue;
}

// Sorts the list, grows it to a maximal clique of the table and stages its
// cut; *added grows when the cut is new.
int stage_cut(const SeparatorArgs &a, const CliqueTable *t, int length, CliqueCutWork *w,
              int *added) {
  std::sort(w->list, w->list + length);
  double work = 0.0;
  clique_extend_list(a.env, t, w->list, &length, 0, nullptr, w->marks, &work);
  double rhs = 0.0;
  const int nnz = clique_cut_row(length, w->list, w->cut_ind, w->cut_val, &rhs);
  int duplicate = 0, position = -1;
  const int st = cutpool_add_cut(a.state->pool, a.thread,
                                 CutRow{CUT_CLIQUE, 'L', rhs, nnz, w->cut_ind, w->cut_val},
                                 &duplicate, &position);
  if (!st && !duplicate) ++*added;
  return st;
}

}  // namespace

int clique_cut_work_create(int columns, CliqueCutWork *w) {
  const size_t s = 2 * static_cast<size_t>(std::max(columns, 1));
  *w = CliqueCutWork{mem_alloc_n<int>(s), mem_alloc_n<int>(s), mem_alloc_n<int>(s),
                     mem_alloc_n<double>(s)};
  if (!w->list || !w->marks || !w->cut_ind || !w->cut_val) {
    clique_cut_work_free(w);
    return ZLV_ERR_NO_MEMORY;
  }
  std::fill(w->marks, w->marks + s, -1);
  return 0;
}

void clique_cut_work_free(CliqueCutWork *w) {
  mem_free(w->list);
  mem_free(w->marks);
  mem_free(w->cut_ind);
  mem_free(w->cut_val);
}

int clique_cut_row(int length, const int *list, int *ind, double *val, double *rhs) {
  *rhs = 1.0;
  for (int k = 0; k < length; ++k) {
    const int lit = list[k];
    ind[k] = clique_literal_column(lit);
    val[k] = lit > 0 ? 1.0 : -1.0;
    if (lit < 0) *rhs -= 1.0;
  }
  // Columns ascending, a column met twice summed into one entry.
  PackedVector terms{length, ind, val};
  sort_by_int_key(&terms);
  int nnz = 0;
  for (int k = 0; k < length; ++k) {
    if (nnz > 0 && ind[nnz - 1] == ind[k]) {
      val[nnz - 1] += val[k];
      if (val[nnz - 1] == 0.0) --nnz;
      continue;
    }
    ind[nnz] = ind[k];
    val[nnz++] = val[k];
  }
  return nnz;
}

int clique_cuts(const SeparatorArgs &a, int *added) {
  *added = 0;
  const CliqueTable *t = a.state->cliques;
  if (!t || t->count == 0) return 0;
  CliqueCutWork w{};
  int st = clique_cut_work_create(t->columns, &w);
  if (st) return st;
  const int count = t->count;
  for (int c = 0; c < count && *added < a.max_cuts && !st; ++c) {
    if (!worth_separating(t, c, a.x)) continue;
    std::copy(t->members[c], t->members[c] + t->lengths[c], w.list);
    st = stage_cut(a, t, t->lengths[c], &w, added);
  }
  if (!st) st = clique_cuts_from_literals(a, added, &w);
  clique_cut_work_free(&w);
  return st;
}

int clique_cuts_from_literals(const SeparatorArgs &a, int *added, CliqueCutWork *w) {
  const CliqueTable *t = a.state->cliques;
  const int n = t->columns;
  std::fill(w->marks, w->marks + 2 * n, -1);
  env_set_random_seed(a.env, kCliqueSeed);
  int st = 0;
  for (int j = 0; j < n && *added < a.max_cuts && !st; ++j) {
    const double xj = a.x[j];
    for (int literal : {j + 1, -(j + 1)}) {
      const double away = std::fabs(literal > 0 ? xj : xj - 1.0);
      if (away <= kCliqueViolation || cliquetable_occ_count(t, literal) <= 0) continue;
      if (*added >= a.max_cuts) break;
      w->list[0] = literal;
      int length = 1;
      double work = 0.0;
      clique_extend_list(a.env, t, w->list, &length, 1, a.x, w->marks, &work);
      if (length <= 2 || clique_lp_value(length, w->list, a.x) <= kCliqueViolation) continue;
      st = stage_cut(a, t, length, w, added);
      if (st) break;
    }
  }
  return st;
}
