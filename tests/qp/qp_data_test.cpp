// The quadratic objective: loading and copying Q with its checks, the
// queries, single-coefficient changes, scaling, cloning, and Q kept in step
// with the problem's column changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "problem/problem.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "qp/qp_data.h"
#include "simplex/common/scaling.h"
#include "problem_fixture.h"
#include "zolva.h"

namespace {

using Dense = std::vector<std::vector<double>>;  // dense[i][j] = q(i, j)

struct Entry {
  int row, col;
  double value;
};

// Q column-wise from triplets, columns end to end in column order.
struct Columns {
  std::vector<int> beg, cnt, ind;
  std::vector<double> val;
  Columns(int n, const std::vector<Entry> &entries, int extra = 0)
      : beg(n + extra), cnt(n + extra) {
    for (int j = 0; j < n; ++j) {
      beg[j] = static_cast<int>(ind.size());
      for (const Entry &e : entries) {
        if (e.col != j) continue;
        ind.push_back(e.row);
        val.push_back(e.value);
      }
      cnt[j] = static_cast<int>(ind.size()) - beg[j];
    }
    // One spare slot at least: the arrays must exist even for an empty Q.
    ind.resize(ind.size() + std::max(extra, 1));
    val.resize(val.size() + std::max(extra, 1));
  }
};

// Both triangles of the entries of a dense symmetric matrix.
std::vector<Entry> entries_of(const Dense &q) {
  std::vector<Entry> out;
  for (size_t j = 0; j < q.size(); ++j)
    for (size_t i = 0; i < q.size(); ++i)
      if (q[i][j] != 0.0) out.push_back({static_cast<int>(i), static_cast<int>(j), q[i][j]});
  return out;
}

// Q of lp as a dense matrix, read through ZLVgetquad.
Dense read_dense(ZLVenv env, ZLVlp lp) {
  const int n = ZLVgetnumcols(env, lp);
  Dense q(n, std::vector<double>(n, 0.0));
  if (n == 0) return q;
  int nz = 0, surplus = 0;
  std::vector<int> beg(n);
  const int sizing = ZLVgetquad(env, lp, &nz, beg.data(), nullptr, nullptr, 0, &surplus, 0, n - 1);
  EXPECT_EQ(sizing, nz > 0 ? ZLV_ERR_ARRAY_TOO_SHORT : 0);
  std::vector<int> ind(nz + 1);
  std::vector<double> val(nz + 1);
  EXPECT_EQ(ZLVgetquad(env, lp, &nz, beg.data(), ind.data(), val.data(), nz, &surplus, 0, n - 1),
            0);
  for (int j = 0; j < n; ++j) {
    const int end = j + 1 < n ? beg[j + 1] : nz;
    for (int p = beg[j]; p < end; ++p) q[ind[p]][j] = val[p];
  }
  return q;
}

const QMatrix *qmat(ZLVlp lp) { return qp_matrix(lp); }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct QpTest : ProblemFixture {
  // A library-owned problem with n columns (objective 1, bounds 0..10) and
  // one ranged row over all of them, so that a range column follows the
  // structural ones.
  void make_owned(int n, int objsen = 1) {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "q");
    ASSERT_EQ(st, 0);
    ASSERT_EQ(ZLVchgobjsen(env(), lp, objsen), 0);
    std::vector<double> obj(n, 1.0), lb(n, 0.0), ub(n, 10.0);
    ASSERT_EQ(ZLVnewcols(env(), lp, n, obj.data(), lb.data(), ub.data(), nullptr, nullptr), 0);
    const double rhs = 1.0, rng = 4.0;
    const char sense = 'R';
    ASSERT_EQ(ZLVnewrows(env(), lp, 1, &rhs, &sense, &rng, nullptr), 0);
    std::vector<int> rows(n, 0), cols(n);
    std::vector<double> ones(n, 1.0);
    for (int j = 0; j < n; ++j) cols[j] = j;
    ASSERT_EQ(ZLVchgcoeflist(env(), lp, n, rows.data(), cols.data(), ones.data()), 0);
  }

  // A problem on the caller's arrays (column space colspace) with n columns
  // and one 'L' row.
  struct CallerLp {
    std::vector<double> obj, rhs{4.0}, lb, ub, matval;
    std::vector<int> matbeg, matcnt, matind;
    std::string sense = "L";
  } caller;
  void make_caller(int n, int colspace) {
    CallerLp &c = caller;
    c.obj.assign(colspace, 1.0);
    c.lb.assign(colspace, 0.0);
    c.ub.assign(colspace, 10.0);
    c.matbeg.assign(colspace, 0);
    c.matcnt.assign(colspace, 0);
    c.matind.assign(colspace, 0);
    c.matval.assign(colspace, 1.0);
    for (int j = 0; j < n; ++j) {
      c.matbeg[j] = j;
      c.matcnt[j] = 1;
    }
    lp = ZLVloadlp(env(), "c", n, 1, 1, c.obj.data(), c.rhs.data(), c.sense.data(),
                   c.matbeg.data(), c.matcnt.data(), c.matind.data(), c.matval.data(),
                   c.lb.data(), c.ub.data(), nullptr, colspace, 1, colspace);
    ASSERT_NE(lp, nullptr);
  }

