// The network problem's life: creation, registration with the environment,
// reset, growth of the node and arc arrays, the problem name, and freeing;
// also the handle tests and the progress record the callback information
// reads.
#include "network/net_problem.h"

#include "network/net_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "env/callback.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "network/net_param.h"

namespace {

// Initial room: one record of each kind.
constexpr int kInitialSpace = 1;

// Fills a freshly zeroed record; 0 or ZLV_ERR_NO_MEMORY (the caller frees what was made).
int net_init(Environment *env, NetProblem *net, const char *name) {
  net->self = net;
  net->arc_space = net->node_space = kInitialSpace;
  net->node_growth = run_general(env)->row_growth;
  net->arc_growth = run_general(env)->col_growth;
  net->opt_tol = run_net(env)->optimality_tol;
  net->feas_tol = run_net(env)->feasibility_tol;
  net->display = run_net(env)->display;
  net->cost_scale = 1.0;
  net->nodes = mem_alloc_n<NetNode>(kInitialSpace);
  net->potential = mem_alloc_n<double>(kInitialSpace);
  net->arcs = mem_alloc_n<NetArc>(kInitialSpace);
  if (!net->nodes || !net->potential || !net->arcs) return ZLV_ERR_NO_MEMORY;
  int st = 0;
  net->arc_names = nametab_create(0, 0, 'a', 1, &st);
  if (st == 0) net->node_names = nametab_create(0, 0, 'n', 1, &st);
  if (st != 0) return st;
  net_reset(env, net);
  return net_set_name(env, net, name);
}

}  // namespace

int net_is_valid(const NetProblem *net) { return net && net->self == net; }

int net_has_solution(const NetProblem *net) {
  return net->status >= NET_PHASE1 && net->status <= NET_INF_OR_UNBD;
}

int net_check_handles(const Environment *env, NetProblem *net) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!net_is_valid(net)) return ZLV_ERR_NO_PROBLEM;
  // A call from the user's callback during a renumbered run: the nodes go
  // back to the caller's order first (see net_order.h).
  if (net->order_on_call) net_order_suspend(net, net->order_on_call);
  return 0;
}

void net_solution_changed(NetProblem *net) {
  if (net_has_solution(net)) net->status = NET_BASIS_GIVEN;
}

void net_cb_progress(const NetProblem *net, NetProgress *out) {
  out->status = net->status;
  out->objsen = net->sense;
  out->objval[0] = net->phase_objective;
  out->objval[1] = net->plain_objective;
  out->infeas = net->infeasibility;
  out->iterations = net->iterations;
}

void net_node_init(NetNode *node, double supply) {
  *node = NetNode{};
  node->supply = supply;
  node->first_child = node->next_sibling = node->prev_sibling = -1;
  node->status = kNetNodeArtificialBasic;
}

void net_arc_init(NetArc *arc) {
  *arc = NetArc{};
  arc->status = NET_ARC_AT_LOWER;
}

void net_reset(Environment *, NetProblem *net) {
  net->node_count = net->arc_count = 0;
  net->sense = 1;
  net->status = NET_NO_BASIS;
  net->quiet = 0;
  net->root = -1;
  net->marked_count = 0;
  nametab_clear(net->arc_names);
  nametab_clear(net->node_names);
}

int net_resize(Environment *, NetProblem *net, int node_space, int arc_space) {
  node_space = std::max(node_space, net->node_count);
  arc_space = std::max(arc_space, net->arc_count);
  if (node_space != net->node_space) {
    NetNode *nodes = mem_realloc_n(net->nodes, static_cast<size_t>(node_space));
    if (!nodes) return ZLV_ERR_NO_MEMORY;
    net->nodes = nodes;
    double *potential = mem_realloc_n(net->potential, static_cast<size_t>(node_space));
    if (!potential) return ZLV_ERR_NO_MEMORY;
    net->potential = potential;
    net->node_space = node_space;
  }
  if (arc_space != net->arc_space) {
    NetArc *arcs = mem_realloc_n(net->arcs, static_cast<size_t>(arc_space));
    if (!arcs) return ZLV_ERR_NO_MEMORY;
    net->arcs = arcs;
    net->arc_space = arc_space;
  }
  return 0;
}

int net_set_name(Environment *, NetProblem *net, const char *text) {
  mem_free(net->name);
  if (!text) return 0;
  const size_t len = std::strlen(text);
  net->name = mem_alloc_n<char>(len + 1);
  if (!net->name) return ZLV_ERR_NO_MEMORY;
  std::memcpy(net->name, text, len + 1);
  return 0;
}

extern "C" {

ZLV_EXPORT ZLVnet ZLVNETcreateprob(ZLVenv env, int *status_p, const char *name) {
  int st = 0;
  NetProblem *net = nullptr;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else {
    net = mem_calloc_n<NetProblem>(1);
    if (!net) st = ZLV_ERR_NO_MEMORY;
    if (st == 0) {
      // Registered at once, so that every later failure frees it through the
      // one path that also unregisters.
      st = env_register_object(env, OWNED_NET_PROBLEM, net);
      if (st != 0) mem_free(net);
    }
    if (st == 0) {
      st = net_init(env, net, name);
      if (st != 0) ZLVNETfreeprob(env, &net);
    }
  }
  error_report(env, &st);
  if (status_p) *status_p = st;
  return net;
}

ZLV_EXPORT int ZLVNETfreeprob(ZLVenv env, ZLVnet *net_p) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!net_p) return ZLV_ERR_NULL_POINTER;
  NetProblem *net = *net_p;
  if (!net_is_valid(net)) return 0;
  // Out of the registry first: closing the environment walks it.
  env_unregister_object(env, OWNED_NET_PROBLEM, net);
  nametab_free(&net->arc_names);
  nametab_free(&net->node_names);
  mem_free(net->arcs);
  mem_free(net->nodes);
  mem_free(net->name);
  mem_free(net->potential);
  mem_free(net->links_block);
  mem_free(net->marks);
  mem_free(net->thread);
  mem_free(net->rev_thread);
  mem_free(net->run_end);
  mem_free(net->scratch);
  mem_free(net->costs_aside);
  net->self = nullptr;
  mem_free(net);
  *net_p = nullptr;
  return 0;
}

}  // extern "C"

// Closing an environment frees the network problems still registered with it.
void net_records_register() {
  env_owned_free_register(OWNED_NET_PROBLEM, [](Environment *env, void *object) {
    auto *net = static_cast<NetProblem *>(object);
    ZLVNETfreeprob(env, &net);
  });
}
