// Lifted flow cover cuts from one row sum a_i x_i <= b read as a single-node
// flow set: arc i carries the flow |a_i| x_j (into the node for a_i > 0, the
// set N+, out of it otherwise, N-) bounded by its capacity u_i times a
// switch y_i: the column itself for a binary, else its controlling binary
// or the constant 1.  A cover (C+, C-) exceeds the node's capacity by
// lambda = u(C+) - u(C-) - b > 0, and
//   sum_{C+} x_i + (u_i - lambda)^+ (1 - y_i)
//     <= b + u(C-) + lambda sum_{L-} y_i + sum_{N- \ (C- + L-)} x_i
// is strengthened by superadditive lifting of the arcs outside the cover
// (flowcover_lift.cpp).
#include <algorithm>
#include <cmath>
#include <new>

#include "cuts/flow_cover.h"
#include "zolva.h"

namespace {

constexpr double kEps = 1e-6;
constexpr double kInf = 1e20;
constexpr double kBigCap = 9.99999e19;  // capacity counted as unbounded
constexpr double kNone = 1e75;
constexpr double kMapTol = 1e-6;  // coefficient below this leaves the cut

// Step 1: the arcs; false when the row is no flow set.
bool flow_arcs(const FlowRow &row, const FlowColumns &cols, std::vector<FlowArc> &arcs) {
  for (size_t k = 0; k < row.ind.size(); ++k) {
    const int j = row.ind[k];
    const double a = row.val[k], u = cols.ub[j];
    // NaN or infinite data (loaded with the data check off) is no flow set.
    if (!std::isfinite(a) || std::isnan(u)) return false;
    if (cols.lb[j] < 0.0) return false;
    const bool binary = cols.ctype && cols.ctype[j] == 'B';
    if (!binary && u < 1e-10) return false;
    FlowArc arc{};
    arc.col = j;
    arc.a = a;
    arc.type = (binary ? 2 : 1) * (a > 0.0 ? 1 : -1);
    arc.cap = binary ? std::fabs(a) : u < kInf ? std::fabs(a) * u : kInf;
    const int p = cols.partner ? cols.partner[j] : -1;
    arc.y = binary ? cols.x[j] : p >= 0 ? cols.x[p] : 1.0;
    arc.x = std::fabs(a) * cols.x[j];
    if (!std::isfinite(arc.x) || !std::isfinite(arc.y)) return false;
    arc.ratio = kNone;
    arcs.push_back(arc);
  }
  return true;
}

// Steps 3 and 4: the candidates (status 1) and the arcs held back (status
// 2), enough of them to exceed b'; false when the row cannot be covered.
bool flow_candidates(std::vector<FlowArc> &arcs, double b, double *bprime) {
  double d = 0.0;
  *bprime = b;
  for (FlowArc &a : arcs) {
    if (a.type > 0) {
      if (a.x <= kEps || a.cap >= kBigCap) continue;
      a.ratio = (1.0 - a.y) / a.cap;
      a.status = a.x <= a.cap * a.y - kEps ? 2 : 1;
      if (a.status == 1) d += a.cap;
    } else if (a.cap > kBigCap) {
      a.cover = true;
    } else {
      *bprime += a.cap;
      if (a.x < a.cap) {
        a.status = 1;
        a.ratio = a.y / a.cap;
        d += a.cap;
      }
    }
  }
  while (d < *bprime + kEps) {
    FlowArc *best = nullptr;
    double key = kNone;
    for (FlowArc &a : arcs) {
      if (a.status != 2) continue;
      const double k = a.cap * a.y - a.x;
      if (!best || k < key - kEps) {
        best = &a;
        key = k;
      }
    }
    if (!best || key > 9.99999e74) return false;
    best->status = 1;
    d += best->cap;
  }
  return true;
}

// Steps 5 to 8: the cover; *lambda its excess.  False when none.
bool flow_choose_cover(std::vector<FlowArc> &arcs, double bprime, double *lambda) {
  double d = 0.0;
  for (FlowArc &a : arcs)
    if (a.status == 1 && a.ratio < kEps) {
      a.cover = true;
      d += a.cap;
    }
  while (d < bprime + kEps) {
    FlowArc *best = nullptr;
    for (FlowArc &a : arcs)
      if (a.status == 1 && !a.cover && (!best || a.ratio < best->ratio)) best = &a;
    if (!best) return false;
    best->cover = true;
    d += best->cap;
  }
  for (int pass = 0; pass < 2; ++pass)
    for (FlowArc &a : arcs) {
      if (!a.cover || a.status != 1 || (pass == 0 ? a.ratio <= kEps : a.ratio >= kEps)) continue;
      if (d - a.cap > bprime + kEps) {
        a.cover = false;
        d -= a.cap;
      }
    }
  for (FlowArc &a : arcs)
    if (a.type < 0) a.cover = !a.cover;  // now: a member of C-
  *lambda = d - bprime;
  return true;
}

// Step 9: coefficients of the cover's arcs and of N-; fills the lifting data.
void flow_cover_coefficients(std::vector<FlowArc> &arcs, double b, FlowLift *L) {
  const double lambda = L->lambda;
  L->rho = b;
  L->c = b;
  double sigma = 0.0;
  L->mu_plus = kNone;
  L->mu_minus = kNone;
  for (FlowArc &a : arcs) {
    if (a.type < 0) L->c += a.cap;
    if (a.type < 0 && a.cover) L->rho += a.cap;
    if (a.type > 0 && a.cover) {
      a.xc = 1.0;
      if (a.cap <= lambda + kEps) {
        sigma += a.cap;
      } else {
        a.yc = lambda - a.cap;
        L->rho += lambda - a.cap;
        L->mu_plus = std::min(L->mu_plus, a.cap);
      }
    } else if (a.type < 0 && !a.cover) {
      if (a.x < a.y * lambda) {
        a.xc = -1.0;
        sigma += a.cap;
      } else {
        a.yc = -lambda;
        a.in_lminus = true;
        L->mu_minus = std::min(L->mu_minus, a.cap);
      }
    }
  }
  L->sigma = sigma;
}

// Step 10: the capacities above lambda of C+ and L-, largest first.
void flow_breakpoints(std::vector<FlowArc> &arcs, FlowLift *L) {
  std::vector<char> picked(arcs.size(), 0);
  for (;;) {
    int pick = -1;
    for (size_t i = 0; i < arcs.size(); ++i) {
      const FlowArc &a = arcs[i];
      const bool member = (a.type > 0 && a.cover) || a.in_lminus;
      if (!member || picked[i] || a.cap <= L->lambda + kEps) continue;
      if (pick < 0 || a.cap > arcs[pick].cap + kEps) pick = static_cast<int>(i);
    }
    if (pick < 0) break;
    picked[pick] = 1;
    L->M.push_back(arcs[pick].cap);
  }
  L->v.assign(L->M.size(), 0.0);
}

// Step 13: lifting of the arcs outside the cover.
void flow_lift_outside(std::vector<FlowArc> &arcs, FlowLift *L) {
  for (FlowArc &a : arcs) {
    if (a.type == 1 && !a.cover) {
      flowcover_lift_continuous(&a.xc, &a.yc, a.cap, a.y, a.x, *L);
    } else if (a.type == 2 && !a.cover) {
      const double g = flowcover_lift_value(a.cap, *L);
      a.yc = -g >= kEps ? -g : 0.0;
    } else if (a.type < 0 && a.cover) {
      const double g = flowcover_lift_value(a.cap, *L);
      if (-g >= kEps) {
        a.yc = g;
        L->rho += g;
      }
    }
  }
}

int flow_run(const FlowRow &row, const FlowColumns &cols, double p, std::vector<int> &pos,
             FlowCut *cut) {
  std::vector<FlowArc> arcs;
  arcs.reserve(row.ind.size());
  if (!std::isfinite(row.rhs) || !flow_arcs(row, cols, arcs)) return 0;
  if (std::none_of(arcs.begin(), arcs.end(),
                   [](const FlowArc &a) { return a.y > kEps && a.y < 0.999999; }))
    return 0;
  FlowLift L;
  double bprime = 0.0;
  if (!flow_candidates(arcs, row.rhs, &bprime)) return 0;
  if (!flow_choose_cover(arcs, bprime, &L.lambda)) return 0;
  flow_cover_coefficients(arcs, row.rhs, &L);
  flow_breakpoints(arcs, &L);
  flowcover_correct_breakpoints(&L);
  flow_lift_outside(arcs, &L);
  double V = -L.rho;
  for (const FlowArc &a : arcs) V += a.xc * a.x + a.yc * a.y;
  if (V <= std::fabs(p)) return 0;
  cut->rhs = L.rho;
  flowcover_to_columns(arcs, cols, pos, cut);
  if (p < 0.0 && !(V > -p * static_cast<double>(cut->ind.size()))) *cut = FlowCut{};
  return 0;
}

}  // namespace

