// The node record of the branch-and-cut search: one open subproblem, its
// bound changes against the root (unpacked in the search's bound list while
// kind is 'F', packed into 32-bit words once kind is 'T'), the figures that
// rank it for selection and an optional warm start.
#pragma once

#include <cstddef>
#include <cstdint>

struct NodeWarmStart;
struct SearchState;

struct Node {
  double infeas_sum;        // integer infeasibility of the parent's LP solution
  double estimate;          // expected degradation to an integer solution (root 1e37)
  double parent_objective;  // LP objective of the parent
  double bound;             // lower bound on every solution of the subproblem
  double branch_value;      // branching column's value in the parent's LP solution
  NodeWarmStart *warm_start;
  uint32_t *words;          // packed bound changes and basis statuses
  int word_count;
  int list_entries;         // entries of the explicit list inside the words
  int branch_column;
  int sos_set;              // branched SOS set of an 'L'/'R' child, else 0
  int depth;
  int parent_infeas_count;  // integer-infeasible columns of the parent
  int packed_rows;          // node LP rows when the basis was packed
  int parent_number;        // node being processed when this one was made
  int sequence;             // creation order; -1 none; root 0
  char kind;                // 'F' unpacked, 'T' packed
  char direction;           // 'N', 'D', 'U', 'L', 'R', 'X'
  char binary_mode;         // 0 none, 1 bitmap, 2 explicit list
  char integer_mode;        // 0 none, 1 per-group fields, 2 explicit list
};

// Accounted size of a node: the record in its stored form, whatever its
// size in memory, plus 4 bytes per packed word and, with a warm start, the
// warm start's record plus its data.
constexpr size_t kNodeRecordBytes = 88;
constexpr size_t kWarmStartRecordBytes = 28;
// Estimate of the root node.
constexpr double kRootEstimate = 1e37;

// An uninitialised node, or null when memory runs out.
Node *node_alloc();
// A node with every field at its initial value, or null.
Node *node_create();
// Copies every field of src into dst, then clears the copy's warm start and
// packed words and its sequence number (-1); nothing when either is null.
void node_copy(Node *dst, const Node *src);
// Frees the words, the warm start and the node; clears the reference.
void node_free(Node **node);
// Accounted memory size (0 for no node).
double node_mem_size(const Node *node);
// Selection key of the node under the tree's node-selection rule (smaller is
// better); rules 2 and 3 may recompute and store the node's estimate.  0 for
// no node.
double node_estimate(SearchState *state, Node *node);