  int copy(int n, const std::vector<Entry> &entries) {
    Columns c(n, entries);
    return ZLVcopyquad(env(), lp, c.beg.data(), c.cnt.data(), c.ind.data(), c.val.data());
  }
};

// ---- Loading and its checks ------------------------------------------------------------

TEST_F(QpTest, CopyChecksSymmetrySignAndIndices) {
  struct Case {
    const char *what;
    int objsen;
    std::vector<Entry> entries;
    int data_check;
    int expected;
    int kind;  // when loaded
  };
  const std::vector<Case> cases = {
      {"pair", 1, {{0, 1, 2.0}, {1, 0, 2.0}}, 0, 0, kQGeneral},
      {"one half only", 1, {{0, 1, 2.0}}, 0, ZLV_ERR_Q_NOT_SYMMETRIC, 0},
      {"unequal halves", 1, {{0, 1, 2.0}, {1, 0, 3.0}}, 0, ZLV_ERR_Q_UNEQUAL_OFF_DIAGONAL, 0},
      {"zero halves", 1, {{0, 1, 0.0}}, 0, ZLV_ERR_Q_NOT_SYMMETRIC, 0},
      {"diagonal", 1, {{0, 0, 1.0}, {2, 2, 3.0}}, 0, 0, kQDiagonal},
      {"zero diagonal entry", 1, {{1, 1, 0.0}}, 0, 0, kQDiagonal},
      {"negative diagonal", 1, {{0, 0, 1.0}, {2, 2, -3.0}}, 0,
       ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE, 0},
      {"negative, maximizing", -1, {{0, 0, -1.0}}, 0, 0, kQDiagonal},
      {"positive, maximizing", -1, {{0, 0, 1.0}}, 0, ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE, 0},
      {"indefinite but general", 1, {{0, 0, -1.0}, {0, 1, 1.0}, {1, 0, 1.0}}, 0, 0, kQGeneral},
      // Stored zeros off the diagonal leave Q diagonal, with its sign test.
      {"zeros off the diagonal", 1, {{0, 0, 1.0}, {0, 1, 0.0}, {1, 0, 0.0}}, 0, 0, kQDiagonal},
      {"negative diagonal beside zeros", 1, {{0, 0, -1.0}, {0, 1, 0.0}, {1, 0, 0.0}}, 0,
       ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE, 0},
      // Column 0 marks row 2 before the test of row 1, whose mirror in
      // column 1 is missing.
      {"mirror missing, its row marked earlier", 1, {{2, 0, 1.0}, {0, 2, 1.0}, {1, 2, 1.0}}, 0,
       ZLV_ERR_Q_NOT_SYMMETRIC, 0},
      // Values that are not numbers are refused whatever the data check says.
      {"NaN diagonal", 1, {{1, 1, kNaN}}, 0, ZLV_ERR_NAN_ENTRY, 0},
      {"NaN diagonal, data check on", 1, {{1, 1, kNaN}}, 1, ZLV_ERR_NAN_ENTRY, 0},
      {"infinite pair", 1, {{0, 1, kInf}, {1, 0, kInf}}, 0, ZLV_ERR_NAN_ENTRY, 0},
      // Row indices are checked whatever the data check says.
      {"row beyond n", 1, {{7, 0, 1.0}}, 0, ZLV_ERR_COL_INDEX_RANGE, 0},
      {"negative row", 1, {{-1, 2, 1.0}}, 1, ZLV_ERR_COL_INDEX_RANGE, 0},
      {"row twice", 1, {{0, 0, 1.0}, {0, 0, 1.0}}, 0, ZLV_ERR_DUPLICATE_ENTRY, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    make_owned(3, c.objsen);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, c.data_check), 0);
    EXPECT_EQ(copy(3, c.entries), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_QP);
      EXPECT_EQ(qmat(lp)->kind, c.kind);
    } else {
      EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_LP);
      EXPECT_EQ(lp->qp, nullptr);
    }
    ZLVfreeprob(env(), &lp);
  }
}

