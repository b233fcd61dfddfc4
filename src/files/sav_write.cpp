// Writing SAV files (the layout is described in sav.h): ZLVsavwrite and its
// worker sav_write_file, which the perturbed writers and the presolved-problem
// writer share.
//
// The writer walks the layout once, writing each block with one call and
// stopping at the first short write.  Values are written as the caller gave
// them: while the problem is scaled, the objective, right-hand sides, bounds,
// matrix and Q of the structural columns are unscaled into one scratch array
// (the factors are powers of two, so the caller's values come back bit for
// bit); range columns, rim vectors, cuts and names are written as stored.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/param.h"
#include "env/run_options.h"
#include "files/sav.h"
#include "files/write_check.h"
#include "mip/mip.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/storage.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "zolva.h"

namespace {

constexpr int kStringChars = 254;      // characters of a string that are kept
constexpr int kProductChars = 5;       // the product word leading the product code
constexpr int kBodyInts = 17;          // flags, counts, spaces and store sizes
constexpr int kNoRim = 1;              // rim type whose entries live in the matrix arrays

// The zero-terminated names of one side as offsets into a store: the
// problem's own store when every name lies in it, else a packed copy.
struct NameBlock {
  int flag = 0;
  std::vector<int32_t> offsets;
  const char *store = nullptr;
  int size = 0;
  std::vector<char> packed;
};

void name_block(int count, char **names, const char *store, int space, NameBlock *b) {
  if (!names || !store || count <= 0) return;
  b->flag = 1;
  b->offsets.resize(static_cast<size_t>(count));
  const int64_t end = lp_names_end(count, names, store, space);
  if (end >= 0) {
    for (int k = 0; k < count; ++k) b->offsets[k] = static_cast<int32_t>(names[k] - store);
    b->store = store;
    b->size = static_cast<int>(end);
    return;
  }
  for (int k = 0; k < count; ++k) {
    b->offsets[k] = static_cast<int32_t>(b->packed.size());
    const char *name = names[k] ? names[k] : "";
    b->packed.insert(b->packed.end(), name, name + std::strlen(name) + 1);
  }
  b->store = b->packed.data();
  b->size = static_cast<int>(b->packed.size());
}

// The sizes of the body: NC, NZ, K and KZ as described in sav.h.
struct BodySizes {
  int nc, nz, nrims, rimnz;
};

// Whether the nc columns lie in order, each ending before the next begins,
// as the loaders of the file take them under the data check.
bool columns_in_order(const ProblemData *d, int nc) {
  for (int j = 1; j < nc; ++j)
    if (int64_t{d->matbeg[j - 1]} + d->matcnt[j - 1] > d->matbeg[j]) return false;
  return true;
}

// The matrix arrays as the file holds them.  A problem whose columns lie in
// order (every problem the library lays out) goes out as stored; one over
// the caller's arrays may hold them in any order (the load takes that), and
// its columns are packed in order from position 0, the entries of the free
// rows (type-1 rim vectors, kept in the matrix arrays) after them.
struct SavMatrix {
  const int *beg = nullptr;
  const int *ind = nullptr;
  const double *val = nullptr;
  const int *rimbeg = nullptr;
  std::vector<int> packed_beg, packed_ind, packed_rimbeg;
  std::vector<double> packed_val;
};

void pack_entries(const ProblemData *d, int b, int c, SavMatrix *m) {
  m->packed_ind.insert(m->packed_ind.end(), d->matind + b, d->matind + b + c);
  m->packed_val.insert(m->packed_val.end(), d->matval + b, d->matval + b + c);
}

void pack_matrix(const ProblemData *d, int nc, int nrims, SavMatrix *m) {
  m->packed_beg.resize(static_cast<size_t>(nc));
  for (int j = 0; j < nc; ++j) {
    m->packed_beg[j] = static_cast<int>(m->packed_ind.size());
    pack_entries(d, d->matbeg[j], d->matcnt[j], m);
  }
  if (nrims > 0) m->packed_rimbeg.assign(d->rimbeg, d->rimbeg + nrims);
  for (int k = 0; k < nrims; ++k) {
    if (d->rimtype[k] != kNoRim) continue;
    m->packed_rimbeg[k] = static_cast<int>(m->packed_ind.size());
    pack_entries(d, d->rimbeg[k], d->rimcnt[k], m);
  }
  m->beg = m->packed_beg.data();
  m->ind = m->packed_ind.data();
  m->val = m->packed_val.data();
  if (nrims > 0) m->rimbeg = m->packed_rimbeg.data();
}

BodySizes body_sizes(const ProblemData *d, SavMatrix *m) {
  BodySizes s{d->ncols_rng, 0, 0, 0};
  if (d->rimind && d->rimtype && d->rimbeg && d->rimcnt) s.nrims = d->nrims;
  m->beg = d->matbeg;
  m->ind = d->matind;
  m->val = d->matval;
  m->rimbeg = d->rimbeg;
  if (!columns_in_order(d, s.nc)) pack_matrix(d, s.nc, s.nrims, m);
  for (int j = 0; j < s.nc; ++j)
    if (m->beg[j] + d->matcnt[j] > s.nz) s.nz = m->beg[j] + d->matcnt[j];
  for (int k = 0; k < s.nrims; ++k) {
    const int end = m->rimbeg[k] + d->rimcnt[k];
    int &bound = d->rimtype[k] == kNoRim ? s.nz : s.rimnz;
    if (end > bound) bound = end;
  }
  return s;
}

// One pass over the layout; the first failure sticks and skips the rest.
struct SavWriter {
  Environment *env = nullptr;
  const Problem *lp = nullptr;
  const ProblemData *d = nullptr;
  FILE *f = nullptr;
  int status = 0;
  const double *rowscale = nullptr;  // null while unscaled
  const double *colscale = nullptr;
  std::vector<double> scratch;

