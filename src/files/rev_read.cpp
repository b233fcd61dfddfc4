// ZLVmpsrevise: the driver of the revise-file reader, with the line
// classification, messages, name lookup and summary lines that the section
// workers share (layout of the file in files/rev.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/rev.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/column_types.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Command words; a command in the first column has its rest after the
// sixth character, an indented one ("  DELETE") after the eighth.
struct CommandWord {
  const char *word;
  RevMode mode;
};
// The four words start with different letters, so at most one can match and the order of the table
// does not matter.
constexpr CommandWord kCommands[] = {{"DELETE", RevMode::kDelete},
                                     {"BEFORE", RevMode::kBefore},
                                     {"AFTER", RevMode::kAfter},
                                     {"MODIFY", RevMode::kModify}};
// Six is the length of the longest words; "AFTER" has five letters, so the character behind it is
// skipped too and "AFTER R1" leaves "R1".
constexpr size_t kCommandRest = 6;
constexpr size_t kIndentedCommandRest = 8;
// An indented command: two blanks, then the word, whose second and third
// letters (line positions 3 and 4) are no white space.
constexpr size_t kIndent = 2;
constexpr size_t kIndentedCheckA = 3;
constexpr size_t kIndentedCheckB = 4;

inline bool is_space(char c) { return mps_is_space(static_cast<unsigned char>(c)); }

// The offset is capped at the length, so a bare "AFTER" (5 characters, n = 6) gives the empty
// string at its terminator and not a pointer beyond it.
const char *after(const char *line, size_t n) {
  const size_t len = std::strlen(line);
  return line + (len < n ? len : n);
}

// *mode is written only on a match; otherwise it keeps the mode of the last command, which the
// data lines after it still need.
bool command_at(const char *text, RevMode *mode) {
  for (const CommandWord &c : kCommands) {
    if (text_starts_with_nocase(c.word, text)) {
      *mode = c.mode;
      return true;
    }
  }
  return false;
}

// One section: its keyword, the word of its summary line and its worker.
struct Section {
  const char *keyword;
  const char *word;
  // Zero lets read_file go on to the next section; any other value ends the reading and becomes
  // its result.
  int (*run)(RevReader *, RevCounts *);
};

// These two wrappers bind the rim type, so that one vector worker fits the two-argument signature
// of the table.
int rhs_section(RevReader *r, RevCounts *c) { return rev_vector_section(r, kRimRhs, c); }
int ranges_section(RevReader *r, RevCounts *c) { return rev_vector_section(r, kRimRange, c); }

// read_file walks this table once, so its order is the order the file must follow; a section that
// comes after its turn is not run.
constexpr Section kSections[] = {{"ROWS", "Row", rev_rows_section},
                                 {"COLUMNS", "Column", rev_columns_section},
                                 {"RHS", "RHS", rhs_section},
                                 {"RANGES", "Range", ranges_section},
                                 {"BOUNDS", "Bound", rev_bounds_section}};

// The checks before the file is opened.
int check_problem(Environment *env, Problem *lp) {
  // The cache is flushed before lp->data is looked at here and before the name indexes are built
  // from it.
  int st = lp_change_enter(env, lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st != 0) return st;
  if (!lp_has_rownames(lp) || !lp_has_colnames(lp)) return ZLV_ERR_NO_NAMES_EXIST;
  const char *objname = lp->data->objname;
  if (!objname || !objname[0]) return ZLV_ERR_NO_OBJECTIVE_NAME;
  if (lp_is_qp(lp)) return ZLV_ERR_NOT_FOR_QP;
  return 0;
}

