// Reading basis files (the format is described in bas.h): the one reader,
// in ordinary and strict form, and its users: ZLVmbaseread, the start reader
// of ZLVreadcopybase and the restart loader of the simplex drivers.
//
// The reader works line by line.  The NAME line opens the file (a strict read
// also checks the row and column counts it carries), record lines follow and
// the first line that does not begin with white space ends them; it must be
// ENDATA.  Each record is cut into an indicator, one or two names and a
// value, and applied to the status and value arrays at once, so a later
// record for the same name overrides an earlier one.  Names are found through
// sorted indices of the column and row names.  All warnings share one
// counter, and only the first few are printed.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/bas.h"
#include "files/mps_field.h"
#include "files/write_common.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/storage.h"
#include "problem/valid.h"
#include "simplex/simplex.h"
#include "zolva.h"

extern "C" int ZLVcopystart(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat,
                            const double *cprim, const double *rprim, const double *cdual,
                            const double *rdual);

namespace {

constexpr int kNarrowestName = 8;         // a name field is at least this wide
constexpr int kIndicatorWidth = 2;        // "XU", "XL", "UL", "LL", "SC", "BR", "SR"
constexpr size_t kLineAtLeast = 512;      // line buffer for narrow names
constexpr size_t kLineBesideNames = 46;   // indicator, blanks and a value beside two names
constexpr int kWarningsPrinted = kMpsWarnLimit;  // warnings printed per file
constexpr int kMethodDualSimplex = 2;     // the dual simplex cannot start from a superbasis

// Record kinds by their upper-case indicator.
enum RecordKind { REC_XU, REC_XL, REC_UL, REC_LL, REC_SC, REC_BR, REC_SR, REC_UNKNOWN };

RecordKind record_kind(const char *ind) {
  static const char *const kIndicators[] = {"XU", "XL", "UL", "LL", "SC", "BR", "SR"};
  for (int k = 0; k < REC_UNKNOWN; ++k)
    if (std::strcmp(ind, kIndicators[k]) == 0) return static_cast<RecordKind>(k);
  return REC_UNKNOWN;
}

// SC, BR and SR written in upper case name one thing and carry a value; every
// other indicator is read with two names.
bool one_name_layout(const char *ind) {
  return std::strcmp(ind, "SC") == 0 || std::strcmp(ind, "BR") == 0 ||
         std::strcmp(ind, "SR") == 0;
}

// Everything one read works with.
struct BasReader {
  Environment *env;
  FILE *file;
  int mode;
  const char *sense;  // null: no superbasic records allowed
  int ncols, nrows;
  char **colname, **rowname;
  int *cstat, *rstat;
  double *x, *rx;
  int *colindex, *rowindex;  // sorted name indices
  int width;                 // W: the widest name, at least kNarrowestName
  int wc, wr;                // the widest column name and row name, each at least that
  bool blank_names;          // some name holds a blank: lines may need their columns
  size_t line_size;
  char *line;
  char *name1, *name2;  // W + 1 bytes each
  char indicator[kIndicatorWidth + 1];
  char value_text[kMpsShortMax + 1];
  unsigned char classes[256];
  int line_number;
  int overlong;      // the line just read did not fit the buffer
  int warnings;      // truncations, unknown names and missing values
  int basic_values;  // XU, XL and BR records with a value
  int superbasics;   // SC and SR records with a value
};

// Reads the next line that is not a comment line (every line counts).  A
// line longer than the buffer keeps its head and sets r.overlong; the rest
// is skipped.  1 for a line, 0 with an empty buffer at the end of the file.
int next_line(BasReader &r) {
  for (;;) {
    if (!std::fgets(r.line, static_cast<int>(r.line_size), r.file)) {
      r.line[0] = '\0';
      return 0;
    }
    ++r.line_number;
    const size_t len = std::strlen(r.line);
    r.overlong = 0;
    if (len + 1 == r.line_size && r.line[len - 1] != '\n') {
      // The buffer is full: the line goes on unless its newline or the end
      // of the file comes next.
      int c = std::fgetc(r.file);
      r.overlong = c != '\n' && c != EOF;
      while (c != '\n' && c != EOF) c = std::fgetc(r.file);
    }
    if (!(r.classes[static_cast<unsigned char>(r.line[0])] & kMpsClassComment)) return 1;
  }
}

// One warning of the shared counter, printed while few were counted.
template <typename... Args>
void warn(BasReader &r, const char *format, Args... args) {
  if (r.warnings++ < kWarningsPrinted) ZLVmsg(r.env->warning_channel, format, args...);
}

// Prints a line error (ZLV_ERR_NO_NAME_SECTION, ZLV_ERR_WRONG_NUMBER_ENTRIES,
// ZLV_ERR_UNRECOGNIZED_BASIS_INDICATOR) with its line number and argument.
int line_error(BasReader &r, int code, const char *arg = nullptr) {
  if (arg) ZLVmsg(r.env->error_channel, error_format(r.env, code), r.line_number, arg);
  else ZLVmsg(r.env->error_channel, error_format(r.env, code), r.line_number);
  return -code;
}

int widest_name(int count, char **names) {
  int width = kNarrowestName;
  for (int k = 0; k < count; ++k) {
    const int len = static_cast<int>(std::strlen(names[k]));
    if (len > width) width = len;
  }
  return width;
}

bool names_complete(int count, char **names) {
  for (int k = 0; k < count; ++k)
    if (!names[k]) return false;
  return true;
}

int sorted_index(int count, char **names, int **index) {
  *index = mem_alloc_n<int>(static_cast<size_t>(count));
  if (!*index) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < count; ++k) (*index)[k] = k;
  mps_sort_names(count, names, *index);
  return 0;
}

