// The barrier with its factor kept in temporary files: the netlib models
// with the largest factors, forced out of core by a tiny working memory,
// reach the optimum the barrier reaches in memory; no temporary file
// outlives a solve, whether it ends at the optimum, at a limit or aborted
// by the callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "netlib_models.h"
#include "test_support.h"
#include "zolva.h"

namespace fs = std::filesystem;

namespace {

// Megabytes of working memory: below every factor here, so all of them
// are kept in files and the working storage is raised to two panels.
constexpr double kTinyWorkMemory = 0.01;

std::string fresh_dir(const std::string &name) {
  fs::path p = fs::path(test_tmp_dir()) / ("ooc_barrier_" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

int entries_under(const std::string &dir) {
  int count = 0;
  if (!fs::exists(dir)) return 0;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it)
    ++count;
  return count;
}

// The model of that name with its target, or the placeholder that skips.
NetlibModel netlib_model(const std::string &name) {
  for (const NetlibModel &m : all_models())
    if (m.name == name) return m;
  return {"data_missing"};
}

struct Outcome {
  int status = 0, solstat = 0, iterations = 0;
  int entries_left = 0;  // under the working directory, before the problem is freed
  double objective = 0.0, seconds = 0.0;
};

void set_storage(ZLVenv env, bool out_of_core, const std::string &work_dir) {
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_THREADS, 1), 0);
  EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_OUT_OF_CORE, out_of_core ? 1 : 0), 0);
  EXPECT_EQ(ZLVsetdblparam(env, ZLV_PARAM_WORK_MEMORY, kTinyWorkMemory), 0);
  EXPECT_EQ(ZLVsetstrparam(env, ZLV_PARAM_WORK_DIR, work_dir.c_str()), 0);
}

ZLVlp read_model(ZLVenv env, const std::string &name) {
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, name.c_str());
  EXPECT_NE(lp, nullptr);
  if (!lp) return nullptr;
  const std::string file = netlib_dir() + "/" + name + ".mps.gz";
  EXPECT_EQ(ZLVreadcopyprob(env, lp, file.c_str(), nullptr), 0) << file;
  return lp;
}

// The barrier alone (no crossover) on lp.
Outcome solve(ZLVenv env, ZLVlp lp, const std::string &work_dir) {
  Outcome out;
  auto start = std::chrono::steady_clock::now();
  out.status = ZLVhybbaropt(env, lp, -1);
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out.solstat = ZLVgetstat(env, lp);
  out.iterations = ZLVgetbaritcnt(env, lp);
  ZLVgetobjval(env, lp, &out.objective);
  out.entries_left = entries_under(work_dir);
  return out;
}

Outcome barrier_run(ZLVenv env, const std::string &name, bool out_of_core,
                    const std::string &work_dir) {
  set_storage(env, out_of_core, work_dir);
  ZLVlp lp = read_model(env, name);
  if (!lp) return {};
  Outcome out = solve(env, lp, work_dir);
  ZLVfreeprob(env, &lp);
  return out;
}

// The barrier's answers in memory and out of core agree inside its
// convergence tolerance.  They need not be the same: out of core the
// barrier takes more corrector steps per factorization, and the factor's
// update matrices round differently.
void expect_objective_near(double in, double out, const std::string &what) {
  EXPECT_LE(std::fabs(in - out), 1e-7 * std::max(1.0, std::fabs(in))) << what;
}

class OutOfCoreBarrier : public testing::TestWithParam<std::string> {};

TEST_P(OutOfCoreBarrier, ReachesTheOptimumInMemory) {
  const std::string name = GetParam();
  NetlibModel model = netlib_model(name);
  NETLIB_SKIP_UNLESS_RUNNABLE(model);
  DataEnvFixture fx;
  std::string dir = fresh_dir(name);
  Outcome in = barrier_run(fx.env, name, false, dir);
  Outcome out = barrier_run(fx.env, name, true, dir);
  ASSERT_EQ(in.status, 0);
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(in.solstat, ZLV_STAT_OPTIMAL);
  EXPECT_EQ(out.solstat, ZLV_STAT_OPTIMAL);
  expect_objective_near(in.objective, out.objective, name);
  EXPECT_LE(target_error(out.objective, model.target), 1e-6) << name;
  EXPECT_EQ(out.entries_left, 0) << name << ": files left after the solve";
  EXPECT_EQ(entries_under(dir), 0) << name;
  std::printf("%s: in memory %.3f s (%d iterations), out of core %.3f s (%d iterations)\n",
              name.c_str(), in.seconds, in.iterations, out.seconds, out.iterations);
}

INSTANTIATE_TEST_SUITE_P(Slow, OutOfCoreBarrier,
                         testing::Values("25fv47", "degen3", "pilot", "pilot87", "dfl001",
                                         "maros-r7", "d2q06c", "greenbea", "80bau3b", "fit2p"),
                         [](const testing::TestParamInfo<std::string> &info) {
                           std::string s = info.param;
                           for (char &c : s)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return s;
                         });

int abort_at_third(ZLVenv, void *, int, void *handle) {
  return ++*static_cast<int *>(handle) >= 3;
}

// A run stopped by its iteration limit keeps its files while it can be
// resumed, and the resumed run removes them when it ends; a run aborted by
// the callback, or one whose working directory is missing, leaves none.
TEST(OutOfCoreBarrierStops, LeaveNoFiles) {
  DataEnvFixture fx;
  NetlibModel model = netlib_model("25fv47");
  NETLIB_SKIP_UNLESS_RUNNABLE(model);
  std::string dir = fresh_dir("stops");
  set_storage(fx.env, true, dir);
  ZLVlp lp = read_model(fx.env, model.name);
  ASSERT_NE(lp, nullptr);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ITERATION_LIMIT, 2), 0);
  Outcome limited = solve(fx.env, lp, dir);
  EXPECT_NE(limited.solstat, ZLV_STAT_OPTIMAL);
  EXPECT_EQ(limited.iterations, 2);
  EXPECT_GT(limited.entries_left, 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_ITERATION_LIMIT, 2100000000), 0);
  Outcome resumed = solve(fx.env, lp, dir);
  EXPECT_EQ(resumed.solstat, ZLV_STAT_OPTIMAL);
  EXPECT_LE(target_error(resumed.objective, model.target), 1e-6);
  EXPECT_EQ(resumed.entries_left, 0);
  ZLVfreeprob(fx.env, &lp);

  int calls = 0;
  ASSERT_EQ(ZLVsetlpcallbackfunc(fx.env, abort_at_third, &calls), 0);
  Outcome aborted = barrier_run(fx.env, model.name, true, dir);
  ASSERT_EQ(ZLVsetlpcallbackfunc(fx.env, nullptr, nullptr), 0);
  EXPECT_EQ(calls, 3);
  EXPECT_NE(aborted.solstat, ZLV_STAT_OPTIMAL);
  EXPECT_EQ(aborted.entries_left, 0);

  Outcome refused = barrier_run(fx.env, model.name, true, dir + "/missing");
  EXPECT_NE(refused.status, 0);
  EXPECT_EQ(entries_under(dir), 0);
}

}  // namespace
