// The probing driver: binary columns fixed each way in turn, then packing
// rows with all their literals false, with progress reports, the outcome
// of each probe turned into global bounds, cliques, implications and (on
// presolved copies) tighter rows, and the summary lines at the end.
#include "cuts/probe.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "cuts/bndprop.h"
#include "cuts/bndprop_search.h"
#include "cuts/clique_table.h"
#include "cuts/impl_table.h"
#include "cuts/implint.h"
#include "cuts/probe_box.h"
#include "cuts/rowwise.h"
#include "env/env.h"
#include "env/error.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "zolva.h"

namespace {

// Fixes one binary at a time to 0 and to 1, propagates each fixing in a box of its own, and turns
// the two outcomes into facts about the problem. An infeasible side fixes the column globally; two
// feasible sides give common bounds, cliques and implications. Packing rows follow, using only the
// box of branch 0. Both phases share the ProbeRun, whose branches hold the boxes before and after
// propagation and the log of moved columns. A nonzero status stops the phases, but the closing
// step still runs.
constexpr double kImplicationLimit = 1e10; // bounds beyond give no implication
constexpr double kImplicationShare = 0.01; // least relative change recorded
constexpr double kPhaseTwoShare = 1.2;     // phase 2 may use this times phase 1's work

// The bounds both branches imply become global; only columns both moved
// (of the columns either moved, in index order) can change.
void take_common_bounds(ProbeRun &p, const std::vector<int> &moved) {
  const SearchState *s = p.state;
  const ProbeBranch &b0 = p.branch[0], &b1 = p.branch[1];
  for (int k : moved) {
    if (!b0.marked[k] || !b1.marked[k]) continue;
    // x_j is 0 or 1, so the weaker of the two branch bounds holds everywhere: upper bounds 3 and 5
    // under a global 8 give 5. The comparison reads the current global bound, which an earlier
    // column of this loop may already have tightened.
    const double u = std::max(b0.post_ub[k], b1.post_ub[k]);
    if (u < s->global_ub[k]) {
      probe_fix_and_propagate(&p.global, p.state, probe_arrays(p), k, 'U', u);
      // Binaries are left out of this count because finish counts fixed columns separately.
      if (!probe_binary(p, k)) ++p.tightened;
    }
    const double l = std::min(b0.post_lb[k], b1.post_lb[k]);
    if (l > s->global_lb[k]) {
      probe_fix_and_propagate(&p.global, p.state, probe_arrays(p), k, 'L', l);
      if (!probe_binary(p, k)) ++p.tightened;
    }
  }
}

bool relative_change(double from, double to) {
  // The callers pass the smaller value first and only after a strict move, so the quotient is
  // positive and its denominator nonzero. From 100 to 103 gives 3/203, about 0.015, and is
  // recorded; from 100 to 101 gives about 0.005 and is not.
  return (to - from) / (std::fabs(from) + std::fabs(to)) > kImplicationShare;
}

// Implications of premise (a column, or matrix_cols + row) at value b on
// non-binary column k from a box before and after propagation.
int add_implications(ProbeRun &p, int premise, int value, int k, double pre_l, double post_l,
                     double pre_u, double post_u) {
  SearchState *s = p.state;
  ImplicationTable *t = s->implications;
  if (!t) return 0;
  int st = 0;
  // The bound before propagation must lie within the limit too, so a bound that only becomes
  // finite through the probe gives no implication.
  if (pre_l > -kImplicationLimit && post_l > pre_l && relative_change(pre_l, post_l))
    st = impltable_add(t, s->global_lb, s->global_ub, premise, k, 'L', post_l, value);
  if (!st && pre_u < kImplicationLimit && post_u < pre_u && relative_change(post_u, pre_u))
    st = impltable_add(t, s->global_lb, s->global_ub, premise, k, 'U', post_u, value);
  return st;
}

// The columns either branch moved, in index order.
std::vector<int> moved_columns(const ProbeRun &p) {
  const ProbeBranch &b0 = p.branch[0], &b1 = p.branch[1];
  std::vector<int> out(b0.cols.begin(), b0.cols.begin() + b0.log.count);
  // Skipping what branch 0 has marked keeps a column that both branches moved from being listed
  // twice.
  for (int q = 0; q < b1.log.count; ++q)
    if (!b0.marked[b1.cols[q]]) out.push_back(b1.cols[q]);
  std::sort(out.begin(), out.end());
  return out;
}

// Two-literal cliques and implications between x_j and the columns whose
// bounds a branch moved.
int record_relations(ProbeRun &p, int j, const std::vector<int> &moved) {
  const SearchState *s = p.state;
  for (int k : moved) {
    // The global bounds are read after take_common_bounds has run, so a column it has just fixed
    // needs no relation.
    if (k == j || s->global_lb[k] == s->global_ub[k]) continue;
    for (int v = 0; v < 2; ++v) {
      const ProbeBranch &b = p.branch[v];
      const double pl = b.pre_lb[k], pu = b.pre_ub[k], ql = b.post_lb[k], qu = b.post_ub[k];
      int st = 0;
      if (probe_binary(p, k)) {
        // Only a binary that this branch itself fixed gives a clique; one still free, or already
        // fixed before propagation, says nothing new.
        if (ql != qu || pl == pu || !s->cliques) continue;
        // A literal is the column plus one, negated for the complement, so that column 0 can carry
        // a sign too. If x_4 = 1 forces x_7 = 0 the pair is 5, 8: not both can be 1. If x_4 = 0
        // forces x_7 = 1 it is -5, -8: not both can be 0.
        const int pair[2] = {v ? j + 1 : -(j + 1), ql >= 0.5 ? -(k + 1) : k + 1};
        int index = 0;
        st = cliquetable_add(s->cliques, 2, pair, 3, &index);
      } else {
        st = add_implications(p, j, v, k, pl, ql, pu, qu);
      }
      if (st) return st;
    }
  }
  return 0;
}

int probe_column(ProbeRun &p, int j) {
  // Both branches are propagated before either result is used, since the feasible case compares
  // their boxes.
  const int infeasible[2] = {probe_branch(p, j, 0), probe_branch(p, j, 1)};
  int st = 0;
  if (infeasible[1]) {
    probe_fix_and_propagate(&p.global, p.state, probe_arrays(p), j, 'U', 0.0);
  } else if (infeasible[0]) {
    probe_fix_and_propagate(&p.global, p.state, probe_arrays(p), j, 'L', 1.0);
  } else {
    // The list is taken before the global bounds change, and the same list then serves both steps.
    const std::vector<int> moved = moved_columns(p);
    take_common_bounds(p, moved);
    st = record_relations(p, j, moved);
  }
  if (!st && p.coefs) {
    // Index v of these arrays is the box that propagation left with x_j = v.
    const double *const lo[2] = {p.branch[0].post_lb.data(), p.branch[1].post_lb.data()};
    const double *const up[2] = {p.branch[0].post_ub.data(), p.branch[1].post_ub.data()};
    st = probe_tighten_coefs_binary(p.env, p.lp, p.state, p.state->global_lb,
                                    p.state->global_ub, lo, up, j);
    if (!st) probe_make_contexts(p);
  }
  // Runs on success and failure alike, after the last use of the branch boxes in this probe.
  probe_records_rest(p);
  return st;
}

int phase_binaries(ProbeRun &p, int binaries) {
  int probed = 0;
  for (int j = 0; j < p.cols; ++j) {
    // The bounds are tested at each turn rather than up front, because earlier probes may have
    // fixed j in the meantime.
    if (!probe_binary(p, j) || p.state->global_lb[j] == p.state->global_ub[j]) continue;
    int st = probe_report(p, 1, binaries > 0 ? static_cast<double>(probed) / binaries : 1.0);
    if (!st) st = probe_column(p, j);
    if (st) return st;
    ++probed;
  }
  return 0;
}

// Every literal of packing row i false in the pre box of branch 0.
void fix_row_literals_false(ProbeRun &p, int i) {
  const SearchRowwise *w = p.state->rowwise;
  ProbeBranch &b = p.branch[0];
  for (int q = w->beg[i]; q < w->end[i]; ++q) {
    const int k = w->ind[q];
    b.touch(k);
    // A literal is x_k for coefficient 1 and 1 - x_k for -1. In x_0 - x_1 <= 0 both literals are
    // false at x_0 = 0 and x_1 = 1, hence the upper bound in one case and the lower in the other.
    if (w->val[q] > 0) b.pre_ub[k] = 0.0;
    else b.pre_lb[k] = 1.0;
  }
}

// Implications of the all-literals-false state of row i on the non-binary
// columns the probe moved.
int record_row_implications(ProbeRun &p, int i) {
  const double *glb = p.state->global_lb, *gub = p.state->global_ub;
  ImplicationTable *t = p.state->implications;
  const ProbeBranch &b = p.branch[0];
  // Row premises are numbered from matrix_cols upwards, so they cannot collide with a column
  // index.
  const int premise = p.matrix_cols + i;
  if (!t) return 0;
  int st = 0;
  for (int q = 0; q < b.log.count && !st; ++q) {
    const int k = b.cols[q];
    if (probe_binary(p, k) || glb[k] == gub[k]) continue;
    // Unlike add_implications, this records any strict move, with no limit on size or relative
    // change.
    if (b.post_lb[k] > b.pre_lb[k])
      st = impltable_add(t, glb, gub, premise, k, 'L', b.post_lb[k], 1);
    if (!st && b.post_ub[k] < b.pre_ub[k]) {
      st = impltable_add(t, glb, gub, premise, k, 'U', b.post_ub[k], 1);
      // Only an implied upper bound marks the row; the marks go to probe_tighten_coefs_row.
      p.excluded[i] = 1;
    }
  }
  return st;
}

int probe_row(ProbeRun &p, int i) {
  fix_row_literals_false(p, i);
  const ProbeBranch &b = p.branch[0];
  int st = 0;
  // If all literals false is infeasible, at least one is true; the row allows at most one, so it
  // holds with equality. For instance x_0 + x_1 <= 1 becomes x_0 + x_1 = 1 with the same
  // right-hand side.
  if (probe_propagate_box(p, p.branch[0], nullptr)) {
    if (p.coefs) {
      p.lp->data->sense[i] = 'E';
      ++p.sense_changes;
    }
  } else {
    st = record_row_implications(p, i);
  }
  if (!st && p.coefs) {
    const ProbeBoxes box{p.state->global_lb, p.state->global_ub, b.post_lb.data(),
                         b.post_ub.data()};
    st = probe_tighten_coefs_row(p.env, p.lp, p.state, box, i, p.excluded.data());
    if (!st) probe_make_contexts(p);
  }
  probe_records_rest(p);
  return st;
}

int phase_rows(ProbeRun &p, double work_limit) {
  const int rows = p.lp->data->nrows;
  // Candidates are counted before the first probe to give the progress report its denominator,
  // which is nonzero whenever a candidate row is reached.
  std::vector<char> candidate(static_cast<size_t>(rows));
  int candidates = 0;
  for (int i = 0; i < rows; ++i)
    candidates += candidate[i] = static_cast<char>(probe_is_packing_row(p.lp, p.state, i));
  p.excluded.assign(static_cast<size_t>(rows), 0);
  // p.work still holds phase 1's total here, and the limit applies to the running total: after 100
  // units, phase 2 goes on to 120, or to work_limit if that is larger. It is tested between rows,
  // so the last probe may overshoot.
  const double limit = std::max(work_limit, kPhaseTwoShare * p.work);
  int probed = 0;
  for (int i = 0; i < rows && p.work < limit; ++i) {
    if (!candidate[i]) continue;
    int st = probe_report(p, 2, static_cast<double>(probed) / candidates);
    if (!st) st = probe_row(p, i);
    if (st) return st;
    ++probed;
  }
  return 0;
}

// Drops the fixed columns from the clique table and prints the summary.
int finish(ProbeRun &p, int nonzeros_before) {
  const ProblemData *d = p.lp->data;
  const SearchState *s = p.state;
  std::vector<int> fixed(static_cast<size_t>(d->ncols));
  int fixed_count = 0;
  for (int k = 0; k < d->ncols; ++k) {
    fixed[k] = s->global_lb[k] == s->global_ub[k];
    // Fixed continuous columns are dropped from the clique table's view as well but are not
    // counted in the message.
    if (fixed[k] && d->ctype[k] != 'C') ++fixed_count;
  }
  int st = 0;
  if (s->cliques) {
    cliquetable_drop_fixed_columns(s->cliques, fixed.data());
    st = cliquetable_rebuild(s->cliques, s->global_lb, s->global_ub);
  }
  // The clique table is updated above whatever the display level; only the messages depend on it.
  if (p.par->display <= 0) return st;
  ZLVchannel ch = p.env->results_channel;
  if (fixed_count + p.tightened > 0)
    ZLVmsg(ch, "Probing fixed %d vars, tightened %d bounds\n", fixed_count, p.tightened);
  int nonzeros = 0;
  // Sums over the same column range as the count taken before probing, so the difference comes
  // from changed entries alone.
  for (int k = 0; k < std::max(d->ncols_rng, d->ncols); ++k) nonzeros += d->matcnt[k];
  if (nonzeros > nonzeros_before)
    ZLVmsg(ch, "Probing added %d nonzeros\n", nonzeros - nonzeros_before);
  else if (nonzeros < nonzeros_before)
    ZLVmsg(ch, "Probing removed %d nonzeros\n", nonzeros_before - nonzeros);
  if (p.sense_changes > 0)
    ZLVmsg(ch, "Probing changed sense of %d constraints\n", p.sense_changes);
  ZLVmsg(ch, "Probing time = %7.2f sec.\n", elapsed_seconds(p.env) - p.t0);
  return st;
}

}  // namespace

