// The finishing LP of a thread and the finish of one solution: the copy of
// the searched problem as an LP with the caller's lazy rows, the columns a
// finish holds, the start from a basis, the solves and the measure of
// their point.
#include "search/core/incumbent_finish.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "env/env.h"
#include "mip/mip.h"
#include "mip/mip_services.h"
#include "presolve/crush_row.h"
#include "presolve/presolve.h"
#include "problem/cache.h"
#include "problem/cutset.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "search/core/incumbent.h"
#include "zolva.h"

namespace {

bool integer_type(char t) { return t == 'B' || t == 'I' || t == 'N'; }

// How a finish holds a column: an integer one at its integer; a
// semi-continuous one at 0 where the solution has it within the integrality
// tolerance of 0 (else it keeps its bounds, those of its nonzero mode); a
// continuous member of an SOS set at 0 where its set needs it there
// (sos_zeroed), else within its bounds.  Any other continuous column is the
// LP's, however close its bounds.
enum class Hold : char { kInteger, kNearZero, kSosMember };

}  // namespace

struct FinishLp {
  Environment *owner = nullptr;  // the family root that made lp
  Problem *lp = nullptr;
  int rows = 0;           // rows of the searched problem; the lazy rows follow
  std::vector<int> cols;  // the columns a finish may hold
  std::vector<Hold> hold;
  std::vector<double> lb, ub;  // their bounds in the caller's units
  bool continuous = false;     // any column the finish leaves to the LP
  // The searched problem's SOS sets: type ('1' or '2') per set, the
  // members of set s at sos_index[sos_begin[s] .. sos_begin[s + 1] - 1].
  std::vector<char> sos_type;
  std::vector<int> sos_begin, sos_index;
};

