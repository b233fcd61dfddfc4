// The exported LP readers: ZLVlpqread (the linear model, column types and
// quadratic terms), ZLVlpmread (no quadratic terms) and ZLVlpread (the
// linear model only).  They check their arguments, read the file into a
// FileModel and hand its arrays to the caller, who frees them with the
// library's allocator.  On failure every output is null and every count 0.
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "files/lp_read.h"
#include "zolva.h"

namespace {

// The caller's output addresses; a null address is an output not wanted.
struct LpOutputs {
  int *ncols, *nrows, *objsen;
  double **obj, **rhs;
  char **sense;
  int **matbeg, **matcnt, **matind;
  double **matval, **lb, **ub;
  char **objname, **rhsname;
  char ***colname;
  char **colstore;
  char ***rowname;
  char **rowstore;
  int *colspace, *rowspace, *nzspace, *colnamespace, *rownamespace;
  char **ctype;
  int **qbeg, **qcnt, **qind;
  double **qval;
  int *qspace;
};

int check_arguments(const LpOutputs &o) {
  if (!o.ncols || !o.nrows || !o.objsen || !o.obj || !o.rhs || !o.sense || !o.matbeg ||
      !o.matcnt || !o.matind || !o.matval || !o.lb || !o.ub || !o.objname || !o.rhsname ||
      !o.colname || !o.colstore || !o.rowname || !o.rowstore || !o.colspace || !o.rowspace ||
      !o.nzspace || !o.colnamespace || !o.rownamespace)
    return ZLV_ERR_NULL_POINTER;
  if (o.qspace && (!o.qbeg || !o.qcnt || !o.qind || !o.qval)) return ZLV_ERR_NULL_POINTER;
  // Negative name room would leave a store short of its names.
  if (*o.colspace < 0 || *o.rowspace < 0 || *o.nzspace < 0 || *o.colnamespace < 0 ||
      *o.rownamespace < 0 || (o.qspace && *o.qspace < 0))
    return ZLV_ERR_BAD_ARGUMENT;
  return 0;
}

// Every output empty: counts and spaces 0, pointers null.
void clear_outputs(const LpOutputs &o) {
  for (int *count : {o.ncols, o.nrows, o.objsen, o.colspace, o.rowspace, o.nzspace,
                     o.colnamespace, o.rownamespace, o.qspace})
    put_output(count, 0);
  put_null_outputs<double>({o.obj, o.rhs, o.matval, o.lb, o.ub, o.qval});
  put_null_outputs<int>({o.matbeg, o.matcnt, o.matind, o.qbeg, o.qcnt, o.qind});
  put_null_outputs<char>({o.sense, o.objname, o.rhsname, o.colstore, o.rowstore, o.ctype});
  put_null_outputs<char *>({o.colname, o.rowname});
}

void hand_out(const LpOutputs &o, FileModel &m) {
  put_output(o.ncols, m.ncols);
  put_output(o.nrows, m.nrows);
  put_output(o.objsen, m.objsen);
  give_output(o.obj, m.obj);
  give_output(o.rhs, m.rhs);
  give_output(o.sense, m.sense);
  give_output(o.matbeg, m.matbeg);
  give_output(o.matcnt, m.matcnt);
  give_output(o.matind, m.matind);
  give_output(o.matval, m.matval);
  give_output(o.lb, m.lb);
  give_output(o.ub, m.ub);
  give_output(o.objname, m.objname);
  give_output(o.rhsname, m.rhsname);
  give_output(o.colname, m.colname);
  give_output(o.colstore, m.colstore);
  give_output(o.rowname, m.rowname);
  give_output(o.rowstore, m.rowstore);
  put_output(o.colspace, m.colspace);
  put_output(o.rowspace, m.rowspace);
  put_output(o.nzspace, m.nzspace);
  put_output(o.colnamespace, m.colnamespace);
  put_output(o.rownamespace, m.rownamespace);
  give_output(o.ctype, m.ctype);
  put_output(o.qspace, m.qspace);
  give_output(o.qbeg, m.qbeg);
  give_output(o.qcnt, m.qcnt);
  give_output(o.qind, m.qind);
  give_output(o.qval, m.qval);
}

int lp_entry(Environment *env, const char *filename, const LpOutputs &o) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = check_arguments(o);
  if (!status) {
    MpsRequest req{};
    req.want_ctype = o.ctype != nullptr;
    req.want_q = o.qspace != nullptr;
    req.extra_cols = *o.colspace;
    req.extra_rows = *o.rowspace;
    req.extra_nz = *o.nzspace;
    req.extra_colname = *o.colnamespace;
    req.extra_rowname = *o.rownamespace;
    if (o.qspace) req.extra_q = *o.qspace;
    FileModel model{};
    status = lp_format_read(env, nullptr, filename, &req, 0, &model);
    if (!status) hand_out(o, model);
    file_model_free(&model);
  }
  if (status) clear_outputs(o);
  return status;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVlpqread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                          int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                          int **matcnt, int **matind, double **matval, double **lb, double **ub,
                          char **objname, char **rhsname, char ***colname, char **colnamestore,
                          char ***rowname, char **rownamestore, int *colspace, int *rowspace,
                          int *nzspace, int *colnamespace, int *rownamespace, char **ctype,
                          int **qmatbeg, int **qmatcnt, int **qmatind, double **qmatval,
                          int *qmatspace) {
  const LpOutputs o{numcols,  numrows,      objsen,   obj,          rhs,          sense,
                    matbeg,   matcnt,       matind,   matval,       lb,           ub,
                    objname,  rhsname,      colname,  colnamestore, rowname,      rownamestore,
                    colspace, rowspace,     nzspace,  colnamespace, rownamespace, ctype,
                    qmatbeg,  qmatcnt,      qmatind,  qmatval,      qmatspace};
  return error_return(env, lp_entry(env, filename, o));
}

ZLV_EXPORT int ZLVlpmread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                          int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                          int **matcnt, int **matind, double **matval, double **lb, double **ub,
                          char **objname, char **rhsname, char ***colname, char **colnamestore,
                          char ***rowname, char **rownamestore, int *colspace, int *rowspace,
                          int *nzspace, int *colnamespace, int *rownamespace, char **ctype) {
  return ZLVlpqread(env, filename, numcols, numrows, objsen, obj, rhs, sense, matbeg, matcnt,
                    matind, matval, lb, ub, objname, rhsname, colname, colnamestore, rowname,
                    rownamestore, colspace, rowspace, nzspace, colnamespace, rownamespace, ctype,
                    nullptr, nullptr, nullptr, nullptr, nullptr);
}

ZLV_EXPORT int ZLVlpread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                         int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                         int **matcnt, int **matind, double **matval, double **lb, double **ub,
                         char **objname, char **rhsname, char ***colname, char **colnamestore,
                         char ***rowname, char **rownamestore, int *colspace, int *rowspace,
                         int *nzspace, int *colnamespace, int *rownamespace) {
  return ZLVlpmread(env, filename, numcols, numrows, objsen, obj, rhs, sense, matbeg, matcnt,
                    matind, matval, lb, ub, objname, rhsname, colname, colnamestore, rowname,
                    rownamestore, colspace, rowspace, nzspace, colnamespace, rownamespace,
                    nullptr);
}

}  // extern "C"