TEST_F(QpTest, LoadersKeepToTheirMemoryModel) {
  make_owned(2);
  Columns c(2, {{0, 0, 1.0}});
  double sep[2] = {1.0, 2.0};
  EXPECT_EQ(ZLVloadquad(env(), lp, c.beg.data(), c.cnt.data(), c.ind.data(), c.val.data(), 1),
            ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  EXPECT_EQ(ZLVloadqpsep(env(), lp, sep), ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  EXPECT_EQ(ZLVcopyquad(env(), lp, c.beg.data(), nullptr, c.ind.data(), c.val.data()),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVcopyqpsep(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_MIP), 0);
  EXPECT_EQ(ZLVcopyqpsep(env(), lp, sep), ZLV_ERR_NOT_FOR_MIP);
  ZLVfreeprob(env(), &lp);

  make_caller(2, 4);
  EXPECT_EQ(ZLVcopyquad(env(), lp, c.beg.data(), c.cnt.data(), c.ind.data(), c.val.data()),
            ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  EXPECT_EQ(ZLVcopyqpsep(env(), lp, sep), ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  // A segment reaching past qmatsz is refused before anything reads it.
  EXPECT_EQ(ZLVloadquad(env(), lp, c.beg.data(), c.cnt.data(), c.ind.data(), c.val.data(), 0),
            ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_LP);
}

// A refused load, copy or change leaves the problem as it was: its Q, its
// type and its solution.
TEST_F(QpTest, RefusedSettersKeepTheProblem) {
  const Dense q0 = {{2, 0, 0}, {0, 0, 0}, {0, 0, 3}};
  using Setter = std::function<int(QpTest &)>;
  const struct {
    const char *what;
    Setter call;
    int expected;
  } cases[] = {
      {"copy, one half", [](QpTest &t) { return t.copy(3, {{0, 1, 1.0}}); },
       ZLV_ERR_Q_NOT_SYMMETRIC},
      {"copy, unequal halves", [](QpTest &t) { return t.copy(3, {{0, 1, 1.0}, {1, 0, 2.0}}); },
       ZLV_ERR_Q_UNEQUAL_OFF_DIAGONAL},
      {"copy, negative diagonal", [](QpTest &t) { return t.copy(3, {{1, 1, -1.0}}); },
       ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE},
      {"copy, row beyond n", [](QpTest &t) { return t.copy(3, {{3, 0, 1.0}}); },
       ZLV_ERR_COL_INDEX_RANGE},
      {"copy, NaN", [](QpTest &t) { return t.copy(3, {{0, 0, kNaN}}); }, ZLV_ERR_NAN_ENTRY},
      {"separable copy, negative",
       [](QpTest &t) {
         const double sep[] = {1, -1, 1};
         return ZLVcopyqpsep(t.env(), t.lp, sep);
       },
       ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE},
      {"separable copy, infinite",
       [](QpTest &t) {
         const double sep[] = {1, kInf, 1};
         return ZLVcopyqpsep(t.env(), t.lp, sep);
       },
       ZLV_ERR_NAN_ENTRY},
      {"change to NaN", [](QpTest &t) { return ZLVchgqpcoef(t.env(), t.lp, 0, 0, kNaN); },
       ZLV_ERR_NAN_ENTRY},
      {"change to -infinity", [](QpTest &t) { return ZLVchgqpcoef(t.env(), t.lp, 0, 2, -kInf); },
       ZLV_ERR_NAN_ENTRY},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    make_owned(3);
    ASSERT_EQ(copy(3, entries_of(q0)), 0);
    ASSERT_EQ(ZLVbaropt(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    EXPECT_EQ(c.call(*this), c.expected);
    EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_QP);
    EXPECT_EQ(read_dense(env(), lp), q0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    ZLVfreeprob(env(), &lp);
  }

  // The caller's arrays: the loads and the changes they cannot take.
  make_caller(3, 3);
  double mine[] = {1, 2, 3};
  ASSERT_EQ(ZLVloadqpsep(env(), lp, mine), 0);
  double negative[] = {1, -2, 3};
  EXPECT_EQ(ZLVloadqpsep(env(), lp, negative), ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE);
  Columns half(3, {{0, 1, 1.0}});
  EXPECT_EQ(ZLVloadquad(env(), lp, half.beg.data(), half.cnt.data(), half.ind.data(),
                        half.val.data(), static_cast<int>(half.ind.size())),
            ZLV_ERR_Q_NOT_SYMMETRIC);
  EXPECT_EQ(ZLVchgqpcoef(env(), lp, 0, 1, 1.0), ZLV_ERR_CANNOT_CHANGE_OFF_DIAGONAL_ELEMENT);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_QP);
  EXPECT_EQ(read_dense(env(), lp), (Dense{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}));
}

// The changes of a coefficient and of the objective sense take a value of
// either sign, also where they leave a diagonal Q of the wrong sign for the
// sense (which its copy is refused for, ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE): a caller who
// turns a QP round one entry at a time passes through such a Q.  The
// barrier refuses it when it is solved (ZLV_ERR_Q_BAD_DIAGONAL, naming the count of bad
// columns), a diagonal Q and a general one alike, with presolve on or off,
// and so does a clone, which keeps Q as it is.  Turned round whole, the QP
// solves again.
TEST_F(QpTest, ChangesOfTheSignAreTakenAndRefusedAtTheSolve) {
  const Dense convex = {{2, 0}, {0, 3}}, concave = {{-2, 0}, {0, -3}};
  const Dense general = {{-1, 1}, {1, 2}};
  using Change = std::function<int(QpTest &)>;
  auto coef = [](int i, int j, double v) {
    return [=](QpTest &t) { return ZLVchgqpcoef(t.env(), t.lp, i, j, v); };
  };
  auto sense = [](int s) { return [=](QpTest &t) { return ZLVchgobjsen(t.env(), t.lp, s); }; };
  const struct {
    const char *what;
    int objsen;
    Dense q;
    Change call;
    Dense after;
    int bad;  // columns of the wrong sign the solve names; 0: it solves
  } cases[] = {
      {"negative diagonal value", 1, convex, coef(1, 1, -1.0), {{2, 0}, {0, -1}}, 1},
      {"positive value, maximizing", -1, concave, coef(0, 0, 1.0), {{1, 0}, {0, -3}}, 1},
      {"maximize a convex Q", 1, convex, sense(-1), convex, 2},
      {"minimize a concave Q", -1, concave, sense(1), concave, 2},
      {"the last pair removed from a negative diagonal", 1, general, coef(0, 1, 0.0),
       {{-1, 0}, {0, 2}}, 1},
      {"negative value of a general Q", 1, {{1, 1}, {1, 2}}, coef(1, 1, -1.0),
       {{1, 1}, {1, -1}}, 1},
      {"maximize a general Q", 1, {{2, 1}, {1, 2}}, sense(-1), {{2, 1}, {1, 2}}, 2},
      {"zero diagonal value", 1, convex, coef(1, 1, 0.0), {{2, 0}, {0, 0}}, 0},
      {"maximize a zero Q", 1, Dense{{0, 0}, {0, 0}}, sense(-1), Dense{{0, 0}, {0, 0}}, 0},
  };
  for (int presolve : {1, 0}) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (presolve ? "" : ", presolve off"));
      make_owned(2, c.objsen);
      ASSERT_EQ(copy(2, entries_of(c.q)), 0);
      EXPECT_EQ(c.call(*this), 0);
      EXPECT_EQ(read_dense(env(), lp), c.after);
      int st = 0;
      ZLVlp twin = ZLVcloneprob(env(), lp, &st);
      EXPECT_EQ(st, 0);
      for (ZLVlp p : {lp, twin}) {
        if (!p) continue;
        errors.text.clear();
        const int expected = c.bad ? ZLV_ERR_Q_BAD_DIAGONAL : 0;
        EXPECT_EQ(ZLVbaropt(env(), p), expected);
        EXPECT_EQ(ZLVhybbaropt(env(), p, -1), expected);
        if (c.bad) {
          const std::string text = "Q has negative or zero value diagonal components\n      on " +
                                   std::to_string(c.bad) + " quadratic variables";
          EXPECT_NE(errors.text.find(text), std::string::npos) << errors.text;
          EXPECT_NE(ZLVgetstat(env(), p), ZLV_STAT_OPTIMAL);
        } else {
          EXPECT_EQ(ZLVgetstat(env(), p), ZLV_STAT_OPTIMAL);
        }
      }
      ZLVfreeprob(env(), &twin);
      ZLVfreeprob(env(), &lp);
    }
  }

  // Turned round one step at a time, through a concave minimization, to the
  // maximization of -x'Qx/2: refused halfway, solved at the end.
  make_owned(2);
  ASSERT_EQ(copy(2, entries_of(convex)), 0);
  ASSERT_EQ(ZLVchgobjsen(env(), lp, -1), 0);
  EXPECT_EQ(ZLVbaropt(env(), lp), ZLV_ERR_Q_BAD_DIAGONAL);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 0, 0, -2.0), 0);
  EXPECT_EQ(ZLVbaropt(env(), lp), ZLV_ERR_Q_BAD_DIAGONAL);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 1, 1, -3.0), 0);
  EXPECT_EQ(ZLVbaropt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  ZLVfreeprob(env(), &lp);

  // A separable Q in the caller's array takes the change in that array.
  make_caller(2, 2);
  double mine[] = {1, 2};
  ASSERT_EQ(ZLVloadqpsep(env(), lp, mine), 0);
  EXPECT_EQ(ZLVchgqpcoef(env(), lp, 1, 1, -2.0), 0);
  EXPECT_EQ(mine[1], -2.0);
  EXPECT_EQ(ZLVchgobjsen(env(), lp, -1), 0);
  EXPECT_EQ(ZLVgetobjsen(env(), lp), -1);
  EXPECT_EQ(ZLVbaropt(env(), lp), ZLV_ERR_Q_BAD_DIAGONAL);
}

