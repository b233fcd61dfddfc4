// QP files, and Q through the MPS and SAV files: reading, writing, the
// warnings and errors of the reader, and round trips over the
// Maros-Meszaros set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

std::string tmp_path(const std::string &name) { return test_tmp_dir() + "/" + name; }

void write_text(const std::string &path, const std::string &text) {
  std::ofstream(path) << text;
}

// Q of a problem: per column the (row, value) entries in row order.
using SparseQ = std::vector<std::map<int, double>>;

SparseQ read_q(ZLVenv env, ZLVlp lp) {
  const int n = ZLVgetnumcols(env, lp);
  SparseQ q(n);
  if (n == 0 || ZLVgetprobtype(env, lp) != ZLV_PROB_QP) return q;
  int nz = ZLVgetnumqpnz(env, lp), surplus = 0;
  std::vector<int> beg(n);
  std::vector<int> ind(nz + 1);
  std::vector<double> val(nz + 1);
  EXPECT_EQ(ZLVgetquad(env, lp, &nz, beg.data(), ind.data(), val.data(), nz, &surplus, 0, n - 1),
            0);
  for (int j = 0; j < n; ++j)
    for (int p = beg[j]; p < (j + 1 < n ? beg[j + 1] : nz); ++p) q[j][ind[p]] = val[p];
  return q;
}

struct QpFileTest : ProblemFixture {
  char x[2] = "x", y[2] = "y";
  char *names[2] = {x, y};
  int *beg = nullptr, *cnt = nullptr, *ind = nullptr;
  double *val = nullptr;
  int space = 0;
  void TearDown() override {
    for (void *p : {static_cast<void *>(beg), static_cast<void *>(cnt),
                    static_cast<void *>(ind), static_cast<void *>(val)})
      ZLVfree(p);
    ProblemFixture::TearDown();
  }
  int read(const std::string &text, int extra = 0) {
    const std::string path = tmp_path("qp_file_test.qp");
    write_text(path, text);
    space = extra;
    return ZLVqpread(env(), path.c_str(), 2, 3, names, &beg, &cnt, &ind, &val, &space);
  }
};

