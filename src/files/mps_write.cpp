// The MPS-file writer: ZLVmpswrite (the problem's names) and ZLVmpsrewrite
// (generated names).
//
// Sections in order: NAME, ROWS (the objective row, then the rows with the
// free rows at the positions recorded with them), COLUMNS (integer columns
// between markers, each column's objective entry, matrix entries and
// free-row entries), RHS, RANGES, BOUNDS (with the further sets kept as rim
// vectors), SOS, QMATRIX, ENDATA.  A ranged row is written with the sense
// of its range's sign ('G' for a range of 0 or more, else 'L') and the
// range's magnitude, which the reader turns back into the same interval.
//
// Bound lines of a column (step by step, so that reading them back gives
// the same bounds and type):
//   semi-continuous (and semi-integer): SC with the upper bound, then the
//     lower bound as MI or LO, also when it is 0 (the reader would assume 1);
//   default bounds 0 and infinity: none, LI 0 for an integer or binary
//     column (the reader gives integer columns without bounds the upper
//     bound 1); a binary column whose bounds are not 0 and 1 thus reads
//     back with its bounds as a general integer one, since in an MPS file
//     only a column with bounds 0 and 1 is binary;
//   FR; MI and UP; LO; FX; LO and UP, the LO left out for a lower bound of 0
//     unless the upper bound is negative (the reader would then move the
//     lower bound to minus infinity).
//
// Names are checked before the file is opened: one that would not read back
// as it is (mps_check_names) is refused and no file is written.  Names with
// a blank inside read back when every name has at most 8 characters: the
// lines then stand in the fixed columns, by which the reader finds them.
#include "files/mps_write.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/name_fields.h"
#include "files/write_check.h"
#include "files/write_common.h"
#include "files/write_services.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

extern "C" int ZLVmpswrite(ZLVenv env, ZLVlp lp, const char *filename);
extern "C" int ZLVmpsrewrite(ZLVenv env, ZLVlp lp, const char *filename);

