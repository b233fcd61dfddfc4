// The flow path search from one start row and the inequality of the path
// found, and the generator's scan over the rows.
#include "cuts/flowpath.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "cuts/cut_pool.h"
#include "cuts/flow_partners.h"
#include "cuts/impl_table.h"
#include "cuts/rowwise.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "zolva.h"

namespace {

// The threshold is absolute: a cut has to exceed its right-hand side by more than 0.1 at the LP
// point, whatever its length.
constexpr double kThreshold = 0.1;  // violation a path cut must show
constexpr int kMinLength = 2;       // rows of the shortest path cut
// An upper bound of at least this counts as infinite, so it can never enter a demand as a
// capacity.
constexpr double kInf = 1e20;
constexpr double kFlowTol = 1e-10;
constexpr double kSignTol = 1e-10;
constexpr double kFixedTol = 1e-10;

// Grows the path from start; *Z its running score.  False when the start
// row cannot begin a path.
bool grow_path(FlowPathWork &w, const PathProblem &P, int start, double threshold, int max_length) {
  // Z starts at the start row's own value and gains the score of each row appended. A false return
  // comes before any row is added, so the caller has no classes to reset.
  double Z = 0.0;
  if (!flowpath_row_value(w, P, start, &Z)) return false;
  for (int q = start;;) {
    flowpath_add_row(w, P, q);
    if (Z > threshold || static_cast<int>(w.path.size()) >= max_length) break;
    flowpath_next_rows(w, P, q);
    // Greedy choice: the listed row with the largest strictly positive score is appended next, and
    // the first one wins a tie. With no positive score the path ends, so Z rises with every
    // extension.
    int best = -1;
    double best_score = 0.0;
    for (int r : w.listed) {
      double s = 0.0;
      if (flowpath_row_value(w, P, r, &s) && s > best_score) {
        best = r;
        best_score = s;
      }
    }
    if (best < 0) break;
    Z += best_score;
    q = best;
  }
  return true;
}

// Resets the classes of the path rows and of their columns.
void reset_path(FlowPathWork &w, const PathProblem &P) {
  // Leaves the work arrays ready for the next start row. Fixed and unusable classes survive
  // because classification runs once per work object; the other columns of the path rows, free
  // outflows included, become plain arcs again.
  for (int q : w.path) {
    w.row_class[q] = 0;
    for (int p = P.rbeg[q]; p < P.rend[q]; ++p) {
      int &c = w.col_class[P.rind[p]];
      if (c != kPathFixed && c != kPathUnusable) c = kPathArc;
    }
  }
  for (const PathArc &a : w.inflow) w.pos[a.col] = -1;
}

// The outflow arcs the inequality takes (the others count with their
// capacity in the demand); *Z less their flow.
void take_outflows(FlowPathWork &w, const PathProblem &P, std::vector<int> &taken, double *Z) {
  // S sums the switch values y of the inflow arcs at or before the outflow's position k. The arc
  // is taken when S times its capacity covers its flow. With S = 0.3, capacity 10 and flow 4, 3 <
  // 4 leaves it out, and its capacity of 10 goes into the demand instead. An infinite capacity
  // cannot go there, so such an arc is taken.
  for (const PathArc &arc : w.outflow) {
    double S = 0.0;
    for (const PathArc &in : w.inflow)
      if (in.k <= arc.k) S += in.y;
    const int j = arc.col;
    if (w.col_class[j] >= 0) continue;
    if (P.ub[j] >= kInf || S * P.ub[j] >= P.x[j]) {
      taken.push_back(j);
      *Z -= P.x[j];
    } else {
      w.col_class[j] = kPathFreeOutflow;
    }
  }
}

// Q[k]: the demand of the path from row k on.
std::vector<double> path_demands(const FlowPathWork &w, const PathProblem &P) {
  const int K = static_cast<int>(w.path.size());
  std::vector<double> Q(K + 1, 0.0);
  // Runs backwards because each Q adds the one after it, with Q[K] = 0. A negative row demand
  // counts as 0: row demands 3, -2, 4 give Q = 7, 4, 4.
  for (int k = K - 1; k >= 0; --k) {
    const int q = w.path[k];
    double Y = P.rhs[q];
    for (int p = P.rbeg[q]; p < P.rend[q]; ++p) {
      const int j = P.rind[p];
      const double a = P.rval[p];
      const bool fixed = std::fabs(P.ub[j] - P.lb[j]) < kFixedTol;
      // Subtracting a negative coefficient times the capacity raises the demand: right-hand side 5
      // and a free outflow of coefficient -1 and capacity 10 give 15. Fixed columns enter with
      // either sign.
      if (fixed || (w.col_class[j] == kPathFreeOutflow && a < -kSignTol)) Y -= a * P.ub[j];
    }
    Q[k] = std::max(Y, 0.0) + Q[k + 1];
  }
  return Q;
}

// The cut of the path: taken inflow arcs +1 with their demand on the switch,
// taken outflow arcs -1.
void build_cut(const FlowPathWork &w, const PathProblem &P, const std::vector<double> &Q,
               const std::vector<int> &outs, std::vector<int> &ind, std::vector<double> &val,
               double *rhs) {
  std::vector<std::pair<int, double>> switches;
  for (const PathArc &a : w.inflow) {
    const double q = Q[a.k];
    // The same test as the excess sum in flowpath_separate, so the cut holds just the inflows that
    // were counted in Z.
    if (P.x[a.col] - q * a.y <= kFlowTol) continue;
    ind.push_back(a.col);
    val.push_back(1.0);
    const int p = P.partner ? P.partner[a.col] : -1;
    // Without a switch the demand is a constant and moves to the right-hand side.
    if (p < 0) {
      *rhs += q;
      continue;
    }
    if (q <= kFlowTol) continue;
    // Arcs sharing a switch give it one entry with the largest demand: 7 and 4 on one switch
    // become -7, not -11.
    auto it =
        std::find_if(switches.begin(), switches.end(), [p](const auto &s) { return s.first == p; });
    if (it == switches.end())
      switches.emplace_back(p, -q);
    else
      it->second = std::min(it->second, -q);
  }
  for (int j : outs) {
    ind.push_back(j);
    val.push_back(-1.0);
  }
  for (const auto &s : switches) {
    ind.push_back(s.first);
    val.push_back(s.second);
  }
}

bool cut_violated(const PathProblem &P, const std::vector<int> &ind, const std::vector<double> &val,
                  double rhs, double threshold) {
  // Recomputed from the finished entries, since merged switches can make the violation differ from
  // Z. A negative threshold scales with length: -0.1 with 4 entries asks for more than 0.4.
  double V = -rhs;
  for (size_t k = 0; k < ind.size(); ++k) V += val[k] * P.x[ind[k]];
  if (!(V > threshold)) return false;
  return threshold >= 0.0 || V > -threshold * static_cast<double>(ind.size());
}

void clear_path(FlowPathWork &w) {
  w.path.clear();
  w.demand.assign(1, 0.0);
  w.inflow.clear();
  w.outflow.clear();
}

}  // namespace

