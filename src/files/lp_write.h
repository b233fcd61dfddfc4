// The LP-file writer: a problem in the LP format, in a fixed layout that the
// LP reader reads back into the same problem (a ranged row comes back as an
// equality row with one more column, below).
//
// Layout: "\Problem name: <file>", then the sections Minimize/Maximize,
// Subject To, User Cuts, Lazy Constraints, Bounds, Binaries, Generals,
// Semi-Continuous and SOS, then "End".  Every line stays within 79
// characters where its pieces allow: a piece that would pass column 79
// starts a new line.  A ranged row r is written as the equality
//   r: <terms> - Rgr  = rhs
// with its range column "Rg" + the row name, whose bounds (from the range
// value) stand in the Bounds section.  Names are written as they are; the
// format has no quoting, so a problem with a name that the reader would not
// read back (beginning with a digit or a point, holding a blank, a sign or
// a colon, reading as an exponent like 'E12') is refused with a message
// naming it, before the file is opened: such a problem goes to an MPS or
// SAV file, or to an LP file with generated names (ZLVlprewrite).
//
// Numbers are written with 15 significant digits, or 16 or 17 where fewer
// would not read back to the same double, trailing zeros left out, in plain
// decimal for exponents -6 to 14, else as mantissa, "e" and exponent (see
// lpfile_format_number for the exponent's limit).
#pragma once

#include "files/write_common.h"
#include "zolva.h"

struct Environment;
struct Problem;
struct SosView;
struct QView;

// Longest line a piece is appended to, and the buffer a line is built in.
constexpr int kLpLineWidth = 79;
constexpr int kLpLineSize = 2048;
// Room for a term of lpfile_format_term: sign, number, name of at most 255
// characters, blanks.
constexpr int kLpTermSize = 320;
// Widest row label (name, colon and blanks up to the terms).
constexpr int kLpLabelMax = 32;
// Room for the objective label: blank, "c", 255 name characters, colon, NUL.
constexpr int kLpLabelBuffer = 259;

// One output line under construction, written to a channel when full.
struct LpLine {
  ZLVchannel channel;
  char text[kLpLineSize];
  int length;
};

// Appends text to the line.
void lpline_append(LpLine *line, const char *text, int length);
// Writes the line (and a newline) and starts the next one with indent blanks.
void lpline_flush(LpLine *line, int indent);

// Formats the magnitude of value; returns its length.  *status becomes
// ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION ("?" written) when the number has no
// exponential form (infinite or NaN).  An exponent above 37 is written only for magnitudes of 1e38
// and above (which the readers refuse); a value below 1e38 whose rounding reaches
// 1e+38 is written with nines, 9.99999999999999e+37.
int lpfile_format_number(char *buffer, double value, int *status);
// Formats one term " + 3 x" (" -" for a negative coefficient, nothing for
// the first term of a line, no number for a magnitude within 1e-13 of 1);
// sets *first.  Returns its length.
int lpfile_format_term(char *buffer, double coef, const char *name, int *first, int *status);
// Writes rows first..last of the problem in LP form on the channel; with no
// rows it prints "There are no constraints.\n".  0, ZLV_ERR_INDEX_RANGE for a range outside
// the rows, ZLV_ERR_NO_MEMORY or ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION.
int lpfile_write_rows(Environment *env, Problem *lp, ZLVchannel channel, int first, int last);

// Writes the problem as an LP file (default_names: generated names whatever
// the problem has).  0 or a status (negated when printed).
int lp_format_write(Environment *env, Problem *lp, const char *filename, int default_names);

// The names an LP file is written with: the problem's rows, else the names
// of the environment's row-name function when one is installed, else c1,
// c2, ...; the problem's columns followed by "Rg" and the row name for each
// range column, else the names of the column-name function followed by
// the range columns' default names, else x1, x2, ... for all of them (range
// columns continue the numbering); the objective name, or null for the
// label " obj:".  Whatever shows default names of a problem (the file, the
// IIS listing) takes them from here, so that what it shows matches what
// the installed name functions answer.
struct LpNames {
  WriteNames rows;
  WriteNames cols;  // ncols_rng entries
  const char *objname;
  bool rows_default;  // rows c1, c2, ... (no names of the problem or a function)
  bool cols_default;  // columns x1, x2, ...
};
// use_names 0 passes over the problem's own names (its default names come
// from the name functions when installed).  0 or ZLV_ERR_NO_MEMORY.
int lp_names_init(Environment *env, const Problem *lp, int use_names, LpNames *names);
void lp_names_free(LpNames *names);
// lpfile_write_rows with the names given (rows first .. last must exist).
// 0, ZLV_ERR_NO_MEMORY or ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION.
int lpfile_write_named_rows(const Problem *lp, ZLVchannel channel, int first, int last,
                            const LpNames &names);

// The objective label into buffer (kLpLabelBuffer bytes): " obj:" without a
// name, " c<name>:" for a name beginning with a digit or a point (which the
// reader would take for a number), else " <name>:"; names cut at 255
// characters.  Returns its length.
int lp_objective_label(char *buffer, const char *objname);

// The sections of an LP file, each returning 0 or a status.
// Objective sense and line (label, linear terms, quadratic part).
int lp_write_objective(const Problem *lp, ZLVchannel channel, const LpNames *names);
// Constraint rows, and the user cuts and lazy constraints of cut_owner under
// their titles (the problem itself, or the relaxed or fixed view whose
// derived LP lp is: the sets stay with the view).
int lp_write_constraints(Problem *lp, const Problem *cut_owner, ZLVchannel channel,
                         const LpNames *names);
// Bounds and type sections, as the problem needs them; ZLV_ERR_NOT_MIP for types on a
// problem that is no mixed-integer problem.
int lp_write_bounds_and_types(const Problem *lp, ZLVchannel channel, const LpNames *names);
// The quadratic part " + [ ... ]" of the objective line.
int lpfile_write_quad(const Problem *lp, LpLine *line, const QView *q, char **colnames,
                      int linear_written);
// The SOS section.
int lpfile_write_sos(ZLVchannel channel, const SosView *sos, char **colnames);
