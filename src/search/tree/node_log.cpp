// The node log: a table on the results channel with one line per logged
// node, its header, the lines of root cut rounds and the periodic cut
// counts, and a block on the log channel naming the branching of each
// logged node.  Values arrive in minimization form; every objective is
// printed times the objective sense, so the table reads in the caller's
// sense.
#include "search/tree/node_log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "env/callback.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/hooks/cut_hooks.h"
#include "search/tree/node.h"
#include "zolva.h"

namespace {

constexpr double kWideValue = 1e7;      // from this magnitude values print as %e
constexpr double kBlankBound = 1e74;    // a best node value from here on is none
constexpr double kGapTooLarge = 999.99; // a gap this large prints as "--- "
// Keeps the divisor above zero when the incumbent's objective is 0.
constexpr double kGapGuard = 1e-10;
constexpr int kNameWidth = 16;
constexpr int kField = 32;              // room for one formatted column

// Returned by value, so one ZLVmsg call can take several formatted columns without their sharing a
// buffer.
struct Column {
  char text[kField];
};

// Takes the objective already multiplied by the sense. Value and infeasibility count fill 14 + 6
// characters, and the two outcome words are padded to the same 20 so that later columns stay
// aligned. A value of 12345678.9 is past kWideValue and prints as 1.2346e+07.
Column objective_column(int outcome, double objective, int iinf) {
  Column c{};
  if (outcome == kNodeInfeasible)
    std::snprintf(c.text, kField, "%-20s", "    infeasible");
  else if (outcome == kNodeCutOff)
    std::snprintf(c.text, kField, "%-20s", "        cutoff");
  else
    std::snprintf(c.text, kField, std::fabs(objective) >= kWideValue ? "%14.4e%6d" : "%14.4f%6d",
                  objective, iinf);
  return c;
}

// Stays blank without an incumbent, which either a negative node number or a value of kSearchNone
// signals.
Column integer_column(int incumbent_node, double best_integer, int sense) {
  Column c{};
  if (incumbent_node < 0 || best_integer >= kSearchNone)
    std::snprintf(c.text, kField, "%14s", "");
  else
    std::snprintf(c.text, kField, std::fabs(best_integer) >= kWideValue ? "%14.4e" : "%14.4f",
                  best_integer * sense);
  return c;
}

// The tests use the magnitude, so a bound of -1e75 is left blank just like +1e75; the sense only
// affects the printed sign.
Column bound_column(double best_node, int sense) {
  Column c{};
  const double a = std::fabs(best_node);
  if (a < kWideValue)
    std::snprintf(c.text, kField, "%14.4f", best_node * sense);
  else if (a >= kBlankBound)
    std::snprintf(c.text, kField, "%14s", "");
  else
    std::snprintf(c.text, kField, "%14.4e", best_node * sense);
  return c;
}

// Both values are in minimization form and the gap is relative to the incumbent: best integer 100
// and best node 95 give 100 * 5 / 100 = 5.00%.
Column gap_column(int incumbent_node, double best_integer, double best_node) {
  Column c{};
  if (incumbent_node < 0 || best_integer >= kSearchNone || best_node == kBlankBound) {
    std::snprintf(c.text, kField, "%9s", "");
  } else if (best_node > kBlankBound) {
    // A best node beyond kBlankBound, such as the kSearchNone that nodepool_min_bound returns for
    // an empty pool, counts as a closed gap; exactly kBlankBound was left blank above.
    std::snprintf(c.text, kField, "%8.2f%%", 0.0);
  } else {
    const double g =
        100.0 * std::fabs(best_integer - best_node) / (std::fabs(best_integer) + kGapGuard);
    // With best integer 0 and best node -1 the divisor is the guard alone, so g is 1e12 and the
    // dashes are printed.
    if (g >= kGapTooLarge)
      std::snprintf(c.text, kField, "%9s", "--- ");
    else
      std::snprintf(c.text, kField, "%8.2f%%", g);
  }
  return c;
}

// Gives -1 only for a negative objsen; a missing problem or missing data counts as minimization.
int objective_sense(const Problem *nodelp) {
  return nodelp && nodelp->data && nodelp->data->objsen < 0 ? -1 : 1;
}

void flush_both(Environment *env) {
  ZLVflushchannel(env, env->results_channel);
  ZLVflushchannel(env, env->log_channel);
}

// The log channel's block: branching column, direction, parent and depth.
void branching_block(Environment *env, const Problem *nodelp, const Node *node) {
  const int col = node ? node->branch_column : -1;
  const ProblemData *d = nodelp ? nodelp->data : nullptr;
  // Without a usable branching column the name is blank and the direction is X. Parent and depth
  // are still printed, as 0 when there is no node.
  if (!node || col < 0 || !d || col >= d->ncols) {
    ZLVmsg(env->log_channel, "%-16s %c%7d%7d", "", 'X', node ? node->parent_number : 0,
           node ? node->depth : 0);
    return;
  }
  // Names longer than 16 characters are cut here, so they cannot push the following columns out of
  // line.
  char name[kNameWidth + 1];
  std::snprintf(name, sizeof name, "%s", column_name(env, d->colname, d->ncols, col));
  ZLVmsg(env->log_channel, "%*s %c%7d%7d", kNameWidth, name, node->direction,
         node->parent_number, node->depth);
}

// The label of one kind of cut, or of several ("Cuts").
struct CutLabel {
  // Used directly as a printf format, so it must consume exactly one int.
  const char *format;
  int count;
};

// Writes at most kField bytes to out. Three covers alone give "Covers:  3"; three covers and two
// cliques give the total, "   Cuts:  5"; no cuts give an empty string.
void print_label(char *out, const CutLabel *labels, int n, int sum) {
  int nonzero = 0, last = -1;
  for (int k = 0; k < n; ++k)
    if (labels[k].count != 0) {
      ++nonzero;
      // Set once, at the first nonzero count; it is read only when that count is the sole one.
      if (last < 0) last = k;
    }
  out[0] = '\0';
  if (nonzero > 1)
    std::snprintf(out, kField, "   Cuts:  %d", sum);
  else if (nonzero == 1)
    std::snprintf(out, kField, labels[last].format, labels[last].count);
}

}  // namespace

