// The matrix a factor is made of, as the symbolic factorization and the
// workspace see it: routines on the owner's data that give the pattern of
// each column, take the renumbering the amalgamation chooses, tell the work
// of forming the columns, and free what an out-of-core factorization no
// longer needs.  The values come later, column by column, through the
// loader of the numeric factorization's record (chol_numeric.h).
#pragma once

// The rows of one column of L as the symbolic factorization gathers them:
// mark holds, per row, the column that last took it, so a row given twice
// is kept once.
struct CholRowSet {
  int *mark;    // n
  int *rows;    // n: the rows taken, size of them
  int size;
  int column;   // the column being gathered
};

inline void cholrowset_add(CholRowSet *set, int row) {
  if (set->mark[row] == set->column) return;
  set->mark[row] = set->column;
  set->rows[set->size++] = row;
}

// Adds the rows r > i of column i of the matrix's lower triangle, in factor
// positions (perm: position -> vertex, inverse its inverse), to set; a row
// may be given more than once.
using CholPatternColumn = void (*)(const void *data, int i, const int *perm, const int *inverse,
                                   CholRowSet *set);

struct CholSource {
  // The owner's data, read only through the routines below; a source
  // without the workspace's routines may point at data that lives only
  // through the symbolic factorization.
  void *data;
  const char *title;  // names the factor in the summary ("Cholesky factor")
  int tail;           // last positions that stay last and end one dense
                      // supernode (columns kept out of a product, say)
  CholPatternColumn pattern;
  // Told the amalgamation's renumbering: position j now holds the column
  // that stood at order[j].  0 or an error code; null when nothing follows
  // the order.
  int (*renumber)(void *data, const int *order);
  // The work of forming the matrix's columns: in all, and added per row
  // into work (one entry per position); null when the columns cost nothing
  // to form.
  double (*formation_work)(const void *data);
  void (*formation_by_row)(const void *data, double *work);
  // Called once the factor's values live in temporary files; null: nothing.
  void (*out_of_core_release)(void *data);
};
