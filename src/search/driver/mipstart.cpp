// The MIP start in the search: checking a start and solving the LP with its
// columns fixed (mipstart_process), and renewing the start from the
// incumbent after a search (mipstart_from_incumbent).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/point_check.h"
#include "search/core/search.h"
#include "search/root/mip_root.h"
#include "zolva.h"

namespace {

constexpr double kNoValue = 1e20;  // point entry of a column the start does not set
constexpr int kMissingShown = 5;   // missing columns named before the summary

// The column's name for a warning (a generated one when the problem has none).
const char *column_name(const Problem *lp, int j, char *buf, size_t size) {
  if (lp->data->colname && lp->data->colname[j]) return lp->data->colname[j];
  std::snprintf(buf, size, "C%d", j + 1);
  return buf;
}

void warn_column(Environment *env, const Problem *lp, const char *format, int j) {
  char buf[32];
  ZLVmsg(env->warning_channel, format, column_name(lp, j, buf, sizeof buf));
}

// Marks the continuous SOS members of the problem as 'c' (on) or back to 'C'.
void mark_sos_members(Problem *lp, bool on) {
  SosView sos;
  mip_sos_view(lp, &sos);
  char *t = lp->data->ctype;
  if (!t) return;
  for (int k = 0; k < sos.members; ++k) {
    char &c = t[sos.index[k]];
    if (on && c == 'C') c = 'c';
    if (!on && c == 'c') c = 'C';
  }
}

bool has_sos(const Problem *lp) {
  SosView sos;
  mip_sos_view(lp, &sos);
  return sos.count > 0;
}

struct StartWork {
  std::vector<char> marked;
  std::vector<int> fix_cols;
  std::vector<double> fix_vals;
};

// Checks the entries against the node LP's bounds and the column types and
// collects the fixings; true when the start is rejected (with warnings).
bool collect_fixings(Environment *env, Problem *lp, const MipStart *start, StartWork *w) {
  const ProblemData *nd = lp->nodelp->data;
  const char *t = lp->data->ctype;
  const double tol = run_mip(env)->integrality_tol, f = run_general(env)->feasibility_tol;
  const int n = lp->data->ncols;
  for (int k = 0; k < start->count; ++k) {
    const int j = start->index[k];
    const double v = start->value[k];
    if (std::fabs(v) >= kMipStartNotGiven) continue;
    if (j < 0 || j >= n) {
      ZLVmsg(env->warning_channel, "Warning:  MIP start index %d out of range.\n", j);
      ZLVmsgstr(env->warning_channel, "          MIP start values ignored.\n");
      return true;
    }
    if (v < nd->lb[j] - f || v > nd->ub[j] + f) {
      warn_column(env, lp, "Warning: MIP start value for variable '%.255s' is infeasible.\n", j);
      return true;
    }
    const char c = t ? t[j] : 'C';
    if (c == 'B' || c == 'I') {
      w->marked[j] = 1;
      if (std::fabs(v - std::floor(v + tol)) > tol) {
        warn_column(env, lp, "Warning:  Non-integral MIP start value for variable '%.255s'.\n",
                    j);
        ZLVmsgstr(env->warning_channel, "          MIP start values ignored.\n");
        return true;
      }
    } else if (c == 'c' && std::fabs(v) >= tol) {
      continue;
    }
    w->fix_cols.push_back(j);
    w->fix_vals.push_back(v);
  }
  return false;
}

// Names the integer columns the start leaves unset; true when there are any.
bool report_missing(Environment *env, const Problem *lp, const StartWork &w) {
  const char *t = lp->data->ctype;
  if (!t) return false;
  int missing = 0;
  for (int j = 0; j < lp->data->ncols; ++j) {
    if ((t[j] != 'B' && t[j] != 'I') || w.marked[j]) continue;
    if (++missing <= kMissingShown)
      warn_column(env, lp, "Warning:  MIP start value missing for variable '%.255s'\n", j);
  }
  if (missing == 0) return false;
  if (missing > kMissingShown)
    ZLVmsg(env->warning_channel, "Warning:  %d value missing messages not printed.\n",
           missing - kMissingShown);
  ZLVmsgstr(env->warning_channel,
            "Warning:  MIP start values needed for all integer variables.\n");
  ZLVmsgstr(env->warning_channel, "          MIP start values ignored.\n");
  return true;
}

// Whether the start's values violate an SOS set of the problem.
bool sos_violated(Environment *env, Problem *lp, const MipStart *start) {
  std::vector<double> x(static_cast<size_t>(lp->data->ncols), kNoValue);
  for (int k = 0; k < start->count; ++k)
    if (std::fabs(start->value[k]) < kMipStartNotGiven) x[start->index[k]] = start->value[k];
  int count = 0;
  double sum = 0.0;
  sos_count_infeasible(env, lp, lp->mip, x.data(), run_mip(env)->integrality_tol, &count, &sum);
  if (count == 0) return false;
  ZLVmsgstr(env->warning_channel,
            "Warning:  MIP start values infeasible for Special Ordered Sets.\n");
  return true;
}

// Whether x (over lp's columns) misses a lazy row of the caller's problem:
// the fixed LP does not hold them, and a start must not become an incumbent
// that breaks one.  The rows are measured as the offer of the start
// measures them (point_check_searched_lazy): the original's at x mapped
// back, each allowed the feasibility tolerance times 1 + sum_j |a_j x_j|.
// An absolute 1e-6 refused the optimum given to seven digits, 2e-4 over a
// lazy row of terms 3000; a rewrite of the rows over lp's columns could not
// take a column merged with a parallel one.  A point that cannot be mapped
// back is refused too.
bool breaks_lazy_row(Environment *env, Problem *lp, const double *x) {
  PointMiss miss;
  return point_check_searched_lazy(env, lp, x, &miss) != 0 || point_missed(miss);
}

// Below display level 4 the fixed solve runs silent: an inner run with the
// presolve, LP, network and barrier displays off.
void quiet_displays(RunScope &run) {
  GeneralParamBlock *g = run.general();
  g->presolve_diagnostics = g->lp_display = 0;
  run.set_int(ZLV_PARAM_NET_DISPLAY, 0);
  run.set_int(ZLV_PARAM_BAR_DISPLAY, 0);
}

// Whether a failure of the fixed solve ends the call: a limit or an abort
// (a MIP status), or memory running out.  Any other failure to solve the
// completed LP (unbounded without the lazy rows that would bound it,
// numerical trouble) only drops the start, as an LP without an optimum does.
bool ends_call(int st) {
  const int a = std::abs(st);
  return a < 1000 || a == ZLV_ERR_NO_MEMORY;
}

// Fixes the collected columns in the node LP and solves it.
int fixed_solve(Environment *env, Problem *lp, double t0, StartWork &w, int *accepted) {
  const int cnt = static_cast<int>(w.fix_cols.size());
  std::vector<char> kind(static_cast<size_t>(cnt), 'B');
  int st = ZLVchgbds(env, lp->nodelp, cnt, w.fix_cols.data(), kind.data(), w.fix_vals.data());
  if (st) return -st;
  NodeStatus ns;
  node_status_init(&ns);
  const int display = run_mip(env)->mip_display;
  int iterations = 0;
  std::vector<double> x(static_cast<size_t>(lp->data->ncols));
  {
    RunScope fixed(env);
    if (display < 4)
      quiet_displays(fixed);
    else
      ZLVmsgstr(env->results_channel, "Solving with fixed MIP start values.\n");
    st = node_lp_solve(env, {lp->mip->search, lp->nodelp, nullptr, lp->data->ctype},
                       {t0, fixed.general()->time_limit, run_mip(env)->start_algorithm}, &ns,
                       &iterations, nullptr, x.data());
  }
  if (st == 0 && node_status_optimal(&ns) && !breaks_lazy_row(env, lp, x.data())) {
    *accepted = 1;
  } else {
    lp_free_child(env, lp);
  }
  if (node_status_is_set(&ns) && !node_status_optimal(&ns) && display > 0) {
    char words[512];
    mip_status_words(env, &ns, words);
    ZLVmsg(env->results_channel, "\nSubproblem optimization status using MIP start values: %s.\n",
           words);
  }
  if (st == 0 || ends_call(st)) return st;
  ZLVmsg(env->warning_channel, "Warning:  MIP start values could not be completed (error %d).\n",
         std::abs(st));
  return 0;
}

int process(Environment *env, Problem *lp, double t0, int *accepted, int *rejected) {
  const MipStart *start = lp->mip->start;
  StartWork w;
  w.marked.assign(static_cast<size_t>(lp->data->ncols), 0);
  if (collect_fixings(env, lp, start, &w) || report_missing(env, lp, w)) {
    *rejected = 1;
    return 0;
  }
  if (has_sos(lp) && sos_violated(env, lp, start)) return 0;
  if (w.fix_cols.empty()) return 0;
  return fixed_solve(env, lp, t0, w, accepted);
}

}  // namespace

