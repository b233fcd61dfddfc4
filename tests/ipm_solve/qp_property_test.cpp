// The barrier on random convex QPs, on one thread and on four, with
// presolve on and off.  Small ones, with a diagonal Q and with a full one
// (definite or singular), against the optimum found by enumerating active
// sets of the KKT conditions densely; infeasible and unbounded ones must get
// their verdict.  Larger ones, built around a point that meets the KKT
// conditions (Q dense, separable, singular or with a few off-diagonal pairs;
// rows and bounds of every kind), checked by the KKT conditions of what the
// barrier returns and by the known optimal value.
//
// Long runs of the KKT check: ZOLVA_QP_KKT_MODELS sets the number of models
// (default kKktModels), ZOLVA_QP_KKT_SEED the seed and ZOLVA_QP_KKT_FIRST
// the number of the first model (model k of a seed is the same in every
// run, so a failing one reruns alone); ZOLVA_QP_KKT_DUMP names a folder
// that receives each failing model as a SAV file (exact) and as MPS (to
// read).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dense_lp.h"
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

// Copies the dense Q times sign through ZLVcopyquad; its status.
int copy_dense_q(ZLVenv env, ZLVlp lp, const Mat &q, double sign) {
  const int n = static_cast<int>(q.size());
  std::vector<int> beg, cnt, ind;
  Vec val;
  for (int j = 0; j < n; ++j) {
    beg.push_back(static_cast<int>(ind.size()));
    for (int i = 0; i < n; ++i)
      if (q[i][j] != 0.0) {
        ind.push_back(i);
        val.push_back(sign * q[i][j]);
      }
    cnt.push_back(static_cast<int>(ind.size()) - beg.back());
  }
  return ZLVcopyquad(env, lp, beg.data(), cnt.data(), ind.data(), val.data());
}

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
  ZLVchgobjsen(env, lp, objsen);
  if (copy_dense_q(env, lp, p.q, objsen) != 0) ZLVfreeprob(env, &lp);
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
    each_loaded_run(static_cast<int>(p.c.size()), static_cast<int>(p.a.size()),
                    [&] { return load(fx.env, p, objsen); }, check);
  }
  // The same for a problem of n columns and m rows that make() loads.
  template <typename Make, typename Check>
  void each_loaded_run(int n, int m, Make make, Check check) {
    for (const Setting &s : kSettings) {
      SCOPED_TRACE(::testing::Message() << s.threads << " threads, presolve " << s.presolve);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_BAR_THREADS, test_threads(s.threads)), 0);
      ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, s.presolve), 0);
      ZLVlp lp = make();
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
        r.value *= ZLVgetobjsen(fx.env, lp);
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

// ---- Random convex QPs around a known KKT point ------------------------------

constexpr int kKktModels = 400;
constexpr unsigned kKktSeed = 14917u;

enum QShape { kDenseQ, kSeparableQ, kSingularQ, kPairsQ };
const char *const kShapeNames[] = {"dense", "separable", "singular", "pairs"};

// min c x + 1/2 xᵀQx over rows lo <= a x <= hi (as sense, rhs and range)
// and bounds, in minimization form; loaded with the objective sense objsen
// (costs and Q then multiplied by it).  xstar meets the KKT conditions, so
// value, its objective, is the optimum.
struct KktQp {
  QShape shape;
  int objsen;
  Vec c, lb, ub, xstar;
  Mat q, a;
  std::string sense;
  Vec rhs, rng;
  double value;
};

