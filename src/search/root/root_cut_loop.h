// The work record of the root cut loop, shared by its set-up, its rounds
// and its purge.
#pragma once

#include "search/callbacks/callback.h"
#include "search/core/search.h"
#include "search/tree/node_log.h"

// Families of separation in the order a round runs them; Gomory and
// disjunctive cuts run while their passes last.
enum RootFamily {
  FAM_CALLBACK, FAM_GUB, FAM_COVER, FAM_CLIQUE, FAM_IMPLIED, FAM_FLOWMIR, FAM_PATH,
  FAM_PURGED,   // the purged-cuts store
  FAM_STORED,   // the store of user cuts and lazy constraints
  FAM_COUNT
};

// Rounds over which the tail-off of the bound's gain is measured.
constexpr int kTailRounds = 3;

struct RootLoop {
  Environment *env;
  Problem *orig, *lp, *nodelp;
  MipData *mip;
  SearchState *state;
  NodeWork *s;
  const char *ctype;
  Node **root;
  bool family[FAM_COUNT];
  int mode, gomory_level, disj_level, gomory_left, disj_left, limit;
  CutRoundCounts now;  // cuts of the last separation, by family
  int stored_now;      // cuts staged again from the two stores then
  NodeStatus status;
  int outcome, new_incumbent, iterations;
  int stalled;  // rounds in a row without progress
  // Objectives of the latest rounds (round r at r % kTailRounds) and of the
  // first, to see the bound's gain tail off; the search's iterations at the
  // first round (those of the root LP), to weigh the loop's LP work.
  double recent[kTailRounds];
  double first_objective;
  int first_iterations;
  CallbackContext ctx;  // what the cut callback sees of the root
};

void root_loop_setup(RootLoop &R);
// Switches every family and the Gomory and disjunctive passes off.
void root_loop_all_off(RootLoop &R);
// The separators of one round on a fractional root; 0 or an error.
int root_loop_separate(RootLoop &R);
// Cuts of the round, all families and stores together.
int root_round_total(const CutRoundCounts &c, int stored);
// Removes the cuts that are slack in the final root LP; 0 or an error.
int root_loop_purge(RootLoop &R);
