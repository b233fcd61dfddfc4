// Basis files: the reader in both modes, the two writers, ZLVmbasewrite and
// ZLVreadcopybase, and the restart file of the simplex.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "env/mem.h"
#include "files/bas.h"
#include "mps_fixture.h"
#include "problem/problem.h"
#include "simplex/simplex.h"

namespace {

// min x + 2y + 3z  s.t.  r1: x + y <= 4,  r2: x + z >= 1,  r3: y + z = 3,
// r4: 2 <= x + y + z <= 6;  0 <= x <= 10, y >= 0, 0 <= z <= 5.
struct TinyLp {
  std::vector<double> obj{1, 2, 3}, rhs{4, 1, 3, 2}, rng{0, 0, 0, 4};
  std::vector<double> lb{0, 0, 0}, ub{10, ZLV_INFBOUND, 5};
  std::vector<int> beg{0, 3, 6}, cnt{3, 3, 3}, ind{0, 1, 3, 0, 2, 3, 1, 2, 3};
  std::vector<double> val{1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::string sense = "LGER";
  std::vector<const char *> cols{"x", "y", "z"}, rows{"r1", "r2", "r3", "r4"};

  ZLVlp load(ZLVenv env, const std::string &name, bool names = true) {
    int status = 0;
    ZLVlp lp = ZLVcreateprob(env, &status, name.c_str());
    EXPECT_EQ(ZLVcopylpwnames(env, lp, 3, 4, 1, obj.data(), rhs.data(), sense.data(),
                              beg.data(), cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                              rng.data(), names ? const_cast<char **>(cols.data()) : nullptr,
                              names ? const_cast<char **>(rows.data()) : nullptr),
              0);
    return lp;
  }
};

struct BasTest : FileTest {
  TinyLp tiny;
  std::vector<int> cstat = std::vector<int>(3, -1), rstat = std::vector<int>(4, -1);
  double *x = nullptr, *rx = nullptr;
  void TearDown() override {
    mem_free(x);
    mem_free(rx);
  }

