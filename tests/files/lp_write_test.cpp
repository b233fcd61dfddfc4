// The LP-file writer: exact output of small models, numbers and terms, bound
// and type lines, wrapping, generated names and failures.
//
// The LP reader is built separately; once it is there, the round trip of
// the netlib models through LP files runs in tests/netlib (it skips while
// ZLVreadcopyprob refuses LP files).
#include "files/lp_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "files/mps_field.h"
#include "files/write_services.h"
#include "write_fixture.h"

namespace {

struct LpWriteTest : FileTest {
  ZLVlp lp = nullptr;
  void TearDown() override { ZLVfreeprob(env(), &lp); }

  // Writes lp (with its own names, or generated ones) and returns the text.
  std::string write(bool rewrite = false, const std::string &name = "m.lp") {
    const std::string path = test_tmp_dir() + "/" + name;
    const int st =
        rewrite ? ZLVlprewrite(env(), lp, path.c_str()) : ZLVlpwrite(env(), lp, path.c_str());
    EXPECT_EQ(st, 0) << errors.text;
    return read_file(path);
  }
};

// min x + 2y  s.t.  c1: x + y >= 1,  0 <= x <= 4.
SmallModel two_columns() {
  SmallModel m;
  m.obj = {1, 2};
  m.lb = {0, 0};
  m.ub = {4, kInf};
  m.cols = {{{0, 1.0}}, {{0, 1.0}}};
  m.rhs = {1};
  m.sense = "G";
  m.colnames = {"x", "y"};
  m.rownames = {"c1"};
  return m;
}

TEST_F(LpWriteTest, SmallModelExactly) {
  lp = two_columns().load(env());
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(write(), "\\Problem name: m.lp"
                     "\n\nMinimize\n obj: x + 2 y\nSubject To\n c1: x + y >= 1\nBounds\n"
                         " 0 <= x <= 4\nEnd\n");
  EXPECT_TRUE(warnings.text.empty());
}

TEST_F(LpWriteTest, NumbersInTheirShortestForm) {
  const struct {
    double value;
    const char *text;
  } cases[] = {{0, "0"},
               {1, "1"},
               {2.5, "2.5"},
               {-2.5, "2.5"},  // the magnitude: callers write the sign
               {100, "100"},
               {123456.789, "123456.789"},
               {1e14, "100000000000000"},
               {1e15, "1e+15"},
               {1.5e15, "1.5e+15"},
               {1e20, "1e+20"},
               {0.1, "0.1"},
               {1e-6, "0.000001"},
               {1.25e-5, "0.0000125"},
               {1e-7, "1e-7"},
               {1.23456e-7, "1.23456e-7"},
               // 15 digits where they read back to the value, else 16 or 17.
               {1.0 / 3.0, "0.3333333333333333"},
               {2.0 / 3.0, "0.6666666666666666"},
               {0.1 + 0.2, "0.30000000000000004"},
               {1e-300 / 3.0, "3.3333333333333334e-301"},
               {1e300, "1e+300"},
               // Below 1e38 no exponent above 37 (which the readers refuse).
               {std::nextafter(1e38, 0.0), "9.999999999999998e+37"},
               {1e38, "1e+38"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[64];
    int status = 0;
    const int len = lpfile_format_number(buffer, c.value, &status);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(len, static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(status, 0);
    double back = 0.0;
    EXPECT_EQ(decimal_convert(buffer, "eE", &back), c.value < 1e38 ? 0 : ZLV_ERR_EXPONENT_RANGE);
    if (c.value < 1e38) {
      EXPECT_EQ(back, std::fabs(c.value));
    }
  }
  char buffer[64];
  int status = 0;
  lpfile_format_number(buffer, std::numeric_limits<double>::infinity(), &status);
  EXPECT_STREQ(buffer, "?");
  EXPECT_EQ(status, ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION);
}

TEST_F(LpWriteTest, TermsLeaveOutUnitCoefficients) {
  const struct {
    double coef;
    int first;
    const char *text;
  } cases[] = {{1.0, 0, " x"},
               {1.0, 1, " + x"},
               {-1.0, 0, " - x"},
               {-3.0, 1, " - 3 x"},
               {1.0000000000001, 1, " + 1.0000000000001 x"},
               {1.0 + 1e-14, 1, " + 1.00000000000001 x"},
               {-1.0000000000000213, 1, " - 1.0000000000000213 x"},
               {0.99999999999999, 1, " + 0.99999999999999 x"},
               {0.0, 1, " + 0 x"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[400];
    int first = c.first;
    int status = 0;
    lpfile_format_term(buffer, c.coef, "x", &first, &status);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(first, 1);
  }
}

TEST_F(LpWriteTest, RangesSignsAndEmptyColumns) {
  // max 3a - b + 0c  s.t.  r1: a + b in [2, 5] (ranged),  r2: a - b <= -3,
  // r3: 1e-7 a = 0;  c has no coefficient at all.
  SmallModel m;
  m.objsen = -1;
  m.obj = {3, -1, 0};
  m.lb = {0, 0, 0};
  m.ub = {kInf, kInf, kInf};
  m.cols = {{{0, 1.0}, {1, 1.0}, {2, 1e-7}}, {{0, 1.0}, {1, -1.0}}, {}};
  m.rhs = {2, -3, 0};
  m.rng = {3, 0, 0};
  m.sense = "RLE";
  m.colnames = {"a", "b", "c"};
  m.rownames = {"r1", "r2", "r3"};
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  const std::string text = write();
  EXPECT_TRUE(has_line(text, "Maximize"));
  EXPECT_TRUE(has_line(text, " obj: 3 a - b + 0 c"));
  EXPECT_TRUE(has_line(text, " r1: a + b - Rgr1  = 2"));
  EXPECT_TRUE(has_line(text, " r2: a - b <= -3"));
  EXPECT_TRUE(has_line(text, " r3: 1e-7 a  = 0"));
  EXPECT_TRUE(has_line(text, " 0 <= Rgr1 <= 3"));
}

// Without columns of its own a ranged row's range column still gets its
// bound line (without it the row read back would have no upper end).
TEST_F(LpWriteTest, RangeColumnBoundsWithoutOtherColumns) {
  const struct {
    double rng;
    const char *line;
  } cases[] = {{3, " 0 <= Rgr1 <= 3"}, {-1, "-1 <= Rgr1 <= 0"}};
  for (const auto &c : cases) {
    SmallModel m;
    m.obj = {1};
    m.lb = {0};
    m.ub = {kInf};
    m.cols = {{{0, 1.0}}};
    m.rhs = {2};
    m.rng = {c.rng};
    m.sense = "R";
    m.colnames = {"a"};
    m.rownames = {"r1"};
    lp = m.load(env());
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVdelcols(env(), lp, 0, 0), 0);
    const std::string text = write();
    EXPECT_TRUE(has_line(text, c.line)) << text;
    ZLVfreeprob(env(), &lp);
  }
}

TEST_F(LpWriteTest, BoundLines) {
  SmallModel m;
  m.obj = {1, 1, 1, 1, 1, 1, 1};
  m.lb = {-kInf, -kInf, 2, -1, 3, 0, 0};
  m.ub = {kInf, 5, kInf, 1.5, 3, 0, 0};
  m.cols = {{{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}};
  m.rhs = {1};
  m.sense = "L";
  m.colnames = {"fr", "mi", "lo", "two", "fx", "zero", "last"};
  m.rownames = {"r"};
  m.ub[6] = kInf;  // default bounds: no line
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  const std::string text = write();
  for (const char *line : {"      fr Free", " -Inf <= mi <= 5", "      lo >= 2", "-1 <= two <= 1.5",
                           "      fx = 3", "      zero = 0"})
    EXPECT_TRUE(has_line(text, line)) << line << "\n" << text;
  EXPECT_EQ(text.substr(text.find("Bounds\n")).find("last"), std::string::npos);
}

TEST_F(LpWriteTest, TypeSections) {
  // b binary [0, 1], g general integer [0, inf), s semi-continuous [2, 8],
  // n semi-integer [0, 9], k binary without upper bound.
  SmallModel m;
  m.obj = {1, 1, 1, 1, 1};
  m.lb = {0, 0, 2, 0, 0};
  m.ub = {1, kInf, 8, 9, kInf};
  m.cols = {{{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}, {{0, 1.0}}};
  m.rhs = {4};
  m.sense = "L";
  m.colnames = {"b", "g", "s", "n", "k"};
  m.rownames = {"r"};
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  set_column_types(env(), lp, "BISNB");
  const std::string text = write();
  const std::string tail = text.substr(text.find("Bounds\n"));
  EXPECT_EQ(tail,
            "Bounds\n 0 <= b <= 1\n      g >= 0\n 2 <= s <= 8\n 0 <= n <= 9\n"
            " 0 <= k <= Inf\nBinaries\n b  k \nGenerals\n g  n \nSemi-Continuous\n s  n \nEnd\n");
}

TEST_F(LpWriteTest, LongLinesWrapAtColumn79) {
  SmallModel m;
  m.rhs = {1};
  m.sense = "L";
  m.rownames = {"row"};
  for (int j = 0; j < 30; ++j) {
    m.obj.push_back(j + 1);
    m.lb.push_back(0);
    m.ub.push_back(kInf);
    m.cols.push_back({{0, 1.5}});
    m.colnames.push_back("column" + std::to_string(j));
  }
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  const std::vector<std::string> lines = lines_of(write());
  int continued = 0;
  for (const std::string &l : lines) {
    EXPECT_LE(l.size(), 79u) << l;
    // Row continuation lines are indented to the label width (5: " row:").
    if (l.rfind("      + 1.5", 0) == 0) ++continued;
  }
  EXPECT_GE(continued, 2);
  ASSERT_EQ(lines[3].rfind(" obj: column0 + 2 column1", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind(" + ", 0), 0u) << lines[4];  // the objective continues
}

// The file does not depend on the folder it was written in, and a long file
// name goes on in further comment lines within 79 characters.
TEST_F(LpWriteTest, NameCommentIgnoresTheFolderAndWraps) {
  lp = two_columns().load(env());
  ASSERT_NE(lp, nullptr);
  const std::string deep = std::string(120, 'd');
  ASSERT_EQ(mkdir((test_tmp_dir() + "/" + deep).c_str(), 0755) == 0 || errno == EEXIST, true);
  EXPECT_EQ(write(false, deep + "/m.lp"), write(false, "m.lp"));

  const std::string name = std::string(150, 'n') + ".lp";
  const std::vector<std::string> lines = lines_of(write(false, name));
  std::string joined = lines[0].substr(std::strlen("\\Problem name: "));
  size_t k = 1;
  for (; k < lines.size() && lines[k].rfind('\\', 0) == 0; ++k) joined += lines[k].substr(1);
  EXPECT_EQ(joined, name);
  EXPECT_GE(k, 3u);
  for (const std::string &l : lines) EXPECT_LE(l.size(), 79u) << l;
  EXPECT_EQ(lines[k], "");
}

TEST_F(LpWriteTest, GeneratedNamesAndObjectiveLabels) {
  SmallModel m = two_columns();
  m.rng = {2};
  m.sense = "R";
  m.objname = "1st";
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  std::string text = write();
  EXPECT_TRUE(has_line(text, " c1st: x + 2 y")) << text;

  // Generated names: columns x1, x2 and the range column x3; rows c1.
  text = write(true);
  EXPECT_TRUE(has_line(text, " obj: x1 + 2 x2")) << text;
  EXPECT_TRUE(has_line(text, " c1: x1 + x2 - x3  = 1"));
  EXPECT_TRUE(has_line(text, " 0 <= x3 <= 2"));
  EXPECT_EQ(occurrences(warnings.text, "Default variable names x1, x2 ... being created.\n"), 1);
  EXPECT_EQ(occurrences(warnings.text, "Default row names c1, c2 ... being created.\n"), 1);

  // Names are cut at 255 characters, the objective label's included; the
  // long label takes a line of its own.
  ASSERT_EQ(ZLVcopyobjname(env(), lp, ("9" + std::string(300, 'o')).c_str()), 0);
  const std::vector<std::string> lines = lines_of(write());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], " c9" + std::string(254, 'o') + ":");
  EXPECT_EQ(lines[4], " x + 2 y");
}

// The names of an unnamed problem come from the environment's name
// functions in every section of an LP file, which then reads back with
// those names; the MPS and SAV files keep their own default names.
TEST_F(LpWriteTest, UnnamedProblemTakesTheNameFunctionsNames) {
  char buffer[32];
  ASSERT_EQ(ZLVEsetnamefunctions(env(), buffer, test_column_name, test_row_name), 0);
  SmallModel m = two_columns();
  m.colnames.clear();
  m.rownames.clear();
  m.obj.push_back(0);  // a general integer column without coefficients
  m.lb.push_back(0);
  m.ub.push_back(kInf);
  m.cols.push_back({});
  m.rhs.push_back(3);  // a ranged row: its range column keeps a default name
  m.sense = "GR";
  m.rng = {0, 2};
  m.cols[1].push_back({1, 1.0});
  lp = m.load(env());
  ASSERT_NE(lp, nullptr);
  set_column_types(env(), lp, "CCI");

  const std::string text = write();
  EXPECT_EQ(text,
            "\\Problem name: m.lp\n\nMinimize\n obj: col_0 + 2 col_1 + 0 col_2\n"
            "Subject To\n row_0: col_0 + col_1 >= 1\n row_1: col_1 - x4  = 3\n"
            "Bounds\n 0 <= col_0 <= 4\n      col_2 >= 0\n 0 <= x4 <= 2\n"
            "Generals\n col_2 \nEnd\n");
  EXPECT_EQ(warnings.text, "");
  // With generated names the problem's own names give way to the functions'.
  EXPECT_EQ(write(true), text);

  int status = 0;
  ZLVlp back = ZLVcreateprob(env(), &status, "back");
  ASSERT_EQ(ZLVreadcopyprob(env(), back, (test_tmp_dir() + "/m.lp").c_str(), "LP"), 0)
      << errors.text;
  ASSERT_EQ(ZLVgetnumcols(env(), back), 4);
  char *names[4] = {};
  char store[64];
  int surplus = 0;
  ASSERT_EQ(ZLVgetcolname(env(), back, names, store, sizeof store, &surplus, 0, 3), 0);
  EXPECT_STREQ(names[0], "col_0");
  EXPECT_STREQ(names[2], "col_2");
  EXPECT_STREQ(names[3], "x4");
  ASSERT_EQ(ZLVgetrowname(env(), back, names, store, sizeof store, &surplus, 0, 1), 0);
  EXPECT_STREQ(names[1], "row_1");
  ZLVfreeprob(env(), &back);

  // The MPS file names its rows and columns as it always does.
  const std::string mps = test_tmp_dir() + "/m.mps";
  ASSERT_EQ(ZLVwriteprob(env(), lp, mps.c_str(), "MPS"), 0) << errors.text;
  const std::string mps_text = read_file(mps);
  EXPECT_NE(mps_text.find(" x1 "), std::string::npos) << mps_text;
  EXPECT_EQ(mps_text.find("col_"), std::string::npos) << mps_text;
}

TEST_F(LpWriteTest, Failures) {
  lp = two_columns().load(env());
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(ZLVlpwrite(env(), lp, nullptr), ZLV_ERR_NO_FILENAME);
  EXPECT_EQ(ZLVlpwrite(env(), lp, ""), ZLV_ERR_NO_FILENAME);
  clear_messages();
  const std::string bad = test_tmp_dir() + "/no_such_dir/m.lp";
  EXPECT_EQ(ZLVlpwrite(env(), lp, bad.c_str()), ZLV_ERR_FILE_WRITE_OPEN);
  EXPECT_EQ(occurrences(errors.text, "Could not open file '" + bad + "' for writing"), 1);
  EXPECT_EQ(ZLVlpwrite(env(), nullptr, "m.lp"), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(ZLVlprewrite(nullptr, lp, "m.lp"), ZLV_ERR_NO_ENVIRONMENT);

  // A number without exponential form: reported, and the file is completed.
  ASSERT_EQ(ZLVchgcoef(env(), lp, 0, 1, std::numeric_limits<double>::quiet_NaN()), 0);
  const std::string path = test_tmp_dir() + "/nan.lp";
  clear_messages();
  EXPECT_EQ(ZLVlpwrite(env(), lp, path.c_str()),
            ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION);
  EXPECT_EQ(occurrences(errors.text, "1650"), 1);
  const std::string text = read_file(path);
  EXPECT_TRUE(has_line(text, " c1: x + ? y >= 1")) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "End\n");
}

// A relaxed view is written as its LP with the view's user cuts and lazy
// rows in their sections, which read back as such; the write check reads
// the view's sets too (a cut coefficient of 1e40 is refused).  The writer
// left the sets out, which a SAV file of the same view keeps.
TEST_F(LpWriteTest, RelaxedViewKeepsItsCutSets) {
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  for (const double cut_coef : {2.0, 1e40}) {
    SCOPED_TRACE(cut_coef);
    ZLVfreeprob(env(), &lp);
    lp = two_columns().load(env());
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopyctype(env(), lp, "IC"), 0);
    const double rhs[] = {3, 5}, val[] = {1, cut_coef, 1};
    const int beg[] = {0, 2}, ind[] = {0, 1, 1};
    ASSERT_EQ(ZLVaddusercuts(env(), lp, 1, 2, rhs, "L", beg, ind, val), 0);
    ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 1, rhs + 1, "G", beg, ind + 2, val + 2), 0);
    ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_RELAXED_MIP), 0);
    const std::string path = test_tmp_dir() + "/relaxed_view.lp";
    if (cut_coef > 1e38) {
      EXPECT_EQ(ZLVlpwrite(env(), lp, path.c_str()),
                ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION);
      EXPECT_NE(errors.text.find("user cut 1"), std::string::npos) << errors.text;
      continue;
    }
    const std::string text = write(false, "relaxed_view.lp");
    EXPECT_NE(text.find("User Cuts\n u1: x + 2 y <= 3\nLazy Constraints\n l1: y >= 5\n"),
              std::string::npos)
        << text;
    int st = 0;
    ZLVlp back = ZLVcreateprob(env(), &st, "back");
    ASSERT_EQ(ZLVreadcopyprob(env(), back, path.c_str(), "LP"), 0) << errors.text;
    int cuts = 0, lazy = 0, nz = 0;
    EXPECT_EQ(
        ZLVEgetusercuts(env(), back, &cuts, &nz, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(nz, 2);
    EXPECT_EQ(ZLVEgetlazyconstraints(env(), back, &lazy, &nz, nullptr, nullptr, nullptr, nullptr,
                                     nullptr),
              0);
    EXPECT_EQ(lazy, 1);
    ZLVfreeprob(env(), &back);
  }
}

TEST_F(LpWriteTest, RowsWriterOnItsOwn) {
  lp = two_columns().load(env());
  ASSERT_NE(lp, nullptr);
  ZLVchannel channel = ZLVaddchannel(env());
  MessageCollector out;
  ZLVaddfuncdest(env(), channel, &out, MessageCollector::receive);
  EXPECT_EQ(lpfile_write_rows(env(), lp, channel, 0, 0), 0);
  EXPECT_EQ(out.text, " c1: x + y >= 1\n");
  EXPECT_EQ(lpfile_write_rows(env(), lp, channel, 0, 1), ZLV_ERR_INDEX_RANGE);
  ZLVfreeprob(env(), &lp);
  int status = 0;
  lp = ZLVcreateprob(env(), &status, "empty");
  ASSERT_NE(lp, nullptr);
  out.text.clear();
  EXPECT_EQ(lpfile_write_rows(env(), lp, channel, 0, -1), 0);
  EXPECT_EQ(out.text, "There are no constraints.\n");
  ZLVdelchannel(env(), &channel);
}

}  // namespace

