// The numeric factorization of panels, left-looking: each panel is
// assembled from the matrix, takes the updates of every earlier panel whose
// rows reach it (its update list), then factors its diagonal block by rows
// and solves the rows below it.  A panel of width w with c rows is stored
// as in chol_factor.h: the packed w×w lower triangle, then c - w rows of w.
#pragma once

struct FactorThread;
struct FactorRecord;

// Factors every panel from column first up to column end, in order; waits
// for a source panel's done flag when the flags exist, and sets each
// panel's flag when it is finished.
void factor_supernode_task(FactorThread *record, int first, int end);

// Clears the storage of panel f at panel and adds the matrix's columns of
// the panel into it.
void panel_assemble_clear(const FactorThread *record, int f, double *panel);

// Subtracts a source panel's contribution from a target panel of width w:
// the source (width u, count c, row list rows) from position o, whose rows
// o..r1-1 are columns of the target and r1..c-1 lie below it.  source: the
// source panel's storage; pivots: the source's pivots d_g..d_(g+u-1).
void panel_update_from(int c, int u, const int *rows, const double *source, int o, int r1, int w,
                       double *target, const double *pivots, const int *position_map,
                       int *relative, double *work, int variant);

// L·D·Lᵀ of the panel's triangle, by rows, then its rows below.  pivots:
// from column f, holding the reference diagonal on entry and the pivots on
// return; reciprocal: w doubles; buffer: 2w doubles.
void panel_factor_diagonal(int f, int c, int w, double *panel, double *pivots, double *reciprocal,
                           double *buffer, FactorThread *record);

// The rows below the triangle: L[r][j] = (A[r][j] - Σ_k<j L[r][k]·d_k·L[j][k])
// times the reciprocal of d_j (0 for a zero pivot).  buffer: 2w doubles.
void panel_rect_solve(int rows, int w, double *rect, const double *triangle,
                      const double *reciprocal, double *buffer);

// Column j of L from its diagonal down (the diagonal holds the pivot):
// its count, row indices and values.
int factor_column_extract(const FactorThread *record, int j, int *rows, double *values);
