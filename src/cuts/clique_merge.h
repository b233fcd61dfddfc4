// The root passes over the search's clique table: timed extension with
// domination, and merging by probing literals through the clique graph.
//
// Probing literal t sets its column to the value that makes t true; every
// literal sharing a clique with t must then be false, which sets further
// columns, and so on.  Meeting a column already set the other way is a
// contradiction: the probed literal is false in every integer solution.  A
// clique all of whose literals became false conflicts with the probed
// literal, which joins it.
#pragma once

struct Environment;
struct Problem;
struct SearchState;
struct CliqueTable;

// The state of probes over one table: per column its value under the
// probe (-1 unset, 0 or 1) with the trail of columns set, per clique the
// count of its literals found false with the cliques touched, and the
// explicit stack of literals being probed (one frame per column at most).
struct CliqueProbeFrame {
  int literal;
  int phase;      // 0 walking the cliques of the literal, 1 those of its complement
  int position;   // index into the occurrence list walked
  int member;     // index into the clique walked (phase 0)
};
struct CliqueProbe {
  int *values;
  int *trail;
  int trail_length;
  int *false_counts;
  int *touched;
  int touched_length;
  CliqueProbeFrame *stack;
};
// 0 or ZLV_ERR_NO_MEMORY (nothing held on failure).
int clique_probe_create(const CliqueTable *table, CliqueProbe *probe);
void clique_probe_free(CliqueProbe *probe);
// Clears the values and counts the last probe set.
void clique_probe_reset(CliqueProbe *probe);

// Probes literal under the root literal r (r joins every clique found all
// false); *contradiction 1 when the probe contradicts itself.  The lists
// walked are read by index, as they grow when r joins cliques.  0 or ZLV_ERR_NO_MEMORY.
int clique_probe_literal(CliqueTable *table, CliqueProbe *probe, int root, int literal,
                         int *contradiction);

// The merging pass over the search's table: every literal with
// occurrences is probed with itself as root; a contradiction fixes its
// column in the global bounds.  0, 108 at the time limit, 114 when the MIP
// callback asks to stop, or ZLV_ERR_NO_MEMORY.
int clique_merge(Environment *env, Problem *lp, SearchState *state, CliqueTable *table,
                 double start_time, double time_limit);
// The extension pass over the search's table with time limit and progress
// callback; rebuilds and removes dominated cliques when anything grew.
// 0, 108, 114 or ZLV_ERR_NO_MEMORY.
int cliquetable_extend_timed(Environment *env, Problem *lp, SearchState *state,
                             double start_time, double time_limit, double work_limit);
