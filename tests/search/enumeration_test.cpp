// Random small mixed-integer programs checked against complete enumeration:
// every assignment of the integer columns is tried, with one LP over the
// continuous columns per assignment, and ZLVmipopt must reach the status
// and the optimum that enumeration finds.  The models have binary and
// general-integer columns with small bounds, bounded and free continuous
// columns, and 'L', 'G', 'E' and ranged rows; some are infeasible and some
// unbounded.  Some have semi-continuous and semi-integer columns (0 or a
// value within their bounds) and SOS sets of both types (at most one
// non-zero member, or at most two neighbours); enumeration tries every
// admissible pattern of them too.  Every cut the search keeps must leave
// each integer-feasible point of its model feasible, and every incumbent it
// reports must meet the model (rows, lazy row, bounds, integrality, semi
// columns and sets).  ZOLVA_ENUM_MODELS=N
// runs N models (a long
// run by hand), and ZOLVA_ENUM_SEED=S draws them from another seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cuts/clique_table.h"
#include "cuts/cut_pool.h"
#include "cuts/impl_table.h"
#include "mip/mip_data.h"
#include "presolve/presolve.h"
#include "problem/problem.h"
#include "search/callbacks/callback.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "search_fixture.h"
#include "test_separator.h"
#include "test_support.h"

