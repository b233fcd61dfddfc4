// Change kinds: the shape of the invalidation table and what each kind does
// to the records hung on a problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "env/mem.h"
#include "factor/lu.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using Routines = std::vector<InvalRoutine>;

// Copies the routine list of a kind into a vector, in table order, so that tests can compare two
// kinds with ==. The null third argument asks for the list alone. A count of zero gives an empty
// vector without reading list, which may then still be null.
Routines routines_of(int kind) {
  const InvalRoutine *list = nullptr;
  const int n = inval_effect_of(kind, &list, nullptr);
  return n ? Routines(list, list + n) : Routines();
}

// Starts from -1, which is no effect number, so a call that wrote nothing shows up as -1 instead
// of a stray value.
int effect_of(int kind) {
  int effect = -1;
  inval_effect_of(kind, nullptr, &effect);
  return effect;
}

// Looks for presence only: position and repeats don't matter here, unlike in the == comparisons of
// whole lists.
bool has(const Routines &r, InvalRoutine x) { return std::find(r.begin(), r.end(), x) != r.end(); }

// Takes r by value, so the caller's list stays whole. Every occurrence of a dropped routine goes
// and the rest keep their order; a routine that isn't in the list is passed over silently.
Routines without(Routines r, std::initializer_list<InvalRoutine> drop) {
  for (InvalRoutine x : drop) r.erase(std::remove(r.begin(), r.end(), x), r.end());
  return r;
}

TEST(ChangeKinds, NamesAndUnraisedKinds) {
  EXPECT_STREQ(change_kind_name(4), "CHG_BOUNDS");
  EXPECT_STREQ(change_kind_name(17), "CHG_ROWS_ADDED");
  EXPECT_STREQ(change_kind_name(29), "CHG_COLS_ADDED");
  EXPECT_STREQ(change_kind_name(34), "CHG_COEF_BASIC");
  EXPECT_STREQ(change_kind_name(47), "CHG_DUALOPT");
  EXPECT_STREQ(change_kind_name(53), "CHG_CRASH");
  // Kinds beyond both ends of the table: 54 raised and 6 unraised kinds make 60, so 61 is the
  // first number past the end.
  for (int kind : {0, 61, -5}) {
    EXPECT_EQ(change_kind_name(kind), nullptr) << kind;
    EXPECT_EQ(routines_of(kind).size(), 0u) << kind;
  }
  // 54 raised kinds over 31 distinct effects; the six unraised kinds do nothing.
  const std::set<int> unraised = {18, 30, 35, 48, 56, 59};
  std::set<int> effects;
  for (int kind = 1; kind <= kChangeKindCount; ++kind) {
    ASSERT_NE(change_kind_name(kind), nullptr);
    // Checks both directions at once: an unraised kind must have an empty list and a raised kind a
    // non-empty one. Unraised kinds still have a name, as the line before asserts.
    EXPECT_EQ(unraised.count(kind) == 1, routines_of(kind).empty()) << kind;
    if (!unraised.count(kind)) effects.insert(effect_of(kind));
  }
  // Kinds may share an effect, so the set ends up smaller than its 54 inserts: 30 numbers plus E32
  // give 31. The next check pins 31 as a number no raised kind uses.
  EXPECT_EQ(effects.size(), 31u);  // E1 .. E30 and E32
  EXPECT_EQ(effects.count(31), 0u);
}

