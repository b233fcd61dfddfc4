// Writing basis files (the format is described in bas.h) in two forms, and
// ZLVmbasewrite, which picks one:
//   - from the simplex solution (bas_file_write): the basis head gives the
//     basic columns, each paired with the next row whose logical is nonbasic;
//     a superbasis also carries the basic and superbasic values;
//   - from the start record (bas_write_start): its statuses, and when it has
//     primal values, those of the basic and the superbasic variables (a
//     value record turns a nonbasic variable superbasic when read, so the
//     variables at a bound get none).
// Both are also the simplex's snapshot writers, which keep overwriting one
// restart file.  Everything is checked before the file is opened, and an
// existing regular file is replaced only by a complete new one (written
// beside it under a temporary name, then renamed), so a failed write never
// destroys the last good restart file.
//
// Values are written unscaled; row values are the caller's slacks
// (right-hand side minus activity).  They take 16 significant digits, or 17
// where 16 would not read back to the same double.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/bas.h"
#include "files/decimal.h"
#include "files/name_fields.h"
#include "files/write_common.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

constexpr int kNarrowestName = 8;  // names are padded to at least this width
constexpr int kNameChars = 255;    // characters of a name that are written
constexpr int kValueDigits = 16;   // significant digits of a value at least, in "%23.*e"

// ---- The output file ---------------------------------------------------------

// The file a writer fills: the target itself, or a temporary file beside it
// that replaces the target once complete.
struct BasTarget {
  const char *name = nullptr;  // the caller's file name
  std::string temp;            // empty: writing the target directly
  FILE *file = nullptr;
  const char *open_name() const { return temp.empty() ? name : temp.c_str(); }
};

// "<dir>/.~<pid>.<base>": the same folder, so the rename stays on one file
// system, and the same suffix, so a compressed target is written compressed.
std::string temp_name_for(const char *name) {
  const char *slash = std::strrchr(name, '/');
  const std::string dir(name, slash ? static_cast<size_t>(slash - name + 1) : 0);
  return dir + ".~" + std::to_string(static_cast<long>(getpid())) + "." +
         (slash ? slash + 1 : name);
}

// Only a regular file we may write (or none yet) is replaced by renaming;
// devices, pipes, links and read-only files are opened in place.
bool replace_by_rename(const char *name) {
  struct stat sb;
  if (lstat(name, &sb) != 0) return errno == ENOENT;
  return S_ISREG(sb.st_mode) && access(name, W_OK) == 0;
}

int open_failure(Environment *env, const char *name) {
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), name);
  return -ZLV_ERR_FILE_WRITE_OPEN;
}

int target_open(Environment *env, const char *name, BasTarget *t) {
  if (!name || !*name) return ZLV_ERR_NO_FILENAME;
  t->name = name;
  if (replace_by_rename(name)) {
    t->temp = temp_name_for(name);
    t->file = file_open_write(t->temp.c_str(), "w", 1);
    if (!t->file) t->temp.clear();  // e.g. a folder we may not create in
  }
  if (!t->file) t->file = file_open_write(name, "w", 1);
  return t->file ? 0 : open_failure(env, name);
}

// Closes the file; after a complete write the temporary file takes the
// target's place, otherwise it is removed.  A write error found here (a full
// disk) turns success into ZLV_ERR_FILE_WRITE_OPEN.
int target_close(Environment *env, BasTarget *t, int status) {
  if (!status && (std::fflush(t->file) != 0 || std::ferror(t->file)))
    status = open_failure(env, t->name);
  file_close(t->open_name(), &t->file);
  if (t->temp.empty()) return status;
  if (!status && std::rename(t->temp.c_str(), t->name) != 0) status = open_failure(env, t->name);
  if (status) std::remove(t->temp.c_str());
  return status;
}

// ---- Names -----------------------------------------------------------------------

