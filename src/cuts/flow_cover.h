// Lifted flow cover separation: the arcs of a row read as a single-node
// flow set and the superadditive lifting function of the cover.
#pragma once

#include <vector>

#include "cuts/flow_row.h"

// One arc of the flow set: flow x = |a| x*_j, switch value y, capacity cap;
// type +-2 binary, +-1 other (sign: into or out of the node).  The cut gets
// xc times the flow and yc times the switch.
struct FlowArc {
  int col;
  double a;
  int type;
  int status;  // 1 cover candidate, 2 held back, 0 neither
  bool cover;  // in the cover (C+, or for N- while choosing; then C-)
  bool in_lminus;
  double cap, y, x, ratio;
  double xc, yc;
};

// The lifting data of a cover: excess lambda, right-hand side rho, c =
// b + u(N-), the capacities M above lambda (prefix sums after the
// correction) with their breakpoint corrections v, the end point e of the
// continuous lifting, and the sums used to correct the breakpoints.
struct FlowLift {
  double lambda = 0.0, rho = 0.0, c = 0.0, e = 0.0;
  double sigma = 0.0, mu_plus = 0.0, mu_minus = 0.0;
  std::vector<double> M, v;
};

// Breakpoint corrections from L- arcs smaller than the smallest large C+
// arc; then M becomes its prefix sums.
void flowcover_correct_breakpoints(FlowLift *L);
// Lifted (flow, switch) coefficients of a non-binary N+ arc outside the cover.
void flowcover_lift_continuous(double *xc, double *yc, double u, double y, double x,
                               const FlowLift &L);
// The lifting function g(u) for binary N+ arcs outside the cover and C- arcs.
double flowcover_lift_value(double u, const FlowLift &L);
// Maps the arc coefficients to the columns (switches to their partners or
// to the right-hand side) and drops the tiny ones.
void flowcover_to_columns(const std::vector<FlowArc> &arcs, const FlowColumns &cols,
                          std::vector<int> &pos, FlowCut *cut);
