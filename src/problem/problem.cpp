// Creating, loading, cloning, reallocating, unloading and freeing problems,
// and the rebuild of the internal range and slack columns.
#include "problem/problem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/checks.h"
#include "problem/column_hooks.h"
#include "problem/invalidate.h"
#include "problem/simplex_hooks.h"
#include "problem/services.h"
#include "problem/solution.h"
#include "problem/unique_names.h"
#include "problem/valid.h"

// ---- Bound kinds ------------------------------------------------------------

int lp_lower_bound_kind(double *lb) {
  // Zero is told by an exact comparison and has a kind of its own, which lp_update_simple_flag
  // relies on to recognise plain nonnegative columns. A bound at or below -kBoundThreshold is also
  // overwritten with -kInfBound, so the argument is an output as well.
  if (*lb == 0.0) return kBoundZero;
  if (*lb > -kBoundThreshold) return kBoundFinite;
  *lb = -kInfBound;
  return kBoundInfinite;
}

int lp_upper_bound_kind(double *ub) {
  if (*ub == 0.0) return kBoundZero;
  if (*ub < kBoundThreshold) return kBoundFinite;
  *ub = kInfBound;
  return kBoundInfinite;
}

// Covers the structural and the range columns, so ncols_rng must be set before the call. The kinds
// are found on copies of the bounds: without normalize, a bound past the threshold is marked
// infinite while the stored number stays as given. It also refreshes colend, the position after a
// column's last entry: matbeg 10 with matcnt 3 gives 13.
void lp_classify_bounds(ProblemData *d, bool normalize) {
  for (int j = 0; j < d->ncols_rng; ++j) {
    double lb = d->lb[j], ub = d->ub[j];
    d->lbkind[j] = lp_lower_bound_kind(&lb);
    d->ubkind[j] = lp_upper_bound_kind(&ub);
    if (normalize) {
      d->lb[j] = lb;
      d->ub[j] = ub;
    }
    d->colend[j] = d->matbeg[j] + d->matcnt[j];
  }
}

// ---- Internal columns -------------------------------------------------------

void lp_range_column_bounds(double r, double scale, double *lb, double *ub) {
  *lb = 0.0;
  *ub = 0.0;
  // A positive range gives the bounds [0, r], a negative one [r, 0], and zero fixes the column at
  // 0.
  double *end = r > 0.0 ? ub : lb;
  // A scale of 0 means the problem is not scaled, which is what add_range_columns passes then.
  // With r = -4, scale 0 gives the lower bound -4 and scale 0.5 gives -2. Ends past the threshold
  // are not multiplied, so they stay infinite.
  if (scale == 0.0)
    *end = r;
  else if (std::fabs(r) > kBoundThreshold)
    *end = r > 0.0 ? kInfBound : -kInfBound;
  else
    *end = r * scale;
  // Called only for their side effect of setting ends past the threshold to exactly plus or minus
  // kInfBound; the kinds they return are not used here.
  lp_lower_bound_kind(lb);
  lp_upper_bound_kind(ub);
}

namespace {

// Lays the range columns behind the structural ones and then classifies all bounds. It starts from
// ncols and not from the old ncols_rng, so it can be run again after senses, ranges or scaling
// change and replaces the earlier columns instead of adding to them.
int add_range_columns(Problem *lp, bool normalize) {
  if (!lp_is_valid(lp)) return ZLV_ERR_NO_PROBLEM;
  ProblemData *d = lp->data;
  const int n = d->ncols;
  int k = n;
  int status = 0;
  if (d->rngval) {
    // The range entries go after the last position any column uses (for the
    // usual ascending columns: after the last column), never over a
    // structural entry nor before the arrays.
    int p = 0;
    for (int j = 0; j < n; ++j) p = std::max(p, d->matbeg[j] + std::max(d->matcnt[j], 0));
    // Room for every range column is known before the first one is written.
    int ranged = 0;
    for (int i = 0; i < d->nrows; ++i) ranged += d->sense[i] == 'R';
    // The sums are formed in 64 bits because a count near the int limit plus the ranged rows could
    // wrap and pass the test. Returning here leaves the arrays untouched.
    if (static_cast<int64_t>(n) + ranged > d->colspace ||
        static_cast<int64_t>(p) + ranged > d->nzspace) {
      return ZLV_ERR_NO_SPACE;
    }
    const bool scaled = lp_is_scaled(lp);
    for (int i = 0; i < d->nrows; ++i) {
      if (d->sense[i] != 'R') continue;
      // With n = 3, p = 7 and ranged rows 1 and 4, column 3 gets position 7 for row 1 and column 4
      // gets position 8 for row 4.
      d->matbeg[k] = p;
      d->matcnt[k] = 1;
      d->matind[p] = i;
      // The coefficient -1 turns the row into a*x - y = rhs with y inside the range column's
      // bounds. For rhs 10, a range of 5 lets a*x run from 10 to 15, and a range of -5 from 5 to
      // 10.
      d->matval[p] = -1.0;
      d->obj[k] = 0.0;
      if (d->ctype) d->ctype[k] = 'C';
      // The column factor is the reciprocal of the row factor, so their product is 1 and the
      // stored -1.0 holds for the scaled matrix too. It must be set before the next line reads
      // colscale: row factor 4 gives 0.25, and a range of 6 then ends at 1.5.
      if (d->colscale_fac && d->rowscale_fac) d->colscale_fac[k] = 1.0 / d->rowscale_fac[i];
      lp_range_column_bounds(d->rngval[i], scaled ? d->colscale[k] : 0.0, &d->lb[k], &d->ub[k]);
      ++k;
      ++p;
    }
  }
  if (status == 0) {
    // Set before lp_classify_bounds runs, since its loop goes up to ncols_rng and must reach the
    // new columns.
    d->ncols_rng = k;
    if (k > n) d->general = 1;
    // The three arrays are kept together: if one is missing, all are dropped and allocated anew.
    // They are sized by colspace, not by the present count, so columns added within the space need
    // no new allocation.
    if (!d->colend || !d->lbkind || !d->ubkind) {
      lp_free_bound_kinds(lp);
      d->colend = mem_alloc_n<int>(d->colspace);
      d->lbkind = mem_alloc_n<int>(d->colspace);
      d->ubkind = mem_alloc_n<int>(d->colspace);
      if (!d->colend || !d->lbkind || !d->ubkind) status = ZLV_ERR_NO_MEMORY;
    }
  }
  if (status != 0) {
    lp_free_bound_kinds(lp);
    return status;
  }
  lp_classify_bounds(d, normalize);
  return 0;
}

}  // namespace

// Writes bounds past the threshold back as exactly plus or minus kInfBound.
int lp_add_range_columns(Problem *lp) { return add_range_columns(lp, true); }

// Leaves the structural bounds as they are stored, and only their kinds say which count as
// infinite.
int lp_lay_range_columns(Problem *lp) { return add_range_columns(lp, false); }

