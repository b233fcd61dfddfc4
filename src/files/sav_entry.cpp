// The exported SAV readers: ZLVsavqread (everything but the cut sets) reads
// the file into a FileModel and hands its arrays over; ZLVsavmread (without
// Q) and ZLVsavread (the linear model) call it and free what they do not
// return.
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "files/file_model.h"
#include "files/mps_read.h"
#include "files/sav.h"
#include "zolva.h"

namespace {

// Every output must be given.
bool outputs_given(const ReaderOutputs &o) {
  // The outputs have many types (int *, double **, char ***), so their addresses are gathered as
  // const void * and one loop can test them all. A pointer left out of this list would go
  // untested, so a member added to ReaderOutputs belongs here too.
  const void *const outputs[] = {
      o.ncols,    o.nrows,   o.nrims,   o.objsen,   o.obj,      o.rhs,         o.sense,
      o.matbeg,   o.matcnt,  o.matind,  o.matval,   o.lb,       o.ub,          o.rngval,
      o.rimrow,   o.rimtype, o.rimbeg,  o.rimcnt,   o.rimind,   o.rimval,      o.probname,
      o.objname,  o.rhsname, o.rngname, o.bndname,  o.colname,  o.colstore,    o.rowname,
      o.rowstore, o.rimname, o.rimstore, o.colspace, o.rowspace, o.nzspace,    o.rimspace,
      o.rimnzspace, o.colnamespace, o.rownamespace, o.rimnamespace, o.ctype, o.nsos,
      o.nsosnz,   o.sostype, o.sosbeg,  o.sosind,   o.soswt,    o.qbeg,        o.qcnt,
      o.qind,     o.qval,    o.qsize,   o.sospri,   o.cstat,    o.rstat};
  // Only the caller's pointers are tested, not what they point to: the variables behind them may
  // hold anything before the call. The first null one settles the answer.
  for (const void *p : outputs)
    if (!p) return false;
  return true;
}

// The SAV reader in the form every model reader is handed over by; a SAV
// file carries its own sizes, so the request's extra room is not read.
int sav_read_model(Environment *env, const char *filename, const MpsRequest *, FileModel *model) {
  // With false, sav_read still reads and checks the user cuts and lazy constraints but builds no
  // CutSet from them, as ReaderOutputs has no place for one. A file whose cut section is cut short
  // or inconsistent therefore fails here as well, and the model comes back empty.
  return sav_read(env, filename, false, model);
}

}  // namespace

