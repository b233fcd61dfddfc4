// Building and applying the column dominance lists.
#include "cuts/dominance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cuts/rowwise.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/bound_list.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/tree/node.h"

namespace {

constexpr double kMinBudget = 1000.0;
constexpr double kBudgetFactor = 10.0;
constexpr double kKeepFactor = 5.0;     // budget multiple once some list exists
constexpr int kLongRow = 501;           // base rows this long are not used
constexpr int kFewCandidates = 5;       // narrowing stops at this many
constexpr double kCheaper = 1e-5;
constexpr double kIntBound = 2.1e9;  // lower bounds beyond do not fit a bound entry

// Whether a unit moved from the column with coefficient p to the one with
// coefficient b keeps a row of the sense satisfied.  A ranged row is bounded
// on both sides and needs equal coefficients, like an equality.
bool keeps_row(char sense, double b, double p) {
  const double tol = kDominanceTol * std::fabs(b);
  switch (sense) {
    case 'E':
    case 'R':
      return std::fabs(b - p) <= tol;
    case 'L':
      return p + tol >= b;
    case 'G':
      return p - tol <= b;
    default:
      return true;
  }
}

// The row of j that the candidates are taken from: the shortest among the
// rows that bind a move into j ('E' counted at half its length), else the
// shortest of j's rows; -1 when j has no rows.
int base_row(const ProblemData *d, const SearchRowwise *w, int j) {
  int binding_row = -1, any_row = -1;
  double binding_len = 0.0, any_len = 0.0;
  for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
    const int r = d->matind[p];
    const double a = d->matval[p];
    const char s = d->sense[r];
    const double len = w->end[r] - w->beg[r];
    if (any_row < 0 || len < any_len) {
      any_row = r;
      any_len = len;
    }
    if (!(s == 'E' || (s == 'L' && a > 0) || (s == 'G' && a < 0))) continue;
    const double counted = s == 'E' ? 0.5 * len : len;
    if (binding_row < 0 || counted < binding_len) {
      binding_row = r;
      binding_len = counted;
    }
  }
  return binding_row >= 0 ? binding_row : any_row;
}

// Candidate test within one row, as in the full check but only for the
// senses that restrict the move.
bool candidate(char sense, double a_j, double a_k) {
  return (sense == 'E' || sense == 'L' || sense == 'G') && keeps_row(sense, a_j, a_k);
}

struct Builder {
  const ProblemData *d;
  const SearchRowwise *w;
  std::vector<int> col_end, mark;
  std::vector<double> dense_j, dense_k;
  std::vector<char> in_set;  // members of SOS sets
  double work = 0.0;
};

// Members of SOS sets take no part in dominance: a unit moved into or out of
// one may break its set, which no row shows.
std::vector<char> sos_members(const Problem *lp, int n) {
  std::vector<char> in_set(static_cast<size_t>(n), 0);
  const SosSets *sos = lp->mip ? lp->mip->sos : nullptr;
  if (!sos) return in_set;
  for (int p = 0; p < sos->begin[sos->count]; ++p)
    if (sos->index[p] >= 0 && sos->index[p] < n) in_set[sos->index[p]] = 1;
  return in_set;
}

// Narrows the marks of row r's columns by j's other binding rows; returns
// the number of rows examined (base row included).
int narrow(Builder &b, int j, int r, int count) {
  const ProblemData *d = b.d;
  const SearchRowwise *w = b.w;
  int examined = 1;
  for (int p = d->matbeg[j]; p < b.col_end[j] && count > kFewCandidates; ++p) {
    const int s = d->matind[p];
    const double a = d->matval[p];
    const char sense = d->sense[s];
    if (s == r || !(sense == 'E' || (sense == 'L' && a > 0) || (sense == 'G' && a < 0))) continue;
    b.work += w->end[s] - w->beg[s];
    count = 0;
    for (int q = w->beg[s]; q < w->end[s]; ++q) {
      const int k = w->ind[q];
      if (b.mark[k] == examined && candidate(sense, a, w->val[q])) {
        b.mark[k] = examined + 1;
        ++count;
      }
    }
    ++examined;
  }
  return examined;
}

// The columns column j dominates.
void dominated_by(Builder &b, int j, std::vector<int> *out) {
  const ProblemData *d = b.d;
  const SearchRowwise *w = b.w;
  out->clear();
  const int r = base_row(d, w, j);
  if (r < 0 || w->end[r] - w->beg[r] >= kLongRow) return;
  double a = 0.0;
  for (int p = d->matbeg[j]; p < b.col_end[j]; ++p)
    if (d->matind[p] == r) a = d->matval[p];
  int count = 0;
  for (int q = w->beg[r]; q < w->end[r]; ++q) {
    if (candidate(d->sense[r], a, w->val[q])) {
      b.mark[w->ind[q]] = 1;
      ++count;
    }
  }
  const int examined = narrow(b, j, r, count);
  for (int p = d->matbeg[j]; p < b.col_end[j]; ++p) b.dense_j[d->matind[p]] = d->matval[p];
  b.work += d->matcnt[j];
  const double cj = d->objsen * d->obj[j];
  const DominanceMatrix matrix{d->matbeg, b.col_end.data(), d->matind, d->matval, d->sense};
  for (int q = w->beg[r]; q < w->end[r]; ++q) {
    const int k = w->ind[q];
    const double ck = d->objsen * d->obj[k];
    if (b.mark[k] == examined && k != j && d->ctype[k] != 'C' && !b.in_set[k] &&
        cj < ck - kCheaper * (1 + std::fabs(d->obj[k])) &&
        column_dominates(j, k, matrix, b.dense_j.data(), b.dense_k.data(), &b.work))
      out->push_back(k);
  }
  for (int q = w->beg[r]; q < w->end[r]; ++q) b.mark[w->ind[q]] = 0;
  for (int p = d->matbeg[j]; p < b.col_end[j]; ++p) b.dense_j[d->matind[p]] = 0.0;
}