// Lists the slacks of the inequality rows without giving them matrix entries. The range columns
// must have been laid before, since the slack columns are numbered from ncols_rng on.
int lp_add_slack_columns(Problem *lp) {
  if (!lp_is_valid(lp)) return ZLV_ERR_NO_PROBLEM;
  ProblemData *d = lp->data;
  if (!d->slackrow || !d->slackcoef) {
    lp_free_slack_list(lp);
    d->slackrow = mem_alloc_n<int>(d->rowspace);
    d->slackcoef = mem_alloc_n<double>(d->rowspace);
    if (!d->slackrow || !d->slackcoef) {
      lp_free_slack_list(lp);
      return ZLV_ERR_NO_MEMORY;
    }
  }
  int count = 0;
  for (int i = 0; i < d->nrows; ++i) {
    // Rows of other senses get no slack; an 'R' row already has its range column. With ncols_rng =
    // 6 and senses L, R, E, G, slackrow becomes {0, 3}, slackcoef {1, -1} and ncols_slk 8.
    if (d->sense[i] == 'L') {
      d->slackrow[count] = i;
      d->slackcoef[count++] = 1.0;
    } else if (d->sense[i] == 'G') {
      d->slackrow[count] = i;
      d->slackcoef[count++] = -1.0;
    }
  }
  d->ncols_slk = d->ncols_rng + count;
  d->ncols_next = d->ncols_slk;
  return 0;
}

// The flag is 0 only when each structural column has lower bound zero and no upper bound, and
// there are neither range columns nor primal superbasics. It reads the bound kinds, so it must
// follow their classification.
void lp_update_simple_flag(Problem *lp) {
  ProblemData *d = lp->data;
  int general = soln_has_primal_superbasics(lp) || d->ncols_rng > d->ncols;
  for (int j = 0; !general && j < d->ncols; ++j) {
    if (d->ubkind[j] != kBoundInfinite || d->lbkind[j] != kBoundZero) general = 1;
  }
  d->general = general;
}

// Derives the update limit from the refactor frequency and the row count. Frequency 0 means
// automatic: 49 rows give 4901, and from 50 rows on the limit stays at 5001. A frequency of 101
// gives q = 100, so 30 rows give 3001 and 200 rows give 5001. Either output pointer may be null.
void lp_update_freq_param(Environment *env, int nrows, int *limit_p, int *auto_p) {
  const int p = run_general(env)->refactor_frequency;
  int limit;
  if (p == 0) {
    limit = nrows < 50 ? 100 * nrows + 1 : 5001;
  } else {
    const int q = p - 1;
    // The product is formed in double first, so that the int product serves as the cap only where
    // it is at most kUpdateLimitCap. The cap can lower the limit only when kUpdateLimitCap itself
    // takes effect, since 50 * q is no larger than nrows * q from 50 rows on.
    const double product = static_cast<double>(nrows) * q + 1.0;
    const int cap = product > kUpdateLimitCap ? static_cast<int>(kUpdateLimitCap) : nrows * q + 1;
    limit = nrows < 50 ? nrows * q + 1 : 50 * q + 1;
    if (cap < limit) limit = cap;
  }
  if (limit_p) *limit_p = limit;
  if (auto_p) *auto_p = p == 0;
}

// The limit depends on nrows, so the row count must be final when this runs. Both fields get the
// same value and replace what lp_install put there as a start.
void lp_set_update_limits(Environment *env, Problem *lp) {
  int limit = 0;
  lp_update_freq_param(env, lp->data->nrows, &limit, nullptr);
  lp->data->upd_limit_a = limit;
  lp->data->upd_limit_b = limit;
}

// ---- Install ----------------------------------------------------------------

int lp_data_complete(const ProblemData *d) {
  // Tests only that the needed arrays are there, not what they hold. Names are asked for only
  // where their name space is not 0, and range values, column types and rims may be absent.
  // Returns 1 when complete, else 0.
  if (!d->name || !d->obj || !d->rhs || !d->sense || !d->matbeg || !d->matcnt || !d->matind ||
      !d->matval || !d->lb || !d->ub) {
    return 0;
  }
  if (d->rownamespace != 0 && (!d->rowname || !d->rownamestore)) return 0;
  if (d->colnamespace != 0 && (!d->colname || !d->colnamestore)) return 0;
  return 1;
}

namespace {

// Reads ncols_slk, so it belongs after the slack columns are counted. The arithmetic is in double,
// where 22 * nrows cannot wrap as it could in int.
int check_size_limits(const ProblemData *d) {
  const double m = d->nrows;
  const double space = d->colspace;
  if (m + d->ncols_slk > kLimitRowsPlusSlk) return ZLV_ERR_NO_MEMORY;
  if (m + space > kLimitRowsPlusSpace) return ZLV_ERR_NO_MEMORY;
  if (2.0 * space + 22.0 * m > kLimitFactorSize) return ZLV_ERR_NO_MEMORY;
  return 0;
}

// A new problem starts unscaled, or judged not to need scaling.
void start_unscaled(Environment *env, Problem *lp) {
  lp_simplex_hooks().scale_start(env, lp, run_general(env)->scaling);
}

// A column of the caller's matrix as a load takes it: inside the nonzero
// space (ZLV_ERR_BAD_ARGUMENT) with its row indices in range (ZLV_ERR_INDEX_RANGE).
int check_column(int b, int c, const int *matind, int numrows, int nzspace) {
  // The end is computed in 64 bits, so a begin and a count near the int limit cannot wrap past the
  // test. Begin 8 with count 3 in a space of 10 ends at 11 and is refused. This comes before the
  // loop, which would otherwise read matind outside the space.
  if (b < 0 || c < 0 || static_cast<int64_t>(b) + c > nzspace) return ZLV_ERR_BAD_ARGUMENT;
  for (int p = b; p < b + c; ++p) {
    if (matind[p] < 0 || matind[p] >= numrows) return ZLV_ERR_INDEX_RANGE;
  }
  return 0;
}

// One run of entries of the nonzero space: a column or a free row.
struct EntryRun {
  // The end is exclusive: begin 4 with count 3 is the run 4 .. 7. Both are 64 bits wide so that
  // begin plus count fits.
  int64_t begin, end;
};

// Whether runs, none of them empty, share a position; sorts them by begin
// when they are not in order already (the usual layout costs one pass).
bool runs_overlap(EntryRun *runs, size_t count) {
  auto by_begin = [](const EntryRun &a, const EntryRun &b) { return a.begin < b.begin; };
  if (!std::is_sorted(runs, runs + count, by_begin)) std::sort(runs, runs + count, by_begin);
  // After sorting it is enough to compare neighbours, since a shared position between distant runs
  // implies one between neighbours as well. [0,3), [5,8), [2,5) sorts to [0,3), [2,5), [5,8),
  // where 2 < 3 is an overlap. Runs that only touch, such as [0,3) and [3,5), are apart.
  for (size_t r = 1; r < count; ++r) {
    if (runs[r].begin < runs[r - 1].end) return true;
  }
  return false;
}

// Appends the non-empty runs beg[k] .. beg[k] + cnt[k] - 1 (k < count); false
// for a negative count or a run outside [0, nzspace).
bool collect_runs(int count, const int *beg, const int *cnt, int64_t nzspace, EntryRun *runs,
                  size_t *used) {
  for (int k = 0; k < count; ++k) {
    const int64_t b = beg[k], e = b + cnt[k];
    if (b < 0 || cnt[k] < 0 || e > nzspace) return false;
    // Empty runs are left out because they occupy nothing, yet would upset the neighbour test: an
    // empty run at 2 would seem to overlap [0,5). The position in runs carries on from earlier
    // calls through used, so the array needs room for all lists together.
    if (cnt[k] > 0) runs[(*used)++] = EntryRun{b, e};
  }
  return true;
}

// Whether the non-empty runs lie in [0, nzspace) in their order, each
// after the one before: the usual layout, told without scratch memory.
bool runs_in_order(int count, const int *beg, const int *cnt, int64_t nzspace, int64_t *end) {
  for (int k = 0; k < count; ++k) {
    const int64_t b = beg[k], e = b + cnt[k];
    if (cnt[k] < 0 || b < 0 || e > nzspace) return false;
    if (cnt[k] == 0) continue;
    // end carries over between calls, so free rows are compared with the last column as well.
    // False here does not mean the layout is bad, only that check_layout must look closer.
    if (b < *end) return false;
    *end = e;
  }
  return true;
}

// The columns (the first ncols of beg/cnt) and the free rows of a layout
// over a nonzero space inside it, none sharing a position with another:
// what every routine that reads, packs or spreads the entries relies on.
// ZLV_ERR_BAD_ARGUMENT otherwise, ZLV_ERR_NO_MEMORY without scratch memory.
int check_layout(int ncols, const int *beg, const int *cnt, int nfree, const int *freebeg,
                 const int *freecnt, int nzspace) {
  int64_t end = 0;
  // Only a layout out of order goes on to the sort. Begins {4, 0} with counts {2, 4} fail here
  // because 0 < 6, but sort to [0,4) and [4,6) and are accepted below. The free-row arrays are
  // read only when nfree is positive, so they may be null otherwise.
  if (runs_in_order(ncols, beg, cnt, nzspace, &end) &&
      (nfree <= 0 || runs_in_order(nfree, freebeg, freecnt, nzspace, &end)))
    return 0;
  const size_t total = static_cast<size_t>(std::max(ncols, 0)) + std::max(nfree, 0);
  if (total == 0) return 0;
  EntryRun *runs = mem_alloc_n<EntryRun>(total);
  if (!runs) return ZLV_ERR_NO_MEMORY;
  size_t used = 0;
  bool ok = collect_runs(ncols, beg, cnt, nzspace, runs, &used);
  // The free rows join the columns in the same list, because both draw on one nonzero space and a
  // free row must not share a position with a column either.
  if (ok && nfree > 0) ok = collect_runs(nfree, freebeg, freecnt, nzspace, runs, &used);
  if (ok) ok = !runs_overlap(runs, used);
  mem_free(runs);
  return ok ? 0 : ZLV_ERR_BAD_ARGUMENT;
}

// The caller's model that a load installs as it stands: senses the solver
// knows, columns inside the nonzero space and apart, row indices in range
// and no row twice in a column.  Counts and spaces that lp_install refuses itself are
// left to it.  Senses are reported with their position (negated code).
int load_checks(Environment *env, int numcols, int numrows, const char *sense,
                const int *matbeg, const int *matcnt, const int *matind, int colspace,
                int rowspace, int nzspace) {
  // Returning 0 is not approval: lp_install tests the same counts again and gives the error. Going
  // on here would read the arrays beyond the spaces they were declared with.
  if (numcols < 0 || numrows < 0 || numcols > colspace || numrows > rowspace || nzspace < 1) {
    return 0;
  }
  int st = lp_check_senses(env, numrows, sense);
  // Missing matrix arrays also return without an error of their own; lp_install then refuses them
  // with ZLV_ERR_NULL_POINTER through lp_data_complete.
  if (st != 0 || !matbeg || !matcnt || !matind) return st;
  for (int j = 0; j < numcols; ++j) {
    // Each column's place and row indices are tested first, so that the search for repeated rows
    // at the end works on positions and indices known to be in range.
    st = check_column(matbeg[j], matcnt[j], matind, numrows, nzspace);
    if (st != 0) return st;
  }
  st = check_layout(numcols, matbeg, matcnt, 0, nullptr, nullptr, nzspace);
  if (st != 0) return st;
  return lp_matrix_repeats(numcols, matbeg, matcnt, 0, matind);
}

}  // namespace

