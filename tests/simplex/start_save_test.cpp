// Start saving and basis snapshots: the StartRecord written at the end of a
// run, the snapshot file name and its announcement.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "env/env.h"
#include "env/mem.h"
#include "env/sparsebuf.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "test_support.h"

namespace {

std::string base_of(const std::string &name) {
  std::vector<char> out(name.size() + 1, 'z');
  const size_t len = recovery_file_name(out.data(), out.size(), name.c_str());
  EXPECT_EQ(len, std::string(out.data()).size());
  return out.data();
}

// The snapshot file goes to the working directory: its name is the base
// without the directories of a path.
TEST(RecoveryFileName, DropsCompressionSuffixAndExtension) {
  const struct {
    const char *name;
    const char *base;
    const char *snapshot;
  } cases[] = {
      {"base.ext.GZ", "base", "base.xxx"},         {"base.ext.gz", "base", "base.xxx"},
      {"base.ext.gZ", "base", "base.xxx"},         {"base.GZ", "base", "base.xxx"},
      {"base.ext.Z", "base", "base.xxx"},          {"base.z", "base", "base.xxx"},
      {"dir.d/name", "dir.d/name", "name.xxx"},    {"dir.d\\name", "dir.d\\name", "name.xxx"},
      {"/a/b.c/d.mps", "/a/b.c/d", "d.xxx"},
      {"../data/dfl001.mps.gz", "../data/dfl001", "dfl001.xxx"},
      {"name", "name", "name.xxx"},                {"name.", "name", "name.xxx"},
      {".GZ", "", ".xxx"},                         {"", "", ".xxx"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(base_of(c.name), c.base) << c.name;
    char *file = snapshot_file_name(c.name);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::string(file), c.snapshot) << c.name;
    mem_free(file);
  }
}

// Problem names can be full paths of any length; the output is bounded by
// its size and the snapshot name by the name itself.
TEST(RecoveryFileName, LongPathsAndSmallBuffers) {
  std::string dir;
  while (dir.size() < 5000) dir += "/some.dir";
  const std::string name = dir + "/model.mps.gz";
  EXPECT_EQ(base_of(name), dir + "/model");
  char *file = snapshot_file_name(name.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::string(file), "model.xxx");
  mem_free(file);

  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(recovery_file_name(small, sizeof(small), "abcdefgh.lp"), 8u);
  EXPECT_STREQ(small, "abcd");
  EXPECT_EQ(recovery_file_name(nullptr, 0, "abc.lp"), 3u);
}

// Rows 'L', 'G', 'R' (range 2.5), 'L', 'L'; columns x0, x1, x2.  Internal
// columns: 3 the range column of row 2, 4..7 the slacks of rows 0, 1, 3, 4.
struct StartSaveTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector results;
  ZLVlp lp = nullptr;

  Environment *env() { return fx.env; }
  ProblemData *d() { return lp->data; }
  Solution *sol() { return lp->solution; }

  void SetUp() override {
    ZLVaddfuncdest(env(), env()->results_channel, &results, MessageCollector::receive);
  }

  void TearDown() override {
    if (!lp) return;
    lp->primal = nullptr;
    ZLVfreeprob(env(), &lp);
  }

  void load(const std::string &name, int method) {
    double obj[] = {1.0, 2.0, 3.0}, lb[] = {0.0, -1.0, 0.0}, ub[] = {4.0, 5.0, 6.0};
    double rhs[] = {1.0, 2.0, 3.0, 4.0, 5.0}, rng[] = {0.0, 0.0, 2.5, 0.0, 0.0};
    char sense[] = {'L', 'G', 'R', 'L', 'L'};
    int beg[] = {0, 2, 4}, cnt[] = {2, 2, 3};
    int ind[] = {0, 2, 1, 3, 2, 3, 4};
    double val[] = {1.0, 1.0, 1.0, 2.0, 1.0, 1.0, 1.0};
    int status = 0;
    lp = ZLVcreateprob(env(), &status, name.c_str());
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, 3, 5, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng), 0);
    ASSERT_EQ(d()->ncols_rng, 4);
    ASSERT_EQ(d()->ncols_slk, 8);
    ASSERT_EQ(lp_solution_init(lp, method), 0);
  }

  // x0, slack 1, x2, slack 3, slack 4 basic; x1 superbasic at 0.25; the
  // range column at its upper bound; the slack of row 0 at its lower bound.
  void set_basis(bool superbasic) {
    const int cstat[] = {COL_BASIC, superbasic ? COL_FREE : COL_AT_UPPER, COL_BASIC, COL_AT_UPPER,
                         COL_AT_LOWER, COL_BASIC, COL_BASIC, COL_BASIC};
    for (int j = 0; j < 8; ++j) sol()->cstat[j] = cstat[j];
    const int head[] = {0, 5, 2, 6, 7};
    for (int i = 0; i < 5; ++i) {
      sol()->head[i] = head[i];
      sol()->x_b[i] = 1.5 + i;
    }
    if (superbasic) {
      ASSERT_EQ(sbuf_set(&sol()->psb, 1, 0.25), 0);
    }
  }
};

