// The steps of the interior-point iteration: the ratio test, the merit of
// a pair of step lengths, the centering target, the move and its damping.
#pragma once

#include "barrier/barrier_records.h"

// The ratio test: the largest steps (at most 1.05) that keep every pair
// member non-negative, with the homogeneous variant's tau and kappa rules.
void step_lengths(BarrierObject *o, double *prirat, double *duarat);
// The merit of a pair of step lengths: the more infeasible side weighs double.
double step_merit(const BarrierObject *o, double prirat, double duarat);
// The centering target from the predictor's steps ap, ad (cut at 1).
double centering_target(const BarrierObject *o, double g, int pairs, double ap, double ad);
// Moves the point along the direction.
void take_step(BarrierObject *o, double prirat, double duarat);
// Shortens steps that made the infeasibilities grow beyond what is allowed
// (p, u, d: the previous point's row, upper and dual infeasibilities).
// Returns true when a step shrank.
bool step_reduce(const BarrierObject *o, double p, double u, double d, double *prirat,
                 double *duarat);

// Step damping: 0.9 with Q, else 0.99995.
double ipm_damping(const BarrierProblem *bp);