// lp_check_caller_model
int lp_check_caller_model(Environment *env, const Problem *lp) {
  // Problems whose arrays the library owns pass at once. The caller can still write to the arrays
  // of a loaded problem, so what held at the load is tested again before use.
  if (!lp_is_caller_memory(lp)) return 0;
  const ProblemData *d = lp->data;
  int st = load_checks(env, d->ncols, d->nrows, d->sense, d->matbeg, d->matcnt, d->matind,
                       d->colspace, d->rowspace, d->nzspace);
  // load_checks knows only the columns. With free rows the layout is tested once more with both,
  // since they share the nonzero space.
  if (!st && d->nfreerows > 0) {
    st = check_layout(d->ncols, d->matbeg, d->matcnt, d->nfreerows, d->rimbeg, d->rimcnt,
                      d->nzspace);
  }
  for (int i = 0; !st && !d->rngval && i < d->nrows; ++i)
    if (d->sense[i] == 'R') st = ZLV_ERR_NO_RANGE_VALUES;
  return st;
}

// Goes up to ncols_rng and so also covers the range columns the library laid in the caller's
// arrays. It looks at positions only: senses and row indices are the business of
// lp_check_caller_model.
int lp_check_caller_layout(const Problem *lp) {
  if (!lp_is_caller_memory(lp)) return 0;
  const ProblemData *d = lp->data;
  return check_layout(d->ncols_rng, d->matbeg, d->matcnt, d->nfreerows, d->rimbeg, d->rimcnt,
                      d->nzspace);
}

// Tests the matrix first, then the name pointers, then the names themselves. The first failure
// stops the chain and is the one returned.
int lp_check_caller_arrays(Environment *env, const Problem *lp) {
  if (!lp_is_caller_memory(lp)) return 0;
  const ProblemData *d = lp->data;
  int st = lp_check_caller_model(env, lp);
  if (!st && d->colname) st = lp_check_name_array(env, d->ncols, d->colname);
  if (!st && d->rowname) st = lp_check_name_array(env, d->nrows, d->rowname);
  if (!st) st = names_check_list(env, false, d->colname, d->ncols);
  if (!st) st = names_check_list(env, true, d->rowname, d->nrows);
  return st;
}

// Both ends are inclusive and are cut to the structural columns: with 5 columns, first = -2 and
// last = 9 test columns 0 to 4. Each column is tested alone, so overlaps between columns are not
// found here.
int lp_check_caller_columns(const Problem *lp, int first, int last) {
  if (!lp_is_caller_memory(lp)) return 0;
  const ProblemData *d = lp->data;
  for (int j = std::max(first, 0); j <= last && j < d->ncols; ++j) {
    const int st = check_column(d->matbeg[j], d->matcnt[j], d->matind, d->nrows, d->nzspace);
    if (st != 0) return st;
  }
  return 0;
}

