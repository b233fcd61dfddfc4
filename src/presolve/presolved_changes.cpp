// Changes carried over to a presolved model (see problem/presolved.h; the
// presolve registers the steps below as the problem's), and the two
// entry points that express a change in terms of it: ZLVpreaddrows and
// ZLVprechgobj.
//
// Which changes the reduced problem can take depends on the reductions that
// presolve was allowed (R, the record's copy of ZLV_PARAM_REDUCE):
//   rows added          R <= 1: primal reductions stay valid under more
//                       rows; each row is rewritten over the reduced
//                       columns (removed columns replaced through their
//                       records) and added there too;
//   columns added       R == 2, same rows on both sides: dual reductions
//                       stay valid under more columns;
//   bounds              R <= 1 tightened, R == 2 loosened, on kept columns;
//   objective           R <= 1, on kept columns (the difference is added to
//                       the reduced coefficient);
//   right-hand sides    R == 2, same rows on both sides;
//   objective sense     R <= 1.
// The maps of the record grow with added rows and columns; the caches built
// from them are dropped and rebuilt on demand.
#include "presolve/presolved_changes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "presolve/crush_row.h"
#include "presolve/record.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/presolved.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Follow states of the record.
constexpr int kDiscardable = 0;
constexpr int kFollows = 1;
constexpr int kKept = 2;
// Extra room when a map grows, so that one row or column at a time does not
// reallocate every time.
constexpr int kMapGrowth = 100;

const char *const kRowsWarning = "Warning: Adding rows to the presolved model fails.\n";
const char *const kColsWarning = "Warning: Adding columns to the presolved model fails.\n";
const char *const kBoundsWarning = "Warning: Changing bounds of the presolved model fails.\n";
const char *const kObjWarning = "Warning: Changing obj. of the presolved model fails.\n";
const char *const kRhsWarning = "Warning: Changing rhs of the presolved model fails.\n";
const char *const kPreObjWarning =
    "Warning: Changing the objective of the presolved model fails.\n";

// The record when it follows changes, else null.
PresolveRecord *following(Problem *lp) {
  PresolveRecord *rec = lp->presolve;
  return rec && rec->follow != kDiscardable ? rec : nullptr;
}

void set_state(Problem *lp, int state) {
  if (lp->presolve) lp->presolve->follow = state;
}

// An incompatible change: the warning, and for some changes the record is
// given up at once.
int refuse(Environment *env, Problem *lp, const char *warning, bool give_up) {
  ZLVmsgstr(env->warning_channel, warning);
  if (give_up) set_state(lp, kDiscardable);
  return 0;
}

// After the change of the reduced problem: a failure gives the record up and
// ends the entry point (it was reported there: negated).
int applied(Problem *lp, int reduced_status) {
  if (reduced_status == 0) return 0;
  set_state(lp, kDiscardable);
  return -reduced_status;
}

// The caches built from the maps; rebuilt on demand after the maps grew.
void drop_map_caches(PresolveRecord *rec) {
  mem_free(rec->inv_colstat);
  mem_free(rec->inv_origin);
  mem_free(rec->fixed_values);
}

// Makes room for count entries in a map of the given capacity; 0 or ZLV_ERR_NO_MEMORY
// (the map stays as it was).
int grow_map(int **map, int *capacity, int count) {
  if (count <= *capacity) return 0;
  int *grown = mem_realloc_n(*map, static_cast<size_t>(count) + kMapGrowth);
  if (!grown) return ZLV_ERR_NO_MEMORY;
  *map = grown;
  *capacity = count + kMapGrowth;
  return 0;
}

// An original column that presolve kept in the reduced problem.
bool kept(const PresolveRecord *rec, int j) {
  return j >= 0 && j < rec->nstruct && rec->colmap[j] >= 0;
}

// The current bounds and objective coefficient of column j in the caller's
// units.
double unscaled_lb(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return lp_is_scaled(lp) ? d->lb[j] / d->colscale[j] : d->lb[j];
}
double unscaled_ub(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return lp_is_scaled(lp) ? d->ub[j] / d->colscale[j] : d->ub[j];
}
double unscaled_obj(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return lp_is_scaled(lp) ? d->obj[j] * d->colscale[j] : d->obj[j];
}

