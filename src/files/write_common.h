// Steps that every model and solution writer shares: the entry checks, the
// opening of the output file, the model's values as the caller gave them
// (unscaled) and the lists of names a file is written with.
//
// Stored values of a scaled problem (row factors R, column factors S):
//   a'(i,j) = a(i,j) / (R(i) S(j)),  b'(i) = b(i) / R(i),  c'(j) = c(j) / S(j),
//   finite bounds l'(j) = l(j) S(j), u'(j) = u(j) S(j).
// The write_* value routines undo this, so that every file holds the
// caller's numbers whatever the scaling in force.
#pragma once
#include <cstdio>
#include <functional>

#include "zolva.h"

struct Environment;
struct Problem;
struct ProblemData;

// Environment (ZLV_ERR_NO_ENVIRONMENT), problem followed to its parent (ZLV_ERR_NO_PROBLEM; *lp_p
// replaced), pending additions merged.  0 or a status.
int write_enter(Environment *env, Problem **lp_p);
// Reports a file type that no writer takes (ZLV_ERR_BAD_FILETYPE "Invalid filetype"),
// followed by the types there are; returns -ZLV_ERR_BAD_FILETYPE (printed).
int write_bad_type(Environment *env, const char *types);
// Opens filename for writing in text mode, compressed names (".gz", ".Z")
// through gzip.  0, ZLV_ERR_NO_FILENAME for a null or empty name, or -ZLV_ERR_FILE_WRITE_OPEN after
// printing "Could not open file '%s' for writing" with the name.
int write_open(Environment *env, const char *filename, FILE **file);
// Opens filename as write_open does, attaches it to a temporary channel,
// runs body on that channel, then removes the channel and closes the file
// on every path; a file that does not close cleanly is reported like one
// that cannot be opened.  0 or a status (negated when printed).
int write_channel_file(Environment *env, const char *filename,
                       const std::function<int(ZLVchannel)> &body);

// The characters of a problem name that the NAME line of a file of MPS
// lines (QP, SOS, order, MIP-start, basis and vector files) holds: the name up to its first
// line break, which would end the line and make its rest the next line, and
// at most 255 characters, which keeps the line within what a read takes.
// The readers of these files use nothing of that line's rest.
int write_headline_name_length(const char *name);

// ---- The model's values as the caller gave them -----------------------------------

// Objective coefficient, right-hand side and matrix entry at position p of
// column j (j may be a range column).
double write_obj(const ProblemData *d, int j);
double write_rhs(const ProblemData *d, int i);
double write_coef(const ProblemData *d, int p, int j);
// Bounds; an infinite bound comes back as -1e20 or 1e20.
bool write_lower_infinite(const ProblemData *d, int j);
bool write_upper_infinite(const ProblemData *d, int j);
double write_lower(const ProblemData *d, int j);
double write_upper(const ProblemData *d, int j);
// True when some structural column has bounds other than 0 and infinity.
bool write_has_general_bounds(const ProblemData *d);

// ---- Name lists ----------------------------------------------------------------------

// The names of one family of items as written: the problem's own, or names
// made of a letter and the 1-based number ("x1", "x2", ...).
struct WriteNames {
  char **name;  // count entries
  char **made;  // pointer array of made names (owned), null for given names
  char *store;  // their characters (owned)
  int count;
};

// Points the list at the given names, or (given null) makes the names
// letter1 .. letter<count>.  0 or ZLV_ERR_NO_MEMORY.
int write_names_init(WriteNames *names, int count, char **given, char letter);
// Points the list at names asked one by one, name_of(0) .. name_of(count -
// 1), each copied into a store of the list's own (a name function may
// answer every call in the same buffer).  0 or ZLV_ERR_NO_MEMORY.
int write_names_asked(WriteNames *names, int count, const std::function<const char *(int)> &name_of);
// The names the environment's name functions answer for count rows (rows
// set) or columns, c1, c2, ... or x1, x2, ... for any it leaves unanswered
// (row_name, column_name).  0 or ZLV_ERR_NO_MEMORY.
int write_names_answered(Environment *env, WriteNames *names, int count, bool rows);
// The names of count rows (rows set) or columns of a problem: the given
// ones, else the answers of the environment's name function when one is
// installed, else c1, c2, ... or x1, x2, ... (*made_default then set).  0 or
// ZLV_ERR_NO_MEMORY.
int write_names_of(Environment *env, WriteNames *names, int count, char **given, bool rows,
                   bool *made_default);
void write_names_free(WriteNames *names);
// Length of the longest name of the list (0 for none).
int write_names_longest(const WriteNames *names);
