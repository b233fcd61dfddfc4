// Starting bases: the dispatcher, the slack basis, and the primal and dual
// crash, which look for a nearly triangular basis with many structural
// columns.
//
// Internal columns: structural and range columns below ncols_rng (matrix
// columns), the slacks of 'L'/'G' rows up to ncols_slk (one per row, in row
// order), and slacks added for a run from ncols_slk on.
#include "simplex/common/crash.h"

#include <cmath>
#include <utility>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sort.h"
#include "factor/lu.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Equality-phase coefficients of the dual crash must lie this close to 1.0;
// reduced costs above it in magnitude exclude a column from the dual crash.
constexpr double kUnitCoefTol = 1e-10;
constexpr double kDjZeroTol = 1e-10;
// Objective weighting of the primal order: 1 / (100 E) with E the largest
// objective magnitude, applied when E exceeds kObjectiveMin.
constexpr double kObjectiveScale = 100.0;
constexpr double kObjectiveMin = 1e-10;

inline int max_int(int a, int b) { return a > b ? a : b; }

inline bool has_lower(const ProblemData *d, int j) { return d->lbkind[j] != kBoundInfinite; }
inline bool has_upper(const ProblemData *d, int j) { return d->ubkind[j] != kBoundInfinite; }


// Order class of a structural or range column: 1 free, 2 half-bounded away
// from zero, 3 half-bounded at or across zero, 4 boxed.
int bound_class(const ProblemData *d, int j) {
  const bool lo = has_lower(d, j);
  const bool up = has_upper(d, j);
  if (!lo && !up) return 1;
  if (lo && up) return 4;
  if (lo) return d->lb[j] < 0.0 ? 2 : 3;
  return d->ub[j] > 0.0 ? 2 : 3;
}

// Lays columns 0 .. ncols_slk - 1 into order class by class (slacks in
// class 3), each class sorted by ascending key.
void order_by_class(const ProblemData *d, const double *keys, int *order) {
  const int nrng = d->ncols_rng;
  const int nslk = d->ncols_slk;
  int first[5] = {0, 0, 0, 0, 0};
  for (int j = 0; j < nrng; ++j) ++first[bound_class(d, j)];
  first[3] += nslk - nrng;
  // Class starts: class c begins after all lower classes.
  int pos[5];
  int at = 0;
  for (int c = 1; c <= 4; ++c) {
    pos[c] = at;
    at += first[c];
  }
  int start[5];
  for (int c = 1; c <= 4; ++c) start[c] = pos[c];
  for (int j = 0; j < nslk; ++j) order[pos[j < nrng ? bound_class(d, j) : 3]++] = j;
  for (int c = 1; c <= 4; ++c) sort_by_dbl_key(pos[c] - start[c], keys, order + start[c]);
}

// The record of a row pivoted by its slack.
inline void slack_row_record(CrashRow &r, double limit) {
  r.limit = limit;
  r.cnt = 1;
  r.pivoted = 1;
}

void clear_rows(CrashRow *rows, int m) {
  for (int i = 0; i < m; ++i) rows[i] = CrashRow{0.0, 0, 0};
}

// Every 'L'/'G' slack becomes basic in order; its row is pivoted.
void take_all_slacks(const ProblemData *d, int *cstat, int *head, int *count, CrashRow *rows,
                     double limit) {
  for (int j = d->ncols_rng; j < d->ncols_slk; ++j) {
    cstat[j] = COL_BASIC;
    head[(*count)++] = j;
    slack_row_record(rows[d->slackrow[j - d->ncols_rng]], limit);
  }
}

// Drops the run's added slacks, then gives every unpivoted row a new slack
// column as its basic column while the basis is short.
void fill_with_slacks(Problem *lp, int *cstat, int *head, int *count, CrashRow *rows) {
  slack_count_reset(lp);
  crash_fill_slacks(lp, cstat, head, count, rows);
}

// ---- Primal crash --------------------------------------------------------------

struct PrimalWork {
  int *order = nullptr;
  int *excluded = nullptr;
  int32_t *keep = nullptr;
  int32_t *row_flag = nullptr;
  CrashRow *rows = nullptr;

