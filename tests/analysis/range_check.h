// Every sensitivity range of a solved problem checked by its meaning
// (RangeProbe): right-hand sides, both bounds, the finite row sides and the
// objective coefficients; optionally only a few entries of each kind.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "range_probe.h"
#include "zolva.h"

// The ranges of one call for all rows or columns.
struct AllRanges {
  std::vector<double> rhs_lo, rhs_up;              // ZLVrhssa
  std::vector<double> lb_lo, lb_up, ub_lo, ub_up;  // ZLVboundsa
  std::vector<double> ls_lo, ls_up, us_lo, us_up;  // ZLVErangesa
  std::vector<double> obj_lo, obj_up;              // ZLVobjsa
};

inline AllRanges all_ranges(ZLVenv env, ZLVlp lp) {
  const int m = ZLVgetnumrows(env, lp), n = ZLVgetnumcols(env, lp);
  AllRanges r;
  for (auto *v : {&r.rhs_lo, &r.rhs_up, &r.ls_lo, &r.ls_up, &r.us_lo, &r.us_up}) v->resize(m);
  for (auto *v : {&r.lb_lo, &r.lb_up, &r.ub_lo, &r.ub_up, &r.obj_lo, &r.obj_up}) v->resize(n);
  EXPECT_EQ(ZLVrhssa(env, lp, 0, m - 1, r.rhs_lo.data(), r.rhs_up.data()), 0);
  EXPECT_EQ(
      ZLVboundsa(env, lp, 0, n - 1, r.lb_lo.data(), r.lb_up.data(), r.ub_lo.data(), r.ub_up.data()),
      0);
  EXPECT_EQ(ZLVErangesa(env, lp, 0, m - 1, r.ls_lo.data(), r.ls_up.data(), r.us_lo.data(),
                        r.us_up.data()),
            0);
  EXPECT_EQ(ZLVobjsa(env, lp, 0, n - 1, r.obj_lo.data(), r.obj_up.data()), 0);
  return r;
}

// Indices 0..count-1, or about `limit` of them spread evenly (limit 0: all).
inline std::vector<int> sample(int count, int limit) {
  std::vector<int> s;
  const int step = limit > 0 && count > limit ? count / limit : 1;
  for (int k = 0; k < count; k += step) s.push_back(k);
  return s;
}

// Probes the ranges r of the solved problem lp (at most `limit` rows and
// columns of each kind when limit > 0).  The problem's data is unchanged
// afterwards; its solution is that of the last probe.
inline void check_ranges_by_meaning(ZLVenv env, ZLVlp lp, const AllRanges &r, int limit = 0,
                                    double outside = 1e-3) {
  const int m = ZLVgetnumrows(env, lp), n = ZLVgetnumcols(env, lp);
  std::vector<double> rhs(m), rng(m, 0.0), obj(n), lb(n), ub(n);
  std::string sense(m, ' ');
  if (m > 0) {
    ZLVgetrhs(env, lp, rhs.data(), 0, m - 1);
    ZLVgetsense(env, lp, sense.data(), 0, m - 1);
    if (sense.find('R') != std::string::npos) ZLVgetrngval(env, lp, rng.data(), 0, m - 1);
  }
  ZLVgetobj(env, lp, obj.data(), 0, n - 1);
  ZLVgetlb(env, lp, lb.data(), 0, n - 1);
  ZLVgetub(env, lp, ub.data(), 0, n - 1);
  RangeProbe probe(env, lp);
  probe.outside = outside;
  for (int i : sample(m, limit)) {
    const std::string row = "row " + std::to_string(i) + " (" + sense[i] + ")";
    probe.check(row + " rhs", rhs_setter(env, lp, i), rhs[i], r.rhs_lo[i], r.rhs_up[i]);
    if (sense[i] == 'L') {
      probe.check(row + " upper side", rhs_setter(env, lp, i), rhs[i], r.us_lo[i], r.us_up[i]);
    } else if (sense[i] == 'G') {
      probe.check(row + " lower side", rhs_setter(env, lp, i), rhs[i], r.ls_lo[i], r.ls_up[i]);
    } else if (sense[i] == 'R' && rng[i] >= 0.0) {
      // The lower side moves with the upper side kept, and the other way round.
      const double lo = rhs[i], up = rhs[i] + rng[i];
      auto set_lower = [=](double v) {
        const double w = up - v;
        const int st = ZLVchgrhs(env, lp, 1, &i, &v);
        return st != 0 ? st : ZLVchgrngval(env, lp, 1, &i, &w);
      };
      auto set_upper = [=](double v) {
        const double w = v - lo;
        return ZLVchgrngval(env, lp, 1, &i, &w);
      };
      probe.check(row + " lower side", set_lower, lo, r.ls_lo[i], r.ls_up[i], -kRangeInf, up);
      probe.check(row + " upper side", set_upper, up, r.us_lo[i], r.us_up[i], lo, kRangeInf);
    }
  }
  for (int j : sample(n, limit)) {
    const std::string col = "column " + std::to_string(j);
    probe.check(col + " cost", obj_setter(env, lp, j), obj[j], r.obj_lo[j], r.obj_up[j]);
    if (lb[j] > -kRangeInf) {
      probe.check(col + " lower bound", bound_setter(env, lp, j, 'L'), lb[j], r.lb_lo[j],
                  r.lb_up[j], -kRangeInf, ub[j]);
    }
    if (ub[j] < kRangeInf) {
      probe.check(col + " upper bound", bound_setter(env, lp, j, 'U'), ub[j], r.ub_lo[j],
                  r.ub_up[j], lb[j], kRangeInf);
    }
  }
}
