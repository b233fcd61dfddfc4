// Randomized checks of the MIP presolve passes: small random integer models,
// one pass applied to the working copy, and the optimum by complete
// enumeration before and after.  Passes that only tighten must also keep
// every integer-feasible point of the model.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mip_presolve_fixture.h"

namespace {

// Both the starting value of the minimum searches and the mark of a model without a feasible
// point. Nothing but infinity survives std::min against a finite objective, so the tests may
// compare with it exactly.
constexpr double kNone = std::numeric_limits<double>::infinity();
constexpr double kTol = 1e-7;

// types holds one character per column of lp, in column order. It is always 'B' or 'I', never
// continuous, so enumerating the integer points covers the whole feasible set.
struct RandomMip {
  DenseLp lp;
  std::string types;
};

// Kinds of random models: general integers, binaries with unit or
// knapsack-like rows, binary set-packing rows (x - y <= 0 included), and
// sparse rows, so that many columns are singletons.
enum class Style { General, Binary, Packing, Sparse };

// Random integer columns with small bounds and a few rows of the style.
RandomMip random_mip(std::mt19937 &rng, Style style) {
  // Both ends are included. Every draw advances the shared generator, so adding, dropping or
  // reordering a call changes all later models of a run.
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const bool binary = style == Style::Binary || style == Style::Packing;
  const int n = style == Style::Sparse ? pick(5, 7) : pick(3, 6);
  const int m = pick(2, 4);
  RandomMip r;
  // The enumerations keep the smallest objective value, so the model has to be a minimization.
  r.lp.objsen = 1;
  for (int j = 0; j < n; ++j) {
    const bool b = binary || pick(0, 1) == 0;
    r.types.push_back(b ? 'B' : 'I');
    r.lp.obj.push_back(pick(-3, 3));
    r.lp.lb.push_back(0);
    // Small bounds keep complete enumeration cheap: at most 4^6 = 4096 points with 6 columns up to
    // 3, or 3^7 = 2187 with 7 columns up to 2.
    r.lp.ub.push_back(b ? 1 : pick(1, style == Style::Sparse ? 2 : 3));
  }
  // Drawn once per model, so all its Binary rows are of one kind: 0 gives coefficients of 1 and
  // -1, 1 gives weights from 1 to 6, and 2 gives such weights with about a quarter of them
  // negated.
  const int knapsack = pick(0, 2);
  for (int i = 0; i < m; ++i) {
    std::vector<double> row(n, 0.0);
    double sum = 0.0;
    int negatives = 0;
    for (int j = 0; j < n; ++j) {
      if (pick(0, style == Style::Sparse ? 3 : 2) != 0 && (style != Style::Sparse || j % m == i)) {
        if (style != Style::Sparse || pick(0, 1)) continue;
      }
      switch (style) {
        case Style::Binary:
          row[j] = knapsack == 0 ? (pick(0, 1) ? 1 : -1)
                                 : pick(1, 6) * (knapsack == 2 && pick(0, 3) == 0 ? -1 : 1);
          break;
        case Style::Packing:
          row[j] = pick(0, 3) == 0 ? -1 : 1;
          break;
        default:
          row[j] = pick(-3, 3);
      }
      negatives += row[j] < 0;
      // The sum bounds the absolute activity over the box. For 3x - 2y with x <= 1 and y <= 3 it
      // is 9, so the right-hand side below is drawn from -1 to 5, which lets many rows cut into
      // the box.
      sum += std::fabs(row[j]) * r.lp.ub[j];
    }
    char sense = "LLLGGE"[pick(0, 5)];
    double rhs = pick(-1, static_cast<int>(sum / 2) + 1);
    if (style == Style::Packing) {
      sense = pick(0, 4) == 0 ? 'E' : 'L';
      // With each negative column y read as 1 - y, this says that at most one literal is true
      // (exactly one for 'E'). x - y <= 0 has one negative entry, hence the right-hand side 0.
      rhs = 1 - negatives;
    } else if (pick(0, 4) == 0) {
      // All coefficients and points are integers, so a half leaves room for rounding in
      // inequalities and makes an equality row infeasible.
      rhs += 0.5;
    }
    r.lp.rows.push_back(row);
    r.lp.sense.push_back(sense);
    r.lp.rhs.push_back(rhs);
  }
  return r;
}

bool row_holds(char sense, double act, double rhs) {
  if (sense == 'L') return act <= rhs + kTol;
  if (sense == 'G') return act >= rhs - kTol;
  return std::fabs(act - rhs) <= kTol;
}

// Calls f with every integer point of the box [lo, hi].
void for_each_point(const std::vector<double> &lo, const std::vector<double> &hi,
                    const std::function<void(const std::vector<double> &)> &f) {
  // Counts like an odometer with x[0] turning fastest: the box [0,1] x [0,2] gives (0,0), (1,0),
  // (0,1), (1,1), (0,2), (1,2). All bounds must be finite, or the loop does not end.
  std::vector<double> x(lo.size());
  for (size_t j = 0; j < lo.size(); ++j) {
    // The tolerance keeps an integer whose bound is off by rounding: a lower bound of 1.00000001
    // still starts at 1, while 0.5 starts at 1 too. If a column has no integer in its range, f is
    // not called at all.
    x[j] = std::ceil(lo[j] - kTol);
    if (x[j] > hi[j] + kTol) return;
  }
  for (;;) {
    f(x);
    size_t j = 0;
    for (; j < x.size(); ++j) {
      if (x[j] + 1 <= std::floor(hi[j] + kTol)) {
        ++x[j];
        break;
      }
      x[j] = std::ceil(lo[j] - kTol);
    }
    if (j == x.size()) return;
  }
}

// Tests the rows only; the bounds hold because the callers enumerate inside the box.
bool model_feasible(const DenseLp &p, const std::vector<double> &x) {
  for (int i = 0; i < p.m(); ++i) {
    double act = 0.0;
    for (int j = 0; j < p.n(); ++j) act += p.rows[i][j] * x[j];
    if (!row_holds(p.sense[i], act, p.rhs[i])) return false;
  }
  return true;
}

// Whether x meets an SOS set (members in set order): at most one nonzero
// member for type 1, at most two and neighbours in the set for type 2.
bool sos_holds(char type, const std::vector<int> &members, const std::vector<double> &x) {
  // first is a position in the set, not a column index. With members {2, 0, 1} and type 2, columns
  // 2 and 0 may both be nonzero, but 2 and 1 may not. The exact test against zero suffices because
  // the points are integers.
  int first = -1, count = 0;
  for (size_t p = 0; p < members.size(); ++p) {
    if (x[members[p]] == 0.0) continue;
    if (++count == 1) first = static_cast<int>(p);
    if (count == 2 && (type == '1' || static_cast<int>(p) != first + 1)) return false;
    if (count > 2) return false;
  }
  return true;
}

class MipRandomTest : public MipPresolveTest {
 protected:
  // Whether x (a point of the original columns) satisfies the working copy:
  // removed columns at their fixed value, live columns within their working
  // bounds, live rows on the live columns.
  bool copy_feasible(const std::vector<double> &x) {
    const PresolveRecord *r = rec();
    for (size_t j = 0; j < x.size(); ++j) {
      // The value of a removed column is read from lb alone, since ub can stay apart from it after
      // a removal.
      if (r->colcnt[j] < 0 && std::fabs(x[j] - r->lb[j]) > kTol) return false;
      if (x[j] < r->lb[j] - kTol || x[j] > r->ub[j] + kTol) return false;
    }
    for (int i = 0; i < r->nrows; ++i) {
      // Only a negative count means removed. A row with count 0 is still checked with activity 0,
      // so an unsatisfiable empty row is noticed.
      if (r->rowcnt[i] < 0) continue;
      double act = 0.0;
      for (int p = r->rowbeg[i]; p < r->rowend[i]; ++p) {
        // The right-hand side already accounts for the removed columns, so adding their entries
        // here would count them twice.
        if (r->colcnt[r->rowind[p]] > 0) act += r->rowval[p] * x[r->rowind[p]];
      }
      if (!row_holds(r->sense[i], act, r->rhs[i])) return false;
    }
    return true;
  }
  // The optimum of the working copy by enumeration of its live columns.
  double copy_optimum(int n) {
    const PresolveRecord *r = rec();
    std::vector<double> lo(n), hi(n);
    for (int j = 0; j < n; ++j) {
      // A removed column gets the single value 0, so that it does not multiply the points. Its
      // real value is already in the right-hand sides and in objoffset.
      lo[j] = r->colcnt[j] < 0 ? 0.0 : r->lb[j];
      hi[j] = r->colcnt[j] < 0 ? 0.0 : r->ub[j];
    }
    double best = kNone;
    for_each_point(lo, hi, [&](const std::vector<double> &x) {
      for (int i = 0; i < r->nrows; ++i) {
        if (r->rowcnt[i] < 0) continue;
        double act = 0.0;
        for (int p = r->rowbeg[i]; p < r->rowend[i]; ++p) {
          if (r->colcnt[r->rowind[p]] > 0) act += r->rowval[p] * x[r->rowind[p]];
        }
        if (!row_holds(r->sense[i], act, r->rhs[i])) return;
      }
      double obj = r->objoffset;
      for (int j = 0; j < n; ++j) obj += r->colcnt[j] < 0 ? 0.0 : r->obj[j] * x[j];
      best = std::min(best, obj);
    });
    return best;
  }

