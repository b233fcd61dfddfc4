// The sub-problem of the infeasibility finder and the bound changes the
// filters make on it.
//
// Columns of the sub-problem, with m rows and n columns in the problem:
//   0 .. n-1        the problem's columns as they are;
//   n + k           one entry in row k: method 0 coefficient +1, cost 0,
//                   bounds [0, 0]; method 1 an elastic column, coefficient
//                   -1 in an 'L' row and +1 otherwise, cost 1, bounds
//                   [0, inf);
//   n + m on        method 1 only: a second elastic column for each 'E' or
//                   'R' row in row order, coefficient -1, cost 1, bounds
//                   [0, inf), so that such a row may stretch either way.
// Everything goes through the problem API, so that every change invalidates
// the sub-problem's derived data as any change would.
#include <vector>

#include "analysis/iis.h"
#include "env/mem.h"
#include "env/param.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// The arrays of the copy: the problem's columns, then the extra ones.
struct SubLpArrays {
  int objsen = 1;
  std::vector<double> obj, rhs, lb, ub, rng, val;
  std::vector<char> sense;
  std::vector<int> beg, cnt, ind;
};

int fetch_problem(Environment *env, Problem *lp, int m, int n, bool ranged, SubLpArrays *a) {
  const int nz = ZLVgetnumnz(env, lp);
  a->objsen = ZLVgetobjsen(env, lp);
  a->obj.resize(n);
  a->lb.resize(n);
  a->ub.resize(n);
  a->beg.resize(n);
  a->ind.resize(nz);
  a->val.resize(nz);
  a->rhs.resize(m);
  a->rng.assign(ranged ? m : 0, 0.0);
  int st = 0, nzcnt = 0, surplus = 0;
  if (n > 0) {
    st = ZLVgetobj(env, lp, a->obj.data(), 0, n - 1);
    if (!st) st = ZLVgetlb(env, lp, a->lb.data(), 0, n - 1);
    if (!st) st = ZLVgetub(env, lp, a->ub.data(), 0, n - 1);
    if (!st) {
      st = ZLVgetcols(env, lp, &nzcnt, a->beg.data(), a->ind.data(), a->val.data(), nz, &surplus, 0,
                      n - 1);
    }
  }
  if (!st) st = ZLVgetrhs(env, lp, a->rhs.data(), 0, m - 1);
  if (!st && ranged) st = ZLVgetrngval(env, lp, a->rng.data(), 0, m - 1);
  if (st) return iis_handed_on(st);
  a->cnt.resize(n);
  for (int j = 0; j < n; ++j) a->cnt[j] = (j + 1 < n ? a->beg[j + 1] : nzcnt) - a->beg[j];
  return 0;
}

void append_column(SubLpArrays *a, int row, double coef, double cost, double lb, double ub) {
  a->beg.push_back(static_cast<int>(a->ind.size()));
  a->cnt.push_back(1);
  a->ind.push_back(row);
  a->val.push_back(coef);
  a->obj.push_back(cost);
  a->lb.push_back(lb);
  a->ub.push_back(ub);
}

void append_extra_columns(SubLpArrays *a, int m, int method) {
  for (int k = 0; k < m; ++k) {
    if (method == 1)
      append_column(a, k, a->sense[k] == 'L' ? -1.0 : 1.0, 1.0, 0.0, kIisInfinity);
    else
      append_column(a, k, 1.0, 0.0, 0.0, 0.0);
  }
  if (method != 1) return;
  for (int k = 0; k < m; ++k)
    if (a->sense[k] == 'E' || a->sense[k] == 'R') append_column(a, k, -1.0, 1.0, 0.0, kIisInfinity);
}

// An empty record, so that the problem has its IIS slot filled from the
// start of the run.
int ensure_record(Problem *lp, int method) {
  if (lp->iis) return 0;
  lp->iis = mem_calloc_n<IisRecord>(1);
  if (!lp->iis) return ZLV_ERR_NO_MEMORY;
  lp->iis->algorithm = method;
  return 0;
}

}  // namespace

int iis_build_sublp(Environment *env, Problem *lp, int method, Problem **sub) {
  *sub = nullptr;
  const int m = ZLVgetnumrows(env, lp);
  const int n = ZLVgetnumcols(env, lp);
  SubLpArrays a;
  a.sense.resize(m);
  int st = m > 0 ? iis_handed_on(ZLVgetsense(env, lp, a.sense.data(), 0, m - 1)) : 0;
  bool ranged = false;
  for (char s : a.sense) ranged = ranged || s == 'R';
  if (!st) st = fetch_problem(env, lp, m, n, ranged, &a);
  if (st) return st;
  append_extra_columns(&a, m, method);
  int created = 0;
  Problem *p = ZLVcreateprob(env, &created, "iislp");
  if (!p) return ZLV_ERR_FAILED_LOAD_IIS_SUBPROBLEM;
  st = iis_handed_on(ZLVcopylp(env, p, static_cast<int>(a.obj.size()), m, a.objsen, a.obj.data(),
                               a.rhs.data(), a.sense.data(), a.beg.data(), a.cnt.data(),
                               a.ind.data(), a.val.data(), a.lb.data(), a.ub.data(),
                               ranged ? a.rng.data() : nullptr));
  if (!st) st = ensure_record(lp, method);
  if (st) {
    ZLVfreeprob(env, &p);
    return st;
  }
  p->self2 = lp->self2;
  *sub = p;
  return 0;
}

int iis_relax_col(Environment *env, Problem *sub, int j, char which) {
  const int idx[2] = {j, j};
  const char lu[2] = {'L', 'U'};
  const double bd[2] = {-kIisInfinity, kIisInfinity};
  switch (which) {
    case 'L':
      return iis_handed_on(ZLVchgbds(env, sub, 1, idx, lu, bd));
    case 'U':
      return iis_handed_on(ZLVchgbds(env, sub, 1, idx, lu + 1, bd + 1));
    case 'B':
      return iis_handed_on(ZLVchgbds(env, sub, 2, idx, lu, bd));
    default:
      return ZLV_ERR_UNABLE_COMPUTE_IIS;
  }
}

int iis_set_col_bounds(Environment *env, Problem *sub, int j, double lb, double ub) {
  const int idx[2] = {j, j};
  const char lu[2] = {'L', 'U'};
  const double bd[2] = {lb, ub};
  return iis_handed_on(ZLVchgbds(env, sub, 2, idx, lu, bd));
}

int iis_free_row(Environment *env, Problem *sub, int n, int i) {
  return iis_relax_col(env, sub, n + i, 'B');
}

int iis_fix_row(Environment *env, Problem *sub, int n, int i) {
  return iis_set_col_bounds(env, sub, n + i, 0.0, 0.0);
}
