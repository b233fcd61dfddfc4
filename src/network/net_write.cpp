// Writing a network: the NET and DIMACS layouts, and ZLVNETwriteprob, which
// picks the format from the format word or the file name and writes the LP
// forms (LP, MPS, SAV) through an LP problem made from the network.
//
// Numbers are written in the shortest text that reads back to the same
// double (at most 17 significant digits), so a written network reads back
// exactly.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "env/error.h"
#include "env/files.h"
#include "network/net_file.h"
#include "network/net_names.h"
#include "network/net_problem.h"

std::string netfile_number(double value) {
  char buffer[400];
  const double mag = std::fabs(value);
  if (mag >= 1e37) {
    // The NET reader refuses exponents above 37: all digits, which are exact.
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

namespace {

const char *node_name(NetProblem *net, int i) { return nametab_name(net->node_names, i); }
const char *arc_name(NetProblem *net, int a) { return nametab_name(net->arc_names, a); }

// Values are compared exactly, not within a tolerance, so that no bound is
// dropped or merged with a nearby one.
void write_net_bounds(NetProblem *net, ZLVchannel ch) {
  ZLVmsgstr(ch, "BOUNDS\n");
  for (int a = 0; a < net->arc_count; ++a) {
    const NetArc &arc = net->arcs[a];
    const bool lb_inf = arc.lb <= -kNetInfinity, ub_inf = arc.ub >= kNetInfinity;
    if (lb_inf && ub_inf) {
      ZLVmsg(ch, " %.255s free\n", arc_name(net, a));
    } else if (arc.lb == arc.ub) {
      ZLVmsg(ch, " %.255s = %s\n", arc_name(net, a), netfile_number(arc.lb).c_str());
    } else if (net->arc_count == 1 || !ub_inf || arc.lb != 0.0) {
      // The range form starts at the line's beginning; only the free and
      // fixed forms are indented.
      ZLVmsg(ch, "%s <= %.255s", lb_inf ? "-inf" : netfile_number(arc.lb).c_str(),
             arc_name(net, a));
      if (!ub_inf) ZLVmsg(ch, " <= %s", netfile_number(arc.ub).c_str());
      ZLVmsgstr(ch, "\n");
    }
  }
}

void write_net(NetProblem *net, ZLVchannel ch) {
  ZLVmsgstr(ch, net->sense == -1 ? "MAXIMIZE NETWORK" : "MINIMIZE NETWORK");
  // A name the reader would not take as one word is left out: the reader
  // then names the network after its file.
  if (net->name && !netfile_name_flaw(net->name)) ZLVmsg(ch, " %.255s", net->name);
  ZLVmsgstr(ch, "\nSUPPLY\n");
  // Every node, in its order, with its supply even when that is 0: the
  // reader numbers the nodes as they first appear, so a node left for ARCS
  // to name would come back in another place (and one no arc touches not
  // at all).
  for (int i = 0; i < net->node_count; ++i) {
    ZLVmsg(ch, "%.255s : %s\n", node_name(net, i), netfile_number(net->nodes[i].supply).c_str());
  }
  ZLVmsgstr(ch, "ARCS\n");
  for (int a = 0; a < net->arc_count; ++a) {
    const NetArc &arc = net->arcs[a];
    ZLVmsg(ch, "%.255s : %.255s -> %.255s\n", arc_name(net, a), node_name(net, arc.tail),
           node_name(net, arc.head));
  }
  ZLVmsgstr(ch, "OBJECTIVE\n");
  for (int a = 0; a < net->arc_count; ++a) {
    const double c = net->arcs[a].cost;
    // Zero costs are the default; a cost of tiny magnitude is still written
    // so that the network reads back exactly.
    if (c != 0.0) {
      ZLVmsg(ch, "%.255s : %s\n", arc_name(net, a), netfile_number(c * net->sense).c_str());
    }
  }
  write_net_bounds(net, ch);
  ZLVmsgstr(ch, "ENDNETWORK\n");
}

void write_dimacs(NetProblem *net, ZLVchannel ch) {
  ZLVmsgstr(ch, "c\n");
  // The name stands in a comment line, which a line break would end.
  if (net->name && !std::strpbrk(net->name, "\n\r")) {
    ZLVmsg(ch, "c network problem %.255s\n", net->name);
  } else {
    ZLVmsgstr(ch, "c network problem\n");
  }
  ZLVmsg(ch, "c\np min %d %d\n", net->node_count, net->arc_count);
  if (net->sense == -1) ZLVmsgstr(ch, "s max\n");
  for (int i = 0; i < net->node_count; ++i) {
    const double s = net->nodes[i].supply;
    if (s != 0.0) ZLVmsg(ch, "n %d %s\n", i + 1, netfile_number(s).c_str());
  }
  for (int a = 0; a < net->arc_count; ++a) {
    const NetArc &arc = net->arcs[a];
    ZLVmsg(ch, "a %d %d %s %s %s\n", arc.tail + 1, arc.head + 1,
           netfile_number(std::fmax(arc.lb, -kNetInfinity)).c_str(),
           netfile_number(std::fmin(arc.ub, kNetInfinity)).c_str(),
           netfile_number(arc.cost * net->sense).c_str());
  }
}

}  // namespace

int netfile_write(Environment *env, NetProblem *net, ZLVchannel channel, char kind) {
  int st = net_check_handles(env, net);
  if (st == 0 && !channel) st = ZLV_ERR_NO_CHANNEL_POINTER_SUPPLIED_MESSAGE;
  if (st != 0 || (kind != 'n' && kind != 'd')) return st;
  if (kind == 'd') {
    write_dimacs(net, channel);
    return 0;
  }
  return net_with_default_names(env, net, [&] {
    write_net(net, channel);
    return 0;
  });
}