// Entries of row k of a row-wise block (rcnt rows, nzcnt entries in all).
int row_end(const int *beg, int k, int rcnt, int nzcnt) { return k + 1 < rcnt ? beg[k + 1] : nzcnt; }

// Growable arrays of crushed rows.
struct Rows {
  int *beg = nullptr;
  int *ind = nullptr;
  double *val = nullptr;
  double *rhs = nullptr;
  int nz = 0;
  int cap = 0;
  ~Rows() {
    mem_free(beg);
    mem_free(ind);
    mem_free(val);
    mem_free(rhs);
  }
  bool reserve(int more) {
    if (nz + more <= cap) return true;
    const int want = std::max(2 * cap, nz + more);
    int *i = ind ? mem_realloc_n(ind, want) : mem_alloc_n<int>(want);
    if (i) ind = i;
    double *v = val ? mem_realloc_n(val, want) : mem_alloc_n<double>(want);
    if (v) val = v;
    if (!i || !v) return false;
    cap = want;
    return true;
  }
};

// Rewrites the rows over the reduced columns (ZLVcrushform reports its own
// failures: passed on negated).
int crush_rows(Environment *env, Problem *lp, int rcnt, int nzcnt, const double *rhs,
               const int *beg, const int *ind, const double *val, Rows &out) {
  const int width = std::max(lp_total_cols(lp->presolve->reduced->data), 1);
  out.beg = mem_alloc_n<int>(rcnt);
  out.rhs = mem_alloc_n<double>(rcnt);
  if (!out.beg || !out.rhs) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < rcnt; ++k) {
    out.beg[k] = out.nz;
    out.rhs[k] = rhs ? rhs[k] : 0.0;
    const int b = nzcnt > 0 ? beg[k] : 0;
    const int len = nzcnt > 0 ? row_end(beg, k, rcnt, nzcnt) - b : 0;
    if (len == 0) continue;
    if (!out.reserve(width)) return ZLV_ERR_NO_MEMORY;
    int plen = 0;
    const int st = pre_crush_row(env, lp, len, ind + b, val + b, out.rhs[k], &plen, &out.rhs[k],
                                 nullptr, out.ind + out.nz, out.val + out.nz);
    if (st != 0) return -st;
    out.nz += plen;
  }
  return 0;
}

// The presolved bounds change of one entry; 0 when none passes.
char pass_bound(char c, double v, double lo, double up, bool tighten) {
  const bool lower = tighten ? v > lo : v < lo;
  const bool upper = tighten ? v < up : v > up;
  if (c == 'L') return lower ? 'L' : 0;
  if (c == 'U') return upper ? 'U' : 0;
  if (c != 'B') return 0;
  if (lower && upper) return 'B';
  return lower ? 'L' : upper ? 'U' : 0;
}

// Whether the change of column j fits the record's reductions.
bool bound_change_fits(const Problem *lp, int reduce, char c, double v, int j) {
  const double lo = unscaled_lb(lp, j);
  const double up = unscaled_ub(lp, j);
  if (reduce <= 1) {
    if (c == 'L') return v >= lo;
    if (c == 'U') return v <= up;
    return c != 'B' || (v >= lo && v <= up);
  }
  if (c == 'L') return v <= lo;
  if (c == 'U') return v >= up;
  return c != 'B' || (v >= up && v <= lo);
}

// Work arrays of a bound or objective change passed on.
struct ListWork {
  int *ind = nullptr;
  char *lu = nullptr;
  double *val = nullptr;
  double *a = nullptr;
  double *b = nullptr;
  ~ListWork() {
    mem_free(ind);
    mem_free(lu);
    mem_free(val);
    mem_free(a);
    mem_free(b);
  }
};

