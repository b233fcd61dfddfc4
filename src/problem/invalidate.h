// Change kinds and the invalidation of derived records.
//
// Every change to a model, and every start and end of an optimizer run,
// raises one change kind through lp_invalidate.  The kind selects a fixed
// list of routines that free, reset or mark stale exactly the records of the
// Problem that the event makes wrong; everything else survives for the next
// run.  The table kind -> effect list lives in invalidate.cpp.
#pragma once

#include "zolva.h"

struct Environment;
struct Problem;

enum ChangeKind : int {
  CHG_REALLOC = 1,               // ZLVreallocprob, column space not grown
  CHG_REALLOC_COLS = 2,          // ZLVreallocprob, column space grown
  CHG_RANGE_COEF = 3,            // ZLVchgcoef on a range value
  CHG_BOUNDS = 4,                // ZLVchgbds, node-LP bound setters, MIP bound routine
  CHG_NODE_BOUNDS = 5,           // MIP search applying a node's bounds
  CHG_COEF_NONBASIC = 6,         // coefficient of a nonbasic column; merged column vectors
  CHG_CTYPE = 7,                 // ZLVchgctype, ZLVcopyctype
  CHG_RHS = 8,                   // ZLVchgrhs
  CHG_CTYPE_LOAD = 9,            // ZLVloadctype
  CHG_RHS_COEF = 10,             // ZLVchgcoef on a right-hand side
  CHG_SOS = 11,                  // ZLVcopysos, ZLVaddsos, ZLVEdelsetsos
  CHG_OBJSEN = 12,               // ZLVchgobjsen
  CHG_OBJ_COEF = 13,             // ZLVchgcoef on an objective coefficient
  CHG_OBJ = 14,                  // ZLVchgobj
  CHG_REVISE = 15,               // ZLVmpsrevise
  CHG_NEW_PROBLEM = 16,          // ZLVcopylpwnames before it replaces the model
  CHG_ROWS_ADDED = 17,           // ZLVaddrows, ZLVnewrows, merged rows
  CHG_UNUSED_18 = 18,            // not raised
  CHG_ROWS_DELETED = 19,         // ZLVdelrows
  CHG_ROW_SET_DELETED = 20,      // ZLVdelsetrows
  CHG_FROM_FREE_ROW = 21,        // ZLVchgfromfreerow
  CHG_TO_FREE_ROW = 22,          // ZLVchgtofreerow
  CHG_NAMES = 23,                // name changes and deletions
  CHG_QUAD_LOAD = 24,            // ZLVloadquad
  CHG_QPSEP_LOAD = 25,           // ZLVloadqpsep
  CHG_QP_COEF = 26,              // ZLVchgqpcoef
  CHG_DATA_COPIED = 27,          // QP data dropped by a copy; ZLVchgprobtype
  CHG_COLS_APPENDED = 28,        // columns appended in place
  CHG_COLS_ADDED = 29,           // columns added otherwise; merged columns
  CHG_UNUSED_30 = 30,            // not raised
  CHG_COLS_DELETED = 31,         // ZLVdelcols
  CHG_COL_SET_DELETED = 32,      // ZLVdelsetcols
  CHG_SENSE = 33,                // ZLVchgsense
  CHG_COEF_BASIC = 34,           // coefficient of a basic column; coefficient lists; merged triplets and row vectors
  CHG_UNUSED_35 = 35,            // not raised
  CHG_PRIMAL_WORK = 36,          // the primal simplex takes over the problem
  CHG_PIVOT_OUT = 37,            // the pivot-out function
  CHG_DUAL_WORK = 38,            // the dual simplex takes over the problem
  CHG_BARRIER_RUN = 39,          // the barrier starts on the problem
  CHG_NETWORK_RUN = 40,          // the network optimizer works on an LP
  CHG_NODE_START = 41,           // the MIP search installs a node's warm start
  CHG_START = 42,                // lp_install_start
  CHG_START_FROM_PRESOLVE = 43,  // presolve installs the start it derived
  CHG_DNORMS = 44,               // ZLVcopydnorms
  CHG_STRONG_BRANCH = 45,        // strong branching
  CHG_PRIMOPT = 46,              // primal optimizer entry
  CHG_DUALOPT = 47,              // dual optimizer entry
  CHG_UNUSED_48 = 48,            // not raised
  CHG_BAROPT = 49,               // barrier optimizer entry
  CHG_HYBNETOPT = 50,            // network-then-simplex entry
  CHG_UNSCALE = 51,              // scaling removed in place
  CHG_MIPOPT = 52,               // MIP optimizer start; ZLVreadcopytree
  CHG_CRASH = 53,                // before a starting basis is built
  CHG_PERTURB = 54,              // the dual simplex perturbs or removes a perturbation
  CHG_REPAIR = 55,               // repair of a singular basis
  CHG_UNUSED_56 = 56,            // not raised
  CHG_REDUCED_DONE = 57,         // optimizer entries on presolve's reduced problem after a final status
  CHG_RNGVAL = 58,               // ZLVchgrngval
  CHG_UNUSED_59 = 59,            // not raised
  CHG_PROBTYPE = 60,             // ZLVchgprobtype
};

