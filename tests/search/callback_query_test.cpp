// The queries a callback makes about the search: column ranges checked
// against the model, their errors, the reduced view of the node LP solve
// callback, the caller's columns through the presolve maps, nodes held in
// node files and the direction of an unbounded node LP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cuts/cut_pool.h"
#include "mip/mip_data.h"
#include "presolve/presolve.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/cb_query.h"
#include "search/core/search.h"
#include "search/tree/tree.h"
#include "search_fixture.h"

namespace {

// The opaque cbdata a callback receives is read as a CallbackContext without a check, so this may
// be used only on the pointer the solver passed in. The tests need it to compare answers with the
// caller's problem and to look into the cut store.
CallbackContext *ctx_of(void *cbdata) { return static_cast<CallbackContext *>(cbdata); }

// Absolute slack for values that come out of an LP solve, such as x against its bounds. Values
// that are copied rather than computed, such as the bounds and the incumbent, are mostly compared
// exactly.
constexpr double kTol = 1e-6;

// ---- Column queries in the searched problem's columns ---------------------------------

struct ColumnScript {
  // Raised after the node checks of each call; its old value of 0 lets the error calls run once.
  int calls = 0;
  std::vector<std::string> wrong;  // answers that disagree with the model
  std::vector<int> errors;         // statuses of the failing calls (first call)
  // Counts the calls at which an incumbent could be read. The test requires more than 0, since
  // otherwise the incumbent checks could pass without ever having run.
  int incumbents_seen = 0;
};

// Collects a message instead of asserting, so the callback runs on to its normal return. The test
// then compares the list with an empty one, and a failure prints which answers were wrong.
void check(ColumnScript *s, bool ok, const std::string &what) {
  if (!ok) s->wrong.push_back(what);
}

// What must hold at every node of knapsack5 with columns 1 (priority 3, up)
// and 3 (priority 1, down) ordered.
void check_node(ZLVenv env, void *cbdata, int w, ColumnScript *s) {
  // One character more than the five types, zero filled, so that the comparison as a string below
  // ends after the fifth type.
  char types[6] = {};
  double glb[5], gub[5], lb[5], ub[5], x[5], up[5], down[5], inc[5];
  // The 9s are no valid direction, so an entry the query leaves unwritten fails the comparison
  // below.
  int feas[5], dir[5] = {9, 9, 9, 9, 9}, prio[5];
  ZLVlp shown = nullptr;
  // The chain stops at the first failing query and leaves the later arrays uninitialized, hence
  // the return below before any of them is read. The branching order is asked for twice, each time
  // with one output null: either may be left out, while leaving out both is an error that
  // column_queries checks.
  const bool queried = ZLVgetcallbackctype(env, cbdata, w, types, 0, 4) == 0 &&
                       ZLVgetcallbackgloballb(env, cbdata, w, glb, 0, 4) == 0 &&
                       ZLVgetcallbackglobalub(env, cbdata, w, gub, 0, 4) == 0 &&
                       ZLVgetcallbacknodelb(env, cbdata, w, lb, 0, 4) == 0 &&
                       ZLVgetcallbacknodeub(env, cbdata, w, ub, 0, 4) == 0 &&
                       ZLVgetcallbacknodex(env, cbdata, w, x, 0, 4) == 0 &&
                       ZLVgetcallbacknodeintfeas(env, cbdata, w, feas, 0, 4) == 0 &&
                       ZLVgetcallbackpseudocosts(env, cbdata, w, up, down, 0, 4) == 0 &&
                       ZLVgetcallbackorder(env, cbdata, w, nullptr, dir, 0, 4) == 0 &&
                       ZLVgetcallbackorder(env, cbdata, w, prio, nullptr, 0, 4) == 0 &&
                       ZLVgetcallbacklp(env, cbdata, w, &shown) == 0;
  check(s, queried, "a query failed");
  if (!queried) return;
  check(s, std::string(types) == "BBBBB", "types");
  check(s, shown == ctx_of(cbdata)->original, "problem");
  // Columns 1 and 3 carry what the test passed to ZLVcopyorder; columns without an entry answer 0
  // for both direction and priority.
  check(s, std::vector<int>(dir, dir + 5) == std::vector<int>{0, 1, 0, -1, 0}, "directions");
  check(s, std::vector<int>(prio, prio + 5) == std::vector<int>{0, 3, 0, 1, 0}, "priorities");
  for (int j = 0; j < 5; ++j) {
    // Node bounds may only tighten the global ones, and those stay within the binary range. For a
    // column branched up the chain reads 0 <= 0 <= 1 <= 1 <= 1 <= 1.
    check(s, 0 <= glb[j] && glb[j] <= lb[j] && lb[j] <= ub[j] && ub[j] <= gub[j] && gub[j] <= 1,
          "bounds of column " + std::to_string(j));
    check(s, lb[j] - kTol <= x[j] && x[j] <= ub[j] + kTol, "x within the node bounds");
    // The distance is taken to the nearest integer, so 0.999999 is 1e-6 away and must be reported
    // as 0 (feasible), while 0.4 must be reported as 1. The 1e-5 here has to agree with the
    // integrality tolerance the search runs with.
    const bool fractional = std::fabs(x[j] - std::round(x[j])) > 1e-5;
    check(s, feas[j] == (fractional ? 1 : 0), "integer feasibility of column " + std::to_string(j));
    check(s, up[j] >= 0 && down[j] >= 0, "pseudo costs");
  }
  // Kept out of the chain above because failure is a legitimate answer here: until the search has
  // found an integer solution, the status is ZLV_ERR_NO_INT_SOLUTION and inc holds nothing to
  // read.
  const int st = ZLVgetcallbackincumbent(env, cbdata, w, inc, 0, 4);
  check(s, st == 0 || st == ZLV_ERR_NO_INT_SOLUTION, "incumbent status");
  if (st == 0) {
    ++s->incumbents_seen;
    // The row coefficients of knapsack5, repeated by hand along with its capacity of 10; both must
    // follow any change to that model. Columns 0, 1 and 2 use 3 + 4 + 2 = 9 and fit, whereas 0, 1
    // and 3 would use 12 and be reported.
    const double w8[5] = {3, 4, 2, 5, 4};
    double used = 0;
    for (int j = 0; j < 5; ++j) {
      double value = -1;
      // The single-column query and the range query must give the same value, so they are compared
      // without a tolerance.
      check(s,
            ZLVgetvarcallbackinfo(env, cbdata, w, j, ZLV_CB_VAR_INCUMBENT, &value) == 0 &&
                value == inc[j],
            "incumbent value of column " + std::to_string(j));
      check(s, inc[j] == 0 || inc[j] == 1, "incumbent integral");
      used += w8[j] * inc[j];
    }
    check(s, used <= 10 + kTol, "incumbent feasible");
  }
}

// Runs the model checks at every call and the calls with bad arguments at the first one. It adds
// no cut and answers action 0, so the search should end at the usual optimum.
int column_queries(ZLVenv env, void *cbdata, int w, void *handle, int *action) {
  auto *s = static_cast<ColumnScript *>(handle);
  *action = 0;
  check_node(env, cbdata, w, s);
  if (s->calls++ > 0) return 0;
  // The 7s mark the array as untouched; each call that gets d below either fails or has an empty
  // range, so all five must still be there afterwards.
  double d[5] = {7, 7, 7, 7, 7};
  char c = 0;
  int n = 0;
  // A braced list is evaluated from left to right, so each status keeps the position of its call,
  // and the expected list in the test must keep the same order. The first three calls name a place
  // in the search where the query is not allowed. The SOS count succeeds with set 5 and member 5
  // although there are no sets, because it ignores both indices.
  s->errors = {
      ZLVgetcallbackctype(env, cbdata, ZLV_CB_MIP_PROBE, &c, 0, 0),
      ZLVgetcallbacknodeintfeas(env, cbdata, ZLV_CB_MIP_SOLVE, &n, 0, 0),
      ZLVgetcallbacksosinfo(env, cbdata, ZLV_CB_MIP_NODE, 0, 0, ZLV_CB_INFO_SOS_NUM, &n),
      ZLVgetcallbacknodelb(env, cbdata, w, nullptr, 0, 4),
      ZLVgetcallbackorder(env, cbdata, w, nullptr, nullptr, 0, 4),
      ZLVgetcallbackpseudocosts(env, cbdata, w, nullptr, nullptr, 0, 4),
      ZLVgetcallbackglobalub(env, cbdata, w, d, 0, 5),
      ZLVgetcallbackgloballb(env, cbdata, w, d, -1, 2),
      ZLVgetcallbackincumbent(nullptr, cbdata, w, d, 0, 4),
      ZLVgetcallbackctype(env, nullptr, w, &c, 0, 0),
      ZLVgetcallbacksosinfo(env, cbdata, w, 0, 0, ZLV_CB_INFO_SOS_TYPE, &c),
      ZLVgetcallbacksosinfo(env, cbdata, w, 0, 0, 239, &n),
      ZLVgetcallbacksosinfo(env, cbdata, w, 5, 5, ZLV_CB_INFO_SOS_NUM, &n),
      ZLVgetcallbacknodeub(env, cbdata, w, d, 3, 2),  // begin past end: nothing
  };
  // The failing calls that were given n must leave it at 0, and the one that succeeds, the SOS
  // count, must report 0.
  check(s, n == 0, "no SOS sets");
  check(s, std::all_of(d, d + 5, [](double v) { return v == 7; }), "failing calls wrote");
  return 0;
}

struct CallbackQueryTest : MipFixture {};

TEST_F(CallbackQueryTest, ColumnQueriesAgreeWithTheModel) {
  load(knapsack5(), "BBBBB");
  // check_node has the resulting directions and priorities written out, so its two expected
  // vectors must change together with these arrays.
  const int cols[2] = {1, 3}, prio[2] = {3, 1}, dirs[2] = {1, -1};
  ASSERT_EQ(ZLVcopyorder(env(), lp, 2, cols, prio, dirs), 0);
  ColumnScript script;
  ASSERT_EQ(ZLVsetcutcallbackfunc(env(), column_queries, &script), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_GT(script.calls, 1);
  EXPECT_GT(script.incumbents_seen, 0);
  EXPECT_EQ(script.wrong, std::vector<std::string>{});
  const std::vector<int> expected = {ZLV_ERR_BAD_ARGUMENT,
                                     ZLV_ERR_BAD_ARGUMENT,
                                     ZLV_ERR_BAD_ARGUMENT,
                                     ZLV_ERR_NULL_POINTER,
                                     ZLV_ERR_NULL_POINTER,
                                     ZLV_ERR_NULL_POINTER,
                                     ZLV_ERR_INDEX_RANGE,
                                     ZLV_ERR_INDEX_RANGE,
                                     ZLV_ERR_NO_ENVIRONMENT,
                                     ZLV_ERR_NOT_MIP,
                                     ZLV_ERR_INDEX_RANGE,
                                     ZLV_ERR_BAD_ARGUMENT,
                                     0,
                                     0};
  EXPECT_EQ(script.errors, expected);
  // The model has five columns and 'end' is inclusive, so 4 is the largest value allowed and 5 is
  // the first one refused.
  EXPECT_NE(errors.text.find("ZLVgetcallbackglobalub: 'end' value 5 is greater than 4"),
            std::string::npos);
  EXPECT_NE(errors.text.find("ZLVgetcallbackgloballb: 'begin' value -1 is less than 0"),
            std::string::npos);
  // Asking questions must not steer the search: the optimum is still 15.
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_EQ(z, 15.0);
}

// ---- The solve callback's reduced view ----------------------------------------------

struct SolveScript {
  // An empty list also means that the callback has not run yet, which limits the queries to the
  // first call.
  std::vector<int> statuses;
  bool null_problem = false;
};

int solve_queries(ZLVenv env, void *cbdata, int w, void *handle, int *action) {
  auto *s = static_cast<SolveScript *>(handle);
  *action = 0;
  if (!s->statuses.empty()) return 0;
  // A non-null start value, never dereferenced, so that finding null afterwards proves the call
  // wrote it.
  ZLVlp nodelp = nullptr, shown = reinterpret_cast<ZLVlp>(s);  // must become null
  char c = 0;
  double lb[5];
  s->statuses = {
      ZLVgetcallbacknodelp(env, cbdata, w, &nodelp), ZLVgetcallbackctype(env, cbdata, w, &c, 0, 0),
      ZLVgetcallbackgloballb(env, cbdata, w, lb, 0, 4), ZLVgetcallbacklp(env, cbdata, w, &shown)};
  // True when the node LP was handed out but the problem was answered with null. In the caller's
  // view the problem query fails and leaves its start value, so the flag stays false there.
  s->null_problem = nodelp != nullptr && shown == nullptr;
  return 0;
}

// The MIP callback is called at every round of the root's cut loop as at
// every node, and answers questions about the search there too.
TEST_F(CallbackQueryTest, MipCallbackAnswersInTheRootCutRounds) {
  load(knapsack5(), "BBBBB");
  // Both callbacks below get this one object through their handle. They have to be lambdas without
  // captures, because only those convert to the plain function pointers the library takes.
  struct Seen {
    int calls = 0, failed = 0, cut_calls = 0;
  } seen;
  const ZLVmipcbfunc mip = [](ZLVenv env, void *cbdata, int w, void *handle) {
    auto &s = *static_cast<Seen *>(handle);
    ++s.calls;
    // Starts at -1 so that a call which reports success without writing a count is still counted
    // as failed.
    int nodes = -1;
    if (ZLVgetcallbackinfo(env, cbdata, w, ZLV_CB_INFO_NODE_COUNT, &nodes) != 0 || nodes < 0)
      ++s.failed;
    return 0;
  };
  // A cut callback that adds nothing keeps the root's cut loop going.
  const ZLVcutcbfunc cut = [](ZLVenv, void *, int, void *handle, int *) {
    ++static_cast<Seen *>(handle)->cut_calls;
    return 0;
  };
  ASSERT_EQ(ZLVsetmipcallbackfunc(env(), mip, &seen), 0);
  ASSERT_EQ(ZLVsetcutcallbackfunc(env(), cut, &seen), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_GT(seen.cut_calls, 0);
  EXPECT_GT(seen.calls, 0);
  EXPECT_EQ(seen.failed, 0);
}

TEST_F(CallbackQueryTest, SolveCallbackSeesOnlyTheNodeLp) {
  for (int reduced : {1, 0}) {
    SCOPED_TRACE(reduced);
    load(knapsack5(), "BBBBB");
    SolveScript script;
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_CB_REDUCED_LP, reduced), 0);
    ASSERT_EQ(ZLVsetsolvecallbackfunc(env(), solve_queries, &script), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    // The node LP is available in both views and the column types in neither. Global bounds and
    // the problem query succeed in the reduced view, but in the caller's view they end with
    // ZLV_ERR_CALLBACK.
    const std::vector<int> expected =
        reduced ? std::vector<int>{0, ZLV_ERR_NOT_MIP, 0, 0}
                : std::vector<int>{0, ZLV_ERR_NOT_MIP, ZLV_ERR_CALLBACK, ZLV_ERR_CALLBACK};
    EXPECT_EQ(script.statuses, expected);
    EXPECT_EQ(script.null_problem, reduced == 1);
  }
}

// ---- SOS sets ------------------------------------------------------------------------

struct SosScript {
  int calls = 0;
  std::vector<std::string> wrong;
  std::vector<int> errors;  // first call
};

// The branch callback on an SOS branch: the set being branched is violated
// at the node; the set's members and weights are those loaded.
int sos_queries(ZLVenv env, void *cbdata, int w, void *handle, int type, int sos, int, int,
                double *, int *, int *, char *, int *, int *action) {
  auto *s = static_cast<SosScript *>(handle);
  *action = 0;
  // Type '0' is not a branch on a set. Returning before the counter is raised means that calls
  // counts set branches alone, so the test's demand for more than 0 proves that one was seen.
  if (type == '0') return 0;
  // The -1 values differ from the expected answers of 0, so an answer that was never written shows
  // up as wrong.
  int count = 0, size = 0, feasible = -1, member = 0, stage = -1, prio = -1;
  char t = 0;
  double weight = 0;
  // The set count ignores its indices, hence the arbitrary 7, 7. The set's own properties are read
  // with member position 0, the member's with position 4; for the set loaded by the test that
  // position holds column 4 with weight 5.
  const bool ok =
      ZLVgetcallbacksosinfo(env, cbdata, w, 7, 7, ZLV_CB_INFO_SOS_NUM, &count) == 0 &&
      ZLVgetcallbacksosinfo(env, cbdata, w, sos, 0, ZLV_CB_INFO_SOS_TYPE, &t) == 0 &&
      ZLVgetcallbacksosinfo(env, cbdata, w, sos, 0, ZLV_CB_INFO_SOS_SIZE, &size) == 0 &&
      ZLVgetcallbacksosinfo(env, cbdata, w, sos, 0, ZLV_CB_INFO_SOS_IS_FEASIBLE, &feasible) == 0 &&
      ZLVgetcallbacksosinfo(env, cbdata, w, sos, 0, ZLV_CB_INFO_SOS_PRIORITY, &prio) == 0 &&
      ZLVgetcallbacksosinfo(env, cbdata, w, sos, 4, ZLV_CB_INFO_SOS_MEMBER_INDEX, &member) == 0 &&
      ZLVgetcallbacksosinfo(env, cbdata, w, sos, 4, ZLV_CB_INFO_SOS_MEMBER_REFSTAGE, &stage) == 0 &&
      ZLVgetcallbacksosinfo(env, cbdata, w, sos, 4, ZLV_CB_INFO_SOS_MEMBER_WEIGHT, &weight) == 0;
  if (!ok || count != 1 || t != '2' || size != 6 || feasible != 0 || prio != 0 || member != 4 ||
      stage != 0 || weight != 5.0)
    s->wrong.push_back("set answers at call " + std::to_string(s->calls));
  if (s->calls++ == 0)
    s->errors = {
        // There is one set with six members, so set 1, set -1, member 6 and member -1 are each
        // just outside the range. The last call has valid indices and fails for its null result
        // alone.
        ZLVgetcallbacksosinfo(env, cbdata, w, 1, 0, ZLV_CB_INFO_SOS_TYPE, &t),
        ZLVgetcallbacksosinfo(env, cbdata, w, -1, 0, ZLV_CB_INFO_SOS_SIZE, &size),
        ZLVgetcallbacksosinfo(env, cbdata, w, 0, 6, ZLV_CB_INFO_SOS_MEMBER_WEIGHT, &weight),
        ZLVgetcallbacksosinfo(env, cbdata, w, 0, -1, ZLV_CB_INFO_SOS_MEMBER_INDEX, &member),
        ZLVgetcallbacksosinfo(env, cbdata, w, 0, 0, ZLV_CB_INFO_SOS_TYPE, nullptr)};
  return 0;
}

TEST_F(CallbackQueryTest, SosSetsAsTheBranchCallbackSeesThem) {
  // max the sum of six columns in [0, 2] within a type-2 set, their sum at
  // most 4 and x0 + x5 >= 1: the LP spreads over the set.
  DenseLp p;
  p.objsen = -1;
  p.obj = {1, 1, 1, 1, 1, 1};
  p.rows = {std::vector<double>(6, 1.0), {1, 0, 0, 0, 0, 1}};
  p.rhs = {4, 1};
  p.sense = "LG";
  p.lb.assign(6, 0);
  p.ub.assign(6, 2);
  load(p, "CCCCCC");
  const int beg[] = {0}, ind[] = {0, 1, 2, 3, 4, 5};
  const double wt[] = {1, 2, 3, 4, 5, 6};
  // One set of type 2, in which at most two members may be nonzero and they must be neighbours in
  // weight order. The weights 1 to 6 make that order the column order.
  ASSERT_EQ(ZLVcopysos(env(), lp, 1, 6, "2", nullptr, beg, ind, wt), 0);
  SosScript script;
  ASSERT_EQ(ZLVsetbranchcallbackfunc(env(), sos_queries, &script), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_GT(script.calls, 0);
  EXPECT_EQ(script.wrong, std::vector<std::string>{});
  EXPECT_EQ(script.errors,
            (std::vector<int>{ZLV_ERR_INDEX_RANGE, ZLV_ERR_INDEX_RANGE, ZLV_ERR_INDEX_RANGE,
                              ZLV_ERR_INDEX_RANGE, ZLV_ERR_NULL_POINTER}));
}

// ---- The caller's columns through the presolve maps --------------------------------

// knapsack5 with a sixth, general integer column fixed at 2 in the row and
// the objective: presolve takes it out and the search sees five columns.
DenseLp knapsack_with_fixed() {
  DenseLp p = knapsack5();
  p.obj.push_back(1);
  p.rows[0].push_back(1);
  // The fixed column uses 1 * 2 of the row, so 10 + 2 leaves the five binaries the capacity of 10
  // they have in knapsack5.
  p.rhs[0] = 12;
  p.lb.push_back(2);
  p.ub.push_back(2);
  return p;
}

struct OriginalScript {
  int cut_calls = 0, branch_calls = 0, incumbents_seen = 0;
  std::vector<std::string> wrong;
  std::vector<int> errors;  // first branch call
  // The first cut as it was found in the store. The start values differ from what the test
  // expects, so a cut that never arrived is noticed.
  int stored_nnz = 0, stored_col = -1;
  double stored_rhs = 0;
};

void check(OriginalScript *s, bool ok, const std::string &what) {
  if (!ok) s->wrong.push_back(what);
}

// Asks in the caller's six columns while the search works on five. Column 5 is the interesting
// one: presolve removed it, so its answers must come from its fixed value 2, not from the search.
// After that the first call adds one cut.
int original_cut(ZLVenv env, void *cbdata, int w, void *handle, int *action) {
  auto *s = static_cast<OriginalScript *>(handle);
  *action = 0;
  char types[7] = {};
  double lb[6], ub[6], glb[6], gub[6], x[6], inc[6], up[6];
  int feas[6], prio[6];
  ZLVlp shown = nullptr;
  check(s, ZLVgetcallbacklp(env, cbdata, w, &shown) == 0 && shown == ctx_of(cbdata)->original,
        "the caller's problem");
  check(s, ZLVgetcallbackctype(env, cbdata, w, types, 0, 5) == 0 && std::string(types) == "BBBBBI",
        "types");
  check(s, ZLVgetcallbacknodelb(env, cbdata, w, lb, 0, 5) == 0 && lb[5] == 2, "node lb");
  check(s, ZLVgetcallbacknodeub(env, cbdata, w, ub, 0, 5) == 0 && ub[5] == 2, "node ub");
  check(s, ZLVgetcallbackgloballb(env, cbdata, w, glb, 0, 5) == 0 && glb[5] == 2, "global lb");
  check(s, ZLVgetcallbackglobalub(env, cbdata, w, gub, 0, 5) == 0 && gub[5] == 2, "global ub");
  check(s, ZLVgetcallbacknodex(env, cbdata, w, x, 0, 5) == 0 && std::fabs(x[5] - 2) < kTol, "x");
  // A removed column answers 2, a code distinct from the 0 and 1 of columns that are still in the
  // search.
  check(s, ZLVgetcallbacknodeintfeas(env, cbdata, w, feas, 0, 5) == 0 && feas[5] == 2,
        "removed column's feasibility");
  check(s, ZLVgetcallbackorder(env, cbdata, w, prio, nullptr, 0, 5) == 0 && prio[5] == 0, "order");
  check(s, ZLVgetcallbackpseudocosts(env, cbdata, w, up, nullptr, 0, 5) == 0 && up[5] == 0,
        "pseudo costs");
  const int st = ZLVgetcallbackincumbent(env, cbdata, w, inc, 0, 5);
  check(s, st == ZLV_ERR_NO_INT_SOLUTION || (st == 0 && std::fabs(inc[5] - 2) < kTol), "incumbent");
  s->incumbents_seen += st == 0;
  check(s, ZLVgetcallbackglobalub(env, cbdata, w, gub, 0, 6) == ZLV_ERR_INDEX_RANGE, "range");
  char type = 0;
  // This query works in the searched problem's columns alone, so even column 0, which survived
  // presolve, is refused in the caller's view.
  check(s, ZLVgetvarcallbackinfo(env, cbdata, w, 0, ZLV_CB_VAR_TYPE, &type) == ZLV_ERR_CALLBACK,
        "variable info");
  if (s->cut_calls++ > 0) return 0;
  // x0 + x5 <= 3 over the caller's columns is x0 <= 1 over the searched ones.
  const CutPool *pool = ctx_of(cbdata)->search->pool;
  // The new cut is expected at the end of the store, so the old count is also its row position.
  const int before = cutstore_count(pool->new_cuts[0]);
  const int ind[2] = {0, 5}, bad[1] = {6};
  const double val[2] = {1, 1};
  check(s, ZLVcutcallbackadd(env, cbdata, w, 1, 0, 'L', bad, val) == ZLV_ERR_COL_INDEX_RANGE,
        "cut column range");
  // Substituting x5 = 2 leaves one entry, on column 0, and a right side of 3 - 1 * 2 = 1; these
  // are the stored values the test compares.
  check(s, ZLVcutcallbackadd(env, cbdata, w, 2, 3, 'L', ind, val) == 0, "cut added");
  // An increase of exactly one also shows that the refused cut before it stored nothing. Otherwise
  // the stored_ fields keep their start values and the test fails.
  if (cutstore_count(pool->new_cuts[0]) == before + 1) {
    int t = 0, cols[6];
    double vals[6];
    char sense = 0;
    cutstore_get_row(pool->new_cuts[0], before, &t, &s->stored_nnz, &s->stored_rhs, &sense, cols,
                     vals);
    s->stored_col = cols[0];
  }
  return 0;
}

// Records the shown branches again (they are in the caller's columns) and
// checks the node's branching column.
int original_branch(ZLVenv env, void *cbdata, int w, void *handle, int, int, int nodecnt, int bdcnt,
                    double *est, int *beg, int *ind, char *lu, int *bd, int *action) {
  auto *s = static_cast<OriginalScript *>(handle);
  int column = -2, seq = 0;
  check(s, ZLVgetcallbacknodeinfo(env, cbdata, w, 0, ZLV_CB_INFO_NODE_VAR, &column) == 0,
        "node info");
  // The fixed column 5 has nothing left to branch on, so a shown branch may name columns 0 to 4
  // only.
  for (int e = 0; e < bdcnt; ++e) check(s, ind[e] >= 0 && ind[e] < 5, "shown column");
  if (s->branch_calls++ == 0) {
    // Two different refusals: column 5 exists for the caller but has no counterpart in the search
    // (ZLV_ERR_CALLBACK), while column 6 does not exist at all (ZLV_ERR_INDEX_RANGE).
    const int removed = 5, outside = 6;
    s->errors = {ZLVbranchcallbackbranch(env, cbdata, w, 0, 1, &removed, lu, bd, &seq),
                 ZLVbranchcallbackbranch(env, cbdata, w, 0, 1, &outside, lu, bd, &seq)};
  }
  for (int b = 0; b < nodecnt; ++b) {
    // beg has no closing entry, so the last branch ends at bdcnt. With beg = {0, 1} and bdcnt = 2
    // the branches cover entries 0 and 1, one each.
    const int end = b + 1 < nodecnt ? beg[b + 1] : bdcnt;
    const int st = ZLVbranchcallbackbranch(env, cbdata, w, est[b], end - beg[b], ind + beg[b],
                                           lu + beg[b], bd + beg[b], &seq);
    if (st) return st;
  }
  *action = 2;
  return 0;
}

// knapsack_with_fixed presolved by the LP presolve (the MIP presolve
// reduces nothing yet) and searched with the callbacks in the caller's
// columns.  The way back of the incumbent is not asked for: mapping a MIP
// solution back belongs to the MIP presolve.
struct PresolvedQueryTest : MipFixture {
  // A failed ASSERT here leaves this helper but not the calling test, which goes on to check a
  // script that was never filled.
  void search(OriginalScript *script) {
    load(knapsack_with_fixed(), "BBBBBI");
    ASSERT_EQ(pre_lp_driver(env(), lp, 1), 0);
    int pcstat[6] = {};
    ASSERT_EQ(ZLVgetprestat(env(), lp, nullptr, pcstat, nullptr, nullptr, nullptr), 0);
    // The precondition for the column numbers used in the callbacks: columns 0 to 4 keep their
    // index in the reduced problem and column 5 is gone (-1).
    ASSERT_EQ(std::vector<int>(pcstat, pcstat + 6), (std::vector<int>{0, 1, 2, 3, 4, -1}));
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_CB_REDUCED_LP, 0), 0);
    ASSERT_EQ(ZLVsetcutcallbackfunc(env(), original_cut, script), 0);
    ASSERT_EQ(ZLVsetbranchcallbackfunc(env(), original_branch, script), 0);
    // The status is deliberately not asserted, since it would also cover mapping the solution
    // back.
    ZLVmipopt(env(), lp);
  }
};

TEST_F(PresolvedQueryTest, CallbacksWorkInTheCallersColumns) {
  OriginalScript script;
  search(&script);
  EXPECT_GT(script.cut_calls, 0);
  EXPECT_GT(script.branch_calls, 0);
  EXPECT_GT(script.incumbents_seen, 0);
  EXPECT_EQ(script.wrong, std::vector<std::string>{});
  EXPECT_EQ(script.errors, (std::vector<int>{ZLV_ERR_CALLBACK, ZLV_ERR_INDEX_RANGE}));
  EXPECT_EQ(script.stored_nnz, 1);
  EXPECT_EQ(script.stored_col, 0);
  EXPECT_EQ(script.stored_rhs, 1.0);
}

// ---- Nodes held in node files ---------------------------------------------------------

// Asks the node callback about every node it may name: the first index
// that fails names a node written to a node file (ZLV_ERR_NO_CALLBACK_INFO_DISK_COMPRESSED) or lies
// past the open nodes (ZLV_ERR_INDEX_RANGE).
int scan_nodes(ZLVenv env, void *cbdata, int w, void *handle, int *, int *action) {
  auto *failures = static_cast<std::vector<int> *>(handle);
  *action = 0;
  int depth = 0, st = 0;
  // Ends because some index must lie past the open nodes, if no earlier one fails. Each callback
  // call therefore adds exactly one nonzero status to the list.
  for (int i = 0; st == 0; ++i)
    st = ZLVgetcallbacknodeinfo(env, cbdata, w, i, ZLV_CB_INFO_NODE_DEPTH, &depth);
  failures->push_back(st);
  return 0;
}

TEST_F(CallbackQueryTest, NodesInNodeFilesAreNotDescribed) {
  const std::string ctype(24, 'B');
  load(hard_knapsack(), ctype.c_str());
  // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/zlvcbqXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_SELECT, NODE_SELECT_BEST_BOUND), 0);
  // So small a limit is exceeded almost at once, which pushes open nodes into node files in the
  // directory set below.
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_WORK_MEMORY, 1e-5), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_FILE_IND, 2), 0);
  ASSERT_EQ(ZLVsetstrparam(env(), ZLV_PARAM_WORK_DIR, dir), 0);
  std::vector<int> failures;
  ASSERT_EQ(ZLVsetnodecallbackfunc(env(), scan_nodes, &failures), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  // Freed before the directory is removed, so that the problem no longer holds anything in there.
  ZLVfreeprob(env(), &lp);
  std::filesystem::remove_all(dir);
  const auto count = [&](int code) { return std::count(failures.begin(), failures.end(), code); };
  EXPECT_GT(count(ZLV_ERR_NO_CALLBACK_INFO_DISK_COMPRESSED), 0);
  EXPECT_GT(count(ZLV_ERR_INDEX_RANGE), 0);
  // Every scan ended with one of the two known codes; any other failure would make the sum fall
  // short of the list's size.
  EXPECT_EQ(count(ZLV_ERR_NO_CALLBACK_INFO_DISK_COMPRESSED) + count(ZLV_ERR_INDEX_RANGE),
            static_cast<long>(failures.size()));
}

