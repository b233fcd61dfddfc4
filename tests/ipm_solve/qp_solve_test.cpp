// Quadratic programs with a diagonal Q solved by the barrier through its
// presolve: the values given back for what presolve removed (quadratic
// terms in the reduced costs, slacks, the objective with 1/2 xᵀQx), and
// random small convex QPs against the optimum found by enumerating the
// active sets densely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "problem_fixture.h"
#include "dense_solve.h"
#include "test_support.h"
#include "zolva.h"

namespace {

using Vec = std::vector<double>;

// min c x + 1/2 sum q_j x_j² over the rows (dense, with senses) and bounds.
struct SmallQp {
  Vec c, q, lb, ub;
  std::vector<Vec> a;
  std::vector<char> sense;
  Vec rhs;
  int objsen = 1;
};

struct QpSolveTest : ProblemFixture {
  void load(const SmallQp &p) {
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "qp");
    ASSERT_NE(lp, nullptr);
    const int n = static_cast<int>(p.c.size());
    ASSERT_EQ(ZLVnewcols(env(), lp, n, p.c.data(), p.lb.data(), p.ub.data(), nullptr, nullptr), 0);
    for (size_t r = 0; r < p.a.size(); ++r) {
      std::vector<int> ind;
      Vec val;
      for (int j = 0; j < n; ++j)
        if (p.a[r][j] != 0.0) {
          ind.push_back(j);
          val.push_back(p.a[r][j]);
        }
      int beg = 0;
      ASSERT_EQ(ZLVaddrows(env(), lp, 0, 1, static_cast<int>(ind.size()), &p.rhs[r], &p.sense[r],
                           &beg, ind.data(), val.data(), nullptr, nullptr),
                0);
    }
    ASSERT_EQ(ZLVchgobjsen(env(), lp, p.objsen), 0);
    ASSERT_EQ(ZLVcopyqpsep(env(), lp, p.q.data()), 0);
  }
  struct Result {
    int stat = 0;
    double obj = 0.0;
    Vec x, pi, slack, dj;
  };
  Result solve(int n, int m) {
    Result r;
    r.x.resize(n);
    r.dj.resize(n);
    r.pi.resize(m);
    r.slack.resize(m);
    EXPECT_EQ(ZLVbaropt(env(), lp), 0) << errors.text;
    EXPECT_EQ(ZLVsolution(env(), lp, &r.stat, &r.obj, r.x.data(), r.pi.data(), r.slack.data(),
                          r.dj.data()),
              0);
    return r;
  }
};

// x0 is fixed at 3 (cost 1, q 2) and x0 + x1 >= 5 with q 2 on x1: presolve
// removes every row and column.  x1 = 2, the row's dual is q x1 = 4, and
// the fixed column's reduced cost holds its quadratic term: 1 + 2·3 - 4.
TEST_F(QpSolveTest, EverythingRemovedByPresolveComesBackWithQuadraticTerms) {
  load({{1, 0}, {2, 2}, {3, 0}, {3, 10}, {{1, 1}}, {'G'}, {5}});
  const Result r = solve(2, 1);
  EXPECT_EQ(r.stat, ZLV_STAT_OPTIMAL);
  EXPECT_NEAR(r.obj, 3 + 9 + 4, 1e-9);
  EXPECT_NEAR(r.x[0], 3, 1e-9);
  EXPECT_NEAR(r.x[1], 2, 1e-9);
  EXPECT_NEAR(r.pi[0], 4, 1e-9);
  EXPECT_NEAR(r.slack[0], 0, 1e-9);
  EXPECT_NEAR(r.dj[0], 3, 1e-9);
  EXPECT_NEAR(r.dj[1], 0, 1e-9);
}