// Buffers, indices and the starting state: every column at its lower bound,
// every row basic, every value 0.
int prepare(BasReader &r) {
  r.wc = widest_name(r.ncols, r.colname);
  r.wr = widest_name(r.nrows, r.rowname);
  r.width = r.wc > r.wr ? r.wc : r.wr;
  r.blank_names =
      mps_names_hold_blank(r.ncols, r.colname) || mps_names_hold_blank(r.nrows, r.rowname);
  const size_t fit = 2 * static_cast<size_t>(r.width) + kLineBesideNames;
  r.line_size = fit > kLineAtLeast ? fit : kLineAtLeast;
  r.line = mem_alloc_n<char>(r.line_size);
  r.name1 = mem_alloc_n<char>(static_cast<size_t>(r.width) + 1);
  r.name2 = mem_alloc_n<char>(static_cast<size_t>(r.width) + 1);
  r.x = mem_calloc_n<double>(static_cast<size_t>(r.ncols));
  r.rx = mem_calloc_n<double>(static_cast<size_t>(r.nrows));
  if (!r.line || !r.name1 || !r.name2 || !r.x || !r.rx) return ZLV_ERR_NO_MEMORY;
  if (sorted_index(r.ncols, r.colname, &r.colindex) || sorted_index(r.nrows, r.rowname, &r.rowindex))
    return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < r.ncols; ++j) r.cstat[j] = COL_AT_LOWER;
  for (int i = 0; i < r.nrows; ++i) r.rstat[i] = COL_BASIC;
  mps_char_classes_init(r.classes);
  return 0;
}

// The integer of a whole token, false when it is none.
bool token_int(const char *begin, const char *end, int *value) {
  char text[24];
  const size_t len = static_cast<size_t>(end - begin);
  if (len == 0 || len >= sizeof text) return false;
  std::memcpy(text, begin, len);
  text[len] = '\0';
  errno = 0;
  char *stop = nullptr;
  const long v = std::strtol(text, &stop, 10);
  if (errno != 0 || *stop != '\0' || v < 0 || v > 2147483647L) return false;
  *value = static_cast<int>(v);
  return true;
}

