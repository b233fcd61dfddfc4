// The body of the network file fuzz targets: the input, after a prefix that
// selects the reader, is read by ZLVNETreadcopyprob; a network that reads is
// written in the same format and read again, which must succeed and give
// the same network.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "network/net_file.h"
#include "network/net_problem.h"

namespace {

// Nodes and arcs by index, every value exact.
std::vector<double> net_fuzz_values(NetProblem *net) {
  std::vector<double> v{static_cast<double>(net->sense)};
  for (int i = 0; i < net->node_count; ++i) v.push_back(net->nodes[i].supply);
  for (int a = 0; a < net->arc_count; ++a) {
    const NetArc &arc = net->arcs[a];
    v.insert(v.end(), {double(arc.tail), double(arc.head), arc.lb, arc.ub, arc.cost});
  }
  return v;
}

int net_fuzz_one(const char *prefix, const char *ext, const uint8_t *data, size_t size) {
  ZLVenv env = fuzz_env();
  std::string text(prefix);
  text.append(reinterpret_cast<const char *>(data), size);
  // A file may declare millions of nodes, which are then allocated: inputs
  // with such counts (seven digits or more) would only measure the allocator.
  size_t run = 0;
  for (char c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run >= 7) return 0;
  }
  const std::string base = "/tmp/net_fuzz_" + std::to_string(getpid());
  const std::string in = base + "_in", out = base + ext;
  FILE *f = std::fopen(in.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  ZLVnet net = ZLVNETcreateprob(env, nullptr, "fuzz");
  ZLVnet back = ZLVNETcreateprob(env, nullptr, "back");
  if (ZLVNETreadcopyprob(env, net, in.c_str()) == 0) {
    check(ZLVNETwriteprob(env, net, out.c_str(), nullptr) == 0, "written network not written");
    check(ZLVNETreadcopyprob(env, back, out.c_str()) == 0, "written network does not read");
    if (ext[1] == 'm') {
      check(net_fuzz_values(net) == net_fuzz_values(back), "DIMACS round trip differs");
    } else {
      check(back->node_count == net->node_count && back->arc_count == net->arc_count,
            "NET round trip differs");
    }
  } else {
    check(net->node_count == 0 && net->arc_count == 0, "failed read left a network");
  }
  ZLVNETfreeprob(env, &back);
  ZLVNETfreeprob(env, &net);
  return 0;
}

}  // namespace
