// The solution report: ZLVsolwrite computes the lines of a simplex solution
// once and hands them to the callbacks of a file format; ZLVwritesol picks
// the format (binary or text) by type word or file name.
//
// Rows section: the objective row (number 1), then the rows with the free
// rows at the places recorded with them.  A row line holds the activity
// b - s (s the slack; the slack of a ranged row is its range column's value
// and enters negated), the slack, the row's limits and minus its dual value:
//   'L' [-inf, b]  "BS" or "UL";   'G' [b, inf]  "BS" or "LL";
//   'E' [b, b]     "BS" or "EQ";   'R' [b, b + r] (r > 0) or [b + r, b],
//                                      "UL" at its upper limit, "BS" or "LL".
// Columns section: activity, cost, bounds and reduced cost, the status by
// the column's basis status ("EQ" for a nonbasic column with equal bounds).
// For a solution that is not primal feasible, violated items show "**" and
// the objective row the objective of the basic solution.
#include "files/sol_write.h"

#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "files/write_common.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// A ranged row's slack is shown negated unless it is this close to 0.
constexpr double kRangeSlackZero = 1e-10;
// A nonbasic column whose bounds differ by at most this is shown "EQ".
constexpr double kFixedGap = 1e-10;
// Longest type word of ZLVwritesol.
constexpr int kSolTypeMaxChars = 3;

struct Report {
  Environment *env;
  Problem *lp;
  const ProblemData *d;
  const SolutionWriterCallbacks *cb;
  WriteNames cols, rows, rims;
  double *x, *pi, *slack, *dj;
  bool feasible;
  double opt_tol, feas_tol;
  int number;  // of the last line written
};

int line(Report &r, char flag, const char *name, const char *status, double v1, double v2,
         double lower, double upper, double v5) {
  return r.cb->line(r.cb->handle, flag, ++r.number, name, status, v1, v2, lower, upper, v5);
}

// Objective of the basic solution: costs times the column values (nonbasic
// columns rest at their bounds).
double basic_objective(const Report &r) {
  double z = 0.0;
  for (int j = 0; j < r.d->ncols; ++j) z += write_obj(r.d, j) * r.x[j];
  return z;
}

int free_row_line(Report &r, int k) {
  const ProblemData *d = r.d;
  double activity = 0.0;
  for (int p = d->rimbeg[k]; p < d->rimbeg[k] + d->rimcnt[k]; ++p)
    activity += d->matval[p] * r.x[d->matind[p]];
  return line(r, ' ', r.rims.name[k], "BS", activity, 0.0 - activity, -kSolInfiniteLimit,
              kSolInfiniteLimit, 0.0);
}

int row_line(Report &r, int i) {
  const ProblemData *d = r.d;
  const char sense = d->sense[i];
  const int stat = r.lp->start->rowstat[i];
  const bool basic = stat == COL_BASIC;
  const double b = write_rhs(d, i);
  double s = r.slack[i];
  if (sense == 'R' && std::fabs(s) > kRangeSlackZero) s = -s;
  const double activity = b - s;
  double lower = b, upper = b;
  const char *status = basic ? "BS" : "EQ";
  bool violated = std::fabs(s) > r.feas_tol;
  if (sense == 'L') {
    lower = -kSolInfiniteLimit;
    status = basic ? "BS" : "UL";
    violated = s < -r.feas_tol;
  } else if (sense == 'G') {
    upper = kSolInfiniteLimit;
    status = basic ? "BS" : "LL";
    violated = s > r.feas_tol;
  } else if (sense == 'R') {
    const double range = d->rngval ? d->rngval[i] : 0.0;
    (range > 0.0 ? upper : lower) = b + range;
    status = stat == COL_AT_UPPER ? "UL" : basic ? "BS" : "LL";
    violated = basic && (activity < lower - r.feas_tol || activity > upper + r.feas_tol);
  }
  if (!r.feasible && violated) status = "**";
  const char flag = !basic && std::fabs(r.pi[i]) <= r.opt_tol ? 'A' : ' ';
  // 0.0 - pi shows a zero dual as 0, not -0.
  return line(r, flag, r.rows.name[i], status, activity, s, lower, upper, 0.0 - r.pi[i]);
}