// ---- An unbounded node LP ------------------------------------------------------------

// max x0 + x1 subject to x0 - x1 <= 1, x >= 0: unbounded along (1, 1).
TEST_F(CallbackQueryTest, UnboundedNodeLpGivesItsDirection) {
  DenseLp p;
  p.objsen = -1;
  p.obj = {1, 1};
  p.rows = {{1, -1}};
  // Along (1, 1) the row's activity changes by 1 - 1 = 0 while the objective grows by 2 per step,
  // so the single row never stops the increase.
  p.rhs = {1};
  p.sense = "L";
  p.lb = {0, 0};
  p.ub = {ZLV_INFBOUND, ZLV_INFBOUND};
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "ray");
  load_dense(env(), lp, p);
  ASSERT_EQ(ZLVprimopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_UNBOUNDED);
  // Only the node LP, the search state and the MIP data are read.
  SearchState state{};
  MipData mip{};
  // The values are positional and follow the field order of CallbackContext, so adding or moving a
  // field there changes what is filled in here.
  CallbackContext c{nullptr, nullptr, &state, env(), lp, &mip, nullptr, 0};
  double x[2] = {};
  int stat = 0;
  ASSERT_EQ(ZLVgetcallbacknodex(env(), &c, ZLV_CB_MIP_CUT, x, 0, 1), 0);
  // The direction is scaled so that its largest entry is exactly 1e20 in size. The 1e6 allowed
  // between the entries below is therefore a relative difference of 1e-14.
  EXPECT_EQ(std::max(std::fabs(x[0]), std::fabs(x[1])), 1e20);
  EXPECT_NEAR(x[0], x[1], 1e6);
  // The sign needs its own check, because (-1e20, -1e20) would pass both comparisons above.
  EXPECT_GT(x[0], 0);
  ASSERT_EQ(ZLVgetcallbacknodestat(env(), &c, ZLV_CB_MIP_CUT, &stat), 0);
  EXPECT_EQ(stat, 3);
}