// NAME, the lines after it that begin with white space, the sections in
// their order, the refusal of a line longer than one read
// (-ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS) and the ENDATA test.
int read_file(RevReader *r) {
  Environment *env = r->env;
  MpsLineReader *rd = r->rd;
  mps_next_line(rd);
  if (!text_starts_with_nocase("NAME", rd->line)) return rev_line_error(r, ZLV_ERR_NO_NAME_SECTION);
  // The empty body is intended: the call itself moves on, and the loop stops with the first
  // section keyword, if there is one, in rd->line.
  while (mps_next_data_line(rd)) {
  }
  // A worker stops on the line that ended its section, and the next pass tests that same line.
  // With ROWS followed by BOUNDS, the three entries between them fail the test and are passed over
  // without reading.
  for (const Section &s : kSections) {
    if (rd->cut_line) break;
    if (!text_starts_with_nocase(s.keyword, rd->line)) continue;
    RevCounts counts;
    const int st = s.run(r, &counts);
    // A failed section prints no summary, and nothing here takes back what earlier sections have
    // already changed.
    if (st != 0) return st;
    rev_print_summary(env, s.word, counts);
  }
  // A line longer than one read ended its section before any of it was
  // taken: a number cut at the seam would be read cut.
  const int st = mps_refuse_cut_line(env, rd);
  if (st != 0) return st;
  // A missing ENDATA only warns: the sections already applied stand and the result is still 0.
  if (!text_starts_with_nocase("ENDATA", rd->line)) {
    ZLVmsg(env->warning_channel, "Warning, line %d: 'ENDATA' missing.\n", rd->line_number);
    ZLVmsg(env->warning_channel, "Lines starting with line %d are ignored.\n", rd->line_number);
  }
  return 0;
}

// A zero count adds nothing and leaves *first alone, so the separator appears only between printed
// items: counts 2, 0, 1 give "Modified: 2,  Deleted: 1".
void append_count(std::string *out, const char *label, int n, bool *first) {
  if (n == 0) return;
  char text[64];
  std::snprintf(text, sizeof text, "%s%s: %d", *first ? "" : ",  ", label, n);
  *out += text;
  *first = false;
}

}  // namespace

// ---- Lines -------------------------------------------------------------------

RevLine rev_action_keyword(const char *line, RevMode *mode, const char **rest) {
  // This test has to precede the section-end test, because a command in the first column also
  // begins with a character that is no white space.
  if (command_at(line, mode)) {
    *rest = after(line, kCommandRest);
    return RevLine::kCommand;
  }
  if (!is_space(line[0])) return RevLine::kSectionEnd;
  const size_t len = std::strlen(line);
  // The length test makes positions 1 to 4 readable. command_at stands last because it writes
  // *mode, which must not change for a data line. In "  AFTER R1" the word starts at position 2
  // and the rest, after eight characters, is "R1".
  if (len > kIndentedCheckB && line[1] == ' ' && line[0] == ' ' && !is_space(line[kIndentedCheckA]) &&
      !is_space(line[kIndentedCheckB]) && command_at(line + kIndent, mode)) {
    *rest = after(line, kIndentedCommandRest);
    return RevLine::kCommand;
  }
  return RevLine::kData;
}

// Returns the next line that matters to a section, passing over blank ones. End of input counts as
// a section end; at a section end *mode and *rest are left as they were.
RevLine rev_next_line(RevReader *r, RevMode *mode, const char **rest) {
  MpsLineReader *rd = r->rd;
  for (;;) {
    // A line cut by the buffer ends the section untaken; the driver refuses it.
    if (!mps_next_line(rd) || rd->cut_line) return RevLine::kSectionEnd;
    const RevLine kind = rev_action_keyword(rd->line, mode, rest);
    if (kind == RevLine::kData && mps_is_blank(rd->line)) continue;
    // rev_action_keyword sets *rest only for commands; for data the whole line is handed on,
    // leading blanks included.
    if (kind == RevLine::kData) *rest = rd->line;
    return kind;
  }
}

