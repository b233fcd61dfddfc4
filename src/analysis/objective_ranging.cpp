// Objective ranging (ZLVobjsa): for each requested column the interval of
// objective coefficients over which the final basis stays optimal (dual
// feasible).
//
// A nonbasic column keeps the basis optimal as long as its own reduced cost
// keeps its sign (stays 0 for a free or superbasic one, which may move
// either way): the range follows from c - dj alone.  Changing the cost of
// the basic column at position p by delta changes every nonbasic reduced
// cost d_j by -delta alpha_j with alpha_j = e_p^T B^-1 a_j, so a dual ratio
// test over the nonbasic columns gives the range; a free nonbasic column
// with alpha_j != 0 pins delta to d_j / alpha_j (about 0).  The alphas come
// either row-wise (one transposed solve per requested basic column, then a
// pass over all nonbasic columns) or column-wise (one forward solve per
// nonbasic column, shared by all requested basic columns); the cheaper way
// is chosen by the number of requested basic columns.  Both give the same
// ranges.
//
// Ratios are formed in stored units of the minimization form: objsen dj_j /
// S(j) is the stored reduced cost of a structural column, and a logical of
// row q with coefficient v has the stored reduced cost -v objsen pi_q R(q).
#include <cmath>

#include "analysis/ranging.h"
#include "env/error.h"
#include "env/mem.h"
#include "factor/lu.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Bounds closer than this make a fixed column.
constexpr double kObjFixedGap = 1e-10;
// The row-wise way serves while 4 x (requested basic columns) <= m.
constexpr int kRowWiseFactor = 4;

// The record of one call: the problem, the caller's duals and reduced costs
// and the basis position of every basic structural column.
struct ObjWork {
  Problem *lp;
  const ProblemData *d;
  const Solution *sol;
  bool unbounded;        // the solution status is 3
  double *pi = nullptr;  // m, caller units
  double *dj = nullptr;  // n, caller units
  int *pos = nullptr;    // n: basis position of a basic structural column, else -1
  ~ObjWork() {
    mem_free(pi);
    mem_free(dj);
    mem_free(pos);
  }
};

// The dual ratio test of one basic column.
struct DualSteps {
  double lo = -kRangeInfinity;
  double up = kRangeInfinity;
};

int obj_work_init(Environment *env, Problem *lp, ObjWork *ow) {
  const ProblemData *d = lp->data;
  const int m = d->nrows, n = d->ncols;
  ow->lp = lp;
  ow->d = d;
  ow->sol = lp->solution;
  ow->unbounded = lp->solstat == ZLV_STAT_UNBOUNDED;
  ow->pi = mem_alloc_n<double>(static_cast<size_t>(m));
  ow->dj = mem_alloc_n<double>(static_cast<size_t>(n));
  ow->pos = mem_alloc_n<int>(static_cast<size_t>(n));
  if (!ow->pi || !ow->dj || !ow->pos) return ZLV_ERR_NO_MEMORY;
  const int got = ZLVsolution(env, lp, nullptr, nullptr, nullptr, ow->pi, nullptr, ow->dj);
  if (got != 0) return -got;  // printed already
  for (int j = 0; j < n; ++j) ow->pos[j] = -1;
  for (int k = 0; k < m; ++k) {
    if (ow->sol->head[k] < n) ow->pos[ow->sol->head[k]] = k;
  }
  return 0;
}

// The caller's objective coefficient of column j.
double caller_cost(const ObjWork &ow, int j) {
  return ow.d->obj[j] * ranging_col_factor(ow.lp, j);
}

// Nonbasic structural, range and slack columns take part in the ratio test,
// fixed structural and range columns and artificials do not.
bool is_candidate(const ObjWork &ow, int j) {
  if (ow.sol->cstat[j] == COL_BASIC) return false;
  if (j >= ow.d->ncols_rng) return true;
  return std::fabs(ow.d->ub[j] - ow.d->lb[j]) >= kObjFixedGap;
}