// The widths of the widest column and row names (problem names, else the
// name callbacks, else the default names), at least kNarrowestName.
void name_widths(Environment *env, const ProblemData *d, int *wc, int *wr) {
  *wc = kNarrowestName;
  *wr = kNarrowestName;
  for (int j = 0; j < d->ncols; ++j) {
    const int len = static_cast<int>(std::strlen(column_name(env, d->colname, d->ncols, j)));
    if (len > *wc) *wc = len;
  }
  for (int i = 0; i < d->nrows; ++i) {
    const int len = static_cast<int>(std::strlen(row_name(env, d->rowname, d->nrows, i)));
    if (len > *wr) *wr = len;
  }
}

// The names as written (see name_widths): refuses the first one that a
// basis file cannot hold.  A blank inside a name is held, since the reader
// also finds names by the columns the records are written in.  0 or -ZLV_ERR_NOT_VALID_IDENTIFIER
// (printed).
int check_names(Environment *env, const ProblemData *d) {
  constexpr char kFile[] = "a basis file";
  int st = refuse_flawed_names(
      env, "Column", d->ncols, [&](int j) { return column_name(env, d->colname, d->ncols, j); },
      kFile, nullptr);
  if (!st)
    st = refuse_flawed_names(
        env, "Row", d->nrows, [&](int i) { return row_name(env, d->rowname, d->nrows, i); }, kFile,
        nullptr);
  return st;
}

// Everything a record writer needs.
struct BasWriter {
  Environment *env;
  const ProblemData *d;
  FILE *f;
  int wc, wr;  // name widths
  const double *rowscale, *colscale;  // null while unscaled
  const char *col(int j) const { return column_name(env, d->colname, d->ncols, j); }
  const char *row(int i) const { return row_name(env, d->rowname, d->nrows, i); }
};

// A name padded with blanks to width, of which at most kNameChars are kept.
void put_padded(FILE *f, const char *name, int width) {
  const int w = width < kNameChars ? width : kNameChars;
  std::fprintf(f, "%-*.*s", w, kNameChars, name);
}

// " X<U|L> <column>  <row>[  value]"
void put_x_record(const BasWriter &w, char letter, int j, int i, const double *value) {
  std::fprintf(w.f, " X%c ", letter);
  put_padded(w.f, w.col(j), w.wc);
  std::fputs("  ", w.f);
  put_padded(w.f, w.row(i), w.wr);
  if (value) std::fprintf(w.f, "  %23.*e", decimal_exact_digits(*value, kValueDigits) - 1, *value);
  std::fputc('\n', w.f);
}

void put_ul_record(const BasWriter &w, int j) { std::fprintf(w.f, " UL %.255s\n", w.col(j)); }

// " SC|BR|SR <name>  value", the name padded to the width of both names.
void put_value_record(const BasWriter &w, const char *kind, const char *name, double value) {
  std::fprintf(w.f, " %s ", kind);
  put_padded(w.f, name, w.wc + w.wr + 2);
  std::fprintf(w.f, "  %23.*e\n", decimal_exact_digits(value, kValueDigits) - 1, value);
}

void put_long_header(const BasWriter &w, int itcnt) {
  std::fprintf(w.f, "NAME          %.*s  Iterations %d  Rows %d  Cols %d\n",
               write_headline_name_length(w.d->name), w.d->name ? w.d->name : "", itcnt, w.d->nrows,
               w.d->ncols);
}

BasWriter make_writer(Environment *env, const Problem *lp, FILE *f) {
  BasWriter w{env, lp->data, f, 0, 0, nullptr, nullptr};
  name_widths(env, lp->data, &w.wc, &w.wr);
  if (lp_is_scaled(lp)) {
    w.rowscale = lp->data->rowscale;
    w.colscale = lp->data->colscale;
  }
  return w;
}

// ---- Solution form -----------------------------------------------------------------

// The row of an internal column: a range column's only entry, else the row
// of the slack.
int internal_row(const ProblemData *d, int v) {
  return v < d->ncols_rng ? d->matind[d->matbeg[v]] : d->slackrow[v - d->ncols_rng];
}

