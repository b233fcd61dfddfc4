// Node and arc names of a network problem: default names, names of added
// nodes and arcs, the name and index queries, the problem name query, and
// renaming.
#include "network/net_names.h"

#include <climits>
#include <cstring>

#include "env/channel.h"
#include "env/error.h"
#include "problem/checks.h"

namespace {

// One family of names: the node names or the arc names.
struct NameFamily {
  NameTable *table;
  // index-check letter: 'n' nodes (ZLV_ERR_NODE_INDEX_OUT_RANGE), 'a' arcs
  // (ZLV_ERR_ARC_INDEX_OUT_RANGE)
  char letter;
  int count;           // nodes or arcs in the network
  const char *getter;  // exported name of the family's name query
};

NameFamily node_family(NetProblem *net) {
  return {net->node_names, 'n', net->node_count, "ZLVNETgetnodename"};
}

NameFamily arc_family(NetProblem *net) {
  return {net->arc_names, 'a', net->arc_count, "ZLVNETgetarcname"};
}

int find_index(Environment *env, NetProblem *net, NameTable *table, const char *name, int *index) {
  int st = net_check_handles(env, net);
  if (st == 0 && !net_has_names(net)) st = ZLV_ERR_NO_NAMES_EXIST;
  if (st == 0 && !index) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) *index = nametab_find(table, name);
  return error_return(env, st);
}

int get_names(Environment *env, NetProblem *net, bool nodes, char **pointers, char *store,
              int space, int *surplus, int begin, int end) {
  int st = net_check_handles(env, net);
  if (st == 0 && !net_has_names(net)) st = ZLV_ERR_NO_NAMES_EXIST;
  if (st == 0) {
    const NameFamily f = nodes ? node_family(net) : arc_family(net);
    if (!check_begin_end(env, f.getter, begin, end, 0, f.count)) {
      st = ZLV_ERR_INDEX_RANGE;
    } else {
      st = nametab_copy_range(f.table, pointers, store, space, surplus, begin, end);
    }
  }
  return error_return(env, st);
}

// The argument tests of a rename: those of the data-check parameter, then
// the ones that always run because the names table would be written out of
// bounds or read through a null name otherwise.
int check_renames(Environment *env, const NameFamily &f, int cnt, const int *indices,
                  char **names) {
  if (cnt < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (cnt > 0 && (!indices || !names)) return ZLV_ERR_NULL_POINTER;
  if (lp_data_check_on(env)) {
    int st = lp_check_indices(env, f.letter, f.count, cnt, indices);
    if (st == 0) st = lp_check_name_array(env, cnt, names);
    if (st != 0) return st;
  }
  int st = lp_check_head_indices(env, f.letter, -1, f.count, cnt, indices);
  for (int k = 0; st == 0 && k < cnt; ++k) {
    if (!names[k]) st = ZLV_ERR_NULL_POINTER;
  }
  return st;
}

int rename(Environment *env, NetProblem *net, bool nodes, int cnt, const int *indices,
           char **names) {
  int st = net_check_handles(env, net);
  if (st != 0) return st;
  st = check_renames(env, nodes ? node_family(net) : arc_family(net), cnt, indices, names);
  if (st != 0 || cnt == 0) return st;
  st = net_make_default_names(env, net);
  if (st != 0) return st;
  NameTable *table = nodes ? net->node_names : net->arc_names;
  return nametab_change(table, cnt, indices, names);
}

}  // namespace

int net_has_names(const NetProblem *net) {
  return nametab_count(net->node_names) > 0 || nametab_count(net->arc_names) > 0;
}

void net_clear_names(NetProblem *net) {
  nametab_clear(net->node_names);
  nametab_clear(net->arc_names);
}

int net_make_default_names(Environment *env, NetProblem *net) {
  if (net_has_names(net) || (net->node_count == 0 && net->arc_count == 0)) return 0;
  ZLVmsg(env->warning_channel, "Default arc  names a1, a2 ... being created.\n");
  int st = nametab_add(net->arc_names, net->arc_count, nullptr);
  if (st == 0) {
    ZLVmsg(env->warning_channel, "Default node names n1, n2 ... being created.\n");
    st = nametab_add(net->node_names, net->node_count, nullptr);
  }
  // Names for one family only would break the rule that a network names
  // everything or nothing.
  if (st != 0) net_clear_names(net);
  return st;
}

int net_names_for_new(Environment *env, NetProblem *net, NameTable *table, int count,
                      char **names) {
  if (count == 0) return 0;
  if (names) {
    const int st = net_make_default_names(env, net);
    if (st != 0) return st;
  } else if (!net_has_names(net)) {
    return 0;
  }
  const int before = nametab_count(table);
  const int st = nametab_add(table, count, names);
  if (st != 0) nametab_truncate(table, before);
  return st;
}

const char *net_arc_name(NetProblem *net, int index) {
  if (index < 0 || index >= net->arc_count) return nullptr;
  if (net_has_names(net)) return nametab_name(net->arc_names, index);
  return make_default_name(net->arc_names, index);
}

extern "C" {

ZLV_EXPORT int ZLVNETgetnodeindex(ZLVenv env, ZLVnet net, const char *name, int *index) {
  return find_index(env, net, net_is_valid(net) ? net->node_names : nullptr, name, index);
}

ZLV_EXPORT int ZLVNETgetarcindex(ZLVenv env, ZLVnet net, const char *name, int *index) {
  return find_index(env, net, net_is_valid(net) ? net->arc_names : nullptr, name, index);
}

ZLV_EXPORT int ZLVNETgetnodename(ZLVenv env, ZLVnet net, char **names, char *store, int storespace,
                                 int *surplus, int begin, int end) {
  return get_names(env, net, true, names, store, storespace, surplus, begin, end);
}

ZLV_EXPORT int ZLVNETgetarcname(ZLVenv env, ZLVnet net, char **names, char *store, int storespace,
                                int *surplus, int begin, int end) {
  return get_names(env, net, false, names, store, storespace, surplus, begin, end);
}

ZLV_EXPORT int ZLVNETgetprobname(ZLVenv env, ZLVnet net, char *buf, int bufspace, int *surplus) {
  int st = net_check_handles(env, net);
  if (st == 0) {
    const char *name = net->name ? net->name : "";
    const long long need = static_cast<long long>(std::strlen(name)) + 1;
    const long long left = bufspace - need;
    if (buf && bufspace > 0) {
      buf[0] = '\0';
      if (left >= 0) std::memcpy(buf, name, static_cast<size_t>(need));
    }
    if (surplus) *surplus = static_cast<int>(left < INT_MIN ? INT_MIN : left);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVNETchgnodename(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                                 char **newnames) {
  return error_return(env, rename(env, net, true, cnt, indices, newnames));
}

ZLV_EXPORT int ZLVNETchgarcname(ZLVenv env, ZLVnet net, int cnt, const int *indices,
                                char **newnames) {
  return error_return(env, rename(env, net, false, cnt, indices, newnames));
}

ZLV_EXPORT int ZLVNETchgname(ZLVenv env, ZLVnet net, char key, int index, const char *newname) {
  // The rename lists are not written to; the one name is lent as such a list.
  char *names[1] = {const_cast<char *>(newname)};
  int st = 0;
  if (key == 'a' || key == 'c') {
    st = rename(env, net, false, 1, &index, names);
  } else if (key == 'n' || key == 'r') {
    st = rename(env, net, true, 1, &index, names);
  } else {
    st = net_check_handles(env, net);
  }
  return error_return(env, st);
}

}  // extern "C"
