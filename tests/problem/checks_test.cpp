// Entry-by-entry argument checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "env/env.h"
#include "problem/checks.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Feeds small hand-made arrays to the lp_check_ functions and pins the status each returns and the
// error text it prints. Tables of Case rows go through expect_cases, which runs each row against
// the fixture's environment and compares what the collector heard. In these tables a failing check
// that prints a line naming the entry returns the negated code, while one that prints nothing
// returns the code with its plain sign. Two shorter tests call the checks directly, for null
// arrays and for the scratch array of the duplicate check.
struct ChecksTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors;
  ZLVenv env() { return fx.env; }
  void SetUp() override {
    errors.listen(env(), MessageCollector::kError);
  }

  struct Case {
    const char *what;
    std::function<int(Environment *)> run;
    int status;
    const char *message;  // "" when the check prints nothing
  };

  // Each check's status and the message it prints (or that it prints nothing).
  template <size_t N>
  void expect_cases(const Case (&cases)[N]) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      // The collector is shared by all rows, so text left from an earlier row would break the
      // empty-text test or satisfy a search it should not.
      errors.text.clear();
      EXPECT_EQ(c.run(env()), c.status);
      // An empty message needs its own branch: searching for "" succeeds in any text, so it would
      // not prove silence.
      if (*c.message) {
        EXPECT_NE(errors.text.find(c.message), std::string::npos) << errors.text;
      } else {
        EXPECT_EQ(errors.text, "");
      }
    }
  }
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST_F(ChecksTest, FirstBadEntryIsNamedOrReported) {
  static const int priorities[] = {0, 3, -1};
  // The values -1, 0 and 1 pass, so the first bad entry is the 2 at position 3.
  static const int directions[] = {-1, 0, 1, 2};
  static const int statuses[] = {0, 1, 2, 3, 4};
  static const int in_range[] = {0, 2, 1};
  // With the limit 3 used below, 3 is the smallest index too large; valid indices run from 0 to 2.
  static const int out_of_range[] = {0, 3};
  // Every value is below the limit 5 used below, so only the second 4 can make the check fail.
  static const int repeated[] = {4, 1, 4};
  // Used with two ranges. Under -3 and 4, the entry -5 is too low and is reported as a row,
  // although the letter passed is 'c'. Under -6 and 4, -5 passes and the 4 at position 3 is
  // reported as a column.
  static const int head[] = {-2, 3, -5, 4};
  // The count picks the outcome: the first three entries, infinities included, pass, and a count
  // of 4 reaches the NaN at position 3.
  static const double numbers[] = {1.0, kInf, -kInf, kNaN};
  static char *names[] = {const_cast<char *>("a"), const_cast<char *>("b"), nullptr};
  const Case cases[] = {
      {"senses", [](Environment *e) { return lp_check_senses(e, 5, "LGERX"); },
       -ZLV_ERR_ILLEGAL_SENSE, "Illegal sense entry 4"},
      {"good senses", [](Environment *e) { return lp_check_senses(e, 4, "LGER"); }, 0, ""},
      {"ctypes", [](Environment *e) { return lp_check_ctypes(e, 6, "BCINSc"); },
       -ZLV_ERR_ILLEGAL_CTYPE, "Illegal ctype entry 5"},
      {"bound types", [](Environment *e) { return lp_check_bound_types(e, 4, "BLUb"); },
       -ZLV_ERR_ILLEGAL_BOUND_CHANGE_INDICATOR, "Illegal bound change indicator entry 3"},
      {"sos types", [](Environment *e) { return lp_check_sos_types(e, 3, "120"); },
       -ZLV_ERR_ILLEGAL_SOSTYPE, "Illegal sostype entry 2"},
      {"priorities", [](Environment *e) { return lp_check_priorities(e, 3, priorities); },
       -ZLV_ERR_NEGATIVE_PRIORITY, "Negative priority entry 2"},
      {"directions", [](Environment *e) { return lp_check_directions(e, 4, directions); },
       -ZLV_ERR_ILLEGAL_DIRECTION, "Illegal direction entry 3"},
      {"basis statuses", [](Environment *e) { return lp_check_basis_status(e, 5, statuses); },
       -ZLV_ERR_INVALID_STATUS_BASIS_SPECIFICATION,
       "Invalid status entry 4 for basis specification"},
      {"null name", [](Environment *e) { return lp_check_name_array(e, 3, names); },
       -ZLV_ERR_NULL_POINTER_NAME_ARRAY, "Null pointer 2 in name array"},
      {"NaN", [](Environment *e) { return lp_check_numbers(e, 4, numbers); },
       -ZLV_ERR_NAN_ENTRY, "Numeric entry 3 is not a double precison number (NAN)"},
      {"infinities", [](Environment *e) { return lp_check_numbers(e, 3, numbers); }, 0, ""},
      {"objective sense", [](Environment *e) { return lp_check_objsen(e, 0); },
       ZLV_ERR_BAD_ARGUMENT, ""},
      {"maximize", [](Environment *e) { return lp_check_objsen(e, -1); }, 0, ""},
      {"indices", [](Environment *e) { return lp_check_indices(e, 'c', 3, 3, in_range); }, 0,
       ""},
      {"column index", [](Environment *e) { return lp_check_indices(e, 'c', 3, 2, out_of_range); },
       -ZLV_ERR_COL_INDEX_RANGE, "Column index 1 out of range"},
      {"row index", [](Environment *e) { return lp_check_indices(e, 'r', 3, 2, out_of_range); },
       -ZLV_ERR_ROW_INDEX_RANGE, "Row index 1 out of range"},
      {"node index", [](Environment *e) { return lp_check_indices(e, 'n', 3, 2, out_of_range); },
       -ZLV_ERR_NODE_INDEX_OUT_RANGE, "Node index 1 out of range"},
      {"arc index", [](Environment *e) { return lp_check_indices(e, 'a', 3, 2, out_of_range); },
       -ZLV_ERR_ARC_INDEX_OUT_RANGE, "Arc index 1 out of range"},
      {"other letter", [](Environment *e) { return lp_check_indices(e, 'z', 3, 2, out_of_range); },
       ZLV_ERR_INDEX_RANGE, ""},
      {"repeated index", [](Environment *e) { return lp_check_indices(e, 'c', 5, 3, repeated); },
       ZLV_ERR_DUPLICATE_ENTRY, ""},
      {"negative head entry", [](Environment *e) { return lp_check_head_indices(e, 'c', -3, 4, 3, head); },
       -ZLV_ERR_ROW_INDEX_RANGE, "Row index 2 out of range"},
      {"head column", [](Environment *e) { return lp_check_head_indices(e, 'c', -6, 4, 4, head); },
       -ZLV_ERR_COL_INDEX_RANGE, "Column index 3 out of range"},
  };
  expect_cases(cases);
}