namespace {

constexpr int kModels = 300;
constexpr int kMaxIntegers = 10;
constexpr double kInf = ZLV_INFBOUND;
constexpr long kMaxAssignments = 1024;  // integer points tried per model

struct SosSet {
  char type;
  std::vector<int> members;  // in weight order
};

struct RandomMip {
  DenseLp lp;
  std::string ctype;
  std::vector<SosSet> sets;
};

// What enumeration concludes.
enum class Verdict { kInfeasible, kOptimal, kUnbounded };

struct Truth {
  Verdict verdict = Verdict::kInfeasible;
  double best = NAN;  // in the caller's sense
  std::vector<std::vector<double>> feasible;  // a solution at each feasible integer point
};

unsigned seed_to_use() {
  const char *v = std::getenv("ZOLVA_ENUM_SEED");
  return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 20261212u;
}

int models_to_run() {
  const char *v = std::getenv("ZOLVA_ENUM_MODELS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : kModels;
}

// Percent of general-integer columns whose bounds are drawn fractional
// (widened by less than 1, so that the same integers lie within them).
int g_fractional_bounds = 0;

struct Generator {
  std::mt19937 rng;
  int zero_cost_binaries = 0;  // percent of binaries drawn with cost 0
  // Every model with semi columns and sets, whose members may be semi
  // columns (at 0 in one of their modes).
  bool semi_members = false;
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  double half(int lo, int hi) { return 0.5 * pick(2 * lo, 2 * hi); }

  // Integer columns: binaries and small general integers (domains up to
  // kMaxAssignments points in all); continuous: bounded, half-bounded or free.
  void columns(RandomMip &m, std::vector<double> &anchor) {
    const int ni = pick(1, kMaxIntegers), nc = pick(0, 3);
    long points = 1;
    for (int j = 0; j < ni; ++j) {
      const bool general = chance(35) && points * 4 <= kMaxAssignments;
      const int lo = general ? pick(-2, 0) : 0, hi = general ? lo + pick(1, 3) : 1;
      if (points * (hi - lo + 1) > kMaxAssignments) break;
      points *= hi - lo + 1;
      m.ctype += general ? 'I' : 'B';
      const bool fractional = general && chance(g_fractional_bounds);
      m.lp.lb.push_back(fractional ? lo - 0.5 * pick(0, 1) - 0.25 : lo);
      m.lp.ub.push_back(fractional ? hi + 0.5 * pick(0, 1) + 0.25 : hi);
      const bool free_cost = !general && zero_cost_binaries > 0 && chance(zero_cost_binaries);
      m.lp.obj.push_back(free_cost ? 0 : pick(-5, 5));
      anchor.push_back(pick(lo, hi));
    }
    for (int j = 0; j < nc; ++j) {
      const int kind = pick(0, 9);  // 0: free, 1-2: no upper bound, else bounded
      m.ctype += 'C';
      m.lp.lb.push_back(kind == 0 ? -kInf : 0);
      m.lp.ub.push_back(kind <= 2 ? kInf : pick(1, 5));
      // A column with an infinite side mostly costs more the further it goes
      // that way (a free one costs nothing), so few models are unbounded.
      double c = half(-3, 3);
      if (kind == 0 && chance(70)) c = 0;
      if (kind > 0 && kind <= 2 && chance(70)) c = std::fabs(c) * m.lp.objsen;
      m.lp.obj.push_back(c);
      anchor.push_back(half(0, 1));
    }
    semi_columns(m, anchor, points);
  }

  // Semi-continuous ('S', two modes) and semi-integer ('N') columns while
  // the enumeration stays within kMaxAssignments patterns.
  void semi_columns(RandomMip &m, std::vector<double> &anchor, long &points) {
    const int ns = semi_members || chance(40) ? pick(1, 2) : 0;
    for (int k = 0; k < ns; ++k) {
      const bool integer = chance(50);
      const int lo = pick(1, 2), hi = lo + pick(0, 3);
      const long choices = integer ? hi - lo + 2 : 2;
      if (points * choices > kMaxAssignments) break;
      points *= choices;
      m.ctype += integer ? 'N' : 'S';
      // A semi-integer column's fractional bounds hold the same integers.
      const bool fractional = integer && chance(g_fractional_bounds);
      m.lp.lb.push_back(fractional ? lo - 0.25 : lo);
      m.lp.ub.push_back(fractional ? hi + 0.25 + 0.5 * pick(0, 1) : hi);
      m.lp.obj.push_back(half(-3, 3));
      anchor.push_back(chance(40) ? 0 : lo);
    }
  }

  // Up to two sets over columns that may be 0 (no semi columns), members
  // in random order, each set within the pattern budget.
  void sets(RandomMip &m, long points) {
    if (!semi_members && !chance(45)) return;
    std::vector<int> zero_ok;
    for (int j = 0; j < m.lp.n(); ++j) {
      const bool semi = m.ctype[j] == 'S' || m.ctype[j] == 'N';
      if (semi ? semi_members : m.lp.lb[j] <= 0 && m.lp.ub[j] >= 0) zero_ok.push_back(j);
    }
    const int count = pick(1, 2);
    for (int k = 0; k < count && zero_ok.size() >= 2; ++k) {
      SosSet set;
      set.type = chance(50) ? '1' : '2';
      std::shuffle(zero_ok.begin(), zero_ok.end(), rng);
      const int size = pick(2, std::min(4, static_cast<int>(zero_ok.size())));
      const long patterns = set.type == '1' ? size : size - 1;
      if (points * patterns > 2 * kMaxAssignments) break;
      points *= patterns;
      set.members.assign(zero_ok.begin(), zero_ok.begin() + size);
      m.sets.push_back(set);
    }
  }

  // Rows made to hold at an anchor point, some of them then moved at random.
  void rows(RandomMip &m, const std::vector<double> &anchor) {
    const int n = m.lp.n(), rows = pick(1, 5);
    for (int i = 0; i < rows; ++i) {
      std::vector<double> a(n);
      double activity = 0;
      for (int j = 0; j < n; ++j) {
        a[j] = m.ctype[j] == 'C' ? half(-2, 2) : pick(-3, 3);
        if (chance(30)) a[j] = 0;
        activity += a[j] * anchor[j];
      }
      const char sense = "LLGGER"[pick(0, 5)];
      double rhs = activity, range = 0;
      if (sense == 'L') rhs += half(0, 2);
      if (sense == 'G') rhs -= half(0, 2);
      if (sense == 'R') {
        rhs -= half(0, 1);
        range = activity - rhs + half(0, 2);
      }
      if (chance(20)) rhs += half(-4, 4);
      m.lp.rows.push_back(a);
      m.lp.rhs.push_back(rhs);
      m.lp.sense += sense;
      m.lp.rngval.push_back(range);
    }
  }

  RandomMip next() {
    RandomMip m;
    m.lp.objsen = chance(50) ? 1 : -1;
    std::vector<double> anchor;
    columns(m, anchor);
    rows(m, anchor);
    long points = 1;
    for (int j = 0; j < m.lp.n(); ++j)
      if (m.ctype[j] != 'C')
        points *= static_cast<long>(std::floor(m.lp.ub[j]) - std::ceil(m.lp.lb[j]) + 1);
    sets(m, points);
    return m;
  }
};

// Enumeration: each integer point, semi-column mode and admissible SOS
// support, with an LP over the continuous columns (the same model with the
// bounds of that pattern) solved by the library's LP optimizer in an
// environment of its own.
struct Enumerator {
  EnvFixture own;  // plain LP solves, whatever the search is tested with
  ZLVenv env = own.env;
  ZLVlp lp = nullptr;
  // Presolve would end infeasible points with an error instead of a status.
  Enumerator() { EXPECT_EQ(ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, 0), 0); }

  // One choice of a dimension: bounds it puts on some columns.
  struct Bound {
    int col;
    double lo, hi;
  };
  using Choice = std::vector<Bound>;

  // The dimensions of the enumeration: integer and semi columns, SOS sets.
  static std::vector<std::vector<Choice>> dimensions(const RandomMip &m) {
    std::vector<std::vector<Choice>> dims;
    for (int j = 0; j < m.lp.n(); ++j) {
      const char t = m.ctype[j];
      if (t == 'C') continue;
      std::vector<Choice> d;
      if (t == 'S') d = {{{j, 0, 0}}, {{j, m.lp.lb[j], m.lp.ub[j]}}};
      if (t == 'N') d.push_back({{j, 0, 0}});
      for (double v = std::ceil(m.lp.lb[j]); t != 'S' && v <= m.lp.ub[j]; v += 1)
        d.push_back({{j, v, v}});
      dims.push_back(d);
    }
    for (const SosSet &set : m.sets) {
      // Support: one member (type 1) or two neighbours (type 2); the others 0.
      const size_t width = set.type == '1' ? 1 : 2;
      std::vector<Choice> d;
      for (size_t first = 0; first + width <= set.members.size(); ++first) {
        Choice c;
        for (size_t k = 0; k < set.members.size(); ++k)
          if (k < first || k >= first + width) c.push_back({set.members[k], 0, 0});
        d.push_back(c);
      }
      dims.push_back(d);
    }
    return dims;
  }

  Truth run(const RandomMip &m) {
    int st = 0;
    lp = ZLVcreateprob(env, &st, "enumeration");
    load_dense(env, lp, m.lp);
    const auto dims = dimensions(m);
    std::vector<size_t> at(dims.size(), 0);
    Truth t;
    for (;;) {
      if (!visit(m, dims, at, t)) break;
      size_t k = 0;
      while (k < dims.size() && at[k] + 1 == dims[k].size()) at[k++] = 0;
      if (k == dims.size()) break;
      ++at[k];
    }
    ZLVfreeprob(env, &lp);
    return t;
  }

  // The LP status of the primal problem, from the primal simplex: the dual
  // simplex reports the dual's, and an infeasible dual leaves open whether
  // the primal is unbounded or infeasible too.
  int solve(ZLVlp p) {
    EXPECT_EQ(ZLVprimopt(env, p), 0);
    return ZLVgetstat(env, p);
  }

  // Solves the LP of one pattern into t; false once unbounded.
  bool visit(const RandomMip &m, const std::vector<std::vector<Choice>> &dims,
             const std::vector<size_t> &at, Truth &t) {
    std::vector<double> lo = m.lp.lb, hi = m.lp.ub;
    for (int j = 0; j < m.lp.n(); ++j)
      if (m.ctype[j] == 'S' || m.ctype[j] == 'N') lo[j] = 0;
    for (size_t k = 0; k < dims.size(); ++k)
      for (const Bound &b : dims[k][at[k]]) {
        lo[b.col] = std::max(lo[b.col], b.lo);
        hi[b.col] = std::min(hi[b.col], b.hi);
        if (lo[b.col] > hi[b.col]) return true;  // a fixed value the set forbids
      }
    const int n = m.lp.n();
    std::vector<int> cols(n);
    for (int j = 0; j < n; ++j) cols[j] = j;
    EXPECT_EQ(ZLVchgbds(env, lp, n, cols.data(), std::string(n, 'L').data(), lo.data()), 0);
    EXPECT_EQ(ZLVchgbds(env, lp, n, cols.data(), std::string(n, 'U').data(), hi.data()), 0);
    const int status = solve(lp);
    if (status == ZLV_STAT_INFEASIBLE) return true;
    if (status == ZLV_STAT_UNBOUNDED) {
      t.verdict = Verdict::kUnbounded;
      return false;
    }
    EXPECT_EQ(status, ZLV_STAT_OPTIMAL);
    double z = 0;
    EXPECT_EQ(ZLVgetobjval(env, lp, &z), 0);
    std::vector<double> point(m.lp.n());
    EXPECT_EQ(ZLVgetx(env, lp, point.data(), 0, m.lp.n() - 1), 0);
    t.feasible.push_back(point);
    if (t.verdict == Verdict::kInfeasible || z * m.lp.objsen < t.best * m.lp.objsen) t.best = z;
    t.verdict = Verdict::kOptimal;
    return true;
  }

  // Whether the integer point of x stays feasible with the cut added: with
  // continuous or semi-continuous columns in the cut, their values may move
  // (a semi-continuous one at 0 stays there, else within its bounds).  The
  // search's columns beyond the model's are the indicators of the semi
  // columns in column order, 1 where the column is not 0: the point
  // decides them.
  bool keeps_point(const RandomMip &m, const CutRow &cut, const std::vector<double> &x) {
    const int n = m.lp.n();
    std::vector<double> point = x;
    for (int j = 0; j < n; ++j)
      if (m.ctype[j] == 'S' || m.ctype[j] == 'N') point.push_back(std::fabs(x[j]) > 1e-9 ? 1 : 0);
    double activity = 0, rhs = cut.rhs;
    bool continuous = false;
    std::vector<int> ind;
    std::vector<double> val;
    for (int k = 0; k < cut.nnz; ++k) {
      const int j = cut.ind[k];
      if (j >= static_cast<int>(point.size())) return false;
      activity += cut.val[k] * point[j];
      if (j >= n) {
        rhs -= cut.val[k] * point[j];
        continue;
      }
      ind.push_back(j);
      val.push_back(cut.val[k]);
      continuous = continuous || m.ctype[j] == 'C' || m.ctype[j] == 'S';
    }
    const double tol = 1e-6 * (1 + std::fabs(cut.rhs));
    const bool holds = cut.sense == 'E' ? std::fabs(activity - cut.rhs) <= tol
                                        : activity <= cut.rhs + tol;
    if (holds || !continuous) return holds;
    int st = 0;
    lp = ZLVcreateprob(env, &st, "cut");
    load_dense(env, lp, m.lp);
    const int beg = 0;
    EXPECT_EQ(ZLVaddrows(env, lp, 0, 1, static_cast<int>(ind.size()), &rhs, &cut.sense, &beg,
                         ind.data(), val.data(), nullptr, nullptr),
              0);
    std::vector<int> ints;
    std::vector<double> fixed;
    for (int j = 0; j < n; ++j)
      if (m.ctype[j] != 'C' && (m.ctype[j] != 'S' || x[j] == 0)) {
        ints.push_back(j);
        fixed.push_back(x[j]);
      }
    const std::string both(ints.size(), 'B');
    EXPECT_EQ(ZLVchgbds(env, lp, static_cast<int>(ints.size()), ints.data(), both.data(),
                        fixed.data()),
              0);
    const int status = solve(lp);
    ZLVfreeprob(env, &lp);
    return status != ZLV_STAT_INFEASIBLE;
  }

  // Whether the continuous relaxation (integer columns free within their
  // bounds) is unbounded with the members outside some admissible support
  // of each set at 0: the search splits the sets of an unbounded LP until
  // they are settled, and only then gives up.
  bool relaxation_unbounded(const RandomMip &m) {
    int st = 0;
    lp = ZLVcreateprob(env, &st, "relaxation");
    DenseLp relaxed = m.lp;
    for (int j = 0; j < m.lp.n(); ++j)
      if (m.ctype[j] == 'S' || m.ctype[j] == 'N') relaxed.lb[j] = 0;
    load_dense(env, lp, relaxed);
    auto dims = dimensions(m);
    dims.erase(dims.begin(), dims.end() - static_cast<long>(m.sets.size()));
    std::vector<size_t> at(dims.size(), 0);
    bool unbounded = false;
    for (bool more = true; more && !unbounded;) {
      std::vector<double> lo = relaxed.lb, hi = relaxed.ub;
      for (size_t k = 0; k < dims.size(); ++k)
        for (const Bound &b : dims[k][at[k]]) lo[b.col] = hi[b.col] = 0;
      const int n = m.lp.n();
      std::vector<int> cols(n);
      for (int j = 0; j < n; ++j) cols[j] = j;
      EXPECT_EQ(ZLVchgbds(env, lp, n, cols.data(), std::string(n, 'L').data(), lo.data()), 0);
      EXPECT_EQ(ZLVchgbds(env, lp, n, cols.data(), std::string(n, 'U').data(), hi.data()), 0);
      unbounded = solve(lp) == ZLV_STAT_UNBOUNDED;
      size_t k = 0;
      while (k < dims.size() && at[k] + 1 == dims[k].size()) at[k++] = 0;
      more = k < dims.size();
      if (more) ++at[k];
    }
    ZLVfreeprob(env, &lp);
    return unbounded;
  }
};

double mip_objective(ZLVlp lp) {
  const Problem *p = reinterpret_cast<Problem *>(lp);
  return incumbent_objective(p->mip->search->incumbent) * p->data->objsen;
}

// The search's solution keeps every semi column at 0 or within its bounds
// and every set within its admissible support.
void expect_admissible(ZLVenv env, ZLVlp lp, const RandomMip &m) {
  const int n = m.lp.n();
  const double tol = 1e-5;
  std::vector<double> x(static_cast<size_t>(n));
  ASSERT_EQ(ZLVgetmipx(env, lp, x.data(), 0, n - 1), 0);
  for (int j = 0; j < n; ++j) {
    if (m.ctype[j] != 'S' && m.ctype[j] != 'N') continue;
    EXPECT_TRUE(std::fabs(x[j]) <= tol || (x[j] >= m.lp.lb[j] - tol && x[j] <= m.lp.ub[j] + tol))
        << "column " << j << " at " << x[j];
  }
  for (const SosSet &set : m.sets) {
    std::vector<size_t> nonzero;
    for (size_t k = 0; k < set.members.size(); ++k)
      if (std::fabs(x[set.members[k]]) > tol) nonzero.push_back(k);
    const bool ok = set.type == '1' ? nonzero.size() <= 1
                                    : nonzero.size() <= 1 ||
                                          (nonzero.size() == 2 && nonzero[1] == nonzero[0] + 1);
    EXPECT_TRUE(ok) << "type " << set.type << " set with " << nonzero.size() << " non-zeros";
  }
}

void load_sets(ZLVenv env, ZLVlp lp, const RandomMip &m) {
  if (m.sets.empty()) return;
  std::string types;
  std::vector<int> beg, ind;
  std::vector<double> wt;
  for (const SosSet &set : m.sets) {
    types += set.type;
    beg.push_back(static_cast<int>(ind.size()));
    for (size_t k = 0; k < set.members.size(); ++k) {
      ind.push_back(set.members[k]);
      wt.push_back(static_cast<double>(k + 1));
    }
  }
  ASSERT_EQ(ZLVcopysos(env, lp, static_cast<int>(m.sets.size()), static_cast<int>(ind.size()),
                       types.c_str(), nullptr, beg.data(), ind.data(), wt.data()),
            0);
}

// What a search is asked besides the model: a caller's cutoff placed
// relative to enumeration's optimum, or an incumbent callback that rejects
// the first solutions offered (all of them for a count of -1).
struct Demand {
  enum Kind { kNone, kCutoff, kReject } kind = kNone;
  // kCutoff: how far the cutoff lies past the optimum, toward better
  // objectives, relative to 1 + |optimum| (0: at the optimum; negative: a
  // cutoff the optimum meets with room).
  double past = 0;
  int reject = 0;  // kReject
};

struct EnumerationTest : MipFixture {
  Demand demand;           // asked of every model's search
  Rejecter rejections;     // the incumbent callback's count for the model searched
  int demand_solutions = 0;  // searches under a demand that kept a solution
  int lazy_models = 0;  // models searched with a row given as lazy
  int user_cut_models = 0;  // models searched with user cuts
  int cut_models = 0;   // models whose search kept a cut
  int family_models[CUT_TYPE_COUNT] = {};  // models whose pool holds cuts of the family
};

// Cuts checked by check_cuts, by family, and clique-table cliques checked.
int g_cuts_checked[CUT_TYPE_COUNT] = {};
int g_cliques_checked = 0;

// At most one literal of every clique of the search's table over the
// model's columns is 1 at each feasible integer point.
void check_cliques(const SearchState *state, const RandomMip &m, const Truth &t) {
  const CliqueTable *table = state->cliques;
  for (int c = 0; table && c < table->count; ++c) {
    const int *lits = table->members[c];
    const int len = table->lengths[c];
    if (std::any_of(lits, lits + len, [&m](int l) { return std::abs(l) > m.lp.n(); })) continue;
    ++g_cliques_checked;
    for (const std::vector<double> &x : t.feasible) {
      double ones = 0;
      for (int k = 0; k < len; ++k) ones += lits[k] > 0 ? x[lits[k] - 1] : 1 - x[-lits[k] - 1];
      ASSERT_LE(ones, 1 + 1e-9) << "clique " << c << " of kind " << table->kinds[c];
    }
  }
}

// Every implication of the search's table over the model's columns holds at
// each feasible integer point: its premise (a binary at a value, or every
// literal of a packing row false) forces the column's bound.
int g_implications_checked = 0;
void check_implications(const SearchState *state, const RandomMip &m, const Truth &t) {
  const ImplicationTable *table = state->implications;
  const int n = m.lp.n();
  for (int e = 0; table && e < table->entries; ++e) {
    const int premise = table->premise[e], col = table->column[e];
    const int row = premise - table->columns;
    if (col >= n || (premise >= n && (row < 0 || row >= m.lp.m()))) continue;
    ++g_implications_checked;
    for (const std::vector<double> &x : t.feasible) {
      bool holds = true;
      if (premise < n) {
        holds = x[premise] == table->premise_value[e];
      } else {
        const std::vector<double> &a = m.lp.rows[row];
        for (int j = 0; j < n && holds; ++j)
          holds = a[j] == 0 || x[j] == (a[j] > 0 ? 0.0 : 1.0);
      }
      if (!holds) continue;
      if (table->sense[e] == 'U')
        ASSERT_LE(x[col], table->bound[e] + 1e-6) << "implication " << e;
      else
        ASSERT_GE(x[col], table->bound[e] - 1e-6) << "implication " << e;
    }
  }
}

// A cut as "a0 x0 + a1 x1 ... <= rhs" for a failure message.
std::string cut_text(const CutRow &cut) {
  std::string text;
  for (int k = 0; k < cut.nnz; ++k)
    text += testing::PrintToString(cut.val[k]) + " x" + std::to_string(cut.ind[k]) + " ";
  return text + cut.sense + "= " + testing::PrintToString(cut.rhs);
}

// Every cut the pool accepted and every purged one, against every feasible
// integer point of the model (the pool's columns are the model's when
// presolve is off, followed by the indicators of semi-continuous columns).
// Whether the integer columns of x lie within the search's global bounds (a
// semi column at 0 does).  A new incumbent may fix columns globally by the
// objective bounds probing recorded, and the cuts built over those bounds
// need not keep the points the fixings removed.
bool in_global_box(const SearchState *state, const RandomMip &m, const std::vector<double> &x) {
  for (size_t j = 0; j < m.ctype.size(); ++j) {
    const char c = m.ctype[j];
    if (c == 'C' || ((c == 'S' || c == 'N') && x[j] == 0)) continue;
    if (x[j] < state->global_lb[j] - 1e-9 || x[j] > state->global_ub[j] + 1e-9) return false;
  }
  return true;
}

void check_cuts(Enumerator &truth, const RandomMip &m, const Truth &t, ZLVlp lp) {
  const SearchState *state = reinterpret_cast<Problem *>(lp)->mip->search;
  if (!state) return;
  check_cliques(state, m, t);
  check_implications(state, m, t);
  for (CutStore *store : {state->pool ? state->pool->shared : nullptr, state->purged_cuts}) {
    for (int r = 0; store && r < store->count; ++r) {
      const CutRow &cut = *cutstore_row(store, r);
      ++g_cuts_checked[static_cast<int>(cut.type)];
      for (const std::vector<double> &x : t.feasible)
        ASSERT_TRUE(!in_global_box(state, m, x) || truth.keeps_point(m, cut, x))
            << "cut " << r << " of family " << int(cut.type) << ": " << cut_text(cut)
            << " cuts off " << testing::PrintToString(x);
    }
  }
}

// Rounded rows of the model: a x <= floor(b) for each row side over integer
// columns with a fractional b, and the halved row with floor(a / 2) when
// those columns are non-negative; only those x violates.
// Each cut goes to the pool, or through ZLVcutcallbackadd when cbdata (the
// cut callback's data) is given.
int rounded_row_cuts(const RandomMip &m, Problem *search_lp, const double *x, int budget,
                     int *added, ZLVenv env = nullptr, void *cbdata = nullptr) {
  CutPool *pool = cbdata ? nullptr : search_lp->mip->search->pool;
  for (size_t i = 0; i < m.lp.rows.size() && *added < budget; ++i) {
    const char sense = m.lp.sense[i];
    if (sense == 'R') continue;
    for (double sign : {1.0, -1.0}) {
      if ((sense == 'L' && sign < 0) || (sense == 'G' && sign > 0)) continue;
      std::vector<int> ind;
      std::vector<double> val;
      bool integral = true, nonnegative = true;
      for (int j = 0; j < m.lp.n(); ++j) {
        const double a = sign * m.lp.rows[i][j];
        if (a == 0) continue;
        // Semi-continuous columns take fractional values within their bounds.
        integral = integral && m.ctype[j] != 'C' && m.ctype[j] != 'S';
        nonnegative = nonnegative && m.lp.lb[j] >= 0;
        ind.push_back(j);
        val.push_back(a);
      }
      if (!integral || ind.empty()) continue;
      const double b = sign * m.lp.rhs[i];
      for (double d : {1.0, 2.0}) {
        if (d == 2.0 && !nonnegative) continue;
        std::vector<int> ci = ind;
        std::vector<double> cv(val.size());
        double activity = 0;
        for (size_t k = 0; k < val.size(); ++k) {
          cv[k] = std::floor(val[k] / d);
          activity += cv[k] * x[ci[k]];
        }
        const double rhs = std::floor(b / d + 1e-9);
        if (activity <= rhs + 1e-6 || *added >= budget) continue;
        int dup = 0, pos = 0, st = 0;
        const int nnz = static_cast<int>(ci.size());
        if (cbdata) {
          // The callback gets the same cut in its 'G' form, -a x >= -b.
          std::vector<double> neg(cv.size());
          for (size_t k = 0; k < cv.size(); ++k) neg[k] = -cv[k];
          st = ZLVcutcallbackadd(env, cbdata, ZLV_CB_MIP_CUT, nnz, -rhs, 'G', ci.data(),
                                 neg.data());
        } else {
          st = cutpool_add_cut(pool, 0, CutRow{CUT_CLIQUE, 'L', rhs, nnz, ci.data(), cv.data()},
                               &dup, &pos);
        }
        if (st) return st;
        ++*added;
      }
    }
  }
  return 0;
}

// Checks models against enumeration under the environment's settings; with
// cuts, the clique family separates rounded model rows; with keep_points,
// the search's global bounds must also hold every integer point that has a
// feasible completion.
// Rows given besides the model: none, its last row as a lazy constraint
// instead of a row, valid user cuts (see add_user_cuts), or both.
enum class Extra { kNone, kLazyRow, kUserCuts, kLazyRowAndUserCuts };
void check_models(EnumerationTest &t, bool cuts = false, bool keep_points = false,
                  int zero_cost_binaries = 0, Extra extra = Extra::kNone);

// The model being searched, for the callbacks.
const RandomMip *g_model = nullptr;

TEST_F(EnumerationTest, SearchAgreesWithEnumeration) { check_models(*this); }

// The last row of each model (unless ranged or empty) given as a lazy
// constraint instead of as a row: the same integer points are feasible.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithLazyRows) {
  check_models(*this, false, false, 0, Extra::kLazyRow);
  EXPECT_GT(lazy_models, 0);
}

