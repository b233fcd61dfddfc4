// An optimizer may reorder or rescale its own copy of the problem, never
// what the caller stored: after any optimizer call, successful or not, the
// problem reads back through the queries as it did before (ProblemImage).
// The models are those on which that failed: the barrier put the entries of
// a column in order without their values, the simplex's scaling turned a
// stored 0 into NaN (a product of factors that underflowed: 0/0) and a
// subnormal entry into 0 for one query and not for another, and a zeroed
// QP's Q into NaN.  Values given to a problem that a run left scaled read
// back as given too.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "column_arrays.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "problem_image.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;
constexpr double kSubnormal = 4.9406564584124654e-324;

// A model as the caller gives it, column by column (stored zeros and the
// order of the entries kept).
struct Model {
  int objsen;
  std::vector<double> obj, lb, ub;
  std::vector<ColumnEntries> cols;
  std::string sense;
  std::vector<double> rhs, rng;
};

ZLVlp load(ZLVenv env, const Model &m) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "caller");
  const ColumnArrays a(m.cols);
  EXPECT_EQ(ZLVcopylp(env, lp, static_cast<int>(m.obj.size()), static_cast<int>(m.rhs.size()),
                      m.objsen, m.obj.data(), m.rhs.data(), m.sense.data(), a.beg.data(),
                      a.cnt.data(), a.ind.data(), a.val.data(), m.lb.data(), m.ub.data(),
                      m.rng.data()),
            0);
  return lp;
}

// Column 2 gets a second entry, stored after its first, from ZLVchgcoef.
Model entry_added_last() {
  return {1, {-1, -2, 1}, {0, 0, 0}, {3, kInf, 2}, {{{0, 1}, {1, 1}}, {{0, 2}}, {{1, -1}}},
          "LG", {4, 1}, {0, 0}};
}

// Ordinary values beside an entry of 1e300, which the barrier scales.
Model beside_1e300() {
  return {1,
          {1, 0, 2.5, 3, -1e15, -1},
          {0, 0, 0, 0, 1.5, 0},
          {9, kInf, 4, 8, kInf, kInf},
          {{{0, -6}},
           {{0, 4}, {2, -2}, {3, 4}},
           {{0, 1e300}, {2, -1}, {3, 2}},
           {{2, -3}},
           {{0, -1}, {1, -5}},
           {{3, -5}}},
          "ELLE",
          {-4, 3, -1, 3},
          {2, -3, -6, -4}};
}

// Stored zeros in rows whose factors come from 1e38 and 1e-300: the product
// of a row's and a column's factor underflows.  upper4 is column 4's upper
// bound (-6 makes its bounds cross).
Model stored_zeros(double upper4) {
  return {1,
          {-5, -0.5, 5, 0.5, -2, 4},
          {0, 0, 1, 1.5, 0, 0},
          {kInf, kInf, kInf, 2, upper4, kInf},
          {{{2, 1e38}}, {}, {{0, 0}, {1, 1}}, {{0, 0}, {2, -6}}, {{2, 1.5}}, {{0, 1e-300}, {2, -1}}},
          "LRG",
          {1e-12, 2, -1.5},
          {0, 4, 1.5}};
}

// Entries of -1e-300 and 1e20 beside ordinary ones; a separable Q.
Model wide_qp_rows() {
  return {1,       {0.5, 4, 1, 0.5, 0},
          {0, 0, 0, 0, 0}, {3, kInf, 2, kInf, kInf},
          {{{0, 6}, {1, 2.5}}, {{0, -5}}, {{0, -1e-300}}, {}, {{0, -6}, {1, 1e20}}},
          "LE",    {-1, 2},
          {-1.5, 2}};
}

// A subnormal entry, stored as the data check (off) lets it in.
Model subnormal_entry() {
  return {-1,
          {0.5, -5, 3, 1.5, -6},
          {0, 0, 0, 0, 0},
          {2, 1, kInf, 3, 5},
          {{{1, 3}}, {{1, -2}, {2, kSubnormal}}, {{0, 3}, {3, 0}}, {{2, 0}, {3, 6}},
           {{0, 4}, {1, 0.5}, {2, -1.5}, {3, 4}}},
          "LLGR",
          {1, -2, -6, 2},
          {-3, -1, 0, 1e37}};
}