// Builds a problem around the caller's arrays without copying them and returns null with *status
// set when that fails. The arrays must therefore stay in place as long as the problem lives, and
// they are written to: range columns go behind numcols. env must be valid, since its parameters
// are read and the problem is registered with it.
Problem *lp_install(Environment *env, int *status, const char *probname, int numcols,
                    int numrows, int numrims, int objsen, double *obj, double *rhs, char *sense,
                    int *matbeg, int *matcnt, int *matind, double *matval, double *lb, double *ub,
                    double *rngval, int *rimind, int *rimtype, int *rimbeg, int *rimcnt,
                    int *rimmatind, double *rimmatval, const char *dataname, const char *objname,
                    const char *rhsname, const char *rngname, const char *bndname,
                    char **colname, char *colnamestore, char **rowname, char *rownamestore,
                    char **rimname, char *rimnamestore, int colspace, int rowspace, int nzspace,
                    int rimspace, int rimnzspace, int colnamespace, int rownamespace,
                    int rimnamespace) {
  int st = 0;
  Problem *lp = nullptr;
  if (!probname) {
    st = ZLV_ERR_NULL_POINTER;
  } else if (numcols < 0 || numrows < 0 || numrims < 0) {
    st = ZLV_ERR_BAD_ARGUMENT;
  } else if (rowspace < 1 || colspace < 1 || nzspace < 1) {
    st = ZLV_ERR_SPACE_NOT_POSITIVE;
  } else if (numcols > colspace || numrows > rowspace) {
    // The internal arrays are sized by the spaces and filled for every row
    // and column: counts beyond the spaces would overrun them.
    st = ZLV_ERR_NO_SPACE;
  }
  if (st != 0) {
    *status = st;
    return nullptr;
  }

  // Zero-filled memory leaves the pointers not yet set at null, so the failure path can hand a
  // half-built problem to ZLVfreeprob.
  lp = mem_calloc_n<Problem>(1);
  if (!lp) {
    *status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  lp->self = lp;
  lp->self2 = lp;
  lp->family = env_family_root(env);
  // The problem stays in the caller's memory model throughout the install, so freeing it after a
  // failure leaves the caller's arrays alone. lp_create_owned switches the model only after
  // success.
  lp->memmodel = kMemCaller;
  ProblemData *d = mem_calloc_n<ProblemData>(1);
  if (!d) {
    st = ZLV_ERR_NO_MEMORY;
    goto fail;
  }
  lp->data = d;
  // The model-1 problem points at the caller's texts; it never writes them.
  d->name = const_cast<char *>(probname);
  d->nrows = numrows;
  d->ncols = numcols;
  d->nrims = numrims;
  d->rowspace = rowspace;
  d->colspace = colspace;
  d->rimspace = rimspace;
  d->nzspace = nzspace;
  d->rimnzspace = rimnzspace;
  d->rownamespace = rownamespace;
  d->colnamespace = colnamespace;
  d->rimnamespace = rimnamespace;
  d->objsen = objsen;
  d->obj = obj;
  d->rhs = rhs;
  d->sense = sense;
  d->dataname = const_cast<char *>(dataname);
  d->objname = const_cast<char *>(objname);
  d->rhsname = const_cast<char *>(rhsname);
  d->rngname = const_cast<char *>(rngname);
  d->bndname = const_cast<char *>(bndname);
  d->rowname = rowname;
  d->colname = colname;
  d->rimname = rimname;
  d->rownamestore = rownamestore;
  d->colnamestore = colnamestore;
  d->rimnamestore = rimnamestore;
  d->matbeg = matbeg;
  d->matcnt = matcnt;
  d->matind = matind;
  d->matval = matval;
  d->lb = lb;
  d->ub = ub;
  d->rngval = rngval;
  d->rimind = rimind;
  d->rimtype = rimtype;
  d->rimbeg = rimbeg;
  d->rimcnt = rimcnt;
  d->rimmatind = rimmatind;
  d->rimmatval = rimmatval;
  d->ncols_rng = numcols;
  d->ncols_slk = numcols;
  d->ncols_next = numcols;
  d->colname_next = -1;
  d->rowname_next = -1;
  d->general = 1;
  d->scale_mode = -1;
  d->lu_growth_a = run_general(env)->row_file_factor;
  d->lu_growth_b = run_general(env)->col_file_factor;
  d->upd_limit_a = 1;
  d->upd_limit_b = 0;
  d->tol_adapt = 1;
  d->tol_primal_ref = run_general(env)->adaptive_primal_tol;
  d->tol_primal = run_general(env)->adaptive_primal_tol;
  d->tol_dual_ref = run_general(env)->adaptive_dual_tol;
  d->tol_dual = run_general(env)->adaptive_dual_tol;

  // Must come before the sense search and the range columns, which read these arrays without
  // testing them for null.
  if (!lp_data_complete(d)) {
    st = ZLV_ERR_NULL_POINTER;
    goto fail;
  }
  // A ranged row needs its range value, which only the caller's arrays can
  // hold here: without them the row would count as an equality for the
  // optimizers and as no ranged row for the queries and writers.
  if (!rngval && std::find(sense, sense + numrows, 'R') != sense + numrows) {
    st = ZLV_ERR_NO_RANGE_VALUES;
    goto fail;
  }
  // The order matters: slacks are numbered after the range columns, the size limits need the slack
  // count, and the simple flag needs the bound kinds found along with the range columns.
  st = lp_add_range_columns(lp);
  if (st == 0) st = lp_add_slack_columns(lp);
  if (st == 0) st = check_size_limits(d);
  if (st != 0) goto fail;
  lp_update_simple_flag(lp);
  for (int r = 0; r < numrims; ++r) {
    // Rims of type 1 are free rows. Other code, such as lp_permute_cols, takes the first nfreerows
    // rims for them, so they must come before the rims of other types.
    if (rimtype && rimtype[r] == 1) ++d->nfreerows;
  }
  start_unscaled(env, lp);
  lp_set_update_limits(env, lp);
  st = lp_cache_create(&d->cache, numcols, numrows);
  // Registration is the last step that can fail, so a problem given up earlier was never listed
  // with the environment.
  if (st == 0) st = env_register_object(env, OWNED_PROBLEM, lp);
  if (st != 0) goto fail;
  *status = 0;
  return lp;

fail:
  // The status of the free itself is dropped, so that the caller gets the reason the install
  // failed.
  ZLVfreeprob(env, &lp);
  *status = st;
  return nullptr;
}

// Takes the arrays over only on complete success and then sets the caller's pointers to null. On
// failure the arrays stay with the caller and the pointers still hold them, so a caller can free
// its variables in both cases, as ZLVcreateprob does.
Problem *lp_create_owned(Environment *env, int *status, char **name_p, int numcols,
                         int numrows, int objsen, double **obj_p, double **rhs_p,
                         char **sense_p, int **matbeg_p, int **matcnt_p, int **matind_p,
                         double **matval_p, double **lb_p, double **ub_p, double **rngval_p,
                         char ***colname_p, char **colnamestore_p, char ***rowname_p,
                         char **rownamestore_p, int colspace, int rowspace, int nzspace,
                         int colnamespace, int rownamespace, char **ctype_p) {
  int st = 0;
  Problem *lp = lp_install(
      env, &st, *name_p, numcols, numrows, 0, objsen, *obj_p, *rhs_p, *sense_p, *matbeg_p,
      *matcnt_p, *matind_p, *matval_p, *lb_p, *ub_p, rngval_p ? *rngval_p : nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      colname_p ? *colname_p : nullptr, colnamestore_p ? *colnamestore_p : nullptr,
      rowname_p ? *rowname_p : nullptr, rownamestore_p ? *rownamestore_p : nullptr, nullptr,
      nullptr, colspace, rowspace, nzspace, 0, 0, colnamespace, rownamespace, 0);
  if (!lp) {
    *status = st;
    return nullptr;
  }
  if (ctype_p && *ctype_p) {
    st = lp_mip_column_hooks().load_ctype(env, lp, *ctype_p);
    if (st != 0) {
      // The problem is still in the caller's memory model: freeing it leaves
      // every array with the caller.
      ZLVfreeprob(env, &lp);
      *status = -st;
      return nullptr;
    }
    *ctype_p = nullptr;
  }
  // From here on lp_free_data frees the arrays, so the caller's pointers have to be cleared below;
  // otherwise both sides would own the same blocks.
  lp->memmodel = kMemOwned;
  *name_p = nullptr;
  *obj_p = nullptr;
  *rhs_p = nullptr;
  *sense_p = nullptr;
  *matbeg_p = nullptr;
  *matcnt_p = nullptr;
  *matind_p = nullptr;
  *matval_p = nullptr;
  *lb_p = nullptr;
  *ub_p = nullptr;
  // These arguments are optional: the pointer to the variable may itself be null.
  if (rngval_p) *rngval_p = nullptr;
  if (colname_p) *colname_p = nullptr;
  if (colnamestore_p) *colnamestore_p = nullptr;
  if (rowname_p) *rowname_p = nullptr;
  if (rownamestore_p) *rownamestore_p = nullptr;
  *status = 0;
  return lp;
}

// ---- Freeing ----------------------------------------------------------------

int lp_free_presolved(Environment *env, Problem *lp) {
  if (!env_is_valid(env) || !lp_is_valid_in(env, lp)) return 0;
  // The derived problem's start would be lost with it, so it is copied back first, but only when
  // the problem has no start of its own and no search state.
  if (!lp->start && lp->derived && lp->derived->start &&
      !lp_mip_column_hooks().has_search_state(lp)) {
    lp_copy_start(env, lp->derived, lp);
  }
  return ZLVfreeprob(env, &lp->derived);
}

// Frees the problem held in nodelp. Unlike lp_free_presolved it hands no start back.
int lp_free_child(Environment *env, Problem *lp) {
  if (!env_is_valid(env) || !lp_is_valid_in(env, lp)) return 0;
  return ZLVfreeprob(env, &lp->nodelp);
}

void lp_free_data(Environment *env, Problem *lp) {
  (void)env;
  if (!lp || !lp->data) return;
  ProblemData *d = lp->data;
  // These four groups are the library's own in either memory model, so they go before the model is
  // looked at.
  lp_drop_scale_factors(lp);
  lp_free_slack_list(lp);
  lp_free_bound_kinds(lp);
  lp_cache_free(&d->cache);
  // In the caller's model these arrays came in through lp_install and stay with the caller, who
  // frees them after the problem is gone.
  if (lp->memmodel == kMemOwned) {
    mem_free(d->rimind);
    mem_free(d->rimtype);
    mem_free(d->rimbeg);
    mem_free(d->rimcnt);
    mem_free(d->rimmatind);
    mem_free(d->rimmatval);
    mem_free(d->dataname);
    mem_free(d->objname);
    mem_free(d->rhsname);
    mem_free(d->rngname);
    mem_free(d->bndname);
    mem_free(d->rimname);
    mem_free(d->rimnamestore);
    mem_free(d->name);
    mem_free(d->obj);
    mem_free(d->rhs);
    mem_free(d->sense);
    mem_free(d->matbeg);
    mem_free(d->matcnt);
    mem_free(d->matind);
    mem_free(d->matval);
    mem_free(d->lb);
    mem_free(d->ub);
    mem_free(d->rngval);
    mem_free(d->colname);
    mem_free(d->colnamestore);
    mem_free(d->rowname);
    mem_free(d->rownamestore);
    mem_free(d->ctype);
  }
  // The cut sets are always the library's, also in the caller's memory model.
  cutset_free(&d->usercuts);
  cutset_free(&d->lazycons);
  mem_free(lp->data);
}

// Frees what hangs on the problem first and its data last, so that the earlier steps still find
// lp->data. With free_self at 0 the record itself remains, emptied, and its self mark is kept.
void lp_free_contents(Environment *env, Problem **lp_p, int free_self) {
  Problem *lp = *lp_p;
  if (!lp) return;
  if (lp->data) {
    // These copies are not among the arrays a caller hands in, so they are freed in both memory
    // models.
    mem_free(lp->data->pre_lb);
    mem_free(lp->data->pre_ub);
  }
  inval_routine_run(INV_QP_FREE, env, lp);
  inval_routine_run(INV_BARRIER_FREE, env, lp);
  lp_free_presolved(env, lp);
  lp_free_child(env, lp);
  inval_routine_run(INV_MIP_FREE_DATA, env, lp);
  // A presolve record kept across changes goes with the problem itself.
  inval_routine_run(free_self ? INV_PRE_RELEASE : INV_PRE_FREE, env, lp);
  inval_routine_run(INV_FREE_PIVROW, env, lp);
  inval_routine_run(INV_FREE_PARTITIONED, env, lp);
  inval_routine_run(INV_FREE_ROWWISE, env, lp);
  inval_routine_run(INV_DUAL_FREE, env, lp);
  lp_free_iis(lp);
  inval_routine_run(INV_PRIMAL_FREE, env, lp);
  lp_simplex_state_free(lp);
  inval_routine_run(INV_LU_FREE, env, lp);
  lp_free_solution(lp);
  lp_free_start(lp);
  lp_free_protected(lp);
  lp_free_data(env, lp);
  for (int t = 0; lp->clones && t < lp->nclones; ++t) {
    // A clone may outlive its source. Without this its clone_slot would point into the array freed
    // below, and freeing the clone later would write there.
    if (lp->clones[t]) lp->clones[t]->clone_slot = nullptr;
  }
  mem_free(lp->clones);
  lp->nclones = 0;
  if (free_self) {
    // A clone of strong branching empties its place among its source's clones.
    Problem **slot = lp->clone_slot;
    lp->self = nullptr;
    mem_free(*lp_p);
    // The place is emptied only while it still holds this problem, so one that has been refilled
    // or cleared is left alone. slot was read before the record was freed.
    if (slot && *slot == lp) *slot = nullptr;
  }
}

// ---- Reallocation -----------------------------------------------------------

namespace {

// Resizes one of the caller's arrays: on success the new block is stored in
// the problem and through the caller's pointer.
template <typename T>
bool grow_caller(T **field, T **caller_p, int space) {
  // If the resize fails, neither pointer is changed, so the problem and the caller still agree on
  // the array.
  T *grown = mem_realloc_n(*field, space);
  if (!grown) return false;
  *field = grown;
  *caller_p = grown;
  return true;
}

// Resizes one of the library's arrays (nothing when absent).
template <typename T>
bool grow_own(T **field, int space) {
  if (!*field) return true;
  T *grown = mem_realloc_n(*field, space);
  if (!grown) return false;
  *field = grown;
  return true;
}

// Resizes an optional array of the caller's: when the problem has it, the
// caller's pointer must be given and match.
template <typename T>
int grow_optional(T **field, T **caller_p, int space) {
  if (!*field) return 0;
  // The pointer is compared before anything is resized. A caller holding another address could not
  // be told where the array moved.
  if (!caller_p || *caller_p != *field) return ZLV_ERR_POINTER_MISMATCH;
  return grow_caller(field, caller_p, space) ? 0 : ZLV_ERR_NO_MEMORY;
}

// A scale-factor array; the applied vector follows it when in use.
bool grow_scale(double **factors, double **applied, int space) {
  // Whether the factors are applied must be noted before the resize, since the comparison needs
  // the old address. In an unscaled problem applied stays null; otherwise it would keep pointing
  // to the old block.
  const bool in_use = *applied && *applied == *factors;
  if (!grow_own(factors, space)) return false;
  if (in_use) *applied = *factors;
  return true;
}

int grow_columns(Problem *lp, double **obj_p, int **matbeg_p, int **matcnt_p, double **lb_p,
                 double **ub_p, char ***colname_p, char **ctype_p, int space) {
  ProblemData *d = lp->data;
  if (!obj_p || !matbeg_p || !matcnt_p || !lb_p || !ub_p) return ZLV_ERR_NULL_POINTER;
  // The needed pointers are all compared before the first resize, so a mismatch among them changes
  // nothing.
  if (*obj_p != d->obj || *matbeg_p != d->matbeg || *matcnt_p != d->matcnt || *lb_p != d->lb ||
      *ub_p != d->ub) {
    return ZLV_ERR_POINTER_MISMATCH;
  }
  bool ok = grow_caller(&d->obj, obj_p, space);
  // The resize stands before ok in the expression so that it runs even after an earlier one
  // failed. Each array that did grow is already stored in both places, and the larger block does
  // no harm because colspace is raised only when everything has succeeded.
  ok = grow_caller(&d->matbeg, matbeg_p, space) && ok;
  ok = grow_caller(&d->matcnt, matcnt_p, space) && ok;
  ok = grow_caller(&d->lb, lb_p, space) && ok;
  ok = grow_caller(&d->ub, ub_p, space) && ok;
  ok = grow_own(&d->colend, space) && ok;
  ok = grow_own(&d->lbkind, space) && ok;
  ok = grow_own(&d->ubkind, space) && ok;
  if (!ok) return ZLV_ERR_NO_MEMORY;
  int st = grow_optional(&d->colname, colname_p, space);
  if (st == 0) st = grow_optional(&d->ctype, ctype_p, space);
  if (st != 0) return st;
  ok = grow_scale(&d->colscale_fac, &d->colscale, space);
  // The start's column arrays are indexed like the columns and have to grow along with them, or
  // columns added within the new space would run past their ends.
  if (StartRecord *s = lp->start) {
    ok = grow_own(&s->colstat, space) && ok;
    ok = grow_own(&s->x, space) && ok;
    ok = grow_own(&s->dj, space) && ok;
    ok = grow_own(&s->pnorm_col, space) && ok;
  }
  return ok ? 0 : ZLV_ERR_NO_MEMORY;
}

// Works like grow_columns for what is sized by rows. That includes the slack list and, in the
// start, the dual norms with their heads; range values and row names are resized only if the
// problem has them.
int grow_rows(Problem *lp, double **rhs_p, char **sense_p, double **rngval_p,
              char ***rowname_p, int space) {
  ProblemData *d = lp->data;
  if (!rhs_p || !sense_p) return ZLV_ERR_NULL_POINTER;
  if (*rhs_p != d->rhs || *sense_p != d->sense) return ZLV_ERR_POINTER_MISMATCH;
  bool ok = grow_caller(&d->rhs, rhs_p, space);
  ok = grow_caller(&d->sense, sense_p, space) && ok;
  ok = grow_own(&d->slackrow, space) && ok;
  ok = grow_own(&d->slackcoef, space) && ok;
  if (!ok) return ZLV_ERR_NO_MEMORY;
  int st = grow_optional(&d->rngval, rngval_p, space);
  if (st == 0) st = grow_optional(&d->rowname, rowname_p, space);
  if (st != 0) return st;
  ok = grow_scale(&d->rowscale_fac, &d->rowscale, space);
  if (StartRecord *s = lp->start) {
    ok = grow_own(&s->rowstat, space) && ok;
    ok = grow_own(&s->slack, space) && ok;
    ok = grow_own(&s->pi, space) && ok;
    ok = grow_own(&s->pnorm_row, space) && ok;
    ok = grow_own(&s->dnorm, space) && ok;
    ok = grow_own(&s->dnorm_head, space) && ok;
  }
  return ok ? 0 : ZLV_ERR_NO_MEMORY;
}

// Grows a name store and moves the count name pointers with it.
int grow_names(char ***names, char **store, int storespace, int count, char ***names_p,
               char **store_p, int space) {
  // A problem loaded without names has no store to enlarge, and asking for one is an error here,
  // not a request to create it.
  if (storespace == 0 || !*store || !*names) return ZLV_ERR_NULL_POINTER;
  if (!names_p || !store_p) return ZLV_ERR_NULL_POINTER;
  if (*names_p != *names || *store_p != *store) return ZLV_ERR_POINTER_MISMATCH;
  // The old address is kept as a number because the block may be gone after the resize. A name
  // keeps its distance from the base: with the store moving from 1000 to 5000, a name at 1012 is
  // found at 5012. Null names stay null.
  const uintptr_t old_base = reinterpret_cast<uintptr_t>(*store);
  if (!grow_caller(store, store_p, space)) return ZLV_ERR_NO_MEMORY;
  char *base = *store;
  for (int k = 0; k < count; ++k) {
    char *&name = (*names)[k];
    if (name) name = base + (reinterpret_cast<uintptr_t>(name) - old_base);
  }
  return 0;
}

}  // namespace

// Spaces only grow; a request at or below the present space leaves that space as it is. The first
// error ends the work, and arrays resized up to then stay resized, with the caller's pointers
// already following them.
int lp_realloc_worker(Environment *env, Problem *lp, double **obj_p, double **rhs_p,
                      char **sense_p, int **matbeg_p, int **matcnt_p, int **matind_p,
                      double **matval_p, double **lb_p, double **ub_p, double **rngval_p,
                      char ***colname_p, char **colnamestore_p, char ***rowname_p,
                      char **rownamestore_p, char **ctype_p, int colspace, int rowspace,
                      int nzspace, int colnamespace, int rownamespace) {
  ProblemData *d = lp->data;
  if (colspace < 1 || rowspace < 1 || nzspace < 1) return ZLV_ERR_SPACE_NOT_POSITIVE;
  // There are no parameters through which moved rim arrays could be handed back to the caller, so
  // a problem with rim data is refused before anything is changed.
  if (d->rimind || d->rimtype || d->rimbeg || d->rimcnt || d->rimmatind || d->rimmatval ||
      d->rimname || d->rimnamestore) {
    return ZLV_ERR_CANNOT_REALLOCATE_PROBLEM_RIM_DATA;
  }
  lp_invalidate(env, lp, colspace > d->colspace ? 2 : 1);
  int st = 0;
  if (colspace > d->colspace) {
    st = grow_columns(lp, obj_p, matbeg_p, matcnt_p, lb_p, ub_p, colname_p, ctype_p, colspace);
    if (st != 0) return st;
  }
  if (rowspace > d->rowspace) {
    st = grow_rows(lp, rhs_p, sense_p, rngval_p, rowname_p, rowspace);
    if (st != 0) return st;
  }
  if (nzspace > d->nzspace) {
    if (!matind_p || !matval_p) return ZLV_ERR_NULL_POINTER;
    if (*matind_p != d->matind || *matval_p != d->matval) return ZLV_ERR_POINTER_MISMATCH;
    bool ok = grow_caller(&d->matind, matind_p, nzspace);
    ok = grow_caller(&d->matval, matval_p, nzspace) && ok;
    if (!ok) return ZLV_ERR_NO_MEMORY;
  }
  if (colnamespace > d->colnamespace) {
    st = grow_names(&d->colname, &d->colnamestore, d->colnamespace, d->ncols, colname_p,
                    colnamestore_p, colnamespace);
    if (st != 0) return st;
  }
  if (rownamespace > d->rownamespace) {
    st = grow_names(&d->rowname, &d->rownamestore, d->rownamespace, d->nrows, rowname_p,
                    rownamestore_p, rownamespace);
    if (st != 0) return st;
  }
  // The quadratic part is resized while d->colspace still holds the old value. ZLVreallocprob
  // turns away problems the library owns, so this branch serves other callers.
  if (lp->memmodel == kMemOwned && lp->qp && colspace > d->colspace) {
    st = lp_qp_column_hooks().grow(lp, colspace, nzspace > d->nzspace ? nzspace : d->nzspace);
    if (st != 0) return st;
  }
  // The new spaces are recorded only here, after the resizes above have succeeded. Until then the
  // old, smaller values stand and hold for the arrays whether they grew or not. With colspace 10,
  // a request for 8 leaves 10.
  if (colspace > d->colspace) d->colspace = colspace;
  if (rowspace > d->rowspace) d->rowspace = rowspace;
  if (nzspace > d->nzspace) d->nzspace = nzspace;
  if (colnamespace > d->colnamespace) d->colnamespace = colnamespace;
  if (rownamespace > d->rownamespace) d->rownamespace = rownamespace;
  return 0;
}

// Copies a problem by way of the exported create and copy calls, so the result owns its arrays
// whatever the memory model of the source. With names false the row and column names are left out.
// status_p may be null.
Problem *lp_clone(Environment *env, Problem *lp, bool names, int *status_p) {
  int st = 0;
  Problem *clone = nullptr;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else if (!lp_is_valid_in(env, lp)) {
    st = ZLV_ERR_NO_PROBLEM;
  } else {
    st = lp_flush_cache(env, lp);
  }
  // The arrays of a loaded problem are copied as they stand: what the copy
  // could not even read is refused first.
  if (st == 0) st = lp_check_caller_model(env, lp);
  if (st == 0) {
    const ProblemData *src = lp->data;
    clone = ZLVcreateprob(env, &st, src->name);
    // The exported calls below report their own failures: pass them on negated.
    st = -st;
    if (st == 0) {
      // A copy without growth room: an inner run with none.  The data check
      // stays off: the copy takes what the problem holds, which may lie
      // otherwise than a copy is given it (a loaded problem's columns in
      // any order, Q's columns where a change found room, a value the check
      // refuses stored while it was off).
      RunScope exact(env);
      GeneralParamBlock *g = exact.general();
      g->row_growth = g->col_growth = g->nz_growth = 0;
      g->data_check = 0;
      st = -ZLVcopylpwnames(env, clone, src->ncols, src->nrows, src->objsen, src->obj, src->rhs,
                            src->sense, src->matbeg, src->matcnt, src->matind, src->matval,
                            src->lb, src->ub, src->rngval, names ? src->colname : nullptr,
                            names ? src->rowname : nullptr);
      if (st == 0) {
        clone->data->objoffset = src->objoffset;
        st = -ZLVcopyobjname(env, clone, src->objname);
      }
      if (st == 0) st = lp_mip_column_hooks().clone(env, clone, lp);
      if (st == 0) st = lp_qp_column_hooks().clone(env, clone, lp);
    }
    // The source holds scaled values: the copy keeps them with factors of
    // its own where they are what its first run would compute, else it is
    // multiplied back with the source's factors, lent for the purpose.
    if (st == 0 && lp_is_scaled(lp)) {
      if (!lp_simplex_hooks().clone_keeps_scaling(clone, lp)) {
        ProblemData *cd = clone->data;
        // The copy holds the source's factors only for the one call below. They must be taken away
        // again before the copy can be freed, because freeing a problem drops its scale factors
        // and would take the source's with them.
        cd->rowscale_fac = cd->rowscale = src->rowscale_fac;
        cd->colscale_fac = cd->colscale = src->colscale_fac;
        lp_simplex_hooks().matrix_unapply(clone);
        cd->rowscale_fac = cd->rowscale = nullptr;
        cd->colscale_fac = cd->colscale = nullptr;
      }
      // The range columns' bounds depend on whether the copy is scaled and with which factors, so
      // they are laid again once that is settled.
      st = lp_add_range_columns(clone);
    }
    if (st != 0) ZLVfreeprob(env, &clone);
  }
  error_report(env, &st);
  if (status_p) *status_p = st;
  return clone;
}

// Takes down what identifies the matrix as it stands, to be compared later by lp_matrix_key_holds.
// The key keeps addresses only to compare them and owns nothing.
MatrixKey lp_matrix_key(const Problem *lp) {
  const ProblemData *d = lp->data;
  MatrixKey k;
  k.stamp = lp->matrix_stamp;
  k.data = d;
  k.matval = d->matval;
  k.scaled = lp_is_scaled(lp);
  k.nrows = d->nrows;
  k.ncols_rng = d->ncols_rng;
  k.ncols_slk = d->ncols_slk;
  k.ncols_next = d->ncols_next;
  return k;
}

bool lp_matrix_key_holds(const MatrixKey &key, const Problem *lp) {
  const MatrixKey now = lp_matrix_key(lp);
  // Each field has to match. An array that moved or a changed column count shows by itself, but a
  // coefficient overwritten in place shows only through the stamp, so such a change has to alter
  // the stamp.
  return key.stamp == now.stamp && key.data == now.data && key.matval == now.matval &&
         key.scaled == now.scaled && key.nrows == now.nrows && key.ncols_rng == now.ncols_rng &&
         key.ncols_slk == now.ncols_slk && key.ncols_next == now.ncols_next;
}

// Infinite bounds are returned as stored, since dividing them could bring them under the threshold
// and make them look finite. With a column factor of 0.5, a stored bound of 3 is returned as 6.
double lp_unscaled_bound(const Problem *lp, const double *bound, int j) {
  const double v = bound[j];
  if (!lp_is_scaled(lp) || std::fabs(v) >= kBoundThreshold) return v;
  return v / lp->data->colscale[j];
}

// ---- Exported ---------------------------------------------------------------

extern "C" {

ZLV_EXPORT ZLVlp ZLVcreateprob(ZLVenv env, int *status_p, const char *name) {
  int st = 0;
  Problem *lp = nullptr;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else if (!name) {
    st = ZLV_ERR_NULL_POINTER;
  } else {
    const size_t len = std::strlen(name);
    if (static_cast<double>(len) + 1.0 > kLimitNameLength) {
      st = ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
    } else {
      // The arrays have one element although the problem has no rows or columns, because
      // lp_install refuses spaces below 1. All are allocated before any is tested, so one cleanup
      // below serves both outcomes.
      char *copy = mem_alloc_n<char>(len + 1);
      double *obj = mem_alloc_n<double>(1);
      double *rhs = mem_alloc_n<double>(1);
      char *sense = mem_alloc_n<char>(1);
      int *matbeg = mem_alloc_n<int>(1);
      int *matcnt = mem_alloc_n<int>(1);
      int *matind = mem_alloc_n<int>(1);
      double *matval = mem_alloc_n<double>(1);
      double *lb = mem_alloc_n<double>(1);
      double *ub = mem_alloc_n<double>(1);
      if (!copy || !obj || !rhs || !sense || !matbeg || !matcnt || !matind || !matval || !lb ||
          !ub) {
        st = ZLV_ERR_NO_MEMORY;
      } else {
        std::memcpy(copy, name, len + 1);
        lp = lp_create_owned(env, &st, &copy, 0, 0, 1, &obj, &rhs, &sense, &matbeg, &matcnt,
                             &matind, &matval, &lb, &ub, nullptr, nullptr, nullptr, nullptr,
                             nullptr, 1, 1, 1, 0, 0, nullptr);
      }
      // On success the problem took the arrays over and cleared the variables.
      mem_free(copy);
      mem_free(obj);
      mem_free(rhs);
      mem_free(sense);
      mem_free(matbeg);
      mem_free(matcnt);
      mem_free(matind);
      mem_free(matval);
      mem_free(lb);
      mem_free(ub);
    }
  }
  error_report(env, &st);
  if (status_p) *status_p = st;
  return lp;
}

// The problem uses the caller's arrays directly, and the range columns are written into them. With
// 5 columns and 2 ranged rows, colspace must be at least 7 and nzspace must leave 2 positions
// after the last entry, or the load fails with ZLV_ERR_NO_SPACE. There is no status argument:
// failure returns null and is reported through the environment.
ZLV_EXPORT ZLVlp ZLVloadprob(ZLVenv env, const char *probname, int numcols, int numrows,
                             int numrims, int objsen, double *obj, double *rhs, char *sense,
                             int *matbeg, int *matcnt, int *matind, double *matval, double *lb,
                             double *ub, double *rngval, int *rimind, int *rimtype, int *rimbeg,
                             int *rimcnt, int *rimmatind, double *rimmatval,
                             const char *dataname, const char *objname, const char *rhsname,
                             const char *rngname, const char *bndname, char **colname,
                             char *colnamestore, char **rowname, char *rownamestore,
                             char **rimname, char *rimnamestore, int colspace, int rowspace,
                             int nzspace, int rimspace, int rimnzspace, int colnamespace,
                             int rownamespace, int rimnamespace) {
  int st = 0;
  Problem *lp = nullptr;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else {
    // The contents are tested before lp_install, which itself looks at counts, spaces, missing
    // arrays and range values but not at indices or overlaps.
    st = load_checks(env, numcols, numrows, sense, matbeg, matcnt, matind, colspace, rowspace,
                     nzspace);
    if (st == 0) st = names_check_list(env, false, colname, numcols);
    if (st == 0) st = names_check_list(env, true, rowname, numrows);
  }
  if (st == 0) {
    lp = lp_install(env, &st, probname, numcols, numrows, numrims, objsen, obj, rhs, sense,
                    matbeg, matcnt, matind, matval, lb, ub, rngval, rimind, rimtype, rimbeg,
                    rimcnt, rimmatind, rimmatval, dataname, objname, rhsname, rngname, bndname,
                    colname, colnamestore, rowname, rownamestore, rimname, rimnamestore,
                    colspace, rowspace, nzspace, rimspace, rimnzspace, colnamespace,
                    rownamespace, rimnamespace);
  }
  error_report(env, &st);
  return lp;
}

ZLV_EXPORT ZLVlp ZLVloadlp(ZLVenv env, const char *probname, int numcols, int numrows,
                           int objsen, double *obj, double *rhs, char *sense, int *matbeg,
                           int *matcnt, int *matind, double *matval, double *lb, double *ub,
                           double *rngval, int colspace, int rowspace, int nzspace) {
  // Name spaces of 0 tell lp_data_complete not to ask for names, which is why the null name arrays
  // pass.
  return ZLVloadprob(env, probname, numcols, numrows, 0, objsen, obj, rhs, sense, matbeg, matcnt,
                     matind, matval, lb, ub, rngval, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, colspace, rowspace, nzspace, 0, 0, 0, 0,
                     0);
}

ZLV_EXPORT ZLVlp ZLVloadlpwnames(ZLVenv env, const char *probname, int numcols, int numrows,
                                 int objsen, double *obj, double *rhs, char *sense, int *matbeg,
                                 int *matcnt, int *matind, double *matval, double *lb,
                                 double *ub, double *rngval, char **colname, char *colnamestore,
                                 char **rowname, char *rownamestore, int colspace, int rowspace,
                                 int nzspace, int colnamespace, int rownamespace) {
  return ZLVloadprob(env, probname, numcols, numrows, 0, objsen, obj, rhs, sense, matbeg, matcnt,
                     matind, matval, lb, ub, rngval, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, colname, colnamestore,
                     rowname, rownamestore, nullptr, nullptr, colspace, rowspace, nzspace, 0, 0,
                     colnamespace, rownamespace, 0);
}

ZLV_EXPORT ZLVlp ZLVcloneprob(ZLVenv env, ZLVlp lp, int *status_p) {
  return lp_clone(env, lp, true, status_p);
}

// Takes only problems in the caller's memory model, whose owner needs the new addresses. After
// success, and also after an error part of the way, the caller must go on with the pointers as
// they now stand in its variables.
ZLV_EXPORT int ZLVreallocprob(ZLVenv env, ZLVlp lp, double **obj_p, double **rhs_p,
                              char **sense_p, int **matbeg_p, int **matcnt_p, int **matind_p,
                              double **matval_p, double **lb_p, double **ub_p, double **rngval_p,
                              char ***colname_p, char **colnamestore_p, char ***rowname_p,
                              char **rownamestore_p, char **ctype_p, int colspace, int rowspace,
                              int nzspace, int colnamespace, int rownamespace) {
  int st = 0;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else if (!lp_type_is_modifiable(lp) || !lp_made_in(env, lp)) {
    st = ZLV_ERR_NOT_SINGLE_PROBLEM;
  } else if (!lp_is_caller_memory(lp)) {
    st = ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  } else if (lp_is_qp(lp)) {
    st = ZLV_ERR_NOT_FOR_QP;
  } else {
    st = lp_realloc_worker(env, lp, obj_p, rhs_p, sense_p, matbeg_p, matcnt_p, matind_p,
                           matval_p, lb_p, ub_p, rngval_p, colname_p, colnamestore_p, rowname_p,
                           rownamestore_p, ctype_p, colspace, rowspace, nzspace, colnamespace,
                           rownamespace);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVunloadprob(ZLVenv env, ZLVlp *lp_p) {
  int st = 0;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else if (lp_p && lp_is_valid(*lp_p) && !lp_made_in(env, *lp_p)) {
    st = ZLV_ERR_NO_PROBLEM;
  } else if (lp_p && *lp_p && !lp_is_caller_memory(*lp_p)) {
    st = ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  } else {
    // The arrays go back to the caller, who would otherwise be left with scaled values. This must
    // come before the free, which drops the factors.
    if (lp_p && *lp_p) lp_simplex_hooks().unscale(env, *lp_p);
    // ZLVfreeprob reports its own failures, so its status is negated to mark it as already
    // reported. A null lp_p comes this way too and gets ZLV_ERR_NULL_POINTER from there.
    st = -ZLVfreeprob(env, lp_p);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVfreeprob(ZLVenv env, ZLVlp *lp_p) {
  int st = 0;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else if (!lp_p) {
    // Only the address of the variable must not be null. A variable that holds null is accepted,
    // and the call then returns 0 without freeing anything.
    st = ZLV_ERR_NULL_POINTER;
  } else if (lp_is_valid(*lp_p) && !lp_made_in(env, *lp_p)) {
    st = ZLV_ERR_NO_PROBLEM;
  } else {
    // The address is kept for the registry below. By then the record is freed, so lp serves only
    // as a key and must not be followed.
    Problem *lp = *lp_p;
    lp_free_contents(env, lp_p, 1);
    // The registry that lists it may be another of the family's (a worker's
    // problem freed by the caller's environment).
    if (lp) env_unregister_in_family(env, OWNED_PROBLEM, lp);
  }
  return error_return(env, st);
}

}  // extern "C"

// Closing an environment frees the problems still registered with it.
void problem_records_register() {
  // ZLVfreeprob wants the address of a variable, so the registered object goes into a local one
  // first. The status is dropped, as the closing has no use for it here.
  env_owned_free_register(OWNED_PROBLEM, [](Environment *env, void *object) {
    auto *lp = static_cast<Problem *>(object);
    ZLVfreeprob(env, &lp);
  });
}