// The same through presolve (primal reductions only, as lazy constraints
// require) and the other defaults on one thread: a model that presolve
// settles alone, or reduces to columns the lazy row no longer meets, is
// still held to the lazy row.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithLazyRowsAndPresolve) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
  check_models(*this, false, false, 0, Extra::kLazyRow);
  EXPECT_GT(lazy_models, models_to_run() / 2);
}

// Valid user cuts (the model's rows, rounded where their columns are
// integer) at the defaults with presolve's non-linear reductions off, as
// user cuts require, with and without presolve: they change no answer.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithUserCuts) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRELINEAR, 0), 0);
  for (const int presolve : {1, 0}) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    check_models(*this, false, false, 0, Extra::kUserCuts);
  }
  EXPECT_GT(user_cut_models, models_to_run());
}

// The last row as a lazy constraint together with valid user cuts, with
// presolve (primal reductions only) and without, on one thread.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithLazyRowsAndUserCuts) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
  for (const int presolve : {1, 0}) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    check_models(*this, false, false, 0, Extra::kLazyRowAndUserCuts);
  }
  EXPECT_GT(lazy_models, models_to_run());
  EXPECT_GT(user_cut_models, models_to_run());
}

// ---- Sets over semi columns, rows all lazy, the objective bounded by a
// user cut; the best bound against the optimum ----------------------------

void expect_incumbent_feasible(ZLVenv env, ZLVlp lp, const RandomMip &m);

// Models of the class at most, unless ZOLVA_ENUM_MODELS asks for more.
constexpr int kLazySosModels = 100;

// What the class gives the search besides the model and its sets: nothing,
// every row but the ranged ones as a lazy constraint with the caller's
// cutoff at the optimum, or the objective bounded at the optimum by a
// user cut (with the cutoff on every other model).  Ranged and empty rows
// stay rows.
enum class LazySosGiven { kSets, kAllLazyAtCutoff, kObjectiveCut };

// Loads m with its rows, all but the ranged and empty ones as lazy
// constraints.
void load_all_lazy(EnumerationTest &fx, const RandomMip &m) {
  fx.load(m.lp, m.ctype.c_str());
  std::vector<double> rhs, val;
  std::vector<int> beg, ind, gone(static_cast<size_t>(m.lp.m()), 0);
  std::string sense;
  for (int i = 0; i < m.lp.m(); ++i) {
    const std::vector<double> &a = m.lp.rows[static_cast<size_t>(i)];
    if (m.lp.sense[i] == 'R' || std::all_of(a.begin(), a.end(), [](double v) { return v == 0; }))
      continue;
    gone[static_cast<size_t>(i)] = 1;
    beg.push_back(static_cast<int>(ind.size()));
    for (int j = 0; j < m.lp.n(); ++j)
      if (m.lp.rows[i][j] != 0) {
        ind.push_back(j);
        val.push_back(m.lp.rows[i][j]);
      }
    rhs.push_back(m.lp.rhs[i]);
    sense += m.lp.sense[i];
  }
  if (beg.empty()) return;
  ASSERT_EQ(ZLVaddlazyconstraints(fx.env(), fx.lp, static_cast<int>(beg.size()),
                                  static_cast<int>(ind.size()), rhs.data(), sense.data(),
                                  beg.data(), ind.data(), val.data()),
            0);
  ASSERT_EQ(ZLVdelsetrows(fx.env(), fx.lp, gone.data()), 0);
}

// The user cut "objective no better than best", a hair past it.
void add_objective_cut(EnumerationTest &fx, const RandomMip &m, double best) {
  std::vector<int> ind;
  std::vector<double> val;
  for (int j = 0; j < m.lp.n(); ++j)
    if (m.lp.obj[j] != 0) {
      ind.push_back(j);
      val.push_back(m.lp.obj[j]);
    }
  if (ind.empty()) return;
  const double rhs = best + m.lp.objsen * 1e-9 * (1 + std::fabs(best));
  const char sense = m.lp.objsen > 0 ? 'G' : 'L';
  const int beg = 0;
  ASSERT_EQ(ZLVaddusercuts(fx.env(), fx.lp, 1, static_cast<int>(ind.size()), &rhs, &sense, &beg,
                           ind.data(), val.data()),
            0);
}

