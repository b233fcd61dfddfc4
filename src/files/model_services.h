// Routines of the model built on the LP that the file API calls: the
// mixed-integer installers and auxiliary readers (order, MIP-start and SOS
// files, cut sets; in mip/) and the quadratic readers and loaders (in
// barrier/).
#pragma once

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
// Gives the members of every set whose weights are all zero the weights
// 1, 2, ... (sosbeg has nsos + 1 entries), with warnings.
void sos_default_weights(Environment *env, int nsos, const int *sosbeg, double *soswt);
// Adds the user cuts and then the lazy constraints of a SAV file (sets with
// at least one row); 0 or a status, negated when reported.
int mip_install_cutsets(Environment *env, Problem *lp, CutSet *usercuts, CutSet *lazycons);

// ---- Quadratic objective.
extern "C" int ZLVqpread(ZLVenv env, const char *filename, int numcols, int colspace,
                         char **colname, int **qmatbeg, int **qmatcnt, int **qmatind,
                         double **qmatval, int *qmatspace);
extern "C" int ZLVloadquad(ZLVenv env, ZLVlp lp, int *qmatbeg, int *qmatcnt, int *qmatind,
                           double *qmatval, int qmatspace);
// Install Q taking over the arrays (pointers cleared on success); 0 or a
// status, negated when reported.  The per-column arrays (qmatbeg and qmatcnt,
// or the diagonal) hold `columns` entries and grow to the problem's column
// space when that is larger.  A refused Q leaves the problem as it was.
int qp_load_owned(Environment *env, Problem *lp, int **qmatbeg, int **qmatcnt, int **qmatind,
                  double **qmatval, int qmatspace, int columns);
int qp_load_sep_owned(Environment *env, Problem *lp, double **diagonal, int columns);
