// Lexical routines shared by the MPS-style text readers and writers: the
// character-class table, a comment-skipping line reader, field extraction,
// number conversion, a sorted-name index, message helpers and the padding
// helpers of the column-aligned writers.
//
// Fields are white-space separated tokens of name characters.  Names keep at
// most 255 characters and bound types 2; longer tokens are cut with a
// (rate-limited) truncation warning.  Numeric and keyword fields keep the
// whole token, however long (no token is longer than a line), so that a
// number is read whole: a digit cut off would change its value.
#pragma once
#include <cstdio>

struct Environment;
struct Problem;

// Class bits of the character-class table.
constexpr unsigned char kMpsClassExponent = 0x01;  // d D e E
constexpr unsigned char kMpsClassDigit = 0x02;     // 0-9
constexpr unsigned char kMpsClassComment = 0x04;   // '*' and control characters that are not space
constexpr unsigned char kMpsClassName = 0x08;      // 33-126 and 128-254
constexpr unsigned char kMpsClassSense = 0x10;     // N E L G, either case

constexpr int kMpsLineSize = 510;     // line buffer: at most 509 characters per read
constexpr int kMpsNameMax = 255;      // characters kept of a name field
constexpr int kMpsShortMax = kMpsLineSize - 1;  // characters kept of a numeric or keyword field
constexpr int kMpsTypeMax = 2;        // characters kept of a bound-type field
constexpr int kMpsWarnLimit = 20;     // truncation warnings printed per file
// The largest priority the SOS and order readers take (larger ones would
// come close to an int's range, which ends at 2147483647).
constexpr int kMpsPriorityLimit = 2100000000;

// Line-reading state of one file being read.
struct MpsLineReader {
  FILE *file;
  int line_number;   // every line read, comment lines included
  int truncations;   // fields cut in this file
  int cut_line;      // first line read in pieces (longer than the buffer), 0 for none
  unsigned char classes[256];
  char line[kMpsLineSize];
  char name[4][kMpsNameMax + 1];
  char field[2][kMpsShortMax + 1];
};

// White space: blank, tab, newline, vertical tab, form feed, carriage return.
inline bool mps_is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void mps_char_classes_init(unsigned char *table);
// Reads the next line that is not a comment line into buffer (kMpsLineSize
// bytes), counting every line read.  1 for a line, 0 at end of file (the
// buffer is then empty).  A line that does not fit the buffer comes in
// pieces, each counted as a line: when cut_line is given and still 0, the
// number of the first line read in pieces (comment lines included) goes
// there, for the reader to refuse the file, since a field cut at the seam
// would be read cut.  A line whose newline alone does not fit is whole.  A
// NUL byte inside a line comes out as a control byte, which no field holds
// (a line that begins with one is a comment line, as before).
int mps_read_line(FILE *file, char *buffer, const unsigned char *table, int *line_number,
                  int *cut_line = nullptr);
// Next non-comment line into rd->line, noting a cut line in rd->cut_line:
// 1, or 0 at the end of the file (the buffer is then empty).
int mps_next_line(MpsLineReader *rd);
// mps_next_line, then 1 for a data line (first byte white space), 0 for a
// section line or the end of the file.
int mps_next_data_line(MpsLineReader *rd);
// 0 when cut_line (rd->cut_line) is 0; else prints that line's number on the
// error channel and returns -ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS (printed).
int mps_refuse_cut_line(Environment *env, int cut_line);
int mps_refuse_cut_line(Environment *env, const MpsLineReader *rd);
// True when the text holds nothing but white space.
int mps_is_blank(const char *text);

// Cut the next field (skipping white space) into out; return the position
// after it.  A longer token is skipped whole and counted in *truncations.
// mps_get_field keeps at most limit characters (out holds limit + 1 bytes);
// the others keep a name, a short field and a bound type.  A name or a bound
// type ends at a byte that no name holds; a short field (a number or a
// keyword) runs to the next white space, such bytes included.
const char *mps_get_field(Environment *env, const char *pos, char *out,
                          const unsigned char *table, int line_number, int *truncations,
                          int limit);
