// The basis-inverse API: the basis head, rows and columns of the basis
// inverse B^-1 and of the tableau B^-1 A, forward and transposed solves with
// B, the basis position of a variable, pricing weights of given row vectors,
// a Farkas certificate of infeasibility, an unbounded direction, the
// objective offset, and a start basis given for some columns and rows only.
//
// B is the basis matrix of the problem's internal form: column j of A for a
// structural column, for row i's logical variable its slack column (+1 for
// 'L' rows and added slacks, -1 for 'G' rows) or its range column (-1).  In
// API form a basic variable is j (structural) or -1 - i (row i's slack or
// range column).
//
// Scaling does not show here.  While scaled the problem stores
// A' = R^-1 A S^-1 and factors B' = R^-1 B D^-1, where D holds the column
// factor c_k of a structural or range column and 1 / r_i for row i's slack.
// So B^-1 = D^-1 B'^-1 R^-1: an input indexed by row i is divided by r_i, a
// value of basic variable k is divided by c_k (multiplied by r_i for a slack)
// on the way out, and the transposed solves take the inverse roads.
#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "simplex/common/basis_residue.h"
#include "simplex/run_certificate.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// ZLVgetweight: mode 2 weighs the basic part of a vector, mode 3 the whole.
constexpr int kWeightBasic = 2;
constexpr int kWeightFull = 3;
// The full weight's sum starts here (the new row's own logical variable).
constexpr double kFullWeightStart = 2.0;
// Bounds from this magnitude on are infinite in a start given in part.
constexpr double kPartialInfinite = 1e17;
// Refining solves of a row of the basis inverse at most.
constexpr int kRowRefineRounds = 2;

// Handle checks of every function, then the merge when asked for.
int enter(Environment *env, Problem **lp_p, bool merge) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  return merge ? lp_flush_cache(env, *lp_p) : 0;
}

// The handles, the merge and a factorization.
int enter_factored(Environment *env, Problem **lp_p) {
  const int status = enter(env, lp_p, true);
  if (status != 0) return status;
  return lp_has_factor(*lp_p) ? 0 : ZLV_ERR_NO_LU_FACTORIZATION_EXISTS;
}

// An index from 0 to count - 1, checked with the function's name printed.
int index_check(Environment *env, const char *name, int index, int count) {
  return check_begin_end(env, name, index, index, 0, count) ? 0 : ZLV_ERR_INDEX_RANGE;
}

// Row of a range or slack column.
int row_of_logical(const ProblemData *d, int k) {
  return k < d->ncols_rng ? d->matind[d->matbeg[k]] : d->slackrow[k - d->ncols_rng];
}

// The factor D_k of the basic column k: c_k for a structural or range
// column, 1 / r_i for the slack of row i.
struct Scaling {
  const ProblemData *d;
  bool on;
  explicit Scaling(const Problem *lp) : d(lp->data), on(lp_is_scaled(lp) != 0) {}
  double basic_factor(int k) const {
    if (!on) return 1.0;
    return k < d->ncols_rng ? d->colscale[k] : 1.0 / d->rowscale[row_of_logical(d, k)];
  }
  double row(int i) const { return on ? d->rowscale[i] : 1.0; }
  double col(int j) const { return on ? d->colscale[j] : 1.0; }
};

// The basic variables by basis position in API form (j, or -1 - i for row
// i's logical) and their unscaled values, with the problem's pointers read
// once for a pass over many positions.
struct HeadEntries {
  const ProblemData *d;
  const int *head;
  const double *x_b;
  int ncols;
  Scaling s;
  explicit HeadEntries(const Problem *lp)
      : d(lp->data), head(lp->solution->head), x_b(lp->solution->x_b), ncols(d->ncols), s(lp) {}
  int column(int i) const {
    const int k = head[i];
    return k < ncols ? k : -1 - row_of_logical(d, k);
  }
  double value(int i) const { return x_b[i] / s.basic_factor(head[i]); }
};

// A work vector of dimension m for one call; ZLV_ERR_NO_MEMORY without memory.
struct Scratch {
  WorkVector v{};
  PackedVector p{};
  ~Scratch() {
    vec_free(&v);
    spvec_free(&p);
  }
};

// x (m positions, zeroed) = D^-1 of the nonzeros of a forward solve result,
// each times `factor`.
void scatter_basic(const Problem *lp, const WorkVector &w, double factor, double *x) {
  const Scaling s(lp);
  const int m = lp->data->nrows;
  const int *head = lp->solution->head;
  std::memset(x, 0, sizeof(double) * static_cast<size_t>(m));
  for (int k = 0; k < w.count; ++k) {
    const int p = w.index[k];
    x[p] = w.values[p] * factor / s.basic_factor(head[p]);
  }
}