int pass_bounds(Environment *env, Problem *lp, int cnt, const int *ind, const char *lu,
                const double *bd) {
  const PresolveRecord *rec = lp->presolve;
  Problem *red = rec->reduced;
  const int n = std::max(red->data->ncols, 1);
  ListWork w;
  w.ind = mem_alloc_n<int>(cnt);
  w.lu = mem_alloc_n<char>(cnt);
  w.val = mem_alloc_n<double>(cnt);
  w.a = mem_alloc_n<double>(n);
  w.b = mem_alloc_n<double>(n);
  if (!w.ind || !w.lu || !w.val || !w.a || !w.b) return ZLV_ERR_NO_MEMORY;
  if (red->data->ncols > 0) {
    int st = ZLVgetlb(env, red, w.a, 0, red->data->ncols - 1);
    if (st == 0) st = ZLVgetub(env, red, w.b, 0, red->data->ncols - 1);
    if (st != 0) return -st;
  }
  const bool tighten = rec->reduce <= 1;
  int m = 0;
  for (int k = 0; k < cnt; ++k) {
    const int c = rec->colmap[ind[k]];
    if (c < 0 || c >= red->data->ncols) continue;
    const char letter = pass_bound(lu[k], bd[k], w.a[c], w.b[c], tighten);
    if (letter == 0) continue;
    w.ind[m] = c;
    w.lu[m] = letter;
    w.val[m] = bd[k];
    ++m;
  }
  return m > 0 ? applied(lp, ZLVchgbds(env, red, m, w.ind, w.lu, w.val)) : 0;
}

// A MIP presolve: the whole new objective crushed replaces the reduced one,
// and its constant goes to the offsets.
int pass_objective_mip(Environment *env, Problem *lp, int cnt, const int *ind,
                       const double *val) {
  PresolveRecord *rec = lp->presolve;
  Problem *red = rec->reduced;
  const int n = rec->nstruct;
  const int rn = red->data->ncols;
  ListWork w;
  w.ind = mem_alloc_n<int>(std::max(n, rn));
  w.val = mem_alloc_n<double>(std::max(n, rn));
  w.a = mem_alloc_n<double>(n);
  w.b = mem_calloc_n<double>(rn);
  if (!w.ind || !w.val || !w.a || !w.b) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < n; ++j) {
    w.a[j] = unscaled_obj(lp, j);
    w.ind[j] = j;
  }
  for (int k = 0; k < cnt; ++k) {
    if (ind[k] >= 0 && ind[k] < n) w.a[ind[k]] = val[k];
  }
  int len = 0;
  double constant = 0.0;
  int st = n > 0 ? ZLVcrushform(env, lp, n, w.ind, w.a, &len, &constant, w.ind, w.val) : 0;
  if (st != 0) return applied(lp, st);
  // Every reduced coefficient is set: one the crushed objective leaves out
  // is zero now.
  for (int k = 0; k < len; ++k) w.b[w.ind[k]] = w.val[k];
  for (int c = 0; c < rn; ++c) w.ind[c] = c;
  st = rn > 0 ? applied(lp, ZLVchgobj(env, red, rn, w.ind, w.b)) : 0;
  if (st == 0 && constant != 0.0) {
    red->data->objoffset = constant + lp->data->objoffset;
    rec->objoffset = red->data->objoffset;
  }
  return st;
}

int pass_objective(Environment *env, Problem *lp, int cnt, const int *ind, const double *val) {
  PresolveRecord *rec = lp->presolve;
  if (rec->is_mip) return pass_objective_mip(env, lp, cnt, ind, val);
  Problem *red = rec->reduced;
  const int rn = std::max(red->data->ncols, 1);
  ListWork w;
  w.ind = mem_alloc_n<int>(cnt);
  w.val = mem_alloc_n<double>(cnt);
  w.a = mem_alloc_n<double>(rn);
  if (!w.ind || !w.val || !w.a) return ZLV_ERR_NO_MEMORY;
  if (red->data->ncols > 0) {
    const int st = ZLVgetobj(env, red, w.a, 0, red->data->ncols - 1);
    if (st != 0) return -st;
  }
  // Every change starts from the reduced coefficients as they were before.
  for (int k = 0; k < cnt; ++k) {
    const int j = ind[k];
    w.ind[k] = rec->colmap[j];
    w.val[k] = w.a[w.ind[k]] + (val[k] - unscaled_obj(lp, j));
  }
  return applied(lp, ZLVchgobj(env, red, cnt, w.ind, w.val));
}

