// Matrix compression of a full problem around the solve of a reduced one:
// packed arrays leave the problem, come back equal, column ends are rebuilt,
// and a block that no longer decodes frees the problem's contents.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "problem/problem.h"
#include "simplex/common/compress.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// A library-owned covering LP with names and one ranged row: 200 columns of
// three entries each over 40 rows; bounds and counts repeat (they pack), the
// objective is irregular (it does not).
struct CompressFixture : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  static constexpr int kCols = 200, kRows = 40;
  std::vector<std::string> colnames, rownames;

  void SetUp() override {
    int st = 0;
    lp = ZLVcreateprob(fx.env, &st, "cover");
    ASSERT_EQ(st, 0);
    std::vector<double> obj(kCols), lb(kCols, 0.0), ub(kCols, 1e20), val, rhs(kRows, 1.0),
        rng(kRows, 0.0);
    std::vector<int> beg(kCols), cnt(kCols, 3), ind;
    std::mt19937 gen(3);
    std::string sense(kRows, 'G');
    sense[5] = 'R';
    rng[5] = 4.0;
    for (int j = 0; j < kCols; ++j) {
      obj[static_cast<size_t>(j)] = 1.0 + std::uniform_real_distribution<double>(0.0, 9.0)(gen);
      beg[static_cast<size_t>(j)] = 3 * j;
      for (int k = 0; k < 3; ++k) {
        ind.push_back((j + 13 * k) % kRows);
        val.push_back(1.0);
      }
      colnames.push_back("col" + std::to_string(j));
    }
    for (int i = 0; i < kRows; ++i) rownames.push_back("row" + std::to_string(i));
    std::vector<char *> cn, rn;
    for (auto &s : colnames) cn.push_back(s.data());
    for (auto &s : rownames) rn.push_back(s.data());
    ASSERT_EQ(ZLVcopylpwnames(fx.env, lp, kCols, kRows, 1, obj.data(), rhs.data(), sense.data(),
                              beg.data(), cnt.data(), ind.data(), val.data(), lb.data(),
                              ub.data(), rng.data(), cn.data(), rn.data()),
              0);
  }
  void TearDown() override { ZLVfreeprob(fx.env, &lp); }
  ProblemData *data() { return reinterpret_cast<Problem *>(lp)->data; }
  Problem *problem() { return reinterpret_cast<Problem *>(lp); }
};

// The problem's arrays as plain copies, for comparison.
struct Snapshot {
  std::vector<double> lb, ub, obj, rhs, matval;
  std::vector<int> lbkind, ubkind, matbeg, matcnt, matind;
  std::vector<std::string> colnames, rownames;

  explicit Snapshot(const ProblemData *d) {
    const size_t n = static_cast<size_t>(d->ncols_rng), m = static_cast<size_t>(d->nrows);
    lb.assign(d->lb, d->lb + n);
    ub.assign(d->ub, d->ub + n);
    obj.assign(d->obj, d->obj + n);
    rhs.assign(d->rhs, d->rhs + m);
    lbkind.assign(d->lbkind, d->lbkind + n);
    ubkind.assign(d->ubkind, d->ubkind + n);
    matbeg.assign(d->matbeg, d->matbeg + n);
    matcnt.assign(d->matcnt, d->matcnt + n);
    size_t e = 0;
    for (size_t j = 0; j < n; ++j) e = std::max(e, static_cast<size_t>(d->matbeg[j] + d->matcnt[j]));
    matind.assign(d->matind, d->matind + e);
    matval.assign(d->matval, d->matval + e);
    for (int j = 0; j < d->ncols; ++j) colnames.emplace_back(d->colname[j]);
    for (int i = 0; i < d->nrows; ++i) rownames.emplace_back(d->rowname[i]);
  }
  bool operator==(const Snapshot &) const = default;
};

