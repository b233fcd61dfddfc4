// Rewriting the semi-continuous and semi-integer columns of a problem with
// indicator columns and linking rows before a search, and undoing it
// afterwards.  The rewrite is re-applied to problems whose search state must
// survive (a search resumed after a limit), so the new columns and rows are
// merged, and later deleted, without raising change kinds.
#include <algorithm>
#include <string>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "mip/semicont.h"
#include "mip/semicont_start.h"
#include "problem/cache.h"
#include "problem/delete.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Bounds may cross by this much and still describe a range.
constexpr double kRangeSlack = 1e-10;

bool is_semi(char t) { return t == 'S' || t == 'N'; }

double scale_of(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return lp_is_scaled(lp) && d->colscale ? d->colscale[j] : 1.0;
}

// Bound value as the user sees it (finite bounds are stored scaled).
double unscaled(const Problem *lp, const int *kind, const double *v, int j) {
  return kind && kind[j] == kBoundInfinite ? v[j] : v[j] / scale_of(lp, j);
}

bool bounds_legal(const ProblemData *d, int j) {
  if (d->lbkind && d->lbkind[j] == kBoundInfinite) return false;
  if (d->ubkind && d->ubkind[j] == kBoundInfinite) return false;
  if (d->lb[j] <= -ZLV_INFBOUND || d->ub[j] >= ZLV_INFBOUND) return false;
  return d->ub[j] >= 0.0 && d->lb[j] >= 0.0 && d->ub[j] - d->lb[j] >= -kRangeSlack;
}

// The semi columns in ascending order; 0, or -ZLV_ERR_ILLEGAL_BDS_SEMI_CONTINUOUS_SEMI (printed)
// for the first one whose bounds do not describe a range within [0, inf).
int list_columns(Environment *env, const ProblemData *d, std::vector<int> &cols) {
  for (int j = 0; j < d->ncols; ++j) {
    if (!is_semi(d->ctype[j])) continue;
    if (!bounds_legal(d, j)) {
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_ILLEGAL_BDS_SEMI_CONTINUOUS_SEMI), j);
      return -ZLV_ERR_ILLEGAL_BDS_SEMI_CONTINUOUS_SEMI;
    }
    cols.push_back(j);
  }
  return 0;
}

SemicontRecord *record_create(int count) {
  SemicontRecord *r = mem_calloc_n<SemicontRecord>(1);
  if (!r) return nullptr;
  r->first_row = r->last_row = r->first_col = r->last_col = -1;
  r->start_count = -1;
  r->columns = mem_alloc_n<int>(static_cast<size_t>(count));
  r->lower = mem_alloc_n<double>(static_cast<size_t>(count));
  if (r->columns && r->lower) return r;
  semicont_free(&r);
  return nullptr;
}

// Names of the new items, given only when the problem names rows and columns.
struct NewNames {
  std::vector<std::string> text;
  std::vector<const char *> cols, rows;
};

void make_names(const ProblemData *d, const SemicontRecord *r, NewNames &n) {
  if (!d->colname || !d->rowname) return;
  const char *prefix[] = {"SCBV_", "SCLB_", "SCUB_"};
  for (int k = 0; k < r->count; ++k)
    for (const char *p : prefix) n.text.push_back(std::string(p) + d->colname[r->columns[k]]);
  for (int k = 0; k < r->count; ++k) {
    n.cols.push_back(n.text[3 * static_cast<size_t>(k)].c_str());
    n.rows.push_back(n.text[3 * static_cast<size_t>(k) + 1].c_str());
    n.rows.push_back(n.text[3 * static_cast<size_t>(k) + 2].c_str());
  }
}

// Caches the indicators, the two rows per column and their four
// coefficients, and merges them with every change kind held back: the
// search state of a resumed search stays.  0 or the failing step's status.
int add_indicators(Environment *env, Problem *lp, const SemicontRecord *r) {
  ProblemData *d = lp->data;
  int st = lp_cache_ensure(lp);
  if (!st && !d->cache->empty) st = lp_flush_cache(env, lp);
  if (st) return st;
  const int n = r->count, col0 = d->ncols, row0 = d->nrows;
  const size_t k2 = 2 * static_cast<size_t>(n);
  std::vector<double> zero(static_cast<size_t>(n), 0.0), one(static_cast<size_t>(n), 1.0);
  std::vector<double> rhs(k2, 0.0);
  std::string types(static_cast<size_t>(n), 'B'), senses;
  std::vector<int> ri, ci;
  std::vector<double> val;
  for (int k = 0; k < n; ++k) {
    const int j = r->columns[k];
    const double bound[] = {unscaled(lp, d->lbkind, d->lb, j), unscaled(lp, d->ubkind, d->ub, j)};
    senses += "GL";
    for (int side = 0; side < 2; ++side) {
      ri.insert(ri.end(), {row0 + 2 * k + side, row0 + 2 * k + side});
      ci.insert(ci.end(), {j, col0 + k});
      val.insert(val.end(), {1.0, -bound[side]});
    }
  }
  NewNames names;
  make_names(d, r, names);
  st = lp_cache_add_cols(env, lp, n, zero.data(), zero.data(), one.data(), types.c_str(),
                         names.cols.empty() ? nullptr : names.cols.data());
  if (!st)
    st = lp_cache_add_rows(env, lp, 2 * n, rhs.data(), senses.c_str(), nullptr,
                           names.rows.empty() ? nullptr : names.rows.data());
  if (!st)
    st = lp_cache_add_nzs_triplets(env, lp, static_cast<int>(val.size()), ri.data(), ci.data(),
                                   val.data());
  return st ? st : lp_apply_cache(env, lp, 0);
}

