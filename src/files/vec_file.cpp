// Vector files: the primal and dual values of every column and row by name.
//
//   NAME          <problem>
//    c  <column>  <value>  <reduced cost>
//    r  <row>     <value of the row's logical>  <dual value>
//   ENDATA
//
// Values are in the caller's units and signs (unscaled, the slack of a 'G'
// row as rhs - activity, duals and reduced costs in the problem's objective
// sense), so ZLVvecwrite writes the start as the getters would give it and
// ZLVreadcopyvec hands what it reads to ZLVcopystart unchanged.  Values are
// written with 16 significant digits, or 17 where 16 would not read back to
// the same double.
#include <cstdio>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/decimal.h"
#include "files/mps_field.h"
#include "files/name_fields.h"
#include "files/write_common.h"
#include "problem/problem.h"
#include "problem/services.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

constexpr int kVecWarnLimit = 20;  // warnings printed per file; the rest are counted
constexpr int kNameMax = 255;
constexpr char kDefaultExtension[] = ".vec";
constexpr int kValueDigits = 16;  // at least, in "%23.*e"

void put_records(FILE *f, char key, const WriteNames &names, int width, const double *value,
                 const double *dual) {
  const int w = width < kNameMax ? width : kNameMax;
  for (int k = 0; k < names.count; ++k)
    std::fprintf(f, " %c  %-*.*s  %23.*e  %23.*e\n", key, w, w, names.name[k],
                 decimal_exact_digits(value[k], kValueDigits) - 1, value[k],
                 decimal_exact_digits(dual[k], kValueDigits) - 1, dual[k]);
}

// Refuses the first name that a vector file cannot hold (a blank inside a
// name is held: the reader also finds names by their columns).  0 or -ZLV_ERR_NOT_VALID_IDENTIFIER
// (printed).
int check_names(Environment *env, const WriteNames &cols, const WriteNames &rows) {
  constexpr char kFile[] = "a vector file";
  int st = refuse_flawed_names(
      env, "Column", cols.count, [&cols](int j) { return cols.name[j]; }, kFile, nullptr);
  if (!st)
    st = refuse_flawed_names(
        env, "Row", rows.count, [&rows](int i) { return rows.name[i]; }, kFile, nullptr);
  return st;
}

int vec_write(Environment *env, Problem *lp, const char *filename) {
  int st = write_enter(env, &lp);
  if (!st && !(start_has_x(lp) && start_has_pi(lp))) st = ZLV_ERR_VECTOR_SOLUTION_NOT_EXIST;
  if (st) return st;
  const ProblemData *d = lp->data;
  const size_t n = static_cast<size_t>(d->ncols);
  const size_t m = static_cast<size_t>(d->nrows);
  double *x = mem_alloc_n<double>(n);
  double *dj = mem_alloc_n<double>(n);
  double *slack = mem_alloc_n<double>(m);
  double *pi = mem_alloc_n<double>(m);
  WriteNames cols{}, rows{};
  st = x && dj && slack && pi ? 0 : ZLV_ERR_NO_MEMORY;
  if (!st) st = write_names_init(&cols, d->ncols, d->colname, 'x');
  if (!st) st = write_names_init(&rows, d->nrows, d->rowname, 'c');
  if (!st) st = check_names(env, cols, rows);
  FILE *f = nullptr;
  if (!st) st = write_open(env, filename, &f);
  if (!st) {
    start_values_to_caller(lp, x, slack, dj, pi);
    int col_width = 0, row_width = 0;
    mps_max_name_widths(lp, &col_width, &row_width);
    const int width = col_width > row_width ? col_width : row_width;
    std::fprintf(f, "NAME          %.*s\n", write_headline_name_length(d->name),
                 d->name ? d->name : "");
    put_records(f, 'c', cols, width, x, dj);
    put_records(f, 'r', rows, width, slack, pi);
    std::fputs("ENDATA\n", f);
  }
  file_close(filename, &f);
  write_names_free(&cols);
  write_names_free(&rows);
  mem_free(x);
  mem_free(dj);
  mem_free(slack);
  mem_free(pi);
  return st;
}

