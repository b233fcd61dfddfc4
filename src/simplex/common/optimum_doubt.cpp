// The doubt of an optimal basis (optimum_doubt.h): the gain that columns of
// the wrong sign still have, by the step a primal ratio test allows them.
#include "simplex/common/optimum_doubt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// The columns of the wrong sign whose step is measured, largest reduced
// cost first.
constexpr int kDoubtCandidates = 8;
// The first edges whose step a basic value cuts short of a visible gain
// that are followed one pivot further: each costs a transposed solve, a
// pass over the matrix and a solve per measured column.
constexpr int kDoubtLookaheads = 2;
// A first edge gaining less than this share of the objective (1 + |z|) is
// taken as rounding and not followed: a gain of a few units in the last
// place of z is all the objective can show, and mitre's basis offered
// hundreds of edges gaining at most 2e-17 of it, each costing the solves
// above.  The edge's own gain, not its share of the visible gain, decides:
// a free column's reduced cost of 3.9e-10 gained 1.3e-10 (6e-6 of the
// visible gain, 6e-13 of an optimum of 218) up to a basic value's bound,
// where the next edge, a row's slack, gained 2.7e-3.
constexpr double kLookaheadRoundoff = 1e-15;
// A reduced cost below the floor (doubt_floor) is recomputed from its
// column, c_j - c_B' B^-1 a_j, and stands when that sum leaves this share
// of the sizes of its terms and agrees with the duals' value to
// kFaintAgreement of itself: its roundoff is that of its own computation,
// not of the largest cost.  A slack's dual of 6.5e-18, one product of a
// cost of 1.4e-4 and an inverse entry of 4.6e-14 (an entry of 3.1e-6 over
// 899.57 and 75568), reached 6.8e14 and hid 4.4e-3 of an optimum of 533.
constexpr double kFaintRoundoff = 1e-12;
constexpr double kFaintAgreement = 1e-6;
// The reduced costs below the floor recomputed at most, largest first: one
// solve with the factor each.
constexpr int kFaintCandidates = 2;

// Column j's range in working units; a slack's is open above.
double working_range(const ProblemData *d, int j) {
  if (j >= d->ncols_rng) return kSplxInfinity;
  if (d->lbkind[j] == kBoundInfinite || d->ubkind[j] == kBoundInfinite) return kSplxInfinity;
  return d->ub[j] - d->lb[j];
}

// A column the run holds fixed, or one set aside as rounding.
bool left_out(const Problem *lp, int j) {
  const SimplexState *st = lp->splx;
  return st && st->colmark && (st->colmark[j] == kMarkFixed || st->colmark[j] == kMarkRayFailed);
}

// The basic values an edge moves, by basis position: values, bounds and
// whether each bound is finite.
struct BasicBox {
  std::vector<double> x, lb, ub;
  std::vector<char> has_lb, has_ub;
};

BasicBox basic_box_of(const Solution *sol, int m) {
  BasicBox box;
  box.x.assign(sol->x_b, sol->x_b + m);
  box.lb.assign(sol->lb_b, sol->lb_b + m);
  box.ub.assign(sol->ub_b, sol->ub_b + m);
  box.has_lb.resize(static_cast<size_t>(m));
  box.has_ub.resize(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    box.has_lb[static_cast<size_t>(i)] = sol->lbkind_b[i] != kBoundInfinite;
    box.has_ub[static_cast<size_t>(i)] = sol->ubkind_b[i] != kBoundInfinite;
  }
  return box;
}

// B^-1 a_j into col (m values, by basis position).
void basis_solve_column(Problem *lp, int j, std::vector<double> &col) {
  ColumnView view;
  colview_get(lp, j, &view);
  std::fill(col.begin(), col.end(), 0.0);
  for (int k = 0; k < view.count; ++k) col[static_cast<size_t>(view.rows[k])] = view.values[k];
  lu_ftran(lp->lu, col.data(), nullptr);
}

