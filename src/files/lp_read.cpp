// The LP reader's driver: it opens the input, reads the sections in file
// order (objective, constraint sections, bounds, type sections, SOS) and
// assembles the arrays handed back:
//
// - the objective, right-hand sides and senses, sized to what was read plus
//   the room the caller asked for;
// - the matrix, turned from the rows into columns, each column's row
//   indices ascending and a column repeated in a row summed into one entry;
// - row names, "c%d" for rows without a label, checked for repeats;
// - bounds and column types, applying the bound and type lists in file
//   order; SOS sets, quadratic terms and cut sets when asked for;
// - column names, each array of names with one store behind it.
//
// Interactive input (no file name) reads standard input line by line; a line
// that fails is undone and asked for again on the prompt channel.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "env/param.h"
#include "env/run_options.h"
#include "files/lp_read.h"
#include "files/mps_field.h"
#include "files/model_services.h"
#include "zolva.h"

namespace {

constexpr int kRowSpaceLimit = 8203124;    // largest row space parameter a row store can reach
constexpr int kSpaceLimit = 262499999;     // largest array size
constexpr long long kStoreLimit = 2099999999;  // largest name store
constexpr int kCutRows = 100;              // initial room of the user-cut and lazy stores
constexpr int kCutNonzeros = 1000;
constexpr int kColNameBytes = 17;          // initial name pool per column
constexpr int kColStep = 12000;            // column names: doubling below, by this above
constexpr int kNameBuffer = 256;           // objective and right-hand-side name buffers
constexpr int kRepeatPrintLimit = 20;      // repeated-row errors printed
constexpr double kFixedWidth = 1e-10;      // bounds closer than this fix a column
constexpr double kInfinity = 1e20;
constexpr const char *kStdinName = "<stdin>";

int check_space_parameters(const Environment *env) {
  const GeneralParamBlock *g = run_general(env);
  const int qp_space = param_current_int(env, ZLV_PARAM_QP_NZ_SPACE, 0);
  if (g->read_row_space > kRowSpaceLimit || 2LL * g->read_col_space > kSpaceLimit ||
      g->read_nz_space > kSpaceLimit || qp_space > kSpaceLimit)
    return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  return 0;
}

int reader_init(LpReader *rd) {
  const GeneralParamBlock *g = run_general(rd->env);
  lpfile_build_classes(&rd->classes);
  rd->objsen = 1;
  int st = lpfile_rowstore_create(&rd->rows, g->read_row_space, g->read_nz_space);
  if (!st) st = lpfile_rowstore_create(&rd->cuts, kCutRows, kCutNonzeros);
  if (!st) st = lpfile_rowstore_create(&rd->lazy, kCutRows, kCutNonzeros);
  if (st) return st;
  const int cols = g->read_col_space;
  rd->cols = nametab_create(cols, kColNameBytes * cols, 'x', 1, &st);
  if (st) return st;
  nametab_set_grow_mode(rd->cols, 0);
  nametab_set_name_growth(rd->cols, kColStep);
  nametab_set_pool_growth(rd->cols, kColNameBytes * kColStep);
  // The lists start with this room and grow as they fill.
  rd->bounds.cap = 2 * cols + 1;
  rd->types.cap = cols + 1;
  rd->quad.headcap = cols;
  rd->quad.cap = param_current_int(rd->env, ZLV_PARAM_QP_NZ_SPACE, 0);
  LpBoundList *b = &rd->bounds;
  LpTypeList *t = &rd->types;
  LpQuadLists *q = &rd->quad;
  const bool ok = mps_resize(b->col, b->cap) && mps_resize(b->kind, b->cap) &&
                  mps_resize(b->val, b->cap) && mps_resize(t->col, t->cap) &&
                  mps_resize(t->letter, t->cap) && mps_resize(q->head, q->headcap + 1) &&
                  mps_resize(q->other, q->cap + 1) && mps_resize(q->value, q->cap + 1) &&
                  mps_resize(q->next, q->cap + 1);
  return ok ? 0 : ZLV_ERR_NO_MEMORY;
}

void reader_free(LpReader *rd) {
  lpfile_rowstore_free(&rd->rows);
  lpfile_rowstore_free(&rd->cuts);
  lpfile_rowstore_free(&rd->lazy);
  nametab_free(&rd->cols);
  lpfile_quad_free(&rd->quad);
  mem_free(rd->bounds.col);
  mem_free(rd->bounds.kind);
  mem_free(rd->bounds.val);
  mem_free(rd->types.col);
  mem_free(rd->types.letter);
  mem_free(rd->sos.type);
  mem_free(rd->sos.beg);
  mem_free(rd->sos.member);
  mem_free(rd->sos.weight);
}

char *name_buffer(const char *text) {
  char *b = mem_calloc_n<char>(kNameBuffer);
  if (b) std::snprintf(b, kNameBuffer, "%s", text);
  return b;
}

// Moves the objective, parsed into the constraint store, into its own
// array (one entry per column, repeated columns added up) and takes its label.
int take_objective(LpReader *rd, double **obj, int *ncols, FileModel *m) {
  *ncols = nametab_count(rd->cols);
  *obj = mem_calloc_n<double>(static_cast<size_t>(*ncols));
  if (!*obj) return ZLV_ERR_NO_MEMORY;
  LpRowStore *s = &rd->rows;
  for (int k = 0; k < s->nnz; ++k) (*obj)[s->ind[k]] += s->val[k];
  if (nametab_count(s->names) > 0)
    std::snprintf(m->objname, kNameBuffer, "%s", nametab_name(s->names, 0));
  lpfile_rowstore_clear(s);
  return 0;
}

// Reads the sections after the objective in their order.
int read_sections(LpReader *rd, int code) {
  while (code != LP_END && code != LP_EOF && code != LP_ERROR) {
    switch (code) {
      case LP_SUBJECT_TO:
      case LP_USER_CUTS:
      case LP_LAZY:
        code = lpfile_read_rows(rd, code);
        break;
      case LP_BOUNDS:
        code = lpfile_read_bounds(rd);
        break;
      case LP_SOS: {
        code = lpfile_read_sos(rd);
        LpSosArrays *a = &rd->sos;
        if (code != LP_ERROR) {
          a->beg[a->nsets] = a->nmembers;
          sos_default_weights(rd->env, a->nsets, a->beg, a->weight);
        }
        return code;
      }
      default:
        code = lpfile_read_type_sections(rd, code);
        break;
    }
  }
  return code;
}

// ---- Assembly ------------------------------------------------------------------

int space_of(long long count, int extra, int *space) {
  const long long s = count + extra;
  if (s > kSpaceLimit) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  *space = s < 1 ? 1 : static_cast<int>(s);
  return 0;
}

template <typename T>
T *alloc_filled(int n, T fill) {
  T *a = mem_alloc_n<T>(static_cast<size_t>(n));
  if (a)
    for (int k = 0; k < n; ++k) a[k] = fill;
  return a;
}

// Entries per column of the rows, a column repeated in a row counted once.
// mark has one entry per column.
long long count_columns(const LpRowStore *s, int *count, int *mark, int ncols) {
  for (int j = 0; j < ncols; ++j) mark[j] = -1;
  long long total = 0;
  for (int i = 0; i < s->nrows; ++i)
    for (int k = s->beg[i]; k < s->beg[i + 1]; ++k) {
      const int j = s->ind[k];
      if (mark[j] == i) continue;
      mark[j] = i;
      ++count[j];
      ++total;
    }
  return total;
}

// Entries whose terms cancelled (x - x) leave the matrix, as a term with a
// zero coefficient never enters it; the columns close up behind them.
void drop_cancelled_entries(int ncols, FileModel *m) {
  int next = 0;
  for (int j = 0; j < m->colspace; ++j) {
    const int begin = m->matbeg[j];
    const int end = j < ncols ? begin + m->matcnt[j] : begin;
    m->matbeg[j] = next;
    for (int p = begin; p < end; ++p) {
      if (m->matval[p] == 0.0) continue;
      m->matind[next] = m->matind[p];
      m->matval[next++] = m->matval[p];
    }
    if (j < ncols) m->matcnt[j] = next - m->matbeg[j];
  }
}

// The column-wise matrix of the constraint rows (lpfile_rows_to_columns):
// begin offsets by prefix sums, then the entries placed row by row.
int rows_to_columns(const LpRowStore *s, int ncols, FileModel *m, const MpsRequest *req) {
  m->matbeg = alloc_filled(m->colspace, 0);
  m->matcnt = alloc_filled(m->colspace, 0);
  int *mark = mem_alloc_n<int>(static_cast<size_t>(ncols));
  int *pos = mem_alloc_n<int>(static_cast<size_t>(ncols));
  int st = (!m->matbeg || !m->matcnt || !mark || !pos) ? ZLV_ERR_NO_MEMORY : 0;
  if (!st) {
    const long long nnz = count_columns(s, m->matcnt, mark, ncols);
    st = space_of(nnz, req->extra_nz, &m->nzspace);
    int next = 0;
    for (int j = 0; j < m->colspace; ++j) {
      m->matbeg[j] = next;
      if (j < ncols) next += m->matcnt[j];
    }
    if (!st) {
      m->matind = mem_alloc_n<int>(static_cast<size_t>(m->nzspace));
      m->matval = mem_alloc_n<double>(static_cast<size_t>(m->nzspace));
      if (!m->matind || !m->matval) st = ZLV_ERR_NO_MEMORY;
    }
  }
  if (!st) {
    for (int j = 0; j < ncols; ++j) {
      mark[j] = -1;
      m->matcnt[j] = 0;
    }
    for (int i = 0; i < s->nrows; ++i)
      for (int k = s->beg[i]; k < s->beg[i + 1]; ++k) {
        const int j = s->ind[k];
        if (mark[j] == i) {
          m->matval[pos[j]] += s->val[k];
          continue;
        }
        mark[j] = i;
        pos[j] = m->matbeg[j] + m->matcnt[j]++;
        m->matind[pos[j]] = i;
        m->matval[pos[j]] = s->val[k];
      }
    drop_cancelled_entries(ncols, m);
  }
  mem_free(mark);
  mem_free(pos);
  return st;
}

// One array of names and its store (lpfile_names_to_arrays): slots pointers
// (null beyond the names), the names end to end and extra bytes more.  A
// store of 0 bytes leaves both null.
int names_to_arrays(const NameTable *t, int slots, int extra, char ***names, char **store,
                    int *size) {
  const int n = nametab_count(t);
  long long bytes = extra;
  for (int i = 0; i < n; ++i) bytes += static_cast<long long>(std::strlen(nametab_name(t, i))) + 1;
  if (bytes > kStoreLimit) {
    *size = static_cast<int>(bytes > INT32_MAX ? INT32_MAX : bytes);
    return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  }
  *size = static_cast<int>(bytes);
  if (bytes == 0) return 0;
  *names = mem_calloc_n<char *>(static_cast<size_t>(slots));
  *store = mem_alloc_n<char>(static_cast<size_t>(bytes));
  if (!*names || !*store) return ZLV_ERR_NO_MEMORY;
  return n > 0 ? nametab_copy_range(t, *names, *store, *size, nullptr, 0, n - 1) : 0;
}

// Row names: "c%d" for rows without a label; then every repeated name
// (and an objective named like a row) is an error, ZLV_ERR_ROW_REPEATS, the first few
// printed.
int row_names(LpReader *rd, const MpsRequest *req, FileModel *m) {
  NameTable *t = rd->rows.names;
  const int n = rd->rows.nrows;
  constexpr size_t kPlaceholderBytes = 12;  // the placeholder with its terminator
  for (int i = 0; i < n; ++i)
    if (std::strcmp(t->names[i], kLpUnnamedRow) == 0)
      std::snprintf(t->names[i], kPlaceholderBytes, "c%u", static_cast<unsigned>(i) + 1u);
  int *index = mem_alloc_n<int>(static_cast<size_t>(n));
  if (!index) return ZLV_ERR_NO_MEMORY;
  for (int i = 0; i < n; ++i) index[i] = i;
  mps_sort_names(n, t->names, index);
  Environment *env = rd->env;
  int repeats = 0;
  auto repeat = [env, &repeats](const char *name) {
    if (++repeats <= kRepeatPrintLimit)
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_ROW_REPEATS), name);
  };
  for (int k = 1; k < n; ++k)
    if (std::strcmp(t->names[index[k - 1]], t->names[index[k]]) == 0) repeat(t->names[index[k]]);
  if (mps_find_name(env, t->names, m->objname, index, n) >= 0) repeat(m->objname);
  mem_free(index);
  if (repeats > kRepeatPrintLimit)
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_ROW_REPEATS_MESSAGES_NOT_PRINTED),
           repeats - kRepeatPrintLimit);
  if (repeats) return -ZLV_ERR_ROW_REPEATS;
  return names_to_arrays(t, m->rowspace, req->extra_rowname, &m->rowname, &m->rowstore,
                         &m->rownamespace);
}

