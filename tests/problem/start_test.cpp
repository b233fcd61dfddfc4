// Starts and norms: installing, reading back, copying between problems.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "problem/problem.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "test_support.h"
#include "zolva.h"

namespace {

const double kInf = ZLV_INFBOUND;

// Rows 'L', 'G', 'E'; columns
//   c0: row 0 1.0, row 1 2000.0;  c1: row 1 3.0, row 2 0.001;  c2: row 0 5.0, row 2 4.0.
// The spread makes the problem worth scaling.
struct Model {
  double obj[3] = {1.0, 2.0, -1.0};
  double rhs[3] = {4.0, 1.0, 2.0};
  char sense[3] = {'L', 'G', 'E'};
  int matbeg[3] = {0, 2, 4};
  int matcnt[3] = {2, 2, 2};
  int matind[6] = {0, 1, 1, 2, 0, 2};
  double matval[6] = {1.0, 2000.0, 3.0, 0.001, 5.0, 4.0};
  double lb[3] = {0.0, 0.0, 0.0};
  double ub[3] = {kInf, kInf, kInf};
  // A problem the library owns: scaling works in its arrays (a problem
  // loaded over the caller's is never scaled).
  ZLVlp load(ZLVenv env, int objsen = 1, int nrows = 3) {
    // Passing a smaller nrows changes the row count alone. The caller must first remove the matrix
    // entries of the dropped rows, as CopyStartRefusals does through matcnt.
    int st = 0;
    ZLVlp lp = ZLVcreateprob(env, &st, "start");
    if (lp && ZLVcopylp(env, lp, 3, nrows, objsen, obj, rhs, sense, matbeg, matcnt, matind,
                        matval, lb, ub, nullptr) != 0)
      ZLVfreeprob(env, &lp);
    return lp;
  }
};

class StartTest : public ::testing::Test {
 protected:
  EnvFixture fx;
  MessageCollector errors;
  // Two separate models, so that a test can change the data of the second problem without touching
  // the first.
  Model mdl, mdl2;
  ZLVlp lp = nullptr, lp2 = nullptr;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    errors.listen(env(), MessageCollector::kError);
  }
  // Runs before the fixture's members are destroyed, so the environment still exists when the
  // problems are freed.
  void TearDown() override {
    if (lp) ZLVfreeprob(env(), &lp);
    if (lp2) ZLVfreeprob(env(), &lp2);
  }
  std::vector<int> base(ZLVlp p) {
    // Column statuses go to elements 0 to 2 and row statuses to 3 to 5, so this fits three-row
    // problems only. The -9 shows up in a comparison if an element is not written.
    std::vector<int> b(6, -9);
    // EXPECT is needed because ASSERT returns without a value, which does not compile in a
    // function that returns a vector.
    EXPECT_EQ(ZLVgetbase(env(), p, b.data(), b.data() + 3), 0);
    return b;
  }
};

// With the row statuses below, columns 0 and 2 and row 1 are basic: three basics for three rows,
// as the dual norm calls require.
const int kCstat[3] = {1, 0, 1};
const int kRstat[3] = {0, 1, 0};
const double kX[3] = {1.0, 2.0, 0.5};
const double kSlack[3] = {0.25, -3.0, 1e-3};
// Thirds have no exact binary form, so a rounding step in a conversion would show up in the
// bitwise comparisons.
const double kDj[3] = {0.0, 7.5, -2.0 / 3.0};
const double kPi[3] = {1.0 / 3.0, -2.0, 0.5};

// Stricter than ==, which takes 0.0 and -0.0 as equal. That matters for dj[0]: it is 0.0, becomes
// -0.0 when negated for a maximization, and must come back as 0.0.
bool same_bits(const double *a, const double *b, int n) {
  return std::memcmp(a, b, sizeof(double) * n) == 0;
}