  template <typename T>
  void put(const T *data, size_t count) {
    if (!status && count > 0) status = sav_fwrite(f, data, sizeof(T), count);
  }
  template <typename T>
  void put_value(T value) {
    put(&value, 1);
  }
  void put_string(const char *text) {
    unsigned char block[kStringChars + 2];
    size_t len = 0;
    if (text) {
      len = std::strlen(text);
      if (len > kStringChars) len = kStringChars;
      std::memcpy(block + 1, text, len);
      block[len + 1] = '\0';
      ++len;  // the zero byte
    }
    block[0] = static_cast<unsigned char>(len);
    put(block, len + 1);
  }
  // The first count entries of a column array, each unscaled by fix(j, v)
  // for the structural columns.
  template <typename Fix>
  void put_columns(const double *a, int count, Fix fix) {
    if (!colscale) return put(a, static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) scratch[j] = j < d->ncols ? fix(j, a[j]) : a[j];
    put(scratch.data(), static_cast<size_t>(count));
  }
};

void write_header(SavWriter &w) {
  const ProblemData *d = w.d;
  w.put_string(w.env->product_code);
  w.put_string(d->name);
  w.put_string(d->objname);
  w.put_string(d->rhsname);
  w.put_string(d->rngname);
  w.put_string(d->bndname);
}

// The linear model, its rim vectors and names and the basis statuses.
void write_body(SavWriter &w, const BodySizes &s, const SavMatrix &m, const int *cstat,
                const int *rstat) {
  const ProblemData *d = w.d;
  NameBlock cols, rows, rims;
  name_block(d->ncols, d->colname, d->colnamestore, d->colnamespace, &cols);
  name_block(d->nrows, d->rowname, d->rownamestore, d->rownamespace, &rows);
  name_block(s.nrims, d->rimname, d->rimnamestore, d->rimnamespace, &rims);
  const int32_t fields[kBodyInts] = {
      cstat ? 1 : 0, d->rngval ? 1 : 0, cols.flag, rows.flag, rims.flag, d->ncols, d->nrows,
      s.nrims, d->objsen, s.nc, d->nrows, s.nz, s.nrims, s.rimnz, cols.size, rows.size,
      rims.size};
  w.put(fields, kBodyInts);
  const double *r = w.rowscale;
  const double *c = w.colscale;
  w.put_columns(d->obj, s.nc, [&](int j, double v) { return v * c[j]; });
  if (r) {
    for (int i = 0; i < d->nrows; ++i) w.scratch[i] = d->rhs[i] * r[i];
    w.put(w.scratch.data(), static_cast<size_t>(d->nrows));
  } else {
    w.put(d->rhs, static_cast<size_t>(d->nrows));
  }
  // Infinite bounds are not scaled: their kind tells them apart.
  w.put_columns(d->lb, s.nc, [&](int j, double v) {
    const bool finite = d->lbkind ? d->lbkind[j] != kBoundInfinite : v > -kBoundThreshold;
    return finite ? v / c[j] : v;
  });
  w.put_columns(d->ub, s.nc, [&](int j, double v) {
    const bool finite = d->ubkind ? d->ubkind[j] != kBoundInfinite : v < kBoundThreshold;
    return finite ? v / c[j] : v;
  });
  if (c) {
    std::memcpy(w.scratch.data(), m.val, sizeof(double) * static_cast<size_t>(s.nz));
    for (int j = 0; j < d->ncols; ++j)
      for (int p = m.beg[j]; p < m.beg[j] + d->matcnt[j]; ++p)
        w.scratch[p] = m.val[p] * r[m.ind[p]] * c[j];
    w.put(w.scratch.data(), static_cast<size_t>(s.nz));
  } else {
    w.put(m.val, static_cast<size_t>(s.nz));
  }
  w.put(d->sense, static_cast<size_t>(d->nrows));
  w.put(m.beg, static_cast<size_t>(s.nc));
  w.put(d->matcnt, static_cast<size_t>(s.nc));
  w.put(m.ind, static_cast<size_t>(s.nz));
  if (d->rngval) w.put(d->rngval, static_cast<size_t>(d->nrows));
  for (const int *a :
       std::initializer_list<const int *>{d->rimind, d->rimtype, m.rimbeg, d->rimcnt})
    w.put(a, static_cast<size_t>(s.nrims));
  w.put(d->rimmatind, static_cast<size_t>(s.rimnz));
  w.put(d->rimmatval, static_cast<size_t>(s.rimnz));
  for (const NameBlock *b : {&cols, &rows, &rims}) {
    w.put(b->offsets.data(), b->offsets.size());
    w.put(b->store, static_cast<size_t>(b->size));
  }
  if (cstat) {
    w.put(cstat, static_cast<size_t>(d->ncols));
    w.put(rstat, static_cast<size_t>(d->nrows));
  }
}

// Column types and SOS sets.
void write_mip(SavWriter &w, int nc) {
  SosView sos;
  mip_sos_view(w.lp, &sos);
  const int32_t fields[4] = {w.d->ctype ? 1 : 0, sos.priority ? 1 : 0, sos.count, sos.members};
  w.put(fields, 4);
  if (w.d->ctype) w.put(w.d->ctype, static_cast<size_t>(nc));
  if (sos.count == 0) return;
  w.put(sos.type, static_cast<size_t>(sos.count));
  if (sos.priority) w.put(sos.priority, static_cast<size_t>(sos.count));
  w.put(sos.begin, static_cast<size_t>(sos.count));
  w.put(sos.index, static_cast<size_t>(sos.members));
  w.put(sos.weight, static_cast<size_t>(sos.members));
}

// Q, unscaled by the factors of its two columns; range columns have no
// entries.  A general Q goes out in the layout its loader takes, column
// after column from position 0: the stored one may hold a column's entries
// after a later column's, free places between them and the begin of an
// empty column anywhere (a change of Q moves entries to where there is
// room), which the data check of the loader refuses.  The arrays keep the
// stored length, the free places after the entries (zeros): a Q without
// entries still reads back as the problem's Q.
void write_qp(SavWriter &w, int nc) {
  QView q;
  qp_view(w.lp, &q);
  const int n = w.d->ncols;
  const double *c = w.colscale;
  if (q.nonzeros > 0 && q.general) {
    std::vector<int32_t> begin(static_cast<size_t>(nc), 0);
    std::vector<int32_t> count(static_cast<size_t>(nc), 0);
    std::vector<int32_t> index(static_cast<size_t>(q.nonzeros), 0);
    std::vector<double> value(static_cast<size_t>(q.nonzeros), 0.0);
    int next = 0;
    for (int j = 0; j < nc; ++j) {
      begin[j] = next;
      if (j >= n) continue;
      count[j] = q.count[j];
      for (int p = q.begin[j]; p < q.begin[j] + q.count[j]; ++p, ++next) {
        index[next] = q.index[p];
        value[next] = c ? q.value[p] * c[q.index[p]] * c[j] : q.value[p];
      }
    }
    const int32_t fields[2] = {q.nonzeros, 1};
    w.put(fields, 2);
    w.put(begin.data(), begin.size());
    w.put(count.data(), count.size());
    w.put(index.data(), index.size());
    w.put(value.data(), value.size());
    return;
  }
  // A separable Q is written as one value per column of the file: its
  // array may be longer (spare column space) than the reader takes.
  const int count = q.nonzeros > 0 ? nc : 0;
  const int32_t fields[2] = {count, 0};
  w.put(fields, 2);
  if (count == 0) return;
  // Range columns carry no Q: values for the structural columns only.
  std::vector<double> value(static_cast<size_t>(count), 0.0);
  std::copy(q.value, q.value + std::min(count, n), value.begin());
  for (int j = 0; c && j < count && j < n; ++j) value[j] *= c[j] * c[j];
  w.put(value.data(), value.size());
}

void write_cutset(SavWriter &w, const CutSet *set) {
  CutRows rows;
  cutset_rows(set, &rows);
  const int32_t fields[3] = {set ? 1 : 0, rows.rows, rows.nonzeros};
  w.put(fields, 3);
  if (!set) return;
  w.put(rows.rhs, static_cast<size_t>(rows.rows));
  w.put(rows.sense, static_cast<size_t>(rows.rows));
  w.put(rows.begin, static_cast<size_t>(rows.rows));
  w.put(rows.index, static_cast<size_t>(rows.nonzeros));
  w.put(rows.value, static_cast<size_t>(rows.nonzeros));
}

}  // namespace

