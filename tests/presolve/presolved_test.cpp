// Changes carried over to a presolved model: each compatible change is
// repeated on the reduced problem so that the next solve starts from it
// (and ends where a solve of the changed model from scratch ends); every
// other change warns and discards the record.  ZLVpreaddrows and
// ZLVprechgobj express changes through the reductions.
#include <algorithm>
#include <cmath>

#include "lp_checks.h"
#include "presolve_fixture.h"

namespace {

const char *const kRowsWarning = "Warning: Adding rows to the presolved model fails.\n";
const char *const kBoundsWarning = "Warning: Changing bounds of the presolved model fails.\n";

// min x0 + x1 + 2 x2 - x3 with x0 free in 2 x0 + x1 = 4 (substituted out),
// x2 fixed at 3, x3 <= 5 by a singleton row: x1 and x3 stay, with row 1.
const DenseLp kModel = {1, {1, 1, 2, -1}, {{2, 1, 0, 0}, {0, 1, 1, 1}, {0, 0, 0, 1}},
                        {4, 9, 5}, "ELL", {-kInf, 0, 3, 0}, {kInf, 10, 3, 10}, {}};

class PresolvedTest : public PresolveTest {
 protected:
  MessageCollector warnings;
  void SetUp() override {
    PresolveTest::SetUp();
    warnings.listen(env(), MessageCollector::kWarning);
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  }
  // Presolves p for the dual simplex with the given reductions; the record
  // follows changes.
  void presolve_with(const DenseLp &p, int reduce) {
    ZLVsetintparam(env(), ZLV_PARAM_REDUCE, reduce);
    load(p);
    ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
    ASSERT_NE(rec(), nullptr);
    ASSERT_NE(rec()->reduced, nullptr);
    ASSERT_EQ(rec()->follow, 1);
    warnings.text.clear();
  }
  Problem *reduced() { return rec()->reduced; }
  // The optimum of p solved from scratch without presolve.
  double fresh_optimum(const DenseLp &p) {
    int status = 0;
    ZLVlp other = ZLVcreateprob(env(), &status, "fresh");
    load_dense(env(), other, p);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    const double obj = solve_to_optimum(env(), other);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
    ZLVfreeprob(env(), &other);
    return obj;
  }
  // Solves lp (through the kept record) and expects the optimum of p.
  void expect_solves_as(const DenseLp &p) {
    const double want = fresh_optimum(p);
    ASSERT_EQ(ZLVdualopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double obj = 0;
    ASSERT_EQ(ZLVgetobjval(env(), lp, &obj), 0);
    EXPECT_NEAR(obj, want, 1e-9);
  }
  // Adds one row over the given entries to lp through add.
  template <typename Add>
  int add_row(Add add, const std::vector<int> &ind, const std::vector<double> &val, char sense,
              double rhs) {
    const int beg = 0;
    return add(static_cast<int>(ind.size()), &rhs, &sense, &beg, ind.data(), val.data());
  }
  int addrows(const std::vector<int> &ind, const std::vector<double> &val, char sense,
              double rhs) {
    return add_row(
        [&](int nz, const double *r, const char *s, const int *b, const int *i, const double *v) {
          return ZLVaddrows(env(), lp, 0, 1, nz, r, s, b, i, v, nullptr, nullptr);
        },
        ind, val, sense, rhs);
  }
  int preaddrows(const std::vector<int> &ind, const std::vector<double> &val, char sense,
                 double rhs) {
    return add_row(
        [&](int nz, const double *r, const char *s, const int *b, const int *i, const double *v) {
          return ZLVpreaddrows(env(), lp, 1, nz, r, s, b, i, v, nullptr);
        },
        ind, val, sense, rhs);
  }
};

// The model with one more row, dense.
DenseLp with_row(DenseLp p, const std::vector<double> &row, char sense, double rhs) {
  p.rows.push_back(row);
  p.sense.push_back(sense);
  p.rhs.push_back(rhs);
  return p;
}

TEST_F(PresolvedTest, RowsOverKeptColumnsGoToTheReducedProblem) {
  presolve_with(kModel, 1);
  ASSERT_EQ(addrows({1, 3}, {1, -1}, 'G', -2), 0);
  EXPECT_EQ(warnings.text, "");
  ASSERT_NE(rec(), nullptr);
  EXPECT_EQ(rec()->follow, 1);
  EXPECT_EQ(ZLVgetnumrows(env(), reduced()), 2);
  EXPECT_EQ(rec()->rowmap[3], 1);
  expect_solves_as(with_row(kModel, {0, 1, 0, -1}, 'G', -2));

  // A ranged row, or one over a removed column, cannot be carried over.
  for (const int column : {-1, 0, 2}) {
    SCOPED_TRACE(column);
    presolve_with(kModel, 1);
    ASSERT_EQ(column < 0 ? addrows({1}, {1}, 'R', 1) : addrows({column, 1}, {1, 1}, 'L', 8), 0);
    EXPECT_EQ(warnings.text, kRowsWarning);
    ASSERT_EQ(ZLVcompletelp(env(), lp), 0);
    EXPECT_EQ(rec(), nullptr);
  }
}

// Reduce 2 removes the empty column x2 at its lower bound, both rows stay.
const DenseLp kDualModel = {1, {1, 2, 1}, {{1, 1, 0}, {1, -1, 0}}, {2, 1}, "GL", {0, 0, 0},
                            {10, 10, 10}, {}};

TEST_F(PresolvedTest, BoundChanges) {
  struct Case {
    int reduce;
    char letter;
    double value;
    bool carried;
    double reduced_lb, reduced_ub;  // of the column afterwards
  };
  // Reduce 1 changes x3 of the model, [0, 10] there and [0, 5] in the
  // reduced problem; reduce 2 changes x0, [0, 10] on both sides.
  const Case cases[] = {
      {1, 'U', 4, true, 0, 4},   {1, 'U', 7, true, 0, 5},   {1, 'B', 2, true, 2, 2},
      {1, 'L', 1, true, 1, 5},   {1, 'U', 11, false, 0, 0}, {1, 'L', -1, false, 0, 0},
      {2, 'U', 12, true, 0, 12}, {2, 'L', -1, true, -1, 10}, {2, 'U', 4, false, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.reduce << " " << c.letter << " " << c.value);
    DenseLp p = c.reduce == 1 ? kModel : kDualModel;
    const int j = c.reduce == 1 ? 3 : 0;
    presolve_with(p, c.reduce);
    ASSERT_EQ(ZLVchgbds(env(), lp, 1, &j, &c.letter, &c.value), 0);
    if (!c.carried) {
      EXPECT_EQ(warnings.text, kBoundsWarning);
      EXPECT_EQ(rec(), nullptr);
      continue;
    }
    EXPECT_EQ(warnings.text, "");
    ASSERT_NE(rec(), nullptr);
    const int k = rec()->colmap[j];
    double lb = -1, ub = -1;
    ASSERT_EQ(ZLVgetlb(env(), reduced(), &lb, k, k), 0);
    ASSERT_EQ(ZLVgetub(env(), reduced(), &ub, k, k), 0);
    EXPECT_EQ(lb, c.reduced_lb);
    EXPECT_EQ(ub, c.reduced_ub);
    if (c.letter != 'U') p.lb[j] = c.value;
    if (c.letter != 'L') p.ub[j] = c.value;
    expect_solves_as(p);
  }
  // A record that allowed both kinds of reductions takes no bound change.
  presolve_with(kModel, 1);
  rec()->reduce = 3;
  const int j = 1;
  const char letter = 'U';
  const double value = 1;
  ASSERT_EQ(ZLVchgbds(env(), lp, 1, &j, &letter, &value), 0);
  EXPECT_EQ(warnings.text, kBoundsWarning);
  EXPECT_EQ(rec(), nullptr);
}

TEST_F(PresolvedTest, ObjectiveChangesStartFromTheReducedCoefficients) {
  // x6 free in x0 + x5 + x6 = 3 with cost 2 moves -2 onto x0 and x5 of the
  // reduced problem; x7 fixed.  x0 and x5 land in reduced columns 0 and 5.
  DenseLp p = {1,
               {1, 1, 1, 1, 1, 1, 2, 1},
               {{1, 0, 0, 0, 0, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 0, 1}, {1, -1, 0, 0, 0, 0, 0, 0}},
               {3, 20, 1},
               "ELL",
               {0, 0, 0, 0, 0, 0, -kInf, 2},
               {10, 10, 10, 10, 10, 10, kInf, 2},
               {}};
  presolve_with(p, 1);
  ASSERT_EQ(rec()->colmap[0], 0);
  ASSERT_EQ(rec()->colmap[5], 5);
  double before[6];
  ASSERT_EQ(ZLVgetobj(env(), reduced(), before, 0, 5), 0);
  const int cols[] = {5, 0};
  const double values[] = {4, -3};
  ASSERT_EQ(ZLVchgobj(env(), lp, 2, cols, values), 0);
  ASSERT_NE(rec(), nullptr);
  double after[6];
  ASSERT_EQ(ZLVgetobj(env(), reduced(), after, 0, 5), 0);
  EXPECT_EQ(after[5], before[5] + (4 - 1));
  EXPECT_EQ(after[0], before[0] + (-3 - 1));
  p.obj[5] = 4;
  p.obj[0] = -3;
  expect_solves_as(p);
  // A removed column's cost cannot be changed this way.
  presolve_with(p, 1);
  const int removed = 6;
  ASSERT_EQ(ZLVchgobj(env(), lp, 1, &removed, values), 0);
  EXPECT_EQ(warnings.text, "Warning: Changing obj. of the presolved model fails.\n");
  EXPECT_EQ(rec(), nullptr);
}

TEST_F(PresolvedTest, DualReductionsTakeColumnsAndRightHandSides) {
  const DenseLp &p = kDualModel;
  presolve_with(p, 2);
  ASSERT_EQ(ZLVgetnumcols(env(), reduced()), 2);
  const double obj = -1, lb = 0, ub = 3, val = 1;
  const int beg = 0, row = 0;
  ASSERT_EQ(ZLVaddcols(env(), lp, 1, 1, &obj, &beg, &row, &val, &lb, &ub, nullptr), 0);
  ASSERT_NE(rec(), nullptr);
  EXPECT_EQ(warnings.text, "");
  EXPECT_EQ(ZLVgetnumcols(env(), reduced()), 3);
  EXPECT_EQ(rec()->colmap[3], 2);
  const double rhs = 4;
  ASSERT_EQ(ZLVchgrhs(env(), lp, 1, &row, &rhs), 0);
  ASSERT_NE(rec(), nullptr);
  double rrhs = 0;
  ASSERT_EQ(ZLVgetrhs(env(), reduced(), &rrhs, 0, 0), 0);
  EXPECT_EQ(rrhs, 4.0);
  DenseLp q = p;
  q.obj.push_back(-1);
  q.lb.push_back(0);
  q.ub.push_back(3);
  q.rows[0].push_back(1);
  q.rows[1].push_back(0);
  q.rhs[0] = 4;
  expect_solves_as(q);
  // Under primal reductions neither is carried over.
  presolve_with(kModel, 1);
  ASSERT_EQ(ZLVchgrhs(env(), lp, 1, &row, &rhs), 0);
  EXPECT_EQ(warnings.text, "Warning: Changing rhs of the presolved model fails.\n");
  EXPECT_EQ(rec(), nullptr);
}

TEST_F(PresolvedTest, ObjectiveSenseTurnsTheDualsToo) {
  presolve_with(kModel, 1);
  ASSERT_EQ(ZLVchgobjsen(env(), lp, -1), 0);
  ASSERT_NE(rec(), nullptr);
  EXPECT_EQ(ZLVgetobjsen(env(), reduced()), -1);
  DenseLp p = kModel;
  p.objsen = -1;
  // The reduced optimum uncrushes to an optimum of the maximization.
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  ASSERT_EQ(ZLVdualopt(env(), reduced()), 0);
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
  double prex[2], prepi[1];
  ASSERT_EQ(ZLVsolution(env(), reduced(), nullptr, nullptr, prex, prepi, nullptr, nullptr), 0);
  Values v;
  v.x.assign(4, 0.0);
  v.pi.assign(3, 0.0);
  ASSERT_EQ(ZLVuncrushx(env(), lp, v.x.data(), prex), 0);
  ASSERT_EQ(ZLVuncrushpi(env(), lp, v.pi.data(), prepi), 0);
  v.slack.assign(3, 0.0);
  v.dj = p.obj;
  v.obj = 0.0;
  for (int j = 0; j < 4; ++j) v.obj += p.obj[j] * v.x[j];
  for (int i = 0; i < 3; ++i) {
    double ax = 0.0;
    for (int j = 0; j < 4; ++j) {
      ax += p.rows[i][j] * v.x[j];
      v.dj[j] -= p.rows[i][j] * v.pi[i];
    }
    v.slack[i] = p.rhs[i] - ax;
  }
  EXPECT_EQ(optimality_faults(p, v), "");
  expect_solves_as(p);
}

TEST_F(PresolvedTest, RowsGivenOverRemovedColumns) {
  // x0 + x3 <= 4 with x0 = 2 - x1 / 2: the reduced problem takes the row as
  // -x1 / 2 + x3 <= 2; the problem keeps it as given, so that it still means
  // the same after a change that presolve's substitution did not foresee.
  presolve_with(kModel, 1);
  ASSERT_EQ(preaddrows({0, 3}, {1, 1}, 'L', 4), 0);
  EXPECT_EQ(warnings.text, "");
  ASSERT_NE(rec(), nullptr);
  ASSERT_EQ(ZLVgetnumrows(env(), reduced()), 2);
  int nz = 0, beg = 0, ind[4];
  double val[4], rhs = 0;
  int surplus = 0;
  ASSERT_EQ(ZLVgetrows(env(), lp, &nz, &beg, ind, val, 4, &surplus, 3, 3), 0);
  ASSERT_EQ(ZLVgetrhs(env(), lp, &rhs, 3, 3), 0);
  EXPECT_EQ(std::vector<int>(ind, ind + nz), (std::vector<int>{0, 3}));
  EXPECT_EQ(std::vector<double>(val, val + nz), (std::vector<double>{1, 1}));
  EXPECT_EQ(rhs, 4.0);
  ASSERT_EQ(ZLVgetrows(env(), reduced(), &nz, &beg, ind, val, 4, &surplus, 1, 1), 0);
  ASSERT_EQ(ZLVgetrhs(env(), reduced(), &rhs, 1, 1), 0);
  ASSERT_EQ(nz, 2);
  EXPECT_EQ(rhs, 2.0);
  // x1 and x3 keep their order among the reduced problem's columns.
  std::vector<std::pair<int, double>> terms{{ind[0], val[0]}, {ind[1], val[1]}};
  std::sort(terms.begin(), terms.end());
  EXPECT_EQ(terms[0].second, -0.5);
  EXPECT_EQ(terms[1].second, 1.0);
  const DenseLp added = with_row(kModel, {1, 0, 0, 1}, 'L', 4);
  expect_solves_as(added);
  DenseLp moved = added;
  moved.rhs[0] = 8;
  const int row0 = 0;
  ASSERT_EQ(ZLVchgrhs(env(), lp, 1, &row0, &moved.rhs[0]), 0);
  expect_solves_as(moved);

  // Without a record that follows changes: the warning, and the row as given.
  load(kModel);
  ASSERT_EQ(preaddrows({0, 3}, {1, 1}, 'L', 4), 0);
  EXPECT_EQ(warnings.text, kRowsWarning);
  ASSERT_EQ(ZLVgetrows(env(), lp, &nz, &beg, ind, val, 4, &surplus, 3, 3), 0);
  EXPECT_EQ(nz, 2);
  EXPECT_EQ(ind[0], 0);
  // The argument checks.
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1);
  const double r = 1;
  const char s = 'L';
  const int bad = 9;
  const ApiCall calls[] = {
      {"negative count", 1,
       [&] { return ZLVpreaddrows(env(), lp, -1, 0, &r, &s, &beg, ind, val, nullptr); },
       ZLV_ERR_BAD_ARGUMENT},
      {"no matrix", 1,
       [&] { return ZLVpreaddrows(env(), lp, 1, 1, &r, &s, nullptr, ind, val, nullptr); },
       ZLV_ERR_NULL_POINTER},
      {"column out of range", 1,
       [&] { return ZLVpreaddrows(env(), lp, 1, 1, &r, &s, &beg, &bad, val, nullptr); },
       ZLV_ERR_COL_INDEX_RANGE},
      {"nothing to add", 1,
       [&] { return ZLVpreaddrows(env(), lp, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr); },
       0},
  };
  for (const ApiCall &c : calls) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(PresolvedTest, ObjectiveGivenOverRemovedColumns) {
  // Raising x0's cost by 2 is -x1 + 4 on the reduced columns: there x1
  // costs 1 less and the offset grows by 4; the problem keeps the cost as
  // given, so that it still means the same after a change that presolve's
  // substitution did not foresee.
  presolve_with(kModel, 1);
  const int j = 0;
  const double cost = 3;
  ASSERT_EQ(ZLVprechgobj(env(), lp, 1, &j, &cost), 0);
  EXPECT_EQ(warnings.text, "");
  ASSERT_NE(rec(), nullptr);
  double c[4];
  ASSERT_EQ(ZLVgetobj(env(), lp, c, 0, 3), 0);
  EXPECT_EQ(std::vector<double>(c, c + 4), (std::vector<double>{3, 1, 2, -1}));
  double offset = 0;
  ASSERT_EQ(ZLVgetobjoffset(env(), lp, &offset), 0);
  EXPECT_EQ(offset, 0.0);
  DenseLp p = kModel;
  p.obj[0] = 3;
  expect_solves_as(p);
  p.rhs[0] = 8;
  const int row0 = 0;
  ASSERT_EQ(ZLVchgrhs(env(), lp, 1, &row0, &p.rhs[0]), 0);
  expect_solves_as(p);
  presolve_with(kModel, 1);
  ASSERT_EQ(ZLVprechgobj(env(), lp, 1, &j, &cost), 0);
  // Without a record: the warning, and the change as given.
  ZLVfreepresolve(env(), lp);
  ASSERT_EQ(ZLVprechgobj(env(), lp, 1, &j, &cost), 0);
  EXPECT_EQ(warnings.text, "Warning: Changing the objective of the presolved model fails.\n");
  ASSERT_EQ(ZLVgetobj(env(), lp, c, 0, 0), 0);
  EXPECT_EQ(c[0], 3.0);
  EXPECT_EQ(ZLVprechgobj(env(), lp, -1, &j, &cost), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVprechgobj(env(), lp, 1, nullptr, &cost), ZLV_ERR_NULL_POINTER);
}

}  // namespace
