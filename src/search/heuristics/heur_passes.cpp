// The fixing passes of the rounding search: reduced-cost fixing, clique
// fixing and fix-and-propagate over the basic, nonbasic and random orders
// (variants 0, 1 and 3 in their own sequence) or over the list of extreme
// fractional parts (variant 2), each ending with the objective test.
#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/heuristics/heur_round.h"
#include "search/heuristics/heur_work.h"
#include "search/hooks/separator_hooks.h"
#include "zolva.h"

namespace {

// Retries after an infeasible fixing, per pass and per kind of fixing.
constexpr int kMaxRetries = 10;
// Clique sums that make the chosen literal worth fixing true.
constexpr double kCliqueSumHigh = 1.05;
constexpr double kCliqueSumOne = 0.9999;

// One candidate of an order: the column and whether it goes to its upper
// bound whatever its value.
struct Candidate {
  int col;
  bool upper;
};

// Everything one pass reads and counts.
struct Pass {
  HeurCall &c;
  HeurWork &w;
  std::vector<double> x, d;
  std::vector<int> cstat, head;
  int limit;
  int fixed = 0;
  int retries = 0, clique_retries = 0;
  bool infeasible = false;
  Pass(HeurCall &call, HeurWork &work, int lim) : c(call), w(work), limit(lim) {}
  bool open() const { return !infeasible && fixed < limit; }
};

bool in_range(double v) { return std::fabs(v) < kHeurBoundCap; }

// Values, reduced costs (strengthened through the clique table), column
// statuses and basis head of the node LP.  0 or the negated status.
int read_lp(Pass &p, double gap) {
  Problem *nodelp = p.c.nodelp;
  const ProblemData *d = nodelp->data;
  const int n = p.w.n;
  p.x.assign(static_cast<size_t>(n) + 1, 0.0);
  p.d.assign(static_cast<size_t>(std::max(d->ncols_rng, n)) + 1, 0.0);
  p.cstat.assign(static_cast<size_t>(d->ncols) + 1, COL_BASIC);
  p.head.assign(static_cast<size_t>(d->nrows) + 1, -1);
  std::vector<int> rstat(static_cast<size_t>(d->nrows) + 1);
  if (n == 0) return 0;
  int st = ZLVgetx(p.c.env, nodelp, p.x.data(), 0, n - 1);
  if (st) return -st;
  if (ZLVgetdj(p.c.env, nodelp, p.d.data(), 0, n - 1) ||
      ZLVgetbase(p.c.env, nodelp, p.cstat.data(), rstat.data()) ||
      (d->nrows > 0 && ZLVgetbhead(p.c.env, nodelp, p.head.data(), nullptr)))
    return 0;
  std::vector<int> marks(static_cast<size_t>(std::max(d->ncols_rng, n)) + 1, 0);
  return separator_hooks().clique_reduced_costs(nodelp, p.c.state->cliques, p.d.data(), gap,
                                                p.c.ctype, nullptr, marks.data());
}

// Adds the step's fixings to the count; false when the step was infeasible.
bool end_step(Pass &p) {
  if (p.w.infeasible) {
    p.infeasible = true;
    return false;
  }
  p.fixed += heur_step_fixed(p.w, p.x.data());
  return true;
}

// One fixing step with its retry the other way.
void fix_step(Pass &p, int j, bool at_upper) {
  HeurWork &w = p.w;
  heur_begin_step(w);
  if (!heur_fix_and_propagate(w, j, at_upper) && p.retries < kMaxRetries) {
    ++p.retries;
    heur_undo_step(w);
    heur_fix_and_propagate(w, j, !at_upper);
  }
  end_step(p);
}

void fix_in_order(Pass &p, const std::vector<Candidate> &order) {
  HeurWork &w = p.w;
  for (const Candidate &k : order) {
    if (!p.open()) return;
    const int j = k.col;
    if (!(w.lb[j] < w.ub[j]) || !in_range(w.lb[j]) || !in_range(w.ub[j])) continue;
    fix_step(p, j, k.upper || p.x[j] - w.lb[j] > 0.5);
  }
}

bool candidate(const Pass &p, int j) {
  return heur_integer(p.w.ctype[j]) && p.w.lb[j] < p.w.ub[j];
}

// Distance of a value to the nearest integer.
double distance(double v, double t) {
  const double f = v - std::floor(v + t);
  return f > 0.5 ? 1.0 - f : f;
}

// Fixes the columns in the order the comparison sorts them (stable).
template <typename Less>
void fix_sorted(Pass &p, std::vector<int> cols, Less less) {
  std::stable_sort(cols.begin(), cols.end(), less);
  std::vector<Candidate> order;
  for (int j : cols) order.push_back({j, false});
  fix_in_order(p, order);
}

// Basic columns nearest to an integer first.
void basic_order(Pass &p) {
  std::vector<int> cols;
  for (int j : p.head)
    if (j >= 0 && j < p.w.n && candidate(p, j) && in_range(p.x[j])) cols.push_back(j);
  const double t = p.w.inttol;
  fix_sorted(p, cols, [&](int a, int b) { return distance(p.x[a], t) < distance(p.x[b], t); });
}

// Nonbasic columns by decreasing reduced cost.
void nonbasic_order(Pass &p) {
  std::vector<int> cols;
  for (int j = 0; j < p.w.n; ++j)
    if (p.cstat[j] != COL_BASIC && candidate(p, j) && in_range(p.x[j])) cols.push_back(j);
  fix_sorted(p, cols, [&](int a, int b) { return std::fabs(p.d[a]) > std::fabs(p.d[b]); });
}

void random_order(Pass &p) {
  std::vector<Candidate> order;
  for (int j = 0; j < p.w.n; ++j)
    if (heur_integer(p.w.ctype[j])) order.push_back({j, false});
  for (size_t i = order.size(); i-- > 1;)
    std::swap(order[i], order[static_cast<size_t>(random_int15(p.c.env)) % (i + 1)]);
  fix_in_order(p, order);
}

// Nonbasic integer columns whose reduced cost exceeds the gap (to the
// cutoff) go to the integer of their value: moving one would leave the
// cutoff behind, while a move that reaches it may still find a solution
// there.
void reduced_cost_fixing(Pass &p, double gap) {
  HeurWork &w = p.w;
  const double t = w.inttol;
  heur_begin_step(w);
  for (int j = 0; j < w.n && !w.infeasible; ++j) {
    if (p.cstat[j] == COL_BASIC || !candidate(p, j) ||
        !cutoff_excludes(std::fabs(p.d[j]), gap))
      continue;
    const double v = std::floor(p.x[j] + t);
    if (std::fabs(w.lb[j] - v) > t) heur_set_bound(w, j, 'L', v);
    if (std::fabs(w.ub[j] - v) > t) heur_set_bound(w, j, 'U', v);
    ++p.fixed;
  }
  if (!w.infeasible) heur_propagate(w);
  if (w.infeasible) p.infeasible = true;
}

// Literal helpers: +(j + 1) column j, -(j + 1) its complement.
int literal_col(int lit) { return lit > 0 ? lit - 1 : -lit - 1; }
double literal_value(const Pass &p, int lit) {
  const double v = p.x[literal_col(lit)];
  return lit > 0 ? v : 1.0 - v;
}
bool literal_can_be_true(const HeurWork &w, int lit) {
  const int j = literal_col(lit);
  return lit > 0 ? w.ub[j] > 0.5 : w.lb[j] < 0.5;
}
bool literal_true(const HeurWork &w, int lit) {
  const int j = literal_col(lit);
  return lit > 0 ? w.lb[j] > 0.5 : w.ub[j] < 0.5;
}
void set_literal(HeurWork &w, int lit, bool value) {
  const int j = literal_col(lit);
  const bool one = (lit > 0) == value;
  if (one)
    heur_set_bound(w, j, 'L', 1.0);
  else
    heur_set_bound(w, j, 'U', 0.0);
}

// The clique's chosen literal true and its others false, propagated; on
// infeasibility (within the retries) the chosen literal false instead.
void fix_clique(Pass &p, int length, const int *lits, int chosen) {
  HeurWork &w = p.w;
  heur_begin_step(w);
  set_literal(w, lits[chosen], true);
  for (int k = 0; k < length && !w.infeasible; ++k)
    if (k != chosen && literal_can_be_true(w, lits[k])) set_literal(w, lits[k], false);
  if ((w.infeasible || !heur_propagate(w)) && p.clique_retries < kMaxRetries) {
    ++p.clique_retries;
    heur_undo_step(w);
    set_literal(w, lits[chosen], false);
    if (!w.infeasible) heur_propagate(w);
  }
  end_step(p);
}

void clique_fixing(Pass &p) {
  const SeparatorHooks &h = separator_hooks();
  const int count = h.clique_count(p.c.state->cliques);
  if (count <= 0) return;
  const int start = random_int15(p.c.env) % count;
  for (int v = 0; v < count && p.open(); ++v) {
    int length = 0;
    const int *lits = h.clique_literals(p.c.state->cliques, (start + v) % count, &length);
    double sum = 0.0, best = -1.0;
    int chosen = -1;
    for (int k = 0; k < length; ++k) {
      const int col = literal_col(lits[k]);
      if (col >= p.w.n) continue;
      if (literal_true(p.w, lits[k])) {
        chosen = k;
        best = 1.0;
        break;
      }
      const double value = literal_value(p, lits[k]);
      sum += value;
      if (literal_can_be_true(p.w, lits[k]) && value > best) {
        best = value;
        chosen = k;
      }
    }
    if (chosen >= 0 && (sum > kCliqueSumHigh || (sum > kCliqueSumOne && best < kCliqueSumOne)))
      fix_clique(p, length, lits, chosen);
  }
}

// Variant 2: the columns of the smallest fractional part (by their value)
// and of the largest (up) first, then the integral nonzero ones by
// decreasing reduced cost.
void extreme_order(Pass &p) {
  const double t = p.w.inttol;
  double low = 2.0, high = -1.0;
  std::vector<int> frac, whole;
  for (int j = 0; j < p.w.n; ++j) {
    if (!candidate(p, j) || !in_range(p.x[j])) continue;
    const double f = p.x[j] - std::floor(p.x[j] + t);
    if (f > t) {
      frac.push_back(j);
      low = std::min(low, f);
      high = std::max(high, f);
    } else if (std::fabs(p.x[j]) > t) {
      whole.push_back(j);
    }
  }
  std::vector<Candidate> order;
  for (int j : frac) {
    const double f = p.x[j] - std::floor(p.x[j] + t);
    if (f == low)
      order.push_back({j, false});
    else if (f == high)
      order.push_back({j, true});
  }
  std::stable_sort(whole.begin(), whole.end(),
                   [&](int a, int b) { return std::fabs(p.d[a]) > std::fabs(p.d[b]); });
  for (int j : whole) order.push_back({j, false});
  fix_in_order(p, order);
}

void run_variant(Pass &p, int variant, double gap) {
  const bool cliques = separator_hooks().clique_count(p.c.state->cliques) > 0;
  if (gap < kHeurBoundCap) reduced_cost_fixing(p, gap);
  if (variant == 2) {
    if (!p.infeasible) extreme_order(p);
    return;
  }
  if (variant == 3) {
    basic_order(p);
    if (cliques && p.open()) clique_fixing(p);
    nonbasic_order(p);
    random_order(p);
    return;
  }
  if (cliques && p.open()) clique_fixing(p);
  nonbasic_order(p);
  basic_order(p);
  random_order(p);
}

}  // namespace

int heur_fixing_pass(HeurCall &c, HeurWork &w, int variant, int limit, double gap, double cutoff,
                     int *fixed, bool *infeasible) {
  *fixed = 0;
  *infeasible = false;
  if (!lp_has_simplex_solution(c.nodelp) || c.nodelp->solstat != ZLV_STAT_OPTIMAL) return 0;
  Pass p(c, w, limit);
  const int st = read_lp(p, gap);
  if (st) return st;
  run_variant(p, variant, gap);
  if (!p.infeasible && cutoff_excludes(heur_objective_bound(w), cutoff)) p.infeasible = true;
  *fixed = p.fixed;
  *infeasible = p.infeasible;
  return 0;
}