extern "C" {

// The work is done by reader_outputs_read, which gets the caller's pointers bundled in one
// ReaderOutputs and sav_read_model as the function that fills the model.
ZLV_EXPORT int ZLVsavqread(ZLVenv env, const char *filename, int *ncols, int *nrows, int *nrims,
                           int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                           int **matcnt, int **matind, double **matval, double **lb, double **ub,
                           double **rngval, int **rimrow, int **rimtype, int **rimbeg,
                           int **rimcnt, int **rimind, double **rimval, char **probname,
                           char **objname, char **rhsname, char **rngname, char **bndname,
                           char ***colname, char **colnamestore, char ***rowname,
                           char **rownamestore, char ***rimname, char **rimnamestore,
                           int *colspace, int *rowspace, int *nzspace, int *rimspace,
                           int *rimnzspace, int *colnamespace, int *rownamespace,
                           int *rimnamespace, char **ctype, int *nsos, int *nsosnz,
                           char **sostype, int **sospri, int **sosbeg, int **sosind,
                           double **soswt, int **qmatbeg, int **qmatcnt, int **qmatind,
                           double **qmatval, int *qnz, int **cstat, int **rstat) {
  // This comes first and returns directly, because error_return and the reader below both work
  // with the environment.
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  // The initialisation goes by position, so the order must be that of the members of
  // ReaderOutputs, which is not the order of the parameters: sospri follows sostype in the
  // parameter list but stands after qnz here. Many neighbours share a type, such as sosbeg and
  // sosind (both int **), so swapping them would still compile and would hand each array to the
  // wrong variable.
  const ReaderOutputs o{ncols,     nrows,        nrims,        objsen,       obj,
                       rhs,       sense,        matbeg,       matcnt,       matind,
                       matval,    lb,           ub,           rngval,       rimrow,
                       rimtype,   rimbeg,       rimcnt,       rimind,       rimval,
                       probname,  objname,      rhsname,      rngname,      bndname,
                       colname,   colnamestore, rowname,      rownamestore, rimname,
                       rimnamestore, colspace,  rowspace,     nzspace,      rimspace,
                       rimnzspace, colnamespace, rownamespace, rimnamespace, ctype,
                       nsos,      nsosnz,       sostype,      sosbeg,       sosind,
                       soswt,     qmatbeg,      qmatcnt,      qmatind,      qmatval,
                       qnz,       sospri,       cstat,        rstat};
  // A missing output does not return here. Its status goes into reader_outputs_read as the
  // starting status, so this case leaves through error_return like a failed read.
  const int st = outputs_given(o) ? 0 : ZLV_ERR_NULL_POINTER;
  return error_return(env, reader_outputs_read(env, filename, o, st, sav_read_model));
}

// No checks are needed here: ZLVsavqread tests the environment and the caller's pointers, and the
// addresses of the locals are never null. Q is read and checked before it is dropped, so a file
// with a bad Q section fails here too.
ZLV_EXPORT int ZLVsavmread(ZLVenv env, const char *filename, int *ncols, int *nrows, int *nrims,
                           int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                           int **matcnt, int **matind, double **matval, double **lb, double **ub,
                           double **rngval, int **rimrow, int **rimtype, int **rimbeg,
                           int **rimcnt, int **rimind, double **rimval, char **probname,
                           char **objname, char **rhsname, char **rngname, char **bndname,
                           char ***colname, char **colnamestore, char ***rowname,
                           char **rownamestore, char ***rimname, char **rimnamestore,
                           int *colspace, int *rowspace, int *nzspace, int *rimspace,
                           int *rimnzspace, int *colnamespace, int *rownamespace,
                           int *rimnamespace, char **ctype, int *nsos, int *nsosnz,
                           char **sostype, int **sospri, int **sosbeg, int **sosind,
                           double **soswt, int **cstat, int **rstat) {
  // The null starting values matter: with an invalid environment ZLVsavqread returns before it
  // touches any output, and the frees below run whatever the status.
  int *qbeg = nullptr, *qcnt = nullptr, *qind = nullptr, qnz = 0;
  double *qval = nullptr;
  // The addresses of the Q locals go between soswt and cstat, their places in the longer parameter
  // list.
  const int st = ZLVsavqread(
      env, filename, ncols, nrows, nrims, objsen, obj, rhs, sense, matbeg, matcnt, matind, matval,
      lb, ub, rngval, rimrow, rimtype, rimbeg, rimcnt, rimind, rimval, probname, objname,
      rhsname, rngname, bndname, colname, colnamestore, rowname, rownamestore, rimname,
      rimnamestore, colspace, rowspace, nzspace, rimspace, rimnzspace, colnamespace,
      rownamespace, rimnamespace, ctype, nsos, nsosnz, sostype, sospri, sosbeg, sosind, soswt,
      &qbeg, &qcnt, &qind, &qval, &qnz, cstat, rstat);
  // Only the Q arrays are released, on success and failure alike; the other arrays are the
  // caller's. qnz is a plain count and needs no release.
  mem_free(qbeg);
  mem_free(qcnt);
  mem_free(qind);
  mem_free(qval);
  // For a valid environment the status has already been through error_return inside ZLVsavqread,
  // so it is passed on as it is.
  return st;
}

// Each reader narrows the one above it: Q is dropped in ZLVsavmread, the column types and SOS sets
// here. An integer column thus comes back as an ordinary column with its bounds, and a damaged MIP
// section still makes the call fail.
ZLV_EXPORT int ZLVsavread(ZLVenv env, const char *filename, int *ncols, int *nrows, int *nrims,
                          int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                          int **matcnt, int **matind, double **matval, double **lb, double **ub,
                          double **rngval, int **rimrow, int **rimtype, int **rimbeg,
                          int **rimcnt, int **rimind, double **rimval, char **probname,
                          char **objname, char **rhsname, char **rngname, char **bndname,
                          char ***colname, char **colnamestore, char ***rowname,
                          char **rownamestore, char ***rimname, char **rimnamestore,
                          int *colspace, int *rowspace, int *nzspace, int *rimspace,
                          int *rimnzspace, int *colnamespace, int *rownamespace,
                          int *rimnamespace, int **cstat, int **rstat) {
  // Null for the same reason as in ZLVsavmread: the frees after the call also run when nothing was
  // handed over.
  char *ctype = nullptr, *sostype = nullptr;
  int nsos = 0, nsosnz = 0, *sospri = nullptr, *sosbeg = nullptr, *sosind = nullptr;
  double *soswt = nullptr;
  const int st = ZLVsavmread(
      env, filename, ncols, nrows, nrims, objsen, obj, rhs, sense, matbeg, matcnt, matind, matval,
      lb, ub, rngval, rimrow, rimtype, rimbeg, rimcnt, rimind, rimval, probname, objname,
      rhsname, rngname, bndname, colname, colnamestore, rowname, rownamestore, rimname,
      rimnamestore, colspace, rowspace, nzspace, rimspace, rimnzspace, colnamespace,
      rownamespace, rimnamespace, &ctype, &nsos, &nsosnz, &sostype, &sospri, &sosbeg, &sosind,
      &soswt, cstat, rstat);
  // These frees do not depend on the kind of problem. In a file without a MIP section the model's
  // type and SOS arrays stay null, and sospri is also null when the priority flag is 0.
  mem_free(ctype);
  mem_free(sostype);
  mem_free(sospri);
  mem_free(sosbeg);
  mem_free(sosind);
  mem_free(soswt);
  return st;
}

}  // extern "C"
