// The QP file: a text file holding only Q, read against a list of column
// names and written from a problem.
//
//   NAME          <problem name>
//   QMATRIX
//       <column>  <row>  <value>      one line per stored entry
//   ENDATA
//
// The data lines are those of the MPS file's QMATRIX section (both
// triangles of Q), read and written by the same routines.
#include <cstdio>
#include <cstring>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "env/param.h"
#include "files/mps_field.h"
#include "files/mps_qsection.h"
#include "files/mps_write.h"
#include "files/name_fields.h"
#include "files/write_check.h"
#include "files/write_common.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "zolva.h"

namespace {

constexpr char kQpFile[] = "a QP file";

// What one reading of a QP file holds.
struct QpFileRead {
  MpsLineReader *rd = nullptr;
  NameTable *names = nullptr;
  QTriplets q;
  ~QpFileRead() {
    qtriplets_free(&q);
    nametab_free(&names);
    mem_free(rd);
  }
};

int argument_checks(int ncols, int colspace, const char *filename, char **colnames,
                    int **qmatbeg, int **qmatcnt, int **qmatind, double **qmatval, int *qmatsz) {
  if (colspace < ncols || colspace <= 0 || ncols < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (!filename || !qmatbeg || !qmatcnt || !qmatind || !qmatval || !qmatsz)
    return ZLV_ERR_NULL_POINTER;
  if (ncols > 0 && !colnames) return ZLV_ERR_NULL_POINTER;
  return *qmatsz < 0 ? ZLV_ERR_BAD_ARGUMENT : 0;
}

int line_error(Environment *env, int code, int line) {
  ZLVmsg(env->error_channel, error_format(env, code), line);
  return -code;
}

// Reads the file's sections into r->q; 0 or a status (negated when printed).
// Every line, the NAME and QMATRIX lines too, is refused when it is longer
// than one read takes (ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS): its rest would be read as the next line.
int read_sections(Environment *env, QpFileRead *r, int *empty_numeric) {
  MpsLineReader *rd = r->rd;
  const bool named = mps_next_line(rd) && text_starts_with_nocase("NAME", rd->line);
  if (rd->cut_line) return mps_refuse_cut_line(env, rd);
  if (!named) return line_error(env, ZLV_ERR_NO_NAME_SECTION, rd->line_number);
  const bool qmatrix = mps_next_line(rd) && mps_is_qmatrix_line(rd->line);
  if (rd->cut_line) return mps_refuse_cut_line(env, rd);
  if (!qmatrix) return line_error(env, ZLV_ERR_NO_QMATRIX_SECTION, rd->line_number);
  const int start = param_current_int(env, ZLV_PARAM_QP_NZ_SPACE, 0);
  int st = mps_read_qsection(env, rd, r->names, false, start, &r->q, empty_numeric);
  if (!st) st = mps_refuse_cut_line(env, rd);  // a line longer than the buffer
  if (st) return st;
  if (!text_starts_with_nocase("ENDATA", rd->line)) {
    ZLVmsg(env->warning_channel, "Line %d:  Unrecognized section indicator.\n", rd->line_number);
    ZLVmsg(env->warning_channel, "Warning:  'ENDATA' missing.\n");
  }
  return 0;
}

// The names a QP file is written with, refused before the file when its
// reader would not take them back: the names of Q's columns, which its
// lines hold, as an MPS file holds names (mps_check_names), and the width
// that every column's name pads them to, which must leave a line within the
// characters the reader takes.  Made names (x1, x2, ...) are sound.  0 or
// -ZLV_ERR_NOT_VALID_IDENTIFIER (printed).
int check_names(Environment *env, const Problem *lp, const QView &q, int width) {
  const ProblemData *d = lp->data;
  if (!d->colname) return 0;
  std::vector<char *> written;
  for (int j = 0; j < d->ncols; ++j) {
    const bool in_q = q.general ? q.begin && q.count[j] > 0 : j < q.nonzeros && q.value[j] != 0.0;
    if (in_q) written.push_back(d->colname[j]);
  }
  const MpsNameList list{"Column", static_cast<int>(written.size()), written.data(), 0};
  const char *blank = nullptr;
  const int st = mps_check_names_in(env, kQpFile, &list, 1, width, &blank);
  if (st || width <= kMpsLongestName) return st;
  for (int j = 0; j < d->ncols; ++j)
    if (std::strlen(d->colname[j]) > static_cast<size_t>(kMpsLongestName))
      return refuse_name(env, "Column", d->colname[j], kQpFile,
                         "it is longer than 244 characters, and the file pads every name to "
                         "the longest, past the 509 characters of a line that the reader takes");
  return 0;
}

}  // namespace

ZLV_EXPORT int ZLVqpread(ZLVenv env, const char *filename, int ncols, int colspace,
                         char **colnames, int **qmatbeg, int **qmatcnt, int **qmatind,
                         double **qmatval, int *qmatsz) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = argument_checks(ncols, colspace, filename, colnames, qmatbeg, qmatcnt, qmatind,
                           qmatval, qmatsz);
  if (st) return error_return(env, st);
  *qmatbeg = *qmatcnt = *qmatind = nullptr;
  *qmatval = nullptr;
  const int extra = *qmatsz;
  *qmatsz = 0;
  QpFileRead r;
  r.rd = mem_calloc_n<MpsLineReader>(1);
  r.names = nametab_create(ncols, 0, 'x', 1, &st);
  if (!st && (!r.rd || !r.names)) st = ZLV_ERR_NO_MEMORY;
  if (!st) st = nametab_add(r.names, ncols, colnames);
  if (!st) {
    mps_char_classes_init(r.rd->classes);
    r.rd->file = file_open_read(env, filename, "r", ".qp", 0, 1, &st);
    if (r.rd->file) st = 0;
    else if (!st) st = ZLV_ERR_FILE_READ_OPEN;
  }
  int empty_numeric = 0;
  if (!st) st = read_sections(env, &r, &empty_numeric);
  if (r.rd && r.rd->file) {
    const int read_status = file_close_read(env, filename, &r.rd->file);
    if (read_status) st = read_status;
  }
  if (!st)
    st = qtriplets_to_columns(env, &r.q, ncols, colspace, extra, r.names, qmatbeg, qmatcnt,
                              qmatind, qmatval, qmatsz);
  if (!st && empty_numeric)
    ZLVmsg(env->warning_channel, "Warning:  Empty numeric fields read as zeros.\n");
  return error_return(env, st);
}

