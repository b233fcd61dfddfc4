// The exported MPS readers: ZLVmpsqread (everything), ZLVmpsmread (no
// quadratic matrix) and ZLVmpsread (the linear model only).  They check their
// arguments, read the file into a FileModel and hand its arrays over.
#include <initializer_list>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "files/mps_read.h"
#include "zolva.h"

namespace {

// The caller's output addresses; a null address is an output not wanted.
struct MpsOutputs {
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
  double **qval;
  int *qsize;
};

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

int check_arguments(const MpsOutputs &o, const char *filename) {
  if (!filename || !o.ncols || !o.nrows || !o.objsen || !o.obj || !o.rhs || !o.sense ||
      !o.matbeg || !o.matcnt || !o.matind || !o.matval || !o.lb || !o.ub || !o.rngval ||
      !o.probname || !o.objname || !o.rhsname || !o.rngname || !o.bndname || !o.colname ||
      !o.colstore || !o.rowname || !o.rowstore)
    return ZLV_ERR_NULL_POINTER;
  if (!o.colspace || !o.rowspace || !o.nzspace || !o.colnamespace || !o.rownamespace)
    return ZLV_ERR_NULL_POINTER;
  const bool rim_mode = o.nrims != nullptr;
  if (rim_mode && (!o.rimrow || !o.rimtype || !o.rimbeg || !o.rimcnt || !o.rimind || !o.rimval ||
                   !o.rimname || !o.rimstore || !o.rimspace || !o.rimnzspace ||
                   !o.rimnamespace))
    return ZLV_ERR_NULL_POINTER;
  if (o.qsize && *o.qsize >= 1 && (!o.qbeg || !o.qcnt || !o.qind || !o.qval))
    return ZLV_ERR_NULL_POINTER;
  // Negative name room would leave the stores short of the names.
  if (*o.colspace < 0 || *o.rowspace < 0 || *o.nzspace < 0 || *o.colnamespace < 0 ||
      *o.rownamespace < 0)
    return ZLV_ERR_BAD_ARGUMENT;
  if (rim_mode && (*o.rimspace < 0 || *o.rimnzspace < 0 || *o.rimnamespace < 0))
    return ZLV_ERR_BAD_ARGUMENT;
  if (o.qsize && *o.qsize < 0) return ZLV_ERR_BAD_ARGUMENT;
  return 0;
}

template <typename T>
void put_null(std::initializer_list<T **> outs) {
  for (T **out : outs) put(out, static_cast<T *>(nullptr));
}

// Every output empty: counts and spaces 0, pointers null.
void clear_outputs(const MpsOutputs &o) {
  for (int *count : {o.ncols, o.nrows, o.nrims, o.objsen, o.colspace, o.rowspace, o.nzspace,
                     o.rimspace, o.rimnzspace, o.colnamespace, o.rownamespace, o.rimnamespace,
                     o.nsos, o.nsosnz, o.qsize})
    put(count, 0);
  put_null<double>({o.obj, o.rhs, o.matval, o.lb, o.ub, o.rngval, o.rimval, o.soswt, o.qval});
  put_null<int>({o.matbeg, o.matcnt, o.matind, o.rimrow, o.rimtype, o.rimbeg, o.rimcnt, o.rimind,
                 o.sosbeg, o.sosind, o.qbeg, o.qcnt, o.qind});
  put_null<char>({o.sense, o.probname, o.objname, o.rhsname, o.rngname, o.bndname, o.colstore,
                  o.rowstore, o.rimstore, o.ctype, o.sostype});
  put_null<char *>({o.colname, o.rowname, o.rimname});
}

void hand_out(const MpsOutputs &o, FileModel &m) {
  put(o.ncols, m.ncols);
  put(o.nrows, m.nrows);
  put(o.objsen, m.objsen);
  give(o.obj, m.obj);
  give(o.rhs, m.rhs);
  give(o.sense, m.sense);
  give(o.matbeg, m.matbeg);
  give(o.matcnt, m.matcnt);
  give(o.matind, m.matind);
  give(o.matval, m.matval);
  give(o.lb, m.lb);
  give(o.ub, m.ub);
  give(o.rngval, m.rngval);
  give(o.probname, m.probname);
  give(o.objname, m.objname);
  give(o.rhsname, m.rhsname);
  give(o.rngname, m.rngname);
  give(o.bndname, m.bndname);
  give(o.colname, m.colname);
  give(o.colstore, m.colstore);
  give(o.rowname, m.rowname);
  give(o.rowstore, m.rowstore);
  put(o.colspace, m.colspace);
  put(o.rowspace, m.rowspace);
  put(o.nzspace, m.nzspace);
  put(o.colnamespace, m.colnamespace);
  put(o.rownamespace, m.rownamespace);
  if (o.nrims) {
    put(o.nrims, m.nrims);
    give(o.rimrow, m.rimrow);
    give(o.rimtype, m.rimtype);
    give(o.rimbeg, m.rimbeg);
    give(o.rimcnt, m.rimcnt);
    give(o.rimind, m.rimind);
    give(o.rimval, m.rimval);
    give(o.rimname, m.rimname);
    give(o.rimstore, m.rimstore);
    put(o.rimspace, m.rimspace);
    put(o.rimnzspace, m.rimnzspace);
    put(o.rimnamespace, m.rimnamespace);
  }
  give(o.ctype, m.ctype);
  put(o.nsos, m.nsos);
  put(o.nsosnz, m.nsosnz);
  give(o.sostype, m.sostype);
  give(o.sosbeg, m.sosbeg);
  give(o.sosind, m.sosind);
  give(o.soswt, m.soswt);
  put(o.qsize, m.qspace);
  give(o.qbeg, m.qbeg);
  give(o.qcnt, m.qcnt);
  give(o.qind, m.qind);
  give(o.qval, m.qval);
}

int mps_entry(Environment *env, const char *filename, const MpsOutputs &o) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = check_arguments(o, filename);
  if (!status) {
    MpsRequest req{};
    req.rim_mode = o.nrims != nullptr;
    req.want_ctype = o.ctype != nullptr;
    req.want_sos = o.nsos != nullptr;
    req.want_q = o.qsize != nullptr;
    req.extra_cols = *o.colspace;
    req.extra_rows = *o.rowspace;
    req.extra_nz = *o.nzspace;
    req.extra_colname = *o.colnamespace;
    req.extra_rowname = *o.rownamespace;
    if (req.rim_mode) {
      req.extra_rims = *o.rimspace;
      req.extra_rimnz = *o.rimnzspace;
      req.extra_rimname = *o.rimnamespace;
    }
    if (o.qsize) req.extra_q = *o.qsize;
    FileModel model{};
    status = mps_read_file(env, filename, &req, &model);
    if (!status) hand_out(o, model);
    file_model_free(&model);
  }
  if (status) clear_outputs(o);
  return status;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVmpsqread(ZLVenv env, const char *filename, int *ncols, int *nrows, int *nrims,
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
                           char **sostype, int **sosbeg, int **sosind, double **soswt,
                           int **qbeg, int **qcnt, int **qind, double **qval, int *qsize) {
  const MpsOutputs o{ncols,     nrows,        nrims,        objsen,       obj,
                     rhs,       sense,        matbeg,       matcnt,       matind,
                     matval,    lb,           ub,           rngval,       rimrow,
                     rimtype,   rimbeg,       rimcnt,       rimind,       rimval,
                     probname,  objname,      rhsname,      rngname,      bndname,
                     colname,   colnamestore, rowname,      rownamestore, rimname,
                     rimnamestore, colspace,  rowspace,     nzspace,      rimspace,
                     rimnzspace, colnamespace, rownamespace, rimnamespace, ctype,
                     nsos,      nsosnz,       sostype,      sosbeg,       sosind,
                     soswt,     qbeg,         qcnt,         qind,         qval,
                     qsize};
  int status = mps_entry(env, filename, o);
  return error_return(env, status);
}

ZLV_EXPORT int ZLVmpsmread(ZLVenv env, const char *filename, int *ncols, int *nrows, int *nrims,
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
                           char **sostype, int **sosbeg, int **sosind, double **soswt) {
  return ZLVmpsqread(env, filename, ncols, nrows, nrims, objsen, obj, rhs, sense, matbeg, matcnt,
                     matind, matval, lb, ub, rngval, rimrow, rimtype, rimbeg, rimcnt, rimind,
                     rimval, probname, objname, rhsname, rngname, bndname, colname, colnamestore,
                     rowname, rownamestore, rimname, rimnamestore, colspace, rowspace, nzspace,
                     rimspace, rimnzspace, colnamespace, rownamespace, rimnamespace, ctype, nsos,
                     nsosnz, sostype, sosbeg, sosind, soswt, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
}

ZLV_EXPORT int ZLVmpsread(ZLVenv env, const char *filename, int *ncols, int *nrows, int *nrims,
                          int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                          int **matcnt, int **matind, double **matval, double **lb, double **ub,
                          double **rngval, int **rimrow, int **rimtype, int **rimbeg,
                          int **rimcnt, int **rimind, double **rimval, char **probname,
                          char **objname, char **rhsname, char **rngname, char **bndname,
                          char ***colname, char **colnamestore, char ***rowname,
                          char **rownamestore, char ***rimname, char **rimnamestore,
                          int *colspace, int *rowspace, int *nzspace, int *rimspace,
                          int *rimnzspace, int *colnamespace, int *rownamespace,
                          int *rimnamespace) {
  char *ctype = nullptr;
  int nsos = 0;
  int nsosnz = 0;
  char *sostype = nullptr;
  int *sosbeg = nullptr;
  int *sosind = nullptr;
  double *soswt = nullptr;
  const int status = ZLVmpsmread(
      env, filename, ncols, nrows, nrims, objsen, obj, rhs, sense, matbeg, matcnt, matind, matval,
      lb, ub, rngval, rimrow, rimtype, rimbeg, rimcnt, rimind, rimval, probname, objname, rhsname,
      rngname, bndname, colname, colnamestore, rowname, rownamestore, rimname, rimnamestore,
      colspace, rowspace, nzspace, rimspace, rimnzspace, colnamespace, rownamespace, rimnamespace,
      &ctype, &nsos, &nsosnz, &sostype, &sosbeg, &sosind, &soswt);
  if (status == 0) {
    bool integer = nsos > 0;
    for (int j = 0; !integer && ctype && j < *ncols; ++j) integer = ctype[j] != 'C';
    if (integer)
      ZLVmsg(env->warning_channel,
             "Problem %.255s contains integer variable declarations, ignored.\n", filename);
  }
  mem_free(ctype);
  mem_free(sostype);
  mem_free(sosbeg);
  mem_free(sosind);
  mem_free(soswt);
  return status;
}

}  // extern "C"
