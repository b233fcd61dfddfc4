// The LP reader through ZLVlpqread / ZLVlpmread / ZLVlpread and
// ZLVreadcopyprob: sections, rows broken over lines, bounds, types, the
// quadratic bracket, array sizes, names, messages and syntax errors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/lp_read.h"
#include "problem/cutset.h"
#include "mps_fixture.h"

namespace {

// The value the tests expect for an absent or infinite bound: "z >= -inf" and "w free" come back
// as exactly -1e20 and 1e20, so the comparisons need no tolerance.
constexpr double kInf = 1e20;

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// Everything ZLVlpqread hands back; freed with the library allocator.
struct LpArrays {
  // The counts and pointers start at zero because a failed read is checked with empty(), and
  // because release() may run before anything was read.
  int ncols = 0, nrows = 0, objsen = 0;
  double *obj = nullptr, *rhs = nullptr;
  char *sense = nullptr;
  int *matbeg = nullptr, *matcnt = nullptr, *matind = nullptr;
  double *matval = nullptr, *lb = nullptr, *ub = nullptr;
  char *objname = nullptr, *rhsname = nullptr;
  char **colname = nullptr, *colstore = nullptr, **rowname = nullptr, *rowstore = nullptr;
  // In: room wanted beyond the file; out: array sizes.
  int colspace = 0, rowspace = 0, nzspace = 0, colnamespace = 0, rownamespace = 0;
  char *ctype = nullptr;
  int *qbeg = nullptr, *qcnt = nullptr, *qind = nullptr;
  double *qval = nullptr;
  int qspace = 0;

  // Runs also when a failed ASSERT leaves a test early, so the arrays of the last read are freed
  // on that path too.
  ~LpArrays() { release(); }

  // The three entry points take the same leading arguments. kTypes adds ctype, and kQuadratic adds
  // ctype and the q arrays with qspace. Outputs a reader lacks are not passed, so they keep
  // whatever they held before the call.
  enum Reader { kLinear, kTypes, kQuadratic };
  // Frees the arrays of the previous read but leaves the space members alone, because they are
  // inputs as well as outputs. After a successful read they hold array sizes, so a second read on
  // the same object asks for that much extra room unless the test sets them again first.
  int read(ZLVenv env, const std::string &file, Reader which = kQuadratic) {
    release();
    const char *name = file.c_str();
    if (which == kLinear)
      return ZLVlpread(env, name, &ncols, &nrows, &objsen, &obj, &rhs, &sense, &matbeg, &matcnt,
                       &matind, &matval, &lb, &ub, &objname, &rhsname, &colname, &colstore,
                       &rowname, &rowstore, &colspace, &rowspace, &nzspace, &colnamespace,
                       &rownamespace);
    if (which == kTypes)
      return ZLVlpmread(env, name, &ncols, &nrows, &objsen, &obj, &rhs, &sense, &matbeg,
                        &matcnt, &matind, &matval, &lb, &ub, &objname, &rhsname, &colname,
                        &colstore, &rowname, &rowstore, &colspace, &rowspace, &nzspace,
                        &colnamespace, &rownamespace, &ctype);
    return ZLVlpqread(env, name, &ncols, &nrows, &objsen, &obj, &rhs, &sense, &matbeg, &matcnt,
                      &matind, &matval, &lb, &ub, &objname, &rhsname, &colname, &colstore,
                      &rowname, &rowstore, &colspace, &rowspace, &nzspace, &colnamespace,
                      &rownamespace, &ctype, &qbeg, &qcnt, &qind, &qval, &qspace);
  }

  // Gives a negative index when the name is not a column. Most callers use the result directly as
  // a subscript, so the name must exist in the model; where that is in doubt, test the index
  // first.
  int col(const std::string &name) const { return name_index(colname, ncols, name); }
  // Row i, column j of the matrix stored by columns. A missing entry reads as 0, the same as a
  // stored zero, so tests about whether an entry exists look at matcnt instead.
  double coef(int i, int j) const { return matrix_entry(matbeg, matcnt, matind, matval, i, j); }
  // Looks up row b in the column of a. The pair in the other order is a separate entry, so tests
  // ask for both q("x", "y") and q("y", "x") to see that the matrix is symmetric.
  double q(const std::string &a, const std::string &b) const {
    return matrix_entry(qbeg, qcnt, qind, qval, col(b), col(a));
  }
  // True when every output is empty, as after a failure.
  bool empty() const {
    // The space members count as outputs here: a failed read must also set the requested room back
    // to 0. Tests that read again after a failure therefore start without leftover requests.
    return ncols == 0 && nrows == 0 && objsen == 0 && !obj && !rhs && !sense && !matbeg &&
           !matcnt && !matind && !matval && !lb && !ub && !objname && !rhsname && !colname &&
           !colstore && !rowname && !rowstore && colspace == 0 && rowspace == 0 &&
           nzspace == 0 && colnamespace == 0 && rownamespace == 0 && !ctype && !qbeg && !qcnt &&
           !qind && !qval && qspace == 0;
  }