TEST_F(QpFileTest, ReadsBothTrianglesIntoColumns) {
  ASSERT_EQ(read("NAME  test\nQMATRIX\n    x  y  2\n    y  x  2\nENDATA\n", 3), 0);
  EXPECT_EQ(std::vector<int>(beg, beg + 2), (std::vector<int>{0, 1}));
  EXPECT_EQ(std::vector<int>(cnt, cnt + 2), (std::vector<int>{1, 1}));
  EXPECT_EQ(std::vector<int>(ind, ind + 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(std::vector<double>(val, val + 2), (std::vector<double>{2, 2}));
  EXPECT_EQ(space, 5);
  EXPECT_EQ(warnings.text, "");
}

TEST_F(QpFileTest, WarningsOfTheReader) {
  std::string text = "NAME\nQMATRIX\n    x  x\n";
  for (int k = 0; k < 22; ++k) text += "    x  z" + std::to_string(k) + "  1\n";
  ASSERT_EQ(read(text), 0);  // the end of the file stands for ENDATA
  EXPECT_EQ(cnt[0], 1);
  EXPECT_EQ(val[0], 0.0);
  EXPECT_EQ(occurrences(warnings.text, "is not a variable"), 20);
  EXPECT_NE(warnings.text.find("Warning, line 4:  'z0' is not a variable.\n"), std::string::npos);
  EXPECT_NE(warnings.text.find("2 QMATRIX warnings not printed.\n"), std::string::npos);
  EXPECT_NE(warnings.text.find("'ENDATA' missing"), std::string::npos);
  EXPECT_NE(warnings.text.find("Warning:  Empty numeric fields read as zeros.\n"),
            std::string::npos);
}

TEST_F(QpFileTest, ErrorsOfTheReader) {
  struct Case {
    const char *text;
    int expected;
    const char *message;
  };
  // A line of more than the 509 characters one read takes, its value cut
  // between the reads.
  const std::string head = "    x  x";
  const std::string cut_line =
      "NAME\nQMATRIX\n" + head + std::string(509 - head.size() - 2, ' ') + "1.5\nENDATA\n";
  // The NAME and QMATRIX lines likewise: here the NAME line's rest would
  // stand for the QMATRIX line, and the QMATRIX line's for a data line.
  const std::string cut_name =
      "NAME" + std::string(509 - 4, ' ') + "QMATRIX\n    x  x  1\nENDATA\n";
  const std::string cut_qmatrix =
      "NAME\nQMATRIX" + std::string(509 - 7, ' ') + "  x  x  1\nENDATA\n";
  const std::vector<Case> cases = {
      {cut_line.c_str(), ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS,
       "Line 3: Longer than 509 characters"},
      {cut_name.c_str(), ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS,
       "Line 1: Longer than 509 characters"},
      {cut_qmatrix.c_str(), ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS,
       "Line 2: Longer than 509 characters"},
      {"QMATRIX\n    x  x  1\n", ZLV_ERR_NO_NAME_SECTION, "Line 1: No NAME section"},
      {"NAME\nBOUNDS\n", ZLV_ERR_NO_QMATRIX_SECTION, "Line 2: No QMATRIX section"},
      {"NAME\nQMATRIX\n    x  y  1\n    y  x  1\n    x  y  1\nENDATA\n", ZLV_ERR_DUPLICATE_PAIR,
       "Duplicate entry for pair 'y' and 'x'"},
      {"NAME\nQMATRIX\n    x  x  1e99\nENDATA\n", 1435, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    errors.text.clear();
    EXPECT_EQ(read(c.text), c.expected);
    EXPECT_EQ(beg, nullptr);
    EXPECT_EQ(val, nullptr);
    EXPECT_EQ(space, 0);
    EXPECT_NE(errors.text.find(c.message), std::string::npos) << errors.text;
  }
  space = -1;
  EXPECT_EQ(ZLVqpread(env(), "x.qp", 2, 3, names, &beg, &cnt, &ind, &val, &space),
            ZLV_ERR_BAD_ARGUMENT);
  space = 0;
  EXPECT_EQ(ZLVqpread(env(), "x.qp", 3, 2, names, &beg, &cnt, &ind, &val, &space),
            ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVqpread(env(), nullptr, 2, 3, names, &beg, &cnt, &ind, &val, &space),
            ZLV_ERR_NULL_POINTER);
}

// A maximizing problem is written in the minimizing form: Q negated.
TEST_F(QpFileTest, WriteAndReadBack) {
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "w");
  ASSERT_EQ(ZLVnewcols(env(), lp, 2, nullptr, nullptr, nullptr, nullptr, names), 0);
  ASSERT_EQ(ZLVchgobjsen(env(), lp, -1), 0);
  const int qb[] = {0, 2}, qc[] = {2, 2}, qi[] = {0, 1, 0, 1};
  const double qv[] = {-4, 1, 1, -3};
  ASSERT_EQ(ZLVcopyquad(env(), lp, qb, qc, qi, qv), 0);
  const std::string path = tmp_path("qp_write_test.qp");
  ASSERT_EQ(ZLVqpwrite(env(), lp, path.c_str()), 0);
  const std::string text = read_file(path);
  EXPECT_EQ(text.rfind("NAME          w\nQMATRIX\n", 0), 0u) << text;
  ASSERT_EQ(ZLVqpread(env(), path.c_str(), 2, 2, names, &beg, &cnt, &ind, &val, &space), 0);
  EXPECT_EQ(std::vector<double>(val, val + 4), (std::vector<double>{4, -1, -1, 3}));

  // Read into a problem with the same column names.
  ZLVlp plain = ZLVcreateprob(env(), &st, "p");
  EXPECT_EQ(ZLVqpwrite(env(), plain, path.c_str()), ZLV_ERR_NOT_QUADRATIC_PROGRAM);
  ASSERT_EQ(ZLVnewcols(env(), plain, 2, nullptr, nullptr, nullptr, nullptr, names), 0);
  ASSERT_EQ(ZLVreadcopyqp(env(), plain, path.c_str()), 0);
  EXPECT_EQ(read_q(env(), plain), (SparseQ{{{0, 4.0}, {1, -1.0}}, {{0, -1.0}, {1, 3.0}}}));
  EXPECT_EQ(ZLVqpwrite(env(), lp, ""), ZLV_ERR_NO_FILENAME);
  ZLVfreeprob(env(), &plain);
}

// The file holds a maximization's Q in the minimizing form, and a
// maximizing problem takes it back negated: the same Q comes back, in
// either storage, through the library's arrays and the caller's.
TEST_F(QpFileTest, MaximizationReadsBackAsWritten) {
  const int qb[] = {0, 2}, qc[] = {2, 2}, qi[] = {0, 1, 0, 1};
  const double qv[] = {-2, -1, -1, -3}, sep[] = {-2, -3};
  const std::string path = tmp_path("qp_max.qp");
  for (const bool separable : {false, true}) {
    SCOPED_TRACE(separable ? "separable" : "general");
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "max");
    ASSERT_EQ(ZLVnewcols(env(), lp, 2, nullptr, nullptr, nullptr, nullptr, names), 0);
    ASSERT_EQ(ZLVchgobjsen(env(), lp, -1), 0);
    ASSERT_EQ(separable ? ZLVcopyqpsep(env(), lp, sep) : ZLVcopyquad(env(), lp, qb, qc, qi, qv), 0);
    const SparseQ q = read_q(env(), lp);
    ASSERT_EQ(ZLVqpwrite(env(), lp, path.c_str()), 0);
    ZLVlp copy = ZLVcloneprob(env(), lp, &st);
    ASSERT_EQ(ZLVreadcopyqp(env(), copy, path.c_str()), 0) << errors.text;
    EXPECT_EQ(read_q(env(), copy), q);
    ZLVfreeprob(env(), &copy);
    ZLVfreeprob(env(), &lp);

    double obj[] = {1, 1}, rhs[] = {4}, matval[] = {1, 1}, lb[] = {0, 0}, ub[] = {10, 10};
    char sense[] = {'L'};
    int matbeg[] = {0, 1}, matcnt[] = {1, 1}, matind[] = {0, 0};
    char store[] = "x\0y";
    char *colname[] = {store, store + 2};
    ZLVlp caller =
        ZLVloadlpwnames(env(), "caller", 2, 1, -1, obj, rhs, sense, matbeg, matcnt, matind, matval,
                        lb, ub, nullptr, colname, store, nullptr, nullptr, 2, 1, 2, 4, 0);
    ASSERT_NE(caller, nullptr);
    ASSERT_EQ(ZLVreadloadqp(env(), caller, path.c_str(), &beg, &cnt, &ind, &val, &space), 0)
        << errors.text;
    EXPECT_EQ(read_q(env(), caller), q);
    ZLVfreeprob(env(), &caller);
    for (void *p : {static_cast<void *>(beg), static_cast<void *>(cnt), static_cast<void *>(ind),
                    static_cast<void *>(val)})
      ZLVfree(p);
    beg = cnt = ind = nullptr;
    val = nullptr;
  }
}

// Q of either storage, minimizing or maximizing, through every model file;
// a zeroed QP's files hold its Q too (the view is no part of the data).
TEST_F(QpFileTest, ModelFilesCarryQ) {
  const int qb[] = {0, 2}, qc[] = {2, 2}, qi[] = {0, 1, 0, 1};
  const double qv[] = {4, 1, 1, 3};
  const double sep[] = {4, 3};
  for (const bool separable : {false, true}) {
    for (const int sense : {1, -1}) {
      for (const bool zeroed : {false, true}) {
        int st = 0;
        lp = ZLVcreateprob(env(), &st, "rt");
        ASSERT_EQ(ZLVnewcols(env(), lp, 2, nullptr, nullptr, nullptr, nullptr, names), 0);
        ASSERT_EQ(ZLVchgobjsen(env(), lp, sense), 0);
        std::vector<double> v(qv, qv + 4), d(sep, sep + 2);
        for (double &a : v) a *= sense;
        for (double &a : d) a *= sense;
        ASSERT_EQ(separable ? ZLVcopyqpsep(env(), lp, d.data())
                            : ZLVcopyquad(env(), lp, qb, qc, qi, v.data()),
                  0);
        const SparseQ q = read_q(env(), lp);
        if (zeroed) {
          ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_ZEROED_QP), 0);
        }
        for (const char *type : {"MPS", "SAV", "LP"}) {
          SCOPED_TRACE(std::string(type) + (separable ? " separable" : " general") +
                       (sense > 0 ? " min" : " max") + (zeroed ? " zeroed" : ""));
          const std::string path = tmp_path("qp_model_round_trip." + std::string(type));
          ASSERT_EQ(ZLVwriteprob(env(), lp, path.c_str(), type), 0);
          ZLVlp back = ZLVcreateprob(env(), &st, "back");
          ASSERT_EQ(ZLVreadcopyprob(env(), back, path.c_str(), type), 0) << errors.text;
          // The MPS file holds the minimizing form of a maximizing problem.
          SparseQ want = q;
          if (ZLVgetobjsen(env(), back) != sense)
            for (auto &column : want)
              for (auto &entry : column) entry.second = -entry.second;
          EXPECT_EQ(read_q(env(), back), want);
          ZLVfreeprob(env(), &back);
        }
        ZLVfreeprob(env(), &lp);
      }
    }
  }
}

