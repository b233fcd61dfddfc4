// The invalidation table: for every change kind the list of routines that
// free, reset or mark stale the derived records the change makes wrong.
#include "problem/invalidate.h"

#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/services.h"

namespace {

// ---- The routines, with one signature -----------------------------------------

using RoutineFn = void (*)(Environment *, Problem *);

// One row per routine, found by position: the routine's enum value is the index into kRoutines, so
// a row placed elsewhere would run another routine's function under its name.
struct RoutineEntry {
  // Compared with the row's position at compile time by routines_in_order; lookups use the
  // position and never read it.
  InvalRoutine id;
  const char *name;
  // Null sends inval_routine_run to g_registered for the function. A non-null entry takes
  // precedence and makes inval_routine_register ignore the routine.
  RoutineFn run;
};

// Each routine tolerates an absent record.  The routines of the problem
// object are here; those of the subsystems that derive records from the
// problem (null here) are registered by their owners.
// clang-format off
constexpr RoutineEntry kRoutines[kInvalRoutineCount] = {
    {INV_FREE_PRESOLVED, "lp_free_presolved", [](Environment *e, Problem *p) { lp_free_presolved(e, p); }},
    {INV_FREE_CHILD, "lp_free_child", [](Environment *e, Problem *p) { lp_free_child(e, p); }},
    {INV_CLEAR_STATUS, "lp_clear_status", [](Environment *, Problem *p) { lp_clear_status(p); }},
    {INV_MARK_ROWWISE, "mark_rowwise_copy_stale", nullptr},
    {INV_MARK_PARTITIONED, "mark_partitioned_copy_stale", nullptr},
    {INV_MARK_PIVROW, "mark_pivot_row_cache_stale", nullptr},
    {INV_FREE_ROWWISE, "free_rowwise_copy", nullptr},
    {INV_FREE_PARTITIONED, "free_partitioned_rowwise_copy", nullptr},
    {INV_FREE_PIVROW, "free_pivot_row_cache", nullptr},
    {INV_SOLN_INVALIDATE, "lp_solution_invalidate", [](Environment *, Problem *p) { lp_solution_invalidate(p); }},
    {INV_SOLN_DROP_BASIS, "lp_solution_drop_basis", [](Environment *, Problem *p) { lp_solution_drop_basis(p); }},
    {INV_FREE_SOLUTION, "lp_free_solution", [](Environment *, Problem *p) { lp_free_solution(p); }},
    {INV_DUAL_RESET_FLAG, "dual_state_reset_flag", nullptr},
    {INV_DUAL_FREE, "dual_state_free", nullptr},
    {INV_PRIMAL_FREE, "primal_state_free", nullptr},
    {INV_SPLX_FREE, "lp_simplex_state_free", [](Environment *, Problem *p) { lp_simplex_state_free(p); }},
    {INV_SPLX_CLEAR1, "lp_simplex_state_clear1", [](Environment *, Problem *p) { lp_simplex_state_clear1(p); }},
    {INV_SPLX_CLEAR2, "lp_simplex_state_clear2", [](Environment *, Problem *p) { lp_simplex_state_clear2(p); }},
    {INV_LU_FREE, "lu_free", nullptr},
    {INV_LU_RESET, "lu_reset", nullptr},
    {INV_FREE_IIS, "lp_free_iis", [](Environment *, Problem *p) { lp_free_iis(p); }},
    {INV_PRE_FREE, "pre_free", nullptr},
    {INV_BARRIER_FREE, "barrier_free_cached", nullptr},
    {INV_MIP_FREE_SEARCH, "mip_free_search_state", nullptr},
    {INV_MIP_FREE_DATA, "mip_free_data", nullptr},
    {INV_FREE_USERCUTS, "ZLVfreeusercuts", nullptr},
    {INV_FREE_LAZY, "ZLVfreelazyconstraints", nullptr},
    {INV_FREE_START, "lp_free_start", [](Environment *, Problem *p) { lp_free_start(p); }},
    {INV_FREE_PROTECTED, "lp_free_protected", [](Environment *, Problem *p) { lp_free_protected(p); }},
    {INV_DROP_SCALE, "lp_drop_scale_factors", [](Environment *, Problem *p) { lp_drop_scale_factors(p); }},
    {INV_KILL_DNORMS, "kill_dnorms_state", nullptr},
    {INV_QP_FREE, "qp_free", nullptr},
    {INV_PRE_RELEASE, "pre_release", nullptr},
};
// clang-format on

constexpr bool routines_in_order() {
  // The enum counts from 0, so position and id compare directly. A row left out shifts the later
  // ones and leaves a zero-filled row at the end, whose id 0 fails the test; either way the build
  // stops.
  for (int k = 0; k < kInvalRoutineCount; ++k) {
    if (kRoutines[k].id != k) return false;
  }
  return true;
}
static_assert(routines_in_order(), "kRoutines must be indexed by InvalRoutine");

// ---- The effect lists, each in the order its routines run ---------------------

constexpr InvalRoutine PRESOLVED = INV_FREE_PRESOLVED, CHILD = INV_FREE_CHILD,
                       STATUS = INV_CLEAR_STATUS, MARK_RW = INV_MARK_ROWWISE,
                       MARK_PRW = INV_MARK_PARTITIONED, MARK_PIV = INV_MARK_PIVROW,
                       FREE_RW = INV_FREE_ROWWISE, FREE_PRW = INV_FREE_PARTITIONED,
                       FREE_PIV = INV_FREE_PIVROW, SOL_INVAL = INV_SOLN_INVALIDATE,
                       SOL_NOBASIS = INV_SOLN_DROP_BASIS, SOL_FREE = INV_FREE_SOLUTION,
                       DUAL_FLAG = INV_DUAL_RESET_FLAG, DUAL_FREE = INV_DUAL_FREE,
                       PRIMAL_FREE = INV_PRIMAL_FREE, SPLX_FREE = INV_SPLX_FREE,
                       SPLX_CLR1 = INV_SPLX_CLEAR1, SPLX_CLR2 = INV_SPLX_CLEAR2,
                       LU_FREE = INV_LU_FREE, LU_RESET = INV_LU_RESET, IIS = INV_FREE_IIS,
                       PRE = INV_PRE_FREE, BARRIER = INV_BARRIER_FREE,
                       MIP_SEARCH = INV_MIP_FREE_SEARCH, MIP_DATA = INV_MIP_FREE_DATA,
                       USERCUTS = INV_FREE_USERCUTS, LAZY = INV_FREE_LAZY,
                       START = INV_FREE_START, PROTECTED = INV_FREE_PROTECTED,
                       SCALE = INV_DROP_SCALE, DNORMS = INV_KILL_DNORMS;

// clang-format off
const InvalRoutine kE1[]  = {PRESOLVED, PRE, BARRIER, MIP_SEARCH};
// The list of kE1 plus the factor and the solution, for a reallocation that grew the column space.
const InvalRoutine kE2[]  = {PRESOLVED, LU_FREE, SOL_FREE, PRE, BARRIER, MIP_SEARCH};
// Marks the matrix copies stale instead of freeing them, and invalidates the solution where the
// heavier lists free it. The factor is not touched. The next four lists are this one with entries
// taken out.
const InvalRoutine kE3[]  = {PRESOLVED, CHILD, STATUS, MARK_RW, MARK_PRW, MARK_PIV, SOL_INVAL, DUAL_FLAG, SPLX_CLR1, SPLX_CLR2, IIS, PRE, BARRIER, MIP_SEARCH};
// Like kE3, but without SPLX_CLR1; the gap in the row marks the place.
const InvalRoutine kE4[]  = {PRESOLVED, CHILD, STATUS, MARK_RW, MARK_PRW, MARK_PIV, SOL_INVAL, DUAL_FLAG,            SPLX_CLR2, IIS, PRE, BARRIER, MIP_SEARCH};
// Like kE3, but without PRESOLVED: applying a node's bounds during the MIP search leaves the
// presolved problem in place.
const InvalRoutine kE5[]  = {           CHILD, STATUS, MARK_RW, MARK_PRW, MARK_PIV, SOL_INVAL, DUAL_FLAG, SPLX_CLR1, SPLX_CLR2, IIS, PRE, BARRIER, MIP_SEARCH};
// Like kE3, but the solution, the dual flag and the simplex state are left alone, for the
// coefficient of a nonbasic column.
const InvalRoutine kE6[]  = {PRESOLVED, CHILD, STATUS, MARK_RW, MARK_PRW, MARK_PIV, IIS, PRE, BARRIER, MIP_SEARCH};
const InvalRoutine kE7[]  = {PRESOLVED, CHILD, STATUS, IIS, PRE, BARRIER, MIP_SEARCH};
// Has no IIS entry, because the objective kinds that select it cannot change which constraints
// conflict. The matrix copies stay as well, since costs are not part of the matrix.
const InvalRoutine kE8[]  = {PRESOLVED, CHILD, STATUS, SOL_INVAL, DUAL_FLAG, PRE, BARRIER, MIP_SEARCH};
// Frees the simplex states, the factor, the solution and the row-wise copies outright. Several
// later lists are variations of this one.
const InvalRoutine kE9[]  = {PRESOLVED, CHILD, STATUS, PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, SOL_FREE, FREE_RW, FREE_PRW, FREE_PIV, IIS, PRE, BARRIER, MIP_SEARCH};
// Everything in kE9, and also what belongs to the model being replaced: start, protected list, MIP
// data, user cuts, lazy constraints and scale factors. It is the only list holding those last
// five, so they survive every other kind.
const InvalRoutine kE10[] = {START, PROTECTED,
                             PRESOLVED, CHILD, STATUS, PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, SOL_FREE, FREE_RW, FREE_PRW, FREE_PIV, IIS, PRE, BARRIER,
                             MIP_DATA, USERCUTS, LAZY, MIP_SEARCH, SCALE};
// Like kE9, except that the pivot row cache is marked stale and not freed. Row additions, row
// deletions and free-row changes share it.
const InvalRoutine kE11[] = {PRESOLVED, CHILD, STATUS, MARK_PIV, PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, SOL_FREE, FREE_RW, FREE_PRW, IIS, PRE, BARRIER, MIP_SEARCH};
// Names carry no numbers, so solution, factor and status survive a rename; only the presolved and
// child problems are freed.
const InvalRoutine kE12[] = {PRESOLVED, CHILD};
// Like kE11, but the presolved problem is kept.
const InvalRoutine kE13[] = {           CHILD, STATUS, MARK_PIV, PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, SOL_FREE, FREE_RW, FREE_PRW, IIS, PRE, BARRIER, MIP_SEARCH};
// Like kE9, with START in place of PRESOLVED, so the start goes and the presolved problem stays.
const InvalRoutine kE14[] = {CHILD, START, STATUS, PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, SOL_FREE, FREE_RW, FREE_PRW, FREE_PIV, IIS, PRE, BARRIER, MIP_SEARCH};
// Like kE16 without LU_FREE and SOL_FREE: columns appended in place leave the factor and the
// solution standing. The gap in the row marks the two.
const InvalRoutine kE15[] = {PRESOLVED, CHILD, STATUS, MARK_RW, MARK_PRW, PRIMAL_FREE, DUAL_FREE, SPLX_FREE,                    FREE_PIV, IIS, PRE, BARRIER, MIP_SEARCH};
// The opposite treatment to kE11: here the row-wise copies are marked and the pivot row cache is
// freed.
const InvalRoutine kE16[] = {PRESOLVED, CHILD, STATUS, MARK_RW, MARK_PRW, PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, SOL_FREE, FREE_PIV, IIS, PRE, BARRIER, MIP_SEARCH};
// Like kE16, but the pivot row cache is only marked stale. A changed coefficient in a basic column
// makes the factor wrong, hence LU_FREE, which kE6 for nonbasic columns does without.
const InvalRoutine kE17[] = {PRESOLVED, CHILD, STATUS, MARK_RW, MARK_PRW, MARK_PIV, PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, SOL_FREE, IIS, PRE, BARRIER, MIP_SEARCH};
// The primal simplex takes over, so the dual state is freed and the primal state is kept. kE19 is
// its counterpart and frees the primal state, but does not invalidate the solution.
const InvalRoutine kE18[] = {STATUS, SOL_INVAL, DUAL_FREE, BARRIER};
const InvalRoutine kE19[] = {STATUS, PRIMAL_FREE, BARRIER};
// Without BARRIER, because this list runs as the barrier starts on the problem. kE21 is the same
// list with BARRIER added.
const InvalRoutine kE20[] = {STATUS, PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, SOL_FREE, FREE_RW, FREE_PRW, FREE_PIV};
const InvalRoutine kE21[] = {STATUS, PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, SOL_FREE, FREE_RW, FREE_PRW, FREE_PIV, BARRIER};
// A new start replaces the basis, so the factor is reset and the basis dropped from the solution,
// while neither record is freed.
const InvalRoutine kE22[] = {CHILD, STATUS, MARK_RW, MARK_PRW, MARK_PIV, SOL_INVAL, DUAL_FLAG, DNORMS, LU_RESET, SOL_NOBASIS, BARRIER, PRE, MIP_SEARCH};
// Like kE22, but without CHILD, PRE and MIP_SEARCH: the start comes from presolve, so the presolve
// record has to outlive it.
const InvalRoutine kE23[] = {       STATUS, MARK_RW, MARK_PRW, MARK_PIV, SOL_INVAL, DUAL_FLAG, DNORMS, LU_RESET, SOL_NOBASIS, BARRIER};
const InvalRoutine kE24[] = {DNORMS};
// Resets the flag of the dual state and keeps the state itself, while the primal state, the factor
// and the solution are freed.
const InvalRoutine kE25[] = {STATUS, MARK_PIV, DUAL_FLAG, DNORMS, PRIMAL_FREE, LU_FREE, SOL_FREE, FREE_RW, FREE_PRW, BARRIER};
const InvalRoutine kE27[] = {MARK_RW, MARK_PRW, MARK_PIV, SOL_INVAL, DUAL_FLAG, SPLX_CLR1, SPLX_CLR2, DNORMS, LU_RESET, SOL_NOBASIS};
// The start of a MIP run leaves the LP solution, the factor and the simplex states in place.
const InvalRoutine kE28[] = {CHILD, STATUS, PRE, MIP_SEARCH};
// Like kE27, but without the two simplex clears, the factor reset and the basis drop.
const InvalRoutine kE29[] = {MARK_RW, MARK_PRW, MARK_PIV, SOL_INVAL, DUAL_FLAG, DNORMS};
const InvalRoutine kE30[] = {SOL_INVAL, DUAL_FLAG};
// Has neither STATUS nor a solution routine: the kind is raised after a final status, and the
// status and solution of the reduced problem stay while the working records go.
const InvalRoutine kE32[] = {PRIMAL_FREE, DUAL_FREE, SPLX_FREE, LU_FREE, FREE_RW, FREE_PRW, FREE_PIV};
// clang-format on

struct Effect {
  // Points into one of the static arrays above, or is null when count is 0; nobody frees it.
  const InvalRoutine *list;
  int count;
};

// Takes the array by reference so that N is deduced from it and the count follows any edit of a
// list. For example, effect(kE12) gives a count of 2.
template <int N>
constexpr Effect effect(const InvalRoutine (&list)[N]) {
  return {list, N};
}

// Indexed by effect number; E26 runs the list of E21, and there is no E31.
const Effect kEffects[33] = {
    {nullptr, 0},   effect(kE1),  effect(kE2),  effect(kE3),  effect(kE4),  effect(kE5),
    effect(kE6),    effect(kE7),  effect(kE8),  effect(kE9),  effect(kE10), effect(kE11),
    effect(kE12),   effect(kE13), effect(kE14), effect(kE15), effect(kE16), effect(kE17),
    effect(kE18),   effect(kE19), effect(kE20), effect(kE21), effect(kE22), effect(kE23),
    effect(kE24),   effect(kE25), effect(kE21), effect(kE27), effect(kE28), effect(kE29),
    effect(kE30),   {nullptr, 0}, effect(kE32),
};

// ---- The kinds --------------------------------------------------------------------

struct KindEntry {
  // Compared with the position by kinds_in_order only; kind_entry goes by position.
  ChangeKind kind;
  const char *name;
  // Index into kEffects, so it has to stay within 0 .. 32. Several kinds may share a number.
  int effect;  // 0: no effect
};

// clang-format off
constexpr KindEntry kKinds[kChangeKindCount] = {
    {CHG_REALLOC,             "CHG_REALLOC",              1},
    {CHG_REALLOC_COLS,        "CHG_REALLOC_COLS",         2},
    {CHG_RANGE_COEF,          "CHG_RANGE_COEF",           3},
    {CHG_BOUNDS,              "CHG_BOUNDS",               4},
    {CHG_NODE_BOUNDS,         "CHG_NODE_BOUNDS",          5},
    {CHG_COEF_NONBASIC,       "CHG_COEF_NONBASIC",        6},
    {CHG_CTYPE,               "CHG_CTYPE",                7},
    {CHG_RHS,                 "CHG_RHS",                  7},
    {CHG_CTYPE_LOAD,          "CHG_CTYPE_LOAD",           7},
    {CHG_RHS_COEF,            "CHG_RHS_COEF",             7},
    {CHG_SOS,                 "CHG_SOS",                  7},
    {CHG_OBJSEN,              "CHG_OBJSEN",               8},
    {CHG_OBJ_COEF,            "CHG_OBJ_COEF",             8},
    {CHG_OBJ,                 "CHG_OBJ",                  8},
    {CHG_REVISE,              "CHG_REVISE",               9},
    {CHG_NEW_PROBLEM,         "CHG_NEW_PROBLEM",         10},
    {CHG_ROWS_ADDED,          "CHG_ROWS_ADDED",          11},
    {CHG_UNUSED_18,           "CHG_UNUSED_18",            0},
    {CHG_ROWS_DELETED,        "CHG_ROWS_DELETED",        11},
    {CHG_ROW_SET_DELETED,     "CHG_ROW_SET_DELETED",     11},
    {CHG_FROM_FREE_ROW,       "CHG_FROM_FREE_ROW",       11},
    {CHG_TO_FREE_ROW,         "CHG_TO_FREE_ROW",         11},
    {CHG_NAMES,               "CHG_NAMES",               12},
    {CHG_QUAD_LOAD,           "CHG_QUAD_LOAD",           13},
    {CHG_QPSEP_LOAD,          "CHG_QPSEP_LOAD",          13},
    {CHG_QP_COEF,             "CHG_QP_COEF",             13},
    {CHG_DATA_COPIED,         "CHG_DATA_COPIED",         14},
    {CHG_COLS_APPENDED,       "CHG_COLS_APPENDED",       15},
    {CHG_COLS_ADDED,          "CHG_COLS_ADDED",          16},
    {CHG_UNUSED_30,           "CHG_UNUSED_30",            0},
    {CHG_COLS_DELETED,        "CHG_COLS_DELETED",        16},
    {CHG_COL_SET_DELETED,     "CHG_COL_SET_DELETED",     16},
    {CHG_SENSE,               "CHG_SENSE",               16},
    {CHG_COEF_BASIC,          "CHG_COEF_BASIC",          17},
    {CHG_UNUSED_35,           "CHG_UNUSED_35",            0},
    {CHG_PRIMAL_WORK,         "CHG_PRIMAL_WORK",         18},
    {CHG_PIVOT_OUT,           "CHG_PIVOT_OUT",           19},
    {CHG_DUAL_WORK,           "CHG_DUAL_WORK",           19},
    {CHG_BARRIER_RUN,         "CHG_BARRIER_RUN",         20},
    {CHG_NETWORK_RUN,         "CHG_NETWORK_RUN",         21},
    {CHG_NODE_START,          "CHG_NODE_START",          22},
    {CHG_START,               "CHG_START",               22},
    {CHG_START_FROM_PRESOLVE, "CHG_START_FROM_PRESOLVE", 23},
    {CHG_DNORMS,              "CHG_DNORMS",              24},
    {CHG_STRONG_BRANCH,       "CHG_STRONG_BRANCH",       25},
    {CHG_PRIMOPT,             "CHG_PRIMOPT",             26},
    {CHG_DUALOPT,             "CHG_DUALOPT",             26},
    {CHG_UNUSED_48,           "CHG_UNUSED_48",            0},
    {CHG_BAROPT,              "CHG_BAROPT",              26},
    {CHG_HYBNETOPT,           "CHG_HYBNETOPT",           26},
    {CHG_UNSCALE,             "CHG_UNSCALE",             27},
    {CHG_MIPOPT,              "CHG_MIPOPT",              28},
    {CHG_CRASH,               "CHG_CRASH",               29},
    {CHG_PERTURB,             "CHG_PERTURB",             30},
    {CHG_REPAIR,              "CHG_REPAIR",              30},
    {CHG_UNUSED_56,           "CHG_UNUSED_56",            0},
    {CHG_REDUCED_DONE,        "CHG_REDUCED_DONE",        32},
    {CHG_RNGVAL,              "CHG_RNGVAL",               3},
    {CHG_UNUSED_59,           "CHG_UNUSED_59",            0},
    {CHG_PROBTYPE,            "CHG_PROBTYPE",            11},
};
// clang-format on

constexpr bool kinds_in_order() {
  for (int k = 0; k < kChangeKindCount; ++k) {
    // Kinds start at 1 and positions at 0: CHG_REALLOC, kind 1, sits in row 0. A missing row
    // leaves a zero kind at the end and fails here.
    if (kKinds[k].kind != k + 1) return false;
  }
  return true;
}
static_assert(kinds_in_order(), "kKinds must be indexed by kind - 1");

// The entry of a kind, or null outside 1 .. 60 (0 and negative kinds wrap
// around to large unsigned values).
const KindEntry *kind_entry(int kind) {
  // One comparison covers both ends of the range: kind 1 gives index 0 and kind 60 gives 59, both
  // accepted; kind 61 gives 60 and kind 0 gives the largest unsigned value, both refused.
  const unsigned index = static_cast<unsigned>(kind) - 1u;
  return index < static_cast<unsigned>(kChangeKindCount) ? &kKinds[index] : nullptr;
}

// The registered routines of the owning subsystems, by routine.
RoutineFn g_registered[kInvalRoutineCount];

}  // namespace

