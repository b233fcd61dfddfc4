// The branching priority order: installing the caller's order
// (ZLVcopyorder) and generating one from the problem's data by rule
// (generate_priority_order) when the caller gives none.
#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/cache.h"
#include "problem/checks.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

constexpr double kCostZero = 1e-10;           // costs this small give no cost key
constexpr double kRangeLimit = 2100000000.0;  // the largest range a priority can express
constexpr double kRangeInfinite = 1e20;       // range of an integer column with an infinite bound
constexpr double kRangeHuge = 1e17;           // ranges from here on get priority 1
constexpr double kWidthShare = 0.25;          // cost classes: a quarter of the spread per column

char direction_letter(int d) { return d == 1 ? 'U' : d == -1 ? 'D' : 'N'; }

int order_copy(PriorityOrder *o, int cnt, const int *indices, const int *priority,
               const int *direction) {
  const size_t n = static_cast<size_t>(cnt);
  o->index = mem_alloc_n<int>(n);
  if (!o->index) return ZLV_ERR_NO_MEMORY;
  std::memcpy(o->index, indices, n * sizeof(int));
  if (priority) {
    o->priority = mem_alloc_n<int>(n);
    if (!o->priority) return ZLV_ERR_NO_MEMORY;
    std::memcpy(o->priority, priority, n * sizeof(int));
  }
  if (direction) {
    o->direction = mem_alloc_n<char>(n);
    if (!o->direction) return ZLV_ERR_NO_MEMORY;
    for (int k = 0; k < cnt; ++k) o->direction[k] = direction_letter(direction[k]);
  }
  o->count = cnt;
  return 0;
}

int check_order(Environment *env, const Problem *lp, int cnt, const int *indices,
                const int *priority, const int *direction) {
  if (!indices) return ZLV_ERR_NULL_POINTER;
  if (cnt < 0) return ZLV_ERR_BAD_ARGUMENT;
  // Indices are read by the search whatever the data-check parameter says.
  for (int k = 0; k < cnt; ++k)
    if (indices[k] < 0 || indices[k] >= lp->data->ncols)
      return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, k);
  if (!lp_data_check_on(env)) return 0;
  int st = lp_check_priorities(env, cnt, priority);
  if (!st) st = lp_check_directions(env, cnt, direction);
  return st;
}

double scaled_bound_range(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  if (d->lb[j] <= -ZLV_INFBOUND || d->ub[j] >= ZLV_INFBOUND) return kRangeInfinite;
  double r = d->ub[j] - d->lb[j];
  if (lp_is_scaled(lp)) r /= d->colscale[j];
  return std::floor(r);
}

// Rule 2: the wider an integer column's range, the lower its priority.
int priorities_by_range(Environment *env, const Problem *lp, const char *t, int *prio) {
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  double widest = 0.0;
  int widest_col = -1;
  for (int j = 0; j < n; ++j) {
    if (t[j] != 'I' && t[j] != 'N') continue;
    const double r = scaled_bound_range(lp, j);
    if (r < kRangeInfinite && r > widest) widest = r, widest_col = j;
  }
  if (widest >= kRangeLimit) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT),
           column_name(env, d->colname, n, widest_col), widest);
    return -ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT;
  }
  for (int j = 0; j < n; ++j) {
    if (t[j] == 'B' || t[j] == 'S') prio[j] = static_cast<int>(widest + 2);
    if (t[j] != 'I' && t[j] != 'N') continue;
    const double r = scaled_bound_range(lp, j);
    prio[j] = r >= kRangeHuge ? 1 : static_cast<int>(widest + 2 - r);
  }
  ZLVmsg(env->results_channel, "Generated priority order by increasing bound range.\n");
  return 0;
}

// Rules 1 and 3: priority classes of the cost key (|c_j|, per nonzero for
// rule 3) of the non-continuous columns; SOS members count as such.
int priorities_by_cost(Environment *env, const Problem *lp, int rule, const char *t, int *prio) {
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  double *key = mem_calloc_n<double>(static_cast<size_t>(n));
  int *sorted = mem_alloc_n<int>(static_cast<size_t>(n));
  if (!key || !sorted) {
    mem_free(key);
    mem_free(sorted);
    return ZLV_ERR_NO_MEMORY;
  }
  int h = 0;
  for (int j = 0; j < n; ++j) {
    sorted[j] = j;
    if (t[j] == 'C' || std::fabs(d->obj[j]) <= kCostZero) continue;
    key[j] = std::fabs(d->obj[j]) * (lp_is_scaled(lp) ? d->colscale[j] : 1.0);
    if (rule == 3) key[j] = d->matcnt[j] > 0 ? key[j] / d->matcnt[j] : 0.0;
    ++h;
  }
  if (h == 0) {
    for (int j = 0; j < n; ++j) prio[j] = t[j] != 'C' ? 1 : 0;
  } else {
    sort_by_dbl_key(n, key, sorted);
    const double width = (key[sorted[n - 1]] - key[sorted[0]]) * kWidthShare / h;
    int last = -1;
    for (int k = 0; k < n; ++k) {
      const int j = sorted[k];
      if (t[j] == 'C') continue;
      prio[j] = last < 0 ? 1 : prio[last] + (key[j] - key[last] > width ? 1 : 0);
      last = j;
    }
  }
  mem_free(key);
  mem_free(sorted);
  if (rule == 1) {
    ZLVmsg(env->results_channel, "Generated priority order by decreasing cost.\n");
    return 0;
  }
  int top = 0;
  for (int j = 0; j < n; ++j) top = prio[j] > top ? prio[j] : top;
  for (int j = 0; j < n; ++j)
    if (prio[j] != 0) prio[j] = top - prio[j] + 1;
  ZLVmsg(env->results_channel,
         "Generated priority order by increasing cost per coefficient count.\n");
  return 0;
}