// The lower-triangle form of the MPS file, with names in fixed columns that
// hold blanks, gives Q with both triangles.
TEST_F(QpFileTest, MpsQuadobjSectionInFixedColumns) {
  const std::string path = tmp_path("qp_quadobj_test.mps");
  write_text(path,
             "NAME          LOWER\n"
             "ROWS\n"
             " N  obj\n"
             " L  r\n"
             "COLUMNS\n"
             "    a 1       r                 1.\n"
             "    b 2       r                 1.\n"
             "RHS\n"
             "    rhs       r                 4.\n"
             "QUADOBJ\n"
             "    a 1       a 1               2.\n"
             "    b 2       a 1              0.5\n"
             "    b 2       b 2               3.\n"
             "ENDATA\n");
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "m");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0) << errors.text;
  const SparseQ q = read_q(env(), lp);
  EXPECT_EQ(q, (SparseQ{{{0, 2.0}, {1, 0.5}}, {{0, 0.5}, {1, 3.0}}}));
}

// What Q cannot hold is refused by the Q sections as by the rest of the
// file: numbers that are not numbers, and a diagonal Q of the wrong sign
// however many zeros are stored beside it.
TEST_F(QpFileTest, MpsQSectionsRefuseWhatQCannotHold) {
  const std::string head =
      "NAME Q\nROWS\n N obj\n G c1\nCOLUMNS\n x obj 1 c1 1\n y obj 1 c1 1\nRHS\n rhs c1 1\n";
  const struct {
    const char *section;
    std::vector<int> expected;  // number errors may be either
  } cases[] = {
      {"QUADOBJ\n x x -1\n x y 0\n", {ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE}},
      {"QMATRIX\n x x -1\n x y 0\n y x 0\n", {ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE}},
      {"QUADOBJ\n x x NaN\n", {ZLV_ERR_BAD_NUMBER, ZLV_ERR_EXPONENT_RANGE}},
      {"QMATRIX\n x x inf\n", {ZLV_ERR_BAD_NUMBER, ZLV_ERR_EXPONENT_RANGE}},
      {"QUADOBJ\n x y -1e400\n", {ZLV_ERR_BAD_NUMBER, ZLV_ERR_EXPONENT_RANGE}},
  };
  const std::string path = tmp_path("qp_section_refused.mps");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.section);
    write_text(path, head + c.section + "ENDATA\n");
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "m");
    st = ZLVreadcopyprob(env(), lp, path.c_str(), nullptr);
    EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), st), c.expected.end()) << st;
    EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_LP);
    ZLVfreeprob(env(), &lp);
  }
}

