// The search's side of the MIP presolve: the MIP data carried to the
// presolved problem, its solution read back, and the recovered solution
// installed on the original problem with the search results, so that the
// MIP queries of the original answer as if it had been searched itself.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_services.h"
#include "presolve/mip_hooks.h"
#include "problem/cutset.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/callbacks/callback.h"
#include "search/core/incumbent.h"
#include "search/core/incumbent_finish.h"
#include "search/core/point_check.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

// A failed copy prints the text of code and returns the copy's status
// negated (it has been reported).
int copy_failed(Environment *env, int code, int st) {
  if (std::abs(st) == ZLV_ERR_NO_MEMORY) return ZLV_ERR_NO_MEMORY;
  error_report(env, &code);
  return -std::abs(st);
}

bool sos_kept(char type, int members) {
  return (type == '1' && members > 1) || (type == '2' && members > 2);
}

int copy_sos(Environment *env, const SosSets *sos, Problem *red, const int *colmap) {
  std::vector<char> type;
  std::vector<int> pri, beg, ind;
  std::vector<double> wt;
  for (int s = 0; s < sos->count; ++s) {
    if (!sos_kept(sos->type[s], sos->begin[s + 1] - sos->begin[s])) continue;
    const size_t first = ind.size();
    for (int p = sos->begin[s]; p < sos->begin[s + 1]; ++p) {
      if (colmap[sos->index[p]] < 0) continue;
      ind.push_back(colmap[sos->index[p]]);
      wt.push_back(sos->weight[p]);
    }
    if (ind.size() == first) continue;
    type.push_back(sos->type[s]);
    beg.push_back(static_cast<int>(first));
    if (sos->priority) pri.push_back(sos->priority[s]);
  }
  if (type.empty()) return 0;
  const int st = ZLVcopysos(env, red, static_cast<int>(type.size()), static_cast<int>(ind.size()),
                            type.data(), sos->priority ? pri.data() : nullptr, beg.data(),
                            ind.data(), wt.data());
  return st ? copy_failed(env, ZLV_ERR_CANNOT_COPY_SOS_INFO, st) : 0;
}

int direction_code(char d) { return d == 'D' ? -1 : (d == 'U' ? 1 : 0); }

int copy_order(Environment *env, const PriorityOrder *order, Problem *red, const int *colmap) {
  std::vector<int> ind, pri, dir;
  for (int k = 0; k < order->count; ++k) {
    const int c = colmap[order->index[k]];
    if (c < 0) continue;
    ind.push_back(c);
    if (order->priority) pri.push_back(order->priority[k]);
    if (order->direction) dir.push_back(direction_code(order->direction[k]));
  }
  if (ind.empty()) return 0;
  const int st = ZLVcopyorder(env, red, static_cast<int>(ind.size()), ind.data(),
                              order->priority ? pri.data() : nullptr,
                              order->direction ? dir.data() : nullptr);
  return st ? copy_failed(env, ZLV_ERR_CANNOT_COPY_PRIORITY_ORDER, st) : 0;
}

// The start's values on the reduced problem's columns, as presolve maps a
// point: a kept column of merged parallel columns takes the merged value,
// not its own (mod011's optimum gave one 55 where the merged value was 571,
// and the fixed LP missed a flow row by 516).  A column whose value depends
// on one the start does not give is left out; an entry marked not given
// (kMipStartNotGiven) is carried as it is to its surviving column.
int copy_start(Environment *env, const MipStart *start, Problem *lp, Problem *red,
               const int *colmap) {
  const double unset = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> x(static_cast<size_t>(lp->data->ncols), unset);
  for (int k = 0; k < start->count; ++k) {
    if (std::fabs(start->value[k]) < kMipStartNotGiven) x[start->index[k]] = start->value[k];
  }
  std::vector<double> prex(static_cast<size_t>(red->data->ncols));
  int st = pre_crush_partial_x(lp, x.data(), prex.data());
  if (st) return st;
  for (int k = 0; k < start->count; ++k) {
    const int c = colmap[start->index[k]];
    if (c >= 0 && std::fabs(start->value[k]) >= kMipStartNotGiven) prex[c] = start->value[k];
  }
  std::vector<int> ind;
  std::vector<double> val;
  for (int c = 0; c < red->data->ncols; ++c) {
    if (std::isnan(prex[c])) continue;
    ind.push_back(c);
    val.push_back(prex[c]);
  }
  if (ind.empty()) return 0;
  st = ZLVcopymipstart(env, red, static_cast<int>(ind.size()), ind.data(), val.data());
  return st ? copy_failed(env, ZLV_ERR_CANNOT_COPY_MIP_START, st) : 0;
}

