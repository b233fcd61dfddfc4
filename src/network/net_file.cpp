// Reading a network from a file: the choice of the format, loading what a
// reader gathered into the problem, ZLVNETreadcopyprob and ZLVNETreadcopybase.
#include <cstring>
#include <iterator>

#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "network/net_change.h"
#include "network/net_build.h"
#include "network/net_file.h"
#include "network/net_names.h"

// The map size before the insertion is the next free index, and emplace leaves a known name as it
// is. After "a" and "b", "c" gets 2, while a second "a" returns 0 and keeps its supply. node_names
// and supply grow together, so one index serves both.
int netfile_node(NetFileData *data, const std::string &name) {
  auto [it, added] = data->node_index.emplace(name, static_cast<int>(data->node_names.size()));
  if (added) {
    data->node_names.push_back(name);
    data->supply.push_back(0.0);
  }
  return it->second;
}

int netfile_add_arc(NetFileData *data, const std::string &name) {
  const int a = static_cast<int>(data->arc_names.size());
  // A repeated name still gets a new arc, but arc_index keeps leading to the first arc of that
  // name.
  data->arc_index.emplace(name, a);
  data->arc_names.push_back(name);
  data->tail.push_back(0);
  data->head.push_back(0);
  data->lb.push_back(0.0);
  data->ub.push_back(kNetInfinity);
  data->cost.push_back(0.0);
  return a;
}

int netfile_read_text(Environment *env, const std::string &text, NetFileData *data) {
  size_t i = text.find_first_not_of(" \t\r\n");
  // Empty or all-blank text gives '\0', which matches neither format and so ends in the error
  // status.
  const char c = i == std::string::npos ? '\0' : text[i];
  if (c == 'M' || c == 'm' || c == '\\') return netfile_read_net(env, text, data);
  if (c == 'c' || c == 'p') return netfile_read_dimacs(env, text, data);
  return ZLV_ERR_NOT_MIN_COST_FLOW;
}

namespace {

// The pointers borrow the strings' own storage: names must outlive them and stay unchanged.
std::vector<char *> name_pointers(const std::vector<std::string> &names) {
  std::vector<char *> out;
  for (const auto &n : names) out.push_back(const_cast<char *>(n.c_str()));
  return out;
}

}  // namespace

// Nodes go in before arcs, since tail and head are node indices. After the first failing step the
// later ones are skipped and the network is emptied, so it is never left half loaded.
int netfile_load(Environment *env, NetProblem *net, const NetFileData &d) {
  net_reset(env, net);
  const int nodes = static_cast<int>(d.supply.size());
  const int arcs = static_cast<int>(d.tail.size());
  int st = net_change_sense(net, d.sense);
  if (st == 0) st = net_resize(env, net, nodes, arcs);
  auto node_names = name_pointers(d.node_names);
  auto arc_names = name_pointers(d.arc_names);
  if (st == 0) {
    st = net_add_nodes(env, net, nodes, d.supply.data(), d.named ? node_names.data() : nullptr);
  }
  if (st == 0) {
    st = net_add_arcs(env, net, arcs, d.tail.data(), d.head.data(), d.lb.data(), d.ub.data(),
                      d.cost.data(), d.named ? arc_names.data() : nullptr);
  }
  if (st == 0 && !d.name.empty()) st = net_set_name(env, net, d.name.c_str());
  if (st != 0) net_reset(env, net);
  return st;
}

namespace {

// The whole stream as text; false on a read error.
bool read_all(FILE *f, std::string *text) {
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, got);
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  return !std::ferror(f);
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVNETreadcopyprob(ZLVenv env, ZLVnet net, const char *filename) {
  int st = net_check_handles(env, net);
  if (st != 0) return error_return(env, st);
  FILE *f = file_open_read(env, filename, "rb", nullptr, 1, 1, &st);
  // Up to here the network is untouched; a failure from here on empties it.
  if (!f) return error_return(env, st);
  std::string text;
  read_all(f, &text);
  // A read error shows here, after the rest of the stream was checked.
  st = file_close_read(env, filename, &f);
  NetFileData data;
  if (st == 0) st = netfile_read_text(env, text, &data);
  // An unnamed network takes the file name without its directories but with its extension:
  // "data/a.net" gives "a.net".
  if (st == 0 && data.name.empty()) {
    const char *slash = std::strrchr(filename, '/');
    data.name = slash ? slash + 1 : filename;
  }
  if (st == 0) {
    st = netfile_load(env, net, data);
  } else {
    net_reset(env, net);
  }
  return error_return(env, st);
}

}  // extern "C"
