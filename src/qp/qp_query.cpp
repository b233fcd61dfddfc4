// Reading Q: its counts, one coefficient, and the columns of a range in the
// caller's units (the stored values times the two columns' scale factors
// while the problem is scaled).
#include "env/env.h"
#include "env/error.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "qp/qp_data.h"
#include "zolva.h"

// Common entry check of the calls that need Q to exist. Pending changes are flushed before Q is
// fetched, so the caller reads current data, and *q_p is null on every failure. Errors are only
// returned, not reported, and env itself is not checked, so callers validate it first.
int qp_prologue(Environment *env, Problem *lp, QMatrix **q_p) {
  *q_p = nullptr;
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  const int st = lp_flush_cache(env, lp);
  if (st) return st;
  *q_p = qp_matrix(lp);
  return *q_p ? 0 : ZLV_ERR_NOT_QUADRATIC_PROGRAM;
}

namespace {

// Q of a valid problem for the counting calls, which return 0 on failure:
// null after reporting the error.
QMatrix *qp_for_count(ZLVenv env, ZLVlp lp) {
  // Leaves without a report, since reporting needs a valid environment.
  if (!env_is_valid(env)) return nullptr;
  QMatrix *q;
  int st = qp_prologue(env, lp, &q);
  if (st) error_report(env, &st);
  return st ? nullptr : q;
}

}  // namespace

ZLV_EXPORT int ZLVgetnumqpnz(ZLVenv env, ZLVlp lp) {
  QMatrix *q = qp_for_count(env, lp);
  if (!q) return 0;
  const int n = lp->data->ncols;
  int count = 0;
  // The separable form holds one value per column, so zeros are skipped: a diagonal of 2, 0, 3
  // counts 2. The other form adds up the column lengths without looking at the values.
  for (int j = 0; j < n; ++j)
    count += q->kind == kQSeparable ? (q->qmatval[j] != 0.0) : q->qmatcnt[j];
  return count;
}

// A result of 0 can also mean failure, which only the reported error tells apart.
ZLV_EXPORT int ZLVgetnumquad(ZLVenv env, ZLVlp lp) {
  QMatrix *q = qp_for_count(env, lp);
  return q ? q->nqcols : 0;
}

ZLV_EXPORT int ZLVgetqpcoef(ZLVenv env, ZLVlp lp, int i, int j, double *coef) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  QMatrix *q;
  int st = qp_prologue(env, lp, &q);
  // Tested after the prologue, so a problem or missing-Q error takes precedence over a null coef.
  if (!st && !coef) st = ZLV_ERR_NULL_POINTER;
  if (st) return error_return(env, st);
  const int n = lp->data->ncols;
  if (i < 0 || i >= n || j < 0 || j >= n) return error_return(env, ZLV_ERR_INDEX_RANGE);
  // Stays 0 for a pair with no stored entry, which is a valid answer and not an error.
  double value = 0.0;
  if (q->kind == kQSeparable) {
    // Only the diagonal is stored in this form, so every pair with i != j reads as 0.
    if (i == j) value = q->qmatval[j];
  } else {
    // The search goes through column j for row i; a negative position means the entry is absent.
    const int p = qp_find_entry(q, j, i);
    if (p >= 0) value = q->qmatval[p];
  }
  *coef = value * (qp_col_scale(lp, i) * qp_col_scale(lp, j));
  return 0;
}

ZLV_EXPORT int ZLVgetquad(ZLVenv env, ZLVlp lp, int *nzcnt, int *qmatbeg, int *qmatind,
                          double *qmatval, int qmatspace, int *surplus, int begin, int end) {
  // Cleared ahead of all checks, so both read 0 after an early error.
  if (nzcnt) *nzcnt = 0;
  if (surplus) *surplus = 0;
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_is_valid_in(env, lp) ? lp_flush_cache(env, lp) : ZLV_ERR_NO_PROBLEM;
  // lp->data is touched only when the validity check and flush succeeded.
  if (!st && !check_begin_end(env, "ZLVgetquad", begin, end, 0, lp->data->ncols))
    st = ZLV_ERR_INDEX_RANGE;
  if (st) return error_return(env, st);
  // No qp_prologue here: a problem without Q is no error, and yields zero counts and column starts
  // of 0.
  const QMatrix *q = qp_matrix(lp);
  int count = 0;
  for (int k = begin; k <= end; ++k) {
    const double sk = qp_col_scale(lp, k);
    if (!q) {
      if (qmatbeg) qmatbeg[k - begin] = 0;
      continue;
    }
    if (q->kind == kQSeparable) {
      // The separable form always gives the count so far.
      if (qmatbeg) qmatbeg[k - begin] = count;
      if (q->qmatval[k] == 0.0) continue;
      if (count < qmatspace) {
        if (qmatind) qmatind[count] = k;
        // Row and column are the same on the diagonal, so its scale factor enters twice.
        if (qmatval) qmatval[count] = q->qmatval[k] * (sk * sk);
      }
      ++count;
      continue;
    }
    // Starts are capped at the space given. With qmatspace 3 and three columns of 2 entries, the
    // starts are 0, 2, 3, the count reaches 6 and the surplus is -3.
    if (qmatbeg) qmatbeg[k - begin] = count < qmatspace ? count : qmatspace;
    for (int p = q->qmatbeg[k]; p < q->qmatbeg[k] + q->qmatcnt[k]; ++p, ++count) {
      // Continues instead of breaking so that count still advances and ends at the full size
      // needed.
      if (count >= qmatspace) continue;
      const int r = q->qmatind[p];
      if (qmatind) qmatind[count] = r;
      if (qmatval) qmatval[count] = q->qmatval[p] * (qp_col_scale(lp, r) * sk);
    }
  }
  if (nzcnt) *nzcnt = count;
  // A negative surplus is the number of entries that did not fit; a caller can pass qmatspace 0 to
  // learn the size, then allocate and call again.
  const int left = qmatspace - count;
  if (surplus) *surplus = left;
  return left < 0 ? error_return(env, ZLV_ERR_ARRAY_TOO_SHORT) : 0;
}
