// A problem loaded over the caller's arrays (ZLVloadlp) works in them as they
// stand, and the caller may change them after the load: a call that follows
// a column through its begin and count refuses one that reaches past the
// nonzero space (ZLV_ERR_BAD_ARGUMENT, as the load and the model writers do)
// instead of reading beyond the caller's arrays, and changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "problem_image.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct CallerArraysTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector quiet;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    ZLVsetintparam(env(), ZLV_PARAM_SCREEN_OUTPUT, 0);
    quiet.listen(env(), MessageCollector::kError);
  }
};

TEST_F(CallerArraysTest, ColumnPastTheNonzeroSpaceIsRefusedByEveryReader) {
  // minimize x - 2 y + z subject to x + y + z <= 4, x + 2 y + z >= 2,
  // 0 <= x, y <= 5, z >= 0: optimum -8.
  double obj[] = {1, -2, 1}, rhs[] = {4, 2}, lb[] = {0, 0, 0}, ub[] = {5, 5, 1e20};
  double val[] = {1, 1, 1, 2, 1, 1};
  char sense[] = {'L', 'G'};
  int beg[] = {0, 2, 4}, cnt[] = {2, 2, 2}, ind[] = {0, 1, 0, 1, 0, 1};
  ZLVlp lp = ZLVloadlp(env(), "loaded", 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                       nullptr, 3, 2, 6);
  ASSERT_NE(lp, nullptr);
  const ProblemImage image = ProblemImage::of(env(), lp);
  beg[2] = 5;
  cnt[2] = 3;  // positions 5 to 7 of 6
  int nz = 0, surplus = 0, begins[3], index[8], row = 0, col = 2, status = 0, rows = 0, cols = 0;
  double value[8], coef = 7, lower[3], upper[3];
  int rstat[2];
  const struct {
    const char *what;
    std::function<int()> call;
  } calls[] = {
      {"getcols",
       [&] { return ZLVgetcols(env(), lp, &nz, begins, index, value, 8, &surplus, 0, 2); }},
      {"getrows",
       [&] { return ZLVgetrows(env(), lp, &nz, begins, index, value, 8, &surplus, 0, 0); }},
      {"getcoef", [&] { return ZLVgetcoef(env(), lp, 0, 2, &coef); }},
      {"chgcoef", [&] { return ZLVchgcoef(env(), lp, 0, 2, 7); }},
      {"chgcoeflist", [&] { return ZLVchgcoeflist(env(), lp, 1, &row, &col, &coef); }},
      {"delrows", [&] { return ZLVdelrows(env(), lp, 0, 0); }},
      {"cloneprob",
       [&] {
         ZLVlp clone = ZLVcloneprob(env(), lp, &status);
         ZLVfreeprob(env(), &clone);
         return status;
       }},
      {"lpopt", [&] { return ZLVlpopt(env(), lp); }},
      {"primopt", [&] { return ZLVprimopt(env(), lp); }},
      {"baropt", [&] { return ZLVbaropt(env(), lp); }},
      {"hybnetopt", [&] { return ZLVhybnetopt(env(), lp, 'p'); }},
      {"strongbranch", [&] { return ZLVstrongbranch(env(), lp, &col, 1, lower, upper, 10); }},
      {"basicpresolve", [&] { return ZLVbasicpresolve(env(), lp, lower, upper, rstat); }},
      {"findiis", [&] { return ZLVfindiis(env(), lp, &rows, &cols); }},
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), ZLV_ERR_BAD_ARGUMENT) << quiet.text;
  }
  beg[2] = 4;
  cnt[2] = 2;
  EXPECT_TRUE(ProblemImage::of(env(), lp) == image);
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), lp), -8);
  ZLVfreeprob(env(), &lp);
}

}  // namespace