TEST_F(StartTest, AllArraysNullKeepsThePreviousStart) {
  lp = mdl.load(env());
  ASSERT_EQ(ZLVcopybase(env(), lp, kCstat, kRstat), 0);
  // The call is refused before the old start is given up, so the basis installed above can still
  // be read.
  EXPECT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(base(lp), (std::vector<int>{1, 0, 1, 0, 1, 0}));
  // A basis needs both status arrays; one alone is refused, and the earlier one stays available.
  EXPECT_EQ(ZLVcopybase(env(), lp, kCstat, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVcangetbase(env(), lp), 1);
}

TEST_F(StartTest, FailedCheckKeepsThePreviousStart) {
  lp = mdl.load(env());
  ASSERT_EQ(ZLVcopystart(env(), lp, kCstat, kRstat, kX, kSlack, kDj, kPi), 0);
  // Kept to show that the failed call leaves the very same record in place, not an equal copy.
  const StartRecord *old = lp->start;
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1), 0);
  // Element 1 holds the invalid status 4. The expected message names that position, not the value.
  const int bad_rows[3] = {0, 4, 1};
  EXPECT_EQ(ZLVcopybase(env(), lp, kCstat, bad_rows), ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION);
  EXPECT_NE(errors.text.find("Invalid status entry 1 for basis specification"), std::string::npos)
      << errors.text;
  EXPECT_EQ(errors.text.find("1253"), errors.text.rfind("1253"));  // printed once
  // The earlier start, values included, is still in place.
  EXPECT_EQ(lp->start, old);
  EXPECT_EQ(base(lp), (std::vector<int>{1, 0, 1, 0, 1, 0}));
  EXPECT_TRUE(start_has_x(lp));
  EXPECT_TRUE(start_has_pi(lp));

  // Without the check the statuses are stored as given.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0), 0);
  ASSERT_EQ(ZLVcopybase(env(), lp, kCstat, bad_rows), 0);
  EXPECT_EQ(base(lp), (std::vector<int>{1, 0, 1, 0, 4, 1}));
  EXPECT_FALSE(start_has_x(lp));  // a new start replaces the whole record
}

TEST_F(StartTest, PrimalValuesOnlyDeriveTheSlacks) {
  lp = mdl.load(env());
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, kX, nullptr, nullptr, nullptr), 0);
  const StartRecord *s = lp->start;
  EXPECT_TRUE(same_bits(s->x, kX, 3));
  // b - Ax, summed column by column.
  EXPECT_EQ(s->slack[0], 4.0 - 1.0 - 5.0 * 0.5);
  // 1 - 2000 - 6 = -2005, so the stored value is 2005. The comparison is exact, hence the terms
  // must be subtracted in the order the library uses.
  EXPECT_EQ(s->slack[1], -(1.0 - 2000.0 - 3.0 * 2.0));  // 'G': stored negated
  // Order shows here: 2 - 0.002 - 2 is rounded at the first step, whereas 2 - 2 - 0.002 would give
  // -0.002 exactly as written.
  EXPECT_EQ(s->slack[2], 2.0 - 0.001 * 2.0 - 4.0 * 0.5);
  EXPECT_FALSE(start_has_pi(lp));
  int cstat[3];
  // A start record exists but holds no statuses, which counts as having no basis.
  EXPECT_EQ(ZLVgetbase(env(), lp, cstat, nullptr), ZLV_ERR_NO_BASIS);
  EXPECT_EQ(ZLVcangetbase(env(), lp), 0);
}

TEST_F(StartTest, DualsOfAMaximizationAreStoredNegated) {
  lp = mdl.load(env(), -1);
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, nullptr, nullptr, nullptr, kPi), 0);
  const StartRecord *s = lp->start;
  // The duals are stored in the sign of a minimization, so a problem with objective sense -1 gets
  // them negated on the way in.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->pi[i], -kPi[i]);
  // Derived d = c - A'pi, then negated.
  EXPECT_DOUBLE_EQ(s->dj[0], -(1.0 - (kPi[0] + 2000.0 * kPi[1])));
  // The unsigned value is 2 - (-6 + 0.0005) = 7.9995, stored as -7.9995. These checks allow a few
  // units in the last place, so the order of summation is not fixed as it is for the slacks.
  EXPECT_DOUBLE_EQ(s->dj[1], -(2.0 - (3.0 * kPi[1] + 0.001 * kPi[2])));
  EXPECT_DOUBLE_EQ(s->dj[2], -(-1.0 - (5.0 * kPi[0] + 4.0 * kPi[2])));
  // Duals alone give reduced costs but no primal values.
  EXPECT_FALSE(start_has_x(lp));
}