// What one read collects.
struct VecRead {
  Environment *env;
  const ProblemData *d;
  FILE *file;
  unsigned char classes[256];
  char line[kMpsLineSize];
  int line_number;
  int cut_line;  // first line read in pieces, 0 for none
  int truncations;
  int warnings;
  bool duals_missing;
  char last_key[kMpsShortMax + 1];
  int *colidx, *rowidx;  // the names in sorted order
  int width;              // W: names stand in columns 4 .. W + 3 of a record
  bool blank_names;       // some name holds a blank: records may need their columns
  double *x, *dj, *slack, *pi;
};

void warn(VecRead &r, const char *format, const char *what) {
  if (r.warnings++ < kVecWarnLimit) ZLVmsg(r.env->warning_channel, format, r.line_number, what);
}

// The index of a row or column name, or -1.
int find_name(VecRead &r, bool row, const char *name) {
  const ProblemData *d = r.d;
  return row ? mps_find_name(r.env, d->rowname, name, r.rowidx, d->nrows)
             : mps_find_name(r.env, d->colname, name, r.colidx, d->ncols);
}

// Stores the values of one record; 0 or a status (negated when printed).
int read_record(VecRead &r, char *key, const char *name, const char *value, const char *dual) {
  double v = 0.0, y = 0.0;
  int st = mps_parse_number(r.env, value, r.classes, r.line_number, &v);
  if (!st) st = mps_parse_number(r.env, dual, r.classes, r.line_number, &y);
  if (st) return st;
  if (key[0] >= 'A' && key[0] <= 'Z') key[0] = static_cast<char>(key[0] - 'A' + 'a');
  if (key[0] != 'r' && key[0] != 'c') {
    const char first[2] = {key[0], '\0'};
    warn(r, "Warning, line %d: Unrecognized key '%s'.\n", first);
    return 0;
  }
  const bool row = key[0] == 'r';
  const int k = find_name(r, row, name);
  if (k < 0) {
    warn(r,
         row ? "Warning, line %d: '%.255s' is not a row.\n"
             : "Warning, line %d: '%.255s' is not a variable.\n",
         name);
    return 0;
  }
  (row ? r.slack : r.x)[k] = v;
  (row ? r.pi : r.dj)[k] = y;
  return 0;
}

// The writer puts the key in column 1 and the name, padded to W, in columns
// 4 .. W + 3.  When those columns give a name with a blank inside (which no
// reading by fields gives) that exists among the key's names, the name is
// taken from them and the values are read after them: the position of the
// values, or null.
const char *name_by_columns(VecRead &r, char *name) {
  const char *line = r.line;
  if (!r.blank_names || std::strlen(line) < 5 || !mps_is_space(line[0]) ||
      !mps_is_space(line[2]) || !mps_is_space(line[3]))
    return nullptr;
  const char key = line[1];
  const bool row = key == 'r' || key == 'R';
  if (!row && key != 'c' && key != 'C') return nullptr;
  char text[kMpsLineSize];
  mps_column_text(line, 4, r.width + 3, text);
  if (!std::strchr(text, ' ') || find_name(r, row, text) < 0) return nullptr;
  std::strcpy(name, text);  // an existing name: at most 255 characters
  const size_t after = static_cast<size_t>(r.width) + 4;
  return std::strlen(line) > after ? line + after : "";
}

// The records after the NAME line, up to ENDATA or the end of the file.
int read_records(VecRead &r) {
  char key[kMpsShortMax + 1], name[kMpsNameMax + 1], value[kMpsShortMax + 1],
      dual[kMpsShortMax + 1];
  while (mps_read_line(r.file, r.line, r.classes, &r.line_number, &r.cut_line)) {
    // A line longer than one read: a number cut at the seam would be read cut.
    if (r.cut_line) return mps_refuse_cut_line(r.env, r.cut_line);
    const char *p =
        mps_get_short_field(r.env, r.line, key, r.classes, r.line_number, &r.truncations);
    const char *by_columns = name_by_columns(r, name);
    if (by_columns)
      p = by_columns;
    else
      p = mps_get_name_field(r.env, p, name, r.classes, r.line_number, &r.truncations);
    p = mps_get_short_field(r.env, p, value, r.classes, r.line_number, &r.truncations);
    mps_get_short_field(r.env, p, dual, r.classes, r.line_number, &r.truncations);
    std::strcpy(r.last_key, key);
    if (!value[0]) {
      if (key[0] == 'E') return 0;
      ZLVmsg(r.env->error_channel, error_format(r.env, ZLV_ERR_WRONG_NUMBER_ENTRIES),
             r.line_number);
      return -ZLV_ERR_WRONG_NUMBER_ENTRIES;
    }
    if (!dual[0]) r.duals_missing = true;
    const int st = read_record(r, key, name, value, dual);
    if (st) return st;
  }
  return 0;
}

