// Small mixed-integer models for the search tests, and the parameter
// settings the search is tested with until presolve, cuts, heuristics and
// threads join it.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "dense_lp.h"
#include "early_road_params.h"
#include "problem_fixture.h"
#include "zolva.h"

// Sets the early-road parameters (early_road_params.h).
inline void early_road(ZLVenv env) {
  for (const auto &p : kEarlyRoadParams) ASSERT_EQ(ZLVsetintparam(env, p[0], p[1]), 0) << p[0];
}

// A problem fixture with the early-road settings and every channel's text.
struct MipFixture : ProblemFixture {
  MessageCollector results;
  void SetUp() override {
    ProblemFixture::SetUp();
    results.listen(env(), MessageCollector::kResults);
    early_road(env());
  }
  // Loads p (columns named c0, c1, ...) with the column types.
  void load(const DenseLp &p, const char *ctype) {
    int st = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &st, "mip");
    ASSERT_EQ(st, 0);
    load_dense(env(), lp, p, true);
    ASSERT_EQ(ZLVcopyctype(env(), lp, ctype), 0);
  }
};

// An incumbent callback (reject_first, with the record as its handle) that
// rejects the first `reject` solutions offered, all of them for -1, on any
// thread.
struct Rejecter {
  std::atomic<int> calls{0};
  int reject = 0;
};

inline int reject_first(ZLVenv, void *, int, void *handle, double, double *, int *accept, int *) {
  auto *r = static_cast<Rejecter *>(handle);
  const int k = r->calls.fetch_add(1);
  if (r->reject < 0 || k < r->reject) *accept = 0;
  return 0;
}

// max 5 x0 + 4 x1 + 3 x2 + 7 x3 + 6 x4 subject to 3 x0 + 4 x1 + 2 x2 + 5 x3 +
// 4 x4 <= 10, each column in [0, ub]: optimum 15 over binaries.
inline DenseLp knapsack5(double ub = 1) {
  DenseLp p;
  p.objsen = -1;
  p.obj = {5, 4, 3, 7, 6};
  p.rows = {{3, 4, 2, 5, 4}};
  p.rhs = {10};
  p.sense = "L";
  p.lb.assign(5, 0);
  p.ub.assign(5, ub);
  return p;
}

// max x0 + x1 subject to 2 x0 + 2 x1 <= 3 over binaries: the LP optimum
// (1.5) is fractional.
inline DenseLp fractional_knapsack() {
  DenseLp p;
  p.objsen = -1;
  p.obj = {1, 1};
  p.rows = {{2, 2}};
  p.rhs = {3};
  p.sense.assign(1, 'L');
  p.lb = {0, 0};
  p.ub = {1, 1};
  return p;
}

// Knapsack over 24 binaries whose search opens many nodes.
inline DenseLp hard_knapsack() {
  DenseLp p;
  p.objsen = -1;
  std::mt19937 gen(7);
  std::vector<double> w;
  for (int j = 0; j < 24; ++j) {
    p.obj.push_back(static_cast<double>(20 + gen() % 80));
    w.push_back(static_cast<double>(20 + gen() % 80));
  }
  p.rows = {w};
  p.rhs = {600.5};
  p.sense = {'L'};
  p.lb.assign(24, 0.0);
  p.ub.assign(24, 1.0);
  return p;
}