  // ZLVmbaseread, or the reader with the senses of the tiny problem.
  int read(const std::string &text, bool senses, int mode = BAS_ORDINARY) {
    const std::string path = write_file("basis.bas", text);
    mem_free(x);
    mem_free(rx);
    char **cn = const_cast<char **>(tiny.cols.data());
    char **rn = const_cast<char **>(tiny.rows.data());
    if (!senses)
      return ZLVmbaseread(env(), path.c_str(), 3, 4, cn, rn, cstat.data(), rstat.data());
    return bas_file_read(env(), path.c_str(), 3, 4, cn, rn, cstat.data(), rstat.data(), &x, &rx,
                         tiny.sense.c_str(), mode);
  }
};

TEST_F(BasTest, RecordsAndTheirErrors) {
  const std::string name = "NAME\n";
  const std::string end = "ENDATA\n";
  const struct {
    const char *what;
    std::string text;
    bool senses;
    int status;
    std::vector<int> cstat, rstat;
    const char *warning, *error;
  } cases[] = {
      {"empty basis", name + end, false, 0, {0, 0, 0}, {1, 1, 1, 1}, "", ""},
      {"indicators in any case", name + " xu x r1\n Xl y r2\n ul z\n" + end, false, 0, {1, 1, 2},
       {2, 0, 1, 1}, "", ""},
      {"comments anywhere, later records win",
       "* c\n" + name + " XU x r1\n*\n\x01 ctrl\n LL x\n" + end, false, 0, {0, 0, 0},
       {2, 1, 1, 1}, "", ""},
      {"a line in column 1 ends the records", name + " UL x\nUL y\n", false, 0, {2, 0, 0},
       {1, 1, 1, 1}, "Warning: 'ENDATA' missing.\n", ""},
      {"blank record line", name + " UL x\n \n" + end, false, ZLV_ERR_WRONG_NUMBER_ENTRIES, {},
       {}, "", "Line 3: Wrong number of entries"},
      {"lower-case sc reads two names", name + " sc x 5\n" + end, true, 0, {0, 0, 0},
       {1, 1, 1, 1}, "Line 2: Missing basic value.\n", ""},
      {"superbasic records need senses", name + " SC x 5\n" + end, false,
       ZLV_ERR_SUPERBASES_NOT_ALLOWED, {}, {}, "", ""},
      {"lower-case br without senses", name + " br r1 r2 5\n" + end, false,
       ZLV_ERR_SUPERBASES_NOT_ALLOWED, {}, {}, "", ""},
      {"no NAME line", "ROWS\n", false, ZLV_ERR_NO_NAME_SECTION, {}, {}, "",
       "Line 1: No NAME section"},
      {"empty file", "", false, ZLV_ERR_NO_NAME_SECTION, {}, {}, "", "Line 0: No NAME section"},
      {"unknown indicator", name + " XX x r1\n" + end, false,
       ZLV_ERR_UNRECOGNIZED_BASIS_INDICATOR, {}, {}, "",
       "Line 2: Unrecognized basis indicator 'XX'"},
      {"unknown column still sets the row", name + " XU q r1\n" + end, false, 0, {0, 0, 0},
       {2, 1, 1, 1}, "Warning, line 2: 'q' is not a variable.\n", ""},
      {"unknown row", name + " XL x r9\n" + end, false, 0, {1, 0, 0}, {1, 1, 1, 1},
       "Warning, line 2: 'r9' is not a row.\n", ""},
      {"long indicator is cut", name + " XUX x r1\n" + end, false, 0, {1, 0, 0}, {2, 1, 1, 1},
       "Warning, line 2:  'XU' truncated.\n", ""},
      {"bad number", name + " SC x 1.2.3\n" + end, true, ZLV_ERR_BAD_NUMBER, {}, {}, "",
       "Line 2: Couldn't convert '1.2.3' to a number"},
      {"line longer than the buffer", name + " XU x r1" + std::string(600, ' ') + "5\n" + end,
       false, ZLV_ERR_WRONG_NUMBER_ENTRIES, {}, {}, "", "Line 2: Wrong number of entries"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    const int st = read(c.text, c.senses);
    EXPECT_EQ(st < 0 ? -st : st, c.status);
    if (c.status == 0) {
      EXPECT_EQ(cstat, c.cstat);
      EXPECT_EQ(rstat, c.rstat);
      EXPECT_EQ(x, nullptr);  // no superbasic record: no values
    }
    EXPECT_EQ(warnings.text, c.warning);
    EXPECT_NE(errors.text.find(c.error), std::string::npos) << errors.text;
  }
}

TEST_F(BasTest, SuperbasisValues) {
  // A BR value of a 'G' row is kept negated, as that row's slack column holds it.
  ASSERT_EQ(read("NAME\n XL x r1\n BR r2 5\n BR r3 1\n BR r4 2\n BR r1 0\n SC y 2.5\n SR r3 "
                 "-1\nENDATA\n",
                 true),
            0);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ((std::vector<double>(x, x + 3)), (std::vector<double>{0, 2.5, 0}));
  EXPECT_EQ((std::vector<double>(rx, rx + 4)), (std::vector<double>{0, -5, -1, 2}));
  EXPECT_EQ(cstat, (std::vector<int>{1, 3, 0}));
  EXPECT_EQ(rstat, (std::vector<int>{0, 1, 3, 1}));

  // A superbasic value needs a basic value for every row.
  EXPECT_EQ(read("NAME\n XL x r1\n BR r2 5\n SC y 2.5\nENDATA\n", true),
            ZLV_ERR_BASIS_MISSING_BASIC_VALUES);
  EXPECT_EQ(x, nullptr);
}

TEST_F(BasTest, WarningsBeyondTwentyAreCounted) {
  std::string text = "NAME\n";
  for (int k = 0; k < 25; ++k) text += " UL nosuch" + std::to_string(k) + "\n";
  ASSERT_EQ(read(text + "ENDATA\n", false), 0);
  EXPECT_EQ(occurrences(warnings.text, "is not a variable"), 20);
  EXPECT_NE(warnings.text.find("5 warnings not printed.\n"), std::string::npos);
}

TEST_F(BasTest, StrictReadChecksHeaderNamesSizeAndEnd) {
  const std::string records = " XU x r1\n XL y r3\n UL z\n";
  const struct {
    const char *what;
    std::string text;
    int status;
  } cases[] = {
      {"problem name with blanks", "NAME          my  model  Iterations 7  Rows 4  Cols 3\n" +
                                       records + "ENDATA\n", 0},
      {"empty problem name", "NAME            Iterations 0  Rows 4  Cols 3\n" + records +
                                 "ENDATA\n", 0},
      {"name holding the keywords", "NAME          Rows 9 Cols 9  Iterations 1  Rows 4  Cols 3\n" +
                                        records + "ENDATA\n", 0},
      {"short header", "NAME          tiny\n" + records + "ENDATA\n", kBasStatusHeaderCounts},
      {"wrong row count", "NAME          tiny  Iterations 1  Rows 5  Cols 3\n" + records +
                              "ENDATA\n", kBasStatusHeaderCounts},
      {"unknown column", "NAME  x  Iterations 1  Rows 4  Cols 3\n XU q r1\nENDATA\n",
       kBasStatusUnknownColumn},
      {"unknown row", "NAME  x  Iterations 1  Rows 4  Cols 3\n XU x r9\nENDATA\n",
       kBasStatusUnknownRow},
      {"too few basic", "NAME  x  Iterations 1  Rows 4  Cols 3\n XU x r1\n XU x r2\nENDATA\n",
       ZLV_ERR_BASIS_MISSING_BASIC_VALUES},
      {"ENDATA missing", "NAME  x  Iterations 1  Rows 4  Cols 3\n" + records,
       ZLV_ERR_ENDATA_MISSING},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.text, true, BAS_STRICT), c.status);
  }
  EXPECT_EQ(warnings.text, "");
}

// ---- Writers ---------------------------------------------------------------------

struct BasWriteTest : BasTest {
  ZLVlp lp = nullptr;
  void TearDown() override {
    ZLVfreeprob(env(), &lp);
    BasTest::TearDown();
  }
  std::string path(const std::string &name) { return test_tmp_dir() + "/" + name; }
};

TEST_F(BasWriteTest, OptimalBasisOfTheSolution) {
  lp = tiny.load(env(), "tiny");
  solve_to_optimum(env(), lp);
  // Optimum x = 1, y = 3, z = 0: x and y basic with the slacks of r1 and r4;
  // r2 and r3 are the rows whose logicals are nonbasic, and r2 ('G') takes U.
  const std::string file = path("tiny.bas");
  ASSERT_EQ(ZLVmbasewrite(env(), lp, file.c_str()), 0);
  const std::string header = "NAME          tiny  Iterations " +
                             std::to_string(ZLVgetitcnt(env(), lp)) + "  Rows 4  Cols 3\n";
  EXPECT_EQ(read_file(file), header +
                                 " XU x         r2      \n"
                                 " XL y         r3      \n"
                                 "ENDATA\n");

  ZLVlp fresh = tiny.load(env(), "fresh");
  ASSERT_EQ(ZLVreadcopybase(env(), fresh, file.c_str()), 0);
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), fresh), 7.0);
  EXPECT_EQ(ZLVgetitcnt(env(), fresh), 0);
  ZLVfreeprob(env(), &fresh);

  EXPECT_EQ(ZLVmbasewrite(env(), lp, nullptr), ZLV_ERR_NO_FILENAME);
  EXPECT_EQ(ZLVmbasewrite(env(), lp, path("no/such/dir.bas").c_str()), ZLV_ERR_FILE_WRITE_OPEN);
  if (access("/dev/full", W_OK) == 0) {  // a full disk is not success
    EXPECT_EQ(ZLVmbasewrite(env(), lp, "/dev/full"), ZLV_ERR_FILE_WRITE_OPEN);
  }
  ZLVlp none = tiny.load(env(), "none");
  EXPECT_EQ(ZLVmbasewrite(env(), none, file.c_str()), ZLV_ERR_NO_BASIS);
  ZLVfreeprob(env(), &none);
}