// Bounds from the bound list; with column types, the type list applied
// after them.
int bounds_and_types(LpReader *rd, const MpsRequest *req, FileModel *m) {
  m->lb = alloc_filled(m->colspace, 0.0);
  m->ub = alloc_filled(m->colspace, kInfinity);
  if (!m->lb || !m->ub) return ZLV_ERR_NO_MEMORY;
  const LpBoundList *b = &rd->bounds;
  for (int k = 0; k < b->count; ++k) {
    if (b->kind[k] != 'U') m->lb[b->col[k]] = b->val[k];
    if (b->kind[k] != 'L') m->ub[b->col[k]] = b->val[k];
  }
  if (!req->want_ctype) return 0;
  m->ctype = alloc_filled(m->colspace, 'C');
  char *marked = alloc_filled(m->colspace, '\0');  // columns with a bound statement
  if (!m->ctype || !marked) {
    mem_free(marked);
    return ZLV_ERR_NO_MEMORY;
  }
  for (int k = 0; k < b->count; ++k) marked[b->col[k]] = 1;
  bool odd_binary = false;
  const LpTypeList *t = &rd->types;
  for (int k = 0; k < t->count; ++k) {
    const int j = t->col[k];
    double &lo = m->lb[j];
    double &up = m->ub[j];
    char &type = m->ctype[j];
    switch (t->letter[k]) {
      case 'I':
        if (!marked[j]) up = 1.0;
        type = (!marked[j] || (lo == 0.0 && up == 1.0)) ? 'B' : 'I';
        break;
      case 'B':
        type = 'B';
        if (std::fabs(up - lo) < kFixedWidth) {
          if (lo != 0.0 && lo != 1.0) odd_binary = true;
        } else if (marked[j]) {
          if (lo != 0.0 || up != 1.0) odd_binary = true;
        } else {
          lo = 0.0;
          up = 1.0;
        }
        break;
      case 'G':
        type = type == 'S' ? 'N' : 'I';
        break;
      default:
        type = type == 'I' ? 'N' : 'S';
        break;
    }
  }
  mem_free(marked);
  if (odd_binary)
    ZLVmsg(rd->env->warning_channel,
           "Warning:  Binary variables declared with bounds other than 0 and 1.\n");
  return 0;
}

