// Crush and uncrush of linear forms: sum a_j x_j over the columns of one
// side (original or reduced problem) rewritten as an equal form over the
// columns of the other side plus a constant.
//
// Crush (original to reduced).  A kept column passes with its reduced
// index; a column fixed at an original bound moves a_j * bound into the
// constant; a column that presolve fixed elsewhere or substituted out is
// replaced by what its postsolve record says it equals,
//   x_j = value + sum_k t_k x_k,
// so a_j x_j adds a_j * value to the constant and a_j t_k to each x_k.  The
// records are replayed oldest first: a column substituted early may be
// expressed through one removed later, never the other way round.  A column
// merged with a parallel one has no such expression (its value is shared
// with the other column): such forms cannot be crushed (ZLV_ERR_CANNOT_CRUSH_SOLUTION).
//
// Uncrush (reduced to original).  Each reduced column goes back to its
// original column; the kept column z of a merged pair stands for
//   z = x_j + x_r / v                  (merged bounds)
//   z = x_j - l_j + (x_r - l_r) / v    (one bound opened)
// so a z becomes a x_j + (a / v) x_r, minus a l_j + (a / v) l_r in the
// second case.  Merges are undone newest first, so that a column kept by one
// merge and removed by a later one passes its share on.
//
// Scratch kept on the record for reuse: a dense coefficient vector that is
// all zero between calls (a nonzero entry means "listed in this call"; an
// entry that cancels out is kept at exactly the drop threshold so that it
// stays listed once) with its list of columns, and the two indexes of the
// records each direction replays.
#include <cmath>
#include <cstdint>
#include <vector>

#include "env/channel.h"
#include "env/compensated.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "presolve/crush_row.h"
#include "presolve/record.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Coefficients of this magnitude or less are dropped.
constexpr double kFormDropTol = 1e-13;
// Slots of the record's two form-record indexes.
constexpr int kCrushIndex = 0;
constexpr int kUncrushIndex = 1;
// MIP list forms of merged parallel columns.
constexpr int kMipMerged = -3;
constexpr int kMipMergedOpen = -4;

bool above(double a) { return std::fabs(a) > kFormDropTol; }

// The dense scratch, allocated as one block so that freeing the record's
// pointer frees it all.
struct FormCache {
  int size;
  double *coef;
  int *list;
};

FormCache *form_cache(PresolveRecord *rec) {
  auto *fc = static_cast<FormCache *>(rec->form_cache);
  if (fc && fc->size >= rec->ncols) return fc;
  mem_free(rec->form_cache);
  const int n = rec->ncols > 0 ? rec->ncols : 1;
  const size_t bytes = sizeof(FormCache) + n * (sizeof(double) + sizeof(int));
  char *block = static_cast<char *>(mem_calloc(bytes, 1));
  if (!block) return nullptr;
  fc = reinterpret_cast<FormCache *>(block);
  fc->size = n;
  fc->coef = reinterpret_cast<double *>(block + sizeof(FormCache));
  fc->list = reinterpret_cast<int *>(block + sizeof(FormCache) + n * sizeof(double));
  rec->form_cache = fc;
  return fc;
}

// One rewriting in progress.
struct Form {
  double *coef = nullptr;
  int *list = nullptr;
  int listed = 0;
  // The offset and the roundings of its products and sums (offset + err
  // is the exact total well past the rounding of its largest term).
  double offset = 0.0;
  double offset_err = 0.0;
  void add_offset(double a, double v) { comp_add_product(&offset, &offset_err, a, v); }
  // Adds a to column j's coefficient (listing it the first time); a result
  // that cancels out stays listed at the threshold.  Returns whether the
  // coefficient was above the threshold before and after.
  void add(int j, double a, bool *was, bool *now) {
    const double before = coef[j];
    if (before == 0.0) list[listed++] = j;
    double v = before + a;
    *was = above(before);
    *now = above(v);
    if (!*now) v = kFormDropTol;
    coef[j] = v;
  }
  void clear() {
    for (int p = 0; p < listed; ++p) coef[list[p]] = 0.0;
    listed = 0;
  }
};

// ---- Record indexes -----------------------------------------------------------------

bool crush_kind(int kind) {
  switch (kind) {
    case PS_FIXED_COLUMN:
    case PS_COLUMN_AT_LOWER:
    case PS_COLUMN_AT_UPPER:
    case PS_ROW_SINGLETON_BOTH:
    case PS_FREE_COLUMN_SINGLETON:
    case PS_EMPTY_FREE_COLUMN:
    case PS_SLACK_SINGLETON_LOWER:
    case PS_SLACK_SINGLETON_UPPER:
    case PS_AGGREGATED_COLUMN:
      return true;
    default:
      return false;
  }
}

