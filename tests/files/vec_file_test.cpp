// Vector files: a start written and read back into a fresh problem (also
// maximized and scaled), the reader's tolerance of odd records and its
// errors, and the writer's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "problem/start.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "write_fixture.h"

namespace {

// max or min 2x - y + z over three rows of every kind ('G' gives the slack
// its sign flip).
SmallModel three_rows(int objsen) {
  SmallModel m;
  m.objsen = objsen;
  m.obj = {2, -1, 1};
  m.lb = {0, -1, 0};
  m.ub = {4, 3, kInf};
  m.cols = {{{0, 1.0}, {1, 3.0}}, {{0, 1.0}, {2, 1.0}}, {{1, 0.125}, {2, -2.0}}};
  m.rhs = {5, 2, 1};
  m.sense = "LGE";
  m.colnames = {"x", "y", "z"};
  m.rownames = {"cap", "low", "bal"};
  return m;
}

// The start of a problem in the caller's form.
struct CallerStart {
  std::vector<double> x, slack, dj, pi;
  explicit CallerStart(ZLVlp lp)
      : x(lp->data->ncols), slack(lp->data->nrows), dj(lp->data->ncols), pi(lp->data->nrows) {
    start_values_to_caller(lp, x.data(), slack.data(), dj.data(), pi.data());
  }
};

struct VecFileTest : FileTest {
  ZLVlp lp = nullptr, back = nullptr;
  void TearDown() override {
    ZLVfreeprob(env(), &lp);
    ZLVfreeprob(env(), &back);
  }
  std::string path(const std::string &name) { return test_tmp_dir() + "/" + name; }
  // Reads text as a vector file into a fresh copy of the three-row model.
  int read_text(const std::string &text) {
    ZLVfreeprob(env(), &back);
    back = three_rows(1).load(env());
    return ZLVreadcopyvec(env(), back, write_file("v.vec", text).c_str());
  }
};

TEST_F(VecFileTest, StartRoundTrip) {
  const double x[3] = {1.5, -0.25, 3}, slack[3] = {0.5, -2, 0}, dj[3] = {0, 1.25, -3};
  const double pi[3] = {-1, 0.5, 1e-7};
  for (int objsen : {1, -1}) {
    for (bool scaled : {false, true}) {
      SCOPED_TRACE(std::to_string(objsen) + (scaled ? " scaled" : ""));
      ZLVfreeprob(env(), &lp);
      lp = three_rows(objsen).load(env(), "vec");
      ASSERT_NE(lp, nullptr);
      if (scaled) {
        scale_by_mode(env(), lp, 1);
        ASSERT_TRUE(lp_is_scaled(lp));
      }
      ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, slack, dj, pi), 0);
      ASSERT_EQ(ZLVvecwrite(env(), lp, path("s.vec").c_str()), 0) << errors.text;
      ZLVfreeprob(env(), &back);
      back = three_rows(objsen).load(env());
      ASSERT_EQ(ZLVreadcopyvec(env(), back, path("s").c_str()), 0) << errors.text;  // ".vec" added
      ASSERT_TRUE(start_has_x(back) && start_has_pi(back));
      const CallerStart got(back);
      for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(got.x[k], x[k]);
        EXPECT_DOUBLE_EQ(got.slack[k], slack[k]);
        EXPECT_DOUBLE_EQ(got.dj[k], dj[k]);
        EXPECT_DOUBLE_EQ(got.pi[k], pi[k]);
      }
      EXPECT_FALSE(start_has_basis(back));
    }
  }
  const std::string text = read_file(path("s.vec"));
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "NAME          vec\n");
  EXPECT_NE(text.find(" c  x           1.500000000000000e+00    0.000000000000000e+00\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(warnings.text.empty());
}

// The NAME line holds the problem's name up to a line break: the rest would
// stand as a line of its own and end the records.
TEST_F(VecFileTest, ProblemNameOfTwoLines) {
  const double x[3] = {1.5, -0.25, 3}, slack[3] = {0.5, -2, 0}, dj[3] = {0, 1.25, -3};
  const double pi[3] = {-1, 0.5, 1e-7};
  lp = three_rows(1).load(env(), "two\nlines");
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, slack, dj, pi), 0);
  ASSERT_EQ(ZLVvecwrite(env(), lp, path("two.vec").c_str()), 0) << errors.text;
  back = three_rows(1).load(env());
  ASSERT_EQ(ZLVreadcopyvec(env(), back, path("two.vec").c_str()), 0) << errors.text;
  ASSERT_TRUE(start_has_x(back) && start_has_pi(back));
  EXPECT_DOUBLE_EQ(CallerStart(back).x[0], x[0]);
}