// Whatever the merge added, whether it finished or not, for the undo.
void note_added(const ProblemData *d, SemicontRecord *r, int old_cols, int old_rows) {
  if (d->ncols > old_cols) {
    r->first_col = old_cols;
    r->last_col = d->ncols - 1;
  }
  if (d->nrows > old_rows) {
    r->first_row = old_rows;
    r->last_row = d->nrows - 1;
  }
}

void retype(ProblemData *d, const SemicontRecord *r, bool forward) {
  for (int k = 0; k < r->count; ++k) {
    char &t = d->ctype[r->columns[k]];
    if (forward) {
      if (t == 'S') --d->nint;
      t = t == 'S' ? 'C' : 'I';
    } else {
      if (t == 'C') ++d->nint;
      t = t == 'C' ? 'S' : 'N';
    }
  }
}

int transform_steps(Environment *env, Problem *lp, SemicontRecord *r) {
  ProblemData *d = lp->data;
  const int old_cols = d->ncols, old_rows = d->nrows;
  for (int k = 0; k < r->count; ++k) {
    const int j = r->columns[k];
    r->lower[k] = unscaled(lp, d->lbkind, d->lb, j);
  }
  int st = add_indicators(env, lp, r);
  note_added(d, r, old_cols, old_rows);
  if (st) return st;
  for (int k = 0; k < r->count; ++k) {
    const int j = r->columns[k];
    d->lb[j] = 0.0;
    if (d->lbkind) d->lbkind[j] = kBoundZero;
  }
  st = semicont_extend_order(env, lp, r);
  if (!st) st = semicont_extend_start(env, lp, r);
  if (!st) retype(d, r, true);
  return st;
}

// Undoes the rewrite; `retyped` tells whether the columns got their new
// types (the last step of the rewrite).
void undo(Environment *env, Problem *lp, SemicontRecord *r, bool retyped) {
  ProblemData *d = lp->data;
  if (retyped) retype(d, r, false);
  semicont_restore_start(lp, r);
  if (r->first_col >= 0) lp_delete_col_range(env, lp, r->first_col, r->last_col);
  if (r->first_row >= 0) lp_delete_row_range(env, lp, r->first_row, r->last_row);
  for (int k = 0; k < r->count; ++k) {
    const int j = r->columns[k];
    d->lb[j] = r->lower[k] * scale_of(lp, j);
    if (d->lbkind) d->lbkind[j] = kBoundFinite;
  }
  d->general = 1;
  if (r->first_col >= 0)
    mip_search_delete_entries(lp, r->first_row >= 0 ? r->first_row : 0, r->last_row,
                              r->first_col, r->last_col);
  semicont_free(&lp->mip->semicont);
}

}  // namespace

void semicont_free(SemicontRecord **record_p) {
  if (!record_p || !*record_p) return;
  SemicontRecord *r = *record_p;
  mem_free(r->columns);
  mem_free(r->lower);
  mem_free(r->start_values);
  mem_free(r);
  *record_p = nullptr;
}

int semicont_transform(Environment *env, Problem *lp) {
  ProblemData *d = lp->data;
  if (!d->ctype || std::none_of(d->ctype, d->ctype + d->ncols, is_semi)) return 0;
  int st = 0;
  MipData *mip = mip_need_data(env, lp, &st);
  if (!mip) return st;
  if (mip->semicont) return 0;  // already in force
  std::vector<int> cols;
  st = list_columns(env, d, cols);
  if (st) return st;
  SemicontRecord *r = record_create(static_cast<int>(cols.size()));
  if (!r) return ZLV_ERR_NO_MEMORY;
  r->count = static_cast<int>(cols.size());
  std::copy(cols.begin(), cols.end(), r->columns);
  mip->semicont = r;
  st = transform_steps(env, lp, r);
  if (!st) return 0;
  if (d->cache) lp_cache_clear(d->cache);
  undo(env, lp, r, false);
  return st;
}

void semicont_untransform(Environment *env, Problem *lp) {
  if (lp->mip && lp->mip->semicont) undo(env, lp, lp->mip->semicont, true);
}
