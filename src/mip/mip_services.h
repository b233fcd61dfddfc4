// The interfaces that the mixed-integer model and the branch-and-cut search
// share with the rest of the library, declared once with one signature each.
// The model files, presolve and the callbacks call the search through these
// declarations.
#pragma once

#include <cstdio>

#include "env/callback.h"
#include "mip/mip.h"

struct Environment;
struct Problem;
struct IncumbentStore;
struct SearchState;
struct NodeWarmStart;
struct SearchParams;
struct NodeWork;
struct PackLayout;
struct MipStart;
struct SemicontRecord;

// ---- Cut families -------------------------------------------------------------
// One counter per family in every counter block (cut pool and search state):
// eleven, the families of generated cuts first, in the order that the
// callback queries read (their first nine slots), then user cuts and lazy
// constraints.
enum CutType : unsigned char {
  CUT_COVER = 0,
  CUT_GUB_COVER = 1,
  CUT_FLOW_COVER = 2,
  CUT_CLIQUE = 3,
  CUT_GOMORY = 4,
  CUT_MIR = 5,
  CUT_FLOW_PATH = 6,
  CUT_DISJUNCTIVE = 7,
  CUT_IMPLIED_BOUND = 8,
  CUT_USER = 9,
  CUT_LAZY = 10,
  CUT_TYPE_COUNT = 11,
};
static_assert(CUT_IMPLIED_BOUND + 1 == CB_CUT_SLOTS &&
                  static_cast<int>(CUT_DISJUNCTIVE) == CB_CUT_DISJUNCTIVE,
              "the callback queries read the generated-cut counters in pool order");

// ---- Incumbent store ------------------------------------------------------------
// Basis statuses that come with an offered solution: ncstat column and
// nrstat row statuses (counts 0 and null arrays when there are none).
struct OfferedBasis {
  int ncstat = 0;
  const int *cstat = nullptr;
  int nrstat = 0;
  const int *rstat = nullptr;
};

// Offers a solution given as arrays (x of the searched problem's columns, its
// objective in minimization form, optional basis statuses and warm start) to
// the store on behalf of a thread; *accepted is 1 when it became the
// incumbent of that thread's slot.  0 or an error status.  The search's
// offers settle x and take its objective by incumbent_settle first
// (search/core/incumbent.h): the objective stored is that of the point.
int incumbent_offer(IncumbentStore *store, int thread, long long node, double objective,
                    const double *x, const OfferedBasis &basis, const NodeWarmStart *warm,
                    int *accepted);
// Moves the thread's slot into the shared incumbent when it is better;
// 1 when it did, else 0.
int incumbent_merge_threads(IncumbentStore *store, int thread);

// ---- Node outcomes ----------------------------------------------------------------
// Counts the integer and binary columns of the node LP's current solution
// that are fractional beyond inttol: *count of them, *sum of their distances
// to the nearest integer, and, when given, the candidates (basis positions or
// column indices) in cand and their fractional parts in frac.  0 or a status.
int node_integer_infeasibility(Environment *env, const Problem *nodelp, const char *ctype,
                               double inttol, int *count, double *sum, int *cand, double *frac);

// ---- Derived problems ---------------------------------------------------------------
// Rounds the bounds of the n integer, binary and semi-integer columns inward
// to integers within the integrality tolerance (ceil(lb - t), floor(ub + t)),
// with one warning when a bound moved by more than t.  Kinds (0 infinite,
// 1 finite, 2 zero) select the bounds to round; without kinds every bound of
// magnitude below the infinite bound is rounded.
void mip_round_int_bounds(Environment *env, double *lb, double *ub, const int *lbkind,
                          const int *ubkind, const char *ctype, int n);
// The relaxed and fixed problems are built by mip_build_relaxed_lp
// (mip/mip.h) and mip_build_fixed_lp (search/mip_driver.h) in the
// derived-problem slot.

// Whether the problem's last search leaves what the fixed MIP is built from:
// a search state, a solution status and an incumbent (or a finished search).
int mip_fixed_lp_possible(const Problem *lp);

// ---- What the MIP result queries read of a search ---------------------------------
// A search result: the problem has MIP data with a search state and a
// nonzero solution status.
int mip_has_search_result(const Problem *lp);
// A search result with an incumbent, or a search marked as finished.
int mip_has_solution(const Problem *lp);
// Objective values in minimization form; 1e75 stands for none.
struct SearchResultView {
  double best_bound;         // best bound of the remaining nodes
  int iterations;            // simplex iterations of the search
  int nodes_processed;
  int nodes_left;
  int clique_members;        // clique-table members built at the root
  int clique_cuts, cover_cuts;
  int node_status, node_method;  // the last node LP's NodeStatus
  int incumbent_node;        // -1 without an incumbent
  double incumbent_objective;
  double cutoff;             // the incumbent store's cutoff
  const double *incumbent_x; // one value per searched column; null without incumbent
};
// Fills *out from the problem's search state (and its incumbent store);
// all zero without one.
void mip_search_result_view(const Problem *lp, SearchResultView *out);

// ---- SAV sections of cut sets ------------------------------------------------------
// Writes one cut-set section (presence flag, counts, arrays) of a SAV file;
// a null set writes the empty section.  0 or a write status.
int cutset_write_sav(FILE *file, const CutSet *set);

// ---- Records of later subsystems held by the MipData ---------------------------------
// Each frees its record and clears the reference; nothing for null.
void node_work_free(NodeWork **settings_p);
void search_params_free(SearchParams **params_p);
void pack_layout_free(PackLayout **pack_p);
void mipstart_free(MipStart **start_p);
void semicont_free(SemicontRecord **record_p);
