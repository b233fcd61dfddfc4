// Records of the branch-and-cut search and the routines that make, evaluate
// and stop it: the search state (what outlives one ZLVmipopt call), the
// search settings (the parameters of one call and its per-node work values),
// the status of a subproblem solve and the classification of a solved node.
//
// The search keeps objective values in minimization form: for a
// maximization every objective, bound and cutoff below holds the negated
// value.  kSearchNone (1e75) stands for "none" in bounds and objectives.
#pragma once

#include "mip/mip_services.h"

struct SearchTree;
struct Node;
struct CutPool;
struct CutStore;
struct CliqueTable;
struct ImplicationTable;
struct SearchRowwise;
struct BoundList;
struct BufferPool;
struct NodePropagation;
struct UserBranchList;
struct SeqThreading;
struct MipData;

constexpr double kSearchNone = 1e75;

// The cut families' places in the search state's cut levels (cover, clique,
// flow cover, flow path, implied bound, GUB cover, Gomory fractional,
// disjunctive, mixed integer rounding); kCutLevels counts them.
enum CutLevel {
  LV_COVER,
  LV_CLIQUE,
  LV_FLOW,
  LV_PATH,
  LV_IMPLIED,
  LV_GUB,
  LV_GOMORY,
  LV_DISJ,
  LV_MIR,
  kCutLevels
};

struct MipParamBlock;
// The cut families' parameters in the order of their levels.
void cut_levels_of(const MipParamBlock *p, int *level);

// A node's branching candidates: basis positions while the node LP has a
// simplex solution (else columns) and their fractional parts.
struct CandidateList {
  int count;
  const int *cand;
  const double *frac;
};

// The outcome of a subproblem solve: a solution status (stored as its
// absolute value) or one of the presolve codes ZLV_ERR_BOUNDS_CONTRADICTORY,
// ZLV_ERR_PRESOLVE_INF_OR_UNBD, ZLV_ERR_PRESOLVE_INFEASIBLE, ZLV_ERR_PRESOLVE_UNBOUNDED, with the
// optimizer method that produced it (1 primal, 2 dual, 4 barrier, ...), or -1 when the search set
// the status itself.  Cleared: status 0, method -1.
struct NodeStatus {
  int status;
  int method;
};

void node_status_init(NodeStatus *s);
void node_status_set(NodeStatus *s, int code, int method);
int node_status_is_set(const NodeStatus *s);
// Whether the status, read with its method, means infeasible, unbounded,
// stopped at the objective limit, or optimal.
int node_status_infeasible(const NodeStatus *s);
int node_status_unbounded(const NodeStatus *s);
int node_status_objlimit(const NodeStatus *s);
int node_status_optimal(const NodeStatus *s);

// Everything of one search that outlives a ZLVmipopt call and is shared by
// the threads of a threaded search.  Records of later components are held
// by reference; null until their owners make them.
struct SearchState {
  int cut_level[kCutLevels];   // -1 family off
  int nodes_processed;         // number of the node being processed
  int nodes_created;
  int nodes_left;              // open nodes plus nodes held by the loop
  int next_sequence;           // next node sequence number (1)
  SearchTree *tree;
  Node *root_node;             // node held between calls
  int iterations;              // simplex iterations of the search
  int root_iterations;         // iterations at the end of root processing
  int row_limit;               // rows the node LP may grow to
  int clique_members;
  int cuts_applied[CUT_TYPE_COUNT];
  double bound_changes;        // made by node bound strengthening
  double bound_changes_logged;
  NodeStatus node_status;      // root LP not optimal, or the failed node LP
  int root_fractional;         // -1 until the root LP is solved: nothing to resume
  int root_unbounded;          // the root LP was unbounded with a set left open
  int wide_rows;               // the searched problem has wide rows (core/wide_rows.h)
  double root_infeasibility;
  double degrade_per_infeas;   // objective degradation per unit of infeasibility
  double degrade_per_frac;     // per fractional column
  double root_objective;
  double best_bound;
  double reference_objective;
  double incumbent_unscaled_infeas;
  int *row_class;              // per row at the start of the search
  int *pc_count;               // pseudo-cost observations per column
  double *pc_down, *pc_up;     // pseudo costs per column (0.01 at creation)
  double *rc_bound;            // recorded objective bound per column (-1e75)
  char *rc_side;               // 'L' or 'U' per column
  double *global_lb, *global_ub;
  IncumbentStore *incumbent;
  CutPool *pool;
  CutStore *purged_cuts;
  CutStore *user_cuts;         // user cuts and lazy constraints
  CliqueTable *cliques;
  int solved_mark;             // presolve solved the problem: counts as a solution
  int postsolve_refused;       // the caller's problem refused the point presolve mapped back
  int heur_seed;
  double dive_factor;          // 0.5
  int base_rows;               // rows of the model; node LP rows beyond are cuts
  SearchRowwise *rowwise;      // row-wise copy, objective row, row ranges
  ImplicationTable *implications;
  int *row_flags;
  int dominance_count;
  int *dominance_len;
  int **dominance_lists;
  int preprocess_phase;
  double preprocess_fraction;
  double gomory_progress, disjunctive_progress, flow_mir_progress;
};

