// The search lock's scopes as a worker nests them, and the threaded search
// through ZLVmipopt: the end when every worker is idle,
// the display overrides and the timing report, the clone logs, the node log
// and the workers' strong branching, the open nodes after a stop, a worker
// error stopping the search, and workers that make and free problems at the
// same time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "search/core/search_lock.h"
#include "search_fixture.h"
#include "test_support.h"

namespace {

// A worker's lock as the scopes see it: it fails the test when the lock is
// let go while not held or taken while held (a deadlock on a real lock).
struct FakeLock {
  bool held = true;
  int releases = 0, takes = 0;
  static void release(void *w) {
    auto *f = static_cast<FakeLock *>(w);
    EXPECT_TRUE(f->held);
    f->held = false;
    ++f->releases;
  }
  static void take(void *w) {
    auto *f = static_cast<FakeLock *>(w);
    EXPECT_FALSE(f->held);
    f->held = true;
    ++f->takes;
  }
};

// The scopes nest in any order and touch the lock only when its state has
// to change; with a solve callback, or on one thread, they leave it alone.
TEST(SearchLockScopes, NestWithoutDoubleReleaseOrDoubleTake) {
  FakeLock f;
  const SeqThreading t{&f, FakeLock::release, FakeLock::take, nullptr, nullptr};
  SearchParams par{};
  NodeWork s{};
  s.par = &par;
  s.threading = &t;
  {
    const WithSearchLock held_already(&s);  // held: nothing to do
    const WithoutSearchLock out(&s);
    EXPECT_FALSE(f.held);
    {
      const WithoutSearchLock out_again(&s);  // already let go
      const WithSearchLock in(&s);
      EXPECT_TRUE(f.held);
      const WithSearchLock in_again(&s);
      EXPECT_TRUE(f.held);
    }
    EXPECT_FALSE(f.held);
    const WithoutSearchLock not_allowed(&s, false);
  }
  EXPECT_TRUE(f.held);
  EXPECT_EQ(s.lock_released, 0);
  EXPECT_EQ(f.releases, 2);
  EXPECT_EQ(f.takes, 2);
  par.solve_callback = [](ZLVenv, void *, int, void *, int *) { return 0; };
  { const WithoutSearchLock kept(&s); }
  par.solve_callback = nullptr;
  s.threading = nullptr;
  { const WithoutSearchLock single(&s); }
  EXPECT_EQ(f.releases, 2);
  EXPECT_EQ(f.takes, 2);
}

// Reads a whole file; empty when it cannot be opened.
std::string file_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ThreadedSearchTest : MipFixture {
  MessageCollector warnings;
  void SetUp() override {
    MipFixture::SetUp();
    warnings.listen(env(), MessageCollector::kWarning);
  }
  void threads(int n) { ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, test_threads(n)), 0); }
  // Runs ZLVmipopt with a log file, in a new folder that becomes the working
  // one meanwhile, and reads the clone logs of workers 0 and 1 written there
  // ("" for a missing one); the optimizer's result, -1 when the folder or
  // the log could not be made.
  int mipopt_with_logs(std::string *clone0, std::string *clone1) {
    char dir[] = "/tmp/zolva_clone_logXXXXXX";
    char here[4096];
    if (!mkdtemp(dir) || !getcwd(here, sizeof here) || chdir(dir) != 0) return -1;
    FILE *log = ZLVfopen("main.log", "w");
    if (log) ZLVsetlogfile(env(), log);
    const int r = log ? ZLVmipopt(env(), lp) : -1;
    ZLVsetlogfile(env(), nullptr);
    if (log) ZLVfclose(log);
    *clone0 = file_text("clone0.log");
    *clone1 = file_text("clone1.log");
    return chdir(here) == 0 ? r : -1;
  }
};

// Searches with more workers than the tree ever holds nodes end once every
// worker waits with an empty tree, with the optimum and no open node.
TEST_F(ThreadedSearchTest, EndsWhenEveryWorkerIsIdle) {
  struct Case {
    DenseLp model;
    const char *ctype;
    int threads;
    double optimum;
  };
  const Case cases[] = {{fractional_knapsack(), "BB", 2, 1.0},
                        {fractional_knapsack(), "BB", 8, 1.0},
                        {knapsack5(), "BBBBB", 3, 15.0},
                        {knapsack5(3), "IIIII", 8, 16.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.ctype << " on " << c.threads << " threads");
    load(c.model, c.ctype);
    threads(c.threads);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, c.optimum, 1e-9);
    EXPECT_EQ(ZLVgetnodeleftcnt(env(), lp), 0);
    EXPECT_GE(ZLVgetnodecnt(env(), lp), 1);
  }
}

