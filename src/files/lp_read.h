// The LP file reader: the character classes and line input with keyword
// recognition (lp_lex.cpp), the number, name and term parsers with the row
// store and the quadratic term lists (lp_read_terms.cpp), the objective and
// row parser (lp_read_rows.cpp), the bounds, type and SOS sections
// (lp_read_sections.cpp), the driver with the assembly of the arrays
// (lp_read.cpp) and the exported readers (lp_read_entry.cpp).
//
// One LpReader carries everything of one read.  Lines come from
// lp_format_next_token compacted (blanks removed, or each blank turned into
// one space for the type and SOS sections); the section readers turn them
// into a row store, term lists and bound, type and SOS lists, which the
// driver applies once the whole file is read.
//
// Statuses follow the library's rule: a routine that printed its message
// sets the reader's status to the negated code, one that did not (ZLV_ERR_NO_MEMORY,
// ZLV_ERR_SIZE_LIMITS_TOO_LARGE, ZLV_ERR_MAX_MIN_MISSING) to the positive code.  Section readers
// then return LP_ERROR.
#pragma once

#include <cstdio>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "files/file_model.h"
#include "files/mps_read.h"

struct Channel;
struct CutSet;
struct Environment;
struct NameTable;

// ---- Character classes: one set of bits per byte value.
constexpr int kLpNameStart = 0x001;   // letters, ! " # $ % & ' ( ) , / ; ? _ { | } ~ @ `, 128-254
constexpr int kLpRelational = 0x002;  // < = >
constexpr int kLpNumber = 0x004;      // 0-9 . + - E e
constexpr int kLpExponent = 0x008;    // E e
constexpr int kLpValid = 0x010;       // space, tab, 33-126 except backslash, 128-254
constexpr int kLpLineEnd = 0x020;     // NUL, newline, form feed, carriage return, backslash
constexpr int kLpDigit = 0x040;
constexpr int kLpSign = 0x080;        // + -
constexpr int kLpBlank = 0x100;       // space and every control character
constexpr int kLpDelimiter = 0x200;   // ends a name: : < = > + - \ space * [ ] ^ and line ends
constexpr int kLpQuadOp = 0x400;      // * [ ] ^

struct LpCharClassTable {
  int bits[256];
};

void lpfile_build_classes(LpCharClassTable *table);
// A name of len characters that reads as the exponent of a number: an
// exponent letter alone or followed by a digit ('e', 'E12').
bool lpfile_reads_as_exponent(const LpCharClassTable *classes, const char *name, int len);

// ---- Section codes returned by the line reader; the same numbers serve as
// the modes that say which keywords a caller expects (see lp_lex.cpp).
enum LpSection : int {
  LP_MINIMIZE = 1,
  LP_MAXIMIZE = 2,
  LP_BOUNDS = 4,
  LP_SOS = 5,
  LP_END = 16,
  LP_DATA = 17,
  LP_EOF = 18,
  LP_ERROR = 19,
  LP_SUBJECT_TO = 32,
  LP_USER_CUTS = 33,
  LP_LAZY = 34,
  LP_INTEGERS = 65,
  LP_BINARIES = 66,
  LP_GENERALS = 67,
  LP_SEMICONT = 68,
};
constexpr int kLpModeObjective = 0;  // the first line of the objective

constexpr int kLpLineSize = 510;  // a line holds at most 509 characters and its terminator
constexpr int kLpNameMax = 255;   // characters kept of a name or label
constexpr int kLpItemLimit = 268435450;

// ---- The rows of one kind (constraints, user cuts, lazy constraints; the
// objective is parsed into the constraint store and moved out of it).
// Row k holds the entries beg[k] .. beg[k+1]-1; the entries from
// beg[nrows] to nnz belong to the row being read.
struct LpRowStore {
  int nrows;
  int nnz;
  int *beg;          // rowcap + 1
  int *ind;          // column indices, in the order read
  double *val;
  char *sense;       // 'L', 'G', 'E'
  double *rhs;
  NameTable *names;  // label of each finished row, or the placeholder
  int rowcap;
  int nzcap;
};

// Name of a finished row that had no label: "c%d" replaces it at assembly
// (eleven characters, room for any row number).
constexpr const char *kLpUnnamedRow = "***********";

