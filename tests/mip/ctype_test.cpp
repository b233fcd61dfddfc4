// Column types and problem types through the public API: installing,
// copying and changing types, the caller's type array, and the switches
// between LP, MIP, relaxed MIP and fixed MIP.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "problem/problem.h"
#include "problem_fixture.h"
#include "zolva.h"

namespace {

// Two rows over x0..x3: x0 continuous, x1 binary with bounds 0..5, x2
// integer with bounds 0.5..2.7, x3 semi-continuous with bounds 2..8.
DenseLp small_model() {
  DenseLp p;
  p.obj = {1, -1, -1, 1};
  p.rows = {{1, 1, 1, 1}, {1, -1, 0, 1}};
  p.rhs = {10, 4};
  p.sense = "LL";
  p.lb = {0, 0, 0.5, 2};
  p.ub = {10, 5, 2.7, 8};
  return p;
}

struct CtypeTest : ProblemFixture {
  void SetUp() override {
    ProblemFixture::SetUp();
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "ctype");
    ASSERT_EQ(st, 0);
    load_dense(env(), lp, small_model(), true);
  }
  const ProblemData *data() const { return reinterpret_cast<Problem *>(lp)->data; }
  std::string types() const {
    return data()->ctype ? std::string(data()->ctype, data()->ncols) : std::string();
  }
  int type() { return ZLVgetprobtype(env(), lp); }
};

TEST_F(CtypeTest, CopyMakesAMipEvenWhenEveryColumnIsContinuous) {
  ASSERT_EQ(ZLVcopyctype(env(), lp, "CCCC"), 0);
  EXPECT_EQ(type(), ZLV_PROB_MIP);
  EXPECT_EQ(data()->nint, 0);
  ASSERT_EQ(ZLVcopyctype(env(), lp, "CBIS"), 0);
  EXPECT_EQ(types(), "CBIS");
  EXPECT_EQ(data()->nint, 3);

  const int idx[] = {0, 3};
  ASSERT_EQ(ZLVchgctype(env(), lp, 2, idx, "NC"), 0);
  EXPECT_EQ(types(), "NBIC");
  EXPECT_EQ(data()->nint, 3);
}

// Refused calls change nothing: an LP stays an LP, a MIP keeps its types.
TEST_F(CtypeTest, RefusedCallsLeaveTheTypesAlone) {
  const int bad_low[] = {-1};
  const int bad_high[] = {4};
  const int ok[] = {0, 1};
  ZLVenv e = env();
  const std::vector<ApiCall> on_lp = {
      {"chgctype on an LP", 0, [&] { return ZLVchgctype(e, lp, 1, ok, "I"); }, ZLV_ERR_NOT_MIP},
      {"unknown letter", 1, [&] { return ZLVcopyctype(e, lp, "CIXC"); }, ZLV_ERR_ILLEGAL_CTYPE},
      {"null types", 0, [&] { return ZLVcopyctype(e, lp, nullptr); }, ZLV_ERR_NULL_POINTER},
      {"load into library memory", 0, [&] { return ZLVloadctype(e, lp, nullptr); },
       ZLV_ERR_NOT_FOR_MEMORY_MODEL},
  };
  for (const ApiCall &c : on_lp) {
    ZLVsetintparam(e, ZLV_PARAM_DATA_CHECK, c.data_check);
    EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_EQ(type(), ZLV_PROB_LP) << c.what;
    EXPECT_EQ(data()->ctype, nullptr) << c.what;
  }

  ASSERT_EQ(ZLVcopyctype(e, lp, "CBIS"), 0);
  const std::vector<ApiCall> on_mip = {
      {"negative count", 0, [&] { return ZLVchgctype(e, lp, -1, ok, "II"); }, ZLV_ERR_BAD_ARGUMENT},
      {"null arrays", 0, [&] { return ZLVchgctype(e, lp, 2, ok, nullptr); }, ZLV_ERR_NULL_POINTER},
      {"negative index, no checks", 0, [&] { return ZLVchgctype(e, lp, 1, bad_low, "I"); },
       ZLV_ERR_COL_INDEX_RANGE},
      {"index past the columns, no checks", 0, [&] { return ZLVchgctype(e, lp, 1, bad_high, "I"); },
       ZLV_ERR_COL_INDEX_RANGE},
      {"unknown letter", 1, [&] { return ZLVchgctype(e, lp, 2, ok, "IQ"); }, ZLV_ERR_ILLEGAL_CTYPE},
      {"count 0 with null arrays", 0, [&] { return ZLVchgctype(e, lp, 0, nullptr, nullptr); }, 0},
  };
  for (const ApiCall &c : on_mip) {
    ZLVsetintparam(e, ZLV_PARAM_DATA_CHECK, c.data_check);
    EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_EQ(types(), "CBIS") << c.what;
  }
}