// ---- The integer feasibility rule ------------------------------------------------------

TEST(CallbackIntegerRule, ScaledNodeLpsCountSmallDistancesAsFeasible) {
  struct Case {
    char type;
    // A scale of 0 stands for an unscaled node LP, where the distance to the nearest integer is
    // held against the integrality tolerance alone.
    double x, scale;
    bool infeasible;
  } cases[] = {
      {'C', 0.5, 0, false},                                    // continuous columns never are
      {'B', 0.5, 0, true},         {'I', 2.000001, 0, false},  // within the tolerance
      {'I', 2.3, 0, true},         {'I', -1.7, 0, true},
      {'I', 2.00002, 0, true},      // unscaled: beyond the tolerance
      {'I', 2.00002, 0.01, false},  // scaled: 2e-5 * 0.01 is below the feasibility tolerance
      {'I', 2.99998, 0.01, false},  // the distance is taken to the nearer integer
      {'I', 2.4, 0.01, true},      {'I', 2.00002, 1, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.type << " " << k.x << " scale " << k.scale);
    // The tolerances are 1e-5 for integrality and 1e-6 for feasibility. For 2.00002 the distance
    // 2e-5 is too large unscaled, becomes 2e-7 and passes at scale 0.01, and exceeds both
    // tolerances at scale 1. For 2.4 even the scaled distance of 4e-3 is too large.
    EXPECT_EQ(cbq_int_infeasible(k.type, k.x, 1e-5, k.scale, 1e-6), k.infeasible);
  }
}

}  // namespace
