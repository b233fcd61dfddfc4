// The network solution, basis and status API: values read from the tree a
// run left, the status in the codes the LP optimizers share, and the basis
// a caller installs for the next run.
#include "network/net_solution.h"

#include "env/error.h"
#include "network/net_param.h"
#include "network/net_tree.h"
#include "problem/checks.h"

namespace {

// Solution status reported for each network status (0: no result).
constexpr int kStatusMap[] = {
    0,                                             // no basis
    0,                                             // basis given
    0,                                             // phase 1 running
    ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE,  // phase 1 iteration limit
    ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE,       // phase 1 time limit
    ZLV_STAT_ABORTED_INFEASIBLE,                   // phase 1 aborted
    0,                                             // phase 2 running
    ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE,    // phase 2 iteration limit
    ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE,         // phase 2 time limit
    ZLV_STAT_ABORTED_FEASIBLE,                     // phase 2 aborted
    ZLV_STAT_OPTIMAL,
    ZLV_STAT_INFEASIBLE,
    ZLV_STAT_UNBOUNDED,
    ZLV_STAT_UNBOUNDED_OR_INFEASIBLE,
};

// The network status indexes the table directly, so the table needs one entry per status, in the
// order of the status values.
int mapped_status(const NetProblem *net) { return kStatusMap[net->status]; }

// The opening tests of a solution query: handles, output, a solution.
int open_query(Environment *env, NetProblem *net, const void *out) {
  // The handle check comes before anything is read from the network: during a callback of a
  // renumbered run it also puts the nodes back in the caller's order.
  int st = net_check_handles(env, net);
  if (st == 0 && !out) st = ZLV_ERR_NULL_POINTER;
  if (st == 0 && !net_has_solution(net)) st = ZLV_ERR_NO_BASIS;
  return st;
}

// Values begin..end of one family (nodes or arcs) into out.
template <typename Value>
int range_values(Environment *env, NetProblem *net, bool nodes, double *out, int begin, int end,
                 Value value) {
  int st = open_query(env, net, out);
  if (st == 0) {
    const int count = nodes ? net->node_count : net->arc_count;
    // Both ends are inclusive. An empty family asked for as 0..-1 passes this test, and the loop
    // below then writes nothing.
    if (begin < 0 || end >= count) st = ZLV_ERR_INDEX_RANGE;
  }
  // out starts at the value of begin, not at index 0 of the family: 3..5 fills out[0] to out[2],
  // so out needs end - begin + 1 places.
  for (int k = begin; st == 0 && k <= end; ++k) out[k - begin] = value(net, k);
  return st;
}

int get_x(Environment *env, NetProblem *net, double *x, int begin, int end) {
  return range_values(env, net, false, x, begin, end, net_arc_flow);
}

// Reduced costs and potentials in the caller's units: while phase 1 runs
// (a callback reads them then) the costs they come from are divided by the
// cost scale.
int get_dj(Environment *env, NetProblem *net, double *dj, int begin, int end) {
  return range_values(env, net, false, dj, begin, end, [](const NetProblem *n, int j) {
    return net_reduced_cost(n, j) * n->cost_scale;
  });
}

int get_pi(Environment *env, NetProblem *net, double *pi, int begin, int end) {
  // Relative to the root's: a run may leave the root's potential off 0.
  return range_values(env, net, true, pi, begin, end, [](const NetProblem *n, int i) {
    // Taking the same amount off each potential leaves their differences, and so the reduced
    // costs, as they were. With 5 at the root and 8 at a node the node reports 3, and the root
    // itself 0. Without a root (-1) there is nothing to subtract.
    const double p = n->root >= 0 ? n->potential[i] - n->potential[n->root] : n->potential[i];
    return p * n->cost_scale;
  });
}

int get_slack(Environment *env, NetProblem *net, double *slack, int begin, int end) {
  // A node that hangs in the tree by a real arc (tree_arc 0 or more) has no slack. For the others
  // the flow kept in the node's link is the slack.
  return range_values(env, net, true, slack, begin, end, [](const NetProblem *n, int i) {
    return n->nodes[i].tree_arc < 0 ? n->links[i].flow : 0.0;
  });
}

int get_objval(Environment *env, NetProblem *net, double *objval) {
  const int st = open_query(env, net, objval);
  if (st != 0) return st;
  // The objective is computed on demand and left in the network's own fields, so this query writes
  // to net.
  net_compute_objective(net);
  // The choice follows the display parameter, as in the log's infeasibility lines. The sense then
  // turns the sign back: with sense -1 a phase_objective of -40 is reported as 40.
  const double obj = run_net(env)->display == 2 ? net->plain_objective : net->phase_objective;
  *objval = net->sense * obj;
  return 0;
}

// The return value is the count itself, so an error can only be reported through the environment.
// The 0 returned with it looks the same as a run without pivots.
int iteration_count(Environment *env, NetProblem *net, bool phase1_only) {
  int st = net_check_handles(env, net);
  if (st == 0 && net->status <= NET_BASIS_GIVEN) st = ZLV_ERR_NO_SOLUTION;
  if (st != 0) {
    error_report(env, &st);
    return 0;
  }
  // phase1_iterations is set when phase 1 ends, so a callback during phase 1 still reads 0 here.
  return phase1_only ? net->phase1_iterations : net->iterations;
}

}  // namespace

