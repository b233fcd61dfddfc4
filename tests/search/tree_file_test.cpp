// Tree files through the public API: a search stopped by the node limit,
// written, read into a fresh problem and resumed to the same optimum (with
// its open nodes in the pool, in compressed blocks and in node files); the
// refusals of a problem without a tree, of a problem that does not match,
// of foreign presolve settings and of damaged files, each leaving the
// problem's own search as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/tree/tree.h"
#include "search_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const std::string &path, const std::vector<char> &bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

struct TreeFileTest : MipFixture {
  fs::path dir;
  std::string file;
  std::string ctype = std::string(24, 'B');
  double optimum = 0.0;
  void SetUp() override {
    MipFixture::SetUp();
    char tmpl[] = "/tmp/zlvtreeXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    file = (dir / "search.tre").string();
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_SELECT, NODE_SELECT_BEST_BOUND), 0);
  }
  void TearDown() override {
    MipFixture::TearDown();
    fs::remove_all(dir);
  }
  // The knapsack searched until the node limit, written to the file.
  void write_interrupted(int node_limit) {
    load(hard_knapsack(), ctype.c_str());
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, node_limit), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    ASSERT_TRUE(ZLVgetstat(env(), lp) == ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
                ZLVgetstat(env(), lp) == ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
    ASSERT_EQ(ZLVtreewrite(env(), lp, file.c_str()), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2100000000), 0);
  }
  void solve_whole() {
    load(hard_knapsack(), ctype.c_str());
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &optimum), 0);
  }
  const SearchState *search() { return reinterpret_cast<Problem *>(lp)->mip
                                           ? reinterpret_cast<Problem *>(lp)->mip->search
                                           : nullptr; }
};

TEST_F(TreeFileTest, InterruptedSearchResumesToTheSameOptimum) {
  solve_whole();
  // Open nodes in the pool only; spilled into compressed blocks held in
  // memory; spilled into node files (which come back as new node files).
  for (int mode : {0, 1, 3}) {
    SCOPED_TRACE(mode);
    const double work = mode ? 1e-5 : 128.0;
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_WORK_MEMORY, work), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_FILE_IND, mode), 0);
    ASSERT_EQ(ZLVsetstrparam(env(), ZLV_PARAM_WORK_DIR, dir.c_str()), 0);
    write_interrupted(30);
    const int nodes_before = ZLVgetnodecnt(env(), lp);
    load(hard_knapsack(), ctype.c_str());
    ASSERT_EQ(ZLVreadcopytree(env(), lp, file.c_str()), 0) << errors.text;
    ASSERT_NE(search(), nullptr);
    if (mode) {
      EXPECT_GT(search()->tree->block_count, 0);
    }
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 0.0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, optimum, 1e-6);
    EXPECT_GT(ZLVgetnodecnt(env(), lp), nodes_before);
  }
}

TEST_F(TreeFileTest, ProblemWithoutATreeCannotBeWritten) {
  load(hard_knapsack(), ctype.c_str());
  EXPECT_EQ(ZLVtreewrite(env(), lp, file.c_str()), ZLV_ERR_CURRENT_PROBLEM_NO_TREE);
  EXPECT_NE(errors.text.find("Current problem has no tree"), std::string::npos);
  write_interrupted(10);
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, std::vector<int>{0}.data(), "U", std::vector<double>{0}.data()), 0);
  EXPECT_EQ(ZLVtreewrite(env(), lp, file.c_str()), ZLV_ERR_CURRENT_PROBLEM_NO_TREE);
  EXPECT_FALSE(fs::exists(dir / "none.tre"));
}

