// Environment lifecycle, registry, runtime wrappers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/run_options.h"
#include "test_support.h"

namespace {

TEST(Environment, OpenWithoutStatusCreatesNothing) { EXPECT_EQ(ZLVopenZOLVA(nullptr), nullptr); }

TEST(Environment, NewEnvironmentState) {
  EnvFixture f;
  ASSERT_NE(f.env, nullptr);
  EXPECT_STREQ(ZLVversion(f.env), "7.5.0");
  EXPECT_EQ(ZLVversion(nullptr), nullptr);
  ZLVchannel r = nullptr, w = nullptr, e = nullptr, l = nullptr;
  ASSERT_EQ(ZLVgetchannels(f.env, &r, &w, &e, &l), 0);
  EXPECT_TRUE(r && w && e && l);
  EXPECT_TRUE(r != w && r != e && r != l && w != e && w != l && e != l);
  for (ZLVchannel c : {r, w, e, l}) EXPECT_EQ(c->head, nullptr);
  FILE *log = reinterpret_cast<FILE *>(1);
  ASSERT_EQ(ZLVgetlogfile(f.env, &log), 0);
  EXPECT_EQ(log, nullptr);
  // Some out pointers may be null.
  ZLVchannel only_error = nullptr;
  EXPECT_EQ(ZLVgetchannels(f.env, nullptr, nullptr, &only_error, nullptr), 0);
  EXPECT_EQ(only_error, e);
  EXPECT_EQ(ZLVgetchannels(nullptr, &r, nullptr, nullptr, nullptr), ZLV_ERR_NO_ENVIRONMENT);
}

TEST(Environment, ParameterEnvironmentRules) {
  EnvFixture f;
  int status = -1;
  ZLVenv child = ZLVparenv(f.env, &status);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.env->child_count, 1);

  // A child cannot make children; the error is printed on the child's channel.
  MessageCollector messages;
  ZLVchannel child_error = nullptr;
  ZLVgetchannels(child, nullptr, nullptr, &child_error, nullptr);
  ASSERT_EQ(ZLVaddfuncdest(child, child_error, &messages, MessageCollector::receive), 0);
  EXPECT_EQ(ZLVparenv(child, &status), nullptr);
  EXPECT_EQ(status, ZLV_ERR_CLONE_OF_CLONE);
  EXPECT_NE(messages.text.find("1019"), std::string::npos);

  // A child cannot be closed; nothing is freed.
  ZLVenv keep = child;
  EXPECT_EQ(ZLVcloseZOLVA(&keep), ZLV_ERR_CLOSE_CHILD_ENV);
  EXPECT_EQ(keep, child);

  // Only the parent frees it; a foreign child is refused, a null variable is fine.
  EnvFixture other;
  EXPECT_EQ(ZLVfreeparenv(other.env, &keep), ZLV_ERR_BAD_ARGUMENT);
  ZLVenv none = nullptr;
  EXPECT_EQ(ZLVfreeparenv(f.env, &none), 0);
  EXPECT_EQ(ZLVfreeparenv(f.env, &keep), 0);
  EXPECT_EQ(keep, nullptr);
  EXPECT_EQ(f.env->child_count, 0);
  EXPECT_EQ(f.env->registry_head, nullptr);
}

// Worker environments asked for by a child (a thread of the threaded MIP
// search running strong-branching trials) are made beside it, children of
// its parent, and go when the child frees them or is freed itself.
TEST(Environment, ChildAsksForWorkerEnvironmentsBesideIt) {
  EnvFixture f;
  int status = -1;
  ZLVenv child = ZLVparenv(f.env, &status);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(create_child_envs(child, 2), 0);
  ASSERT_EQ(child->clone_count, 2);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(child->clone_list[k]->parent, f.env);
  EXPECT_EQ(f.env->child_count, 3);
  free_child_envs(child);
  EXPECT_EQ(child->clone_count, 0);
  EXPECT_EQ(f.env->child_count, 1);
  ASSERT_EQ(create_child_envs(child, 1), 0);
  EXPECT_EQ(ZLVfreeparenv(f.env, &child), 0);
  EXPECT_EQ(f.env->child_count, 0);
  EXPECT_EQ(f.env->registry_head, nullptr);
}

// The workers of a threaded search make and free problems in their clone
// environments at the same time, and free problems that no registry lists
// (a presolved copy), for which every registry of the family is searched;
// meanwhile a worker asks for trial environments beside its own (under the
// search's lock), which changes the parent's registry.  Every registry
// stays whole: each free finds its problem, and the family ends empty.
TEST(Environment, FamilyRegistriesChangeOnSeveralThreadsAtOnce) {
  constexpr int kWorkers = 4;
  constexpr int kRounds = 3000;
  constexpr int kHeld = 32;       // problems each worker keeps listed, the oldest freed each round
  constexpr int kTrialEvery = 8;  // rounds between a worker's trial environments
  EnvFixture f;
  ASSERT_EQ(create_child_envs(f.env, kWorkers), 0);
  std::mutex search_lock;
  std::atomic<int> failures{0};
  auto work = [&](Environment *own) {
    std::vector<ZLVlp> held(kHeld, nullptr);
    for (int round = 0; round < kRounds; ++round) {
      int st = 0;
      ZLVlp &oldest = held[static_cast<size_t>(round % kHeld)];
      if (ZLVfreeprob(own, &oldest) != 0) ++failures;
      oldest = ZLVcreateprob(own, &st, "held");
      ZLVlp unlisted = ZLVcreateprob(own, &st, "unlisted");
      if (!oldest || !unlisted) {
        ++failures;
        break;
      }
      env_unregister_object(own, OWNED_PROBLEM, unlisted);
      if (round % kTrialEvery == 0) {
        const std::lock_guard<std::mutex> locked(search_lock);
        if (own->clone_count > 0)
          free_child_envs(own);
        else if (create_child_envs(own, 2) != 0)
          ++failures;
      }
      if (ZLVfreeprob(own, &unlisted) != 0) ++failures;
    }
    for (ZLVlp &lp : held)
      if (ZLVfreeprob(own, &lp) != 0) ++failures;
    const std::lock_guard<std::mutex> locked(search_lock);
    free_child_envs(own);
  };
  std::vector<std::thread> workers;
  for (int k = 0; k < kWorkers; ++k) workers.emplace_back(work, f.env->clone_list[k]);
  for (std::thread &w : workers) w.join();
  EXPECT_EQ(failures.load(), 0);
  for (int k = 0; k < kWorkers; ++k) EXPECT_EQ(f.env->clone_list[k]->registry_head, nullptr);
  EXPECT_EQ(f.env->child_count, kWorkers);
  free_child_envs(f.env);
  EXPECT_EQ(f.env->registry_head, nullptr);
}