int store_list(SearchState *state, int j, const std::vector<int> &list) {
  state->dominance_len[j] = 0;
  if (list.empty()) return 0;
  state->dominance_lists[j] = mem_alloc_n<int>(list.size());
  if (!state->dominance_lists[j]) return ZLV_ERR_NO_MEMORY;
  std::copy(list.begin(), list.end(), state->dominance_lists[j]);
  state->dominance_len[j] = static_cast<int>(list.size());
  return 0;
}

}  // namespace

int column_dominates(int j, int k, const DominanceMatrix &m, const double *dense_j, double *dense_k,
                     double *work) {
  const int *col_beg = m.beg, *col_end = m.end, *row_ind = m.ind;
  const double *val = m.val;
  const char *sense = m.sense;
  *work += col_end[k] - col_beg[k];
  for (int p = col_beg[k]; p < col_end[k]; ++p) dense_k[row_ind[p]] = val[p];
  int holds = 1;
  for (int pass = 0; pass < 2 && holds; ++pass) {
    const int c = pass == 0 ? k : j;
    for (int p = col_beg[c]; p < col_end[c] && holds; ++p) {
      const int i = row_ind[p];
      holds = keeps_row(sense[i], dense_j[i], dense_k[i]);
    }
  }
  for (int p = col_beg[k]; p < col_end[k]; ++p) dense_k[row_ind[p]] = 0.0;
  return holds;
}

void dominance_lists_free(SearchState *state) {
  if (state->dominance_lists)
    for (int j = 0; j < state->dominance_count; ++j) mem_free(state->dominance_lists[j]);
  mem_free(state->dominance_lists);
  mem_free(state->dominance_len);
  state->dominance_count = 0;
}

int dominance_lists_compute(Environment *, Problem *lp, SearchState *state) {
  dominance_lists_free(state);
  const ProblemData *d = lp->data;
  const SearchRowwise *w = state->rowwise;
  const int n = d->ncols;
  if (!w || !w->beg || !d->ctype || n == 0) return 0;
  state->dominance_len = mem_calloc_n<int>(static_cast<size_t>(n));
  state->dominance_lists = mem_calloc_n<int *>(static_cast<size_t>(n));
  if (!state->dominance_len || !state->dominance_lists) {
    dominance_lists_free(state);
    return ZLV_ERR_NO_MEMORY;
  }
  state->dominance_count = n;
  Builder b{d, w, std::vector<int>(n), std::vector<int>(n), std::vector<double>(d->nrows),
            std::vector<double>(d->nrows), sos_members(lp, n)};
  double nz = 0.0;
  for (int j = 0; j < n; ++j) {
    b.col_end[j] = d->matbeg[j] + d->matcnt[j];
    nz += d->matcnt[j];
  }
  const double budget = std::max(kMinBudget, kBudgetFactor * (n * std::log2(n) + nz));
  bool any = false;
  std::vector<int> list;
  int st = 0;
  for (int j = 0; j < n && !st; ++j) {
    if (d->ctype[j] == 'C' || b.in_set[j]) continue;
    if ((!any && b.work > budget) || (any && b.work > kKeepFactor * budget)) break;
    dominated_by(b, j, &list);
    st = store_list(state, j, list);
    any = any || !list.empty();
  }
  if (!any) dominance_lists_free(state);
  return st;
}

int dominance_apply_node(Environment *env, Problem *lp, const NodeBoundTarget &t) {
  const SearchState *state = t.state;
  const Node *node = t.node;
  if (!node || node->direction != 'D' || !state->dominance_len) return 0;
  const int j = node->branch_column;
  if (j < 0 || j >= state->dominance_count || state->dominance_len[j] == 0) return 0;
  const ProblemData *nd = t.nodelp->data;
  for (int q = 0; q < state->dominance_len[j]; ++q) {
    const int k = state->dominance_lists[j][q];
    const double lower = state->global_lb[k];
    // k's lower bound raised on the path (a branch or a fixing): holding k
    // at the global lower bound would cross the bounds and lose the node.
    if (lower <= -kIntBound || nd->lb[k] > lower || nd->ub[k] <= lower) continue;
    const int v = static_cast<int>(lower);
    const int st = boundlist_set(t.bounds, k, kBoundUpper, v, lp->data->ctype[k]);
    if (st) return st;
    node_lp_set_upper(env, t.nodelp, k, v);
  }
  return 0;
}
