#include "random_lp.h"

#include <cmath>

namespace {

int pick_column(RandomLp &g) { return g.uniform(0, g.lp().n() - 1); }

// A row index for a new entry; equality rows are preferred, since presolve
// substitutes column singletons there.
int pick_row(RandomLp &g) {
  DenseLp &p = g.lp();
  for (int tries = 0; tries < 3; ++tries) {
    const int i = g.uniform(0, p.m() - 1);
    if (p.sense[i] == 'E') return i;
  }
  return g.uniform(0, p.m() - 1);
}

char any_sense(RandomLp &g) { return "LGE"[g.uniform(0, 2)]; }

void singleton_row(RandomLp &g) { g.add_row({{pick_column(g), g.coefficient()}}, any_sense(g)); }

void empty_row(RandomLp &g) { g.add_row({}, any_sense(g)); }

void fixed_column(RandomLp &g) {
  const int j = pick_column(g);
  g.lp().lb[j] = g.lp().ub[j] = g.point()[j];
}

void free_column(RandomLp &g) {
  const int j = pick_column(g);
  g.lp().lb[j] = -kInf;
  g.lp().ub[j] = kInf;
}

void column_singleton(RandomLp &g) {
  const bool free = g.chance(0.6);
  const double value = g.uniform(-2, 3);
  const int j = free ? g.add_column(-kInf, kInf, g.uniform(-3, 3), value)
                     : g.add_column(value - g.uniform(0, 3), value + g.uniform(0, 3),
                                    g.uniform(-3, 3), value);
  g.lp().rows[pick_row(g)][j] = g.coefficient();
}

void zero_cost_slack(RandomLp &g) {
  const int j = g.add_column(0, g.chance(0.7) ? kInf : 6, 0, g.uniform(0, 3));
  g.lp().rows[pick_row(g)][j] = g.coefficient();
}

void ranged_row(RandomLp &g) { g.lp().sense[g.uniform(0, g.lp().m() - 1)] = 'R'; }

void empty_column(RandomLp &g) {
  const double lb = g.chance(0.5) ? 0 : -kInf;
  const double ub = g.chance(0.5) ? 4 : kInf;
  g.add_column(lb, ub, g.uniform(-2, 2), lb > -kInf ? lb : ub < kInf ? ub : 0);
}

// Up to three boxed columns, x* moved to the bounds that give the row's
// minimum (or maximum), and the row tight at x*: the row forces them.
void forcing_row(RandomLp &g) {
  DenseLp &p = g.lp();
  const bool at_min = g.chance(0.5);
  std::vector<std::pair<int, double>> entries;
  for (int t = 0; t < 3; ++t) {
    const int j = pick_column(g);
    if (p.lb[j] <= -kInf || p.ub[j] >= kInf) continue;
    const double a = g.coefficient();
    entries.push_back({j, a});
    g.point()[j] = (a > 0) == at_min ? p.lb[j] : p.ub[j];
  }
  if (entries.empty()) return;
  g.add_row(entries, g.chance(0.3) ? 'E' : at_min ? 'L' : 'G', 0.0);
}

// A row over boxed columns that their bounds can never violate.
void redundant_row(RandomLp &g) {
  DenseLp &p = g.lp();
  std::vector<std::pair<int, double>> entries;
  double spread = 0.0;
  for (int t = 0; t < 3; ++t) {
    const int j = pick_column(g);
    if (p.lb[j] <= -kInf || p.ub[j] >= kInf) continue;
    const double a = g.coefficient();
    entries.push_back({j, a});
    spread += std::fabs(a) * (p.ub[j] - p.lb[j]);
  }
  if (entries.size() < 2) return;
  g.add_row(entries, g.chance(0.5) ? 'L' : 'G', spread + g.uniform(0, 2));
}

// A column whose cost and row signs send it to a bound: entries only where
// moving it that way relaxes the row.
void dual_fixable_column(RandomLp &g) {
  DenseLp &p = g.lp();
  const bool down = g.chance(0.5);  // the cost pushes it down (min form)
  const double cost = (down ? 1 : -1) * g.uniform(1, 3) * p.objsen;
  // The bound it goes to is finite; the other one may be infinite.
  const double near = g.uniform(-2, 1);
  const double step = (down ? 1 : -1) * g.uniform(1, 4);
  const double far = g.chance(0.3) ? (down ? kInf : -kInf) : near + step;
  const int j = g.add_column(down ? near : far, down ? far : near, cost, near);
  for (int i = 0; i < p.m(); ++i) {
    if (p.sense[i] == 'E' || !g.chance(0.5)) continue;
    // Decreasing relaxes 'L' rows with a > 0 and 'G' rows with a < 0.
    p.rows[i][j] = std::fabs(g.coefficient()) * ((p.sense[i] == 'L') == down ? 1 : -1);
  }
}

// A zero-cost column without an upper (or lower) bound in two or more
// inequality rows, each of which it relaxes when it grows (falls).
void slack_column(RandomLp &g) {
  DenseLp &p = g.lp();
  std::vector<int> rows;
  for (int i = 0; i < p.m(); ++i) {
    int others = 0;
    for (int j = 0; j < p.n(); ++j) others += p.rows[i][j] != 0.0;
    if (p.sense[i] != 'E' && p.sense[i] != 'R' && others > 0) rows.push_back(i);
  }
  if (rows.size() < 2) return;
  const bool up = g.chance(0.5);
  const double v = g.uniform(0, 3);
  const int j = up ? g.add_column(g.chance(0.5) ? 0 : -kInf, kInf, 0, v)
                   : g.add_column(-kInf, g.chance(0.5) ? 5 : kInf, 0, v);
  for (int i : rows) {
    // Growing relaxes 'L' rows with a < 0 and 'G' rows with a > 0.
    const double a = std::fabs(g.coefficient()) * ((p.sense[i] == 'G') == up ? 1 : -1);
    p.rows[i][j] = a;
  }
}

// A multiple of an existing row, on the same or the other side, tight at x*
// or not: redundant pairs, pairs that become one equality, and pairs where
// the second row is the tighter.
void parallel_row(RandomLp &g) {
  DenseLp &p = g.lp();
  const int i = g.uniform(0, p.m() - 1);
  if (p.sense[i] == 'R') return;
  std::vector<std::pair<int, double>> entries;
  const double f = g.coefficient();
  for (int j = 0; j < p.n(); ++j) {
    if (p.rows[i][j] != 0.0) entries.push_back({j, f * p.rows[i][j]});
  }
  if (entries.empty()) return;
  g.add_row(entries, "LGE"[g.uniform(0, 2)], g.chance(0.5) ? 0.0 : g.uniform(1, 2));
}

// A multiple of an existing column with a proportional cost or not, and
// bounds from free to boxed.
void parallel_column(RandomLp &g) {
  DenseLp &p = g.lp();
  const int k = pick_column(g);
  const double r = g.coefficient();
  const double cost = g.chance(0.6) ? r * p.obj[k] : g.uniform(-3, 3);
  const int shape = g.uniform(0, 3);
  const double lb = shape == 0 || shape == 2 ? -kInf : g.uniform(-2, 1);
  const double ub = shape == 0 || shape == 1 ? kInf : (lb > -kInf ? lb : -2) + g.uniform(1, 4);
  const double v = lb > -kInf ? lb : ub < kInf ? ub : 0;
  const int j = g.add_column(lb, ub, cost, v);
  for (int i = 0; i < p.m(); ++i) p.rows[i][j] = r * p.rows[i][k];
}

// A column singleton s >= 0 in row i bounds the row's dual: a_s y <= c_s in
// minimization form.  A second column t in the same row, with a coefficient
// of the same sign and a cost above what that bound allows, has a positive
// reduced cost over every dual that bound admits.  Its entry in another row
// can only raise that reduced cost: an 'L' row (dual <= 0) with a > 0 or a
// 'G' row (dual >= 0) with a < 0.  In an inequality row the signs are chosen
// so that growing s tightens the row (else s could grow without end, or make
// the row slack) and so that lowering t tightens it (else dual fixing would
// take t first).
void dual_bound_pair(RandomLp &g) {
  DenseLp &p = g.lp();
  const int i = g.uniform(0, p.m() - 1);
  const char sense = p.sense[i];
  if (sense == 'R') return;
  double as = g.coefficient();
  if (sense != 'E') as = std::fabs(as) * (sense == 'G' ? 1 : -1);
  const double cs = sense == 'E' ? g.uniform(-3, 3) : g.uniform(1, 3);  // minimization form
  const int s = g.add_column(0, kInf, cs * p.objsen, g.uniform(0, 3));
  p.rows[i][s] = as;
  const double at = as * g.uniform(1, 2);
  const double ct = at / as * cs + g.uniform(1, 3);
  const double lt = g.uniform(-2, 1);
  const int t = g.add_column(lt, g.chance(0.5) ? kInf : lt + g.uniform(1, 4), ct * p.objsen,
                             lt + g.uniform(0, 1));
  p.rows[i][t] = at;
  // The other entry also keeps t from being parallel to s.
  for (int tries = 0; tries < 3; ++tries) {
    const int k = g.uniform(0, p.m() - 1);
    if (k == i || (p.sense[k] != 'L' && p.sense[k] != 'G')) continue;
    p.rows[k][t] = std::fabs(g.coefficient()) * (p.sense[k] == 'L' ? 1 : -1);
    break;
  }
}

// Two columns tied by an equality row: the aggregator substitutes one and
// hands its bounds over to the other.
void equality_doubleton(RandomLp &g) {
  const int j = pick_column(g);
  const int k = pick_column(g);
  if (j == k) return;
  g.add_row({{j, g.coefficient()}, {k, g.coefficient()}}, 'E');
}

// A free column in an equality row of two or three other columns and in one
// or two more rows: the aggregator substitutes it with fill-in.
void free_in_equalities(RandomLp &g) {
  DenseLp &p = g.lp();
  const int rows = p.m();
  const int j = g.add_column(-kInf, kInf, g.uniform(-3, 3), g.uniform(-2, 3));
  std::vector<std::pair<int, double>> entries = {{j, g.coefficient()}};
  const int others = g.uniform(2, 3);
  for (int t = 0; t < others; ++t) {
    const int k = g.uniform(0, j - 1);
    bool seen = false;
    for (auto [c, v] : entries) seen = seen || c == k;
    if (!seen) entries.push_back({k, g.coefficient()});
  }
  const int more = g.uniform(1, 2);
  for (int t = 0; t < more && rows > 0; ++t) p.rows[g.uniform(0, rows - 1)][j] = g.coefficient();
  g.add_row(entries, 'E');
}

// A column that an equality row keeps inside its bounds: x_j = sum of
// bounded columns of one sign, with bounds around that interval (wider, so
// that the row implies them, or not), and an entry in another row.
void implied_free_column(RandomLp &g) {
  DenseLp &p = g.lp();
  const int rows = p.m();
  std::vector<std::pair<int, double>> entries;
  double low = 0.0, high = 0.0, value = 0.0;
  for (int t = 0; t < 3; ++t) {
    const int k = pick_column(g);
    if (p.lb[k] <= -kInf || p.ub[k] >= kInf) continue;
    bool seen = false;
    for (auto [c, v] : entries) seen = seen || c == k;
    if (seen) continue;
    const double a = std::fabs(g.coefficient());
    entries.push_back({k, -a});
    low += a * p.lb[k];
    high += a * p.ub[k];
    value += a * g.point()[k];
  }
  if (entries.size() < 2) return;
  const double margin = g.chance(0.7) ? g.uniform(0, 2) : -0.5;
  const double lb = std::min(low - margin, value);
  const double ub = std::max(high + margin, value);
  const int j = g.add_column(g.chance(0.2) ? -kInf : lb, ub, g.uniform(-3, 3), value);
  entries.push_back({j, 1.0});
  if (rows > 0) p.rows[g.uniform(0, rows - 1)][j] = g.coefficient();
  g.add_row(entries, 'E');
}

}  // namespace

