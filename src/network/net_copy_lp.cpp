// A network problem as an LP (ZLVcopynettolp): a column per arc, an
// equality row per node, and the network's basis as the LP's start when the
// network has been solved.
#include <numeric>
#include <vector>

#include "env/error.h"
#include "network/net_extract.h"
#include "network/net_lp.h"
#include "network/net_names.h"
#include "problem/cache.h"
#include "problem/valid.h"

namespace {

// The extraction that maps every arc to the column and every node to the
// row of the same index.
NetExtraction identity_extraction(const NetProblem *net) {
  NetExtraction ext;
  ext.rows = ext.nodes = net->node_count;
  ext.columns = ext.structural = ext.arcs = net->arc_count;
  ext.arc_map.resize(static_cast<size_t>(net->arc_count));
  std::iota(ext.arc_map.begin(), ext.arc_map.end(), 0);
  ext.node_map.resize(static_cast<size_t>(net->node_count));
  std::iota(ext.node_map.begin(), ext.node_map.end(), 0);
  return ext;
}

}  // namespace

int net_copy_to_lp(Environment *env, NetProblem *net, Problem *lp) {
  const int n = net->arc_count, m = net->node_count;
  // The copy refuses null arrays, and an empty vector may give one: a
  // network of self-loops has no matrix entries at all.  Every array holds
  // room for at least one entry.
  std::vector<double> obj(n + 1), lb(n + 1), ub(n + 1), val;
  std::vector<int> beg(n + 1), cnt(n + 1), ind;
  ind.reserve(2 * static_cast<size_t>(n) + 1);
  val.reserve(2 * static_cast<size_t>(n) + 1);
  for (int a = 0; a < n; ++a) {
    const NetArc &arc = net->arcs[a];
    obj[a] = arc.cost * net->sense;
    lb[a] = arc.lb;
    ub[a] = arc.ub;
    beg[a] = static_cast<int>(ind.size());
    if (arc.head != arc.tail) {  // a loop leaves and enters its node: no entry
      const bool tail_first = arc.tail < arc.head;
      ind.insert(ind.end(), {tail_first ? arc.tail : arc.head, tail_first ? arc.head : arc.tail});
      val.insert(val.end(), {tail_first ? 1.0 : -1.0, tail_first ? -1.0 : 1.0});
    }
    cnt[a] = static_cast<int>(ind.size()) - beg[a];
  }
  std::vector<double> rhs(m + 1);
  for (int i = 0; i < m; ++i) rhs[i] = net->nodes[i].supply;
  std::vector<char> sense(m + 1, 'E');
  int st = 0;
  if (net_has_names(net)) {
    std::vector<char *> colname(n + 1), rowname(m + 1);
    for (int a = 0; a < n; ++a) colname[a] = const_cast<char *>(nametab_name(net->arc_names, a));
    for (int i = 0; i < m; ++i) rowname[i] = const_cast<char *>(nametab_name(net->node_names, i));
    st = ZLVcopylpwnames(env, lp, n, m, net->sense, obj.data(), rhs.data(), sense.data(),
                         beg.data(), cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                         nullptr, colname.data(), rowname.data());
  } else {
    st = ZLVcopylp(env, lp, n, m, net->sense, obj.data(), rhs.data(), sense.data(), beg.data(),
                   cnt.data(), ind.data(), val.data(), lb.data(), ub.data(), nullptr);
  }
  if (st == 0 && net->name) st = ZLVchgprobname(env, lp, net->name);
  return st;
}

extern "C" {

ZLV_EXPORT int ZLVcopynettolp(ZLVenv env, ZLVlp lp, ZLVnet net) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if (!lp_type_is_modifiable(lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (!net_is_valid(net)) return ZLV_ERR_NULL_POINTER;
  int st = lp_flush_cache(env, lp);
  if (st == 0) st = net_copy_to_lp(env, net, lp);
  if (st == 0 && net_has_solution(net)) {
    const NetExtraction ext = identity_extraction(net);
    st = net_basis_to_lp(env, &ext, net, lp, nullptr, nullptr);
  }
  return st;
}

}  // extern "C"
