// The quality queries: ZLVgetdblquality and ZLVgetintquality answer one
// numbered measure of the stored solution (its value or where its maximum
// occurs), ZLVgetkappa, ZLVcheckax and ZLVcheckpib give direct access to the
// condition number and the two residuals.  The dispatchers share their entry
// checks and one table from id to measure; a column and a row measure asked
// for together are combined here.
#include <algorithm>
#include <new>

#include "analysis/pivoting.h"
#include "analysis/quality.h"
#include "env/env.h"
#include "env/error.h"
#include "mip/mip_services.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

constexpr int kLastId = 42;

// The answer of one id: its value and, for the maximum ids, its index.
struct QualityAnswer {
  double value = 0.0;
  int index = -1;
};

bool int_id_served(int id) {
  return id == 1 || id == 2 || id == 5 || id == 6 || id == 9 || id == 11 || id == 12 ||
         id == 15 || id == 16 || id == 19 || (id >= 23 && id <= 30);
}

bool dbl_id_served(int id) { return id >= 1 && id <= kLastId && id != 20 && id != 22; }

// Picks from a figure pair by variant: 0 maximum, 1 scaled maximum, 2 sum,
// 3 scaled sum.
QualityAnswer pick(const QualityFigure &plain, const QualityFigure &scaled, int variant) {
  const QualityFigure &f = variant % 2 == 0 ? plain : scaled;
  return variant < 2 ? QualityAnswer{f.max, f.index} : QualityAnswer{f.sum, -1};
}

// Ids 1-8: the violations of a column and a row measure combined; the column
// side wins a tie of the maxima, a row index is encoded as -1-i.
int violation_answer(Environment *env, Problem *lp, int id, QualityAnswer *out) {
  QualityMeasureSet cols, rows;
  const bool primal = id <= 4;
  int status = primal ? quality_x_measures(env, lp, &cols) : quality_pi_measures(env, lp, &rows);
  if (status == 0) {
    status = primal ? quality_slack_measures(env, lp, &rows) : quality_dj_measures(env, lp, &cols);
  }
  if (status != 0) return status;
  const int variant = (id - 1) % 4;
  const QualityAnswer c = pick(cols.viol, cols.viol_scaled, variant);
  const QualityAnswer r = pick(rows.viol, rows.viol_scaled, variant);
  if (variant >= 2) {
    out->value = c.value + r.value;
  } else if (r.value > c.value) {
    // The slack measure already names rows as -1-i, the dual measure as i.
    *out = {r.value, primal ? r.index : -1 - r.index};
  } else {
    *out = c;
  }
  return 0;
}

// Ids 23-38: the sizes of one solution vector.
int size_answer(Environment *env, Problem *lp, int id, QualityAnswer *out) {
  const int k = (id - 23) % 8;
  QualityMeasureSet set;
  int (*const measures[])(Environment *, Problem *, QualityMeasureSet *) = {
      quality_x_measures, quality_pi_measures, quality_slack_measures, quality_dj_measures};
  const int status = measures[k / 2](env, lp, &set);
  if (status == 0) *out = pick(set.abs, set.abs_scaled, k % 2 + (id >= 31 ? 2 : 0));
  return status;
}

// Ids 11-18: a residual measure, with the variant order of ids 1-4.
int residual_answer(Environment *env, Problem *lp, int id, QualityAnswer *out) {
  QualityResidual res;
  const int status = id <= 14 ? quality_row_residual(env, lp, &res)
                              : quality_basis_dual_residual(env, lp, &res);
  if (status != 0) return status;
  const int variant = (id - 11) % 4;
  *out = pick(res.unscaled, res.scaled, variant);
  return 0;
}

