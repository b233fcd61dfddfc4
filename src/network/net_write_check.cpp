// The test the NET and DIMACS writers make before they open the file: a
// network is written only when its reader takes every word back as the
// value or name written, so that a written network reads back as the same
// network.
//
// Neither file has a word for a NaN, for an infinite cost or supply (the NET
// reader reads INF as 1e20), or for a lower bound of plus or an upper bound
// of minus infinity; the DIMACS reader takes a negative capacity for no
// upper bound at all, so an arc whose upper bound is negative has no DIMACS
// form.  A NET name is one word of the NET reader: it does not begin with a
// digit, a point, a sign or a backslash (a comment), holds no blank, control
// byte or any of ^ * [ ] + - < > : =, is no keyword of the format (ARCS,
// FREE, INF, MIN, ...), and has at most 255 characters (the written width).
// Default names, which the writer makes for a network without names, are
// such words.  A DIMACS problem line counts at least one node and one arc.  The problem name is not
// a reason to refuse the file: the NET writer leaves out one that is no such word (see write_net).
#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/nametab.h"
#include "network/net_file.h"
#include "network/net_problem.h"
#include "zolva.h"

namespace {

constexpr size_t kNetNameWidth = 255;  // the writers' "%.255s"

const char *const kNetKeywords[] = {"ARCS",       "SUPPLY",   "DEMAND", "BOUNDS",  "OBJECTIVE",
                                    "ENDNETWORK", "NETWORK",  "FREE",   "MAX",     "MAXIMIZE",
                                    "MIN",        "MINIMIZE", "INF",    "INFINITY"};

bool word_character(unsigned char c) { return c > ' ' && c < 127 && !std::strchr("^*[]+-<>:=", c); }

}  // namespace

const char *netfile_name_flaw(const char *name) {
  if (!name || !*name) return "it is empty";
  if (std::strlen(name) > kNetNameWidth) return "it is longer than 255 characters";
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if ((first >= '0' && first <= '9') || first == '.' || first == '\\')
    return "it begins with a digit, a point or a backslash";
  for (const char *p = name; *p; ++p)
    if (!word_character(static_cast<unsigned char>(*p)))
      return "it holds a blank, a control byte or one of ^ * [ ] + - < > : =";
  for (const char *k : kNetKeywords)
    if (strcasecmp(name, k) == 0) return "it is a keyword of the format";
  return nullptr;
}

namespace {

int refuse(Environment *env, const std::string &what, const char *why, const char *filename) {
  ZLVmsg(env->error_channel, "%s",
         error_format(env, ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION));
  ZLVmsg(env->error_channel, "%s %s; '%s' is not written.\n", what.c_str(), why, filename);
  return -ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION;
}

std::string numbered(const char *kind, int k) {
  return std::string(kind) + " " + std::to_string(k);
}

// The values: 0, or the refusal of the first that the file cannot hold.
int check_values(Environment *env, const NetProblem *net, char kind, const char *filename) {
  for (int i = 0; i < net->node_count; ++i)
    if (!std::isfinite(net->nodes[i].supply))
      return refuse(env, "The supply of " + numbered("node", i), "is not a finite number",
                    filename);
  for (int a = 0; a < net->arc_count; ++a) {
    const NetArc &arc = net->arcs[a];
    const std::string what = numbered("arc", a);
    if (!std::isfinite(arc.cost))
      return refuse(env, "The cost of " + what, "is not a finite number", filename);
    if (std::isnan(arc.lb) || std::isnan(arc.ub) || arc.lb == HUGE_VAL || arc.ub == -HUGE_VAL)
      return refuse(env, "A bound of " + what, "is not a number the file can hold", filename);
    if (kind == 'd' && arc.ub < 0.0)
      return refuse(env, "The upper bound of " + what,
                    "is negative, which a DIMACS file reads as no bound", filename);
  }
  return 0;
}

// The names of a NET file: 0, or the refusal of the first that does not
// read back (ZLV_ERR_NOT_VALID_IDENTIFIER).
int check_names(Environment *env, const NetProblem *net, const char *filename) {
  const struct {
    const char *kind;
    const NameTable *names;
    int count;
  } sides[] = {{"Node", net->node_names, net->node_count}, {"Arc", net->arc_names, net->arc_count}};
  for (const auto &side : sides) {
    for (int k = 0; side.names && k < side.count; ++k) {
      // A missing name gets a default one, a word, when the file is written.
      const char *name = nametab_name(side.names, k);
      const char *flaw = name && *name ? netfile_name_flaw(name) : nullptr;
      if (!flaw) continue;
      ZLVmsg(env->error_channel,
             "%s name '%.255s' cannot be written to a NET file (%s); '%s' is not written.\n",
             side.kind, name ? name : "", flaw, filename);
      return -ZLV_ERR_NOT_VALID_IDENTIFIER;
    }
  }
  return 0;
}

}  // namespace

int netfile_check(Environment *env, const NetProblem *net, char kind, const char *filename) {
  // The DIMACS problem line must count nodes and arcs above 0.
  if (kind == 'd' && (net->node_count == 0 || net->arc_count == 0)) {
    ZLVmsg(env->error_channel, "%s", error_format(env, ZLV_ERR_NOT_MIN_COST_FLOW));
    ZLVmsg(env->error_channel,
           "A network without nodes or arcs has no DIMACS form; '%s' is not written.\n", filename);
    return -ZLV_ERR_NOT_MIN_COST_FLOW;
  }
  const int st = check_values(env, net, kind, filename);
  return st != 0 || kind != 'n' ? st : check_names(env, net, filename);
}