int lpfile_rowstore_create(LpRowStore *s, int rows, int nonzeros);
void lpfile_rowstore_clear(LpRowStore *s);
void lpfile_rowstore_free(LpRowStore *s);
// Room for one more row (0, ZLV_ERR_NO_MEMORY or ZLV_ERR_SIZE_LIMITS_TOO_LARGE) / one more entry.
int lpfile_rowstore_room_row(LpRowStore *s);
int lpfile_rowstore_add(LpRowStore *s, int col, double value);
// Gives the store's rows to a new cut set (names dropped), a column named
// twice in a row merged into one entry; the store is emptied.  0 or
// ZLV_ERR_NO_MEMORY.
int lpfile_rowstore_to_cutset(LpRowStore *s, CutSet **set);

// ---- Quadratic objective terms: one list per column, in ascending order
// of the other column; the terms of the line being read wait in a stage
// until the line is accepted.
struct LpQuadLists {
  int *head;    // per column: first term or -1
  int headcap;
  int nheads;   // columns with a head
  int *other;
  double *value;
  int *next;
  int cap;
  int count;
  // Terms of the current line.
  int *stage_col;
  int *stage_other;
  double *stage_value;
  int stagecap;
  int nstage;
};

int lpfile_quad_insert(LpQuadLists *q, int col, int other, double value);
void lpfile_quad_free(LpQuadLists *q);

// ---- Bound, type and SOS lists, applied by the driver in file order.
struct LpBoundList {
  int *col;
  char *kind;  // 'L' lower, 'U' upper, 'B' both
  double *val;
  int count;
  int cap;
};

struct LpTypeList {
  int *col;
  char *letter;  // 'I' integers, 'B' binaries, 'G' generals, 'S' semi-continuous
  int count;
  int cap;
};

struct LpSosArrays {
  int nsets;
  int nmembers;
  char *type;    // '1' or '2'
  int *beg;      // setcap + 1
  int *member;
  double *weight;
  int setcap;
  int membercap;
  // Parsing state carried from line to line (see lp_read_sections.cpp).
  int state;
  int skip_weight;  // the last member name did not exist: its weight is dropped
};

// ---- Everything one read works with.
// Bytes of a file looked at before its first line is read, and how many
// bytes that never stand in a text file (NUL and the control codes that the
// reader skips) among them make it a binary file, refused without reading.
constexpr int kLpProbeBytes = 1024;
constexpr int kLpBinaryLimit = 8;
// Kinds of the line warnings: each kind is printed kLpWarningsPerKind times
// per file, the rest are counted and reported once at the end of the read.
enum LpWarningKind { LPW_BAD_CHAR, LPW_TRUNCATED, LPW_SENSE_CONFLICT, LPW_NAME, LPW_KINDS };
constexpr int kLpWarningsPerKind = 10;

struct LpReader {
  Environment *env;
  Channel *prompt;   // interactive input only
  FILE *file;
  int interactive;
  int line_number;   // the physical line in the buffer; pieces of a long line share it
  int status;
  // The head of a file, read ahead to tell text from binary data; lines
  // take their bytes from it first.
  char head[kLpProbeBytes];
  int head_len;
  int head_pos;
  bool probed;
  bool last_from_head;
  int warnings[LPW_KINDS];  // line warnings of each kind, printed or counted
  char line[2 * kLpLineSize];  // current line, then the carried piece of an over-long line
  char name[kLpNameMax + 1];
  LpCharClassTable classes;
  NameTable *cols;   // the index of a name is its column index
  LpRowStore rows;
  LpRowStore cuts;
  LpRowStore lazy;
  LpQuadLists quad;
  LpBoundList bounds;
  LpTypeList types;
  LpSosArrays sos;
  int objsen;
};

inline int lp_class(const LpReader *rd, char c) {
  return rd->classes.bits[static_cast<unsigned char>(c)];
}