// The stored reduced cost of candidate j in the minimization form.
double stored_dj(const ObjWork &ow, int j) {
  const double sense = ow.d->objsen;
  if (j < ow.d->ncols) return sense * ow.dj[j] / ranging_col_factor(ow.lp, j);
  const int q = ranging_logical_row(ow.d, j);
  return -sense * ranging_logical_coef(ow.d, j) * ow.pi[q] * ranging_row_factor(ow.lp, q);
}

// Narrows the steps of a basic column by candidate j with its alpha.
void dual_ratio(const ObjWork &ow, int j, double alpha, DualSteps *s) {
  if (ranging_is_residue(alpha)) return;
  const double rho = stored_dj(ow, j) / alpha;
  const int cs = ow.sol->cstat[j];
  // A free (or superbasic) column may move either way: its reduced cost
  // must stay 0, which only the step rho itself keeps.
  if (cs == COL_FREE) {
    s->up = std::fmin(s->up, rho);
    s->lo = std::fmax(s->lo, rho);
    return;
  }
  // At the lower bound the reduced cost must stay >= 0, at the upper bound
  // <= 0.
  const bool up_side = (cs == COL_AT_LOWER) == (alpha > 0.0);
  if (up_side && rho < s->up) s->up = rho;
  if (!up_side && rho > s->lo) s->lo = rho;
}

// The range of basic column j from its dual steps.
void finish_basic(const ObjWork &ow, int j, DualSteps s, double *lower, double *upper) {
  if (!ow.unbounded) {
    s.up = std::fmax(s.up, 0.0);
    s.lo = std::fmin(s.lo, 0.0);
  }
  const double f = ranging_col_factor(ow.lp, j);
  if (s.lo > -kRangeUnbounded) s.lo *= f;
  if (s.up < kRangeUnbounded) s.up *= f;
  if (ow.unbounded && s.up + kRangeZero < s.lo) {
    // The ratios contradict each other: no cost keeps this basis.
    *lower = kRangeInfinity;
    *upper = -kRangeInfinity;
    return;
  }
  const double c = caller_cost(ow, j);
  if (ow.d->objsen == 1) {
    *lower = s.lo >= -kRangeUnbounded ? c + s.lo : -kRangeInfinity;
    *upper = s.up <= kRangeUnbounded ? c + s.up : kRangeInfinity;
  } else {
    *lower = s.up <= kRangeUnbounded ? c - s.up : -kRangeInfinity;
    *upper = s.lo >= -kRangeUnbounded ? c - s.lo : kRangeInfinity;
  }
}

// The range of nonbasic column j from its reduced cost.
void finish_nonbasic(const ObjWork &ow, int j, double *lower, double *upper) {
  const ProblemData *d = ow.d;
  const double c = caller_cost(ow, j);
  const bool lb_finite = d->lb[j] > -kBoundThreshold, ub_finite = d->ub[j] < kBoundThreshold;
  if (lb_finite && ub_finite && std::fabs(d->lb[j] - d->ub[j]) < kObjFixedGap) {
    *lower = -kRangeInfinity;
    *upper = kRangeInfinity;
  } else if (!lb_finite && !ub_finite) {
    *lower = *upper = c;
  } else if (ow.sol->cstat[j] == COL_FREE) {
    // Superbasic between its bounds: any other cost moves it.
    *lower = *upper = c - ow.dj[j];
  } else {
    const int h = ow.sol->cstat[j] == COL_AT_LOWER ? 1 : -1;
    const bool rises = h * d->objsen == 1;
    *lower = rises ? c - ow.dj[j] : -kRangeInfinity;
    *upper = rises ? kRangeInfinity : c - ow.dj[j];
  }
}