// Solves B'^T x = p in place, p lifted by a power of two and x brought
// back, so that the factor's drop of tiny magnitudes counts against p's
// size (see basis_residue.h).
void lifted_btran(LuFactor *lu, PackedVector *p) {
  double largest = 0.0;
  for (int e = 0; e < p->length; ++e) largest = std::fmax(largest, std::fabs(p->values[e]));
  const double lift = ranging_lift(largest);
  for (int e = 0; e < p->length; ++e) p->values[e] *= lift;
  lu_btran_sparse(lu, p, p);
  for (int e = 0; e < p->length; ++e) p->values[e] /= lift;
}

// The residual of B'^T y = (unit at position i) over every basis position
// into fix; whether a position misses by more than kRangeResidueShare of its
// terms (an entry of y dropped by the solve).
bool row_residual(Problem *lp, int i, double unit, const double *y, PackedVector *fix) {
  const int m = lp->data->nrows;
  const int *head = lp->solution->head;
  bool missing = false;
  fix->length = 0;
  ColumnView cv;
  for (int k = 0; k < m; ++k) {
    colview_get(lp, head[k], &cv);
    double r = k == i ? unit : 0.0;
    double terms = std::fabs(r);
    for (int e = 0; e < cv.count; ++e) {
      const double t = cv.values[e] * y[cv.rows[e]];
      r -= t;
      terms += std::fabs(t);
    }
    if (r == 0.0) continue;
    fix->index[fix->length] = k;
    fix->values[fix->length++] = r;
    missing = missing || std::fabs(r) > kRangeResidueShare * terms;
  }
  return missing;
}

// Row i of B'^-1 for the unit value of position i (1 / D_k), dense by row
// into y (m entries): solved lifted, and while a position of B'^T y misses
// its right-hand side by more than rounding, its residual solved and added.
int inverse_row(Problem *lp, int i, double *y) {
  const Scaling s(lp);
  const int m = lp->data->nrows;
  Scratch w;
  if (spvec_create(&w.p, m) != 0) return ZLV_ERR_NO_MEMORY;
  const double unit = 1.0 / s.basic_factor(lp->solution->head[i]);
  PackedVector *out = &w.p;
  out->length = 1;
  out->index[0] = i;
  out->values[0] = unit;
  lifted_btran(lp->lu, out);
  std::memset(y, 0, sizeof(double) * static_cast<size_t>(m));
  spvec_scatter(y, out);
  for (int round = 0; round < kRowRefineRounds && row_residual(lp, i, unit, y, out); ++round) {
    lifted_btran(lp->lu, out);
    for (int e = 0; e < out->length; ++e) y[out->index[e]] += out->values[e];
  }
  return 0;
}

// Column j (or, for j < 0, the unit column of row -1 - j) times B^-1 into
// x; its range checked and printed under name.  Entries that the rows of
// B w = v hold without are rounding residue of the solve and come out 0.
int binv_times_column(Environment *env, Problem *lp, int j, double *x, const char *name) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int status = j >= 0 ? index_check(env, name, j, d->ncols)
                            : index_check(env, name, -1 - j, m);
  if (status != 0) return status;
  Scratch w;
  ResidueJudge judge;
  if (vec_create(&w.v, m) != 0 || residue_judge_init(lp, &judge) != 0) return ZLV_ERR_NO_MEMORY;
  const Scaling s(lp);
  ColumnView cv;
  int row = 0;
  double one = 1.0;
  double factor;
  if (j >= 0) {
    colview_get(lp, j, &cv);
    factor = s.col(j);
  } else {
    row = -1 - j;
    cv = ColumnView{1, &row, &one};
    factor = 1.0 / s.row(row);
  }
  residue_judge_solve_refined(&judge, cv, &w.v);
  residue_judge_begin(&judge, &w.v, cv);
  for (int q = 0; q < w.v.count; ++q) {
    const int p = w.v.index[q];
    if (w.v.values[p] != 0.0 && residue_judge_is_residue(&judge, p)) w.v.values[p] = 0.0;
  }
  residue_judge_end(&judge);
  scatter_basic(lp, w.v, factor, x);
  return 0;
}

// ---- Pricing weights ------------------------------------------------------------