double column_value(const BasWriter &w, int j, double stored) {
  return w.colscale ? stored / w.colscale[j] : stored;
}

// The caller's slack of the row of internal column v at stored value.
double row_value(const BasWriter &w, int v, double stored) {
  const int i = internal_row(w.d, v);
  const double value = w.rowscale ? stored * w.rowscale[i] : stored;
  return v >= w.d->ncols_rng && w.d->sense[i] == 'G' ? -value : value;
}

// Row marks: 1 for a row whose slack is basic, else the status of its range
// column (0, 1 or 2), else 0.
void mark_rows(const ProblemData *d, const Solution *s, int *mark) {
  for (int i = 0; i < d->nrows; ++i) mark[i] = COL_AT_LOWER;
  for (int p = 0; p < d->nrows; ++p)
    if (s->head[p] >= d->ncols_rng) mark[internal_row(d, s->head[p])] = COL_BASIC;
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    const int i = internal_row(d, k);
    if (mark[i] != COL_BASIC && s->cstat[k] <= COL_AT_UPPER) mark[i] = s->cstat[k];
  }
}

void write_solution_records(const BasWriter &w, const Solution *s, const int *mark) {
  const ProblemData *d = w.d;
  const bool superbasis = s->psb.length > 0;
  int next_row = 0;
  for (int p = 0; p < d->nrows; ++p) {
    const int j = s->head[p];
    if (j < 0 || j >= d->ncols) continue;
    while (next_row < d->nrows && mark[next_row] == COL_BASIC) ++next_row;
    if (next_row == d->nrows) break;  // more basic columns than nonbasic rows
    const int i = next_row++;
    const char letter = d->sense[i] == 'G' || mark[i] == COL_AT_UPPER ? 'U' : 'L';
    const double value = column_value(w, j, s->x_b[p]);
    put_x_record(w, letter, j, i, superbasis ? &value : nullptr);
  }
  for (int j = 0; j < d->ncols; ++j)
    if (s->cstat[j] == COL_AT_UPPER) put_ul_record(w, j);
  if (!superbasis) return;
  for (int p = 0; p < d->nrows; ++p) {
    const int v = s->head[p];
    if (v >= d->ncols) put_value_record(w, "BR", w.row(internal_row(d, v)), row_value(w, v, s->x_b[p]));
  }
  for (int k = 0; k < s->psb.length; ++k) {
    const int v = s->psb.indices[k];
    if (v < d->ncols)
      put_value_record(w, "SC", w.col(v), column_value(w, v, s->psb.values[k]));
    else
      put_value_record(w, "SR", w.row(internal_row(d, v)), row_value(w, v, s->psb.values[k]));
  }
}

// ---- Start-record form ---------------------------------------------------------------

// 0 when the start's basic count equals the row count; else prints ZLV_ERR_BASIS_COUNT_MISMATCH.
int check_basic_count(Environment *env, const ProblemData *d, const StartRecord *s) {
  int basic = 0;
  for (int j = 0; j < d->ncols; ++j) basic += s->colstat[j] == COL_BASIC;
  for (int i = 0; i < d->nrows; ++i) basic += s->rowstat[i] == COL_BASIC;
  if (basic == d->nrows) return 0;
  const bool few = basic < d->nrows;
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_BASIS_COUNT_MISMATCH),
         few ? d->nrows - basic : basic - d->nrows, few ? "too few" : "extra");
  return -ZLV_ERR_BASIS_COUNT_MISMATCH;
}

