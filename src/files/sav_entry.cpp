// The exported SAV readers: ZLVsavqread (everything but the cut sets),
// ZLVsavmread (without Q) and ZLVsavread (the linear model).  Each reads the
// file into a FileModel, hands its arrays over and frees what it does not
// return.
#include "env/env.h"
#include "env/error.h"
#include "files/file_model.h"
#include "files/sav.h"
#include "zolva.h"

namespace {

// The caller's output addresses; the MIP and Q ones are null for the readers
// that do not return them.
struct SavOutputs {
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
  // ZLVsavmread and ZLVsavqread.
  char **ctype;
  int *nsos, *nsosnz;
  char **sostype;
  int **sospri, **sosbeg, **sosind;
  double **soswt;
  // ZLVsavqread.
  int **qbeg, **qcnt, **qind;
  double **qval;
  int *qnz;
  int **cstat, **rstat;
};

// Every output the reader returns must be given.
bool outputs_given(const SavOutputs &o, bool mip, bool qp) {
  const void *const linear[] = {
      o.ncols,    o.nrows,   o.nrims,   o.objsen,   o.obj,      o.rhs,         o.sense,
      o.matbeg,   o.matcnt,  o.matind,  o.matval,   o.lb,       o.ub,          o.rngval,
      o.rimrow,   o.rimtype, o.rimbeg,  o.rimcnt,   o.rimind,   o.rimval,      o.probname,
      o.objname,  o.rhsname, o.rngname, o.bndname,  o.colname,  o.colstore,    o.rowname,
      o.rowstore, o.rimname, o.rimstore, o.colspace, o.rowspace, o.nzspace,    o.rimspace,
      o.rimnzspace, o.colnamespace, o.rownamespace, o.rimnamespace, o.cstat, o.rstat};
  for (const void *p : linear)
    if (!p) return false;
  const void *const integer[] = {o.ctype,  o.nsos,   o.nsosnz, o.sostype,
                                 o.sospri, o.sosbeg, o.sosind, o.soswt};
  for (const void *p : integer)
    if (mip && !p) return false;
  const void *const quadratic[] = {o.qbeg, o.qcnt, o.qind, o.qval, o.qnz};
  for (const void *p : quadratic)
    if (qp && !p) return false;
  return true;
}

template <typename T>
void put(T *out, T value) {
  if (out) *out = value;
}

// Moves an array to the caller when asked for (else it stays in the model
// and is freed with it).
template <typename T>
void give(T **out, T *&array) {
  if (!out) return;
  *out = array;
  array = nullptr;
}

// Hands the model over; an empty model clears every output.
void hand_out(const SavOutputs &o, FileModel &m) {
  put(o.ncols, m.ncols), put(o.nrows, m.nrows), put(o.nrims, m.nrims), put(o.objsen, m.objsen);
  give(o.obj, m.obj), give(o.rhs, m.rhs), give(o.sense, m.sense);
  give(o.matbeg, m.matbeg), give(o.matcnt, m.matcnt), give(o.matind, m.matind);
  give(o.matval, m.matval), give(o.lb, m.lb), give(o.ub, m.ub), give(o.rngval, m.rngval);
  give(o.rimrow, m.rimrow), give(o.rimtype, m.rimtype), give(o.rimbeg, m.rimbeg);
  give(o.rimcnt, m.rimcnt), give(o.rimind, m.rimind), give(o.rimval, m.rimval);
  give(o.probname, m.probname), give(o.objname, m.objname), give(o.rhsname, m.rhsname);
  give(o.rngname, m.rngname), give(o.bndname, m.bndname);
  give(o.colname, m.colname), give(o.colstore, m.colstore);
  give(o.rowname, m.rowname), give(o.rowstore, m.rowstore);
  give(o.rimname, m.rimname), give(o.rimstore, m.rimstore);
  put(o.colspace, m.colspace), put(o.rowspace, m.rowspace), put(o.nzspace, m.nzspace);
  put(o.rimspace, m.rimspace), put(o.rimnzspace, m.rimnzspace);
  put(o.colnamespace, m.colnamespace), put(o.rownamespace, m.rownamespace);
  put(o.rimnamespace, m.rimnamespace);
  give(o.ctype, m.ctype), put(o.nsos, m.nsos), put(o.nsosnz, m.nsosnz);
  give(o.sostype, m.sostype), give(o.sospri, m.sospri), give(o.sosbeg, m.sosbeg);
  give(o.sosind, m.sosind), give(o.soswt, m.soswt);
  give(o.qbeg, m.qbeg), give(o.qcnt, m.qcnt), give(o.qind, m.qind), put(o.qnz, m.qnz);
  // A separable Q comes back as its values alone.
  give(o.qval, m.qval ? m.qval : m.qdiag);
  give(o.cstat, m.cstat), give(o.rstat, m.rstat);
}

int sav_entry(Environment *env, const char *filename, const SavOutputs &o, bool mip, bool qp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  FileModel model{};
  int st = outputs_given(o, mip, qp) ? 0 : ZLV_ERR_NULL_POINTER;
  if (!st) st = sav_read(env, filename, false, &model);
  if (st) file_model_free(&model);  // every output cleared
  hand_out(o, model);
  file_model_free(&model);
  return error_return(env, st);
}

}  // namespace