// Data before any command has no mode to be applied under, so it is an error here. Zero covers
// both a command and an empty section, so the caller still has to look at *kind.
int rev_first_line(RevReader *r, RevLine *kind, RevMode *mode, const char **rest) {
  *kind = rev_next_line(r, mode, rest);
  if (*kind != RevLine::kData) return 0;
  return mps_report_error(r->env, ZLV_ERR_REVISION_CONTROL_INDICATOR_MISSING, nullptr,
                          r->rd->line_number);
}

// The truncation counter lives in the reader and runs over the whole file; ZLVmpsrevise reports
// from it how many warnings went unprinted.
const char *rev_name_field(RevReader *r, const char *pos, char *out) {
  MpsLineReader *rd = r->rd;
  return mps_get_name_field(r->env, pos, out, rd->classes, rd->line_number, &rd->truncations);
}

// Prints the message and returns the code negated, while check_problem returns its own codes
// positive. Each overload passes the line number first, so the chosen one must match the arguments
// that the format of the code expects.
int rev_line_error(RevReader *r, int code) {
  ZLVmsg(r->env->error_channel, error_format(r->env, code), r->rd->line_number);
  return -code;
}

int rev_line_error(RevReader *r, int code, int number) {
  ZLVmsg(r->env->error_channel, error_format(r->env, code), r->rd->line_number, number);
  return -code;
}

int rev_line_error(RevReader *r, int code, const char *text) {
  ZLVmsg(r->env->error_channel, error_format(r->env, code), r->rd->line_number, text);
  return -code;
}

int rev_line_error(RevReader *r, int code, const char *word, const char *name) {
  ZLVmsg(r->env->error_channel, error_format(r->env, code), r->rd->line_number, word, name);
  return -code;
}

// For messages that carry no line number; both arguments are passed on even when the format uses
// only one, as with a repeated row name.
int rev_error(RevReader *r, int code, const char *a, const char *b) {
  ZLVmsg(r->env->error_channel, error_format(r->env, code), a, b);
  return -code;
}

int rev_error(RevReader *r, int code, int a, int b) {
  ZLVmsg(r->env->error_channel, error_format(r->env, code), a, b);
  return -code;
}

// Value counts alone print nothing: the second line appears only below a first one.
void rev_print_summary(Environment *env, const char *word, const RevCounts &c) {
  if (c.modified == 0 && c.added == 0 && c.deleted == 0) return;
  char head[32];
  // The word is padded to six characters, the length of "Column", so the counts of all sections
  // line up; the longest head takes 19 characters of the 32.
  std::snprintf(head, sizeof head, "%-6s Revisions:  ", word);
  std::string text = head;
  bool first = true;
  append_count(&text, "Modified", c.modified, &first);
  append_count(&text, "Added", c.added, &first);
  append_count(&text, "Deleted", c.deleted, &first);
  text += "\n";
  if (c.values_modified != 0 || c.values_added != 0 || c.values_deleted != 0) {
    text += "       Values:     ";
    // The second line starts its own list, so its first item again gets no separator.
    first = true;
    append_count(&text, "Modified", c.values_modified, &first);
    append_count(&text, "Added", c.values_added, &first);
    append_count(&text, "Deleted", c.values_deleted, &first);
    text += "\n";
  }
  ZLVmsgstr(env->results_channel, text.c_str());
}

// ---- Names -------------------------------------------------------------------

namespace {

// Starts from the identity 0 .. n-1, which the sort then orders by name; with no names the index
// is just empty.
void sorted_index(std::vector<int> *index, char **names, int n) {
  index->resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) (*index)[static_cast<size_t>(i)] = i;
  if (n > 0) mps_sort_names(n, names, index->data());
}

}  // namespace

// The index holds row numbers and has one element per row at the time of the call. It must be
// rebuilt after rows are added or deleted, since rev_find_row searches it with the current nrows.
void rev_index_rows(RevReader *r) {
  const ProblemData *d = r->lp->data;
  sorted_index(&r->rowidx, d->rowname, d->nrows);
}

void rev_index_cols(RevReader *r) {
  const ProblemData *d = r->lp->data;
  sorted_index(&r->colidx, d->colname, d->ncols);
}