// An equality row of two columns hands the bounds of the column it
// substitutes out to the other one, which here holds a quadratic term and
// ends on a handed bound (everything is removed).  Given back, the row's
// dual must balance the kept column's whole gradient c + q x, so that its
// reduced cost is 0 inside its own bounds and the bound's owner takes the
// dual.  -5 x0 + 2 x1 = 1020 with x0 >= -2 gives x1 >= 505: the row's dual
// is (-1 + 7·505) / 2; 4 x0 - 2 x1 = 0 with x0 in [2, 4] gives x1 in
// [4, 8], where -9 x1 + x1²/2 is least at its upper end.
TEST_F(QpSolveTest, BoundsHandedToAQuadraticColumnKeepItsTermInTheDuals) {
  struct Case {
    const char *what;
    SmallQp p;
    Vec x, pi, dj;
    double obj;
  };
  const double inf = ZLV_INFBOUND;
  const std::vector<Case> cases = {
      {"lower bound handed over",
       {{4, -1}, {0, 7}, {-2, 1}, {inf, inf}, {{-5, 2}}, {'E'}, {1020}},
       {-2, 505}, {1767}, {8839, 0}, 892074.5},
      {"lower bound handed over, maximized",
       {{-4, 1}, {0, -7}, {-2, 1}, {inf, inf}, {{-5, 2}}, {'E'}, {1020}, -1},
       {-2, 505}, {-1767}, {-8839, 0}, -892074.5},
      {"both bounds handed over",
       {{0, -9}, {0, 1}, {2, -100}, {4, 100}, {{4, -2}}, {'E'}, {0}},
       {4, 8}, {0.5}, {-2, 0}, -40},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVfreeprob(env(), &lp);
    load(c.p);
    const Result r = solve(2, 1);
    EXPECT_EQ(r.stat, ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(r.obj, c.obj, 1e-8 * std::fabs(c.obj));
    EXPECT_NEAR(r.pi[0], c.pi[0], 1e-6);
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(r.x[j], c.x[j], 1e-6) << j;
      EXPECT_NEAR(r.dj[j], c.dj[j], 1e-6) << j;
    }
  }
}

// ---- Random convex QPs against active-set enumeration -------------------------------

double objective(const SmallQp &p, const Vec &x) {
  double f = 0.0;
  for (size_t j = 0; j < x.size(); ++j) f += p.c[j] * x[j] + 0.5 * p.q[j] * x[j] * x[j];
  return f;
}

// The optimum of a minimization with every constraint written g x >= h:
// for each set of at most n active constraints solve the KKT equations
// Q x - Gᵀλ = -c, G_S x = h_S, and keep a point that is feasible with
// λ >= 0.  A convex problem's KKT point is optimal.
bool enumerate_optimum(const SmallQp &p, Vec *best) {
  const int n = static_cast<int>(p.c.size());
  std::vector<Vec> g;
  Vec h;
  for (size_t r = 0; r < p.a.size(); ++r) {
    const double s = p.sense[r] == 'L' ? -1.0 : 1.0;
    Vec row(n);
    for (int j = 0; j < n; ++j) row[j] = s * p.a[r][j];
    g.push_back(row);
    h.push_back(s * p.rhs[r]);
  }
  for (int j = 0; j < n; ++j) {
    Vec lo(n, 0.0), up(n, 0.0);
    lo[j] = 1.0;
    up[j] = -1.0;
    g.push_back(lo);
    h.push_back(p.lb[j]);
    g.push_back(up);
    h.push_back(-p.ub[j]);
  }
  const int total = static_cast<int>(g.size());
  for (int mask = 0; mask < (1 << total); ++mask) {
    std::vector<int> act;
    for (int i = 0; i < total; ++i)
      if (mask >> i & 1) act.push_back(i);
    if (static_cast<int>(act.size()) > n) continue;
    const size_t k = static_cast<size_t>(n) + act.size();
    std::vector<Vec> M(k, Vec(k, 0.0));
    Vec b(k, 0.0), z;
    for (int j = 0; j < n; ++j) {
      M[j][j] = p.q[j];
      b[j] = -p.c[j];
    }
    for (size_t s = 0; s < act.size(); ++s) {
      for (int j = 0; j < n; ++j) {
        M[j][n + s] = -g[act[s]][j];
        M[n + s][j] = g[act[s]][j];
      }
      b[n + s] = h[act[s]];
    }
    if (!dense_solve(M, b, &z, 1e-10)) continue;
    bool ok = true;
    for (size_t s = 0; s < act.size() && ok; ++s) ok = z[n + s] >= -1e-9;
    for (int i = 0; i < total && ok; ++i) {
      double gx = 0.0;
      for (int j = 0; j < n; ++j) gx += g[i][j] * z[j];
      ok = gx >= h[i] - 1e-9;
    }
    if (ok) {
      best->assign(z.begin(), z.begin() + n);
      return true;
    }
  }
  return false;
}

// Three columns with positive diagonal terms and bounds, two inequality
// rows that a random point satisfies; some runs maximize -f instead.
SmallQp random_qp(std::mt19937 &rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  SmallQp p;
  const int n = 3;
  Vec x0(n);
  for (int j = 0; j < n; ++j) {
    p.c.push_back(4.0 * u(rng));
    p.q.push_back(0.5 + std::fabs(u(rng)) * 2.0);
    p.lb.push_back(-1.0 - std::fabs(u(rng)));
    p.ub.push_back(1.0 + std::fabs(u(rng)));
    x0[j] = 0.5 * u(rng);
  }
  for (int r = 0; r < 2; ++r) {
    Vec row(n);
    double ax = 0.0;
    for (int j = 0; j < n; ++j) {
      row[j] = std::round(3.0 * u(rng));
      ax += row[j] * x0[j];
    }
    const bool less = u(rng) > 0;
    p.a.push_back(row);
    p.sense.push_back(less ? 'L' : 'G');
    p.rhs.push_back(less ? ax + 0.3 : ax - 0.3);
  }
  return p;
}