TEST_F(VecFileTest, RecordsTheReaderTolerates) {
  // Upper-case keys, an unknown key, unknown names, a missing dual value, a
  // comment line, no ENDATA; unmentioned items get 0.
  ASSERT_EQ(read_text("* values\nname anything\n C  y  2.5  1\n R  bal  -1  3\n x  y  1  1\n"
                      " c  nosuch  1  1\n r  nosuch  1  1\n c  z  4\n"),
            0)
      << errors.text;
  EXPECT_EQ(warnings.text,
            "Warning, line 5: Unrecognized key 'x'.\n"
            "Warning, line 6: 'nosuch' is not a variable.\n"
            "Warning, line 7: 'nosuch' is not a row.\n"
            "Warning: 'ENDATA' missing.\n"
            "Warning: No dual values.\n");
  EXPECT_TRUE(start_has_x(back));
  EXPECT_FALSE(start_has_pi(back));  // no duals installed
  const CallerStart got(back);
  EXPECT_EQ(got.x, (std::vector<double>{0, 2.5, 4}));
  EXPECT_EQ(got.slack[2], -1);

  // Only the first 20 warnings are printed, then a count.
  std::string many = "NAME\n";
  for (int k = 0; k < 23; ++k) many += " q  x  1  1\n";
  clear_messages();
  ASSERT_EQ(read_text(many + "ENDATA\n"), 0);
  EXPECT_EQ(occurrences(warnings.text, "Unrecognized key"), 20);
  EXPECT_EQ(occurrences(warnings.text, "3 warnings not printed.\n"), 1);
  EXPECT_EQ(occurrences(warnings.text, "ENDATA"), 0);
}

TEST_F(VecFileTest, ReadErrorsInstallNothing) {
  // A line longer than one read of 509 characters, cut before the value's
  // exponent: the rest would read as an ENDATA line.
  const std::string head = " c  y";
  const std::string cut = head + std::string(509 - head.size() - 3, ' ') + "1.5E+03  1\n";
  const struct {
    std::string text;
    int status;
    const char *message;
  } cases[] = {{" c  x  1  1\n", ZLV_ERR_NO_NAME_SECTION, "Line 1: No NAME section"},
               {"", ZLV_ERR_NO_NAME_SECTION, "No NAME section"},
               {"NAME\n c  x  1  1\n\n c  y  1  1\n", ZLV_ERR_WRONG_NUMBER_ENTRIES,
                "Line 3: Wrong number of entries"},
               {"NAME\n c  x\n", ZLV_ERR_WRONG_NUMBER_ENTRIES, "Line 2: Wrong number"},
               {"NAME\n c  x  1.2.3  1\n", ZLV_ERR_BAD_NUMBER, "1.2.3"},
               {"NAME\n" + cut + "ENDATA\n", ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS,
                "Line 2: Longer than 509 characters"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    clear_messages();
    EXPECT_EQ(read_text(c.text), c.status);
    EXPECT_EQ(occurrences(errors.text, c.message), 1) << errors.text;
    EXPECT_FALSE(lp_has_start(back));
  }
  ZLVlp unnamed = three_rows(1).load(env());
  ASSERT_EQ(ZLVdelnames(env(), unnamed), 0);
  EXPECT_EQ(ZLVreadcopyvec(env(), unnamed, "v.vec"), ZLV_ERR_NO_NAMES_EXIST);
  ZLVfreeprob(env(), &unnamed);
  EXPECT_EQ(ZLVreadcopyvec(env(), back, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVreadcopyvec(env(), back, path("absent.vec").c_str()), ZLV_ERR_FILE_READ_OPEN);
}

TEST_F(VecFileTest, WriterNeedsPrimalAndDualValues) {
  lp = three_rows(1).load(env());
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(ZLVvecwrite(env(), lp, path("w.vec").c_str()), ZLV_ERR_VECTOR_SOLUTION_NOT_EXIST);
  const double x[3] = {1, 0, 0};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVvecwrite(env(), lp, path("w.vec").c_str()), ZLV_ERR_VECTOR_SOLUTION_NOT_EXIST);
  const double pi[3] = {0, 0, 0};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, pi), 0);
  EXPECT_EQ(ZLVvecwrite(env(), lp, ""), ZLV_ERR_NO_FILENAME);
  EXPECT_EQ(ZLVvecwrite(env(), lp, path("missing/w.vec").c_str()), ZLV_ERR_FILE_WRITE_OPEN);
  EXPECT_EQ(ZLVvecwrite(env(), lp, path("w.vec.gz").c_str()), 0);
  ZLVfreeprob(env(), &back);
  back = three_rows(1).load(env());
  EXPECT_EQ(ZLVreadcopyvec(env(), back, path("w.vec.gz").c_str()), 0);
  EXPECT_EQ(CallerStart(back).x[0], 1.0);
}

}  // namespace