TEST_F(CtypeTest, PendingColumnsTakeTheirTypeWhenMerged) {
  ASSERT_EQ(ZLVcopyctype(env(), lp, "CCCC"), 0);
  no_growth(env());
  const double obj[] = {0, 0};
  ASSERT_EQ(ZLVnewcols(env(), lp, 2, obj, nullptr, nullptr, nullptr, nullptr), 0);
  const int idx[] = {5, 1};
  ASSERT_EQ(ZLVchgctype(env(), lp, 2, idx, "IB"), 0);
  ASSERT_EQ(ZLVgetnumcols(env(), lp), 6);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_MIP), 0);  // merges the pending columns
  EXPECT_EQ(types(), "CBCCCI");
  EXPECT_EQ(data()->nint, 2);
}

// The caller's array is installed as it is (any letters, data checking on),
// with 'C' for the range column of a ranged row; a second load is refused
// and keeps the first array.
TEST(LoadMipProbTest, InstallsTheCallersArrayUnchecked) {
  EnvFixture fx;
  ZLVsetintparam(fx.env, ZLV_PARAM_DATA_CHECK, 1);
  // Three entries per column array: the ranged row's range column is third.
  double obj[] = {1, 2, 0}, rhs[] = {1}, lb[] = {0, 0, 0}, ub[] = {1, 1, 0}, rng[] = {2};
  char sense[] = {'R'};
  int beg[] = {0, 1, 2}, cnt[] = {1, 1, 0}, ind[] = {0, 0, 0};
  double val[] = {1, 1, 0};
  char ctype[] = {'I', 'Z', 'x'};
  ZLVlp lp = ZLVloadmipprob(fx.env, "m", 2, 1, 0, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                            rng, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, 3, 1, 3, 0, 0, 0, 0, 0, ctype);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(ZLVgetprobtype(fx.env, lp), ZLV_PROB_MIP);
  const ProblemData *d = reinterpret_cast<Problem *>(lp)->data;
  EXPECT_EQ(d->ctype, ctype);
  EXPECT_EQ(std::string(ctype, 3), "IZC");
  EXPECT_EQ(d->nint, 2);
  char other[] = {'C', 'C', 'C'};
  EXPECT_EQ(ZLVloadctype(fx.env, lp, other), ZLV_ERR_CTYPE_ARRAY_ALREADY_LOADED_LP);
  EXPECT_EQ(d->ctype, ctype);
  EXPECT_EQ(ZLVchgprobtype(fx.env, lp, ZLV_PROB_LP), 0);
  EXPECT_EQ(std::string(ctype, 3), "IZC");  // the caller's array is left to the caller
  EXPECT_EQ(d->ctype, nullptr);
  ZLVfreeprob(fx.env, &lp);
}

TEST_F(CtypeTest, ProblemTypeSwitches) {
  struct Case {
    const char *what;
    int from;  // -1: an LP, else the MIP with types "CBIS"
    int to;
    int expected;
  };
  const Case cases[] = {
      {"node LP", 1, ZLV_PROB_NODE_LP, ZLV_ERR_UNKNOWN_PROBTYPE},
      {"unknown", 1, 9, ZLV_ERR_UNKNOWN_PROBTYPE},
      {"same type", 1, ZLV_PROB_MIP, 0},
      {"LP to relaxed", -1, ZLV_PROB_RELAXED_MIP, ZLV_ERR_NOT_MIP_TYPE},
      {"LP to fixed", -1, ZLV_PROB_FIXED_MIP, ZLV_ERR_NOT_MIP_TYPE},
      {"fixed before a search", 1, ZLV_PROB_FIXED_MIP, ZLV_ERR_NO_INT_SOLUTION},
      {"LP to zeroed QP", -1, ZLV_PROB_ZEROED_QP, ZLV_ERR_NOT_QP_TYPE},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_LP), 0);
    if (c.from > 0) {
      ASSERT_EQ(ZLVcopyctype(env(), lp, "CBIS"), 0);
    }
    const int before = type();
    EXPECT_EQ(ZLVchgprobtype(env(), lp, c.to), c.expected) << c.what;
    if (c.expected) {
      EXPECT_EQ(type(), before) << c.what;
    }
  }
  EXPECT_EQ(ZLVchgprobtype(nullptr, lp, 0), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVchgprobtype(env(), nullptr, 0), ZLV_ERR_NO_PROBLEM);
}