// The parameters of one ZLVmipopt call as read at the root (resolved where
// a value leaves the choice to the search) and the user's callbacks.  Made
// once per call by mip_snapshot_settings and completed by the root; every
// thread of the search reads them, none writes them.
struct SearchParams {
  int branch_direction;
  int rounding_heuristic;
  int heuristic_freq;          // -1 never
  int display;
  int log_interval;            // 1 at display level 5
  int node_file_mode;
  int node_limit;
  int order_switch;
  int solution_limit;
  int node_algorithm;
  int node_select;
  int variable_select;         // resolved: never 0
  int dual_pricing;            // resolved: the user's value, or 2
  double time_limit;
  double abs_gap, rel_gap, inttol, backtrack;
  ZLVbranchcbfunc branch_callback;
  ZLVcutcbfunc cut_callback;
  ZLVnodecbfunc node_callback;
  ZLVheuristiccbfunc heuristic_callback;
  ZLVsolvecbfunc solve_callback;
  ZLVincumbentcbfunc incumbent_callback;
  int nodes_at_start;          // the node limit counts from here
  int sos_top_priority;
  int objective_integral;
  double objective_step;
  double start_time;
  int cand_capacity;           // non-continuous columns, at least 1
};

// One thread's node work: the values of the node being processed, the work
// arrays of branching, this thread's bound propagation record and random
// state, and its hold on the search lock.  The main thread's is the MIP
// data's; each worker of the threaded search has its own copy.
struct NodeWork {
  const SearchParams *par;  // the run's parameters, shared by every thread
  int log_header_pending;   // 1
  int node_number;
  // The node being processed.
  int frac_count, frac_and_sos, frac_copy, sos_violated;
  double infeas_sum, node_objective, branch_score, node_estimate;
  int parent_frac;
  double parent_infeas, node_bound, parent_score_objective;
  double *x;                   // node LP values, one per column
  double *mult_down, *mult_up; // row multipliers
  int mult_capacity;
  double *est_down, *est_up;   // per candidate
  int *priority;               // per column
  char *direction;             // per column: 'N', 'D', 'U'
  int *cand;                   // candidate list
  double *cand_frac;
  double *pen_down, *pen_up;
  int sequence, sequence_step;
  BoundList *bounds, *branch_bounds, *encode_bounds;
  int cover_members;
  double cover_capacity;
  int heur_failures, heur_success[4];
  // This thread's copy of the heuristic's random state and diving factor,
  // taken from the search state when the work is made; the main thread's
  // copy is written back after each heuristic run.
  int heur_seed;
  double dive_factor;
  int dive_backtracks, dive_backtracks_at_move, dive_record_flag, dive_streak;
  NodePropagation *propagation;  // this thread's bound propagation at the nodes
  BufferPool *buffers;
  Node *published_node, *published_branch_node;
  UserBranchList *user_branches;
  // The search lock of a worker of the threaded search (null on one
  // thread), let go while the branching's trial LPs and ratio tests and the
  // heuristics work on the worker's own node LP; lock_released 1 while it
  // is let go (search/core/search_lock.h).
  const SeqThreading *threading;
  int lock_released;
  // 1 while an integral node whose LP bound the incumbent's cutoff does
  // not exclude after its offer is classified again: node_evaluate then
  // counts every integer column off its integer beyond roundoff as
  // fractional (search/nodelp/node_offer.h); kIntegralityExact while it
  // is classified once more with every column off its integer at all
  // counted, the farthest one its candidate.
  int strict_integrality;
};

