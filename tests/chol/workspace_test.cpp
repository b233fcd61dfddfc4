// The factor workspace: panel width, update lists, the task partition and
// its order, the kernel choice, resizing, and the exported lock no-ops.
#include <gtest/gtest.h>

#include <numeric>

#include "barrier/barrier_param.h"
#include "chol_fixture.h"
#include "chol/chol_cpu.h"
#include "chol/chol_factor.h"
#include "chol/chol_kernels.h"
#include "chol/chol_symbolic.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "ipm/factor_controls.h"
#include "ipm/normal_factor.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct FactorHolder {
  CholFactor *f = nullptr;
  ~FactorHolder() { cholfactor_free(&f, 0); }
};

// Q's symbolic factor in the natural order: a random symmetric pattern with
// degree entries per column, or a full one (degree < 0).
void q_factor(ZLVenv env, FactorHolder &h, int n, int degree, int threads, unsigned seed = 1) {
  ASSERT_EQ(ZLVsetintparam(env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  ASSERT_EQ(cholfactor_create(&h.f, n, threads, factor_controls_of_run(env)), 0);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::vector<std::set<int>> pattern(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    pattern[j].insert(j);
    for (int e = 0; e < (degree < 0 ? n : degree); ++e) {
      int i = degree < 0 ? e : pick(rng);
      pattern[i].insert(j);
      pattern[j].insert(i);
    }
  }
  std::vector<int> begin, count, index, identity(static_cast<size_t>(n));
  for (auto &col : pattern) {
    begin.push_back(static_cast<int>(index.size()));
    count.push_back(static_cast<int>(col.size()));
    index.insert(index.end(), col.begin(), col.end());
  }
  std::iota(identity.begin(), identity.end(), 0);
  std::vector<int> perm = identity, inverse = identity;
  QPattern q{begin.data(), count.data(), index.data(), identity.data(), identity.data()};
  // The workspace is made for the thread count asked for, even above the
  // processor count (the parameter's maximum).
  h.f->controls.threads = threads;
  ASSERT_EQ(symbolic_factor_q(env, h.f, n, &q, perm.data(), inverse.data()), 0);
}

int first_of(const int *map, int j) { return chol_is_first(map, j) ? j : map[j]; }

TEST(FactorWorkspace, OneThreadHasNoTaskListsAndOneTask) {
  EnvFixture fx;
  FactorHolder h;
  q_factor(fx.env, h, 50, 2, 1);
  ASSERT_NE(h.f->workspace, nullptr);
  EXPECT_EQ(h.f->workspace->count, 1);
  EXPECT_EQ(h.f->task_start, nullptr);
  EXPECT_EQ(h.f->done, nullptr);
  EXPECT_EQ(h.f->workspace->record->done_flags, nullptr);
  EXPECT_NE(h.f->workspace->record->lock, nullptr);
}

TEST(FactorWorkspace, SmallWorkIsOneTaskOnAnyThreadCount) {
  EnvFixture fx;
  FactorHolder h;
  q_factor(fx.env, h, 60, 2, 2);
  const FactorThread *r = h.f->workspace->record;
  ASSERT_LT(h.f->operation_count, kTaskWorkFloor);
  EXPECT_EQ(r->task_count, 1);
  EXPECT_EQ(h.f->task_start[0], 0);
  EXPECT_EQ(h.f->task_end[0], 60);
}

// Tasks cover the columns once; tasks over several panels come first; and
// every update a task's panel receives from outside the task comes from a
// task listed before it (so that the waits end).  The update lists hold
// exactly the sources whose rows reach the target, in source order, at the
// position of the first such row.
TEST(FactorWorkspace, TasksAndUpdateListsFollowTheStructure) {
  EnvFixture fx;
  FactorHolder h;
  q_factor(fx.env, h, 400, 3, 4);
  const CholFactor *f = h.f;
  const FactorThread *r = f->workspace->record;
  int n = f->dimension;
  ASSERT_GT(r->task_count, 1);
  std::vector<int> task_of(static_cast<size_t>(n), -1);
  bool single_seen = false;
  for (int t = 0; t < r->task_count; ++t) {
    bool single = f->panel[f->task_start[t]] + 1 == f->task_end[t];
    EXPECT_FALSE(single_seen && !single) << "task " << t << " spans panels after a single one";
    single_seen |= single;
    for (int j = f->task_start[t]; j < f->task_end[t]; ++j) {
      EXPECT_EQ(task_of[j], -1) << "column " << j << " in two tasks";
      task_of[j] = t;
    }
  }
  for (int j = 0; j < n; ++j) ASSERT_GE(task_of[j], 0) << "column " << j << " in no task";
  for (int target = 0; target < n; target = f->panel[target] + 1) {
    std::vector<std::pair<int, int>> want;
    for (int g = 0; g < target; g = f->panel[g] + 1) {
      int u = f->panel[g] - g + 1;
      for (int p = u; p < f->counts[g]; ++p)
        if (first_of(f->panel, f->row_list[g][p]) == target) {
          want.emplace_back(g, p);
          break;
        }
    }
    std::vector<std::pair<int, int>> got;
    for (int e = f->update_start[target]; e < f->update_start[target + 1]; ++e) {
      got.emplace_back(f->update_source[e], f->update_position[e]);
      int g = f->update_source[e];
      if (task_of[g] != task_of[target]) {
        EXPECT_LT(task_of[g], task_of[target]) << "panel " << target << " waits for " << g;
      }
    }
    ASSERT_EQ(got, want) << "update list of panel " << target;
  }
}

struct WidthCase {
  const char *what;
  int n, degree;
  bool normal;  // a wide normal matrix: forming A·Aᵀ costs more than factoring
  int low, high;
};

class PanelWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PanelWidth, IsEvenAndWithinItsBounds) {
  const WidthCase &c = GetParam();
  EnvFixture fx;
  FactorHolder h;
  if (c.normal) {
    std::mt19937 rng(3);
    TestBarrier tb(random_columns(rng, 20, 300, 0.5));
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
    ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, 1), 0);
    ASSERT_EQ(cholfactor_create(&h.f, 20, 1, factor_controls_of_run(fx.env)), 0);
    std::vector<int> perm(20), inverse(20);
    std::iota(perm.begin(), perm.end(), 0);
    std::iota(inverse.begin(), inverse.end(), 0);
    BarrierObject object{&tb.problem, nullptr, nullptr, nullptr, h.f, nullptr, nullptr};
    ASSERT_EQ(symbolic_factor(fx.env, h.f, 20, perm.data(), inverse.data(),
                              normal_matrix_source(&object)),
              0);
    EXPECT_GT(h.f->workspace->record->formation_work, h.f->operation_count);
  } else {
    q_factor(fx.env, h, c.n, c.degree, 1);
  }
  int w = h.f->workspace->record->panel_width;
  EXPECT_GE(w, c.low) << c.what;
  EXPECT_LE(w, c.high) << c.what;
  EXPECT_EQ(w % 2, 0) << c.what;
  for (int j = 0; j < h.f->dimension; ++j)
    if (chol_is_first(h.f->panel, j)) {
      EXPECT_LE(h.f->panel[j] - j + 1, w);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelWidth,
                         ::testing::Values(WidthCase{"formation", 0, 0, true, 2, 2},
                                           WidthCase{"sparse", 200, 2, false, 24, 24},
                                           WidthCase{"dense", 300, -1, false, 24, 112},
                                           WidthCase{"large dense", 1100, -1, false, 112, 112}));

