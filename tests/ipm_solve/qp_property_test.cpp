// The barrier on random small convex QPs, with a diagonal Q and with a full
// one (definite or singular), against the optimum found by enumerating
// active sets of the KKT conditions densely; infeasible and unbounded ones
// must get their verdict.  On one thread and on four, with presolve on and
// off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "dense_solve.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = 1e20;
using Vec = std::vector<double>;
using Mat = std::vector<Vec>;

// min c x + 1/2 xᵀQx over rows g x >= h (written that way for the
// enumeration; loaded with the sense given) and bounds.
struct DenseQp {
  Vec c, lb, ub;
  Mat q, a;
  std::vector<char> sense;
  Vec rhs;
};

ZLVlp load(ZLVenv env, const DenseQp &p, int objsen) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "qp");
  if (!lp) return nullptr;
  const int n = static_cast<int>(p.c.size());
  Vec c = p.c;
  for (double &v : c) v *= objsen;
  ZLVnewcols(env, lp, n, c.data(), p.lb.data(), p.ub.data(), nullptr, nullptr);
  for (size_t r = 0; r < p.a.size(); ++r) {
    std::vector<int> ind;
    Vec val;
    for (int j = 0; j < n; ++j)
      if (p.a[r][j] != 0.0) {
        ind.push_back(j);
        val.push_back(p.a[r][j]);
      }
    int beg = 0;
    ZLVaddrows(env, lp, 0, 1, static_cast<int>(ind.size()), &p.rhs[r], &p.sense[r], &beg,
               ind.data(), val.data(), nullptr, nullptr);
  }
  std::vector<int> beg, cnt, ind;
  Vec val;
  for (int j = 0; j < n; ++j) {
    beg.push_back(static_cast<int>(ind.size()));
    for (int i = 0; i < n; ++i)
      if (p.q[i][j] != 0.0) {
        ind.push_back(i);
        val.push_back(objsen * p.q[i][j]);
      }
    cnt.push_back(static_cast<int>(ind.size()) - beg.back());
  }
  ZLVchgobjsen(env, lp, objsen);
  if (ZLVcopyquad(env, lp, beg.data(), cnt.data(), ind.data(), val.data()) != 0) {
    ZLVfreeprob(env, &lp);
  }
  return lp;
}

double objective(const DenseQp &p, const Vec &x) {
  double f = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    f += p.c[i] * x[i];
    for (size_t j = 0; j < x.size(); ++j) f += 0.5 * x[i] * p.q[i][j] * x[j];
  }
  return f;
}

// Every constraint as g x >= h: the rows ('E' as both directions) and the
// finite bounds.
void constraints(const DenseQp &p, Mat *g, Vec *h) {
  const int n = static_cast<int>(p.c.size());
  auto add = [&](const Vec &row, double rhs, double s) {
    Vec r(n);
    for (int j = 0; j < n; ++j) r[j] = s * row[j];
    g->push_back(r);
    h->push_back(s * rhs);
  };
  for (size_t r = 0; r < p.a.size(); ++r) {
    if (p.sense[r] != 'L') add(p.a[r], p.rhs[r], 1.0);
    if (p.sense[r] != 'G') add(p.a[r], p.rhs[r], -1.0);
  }
  for (int j = 0; j < n; ++j) {
    Vec e(n, 0.0);
    e[j] = 1.0;
    if (p.lb[j] > -kInf) add(e, p.lb[j], 1.0);
    if (p.ub[j] < kInf) add(e, p.ub[j], -1.0);
  }
}

// The least objective over the KKT points of every active set of at most
// n constraints (Q x - Gᵀλ = -c, G_S x = h_S, λ >= 0, feasible): for a
// convex problem any KKT point is optimal, so all those found share one
// objective value.  False when no active set gives a nonsingular system
// with a KKT point.
bool enumerate_optimum(const DenseQp &p, Vec *best) {
  const int n = static_cast<int>(p.c.size());
  Mat g;
  Vec h;
  constraints(p, &g, &h);
  const int total = static_cast<int>(g.size());
  bool found = false;
  double best_value = 0.0;
  for (int mask = 0; mask < (1 << total); ++mask) {
    std::vector<int> act;
    for (int i = 0; i < total; ++i)
      if (mask >> i & 1) act.push_back(i);
    if (static_cast<int>(act.size()) > n) continue;
    const size_t k = static_cast<size_t>(n) + act.size();
    Mat M(k, Vec(k, 0.0));
    Vec b(k, 0.0), z;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) M[i][j] = p.q[i][j];
      b[i] = -p.c[i];
    }
    for (size_t s = 0; s < act.size(); ++s) {
      for (int j = 0; j < n; ++j) {
        M[j][n + s] = -g[act[s]][j];
        M[n + s][j] = g[act[s]][j];
      }
      b[n + s] = h[act[s]];
    }
    if (!dense_solve(M, b, &z, 1e-9)) continue;
    bool ok = true;
    for (size_t s = 0; s < act.size() && ok; ++s) ok = z[n + s] >= -1e-9;
    for (int i = 0; i < total && ok; ++i) {
      double gx = 0.0;
      for (int j = 0; j < n; ++j) gx += g[i][j] * z[j];
      ok = gx >= h[i] - 1e-9;
    }
    if (!ok) continue;
    const Vec x(z.begin(), z.begin() + n);
    if (!found || objective(p, x) < best_value) {
      *best = x;
      best_value = objective(p, x);
      found = true;
    }
  }
  return found;
}