// Columns whose entries lie in reverse order: the first column ends beyond
// the last one, so the copy must size its arrays by the furthest end.
TEST_F(QpTest, CopyKeepsColumnsThatEndBeyondTheLastOne) {
  make_owned(2);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_QP_NZ_SPACE, 0), 0);
  const int beg[] = {40, 0};
  const int cnt[] = {2, 2};
  std::vector<int> ind(42, 0);
  std::vector<double> val(42, 0.0);
  ind[40] = 0, val[40] = 4.0, ind[41] = 1, val[41] = 1.0;
  ind[0] = 0, val[0] = 1.0, ind[1] = 1, val[1] = 5.0;
  ASSERT_EQ(ZLVcopyquad(env(), lp, beg, cnt, ind.data(), val.data()), 0);
  EXPECT_GE(qmat(lp)->qmatsz, 42);
  EXPECT_EQ(read_dense(env(), lp), (Dense{{4.0, 1.0}, {1.0, 5.0}}));
}

TEST_F(QpTest, EmptyQOfAProblemSwitchedToQp) {
  make_owned(3);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_QP), 0);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_QP);
  const QMatrix *q = qmat(lp);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->kind, kQDiagonal);
  EXPECT_EQ(q->nqcols + q->nentries + q->noffdiag, 0);
  EXPECT_EQ(q->qmatsz, 500);
  EXPECT_EQ(ZLVgetnumqpnz(env(), lp), 0);
  EXPECT_TRUE(qp_is_diagonal(lp));
}

