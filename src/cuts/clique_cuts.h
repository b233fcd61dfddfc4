// Clique cuts: sum of the literals of a clique <= 1, written over the
// columns (a complement literal 1 - x_j gives -x_j and lowers the rhs by 1).
// The first phase separates the table's own cliques, grown to maximal ones;
// the second grows cliques around single literals by LP value.
#pragma once

struct SeparatorArgs;
struct CliqueTable;

// Arrays of one separation call: a literal list and a marks array of 2n
// entries each (marks -1 between uses) and the cut's columns and values.
struct CliqueCutWork {
  int *list;
  int *marks;
  int *cut_ind;
  double *cut_val;
};
int clique_cut_work_create(int columns, CliqueCutWork *w);
void clique_cut_work_free(CliqueCutWork *w);

// The cut of the clique list[0 .. length - 1]: columns in ascending order,
// each once (x_j and 1 - x_j in one clique cancel), and its rhs; the count.
int clique_cut_row(int length, const int *list, int *ind, double *val, double *rhs);

// Both phases within a.max_cuts; *added the cuts the pool took as new.
// 0, ZLV_ERR_NO_MEMORY or the pool's status.
int clique_cuts(const SeparatorArgs &a, int *added);
// The second phase, continuing the count in *added.
int clique_cuts_from_literals(const SeparatorArgs &a, int *added, CliqueCutWork *w);