// NodeWork::strict_integrality for the classification with no tolerance.
constexpr int kIntegralityExact = 2;

// The integrality tolerance a node is classified by: the run's, or the
// roundoff of a solve while the work's strict_integrality is set.
double node_integrality_tol(const NodeWork *work);

// The search state of a problem with MipData: made new (any old one freed),
// with the initial values, the row-wise copy and the incumbent store.
// 0, ZLV_ERR_NULL_POINTER (invalid problem or no MipData), ZLV_ERR_NO_MEMORY, or the builder's
// status.
int mip_create_search_state(Environment *env, Problem *lp);
// The same without the row-wise copy, for a state that only holds the
// summary of a search run on another problem (the original's, after a
// presolved search or a presolve that settled the model): nothing searches
// from it, and a search of this problem makes a whole state anew.
int mip_create_summary_state(Environment *env, Problem *lp);
// New search parameters from the current parameters and the main thread's
// node work over them (any old ones freed); resolves the variable rule, the
// emphasis rules and the dual pricing (whose general slot it may write
// directly, with a message).  0, ZLV_ERR_NULL_POINTER, ZLV_ERR_NO_MEMORY.
int mip_snapshot_settings(Environment *env, Problem *lp);
// A copy of the node work for a worker of the threaded search: the same
// parameters and per-node values, the column priorities and directions,
// fresh work arrays and propagation record; null when an allocation failed.
NodeWork *node_work_copy(const NodeWork *from, int ncols);
// New bit layout of packed node bounds (any old one freed); 0, ZLV_ERR_NULL_POINTER,
// ZLV_ERR_NO_MEMORY.
int mip_create_work(Problem *lp);
// The number of the next node made by this thread; advances the counter.
int node_sequence_next(NodeWork *settings);

// The search state's part of a solution: an incumbent or the solved mark.
int search_has_solution(const SearchState *state);
// The counters, best bound, incumbent and cutoff the MIP result queries read.
void search_result_view(const SearchState *state, SearchResultView *out);

// ---- Node outcomes ------------------------------------------------------------------
// Outcome codes of node_evaluate.
constexpr int kNodeIntegral = 0;
constexpr int kNodeInfeasible = 1;
constexpr int kNodeCutOff = 2;
constexpr int kNodeFractional = 4;

// A node LP with what its solve reads: the search state (its incumbent
// gives the cutoff and its solve callback may answer; may be null), the MIP
// data (null outside a search) and the column types (null: no rounding of
// zero-cost binaries after the solve).
struct NodeLpRef {
  SearchState *state;
  Problem *nodelp;
  MipData *mip;
  const char *ctype;
};

// What node_evaluate reads of the node that was solved: the column it was
// branched on (-1 at the root), the direction ('D', 'U' or other), that
// column's value in the parent, the bound recorded when the node was made,
// and the node LP row count recorded when its bounds were packed.
struct NodeBranch {
  int column;
  char direction;
  double parent_value;
  double bound;
  int packed_rows;
};

// A pseudo-cost observation of the branching that created a node: the
// branched column (-1: none) and the objective change per unit of the
// down or up move (-1: not observed).
struct PseudoCostObservation {
  int column = -1;
  double down = -1.0, up = -1.0;
};

