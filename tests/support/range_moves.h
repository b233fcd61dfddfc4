// Sensitivity ranges judged by the objective they promise: a cost, a
// right-hand side or a bound moved most of the way to an end of its reported
// range (a finite end; a large step along an infinite one) leaves the final
// basis optimal, so solving again gives the objective that basis predicts:
// the old objective plus the change times the column's value for a cost,
// times the row's dual for a right-hand side, times the column's reduced
// cost for the bound a nonbasic column sits at (and nothing for another
// bound).  A range wider than its basis holds shows as another objective, or
// as no optimum at all (an infeasible or unbounded LP inside the range).
// An objective is known only to the rounding of its terms: the duals times
// each row's terms, and the costs times the values, of the solution before
// the move and after it; a prediction may miss by that much besides.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "zolva.h"

namespace range_moves {

constexpr double kInfinity = 1e20;

// How the moves are made and judged.
struct Moves {
  // The share of the way to a finite end.
  double share = 0.999;
  // The step along an infinite end: this many times 1 + |value|, for costs
  // and bounds and for right-hand sides.
  double far_columns = 1e6;
  double far_rows = 1e6;
  // A far move stops at this magnitude, short of the 1e17 from which a
  // datum counts as infinite (a right-hand side of 1.01e16 moved to 1e22
  // made its row free).
  double far_limit = 1e16;
  // The objective may miss its prediction by this share of 1 + |old
  // objective| + |change times value or dual|.
  double tolerance = 1e-6;
  // A move whose predicted objective reaches this magnitude is not judged:
  // the library takes values from 1e17 on for infinite, and such an
  // objective is not told from an unbounded one.
  double objective_limit = 1e17;
};

// The datum a move changes: a cost, a right-hand side, or a lower or upper
// bound.
enum class Datum { kCost, kRhs, kLower, kUpper };

// One move that broke its promise: the datum (index of its column or row),
// and the objective the basis predicts, within `allowed` for the rounding of
// its own terms.
struct Broken {
  std::string what;
  double from, to, predicted, objective;
  int status;
  Datum datum;
  int index;
  double allowed;
};

// The moves of one solved LP.  Captures the solution and ranges on
// construction; each move changes one datum, solves again from the captured
// basis by `solve`, and puts the datum back.
class RangeMoves {
 public:
  RangeMoves(ZLVenv env, ZLVlp lp, Moves moves, int (*solve)(ZLVenv, ZLVlp))
      : env_(env), lp_(lp), moves_(moves), solve_(solve) {
    const int m = ZLVgetnumrows(env, lp), n = ZLVgetnumcols(env, lp);
    x_.resize(n);
    dj_.resize(n);
    pi_.resize(m);
    cstat_.resize(n);
    rstat_.resize(m);
    obj_.resize(n);
    rhs_.resize(m);
    obj_lo_.resize(n);
    obj_up_.resize(n);
    for (auto *v : {&lb_, &ub_, &lb_lo_, &lb_up_, &ub_lo_, &ub_up_}) v->resize(n);
    rhs_lo_.resize(m);
    rhs_up_.resize(m);
    EXPECT_EQ(ZLVgetobjval(env, lp, &objval_), 0);
    EXPECT_EQ(ZLVgetx(env, lp, x_.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetdj(env, lp, dj_.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetlb(env, lp, lb_.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVgetub(env, lp, ub_.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVboundsa(env, lp, 0, n - 1, lb_lo_.data(), lb_up_.data(), ub_lo_.data(),
                         ub_up_.data()),
              0);
    EXPECT_EQ(ZLVgetbase(env, lp, cstat_.data(), rstat_.data()), 0);
    EXPECT_EQ(ZLVgetobj(env, lp, obj_.data(), 0, n - 1), 0);
    EXPECT_EQ(ZLVobjsa(env, lp, 0, n - 1, obj_lo_.data(), obj_up_.data()), 0);
    if (m > 0) {
      EXPECT_EQ(ZLVgetpi(env, lp, pi_.data(), 0, m - 1), 0);
      EXPECT_EQ(ZLVgetrhs(env, lp, rhs_.data(), 0, m - 1), 0);
      EXPECT_EQ(ZLVrhssa(env, lp, 0, m - 1, rhs_lo_.data(), rhs_up_.data()), 0);
    }
    int nz = 0, surplus = 0;
    beg_.resize(n + 1);
    if (n > 0) {
      ZLVgetcols(env, lp, &nz, beg_.data(), nullptr, nullptr, 0, &surplus, 0, n - 1);
      ind_.resize(-surplus);
      val_.resize(-surplus);
      EXPECT_EQ(ZLVgetcols(env, lp, &nz, beg_.data(), ind_.data(), val_.data(), -surplus,
                           &surplus, 0, n - 1),
                0);
    }
    beg_[n] = nz;
    rounding_ = rounding(x_, pi_);
  }

  // Predicts from these values, reduced costs and duals of the final basis
  // (in the model's sense) instead of the optimizer's: those of the basis
  // computed exactly, where the optimizer's carry its rounding (a value of
  // 0 for -1.8e-12 is 2.0e3 off the objective once its cost moves to 1e15).
  // A value beyond its column's bound is no value a solution holds, but
  // within the optimizer's feasibility tolerance (an LP infeasible by 1e-10
  // in a row of terms 1.6e7 ends optimal): a cost move may leave the column
  // anywhere between that value and its bound, so its objective is judged
  // that loosely (x2 of -8.7e-4 under a lower bound of -2.1e-4 put the
  // objective 657 off after its cost moved by -1e6).
  //
  // dual_rates[j], when given, is how the basis's duals move per unit of
  // cost j (row p of B^-1 for the column basic at position p): a point that
  // misses its rows within the tolerance is off the objective by the moved
  // duals times its misses (a cost of 1.7e13 moved x0 by 0.085 where an
  // equation of x0's entry 4.7e-6, its logical basic, missed by 3.9e-7: 1.5e12
  // below the prediction).
  void predict_from(std::vector<double> x, std::vector<double> pi, std::vector<double> dj,
                    std::vector<std::vector<double>> dual_rates = {}) {
    dual_rates_ = std::move(dual_rates);
    beyond_.assign(x.size(), 0.0);
    for (size_t j = 0; j < x.size(); ++j) {
      beyond_[j] = std::fmax(0.0, std::fmax(lb_[j] - x[j], x[j] - ub_[j]));
    }
    x_ = std::move(x);
    pi_ = std::move(pi);
    dj_ = std::move(dj);
  }

  // Moves cost j toward both ends of its range; the moves that broke their
  // promise are appended to *broken.  The count of moves made is returned.
  int cost(int j, std::vector<Broken> *broken) {
    auto set = [this, j](double v) { return ZLVchgobj(env_, lp_, 1, &j, &v); };
    return both_ends({"cost", Datum::kCost, j}, set, obj_[j], obj_lo_[j], obj_up_[j], x_[j],
                     moves_.far_columns, broken, beyond_.empty() ? 0.0 : beyond_[j],
                     dual_rates_.empty() ? nullptr : &dual_rates_[j]);
  }

  // The same for the right-hand side of row i.
  int rhs(int i, std::vector<Broken> *broken) {
    auto set = [this, i](double v) { return ZLVchgrhs(env_, lp_, 1, &i, &v); };
    return both_ends({"rhs", Datum::kRhs, i}, set, rhs_[i], rhs_lo_[i], rhs_up_[i], pi_[i],
                     moves_.far_rows, broken);
  }

  // The same for the finite bounds of column j ('L' lower, 'U' upper), but
  // for a fixed column.
  int bounds(int j, std::vector<Broken> *broken) {
    if (lb_[j] == ub_[j]) return 0;
    int made = 0;
    for (const char which : {'L', 'U'}) {
      const bool lower = which == 'L';
      const double v = lower ? lb_[j] : ub_[j];
      if (std::fabs(v) >= kInfinity) continue;
      auto set = [this, j, which](double b) { return ZLVchgbds(env_, lp_, 1, &j, &which, &b); };
      // The objective follows the bound the column sits at.
      const bool at = cstat_[j] != 1 && x_[j] == v;
      const Named d{lower ? "lower bound" : "upper bound", lower ? Datum::kLower : Datum::kUpper,
                    j};
      made += both_ends(d, set, v, lower ? lb_lo_[j] : ub_lo_[j], lower ? lb_up_[j] : ub_up_[j],
                        at ? dj_[j] : 0.0, moves_.far_columns, broken);
    }
    return made;
  }

 private:
  struct Named {
    const char *name;
    Datum datum;
    int index;
  };

  // `loose`: how far the objective may stray per unit of the move besides.
  template <class Set>
  int both_ends(const Named &d, Set set, double v, double lo, double up, double rate, double far,
                std::vector<Broken> *broken, double loose = 0.0,
                const std::vector<double> *dual_rate = nullptr) {
    int made = 0;
    for (const double end : {lo, up}) {
      const bool infinite = std::fabs(end) >= kInfinity;
      const double direction = end < v ? -1.0 : 1.0;
      double to = infinite ? v + direction * far * (1.0 + std::fabs(v))
                           : v + moves_.share * (end - v);
      if (infinite && std::fabs(to) > moves_.far_limit) {
        to = direction * std::fmax(moves_.far_limit, direction * v);
      }
      if (to == v) continue;
      ++made;
      std::string what = d.name;
      what += ' ';
      what += std::to_string(d.index);
      Broken b{what + (direction < 0 ? " down" : " up"), v, to, 0.0, 0.0, 0, d.datum, d.index, 0.0};
      if (!move(set, v, to, rate, loose, dual_rate, &b)) broken->push_back(b);
    }
    return made;
  }

  // Sets the datum to `to`, solves from the captured basis and puts it back;
  // true when the objective is the predicted one (to `loose` times the move
  // besides the rounding).
  template <class Set>
  bool move(Set set, double from, double to, double rate, double loose,
            const std::vector<double> *dual_rate, Broken *b) {
    const double change = (to - from) * rate;
    b->predicted = objval_ + change;
    if (std::fabs(b->predicted) >= moves_.objective_limit) return true;
    bool kept = set(to) == 0 && ZLVcopybase(env_, lp_, cstat_.data(), rstat_.data()) == 0 &&
                solve_(env_, lp_) == 0;
    // A move far along a range makes values of 1e11 and more, whose
    // unscaled infeasibilities the optimizer may not clear: its objective
    // still tells whether the basis held.
    b->status = ZLVgetstat(env_, lp_);
    kept = kept &&
           (b->status == ZLV_STAT_OPTIMAL ||
            b->status == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES) &&
           ZLVgetobjval(env_, lp_, &b->objective) == 0;
    b->allowed = moves_.tolerance * (1.0 + std::fabs(objval_) + std::fabs(change)) + rounding_ +
                 loose * std::fabs(to - from);
    double rounding = kept ? solution_rounding(nullptr) : 0.0;
    if (kept && dual_rate) {
      std::vector<double> pi = pi_;
      for (size_t i = 0; i < pi.size(); ++i) pi[i] += (to - from) * (*dual_rate)[i];
      rounding += solution_rounding(&pi);
    }
    kept = kept && std::fabs(b->objective - b->predicted) <= b->allowed + rounding;
    EXPECT_EQ(set(from), 0);
    return kept;
  }

  // How far the objective reached at values x with duals pi is known: 2^-52
  // times the sum of |c_j x_j| and of |pi_i| times the terms |b_i| and
  // |a_ij x_j| of each row (a dual of 2.4e13 on a row of terms 208 leaves
  // it 1.1 uncertain), and |pi_i| times the distance of each row from its
  // nearest side (the objective of a point off its rows is off by that: a
  // row missed by 2.3e-13 under a dual of 8.6e9).
  double rounding(const std::vector<double> &x, const std::vector<double> &pi) const {
    const int m = static_cast<int>(pi.size()), n = static_cast<int>(x.size());
    std::vector<double> cost(n), rhs(m), rng(m), terms(m), ax(m);
    std::string sense(m, 'E');
    if (n > 0) ZLVgetobj(env_, lp_, cost.data(), 0, n - 1);
    if (m > 0) {
      ZLVgetrhs(env_, lp_, rhs.data(), 0, m - 1);
      ZLVgetsense(env_, lp_, sense.data(), 0, m - 1);
      ZLVgetrngval(env_, lp_, rng.data(), 0, m - 1);
    }
    double sum = 0.0, missed = 0.0;
    for (int j = 0; j < n; ++j) {
      sum += std::fabs(cost[j] * x[j]);
      for (int e = beg_[j]; e < beg_[j + 1]; ++e) {
        terms[ind_[e]] += std::fabs(val_[e] * x[j]);
        ax[ind_[e]] += val_[e] * x[j];
      }
    }
    for (int i = 0; i < m; ++i) {
      sum += std::fabs(pi[i]) * (std::fabs(rhs[i]) + terms[i]);
      const double off = std::fabs(ax[i] - rhs[i]);
      missed += std::fabs(pi[i]) *
                (sense[i] == 'R' ? std::fmin(off, std::fabs(ax[i] - rhs[i] - rng[i])) : off);
    }
    return std::ldexp(sum, -52) + missed;
  }

  // The same for the solution the last solve left, with its duals or the
  // given ones.
  double solution_rounding(const std::vector<double> *duals) const {
    std::vector<double> x(x_.size()), pi(pi_.size());
    if (!x.empty()) ZLVgetx(env_, lp_, x.data(), 0, static_cast<int>(x.size()) - 1);
    if (duals) pi = *duals;
    else if (!pi.empty()) ZLVgetpi(env_, lp_, pi.data(), 0, static_cast<int>(pi.size()) - 1);
    return rounding(x, pi);
  }

  ZLVenv env_;
  ZLVlp lp_;
  Moves moves_;
  int (*solve_)(ZLVenv, ZLVlp);
  double objval_ = 0.0, rounding_ = 0.0;
  std::vector<int> beg_, ind_;
  std::vector<double> val_;
  std::vector<double> beyond_;  // of each column's value past its bounds
  std::vector<std::vector<double>> dual_rates_;
  std::vector<double> x_, dj_, pi_, obj_, rhs_, obj_lo_, obj_up_, rhs_lo_, rhs_up_;
  std::vector<double> lb_, ub_, lb_lo_, lb_up_, ub_lo_, ub_up_;
  std::vector<int> cstat_, rstat_;
};

inline std::ostream &operator<<(std::ostream &os, const Broken &b) {
  return os << b.what << " from " << b.from << " to " << b.to << ": status " << b.status
            << ", objective " << b.objective << " where the basis predicts " << b.predicted;
}

}  // namespace range_moves