  // Names take two blocks, the pointer array and the character store it points into, so one free
  // for each is enough and no name is freed by itself. Counts and space members are not reset.
  void release() {
    mem_free(obj), mem_free(rhs), mem_free(sense), mem_free(matbeg), mem_free(matcnt);
    mem_free(matind), mem_free(matval), mem_free(lb), mem_free(ub), mem_free(objname);
    mem_free(rhsname), mem_free(colname), mem_free(colstore), mem_free(rowname);
    mem_free(rowstore), mem_free(ctype), mem_free(qbeg), mem_free(qcnt), mem_free(qind);
    mem_free(qval);
  }
};

struct LpReadTest : FileTest {
  LpArrays a;
  // The default reader takes every output, so no warning about dropped types or quadratic terms
  // gets into warnings.text unless a test chooses a smaller reader.
  int read_text(const std::string &text, LpArrays::Reader which = LpArrays::kQuadratic) {
    return a.read(env(), write_file("model.lp", text), which);
  }
};

TEST_F(LpReadTest, EverySectionOfTheFormat) {
  ASSERT_EQ(a.read(env(), data("lp_sections.lp")), 0) << errors.text;
  EXPECT_TRUE(errors.text.empty());
  EXPECT_TRUE(warnings.text.empty()) << warnings.text;
  EXPECT_EQ(a.objsen, -1);
  EXPECT_STREQ(a.objname, "obj");
  EXPECT_STREQ(a.rhsname, "rhs");
  ASSERT_EQ(a.ncols, 7);
  ASSERT_EQ(a.nrows, 4);
  const int x = a.col("x"), y = a.col("y"), x1 = a.col("x1"), ex = a.col("Ex"), z = a.col("z"),
            w = a.col("w"), v = a.col("v");
  EXPECT_EQ(x, 0);  // columns in the order of their first appearance
  EXPECT_EQ(v, 6);
  EXPECT_EQ(a.obj[x], 2);
  EXPECT_EQ(a.obj[y], 3);
  EXPECT_EQ(a.obj[z], 0);
  EXPECT_EQ(a.q("x", "x"), 1);
  EXPECT_EQ(a.q("x", "y"), 2);
  EXPECT_EQ(a.q("y", "x"), 2);
  // The three entries are (x,x), (x,y) and (y,x): a product of two different columns is stored
  // twice.
  EXPECT_EQ(a.qspace, 3);

  const char *names[] = {"c1", "c2", "c3", "c4"};
  const char senses[] = "LGGL";
  const double rhs[] = {4, -4, 4, 10};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(a.rowname[i], names[i]);
    EXPECT_EQ(a.sense[i], senses[i]);
    EXPECT_EQ(a.rhs[i], rhs[i]);
  }
  EXPECT_EQ(a.coef(1, x), 1);
  EXPECT_EQ(a.coef(1, y), 1);
  EXPECT_EQ(a.matcnt[x1], 1);  // x1 + x1: one entry
  EXPECT_EQ(a.coef(2, x1), 2);
  EXPECT_EQ(a.coef(3, w), -1);

  // An integer column keeps type 'I' when its bounds are wider than 0 to 1, as x1 and v show.
  const struct {
    int col;
    double lb, ub;
    char type;
  } bounds[] = {{x, 0, 4, 'C'},         {y, -2, 8, 'C'},    {x1, -kInf, kInf, 'I'},
                {ex, 0, 1, 'B'},        {z, -kInf, kInf, 'C'}, {w, -kInf, kInf, 'C'},
                {v, 0, 3, 'I'}};
  for (const auto &b : bounds) {
    SCOPED_TRACE(a.colname[b.col]);
    EXPECT_EQ(a.lb[b.col], b.lb);
    EXPECT_EQ(a.ub[b.col], b.ub);
    EXPECT_EQ(a.ctype[b.col], b.type);
  }
}

TEST_F(LpReadTest, KeywordsAloneOnTheirLinesAndTheLastLine) {
  ASSERT_EQ(a.read(env(), data("lp_minimal.lp")), 0) << errors.text;
  EXPECT_EQ(a.objsen, 1);
  EXPECT_STREQ(a.objname, "obj");
  ASSERT_EQ(a.nrows, 1);
  EXPECT_STREQ(a.rowname[0], "c1");
  EXPECT_EQ(a.ncols, 2);
  EXPECT_EQ(a.obj[0], 1);

  // A last line without its newline is complete, the End keyword or any other.
  clear_messages();
  ASSERT_EQ(a.read(env(), data("lp_end_no_newline.lp")), 0) << errors.text;
  EXPECT_TRUE(warnings.text.empty()) << warnings.text;
  ASSERT_EQ(a.read(env(), data("lp_bound_no_newline.lp")), 0) << errors.text;
  // The bound on the unterminated last line is applied, and the absent End costs a warning, not
  // the read.
  EXPECT_EQ(a.ub[0], 4);
  EXPECT_EQ(warnings.text, "Warning: 'End' missing.\n");
}

TEST_F(LpReadTest, AnUnfinishedRowIsAnError) {
  EXPECT_EQ(a.read(env(), data("lp_unfinished_row.lp")), ZLV_ERR_ROW_UNFINISHED);
  EXPECT_TRUE(has(errors.text, "Line 4: Constraint not finished")) << errors.text;
  // The objective and its columns had already been read when the row failed, yet nothing of them
  // may be handed back.
  EXPECT_TRUE(a.empty());
  // Also at the end of the file.
  EXPECT_EQ(read_text("Minimize\n x\nst\n c1: x >=\n"), ZLV_ERR_ROW_UNFINISHED);
}

// An objective may not end with a pending number or sign: it is dropped
// with a warning naming the objective's last line.
TEST_F(LpReadTest, AnObjectiveEndingUnfinishedWarns) {
  const struct {
    const char *objective;
    int last_line;
  } cases[] = {{" x + 3\n", 2}, {" x\n +\n", 3}, {" x + [ y ^ 2\n", 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.objective);
    clear_messages();
    ASSERT_EQ(read_text(std::string("Minimize\n") + c.objective + "st\n c: x >= 1\nend\n"), 0)
        << errors.text;
    EXPECT_EQ(warnings.text,
              "Warning, line " + std::to_string(c.last_line) + ": Objective ended unexpectedly.\n");
    // The part of the objective before the unfinished piece is kept.
    EXPECT_EQ(a.obj[a.col("x")], 1);
  }
}