extern "C" {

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
  const SavOutputs o{ncols,     nrows,        nrims,        objsen,       obj,
                     rhs,       sense,        matbeg,       matcnt,       matind,
                     matval,    lb,           ub,           rngval,       rimrow,
                     rimtype,   rimbeg,       rimcnt,       rimind,       rimval,
                     probname,  objname,      rhsname,      rngname,      bndname,
                     colname,   colnamestore, rowname,      rownamestore, rimname,
                     rimnamestore, colspace,  rowspace,     nzspace,      rimspace,
                     rimnzspace, colnamespace, rownamespace, rimnamespace, ctype,
                     nsos,      nsosnz,       sostype,      sospri,       sosbeg,
                     sosind,    soswt,        qmatbeg,      qmatcnt,      qmatind,
                     qmatval,   qnz,          cstat,        rstat};
  return sav_entry(env, filename, o, true, true);
}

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
  const SavOutputs o{ncols,     nrows,        nrims,        objsen,       obj,
                     rhs,       sense,        matbeg,       matcnt,       matind,
                     matval,    lb,           ub,           rngval,       rimrow,
                     rimtype,   rimbeg,       rimcnt,       rimind,       rimval,
                     probname,  objname,      rhsname,      rngname,      bndname,
                     colname,   colnamestore, rowname,      rownamestore, rimname,
                     rimnamestore, colspace,  rowspace,     nzspace,      rimspace,
                     rimnzspace, colnamespace, rownamespace, rimnamespace, ctype,
                     nsos,      nsosnz,       sostype,      sospri,       sosbeg,
                     sosind,    soswt,        nullptr,      nullptr,      nullptr,
                     nullptr,   nullptr,      cstat,        rstat};
  return sav_entry(env, filename, o, true, false);
}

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
  const SavOutputs o{ncols,     nrows,        nrims,        objsen,       obj,
                     rhs,       sense,        matbeg,       matcnt,       matind,
                     matval,    lb,           ub,           rngval,       rimrow,
                     rimtype,   rimbeg,       rimcnt,       rimind,       rimval,
                     probname,  objname,      rhsname,      rngname,      bndname,
                     colname,   colnamestore, rowname,      rownamestore, rimname,
                     rimnamestore, colspace,  rowspace,     nzspace,      rimspace,
                     rimnzspace, colnamespace, rownamespace, rimnamespace, nullptr,
                     nullptr,   nullptr,      nullptr,      nullptr,      nullptr,
                     nullptr,   nullptr,      nullptr,      nullptr,      nullptr,
                     nullptr,   nullptr,      cstat,        rstat};
  return sav_entry(env, filename, o, false, false);
}

}  // extern "C"
