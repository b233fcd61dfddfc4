// The network simplex driver behind ZLVNETprimopt: one run from the given,
// kept or artificial basis through phase 1 (the costs plus a penalty of 1
// per unit outside the bounds, then with the costs scaled down so that the
// penalty dominates) and phase 2, with the iteration and time limits, the
// iteration log and the network callback.
#include "network/net_simplex.h"

#include "env/channel.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "network/net_crash.h"
#include "network/net_order.h"
#include "network/net_param.h"
#include "network/net_pricing.h"
#include "network/net_tree.h"
#include "network/net_entry.h"

namespace {

// A time limit at or above this value is no limit.
constexpr double kNoTimeLimit = 1e74;
// Log lines between two elapsed-time lines.
constexpr int kLinesPerTimeLine = 9;

// Iterations between log lines, by arc count.
int log_interval(int arcs) {
  if (arcs < 100) return 10;
  if (arcs < 1000) return 100;
  if (arcs <= 9999) return 1000;
  if (arcs <= 24999) return 5000;
  return 10000;
}

// Stops the run at the callback's request or a limit: moves a running
// status to its stopped one and returns true.
bool check_limits(Environment *env, NetProblem *net) {
  auto stop = [net](int from_phase1, int from_phase2) {
    if (net->status == NET_PHASE1) net->status = from_phase1;
    if (net->status == NET_PHASE2) net->status = from_phase2;
  };
  if (net->abort) {
    stop(NET_PHASE1_ABORTED, NET_PHASE2_ABORTED);
    return true;
  }
  if (net->iterations >= run_net(env)->iteration_limit) {
    stop(NET_PHASE1_ITLIM, NET_PHASE2_ITLIM);
    net->abort = 1;
    return true;
  }
  const double limit = run_general(env)->time_limit;
  if (limit < kNoTimeLimit && elapsed_seconds(env) - net->time > limit) {
    stop(NET_PHASE1_TIMELIM, NET_PHASE2_TIMELIM);
    net->abort = 1;
    return true;
  }
  return false;
}

// With no infeasibility left (within the tolerance) phase 1 ends at the
// next pivot, whatever marks remain.
void clear_marks_when_feasible(NetProblem *net) {
  if (net->infeasibility <= 0.0) net->marked_count = 0;
}

void compute_objective_for_log(NetProblem *net) {
  net_compute_objective(net);
  clear_marks_when_feasible(net);
}

// The user's callback.  It may read node values or arc ends of the network:
// in a renumbered run its first network call puts the nodes back in the
// caller's order (net_check_handles), and the run then follows its thread
// again.  A callback that only asks for the progress information costs
// nothing (zlvsolve's, every 10,000 iterations, cost 16% of the largest
// NETGEN network's time when every call put the order back).
int call_back(Environment *env, NetProblem *net, NetRunOrder *order, NetPricing *pricing) {
  net->order_on_call = order->active ? order : nullptr;
  const int abort = run_net(env)->callback(env, net, ZLV_CB_NETWORK, run_net(env)->callback_handle);
  net->order_on_call = nullptr;
  if (order->suspended) {
    net_order_follow_thread(net, order);
    netpricing_nodes_moved(pricing, net);
  }
  return abort;
}

void log_line(Environment *env, NetProblem *net, double start, NetRunOrder *order,
              NetPricing *pricing) {
  if (net->iterations % net->log_interval != 0) return;
  if (net->display != 0) {
    if (++net->log_lines > kLinesPerTimeLine) {
      ZLVmsg(env->results_channel, "Elapsed time = %7.2f\n", elapsed_seconds(env) - start);
      net->log_lines = 0;
    }
    compute_objective_for_log(net);
    if (net->status == NET_PHASE2) {
      ZLVmsg(env->results_channel, "Iteration:%6d   Objective         = %20.6f\n", net->iterations,
             net->sense * net->phase_objective);
    } else {
      const double obj = net->display == 2 ? net->plain_objective : net->phase_objective;
      ZLVmsg(env->results_channel, "Iteration:%6d   Infeasibility     = %20.6f (%g)\n",
             net->iterations, net->infeasibility, net->sense * obj);
    }
    ZLVflushchannel(env, env->results_channel);
  }
  if (run_net(env)->callback) {
    // The callback's objective values are computed when it asks for them;
    // only the infeasibility is needed here, for the rule on the marks of
    // phase 1.
    if (net->display == 0 && net->status == NET_PHASE1) {
      net_compute_infeasibility(net);
      clear_marks_when_feasible(net);
    }
    net->abort = call_back(env, net, order, pricing);
  }
}

void log_start(Environment *env, NetProblem *net, double start, NetRunOrder *order,
               NetPricing *pricing) {
  net->log_lines = 0;
  net->log_interval = log_interval(net->arc_count);
  if (net->display != 0) ZLVmsg(env->results_channel, "Iteration log . . .\n");
  log_line(env, net, start, order, pricing);
}

void log_end(Environment *env, NetProblem *net) {
  if (net->display != 0) ZLVmsg(env->results_channel, "\n");
}

// Recomputes the phase-1 potentials of the subtree of a tie node, keeping
// the count of marks of the rest of the tree.
void refresh_tie(NetProblem *net, int v) {
  if (v < 0) return;
  int before = 0;
  net_for_subtree(net, v, [net, &before](int u) { before += net->marks[u]; });
  const int others = net->marked_count - before;
  net_phase1_potentials(net, v);
  net->marked_count += others;
}

// The pivot, with the pricing told of the two arcs whose status changes.
void pivot(NetProblem *net, NetPricing *pricing, int e, double violation, const NetRatio &r) {
  const int out = r.leaving >= 0 ? net->nodes[r.leaving].tree_arc : -1;
  net_pivot(net, e, violation, r);
  netpricing_arc_changed(pricing, net, e);
  netpricing_arc_changed(pricing, net, out);
}

// Every node_count iterations the nodes of a renumbered run follow the
// thread again (see net_order.h): the pivots since the last time moved
// subtrees away from the stretch of memory they lay in.  Each time costs a
// pass over the nodes and the arcs; on the NETGEN networks of 16,384 to
// 65,536 nodes it saved 3-7% of the time (every 0.25 or 0.5 node_count
// iterations saved less, every 5000 iterations on the largest cost 16%).
void follow_thread(NetProblem *net, NetPricing *pricing, NetRunOrder *order) {
  if (!order->active || net->iterations % net->node_count != 0) return;
  net_order_follow_thread(net, order);
  netpricing_nodes_moved(pricing, net);
}

// The costs a pass of phase 1 prices besides the penalty.  With the
// default pricing, phase 1 makes a pass between the first two of the rule:
// the costs scaled only below the penalty (net_scale_costs_to_penalty), so
// that the flows that become feasible also go a cheap way, and phase 2
// starts near the optimum.  Paths dearer than the infeasibility they remove
// can stay infeasible after that pass; the pass with the costs scaled below
// the penalty of any path follows as the rule has it, and only that pass
// (or the one on the penalty alone) can find the network infeasible.  On
// the large NETGEN networks this cut the iterations by a third to a half.
enum class Phase1Costs {
  kAsTheyAre,
  kBelowPenalty,  // each cost below the penalty (default pricing)
  kBelowAnyPath,  // every path's cost below the penalty
  kAside,         // the penalty alone
};

// The costs of the pass after one that ended infeasible with costs.
Phase1Costs next_costs(NetProblem *net, NetPricing *pricing, Phase1Costs costs, bool cheap_pass) {
  net_unscale_costs(net);
  if (costs == Phase1Costs::kAsTheyAre && cheap_pass) {
    net_scale_costs_to_penalty(net);
    costs = Phase1Costs::kBelowPenalty;
  } else {
    net_scale_costs(net);
    costs = Phase1Costs::kBelowAnyPath;
  }
  netpricing_costs_changed(pricing, net);
  return costs;
}

// Phase 1 meets a ray where the costs of a cycle outweigh the penalties
// along it: a pivot whose flow could grow forever.  That says nothing of the
// network as long as a path may cost more than the penalty (the pass goes
// on to the next costs).  With the costs below any path's penalty the cycle
// is one of real arcs whose capacities do not limit the step and whose
// costs add up below 0: the network is unbounded if it is feasible at all.
// Which of the two, the penalty alone decides (phase 1 with the costs set
// aside cannot meet a ray), and then phase 2 on the true costs, which meets
// the ray again or another.  Only when the costs cannot be set aside for
// want of memory does the run end with what the ray proves: infeasible or
// unbounded.
void phase1(Environment *env, NetProblem *net, NetPricing *pricing, double start,
            bool cheap_pass, NetRunOrder *order) {
  Phase1Costs costs = Phase1Costs::kAsTheyAre;
  while (true) {
    const int pass_start = net->iterations;
    if (check_limits(env, net)) break;
    net_phase1_potentials(net, -1);
    double violation = 0.0;
    int e = pricing->choose(pricing, net, &violation);
    bool stopped = false;
    bool ray = false;
    while (e >= 0) {
      const NetRatio r = net_ratio_test(net, e);
      pivot(net, pricing, e, violation, r);
      if (net->status == NET_UNBOUNDED) {
        net->status = NET_PHASE1;
        ray = true;
        break;
      }
      refresh_tie(net, r.tie_arrival);
      refresh_tie(net, r.tie_departure);
      ++net->iterations;
      follow_thread(net, pricing, order);
      log_line(env, net, start, order, pricing);
      if (net->marked_count == 0) break;
      if (check_limits(env, net)) {
        stopped = true;
        break;
      }
      e = pricing->choose(pricing, net, &violation);
    }
    if (stopped || net->abort) {
      check_limits(env, net);
      break;
    }
    net_check_tree_feasible(net);
    if (net->status == NET_PHASE2) {
      if (net->marked_count > 0) {
        for (int i = 0; i < net->node_count; ++i) net->marks[i] = 0;
        net->marked_count = 0;
      }
      break;
    }
    if (ray && costs >= Phase1Costs::kBelowAnyPath) {
      // (A ray on the penalty alone could only be rounding's.)
      if (costs == Phase1Costs::kAside || !net_set_costs_aside(net)) {
        net->status = NET_INF_OR_UNBD;
        break;
      }
      netpricing_costs_changed(pricing, net);
      costs = Phase1Costs::kAside;
    } else if (costs < Phase1Costs::kBelowAnyPath) {
      costs = next_costs(net, pricing, costs, cheap_pass);
    } else if (net->iterations == pass_start) {
      net->status = NET_INFEASIBLE;
      break;
    }
  }
  net->phase1_iterations = net->iterations;
  net_restore_costs(net);
  netpricing_costs_changed(pricing, net);
}

void phase2(Environment *env, NetProblem *net, NetPricing *pricing, double start,
            NetRunOrder *order) {
  // Potentials first: a run that stops here reports the duals of phase 2,
  // not the penalised ones phase 1 left.
  net_phase2_potentials(net);
  if (check_limits(env, net)) return;
  double violation = 0.0;
  int e = pricing->choose(pricing, net, &violation);
  while (e >= 0) {
    const NetRatio r = net_ratio_test(net, e);
    pivot(net, pricing, e, violation, r);
    if (net->status == NET_UNBOUNDED) return;
    ++net->iterations;
    follow_thread(net, pricing, order);
    log_line(env, net, start, order, pricing);
    if (check_limits(env, net)) return;
    e = pricing->choose(pricing, net, &violation);
  }
  net->status = NET_OPTIMAL;
}

}  // namespace