bool uncrush_kind(int kind) {
  return kind == PS_DUPLICATE_COLUMN_OPEN || kind == PS_DUPLICATE_COLUMN_MERGED;
}

bool mip_merged(const MipPostsolveRecord *r) {
  return r->count >= 1 && (r->ind[0] == kMipMerged || r->ind[0] == kMipMergedOpen);
}

bool mip_crush_form(const MipPostsolveRecord *r) { return r->count < 1 || r->ind[0] >= 0; }

// The records a direction replays, oldest first, built on first use.
const void *const *record_index(PresolveRecord *rec, int slot, int *count) {
  if (rec->form_index_count[slot] < 0) {
    std::vector<const void *> list;
    if (rec->is_mip) {
      for (const MipPostsolveRecord *r = rec->mip_list; r; r = r->next) {
        if (slot == kCrushIndex ? mip_crush_form(r) : mip_merged(r)) list.push_back(r);
      }
    } else {
      for (const PostsolveRecord *r = rec->stack; r; r = r->next) {
        if (slot == kCrushIndex ? crush_kind(r->kind) : uncrush_kind(r->kind)) list.push_back(r);
      }
    }
    auto **index = mem_alloc_n<const void *>(list.size());
    if (!index) return nullptr;
    for (size_t k = 0; k < list.size(); ++k) index[k] = list[list.size() - 1 - k];
    mem_free(rec->form_index[slot]);
    rec->form_index[slot] = index;
    rec->form_index_count[slot] = static_cast<int>(list.size());
  }
  *count = rec->form_index_count[slot];
  return static_cast<const void *const *>(rec->form_index[slot]);
}

// What a crush record says of its column: x = value + sum of factor * x over
// the terms (ind[k], val[k]) for k in [first, end), each divided by -pivot
// (a pivot of 0 means the terms are taken as they stand).
struct Expression {
  int column;
  double value;
  const int *ind = nullptr;
  const double *val = nullptr;
  int first = 0;
  int end = 0;
  double pivot = 0.0;
  double term(int k) const { return pivot == 0.0 ? val[k] : -val[k] / pivot; }
};

Expression expression_lp(const PostsolveRecord *r) {
  switch (r->kind) {
    case PS_FIXED_COLUMN:
    case PS_COLUMN_AT_LOWER:
      return {r->index, r->d1};
    case PS_COLUMN_AT_UPPER:
      return {r->index, r->d2};
    case PS_ROW_SINGLETON_BOTH:
      return {r->ind[0], r->d0 / r->val[0]};
    case PS_EMPTY_FREE_COLUMN:
      return {r->index, 0.0};
    case PS_AGGREGATED_COLUMN: {
      // The substituted row r: coefficient val[1], right-hand side at
      // c + 2, its other columns from c + 3 up to ind[c + 2].
      const int c = r->count;
      return {r->index, r->val[c + 2] / r->val[1], r->ind, r->val, c + 3, r->ind[c + 2],
              r->val[1]};
    }
    default:  // the column singletons 14, 16, 17: (column, a), cost, rhs, others
      return {r->ind[0], r->val[2] / r->val[0], r->ind, r->val, 3, r->count, r->val[0]};
  }
}

Expression expression_mip(const MipPostsolveRecord *r) {
  if (r->count < 1) return {r->column, r->value};
  return {r->column, r->value, r->ind, r->val, 0, r->count, 0.0};
}

// ---- Checks ---------------------------------------------------------------------------

struct FormArgs {
  int len;
  const int *ind;
  const double *val;
  int *plen;
  double *poffset;
  int *oind;
  double *oval;
  double *perr = nullptr;  // null: the offset's roundings folded into *poffset
};

// The checks of both directions; *empty tells a form of length 0 (warned).
int check_form(Environment *env, Problem *lp, bool uncrush, const FormArgs &f, bool *empty) {
  *empty = false;
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_type_is_modifiable(lp) || !lp_made_in(env, lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  const PresolveRecord *rec = lp->presolve;
  if (!rec || (uncrush && !rec->reduced)) return ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED;
  if (lp_is_qp(lp)) return ZLV_ERR_NOT_FOR_QP;
  if (rec->dual_form == 1) return ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL;
  if (f.len == 0) {
    ZLVmsgstr(env->warning_channel, "Warning: form length is zero.\n");
    *empty = true;
    return 0;
  }
  if (f.len < 0 || !f.ind || !f.val || !f.plen || !f.poffset || !f.oind || !f.oval) {
    return ZLV_ERR_BAD_ARGUMENT;
  }
  const int n = uncrush ? lp_total_cols(rec->reduced->data) : rec->ncols;
  for (int k = 0; k < f.len; ++k) {
    if (f.ind[k] < 0 || f.ind[k] >= n) return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, f.ind[k]);
  }
  return 0;
}