// Rows broken between their pieces, coefficients written against their
// names, and the exponent letters that begin a name rather than an exponent.
TEST_F(LpReadTest, RowsAcrossLinesAndCoefficientsAgainstNames) {
  // "3\nx" shows a coefficient on the line before its name, and "-\n4" a right-hand side of -4
  // split after its sign. "=<" and "=>" mean the same as "<=" and ">=". In "3ex" the e is followed
  // by a letter, so it is 3 times column ex, while "2e-05 EH" has a real exponent and then a name.
  // A row may have no terms at all, as c3 does.
  const struct {
    const char *rows;
    std::vector<std::pair<const char *, double>> coefs;
    char sense;
    double rhs;
  } cases[] = {
      {"c1: 2 x + 3 y <= 5", {{"x", 2}, {"y", 3}}, 'L', 5},
      {"c2: x\n+ y\n>=\n-\n4", {{"x", 1}, {"y", 1}}, 'G', -4},
      {"3\nx >= 1", {{"x", 3}}, 'G', 1},
      {"c1:\n- x\n+ y\n=< 2", {{"x", -1}, {"y", 1}}, 'L', 2},
      {"x + y\n=> -1.5e1", {{"x", 1}, {"y", 1}}, 'G', -15},
      {"c3: >= 2", {}, 'G', 2},
      {"x - x = 0", {{"x", 0}}, 'E', 0},
      {"3ex + 2e-05 EH >= 1", {{"ex", 3}, {"EH", 2e-05}}, 'G', 1},
      {"- E.P..FF + 0.51 EE1EC1 >= 0", {{"E.P..FF", -1}, {"EE1EC1", 0.51}}, 'G', 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rows);
    const std::string text = std::string("Minimize\n x\nst\n") + c.rows + "\nend\n";
    ASSERT_EQ(read_text(text), 0) << errors.text;
    ASSERT_EQ(a.nrows, 1);
    for (const auto &[name, value] : c.coefs) {
      // A negative index would make the next line read outside the arrays. In "x - x = 0" the
      // column still exists and its coefficient reads as 0.
      ASSERT_GE(a.col(name), 0) << name;
      EXPECT_DOUBLE_EQ(a.coef(0, a.col(name)), value) << name;
    }
    EXPECT_EQ(a.sense[0], c.sense);
    EXPECT_EQ(a.rhs[0], c.rhs);
  }
}

// Terms that cancel (y - y) leave no entry, as a term written with a zero
// coefficient does not: the LP writer writes neither, and a file read back
// has the same entries.
TEST_F(LpReadTest, CancelledTermsLeaveNoEntry) {
  // In c1 the y terms sum to 0, and in c2 x is written with 0. That leaves x with its entry in row
  // 0 and y with its entry in row 1, one each.
  ASSERT_EQ(read_text("Minimize\n x + y\nst\n c1: x + y - y >= 1\n c2: 0 x + y >= 2\nend\n"), 0)
      << errors.text;
  EXPECT_EQ(a.matcnt[a.col("x")], 1);
  EXPECT_EQ(a.matcnt[a.col("y")], 1);
  EXPECT_EQ(a.matind[a.matbeg[a.col("y")]], 1);
}

