// The tests that stop a search before its next node, in their order, and
// the test whether the objective can only take values on a grid.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/callback.h"
#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/hooks/cut_hooks.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

constexpr double kTiny = 1e-10;
constexpr double kCoefTol = 1e-8;      // a scaled coefficient this close to an integer is one
constexpr double kObjScale = 100.0;    // coefficients are measured in hundredths
constexpr double kGcdOverflow = 2.1e9; // beyond int: no common divisor is sought

int with_incumbent(bool has, int feasible, int none) { return has ? feasible : none; }

bool whole(double v) { return std::fabs(v - std::round(v)) <= kCoefTol; }
bool whole_or_infinite(double v) { return std::fabs(v) >= kInfBound || whole(v); }

// Takes the columns of the lazy constraints in lp's search out of the set
// (their rows may also hold range columns, beyond the set).
void leave_lazy_columns(const Problem *lp, std::vector<char> &in_set) {
  const SearchState *state = lp->mip && lp->mip->search ? lp->mip->search : nullptr;
  if (!state || cut_hooks().store_count(state->user_cuts) == 0) return;
  const size_t width = std::max(in_set.size(), static_cast<size_t>(lp->data->ncols_rng));
  std::vector<char> lazy(width, 0);
  cut_hooks().mark_columns(state->user_cuts, CUT_LAZY, lazy.data());
  for (size_t j = 0; j < in_set.size(); ++j)
    if (lazy[j]) in_set[j] = 0;
}

