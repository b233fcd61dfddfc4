// The dual problem writer: the exact dual of a small problem, fixed and
// bounded columns, free dual columns, generated names, refusals, and the
// dual's optimum against the primal's for models read from files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "write_fixture.h"

namespace {

struct DualWriteTest : FileTest {
  ZLVlp lp = nullptr;
  double shift = -1.0;
  void TearDown() override { ZLVfreeprob(env(), &lp); }
  std::string path(const std::string &name) { return test_tmp_dir() + "/" + name; }
  std::string write_dual(const std::string &name = "d.mps") {
    EXPECT_EQ(ZLVdualwrite(env(), lp, path(name).c_str(), &shift), 0) << errors.text;
    return read_file(path(name));
  }
};

// min x + y  s.t.  c1: x + y >= 2,  x, y >= 0.
SmallModel covering() {
  SmallModel m;
  m.obj = {1, 1};
  m.lb = {0, 0};
  m.ub = {kInf, kInf};
  m.cols = {{{0, 1.0}}, {{0, 1.0}}};
  m.rhs = {2};
  m.sense = "G";
  m.colnames = {"x", "y"};
  m.rownames = {"c1"};
  return m;
}

TEST_F(DualWriteTest, SmallDualExactly) {
  lp = covering().load(env(), "cover");
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(write_dual(),
            "NAME          cover.dual\n"
            "ROWS\n"
            " N  rhs\n"
            " G  x\n"
            " G  y\n"
            "COLUMNS\n"
            "    c1        rhs                 -2   x                   -1\n"
            "    c1        y                   -1\n"
            "RHS\n"
            "    obj       x                   -1   y                   -1\n"
            "ENDATA\n");
  EXPECT_EQ(shift, 0.0);
  EXPECT_TRUE(warnings.text.empty());
  // A long problem name (a file path, say) is cut to 255 characters.
  ASSERT_EQ(ZLVchgprobname(env(), lp, std::string(300, 'p').c_str()), 0);
  EXPECT_EQ(lines_of(write_dual())[0], "NAME          " + std::string(255, 'p') + ".dual");
}

TEST_F(DualWriteTest, FixedBoundedAndFreeColumns) {
  // min x + y + 2f + w  s.t.  c1: x + y + f >= 2,  e: y + w = 1;
  // f fixed at 3, y in [1, 5], w free.
  SmallModel m = covering();
  m.obj = {1, 1, 2, 1};
  m.lb = {0, 1, 3, -kInf};
  m.ub = {kInf, 5, 3, kInf};
  m.cols = {{{0, 1.0}}, {{0, 1.0}, {1, 1.0}}, {{0, 1.0}}, {{1, 1.0}}};
  m.rhs = {2, 1};
  m.sense = "GE";
  m.colnames = {"x", "y", "f", "w"};
  m.rownames = {"c1", "e"};
  lp = m.load(env(), "mix");
  ASSERT_NE(lp, nullptr);
  const std::string text = write_dual();
  EXPECT_EQ(shift, -6.0);  // -(2 * 3)
  EXPECT_TRUE(has_line(text, "NAME          mix.dual (objshift =  -6.0000000000e+00)")) << text;
  // Rows: x (lower 0: G), y and w (lower not 0: E); f is left out.
  EXPECT_EQ(text.substr(text.find("ROWS"), text.find("COLUMNS") - text.find("ROWS")),
            "ROWS\n N  rhs\n G  x\n E  y\n E  w\n");
  // c1's objective loses 3 * 1 (fixed f): -(2 - 3) = 1, entries negated.
  EXPECT_TRUE(has_line(text, "    c1        rhs                  1   x                   -1"));
  EXPECT_TRUE(has_line(text, "    e         rhs                  1   y                    1"));
  EXPECT_TRUE(has_line(text, "    l2        rhs                 -1   y                   -1"));
  EXPECT_TRUE(has_line(text, "    u2        rhs                  5   y                    1"));
  EXPECT_TRUE(has_line(text, " FR BOUND     e"));
  EXPECT_EQ(occurrences(text, " FR "), 1);

  // Without names: rows x1.., columns c1.., both notices.
  ASSERT_EQ(ZLVdelnames(env(), lp), 0);
  const std::string unnamed = write_dual();
  EXPECT_TRUE(has_line(unnamed, " E  x3")) << unnamed;
  EXPECT_TRUE(has_line(unnamed, " FR BOUND     c2"));
  EXPECT_EQ(occurrences(warnings.text, "Default row names x1, x2 ... being created.\n"), 1);
  EXPECT_EQ(occurrences(warnings.text, "Default variable names c1, c2 ... being created.\n"), 1);
}

TEST_F(DualWriteTest, RefusalsWriteNoFile) {
  lp = covering().load(env());
  ASSERT_NE(lp, nullptr);
  set_column_types(env(), lp, "CI");
  const std::string file = path("mip.dual.mps");
  std::remove(file.c_str());
  EXPECT_EQ(ZLVdualwrite(env(), lp, file.c_str(), &shift), ZLV_ERR_NOT_FOR_MIP);
  EXPECT_TRUE(read_file(file).empty());
  ZLVfreeprob(env(), &lp);
  lp = covering().load(env());
  EXPECT_EQ(ZLVdualwrite(env(), lp, nullptr, &shift), ZLV_ERR_NO_FILENAME);
  EXPECT_EQ(ZLVdualwrite(env(), lp, path("none/d.mps").c_str(), &shift), ZLV_ERR_FILE_WRITE_OPEN);
  EXPECT_EQ(ZLVdualwrite(env(), nullptr, file.c_str(), &shift), ZLV_ERR_NO_PROBLEM);
}

// A number of the dual that its MPS reader refuses (a NaN, an infinity, a
// magnitude of 1e38 or more, also as the sum a fixed column makes) or an
// objective sense other than 1 and -1 is refused before the file.
TEST_F(DualWriteTest, RefusesWhatItsReaderRefuses) {
  const double nan = std::nan("");
  const struct {
    const char *what;
    int row, col;  // ZLVchgcoef's arguments
    double value;
    int objsen;
  } cases[] = {{"NaN coefficient", 0, 1, nan, 1},
               {"infinite right-hand side", 0, -1, HUGE_VAL, 1},
               {"right-hand side 1e38", 0, -1, 1e38, 1},
               {"NaN objective coefficient", -1, 0, nan, 1},
               {"coefficient 9e37 of a column fixed at 2", 0, 1, 9e37, 1},
               {"objective sense 0", 0, 0, 1, 0}};
  const std::string file = path("refused.dual.mps");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVfreeprob(env(), &lp);
    SmallModel m = covering();
    m.lb = {0, 2};
    m.ub = {kInf, 2};
    m.objsen = c.objsen;
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);  // the setters store what they are given
    lp = m.load(env());
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVchgcoef(env(), lp, c.row, c.col, c.value), 0);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1);
    std::remove(file.c_str());
    clear_messages();
    EXPECT_NE(ZLVdualwrite(env(), lp, file.c_str(), &shift), 0);
    EXPECT_NE(errors.text.find("is not written"), std::string::npos) << errors.text;
    EXPECT_TRUE(read_file(file).empty());
  }
}

