// The presolve of problems with a quadratic objective: empty quadratic
// columns fixed at their minimiser, the forced reduction settings, and the
// refusals of a Q that is not convex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "env/env.h"
#include "presolve/presolve.h"
#include "presolve/qp_driver.h"
#include "presolve/record.h"
#include "problem/problem.h"
#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct QpPresolveTest : ProblemFixture {
  // Columns with the given costs and bounds, rows given densely (sense 'G',
  // right-hand side rhs), and Q given densely (row-major, n×n).
  void make(const std::vector<double> &obj, const std::vector<double> &lb,
            const std::vector<double> &ub, const std::vector<std::vector<double>> &rows,
            const std::vector<double> &rhs, const std::vector<double> &q) {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "qp");
    ASSERT_NE(lp, nullptr);
    const int n = static_cast<int>(obj.size());
    ASSERT_EQ(ZLVnewcols(env(), lp, n, obj.data(), lb.data(), ub.data(), nullptr, nullptr), 0);
    for (size_t r = 0; r < rows.size(); ++r) {
      std::vector<int> ind;
      std::vector<double> val;
      for (int j = 0; j < n; ++j)
        if (rows[r][j] != 0.0) {
          ind.push_back(j);
          val.push_back(rows[r][j]);
        }
      int beg = 0;
      char sense = 'G';
      ASSERT_EQ(ZLVaddrows(env(), lp, 0, 1, static_cast<int>(ind.size()), &rhs[r], &sense, &beg,
                           ind.data(), val.data(), nullptr, nullptr),
                0);
    }
    std::vector<int> beg, cnt, ind;
    std::vector<double> val;
    for (int j = 0; j < n; ++j) {
      beg.push_back(static_cast<int>(ind.size()));
      for (int i = 0; i < n; ++i)
        if (q[static_cast<size_t>(i) * n + j] != 0.0) {
          ind.push_back(i);
          val.push_back(q[static_cast<size_t>(i) * n + j]);
        }
      cnt.push_back(static_cast<int>(ind.size()) - beg.back());
    }
    ASSERT_EQ(ZLVcopyquad(env(), lp, beg.data(), cnt.data(), ind.data(), val.data()), 0);
  }
  int driver() {
    return pre_qp_driver(reinterpret_cast<Environment *>(env()), reinterpret_cast<Problem *>(lp));
  }
  const PresolveRecord *record() { return reinterpret_cast<Problem *>(lp)->presolve; }
};

// An empty column's c x + q x²/2 is least at -c/q within its bounds; the
// fixings' objective terms go to the offset: 4x + x² on [0,10] is fixed at
// 0 (term 0), -4x + x² at 2 (term -4), -40x + x² at 10 (term -300).
TEST_F(QpPresolveTest, EmptyQuadraticColumnsAreFixedAtTheirMinimiser) {
  make({4, -4, -40}, {0, 0, 0}, {10, 10, 10}, {}, {}, {2, 0, 0, 0, 2, 0, 0, 0, 2});
  ASSERT_EQ(driver(), 0) << errors.text;
  ASSERT_NE(record(), nullptr);
  EXPECT_EQ(record()->cols_gone, 3);
  EXPECT_DOUBLE_EQ(record()->objoffset, -304.0);
}

// The caller's REDUCE 0 does not stop the reductions of the QP presolve,
// and reads 0 again afterwards.  The row x0 >= 1 is a singleton bound.
TEST_F(QpPresolveTest, ReductionsRunWhateverTheCallersSetting) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 0), 0);
  make({1, 1}, {0, 0}, {10, 10}, {{1, 0}, {1, 1}}, {1, 2}, {2, 0, 0, 2});
  ASSERT_EQ(driver(), 0) << errors.text;
  ASSERT_NE(record(), nullptr);
  EXPECT_GE(record()->rows_gone, 1);
  int reduce = -1;
  ASSERT_EQ(ZLVgetintparam(env(), ZLV_PARAM_REDUCE, &reduce), 0);
  EXPECT_EQ(reduce, 0);
}

// A convex Q turned concave by a change of the objective sense or of a
// coefficient is refused with the count of its columns of the wrong sign,
// whether or not they have matrix entries: an empty column of a concave
// term has its optimum at a bound, and -c/q is its worst point (-4x - x²
// on [0, 10] would be fixed at -2 clamped to 0).  An indefinite
// non-diagonal Q is refused by its factor.  None leaves a record.  A
// semidefinite one is presolved.
TEST_F(QpPresolveTest, NonConvexQIsRefused) {
  make({1, 1}, {0, 0}, {10, 10}, {{1, 1}}, {1}, {2, 0, 0, 0});
  ASSERT_EQ(ZLVchgobjsen(env(), lp, -1), 0);
  EXPECT_EQ(driver(), -ZLV_ERR_Q_BAD_DIAGONAL);
  EXPECT_NE(errors.text.find("Q has negative or zero value diagonal components\n      on 1 "
                             "quadratic variables"),
            std::string::npos)
      << errors.text;
  EXPECT_EQ(record(), nullptr);
  ZLVfreeprob(env(), &lp);
  for (double cost : {4.0, -4.0}) {
    SCOPED_TRACE(cost);
    errors.text.clear();
    make({1, cost}, {0, 0}, {10, 10}, {{1, 0}}, {1}, {2, 0, 0, 2});
    ASSERT_EQ(ZLVchgqpcoef(env(), lp, 1, 1, -2.0), 0);
    EXPECT_EQ(driver(), -ZLV_ERR_Q_BAD_DIAGONAL);
    EXPECT_NE(errors.text.find("on 1 quadratic variables"), std::string::npos) << errors.text;
    EXPECT_EQ(record(), nullptr);
    ZLVfreeprob(env(), &lp);
  }
  make({1, 1}, {0, 0}, {10, 10}, {{1, 1}}, {1}, {1, 2, 2, 1});
  EXPECT_EQ(driver(), ZLV_ERR_Q_NOT_PSD);
  EXPECT_EQ(record(), nullptr);
  ZLVfreeprob(env(), &lp);
  make({1, 1}, {0, 0}, {10, 10}, {{1, 1}}, {1}, {2, 1, 1, 2});
  EXPECT_EQ(driver(), 0);
  EXPECT_NE(record(), nullptr);
}

