// The node record: creation, copying, freeing, its accounted size and its
// selection key under the tree's node-selection rule.
#include "search/tree/node.h"

#include "env/mem.h"
#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "search/tree/tree.h"

namespace {

// Keeps the alternative key finite for a zero estimate.
constexpr double kEstimateGuard = 1e-10;
// Variable rules under which the branching step has set a better estimate
// than the infeasibility-based one.
constexpr int kVarSelectPseudo = 2;
constexpr int kVarSelectPseudoReduced = 4;

// Rules 2 and 3 recompute the estimate from the infeasibility sum unless the
// branching rule or the node's maker gave one.
void refresh_estimate(const SearchState *state, Node *node) {
  const int vrule = state->tree->variable_rule;
  if (vrule == kVarSelectPseudo || vrule == kVarSelectPseudoReduced || node->direction == 'X')
    return;
  node->estimate = node->infeas_sum * state->degrade_per_infeas;
}

}  // namespace

Node *node_alloc() { return mem_alloc_n<Node>(1); }

Node *node_create() {
  Node *node = node_alloc();
  if (!node) return nullptr;
  *node = Node{};
  node->sequence = -1;
  node->kind = 'F';
  node->direction = 'N';
  return node;
}

void node_copy(Node *dst, const Node *src) {
  if (!dst || !src) return;
  *dst = *src;
  dst->warm_start = nullptr;
  dst->words = nullptr;
  dst->sequence = -1;
}

void node_free(Node **node) {
  if (!node || !*node) return;
  mem_free((*node)->words);
  warmstart_free(&(*node)->warm_start);
  mem_free(*node);
}

double node_mem_size(const Node *node) {
  if (!node) return 0.0;
  double bytes = static_cast<double>(kNodeRecordBytes) + 4.0 * node->word_count;
  if (node->warm_start)
    bytes += static_cast<double>(kWarmStartRecordBytes + warmstart_data_size(node->warm_start));
  return bytes;
}

double node_estimate(SearchState *state, Node *node) {
  if (!node || !state || !state->tree) return 0.0;
  switch (state->tree->rule) {
    case NODE_SELECT_DEPTH_FIRST:
      // An unnumbered node ranks ahead of every node numbered so far.
      return node->sequence >= 0 ? -static_cast<double>(node->sequence)
                                 : -static_cast<double>(state->nodes_created) - 1.0;
    case NODE_SELECT_BEST_BOUND:
      return node->bound;
    case NODE_SELECT_BEST_ESTIMATE:
      refresh_estimate(state, node);
      return node->parent_objective + node->estimate;
    case NODE_SELECT_ALT_ESTIMATE:
      refresh_estimate(state, node);
      return (node->estimate + node->parent_objective - state->reference_objective) /
             (node->estimate + kEstimateGuard);
    default:
      return 0.0;
  }
}