// Column types as the cost rules see them: continuous SOS members count as
// non-continuous.
char *order_types(const Problem *lp) {
  const ProblemData *d = lp->data;
  char *t = mem_alloc_n<char>(static_cast<size_t>(d->ncols));
  if (!t) return nullptr;
  for (int j = 0; j < d->ncols; ++j) t[j] = d->ctype ? d->ctype[j] : 'C';
  SosView sos;
  mip_sos_view(lp, &sos);
  for (int k = 0; k < sos.members; ++k)
    if (t[sos.index[k]] == 'C') t[sos.index[k]] = 'c';
  return t;
}

// Hands the columns with a nonzero priority to the caller's new arrays.
int order_result(const int *prio, int n, int *count, int **index, int **priority,
                 char **direction) {
  int c = 0;
  for (int j = 0; j < n; ++j) c += prio[j] != 0;
  *index = mem_alloc_n<int>(static_cast<size_t>(c));
  *priority = mem_alloc_n<int>(static_cast<size_t>(c));
  *direction = mem_alloc_n<char>(static_cast<size_t>(c));
  if (!*index || !*priority || !*direction) {
    mem_free(*index);
    mem_free(*priority);
    mem_free(*direction);
    return ZLV_ERR_NO_MEMORY;
  }
  c = 0;
  for (int j = 0; j < n; ++j) {
    if (prio[j] == 0) continue;
    (*index)[c] = j;
    (*priority)[c] = prio[j];
    (*direction)[c++] = 'N';
  }
  *count = c;
  return 0;
}

}  // namespace

int mip_create_order(PriorityOrder **out) {
  *out = mem_calloc_n<PriorityOrder>(1);
  return *out ? 0 : ZLV_ERR_NO_MEMORY;
}

void mip_free_order(PriorityOrder **order_p) {
  PriorityOrder *o = *order_p;
  if (!o) return;
  mem_free(o->index);
  mem_free(o->priority);
  mem_free(o->direction);
  mem_free(*order_p);
}

ZLV_EXPORT int ZLVcopyorder(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const int *priority,
                            const int *direction) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_mip(lp) || !lp_made_in(env, lp)) return error_return(env, ZLV_ERR_NOT_MIP);
  int st = lp_flush_cache(env, lp);
  MipData *mip = st ? nullptr : mip_need_data(env, lp, &st);
  if (st) return error_return(env, st);
  if (cnt == 0) {
    mip_free_order(&mip->order);
    return 0;
  }
  // The new order is made whole before the old one goes: a refused call
  // leaves the order as it was.
  PriorityOrder *fresh = nullptr;
  st = check_order(env, lp, cnt, indices, priority, direction);
  if (!st) st = mip_create_order(&fresh);
  if (!st) st = order_copy(fresh, cnt, indices, priority, direction);
  if (st) {
    mip_free_order(&fresh);
    return error_return(env, st);
  }
  mip_free_order(&mip->order);
  mip->order = fresh;
  return 0;
}

int generate_priority_order(Environment *env, Problem *lp, int rule, int *count, int **index,
                            int **priority, char **direction) {
  *count = 0;
  *index = *priority = nullptr;
  *direction = nullptr;
  if (rule < 1 || rule > 3) return ZLV_ERR_BAD_ARGUMENT;
  const int n = lp->data->ncols;
  char *t = order_types(lp);
  int *prio = mem_calloc_n<int>(static_cast<size_t>(n));
  int st = t && prio ? 0 : ZLV_ERR_NO_MEMORY;
  if (!st)
    st = rule == 2 ? priorities_by_range(env, lp, t, prio)
                   : priorities_by_cost(env, lp, rule, t, prio);
  if (!st) st = order_result(prio, n, count, index, priority, direction);
  mem_free(t);
  mem_free(prio);
  return st;
}
