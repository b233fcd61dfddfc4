// Implied-integer detection: the equality rule with its queue, the
// inequality rule under dual reductions, the type-1 set rule, and the
// retyping with rounded bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cuts/implint.h"
#include "prep_fixture.h"

namespace {

struct ImplintTest : PrepFixture {
  // The column types after detection on the model.
  std::string detect(const DenseLp &m, const char *ctype, int reduce = 3) {
    EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, reduce), 0);
    make(m, ctype);
    EXPECT_EQ(probe_implied_integers(E(), p, state), 0);
    return std::string(p->data->ctype, p->data->ctype + m.n());
  }
};

// Rows over columns with lower bounds 0.
DenseLp zero_based(std::vector<std::vector<double>> rows, std::string sense,
                   std::vector<double> rhs, std::vector<double> ub) {
  return rows_model(std::move(rows), std::move(sense), std::move(rhs),
                    std::vector<double>(ub.size(), 0.0), ub);
}

TEST_F(ImplintTest, RowRules) {
  struct Case {
    const char *name;
    DenseLp model;
    const char *ctype;
    int reduce;
    const char *expected;
  } cases[] = {
      {"rhs and coefficients multiples of the continuous coefficient",
       zero_based({{1, 2}}, "E", {4}, {10, 10}), "CI", 3, "II"},
      {"rhs 2.5 over coefficient 1", zero_based({{1, 1}}, "E", {2.5}, {10, 10}), "CI", 3, "CI"},
      {"rhs 2.5 over coefficient 0.5", zero_based({{0.5, 1}}, "E", {2.5}, {10, 10}), "CI", 3,
       "II"},
      {"an integer coefficient not a multiple", zero_based({{2, 1}}, "E", {4}, {10, 10}), "CI",
       3, "CI"},
      // x1 shares row 1 with x0, which row 0 finds first.
      {"found through a column found before", zero_based({{1, 0, 1}, {1, 1, 0}}, "EE", {2, 3},
                                                          {10, 10, 10}),
       "CCI", 3, "III"},
      {"two continuous columns in every row", zero_based({{1, 1, 0}, {1, 1, 1}}, "EE", {2, 3},
                                                         {10, 10, 10}),
       "CCI", 3, "CCI"},
      {"inequalities with dual reductions", zero_based({{1, 1}, {1, -1}}, "LG", {3, 0}, {5, 5}),
       "CI", 3, "II"},
      {"inequalities without dual reductions",
       zero_based({{1, 1}, {1, -1}}, "LG", {3, 0}, {5, 5}), "CI", 1, "CI"},
      {"an inequality coefficient not a multiple",
       zero_based({{1, 1}, {2, -1}}, "LG", {3, 0}, {5, 5}), "CI", 3, "CI"},
      {"inequalities with a fractional bound", zero_based({{1, 1}}, "L", {3}, {5.5, 5}), "CI", 3,
       "CI"},
      // The equality has a second continuous column, so rule A fails, and
      // rule B never takes a column of an equality row.
      {"a continuous column in an equality row", zero_based({{1, 1, 1}, {1, 0, 1}}, "EL", {3, 2},
                                                            {5, 5, 5}),
       "CCI", 3, "CCI"},
      // A semi-continuous column is not integer: it blocks the row.
      {"a semi-continuous partner", zero_based({{1, 1}}, "E", {3}, {5, 5}), "CS", 3, "CS"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(detect(c.model, c.ctype, c.reduce), c.expected);
  }
}

// Retyped columns get rounded bounds; 0 and 1.000001 make a binary.
TEST_F(ImplintTest, RetypingRoundsTheBounds) {
  EXPECT_EQ(detect(zero_based({{1, 1}}, "E", {1}, {1.000001, 1}), "CB"), "BB");
  EXPECT_EQ(p->data->ub[0], 1.0);
  EXPECT_EQ(detect(zero_based({{1, 2}}, "E", {4}, {7.5, 3}), "CI"), "II");
  EXPECT_EQ(p->data->ub[0], 7.0);
  EXPECT_GT(p->data->nint, 1);
}

// A type-1 set whose members form a partitioning equality: its continuous
// members become binaries; without such a row they stay.
TEST_F(ImplintTest, TypeOneSetWithPartitioningRow) {
  struct Case {
    const char *name;
    DenseLp model;
    const char *expected;
  } cases[] = {
      {"partitioning row", zero_based({{1, 1, 1}}, "E", {1}, {1, 1, 1}), "BBB"},
      {"rhs 2", zero_based({{1, 1, 1}}, "E", {2}, {1, 1, 1}), "CCC"},
      {"row with one more column", zero_based({{1, 1, 1}}, "E", {1}, {1, 1, 1}), "CCB"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const bool extra = std::string(c.expected) == "CCB";
    EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
    make(c.model, extra ? "CCB" : "CCC");
    const int members[] = {0, 1};
    const int all[] = {0, 1, 2};
    const int beg = 0;
    const double weights[] = {1, 2, 3};
    const char type = '1';
    ASSERT_EQ(ZLVaddsos(env(), lp, 1, extra ? 2 : 3, &type, nullptr, &beg,
                        extra ? members : all, weights),
              0);
    // The set's change drops the search records: made anew with the set.
    if (!SearchRecordsTest::state()) {
      ASSERT_EQ(mip_create_search_state(E(), p), 0);
    }
    ASSERT_EQ(probe_implied_integers(E(), p, SearchRecordsTest::state()), 0);
    EXPECT_EQ(std::string(p->data->ctype, p->data->ctype + 3), c.expected);
  }
}

}  // namespace
