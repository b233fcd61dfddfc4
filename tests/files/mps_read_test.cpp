// The MPS reader through ZLVmpsmread / ZLVmpsread: sections, bounds, messages,
// errors, array sizes and rim vectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/mps_field.h"
#include "mps_fixture.h"

namespace {

constexpr double kInf = 1e20;

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

struct MpsReadTest : FileTest {
  MpsArrays a;
  int read_text(const std::string &text, bool rim = false) {
    return a.read(env(), write_file("model.mps", text), rim);
  }
};

TEST_F(MpsReadTest, FreeFormatModel) {
  ASSERT_EQ(a.read(env(), data("mps_free.mps")), 0) << errors.text;
  EXPECT_TRUE(errors.text.empty());
  EXPECT_EQ(a.objsen, -1);
  EXPECT_STREQ(a.probname, "freemodel");
  EXPECT_STREQ(a.objname, "profit");
  EXPECT_STREQ(a.rhsname, "rhs");
  EXPECT_STREQ(a.rngname, "rng");
  EXPECT_STREQ(a.bndname, "bnd");
  for (const char *line :
       {"Specified objective sense: MAXIMIZE\n", "Selected objective  name:  profit\n",
        "Selected RHS        name:  rhs\n", "Selected range      name:  rng\n",
        "Selected bound      name:  bnd\n"})
    EXPECT_TRUE(has(results.text, line)) << line;

  ASSERT_EQ(a.nrows, 5);
  const char *rows[] = {"cap", "demand", "balance", "mix", "plain"};
  const char senses[] = "RRRRL";
  const double rhs[] = {10, -5, 7, 10, 0};
  // Ranges: L keeps -|R|, G |R|, E the value as written.
  const double rng[] = {-4, 3, 2, -3, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(a.rowname[i], rows[i]);
    EXPECT_EQ(a.sense[i], senses[i]);
    EXPECT_EQ(a.rhs[i], rhs[i]);
    EXPECT_EQ(a.rngval[i], rng[i]);
  }
  ASSERT_EQ(a.ncols, 3);
  const int x = a.col("x"), y = a.col("y"), z = a.col("z");
  EXPECT_EQ(a.obj[x], 3);
  EXPECT_EQ(a.obj[y], -1);
  EXPECT_EQ(a.obj[z], 0);
  EXPECT_EQ(a.coef(a.row("cap"), x), 1.5);
  EXPECT_EQ(a.coef(a.row("demand"), x), -25);
  EXPECT_EQ(a.coef(a.row("balance"), y), 4);
  EXPECT_EQ(a.coef(a.row("mix"), y), 1e-3);
  EXPECT_EQ(a.coef(a.row("demand"), z), -25);
  EXPECT_EQ(a.matcnt[y], 3);
  for (int j = 0; j < 3; ++j)  // entries in row order
    for (int p = a.matbeg[j] + 1; p < a.matbeg[j] + a.matcnt[j]; ++p)
      EXPECT_LT(a.matind[p - 1], a.matind[p]);
  EXPECT_EQ(a.ub[x], 4);
  EXPECT_EQ(a.lb[y], -kInf);
  EXPECT_EQ(a.ub[y], kInf);
  EXPECT_TRUE(has(warnings.text, "Warning:  Column 'y' in bound 'bnd' is Free.\n"));
  EXPECT_EQ(a.ctype[x], 'C');
  EXPECT_EQ(a.nsos, 0);
  // A reserved column and nonzero per ranged row; no extra room asked for.
  EXPECT_EQ(a.colspace, 3 + 4);
  EXPECT_EQ(a.nzspace, 7 + 4);
  EXPECT_EQ(a.rowspace, 5);
}

TEST_F(MpsReadTest, FixedColumnsWithBlanksInNamesAndBlankSetNames) {
  ASSERT_EQ(a.read(env(), data("mps_fixed.mps")), 0) << errors.text;
  EXPECT_STREQ(a.probname, "FIXED");
  ASSERT_EQ(a.nrows, 2);
  ASSERT_EQ(a.ncols, 2);
  EXPECT_STREQ(a.rowname[0], "ROW 1");
  EXPECT_STREQ(a.colname[1], "COL 2");
  EXPECT_EQ(a.obj[0], 1);
  EXPECT_EQ(a.coef(0, 0), 2);
  EXPECT_EQ(a.coef(1, 0), -1);
  EXPECT_EQ(a.coef(1, 1), 15);
  EXPECT_EQ(a.rhs[0], 8);
  EXPECT_EQ(a.rhs[1], 2);
  EXPECT_STREQ(a.rhsname, "rhs");
  EXPECT_TRUE(has(warnings.text, "Warning:  Blank RHS name changed to 'rhs'.\n"));
  EXPECT_EQ(a.ub[0], 5);
  EXPECT_EQ(a.lb[1], -kInf);
}

// Short lines of a free-format file whose fields happen to lie inside the
// fixed columns are still read by their fields: a missing value is 0.0 with
// the summary warning, and a name that does not exist is reported as itself.
TEST_F(MpsReadTest, ShortFreeLinesInsideTheFixedColumnsAreReadByFields) {
  const struct {
    std::vector<std::string> columns, rhs, bounds;
    int status;
    double obj, a_r1, rhs_r1, ub;
    const char *error;
  } cases[] = {
      {{" X1 OBJ", " X1 R1 1"}, {" B  R1 5"}, {}, 0, 0, 1, 5, kInf, ""},
      {{" X1 OBJ 1 R1"}, {" B  R1"}, {}, 0, 1, 0, 0, kInf, ""},
      {{" X1 R1 1"}, {" B  R1 5 R2"}, {" UP BND X1"}, 0, 0, 1, 5, 0, ""},
      {{" X1 R9 1"}, {}, {}, 1448, 0, 0, 0, 0, "'R9' is not a row name"},
      {{" X1 R1 1"}, {}, {" UP BND X9"}, 1449, 0, 0, 0, 0, "'X9' is not a column name"},
  };
  for (const auto &c : cases) {
    std::string text = "NAME t\nROWS\n N OBJ\n L R1\n L R2\nCOLUMNS\n";
    for (const auto &[word, lines] : {std::pair{"", &c.columns}, std::pair{"RHS\n", &c.rhs},
                                      std::pair{"BOUNDS\n", &c.bounds}}) {
      if (!lines->empty()) text += word;
      for (const std::string &line : *lines) {
        ASSERT_TRUE(mps_is_fixed_aligned(line.c_str())) << line;
        text += line + "\n";
      }
    }
    text += "ENDATA\n";
    SCOPED_TRACE(text);
    clear_messages();
    ASSERT_EQ(read_text(text), c.status) << errors.text;
    if (c.status) {
      EXPECT_TRUE(has(errors.text, c.error)) << errors.text;
      continue;
    }
    ASSERT_EQ(a.ncols, 1);
    EXPECT_EQ(a.obj[0], c.obj);
    EXPECT_EQ(a.matcnt[0], 1);
    EXPECT_EQ(a.coef(a.row("R1"), 0), c.a_r1);
    EXPECT_EQ(a.rhs[a.row("R1")], c.rhs_r1);
    EXPECT_EQ(a.rhs[a.row("R2")], 0);
    EXPECT_EQ(a.ub[0], c.ub);
    if (!c.rhs.empty()) {
      EXPECT_STREQ(a.rhsname, "B");
    }
    EXPECT_TRUE(has(warnings.text, "Warning:  Empty numeric fields read as zeros.\n"));
  }
}

// Once a line of a section needed the fixed columns (blank set name), a
// later line that reads both ways is read by the columns too: here row 2's
// name is also the value written for R1.
TEST_F(MpsReadTest, ASectionThatNeededTheFixedColumnsKeepsThem) {
  const auto fixed = [](std::vector<std::string> fields) {
    const size_t start[] = {1, 4, 14, 24, 39, 49};
    std::string line;
    for (size_t k = 0; k < fields.size(); ++k) {
      if (fields[k].empty()) continue;
      line.resize(start[k], ' ');
      line += fields[k];
    }
    return line + "\n";
  };
  const std::string text = "NAME          NUMBERED\nROWS\n N  COST\n L  R1\n L  2\nCOLUMNS\n" +
                           fixed({"", "X", "COST", "1.", "R1", "1."}) +
                           fixed({"", "X", "2", "1."}) + "RHS\n" + fixed({"", "", "2", "6."}) +
                           fixed({"", "", "R1", "2"}) + "ENDATA\n";
  ASSERT_EQ(read_text(text), 0) << errors.text;
  EXPECT_EQ(a.rhs[a.row("R1")], 2);
  EXPECT_EQ(a.rhs[a.row("2")], 6);
  EXPECT_EQ(a.coef(a.row("2"), 0), 1);
  EXPECT_STREQ(a.rhsname, "rhs");
  EXPECT_FALSE(has(warnings.text, "Empty numeric"));
}

TEST_F(MpsReadTest, EveryBoundTypeAndTheIntegerRules) {
  ASSERT_EQ(a.read(env(), data("mps_bounds.mps")), 0) << errors.text;
  const struct {
    const char *col;
    char type;
    double lb, ub;
  } cases[] = {{"cUP", 'C', 0, 5},      {"cUPn", 'C', -kInf, -5}, {"cUP0", 'C', 0, 0},
               {"cLO", 'C', 2, kInf},   {"cFX", 'C', 3, 3},       {"cFR", 'C', -kInf, kInf},
               {"cMI", 'C', -kInf, kInf}, {"cPL", 'C', 0, kInf},  {"cBV", 'B', 0, 1},
               {"cUI", 'I', 0, 4},      {"cLI", 'I', 2, kInf},    {"cSC", 'S', 1, 10},
               {"cSC0", 'S', 0, 10},    {"iNone", 'B', 0, 1},     {"iUP5", 'I', 0, 5},
               {"iLO0", 'I', 0, kInf},  {"iBV", 'B', 0, 1},       {"iUP25", 'I', 0, 2.5},
               {"iUP1", 'B', 0, 1},     {"iSC", 'N', 0, 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.col);
    const int j = a.col(c.col);
    ASSERT_GE(j, 0);
    EXPECT_EQ(a.ctype[j], c.type);
    EXPECT_EQ(a.lb[j], c.lb);
    EXPECT_EQ(a.ub[j], c.ub);
  }
  const std::string &w = warnings.text;
  EXPECT_TRUE(has(w, "Warning:  Lower bound on column 'cUPn' in bound 'b'\n"
                     "          changed to minus infinity.\n"));
  EXPECT_TRUE(has(w, "Warning:  Column 'cUP0' in bound 'b' is Fixed.\n"));
  EXPECT_TRUE(has(w, "Warning:  Non-integral bound value 2.5 for integer column 'iUP25'.\n"));
  EXPECT_TRUE(has(w, "Warning:  Lower bound of 1.0 assumed for semi-continuous column \n"
                     "          'cSC' in bound 'b'\n"));
  EXPECT_FALSE(has(w, "'cSC0'"));
}

TEST_F(MpsReadTest, BoundsInAnyColumnOrderReachTheirColumns) {
  // Bound lines out of the columns' order, back to an earlier column, the
  // same column twice apart, and a name that only the last column's prefix
  // shares.
  const std::string text =
      "NAME t\nROWS\n N obj\n L r\nCOLUMNS\n"
      " a r 1\n b r 1\n c r 1\n d r 1\n dd r 1\nRHS\n rhs r 4\nBOUNDS\n"
      " UP bnd c 3\n UP bnd d 4\n UP bnd a 1\n LO bnd c 2\n UP bnd dd 5\n UP bnd b 2\n"
      " LO bnd a -1\nENDATA\n";
  ASSERT_EQ(read_text(text), 0) << errors.text;
  const double lb[] = {-1, 0, 2, 0, 0}, ub[] = {1, 2, 3, 4, 5};
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(a.lb[j], lb[j]);
    EXPECT_EQ(a.ub[j], ub[j]);
  }
}

