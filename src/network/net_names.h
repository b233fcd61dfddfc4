// Node and arc names of a network problem.
//
// A network either has no names or names for every node and every arc: the
// first names given make default names (the letter and the 1-based index)
// for everything that exists, and once names exist every addition without
// names gets default names.
#pragma once

#include "network/net_problem.h"

// Whether the node or the arc table holds a name.
int net_has_names(const NetProblem *net);
void net_clear_names(NetProblem *net);
// Gives every existing arc and node a default name, with a notice for each
// family, when the network has no names but has nodes or arcs; 0 or ZLV_ERR_NO_MEMORY.
int net_make_default_names(Environment *env, NetProblem *net);
// Names for count nodes or arcs about to be added to the family whose table
// is given: the caller's names (a null or empty entry: a default name), or
// default names when the network already has names; nothing for a network
// without names when none are given.  Must run before the count grows.  On
// failure the table keeps only the names it had.
int net_names_for_new(Environment *env, NetProblem *net, NameTable *table, int count, char **names);
// The arc's name, or its default name when the network has none; null for
// an index outside the arcs.
const char *net_arc_name(NetProblem *net, int index);

// Runs body (returning a status) with default names made for a network
// without names, and removes those names again afterwards.
template <typename Body>
int net_with_default_names(Environment *env, NetProblem *net, Body body) {
  const bool made = !net_has_names(net);
  int st = net_make_default_names(env, net);
  if (st == 0) st = body();
  if (made) net_clear_names(net);
  return st;
}
