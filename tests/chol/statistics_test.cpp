// The factor's summary and histogram, its size checks and the decision to
// keep it in memory or in files.
#include <gtest/gtest.h>

#include <climits>
#include <numeric>

#include "barrier/barrier_param.h"
#include "chol_fixture.h"
#include "chol/chol_factor.h"
#include "chol/chol_symbolic.h"
#include "env/env.h"
#include "ipm/factor_controls.h"
#include "ipm/normal_factor.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// Runs the symbolic factorization on a small matrix, or fills a factor's counts and supernode map
// by hand, then checks the printed text, the returned status and whether values were allocated.
// The environment's parameters reach the factor through factor_small, which reads threads and
// controls when it creates the factor, so a test sets them first. FactorHolder owns the factor and
// frees it at scope exit, also when an ASSERT returns early. The environment fixture is declared
// before the holder and so outlives the factor.
struct FactorHolder {
  CholFactor *f = nullptr;
  ~FactorHolder() { cholfactor_free(&f, 0); }
};

// A small random normal matrix through the whole symbolic factorization.
int factor_small(ZLVenv env, FactorHolder &h, unsigned seed = 11) {
  std::mt19937 rng(seed);
  TestBarrier tb(random_columns(rng, 60, 80, 0.05));
  int n = tb.dimension();
  // The factor lands in the caller's holder before the symbolic step, so after a failing status a
  // test can still inspect it and it is still freed.
  int status = cholfactor_create(&h.f, n, env->barrier->threads, factor_controls_of_run(env));
  if (status) return status;
  std::vector<int> perm(static_cast<size_t>(n)), inverse(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  std::iota(inverse.begin(), inverse.end(), 0);
  BarrierObject object{&tb.problem, nullptr, nullptr, nullptr, h.f, nullptr, nullptr};
  return symbolic_factor(env, h.f, n, perm.data(), inverse.data(), normal_matrix_source(&object));
}

struct DisplayCase {
  int display, threads;
  bool summary, threads_line, histogram;
};

class FactorDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(FactorDisplay, PrintsWhatTheDisplayLevelAsks) {
  const DisplayCase &c = GetParam();
  EnvFixture fx;
  if (c.threads > thread_count(ZLV_NO_LIMIT, 0)) GTEST_SKIP() << "needs " << c.threads << " processors";
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, c.display), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, c.threads), 0);
  MessageCollector out;
  out.listen(fx.env, MessageCollector::kResults);
  FactorHolder h;
  ASSERT_EQ(factor_small(fx.env, h), 0);
  // The expected bool converts to a count: false demands no occurrence, true exactly one.
  EXPECT_EQ(occurrences(out.text, "Summary statistics for Cholesky factor:\n"), c.summary);
  EXPECT_EQ(occurrences(out.text, "  Rows in Factor            = 60\n"), c.summary);
  char line[80];
  // The expected line is built from the factor's own field, so this checks the printing, not the
  // count itself.
  std::snprintf(line, sizeof line, "  Total non-zeros in factor = %.0f\n", h.f->nonzeros);
  EXPECT_EQ(occurrences(out.text, line), c.summary);
  std::snprintf(line, sizeof line, "  Total FP ops to factor    = %.0f\n", h.f->operation_count);
  EXPECT_EQ(occurrences(out.text, line), c.summary);
  EXPECT_EQ(occurrences(out.text, "  Threads                   = 2\n"), c.threads_line);
  EXPECT_EQ(occurrences(out.text, "Histogram of super-node widths:\n"), c.histogram);
  if (!c.summary) {
    EXPECT_EQ(out.text, "");
  }
}

// Level 0 stays silent even with two threads; the threads line is expected only for the two-thread
// run at level 1.
INSTANTIATE_TEST_SUITE_P(Levels, FactorDisplay,
                         ::testing::Values(DisplayCase{0, 2, false, false, false},
                                           DisplayCase{1, 1, true, false, false},
                                           DisplayCase{1, 2, true, true, false},
                                           DisplayCase{2, 1, true, false, true}));

