// Bases between an LP and the network extracted from it: the LP's start
// basis as the network's starting basis, and the network's basis as the
// LP's start.
#include <algorithm>
#include <vector>

#include "network/net_extract.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// LP basis statuses.
constexpr int kAtLower = 0;
constexpr int kBasic = 1;

// The LP row of an arc that stands for a row slack or a range column, else
// -1.
int arc_row(const NetExtraction *ext, int arc) {
  const int j = ext->arc_map[arc];
  if (j < 0) return -1 - j;
  return j >= ext->structural ? ext->range_row[j - ext->structural] : -1;
}

// Nonbasic status of a column outside the network: the bound its cost
// prefers, the other one when that is infinite, free at zero when both are.
int preferred_bound_status(const ProblemData *d, int j) {
  const bool lower_first = (d->obj[j] >= 0.0) == (d->objsen == 1);
  const bool has_lb = d->lb[j] > -kBoundThreshold, has_ub = d->ub[j] < kBoundThreshold;
  if (lower_first) return has_lb ? 0 : (has_ub ? 2 : 3);
  return has_ub ? 2 : (has_lb ? 0 : 3);
}

}  // namespace

int net_basis_from_lp(Environment *env, const NetExtraction *ext, Problem *lp, NetProblem *net) {
  const ProblemData *d = lp->data;
  std::vector<int> cstat(static_cast<size_t>(d->ncols)), rstat(static_cast<size_t>(d->nrows));
  int st = ZLVgetbase(env, lp, cstat.data(), rstat.data());
  if (st != 0) return st;
  std::vector<int> row_for_node = rstat;  // rows whose status went to an arc count 0
  std::vector<int> astat(static_cast<size_t>(ext->arcs)), nstat(static_cast<size_t>(ext->nodes));
  for (int a = 0; a < ext->arcs; ++a) {
    const int r = arc_row(ext, a);
    if (r >= 0) {
      astat[a] = rstat[r];
      row_for_node[r] = 0;
    } else {
      astat[a] = cstat[ext->arc_map[a]];
    }
  }
  for (int v = 0; v < ext->nodes; ++v) {
    const int r = ext->node_map[v];
    nstat[v] = r < 0 || row_for_node[r] == kBasic ? 1 : 0;
  }
  return ZLVNETcopybase(env, net, astat.data(), nstat.data());
}

int net_basis_to_lp(Environment *env, const NetExtraction *ext, NetProblem *net, Problem *lp,
                    int *cstat_out, int *rstat_out) {
  const ProblemData *d = lp->data;
  std::vector<int> astat(static_cast<size_t>(ext->arcs)), nstat(static_cast<size_t>(ext->nodes));
  int st = ZLVNETgetbase(env, net, astat.data(), nstat.data());
  if (st != 0) return st;
  std::vector<int> cstat(static_cast<size_t>(d->ncols), -1), rstat(static_cast<size_t>(d->nrows), 0);
  for (int a = 0; a < ext->arcs; ++a) {
    const int r = arc_row(ext, a);
    if (r >= 0) {
      rstat[r] = astat[a] == kBasic ? kBasic : kAtLower;
    } else {
      cstat[ext->arc_map[a]] = astat[a];
    }
  }
  for (int j = 0; j < d->ncols; ++j) {
    if (cstat[j] < 0) cstat[j] = preferred_bound_status(d, j);
  }
  std::vector<char> in_network(static_cast<size_t>(d->nrows), 0);
  for (int v = 0; v < ext->nodes; ++v) {
    const int r = ext->node_map[v];
    if (r < 0) continue;
    in_network[r] = 1;
    if (nstat[v] == 1) rstat[r] = kBasic;
  }
  for (int r = 0; r < d->nrows; ++r) {
    if (!in_network[r]) rstat[r] = kBasic;
  }
  if (!cstat_out && !rstat_out) return ZLVcopybase(env, lp, cstat.data(), rstat.data());
  if (cstat_out) std::copy(cstat.begin(), cstat.end(), cstat_out);
  if (rstat_out) std::copy(rstat.begin(), rstat.end(), rstat_out);
  return 0;
}