// The dual's objective row is named by the primal's RHS set (or "rhs") and
// its rows by the primal's columns: a column of that name moves the
// objective row to the first of "rhs", "rhs1", ... that no row has, and the
// file reads back.
TEST_F(DualWriteTest, ObjectiveRowApartFromTheRows) {
  SmallModel m = covering();
  m.colnames = {"rhs", "rhs2"};
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  const std::string text = write_dual();
  EXPECT_TRUE(has_line(text, " N  rhs1")) << text;
  int status = 0;
  ZLVlp dual = ZLVcreateprob(env(), &status, "dual");
  ASSERT_EQ(ZLVreadcopyprob(env(), dual, path("d.mps").c_str(), nullptr), 0) << errors.text;
  EXPECT_EQ(ZLVgetnumrows(env(), dual), 2);
  ZLVfreeprob(env(), &dual);
}

// The dual's optimum plus the shift is -z for a minimization with optimum z
// and z for a maximization; the models cover ranges, bounds of every kind,
// fixed columns and a maximization.
TEST_F(DualWriteTest, DualOptimumMatchesThePrimal) {
  // Rows of every sense (ranges of both signs), bounds of every kind, a
  // fixed column; minimized and maximized.
  SmallModel bounded;
  bounded.obj = {1, -2, 2, 1, 3};
  bounded.lb = {0, 1, 3, -kInf, -4};
  bounded.ub = {kInf, 5, 3, kInf, 6};
  bounded.cols = {{{0, 1.0}, {2, 2.0}, {4, 1.0}},
                  {{0, 1.0}, {1, 1.0}, {3, 1.0}},
                  {{0, 1.0}, {4, 1.0}},
                  {{1, 1.0}, {2, -1.0}},
                  {{0, -0.5}, {2, 1.0}, {3, 1.0}, {4, 1.0}}};
  bounded.rhs = {2, 1, -3, 5, 20};
  bounded.rng = {0, 0, 8, -2, 0};
  bounded.sense = "GERRL";
  for (const char *model : {"afiro.mps", "min", "max"}) {
    SCOPED_TRACE(model);
    int status = 0;
    if (std::string(model) == "afiro.mps") {
      lp = ZLVcreateprob(env(), &status, "primal");
      ASSERT_EQ(ZLVreadcopyprob(env(), lp, data(model).c_str(), nullptr), 0) << errors.text;
    } else {
      bounded.objsen = std::string(model) == "max" ? -1 : 1;
      for (double &c : bounded.obj) c = -c;
      lp = bounded.load(env());
      ASSERT_NE(lp, nullptr);
    }
    const double z = solve_to_optimum(env(), lp);
    write_dual();
    ZLVlp dual = ZLVcreateprob(env(), &status, "dual");
    ASSERT_EQ(ZLVreadcopyprob(env(), dual, path("d.mps").c_str(), nullptr), 0) << errors.text;
    const double w = solve_to_optimum(env(), dual);
    const double expected = ZLVgetobjsen(env(), lp) == 1 ? -z : z;
    EXPECT_NEAR(w + shift, expected, 1e-9 * std::max(1.0, std::fabs(z)))
        << read_file(path("d.mps"));
    ZLVfreeprob(env(), &dual);
    ZLVfreeprob(env(), &lp);
  }
}

}  // namespace
