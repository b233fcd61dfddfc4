// Variable rules that solve trial child LPs: strong branching on a short
// list of candidates (rule 3) and pseudo costs whose missing entries are
// filled by trial LPs (rule 2), with the node tightening the trials allow.
#pragma once

#include <vector>

struct Environment;
struct Problem;
struct MipData;
struct NodeWork;
struct BranchSite;

// The tested candidates of one trial run and their results: objective
// values of the children as the node LP reports them, fractional counts
// (-1 not computed) when asked for.
struct TrialSet {
  int n = 0;
  int *cols = nullptr;
  double *values = nullptr;
  double *frac = nullptr;  // fractional part of each value
  double *down = nullptr, *up = nullptr;
  int *down_count = nullptr, *up_count = nullptr;
};

// The choice a trial routine makes.
struct TrialChoice {
  int col = -1;
  char dir = 'N';
  double down_est = 0.0, up_est = 0.0, score = 0.0, value = 0.0;
};

// A trial run that failed in a way that leaves the node to a fallback choice.
constexpr int kTrialFallback = -1;

// The outcome of a trial run with status st: 0, the MIP statuses 114
// (aborted) and 108 (time limit), ZLV_ERR_NO_MEMORY, or kTrialFallback for the rest.
int trial_status(int st);

// The trial list of rule 3 from the settings' candidates: the best penalty
// scores first, then the largest distances to integrality, at most limit.
// Candidate positions into pos; their number.
int strong_trial_list(const NodeWork *s, int limit, int *pos);

// Iteration limit of rule 2's trial LPs: the parameter, or for 0
// 100 rows / (columns + 1), at least 10 and at most 50.
int pseudo_trial_iteration_limit(int parameter, int rows, int columns);

// Chooses the candidate whose child LP is integral with the best objective
// (up child before down child of the same candidate); 1 when it chose.
int branch_to_integral_child(const TrialSet &t, double sense, double node_obj, TrialChoice *c);

// Bounds implied by children beyond the incumbent's cutoff (applied to the
// node LP and recorded in its bound list); *fixed the bounds applied, *c
// set when any, with estimates against the node's objective.  0 or kStatusNodeNoMemory.
int fix_by_trial_objectives(const BranchSite &site, const TrialSet &t, TrialChoice *c, int *fixed);

struct SearchState;

// Turns the objective changes that trial LPs stored in column col's pseudo
// costs (count -1) into costs per unit at fractional part f (count 1).
void pseudocost_settle(SearchState *state, int col, double f);

// What rule 2's trial LPs decided: the choice of candidate k (-1 none),
// whether the node LP must be solved again first (an integral child), and
// whether the trials made the choice themselves.
struct TrialDecision {
  TrialChoice choice;
  int k = -1;
  int resolve = 0;
  int decided = 0;
  // Per candidate position, the objective changes of its trial children
  // (-1 for a candidate not tried).
  std::vector<double> tried_down, tried_up;
};

// Rule 2's estimates of the settings' candidates from the pseudo costs,
// after trial LPs for the columns that have none.  d->decided 1 when the
// trials made the choice d->choice (candidate d->k) themselves; d->resolve
// set to 1 when that choice is an integral child (left as it was
// otherwise).  0, 108, 114 or an error.
int pseudo_cost_estimates(const BranchSite &site, int at_root, TrialDecision *d);

// ---- Trials beyond the columns without pseudo costs (trial_reliability.cpp) ----

// Pseudo costs count as reliable from this many observations on.
constexpr int kReliableObservations = 3;
// Most candidates tried at one node below the root.
constexpr int kReliableTrials = 10;

// The simplex iterations of a node LP on average so far (0 before the
// first node below the root).
int node_lp_iterations(const SearchState *state);

// Whether the search has a cutoff (an incumbent or the user's).  Before it
// the dive hunts for a first solution and no bound prunes: the trials then
// run as rule 2 has them, and their changes bound no child.
bool search_has_cutoff(const SearchState *state);

// Whether a node's columns with unreliable pseudo costs get trial LPs:
// below the root, once the search has a cutoff, while the node LPs take
// 100 iterations or more on average or the node LP (rows by columns) is
// wide.
bool reliability_trials(const SearchState *state, int at_root, int rows, int columns);
// The observations from which a pseudo cost counts as reliable at such a
// node (kReliableObservations, more on a wide node LP), or 0 where
// reliability_trials does not hold.
int reliable_observations(const SearchState *state, int at_root, int rows, int columns);

// Iteration limit of rule 2's trial LPs on count candidates: the parameter
// when set, else rule 2's own limit, raised once the search has a cutoff
// (at the root, and below it where reliability_trials holds) towards what
// re-optimising the LP takes.
int trial_iteration_limit(const SearchState *state, int at_root, int parameter, int count,
                          int rows, int columns);

// The candidate positions (of s's list, columns cols, ncols columns in the
// node LP) that get trial LPs, into pos (may be null); their number.
// Every column without pseudo costs; also the columns with fewer than
// reliable observations (0: none), best present estimate first, up to
// kReliableTrials candidates in all.
int trial_candidate_list(const SearchState *state, const NodeWork *s, const int *cols, int ncols,
                         int reliable, int *pos);

// One more observation of both sides of column col (which has pseudo
// costs) from the trial changes down and up at fractional part f; none
// when f is within inttol of an integer.  Pseudo costs only grow.
void pseudocost_trial_update(SearchState *state, int col, double f, double inttol, double down,
                             double up);

// The largest over the tried candidates of d of the smaller trial change:
// every integer point of the node lies in a child of each tried candidate,
// so it bounds both children of any branching from below (0 with none).
double trial_floor(const TrialDecision &d);