// Room in the record for rcnt more rows (ccnt more columns), taken before
// the reduced problem changes so that a failure leaves both as they were;
// 0 or ZLV_ERR_NO_MEMORY.
int reserve_rows(PresolveRecord *rec, int rcnt) {
  return grow_map(&rec->rowmap, &rec->rowspace, rec->nrows + rcnt);
}
int reserve_columns(PresolveRecord *rec, int ccnt) {
  int st = grow_map(&rec->colmap, &rec->colspace, rec->ncols + ccnt);
  if (st == 0 && rec->bound_flags) {
    char *flags = mem_realloc_n(rec->bound_flags, static_cast<size_t>(rec->ncols) + ccnt);
    if (!flags) return ZLV_ERR_NO_MEMORY;
    // New columns had no bound tightened.
    std::memset(flags + rec->ncols, 0, static_cast<size_t>(ccnt));
    rec->bound_flags = flags;
  }
  return st;
}

// Maps the rcnt new rows of the problem to the rows just added to the
// reduced problem after its first `first` rows.
void extend_row_map(PresolveRecord *rec, int rcnt, int first) {
  for (int k = 0; k < rcnt; ++k) rec->rowmap[rec->nrows + k] = first + k;
  rec->nrows += rcnt;
}

// The same for columns; the problem had no range columns.
void extend_col_map(PresolveRecord *rec, int ccnt, int first) {
  for (int k = 0; k < ccnt; ++k) rec->colmap[rec->ncols + k] = first + k;
  rec->ncols += ccnt;
  rec->nstruct = rec->ncols;
  drop_map_caches(rec);
}

// Where a change of the objective sense meets the stack: the free column
// singletons keep their cost already multiplied by the sense.
void flip_objective_sense(PresolveRecord *rec) {
  rec->objsen = -rec->objsen;
  for (PostsolveRecord *r = rec->stack; r; r = r->next) {
    if (r->kind != PS_FREE_COLUMN_SINGLETON) continue;
    r->d0 = -r->d0;
    r->val[1] = -r->val[1];
  }
}

}  // namespace

// ---- The presolved-model steps ---------------------------------------------------------

int pre_follow_addrows(Environment *env, Problem *lp, int ccnt, int rcnt, int nzcnt,
                       const double *rhs, const char *sense, const int *beg, const int *ind,
                       const double *val, char **rowname) {
  PresolveRecord *rec = following(lp);
  if (!rec) return 0;
  bool fits = rec->reduce <= 1 && rec->reduced && ccnt == 0;
  for (int k = 0; fits && sense && k < rcnt; ++k) fits = sense[k] != 'R';
  if (fits && !rec->is_mip && nzcnt > 0) {
    for (int p = beg[0]; fits && p < nzcnt; ++p) {
      fits = ind[p] >= 0 && ind[p] < rec->nstruct && rec->colmap[ind[p]] >= PRE_COL_AT_UPPER;
    }
  }
  if (!fits) return refuse(env, lp, kRowsWarning, true);
  set_state(lp, kKept);
  Problem *red = rec->reduced;
  const int first = lp_total_rows(red->data);
  Rows rows;
  int st = crush_rows(env, lp, rcnt, nzcnt, rhs, beg, ind, val, rows);
  if (st == 0) st = reserve_rows(rec, rcnt);
  if (st == 0) {
    st = applied(lp, ZLVaddrows(env, red, 0, rcnt, rows.nz, rows.rhs, sense, rows.beg, rows.ind,
                                rows.val, nullptr, rowname));
  }
  if (st == 0) extend_row_map(rec, rcnt, first);
  if (st != 0) set_state(lp, kDiscardable);
  return st;
}

