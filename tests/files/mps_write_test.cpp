// The MPS-file writer: number text, exact output of a small mixed model,
// bounds and types read back, markers, wide names, generated names, rim
// vectors, scaled problems and failures.
#include "files/mps_write.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "files/write_services.h"
#include "simplex/common/scaling.h"
#include "write_fixture.h"

namespace {

struct MpsWriteTest : FileTest {
  ZLVlp lp = nullptr;
  MpsArrays back;
  void TearDown() override { ZLVfreeprob(env(), &lp); }

  std::string path(const std::string &name) { return test_tmp_dir() + "/" + name; }
  // Writes lp and returns the text.
  std::string write(bool rewrite = false, const std::string &name = "w.mps") {
    const std::string file = path(name);
    const int st =
        rewrite ? ZLVmpsrewrite(env(), lp, file.c_str()) : ZLVmpswrite(env(), lp, file.c_str());
    EXPECT_EQ(st, 0) << errors.text;
    return read_file(file);
  }
};

// Every value keeps as many significant digits as the 12 characters hold
// beside its sign, rounded (not cut) to them.
TEST_F(MpsWriteTest, NumberTextInTwelveCharacters) {
  const struct {
    double value;
    const char *text;
  } cases[] = {{0, "0"},
               {1, "1"},
               {1.5, "1.5"},
               {-2.5, "-2.5"},
               {123.456, "123.456"},
               {0.001, "0.001"},
               {-0.001234, "-0.001234"},
               {0.0001, "1E-4"},
               {0.00012345, "1.2345E-4"},
               {1e20, "1E+20"},
               {1.23e11, "1.23E+11"},
               {1.0 / 3.0, "0.3333333333"},
               {-1.0 / 3.0, "-0.333333333"},
               {-.008335737, "-0.008335737"},
               {-0.666700006, "-0.666700006"},
               {-0.3333333333, "-0.333333333"},
               {0.12345678906, "0.1234567891"},
               {-0.0012345678956, "-0.001234568"},
               {0.0999999999996, "0.1"},
               {12345678901.0, "12345678901"},
               {-1234567890.0, "-1234567890"},
               {-12345678901.0, "-12345678901"},
               {123456789012.0, "123456789012"},
               {-123456789012.0, "-1.23457E+11"},
               {1234567890123.0, "1.234568E+12"},
               {99999999999.5, "1E+11"},
               {-1e-5, "-1E-5"},
               {2.000000000049e-5, "2E-5"},
               {1.23456789e-100, "1.23457E-100"},
               {-1.23456789e-100, "-1.2346E-100"},
               {std::nextafter(1e38, 0.0), "9.999999E+37"},
               {-std::nextafter(1e38, 0.0), "-9.99999E+37"},
               {1e38, "1E+38"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    char text[kMpsNumberSize];
    EXPECT_EQ(format_mps_number(c.value, text), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(text, c.text);
    EXPECT_LE(std::strlen(text), 12u);
  }
}

// max 3x + i + 2b + s + z  s.t.  r1: x + i + b <= 4,  r2: x + s + z in [2, 6]
// (range -4 on the right-hand side 6);  x continuous, i general integer
// [0, inf), b binary, s semi-continuous [1, 10], z semi-continuous [0, 5].
SmallModel mixed_model() {
  SmallModel m;
  m.objsen = -1;
  m.obj = {3, 1, 2, 1, 1};
  m.lb = {0, 0, 0, 1, 0};
  m.ub = {kInf, kInf, 1, 10, 5};
  m.cols = {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}}, {{0, 1.0}}, {{1, 1.0}}, {{1, 1.0}}};
  m.rhs = {4, 6};
  m.rng = {0, -4};
  m.sense = "LR";
  m.colnames = {"x", "i", "b", "s", "z"};
  m.rownames = {"r1", "r2"};
  m.objname = "profit";
  return m;
}

TEST_F(MpsWriteTest, MixedModelExactly) {
  lp = mixed_model().load(env(), "mixed");
  ASSERT_NE(lp, nullptr);
  set_column_types(env(), lp, "CIBSS");
  EXPECT_EQ(write(),
            "NAME          mixed\n"
            "ROWS\n"
            " N  profit\n"
            " L  r1\n"
            " L  r2\n"
            "COLUMNS\n"
            "    x         profit              -3   r1                   1\n"
            "    x         r2                   1\n"
            "    MARK0000  'MARKER'                 'INTORG'\n"
            "    i         profit              -1   r1                   1\n"
            "    b         profit              -2   r1                   1\n"
            "    MARK0001  'MARKER'                 'INTEND'\n"
            "    s         profit              -1   r2                   1\n"
            "    z         profit              -1   r2                   1\n"
            "RHS\n"
            "    rhs       r1                   4   r2                   6\n"
            "RANGES\n"
            "    rng       r2                   4\n"
            "BOUNDS\n"
            " LI bnd       i                    0\n"
            " UP bnd       b                    1\n"
            " SC bnd       s                   10\n"
            " LO bnd       s                    1\n"
            " SC bnd       z                    5\n"
            " LO bnd       z                    0\n"
            "ENDATA\n");
}

TEST_F(MpsWriteTest, BoundsAndTypesReadBack) {
  // Column by column: bounds, type; each written and read back the same.  In
  // an MPS file only a column with bounds 0 and 1 is binary: a binary column
  // with other bounds keeps its bounds and comes back a general integer one.
  const struct {
    double lb, ub;
    char type;
    char read_as = 0;  // the type read back when not the same
  } cols[] = {{0, kInf, 'C'}, {-kInf, kInf, 'C'}, {-kInf, 5, 'C'}, {2, kInf, 'C'}, {3, 3, 'C'},
              {-1, 4, 'C'},   {0, 4, 'C'},        {0, -2, 'C'},    {0, kInf, 'I'}, {2, 7, 'I'},
              {0, 1, 'B'},    {1, 10, 'S'},       {0, 10, 'S'},    {0, kInf, 'S'}, {-kInf, 3, 'S'},
              {0, 6, 'N'},    {2, 9, 'N'},        {3, 3, 'S'},     {0, kInf, 'B', 'I'},
              {0, 2, 'B', 'I'}, {1, 1, 'B', 'I'}, {-kInf, kInf, 'B', 'I'}};
  SmallModel m;
  std::string types;
  for (const auto &c : cols) {
    m.obj.push_back(1);
    m.lb.push_back(c.lb);
    m.ub.push_back(c.ub);
    m.cols.push_back({{0, 1.0}});
    m.colnames.push_back(std::string(1, 'c').append(std::to_string(m.colnames.size())));
    types += c.type;
  }
  m.rhs = {1};
  m.sense = "L";
  m.rownames = {"r"};
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  set_column_types(env(), lp, types);
  write();
  ASSERT_EQ(back.read(env(), path("w.mps")), 0) << errors.text;
  ASSERT_EQ(back.ncols, static_cast<int>(types.size()));
  for (int j = 0; j < back.ncols; ++j) {
    SCOPED_TRACE(back.colname[j]);
    EXPECT_EQ(back.lb[j], cols[j].lb);
    EXPECT_EQ(back.ub[j], cols[j].ub);
    EXPECT_EQ(back.ctype[j], cols[j].read_as ? cols[j].read_as : cols[j].type);
  }
  EXPECT_EQ(warnings.text.find("Lower bound of 1.0 assumed"), std::string::npos);
}

// The binaries of an LP file, one with bounds 0 and infinity: their bounds
// survive an MPS file.
TEST_F(MpsWriteTest, BinaryWithOtherBoundsKeepsThemThroughMps) {
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "odd");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, data("lp_binary_odd_bounds.lp").c_str(), nullptr), 0);
  double ub[2] = {};
  ASSERT_EQ(ZLVgetub(env(), lp, ub, 0, 1), 0);
  ASSERT_EQ(ub[0], kInf);
  write();
  ASSERT_EQ(back.read(env(), path("w.mps")), 0) << errors.text;
  ASSERT_EQ(back.ncols, 2);
  EXPECT_EQ(back.lb[0], 0);
  EXPECT_EQ(back.ub[0], kInf);
  EXPECT_EQ(back.ub[1], 2);
}

