// The rows of a flow path: which columns are arcs and which rows balance
// them, the score of appending a row, appending it (its arcs join the
// inflow and outflow lists) and the rows the path may grow into.
#include <algorithm>
#include <cmath>

#include "cuts/flowpath.h"

namespace {

constexpr double kFixedTol = 1e-10;
constexpr double kArcLowest = -1e-10;  // an arc's lower bound must be at least this
constexpr double kUnitLow = 0.9999999999;
constexpr double kUnitHigh = 1.0000000001;
constexpr double kSignTol = 1e-10;
constexpr double kFlowTol = 1e-10;
constexpr double kNextCoef = 1e-5;  // a next row takes the arc in with at least this

bool is_fixed(const PathProblem &P, int j) { return std::fabs(P.ub[j] - P.lb[j]) < kFixedTol; }

double switch_value(const PathProblem &P, int j) {
  // A null partner array or a negative entry means no controlling binary, so the arc counts as
  // switched on.
  const int p = P.partner ? P.partner[j] : -1;
  return p >= 0 ? P.x[p] : 1.0;
}

// rhs less the fixed columns' activity of row q.
double free_rhs(const PathProblem &P, int q) {
  double t = P.rhs[q];
  for (int p = P.rbeg[q]; p < P.rend[q]; ++p)
    if (is_fixed(P, P.rind[p])) t -= P.rval[p] * P.x[P.rind[p]];
  return t;
}

}  // namespace

// The other functions here read these classes, so this runs first. It leaves the path, the demands
// and the arc lists as they are.
void flowpath_classify(FlowPathWork &w, const PathProblem &P) {
  w.col_class.assign(P.n, kPathArc);
  w.row_class.assign(P.rows + 1, kPathRowUsable);
  w.pos.assign(P.n, -1);
  for (int j = 0; j < P.n; ++j) {
    const bool binary = P.ctype && P.ctype[j] == 'B';
    // Tested first, so a fixed binary, or a column fixed below zero, does not rule out its rows.
    if (is_fixed(P, j))
      w.col_class[j] = kPathFixed;
    else if (binary || P.lb[j] < kArcLowest)
      w.col_class[j] = kPathUnusable;
  }
  for (int i = 0; i < P.rows; ++i) {
    bool usable = P.sense[i] == 'L' || P.sense[i] == 'E';
    for (int p = P.rbeg[i]; p < P.rend[i] && usable; ++p) {
      const int j = P.rind[p];
      const double a = std::fabs(P.rval[p]);
      if (w.col_class[j] == kPathUnusable) usable = false;
      // Fixed columns may have any coefficient because free_rhs moves them to the right-hand side.
      if (w.col_class[j] != kPathFixed && (a < kUnitLow || a > kUnitHigh)) usable = false;
    }
    w.row_class[i] = usable ? kPathRowUsable : kPathRowUnusable;
  }
  w.classified = true;
}

// Needs w.demand one entry longer than w.path, so that demand[k] is the demand before q. *score is
// written only on true.
bool flowpath_row_value(FlowPathWork &w, const PathProblem &P, int q, double *score) {
  const int k = static_cast<int>(w.path.size());
  const double t = free_rhs(P, q), r = w.demand[k], u = t + r;
  double o = 0.0;
  for (int p = P.rbeg[q]; p < P.rend[q]; ++p) {
    const int j = P.rind[p];
    const double a = P.rval[p], xj = P.x[j];
    const int c = w.col_class[j];
    if (c == kPathFixed) continue;
    // Consumed and back arcs already join two path rows, so a third cannot use them.
    if (c <= -2 || c >= 2) return false;
    // Flow leaving the path must enter q; its x then no longer counts against the cut.
    if (c == kPathOutflow) {
      if (a < -kSignTol) return false;
      o += xj;
    } else if (c == kPathInflow) {
      if (a > kSignTol) return false;
      const int at = w.pos[j];
      if (at < 0) {
        o -= xj;
      } else {
        const PathArc &arc = w.inflow[at];
        // Position 0 becomes -2 and 3 becomes -5, which stays distinct from -1, the mark of an arc
        // off the list.
        w.pos[j] = -at - 2;
        o -= (xj - arc.y * (u - w.demand[arc.k])) + xj;
      }
    } else if (a > kSignTol) {
      // With x = 4, t = 3 and a switch of 0.5, a new inflow arc brings 4 - 1.5 = 2.5.
      const double C = xj - t * switch_value(P, j);
      if (C > kFlowTol) o += C;
    } else {
      o -= xj;
    }
  }
  for (size_t a = 0; a < w.inflow.size(); ++a) {
    const PathArc &arc = w.inflow[a];
    const double D = P.x[arc.col] - arc.y * (u - w.demand[arc.k]);
    // An arc that still pays under the larger demand loses t * y, otherwise only what it was worth
    // before. With x = 3, y = 0.5, demand 2 on joining, 6 now and t = 4, D is -1 and the loss is
    // 1, not 2.
    if (w.pos[arc.col] >= -1 && D > kFlowTol) {
      o -= t * arc.y;
    } else {
      o -= P.x[arc.col] - arc.y * (u - w.demand[arc.k] - t);
      w.pos[arc.col] = static_cast<int>(a);
    }
  }
  *score = o;
  return true;
}