TEST_F(MpsReadTest, IntegerBlockWithoutBoundsIsBinary) {
  ASSERT_EQ(read_text("NAME t\nROWS\n N obj\n L r\nCOLUMNS\n"
                      " m 'MARKER' 'INTORG'\n x r 1\n m 'MARKER' 'INTEND'\n y r 1\n"
                      "RHS\n rhs r 1\nENDATA\n"),
            0);
  EXPECT_EQ(a.ctype[0], 'B');
  EXPECT_EQ(a.ub[0], 1);
  EXPECT_EQ(a.ctype[1], 'C');
  EXPECT_EQ(a.ub[1], kInf);
}

// Each file fails with its code and message, and every output is empty.
TEST_F(MpsReadTest, ErrorsEndTheReadWithEmptyOutputs) {
  const std::string head = "NAME t\nROWS\n N obj\n L r1\nCOLUMNS\n";
  const std::string cols = head + " x obj 1 r1 2\n y r1 1\n";
  const std::string rhs = cols + "RHS\n rhs r1 4\n";
  const std::string kNul("\0\0", 2);
  const struct {
    std::string text;
    int status;
    const char *message;
  } cases[] = {
      {"ROWS\n N obj\n", 1441, "Line 1: No NAME section"},
      {"NAME t\nOBJSENSE\n  FOO\nROWS\n", 1487, "Line 3: Unrecognized objective sense 'FOO'"},
      {"NAME t\nCOLUMNS\n", 1471, "No ROWS section"},
      {"NAME t\nROWS\n L r1\nCOLUMNS\n", 1476, "Line 4: No objective row found"},
      {"NAME t\nROWS\n N obj\n L r1\n G r1\nCOLUMNS\n", 1445, "Row 'r1' repeats"},
      {"NAME t\nROWS\n N obj\n L obj\nCOLUMNS\n", 1445, "Row 'obj' repeats"},
      {"NAME t\nROWS\n N obj\n X r1\n", 1453, "Line 4: No row sense"},
      {"NAME t\nROWS\n N\n", 1486, "Line 3: No row name"},
      {"NAME t\nROWS\n N obj\nRHS\n", 1472, "Line 4: No COLUMNS section"},
      {head + " x r9 1\n", 1448, "Line 6: 'r9' is not a row name"},
      {head + " x r1 1,5\n", 1434, "Line 6: Couldn't convert '1,5' to a number"},
      {head + " x r1 2E38\n", 1435, "Exponent '2E38' out of range"},
      // A NUL byte is no white space: the number beside it is no number
      // (one after it read as an empty field, 0; one before it as itself).
      {cols + "RHS\n rhs r1 " + kNul + "4\n", 1434, "Line 9: Couldn't convert"},
      {head + " x r1 2" + kNul + "\n", 1434, "Line 6: Couldn't convert"},
      {rhs + "BOUNDS\n UP BND       x         " + kNul + "3\n", 1434, "Line 11: Couldn't convert"},
      {cols + " x obj 2\nENDATA\n", 1446, "Column 'x' repeats"},
      {head + " x r1 1 r1 2\nENDATA\n", 1443, "Column 'x' has repeated row 'r1'"},
      {head + " m 'MARKER' 'INTORG'\n m 'MARKER' 'INTORG'\n", 1480, "'INTORG' found while"},
      {head + " m 'MARKER' 'INTEND'\n", 1481, "Line 6: 'INTEND' found while not"},
      {head + " S1 s 'MARKER' 'SOSORG'\n S2 t 'MARKER' 'SOSORG'\n", 1482, "'SOSORG' found"},
      {head + " m 'MARKER' 'SOSEND'\n", 1483, "'SOSEND' found while not"},
      {head + " S3 s 'MARKER' 'SOSORG'\n", 1442, "Line 6: Unrecognized SOS type: S3"},
      {cols + "RHS\n a r1 1\n b r1 2\n a r1 3\n", 1447, "Line 11: RHS 'a' repeats"},
      {rhs + "SOS\n", 1473, "Expecting RANGES, BOUNDS, QMATRIX, or ENDATA"},
      {rhs + "RANGES\n rng r1 1 r1 2\n", 1444, "RANGES 'rng' has repeated row 'r1'"},
      {rhs + "RANGES\n rng r1 1\nSOS\n", 1475, "Expecting QMATRIX or ENDATA"},
      {rhs + "BOUNDS\n UP b zz 1\n", 1449, "Line 11: 'zz' is not a column name"},
      {rhs + "BOUNDS\n XX b x 1\n", 1457, "Line 11: Unrecognized bound type 'XX'"},
      {rhs + "BOUNDS\n UP b x 1\n UP b x 2\n", 1458, "Line 12: Repeated upper bound"},
      {rhs + "BOUNDS\n LO b x 1\n MI b x\n", 1459, "Repeated lower bound"},
      {rhs + "BOUNDS\n UP b x 1\n FX b x 2\n", 1454, "'FX' bound type illegal"},
      {rhs + "BOUNDS\n LO b x 1\n FR b x\n", 1455, "'FR' bound type illegal"},
      {rhs + "BOUNDS\n UP b x 1\n BV b x\n", 1456, "'BV' bound type illegal"},
      {rhs + "BOUNDS\n UP b x 1\n UP c x 1\n UP c x 2\n", 1458, "Repeated upper bound"},
      {rhs + "BOUNDS\n UP b x 1\nRANGES\n", 1474, "'RANGES' section out of order"},
      // The SOS section is read after BOUNDS; its own errors end the read.
      {rhs + "BOUNDS\n UP b x 1\nSOS\n Q1\n", 1442, "Line 13: Unrecognized SOS type: Q1"},
      // A member before the section's first set line belongs to no set.
      {rhs + "BOUNDS\n UP b x 1\nSOS\n    x 1\n S1\n    y 2\n", 3301,
       "Line 13: Missing SOS type"},
      // A line the reader does not know after BOUNDS, after the SOS section
      // and after the quadratic section (passed over by ZLVmpsmread) ends the
      // read, however the file goes on.
      {rhs + "BOUNDS\n UP b x 1\nGARBAGE\n UP b y 2\nENDATA\n", 1475,
       "Line 12: Unrecognized section indicator"},
      {rhs + "BOUNDS\n UP b x 1\nSOS\n S1\n    x 1\nGARBAGE\nENDATA\n", 1475,
       "Line 15: Unrecognized section indicator"},
      {rhs + "QUADOBJ\n x x 1\nSOS\n S1\n    x 1\nENDATA\n", 1462,
       "Line 12: Unrecognized section indicator.\n      Expecting ENDATA"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    clear_messages();
    a.colspace = 5;
    EXPECT_EQ(read_text(c.text), c.status);
    EXPECT_TRUE(has(errors.text, c.message)) << errors.text;
    EXPECT_EQ(a.ncols, 0);
    EXPECT_EQ(a.nrows, 0);
    EXPECT_EQ(a.colspace, 0);
    EXPECT_EQ(a.obj, nullptr);
    EXPECT_EQ(a.colname, nullptr);
    EXPECT_EQ(a.probname, nullptr);
  }
  clear_messages();
  EXPECT_EQ(a.read(env(), test_tmp_dir() + "/no_such_model.mps"), 1423);
  EXPECT_TRUE(has(errors.text, "Could not open file"));
}

TEST_F(MpsReadTest, ObjectiveChoiceAndFreeRows) {
  ASSERT_EQ(read_text("NAME t\nOBJNAME\n r1\nROWS\n N obj\n L r1\n N f\n G r2\nCOLUMNS\n"
                      " x obj 1 f 7\n x r1 2 r2 3\nRHS\n rhs f 9 r2 5\n rhs obj 4\n"
                      "RANGES\n rng f 1 r1 2\n rng obj 3\nENDATA\n"),
            0)
      << errors.text;
  EXPECT_TRUE(has(warnings.text, "Warning:  Specified objective 'r1' not found.\n"));
  EXPECT_TRUE(has(results.text, "Selected objective  name:  obj  [1 free row deleted]\n"));
  EXPECT_TRUE(has(warnings.text, "Warning, line 14:  OBJ coefficient in RHS section ignored.\n"));
  EXPECT_TRUE(has(warnings.text, "Warning:  RANGES 'rng' value for free row 'f' ignored.\n"));
  EXPECT_TRUE(has(warnings.text, "Warning, objective coefficient in RANGES section ignored.\n"));
  ASSERT_EQ(a.nrows, 2);
  EXPECT_STREQ(a.rowname[0], "r1");
  EXPECT_STREQ(a.rowname[1], "r2");
  EXPECT_EQ(a.rhs[1], 5);
  EXPECT_EQ(a.rngval, nullptr);  // the range on f was skipped with the rest of its line
  EXPECT_EQ(a.sense[0], 'L');
  EXPECT_EQ(a.matcnt[0], 2);  // the free row's entry is gone
  EXPECT_EQ(a.coef(1, 0), 3);
}

TEST_F(MpsReadTest, HeaderAndSectionWarnings) {
  const std::string body = "ROWS\n N obj\n L r\nCOLUMNS\n x obj 1 r\n";
  // REFROW before OBJSENSE makes OBJSENSE out of order; a sense word must
  // stand on the next line; no RHS; no ENDATA after BOUNDS.
  ASSERT_EQ(read_text("NAME t\nFOO\n junk\nREFROW\n r\nOBJSENSE\n MAX\n" + body +
                      "BOUNDS\n UP b x 1\n"),
            0)
      << errors.text;
  const std::string &w = warnings.text;
  EXPECT_TRUE(has(w, "Warning, line 2:  FOO section illegal or out of order.\n"));
  EXPECT_TRUE(has(w, "Warning, line 6:  OBJSENSE section illegal or out of order.\n"));
  EXPECT_TRUE(has(results.text, "Selected objective sense:  MINIMIZE\n"));
  EXPECT_EQ(a.objsen, 1);
  EXPECT_TRUE(has(w, "Warning, line 13:  RHS section missing or out of order.\n"));
  EXPECT_TRUE(has(w, "Warning, line 14:  'ENDATA' missing.\n"));
  EXPECT_TRUE(has(w, "Warning:  Empty numeric fields read as zeros.\n"));
  EXPECT_TRUE(has(w, "Warning:  Blank RHS name changed to 'rhs'.\n"));
  EXPECT_EQ(a.coef(0, 0), 0.0);

  clear_messages();
  ASSERT_EQ(read_text("NAME t\nOBJSENSE\nROWS\n N obj\n L r\nCOLUMNS\n rhs r 1\nENDATA\n"), 0);
  EXPECT_TRUE(has(results.text, "Selected objective sense:  MINIMIZE\n"));
  EXPECT_TRUE(has(warnings.text, "Warning:  Blank RHS name unchanged.  Column with name 'rhs' "
                                 "already exists.\n"));
  EXPECT_STREQ(a.rhsname, "");
}

// A plain file may simply end after COLUMNS: its model is read with the
// warning that ENDATA is missing, wherever the end comes.
TEST_F(MpsReadTest, AFileThatEndsLacksOnlyItsEndata) {
  const std::string cols = "NAME t\nROWS\n N obj\n L r1\nCOLUMNS\n x obj 1 r1 2\n";
  for (const std::string &text : {cols, cols + "RHS\n rhs r1 4\n",
                                  cols + "RHS\n rhs r1 4\nRANGES\n rng r1 2\n",
                                  cols + "RHS\n rhs r1 4\nBOUNDS\n UP b x 3\n"}) {
    SCOPED_TRACE(text);
    clear_messages();
    ASSERT_EQ(read_text(text), 0) << errors.text;
    EXPECT_TRUE(has(warnings.text, "'ENDATA' missing.\n")) << warnings.text;
    EXPECT_EQ(errors.text, "");
    EXPECT_EQ(a.ncols, 1);
  }
}

// A compressed model cut anywhere never reads as a smaller model: every cut
// is a read error naming the file (the same text read plain only warns).
TEST_F(MpsReadTest, ACutCompressedModelIsAReadError) {
  const std::string path = test_tmp_dir() + "/cut.mps.gz";
  const std::string whole = write_gzip(path, read_file(data("afiro.mps")));
  ASSERT_EQ(a.read(env(), path), 0) << errors.text;
  EXPECT_EQ(a.ncols, 32);
  // Every seventh cut, and the last bytes one by one (the gzip trailer).
  std::vector<size_t> cuts;
  for (size_t n = 0; n < whole.size(); n += 7) cuts.push_back(n);
  for (size_t n = whole.size() - 9; n < whole.size(); ++n) cuts.push_back(n);
  for (size_t n : cuts) {
    SCOPED_TRACE(n);
    write_bytes(path, whole.substr(0, n));
    clear_messages();
    EXPECT_EQ(a.read(env(), path), ZLV_ERR_FILE_READ);
    EXPECT_TRUE(has(errors.text, "Could not read file '" + path + "'")) << errors.text;
    EXPECT_EQ(a.ncols, 0);
  }
}

TEST_F(MpsReadTest, RepeatedWarningsAreCounted) {
  std::string text = "NAME t\nROWS\n N obj\n L r\nCOLUMNS\n";
  for (int k = 0; k < 22; ++k) text += " c" + std::to_string(k) + std::string(260, 'x') + " r 1\n";
  text += "RHS\n";
  for (int k = 0; k < 7; ++k) text += " rhs obj 1\n";
  text += "BOUNDS\n UP b1 c0" + std::string(260, 'x') + " 1\n UP b2 c1" + std::string(260, 'x') +
          " 1\nENDATA\n";
  ASSERT_EQ(read_text(text), 0) << errors.text;
  const std::string &w = warnings.text;
  EXPECT_TRUE(has(w, "2 OBJ warnings not printed.\n"));
  EXPECT_TRUE(has(w, "Warning:  More than one bound set specified. Only the first set is used.\n"));
  EXPECT_TRUE(has(w, "4 truncation warning messages not printed.\n"));  // 24 names cut
  EXPECT_EQ(a.ub[0], 1);
  EXPECT_EQ(a.ub[1], kInf);  // the second set is not used

  // The truncation summary comes also after a failure.
  clear_messages();
  text.replace(text.find("ENDATA"), 6, "RANGES");
  EXPECT_EQ(read_text(text), 1474);
  EXPECT_TRUE(has(warnings.text, "4 truncation warning messages not printed.\n"));
}

TEST_F(MpsReadTest, SpacesCountRangedRowsAndTheRoomAskedFor) {
  std::string text = "NAME t\nROWS\n N obj\n L a\n G b\n E c\nCOLUMNS\n";
  for (int j = 0; j < 10; ++j) text += " x" + std::to_string(j) + " a 1 c 1\n";
  text += "RHS\n rhs a 1\n";
  const std::string ranged = text + "RANGES\n rng a 1 b 2\nENDATA\n";
  ASSERT_EQ(read_text(ranged), 0);
  EXPECT_EQ(a.colspace, 12);
  EXPECT_EQ(a.nzspace, 20 + 2);
  EXPECT_EQ(a.rowspace, 3);
  ASSERT_NE(a.rngval, nullptr);

  a.colspace = 5, a.rowspace = 2, a.nzspace = 7, a.colnamespace = 3, a.rownamespace = 0;
  ASSERT_EQ(read_text(text + "ENDATA\n"), 0);
  EXPECT_EQ(a.colspace, 15);
  EXPECT_EQ(a.rowspace, 5);
  EXPECT_EQ(a.nzspace, 27);
  EXPECT_EQ(a.colnamespace, 10 * 3 + 3);  // "x0".."x9" with their zeros
  EXPECT_EQ(a.rownamespace, 6);
  EXPECT_EQ(a.rngval, nullptr);
  EXPECT_EQ(a.colname[10], nullptr);  // room beyond the names
}

TEST_F(MpsReadTest, RimModeReturnsFreeRowsAndLaterSets) {
  const std::string text =
      "NAME t\nROWS\n N obj\n L r1\n N f\n G r2\nCOLUMNS\n x obj 1 r1 2\n x f 5 r2 3\n"
      " y f 6 r2 1\nRHS\n rhs r1 4\n alt r2 7 f 8\n alt r1 9\nBOUNDS\n UP b x 1\n"
      " UP c y 2\n MI c x\nENDATA\n";
  ASSERT_EQ(read_text(text, true), 0) << errors.text;
  EXPECT_TRUE(has(results.text, "Selected objective  name:  obj\n"));
  ASSERT_EQ(a.nrows, 2);
  ASSERT_EQ(a.nrims, 4);
  // The free row: its position among the rows without the objective, its
  // entries (column, value) behind the matrix entries.
  EXPECT_EQ(a.rimtype[0], 1);
  EXPECT_EQ(a.rimrow[0], 1);
  EXPECT_STREQ(a.rimname[0], "f");
  ASSERT_EQ(a.rimcnt[0], 2);
  EXPECT_EQ(a.rimbeg[0], 3);  // 3 matrix entries, no ranged row
  EXPECT_EQ(a.matind[3], 0);
  EXPECT_EQ(a.matval[3], 5);
  EXPECT_EQ(a.matind[4], 1);
  EXPECT_EQ(a.matval[4], 6);
  EXPECT_EQ(a.nzspace, 5);
  // The second RHS set: rows renumbered, the free row's entry dropped.
  EXPECT_EQ(a.rimtype[1], 2);
  EXPECT_EQ(a.rimrow[1], -1);
  EXPECT_STREQ(a.rimname[1], "alt");
  ASSERT_EQ(a.rimcnt[1], 2);
  EXPECT_EQ(a.rimind[a.rimbeg[1]], 0);
  EXPECT_EQ(a.rimval[a.rimbeg[1]], 9);
  EXPECT_EQ(a.rimval[a.rimbeg[1] + 1], 7);
  // The second bound set: lower bounds other than 0, then finite upper bounds.
  EXPECT_EQ(a.rimtype[2], 4);
  ASSERT_EQ(a.rimcnt[2], 1);
  EXPECT_EQ(a.rimval[a.rimbeg[2]], -kInf);
  EXPECT_EQ(a.rimtype[3], 5);
  ASSERT_EQ(a.rimcnt[3], 1);
  EXPECT_EQ(a.rimind[a.rimbeg[3]], 1);
  EXPECT_EQ(a.rimval[a.rimbeg[3]], 2);

  // A later set repeating the name of an earlier later set of the section.
  const std::string repeat = "NAME t\nROWS\n N obj\n L r1\nCOLUMNS\n x r1 1\nRHS\n rhs r1 1\n"
                             "BOUNDS\n UP a x 1\n UP b x 2\n UP c x 3\n UP b x 4\nENDATA\n";
  clear_messages();
  EXPECT_EQ(read_text(repeat, true), 1479);
  EXPECT_TRUE(has(errors.text, "Line 13: BOUNDS b repeats"));
  EXPECT_EQ(read_text(repeat, false), 0);
}

TEST_F(MpsReadTest, SosMarkersAndWeights) {
  const std::string cols =
      " S1 s 'MARKER' 'SOSORG'\n a r 1\n b r 2\n m 'MARKER' 'SOSEND'\n"
      " S2 t 'MARKER' 'SOSORG'\n c r 3 w 4\n d r 5\n m 'MARKER' 'SOSEND'\n";
  ASSERT_EQ(read_text("NAME t\nROWS\n N obj\n L r\n L w\nCOLUMNS\n" + cols + "ENDATA\n"), 0)
      << errors.text;
  ASSERT_EQ(a.nsos, 2);
  EXPECT_EQ(a.sostype[0], '1');
  EXPECT_EQ(a.sostype[1], '2');
  EXPECT_EQ(a.sosbeg[1], 2);
  EXPECT_EQ(a.sosbeg[2], 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(a.sosind[k], k);
  const double numbered[] = {1, 2, 1, 2};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(a.soswt[k], numbered[k]);

  // The reference row gives the weights; a member without a coefficient keeps 0.
  ASSERT_EQ(read_text("NAME t\nREFROW\n w\nROWS\n N obj\n L r\n L w\nCOLUMNS\n" + cols +
                      "ENDATA\n"),
            0);
  const double referenced[] = {0, 0, 4, 0};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(a.soswt[k], referenced[k]);
}

// The file whose BOUNDS section is followed by a line GARBAGE, a bound and a
// quadratic section is refused at that line, not read as if it ended there.
TEST_F(MpsReadTest, UnknownLineAfterBoundsIsRefused) {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env(), &status, "p");
  const std::string file = data("mps_unknown_section_after_bounds.mps");
  EXPECT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 1475);
  EXPECT_TRUE(has(errors.text, "Line 12: Unrecognized section indicator")) << errors.text;
  EXPECT_FALSE(has(warnings.text, "ENDATA")) << warnings.text;
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 0);
  ZLVfreeprob(env(), &lp);
}