// The scratch and maps of one call, after the checks; *done for a form of
// length 0 (warned, nothing written).
int prepare(Environment *env, Problem *lp, bool uncrush, const FormArgs &f, Form *form,
            int **status, int **origin, bool *done) {
  const int st = check_form(env, lp, uncrush, f, done);
  if (st != 0 || *done) return st;
  FormCache *fc = form_cache(lp->presolve);
  if (!fc || pre_build_index_maps(lp, status, origin) != 0 || (origin && !*origin)) {
    return ZLV_ERR_NO_MEMORY;
  }
  form->coef = fc->coef;
  form->list = fc->list;
  return 0;
}

// Writes every listed column whose coefficient is above the threshold at
// the index that place(j, a) gives (a negative index when place took the
// term into the offset itself), clears the scratch, and stores the count
// and the offset.
template <typename Place>
void emit(Form &form, const FormArgs &f, Place place) {
  int n = 0;
  for (int p = 0; p < form.listed; ++p) {
    const int j = form.list[p];
    const double a = form.coef[j];
    form.coef[j] = 0.0;
    if (!above(a)) continue;
    const int k = place(j, a);
    if (k < 0) continue;
    f.oind[n] = k;
    f.oval[n] = a;
    ++n;
  }
  form.listed = 0;
  *f.plen = n;
  if (f.perr) {
    *f.poffset = form.offset;
    *f.perr = form.offset_err;
  } else {
    *f.poffset = form.offset + form.offset_err;
  }
}

// ---- Crush ------------------------------------------------------------------------------

// An original bound of column j in the caller's units.
double original_bound(const Problem *lp, int j, bool upper) {
  const ProblemData *d = lp->data;
  const double b = upper ? d->ub[j] : d->lb[j];
  return lp_is_scaled(lp) ? b / d->colscale[j] : b;
}

// Replaces the pending (removed, not at a bound) columns of the form by
// their records' expressions, oldest record first.
int replay_crush(PresolveRecord *rec, Form &form, const int *status, int pending) {
  int count = 0;
  const void *const *index = record_index(rec, kCrushIndex, &count);
  if (!index) return ZLV_ERR_NO_MEMORY;
  for (int p = 0; p < count && pending > 0; ++p) {
    const Expression e = rec->is_mip ? expression_mip(static_cast<const MipPostsolveRecord *>(index[p]))
                                     : expression_lp(static_cast<const PostsolveRecord *>(index[p]));
    const double a = form.coef[e.column];
    if (!above(a)) continue;
    form.add_offset(a, e.value);
    // The column stays listed (at the threshold) with nothing left on it.
    form.coef[e.column] = kFormDropTol;
    if (status[e.column] < PRE_COL_AT_UPPER) --pending;
    for (int k = e.first; k < e.end; ++k) {
      const int q = e.ind[k];
      bool was = false;
      bool now = false;
      form.add(q, a * e.term(k), &was, &now);
      if (status[q] < PRE_COL_AT_UPPER) pending += (now ? 1 : 0) - (was ? 1 : 0);
    }
  }
  return 0;
}

int crush_form(Environment *env, Problem *lp, const FormArgs &f, bool original_indices) {
  Form form{};
  int *status = nullptr;
  bool done = false;
  int st = prepare(env, lp, false, f, &form, &status, nullptr, &done);
  if (st != 0 || done) return st;
  int pending = 0;
  for (int k = 0; k < f.len; ++k) {
    const int j = f.ind[k];
    if (!above(f.val[k])) continue;
    if (status[j] == PRE_COL_MERGED) {
      form.clear();
      return ZLV_ERR_CANNOT_CRUSH_SOLUTION;
    }
    if (form.coef[j] == 0.0) {
      form.list[form.listed++] = j;
      if (status[j] < PRE_COL_AT_UPPER) ++pending;
    }
    form.coef[j] = f.val[k];  // a later entry for the same column replaces it
  }
  if (pending > 0) st = replay_crush(lp->presolve, form, status, pending);
  // A column left that no reduced column or bound stands for cannot be crushed.
  for (int p = 0; st == 0 && p < form.listed; ++p) {
    const int j = form.list[p];
    if (above(form.coef[j]) && status[j] < PRE_COL_AT_UPPER) st = ZLV_ERR_CANNOT_CRUSH_SOLUTION;
  }
  if (st != 0) {
    form.clear();
    return st;
  }
  emit(form, f, [&](int j, double a) {
    if (status[j] == PRE_COL_AT_LOWER || status[j] == PRE_COL_AT_UPPER) {
      form.add_offset(a, original_bound(lp, j, status[j] == PRE_COL_AT_UPPER));
      return -1;
    }
    return original_indices ? j : status[j];
  });
  return 0;
}