void flowpath_add_row(FlowPathWork &w, const PathProblem &P, int q) {
  const int k = static_cast<int>(w.path.size());
  // Clamped at 0 so that the demand never falls along the path.
  const double e = std::max(free_rhs(P, q), 0.0);
  const size_t earlier = w.inflow.size();
  for (int p = P.rbeg[q]; p < P.rend[q]; ++p) {
    const int j = P.rind[p];
    int &c = w.col_class[j];
    if (c == kPathOutflow) {
      // The arc's entry stays in w.outflow; only its class shows that it was consumed.
      c = kPathConsumed;
    } else if (c == kPathInflow) {
      // The temporary class lets the last loop find these arcs, and position -1 makes the
      // compaction drop them from w.inflow.
      c = kPathBackArcNew;
      w.pos[j] = -1;
    } else if (c == kPathArc) {
      if (P.rval[p] > kSignTol) {
        w.inflow.push_back(PathArc{j, switch_value(P, j), k});
        c = kPathInflow;
      } else {
        w.outflow.push_back(PathArc{j, 0.0, k});
        c = kPathOutflow;
      }
    }
  }
  w.path.push_back(q);
  w.row_class[q] = kPathRowInPath;
  w.demand.push_back(w.demand[k] + e);
  size_t kept = 0;
  for (size_t a = 0; a < w.inflow.size(); ++a) {
    const PathArc arc = w.inflow[a];
    const double xj = P.x[arc.col];
    // New arcs still have position -1, so only earlier ones are tested on it. A dropped arc keeps
    // class kPathInflow with position -1, which flowpath_row_value checks for.
    const bool stays =
        a < earlier
            ? w.pos[arc.col] >= 0 && xj >= kFlowTol + arc.y * (w.demand[k + 1] - w.demand[arc.k])
            : xj > kFlowTol + e * arc.y;
    w.pos[arc.col] = -1;
    if (!stays) continue;
    w.pos[arc.col] = static_cast<int>(kept);
    w.inflow[kept++] = arc;
  }
  w.inflow.resize(kept);
  for (int p = P.rbeg[q]; p < P.rend[q]; ++p) {
    const int j = P.rind[p];
    if (w.col_class[j] != kPathBackArcNew) continue;
    w.col_class[j] = kPathBackArc;
    w.outflow.push_back(PathArc{j, 0.0, k});
  }
}

void flowpath_next_rows(FlowPathWork &w, const PathProblem &P, int q) {
  w.listed.clear();
  for (int p = P.rbeg[q]; p < P.rend[q]; ++p) {
    const int j = P.rind[p];
    // Row q must already be in the path, since flowpath_add_row sets this class.
    if (w.col_class[j] != kPathOutflow || P.x[j] <= kFlowTol) continue;
    for (int e = P.matbeg[j]; e < P.matbeg[j] + P.matcnt[j]; ++e) {
      const int r = P.matind[e];
      if (r >= P.rows || w.row_class[r] != kPathRowUsable || P.matval[e] <= kNextCoef) continue;
      // Marking the row keeps it from being listed twice when several arcs lead to it; the last
      // loop clears the mark.
      w.row_class[r] = kPathRowListed;
      w.listed.push_back(r);
    }
  }
  for (int r : w.listed) w.row_class[r] = kPathRowUsable;
}