int pre_follow_addcols(Environment *env, Problem *lp, int ccnt, int nzcnt, const double *obj,
                       const int *beg, const int *ind, const double *val, const double *lb,
                       const double *ub, char **colname) {
  PresolveRecord *rec = following(lp);
  if (!rec) return 0;
  const ProblemData *d = lp->data;
  Problem *red = rec->reduced;
  const bool fits = rec->reduce == 2 && red && d->ncols_rng == d->ncols &&
                    lp_total_rows(d) == lp_total_rows(red->data);
  if (!fits) return refuse(env, lp, kColsWarning, false);
  set_state(lp, kKept);
  const int first = lp_total_cols(red->data);
  int st = reserve_columns(rec, ccnt);
  if (st == 0) {
    st = applied(lp, ZLVaddcols(env, red, ccnt, nzcnt, obj, beg, ind, val, lb, ub, colname));
  }
  if (st == 0) extend_col_map(rec, ccnt, first);
  if (st != 0) set_state(lp, kDiscardable);
  return st;
}

int pre_follow_chgbds(Environment *env, Problem *lp, int cnt, const int *ind, const char *lu,
                      const double *bd) {
  if (!following(lp)) return 0;
  const PendingCache *cache = lp->data->cache;
  if (cache && cache->ncols > 0) {
    const int st = lp_flush_cache(env, lp);
    if (st != 0) return st;
  }
  PresolveRecord *rec = following(lp);
  if (!rec) return 0;
  bool fits = rec->reduced && rec->reduce <= 2;
  int *status = nullptr;
  // Loosening is judged on the caller-visible statuses: the kept column of a
  // merged pair carries its partner's bounds too.
  if (fits && rec->reduce == 2 && pre_build_index_maps(lp, &status, nullptr) != 0) {
    return ZLV_ERR_NO_MEMORY;
  }
  for (int k = 0; fits && k < cnt; ++k) {
    const int j = ind[k];
    fits = j >= 0 && j < rec->ncols && j < lp->data->ncols &&
           (status ? status[j] : rec->colmap[j]) >= 0 &&
           bound_change_fits(lp, rec->reduce, lu[k], bd[k], j);
  }
  if (!fits) return refuse(env, lp, kBoundsWarning, true);
  set_state(lp, kKept);
  return pass_bounds(env, lp, cnt, ind, lu, bd);
}

int pre_follow_chgobj(Environment *env, Problem *lp, int cnt, const int *ind,
                      const double *val) {
  PresolveRecord *rec = following(lp);
  if (!rec) return 0;
  bool fits = rec->reduce <= 1 && rec->reduced;
  for (int k = 0; fits && !rec->is_mip && k < cnt; ++k) {
    fits = kept(rec, ind[k]) && ind[k] < lp->data->ncols;
  }
  if (!fits) return refuse(env, lp, kObjWarning, true);
  set_state(lp, kKept);
  return cnt > 0 ? pass_objective(env, lp, cnt, ind, val) : 0;
}

int pre_follow_chgrhs(Environment *env, Problem *lp, int cnt, const int *ind,
                      const double *val) {
  PresolveRecord *rec = following(lp);
  if (!rec) return 0;
  Problem *red = rec->reduced;
  const bool fits =
      rec->reduce == 2 && red && lp_total_rows(lp->data) == lp_total_rows(red->data);
  if (!fits) return refuse(env, lp, kRhsWarning, false);
  set_state(lp, kKept);
  return applied(lp, ZLVchgrhs(env, red, cnt, ind, val));
}

int pre_follow_chgobjsen(Environment *env, Problem *lp, int objsen) {
  PresolveRecord *rec = following(lp);
  if (!rec || !rec->reduced || rec->reduce >= 2) return 0;
  set_state(lp, kKept);
  const int st = applied(lp, ZLVchgobjsen(env, rec->reduced, objsen));
  const double sigma = objsen < 0 ? -1.0 : 1.0;
  if (st == 0 && sigma != rec->objsen) flip_objective_sense(rec);
  return st;
}