// Classifies the solved node LP (objective in settings->node_objective):
// *outcome 1 infeasible, 2 cut off, 0 integer feasible, 4 fractional.  With
// a node that may yield a pseudo-cost observation it writes the column and
// one of the down and up values of *observed.  0 or a status.
int node_evaluate(Environment *env, const NodeLpRef &lp, const NodeStatus *status, int *outcome,
                  const NodeBranch *node, double cutoff, PseudoCostObservation *observed);

// The search's stopping tests in their order (callback, time, nodes,
// solutions, gap, tree memory): 0 to go on or the MIP status to stop with.
int search_check_limits(Environment *env, SearchState *state, NodeWork *settings,
                        CallbackContext *context);
// The gap test alone: with incumbent b and best bound a, 101 (a == b) or 102
// when the relative or absolute gap is met, else 0.
int search_gap_status(double incumbent, double best_bound, double rel_gap, double abs_gap);

// Whether the optimum lies on a grid of step (a multiple of 0.01): every
// costed column is integer, or continuous but whole-valued in an optimal
// completion of the integer columns; *integral 1 when the step is at least
// 1.  A solution may then lie off the grid (its continuous columns short of
// their best values), never the optimum.  0 or ZLV_ERR_NO_MEMORY.
int objective_is_integral(Environment *env, const Problem *lp, int *integral, double *step);
int int_gcd(int a, int b);

// ---- Node LP solve -------------------------------------------------------------------
// Node LP algorithms.
enum NodeAlgorithm {
  NODE_ALG_PRIMAL = 1,
  NODE_ALG_DUAL = 2,
  NODE_ALG_NETWORK = 3,
  NODE_ALG_BARRIER_FIRST = 4,
  NODE_ALG_DUAL_THEN_BARRIER = 5,
  NODE_ALG_BARRIER = 6,
};

// How a node LP is solved: the run's start time and time limit (the solve
// gets the time left) and the simplex algorithm to use.
struct NodeSolveLimits {
  double start_time;
  double time_limit;
  int algorithm;
};

// Solves the node LP with the incumbent cutoff as objective limit and the
// time left as time limit; maps the outcome onto *status and returns 0
// (optimal, infeasible or cut off: *objective in minimization form and x
// written when optimal), 108 (time), 114 (aborted), ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM or an
// error.
int node_lp_solve(Environment *env, const NodeLpRef &node, const NodeSolveLimits &limits,
                  NodeStatus *status, int *iterations, double *objective, double *x);
// The same with the cutoff given (a worker of the threaded search reads it
// under the search lock and solves without it).
int node_lp_solve_at(Environment *env, const NodeLpRef &node, double cutoff,
                     const NodeSolveLimits &limits, NodeStatus *status, int *iterations,
                     double *objective, double *x);

// A node LP that the dual simplex found dual infeasible may be primal
// infeasible as well: the primal simplex then replaces *status (infeasible,
// or unbounded for a feasible node LP).  0 or the negated optimizer error.
int node_lp_confirm_unbounded(Environment *env, Problem *nodelp, NodeStatus *status,
                              int *iterations);
// After rows were added to an LP that was bounded, a node LP solve that
// ended ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM as unbounded by the dual simplex
// (rounding on wide data can show the dual infeasibility of a bounded LP)
// is settled by the primal simplex: 0 when it ends optimal (*objective and x
// written as by node_lp_solve) or infeasible, else st or the optimizer's error.
int node_lp_settle_unbounded(Environment *env, Problem *nodelp, int st, NodeStatus *status,
                             int *iterations, double *objective, double *x);

// The recipes: the negated optimizer error; *status set after a call that
// worked, *iterations increased by the iterations spent.
int node_solve_primal(Environment *env, Problem *nodelp, NodeStatus *status, int *iterations);
int node_solve_dual(Environment *env, Problem *nodelp, NodeStatus *status, int *iterations);
int node_solve_network(Environment *env, Problem *nodelp, NodeStatus *status, int *iterations);
int node_solve_barrier_first(Environment *env, Problem *nodelp, NodeStatus *status,
                             int *iterations);
