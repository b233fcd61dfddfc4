// The check of a solution against the caller's problem: bounds, column
// types, rows, lazy rows and SOS sets measured on the problem's own
// (unscaled) data, and the mapping of a presolved search's point back onto
// the original columns first; the rounding of a point's integer columns
// and its objective.  Work is one pass over the matrix, the lazy rows and
// the sets.  Activities are summed in long double, as the LP final check
// sums them: the measure adds no rounding of its own to what it judges.
#include "search/core/point_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "presolve/presolve.h"
#include "problem/cutset.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Tolerances (of bounds, of rows, of integrality) and the record of the
// largest miss.
struct Measure {
  double feastol, rowtol, inttol;
  PointMiss *miss;
  // The part of a row's allowance that does not grow with its terms: 1, or
  // 0 where a row must hold to a share of its own terms alone.
  double row_floor = 1.0;
  void take(PointMissKind kind, int index, double over) {
    if (over <= 1.0 || over <= miss->measure) return;
    miss->kind = kind;
    miss->index = index;
    miss->measure = over;
  }
};

// The problem's data as its caller gave them: stored finite bounds,
// coefficients and right-hand sides carry the scale factors while the
// problem is scaled.
struct Unscaled {
  const ProblemData *d;
  bool scaled;
  double col(int j) const { return scaled ? d->colscale[j] : 1.0; }
  double row(int i) const { return scaled ? d->rowscale[i] : 1.0; }
  double lower(int j) const {
    return d->lbkind && d->lbkind[j] == kBoundInfinite ? d->lb[j] : d->lb[j] / col(j);
  }
  double upper(int j) const {
    return d->ubkind && d->ubkind[j] == kBoundInfinite ? d->ub[j] : d->ub[j] / col(j);
  }
};

bool integer_type(char t) { return t == 'B' || t == 'I' || t == 'N'; }

// A bound's miss over its allowance.
double bound_excess(double miss, double bound, double tol) {
  return miss / (tol * std::max(1.0, std::fabs(bound)));
}

void check_column(const Unscaled &u, int j, double x, Measure &m) {
  const double lo = u.lower(j), up = u.upper(j);
  const char t = u.d->ctype ? u.d->ctype[j] : 'C';
  const bool semi = t == 'S' || t == 'N';
  if (semi && std::fabs(x) <= m.inttol) return;
  const PointMissKind kind = semi ? PointMissKind::kSemi : PointMissKind::kBound;
  if (lo > -kInfBound) m.take(kind, j, bound_excess(lo - x, lo, m.feastol));
  if (up < kInfBound) m.take(kind, j, bound_excess(x - up, up, m.feastol));
  if (integer_type(t)) m.take(PointMissKind::kIntegrality, j, std::fabs(x - std::nearbyint(x)) / m.inttol);
}

// The sides of a row whose activity a and size of terms sum |a_j x_j| are
// known: its miss over its allowance tol (floor + size).
double row_excess(char sense, double rhs, double range, double a, double size, double tol,
                  double floor) {
  double lo = -kInfBound, hi = kInfBound;
  if (sense == 'L' || sense == 'E') hi = rhs;
  if (sense == 'G' || sense == 'E') lo = rhs;
  if (sense == 'R') {
    lo = rhs + std::min(range, 0.0);
    hi = rhs + std::max(range, 0.0);
  }
  const double over = std::max(lo - a, a - hi);
  if (over <= 0.0) return 0.0;
  const double allowance = tol * (floor + size);
  return allowance > 0.0 ? over / allowance : kInfBound;
}

void check_rows(const Unscaled &u, const double *x, Measure &m) {
  const ProblemData *d = u.d;
  std::vector<long double> act(static_cast<size_t>(d->nrows), 0.0L);
  std::vector<double> size(act.size(), 0.0);
  for (int j = 0; j < d->ncols; ++j) {
    if (x[j] == 0.0) continue;
    const double s = u.col(j);
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
      const int i = d->matind[p];
      const double t = d->matval[p] * s * u.row(i) * x[j];
      act[static_cast<size_t>(i)] += t;
      size[static_cast<size_t>(i)] += std::fabs(t);
    }
  }
  for (int i = 0; i < d->nrows; ++i) {
    const double rhs = d->rhs[i] * u.row(i);
    const double range = d->rngval ? d->rngval[i] * u.row(i) : 0.0;
    m.take(PointMissKind::kRow, i,
           row_excess(d->sense[i], rhs, range, static_cast<double>(act[static_cast<size_t>(i)]),
                      size[static_cast<size_t>(i)], m.rowtol, m.row_floor));
  }
}

void check_lazy_rows(const CutSet *set, const double *x, int ncols, Measure &m) {
  for (int i = 0; set && i < set->rows; ++i) {
    const int end = i + 1 < set->rows ? set->beg[i + 1] : set->nonzeros;
    long double a = 0.0L;
    double size = 0.0;
    for (int p = set->beg[i]; p < end; ++p) {
      if (set->ind[p] < 0 || set->ind[p] >= ncols) continue;
      const double t = set->val[p] * x[set->ind[p]];
      a += t;
      size += std::fabs(t);
    }
    m.take(PointMissKind::kLazyRow, i,
           row_excess(set->sense[i], set->rhs[i], 0.0, static_cast<double>(a), size, m.rowtol,
                      m.row_floor));
  }
}

