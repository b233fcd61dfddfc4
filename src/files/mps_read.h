// The MPS reader: section rules (mps_read.cpp, mps_bounds.cpp) and the
// assembly of the arrays handed back (mps_assemble.cpp).
//
// Rows are kept in file order with the objective row among them; free rows
// and the objective are taken out when the result is assembled.  Matrix
// entries carry file row numbers until then.
#pragma once

#include <cstddef>

#include "env/mem.h"
#include "files/file_model.h"
#include "files/mps_field.h"
#include "files/mps_qsection.h"
#include "zolva.h"

struct Environment;
struct NameTable;

// What the caller of the reader asks for.
struct MpsRequest {
  int rim_mode;    // free rows and later RHS/RANGES/BOUNDS sets as rim vectors
  int want_ctype;  // column types returned
  int want_sos;    // SOS section read
  int want_q;      // QMATRIX section read
  // Room wanted beyond what the file needs.
  int extra_cols;
  int extra_rows;
  int extra_nz;
  int extra_rims;
  int extra_rimnz;
  int extra_colname;
  int extra_rowname;
  int extra_rimname;
  int extra_q;
};

// The body of an exported model reader once its arguments are checked
// (status 0; else only the outputs are emptied): reads the file with the
// request the wanted outputs make (the room from the caller's space
// arguments) and hands the model out; on failure every output is empty.
using ModelReader = int (*)(Environment *env, const char *filename, const MpsRequest *req,
                            FileModel *out);
int reader_outputs_read(Environment *env, const char *filename, const ReaderOutputs &o,
                        int status, ModelReader read);

// Capacities and their growth.
constexpr int kMpsCountCap = 233333332;
constexpr int kMpsNzCap = 262499999;
constexpr int kMpsRowStep = 4000;
constexpr int kMpsColStep = 12000;
constexpr int kMpsNzStep = 60000;
constexpr int kMpsSosStep = 4000;
constexpr int kMpsRimStep = 500;
constexpr int kMpsRimNzStep = 1000;
constexpr int kMpsItemLimit = 268435450;  // rows, columns, nonzeros, rim vectors

// Section a set of the RHS/RANGES/BOUNDS family belongs to.
enum MpsSetSection { MPS_SET_RHS = 0, MPS_SET_RANGES = 1, MPS_SET_BOUNDS = 2 };

struct MpsState {
  Environment *env;
  const MpsRequest *req;
  MpsLineReader *rd;
  char probname[kMpsNameMax + 1];
  char objname[kMpsNameMax + 1];
  char rhsname[kMpsNameMax + 1];
  char rngname[kMpsNameMax + 1];
  char bndname[kMpsNameMax + 1];
  char refrow[kMpsNameMax + 1];
  int objsen;
  int obj_row;  // file index of the objective row
  // Rows in file order.
  NameTable *rows;
  int nrows;
  int rowcap;
  char *sense;  // 'N', 'E', 'L', 'G', 'R'
  double *rhs;
  double *rng;
  int nfree;    // N rows other than the objective
  // Columns; the entries of column j lie at cbeg[j] .. cbeg[j+1]-1.
  NameTable *cols;
  int ncols;
  int colcap;
  double *obj;
  double *lb;
  double *ub;
  char *ctype;
  int *cbeg;    // colcap + 1
  int nnz;
  int nzcap;
  int *ind;
  double *val;
  // SOS sets begun by markers.
  int nsos;
  int soscap;
  char *sostype;
  int *sospri;  // soscap; 0 for sets without a priority
  int has_sospri;  // a set of the SOS section gave a priority
  int *sosbeg;  // soscap + 1
  int nsosnz;
  int sosnzcap;
  int *sosind;
  double *soswt;
  int in_int_block;
  int in_sos_block;
  int member;   // SOS member position of the column read last, or -1
  int bound_col;  // column the last bound line named, -1 before the first
  // The rows that the check of a line's pairs found (-1 for the objective),
  // and whether they belong to the cut the line was finally read by.
  int pair_row[2];
  double pair_value[2];
  int pairs_found;
  // Rim vectors of later sets (rim mode).
  NameTable *rimnames;
  int nrim;
  int rimcap;
  int *rimtype;
  int *rimbeg;  // rimcap + 1, into rimind/rimval
  int rimnnz;
  int rimnzcap;
  int *rimind;
  double *rimval;
  int section_rim0;  // first rim vector of the current section
  // Bound-set scratch (one entry per column).
  double *set_lb;
  double *set_ub;
  unsigned char *set_flags;
  // Set once a line of the current section was read by its columns: later
  // lines of the section are then read so whenever that reading can be meant.
  int fixed;
  // Entries of the quadratic-objective section.
  QTriplets q;
  // Message counters.
  int empty_numeric;
  int sc_warnings;
};