int flowpath_separate(FlowPathWork &w, const PathProblem &P, int start_row, const PathLimits &lim,
                      std::vector<int> &ind, std::vector<double> &val, double *rhs) {
  const double threshold = lim.threshold;
  const int max_length = lim.max_length, min_length = lim.min_length;
  // Empty ind on a return of 0 means no cut was found; callers test that rather than the status.
  ind.clear();
  val.clear();
  *rhs = 0.0;
  try {
    if (!w.classified) flowpath_classify(w, P);
    clear_path(w);
    if (max_length < 2 || w.row_class[start_row] == kPathRowUnusable) return 0;
    if (!grow_path(w, P, start_row, threshold, max_length)) return 0;
    for (const PathArc &a : w.inflow) w.pos[a.col] = -1;
    if (static_cast<int>(w.path.size()) < min_length) {
      reset_path(w, P);
      return 0;
    }
    double Z = 0.0;
    std::vector<int> outs;
    take_outflows(w, P, outs, &Z);
    // Must come before reset_path, which erases the free outflow marks the demands depend on. The
    // arc lists themselves survive the reset, so the excess sum and build_cut can still read them.
    const std::vector<double> Q = path_demands(w, P);
    reset_path(w, P);
    for (const PathArc &a : w.inflow) {
      const double excess = P.x[a.col] - Q[a.k] * a.y;
      if (excess > kFlowTol) Z += excess;
    }
    if (Z < threshold) return 0;
    build_cut(w, P, Q, outs, ind, val, rhs);
    if (!cut_violated(P, ind, val, *rhs, threshold)) {
      ind.clear();
      val.clear();
      *rhs = 0.0;
    }
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}

int flowpath_cuts(const SeparatorArgs &a, int *added) {
  *added = 0;
  SearchState *state = a.state;
  if (!state || !state->rowwise || !state->global_lb || !state->global_ub || !a.x || !state->pool ||
      !impltable_controlling_binaries(state))
    return 0;
  const ProblemData *d = a.lp->data;
  const SearchRowwise *rw = state->rowwise;
  try {
    // Backs P.partner, so it has to outlive the scan below.
    std::vector<int> partner(static_cast<size_t>(d->ncols));
    flow_partners(state, d->ncols, state->global_lb, partner.data());
    PathProblem P;
    P.n = d->ncols;
    P.rows = std::min(d->nrows, rw->rows);
    P.lb = state->global_lb;
    P.ub = state->global_ub;
    P.x = a.x;
    P.rhs = d->rhs;
    P.ctype = d->ctype;
    P.sense = d->sense;
    P.partner = partner.data();
    P.rbeg = rw->beg;
    P.rend = rw->end;
    P.rind = rw->ind;
    P.rval = rw->val;
    P.matbeg = d->matbeg;
    P.matcnt = d->matcnt;
    P.matind = d->matind;
    P.matval = d->matval;
    // Shared by all start rows: the classification is done once, and each try restores the classes
    // it changed.
    FlowPathWork w;
    std::vector<int> ind;
    std::vector<double> val;
    const PathLimits lim{kThreshold, kMinLength, kPathMaxLength};
    for (int i = 0; i < P.rows && *added < a.max_cuts; ++i) {
      double rhs = 0.0;
      int st = flowpath_separate(w, P, i, lim, ind, val, &rhs);
      if (st) return st;
      if (ind.empty()) continue;
      int duplicate = 0, position = -1;
      const int nnz = static_cast<int>(ind.size());
      const CutRow row{CUT_FLOW_PATH, 'L', rhs, nnz, ind.data(), val.data()};
      st = cutpool_add_cut(state->pool, a.thread, row, &duplicate, &position);
      if (st) return st;
      // The duplicate flag is not consulted, so every add that returns 0 counts toward max_cuts.
      ++*added;
    }
  } catch (const std::bad_alloc &) {
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}