// Widths 1 to 12, one supernode each: nine widths in the first block, three
// in the second.
TEST(FactorDisplay, HistogramBlocksHoldNineWidths) {
  EnvFixture fx;
  MessageCollector out;
  out.listen(fx.env, MessageCollector::kResults);
  std::vector<int> map;
  for (int w = 1; w <= 12; ++w) {
    int first = static_cast<int>(map.size());
    for (int t = 0; t < w; ++t) map.push_back(first);
    // A supernode's first column maps to its last column, the others to the first: width 3 covers
    // columns 3 to 5 and is stored as 5, 3, 3.
    map[first] = first + w - 1;
  }
  map.push_back(static_cast<int>(map.size()));  // one more of width 1
  std::vector<int> work(map.size());
  print_supernode_histogram(fx.env, map.data(), static_cast<int>(map.size()), work.data());
  EXPECT_EQ(out.text,
            "L has 13 super-nodes.\n"
            "Histogram of super-node widths:\n"
            "SupWidth:      1      2      3      4      5      6      7      8      9\n"
            "  Number:      2      1      1      1      1      1      1      1      1\n\n"
            "SupWidth:     10     11     12\n"
            "  Number:      1      1      1\n\n");
}

// A factor whose row lists would pass the largest int, or whose nonzeros
// pass a 32-bit count, is refused before any start or value is computed;
// one above the memory limit gets ZLV_ERR_NO_MEMORY_BARRIER.
TEST(FactorSize, RefusesWhatCannotBeAddressedOrExceedsTheLimit) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  // So small a limit that a factor passing the addressing checks still fails, with the other
  // status; the two refusals can thus be told apart.
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_BAR_MEMORY_LIMIT, 1e-6), 0);
  constexpr int kBig = 1 << 30;
  struct Case {
    const char *what;
    std::vector<int> counts;
    bool one_supernode;  // else a supernode per column
    int status;
  };
  // Separate supernodes need a row list each: 2^30 + 2^30 + 1 passes INT_MAX. One supernode shares
  // a single list of 2^30 rows, so only nonzeros matter: 3·2^30 - 3 passes INT_MAX but not 2^32 -
  // 1, while 5·2^30 - 10 passes both.
  const Case cases[] = {
      {"row lists past the largest int", {INT_MAX / 2 + 1, INT_MAX / 2 + 1, 1}, false,
       ZLV_ERR_NO_MEMORY},
      {"nonzeros past the largest int", {kBig, kBig - 1, kBig - 2}, true,
       ZLV_ERR_NO_MEMORY_BARRIER},
      {"nonzeros past 2^32 - 1", {kBig, kBig - 1, kBig - 2, kBig - 3, kBig - 4}, true,
       ZLV_ERR_NO_MEMORY},
  };
  for (const Case &c : cases) {
    FactorHolder h;
    int n = static_cast<int>(c.counts.size());
    ASSERT_EQ(cholfactor_create(&h.f, n, 1, factor_controls_of_run(fx.env)), 0);
    for (int j = 0; j < n; ++j) {
      // Counts far above the dimension are enough here, as no row lists are built.
      h.f->counts[j] = c.counts[static_cast<size_t>(j)];
      h.f->supernode[j] = c.one_supernode ? (j == 0 ? n - 1 : 0) : j;
    }
    const CholSource source{nullptr, "factor of Q", 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(print_factor_statistics(fx.env, source, h.f), c.status) << c.what;
    EXPECT_EQ(h.f->values, nullptr) << c.what;
    // Filled starts would end in the total of the counts, so 0 shows they were not computed.
    EXPECT_EQ(h.f->starts[n], 0) << c.what;
  }
  FactorHolder h;
  EXPECT_EQ(factor_small(fx.env, h), ZLV_ERR_NO_MEMORY_BARRIER);
  EXPECT_EQ(h.f->values, nullptr);
}

// Out of core asked for: a factor that fits the working memory is built in
// memory; one that does not keeps its values out of memory.
TEST(FactorSize, OutOfCoreOnlyWhenTheWorkingMemoryIsTooSmall) {
  EnvFixture fx;
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_OUT_OF_CORE, 1), 0);
  {
    FactorHolder h;
    ASSERT_EQ(factor_small(fx.env, h), 0);
    EXPECT_EQ(h.f->out_of_core, 0);
    EXPECT_NE(h.f->values, nullptr);
  }
  // The controls are taken at creation, so the new setting needs a fresh factor.
  ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_WORK_MEMORY, 0.0), 0);
  FactorHolder h;
  factor_small(fx.env, h);
  EXPECT_EQ(h.f->out_of_core, 1);
  EXPECT_EQ(h.f->values, nullptr);
}

}  // namespace