// The names, bounds and quadratic diagonal of the reduced problem's
// columns, and the names of its rows.
struct ReducedView {
  std::vector<std::string> cols, rows;
  std::vector<double> lb, ub, q;
};
ReducedView view_reduced(ZLVenv env, ZLVlp lp) {
  ReducedView v;
  ZLVlp red = nullptr;
  EXPECT_EQ(ZLVgetredlp(env, lp, &red), 0);
  if (!red) return v;
  const int n = ZLVgetnumcols(env, red), m = ZLVgetnumrows(env, red);
  std::vector<char *> names(std::max(n, m) + 1);
  std::vector<char> store(4096);
  int surplus = 0;
  if (n > 0 && ZLVgetcolname(env, red, names.data(), store.data(), 4096, &surplus, 0, n - 1) == 0)
    for (int j = 0; j < n; ++j) v.cols.emplace_back(names[j]);
  if (m > 0 && ZLVgetrowname(env, red, names.data(), store.data(), 4096, &surplus, 0, m - 1) == 0)
    for (int i = 0; i < m; ++i) v.rows.emplace_back(names[i]);
  v.lb.resize(n);
  v.ub.resize(n);
  v.q.resize(n);
  if (n > 0) {
    EXPECT_EQ(ZLVgetlb(env, red, v.lb.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetub(env, red, v.ub.data(), 0, n - 1), 0);
  }
  for (int j = 0; j < n; ++j) EXPECT_EQ(ZLVgetqpcoef(env, red, j, j, &v.q[j]), 0);
  return v;
}

void name_all(ZLVenv env, ZLVlp lp) {
  char name[16];
  for (int j = 0; j < ZLVgetnumcols(env, lp); ++j) {
    std::snprintf(name, sizeof name, "x%d", j);
    ASSERT_EQ(ZLVchgname(env, lp, 'c', j, name), 0);
  }
  for (int i = 0; i < ZLVgetnumrows(env, lp); ++i) {
    std::snprintf(name, sizeof name, "r%d", i);
    ASSERT_EQ(ZLVchgname(env, lp, 'r', i, name), 0);
  }
}

// A dense Q gains one free column QY<k> with diagonal σ and one row QR<k>
// per column of its factor, after the original ones, and the original
// columns lose their quadratic terms; a diagonal Q gains nothing.  A
// singular Q's factor column without a pivot would give y = 0 in a row of
// its own: that pair is left out.
TEST_F(QpPresolveTest, NonDiagonalQBecomesSeparable) {
  struct Case {
    const char *what;
    std::vector<double> q;
    int sense;
    std::vector<std::string> cols, rows;
  };
  const std::vector<Case> cases = {
      {"dense", {2, 1, 1, 2}, 1, {"x0", "x1", "QY0", "QY1"}, {"r0", "r1", "QR0", "QR1"}},
      {"dense, maximized", {-2, -1, -1, -2}, -1, {"x0", "x1", "QY0", "QY1"},
       {"r0", "r1", "QR0", "QR1"}},
      {"singular", {1, 1, 1, 1}, 1, {"x0", "x1", "QY0"}, {"r0", "r1", "QR0"}},
      // Nothing to reduce and nothing to add: no presolved problem at all.
      {"diagonal", {2, 0, 0, 2}, 1, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVfreeprob(env(), &lp);
    // Two rows that no reduction removes: x0 + x1 >= 1, x0 - x1 >= -1.
    make({1, 1}, {-5, -5}, {5, 5}, {{1, 1}, {1, -1}}, {1, -1}, c.q);
    ASSERT_EQ(ZLVchgobjsen(env(), lp, c.sense), 0);
    name_all(env(), lp);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
    ASSERT_EQ(driver(), 0) << errors.text;
    const ReducedView v = view_reduced(env(), lp);
    EXPECT_EQ(v.cols, c.cols);
    EXPECT_EQ(v.rows, c.rows);
    const bool separable = c.cols.size() > 2;
    for (size_t j = 0; j < v.q.size(); ++j) {
      if (j < 2) {
        EXPECT_EQ(v.q[j], separable ? 0.0 : c.q[j * 3]);
        continue;
      }
      EXPECT_EQ(v.q[j], c.sense);
      EXPECT_LE(v.lb[j], -ZLV_INFBOUND);
      EXPECT_GE(v.ub[j], ZLV_INFBOUND);
    }
  }
}

}  // namespace
