// Child nodes of a branch: the processed node's record becomes the child in
// the chosen direction, which stays in the node LP, and the other child gets
// a new record with the node's bound changes packed at once.  Children whose
// bound exceeds the cutoff are never created.
#pragma once

#include "search/branch/branch.h"

struct Node;
struct NodeWork;

// Where a branch's children go: created[] receives them in order
// (*created_count counts them), *second the child that got a new record.
struct ChildSink {
  Node **created;
  int *created_count;
  Node **second;
};

// A child estimate beyond this means its LP is infeasible: the child is
// dropped whatever the cutoff.
constexpr double kChildEstimateInfinite = 1e37;

// Makes the children of the decided branch (user branches, a column or an
// SOS set) and sets c->children to their number.  When none is made the
// outcome becomes 2 (cut off).  0 or an error.
int create_children(const BranchSite &site, Node *node, BranchChoice *c, double cutoff,
                    const ChildSink &out, int *outcome);

// The two-way split of column col at value: down child x <= floor(value),
// up child x >= floor(value) + 1.  0, ZLV_ERR_NO_MEMORY, the error of growing the
// bound list or packing, or the refusal of branch_value_check (a value moved
// into the column's bounds beyond the integer range).
int branch_on_column(const BranchSite &site, Node *node, BranchChoice *c, double cutoff,
                     const ChildSink &out);

// The processed node as the parent of its children: parent figures from the
// settings, branching column col at value, depth one further.
void fill_parent_fields(const NodeWork *s, Node *node, int col, double value);
// One child's direction, bound and sequence number.
void set_child(Node *child, char dir, double bound, int sequence);

// ---- Routines of later components the child creation calls ------------------------
// The children of the branch callback's first count branches.
int user_branch_children(const BranchSite &site, Node *node, int count, const int seq[2],
                         const ChildSink &out);
// The two-way split of SOS set c->sos_pos at position c->col (left and right
// children: c->down_est and c->up_est).
int branch_on_sos(const BranchSite &site, Node *node, BranchChoice *c, double cutoff,
                  const ChildSink &out);