// The new bound is written and logged before propagation starts, so the caller's box changes even
// if propagation finds it infeasible.
int probe_fix_and_propagate(const PropagationContext *c, SearchState *state,
                            const PropagationArrays &arrays, int column, char kind, double value) {
  if (kind == 'L') c->lower[column] = value;
  else c->upper[column] = value;
  if (c->log) column_log_add(c->log, column);
  // The change code gives the direction of the move, not the bound: a raised lower bound is 'U'
  // and a lowered upper bound 'D'.
  const char change = kind == 'L' ? 'U' : 'D';
  PropagationTally tally;
  return bound_propagate(state, c, 0, BoundChanges{&column, &change, 1}, arrays, &tally, nullptr);
}

int probe_is_packing_row(const Problem *lp, const SearchState *state, int row) {
  const ProblemData *d = lp->data;
  if (d->sense[row] != 'L') return 0;
  const SearchRowwise *w = state->rowwise;
  int negatives = 0;
  for (int q = w->beg[row]; q < w->end[row]; ++q) {
    if (d->ctype[w->ind[q]] != 'B') return 0;
    if (w->val[q] == -1.0) ++negatives;
    else if (w->val[q] != 1.0) return 0;
  }
  // Each complemented literal 1 - x moves a 1 to the right-hand side. Thus x_0 + x_1 - x_2 <= 0
  // has one negative entry and reads x_0 + x_1 + (1 - x_2) <= 1, a packing row.
  return d->rhs[row] == 1.0 - negatives ? 1 : 0;
}

