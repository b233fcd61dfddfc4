// Starts and norms: installing and copying starts, the basis and norm API,
// and the slacks and reduced costs that values imply.
#include "problem/start.h"

#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "problem/cache.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/presolve_hooks.h"
#include "problem/solution.h"
#include "problem/valid.h"

namespace {

// Frees a record that is not (or no longer) attached to a problem.
void free_record(StartRecord *&rec) {
  // A null record is normal here: lp_install_start clears its pointer once the problem owns the
  // record, and then calls this all the same. A partly built record is fine too, because it comes
  // zeroed from mem_calloc_n and the arrays not yet reached are still null.
  if (!rec) return;
  mem_free(rec->colstat);
  mem_free(rec->rowstat);
  mem_free(rec->x);
  mem_free(rec->slack);
  mem_free(rec->dj);
  mem_free(rec->pi);
  mem_free(rec->pnorm_col);
  mem_free(rec->pnorm_row);
  mem_free(rec->dnorm);
  mem_free(rec->dnorm_head);
  mem_free(rec);
}


// Statuses into rec (checked first when data checking is on).
int build_basis(Environment *env, const ProblemData *d, StartRecord *rec, const int *cstat,
                const int *rstat) {
  // With data checking off the statuses are copied as they come, so later readers cannot count on
  // them being in range or on the number of basic variables.
  if (lp_data_check_on(env)) {
    int st = lp_check_basis_status(env, d->nrows, rstat);
    if (st == 0) st = lp_check_basis_status(env, d->ncols, cstat);
    if (st != 0) return st;
  }
  // The arrays are sized by rowspace and colspace, but only the first nrows and ncols entries are
  // filled; the rest stays uninitialised.
  rec->rowstat = mem_alloc_n<int>(d->rowspace);
  rec->colstat = mem_alloc_n<int>(d->colspace);
  // If just one allocation worked, it already hangs on rec, and lp_install_start releases it
  // through free_record. The other builders rely on the same cleanup.
  if (!rec->rowstat || !rec->colstat) return ZLV_ERR_NO_MEMORY;
  std::memcpy(rec->rowstat, rstat, sizeof(int) * d->nrows);
  std::memcpy(rec->colstat, cstat, sizeof(int) * d->ncols);
  return 0;
}

// Primal values and slacks into rec in stored form; *tmp receives the
// computed slacks when none were given (the caller frees it).
int build_primal(Environment *env, Problem *lp, StartRecord *rec, const double *x,
                 const double *slack, double **tmp) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int n = d->ncols;
  // The slacks are computed from the caller's x before any scaling, so from here on given and
  // computed slacks are in the same form and share the checks and the conversion below.
  if (!slack) {
    *tmp = mem_alloc_n<double>(m);
    if (!*tmp) return ZLV_ERR_NO_MEMORY;
    slack_from_x(lp, x, *tmp, 0);
    slack = *tmp;
  }
  if (lp_data_check_on(env)) {
    int st = lp_check_numbers(env, n, x);
    if (st == 0) st = lp_check_numbers(env, m, slack);
    if (st != 0) return st;
  }
  rec->slack = mem_alloc_n<double>(d->rowspace);
  rec->x = mem_alloc_n<double>(d->colspace);
  if (!rec->slack || !rec->x) return ZLV_ERR_NO_MEMORY;
  // Slacks are divided by the row factor and x is multiplied by the column factor. With a row
  // factor of 2 a slack of 6 is stored as 3; with a column factor of 4 an x of 3 is stored as 12.
  // start_values_to_caller applies the inverse, so the two must change together.
  if (lp_is_scaled(lp)) {
    for (int i = 0; i < m; ++i) rec->slack[i] = slack[i] / d->rowscale[i];
    for (int j = 0; j < n; ++j) rec->x[j] = x[j] * d->colscale[j];
  } else {
    std::memcpy(rec->slack, slack, sizeof(double) * m);
    std::memcpy(rec->x, x, sizeof(double) * n);
  }
  // Slacks of 'G' rows are kept with the opposite sign, scaled or not: the 3 from a slack of 6 and
  // a row factor of 2 ends up as -3.
  for (int i = 0; i < m; ++i) {
    if (d->sense[i] == 'G') rec->slack[i] = -rec->slack[i];
  }
  return 0;
}

