// The MIP result queries as a caller meets them: what each answers with and
// without a search, the size-query convention of the array queries, the
// counts of column types, and the row slacks on a scaled problem.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../search/search_fixture.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_query.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/search.h"

namespace {

// x0 + x1 >= 5 over binaries: the root LP is infeasible.
DenseLp infeasible_binaries() {
  DenseLp p = fractional_knapsack();
  p.sense = "G";
  p.rhs = {5};
  return p;
}

// n columns of the given costs in one row sum(x) <= 4, bounds [0, ub].
DenseLp one_row(const std::vector<double> &obj, double ub) {
  DenseLp p;
  p.obj = obj;
  p.rows = {std::vector<double>(obj.size(), 1.0)};
  p.rhs = {4};
  p.sense = "L";
  p.lb.assign(obj.size(), 0);
  p.ub.assign(obj.size(), ub);
  return p;
}

struct MipQueryTest : MipFixture {
  Problem *problem() { return reinterpret_cast<Problem *>(lp); }
};

// What a caller reads back from one query: its status, or for the counters
// the count, with the code the error report printed.
struct Answer {
  int status;
  int count;
};

// Every search query of the problem; counters return their count and the
// status found in the error text (0 when none was printed).
std::vector<std::pair<std::string, Answer>> ask_all(ZLVenv env, ZLVlp lp,
                                                    MessageCollector &errors) {
  double x[2], v;
  std::vector<std::pair<std::string, Answer>> out;
  auto status = [&](const char *name, int st) { out.push_back({name, {st, 0}}); };
  auto counter = [&](const char *name, int (*f)(ZLVenv, ZLVlp)) {
    errors.text.clear();
    const int n = f(env, lp);
    int printed = 0;
    for (int code : {ZLV_ERR_NO_SOLUTION, ZLV_ERR_NO_INT_SOLUTION})
      if (errors.text.find(std::to_string(code)) != std::string::npos) printed = code;
    out.push_back({name, {printed, n}});
  };
  status("ZLVgetmipx", ZLVgetmipx(env, lp, x, 0, 1));
  status("ZLVgetmipslack", ZLVgetmipslack(env, lp, x, 0, 0));
  status("ZLVgetmipobjval", ZLVgetmipobjval(env, lp, &v));
  status("ZLVgetbestobjval", ZLVgetbestobjval(env, lp, &v));
  status("ZLVgetcutoff", ZLVgetcutoff(env, lp, &v));
  counter("ZLVgetnodeint", ZLVgetnodeint);
  counter("ZLVgetnodecnt", ZLVgetnodecnt);
  counter("ZLVgetnodeleftcnt", ZLVgetnodeleftcnt);
  counter("ZLVgetmipitcnt", ZLVgetmipitcnt);
  counter("ZLVgetgenclqcnt", ZLVgetgenclqcnt);
  counter("ZLVgetclqcnt", ZLVgetclqcnt);
  counter("ZLVgetcovcnt", ZLVgetcovcnt);
  counter("ZLVgetsubstat", ZLVgetsubstat);
  counter("ZLVgetsubmethod", ZLVgetsubmethod);
  return out;
}

// Without a search nothing answers; after a search without an integer
// solution the search queries answer and the incumbent queries do not; any
// change of the problem takes the answers away again.
TEST_F(MipQueryTest, AnswersFollowTheLastSearch) {
  load(infeasible_binaries(), "BB");
  const int none = ZLV_ERR_NO_SOLUTION, no_int = ZLV_ERR_NO_INT_SOLUTION;
  auto expect_all = [&](const char *when, bool searched) {
    SCOPED_TRACE(when);
    for (const auto &[name, a] : ask_all(env(), lp, errors)) {
      const bool incumbent = name == "ZLVgetmipx" || name == "ZLVgetmipslack" ||
                             name == "ZLVgetmipobjval" || name == "ZLVgetnodeint";
      const int expected = incumbent ? no_int : searched ? 0 : none;
      EXPECT_EQ(a.status, expected) << name;
      if (name == "ZLVgetnodeint") {
        EXPECT_EQ(a.count, -1);
      }
    }
  };
  expect_all("before any search", false);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
  expect_all("after an infeasible search", true);
  double v = 0.0;
  EXPECT_EQ(ZLVgetcutoff(env(), lp, &v), 0);
  EXPECT_EQ(v, -1e75);  // no cutoff, in the maximization's sense
  // The root LP's status as its optimizer reported it, with that optimizer.
  EXPECT_NE(ZLVgetsubstat(env(), lp), 0);
  EXPECT_GT(ZLVgetsubmethod(env(), lp), 0);
  EXPECT_EQ(ZLVgetbestobjval(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);

  const int j = 0;
  const double c = 2.0;
  ASSERT_EQ(ZLVchgobj(env(), lp, 1, &j, &c), 0);
  expect_all("after a change", false);
}

// A search that branches: max x0 + x1, 2 x0 + 2 x1 <= 3 over binaries has
// the root bound 1.5 and the optimum 1.
TEST_F(MipQueryTest, AnswersOfASearchThatBranched) {
  load(fractional_knapsack(), "BB");
  ASSERT_EQ(ZLVmipopt(env(), lp), 0) << errors.text;
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double obj = 0, x[2] = {}, slack = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
  EXPECT_NEAR(obj, 1.0, 1e-9);
  ASSERT_EQ(ZLVgetmipx(env(), lp, x, 0, 1), 0);
  EXPECT_NEAR(x[0] + x[1], 1.0, 1e-9);
  ASSERT_EQ(ZLVgetmipslack(env(), lp, &slack, 0, 0), 0);
  EXPECT_NEAR(slack, 1.0, 1e-9);
  double activity = 0;  // the row activity of the incumbent, as the LP query gives it
  ASSERT_EQ(ZLVgetax(env(), lp, &activity, 0, 0), 0) << errors.text;
  EXPECT_NEAR(activity, 2.0, 1e-9);
  EXPECT_GE(ZLVgetnodecnt(env(), lp), 1);
  EXPECT_GE(ZLVgetnodeint(env(), lp), 1);
  EXPECT_EQ(ZLVgetnodeleftcnt(env(), lp), 0);
  EXPECT_GT(ZLVgetmipitcnt(env(), lp), 0);
}

TEST_F(MipQueryTest, RefusedProblems) {
  double v;
  char t;
  EXPECT_EQ(ZLVgetmipobjval(nullptr, lp, &v), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVgetctype(env(), nullptr, &t, 0, 0), ZLV_ERR_NOT_MIP);
  EXPECT_EQ(ZLVgetnumsos(env(), nullptr), 0);
  EXPECT_NE(errors.text.find("1009"), std::string::npos) << errors.text;
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "lp");
  load_dense(env(), lp, fractional_knapsack());
  EXPECT_EQ(ZLVgetbestobjval(env(), lp, &v), ZLV_ERR_NOT_MIP);
  errors.text.clear();
  EXPECT_EQ(ZLVgetnumint(env(), lp), 0);
  EXPECT_NE(errors.text.find("3003"), std::string::npos) << errors.text;
}

// An incumbent (x0, x1) = (1, 0) of max x0 + x1 found at node 3, offered to
// the store of a search state as the search would.
TEST_F(MipQueryTest, IncumbentValuesSlacksAndObjective) {
  DenseLp p = fractional_knapsack();  // max x0 + x1, 2 x0 + 2 x1 <= 3
  p.rows.push_back({1, -1});
  p.rhs.push_back(-1);
  p.sense += 'G';
  load(p, "BB");
  Environment *e = reinterpret_cast<Environment *>(env());
  int st = 0;
  ASSERT_NE(mip_need_data(e, problem(), &st), nullptr);
  ASSERT_EQ(mip_create_search_state(e, problem()), 0);
  SearchState *state = problem()->mip->search;
  const double x[] = {1, 0};
  int accepted = 0;
  ASSERT_EQ(incumbent_offer(state->incumbent, 0, 3, -1.0, x, {}, nullptr, &accepted), 0);
  ASSERT_EQ(accepted, 1);
  state->nodes_processed = 4;
  state->best_bound = -1.5;
  problem()->solstat = ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE;

  double v[2] = {};
  ASSERT_EQ(ZLVgetmipx(env(), lp, v, 0, 1), 0);
  EXPECT_EQ(std::vector<double>(v, v + 2), (std::vector<double>{1, 0}));
  ASSERT_EQ(ZLVgetmipslack(env(), lp, v, 0, 1), 0);
  EXPECT_EQ(std::vector<double>(v, v + 2), (std::vector<double>{1, -2}));
  ASSERT_EQ(ZLVgetmipx(env(), lp, v, 1, 1), 0);
  EXPECT_EQ(v[0], 0);
  double obj = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
  EXPECT_EQ(obj, 1.0);  // the maximization's own sense
  ASSERT_EQ(ZLVgetbestobjval(env(), lp, &obj), 0);
  EXPECT_EQ(obj, 1.5);
  ASSERT_EQ(ZLVgetcutoff(env(), lp, &obj), 0);
  EXPECT_GT(obj, 1.0 - 1e-6);
  EXPECT_EQ(ZLVgetnodeint(env(), lp), 3);
  EXPECT_EQ(ZLVgetnodecnt(env(), lp), 4);

  EXPECT_EQ(ZLVgetmipx(env(), lp, v, 0, 2), ZLV_ERR_INDEX_RANGE);
  EXPECT_NE(errors.text.find("ZLVgetmipx: 'end' value 2 is greater than 1"), std::string::npos)
      << errors.text;
  EXPECT_EQ(ZLVgetmipslack(env(), lp, v, -1, 0), ZLV_ERR_INDEX_RANGE);
  EXPECT_NE(errors.text.find("ZLVgetmipslack: 'begin' value -1 is less than 0"),
            std::string::npos);
  EXPECT_EQ(ZLVgetmipx(env(), lp, nullptr, 0, 1), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetmipobjval(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);
}

// Types of every kind, one integer column still pending: the counts include
// it, the type range is checked with the function's name.
TEST_F(MipQueryTest, ColumnTypesAndTheirCounts) {
  no_growth(env());
  load(one_row({1, 1, 1, 1, 1}, 3), "CIBSN");
  const double zero = 0, three = 3;
  const char integer = 'I';
  ASSERT_EQ(ZLVnewcols(env(), lp, 1, &zero, &zero, &three, &integer, nullptr), 0);
  EXPECT_EQ(ZLVgetnumint(env(), lp), 2);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 6);  // merged from here on
  EXPECT_EQ(ZLVgetnumbin(env(), lp), 1);
  EXPECT_EQ(ZLVgetnumsemicont(env(), lp), 1);
  EXPECT_EQ(ZLVgetnumsemiint(env(), lp), 1);
  char t[6] = {};
  ASSERT_EQ(ZLVgetctype(env(), lp, t, 1, 5), 0);
  EXPECT_EQ(std::string(t, 5), "IBSNI");
  EXPECT_EQ(ZLVgetctype(env(), lp, t, 0, 6), ZLV_ERR_INDEX_RANGE);
  EXPECT_NE(errors.text.find("ZLVgetctype: 'end' value 6 is greater than 5"), std::string::npos)
      << errors.text;
  EXPECT_EQ(ZLVgetctype(env(), lp, nullptr, 0, 0), ZLV_ERR_NULL_POINTER);
}

// Two sets (3 and 2 members): size query, short space, the copy, a range.
TEST_F(MipQueryTest, SosSetsBySpace) {
  load(one_row({1, 1, 1, 1, 1}, 1), "CCCCC");
  int surplus = 7, nz = 7, beg[2] = {9, 9}, ind[5], pri[2];
  char type[2];
  double wt[5];
  EXPECT_EQ(ZLVgetsos(env(), lp, &nz, type, pri, beg, ind, wt, 5, &surplus, 0, 1),
            ZLV_ERR_NO_USER_DEFINED_SOSS_EXIST);
  EXPECT_EQ(surplus, 0);
  EXPECT_EQ(ZLVgetnumsos(env(), lp), 0);
  const int sosbeg[] = {0, 3}, sosind[] = {4, 0, 2, 1, 3}, prio[] = {5, 6};
  const double soswt[] = {3, 1, 2, 1, 2};
  ASSERT_EQ(ZLVcopysos(env(), lp, 2, 5, "12", prio, sosbeg, sosind, soswt), 0);
  EXPECT_EQ(ZLVgetnumsos(env(), lp), 2);

  errors.text.clear();
  EXPECT_EQ(ZLVgetsos(env(), lp, &nz, type, pri, beg, ind, wt, 0, &surplus, 0, 1),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -5);
  EXPECT_EQ(errors.text, "");  // the size query is silent
  beg[0] = 9;
  EXPECT_EQ(ZLVgetsos(env(), lp, &nz, type, pri, beg, ind, wt, 2, &surplus, 0, 0),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -1);
  EXPECT_EQ(beg[0], 0);
  EXPECT_NE(errors.text.find("1207"), std::string::npos);

  ASSERT_EQ(ZLVgetsos(env(), lp, &nz, type, pri, beg, ind, wt, 6, &surplus, 0, 1), 0);
  EXPECT_EQ(surplus, 1);
  EXPECT_EQ(nz, 5);
  EXPECT_EQ(std::string(type, 2), "12");
  EXPECT_EQ(std::vector<int>(pri, pri + 2), (std::vector<int>{5, 6}));
  EXPECT_EQ(std::vector<int>(beg, beg + 2), (std::vector<int>{0, 3}));
  EXPECT_EQ(std::vector<int>(ind, ind + 5), (std::vector<int>{0, 2, 4, 1, 3}));
  EXPECT_EQ(std::vector<double>(wt, wt + 5), (std::vector<double>{1, 2, 3, 1, 2}));
  // The second set alone starts at member position 0.
  ASSERT_EQ(ZLVgetsos(env(), lp, &nz, type, nullptr, beg, ind, wt, 2, &surplus, 1, 1), 0);
  EXPECT_EQ(nz, 2);
  EXPECT_EQ(beg[0], 0);
  EXPECT_EQ(type[0], '2');

  EXPECT_EQ(ZLVgetsos(env(), lp, &nz, type, pri, beg, ind, wt, 5, &surplus, 0, 2),
            ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVgetsos(env(), lp, &nz, type, pri, beg, ind, wt, 5, nullptr, 0, 1),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetsos(env(), lp, &nz, type, pri, beg, nullptr, wt, 5, &surplus, 0, 1),
            ZLV_ERR_NULL_POINTER);
}

// A stored order of five entries, then one generated for the answer alone.
TEST_F(MipQueryTest, PriorityOrderBySpace) {
  load(one_row({5, 1, 1, 9, 0}, 1), "BBBBC");
  int cnt = 7, surplus = 7, ind[5], pri[5], dir[5];
  EXPECT_EQ(ZLVgetorder(env(), lp, &cnt, ind, pri, dir, 5, &surplus),
            ZLV_ERR_NO_PRIORITY_ORDER_EXISTS);
  EXPECT_EQ(cnt, 0);
  const int oind[] = {3, 1, 0, 2, 3}, opri[] = {9, 8, 7, 6, 5}, odir[] = {1, -1, 0, 7, 1};
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  ASSERT_EQ(ZLVcopyorder(env(), lp, 5, oind, opri, odir), 0);

  errors.text.clear();
  EXPECT_EQ(ZLVgetorder(env(), lp, &cnt, ind, pri, dir, 0, &surplus), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -5);
  EXPECT_EQ(errors.text, "");
  EXPECT_EQ(ZLVgetorder(env(), lp, &cnt, ind, pri, dir, 4, &surplus), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_NE(errors.text.find("1207"), std::string::npos);
  ASSERT_EQ(ZLVgetorder(env(), lp, &cnt, ind, pri, dir, 5, &surplus), 0);
  EXPECT_EQ(cnt, 5);
  EXPECT_EQ(surplus, 0);
  EXPECT_EQ(std::vector<int>(ind, ind + 5), (std::vector<int>{3, 1, 0, 2, 3}));
  EXPECT_EQ(std::vector<int>(pri, pri + 5), (std::vector<int>{9, 8, 7, 6, 5}));
  EXPECT_EQ(std::vector<int>(dir, dir + 5), (std::vector<int>{1, -1, 0, 0, 1}));
  EXPECT_EQ(ZLVgetorder(env(), lp, nullptr, ind, pri, dir, 5, &surplus), ZLV_ERR_NULL_POINTER);

  // By decreasing cost: the binaries only, x3 (cost 9) highest.
  ASSERT_EQ(ZLVcopyorder(env(), lp, 0, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_ORDER_TYPE, 1), 0);
  ASSERT_EQ(ZLVgetorder(env(), lp, &cnt, ind, pri, dir, 5, &surplus), 0);
  EXPECT_EQ(cnt, 4);
  EXPECT_EQ(std::vector<int>(ind, ind + 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_GT(pri[3], pri[0]);
  EXPECT_GT(pri[0], pri[1]);
  EXPECT_EQ(std::vector<int>(dir, dir + 4), (std::vector<int>(4, 0)));
  EXPECT_NE(results.text.find("Generated priority order by decreasing cost."),
            std::string::npos);
  // Handed out, not stored.
  EXPECT_EQ(problem()->mip->order, nullptr);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_ORDER_TYPE, 0), 0);
  EXPECT_EQ(ZLVgetorder(env(), lp, &cnt, ind, pri, dir, 5, &surplus),
            ZLV_ERR_NO_PRIORITY_ORDER_EXISTS);
}

// The start record is made by the start's installer; here one is attached
// by hand.
TEST_F(MipQueryTest, MipStartBySpace) {
  load(fractional_knapsack(), "BB");
  int cnt = 7, surplus = 7, ind[3];
  double val[3];
  EXPECT_EQ(ZLVgetmipstart(env(), lp, &cnt, ind, val, 3, &surplus), ZLV_ERR_NO_MIP_START_EXISTS);
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(surplus, 0);
  int st = 0;
  MipData *mip = mip_need_data(reinterpret_cast<Environment *>(env()), problem(), &st);
  ASSERT_EQ(st, 0);
  mip->start = mem_calloc_n<MipStart>(1);
  mip->start->count = 2;
  mip->start->index = mem_alloc_n<int>(2);
  mip->start->value = mem_alloc_n<double>(2);
  mip->start->index[0] = 1, mip->start->index[1] = 0;
  mip->start->value[0] = 1.0, mip->start->value[1] = 0.0;

  errors.text.clear();
  EXPECT_EQ(ZLVgetmipstart(env(), lp, &cnt, ind, val, 0, &surplus), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -2);
  EXPECT_EQ(errors.text, "");
  EXPECT_EQ(ZLVgetmipstart(env(), lp, &cnt, ind, val, 1, &surplus), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(ZLVgetmipstart(env(), lp, &cnt, ind, val, 3, nullptr), ZLV_ERR_NULL_POINTER);
  ASSERT_EQ(ZLVgetmipstart(env(), lp, &cnt, ind, val, 3, &surplus), 0);
  EXPECT_EQ(cnt, 2);
  EXPECT_EQ(surplus, 1);
  EXPECT_EQ(std::vector<int>(ind, ind + 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(std::vector<double>(val, val + 2), (std::vector<double>{1.0, 0.0}));
}

// Slacks of each row sense, on the problem as loaded and once more after a
// solve has scaled it: the same values.
TEST_F(MipQueryTest, RowSlacksInTheCallersUnits) {
  DenseLp p;
  p.obj = {1, 1};
  p.rows = {{1000, 2}, {3, 0.001}, {1, 1}, {4, 5}};
  p.rhs = {3000, 10, 2, 1};
  p.sense = "LGER";
  p.rngval = {0, 0, 0, 20};
  p.lb = {0, 0};
  p.ub = {10, 10};
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "rows");
  load_dense(env(), lp, p);
  const double x[] = {2, 3};
  const std::vector<double> expected = {3000 - 2006, 10 - 6.003, 2 - 5, 23 - 1};
  for (int solved = 0; solved < 2; ++solved) {
    SCOPED_TRACE(solved ? "scaled" : "as loaded");
    if (solved) {
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_SCALING, 1), 0);
      ASSERT_EQ(ZLVprimopt(env(), lp), 0);
      ASSERT_TRUE(lp_is_scaled(problem()));
    }
    double *s = nullptr;
    ASSERT_EQ(mip_row_slacks(problem(), x, &s), 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(s[i], expected[i], 1e-9) << i;
    mem_free(s);
  }
}

}  // namespace
