// Network files: the NET and DIMACS readers and writers.  A reader gathers
// the network in a NetFileData record and loads it into the problem only once
// the whole file has read well, so a failed read leaves an empty network.
#pragma once
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "network/net_problem.h"

struct NetFileData {
  int sense = 1;
  bool named = false;  // NET files name everything; DIMACS files nothing
  std::string name;
  std::vector<std::string> node_names;
  std::vector<double> supply;
  std::unordered_map<std::string, int> node_index;
  std::vector<std::string> arc_names;
  std::unordered_map<std::string, int> arc_index;
  std::vector<int> tail, head;
  std::vector<double> lb, ub, cost;  // cost as the caller gives it
};

// Largest node or arc count a file may declare (the name table's limit).
constexpr long kNetFileMaxCount = 500000000;

// The index of the node with that name, added (supply 0) when new.
int netfile_node(NetFileData *data, const std::string &name);
// Adds an arc with the defaults of an arc read from ARCS: bounds 0 and
// infinite, cost 0, both ends node 0.
int netfile_add_arc(NetFileData *data, const std::string &name);

// Readers of the text of a whole file; 0 or an error status (negated when
// the reader printed its message).
int netfile_read_net(Environment *env, const std::string &text, NetFileData *data);
int netfile_read_dimacs(Environment *env, const std::string &text, NetFileData *data);
// Picks the reader by the first character that is not white space; ZLV_ERR_NOT_MIN_COST_FLOW
// when it is neither format's.
int netfile_read_text(Environment *env, const std::string &text, NetFileData *data);
// Replaces the network's contents by the data (after net_reset); 0 or ZLV_ERR_NO_MEMORY.
int netfile_load(Environment *env, NetProblem *net, const NetFileData &data);

// Writes the network in NET ('n') or DIMACS ('d') form on the channel;
// another kind writes nothing.  ZLV_ERR_NO_CHANNEL_POINTER_SUPPLIED_MESSAGE for a null channel.
int netfile_write(Environment *env, NetProblem *net, ZLVchannel channel, char kind);
// The shortest text of value that reads back to the same double.
std::string netfile_number(double value);
// Why the NET reader would not read the name back as one name (a
// sentence), or null when it would.
const char *netfile_name_flaw(const char *name);
// What the NET ('n') or DIMACS ('d') file cannot hold of the network,
// tested before the file is opened (net_write_check.cpp): 0, or after a
// message naming the entry and the file
// -ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION for a value, -ZLV_ERR_NOT_VALID_IDENTIFIER for a name,
// -ZLV_ERR_NOT_MIN_COST_FLOW for a DIMACS file of a network without nodes or arcs.
int netfile_check(Environment *env, const NetProblem *net, char kind, const char *filename);
