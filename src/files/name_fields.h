// Which names the line-oriented files of this library can hold, for the
// writers to test names before they write them.
//
// Their readers cut a line into white-space separated fields of name
// characters (mps_field.h), so a name written as one field reads back only
// when it is one field: not empty, at most 255 characters, no white space and
// no byte outside the name characters.  A blank inside a name is held only
// where a format puts names in fixed columns (the basis and vector files
// always, an MPS file when every name has at most 8 characters): the
// readers find such a name by its columns.  Leading and trailing blanks are
// held nowhere, since a field by columns is read without its surrounding
// blanks.
#pragma once
#include <functional>

struct Environment;

// Why the name cannot be written as a field ("it is empty", ...), or null
// when it can; *inner_blank is set when it can only by columns.
const char *field_name_flaw(const char *name, bool *inner_blank);
// Prints "<what> name '<name>' cannot be written to <file> (<flaw>).\n" on
// the error channel and returns -ZLV_ERR_NOT_VALID_IDENTIFIER (printed).
int refuse_name(Environment *env, const char *what, const char *name, const char *file,
                const char *flaw);
// Refuses the first of count names (name(k) for k = 0..count-1) that has a
// flaw; 0 when there is none.  *first_blank, when given and still null,
// receives the first name that holds an inner blank.
template <typename NameOf>
int refuse_flawed_names(Environment *env, const char *what, int count, NameOf name,
                        const char *file, const char **first_blank) {
  for (int k = 0; k < count; ++k) {
    bool blank = false;
    const char *flaw = field_name_flaw(name(k), &blank);
    if (flaw) return refuse_name(env, what, name(k), file, flaw);
    if (blank && first_blank && !*first_blank) *first_blank = name(k);
  }
  return 0;
}

// ---- The objective beside the rows ------------------------------------------------------

// Room for a made objective name: the stem, up to 10 digits and the NUL.
constexpr int kMadeObjectiveRoom = 24;
// In MPS and LP files the objective is a row among the rows, and their
// readers refuse a name that two rows share; a SAV file keeps it apart.
// The name the objective takes beside count rows (name(k) is row k's name,
// or null for an entry that is no row): given when it is not empty and no
// row has it, else the first of stem, stem1, stem2, ... that no row has,
// made in `made` (kMadeObjectiveRoom bytes, stem at most 12 characters).
// *chosen points at the one taken.  0 or ZLV_ERR_NO_MEMORY.
int objective_name_apart(const char *given, const char *stem, int count,
                         const std::function<const char *(int)> &name, char *made,
                         const char **chosen);
// Warns that the objective's name `given` gave way to `chosen`: in the
// file read (file given) or in the file written (file null).
void warn_objective_renamed(Environment *env, const char *given, const char *chosen,
                            const char *file);