// The counts stay positive here, so a check has to test the pointer before it reads an entry.
TEST_F(ChecksTest, NullArraysPass) {
  EXPECT_EQ(lp_check_senses(env(), 3, nullptr), 0);
  EXPECT_EQ(lp_check_numbers(env(), 3, nullptr), 0);
  EXPECT_EQ(lp_check_name_array(env(), 3, nullptr), 0);
  EXPECT_EQ(lp_check_indices(env(), 'c', 3, 3, nullptr), 0);
  EXPECT_EQ(lp_check_sparse(env(), 'r', 3, 2, 4, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(lp_check_quad(env(), 'r', 3, 2, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(ChecksTest, MatrixStructure) {
  // Positions 0 to 4 are traps: 99 exceeds the small row limits and the matching values are NaN,
  // so a check that reads before the first begin fails. The usable indices are 0, 2, 1, 2, 0 at
  // positions 5 to 9.
  const int ind[] = {99, 99, 99, 99, 99, 0, 2, 1, 2, 0};
  const double val[] = {kNaN, kNaN, kNaN, kNaN, kNaN, 1, 2, 3, 4, 5};
  const Case cases[] = {
      {"begins not ascending",
       [](Environment *e) {
         const int b[] = {0, 3, 2};
         return lp_check_begins(e, 3, 8, b);
       },
       -ZLV_ERR_ARRAY_NOT_ASCENDING, "Array entry 2 not ascending"},
      {"last begin beyond the end",
       [](Environment *e) {
         // The begins ascend, so only the comparison of 9 with the end 8 can refuse them.
         const int b[] = {0, 3, 9};
         return lp_check_begins(e, 3, 8, b);
       },
       ZLV_ERR_INDEX_RANGE, ""},
      {"overlapping counts",
       [&](Environment *e) {
         // Vector 0 takes positions 0 and 1, but vector 1 already begins at 1. The error names the
         // vector whose count runs too far.
         const int b[] = {0, 1}, c[] = {2, 2};
         return lp_check_quad(e, 'r', 3, 2, b, c, ind + 5, val + 5);
       },
       -ZLV_ERR_OVERLAPPING_COUNTS, "Count entry 0 indicates overlapping entries"},
      {"negative count",
       [&](Environment *e) {
         const int b[] = {0, 1}, c[] = {1, -1};
         return lp_check_quad(e, 'r', 3, 2, b, c, ind + 5, val + 5);
       },
       -ZLV_ERR_BAD_COUNT_ENTRY, "Count entry 1 negative or larger than allowed"},
      // Columns 5..6 and 7..9: entries before position 5 are no one's.
      {"sparse from position 5",
       [&](Environment *e) {
         // Rows 0 and 2 occur in both vectors, which is allowed because duplicates count only
         // within one vector.
         const int b[] = {5, 7};
         return lp_check_sparse(e, 'r', 3, 2, 10, b, ind, val);
       },
       0, ""},
      {"sparse duplicate within a vector",
       [&](Environment *e) {
         // Vector 1 now covers positions 6 to 9, with indices 2, 1, 2, 0, so row 2 repeats.
         const int b[] = {5, 6};
         return lp_check_sparse(e, 'r', 3, 2, 10, b, ind, val);
       },
       ZLV_ERR_DUPLICATE_ENTRY, ""},
      {"sparse index out of range",
       [&](Environment *e) {
         // With only 2 rows, the index 2 at position 6 is too large. The message gives the
         // position in the whole array, not within the vector.
         const int b[] = {5, 7};
         return lp_check_sparse(e, 'r', 2, 2, 10, b, ind, val);
       },
       -ZLV_ERR_ROW_INDEX_RANGE, "Row index 6 out of range"},
      {"sparse NaN",
       [&](Environment *e) {
         // Starting at 4 takes in one trap entry. The limit 100 lets its index 99 pass, which
         // leaves the NaN as the failure.
         const int b[] = {4, 7};
         return lp_check_sparse(e, 'z', 100, 2, 10, b, ind, val);
       },
       -ZLV_ERR_NAN_ENTRY, "Numeric entry 4 is not"},
      {"quad per vector",
       [&](Environment *e) {
         // Counts end the vectors here, at 5 to 6 and 7 to 8, so position 9 belongs to neither.
         const int b[] = {5, 7}, c[] = {2, 2};
         return lp_check_quad(e, 'r', 3, 2, b, c, ind, val);
       },
       0, ""},
      {"quad duplicate",
       [&](Environment *e) {
         const int b[] = {5, 8}, c[] = {2, 2};
         int dup[10];
         std::copy(ind, ind + 10, dup);
         // Vector 1 covers positions 8 and 9, which now both hold index 2. The change is made in a
         // copy because the other rows share ind.
         dup[9] = dup[8];
         return lp_check_quad(e, 'r', 3, 2, b, c, dup, val);
       },
       ZLV_ERR_DUPLICATE_ENTRY, ""},
      {"quad index, other letter",
       [&](Environment *e) {
         // Index 2 at position 6 is beyond the limit 2, and for the letter 'q' this gives the
         // general range code without a message.
         const int b[] = {5}, c[] = {2};
         return lp_check_quad(e, 'q', 2, 1, b, c, ind, val);
       },
       ZLV_ERR_INDEX_RANGE, ""},
  };
  expect_cases(cases);
}

TEST_F(ChecksTest, DuplicatesLeaveScratchZeroAfterAPass) {
  // The scratch array is indexed by value, so the largest entry, 4, needs five slots.
  int scratch[5] = {};
  const int list[] = {3, 0, 4};
  EXPECT_EQ(lp_check_duplicates(env(), 3, list, scratch), 0);
  // Slots 0, 3 and 4 must be zero again too, so that the same array can serve another call without
  // being cleared.
  for (int v : scratch) EXPECT_EQ(v, 0);
}

}  // namespace
