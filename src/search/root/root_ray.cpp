// Whether a node LP's verdict of unboundedness stands on the LP's own rows,
// bounds and costs in the caller's units (see root_ray.h).
#include "search/root/root_ray.h"

#include <cmath>
#include <vector>

#include "problem/final_check.h"
#include "search/core/point_check.h"
#include "zolva.h"

namespace {

// Share of the size of its terms by which a row's sum along the ray may
// miss its sense: rounding of the ray's own entries, far below the misses
// of the false rays on wide rows (the whole size of the row's terms, where
// the entry that blocks the ray was read as the solve's error).
constexpr double kRayRowShare = 1e-9;
// The objective must fall along the ray by more than this share of the
// size of its terms.
constexpr double kRayCostShare = 1e-9;

// The LP's columns and rows in the caller's units.
struct LpView {
  int n = 0, m = 0;
  std::vector<double> lb, ub, obj;
  std::vector<char> sense;
  std::vector<int> beg, ind;
  std::vector<double> val;
};

bool read_view(Environment *env, Problem *lp, LpView *v) {
  v->n = ZLVgetnumcols(env, lp);
  v->m = ZLVgetnumrows(env, lp);
  if (v->n <= 0) return false;
  v->lb.resize(v->n);
  v->ub.resize(v->n);
  v->obj.resize(v->n);
  v->sense.resize(v->m + 1);
  v->beg.resize(v->n + 1);
  if (ZLVgetlb(env, lp, v->lb.data(), 0, v->n - 1) || ZLVgetub(env, lp, v->ub.data(), 0, v->n - 1) ||
      ZLVgetobj(env, lp, v->obj.data(), 0, v->n - 1))
    return false;
  if (v->m > 0 && ZLVgetsense(env, lp, v->sense.data(), 0, v->m - 1)) return false;
  int nz = 0, surplus = 0;
  ZLVgetcols(env, lp, &nz, v->beg.data(), nullptr, nullptr, 0, &surplus, 0, v->n - 1);
  const int space = -surplus;
  v->ind.resize(space + 1);
  v->val.resize(space + 1);
  if (space > 0 && ZLVgetcols(env, lp, &nz, v->beg.data(), v->ind.data(), v->val.data(), space,
                              &surplus, 0, v->n - 1))
    return false;
  v->beg[v->n] = nz;
  return true;
}

// Whether d keeps every finite bound, every row's sense, and lowers the
// objective in the LP's sense.
bool direction_is_ray(const LpView &v, const double *d, int objsen) {
  std::vector<long double> sum(v.m, 0.0L), size(v.m, 0.0L);
  long double cost = 0.0L, cost_size = 0.0L;
  for (int j = 0; j < v.n; ++j) {
    if (d[j] == 0.0) continue;
    if ((d[j] > 0.0 && v.ub[j] < ZLV_INFBOUND) || (d[j] < 0.0 && v.lb[j] > -ZLV_INFBOUND))
      return false;
    cost += static_cast<long double>(v.obj[j]) * d[j];
    cost_size += std::fabs(static_cast<long double>(v.obj[j]) * d[j]);
    for (int k = v.beg[j]; k < v.beg[j + 1]; ++k) {
      const long double t = static_cast<long double>(v.val[k]) * d[j];
      sum[v.ind[k]] += t;
      size[v.ind[k]] += std::fabs(t);
    }
  }
  if (!(objsen * cost < -kRayCostShare * cost_size)) return false;
  for (int i = 0; i < v.m; ++i) {
    const long double room = kRayRowShare * size[i];
    const char s = v.sense[i];
    // A ranged row holds both sides, as an equality row does.
    if (s != 'G' && sum[i] > room) return false;
    if (s != 'L' && sum[i] < -room) return false;
  }
  return true;
}

}  // namespace

bool root_unbounded_stands(Environment *env, Problem *lp, bool with_point) {
  LpView v;
  if (!read_view(env, lp, &v)) return true;  // nothing to measure: the verdict stands
  std::vector<double> d(v.n), x(v.n);
  if (ZLVgetray(env, lp, d.data())) return true;
  if (!direction_is_ray(v, d.data(), ZLVgetobjsen(env, lp))) return false;
  if (!with_point) return true;
  // A ray proves nothing of an LP without a point: the simplex's point must
  // meet the rows as every optimum must.
  if (ZLVgetx(env, lp, x.data(), 0, v.n - 1)) return true;
  PointMiss miss;
  if (point_check_rows_within(env, lp, x.data(), final_check_tolerance(env), &miss)) return true;
  return !point_missed(miss);
}

bool root_ray_box(Environment *env, Problem *lp, LpBox *box) {
  *box = LpBox{};
  const int n = ZLVgetnumcols(env, lp);
  if (n <= 0) return false;
  std::vector<double> d(n), x(n), lb(n), ub(n);
  if (ZLVgetray(env, lp, d.data()) || ZLVgetx(env, lp, x.data(), 0, n - 1) ||
      ZLVgetlb(env, lp, lb.data(), 0, n - 1) || ZLVgetub(env, lp, ub.data(), 0, n - 1))
    return false;
  for (int j = 0; j < n; ++j) {
    if (d[j] > 0.0 && ub[j] >= ZLV_INFBOUND) lp_box_add(box, j, 'U', x[j]);
    else if (d[j] < 0.0 && lb[j] <= -ZLV_INFBOUND) lp_box_add(box, j, 'L', x[j]);
  }
  return lp_box_apply(env, lp, *box);
}