int pre_follow_close(Environment *env, Problem *lp, int status, bool discard_on_failure) {
  PresolveRecord *rec = following(lp);
  if (!rec) return status;
  rec->follow = kFollows;
  // The original problem's bound arrays may have moved with the change.
  rec->orig_lb = lp->data->lb;
  rec->orig_ub = lp->data->ub;
  if (status != 0 && discard_on_failure) pre_free(env, lp);
  return status;
}

// ---- Changes given in terms of the presolved model ---------------------------------------

namespace {

// Begins that stay inside the block; checked whatever the data check says,
// because the rows are read before ZLVaddrows sees them.
int check_row_block(int rcnt, int nzcnt, const int *beg) {
  if (nzcnt <= 0) return 0;
  if (beg[0] < 0 || beg[rcnt - 1] > nzcnt) return ZLV_ERR_INDEX_RANGE;
  for (int k = 1; k < rcnt; ++k) {
    if (beg[k] < beg[k - 1]) return ZLV_ERR_INDEX_RANGE;
  }
  return 0;
}

int enter_presolved(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if (!lp_type_is_modifiable(lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  return 0;
}

// The rows added one by one as given, each with its form rewritten over
// the original columns that presolve kept for the reduced problem.
int add_rows_rewritten(Environment *env, Problem *lp, int rcnt, int nzcnt, const double *rhs,
                       const char *sense, const int *beg, const int *ind, const double *val,
                       char **rowname) {
  const int n = std::max(lp->presolve->ncols, 1);
  int *oind = mem_alloc_n<int>(n);
  double *oval = mem_alloc_n<double>(n);
  int st = oind && oval ? 0 : ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < rcnt && st == 0; ++k) {
    const int b = nzcnt > 0 ? beg[k] : 0;
    const int len = nzcnt > 0 ? row_end(beg, k, rcnt, nzcnt) - b : 0;
    int plen = 0;
    double offset = 0.0;
    if (len > 0) {
      st = pre_crush_form_orig(env, lp, len, ind + b, val + b, &plen, &offset, oind, oval);
      if (st != 0) break;
    }
    const double given = rhs ? rhs[k] : 0.0;
    const double r = given - offset;
    const int zero = 0;
    st = lp_addrows_reduced_form(env, lp, 1, len, &given, sense ? sense + k : nullptr, &zero,
                                 ind + b, val + b, rowname ? rowname + k : nullptr, plen, &r,
                                 &zero, oind, oval);
  }
  mem_free(oind);
  mem_free(oval);
  return st;
}

int pre_add_rows(Environment *env, Problem *lp, int rcnt, int nzcnt, const double *rhs,
                 const char *sense, const int *beg, const int *ind, const double *val,
                 char **rowname) {
  int st = enter_presolved(env, lp);
  if (st == 0 && (rcnt < 0 || nzcnt < 0)) st = ZLV_ERR_BAD_ARGUMENT;
  if (st != 0 || rcnt == 0) return st;
  if (nzcnt > 0 && (!beg || !ind || !val)) return ZLV_ERR_NULL_POINTER;
  const int ncols = lp_total_cols(lp->data);
  if (lp_data_check_on(env)) {
    st = lp_check_senses(env, rcnt, sense);
    if (st == 0) st = lp_check_numbers(env, rcnt, rhs);
    if (st == 0) st = lp_check_sparse(env, 'c', ncols, rcnt, nzcnt, beg, ind, val);
    if (st == 0) st = lp_check_name_array(env, rcnt, rowname);
  }
  if (st == 0) st = check_row_block(rcnt, nzcnt, beg);
  if (st != 0) return st;
  PresolveRecord *rec = lp->presolve;
  // Rows the reduced problem cannot take (see pre_follow_addrows), ranged
  // rows, and rows over columns that came after presolve are added as given.
  if (rec && (rec->reduce > 1 || !rec->reduced)) rec->follow = kDiscardable;
  for (int k = 0; rec && sense && k < rcnt; ++k) {
    if (sense[k] == 'R') rec->follow = kDiscardable;
  }
  for (int p = nzcnt > 0 ? beg[0] : 0; rec && p < nzcnt; ++p) {
    if (ind[p] < 0 || ind[p] >= rec->ncols) rec->follow = kDiscardable;
  }
  if (!following(lp)) {
    ZLVmsgstr(env->warning_channel, kRowsWarning);
    return -ZLVaddrows(env, lp, 0, rcnt, nzcnt, rhs, sense, beg, ind, val, nullptr, rowname);
  }
  return add_rows_rewritten(env, lp, rcnt, nzcnt, rhs, sense, beg, ind, val, rowname);
}

int pre_change_obj(Environment *env, Problem *lp, int cnt, const int *ind, const double *val) {
  int st = enter_presolved(env, lp);
  if (st == 0 && cnt < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st != 0 || cnt == 0) return st;
  if (!ind || !val) return ZLV_ERR_NULL_POINTER;
  const int ncols = lp_total_cols(lp->data);
  if (lp_data_check_on(env)) {
    for (int k = 0; k < cnt && st == 0; ++k) {
      if (ind[k] < 0 || ind[k] >= ncols) st = lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, ind[k]);
    }
    if (st == 0) st = lp_check_numbers(env, cnt, val);
    if (st != 0) return st;
  }
  PresolveRecord *rec = lp->presolve;
  // Changes the reduced problem cannot take (see pre_follow_chgobj), and
  // columns that came after presolve (or outside the problem), are applied
  // as given.
  if (rec && (rec->reduce > 1 || !rec->reduced)) rec->follow = kDiscardable;
  for (int k = 0; rec && k < cnt; ++k) {
    if (ind[k] < 0 || ind[k] >= std::min(ncols, rec->ncols)) rec->follow = kDiscardable;
  }
  if (!following(lp)) {
    ZLVmsgstr(env->warning_channel, kPreObjWarning);
    return -ZLVchgobj(env, lp, cnt, ind, val);
  }
  st = lp_flush_cache(env, lp);
  if (st != 0 || !following(lp)) return st;
  rec = lp->presolve;
  const int n = std::max(rec->ncols, 1);
  double *diff = mem_alloc_n<double>(cnt);
  int *oind = mem_alloc_n<int>(n);
  double *oval = mem_alloc_n<double>(n);
  int len = 0;
  double constant = 0.0;
  st = diff && oind && oval ? 0 : ZLV_ERR_NO_MEMORY;
  for (int k = 0; st == 0 && k < cnt; ++k) diff[k] = val[k] - unscaled_obj(lp, ind[k]);
  if (st == 0) st = pre_crush_form_orig(env, lp, cnt, ind, diff, &len, &constant, oind, oval);
  for (int k = 0; st == 0 && k < len; ++k) oval[k] += unscaled_obj(lp, oind[k]);
  // The problem takes the coefficients as given; the reduced problem the
  // change rewritten over the columns it kept, with its constant.
  if (st == 0) st = lp_chgobj_reduced_form(env, lp, cnt, ind, val, len, oind, oval);
  if (st == 0 && lp->presolve) {
    lp->presolve->objoffset += constant;
    if (lp->presolve->reduced) lp->presolve->reduced->data->objoffset += constant;
  }
  mem_free(diff);
  mem_free(oind);
  mem_free(oval);
  return st;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVpreaddrows(ZLVenv env, ZLVlp lp, int rcnt, int nzcnt, const double *rhs,
                             const char *sense, const int *rmatbeg, const int *rmatind,
                             const double *rmatval, char **rowname) {
  return error_return(
      env, pre_add_rows(env, lp, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval, rowname));
}

ZLV_EXPORT int ZLVprechgobj(ZLVenv env, ZLVlp lp, int cnt, const int *indices,
                            const double *values) {
  return error_return(env, pre_change_obj(env, lp, cnt, indices, values));
}

}  // extern "C"