  bool alloc(int m, int nslk) {
    const int len = max_int(m, nslk);
    order = mem_alloc_n<int>(len);
    excluded = mem_calloc_n<int>(len);
    keep = mem_alloc_n<int32_t>(m);
    row_flag = mem_alloc_n<int32_t>(m);
    rows = mem_alloc_n<CrashRow>(m);
    return order && excluded && keep && row_flag && rows;
  }
  ~PrimalWork() {
    mem_free(order);
    mem_free(excluded);
    mem_free(keep);
    mem_free(row_flag);
    mem_free(rows);
  }
};

// Factors the partial basis and keeps only the columns that received a pivot;
// the dropped ones go back to their nonbasic status and are excluded.
// Returns true when the basis was rebuilt from the kept columns.
bool keep_independent_columns(Environment *env, Problem *lp, int *cstat, int *head, int *count,
                              PrimalWork &w, double threshold, double tol, double slack_limit) {
  const CrashFactorWork fw{w.keep, w.row_flag, w.rows, w.excluded};
  const int rc = crash_keep_factored(env, lp, cstat, head, count, fw, threshold, tol,
                                     slack_limit, slack_limit, nullptr);
  return rc == 0 || rc == kStatusSingularRepaired;
}

}  // namespace

// ---- Partial bases -----------------------------------------------------------------

void crash_fill_slacks(Problem *lp, int *cstat, int *head, int *count, CrashRow *rows) {
  const int m = lp->data->nrows;
  for (int i = 0; i < m && *count < m; ++i) {
    if (rows[i].pivoted) continue;
    const int j = slack_column_add(lp, i);
    if (j < 0) return;
    cstat[j] = COL_BASIC;
    head[(*count)++] = j;
    rows[i].pivoted = 1;
  }
}

int crash_keep_factored(Environment *env, Problem *lp, int *cstat, int *head, int *count,
                        const CrashFactorWork &w, double threshold, double tol, double row_limit,
                        double slack_limit, int *dropped) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int rc = lu_factor(env, lp, *count, head, w.keep, w.row_flag, nullptr, threshold, tol);
  if (rc != 0 && rc != kStatusSingularRepaired) return rc;
  for (int i = 0; i < m; ++i) w.rows[i] = CrashRow{row_limit, 0, w.row_flag[i]};
  int kept = 0;
  for (int k = 0; k < *count; ++k) {
    const int j = head[k];
    if (!w.keep[k]) {
      if (j < d->ncols_rng)
        crash_default_status(d, j, cstat);
      else
        cstat[j] = COL_AT_LOWER;
      w.excluded[j] = 1;
      continue;
    }
    head[kept++] = j;
    if (j < d->ncols_rng) {
      for (int p = d->matbeg[j]; p < d->colend[j]; ++p) ++w.rows[d->matind[p]].cnt;
    } else {
      CrashRow &r = w.rows[d->slackrow[j - d->ncols_rng]];
      ++r.cnt;
      r.limit = slack_limit;
    }
  }
  if (dropped) *dropped = *count - kept;
  *count = kept;
  return rc;
}

// ---- Statuses and sorts ----------------------------------------------------------

void crash_default_status(const ProblemData *d, int j, int *cstat) {
  const bool lo = has_lower(d, j);
  const bool up = has_upper(d, j);
  if (lo && up) {
    const double l = d->lb[j];
    const double u = d->ub[j];
    if (l == 0.0 || (u != 0.0 && std::fabs(u) > std::fabs(l)))
      cstat[j] = COL_AT_LOWER;
    else
      cstat[j] = COL_AT_UPPER;  // a tie goes to the upper bound
  } else if (lo) {
    cstat[j] = COL_AT_LOWER;
  } else if (up) {
    cstat[j] = COL_AT_UPPER;
  } else {
    cstat[j] = COL_FREE;
  }
}

void crash_status_by_sign(const ProblemData *d, int j, int *cstat, const double *dj) {
  if (has_lower(d, j) && has_upper(d, j))
    cstat[j] = dj[j] >= 0.0 ? COL_AT_LOWER : COL_AT_UPPER;
  else
    crash_default_status(d, j, cstat);
}