struct WeightWork {
  int *position = nullptr;  // basis position of each structural or range column, or -1
  double *basic = nullptr;  // m: the basic part of a vector
  double *dense = nullptr;  // structural and range columns: the nonbasic part
  ~WeightWork() {
    mem_free(position);
    mem_free(basic);
    mem_free(dense);
  }
};

// Nonbasic columns that take part in the full weight: slacks, and structural
// or range columns that are not fixed.
bool weighed(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  if (lp->solution->cstat[j] == COL_BASIC) return false;
  return j >= d->ncols_rng || lp_bound_gap(d, j) >= kFixedBoundGap;
}

// The weight of one vector (entries first .. last - 1).
double vector_weight(Problem *lp, WeightWork &w, const int *indices, const double *values,
                     int first, int last, int mode) {
  const ProblemData *d = lp->data;
  const Scaling s(lp);
  const int m = d->nrows;
  const int nR = d->ncols_rng;
  double sum = mode == kWeightFull ? kFullWeightStart : 1.0;
  for (int k = first; k < last; ++k) {
    const int j = indices[k];
    if (j < 0 || j >= d->ncols_next) continue;
    if (j >= nR) {
      if (mode == kWeightFull) sum += values[k] * values[k];
      continue;
    }
    const double v = values[k] / s.col(j);
    if (w.position[j] >= 0) {
      w.basic[w.position[j]] += v;
    } else if (mode == kWeightFull) {
      w.dense[j] += v;
    }
  }
  lu_btran(lp->lu, w.basic, w.basic);
  for (int i = 0; i < m; ++i) sum += w.basic[i] * w.basic[i];
  if (mode == kWeightFull) {
    ColumnView cv;
    for (int j = 0; j < d->ncols_slk; ++j) {
      if (!weighed(lp, j)) continue;
      colview_get(lp, j, &cv);
      double u = j < nR ? w.dense[j] : 0.0;
      for (int e = 0; e < cv.count; ++e) u -= w.basic[cv.rows[e]] * cv.values[e];
      sum += u * u;
    }
    for (int k = first; k < last; ++k) {
      const int j = indices[k];
      if (j >= 0 && j < nR) w.dense[j] = 0.0;
    }
  }
  std::memset(w.basic, 0, sizeof(double) * static_cast<size_t>(m));
  return sum;
}

int weights(Problem *lp, int count, const int *begin, const int *indices, const double *values,
            double *out, int mode) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int nR = d->ncols_rng;
  WeightWork w;
  w.position = mem_alloc_n<int>(static_cast<size_t>(nR > 0 ? nR : 1));
  w.basic = mem_calloc_n<double>(static_cast<size_t>(m > 0 ? m : 1));
  w.dense = mem_calloc_n<double>(static_cast<size_t>(nR > 0 ? nR : 1));
  if (!w.position || !w.basic || !w.dense) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < nR; ++j) w.position[j] = -1;
  const int *head = lp->solution->head;
  for (int i = 0; i < m; ++i) {
    if (head[i] < nR) w.position[head[i]] = i;
  }
  for (int t = 0; t < count; ++t) {
    out[t] = vector_weight(lp, w, indices, values, begin[t], begin[t + 1], mode);
  }
  return 0;
}

// ---- Farkas certificate and unbounded direction -----------------------------------

// The run's Farkas multipliers (run_certificate.h) in the caller's units,
// y(i) = y'(i) / r_i, and the proof they give, which scaling leaves as it is.
int dual_farkas(Environment *env, Problem *lp, double *y, double *proof) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  double *checked = mem_calloc_n<double>(static_cast<size_t>(m) + 1);
  if (!checked) return ZLV_ERR_NO_MEMORY;
  double gap = 0.0;
  bool holds = false;
  if (!splx_run_farkas(lp, checked, &gap, &holds)) {
    mem_free(checked);
    return ZLV_ERR_DUAL_UNBOUNDED_SOLUTION_REQUIRED;
  }
  const Scaling s(lp);
  if (y) {
    for (int i = 0; i < m; ++i) y[i] = checked[i] / s.row(i);
  }
  if (proof) {
    *proof = gap;
    ZLVmsg(env->results_channel, "proof %g\n", *proof);
  }
  mem_free(checked);
  return 0;
}

