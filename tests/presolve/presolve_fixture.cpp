#include "presolve_fixture.h"

#include "presolve/presolve.h"

void PresolveTest::SetUp() {
  ASSERT_NE(fx.env, nullptr);
  results.listen(env(), MessageCollector::kResults);
  errors.listen(env(), MessageCollector::kError);
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "presolve");
  ASSERT_NE(lp, nullptr);
}

void PresolveTest::TearDown() {
  ZLVsetlpcallbackfunc(env(), nullptr, nullptr);
  ZLVfreeprob(env(), &lp);
}

int PresolveTest::presolve(int mode) {
  results.text.clear();
  return pre_lp_driver(env(), lp, mode);
}

void PresolveTest::working_copy(const DenseLp &p, bool names) {
  load(p, names);
  ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
  presolve_activity_bounds(rec());
  results.text.clear();
}

const PostsolveRecord *PresolveTest::find(int kind, int index) {
  if (!rec()) return nullptr;
  for (const PostsolveRecord *r = rec()->stack; r; r = r->next) {
    if (r->kind == kind && r->index == index) return r;
  }
  return nullptr;
}

int PresolveTest::records() {
  int k = 0;
  for (const PostsolveRecord *r = rec() ? rec()->stack : nullptr; r; r = r->next) ++k;
  return k;
}