void crash_sort_by_int_key(int n, const int *key, int *index) {
  shell_sort(
      n, [&](int a, int b) { return key[index[a]] < key[index[b]]; },
      [&](int a, int b) { std::swap(index[a], index[b]); });
}

void crash_sort_by_dbl_key(int n, const double *key, int *index) {
  shell_sort(
      n, [&](int a, int b) { return key[index[a]] > key[index[b]]; },
      [&](int a, int b) { std::swap(index[a], index[b]); });
}

// ---- Candidate orders --------------------------------------------------------------

int primal_crash_order(Environment *env, const ProblemData *d, int *order,
                       const double *key_base) {
  const int nrng = d->ncols_rng;
  const int nslk = d->ncols_slk;
  double *keys = mem_alloc_n<double>(nslk);
  if (!keys) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < nslk; ++j) keys[j] = key_base ? key_base[j] : 0.0;
  for (int j = 0; j < nrng; ++j) {
    const bool lo = has_lower(d, j);
    switch (bound_class(d, j)) {
      case 2:
        keys[j] += lo ? d->lb[j] : -d->ub[j];
        break;
      case 3:
        keys[j] = lo ? d->lb[j] : -d->ub[j];
        break;
      case 4:
        keys[j] += d->lb[j] - d->ub[j];
        break;
      default:
        break;
    }
  }
  // Objective weighting: cheap columns first for the objective's direction.
  const int weighting = env && run_general(env) ? run_general(env)->crash : 0;
  if (weighting != 0) {
    double largest = 0.0;
    for (int j = 0; j < nrng; ++j) largest = std::fmax(largest, std::fabs(d->obj[j]));
    if (largest > kObjectiveMin) {
      double o = d->objsen / (kObjectiveScale * largest);
      if (weighting < 0) o = -o;
      for (int j = 0; j < nrng; ++j) keys[j] += o * d->obj[j];
    }
  }
  order_by_class(d, keys, order);
  mem_free(keys);
  return 0;
}

int dual_crash_order(const ProblemData *d, int *order) {
  const int nrng = d->ncols_rng;
  const int nslk = d->ncols_slk;
  double *keys = mem_alloc_n<double>(nslk);
  if (!keys) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < nrng; ++j) {
    keys[j] = d->colend[j] - d->matbeg[j];
    const bool lo = has_lower(d, j);
    switch (bound_class(d, j)) {
      case 2:
      case 3:
        keys[j] += lo ? d->lb[j] : -d->ub[j];
        break;
      case 4:
        keys[j] += d->lb[j] - d->ub[j];
        break;
      default:
        break;
    }
  }
  for (int j = nrng; j < nslk; ++j) keys[j] = 1.0;
  order_by_class(d, keys, order);
  mem_free(keys);
  return 0;
}

// ---- Triangular pass ---------------------------------------------------------------

void crash_triangular_pass(Problem *lp, int *cstat, int *head, int *count, const int *order,
                           int order_len, CrashRow *rows, const int *excluded) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int nrng = d->ncols_rng;
  const int *colmark = lp->splx ? lp->splx->colmark : nullptr;
  const int *matind = d->matind;
  const double *matval = d->matval;
  int basic = *count;
  for (int k = 0; k < order_len && basic < m; ++k) {
    const int j = order[k];
    if (cstat[j] == COL_BASIC) continue;
    if (colmark && j < d->ncols_slk && colmark[j] == kMarkFixed) continue;
    if (excluded && excluded[j]) continue;

    int row = -1;
    double pivot = 0.0;
    if (j < nrng) {
      const int beg = d->matbeg[j];
      const int end = d->colend[j];
      // A large entry in a row no chosen column touches keeps the basis
      // triangular.
      double best = kCrashUnitEntry;
      for (int p = beg; p < end; ++p) {
        const CrashRow &r = rows[matind[p]];
        if (r.pivoted || r.cnt != 0) continue;
        const double a = std::fabs(matval[p]);
        if (a > best) {
          best = a;
          row = matind[p];
        }
      }
      if (row < 0) {
        // Otherwise: no entry may break a pivoted row's limit; take the
        // largest entry in an unpivoted row.
        bool blocked = false;
        best = kCrashMinEntry;
        for (int p = beg; p < end; ++p) {
          const CrashRow &r = rows[matind[p]];
          const double a = std::fabs(matval[p]);
          if (r.pivoted) {
            if (a > r.limit) {
              blocked = true;
              break;
            }
          } else if (a > best) {
            best = a;
            row = matind[p];
          }
        }
        if (blocked || row < 0) continue;
      }
      pivot = best;
      for (int p = beg; p < end; ++p) ++rows[matind[p]].cnt;
    } else {
      row = d->slackrow[j - nrng];
      if (rows[row].pivoted) continue;
      pivot = kCrashNoLimit;
      ++rows[row].cnt;
    }
    cstat[j] = COL_BASIC;
    head[basic++] = j;
    rows[row].pivoted = 1;
    rows[row].limit = kCrashLimitFactor * pivot;
  }
  *count = basic;
}

