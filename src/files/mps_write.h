// The MPS-file writer and the line and number routines that the dual
// problem writer shares with it.
//
// A file written here is the equivalent minimization problem in unscaled
// values: a maximization is written with its objective negated.  Lines hold
// (name, value) pairs in the fixed-column layout
//   "    <column>  <row>  <value>   <row>  <value>"
// with names padded to the common width W (at least 8) and values in 12
// characters; when W passes 32 every line holds a single pair.
#pragma once
#include <cstdio>

#include "files/mps_field.h"

struct Environment;
struct Problem;
struct QView;

// Width of a name field in the fixed columns, and the least width of the
// names of a file.
constexpr int kMpsFixedNameWidth = 8;
// Widest name that still allows two pairs per line.
constexpr int kMpsTwoPairWidth = 32;
// Characters of a number field, and a buffer that holds one.
constexpr int kMpsNumberWidth = 12;
constexpr int kMpsNumberSize = 32;

// Formats value in at most 12 characters with as many significant digits as
// fit beside its sign, correctly rounded: fixed notation for decimal
// exponents -3 to 10 (-3 to 9 for negative values) and for whole numbers that
// fill the field, else mantissa, "E" and exponent; returns the length.  An
// exponent above 37 is written only for magnitudes of 1e38 and above (which
// the readers refuse); a value below 1e38 that would round up to 1E+38 is
// written as the largest digits below it, 9.999999E+37.
int format_mps_number(double value, char *out);

// Writes (name, value) pairs under one first name, two to a line when the
// width allows.
struct MpsPairs {
  FILE *file;
  int width;  // W, names padded to it (at most 255 characters written)
  int open;   // 1 while a line holds one pair and waits for its second
};

void mps_pairs_init(MpsPairs *pairs, FILE *file, int width);
// One pair: first is the column or set name, row the row (or column) name.
void mps_pair(MpsPairs *pairs, const char *first, const char *row, double value);
// Ends a line that holds a single pair; call at the end of every column,
// vector or section.
void mps_pairs_end(MpsPairs *pairs);
// " <type> <set>  <column>  <value>\n" bound line (value null: no value field).
void mps_bound_line(const MpsPairs *pairs, const char *type, const char *set, const char *column,
                    const double *value);

// The QMATRIX section ("QMATRIX" and one line per entry), values times the
// objective sense and unscaled by the two columns' factors (colscale may be
// null); colnames null means x1, x2, ...  0 or ZLV_ERR_NO_MEMORY.
int mps_write_qmatrix(FILE *file, int ncols, char **colnames, const double *colscale, int objsen,
                      int width, const QView *q);

// Names a list may not have besides the flaws of name_fields.h: the word
// 'MARKER' where names stand in COLUMNS lines (it makes a marker line), a
// leading '$' where they stand as row names (it ends the entries of a line).
constexpr int kMpsNoMarkerWord = 1;
constexpr int kMpsNoDollar = 2;

// The longest name a line of two names padded to its width and a number,
// "    <name>  <name>  <number>" and its newline, holds within the 509
// characters the reader takes.
constexpr int kMpsLongestName = (kMpsLineSize - 1 - 4 - 2 - 2 - kMpsNumberWidth - 1) / 2;

// One list of names that an MPS file is written with, for mps_check_names.
struct MpsNameList {
  const char *what;  // "Column", "Row", ... for the message
  int count;
  char *const *name;
  int reserved;  // kMpsNoMarkerWord, kMpsNoDollar or both
};

// Refuses, naming it, the first name that an MPS file cannot hold: one with
// a flaw of name_fields.h, one longer than 244 characters (a line of two
// such names would pass the 509 characters that the reader takes), one its
// list reserves, or a name with a blank inside when width passes 8: such
// names are read back by the fixed columns, whose name fields have 8
// characters.  0 or -ZLV_ERR_NOT_VALID_IDENTIFIER (printed); *first_blank receives the first name
// with a blank, or null.
int mps_check_names(Environment *env, const MpsNameList *lists, int nlists, int width,
                    const char **first_blank);
// The same for another file of MPS lines (file: "a QP file", ...), named so
// in the message.
int mps_check_names_in(Environment *env, const char *file, const MpsNameList *lists, int nlists,
                       int width, const char **first_blank);
// The message of a name that begins with '$'.
extern const char kMpsDollarFlaw[];

// Writes the problem as an MPS file; hide_names writes generated names.
// 0 or a status (negated when printed).
int mps_write(Environment *env, Problem *lp, const char *filename, int hide_names);