// Syntax errors: the status, the message, and no output left behind.
TEST_F(LpReadTest, SyntaxErrors) {
  const std::string obj = "Minimize\n x + y\nst\n";
  const std::string bnd = obj + " c1: x + y >= 1\nbounds\n";
  // The same mistake can give different statuses depending on the line break. "x - - y" on one
  // line fails to convert '--' with 1434, but with the second sign on the next line it is 1602 and
  // the message names both lines. A number too large gives 1435 whether written as 1e40 or as
  // forty digits. The message is matched as a part of the text, so some cases leave out the line
  // number.
  const struct {
    std::string text;
    int status;
    const char *message;
  } cases[] = {
      {"st\n x >= 1\n", ZLV_ERR_MAX_MIN_MISSING, "Max or Min missing"},
      {obj + " 3 x1 + 2 >= 4\n", 1616, "Line 4: Expected identifier, found '>'"},
      {obj + " x + 3 - y >= 1\n", 1434, "Line 4: Couldn't convert '+3-' to a number"},
      {obj + " x - - y >= 1\n", 1434, "Couldn't convert '--'"},
      {obj + " x -\n - y >= 1\n", 1602, "Lines 4,5: Adjacent signs"},
      {obj + " x -\n >= 1\n", 1604, "Lines 4,5: Adjacent sign and sense"},
      {obj + " x + y\n z >= 1\n", 1608, "Line 5: Expected '+','-' or sense, found 'z'"},
      {obj + " 3\n >= 1\n", 1609, "Line 5: Expected identifier first"},
      {obj + " x >=\n y\n", 1610, "Line 5: Expected RHS coefficient"},
      {obj + " x >= -\n y\n", 1611, "Line 5: Expected number first"},
      {obj + " x + [ y ^ 2 ] >= 1\n", 1616, "Line 4: Expected identifier, found '['"},
      {obj + " x +\n [ y ^ 2 ] >= 1\n", 1605, "Line 5: Quadratic term in constraint"},
      {obj + " * x >= 1\n", 1615, "Line 4: Expected number, found '*'"},
      {obj + " x >= y\n", 1434, "Couldn't convert 'y'"},
      {obj + " E12 + x >= 1\n", 1617, "Line 4: 'E12' not valid identifier"},
      {obj + " E + x >= 1\n", 1617, "'E' not valid identifier"},
      {obj + " x + 2e-05 E1 >= 1\n", 1617, "'E1' not valid identifier"},
      {obj + " x + 1e40 y >= 1\n", 1435, "Exponent '+1e40' out of range"},
      {obj + " x + " + std::string(40, '5') + " y >= 1\n", 1435, "out of range"},
      {obj + " x >= 1e\n", 1618, "Exponent '1e' not ended with number"},
      {"Minimize\n x + y >= 2\n", 1603, "Line 2: RHS sense in objective"},
      {"Minimize\n x + [ x ^ 3 ]\n", 1613, "Line 2: Quadratic exponent must be 2"},
      {"Minimize\n [ x y ]\n", 1614, "Line 2: Expected ^ or *"},
      {"Minimize\n [ x ^ ]\n", 1612, "Line 2: Expected quadratic exponent"},
      {"Minimize\n [ x ^ 2 ] / 2\n", 1607, "Line 2: Expected operator, found '/'"},
      {"Minimize\n x +\n ^ y\n", 1606, "Lines 2,3: Adjacent sign and quadratic character"},
      {bnd + " x 5\n", 1621, "Line 6: No bound sense"},
      {bnd + " x <=\n", 1623, "Line 6: Missing bound number"},
      {bnd + " 5 x\n", 1434, "Couldn't convert '5x'"},
      {bnd + " 5\n", 1622, "Line 6: Invalid bound sense"},
      {bnd + " <= 5\n", 1623, "Missing bound number"},
      {bnd + "sos\n S3 :: x\n", 1442, "Line 7: Unrecognized SOS type: S3"},
      {bnd + "sos\n S1 : : x\n", 1607, "Line 7: Expected operator, found ':'"},
      {obj + " x + y >= 1\n" + std::string(600, 'x') + "\n", 1464,
       "Line 5: Identifier/name too long to process"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    clear_messages();
    EXPECT_EQ(read_text(c.text), c.status);
    EXPECT_TRUE(has(errors.text, c.message)) << errors.text;
    // Reading stops at the first error, so one bad line must not set off further messages.
    EXPECT_EQ(occurrences(errors.text, "ZOLVA Error"), 1) << errors.text;
    EXPECT_TRUE(a.empty());
  }
}

// Bound statements are applied in file order; a name that is no column is
// skipped with a warning.
TEST_F(LpReadTest, BoundForms) {
  const std::string head = "Minimize\n x + y + z + w + v\nst\n x + y >= 1\nbounds\n";
  // A number on the left turns the sense around: "3 >= v" sets the upper bound. An equality sets
  // both bounds, also to -infinity. In "2 <= x >= 1" both parts set the lower bound, and the later
  // one wins with 1. The name e1 reads like an exponent; in a row that is error 1617, but here the
  // statement is skipped with a warning and the read goes on.
  const struct {
    const char *bounds;
    const char *col;
    double lb, ub;
    const char *warning;
  } cases[] = {
      {"x <= 4", "x", 0, 4, ""},
      {"-2 <= y <= 8", "y", -2, 8, ""},
      {"z >= -inf", "z", -kInf, kInf, ""},
      {"w free", "w", -kInf, kInf, ""},
      {"3 >= v", "v", 0, 3, ""},
      {"v = -INFINITY", "v", -kInf, -kInf, ""},
      {"x <= -5", "x", 0, -5, ""},  // the lower bound stays
      {"x <= 4\n x >= 1\n x <= 5", "x", 1, 5, ""},
      {"2 <= x >= 1", "x", 1, kInf, "Warning, line 6: Possible sense conflict.\n"},
      {"q <= 5", "x", 0, kInf, "Line 6: Name 'q' does not exist.\n"},
      {"e1 <= 5", "x", 0, kInf, "Line 6: 'e1' not valid identifier.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bounds);
    clear_messages();
    ASSERT_EQ(read_text(head + c.bounds + "\nend\n"), 0) << errors.text;
    // For the statements that are skipped, the column looked at is x, which must still have its
    // default bounds.
    const int j = a.col(c.col);
    EXPECT_EQ(a.lb[j], c.lb);
    EXPECT_EQ(a.ub[j], c.ub);
    EXPECT_EQ(warnings.text, c.warning);
  }
}

// Types are applied after all bounds: integers without a bound statement
// become binary; binaries keep bounds they were given, with one warning.
TEST_F(LpReadTest, TypeSections) {
  const std::string head = "Minimize\n a + b + c + d\nst\n a + b + c + d >= 1\n";
  // With "a <= 10" and both a and b listed as integers, a stays 'I' and b, which has no bound
  // statement, becomes 'B' with upper bound 1. Explicit bounds of 0 and 1 also give 'B'. A binary
  // fixed at 1 draws no warning, while one with upper bound 5 does and keeps the 5. A
  // semi-continuous column that is also listed under generals becomes 'N', whichever section comes
  // first here.
  const struct {
    const char *tail;
    const char *types;  // of a, b, c, d
    double ub_a, ub_b;
    bool warning;
  } cases[] = {
      {"integers\n a\n", "BCCC", 1, kInf, false},
      {"bounds\n a <= 10\nint\n a b\n", "IBCC", 10, 1, false},
      {"bounds\n 0 <= a <= 1\nints\n a\n", "BCCC", 1, kInf, false},
      {"bounds\n a <= 5\n b = 1\nbinaries\n a b\n", "BBCC", 5, 1, true},
      {"bounds\n b = 1\nbin\n b\n", "CBCC", kInf, 1, false},
      {"semi\n a\n b\ngenerals\n a\nsemi-continuous\n b\n", "NSCC", kInf, kInf, false},
      {"integers\n a b  zz\nsos\n", "BBCC", 1, 1, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tail);
    clear_messages();
    ASSERT_EQ(read_text(head + c.tail + "end\n", LpArrays::kTypes), 0) << errors.text;
    // The length is given because ctype is an array with one character per column, not a string to
    // be read up to a terminator.
    EXPECT_EQ(std::string(a.ctype, 4), c.types);
    EXPECT_EQ(a.ub[0], c.ub_a);
    EXPECT_EQ(a.ub[1], c.ub_b);
    EXPECT_EQ(has(warnings.text, "Warning:  Binary variables declared with bounds other than 0 "
                                 "and 1.\n"),
              c.warning);
  }
  EXPECT_EQ(warnings.text, "Line 6: Name 'zz' does not exist.\n");
}

TEST_F(LpReadTest, QuadraticTerms) {
  // The minus before the bracket applies to every term in it. 2 x * y becomes -2 and is split into
  // -1 at (x,y) and -1 at (y,x); - y * x becomes +1 and adds 0.5 to each, leaving -0.5. y ^ 2 is a
  // diagonal entry and goes in whole, as -1. The product also spans a line break.
  ASSERT_EQ(read_text("minimize\n x - [ 2 x * y\n + y ^ 2 - y *\n x ]\nend\n"), 0) << errors.text;
  EXPECT_EQ(a.q("x", "y"), -1 + 0.5);
  EXPECT_EQ(a.q("y", "x"), -1 + 0.5);
  EXPECT_EQ(a.q("y", "y"), -1);
  EXPECT_EQ(a.q("x", "x"), 0);
  // Each column's entries ascend; extra columns have none.
  EXPECT_EQ(a.qcnt[0], 1);
  // The column of y holds row x and then row y, although the file does not give them in a sorted
  // form.
  EXPECT_EQ(a.qind[a.qbeg[1]], 0);
  EXPECT_EQ(a.qind[a.qbeg[1] + 1], 1);
  EXPECT_EQ(a.qspace, 3);

  // No terms: no arrays and a space of 0, whatever room was asked for.
  a.qspace = 10;
  ASSERT_EQ(read_text("minimize\n x\nend\n"), 0);
  EXPECT_EQ(a.qspace, 0);
  EXPECT_EQ(a.qbeg, nullptr);

  // A reader without the quadratic outputs drops them with a message.
  clear_messages();
  const std::string file = write_file("q.lp", "minimize\n [ x ^ 2 ]\nend\n");
  // Dropping the quadratic terms is not an error: the status is 0 and the rest of the model is
  // returned.
  ASSERT_EQ(a.read(env(), file, LpArrays::kTypes), 0);
  // The message cuts the name at 255 characters (a deep test folder passes it).
  EXPECT_EQ(warnings.text, "Problem " + file.substr(0, 255) +
                               " contains quadratic objective coefficients, ignored.\n");
}

TEST_F(LpReadTest, EmptyModelAndExtraRoom) {
  ASSERT_EQ(read_text("Minimize\nEnd\n"), 0) << errors.text;
  EXPECT_EQ(a.ncols, 0);
  EXPECT_EQ(a.nrows, 0);
  // With no columns, rows or nonzeros the sizes are still 1, not 0. The name store differs: it has
  // size 0 and its pointer array is null.
  EXPECT_EQ(a.colspace, 1);
  EXPECT_EQ(a.rowspace, 1);
  EXPECT_EQ(a.nzspace, 1);
  EXPECT_EQ(a.colname, nullptr);
  EXPECT_EQ(a.colnamespace, 0);

  // The first read left sizes of 1 in these members, so they are set again before the next one.
  // The sizes then come out as file plus request: 3 + 10 columns, 1 + 10 rows and 2 + 10 nonzeros.
  // The names x, y and z take 6 characters with their terminators, plus 5.
  a.colspace = a.rowspace = a.nzspace = 10;
  a.colnamespace = 5;
  ASSERT_EQ(read_text("Maximize\n x + y + z\nst\n x + y <= 1\nEnd\n"), 0) << errors.text;
  EXPECT_EQ(a.colspace, 13);
  EXPECT_EQ(a.rowspace, 11);
  EXPECT_EQ(a.nzspace, 12);
  EXPECT_EQ(a.colnamespace, 6 + 5);
  // The spare columns are filled in, not left unset, so a caller can start using them as ordinary
  // continuous columns with a cost of 0 and default bounds.
  for (int j = 3; j < 13; ++j) {
    EXPECT_EQ(a.obj[j], 0);
    EXPECT_EQ(a.lb[j], 0);
    EXPECT_EQ(a.ub[j], kInf);
    EXPECT_EQ(a.colname[j], nullptr);
    EXPECT_EQ(a.ctype[j], 'C');
  }
}

TEST_F(LpReadTest, RowNamesAndRepeats) {
  // A row without a label is named by its position, so the third one is c3 although no c1 was
  // written before it. "x <= 4" has a single column but stands among the constraints, so it is a
  // row and not a bound.
  ASSERT_EQ(read_text("Minimize\n x\nst\n x + y >= 1\n c2: x >= 0\n x <= 4\n c4: y <= 3\nend\n"),
            0);
  ASSERT_EQ(a.nrows, 4);
  const char *names[] = {"c1", "c2", "c3", "c4"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(a.rowname[i], names[i]);
  EXPECT_EQ(warnings.text, "");

  // A repeated row name, also one that a row without a label would get, and
  // an objective named like a row fail the read with ZLV_ERR_ROW_REPEATS: the rows could no
  // longer be told apart by name.  Twenty are named, the rest counted.
  const std::string head = "Minimize\n x\nst\n";
  // The objective takes the name r first, so all 23 rows below repeat it: 20 are named and 3 are
  // counted.
  std::string many = "Minimize\n r: x\nst\n";
  for (int k = 0; k < 23; ++k) many += " r: x >= 1\n";
  const struct {
    const char *what;
    std::string text;
    const char *message;
    int named;
  } cases[] = {
      {"label repeated", head + " a: x >= 1\n a: x <= 4\nend\n", "Row 'a' repeats", 1},
      {"label of an unlabeled row", head + " x + y >= 1\n c1: y <= 3\nend\n", "Row 'c1' repeats",
       1},
      {"objective named like a row", "Minimize\n a: x\nst\n a: x >= 1\nend\n", "Row 'a' repeats",
       1},
      {"many repeats", many, "Row 'r' repeats", 20},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    EXPECT_EQ(read_text(c.text), ZLV_ERR_ROW_REPEATS);
    EXPECT_EQ(occurrences(errors.text, c.message), c.named) << errors.text;
    EXPECT_EQ(a.rowname, nullptr);
  }
  // This checks the last case, whose messages are still held after the loop.
  EXPECT_TRUE(has(errors.text, "3 Row repeats messages not printed")) << errors.text;
}

// A 300-character label or name keeps its first 255 characters.
TEST_F(LpReadTest, LongNamesAreCut) {
  // The label and the name are put on separate lines because together they would pass the line
  // limit, and a line that long with no sign to cut at is an error of its own.
  const std::string label(300, 'r'), name(300, 'x');
  ASSERT_EQ(read_text("Minimize\n " + name + "\nst\n " + label + ":\n " + name +
                      " >= 1\nbounds\n " + name + " <= 2\nend\n"),
            0)
      << errors.text;
  EXPECT_EQ(std::string(a.rowname[0]), label.substr(0, 255));
  EXPECT_EQ(std::string(a.colname[0]), name.substr(0, 255));
  // All uses of the name are cut to the same 255 characters, so they meet in one column instead of
  // making new ones.
  EXPECT_EQ(a.ncols, 1);
  EXPECT_EQ(a.ub[0], 2);  // the bounds section finds the cut name
  EXPECT_EQ(occurrences(warnings.text, "' truncated.\n"), 3);
}

TEST_F(LpReadTest, IgnoredSectionsAndTheEndKeyword) {
  // The file name in the message is cut to 255 characters.
  std::string dir = test_tmp_dir();
  // The path is made long with several folders because a single name of that length may be more
  // than a file system takes. The result of mkdir is not checked, since the folder may be there
  // already; if it could not be made, opening the file below fails.
  for (int k = 0; k < 3; ++k) {
    dir += "/" + std::string(100, 'd');
    mkdir(dir.c_str(), 0777);
  }
  const std::string file = dir + "/generals.lp";
  // With a shorter path the test would pass without any cutting having happened.
  ASSERT_GT(file.size(), 255u);
  FILE *f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("Minimize\n x\nst\n x >= 1\ngenerals\n x\n", f);
  std::fclose(f);
  ASSERT_EQ(a.read(env(), file, LpArrays::kLinear), 0) << errors.text;
  // The order is part of the check: the missing End is reported while parsing, and the dropped
  // types only after it.
  EXPECT_EQ(warnings.text, "Warning: 'End' missing.\nProblem " + file.substr(0, 255) +
                               " contains integer variable declarations, ignored.\n");
}

TEST_F(LpReadTest, ArgumentsAndParameters) {
  const std::string file = data("lp_minimal.lp");
  int n = 0, space = 0;
  EXPECT_EQ(ZLVlpread(env(), file.c_str(), &n, &n, &n, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, &space, &space, &space, &space, &space),
            ZLV_ERR_NULL_POINTER);
  // The array pointers are null here as well, so the status also shows that the environment is
  // checked before them.
  EXPECT_EQ(ZLVlpread(nullptr, file.c_str(), &n, &n, &n, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, &space, &space, &space, &space, &space),
            ZLV_ERR_NO_ENVIRONMENT);
  // Negative room, the name stores' included.
  for (int *room : {&a.colspace, &a.nzspace, &a.rownamespace, &a.qspace}) {
    *room = -1;
    EXPECT_EQ(a.read(env(), file), ZLV_ERR_BAD_ARGUMENT);
    // The failed read has put the negative value back to 0, so each pass of the loop tests one bad
    // member alone.
    EXPECT_TRUE(a.empty());
  }
  // Read-space parameters beyond what the stores can reach fail before the file is opened.
  clear_messages();
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_READ_ROW_SPACE, 8203125), 0);
  // The file does not exist, so getting this status and no message about opening shows which check
  // comes first.
  EXPECT_EQ(a.read(env(), "no-such-file.lp"), ZLV_ERR_SIZE_LIMITS_TOO_LARGE);
  EXPECT_FALSE(has(errors.text, "Could not open"));
  // Small parameters only mean small starting room.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_READ_ROW_SPACE, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_READ_COL_SPACE, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_READ_NZ_SPACE, 0), 0);
  // With all three parameters at 0, the stores have to grow while this larger model is read.
  ASSERT_EQ(a.read(env(), data("lp_sections.lp")), 0) << errors.text;
  EXPECT_EQ(a.nrows, 4);
  // A missing file is retried with the extension.
  EXPECT_EQ(a.read(env(), data("lp_minimal")), 0);
  EXPECT_EQ(a.read(env(), data("no-such-file")), ZLV_ERR_FILE_READ_OPEN);
}

// ZLVreadcopyprob reads LP files, plain and compressed, into the problem.
TEST_F(LpReadTest, ReadCopyAndSolve) {
  // "x <= 3" is the third row, while "y >= 0.5" is a bound, which is why three rows are expected
  // below.
  const std::string text =
      "\\ small model\nMaximize\n profit: 3 x + 2 y\nSubject To\n cap: x + y <= 4\n"
      " mix: x + 3 y <= 6\n x <= 3\nBounds\n y >= 0.5\nEnd\n";
  const std::string plain = write_file("small.lp", text);
  const std::string gz = plain + ".gz";
  write_gzip(gz, text);
  for (const std::string &file : {plain, gz}) {
    SCOPED_TRACE(file);
    int status = 0;
    ZLVlp lp = ZLVcreateprob(env(), &status, "small");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), nullptr), 0) << errors.text;
    EXPECT_EQ(ZLVgetnumrows(env(), lp), 3);
    EXPECT_EQ(ZLVgetnumcols(env(), lp), 2);
    EXPECT_EQ(ZLVgetobjsen(env(), lp), -1);
    EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_LP);
    // The optimum is x = 3, y = 1, where cap (3 + 1 = 4) and mix (3 + 3 = 6) are both met exactly,
    // giving 11.
    EXPECT_DOUBLE_EQ(solve_to_optimum(env(), lp), 3 * 3 + 2 * 1);
    ZLVfreeprob(env(), &lp);
  }
}

