// Revise files: rows, columns, right-hand sides, ranges and bounds changed by
// name, the extra vectors kept as rim vectors, the summary lines, the errors
// with their line numbers, and the changes that stay when a revise fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mps_fixture.h"
#include "mip/mip.h"
#include "problem/problem.h"

namespace {

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// Whole numbers and the two infinities as text.
std::string number(double v) {
  if (v <= -1e20) return "-inf";
  if (v >= 1e20) return "inf";
  return std::to_string(static_cast<long long>(v));
}

// The base model, read in rim mode and loaded over the reader's arrays, so
// that it keeps its free row "f" (between c2 and c3), its extra RHS set
// "alt" and its extra bound set "alt2" beside the active vectors "rhs",
// "rng" and "bnd".
const char *const kBase =
    "NAME base\nROWS\n N obj\n L c1\n G c2\n N f\n E c3\n L c4\n L c5\nCOLUMNS\n"
    " x obj 1 c1 1\n x c2 1 c3 1\n x f 2\n y obj 2 c1 1\n y c4 1\n z obj 3 c2 1\n z c5 1\n"
    "RHS\n rhs c1 10 c2 1\n rhs c3 2 c4 8\n rhs c5 9\n alt c1 5\n"
    "RANGES\n rng c4 2\nBOUNDS\n UP bnd x 4\n LO bnd y 1\n UP alt2 z 3\nENDATA\n";

struct RevTest : FileTest {
  MpsArrays a;
  ZLVlp lp = nullptr;

  void TearDown() override { ZLVfreeprob(env(), &lp); }

