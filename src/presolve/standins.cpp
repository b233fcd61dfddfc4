// Stand-ins for presolve routines that later work provides.  Each is weak, so
// the real routine takes over once it is built.  A reduction stand-in
// reduces nothing, which leaves the presolve correct, only weaker.
#include "presolve/mip_driver.h"
#include "presolve/reduce.h"

#include "env/error.h"
#include "problem/problem.h"

// Real: carries the MIP data (through the column map) and the quadratic data
// over to the reduced problem.  An LP has neither.
__attribute__((weak)) void pre_carry_model_data(Environment *, Problem *, Problem *) {}

// Real: the solution recovery of the QP presolve.
__attribute__((weak)) int postsolve_solution(Environment *, Problem *, int, int, const int *,
                                             const int *) {
  return ZLV_ERR_CANNOT_UNCRUSH_SOLUTION;
}

// Real: the presolve of a problem with a quadratic objective.  Here such a
// problem is never reduced: no record is left.
__attribute__((weak)) int pre_qp_driver(Environment *, Problem *) { return 0; }

// ---- Integer passes of the MIP presolve --------------------------------------------
// Real: the integer reductions, row-structure passes, knapsack tightening and
// singleton dual bounds.  Each stand-in reduces nothing.

__attribute__((weak)) void pre_count_integer_entries(PresolveRecord *rec) {
  if (!rec->mip_row_int) return;
  for (int i = 0; i < rec->nrows; ++i) {
    int count = 0;
    if (rec->rowcnt[i] > 0) {
      for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
        const int j = rec->rowind[p];
        if (rec->colcnt[j] >= 0 && pre_column_integer(rec, j)) ++count;
      }
    }
    rec->mip_row_int[i] = count;
  }
}
__attribute__((weak)) int pre_integer_rows(Environment *, Problem *) { return 0; }
__attribute__((weak)) void pre_coef_reduce(PresolveRecord *) {}
__attribute__((weak)) int pre_bound_strengthen(Environment *, Problem *, double *) { return 0; }
__attribute__((weak)) int pre_sos_reduce(Environment *, Problem *, PresolveRecord *) { return 0; }
__attribute__((weak)) int pre_subset_rows(Environment *, Problem *) { return 0; }
__attribute__((weak)) int pre_clique_rows(Environment *, Problem *) { return 0; }
__attribute__((weak)) int pre_knapsack_rows(PresolveRecord *) { return 0; }
__attribute__((weak)) int pre_singleton_dual_bounds(Environment *, PresolveRecord *) { return 0; }