// Rows of at most a few entries mostly (singletons and doubletons among
// them, for the reductions of presolve), some dense; columns of every
// bound kind, on a bound or inside; a few duplicate columns.  The duals of
// the KKT point (zero on some active bounds and rows) give the costs:
// c = Aᵀy + d - Q x*.
KktQp random_kkt_qp(std::mt19937 &rng) {
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * u01(rng); };
  auto pick = [&](int count) { return static_cast<int>(rng() % static_cast<unsigned>(count)); };
  // A dual of the right sign on an active bound or row; zero now and then.
  auto active_dual = [&] { return u01(rng) < 0.25 ? 0.0 : uniform(0.1, 10.0); };
  KktQp p;
  p.shape = static_cast<QShape>(pick(4));
  p.objsen = u01(rng) < 0.3 ? -1 : 1;
  const int n = 2 + pick(18), m = 1 + pick(14);
  p.q.assign(n, Vec(n, 0.0));
  if (p.shape == kDenseQ || p.shape == kSingularQ) {
    // Q = B Bᵀ with B of n columns, or of fewer (singular).
    const int rank = p.shape == kDenseQ ? n : 1 + pick(n - 1);
    Mat b(n, Vec(rank));
    for (Vec &row : b)
      for (double &v : row) v = uniform(-2.0, 2.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < rank; ++k) p.q[i][j] += b[i][k] * b[j][k];
  } else {
    // A diagonal with zeros, and for kPairsQ a few terms t (x_i + v x_j)².
    for (int j = 0; j < n; ++j) p.q[j][j] = u01(rng) < 0.35 ? 0.0 : uniform(0.5, 10.0);
    const int nonzero = pick(n);
    p.q[nonzero][nonzero] += 1.0;
    for (int pairs = p.shape == kPairsQ ? 1 + pick(3) : 0; pairs > 0; --pairs) {
      const int i = pick(n), j = (i + 1 + pick(n - 1)) % n;
      const double t = uniform(0.5, 4.0), v = uniform(-2.0, 2.0);
      p.q[i][i] += t;
      p.q[j][j] += t * v * v;
      p.q[i][j] += t * v;
      p.q[j][i] += t * v;
    }
  }
  Vec d(n, 0.0);
  for (int j = 0; j < n; ++j) {
    const double x = uniform(-5.0, 5.0);
    p.xstar.push_back(x);
    const double below = x - uniform(0.5, 4.0), above = x + uniform(0.5, 4.0);
    const double r = u01(rng);
    double l = -kInf, h = kInf;
    if (r < 0.1) {
      // free
    } else if (r < 0.3) {  // lower bound only
      const bool active = u01(rng) < 0.6;
      l = active ? x : below;
      d[j] = active ? active_dual() : 0.0;
    } else if (r < 0.45) {  // upper bound only
      const bool active = u01(rng) < 0.6;
      h = active ? x : above;
      d[j] = active ? -active_dual() : 0.0;
    } else if (r < 0.9) {  // both
      const double s = u01(rng);
      l = s < 0.35 ? x : below;
      h = s >= 0.35 && s < 0.7 ? x : above;
      d[j] = s < 0.35 ? active_dual() : s < 0.7 ? -active_dual() : 0.0;
    } else {  // fixed
      l = h = x;
      d[j] = uniform(-5.0, 5.0);
    }
    p.lb.push_back(l);
    p.ub.push_back(h);
  }
  p.a.assign(m, Vec(n, 0.0));
  for (Vec &row : p.a) {
    const int count = u01(rng) < 0.2 ? n / 2 + pick(n - n / 2) + 1 : 1 + pick(std::min(n, 4));
    for (int k = 0; k < count; ++k) {
      const double v = u01(rng) < 0.5 ? static_cast<double>(1 + pick(4)) : uniform(0.2, 3.0);
      row[pick(n)] = u01(rng) < 0.5 ? v : -v;
    }
  }
  if (n > 2 && u01(rng) < 0.3) {
    // Column j a multiple of column k.
    const int j = pick(n), k = (j + 1 + pick(n - 1)) % n;
    const double f = u01(rng) < 0.5 ? 2.0 : -0.5;
    for (Vec &row : p.a) row[j] = f * row[k];
  }
  // Equality rows on at most half the columns that are not fixed, so that
  // they are independent and leave room inside the inequalities: the duals
  // are then bounded, and an interior point has a path to follow.
  int equalities = 0, open = 0;
  for (int j = 0; j < n; ++j) open += p.lb[j] < p.ub[j];
  Vec y(m, 0.0);
  for (int i = 0; i < m; ++i) {
    double ax = 0.0;
    for (int j = 0; j < n; ++j) ax += p.a[i][j] * p.xstar[j];
    const char s = 2 * (equalities + 1) <= open ? "ELGR"[pick(4)] : "LGR"[pick(3)];
    equalities += s == 'E';
    const bool active = u01(rng) < 0.65;
    const double w = uniform(0.5, 4.0);
    double b = ax, range = 0.0;
    if (s == 'E') {
      y[i] = u01(rng) < 0.1 ? 0.0 : uniform(-5.0, 5.0);
    } else if (s == 'L') {
      if (active) y[i] = -active_dual(); else b = ax + w;
    } else if (s == 'G') {
      if (active) y[i] = active_dual(); else b = ax - w;
    } else {
      // [b, b + range] for a positive range, [b + range, b] for a negative.
      const double t = u01(rng);
      const double lo = t < 0.35 ? ax : ax - w, hi = t >= 0.35 && t < 0.7 ? ax : ax + w;
      y[i] = t < 0.35 ? active_dual() : t < 0.7 ? -active_dual() : 0.0;
      const bool negative = u01(rng) < 0.5;
      b = negative ? hi : lo;
      range = negative ? lo - hi : hi - lo;
    }
    p.sense.push_back(s);
    p.rhs.push_back(b);
    p.rng.push_back(range);
  }
  p.value = 0.0;
  for (int j = 0; j < n; ++j) {
    double cj = d[j];
    for (int i = 0; i < m; ++i) cj += p.a[i][j] * y[i];
    for (int k = 0; k < n; ++k) cj -= p.q[j][k] * p.xstar[k];
    p.c.push_back(cj);
  }
  for (int j = 0; j < n; ++j) {
    p.value += p.c[j] * p.xstar[j];
    for (int k = 0; k < n; ++k) p.value += 0.5 * p.xstar[j] * p.q[j][k] * p.xstar[k];
  }
  return p;
}