// Duals and reduced costs into rec in stored form; *tmp as above (it holds
// one reduced cost for every column up to the range columns).
int build_dual(Environment *env, Problem *lp, StartRecord *rec, const double *dj,
               const double *pi, double **tmp) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int n = d->ncols;
  // dj_from_pi writes ncols_rng entries, range columns included, so a block of only ncols entries
  // could be overrun. Only the first ncols values are copied into the record.
  if (!dj) {
    *tmp = mem_alloc_n<double>(d->ncols_rng);
    if (!*tmp) return ZLV_ERR_NO_MEMORY;
    dj_from_pi(lp, pi, *tmp);
    dj = *tmp;
  }
  if (lp_data_check_on(env)) {
    int st = lp_check_numbers(env, n, dj);
    if (st == 0) st = lp_check_numbers(env, m, pi);
    if (st != 0) return st;
  }
  rec->pi = mem_alloc_n<double>(d->rowspace);
  rec->dj = mem_alloc_n<double>(d->colspace);
  if (!rec->pi || !rec->dj) return ZLV_ERR_NO_MEMORY;
  // Duals scale the opposite way to primal values: pi is multiplied by the row factor and dj
  // divided by the column factor. With factors 2 and 4, a pi of 3 is stored as 6 and a dj of 8 as
  // 2.
  if (lp_is_scaled(lp)) {
    for (int i = 0; i < m; ++i) rec->pi[i] = pi[i] * d->rowscale[i];
    for (int j = 0; j < n; ++j) rec->dj[j] = dj[j] / d->colscale[j];
  } else {
    std::memcpy(rec->pi, pi, sizeof(double) * m);
    std::memcpy(rec->dj, dj, sizeof(double) * n);
  }
  // When objsen is -1 both vectors are stored negated. The flip comes after dj_from_pi has run, so
  // that function works with pi in the caller's sign.
  if (d->objsen == -1) {
    for (int i = 0; i < m; ++i) rec->pi[i] = -rec->pi[i];
    for (int j = 0; j < n; ++j) rec->dj[j] = -rec->dj[j];
  }
  return 0;
}

// The handle tests and the merge shared by the exported functions; on
// success *lp_p is the resolved problem.
int enter(Environment *env, Problem **lp_p) {
  // The environment is tested first because resolving the problem uses it. Callers pass the
  // address of their own lp parameter, so whatever they do after a zero return acts on the
  // resolved problem.
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  return 0;
}

}  // namespace

// ---- Installing and copying ------------------------------------------------

int lp_install_start(Environment *env, Problem *lp, const int *cstat, const int *rstat,
                     const double *x, const double *slack, const double *dj,
                     const double *pi, int from_presolve) {
  // A basis counts only when both status arrays are given; a single one is ignored if x or pi is
  // present. Likewise slack is used only together with x, and dj only together with pi.
  const bool basis = cstat && rstat;
  if (!basis && !x && !pi) return ZLV_ERR_NULL_POINTER;
  // The new record is built and checked completely before it replaces the
  // old one, so that a failure leaves the previous start in place.
  StartRecord *rec = mem_calloc_n<StartRecord>(1);
  if (!rec) return ZLV_ERR_NO_MEMORY;
  double *tmp_slack = nullptr;
  double *tmp_dj = nullptr;
  int st = 0;
  // Each part is built only if the ones before it succeeded, so st keeps the first error and the
  // old start is not touched until all parts are ready.
  if (basis) st = build_basis(env, lp->data, rec, cstat, rstat);
  if (st == 0 && x) st = build_primal(env, lp, rec, x, slack, &tmp_slack);
  if (st == 0 && pi) st = build_dual(env, lp, rec, dj, pi, &tmp_dj);
  if (st == 0) {
    // The old record goes as a whole, including parts the new start does not supply: installing
    // only a basis drops earlier values and norms. Clearing rec after the hand-over keeps
    // free_record below from freeing what the problem now owns.
    lp_free_start(lp);
    lp->start = rec;
    rec = nullptr;
    lp_invalidate(env, lp, from_presolve ? CHG_START_FROM_PRESOLVE : CHG_START);
  }
  free_record(rec);
  // The computed slacks and reduced costs were copied into the record in stored form, so these
  // work arrays are released on success and on failure alike.
  mem_free(tmp_slack);
  mem_free(tmp_dj);
  return st;
}