// A line longer than one read comes in two pieces.  The file is refused,
// wherever the seam falls: a number cut there would be read cut, and a rest
// that begins with a blank would be read as a line of its own (here a
// valid COLUMNS line, with the first piece another).
TEST_F(MpsReadTest, LineLongerThanOneReadIsRefused) {
  const std::string first = "    x         r1        1";
  const std::string line = first + std::string(509 - first.size(), ' ') + "    x   r2   2.5\n";
  EXPECT_EQ(read_text("NAME t\nROWS\n N obj\n L r1\n L r2\nCOLUMNS\n" + line +
                      "RHS\n    rhs r1 4 r2 5\nENDATA\n"),
            ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS);
  EXPECT_TRUE(has(errors.text, "Line 7: Longer than 509 characters")) << errors.text;
}

// A section the caller does not ask for is passed over, and what follows it
// is read.
TEST_F(MpsReadTest, SectionsNotAskedForArePassedOver) {
  ASSERT_EQ(read_text("NAME t\nROWS\n N obj\n L r\nCOLUMNS\n x obj 1 r 1\nRHS\n rhs r 2\n"
                      "BOUNDS\n UP b x 3\nQUADOBJ\n x x 1\nENDATA\n"),
            0)
      << errors.text;
  EXPECT_EQ(warnings.text.find("ENDATA"), std::string::npos) << warnings.text;
  EXPECT_EQ(a.ub[0], 3);
}