namespace {

void finish_free(FinishLp **f) {
  if (!*f) return;
  if ((*f)->lp) ZLVfreeprob((*f)->owner, &(*f)->lp);
  delete *f;
  *f = nullptr;
}

// The caller's lazy rows as rows of lp over the searched problem's
// columns: its own, or, where it is the reduced problem of a presolve, the
// original's rewritten through presolve (ZLVcrushform).  A row that cannot
// be rewritten is left out: the measure on the original still holds the
// point to it.  So is one rewritten onto no column, which moves none and
// would keep, as a right-hand side of no terms, the error of the values
// presolve fixed (1.36e-6 of a row of terms 477 made the LP infeasible).
// 0 or a negated status.
int add_lazy_rows(Environment *env, Problem *searched, Problem *lp) {
  Problem *orig = searched->self2;
  const bool reduced = orig && orig != searched && orig->presolve &&
                       pre_record_reduced_problem(orig->presolve) == searched;
  const CutSet *set = reduced ? orig->data->lazycons : searched->data->lazycons;
  const int rows = cutset_row_count(set);
  if (rows < 1) return 0;
  const int n = searched->data->ncols;
  const size_t width = static_cast<size_t>(
      std::max(reduced ? orig->data->ncols_rng : 0, searched->data->ncols_rng) + 1);
  std::vector<int> ind(width);
  std::vector<double> val(width);
  for (int i = 0; i < rows; ++i) {
    const int b = set->beg[i];
    const int len = (i + 1 < rows ? set->beg[i + 1] : set->nonzeros) - b;
    int nnz = len;
    double rhs = set->rhs[i];
    if (reduced) {
      if (pre_crush_row(env, orig, len, set->ind + b, set->val + b, set->rhs[i], &nnz, &rhs,
                        nullptr, ind.data(), val.data()) != 0)
        continue;
      if (nnz == 0 ||
          std::any_of(ind.begin(), ind.begin() + nnz, [n](int j) { return j < 0 || j >= n; }))
        continue;
    } else {
      std::copy(set->ind + b, set->ind + b + len, ind.begin());
      std::copy(set->val + b, set->val + b + len, val.begin());
    }
    const int beg = 0;
    const int st = ZLVaddrows(env, lp, 0, 1, nnz, &rhs, &set->sense[i], &beg, ind.data(),
                              val.data(), nullptr, nullptr);
    if (st) return -st;
  }
  return 0;
}

// The columns a finish holds: the integer ones, the semi-continuous ones
// and the continuous members of SOS sets, with their bounds as the caller
// gave them.
int collect_holds(Environment *env, const IncumbentStore *store, FinishLp *f) {
  Problem *searched = store->searched;
  const int n = searched->data->ncols;
  std::vector<double> lb(static_cast<size_t>(n)), ub(lb.size());
  if (n > 0) {
    int st = ZLVgetlb(env, searched, lb.data(), 0, n - 1);
    if (!st) st = ZLVgetub(env, searched, ub.data(), 0, n - 1);
    if (st) return -st;
  }
  std::vector<char> member(static_cast<size_t>(n), 0);
  SosView sos;
  mip_sos_view(searched, &sos);
  for (int k = 0; k < sos.members; ++k)
    if (sos.index[k] >= 0 && sos.index[k] < n) member[static_cast<size_t>(sos.index[k])] = 1;
  if (sos.count > 0) {
    f->sos_type.assign(sos.type, sos.type + sos.count);
    f->sos_begin.assign(sos.begin, sos.begin + sos.count + 1);
    f->sos_index.assign(sos.index, sos.index + sos.members);
  }
  const char *ctype = store->ctype;
  for (int j = 0; j < n; ++j) {
    const char t = ctype ? ctype[j] : 'C';
    Hold h = t == 'S' ? Hold::kNearZero : Hold::kSosMember;
    if (integer_type(t)) {
      h = Hold::kInteger;
    } else {
      f->continuous = true;
      if (t != 'S' && !member[static_cast<size_t>(j)]) continue;
    }
    f->cols.push_back(j);
    f->hold.push_back(h);
    f->lb.push_back(lb[static_cast<size_t>(j)]);
    f->ub.push_back(ub[static_cast<size_t>(j)]);
  }
  return 0;
}

// The finishing LP of the store's searched problem, made in the family
// root of env so that any thread's environment may solve and free it.
int finish_build(Environment *env, const IncumbentStore *store, FinishLp **out) {
  FinishLp *f = new (std::nothrow) FinishLp;
  if (!f) return -ZLV_ERR_NO_MEMORY;
  f->owner = env_family_root(env);
  int st = collect_holds(env, store, f);
  if (!st && f->continuous) {
    f->lp = lp_clone(f->owner, store->searched, false, &st);
    if (!f->lp) st = -(st ? st : ZLV_ERR_NO_MEMORY);
  }
  if (!st && f->lp) {
    f->rows = f->lp->data->nrows;
    mip_strip_to_lp(f->owner, f->lp);
    st = add_lazy_rows(f->owner, store->searched, f->lp);
    if (!st) st = -lp_flush_cache(f->owner, f->lp);
  }
  if (st) {
    finish_free(&f);
    return st;
  }
  *out = f;
  return 0;
}

// The columns x's SOS sets need at 0 (one mark per column of x): in each
// set, every member outside the window of its largest values, one member
// for type 1, two neighbours for type 2.  A member within the window stays
// the LP's however near 0 x has it: there the set holds at any value of
// it, and a value within the integrality tolerance of 0 may carry a row
// (9.8e-6 on a column of entry 1 met an equality of terms 7.6e3 that only
// a column of cost 8033 meets otherwise; held at 0, the finish lost 1920
// of objective and the optimum was never offered).
std::vector<char> sos_zeroed(const FinishLp *f, const double *x, int n) {
  std::vector<char> zeroed(static_cast<size_t>(n), 0);
  const int *member = f->sos_index.data();
  for (size_t s = 0; s < f->sos_type.size(); ++s) {
    const int b = f->sos_begin[s], e = f->sos_begin[s + 1];
    const int width = f->sos_type[s] == '2' ? 2 : 1;
    int window = b;
    double best = -1.0;
    for (int p = b; p == b || p + width <= e; ++p) {
      double v = 0.0;
      for (int q = p; q < std::min(p + width, e); ++q) v += std::fabs(x[member[q]]);
      if (v > best) {
        best = v;
        window = p;
      }
    }
    for (int p = b; p < e; ++p)
      if (p < window || p >= window + width) zeroed[static_cast<size_t>(member[p])] = 1;
  }
  return zeroed;
}

// Puts the held columns at x's values (integers at their integers; the
// others at 0 where x has them near 0 or their SOS sets need them there,
// else at their bounds) into the LP's bounds and into *fixed (one per held
// column; NaN for one not fixed).
int hold_columns(Environment *env, FinishLp *f, const double *x, double inttol,
                 std::vector<double> *fixed) {
  const size_t k = f->cols.size();
  fixed->assign(k, std::nan(""));
  std::vector<int> index;
  std::string kind;
  std::vector<double> value;
  const std::vector<char> zeroed = sos_zeroed(f, x, f->lp->data->ncols);
  for (size_t p = 0; p < k; ++p) {
    const int j = f->cols[p];
    const bool near_zero = f->hold[p] == Hold::kNearZero && std::fabs(x[j]) <= inttol;
    const bool at_zero =
        f->hold[p] != Hold::kInteger && (near_zero || zeroed[static_cast<size_t>(j)]);
    if (f->hold[p] == Hold::kInteger || at_zero) {
      (*fixed)[p] = at_zero ? 0.0 : std::nearbyint(x[j]);
      index.push_back(j);
      kind += 'B';
      value.push_back((*fixed)[p]);
      continue;
    }
    index.insert(index.end(), {j, j});
    kind += "LU";
    value.insert(value.end(), {f->lb[p], f->ub[p]});
  }
  if (index.empty()) return 0;
  const int st = ZLVchgbds(env, f->lp, static_cast<int>(index.size()), index.data(), kind.data(),
                           value.data());
  return st ? -st : 0;
}

// The start of the first solve: the solution's values, the held columns at
// theirs, from which the primal simplex builds its basis.  0 or a negated
// status.
int start_from_point(Environment *env, FinishLp *f, const double *x,
                     const std::vector<double> &fixed) {
  std::vector<double> start(x, x + f->lp->data->ncols);
  for (size_t p = 0; p < fixed.size(); ++p)
    if (!std::isnan(fixed[p])) start[static_cast<size_t>(f->cols[p])] = fixed[p];
  const int st =
      ZLVcopystart(env, f->lp, nullptr, nullptr, start.data(), nullptr, nullptr, nullptr);
  return st ? -st : 0;
}

// The start of the solve as node LPs are solved: the node LP's basis (its
// columns and the searched problem's rows; the lazy rows' slacks basic),
// whose count of basic columns the simplex's advanced start completes or
// trims; none given, the basis the LP holds stays.  0 or a negated status.
int start_from_basis(Environment *env, FinishLp *f, const OfferedBasis *basis) {
  const int n = f->lp->data->ncols, m = f->lp->data->nrows;
  if (!basis || !basis->cstat || basis->ncstat != n || !basis->rstat) return 0;
  std::vector<int> rstat(static_cast<size_t>(m) + 1, COL_BASIC);
  std::copy(basis->rstat, basis->rstat + std::min(basis->nrstat, f->rows), rstat.begin());
  const int st = ZLVcopybase(env, f->lp, basis->cstat, rstat.data());
  return st ? -st : 0;
}

// The LP's point with the held columns at their values exactly, and its
// measure.  0 or a negated status.
int read_point(Environment *env, IncumbentStore *store, FinishLp *f,
               const std::vector<double> &fixed, FinishedPoint *out) {
  const int n = f->lp->data->ncols;
  std::vector<double> x(static_cast<size_t>(n));
  int st = n > 0 ? ZLVgetx(env, f->lp, x.data(), 0, n - 1) : 0;
  if (st) return -st;
  for (size_t p = 0; p < fixed.size(); ++p)
    if (!std::isnan(fixed[p])) x[static_cast<size_t>(f->cols[p])] = fixed[p];
  st = point_check_searched(env, store->searched, x.data(), &out->miss);
  if (st) return -st;
  out->x = std::move(x);
  out->objective = incumbent_point_objective(store, out->x.data());
  return 0;
}

// Solves the held LP in the ways of FinishSolve while no point meets the measure.
// *answered is false when no solve had an answer (the rounded solution
// stands then).
int solve_held(Environment *env, IncumbentStore *store, FinishLp *f, const OfferedBasis *basis,
               const std::vector<double> &fixed, FinishedPoint *out, bool *answered) {
  *answered = false;
  FinishedPoint point;
  for (const FinishSolve how :
       {FinishSolve::kFromPoint, FinishSolve::kAsNodes, FinishSolve::kUnscaled,
        FinishSolve::kUnscaledTight, FinishSolve::kUnscaledTightFromScratch}) {
    FinishVerdict v = FinishVerdict::kNone;
    int st = how == FinishSolve::kAsNodes ? start_from_basis(env, f, basis) : 0;
    if (st) return st;
    st = incumbent_finish_solve(env, store->state, f->lp, how,
                                store->deadline - elapsed_seconds(env), &v);
    if (std::abs(st) == ZLV_ERR_NO_MEMORY) return -ZLV_ERR_NO_MEMORY;
    // An infeasible verdict in scaled units may be the scaling's: the
    // unscaled solves judge.
    if (v == FinishVerdict::kInfeasible && how == FinishSolve::kUnscaled) {
      *answered = true;
      out->refused = true;
      return 0;
    }
    // Optimal only in the scaled units: the unscaled solves judge.
    if (v == FinishVerdict::kNone || v == FinishVerdict::kInfeasible ||
        (v == FinishVerdict::kScaledOptimum &&
         (how == FinishSolve::kFromPoint || how == FinishSolve::kAsNodes)))
      continue;
    *answered = true;
    st = read_point(env, store, f, fixed, &point);
    if (st) return st;
    if (!point_missed(point.miss)) {
      *out = std::move(point);
      return 0;
    }
  }
  if (!*answered) return 0;
  out->refused = true;
  if (!point.x.empty()) out->miss = point.miss;
  return 0;
}

// The solution x with its integer columns at their nearest integers as the
// point offered, measured.
int take_as_rounded(Environment *env, IncumbentStore *store, const double *x, FinishedPoint *out) {
  out->x.assign(x, x + store->ncols);
  for (int j = 0; store->ctype && j < store->ncols; ++j)
    if (integer_type(store->ctype[j])) out->x[static_cast<size_t>(j)] = std::nearbyint(x[j]);
  out->objective = incumbent_point_objective(store, out->x.data());
  const int st = point_check_searched(env, store->searched, out->x.data(), &out->miss);
  return st ? -st : 0;
}

}  // namespace