// Undoes the conversions of build_primal and build_dual. Any output pointer may be null and is
// then skipped, and outputs whose part is missing from the start are left unwritten, so a caller
// has to test start_has_x and start_has_pi itself.
void start_values_to_caller(const Problem *lp, double *x, double *slack, double *dj,
                            double *pi) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  const int m = d->nrows;
  const int n = d->ncols;
  const bool scaled = lp_is_scaled(lp);
  if (start_has_x(lp)) {
    for (int j = 0; x && j < n; ++j) x[j] = scaled ? s->x[j] / d->colscale[j] : s->x[j];
    for (int i = 0; slack && i < m; ++i) {
      // The 'G' sign is undone before the row factor is applied: a stored -3 becomes 3, and with a
      // row factor of 2 the caller gets 6.
      const double v = d->sense[i] == 'G' ? -s->slack[i] : s->slack[i];
      slack[i] = scaled ? v * d->rowscale[i] : v;
    }
  }
  if (start_has_pi(lp)) {
    // Negating is its own inverse, so the same sign rule as in build_dual restores the caller's
    // duals.
    const double sign = d->objsen == -1 ? -1.0 : 1.0;
    for (int j = 0; dj && j < n; ++j) {
      const double v = sign * s->dj[j];
      dj[j] = scaled ? v * d->colscale[j] : v;
    }
    for (int i = 0; pi && i < m; ++i) {
      const double v = sign * s->pi[i];
      pi[i] = scaled ? v / d->rowscale[i] : v;
    }
  }
}

// Gives target a start equal to that of source by way of the caller's form. The two problems must
// have the same numbers of rows and columns; their scaling and objective sense may differ. The
// source keeps its own record.
int lp_copy_start(Environment *env, Problem *source, Problem *target) {
  if (!lp_is_valid(source) || !lp_is_valid(target)) return ZLV_ERR_NO_PROBLEM;
  if (!lp_has_start(source)) return kStatusNoStart;
  // Pending changes of the target are merged before the sizes are compared and before the
  // installer reads its dimensions and factors.
  int st = lp_flush_cache(env, target);
  if (st != 0) return st;
  const ProblemData *sd = source->data;
  const int m = sd->nrows;
  const int n = sd->ncols;
  if (m != target->data->nrows || n != target->data->ncols) return kStatusStartSizeMismatch;
  if (source == target) return 0;

  // The stored values are in the source's form (its factors, its sense, its
  // 'G' rows); they go to the installer in the caller's form, which it then
  // turns into the target's.  Where both forms agree the target's record is
  // the source's, bit for bit (the factors are powers of two).
  const StartRecord *s = source->start;
  const bool basis = start_has_basis(source);
  const bool primal = start_has_x(source);
  const bool dual = start_has_pi(source);
  // Arrays for parts the source does not have stay null, which lp_install_start takes as "not
  // given". That is why the allocation test below looks only at the parts that are present.
  int *cstat = basis ? mem_alloc_n<int>(n) : nullptr;
  int *rstat = basis ? mem_alloc_n<int>(m) : nullptr;
  double *x = primal ? mem_alloc_n<double>(n) : nullptr;
  double *slack = primal ? mem_alloc_n<double>(m) : nullptr;
  double *dj = dual ? mem_alloc_n<double>(n) : nullptr;
  double *pi = dual ? mem_alloc_n<double>(m) : nullptr;
  if ((basis && (!cstat || !rstat)) || (primal && (!x || !slack)) || (dual && (!dj || !pi))) {
    st = ZLV_ERR_NO_MEMORY;
  } else {
    if (basis) {
      std::memcpy(cstat, s->colstat, sizeof(int) * n);
      std::memcpy(rstat, s->rowstat, sizeof(int) * m);
    }
    start_values_to_caller(source, x, slack, dj, pi);
    st = lp_install_start(env, target, cstat, rstat, x, slack, dj, pi, 0);
  }
  // Norms can be added only now: the installer has just replaced the target's record, and the norm
  // routines require the basis it brought.
  if (st == 0) {
    // Failures here keep the installed start; they are not passed on.
    if (start_has_dnorms(source)) start_copy_dnorms(env, target, s->dnorm, s->dnorm_head, s->ndnorm);
    if (start_has_pnorms(source))
      start_copy_pnorms(env, target, s->pnorm_col, s->pnorm_row, s->npnorm);
  }
  mem_free(cstat);
  mem_free(rstat);
  mem_free(x);
  mem_free(slack);
  mem_free(dj);
  mem_free(pi);
  return st;
}