namespace {

// Integer markers are numbered MARK0000 .. MARK9998 and then start again.
constexpr int kMarkerCycle = 9999;
// Rim vector types.
constexpr int kRimFreeRow = 1;
constexpr int kRimRhs = 2;
constexpr int kRimRange = 3;
constexpr int kRimLower = 4;
constexpr int kRimUpper = 5;

// Everything one write needs besides the problem.
struct MpsOut {
  const ProblemData *d;
  FILE *file;
  MpsPairs pairs;
  WriteNames cols, rows, rims;
  const char *objname, *rhsname, *rngname, *bndname;
  char made_objname[kMadeObjectiveRoom + 1];  // a made objective name and its blank
  int marker;  // number of the next integer marker
};

const char *set_name(const char *given, int hide, const char *made) {
  return !hide && given && given[0] ? given : made;
}

int text_width(const char *text) { return static_cast<int>(std::strlen(text)); }

int max_int(int a, int b) { return a > b ? a : b; }

// The objective's name: the problem's (or "obj"), unless a row written in
// ROWS, a free row included, has it; then the first of "obj", "obj1", ...
// that none has, with a warning when it replaces the problem's name.  A
// made name ends with a blank like the other made set names.  0 or ZLV_ERR_NO_MEMORY.
int choose_objective_name(Environment *env, MpsOut *o, int hide) {
  const ProblemData *d = o->d;
  const char *given = hide ? nullptr : d->objname;
  const auto row = [o, d](int k) -> const char * {
    if (k < d->nrows) return o->rows.name[k];
    k -= d->nrows;
    return d->rimtype[k] == kRimFreeRow ? o->rims.name[k] : nullptr;
  };
  const int st = objective_name_apart(given, "obj", d->nrows + d->nrims, row, o->made_objname,
                                      &o->objname);
  if (st || o->objname != o->made_objname) return st;
  if (given && given[0]) warn_objective_renamed(env, given, o->made_objname, nullptr);
  std::strcat(o->made_objname, " ");
  return 0;
}

// Names of the columns, rows and rim vectors, with the notices of the
// generated ones.  0 or ZLV_ERR_NO_MEMORY.
int choose_names(Environment *env, MpsOut *o, int hide) {
  const ProblemData *d = o->d;
  char **cols = hide ? nullptr : d->colname;
  char **rows = hide ? nullptr : d->rowname;
  char **rims = hide ? nullptr : d->rimname;
  if (!cols) ZLVmsgstr(env->warning_channel, "Default column names x1, x2 ... being created.\n");
  if (!rows) ZLVmsgstr(env->warning_channel, "Default row    names c1, c2 ... being created.\n");
  if (!rims && d->nrims > 0)
    ZLVmsgstr(env->warning_channel, "Default rim    names m1, m2 ... being created.\n");
  int st = write_names_init(&o->cols, d->ncols, cols, 'x');
  if (!st) st = write_names_init(&o->rows, d->nrows, rows, 'c');
  if (!st) st = write_names_init(&o->rims, d->nrims, rims, 'm');
  if (!st) st = choose_objective_name(env, o, hide);
  o->rhsname = set_name(d->rhsname, hide, "rhs ");
  o->rngname = set_name(d->rngname, hide, "rng ");
  o->bndname = set_name(d->bndname, hide, "bnd ");
  int w = kMpsFixedNameWidth;
  for (const char *s : {o->objname, o->rhsname, o->rngname, o->bndname})
    w = max_int(w, text_width(s));
  for (const WriteNames *n : {&o->cols, &o->rows, &o->rims}) w = max_int(w, write_names_longest(n));
  mps_pairs_init(&o->pairs, o->file, w);
  return st;
}

// Whether the column gets a line in the BOUNDS section (see bound_lines).
bool gets_bound_line(const ProblemData *d, int j) {
  const char type = d->ctype ? d->ctype[j] : 'C';
  if (type == 'I' || type == 'B' || type == 'S' || type == 'N') return true;
  if (write_lower(d, j) != 0.0 || !write_upper_infinite(d, j)) return true;
  for (int k = 0; k < d->nrims; ++k) {
    if (d->rimtype[k] != kRimLower && d->rimtype[k] != kRimUpper) continue;
    for (int p = d->rimbeg[k]; p < d->rimbeg[k] + d->rimcnt[k]; ++p)
      if (d->rimmatind[p] == j) return true;
  }
  return false;
}

// A column name beginning with '$' where the reader skips the column's bound
// lines, and a blank inside a column name that the SOS section names: that
// section is read by fields only.  0 or -ZLV_ERR_NOT_VALID_IDENTIFIER (printed).
int check_column_names(Environment *env, const Problem *lp, const MpsOut *o, bool blank) {
  for (int j = 0; j < o->cols.count; ++j)
    if (o->cols.name[j][0] == '$' && gets_bound_line(o->d, j))
      return refuse_name(env, "Column", o->cols.name[j], "an MPS file", kMpsDollarFlaw);
  if (!blank) return 0;
  SosView sos{};
  mip_sos_view(lp, &sos);
  for (int p = 0; p < sos.members; ++p) {
    const char *name = o->cols.name[sos.index[p]];
    if (std::strchr(name, ' '))
      return refuse_name(env, "Column", name, "an MPS file",
                         "it holds a blank, which the SOS section does not hold");
  }
  return 0;
}

// The names the problem gives (generated ones are sound): refuses the first
// one that the file cannot hold.  0 or -ZLV_ERR_NOT_VALID_IDENTIFIER (printed).
int check_names(Environment *env, const Problem *lp, const MpsOut *o, int hide) {
  const ProblemData *d = o->d;
  auto given = [hide](const char *name) { return !hide && name && name[0]; };
  // The objective's own name, unless a made one replaced it.
  char *objname[1] = {const_cast<char *>(o->objname)};
  char *sets[3] = {};
  int nsets = 0;
  for (char *set : {d->rhsname, d->rngname, d->bndname})
    if (given(set)) sets[nsets++] = set;
  const int row = kMpsNoMarkerWord | kMpsNoDollar;
  const MpsNameList lists[] = {{"Column", o->cols.count, o->cols.name, kMpsNoMarkerWord},
                               {"Row", o->rows.count, o->rows.name, row},
                               {"Rim vector", o->rims.count, o->rims.name, row},
                               {"Objective", o->objname == d->objname ? 1 : 0, objname, row},
                               {"Set", nsets, sets, 0}};
  const char *blank = nullptr;
  int st = mps_check_names(env, lists, 5, o->pairs.width, &blank);
  if (!st) st = check_column_names(env, lp, o, blank != nullptr);
  return st;
}

char write_sense(const ProblemData *d, int i) {
  if (d->sense[i] != 'R') return d->sense[i];
  return d->rngval && d->rngval[i] < 0.0 ? 'L' : 'G';
}

// ROWS: the free rows stand at their recorded positions among all rows.
void write_rows(MpsOut *o) {
  const ProblemData *d = o->d;
  FILE *f = o->file;
  std::fprintf(f, "ROWS\n N  %.255s\n", o->objname);
  int pos = 0;  // position of the next line among all rows, free rows included
  int k = 0;    // next rim vector to look at for a free row
  auto free_rows = [&](bool all) {
    for (; k < d->nrims; ++k) {
      if (d->rimtype[k] != kRimFreeRow) continue;
      if (!all && d->rimind && d->rimind[k] > pos) break;
      std::fprintf(f, " N  %.255s\n", o->rims.name[k]);
      ++pos;
    }
  };
  for (int i = 0; i < d->nrows; ++i, ++pos) {
    free_rows(false);
    std::fprintf(f, " %c  %.255s\n", write_sense(d, i), o->rows.name[i]);
  }
  free_rows(true);
}

// The free-row entries of every column: for column j the pairs
// (rim[p], val[p]) for p in beg[j] .. beg[j+1]-1.
struct FreeRowColumns {
  int *beg;
  int *rim;
  double *val;
};

int gather_free_rows(const ProblemData *d, FreeRowColumns *fr) {
  const int n = d->ncols;
  fr->beg = mem_calloc_n<int>(static_cast<size_t>(n) + 1);
  if (!fr->beg) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < d->nrims; ++k) {
    if (d->rimtype[k] != kRimFreeRow) continue;
    for (int p = d->rimbeg[k]; p < d->rimbeg[k] + d->rimcnt[k]; ++p) ++fr->beg[d->matind[p] + 1];
  }
  for (int j = 0; j < n; ++j) fr->beg[j + 1] += fr->beg[j];
  fr->rim = mem_alloc_n<int>(static_cast<size_t>(fr->beg[n]));
  fr->val = mem_alloc_n<double>(static_cast<size_t>(fr->beg[n]));
  int *fill = mem_alloc_n<int>(static_cast<size_t>(n) + 1);
  if (!fr->rim || !fr->val || !fill) {
    mem_free(fill);
    return ZLV_ERR_NO_MEMORY;
  }
  std::memcpy(fill, fr->beg, sizeof(int) * (static_cast<size_t>(n) + 1));
  for (int k = 0; k < d->nrims; ++k) {
    if (d->rimtype[k] != kRimFreeRow) continue;
    for (int p = d->rimbeg[k]; p < d->rimbeg[k] + d->rimcnt[k]; ++p) {
      const int q = fill[d->matind[p]]++;
      fr->rim[q] = k;
      fr->val[q] = d->matval[p];
    }
  }
  mem_free(fill);
  return 0;
}