// The continuous columns that take whole values in an optimal completion of
// every assignment of the integer columns, so that a cost on them keeps the
// objective on its grid.  Such columns meet only rows whose rhs (and range)
// are whole, whose integer columns have whole coefficients and whose
// remaining continuous part is one column with coefficient +-1 or two with
// +1 and -1; their bounds are whole or infinite.  With the integer columns
// fixed, these rows leave a system over the columns of the set whose matrix
// has at most one +1 and one -1 per row, the transpose of an incidence
// matrix and so totally unimodular: its vertices are whole, and a linear
// objective attains its optimum at one.  The set starts with every
// continuous column of whole bounds and loses the columns of every row that
// breaks the rule until no row does.  Lazy constraints are rows too, which
// the matrix lacks: a continuous column in one starts outside the set (user
// cuts cut off no solution and do not count).  0 or 1001.
int whole_continuous_columns(Environment *env, const Problem *lp, std::vector<char> &in_set) {
  const ProblemData *d = lp->data;
  const int m = d->nrows, n = d->ncols;
  auto *P = const_cast<Problem *>(lp);
  std::vector<double> lb, ub, rhs, rng, val;
  std::vector<int> beg, ind;
  std::vector<char> sense;
  int nz = 0;
  for (int j = 0; j < n; ++j) nz += d->matcnt[j];
  try {
    in_set.assign(static_cast<size_t>(n), 0);
    lb.resize(static_cast<size_t>(n) + 1);
    ub.resize(static_cast<size_t>(n) + 1);
    rhs.assign(static_cast<size_t>(m) + 1, 0.0);
    rng.assign(static_cast<size_t>(m) + 1, 0.0);
    sense.assign(static_cast<size_t>(m) + 1, 'E');
    beg.resize(static_cast<size_t>(n) + 1);
    ind.resize(static_cast<size_t>(nz) + 1);
    val.resize(static_cast<size_t>(nz) + 1);
  } catch (...) {
    return ZLV_ERR_NO_MEMORY;
  }
  if (n > 0 && !ZLVgetlb(env, P, lb.data(), 0, n - 1) && !ZLVgetub(env, P, ub.data(), 0, n - 1))
    for (int j = 0; j < n; ++j)
      if ((!d->ctype || d->ctype[j] == 'C') && whole_or_infinite(lb[j]) &&
          whole_or_infinite(ub[j]))
        in_set[static_cast<size_t>(j)] = 1;
  leave_lazy_columns(lp, in_set);
  const bool any = std::find(in_set.begin(), in_set.end(), 1) != in_set.end();
  int count = 0, surplus = 0;
  if (!any || m == 0 ||
      ZLVgetcols(env, P, &count, beg.data(), ind.data(), val.data(), nz, &surplus, 0, n - 1) ||
      ZLVgetrhs(env, P, rhs.data(), 0, m - 1) || ZLVgetsense(env, P, sense.data(), 0, m - 1)) {
    std::fill(in_set.begin(), in_set.end(), 0);
    return 0;
  }
  if (d->rngval) ZLVgetrngval(env, P, rng.data(), 0, m - 1);
  beg[static_cast<size_t>(n)] = count;
  // A row breaks the rule once: then every column of the set in it leaves
  // the set, and each row of such a column holds a continuous column
  // outside the set and breaks the rule in turn.  The set left is what no
  // breaking row reaches through the columns of the set.
  std::vector<int> plus(static_cast<size_t>(m)), minus(static_cast<size_t>(m)),
      other(static_cast<size_t>(m)), row_beg(static_cast<size_t>(m) + 1, 0);
  for (int j = 0; j < n; ++j) {
    const bool set = in_set[static_cast<size_t>(j)] != 0;
    const bool integer = d->ctype && (d->ctype[j] == 'B' || d->ctype[j] == 'I');
    for (int k = beg[j]; k < beg[j + 1]; ++k) {
      const size_t i = static_cast<size_t>(ind[k]);
      if (set) ++row_beg[i + 1];
      if (set && std::fabs(val[k] - 1.0) <= kCoefTol)
        ++plus[i];
      else if (set && std::fabs(val[k] + 1.0) <= kCoefTol)
        ++minus[i];
      else if (set || !integer || !whole(val[k]))
        ++other[i];
    }
  }
  // The columns of the set per row.
  for (int i = 0; i < m; ++i) row_beg[static_cast<size_t>(i) + 1] += row_beg[static_cast<size_t>(i)];
  std::vector<int> row_cols(static_cast<size_t>(row_beg[static_cast<size_t>(m)]) + 1);
  std::vector<int> fill(row_beg.begin(), row_beg.end() - 1);
  for (int j = 0; j < n; ++j)
    if (in_set[static_cast<size_t>(j)])
      for (int k = beg[j]; k < beg[j + 1]; ++k) row_cols[static_cast<size_t>(fill[ind[k]]++)] = j;
  std::vector<char> broken(static_cast<size_t>(m), 0);
  std::vector<int> queue;
  for (int i = 0; i < m; ++i) {
    const size_t r = static_cast<size_t>(i);
    const bool rhs_whole = whole(rhs[r]) && (sense[r] != 'R' || whole(rng[r]));
    if (row_beg[r + 1] > row_beg[r] &&
        (!rhs_whole || other[r] > 0 || plus[r] > 1 || minus[r] > 1)) {
      broken[r] = 1;
      queue.push_back(i);
    }
  }
  while (!queue.empty()) {
    const size_t r = static_cast<size_t>(queue.back());
    queue.pop_back();
    for (int p = row_beg[r]; p < row_beg[r + 1]; ++p) {
      const int j = row_cols[static_cast<size_t>(p)];
      if (!in_set[static_cast<size_t>(j)]) continue;
      in_set[static_cast<size_t>(j)] = 0;
      for (int k = beg[j]; k < beg[j + 1]; ++k)
        if (!broken[static_cast<size_t>(ind[k])]) {
          broken[static_cast<size_t>(ind[k])] = 1;
          queue.push_back(ind[k]);
        }
    }
  }
  return 0;
}

}  // namespace

int int_gcd(int a, int b) {
  while (b != 0) {
    const int r = a % b;
    a = b;
    b = r;
  }
  return a;
}