// Carries x and pi over to the presolved problem and installs them there. Either may be null; with
// both null nothing is installed and the result is 0. No basis is passed on, and the installer
// derives slacks and reduced costs from the reduced problem's own data.
int lp_install_reduced_start(Environment *env, Problem *lp, const double *x, const double *pi) {
  Problem *red = lp_presolve_hooks().reduced(lp);
  if (!lp_is_valid(red)) return ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED;
  double *prex = nullptr;
  double *prepi = nullptr;
  int st = 0;
  // The crush functions report their own failures: pass them on negated.
  if (x) {
    prex = mem_alloc_n<double>(red->data->ncols);
    st = prex ? -lp_presolve_hooks().crushx(env, lp, x, prex) : ZLV_ERR_NO_MEMORY;
  }
  if (st == 0 && pi) {
    prepi = mem_alloc_n<double>(red->data->nrows);
    st = prepi ? -lp_presolve_hooks().crushpi(env, lp, pi, prepi) : ZLV_ERR_NO_MEMORY;
  }
  if (st == 0 && (prex || prepi)) {
    st = lp_install_start(env, red, nullptr, nullptr, prex, nullptr, nullptr, prepi, 0);
  }
  mem_free(prex);
  mem_free(prepi);
  return st;
}

// ---- Norms --------------------------------------------------------------------