// Loads p: a separable Q through ZLVcopyqpsep, any other through ZLVcopyquad.
ZLVlp load_kkt(ZLVenv env, const KktQp &p) {
  const int n = static_cast<int>(p.c.size());
  DenseLp d = dense_model(p.a, p.sense, p.rhs, p.c, p.lb, p.ub, p.rng);
  d.objsen = p.objsen;
  for (double &v : d.obj) v *= p.objsen;
  ZLVlp lp = dense_lp::load(env, d, "kkt");
  if (!lp) return nullptr;
  int st = 0;
  if (p.shape == kSeparableQ) {
    Vec diag(n);
    for (int j = 0; j < n; ++j) diag[j] = p.objsen * p.q[j][j];
    st = ZLVcopyqpsep(env, lp, diag.data());
  } else {
    st = copy_dense_q(env, lp, p.q, p.objsen);
  }
  if (st != 0) ZLVfreeprob(env, &lp);
  return lp;
}

// The worst violation of each KKT condition, each relative to the size of
// what it compares: a distance to the size of the bound or of the row's
// terms, a dual to the size of the objective's gradient or, where larger,
// of the terms of the stationarity equations it enters.  (Where the
// feasible set has no interior the optimal duals are unbounded: a solver
// may return large ones, whose products with distances that the primal
// tolerance allows are large against the gradient but not against the
// terms the duals balance.)
struct KktError {
  double primal = 0.0;      // bounds and rows
  double stationary = 0.0;  // dj against c + Q x - Aᵀpi (as loaded)
  double sign = 0.0;        // a nonzero dual on a side that is absent
  double slackness = 0.0;   // a dual on a side that x keeps away from
  double value = 0.0;       // the objective against the optimum and against f(x)
  double slack = 0.0;       // the slacks returned against the rows
  double worst() const { return std::max({primal, stationary, sign, slackness, value, slack}); }
};

std::ostream &operator<<(std::ostream &os, const KktError &e) {
  return os << "primal " << e.primal << ", stationarity " << e.stationary << ", dual sign "
            << e.sign << ", complementarity " << e.slackness << ", objective " << e.value
            << ", slacks " << e.slack;
}

