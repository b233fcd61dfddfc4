// The dive (variant 4 of the primal heuristic): integer columns are fixed
// in the node LP itself by one of three rules, the LP is solved again, and
// so on until the solution is integral, infeasible or above the cutoff.
// Rule 0 spreads fixings over the extreme fractional parts, rule 1 rounds
// at random, rule 2 rounds everything.  The first rule is drawn with the
// diving factor as the probability of rule 1; the factor grows or shrinks
// with the dives that succeed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "env/env.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/heuristics/heur_lp.h"
#include "search/heuristics/heur_work.h"
#include "zolva.h"

namespace {

// Bounds closer than this are equal; values this large are not rounded.
constexpr double kSameBound = 1e-10;
constexpr double kLargestValue = 2100000000.0;
// A binary rounded down at random needs a draw below this share of 1 - f.
constexpr double kBinaryDownShare = 0.2;
// The diving factor moves only above this, by these factors.
constexpr double kFactorFloor = 1e-10;
constexpr double kFactorUp = 1.1;
constexpr double kFactorDown = 0.9;

// The node LP's values and bounds with the candidates of a rule: integer
// columns whose bounds differ and whose value is not huge.
struct DiveView {
  Environment *env;
  Problem *nodelp;
  const char *ctype;
  double t;
  std::vector<double> lb, ub;
  double *x;
  bool candidate(int j) const {
    return heur_integer(ctype[j]) && ub[j] - lb[j] > kSameBound && std::fabs(x[j]) < kLargestValue;
  }
  double frac(int j) const { return std::fabs(x[j] - std::floor(x[j] + t)); }
  bool fractional(int j) const { return frac(j) > t; }
  void fix(int j, double v) {
    const int value = static_cast<int>(v);
    node_lp_set_lower(env, nodelp, j, value);
    node_lp_set_upper(env, nodelp, j, value);
  }
  void down(int j) { fix(j, std::floor(x[j] + kSameBound)); }
  void up(int j) { fix(j, std::floor(x[j] + kSameBound) + 1.0); }
};

// Reads the values and bounds; false with *status when nothing may be done
// (*status 0 when the LP is not optimal, else the negated read status).
bool open_view(Environment *env, Problem *nodelp, NodeWork *s, const char *ctype, DiveView *v,
               int *status) {
  *status = 0;
  if (!lp_has_solution(nodelp) || nodelp->solstat != ZLV_STAT_OPTIMAL) return false;
  const int n = nodelp->data->ncols;
  *v = DiveView{env, nodelp, ctype, s->par->inttol, {}, {}, s->x};
  if (n == 0) return false;
  const int st = ZLVgetx(env, nodelp, s->x, 0, n - 1);
  if (st) {
    *status = -st;
    return false;
  }
  v->lb.resize(static_cast<size_t>(n));
  v->ub.resize(static_cast<size_t>(n));
  ZLVgetlb(env, nodelp, v->lb.data(), 0, n - 1);
  ZLVgetub(env, nodelp, v->ub.data(), 0, n - 1);
  return true;
}

// The basic structural columns in basis-head order; every column without a
// basis.
std::vector<int> basic_columns(DiveView &v, bool *has_basis) {
  const int m = v.nodelp->data->nrows, n = v.nodelp->data->ncols;
  std::vector<int> head(static_cast<size_t>(m) + 1, -1), cols;
  *has_basis = lp_has_simplex_solution(v.nodelp) &&
               (m == 0 || ZLVgetbhead(v.env, v.nodelp, head.data(), nullptr) == 0);
  if (*has_basis) {
    for (int i = 0; i < m; ++i)
      if (head[i] >= 0 && head[i] < n) cols.push_back(head[i]);
  } else {
    for (int j = 0; j < n; ++j) cols.push_back(j);
  }
  return cols;
}

// Step 3 of spread fixing: the basic fractional candidate of smallest range,
// scanning the head cyclically from its middle; -1 for none or no basis.
int narrowest_basic(DiveView &v) {
  const int m = v.nodelp->data->nrows, n = v.nodelp->data->ncols;
  std::vector<int> head(static_cast<size_t>(m) + 1, -1);
  if (!lp_has_simplex_solution(v.nodelp) || m == 0 ||
      ZLVgetbhead(v.env, v.nodelp, head.data(), nullptr) != 0)
    return -1;
  int best = -1;
  for (int k = 0; k < m; ++k) {
    const int j = head[(m / 2 + k) % m];
    if (j < 0 || j >= n || !v.candidate(j) || !v.fractional(j)) continue;
    if (best < 0 || v.ub[j] - v.lb[j] < v.ub[best] - v.lb[best]) best = j;
  }
  return best;
}

}  // namespace