int sorted_index(int n, char **names, int **index) {
  *index = mem_alloc_n<int>(static_cast<size_t>(n));
  if (!*index) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < n; ++k) (*index)[k] = k;
  mps_sort_names(n, names, *index);
  return 0;
}

int read_file(VecRead &r) {
  const ProblemData *d = r.d;
  const size_t n = static_cast<size_t>(d->ncols);
  const size_t m = static_cast<size_t>(d->nrows);
  r.x = mem_calloc_n<double>(n);
  r.dj = mem_calloc_n<double>(n);
  r.slack = mem_calloc_n<double>(m);
  r.pi = mem_calloc_n<double>(m);
  if (!r.x || !r.dj || !r.slack || !r.pi) return ZLV_ERR_NO_MEMORY;
  const int wc = mps_max_width(d->ncols, d->colname);
  const int wr = mps_max_width(d->nrows, d->rowname);
  r.width = wc > wr ? wc : wr;
  r.blank_names =
      mps_names_hold_blank(d->ncols, d->colname) || mps_names_hold_blank(d->nrows, d->rowname);
  int st = sorted_index(d->ncols, d->colname, &r.colidx);
  if (!st) st = sorted_index(d->nrows, d->rowname, &r.rowidx);
  if (st) return st;
  mps_char_classes_init(r.classes);
  if (!mps_read_line(r.file, r.line, r.classes, &r.line_number, &r.cut_line) ||
      !text_starts_with_nocase("NAME", r.line)) {
    ZLVmsg(r.env->error_channel, error_format(r.env, ZLV_ERR_NO_NAME_SECTION), r.line_number);
    return -ZLV_ERR_NO_NAME_SECTION;
  }
  st = read_records(r);
  if (r.warnings > kVecWarnLimit)
    ZLVmsg(r.env->warning_channel, "%d warnings not printed.\n", r.warnings - kVecWarnLimit);
  if (!st && std::strcmp(r.last_key, "ENDATA") != 0)
    ZLVmsgstr(r.env->warning_channel, "Warning: 'ENDATA' missing.\n");
  if (!st && r.duals_missing) ZLVmsgstr(r.env->warning_channel, "Warning: No dual values.\n");
  return st;
}

int vec_read(Environment *env, Problem *lp, const char *filename) {
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  int st = lp_flush_cache(env, lp);
  if (!st && (!lp_has_colnames(lp) || !lp_has_rownames(lp))) st = ZLV_ERR_NO_NAMES_EXIST;
  if (!st && !filename) st = ZLV_ERR_NULL_POINTER;
  if (st) return st;
  VecRead r{};
  r.env = env;
  r.d = lp->data;
  r.file = file_open_read(env, filename, "r", kDefaultExtension, 0, 1, &st);
  if (!r.file) return st;
  st = read_file(r);
  file_close(filename, &r.file);
  if (!st) {
    const bool duals = !r.duals_missing;
    st = -ZLVcopystart(env, lp, nullptr, nullptr, r.x, r.slack, duals ? r.dj : nullptr,
                       duals ? r.pi : nullptr);
  }
  mem_free(r.colidx);
  mem_free(r.rowidx);
  mem_free(r.x);
  mem_free(r.dj);
  mem_free(r.slack);
  mem_free(r.pi);
  return st;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVvecwrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  return error_return(env, vec_write(env, lp, filename));
}

ZLV_EXPORT int ZLVreadcopyvec(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  return error_return(env, vec_read(env, lp, filename));
}

}  // extern "C"