// The strict header ends "Rows <m>  Cols <n>".  The counts are taken from
// the last four tokens, so a problem name that is empty or holds blanks (or
// these very words) cannot shift them.  1 when they match the problem.
bool header_counts_match(const BasReader &r) {
  const char *begin[4];
  const char *end[4];
  const char *p = r.line + std::strlen(r.line);
  for (int t = 3; t >= 0; --t) {
    while (p > r.line && mps_is_space(static_cast<unsigned char>(p[-1]))) --p;
    end[t] = p;
    while (p > r.line && !mps_is_space(static_cast<unsigned char>(p[-1]))) --p;
    begin[t] = p;
    if (begin[t] == end[t]) return false;
  }
  auto is_word = [&](int t, const char *word) {
    return static_cast<size_t>(end[t] - begin[t]) == std::strlen(word) &&
           std::strncmp(begin[t], word, std::strlen(word)) == 0;
  };
  int rows = -1;
  int cols = -1;
  return is_word(0, "Rows") && is_word(2, "Cols") && token_int(begin[1], end[1], &rows) &&
         token_int(begin[3], end[3], &cols) && rows == r.nrows && cols == r.ncols;
}

int read_header(BasReader &r) {
  if (!next_line(r) || !text_starts_with_nocase("NAME", r.line))
    return line_error(r, ZLV_ERR_NO_NAME_SECTION);
  if (r.mode == BAS_STRICT && !header_counts_match(r)) return kBasStatusHeaderCounts;
  return 0;
}

int find_column(BasReader &r, const char *name) {
  const int j = mps_find_name(r.env, r.colname, name, r.colindex, r.ncols);
  if (j < 0 && r.mode != BAS_STRICT)
    warn(r, "Warning, line %d: '%.255s' is not a variable.\n", r.line_number, name);
  return j;
}

int find_row(BasReader &r, const char *name) {
  const int i = mps_find_name(r.env, r.rowname, name, r.rowindex, r.nrows);
  if (i < 0 && r.mode != BAS_STRICT)
    warn(r, "Warning, line %d: '%.255s' is not a row.\n", r.line_number, name);
  return i;
}

// Applies one record of a known kind; value is null when the field was empty.
int apply_record(BasReader &r, RecordKind kind, const double *value) {
  const bool strict = r.mode == BAS_STRICT;
  switch (kind) {
    case REC_XU:
    case REC_XL: {
      if (value) ++r.basic_values;
      const int j = find_column(r, r.name1);
      if (j < 0 && strict) return kBasStatusUnknownColumn;
      if (j >= 0) {
        r.cstat[j] = COL_BASIC;
        if (value) r.x[j] = *value;
      }
      // A column that is not found leaves the row to be processed.
      const int i = find_row(r, r.name2);
      if (i < 0 && strict) return kBasStatusUnknownRow;
      if (i >= 0) r.rstat[i] = kind == REC_XU ? COL_AT_UPPER : COL_AT_LOWER;
      return 0;
    }
    case REC_UL:
    case REC_LL: {
      const int j = find_column(r, r.name1);
      if (j < 0 && strict) return kBasStatusUnknownColumn;
      if (j >= 0) r.cstat[j] = kind == REC_UL ? COL_AT_UPPER : COL_AT_LOWER;
      return 0;
    }
    default:
      break;
  }
  // SC, BR and SR (also in lower case, read with two names) need the senses
  // and their value.
  if (!r.sense) return ZLV_ERR_SUPERBASES_NOT_ALLOWED;
  if (!value) {
    warn(r, "Line %d: Missing basic value.\n", r.line_number);
    return 0;
  }
  if (kind == REC_SC) {
    ++r.superbasics;
    const int j = find_column(r, r.name1);
    if (j < 0) return strict ? kBasStatusUnknownColumn : 0;
    r.cstat[j] = COL_FREE;
    r.x[j] = *value;
    return 0;
  }
  if (kind == REC_BR) ++r.basic_values;
  else ++r.superbasics;
  const int i = find_row(r, r.name1);
  if (i < 0) return strict ? kBasStatusUnknownRow : 0;
  if (kind == REC_SR) r.rstat[i] = COL_FREE;
  r.rx[i] = r.sense[i] == 'G' ? -*value : *value;
  return 0;
}

