// The LP callback as the dual simplex calls it: where-from code, progress
// read through ZLVgetcallbackinfo, and a stop on request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "zolva.h"

namespace {

struct Progress {
  std::vector<int> wherefrom;
  std::vector<int> itcount;
  std::vector<double> dual_obj;
  int info_failures = 0;
  int stop_after = -1;  // stop when this many calls were seen
};

int record(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
  auto *p = static_cast<Progress *>(handle);
  p->wherefrom.push_back(wherefrom);
  int it = -1;
  double obj = 0.0;
  if (ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_ITCOUNT, &it) != 0) p->info_failures++;
  if (ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_DUAL_OBJ, &obj) != 0) p->info_failures++;
  p->itcount.push_back(it);
  p->dual_obj.push_back(obj);
  return p->stop_after >= 0 && static_cast<int>(p->wherefrom.size()) >= p->stop_after;
}

// max x1 + x2 subject to x1 + 2 x2 <= 4, 3 x1 + x2 <= 6, x >= 0: optimum 2.8.
ZLVlp small_lp(ZLVenv env) {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, "cb");
  double obj[] = {1.0, 1.0}, rhs[] = {4.0, 6.0}, lb[] = {0.0, 0.0}, ub[] = {1e20, 1e20};
  char sense[] = {'L', 'L'};
  int beg[] = {0, 2}, cnt[] = {2, 2}, ind[] = {0, 1, 0, 1};
  double val[] = {1.0, 3.0, 2.0, 1.0};
  EXPECT_EQ(ZLVcopylp(env, lp, 2, 2, -1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr), 0);
  return lp;
}

TEST(DualCallback, ReportsProgressEveryIterationAndStopsOnRequest) {
  EnvFixture f;
  // Presolve calls the callback too (where-from 7); here only the simplex does.
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PRESOLVE, 0), 0);
  Progress seen;
  ASSERT_EQ(ZLVsetlpcallbackfunc(f.env, record, &seen), 0);
  ZLVlp lp = small_lp(f.env);
  ASSERT_EQ(ZLVdualopt(f.env, lp), 0);
  int stat = 0;
  double objval = 0.0;
  ASSERT_EQ(ZLVsolution(f.env, lp, &stat, &objval, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(stat, ZLV_STAT_OPTIMAL);
  EXPECT_NEAR(objval, 2.8, 1e-9);
  ASSERT_FALSE(seen.wherefrom.empty());
  for (int w : seen.wherefrom) EXPECT_EQ(w, ZLV_CB_DUAL);
  EXPECT_EQ(seen.info_failures, 0);
  for (size_t k = 1; k < seen.itcount.size(); ++k) EXPECT_GE(seen.itcount[k], seen.itcount[k - 1]);

  // A callback that asks to stop at its first call ends the run aborted.
  Progress stop;
  stop.stop_after = 1;
  ASSERT_EQ(ZLVsetlpcallbackfunc(f.env, record, &stop), 0);
  ZLVlp again = small_lp(f.env);
  ASSERT_EQ(ZLVdualopt(f.env, again), 0);
  int st = ZLVgetstat(f.env, again);
  EXPECT_TRUE(st == ZLV_STAT_ABORTED_FEASIBLE || st == ZLV_STAT_ABORTED_INFEASIBLE) << st;
  EXPECT_EQ(stop.wherefrom.size(), 1u);
  ZLVfreeprob(f.env, &again);
  ZLVfreeprob(f.env, &lp);
}

}  // namespace