// ---- Line input (lp_lex.cpp).
// Reads the next non-empty line in the given mode and returns its section
// code; after a keyword the buffer holds what followed it, after a data line
// the whole line, both compacted.
int lp_format_next_token(LpReader *rd, int mode, int keep_blanks);
// Reads lines until one starts with a keyword of the mode (data lines are
// dropped); that keyword's code, LP_EOF or LP_ERROR.
int lpfile_next_keyword(LpReader *rd, int mode);
void lpfile_warn_bad_char(LpReader *rd, int c);
// Counts a line warning of the kind; true while it is still to be printed.
bool lpfile_warning_due(LpReader *rd, int kind);
// After a read: how many warnings of each kind were not printed.
void lpfile_report_dropped_warnings(LpReader *rd);
// lp_format_next_token, asking interactive input again for a line that
// cannot be read.
int lpfile_next_line(LpReader *rd, int mode, int keep_blanks);
// After a failed line of interactive input: print an unprinted status, ask
// for the line again and go on (1, the status cleared); 0 ends the read (a
// file, or memory ran out).
int lpfile_recover(LpReader *rd);

// ---- Messages shared by the parsers: the code's text with its arguments
// on the error channel; the reader's status becomes the negated code, which
// is returned.
template <typename... Args>
int lpfile_error(LpReader *rd, int code, Args... args) {
  ZLVmsg(rd->env->error_channel, error_format(rd->env, code), args...);
  rd->status = -code;
  return -code;
}
// Names a column that does not exist in a bounds, type or SOS line.
void lpfile_warn_missing_name(LpReader *rd, const char *name, int any_number_start);

// ---- Pieces of the parsers (lp_read_terms.cpp).
// Converts a text that must be wholly a number: 0, or the negated code
// (ZLV_ERR_BAD_NUMBER, ZLV_ERR_EXPONENT_RANGE, ZLV_ERR_EXPONENT_FORM) after its message.
int lpfile_parse_number(LpReader *rd, const char *text, double *value);
// Sense at s: the characters it takes (0: no sense) and its letter.
int lpfile_parse_sense(const char *s, char *letter);
// Name at s, created as a new column when absent: characters taken, or -1
// with the status set.
int lpfile_parse_name(LpReader *rd, const char *s, int *col);
// Run of number characters at s that may be a coefficient: its length.  An
// exponent letter in it that cannot start an exponent, and is followed by
// more text, begins the name after the coefficient ('3ex' is 3 times ex).
int lpfile_coefficient_run(const LpReader *rd, const char *s);
// Converts the first n characters of s as a number (as lpfile_parse_number).
int lpfile_parse_number_run(LpReader *rd, const char *s, int n, double *value);

enum LpTermKind { LP_TERM_FULL = 0, LP_TERM_COEFFICIENT = 1 };
// A term at s: a coefficient and a column (LP_TERM_FULL), or a coefficient
// that ends the line (LP_TERM_COEFFICIENT); *used the characters taken.
// -1 with the status set on an error.
int lpfile_parse_term(LpReader *rd, const char *s, int *used, double *coef, int *col);

// ---- Section readers.  Each reads up to the keyword that ends its
// section and returns that keyword's code, LP_EOF or LP_ERROR.
int lpfile_read_objective(LpReader *rd);
int lpfile_read_rows(LpReader *rd, int code);
int lpfile_read_bounds(LpReader *rd);
int lpfile_read_type_sections(LpReader *rd, int code);
int lpfile_read_sos(LpReader *rd);

// ---- The reader.
// Reads an LP file, or interactive input on standard input for a null or
// empty name, into the model: the linear model with its names always; column
// types, SOS sets and quadratic terms as the request asks (want_ctype,
// want_sos, want_q) and user cuts and lazy constraints with want_cuts; the
// arrays are sized to what was read plus the extra room asked for.  0 or a
// status (negated when printed); on failure the model is empty.
int lp_format_read(Environment *env, Channel *prompt, const char *filename,
                   const MpsRequest *req, int want_cuts, FileModel *out);
// The same from an open stream; display_name names the input in messages.
int lp_read_stream(Environment *env, Channel *prompt, FILE *file, const char *display_name,
                   int interactive, const MpsRequest *req, int want_cuts, FileModel *out);
// ZLVreadcopyprob's reader: every part of the model, with the room asked for.
int lp_model_read(Environment *env, const char *filename, const MpsRequest *room, FileModel *out);