template <typename T>
int copy_exact(const T *src, int n, T **out) {
  *out = mem_alloc_n<T>(static_cast<size_t>(n));
  if (!*out) return ZLV_ERR_NO_MEMORY;
  std::memcpy(*out, src, sizeof(T) * static_cast<size_t>(n));
  return 0;
}

int sos_out(const LpSosArrays *a, FileModel *m) {
  if (a->nsets == 0) return 0;
  m->nsos = a->nsets;
  m->nsosnz = a->nmembers;
  int st = copy_exact(a->type, a->nsets, &m->sostype);
  if (!st) st = copy_exact(a->beg, a->nsets + 1, &m->sosbeg);
  if (!st) st = copy_exact(a->member, a->nmembers, &m->sosind);
  if (!st) st = copy_exact(a->weight, a->nmembers, &m->soswt);
  return st;
}

// The quadratic terms column by column (lpfile_quad_to_columns).
int quad_out(const LpQuadLists *q, const MpsRequest *req, FileModel *m) {
  m->qnz = q->count;
  if (q->count == 0) return 0;
  const long long space = static_cast<long long>(q->count) + req->extra_q;
  if (space > kSpaceLimit) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  m->qspace = static_cast<int>(space);
  m->qbeg = mem_alloc_n<int>(static_cast<size_t>(m->colspace));
  m->qcnt = mem_alloc_n<int>(static_cast<size_t>(m->colspace));
  m->qind = mem_alloc_n<int>(static_cast<size_t>(m->qspace));
  m->qval = mem_alloc_n<double>(static_cast<size_t>(m->qspace));
  if (!m->qbeg || !m->qcnt || !m->qind || !m->qval) return ZLV_ERR_NO_MEMORY;
  int next = 0;
  for (int j = 0; j < m->colspace; ++j) {
    m->qbeg[j] = next;
    for (int t = j < q->nheads ? q->head[j] : -1; t >= 0; t = q->next[t]) {
      m->qind[next] = q->other[t];
      m->qval[next] = q->value[t];
      ++next;
    }
    m->qcnt[j] = next - m->qbeg[j];
  }
  return 0;
}