int copy_data(Environment *env, Problem *lp, Problem *red, const int *colmap) {
  const MipData *m = lp->mip;
  if (!m) return 0;
  int st = m->sos ? copy_sos(env, m->sos, red, colmap) : 0;
  if (st == 0 && m->order) st = copy_order(env, m->order, red, colmap);
  if (st == 0 && m->start) st = copy_start(env, m->start, lp, red, colmap);
  return st;
}

int read_values(Environment *env, Problem *red, double *x) {
  const int n = red->data->ncols;
  if (n == 0) return 0;
  if (lp_is_mip(red)) return ZLVgetmipx(env, red, x, 0, n - 1);
  return ZLVsolution(env, red, nullptr, nullptr, x, nullptr, nullptr, nullptr);
}

// The lazy constraints that no search has seen, at x; 0 or
// ZLV_ERR_PRESOLVE_INFEASIBLE.  Each is measured as every incumbent's rows
// are (search/core/point_check.h): missed beyond the feasibility tolerance
// times 1 + sum_j |a_j x_j| of the point.  A lazy row of terms 5e4 that the
// settled point missed by 1.9e-4 (its rows pin a column of entry 3.9e-6
// only to their own tolerance) is met, where an absolute tolerance called
// the model infeasible.
int check_lazy(Environment *env, const Problem *lp, const double *x) {
  CutRows lazy;
  cutset_rows(lp->data->lazycons, &lazy);
  const double tol = run_general(env)->feasibility_tol;
  for (int i = 0; i < lazy.rows; ++i) {
    long double activity = 0.0L;
    double size = 0.0;
    for (int k = lazy.begin[i]; k < lazy.begin[i + 1]; ++k) {
      const double t = lazy.value[k] * x[lazy.index[k]];
      activity += t;
      size += std::fabs(t);
    }
    const char sense = lazy.sense[i];
    const double v = static_cast<double>(activity) - lazy.rhs[i];
    const double allowance = tol * (1.0 + size);
    const bool above = (sense == 'L' || sense == 'E') && v > allowance;
    const bool below = (sense == 'G' || sense == 'E') && v < -allowance;
    if (!above && !below) continue;
    if (run_general(env)->presolve_diagnostics) {
      const char c = sense == 'L' ? '<' : (sense == 'G' ? '>' : ' ');
      ZLVmsg(env->results_channel, "Infeasibile due to lazy constraint %d: %g %c= 0.\n", i, v, c);
    }
    return ZLV_ERR_PRESOLVE_INFEASIBLE;
  }
  return 0;
}

// A model that presolve settled has its one solution, which goes through
// the incumbent callback like any other (its context has no node LP, so
// the node queries answer that there is none).  0 with *accept, or the
// callback's error.
int settled_solution_accepted(Environment *env, Problem *lp, const double *x, bool *accept) {
  *accept = true;
  const ZLVincumbentcbfunc callback = run_mip(env)->incumbent_callback;
  if (!callback) return 0;
  CallbackContext context{lp, lp, lp->mip->search, env, nullptr, lp->mip, lp->data->ctype, 0};
  int word = 1, action = 0;
  // c'x of the point handed, its constant included once.
  const int rc = callback(env, &context, ZLV_CB_MIP_INCUMBENT, run_mip(env)->incumbent_handle,
                          point_objective(lp, x), const_cast<double *>(x), &word, &action);
  *accept = word != 0;
  return cb_return_status(rc);
}

// The reduced search's figures on the original: its summary, and the
// incumbent's objective that of the point handed back (c'x in the
// caller's problem, not the reduced problem's value for it), which the
// best bound does not pass; a search that closed its gap keeps it closed.
void copy_reduced_summary(SearchState *to, const SearchState *from, bool accepted,
                          double objective) {
  search_copy_summary(to, from);
  for (int k = 0; k < CUT_TYPE_COUNT; ++k) to->cuts_applied[k] = from->cuts_applied[k];
  if (!from->incumbent) return;
  incumbent_copy_summary(to->incumbent, from->incumbent);
  if (!accepted) return;
  to->incumbent->own.objective = objective;
  const bool closed = from->best_bound >= incumbent_objective(from->incumbent);
  to->best_bound = closed ? objective : std::min(to->best_bound, objective);
}