void marker_line(MpsOut *o, const char *word) {
  std::fprintf(o->file, "    MARK%04d  'MARKER'                 '%s'\n", o->marker, word);
  o->marker = (o->marker + 1) % kMarkerCycle;
}

bool is_integer_kind(char type) { return type == 'I' || type == 'B' || type == 'N'; }

int write_columns(MpsOut *o) {
  const ProblemData *d = o->d;
  FreeRowColumns fr{};
  const int st = d->nfreerows > 0 ? gather_free_rows(d, &fr) : 0;
  if (st) {
    mem_free(fr.beg);
    mem_free(fr.rim);
    mem_free(fr.val);
    return st;
  }
  std::fputs("COLUMNS\n", o->file);
  bool in_block = false;
  for (int j = 0; j < d->ncols; ++j) {
    const bool integer = d->ctype && is_integer_kind(d->ctype[j]);
    if (integer != in_block) marker_line(o, integer ? "INTORG" : "INTEND");
    in_block = integer;
    const char *col = o->cols.name[j];
    const double c = write_obj(d, j) * d->objsen;
    if (c != 0.0 || d->matcnt[j] == 0) mps_pair(&o->pairs, col, o->objname, c);
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p)
      mps_pair(&o->pairs, col, o->rows.name[d->matind[p]], write_coef(d, p, j));
    mps_pairs_end(&o->pairs);
    for (int q = fr.beg ? fr.beg[j] : 0; fr.beg && q < fr.beg[j + 1]; ++q)
      mps_pair(&o->pairs, col, o->rims.name[fr.rim[q]], fr.val[q]);
    mps_pairs_end(&o->pairs);
  }
  if (in_block) marker_line(o, "INTEND");
  mem_free(fr.beg);
  mem_free(fr.rim);
  mem_free(fr.val);
  return 0;
}

