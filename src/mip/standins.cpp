// Stand-ins for mixed-integer routines that the problem object calls.  They
// are weak, so that the real definitions take over once they are built.
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip.h"
#include "problem/problem.h"

// Creates the column-type array with column-space capacity, every column
// (range columns included) continuous; 0 or 1001.
__attribute__((weak)) int mip_alloc_ctype(Environment *, Problem *lp) {
  ProblemData *d = lp->data;
  if (d->ctype) return 0;
  d->ctype = mem_alloc_n<char>(static_cast<size_t>(d->colspace));
  if (!d->ctype) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < d->colspace; ++j) d->ctype[j] = 'C';
  return 0;
}

// Counts the non-continuous structural columns and sets the problem type to
// MIP when column types exist, else to LP.
__attribute__((weak)) void update_mip_column_count(Problem *lp) {
  ProblemData *d = lp->data;
  d->nint = 0;
  for (int j = 0; d->ctype && j < d->ncols; ++j) {
    if (d->ctype[j] != 'C') ++d->nint;
  }
  lp->probtype = d->ctype ? ZLV_PROB_MIP : ZLV_PROB_LP;
}

// The order, MIP start and SOS sets live in the MipData, which the search
// builds; until it exists there is nothing to keep in step.
__attribute__((weak)) int mip_delete_col_range(Environment *, Problem *, int, int) { return 0; }
__attribute__((weak)) int mip_delete_cols_marked(Environment *, Problem *, const int *) {
  return 0;
}

// Real: renumbers the order, MIP start, SOS members and cut columns of a
// column permutation; until the MipData exists there is nothing to renumber.
__attribute__((weak)) int mip_permute_cols(Environment *, Problem *, const int *) { return 0; }

// Row slacks (right-hand side minus activity) of the integer solution for
// rows begin..end; the real query checks its arguments and reads the
// incumbent.  No integer solution can exist before the search is built, so
// this one reports 3017 (after the environment test) and returns it.
extern "C" __attribute__((weak)) int ZLVgetmipslack(ZLVenv env, ZLVlp, double *, int, int) {
  int status = env_is_valid(env) ? ZLV_ERR_NO_INT_SOLUTION : ZLV_ERR_NO_ENVIRONMENT;
  error_report(env, &status);
  return status;
}

// Real: the MIP model adjusts the working bounds and types of presolve.
// Column types as stored need no adjustment here.
__attribute__((weak)) void mip_presolve_adjust_columns(const Problem *, double *, double *,
                                                       char *) {}

// Real: rewrites the semi-continuous and semi-integer columns for the MIP
// presolve.  The stand-in MIP presolve reduces nothing, so nothing needs it.
__attribute__((weak)) int semicont_transform(Environment *, Problem *) { return 0; }
// Real: undoes semicont_transform.
__attribute__((weak)) void semicont_untransform(Environment *, Problem *) {}
