// The starting point of a new barrier run: strictly inside every bound,
// tau = kappa = 1.
#pragma once

struct Environment;
struct BarrierObject;
struct BarrierProblem;
struct BarrierPoint;
struct BarrierIterState;

// The default start from least-squares solutions with one factorization of
// A·Aᵀ; ZLV_PARAM_BAR_START_ALG chooses the dual estimate (1, 3: none;
// 2, 4: from the costs) and the primal shift (1, 2: the most negative
// distance; 3, 4: the mean distance).  0 or the factorization's error.
int ipm_start_point(Environment *env, BarrierObject *o);
// Every primal distance at ZLV_PARAM_BAR_PRIMAL_START and every dual at
// ZLV_PARAM_BAR_DUAL_START (1.0 when not positive), without any solve.
void ipm_start_point_alt(Environment *env, BarrierObject *o);
// kappa from the start's duality gap, the initial ratio tau/kappa and the
// ratio history.
void start_kappa(const BarrierProblem *bp, BarrierPoint *pt, BarrierIterState *st);
// Marks every unmarked row among the first m whose pivot came out exactly
// 0.0, when the factorization met negative or tiny pivots.
void mark_zero_pivot_rows(BarrierObject *o);
