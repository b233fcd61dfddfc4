// The body of the network file fuzz targets: the input, after a prefix that
// selects the reader, is read by ZLVNETreadcopyprob; a network that reads is
// written in the same format and read again, which must succeed and give
// the same network value for value, and written as SAV (through its LP),
// which must read back as the LP the network makes.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <map>

#include "env/nametab.h"
#include "fuzz_files.h"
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

// A NET file lists nodes and arcs in the order it meets them: the network
// by names, every value exact (names that the network lacks are the
// defaults the writer gave, in index order).
std::map<std::string, std::vector<double>> net_fuzz_named(NetProblem *net) {
  auto name = [](NameTable *names, char letter, int k) {
    const char *given = names ? nametab_name(names, k) : nullptr;
    return given ? std::string(given) : letter + std::to_string(k + 1);
  };
  std::map<std::string, std::vector<double>> v;
  v["sense"] = {static_cast<double>(net->sense)};
  for (int i = 0; i < net->node_count; ++i)
    v["node " + name(net->node_names, 'n', i)] = {net->nodes[i].supply};
  for (int a = 0; a < net->arc_count; ++a) {
    const NetArc &arc = net->arcs[a];
    v["arc " + name(net->arc_names, 'a', a) + " " + name(net->node_names, 'n', arc.tail) + " " +
      name(net->node_names, 'n', arc.head)] = {arc.lb, arc.ub, arc.cost};
  }
  return v;
}

// The network written as SAV reads back as the LP the network makes.
void net_fuzz_sav(ZLVenv env, ZLVnet net, const std::string &file) {
  const int st = ZLVNETwriteprob(env, net, file.c_str(), "SAV");
  if (st != 0) {
    check(st == ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION, "network not written as SAV");
    return;
  }
  int status = 0;
  ZLVlp made = ZLVcreateprob(env, &status, "made");
  ZLVlp back = ZLVcreateprob(env, &status, "back");
  check(ZLVcopynettolp(env, made, net) == 0, "network makes no LP");
  check(ZLVreadcopyprob(env, back, file.c_str(), "SAV") == 0, "network's SAV file does not read");
  const std::vector<std::string> lines =
      roundtrip::Comparison(roundtrip::model_of(env, made), roundtrip::model_of(env, back),
                            roundtrip::Form::kSav, false)
          .differences();
  for (size_t k = 0; k < lines.size() && k < 10; ++k) std::fprintf(stderr, "  %s\n", lines[k].c_str());
  check(lines.empty(), "network's SAV file reads back as another LP");
  ZLVfreeprob(env, &back);
  ZLVfreeprob(env, &made);
  std::remove(file.c_str());
}

// The network written in the other text form (format "NET" or "MIN"), if
// that writer takes it, reads back node by node and arc by arc, the bounds
// beyond 1e20 as the DIMACS file holds them.
void net_fuzz_other_form(ZLVenv env, ZLVnet net, const std::string &base, const char *format) {
  const std::string file = base + "_other." + format;
  std::remove(file.c_str());
  if (ZLVNETwriteprob(env, net, file.c_str(), format) != 0) {
    check(!std::ifstream(file).good(), "refused network written all the same");
    return;
  }
  ZLVnet back = ZLVNETcreateprob(env, nullptr, "other");
  check(ZLVNETreadcopyprob(env, back, file.c_str()) == 0, "network written in the other form does not read");
  auto capped = [](NetProblem *n) {
    std::vector<double> v = net_fuzz_values(n);
    for (int a = 0; a < n->arc_count; ++a) {
      double &lb = v[1 + n->node_count + 5 * a + 2], &ub = v[1 + n->node_count + 5 * a + 3];
      lb = std::max(lb, -1e20);
      ub = std::min(ub, 1e20);
    }
    return v;
  };
  check(capped(net) == capped(back), "network written in the other form differs by index");
  ZLVNETfreeprob(env, &back);
  std::remove(file.c_str());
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
    // Either text form keeps the nodes and arcs in their order.
    check(net_fuzz_values(net) == net_fuzz_values(back), "round trip differs by index");
    if (ext[1] == 'n')
      check(net_fuzz_named(net) == net_fuzz_named(back), "NET round trip differs in a value");
    net_fuzz_other_form(env, net, base, ext[1] == 'n' ? "MIN" : "NET");
    net_fuzz_sav(env, net, base + "_copy.sav");
  } else {
    check(net->node_count == 0 && net->arc_count == 0, "failed read left a network");
  }
  ZLVNETfreeprob(env, &back);
  ZLVNETfreeprob(env, &net);
  return 0;
}

}  // namespace