const std::vector<RandomLp::Shape> &RandomLp::shapes() {
  static const std::vector<Shape> all = {
      {"singleton row", 0.5, singleton_row},     {"empty row", 0.2, empty_row},
      {"fixed column", 0.4, fixed_column},       {"free column", 0.3, free_column},
      {"column singleton", 0.5, column_singleton}, {"zero-cost slack", 0.3, zero_cost_slack},
      {"ranged row", 0.3, ranged_row},           {"empty column", 0.2, empty_column},
      {"forcing row", 0.3, forcing_row},         {"redundant row", 0.2, redundant_row},
      {"dual-fixable column", 0.3, dual_fixable_column},
      {"slack column", 0.3, slack_column},       {"parallel row", 0.3, parallel_row},
      {"parallel column", 0.4, parallel_column},
      {"dual-bound pair", 0.3, dual_bound_pair},
      {"equality doubleton", 0.4, equality_doubleton},
      {"free column in equalities", 0.3, free_in_equalities},
      {"implied-free column", 0.3, implied_free_column},
  };
  return all;
}

double RandomLp::coefficient() {
  static const double values[] = {1, -1, 2, -2, 3, -3, 0.5, -0.5};
  return values[uniform(0, 7)];
}

void RandomLp::add_row(const std::vector<std::pair<int, double>> &entries, char sense,
                       double gap) {
  std::vector<double> row(lp_.n(), 0.0);
  for (auto [j, v] : entries) row[j] = v;
  lp_.rows.push_back(row);
  lp_.sense.push_back(sense);
  lp_.rhs.push_back(0.0);
  lp_.rngval.push_back(0.0);
  row_gap_.push_back(gap >= 0.0 ? gap : chance(0.5) ? 0 : uniform(1, 2));
}

