// The revise-file reader: shared state, line classification, name lookup,
// rim-vector storage and the section workers.
//
// A revise file changes a loaded problem by names, in the column-oriented
// layout of MPS files: after a NAME line come the sections ROWS, COLUMNS,
// RHS, RANGES and BOUNDS (each optional, in this order) and ENDATA.  Inside
// a section, command lines (DELETE, BEFORE, AFTER, MODIFY) set the mode of
// the data lines that follow.  Each section is parsed whole (or group by
// group) and then applied through the problem API, so that a bad line is
// found before its section changes anything; changes of earlier sections
// stay when a later one fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/mps_field.h"

struct Environment;
struct Problem;
struct ProblemData;

// Rim types of the extra vectors a problem keeps beside its matrix.
constexpr int kRimFreeRow = 1;
constexpr int kRimRhs = 2;
constexpr int kRimRange = 3;
constexpr int kRimLower = 4;
constexpr int kRimUpper = 5;
// Characters reserved in the rim-name store for each new rim name.
constexpr int kRevRimNameReserve = 256;

enum class RevMode : char { kNone = 0, kDelete = 'D', kBefore = 'B', kAfter = 'A', kModify = 'M' };
enum class RevLine { kSectionEnd, kCommand, kData };

// The numbers of one section's summary line.
struct RevCounts {
  int modified = 0, added = 0, deleted = 0;
  int values_modified = 0, values_added = 0, values_deleted = 0;
};

struct RevReader {
  Environment *env;
  Problem *lp;
  MpsLineReader *rd;
  std::vector<int> rowidx;  // row names sorted (SortedNameIndex)
  std::vector<int> colidx;  // column names sorted
};

// What a row name in a revise file stands for.
enum class RevRowKind { kRow, kObjective, kFreeRow };
struct RevRow {
  RevRowKind kind;
  int index;  // row or free-row index
};

// ---- Lines (rev_read.cpp) ----------------------------------------------------

// Classifies a line: a command line sets *mode and *rest (the text after the
// command word), a data line begins with white space, anything else ends the
// section.
RevLine rev_action_keyword(const char *line, RevMode *mode, const char **rest);
// Reads the next line of a section into r->rd->line, skipping blank lines;
// the end of the file ends the section (with an empty line), and so does a
// line longer than one read, untaken (the driver refuses the file).
RevLine rev_next_line(RevReader *r, RevMode *mode, const char **rest);
// Reads the first line of a section: a data line there is
// ZLV_ERR_REVISION_CONTROL_INDICATOR_MISSING.  Returns 0 or the negated code.
int rev_first_line(RevReader *r, RevLine *kind, RevMode *mode, const char **rest);
// Cuts the next name field of pos into out.
const char *rev_name_field(RevReader *r, const char *pos, char *out);
// Reads the lines of a section up to the line that ends it, handing each
// command and data line to on_line(kind, mode, rest); 0 or the first
// failure.
template <class OnLine>
int rev_section_lines(RevReader *r, OnLine on_line) {
  RevLine kind;
  RevMode mode = RevMode::kNone;
  const char *rest = nullptr;
  int st = rev_first_line(r, &kind, &mode, &rest);
  while (st == 0 && kind != RevLine::kSectionEnd) {
    st = on_line(kind, mode, rest);
    if (st == 0) kind = rev_next_line(r, &mode, &rest);
  }
  return st;
}
// A command line of the vector sections: the open group closes, and a
// DELETE names a vector to remove.
template <class Close, class Remove>
int rev_vector_command(RevReader *r, RevMode mode, const char *rest, Close close, Remove remove) {
  const int st = close();
  char *name = r->rd->name[2];
  rev_name_field(r, rest, name);
  if (st == 0 && mode == RevMode::kDelete && name[0]) return remove(name);
  return st;
}
// Prints the message of code with the current line number (and the further
// arguments its text takes) and returns the negated code.
int rev_line_error(RevReader *r, int code);
int rev_line_error(RevReader *r, int code, int number);
int rev_line_error(RevReader *r, int code, const char *text);
int rev_line_error(RevReader *r, int code, const char *word, const char *name);
// Prints the message of code (no line number) with its arguments; returns
// the negated code.
int rev_error(RevReader *r, int code, const char *a, const char *b);
int rev_error(RevReader *r, int code, int a, int b);

// The summary line of one section (nothing when all counts are 0).
void rev_print_summary(Environment *env, const char *word, const RevCounts &c);

// ---- Names (rev_read.cpp) ----------------------------------------------------

void rev_index_rows(RevReader *r);
void rev_index_cols(RevReader *r);
// A row, the objective row or a free row by name; false when none has it.
bool rev_find_row(RevReader *r, const char *name, RevRow *out);
int rev_find_col(RevReader *r, const char *name);
// The pairs (row name, number) of a data line into r->rd->name[0..1] and
// field[0..1]: the count of pairs before one whose name begins with '$'.
const char *rev_read_pairs(RevReader *r, const char *pos, int *count);
// Pair k of the pairs just read: what its row name stands for (ZLV_ERR_NOT_ROW_NAME when
// nothing) and its number.  0 or the negated code (printed).
int rev_pair(RevReader *r, int k, RevRow *row, double *value);

// ---- Rim vectors (rev_rims.cpp) ----------------------------------------------

// -1 when name designates the active vector (it equals active_name, or
// the problem has no such name), the rim index of the extra vector of the
// given type with that name, or -2.
int rev_find_rim(const ProblemData *d, const char *name, const char *active_name, int type);
// Removes the rim vectors whose flag is set (a removed free row lowers the
// places of the free rows after it); returns the number of their entries.
int rev_remove_rims(ProblemData *d, const std::vector<char> &remove);
// Room for count new rim names; 0 or -ZLV_ERR_RIM_NAMES_NEED_SPACE_CHARACTERS (printed).
int rev_rim_name_room(RevReader *r, int count);
// Appends one extra vector of the type with its entries (indices sorted);
// room for its name was made.  0 or -ZLV_ERR_SPACE_EXTRA_RIM_NONZEROS_NEEDED (printed).
int rev_add_rim(RevReader *r, int type, const char *name, const std::vector<int> &ind,
                const std::vector<double> &val);
// Replaces the entries of extra vector k.  0 or -ZLV_ERR_SPACE_EXTRA_RIM_NONZEROS_NEEDED (printed).
int rev_set_rim_entries(RevReader *r, int k, const std::vector<int> &ind,
                        const std::vector<double> &val);
// The name of a new extra vector must name no vector of the type (nor the
// active one) and none of the new vectors before it (earlier): else ZLV_ERR_LINE_NAME_REPEATS,
// printed with the line of its group and the section word.
int rev_check_new_name(RevReader *r, const std::string &name, const char *active_name, int type,
                       const std::vector<std::string> &earlier, int line, const char *word);
// Entries of rim vectors after the free rows.
int64_t rev_rim_entries(const ProblemData *d);

// ---- Sections ---------------------------------------------------------------

int rev_rows_section(RevReader *r, RevCounts *c);
int rev_columns_section(RevReader *r, RevCounts *c);
// RHS (rim type 2) and RANGES (rim type 3).
int rev_vector_section(RevReader *r, int type, RevCounts *c);
int rev_bounds_section(RevReader *r, RevCounts *c);