TEST_F(LpReadTest, ACutCompressedModelIsAReadError) {
  const std::string path = test_tmp_dir() + "/cut.lp.gz";
  const std::string whole =
      write_gzip(path, "Minimize\n obj: x + 2 y\nSubject To\n c1: x + y >= 1\nBounds\n x <= 4\nEnd\n");
  // The whole file must read first; otherwise the failures below would not show that the cut is
  // their cause.
  ASSERT_EQ(a.read(env(), path), 0) << errors.text;
  // The lengths run from an empty file to one at most five bytes short. The last cut falls inside
  // the eight-byte gzip trailer, so a file with all its compressed data but an incomplete trailer
  // must fail too.
  for (size_t n = 0; n < whole.size(); n += 5) {
    SCOPED_TRACE(n);
    write_bytes(path, whole.substr(0, n));
    clear_messages();
    EXPECT_EQ(a.read(env(), path), ZLV_ERR_FILE_READ);
    EXPECT_TRUE(has(errors.text, "Could not read file '" + path + "'")) << errors.text;
    EXPECT_TRUE(a.empty());
  }
}

// The parts only ZLVreadcopyprob asks for (SOS sets, cut sets) and
// interactive input, through the reader behind the exported functions.
struct LpModelTest : FileTest {
  // Both structures start zeroed: an untouched request asks for nothing optional, and the
  // destructor can free a model that was never filled.
  FileModel m{};
  MpsRequest req{};
  ~LpModelTest() override { file_model_free(&m); }
  int col(const char *name) const { return name_index(m.colname, m.ncols, name); }
};

