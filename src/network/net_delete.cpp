// Deleting nodes and arcs.  The kept records move down over the deleted
// ones; the marker arrays come back holding each kept record's new index
// and -1 for each deleted one.  A solved network keeps its tree as the start
// of the next run (status 1) when the deletion leaves it a basis: only
// nodes whose artificial arc is basic (the root excepted) and only nonbasic
// arcs were deleted.  Any other deletion drops the basis (status 0).
#include <cstdint>

#include "env/error.h"
#include "env/mem.h"
#include "network/net_problem.h"

namespace {

// Moves the records not marked 1 down over the marked ones; every marker
// becomes the record's new index or -1.  Returns whether keeps_basis(k)
// held for every removed record k.
template <typename Record, typename KeepsBasis>
bool remove_marked(Record *records, int32_t *count, int *markers, KeepsBasis keeps_basis) {
  bool basis_kept = true;
  int kept = 0;
  for (int k = 0; k < *count; ++k) {
    if (markers[k] == 1) {
      basis_kept = basis_kept && keeps_basis(records[k], k);
      markers[k] = -1;
    } else {
      records[kept] = records[k];
      markers[k] = kept++;
    }
  }
  *count = kept;
  return basis_kept;
}

// Removes the marked nodes: the basis survives only the loss of nodes
// hanging on their artificial arcs, never of the root.
bool delete_nodes(NetProblem *net, int *markers) {
  const int root = net->root;
  const bool basis_kept =
      remove_marked(net->nodes, &net->node_count, markers, [root](const NetNode &node, int i) {
        return node.status == kNetNodeArtificialBasic && i != root;
      });
  nametab_delete_flagged(net->node_names, markers);
  if (root >= 0) net->root = markers[root];
  return basis_kept;
}

// Arcs that lost an end are marked for deletion; the others follow their
// ends to the new node indices.
void follow_moved_nodes(NetProblem *net, const int *node_markers, int *arc_markers) {
  for (int a = 0; a < net->arc_count; ++a) {
    NetArc &arc = net->arcs[a];
    const int head = node_markers[arc.head];
    const int tail = node_markers[arc.tail];
    if (head < 0 || tail < 0) {
      arc_markers[a] = 1;
    } else {
      arc.head = head;
      arc.tail = tail;
    }
  }
}

// Removes the marked arcs: the basis survives only the loss of nonbasic ones.
bool delete_arcs(NetProblem *net, int *markers) {
  const bool basis_kept =
      remove_marked(net->arcs, &net->arc_count, markers,
                    [](const NetArc &arc, int) { return arc.status != NET_ARC_BASIC; });
  nametab_delete_flagged(net->arc_names, markers);
  return basis_kept;
}

int delete_set(NetProblem *net, int *node_markers, int *arc_markers) {
  int *own_arc_markers = nullptr;
  if (!arc_markers) {
    own_arc_markers = mem_calloc_n<int>(static_cast<size_t>(net->arc_count));
    if (!own_arc_markers) return ZLV_ERR_NO_MEMORY;
    arc_markers = own_arc_markers;
  }
  bool basis_kept = net_has_solution(net);
  if (node_markers) {
    basis_kept = delete_nodes(net, node_markers) && basis_kept;
    follow_moved_nodes(net, node_markers, arc_markers);
  }
  basis_kept = delete_arcs(net, arc_markers) && basis_kept;
  net->status = basis_kept ? NET_BASIS_GIVEN : NET_NO_BASIS;
  mem_free(own_arc_markers);
  return 0;
}

// Deletes the nodes or arcs begin..end through a marker array of its own.
int delete_range(Environment *env, NetProblem *net, const char *function, bool nodes, int begin,
                 int end) {
  int st = net_check_handles(env, net);
  if (st != 0) return st;
  const int count = nodes ? net->node_count : net->arc_count;
  if (!check_begin_end(env, function, begin, end, 0, count)) return ZLV_ERR_INDEX_RANGE;
  if (end < begin) return 0;
  int *markers = mem_calloc_n<int>(static_cast<size_t>(count));
  if (!markers) return ZLV_ERR_NO_MEMORY;
  for (int k = begin; k <= end; ++k) markers[k] = 1;
  st = nodes ? delete_set(net, markers, nullptr) : delete_set(net, nullptr, markers);
  mem_free(markers);
  return st;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVNETdelset(ZLVenv env, ZLVnet net, int *whichnodes, int *whicharcs) {
  int st = net_check_handles(env, net);
  if (st == 0) st = delete_set(net, whichnodes, whicharcs);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETdelnodes(ZLVenv env, ZLVnet net, int begin, int end) {
  return error_return(env, delete_range(env, net, "ZLVNETdelnodes", true, begin, end));
}

ZLV_EXPORT int ZLVNETdelarcs(ZLVenv env, ZLVnet net, int begin, int end) {
  return error_return(env, delete_range(env, net, "ZLVNETdelarcs", false, begin, end));
}

}  // extern "C"