// objective: the coefficients of the first objective_cols columns (the
// columns the objective met).
int assemble(LpReader *rd, const MpsRequest *req, int want_cuts, const char *display,
             const double *objective, int objective_cols, FileModel *m) {
  const int ncols = nametab_count(rd->cols);
  const LpRowStore *rs = &rd->rows;
  m->ncols = ncols;
  m->nrows = rs->nrows;
  m->objsen = rd->objsen;
  int st = space_of(ncols, req->extra_cols, &m->colspace);
  if (!st) st = space_of(rs->nrows, req->extra_rows, &m->rowspace);
  if (st) return st;
  m->obj = alloc_filled(m->colspace, 0.0);
  m->rhs = mem_alloc_n<double>(static_cast<size_t>(m->rowspace));
  m->sense = mem_alloc_n<char>(static_cast<size_t>(m->rowspace));
  if (!m->obj || !m->rhs || !m->sense) return ZLV_ERR_NO_MEMORY;
  std::memcpy(m->obj, objective, sizeof(double) * static_cast<size_t>(objective_cols));
  std::memcpy(m->rhs, rs->rhs, sizeof(double) * static_cast<size_t>(rs->nrows));
  std::memcpy(m->sense, rs->sense, static_cast<size_t>(rs->nrows));
  st = rows_to_columns(rs, ncols, m, req);
  if (!st) st = row_names(rd, req, m);
  if (!st && want_cuts && rd->cuts.nrows > 0)
    st = lpfile_rowstore_to_cutset(&rd->cuts, &m->usercuts);
  if (!st && want_cuts && rd->lazy.nrows > 0)
    st = lpfile_rowstore_to_cutset(&rd->lazy, &m->lazycons);
  if (!st) st = bounds_and_types(rd, req, m);
  if (!st && req->want_sos) st = sos_out(&rd->sos, m);
  if (!st && req->want_q) st = quad_out(&rd->quad, req, m);
  if (!st)
    st = names_to_arrays(rd->cols, m->colspace, req->extra_colname, &m->colname, &m->colstore,
                         &m->colnamespace);
  if (st) return st;
  Channel *warn = rd->env->warning_channel;
  if ((rd->types.count > 0 && !req->want_ctype) || (rd->sos.nsets > 0 && !req->want_sos))
    ZLVmsg(warn, "Problem %.255s contains integer variable declarations, ignored.\n", display);
  if (rd->quad.count > 0 && !req->want_q)
    ZLVmsg(warn, "Problem %.255s contains quadratic objective coefficients, ignored.\n", display);
  return 0;
}