// The negative fractions of the file, written and read back, are the
// values first read: every digit they have fits in the field.
TEST_F(MpsWriteTest, NegativeFractionsKeepEveryDigit) {
  ASSERT_EQ(back.read(env(), data("mps_neg_fraction.mps")), 0) << errors.text;
  const std::vector<double> values = {back.obj[0], back.matval[0], back.matval[1], back.rhs[0]};
  EXPECT_EQ(values, (std::vector<double>{-.008335737, -0.666700006, 1, -0.3333333333}));
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "negfrac");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, data("mps_neg_fraction.mps").c_str(), nullptr), 0);
  write();
  ASSERT_EQ(back.read(env(), path("w.mps")), 0) << errors.text;
  EXPECT_EQ(back.obj[0], -.008335737);
  EXPECT_EQ(back.coef(0, 0), -0.666700006);
  EXPECT_EQ(back.rhs[0], -0.333333333);  // ten digits: one more than the field holds
}

TEST_F(MpsWriteTest, MarkersStartAgainAfter9998) {
  // 10000 runs of one integer and one continuous column: 10000 markers.
  SmallModel m;
  std::string types;
  for (int k = 0; k < 10000; ++k) {
    m.obj.push_back(1);
    m.lb.push_back(0);
    m.ub.push_back(1);
    m.cols.push_back({{0, 1.0}});
    types += (k % 2 == 0) ? 'B' : 'C';
  }
  m.rhs = {1};
  m.sense = "L";
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  set_column_types(env(), lp, types);
  const std::string text = write();
  EXPECT_EQ(occurrences(text, "'MARKER'"), 10000);
  EXPECT_EQ(occurrences(text, "MARK9998  'MARKER'"), 1);
  EXPECT_EQ(occurrences(text, "MARK0000  'MARKER'"), 2);  // the first and the 10000th
  EXPECT_EQ(occurrences(text, "MARK9999"), 0);
}

