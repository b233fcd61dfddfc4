// Routines of the mixed-integer model built on the LP that the file API
// calls: its installers and auxiliary readers (order, MIP-start and SOS
// files, cut sets; in mip/).
#pragma once

#include <limits>

#include "files/file_model.h"
#include "files/mps_read.h"
#include "zolva.h"

struct Environment;
struct Problem;
struct CutSet;

// ---- Mixed-integer model.
// Order file: count (out) and one index, priority and direction per column.
int ord_read_copy(Environment *env, const char *filename, int numcols, char **colname, int *count,
                  int *indices, int *priority, int *direction);
// MIP-start file: count (out) and one index and value per column.
int mst_read_copy(Environment *env, const char *filename, int numcols, char **colname, int *count,
                  int *indices, double *values);
// The weight a reader stores for a member whose line gives none.
constexpr double kSosWeightMissing = std::numeric_limits<double>::quiet_NaN();
// Gives the members of every set whose lines gave no weight at all the
// weights 1, 2, ... (sosbeg has nsos + 1 entries), with warnings; in a set
// with weights a member without one weighs 0.  A weight given is kept as
// given, 0 and the tiniest included, so that a set reads back as written.
void sos_default_weights(Environment *env, int nsos, const int *sosbeg, double *soswt);
// Adds the user cuts and then the lazy constraints of a model file or a
// source problem (sets with at least one row) as they are held, without the
// data check (a row that names a column twice is kept); 0 or a status,
// negated when reported.
int mip_install_cutsets(Environment *env, Problem *lp, CutSet *usercuts, CutSet *lazycons);