// Set lines of the SOS section written further in than columns 2 and 3 are
// still set lines (unless a column has the name), so no set is dropped.
TEST_F(MpsReadTest, SosSetLinesWrittenFurtherIn) {
  ASSERT_EQ(a.read(env(), data("mps_sos_indented_set_line.mps")), 0) << errors.text;
  ASSERT_EQ(a.nsos, 1);
  EXPECT_EQ(a.sostype[0], '1');
  ASSERT_EQ(a.nsosnz, 2);
  EXPECT_EQ(a.sosind[0], a.col("x"));
  EXPECT_EQ(a.sosind[1], a.col("y"));
  EXPECT_EQ(a.soswt[0], 1);
  EXPECT_EQ(a.soswt[1], 2);

  // A second set further in and in lower case; a column named S2 is a member.
  ASSERT_EQ(read_text("NAME t\nROWS\n N obj\n L r\nCOLUMNS\n x obj 1 r 1\n S2 obj 1 r 1\n"
                      " y obj 1 r 1\nRHS\n rhs r 2\nBOUNDS\n UP b x 3\nSOS\n"
                      " S2 5\n    x 1\n    y 2\n     s1\n    S2 3\n    y 4\nENDATA\n"),
            0)
      << errors.text;
  ASSERT_EQ(a.nsos, 2);
  EXPECT_EQ(a.sostype[0], '2');
  EXPECT_EQ(a.sostype[1], '1');
  EXPECT_EQ(a.sosbeg[1], 2);
  ASSERT_EQ(a.nsosnz, 4);
  EXPECT_EQ(a.sosind[2], a.col("S2"));
  EXPECT_EQ(a.soswt[2], 3);
}

