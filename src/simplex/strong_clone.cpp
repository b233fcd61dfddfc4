// The narrow clone of strong branching: a copy of the problem without the
// columns that sit nonbasic at equal bounds in its start.  Their values go
// into the right-hand sides and the objective offset once, at the copy,
// where every candidate solve on a full clone would take them out of the
// data and put them back (and price them) again.  A search after reduced-
// cost fixing at the root holds most columns of a wide model so: each
// candidate solve then costs in the columns that can still move.
//
// Nothing of a candidate solve sees the difference: a fixed nonbasic column
// never enters the basis of the dual simplex, the objective values include
// the folded part through the offset, and a fixed integer column sits at an
// integral bound, so the fractional counts stay the same.
#include <cstring>
#include <vector>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "simplex/common/strong.h"
#include "zolva.h"

namespace {

// The columns the narrow clone keeps: kept[j] is the clone's index of
// column j, -1 when it is left out.  Candidates are always kept.
int plan_columns(const Problem *lp, const double *lb, const double *ub,
                 const StrongBranchArgs *args, std::vector<int> &kept) {
  const int n = lp->data->ncols;
  const int *colstat = lp->start->colstat;
  std::vector<char> candidate(static_cast<size_t>(n), 0);
  for (int k = 0; k < args->count; ++k) {
    const int j = args->columns[k];
    if (j >= 0 && j < n) candidate[static_cast<size_t>(j)] = 1;
  }
  int count = 0;
  for (int j = 0; j < n; ++j) {
    const bool out = lb[j] == ub[j] && colstat[j] != COL_BASIC && !candidate[static_cast<size_t>(j)];
    kept[static_cast<size_t>(j)] = out ? -1 : count++;
  }
  return count;
}

// The problem's model, unscaled, as the public queries give it.
struct Model {
  int n = 0, m = 0, objsen = 1;
  std::vector<double> obj, lb, ub, rhs, rng;
  std::vector<char> sense;
};

// Column j of lp's matrix, unscaled, through a callback per entry (row,
// value): the values the column queries give.
template <typename Visit>
void visit_column(const Problem *lp, int j, Visit visit) {
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  const int b = d->matbeg[j], e = b + d->matcnt[j];
  for (int p = b; p < e; ++p) {
    const int i = d->matind[p];
    visit(i, scaled ? d->matval[p] * d->colscale[j] * d->rowscale[i] : d->matval[p]);
  }
}

int read_model(Environment *env, Problem *lp, Model &a) {
  a.n = lp->data->ncols;
  a.m = lp->data->nrows;
  a.objsen = lp->data->objsen;
  const size_t n = static_cast<size_t>(a.n), m = static_cast<size_t>(a.m);
  a.obj.resize(n);
  a.lb.resize(n);
  a.ub.resize(n);
  a.rhs.resize(m);
  a.sense.resize(m);
  int st = ZLVgetobj(env, lp, a.obj.data(), 0, a.n - 1);
  if (st == 0) st = ZLVgetlb(env, lp, a.lb.data(), 0, a.n - 1);
  if (st == 0) st = ZLVgetub(env, lp, a.ub.data(), 0, a.n - 1);
  if (st == 0 && a.m > 0) st = ZLVgetrhs(env, lp, a.rhs.data(), 0, a.m - 1);
  if (st == 0 && a.m > 0) st = ZLVgetsense(env, lp, a.sense.data(), 0, a.m - 1);
  if (st == 0 && a.m > 0 && lp->data->rngval) {
    a.rng.resize(m);
    st = ZLVgetrngval(env, lp, a.rng.data(), 0, a.m - 1);
  }
  return st;
}

// Copies the narrow model into the clone: the kept columns, the others'
// values taken off the right-hand sides and added to the offset.
int copy_narrow(Environment *child, Problem *lp, Problem *clone, const Model &a,
                const std::vector<int> &kept, int count) {
  std::vector<double> rhs = a.rhs, obj, lb, ub, val;
  std::vector<int> beg, cnt, ind;
  double offset = lp->data->objoffset;
  for (int j = 0; j < a.n; ++j) {
    const size_t J = static_cast<size_t>(j);
    if (kept[J] < 0) {
      const double v = a.lb[J];
      if (v == 0.0) continue;
      visit_column(lp, j, [&](int i, double x) { rhs[static_cast<size_t>(i)] -= v * x; });
      offset += a.obj[J] * v;
      continue;
    }
    obj.push_back(a.obj[J]);
    lb.push_back(a.lb[J]);
    ub.push_back(a.ub[J]);
    const size_t first = ind.size();
    beg.push_back(static_cast<int>(first));
    visit_column(lp, j, [&](int i, double x) {
      ind.push_back(i);
      val.push_back(x);
    });
    cnt.push_back(static_cast<int>(ind.size() - first));
  }
  if (ind.empty()) {
    ind.push_back(0);
    val.push_back(0.0);
  }
  if (beg.empty()) beg.push_back(0);
  if (cnt.empty()) cnt.push_back(0);
  // A copy without growth room: an inner run with none.
  RunScope exact(child);
  GeneralParamBlock *g = exact.general();
  g->row_growth = g->col_growth = g->nz_growth = 0;
  const int st = ZLVcopylp(child, clone, count, a.m, a.objsen, obj.empty() ? nullptr : obj.data(),
                           rhs.data(), a.sense.data(), beg.data(), cnt.data(), ind.data(),
                           val.data(), lb.empty() ? nullptr : lb.data(),
                           ub.empty() ? nullptr : ub.data(), a.rng.empty() ? nullptr : a.rng.data());
  if (st == 0) clone->data->objoffset = offset;
  return st;
}

template <typename T>
void narrow(const std::vector<int> &kept, const T *from, T *to) {
  for (size_t j = 0; j < kept.size(); ++j)
    if (kept[j] >= 0) to[kept[j]] = from[j];
}

// The problem's start on the clone: the statuses, values and norms of the
// kept columns and of every row.
int copy_narrow_start(Environment *child, Problem *lp, Problem *clone,
                      const std::vector<int> &kept, int count) {
  const int n = lp->data->ncols, m = lp->data->nrows;
  const StartRecord *s = lp->start;
  const bool primal = start_has_x(lp) != 0, dual = start_has_pi(lp) != 0;
  std::vector<double> x(primal ? n : 0), slack(primal ? m : 0), dj(dual ? n : 0),
      pi(dual ? m : 0);
  start_values_to_caller(lp, primal ? x.data() : nullptr, primal ? slack.data() : nullptr,
                         dual ? dj.data() : nullptr, dual ? pi.data() : nullptr);
  std::vector<int> cstat(static_cast<size_t>(count > 0 ? count : 1));
  std::vector<double> cx(primal ? static_cast<size_t>(count) : 0),
      cdj(dual ? static_cast<size_t>(count) : 0);
  narrow(kept, s->colstat, cstat.data());
  if (primal) narrow(kept, x.data(), cx.data());
  if (dual) narrow(kept, dj.data(), cdj.data());
  int st = lp_install_start(child, clone, cstat.data(), s->rowstat, primal ? cx.data() : nullptr,
                            primal ? slack.data() : nullptr, dual ? cdj.data() : nullptr,
                            dual ? pi.data() : nullptr, 0);
  if (st != 0) return st;
  // Norms are a guide for the pricing: a failure leaves the start without.
  if (start_has_dnorms(lp)) {
    std::vector<int> head(s->dnorm_head, s->dnorm_head + s->ndnorm);
    bool whole = true;
    for (int &h : head) {
      if (h < 0) continue;
      h = h < n ? kept[static_cast<size_t>(h)] : -1;
      whole = whole && h >= 0;
    }
    if (whole) start_copy_dnorms(child, clone, s->dnorm, head.data(), s->ndnorm);
  }
  if (start_has_pnorms(lp) && s->npnorm == n) {
    std::vector<double> cnorm(static_cast<size_t>(count > 0 ? count : 1));
    narrow(kept, s->pnorm_col, cnorm.data());
    start_copy_pnorms(child, clone, cnorm.data(), s->pnorm_row, count);
  }
  return 0;
}

}  // namespace

int strong_narrow_plan(const Problem *lp, const StrongBranchArgs *args, std::vector<int> &kept) {
  const int n = lp->data->ncols;
  kept.assign(static_cast<size_t>(n), 0);
  if (n == 0 || !start_has_basis(lp)) return n;
  // Equal bounds compared as stored: a scaled column keeps them equal.
  return plan_columns(lp, lp->data->lb, lp->data->ub, args, kept);
}

Problem *strong_narrow_clone(Environment *child, Problem *lp, const std::vector<int> &kept,
                             int count, int *status) {
  Model a;
  int st = read_model(child, lp, a);
  Problem *clone = st == 0 ? ZLVcreateprob(child, &st, "solclone") : nullptr;
  if (clone) st = copy_narrow(child, lp, clone, a, kept, count);
  if (st == 0 && clone) st = copy_narrow_start(child, lp, clone, kept, count);
  if (st != 0 && clone) ZLVfreeprob(child, &clone);
  *status = st;
  return clone;
}
