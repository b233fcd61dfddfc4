// Changes to existing nodes and arcs: bounds, costs, objective sense,
// supplies and arc ends.  Every index is tested against the network before
// anything is written (whatever the data-check parameter says); the data
// check adds the tests for repeated indices, bound letters and names.
#include "network/net_change.h"

#include "env/error.h"
#include "problem/checks.h"

namespace {

// After a cost change: a solved network restarts from its tree, except an
// infeasible one, which no cost change can make feasible.
void costs_changed(NetProblem *net) {
  if (net->status != NET_INFEASIBLE) net_solution_changed(net);
}

// The opening tests shared by the list changes: the handles, then a count
// that is not negative and, for a non-empty list, the arrays it needs.
int open_list_change(Environment *env, NetProblem *net, int count, bool arrays_given) {
  int st = net_check_handles(env, net);
  if (st == 0 && count < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && count > 0 && !arrays_given) st = ZLV_ERR_NULL_POINTER;
  return st;
}

}  // namespace

int net_check_index_list(Environment *env, char letter, int limit, int count, const int *list) {
  if (lp_data_check_on(env)) return lp_check_indices(env, letter, limit, count, list);
  return lp_check_head_indices(env, letter, -1, limit, count, list);
}

int net_change_sense(NetProblem *net, int sense) {
  if (sense != 1 && sense != -1) return ZLV_ERR_BAD_ARGUMENT;
  if (sense == net->sense) return 0;
  for (int k = 0; k < net->arc_count; ++k) net->arcs[k].cost = -net->arcs[k].cost;
  net->sense = sense;
  costs_changed(net);
  return 0;
}

extern "C" {

ZLV_EXPORT int ZLVNETchgbds(ZLVenv env, ZLVnet net, int cnt, const int *indices, const char *lu,
                            const double *bd) {
  int st = open_list_change(env, net, cnt, indices && lu && bd);
  if (st == 0) st = net_check_index_list(env, 'a', net->arc_count, cnt, indices);
  if (st == 0 && lp_data_check_on(env)) st = lp_check_bound_types(env, cnt, lu);
  if (st == 0 && cnt > 0) {
    for (int k = 0; k < cnt; ++k) {
      NetArc &a = net->arcs[indices[k]];
      if (lu[k] == 'L' || lu[k] == 'B') a.lb = bd[k];
      if (lu[k] == 'U' || lu[k] == 'B') a.ub = bd[k];
    }
    net_solution_changed(net);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETchgobj(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                            const double *obj) {
  int st = open_list_change(env, net, cnt, indices != nullptr);
  if (st == 0) st = net_check_index_list(env, 'a', net->arc_count, cnt, indices);
  if (st == 0) st = lp_check_numbers(env, cnt, obj);  // NaN costs are refused
  if (st == 0 && cnt > 0 && obj) {
    for (int k = 0; k < cnt; ++k) net->arcs[indices[k]].cost = obj[k] * net->sense;
    costs_changed(net);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETchgobjsen(ZLVenv env, ZLVnet net, int objsen) {
  int st = net_check_handles(env, net);
  if (st == 0) st = net_change_sense(net, objsen);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETchgsupply(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                               const double *supply) {
  int st = open_list_change(env, net, cnt, indices && supply);
  if (st == 0 && lp_data_check_on(env)) {
    st = lp_check_indices(env, 'n', net->node_count, cnt, indices);
  }
  if (st != 0) return error_return(env, st);
  // Entries apply in order up to the first index outside the nodes; the
  // earlier ones stay changed, and a solved network then no longer holds
  // the solution of its data.
  int changed = 0;
  for (; changed < cnt; ++changed) {
    const int i = indices[changed];
    if (i < 0 || i >= net->node_count) {
      st = ZLV_ERR_INDEX_RANGE;
      break;
    }
    net->nodes[i].supply = supply[changed];
  }
  if (changed > 0) net_solution_changed(net);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETchgarcnodes(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                                 const int *tail, const int *head) {
  int st = open_list_change(env, net, cnt, indices != nullptr);
  if (st == 0) st = net_check_index_list(env, 'a', net->arc_count, cnt, indices);
  // The same node may end any number of arcs: ends are tested for range only.
  if (st == 0) st = lp_check_head_indices(env, 'n', -1, net->node_count, cnt, tail);
  if (st == 0) st = lp_check_head_indices(env, 'n', -1, net->node_count, cnt, head);
  if (st == 0 && cnt > 0) {
    for (int k = 0; k < cnt; ++k) {
      NetArc &a = net->arcs[indices[k]];
      if (tail) a.tail = tail[k];
      if (head) a.head = head[k];
    }
    net_solution_changed(net);
  }
  return error_return(env, st);
}

}  // extern "C"
