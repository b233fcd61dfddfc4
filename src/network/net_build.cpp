// Building a network problem: nodes and arcs appended to the arrays (which
// grow by the count plus the row or column growth parameter), and the load
// of a whole network.
#include "network/net_build.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "network/net_change.h"
#include "network/net_names.h"
#include "problem/checks.h"

namespace {

// Arrays never hold more records than an int can count.
constexpr int64_t kMaxRecords = INT32_MAX;

// New space for an array of count records that must take added more: the
// old space plus the addition plus the growth step; ZLV_ERR_SIZE_LIMITS_TOO_LARGE past kMaxRecords.
int grown_space(int space, int count, int added, int growth, int *out) {
  if (static_cast<int64_t>(count) + added > kMaxRecords) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  const int64_t want = static_cast<int64_t>(space) + added + std::max(growth, 0);
  *out = static_cast<int>(std::min(want, kMaxRecords));
  return 0;
}

int grow_nodes(Environment *env, NetProblem *net, int added) {
  if (static_cast<int64_t>(net->node_count) + added <= net->node_space) return 0;
  net->node_growth = run_general(env)->row_growth;
  int space = 0;
  const int st = grown_space(net->node_space, net->node_count, added, net->node_growth, &space);
  return st ? st : net_resize(env, net, space, net->arc_space);
}

int grow_arcs(Environment *env, NetProblem *net, int added) {
  if (static_cast<int64_t>(net->arc_count) + added <= net->arc_space) return 0;
  net->arc_growth = run_general(env)->col_growth;
  int space = 0;
  const int st = grown_space(net->arc_space, net->arc_count, added, net->arc_growth, &space);
  return st ? st : net_resize(env, net, net->node_space, space);
}

}  // namespace

int net_add_nodes(Environment *env, NetProblem *net, int count, const double *supply,
                  char **names) {
  if (count < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (lp_data_check_on(env)) {
    const int st = lp_check_name_array(env, count, names);
    if (st != 0) return st;
  }
  if (count == 0) return 0;
  int st = grow_nodes(env, net, count);
  if (st == 0) st = net_names_for_new(env, net, net->node_names, count, names);
  if (st != 0) return st;
  NetNode *added = net->nodes + net->node_count;
  for (int k = 0; k < count; ++k) {
    net_node_init(&added[k], supply ? supply[k] : 0.0);
    net->potential[net->node_count + k] = 0.0;
  }
  net->node_count += count;
  net_solution_changed(net);
  return 0;
}

int net_add_arcs(Environment *env, NetProblem *net, int count, const int *tail, const int *head,
                 const double *lb, const double *ub, const double *cost, char **names) {
  if (count == 0) return 0;
  if (count < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (!tail || !head) return ZLV_ERR_NULL_POINTER;
  int st = lp_data_check_on(env) ? lp_check_name_array(env, count, names) : 0;
  // A NaN cost would never let the phase-1 cost scaling settle.
  if (st == 0) st = lp_check_numbers(env, count, cost);
  // Node indices have no upper limit (missing nodes are added), but a
  // negative one would address memory before the node array.
  if (st == 0) st = lp_check_head_indices(env, 'n', -1, INT_MAX, count, tail);
  if (st == 0) st = lp_check_head_indices(env, 'n', -1, INT_MAX, count, head);
  if (st != 0) return st;
  int top = -1;
  for (int k = 0; k < count; ++k) top = std::max({top, tail[k], head[k]});
  if (top >= net->node_count)
    st = net_add_nodes(env, net, top + 1 - net->node_count, nullptr, nullptr);
  if (st == 0) st = grow_arcs(env, net, count);
  if (st == 0) st = net_names_for_new(env, net, net->arc_names, count, names);
  if (st != 0) return st;
  NetArc *added = net->arcs + net->arc_count;
  for (int k = 0; k < count; ++k) {
    NetArc &a = added[k];
    net_arc_init(&a);
    a.tail = tail[k];
    a.head = head[k];
    a.lb = lb ? lb[k] : 0.0;
    a.ub = ub ? ub[k] : kNetInfinity;
    a.cost = cost ? cost[k] * net->sense : 0.0;
  }
  net->arc_count += count;
  net_solution_changed(net);
  return 0;
}

extern "C" {

ZLV_EXPORT int ZLVNETaddnodes(ZLVenv env, ZLVnet net, int nnodes, const double *supply,
                              char **names) {
  int st = net_check_handles(env, net);
  if (st == 0) st = net_add_nodes(env, net, nnodes, supply, names);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETaddarcs(ZLVenv env, ZLVnet net, int narcs, const int *tail, const int *head,
                             const double *lb, const double *ub, const double *cost, char **names) {
  int st = net_check_handles(env, net);
  if (st == 0) st = net_add_arcs(env, net, narcs, tail, head, lb, ub, cost, names);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETcopynet(ZLVenv env, ZLVnet net, int objsen, int nnodes, const double *supply,
                             char **nodenames, int narcs, const int *tail, const int *head,
                             const double *lb, const double *ub, const double *cost,
                             char **arcnames) {
  int st = net_check_handles(env, net);
  if (st == 0) {
    net_reset(env, net);
    st = net_change_sense(net, objsen);
  }
  if (st == 0) st = net_add_nodes(env, net, nnodes, supply, nodenames);
  if (st == 0) st = net_add_arcs(env, net, narcs, tail, head, lb, ub, cost, arcnames);
  return error_return(env, st);
}

}  // extern "C"
