// The duplicate test of a cut store's index: the hash of a row's index set
// and whether a new row adds nothing to a stored one.
#include <cmath>

#include "cuts/cut_store.h"

namespace {

constexpr double kSameTol = 1e-10;

// The entry of largest magnitude: the multiplier is taken there.
int pivot_entry(const CutRow *r) {
  int best = 0;
  for (int k = 1; k < r->nnz; ++k)
    if (std::fabs(r->val[k]) > std::fabs(r->val[best])) best = k;
  return best;
}

// The same number, a NaN matching a NaN.
bool same_value(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The new row is the stored one entry for entry, whatever its values.  The
// scaled test below answers no for a row holding a NaN or an infinite
// value, so without this such a row never matched itself and came back as
// a new cut in every round.
bool same_row(const CutRow *n, const CutRow *s) {
  if (!same_value(n->rhs, s->rhs)) return false;
  for (int k = 0; k < n->nnz; ++k)
    if (!same_value(n->val[k], s->val[k])) return false;
  return true;
}

}  // namespace

uint32_t cutrow_hash(const void *key, uint32_t bucket_count) {
  const CutRow *r = static_cast<const CutRow *>(key);
  uint32_t h = 0;
  for (int k = 0; k < r->nnz; ++k)
    h ^= static_cast<uint32_t>(r->ind[k] + 1) << (8 * (k % 4));
  return h % bucket_count;
}

// Equal when the stored row is c times the new one (c > 0) with a side at
// least as tight.  Every coefficient is compared, the first included, so a
// row is never matched by the sign or size of one entry alone.
int cutrow_equal(const void *a, const void *b) {
  const CutRow *n = static_cast<const CutRow *>(a);
  const CutRow *s = static_cast<const CutRow *>(b);
  if (!n || !s || n->sense != s->sense || n->nnz != s->nnz) return 0;
  for (int k = 0; k < n->nnz; ++k)
    if (n->ind[k] != s->ind[k]) return 0;
  if (same_row(n, s)) return 1;
  double c = 1.0;
  if (n->nnz > 0) {
    const int p = pivot_entry(n);
    if (std::fabs(n->val[p]) <= kSameTol) return 0;
    c = s->val[p] / n->val[p];
  }
  if (c <= 0.0) return 0;
  for (int k = 0; k < n->nnz; ++k)
    if (std::fabs(c * n->val[k] - s->val[k]) > kSameTol) return 0;
  const double rhs = c * n->rhs;
  switch (n->sense) {
    case 'L': return rhs >= s->rhs;
    case 'G': return rhs <= s->rhs;
    case 'E': return std::fabs(rhs - s->rhs) <= kSameTol;
    default: return 1;
  }
}
