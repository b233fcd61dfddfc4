// The adaptive candidate selector: picks by scan and by heap agree with a
// brute-force answer through long update sequences, and the mode switch
// follows the measured updates per pick.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "simplex/common/pricing.h"
#include "simplex/simplex.h"

namespace {

// A selector over n ids in a block of exactly the advertised size, so that
// the address sanitizer sees any write past it.
struct SelectorBox {
  AdaptiveSelector sel{};
  std::unique_ptr<unsigned char[]> block;
  explicit SelectorBox(int n, PricingWeightEstimate *scale = nullptr)
      : block(new unsigned char[selector_bytes_for_block(n)]) {
    selector_init_in_block(&sel, block.get(), n, scale);
  }
};

// The id of the smallest negative key (lowest id on ties), or -1.
int brute_pick(const std::vector<double> &v, const std::vector<double> *w, const double *scale) {
  int best = -1;
  double best_key = 0.0;
  for (int id = 0; id < static_cast<int>(v.size()); ++id) {
    const double s = scale ? scale[id] : 1.0;
    const double key = w ? v[id] / (*w)[id] * s : v[id] * s;
    if (key < best_key) {
      best_key = key;
      best = id;
    }
  }
  return best;
}

TEST(Selector, BlockSize) {
  EXPECT_EQ(selector_bytes_for_block(0), 24);
  EXPECT_EQ(selector_bytes_for_block(1), 32);
  EXPECT_EQ(selector_bytes_for_block(5), 16 * 2 + 40 + 24);
  EXPECT_EQ(selector_bytes_for_block(1000), 16 * 500 + 8000 + 24);
}

TEST(Selector, FreshSelectorScans) {
  SelectorBox box(7);
  EXPECT_EQ(box.sel.mode, kSelectorScan);
  EXPECT_EQ(box.sel.rebuild_pending, 1);
  EXPECT_EQ(box.sel.pick_count, 0);
  EXPECT_EQ(box.sel.update_sum, 0.0);
}

TEST(Selector, ScanPicks) {
  struct Case {
    std::vector<double> values;
    int expected;
  };
  const Case cases[] = {
      {{3.0, -1.0, -4.0, 2.0, -4.0}, 2},  // equal smallest keys: the lower id
      {{0.0, 1.0, 2.0}, -1},              // zero is not a candidate
      {{-1e-300, 5.0}, 0},
      {{}, -1},
  };
  for (const Case &c : cases) {
    const int n = static_cast<int>(c.values.size());
    SelectorBox box(n);
    EXPECT_EQ(selector_pick(&box.sel, c.values.data()), c.expected);
  }
}

TEST(Selector, KeysUseTheOwnersScale) {
  // Scale 1 / weight turns the smallest value into a poor key.
  std::vector<double> estimate = {0.01, 1.0, 1.0};
  PricingWeightEstimate est{};
  est.estimate = estimate.data();
  est.n = 3;
  SelectorBox box(3, &est);
  const std::vector<double> values = {-10.0, -1.0, -2.0};
  EXPECT_EQ(selector_pick(&box.sel, values.data()), 2);
  const std::vector<double> weights = {1.0, 0.1, 1.0};  // ratio keys -0.1, -10, -2
  EXPECT_EQ(selector_pick_ratio(&box.sel, values.data(), weights.data()), 1);
}

TEST(Selector, PickWithoutCandidateResetsStatistics) {
  const int n = 100;
  SelectorBox box(n);
  std::vector<double> values(n);
  for (int id = 0; id < n; ++id) values[id] = -1.0 - id;
  // Many picks with one update each take the selector to the heap.
  for (int k = 0; k < 60; ++k) {
    ASSERT_EQ(selector_pick(&box.sel, values.data()), n - 1);
    const int id = 0;
    selector_update(&box.sel, values.data(), 1, &id);
  }
  ASSERT_EQ(box.sel.mode, kSelectorHeap);
  for (double &v : values) v = 1.0;
  selector_invalidate(&box.sel);
  EXPECT_EQ(selector_pick(&box.sel, values.data()), -1);
  EXPECT_EQ(box.sel.mode, kSelectorScan);
  EXPECT_EQ(box.sel.pick_count, 0);
  EXPECT_EQ(box.sel.update_sum, 0.0);
  EXPECT_EQ(box.sel.rebuild_pending, 1);
}

TEST(Selector, HeapLetsGoOfIdsThatStopQualifying) {
  // Heap mode through the warm-up picks: each pick leaves (value 0.0 or
  // positive), and the heap must not answer with it again.
  SelectorBox box(5);
  std::vector<double> values = {-5.0, -4.0, -3.0, -2.0, -1.0};
  box.sel.mode = kSelectorHeap;
  for (int expected = 0; expected < 5; ++expected) {
    ASSERT_EQ(selector_pick(&box.sel, values.data()), expected);
    ASSERT_EQ(box.sel.mode, kSelectorHeap);
    values[expected] = expected % 2 == 0 ? 0.0 : 0.25;
    selector_update(&box.sel, values.data(), 1, &expected);
  }
  EXPECT_EQ(selector_pick(&box.sel, values.data()), -1);
  EXPECT_EQ(box.sel.mode, kSelectorScan);
}

// Mode after one update report with the statistics set to give the average
// a (updates per pick) from the given mode; n = 1000.
int mode_after(int start_mode, double a, int picks) {
  SelectorBox box(1000);
  std::vector<double> values(1000, -1.0);
  if (start_mode == kSelectorHeap) {
    box.sel.mode = kSelectorHeap;
    selector_pick(&box.sel, values.data());  // builds the heap: a counts no rebuild
    EXPECT_GT(box.sel.heap.count, 0);
    box.sel.update_sum = a * picks;
  } else {
    box.sel.update_sum = a * picks - 1000.0;  // an empty heap counts n more
  }
  box.sel.pick_count = picks;
  selector_update(&box.sel, values.data(), 0, nullptr);
  return box.sel.mode;
}

TEST(Selector, ModeSwitchThresholds) {
  struct Case {
    int start;
    double a;
    int expected;
  };
  const Case cases[] = {
      {kSelectorHeap, 300.0, kSelectorScan},  // a fifth of n per pick: leave the heap
      {kSelectorHeap, 200.0, kSelectorScan},  // n = 5a exactly
      {kSelectorHeap, 150.0, kSelectorHeap},
      {kSelectorScan, 150.0, kSelectorScan},  // a scanning selector needs only n <= 10a
      {kSelectorScan, 100.0, kSelectorScan},  // n = 10a exactly
      {kSelectorScan, 80.0, kSelectorHeap},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(mode_after(c.start, c.a, 50), c.expected) << "start " << c.start << " a " << c.a;
  }
}

TEST(Selector, StatisticsWarmUpAndHalving) {
  SelectorBox box(1000);
  std::vector<double> values(1000, -1.0);
  box.sel.mode = kSelectorHeap;
  box.sel.pick_count = 9;  // still warming up: the mode stays, updates count
  selector_update(&box.sel, values.data(), 700, nullptr);
  EXPECT_EQ(box.sel.mode, kSelectorHeap);
  EXPECT_EQ(box.sel.update_sum, 700.0);

  box.sel.pick_count = 100;  // halving: picks 50, sum (300 + 100) / 2
  box.sel.update_sum = 300.0;
  std::vector<int> ids(100);
  for (int k = 0; k < 100; ++k) ids[k] = k;
  selector_update(&box.sel, values.data(), 100, ids.data());
  EXPECT_EQ(box.sel.pick_count, 50);
  EXPECT_EQ(box.sel.update_sum, 200.0);
  // a = (200 + 1000 for the empty heap) / 50 = 24: n > 10a, heap.
  EXPECT_EQ(box.sel.mode, kSelectorHeap);
}

// Long random runs: after every change the selector's pick equals the
// brute-force answer, whichever mode it is in.  Small update batches drive
// it to the heap, large ones back to scanning.
void run_against_brute_force(bool ratio, bool scaled, unsigned seed) {
  const int n = 300;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::uniform_real_distribution<double> positive(0.5, 2.0);
  std::uniform_real_distribution<double> mostly_positive(-0.002, 1.0);
  std::uniform_int_distribution<int> any_id(0, n - 1);
  std::vector<double> scale(n), weights(n), values(n);
  for (int id = 0; id < n; ++id) {
    scale[id] = positive(rng);
    weights[id] = positive(rng);
    values[id] = value(rng);
  }
  PricingWeightEstimate est{};
  est.estimate = scale.data();
  est.n = n;
  SelectorBox box(n, scaled ? &est : nullptr);
  const std::vector<double> *w = ratio ? &weights : nullptr;
  int heap_picks = 0, scan_picks = 0, none = 0;
  std::vector<int> ids;
  for (int round = 0; round < 600; ++round) {
    const int got = ratio ? selector_pick_ratio(&box.sel, values.data(), weights.data())
                          : selector_pick(&box.sel, values.data());
    ASSERT_EQ(got, brute_pick(values, w, scaled ? scale.data() : nullptr)) << "round " << round;
    (box.sel.mode == kSelectorHeap ? heap_picks : scan_picks)++;
    none += got < 0;
    // The pick leaves the candidates (it becomes basic), a few others move.
    // In the second half new values are mostly positive, so the candidates
    // run out now and then.
    ids.clear();
    if (got >= 0) {
      values[got] = 0.0;
      ids.push_back(got);
    }
    const int batch = (round / 150) % 2 == 0 ? 3 : 200;
    for (int k = 0; k < batch; ++k) {
      const int id = any_id(rng);
      values[id] = round < 300 ? value(rng) : mostly_positive(rng);
      ids.push_back(id);  // an id may be listed twice
    }
    if (ratio) {
      selector_update_ratio(&box.sel, values.data(), weights.data(),
                            static_cast<int>(ids.size()), ids.data());
    } else {
      selector_update(&box.sel, values.data(), static_cast<int>(ids.size()), ids.data());
    }
    if (round % 97 == 96) {  // a wholesale change the owner reports by invalidating
      for (double &v : values) v = round < 300 ? value(rng) : mostly_positive(rng);
      selector_invalidate(&box.sel);
    }
  }
  EXPECT_GT(heap_picks, 100);
  EXPECT_GT(scan_picks, 100);
  EXPECT_GT(none, 0);
}

TEST(Selector, AgreesWithBruteForce) {
  run_against_brute_force(false, false, 1);
  run_against_brute_force(false, true, 2);
  run_against_brute_force(true, true, 3);
}

TEST(Selector, OddSizesStayInsideTheirBlock) {
  for (int n : {1, 2, 3, 7}) {
    SelectorBox box(n);
    std::vector<double> values(n);
    for (int id = 0; id < n; ++id) values[id] = -1.0 - id;
    box.sel.mode = kSelectorHeap;
    EXPECT_EQ(selector_pick(&box.sel, values.data()), n - 1);
    EXPECT_EQ(box.sel.heap.count, n);
  }
}

}  // namespace