TEST_F(MpsWriteTest, WideNamesTakeOnePairPerLine) {
  SmallModel m = mixed_model();
  m.colnames[0] = std::string(33, 'x');
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  const std::string text = write();
  const std::string wide(33, 'x');
  // Every name padded to the widest (33), the value in 12 characters.
  std::string first = "    ";
  first.append(wide).append("  profit").append(27, ' ').append(12, ' ').append("-3");
  EXPECT_TRUE(has_line(text, first)) << text;
  for (const std::string &line : lines_of(text)) {
    if (line.rfind("    ", 0) != 0) continue;  // pair lines only
    std::istringstream fields(line);
    std::string field;
    int count = 0;
    while (fields >> field) ++count;
    EXPECT_LE(count, 3) << line;
  }
  ASSERT_EQ(back.read(env(), path("w.mps")), 0) << errors.text;
  EXPECT_EQ(back.coef(back.row("r2"), back.col(wide)), 1.0);
}

TEST_F(MpsWriteTest, GeneratedNamesAndNotices) {
  lp = mixed_model().load(env());
  ASSERT_NE(lp, nullptr);
  const std::string text = write(true);
  EXPECT_TRUE(has_line(text, " N  obj ")) << text;
  EXPECT_TRUE(has_line(text, "    x1        obj                 -3   c1                   1"));
  EXPECT_TRUE(has_line(text, "    rhs       c1                   4   c2                   6"));
  EXPECT_TRUE(has_line(text, "    rng       c2                   4"));
  EXPECT_EQ(occurrences(warnings.text, "Default column names x1, x2 ... being created.\n"), 1);
  EXPECT_EQ(occurrences(warnings.text, "Default row    names c1, c2 ... being created.\n"), 1);
  EXPECT_EQ(occurrences(warnings.text, "Default rim"), 0);  // the problem has no rims
}

