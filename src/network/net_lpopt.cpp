// The network optimizer on an LP: the network simplex on the LP's embedded
// network with the resulting basis handed to the LP (ZLVnetopt), the
// extraction as an exported function (ZLVNETextract), and the embedded
// network written as an MPS file (ZLVembwrite).
#include <cmath>
#include <vector>

#include "env/channel.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "network/net_entry.h"
#include "network/net_extract.h"
#include "network/net_lp.h"
#include "network/net_param.h"
#include "files/write_check.h"
#include "network/net_solution.h"
#include "presolve/presolve.h"
#include "problem/cache.h"
#include "problem/caller_rows.h"
#include "problem/invalidate.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"

namespace {

// A network problem that lives for one call.
struct ScopedNet {
  Environment *env;
  NetProblem *net;
  int status = 0;
  explicit ScopedNet(Environment *e) : env(e), net(ZLVNETcreateprob(e, &status, nullptr)) {}
  ~ScopedNet() {
    if (net) ZLVNETfreeprob(env, &net);
  }
  ScopedNet(const ScopedNet &) = delete;
  ScopedNet &operator=(const ScopedNet &) = delete;
};

// An inner run whose time limit is lowered by the seconds already spent,
// not below 0.
struct TimeLimitCut {
  RunScope run;
  TimeLimitCut(Environment *env, double spent) : run(env) {
    GeneralParamBlock *g = run.general();
    g->time_limit = std::fmax(0.0, g->time_limit - spent);
  }
};

// Runs the network simplex with the sorted candidate list when the pricing
// parameter leaves the choice (0): an inner run with that pricing.
int primopt_with_default_pricing(Environment *env, NetProblem *net) {
  RunScope chosen(env);
  NetParamBlock *p = static_cast<NetParamBlock *>(chosen.block(PARAM_GROUP_NETWORK));
  if (p->pricing == 0) p->pricing = 3;
  return net_primopt(env, net);
}

const char *result_head(int stat) {
  switch (stat) {
    case ZLV_STAT_OPTIMAL: return "Network - Optimal:  ";
    case ZLV_STAT_INFEASIBLE: return "Network - Infeasible:  ";
    case ZLV_STAT_UNBOUNDED: return "Network - Unbounded:  ";
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE: return "Network - Iteration limit exceeded:  ";
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE: return "Network - Time limit exceeded:  ";
    case ZLV_STAT_ABORTED_FEASIBLE:
    case ZLV_STAT_ABORTED_INFEASIBLE: return "Network - Aborted:  ";
    case ZLV_STAT_UNBOUNDED_OR_INFEASIBLE: return "Network - Unbounded or Infeasible:  ";
    default: return "";
  }
}

void report_result(Environment *env, NetProblem *net, int stat, double since) {
  ZLVchannel ch = env->results_channel;
  ZLVmsgstr(ch, result_head(stat));
  double infeas = 0.0, obj = 0.0;
  net_get_infeasibility(env, net, &infeas);
  if (infeas > 0.0) {
    ZLVmsg(ch, "Infeasibility = %19.10e\n", infeas);
  } else {
    ZLVNETgetobjval(env, net, &obj);
    ZLVmsg(ch, "Objective = %19.10e\n", obj);
  }
  ZLVmsg(ch, "Network time = %7.2f sec.  Iterations = %d (%d)\n", elapsed_seconds(env) - since,
         net->iterations, net->phase1_iterations);
}

// The network run on an extracted network with nodes.
int solve_extracted(Environment *env, Problem *lp, const NetExtraction &ext, NetProblem *net,
                    int *netstat, double start) {
  net->obj_offset = lp->data->objsen * lp->data->objoffset;
  int st = start_has_basis(lp) ? net_basis_from_lp(env, &ext, lp, net) : 0;
  if (st != 0) return st;
  const double extracted = elapsed_seconds(env);
  if (run_general(env)->lp_display) {
    ZLVmsg(env->results_channel, "Extraction time = %7.2f sec.\n", extracted - start);
  }
  if (lp->probtype == ZLV_PROB_NODE_LP) net->quiet = 1;
  st = primopt_with_default_pricing(env, net);
  if (st != 0) return st;
  const int stat = ZLVNETgetstat(env, net);
  st = net_basis_to_lp(env, &ext, net, lp, nullptr, nullptr);
  if (st != 0) return st;
  *netstat = stat;
  if (run_general(env)->lp_display) report_result(env, net, stat, extracted);
  return 0;
}

// The opening checks of the LP entries: ZLV_ERR_NO_PROBLEM for an invalid LP (after
// following a relaxed or fixed problem to its parent), pending additions
// merged, ZLV_ERR_NOT_FOR_MIP for a MIP, ZLV_ERR_NOT_FOR_QP for a QP.
int open_lp(Environment *env, Problem **lp) {
  if (!lp_resolve_parent_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  const int st = lp_flush_cache(env, *lp);
  if (st != 0) return st;
  if (lp_is_mip(*lp)) return ZLV_ERR_NOT_FOR_MIP;
  if (lp_is_qp(*lp)) return ZLV_ERR_NOT_FOR_QP;
  return 0;
}

}  // namespace

int netopt_on_lp(Environment *env, Problem *lp, int *netstat, double spent_seconds) {
  *netstat = 0;
  const TimeLimitCut cut(env, spent_seconds);
  lp_invalidate(env, lp, CHG_NETWORK_RUN);
  const double start = elapsed_seconds(env);
  unscale_problem(env, lp);
  ScopedNet scoped(env);
  if (!scoped.net) return scoped.status;
  NetExtraction ext;
  int st = network_extract(env, &ext, lp, scoped.net, false);
  if (st == 0 && ext.nodes > 0) st = solve_extracted(env, lp, ext, scoped.net, netstat, start);
  return st;
}

int net_netopt(Environment *env, Problem *lp, int *netstat) {
  int unused = 0;
  if (!netstat) netstat = &unused;
  *netstat = 0;
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = open_lp(env, &lp);
  if (st == 0) st = lp_take_caller_arrays(env, lp);
  if (st == 0) {
    RunScope run(env);
    pre_free(env, lp);
    st = netopt_on_lp(env, lp, netstat, 0.0);
  }
  return error_return(env, st);
}

namespace {

// The LP whose network ZLVembwrite writes: the reduced LP of a kept
// presolve record, else of a presolve run here (*made), else the LP itself;
// null with ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED when presolve left no reduced LP.
Problem *embedded_source(Environment *env, Problem *lp, bool *made, int *st) {
  *made = false;
  if (lp->presolve) {
    Problem *reduced = pre_record_reduced_problem(lp->presolve);
    if (!reduced) *st = ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED;
    return reduced;
  }
  if (!run_general(env)->presolve) return lp;
  const double start = elapsed_seconds(env);
  *st = pre_lp_driver(env, lp, -1);
  if (*st != 0) return nullptr;
  *made = true;
  if (run_general(env)->lp_display) {
    ZLVmsg(env->results_channel, "Presolve time = %7.2f sec.\n", elapsed_seconds(env) - start);
  }
  Problem *reduced = lp->presolve ? pre_record_reduced_problem(lp->presolve) : nullptr;
  if (!reduced) {
    *st = ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED;
    return nullptr;
  }
  unscale_problem(env, reduced);
  return reduced;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVNETextract(ZLVenv env, ZLVnet net, ZLVlp lp, int *arcmap, int *nodemap) {
  int st = net_check_handles(env, net);
  if (st == 0 && !lp_is_valid_in(env, lp)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0) st = lp_take_caller_arrays(env, lp);
  NetExtraction ext;
  if (st == 0) {
    unscale_problem(env, lp);
    st = network_extract(env, &ext, lp, net, true);
  }
  if (st == 0 && ext.nodes > 0 && start_has_basis(lp)) st = net_basis_from_lp(env, &ext, lp, net);
  if (st == 0 && arcmap) {
    for (int a = 0; a < ext.arcs; ++a) arcmap[a] = a;
    st = netext_map_arcs(&ext, ext.arcs, arcmap);
  }
  if (st == 0 && nodemap) {
    for (int v = 0; v < ext.nodes; ++v) nodemap[v] = v;
    st = netext_map_nodes(&ext, ext.nodes, nodemap);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVembwrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = open_lp(env, &lp);
  if (st != 0) return st;
  // The network is extracted from the caller's arrays of a loaded problem.
  st = write_check_caller_arrays(env, lp, filename);
  if (st != 0) return error_return(env, st);
  unscale_problem(env, lp);
  bool made = false;
  Problem *source = embedded_source(env, lp, &made, &st);
  if (source) {
    ScopedNet scoped(env);
    st = scoped.status;
    NetExtraction ext;
    if (scoped.net) st = network_extract(env, &ext, source, scoped.net, false);
    if (st == 0) st = ZLVNETwriteprob(env, scoped.net, filename, "mps");
  }
  if (made) pre_free(env, lp);
  return st;
}

}  // extern "C"