// ---- Queries ---------------------------------------------------------------------------

TEST_F(QpTest, GetquadWithTooLittleSpace) {
  make_owned(5);
  // Five entries: the diagonal of columns 0..2 and the pair (3, 4).
  ASSERT_EQ(copy(5, {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 4, 1}, {4, 3, 1}}), 0);
  int nz = -1, surplus = 7;
  std::vector<int> beg(5, -1);
  EXPECT_EQ(ZLVgetquad(env(), lp, &nz, beg.data(), nullptr, nullptr, 0, &surplus, 0, 4),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(nz, 5);
  EXPECT_EQ(surplus, -5);
  EXPECT_EQ(beg, std::vector<int>(5, 0));
  // Space for three: the columns that no longer fit begin at the space.
  std::vector<int> ind(3);
  std::vector<double> val(3);
  EXPECT_EQ(ZLVgetquad(env(), lp, &nz, beg.data(), ind.data(), val.data(), 3, &surplus, 0, 4),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(beg, (std::vector<int>{0, 1, 2, 3, 3}));
  EXPECT_EQ(val, (std::vector<double>{1, 2, 3}));
  ZLVfreeprob(env(), &lp);

  make_owned(5);
  const double sep[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(ZLVcopyqpsep(env(), lp, sep), 0);
  EXPECT_EQ(ZLVgetquad(env(), lp, &nz, beg.data(), nullptr, nullptr, 0, &surplus, 0, 4),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(nz, 5);
  EXPECT_EQ(surplus, -5);
  EXPECT_EQ(beg, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(QpTest, QueriesOnProblemsWithAndWithoutQ) {
  make_owned(3);
  int nz = -1, surplus = -1;
  std::vector<int> beg(3, -1);
  EXPECT_EQ(ZLVgetquad(env(), lp, &nz, beg.data(), nullptr, nullptr, 0, &surplus, 0, 2), 0);
  EXPECT_EQ(beg, std::vector<int>(3, 0));
  EXPECT_EQ(nz + surplus, 0);
  double coef = 0;
  EXPECT_EQ(ZLVgetqpcoef(env(), lp, 0, 0, &coef), ZLV_ERR_NOT_QUADRATIC_PROGRAM);
  EXPECT_EQ(ZLVchgqpcoef(env(), lp, 0, 0, 1.0), ZLV_ERR_NOT_QUADRATIC_PROGRAM);
  EXPECT_EQ(ZLVgetnumqpnz(env(), lp), 0);

  ASSERT_EQ(copy(3, {{0, 2, 1.5}, {2, 0, 1.5}, {1, 1, 2.0}}), 0);
  EXPECT_EQ(ZLVgetnumqpnz(env(), lp), 3);
  EXPECT_EQ(ZLVgetnumquad(env(), lp), 3);
  EXPECT_EQ(ZLVgetqpcoef(env(), lp, 2, 0, &coef), 0);
  EXPECT_EQ(coef, 1.5);
  EXPECT_EQ(ZLVgetqpcoef(env(), lp, 0, 0, &coef), 0);
  EXPECT_EQ(coef, 0.0);
  EXPECT_EQ(ZLVgetqpcoef(env(), lp, 0, 3, &coef), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVchgqpcoef(env(), lp, -1, 0, 1.0), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVgetquad(env(), lp, &nz, beg.data(), nullptr, nullptr, 0, &surplus, 1, 3),
            ZLV_ERR_INDEX_RANGE);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_ZEROED_QP), 0);
  EXPECT_EQ(ZLVchgqpcoef(env(), lp, 0, 0, 1.0), ZLV_ERR_NOT_SINGLE_PROBLEM);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_ZEROED_QP);
}

// ---- Changes ---------------------------------------------------------------------------

TEST_F(QpTest, ChangesMoveBetweenKinds) {
  make_owned(4);
  ASSERT_EQ(copy(4, {{0, 1, 1.0}, {1, 0, 1.0}, {2, 2, 2.0}}), 0);
  EXPECT_EQ(qmat(lp)->kind, kQGeneral);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 0, 1, 0.0), 0);
  EXPECT_EQ(qmat(lp)->kind, kQDiagonal);
  EXPECT_EQ(ZLVgetnumqpnz(env(), lp), 1);
  EXPECT_EQ(ZLVgetnumquad(env(), lp), 1);
  ZLVfreeprob(env(), &lp);

  // A separable Q in library arrays becomes general storage.
  make_owned(4);
  const double sep[] = {1, 0, 3, 4};
  ASSERT_EQ(ZLVcopyqpsep(env(), lp, sep), 0);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 2, 3, 1.5), 0);
  const QMatrix *q = qmat(lp);
  EXPECT_EQ(q->kind, kQGeneral);
  EXPECT_EQ(q->noffdiag, 2);
  EXPECT_EQ(read_dense(env(), lp), (Dense{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 3, 1.5},
                                          {0, 0, 1.5, 4}}));
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 1, 1, 5.0), 0);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 0, 3, -1.0), 0);
  EXPECT_EQ(read_dense(env(), lp), (Dense{{1, 0, 0, -1}, {0, 5, 0, 0}, {0, 0, 3, 1.5},
                                          {-1, 0, 1.5, 4}}));
  ZLVfreeprob(env(), &lp);

  // In the caller's array only the diagonal may change.
  make_caller(4, 4);
  double mine[] = {1, 0, 3, 4};
  ASSERT_EQ(ZLVloadqpsep(env(), lp, mine), 0);
  EXPECT_EQ(ZLVchgqpcoef(env(), lp, 2, 3, 1.5), ZLV_ERR_CANNOT_CHANGE_OFF_DIAGONAL_ELEMENT);
  EXPECT_EQ(ZLVchgqpcoef(env(), lp, 2, 3, 0.0), ZLV_ERR_CANNOT_CHANGE_OFF_DIAGONAL_ELEMENT);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 1, 1, 2.0), 0);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 0, 0, 0.0), 0);
  EXPECT_EQ(mine[0], 0.0);
  EXPECT_EQ(mine[1], 2.0);
  EXPECT_EQ(ZLVgetnumquad(env(), lp), 3);
  EXPECT_EQ(qmat(lp)->qcols[0], 1);
}