TEST_F(MpsWriteTest, RimVectorsWrittenBackAsSets) {
  // Free rows around the rows, and further RHS, RANGES and BOUNDS sets,
  // loaded over the reader's arrays in rim mode and written again.
  const std::string model = write_file("rims.mps",
                                       "NAME rims\nROWS\n N obj\n N free0\n L a\n N free1\n"
                                       " G b\n N free2\nCOLUMNS\n x obj 1 a 1\n x free0 2 b 1\n"
                                       " y free1 3 a 2\n y b -1 free2 4\nRHS\n rhs a 4 b 1\n"
                                       " rhs2 a 5\nRANGES\n rng b 2\n rng2 a 3\nBOUNDS\n"
                                       " UP bnd x 8\n UP bnd2 y 6\n LO bnd2 x -1\nENDATA\n");
  MpsArrays a;
  ASSERT_EQ(a.read(env(), model, true), 0) << errors.text;
  ASSERT_EQ(a.nrims, 7);
  int status = 0;
  lp = ZLVloadprob(env(), "rims", a.ncols, a.nrows, a.nrims, a.objsen, a.obj, a.rhs, a.sense,
                   a.matbeg, a.matcnt, a.matind, a.matval, a.lb, a.ub, a.rngval, a.rimrow,
                   a.rimtype, a.rimbeg, a.rimcnt, a.rimind, a.rimval, nullptr, a.objname, a.rhsname,
                   a.rngname, a.bndname, a.colname, a.colstore, a.rowname, a.rowstore, a.rimname,
                   a.rimstore, a.colspace, a.rowspace, a.nzspace, a.rimspace, a.rimnzspace,
                   a.colnamespace, a.rownamespace, a.rimnamespace);
  ASSERT_NE(lp, nullptr) << status << errors.text;
  const std::string text = write();
  const std::string rows = text.substr(text.find("ROWS"), text.find("COLUMNS") - text.find("ROWS"));
  EXPECT_EQ(rows, "ROWS\n N  obj\n N  free0\n L  a\n N  free1\n G  b\n N  free2\n");
  ASSERT_EQ(back.read(env(), path("w.mps"), true), 0) << errors.text << text;
  ASSERT_EQ(back.nrims, a.nrims);
  for (int k = 0; k < a.nrims; ++k) {
    SCOPED_TRACE(a.rimname[k]);
    EXPECT_STREQ(back.rimname[k], a.rimname[k]);
    EXPECT_EQ(back.rimtype[k], a.rimtype[k]);
    EXPECT_EQ(back.rimrow[k], a.rimrow[k]);
    ASSERT_EQ(back.rimcnt[k], a.rimcnt[k]);
    const bool free_row = a.rimtype[k] == 1;
    for (int p = 0; p < a.rimcnt[k]; ++p) {
      const int pa = a.rimbeg[k] + p, pb = back.rimbeg[k] + p;
      EXPECT_EQ(free_row ? back.matind[pb] : back.rimind[pb],
                free_row ? a.matind[pa] : a.rimind[pa]);
      EXPECT_EQ(free_row ? back.matval[pb] : back.rimval[pb],
                free_row ? a.matval[pa] : a.rimval[pa]);
    }
  }
  ZLVfreeprob(env(), &lp);  // before the arrays it works on
}

TEST_F(MpsWriteTest, ScaledProblemsWriteTheCallersValues) {
  SmallModel m = mixed_model();
  m.cols = {{{0, 1000.0}, {1, 0.003}}, {{0, 7.0}}, {{0, 0.25}}, {{1, 1e4}}, {{1, 1e-3}}};
  m.rhs = {4000, 6e-3};
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  const std::string mps = write(false, "plain.mps");
  const std::string lpfile = path("plain.lp");
  ASSERT_EQ(ZLVlpwrite(env(), lp, lpfile.c_str()), 0);
  scale_by_mode(env(), lp, 1);
  ASSERT_NE(lp->data->rowscale, nullptr);
  EXPECT_EQ(write(false, "plain.mps"), mps);
  ASSERT_EQ(ZLVlpwrite(env(), lp, lpfile.c_str()), 0);
  const std::string before = read_file(lpfile);
  unscale_problem(env(), lp);
  ASSERT_EQ(ZLVlpwrite(env(), lp, lpfile.c_str()), 0);
  EXPECT_EQ(read_file(lpfile), before);
}