// ---- Slack basis -------------------------------------------------------------------

void crash_slack_basis(Problem *lp, int *cstat, int *head) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (d->general)
      crash_default_status(d, j, cstat);
    else
      cstat[j] = COL_AT_LOWER;
  }
  int next = d->ncols_rng;
  bool every_row = true;
  for (int i = 0; i < m; ++i) {
    if (d->sense[i] == 'E' || d->sense[i] == 'R') {
      every_row = false;
      continue;
    }
    cstat[next] = COL_BASIC;
    head[i] = next++;
  }
  if (every_row) return;
  slack_count_reset(lp);
  for (int i = 0; i < m; ++i) {
    if (d->sense[i] != 'E' && d->sense[i] != 'R') continue;
    const int j = slack_column_add(lp, i);
    cstat[j] = COL_BASIC;
    head[i] = j;
  }
}

// ---- Primal crash ------------------------------------------------------------------

int primal_crash(Environment *env, Problem *lp, int *cstat, int *head) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int nrng = d->ncols_rng;
  const int nslk = d->ncols_slk;
  PrimalWork w;
  int status = w.alloc(m, nslk) ? 0 : ZLV_ERR_NO_MEMORY;
  double threshold = 0.0, tol = 0.0;
  crash_factor_settings(lp, &threshold, &tol);
  const int crash_param = run_general(env)->crash;
  double slack_limit = kCrashNoLimit;
  bool check = true;

  for (int attempt = 0; status == 0; ++attempt) {
    for (int j = 0; j < nrng; ++j) crash_default_status(d, j, cstat);
    for (int j = nrng; j < d->ncols_next; ++j) cstat[j] = COL_AT_LOWER;
    clear_rows(w.rows, m);
    int count = 0;
    if (crash_param <= 1) take_all_slacks(d, cstat, head, &count, w.rows, slack_limit);

    for (int j = 0; j < nslk; ++j) w.excluded[j] = 0;
    bool ordered = false;
    if (count < m) {
      status = primal_crash_order(env, d, w.order, nullptr);
      if (status != 0) break;
      ordered = true;
      crash_triangular_pass(lp, cstat, head, &count, w.order, nslk, w.rows, w.excluded);
    }

    // While the crash covers at most seven tenths of the rows, keep only
    // columns that factor, and try the pass again around them.
    if (check && ordered && count > 0 && 10 * count <= 7 * m &&
        keep_independent_columns(env, lp, cstat, head, &count, w, threshold, tol, slack_limit)) {
      crash_triangular_pass(lp, cstat, head, &count, w.order, nslk, w.rows, w.excluded);
    }

    fill_with_slacks(lp, cstat, head, &count, w.rows);
    if (count < m) {
      status = kCrashNoBasis;
      break;
    }

    double cond = 0.0;
    double refactor_threshold = threshold;
    const int rc = lu_refactor_repair(env, lp, &refactor_threshold, tol, 0, &cond);
    if ((rc == 0 || rc == kStatusSingularRepaired) && cond <= kCrashCondLimit) break;
    lu_reset(lp->lu);
    check = false;
    if (attempt == 0) {
      crash_message(env, "Using conservative initial basis.\n");
      slack_limit = kCrashConservative;
      continue;
    }
    crash_message(env, "Using unit initial basis.\n");
    status = kCrashNoBasis;
  }
  if (status != 0) crash_message(env, "Primal crash basis not built.\n");
  return status;
}