TEST_F(LpModelTest, SosSets) {
  req.want_sos = 1;
  // The first set has all its weights. In the second, d has none and gets 0. The third goes on
  // over a line break, and zz is skipped together with its weight 5; since f has a weight, a and b
  // get 0. The fourth has no weights at all, so 1 and 2 are generated with a warning.
  const std::string file = write_file(
      "sos.lp",
      "Minimize\n a + b + c + d + f\nst\n a + b + c + d + f >= 1\nSOS\n S1 :: a : 1 b : 2\n"
      " s2::c:3 d\n S1 :: a  zz : 5  b\n f : -2.5e-1\n S2 :: c d\nend\n");
  ASSERT_EQ(lp_format_read(env(), nullptr, file.c_str(), &req, 0, &m), 0) << errors.text;
  ASSERT_EQ(m.nsos, 4);
  ASSERT_EQ(m.nsosnz, 9);
  EXPECT_EQ(std::string(m.sostype, 4), "1212");
  const int beg[] = {0, 2, 4, 7, 9};
  const char *members = "abcdabfcd";
  const double weights[] = {1, 2, 3, 0, 0, 0, -0.25, 1, 2};
  // There is one more start than there are sets; the last one, 9, marks the end of set four.
  for (int s = 0; s <= 4; ++s) EXPECT_EQ(m.sosbeg[s], beg[s]);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(m.sosind[k], col(std::string(1, members[k]).c_str())) << k;
    EXPECT_EQ(m.soswt[k], weights[k]) << k;
  }
  EXPECT_EQ(warnings.text,
            "Line 8: Name 'zz' does not exist.\n"
            "Default weights 1, 2,... generated for set number 4.\n");
}