// The log channel's headings are written before the line break, so they continue the header line
// where both channels reach the same output.
void node_log_header(Environment *env) {
  ZLVmsgstr(env->results_channel, "\n        Nodes                                         Cuts/\n");
  ZLVmsgstr(env->results_channel,
            "   Node  Left     Objective  IInf  Best Integer     Best Node    ItCnt     Gap");
  ZLVmsgstr(env->log_channel, "         Variable B Parent  Depth");
  ZLVmsgstr(env->results_channel, "\n\n");
}

void node_log_line(Environment *env, const Problem *nodelp, NodeWork *settings,
                   const Node *node, int outcome, int incumbent_node, int nodes_left,
                   int iterations, double objective, double best_node, double best_integer,
                   int iinf, int new_incumbent, int heuristic, int force) {
  const int number = settings->node_number;
  // An interval of 0 or less becomes 1, which also keeps the modulo below from dividing by zero.
  // With interval 100, node 150 is printed only when forced or integral.
  const int interval = settings->par->log_interval > 0 ? settings->par->log_interval : 1;
  if (!force && outcome != kNodeIntegral && number % interval != 0) return;
  // The pending flag gives one header and is then cleared, whereas a nonzero LP display repeats
  // the header before each logged line.
  if (settings->log_header_pending || run_general(env)->lp_display != 0) {
    node_log_header(env);
    settings->log_header_pending = 0;
  }
  const int sense = objective_sense(nodelp);
  const Column obj = objective_column(outcome, objective * sense, iinf);
  const Column integer = integer_column(incumbent_node, best_integer, sense);
  const Column bound = bound_column(best_node, sense);
  const Column gap = gap_column(incumbent_node, best_integer, best_node);
  // The star marks a new incumbent and the plus one found by a heuristic; the heuristic flag has
  // no effect without a new incumbent.
  ZLVmsg(env->results_channel, "%c%6d%c%5d%s%s%s%9d%s", new_incumbent ? '*' : ' ', number,
         new_incumbent && heuristic ? '+' : ' ', nodes_left, obj.text, integer.text, bound.text,
         iterations, gap.text);
  // The line break waits until after this block, so the branching columns can end the same line.
  // Node 0 and forced lines get none.
  if (!force && number != 0) branching_block(env, nodelp, node);
  ZLVmsgstr(env->results_channel, "\n");
  flush_both(env);
}

