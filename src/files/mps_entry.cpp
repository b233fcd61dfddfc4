// The exported MPS readers: ZLVmpsqread (everything), ZLVmpsmread (no
// quadratic matrix) and ZLVmpsread (the linear model only).  They check their
// arguments, read the file into a FileModel and hand its arrays over.
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "files/mps_read.h"
#include "zolva.h"

namespace {

// Returns 0 or a positive error code and changes nothing. The null tests all come before the sign
// tests, because the latter read through the pointers; a call with both faults therefore reports
// ZLV_ERR_NULL_POINTER.
int check_arguments(const ReaderOutputs &o, const char *filename) {
  if (!filename || !o.ncols || !o.nrows || !o.objsen || !o.obj || !o.rhs || !o.sense ||
      !o.matbeg || !o.matcnt || !o.matind || !o.matval || !o.lb || !o.ub || !o.rngval ||
      !o.probname || !o.objname || !o.rhsname || !o.rngname || !o.bndname || !o.colname ||
      !o.colstore || !o.rowname || !o.rowstore)
    return ZLV_ERR_NULL_POINTER;
  if (!o.colspace || !o.rowspace || !o.nzspace || !o.colnamespace || !o.rownamespace)
    return ZLV_ERR_NULL_POINTER;
  // A null nrims means the caller wants no rim data, and the other rim pointers are then not
  // looked at. A non-null nrims makes all eleven of them mandatory.
  const bool rim_mode = o.nrims != nullptr;
  if (rim_mode && (!o.rimrow || !o.rimtype || !o.rimbeg || !o.rimcnt || !o.rimind || !o.rimval ||
                   !o.rimname || !o.rimstore || !o.rimspace || !o.rimnzspace ||
                   !o.rimnamespace))
    return ZLV_ERR_NULL_POINTER;
  // The quadratic arrays are needed only when the caller announces room for them: a null qsize or
  // *qsize == 0 passes with all four null, while *qsize == 1 with a null qval is refused.
  if (o.qsize && *o.qsize >= 1 && (!o.qbeg || !o.qcnt || !o.qind || !o.qval))
    return ZLV_ERR_NULL_POINTER;
  // Negative name room would leave the stores short of the names.
  if (*o.colspace < 0 || *o.rowspace < 0 || *o.nzspace < 0 || *o.colnamespace < 0 ||
      *o.rownamespace < 0)
    return ZLV_ERR_BAD_ARGUMENT;
  // The rim sizes may be null pointers when nrims is null, so rim_mode has to be tested before
  // they are read.
  if (rim_mode && (*o.rimspace < 0 || *o.rimnzspace < 0 || *o.rimnamespace < 0))
    return ZLV_ERR_BAD_ARGUMENT;
  // A negative size slips past the array test above, which looks only at sizes of 1 or more:
  // *qsize == -1 with null arrays ends here as ZLV_ERR_BAD_ARGUMENT, not as a null pointer.
  if (o.qsize && *o.qsize < 0) return ZLV_ERR_BAD_ARGUMENT;
  return 0;
}

// Common path of the three exported readers. An invalid environment ends the call at once, before
// the arguments are looked at.
int mps_entry(Environment *env, const char *filename, const ReaderOutputs &o) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  // A failed check does not return here: its code travels on to reader_outputs_read, which is
  // called for bad arguments too and gets mps_read_file as the function that reads the format.
  const int status = check_arguments(o, filename);
  return reader_outputs_read(env, filename, o, status, mps_read_file);
}

}  // namespace

extern "C" {

// The widest of the three entries; the other two end up here, so argument checks and error
// handling exist once.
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
  // The initializers are matched to the members of ReaderOutputs by position. Many neighbours
  // share a type (colspace, rowspace and nzspace are all int *), so a swapped pair would still
  // compile; keep this list in step with the struct. The last three members are always null here.
  const ReaderOutputs o{ncols,     nrows,        nrims,        objsen,       obj,
                     rhs,       sense,        matbeg,       matcnt,       matind,
                     matval,    lb,           ub,           rngval,       rimrow,
                     rimtype,   rimbeg,       rimcnt,       rimind,       rimval,
                     probname,  objname,      rhsname,      rngname,      bndname,
                     colname,   colnamestore, rowname,      rownamestore, rimname,
                     rimnamestore, colspace,  rowspace,     nzspace,      rimspace,
                     rimnzspace, colnamespace, rownamespace, rimnamespace, ctype,
                     nsos,      nsosnz,       sostype,      sosbeg,       sosind,
                     soswt,     qbeg,         qcnt,         qind,         qval,
                     qsize,     nullptr,      nullptr,      nullptr};
  int status = mps_entry(env, filename, o);
  // The status passes through error_return in this function alone; the narrower entries hand the
  // result on unchanged, so it is not processed twice.
  return error_return(env, status);
}

// Passes null for the five quadratic arguments. With qsize null, check_arguments skips both of its
// quadratic tests.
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

// The caller has no arguments for column types and special ordered sets, so they are received in
// locals, used to decide whether a warning is due, and released again.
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
  // Null and zero starting values keep the clean-up below defined when the read fails before it
  // sets these.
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
  // *ncols and env are dereferenced only after success; a null ncols or an invalid env has
  // produced an error code by then.
  if (status == 0) {
    bool integer = nsos > 0;
    // Stops at the first column whose type is not 'C': with types C, C, B the third column sets
    // the flag. A single set (nsos == 1) skips the scan, and a null ctype counts as all
    // continuous.
    for (int j = 0; !integer && ctype && j < *ncols; ++j) integer = ctype[j] != 'C';
    // Dropping the integer information is only a warning; status stays 0 and the linear part is
    // still delivered.
    if (integer)
      ZLVmsg(env->warning_channel,
             "Problem %.255s contains integer variable declarations, ignored.\n", filename);
  }
  // Runs whatever the status was. The caller never sees these five arrays, so this function has to
  // release them.
  mem_free(ctype);
  mem_free(sostype);
  mem_free(sosbeg);
  mem_free(sosind);
  mem_free(soswt);
  return status;
}

}  // extern "C"
