// The network problem: a minimum-cost flow problem held apart from the LP
// problem, with its node and arc records, its names and the state the
// network simplex leaves on it.
//
// The problem is
//     minimise    sum_a cost_a * x_a
//     subject to  sum_{a leaves i} x_a - sum_{a enters i} x_a = supply_i
//                 lb_a <= x_a <= ub_a
// where an arc leaves its tail and enters its head.  Costs are stored
// multiplied by the objective sense, so the simplex always minimises; every
// getter multiplies by the sense again.
//
// Every reference to a node (arc ends, tree links, the root) is an index into
// the node array, -1 where there is none, so growing or moving either array
// never has to fix references up.
#pragma once
#include <cstdint>

#include "env/env.h"
#include "env/nametab.h"
#include "zolva.h"

struct NetPricing;
struct NetRunOrder;

// The state word of a network problem.
enum NetStatus : int32_t {
  NET_NO_BASIS = 0,
  NET_BASIS_GIVEN = 1,  // by the caller, or kept from a solve after a change
  NET_PHASE1 = 2,
  NET_PHASE1_ITLIM = 3,
  NET_PHASE1_TIMELIM = 4,
  NET_PHASE1_ABORTED = 5,
  NET_PHASE2 = 6,
  NET_PHASE2_ITLIM = 7,
  NET_PHASE2_TIMELIM = 8,
  NET_PHASE2_ABORTED = 9,
  NET_OPTIMAL = 10,
  NET_INFEASIBLE = 11,
  NET_UNBOUNDED = 12,
  NET_INF_OR_UNBD = 13,
};

// Arc statuses.
enum NetArcStatus : int32_t {
  NET_ARC_AT_LOWER = 0,
  NET_ARC_BASIC = 1,
  NET_ARC_AT_UPPER = 2,
  NET_ARC_FREE_ZERO = 3,
  NET_ARC_FIXED = 4,  // excluded from entering
};

// Node statuses: whether the node's artificial arc to the root is basic.
constexpr int32_t kNetNodeArtificialBasic = 1;
constexpr int32_t kNetNodeArtificialNonbasic = 4;

// An upper bound at or above this value is infinite.
constexpr double kNetInfinity = 1e20;

// A node's record; its flow, mark and place in the tree are in NetLink.
struct NetNode {
  int32_t tree_arc;  // arc to the parent; -1-i for node i's artificial arc
  double supply;     // > 0 sends flow out, < 0 demands it
  int32_t first_child;  // child list: node indices, -1 where absent
  int32_t next_sibling;
  int32_t prev_sibling;
  int32_t status;  // kNetNodeArtificialBasic or kNetNodeArtificialNonbasic
};

// A node's place in the tree and the flow on its tree arc, apart from the
// node records: the walks up the tree (the ratio test, the flow and count
// updates of a pivot) read all of these at every step, from one record of
// 32 bytes that never straddles two cache lines, instead of one load from
// the links and one from the node.
struct NetLink {
  int32_t parent;       // node index, -1 for the root
  int32_t descendants;  // nodes below this one in the tree
  // Flow on the tree arc to the parent, counted toward the parent: the arc
  // flow when the node is the arc's tail, minus it when the head.
  double flow;
  // Bounds of flow from the tree arc's bounds (negated and swapped when the
  // node is the arc's head; 0 and 0 for an artificial arc), so that the
  // ratio test reads no arc record.  Set when a run starts and kept by
  // every pivot.
  double flow_lb, flow_ub;
};
static_assert(sizeof(NetLink) == 32, "a link record fills half a cache line");

// The fields pricing reads for every arc it scans come first, together.
struct NetArc {
  double cost;     // caller's cost times the sense
  int32_t tail;    // node the arc leaves
  int32_t head;    // node the arc enters
  int32_t status;  // NetArcStatus
  double lb, ub;   // ub >= kNetInfinity is infinite
};