// Reads and assembles with a reader made for the stream.
int read_and_assemble(LpReader *rd, const MpsRequest *req, int want_cuts, const char *display,
                      FileModel *out) {
  int st = reader_init(rd);
  if (st) return st;
  double *objective = nullptr;
  int objective_cols = 0;
  int code = lpfile_read_objective(rd);
  if (code != LP_ERROR) {
    st = take_objective(rd, &objective, &objective_cols, out);
    if (st) code = LP_ERROR, rd->status = st;
  }
  if (code != LP_ERROR) code = read_sections(rd, code);
  if (code == LP_ERROR) {
    st = rd->status ? rd->status : ZLV_ERR_NO_MEMORY;
  } else {
    if (code != LP_END) ZLVmsg(rd->env->warning_channel, "Warning: 'End' missing.\n");
    st = assemble(rd, req, want_cuts, display, objective, objective_cols, out);
  }
  mem_free(objective);
  return st;
}

}  // namespace

int lp_read_stream(Environment *env, Channel *prompt, FILE *file, const char *display_name,
                   int interactive, const MpsRequest *req, int want_cuts, FileModel *out) {
  *out = FileModel{};
  out->objname = name_buffer("obj");
  out->rhsname = name_buffer("rhs");
  LpReader *rd = mem_calloc_n<LpReader>(1);
  int st = (!out->objname || !out->rhsname || !rd) ? ZLV_ERR_NO_MEMORY : 0;
  if (!st) {
    rd->env = env;
    rd->prompt = prompt;
    rd->file = file;
    rd->interactive = interactive;
    st = read_and_assemble(rd, req, want_cuts, display_name, out);
    lpfile_report_dropped_warnings(rd);
  }
  if (rd) reader_free(rd);
  mem_free(rd);
  if (st) file_model_free(out);
  return st;
}