// A dual dm (minimization form) of a column or a row's activity may be
// positive only on its lower side and negative only on its upper side:
// to_lo and to_hi are the distances from them (kInf for an absent side).
// Complementarity holds when the product of the distance and the dual is
// small, each relative to its size.  (The dual of an equality row or a
// fixed column, whose sides are one, may take either sign.)
void side_errors(double dm, double to_lo, double to_hi, double dist_scale, double dual_scale,
                 KktError *e) {
  if (dm == 0.0) return;
  const double dist = dm > 0.0 ? to_lo : to_hi;
  const double dual = std::fabs(dm) / dual_scale;
  if (dist >= kInf) {
    e->sign = std::max(e->sign, dual);
  } else {
    e->slackness = std::max(e->slackness, std::max(dist, 0.0) / dist_scale * dual);
  }
}

KktError kkt_error(const KktQp &p, const RunResult &r) {
  const int n = static_cast<int>(p.c.size()), m = static_cast<int>(p.a.size());
  const double sigma = p.objsen;
  KktError e;
  // c + Q x per column (minimization form), and the size of the largest.
  Vec grad(p.c);
  double dual_scale = 1.0, fx = 0.0;
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < n; ++k) grad[j] += p.q[j][k] * r.x[k];
    fx += 0.5 * (p.c[j] + grad[j]) * r.x[j];
    dual_scale = std::max({dual_scale, 1.0 + std::fabs(p.c[j]), 1.0 + std::fabs(grad[j])});
  }
  Vec col_terms(n);
  for (int j = 0; j < n; ++j) {
    const double x = r.x[j];
    const double scale = 1.0 + std::fabs(x);
    e.primal = std::max({e.primal, (p.lb[j] - x) / scale, (x - p.ub[j]) / scale});
    // dj as loaded: sigma (c + Q x) - Aᵀpi, against the sizes of its terms.
    double dj = sigma * grad[j], terms = 1.0 + std::fabs(p.c[j]) + std::fabs(r.dj[j]);
    for (int k = 0; k < n; ++k) terms += std::fabs(p.q[j][k] * x);
    for (int i = 0; i < m; ++i) {
      dj -= p.a[i][j] * r.pi[i];
      terms += std::fabs(p.a[i][j] * r.pi[i]);
    }
    col_terms[j] = terms;
    e.stationary = std::max(e.stationary, std::fabs(r.dj[j] - dj) / terms);
    const double to_lo = p.lb[j] <= -kInf ? kInf : x - p.lb[j];
    const double to_hi = p.ub[j] >= kInf ? kInf : p.ub[j] - x;
    if (p.lb[j] < p.ub[j]) {
      side_errors(sigma * r.dj[j], to_lo, to_hi, scale, std::max(dual_scale, terms), &e);
    }
  }
  for (int i = 0; i < m; ++i) {
    double ax = 0.0, terms = 1.0 + std::fabs(p.rhs[i]), row_dual_scale = dual_scale;
    for (int j = 0; j < n; ++j) {
      ax += p.a[i][j] * r.x[j];
      terms += std::fabs(p.a[i][j] * r.x[j]);
      if (p.a[i][j] != 0.0) row_dual_scale = std::max(row_dual_scale, col_terms[j]);
    }
    const char s = p.sense[i];
    double lo = s == 'L' ? -kInf : p.rhs[i], hi = s == 'G' ? kInf : p.rhs[i];
    if (s == 'R') {
      lo = p.rhs[i] + std::min(p.rng[i], 0.0);
      hi = p.rhs[i] + std::max(p.rng[i], 0.0);
    }
    e.primal = std::max({e.primal, (lo - ax) / terms, (ax - hi) / terms});
    const double slack = s == 'R' ? ax - p.rhs[i] : p.rhs[i] - ax;
    e.slack = std::max(e.slack, std::fabs(r.slack[i] - slack) / terms);
    if (lo < hi) {
      side_errors(sigma * r.pi[i], lo <= -kInf ? kInf : ax - lo, hi >= kInf ? kInf : hi - ax,
                  terms, row_dual_scale, &e);
    }
  }
  const double size = 1.0 + std::fabs(p.value);
  e.value = std::max(std::fabs(r.value - p.value), std::fabs(r.value - fx)) / size;
  return e;
}

