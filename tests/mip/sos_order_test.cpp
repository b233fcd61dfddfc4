// SOS sets and the priority order through the public API, the view the
// writers read, their upkeep when columns go, and order generation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dense_lp.h"
#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem_fixture.h"
#include "zolva.h"

namespace {

struct Sets {
  std::string type;
  std::vector<int> priority, begin, index;
  std::vector<double> weight;
};

// Five columns x0..x4, one row; types set by the tests.
struct SosTest : ProblemFixture {
  MessageCollector results;
  void SetUp() override {
    ProblemFixture::SetUp();
    results.listen(env(), MessageCollector::kResults);
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "sos");
    ASSERT_EQ(st, 0);
    DenseLp p;
    p.obj = {3, 0, -8, 1, 0.5};
    p.rows = {{1, 1, 1, 1, 0}};
    p.rhs = {4};
    p.sense = "L";
    p.lb = {0, 0, 0, 0, 0};
    p.ub = {1, 3, 1, 1, 1e20};
    load_dense(env(), lp, p, true);
  }
  Problem *problem() { return reinterpret_cast<Problem *>(lp); }
  Sets stored() {
    SosView v;
    mip_sos_view(problem(), &v);
    Sets s;
    if (v.count == 0) return s;
    s.type.assign(v.type, v.count);
    if (v.priority) s.priority.assign(v.priority, v.priority + v.count);
    s.begin.assign(v.begin, v.begin + v.count + 1);
    s.index.assign(v.index, v.index + v.members);
    s.weight.assign(v.weight, v.weight + v.members);
    return s;
  }
  int copy(const Sets &s, int numsosnz) {
    return ZLVcopysos(env(), lp, static_cast<int>(s.type.size()), numsosnz, s.type.data(),
                      s.priority.empty() ? nullptr : s.priority.data(), s.begin.data(),
                      s.index.data(), s.weight.data());
  }
  int add(const Sets &s, int numsosnz) {
    return ZLVaddsos(env(), lp, static_cast<int>(s.type.size()), numsosnz, s.type.data(),
                     s.priority.empty() ? nullptr : s.priority.data(), s.begin.data(),
                     s.index.data(), s.weight.data());
  }
};