// ---- Dual crash ----------------------------------------------------------------

namespace {

struct DualWork {
  int *row_count = nullptr;  // [m] columns of an eligible row, -1 for the others
  int *row_start = nullptr;  // [m + 1] start of each row's column list
  int *row_cols = nullptr;   // the column lists
  int *rows_sorted = nullptr;  // [m] eligible rows
  int *order = nullptr;
  int *excluded = nullptr;   // column marks of the equality phase, then exclusions
  CrashRow *rows = nullptr;

  ~DualWork() {
    mem_free(row_count);
    mem_free(row_start);
    mem_free(row_cols);
    mem_free(rows_sorted);
    mem_free(order);
    mem_free(excluded);
    mem_free(rows);
  }
};

// Equality rows whose structural coefficients are all +1.0: counts and the
// lists of their columns.  Returns the number of eligible rows, -1 when out
// of memory.
int unit_equality_rows(const ProblemData *d, DualWork &w) {
  const int m = d->nrows;
  int *count = w.row_count;
  for (int i = 0; i < m; ++i) count[i] = d->sense[i] == 'E' ? 0 : -1;
  for (int j = 0; j < d->ncols_rng; ++j) {
    for (int p = d->matbeg[j]; p < d->colend[j]; ++p) {
      const int i = d->matind[p];
      if (count[i] < 0) continue;
      if (std::fabs(d->matval[p] - 1.0) > kUnitCoefTol)
        count[i] = -1;
      else
        ++count[i];
    }
  }
  int eligible = 0;
  int total = 0;
  for (int i = 0; i < m; ++i) {
    w.row_start[i] = total;
    if (count[i] < 0) continue;
    w.rows_sorted[eligible++] = i;
    total += count[i];
  }
  w.row_start[m] = total;
  if (eligible == 0) return 0;
  w.row_cols = mem_alloc_n<int>(total);
  if (!w.row_cols) return -1;
  // Bucket the columns by row (the order array serves as fill cursor).
  int *fill = w.order;
  for (int i = 0; i < m; ++i) fill[i] = w.row_start[i];
  for (int j = 0; j < d->ncols_rng; ++j) {
    for (int p = d->matbeg[j]; p < d->colend[j]; ++p) {
      const int i = d->matind[p];
      if (count[i] >= 0) w.row_cols[fill[i]++] = j;
    }
  }
  return eligible;
}

// Makes one column of each usable unit equality row basic: rows in ascending
// column count, a row sharing a column with a used row skipped, the column of
// the smallest reduced cost chosen and the row's reduced costs shifted by it.
void equality_phase(const ProblemData *d, int eligible, int crash_param, double *dj, int *cstat,
                    int *head, int *count, DualWork &w) {
  int *marked = w.excluded;
  for (int j = 0; j < d->ncols_slk; ++j) marked[j] = 0;
  crash_sort_by_int_key(eligible, w.row_count, w.rows_sorted);
  for (int k = 0; k < eligible; ++k) {
    const int i = w.rows_sorted[k];
    const int *cols = w.row_cols + w.row_start[i];
    const int n = w.row_count[i];
    bool shared = false;
    for (int q = 0; q < n && !shared; ++q) shared = marked[cols[q]] != 0;
    if (shared) continue;
    double smallest = kCrashNoLimit;
    int chosen = -1;
    for (int q = 0; q < n; ++q) {
      if (dj[cols[q]] < smallest) {
        smallest = dj[cols[q]];
        chosen = cols[q];
      }
    }
    if (chosen < 0) continue;  // an empty row has no column to offer
    if (crash_param == 1 && !(smallest < 0.0)) continue;
    for (int q = 0; q < n; ++q) {
      dj[cols[q]] -= smallest;
      marked[cols[q]] = 1;
    }
    cstat[chosen] = COL_BASIC;
    head[(*count)++] = chosen;
    w.rows[i] = CrashRow{kCrashEqualityLimit, n, 1};
  }
}

}  // namespace

