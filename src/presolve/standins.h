// Presolve routines that the problem object's start installation calls and
// that later presolve work provides; until then they are stand-ins
// (standins.cpp).
#pragma once

#include "zolva.h"

// Map column values / row duals of the original problem onto the reduced
// problem that presolve built (prex: one value per reduced column, prepi:
// one per reduced row).  They report their own failures.
extern "C" int ZLVcrushx(ZLVenv env, ZLVlp lp, const double *x, double *prex);
extern "C" int ZLVcrushpi(ZLVenv env, ZLVlp lp, const double *pi, double *prepi);