// Row-wise: per requested basic column one row of B^-1, then every
// candidate's alpha as that row times its column.
int objsa_by_rows(ObjWork &ow, int begin, int end, double *lower, double *upper) {
  const ProblemData *d = ow.d;
  const int m = d->nrows;
  double *row = mem_calloc_n<double>(static_cast<size_t>(m));
  PackedVector r{};
  if (!row || spvec_create(&r, m) != 0) {
    mem_free(row);
    return ZLV_ERR_NO_MEMORY;
  }
  for (int j = begin; j <= end; ++j) {
    const int k = j - begin;
    if (ow.pos[j] < 0) {
      finish_nonbasic(ow, j, &lower[k], &upper[k]);
      continue;
    }
    spvec_set_unit(&r, ow.pos[j]);
    lu_btran_sparse(ow.lp->lu, &r, &r);
    spvec_scatter(row, &r);
    DualSteps s;
    ColumnView cv;
    for (int c = 0; c < d->ncols_slk; ++c) {
      if (!is_candidate(ow, c)) continue;
      double alpha;
      if (c < d->ncols) {
        colview_get(ow.lp, c, &cv);
        alpha = 0.0;
        for (int e = 0; e < cv.count; ++e) alpha += row[cv.rows[e]] * cv.values[e];
      } else {
        alpha = ranging_logical_coef(d, c) * row[ranging_logical_row(d, c)];
      }
      dual_ratio(ow, c, alpha, &s);
    }
    for (int e = 0; e < r.length; ++e) row[r.index[e]] = 0.0;
    finish_basic(ow, j, s, &lower[k], &upper[k]);
  }
  mem_free(row);
  spvec_free(&r);
  return 0;
}

// Column-wise: per candidate one forward solve, read at the positions of all
// requested basic columns at once.
int objsa_by_columns(ObjWork &ow, int begin, int end, double *lower, double *upper) {
  const ProblemData *d = ow.d;
  const int m = d->nrows;
  int *list = mem_alloc_n<int>(static_cast<size_t>(end - begin + 1));
  DualSteps *steps = mem_alloc_n<DualSteps>(static_cast<size_t>(m));
  WorkVector w{};
  int status = list && steps && vec_create(&w, m) == 0 ? 0 : ZLV_ERR_NO_MEMORY;
  int count = 0;
  for (int j = begin; status == 0 && j <= end; ++j) {
    if (ow.pos[j] < 0) {
      finish_nonbasic(ow, j, &lower[j - begin], &upper[j - begin]);
    } else {
      list[count++] = ow.pos[j];
      steps[ow.pos[j]] = DualSteps{};
    }
  }
  for (int c = 0; status == 0 && count > 0 && c < d->ncols_slk; ++c) {
    if (!is_candidate(ow, c)) continue;
    double v = 1.0;
    if (c < d->ncols) {
      ranging_solve_column(ow.lp, c, &w);
    } else {
      v = ranging_logical_coef(d, c);
      ranging_solve_unit(ow.lp, ranging_logical_row(d, c), 1.0, &w);
    }
    for (int t = 0; t < count; ++t) dual_ratio(ow, c, v * w.values[list[t]], &steps[list[t]]);
  }
  for (int t = 0; status == 0 && t < count; ++t) {
    const int j = ow.sol->head[list[t]];
    finish_basic(ow, j, steps[list[t]], &lower[j - begin], &upper[j - begin]);
  }
  mem_free(list);
  mem_free(steps);
  vec_free(&w);
  return status;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVobjsa(ZLVenv env, ZLVlp lp, int begin, int end, double *lower, double *upper) {
  // These first failures are returned without a message.
  int status = ranging_enter(env, &lp, lower && upper, RangingGate::kObjective);
  if (status != 0) return status;
  status = ranging_check_request(lp, begin, end, lp->data->ncols);
  ObjWork ow;
  if (status == 0) status = obj_work_init(env, lp, &ow);
  if (status == 0) {
    int count = 0;
    for (int j = begin; j <= end; ++j) count += ow.pos[j] >= 0;
    status = kRowWiseFactor * count > lp->data->nrows
                 ? objsa_by_columns(ow, begin, end, lower, upper)
                 : objsa_by_rows(ow, begin, end, lower, upper);
  }
  return error_return(env, status);
}

}  // extern "C"
