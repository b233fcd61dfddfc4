// A row over the original columns rewritten over the reduced ones: its form
// through the reductions (as ZLVcrushform rewrites it) and its right-hand
// side moved by the form's constant in one compensated sum.  Subtracting
// the constant as one double loses the rounding of each product that makes
// it up, which is all that is left where the terms cancel: a lazy row of
// terms 3.1e5 on a column fixed at 5 kept 2.4e-5 of its side, 1.5e-11 off,
// and its one entry of 9.9e-6 read that as 1.5e-6 more asked of a column
// that two other rows held to 4e-16 below it.
#pragma once

struct Environment;
struct Problem;

// The form (len entries ind, val over lp's original columns) over the
// reduced columns into *plen, oind, oval, and rhs minus its constant into
// *prhs (rhs itself for a form of length 0, which is warned of), and the
// constant, rounded, into *poffset when it is not null.  Reports its errors
// as ZLVcrushform does; 0 or the error's code.
int pre_crush_row(Environment *env, Problem *lp, int len, const int *ind, const double *val,
                  double rhs, int *plen, double *prhs, double *poffset, int *oind,
                  double *oval);
