// The working structure of one fix-and-propagate rounding search: working
// bounds of every column, the smallest and largest activity of every model
// row over them, and a change log so that the bound changes of one fixing
// step can be undone.  A fixing moves a working bound; the rows of that
// column get their activities updated and the row sides that may now bind
// are queued; propagation pops them and tightens the bounds their slack
// allows, until the queue is empty or a side is infeasible.
//
// Row r has an upper side (queue index r: activity <= hi_r) when its sense
// is 'L', 'E' or 'R', and a lower side (queue index m + r: activity >= lo_r)
// when it is 'G', 'E' or 'R'.  With L_r the smallest activity, the slack of
// the upper side is hi_r - L_r; with U_r the largest, that of the lower
// side U_r - lo_r.  An activity with an infinite contribution is -1e20
// (smallest) or 1e20 (largest).
#pragma once

#include <vector>

#include "search/core/index_queue.h"

struct Environment;
struct Problem;
struct SearchRowwise;
struct NodeWork;

// Activities and slacks standing for unbounded.
constexpr double kHeurInfinite = 1e20;
// Working bounds beyond this are held at it (integer values must fit an int).
constexpr double kHeurBoundCap = 2100000000.0;

// The columns the heuristics fix: binaries and general integers.
inline bool heur_integer(char t) { return t == 'B' || t == 'I'; }

struct HeurWork {
  int n = 0, m = 0;             // columns, model rows
  const char *ctype = nullptr;
  double feastol = 1e-6, inttol = 1e-5;
  // Column-wise matrix of the searched problem and its row-wise copy.
  const int *matbeg = nullptr, *matcnt = nullptr, *matind = nullptr;
  const double *matval = nullptr;
  const SearchRowwise *rw = nullptr;
  std::vector<double> lo, hi;   // row sides; -inf / +inf where absent
  std::vector<double> lb, ub;   // working bounds
  // Activities: finite part and number of infinite contributions.
  std::vector<double> min_fin, max_fin;
  std::vector<int> min_inf, max_inf;
  // Per row: where its binary and integer groups end in the row-wise copy,
  // the resume positions of the two groups (-1: recompute) and the largest
  // |a| (u - l) over its continuous columns (-1: recompute).
  std::vector<int> bin_end, int_end, resume_bin, resume_int;
  std::vector<double> cont_max;
  // Change log of the current step: column, side, old bound.
  std::vector<int> log_col;
  std::vector<char> log_side;
  std::vector<double> log_old;
  std::vector<unsigned char> logged;  // per column: 1 lower, 2 upper logged
  bool infeasible = false;      // a bound crossed or a side ran out of slack
  std::vector<int> queue_items, queue_flags;
  IndexQueue queue{};
};

// Builds the working structure from the node LP's bounds and values x (of
// the searched problem lp's columns) and the row-wise copy.  Integer
// columns are narrowed to the two integers around their value.  false when
// the row-wise copy does not match lp (nothing to propagate with).
bool heur_setup(Environment *env, Problem *lp, Problem *nodelp, const SearchRowwise *rw,
                const NodeWork *settings, const double *x, HeurWork *w);

double heur_min_activity(const HeurWork &w, int r);
double heur_max_activity(const HeurWork &w, int r);

// Moves one working bound (side 'L' or 'U'), logging the old value once per
// step, updating the activities and queueing the sides that may now bind.
void heur_set_bound(HeurWork &w, int j, char side, double value);
// Queues both sides of every row that has them.
void heur_queue_all(HeurWork &w);
// Empties the queue; false (and w.infeasible) when a side ran out of slack.
bool heur_propagate(HeurWork &w);
// Starts a new step: the log is cleared, the changes so far kept.
void heur_begin_step(HeurWork &w);
// Undoes the step's changes, restoring bounds and activities.
void heur_undo_step(HeurWork &w);
// Non-continuous columns the step changed whose lower bound now lies more
// than the integrality tolerance away from their value in x.
int heur_step_fixed(const HeurWork &w, const double *x);
// Fixes column j at its upper (at_upper) or lower working bound and
// propagates; false when that is infeasible (the changes are kept).
bool heur_fix_and_propagate(HeurWork &w, int j, bool at_upper);
// The smallest objective over the working bounds plus the objective
// constant (minimization form); -1e20 when it is unbounded.
double heur_objective_bound(const HeurWork &w);