int node_solve_dual_then_barrier(Environment *env, Problem *nodelp, NodeStatus *status,
                                 int *iterations);
int node_solve_barrier(Environment *env, Problem *nodelp, NodeStatus *status, int *iterations);

// ---- Routines of later components the search calls unconditionally -----------------
// Rounds zero-cost binaries of an optimal node LP; 0 or an error.
int round_zero_cost_binaries(Environment *env, Problem *nodelp, const char *ctype,
                             double inttol);
// Violated SOS sets of the node LP values and their infeasibility.
void sos_count_infeasible(Environment *env, const Problem *nodelp, const MipData *mip,
                          const double *x, double inttol, int *count, double *sum);
// Number of integer solutions the store has accepted.
int incumbent_solution_count(const IncumbentStore *store);
// Bytes of the tree in memory plus the compressed size of its node files.
double tree_memory_used(const SearchTree *tree);
// Builds and frees the search state's row-wise copy; creates and frees the
// incumbent store.
int mip_rowwise_matrix_build(Environment *env, Problem *lp, SearchState *state);
void mip_rowwise_matrix_free(SearchState *state);
int incumbent_create(Environment *env, Problem *lp, SearchState *state);
void incumbent_free(IncumbentStore **store);
// Free the search tree and the root node; the dominance lists and the bound
// propagation arrays; the cut pool, both cut stores, the clique table and
// the implication table.
void search_free_tree(SearchState *state);
void search_free_cut_records(SearchState *state);

// ---- Driver ------------------------------------------------------------------------
// The MIP optimizer behind ZLVmipopt; its (reported) status.
int mipopt_body(Environment *env, Problem *lp);
// One search on lp (orig the caller's problem), on options of its own
// (mip_params_enter): root, tree search, incumbent check and cut summary; the MIP
// status into lp->solstat.  0 or an error code.
int mip_solve(Environment *env, Problem *orig, Problem *lp, int start_used);
// Root processing: search state and settings, node LP, root LP; 0 to go on
// with the tree search, a MIP status, or an error.
int mip_root(Environment *env, Problem *orig, Problem *lp, int resume, int start_used,
             int asked_dual_pricing);
// The tree search from *root on, on one thread or on the MIP threads (see
// sequential_search); heuristic_mode 1 in the root rounding heuristic.  0, a
// MIP status or an error.
int run_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
               int heuristic_mode);
// Frees the search tree and root node of the problem's search state.
void search_discard_tree(Problem *lp);
// MIP start: tries the problem's start (t0 the call's start time);
// *accepted 1 when it became the first incumbent, *rejected 1 when its
// values were refused.  0, a MIP status or an error.
int mipstart_process(Environment *env, Problem *lp, double t0, int *accepted, int *rejected);
// Whether the problem has a MIP start to process.
int mipstart_present(const Problem *lp);
// Replaces the problem's MIP start by its incumbent; 0 or an error.
int mipstart_from_incumbent(Environment *env, Problem *lp);
// The largest integrality violation of the incumbent's unscaled values of
// the non-continuous columns, and the first binary column outside [0, 1]
// (-1 for none).
double incumbent_unscaled_violation(Environment *env, const Problem *lp);
int incumbent_binary_outside(Environment *env, const Problem *lp);
// Drops the incumbent (a point the final check refused): the store holds
// no solution, and its cutoff is the caller's again.
void incumbent_refuse(IncumbentStore *store);
// Drops the incumbent's saved entries of the rows from first on.
void incumbent_delete_rows(IncumbentStore *store, int first);
// Open nodes of the tree.
int tree_open_nodes(const SearchTree *tree);

// Frees the search state of lp's MIP data (nothing when there is none).
void mip_free_search_state(Environment *env, Problem *lp);
// Registers the search's free routines with the problem and the MIP model.
void search_records_register();
// Registers the search's side of the MIP presolve (presolve_link.cpp).
void search_presolve_link_register();
// Copies the search results (counters, node status, root values, best
// bound) of one search state into another.
void search_copy_summary(SearchState *to, const SearchState *from);