namespace {

int probe_run(Environment *env, Problem *lp, SearchState *state, double work_limit,
              int presolved) {
  const ProblemData *d = lp->data;
  // Without column types or a row-wise copy matching the current row count there is nothing to
  // probe, and that is not an error.
  if (!d->ctype || !state->rowwise || !state->rowwise->beg || !state->rowwise->row_range ||
      state->rowwise->rows != d->nrows)
    return 0;
  const bool coefs = run_mip(env)->probe >= 2 && presolved != 0;
  ProbeRun p{env, lp, state, lp->mip->settings->par, coefs, d->ncols,
             std::max(d->ncols_rng, d->ncols), std::vector<int>(static_cast<size_t>(d->ncols) + 1)};
  p.queue_items.resize(2 * static_cast<size_t>(d->nrows));
  p.queue_flags.resize(p.queue_items.size());
  probe_records_init(p);
  int nonzeros = 0, binaries = 0;
  for (int k = 0; k < p.matrix_cols; ++k) nonzeros += d->matcnt[k];
  for (int k = 0; k < d->ncols; ++k) binaries += d->ctype[k] == 'B';
  p.t0 = p.last_line = elapsed_seconds(env);
  p.last_call = -kSearchNone;
  int st = phase_binaries(p, binaries);
  if (!st) st = phase_rows(p, work_limit);
  // The closing step runs even after a failed phase, since bounds found so far may have fixed
  // columns; the earlier status takes precedence.
  const int closing = finish(p, nonzeros);
  return st ? st : closing;
}

}  // namespace

int probe(Environment *env, Problem *lp, SearchState *state, double work_limit, int presolved) {
  // The vectors used in probing can throw, and callers expect a status code instead.
  try {
    return probe_run(env, lp, state, work_limit, presolved);
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
}

void cuts_probe_register() {
  SeparatorHooks &h = separator_hooks_edit();
  h.probe = probe;
  h.probe_implied_integers = probe_implied_integers;
}
