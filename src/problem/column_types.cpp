// The column-type array of a problem's data and the counts kept from it.
#include "problem/column_types.h"

#include "env/mem.h"
#include "problem/problem.h"
#include "zolva.h"

int mip_alloc_ctype(Environment *, Problem *lp) {
  ProblemData *d = lp->data;
  if (d->ctype) return 0;
  // At least one slot is allocated, so an empty column space still gets a non-null array, which is
  // what marks the problem as having types.
  const int space = d->colspace > 0 ? d->colspace : 1;
  d->ctype = mem_alloc_n<char>(static_cast<size_t>(space));
  if (!d->ctype) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < space; ++j) d->ctype[j] = 'C';
  d->nint = 0;
  return 0;
}

void update_mip_column_count(Problem *lp) {
  ProblemData *d = lp->data;
  d->nint = 0;
  for (int j = 0; d->ctype && j < d->ncols; ++j)
    if (d->ctype[j] != 'C') ++d->nint;
  // The array decides, not the count: a problem whose columns are all 'C' is still a MIP.
  lp->probtype = d->ctype ? ZLV_PROB_MIP : ZLV_PROB_LP;
}