// An optimal run's best bound: within the gap (none here) of its
// incumbent, and a bound of the model: no better than the optimum.
void expect_bound_at_optimum(ZLVenv env, ZLVlp lp, const RandomMip &m, const Truth &t) {
  double bound = 0, z = 0;
  ASSERT_EQ(ZLVgetbestobjval(env, lp, &bound), 0);
  ASSERT_EQ(ZLVgetmipobjval(env, lp, &z), 0);
  const double tol = 1e-6 * (1 + std::fabs(t.best));
  EXPECT_LE(std::fabs(bound - z), tol) << "bound " << bound << " incumbent " << z;
  EXPECT_GE((t.best - bound) * m.lp.objsen, -tol) << "bound " << bound << " optimum " << t.best;
}

// Models with sets over semi columns, given as `given` says, searched at
// the defaults with primal reductions only (lazy rows and user cuts ask
// it) and no gap, against enumeration; unbounded models are left out.
void check_lazy_sos_models(EnumerationTest &fx, LazySosGiven given) {
  ZLVenv env = fx.env();
  ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
  ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
  Generator gen{std::mt19937(seed_to_use()), 0, true};
  Enumerator truth;
  const int models = std::getenv("ZOLVA_ENUM_MODELS") ? models_to_run() : kLazySosModels;
  int optimal = 0, semi_in_sets = 0;
  for (int k = 0; k < models; ++k) {
    const RandomMip m = gen.next();
    SCOPED_TRACE(testing::Message() << "model " << k << " types " << m.ctype << " rows "
                                    << m.lp.sense << " sets " << m.sets.size());
    const Truth t = truth.run(m);
    if (t.verdict == Verdict::kUnbounded) continue;
    for (const SosSet &set : m.sets)
      for (const int j : set.members) semi_in_sets += m.ctype[j] == 'S' || m.ctype[j] == 'N';
    const bool cutoff = t.verdict == Verdict::kOptimal &&
                        (given == LazySosGiven::kAllLazyAtCutoff ||
                         (given == LazySosGiven::kObjectiveCut && k % 2 == 0));
    if (given == LazySosGiven::kAllLazyAtCutoff)
      load_all_lazy(fx, m);
    else
      fx.load(m.lp, m.ctype.c_str());
    if (given == LazySosGiven::kObjectiveCut && t.verdict == Verdict::kOptimal)
      add_objective_cut(fx, m, t.best);
    load_sets(env, fx.lp, m);
    ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_LOWER_CUTOFF, -1e75), 0);
    ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_UPPER_CUTOFF, 1e75), 0);
    if (cutoff) {
      const int which = m.lp.objsen > 0 ? ZLV_PARAM_UPPER_CUTOFF : ZLV_PARAM_LOWER_CUTOFF;
      ASSERT_EQ(ZLVsetdblparam(env, which, t.best), 0);
    }
    const int r = ZLVmipopt(env, fx.lp);
    const int status = ZLVgetstat(env, fx.lp);
    if (t.verdict == Verdict::kInfeasible) {
      EXPECT_TRUE((r == 0 && status == ZLV_STAT_INTEGER_INFEASIBLE) ||
                  r == ZLV_ERR_PRESOLVE_INF_OR_UNBD || r == ZLV_ERR_PRESOLVE_INFEASIBLE)
          << "return " << r << " status " << status;
      continue;
    }
    ++optimal;
    ASSERT_EQ(r, 0);
    ASSERT_EQ(status, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    EXPECT_NEAR(mip_objective(fx.lp), t.best, 1e-6 * (1 + std::fabs(t.best)));
    expect_admissible(env, fx.lp, m);
    expect_incumbent_feasible(env, fx.lp, m);
    expect_bound_at_optimum(env, fx.lp, m, t);
  }
  EXPECT_GT(optimal, models / 3);
  EXPECT_GT(semi_in_sets, models / 4);
}

// Sets over semi columns; every row lazy under the caller's cutoff at the
// optimum; the objective bounded at the optimum by a user cut: presolve on
// four threads and off on one.
TEST_F(EnumerationTest, SetsOverSemiColumnsLazyRowsAndObjectiveCutsAgreeWithEnumeration) {
  for (const int presolve : {1, 0}) {
    for (const LazySosGiven given :
         {LazySosGiven::kSets, LazySosGiven::kAllLazyAtCutoff, LazySosGiven::kObjectiveCut}) {
      SCOPED_TRACE(testing::Message() << "presolve " << presolve << " given "
                                      << static_cast<int>(given));
      ASSERT_EQ(ZLVsetdefaults(env()), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, test_threads(presolve ? 4 : 1)), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
      check_lazy_sos_models(*this, given);
    }
  }
}

// The defaults without presolve on one thread: cuts, heuristics and the
// variable rules that read the root LP meet roots that the cut loop closes.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationAtDefaultsWithoutPresolve) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  check_models(*this);
}

// The library's defaults: presolve, and whatever cuts, heuristics and
// threads the search has.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationAtDefaults) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  check_models(*this);
}

// Rounded model rows as cuts, at the root (cut loop) and at the nodes.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithCuts) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_CLIQUE_CUTS, 2), 0);
  check_models(*this, true);
}

// Gomory cuts in every pass of the root cut loop: no cut and no fixing by
// penalties removes an integer-feasible point.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithGomoryCuts) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_GOMORY_CUTS, 2), 0);
  // Reduced-cost fixing may drop points no better than the incumbent.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCED_COST_FIX, 0), 0);
  check_models(*this, false, true);
  EXPECT_GT(cut_models, models_to_run() / 20);
}

// The root rounding heuristic at every root that has a near-integral value.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithRootRounding) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ROUNDING_HEURISTIC, 1), 0);
  check_models(*this);
}

// The library's defaults with probing and the root rounding heuristic:
// probing may leave the root LP without a solution for the heuristic.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithProbingAndRounding) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PROBE, 1), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ROUNDING_HEURISTIC, 1), 0);
  check_models(*this);
}

// General integers with fractional bounds, under the early-road settings
// and at the library's defaults (presolve, probing, heuristics, threads):
// only the integers within the bounds are values of the column.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithFractionalBounds) {
  g_fractional_bounds = 60;
  check_models(*this);
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  check_models(*this);
  g_fractional_bounds = 0;
}

// The root LP and the node LPs solved through the LP presolve, with and
// without the MIP presolve: a relaxation that presolve proves infeasible
// is an infeasible node like any other.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithRootLpPresolve) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ROOT_LP_PRESOLVE, 1), 0);
  check_models(*this);
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ROOT_LP_PRESOLVE, 1), 0);
  check_models(*this);
}

void load_with_lazy_row(EnumerationTest &fx, const RandomMip &m);

// A search stopped after its first node (or finished), written to a tree
// file, read into a fresh copy of the model and resumed: the resumed search
// reaches the answer of enumeration, with presolve off and on, under the
// early-road settings and at the defaults (on one thread), also with the
// last row as a lazy constraint.  Every tree file the search writes reads
// back.
TEST_F(EnumerationTest, ResumeFromATreeFileAgreesWithEnumeration) {
  const std::string file = testing::TempDir() + "enumeration_resume.tre";
  Enumerator truth;
  int resumed = 0, models = 0;
  const struct {
    const char *what;
    bool defaults;
    int presolve;
    bool lazy;
  } settings[] = {{"early road", false, 0, false},     {"early road, presolve", false, 1, false},
                  {"defaults, no presolve", true, 0, false}, {"defaults", true, 1, false},
                  {"lazy row", false, 0, true},          {"lazy row, defaults", true, 1, true}};
  for (const auto &setting : settings) {
    ASSERT_EQ(ZLVsetdefaults(env()), 0);
    if (setting.defaults) {
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, 1), 0);
    } else {
      early_road(env());
    }
    if (setting.lazy) {
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
    }
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, setting.presolve), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
    Generator gen{std::mt19937(seed_to_use() + 2)};
    models = std::max(1, models_to_run() / 2);
    for (int k = 0; k < models; ++k) {
      const RandomMip m = gen.next();
      SCOPED_TRACE(testing::Message() << setting.what << ": model " << k << " types " << m.ctype
                                      << " rows " << m.lp.sense);
      const auto load_model = [&] {
        if (setting.lazy)
          load_with_lazy_row(*this, m);
        else
          load(m.lp, m.ctype.c_str());
        load_sets(env(), lp, m);
      };
      load_model();
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 1), 0);
      const int first = ZLVmipopt(env(), lp);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 2100000000), 0);
      const int stopped = ZLVgetstat(env(), lp);
      const bool limited = stopped == ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
                           stopped == ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
      // Only presolve's verdicts and an unbounded relaxation end the first
      // search in failure; a finished search's tree, when it has one,
      // reads back too.
      if (first != 0) {
        ASSERT_TRUE(first == ZLV_ERR_PRESOLVE_INFEASIBLE || first == ZLV_ERR_PRESOLVE_INF_OR_UNBD ||
                    first == ZLV_ERR_PRESOLVE_UNBOUNDED ||
                    first == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM)
            << "first search: " << first;
        continue;
      }
      if (!limited && ZLVtreewrite(env(), lp, file.c_str()) != 0) continue;
      if (limited) {
        ASSERT_EQ(ZLVtreewrite(env(), lp, file.c_str()), 0);
      }
      load_model();
      ASSERT_EQ(ZLVreadcopytree(env(), lp, file.c_str()), 0);
      const Truth t = truth.run(m);
      if (t.verdict == Verdict::kUnbounded) continue;  // judged by the other variants
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      ++resumed;
      if (t.verdict == Verdict::kInfeasible) {
        ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
        continue;
      }
      ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
      double z = NAN;
      ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
      ASSERT_NEAR(z, t.best, 1e-6 * (1 + std::fabs(t.best)));
    }
  }
  std::remove(file.c_str());
  EXPECT_GT(resumed, models / 4);
}

// A MIP start at a feasible integer point of the model (its integer and
// semi columns), with presolve off and at the defaults: the start is taken
// or repaired, and the search still reaches enumeration's optimum.
TEST_F(EnumerationTest, SearchFromAMipStartAgreesWithEnumeration) {
  Enumerator truth;
  int started = 0;
  for (const bool defaults : {false, true}) {
    if (defaults) {
      ASSERT_EQ(ZLVsetdefaults(env()), 0);
    }
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, 1), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
    Generator gen{std::mt19937(seed_to_use() + 3)};
    const int models = std::max(1, models_to_run() / 2);
    for (int k = 0; k < models; ++k) {
      const RandomMip m = gen.next();
      SCOPED_TRACE(testing::Message() << (defaults ? "defaults" : "presolve off") << " model "
                                      << k << " types " << m.ctype);
      const Truth t = truth.run(m);
      if (t.verdict != Verdict::kOptimal) continue;
      const std::vector<double> &x = t.feasible[static_cast<size_t>(k) % t.feasible.size()];
      std::vector<int> ind;
      std::vector<double> val;
      for (int j = 0; j < m.lp.n(); ++j)
        if (m.ctype[j] != 'C') {
          ind.push_back(j);
          val.push_back(x[static_cast<size_t>(j)]);
        }
      load(m.lp, m.ctype.c_str());
      load_sets(env(), lp, m);
      ASSERT_EQ(ZLVcopymipstart(env(), lp, static_cast<int>(ind.size()), ind.data(), val.data()),
                0);
      ASSERT_EQ(ZLVmipopt(env(), lp), 0);
      ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
      ASSERT_NEAR(mip_objective(lp), t.best, 1e-6 * (1 + std::fabs(t.best)));
      ++started;
    }
  }
  EXPECT_GT(started, models_to_run() / 4);
}