// Next capacity for a full array: doubling plus one below the step, then
// by the step, never beyond the cap.  0, or ZLV_ERR_SIZE_LIMITS_TOO_LARGE when already at the cap.
int mps_grow_capacity(int current, int step, int cap, int *next);

// Resizes (or first allocates) a growing array of the reader to count entries.
template <typename T>
bool mps_resize(T *&array, int count) {
  T *p = array ? mem_realloc_n(array, static_cast<size_t>(count))
               : mem_alloc_n<T>(static_cast<size_t>(count));
  if (!p) return false;
  array = p;
  return true;
}

// Room for one more entry in arrays holding count of *cap entries: when they
// are full, grow(next) resizes them all to the next capacity (false when
// memory ran out).  0, ZLV_ERR_NO_MEMORY or ZLV_ERR_SIZE_LIMITS_TOO_LARGE.
template <typename Grow>
int mps_make_room(int count, int *cap, int step, int limit, Grow grow) {
  if (count != *cap) return 0;
  int next = 0;
  const int s = mps_grow_capacity(*cap, step, limit, &next);
  if (s) return s;
  if (!grow(next)) return ZLV_ERR_NO_MEMORY;
  *cap = next;
  return 0;
}

// Lines are read by their white-space separated fields.  A line that also
// fits the fixed columns (mps_is_fixed_aligned) is read by its columns
// instead when its reading by fields cannot be meant (a row or column name
// it gives does not exist, a number does not convert, or something is left
// over) and its reading by columns can (every name it needs exists): old
// fixed-column files put blanks inside names and leave set names blank.
// So is a line whose columns hold a name with a blank inside, whenever that
// reading can be meant: a reading by fields never gives such a name, even
// where it happens to give other names that exist.  Once a line of a
// section was read by columns, the later lines of that section are read by
// columns whenever that reading can be meant.

// Fixed fields 2 to 6 of the current line as a first name and one or two
// (name, number) pairs in rd->name[0..1] / rd->field[0..1].
void mps_fixed_pairs(MpsLineReader *rd, char *first, int *count);
// 1 when the count pairs in rd->name / rd->field can be meant: each row name
// (up to one beginning with '$', which ends the pairs and sets *dollar) is a
// row or the objective and each value converts.  Prints nothing; the rows
// found go to st->pair_row, the values to st->pair_value.
int mps_pairs_valid(MpsState *st, int count, int *dollar);
// Cuts a data line of COLUMNS, RHS or RANGES into the first name and one or
// two pairs, by fields or by columns as said above; blank_first_ok allows an
// empty first name in the reading by columns (blank set names).  Sets
// st->pairs_found when the cut kept was checked, so its rows are known.
void mps_cut_pairs_line(MpsState *st, char *first, int *count, int blank_first_ok);
// Converts a numeric field, noting an empty one for the summary warning.
int mps_read_number(MpsState *st, const char *field, double *value);
// Pair p of a line cut by mps_cut_pairs_line: its value and its row (-1
// for the objective), as the line's check found them or else converted and
// looked up, with the error of a bad number or an unknown row.
int mps_pair(MpsState *st, int p, double *value, int *row);

// Sections, in file order.  Each returns 0 or a status (negated when printed).
int mps_read_header(MpsState *st);
int mps_read_rows(MpsState *st);
int mps_read_columns(MpsState *st);
int mps_read_rhs_ranges(MpsState *st);
int mps_read_bounds(MpsState *st);
int mps_read_tail(MpsState *st);
// The SOS section, from the line after "SOS" to the next section line: set
// lines (" S1" or " S2", an optional priority from column 5) and member lines
// (blank columns 2 and 3, a column name from column 5 and a weight).
int mps_read_sos(MpsState *st);
// Appends a set (begun at the current member count) or a member of the set
// begun last; 0, ZLV_ERR_NO_MEMORY or ZLV_ERR_SIZE_LIMITS_TOO_LARGE.
int mps_begin_sos_set(MpsState *st, char type, int priority);
int mps_add_sos_member(MpsState *st, int j, double weight);

// Rim vectors of later sets.
int mps_rim_begin(MpsState *st, int type, const char *name);
int mps_rim_add(MpsState *st, int index, double value);
// Sorts the entries of the last rim vector; ZLV_ERR_REPEATED_ROW_IN for a repeated index.
int mps_rim_end(MpsState *st, const char *section, const char *set_name);
// ZLV_ERR_LINE_PAIR_REPEATS when a rim vector of the current section already has the name.
int mps_rim_check_repeat(MpsState *st, const char *section, const char *name);

// Builds the caller's arrays from the state; 0 or a status.
int mps_assemble(MpsState *st, FileModel *out);
// Frees the working arrays of the state.
void mps_state_free(MpsState *st);

// Reads an MPS file; on failure the model is empty.  0 or a status
// (negated when printed).
int mps_read_file(Environment *env, const char *filename, const MpsRequest *req, FileModel *out);