TEST_F(MpsReadTest, LinearReaderIgnoresIntegerDeclarations) {
  const std::string path = write_file(
      "intmodel.mps", "NAME t\nROWS\n N obj\n L r\nCOLUMNS\n m 'MARKER' 'INTORG'\n x r 1\n"
                      " m 'MARKER' 'INTEND'\nRHS\n rhs r 1\nENDATA\n");
  int n = 0, m = 0, objsen = 0, cs = 0, rs = 0, ns = 0, cns = 0, rns = 0;
  double *obj = nullptr, *rhs = nullptr, *val = nullptr, *lb = nullptr, *ub = nullptr,
         *rng = nullptr;
  char *sense = nullptr, *pn = nullptr, *on = nullptr, *hn = nullptr, *gn = nullptr,
       *bn = nullptr, **cn = nullptr, *cst = nullptr, **rn = nullptr, *rst = nullptr;
  int *beg = nullptr, *cnt = nullptr, *ind = nullptr;
  ASSERT_EQ(ZLVmpsread(env(), path.c_str(), &n, &m, nullptr, &objsen, &obj, &rhs, &sense, &beg,
                       &cnt, &ind, &val, &lb, &ub, &rng, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, &pn, &on, &hn, &gn, &bn, &cn, &cst, &rn, &rst, nullptr, nullptr, &cs, &rs,
                       &ns, nullptr, nullptr, &cns, &rns, nullptr),
            0);
  // The message cuts the name at 255 characters (a deep test folder passes it).
  EXPECT_EQ(warnings.text, "Problem " + path.substr(0, 255) +
                               " contains integer variable declarations, ignored.\n");
  EXPECT_EQ(ub[0], 1.0);
  for (void *p : {static_cast<void *>(obj), static_cast<void *>(rhs), static_cast<void *>(val),
                  static_cast<void *>(lb), static_cast<void *>(ub), static_cast<void *>(sense),
                  static_cast<void *>(pn), static_cast<void *>(on), static_cast<void *>(hn),
                  static_cast<void *>(gn), static_cast<void *>(bn), static_cast<void *>(cn),
                  static_cast<void *>(cst), static_cast<void *>(rn), static_cast<void *>(rst),
                  static_cast<void *>(beg), static_cast<void *>(cnt), static_cast<void *>(ind)})
    mem_free_null(&p);
  EXPECT_EQ(rng, nullptr);

  // Argument checks: a missing output, a negative room, no environment.
  EXPECT_EQ(ZLVmpsread(env(), path.c_str(), &n, &m, nullptr, &objsen, &obj, &rhs, &sense, &beg,
                       &cnt, &ind, &val, &lb, &ub, &rng, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, &pn, &on, &hn, &gn, &bn, &cn, &cst, &rn, &rst, nullptr, nullptr, nullptr,
                       &rs, &ns, nullptr, nullptr, &cns, &rns, nullptr),
            1004);
  ns = -1;
  EXPECT_EQ(ZLVmpsread(env(), path.c_str(), &n, &m, nullptr, &objsen, &obj, &rhs, &sense, &beg,
                       &cnt, &ind, &val, &lb, &ub, &rng, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, &pn, &on, &hn, &gn, &bn, &cn, &cst, &rn, &rst, nullptr, nullptr, &cs, &rs,
                       &ns, nullptr, nullptr, &cns, &rns, nullptr),
            1003);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(a.read(nullptr, path), 1002);
}

TEST_F(MpsReadTest, BlankLinesAndCarriageReturnsAreHarmless) {
  ASSERT_EQ(read_text("NAME t\r\nROWS\r\n N obj\r\n\r\n L r\r\nCOLUMNS\r\n\r\n x obj -1 r 1\r\n"
                      "RHS\r\n   \r\n rhs r 2\r\nBOUNDS\r\n\r\n UP b x 3\r\nENDATA\r\n"),
            0)
      << errors.text;
  EXPECT_EQ(a.ncols, 1);
  EXPECT_EQ(a.nrows, 1);
  EXPECT_EQ(a.obj[0], -1);
  EXPECT_EQ(a.rhs[0], 2);
  EXPECT_EQ(a.ub[0], 3);
}

}  // namespace
