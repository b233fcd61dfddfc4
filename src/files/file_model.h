// FileModel: everything a model reader hands back, as separately allocated
// arrays (library allocator).  The MPS reader fills it; the file API installs
// it into a problem and frees it.  Readers of other formats fill the parts
// their format has.
#pragma once

struct CutSet;

struct FileModel {
  // Sizes and the linear model.
  int ncols;
  int nrows;
  int objsen;
  double *obj;
  double *rhs;
  char *sense;
  int *matbeg;   // colspace + 1 entries
  int *matcnt;
  int *matind;
  double *matval;
  double *lb;
  double *ub;
  double *rngval;  // null when no row is ranged
  // Names.
  char *probname;
  char *objname;
  char *rhsname;
  char *rngname;
  char *bndname;
  char **colname;
  char *colstore;
  char **rowname;
  char *rowstore;
  // Array sizes (count plus the room asked for).
  int colspace;
  int rowspace;
  int nzspace;
  int colnamespace;
  int rownamespace;
  // Rim vectors (rim mode of the MPS reader only).
  int nrims;
  int *rimrow;   // free row position, -1 for the other types
  int *rimtype;
  int *rimbeg;   // free rows: into matind/matval; others: into rimind/rimval
  int *rimcnt;
  int *rimind;
  double *rimval;
  char **rimname;
  char *rimstore;
  int rimspace;
  int rimnzspace;
  int rimnamespace;
  // Integer part.
  char *ctype;   // colspace entries, or null
  int nsos;
  int nsosnz;
  char *sostype;
  int *sospri;   // priorities (null when the format has none)
  int *sosbeg;   // nsos + 1 entries
  int *sosind;
  double *soswt;
  // Quadratic part: column-wise Q or, for a separable Q, its diagonal.
  int qnz;
  int *qbeg;
  int *qcnt;
  int *qind;
  double *qval;
  double *qdiag;
  int qspace;
  // User cuts and lazy constraints (SAV and LP files); basis (SAV files).
  CutSet *usercuts;
  CutSet *lazycons;
  int *cstat;
  int *rstat;
};

// Frees every array of the model and clears it.
void file_model_free(FileModel *m);


// The output addresses of an exported model reader; a null address is an
// output not wanted (each reader checks which ones it requires).
struct ReaderOutputs {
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

// Every wanted output empty: counts and sizes 0, pointers null.
void reader_outputs_clear(const ReaderOutputs &o);
// Moves the model's arrays and counts to the wanted outputs (rim vectors
// only when nrims is wanted); what is not wanted stays in the model.
void reader_outputs_hand_out(const ReaderOutputs &o, FileModel &m);