// The relaxed MIP bounds binaries by 0 and 1, rounds integer bounds inward
// and frees semi-continuous lower bounds; back to a MIP it has its types.
TEST_F(CtypeTest, RelaxedMipIsAnLpViewOfTheMip) {
  ASSERT_EQ(ZLVcopyctype(env(), lp, "CBIS"), 0);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_RELAXED_MIP), 0);
  EXPECT_EQ(type(), ZLV_PROB_RELAXED_MIP);
  EXPECT_NE(warnings.text.find("Non-integral bounds for integer variables rounded"),
            std::string::npos);
  std::vector<double> lb(4), ub(4);
  ASSERT_EQ(ZLVgetlb(env(), lp, lb.data(), 0, 3), 0);
  ASSERT_EQ(ZLVgetub(env(), lp, ub.data(), 0, 3), 0);
  EXPECT_EQ(lb, (std::vector<double>{0, 0, 1, 0}));
  EXPECT_EQ(ub, (std::vector<double>{10, 1, 2, 8}));
  // min x0 - x1 - x2 + x3 over the relaxation: x1 = 1, x2 = 2.
  EXPECT_NEAR(solve_to_optimum(env(), lp), -3.0, 1e-9);

  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_MIP), 0);
  EXPECT_EQ(types(), "CBIS");
  EXPECT_EQ(reinterpret_cast<Problem *>(lp)->derived, nullptr);
  ASSERT_EQ(ZLVgetub(env(), lp, ub.data(), 0, 3), 0);
  EXPECT_EQ(ub[1], 5.0);  // the MIP's own bounds are untouched
}

// Cut rows added to or freed from a relaxed view belong to the MIP: the
// view keeps its derived LP (it was freed, leaving a problem of no columns
// that every call refused as no problem).
TEST_F(CtypeTest, CutsOnARelaxedViewKeepTheView) {
  ASSERT_EQ(ZLVcopyctype(env(), lp, "CBIS"), 0);
  const double rhs = 3, val = 1;
  const char sense = 'L';
  const int beg = 0, ind = 0;
  const struct {
    const char *what;
    int (*call)(ZLVenv, ZLVlp, int, int, const double *, const char *, const int *,
                const int *, const double *);
  } adders[] = {{"user cuts", ZLVaddusercuts}, {"lazy constraints", ZLVaddlazyconstraints}};
  for (const auto &a : adders) {
    SCOPED_TRACE(a.what);
    ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_RELAXED_MIP), 0);
    EXPECT_EQ(a.call(env(), lp, 1, 1, &rhs, &sense, &beg, &ind, &val), 0);
    EXPECT_EQ(type(), ZLV_PROB_RELAXED_MIP);
    EXPECT_EQ(ZLVgetnumcols(env(), lp), 4);
    EXPECT_NEAR(solve_to_optimum(env(), lp), -3.0, 1e-9);
    EXPECT_EQ(ZLVfreeusercuts(env(), lp), 0);
    EXPECT_EQ(ZLVfreelazyconstraints(env(), lp), 0);
    EXPECT_EQ(ZLVgetnumcols(env(), lp), 4);
    ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_MIP), 0);
  }
}

// Back to an LP every MIP datum goes; a semi-continuous column keeps lower
// bound 0, the continuous relaxation of its domain.
TEST_F(CtypeTest, MipToLpDropsTypesAndSets) {
  ASSERT_EQ(ZLVcopyctype(env(), lp, "CBIS"), 0);
  const int beg[] = {0};
  const int ind[] = {1, 2};
  const double wt[] = {1, 2};
  ASSERT_EQ(ZLVcopysos(env(), lp, 1, 2, "1", nullptr, beg, ind, wt), 0);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_LP), 0);
  EXPECT_EQ(type(), ZLV_PROB_LP);
  EXPECT_EQ(data()->ctype, nullptr);
  EXPECT_EQ(reinterpret_cast<Problem *>(lp)->mip, nullptr);
  double lb3 = -1;
  ASSERT_EQ(ZLVgetlb(env(), lp, &lb3, 3, 3), 0);
  EXPECT_EQ(lb3, 0.0);

  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_MIP), 0);
  EXPECT_EQ(types(), "CCCC");
  // Becoming a QP drops the MIP data too.
  ASSERT_EQ(ZLVchgctype(env(), lp, 1, beg, "I"), 0);
  EXPECT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_QP), 0);
  EXPECT_EQ(type(), ZLV_PROB_QP);
  EXPECT_EQ(data()->ctype, nullptr);
}

}  // namespace