int sav_fwrite(FILE *f, const void *data, size_t size, size_t count) {
  return std::fwrite(data, size, count, f) == count ? 0 : ZLV_ERR_UNABLE_WRITE_SAV_FILE_DISK;
}

int sav_write_file(Environment *env, Problem *lp, const char *filename) {
  if (!filename || !*filename) return ZLV_ERR_NO_FILENAME;
  const ProblemData *d = lp->data;
  int st = write_check_caller_arrays(env, lp, filename);
  if (st) return st;
  SavMatrix matrix;
  const BodySizes sizes = body_sizes(d, &matrix);
  st = write_check_model(env, lp, filename, WriteFile::kSav);
  if (st) return st;
  FILE *f = file_open_write(filename, "wb", 1);
  if (!f) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), filename);
    return -ZLV_ERR_FILE_WRITE_OPEN;
  }
  SavWriter w;
  w.env = env;
  w.lp = lp;
  w.d = d;
  w.f = f;
  // The start's statuses go along only while advanced starts are on.
  const bool basis = start_has_basis(lp) && run_general(env)->advanced_start;
  const int *cstat = basis ? lp->start->colstat : nullptr;
  const int *rstat = basis ? lp->start->rowstat : nullptr;
  if (lp_is_scaled(lp)) {
    w.rowscale = d->rowscale;
    w.colscale = d->colscale;
    size_t most = static_cast<size_t>(sizes.nc);
    for (int k : {d->nrows, sizes.nz})
      if (static_cast<size_t>(k) > most) most = static_cast<size_t>(k);
    w.scratch.resize(most);
  }
  write_header(w);
  write_body(w, sizes, matrix, cstat, rstat);
  write_mip(w, sizes.nc);
  write_qp(w, sizes.nc);
  write_cutset(w, d->usercuts);
  write_cutset(w, d->lazycons);
  if (!w.status && std::fflush(f) != 0) w.status = ZLV_ERR_UNABLE_WRITE_SAV_FILE_DISK;
  file_close(filename, &f);
  return w.status;
}

extern "C" {

ZLV_EXPORT int ZLVsavwrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_is_valid_in(env, lp) ? lp_flush_cache(env, lp) : ZLV_ERR_NO_PROBLEM;
  if (!st) st = sav_write_file(env, lp, filename);
  return error_return(env, st);
}

}  // extern "C"