// How far a column can move from its bound in the direction that gains
// (dir +1 up, -1 down) before a basic value of box reaches one of its
// bounds, at most range; col the rates B^-1 a_j.  *blocking receives the
// position that cuts the step, -1 when the range does.  A basic value
// within feas_tol of the bound it moves toward, at a rate below the ratio
// tests' pivot tolerance, does not cut the step: the step it allows is the
// tolerance's noise over a tiny rate, not the length of an edge, and a
// pivot on it moves nothing.  Counted, a slack 6.5e-9 from its bound cut
// another slack's step to 14 through an entry of 4.6e-10, so that its
// reduced cost of 2.8e-9 seemed to hide 4e-8, where one pivot past it the
// objective gained 1.3e-4 on an optimum of 111.  A degenerate basic value
// of a larger rate blocks: passed as well, it had mitre's search price on
// and take 7,090 iterations instead of 4,260.  One already past that bound
// does not cut the step at any rate: it is feasible only through the
// tolerance, and the step of 0 it gives is that noise, not an edge.
// Counted as a step of 0, a cut's slack 4.7e-7 past its bound (rate
// 8.6e-6) hid a slack's reduced cost of 3.9e-8 whose step of 8.4e3 gained
// 3.2e-4 on an optimum of 287; mitre keeps its 4,260 iterations.
double edge_step(const std::vector<double> &col, const BasicBox &box, double dir, double range,
                 double feas_tol, int *blocking) {
  double step = range;
  *blocking = -1;
  for (size_t i = 0; i < col.size(); ++i) {
    const double a = col[i];
    if (std::fabs(a) <= kSplxZeroEntry) continue;
    // The basic value moves by -dir * a per unit of the step.
    const double move = -dir * a;
    double room = kSplxInfinity;
    if (move < 0.0 && box.has_lb[i])
      room = box.x[i] - box.lb[i];
    else if (move > 0.0 && box.has_ub[i])
      room = box.ub[i] - box.x[i];
    if (room < 0.0 || (room <= feas_tol && std::fabs(move) < kSplxPivotTol)) continue;
    if (room / std::fabs(move) < step) {
      step = room / std::fabs(move);
      *blocking = static_cast<int>(i);
    }
  }
  return step;
}

// Sign that turns column j's stored reduced cost (signed for its side)
// into the plain one, and back.
double side_sign(const int *cstat, int j) { return cstat[j] == COL_AT_UPPER ? -1.0 : 1.0; }

// The size of a wrong-signed reduced cost d (stored, signed for the side)
// of column j, and the direction that gains; size <= 0 when it has the
// right sign.
double wrong_size(const int *cstat, int j, double d, double *dir) {
  if (cstat[j] == COL_FREE) {
    *dir = d > 0.0 ? -1.0 : 1.0;
    return std::fabs(d);
  }
  *dir = cstat[j] == COL_AT_UPPER ? -1.0 : 1.0;
  return -d;
}

// The most a second edge gains after column q's first one, whose step the
// basic value at position r cuts (col_q = B^-1 a_q, box the basic values
// before it): q enters at r, that value leaves at its bound, and the few
// columns whose reduced costs then have the wrong sign (at least floor,
// with a range that could gain needed) are measured along their own edges
// as the first.  A slack's dual of 1.1e-9 gained 2.8e-5 up to a column's
// bound, 3.6e-9 of an optimum of 7,672; past that pivot the duals were 0
// and an integer's cost of 4.1e-3 over a range of 2 gained 8.3e-3.
double second_edge_gain(Problem *lp, int q, double dir_q, double step, int r,
                        const std::vector<double> &col_q, const BasicBox &box, double feas_tol,
                        double floor, double needed) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int *cstat = sol->cstat;
  const auto rpos = static_cast<size_t>(r);
  const double alpha_rq = col_q[rpos];
  // The plain reduced costs change by -theta times the pivot row.
  const double theta = side_sign(cstat, q) * sol->dj[q] / alpha_rq;
  std::vector<double> rho(static_cast<size_t>(d->nrows), 0.0);
  rho[rpos] = 1.0;
  lu_btran(lp->lu, rho.data(), nullptr);
  // Size, column and the direction that gains.
  std::vector<std::tuple<double, int, double>> wrong;
  for (int k = 0; k < d->ncols_slk; ++k) {
    if (k == q || cstat[k] == COL_BASIC || left_out(lp, k)) continue;
    ColumnView view;
    colview_get(lp, k, &view);
    double alpha = 0.0;
    for (int e = 0; e < view.count; ++e)
      alpha += rho[static_cast<size_t>(view.rows[e])] * view.values[e];
    double dir = 0.0;
    const double size =
        wrong_size(cstat, k, sol->dj[k] - side_sign(cstat, k) * theta * alpha, &dir);
    if (size < floor || size * working_range(d, k) <= needed) continue;
    wrong.emplace_back(size, k, dir);
  }
  if (wrong.empty()) return 0.0;
  const size_t measured = std::min(wrong.size(), static_cast<size_t>(kDoubtCandidates));
  std::partial_sort(wrong.begin(), wrong.begin() + static_cast<std::ptrdiff_t>(measured),
                    wrong.end(), std::greater<>());
  // The basic values after the first step; q at r, measured from its bound.
  BasicBox next = box;
  for (size_t i = 0; i < next.x.size(); ++i) next.x[i] -= dir_q * col_q[i] * step;
  const double range_q = working_range(d, q);
  next.x[rpos] = dir_q * step;
  next.lb[rpos] = dir_q > 0.0 ? 0.0 : -range_q;
  next.ub[rpos] = dir_q > 0.0 ? range_q : 0.0;
  next.has_lb[rpos] = dir_q > 0.0 || range_q < kSplxInfinity;
  next.has_ub[rpos] = dir_q < 0.0 || range_q < kSplxInfinity;
  std::vector<double> w(static_cast<size_t>(d->nrows));
  double best = 0.0;
  for (size_t c = 0; c < measured; ++c) {
    const auto [size, k, dir] = wrong[c];
    basis_solve_column(lp, k, w);
    // B^-1 a_k after the pivot on alpha_rq.
    const double wr = w[rpos] / alpha_rq;
    for (size_t i = 0; i < w.size(); ++i) w[i] -= col_q[i] * wr;
    w[rpos] = wr;
    int blocking = -1;
    best = std::max(best, size * edge_step(w, next, dir, working_range(d, k), feas_tol, &blocking));
  }
  return best;
}

