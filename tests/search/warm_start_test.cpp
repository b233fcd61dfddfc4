// Node warm starts: sizes, the serialised form (whose counts always match
// the data written), and saving and restoring the node LP's norms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "env/env.h"
#include "problem/problem.h"
#include "search/core/warm_start.h"
#include "search_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes serialize(const NodeWarmStart *ws) {
  Bytes out(kWarmStartHeaderBytes + warmstart_data_size(ws) + 64);
  out.resize(static_cast<size_t>(warmstart_serialize(ws, out.data()) - out.data()));
  return out;
}

NodeWarmStart *dual_record(int n) {
  NodeWarmStart *ws = warmstart_create();
  std::vector<double> norms(n);
  std::vector<int> head(n);
  for (int i = 0; i < n; i++) {
    norms[i] = 1.5 + i;
    head[i] = -1 - i;
  }
  EXPECT_EQ(warmstart_set_dual(ws, n, norms.data(), head.data()), 0);
  return ws;
}

TEST(WarmStart, DualNormsSerialiseAndComeBack) {
  NodeWarmStart *ws = dual_record(3);
  EXPECT_EQ(warmstart_data_size(ws), 36u);
  const Bytes bytes = serialize(ws);
  EXPECT_EQ(bytes.size(), 12u + 24u + 12u);
  const unsigned char *pos = bytes.data();
  int st = -1;
  NodeWarmStart *back = warmstart_deserialize(&pos, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pos, bytes.data() + bytes.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->dual_count, 3);
  EXPECT_EQ(back->dual_norms[2], 3.5);
  EXPECT_EQ(back->dual_head[2], -3);
  EXPECT_EQ(back->primal_cols, nullptr);
  // A new count reallocates, and the size follows it.
  const double more[5] = {1, 2, 3, 4, 5};
  const int head[5] = {0, 1, 2, 3, 4};
  ASSERT_EQ(warmstart_set_dual(back, 5, more, head), 0);
  EXPECT_EQ(warmstart_data_size(back), 60u);
  NodeWarmStart *copy = warmstart_clone(back);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(serialize(copy), serialize(back));
  warmstart_free(&copy);
  warmstart_free(&back);
  warmstart_free(&ws);
  EXPECT_EQ(ws, nullptr);
}

// A record whose primal arrays were lost (a failed reallocation) but whose
// counts survived must not announce data it does not write: the next item
// in the stream is read where it was written.
TEST(WarmStart, CountsAreWrittenOnlyWithTheirArrays) {
  NodeWarmStart *ws = dual_record(2);
  ws->primal_col_count = 4;
  ws->primal_row_count = 3;
  EXPECT_EQ(warmstart_data_size(ws), 24u);
  NodeWarmStart *next = dual_record(1);
  Bytes stream = serialize(ws);
  const Bytes tail = serialize(next);
  stream.insert(stream.end(), tail.begin(), tail.end());
  const unsigned char *pos = stream.data();
  int st = 0;
  NodeWarmStart *a = warmstart_deserialize(&pos, &st);
  NodeWarmStart *b = warmstart_deserialize(&pos, &st);
  EXPECT_EQ(pos, stream.data() + stream.size());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->dual_count, 2);
  EXPECT_EQ(a->primal_col_count, 0);
  EXPECT_EQ(b->dual_count, 1);
  EXPECT_EQ(b->dual_norms[0], 1.5);
  for (NodeWarmStart **p : {&a, &b, &ws, &next}) warmstart_free(p);
  // A missing record is three zero counts and reads back as none.
  const Bytes none = serialize(nullptr);
  EXPECT_EQ(none, Bytes(12, 0));
  pos = none.data();
  EXPECT_EQ(warmstart_deserialize(&pos, &st), nullptr);
  EXPECT_EQ(pos, none.data() + 12);
}

// A node LP of 5 rows and 3 columns with a slack basis.
struct NodeNormTest : MipFixture {
  Problem *P() { return reinterpret_cast<Problem *>(lp); }
  Environment *E() { return reinterpret_cast<Environment *>(env()); }
  void SetUp() override {
    MipFixture::SetUp();
    DenseLp p;
    p.obj = {1, 2, 3};
    for (int i = 0; i < 5; i++) p.rows.push_back({1.0 + i, 1, 1});
    p.rhs.assign(5, 10.0);
    p.sense.assign(5, 'L');
    p.lb.assign(3, 0.0);
    p.ub.assign(3, 10.0);
    load(p, "CCC");
    const int cstat[3] = {0, 0, 0}, rstat[5] = {1, 1, 1, 1, 1};
    ASSERT_EQ(ZLVcopybase(env(), lp, cstat, rstat), 0);
  }
};

TEST_F(NodeNormTest, SavedOnlyUnderSteepestEdgePricing) {
  const double cn[3] = {2, 3, 4}, rn[5] = {5, 6, 7, 8, 9}, dn[5] = {1, 1, 2, 2, 3};
  const int head[5] = {-1, -2, -3, -4, -5};
  ASSERT_EQ(ZLVcopypnorms(env(), lp, cn, rn, 3), 0);
  ASSERT_EQ(ZLVcopydnorms(env(), lp, dn, head, 5), 0);
  NodeWarmStart *ws = nullptr;
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DUAL_PRICING, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRIMAL_PRICING, 0), 0);
  node_norms_save(E(), P(), &ws);
  EXPECT_EQ(ws, nullptr);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DUAL_PRICING, 2), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRIMAL_PRICING, 2), 0);
  node_norms_save(E(), P(), &ws);
  ASSERT_NE(ws, nullptr);
  EXPECT_EQ(ws->dual_count, 5);
  EXPECT_EQ(ws->dual_norms[4], 3.0);
  EXPECT_EQ(ws->primal_col_count, 3);
  EXPECT_EQ(ws->primal_row_count, 5);
  EXPECT_EQ(ws->primal_rows[4], 9.0);
  EXPECT_EQ(errors.text, "");
  warmstart_free(&ws);
}

// Norms saved with more rows copy only the dual norms that fit; norms saved
// with fewer rows give the added rows primal norm 1.
TEST_F(NodeNormTest, RestoreFitsTheNormsToTheCurrentRows) {
  NodeWarmStart *ws = dual_record(7);
  ws->dual_head[5] = 0;
  ws->dual_head[6] = 1;
  const double cn[3] = {2, 3, 4}, rn[2] = {5, 6};
  ASSERT_EQ(warmstart_set_primal(ws, 3, cn, 2, rn), 0);
  EXPECT_EQ(node_norms_restore(E(), P(), &ws), 0);
  double dnorm[5], cnorm[3], rnorm[5];
  int head[5], len = 0;
  ASSERT_EQ(ZLVgetdnorms(env(), lp, dnorm, head, &len), 0);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(dnorm[4], 5.5);
  ASSERT_EQ(ZLVgetpnorms(env(), lp, cnorm, rnorm, &len), 0);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(std::vector<double>(rnorm, rnorm + 5), std::vector<double>({5, 6, 1, 1, 1}));
  EXPECT_EQ(ws->primal_row_count, 5);
  warmstart_free(&ws);
}

}  // namespace