// m with a column z >= 0 whose cost improves without end and the last row
// z <= 1: without that row (as a lazy constraint) the relaxation is
// unbounded whatever the integers.
RandomMip with_lazy_bounded_ray(const RandomMip &m) {
  RandomMip r = m;
  DenseLp &lp = r.lp;
  for (std::vector<double> &row : lp.rows) row.push_back(0);
  lp.obj.push_back(-lp.objsen);
  lp.lb.push_back(0);
  lp.ub.push_back(kInf);
  r.ctype += 'C';
  std::vector<double> row(static_cast<size_t>(lp.n()), 0.0);
  row.back() = 1;
  lp.rows.push_back(row);
  lp.rhs.push_back(1);
  lp.sense += 'L';
  if (!lp.rngval.empty()) lp.rngval.push_back(0);
  return r;
}

// MIP starts that may not become the incumbent, with the last row as a
// lazy constraint, presolve off and on: the integers of a feasible point
// (whose completion LP lacks the lazy row; every other model gets a ray
// that only the lazy row bounds), that point with its first integer column
// moved by one (often off the feasible set), and the first integer column
// alone (a partial start).  A start the search cannot complete is dropped
// with a warning; the search ends as it does without the start.
TEST_F(EnumerationTest, SearchFromAStartItCannotTakeEndsAsWithoutIt) {
  MessageCollector warnings;
  warnings.listen(env(), MessageCollector::kWarning);
  Enumerator truth;
  int compared = 0, not_completed = 0;
  for (const int presolve : {0, 1}) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);  // as lazy rows require
    Generator gen{std::mt19937(seed_to_use() + 5)};
    for (int k = 0; k < models_to_run(); ++k) {
      const RandomMip drawn = gen.next();
      const RandomMip m = k % 2 ? drawn : with_lazy_bounded_ray(drawn);
      SCOPED_TRACE(testing::Message() << "presolve " << presolve << " model " << k << " types "
                                      << m.ctype << " rows " << m.lp.sense);
      const Truth t = truth.run(m);
      if (t.verdict != Verdict::kOptimal) continue;
      const std::vector<double> &x = t.feasible[static_cast<size_t>(k) % t.feasible.size()];
      std::vector<int> ind;
      std::vector<double> val;
      for (int j = 0; j < m.lp.n(); ++j)
        if (m.ctype[j] != 'C') {
          ind.push_back(j);
          val.push_back(x[static_cast<size_t>(j)]);
        }
      const int kind = k % 3;
      if (kind == 1 && m.ctype[ind[0]] != 'S') {
        const int j = ind[0];
        val[0] += val[0] + 1 <= m.lp.ub[static_cast<size_t>(j)] ? 1 : -1;
      }
      if (kind == 2) ind.resize(1), val.resize(1);
      // The call's result, 1 when it ended at an optimum.
      const auto solve = [&](bool start) {
        load_with_lazy_row(*this, m);
        load_sets(env(), lp, m);
        EXPECT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, start ? 1 : 0), 0);
        if (start) {
          EXPECT_EQ(ZLVcopymipstart(env(), lp, static_cast<int>(ind.size()), ind.data(),
                                    val.data()),
                    0);
        }
        const int r = ZLVmipopt(env(), lp);
        return r == 0 && ZLVgetstat(env(), lp) == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ? 1 : r;
      };
      // The search's own limits on such models (an LP unbounded over settled
      // sets) are judged elsewhere: only models it solves without a start
      // are compared.
      if (solve(false) != 1) continue;
      warnings.text.clear();
      ASSERT_EQ(solve(true), 1) << warnings.text;
      ASSERT_NEAR(mip_objective(lp), t.best, 1e-6 * (1 + std::fabs(t.best)));
      not_completed += warnings.text.find("could not be completed") != std::string::npos;
      ++compared;
    }
  }
  EXPECT_GT(compared, models_to_run() / 2);
  EXPECT_GT(not_completed, 0) << compared;
}

// A second search after a coefficient change, at the defaults with the MIP
// start on: the first search renews the start from its incumbent, and the
// second starts from that start on the changed model.
TEST_F(EnumerationTest, SecondSearchAfterACoefficientChangeAgreesWithEnumeration) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, 1), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
  Generator gen{std::mt19937(seed_to_use() + 1)};
  Enumerator truth;
  const int models = std::max(1, models_to_run() / 2);
  int compared = 0;
  for (int k = 0; k < models; ++k) {
    RandomMip m = gen.next();
    SCOPED_TRACE(testing::Message() << "model " << k << " types " << m.ctype);
    load(m.lp, m.ctype.c_str());
    load_sets(env(), lp, m);
    ZLVmipopt(env(), lp);
    // The first integer column of row 0 gets a coefficient one larger.
    int col = -1;
    for (int j = 0; j < m.lp.n() && col < 0; ++j)
      if (m.ctype[j] == 'I' || m.ctype[j] == 'B') col = j;
    if (col < 0) continue;
    m.lp.rows[0][col] += 1;
    ASSERT_EQ(ZLVchgcoef(env(), lp, 0, col, m.lp.rows[0][col]), 0);
    const Truth t = truth.run(m);
    if (t.verdict == Verdict::kUnbounded) continue;
    const int r = ZLVmipopt(env(), lp);
    const int status = ZLVgetstat(env(), lp);
    if (t.verdict == Verdict::kInfeasible) {
      if (r == ZLV_ERR_PRESOLVE_INFEASIBLE || r == ZLV_ERR_PRESOLVE_INF_OR_UNBD) continue;
      ASSERT_EQ(r, 0);
      ASSERT_EQ(status, ZLV_STAT_INTEGER_INFEASIBLE);
      continue;
    }
    ASSERT_EQ(r, 0);
    ASSERT_EQ(status, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    ASSERT_NEAR(mip_objective(lp), t.best, 1e-6 * (1 + std::fabs(t.best)));
    ++compared;
  }
  EXPECT_GT(compared, models / 3);
}

// Whether x meets the model: bounds, integrality, semi columns at 0 or
// within their bounds, rows (each within 1 + its terms at x as it stands),
// and the admissible supports of the sets.
bool model_feasible(const RandomMip &m, const double *x) {
  const double tol = 1e-5;
  for (int j = 0; j < m.lp.n(); ++j) {
    const char t = m.ctype[j];
    const bool at_zero = std::fabs(x[j]) <= tol;
    if ((t == 'S' || t == 'N') && at_zero) continue;
    if (x[j] < m.lp.lb[j] - tol || x[j] > m.lp.ub[j] + tol) return false;
    if (t != 'C' && t != 'S' && std::fabs(x[j] - std::round(x[j])) > tol) return false;
  }
  for (int i = 0; i < m.lp.m(); ++i) {
    double a = 0, terms = 0;
    for (int j = 0; j < m.lp.n(); ++j) {
      a += m.lp.rows[i][j] * x[j];
      terms += std::fabs(m.lp.rows[i][j] * x[j]);
    }
    const double b = m.lp.rhs[i], f = tol * (1 + terms);
    const char sense = m.lp.sense[i];
    if ((sense == 'L' || sense == 'E') && a > b + f) return false;
    if ((sense == 'G' || sense == 'E') && a < b - f) return false;
    if (sense == 'R' && (a < b - f || a > b + m.lp.rngval[i] + f)) return false;
  }
  for (const SosSet &set : m.sets) {
    std::vector<size_t> nonzero;
    for (size_t k = 0; k < set.members.size(); ++k)
      if (std::fabs(x[set.members[k]]) > tol) nonzero.push_back(k);
    if (nonzero.size() > 2 || (nonzero.size() == 2 && (set.type == '1' ||
                                                        nonzero[1] != nonzero[0] + 1)))
      return false;
  }
  return true;
}

// The search's incumbent meets the model (every row, the lazy one
// included, bounds, integrality, semi columns and sets), and the objective
// reported is c'x of that point.
void expect_incumbent_feasible(ZLVenv env, ZLVlp lp, const RandomMip &m) {
  std::vector<double> x(static_cast<size_t>(m.lp.n()));
  ASSERT_EQ(ZLVgetmipx(env, lp, x.data(), 0, m.lp.n() - 1), 0);
  EXPECT_TRUE(model_feasible(m, x.data())) << testing::PrintToString(x);
  double z = 0;
  ASSERT_EQ(ZLVgetmipobjval(env, lp, &z), 0);
  long double cx = 0;
  for (int j = 0; j < m.lp.n(); ++j) cx += static_cast<long double>(m.lp.obj[j]) * x[j];
  EXPECT_NEAR(z, static_cast<double>(cx), 1e-12 * (1 + std::fabs(z)));
}

// What the incumbent callback saw under the heuristics: offers, offers of
// infeasible points, and offers at the root while its LP was fractional
// (only the root heuristic makes those here).
struct OfferCounts {
  int offers = 0, infeasible = 0, at_fractional_root = 0;
};

int check_offer(ZLVenv, void *cbdata, int, void *handle, double, double *x, int *, int *) {
  OfferCounts *c = static_cast<OfferCounts *>(handle);
  const CallbackContext *ctx = static_cast<const CallbackContext *>(cbdata);
  ++c->offers;
  if (!model_feasible(*g_model, x)) ++c->infeasible;
  if (ctx->mip->settings->node_number == 0 && ctx->search->root_fractional > 0)
    ++c->at_fractional_root;
  return 0;
}

// The primal heuristic at the root and at every node: every solution it
// offers is feasible for the model, and the results stay those of
// enumeration.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithHeuristics) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_HEURISTIC_FREQ, 1), 0);
  OfferCounts counts;
  ASSERT_EQ(ZLVsetincumbentcallbackfunc(env(), check_offer, &counts), 0);
  check_models(*this);
  EXPECT_EQ(counts.infeasible, 0);
  EXPECT_GT(counts.at_fractional_root, models_to_run() / 10);
}

// Callbacks that go on, counting their calls; the node callback picks the
// last selectable node when its handle says so.
int go_on_cut(ZLVenv, void *, int, void *h, int *) { return ++static_cast<int *>(h)[0], 0; }
int go_on_heuristic(ZLVenv, void *, int, void *h, double *, double *, int *, int *) {
  return ++static_cast<int *>(h)[1], 0;
}
int go_on_solve(ZLVenv, void *, int, void *h, int *) { return ++static_cast<int *>(h)[2], 0; }
int go_on_incumbent(ZLVenv, void *, int, void *h, double, double *, int *, int *) {
  return ++static_cast<int *>(h)[3], 0;
}
int last_node(ZLVenv env, void *cbdata, int wherefrom, void *h, int *index, int *action) {
  int *counts = static_cast<int *>(h);
  ++counts[4];
  if (!counts[5]) return 0;
  int left = 0;
  const int st = ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_NODES_LEFT, &left);
  *index = left - 1;
  *action = 2;
  return st;
}

