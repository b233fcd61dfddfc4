// What the interior-point method reads of the factor after a numeric
// factorization.
#include "chol/chol_factor.h"
#include "chol/chol_query.h"

void cholfactor_figures(const CholFactor *f, CholFactorFigures *out) {
  *out = CholFactorFigures{};
  if (!f) return;
  out->operation_count = f->operation_count;
  out->nonzeros = f->nonzeros;
  out->pivot_ratio = f->pivot_ratio;
  out->negative_pivots = f->negative_pivots;
  out->tiny_pivots = f->tiny_pivots;
  out->out_of_core = f->out_of_core;
}

double cholfactor_pivot(const CholFactor *f, int row) { return f->pivots[row]; }