// The NAME line holds the problem's name up to a line break: the rest would
// stand as a line of its own and end the records.
TEST_F(BasWriteTest, ProblemNameOfTwoLines) {
  lp = tiny.load(env(), "two\nlines");
  solve_to_optimum(env(), lp);
  const std::string file = path("two.bas");
  ASSERT_EQ(ZLVmbasewrite(env(), lp, file.c_str()), 0);
  ZLVlp fresh = tiny.load(env(), "fresh");
  ASSERT_EQ(ZLVreadcopybase(env(), fresh, file.c_str()), 0) << errors.text;
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), fresh), 7.0);
  EXPECT_EQ(ZLVgetitcnt(env(), fresh), 0);
  ZLVfreeprob(env(), &fresh);
}

TEST_F(BasWriteTest, DefaultNamesAreAnnouncedAndWritten) {
  lp = tiny.load(env(), "anon", false);
  const int cs[] = {1, 0, 2};
  const int rs[] = {0, 1, 1, 1};
  ASSERT_EQ(ZLVcopybase(env(), lp, cs, rs), 0);
  const std::string file = path("anon.bas");
  ASSERT_EQ(ZLVmbasewrite(env(), lp, file.c_str()), 0);
  EXPECT_EQ(warnings.text,
            "Default variable names x1, x2 ... to be created.\n"
            "Default row names c1, c2 ... to be created.\n");
  EXPECT_EQ(read_file(file), "NAME          anon\n XL x1        c1      \n UL x3\nENDATA\n");
}

