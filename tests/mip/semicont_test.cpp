// The rewrite of semi-continuous and semi-integer columns with indicator
// columns and linking rows: the rewritten model, illegal bounds, the
// priority order and MIP start extended to the indicators, and the undo.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "dense_lp.h"
#include "env/env.h"
#include "env/mem.h"
#include "mip/mip.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem_fixture.h"
#include "zolva.h"

namespace {

// x0 of type 'I' in [0, 4], x1 of type 'S' in [2, 5], one row, named.
struct SemicontTest : ProblemFixture {
  Environment *E() { return reinterpret_cast<Environment *>(env()); }
  Problem *P() { return reinterpret_cast<Problem *>(lp); }

  // Frees the current problem and builds a new one, so a test can call this in a loop and no case
  // sees the columns, rows or MIP data left by the one before. Only x1's bounds and the types
  // vary; x0 + x1 <= 6 stays fixed. It must return void because ASSERT_* leaves with a plain
  // return.
  void load(double lb1, double ub1, const char *types = "IS") {
    int st = 0;
    ZLVfreeprob(env(), &lp);
    lp = ZLVcreateprob(env(), &st, "semi");
    ASSERT_EQ(st, 0);
    DenseLp p;
    p.obj = {1, 2};
    p.rows = {{1, 1}};
    p.rhs = {6};
    p.sense = "L";
    p.lb = {0, lb1};
    p.ub = {4, ub1};
    load_dense(env(), lp, p, true);
    // The type string holds one character per column, so the columns have to be loaded first.
    ASSERT_EQ(ZLVcopyctype(env(), lp, types), 0);
  }
  void SetUp() override {
    ProblemFixture::SetUp();
    load(2, 5);
  }
  // Sized from the current column count, so the indicator is included while the rewrite is in
  // force: three values then, two after the undo.
  std::vector<double> bounds(bool upper) {
    std::vector<double> v(static_cast<size_t>(ZLVgetnumcols(env(), lp)));
    const int n = static_cast<int>(v.size());
    EXPECT_EQ((upper ? ZLVgetub : ZLVgetlb)(env(), lp, v.data(), 0, n - 1), 0);
    return v;
  }
  std::string types() {
    // Filled with '?' so that an entry the call leaves unwritten shows up as a mismatch.
    std::string t(static_cast<size_t>(ZLVgetnumcols(env(), lp)), '?');
    EXPECT_EQ(ZLVgetctype(env(), lp, t.data(), 0, static_cast<int>(t.size()) - 1), 0);
    return t;
  }
  // Row i as (column, value) pairs, its sense and its name.
  std::vector<std::pair<int, double>> row(int i, char *sense, std::string *name) {
    int nz = 0, beg = 0, surplus = 0;
    // Room for four entries is enough here: the row of the model and each linking row hold two.
    int ind[4];
    double val[4];
    EXPECT_EQ(ZLVgetrows(env(), lp, &nz, &beg, ind, val, 4, &surplus, i, i), 0);
    EXPECT_EQ(ZLVgetsense(env(), lp, sense, i, i), 0);
    char *np = nullptr;
    char store[32];
    EXPECT_EQ(ZLVgetrowname(env(), lp, &np, store, sizeof store, &surplus, i, i), 0);
    *name = np ? np : "";
    std::vector<std::pair<int, double>> r;
    for (int k = 0; k < nz; ++k) r.emplace_back(ind[k], val[k]);
    return r;
  }
  // A MIP start of the given entries, owned by the problem.
  void give_start(const std::vector<int> &cols, const std::vector<double> &values) {
    // Comes from the library's own allocators because the problem takes ownership. cols and values
    // must have the same length, as both arrays are sized by cols.
    MipStart *s = mem_calloc_n<MipStart>(1);
    s->count = static_cast<int>(cols.size());
    s->index = mem_alloc_n<int>(cols.size());
    s->value = mem_alloc_n<double>(cols.size());
    std::copy(cols.begin(), cols.end(), s->index);
    std::copy(values.begin(), values.end(), s->value);
    int st = 0;
    // The MIP data must exist before the start can be hung on it. The pointer is simply
    // overwritten, so call this on a freshly loaded problem.
    ASSERT_NE(mip_need_data(E(), P(), &st), nullptr);
    P()->mip->start = s;
  }
};

TEST_F(SemicontTest, ColumnIsRewrittenWithIndicatorAndRowsThenRestored) {
  ASSERT_EQ(semicont_transform(E(), P()), 0);
  EXPECT_EQ(types(), "ICB");
  // x1's lower bound drops from 2 to 0 so that x1 = 0 becomes feasible; the 2 lives on in the
  // first linking row.
  EXPECT_EQ(bounds(false), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(bounds(true), (std::vector<double>{4, 5, 1}));
  ASSERT_EQ(ZLVgetnumrows(env(), lp), 3);
  char sense = '?';
  std::string name;
  using Row = std::vector<std::pair<int, double>>;
  // Together the two rows give x1 its meaning: z = 0 forces 0 <= x1 <= 0, z = 1 gives 2 <= x1 <=
  // 5.
  EXPECT_EQ(row(1, &sense, &name), (Row{{1, 1.0}, {2, -2.0}}));  // x - 2z >= 0
  EXPECT_EQ(sense, 'G');
  EXPECT_EQ(name, "SCLB_c1");
  EXPECT_EQ(row(2, &sense, &name), (Row{{1, 1.0}, {2, -5.0}}));  // x - 5z <= 0
  EXPECT_EQ(sense, 'L');
  EXPECT_EQ(name, "SCUB_c1");
  char *np = nullptr;
  char store[16];
  int surplus = 0;
  ASSERT_EQ(ZLVgetcolname(env(), lp, &np, store, sizeof store, &surplus, 2, 2), 0);
  EXPECT_STREQ(np, "SCBV_c1");

  semicont_untransform(E(), P());
  EXPECT_EQ(types(), "IS");
  EXPECT_EQ(bounds(false), (std::vector<double>{0, 2}));
  EXPECT_EQ(bounds(true), (std::vector<double>{4, 5}));
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 1);
  // A null semicont record marks that no rewrite is in force.
  EXPECT_EQ(P()->mip->semicont, nullptr);
}

// The undo deletes the indicator columns only: a set of one member, which
// loses none of its members, stays through a search, whatever its end, and
// through presolve.
TEST_F(SemicontTest, SetOfOneMemberSurvivesTheRewrite) {
  const char type = '2';
  const int beg = 0, member = 0;
  const double weight = -2.5;
  // The lambdas read the fixture's lp when called, not when built, so each works on the problem
  // load has just made.
  const struct {
    const char *what;
    std::function<int()> call;
  } calls[] = {
      {"mipopt", [&] { return ZLVmipopt(env(), lp); }},
      {"presolve", [&] { return ZLVpresolve(env(), lp, 'd'); }},
      {"infeasible mipopt", [&] {
         const int row = 0;
         const double below = -1;  // x0 + x1 <= -1 with x >= 0
         EXPECT_EQ(ZLVchgrhs(env(), lp, 1, &row, &below), 0);
         return ZLVmipopt(env(), lp);
       }},
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c.what);
    load(2, 5);
    ASSERT_EQ(ZLVcopysos(env(), lp, 1, 1, &type, nullptr, &beg, &member, &weight), 0);
    // The status is not compared, since the cases end differently; what counts is the model left
    // behind.
    c.call();
    EXPECT_EQ(ZLVgetnumsos(env(), lp), 1);
    EXPECT_EQ(types(), "IS");
  }
}