TEST_F(QpSolveTest, RandomConvexQpsMatchActiveSetEnumeration) {
  std::mt19937 rng(129);
  for (int t = 0; t < 20; ++t) {
    SCOPED_TRACE(t);
    SmallQp p = random_qp(rng);
    Vec expect;
    ASSERT_TRUE(enumerate_optimum(p, &expect));
    const double fmin = objective(p, expect);
    SmallQp given = p;
    if (t % 3 == 2) {
      // The same problem as a maximization of -f.
      given.objsen = -1;
      for (double &v : given.c) v = -v;
      for (double &v : given.q) v = -v;
    }
    ZLVfreeprob(env(), &lp);
    load(given);
    const Result r = solve(3, 2);
    ASSERT_EQ(r.stat, ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(r.obj * given.objsen, fmin, 1e-6 * std::max(1.0, std::fabs(fmin)));
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.x[j], expect[j], 1e-5);
  }
}

}  // namespace

namespace {

// A Q with off-diagonal entries is solved with them, presolve on or off:
// without the cross term the optimum would be x = (-1, -1/2); with it it
// is x = (-1, 0), where the gradient c + Qx vanishes.
TEST_F(QpSolveTest, OffDiagonalQIsSolvedWithItsCrossTerms) {
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "qp");
  ASSERT_NE(lp, nullptr);
  const double c[2] = {1, 1}, lb[2] = {-10, -10}, ub[2] = {10, 10};
  ASSERT_EQ(ZLVnewcols(env(), lp, 2, c, lb, ub, nullptr, nullptr), 0);
  const int beg[2] = {0, 2}, cnt[2] = {2, 2}, ind[4] = {0, 1, 0, 1};
  const double val[4] = {1, 1, 1, 2};
  ASSERT_EQ(ZLVcopyquad(env(), lp, beg, cnt, ind, val), 0);
  for (int presolve : {0, 1}) {
    SCOPED_TRACE(presolve);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    const Result r = solve(2, 0);
    EXPECT_EQ(r.stat, ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(r.obj, -0.5, 1e-8);
    EXPECT_NEAR(r.x[0], -1, 1e-6);
    EXPECT_NEAR(r.x[1], 0, 1e-6);
    EXPECT_NEAR(r.dj[0], 0, 1e-6);
    EXPECT_NEAR(r.dj[1], 0, 1e-6);
  }
}

// Five free columns, five 'G' rows and a full Q: a least-squares objective
// |Dx - d|² expanded, whose constant d'd = 14463 is the cost of a sixth
// column fixed at 1 (presolve makes it the offset).  The optimum is 0 at
// x = (1, 2, -1, 3, -4), inside the rows, so the offset cancels the whole
// objective the barrier solves.  A gap measured against that objective
// alone stops 7e-6 off 0; measured against the value reported with no
// bound, the iterates stall (38) in the rounding of the objective's terms,
// which reach 4e4.  Between the two it ends optimal, with the warning.
TEST_F(QpSolveTest, OffsetCancellingAWholeObjectiveEndsOptimalNearItsOptimum) {
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "qp");
  ASSERT_NE(lp, nullptr);
  const double c[6] = {18340, -34198, 4542, 8672, 86, 14463};
  const double lb[6] = {-1e20, -1e20, -1e20, -1e20, -1e20, 1};
  const double ub[6] = {1e20, 1e20, 1e20, 1e20, 1e20, 1};
  ASSERT_EQ(ZLVnewcols(env(), lp, 6, c, lb, ub, nullptr, nullptr), 0);
  const double a[5][5] = {{-1, -1, -1, -1, -1},
                          {10, 10, -3, 5, 4},
                          {-8, 1, -2, -5, 3},
                          {8, -1, 2, 5, -3},
                          {-4, -2, 3, -5, 1}};
  const double rhs[5] = {-5, 20, -40, 11, -30};
  const int ind[5] = {0, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) {
    const int beg = 0;
    const char sense = 'G';
    ASSERT_EQ(ZLVaddrows(env(), lp, 0, 1, 5, &rhs[i], &sense, &beg, ind, a[i], nullptr, nullptr),
              0);
  }
  const double q[5][5] = {{20394, -24908, -2026, 3896, 658},
                          {-24908, 41818, -3466, -9828, -372},
                          {-2026, -3466, 3510, 2178, -348},
                          {3896, -9828, 2178, 3030, -44},
                          {658, -372, -348, -44, 54}};
  const int qbeg[6] = {0, 5, 10, 15, 20, 25}, qcnt[6] = {5, 5, 5, 5, 5, 0};
  std::vector<int> qind;
  Vec qval;
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) {
      qind.push_back(i);
      qval.push_back(q[i][j]);
    }
  }
  ASSERT_EQ(ZLVcopyquad(env(), lp, qbeg, qcnt, qind.data(), qval.data()), 0);
  const Result r = solve(6, 5);
  EXPECT_EQ(r.stat, ZLV_STAT_OPTIMAL);
  EXPECT_NEAR(r.obj, 0.0, 1e-6);
  const double optimum[5] = {1, 2, -1, 3, -4};
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(r.x[j], optimum[j], 1e-2) << j;  // Q is ill-conditioned
  EXPECT_NE(warnings.text.find("Barrier optimality criterion affected by large objective shift."),
            std::string::npos);
}

}  // namespace