  // Runs the pass on many random models; tightening passes keep every point.
  void check_pass(const std::function<int()> &pass, bool tightening, Style style) {
    // The seed depends on the style alone, so each pass sees the same models for a style and a
    // failing trial number can be reproduced.
    std::mt19937 rng(93 + static_cast<int>(style));
    int reduced = 0;
    for (int trial = 0; trial < 400; ++trial) {
      const RandomMip model = random_mip(rng, style);
      SCOPED_TRACE(trial);
      const int n = model.lp.n();
      std::vector<std::vector<double>> points;
      double best = kNone;
      for_each_point(model.lp.lb, model.lp.ub, [&](const std::vector<double> &x) {
        if (!model_feasible(model.lp, x)) return;
        points.push_back(x);
        double obj = 0.0;
        for (int j = 0; j < n; ++j) obj += model.lp.obj[j] * x[j];
        best = std::min(best, obj);
      });
      mip_copy(model.lp, model.types);
      // Taken after the setup of the copy, so that only what the pass itself does counts as a
      // reduction.
      const int before = rec()->rows_gone + rec()->cols_gone + rec()->coefs_changed +
                         rec()->bound_improvements;
      const int st = pass();
      // A proof of infeasibility ends the trial, as the copy need not be usable afterwards. A pass
      // may also miss the infeasibility and return 0; then the copy must still have no feasible
      // point.
      if (st == ZLV_ERR_PRESOLVE_INF_OR_UNBD) {
        EXPECT_TRUE(points.empty()) << "an infeasibility proof of a feasible model";
        continue;
      }
      ASSERT_EQ(st, 0);
      presolve_activity_bounds(rec());
      // Adds the result of the comparison, so reduced counts trials with progress, not single
      // reductions.
      reduced += rec()->rows_gone + rec()->cols_gone + rec()->coefs_changed +
                     rec()->bound_improvements >
                 before;
      const double after = copy_optimum(n);
      if (best == kNone) {
        EXPECT_EQ(after, kNone);
      } else {
        EXPECT_NEAR(after, best, 1e-6);
      }
      // Skipped for passes that keep only the optimum. Minimizing 3a + b + 2c over binaries with a
      // + b + c >= 2, fixing b = c = 1 keeps the optimum 3 but loses the feasible point (1, 1, 0)
      // of cost 4.
      for (size_t k = 0; tightening && k < points.size(); ++k) {
        ASSERT_TRUE(copy_feasible(points[k])) << "a feasible point was lost";
      }
    }
    // Without this, a pass that does nothing would succeed in every trial.
    EXPECT_GT(reduced, 0) << "the pass never reduced anything";
  }
};

TEST_F(MipRandomTest, IntegerRowsKeepTheOptimum) {
  for (const Style style : {Style::General, Style::Binary, Style::Sparse}) {
    check_pass([this] { return pre_integer_rows(env(), lp); }, false, style);
  }
}

TEST_F(MipRandomTest, CoefficientReductionKeepsEveryPoint) {
  for (const Style style : {Style::General, Style::Binary}) {
    check_pass([this] { pre_coef_reduce(rec()); return 0; }, true, style);
  }
}

TEST_F(MipRandomTest, BoundStrengtheningKeepsEveryPoint) {
  double last = 0.0;
  for (const Style style : {Style::General, Style::Sparse}) {
    check_pass([this, &last] { return pre_bound_strengthen(env(), lp, &last); }, true, style);
  }
}

TEST_F(MipRandomTest, SubsetRowsKeepEveryPoint) {
  for (const Style style : {Style::General, Style::Binary, Style::Packing}) {
    check_pass([this] { return pre_subset_rows(env(), lp); }, true, style);
  }
}

TEST_F(MipRandomTest, CliquePassKeepsEveryPoint) {
  check_pass([this] { return pre_clique_rows(env(), lp); }, true, Style::Packing);
}

TEST_F(MipRandomTest, KnapsackTighteningKeepsEveryPoint) {
  check_pass([this] { return pre_knapsack_rows(rec()); }, true, Style::Binary);
}

// Bounds drawn from row duals may cut off feasible points that are not needed for an optimum, so
// the points themselves are not checked.
TEST_F(MipRandomTest, SingletonDualBoundsKeepTheOptimum) {
  check_pass([this] { return pre_singleton_dual_bounds(env(), rec()); }, false, Style::Sparse);
}

TEST_F(MipRandomTest, SosPassKeepsEveryPoint) {
  // Members removed at a nonzero value (as earlier reductions would) decide
  // the set; the pass fixes the rest or proves the model infeasible.
  std::mt19937 rng(7);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int eliminated = 0;
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    const RandomMip model = random_mip(rng, Style::General);
    const int n = model.lp.n();
    std::vector<int> members(n);
    for (int j = 0; j < n; ++j) members[j] = j;
    std::shuffle(members.begin(), members.end(), rng);
    members.resize(pick(3, n));
    const char type = pick(0, 1) ? '1' : '2';
    // -1 marks a member left free. The draws below may repeat, so one to three distinct members
    // are fixed at 1, which every column's bounds allow.
    std::vector<double> fixed(n, -1.0);
    for (int k = pick(1, 3); k > 0; --k) fixed[members[pick(0, static_cast<int>(members.size()) - 1)]] = 1.0;
    std::vector<std::vector<double>> points;
    double best = kNone;
    for_each_point(model.lp.lb, model.lp.ub, [&](const std::vector<double> &x) {
      for (int j = 0; j < n; ++j) {
        if (fixed[j] >= 0.0 && x[j] != fixed[j]) return;
      }
      if (!model_feasible(model.lp, x) || !sos_holds(type, members, x)) return;
      points.push_back(x);
      double obj = 0.0;
      for (int j = 0; j < n; ++j) obj += model.lp.obj[j] * x[j];
      best = std::min(best, obj);
    });
    // The set must be added before setup_copy, as changing the model discards the working copy,
    // and the removals need that copy.
    load_mip(model.lp, model.types);
    const int beg[] = {0};
    std::vector<double> weights(members.size());
    // Weights rising with the position make the set's order that of members, on which sos_holds
    // relies.
    for (size_t k = 0; k < members.size(); ++k) weights[k] = static_cast<double>(k + 1);
    const char types[] = {type, 0};
    ASSERT_EQ(ZLVcopysos(env(), lp, 1, static_cast<int>(members.size()), types, nullptr, beg,
                         members.data(), weights.data()),
              0);
    setup_copy();
    for (int j = 0; j < n; ++j) {
      if (fixed[j] >= 0.0) remove_at(j, fixed[j]);
    }
    const int st = pre_sos_reduce(env(), lp, rec());
    if (st == ZLV_ERR_PRESOLVE_INF_OR_UNBD) {
      EXPECT_TRUE(points.empty()) << "an infeasibility proof of a feasible model";
      continue;
    }
    ASSERT_EQ(st, 0);
    // The pass changes the type character of a set it eliminates. From then on the bounds and
    // removals alone must enforce the set; otherwise the enumeration below still has to test it.
    const bool gone = lp_sos_type(0) != type;
    eliminated += gone;
    double after = kNone;
    std::vector<double> lo(n), hi(n);
    for (int j = 0; j < n; ++j) {
      // Unlike in copy_optimum, removed columns keep their bounds here, because sos_holds needs
      // their nonzero values. copy_feasible rejects the points where such a column differs from
      // its lower bound.
      lo[j] = rec()->lb[j];
      hi[j] = rec()->ub[j];
    }
    for_each_point(lo, hi, [&](const std::vector<double> &x) {
      if (!copy_feasible(x) || (!gone && !sos_holds(type, members, x))) return;
      double obj = rec()->objoffset;
      for (int j = 0; j < n; ++j) obj += rec()->colcnt[j] < 0 ? 0.0 : rec()->obj[j] * x[j];
      after = std::min(after, obj);
    });
    if (best == kNone) {
      EXPECT_EQ(after, kNone);
    } else {
      EXPECT_NEAR(after, best, 1e-6);
    }
    for (const std::vector<double> &x : points) ASSERT_TRUE(copy_feasible(x));
  }
  EXPECT_GT(eliminated, 0);
}

}  // namespace