TEST_F(TreeFileTest, MismatchedProblemIsRefusedAndKeepsItsSearch) {
  write_interrupted(10);
  // The problem to read into has one more column (continuous, in no row)
  // and a search of its own.
  DenseLp wider = hard_knapsack();
  wider.obj.push_back(1.0);
  wider.rows[0].push_back(0.0);
  wider.lb.push_back(0.0);
  wider.ub.push_back(1.0);
  load(wider, (ctype + "C").c_str());
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 5), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const SearchState *own = search();
  const int own_nodes = own->nodes_processed;
  errors.text.clear();
  EXPECT_EQ(ZLVreadcopytree(env(), lp, file.c_str()), ZLV_ERR_TRE_VARS_MISMATCH);
  EXPECT_NE(errors.text.find("Number of variables in TRE file:        24"), std::string::npos);
  EXPECT_NE(errors.text.find("Number of variables in current problem: 25"), std::string::npos);
  EXPECT_EQ(search(), own);
  EXPECT_EQ(search()->nodes_processed, own_nodes);
}

TEST_F(TreeFileTest, DamagedFilesAreRefusedWithAStatus) {
  write_interrupted(30);
  const std::vector<char> good = slurp(file);
  const std::string bad = (dir / "bad.tre").string();
  struct Patch {
    const char *what;
    size_t offset;
    int32_t value;
    int status;
    const char *message;
  } patches[] = {
      {"tag", 0, 0x585858, ZLV_ERR_TRE_VERSION, "Can't read TRE file"},
      {"name length 600", 3, 600, ZLV_ERR_TRE_INCOMPATIBLE, "has an incompatible format"},
      {"name length -1", 3, -1, ZLV_ERR_TRE_INCOMPATIBLE, "has an incompatible format"},
      // The presolved flag with a presolve indicator of 1 against the current 0.
      {"presolve indicator", 7 + 20 + 4 * 24, 1, ZLV_ERR_TRE_PRESOLVE_SETTING,
       "presolve indicator"},
  };
  for (const Patch &p : patches) {
    SCOPED_TRACE(p.what);
    std::vector<char> bytes = good;
    std::memcpy(bytes.data() + p.offset, &p.value, p.offset == 0 ? 3 : 4);
    if (p.status == ZLV_ERR_TRE_PRESOLVE_SETTING) {
      const int32_t one = 1;
      std::memcpy(bytes.data() + p.offset + 4, &one, 4);
    }
    spit(bad, bytes);
    load(hard_knapsack(), ctype.c_str());
    errors.text.clear();
    EXPECT_EQ(ZLVreadcopytree(env(), lp, bad.c_str()), p.status);
    EXPECT_NE(errors.text.find(p.message), std::string::npos) << errors.text;
    EXPECT_EQ(search(), nullptr);
  }
  // A tree beyond the tree-memory limit with node files off.
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_TREE_MEMORY, 1e-6), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_FILE_IND, 0), 0);
  load(hard_knapsack(), ctype.c_str());
  EXPECT_EQ(ZLVreadcopytree(env(), lp, file.c_str()), ZLV_ERR_TREE_MEMORY_LIMIT_EXCEEDED);
  EXPECT_EQ(search(), nullptr);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_TREE_MEMORY, 1e75), 0);
  // Cut short anywhere: never read, no search kept.
  for (size_t len = 0; len < good.size(); len += 1 + len / 8) {
    SCOPED_TRACE(len);
    spit(bad, std::vector<char>(good.begin(), good.begin() + static_cast<long>(len)));
    load(hard_knapsack(), ctype.c_str());
    EXPECT_EQ(ZLVreadcopytree(env(), lp, bad.c_str()), ZLV_ERR_TRE_TOO_SHORT);
    EXPECT_EQ(search(), nullptr);
  }
}

}  // namespace