// Effects that the table describes as variants of others.
TEST(ChangeKinds, DerivedEffectsMatchTheirBase) {
  const Routines e3 = routines_of(CHG_RANGE_COEF), e9 = routines_of(CHG_REVISE);
  const Routines e11 = routines_of(CHG_ROWS_ADDED), e15 = routines_of(CHG_COLS_APPENDED);
  const Routines e20 = routines_of(CHG_BARRIER_RUN), e22 = routines_of(CHG_START);
  // Equality covers order as well as content. It would also hold if e3 had no INV_SPLX_CLEAR1 to
  // drop; DistinctionsCallersRelyOn closes that gap by requiring the routine for CHG_RANGE_COEF
  // and forbidding it for CHG_BOUNDS.
  EXPECT_EQ(routines_of(CHG_BOUNDS), without(e3, {INV_SPLX_CLEAR1}));
  EXPECT_EQ(routines_of(CHG_NODE_BOUNDS), without(e3, {INV_FREE_PRESOLVED}));
  EXPECT_EQ(routines_of(CHG_QUAD_LOAD), without(e11, {INV_FREE_PRESOLVED}));
  EXPECT_EQ(routines_of(CHG_START_FROM_PRESOLVE),
            without(e22, {INV_FREE_CHILD, INV_PRE_FREE, INV_MIP_FREE_SEARCH}));
  Routines e21 = e20;
  e21.push_back(INV_BARRIER_FREE);
  EXPECT_EQ(routines_of(CHG_NETWORK_RUN), e21);
  for (int kind : {CHG_PRIMOPT, CHG_DUALOPT, CHG_BAROPT, CHG_HYBNETOPT}) {
    EXPECT_EQ(routines_of(kind), e21) << kind;
  }
  Routines e16 = e15;
  // The two routines must sit directly behind INV_SPLX_FREE. The + 1 relies on e15 containing that
  // routine: otherwise find returns end() and the position lies past it.
  e16.insert(std::find(e16.begin(), e16.end(), INV_SPLX_FREE) + 1,
             {INV_LU_FREE, INV_FREE_SOLUTION});
  EXPECT_EQ(routines_of(CHG_COLS_ADDED), e16);
  Routines e10 = {INV_FREE_START, INV_FREE_PROTECTED};
  // Puts the CHG_REVISE list, less its last routine, between two routines in front and five
  // behind. end() - 1 needs e9 to be non-empty.
  e10.insert(e10.end(), e9.begin(), e9.end() - 1);
  e10.insert(e10.end(), {INV_MIP_FREE_DATA, INV_FREE_USERCUTS, INV_FREE_LAZY,
                         INV_MIP_FREE_SEARCH, INV_DROP_SCALE});
  EXPECT_EQ(routines_of(CHG_NEW_PROBLEM), e10);
  EXPECT_EQ(routines_of(CHG_RNGVAL), e3);
  EXPECT_EQ(routines_of(CHG_PROBTYPE), e11);
}

