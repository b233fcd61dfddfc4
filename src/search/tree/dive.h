// Diving and backtracking: after a node is processed, whether the search
// continues with a node whose bounds the node LP already holds (a dive) or
// goes back to the tree, the hand-over of the nodes not continued to the
// tree, and the nodes at which the periodic heuristic runs.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct Node;
struct SearchState;
struct NodeWork;

// Nodes waiting to enter the tree, with their selection keys.
constexpr int kNodeQueueMax = 4;
struct NodeQueue {
  Node *node[kNodeQueueMax];
  double key[kNodeQueueMax];
  int len;
};

// The node slots of one node loop: current (being processed, then the next
// node), held (outside the tree, its bounds in the node LP), alternative (a
// second node outside the tree) and second (the new child of the last
// branch); the queue for the tree, the count of open nodes kept outside the
// tree and whether the next node's bounds must be applied to the node LP.
struct NodeSlots {
  Node *current, *held, *alternative, *second;
  NodeQueue queue;
  int outside;
  int apply_needed;
};

// Decides the next node after a branch with the given number of children
// (resolve: strong branching found an integral child): a dive into the held
// node, the alternative node, or none (select from the tree).  Nodes not
// continued go to the queue.
void choose_next_node(Problem *lp, MipData *mip, int children, int resolve, NodeSlots *slots);
// Inserts the queued nodes into the tree and, when no next node is chosen,
// selects one (or, after a branch with an empty tree, takes the held node).
// 0 or the error of an insertion or read-back.
int queue_and_select(Environment *env, Problem *lp, MipData *mip, int children,
                     NodeSlots *slots);
// Whether the periodic heuristic runs at the node being processed: its
// number is not 0 and a multiple of the heuristic frequency (10 for 0); under
// the automatic frequency (0) also at each of the first 100 nodes while the
// search has no incumbent.
int heuristic_due(const SearchState *state, const NodeWork *settings, const Node *node);
