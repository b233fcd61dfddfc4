// Unique names: rows and columns are found by name in model files and
// through the API, so no two rows and no two columns of a problem share a
// name.  Every place where names enter a problem (copies, additions,
// renames, readers) asks here whether one would be there twice and refuses
// it with ZLV_ERR_ROW_REPEATS "Row '...' repeats" or ZLV_ERR_COLUMN_REPEATS "Column '...' repeats".
#pragma once

#include <vector>

struct Environment;
struct Problem;

// A set of names to test for repeats: names are added one list at a time;
// null entries are skipped.
struct NameSet {
  std::vector<const char *> names;
  void add(const char *const *list, int count, const std::vector<char> *skip = nullptr);
  // The first name that occurs twice among the names added, else null.
  const char *first_repeat() const;
};

// Prints the repeat of a row (rows) or column name on the error channel and
// returns the negated ZLV_ERR_ROW_REPEATS or ZLV_ERR_COLUMN_REPEATS, so that the entry point's
// report does not print it again.
int names_report_repeat(Environment *env, bool rows, const char *name);

// The test of one list alone; 0 or the negated, printed status.
int names_check_list(Environment *env, bool rows, const char *const *names, int count);

// The test of names about to be appended to the rows (columns) of lp: against
// each other, the stored ones and the pending ones.  0 or the negated status.
int names_check_added(Environment *env, const Problem *lp, bool rows, const char *const *names,
                      int count);

// The test of a rename: the listed rows (columns) take the new names, the
// others keep theirs.  Indices are taken as checked.  0 or the negated status.
int names_check_renamed(Environment *env, const Problem *lp, bool rows, int cnt,
                        const int *indices, const char *const *newnames);
