// Reading SAV files (the layout is described in sav.h): sav_read, which
// ZLVreadcopyprob and the exported readers share.
//
// A SAV file comes from disk and may be damaged or hostile, so nothing in it
// is trusted: every count is bounded before anything is allocated for it,
// arrays grow as their data actually arrives (a file that claims more than
// it holds fails with ZLV_ERR_SAV_TOO_SHORT without first allocating what it claims), and
// every begin, count, index, offset, name, type and basis status is checked
// against the sizes or codes it refers to before the model is handed on
// (ZLV_ERR_SAV_INCOMPATIBLE otherwise).  The counts agree with the problem the model builds (the
// column count with the ranged rows, Q with the structural columns), and
// every number the problem takes is finite.  A SAV file is the image of a
// problem, which may hold any finite number (a network's arc cost of 1e63,
// say): the writer refuses what this reader refuses, so that every file it
// writes reads back.
//
// The byte order: the file is read in one order (the machine's own unless
// ZLV_PARAM_SAV_BYTE_SWAP says otherwise); when the counts at the head of
// the body are implausible, the file is read again in the other order.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "files/file_model.h"
#include "files/name_fields.h"
#include "files/sav.h"
#include "mip/mip.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/unique_names.h"
#include "zolva.h"

namespace {

constexpr int kProductChars = 5;        // the product word that opens the product code
constexpr int64_t kStoreLimit = 2099999999;  // bytes of one name store
constexpr size_t kFirstChunk = 1 << 16;      // entries read before an array grows
constexpr int kImplausible = -1;             // header counts make no sense in this byte order
constexpr int kBodyInts = 14;                // fields 1 to 14 of the body

struct SavReader {
  Environment *env;
  const char *filename;
  FILE *f;
  bool swap;  // the file's byte order is the other one
};

void reverse_items(void *data, size_t size, size_t count) {
  unsigned char *p = static_cast<unsigned char *>(data);
  for (size_t k = 0; k < count; ++k, p += size)
    for (size_t a = 0, b = size - 1; a < b; ++a, --b) {
      const unsigned char t = p[a];
      p[a] = p[b];
      p[b] = t;
    }
}

// count items into data, in the machine's order; 0 or ZLV_ERR_SAV_TOO_SHORT.
int read_block(SavReader &r, void *data, size_t size, size_t count) {
  if (count == 0) return 0;
  if (std::fread(data, size, count, r.f) != count) return ZLV_ERR_SAV_TOO_SHORT;
  if (r.swap && size > 1) reverse_items(data, size, count);
  return 0;
}

// A new array of `entries` items (at least one) holding the next `count`
// items of the file, the rest zero.  It grows with the data read.
template <typename T>
int read_array(SavReader &r, int64_t count, int64_t entries, T **out) {
  *out = nullptr;
  const size_t want = static_cast<size_t>(entries > count ? entries : count);
  const size_t total = static_cast<size_t>(count);
  size_t cap = total < kFirstChunk ? total : kFirstChunk;
  T *a = mem_alloc_n<T>(cap);
  if (!a) return ZLV_ERR_NO_MEMORY;
  for (size_t got = 0; got < total;) {
    if (got == cap) {
      cap = cap * 2 < total ? cap * 2 : total;
      T *grown = mem_realloc_n(a, cap);
      if (!grown) {
        mem_free(a);
        return ZLV_ERR_NO_MEMORY;
      }
      a = grown;
    }
    const int st = read_block(r, a + got, sizeof(T), cap - got);
    if (st) {
      mem_free(a);
      return st;
    }
    got = cap;
  }
  if (want > cap) {
    T *grown = mem_realloc_n(a, want);
    if (!grown) {
      mem_free(a);
      return ZLV_ERR_NO_MEMORY;
    }
    a = grown;
    std::memset(static_cast<void *>(a + cap), 0, sizeof(T) * (want - cap));
  }
  *out = a;
  return 0;
}

// A string: null for length 0, else its bytes, always zero-terminated.
int read_string(SavReader &r, char **out) {
  *out = nullptr;
  unsigned char len = 0;
  int st = read_block(r, &len, 1, 1);
  if (st || len == 0) return st;
  st = read_array(r, len, len + 1, out);
  if (!st) (*out)[len] = '\0';
  return st;
}

int incompatible(SavReader &r) {
  ZLVmsg(r.env->error_channel, error_format(r.env, ZLV_ERR_SAV_INCOMPATIBLE), r.filename);
  return -ZLV_ERR_SAV_INCOMPATIBLE;
}

// ---- Header ---------------------------------------------------------------------------

struct SavHeader {
  // Fields 1 to 14 of the body.
  int32_t basis, ranges, colnames, rownames, rimnames;
  int32_t n, m, nrims, objsen;
  int32_t nc, nr, nz, ks, kz;
  int32_t store[3];  // column, row and rim name store sizes
  // Sections announced by the product code.
  bool mip, qp, cuts, old_mip;
};

bool is_flag(int32_t v) { return v == 0 || v == 1; }
bool within(int64_t v, int64_t hi) { return v >= 0 && v <= hi; }

// Counts that make sense: the byte-order test, and the bounds every later
// allocation and index check relies on.
bool plausible(const SavHeader &h) {
  const uint32_t spaces = static_cast<uint32_t>(h.nc) + static_cast<uint32_t>(h.nr);
  return is_flag(h.basis) && is_flag(h.ranges) && is_flag(h.colnames) && is_flag(h.rownames) &&
         is_flag(h.rimnames) && h.n >= 0 && h.m >= 0 &&
         int64_t{h.n} + h.m <= kSavCountLimit && h.nc >= 0 && h.nz >= 0 &&
         spaces <= static_cast<uint32_t>(kSavCountLimit) && h.nz <= kSavCountLimit &&
         (h.objsen == 1 || h.objsen == -1) && h.nc >= h.n && h.nr >= h.m && h.nrims >= 0 &&
         h.ks >= h.nrims && within(h.ks, kSavCountLimit) && within(h.kz, kSavCountLimit);
}

// The product code and the five names, then the counts; kImplausible when
// the counts make no sense in this byte order.
int read_header(SavReader &r, SavHeader *h, FileModel *m) {
  char *code = nullptr;
  int st = read_string(r, &code);
  const char *own = r.env->product_code;
  const bool ours = !st && code && std::strlen(code) >= kProductChars &&
                    std::strncmp(code, own, kProductChars) == 0;
  if (ours) {
    const size_t len = std::strlen(code);
    h->mip = len >= 8 && std::strncmp(code + 5, "MIP", 3) == 0;
    h->qp = h->mip && len >= 9 && code[8] == 'Q';
    h->cuts = h->qp && len >= 10 && code[9] == 'C';
    h->old_mip = h->mip && std::strcmp(code + len - 3, "2.0") == 0;
  }
  mem_free(code);
  if (!ours) {
    ZLVmsg(r.env->error_channel, error_format(r.env, ZLV_ERR_FILE_NOT_SAV_FILE), r.filename);
    return -ZLV_ERR_FILE_NOT_SAV_FILE;
  }
  for (char **name : {&m->probname, &m->objname, &m->rhsname, &m->rngname, &m->bndname})
    if (!st) st = read_string(r, name);
  int32_t f[kBodyInts];
  if (!st) st = read_block(r, f, sizeof f[0], kBodyInts);
  if (st) return st;
  h->basis = f[0], h->ranges = f[1], h->colnames = f[2], h->rownames = f[3], h->rimnames = f[4];
  h->n = f[5], h->m = f[6], h->nrims = f[7], h->objsen = f[8];
  h->nc = f[9], h->nr = f[10], h->nz = f[11], h->ks = f[12], h->kz = f[13];
  if (!plausible(*h)) return kImplausible;
  st = read_block(r, h->store, sizeof h->store[0], 3);
  if (!st && !(within(h->store[0], kStoreLimit) && within(h->store[1], kStoreLimit) &&
               within(h->store[2], kStoreLimit)))
    return incompatible(r);
  return st;
}

// ---- Checks of what was read --------------------------------------------------------

bool sense_ok(char c, const char *allowed) { return c != '\0' && std::strchr(allowed, c); }

// Entries begin[k] .. begin[k] + count[k] - 1 of `count` vectors lie in
// [0, size) and their indices in [0, limit).
bool vectors_ok(int vectors, const int *begin, const int *count, int64_t size, const int *index,
                int limit) {
  for (int k = 0; k < vectors; ++k) {
    if (begin[k] < 0 || count[k] < 0 || int64_t{begin[k]} + count[k] > size) return false;
    for (int p = begin[k]; p < begin[k] + count[k]; ++p)
      if (index[p] < 0 || index[p] >= limit) return false;
  }
  return true;
}

// Begins of consecutive lists: non-decreasing within [0, total]; the entries
// in use have indices in [0, limit).
bool lists_ok(int lists, const int *begin, int total, const int *index, int limit) {
  int prev = 0;
  for (int k = 0; k < lists; ++k) {
    if (begin[k] < prev || begin[k] > total) return false;
    prev = begin[k];
  }
  for (int p = lists > 0 ? begin[0] : total; p < total; ++p)
    if (index[p] < 0 || index[p] >= limit) return false;
  return true;
}

// Basis statuses: at lower bound, basic, at upper bound, free or superbasic.
bool statuses_ok(int count, const int *status) {
  for (int k = 0; k < count; ++k)
    if (status[k] < COL_AT_LOWER || status[k] > COL_FREE) return false;
  return true;
}

bool chars_ok(int count, const char *text, const char *allowed) {
  for (int k = 0; k < count; ++k)
    if (!sense_ok(text[k], allowed)) return false;
  return true;
}

bool value_ok(double v) { return std::isfinite(v); }

// Values first .. end-1 are finite.
bool values_ok(int first, int end, const double *value) {
  for (int p = first; p < end; ++p)
    if (!value_ok(value[p])) return false;
  return true;
}

// The values of the entries of `count` vectors (begins and counts checked).
bool vector_values_ok(int count, const int *begin, const int *length, const double *value) {
  for (int k = 0; k < count; ++k)
    if (!values_ok(begin[k], begin[k] + length[k], value)) return false;
  return true;
}

// The file's column count against the problem it builds: the structural
// columns, followed by one range column per ranged row when the file holds
// ranges (a writer that had not built them yet writes none).
bool column_count_ok(const SavHeader &h, const char *sense) {
  int ranged = 0;
  for (int i = 0; h.ranges && i < h.m; ++i) ranged += sense[i] == 'R';
  return h.nc == h.n || int64_t{h.nc} == int64_t{h.n} + ranged;
}

// Rim vectors: types 1 to 5; type 1 (free rows) indexes columns through the
// matrix arrays, 2 and 3 (right-hand sides, ranges) rows, 4 and 5 (bounds)
// columns through the rim arrays.
bool rims_ok(const SavHeader &h, const FileModel &m) {
  for (int k = 0; k < h.nrims; ++k) {
    const int type = m.rimtype[k];
    if (type < 1 || type > 5) return false;
    const bool in_matrix = type == 1;
    if (!vectors_ok(1, &m.rimbeg[k], &m.rimcnt[k], in_matrix ? h.nz : h.kz,
                    in_matrix ? m.matind : m.rimind, type == 2 || type == 3 ? h.m : h.n))
      return false;
    if (!vector_values_ok(1, &m.rimbeg[k], &m.rimcnt[k], in_matrix ? m.matval : m.rimval))
      return false;
  }
  return true;
}

// The numbers of the linear model that the problem takes, each finite:
// objective, bounds and matrix of the structural columns, right-hand sides
// and ranges of the rows.
bool linear_values_ok(const SavHeader &h, const FileModel &m) {
  return values_ok(0, h.n, m.obj) && values_ok(0, h.n, m.lb) && values_ok(0, h.n, m.ub) &&
         values_ok(0, h.m, m.rhs) && (!m.rngval || values_ok(0, h.m, m.rngval)) &&
         vector_values_ok(h.n, m.matbeg, m.matcnt, m.matval);
}

// ---- Body ------------------------------------------------------------------------------

// Offsets and store of one side's names.  Each offset must start a
// zero-terminated name inside the store.
int read_names(SavReader &r, int32_t flag, int count, int slots, int32_t store_size,
               char ***names, char **store, int *space) {
  int32_t *offsets = nullptr;
  int st = flag ? read_array(r, count, count, &offsets) : 0;
  if (!st) st = read_array(r, store_size, store_size, store);
  if (!st && flag) {
    const void *nul = store_size > 0 ? memrchr(*store, '\0', static_cast<size_t>(store_size))
                                     : nullptr;
    const int64_t last = nul ? static_cast<const char *>(nul) - *store : -1;
    for (int k = 0; k < count && !st; ++k)
      if (offsets[k] < 0 || offsets[k] > last) st = incompatible(r);
    *names = st ? nullptr : mem_calloc_n<char *>(static_cast<size_t>(slots));
    if (!st && !*names) st = ZLV_ERR_NO_MEMORY;
    for (int k = 0; k < count && !st; ++k) (*names)[k] = *store + offsets[k];
    *space = store_size;
  }
  if (st || !flag) mem_free(*store);
  mem_free(offsets);
  return st;
}

// The objective is named like a row in MPS and LP files, whose readers
// refuse a name that two rows share; the SAV layout keeps it apart.  An
// objective that has the name of one of the file's rows takes, with a
// warning, the first of "obj", "obj1", "obj2", ... that no row has, so that
// the model reads whole and its MPS and LP copies read back.  0 or ZLV_ERR_NO_MEMORY.
int objective_apart_from_rows(SavReader &r, int rows, FileModel *m) {
  if (!m->objname || !m->objname[0] || !m->rowname) return 0;
  char made[kMadeObjectiveRoom];
  const char *chosen = nullptr;
  const int st = objective_name_apart(
      m->objname, "obj", rows, [m](int i) -> const char * { return m->rowname[i]; }, made,
      &chosen);
  if (st || chosen == m->objname) return st;
  char *copy = mem_alloc_n<char>(std::strlen(chosen) + 1);
  if (!copy) return ZLV_ERR_NO_MEMORY;
  std::strcpy(copy, chosen);
  warn_objective_renamed(r.env, m->objname, copy, r.filename);
  mem_free(m->objname);
  m->objname = copy;
  return 0;
}

int read_body(SavReader &r, const SavHeader &h, FileModel *m) {
  int st = 0;
  auto doubles = [&](int64_t count, double **out) {
    if (!st) st = read_array(r, count, count, out);
  };
  auto ints = [&](int64_t count, int64_t entries, int **out) {
    if (!st) st = read_array(r, count, entries, out);
  };
  doubles(h.nc, &m->obj);
  doubles(h.nr, &m->rhs);
  doubles(h.nc, &m->lb);
  doubles(h.nc, &m->ub);
  doubles(h.nz, &m->matval);
  if (!st) st = read_array(r, h.nr, h.nr, &m->sense);
  ints(h.nc, int64_t{h.nc} + 1, &m->matbeg);
  ints(h.nc, h.nc, &m->matcnt);
  ints(h.nz, h.nz, &m->matind);
  if (h.ranges) doubles(h.nr, &m->rngval);
  if (h.ks > 0) {
    for (int **a : {&m->rimrow, &m->rimtype, &m->rimbeg, &m->rimcnt}) ints(h.ks, h.ks, a);
    ints(h.kz, h.kz, &m->rimind);
    doubles(h.kz, &m->rimval);
  }
  if (st) return st;
  m->matbeg[h.nc] = h.nz;
  if (!chars_ok(h.m, m->sense, "LGER") || !column_count_ok(h, m->sense) ||
      !vectors_ok(h.nc, m->matbeg, m->matcnt, h.nz, m->matind, h.m) || !rims_ok(h, *m) ||
      !linear_values_ok(h, *m))
    return incompatible(r);
  st = read_names(r, h.colnames, h.n, h.nc, h.store[0], &m->colname, &m->colstore,
                  &m->colnamespace);
  if (!st)
    st = read_names(r, h.rownames, h.m, h.nr, h.store[1], &m->rowname, &m->rowstore,
                    &m->rownamespace);
  if (!st)
    st = read_names(r, h.rimnames, h.nrims, h.ks, h.store[2], &m->rimname, &m->rimstore,
                    &m->rimnamespace);
  // Names find rows and columns: a file that repeats one is refused.
  if (!st) st = names_check_list(r.env, false, m->colname, h.n);
  if (!st) st = names_check_list(r.env, true, m->rowname, h.m);
  if (!st) st = objective_apart_from_rows(r, h.m, m);
  if (h.basis) {
    ints(h.n, h.n, &m->cstat);
    ints(h.m, h.m, &m->rstat);
    if (!st && !(statuses_ok(h.n, m->cstat) && statuses_ok(h.m, m->rstat))) st = incompatible(r);
  }
  m->ncols = h.n;
  m->nrows = h.m;
  m->nrims = h.nrims;
  m->objsen = h.objsen;
  m->colspace = h.nc > 0 ? h.nc : 1;
  m->rowspace = h.nr > 0 ? h.nr : 1;
  m->nzspace = h.nz > 0 ? h.nz : 1;
  m->rimspace = h.ks;
  m->rimnzspace = h.kz;
  return st;
}

// ---- Sections after the body ---------------------------------------------------------

int read_counts(SavReader &r, int32_t *f, int count) {
  return read_block(r, f, sizeof f[0], static_cast<size_t>(count));
}

// The old layout: types, then set data that is no longer used.
int read_old_mip(SavReader &r, const SavHeader &h, FileModel *m) {
  int32_t f[3];  // type flag, sets, members
  int st = read_counts(r, f, 3);
  if (st) return st;
  if (!is_flag(f[0]) || !within(f[1], kSavCountLimit)) return incompatible(r);
  if (f[0]) st = read_array(r, h.nc, h.nc, &m->ctype);
  // The types are checked as the newer layout checks them.
  if (!st && m->ctype && !chars_ok(h.n, m->ctype, "CIBSN")) return incompatible(r);
  char *types = nullptr;
  int *skipped = nullptr;
  if (!st) st = read_array(r, f[1], f[1], &types);
  if (!st) st = read_array(r, 2 * int64_t{f[1]}, 2 * int64_t{f[1]}, &skipped);
  mem_free(types);
  mem_free(skipped);
  if (!st && f[1] != 0) {
    ZLVmsg(r.env->warning_channel, "File '%s' has old format SOS definitions.\n", r.filename);
    ZLVmsgstr(r.env->warning_channel, "They will be ignored.\n");
  }
  return st;
}

// Set priorities are not negative (the MPS reader's test).
bool priorities_ok(int sets, const int *priority) {
  for (int k = 0; k < sets; ++k)
    if (priority[k] < 0) return false;
  return true;
}

int read_mip(SavReader &r, const SavHeader &h, FileModel *m) {
  if (h.old_mip) return read_old_mip(r, h, m);
  int32_t f[4];  // type flag, priority flag, sets, members
  int st = read_counts(r, f, 4);
  if (st) return st;
  if (!is_flag(f[0]) || !is_flag(f[1]) || !within(f[2], kSavCountLimit) ||
      !within(f[3], kSavCountLimit))
    return incompatible(r);
  const int sets = f[2];
  const int members = f[3];
  if (f[0]) st = read_array(r, h.nc, h.nc, &m->ctype);
  if (!st) st = read_array(r, sets, sets, &m->sostype);
  if (!st && f[1]) st = read_array(r, sets, sets, &m->sospri);
  if (!st) st = read_array(r, sets, int64_t{sets} + 1, &m->sosbeg);
  if (!st) st = read_array(r, members, members, &m->sosind);
  if (!st) st = read_array(r, members, members, &m->soswt);
  if (st) return st;
  m->sosbeg[sets] = members;
  m->nsos = sets;
  m->nsosnz = members;
  if ((m->ctype && !chars_ok(h.n, m->ctype, "CIBSN")) || !chars_ok(sets, m->sostype, "12") ||
      !lists_ok(sets, m->sosbeg, members, m->sosind, h.n) || !values_ok(0, members, m->soswt) ||
      (m->sospri && !priorities_ok(sets, m->sospri)))
    return incompatible(r);
  return 0;
}

// Q column-wise: every entry in a structural column with a row index among
// them and a finite value; the range columns hold none.
bool general_q_ok(const SavHeader &h, const FileModel &m, int qz) {
  if (!vectors_ok(h.nc, m.qbeg, m.qcnt, qz, m.qind, h.n)) return false;
  for (int j = h.n; j < h.nc; ++j)
    if (m.qcnt[j] != 0) return false;
  return vector_values_ok(h.n, m.qbeg, m.qcnt, m.qval);
}

// The per-column arrays get one entry per column of the model's column space
// (read_body set it), which the loader of Q relies on.
int read_qp(SavReader &r, const SavHeader &h, FileModel *m) {
  int32_t f[2];  // nonzeros, general flag
  int st = read_counts(r, f, 2);
  if (st) return st;
  const int qz = f[0];
  if (!within(qz, kSavCountLimit) || !is_flag(f[1]) || (!f[1] && qz > h.nc))
    return incompatible(r);
  if (f[1]) {
    st = read_array(r, h.nc, m->colspace, &m->qbeg);
    if (!st) st = read_array(r, h.nc, m->colspace, &m->qcnt);
    if (!st) st = read_array(r, qz, qz, &m->qind);
    if (!st) st = read_array(r, qz, qz, &m->qval);
    if (!st && !general_q_ok(h, *m, qz)) st = incompatible(r);
  } else if (qz > 0) {
    st = read_array(r, qz, m->colspace, &m->qdiag);  // one entry per column
    if (!st && !values_ok(0, h.n < qz ? h.n : qz, m->qdiag)) st = incompatible(r);
    // Range columns carry no Q, whatever their places in the file hold.
    for (int j = h.n; !st && j < qz; ++j) m->qdiag[j] = 0.0;
  }
  m->qnz = qz;
  m->qspace = qz;
  return st;
}

// One cut set; handed on as a CutSet only when wanted and not empty.
int read_cutset(SavReader &r, const SavHeader &h, bool want, CutSet **set) {
  int32_t f[3];  // present flag, rows, nonzeros
  int st = read_counts(r, f, 3);
  if (st) return st;
  if (!is_flag(f[0]) || !within(f[1], kSavCountLimit) || !within(f[2], kSavCountLimit))
    return incompatible(r);
  if (!f[0]) return 0;
  const int rows = f[1];
  const int nonzeros = f[2];
  double *rhs = nullptr;
  char *sense = nullptr;
  int *begin = nullptr;
  int *index = nullptr;
  double *value = nullptr;
  st = read_array(r, rows, rows, &rhs);
  if (!st) st = read_array(r, rows, rows, &sense);
  if (!st) st = read_array(r, rows, int64_t{rows} + 1, &begin);
  if (!st) st = read_array(r, nonzeros, nonzeros, &index);
  if (!st) st = read_array(r, nonzeros, nonzeros, &value);
  if (!st) {
    begin[rows] = nonzeros;
    if (!chars_ok(rows, sense, "LGE") || !lists_ok(rows, begin, nonzeros, index, h.n) ||
        !values_ok(0, rows, rhs) || !values_ok(begin[0], nonzeros, value))
      st = incompatible(r);
  }
  if (!st && want && rows > 0) {
    const CutRows cut{rows, nonzeros, rhs, sense, begin, index, value};
    st = cutset_from_rows(r.env, &cut, set);
  }
  mem_free(rhs);
  mem_free(sense);
  mem_free(begin);
  mem_free(index);
  mem_free(value);
  return st;
}

// One attempt in one byte order, from opening the file to closing it.
int read_file(SavReader &r, bool want_cutsets, FileModel *m) {
  int st = 0;
  r.f = file_open_read(r.env, r.filename, "rb", ".sav", 0, 1, &st);
  if (!r.f) return st ? st : ZLV_ERR_FILE_READ_OPEN;
  SavHeader h{};
  st = read_header(r, &h, m);
  if (!st) st = read_body(r, h, m);
  if (!st && h.mip) st = read_mip(r, h, m);
  if (!st && h.qp) st = read_qp(r, h, m);
  if (!st && h.cuts) st = read_cutset(r, h, want_cutsets, &m->usercuts);
  if (!st && h.cuts) st = read_cutset(r, h, want_cutsets, &m->lazycons);
  file_close(r.filename, &r.f);
  return st;
}

}  // namespace

int sav_read(Environment *env, const char *filename, bool want_cutsets, FileModel *model) {
  *model = FileModel{};
  if (!filename || !*filename) return ZLV_ERR_NO_FILENAME;
  SavReader r{env, filename, nullptr, run_general(env)->sav_byte_swap != 0};
  int st = read_file(r, want_cutsets, model);
  if (st == kImplausible) {
    file_model_free(model);
    r.swap = !r.swap;
    st = read_file(r, want_cutsets, model);
    if (st == kImplausible) st = incompatible(r);
  }
  if (st) file_model_free(model);
  return st;
}

int sav_model_read(Environment *env, const char *filename, const MpsRequest *, FileModel *model) {
  return sav_read(env, filename, true, model);
}