namespace {

// Without rows (presolve off) each column goes to the minimiser of
// c x + 1/2 q x² within its bounds, as a maximization of the negated
// objective too.
TEST_F(QpSolveTest, DiagonalQpWithoutRowsIsSolvedColumnByColumn) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  for (int sense : {1, -1}) {
    SCOPED_TRACE(sense);
    ZLVfreeprob(env(), &lp);
    load({{4.0 * sense, -4.0 * sense, -40.0 * sense},
          {2.0 * sense, 2.0 * sense, 2.0 * sense},
          {0, 0, 0},
          {10, 10, 10},
          {},
          {},
          {},
          sense});
    const Result r = solve(3, 0);
    EXPECT_EQ(r.stat, ZLV_STAT_OPTIMAL);
    EXPECT_NEAR(r.obj, sense * (0.0 - 4.0 - 300.0), 1e-12);
    EXPECT_NEAR(r.x[0], 0, 1e-12);
    EXPECT_NEAR(r.x[1], 2, 1e-12);
    EXPECT_NEAR(r.x[2], 10, 1e-12);
    EXPECT_NEAR(r.dj[0], 4.0 * sense, 1e-12);
    EXPECT_NEAR(r.dj[1], 0, 1e-12);
  }
}

}  // namespace

namespace {

// Small Maros-Meszaros QPs, with a diagonal Q and with a full one (made
// separable by presolve; HS52's is singular; UBH1 has free columns
// without Q beside bounded ones with Q), solved with default settings: the objective plus the file's constant (which the reader
// leaves out) within 1e-6 relative of the published optimum.
TEST(QpMarosBarrier, SmallModelsReachThePublishedOptimum) {
  const std::string data = shared_data_dir();
  std::ifstream in(data + "/maros/targets.tsv");
  if (data.empty() || !in) GTEST_SKIP() << "the Maros-Meszaros set is absent";
  const std::vector<std::string> chosen = {"DPKLO1",   "HS118",    "PRIMAL1",  "PRIMALC1",
                                           "PRIMALC5", "QPCBLEND", "QPCBOEI2", "QPCSTAIR",
                                           "ZECEVIC2", "AUG3DCQP", "STADAT1",  "HS35",
                                           "HS52",     "HS76",     "GENHS28",  "QPTEST",
                                           "DUALC1",   "QAFIRO",   "QRECIPE",  "QSHARE2B",
                                           "DUAL2",    "LASER",    "UBH1",     "QFORPLAN"};
  std::string line;
  std::getline(in, line);
  int solved = 0;
  EnvFixture fx;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string name;
    int rows, cols, nnz, quad_cols, offdiag;
    double optimum, offset;
    f >> name >> rows >> cols >> nnz >> quad_cols >> offdiag >> optimum >> offset;
    if (std::find(chosen.begin(), chosen.end(), name) == chosen.end()) continue;
    SCOPED_TRACE(name);
    int st = 0;
    ZLVlp lp = ZLVcreateprob(fx.env, &st, "m");
    ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, (data + "/maros/" + name + ".mps.gz").c_str(), nullptr),
              0);
    EXPECT_EQ(ZLVbaropt(fx.env, lp), 0);
    EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_OPTIMAL);
    double obj = 0.0;
    EXPECT_EQ(ZLVgetobjval(fx.env, lp, &obj), 0);
    EXPECT_LE(std::fabs(obj + offset - optimum) / std::max(1.0, std::fabs(optimum)), 1e-6);
    ZLVfreeprob(fx.env, &lp);
    ++solved;
  }
  EXPECT_EQ(solved, static_cast<int>(chosen.size()));
}

}  // namespace