TEST_F(QpTest, CallerArraysFillUpAndLibraryArraysGrow) {
  // Caller arrays with room for 4 entries: the diagonal (2 entries) plus one
  // pair fits, after the columns are packed and moved; a second pair does not.
  make_caller(3, 3);
  Columns c(3, {{0, 0, 1.0}, {2, 2, 1.0}}, 2);
  c.beg = {2, 2, 0};  // column 0 after column 2, with a gap at position 1
  c.ind = {2, 9, 0, 9};
  c.val = {1.0, 0.0, 1.0, 0.0};
  ASSERT_EQ(ZLVloadquad(env(), lp, c.beg.data(), c.cnt.data(), c.ind.data(), c.val.data(), 4),
            0);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 0, 1, 2.0), 0);
  EXPECT_EQ(ZLVchgqpcoef(env(), lp, 1, 2, 3.0), ZLV_ERR_INSUFFICIENT_SPACE_QP_MATRIX);
  EXPECT_EQ(read_dense(env(), lp), (Dense{{1, 2, 0}, {2, 0, 0}, {0, 0, 1}}));
  ZLVfreeprob(env(), &lp);

  // Library arrays grow even when the growth parameter is smaller than a pair.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_QP_NZ_SPACE, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_QP_NZ_GROWTH, 1), 0);
  make_owned(3);
  ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_QP), 0);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 0, 2, 1.0), 0);
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 1, 1, 2.0), 0);
  EXPECT_EQ(read_dense(env(), lp), (Dense{{0, 0, 1}, {0, 2, 0}, {1, 0, 0}}));
  EXPECT_EQ(qmat(lp)->qmatsz, 3);
}