int dive_fix_spread(Environment *env, Problem *nodelp, NodeWork *settings, const char *ctype,
                    int *count) {
  *count = 0;
  DiveView v;
  int st = 0;
  if (!open_view(env, nodelp, settings, ctype, &v, &st)) return st;
  const int n = nodelp->data->ncols;
  double high = -1.0, low = 2.0;
  int first = -1;
  for (int j = 0; j < n; ++j) {
    if (!v.candidate(j) || !v.fractional(j)) continue;
    if (first < 0) first = j;
    high = std::max(high, v.frac(j));
    low = std::min(low, v.frac(j));
  }
  if (first < 0) return 0;
  if (high - low >= v.t) {
    for (int j = 0; j < n; ++j) {
      if (!v.candidate(j) || !v.fractional(j)) continue;
      const double f = v.frac(j);
      if (f <= low) {
        v.down(j);
        ++*count;
      } else if (f >= high) {
        v.up(j);
        ++*count;
      }
    }
  } else {
    const int j = narrowest_basic(v);
    const int col = j >= 0 ? j : first;
    v.fix(col, std::ceil(v.x[col]));
    ++*count;
  }
  for (int j = 0; j < n; ++j)
    if (v.candidate(j) && !v.fractional(j) && std::fabs(v.x[j]) > v.t)
      v.fix(j, std::floor(v.x[j] + v.t));
  return 0;
}

int dive_fix_random(Environment *env, Problem *nodelp, NodeWork *settings, const char *ctype,
                    int *random_state, int *count) {
  *count = 0;
  DiveView v;
  int st = 0;
  if (!open_view(env, nodelp, settings, ctype, &v, &st)) return st;
  env_set_random_seed(env, static_cast<uint32_t>(*random_state));
  bool has_basis = false;
  const std::vector<int> cols = basic_columns(v, &has_basis);
  for (int j : cols) {
    if (!v.candidate(j) || !v.fractional(j)) continue;
    const double f = v.frac(j);
    if (random_uniform(env) < f) {
      v.up(j);
      ++*count;
      continue;
    }
    const double share = ctype[j] == 'B' ? (1.0 - f) * kBinaryDownShare : 1.0 - f;
    if (random_uniform(env) < share) {
      v.down(j);
      ++*count;
    }
  }
  for (size_t k = 0; k < cols.size() && *count == 0; ++k) {
    const int j = cols[k];
    if (ctype[j] != 'B' || !v.candidate(j) || !v.fractional(j)) continue;
    if (random_uniform(env) < 1.0 - v.frac(j)) {
      v.down(j);
      ++*count;
    }
  }
  uint32_t seed = 0;
  env_get_random_seed(env, &seed);
  *random_state = static_cast<int>(seed);
  return 0;
}

int dive_fix_all(Environment *env, Problem *nodelp, NodeWork *settings, const char *ctype,
                 int *count) {
  *count = 0;
  DiveView v;
  int st = 0;
  if (!open_view(env, nodelp, settings, ctype, &v, &st)) return st;
  for (int j = 0; j < nodelp->data->ncols; ++j) {
    if (!v.candidate(j)) continue;
    if (!v.fractional(j))
      v.fix(j, std::floor(v.x[j] + v.t));
    else if (v.frac(j) >= 0.5)
      v.up(j);
    else
      v.down(j);
    ++*count;
  }
  return 0;
}

namespace {

// One step of the rule in use; *fixed its count.
int apply_rule(HeurCall &c, int rule, int *random_state, int *fixed) {
  if (rule == 1)
    return dive_fix_random(c.env, c.nodelp, c.settings, c.ctype, random_state, fixed);
  if (rule == 2) return dive_fix_all(c.env, c.nodelp, c.settings, c.ctype, fixed);
  return dive_fix_spread(c.env, c.nodelp, c.settings, c.ctype, fixed);
}

// The dive's loop from the drawn rule; *solved with *z when it ended at an
// integral solution below the cutoff.
int dive_loop(HeurCall &c, double cutoff, int rule, int start_open, int *random_state,
              double *z, bool *solved) {
  for (int steps = 0;;) {
    int fixed = 0;
    int st = apply_rule(c, rule, random_state, &fixed);
    if (st) return st;
    ++steps;
    if (fixed == 0) return 0;
    c.nodelp->solstat = 0;
    bool optimal = false, ok = false;
    st = heur_solve(c, &optimal, z);
    if (st || !optimal || cutoff_excludes(*z, cutoff)) return st;
    int open = 0;
    st = heur_judge(c, cutoff, z, &ok, &open);
    if (st || !ok) return st;
    if (open == 0) {
      *solved = !cutoff_excludes(*z, cutoff);
      return 0;
    }
    if (open > start_open) return 0;
    if (steps > start_open) {
      if (rule == 2) return 0;
      rule = 2;
    }
  }
}

}  // namespace

int dive_heuristic(HeurCall &c, double cutoff, int *random_state, double *dive_factor,
                   int *found, double *objective) {
  *found = 0;
  *objective = kSearchNone;
  bool optimal = false, packed = false, solved = false;
  double z = 0.0;
  int st = heur_solve(c, &optimal, &z);
  if (st || !optimal) return st;
  st = heur_keep_node(c, &packed);
  if (st) return st;
  const int g = c.settings->frac_and_sos;
  env_set_random_seed(c.env, static_cast<uint32_t>(*random_state));
  const double u = random_uniform(c.env);
  uint32_t seed = 0;
  env_get_random_seed(c.env, &seed);
  *random_state = static_cast<int>(seed);
  const int first_rule = u < *dive_factor ? 1 : 0;
  st = dive_loop(c, cutoff, first_rule, g, random_state, &z, &solved);
  if (!st && solved) st = heur_offer(c, z, found, objective);
  if (*found && g > 1 && *dive_factor > kFactorFloor)
    *dive_factor *= first_rule == 1 ? kFactorUp : kFactorDown;
  const int restored = heur_restore(c);
  return st ? st : restored;
}
