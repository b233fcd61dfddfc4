// Crush and uncrush of linear forms: a form and its crushed (uncrushed)
// image take the same value at corresponding points of the two problems,
// checked on random LPs, plus the cases the rewriting must get right and
// its failures.
#include <cmath>

#include "lp_checks.h"
#include "presolve_fixture.h"
#include "random_lp.h"

namespace {

// A form with its constant.
struct Form {
  std::vector<int> ind;
  std::vector<double> val;
  double offset = 0.0;
  double at(const std::vector<double> &x) const {
    double s = offset;
    for (size_t k = 0; k < ind.size(); ++k) s += val[k] * x[ind[k]];
    return s;
  }
};

class FormTest : public PresolveTest {
 protected:
  void SetUp() override {
    PresolveTest::SetUp();
    warnings.listen(env(), MessageCollector::kWarning);
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  }
  MessageCollector warnings;

  // Whether presolve removed a column that no linear form of the reduced
  // columns stands for: merged with a parallel column, or a slack column.
  bool not_linear() {
    for (const PostsolveRecord *r = rec()->stack; r; r = r->next) {
      if (r->kind == PS_SLACK_COLUMN_DOWN || r->kind == PS_SLACK_COLUMN_UP) return true;
    }
    for (int j = 0; j < rec()->ncols; ++j) {
      if (rec()->colmap[j] == PRE_COL_MERGED) return true;
    }
    return false;
  }
  // Crushes (uncrushes) f; status in *st.
  Form crush(const Form &f, int *st, bool up = false, int room = 64) {
    Form out;
    out.ind.assign(room, -1);
    out.val.assign(room, 0.0);
    int len = -1;
    const int n = static_cast<int>(f.ind.size());
    *st = (up ? ZLVuncrushform : ZLVcrushform)(env(), lp, n, f.ind.data(), f.val.data(), &len,
                                              &out.offset, out.ind.data(), out.val.data());
    out.ind.resize(std::max(len, 0));
    out.val.resize(std::max(len, 0));
    return out;
  }
};

TEST_F(FormTest, CrushedFormsKeepTheirValue) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(-3, 3);
  int checked = 0;
  for (unsigned seed = 1; seed <= 500; ++seed) {
    RandomLp gen(seed);
    const DenseLp p = gen.make();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (" << gen.names() << ")\n"
                                    << describe(p));
    load(p);
    if (ZLVpresolve(env(), lp, 2) != 0 || !rec() || !rec()->reduced) continue;
    const int rn = ZLVgetnumcols(env(), rec()->reduced);
    // Any point of the reduced problem and the original point it stands for.
    std::vector<double> prex(rn);
    for (double &v : prex) v = value(rng);
    std::vector<double> x(p.n());
    ASSERT_EQ(ZLVuncrushx(env(), lp, x.data(), prex.data()), 0);
    Form f;
    for (int j = 0; j < p.n(); ++j) {
      f.ind.push_back(j);
      f.val.push_back(value(rng));
    }
    int st = 0;
    const Form g = crush(f, &st, false, rn);
    // A column merged with a parallel one, or a slack column removed
    // between the envelopes of its row, has no linear form in the reduced
    // columns: the crush refuses the form.
    if (not_linear()) {
      EXPECT_EQ(st, ZLV_ERR_CANNOT_CRUSH_SOLUTION);
      continue;
    }
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(g.at(prex), f.at(x), 1e-9 * (1 + std::fabs(f.at(x))));
    // Uncrushing a form over the reduced columns.
    Form h;
    for (int c = 0; c < rn; ++c) {
      h.ind.push_back(c);
      h.val.push_back(value(rng));
    }
    const Form back = crush(h, &st, true, rec()->ncols);
    ASSERT_EQ(st, 0);
    // The range columns behind the structural ones stand for themselves.
    std::vector<double> all = x;
    for (int j = p.n(); j < rec()->ncols; ++j) {
      all.push_back(rec()->colmap[j] >= 0 ? prex[rec()->colmap[j]] : 0.0);
    }
    EXPECT_NEAR(back.at(all), h.at(prex), 1e-9 * (1 + std::fabs(h.at(prex))));
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST_F(FormTest, RemovedColumnsAreReplaced) {
  // x0 free in 2 x0 + x1 = 4 (substituted out), x2 fixed at 4, x1 and x3
  // kept by the last two rows, which no reduction removes.
  load({1, {1, -1, 1, -1}, {{2, 1, 0, 0}, {0, 2, 1, 1}, {0, 1, 0, 2}}, {4, 9, 8}, "ELL",
        {-kInf, 0, 4, 0}, {kInf, 10, 4, 10}, {}});
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_NE(find(PS_FREE_COLUMN_SINGLETON, 0), nullptr);
  const int x1 = rec()->colmap[1];
  const int x3 = rec()->colmap[3];
  ASSERT_GE(x1, 0);
  ASSERT_GE(x3, 0);
  struct Case {
    const char *what;
    Form in;
    Form out;  // reduced indices of x1 and x3 as 1 and 3
  };
  const Case cases[] = {
      {"2 x3 + 3 x2 with x2 at 4", {{3, 2}, {2, 3}}, {{3}, {2}, 12}},
      {"the last coefficient of a column wins", {{3, 2, 3}, {1, 3, 2}}, {{3}, {2}, 12}},
      {"x0 through its row", {{0}, {1}}, {{1}, {-0.5}, 2}},
      {"x0 and x1 cancel out", {{0, 1}, {2, 1}}, {{}, {}, 4}},
      {"tiny coefficients drop", {{1, 3}, {1e-14, 1}}, {{3}, {1}, 0}},
  };
  for (const Case &c : cases) {
    int st = -1;
    const Form got = crush(c.in, &st);
    ASSERT_EQ(st, 0) << c.what;
    std::vector<int> want;
    for (int j : c.out.ind) want.push_back(j == 1 ? x1 : x3);
    EXPECT_EQ(got.ind, want) << c.what;
    EXPECT_EQ(got.val, c.out.val) << c.what;
    EXPECT_EQ(got.offset, c.out.offset) << c.what;
  }
  // The variant for the problem object keeps the original indices.
  int len = 0;
  double offset = 0, oval[4];
  int oind[4];
  const int ind[] = {0, 3};
  const double val[] = {2, 1};
  ASSERT_EQ(pre_crush_form_orig(env(), lp, 2, ind, val, &len, &offset, oind, oval), 0);
  ASSERT_EQ(len, 2);
  EXPECT_EQ(oind[0], 3);
  EXPECT_EQ(oind[1], 1);
  EXPECT_EQ(oval[1], -1.0);
  EXPECT_EQ(offset, 4.0);
}

TEST_F(FormTest, MergedColumns) {
  // x1 merged into x0 with ratio 2, x0 at bound 1 and x1 at 2 when the
  // bound was opened; x2 kept.
  load({1, {1, 1, 1}, {{1, 2, 1}}, {10}, "L", {1, 2, 0}, {10, 10, 10}, {}});
  const DenseLp reduced = {1, {1, 1}, {{1, 1}}, {10}, "L", {-kInf, 0}, {kInf, 10}, {}};
  for (const int kind : {PS_DUPLICATE_COLUMN_MERGED, PS_DUPLICATE_COLUMN_OPEN}) {
    SCOPED_TRACE(kind);
    hand_record({0, PRE_COL_MERGED, 1}, {0}, &reduced);
    push(kind, 0, {{0, 1}, {0, 2}, {1, 2}});
    int st = 0;
    // Neither column of the pair can be crushed.
    crush({{2, 0}, {1, 1}}, &st);
    EXPECT_EQ(st, ZLV_ERR_CANNOT_CRUSH_SOLUTION);
    crush({{1}, {1}}, &st);
    EXPECT_EQ(st, ZLV_ERR_CANNOT_CRUSH_SOLUTION);
    // 3 z + x2 becomes 3 x0 + 1.5 x1 + x2, less 3 * 1 + 1.5 * 2 where the
    // bound was opened.
    const Form up = crush({{0, 1}, {3, 1}}, &st, true);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(up.ind, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(up.val, (std::vector<double>{3, 1, 1.5}));
    EXPECT_EQ(up.offset, kind == PS_DUPLICATE_COLUMN_OPEN ? -6.0 : 0.0);
  }
  // A failed crush leaves the scratch clean: the next form is unaffected.
  int st = 0;
  const Form next = crush({{2}, {5}}, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(next.ind, (std::vector<int>{1}));
  EXPECT_EQ(next.val, (std::vector<double>{5}));
}

TEST_F(FormTest, Failures) {
  // x1 fixed; x0 and x2 kept by both rows.
  load({1, {-1, 1, -1}, {{1, 1, 2}, {2, 0, 1}}, {6, 4}, "LL", {0, 2, 0}, {10, 2, 10}, {}});
  const int ind[] = {0, 7};
  const double val[] = {1, 1};
  int len = 11, oind[2] = {9, 9};
  double offset = 11, oval[2] = {9, 9};
  auto both = [&](ZLVenv e, ZLVlp l, int n, const int *i, int *plen) {
    return std::vector<int>{ZLVcrushform(e, l, n, i, val, plen, &offset, oind, oval),
                            ZLVuncrushform(e, l, n, i, val, plen, &offset, oind, oval)};
  };
  using Codes = std::vector<int>;
  EXPECT_EQ(both(env(), lp, 1, ind, &len), Codes(2, ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED));
  EXPECT_EQ(both(nullptr, lp, 1, ind, &len), Codes(2, ZLV_ERR_NO_ENVIRONMENT));
  EXPECT_EQ(both(env(), nullptr, 1, ind, &len), Codes(2, ZLV_ERR_NOT_SINGLE_PROBLEM));
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_NE(rec()->reduced, nullptr);
  EXPECT_EQ(both(env(), lp, -1, ind, &len), Codes(2, ZLV_ERR_BAD_ARGUMENT));
  EXPECT_EQ(both(env(), lp, 1, ind, nullptr), Codes(2, ZLV_ERR_BAD_ARGUMENT));
  errors.text.clear();
  EXPECT_EQ(both(env(), lp, 2, ind, &len), Codes(2, ZLV_ERR_COL_INDEX_RANGE));
  EXPECT_EQ(occurrences(errors.text, "Column index 7 out of range"), 2);
  // Length 0 warns and leaves the outputs alone.
  warnings.text.clear();
  EXPECT_EQ(both(env(), lp, 0, ind, &len), Codes(2, 0));
  EXPECT_EQ(occurrences(warnings.text, "Warning: form length is zero.\n"), 2);
  EXPECT_EQ(len, 11);
  EXPECT_EQ(offset, 11.0);
  lp->probtype = ZLV_PROB_QP;
  EXPECT_EQ(both(env(), lp, 1, ind, &len), Codes(2, ZLV_ERR_NOT_FOR_QP));
  lp->probtype = ZLV_PROB_LP;
  rec()->dual_form = 1;
  EXPECT_EQ(both(env(), lp, 1, ind, &len), Codes(2, ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL));
  // Everything eliminated: crushing still works, uncrushing has nothing to go from.
  load({1, {1, 1}, {{1, 1}}, {4}, "L", {1, 2}, {1, 2}, {}});
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_EQ(rec()->reduced, nullptr);
  EXPECT_EQ(both(env(), lp, 1, ind, &len), (Codes{0, ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED}));
  EXPECT_EQ(len, 0);
  EXPECT_EQ(offset, 1.0);
}

}  // namespace