// The run's ray (run_certificate.h) over the structural columns, in the
// caller's units; none unless it holds.
int basis_ray(const Problem *lp, double *z) {
  const ProblemData *d = lp->data;
  double *dir = mem_calloc_n<double>(static_cast<size_t>(d->ncols_next) + 1);
  if (!dir) return ZLV_ERR_NO_MEMORY;
  bool holds = false;
  const bool formed = splx_run_ray(lp, dir, &holds);
  if (formed && holds) {
    const Scaling s(lp);
    for (int j = 0; j < d->ncols; ++j) z[j] = dir[j] / s.col(j);
  }
  mem_free(dir);
  return formed && holds ? 0 : ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED;
}

}  // namespace

int adv_binv_times_column(Environment *env, Problem *lp, int j, double *y, const char *name) {
  int status = lp_has_factor(lp) ? 0 : ZLV_ERR_NO_LU_FACTORIZATION_EXISTS;
  if (status == 0 && !y) status = ZLV_ERR_NULL_POINTER;
  if (status == 0) status = binv_times_column(env, lp, j, y, name);
  return error_return(env, status);
}

int basis_ray_compute(Environment *, Problem *lp, double *z) {
  if (splx_run_certificate(lp) != RunCertificate::kRay) return ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED;
  std::memset(z, 0, sizeof(double) * static_cast<size_t>(lp->data->ncols));
  return basis_ray(lp, z);
}

int basis_head_entries(Environment *env, Problem *lp, int count, const int *pos, int *cols,
                       double *values) {
  int status = enter(env, &lp, true);
  if (status == 0 && !lp_has_simplex_solution(lp)) status = ZLV_ERR_NO_SOLUTION;
  const ProblemData *d = status == 0 ? lp->data : nullptr;
  for (int k = 0; status == 0 && k < count; ++k)
    if (pos[k] < 0 || pos[k] >= d->nrows) status = ZLV_ERR_INDEX_RANGE;
  if (status != 0) return error_return(env, status);
  const HeadEntries e(lp);
  for (int k = 0; k < count; ++k) {
    cols[k] = e.column(pos[k]);
    values[k] = e.value(pos[k]);
  }
  return 0;
}