// ---- The Maros-Meszaros set ---------------------------------------------------------------

struct MarosModel {
  std::string name;
  int quad_cols = 0, quad_offdiag = 0;
};

std::vector<MarosModel> maros_models(const std::string &dir) {
  std::vector<MarosModel> out;
  std::ifstream in(dir + "/targets.tsv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream f(line);
    MarosModel m;
    int rows, cols, nnz;
    f >> m.name >> rows >> cols >> nnz >> m.quad_cols >> m.quad_offdiag;
    if (!m.name.empty()) out.push_back(m);
  }
  return out;
}

// The largest relative difference of two Q's with the same pattern (1 when
// the patterns differ).
double q_difference(const SparseQ &a, const SparseQ &b) {
  if (a.size() != b.size()) return 1.0;
  double worst = 0.0;
  for (size_t j = 0; j < a.size(); ++j) {
    if (a[j].size() != b[j].size()) return 1.0;
    for (const auto &[row, value] : a[j]) {
      const auto it = b[j].find(row);
      if (it == b[j].end()) return 1.0;
      worst = std::max(worst, std::abs(it->second - value) / std::max(1.0, std::abs(value)));
    }
  }
  return worst;
}

ZLVlp read_model(ZLVenv env, const std::string &path, const char *type = nullptr,
                 int expected = 0) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "m");
  EXPECT_EQ(ZLVreadcopyprob(env, lp, path.c_str(), type), expected) << path;
  return lp;
}