// Every rim vector of the type as a further set named by the vector, its
// entries indexing rows; the section word first when it is still due.
void write_row_rims(MpsOut *o, int type, const char *section, bool *titled) {
  const ProblemData *d = o->d;
  for (int k = 0; k < d->nrims; ++k) {
    if (d->rimtype[k] != type) continue;
    if (!*titled) std::fprintf(o->file, "%s\n", section);
    *titled = true;
    for (int p = d->rimbeg[k]; p < d->rimbeg[k] + d->rimcnt[k]; ++p)
      mps_pair(&o->pairs, o->rims.name[k], o->rows.name[d->rimmatind[p]], d->rimmatval[p]);
    mps_pairs_end(&o->pairs);
  }
}

void write_rhs_ranges(MpsOut *o) {
  const ProblemData *d = o->d;
  bool titled = true;
  std::fputs("RHS\n", o->file);
  for (int i = 0; i < d->nrows; ++i) {
    const double b = write_rhs(d, i);
    if (b != 0.0) mps_pair(&o->pairs, o->rhsname, o->rows.name[i], b);
  }
  mps_pairs_end(&o->pairs);
  write_row_rims(o, kRimRhs, "RHS", &titled);
  titled = false;
  if (d->rngval) {
    std::fputs("RANGES\n", o->file);
    titled = true;
    for (int i = 0; i < d->nrows; ++i)
      if (d->sense[i] == 'R')
        mps_pair(&o->pairs, o->rngname, o->rows.name[i], std::fabs(d->rngval[i]));
    mps_pairs_end(&o->pairs);
  }
  write_row_rims(o, kRimRange, "RANGES", &titled);
}

// The bound lines of one column in one set (see the file's head).
void bound_lines(const MpsOut *o, const char *set, const char *col, double lo, double up,
                 char type) {
  const MpsPairs *p = &o->pairs;
  const bool lo_inf = lo <= -kInfBound;
  const bool up_inf = up >= kInfBound;
  if (type == 'S' || type == 'N') {
    mps_bound_line(p, "SC", set, col, &up);
    if (lo_inf)
      mps_bound_line(p, "MI", set, col, nullptr);
    else
      mps_bound_line(p, "LO", set, col, &lo);
    return;
  }
  if (!lo_inf && lo == 0.0 && up_inf) {
    if (type == 'I' || type == 'B') mps_bound_line(p, "LI", set, col, &lo);
    return;
  }
  if (lo_inf && up_inf) {
    mps_bound_line(p, "FR", set, col, nullptr);
  } else if (lo_inf) {
    mps_bound_line(p, "MI", set, col, nullptr);
    mps_bound_line(p, "UP", set, col, &up);
  } else if (up_inf) {
    mps_bound_line(p, "LO", set, col, &lo);
  } else if (lo == up) {
    mps_bound_line(p, "FX", set, col, &lo);
  } else {
    if (lo != 0.0 || up < 0.0) mps_bound_line(p, "LO", set, col, &lo);
    mps_bound_line(p, "UP", set, col, &up);
  }
}

bool needs_bounds(const ProblemData *d) {
  if (write_has_general_bounds(d)) return true;
  for (int j = 0; d->ctype && j < d->ncols; ++j)
    if (d->ctype[j] != 'C') return true;
  return false;
}

// A lower-bound rim vector and the upper-bound vector after it as one set.
void write_bound_rim(const MpsOut *o, int k, double *lo, double *up, unsigned char *seen) {
  const ProblemData *d = o->d;
  const int n = d->ncols;
  for (int j = 0; j < n; ++j) {
    lo[j] = 0.0;
    up[j] = kInfBound;
    seen[j] = 0;
  }
  const bool paired = k + 1 < d->nrims && d->rimtype[k + 1] == kRimUpper;
  for (int r = k; r <= (paired ? k + 1 : k); ++r) {
    for (int p = d->rimbeg[r]; p < d->rimbeg[r] + d->rimcnt[r]; ++p) {
      const int j = d->rimmatind[p];
      (r == k ? lo : up)[j] = d->rimmatval[p];
      seen[j] = 1;
    }
  }
  for (int j = 0; j < n; ++j)
    if (seen[j]) bound_lines(o, o->rims.name[k], o->cols.name[j], lo[j], up[j], 'C');
}