// Display level 5 runs the workers quietly, says so on the warning channel
// and leaves the parameters as they were; the timing report follows.
TEST_F(ThreadedSearchTest, DisplayFiveNoticeAndTimingReport) {
  load(knapsack5(), "BBBBB");
  threads(2);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_DISPLAY, 5), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_NE(warnings.text.find("Subproblem optimization logging appears only in clone logs.\n"),
            std::string::npos);
  int display = 0, lp_display = 0;
  ASSERT_EQ(ZLVgetintparam(env(), ZLV_PARAM_MIP_DISPLAY, &display), 0);
  ASSERT_EQ(ZLVgetintparam(env(), ZLV_PARAM_LP_DISPLAY, &lp_display), 0);
  EXPECT_EQ(display, 5);
  EXPECT_EQ(lp_display, 1);
  const std::string &out = results.text;
  for (const char *line : {"\nSequential (before b&b):\n", "Parallel b&b, 2 threads:\n",
                           "  Critical time (total)     = ", "  Spin     time (average)   = ",
                           "                              -------\n",
                           "Total (sequential+parallel) = "})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  // Below display 2 neither the notice nor the report.
  warnings.text.clear();
  results.text.clear();
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_DISPLAY, 1), 0);
  load(knapsack5(), "BBBBB");
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(warnings.text.find("clone logs"), std::string::npos);
  EXPECT_EQ(results.text.find("Parallel b&b"), std::string::npos);
}

// With a log file, each worker appends to "clone<k>.log" in the working
// directory, which starts with its header line.
TEST_F(ThreadedSearchTest, CloneLogsStartWithTheirHeader) {
  load(knapsack5(), "BBBBB");
  threads(2);
  std::string first, text;
  ASSERT_EQ(mipopt_with_logs(&first, &text), 0);
  const std::string head = "\nLog for 'mip' Clone_1 (V" + std::string(ZLVversion(env())) + ") ";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.find("Log for", head.size()), std::string::npos);  // one per run
  EXPECT_FALSE(first.empty());  // worker 0 logs to its own clone log too
}

// A maximization over n general integers in [0, ub] with m rows "<=",
// the objective, coefficients and right-hand sides left to the caller.
DenseLp integer_max(int n, int ub, int m) {
  DenseLp p;
  p.objsen = -1;
  p.rows.assign(static_cast<size_t>(m), std::vector<double>(static_cast<size_t>(n), 0.0));
  p.sense.assign(static_cast<size_t>(m), 'L');
  p.lb.assign(static_cast<size_t>(n), 0);
  p.ub.assign(static_cast<size_t>(n), ub);
  return p;
}

// A knapsack over ten general integers whose search takes many nodes.
DenseLp wide_knapsack() {
  DenseLp p = integer_max(10, 4, 1);
  for (int j = 0; j < 10; ++j) {
    p.obj.push_back(7 + (j * 5) % 11);
    p.rows[0][j] = 5 + (j * 3) % 7 + 0.5 * (j % 2);
  }
  p.rhs = {41.5};
  return p;
}

// A node limit stops every worker; the nodes they held go back into the
// tree, and the next ZLVmipopt resumes from it to the optimum of one thread.
TEST_F(ThreadedSearchTest, NodeLimitKeepsTheOpenNodesForAResume) {
  load(wide_knapsack(), "IIIIIIIIII");
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  double best = 0, z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &best), 0);
  ASSERT_GT(ZLVgetnodecnt(env(), lp), 10);
  load(wide_knapsack(), "IIIIIIIIII");
  threads(4);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 5), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const int st = ZLVgetstat(env(), lp);
  EXPECT_TRUE(st == ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
              st == ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION)
      << st;
  EXPECT_GT(ZLVgetnodeleftcnt(env(), lp), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2100000000), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, best, 1e-9);
  EXPECT_EQ(ZLVgetnodeleftcnt(env(), lp), 0);
}

// Four knapsacks on columns of their own: every node LP has a fractional
// column in each, and branching runs trial LPs among them.
DenseLp four_knapsacks() {
  DenseLp p = integer_max(12, 3, 4);
  for (int j = 0; j < 12; ++j) {
    p.obj.push_back(5 + (j * 7) % 6);
    p.rows[j / 3][j] = 3 + (j * 5) % 4 + 0.5 * (j % 2);
  }
  p.rhs = {10.25, 11.5, 9.75, 12.25};
  return p;
}