struct NetProblem {
  NetProblem *self;     // the handle is valid while this points to the record
  char *name;           // owned, null when none
  int32_t node_growth;  // growth steps, read from the row and column growth
  int32_t arc_growth;   //   parameters whenever an array must grow
  int32_t status;       // NetStatus
  int32_t quiet;        // 1: no contradictory-bounds message
  int32_t sense;        // 1 minimise, -1 maximise
  int32_t arc_space, node_space;
  int32_t arc_count, node_count;
  NetArc *arcs;
  NetNode *nodes;
  // The dual value of each node (node_space entries), apart from the node
  // records so that pricing and the pivot read it from few cache lines.
  double *potential;
  NameTable *arc_names;   // default-name letter 'a'
  NameTable *node_names;  // default-name letter 'n'
  NetPricing *pricing;    // pricing scheme of a running simplex, else null
  int32_t root;           // root node of the spanning tree, -1 when none
  // The tree in preorder: thread[v] follows v (the last node is followed by
  // the root), rev_thread[v] precedes it; every subtree is a run of
  // descendants + 1 nodes from its top, and run_end[v] is the last node of
  // v's run.  links holds each node's parent and subtree size; scratch four
  // node-indexed work arrays of the pivot.  All have tree_space entries and
  // are set when a tree is built.
  NetLink *links;
  char *links_block;  // the allocation links lies in, at a 64-byte boundary
  // The phase-1 infeasibility mark of each node's tree arc (1 marked), a
  // byte each so that the ratio test reads it from an array that stays in
  // cache.
  uint8_t *marks;
  int32_t *thread;
  int32_t *rev_thread;
  int32_t *run_end;
  int32_t *scratch;
  int32_t tree_space;
  int32_t display;        // network display parameter, copied at creation and every run
  int32_t log_interval;
  int32_t log_lines;
  double cost_scale;  // divisor of the costs during phase 1, else 1
  // The arcs' costs while a phase-1 pass prices the penalty alone (the
  // arcs then hold cost 0); null otherwise.  Owned.
  double *costs_aside;
  double opt_tol;
  double feas_tol;
  int32_t phase1_iterations;
  int32_t iterations;
  int32_t abort;  // 1 once a limit or the callback stopped the run
  double time;    // start time during a run, elapsed seconds after it
  int32_t marked_count;
  // 1: the ratio test gives a tie on the arrival side to the node nearest
  // the join (set for the run by the default pricing), 0: to the first found.
  int32_t arrival_ties;
  // While the user's callback of a renumbered run runs: the run's order,
  // put back to the caller's at the first network call the callback makes
  // (net_check_handles); else null.
  NetRunOrder *order_on_call;
  double obj_offset;  // added to both objective values
  double phase_objective;
  double plain_objective;
  double infeasibility;
};

// Handle tests.
int net_is_valid(const NetProblem *net);
// Status 2 to 13: an optimization has run.
int net_has_solution(const NetProblem *net);
// The opening checks of every exported network function: ZLV_ERR_NO_ENVIRONMENT for an
// invalid environment, ZLV_ERR_NO_PROBLEM for an invalid network, else 0.
// During the user's callback of a renumbered run it first puts the nodes
// back in the caller's order.
int net_check_handles(const Environment *env, NetProblem *net);
// After a change that can alter the solution: a solved network goes back to
// status 1, so the next run restarts from its tree.
void net_solution_changed(NetProblem *net);

// Fresh records.
void net_node_init(NetNode *node, double supply);
void net_arc_init(NetArc *arc);

// Empties the network (counts, sense, status, names); name and arrays stay.
void net_reset(Environment *env, NetProblem *net);
// Raises the node and arc space to at least the requested values (never
// below the counts); ZLV_ERR_NO_MEMORY when an array cannot grow (a node array already
// grown stays grown).
int net_resize(Environment *env, NetProblem *net, int node_space, int arc_space);
// Replaces the problem name by a copy of text (null: no name); ZLV_ERR_NO_MEMORY.
int net_set_name(Environment *env, NetProblem *net, const char *text);

// Registers the free routine of network problems with the environment.
void net_records_register();