TEST_F(SemicontTest, SemiIntegerBecomesIntegerAndProblemsWithoutAreUntouched) {
  // 'N' is the semi-integer type: its column turns into 'I' rather than 'C', and gains a binary
  // indicator in the same way.
  load(1, 3, "IN");
  ASSERT_EQ(semicont_transform(E(), P()), 0);
  EXPECT_EQ(types(), "IIB");
  semicont_untransform(E(), P());
  EXPECT_EQ(types(), "IN");

  load(1, 3, "IC");
  ASSERT_EQ(semicont_transform(E(), P()), 0);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 2);
  // With no 'S' or 'N' column the call succeeds and adds nothing; the MIP data may be absent,
  // hence the null test first.
  EXPECT_TRUE(!P()->mip || !P()->mip->semicont);
}

TEST_F(SemicontTest, IllegalBoundsAreRefusedWithTheColumnIndex) {
  struct Case {
    // The upper bound becomes a coefficient of a linking row, so it must be finite. Equal bounds
    // are legal: 4 .. 4 means x1 is 0 or 4.
    double lb, ub;
    bool legal;
  } cases[] = {
      {2, ZLV_INFBOUND, false}, {-1, 5, false}, {3, 2, false}, {4, 4, true}, {0, 5, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.lb << " .. " << c.ub);
    load(c.lb, c.ub);
    // Cleared so the search below cannot match a message from an earlier case.
    errors.text.clear();
    const int st = semicont_transform(E(), P());
    if (c.legal) {
      EXPECT_EQ(st, 0);
      semicont_untransform(E(), P());
      continue;
    }
    EXPECT_EQ(st, -ZLV_ERR_ILLEGAL_BDS_SEMI_CONTINUOUS_SEMI);
    EXPECT_NE(errors.text.find("Illegal bds. on semi-continuous or semi-integer variable 1"),
              std::string::npos)
        << errors.text;
    // A refusal leaves the model as it was, with no indicator added.
    EXPECT_EQ(ZLVgetnumcols(env(), lp), 2);
    EXPECT_EQ(types(), "IS");
  }
}

