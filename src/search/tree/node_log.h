// The node log of the search: the table header, one line per logged node,
// the line of a root cut round, the periodic line of cut counts and the
// short incumbent line of display level 1.  Objective values come in
// minimization form and are printed times the objective sense.
#pragma once

struct Environment;
struct Problem;
struct NodeWork;
struct SearchState;
struct Node;

// Prints the table header on the results channel (its branching columns on
// the log channel).
void node_log_header(Environment *env);
// What one line of the table shows: the node's outcome, the incumbent's
// node (< 0: no incumbent), the open nodes, the iterations, the node's
// objective, the best bound and the incumbent's value, the number of
// integer infeasibilities, whether the incumbent is new and, if so,
// whether a heuristic found it.
struct NodeLogRow {
  int outcome;
  int incumbent_node;
  int nodes_left;
  int iterations;
  double objective, best_node, best_integer;
  int iinf;
  int new_incumbent;
  int heuristic;
};
// One line of the table for the node being processed (settings->node_number);
// unless force or an integral outcome, only at multiples of the node interval.
void node_log_line(Environment *env, const Problem *nodelp, NodeWork *settings, const Node *node,
                   const NodeLogRow &row, int force);
// Cuts of one root cut round, by family: GUB covers, covers, cliques, implied
// bounds, flow covers, MIR, flow paths, Gomory, disjunctive and user cuts.
struct CutRoundCounts {
  int gub, covers, cliques, implied, flow, mir, flowpaths, gomory, disjunctive, user;
};
// The line of a root cut round that added cuts (of the row: the outcome,
// iterations, objective, incumbent's value, infeasibilities and whether
// the incumbent is new).
void cut_round_log_line(Environment *env, const Problem *nodelp, const CutRoundCounts *counts,
                        const NodeLogRow &row);
// The periodic line of the cuts added since the last snapshot (counts: one
// increase per cut type, in cut type order); nothing when none increased.
void cut_count_log_line(Environment *env, const int *counts);
// Takes the cut pool's counts and the bound changes as the new snapshot.
void cut_count_snapshot(SearchState *state);
// At display level 1: the new incumbent with its node and the best bound.
void incumbent_log_line(Environment *env, const NodeWork *settings, int sense, int node_number,
                        double best_integer, double best_node);
