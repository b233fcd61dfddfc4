// Trial LPs of rule 2 beyond the columns that have no pseudo costs yet.
// A pseudo cost learnt from one trial or one branching says little about
// the next node, and the branchings near the top of the tree, made on such
// costs, decide how large the tree grows.  Below the root the candidates
// whose costs rest on few observations are therefore tried again, the
// most promising first, while node LPs are large enough for a trial to be
// cheap next to them.  The trials run long enough to re-optimise the node
// LP: a trial cut short after a few pivots reports a change far below the
// child's, which neither ranks the candidates nor bounds the children.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "search/branch/branch.h"
#include "search/branch/strong_rules.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"

namespace {

constexpr double kNoCutoff = 1e74;  // a cutoff beyond this is none
// Columns with unreliable pseudo costs are tried only while a node LP takes
// this many iterations or more on average: a trial restarts from the
// node's basis (a refactorization), which on small node LPs costs as much
// as the LP itself.
constexpr int kReliableNodeIterations = 100;
// ... or while the node LP has at least this many columns per row: pricing
// its columns then costs each iteration, of a node LP and of a trial alike,
// far more than refactorizing its few rows, so that a trial costs what its
// iterations cost however few the node LP takes (a wide set partitioning
// model's node LPs take about ten).
constexpr int kWideColumnsPerRow = 100;
// Observations after which a pseudo cost counts as reliable on such a wide
// node LP: its trials are cheap next to the nodes that a poor branching
// adds, so the costs are checked more often before they are trusted.
constexpr int kWideReliableObservations = 5;

bool wide_node_lp(int rows, int columns) {
  return static_cast<double>(columns) >=
         static_cast<double>(kWideColumnsPerRow) * std::max(rows, 1);
}
// The raised iteration limit: at most this many iterations, at most one per
// kRowsPerIteration rows (a dual simplex re-optimisation after one bound
// change takes a share of the rows in pivots), and
//  - below the root, at most half a node LP's iterations on average;
//  - at the root, at most the root's own iterations spread over the trials
//    of its candidates (both sides), so that the pseudo-cost
//    initialisation costs no more than the root did.
constexpr int kMostTrialIterations = 200;
constexpr int kRowsPerIteration = 8;

}  // namespace

int node_lp_iterations(const SearchState *state) {
  if (state->nodes_processed < 1) return 0;
  return (state->iterations - state->root_iterations) / state->nodes_processed;
}

bool search_has_cutoff(const SearchState *state) {
  return std::fabs(incumbent_cutoff(state->incumbent)) <= kNoCutoff;
}

bool reliability_trials(const SearchState *state, int at_root, int rows, int columns) {
  if (at_root || !search_has_cutoff(state)) return false;
  if (wide_node_lp(rows, columns)) return true;
  return node_lp_iterations(state) >= kReliableNodeIterations;
}

int reliable_observations(const SearchState *state, int at_root, int rows, int columns) {
  if (!reliability_trials(state, at_root, rows, columns)) return 0;
  return wide_node_lp(rows, columns) ? kWideReliableObservations : kReliableObservations;
}

int trial_iteration_limit(const SearchState *state, int at_root, int parameter, int count,
                          int rows, int columns) {
  const int own = pseudo_trial_iteration_limit(parameter, rows, columns);
  const bool raised =
      at_root ? search_has_cutoff(state) : reliability_trials(state, at_root, rows, columns);
  if (parameter > 0 || !raised) return own;
  const int share = at_root ? state->root_iterations / (2 * std::max(count, 1))
                            : node_lp_iterations(state) / 2;
  return std::max(own, std::min({share, rows / kRowsPerIteration, kMostTrialIterations}));
}

int trial_candidate_list(const SearchState *state, const NodeWork *s, const int *cols, int ncols,
                         int reliable, int *pos) {
  int n = 0;
  std::vector<std::pair<double, int>> unsure;  // (-score, position)
  for (int i = 0; i < s->frac_count; ++i) {
    const int j = cols[i];
    if (j < 0 || j >= ncols) continue;
    const int count = state->pc_count[j];
    if (count == 0) {
      if (pos) pos[n] = i;
      ++n;
      continue;
    }
    const double f = s->cand_frac[i];
    if (count < 0 || count >= reliable || f <= s->par->inttol || f >= 1.0 - s->par->inttol)
      continue;
    unsure.emplace_back(-branch_score(f * state->pc_down[j], (1.0 - f) * state->pc_up[j]), i);
  }
  std::sort(unsure.begin(), unsure.end());
  const int room = std::min(static_cast<int>(unsure.size()), std::max(kReliableTrials - n, 0));
  for (int k = 0; k < room; ++k) {
    if (pos) pos[n] = unsure[k].second;
    ++n;
  }
  return n;
}

void pseudocost_trial_update(SearchState *state, int col, double f, double inttol, double down,
                             double up) {
  if (f <= inttol || f >= 1.0 - inttol) return;
  state->pc_down[col] = std::max(state->pc_down[col], down / f);
  state->pc_up[col] = std::max(state->pc_up[col], up / (1.0 - f));
  ++state->pc_count[col];
}

double trial_floor(const TrialDecision &d) {
  double floor = 0.0;
  for (size_t i = 0; i < d.tried_down.size() && i < d.tried_up.size(); ++i)
    if (d.tried_down[i] >= 0.0 && d.tried_up[i] >= 0.0)
      floor = std::max(floor, std::min(d.tried_down[i], d.tried_up[i]));
  return floor;
}
