// The simplex records: every header compiles on its own and together, and
// the fixed constants and layout facts other code relies on hold.
#include <gtest/gtest.h>

#include <cstddef>

#include "simplex/common/compress.h"
#include "simplex/common/crash.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/perturb.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_state.h"
#include "simplex/common/ratio.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "simplex/common/strong.h"

namespace {

TEST(SimplexRecords, SharedConstants) {
  EXPECT_EQ(kSplxNone, 2100000000);
  EXPECT_EQ(kSplxInfinity, 1e75);
  EXPECT_EQ(kSplxBasicMark, 1e37);
  EXPECT_EQ(kMarkFixed, 2);
  EXPECT_EQ(kMarkRepaired, 32);
  EXPECT_EQ(kMarkCandidate, 33);
  EXPECT_EQ(kDirUp, 'I');
  EXPECT_EQ(kDirDown, 'D');
}

TEST(SimplexRecords, RatioScoresMatchTheirDefinitions) {
  // A slack counts like a column of 0.9999 nonzeros in both scores.
  EXPECT_DOUBLE_EQ(kRatioDualSlackScore, 1.0 / 0.4999);
  EXPECT_DOUBLE_EQ(1.0 / kRatioDualSlackScore, kRatioPrimalSlackScore);
  EXPECT_EQ(kRatioCappedDivisor, kRatioCountCap + 1.0);
}

TEST(SimplexRecords, ValidWordsSitWhereTheFlagReadersLookForThem) {
  // Plain copy and cache: first word; partitioned copy: after the block pointer.
  EXPECT_EQ(offsetof(RowwiseCopy, valid), 0u);
  EXPECT_EQ(offsetof(PivotRowCache, valid), 0u);
  EXPECT_EQ(offsetof(PartitionedRowwiseCopy, valid), sizeof(void *));
  // The plain block reserves a fixed header for the record.
  EXPECT_LE(sizeof(RowwiseCopy), static_cast<size_t>(kRowwiseHeaderBytes));
}

TEST(SimplexRecords, ModeCodes) {
  EXPECT_EQ(kSelectorScan, 1);
  EXPECT_EQ(kSelectorHeap, 0);
  EXPECT_EQ(WEST_OFF, 4);
  EXPECT_EQ(WEST_PRIMAL_MARKED, 7);
  EXPECT_EQ(kWeightEstimateMinSize, 3e7);
  EXPECT_EQ(kCompressMaxEntries, 30);
}

}  // namespace