// The tree of a finished search reads back into a fresh copy of its
// problem, with semi-integer and semi-continuous columns (whose
// reformulation adds columns and rows), with a ranged row, and with
// presolve on and off; the copy then answers with the same optimum.
TEST_F(TreeFileTest, FinishedSearchWithSemiColumnsReadsBack) {
  // max 3 x0 + 2 x1 + x2 + x3, x0 + x1 + x2 + x3 <= 7.5, 1 <= x0 + 2 x3 - x1 <= 6,
  // x0 semi-integer in [2, 4], x1 semi-continuous in [1.5, 3], x2 binary,
  // x3 integer in [0, 2].
  DenseLp ranged = dense_model_sensed(-1, {3, 2, 1, 1}, {2, 1.5, 0, 0}, {4, 3, 1, 2},
                                      {{1, 1, 1, 1}, {1, -1, 0, 2}}, "LR", {7.5, 1}, {0, 5});
  DenseLp plain = ranged;  // the second row as x0 + 2 x3 - x1 <= 6
  plain.sense = "LL";
  plain.rhs = {7.5, 6};
  const char *types = "NSBI";
  for (const int presolve : {0, 1})
    for (const DenseLp &p : {ranged, plain}) {
      SCOPED_TRACE(testing::Message() << (presolve ? "presolve on, " : "presolve off, ")
                                      << p.sense);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      load(p, types);
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
      double whole = 0.0;
      ASSERT_EQ(ZLVgetmipobjval(env(), lp, &whole), 0);
      const int written = ZLVtreewrite(env(), lp, file.c_str());
      if (written == ZLV_ERR_CURRENT_PROBLEM_NO_TREE) continue;  // settled without a search
      ASSERT_EQ(written, 0);
      load(p, types);
      ASSERT_EQ(ZLVreadcopytree(env(), lp, file.c_str()), 0) << errors.text;
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
      double z = 0.0;
      ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
      EXPECT_NEAR(z, whole, 1e-9);
    }
}

namespace {

// min -6 x1 + 6 x2 + 3.5 x3 - 6 x4 - 2 x5 - 2.75 x6 over four rows <= -5.75,
// with x1 integer in [0, 1], x2 semi-integer in [3, 4], x3 integer in [1, 4],
// x4 semi-integer in [1, 3], x5 in [-3, -0.5] and x6 semi-continuous in
// [1, 3]: optimum -22.25.  With default settings (presolve off, one thread)
// the search settles at its root, a heuristic closing the gap before the
// tree takes the root node, and with a node limit of 1 as well.
DenseLp settles_at_root() {
  const std::vector<double> same(6, -4.75);
  return dense_model_sensed(1, {-6, 6, 3.5, -6, -2, -2.75}, {0, 3, 1, 1, -3, 1},
                            {1, 4, 4, 3, -0.5, 3},
                            {{-4, 2, -2, 5, 1, -3.75}, same, same, same}, "LLLL",
                            {-5.75, -5.75, -5.75, -5.75});
}

TEST(TreeFileRoot, SearchSettledAtTheRootReadsBack) {
  EnvFixture fx;
  MessageCollector errors;
  errors.listen(fx.env, MessageCollector::kError);
  ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, 0);
  ZLVsetintparam(fx.env, ZLV_PARAM_THREADS, 1);
  const std::string file = test_tmp_dir() + "/settled.tre";
  auto load = [&] {
    int st = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &st, "settled");
    load_dense(fx.env, lp, settles_at_root());
    EXPECT_EQ(ZLVcopyctype(fx.env, lp, "ININCS"), 0);
    return lp;
  };
  for (const int node_limit : {2100000000, 1}) {
    SCOPED_TRACE(node_limit);
    ZLVsetintparam(fx.env, ZLV_PARAM_NODE_LIMIT, node_limit);
    ZLVlp lp = load();
    ASSERT_EQ(ZLVmipopt(fx.env, lp), 0);
    double z = 0.0;
    ASSERT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
    EXPECT_NEAR(z, -22.25, 1e-9);
    ASSERT_EQ(ZLVtreewrite(fx.env, lp, file.c_str()), 0);
    ZLVlp copy = load();
    EXPECT_EQ(ZLVreadcopytree(fx.env, copy, file.c_str()), 0) << errors.text;
    ASSERT_EQ(ZLVmipopt(fx.env, copy), 0);
    ASSERT_EQ(ZLVgetmipobjval(fx.env, copy, &z), 0);
    EXPECT_NEAR(z, -22.25, 1e-9);
    ZLVfreeprob(fx.env, &copy);
    ZLVfreeprob(fx.env, &lp);
  }
}

}  // namespace