// ---- Scaling and clones ----------------------------------------------------------------

TEST_F(QpTest, ScaledProblemKeepsCallerValuesAtTheInterface) {
  make_owned(3);
  // Spread entries, so that the scaling has something to do.
  const int rows[] = {0, 0, 0};
  const int cols[] = {0, 1, 2};
  const double vals[] = {1e4, 1.0, 1e-3};
  ASSERT_EQ(ZLVchgcoeflist(env(), lp, 3, rows, cols, vals), 0);
  const Dense q = {{2, 0.5, 0}, {0.5, 3, 0.25}, {0, 0.25, 7}};
  ASSERT_EQ(copy(3, entries_of(q)), 0);
  scale_set_mode(env(), lp, 1);
  ASSERT_TRUE(lp_is_scaled(lp));
  const double *s = lp->data->colscale;
  ASSERT_NE(s[0], s[2]);
  double coef = 0;
  ASSERT_EQ(ZLVgetqpcoef(env(), lp, 1, 2, &coef), 0);
  EXPECT_DOUBLE_EQ(coef, 0.25);
  // The diagonal array holds q(j, j) / S(j)^2 for every column; at least
  // one of them has a factor other than 1.
  ASSERT_TRUE(s[0] != 1.0 || s[1] != 1.0 || s[2] != 1.0);
  for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(qmat(lp)->diag[j], q[j][j] / (s[j] * s[j])) << j;
  ASSERT_EQ(ZLVchgqpcoef(env(), lp, 0, 2, 1.75), 0);
  ASSERT_EQ(ZLVgetqpcoef(env(), lp, 2, 0, &coef), 0);
  EXPECT_DOUBLE_EQ(coef, 1.75);
  Dense want = q;
  want[0][2] = want[2][0] = 1.75;
  const Dense got = read_dense(env(), lp);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(got[i][j], want[i][j]) << i << "," << j;

  int st = -1;
  ZLVlp clone = ZLVcloneprob(env(), lp, &st);
  ASSERT_EQ(st, 0);
  const Dense cloned = read_dense(env(), clone);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(cloned[i][j], want[i][j]);
  ZLVfreeprob(env(), &clone);

  unscale_problem(env(), lp);
  const QMatrix *m = qmat(lp);
  EXPECT_DOUBLE_EQ(m->diag[1], 3.0);
  EXPECT_DOUBLE_EQ(m->qmatval[qp_find_entry(m, 2, 0)], 1.75);
}

// ---- Q in step with the problem's columns ----------------------------------------------

// Random column changes on a problem with a random symmetric Q, mirrored on
// a dense matrix.  Coefficient changes run in between so that insertion,
// moving and packing meet appended and deleted columns.
class QpColumnProperty : public QpTest, public ::testing::WithParamInterface<unsigned> {};

Dense random_q(std::mt19937 &rng, int n) {
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  std::uniform_int_distribution<int> pick(0, 3);
  const bool diagonal_only = pick(rng) == 0;
  Dense q(n, std::vector<double>(n, 0.0));
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i <= j; ++i) {
      if (pick(rng) != 0) continue;
      if (i == j) q[j][j] = std::abs(value(rng)) + 0.5;
      else if (!diagonal_only) q[i][j] = q[j][i] = value(rng);
    }
  }
  return q;
}

void expect_consistent(ZLVenv env, ZLVlp lp, const Dense &want, const std::string &step) {
  SCOPED_TRACE(step);
  ASSERT_EQ(read_dense(env, lp), want);
  const int n = static_cast<int>(want.size());
  int nz = 0, cols = 0, off = 0;
  for (int j = 0; j < n; ++j) {
    int in_col = 0;
    for (int i = 0; i < n; ++i) {
      in_col += want[i][j] != 0.0;
      off += i != j && want[i][j] != 0.0;
    }
    nz += in_col;
    cols += in_col > 0;
  }
  EXPECT_EQ(ZLVgetnumqpnz(env, lp), nz);
  EXPECT_EQ(ZLVgetnumquad(env, lp), cols);
  const QMatrix *q = qp_matrix(lp);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->noffdiag, off);
  if (q->kind != kQSeparable) {
    EXPECT_EQ(q->kind, off ? kQGeneral : kQDiagonal);
  }
  std::vector<double> diag(n + 1, -1.0);
  qp_get_diagonal(lp, diag.data());
  for (int j = 0; j < n; ++j) EXPECT_EQ(diag[j], want[j][j]) << j;
  EXPECT_EQ(diag[n], 0.0);  // the range column
  for (int k = 0; k < q->nqcols; ++k) EXPECT_EQ(q->qindex[q->qcols[k]], k);
}