void flowcover_to_columns(const std::vector<FlowArc> &arcs, const FlowColumns &cols,
                          std::vector<int> &pos, FlowCut *cut) {
  for (const FlowArc &a : arcs) {
    const double w = std::fabs(a.a);
    if (a.type == 1 || a.type == -1) {
      if (a.xc != 0.0) flowcut_add(*cut, pos, a.col, a.xc * w);
      if (a.yc == 0.0) continue;
      const int partner = cols.partner ? cols.partner[a.col] : -1;
      if (partner < 0)
        cut->rhs -= a.yc;
      else
        flowcut_add(*cut, pos, partner, a.yc);
    } else if (a.xc != 0.0 || a.yc != 0.0) {
      flowcut_add(*cut, pos, a.col, a.yc + a.xc * w);
    }
  }
  // The small coefficients leave over their columns' bounds.
  flowcut_compact(*cut, pos, kMapTol, cols.lb, cols.ub);
}

int flowcover_separate(const FlowRow &row, const FlowColumns &cols, double p, std::vector<int> &pos,
                       FlowCut *cut) {
  *cut = FlowCut{};
  try {
    return flow_run(row, cols, p, pos, cut);
  } catch (const std::bad_alloc &) {
    for (int j : cut->ind) pos[j] = -1;
    *cut = FlowCut{};
    return ZLV_ERR_NO_MEMORY;
  }
}