int barrier_answer(Environment *env, Problem *lp, int id, QualityAnswer *out) {
  if (id == 19 || id == 21) {
    QualityComplementarity c;
    const int status = quality_complementarity(env, lp, &c);
    if (status == 0) *out = id == 19 ? QualityAnswer{c.total.max, c.total.index}
                                     : QualityAnswer{c.total.sum, -1};
    return status;
  }
  QualityObjectives o;
  const int status = quality_objective_values(env, lp, &o);
  if (status == 0) out->value = id == 40 ? o.gap : id == 41 ? o.dual : o.primal;
  return status;
}

int measure_answer(Environment *env, Problem *lp, int id, QualityAnswer *out) {
  if (id <= 8) return violation_answer(env, lp, id, out);
  if (id <= 10) {
    QualityFigure f;
    const int status = quality_int_infeas(env, lp, &f);
    if (status == 0) *out = id == 9 ? QualityAnswer{f.max, f.index} : QualityAnswer{f.sum, -1};
    return status;
  }
  if (id <= 18) return residual_answer(env, lp, id, out);
  if (id <= 22) return barrier_answer(env, lp, id, out);
  if (id <= 38) return size_answer(env, lp, id, out);
  if (id == 39) return quality_kappa(env, lp, &out->value);
  return barrier_answer(env, lp, id, out);
}

// The checks both dispatchers make, in order, then the measure.
int quality_query(Environment *env, Problem *lp, bool output_given, int id, bool served,
                  QualityAnswer *out) {
  int status = pivoting_enter(env, &lp, output_given);
  if (status != 0) return status;
  if (lp_is_mip(lp)) {
    if (!mip_has_solution(lp)) return ZLV_ERR_NO_INT_SOLUTION;
  } else if (!lp_has_simplex_solution_stat(lp) && !lp_has_barrier_solution_stat(lp)) {
    return ZLV_ERR_NO_SOLUTION;
  }
  if (!served) return ZLV_ERR_BAD_ARGUMENT;
  try {
    return measure_answer(env, lp, id, out);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVgetdblquality(ZLVenv env, ZLVlp lp, double *value, int id) {
  QualityAnswer a;
  const int status = quality_query(env, lp, value != nullptr, id, dbl_id_served(id), &a);
  if (status == 0) *value = a.value;
  return error_return(env, status);
}

ZLV_EXPORT int ZLVgetintquality(ZLVenv env, ZLVlp lp, int *index, int id) {
  QualityAnswer a;
  const int status = quality_query(env, lp, index != nullptr, id, int_id_served(id), &a);
  if (status == 0) *index = a.index;
  return error_return(env, status);
}

ZLV_EXPORT double ZLVgetkappa(ZLVenv env, ZLVlp lp) {
  double kappa = -1.0;
  int status = ZLVgetdblquality(env, lp, &kappa, ZLV_QUAL_KAPPA);
  if (status == 0) return kappa;
  // Already printed by the query.
  status = -status;
  error_report(env, &status);
  return -1.0;
}

ZLV_EXPORT double ZLVcheckax(ZLVenv env, ZLVlp lp, int *row, int scaled) {
  QualityResidual res;
  int status;
  try {
    status = quality_row_residual(env, lp, &res);
  } catch (const std::bad_alloc &) {
    status = ZLV_ERR_NO_MEMORY;
  }
  const QualityFigure &f = scaled ? res.scaled : res.unscaled;
  if (row) *row = status == 0 ? f.index : -1;
  error_report(env, &status);
  return status == 0 ? f.max : -1.0;
}

ZLV_EXPORT double ZLVcheckpib(ZLVenv env, ZLVlp lp, int *position, int scaled) {
  QualityResidual res;
  int status = pivoting_enter(env, &lp);
  if (status == 0 && !lp_has_simplex_solution(lp)) status = ZLV_ERR_NO_SOLUTION;
  if (status == 0) status = quality_basis_dual_residual(env, lp, &res);
  const QualityFigure &f = scaled ? res.scaled : res.unscaled;
  if (position && status == 0) *position = f.index;
  error_report(env, &status);
  return status == 0 ? f.max : -1.0;
}

}  // extern "C"