// The unnamed parameters are not printed: a cut round has no node number, nodes left or best node
// column.
void cut_round_log_line(Environment *env, const Problem *nodelp, NodeWork *,
                        const Node *, int outcome, const CutRoundCounts *n, int,
                        int iterations, double objective, double, double best_integer,
                        int iinf, int new_incumbent) {
  const int sense = objective_sense(nodelp);
  const CutLabel labels[] = {
      {"GUBcuts:  %d", n->gub},        {"Covers:  %d", n->covers},
      {"Cliques:  %d", n->cliques},    {"Impl. Bds:  %d", n->implied},
      {"Flowcuts:  %d", n->flow},      {" MIRcuts:  %d", n->mir},
      {"Flowpaths:  %d", n->flowpaths}, {"Fractcuts:  %d", n->gomory},
      {"Disjcuts:   %d", n->disjunctive}, {"    User:   %d", n->user},
  };
  const int sum = n->gub + n->covers + n->cliques + n->implied + n->flow + n->mir +
                  n->flowpaths + n->gomory + n->disjunctive;
  char label[kField];
  print_label(label, labels, sizeof labels / sizeof labels[0], sum);
  const Column obj = objective_column(outcome, objective * sense, iinf);
  // No incumbent node is passed in, so 0 or -1 is derived from the value just to tell
  // integer_column whether there is an incumbent.
  const Column integer = integer_column(best_integer < kSearchNone ? 0 : -1, best_integer, sense);
  // The 12 blanks cover the node number, heuristic mark and nodes left (6 + 1 + 5), and the label
  // takes the 14 characters of the best node column.
  ZLVmsg(env->results_channel, "%c%12s%s%s%14s%9d", new_incumbent ? '*' : ' ', "", obj.text,
         integer.text, label, iterations);
  ZLVmsgstr(env->results_channel, "\n");
  flush_both(env);
}

// The array is indexed by cut type and must hold at least CUT_TYPE_COUNT entries.
void cut_count_log_line(Environment *env, const int *c) {
  const CutLabel labels[] = {
      {"GUBcuts:  %d", c[CUT_GUB_COVER]},    {"Covers:  %d", c[CUT_COVER]},
      {"Cliques:  %d", c[CUT_CLIQUE]},       {"Impl. Bds:  %d", c[CUT_IMPLIED_BOUND]},
      {"Flowcuts:  %d", c[CUT_FLOW_COVER]},  {" MIRcuts:  %d", c[CUT_MIR]},
      {"Flowpaths:  %d", c[CUT_FLOW_PATH]},  {"Fractcuts:  %d", c[CUT_GOMORY]},
      {"Disjcuts:   %d", c[CUT_DISJUNCTIVE]}, {"User:  %d", c[CUT_USER]},
      {"Orig:  %d", c[CUT_LAZY]},
  };
  int sum = 0;
  for (int k = 0; k < CUT_TYPE_COUNT; ++k) sum += c[k];
  char label[kField];
  print_label(label, labels, sizeof labels / sizeof labels[0], sum);
  if (label[0] == '\0') return;
  // 47 blanks are the mark and node columns (13), objective (20) and best integer (14), which puts
  // the label under the best node.
  ZLVmsg(env->results_channel, "%47s%14s\n", "", label);
  ZLVflushchannel(env, env->results_channel);
}

// Without a cut pool, or counters for it, the previous cut counts stay; the bound changes are
// taken over either way.
void cut_count_snapshot(SearchState *state) {
  const int *pool = state->pool ? cut_hooks().counters(state->pool) : nullptr;
  if (pool)
    for (int k = 0; k < CB_CUT_SLOTS; ++k) state->cuts_applied[k] = pool[k];
  state->bound_changes_logged = state->bound_changes;
}

void incumbent_log_line(Environment *env, const NodeWork *settings, int sense,
                        int node_number, double best_integer, double best_node) {
  if (settings->par->display != 1) return;
  ZLVmsg(env->results_channel, "Best integer = %14.6le  Node = %7d  Best node = ",
         best_integer * sense, node_number);
  // Infinity is in minimization form too, so a maximization problem shows it as -inf.
  if (best_node >= kBlankBound)
    ZLVmsgstr(env->results_channel, sense < 0 ? "-inf\n" : "+inf\n");
  else
    ZLVmsg(env->results_channel, "%14.6le\n", best_node * sense);
}