void as_zeroed_qp(ZLVenv env, ZLVlp lp) {
  const double q[] = {2, 6, 5, 0.5, 3};
  ASSERT_EQ(ZLVcopyqpsep(env, lp, q), 0);
  ASSERT_EQ(ZLVchgprobtype(env, lp, ZLV_PROB_ZEROED_QP), 0);
}

int lpopt_by(ZLVenv env, ZLVlp lp, int method) {
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_LP_METHOD, method), 0);
  return ZLVlpopt(env, lp);
}

struct Case {
  const char *what;
  Model model;
  int data_check, presolve;
  std::function<void(ZLVenv, ZLVlp)> setup;  // before the image is taken
  std::function<int(ZLVenv, ZLVlp)> call;
};

TEST(CallerData, OptimizersLeaveTheProblemAsStored) {
  const auto none = [](ZLVenv, ZLVlp) {};
  const auto add_entry = [](ZLVenv env, ZLVlp lp) {
    ASSERT_EQ(ZLVchgcoef(env, lp, 0, 2, -1e20), 0);
  };
  const auto add_3 = [](ZLVenv env, ZLVlp lp) { ASSERT_EQ(ZLVchgcoef(env, lp, 1, 1, 3), 0); };
  const auto baropt = [](ZLVenv env, ZLVlp lp) { return ZLVbaropt(env, lp); };
  const auto hybbaropt = [](ZLVenv env, ZLVlp lp) { return ZLVhybbaropt(env, lp, 'p'); };
  const auto hybnetopt = [](ZLVenv env, ZLVlp lp) { return ZLVhybnetopt(env, lp, 'p'); };
  const auto lpopt = [](ZLVenv env, ZLVlp lp) { return ZLVlpopt(env, lp); };
  const Case cases[] = {
      {"barrier, entry added last", entry_added_last(), 1, 1, add_entry, baropt},
      {"crossover, entry added last", entry_added_last(), 1, 1, add_entry, hybbaropt},
      {"barrier beside 1e300", beside_1e300(), 1, 1, add_3, baropt},
      {"crossover beside 1e300", beside_1e300(), 1, 1, add_3, hybbaropt},
      {"stored zeros, bounds crossed", stored_zeros(-6), 1, 0, none, lpopt},
      {"stored zeros, network", stored_zeros(-6), 1, 0, none, hybnetopt},
      {"stored zeros", stored_zeros(6), 1, 0, none, lpopt},
      {"zeroed QP, automatic", wide_qp_rows(), 1, 1, as_zeroed_qp,
       [](ZLVenv env, ZLVlp lp) { return lpopt_by(env, lp, 0); }},
      {"zeroed QP, primal", wide_qp_rows(), 1, 1, as_zeroed_qp,
       [](ZLVenv env, ZLVlp lp) { return lpopt_by(env, lp, 1); }},
      {"zeroed QP, dual", wide_qp_rows(), 1, 1, as_zeroed_qp,
       [](ZLVenv env, ZLVlp lp) { return lpopt_by(env, lp, 2); }},
      {"subnormal entry", subnormal_entry(), 0, 1, none, lpopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EnvFixture fx;
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_DATA_CHECK, c.data_check), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, c.presolve), 0);
    ZLVlp lp = load(fx.env, c.model);
    c.setup(fx.env, lp);
    const ProblemImage before = ProblemImage::of(fx.env, lp);
    const int status = c.call(fx.env, lp);
    const ProblemImage after = ProblemImage::of(fx.env, lp);
    EXPECT_TRUE(after == before) << "returned " << status << "\nnow " << after.text() << "\nwas "
                                 << before.text();
    ZLVfreeprob(fx.env, &lp);
  }
}

// The zeroed QP solved as an LP, then as a QP again, solves as a fresh copy
// of the QP does (before, its Q held NaN and the barrier ended with
// numerical errors).
TEST(CallerData, ZeroedQpSolvesAsAFreshCopyAfterAnLpSolve) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_DATA_CHECK, 1), 0);
  ZLVlp fresh = load(fx.env, wide_qp_rows());
  const double q[] = {2, 6, 5, 0.5, 3};
  ASSERT_EQ(ZLVcopyqpsep(fx.env, fresh, q), 0);
  ASSERT_EQ(ZLVbaropt(fx.env, fresh), 0);
  ASSERT_EQ(ZLVgetstat(fx.env, fresh), ZLV_STAT_OPTIMAL);
  double want = 0.0, got = 0.0;
  ASSERT_EQ(ZLVgetobjval(fx.env, fresh, &want), 0);

  ZLVlp lp = load(fx.env, wide_qp_rows());
  as_zeroed_qp(fx.env, lp);
  ASSERT_EQ(ZLVlpopt(fx.env, lp), 0);
  ASSERT_EQ(ZLVchgprobtype(fx.env, lp, ZLV_PROB_QP), 0);
  ASSERT_EQ(ZLVbaropt(fx.env, lp), 0);
  EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(ZLVgetobjval(fx.env, lp, &got), 0);
  EXPECT_NEAR(got, want, 1e-6 * (1.0 + std::fabs(want)));
  ZLVfreeprob(fx.env, &lp);
  ZLVfreeprob(fx.env, &fresh);
}