namespace {

// The quadratic part and the SOS section, from views as their owners will
// hand them over (nothing builds Q or SOS sets yet).
TEST_F(LpWriteTest, QuadraticPartAndSosSection) {
  lp = two_columns().load(env());
  ASSERT_NE(lp, nullptr);
  ZLVchannel channel = ZLVaddchannel(env());
  MessageCollector out;
  ZLVaddfuncdest(env(), channel, &out, MessageCollector::receive);
  char *names[2] = {const_cast<char *>("x"), const_cast<char *>("y")};

  // Both triangles of [[2, 0.5], [0.5, 3]]: the cross term counts twice.
  const int beg[2] = {0, 2}, cnt[2] = {2, 2}, ind[4] = {0, 1, 0, 1};
  const double val[4] = {2, 0.5, 0.5, 3};
  QView q{4, 1, beg, cnt, ind, val};
  LpLine line{channel, {}, 0};
  lpline_append(&line, " obj: x", 7);
  EXPECT_EQ(lpfile_write_quad(lp, &line, &q, names, 1), 0);
  lpline_flush(&line, 0);
  EXPECT_EQ(out.text, " obj: x + [ 2 x ^2 + x * y + 3 y ^2 ]\n");
  const double diag[2] = {4, 0};
  q = QView{2, 0, nullptr, nullptr, nullptr, diag};
  out.text.clear();
  lpfile_write_quad(lp, &line, &q, names, 0);
  lpline_flush(&line, 0);
  EXPECT_EQ(out.text, " [ 4 x ^2 ]\n");

  // A set line wraps before column 79, continuing under its first member.
  std::vector<std::string> long_names;
  std::vector<char *> members;
  for (int k = 0; k < 6; ++k) long_names.push_back("member_number_" + std::to_string(k));
  for (std::string &s : long_names) members.push_back(s.data());
  const char types[2] = {'1', '2'};
  const int sosbeg[3] = {0, 2, 6}, sosind[6] = {0, 1, 2, 3, 4, 5};
  const double weights[6] = {1, -2.5, 1, 2, 3, 4};
  const SosView sos{2, 6, types, nullptr, sosbeg, sosind, weights};
  out.text.clear();
  EXPECT_EQ(lpfile_write_sos(channel, &sos, members.data()), 0);
  EXPECT_EQ(out.text,
            "SOS\n"
            " S1 ::   member_number_0 : 1   member_number_1 : -2.5 \n"
            " S2 ::   member_number_2 : 1   member_number_3 : 2   member_number_4 : 3 \n"
            "         member_number_5 : 4 \n");
  ZLVdelchannel(env(), &channel);
}

}  // namespace