// The writers put a record's parts in columns: the indicator in columns
// 1-2, from column 4 the column name padded to Wc (the widest column name),
// two blanks and the row name padded to Wr; a one-name record (SC, BR, SR)
// pads its name to Wc + Wr + 2; the value follows two blanks later.  The
// text of columns first..last (-1: to the end), without surrounding blanks.
std::string column_text(const BasReader &r, int first, int last) {
  std::string text(std::strlen(r.line) + 1, '\0');
  mps_column_text(r.line, first, last, text.data());
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool blank_at(const char *line, int p) {
  for (int k = 0; k < p; ++k)
    if (!line[k]) return true;
  return !line[p] || mps_is_space(static_cast<unsigned char>(line[p]));
}

bool has_space(const std::string &text) {
  for (const char c : text)
    if (mps_is_space(static_cast<unsigned char>(c))) return true;
  return false;
}

// Reads the current line by the writers' columns instead of its fields when
// that gives a name with a blank inside (which no reading by fields gives)
// and every name the record needs exists.  Prints nothing.
void cut_by_columns(BasReader &r) {
  const char *line = r.line;
  if (!r.blank_names || !blank_at(line, 0) || !blank_at(line, 3)) return;
  char written[kIndicatorWidth + 1] = {line[1], line[1] ? line[2] : '\0', '\0'};
  const bool one_name = one_name_layout(written);
  const int value_at = r.wc + r.wr + 8;
  const std::string first = column_text(r, 4, one_name ? value_at - 3 : r.wc + 3);
  const std::string second = one_name ? "" : column_text(r, r.wc + 6, value_at - 3);
  const std::string value = column_text(r, value_at, -1);
  if (!one_name && (!blank_at(line, r.wc + 4) || !blank_at(line, r.wc + 5))) return;
  if (!has_space(first) && !has_space(second)) return;
  if (has_space(value) || value.size() > static_cast<size_t>(kMpsShortMax)) return;
  for (char &c : written)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const RecordKind kind = record_kind(written);
  auto column = [&](const std::string &n) {
    return mps_find_name(r.env, r.colname, n.c_str(), r.colindex, r.ncols) >= 0;
  };
  auto row = [&](const std::string &n) {
    return mps_find_name(r.env, r.rowname, n.c_str(), r.rowindex, r.nrows) >= 0;
  };
  bool meant = false;
  if (kind == REC_XU || kind == REC_XL) meant = column(first) && row(second);
  else if (kind == REC_UL || kind == REC_LL) meant = column(first) && second.empty();
  else if (kind == REC_SC) meant = column(first);
  else if (kind == REC_BR || kind == REC_SR) meant = row(first);
  if (!meant) return;
  r.indicator[0] = line[1];
  r.indicator[1] = line[2];
  r.indicator[2] = '\0';
  std::strcpy(r.name1, first.c_str());  // an existing name: at most W characters
  std::strcpy(r.name2, second.c_str());
  std::strcpy(r.value_text, value.c_str());
}

// Cuts the current record line into its fields and applies it.
int read_record(BasReader &r) {
  // A line cut at the buffer's end would give a wrong last field.
  if (r.overlong) return line_error(r, ZLV_ERR_WRONG_NUMBER_ENTRIES);
  Environment *env = r.env;
  const char *pos = mps_get_field(env, r.line + 1, r.indicator, r.classes, r.line_number,
                                  &r.warnings, kIndicatorWidth);
  pos = mps_get_field(env, pos, r.name1, r.classes, r.line_number, &r.warnings, r.width);
  if (one_name_layout(r.indicator)) {
    if (!r.sense) return ZLV_ERR_SUPERBASES_NOT_ALLOWED;
    r.name2[0] = '\0';
  } else {
    pos = mps_get_field(env, pos, r.name2, r.classes, r.line_number, &r.warnings, r.width);
  }
  mps_get_field(env, pos, r.value_text, r.classes, r.line_number, &r.warnings, kMpsShortMax);
  cut_by_columns(r);
  if (!r.indicator[0] || !r.name1[0]) return line_error(r, ZLV_ERR_WRONG_NUMBER_ENTRIES);
  double value = 0.0;
  const bool has_value = r.value_text[0] != '\0';
  if (has_value) {
    const int st = mps_parse_number(env, r.value_text, r.classes, r.line_number, &value);
    if (st) return st;
  }
  for (char *c = r.indicator; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  const RecordKind kind = record_kind(r.indicator);
  if (kind == REC_UNKNOWN) return line_error(r, ZLV_ERR_UNRECOGNIZED_BASIS_INDICATOR, r.indicator);
  return apply_record(r, kind, has_value ? &value : nullptr);
}

int count_basic(int count, const int *stat) {
  int basic = 0;
  for (int k = 0; k < count; ++k) basic += stat[k] == COL_BASIC;
  return basic;
}

// The records, the checks after them and the closing line.
int read_body(BasReader &r) {
  int st = read_header(r);
  while (!st && next_line(r) && mps_is_space(static_cast<unsigned char>(r.line[0])))
    st = read_record(r);
  if (st) return st;
  if (r.superbasics > 0 && r.basic_values < r.nrows) return ZLV_ERR_BASIS_MISSING_BASIC_VALUES;
  if (r.mode == BAS_STRICT &&
      count_basic(r.ncols, r.cstat) + count_basic(r.nrows, r.rstat) != r.nrows)
    return ZLV_ERR_BASIS_MISSING_BASIC_VALUES;
  if (r.warnings > kWarningsPrinted)
    ZLVmsg(r.env->warning_channel, "%d warnings not printed.\n", r.warnings - kWarningsPrinted);
  if (!text_starts_with_nocase("ENDATA", r.line)) {
    if (r.mode == BAS_STRICT) return ZLV_ERR_ENDATA_MISSING;
    ZLVmsgstr(r.env->warning_channel, "Warning: 'ENDATA' missing.\n");
  }
  return 0;
}

int check_read_arguments(Environment *env, const char *filename, int ncols, int nrows,
                         char **colname, char **rowname, const int *cstat, const int *rstat) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!cstat || !rstat) return ZLV_ERR_NULL_POINTER;
  if (!colname || !rowname) return ZLV_ERR_NO_NAMES_EXIST;
  if (nrows < 0 || ncols < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (!filename) return ZLV_ERR_NULL_POINTER;
  // Every name is compared and measured: a missing one is missing data.
  if (!names_complete(ncols, colname) || !names_complete(nrows, rowname))
    return ZLV_ERR_NULL_POINTER;
  return 0;
}

// The caller's slack of every 'G' row again (the reader keeps them negated).
void row_values_to_caller(const ProblemData *d, double *rx) {
  for (int i = 0; i < d->nrows; ++i)
    if (d->sense[i] == 'G') rx[i] = -rx[i];
}

// The names a snapshot was written with, for the time of a restart load:
// the problem's own, else those the writer took, the name functions'
// answers or the default names (column_name, row_name).
struct LoadNames {
  WriteNames list{};
  ~LoadNames() { write_names_free(&list); }
};

int names_for_load(Environment *env, char **own, int count, bool rows, LoadNames *made,
                   char ***out) {
  if (own) {
    *out = own;
    return 0;
  }
  const int st = write_names_answered(env, &made->list, count, rows);
  *out = made->list.name;
  return st;
}

}  // namespace