TEST_F(LpModelTest, CutSetsKeepTheirRowsWithoutNames) {
  // The second "Subject To" returns to ordinary constraints. Its unlabeled row is named c2 because
  // the cut rows in between are not counted, and so the model has two rows, not five.
  const std::string file = write_file(
      "cuts.lp",
      "Minimize\n x + y\nSubject To\n c1: x + y >= 1\nUser Cuts\n u1: x - y <= 2\n x >= 0.5\n"
      "Lazy Constraints\n l: 2 x + y <= 3\nSubject To\n y <= 4\nEnd\n");
  ASSERT_EQ(lp_format_read(env(), nullptr, file.c_str(), &req, 1, &m), 0) << errors.text;
  ASSERT_EQ(m.nrows, 2);
  EXPECT_STREQ(m.rowname[1], "c2");
  ASSERT_NE(m.usercuts, nullptr);
  ASSERT_NE(m.lazycons, nullptr);
  // Refers to memory owned by m, so it must not be used after the file_model_free below.
  const CutSet &u = *m.usercuts;
  ASSERT_EQ(u.rows, 2);
  // u1 has entries for x and y and the unlabeled cut has one for x, so the second cut starts at
  // position 2.
  ASSERT_EQ(u.nonzeros, 3);
  EXPECT_EQ(u.beg[1], 2);
  EXPECT_EQ(std::string(u.sense, 2), "LG");
  EXPECT_EQ(u.rhs[0], 2);
  EXPECT_EQ(u.rhs[1], 0.5);
  EXPECT_EQ(u.ind[1], col("y"));
  EXPECT_EQ(u.val[1], -1);
  EXPECT_EQ(m.lazycons->rows, 1);
  EXPECT_EQ(m.lazycons->val[0], 2);
  // Without the cut outputs the rows are read and dropped.
  file_model_free(&m);
  ASSERT_EQ(lp_format_read(env(), nullptr, file.c_str(), &req, 0, &m), 0);
  EXPECT_EQ(m.usercuts, nullptr);
  EXPECT_EQ(m.nrows, 2);
}