int incumbent_finish(Environment *env, IncumbentStore *store, int thread, const double *x,
                     const OfferedBasis *basis, FinishedPoint *out) {
  *out = FinishedPoint{};
  FinishLp *&f = store->finish[std::clamp(thread, 0, store->finish_count - 1)];
  if (!f) {
    const int st = finish_build(env, store, &f);
    if (st) return st;
  }
  if (!f->continuous) return take_as_rounded(env, store, x, out);
  std::vector<double> fixed;
  int st = hold_columns(env, f, x, store->inttol, &fixed);
  if (!st) st = start_from_point(env, f, x, fixed);
  bool answered = false;
  if (!st) st = solve_held(env, store, f, basis, fixed, out, &answered);
  if (st) return st;
  if (!answered) return take_as_rounded(env, store, x, out);
  if (!out->refused) return 0;
  // No point of the LP: the rounded solution is reported with the refusal.
  // The LP's optimum stands over any rounded point, better or not: a
  // rounded point that beats it meets the rows only through the tolerance
  // (an integer column put at 1 under an entry of 109 leaves a row of
  // entry 0.0015 met to 6.9e-5, within 1e-6 of its terms, and a column of
  // cost 25 at its bound buys 1.13 of objective the integers do not allow).
  st = take_as_rounded(env, store, x, out);
  out->refused = true;
  return st;
}

bool incumbent_finish_basis(Environment *env, const IncumbentStore *store, int thread, int ncols,
                            int *cstat, int nrows, int *rstat) {
  const FinishLp *f = store->finish[std::clamp(thread, 0, store->finish_count - 1)];
  if (!f || !f->lp || !f->lp->solution || !f->lp->solution->has_basis) return false;
  // Only an optimum's basis: an infeasible end's says where no point is.
  const int s = f->lp->solstat;
  if (s != ZLV_STAT_OPTIMAL && s != ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES) return false;
  const int n = f->lp->data->ncols, m = f->lp->data->nrows;
  if (n != ncols) return false;
  std::vector<int> rows(static_cast<size_t>(m) + 1);
  if (ZLVgetbase(env, f->lp, cstat, rows.data()) != 0) return false;
  for (int i = 0; i < nrows; ++i) rstat[i] = i < f->rows ? rows[static_cast<size_t>(i)] : COL_BASIC;
  return true;
}

void incumbent_finish_release(IncumbentStore *store) {
  for (int t = 0; store && t < store->finish_count; ++t) finish_free(&store->finish[t]);
}
