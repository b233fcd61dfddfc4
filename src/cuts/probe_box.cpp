// The boxes of a probing run: each branch kept equal to the global bounds
// but at the columns a probe moved, built from a fixing, its cliques and
// implications, propagated, and put back after the probe; with the
// progress reports of the run.
#include "cuts/probe_box.h"

#include "cuts/bndprop_search.h"
#include "cuts/clique_table.h"
#include "cuts/impl_table.h"
#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/callbacks/callback.h"
#include "search/core/search.h"
#include "zolva.h"

namespace {

constexpr double kCallbackInterval = 0.5;  // seconds between progress callbacks
constexpr double kLineInterval = 10.0;     // seconds between progress lines

void note_fixed_binary(ProbeRun &p, int k) {
  const SearchState *s = p.state;
  if (probe_binary(p, k) && s->global_lb[k] == s->global_ub[k] && !p.listed[k]) {
    p.listed[k] = 1;
    p.fixed_binaries.push_back(k);
  }
}

// The implications of binary y, fixed in the branch's pre box.
void apply_implications(ProbeRun &p, ProbeBranch &b, int y) {
  const ImplicationTable *t = p.state->implications;
  if (!t || y >= t->columns) return;
  for (const int *head : {t->head_first, t->head_second})
    for (int e = head[y]; e >= 0; e = t->link_first[e]) b.touch(t->column[e]);
  impltable_apply(t, y, b.pre_lb.data(), b.pre_ub.data());
}

// Every other literal of the cliques holding literal fixed to false.
void fix_clique_neighbours(ProbeRun &p, ProbeBranch &b, int literal) {
  const CliqueTable *t = p.state->cliques;
  if (!t) return;
  const CliqueOccurrences occ = cliquetable_occurrences(t, literal);
  for (int q = 0; q < occ.count; ++q) {
    const int c = occ.list[q];
    for (int m = 0; m < t->lengths[c]; ++m) b.touch(clique_literal_column(t->members[c][m]));
  }
  cliquetable_fix_neighbours(t, literal, b.pre_lb.data(), b.pre_ub.data());
}

}  // namespace

bool probe_binary(const ProbeRun &p, int k) { return p.lp->data->ctype[k] == 'B'; }

PropagationArrays probe_arrays(ProbeRun &p) {
  return {p.queue_items.data(), p.queue_flags.data(), nullptr, nullptr};
}

void probe_make_contexts(ProbeRun &p) {
  bndprop_make_context(p.env, p.lp, p.state, p.state->global_lb, p.state->global_ub,
                       p.col_end.data(), &p.global);
  p.global.log = &p.global_log;
}

void probe_records_init(ProbeRun &p) {
  const SearchState *s = p.state;
  const size_t n = static_cast<size_t>(p.cols);
  for (ProbeBranch &b : p.branch) b.init(s->global_lb, s->global_ub, p.cols);
  p.global_cols.assign(n, 0);
  p.global_marked.assign(n, 0);
  p.global_log = ColumnLog{p.global_cols.data(), 0, p.global_marked.data()};
  p.listed.assign(n, 0);
  for (int k = 0; k < p.cols; ++k) note_fixed_binary(p, k);
  probe_make_contexts(p);
}

// After a probe: both branches back to the global bounds, which the probe
// may have moved, and the binaries it fixed listed.
void probe_records_rest(ProbeRun &p) {
  const double *lb = p.state->global_lb, *ub = p.state->global_ub;
  for (ProbeBranch &b : p.branch) {
    for (int q = 0; q < b.log.count; ++q) {
      b.reset(b.cols[q], lb, ub);
      b.marked[b.cols[q]] = 0;
    }
    b.log.count = 0;
  }
  for (int q = 0; q < p.global_log.count; ++q) {
    const int k = p.global_cols[q];
    for (ProbeBranch &b : p.branch) b.reset(k, lb, ub);
    p.global_marked[k] = 0;
    note_fixed_binary(p, k);
  }
  p.global_log.count = 0;
}