  void load(const std::string &text = kBase) {
    a.rowspace = 4, a.colspace = 4, a.nzspace = 20, a.rimspace = 4, a.rimnzspace = 10;
    a.rownamespace = 64, a.colnamespace = 64, a.rimnamespace = 1100;
    ASSERT_EQ(a.read(env(), write_file("base.mps", text), true), 0) << errors.text;
    lp = ZLVloadprob(env(), a.probname, a.ncols, a.nrows, a.nrims, a.objsen, a.obj, a.rhs,
                     a.sense, a.matbeg, a.matcnt, a.matind, a.matval, a.lb, a.ub, a.rngval,
                     a.rimrow, a.rimtype, a.rimbeg, a.rimcnt, a.rimind, a.rimval, nullptr,
                     a.objname, a.rhsname, a.rngname, a.bndname, a.colname, a.colstore,
                     a.rowname, a.rowstore, a.rimname, a.rimstore, a.colspace, a.rowspace,
                     a.nzspace, a.rimspace, a.rimnzspace, a.colnamespace, a.rownamespace,
                     a.rimnamespace);
    ASSERT_NE(lp, nullptr) << errors.text;
    clear_messages();
  }
  // A library-owned copy of a model (no rims, no RHS, range or bound name).
  void load_owned(const std::string &text) {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "owned");
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, write_file("owned.mps", text).c_str(), nullptr), 0)
        << errors.text;
    clear_messages();
  }
  int revise(const std::string &text) {
    return ZLVmpsrevise(env(), lp, write_file("change.rev", text).c_str());
  }

  std::vector<std::string> names(bool rows) {
    const int n = rows ? ZLVgetnumrows(env(), lp) : ZLVgetnumcols(env(), lp);
    std::vector<std::string> out;
    if (n == 0) return out;
    std::vector<char *> name(static_cast<size_t>(n));
    char store[2000];
    int surplus = 0;
    const int st = rows ? ZLVgetrowname(env(), lp, name.data(), store, 2000, &surplus, 0, n - 1)
                        : ZLVgetcolname(env(), lp, name.data(), store, 2000, &surplus, 0, n - 1);
    EXPECT_EQ(st, 0);
    for (char *p : name) out.emplace_back(p);
    return out;
  }
  int row(const std::string &name) {
    int i = -9;
    return ZLVgetrowindex(env(), lp, name.c_str(), &i) == 0 ? i : -9;
  }
  int col(const std::string &name) {
    int j = -9;
    return ZLVgetcolindex(env(), lp, name.c_str(), &j) == 0 ? j : -9;
  }
  double coef(const std::string &r, const std::string &c) {
    double v = -99.0;
    EXPECT_EQ(ZLVgetcoef(env(), lp, r == "obj" ? -1 : row(r), col(c), &v), 0) << r << " " << c;
    return v;
  }
  double rhs(const std::string &r) {
    double v = -99.0;
    EXPECT_EQ(ZLVgetrhs(env(), lp, &v, row(r), row(r)), 0) << r;
    return v;
  }
  char sense(const std::string &r) {
    char s = '?';
    EXPECT_EQ(ZLVgetsense(env(), lp, &s, row(r), row(r)), 0) << r;
    return s;
  }
  std::pair<double, double> bounds(const std::string &c) {
    double lo = -99.0, up = -99.0;
    EXPECT_EQ(ZLVgetlb(env(), lp, &lo, col(c), col(c)), 0);
    EXPECT_EQ(ZLVgetub(env(), lp, &up, col(c), col(c)), 0);
    return {lo, up};
  }
  // Extra vectors as "name:type" and their entries as "index=value".
  std::vector<std::string> rims() {
    std::vector<std::string> out;
    const int f = ZLVgetnumfreerows(env(), lp), n = ZLVgetnumrims(env(), lp);
    for (int k = f; k < n; ++k) {
      int type = 0, nz = 0, beg = 0, surplus = 0, ind[20];
      double val[20];
      char *name = nullptr;
      char store[300];
      EXPECT_EQ(ZLVgetrimtype(env(), lp, &type, k, k), 0);
      EXPECT_EQ(ZLVgetrimname(env(), lp, &name, store, 300, &surplus, k, k), 0);
      EXPECT_EQ(ZLVgetrims(env(), lp, &nz, &beg, ind, val, 20, &surplus, k, k), 0);
      std::string s = name;
      s += ':';
      s += std::to_string(type);
      for (int p = 0; p < nz; ++p) {
        s += ' ';
        s += std::to_string(ind[p]);
        s += '=';
        s += number(val[p]);
      }
      out.push_back(s);
    }
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(RevTest, RowsAreDeletedModifiedAndAdded) {
  load();
  ASSERT_EQ(revise("NAME x\nROWS\nDELETE c2\n c3\n c5\n"
                   "  MODIFY\n G c4\n"
                   "  AFTER c1\n L new1\n N free1\n"
                   "ENDATA\n"),
            0)
      << errors.text;
  EXPECT_EQ(names(true), (Names{"c1", "c4", "new1"}));
  EXPECT_EQ(sense("c4"), 'G');
  EXPECT_EQ(sense("new1"), 'L');
  EXPECT_EQ(rhs("new1"), 0.0);
  EXPECT_EQ(ZLVgetnumfreerows(env(), lp), 2);
  EXPECT_EQ(row("free1"), -2);
  int pos[2] = {-1, -1};
  ASSERT_EQ(ZLVgetfreerowind(env(), lp, pos, 0, 1), 0);
  EXPECT_EQ(pos[0], 1);  // f now follows c1 only
  EXPECT_EQ(pos[1], 4);  // after every row, the new row new1 included
  EXPECT_EQ(results.text,
            "Row    Revisions:  Modified: 1,  Added: 2,  Deleted: 3\n"
            "       Values:     Deleted: 4\n");
  // The extra RHS set followed the row deletions (c1 stays row 0).
  EXPECT_EQ(rims(), (Names{"alt:2 0=5", "alt2:4", "alt2:5 2=3"}));

  // Free rows are deleted like rows; their entries count as deleted values,
  // and the free rows after them move up.
  clear_messages();
  ASSERT_EQ(revise("NAME x\nROWS\n  DELETE f\nENDATA\n"), 0) << errors.text;
  EXPECT_EQ(ZLVgetnumfreerows(env(), lp), 1);
  ASSERT_EQ(ZLVgetfreerowind(env(), lp, pos, 0, 0), 0);
  EXPECT_EQ(pos[0], 3);
  EXPECT_EQ(results.text, "Row    Revisions:  Deleted: 1\n       Values:     Deleted: 1\n");
}

TEST_F(RevTest, ColumnsAreModifiedDeletedAndInserted) {
  load();
  ASSERT_EQ(revise("NAME x\nCOLUMNS\nMODIFY\n x c1 7 obj 5\n x f 6\n y obj 9\n"
                   "DELETE z\n"
                   "BEFORE x\n a c4 2 obj 1\n a c2 3 f -1\n"
                   "AFTER\n b c1 4 $ c2 8\n"
                   "ENDATA\n"),
            0)
      << errors.text;
  EXPECT_EQ(names(false), (Names{"a", "x", "y", "b"}));
  EXPECT_EQ(coef("c1", "x"), 7.0);
  EXPECT_EQ(coef("c2", "x"), 1.0);  // not listed: stays
  EXPECT_EQ(coef("obj", "x"), 5.0);
  EXPECT_EQ(coef("obj", "y"), 9.0);
  EXPECT_EQ(coef("c1", "y"), 1.0);  // a group with only the objective row
  EXPECT_EQ(coef("c4", "a"), 2.0);
  EXPECT_EQ(coef("c2", "a"), 3.0);
  EXPECT_EQ(coef("obj", "a"), 1.0);
  EXPECT_EQ(coef("c1", "b"), 4.0);
  EXPECT_EQ(coef("c2", "b"), 0.0);  // after '$' nothing is read
  EXPECT_EQ(bounds("a"), (std::pair<double, double>{0.0, 1e20}));
  EXPECT_EQ(bounds("x"), (std::pair<double, double>{0.0, 4.0}));  // moved with its column
  // The free row: x's entry changed, a's entry added, both by the new numbers.
  int nz = 0, beg = 0, surplus = 0, ind[4];
  double val[4];
  ASSERT_EQ(ZLVgetfreerows(env(), lp, &nz, &beg, ind, val, 4, &surplus, 0, 0), 0);
  ASSERT_EQ(nz, 2);
  EXPECT_EQ(std::vector<int>(ind, ind + 2), (std::vector<int>{0, 1}));
  EXPECT_EQ(std::vector<double>(val, val + 2), (std::vector<double>{-1.0, 6.0}));
  EXPECT_EQ(results.text,
            "Column Revisions:  Modified: 2,  Added: 2,  Deleted: 1\n"
            "       Values:     Modified: 4,  Added: 5,  Deleted: 2\n");
  // The extra bound set names columns: it follows the deletion and the moves.
  EXPECT_EQ(rims(), (Names{"alt:2 0=5", "alt2:4", "alt2:5"}));
}

TEST_F(RevTest, RightHandSidesAndRanges) {
  load();
  ASSERT_EQ(revise("NAME x\nRHS\nMODIFY\n rhs c1 11 obj 4\n rhs c3 3\n alt c2 6 c1 7\n"
                   "AFTER\n more c4 1\nDELETE\n"
                   "RANGES\nMODIFY\n rng c5 -3\nENDATA\n"),
            0)
      << errors.text;
  EXPECT_EQ(rhs("c1"), 11.0);
  EXPECT_EQ(rhs("c3"), 3.0);
  EXPECT_EQ(coef("obj", "x"), 1.0);  // the objective-row pair is skipped
  EXPECT_EQ(sense("c5"), 'R');
  double r = 0.0;
  ASSERT_EQ(ZLVgetrngval(env(), lp, &r, row("c5"), row("c5")), 0);
  EXPECT_EQ(r, -3.0);
  EXPECT_EQ(rims(), (Names{"alt:2 0=7 1=6", "alt2:4", "alt2:5 2=3", "more:2 3=1"}));
  EXPECT_EQ(results.text,
            "RHS    Revisions:  Modified: 2,  Added: 1\n"
            "       Values:     Modified: 4,  Added: 1\n"
            "Range  Revisions:  Modified: 1\n"
            "       Values:     Modified: 1\n");

  clear_messages();
  ASSERT_EQ(revise("NAME x\nRHS\nDELETE alt\n more\nENDATA\n"), 0) << errors.text;
  EXPECT_EQ(rims(), (Names{"alt2:4", "alt2:5 2=3"}));
  EXPECT_EQ(results.text, "RHS    Revisions:  Deleted: 2\n       Values:     Deleted: 3\n");
}

// A bound group sets both bounds of the columns it names: the side it does
// not give goes back to its default.
TEST_F(RevTest, BoundGroupsResetTheOtherSide) {
  load();
  EXPECT_EQ(bounds("y"), (std::pair<double, double>{1.0, 1e20}));
  ASSERT_EQ(revise("NAME x\nBOUNDS\nMODIFY\n UP bnd y 5\n MI bnd z\n"
                   " UP alt2 x 2\nBEFORE\n LO extra y 3\n FR extra z\nENDATA\n"),
            0)
      << errors.text;
  EXPECT_EQ(bounds("y"), (std::pair<double, double>{0.0, 5.0}));
  EXPECT_EQ(bounds("z"), (std::pair<double, double>{-1e20, 1e20}));
  EXPECT_EQ(bounds("x"), (std::pair<double, double>{0.0, 4.0}));  // not named: stays
  // alt2 keeps z's upper bound and takes x's; the new set holds y and z.
  EXPECT_EQ(rims(), (Names{"alt:2 0=5", "alt2:4", "alt2:5 0=2 2=3", "extra:4 1=3 2=-inf",
                           "extra:5"}));
  EXPECT_TRUE(has(results.text, "Bound  Revisions:  Modified: 2,  Added: 1\n"));

  clear_messages();
  ASSERT_EQ(revise("NAME x\nBOUNDS\nDELETE alt2\nENDATA\n"), 0) << errors.text;
  EXPECT_EQ(rims(), (Names{"alt:2 0=5", "extra:4 1=3 2=-inf", "extra:5"}));
  EXPECT_EQ(results.text, "Bound  Revisions:  Deleted: 1\n       Values:     Deleted: 2\n");
}

// Every failure reports its code (the printed message carries the line
// number) and leaves the problem with the changes made before it.
TEST_F(RevTest, BadLinesFailWithTheirLineNumbers) {
  struct Case {
    const char *what;
    std::string text;
    int code;
    const char *message;
  };
  const std::string head = "NAME x\n";
  const Case cases[] = {
      {"no NAME", "ROWS\n", ZLV_ERR_NO_NAME_SECTION, "Line 1: No NAME section"},
      {"data line first", head + "ROWS\n L c9\n", ZLV_ERR_REVISION_CONTROL_INDICATOR_MISSING,
       "Line 3: Revision control indicator missing"},
      {"objective row", head + "ROWS\nMODIFY\n L obj\n", ZLV_ERR_REVISION_OBJECTIVE_ROW_ILLEGAL,
       "Line 4: Revision of objective row illegal"},
      {"to sense N", head + "ROWS\nMODIFY\n N c1\n", ZLV_ERR_MODIFICATION_SENSE_N_ILLEGAL,
       "Line 4: Modification to or from sense 'N' illegal"},
      {"free row modified", head + "ROWS\nMODIFY\n L f\n", ZLV_ERR_MODIFICATION_SENSE_N_ILLEGAL,
       "Line 4: Modification to or from sense 'N' illegal"},
      {"repeated row", head + "ROWS\nDELETE\n c1\nMODIFY\n L c1\n", ZLV_ERR_REPEATED_REVISION,
       "Line 6: Repeated revision of 'c1'"},
      {"unknown row", head + "ROWS\nDELETE\n c9\n", ZLV_ERR_NOT_ROW_NAME,
       "Line 4: 'c9' is not a row name"},
      {"no sense", head + "ROWS\nBEFORE\n c9\n", ZLV_ERR_NO_ROW_SENSE, "Line 4: No row sense"},
      {"unknown column", head + "COLUMNS\nMODIFY\n w c1 1\n", ZLV_ERR_NOT_COLUMN_NAME,
       "Line 4: 'w' is not a column name"},
      {"new column repeats a row", head + "COLUMNS\nAFTER\n w c1 1 c1 2\n",
       ZLV_ERR_COL_REPEATED_ROW, "Column 'w' has repeated row 'c1'"},
      {"new row repeats a name", head + "ROWS\nAFTER\n L c1\n", ZLV_ERR_ROW_REPEATS,
       "Row 'c1' repeats"},
      {"new column repeats a name", head + "COLUMNS\nAFTER\n x c1 1\n", ZLV_ERR_COLUMN_REPEATS,
       "Column 'x' repeats"},
      {"bad number", head + "COLUMNS\nMODIFY\n x c1 1,5\n", ZLV_ERR_BAD_NUMBER,
       "Line 4: Couldn't convert '1,5' to a number"},
      {"RHS repeats a row", head + "RHS\nMODIFY\n rhs c1 1\n rhs c1 2\n", ZLV_ERR_REPEATED_ROW_IN,
       "RHS 'rhs' has repeated row 'c1'"},
      {"active RHS deleted", head + "RHS\nDELETE rhs\n", ZLV_ERR_DELETION_ACTIVE_RHS_ILLEGAL,
       "Line 3: Deletion of active RHS illegal"},
      {"not an RHS", head + "RHS\nMODIFY\n nope c1 1\n", ZLV_ERR_NOT_RHS_NAME,
       "Line 4: 'nope' is not a RHS name"},
      {"new RHS repeats", head + "RHS\nAFTER\n alt c1 1\n", ZLV_ERR_LINE_NAME_REPEATS,
       "Line 4: RHS 'alt' repeats"},
      {"active range deleted", head + "RANGES\nDELETE\n rng\n", ZLV_ERR_DELETION_ACTIVE_RANGE_ILLEGAL,
       "Line 4: Deletion of active range illegal"},
      {"active bound deleted", head + "BOUNDS\nDELETE\n bnd\n", ZLV_ERR_DELETION_ACTIVE_BOUND_ILLEGAL,
       "Line 4: Deletion of active bound illegal"},
      {"not a bound", head + "BOUNDS\nDELETE\n nope\n", ZLV_ERR_NOT_BOUND_NAME,
       "Line 4: 'nope' is not a bound name"},
      {"UP then FX", head + "BOUNDS\nMODIFY\n UP bnd x 1\n FX bnd x 2\n", ZLV_ERR_FX_BOUND_ILLEGAL,
       "Line 5: 'FX' bound type illegal"},
      {"BV not one", head + "BOUNDS\nMODIFY\n BV bnd x 2\n", ZLV_ERR_NON_ONE_BOUND_BINARY_VARIABLE,
       "Line 4:  Non-one bound on binary variable"},
      {"unknown bound type", head + "BOUNDS\nMODIFY\n XX bnd x 2\n", ZLV_ERR_UNRECOGNIZED_BOUND_TYPE,
       "Line 4: Unrecognized bound type 'XX'"},
      {"too many new rows", head + "ROWS\nAFTER\n L n1\n L n2\n L n3\n L n4\n L n5\n L n6\n L n7\n L n8\n L n9\n",
       ZLV_ERR_MORE_NEW_ROWS, "Line 12:  More than 8 new rows"},
  };
  for (const Case &c : cases) {
    load();
    EXPECT_EQ(revise(c.text), c.code) << c.what;
    EXPECT_TRUE(has(errors.text, c.message)) << c.what << ": " << errors.text;
    ZLVfreeprob(env(), &lp);
  }
}

// A new row or column whose name is missing or already taken is refused
// before it is added: the problem keeps its rows, columns and unique names.
// A name freed by a deletion of the same section may be taken again.
TEST_F(RevTest, NewNamesMustBeGivenAndUnique) {
  const std::string head = "NAME x\n";
  const struct {
    const char *what;
    std::string text;
    int code;
    const char *message;
  } cases[] = {
      {"row named like a row", head + "ROWS\nAFTER\n L n1\n L c1\n", ZLV_ERR_ROW_REPEATS,
       "Row 'c1' repeats"},
      {"row named like a free row", head + "ROWS\nAFTER\n G f\n", ZLV_ERR_ROW_REPEATS,
       "Row 'f' repeats"},
      {"free row named like a row", head + "ROWS\nAFTER\n N c2\n", ZLV_ERR_ROW_REPEATS,
       "Row 'c2' repeats"},
      {"row named like the objective", head + "ROWS\nBEFORE\n E obj\n", ZLV_ERR_ROW_REPEATS,
       "Row 'obj' repeats"},
      {"two new rows of one name", head + "ROWS\nAFTER\n L n1\n G n1\n", ZLV_ERR_ROW_REPEATS,
       "Row 'n1' repeats"},
      {"row without a name", head + "ROWS\nAFTER\n G\n", ZLV_ERR_NO_ROW_NAME,
       "Line 4: No row name"},
      {"column named like a column", head + "COLUMNS\nAFTER\n w c1 1\n y c2 1\n",
       ZLV_ERR_COLUMN_REPEATS, "Column 'y' repeats"},
      {"two new columns of one name", head + "COLUMNS\nAFTER\n w c1 1\nBEFORE\n w c2 1\n",
       ZLV_ERR_COLUMN_REPEATS, "Column 'w' repeats"},
      {"names freed by deletions", head + "ROWS\nDELETE\n c1\n f\nAFTER\n G c1\n N f\n"
       "COLUMNS\nDELETE\n y\nAFTER\n y c2 1\n", 0, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    load();
    const int rows = ZLVgetnumrows(env(), lp), cols = ZLVgetnumcols(env(), lp);
    const int frees = ZLVgetnumfreerows(env(), lp);
    EXPECT_EQ(revise(c.text), c.code);
    EXPECT_TRUE(has(errors.text, c.message)) << errors.text;
    EXPECT_EQ(ZLVgetnumrows(env(), lp), rows);
    EXPECT_EQ(ZLVgetnumcols(env(), lp), cols);
    EXPECT_EQ(ZLVgetnumfreerows(env(), lp), frees);
    for (bool by_row : {true, false}) {
      Names n = names(by_row);
      std::sort(n.begin(), n.end());
      EXPECT_EQ(std::adjacent_find(n.begin(), n.end()), n.end());
    }
    ZLVfreeprob(env(), &lp);
  }
}

// A revise that fails keeps what it applied before the failing line.
TEST_F(RevTest, FailureKeepsEarlierChanges) {
  load();
  EXPECT_EQ(revise("NAME x\nROWS\nMODIFY\n G c1\nCOLUMNS\nMODIFY\n x c1 3\nDELETE\n y\n w\n"),
            ZLV_ERR_NOT_COLUMN_NAME);
  EXPECT_EQ(sense("c1"), 'G');      // the ROWS section stays
  EXPECT_EQ(coef("c1", "x"), 3.0);  // the MODIFY group before the bad line too
  EXPECT_EQ(col("y"), 1);           // deletions wait for the section's end
  EXPECT_EQ(results.text, "Row    Revisions:  Modified: 1\n");
}

// A line longer than the 509 characters one read takes, its number cut at
// the seam ("11.2" before it, "5" after, which would read as a section line
// and end the file with a warning): the file is refused and nothing of the
// line is taken.
TEST_F(RevTest, LineLongerThanOneReadIsRefused) {
  load();
  const std::string head = " rhs c1";
  const std::string line = head + std::string(509 - head.size() - 4, ' ') + "11.25\n";
  EXPECT_EQ(revise("NAME x\nRHS\nMODIFY\n" + line + "ENDATA\n"),
            ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS);
  EXPECT_TRUE(has(errors.text, "Line 4: Longer than 509 characters")) << errors.text;
  EXPECT_EQ(rhs("c1"), 10.0);
}

TEST_F(RevTest, EmptyReviseDiscardsTheSolutionOnly) {
  load();
  solve_to_optimum(env(), lp);
  ASSERT_NE(ZLVgetstat(env(), lp), 0);
  clear_messages();
  ASSERT_EQ(revise("NAME x\nENDATA\n"), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), 0);
  EXPECT_EQ(results.text, "");
  EXPECT_EQ(warnings.text, "");
}

// Sections keep their order: a RANGES section is read, an RHS section after
// it is not, and the reader says where it stopped.
TEST_F(RevTest, SectionOutOfOrderEndsTheRead) {
  load();
  ASSERT_EQ(revise("NAME x\nRANGES\nMODIFY\n rng c1 2\nRHS\nMODIFY\n rhs c1 1\nENDATA\n"), 0);
  EXPECT_EQ(sense("c1"), 'R');
  EXPECT_EQ(rhs("c1"), 10.0);
  EXPECT_EQ(warnings.text,
            "Warning, line 5: 'ENDATA' missing.\nLines starting with line 5 are ignored.\n");
}

// Without an RHS name every vector name is the active right-hand side.
TEST_F(RevTest, ProblemWithoutVectorNames) {
  load_owned("NAME o\nROWS\n N obj\n L c1\n L c2\nCOLUMNS\n x obj 1 c1 1\n i obj 1 c2 1\n"
             "RHS\n r c1 4 c2 5\nENDATA\n");
  // Column types, so that a bound line on the active vector sets one.
  ASSERT_EQ(mip_alloc_ctype(env(), reinterpret_cast<Problem *>(lp)), 0);
  ASSERT_EQ(revise("NAME x\nRHS\nMODIFY\n any c1 6\nBOUNDS\nMODIFY\n BV b x\nENDATA\n"), 0)
      << errors.text;
  EXPECT_EQ(rhs("c1"), 6.0);
  EXPECT_EQ(bounds("x"), (std::pair<double, double>{0.0, 1.0}));
  const ProblemData *d = reinterpret_cast<Problem *>(lp)->data;
  ASSERT_NE(d->ctype, nullptr);
  EXPECT_EQ(d->ctype[col("x")], 'B');
  EXPECT_EQ(revise("NAME x\nRHS\nMODIFY\n one c1 1\n two c2 2\n"), ZLV_ERR_REPEATED_REVISION);
  EXPECT_EQ(revise("NAME x\nRANGES\nMODIFY\n r c1 1\n"), ZLV_ERR_NO_ACTIVE_RANGES_LOADED_RANGE);
  // New rows of sense 'N' need rim space, which this problem has none of.
  EXPECT_EQ(revise("NAME x\nROWS\nAFTER\n N f\n"), ZLV_ERR_MORE_EXTRA_RIM_VECTORS);
}

TEST_F(RevTest, ProblemChecksAndTruncationCount) {
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "bare");
  EXPECT_EQ(revise("NAME x\nENDATA\n"), ZLV_ERR_NO_NAMES_EXIST);
  ZLVfreeprob(env(), &lp);
  load();
  EXPECT_EQ(ZLVmpsrevise(env(), lp, (test_tmp_dir() + "/missing.rev").c_str()) != 0, true);
  // Cut names are counted; beyond 20 one line says how many were not shown.
  for (int lines : {20, 23}) {
    std::string text = "NAME x\nCOLUMNS\nMODIFY\n";
    for (int k = 0; k < lines; ++k) text += " x $" + std::string(300, 'q') + " 1\n";
    clear_messages();
    ASSERT_EQ(revise(text + "ENDATA\n"), 0) << errors.text;
    EXPECT_EQ(has(warnings.text, "not printed"), lines == 23) << warnings.text;
  }
  EXPECT_TRUE(has(warnings.text, "3 truncation warning messages not printed.\n"));
}