const char *mps_get_name_field(Environment *env, const char *pos, char *out,
                               const unsigned char *table, int line_number, int *truncations);
const char *mps_get_short_field(Environment *env, const char *pos, char *out,
                                const unsigned char *table, int line_number, int *truncations);
const char *mps_get_type_field(Environment *env, const char *pos, char *out,
                               const unsigned char *table, int line_number, int *truncations);
// Sense letter at the next non-blank byte: 1 with the upper-case letter and
// the position after it, else 0.
int mps_get_sense(const char *pos, const unsigned char *table, char *letter, const char **after);
// Fixed-column layout: field k (1..6) lies in columns 2-3, 5-12, 15-22,
// 25-36, 40-47 and 50-61.  A line is fixed-aligned when it has no tab and
// every non-blank byte lies inside a field.
int mps_is_fixed_aligned(const char *line);
// Field k of a fixed-aligned line without its surrounding blanks (names may
// hold inner blanks); out holds at least kMpsNameMax + 1 bytes.
void mps_fixed_field(const char *line, int k, char *out);
// The text of columns first..last (0-based; last -1: to the end of the
// line) without its surrounding white space; out holds at least
// last - first + 2 bytes (or the line's length + 1).
void mps_column_text(const char *line, int first, int last, char *out);
// 1 when one of count names holds a blank: a reader by names then also
// looks at the columns names are written in.
int mps_names_hold_blank(int count, char *const *names);
// 1 when a field of a fixed-aligned line holds a blank inside: then only its
// reading by columns can give the names it was written with.
int mps_fixed_blank_inside(const char *line);
// Reads name[0] and field[0]; when more than white space remains, name[1] and
// field[1].  *count is 1 or 2; returns the position after the last field.
const char *mps_get_pairs(Environment *env, MpsLineReader *rd, const char *pos, int *count);

// Converts a whole text as a decimal number: an optional sign, digits, an
// optional point and digits, an optional exponent (one of exponent_letters,
// an optional sign, digits).  An empty text is 0, a lone sign 1 with that
// sign; anything left over fails (ZLV_ERR_BAD_NUMBER).  The value is the nearest double
// (decimal_nearest), also below 1e-37 (subnormal values included; below
// those it is 0); an exponent above 37 fails (ZLV_ERR_EXPONENT_RANGE), and so does a value of
// 1e38 or more.  0 or the code; nothing is printed.
int decimal_convert(const char *text, const char *exponent_letters, double *value);
// Converts a whole field; 0, or -ZLV_ERR_BAD_NUMBER / -ZLV_ERR_EXPONENT_RANGE after printing the
// error.
int mps_parse_number(Environment *env, const char *field, const unsigned char *table,
                     int line_number, double *value);
// 1 when the field converts without error (nothing is printed); the
// second form also hands out the value.
int mps_number_ok(const char *field, const unsigned char *table);
int mps_number_value(const char *field, const unsigned char *table, double *value);

// Sorts index[0..n-1] (filled with 0..n-1 by the caller) by the names.
void mps_sort_names(int n, char **names, int *index);
// Position in names of name, or -1 (also for a null name); remembers the
// index position after a hit in the environment.
int mps_find_name(Environment *env, char **names, const char *name, const int *index, int n);
// Sorts keys ascending, carrying one double per key.
void mps_sort_by_index(int n, int *keys, double *values);

// Prints the message of code (with name and line where it has them) and
// returns the negated code.
int mps_report_error(Environment *env, int code, const char *name, int line_number);
// Warnings for one bound set just read: free columns, negative upper bounds
// without a lower bound (the lower bound becomes minus infinity), fixed at 0.
// flags per column: 0x01 lower bound given, 0x02 upper bound given.
void mps_check_bound_set(Environment *env, int n, double *lb, const double *ub,
                         const unsigned char *flags, const char *set_name, char **colnames);

// Writers: name copied and padded with blanks to exactly width characters.
int mps_pad_name(const char *src, int width, char *dst);
// Widest string (at least 8); for a null array the digits of count plus 1.
int mps_max_width(int count, char **strings);
void mps_max_name_widths(const Problem *lp, int *col_width, int *row_width);