TEST_F(CompressFixture, RestoreGivesBackEveryArrayAndTheColumnEnds) {
  ProblemData *d = data();
  ASSERT_GT(d->ncols_rng, d->ncols);  // the ranged row brought a range column
  const Snapshot before(d);
  double *obj = d->obj;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_DISPLAY, 0), 0);
  MessageCollector results;
  results.listen(fx.env, MessageCollector::kResults);

  CompressionRecord rec{};
  compress_matrix(fx.env, problem(), &rec);
  EXPECT_EQ(results.text, "");  // display off
  EXPECT_GE(rec.count, 8);
  EXPECT_EQ(d->matind, nullptr);
  EXPECT_EQ(d->lb, nullptr);
  EXPECT_EQ(d->colnamestore, nullptr);
  EXPECT_EQ(d->colend, nullptr);
  // The irregular objective did not shrink: it stays, and counts in both totals.
  EXPECT_EQ(d->obj, obj);
  double saved = 0.0, offered = 0.0;
  for (int k = 0; k < rec.count; ++k) saved += static_cast<double>(rec.used[k] - rec.packed_len[k]);
  offered = rec.bytes_before - 4.0 * d->colspace;
  EXPECT_GE(offered, 8.0 * d->ncols_rng);
  EXPECT_DOUBLE_EQ(rec.bytes_after, offered - saved);

  ASSERT_EQ(restore_compressed_matrix(fx.env, problem(), &rec), 0);
  EXPECT_EQ(rec.count, 0);
  EXPECT_TRUE(Snapshot(d) == before);
  ASSERT_NE(d->colend, nullptr);
  for (int j = 0; j < d->ncols_rng; ++j) EXPECT_EQ(d->colend[j], d->matbeg[j] + d->matcnt[j]);
  // The restored problem is whole: it solves, and a name lookup works.
  int index = -1;
  EXPECT_EQ(ZLVgetcolindex(fx.env, lp, "col117", &index), 0);
  EXPECT_EQ(index, 117);
  solve_to_optimum(fx.env, lp);
}

TEST_F(CompressFixture, DisplayPrintsTimeAndSizes) {
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_DISPLAY, 1), 0);
  MessageCollector results;
  results.listen(fx.env, MessageCollector::kResults);
  CompressionRecord rec{};
  compress_matrix(fx.env, problem(), &rec);
  ASSERT_EQ(restore_compressed_matrix(fx.env, problem(), &rec), 0);
  EXPECT_EQ(results.text.rfind("Compression time = ", 0), 0u) << results.text;
  EXPECT_NE(results.text.find(" sec.\nCompression reduced "), std::string::npos);
  EXPECT_NE(results.text.find(" MB A matrix to "), std::string::npos);
}

// A packed block that no longer decodes cannot be restored: the problem's
// contents are freed, the other blocks too, and the problem can still be freed.
TEST_F(CompressFixture, BlockThatDoesNotDecodeFreesTheProblem) {
  CompressionRecord rec{};
  compress_matrix(fx.env, problem(), &rec);
  ASSERT_GE(rec.count, 3);
  rec.packed_len[2] /= 2;
  EXPECT_EQ(restore_compressed_matrix(fx.env, problem(), &rec), ZLV_ERR_DECOMPRESSION_FAILED);
  EXPECT_EQ(rec.count, 0);
  EXPECT_EQ(problem()->data, nullptr);
}


// The optimizer drivers hold the full problem packed while presolve's reduced
// problem is solved: the solve reaches the model's optimum, the compression
// is reported, and the restored problem solves alike from scratch.
TEST(CompressMatrixDriver, SolvesWithTheFullProblemPacked) {
  const std::string file = std::string(ZOLVA_TEST_DATA) + "/afiro.mps";
  constexpr double kOptimum = -464.7531428571;
  struct Method {
    const char *name;
    int (*run)(ZLVenv, ZLVlp);
  };
  const Method methods[] = {{"dual", ZLVdualopt}, {"primal", ZLVprimopt}};
  for (const Method &m : methods) {
    SCOPED_TRACE(m.name);
    EnvFixture fx;
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_COMPRESS_MATRIX, 1), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_LP_DISPLAY, 1), 0);
    MessageCollector results;
    results.listen(fx.env, MessageCollector::kResults);
    int st = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &st, "afiro");
    ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0);
    ASSERT_EQ(m.run(fx.env, lp), 0);
    EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
    double z = 0.0;
    ASSERT_EQ(ZLVgetobjval(fx.env, lp, &z), 0);
    EXPECT_NEAR(z, kOptimum, 1e-7);
    EXPECT_NE(results.text.find("Compression reduced "), std::string::npos) << results.text;
    // The restored problem alone, from no start and without presolve.
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_ADVANCED_START, 0), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0), 0);
    ASSERT_EQ(m.run(fx.env, lp), 0);
    ASSERT_EQ(ZLVgetobjval(fx.env, lp, &z), 0);
    EXPECT_NEAR(z, kOptimum, 1e-7);
    ZLVfreeprob(fx.env, &lp);
  }
}

}  // namespace