// Begins from 5 are rebased, members sorted by weight, the LP becomes a MIP.
TEST_F(SosTest, CopyRebasesAndSortsByWeight) {
  Sets in{"12", {}, {5, 7}, {9, 9, 9, 9, 9, 2, 0, 4, 3, 1}, {0, 0, 0, 0, 0, 3, 1, 2, 1, 1 + 1e-9}};
  ASSERT_EQ(copy(in, 10), 0) << errors.text;
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_MIP);
  const Sets s = stored();
  EXPECT_EQ(s.type, "12");
  EXPECT_TRUE(s.priority.empty());
  EXPECT_EQ(s.begin, (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(s.index, (std::vector<int>{0, 2, 3, 1, 4}));
  EXPECT_EQ(s.weight, (std::vector<double>{1, 3, 1, 1 + 1e-9, 2}));

  // numsos 0 removes every set; the problem stays a MIP.
  ASSERT_EQ(ZLVcopysos(env(), lp, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(stored().begin.size(), 0u);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_MIP);
}

// A refused copy or addition keeps the sets the problem had: every check,
// the weights' included, comes before anything is replaced or grown.  Layout
// faults are caught whatever the data-check parameter says.
TEST_F(SosTest, RefusedSetsKeepTheOldSets) {
  const Sets good{"1", {}, {0}, {0, 1}, {1, 2}};
  struct Case {
    const char *what;
    int data_check;
    Sets sets;
    int nz;
    int expected;
  };
  const Case cases[] = {
      {"weights within 1e-10",
       0,
       {"1", {}, {0}, {0, 1}, {1.0, 1.0 + 1e-11}},
       2,
       ZLV_ERR_SET_NOT_UNIQUE_WEIGHTS},
      {"negative member count", 0, good, -2, ZLV_ERR_BAD_ARGUMENT},
      {"member past the columns", 0, {"1", {}, {0}, {0, 5}, {1, 2}}, 2, ZLV_ERR_COL_INDEX_RANGE},
      {"negative member", 0, {"1", {}, {0}, {-1, 2}, {1, 2}}, 2, ZLV_ERR_COL_INDEX_RANGE},
      {"begin past the members", 0, {"11", {}, {0, 3}, {0, 1}, {1, 2}}, 2, ZLV_ERR_INDEX_RANGE},
      {"first begin past the members", 0, {"1", {}, {3}, {0, 1}, {1, 2}}, 2, ZLV_ERR_BAD_ARGUMENT},
      {"unknown type", 1, {"3", {}, {0}, {0, 1}, {1, 2}}, 2, ZLV_ERR_ILLEGAL_SOSTYPE},
      {"negative priority", 1, {"1", {-1}, {0}, {0, 1}, {1, 2}}, 2, ZLV_ERR_NEGATIVE_PRIORITY},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(copy(good, 2), 0);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, c.data_check);
    EXPECT_EQ(copy(c.sets, c.nz), c.expected) << c.what;
    EXPECT_EQ(stored().begin.size(), 2u) << c.what;
    EXPECT_EQ(add(c.sets, c.nz), c.expected) << c.what;
    EXPECT_EQ(stored().begin.size(), 2u) << c.what;
  }
  EXPECT_EQ(ZLVcopysos(env(), lp, 1, 2, nullptr, nullptr, good.begin.data(), good.index.data(),
                       good.weight.data()),
            ZLV_ERR_NULL_POINTER);
}

TEST_F(SosTest, AddAppendsAndFillsMissingPriorities) {
  ASSERT_EQ(copy({"1", {}, {0}, {0, 1}, {2, 1}}, 2), 0);
  ASSERT_EQ(add({"2", {7}, {3}, {0, 0, 0, 4, 2, 3}, {0, 0, 0, 3, 2, 1}}, 6), 0);
  Sets s = stored();
  EXPECT_EQ(s.type, "12");
  EXPECT_EQ(s.priority, (std::vector<int>{0, 7}));
  EXPECT_EQ(s.begin, (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(s.index, (std::vector<int>{1, 0, 3, 2, 4}));
  // New sets without priorities next to sets with them get 0.
  ASSERT_EQ(add({"1", {}, {0}, {3, 4}, {1, 2}}, 2), 0);
  EXPECT_EQ(stored().priority, (std::vector<int>{0, 7, 0}));
}

// A set without members is not stored, with a warning naming it: it
// constrains nothing and no file holds it.  The other sets of the call are
// stored as given; a call whose sets are all empty stores none.
TEST_F(SosTest, SetsWithoutMembersAreNotStored) {
  ASSERT_EQ(copy({"121", {4, 5, 6}, {0, 2, 2}, {0, 1, 2, 3}, {1, 2, 1, 2}}, 4), 0);
  EXPECT_NE(warnings.text.find("SOS set 1 has no members"), std::string::npos) << warnings.text;
  Sets s = stored();
  EXPECT_EQ(s.type, "11");
  EXPECT_EQ(s.priority, (std::vector<int>{4, 6}));
  EXPECT_EQ(s.begin, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(ZLVgetnumsos(env(), lp), 2);

  warnings.text.clear();
  ASSERT_EQ(add({"22", {}, {0, 0}, {3, 4}, {1, 2}}, 2), 0);
  EXPECT_NE(warnings.text.find("SOS set 0 has no members"), std::string::npos) << warnings.text;
  s = stored();
  EXPECT_EQ(s.type, "112");
  EXPECT_EQ(s.begin, (std::vector<int>{0, 2, 4, 6}));
  EXPECT_EQ(s.index, (std::vector<int>{0, 1, 2, 3, 3, 4}));

  // Members before the first set's begin belong to no set.
  ASSERT_EQ(copy({"1", {1}, {2}, {0, 1}, {1, 2}}, 2), 0);
  EXPECT_EQ(ZLVgetnumsos(env(), lp), 0);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_MIP);
  ASSERT_EQ(copy({"1", {}, {0}, {0, 1}, {1, 2}}, 2), 0);
  ASSERT_EQ(add({"1", {}, {2}, {0, 1}, {1, 2}}, 2), 0);
  EXPECT_EQ(ZLVgetnumsos(env(), lp), 1);
}

TEST_F(SosTest, DeleteCompactsAndReportsNewIndices) {
  for (bool with_priority : {false, true}) {
    Sets in{"121", {}, {0, 2, 4}, {0, 1, 2, 3, 3, 4}, {1, 2, 1, 2, 1, 2}};
    if (with_priority) in.priority = {1, 2, 3};
    ASSERT_EQ(copy(in, 6), 0);
    std::vector<int> del = {0, 1, 0};
    ASSERT_EQ(ZLVEdelsetsos(env(), lp, del.data()), 0);
    EXPECT_EQ(del, (std::vector<int>{0, -1, 1}));
    const Sets s = stored();
    EXPECT_EQ(s.type, "11");
    EXPECT_EQ(s.begin, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(s.index, (std::vector<int>{0, 1, 3, 4}));
    if (with_priority) {
      EXPECT_EQ(s.priority, (std::vector<int>{1, 3}));
    }
    del = {1, 1};
    ASSERT_EQ(ZLVEdelsetsos(env(), lp, del.data()), 0);
    EXPECT_EQ(stored().begin.size(), 0u);
  }
  EXPECT_EQ(ZLVEdelsetsos(env(), lp, nullptr), 0);  // no sets: nothing to do
}

// Deleting columns drops their members (and a set left with one member)
// and renumbers the others; the order follows too.
TEST_F(SosTest, DeletedColumnsLeaveSetsAndOrder) {
  ASSERT_EQ(copy({"11", {}, {0, 2}, {0, 1, 1, 2, 4}, {1, 2, 1, 2, 3}}, 5), 0);
  const int idx[] = {4, 1, 2};
  const int pri[] = {5, 6, 7};
  const int dir[] = {1, -1, 0};
  ASSERT_EQ(ZLVcopyorder(env(), lp, 3, idx, pri, dir), 0);
  ASSERT_EQ(ZLVdelcols(env(), lp, 0, 0), 0);
  const Sets s = stored();
  EXPECT_EQ(s.begin, (std::vector<int>{0, 3}));
  EXPECT_EQ(s.index, (std::vector<int>{0, 1, 3}));
  const PriorityOrder *o = problem()->mip->order;
  ASSERT_EQ(o->count, 3);
  EXPECT_EQ(std::vector<int>(o->index, o->index + 3), (std::vector<int>{3, 0, 1}));
  EXPECT_EQ(std::string(o->direction, 3), "UDN");
}

// A set goes when a deletion leaves it fewer than two members; a set given
// with one member that loses none stays.
TEST_F(SosTest, DeletionDropsOnlySetsItShrinks) {
  ASSERT_EQ(copy({"12", {}, {0, 2}, {0, 1, 3}, {1, 2, 5}}, 3), 0);
  ASSERT_EQ(ZLVdelcols(env(), lp, 1, 1), 0);
  const Sets s = stored();
  EXPECT_EQ(s.type, "2");
  EXPECT_EQ(s.begin, (std::vector<int>{0, 1}));
  EXPECT_EQ(s.index, (std::vector<int>{2}));
}

TEST_F(SosTest, OrderCopyAndItsChecks) {
  const int idx[] = {0, 2, 2};
  const int dir[] = {1, -1, 7};
  EXPECT_EQ(ZLVcopyorder(env(), lp, 3, idx, nullptr, dir), ZLV_ERR_NOT_MIP);
  ASSERT_EQ(ZLVcopyctype(env(), lp, "BIBCI"), 0);
  ASSERT_EQ(ZLVcopyorder(env(), lp, 3, idx, nullptr, dir), 0);
  const PriorityOrder *o = problem()->mip->order;
  EXPECT_EQ(o->priority, nullptr);
  EXPECT_EQ(std::string(o->direction, 3), "UDN");

  // A refused order leaves the order as it was.
  auto kept = [&] {
    const PriorityOrder *k = problem()->mip->order;
    return k && k->count == 3 && std::string(k->direction, 3) == "UDN";
  };
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1);
  EXPECT_EQ(ZLVcopyorder(env(), lp, 3, idx, nullptr, dir), ZLV_ERR_ILLEGAL_DIRECTION);
  EXPECT_TRUE(kept());
  const int neg[] = {1, -2, 0};
  EXPECT_EQ(ZLVcopyorder(env(), lp, 3, idx, neg, nullptr), ZLV_ERR_NEGATIVE_PRIORITY);
  EXPECT_TRUE(kept());
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  const int out[] = {5};
  EXPECT_EQ(ZLVcopyorder(env(), lp, 1, out, nullptr, nullptr), ZLV_ERR_COL_INDEX_RANGE);
  EXPECT_TRUE(kept());
  EXPECT_EQ(ZLVcopyorder(env(), lp, -1, idx, nullptr, nullptr), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_TRUE(kept());
  ASSERT_EQ(ZLVcopyorder(env(), lp, 1, idx, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVcopyorder(env(), lp, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(problem()->mip->order, nullptr);
}

struct Generated {
  int status = 0, count = 0;
  int *index = nullptr, *priority = nullptr;
  char *direction = nullptr;
  ~Generated() {
    mem_free(index);
    mem_free(priority);
    mem_free(direction);
  }
  std::vector<std::pair<int, int>> entries() const {
    std::vector<std::pair<int, int>> v;
    for (int k = 0; k < count; ++k) v.emplace_back(index[k], priority[k]);
    return v;
  }
};

void generate(Environment *env, Problem *lp, int rule, Generated *g) {
  g->status =
      generate_priority_order(env, lp, rule, &g->count, &g->index, &g->priority, &g->direction);
}

using Entries = std::vector<std::pair<int, int>>;

TEST_F(SosTest, GeneratedOrders) {
  Environment *e = reinterpret_cast<Environment *>(env());
  // Types B I B C I; costs 3 0 -8 1 0.5; x3 is an SOS member.
  ASSERT_EQ(ZLVcopyctype(env(), lp, "BIBCI"), 0);
  ASSERT_EQ(copy({"1", {}, {0}, {3, 4}, {1, 2}}, 2), 0);
  {
    // Keys 3, 0, 8, 1, 0.5 over four costly columns: width 8 * 0.25 / 4 = 0.5,
    // so x1, x4 and x3 share the lowest class.
    Generated g;
    generate(e, problem(), 1, &g);
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.entries(), (Entries{{0, 2}, {1, 1}, {2, 3}, {3, 1}, {4, 1}}));
    EXPECT_EQ(std::string(g.direction, g.count), "NNNNN");
    EXPECT_NE(results.text.find("Generated priority order by decreasing cost.\n"),
              std::string::npos);
  }
  {
    // Rule 3: per coefficient (x4 has none: key 0), priorities reversed.
    Generated g;
    generate(e, problem(), 3, &g);
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.entries(), (Entries{{0, 2}, {1, 4}, {2, 1}, {3, 3}, {4, 4}}));
  }
  {
    // Rule 2: ranges B 1, x1 3, x4 infinite; R = 3.
    Generated g;
    generate(e, problem(), 2, &g);
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.entries(), (Entries{{0, 5}, {1, 2}, {2, 5}, {4, 1}}));
  }
  {
    Generated g;
    generate(e, problem(), 4, &g);
    EXPECT_EQ(g.status, ZLV_ERR_BAD_ARGUMENT);
  }
  // All costs zero: every non-continuous column gets 1.
  const int all[] = {0, 1, 2, 3, 4};
  const double zero[] = {0, 0, 0, 0, 0};
  ASSERT_EQ(ZLVchgobj(env(), lp, 5, all, zero), 0);
  {
    Generated g;
    generate(e, problem(), 1, &g);
    EXPECT_EQ(g.entries(), (Entries{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  }
  // An integer range beyond the int limit cannot be ranked.
  const int one[] = {1};
  const char up[] = {'U'};
  const double big[] = {3e9};
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, one, up, big), 0);
  {
    Generated g;
    generate(e, problem(), 2, &g);
    EXPECT_EQ(g.status, -ZLV_ERR_MAGNITUDE_VARIABLE_EXCEEDS_INTEGER_LIMIT);
    EXPECT_EQ(g.count, 0);
    EXPECT_NE(errors.text.find("Magnitude of variable c1: 3e+09 exceeds\n      integer limit"),
              std::string::npos)
        << errors.text;
  }
}

// A clone carries the types and sets (not the order).
TEST_F(SosTest, CloneCopiesTypesAndSets) {
  ASSERT_EQ(ZLVcopyctype(env(), lp, "BIBCI"), 0);
  ASSERT_EQ(copy({"2", {4}, {0}, {0, 1, 2}, {3, 2, 1}}, 3), 0);
  const int idx[] = {1};
  ASSERT_EQ(ZLVcopyorder(env(), lp, 1, idx, nullptr, nullptr), 0);
  int st = 0;
  ZLVlp clone = ZLVcloneprob(env(), lp, &st);
  ASSERT_NE(clone, nullptr);
  const Problem *c = reinterpret_cast<Problem *>(clone);
  EXPECT_EQ(std::string(c->data->ctype, 5), "BIBCI");
  SosView v;
  mip_sos_view(c, &v);
  ASSERT_EQ(v.count, 1);
  EXPECT_EQ(v.priority[0], 4);
  EXPECT_EQ(std::vector<int>(v.index, v.index + 3), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(c->mip->order, nullptr);
  ZLVfreeprob(env(), &clone);
}

}  // namespace