int lp_format_read(Environment *env, Channel *prompt, const char *filename,
                   const MpsRequest *req, int want_cuts, FileModel *out) {
  *out = FileModel{};
  const int st = check_space_parameters(env);
  if (st) return st;
  if (!filename || !filename[0]) {
    ZLVmsg(prompt, "Enter new problem ['end' on a separate line terminates]:\n");
    ZLVflushchannel(env, prompt);
    return lp_read_stream(env, prompt, stdin, kStdinName, 1, req, want_cuts, out);
  }
  int open_status = 0;
  FILE *f = file_open_read(env, filename, "r", ".lp", 0, 1, &open_status);
  if (!f) return open_status ? open_status : ZLV_ERR_NO_MEMORY;
  int read_status = lp_read_stream(env, prompt, f, filename, 0, req, want_cuts, out);
  // A file that could not be read to its end (compressed data corrupt or cut
  // short) looked like a shorter file to the parser: its read error wins.
  const int close_status = file_close_read(env, filename, &f);
  if (close_status) {
    if (!read_status) file_model_free(out);
    read_status = close_status;
  }
  return read_status;
}

int lp_model_read(Environment *env, const char *filename, const MpsRequest *room,
                  FileModel *out) {
  return lp_format_read(env, nullptr, filename, room, 1, out);
}