// The distinctions callers rely on, as (kinds, routines that must run,
// routines that must not).
TEST(ChangeKinds, DistinctionsCallersRelyOn) {
  // A rule is partial: a routine in neither must nor must_not is not checked, so a list can gain
  // one without failing here.
  struct Rule {
    std::vector<int> kinds;
    Routines must, must_not;
  };
  // Used as must_not for kinds that have to leave the factor, the solution, the simplex state and
  // the start in place.
  const Routines keep_basis = {INV_LU_FREE, INV_FREE_SOLUTION, INV_SPLX_FREE, INV_PRIMAL_FREE,
                               INV_FREE_START};
  const std::vector<Rule> rules = {
      {{CHG_BOUNDS}, {INV_MARK_ROWWISE, INV_MARK_PARTITIONED, INV_SOLN_INVALIDATE},
       {INV_LU_FREE, INV_FREE_SOLUTION, INV_SPLX_FREE, INV_PRIMAL_FREE, INV_FREE_START,
        INV_FREE_ROWWISE, INV_SPLX_CLEAR1}},
      {{CHG_RANGE_COEF, CHG_RNGVAL}, {INV_SPLX_CLEAR1}, keep_basis},
      {{CHG_COEF_NONBASIC}, {}, keep_basis},
      {{CHG_COEF_BASIC}, {INV_LU_FREE, INV_FREE_SOLUTION, INV_SPLX_FREE}, {INV_FREE_START}},
      {{CHG_COLS_APPENDED}, {INV_FREE_PIVROW, INV_MARK_ROWWISE}, {INV_LU_FREE, INV_FREE_SOLUTION}},
      {{CHG_COLS_ADDED, CHG_COLS_DELETED, CHG_COL_SET_DELETED, CHG_SENSE},
       {INV_LU_FREE, INV_FREE_SOLUTION, INV_FREE_PIVROW, INV_MARK_ROWWISE},
       {INV_FREE_ROWWISE}},
      {{CHG_ROWS_ADDED, CHG_ROWS_DELETED, CHG_ROW_SET_DELETED, CHG_FROM_FREE_ROW,
        CHG_TO_FREE_ROW, CHG_PROBTYPE},
       {INV_LU_FREE, INV_FREE_SOLUTION, INV_MARK_PIVROW, INV_FREE_ROWWISE},
       {INV_FREE_PIVROW, INV_FREE_START}},
      {{CHG_NAMES}, {INV_FREE_PRESOLVED, INV_FREE_CHILD}, {}},
      {{CHG_NODE_START, CHG_START, CHG_START_FROM_PRESOLVE},
       {INV_LU_RESET, INV_SOLN_DROP_BASIS, INV_KILL_DNORMS},
       {INV_LU_FREE, INV_FREE_SOLUTION}},
      {{CHG_START_FROM_PRESOLVE}, {}, {INV_PRE_FREE, INV_FREE_CHILD, INV_MIP_FREE_SEARCH}},
      {{CHG_REDUCED_DONE}, {INV_LU_FREE, INV_SPLX_FREE}, {INV_FREE_SOLUTION, INV_CLEAR_STATUS}},
      {{CHG_DNORMS}, {INV_KILL_DNORMS}, {}},
  };
  for (const Rule &rule : rules) {
    for (int kind : rule.kinds) {
      const Routines r = routines_of(kind);
      for (InvalRoutine x : rule.must) EXPECT_TRUE(has(r, x)) << kind << " " << inval_routine_name(x);
      for (InvalRoutine x : rule.must_not) EXPECT_FALSE(has(r, x)) << kind << " " << inval_routine_name(x);
    }
  }
  // The rules above name two routines for CHG_NAMES and one for CHG_DNORMS; these counts make
  // those lists exact, so an added routine fails.
  EXPECT_EQ(routines_of(CHG_NAMES).size(), 2u);
  EXPECT_EQ(routines_of(CHG_DNORMS).size(), 1u);
  // Only kinds 16 and 27 free the start; only kind 16 the protected columns,
  // the MIP data, the user cuts and lazy constraints and the scale factors.
  for (int kind = 1; kind <= kChangeKindCount; ++kind) {
    const Routines r = routines_of(kind);
    // Comparing the two booleans tests both ways: the routine must be there for the two kinds and
    // missing for all others. Unraised kinds pass with an empty list, false on both sides.
    EXPECT_EQ(has(r, INV_FREE_START), kind == CHG_NEW_PROBLEM || kind == CHG_DATA_COPIED) << kind;
    for (InvalRoutine x : {INV_FREE_PROTECTED, INV_MIP_FREE_DATA, INV_FREE_USERCUTS, INV_FREE_LAZY,
                           INV_DROP_SCALE}) {
      EXPECT_EQ(has(r, x), kind == CHG_NEW_PROBLEM) << kind << " " << inval_routine_name(x);
    }
  }
}

// ---- Effects on the records of a problem --------------------------------------------

// A loaded 2 x 2 LP carrying a solved state: a valid factor and Solution with
// a basis, a SimplexState with both classification flags set, solution status
// 1, a start, an IIS, protected columns, a derived problem and a node LP.
struct SolvedLp {
  ZLVenv env;
  ZLVlp lp = nullptr;
  // Four slots each for two rows, columns and coefficients, matching the capacities 4, 4, 4 given
  // to ZLVloadlp. As members, the arrays outlive the ZLVfreeprob call in the destructor body.
  double obj[4] = {1, 1}, rhs[4] = {1, 1}, matval[4] = {1, 1}, lb[4] = {0, 0};
  double ub[4] = {ZLV_INFBOUND, ZLV_INFBOUND};
  char sense[4] = {'L', 'L'};
  int matbeg[4] = {0, 1}, matcnt[4] = {1, 1}, matind[4] = {0, 1};

