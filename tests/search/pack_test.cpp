// Packed node bounds: the layout's groups and widths, the exact words of
// small nodes, and encode/decode round trips over every column group with
// and without a basis.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "env/env.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/bound_list.h"
#include "search/core/search.h"
#include "search/loop/par_search.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"
#include "search_fixture.h"

namespace {

struct Entry {
  int col;
  char kind;
  int value;
  bool operator==(const Entry &o) const {
    return col == o.col && kind == o.kind && value == o.value;
  }
};

// A MIP whose own problem serves as the node LP of the packing.
struct PackTest : MipFixture {
  Node *node = nullptr;
  Problem *P() { return reinterpret_cast<Problem *>(lp); }
  Environment *E() { return reinterpret_cast<Environment *>(env()); }
  PackLayout *L() { return P()->mip->pack; }
  void TearDown() override {
    node_free(&node);
    MipFixture::TearDown();
  }
  // Loads columns of the given types and bounds into m rows, makes the
  // search records and the layout.
  void build(const std::string &ctype, const std::vector<double> &lb,
             const std::vector<double> &ub, int m = 1, bool ranged = false) {
    DenseLp p;
    p.obj.assign(ctype.size(), 1.0);
    p.lb = lb;
    p.ub = ub;
    for (int i = 0; i < m; i++) p.rows.push_back(std::vector<double>(ctype.size(), 1.0));
    p.rhs.assign(m, 1e6);
    p.sense.assign(m, 'L');
    if (ranged) {
      p.sense[0] = 'R';
      p.rngval.assign(m, 0.0);
      p.rngval[0] = 5.0;
    }
    load(p, ctype.c_str());
    int st = 0;
    ASSERT_NE(mip_need_data(E(), P(), &st), nullptr);
    ASSERT_EQ(mip_create_search_state(E(), P()), 0);
    ASSERT_EQ(mip_snapshot_settings(E(), P()), 0);
    ASSERT_EQ(mip_create_work(P()), 0);
    ASSERT_EQ(node_pack_layout(P(), L()), 0);
    node_free(&node);
    node = node_create();
  }
  void slack_basis() {
    const int n = P()->data->ncols, m = P()->data->nrows;
    std::vector<int> cstat(n, 0), rstat(m, 1);
    ASSERT_EQ(ZLVcopybase(env(), lp, cstat.data(), rstat.data()), 0);
  }
  int encode(const std::vector<Entry> &list) {
    std::vector<int> cols, values;
    std::string kinds;
    for (const Entry &e : list) {
      cols.push_back(e.col);
      kinds.push_back(e.kind);
      values.push_back(e.value);
    }
    return node_encode(E(), P(), P()->mip, node, cols.data(), kinds.data(), values.data(),
                       static_cast<int>(list.size()));
  }
  std::vector<Entry> decode() {
    EXPECT_EQ(node_decode(E(), P(), P()->mip, P()->data->ctype, node), 0);
    const BoundList *b = P()->mip->settings->bounds;
    std::vector<Entry> out;
    for (int k = 0; k < b->len; k++) out.push_back({b->cols[k], b->kinds[k], b->values[k]});
    return out;
  }
  std::vector<uint32_t> words() { return {node->words, node->words + node->word_count}; }
};

constexpr double kInf = ZLV_INFBOUND;

TEST(PackedFields, WordCountsAndFieldPlaces) {
  EXPECT_EQ(packed_word_count(0, 3), 0);
  EXPECT_EQ(packed_word_count(10, 3), 1);
  EXPECT_EQ(packed_word_count(11, 3), 2);
  EXPECT_EQ(packed_word_count(33, 1), 2);
  EXPECT_EQ(packed_word_count(5, 32), 5);
  // Ten 3-bit fields: field 0 in bits 29..27, bits 31..30 stay 0.
  uint32_t w[2] = {};
  pack_field_set(w, 3, 0, 7);
  EXPECT_EQ(w[0], 7u << 27);
  pack_field_set(w, 3, 9, 5);
  EXPECT_EQ(w[0], (7u << 27) | 5u);
  pack_field_set(w, 3, 10, 1);
  EXPECT_EQ(w[1], 1u << 27);
  EXPECT_EQ(pack_field_get(w, 3, 9), 5u);
  pack_field_set(w, 32, 1, 0xdeadbeefu);
  EXPECT_EQ(pack_field_get(w, 32, 1), 0xdeadbeefu);
}

// A cursor started at any field walks the same places as the indexed
// accessors, across word ends and for widths that leave bits unused.
TEST(PackedFields, CursorMatchesIndexedFields) {
  for (int b : {1, 2, 3, 5, 7, 11, 16, 32}) {
    for (int first : {0, 1, 9, 31}) {
      SCOPED_TRACE(testing::Message() << "width " << b << ", first field " << first);
      const int count = 70;
      const uint32_t mask = b == 32 ? ~0u : (1u << b) - 1u;
      std::vector<uint32_t> by_cursor(static_cast<size_t>(packed_word_count(first + count, b)), 0x5a5a5a5au);
      std::vector<uint32_t> by_index = by_cursor;
      PackCursor put(b, first);
      for (int k = 0; k < count; ++k) {
        const uint32_t v = (0x9e3779b9u * static_cast<uint32_t>(k + 1)) & mask;
        put.set(by_cursor.data(), v);
        pack_field_set(by_index.data(), b, first + k, v);
      }
      EXPECT_EQ(by_cursor, by_index);
      PackCursor get(b, first);
      for (int k = 0; k < count; ++k)
        ASSERT_EQ(get.get(by_cursor.data()), pack_field_get(by_index.data(), b, first + k));
    }
  }
}

TEST_F(PackTest, LayoutGroupsAndWidths) {
  struct Case {
    const char *ctype;
    std::vector<double> lb, ub;
    std::vector<int> groups;  // per column
    int value_bits, index_bits;
  } cases[] = {
      {"CCB", {0, 0, 0}, {kInf, 4, 1}, {1, 2, 3}, 1, 2},
      {"II", {10, 0}, {13, 1024}, {4, 13}, 32, 1},
      {"IIC", {10, -3, -kInf}, {13, 4, kInf}, {4, 5, 2}, 3, 2},
      {"III", {0, 0, 0}, {512, 1023, 1e6}, {12, 12, 13}, 32, 2},
      {"II", {0, 2100000000}, {kInf, 2100000001}, {13, 13}, 32, 1},
      // Bounds whose base or range no int holds, crossed and infinite ones,
      // make general integers (the search finds the crossed ones infeasible).
      {"III", {-3e9, -1e15, 4}, {-3e9 + 2, -1e15 + 5, -1e20}, {13, 13, 13}, 32, 2},
      {"III", {4, 1e20, 7}, {-1e300, 1e20, 6}, {13, 13, 13}, 32, 2},
  };
  for (const Case &c : cases) {
    build(c.ctype, c.lb, c.ub);
    for (int j = 0; j < static_cast<int>(c.groups.size()); j++)
      EXPECT_EQ(pack_group_of(L(), j), c.groups[j]) << c.ctype << " column " << j;
    EXPECT_EQ(L()->value_bits, c.value_bits) << c.ctype;
    EXPECT_EQ(L()->index_bits, c.index_bits) << c.ctype;
  }
}

// Binary and continuous columns only, no basis: one entry takes one word of
// kind codes, one of 3-bit indices and one of 1-bit values.
TEST_F(PackTest, ListWithoutBasisIsThreeWords) {
  build("CCBBBB", std::vector<double>(6, 0.0), std::vector<double>(6, 1.0));
  ASSERT_EQ(encode({{5, 'U', 0}}), 0);
  EXPECT_EQ(node->kind, 'T');
  EXPECT_EQ(node->binary_mode, 0);
  EXPECT_EQ(words(), std::vector<uint32_t>({1u << 30, 5u << 27, 0u}));
  EXPECT_EQ(node_mem_size(node), 88 + 12);
  EXPECT_EQ(decode(), std::vector<Entry>({{5, 'U', 0}}));
  EXPECT_EQ(node->kind, 'F');
  EXPECT_EQ(node->words, nullptr);
}

// An integer column of [10, 13] raised to 12 keeps offsets 2 and 3 in the
// per-group fields.
TEST_F(PackTest, BoundedIntegerOffsetsWithBasis) {
  build("IC", {10, 0}, {13, kInf});
  slack_basis();
  ASSERT_EQ(encode({{0, 'L', 12}}), 0);
  EXPECT_EQ(node->integer_mode, 1);
  EXPECT_EQ(node->list_entries, 0);
  // Sections: group-1 status, two-bit status, one row status, two offset words.
  ASSERT_EQ(node->word_count, 5);
  EXPECT_EQ(node->words[3], 2u << 30);
  EXPECT_EQ(node->words[4], 3u << 30);
  EXPECT_EQ(decode(), std::vector<Entry>({{0, 'L', 12}}));
}

// A worker of the threaded search packs with scratch of its own over the
// shared layout: its nodes unpack with the shared layout and the other way
// round (unpacking consumes the packed words), and freeing it leaves the
// shared layout whole.
TEST_F(PackTest, WorkerScratchPacksAsTheSharedLayout) {
  build("IIC", {10, -3, 0}, {13, 4, kInf});
  slack_basis();
  MipData *worker = mip_clone_thread_data(P()->mip, P()->data->ncols);
  ASSERT_NE(worker, nullptr);
  const PackLayout *own = worker->pack, *shared = L();
  ASSERT_NE(own, shared);
  EXPECT_NE(own->lower_off, shared->lower_off);
  EXPECT_NE(own->upper_off, shared->upper_off);
  EXPECT_EQ(own->base, shared->base);
  EXPECT_EQ(own->order, shared->order);
  const std::vector<Entry> list = {{0, 'L', 12}, {1, 'U', 2}};
  std::vector<int> cols = {0, 1}, values = {12, 2};
  ASSERT_EQ(node_encode(E(), P(), worker, node, cols.data(), "LU", values.data(), 2), 0);
  EXPECT_EQ(decode(), list);
  ASSERT_EQ(encode(list), 0);
  ASSERT_EQ(node_decode(E(), P(), worker, P()->data->ctype, node), 0);
  const BoundList *b = worker->settings->bounds;
  std::vector<Entry> back;
  for (int k = 0; k < b->len; k++) back.push_back({b->cols[k], b->kinds[k], b->values[k]});
  EXPECT_EQ(back, list);
  mip_free_thread_data(&worker);
  EXPECT_EQ(worker, nullptr);
  ASSERT_EQ(encode(list), 0);
  EXPECT_EQ(decode(), list);
}

// A binary that is basic in the start travels in the explicit list; a
// nonbasic one goes into the bitmap with its value in its status.
TEST_F(PackTest, BasicBinaryStaysInTheList) {
  build("BBBB", std::vector<double>(4, 0.0), std::vector<double>(4, 1.0));
  slack_basis();
  P()->start->colstat[1] = 1;
  ASSERT_EQ(encode({{1, 'L', 1}, {2, 'L', 1}, {3, 'U', 0}}), 0);
  EXPECT_EQ(node->binary_mode, 1);
  EXPECT_EQ(node->list_entries, 1);
  EXPECT_EQ(P()->start->colstat[2], 2);
  EXPECT_EQ(decode(), std::vector<Entry>({{2, 'L', 1}, {3, 'U', 0}, {1, 'L', 1}}));
}

// Rows added after packing come back basic.
TEST_F(PackTest, RowsAddedSincePackingAreBasic) {
  build("CB", {0, 0}, {kInf, 1}, 2);
  const int cstat[2] = {1, 0}, rstat[2] = {0, 1};
  ASSERT_EQ(ZLVcopybase(env(), lp, cstat, rstat), 0);
  ASSERT_EQ(encode({}), 0);
  EXPECT_EQ(node->packed_rows, 2);
  const double rhs[3] = {1, 2, 3};
  const char sense[3] = {'L', 'L', 'L'};
  const int beg[3] = {0, 0, 0}, ind[1] = {0};
  const double val[1] = {0.0};
  ASSERT_EQ(ZLVaddrows(env(), lp, 0, 3, 0, rhs, sense, beg, ind, val, nullptr, nullptr), 0);
  decode();
  ASSERT_TRUE(P()->start && P()->start->rowstat);
  EXPECT_EQ(std::vector<int>(P()->start->rowstat, P()->start->rowstat + 5),
            std::vector<int>({0, 1, 1, 1, 1}));
  EXPECT_EQ(std::vector<int>(P()->start->colstat, P()->start->colstat + 2),
            std::vector<int>({1, 0}));
}

TEST_F(PackTest, DecodeAppendsTheBranchingBound) {
  struct Case {
    int column;
    char direction;
    double value;
    std::vector<Entry> list, expected;
  } cases[] = {
      {0, 'D', 2.99999999999, {}, {{0, 'U', 3}}},
      {0, 'U', 2.5, {}, {{0, 'L', 3}}},
      {0, 'U', 2.5, {{0, 'L', 5}}, {{0, 'L', 5}}},
      {0, 'D', 6.5, {{0, 'U', 8}}, {{0, 'U', 6}}},
      {1, 'U', 0.5, {{1, 'U', 1}}, {{1, 'U', 1}, {1, 'L', 1}}},
      {0, 'N', 2.5, {{0, 'L', 1}}, {{0, 'L', 1}}},
  };
  for (const Case &c : cases) {
    build("IB", {0, 0}, {100000, 1});
    node->direction = c.direction;
    node->branch_column = c.column;
    node->branch_value = c.value;
    ASSERT_EQ(encode(c.list), 0);
    EXPECT_EQ(decode(), c.expected) << c.direction << " " << c.value;
  }
}

// Columns of every group, bound lists drawn at random: decoding gives back
// the same bounds and, with a basis, the same statuses.
struct RoundTrip {
  std::string ctype;
  std::vector<double> lb, ub;
};

RoundTrip every_group(bool general) {
  RoundTrip r;
  auto add = [&](char t, double l, double u) {
    r.ctype.push_back(t);
    r.lb.push_back(l);
    r.ub.push_back(u);
  };
  add('C', 0, kInf);
  add('C', -kInf, kInf);
  add('C', 1, 5);
  for (int k = 0; k < 40; k++) add('B', 0, 1);
  for (int g = 4, base = -7; g <= 12; g++, base += 11) {
    const int range = (1 << (g - 2)) - 1;
    add('I', base, base + range);
    add('I', base + 1, base + range / 2 + 1);
  }
  // Enough narrow integers that their fields beat the explicit list.
  for (int k = 0; k < 60; k++) add('I', k - 30, k - 30 + k % 4);
  if (general) {
    add('I', -50, 5000);
    add('I', 0, kInf);
  }
  return r;
}

std::vector<Entry> random_list(const RoundTrip &r, std::mt19937 &rng) {
  std::vector<Entry> list;
  const char kinds[3] = {'L', 'U', 'B'};
  const int n = static_cast<int>(r.ctype.size());
  const int want = static_cast<int>(rng() % (n + 1));
  for (int j = 0; j < n; j++) {
    if (static_cast<int>(rng() % n) >= want) continue;
    const char kind = kinds[rng() % 3];
    const double lo = r.lb[j] > -kInf ? r.lb[j] : -300.0;
    const double hi = r.ub[j] < kInf ? r.ub[j] : 3000.0;
    switch (r.ctype[j]) {
      case 'C':
        list.push_back({j, kind, 0});
        break;
      case 'B':
        list.push_back(rng() % 2 ? Entry{j, 'L', 1} : Entry{j, 'U', 0});
        break;
      default:
        list.push_back({j, kind, static_cast<int>(lo + rng() % static_cast<int>(hi - lo + 1))});
    }
  }
  std::shuffle(list.begin(), list.end(), rng);
  return list;
}

// The bounds a list leaves on the columns.
std::vector<double> applied(const RoundTrip &r, const std::vector<Entry> &list) {
  std::vector<double> b(r.lb);
  b.insert(b.end(), r.ub.begin(), r.ub.end());
  const size_t n = r.lb.size();
  for (const Entry &e : list) {
    if (e.kind != 'U') b[e.col] = e.value;
    if (e.kind != 'L') b[n + e.col] = e.value;
  }
  return b;
}

TEST_F(PackTest, RandomRoundTripOverEveryGroup) {
  std::mt19937 rng(72);
  for (int variant = 0; variant < 4; variant++) {
    const bool general = variant % 2, ranged = variant >= 2;
    const RoundTrip r = every_group(general);
    build(r.ctype, r.lb, r.ub, 40, ranged);
    EXPECT_EQ(L()->value_bits, general ? 32 : 10);
    const int n = P()->data->ncols, m = P()->data->nrows;
    int modes_seen = 0;
    for (int trial = 0; trial < 150; trial++) {
      const bool basis = trial % 3 != 0;
      if (basis) {
        slack_basis();
        for (int j = 0; j < n; j++)
          P()->start->colstat[j] = static_cast<int>(rng() % (j == 0 ? 2 : 4));
        for (int i = 0; i < m; i++)
          P()->start->rowstat[i] = static_cast<int>(rng() % (1 << L()->row_bits));
      } else {
        ZLVfreeprob(env(), &lp);  // drop the start by rebuilding
        build(r.ctype, r.lb, r.ub, 40, ranged);
      }
      const std::vector<Entry> list = random_list(r, rng);
      ASSERT_EQ(encode(list), 0);
      modes_seen |= 1 << (node->binary_mode * 3 + node->integer_mode);
      std::vector<int> cstat, rstat;
      if (basis) {
        cstat.assign(P()->start->colstat, P()->start->colstat + n);
        rstat.assign(P()->start->rowstat, P()->start->rowstat + m);
      }
      const std::vector<Entry> back = decode();
      ASSERT_EQ(applied(r, back), applied(r, list)) << "variant " << variant << " trial " << trial;
      if (basis) {
        EXPECT_EQ(std::vector<int>(P()->start->colstat, P()->start->colstat + n), cstat);
        EXPECT_EQ(std::vector<int>(P()->start->rowstat, P()->start->rowstat + m), rstat);
      } else {
        EXPECT_EQ(back, list);
      }
    }
    // Bitmap and fields, the explicit list for both, and no basis all occurred.
    EXPECT_TRUE(modes_seen & (1 << 4)) << variant;
    EXPECT_TRUE(modes_seen & (1 << 8)) << variant;
    EXPECT_TRUE(modes_seen & 1) << variant;
  }
}

}  // namespace
