// The PAR reader: a fixed-width text description of a set-partitioning
// problem (every row an equation with right-hand side 1, every column binary
// with entries 1), read by ZLVparread and by ZLVreadcopyprob.
//
//   line 1          rows, columns, nonzeros in columns 1-9, 10-18, 19-27
//   per column j    an objective coefficient in columns 1-7 and the entry
//                   count k in columns 8-10; then a line of k 4-character
//                   fields, each the 1-based number of a row of the column
//
// Numbers are read like the runtime's integer conversion (blanks before the
// digits allowed).  Every count, total and row number is checked against the
// header before anything is stored, and lines are read whole, so a long
// column line is never split into two.  The header's counts are held against
// what the file can carry (a row number has four digits, a column at most
// 999 entries), and the columns are gathered as they come: the problem's
// arrays are allocated only once every column has been read.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/file_model.h"
#include "files/mps_read.h"
#include "files/par.h"
#include "zolva.h"

namespace {

constexpr int kHeaderField = 9;        // width of each of the three header numbers
constexpr size_t kHeaderAtLeast = 27;  // a header is longer than 26 characters (newline counted)
constexpr int kObjectiveWidth = 7;     // columns 1-7 of a column's first line
constexpr int kCountWidth = 3;         // columns 8-10: the entry count
constexpr size_t kColumnLineAtLeast = 10;
constexpr int kRowField = 4;           // width of one row number
constexpr int kMostEntries = 999;      // the largest count three digits can give
constexpr int kMostRows = 9999;        // the largest row number four digits can give
// A line buffer that holds every row field a column can have, its newline
// (possibly after a carriage return) and the terminating zero.
constexpr size_t kLineSize = kRowField * kMostEntries + 3;

struct ParReader {
  Environment *env;
  FILE *f;
  int lines;  // lines read so far
  char line[kLineSize];
  size_t length;  // of the line read, newline included
};

// Reads the next line; a line too long for the buffer keeps its head (which
// holds every field) and its rest is skipped.  false at the end of the file.
bool next_line(ParReader &r) {
  if (!std::fgets(r.line, sizeof r.line, r.f)) return false;
  ++r.lines;
  r.length = std::strlen(r.line);
  if (r.length + 1 == sizeof r.line && r.line[r.length - 1] != '\n') {
    int c;
    do {
      c = std::fgetc(r.f);
      if (c != EOF) ++r.length;
    } while (c != '\n' && c != EOF);
  }
  return true;
}

// The integer in width characters from start, read like atoi (0 for none),
// limited to the range of int.
int field_int(const char *line, size_t start, size_t width) {
  char text[kHeaderField + 1];
  std::memcpy(text, line + start, width);
  text[width] = '\0';
  const long v = std::strtol(text, nullptr, 10);
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

int print_error(ParReader &r, int code, int a, int b = 0) {
  ZLVmsg(r.env->error_channel, error_format(r.env, code), a, b);
  return -code;
}

// The counts of the header line.
struct ParHeader {
  int rows = 0, cols = 0, nnz = 0;
};

// The columns as read: objective, entry count and 0-based rows.
struct ParColumns {
  std::vector<double> obj;
  std::vector<int> count;
  std::vector<int> rows;
};

// The header; counts that no file of this format can fill are refused
// before anything is allocated.
int read_header(ParReader &r, ParHeader *h) {
  if (!next_line(r)) return ZLV_ERR_HEADER_MISSING;
  if (r.length < kHeaderAtLeast) return ZLV_ERR_HEADER_TOO_SHORT;
  h->rows = field_int(r.line, 0, kHeaderField);
  h->cols = field_int(r.line, kHeaderField, kHeaderField);
  h->nnz = field_int(r.line, 2 * kHeaderField, kHeaderField);
  if (h->rows < 0 || h->cols < 0 || h->nnz < 0) return ZLV_ERR_HEADER_TOO_SHORT;
  if (h->rows > kMostRows) return ZLV_ERR_TOO_MANY_ROWS;
  if (h->cols > kMpsCountCap) return ZLV_ERR_TOO_MANY_COLUMNS;
  if (h->nnz > kMpsNzCap || h->nnz > static_cast<int64_t>(kMostEntries) * h->cols)
    return ZLV_ERR_TOO_MANY_COEFFICIENTS;
  return 0;
}

// The two lines of column j, appended to the columns read so far.
int read_column(ParReader &r, const ParHeader &h, ParColumns *c) {
  const int expected = 2 * h.cols + 1;
  if (!next_line(r)) return print_error(r, ZLV_ERR_FOUND_LINES_EXPECTED, r.lines, expected);
  if (r.length < kColumnLineAtLeast) return print_error(r, ZLV_ERR_TOO_FEW_ENTRIES, r.lines);
  const int count = field_int(r.line, kObjectiveWidth, kCountWidth);
  if (count < 0) return print_error(r, ZLV_ERR_TOO_FEW_ENTRIES, r.lines);
  if (count > h.nnz - static_cast<int>(c->rows.size())) return ZLV_ERR_TOO_MANY_COEFFICIENTS;
  c->obj.push_back(field_int(r.line, 0, kObjectiveWidth));
  c->count.push_back(count);
  if (!next_line(r)) return print_error(r, ZLV_ERR_FOUND_LINES_EXPECTED, r.lines, expected);
  if (r.length < static_cast<size_t>(kRowField) * count)
    return print_error(r, ZLV_ERR_TOO_FEW_ENTRIES, r.lines);
  for (int k = 0; k < count; ++k) {
    const int row = field_int(r.line, static_cast<size_t>(kRowField) * k, kRowField);
    if (row < 1 || row > h.rows) return print_error(r, ZLV_ERR_ROW_INDEX_RANGE, row);
    c->rows.push_back(row - 1);
  }
  return 0;
}

// The problem's arrays at the header's sizes, filled from the columns read.
int fill_model(const ParHeader &h, const ParColumns &c, FileModel *m) {
  const size_t nr = static_cast<size_t>(h.rows);
  const size_t nc = static_cast<size_t>(h.cols);
  const size_t nz = static_cast<size_t>(h.nnz);
  m->obj = mem_calloc_n<double>(nc);
  m->rhs = mem_calloc_n<double>(nr);
  m->sense = mem_calloc_n<char>(nr);
  m->matbeg = mem_calloc_n<int>(nc);
  m->matcnt = mem_calloc_n<int>(nc);
  m->matind = mem_calloc_n<int>(nz);
  m->matval = mem_calloc_n<double>(nz);
  m->lb = mem_calloc_n<double>(nc);
  m->ub = mem_calloc_n<double>(nc);
  m->ctype = mem_calloc_n<char>(nc);
  if (!m->obj || !m->rhs || !m->sense || !m->matbeg || !m->matcnt || !m->matind || !m->matval ||
      !m->lb || !m->ub || !m->ctype)
    return ZLV_ERR_NO_MEMORY;
  m->nrows = m->rowspace = h.rows;
  m->ncols = m->colspace = h.cols;
  m->nzspace = h.nnz;
  for (size_t i = 0; i < nr; ++i) {
    m->rhs[i] = 1.0;
    m->sense[i] = 'E';
  }
  int used = 0;
  for (size_t j = 0; j < nc; ++j) {
    m->obj[j] = c.obj[j];
    m->matbeg[j] = used;
    m->matcnt[j] = c.count[j];
    used += c.count[j];
    m->ub[j] = 1.0;
    m->ctype[j] = 'B';
  }
  for (size_t p = 0; p < c.rows.size(); ++p) {
    m->matind[p] = c.rows[p];
    m->matval[p] = 1.0;
  }
  return 0;
}

}  // namespace

int par_model_read(Environment *env, const char *filename, FileModel *m) {
  *m = FileModel{};
  m->objsen = 1;
  int st = 0;
  ParReader r{};
  r.env = env;
  r.f = file_open_read(env, filename, "r", ".par", 0, 1, &st);
  if (!r.f) return st ? st : ZLV_ERR_FILE_READ_OPEN;
  ParHeader h;
  ParColumns c;
  st = read_header(r, &h);
  for (int j = 0; !st && j < h.cols; ++j) st = read_column(r, h, &c);
  file_close(filename, &r.f);
  if (!st) st = fill_model(h, c, m);
  if (st) {
    file_model_free(m);
    m->objsen = 1;
  }
  return st;
}

extern "C" {

ZLV_EXPORT int ZLVparread(ZLVenv env, const char *filename, int *ncols, int *nrows, int *objsen,
                          double **obj, double **rhs, char **sense, int **matbeg, int **matcnt,
                          int **matind, double **matval, double **lb, double **ub,
                          int *colspace, int *rowspace, int *nzspace, char **ctype) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  const void *const outputs[] = {ncols,  nrows,  objsen, obj, rhs,      sense,    matbeg, matcnt,
                                 matind, matval, lb,     ub,  colspace, rowspace, nzspace, ctype};
  for (const void *p : outputs)
    if (!p) return error_return(env, ZLV_ERR_NULL_POINTER);
  FileModel m{};
  const int st = par_model_read(env, filename, &m);
  *ncols = m.ncols, *nrows = m.nrows, *objsen = m.objsen;
  *obj = m.obj, *rhs = m.rhs, *sense = m.sense;
  *matbeg = m.matbeg, *matcnt = m.matcnt, *matind = m.matind, *matval = m.matval;
  *lb = m.lb, *ub = m.ub, *ctype = m.ctype;
  *colspace = m.colspace, *rowspace = m.rowspace, *nzspace = m.nzspace;
  return error_return(env, st);
}

}  // extern "C"
