// Checks sensitivity ranges by their meaning: a datum moved to just inside
// its reported range leaves the final basis optimal (a re-solve from that
// basis makes no iteration and ends where it started), moved to just outside
// it does not (the re-solve changes the basis or finds no optimum).
//
// RangeProbe captures the basis of a solved problem; each probe changes one
// datum, re-solves from the captured basis with the primal simplex, and puts
// the datum back.  The solution left behind is that of the last probe.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "zolva.h"

constexpr double kRangeInf = 1e20;

struct RangeProbe {
  ZLVenv env;
  ZLVlp lp;
  std::vector<int> cstat, rstat;
  // Distance beyond a finite end that must break the basis, relative to
  // max(1, |end|).
  double outside = 1e-3;

  RangeProbe(ZLVenv e, ZLVlp p) : env(e), lp(p) {
    cstat.resize(ZLVgetnumcols(env, lp));
    rstat.resize(ZLVgetnumrows(env, lp));
    EXPECT_EQ(ZLVgetbase(env, lp, cstat.data(), rstat.data()), 0);
  }

  // True when, with the datum set to value, the captured basis is still
  // optimal.  set(v) changes the datum to v and returns its status.
  bool holds(const std::function<int(double)> &set, double value, double original) {
    bool kept = set(value) == 0;
    if (kept) {
      EXPECT_EQ(ZLVcopybase(env, lp, cstat.data(), rstat.data()), 0);
      kept = ZLVprimopt(env, lp) == 0 && ZLVgetstat(env, lp) == ZLV_STAT_OPTIMAL &&
             ZLVgetitcnt(env, lp) == 0 && same_basis();
    }
    EXPECT_EQ(set(original), 0);
    return kept;
  }

  // The captured basis again; a fixed column may sit at either bound.
  bool same_basis() {
    const int n = static_cast<int>(cstat.size());
    std::vector<int> c(n), r(rstat.size());
    std::vector<double> lb(n), ub(n);
    if (ZLVgetbase(env, lp, c.data(), r.data()) != 0) return false;
    ZLVgetlb(env, lp, lb.data(), 0, n - 1);
    ZLVgetub(env, lp, ub.data(), 0, n - 1);
    for (int j = 0; j < n; ++j) {
      const bool fixed_either = lb[j] == ub[j] && c[j] != 1 && cstat[j] != 1;
      if (c[j] != cstat[j] && !fixed_either) return false;
    }
    return r == rstat;
  }

  // Checks the range [lo, up] of a datum whose value is v: it holds v, the
  // basis stays just inside each finite end (and far out along an infinite
  // one) and breaks just outside it.  An end equal to a cap (a value the
  // datum cannot pass for another reason, such as the other bound) is not
  // probed from outside.
  void check(const std::string &what, const std::function<int(double)> &set, double v, double lo,
             double up, double cap_lo = -kRangeInf, double cap_up = kRangeInf) {
    SCOPED_TRACE(what);
    const double slack = 1e-9 * std::max(1.0, std::fabs(v));
    EXPECT_LE(lo, v + slack) << "range [" << lo << ", " << up << "] of value " << v;
    EXPECT_GE(up, v - slack) << "range [" << lo << ", " << up << "] of value " << v;
    check_end(set, v, lo, -1.0, cap_lo);
    check_end(set, v, up, 1.0, cap_up);
  }

  void check_end(const std::function<int(double)> &set, double v, double e, double dir,
                 double cap) {
    if (std::fabs(e) >= kRangeInf) {
      const double far = v + dir * 100.0 * std::max(1.0, std::fabs(v));
      EXPECT_TRUE(holds(set, far, v)) << "unbounded end, basis broken at " << far;
      return;
    }
    const double inside = v + 0.99 * (e - v);
    EXPECT_TRUE(holds(set, inside, v)) << "end " << e << ", basis broken inside at " << inside;
    // An end at the cap up to rounding is the cap.
    if (std::fabs(e - cap) <= 1e-12 * std::max(1.0, std::fabs(cap))) return;
    const double beyond = e + dir * outside * std::max(1.0, std::fabs(e));
    EXPECT_FALSE(holds(set, beyond, v)) << "end " << e << ", basis kept outside at " << beyond;
  }
};

// Setters of the data the ranges speak of.
inline std::function<int(double)> rhs_setter(ZLVenv env, ZLVlp lp, int i) {
  return [=](double v) { return ZLVchgrhs(env, lp, 1, &i, &v); };
}
inline std::function<int(double)> obj_setter(ZLVenv env, ZLVlp lp, int j) {
  return [=](double v) { return ZLVchgobj(env, lp, 1, &j, &v); };
}
inline std::function<int(double)> bound_setter(ZLVenv env, ZLVlp lp, int j, char which) {
  return [=](double v) { return ZLVchgbds(env, lp, 1, &j, &which, &v); };
}