// A routine with its own function in kRoutines is left as it is, without a report. Otherwise the
// last registration wins, and a null function removes the earlier one. The array is written
// without a lock, so registration has to be over before other threads raise changes.
void inval_routine_register(InvalRoutine routine, void (*fn)(Environment *, Problem *)) {
  if (routine < kInvalRoutineCount && !kRoutines[routine].run) g_registered[routine] = fn;
}

void inval_routine_run(InvalRoutine routine, Environment *env, Problem *lp) {
  if (routine >= kInvalRoutineCount) return;
  // The table's own function is tried first; a routine with neither function is passed over in
  // silence.
  RoutineFn fn = kRoutines[routine].run ? kRoutines[routine].run : g_registered[routine];
  if (fn) fn(env, lp);
}

// Takes an int, unlike the two functions above, and so must test for negative values before
// indexing.
bool inval_routine_present(int routine) {
  return routine >= 0 && routine < kInvalRoutineCount &&
         (kRoutines[routine].run || g_registered[routine]);
}

namespace {

// Kinds that leave every matrix coefficient, row and column in place: bounds,
// starts, costs, names and the runs themselves.  Every other kind raises the
// matrix stamp, so records kept against the matrix are not trusted after it.
bool keeps_matrix(int kind) {
  switch (kind) {
    case CHG_BOUNDS:
    case CHG_NODE_BOUNDS:
    case CHG_OBJSEN:
    case CHG_OBJ_COEF:
    case CHG_OBJ:
    case CHG_NAMES:
    case CHG_PRIMAL_WORK:
    case CHG_DUAL_WORK:
    case CHG_NODE_START:
    case CHG_START:
    case CHG_DNORMS:
    case CHG_STRONG_BRANCH:
    case CHG_PRIMOPT:
    case CHG_DUALOPT:
    case CHG_CRASH:
    case CHG_PERTURB:
    case CHG_REPAIR:
      return true;
    // A kind is taken to change the matrix unless it is listed above. A new kind forgotten here
    // therefore costs a needless rebuild and does not leave outdated records in use.
    default:
      return false;
  }
}

}  // namespace

