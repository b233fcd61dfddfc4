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

// Works in two passes, pointers before values, because the range test reads the room counts
// through pointers that the first pass has shown to be non-null. It only returns a code and prints
// nothing. A null ctype gets through, which ZLVlpread relies on.
int check_arguments(const ReaderOutputs &o) {
  if (!o.ncols || !o.nrows || !o.objsen || !o.obj || !o.rhs || !o.sense || !o.matbeg ||
      !o.matcnt || !o.matind || !o.matval || !o.lb || !o.ub || !o.objname || !o.rhsname ||
      !o.colname || !o.colstore || !o.rowname || !o.rowstore || !o.colspace || !o.rowspace ||
      !o.nzspace || !o.colnamespace || !o.rownamespace)
    return ZLV_ERR_NULL_POINTER;
  // qsize switches the quadratic outputs on: when it is null the other four are not looked at,
  // when it is set all four must be there. ZLVlpmread passes five nulls and so gets through.
  if (o.qsize && (!o.qbeg || !o.qcnt || !o.qind || !o.qval)) return ZLV_ERR_NULL_POINTER;
  // Negative name room would leave a store short of its names.
  if (*o.colspace < 0 || *o.rowspace < 0 || *o.nzspace < 0 || *o.colnamespace < 0 ||
      *o.rownamespace < 0 || (o.qsize && *o.qsize < 0))
    return ZLV_ERR_BAD_ARGUMENT;
  return 0;
}

// Common path of the three exported readers. A bad environment returns at once, before o is looked
// at. A failed argument check does not return here: its status goes on to reader_outputs_read
// along with the outputs.
int lp_entry(Environment *env, const char *filename, const ReaderOutputs &o) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  const int status = check_arguments(o);
  // The exported readers give no cut outputs.
  return reader_outputs_read(env, filename, o, status,
                             [](Environment *e, const char *name, const MpsRequest *req,
                                FileModel *out) {
                               // Adapts lp_format_read to the four-argument callback: the null is
                               // the prompt channel, and the 0 is want_cuts, so user cuts and lazy
                               // constraints are not requested.
                               return lp_format_read(e, nullptr, name, req, 0, out);
                             });
}

}  // namespace

extern "C" {

// The other two readers end up here, so a change to the checks or the field mapping reaches all
// three. The room arguments (colspace to rownamespace, and qmatspace if given) are read as input,
// so the caller must set them to zero or more before the call.
ZLV_EXPORT int ZLVlpqread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                          int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                          int **matcnt, int **matind, double **matval, double **lb, double **ub,
                          char **objname, char **rhsname, char ***colname, char **colnamestore,
                          char ***rowname, char **rownamestore, int *colspace, int *rowspace,
                          int *nzspace, int *colnamespace, int *rownamespace, char **ctype,
                          int **qmatbeg, int **qmatcnt, int **qmatind, double **qmatval,
                          int *qmatspace) {
  // The braces zero every member, so one not assigned below is null rather than garbage.
  // Neighbours such as lb and ub share a type, so the compiler would not notice a swap in these
  // assignments.
  ReaderOutputs o{};
  o.ncols = numcols;
  o.nrows = numrows;
  o.objsen = objsen;
  o.obj = obj;
  o.rhs = rhs;
  o.sense = sense;
  o.matbeg = matbeg;
  o.matcnt = matcnt;
  o.matind = matind;
  o.matval = matval;
  o.lb = lb;
  o.ub = ub;
  o.objname = objname;
  o.rhsname = rhsname;
  o.colname = colname;
  o.colstore = colnamestore;
  o.rowname = rowname;
  o.rowstore = rownamestore;
  o.colspace = colspace;
  o.rowspace = rowspace;
  o.nzspace = nzspace;
  o.colnamespace = colnamespace;
  o.rownamespace = rownamespace;
  o.ctype = ctype;
  o.qbeg = qmatbeg;
  o.qcnt = qmatcnt;
  o.qind = qmatind;
  o.qval = qmatval;
  o.qsize = qmatspace;
  // Failed checks and failed reads both leave through error_return.
  return error_return(env, lp_entry(env, filename, o));
}

ZLV_EXPORT int ZLVlpmread(ZLVenv env, const char *filename, int *numcols, int *numrows,
                          int *objsen, double **obj, double **rhs, char **sense, int **matbeg,
                          int **matcnt, int **matind, double **matval, double **lb, double **ub,
                          char **objname, char **rhsname, char ***colname, char **colnamestore,
                          char ***rowname, char **rownamestore, int *colspace, int *rowspace,
                          int *nzspace, int *colnamespace, int *rownamespace, char **ctype) {
  // Arguments match by position only. The last null becomes qsize, which turns the quadratic part
  // off.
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
  // The null lands in ctype; ZLVlpmread then adds the five quadratic nulls.
  return ZLVlpmread(env, filename, numcols, numrows, objsen, obj, rhs, sense, matbeg, matcnt,
                    matind, matval, lb, ub, objname, rhsname, colname, colnamestore, rowname,
                    rownamestore, colspace, rowspace, nzspace, colnamespace, rownamespace,
                    nullptr);
}

}  // extern "C"
