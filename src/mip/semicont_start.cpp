// Extending the priority order and the MIP start to the indicator columns of
// the semi-continuous reformulation, and putting the caller's start back.
#include "mip/semicont_start.h"

#include <algorithm>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_services.h"
#include "mip/semicont.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// A start value that start processing ignores.
constexpr double kNoValue = 1e20;

// Count is left to the caller, which raises it only once the new entries are filled. Priority and
// direction are optional arrays and stay absent if they were.
bool grow_order(PriorityOrder *o, size_t n) {
  if (!mem_grow_n(&o->index, n)) return false;
  if (o->priority && !mem_grow_n(&o->priority, n)) return false;
  return !o->direction || mem_grow_n(&o->direction, n);
}

bool grow_start(MipStart *s, size_t n) {
  return mem_grow_n(&s->index, n) && mem_grow_n(&s->value, n);
}

}  // namespace

int semicont_extend_order(Environment *env, Problem *lp, const SemicontRecord *r) {
  PriorityOrder *o = lp->mip->order;
  if (!o || !run_mip(env)->mip_order_ind) return 0;
  const int old = o->count;
  if (!grow_order(o, static_cast<size_t>(old + r->count))) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < r->count; ++k) {
    const int j = r->columns[k];
    // Only the old entries are searched; a column not listed gives at == old, which selects the
    // defaults below.
    const int *found = std::find(o->index, o->index + old, j);
    const int at = static_cast<int>(found - o->index);
    const int to = old + k;
    o->index[to] = r->first_col + k;
    if (o->priority) o->priority[to] = at < old ? o->priority[at] : 0;
    if (o->direction) o->direction[to] = at < old ? o->direction[at] : 'N';
  }
  o->count = old + r->count;
  return 0;
}

int semicont_extend_start(Environment *env, Problem *lp, SemicontRecord *r) {
  MipStart *s = lp->mip->start;
  if (!s || !run_mip(env)->mip_start_ind) return 0;
  const ProblemData *d = lp->data;
  const int old = s->count;
  r->start_values = mem_alloc_n<double>(static_cast<size_t>(old));
  if (!r->start_values || !grow_start(s, static_cast<size_t>(old + r->count)))
    return ZLV_ERR_NO_MEMORY;
  std::copy(s->value, s->value + old, r->start_values);
  // Set only after both allocations succeeded, so a failure leaves -1 and the restore does not
  // take the start for an extended one.
  r->start_count = old;
  // Start values by column, gathered before the next loop overwrites those of 'S' columns. If a
  // column is listed twice, the last entry counts.
  std::vector<double> at(static_cast<size_t>(d->ncols), kNoValue);
  for (int e = 0; e < old; ++e)
    if (s->index[e] >= 0 && s->index[e] < d->ncols) at[static_cast<size_t>(s->index[e])] = s->value[e];
  // The types still read 'S' here because the rewrite retypes the columns only after this step.
  for (int e = 0; e < old; ++e)
    if (s->index[e] >= 0 && s->index[e] < d->ncols && d->ctype[s->index[e]] == 'S')
      s->value[e] = kNoValue;
  const double tol = run_general(env)->feasibility_tol;
  for (int k = 0; k < r->count; ++k) {
    const double v = at[static_cast<size_t>(r->columns[k])];
    s->index[old + k] = r->first_col + k;
    // With lower bound 2, a start value of 5 gives 1 and 0 gives 0; a missing value is still 1e20
    // and so gives 1.
    s->value[old + k] = v >= r->lower[k] - tol ? 1.0 : 0.0;
  }
  s->count = old + r->count;
  return 0;
}

void semicont_restore_start(Problem *lp, const SemicontRecord *r) {
  MipStart *s = lp->mip->start;
  if (!s) return;
  // The extended start is recognised by its count and its trailing indicator indices alone; values
  // are not compared. With 3 caller entries and 2 columns, it has 5 entries, the last two naming
  // first_col and first_col + 1.
  bool ours = r->start_count >= 0 && s->count == r->start_count + r->count;
  for (int k = 0; ours && k < r->count; ++k)
    ours = s->index[r->start_count + k] == r->first_col + k;
  if (ours) {
    std::copy(r->start_values, r->start_values + r->start_count, s->value);
    s->count = r->start_count;
    return;
  }
  if (r->first_col < 0) return;
  SearchResultView view = {};
  mip_search_result_view(lp, &view);
  // The undo has already put the 'S' and 'N' types back, but has not yet deleted the indicator
  // columns, so both tests below hold.
  const char *ctype = lp->data->ctype;
  int kept = 0;
  for (int e = 0; e < s->count; ++e) {
    const int k = s->index[e] - r->first_col;
    if (k >= 0 && k < r->count) {
      const int j = r->columns[k];
      if (ctype[j] != 'S' || !view.incumbent_x) continue;
      s->index[e] = j;
      s->value[e] = view.incumbent_x[j];
    }
    // Compacts in place; kept never exceeds e, so no unread entry is overwritten.
    s->index[kept] = s->index[e];
    s->value[kept++] = s->value[e];
  }
  s->count = kept;
}
