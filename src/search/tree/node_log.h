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
// One line of the table for the node being processed (settings->node_number);
// unless force or an integral outcome, only at multiples of the node interval.
// incumbent_node < 0: no incumbent.  heuristic: the new incumbent came from a
// heuristic.
void node_log_line(Environment *env, const Problem *nodelp, NodeWork *settings,
                   const Node *node, int outcome, int incumbent_node, int nodes_left,
                   int iterations, double objective, double best_node, double best_integer,
                   int iinf, int new_incumbent, int heuristic, int force);
// Cuts of one root cut round, by family: GUB covers, covers, cliques, implied
// bounds, flow covers, MIR, flow paths, Gomory, disjunctive and user cuts.
struct CutRoundCounts {
  int gub, covers, cliques, implied, flow, mir, flowpaths, gomory, disjunctive, user;
};
// The line of a root cut round that added cuts.
void cut_round_log_line(Environment *env, const Problem *nodelp, NodeWork *settings,
                        const Node *node, int outcome, const CutRoundCounts *counts,
                        int nodes_left, int iterations, double objective, double best_node,
                        double best_integer, int iinf, int new_incumbent);
// The periodic line of the cuts added since the last snapshot (counts: one
// increase per cut type, in cut type order); nothing when none increased.
void cut_count_log_line(Environment *env, const int *counts);
// Takes the cut pool's counts and the bound changes as the new snapshot.
void cut_count_snapshot(SearchState *state);
// At display level 1: the new incumbent with its node and the best bound.
void incumbent_log_line(Environment *env, const NodeWork *settings, int sense,
                        int node_number, double best_integer, double best_node);