  // A failed load returns early and leaves lp null, so a test must check lp before using it. The
  // start, IIS and protected-column records are bare allocations: records_of looks only at whether
  // they exist.
  explicit SolvedLp(ZLVenv e) : env(e) {
    lp = ZLVloadlp(env, "solved", 2, 2, 1, obj, rhs, sense, matbeg, matcnt, matind, matval, lb,
                   ub, nullptr, 4, 4, 4);
    if (!lp) return;
    lp_solution_init(lp, kMethodDual);
    lp->solution->valid = 1;
    lp->solution->has_basis = 1;
    lp_simplex_state_init(lp, 4, 0.01);
    lp->splx->bounds_done = 1;
    lp->splx->fixed_done = 1;
    lu_init(env, lp);
    lp->lu->valid = 1;
    lp->solstat = 1;
    lp->start = mem_calloc_n<StartRecord>(1);
    lp->iis = mem_calloc_n<IisRecord>(1);
    lp->protcols = mem_calloc_n<ProtectedColumns>(1);
    lp->derived = ZLVcreateprob(env, nullptr, "derived");
    lp->nodelp = ZLVcreateprob(env, nullptr, "node");
  }
  ~SolvedLp() { ZLVfreeprob(env, &lp); }
};

// What survives a kind: 1 present (or set), 0 absent (or cleared).
struct Records {
  // The brace lists in the test fill these fields by position, so reordering them changes what
  // each expected row means without a compile error.
  int solution, valid, has_basis, splx, bounds_done, fixed_done, lu, lu_valid, solstat, start,
      iis, protcols, derived, nodelp;
  bool operator==(const Records &) const = default;
};

// The pointer tests come first, so a freed record reads as 0 for its flags too. solstat is copied
// as it is, and 1 means the status set by SolvedLp is still there.
Records records_of(const Problem *lp) {
  const Solution *s = lp->solution;
  const SimplexState *x = lp->splx;
  return {s != nullptr,         s && s->valid,       s && s->has_basis, x != nullptr,
          x && x->bounds_done,  x && x->fixed_done,  lp->lu != nullptr, lp->lu && lp->lu->valid,
          lp->solstat,          lp->start != nullptr, lp->iis != nullptr, lp->protcols != nullptr,
          lp->derived != nullptr, lp->nodelp != nullptr};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Records. The factor prints as presence/valid, for example "lu 1/0" after CHG_START.
void PrintTo(const Records &r, std::ostream *os) {
  *os << "{sol " << r.solution << " valid " << r.valid << " basis " << r.has_basis << " splx "
      << r.splx << " bd " << r.bounds_done << " fd " << r.fixed_done << " lu " << r.lu << "/"
      << r.lu_valid << " stat " << r.solstat << " start " << r.start << " iis " << r.iis
      << " prot " << r.protcols << " derived " << r.derived << " node " << r.nodelp << "}";
}

TEST(ChangeKinds, EffectsOnTheRecordsOfASolvedProblem) {
  EnvFixture fx;
  const Records all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  struct Case {
    int kind;
    // Expected state afterwards. CHG_BOUNDS and CHG_RNGVAL, for instance, differ only in bd, 1
    // against 0, just as their routine lists differ only in INV_SPLX_CLEAR1.
    Records after;
  };
  //  sol valid basis splx bd fd lu luvalid stat start iis prot derived node
  const std::vector<Case> cases = {
      {0, all},
      {59, all},
      {61, all},
      {-5, all},
      {CHG_DNORMS, all},  // no dual state: nothing to do
      {CHG_BOUNDS, {1, 0, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0}},
      {CHG_RNGVAL, {1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0}},
      {CHG_NODE_BOUNDS, {1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0}},
      {CHG_NAMES, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
      {CHG_COEF_NONBASIC, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0}},
      {CHG_COEF_BASIC, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}},
      {CHG_COLS_APPENDED, {1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0}},
      {CHG_COLS_ADDED, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}},
      {CHG_ROWS_ADDED, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}},
      {CHG_NEW_PROBLEM, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {CHG_DATA_COPIED, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
      {CHG_START, {1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0}},
      {CHG_START_FROM_PRESOLVE, {1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1}},
      {CHG_DUALOPT, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
      {CHG_REDUCED_DONE, {1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
      {CHG_UNSCALE, {1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1}},
      {CHG_REPAIR, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    // Each case needs its own problem, because a kind frees records that the next case expects to
    // find.
    SolvedLp p(fx.env);
    ASSERT_NE(p.lp, nullptr);
    // Proves that the full state was there first, so a 0 found afterwards is the work of
    // lp_invalidate and not of an incomplete setup.
    ASSERT_EQ(records_of(p.lp), all);
    lp_invalidate(fx.env, p.lp, c.kind);
    EXPECT_EQ(records_of(p.lp), c.after);
  }
}

}  // namespace