int install(Environment *env, Problem *lp, Problem *red, const double *given, double objective) {
  int st = 0;
  if (!lp->mip && (st = mip_create_data(env, lp)) != 0) return st;
  if ((st = mip_create_summary_state(env, lp)) != 0) return st;
  SearchState *to = lp->mip->search;
  // No search ran on the original: its global bounds are its own.
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols; ++j) {
    to->global_lb[j] = d->lb[j];
    to->global_ub[j] = d->ub[j];
  }
  // The point handed back with its integer columns at their integers, and
  // the same finished by the LP over the original's continuous columns
  // (search/core/incumbent_finish.h); the better of the two that meet the
  // original is installed.  The way back rounds, and a reduced row may pin
  // a continuous column where the original's tolerance lets it go (an
  // equality of entries 1e-6 and 1.2e-6 beside 1.7e5 held x = 0.0071,
  // costing 0.063 of an objective of -0.38).  But the point handed back is
  // the search's finished incumbent, whose objective pruned its nodes: a
  // finish of the original that is worse (its LP, scaled otherwise, holds
  // a row of terms 3.4e4 to 5e-5 where the reduced one allowed 1e-9 of
  // them, and gave -178.1 against the pruned optimum -249.2) would lose
  // what the pruning passed over.  A point that misses the original both
  // ways is not installed, and the call searches the problem without
  // presolve (search/driver/mipopt.cpp).
  std::vector<double> point(given, given + d->ncols);
  bool rounded = false;
  incumbent_settle(to->incumbent, point.data(), &objective, &rounded);
  const double *x = point.data();
  if (!red && (st = check_lazy(env, lp, x)) != 0) return st;
  PointMiss miss;
  if ((st = point_check_problem(env, lp, x, &miss)) != 0) return st;
  FinishedPoint f;
  st = incumbent_finish(env, to->incumbent, 0, x, nullptr, &f);
  incumbent_finish_release(to->incumbent);
  if (st) return -st;
  const bool finished = !f.refused && !point_missed(f.miss);
  if (finished && (point_missed(miss) || f.objective < objective)) {
    x = f.x.data();
    objective = f.objective;
  } else if (point_missed(miss)) {
    to->postsolve_refused = 1;
    return 0;
  }
  // A model that presolve settled has one solution to offer, which the
  // caller's cutoff may exclude; a reduced problem's search admitted its
  // solution already.
  bool take = true;
  if (!red) {
    take = incumbent_admits(to->incumbent, objective) != 0;
    if (take && (st = settled_solution_accepted(env, lp, x, &take)) != 0) return st;
  }
  int accepted = 0;
  if (take) st = incumbent_offer(to->incumbent, 0, 0, objective, x, {}, nullptr, &accepted);
  if (st != 0) return st;
  incumbent_merge_threads(to->incumbent, 0);
  if (!red) {
    to->nodes_processed = to->iterations = to->root_iterations = 0;
    node_status_init(&to->node_status);
    to->best_bound = to->root_objective = objective;
    to->solved_mark = take ? 1 : 0;
    return 0;
  }
  const SearchState *from = red->mip ? red->mip->search : nullptr;
  if (!from) return 0;
  to->solved_mark = mip_has_solution(red);
  copy_reduced_summary(to, from, accepted != 0, objective);
  return 0;
}

}  // namespace

void search_copy_summary(SearchState *to, const SearchState *from) {
  to->nodes_processed = from->nodes_processed;
  to->nodes_left = from->nodes_left;
  to->iterations = from->iterations;
  to->root_iterations = from->root_iterations;
  to->node_status = from->node_status;
  to->root_fractional = from->root_fractional;
  to->root_infeasibility = from->root_infeasibility;
  to->root_objective = from->root_objective;
  to->best_bound = from->best_bound;
  to->incumbent_unscaled_infeas = from->incumbent_unscaled_infeas;
}

void search_presolve_link_register() {
  pre_mip_hooks_register({copy_data, read_values, install});
}