int RandomLp::add_column(double lb, double ub, double cost, double value) {
  lp_.obj.push_back(cost);
  lp_.lb.push_back(lb);
  lp_.ub.push_back(ub);
  point_.push_back(value);
  for (auto &row : lp_.rows) row.push_back(0.0);
  return lp_.n() - 1;
}

void RandomLp::base_model() {
  lp_ = DenseLp{};
  lp_.objsen = chance(0.3) ? -1 : 1;
  point_.clear();
  row_gap_.clear();
  const int n = uniform(1, 8);
  const int m = uniform(1, 6);
  for (int j = 0; j < n; ++j) {
    const int kind = uniform(0, 9);
    const double cost = uniform(-3, 3);
    if (kind < 5) {
      const int u = uniform(1, 10);
      add_column(0, u, cost, uniform(0, u));
    } else if (kind < 7) {
      add_column(0, kInf, cost, uniform(0, 5));
    } else if (kind < 9) {
      const int l = uniform(-5, 0);
      const int u = l + uniform(1, 8);
      add_column(l, u, cost, uniform(l, u));
    } else {
      const int u = uniform(-3, 3);
      add_column(-kInf, u, cost, u - uniform(0, 3));
    }
  }
  for (int i = 0; i < m; ++i) {
    std::vector<std::pair<int, double>> entries;
    for (int j = 0; j < n; ++j) {
      if (chance(0.5)) entries.push_back({j, coefficient()});
    }
    const int s = uniform(0, 9);
    add_row(entries, s < 4 ? 'L' : s < 8 ? 'G' : 'E');
  }
}

