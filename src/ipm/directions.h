// The search directions of the interior-point method.
//
// Every direction is one solve with the factored normal matrix A·D·Aᵀ.  With
// the residuals r_p = tau*b - A x, r_d (the dual residual over n + m) and
// r_u = tau*u - x - s, the Newton system of the point is
//   A dx - b dtau = r_p
//   Aᵀdy + dz - dw - sense*c dtau - sense*q dx = -r_d
//   dx + ds - u dtau = r_u
//   z (dx - l dtau) + x' dz = mu + t_l - x' z        (lower and slack pairs)
//   w ds + s dw = mu + t_u - s w                      (upper pairs)
// (dtau = 0 in the standard variant).  Eliminating dz, dw and ds leaves
// dx = D (Aᵀdy) - h with the scaling D and the right-hand side h, so that
// A D Aᵀ dy = A h + r_p.  t_l and t_u are the second-order terms of the
// corrector and of the central corrections; the predictor has mu = 0 and no
// such terms.  Free columns, which have no pair, get a large regularising D.
//
// The homogeneous variant also solves A D Aᵀ u = A h2 - b for the objective
// column h2 (t = D Aᵀu - h2) once per factorization and eliminates dtau and
// dkappa with the gap equation
//   sense*cᵀdx - bᵀdy + uᵀdw - lᵀdz + dkappa = -(sense*cᵀx - bᵀy + uᵀw - lᵀz + kappa)
//   tau dkappa + kappa dtau = mu - tau kappa - (predictor dtau * dkappa).
//
// The work vectors live in the iteration state: D in scaling, h in rhs, the
// centering vector in rhs2, the normal equations' right-hand side in
// row_work, t and u in second_cols and second_rows.
#pragma once

#include "barrier/barrier_records.h"

// h of the predictor.
void rhs_predictor(BarrierObject *o);
// h of the corrector with the centering target mu (h holds the predictor's).
void rhs_corrector(BarrierObject *o, double mu);
// The second-order terms from the predictor's direction.
void second_order_terms(BarrierObject *o);
// Moves the products that the enlarged steps ap, ad would leave far from
// their average back into [0.1, 10] times it; returns the number of pairs
// changed (0: nothing to solve).
int central_correction(BarrierObject *o, double mu, double ap, double ad);
// Lowers the centering target *mu by ratio (by 10 from ratio 10 on) and
// solves the corrector again.  0 or the solve's error.
int barrier_parameter_change(BarrierObject *o, double *mu, double ratio);
// Solves for the direction from h: corrector 0 is the predictor, 1 the
// corrector, 2 and up central corrections.  0 or the solve's error.
int direction_solve(BarrierObject *o, double mu, int corrector);
// The normal equations' right-hand side v := A h + weight*r (A over the
// columns kept in the normal matrix), with h_j/D_j in the extra row of each
// dense column.
void normal_rhs(const BarrierObject *o, double *v, const double *h, const double *r,
                double weight);
// dx := D (Aᵀdy) - h over n + m, the dense columns' entries from the extra
// rows of dy.
void dx_from_dy(const BarrierObject *o, double *dx, const double *dy, const double *h);
// dz, dw from dx (before the tau part).
void dual_directions(BarrierObject *o, double mu, int corrector);
// ds := r_u - dx + dtau*u for columns with an upper bound.
void upper_slack_direction(BarrierObject *o);