ZLV_EXPORT int ZLVqpwrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_resolve_parent_in(env, &lp) ? lp_flush_cache(env, lp) : ZLV_ERR_NO_PROBLEM;
  if (!st && !lp->qp) st = ZLV_ERR_NOT_QUADRATIC_PROGRAM;
  if (st) return error_return(env, st);
  const ProblemData *d = lp->data;
  if (!d->colname)
    ZLVmsgstr(env->warning_channel, "Default variable names x1, x2 ... to be created.\n");
  if (!filename || !filename[0]) return error_return(env, ZLV_ERR_NO_FILENAME);
  st = write_check_caller_arrays(env, lp, filename);
  if (st) return error_return(env, st);
  int col_width = 8, row_width = 8;
  mps_max_name_widths(lp, &col_width, &row_width);
  QView q;
  qp_view(lp, &q);
  st = write_check_model(env, lp, filename, WriteFile::kQp);
  if (!st) st = check_names(env, lp, q, col_width);
  if (st) return error_return(env, st);
  FILE *file = file_open_write(filename, "w", 1);
  if (!file) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), filename);
    return error_return(env, -ZLV_ERR_FILE_WRITE_OPEN);
  }
  std::fprintf(file, "NAME          %.*s\n", write_headline_name_length(d->name),
               d->name ? d->name : "");
  st = mps_write_qmatrix(file, d->ncols, d->colname, lp_is_scaled(lp) ? d->colscale : nullptr,
                         d->objsen, col_width, &q);
  std::fputs("ENDATA\n", file);
  if (file_close(filename, &file) && !st) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), filename);
    st = -ZLV_ERR_FILE_WRITE_OPEN;
  }
  return error_return(env, st);
}