TEST_P(QpColumnProperty, RandomColumnChangesMatchADenseMatrix) {
  std::mt19937 rng(GetParam());
  auto below = [&rng](int k) { return std::uniform_int_distribution<int>(0, k - 1)(rng); };
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_QP_NZ_SPACE, below(8)), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_QP_NZ_GROWTH, below(4)), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_COL_GROWTH, below(3)), 0);
  int n = 2 + below(6);
  make_owned(n);
  Dense want = random_q(rng, n);
  if (below(3) == 0) {
    std::vector<double> sep(n);
    for (int j = 0; j < n; ++j) sep[j] = want[j][j];
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        if (i != j) want[i][j] = 0.0;
    ASSERT_EQ(ZLVcopyqpsep(env(), lp, sep.data()), 0);
  } else {
    ASSERT_EQ(copy(n, entries_of(want)), 0);
  }
  expect_consistent(env(), lp, want, "loaded");
  for (int step = 0; step < 40; ++step) {
    std::string what;
    switch (below(7)) {
      case 0: {  // append columns
        const int k = 1 + below(3);
        ASSERT_EQ(ZLVnewcols(env(), lp, k, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        for (auto &row : want) row.resize(n + k, 0.0);
        want.resize(n + k, std::vector<double>(n + k, 0.0));
        n += k;
        what = "append " + std::to_string(k);
        break;
      }
      case 1: {  // delete a range
        if (n < 2) continue;
        const int first = below(n);
        const int last = first + below(std::min(3, n - first));
        ASSERT_EQ(ZLVdelcols(env(), lp, first, last), 0);
        want.erase(want.begin() + first, want.begin() + last + 1);
        for (auto &row : want) row.erase(row.begin() + first, row.begin() + last + 1);
        n -= last - first + 1;
        what = "delete " + std::to_string(first) + ".." + std::to_string(last);
        break;
      }
      case 2: {  // delete a set
        if (n == 0) continue;
        std::vector<int> del(n);
        for (int &d : del) d = below(3) == 0;
        ASSERT_EQ(ZLVdelsetcols(env(), lp, del.data()), 0);
        Dense next;
        for (int i = 0; i < n; ++i) {
          if (del[i] < 0) continue;
          std::vector<double> row;
          for (int j = 0; j < n; ++j)
            if (del[j] >= 0) row.push_back(want[i][j]);
          next.push_back(row);
        }
        want = next;
        n = static_cast<int>(want.size());
        what = "delete a set";
        break;
      }
      case 3:
      case 4: {  // change a coefficient
        if (n == 0) continue;
        const int i = below(n), j = below(n);
        const double v = below(3) == 0 ? 0.0 : 0.25 * (1 + below(8));
        const bool separable = qp_matrix(lp)->kind == kQSeparable;
        const int st = ZLVchgqpcoef(env(), lp, i, j, v);
        if (separable && i != j) {
          ASSERT_EQ(st, v == 0.0 ? ZLV_ERR_CANNOT_CHANGE_OFF_DIAGONAL_ELEMENT : 0);
        } else {
          ASSERT_EQ(st, 0);
        }
        if (st == 0) want[i][j] = want[j][i] = v;
        what = "change (" + std::to_string(i) + "," + std::to_string(j) + ")";
        break;
      }
      case 5: {  // through the zeroed QP and back: Q stays
        ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_ZEROED_QP), 0);
        ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_QP), 0);
        what = "zeroed and back";
        break;
      }
      default: {  // to a MIP (or an LP) and back: Q is dropped
        const int via = below(2) ? ZLV_PROB_MIP : ZLV_PROB_LP;
        ASSERT_EQ(ZLVchgprobtype(env(), lp, via), 0);
        EXPECT_EQ(lp->qp, nullptr);
        ASSERT_EQ(ZLVchgprobtype(env(), lp, ZLV_PROB_QP), 0);
        for (auto &row : want) std::fill(row.begin(), row.end(), 0.0);
        what = via == ZLV_PROB_MIP ? "MIP and back" : "LP and back";
        break;
      }
    }
    ASSERT_EQ(ZLVgetnumcols(env(), lp), n);
    expect_consistent(env(), lp, want, std::to_string(step) + ": " + what);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, QpColumnProperty, ::testing::Range(1u, 41u));

}  // namespace
