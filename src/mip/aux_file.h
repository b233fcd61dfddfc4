// The frame the SOS, priority-order and MIP-start files share: a NAME line,
// data lines that begin with white space, an ENDATA line, and columns named
// by the caller's column names.  The readers walk the data lines with the
// MPS line reader and refuse a file with a line longer than one read of it
// (509 characters): a number cut between two reads would be read cut.  The
// writers share their entry checks, the header and the padded column names.
#pragma once
#include <cstdio>
#include <functional>

#include "files/mps_field.h"
#include "files/write_common.h"

struct Environment;
struct Problem;

struct AuxReader {
  Environment *env;
  const char *filename;
  MpsLineReader *rd;
  int numcols;
  char **names;
  int *index;    // the names sorted
  int *position;  // entry of each column read so far, or -1
  int warnings;  // warnings of this read (the first 20 printed)
};

// Checks the arguments every reader shares: ZLV_ERR_BAD_ARGUMENT for a negative column
// count, ZLV_ERR_NO_NAMES_EXIST for no names.  0 or the code.
int aux_check_columns(int numcols, char **colnames);
// Opens the file (trying the default extension when the name does not open)
// and reads its NAME line: 0, an open error, ZLV_ERR_NO_MEMORY, -ZLV_ERR_NO_NAME_SECTION after
// printing "Line %d: No NAME section", or -ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS (printed) for a
// NAME line longer than one read.  aux_close frees what it made on every path.
int aux_open(AuxReader *r, Environment *env, const char *filename, const char *extension,
             int numcols, char **colnames);
// Reads a whole file of data lines by column names: the argument checks,
// the NAME line, line() for every data line until one fails, the warning
// summary and the ENDATA test.  0 or the first failing status
// (-ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS, printed, for a line longer than one read, before any
// of it is taken).
int aux_read_lines(Environment *env, const char *filename, const char *extension, int numcols,
                   char **colnames, const std::function<int(AuxReader &)> &line);
// Closes the file; a read that failed underneath turns a 0 status into its
// error.  Returns the status.
int aux_close(AuxReader *r, int status);
// Prints a warning of this read while fewer than 21 were; counts every one.
void aux_warn(AuxReader *r, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Index of the column of the given name, or -1 after the warning that it is
// not a variable.
int aux_find_column(AuxReader *r, const char *name);
// The entry of column j (the name just read): a new one appended to
// indices (*count grows), or, for a column read before, its old entry after
// the repeated-entry warning.
int aux_entry(AuxReader *r, int j, int *count, int *indices);
// Text of the line from column 5 on (empty for a shorter line).
const char *aux_from_column5(const char *line);
// The warning summary and the ENDATA test once the data lines are read.
void aux_finish(AuxReader *r);

// The problem as the writers see it: entry checks in order (ZLV_ERR_NO_ENVIRONMENT,
// ZLV_ERR_NO_PROBLEM after following the problem to its parent, pending additions merged,
// ZLV_ERR_NOT_MIP for a problem without column types, then the caller's arrays of a loaded
// problem, write_check_caller_arrays, for the file of that name).  0 or the code, negated
// when printed; *lp_p may be replaced.
int aux_write_enter(Environment *env, Problem **lp_p, const char *filename);
// Refuses, before the file is opened, the first of the count columns listed
// in index whose name the file's reader would not take back: it reads a
// name as one field, so the name may hold no blank and none of the flaws of
// files/name_fields.h.  Made names (a problem without column names) are
// sound.  0 or -ZLV_ERR_NOT_VALID_IDENTIFIER (printed, naming the column and
// the file, e.g. "an SOS file").
int aux_check_names(Environment *env, const Problem *lp, int count, const int *index,
                    const char *file);
// An open writer: the file, the column names as written (made ones
// "x1", "x2", ... when the problem has none) and their padded width.
struct AuxWriter {
  FILE *file;
  WriteNames names;
  int width;
  char *buffer;  // width + 1 bytes for a padded name
};
// Prints "Default variable names x1, x2 ... to be created." when the problem
// has no column names, then opens the file: 0, ZLV_ERR_NO_FILENAME, -ZLV_ERR_FILE_WRITE_OPEN
// (printed), ZLV_ERR_NO_MEMORY.
int aux_write_open(Environment *env, const Problem *lp, const char *filename, AuxWriter *w);
// Closes the file and frees the names; a close that fails turns a 0 status
// into -ZLV_ERR_FILE_WRITE_OPEN after the message.  Returns the status.
int aux_write_close(Environment *env, const char *filename, AuxWriter *w, int status);
// The padded name of column j.
const char *aux_padded(AuxWriter *w, int j);

// The number in at least min_digits significant digits (right-aligned in
// width), with more digits where fewer would not read back as the same
// double: what a file holds must survive a write and a read unchanged.
void aux_number_text(double v, int width, int min_digits, char *out, size_t size);
