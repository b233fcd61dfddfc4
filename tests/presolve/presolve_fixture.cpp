/*
 * Loads a small model into one problem per test and puts a presolve record on it, then searches,
 * counts or extends the record's linked lists. A record comes from a presolve run, from setup for
 * a single reduction, or from maps written by hand. The push helpers dereference rec(), so one of
 * these must come first, while find and records accept a missing record.
 */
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
  // Tests compare this text in full, so messages from loading and setup must not remain in it.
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

void PresolveTest::push(int kind, int index, const Entries &e, double d0, double d1, double d2,
                        int count) {
  const int n = static_cast<int>(e.size());
  // The block already carries its ind and val pointers; the assignment below replaces the whole
  // struct, so it passes them back in. With two entries, count -1 stores 2, while count 0 stays 0.
  auto *r = static_cast<PostsolveRecord *>(postsolve_record_alloc(rec(), n));
  ASSERT_NE(r, nullptr);
  *r = PostsolveRecord{kind, index, count < 0 ? n : count, d0, d1, d2, rec()->stack, r->ind,
                       r->val};
  for (size_t k = 0; k < e.size(); ++k) {
    r->ind[k] = e[k].first;
    r->val[k] = e[k].second;
  }
  // Linking at the head makes find return the latest match first.
  rec()->stack = r;
}

void PresolveTest::push_mip(int column, double value, const Entries &e, int count) {
  const int n = static_cast<int>(e.size());
  ASSERT_TRUE(rec()->is_mip);
  // Unlike in push, count matters only when e is empty.
  auto *r = static_cast<MipPostsolveRecord *>(postsolve_record_alloc(rec(), n));
  ASSERT_NE(r, nullptr);
  *r = MipPostsolveRecord{column, n > 0 ? n : count, value, rec()->mip_list, r->ind, r->val};
  for (size_t k = 0; k < e.size(); ++k) {
    r->ind[k] = e[k].first;
    r->val[k] = e[k].second;
  }
  rec()->mip_list = r;
}

void PresolveTest::hand_record(const std::vector<int> &colmap, const std::vector<int> &rowmap,
                               const DenseLp *reduced) {
  ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
  // The copy loops below are bounded by the vectors, so their sizes must match the record first.
  ASSERT_EQ(static_cast<int>(colmap.size()), rec()->ncols);
  ASSERT_EQ(static_cast<int>(rowmap.size()), rec()->nrows);
  for (size_t j = 0; j < colmap.size(); ++j) rec()->colmap[j] = colmap[j];
  for (size_t i = 0; i < rowmap.size(); ++i) rec()->rowmap[i] = rowmap[i];
  presolve_free_work_arrays(rec());
  if (!reduced) return;
  int status = 0;
  Problem *red = ZLVcreateprob(env(), &status, "reduced");
  ASSERT_NE(red, nullptr);
  load_dense(env(), red, *reduced);
  rec()->reduced = red;
}
