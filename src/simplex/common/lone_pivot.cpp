// The condition check of a lone-entry pivot (lone_pivot.h).
#include "simplex/common/lone_pivot.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "env/mem.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/splx_const.h"

namespace {

// The least share of the sum of its terms a lone pivot, or the
// infeasibility its step removes, keeps: seven of its sixteen digits, where
// rounding leaves a few units of 1e-16 of the terms.
constexpr double kLoneTermShare = 1e-9;

// The Markowitz threshold of a refactorization without a simplex state.
constexpr double kDefaultMarkowitz = 0.01;

// sum_k |rho_k v_k| for v the entering column's entries, rho scattered
// into dense (m values, left at 0 on return).
double column_terms(const Problem *lp, int q, const PackedVector &rho, double *dense) {
  for (int k = 0; k < rho.length; ++k) dense[rho.index[k]] = rho.values[k];
  ColumnView col;
  colview_get(lp, q, &col);
  double sum = 0.0;
  for (int k = 0; k < col.count; ++k) sum += std::fabs(dense[col.rows[k]] * col.values[k]);
  for (int k = 0; k < rho.length; ++k) dense[rho.index[k]] = 0.0;
  return sum;
}

// sum_k |rho_k w_k| for w the basic right-hand side (m values).
double value_terms(const PackedVector &rho, const double *w) {
  double sum = 0.0;
  for (int k = 0; k < rho.length; ++k) sum += std::fabs(rho.values[k] * w[rho.index[k]]);
  return sum;
}

}  // namespace

bool splx_lone_pivot_holds(Problem *lp, int r, int q, double pivot, const PackedVector *rho,
                           double infeasibility) {
  LuFactor *lu = lp->lu;
  if (!lu || !lu->valid || r < 0 || q < 0 || pivot == 0.0) return false;
  const size_t m = static_cast<size_t>(lu->dim);
  const bool solve = rho == nullptr;
  double *dense = mem_calloc_n<double>(m + 1);
  PackedVector own{};
  if (!dense || (solve && spvec_create(&own, lu->dim) != 0)) {
    mem_free(dense);
    return false;
  }
  if (solve) lu_solve_entering(lu, r, &own);
  const PackedVector &row = solve ? own : *rho;
  bool holds = std::fabs(pivot) > kLoneTermShare * column_terms(lp, q, row, dense);
  const double *w = lp->splx ? lp->splx->work : nullptr;
  if (holds && infeasibility > 0.0 && w)
    holds = infeasibility > kLoneTermShare * value_terms(row, w);
  if (solve) spvec_free(&own);
  mem_free(dense);
  return holds && splx_pivot_basis_factors(lp, r, q, pivot);
}

bool splx_pivot_basis_factors(const Problem *lp, int r, int q, double pivot) {
  const SimplexState *st = lp->splx;
  const double abs_tol = st ? st->pivot_tol : kSplxPivotTol;
  if (std::fabs(pivot) > abs_tol) return true;
  const int *head = lp->solution->head;
  std::vector<int32_t> cols(head, head + lp->data->nrows);
  cols[static_cast<size_t>(r)] = q;
  return lu_basis_factors(lp, cols.data(), st ? st->markowitz : kDefaultMarkowitz, abs_tol);
}
