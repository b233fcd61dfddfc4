// Branching variable selection: the branching decision of a fractional
// node, the variable rules (-1 least infeasible, 1 most infeasible, 4 pseudo
// reduced costs; 2 pseudo costs and 3 strong branching are built with the
// trial LPs), the priority filter, the row-dual estimates of rule 4, the
// simplex penalties of the chosen candidate, the branching direction and the
// pseudo-cost update.
//
// Scores that combine a down estimate d and an up estimate u are
// max(d, u) + 10 min(d, u).
#pragma once

#include "search/core/search.h"

struct Environment;
struct Problem;
struct MipData;
struct SearchState;
struct Node;
struct CallbackContext;
struct NodeWork;

// The node being branched on, as every branching routine sees it: the
// search's state, the node LP, the MIP data (with this thread's node work)
// and the searched problem's column types.
struct BranchSite {
  Environment *env;
  SearchState *state;
  Problem *nodelp;
  MipData *mip;
  const char *coltypes;
};

// A branching decision: the column (or, with sos_pos, the split position of
// that SOS set), the direction of the child that stays in the node LP ('D'
// or 'U'; 'L' or 'R' for a set), the two children's estimates, the
// branching value, whether the node LP must be solved again first, the
// number of children, their two sequence numbers, and whether the branch
// callback's branches replace it.
struct BranchChoice {
  int sos_pos;
  int col;
  char dir;
  double down_est, up_est;
  double value;
  int resolve;
  int children;
  int seq[2];
  int user_branched;
};

// Values whose magnitude exceeds this cannot be branched on
// (ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT).
constexpr double kBranchIntegerLimit = 2.1e9;
// 0 when column col of the node LP may be branched at value; else prints
// the error and returns -ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT.
int branch_value_check(Environment *env, const Problem *nodelp, int col, double value);

double branch_score(double down, double up);

// Row multipliers as long as the node LP's rows; 0 or ZLV_ERR_NO_MEMORY.
int grow_multipliers(NodeWork *s, int rows);

// The branching decision of a node with the given outcome (4 fractional,
// 0 integer feasible), with two sequence numbers drawn for the children;
// the branch callback may replace the choice by its own branches
// (c->user_branched).  0 or an error status.
int branch_decide(const BranchSite &site, CallbackContext *context, double unit_cost, Node *node,
                  int outcome, BranchChoice *c);

// The variable rule dispatcher: node score, priority filter, rule.  *best
// carries the running best score in and out; *priority_level the level.
// c->col is the choice so far (-1 none).  0, -ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT for
// a value beyond the integer limit, or the rule's error.
int select_branch_variable(const BranchSite &site, double unit_cost, double *score,
                           int *priority_level, double *best, int at_root, BranchChoice *c);

// Keeps only the candidates of the highest priority (never below the
// incoming level), in their order, with their fractions and estimates.
void priority_filter(Environment *env, Problem *nodelp, MipData *mip, int *priority_level,
                     int *cand, double *frac, int *count);

// The row multipliers of s (grown to the node LP's rows) from the node LP's
// duals.  0 or a negated query status.
int node_row_multipliers(Environment *env, Problem *nodelp, NodeWork *s);
// The row multipliers and, with the pseudo costs of state (rule 4; state
// may be null for the multipliers alone), each candidate's estimates in
// s->est_down and s->est_up and the node score (sum of the smaller
// estimate).  0 or a negated query status.
int rule4_estimates(Environment *env, Problem *nodelp, NodeWork *s, const SearchState *state,
                    double *score);
// The down and up multiplier of every row of the node LP.
struct RowMultipliers {
  const double *down;
  const double *up;
};
// Down and up estimate of column col at fractional part f.
void column_estimate(const Problem *nodelp, int col, double f, double pc_down, double pc_up,
                     const RowMultipliers &mult, double *down_out, double *up_out);

// The penalties of one dual ratio test for every candidate in the settings'
// list (0 when the node LP has no usable optimal dual state).
void candidate_penalties(Environment *env, Problem *nodelp, MipData *mip);
// The same for the candidates listed[0 .. count) (list positions; all of
// them when listed is null); every other candidate's penalties are 0.
void candidate_penalties_of(Environment *env, Problem *nodelp, MipData *mip, const int *listed,
                            int count);
// The same for the candidates of a list the caller holds (integrality
// tolerance inttol), into pen_down and pen_up, one per candidate.
void candidate_penalties_into(Environment *env, Problem *nodelp, double inttol,
                              const CandidateList &list, const int *listed, int count,
                              double *pen_down, double *pen_up);

// Infinite penalties (a side the dual ratio test found no pivot for) of the
// basis positions[0 .. count) of the node LP, between advanced_simplex_setup
// and its finish: a side whose basic column the whole tableau row can still
// move to gets the penalty 0, for then the test only lacked a large enough
// pivot (search/branch/branch_reach.cpp).
void penalties_confirm_infinite(Environment *env, Problem *nodelp, const int *positions,
                                int count, double *down, double *up);

// 'U' or 'D': the column's priority direction, else by brdir (-1 down,
// 0 by the fraction, other up).
char branch_direction(double f, int col, int brdir, const char *priority_dirs);

// Direction of rule 4 (and 2) from the estimates d and u: the priority
// direction, else brdir 1 'U', another non-zero brdir 'D', and for 0 'U'
// when d >= u.
char pseudo_reduced_direction(double d, double u, int col, int brdir, const char *priority_dirs);

// The rules on the settings' candidate list; each keeps the earlier of two
// equal candidates, moves its choice to the front, shrinks the list to it
// and attaches its penalties.  *best carries the running best score.
void rule_min_infeasibility(const BranchSite &site, double *best, BranchChoice *c);
void rule_max_infeasibility(const BranchSite &site, double *best, BranchChoice *c);
void rule_pseudo_reduced(const BranchSite &site, double *best, BranchChoice *c);

// Column and value of each of the count candidates: a candidate is a basis
// position while the node LP has a simplex solution (its basic column and
// value), else a column index (its primal value).  0 or a query status.
int branch_candidate_columns(Environment *env, Problem *nodelp, int count, const int *cand,
                             int *cols, double *values);
// Moves candidate k of the settings' list to the front, shrinks the list to
// it and attaches its penalties; *col, *value, *down_est and *up_est
// describe it.  0 or a query status.
int branch_take_candidate(Environment *env, Problem *nodelp, MipData *mip, int k, int *col,
                          double *value, double *down_est, double *up_est);

// Records one pseudo-cost observation of column col (a negative observation
// is absent); pseudo costs only grow.
void pseudocost_update(SearchState *state, int col, double down_obs, double up_obs);

// ---- Routines of later components the branching calls ------------------------------
// Rule 2 (pseudo costs) and rule 3 (strong branching).
int rule_pseudo_cost(const BranchSite &site, int at_root, double *best, BranchChoice *c);
int rule_strong_branching(const BranchSite &site, double *best, BranchChoice *c);
// The SOS branching choice, which may replace the column choice.
int sos_branch_choice(const BranchSite &site, double *score, int *priority_level, double *best,
                      BranchChoice *c);
// The user's branch callback on the decision c (its children drawn as
// c->seq): 0, 113, 114 or an error; c->user_branched 1 and c->children the
// branches when the children come from the user's branches.
int invoke_branch_callback(Environment *env, CallbackContext *context, Node *node, BranchChoice *c);