int start_copy_dnorms(Environment *env, Problem *lp, const double *norms, const int *head,
                      int len) {
  if (!start_has_basis(lp)) return ZLV_ERR_NO_BASIS;
  int st = lp_flush_cache(env, lp);
  if (st != 0) return st;
  const ProblemData *d = lp->data;
  // The length is tested against nrows after the merge, since the merge can change the row count.
  // Null arrays are refused even for a length of 0; a length of 0 with valid pointers leaves the
  // start without dual norms.
  if (len > d->nrows) return ZLV_ERR_ARRAY_LENGTH_TOO_LONG;
  if (!norms || !head) return ZLV_ERR_NULL_POINTER;
  if (len < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (lp_data_check_on(env)) {
    st = lp_check_numbers(env, len, norms);
    // A head entry is a column index from 0 to ncols - 1, or -1 - i for row i. The limits passed
    // lie one beyond each end: with 3 rows and 5 columns valid heads run from -3 to 4, and the
    // limits are -4 and 5.
    if (st == 0) st = lp_check_head_indices(env, 'c', -d->nrows - 1, d->ncols, len, head);
    if (st != 0) return st;
  }
  StartRecord *s = lp->start;
  // Norms and heads are used as a pair, so if either array is missing both are allocated anew.
  // Existing arrays are reused, as they were sized by rowspace.
  if (!s->dnorm || !s->dnorm_head) {
    mem_free(s->dnorm);
    mem_free(s->dnorm_head);
    s->ndnorm = 0;
    s->dnorm = mem_alloc_n<double>(d->rowspace);
    s->dnorm_head = mem_alloc_n<int>(d->rowspace);
    if (!s->dnorm || !s->dnorm_head) {
      mem_free(s->dnorm);
      mem_free(s->dnorm_head);
      return ZLV_ERR_NO_MEMORY;
    }
  }
  // The count is zero while the arrays are rewritten and is set last, so it never covers a mix of
  // old and new entries.
  s->ndnorm = 0;
  std::memcpy(s->dnorm, norms, sizeof(double) * len);
  std::memcpy(s->dnorm_head, head, sizeof(int) * len);
  s->ndnorm = len;
  lp_invalidate(env, lp, CHG_DNORMS);
  return 0;
}

// Stores primal norms beside the basis in the start record. len counts the column norms only and
// may be less than ncols; rnorm must always hold one value for every row.
int start_copy_pnorms(Environment *env, Problem *lp, const double *cnorm, const double *rnorm,
                      int len) {
  int st = lp_flush_cache(env, lp);
  if (st != 0) return st;
  if (!start_has_basis(lp)) return ZLV_ERR_NO_BASIS;
  const ProblemData *d = lp->data;
  if (len > d->ncols) return ZLV_ERR_ARRAY_LENGTH_TOO_LONG;
  if (!cnorm || !rnorm) return ZLV_ERR_NULL_POINTER;
  if (len < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (lp_data_check_on(env)) {
    st = lp_check_numbers(env, len, cnorm);
    if (st == 0) st = lp_check_numbers(env, d->nrows, rnorm);
    if (st != 0) return st;
  }
  StartRecord *s = lp->start;
  // As with the dual norms, the two arrays are replaced together. They are sized by colspace and
  // rowspace, which leaves room for len column norms and nrows row norms.
  if (!s->pnorm_col || !s->pnorm_row) {
    mem_free(s->pnorm_col);
    mem_free(s->pnorm_row);
    s->npnorm = 0;
    s->pnorm_col = mem_alloc_n<double>(d->colspace);
    s->pnorm_row = mem_alloc_n<double>(d->rowspace);
    if (!s->pnorm_col || !s->pnorm_row) {
      mem_free(s->pnorm_col);
      mem_free(s->pnorm_row);
      return ZLV_ERR_NO_MEMORY;
    }
  }
  s->npnorm = 0;
  std::memcpy(s->pnorm_col, cnorm, sizeof(double) * len);
  std::memcpy(s->pnorm_row, rnorm, sizeof(double) * d->nrows);
  s->npnorm = len;
  return 0;
}

namespace {

// The dual norms of the basic variables in the order ZLVcopybasednorms takes
// them (basic columns, then basic rows): ZLV_ERR_NO_BASIS when a basic variable has no
// norm or the basis does not have exactly m basic variables.
int basic_dnorms(const Problem *lp, double *out) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  const int m = d->nrows;
  const int n = d->ncols;
  // map runs over all variables, columns first and then rows, and gives the position of each one's
  // norm, or -1 if it has none. This avoids searching the heads for every basic variable.
  int *map = mem_alloc_n<int>(n + m);
  if (!map) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < n + m; ++k) map[k] = -1;
  for (int k = 0; k < s->ndnorm; ++k) {
    const int h = s->dnorm_head[k];
    // Row heads are moved behind the columns: with n = 5, head -1 (row 0) becomes 5 and head -3
    // (row 2) becomes 7. If a variable appears twice, the later entry wins.
    const int v = h >= 0 ? h : n - h - 1;
    // Heads are only range-checked with data checking on: skip strays.
    if (v >= 0 && v < n + m) map[v] = k;
  }
  int st = 0;
  int cnt = 0;
  for (int v = 0; v < n + m && st == 0; ++v) {
    const int status = v < n ? s->colstat[v] : s->rowstat[v - n];
    if (status != COL_BASIC) continue;
    // Testing cnt before the write keeps out within its m entries even when the statuses name too
    // many basic variables. On failure the entries written so far remain in out.
    if (map[v] < 0 || cnt >= m) {
      st = ZLV_ERR_NO_BASIS;
    } else {
      out[cnt++] = s->dnorm[map[v]];
    }
  }
  if (st == 0 && cnt < m) st = ZLV_ERR_NO_BASIS;
  mem_free(map);
  return st;
}

}  // namespace

// ---- Exported functions ------------------------------------------------------