int dual_crash(Environment *env, Problem *lp, int *cstat, int *head) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int nrng = d->ncols_rng;
  const int nslk = d->ncols_slk;
  double *dj = lp->solution ? lp->solution->dj : nullptr;
  const int crash_param = run_general(env)->crash;
  DualWork w;
  w.row_count = mem_alloc_n<int>(m);
  w.row_start = mem_alloc_n<int>(static_cast<size_t>(m) + 1);
  w.rows_sorted = mem_alloc_n<int>(m);
  w.order = mem_alloc_n<int>(max_int(m, nslk));
  w.excluded = mem_calloc_n<int>(nslk);
  w.rows = mem_alloc_n<CrashRow>(m);
  int status = 0;
  int eligible = 0;
  if (!dj) {
    status = kCrashNoBasis;
  } else if (!w.row_count || !w.row_start || !w.rows_sorted || !w.order || !w.excluded ||
             !w.rows) {
    status = ZLV_ERR_NO_MEMORY;
  } else {
    eligible = unit_equality_rows(d, w);
    if (eligible < 0) status = ZLV_ERR_NO_MEMORY;
  }

  int count = 0;
  if (status == 0) {
    for (int j = 0; j < nrng; ++j) cstat[j] = COL_AT_LOWER;
    for (int j = nrng; j < d->ncols_next; ++j) cstat[j] = COL_AT_LOWER;
    clear_rows(w.rows, m);
    if (crash_param <= 1) take_all_slacks(d, cstat, head, &count, w.rows, kCrashNoLimit);
    for (int j = 0; j < nrng; ++j) dj[j] = d->objsen * d->obj[j];
    if (eligible > 0) equality_phase(d, eligible, crash_param, dj, cstat, head, &count, w);
    for (int j = 0; j < nrng; ++j) {
      if (cstat[j] != COL_BASIC) crash_status_by_sign(d, j, cstat, dj);
    }
    // Only columns whose reduced cost is zero may still become basic.
    for (int j = 0; j < nrng; ++j) w.excluded[j] = std::fabs(dj[j]) > kDjZeroTol ? 1 : 0;
    for (int j = nrng; j < nslk; ++j) w.excluded[j] = 0;
    if (count < m) {
      status = dual_crash_order(d, w.order);
      if (status == 0)
        crash_triangular_pass(lp, cstat, head, &count, w.order, nslk, w.rows, w.excluded);
    }
  }
  if (status == 0) {
    fill_with_slacks(lp, cstat, head, &count, w.rows);
    if (count < m) status = kCrashNoBasis;
  }
  if (status != 0) crash_message(env, "Dual crash basis not built.\n");
  return status;
}

// ---- Dispatcher ----------------------------------------------------------------

void initial_basis_dispatch(Environment *env, Problem *lp, int *cstat, int *head, int advanced) {
  Solution *sol = lp->solution;
  if (lp_has_simplex_solution(lp)) {
    sol->has_basis = 0;
    if (advanced) return;  // the run starts from the basis it holds
  }
  if (sol) {
    sbuf_clear(&sol->psb);
    sbuf_clear(&sol->dsb);
  }
  lp_invalidate(env, lp, CHG_CRASH);
  const int method = sol ? sol->method : 0;
  if (advanced) {
    if (start_has_basis(lp) && advanced_basis_load(env, lp, cstat, head) == 0) return;
    if (method == kMethodPrimal && start_has_x(lp) &&
        primal_superbasis(env, lp, cstat, head) == 0)
      return;
    if (method == kMethodDual && start_has_pi(lp) && dual_superbasis(env, lp, cstat, head) == 0)
      return;
  }
  if (method == kMethodPrimal && primal_crash(env, lp, cstat, head) == 0) return;
  if (method == kMethodDual && dual_crash(env, lp, cstat, head) == 0) return;
  crash_slack_basis(lp, cstat, head);
}

void crash_factor_settings(const Problem *lp, double *threshold, double *tol) {
  const SimplexState *splx = lp->splx;
  *threshold = splx ? splx->markowitz : 0.01;
  *tol = splx ? splx->pivot_tol : 1e-8;
}

void crash_message(Environment *env, const char *text) {
  if (env && env->results_channel) ZLVmsgstr(env->results_channel, text);
}