TEST_F(StartTest, ScaledInstallStoresTheInternalFormAndReadsBackExactly) {
  lp = mdl.load(env(), -1);
  scale_set_mode(env(), lp, 0);
  // The loops below read the scale factors through their pointers, so the test must stop here if
  // the problem was not scaled.
  ASSERT_TRUE(lp_is_scaled(lp));
  ASSERT_EQ(ZLVcopystart(env(), lp, kCstat, kRstat, kX, kSlack, kDj, kPi), 0);
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  for (int j = 0; j < 3; ++j) {
    // Column values are multiplied by the column factor and reduced costs divided by it, so the
    // product of the two keeps its size. Rows follow the same pattern: slacks are divided and
    // duals multiplied.
    EXPECT_EQ(s->x[j], kX[j] * d->colscale[j]);
    EXPECT_EQ(s->dj[j], -(kDj[j] / d->colscale[j]));
  }
  EXPECT_EQ(s->slack[0], kSlack[0] / d->rowscale[0]);
  // Two sign rules are at work. This slack is negated because its row is a 'G' row, while dj and
  // pi are negated because of the objective sense; the 'L' row's slack above keeps its sign
  // although the problem is a maximization.
  EXPECT_EQ(s->slack[1], -(kSlack[1] / d->rowscale[1]));
  EXPECT_EQ(s->pi[2], -(kPi[2] * d->rowscale[2]));

  double x[3], slack[3], dj[3], pi[3];
  // Undoes both the scaling and the signs. The bitwise checks leave no room for rounding on the
  // way in or out.
  start_values_to_caller(lp, x, slack, dj, pi);
  EXPECT_TRUE(same_bits(x, kX, 3));
  EXPECT_TRUE(same_bits(slack, kSlack, 3));
  EXPECT_TRUE(same_bits(dj, kDj, 3));
  EXPECT_TRUE(same_bits(pi, kPi, 3));
}

TEST_F(StartTest, CopyStartCarriesTheCallerValuesAcrossForms) {
  // Source: maximization, scaled, a 'G' row; full start with both norm kinds.
  lp = mdl.load(env(), -1);
  scale_set_mode(env(), lp, 0);
  ASSERT_TRUE(lp_is_scaled(lp));
  ASSERT_EQ(ZLVcopystart(env(), lp, kCstat, kRstat, kX, kSlack, kDj, kPi), 0);
  const double dn[3] = {1.5, 2.5, 3.5};
  // Head entries name the basis members: a column by its index, a row i by -(i + 1). So -2 is row
  // 1, and the three entries match kCstat and kRstat.
  const int head[3] = {0, 2, -2};
  // The length passed with the primal norms counts the column norms, here 2; the row norms have
  // one entry per row.
  const double pc[2] = {4.0, 5.0}, pr[3] = {6.0, 7.0, 8.0};
  // Norms have to follow the start: they are refused without a basis, and installing a new start
  // replaces the whole record.
  ASSERT_EQ(ZLVcopydnorms(env(), lp, dn, head, 3), 0);
  ASSERT_EQ(ZLVcopypnorms(env(), lp, pc, pr, 2), 0);

  // Target in a different form: unscaled and minimizing.
  lp2 = mdl2.load(env(), 1);
  ASSERT_EQ(lp_copy_start(env(), lp, lp2), 0);
  double x[3], slack[3], dj[3], pi[3];
  // Read back in the caller's terms, because the stored numbers of the two problems differ in
  // scale and sign.
  start_values_to_caller(lp2, x, slack, dj, pi);
  EXPECT_TRUE(same_bits(x, kX, 3));
  EXPECT_TRUE(same_bits(slack, kSlack, 3));
  EXPECT_TRUE(same_bits(dj, kDj, 3));
  EXPECT_TRUE(same_bits(pi, kPi, 3));
  EXPECT_EQ(base(lp2), (std::vector<int>{1, 0, 1, 0, 1, 0}));
  double got[3] = {};
  int ghead[3] = {}, len = -1;
  ASSERT_EQ(ZLVgetdnorms(env(), lp2, got, ghead, &len), 0);
  EXPECT_EQ(len, 3);
  EXPECT_TRUE(same_bits(got, dn, 3));
  EXPECT_EQ(std::vector<int>(ghead, ghead + 3), std::vector<int>(head, head + 3));
  double gc[3] = {}, gr[3] = {};
  ASSERT_EQ(ZLVgetpnorms(env(), lp2, gc, gr, &len), 0);
  EXPECT_EQ(len, 2);
  EXPECT_TRUE(same_bits(gc, pc, 2));
  EXPECT_TRUE(same_bits(gr, pr, 3));
  // The handle is reused for the next target, so the old problem has to be freed first or it would
  // be lost.
  ZLVfreeprob(env(), &lp2);

  // Target in the same form: its record equals the source's bit for bit.
  lp2 = mdl2.load(env(), -1);
  scale_set_mode(env(), lp2, 0);
  ASSERT_TRUE(lp_is_scaled(lp2));
  ASSERT_EQ(lp_copy_start(env(), lp, lp2), 0);
  // Both problems have equal data, sense and scaling mode, so the stored internal values can be
  // compared directly.
  const StartRecord *a = lp->start, *b = lp2->start;
  EXPECT_TRUE(same_bits(a->x, b->x, 3));
  EXPECT_TRUE(same_bits(a->slack, b->slack, 3));
  EXPECT_TRUE(same_bits(a->dj, b->dj, 3));
  EXPECT_TRUE(same_bits(a->pi, b->pi, 3));
}