int netsimplex_run(Environment *env, NetProblem *net) {
  net->abort = 0;
  net->phase1_iterations = 0;
  net->iterations = 0;
  const double start = elapsed_seconds(env);
  net->time = start;
  NetPricing *pricing = net->pricing;
  int st = 0;
  bool iterate = net->status < NET_OPTIMAL;
  NetRunOrder order;
  if (net->node_count == 0) {
    // Nothing to route: the empty flow is optimal.
    net->status = NET_OPTIMAL;
    net->root = -1;
    iterate = false;
  }
  if (iterate && net->status == NET_NO_BASIS) {
    if (run_net(env)->pricing == 0) {
      // The run works with the nodes in the crash tree's order, put back
      // at its end (see net_order.h).
      std::vector<int> preorder;
      net_crash_basis(net, &preorder);
      net_order_apply(net, preorder, &order);
    } else {
      net_artificial_basis(net);
    }
  }
  if (iterate && net->status == NET_BASIS_GIVEN) {
    st = net_install_basis(env, net);
    if (st == ZLV_ERR_SUPPLY_DEMAND_UNBALANCED) {
      // Infeasibility and duals stay readable.
      net_phase1_potentials(net, -1);
      st = 0;
      iterate = false;
    } else if (st == -ZLV_ERR_BOUNDS_CONTRADICTORY) {
      net->status = NET_NO_BASIS;
      iterate = false;
    } else if (st != 0) {
      iterate = false;
    }
  }
  if (iterate) {
    net_check_tree_feasible(net);
    net_tree_flow_bounds(net);
    st = pricing->init(pricing, net, net->opt_tol);
    iterate = st == 0;
  }
  if (iterate) {
    log_start(env, net, start, &order, pricing);
    net->arrival_ties = run_net(env)->pricing == 0;
    if (net->status == NET_PHASE1) {
      net->cost_scale = 1.0;
      phase1(env, net, pricing, start, run_net(env)->pricing == 0, &order);
    }
    if (net->status == NET_PHASE2) {
      net->opt_tol = run_net(env)->optimality_tol;
      pricing->set_tolerance(pricing, net->opt_tol);
      phase2(env, net, pricing, start, &order);
    }
    log_end(env, net);
    net_normalize_potentials(net);
    net->arrival_ties = 0;
  }
  net_order_undo(net, &order);
  pricing->release(pricing);
  net->time = elapsed_seconds(env) - start;
  return st;
}

int net_primopt(Environment *env, NetProblem *net) {
  int st = net_check_handles(env, net);
  if (st != 0) return error_return(env, st);
  RunScope run(env);
  const NetParamBlock *p = run_net(env);
  net->feas_tol = p->feasibility_tol;
  net->opt_tol = p->optimality_tol;
  net->display = p->display;
  if (run.general()->advanced_start == 0) net->status = NET_NO_BASIS;
  net->pricing = netpricing_create(p->pricing, &st);
  if (st == 0) {
    st = netsimplex_run(env, net);
    netpricing_free(&net->pricing);
  }
  return error_return(env, st);
}