int write_rows(Report &r) {
  const ProblemData *d = r.d;
  int lpstat = 0;
  double objval = 0.0;
  int st = -ZLVsolution(r.env, r.lp, &lpstat, &objval, nullptr, r.pi, r.slack, nullptr);
  if (st) return st;
  if (!r.feasible) objval = basic_objective(r);
  st = line(r, ' ', d->objname ? d->objname : "", "BS", objval, 0.0 - objval, -kSolInfiniteLimit,
            kSolInfiniteLimit, 1.0);
  // The free rows are rim vectors of type 1, recorded with their position
  // among all rows (free rows included).
  int k = 0;
  auto free_rows = [&](bool all) {
    for (; !st && k < d->nrims; ++k) {
      if (d->rimtype[k] != 1) continue;
      if (!all && d->rimind && d->rimind[k] > r.number - 1) break;
      st = free_row_line(r, k);
    }
  };
  for (int i = 0; !st && i < d->nrows; ++i) {
    free_rows(false);
    if (!st) st = row_line(r, i);
  }
  free_rows(true);
  return st;
}

int write_columns(Report &r) {
  const ProblemData *d = r.d;
  int st = -ZLVsolution(r.env, r.lp, nullptr, nullptr, nullptr, nullptr, nullptr, r.dj);
  for (int j = 0; !st && j < d->ncols; ++j) {
    const double lower = write_lower_infinite(d, j) ? -kSolInfiniteLimit : write_lower(d, j);
    const double upper = write_upper_infinite(d, j) ? kSolInfiniteLimit : write_upper(d, j);
    const int stat = r.lp->start->colstat[j];
    const bool basic = stat == COL_BASIC;
    const char *status = stat == COL_BASIC      ? "BS"
                         : stat == COL_AT_UPPER ? "UL"
                         : stat == COL_FREE     ? "FR"
                                                : "LL";
    if (!basic && upper - lower <= kFixedGap) status = "EQ";
    if (!r.feasible && basic && (r.x[j] < lower - r.feas_tol || r.x[j] > upper + r.feas_tol))
      status = "**";
    const char flag = !basic && std::fabs(r.dj[j]) <= r.opt_tol ? 'A' : ' ';
    st = line(r, flag, r.cols.name[j], status, r.x[j], write_obj(d, j), lower, upper, r.dj[j]);
  }
  return st;
}

int write_report(Report &r) {
  const SolutionWriterCallbacks *cb = r.cb;
  int st = cb->header(r.env, r.lp, cb->handle);
  if (!st) st = cb->section_end(cb->handle);
  if (!st) st = cb->rows_start(cb->handle);
  if (!st) st = write_rows(r);
  if (!st) st = cb->section_end(cb->handle);
  if (!st) st = cb->columns_start(cb->handle);
  if (!st) st = write_columns(r);
  if (!st) st = cb->section_end(cb->handle);
  return st;
}

// The names of a problem without names of its own come from the name
// functions when they are installed, as everywhere names are shown.
int report_names(Environment *env, Report &r) {
  const ProblemData *d = r.d;
  bool made_cols = false, made_rows = false;
  int st = write_names_of(env, &r.cols, d->ncols, d->colname, false, &made_cols);
  if (!st) st = write_names_of(env, &r.rows, d->nrows, d->rowname, true, &made_rows);
  if (!st) st = write_names_init(&r.rims, d->nrims, d->rimname, 'm');
  if (made_cols)
    ZLVmsgstr(env->warning_channel, "Default variable names x1, x2 ... being created.\n");
  if (made_rows) ZLVmsgstr(env->warning_channel, "Default row names c1, c2 ... being created.\n");
  return st;
}

// The type of a solution file: the type word, else the file name's
// extension; ZLV_ERR_BAD_FILETYPE when it has more than three characters or is missing.
int solution_type(const char *filename, const char *type, const char **word) {
  if (!type) {
    const char *dot = std::strrchr(filename, '.');
    if (!dot) return ZLV_ERR_BAD_FILETYPE;
    type = dot + 1;
  }
  if (std::strlen(type) > static_cast<size_t>(kSolTypeMaxChars)) return ZLV_ERR_BAD_FILETYPE;
  *word = type;
  return 0;
}

}  // namespace

int sol_enter(Environment *env, Problem **lp_p) {
  const int st = write_enter(env, lp_p);
  if (st) return st;
  return lp_has_simplex_solution_stat(*lp_p) && start_has_basis(*lp_p)
             ? 0
             : ZLV_ERR_NO_BASIC_SOLUTION_EXISTS;
}