int bas_file_read(Environment *env, const char *filename, int ncols, int nrows, char **colname,
                  char **rowname, int *cstat, int *rstat, double **x, double **rx,
                  const char *sense, int mode) {
  if (x) *x = nullptr;
  if (rx) *rx = nullptr;
  int st = check_read_arguments(env, filename, ncols, nrows, colname, rowname, cstat, rstat);
  if (st) return st;
  BasReader r{};
  r.env = env;
  r.mode = mode;
  r.sense = sense;
  r.ncols = ncols;
  r.nrows = nrows;
  r.colname = colname;
  r.rowname = rowname;
  r.cstat = cstat;
  r.rstat = rstat;
  r.file = file_open_read(env, filename, "r", ".bas", mode == BAS_STRICT, 1, &st);
  if (!r.file) return st ? st : ZLV_ERR_FILE_READ_OPEN;
  st = prepare(r);
  if (!st) st = read_body(r);
  file_close(filename, &r.file);
  // Values come back with a superbasis, and with a basis whose every basic
  // variable was given its value (as the start-record writer gives them).
  const bool values = r.superbasics > 0 || (r.basic_values > 0 && r.basic_values == r.nrows);
  if (!st && values && x && rx) {
    *x = r.x;
    *rx = r.rx;
    r.x = r.rx = nullptr;
  }
  mem_free(r.line);
  mem_free(r.name1);
  mem_free(r.name2);
  mem_free(r.colindex);
  mem_free(r.rowindex);
  mem_free(r.x);
  mem_free(r.rx);
  return st;
}