void write_start_records(const BasWriter &w, const StartRecord *s, const double *x,
                         const double *slack) {
  const ProblemData *d = w.d;
  int next_row = 0;
  for (int j = 0; j < d->ncols; ++j) {
    if (s->colstat[j] != COL_BASIC) continue;
    while (next_row < d->nrows && s->rowstat[next_row] == COL_BASIC) ++next_row;
    const int i = next_row++;  // the basic count was checked: a row is left
    const char letter = d->sense[i] == 'G' || s->rowstat[i] == COL_AT_UPPER ? 'U' : 'L';
    put_x_record(w, letter, j, i, x ? &x[j] : nullptr);
  }
  for (int j = 0; j < d->ncols; ++j)
    if (s->colstat[j] == COL_AT_UPPER) put_ul_record(w, j);
  if (!x) return;
  // A value record of a nonbasic variable makes it superbasic: only the
  // superbasic ones get one, the others keep the status their records gave.
  for (int i = 0; i < d->nrows; ++i) {
    if (s->rowstat[i] == COL_BASIC) put_value_record(w, "BR", w.row(i), slack[i]);
    else if (s->rowstat[i] == COL_FREE) put_value_record(w, "SR", w.row(i), slack[i]);
  }
  for (int j = 0; j < d->ncols; ++j)
    if (s->colstat[j] == COL_FREE) put_value_record(w, "SC", w.col(j), x[j]);
}

}  // namespace

int bas_file_write(Environment *env, Problem *lp, const char *filename) {
  const ProblemData *d = lp->data;
  const Solution *s = lp->solution;
  if (!soln_is_simplex(lp) || !s->head || !s->cstat || !s->x_b) return ZLV_ERR_NO_BASIS;
  int *mark = mem_alloc_n<int>(static_cast<size_t>(d->nrows));
  if (!mark) return ZLV_ERR_NO_MEMORY;
  BasTarget t;
  int st = check_names(env, d);
  if (!st) st = target_open(env, filename, &t);
  if (!st) {
    const BasWriter w = make_writer(env, lp, t.file);
    put_long_header(w, s->itcnt);
    mark_rows(d, s, mark);
    write_solution_records(w, s, mark);
    std::fputs("ENDATA\n", t.file);
    st = target_close(env, &t, 0);
  }
  mem_free(mark);
  return st;
}

int bas_write_start(Environment *env, Problem *lp, const char *filename) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  if (!start_has_basis(lp)) return ZLV_ERR_NO_BASIS;
  if (!filename || !*filename) return ZLV_ERR_NO_FILENAME;
  int st = check_basic_count(env, d, s);
  if (st) return st;
  double *x = nullptr;
  double *slack = nullptr;
  if (start_has_x(lp)) {
    x = mem_alloc_n<double>(static_cast<size_t>(d->ncols));
    slack = mem_alloc_n<double>(static_cast<size_t>(d->nrows));
    if (!x || !slack) st = ZLV_ERR_NO_MEMORY;
    else start_values_to_caller(lp, x, slack, nullptr, nullptr);
  }
  BasTarget t;
  if (!st) st = check_names(env, d);
  if (!st) st = target_open(env, filename, &t);
  if (!st) {
    const BasWriter w = make_writer(env, lp, t.file);
    if (lp_has_solution(lp)) put_long_header(w, lp->solution->itcnt);
    else
      std::fprintf(t.file, "NAME          %.*s\n", write_headline_name_length(d->name),
                   d->name ? d->name : "");
    write_start_records(w, s, x, slack);
    std::fputs("ENDATA\n", t.file);
    st = target_close(env, &t, 0);
  }
  mem_free(x);
  mem_free(slack);
  return st;
}

extern "C" {

ZLV_EXPORT int ZLVmbasewrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_is_valid_in(env, lp) ? lp_flush_cache(env, lp) : ZLV_ERR_NO_PROBLEM;
  const bool from_solution = !st && lp_has_simplex_solution(lp);
  if (!st && !from_solution && !start_has_basis(lp)) st = ZLV_ERR_NO_BASIS;
  if (!st) {
    if (!lp->data->colname)
      ZLVmsgstr(env->warning_channel, "Default variable names x1, x2 ... to be created.\n");
    if (!lp->data->rowname)
      ZLVmsgstr(env->warning_channel, "Default row names c1, c2 ... to be created.\n");
    st = from_solution ? bas_file_write(env, lp, filename) : bas_write_start(env, lp, filename);
  }
  return error_return(env, st);
}

}  // extern "C"