extern "C" {

ZLV_EXPORT int ZLVgetbhead(ZLVenv env, ZLVlp lp, int *head, double *x) {
  int status = enter(env, &lp, true);
  if (status == 0 && !lp_has_simplex_solution(lp)) status = ZLV_ERR_NO_SOLUTION;
  if (status != 0) return error_return(env, status);
  const HeadEntries e(lp);
  const int m = lp->data->nrows;
  if (head)
    for (int i = 0; i < m; ++i) head[i] = e.column(i);
  if (x)
    for (int i = 0; i < m; ++i) x[i] = e.value(i);
  return 0;
}

ZLV_EXPORT int ZLVbinvcol(ZLVenv env, ZLVlp lp, int i, double *x) {
  int status = enter_factored(env, &lp);
  if (status == 0) status = index_check(env, "ZLVbinvcol", i, lp->data->nrows);
  if (status == 0 && !x) status = ZLV_ERR_NULL_POINTER;
  if (status == 0) status = binv_times_column(env, lp, -1 - i, x, "ZLVbinvcol");
  return error_return(env, status);
}

ZLV_EXPORT int ZLVbinvrow(ZLVenv env, ZLVlp lp, int i, double *y) {
  int status = enter_factored(env, &lp);
  if (status == 0) status = index_check(env, "ZLVbinvrow", i, lp->data->nrows);
  if (status == 0 && !y) status = ZLV_ERR_NULL_POINTER;
  if (status == 0) status = inverse_row(lp, i, y);
  if (status != 0) return error_return(env, status);
  const int m = lp->data->nrows;
  const Scaling s(lp);
  for (int r = 0; r < m; ++r) y[r] /= s.row(r);
  return 0;
}

ZLV_EXPORT int ZLVbinvacol(ZLVenv env, ZLVlp lp, int j, double *x) {
  const int status = enter(env, &lp, true);
  if (status != 0) return error_return(env, status);
  return adv_binv_times_column(env, lp, j, x, "ZLVbinvacol");
}

ZLV_EXPORT int ZLVbinvarow(ZLVenv env, ZLVlp lp, int i, double *z) {
  int status = enter_factored(env, &lp);
  if (status == 0) status = index_check(env, "ZLVbinvarow", i, lp->data->nrows);
  if (status == 0 && !z) status = ZLV_ERR_NULL_POINTER;
  double *dense = nullptr;
  const int m = status == 0 ? lp->data->nrows : 0;
  if (status == 0) {
    dense = mem_calloc_n<double>(static_cast<size_t>(m > 0 ? m : 1));
    status = dense ? inverse_row(lp, i, dense) : ZLV_ERR_NO_MEMORY;
  }
  if (status != 0) {
    mem_free(dense);
    return error_return(env, status);
  }
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const Scaling s(lp);
  ColumnView cv;
  for (int j = 0; j < d->ncols; ++j) {
    if (sol->cstat[j] == COL_BASIC) {
      z[j] = 0.0;
      continue;
    }
    colview_get(lp, j, &cv);
    double sum = 0.0;
    for (int e = 0; e < cv.count; ++e) sum += dense[cv.rows[e]] * cv.values[e];
    z[j] = sum * s.col(j);
  }
  if (sol->head[i] < d->ncols) z[sol->head[i]] = 1.0;
  mem_free(dense);
  return 0;
}

ZLV_EXPORT int ZLVftran(ZLVenv env, ZLVlp lp, double *x) {
  int status = enter_factored(env, &lp);
  if (status == 0 && !x) status = ZLV_ERR_NULL_POINTER;
  if (status != 0) return error_return(env, status);
  const int m = lp->data->nrows;
  const Scaling s(lp);
  const int *head = lp->solution->head;
  for (int r = 0; r < m; ++r) x[r] /= s.row(r);
  lu_ftran(lp->lu, x, x);
  for (int p = 0; p < m; ++p) x[p] /= s.basic_factor(head[p]);
  return 0;
}

ZLV_EXPORT int ZLVbtran(ZLVenv env, ZLVlp lp, double *y) {
  int status = enter_factored(env, &lp);
  if (status == 0 && !y) status = ZLV_ERR_NULL_POINTER;
  if (status != 0) return error_return(env, status);
  const int m = lp->data->nrows;
  const Scaling s(lp);
  const int *head = lp->solution->head;
  for (int p = 0; p < m; ++p) y[p] /= s.basic_factor(head[p]);
  lu_btran(lp->lu, y, y);
  for (int r = 0; r < m; ++r) y[r] /= s.row(r);
  return 0;
}

ZLV_EXPORT int ZLVgetijrow(ZLVenv env, ZLVlp lp, int i, int j, int *row) {
  if (row) *row = -1;
  int status = enter(env, &lp, true);
  if (status == 0 && !lp_has_simplex_solution_stat(lp)) status = ZLV_ERR_NO_SOLUTION;
  if (status == 0 && !row) status = ZLV_ERR_NULL_POINTER;
  if (status == 0 && ((i >= 0 && j >= 0) || j >= lp->data->ncols || i >= lp->data->nrows)) {
    status = ZLV_ERR_INDEX_RANGE;
  }
  if (status != 0) return error_return(env, status);
  const ProblemData *d = lp->data;
  const int *head = lp->solution->head;
  for (int p = 0; p < d->nrows; ++p) {
    const int k = head[p];
    const bool found = j >= 0 ? k == j : (k >= d->ncols && row_of_logical(d, k) == i);
    if (found) {
      *row = p;
      return 0;
    }
  }
  return error_return(env, ZLV_ERR_INDEX_CORRESPOND_BASIC_VARIABLE);
}

ZLV_EXPORT int ZLVgetweight(ZLVenv env, ZLVlp lp, int count, const int *begin, const int *indices,
                            const double *values, double *weight, int mode) {
  int status = enter(env, &lp, true);
  if (status == 0 && count < 0) status = ZLV_ERR_BAD_ARGUMENT;
  if (status != 0) return error_return(env, status);
  if (count == 0) {
    ZLVmsgstr(env->warning_channel, "Warning:  No weights computed.\n");
    return 0;
  }
  if (mode != kWeightBasic && mode != kWeightFull) status = ZLV_ERR_INCORRECT_USAGE_PRICING_INDICATOR;
  if (status == 0 && (!begin || !indices || !values || !weight)) status = ZLV_ERR_NULL_POINTER;
  if (status == 0 && !lp_has_factor(lp)) status = ZLV_ERR_NO_LU_FACTORIZATION_EXISTS;
  if (status == 0 && !lp_has_simplex_solution(lp)) status = ZLV_ERR_NO_SOLUTION;
  if (status == 0) status = weights(lp, count, begin, indices, values, weight, mode);
  return error_return(env, status);
}

ZLV_EXPORT int ZLVdualfarkas(ZLVenv env, ZLVlp lp, double *y, double *proof) {
  const int method = ZLVgetmethod(env, lp);
  const int stat = ZLVgetstat(env, lp);
  if (method != kMethodDual || stat != ZLV_STAT_UNBOUNDED) {
    return error_return(env, ZLV_ERR_DUAL_UNBOUNDED_SOLUTION_REQUIRED);
  }
  lp_resolve_parent_in(env, &lp);
  if (!lp_has_factor(lp) || !lp->solution->head) {
    return error_return(env, ZLV_ERR_DUAL_UNBOUNDED_SOLUTION_REQUIRED);
  }
  return error_return(env, dual_farkas(env, lp, y, proof));
}

ZLV_EXPORT int ZLVgetobjoffset(ZLVenv env, ZLVlp lp, double *offset) {
  int status = enter(env, &lp, true);
  if (status == 0 && !offset) status = ZLV_ERR_NULL_POINTER;
  if (status == 0) *offset = lp->data->objoffset;
  return error_return(env, status);
}

ZLV_EXPORT int ZLVcopypartialbase(ZLVenv env, ZLVlp lp, int ccnt, const int *cindices,
                                  const int *cstatus, int rcnt, const int *rindices,
                                  const int *rstatus) {
  int status = enter(env, &lp, true);
  if (status == 0 && (ccnt < 0 || rcnt < 0)) status = ZLV_ERR_BAD_ARGUMENT;
  if (status == 0 && ccnt > 0 && (!cindices || !cstatus)) status = ZLV_ERR_NULL_POINTER;
  if (status == 0 && rcnt > 0 && (!rindices || !rstatus)) status = ZLV_ERR_NULL_POINTER;
  if (status != 0) return error_return(env, status);
  const ProblemData *d = lp->data;
  const int n = d->ncols, m = d->nrows;
  if (lp_data_check_on(env)) {
    status = lp_check_indices(env, 'c', n, ccnt, cindices);
    if (status == 0) status = lp_check_basis_status(env, ccnt, cstatus);
    if (status == 0) status = lp_check_indices(env, 'r', m, rcnt, rindices);
    if (status == 0) status = lp_check_basis_status(env, rcnt, rstatus);
  } else {
    // Out-of-range indices would write outside the status arrays.
    for (int k = 0; k < ccnt && status == 0; ++k) {
      if (cindices[k] < 0 || cindices[k] >= n) {
        status = lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, cindices[k]);
      }
    }
    for (int k = 0; k < rcnt && status == 0; ++k) {
      if (rindices[k] < 0 || rindices[k] >= m) {
        status = lp_report_index(env, ZLV_ERR_ROW_INDEX_RANGE, rindices[k]);
      }
    }
  }
  if (status != 0) return error_return(env, status);
  int *cs = mem_alloc_n<int>(static_cast<size_t>(n > 0 ? n : 1));
  int *rs = mem_alloc_n<int>(static_cast<size_t>(m > 0 ? m : 1));
  if (!cs || !rs) status = ZLV_ERR_NO_MEMORY;
  if (status == 0) {
    for (int j = 0; j < n; ++j) cs[j] = -1;
    for (int k = 0; k < ccnt; ++k) cs[cindices[k]] = cstatus[k];
    for (int j = 0; j < n; ++j) {
      if (cs[j] != -1) continue;
      if (d->lb[j] > -kPartialInfinite) {
        cs[j] = COL_AT_LOWER;
      } else {
        cs[j] = d->ub[j] >= kPartialInfinite ? COL_FREE : COL_AT_UPPER;
      }
    }
    for (int i = 0; i < m; ++i) rs[i] = COL_BASIC;
    for (int k = 0; k < rcnt; ++k) rs[rindices[k]] = rstatus[k];
    status = lp_install_start(env, lp, cs, rs, nullptr, nullptr, nullptr, nullptr, 0);
  }
  mem_free(cs);
  mem_free(rs);
  return error_return(env, status);
}

ZLV_EXPORT int ZLVgetray(ZLVenv env, ZLVlp lp, double *z) {
  int status = enter(env, &lp, false);
  if (status == 0 && !z) status = ZLV_ERR_NULL_POINTER;
  if (status == 0) status = basis_ray_compute(env, lp, z);
  return error_return(env, status);
}

ZLV_EXPORT int ZLVgetgrad(ZLVenv env, ZLVlp lp, int j, int *head, double *y) {
  int status = enter(env, &lp, true);
  if (status != 0) return error_return(env, status);
  // Both computations report their own failures.
  if (y) status = adv_binv_times_column(env, lp, j, y, "ZLVgetgrad");
  if (status == 0 && head) status = ZLVgetbhead(env, lp, head, nullptr);
  return status;
}

}  // extern "C"