// title_always: the SOS section, which may not follow RHS or RANGES, comes
// next, so an empty BOUNDS section stands before it.
int write_bounds(MpsOut *o, bool title_always) {
  const ProblemData *d = o->d;
  bool titled = needs_bounds(d);
  if (titled) {
    std::fputs("BOUNDS\n", o->file);
    for (int j = 0; j < d->ncols; ++j)
      bound_lines(o, o->bndname, o->cols.name[j], write_lower(d, j), write_upper(d, j),
                  d->ctype ? d->ctype[j] : 'C');
  }
  double *lo = nullptr;
  double *up = nullptr;
  unsigned char *seen = nullptr;
  int st = 0;
  for (int k = 0; k < d->nrims && !st; ++k) {
    if (d->rimtype[k] != kRimLower) continue;
    if (!lo) {
      lo = mem_alloc_n<double>(static_cast<size_t>(d->ncols));
      up = mem_alloc_n<double>(static_cast<size_t>(d->ncols));
      seen = mem_alloc_n<unsigned char>(static_cast<size_t>(d->ncols));
      if (!lo || !up || !seen) st = ZLV_ERR_NO_MEMORY;
    }
    if (!st && !titled) std::fputs("BOUNDS\n", o->file);
    titled = true;
    if (!st) write_bound_rim(o, k, lo, up, seen);
  }
  if (!st && !titled && title_always) std::fputs("BOUNDS\n", o->file);
  mem_free(lo);
  mem_free(up);
  mem_free(seen);
  return st;
}

int write_sos_and_q(Environment *env, const Problem *lp, MpsOut *o) {
  const ProblemData *d = o->d;
  int st = 0;
  SosView sos{};
  mip_sos_view(lp, &sos);
  if (sos.count > 0) {
    char *buffer = mem_alloc_n<char>(static_cast<size_t>(o->pairs.width) + 1);
    if (!buffer) return ZLV_ERR_NO_MEMORY;
    std::fputs("SOS\n", o->file);
    st = sos_write_section(env, o->file, d->ncols, o->cols.name, sos.count, sos.type, sos.begin,
                           sos.index, sos.weight, sos.priority, o->pairs.width, buffer);
    mem_free(buffer);
  }
  // A zeroed QP keeps its Q, and the file holds it as the LP and SAV files
  // do: the view is a state of the problem, not of its data.
  QView q{};
  if (!st) qp_view(lp, &q);
  if (!st && q.nonzeros > 0)
    st = mps_write_qmatrix(o->file, d->ncols, o->cols.name, d->colscale, d->objsen, o->pairs.width,
                           &q);
  return st;
}

int write_file(Environment *env, const Problem *lp, MpsOut *o) {
  const ProblemData *d = o->d;
  int st = 0;
  // The data name is the model's own name from the file it was read from;
  // the problem name of a model read from a file is that file's path.
  const char *name = d->dataname && d->dataname[0] ? d->dataname : d->name;
  std::fprintf(o->file, "NAME          %.255s\n", name && name[0] ? name : " ");
  write_rows(o);
  st = write_columns(o);
  if (!st) write_rhs_ranges(o);
  SosView sos{};
  mip_sos_view(lp, &sos);
  if (!st) st = write_bounds(o, sos.count > 0);
  if (!st) st = write_sos_and_q(env, lp, o);
  if (!st) std::fputs("ENDATA\n", o->file);
  return st;
}

}  // namespace

int mps_write(Environment *env, Problem *lp, const char *filename, int hide_names) {
  int st = write_enter(env, &lp);
  if (!st) st = write_check_caller_arrays(env, lp, filename);
  MpsOut o{};
  if (!st) {
    o.d = lp->data;
    st = choose_names(env, &o, hide_names);
  }
  if (!st) st = check_names(env, lp, &o, hide_names);
  if (!st) st = write_check_model(env, lp, filename, WriteFile::kMps);
  if (!st) st = write_open(env, filename, &o.file);
  if (!st) {
    o.pairs.file = o.file;
    st = write_file(env, lp, &o);
  }
  file_close(filename, &o.file);
  write_names_free(&o.cols);
  write_names_free(&o.rows);
  write_names_free(&o.rims);
  return st;
}

extern "C" {

ZLV_EXPORT int ZLVmpswrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  return error_return(env, mps_write(env, lp, filename, 0));
}

ZLV_EXPORT int ZLVmpsrewrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  return error_return(env, mps_write(env, lp, filename, 1));
}

}  // extern "C"
