// Basis files of a network: arcs stand as columns and nodes as rows.
// ZLVNETbasewrite writes the basis of the last run (or the given one);
// ZLVNETreadcopybase reads one through the basis-file reader and installs it.
#include <vector>

#include "env/error.h"
#include "env/files.h"
#include "network/net_names.h"
#include "network/net_simplex.h"

namespace {

void write_basis_records(NetProblem *net, FILE *f) {
  std::fprintf(f, "NAME          %s  Iterations %d  Rows %d  Cols %d\n",
               net->name ? net->name : "netbasis", net->iterations, net->node_count,
               net->arc_count);
  // Each node whose artificial arc is nonbasic trades places with one basic
  // arc: the arc is basic, the node's row at its bound.
  int a = 0;
  for (int i = 0; i < net->node_count; ++i) {
    if (i == net->root || net->nodes[i].status == kNetNodeArtificialBasic) continue;
    while (a < net->arc_count && net->arcs[a].status != NET_ARC_BASIC) ++a;
    if (a == net->arc_count) break;
    std::fprintf(f, " XL %-8s  %-8s\n", nametab_name(net->arc_names, a),
                 nametab_name(net->node_names, i));
    ++a;
  }
  for (int j = 0; j < net->arc_count; ++j) {
    if (net->arcs[j].status == NET_ARC_AT_UPPER) {
      std::fprintf(f, " UL %-8s\n", nametab_name(net->arc_names, j));
    }
  }
  std::fprintf(f, "ENDATA\n");
}

int write_basis(Environment *env, NetProblem *net, const char *filename) {
  if (net->status == NET_BASIS_GIVEN) net_normalize_basis(net);
  if (net->status == NET_NO_BASIS) return ZLV_ERR_NO_BASIS;
  if (!filename || !*filename) return ZLV_ERR_NO_FILENAME;
  FILE *f = file_open_write(filename, "w", 1);
  int st = 0;
  if (f) {
    write_basis_records(net, f);
    if (file_close(filename, &f) != 0) st = -ZLV_ERR_FILE_WRITE_OPEN;
  } else {
    st = -ZLV_ERR_FILE_WRITE_OPEN;
  }
  if (st != 0) ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), filename);
  return st;
}

std::vector<char *> names_of(NameTable *table, int count) {
  std::vector<char *> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out[i] = const_cast<char *>(nametab_name(table, i));
  return out;
}

int read_basis(Environment *env, NetProblem *net, const char *filename) {
  std::vector<int> astat(static_cast<size_t>(net->arc_count) + 1);
  std::vector<int> nstat(static_cast<size_t>(net->node_count) + 1);
  auto arc_names = names_of(net->arc_names, net->arc_count);
  auto node_names = names_of(net->node_names, net->node_count);
  int st = ZLVmbaseread(env, filename, net->arc_count, net->node_count, arc_names.data(),
                        node_names.data(), astat.data(), nstat.data());
  if (st == 0) st = ZLVNETcopybase(env, net, astat.data(), nstat.data());
  return st;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVNETbasewrite(ZLVenv env, ZLVnet net, const char *filename) {
  int st = net_check_handles(env, net);
  if (st == 0) st = net_with_default_names(env, net, [&] { return write_basis(env, net, filename); });
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETreadcopybase(ZLVenv env, ZLVnet net, const char *filename) {
  int st = net_check_handles(env, net);
  if (st == 0) st = net_with_default_names(env, net, [&] { return read_basis(env, net, filename); });
  return error_return(env, st);
}

}  // extern "C"