int mipstart_present(const Problem *lp) { return lp && lp->mip && lp->mip->start; }

int mipstart_process(Environment *env, Problem *lp, double t0, int *accepted, int *rejected) {
  *accepted = 0;
  if (!lp->mip || !lp->mip->start) return 0;
  int st = lp->nodelp ? 0 : build_node_lp(env, lp, nullptr, nullptr);
  if (!st) st = mip_create_search_state(env, lp);
  if (st) return st;
  const bool sos = has_sos(lp);
  if (sos) mark_sos_members(lp, true);
  st = process(env, lp, t0, accepted, rejected);
  if (sos) mark_sos_members(lp, false);
  mip_free_search_state(env, lp);
  if (st) lp_free_child(env, lp);
  if (st && run_mip(env)->mip_display > 0) {
    if (st == ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION)
      ZLVmsgstr(env->results_channel, "Aborted during MIP start processing.\n");
    else if (st == ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION)
      ZLVmsgstr(env->results_channel, "Time limit during MIP start processing.\n");
  }
  return st;
}

int mipstart_from_incumbent(Environment *, Problem *lp) {
  if (!lp->mip || !lp->mip->search) return 0;
  const IncumbentStore *inc = lp->mip->search->incumbent;
  if (!inc || !incumbent_has_solution(inc)) return 0;
  mipstart_free(&lp->mip->start);
  const bool sos = has_sos(lp);
  if (sos) mark_sos_members(lp, true);
  const size_t n = static_cast<size_t>(lp->data->ncols);
  std::vector<int> cols(n);
  std::vector<double> vals(n);
  const int count = incumbent_integer_values(inc, cols.data(), vals.data(), lp->data->ctype);
  if (sos) mark_sos_members(lp, false);
  if (count == 0) return 0;
  return mipstart_make(&lp->mip->start, count, cols.data(), vals.data());
}