TEST(Environment, CloseFreesRegisteredObjectsOldestFirst) {
  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  ASSERT_NE(env, nullptr);
  ZLVchannel added = ZLVaddchannel(env);
  ZLVenv child = ZLVparenv(env, &status);
  ASSERT_TRUE(added && child);
  ASSERT_NE(env->registry_head, nullptr);
  EXPECT_EQ(env->registry_head->kind, OWNED_CHANNEL);
  EXPECT_EQ(env->registry_head->next->kind, OWNED_PARAM_ENV);
  // Deleting a channel removes it from the registry.
  ZLVchannel second = ZLVaddchannel(env);
  ZLVdelchannel(env, &second);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(env->registry_head->next->next, nullptr);
  EXPECT_EQ(ZLVcloseZOLVA(&env), 0);
  EXPECT_EQ(env, nullptr);
  EXPECT_EQ(ZLVcloseZOLVA(&env), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVcloseZOLVA(nullptr), ZLV_ERR_NO_ENVIRONMENT);
}

TEST(Environment, RuntimeWrappers) {
  void *zero = ZLVmalloc(0);
  ASSERT_NE(zero, nullptr);
  ZLVfree(zero);
  EXPECT_EQ(ZLVrealloc(nullptr, 8), nullptr);
  char dest[8] = {};
  EXPECT_EQ(ZLVmemcpy(dest, "abc", 4), dest);
  EXPECT_STREQ(dest, "abc");
  EXPECT_EQ(ZLVstrlen("hello"), 5u);
  EXPECT_STREQ(ZLVstrcpy(dest, "xy"), "xy");

  // The variable text is copied: changing the caller's buffer later has no effect.
  char text[] = "ZOLVA_TEST_VAR=one";
  ASSERT_EQ(ZLVputenv(text), 0);
  std::strcpy(text, "ZOLVA_TEST_VAR=two");
  EXPECT_STREQ(std::getenv("ZOLVA_TEST_VAR"), "one");
  EXPECT_NE(ZLVputenv("no equals sign"), 0);
}

TEST(Environment, NameFunctionsAndBigReal) {
  EnvFixture f;
  EXPECT_EQ(ZLVEgetbigreal(f.env), 1e75);
  EXPECT_EQ(ZLVEgetThreadNumber(f.env), 0);
  EXPECT_EQ(ZLVEsetnamefunctions(nullptr, nullptr, nullptr, nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_STREQ(column_name(f.env, nullptr, 5, 0), "x1");
  const char *row = row_name(f.env, nullptr, 5, 2);
  EXPECT_STREQ(row, "c3");
  EXPECT_EQ(row[3], '\0');
  EXPECT_EQ(row[4], '\0');
  EXPECT_STREQ(column_name(f.env, nullptr, 5, 5), "");
  EXPECT_STREQ(row_name(f.env, nullptr, 5, -1), "");
  char a[] = "alpha";
  char *names[] = {a};
  EXPECT_STREQ(column_name(f.env, names, 1, 0), "alpha");
  auto fn = [](void *, int index) -> const char * { return index == 1 ? "second" : "other"; };
  ASSERT_EQ(ZLVEsetnamefunctions(f.env, nullptr, fn, fn), 0);
  EXPECT_STREQ(column_name(f.env, nullptr, 5, 1), "second");
  EXPECT_STREQ(row_name(f.env, nullptr, 5, 0), "other");
}

// A run's deadline: none outside every run or until set; an inner run
// starts from its outer run's and sets its own without changing the outer's.
TEST(Environment, RunDeadlineIsTheRunsOwn) {
  EnvFixture fx;
  Environment *env = reinterpret_cast<Environment *>(fx.env);
  run_deadline_set(env, 0.0);
  EXPECT_FALSE(run_time_up(env));
  RunScope outer(env);
  EXPECT_FALSE(run_time_up(env));
  run_deadline_set(env, elapsed_seconds(env) - 1.0);
  EXPECT_TRUE(run_time_up(env));
  {
    RunScope inner(env);
    EXPECT_TRUE(run_time_up(env));
    run_deadline_set(env, elapsed_seconds(env) + 1e6);
    EXPECT_FALSE(run_time_up(env));
  }
  EXPECT_TRUE(run_time_up(env));
}

}  // namespace