TEST_F(StartTest, CopyStartRefusals) {
  lp = mdl.load(env());
  // Two rows: the entries of row 2 go.
  mdl2.matcnt[1] = mdl2.matcnt[2] = 1;
  lp2 = mdl2.load(env(), 1, 2);
  ASSERT_NE(lp2, nullptr);
  // The sizes differ already, yet the missing start is what gets reported: that check comes first.
  EXPECT_EQ(lp_copy_start(env(), lp, lp2), kStatusNoStart);
  ASSERT_EQ(ZLVcopybase(env(), lp, kCstat, kRstat), 0);
  // With cstat2 this makes three basics for two rows. ZLVcopybase accepts it because it does not
  // count them.
  const int rstat2[2] = {1, 1};
  const int cstat2[3] = {0, 0, 1};
  ASSERT_EQ(ZLVcopybase(env(), lp2, cstat2, rstat2), 0);
  EXPECT_EQ(lp_copy_start(env(), lp, lp2), kStatusStartSizeMismatch);
  int c[3], r[2];
  ASSERT_EQ(ZLVgetbase(env(), lp2, c, r), 0);  // the target's start is untouched
  EXPECT_EQ(std::vector<int>(c, c + 3), std::vector<int>(cstat2, cstat2 + 3));
  EXPECT_EQ(lp_copy_start(env(), lp, nullptr), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(errors.text, "");  // internal statuses are never reported
}

TEST_F(StartTest, BaseWithDualNorms) {
  lp = mdl.load(env());
  const double dn[3] = {1.5, 2.5, 3.5};
  // No head is passed, so the norms are matched to the basis itself: basic columns in ascending
  // order, then basic rows. Thus 1.5 goes to column 0, 2.5 to column 2 and 3.5 to row 1.
  ASSERT_EQ(ZLVcopybasednorms(env(), lp, kCstat, kRstat, dn), 0);
  int c[3], r[3], head[3], len = 0;
  double got[3];
  ASSERT_EQ(ZLVgetbasednorms(env(), lp, c, r, got), 0);
  EXPECT_TRUE(same_bits(got, dn, 3));
  ASSERT_EQ(ZLVgetdnorms(env(), lp, got, head, &len), 0);
  EXPECT_EQ(std::vector<int>(head, head + 3), (std::vector<int>{0, 2, -2}));

  // Stored in another order, the norms still come back in basis order.
  const double shuffled[3] = {3.5, 1.5, 2.5};
  // Row 1 comes first here, paired with 3.5. Reading by basis has to look each member up in the
  // head instead of copying the array.
  const int shead[3] = {-2, 0, 2};
  ASSERT_EQ(ZLVcopydnorms(env(), lp, shuffled, shead, 3), 0);
  ASSERT_EQ(ZLVgetbasednorms(env(), lp, nullptr, nullptr, got), 0);
  EXPECT_TRUE(same_bits(got, dn, 3));

  // Fewer norms than rows: no norms for the basis.
  ASSERT_EQ(ZLVcopydnorms(env(), lp, dn, shead, 2), 0);
  // The two stored norms cover row 1 and column 0, which leaves basic column 2 without one. The
  // statuses alone can still be read, as the next call shows.
  EXPECT_EQ(ZLVgetbasednorms(env(), lp, nullptr, nullptr, got), ZLV_ERR_NO_NORMS_AVAILABLE);
  EXPECT_EQ(ZLVgetbasednorms(env(), lp, c, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVgetbasednorms(env(), lp, nullptr, nullptr, nullptr), ZLV_ERR_NULL_POINTER);
}

TEST_F(StartTest, BaseWithDualNormsNeedsExactlyMBasics) {
  lp = mdl.load(env());
  const double dn[3] = {1.5, 2.5, 3.5};
  struct Case {
    int cstat[3], rstat[3];
  };
  const Case cases[] = {{{1, 1, 1}, {1, 0, 0}},   // m + 1 basic
                        {{1, 0, 0}, {0, 1, 0}}};  // m - 1 basic
  for (const Case &k : cases) {
    // The error does not mean that nothing changed: the new basis has already replaced the earlier
    // start, and just the norms are left out.
    EXPECT_EQ(ZLVcopybasednorms(env(), lp, k.cstat, k.rstat, dn), ZLV_ERR_NO_BASIS);
    // The basis stays installed, without dual norms.
    int c[3], r[3];
    ASSERT_EQ(ZLVgetbase(env(), lp, c, r), 0);
    EXPECT_EQ(std::vector<int>(r, r + 3), std::vector<int>(k.rstat, k.rstat + 3));
    // Starts at -1 so that the 0 checked below must have been written by the failing call.
    int len = -1;
    EXPECT_EQ(ZLVgetdnorms(env(), lp, nullptr, nullptr, &len), ZLV_ERR_NO_NORMS_AVAILABLE);
    EXPECT_EQ(len, 0);
  }
  EXPECT_EQ(ZLVcopybasednorms(env(), lp, kCstat, kRstat, nullptr), ZLV_ERR_NULL_POINTER);
}

TEST_F(StartTest, NormArgumentErrors) {
  lp = mdl.load(env());
  // Four elements, one more than the problem has rows or columns, so the calls with length 4 stay
  // within the arrays.
  const double norms[4] = {1.0, 2.0, 3.0, 4.0};
  const int head[4] = {0, 1, 2, -1};
  EXPECT_EQ(ZLVcopydnorms(env(), lp, norms, head, 3), ZLV_ERR_NO_BASIS);
  EXPECT_EQ(ZLVcopypnorms(env(), lp, norms, norms, 3), ZLV_ERR_NO_BASIS);
  ASSERT_EQ(ZLVcopybase(env(), lp, kCstat, kRstat), 0);
  EXPECT_EQ(ZLVcopydnorms(env(), lp, norms, head, 4), ZLV_ERR_ARRAY_LENGTH_TOO_LONG);
  EXPECT_EQ(ZLVcopydnorms(env(), lp, nullptr, head, 3), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVcopydnorms(env(), lp, norms, head, -1), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVcopypnorms(env(), lp, norms, norms, 4), ZLV_ERR_ARRAY_LENGTH_TOO_LONG);
  EXPECT_EQ(ZLVcopypnorms(env(), lp, norms, nullptr, 3), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVcopypnorms(env(), lp, norms, norms, -1), ZLV_ERR_BAD_ARGUMENT);
  int len = -1;
  EXPECT_EQ(ZLVgetpnorms(env(), lp, nullptr, nullptr, &len), ZLV_ERR_NO_NORMS_AVAILABLE);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(ZLVgetdnorms(env(), lp, nullptr, nullptr, nullptr), ZLV_ERR_NULL_POINTER);

  // With data checking on, heads must name a column (< n) or a row (>= -m).
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1), 0);
  // Columns run from 0 to 2, so 3 is one too high. The message gives its position in the head, 1.
  const int too_high[2] = {0, 3};
  // -3 stands for row 2, the last one, and -4 would be row 3. With length 1 just the valid -3 is
  // looked at, so the final call succeeds.
  const int too_low[2] = {-3, -4};
  errors.text.clear();
  EXPECT_EQ(ZLVcopydnorms(env(), lp, norms, too_high, 2), ZLV_ERR_COL_INDEX_RANGE);
  EXPECT_NE(errors.text.find("Column index 1 out of range"), std::string::npos) << errors.text;
  EXPECT_EQ(ZLVcopydnorms(env(), lp, norms, too_low, 2), ZLV_ERR_ROW_INDEX_RANGE);
  EXPECT_NE(errors.text.find("Row index 1 out of range"), std::string::npos) << errors.text;
  EXPECT_EQ(ZLVcopydnorms(env(), lp, norms, too_low, 1), 0);
}

TEST_F(StartTest, HandleErrors) {
  lp = mdl.load(env());
  int c[3];
  EXPECT_EQ(ZLVgetbase(nullptr, lp, c, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVgetbase(env(), nullptr, c, nullptr), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(ZLVcopystart(env(), nullptr, kCstat, kRstat, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_NO_PROBLEM);
  ASSERT_EQ(ZLVcopybase(env(), lp, kCstat, kRstat), 0);
  EXPECT_EQ(ZLVgetbase(env(), lp, nullptr, nullptr), ZLV_ERR_NULL_POINTER);
  // Cleared because the refused calls above may have left text; from here on ZLVcangetbase must
  // answer 0 for bad handles without printing an error.
  errors.text.clear();
  EXPECT_EQ(ZLVcangetbase(env(), nullptr), 0);
  EXPECT_EQ(ZLVcangetbase(nullptr, lp), 0);
  EXPECT_EQ(errors.text, "");
}

}  // namespace