TEST(FactorWorkspace, KernelFollowsTheParameterAndTheProcessor) {
  EXPECT_EQ(kernel_variant_choose(-1), KERNEL_PLAIN);
  EXPECT_EQ(kernel_variant_choose(1), KERNEL_PREFETCH);
  EXPECT_EQ(kernel_variant_choose(2), KERNEL_PACKED);
  int automatic = cpu_has_sse2() ? KERNEL_PACKED : cpu_has_prefetch() ? KERNEL_PREFETCH : KERNEL_PLAIN;
  EXPECT_EQ(kernel_variant_choose(0), automatic);
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_KERNEL, -1), 0);
  FactorHolder h;
  q_factor(fx.env, h, 30, 2, 1);
  EXPECT_EQ(h.f->workspace->record->kernel, KERNEL_PLAIN);
}

// A factor made for one thread, resized to three and back to two: every
// record shares one lock, has its own slices, and the task lists and done
// flags exist once there is more than one thread.
TEST(FactorWorkspace, ResizeKeepsOneLockAndMakesTheTaskLists) {
  EnvFixture fx;
  FactorHolder h;
  q_factor(fx.env, h, 400, 3, 1);
  PlatLock *lock = h.f->workspace->record->lock;
  for (int threads : {3, 2}) {
    ASSERT_EQ(factor_workspace_create(fx.env, nullptr, h.f, threads), 0);
    const FactorWorkspace *ws = h.f->workspace;
    ASSERT_EQ(ws->count, threads);
    ASSERT_NE(h.f->task_start, nullptr);
    ASSERT_NE(h.f->done, nullptr);
    EXPECT_GT(ws->record->task_count, 1);
    for (int i = 0; i < threads; ++i) {
      const FactorThread *r = ws->record + i;
      EXPECT_EQ(r->lock, lock);
      EXPECT_EQ(r->index, i);
      EXPECT_EQ(r->thread_count, threads);
      EXPECT_EQ(r->task_start, h.f->task_start);
      EXPECT_EQ(r->done_flags, h.f->done);
      EXPECT_EQ(r->position_map, h.f->position_map + i * h.f->dimension);
      EXPECT_EQ(r->dense_work, h.f->dense_work + static_cast<long long>(i) * h.f->work_size);
    }
  }
}

TEST(FactorWorkspace, ExportedLockHooksDoNothing) {
  int x = 5;
  ZLVZarava_C_lock(nullptr);
  ZLVZarava_C_unlock(nullptr);
  ZLVZarava_C_lock(&x);
  ZLVZarava_C_unlock(&x);
  EXPECT_EQ(x, 5);
}

}  // namespace