// Looks among the rows first, then at the objective, then through the free rows one by one. *out
// is written only when the name is found, and its index counts within its kind: for the objective
// it is -1 and must not be used as a subscript.
bool rev_find_row(RevReader *r, const char *name, RevRow *out) {
  const ProblemData *d = r->lp->data;
  const int i = mps_find_name(r->env, d->rowname, name, r->rowidx.data(), d->nrows);
  if (i >= 0) {
    *out = {RevRowKind::kRow, i};
    return true;
  }
  if (d->objname && std::strcmp(d->objname, name) == 0) {
    *out = {RevRowKind::kObjective, -1};
    return true;
  }
  for (int k = 0; d->rimname && k < d->nfreerows; ++k) {
    if (d->rimname[k] && std::strcmp(d->rimname[k], name) == 0) {
      *out = {RevRowKind::kFreeRow, k};
      return true;
    }
  }
  return false;
}

int rev_find_col(RevReader *r, const char *name) {
  const ProblemData *d = r->lp->data;
  return mps_find_name(r->env, d->colname, name, r->colidx.data(), d->ncols);
}

// A name that begins with '$' starts a comment, so its pair and what follows do not count: '$' in
// the first name leaves 0 pairs, in the second 1.
const char *rev_read_pairs(RevReader *r, const char *pos, int *count) {
  MpsLineReader *rd = r->rd;
  pos = mps_get_pairs(r->env, rd, pos, count);
  if (rd->name[0][0] == '$') {
    *count = 0;
  } else if (*count == 2 && rd->name[1][0] == '$') {
    *count = 1;
  }
  return pos;
}

// k picks the pair, 0 or 1, within the count from rev_read_pairs. The name is looked up first, so
// an unknown row is reported before its number is parsed.
int rev_pair(RevReader *r, int k, RevRow *row, double *value) {
  MpsLineReader *rd = r->rd;
  if (!rev_find_row(r, rd->name[k], row)) {
    return mps_report_error(r->env, ZLV_ERR_NOT_ROW_NAME, rd->name[k], rd->line_number);
  }
  return mps_parse_number(r->env, rd->field[k], rd->classes, rd->line_number, value);
}

// ---- Entry point ---------------------------------------------------------------

extern "C" ZLV_EXPORT int ZLVmpsrevise(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return error_return(env, ZLV_ERR_NO_ENVIRONMENT);
  int st = check_problem(env, lp);
  if (st != 0) return error_return(env, st);
  // Zeroed memory makes the truncation count start at 0.
  MpsLineReader *rd = mem_calloc_n<MpsLineReader>(1);
  if (!rd) return error_return(env, ZLV_ERR_NO_MEMORY);
  rd->file = file_open_read(env, filename, "r", ".rev", 0, 1, &st);
  if (!rd->file) {
    mem_free(rd);
    // The open may fail without setting st; the general code then keeps the failure from being
    // returned as success.
    return error_return(env, st != 0 ? st : ZLV_ERR_FILE_READ_OPEN);
  }
  st = 0;
  // Done before the first line is read, because sections change the problem one by one and a later
  // error can leave it partly revised.
  lp_invalidate(env, lp, CHG_REVISE);
  mps_char_classes_init(rd->classes);
  RevReader r{env, lp, rd, {}, {}};
  rev_index_rows(&r);
  rev_index_cols(&r);
  st = read_file(&r);
  // Runs even when read_file failed, since sections before the error may already have changed
  // columns.
  update_mip_column_count(lp);
  file_close(filename, &rd->file);
  if (rd->truncations > kMpsWarnLimit) {
    ZLVmsg(env->warning_channel, "%d truncation warning messages not printed.\n",
           rd->truncations - kMpsWarnLimit);
  }
  // Freed only here because the truncation count above is still read from it.
  mem_free(rd);
  return error_return(env, st);
}
