// Orderings of the normal matrices A·Aᵀ of the netlib models and of random
// sparse matrices: the graph is the one of A·Aᵀ without the dense columns,
// the permutation is one, and the factor statistics are those of an
// independent symbolic factorization.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "barrier/barrier_records.h"
#include "env/env.h"
#include "netlib_models.h"
#include "order/order.h"
#include "order/order_graph.h"
#include "order_fixture.h"
#include "test_support.h"

namespace {

// Columns longer than this share of the rows (and than 50) are left out,
// as the barrier's dense columns are.
std::vector<int> dense_flags(const ColumnMatrix &a) {
  std::vector<int> dense(a.cols, 0);
  for (int j = 0; j < a.cols; ++j) dense[j] = a.cnt[j] > std::max(50, a.rows / 10);
  return dense;
}

// Builds the graph through the library, checks it against the matrix, and
// checks both minimum-degree modes against the symbolic factorization.
void check_normal_orderings(ZLVenv env, ColumnMatrix &a, const std::string &what) {
  const std::vector<int> dense = dense_flags(a);
  const Graph expected = a.normal_graph(dense);
  NormalOrderingContext context = a.normal_context(dense.data());
  for (int kind : {ORDER_MINIMUM_DEGREE, ORDER_MINIMUM_FILL}) {
    if (kind == ORDER_MINIMUM_FILL && a.rows > 3000) continue;  // the fill scores' scans are slow
    const int n = a.rows;
    std::vector<int> degree(n + 1, 0), scratch(n), marks(n, 0), perm(n);
    std::vector<int *> lists(n, nullptr);
    int64_t total = 0;
    ASSERT_EQ(adjacency_normal(nullptr, &context, &total, degree.data(), lists.data(),
                               scratch.data(), marks.data()),
              0);
    int64_t expected_total = 0;
    for (int i = 0; i < n; ++i) {
      expected_total += int64_t(expected[i].size());
      std::vector<int> got(lists[i], lists[i] + degree[i]);
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, expected[i]) << what << " row " << i;
      EXPECT_EQ(lists[i] == nullptr, degree[i] == 0) << what << " row " << i;
    }
    EXPECT_EQ(total, expected_total) << what;
    int nonzeros = 0;
    double operations = 0.0;
    const int status = ordering_run(reinterpret_cast<Environment *>(env), n, degree.data(),
                                    lists.data(), kind, 1, perm.data(), &nonzeros, &operations, 0.0,
                                    0);
    ordering_graph_free(n, lists.data());
    ASSERT_EQ(status, 0) << what;
    ASSERT_TRUE(is_permutation(perm, n)) << what;
    const FactorCounts ref = symbolic_counts(expected, perm);
    EXPECT_EQ(nonzeros, ref.nonzeros) << what << " kind " << kind;
    EXPECT_DOUBLE_EQ(operations, ref.operations) << what << " kind " << kind;
  }
}

ColumnMatrix read_matrix(ZLVenv env, const std::string &file) {
  ColumnMatrix a;
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, "order");
  EXPECT_EQ(ZLVreadcopyprob(env, lp, file.c_str(), nullptr), 0) << file;
  a.rows = ZLVgetnumrows(env, lp);
  a.cols = ZLVgetnumcols(env, lp);
  const int nz = ZLVgetnumnz(env, lp);
  a.beg.resize(a.cols);
  a.ind.resize(nz);
  a.val.resize(nz);
  int got = 0, surplus = 0;
  if (a.cols) {
    EXPECT_EQ(ZLVgetcols(env, lp, &got, a.beg.data(), a.ind.data(), a.val.data(), nz, &surplus, 0,
                         a.cols - 1),
              0);
  }
  a.cnt.resize(a.cols);
  for (int j = 0; j < a.cols; ++j) a.cnt[j] = (j + 1 < a.cols ? a.beg[j + 1] : got) - a.beg[j];
  ZLVfreeprob(env, &lp);
  a.finish();
  return a;
}

class NormalOrdering : public testing::TestWithParam<NetlibModel> {};

TEST_P(NormalOrdering, NetlibFactorCountsAreExact) {
  const NetlibModel &m = GetParam();
  if (m.name == "data_missing" || netlib_dir().empty())
    GTEST_SKIP() << "netlib models not found (set ZOLVA_DATA to the data folder)";
  DataEnvFixture fx;
  ColumnMatrix a = read_matrix(fx.env, netlib_dir() + "/" + m.name + ".mps.gz");
  ASSERT_GT(a.rows, 0);
  check_normal_orderings(fx.env, a, m.name);
}

INSTANTIATE_TEST_SUITE_P(Netlib, NormalOrdering, testing::ValuesIn(all_models()), test_name);

TEST(NormalOrderingRandom, FactorCountsAreExact) {
  EnvFixture fx;
  std::mt19937 rng(3);
  for (int trial = 0; trial < 30; ++trial) {
    const int m = 20 + 13 * trial, n = m + trial * 5;
    ColumnMatrix a = random_matrix(rng, m, n, 1 + trial % 4);
    check_normal_orderings(fx.env, a, "random " + std::to_string(trial));
  }
}

}  // namespace