// Cut sections are cut rows wherever they stand: right after the objective
// (the writer leaves "Subject To" out of a problem without rows) or after
// an empty "Subject To".  A cut row keeps a term of coefficient 0, its only
// one perhaps, and merges a column named twice, as a constraint row does.
TEST_F(LpModelTest, CutSectionsWithoutConstraintRows) {
  const struct {
    const char *text;
    int user_rows, lazy_rows;
  } cases[] = {
      {"Minimize\n x + y\nUser Cuts\n u: x <= 3\nEnd\n", 1, 0},
      {"Minimize\n x + y\nLazy Constraints\n l: x <= 3\nEnd\n", 0, 1},
      {"Minimize\n x + y\nSubject To\nLazy Constraints\n l: x <= 3\nEnd\n", 0, 1},
      {"Minimize\n x + y\nSubject To\nUser Cuts\nLazy Constraints\n l: x <= 3\nEnd\n", 0, 1},
      {"Minimize\n x + y\nLazy Constraints\n l: 0 x <= 0\nUser Cuts\n u: 0.5 x + 3 x + y >= 0\n"
       "End\n",
       1, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // Freed and then zeroed, so a set left over from the case before cannot be counted in this
    // one.
    file_model_free(&m);
    m = FileModel{};
    const std::string file = write_file("cut_sections.lp", c.text);
    ASSERT_EQ(lp_format_read(env(), nullptr, file.c_str(), &req, 1, &m), 0) << errors.text;
    EXPECT_EQ(m.nrows, 0);
    EXPECT_EQ(m.usercuts ? m.usercuts->rows : 0, c.user_rows);
    EXPECT_EQ(m.lazycons ? m.lazycons->rows : 0, c.lazy_rows);
  }
  // The last case: the lazy row keeps its 0 term, the cut has x once (3.5).
  ASSERT_NE(m.lazycons, nullptr);
  ASSERT_EQ(m.lazycons->nonzeros, 1);
  EXPECT_EQ(m.lazycons->val[0], 0);
  ASSERT_NE(m.usercuts, nullptr);
  ASSERT_EQ(m.usercuts->nonzeros, 2);
  EXPECT_EQ(m.usercuts->ind[0], col("x"));
  EXPECT_EQ(m.usercuts->val[0], 3.5);
  EXPECT_EQ(m.usercuts->val[1], 1);
}

// The same through the file API, with the data check on: a problem without
// rows keeps its cut rows as cut rows, a cut of coefficient 0 reads back,
// and a lazy row naming a column twice is merged, not refused.
TEST_F(LpModelTest, CutsReadBackAsWrittenWithTheDataCheckOn) {
  // The parameter belongs to the environment, so it covers the writes and reads of both passes and
  // the repeated column at the end.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1), 0);
  for (const bool lazy : {false, true}) {
    SCOPED_TRACE(lazy ? "lazy" : "user cut");
    int st = 0;
    ZLVlp lp = ZLVcreateprob(env(), &st, "p"), back = ZLVcreateprob(env(), &st, "back");
    // The single cut is 0 x <= 0 on the first column. Its zero coefficient must survive the write
    // and the read, or nz below would be 0.
    const double obj[] = {1, 1}, lb[] = {0, 0}, ub[] = {10, 10}, rhs = 0, val = 0;
    const char sense = 'L';
    const int beg = 0, ind = 0;
    ASSERT_EQ(ZLVnewcols(env(), lp, 2, obj, lb, ub, nullptr, nullptr), 0);
    ASSERT_EQ(lazy ? ZLVaddlazyconstraints(env(), lp, 1, 1, &rhs, &sense, &beg, &ind, &val)
                   : ZLVaddusercuts(env(), lp, 1, 1, &rhs, &sense, &beg, &ind, &val),
              0);
    const std::string path = test_tmp_dir() + "/cut_without_rows.lp";
    ASSERT_EQ(ZLVwriteprob(env(), lp, path.c_str(), "LP"), 0) << errors.text;
    ASSERT_EQ(ZLVreadcopyprob(env(), back, path.c_str(), "LP"), 0) << errors.text;
    // If the cut were read as an ordinary constraint, it would show up here.
    EXPECT_EQ(ZLVgetnumrows(env(), back), 0);
    int rows = 0, nz = 0;
    double *cut_val = nullptr;
    EXPECT_EQ(lazy ? ZLVEgetlazyconstraints(env(), back, &rows, &nz, nullptr, nullptr, nullptr,
                                            nullptr, &cut_val)
                   : ZLVEgetusercuts(env(), back, &rows, &nz, nullptr, nullptr, nullptr, nullptr,
                                     &cut_val),
              0);
    EXPECT_EQ(rows, 1);
    ASSERT_EQ(nz, 1);
    EXPECT_EQ(cut_val[0], 0);
    ZLVfreeprob(env(), &lp);
    ZLVfreeprob(env(), &back);
  }
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env(), &st, "repeat");
  const std::string file = write_file(
      "lazy_repeat.lp",
      "Minimize\n obj: x1\nSubject To\n c2: x1 >= 1\nLazy Constraints\n l1: 0.5 x1 + 3 x1 >= 0\nEnd\n");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, file.c_str(), "LP"), 0) << errors.text;
  int rows = 0, nz = 0;
  double *cut_val = nullptr;
  ASSERT_EQ(ZLVEgetlazyconstraints(env(), lp, &rows, &nz, nullptr, nullptr, nullptr, nullptr,
                                   &cut_val),
            0);
  ASSERT_EQ(nz, 1);
  EXPECT_EQ(cut_val[0], 3.5);
  ZLVfreeprob(env(), &lp);
}

// Interactive input: a line that fails is undone and asked for again.
TEST_F(LpModelTest, InteractiveInputAsksAgainForAFailedLine) {
  // Prompts get a channel and a collector of their own, so they can be counted apart from the
  // error messages.
  MessageCollector prompts;
  ZLVchannel prompt = ZLVaddchannel(env());
  ASSERT_NE(prompt, nullptr);
  ZLVaddfuncdest(env(), prompt, &prompts, MessageCollector::receive);
  FILE *in = std::tmpfile();
  ASSERT_NE(in, nullptr);
  // Three lines fail: the double sign in c1, "z - 3 >= 1" and "x <= q". Undoing the second of them
  // drops only that line, so "c2: 2 x +" is still waiting for a term and "w >= 2" completes it.
  // The row c2 is then 2 x + w >= 2.
  std::fputs(
      "Minimize\n x + y\nst\n c1: x + + y >= 1\n c1: x + y >= 1\n c2: 2 x +\n z - 3 >= 1\n"
      " w >= 2\nbounds\n x <= q\n x <= 5\nend\n",
      in);
  std::rewind(in);
  ASSERT_EQ(lp_read_stream(env(), prompt, in, "<stdin>", 1, &req, 0, &m), 0) << errors.text;
  std::fclose(in);
  EXPECT_EQ(occurrences(prompts.text, "Please reenter last line:\n"), 3);
  EXPECT_EQ(occurrences(errors.text, "ZOLVA Error"), 3) << errors.text;
  ASSERT_EQ(m.nrows, 2);
  ASSERT_EQ(m.ncols, 3);  // z went with its failed line
  EXPECT_EQ(col("z"), -1);
  const int x = col("x"), w = col("w");
  EXPECT_EQ(m.matcnt[w], 1);
  // The second entry of x lies in c2, so the 2 from the line before the failed one was kept.
  EXPECT_EQ(m.matval[m.matbeg[x] + 1], 2);
  EXPECT_EQ(m.rhs[1], 2);
  EXPECT_EQ(m.ub[x], 5);
  // The channel delivers to the local collector, so it is deleted before that object goes out of
  // scope.
  ZLVdelchannel(env(), &prompt);
}

}  // namespace