// Writes a failing model where ZOLVA_QP_KKT_DUMP says, for a long run.
void dump_model(ZLVenv env, const KktQp &p, unsigned seed, int model) {
  const char *dir = std::getenv("ZOLVA_QP_KKT_DUMP");
  if (!dir || !*dir) return;
  ZLVlp lp = load_kkt(env, p);
  if (!lp) return;
  const std::string file =
      std::string(dir) + "/qp_kkt_" + std::to_string(seed) + "_" + std::to_string(model);
  EXPECT_EQ(ZLVwriteprob(env, lp, (file + ".sav").c_str(), "SAV"), 0) << file;
  EXPECT_EQ(ZLVwriteprob(env, lp, (file + ".mps").c_str(), "MPS"), 0) << file;
  ZLVfreeprob(env, &lp);
}

// Model number model of a seed must end optimal, on every run, with a
// solution that meets the KKT conditions of the original problem (its Q
// included) within 1e-6 of the sizes involved, and the known optimal
// value.  Its shape of Q is counted in shapes; a failing model is dumped.
// Whether it failed.
bool kkt_model_fails(QpProperty &t, unsigned seed, int model, int *shapes) {
  ZLVenv env = t.fx.env;
  constexpr double kTol = 1e-6;
  std::seed_seq seq{seed, static_cast<unsigned>(model)};
  std::mt19937 rng(seq);
  const KktQp p = random_kkt_qp(rng);
  ++shapes[p.shape];
  SCOPED_TRACE(::testing::Message() << "seed " << seed << ", model " << model << ", "
                                    << kShapeNames[p.shape] << " Q, " << p.c.size()
                                    << " columns, " << p.a.size() << " rows, sense " << p.objsen
                                    << ", optimum " << p.value);
  bool bad = false;
  t.each_loaded_run(static_cast<int>(p.c.size()), static_cast<int>(p.a.size()),
                    [&] { return load_kkt(env, p); },
                    [&](const RunResult &r) {
                      EXPECT_EQ(r.rc, 0);
                      EXPECT_EQ(r.stat, ZLV_STAT_OPTIMAL);
                      if (r.rc != 0 || r.stat != ZLV_STAT_OPTIMAL) {
                        bad = true;
                        return;
                      }
                      const KktError e = kkt_error(p, r);
                      EXPECT_LE(e.worst(), kTol) << e;
                      bad = bad || e.worst() > kTol;
                    });
  if (bad) dump_model(env, p, seed, model);
  return bad;
}

TEST_F(QpProperty, RandomConvexQpsMeetTheKktConditions) {
  const unsigned seed = static_cast<unsigned>(env_int("ZOLVA_QP_KKT_SEED", kKktSeed));
  const int first = env_int("ZOLVA_QP_KKT_FIRST", 0);
  const int models = env_int("ZOLVA_QP_KKT_MODELS", kKktModels);
  int failed = 0, shapes[4] = {0, 0, 0, 0};
  for (int model = first; model < first + models; ++model) {
    if (kkt_model_fails(*this, seed, model, shapes)) ++failed;
  }
  if (failed > 0) ADD_FAILURE() << failed << " of " << models << " models failed";
  // The draw must cover every shape of Q.
  for (int s = 0; s < 4 && models >= 40; ++s) EXPECT_GT(shapes[s], models / 10) << kShapeNames[s];
}