// ---- Uncrush ----------------------------------------------------------------------------

// The kept column, removed column, ratio and bound values of a merge record.
struct Merge {
  int kept;
  int removed;
  double ratio;
  double kept_bound;
  double removed_bound;
  bool opened;
};

Merge merge_of(const PresolveRecord *rec, const void *p) {
  if (rec->is_mip) {
    const auto *r = static_cast<const MipPostsolveRecord *>(p);
    return {r->column, r->ind[2], r->val[2], r->val[0], r->val[1], r->ind[0] == kMipMergedOpen};
  }
  const auto *r = static_cast<const PostsolveRecord *>(p);
  return {r->index, r->ind[2], r->val[2], r->val[0], r->val[1],
          r->kind == PS_DUPLICATE_COLUMN_OPEN};
}

int uncrush_form(Environment *env, Problem *lp, const FormArgs &f) {
  Form form{};
  int *status = nullptr;
  int *origin = nullptr;
  bool done = false;
  int st = prepare(env, lp, true, f, &form, &status, &origin, &done);
  if (st != 0 || done) return st;
  PresolveRecord *rec = lp->presolve;
  bool merged = false;
  for (int k = 0; k < f.len; ++k) {
    if (!above(f.val[k])) continue;
    const int j = origin[f.ind[k]];
    if (j < 0) {
      form.clear();
      return ZLV_ERR_CANNOT_UNCRUSH_SOLUTION;
    }
    if (form.coef[j] == 0.0) form.list[form.listed++] = j;
    form.coef[j] = f.val[k];
    merged = merged || status[j] == PRE_COL_MERGED;
  }
  if (merged) {
    int count = 0;
    const void *const *index = record_index(rec, kUncrushIndex, &count);
    if (!index) {
      form.clear();
      return ZLV_ERR_NO_MEMORY;
    }
    for (int p = count - 1; p >= 0; --p) {
      const Merge m = merge_of(rec, index[p]);
      const double a = form.coef[m.kept];
      if (!above(a)) continue;
      const double b = a / m.ratio;
      if (above(b)) {
        bool was = false;
        bool now = false;
        form.add(m.removed, b, &was, &now);
        if (m.opened) form.add_offset(-b, m.removed_bound);
      }
      if (m.opened) form.add_offset(-a, m.kept_bound);
    }
  }
  emit(form, f, [](int j, double) { return j; });
  return 0;
}

}  // namespace

int pre_crush_form_orig(Environment *env, Problem *lp, int len, const int *ind,
                        const double *val, int *plen, double *poffset, int *oind, double *oval) {
  return crush_form(env, lp, {len, ind, val, plen, poffset, oind, oval}, true);
}

int pre_crush_row(Environment *env, Problem *lp, int len, const int *ind, const double *val,
                  double rhs, int *plen, double *prhs, double *poffset, int *oind,
                  double *oval) {
  double offset = 0.0, err = 0.0;
  FormArgs f{len, ind, val, plen, &offset, oind, oval, &err};
  const int st = crush_form(env, lp, f, false);
  *prhs = comp_difference(rhs, offset, err);
  if (poffset) *poffset = offset + err;
  return error_return(env, st);
}

extern "C" {

ZLV_EXPORT int ZLVcrushform(ZLVenv env, ZLVlp lp, int len, const int *ind, const double *val,
                            int *plen, double *poffset, int *oind, double *oval) {
  return error_return(env, crush_form(env, lp, {len, ind, val, plen, poffset, oind, oval}, false));
}

ZLV_EXPORT int ZLVuncrushform(ZLVenv env, ZLVlp lp, int len, const int *ind, const double *val,
                              int *plen, double *poffset, int *oind, double *oval) {
  return error_return(env, uncrush_form(env, lp, {len, ind, val, plen, poffset, oind, oval}));
}

}  // extern "C"