// A deleted vector leaves a hole in the rim entries (the base model holds 12
// places, "alt" the first and "alt2" the second): new vectors that need the
// hole get it by packing, and only a need beyond the packed space fails.
TEST_F(RevTest, NewVectorsPackTheRimEntriesBeforeTheSpaceRunsOut) {
  const std::string head =
      "NAME x\nRHS\nDELETE alt\nAFTER\n n1 c1 1 c2 1\n n1 c3 1 c4 1\n n1 c5 1\n"
      " n2 c1 2 c2 2\n n2 c3 2 c4 2\n n2 c5 2\n";
  load();
  ASSERT_EQ(revise(head + " n3 c1 3\nENDATA\n"), 0) << errors.text;
  EXPECT_EQ(rims(), (Names{"alt2:4", "alt2:5 2=3", "n1:2 0=1 1=1 2=1 3=1 4=1",
                           "n2:2 0=2 1=2 2=2 3=2 4=2", "n3:2 0=3"}));

  ZLVfreeprob(env(), &lp);
  load();
  EXPECT_EQ(revise(head + " n3 c1 3 c2 3\nENDATA\n"), 1515);
  EXPECT_TRUE(has(errors.text, "Space for 13 extra rim nonzeros needed, \n      only 12 available"))
      << errors.text;
}

}  // namespace
