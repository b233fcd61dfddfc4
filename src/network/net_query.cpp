// Queries of a network problem's data: sizes, sense, supplies, bounds,
// costs, arc ends and the arcs at each node.
#include <algorithm>

#include "env/error.h"
#include "network/net_problem.h"
#include "network/net_tree.h"

namespace {

// A count or the sense; 0 after reporting a bad handle.
template <typename Get>
int scalar_query(Environment *env, NetProblem *net, Get get) {
  int st = net_check_handles(env, net);
  if (st == 0) return get(net);
  error_report(env, &st);
  return 0;
}

// The opening tests of a range query under the exported function's name:
// the handles, then begin..end within count items (ZLV_ERR_INDEX_RANGE after the message).
int open_range(Environment *env, NetProblem *net, const char *function, int begin, int end,
               bool nodes) {
  const int st = net_check_handles(env, net);
  if (st != 0) return st;
  const int count = nodes ? net->node_count : net->arc_count;
  return check_begin_end(env, function, begin, end, 0, count) ? 0 : ZLV_ERR_INDEX_RANGE;
}

// One value per arc of begin..end into out (skipped when null).
template <typename Value>
int arc_values(Environment *env, NetProblem *net, const char *function, double *out, int begin,
               int end, Value value) {
  const int st = open_range(env, net, function, begin, end, false);
  if (st == 0 && out) {
    for (int k = begin; k <= end; ++k) out[k - begin] = value(net->arcs[k]);
  }
  return error_return(env, st);
}

// Incidence lists of nodes begin..end: every arc under its head and under
// its tail (a self-loop twice), arcs in index order, the head entry of an
// arc before its tail entry.  arcbeg[k] is where node begin+k's list starts.
void fill_node_arcs(const NetProblem *net, int *arcbeg, int *arc, int begin, int end) {
  const int span = end - begin + 1;
  std::fill(arcbeg, arcbeg + span, 0);
  auto inside = [&](int node) { return node >= begin && node <= end; };
  for (int a = 0; a < net->arc_count; ++a) {
    if (inside(net->arcs[a].head)) ++arcbeg[net->arcs[a].head - begin];
    if (inside(net->arcs[a].tail)) ++arcbeg[net->arcs[a].tail - begin];
  }
  // arcbeg[k] becomes the end of list k, then moves back as it is filled.
  for (int k = 1; k < span; ++k) arcbeg[k] += arcbeg[k - 1];
  for (int a = net->arc_count - 1; a >= 0; --a) {
    if (inside(net->arcs[a].tail)) arc[--arcbeg[net->arcs[a].tail - begin]] = a;
    if (inside(net->arcs[a].head)) arc[--arcbeg[net->arcs[a].head - begin]] = a;
  }
}

int count_node_arcs(const NetProblem *net, int begin, int end) {
  int count = 0;
  for (int a = 0; a < net->arc_count; ++a) {
    count += net->arcs[a].head >= begin && net->arcs[a].head <= end;
    count += net->arcs[a].tail >= begin && net->arcs[a].tail <= end;
  }
  return count;
}

int node_arcs(NetProblem *net, int *count_out, int *arcbeg, int *arc, int arcspace, int *surplus,
              int begin, int end) {
  const int count = count_node_arcs(net, begin, end);
  if (arcspace < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (arcspace == 0) {
    // Only the size is asked for.
    if (!surplus) return ZLV_ERR_NULL_POINTER;
    if (count_out) *count_out = count;
    *surplus = -count;
    return count > 0 ? ZLV_ERR_ARRAY_TOO_SHORT : 0;
  }
  if (!count_out || !arcbeg || !arc) return ZLV_ERR_NULL_POINTER;
  *count_out = count;
  if (surplus) *surplus = arcspace - count;
  if (count > arcspace) return ZLV_ERR_ARRAY_TOO_SHORT;
  fill_node_arcs(net, arcbeg, arc, begin, end);
  return 0;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVNETgetnumnodes(ZLVenv env, ZLVnet net) {
  return scalar_query(env, net, [](const NetProblem *n) { return n->node_count; });
}

ZLV_EXPORT int ZLVNETgetnumarcs(ZLVenv env, ZLVnet net) {
  return scalar_query(env, net, [](const NetProblem *n) { return n->arc_count; });
}

ZLV_EXPORT int ZLVNETgetobjsen(ZLVenv env, ZLVnet net) {
  return scalar_query(env, net, [](const NetProblem *n) { return n->sense; });
}

ZLV_EXPORT int ZLVNETgetsupply(ZLVenv env, ZLVnet net, double *supply, int begin, int end) {
  const int st = open_range(env, net, "ZLVNETgetsupply", begin, end, true);
  if (st == 0 && supply) {
    for (int i = begin; i <= end; ++i) supply[i - begin] = net->nodes[i].supply;
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETgetlb(ZLVenv env, ZLVnet net, double *lb, int begin, int end) {
  return arc_values(env, net, "ZLVNETgetlb", lb, begin, end, [](const NetArc &a) { return a.lb; });
}

ZLV_EXPORT int ZLVNETgetub(ZLVenv env, ZLVnet net, double *ub, int begin, int end) {
  return arc_values(env, net, "ZLVNETgetub", ub, begin, end, [](const NetArc &a) { return a.ub; });
}

ZLV_EXPORT int ZLVNETgetobj(ZLVenv env, ZLVnet net, double *obj, int begin, int end) {
  // The stored costs are the caller's times the sense, divided by the cost
  // scale while phase 1 runs (a callback reads them then).
  const int st = open_range(env, net, "ZLVNETgetobj", begin, end, false);
  if (st == 0 && obj) {
    for (int k = begin; k <= end; ++k) obj[k - begin] = net_arc_caller_cost(net, k) * net->sense;
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETgetarcnodes(ZLVenv env, ZLVnet net, int *tail, int *head, int begin, int end) {
  const int st = open_range(env, net, "ZLVNETgetarcnodes", begin, end, false);
  for (int k = begin; st == 0 && k <= end; ++k) {
    if (tail) tail[k - begin] = net->arcs[k].tail;
    if (head) head[k - begin] = net->arcs[k].head;
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETgetnodearcs(ZLVenv env, ZLVnet net, int *arccnt, int *arcbeg, int *arc,
                                 int arcspace, int *surplus, int begin, int end) {
  int st = open_range(env, net, "ZLVNETgetnodearcs", begin, end, true);
  if (st == 0 && end >= begin)
    st = node_arcs(net, arccnt, arcbeg, arc, arcspace, surplus, begin, end);
  return error_return(env, st);
}

}  // extern "C"
