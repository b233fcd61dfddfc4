// The output addresses of the exported model readers (the MPS and SAV
// readers in their several widths) and the hand-over of a FileModel to them.
#pragma once

#include "files/file_model.h"

// The caller's output addresses; a null address is an output not wanted.
struct ModelOutputs {
  int *ncols, *nrows, *nrims, *objsen;
  double **obj, **rhs;
  char **sense;
  int **matbeg, **matcnt, **matind;
  double **matval, **lb, **ub, **rngval;
  int **rimrow, **rimtype, **rimbeg, **rimcnt, **rimind;
  double **rimval;
  char **probname, **objname, **rhsname, **rngname, **bndname;
  char ***colname;
  char **colstore;
  char ***rowname;
  char **rowstore;
  char ***rimname;
  char **rimstore;
  int *colspace, *rowspace, *nzspace, *rimspace, *rimnzspace, *colnamespace, *rownamespace,
      *rimnamespace;
  char **ctype;
  int *nsos, *nsosnz;
  char **sostype;
  int **sosbeg, **sosind;
  double **soswt;
  int **qbeg, **qcnt, **qind;
  double **qval;  // a separable Q comes back as its values alone
  int *qsize;
  // SAV files only.
  int **sospri;
  int **cstat, **rstat;
};

// Every given output empty: counts and spaces 0, pointers null.
void model_clear_outputs(const ModelOutputs &o);
// Sets the given counts and moves the given arrays out of the model (the
// others stay in it, to be freed with it).  Rim vectors go out only when
// their count is asked for.
void model_hand_out(const ModelOutputs &o, FileModel &m);