int bas_read_with_values(Environment *env, Problem *lp, const char *filename, int *cstat,
                         int *rstat, double **x, double **rx) {
  const ProblemData *d = lp->data;
  const int st = bas_file_read(env, filename, d->ncols, d->nrows, d->colname, d->rowname, cstat,
                               rstat, x, rx, d->sense, BAS_ORDINARY);
  if (!st && *rx) row_values_to_caller(d, *rx);
  return st;
}

int bas_load_recovery(Environment *env, Problem *lp, int method) {
  const ProblemData *d = lp->data;
  LoadNames made_cols;
  LoadNames made_rows;
  char **colname = nullptr;
  char **rowname = nullptr;
  int st = names_for_load(env, lp_has_colnames(lp) ? d->colname : nullptr, d->ncols, false,
                          &made_cols, &colname);
  if (!st)
    st = names_for_load(env, lp_has_rownames(lp) ? d->rowname : nullptr, d->nrows, true,
                        &made_rows, &rowname);
  char *file = st ? nullptr : snapshot_file_name(d->name);
  int *cstat = mem_alloc_n<int>(static_cast<size_t>(d->ncols));
  int *rstat = mem_alloc_n<int>(static_cast<size_t>(d->nrows));
  if (!st && (!file || !cstat || !rstat)) st = ZLV_ERR_NO_MEMORY;
  double *x = nullptr;
  double *rx = nullptr;
  if (!st)
    st = bas_file_read(env, file, d->ncols, d->nrows, colname, rowname, cstat, rstat, &x, &rx,
                       d->sense, BAS_STRICT);
  if (!st && x && method == kMethodDualSimplex) st = ZLV_ERR_SUPERBASES_NOT_ALLOWED;
  if (!st) {
    if (rx) row_values_to_caller(d, rx);
    st = ZLVcopystart(env, lp, cstat, rstat, x, rx, nullptr, nullptr);
  }
  mem_free(file);
  mem_free(cstat);
  mem_free(rstat);
  mem_free(x);
  mem_free(rx);
  ZLVmsgstr(env->results_channel, st ? "Load of restart from file failed.\n"
                                     : "Load of restart from file succeeded.\n");
  return st;
}

extern "C" {

ZLV_EXPORT int ZLVmbaseread(ZLVenv env, const char *filename, int ncols, int nrows,
                            char **colname, char **rowname, int *cstat, int *rstat) {
  const int st = bas_file_read(env, filename, ncols, nrows, colname, rowname, cstat, rstat,
                               nullptr, nullptr, nullptr, BAS_ORDINARY);
  if (st == ZLV_ERR_NO_ENVIRONMENT) return st;
  return error_return(env, st);
}

}  // extern "C"
