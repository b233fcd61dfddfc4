// Row and column permutations of a problem (see problem/permute.h).
#include "problem/permute.h"

#include <vector>

#include "problem/column_hooks.h"
#include "problem/storage.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Rim types that hold row indices (right-hand sides, ranges) and column
// indices (free rows, lower and upper bounds).
bool rim_holds_rows(int type) { return type == 2 || type == 3; }
bool rim_holds_cols(int type) { return type == 4 || type == 5; }

// a[to[i]] = old a[i] for i in 0 .. n-1.
template <class T>
void permute(T *a, const int *to, int n) {
  // Arrays a problem need not have, such as rngval, come in as null and are passed over, so the
  // callers need no tests of their own.
  if (!a || n <= 0) return;
  // The old values are copied first because writing in place would overwrite entries still to be
  // read. With to = {2, 0, 1}, {x, y, z} becomes {y, z, x}.
  std::vector<T> old(a, a + n);
  for (int i = 0; i < n; ++i) a[to[i]] = old[static_cast<size_t>(i)];
}

// Indices below n in a[first .. end-1] become to[index].
void renumber(int *a, int first, int end, const int *to, int n) {
  for (int p = first; a && p < end; ++p) {
    // Indices outside 0 .. n-1 stay as they are, so dnorm_head can hold rows as negative numbers
    // beside the columns renumbered here.
    if (a[p] >= 0 && a[p] < n) a[p] = to[a[p]];
  }
}

// The entries of the rim vectors whose type the test accepts.
void renumber_rims(ProblemData *d, bool (*holds)(int), const int *to, int n) {
  if (!d->rimtype || !d->rimbeg || !d->rimcnt || !d->rimmatind) return;
  // The first nfreerows rims are the free rows. Their entries lie in matind, not rimmatind, so
  // lp_permute_cols renumbers them itself.
  for (int k = d->nfreerows; k < d->nrims; ++k) {
    if (holds(d->rimtype[k])) renumber(d->rimmatind, d->rimbeg[k], d->rimbeg[k] + d->rimcnt[k], to, n);
  }
}

}  // namespace

void lp_permute_rows(Problem *lp, const int *to) {
  ProblemData *d = lp->data;
  const int m = d->nrows;
  for (int j = 0; j < d->ncols; ++j) renumber(d->matind, d->matbeg[j], d->matbeg[j] + d->matcnt[j], to, m);
  renumber_rims(d, rim_holds_rows, to, m);
  permute(d->sense, to, m);
  permute(d->rhs, to, m);
  permute(d->rngval, to, m);
  permute(d->rowscale_fac, to, m);
  // The applied factors may be the same array as rowscale_fac. Permuting it a second time would
  // apply the permutation twice.
  if (d->rowscale != d->rowscale_fac) permute(d->rowscale, to, m);
  if (lp_has_rownames(lp)) {
    permute(d->rowname, to, m);
    lp_pack_names(d->rownamestore, d->rownamespace, d->rowname, m);
  }
  if (StartRecord *s = lp->start) {
    permute(s->rowstat, to, m);
    permute(s->slack, to, m);
    permute(s->pi, to, m);
    if (start_has_pnorms(lp)) permute(s->pnorm_row, to, m);
    if (start_has_dnorms(lp)) {
      for (int q = 0; q < s->ndnorm; ++q) {
        const int h = s->dnorm_head[q];
        // A negative head stands for row -1 - h. With to[3] = 0, the head -4 becomes -1; heads of
        // zero or more name columns and are left alone here.
        if (h < 0 && -1 - h < m) s->dnorm_head[q] = -1 - to[-1 - h];
      }
    }
  }
}

int lp_permute_cols(Environment *env, Problem *lp, const int *to) {
  ProblemData *d = lp->data;
  const int n = d->ncols;
  permute(d->obj, to, n);
  permute(d->lb, to, n);
  permute(d->ub, to, n);
  permute(d->pre_lb, to, n);
  permute(d->pre_ub, to, n);
  permute(d->lbkind, to, n);
  permute(d->ubkind, to, n);
  // Only the begins and counts move, while the entries stay in place. Afterwards the columns need
  // no longer ascend in the nonzero space, so code that follows must not take the last column for
  // the end of the entries.
  permute(d->matbeg, to, n);
  permute(d->matcnt, to, n);
  permute(d->colend, to, n);
  permute(d->ctype, to, n);
  permute(d->colscale_fac, to, n);
  if (d->colscale != d->colscale_fac) permute(d->colscale, to, n);
  if (lp_has_colnames(lp)) permute(d->colname, to, n);
  for (int k = 0; d->rimbeg && d->rimcnt && k < d->nfreerows; ++k) {
    renumber(d->matind, d->rimbeg[k], d->rimbeg[k] + d->rimcnt[k], to, n);
  }
  renumber_rims(d, rim_holds_cols, to, n);
  if (StartRecord *s = lp->start) {
    permute(s->colstat, to, n);
    permute(s->x, to, n);
    permute(s->dj, to, n);
    // Column norms follow only when there is one per column.
    if (start_has_pnorms(lp) && s->npnorm == n) {
      permute(s->pnorm_col, to, n);
    } else if (start_has_pnorms(lp)) {
      ZLVkillpnorms(lp);
    }
    // Only the column heads change, since renumber passes over the negative ones that stand for
    // rows.
    if (start_has_dnorms(lp)) renumber(s->dnorm_head, 0, s->ndnorm, to, n);
  }
  if (ProtectedColumns *pc = lp->protcols) renumber(pc->index, 0, pc->count, to, n);
  return lp_mip_column_hooks().permute(env, lp, to);
}
