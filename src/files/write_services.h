// What the model writers read of the mixed-integer model (SOS sets, user
// cuts and lazy constraints) and of the quadratic objective, as plain views
// over their owners' records.  The owners provide these routines; until
// they are built, weak stand-ins (mip/standins_write.cpp,
// barrier/standins_write.cpp) report that the problem has none of them.
#pragma once
#include <cstdio>

struct Environment;
struct Problem;
struct CutSet;

// The SOS sets of a problem: set k has type type[k] ('1' or '2'), members
// ind[beg[k]] .. ind[beg[k+1]-1] with their weights; priority may be null.
struct SosView {
  int count;
  int nnz;
  const char *type;
  const int *priority;
  const int *beg;  // count + 1 entries
  const int *ind;
  const double *weight;
};

// The rows of a cut set, row-wise: row k has sense[k], rhs[k] and the
// entries ind/val[beg[k]] .. [beg[k+1]-1].
struct CutRowsView {
  int nrows;
  int nnz;
  const double *rhs;
  const char *sense;
  const int *beg;  // nrows + 1 entries
  const int *ind;
  const double *val;
};

// The quadratic objective as stored (scaled like the objective): either a
// diagonal (diag, one value per column) or column-wise entries of both
// triangles (column k holds ind/val[beg[k]] .. [beg[k] + cnt[k] - 1]).
struct QpView {
  int nnz;  // 0: no quadratic objective
  const double *diag;
  const int *beg;
  const int *cnt;
  const int *ind;
  const double *val;
};

// Fill the views; an absent part gives a view of count 0.
void mip_sos_view(const Problem *lp, SosView *view);
void cutset_rows_view(const CutSet *set, CutRowsView *view);
void qp_view(const Problem *lp, QpView *view);

// Writes the member lines of the SOS section of an MPS file ("SOS" itself is
// written by the caller) with the column names and the name width; 0 or a
// status.
int sos_write_section(Environment *env, FILE *file, int numcols, char **colnames, int numsos,
                      const char *types, const int *begin, const int *members,
                      const double *weights, const int *priorities, int width, char *namebuf);