void lp_invalidate(Environment *env, Problem *lp, int kind) {
  // Comes before the range test, so a kind that runs no routine, such as CHG_UNUSED_18 or 61,
  // still raises the stamp. It is raised before the routines run, so they already see the new
  // value.
  if (lp && !keeps_matrix(kind)) ++lp->matrix_stamp;
  const KindEntry *entry = kind_entry(kind);
  // Returning on a null problem here means that the routines of an effect list always receive a
  // problem.
  if (!entry || !lp) return;
  // CHG_BOUNDS, kind 4, reads row 3, gets effect 4 and runs the 13 routines of kE4 with the stamp
  // unchanged. CHG_RNGVAL, kind 58, reads row 57, gets effect 3, raises the stamp and runs the 14
  // of kE3. An unused kind gets effect 0, whose count of 0 skips the loop.
  const Effect &e = kEffects[entry->effect];
  for (int k = 0; k < e.count; ++k) inval_routine_run(e.list[k], env, lp);
}

const char *inval_routine_name(int routine) {
  return routine >= 0 && routine < kInvalRoutineCount ? kRoutines[routine].name : "?";
}

// Returns null for an unknown kind, where inval_routine_name returns a printable string, so the
// result needs a test before it is printed.
const char *change_kind_name(int kind) {
  const KindEntry *entry = kind_entry(kind);
  return entry ? entry->name : nullptr;
}

int inval_effect_of(int kind, const InvalRoutine **routines, int *effect) {
  const KindEntry *entry = kind_entry(kind);
  // An unknown kind borrows entry 0, so the caller gets a null list and a count of 0, just as for
  // an unused kind.
  const Effect *e = entry ? &kEffects[entry->effect] : &kEffects[0];
  // Either output may be null when the caller does not want it. The list is the static array
  // itself and must not be freed.
  if (routines) *routines = e->list;
  // The number is the one from the kind table, even where lists are shared: CHG_PRIMOPT reports 26
  // with the 10 routines of kE21, and CHG_NETWORK_RUN reports 21 with the same pointer.
  if (effect) *effect = entry ? entry->effect : 0;
  return e->count;
}