constexpr int kChangeKindCount = 60;

// Runs the effect of the kind on the problem.  Cannot fail; a kind outside
// 1 .. 60 (and an unraised kind) does nothing.  Every routine tolerates an
// absent record.
void lp_invalidate(Environment *env, Problem *lp, int kind);

// The routines the effects are made of.
enum InvalRoutine : unsigned char {
  INV_FREE_PRESOLVED,      // lp_free_presolved
  INV_FREE_CHILD,          // lp_free_child
  INV_CLEAR_STATUS,        // lp_clear_status
  INV_MARK_ROWWISE,        // mark_rowwise_copy_stale
  INV_MARK_PARTITIONED,    // mark_partitioned_copy_stale
  INV_MARK_PIVROW,         // mark_pivot_row_cache_stale
  INV_FREE_ROWWISE,        // free_rowwise_copy
  INV_FREE_PARTITIONED,    // free_partitioned_rowwise_copy
  INV_FREE_PIVROW,         // free_pivot_row_cache
  INV_SOLN_INVALIDATE,     // lp_solution_invalidate
  INV_SOLN_DROP_BASIS,     // lp_solution_drop_basis
  INV_FREE_SOLUTION,       // lp_free_solution
  INV_DUAL_RESET_FLAG,     // dual_state_reset_flag
  INV_DUAL_FREE,           // dual_state_free
  INV_PRIMAL_FREE,         // primal_state_free
  INV_SPLX_FREE,           // lp_simplex_state_free
  INV_SPLX_CLEAR1,         // lp_simplex_state_clear1
  INV_SPLX_CLEAR2,         // lp_simplex_state_clear2
  INV_LU_FREE,             // lu_free
  INV_LU_RESET,            // lu_reset
  INV_FREE_IIS,            // lp_free_iis
  INV_PRE_FREE,            // pre_free
  INV_BARRIER_FREE,        // barrier_free_cached
  INV_MIP_FREE_SEARCH,     // mip_free_search_state
  INV_MIP_FREE_DATA,       // mip_free_data
  INV_FREE_USERCUTS,       // ZLVfreeusercuts
  INV_FREE_LAZY,           // ZLVfreelazyconstraints
  INV_FREE_START,          // lp_free_start
  INV_FREE_PROTECTED,      // lp_free_protected
  INV_DROP_SCALE,          // lp_drop_scale_factors
  INV_KILL_DNORMS,         // kill_dnorms_state
  // Run only when a problem is freed, in no effect list.
  INV_QP_FREE,             // qp_free
  INV_PRE_RELEASE,         // pre_free, also of a record kept across changes
  kInvalRoutineCount
};

// Routines on the records that other subsystems derive from a problem (the
// factor, the simplex states and row-wise copies, the presolve record, the
// MIP data and search state, the barrier object) belong to those subsystems:
// each registers its routine here, once, before the first environment is
// opened.  A routine that nobody registered does nothing (its record cannot
// exist without its owner).  Routines of the problem object itself cannot be
// replaced.
void inval_routine_register(InvalRoutine routine, void (*fn)(Environment *env, Problem *lp));
// Runs one routine on the problem (also outside an effect list).
void inval_routine_run(InvalRoutine routine, Environment *env, Problem *lp);
// True when the routine has a function: its own or a registered one.
bool inval_routine_present(int routine);

// The name of a routine ("?" outside the range).
const char *inval_routine_name(int routine);
// The CHG_ name of a kind, or null outside 1 .. 60.
const char *change_kind_name(int kind);
// The effect list of a kind: *routines gets the routines in the order they
// run and *effect the effect number (0 when the kind has no effect); returns
// the number of routines (0 for no effect or a kind outside 1 .. 60).
int inval_effect_of(int kind, const InvalRoutine **routines, int *effect);

// ---- Routines of later work that the effects call ---------------------------
// (Those declared in their owners' headers are not repeated here; the owners
// register them through inval_routine_register.)

// Clears the costs-current flag of the DualSimplexState.
void dual_state_reset_flag(Problem *lp);
