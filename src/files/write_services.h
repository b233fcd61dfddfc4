// What the model writers read of the mixed-integer model (SOS sets, user
// cuts and lazy constraints) and of the quadratic objective, as plain views
// over their owners' records.  The owners (mip/ and qp/) provide these
// routines; a problem without such data gives empty views.
#pragma once
#include <cstdio>

#include "mip/mip.h"
#include "qp/qp.h"

struct Environment;
struct Problem;
struct CutSet;

// The views of SOS sets, cut-set rows and Q come from their owners
// (SosView, CutRows in mip/mip.h; QView in qp/qp.h).

// Writes the member lines of the SOS section of an MPS file ("SOS" itself is
// written by the caller) with the column names and the name width; 0 or a
// status.
int sos_write_section(Environment *env, FILE *file, int numcols, char **colnames, int numsos,
                      const char *types, const int *begin, const int *members,
                      const double *weights, const int *priorities, int width, char *namebuf);
