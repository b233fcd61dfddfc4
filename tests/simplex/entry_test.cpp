// The exported optimizer functions: the LP-method dispatch and the rule that
// every entry returns its driver's status unchanged, printed once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drive/entry.h"
#include "env/env.h"
#include "env/param.h"
#include "test_support.h"
#include "zolva.h"

namespace {

TEST(LpoptRoute, MethodParameterPicksTheOptimizer) {
  struct Case {
    int method;
    LpMethodRoute route;
    int argument;
  } cases[] = {
      {0, LP_ROUTE_DUAL, 0},
      {2, LP_ROUTE_DUAL, 0},  // the same dual path as 0
      {1, LP_ROUTE_PRIMAL, 0},
      {3, LP_ROUTE_NETWORK_HYBRID, 'd'},
      {4, LP_ROUTE_BARRIER_HYBRID, 0},
      {5, LP_ROUTE_NONE, 0},
      {-1, LP_ROUTE_NONE, 0},
  };
  for (const Case &c : cases) {
    int argument = -7;
    EXPECT_EQ(lpopt_route(c.method, &argument), c.route) << "method " << c.method;
    EXPECT_EQ(argument, c.argument) << "method " << c.method;
  }
}

struct EntryFixture : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors;
  std::vector<ZLVlp> problems;

  ZLVenv env() { return fx.env; }
  void SetUp() override {
    errors.listen(env(), MessageCollector::kError);
  }
  void TearDown() override {
    for (ZLVlp &lp : problems) ZLVfreeprob(env(), &lp);
  }

  // min x + y, x + y >= 1, 0 <= x, y <= 10.
  ZLVlp small_lp() {
    int status = 0;
    ZLVlp lp = ZLVcreateprob(env(), &status, "entry");
    double obj[] = {1.0, 1.0}, rhs[] = {1.0}, val[] = {1.0, 1.0}, lb[] = {0.0, 0.0},
           ub[] = {10.0, 10.0};
    int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 0};
    char sense[] = {'G'};
    EXPECT_EQ(ZLVcopylp(env(), lp, 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
              0);
    problems.push_back(lp);
    return lp;
  }
};

using Entry = std::function<int(ZLVenv, ZLVlp)>;

std::vector<std::pair<const char *, Entry>> problem_entries() {
  static int netstat = 0;
  static const int list[] = {0};
  static double down[1], up[1];
  return {
      {"ZLVlpopt", ZLVlpopt},
      {"ZLVdualopt", ZLVdualopt},
      {"ZLVprimopt", ZLVprimopt},
      {"ZLVbaropt", ZLVbaropt},
      {"ZLVhybbaropt", [](ZLVenv e, ZLVlp lp) { return ZLVhybbaropt(e, lp, 0); }},
      {"ZLVnetopt", [](ZLVenv e, ZLVlp lp) { return ZLVnetopt(e, lp, &netstat); }},
      {"ZLVhybnetopt", [](ZLVenv e, ZLVlp lp) { return ZLVhybnetopt(e, lp, 'd'); }},
      {"ZLVmipopt", ZLVmipopt},
      {"ZLVpivotin", [](ZLVenv e, ZLVlp lp) { return ZLVpivotin(e, lp, list, 1); }},
      {"ZLVpivotout", [](ZLVenv e, ZLVlp lp) { return ZLVpivotout(e, lp, list, 1); }},
      {"ZLVstrongbranch",
       [](ZLVenv e, ZLVlp lp) { return ZLVstrongbranch(e, lp, list, 1, down, up, 10); }},
  };
}

TEST_F(EntryFixture, DriverStatusComesBackUnchangedAndPrintedOnce) {
  // The entry points print nothing of their own: a driver's report appears
  // at most once.
  for (const auto &[name, call] : problem_entries()) {
    errors.text.clear();
    EXPECT_EQ(call(env(), nullptr), ZLV_ERR_NO_PROBLEM) << name;
    EXPECT_LE(occurrences(errors.text, "1009"), 1) << name << ": " << errors.text;
    EXPECT_EQ(call(nullptr, nullptr), ZLV_ERR_NO_ENVIRONMENT) << name;
  }
  errors.text.clear();
  EXPECT_EQ(ZLVNETprimopt(env(), nullptr), ZLV_ERR_NO_PROBLEM);
  EXPECT_LE(occurrences(errors.text, "1009"), 1) << errors.text;
  EXPECT_EQ(ZLVNETprimopt(nullptr, nullptr), ZLV_ERR_NO_ENVIRONMENT);
}

TEST_F(EntryFixture, LpoptForwardsToTheChosenOptimizer) {
  // Each method: ZLVlpopt and the direct call on twin problems give the same
  // status and the same error text.
  struct Case {
    int method;
    std::function<int(ZLVenv, ZLVlp)> direct;
  } cases[] = {
      {0, ZLVdualopt},
      {1, ZLVprimopt},
      {2, ZLVdualopt},
      {3, [](ZLVenv e, ZLVlp lp) { return ZLVhybnetopt(e, lp, 'd'); }},
      {4, [](ZLVenv e, ZLVlp lp) { return ZLVhybbaropt(e, lp, 0); }},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_METHOD, c.method), 0);
    errors.text.clear();
    const int via_lpopt = ZLVlpopt(env(), small_lp());
    const std::string text = errors.text;
    errors.text.clear();
    EXPECT_EQ(via_lpopt, c.direct(env(), small_lp())) << "method " << c.method;
    EXPECT_EQ(text, errors.text) << "method " << c.method;
  }
  // ZLVbaropt is the barrier without crossover.
  errors.text.clear();
  const int bar = ZLVbaropt(env(), small_lp());
  const std::string text = errors.text;
  errors.text.clear();
  EXPECT_EQ(bar, ZLVhybbaropt(env(), small_lp(), -1));
  EXPECT_EQ(text, errors.text);
}

TEST_F(EntryFixture, LpoptOutsideTheMethodRangeDoesNothing) {
  // The parameter's range keeps such values out; a value written directly
  // into the block runs nothing.
  env()->general->lp_method = 9;
  errors.text.clear();
  EXPECT_EQ(ZLVlpopt(env(), nullptr), 0);
  EXPECT_EQ(errors.text, "");
}

}  // namespace