void install_callbacks(ZLVenv env, int *counts) {
  ASSERT_EQ(ZLVsetcutcallbackfunc(env, go_on_cut, counts), 0);
  ASSERT_EQ(ZLVsetheuristiccallbackfunc(env, go_on_heuristic, counts), 0);
  ASSERT_EQ(ZLVsetsolvecallbackfunc(env, go_on_solve, counts), 0);
  ASSERT_EQ(ZLVsetincumbentcallbackfunc(env, go_on_incumbent, counts), 0);
  ASSERT_EQ(ZLVsetnodecallbackfunc(env, last_node, counts), 0);
}

// Callbacks that go on change no result.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithCallbacksGoingOn) {
  int counts[6] = {};
  install_callbacks(env(), counts);
  check_models(*this);
  for (int k = 0; k < 5; ++k) EXPECT_GT(counts[k], 0) << k;
}

// A node callback that always picks the last selectable node changes the
// order of the search, not its result.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWhenTheNodeCallbackChooses) {
  int counts[6] = {0, 0, 0, 0, 0, 1};
  install_callbacks(env(), counts);
  check_models(*this);
  EXPECT_GT(counts[4], 0);
}

// Half the binaries cost nothing, so that node LPs often end with
// zero-cost binaries at fractional values, which the node solve rounds.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithZeroCostBinaries) {
  check_models(*this, false, false, 50);
}

// A branch callback that makes its own branches (the search's two in the
// other order, or the split of the first unfixed integer column when the
// search found nothing to branch on) and a cut callback that adds the
// violated rounded model rows.
int swap_branches(ZLVenv env, void *cbdata, int, void *handle, int, int, int nodecnt, int bdcnt,
                  double *est, int *beg, int *ind, char *lu, int *bd, int *action) {
  ++*static_cast<int *>(handle);
  int seq = 0;
  for (int b = nodecnt - 1; b >= 0; --b) {
    const int end = b + 1 < nodecnt ? beg[b + 1] : bdcnt;
    const int st = ZLVbranchcallbackbranch(env, cbdata, ZLV_CB_MIP_BRANCH, est[b], end - beg[b],
                                           ind + beg[b], lu + beg[b], bd + beg[b], &seq);
    if (st) return st;
  }
  *action = 2;
  return 0;
}

// What the callback queries answer at a node against the model: node
// bounds within the global ones, x within the node bounds (unless the node
// LP is unbounded and x a direction), and an incumbent that is integral and
// satisfies every row (within 1 + its terms at the incumbent).  The number
// of disagreements.
int node_view_faults(ZLVenv env, void *cbdata, int w, const RandomMip &m) {
  const int n = m.lp.n();
  const double tol = 1e-5;
  std::vector<double> glb(n), gub(n), lb(n), ub(n), x(n), inc(n);
  int stat = 0;
  if (ZLVgetcallbackgloballb(env, cbdata, w, glb.data(), 0, n - 1) ||
      ZLVgetcallbackglobalub(env, cbdata, w, gub.data(), 0, n - 1) ||
      ZLVgetcallbacknodelb(env, cbdata, w, lb.data(), 0, n - 1) ||
      ZLVgetcallbacknodeub(env, cbdata, w, ub.data(), 0, n - 1) ||
      ZLVgetcallbacknodex(env, cbdata, w, x.data(), 0, n - 1) ||
      ZLVgetcallbacknodestat(env, cbdata, w, &stat))
    return 1;
  int faults = 0;
  for (int j = 0; j < n; ++j) {
    faults += glb[j] > lb[j] + tol || ub[j] > gub[j] + tol;
    faults += stat == 1 && (x[j] < lb[j] - tol || x[j] > ub[j] + tol);
  }
  const int st = ZLVgetcallbackincumbent(env, cbdata, w, inc.data(), 0, n - 1);
  if (st) return faults + (st != ZLV_ERR_NO_INT_SOLUTION);
  for (int j = 0; j < n; ++j)
    faults += (m.ctype[j] == 'I' || m.ctype[j] == 'B') && std::fabs(inc[j] - std::round(inc[j])) > tol;
  for (int i = 0; i < m.lp.m(); ++i) {
    double a = 0, terms = 0;
    for (int j = 0; j < n; ++j) {
      a += m.lp.rows[i][j] * inc[j];
      terms += std::fabs(m.lp.rows[i][j] * inc[j]);
    }
    const double b = m.lp.rhs[i], r = m.lp.rngval.empty() ? 0 : m.lp.rngval[i];
    const char sense = m.lp.sense[i];
    const double lo = sense == 'L' ? -1e30 : sense == 'R' ? std::min(b, b + r) : b;
    const double hi = sense == 'G' ? 1e30 : sense == 'R' ? std::max(b, b + r) : b;
    faults += a < lo - tol * (1 + terms) || a > hi + tol * (1 + terms);
  }
  return faults;
}

int rounded_row_callback(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *action) {
  int *counts = static_cast<int *>(handle);  // calls, cuts added, query disagreements
  ++counts[0];
  counts[2] += node_view_faults(env, cbdata, wherefrom, *g_model);
  *action = 0;
  ZLVlp nodelp = nullptr;
  int st = ZLVgetcallbacknodelp(env, cbdata, wherefrom, &nodelp);
  const int n = g_model->lp.n();
  std::vector<double> x(static_cast<size_t>(n));
  if (!st) st = ZLVgetcallbacknodex(env, cbdata, wherefrom, x.data(), 0, n - 1);
  int added = 0;
  if (!st)
    st = rounded_row_cuts(*g_model, reinterpret_cast<Problem *>(nodelp), x.data(), 8, &added, env,
                          cbdata);
  counts[1] += added;
  return st;
}

TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithUserBranchesAndCuts) {
  int calls[4] = {};
  ASSERT_EQ(ZLVsetbranchcallbackfunc(env(), swap_branches, &calls[0]), 0);
  ASSERT_EQ(ZLVsetcutcallbackfunc(env(), rounded_row_callback, &calls[1]), 0);
  check_models(*this);
  EXPECT_GT(calls[0], 0);
  EXPECT_GT(calls[2], 0);  // cuts added
  EXPECT_EQ(calls[3], 0);  // query answers that disagree with the model
}

// Bound propagation at the root and at every node, and column dominance at
// the down branches.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithPropagation) {
  const int on[][2] = {{ZLV_PARAM_BOUND_STRENGTHEN, 1},
                       {ZLV_PARAM_NODE_BOUND_STRENGTHEN, 1},
                       {ZLV_PARAM_CONFLICT_FIXING, 1},
                       {ZLV_PARAM_REDUCE, 3},
                       // Reduced-cost fixing may drop feasible points that
                       // are no better than the incumbent; this variant
                       // checks what propagation keeps.
                       {ZLV_PARAM_REDUCED_COST_FIX, 0}};
  for (const auto &p : on) ASSERT_EQ(ZLVsetintparam(env(), p[0], p[1]), 0) << p[0];
  check_models(*this, false, true);
}

// Disjunctive cuts at the root: every cut staged keeps every integer point,
// every bound they move keeps the points too, and the optima agree.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithDisjunctiveCuts) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DISJUNCTIVE_CUTS, 3), 0);
  // Reduced-cost fixing may drop points no better than the incumbent.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCED_COST_FIX, 0), 0);
  check_models(*this, false, true);
}

// Lifted cover cuts from the binary knapsack rows and implied-bound cuts
// from the implication table, at the root and at the nodes: every cut holds
// every integer-feasible point, and both families come into play.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithCoverAndImpliedBoundCuts) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_COVER_CUTS, 2), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_IMPLIED_BOUND_CUTS, 2), 0);
  // Reduced-cost fixing may drop points no better than the incumbent.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCED_COST_FIX, 0), 0);
  check_models(*this, false, true);
  EXPECT_GT(family_models[CUT_COVER], 0);
  EXPECT_GT(family_models[CUT_IMPLIED_BOUND], 0);
}

// Every listed integer point lies within the bounds.
void expect_within(const double *lb, const double *ub, const std::string &ctype,
                   const std::vector<double> &x) {
  for (size_t j = 0; j < ctype.size(); ++j) {
    if (ctype[j] == 'C') continue;
    ASSERT_GE(x[j], lb[j] - 1e-9) << "column " << j;
    ASSERT_LE(x[j], ub[j] + 1e-9) << "column " << j;
  }
}

// Every listed integer point lies within the search's global bounds.
void expect_points_kept(ZLVlp lp, const std::string &ctype, const Truth &t) {
  const Problem *p = reinterpret_cast<Problem *>(lp);
  const SearchState *s = p->mip ? p->mip->search : nullptr;
  if (!s) return;
  for (const std::vector<double> &x : t.feasible) expect_within(s->global_lb, s->global_ub, ctype, x);
}

// The library's probing and its last step of the root preprocessing, each
// followed by a check that the global bounds keep every listed point of the
// model searched (g_probe_truth, when set).  Probing records per column an
// objective bound of each branch, through which a later incumbent may fix
// columns and cut off points no better than itself: after the search the
// listed points need not all be within the bounds, right after these steps
// they must.
using ProbeRoutine = int (*)(Environment *, Problem *, SearchState *, double, int);
using PrepRoutine = int (*)(Environment *, Problem *, SearchState *);
ProbeRoutine g_library_probe = nullptr;
PrepRoutine g_library_pairs = nullptr;
const Truth *g_probe_truth = nullptr;
int g_probes_checked = 0;

void expect_truth_kept(const SearchState *state, const char *step) {
  if (!g_probe_truth || !g_model) return;
  SCOPED_TRACE(step);
  for (const std::vector<double> &x : g_probe_truth->feasible)
    expect_within(state->global_lb, state->global_ub, g_model->ctype, x);
}

int probe_and_check(Environment *env, Problem *lp, SearchState *state, double work,
                    int presolved) {
  const int st = g_library_probe(env, lp, state, work, presolved);
  g_probes_checked += g_probe_truth != nullptr;
  expect_truth_kept(state, "right after probing");
  return st;
}

int pairs_and_check(Environment *env, Problem *lp, SearchState *state) {
  const int st = g_library_pairs(env, lp, state);
  expect_truth_kept(state, "after the root preprocessing");
  return st;
}

void install_probe_check() {
  SeparatorHooks &h = separator_hooks_edit();
  if (h.probe != probe_and_check) {
    g_library_probe = h.probe;
    h.probe = probe_and_check;
  }
  if (h.cliquetable_fix_complement_pairs != pairs_and_check) {
    g_library_pairs = h.cliquetable_fix_complement_pairs;
    h.cliquetable_fix_complement_pairs = pairs_and_check;
  }
}

// Open nodes spilled to compressed node files at once (no work memory).
TEST_F(EnumerationTest, SearchAgreesWithEnumerationSpillingToNodeFiles) {
  ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_WORK_MEMORY, 0.0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_FILE_IND, 3), 0);
  ASSERT_EQ(ZLVsetstrparam(env(), ZLV_PARAM_WORK_DIR, testing::TempDir().c_str()), 0);
  check_models(*this);
}

