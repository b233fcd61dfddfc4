// Small infeasible models of the infeasibility finder's tests and the
// fixture they run in: an environment without presolve or log, with its
// error, results and warning messages collected.
#pragma once
#include <gtest/gtest.h>

#include "dense_lp.h"
#include "test_support.h"
#include "zolva.h"

namespace iis_models {

constexpr double kInf = 1e20;

// x + y <= 1 and x + y >= 3 contradict each other; the third row and the
// bounds take no part.
inline DenseLp two_rows() {
  DenseLp p;
  p.obj = {1, 1};
  p.rows = {{1, 1}, {1, 1}, {1, -1}};
  p.rhs = {1, 3, 5};
  p.sense = "LGL";
  p.lb = {0, 0};
  p.ub = {10, 10};
  return p;
}

// x + y + z = 4 and x - y = 0 with z fixed at 0 force x = 2 above its bound
// 1; y takes part only through the rows (a free column of the listing).
inline DenseLp equalities() {
  DenseLp p;
  p.obj = {0, 0, 0};
  p.rows = {{1, 1, 1}, {1, -1, 0}};
  p.rhs = {4, 0};
  p.sense = "EE";
  p.lb = {0, 0, 0};
  p.ub = {1, kInf, 0};
  return p;
}

}  // namespace iis_models

struct IisFixture : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors, results, warnings;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }

  IisFixture() {
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
    errors.listen(env(), MessageCollector::kError);
    results.listen(env(), MessageCollector::kResults);
    warnings.listen(env(), MessageCollector::kWarning);
  }
  ~IisFixture() override {
    if (lp) ZLVfreeprob(env(), &lp);
  }
  // Loads p into a new problem "small" (with names r<i>, c<j> when asked)
  // and solves it by the primal simplex, which must find it infeasible.
  void load_infeasible(const DenseLp &p, bool names = false) {
    if (lp) ZLVfreeprob(env(), &lp);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "small");
    ASSERT_NE(lp, nullptr);
    load_dense(env(), lp, p, names);
    ASSERT_EQ(ZLVprimopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INFEASIBLE);
  }
  int find(int *nr = nullptr, int *nc = nullptr) {
    int r = -1, c = -1;
    const int st = ZLVfindiis(env(), lp, &r, &c);
    if (nr) *nr = r;
    if (nc) *nc = c;
    return st;
  }
};