// A set whose members away from 0 are more than its type admits (two
// neighbours for type 2) is missed by a measure of 2.
void check_sos(const SosSets *sets, const double *x, int ncols, Measure &m) {
  for (int s = 0; sets && s < sets->count; ++s) {
    int nonzero = 0, first = -1, last = -1;
    for (int p = sets->begin[s]; p < sets->begin[s + 1]; ++p) {
      const int j = sets->index[p];
      if (j < 0 || j >= ncols || std::fabs(x[j]) <= m.inttol) continue;
      ++nonzero;
      if (first < 0) first = p;
      last = p;
    }
    const bool admitted = sets->type[s] == '1'
                              ? nonzero <= 1
                              : nonzero <= 1 || (nonzero == 2 && last - first == 1);
    if (!admitted) m.take(PointMissKind::kSos, s, 2.0);
  }
}

// Measures x against p by m: every column, row, lazy row and set.
void measure_point(const Problem *p, const double *x, Measure &m) {
  *m.miss = PointMiss{};
  const Unscaled u{p->data, lp_is_scaled(p) != 0 && p->data->colscale && p->data->rowscale};
  const int n = p->data->ncols;
  for (int j = 0; j < n; ++j) check_column(u, j, x[j], m);
  check_rows(u, x, m);
  check_lazy_rows(p->data->lazycons, x, n, m);
  if (p->mip) check_sos(p->mip->sos, x, n, m);
}

}  // namespace

int point_check_problem(Environment *env, const Problem *p, const double *x, PointMiss *miss) {
  return point_check_rows_within(env, p, x, run_general(env)->feasibility_tol, miss);
}

int point_check_rows_within(Environment *env, const Problem *p, const double *x, double rowtol,
                            PointMiss *miss) {
  Measure m{run_general(env)->feasibility_tol, rowtol, run_mip(env)->integrality_tol, miss};
  measure_point(p, x, m);
  return 0;
}

bool point_empty_row_missed(char sense, double value, double rhs, double feastol) {
  return row_excess(sense, rhs, 0.0, value, std::fabs(value), feastol, 1.0) > 1.0;
}

bool point_meets_strictly(const Problem *p, const double *x, double share) {
  PointMiss miss;
  Measure m{share, share, share, &miss};
  m.row_floor = 0.0;
  measure_point(p, x, m);
  return !point_missed(miss);
}

bool point_round_integers(const Problem *p, double tol, double *x) {
  const char *ctype = p->data->ctype;
  bool moved = false;
  for (int j = 0; ctype && j < p->data->ncols; ++j) {
    if (!integer_type(ctype[j])) continue;
    const double r = std::nearbyint(x[j]);
    if (x[j] == r || std::fabs(x[j] - r) > tol) continue;
    x[j] = r;
    moved = true;
  }
  return moved;
}

double point_objective(const Problem *p, const double *x) {
  const ProblemData *d = p->data;
  const Unscaled u{d, lp_is_scaled(p) != 0 && d->colscale && d->rowscale};
  long double z = d->objoffset;
  for (int j = 0; j < d->ncols; ++j) z += static_cast<long double>(d->obj[j] * u.col(j)) * x[j];
  return static_cast<double>(z);
}

namespace {

// The original problem of lp when lp is the reduced problem of its
// presolve, else null.
Problem *presolve_original(Problem *lp) {
  Problem *orig = lp->self2;
  const bool reduced = orig && orig != lp && orig->presolve &&
                       pre_record_reduced_problem(orig->presolve) == lp;
  return reduced ? orig : nullptr;
}

// x of the reduced problem mapped back onto the columns of its original
// orig, integer columns rounded as the original will report them.
int map_back(Environment *env, Problem *orig, const double *x, std::vector<double> *xo) {
  xo->assign(static_cast<size_t>(std::max(orig->data->ncols, 1)), 0.0);
  const int st = ZLVuncrushx(env, orig, xo->data(), x);
  if (st == 0) point_round_integers(orig, run_mip(env)->integrality_tol, xo->data());
  return st;
}

}  // namespace

int point_check_searched(Environment *env, Problem *lp, const double *x, PointMiss *miss) {
  Problem *orig = presolve_original(lp);
  if (!orig) return point_check_problem(env, lp, x, miss);
  std::vector<double> xo;
  int st = map_back(env, orig, x, &xo);
  if (st) return st;
  st = point_check_problem(env, orig, xo.data(), miss);
  if (st || !point_missed(*miss)) return st;
  // The reduced problem holds no lazy rows (they go to the search
  // rewritten), so only a miss of another kind can be told apart there.
  if (miss->kind == PointMissKind::kLazyRow) return 0;
  PointMiss own;
  st = point_check_problem(env, lp, x, &own);
  miss->mapped = !point_missed(own);
  return st;
}

int point_check_searched_lazy(Environment *env, Problem *lp, const double *x, PointMiss *miss) {
  const double feastol = run_general(env)->feasibility_tol;
  Measure m{feastol, feastol, run_mip(env)->integrality_tol, miss};
  *miss = PointMiss{};
  check_lazy_rows(lp->data->lazycons, x, lp->data->ncols, m);
  Problem *orig = presolve_original(lp);
  if (!orig || cutset_row_count(orig->data->lazycons) < 1) return 0;
  std::vector<double> xo;
  const int st = map_back(env, orig, x, &xo);
  if (st == 0) check_lazy_rows(orig->data->lazycons, xo.data(), orig->data->ncols, m);
  return st;
}