int sol_write(Environment *env, Problem *lp, const SolutionWriterCallbacks *cb) {
  Report r{};
  r.env = env;
  r.lp = lp;
  r.d = lp->data;
  r.cb = cb;
  r.feasible = lp_stat_is_primal_feasible(lp);
  r.opt_tol = run_general(env)->optimality_tol;
  r.feas_tol = run_general(env)->feasibility_tol;
  const size_t n = static_cast<size_t>(r.d->ncols);
  const size_t m = static_cast<size_t>(r.d->nrows);
  r.x = mem_alloc_n<double>(n);
  r.dj = mem_alloc_n<double>(n);
  r.pi = mem_alloc_n<double>(m);
  r.slack = mem_alloc_n<double>(m);
  int st = r.x && r.dj && r.pi && r.slack ? 0 : ZLV_ERR_NO_MEMORY;
  if (!st) st = report_names(env, r);
  if (!st) st = -ZLVsolution(env, lp, nullptr, nullptr, r.x, nullptr, nullptr, nullptr);
  if (!st) st = write_report(r);
  write_names_free(&r.cols);
  write_names_free(&r.rows);
  write_names_free(&r.rims);
  mem_free(r.x);
  mem_free(r.dj);
  mem_free(r.pi);
  mem_free(r.slack);
  return st;
}

void sol_header_values(Environment *env, Problem *lp, SolHeader *h) {
  const ProblemData *d = lp->data;
  auto text = [](const char *s) { return s ? s : ""; };
  h->probname = text(d->name);
  h->dataname = text(d->dataname);
  h->objname = text(d->objname);
  h->rhsname = text(d->rhsname);
  h->rngname = text(d->rngname);
  h->bndname = text(d->bndname);
  int lpstat = 0;
  h->objval = 0.0;
  ZLVsolution(env, lp, &lpstat, &h->objval, nullptr, nullptr, nullptr, nullptr);
  h->itcnt = ZLVgetitcnt(env, lp) + ZLVgetbaritcnt(env, lp);
  h->objsen = d->objsen;
  const bool feasible = lp_stat_is_primal_feasible(lp);
  const bool optimal =
      lpstat == ZLV_STAT_OPTIMAL || lpstat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
  h->kind = !feasible ? 2 : optimal ? 0 : 1;
}

void sol_warn_truncated_names(Environment *env, const Problem *lp, int width) {
  const ProblemData *d = lp->data;
  const WriteNames rows{d->rowname, nullptr, nullptr, d->rowname ? d->nrows : 0};
  const WriteNames cols{d->colname, nullptr, nullptr, d->colname ? d->ncols : 0};
  if (write_names_longest(&rows) > width)
    ZLVmsg(env->warning_channel, "Warning, row names truncated to %d characters.\n", width);
  if (write_names_longest(&cols) > width)
    ZLVmsg(env->warning_channel, "Warning, column names truncated to %d characters.\n", width);
}

extern "C" {

ZLV_EXPORT int ZLVsolwrite(ZLVenv env, ZLVlp lp, ZLVsolheaderfunc header,
                           ZLVsolsectionfunc rows_start, ZLVsolsectionfunc columns_start,
                           ZLVsollinefunc line, ZLVsolsectionfunc section_end, void *handle) {
  int st = sol_enter(env, &lp);
  if (st == ZLV_ERR_NO_ENVIRONMENT) return st;
  if (!st && (!header || !rows_start || !columns_start || !line || !section_end))
    st = ZLV_ERR_NULL_POINTER;
  if (!st) {
    const SolutionWriterCallbacks cb{header, rows_start, columns_start, line, section_end, handle};
    st = sol_write(env, lp, &cb);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVwritesol(ZLVenv env, ZLVlp lp, const char *filename, const char *filetype) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_is_valid_in(env, lp) ? 0 : ZLV_ERR_NO_PROBLEM;
  if (!st && !filename) st = ZLV_ERR_NO_FILENAME;
  const char *type = nullptr;
  if (!st) st = solution_type(filename, filetype, &type);
  if (!st) {
    if (text_starts_with_nocase("BIN", type))
      st = -ZLVbinsolwrite(env, lp, filename);
    else if (text_starts_with_nocase("TXT", type))
      st = -ZLVtxtsolwrite(env, lp, filename);
    else
      st = ZLV_ERR_BAD_FILETYPE;
  }
  if (st == ZLV_ERR_BAD_FILETYPE)
    st = write_bad_type(env, "a solution are TXT (a text report) and BIN (binary)");
  return error_return(env, st);
}

}  // extern "C"
