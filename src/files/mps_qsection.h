// The quadratic-objective section of MPS-style files, shared by the MPS
// reader and the QP-file reader.
//
// A QMATRIX section lists Q whole: every line "name1 name2 value" gives the
// coefficient of row name1 in column name2, so each off-diagonal pair comes
// twice.  A QUADOBJ section lists the lower triangle only (each pair once);
// its off-diagonal entries are mirrored when read.  Entries are gathered as
// (row, column, value) triplets and turned into column-wise arrays at the
// end, when the column space is known.
#pragma once

struct Environment;
struct MpsLineReader;
struct NameTable;

struct QTriplets {
  int count = 0;
  int cap = 0;
  int *row = nullptr;
  int *col = nullptr;
  double *val = nullptr;
};

void qtriplets_free(QTriplets *t);

// Capacity limit of the triplet store.
constexpr int kQTripletCap = 262499999;

// Whether the line starts a QMATRIX / QUADOBJ section (either case).
bool mps_is_qmatrix_line(const char *line);
bool mps_is_quadobj_line(const char *line);

// Reads the data lines after the section line in rd->line (QUADOBJ when
// lower_triangle) into t, whose first capacity is start_cap; names are looked
// up in cols.  Unknown names are skipped with a warning (the first 20
// printed, then a count), empty number fields read as 0 and set
// *empty_numeric.  On return rd->line holds the next section line.  0 or a
// status (negated when printed): ZLV_ERR_NO_MEMORY, ZLV_ERR_SIZE_LIMITS_TOO_LARGE, number errors.
int mps_read_qsection(Environment *env, MpsLineReader *rd, const NameTable *cols,
                      bool lower_triangle, int start_cap, QTriplets *t, int *empty_numeric);

// Column-wise Q from the triplets over ncols columns: begins and counts of
// colspace entries, indices and values of count + extra entries (*space),
// each column's entries sorted by row.  A pair given twice is ZLV_ERR_DUPLICATE_PAIR (printed
// with the column's and the row's names from names).  The arrays are
// allocated with the library's allocator; on failure none is left.
int qtriplets_to_columns(Environment *env, const QTriplets *t, int ncols, int colspace, int extra,
                         const NameTable *names, int **beg, int **cnt, int **ind, double **val,
                         int *space);