// Row factors 2^997 and 1, column factors 1 and 2^-997 (from entries of
// 1e300 and 1e-300) once a run has scaled the problem.  A value these
// factors would not give back (a subnormal divided by 2^997 is 0; 1e300
// divided by 2^-997 is infinite; Q's factor 2^-1994 is 0) goes in as
// given, the problem unscaled for it, and stays so once the scaling is
// removed.
TEST(CallerData, ValuesGivenToAScaledProblemReadBackAsGiven) {
  const Model model{1, {1, 1}, {0, 0}, {10, 10}, {{{0, 1e300}, {1, 1}}, {{0, 1}, {1, 1e-300}}},
                    "LL", {1, 1}, {0, 0}};
  struct Change {
    const char *what;
    std::function<int(ZLVenv, ZLVlp)> make;
    std::function<double(ZLVenv, ZLVlp)> read;
    double value;
  } changes[] = {
      {"coefficient", [](ZLVenv e, ZLVlp p) { return ZLVchgcoef(e, p, 0, 0, kSubnormal); },
       [](ZLVenv e, ZLVlp p) {
         double v = 0;
         ZLVgetcoef(e, p, 0, 0, &v);
         return v;
       },
       kSubnormal},
      {"cost", [](ZLVenv e, ZLVlp p) { return ZLVchgcoef(e, p, -1, 1, 1e300); },
       [](ZLVenv e, ZLVlp p) {
         double v = 0;
         ZLVgetobj(e, p, &v, 1, 1);
         return v;
       },
       1e300},
      {"right-hand side", [](ZLVenv e, ZLVlp p) { return ZLVchgcoef(e, p, 0, -1, kSubnormal); },
       [](ZLVenv e, ZLVlp p) {
         double v = 0;
         ZLVgetrhs(e, p, &v, 0, 0);
         return v;
       },
       kSubnormal},
      {"bound",
       [](ZLVenv e, ZLVlp p) {
         const int j = 1;
         const double v = 1e-9;
         return ZLVchgbds(e, p, 1, &j, "U", &v);
       },
       [](ZLVenv e, ZLVlp p) {
         double v = 0;
         ZLVgetub(e, p, &v, 1, 1);
         return v;
       },
       1e-9},
      {"separable Q",
       [](ZLVenv e, ZLVlp p) {
         const double q[] = {1, 1};
         return ZLVcopyqpsep(e, p, q);
       },
       [](ZLVenv e, ZLVlp p) {
         double v = 0;
         ZLVgetqpcoef(e, p, 1, 1, &v);
         return v;
       },
       1},
      {"new column",
       [](ZLVenv e, ZLVlp p) {
         const double obj = 0, lb = 0, ub = 1, val = kSubnormal;
         const int beg = 0, row = 0;
         return ZLVaddcols(e, p, 1, 1, &obj, &beg, &row, &val, &lb, &ub, nullptr);
       },
       [](ZLVenv e, ZLVlp p) {
         double v = 0;
         ZLVgetcoef(e, p, 0, 2, &v);
         return v;
       },
       kSubnormal},
  };
  for (const Change &c : changes) {
    SCOPED_TRACE(c.what);
    EnvFixture fx;
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0), 0);
    ZLVlp lp = load(fx.env, model);
    ASSERT_EQ(ZLVlpopt(fx.env, lp), 0);
    ASSERT_TRUE(lp_is_scaled(lp));
    ASSERT_EQ(c.make(fx.env, lp), 0);
    EXPECT_EQ(c.read(fx.env, lp), c.value);
    ASSERT_EQ(ZLVunscaleprob(fx.env, lp), 0);
    EXPECT_EQ(c.read(fx.env, lp), c.value);
    ZLVfreeprob(fx.env, &lp);
  }
}

}  // namespace