// Both forms of every file give the same Q, which matches the set's counts
// and survives being written as MPS and SAV and read back (bit for bit in
// SAV, to the 12 characters of an MPS number field in MPS).
TEST(QpMaros, BothFormsAndRoundTripsGiveTheSameQ) {
  const std::string data = shared_data_dir();
  const std::string dir = data + "/maros";
  const std::vector<MarosModel> models = data.empty() ? std::vector<MarosModel>{}
                                                      : maros_models(dir);
  if (models.empty()) GTEST_SKIP() << "the Maros-Meszaros set is absent";
  EnvFixture fx;
  for (const MarosModel &m : models) {
    SCOPED_TRACE(m.name);
    ZLVlp lp = read_model(fx.env, dir + "/quadobj/" + m.name + ".QPS.gz", "MPS");
    const SparseQ q = read_q(fx.env, lp);
    EXPECT_EQ(ZLVgetnumquad(fx.env, lp), m.quad_cols);
    int offdiag = 0;
    for (size_t j = 0; j < q.size(); ++j)
      for (const auto &e : q[j]) offdiag += e.first > static_cast<int>(j);
    EXPECT_EQ(offdiag, m.quad_offdiag);
    ZLVlp whole = read_model(fx.env, dir + "/" + m.name + ".mps.gz");
    EXPECT_TRUE(q == read_q(fx.env, whole)) << "QMATRIX form";
    ZLVfreeprob(fx.env, &whole);
    for (const char *type : {"MPS", "SAV"}) {
      const std::string path = tmp_path("maros_round_trip." + std::string(type));
      ASSERT_EQ(ZLVwriteprob(fx.env, lp, path.c_str(), type), 0);
      ZLVlp back = read_model(fx.env, path, type);
      const double tolerance = type[0] == 'S' ? 0.0 : 1e-9;
      EXPECT_LE(q_difference(q, read_q(fx.env, back)), tolerance) << type;
      ZLVfreeprob(fx.env, &back);
    }
    ZLVfreeprob(fx.env, &lp);
  }
}

}  // namespace