// The workers print the node log lines on the caller's channel at the node
// interval, and each worker's strong-branching trials run (a worker's
// environment asks for trial environments of its own: nothing may refuse
// them, which would leave the error in its clone log and the branching to a
// fallback).
TEST_F(ThreadedSearchTest, WorkersLogNodesAndRunStrongBranching) {
  load(four_knapsacks(), "IIIIIIIIIIII");
  threads(2);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_INTERVAL, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_VARIABLE_SELECT, 3), 0);
  std::string first, second;
  ASSERT_EQ(mipopt_with_logs(&first, &second), 0);
  const std::string clones = first + second;
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  EXPECT_EQ(clones.find("1019"), std::string::npos) << clones;
  EXPECT_NE(clones.find("Clone_1"), std::string::npos);
  // Lines of nodes 1 and 2 (a star and '+' mark a new incumbent).
  const std::string &out = results.text;
  for (const char *n : {"1", "2"}) {
    const std::regex line(std::string("\n[ *] +") + n + "[ +] +[0-9]+ ");
    EXPECT_TRUE(std::regex_search(out, line)) << "node " << n << " in\n" << out;
  }
}

// A stop by the node limit counts the open nodes kept for a resume, on one
// thread and on several, also when presolve reduced the model (a fixed
// column) and the count comes from the reduced model's search.
TEST_F(ThreadedSearchTest, NodeLimitCountsTheOpenNodesOfAReducedModel) {
  DenseLp model = four_knapsacks();
  model.obj.push_back(1);
  for (auto &row : model.rows) row.push_back(1);
  model.rhs = {11.25, 12.5, 10.75, 13.25};
  model.lb.push_back(1);
  model.ub.push_back(1);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1), 0);
  for (int t : {1, 3}) {
    SCOPED_TRACE(testing::Message() << t << " threads");
    load(model, "IIIIIIIIIIIII");
    threads(t);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 6), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_GT(ZLVgetnodeleftcnt(env(), lp), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2100000000), 0);
  }
}

// A worker's error stops every worker and is returned, with a pointer to
// the clone logs.
int failing_node_callback(ZLVenv, void *, int, void *handle, int *, int *) {
  ++*static_cast<int *>(handle);
  return ZLV_ERR_NO_MEMORY;
}

TEST_F(ThreadedSearchTest, WorkerErrorStopsTheSearch) {
  load(knapsack5(3), "IIIII");
  threads(4);
  int calls = 0;
  ASSERT_EQ(ZLVsetnodecallbackfunc(env(), failing_node_callback, &calls), 0);
  EXPECT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_NO_MEMORY);
  ASSERT_EQ(ZLVsetnodecallbackfunc(env(), nullptr, nullptr), 0);
  // A worker past its solve when the flag went up may still ask once.
  EXPECT_GE(calls, 1);
  EXPECT_LE(calls, 4);
  const int st = ZLVgetstat(env(), lp);
  EXPECT_TRUE(st == ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE ||
              st == ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION)
      << st;
  EXPECT_NE(results.text.find("\nThere may be further error information in the clone logs.\n"),
            std::string::npos);
}

}  // namespace

namespace {

// A starred node line of the threaded search (an integral node that gave a
// new incumbent) shows that incumbent as its best integer, not the one
// before, which the worker's slot has not been merged into yet.
TEST_F(ThreadedSearchTest, NewIncumbentLineShowsTheNewIncumbent) {
  load(hard_knapsack(), std::string(24, 'B').c_str());
  threads(4);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_INTERVAL, 1), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const std::regex star("\n\\* +[0-9]+ +[0-9]+ +([-0-9.]+) +0 +([-0-9.]+) ");
  int lines = 0;
  const std::string &out = results.text;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), star); it != std::sregex_iterator();
       ++it) {
    ++lines;
    EXPECT_EQ((*it)[1].str(), (*it)[2].str()) << it->str();
  }
  EXPECT_GT(lines, 0) << out;
}

// Workers whose node LPs run the barrier first make and free problems in
// their own environments (the barrier's presolved copy, which no registry
// lists, is looked for in every registry of the family) while others ask
// for strong-branching environments beside theirs: the family's registries
// change on several threads at once.  The search ends at the optimum that
// one thread finds.
TEST_F(ThreadedSearchTest, WorkersMakeAndFreeProblemsSideBySide) {
  load(hard_knapsack(), std::string(24, 'B').c_str());
  threads(1);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  double optimum = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &optimum), 0);
  load(hard_knapsack(), std::string(24, 'B').c_str());
  threads(4);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_SUB_ALGORITHM, 4), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_VARIABLE_SELECT, 3), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, optimum, 1e-6 * std::fabs(optimum));
  EXPECT_GT(ZLVgetnodecnt(env(), lp), 4);
}

}  // namespace