// Clique and GUB cover cuts at the root and the nodes over a clique table
// that probing extends and merges: every cut they stage and every clique of
// the table keeps every integer point, and the table's fixings keep them
// within the global bounds at the end of the root preprocessing (probing's
// objective bounds may later cut off points no better than the incumbent;
// reduced-cost fixing, which may do the same, is off).  The models' few binaries seldom form
// cliques of three, which clique cuts need; the GUB covers fire.
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithCliqueAndGubCuts) {
  const int on[][2] = {{ZLV_PARAM_CLIQUE_CUTS, 2},
                       {ZLV_PARAM_GUB_CUTS, 2},
                       {ZLV_PARAM_PROBE, 3},
                       {ZLV_PARAM_REDUCED_COST_FIX, 0}};
  for (const auto &p : on) ASSERT_EQ(ZLVsetintparam(env(), p[0], p[1]), 0) << p[0];
  install_probe_check();
  std::fill(std::begin(g_cuts_checked), std::end(g_cuts_checked), 0);
  g_cliques_checked = 0;
  check_models(*this, false, true);
  EXPECT_GT(g_cliques_checked, models_to_run() / 10);
  EXPECT_GT(g_cuts_checked[CUT_GUB_COVER], 0);
}

// Probing at its highest level: right after it and after the root
// preprocessing the global bounds keep every integer point, and so do the
// two-literal cliques and the implications it records (reduced-cost fixing
// is off).
TEST_F(EnumerationTest, SearchAgreesWithEnumerationWithProbing) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PROBE, 3), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCED_COST_FIX, 0), 0);
  install_probe_check();
  g_cliques_checked = g_implications_checked = g_probes_checked = 0;
  check_models(*this, false, true);
  EXPECT_GT(g_probes_checked, models_to_run() / 2);
  EXPECT_GT(g_cliques_checked, models_to_run() / 10);
  EXPECT_GT(g_implications_checked, models_to_run() / 10);
}

// The variable rules that solve trial LPs (2 pseudo costs filled by strong
// branching, 3 strong branching, on one and on two threads), each with
// reduced-cost fixing at the nodes.
class TrialRuleEnumeration : public EnumerationTest,
                             public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TrialRuleEnumeration, SearchAgreesWithEnumeration) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_VARIABLE_SELECT, GetParam().first), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_STRONG_THREADS, test_threads(GetParam().second)), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCED_COST_FIX, 1), 0);
  check_models(*this);
}

INSTANTIATE_TEST_SUITE_P(Rules, TrialRuleEnumeration,
                         testing::Values(std::make_pair(2, 1), std::make_pair(3, 1),
                                         std::make_pair(3, 2)));

// The threaded search on 2 and 4 workers and on the default thread count
// (the processor count, asked for with 0 here), with the rounded-row cuts
// on two workers.
class ThreadedEnumeration : public EnumerationTest,
                            public testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(ThreadedEnumeration, SearchAgreesWithEnumeration) {
  int threads = GetParam().first, low = 0, high = 0;
  if (threads == 0) {
    ASSERT_EQ(ZLVinfointparam(env(), ZLV_PARAM_MIP_THREADS, &threads, &low, &high), 0);
  }
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, test_threads(threads)), 0);
  if (GetParam().second) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_CLIQUE_CUTS, 2), 0);
  }
  check_models(*this, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadedEnumeration,
                         testing::Values(std::make_pair(2, false), std::make_pair(4, false),
                                         std::make_pair(0, false), std::make_pair(2, true)));

// The defaults with a caller's cutoff and with an incumbent callback that
// rejects, on one thread and on four, with presolve and without: the
// statuses follow from enumeration (judge_demand).
class DemandEnumeration : public EnumerationTest,
                          public testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    EnumerationTest::SetUp();
    ASSERT_EQ(ZLVsetdefaults(env()), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, test_threads(GetParam().first)), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, GetParam().second), 0);
  }
};

// A cutoff past the optimum by a hair and by a half, at it, and short of
// it by a half.  The hair is ten times the LP tolerance (1e-6 relative),
// within which the cutoff keeps a solution beyond it.
TEST_P(DemandEnumeration, CallerCutoffAgreesWithEnumeration) {
  for (const double past : {1e-5, 0.5, 0.0, -0.5}) {
    SCOPED_TRACE(testing::Message() << "cutoff past the optimum by " << past);
    demand = {Demand::kCutoff, past, 0};
    demand_solutions = 0;
    check_models(*this);
    if (past <= 0) {
      EXPECT_GT(demand_solutions, models_to_run() / 2);
    }
  }
}

// The first solution rejected, the first three, all of them; with the
// heuristics and without (then the root LP, or the cut loop's, is often the
// first solution offered).
TEST_P(DemandEnumeration, RejectedIncumbentsAgreeWithEnumeration) {
  for (const int reject : {1, 3, -1}) {
    SCOPED_TRACE(testing::Message() << "rejecting " << reject);
    demand = {Demand::kReject, 0, reject};
    demand_solutions = 0;
    check_models(*this);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_HEURISTIC_FREQ, -1), 0);
    check_models(*this);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_HEURISTIC_FREQ, 0), 0);
    // Models seldom offer more than a few solutions.
    if (reject == 1) {
      EXPECT_GT(demand_solutions, models_to_run() / 4);
    } else if (reject > 1) {
      EXPECT_GT(demand_solutions, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Single, DemandEnumeration,
                         testing::Values(std::make_pair(1, 0), std::make_pair(1, 1)));
INSTANTIATE_TEST_SUITE_P(Threads, DemandEnumeration,
                         testing::Values(std::make_pair(4, 0), std::make_pair(4, 1)));

// Loads m with its last row moved to the lazy constraints where it can be.
// m without its last row when that row can be lazy; whether it can.
bool without_lazy_row(const RandomMip &m, RandomMip *rest) {
  *rest = m;
  DenseLp &lp = rest->lp;
  const bool movable = lp.m() > 1 && lp.sense.back() != 'R' &&
                       std::any_of(lp.rows.back().begin(), lp.rows.back().end(),
                                   [](double a) { return a != 0; });
  if (movable) {
    lp.rows.pop_back();
    lp.rhs.pop_back();
    lp.sense.pop_back();
    if (!lp.rngval.empty()) lp.rngval.pop_back();
  }
  return movable;
}

void load_with_lazy_row(EnumerationTest &fx, const RandomMip &m) {
  RandomMip rest;
  const bool movable = without_lazy_row(m, &rest);
  const std::vector<double> &last = m.lp.rows.empty() ? std::vector<double>{} : m.lp.rows.back();
  std::vector<int> ind;
  std::vector<double> val;
  for (size_t j = 0; j < last.size(); ++j)
    if (last[j] != 0) {
      ind.push_back(static_cast<int>(j));
      val.push_back(last[j]);
    }
  fx.load(rest.lp, m.ctype.c_str());
  if (!movable) return;
  const double rhs = m.lp.rhs.back();
  const char sense = m.lp.sense.back();
  const int beg = 0;
  ASSERT_EQ(ZLVaddlazyconstraints(fx.env(), fx.lp, 1, static_cast<int>(ind.size()), &rhs, &sense,
                                  &beg, ind.data(), val.data()),
            0);
  ++fx.lazy_models;
}

// Adds user cuts that every feasible point of m meets to the loaded
// problem: each 'L', 'G' or 'E' row with coefficients, as its 'L' sides
// a x <= b; where a side's columns are integer with whole coefficients, b is
// rounded down (a Chvatal-Gomory cut, often violated by the relaxation).
void add_user_cuts(EnumerationTest &fx, const RandomMip &m) {
  std::vector<double> rhs, val;
  std::vector<int> beg, ind;
  for (int i = 0; i < m.lp.m(); ++i) {
    const char sense = m.lp.sense[i];
    if (sense == 'R') continue;
    for (const double sign : {1.0, -1.0}) {
      if ((sense == 'L' && sign < 0) || (sense == 'G' && sign > 0)) continue;
      const int first = static_cast<int>(ind.size());
      bool integral = true;
      for (int j = 0; j < m.lp.n(); ++j) {
        const double a = sign * m.lp.rows[i][j];
        if (a == 0) continue;
        integral = integral && (m.ctype[j] == 'B' || m.ctype[j] == 'I') && a == std::round(a);
        ind.push_back(j);
        val.push_back(a);
      }
      if (static_cast<int>(ind.size()) == first) continue;
      const double b = sign * m.lp.rhs[i];
      beg.push_back(first);
      rhs.push_back(integral ? std::floor(b + 1e-9) : b);
    }
  }
  if (beg.empty()) return;
  const std::string senses(beg.size(), 'L');
  ASSERT_EQ(ZLVaddusercuts(fx.env(), fx.lp, static_cast<int>(beg.size()),
                           static_cast<int>(ind.size()), rhs.data(), senses.data(), beg.data(),
                           ind.data(), val.data()),
            0);
  ++fx.user_cut_models;
}

void load_with_user_cuts(EnumerationTest &fx, const RandomMip &m) {
  fx.load(m.lp, m.ctype.c_str());
  add_user_cuts(fx, m);
}

// Counts the families that have cuts in the pool after a search.
// The cut families a search used: those of its pool, or, for a search of a
// presolved problem (whose pool went with it), those of the applied counts
// it handed over.
void cut_families(const SearchState *state, bool seen[CUT_TYPE_COUNT]) {
  for (int f = 0; f < CUT_TYPE_COUNT; ++f) seen[f] = false;
  if (!state) return;
  if (!state->pool) {
    for (int f = 0; f < CUT_TYPE_COUNT; ++f) seen[f] = state->cuts_applied[f] > 0;
    return;
  }
  for (int r = 0; r < state->pool->shared->count; ++r) {
    const int type = cutstore_row(state->pool->shared, r)->type;
    if (type >= 0 && type < CUT_TYPE_COUNT) seen[type] = true;
  }
}

void count_families(EnumerationTest &fx, const SearchState *state) {
  bool seen[CUT_TYPE_COUNT];
  cut_families(state, seen);
  for (int f = 0; f < CUT_TYPE_COUNT; ++f) fx.family_models[f] += seen[f];
}

bool used_cuts(const SearchState *state) {
  bool seen[CUT_TYPE_COUNT];
  cut_families(state, seen);
  return std::any_of(seen, seen + CUT_TYPE_COUNT, [](bool b) { return b; });
}

// ZOLVA_ENUM_ONLY=k searches model k of the run alone and prints it as a
// regression-table literal (to carry a failing model into a fixed test);
// the counts a variant expects over a whole run are not met then.
int only_model() {
  const char *v = std::getenv("ZOLVA_ENUM_ONLY");
  return v ? std::atoi(v) : -1;
}

std::string literal(const std::vector<double> &v) {
  std::string s = "{";
  for (size_t k = 0; k < v.size(); ++k) {
    if (k) s += ", ";
    s += std::fabs(v[k]) >= kInf ? (v[k] < 0 ? "-kInf" : "kInf") : testing::PrintToString(v[k]);
  }
  return s + "}";
}

void dump_model(const RandomMip &m) {
  std::string rows = "{";
  for (size_t i = 0; i < m.lp.rows.size(); ++i) rows += (i ? ", " : "") + literal(m.lp.rows[i]);
  std::string sets = "{";
  for (size_t i = 0; i < m.sets.size(); ++i) {
    std::vector<double> members(m.sets[i].members.begin(), m.sets[i].members.end());
    sets += std::string(i ? ", " : "") + "{'" + m.sets[i].type + "', " + literal(members) + "}";
  }
  std::printf("\"%s\",\ndense_model_sensed(%d, %s, %s, %s, %s}, \"%s\", %s, %s),\n%s}\n",
              m.ctype.c_str(), m.lp.objsen, literal(m.lp.obj).c_str(), literal(m.lp.lb).c_str(),
              literal(m.lp.ub).c_str(), rows.c_str(), m.lp.sense.c_str(),
              literal(m.lp.rhs).c_str(), literal(m.lp.rngval).c_str(), sets.c_str());
}

// Sets the demand for the search of m: the cutoff parameter of m's sense
// (none for an unbounded model) or the rejecting incumbent callback.
// The caller's cutoff of a kCutoff demand in minimization form (the
// objective times the sense must not exceed it), or none (1e75).
double demand_cutoff(const EnumerationTest &fx, const RandomMip &m, const Truth &t) {
  if (fx.demand.kind != Demand::kCutoff || t.verdict == Verdict::kUnbounded) return 1e75;
  // Without an optimum any cutoff leaves the model infeasible.
  const double best = t.verdict == Verdict::kOptimal ? t.best : 0.0;
  return m.lp.objsen * best - fx.demand.past * (1 + std::fabs(best));
}

// The feasible points the search must keep: under a caller's cutoff only
// those it does not exclude (cuts and fixings may drop the others).
Truth kept_points(const EnumerationTest &fx, const RandomMip &m, const Truth &t) {
  const double cutoff = demand_cutoff(fx, m, t);
  Truth kept = t;
  kept.feasible.clear();
  for (const std::vector<double> &x : t.feasible) {
    double z = 0;
    for (int j = 0; j < m.lp.n(); ++j) z += m.lp.obj[j] * x[j];
    if (m.lp.objsen * z <= cutoff + 1e-9 * (1 + std::fabs(cutoff))) kept.feasible.push_back(x);
  }
  return kept;
}

void ask_demand(EnumerationTest &fx, const RandomMip &m, const Truth &t) {
  ZLVenv env = fx.env();
  if (fx.demand.kind == Demand::kReject) {
    fx.rejections.calls = 0;
    fx.rejections.reject = fx.demand.reject;
    ASSERT_EQ(ZLVsetincumbentcallbackfunc(env, reject_first, &fx.rejections), 0);
  }
  if (fx.demand.kind != Demand::kCutoff) return;
  ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_LOWER_CUTOFF, -1e75), 0);
  ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_UPPER_CUTOFF, 1e75), 0);
  if (t.verdict == Verdict::kUnbounded) return;
  const double cutoff = demand_cutoff(fx, m, t);
  if (m.lp.objsen < 0) {
    ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_LOWER_CUTOFF, -cutoff), 0);
  } else {
    ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_UPPER_CUTOFF, cutoff), 0);
  }
}