// Whether column j's plain reduced cost dj (from the duals) stands clear
// of roundoff, by its recomputation from col = B^-1 a_j (kFaintRoundoff).
bool clear_of_roundoff(const Problem *lp, int j, double dj, const std::vector<double> &col) {
  const ProblemData *d = lp->data;
  const double *cost_b = lp->solution->cost_b;
  const double cost = j < d->ncols_rng ? d->objsen * d->obj[j] : 0.0;
  double sum = cost;
  double size = std::fabs(cost);
  for (size_t i = 0; i < col.size(); ++i) {
    const double term = cost_b[i] * col[i];
    sum -= term;
    size += std::fabs(term);
  }
  return std::fabs(sum) > kFaintRoundoff * size &&
         std::fabs(sum - dj) <= kFaintAgreement * std::fabs(sum);
}

// The least reduced cost that may cast a doubt: the duals' roundoff grows
// with the costs they are solved from, so below costs of 1 the floor
// shrinks with the largest of them (a model whose costs are 4e-4 hid 2e-3,
// a share of 2 of its objective, behind a slack's reduced cost of 7.5e-15
// with a step of 2.8e11).  Larger costs keep the floor at kSplxDoubtFloor.
double doubt_floor(const ProblemData *d) {
  double largest = 0.0;
  for (int j = 0; j < d->ncols; ++j) largest = std::max(largest, std::fabs(d->obj[j]));
  return kSplxDoubtFloor * std::min(1.0, largest);
}

}  // namespace

double splx_doubtful_reduced_cost(Problem *lp, double feas_tol) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const double *dj = sol->dj;
  const int *cstat = sol->cstat;
  const double significant = kSplxDoubtShare * (1.0 + std::fabs(sol->objval));
  const double floor = doubt_floor(d);
  const double roundoff = kLookaheadRoundoff * (1.0 + std::fabs(sol->objval));
  // Columns of the wrong sign whose range alone could gain that much, at
  // the floor or above and below it.
  std::vector<std::pair<double, int>> wrong;
  std::vector<std::pair<double, int>> faint;
  for (int j = 0; j < d->ncols_slk; ++j) {
    if (cstat[j] == COL_BASIC || left_out(lp, j)) continue;
    double dir = 0.0;
    const double size = wrong_size(cstat, j, dj[j], &dir);
    if (size <= 0.0 || size * working_range(d, j) <= significant) continue;
    (size < floor ? faint : wrong).emplace_back(size, j);
  }
  if (wrong.empty() && faint.empty()) return 0.0;
  const size_t measured = std::min(wrong.size(), static_cast<size_t>(kDoubtCandidates));
  std::partial_sort(wrong.begin(), wrong.begin() + static_cast<std::ptrdiff_t>(measured),
                    wrong.end(), std::greater<>());
  std::vector<double> col(static_cast<size_t>(d->nrows));
  const BasicBox box = basic_box_of(sol, d->nrows);
  double doubt = 0.0;
  int lookaheads = 0;
  for (size_t k = 0; k < measured; ++k) {
    const auto [size, j] = wrong[k];
    // A column of the wrong sign gains moving away from the bound it sits
    // at; a free one against its reduced cost.
    double dir = 0.0;
    wrong_size(cstat, j, dj[j], &dir);
    basis_solve_column(lp, j, col);
    int blocking = -1;
    const double step = edge_step(col, box, dir, working_range(d, j), feas_tol, &blocking);
    double gain = size * step;
    if (gain <= significant && gain > roundoff && blocking >= 0 && lookaheads < kDoubtLookaheads) {
      ++lookaheads;
      gain += second_edge_gain(lp, j, dir, step, blocking, col, box, feas_tol, floor,
                               significant - gain);
    }
    if (gain > significant) doubt = size;
  }
  if (doubt > 0.0 || faint.empty()) return doubt;
  const size_t recomputed = std::min(faint.size(), static_cast<size_t>(kFaintCandidates));
  std::partial_sort(faint.begin(), faint.begin() + static_cast<std::ptrdiff_t>(recomputed),
                    faint.end(), std::greater<>());
  for (size_t k = 0; k < recomputed; ++k) {
    const auto [size, j] = faint[k];
    double dir = 0.0;
    wrong_size(cstat, j, dj[j], &dir);
    basis_solve_column(lp, j, col);
    if (!clear_of_roundoff(lp, j, side_sign(cstat, j) * dj[j], col)) continue;
    int blocking = -1;
    const double step = edge_step(col, box, dir, working_range(d, j), feas_tol, &blocking);
    if (size * step > significant) doubt = size;
  }
  return doubt;
}