enum Shape { kDiagonal, kDefinite, kSingular };

// Q = B Bᵀ with small integer B: diagonal, of full rank, or of rank n - 1.
Mat random_q(std::mt19937 &rng, int n, Shape shape) {
  std::uniform_int_distribution<int> entry(-2, 2), positive(1, 3);
  const int rank = shape == kSingular ? n - 1 : n;
  Mat b(n, Vec(rank, 0.0));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < rank; ++k) {
      if (shape == kDiagonal) {
        b[i][k] = i == k ? positive(rng) : 0.0;
      } else {
        b[i][k] = i == k ? positive(rng) : entry(rng);
      }
    }
  Mat q(n, Vec(n, 0.0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < rank; ++k) q[i][j] += b[i][k] * b[j][k];
  return q;
}

// n columns, m rows that a random point satisfies with room; the columns
// have finite boxes, one of them perhaps free.
DenseQp random_qp(std::mt19937 &rng, int n, int m, Shape shape) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> coef(-2, 2), sense(0, 2);
  DenseQp p;
  p.q = random_q(rng, n, shape);
  Vec x0(n);
  for (int j = 0; j < n; ++j) {
    p.c.push_back(std::round(8.0 * u(rng)));
    const bool free = j == 0 && shape == kDefinite && u(rng) > 0.0;
    p.lb.push_back(free ? -kInf : -1.0 - std::round(2.0 * std::fabs(u(rng))));
    p.ub.push_back(free ? kInf : 1.0 + std::round(2.0 * std::fabs(u(rng))));
    x0[j] = 0.5 * u(rng);
  }
  for (int r = 0; r < m; ++r) {
    Vec row(n);
    double ax = 0.0;
    for (int j = 0; j < n; ++j) {
      row[j] = coef(rng);
      ax += row[j] * x0[j];
    }
    if (row[r % n] == 0.0) {
      row[r % n] = 1.0;
      ax += x0[r % n];
    }
    const char s = "LGE"[sense(rng)];
    p.a.push_back(row);
    p.sense.push_back(s);
    p.rhs.push_back(s == 'L' ? ax + 0.5 : s == 'G' ? ax - 0.5 : ax);
  }
  return p;
}

// What a run gives back, in the loaded problem's own terms.
struct RunResult {
  int rc = 0, stat = 0;
  double value = 0.0;  // the objective in minimization terms
  Vec x, pi, slack, dj;
};

// The values mapped back through presolve must be consistent: slack =
// rhs - a x for every row, dj = c + Q x - Aᵀpi for every column (c and Q
// as loaded, so negated for a maximization), no reduced cost on a column
// strictly inside its bounds and no dual on a row with room.
void expect_consistent(const DenseQp &p, int objsen, const RunResult &r) {
  const size_t n = p.c.size();
  for (size_t i = 0; i < p.a.size(); ++i) {
    double ax = 0.0;
    for (size_t j = 0; j < n; ++j) ax += p.a[i][j] * r.x[j];
    EXPECT_NEAR(r.slack[i], p.rhs[i] - ax, 1e-6) << "row " << i;
    if (std::fabs(p.rhs[i] - ax) > 1e-4) {
      EXPECT_NEAR(r.pi[i], 0.0, 1e-5) << "row " << i;
    }
  }
  for (size_t j = 0; j < n; ++j) {
    double d = objsen * p.c[j];
    for (size_t k = 0; k < n; ++k) d += objsen * p.q[j][k] * r.x[k];
    for (size_t i = 0; i < p.a.size(); ++i) d -= p.a[i][j] * r.pi[i];
    EXPECT_NEAR(r.dj[j], d, 1e-5 * (1.0 + std::fabs(d))) << "column " << j;
    if (r.x[j] > p.lb[j] + 1e-4 && r.x[j] < p.ub[j] - 1e-4) {
      EXPECT_NEAR(r.dj[j], 0.0, 1e-5) << "column " << j;
    }
  }
}

struct Setting {
  int threads, presolve;
};
const Setting kSettings[] = {{1, 1}, {4, 1}, {1, 0}, {4, 0}};