// The start form with values gives the values of the basic and superbasic
// variables; one at a bound gets none, since a value record would make it
// superbasic (every nonbasic row came back superbasic, named in its X pair
// and in an SR record).  Reading the file back gives the statuses written,
// and writing again the same file, 'G' rows included (their slacks keep
// their sign through the reader).
TEST_F(BasWriteTest, StartWithValuesRoundTrips) {
  const struct {
    const char *what;
    std::vector<int> cs, rs;
  } cases[] = {{"at bounds", {1, 1, 0}, {1, 2, 0, 1}},  // a 'G' row nonbasic is at upper
               {"superbasic", {1, 1, 3}, {1, 3, 2, 1}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    lp = tiny.load(env(), "start");
    const double xv[] = {1, 3, 0.5};
    const double sv[] = {0.5, -1.5, 0.25, -2};  // caller slacks: rhs - activity
    ASSERT_EQ(ZLVcopystart(env(), lp, c.cs.data(), c.rs.data(), xv, sv, nullptr, nullptr), 0);
    const std::string first = path("first.bas");
    ASSERT_EQ(ZLVmbasewrite(env(), lp, first.c_str()), 0);

    ZLVlp again = tiny.load(env(), "start");
    ASSERT_EQ(ZLVreadcopybase(env(), again, first.c_str()), 0) << errors.text;
    std::vector<int> cs(3), rs(4);
    ASSERT_EQ(ZLVgetbase(env(), again, cs.data(), rs.data()), 0);
    EXPECT_EQ(cs, c.cs);
    EXPECT_EQ(rs, c.rs);
    const std::string second = path("second.bas");
    ASSERT_EQ(ZLVmbasewrite(env(), again, second.c_str()), 0);
    EXPECT_EQ(read_file(second), read_file(first));
    ZLVfreeprob(env(), &again);
    ZLVfreeprob(env(), &lp);
  }
}

// A start whose basic count is off is refused before the file is touched:
// the previous file (a restart file, say) survives.
TEST_F(BasWriteTest, WrongBasicCountLeavesTheOldFile) {
  lp = tiny.load(env(), "count");
  const std::string file = path("count.bas");
  const std::string old = "NAME          count\nENDATA\n";
  write_file("count.bas", old);
  const struct {
    std::vector<int> cs, rs;
    const char *message;
  } cases[] = {{{1, 0, 0}, {1, 1, 1, 1}, "1 extra basic variable(s)"},
               {{0, 0, 0}, {1, 1, 0, 0}, "2 too few basic variable(s)"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message);
    clear_messages();
    ASSERT_EQ(ZLVcopybase(env(), lp, c.cs.data(), c.rs.data()), 0);
    EXPECT_EQ(ZLVmbasewrite(env(), lp, file.c_str()), ZLV_ERR_BASIS_COUNT_MISMATCH);
    EXPECT_NE(errors.text.find(c.message), std::string::npos) << errors.text;
    EXPECT_EQ(read_file(file), old);
  }
}

// ---- Restart file ------------------------------------------------------------------

// The snapshot of a model named by a path lands in the working directory
// under the model's base name, and the restart reads it from there.
TEST_F(BasWriteTest, RestartFromTheSnapshot) {
  InTestDir here;
  // The model as given: presolve would take it apart (r3 substitutes y or z
  // out) before the run that reads the restart file.
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  const std::string name = "/read-only/models/restart.lp";
  lp = tiny.load(env(), name);
  solve_to_optimum(env(), lp);
  ASSERT_EQ(write_basis_snapshot(env(), lp, 'X'), 0);
  const std::string snapshot = path("restart.xxx");
  const std::string good = read_file(snapshot);
  ASSERT_NE(good, "");

  ZLVsetintparam(env(), ZLV_PARAM_LOAD_RECOVERY_FILE, 1);
  ZLVlp fresh = tiny.load(env(), name);
  results.text.clear();
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), fresh), 7.0);
  EXPECT_NE(results.text.find("Load of restart from file succeeded.\n"), std::string::npos);
  EXPECT_EQ(ZLVgetitcnt(env(), fresh), 0);
  ZLVfreeprob(env(), &fresh);

  // A snapshot of a start with a wrong basic count keeps the good file.
  const int cs[] = {1, 1, 1};
  const int rs[] = {1, 1, 1, 1};
  ASSERT_EQ(ZLVcopybase(env(), lp, cs, rs), 0);
  EXPECT_NE(write_basis_snapshot(env(), lp, 'X'), 0);
  EXPECT_EQ(read_file(snapshot), good);

  // A restart file for another row count fails the load; the solve goes on.
  write_file("restart.xxx", "NAME          restart.lp  Iterations 2  Rows 5  Cols 3\nENDATA\n");
  fresh = tiny.load(env(), name);
  results.text.clear();
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), fresh), 7.0);
  EXPECT_NE(results.text.find("Load of restart from file failed.\n"), std::string::npos);
  ZLVfreeprob(env(), &fresh);
}

// The snapshot of an unnamed model names its rows and columns through the
// environment's name functions, and the restart reads it by those names.
TEST_F(BasWriteTest, RestartOfAnUnnamedModelByTheNameFunctions) {
  InTestDir here;
  char buffer[32];
  ASSERT_EQ(ZLVEsetnamefunctions(env(), buffer, test_column_name, test_row_name), 0);
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  lp = tiny.load(env(), "anonymous", false);
  solve_to_optimum(env(), lp);
  ASSERT_EQ(write_basis_snapshot(env(), lp, 'X'), 0);
  EXPECT_NE(read_file(path("anonymous.xxx")).find(" col_0 "), std::string::npos);

  ZLVsetintparam(env(), ZLV_PARAM_LOAD_RECOVERY_FILE, 1);
  ZLVlp fresh = tiny.load(env(), "anonymous", false);
  results.text.clear();
  EXPECT_DOUBLE_EQ(solve_to_optimum(env(), fresh), 7.0);
  EXPECT_NE(results.text.find("Load of restart from file succeeded.\n"), std::string::npos);
  EXPECT_EQ(ZLVgetitcnt(env(), fresh), 0);
  ZLVfreeprob(env(), &fresh);
}

}  // namespace