// Models of the long runs in which equality rows pin a column at a bound: a
// row left with its column alone once the fixed columns are gone, or two
// such rows that agree only to rounding, or (the last) a ranged row whose
// limit meets its column's opposite bound, which leaves the column a single
// value.  Without the reduction passes the pair kept the barrier from the
// optimum (its duals grew without limit).
TEST_F(QpProperty, ModelsWithARowPinningItsColumnReachTheOptimum) {
  const struct {
    unsigned seed;
    int model;
  } cases[] = {
      {14917u, 2019}, {14917u, 455}, {14917u, 2840}, {3u, 3902},
      {4u, 3890},     {5u, 7260},    {12u, 4933},
  };
  int shapes[4] = {0, 0, 0, 0};
  for (const auto &c : cases) kkt_model_fails(*this, c.seed, c.model, shapes);
}

// A model of the long runs whose feasible set is a single point, where two
// rows and a bound meet: its optimal duals are unbounded, and the barrier
// ends with duals of about 3e3 against a gradient of about 12, its point
// within the primal tolerance of the bound (2e-8).  Measured against the
// gradient alone, that distance times that dual looked like a violation of
// complementarity (1.2e-6).
TEST_F(QpProperty, AModelWithoutAnInteriorMeetsTheKktConditions) {
  int shapes[4] = {0, 0, 0, 0};
  kkt_model_fails(*this, 7u, 4339, shapes);
}

// Models of the long runs with two equality rows that are parallel (as
// given, or once a fixed column is gone) and whose right-hand sides agree
// only to rounding.  Without presolve their duals grew along the direction
// the dependence leaves free, to 1e13, and the dual objective drifted with
// them: the run ended not optimal (38, 40).
TEST_F(QpProperty, ModelsWithParallelEqualityRowsReachTheOptimum) {
  const struct {
    unsigned seed;
    int model;
  } cases[] = {{14917u, 1050}, {5u, 3987}};
  int shapes[4] = {0, 0, 0, 0};
  for (const auto &c : cases) kkt_model_fails(*this, c.seed, c.model, shapes);
}

// Models of the long runs whose optimal face is unbounded: a row's activity
// or a column without Q may grow at no cost.  In the first the iterates grew
// by 1e6 while the run still converged, two iterations short of the
// optimum, and the growth test ended it not optimal (38); in the second the
// growing column's scaling, followed by a free column's, reached 1e16 and
// drowned the rows: their residual grew to 6e-5 and the run stalled (38);
// in the third x grew threefold each iteration, the free column's exact
// step missed the rows by more each time (to 4e-3) and the gap could not
// close: the run ended not optimal, primal infeasible (39).
TEST_F(QpProperty, ModelsWithAnUnboundedOptimalFaceReachTheOptimum) {
  int shapes[4] = {0, 0, 0, 0};
  kkt_model_fails(*this, 5u, 4801, shapes);
  kkt_model_fails(*this, 5u, 4607, shapes);
  kkt_model_fails(*this, 11u, 1914, shapes);
}

// A model of the long runs with a singular Q whose optimal face runs out
// along two free columns: presolve's separable form of Q sees the face as
// flat, and the barrier ended at -1.8e6 and -4.9e6 on it.  There ½xᵀQx sums
// terms of 1e13, and the objective of that point (reported -17.77422, the
// optimum -17.77356) was lost to rounding.  The point is pulled back along
// the face, to where its objective can be evaluated.
TEST_F(QpProperty, AFarPointOnAFlatOptimalFaceIsPulledBack) {
  int shapes[4] = {0, 0, 0, 0};
  kkt_model_fails(*this, 18u, 446, shapes);
}

// Models of the long runs with a singular Q whose free columns have a
// direction v that no row and no quadratic term sees (A v = 0, Q v = 0):
// the objective is flat along v, and the free columns' exact step, whose
// system is singular along v, sent x along it by 1e9 at once; the growth
// test then ended the run not optimal on the first iterations.
TEST_F(QpProperty, ModelsWithAFlatDirectionOfFreeColumnsReachTheOptimum) {
  const struct {
    unsigned seed;
    int model;
  } cases[] = {
      {3u, 1818}, {14917u, 2397}, {4u, 319}, {5u, 3841}, {5u, 4567},
  };
  int shapes[4] = {0, 0, 0, 0};
  for (const auto &c : cases) kkt_model_fails(*this, c.seed, c.model, shapes);
}

}  // namespace