void RandomLp::finish_rows() {
  for (int i = 0; i < lp_.m(); ++i) {
    double act = 0.0;
    for (int j = 0; j < lp_.n(); ++j) act += lp_.rows[i][j] * point_[j];
    const double gap = row_gap_[i];
    switch (lp_.sense[i]) {
      case 'L':
        lp_.rhs[i] = act + gap;
        break;
      case 'G':
        lp_.rhs[i] = act - gap;
        break;
      case 'E':
        lp_.rhs[i] = act;
        break;
      default: {  // the range holds x*'s activity, from either side
        const double extra = uniform(0, 3);
        if (chance(0.7)) {
          lp_.rhs[i] = act - gap;
          lp_.rngval[i] = gap + extra;
        } else {
          lp_.rhs[i] = act + gap;
          lp_.rngval[i] = -(gap + extra);
        }
      }
    }
  }
}

DenseLp RandomLp::make() {
  base_model();
  names_.clear();
  for (const Shape &s : shapes()) {
    if (!chance(s.probability)) continue;
    const int times = uniform(1, 2);
    for (int k = 0; k < times; ++k) s.apply(*this);
    names_ += names_.empty() ? s.name : std::string(", ") + s.name;
  }
  finish_rows();
  bool ranged = false;
  for (char c : lp_.sense) ranged = ranged || c == 'R';
  if (!ranged) lp_.rngval.clear();
  return lp_;
}