// The QMATRIX section from a view as the QP data will hand it over:
// entries times the objective sense, unscaled by both columns' factors.
TEST_F(MpsWriteTest, QmatrixSection) {
  const std::string file = path("q.txt");
  FILE *f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  const int beg[2] = {0, 2}, cnt[2] = {2, 1}, ind[3] = {0, 1, 0};
  const double val[3] = {2, 0.5, 0.5}, scale[2] = {1, 4};
  QView q{3, 1, beg, cnt, ind, val};
  EXPECT_EQ(mps_write_qmatrix(f, 2, nullptr, scale, -1, 8, &q), 0);
  const double diag[2] = {0, 3};
  q = QView{2, 0, nullptr, nullptr, nullptr, diag};
  EXPECT_EQ(mps_write_qmatrix(f, 2, nullptr, nullptr, 1, 8, &q), 0);
  std::fclose(f);
  EXPECT_EQ(read_file(file),
            "QMATRIX\n"
            "    x1        x1                  -2\n"
            "    x1        x2                  -2\n"
            "    x2        x1                  -2\n"
            "QMATRIX\n"
            "    x2        x2                   3\n");
}

// A value that no reader takes back (it enters with the data check off) is
// refused before the file is opened, with a line that names it; the file
// with finite values is written and reads back.
TEST_F(MpsWriteTest, NonFiniteValuesAreNotWritten) {
  const double inf = HUGE_VAL, nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    int row, col;  // ZLVchgcoef's indices: -1 the objective or the right-hand sides
    double value;
    const char *line;
  } cases[] = {
      {0, 1, inf, "The coefficient of column 'i' in row 'r1' is not a finite number"},
      {1, 3, -inf, "The coefficient of column 's' in row 'r2' is not a finite number"},
      {0, 0, nan, "The coefficient of column 'x' in row 'r1' is not a finite number"},
      {-1, 2, inf, "The objective coefficient of column 'b' is not a finite number"},
      {1, -1, -inf, "The right-hand side of row 'r2' is not a finite number"},
  };
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ZLVfreeprob(env(), &lp);
    lp = mixed_model().load(env());
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVchgcoef(env(), lp, c.row, c.col, c.value), 0);
    const std::string file = path("nonfinite.mps");
    std::remove(file.c_str());
    clear_messages();
    EXPECT_EQ(ZLVmpswrite(env(), lp, file.c_str()),
              ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION);
    EXPECT_NE(errors.text.find(c.line), std::string::npos) << errors.text;
    EXPECT_EQ(occurrences(errors.text, "1650"), 1);
    EXPECT_FALSE(std::ifstream(file).good());
  }
}

TEST_F(MpsWriteTest, CompressedNamesAndFailures) {
  lp = mixed_model().load(env());
  ASSERT_NE(lp, nullptr);
  const std::string gz = path("w.mps.gz");
  ASSERT_EQ(ZLVmpswrite(env(), lp, gz.c_str()), 0);
  EXPECT_EQ(read_gzip(gz), write());

  EXPECT_EQ(ZLVmpswrite(env(), lp, ""), ZLV_ERR_NO_FILENAME);
  clear_messages();
  EXPECT_EQ(ZLVmpsrewrite(env(), lp, path("missing/w.mps").c_str()), ZLV_ERR_FILE_WRITE_OPEN);
  EXPECT_EQ(occurrences(errors.text, "Could not open file"), 1);
  EXPECT_EQ(ZLVmpswrite(env(), nullptr, "w.mps"), ZLV_ERR_NO_PROBLEM);
}

}  // namespace
