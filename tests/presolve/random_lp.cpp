#include "random_lp.h"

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

}  // namespace

const std::vector<RandomLp::Shape> &RandomLp::shapes() {
  static const std::vector<Shape> all = {
      {"singleton row", 0.5, singleton_row},     {"empty row", 0.2, empty_row},
      {"fixed column", 0.4, fixed_column},       {"free column", 0.3, free_column},
      {"column singleton", 0.5, column_singleton}, {"zero-cost slack", 0.3, zero_cost_slack},
      {"ranged row", 0.3, ranged_row},           {"empty column", 0.2, empty_column},
  };
  return all;
}

double RandomLp::coefficient() {
  static const double values[] = {1, -1, 2, -2, 3, -3, 0.5, -0.5};
  return values[uniform(0, 7)];
}

void RandomLp::add_row(const std::vector<std::pair<int, double>> &entries, char sense) {
  std::vector<double> row(lp_.n(), 0.0);
  for (auto [j, v] : entries) row[j] = v;
  lp_.rows.push_back(row);
  lp_.sense.push_back(sense);
  lp_.rhs.push_back(0.0);
  lp_.rngval.push_back(0.0);
  row_gap_.push_back(chance(0.5) ? 0 : uniform(1, 2));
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
