// Child nodes of a branch: the processed node's record becomes the child in
// the chosen direction, which stays in the node LP, and the other child gets
// a new record with the node's bound changes packed at once.  Children whose
// bound exceeds the cutoff are never created.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct Node;
struct NodeWork;

// A child estimate beyond this means its LP is infeasible: the child is
// dropped whatever the cutoff.
constexpr double kChildEstimateInfinite = 1e37;

// Makes the children of the decided branch (user branches, a column or an
// SOS set); created[] receives them in order, *second the new record.  When
// none is made the outcome becomes 2 (cut off).  0 or an error.
int create_children(Environment *env, Problem *nodelp, MipData *mip, const char *coltypes,
                    Node *node, int sos_pos, int col, char dir, double down_est, double up_est,
                    double value, double cutoff, int user_branched, Node **second,
                    Node **created, int *created_count, int *children, const int seq[2],
                    int *outcome);

// The two-way split of column col at value: down child x <= floor(value),
// up child x >= floor(value) + 1.  0, 1001, or the error of growing the
// bound list or packing.
int branch_on_column(Environment *env, Problem *nodelp, MipData *mip, const char *coltypes,
                     Node *node, int col, char dir, double down_est, double up_est, double value,
                     int *children, const int seq[2], Node **second, Node **created,
                     int *created_count, double cutoff);

// The processed node as the parent of its children: parent figures from the
// settings, branching column col at value, depth one further.
void fill_parent_fields(const NodeWork *s, Node *node, int col, double value);
// One child's direction, bound and sequence number.
void set_child(Node *child, char dir, double bound, int sequence);

// ---- Routines of later components the child creation calls ------------------------
int user_branch_children(Environment *env, Problem *nodelp, MipData *mip, const char *coltypes,
                         Node *node, int count, const int seq[2], Node **second,
                         Node **created, int *created_count);
int branch_on_sos(Environment *env, Problem *nodelp, MipData *mip, const char *coltypes,
                  Node *node, int set, int type, int split, char dir, double left_est,
                  double right_est, int *children, const int seq[2], const int *begins,
                  const int *members, Node **second, Node **created, int *created_count,
                  double cutoff);