extern "C" {

ZLV_EXPORT int ZLVcopystart(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat,
                            const double *cprim, const double *rprim, const double *cdual,
                            const double *rdual) {
  int st = enter(env, &lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0) {
    const LpPresolveHooks &pre = lp_presolve_hooks();
    // A nonzero mark means a reduced problem is being kept. It is set to 2 for the time of the
    // installation below and returns to 1 afterwards; a mark of 0 skips that later step.
    if (pre.keep_mark(lp) != 0) {
      // The start goes to the reduced problem too; when that fails the
      // presolve data are given up rather than the call.
      const int rs = lp_install_reduced_start(env, lp, cprim, rdual);
      pre.set_keep_mark(lp, rs == 0 ? 2 : 0);
    }
    st = lp_install_start(env, lp, cstat, rstat, cprim, rprim, cdual, rdual, 0);
    if (pre.keep_mark(lp) != 0) {
      pre.set_keep_mark(lp, 1);
      // If the start was refused for the problem itself, the presolve data are released, since the
      // reduced problem may already have received the new values.
      if (st != 0) inval_routine_run(INV_PRE_FREE, env, lp);
    }
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVcopybase(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat) {
  int st = enter(env, &lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0) {
    // With no values passed, a null cstat or rstat makes the installer return ZLV_ERR_NULL_POINTER
    // and the old start stays.
    st = lp_install_start(env, lp, cstat, rstat, nullptr, nullptr, nullptr, nullptr, 0);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVcopybasednorms(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat,
                                 const double *dnorm) {
  int st = enter(env, &lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  // All three arrays are tested before anything is installed, so a missing dnorm does not cost the
  // problem its previous start.
  if (st == 0 && (!cstat || !rstat || !dnorm)) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) {
    st = lp_install_start(env, lp, cstat, rstat, nullptr, nullptr, nullptr, nullptr, 0);
  }
  if (st == 0) {
    const int m = lp->data->nrows;
    const int n = lp->data->ncols;
    // Builds the head that start_copy_dnorms needs from the statuses: basic columns in index
    // order, then basic rows as -1 - i. If column 1 and row 0 are basic and m = 2, head is {1,
    // -1}, so dnorm[0] belongs to column 1 and dnorm[1] to row 0.
    int *head = mem_alloc_n<int>(m);
    if (!head) st = ZLV_ERR_NO_MEMORY;
    int cnt = 0;
    for (int j = 0; j < n && st == 0; ++j) {
      if (cstat[j] != COL_BASIC) continue;
      if (cnt >= m) st = ZLV_ERR_NO_BASIS;
      else head[cnt++] = j;
    }
    for (int i = 0; i < m && st == 0; ++i) {
      if (rstat[i] != COL_BASIC) continue;
      if (cnt >= m) st = ZLV_ERR_NO_BASIS;
      else head[cnt++] = -1 - i;
    }
    // Exactly m basic variables are required, because m norms are passed on. The basis was
    // installed before this count, so an error from here on leaves it in place without norms.
    if (st == 0 && cnt < m) st = ZLV_ERR_NO_BASIS;
    if (st == 0) st = start_copy_dnorms(env, lp, dnorm, head, m);
    mem_free(head);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVcopydnorms(ZLVenv env, ZLVlp lp, const double *norm, const int *head,
                             int len) {
  int st = enter(env, &lp);
  if (st == 0) st = start_copy_dnorms(env, lp, norm, head, len);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVcopypnorms(ZLVenv env, ZLVlp lp, const double *cnorm, const double *rnorm,
                             int len) {
  int st = enter(env, &lp);
  if (st == 0) st = start_copy_pnorms(env, lp, cnorm, rnorm, len);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetbase(ZLVenv env, ZLVlp lp, int *cstat, int *rstat) {
  int st = enter(env, &lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0 && !start_has_basis(lp)) st = ZLV_ERR_NO_BASIS;
  // Either array may be null when the caller wants only the other; asking for neither is an error.
  if (st == 0 && !cstat && !rstat) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) {
    const StartRecord *s = lp->start;
    if (cstat) std::memcpy(cstat, s->colstat, sizeof(int) * lp->data->ncols);
    if (rstat) std::memcpy(rstat, s->rowstat, sizeof(int) * lp->data->nrows);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetbasednorms(ZLVenv env, ZLVlp lp, int *cstat, int *rstat, double *dnorm) {
  int st = enter(env, &lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0 && !start_has_basis(lp)) st = ZLV_ERR_NO_BASIS;
  if (st == 0 && !cstat && !rstat && !dnorm) st = ZLV_ERR_NULL_POINTER;
  // The norms are returned only if there is one for each row. basic_dnorms then still checks that
  // they belong to the variables that are basic now.
  if (st == 0 && dnorm && lp->start->ndnorm != lp->data->nrows) st = ZLV_ERR_NO_NORMS_AVAILABLE;
  if (st == 0) {
    const StartRecord *s = lp->start;
    if (cstat) std::memcpy(cstat, s->colstat, sizeof(int) * lp->data->ncols);
    if (rstat) std::memcpy(rstat, s->rowstat, sizeof(int) * lp->data->nrows);
    // This comes last, so if it fails the status arrays have already been filled although an error
    // is returned.
    if (dnorm) st = basic_dnorms(lp, dnorm);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetdnorms(ZLVenv env, ZLVlp lp, double *norm, int *head, int *len) {
  // The length is cleared before any test, so a call that fails reports 0 entries rather than
  // leaving an old value in place.
  if (len) *len = 0;
  int st = enter(env, &lp);
  if (st == 0 && !len) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0 && !start_has_dnorms(lp)) st = ZLV_ERR_NO_NORMS_AVAILABLE;
  if (st == 0) {
    const StartRecord *s = lp->start;
    *len = s->ndnorm;
    // norm and head are optional; passing both as null asks only for the length, which the caller
    // can use to size its arrays.
    if (norm) std::memcpy(norm, s->dnorm, sizeof(double) * s->ndnorm);
    if (head) std::memcpy(head, s->dnorm_head, sizeof(int) * s->ndnorm);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVgetpnorms(ZLVenv env, ZLVlp lp, double *cnorm, double *rnorm, int *len) {
  if (len) *len = 0;
  int st = enter(env, &lp);
  if (st == 0 && !len) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0 && !start_has_pnorms(lp)) st = ZLV_ERR_NO_NORMS_AVAILABLE;
  if (st == 0) {
    const StartRecord *s = lp->start;
    *len = s->npnorm;
    if (cnorm) std::memcpy(cnorm, s->pnorm_col, sizeof(double) * s->npnorm);
    // rnorm receives nrows values whatever *len says, as the returned length covers only the
    // column norms.
    if (rnorm) std::memcpy(rnorm, s->pnorm_row, sizeof(double) * lp->data->nrows);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVcangetbase(ZLVenv env, ZLVlp lp) {
  if (!env_is_valid(env)) {
    // The result here is a yes or no, so the error code goes to error_return and the caller just
    // gets 0. A problem that cannot be resolved also gives 0, but without an error being raised.
    error_return(env, ZLV_ERR_NO_ENVIRONMENT);
    return 0;
  }
  return lp_resolve_parent_in(env, &lp) && start_has_basis(lp) ? 1 : 0;
}

}  // extern "C"

// ---- Values derived from the data ----------------------------------------------------

void slack_from_x(Problem *lp, const double *x, double *slack, int include_range) {
  // Computes rhs minus row activity from x in the caller's form and returns slacks in the caller's
  // form. With include_range set, x must hold ncols_rng entries. Example without scaling: rhs 10,
  // coefficients 2 and 3, x = (1, 2) gives 10 - 2 - 6 = 2.
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int ncols = include_range ? d->ncols_rng : d->ncols;
  const bool scaled = lp_is_scaled(lp);
  for (int i = 0; i < m; ++i) slack[i] = d->rhs[i];
  for (int j = 0; j < ncols; ++j) {
    // Matrix and right-hand side are in stored form, so x is brought to that form for the sum, and
    // the row factors turn the finished slacks back afterwards.
    const double xj = scaled ? x[j] * d->colscale[j] : x[j];
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) slack[d->matind[p]] -= d->matval[p] * xj;
  }
  if (scaled) {
    for (int i = 0; i < m; ++i) slack[i] *= d->rowscale[i];
  }
  // When the range columns are left out of the sum, an 'R' row holds rhs minus activity, and its
  // sign is turned to give activity minus rhs: rhs 4 with activity 6 yields -2, returned as 2.
  if (!include_range && d->ncols_rng > d->ncols) {
    for (int i = 0; i < m; ++i) {
      if (d->sense[i] == 'R') slack[i] = -slack[i];
    }
  }
}

// Computes each objective coefficient less the column's product with pi, taking and returning the
// caller's form. dj needs ncols_rng entries, as range columns are included. Example without
// scaling: objective 5, coefficients 2 and 1, pi = (1, 2) gives 5 - 4 = 1.
void dj_from_pi(Problem *lp, const double *pi, double *dj) {
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  for (int j = 0; j < d->ncols_rng; ++j) {
    double sum = 0.0;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      sum += d->matval[p] * (scaled ? pi[i] * d->rowscale[i] : pi[i]);
    }
    dj[j] = d->obj[j] - sum;
    // The difference is formed in stored form; multiplying by the column factor reverses the
    // division that build_dual makes when it stores dj.
    if (scaled) dj[j] *= d->colscale[j];
  }
}