int search_gap_status(double incumbent, double best_bound, double rel_gap, double abs_gap) {
  const double gap = std::fabs(incumbent - best_bound);
  if ((std::fabs(incumbent) + kTiny) * rel_gap > gap || gap < abs_gap)
    return best_bound == incumbent ? ZLV_STAT_INTEGER_OPTIMAL_SOLUTION
                                   : ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE;
  return 0;
}

int search_check_limits(Environment *env, SearchState *state, NodeWork *settings,
                        CallbackContext *context) {
  const MipParamBlock *p = run_mip(env);
  const bool has = incumbent_has_solution(state->incumbent) != 0;
  if (p->mip_callback && p->mip_callback(env, context, ZLV_CB_MIP, p->mip_callback_handle) != 0)
    return with_incumbent(has, ZLV_STAT_ABORTED_INTEGER_FEASIBLE,
                          ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION);
  if (elapsed_seconds(env) - settings->par->start_time > settings->par->time_limit)
    return with_incumbent(has, ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE,
                          ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  if (state->nodes_processed - settings->par->nodes_at_start >= settings->par->node_limit)
    return with_incumbent(has, ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE,
                          ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  if (incumbent_solution_count(state->incumbent) >= settings->par->solution_limit)
    return ZLV_STAT_SOLUTION_LIMIT_EXCEEDED_INTEGER_FEASIBLE;
  if (has) {
    const int gap = search_gap_status(incumbent_objective(state->incumbent), state->best_bound,
                                      settings->par->rel_gap, settings->par->abs_gap);
    if (gap) return gap;
  }
  // The tree's limit is in bytes, converted from the megabytes of the parameter.
  if (state->tree && tree_memory_used(state->tree) > state->tree->tree_memory_limit)
    return with_incumbent(has, ZLV_STAT_MEMORY_LIMIT_EXCEEDED_INTEGER_FEASIBLE,
                          ZLV_STAT_MEMORY_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
  return 0;
}

int objective_is_integral(Environment *env, const Problem *lp, int *integral, double *step) {
  if (integral) *integral = 0;
  if (step) *step = 0.0;
  const ProblemData *d = lp->data;
  const double offset = std::fabs(d->objoffset);
  if (offset - std::floor(offset + kTiny) > kTiny) return 0;
  std::vector<double> c;
  try {
    c.resize(static_cast<size_t>(d->ncols) + 1);
  } catch (...) {
    return ZLV_ERR_NO_MEMORY;
  }
  if (d->ncols > 0) ZLVgetobj(env, const_cast<Problem *>(lp), c.data(), 0, d->ncols - 1);
  std::vector<char> whole_valued;
  bool costed_continuous = false;
  for (int j = 0; j < d->ncols; ++j)
    if ((!d->ctype || d->ctype[j] == 'C') && std::fabs(c[j]) > kTiny) costed_continuous = true;
  if (costed_continuous) {
    const int st = whole_continuous_columns(env, lp, whole_valued);
    if (st) return st;
  }
  for (int j = 0; j < d->ncols; ++j) {
    if (std::fabs(c[j]) > kTiny) c[j] = kObjScale * std::fabs(c[j]);
    const bool continuous = !d->ctype || d->ctype[j] == 'C';
    if (continuous && c[j] > kCoefTol && !whole_valued[static_cast<size_t>(j)]) return 0;
    if (c[j] - std::floor(c[j] + kCoefTol) > kCoefTol) return 0;
  }
  double g = kObjScale;
  bool first = true;
  for (int j = 0; j < d->ncols; ++j) {
    if (!(c[j] > kCoefTol)) continue;
    if (!first && g < 2.0) break;
    const double whole = std::floor(c[j] + kCoefTol);
    if (c[j] >= kGcdOverflow)
      g = 0.0;
    else
      g = first ? whole : int_gcd(static_cast<int>(g), static_cast<int>(whole));
    first = false;
  }
  if (integral) *integral = g >= kObjScale ? 1 : 0;
  if (step) *step = g / kObjScale;
  return 0;
}