struct QpProperty : ::testing::Test {
  EnvFixture fx;
  void SetUp() override { ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_DISPLAY, 0), 0); }
  // Runs the barrier on p under every setting and calls check with what
  // each run gave back.
  template <typename Check>
  void each_run(const DenseQp &p, int objsen, Check check) {
    const int n = static_cast<int>(p.c.size()), m = static_cast<int>(p.a.size());
    for (const Setting &s : kSettings) {
      SCOPED_TRACE(::testing::Message() << s.threads << " threads, presolve " << s.presolve);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, test_threads(s.threads)), 0);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, s.presolve), 0);
      ZLVlp lp = load(fx.env, p, objsen);
      ASSERT_NE(lp, nullptr);
      RunResult r;
      r.rc = ZLVbaropt(fx.env, lp);
      r.stat = ZLVgetstat(fx.env, lp);
      r.x.resize(n);
      r.dj.resize(n);
      r.pi.resize(m);
      r.slack.resize(m);
      if (r.stat == ZLV_STAT_OPTIMAL) {
        EXPECT_EQ(ZLVsolution(fx.env, lp, nullptr, &r.value, r.x.data(), r.pi.data(),
                              r.slack.data(), r.dj.data()),
                  0);
        r.value *= objsen;
      }
      check(r);
      ZLVfreeprob(fx.env, &lp);
    }
  }
};

TEST_F(QpProperty, FeasibleQpsReachTheKktOptimum) {
  std::mt19937 rng(1290);
  int compared = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const Shape shape = static_cast<Shape>(trial % 3);
    const int n = 2 + trial % 3, m = 1 + (trial / 3) % 3;
    const DenseQp p = random_qp(rng, n, m, shape);
    Vec expect;
    if (!enumerate_optimum(p, &expect)) continue;
    const double fmin = objective(p, expect);
    const int objsen = trial % 4 == 3 ? -1 : 1;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", shape " << shape << ", sense "
                                      << objsen << ", optimum " << fmin);
    each_run(p, objsen, [&](const RunResult &r) {
      EXPECT_EQ(r.rc, 0);
      ASSERT_EQ(r.stat, ZLV_STAT_OPTIMAL);
      EXPECT_NEAR(r.value, fmin, 1e-6 * std::max(1.0, std::fabs(fmin)));
      expect_consistent(p, objsen, r);
      // A definite Q has one minimiser; a singular one may have many.
      if (shape == kSingular) return;
      for (size_t j = 0; j < r.x.size(); ++j) EXPECT_NEAR(r.x[j], expect[j], 1e-5) << j;
    });
    ++compared;
  }
  EXPECT_GT(compared, 50);
}

// Rows that contradict each other, and a singular Q with a cost along its
// null space on free columns.  Infeasible ones must be proved so; unbounded
// ones must at least not end optimal.
TEST_F(QpProperty, InfeasibleAndUnboundedQpsGetTheirVerdict) {
  std::mt19937 rng(1291);
  for (int trial = 0; trial < 12; ++trial) {
    const Shape shape = static_cast<Shape>(trial % 3);
    DenseQp p = random_qp(rng, 3, 1, shape);
    const bool infeasible = trial % 2 == 0 || shape != kSingular;
    if (infeasible) {
      // a x >= b + 1 beside a x <= b (the first row made an inequality).
      p.sense[0] = 'L';
      p.a.push_back(p.a[0]);
      p.sense.push_back('G');
      p.rhs.push_back(p.rhs[0] + 1.0);
    } else {
      // Q = B Bᵀ of rank 2 has a null vector z (found from the dense
      // equations Q z = 0, z_0 = 1); cost -z, free columns and no rows
      // along z make the objective fall without end.
      Mat qz = p.q;
      Vec z;
      qz[0] = Vec(3, 0.0);
      qz[0][0] = 1.0;
      if (!dense_solve(qz, {1.0, 0.0, 0.0}, &z, 1e-9)) continue;
      p.c = {-z[0], -z[1], -z[2]};
      p.lb.assign(3, -kInf);
      p.ub.assign(3, kInf);
      p.a.clear();
      p.sense.clear();
      p.rhs.clear();
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial << (infeasible ? " infeasible" : " unbounded"));
    each_run(p, 1, [&](const RunResult &r) {
      const int rc = r.rc, stat = r.stat;
      if (rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD) return;  // presolve's verdict: either is right
      if (infeasible && rc == ZLV_ERR_PRESOLVE_INFEASIBLE) return;
      if (!infeasible && rc == ZLV_ERR_PRESOLVE_UNBOUNDED) return;
      EXPECT_EQ(rc, 0);
      if (infeasible) {
        EXPECT_TRUE(stat == ZLV_STAT_PRIMAL_INFEASIBLE || stat == ZLV_STAT_PRIMAL_DUAL_INFEASIBLE)
            << stat;
      } else {
        // The standard variant has no certificate of an unbounded QP: it
        // may run to its limits or give up on the numbers, but never claim
        // an optimum or a primal infeasibility.
        EXPECT_NE(stat, ZLV_STAT_OPTIMAL);
        EXPECT_NE(stat, ZLV_STAT_PRIMAL_INFEASIBLE);
      }
    });
  }
}

// A crossover finds a basis, which a QP's optimum need not have: asked for
// one, the barrier refuses the QP rather than answering without it.
TEST_F(QpProperty, CrossoverIsRefusedForAQp) {
  std::mt19937 rng(1292);
  ZLVlp lp = load(fx.env, random_qp(rng, 3, 2, kDefinite), 1);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(ZLVhybbaropt(fx.env, lp, 'p'), ZLV_ERR_NOT_FOR_QP);
  ZLVfreeprob(fx.env, &lp);
}

}  // namespace