int net_get_infeasibility(Environment *env, NetProblem *net, double *infeas) {
  const int st = open_query(env, net, infeas);
  if (st != 0) return st;
  // This call also refreshes the infeasibility, which may be out of date since the last pivots.
  net_compute_objective(net);
  *infeas = net->infeasibility;
  return 0;
}

// True for a run cut short by a limit or by the callback, in either phase; optimal, infeasible,
// unbounded and 0 give 0.
int net_stat_is_limit(int status) {
  return status == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE ||
         status == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE ||
         status == ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE ||
         status == ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE || status == ZLV_STAT_ABORTED_FEASIBLE ||
         status == ZLV_STAT_ABORTED_INFEASIBLE;
}

extern "C" {

// An error gives -1 because 0 is a valid answer: no result yet.
ZLV_EXPORT int ZLVNETgetstat(ZLVenv env, ZLVnet net) {
  int st = net_check_handles(env, net);
  if (st == 0) return mapped_status(net);
  error_report(env, &st);
  return -1;
}

ZLV_EXPORT int ZLVNETsolution(ZLVenv env, ZLVnet net, int *netstat, double *objval, double *x,
                              double *pi, double *slack, double *dj) {
  int st = net_check_handles(env, net);
  // Tested here as well as in the getters, because with every output null no getter would run.
  if (st == 0 && !net_has_solution(net)) st = ZLV_ERR_NO_BASIS;
  if (st == 0 && objval) st = get_objval(env, net, objval);
  if (st == 0 && x) st = get_x(env, net, x, 0, net->arc_count - 1);
  if (st == 0 && dj) st = get_dj(env, net, dj, 0, net->arc_count - 1);
  if (st == 0 && pi) st = get_pi(env, net, pi, 0, net->node_count - 1);
  if (st == 0 && slack) st = get_slack(env, net, slack, 0, net->node_count - 1);
  // The status is written last, so it is set only when each requested output succeeded. Arrays
  // filled before a failure keep their new values.
  if (st == 0 && netstat) *netstat = mapped_status(net);
  return error_return(env, st);
}

// The getters return plain codes, and error_return is applied once, here at the exported call,
// since ZLVNETsolution shares them.
ZLV_EXPORT int ZLVNETgetobjval(ZLVenv env, ZLVnet net, double *objval) {
  return error_return(env, get_objval(env, net, objval));
}

ZLV_EXPORT int ZLVNETgetx(ZLVenv env, ZLVnet net, double *x, int begin, int end) {
  return error_return(env, get_x(env, net, x, begin, end));
}

ZLV_EXPORT int ZLVNETgetpi(ZLVenv env, ZLVnet net, double *pi, int begin, int end) {
  return error_return(env, get_pi(env, net, pi, begin, end));
}

ZLV_EXPORT int ZLVNETgetslack(ZLVenv env, ZLVnet net, double *slack, int begin, int end) {
  return error_return(env, get_slack(env, net, slack, begin, end));
}

ZLV_EXPORT int ZLVNETgetdj(ZLVenv env, ZLVnet net, double *dj, int begin, int end) {
  return error_return(env, get_dj(env, net, dj, begin, end));
}

ZLV_EXPORT int ZLVNETgetitcnt(ZLVenv env, ZLVnet net) { return iteration_count(env, net, false); }

ZLV_EXPORT int ZLVNETgetphase1cnt(ZLVenv env, ZLVnet net) {
  return iteration_count(env, net, true);
}

ZLV_EXPORT int ZLVNETgetbase(ZLVenv env, ZLVnet net, int *astat, int *nstat) {
  int st = net_check_handles(env, net);
  if (st == 0 && !net_has_solution(net)) st = ZLV_ERR_NO_BASIS;
  if (st == 0) {
    for (int j = 0; astat && j < net->arc_count; ++j) {
      const int s = net->arcs[j].status;
      // Callers see a fixed arc as one at its lower bound.
      astat[j] = s == NET_ARC_FIXED ? NET_ARC_AT_LOWER : s;
    }
    for (int i = 0; nstat && i < net->node_count; ++i) {
      // The root counts as basic: a tree over 4 nodes has 3 links, and the root brings the basis
      // to 4 members.
      nstat[i] = i == net->root || net->nodes[i].status == kNetNodeArtificialBasic;
    }
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETcopybase(ZLVenv env, ZLVnet net, const int *astat, const int *nstat) {
  int st = net_check_handles(env, net);
  if (st == 0 && (!astat || !nstat)) st = ZLV_ERR_NULL_POINTER;
  // With data checking off the statuses are stored as they come.
  if (st == 0 && lp_data_check_on(env)) {
    st = lp_check_basis_status(env, net->arc_count, astat);
    if (st == 0) st = lp_check_basis_status(env, net->node_count, nstat);
  }
  // Nothing is changed until the tests have passed, so a refused basis leaves the previous one in
  // place.
  if (st == 0) {
    for (int j = 0; j < net->arc_count; ++j) net->arcs[j].status = astat[j];
    for (int i = 0; i < net->node_count; ++i) net->nodes[i].status = nstat[i];
    // The old tree no longer matches the statuses. The next run builds a new one from them, unless
    // advanced_start is 0, which discards the given basis.
    net->root = -1;
    net->status = NET_BASIS_GIVEN;
  }
  return error_return(env, st);
}

}  // extern "C"
