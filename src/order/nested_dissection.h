// Nested dissection: the graph is divided by vertex separators, part by
// part, until the parts are small; every separator vertex is marked, and
// the minimum-fill pass then orders all unmarked vertices before the marked
// ones.  Each part is bisected by a multilevel method: random matching
// coarsens it, every vertex starts in the separator on the coarsest level,
// and a Fiduccia-Mattheyses style refinement of the vertex separator moves
// vertices out of it level by level on the way back.
#pragma once
#include <vector>

struct Environment;

// One level of the bisection's graph hierarchy.
struct BisectLevel {
  int count = 0;                 // vertices
  std::vector<int> start, adj;   // neighbour lists (start has count + 1 entries)
  std::vector<int> weight;       // vertex weights
  std::vector<int> coarse;       // level above only: vertex of the next coarser level
  std::vector<int> member_start, members;  // coarser levels: fine vertices of each vertex
  // Largest move gain a refinement can meet, max over v of w(v) and the
  // weight of v's neighbours; -1 until bisect_level_bound sets it.
  int gain_bound = -1;
};

// The gain bound of a level, computed once when the level is built so that
// each refinement pass does not scan every edge again for it.
int bisect_level_bound(const BisectLevel &level);

// Labels of a division.
enum BisectLabel { SIDE_A = 0, SIDE_B = 1, SEPARATOR = 2 };

// Cost of a division with side weights a, b and separator weight c: the
// separator relative to the product of the sides, with a steep penalty when
// one side outweighs the other more than 5 times, and 1e74 with an empty side.
double bisect_cost(double a, double b, double c);

// Weights of the two sides and the separator of a labelled level.
struct SideWeights {
  int a = 0, b = 0, c = 0;
};
SideWeights side_weights(const BisectLevel &level, const std::vector<int> &label);

// One refinement pass over a level's labels; returns the cost at its end.
double refine_pass(Environment *env, const BisectLevel &level, std::vector<int> &label);

// Labels the part's vertices (part[0 .. size-1], vertices of the graph)
// 0, 1 or 2 into label[0 .. size-1].  local is scratch of one int per
// vertex of the graph, all -1 on entry and on return.  Returns 0 or ZLV_ERR_NO_MEMORY.
int graph_bisect(Environment *env, int size, const int *degree, int *const *lists,
                 const int *weights, const int *part, int *label, int *local);

// Splits perm[start .. start+size-1] into connected components (neighbours
// inside the segment only), breadth first from each unvisited vertex in
// segment order; with more than one, the segment is rewritten component by
// component.  Appends each component's start and size; returns their number.
// in_part is n ints of scratch that must not hold the value stamp.
int split_components(int start, int size, const int *degree, int *const *lists, int *perm,
                     std::vector<int> &part_start, std::vector<int> &part_size,
                     std::vector<int> &in_part, int stamp);
