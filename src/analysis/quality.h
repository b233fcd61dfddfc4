// Solution quality measures behind ZLVgetdblquality, ZLVgetintquality,
// ZLVgetkappa, ZLVcheckax and ZLVcheckpib.
//
// Every measure reads the solution left on the problem and changes nothing
// (a measure that takes the scaling off the stored data puts it back on every
// path).  Sums and maxima start at 0.0 and indices at -1; a maximum is
// replaced only by a strictly larger value, so the first entry of a tie keeps
// the index.  Scaled forms, with row factors r_i and column factors c_j as
// stored: x_j c_j, d_j / c_j, s_i / r_i, pi_i r_i; a problem without factors
// gets its unscaled figures as the scaled ones.
//
// A measure returns 0, a positive status not yet printed, or the negated
// status of a solution export that has already printed its message.
#pragma once

struct Environment;
struct Problem;

// Sum, maximum and index of the maximum of a run of non-negative terms.
struct QualityFigure {
  double sum = 0.0;
  double max = 0.0;
  int index = -1;
};

// Adds a term; a term that is not positive only counts when absolute values
// are summed (it then changes nothing anyway).
inline void quality_add(QualityFigure *f, double term, int index) {
  if (!(term > 0.0)) return;
  f->sum += term;
  if (term > f->max) {
    f->max = term;
    f->index = index;
  }
}

// Finite bounds as stored: above -1e20 and below 1e20.
inline bool lower_finite(double l) { return l > -1e20; }
inline bool upper_finite(double u) { return u < 1e20; }

// The four figures of a vector measure: absolute values, scaled absolute
// values, violations and scaled violations.
struct QualityMeasureSet {
  QualityFigure abs, abs_scaled, viol, viol_scaled;
};

// The row and column pair of a residual measure.
struct QualityResidual {
  QualityFigure unscaled, scaled;
};

// Column values against their bounds (index j); a MIP reads its incumbent.
int quality_x_measures(Environment *env, Problem *lp, QualityMeasureSet *out);
// Row slacks against the row senses (index -1-i); a MIP reads its incumbent.
int quality_slack_measures(Environment *env, Problem *lp, QualityMeasureSet *out);
// Reduced costs against their sign conditions (index j); ZLV_ERR_NOT_FOR_MIP for a MIP.
int quality_dj_measures(Environment *env, Problem *lp, QualityMeasureSet *out);
// Row duals against their sign conditions (index i); ZLV_ERR_NOT_FOR_MIP for a MIP.
int quality_pi_measures(Environment *env, Problem *lp, QualityMeasureSet *out);
// Distance of the integer-typed incumbent values to the nearest integer
// (index j); ZLV_ERR_NOT_MIP_TYPE for a problem that is not a MIP.
int quality_int_infeas(Environment *env, Problem *lp, QualityFigure *out);

// |b - A x| row by row (plain row i); checks environment and problem itself.
int quality_row_residual(Environment *env, Problem *lp, QualityResidual *out);
// |c_B - B^T pi| over the basis (j, or -1-i for a logical of row i), or per
// column for a solution without a basis; ZLV_ERR_NOT_FOR_MIP for a MIP.
int quality_basis_dual_residual(Environment *env, Problem *lp, QualityResidual *out);
// ||B||inf * ||B^-1||inf of the factored basis in stored units; ZLV_ERR_NO_LU_FACTORIZATION_EXISTS
// without a factor, ZLV_ERR_TIME_LIMIT_REACHED_COMPUTING_CONDITION when the time limit runs out;
// *value -1.0 on failure.
int quality_kappa(Environment *env, Problem *lp, double *value);

// Complementarity of a barrier solution: total, column and row figures; the
// total index is column j, -1-i for row i (ties to the row), -1 for none.
struct QualityComplementarity {
  QualityFigure total, cols, rows;
};
int quality_complementarity(Environment *env, Problem *lp, QualityComplementarity *out);
// Combines the column and row figures into the total.
void quality_complementarity_total(QualityComplementarity *c);
// Primal and dual objective values of a barrier solution and their gap.
struct QualityObjectives {
  double gap = 0.0, primal = 0.0, dual = 0.0;
};
int quality_objective_values(Environment *env, Problem *lp, QualityObjectives *out);

// The unscaled solution vectors (any may be null): one ZLVsolution call, or
// for a MIP the incumbent's column values and slacks.
int quality_fetch(Environment *env, Problem *lp, double *x, double *pi, double *slack, double *dj);