// Callback, progress line and time limit; 0, 114 or 108.
int probe_report(ProbeRun &p, int phase, double fraction) {
  const double now = elapsed_seconds(p.env);
  const MipParamBlock *mp = run_mip(p.env);
  if (mp->mip_callback && now - p.last_call > kCallbackInterval) {
    p.state->preprocess_phase = phase;
    p.state->preprocess_fraction = fraction;
    CallbackContext ctx{nullptr, p.lp, p.state, p.env, nullptr, p.lp->mip, p.lp->data->ctype, 0};
    if (mp->mip_callback(p.env, &ctx, ZLV_CB_MIP_PROBE, mp->mip_callback_handle) != 0)
      return ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
    p.last_call = now;
  }
  if (p.par->display > 0 && now - p.last_line > kLineInterval) {
    p.last_line = now;
    if (phase == 2 && !p.continuing_shown) {
      p.continuing_shown = true;
      ZLVmsgstr(p.env->results_channel, "Continuing with probing\n");
    }
    ZLVmsg(p.env->results_channel,
           phase == 1 ? "Elapsed time %7.2f sec. for %.0f%% of probing\n"
                      : "Elapsed time %7.2f sec. for %.0f%% of further probing\n",
           now - p.t0, 100.0 * fraction);
  }
  if (now - p.par->start_time > p.par->time_limit)
    return ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
  return 0;
}

// Applies the implications of every binary fixed in the branch's pre box,
// lists the columns whose bounds differ from the global ones and
// propagates the post box; 1 when it is infeasible.
int probe_propagate_box(ProbeRun &p, ProbeBranch &b, double *objective_bound) {
  const SearchState *s = p.state;
  for (int k : p.fixed_binaries) apply_implications(p, b, k);
  const int touched = b.log.count;
  for (int q = 0; q < touched; ++q) {
    const int k = b.cols[q];
    if (probe_binary(p, k) && !p.listed[k] && b.pre_lb[k] == b.pre_ub[k])
      apply_implications(p, b, k);
  }
  b.sort();
  p.changed.clear();
  p.kinds.clear();
  bool crossed = false;
  for (int q = 0; q < b.log.count; ++q) {
    const int k = b.cols[q];
    if (b.pre_lb[k] > s->global_lb[k]) p.changed.push_back(k), p.kinds.push_back('U');
    if (b.pre_ub[k] < s->global_ub[k]) p.changed.push_back(k), p.kinds.push_back('D');
    b.post_lb[k] = b.pre_lb[k];
    b.post_ub[k] = b.pre_ub[k];
    // A clique or an implication against a global fixing: no point is left.
    crossed = crossed || b.pre_lb[k] > b.pre_ub[k] + p.global.feas_tol;
  }
  if (crossed) return 1;
  PropagationContext c = p.global;
  c.lower = b.post_lb.data();
  c.upper = b.post_ub.data();
  c.log = &b.log;
  const BoundChanges start{p.changed.data(), p.kinds.data(), static_cast<int>(p.changed.size())};
  const PropagationArrays arrays = probe_arrays(p);
  PropagationTally tally;
  const int result = bound_propagate(p.state, &c, 0, start, arrays, &tally, objective_bound);
  p.work += tally.work;
  return result;
}

int probe_branch(ProbeRun &p, int j, int v) {
  SearchState *s = p.state;
  ProbeBranch &b = p.branch[v];
  b.touch(j);
  if (v == 0) b.pre_ub[j] = 0.0;
  else b.pre_lb[j] = 1.0;
  fix_clique_neighbours(p, b, v ? j + 1 : -(j + 1));
  double bound = -kSearchNone;
  const int infeasible = probe_propagate_box(p, b, &bound);
  if (!infeasible && bound > s->rc_bound[j]) {
    s->rc_bound[j] = bound;
    s->rc_side[j] = v == 0 ? 'U' : 'L';
  }
  return infeasible;
}