TEST_F(SemicontTest, IndicatorInheritsPriorityAndDirection) {
  const int idx[] = {0, 1}, pri[] = {3, 7}, dir[] = {0, 1};
  ASSERT_EQ(ZLVcopyorder(env(), lp, 2, idx, pri, dir), 0);
  ASSERT_EQ(semicont_transform(E(), P()), 0);
  const PriorityOrder *o = P()->mip->order;
  // The indicator's entry is appended after the two given ones and copies x1's: priority 7 and
  // direction 1, stored as 'U'.
  ASSERT_EQ(o->count, 3);
  EXPECT_EQ(o->index[2], 2);
  EXPECT_EQ(o->priority[2], 7);
  EXPECT_EQ(o->direction[2], 'U');
  semicont_untransform(E(), P());
  EXPECT_EQ(P()->mip->order->count, 2);
}

// The indicator's start value follows the column's; the column's own value
// is set aside while the rewrite is in force and comes back afterwards.
TEST_F(SemicontTest, StartValuesSetTheIndicatorAndSurviveTheUndo) {
  struct Case {
    std::vector<int> cols;
    std::vector<double> values;
    double indicator;
  } cases[] = {
      {{0, 1}, {1, 0}, 0},
      {{0, 1}, {1, 3}, 1},
      {{0}, {1}, 1},  // no value: the indicator may be 1
  };
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, 1), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cols.size() > 1 ? c.values[1] : -1);
    load(2, 5);
    give_start(c.cols, c.values);
    ASSERT_EQ(semicont_transform(E(), P()), 0);
    // Read again after the undo, so this relies on the undo editing the same MipStart in place.
    const MipStart *s = P()->mip->start;
    ASSERT_EQ(s->count, static_cast<int>(c.cols.size()) + 1);
    EXPECT_EQ(s->index[s->count - 1], 2);
    EXPECT_EQ(s->value[s->count - 1], c.indicator);
    if (c.cols.size() > 1) {
      // x1's entry keeps its position and only its value is replaced; when x1 has no entry there
      // is nothing to set aside.
      EXPECT_EQ(s->value[1], 1e20);
    }
    semicont_untransform(E(), P());
    ASSERT_EQ(s->count, static_cast<int>(c.cols.size()));
    EXPECT_EQ(std::vector<double>(s->value, s->value + s->count), c.values);
  }
}

}  // namespace