TEST_F(StartSaveTest, SimplexStartHoldsStatusesValuesAndDualNorms) {
  load("save", kMethodDual);
  set_basis(true);
  const double weights[] = {1.0, 2.0, 3.0, 4.0, 5.0};
  ASSERT_EQ(splx_save_start(lp, weights), 0);
  const StartRecord *s = lp->start;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::vector<int>(s->colstat, s->colstat + 3), (std::vector<int>{1, 3, 1}));
  EXPECT_EQ(std::vector<int>(s->rowstat, s->rowstat + 5), (std::vector<int>{0, 1, 2, 1, 1}));
  ASSERT_NE(s->x, nullptr);
  EXPECT_EQ(std::vector<double>(s->x, s->x + 3), (std::vector<double>{1.5, 0.25, 3.5}));
  EXPECT_EQ(std::vector<double>(s->slack, s->slack + 5),
            (std::vector<double>{0.0, 2.5, d()->ub[3], 4.5, 5.5}));
  EXPECT_EQ(s->dj, nullptr);
  EXPECT_EQ(s->pi, nullptr);
  EXPECT_EQ(s->pnorm_col, nullptr);
  EXPECT_EQ(s->npnorm, 0);
  ASSERT_EQ(s->ndnorm, 5);
  EXPECT_EQ(std::vector<double>(s->dnorm, s->dnorm + 5), std::vector<double>(weights, weights + 5));
  EXPECT_EQ(std::vector<int>(s->dnorm_head, s->dnorm_head + 5),
            (std::vector<int>{0, -2, 2, -4, -5}));

  // A second save reuses the record; without superbasics and weights the
  // values and dual norms go, and primal steepest-edge weights come in.
  std::vector<double> gamma = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
  PrimalPricingNorms rec{};
  rec.weight = gamma.data();
  PrimalSimplexState ps{};
  ps.steep = &rec;
  lp->primal = &ps;
  sbuf_delete_index(&sol()->psb, 1);
  sol()->cstat[1] = COL_AT_UPPER;
  ASSERT_EQ(splx_save_start(lp, nullptr), 0);
  EXPECT_EQ(lp->start, s);
  EXPECT_EQ(s->colstat[1], COL_AT_UPPER);
  EXPECT_EQ(s->x, nullptr);
  EXPECT_EQ(s->slack, nullptr);
  EXPECT_EQ(s->dnorm, nullptr);
  EXPECT_EQ(s->ndnorm, 0);
  ASSERT_EQ(s->npnorm, 3);
  EXPECT_EQ(std::vector<double>(s->pnorm_col, s->pnorm_col + 3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(s->pnorm_row, s->pnorm_row + 5),
            (std::vector<double>{5, 6, 4, 7, 8}));
}

TEST_F(StartSaveTest, BarrierStartCopiesValues) {
  load("barrier", kMethodBarrier);
  for (int j = 0; j < 4; ++j) {
    sol()->x[j] = 10.0 + j;
    sol()->dj[j] = 20.0 + j;
  }
  for (int i = 0; i < 5; ++i) {
    sol()->slack[i] = 30.0 + i;
    sol()->pi[i] = 40.0 + i;
  }
  ASSERT_EQ(splx_save_start(lp, nullptr), 0);
  const StartRecord *s = lp->start;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->colstat, nullptr);
  EXPECT_EQ(std::vector<double>(s->x, s->x + 3), (std::vector<double>{10, 11, 12}));
  EXPECT_EQ(std::vector<double>(s->slack, s->slack + 5), (std::vector<double>{30, 31, 13, 33, 34}));
  EXPECT_EQ(std::vector<double>(s->pi, s->pi + 5), (std::vector<double>{40, 41, 42, 43, 44}));
  EXPECT_EQ(std::vector<double>(s->dj, s->dj + 3), (std::vector<double>{20, 21, 22}));
}

// The snapshot goes to the working directory, whatever folder the problem
// name gives.
TEST_F(StartSaveTest, SnapshotIsNamedAfterTheProblemAndAnnounced) {
  InTestDir here;
  load("/read-only/models/snap.lp.gz", kMethodDual);
  set_basis(false);
  const std::string file = "snap.xxx";
  std::remove(file.c_str());

  EXPECT_EQ(write_basis_snapshot(env(), lp, 'x'), 0);
  EXPECT_EQ(results.text, "Basis written to file '" + file + "'.\n");
  EXPECT_FALSE(read_file(test_tmp_dir() + "/" + file).empty());

  results.text.clear();
  sol()->cstat[1] = COL_FREE;
  ASSERT_EQ(sbuf_set(&sol()->psb, 1, 0.25), 0);
  EXPECT_EQ(write_basis_snapshot(env(), lp, 'x'), 0);
  EXPECT_EQ(results.text, "Superbasis written to file '" + file + "'.\n");

  results.text.clear();
  sbuf_delete_index(&sol()->psb, 1);
  sol()->cstat[1] = COL_AT_UPPER;
  ASSERT_EQ(splx_save_start(lp, nullptr), 0);
  EXPECT_EQ(write_basis_snapshot(env(), lp, 'X'), 0);
  EXPECT_EQ(results.text, "Basis recovery file written to '" + file + "'.\n");
  std::remove(file.c_str());
}

TEST_F(StartSaveTest, FailedSnapshotPrintsNothing) {
  InTestDir here;
  mkdir("blocked.xxx", 0777);  // a folder where the file would go
  load("blocked.lp", kMethodDual);
  set_basis(false);
  EXPECT_NE(write_basis_snapshot(env(), lp, 'x'), 0);
  EXPECT_NE(write_basis_snapshot(env(), lp, 'X'), 0);
  EXPECT_EQ(results.text, "");
}

}  // namespace
