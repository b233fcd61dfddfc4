// Planning of the out-of-core factorization: which panels are factored in
// memory with their subtree, which subtree roots hand on an update matrix,
// and which are factored in runs against sources read from the files.
//
// The choice between the last two is a cost estimate of the file traffic:
// a seek is counted as 10000 doubles moved.  A subtree root that would hand
// on an update matrix costs writing and reading that matrix (c2·(c2 + 1)
// doubles and a seek per run of its rows that falls into one block of
// panels); factoring the subtree's panels in runs instead costs, for every
// panel, reading its rows that lie in other blocks.  Whichever is cheaper
// (with a margin favouring the runs) wins.
#include <algorithm>
#include <limits>
#include <vector>

#include "chol/chol_factor.h"
#include "chol/chol_outofcore.h"
#include "chol/chol_workspace.h"
#include "env/error.h"
#include "zolva.h"

namespace {

constexpr double kSeekCost = 10000.0;
constexpr double kUpdateMargin = 1.1;
constexpr double kUpdateSlack = 100.0;

int panel_first(const int *map, int j) { return chol_is_first(map, j) ? j : map[j]; }

int panel_width(const FactorThread *r, int f) { return r->panel[f] - f + 1; }

// Within a supernode a panel's parent is the next panel; the last panel's
// parent is the first panel of the supernode holding its first row below
// the supernode (n for a root).
int panel_parent(const FactorThread *r, int f) {
  int first = panel_first(r->supernode, f);
  int last = r->supernode[first];
  if (r->panel[f] < last) return r->panel[f] + 1;
  int w = panel_width(r, f);
  if (r->counts[f] <= w) return r->dimension;
  return panel_first(r->supernode, r->row_list[f][w]);
}

// Cost of the rows below panel f that lie in other blocks than f, and the
// number of runs of rows of one block among them.
double rows_traffic(const FactorThread *r, const std::vector<int> &block_of, int f, int *runs) {
  int c = r->counts[f];
  int w = panel_width(r, f);
  int c2 = c - w;
  const int *rows = r->row_list[f] + w;
  double cost = 0.0;
  *runs = 0;
  for (int i = 0; i < c2;) {
    int b = block_of[static_cast<size_t>(rows[i])];
    int k = i + 1;
    while (k < c2 && block_of[static_cast<size_t>(rows[k])] == b) ++k;
    if (b != block_of[static_cast<size_t>(f)]) cost += static_cast<double>(w) * (c2 - i) + kSeekCost;
    ++*runs;
    i = k;
  }
  return cost;
}

// Blocks: consecutive panels from column 0 grouped while they fit the area.
std::vector<int> plan_blocks(const FactorThread *r, int64_t area) {
  int n = r->dimension;
  std::vector<int> block_of(static_cast<size_t>(n), 0);
  int b = 0;
  for (int col = 0; col < n; ++b) {
    int taken = 0;
    int end = outofcore_panel_run(r, area, col, 0, 0, &taken);
    if (taken == 0) end = r->panel[col] + 1;
    std::fill(block_of.begin() + col, block_of.begin() + end, b);
    col = end;
  }
  return block_of;
}

void plan_tree_modes(const FactorThread *r, int64_t area, int *modes) {
  int n = r->dimension;
  std::vector<double> subtree(static_cast<size_t>(n) + 1, 0.0);
  subtree[static_cast<size_t>(n)] = std::numeric_limits<double>::infinity();
  for (int f = 0; f < n; f = r->panel[f] + 1) {
    subtree[static_cast<size_t>(f)] += static_cast<double>(outofcore_panel_storage(r, f));
    int p = panel_parent(r, f);
    if (p < n) subtree[static_cast<size_t>(p)] += subtree[static_cast<size_t>(f)];
  }
  const double fit = static_cast<double>(area);
  for (int f = 0; f < n; f = r->panel[f] + 1) {
    if (subtree[static_cast<size_t>(f)] > fit) modes[f] = 2;
    else modes[f] = subtree[static_cast<size_t>(panel_parent(r, f))] <= fit ? 0 : 1;
  }
}

// Subtrees whose update matrix would cost more traffic than factoring
// their panels in runs become runs.
void plan_by_cost(const FactorThread *r, int64_t area, int *modes) {
  int n = r->dimension;
  std::vector<int> block_of = plan_blocks(r, area);
  std::vector<double> cost(static_cast<size_t>(n), 0.0);
  int runs = 0;
  for (int f = 0; f < n; f = r->panel[f] + 1)
    if (modes[f] != 2) cost[static_cast<size_t>(f)] = rows_traffic(r, block_of, f, &runs);
  for (int f = 0; f < n; f = r->panel[f] + 1) {
    int p = panel_parent(r, f);
    if (p < n) cost[static_cast<size_t>(p)] += cost[static_cast<size_t>(f)];
  }
  for (int s = 0; s < n;) {
    while (s < n && modes[s] == 2) s = r->panel[s] + 1;
    int root = s;
    while (root < n && modes[root] != 1) root = r->panel[root] + 1;
    if (root >= n) break;
    double c2 = r->counts[root] - panel_width(r, root);
    rows_traffic(r, block_of, root, &runs);
    double update_cost = kUpdateMargin * (c2 * (c2 + 1) + kSeekCost * runs) + kUpdateSlack;
    if (update_cost > cost[static_cast<size_t>(root)])
      for (int f = s; f <= r->panel[root]; f = r->panel[f] + 1) modes[f] = 2;
    s = r->panel[root] + 1;
  }
}

}  // namespace

int64_t outofcore_panel_storage(const FactorThread *r, int f) {
  int64_t c = r->counts[f];
  int64_t w = panel_width(r, f);
  return c * w - (w * w - w) / 2;
}

int outofcore_plan_modes(FactorThread *r, int64_t area) {
  int *modes = r->store->modes;
  plan_tree_modes(r, area, modes);
  plan_by_cost(r, area, modes);
  return 0;
}

double outofcore_update_size(const FactorThread *r) {
  double total = 0.0;
  for (int f = 0; f < r->dimension; f = r->panel[f] + 1) {
    if (r->store->modes[f] != 1) continue;
    double c2 = r->counts[f] - panel_width(r, f);
    total += c2 * (c2 + 1) / 2;
  }
  return total;
}

int outofcore_panel_run(const FactorThread *r, int64_t budget, int column, int mode2_only,
                        int backward, int *count) {
  int64_t used = 0;
  int taken = 0;
  int col = column;
  if (!backward) {
    while (col < r->dimension) {
      if (mode2_only && r->store->modes[col] != 2) break;
      int64_t s = outofcore_panel_storage(r, col);
      if (used + s > budget) break;
      used += s;
      ++taken;
      col = r->panel[col] + 1;
    }
  } else {
    while (col > 0) {
      int f = panel_first(r->panel, col - 1);
      int64_t s = outofcore_panel_storage(r, f);
      if (used + s > budget) break;
      used += s;
      ++taken;
      col = f;
    }
  }
  if (count) *count = taken;
  return col;
}