// The status a search under the demand must end with, from enumeration: a
// cutoff past the optimum, or a callback that rejects every solution,
// leaves none (integer infeasible); a cutoff the optimum meets keeps it;
// a callback that rejects the first solutions leaves one no better than the
// optimum, feasible for the model, or none.
void judge_demand(EnumerationTest &fx, const RandomMip &m, const Truth &t, int status) {
  const Demand &d = fx.demand;
  const bool optimal = t.verdict == Verdict::kOptimal;
  const bool none = !optimal || (d.kind == Demand::kCutoff && d.past > 0) ||
                    (d.kind == Demand::kReject && d.reject < 0);
  if (none) {
    ASSERT_EQ(status, ZLV_STAT_INTEGER_INFEASIBLE);
    return;
  }
  if (d.kind == Demand::kReject && status == ZLV_STAT_INTEGER_INFEASIBLE) return;
  ASSERT_EQ(status, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  ++fx.demand_solutions;
  const double z = mip_objective(fx.lp), tol = 1e-6 * (1 + std::fabs(t.best));
  if (d.kind == Demand::kCutoff) {
    ASSERT_NEAR(z, t.best, tol);
    expect_incumbent_feasible(fx.env(), fx.lp, m);
  } else {
    ASSERT_GE((z - t.best) * m.lp.objsen, -tol);
    std::vector<double> x(static_cast<size_t>(m.lp.n()));
    ASSERT_EQ(ZLVgetmipx(fx.env(), fx.lp, x.data(), 0, m.lp.n() - 1), 0);
    ASSERT_TRUE(model_feasible(m, x.data())) << testing::PrintToString(x);
  }
  expect_admissible(fx.env(), fx.lp, m);
}

void check_models(EnumerationTest &fx, bool cuts, bool keep_points, int zero_cost_binaries,
                  Extra extra) {
  const bool lazy = extra == Extra::kLazyRow || extra == Extra::kLazyRowAndUserCuts;
  ZLVenv env = fx.env();
  ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_REL_MIP_GAP, 0.0), 0);
  ASSERT_EQ(ZLVsetdblparam(env, ZLV_PARAM_ABS_MIP_GAP, 0.0), 0);
  Generator gen{std::mt19937(seed_to_use()), zero_cost_binaries};
  Enumerator truth;
  const int only = only_model();
  const int models = only >= 0 ? only + 1 : models_to_run();
  int seen[3] = {0, 0, 0}, with_cuts = 0;
  int with_sets = 0, with_semi = 0;
  for (int k = 0; k < models; ++k) {
    const RandomMip m = gen.next();
    SCOPED_TRACE(testing::Message() << "model " << k << " types " << m.ctype << " rows "
                                    << m.lp.sense << " sets " << m.sets.size());
    if (only >= 0 && k != only) continue;
    if (only >= 0) dump_model(m);
    const Truth t = truth.run(m);
    // The probing checks read the model's columns (no presolve); a caller's
    // cutoff lets the preprocessing drop the points beyond it.
    int presolve = 1;
    ASSERT_EQ(ZLVgetintparam(env, ZLV_PARAM_PRESOLVE, &presolve), 0);
    g_probe_truth = presolve == 0 && fx.demand.kind != Demand::kCutoff ? &t : nullptr;
    ++seen[static_cast<int>(t.verdict)];
    with_sets += !m.sets.empty();
    with_semi += m.ctype.find_first_of("SN") != std::string::npos;
    if (lazy)
      load_with_lazy_row(fx, m);
    else if (extra == Extra::kUserCuts)
      load_with_user_cuts(fx, m);
    else
      fx.load(m.lp, m.ctype.c_str());
    if (extra == Extra::kLazyRowAndUserCuts) add_user_cuts(fx, m);
    Problem *search_lp = reinterpret_cast<Problem *>(fx.lp);
    g_model = &m;
    test_separator_install();
    if (cuts)
      g_test_separator = [&m, search_lp](Problem *, const double *x, int budget, int *added) {
        // A model with range rows is searched as its range-only presolved
        // problem, whose leading columns are the model's.
        Problem *searched = search_lp->presolve
                                ? pre_record_reduced_problem(search_lp->presolve)
                                : search_lp;
        return rounded_row_cuts(m, searched, x, budget, added);
      };
    load_sets(env, fx.lp, m);
    ask_demand(fx, m, t);
    const int r = ZLVmipopt(env, fx.lp);
    g_test_separator = nullptr;
    g_probe_truth = nullptr;
    if (presolve == 0) check_cuts(truth, m, kept_points(fx, m, t), fx.lp);
    const SearchState *state = search_lp->mip->search;
    if (used_cuts(state)) ++with_cuts;
    count_families(fx, state);
    const int status = ZLVgetstat(env, fx.lp);
    int probing = 0;
    ASSERT_EQ(ZLVgetintparam(env, ZLV_PARAM_PROBE, &probing), 0);
    // Only a finished search answers for its global bounds, not one that
    // ended in failure part way (an unbounded model with sets).
    if (keep_points && probing == 0 && r == 0) expect_points_kept(fx.lp, m.ctype, t);
    // A node LP unbounded with its sets settled ends the search: it cannot
    // be solved.  Only a relaxation unbounded over settled sets (without the
    // lazy row, which the LP lacks) may give one; splitting the sets first
    // may have found an incumbent, and the search may prove such a part
    // integer infeasible before it solves it.
    if (r == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM) {
      RandomMip relaxed = m;
      if (lazy) without_lazy_row(m, &relaxed);
      ASSERT_TRUE(truth.relaxation_unbounded(relaxed)) << "verdict " << static_cast<int>(t.verdict);
      const bool no_incumbent = status == ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION;
      ASSERT_TRUE(no_incumbent ||
                  (!m.sets.empty() && status == ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE))
          << status;
      continue;
    }
    // Presolve may prove a model without optimum infeasible or unbounded
    // itself: the call then fails with its status and no MIP status.
    if (presolve != 0 && (r == ZLV_ERR_PRESOLVE_INF_OR_UNBD || r == ZLV_ERR_PRESOLVE_INFEASIBLE)) {
      ASSERT_NE(t.verdict, Verdict::kOptimal);
      ASSERT_EQ(status, 0);
      continue;
    }
    if (fx.demand.kind != Demand::kNone && t.verdict != Verdict::kUnbounded) {
      ASSERT_EQ(r, 0);
      judge_demand(fx, m, t, status);
      continue;
    }
    switch (t.verdict) {
      case Verdict::kOptimal:
        ASSERT_EQ(r, 0);
        ASSERT_EQ(status, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
        ASSERT_NEAR(mip_objective(fx.lp), t.best, 1e-6 * (1 + std::fabs(t.best)));
        expect_admissible(env, fx.lp, m);
        expect_incumbent_feasible(env, fx.lp, m);
        break;
      case Verdict::kUnbounded:
        FAIL() << "an unbounded model searched without failing: status " << status;
      case Verdict::kInfeasible:
        ASSERT_EQ(r, 0);
        ASSERT_EQ(status, ZLV_STAT_INTEGER_INFEASIBLE);
        break;
    }
  }
  fx.cut_models = with_cuts;
  if (only >= 0) return;
  // The sample must show every verdict.
  EXPECT_GT(seen[static_cast<int>(Verdict::kOptimal)], models / 2);
  EXPECT_GT(seen[static_cast<int>(Verdict::kInfeasible)], models / 50);
  EXPECT_GT(seen[static_cast<int>(Verdict::kUnbounded)], models / 100);
  EXPECT_GT(with_sets, models / 5);
  EXPECT_GT(with_semi, models / 5);
  // The cuts must come into play.
  if (cuts) {
    EXPECT_GT(with_cuts, models / 20);
  }
}

}  // namespace
