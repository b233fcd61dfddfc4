// The file side of the API: reading a model file of any of the four formats
// into a problem (with the choice of the format), writing a problem by file
// type, and reading the auxiliary files (basis, priority order, MIP start,
// SOS sets, quadratic matrix) by the names of an existing problem.
#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "files/bas.h"
#include "files/file_api.h"
#include "files/file_model.h"
#include "files/lp_read.h"
#include "files/model_install.h"
#include "files/mps_read.h"
#include "files/par.h"
#include "files/sav.h"
#include "files/model_services.h"
#include "files/write_common.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/services.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "zolva.h"

// After the environment check, the exported calls work as a chain on one status: a working step
// runs while st is 0, so a failure skips the later ones and falls through to the frees and
// error_return. Reading a model chooses a format, fills a FileModel, trims it and installs it in a
// scratch problem. The auxiliary readers check the problem, flush its cache, read into temporary
// arrays and pass these to the matching copy or load call. Internal statuses have the opposite
// sign to the results of the ZLV calls used here, hence the minus before those calls.
extern "C" int ZLVcopystart(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat,
                            const double *cprim, const double *rprim, const double *cdual,
                            const double *rdual);
extern "C" int ZLVcopybase(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat);

namespace {

// Sizes the type buffer of ZLVwriteprob, which adds one for the terminator, and bounds what
// writer_type stores there. A longer keyword for writing needs this raised first.
constexpr int kTypeMaxChars = 3;  // a file type word for writing

// Matches by leading letters, without the equal-length test that same_word_nocase adds for
// writing. 0 is free to mean "no format" because the FileFormat values start at 1.
int format_of_type_word(const char *type) {
  if (text_starts_with_nocase("LP", type)) return FORMAT_LP;
  if (text_starts_with_nocase("MPS", type)) return FORMAT_MPS;
  if (text_starts_with_nocase("PAR", type)) return FORMAT_PAR;
  if (text_starts_with_nocase("SAV", type)) return FORMAT_SAV;
  return 0;
}

// Compares the tail of the name with each suffix. No suffix in the table is the tail of another,
// so the order of the entries does not matter.
int format_of_suffix(const char *name) {
  static const struct {
    const char *suffix;
    int format;
  } kSuffixes[] = {
      {".LP", FORMAT_LP},       {".MPS", FORMAT_MPS},     {".PAR", FORMAT_PAR},
      {".SAV", FORMAT_SAV},     {".LP.GZ", FORMAT_LP},    {".LP.Z", FORMAT_LP},
      {".MPS.GZ", FORMAT_MPS},  {".MPS.Z", FORMAT_MPS},   {".PAR.GZ", FORMAT_PAR},
      {".PAR.Z", FORMAT_PAR},   {".SAV.GZ", FORMAT_SAV},  {".SAV.Z", FORMAT_SAV},
  };
  const size_t len = std::strlen(name);
  for (const auto &s : kSuffixes) {
    const size_t n = std::strlen(s.suffix);
    // The length test keeps the pointer from starting before the name. For "model.lp.gz" (11
    // characters) and ".LP.GZ" (6) the comparison starts at offset 5, the first dot.
    if (len >= n && suffix_equal_nocase(s.suffix, name + len - n)) return s.format;
  }
  return 0;
}

// The format by the file's first byte (the file is opened and closed here).
int format_of_content(Environment *env, const char *name, int *format) {
  int status = 0;
  FILE *f = file_open_read(env, name, "rb", nullptr, 1, 1, &status);
  // A null file with a zero status still has to be reported as a failure, so the general open
  // error stands in.
  if (!f) return status ? status : ZLV_ERR_FILE_READ_OPEN;
  // Room for the first byte plus the ten read after a newline. Unsigned, so that the test for
  // bytes of 128 and above works.
  unsigned char head[11];
  const size_t got = std::fread(head, 1, 1, f);
  *format = 0;
  // An empty file leaves *format at 0 and ends as ZLV_ERR_BAD_FILETYPE, as does a first byte that
  // none of the branches knows, such as 'R'.
  if (got == 1) {
    const unsigned char c = head[0];
    // A newline can begin either a SAV or an LP file, so the next ten bytes are read and the first
    // five compared with the product code. Fewer than ten bytes, or no product code to compare
    // with, means LP.
    if (c == '\n') {
      const size_t more = std::fread(head + 1, 1, 10, f);
      const bool sav = more == 10 && env->product_code &&
                       std::strncmp(reinterpret_cast<const char *>(head + 1), env->product_code,
                                    5) == 0;
      *format = sav ? FORMAT_SAV : FORMAT_LP;
    } else if (c < 32 || c >= 128) {
      *format = FORMAT_SAV;
    } else if (c == '*' || c == 'N' || c == 'n') {
      *format = FORMAT_MPS;
    } else if (c == ' ' || c == '\\' || c == 'M' || c == 'm') {
      *format = FORMAT_LP;
    }
  }
  // The file is closed before the verdict is given, and a failure in closing outranks an
  // unrecognized format.
  const int read_status = file_close_read(env, name, &f);
  if (read_status) return read_status;
  return *format ? 0 : ZLV_ERR_BAD_FILETYPE;
}

// Asks the reader for spare room beyond the model's own size, taken from the growth parameters, so
// that the arrays can be larger than the counts. The PAR reader is not given the request.
int read_model(Environment *env, const char *name, int format, FileModel *model) {
  const GeneralParamBlock *g = run_general(env);
  MpsRequest room{};
  room.want_ctype = 1;
  room.want_sos = 1;
  room.want_q = 1;
  room.extra_cols = g->col_growth;
  room.extra_rows = g->row_growth;
  room.extra_nz = g->nz_growth;
  // Name room grows in step with the spare columns: a col_growth of 100 asks for 1700 extra here.
  room.extra_colname = 17 * g->col_growth;
  room.extra_rowname = 17 * g->row_growth;
  room.extra_q = param_current_int(env, ZLV_PARAM_QP_NZ_GROWTH, 0);
  switch (format) {
    case FORMAT_MPS:
      return mps_read_file(env, name, &room, model);
    case FORMAT_LP:
      return lp_model_read(env, name, &room, model);
    case FORMAT_PAR:
      return par_model_read(env, name, model);
    default:
      return sav_model_read(env, name, &room, model);
  }
}

// Drops the parts of the model that are not installed.
void trim_model(Environment *env, int format, FileModel *m) {
  // The model counts as integer when it has SOS sets or at least one column type other than 'C'.
  // The scan stops at the first such column.
  bool integer = m->nsos > 0;
  for (int j = 0; !integer && m->ctype && j < m->ncols; ++j) integer = m->ctype[j] != 'C';
  if (!integer) {
    // A SAV model without a quadratic part keeps even an all-'C' ctype array, and install_model
    // then installs it. Otherwise an all-continuous array is dropped.
    if (!(format == FORMAT_SAV && m->qnz == 0)) mem_free(m->ctype);
    mem_free(m->sostype);
    mem_free(m->sospri);
    mem_free(m->sosbeg);
    mem_free(m->sosind);
    mem_free(m->soswt);
    m->nsos = 0;
    m->nsosnz = 0;
  }
  // Has to follow the block above, which removes an all-'C' ctype and relies on mem_free leaving
  // the pointer null. With types "CCC" and qnz 4 the quadratic part therefore stays; with "CIC" it
  // is dropped with the warning.
  if (m->qnz > 0 && m->ctype) {
    ZLVmsg(env->warning_channel, "Problem contains quadratic objective coefficients, ignored.\n");
    mem_free(m->qbeg);
    mem_free(m->qcnt);
    mem_free(m->qind);
    mem_free(m->qval);
    mem_free(m->qdiag);
    m->qnz = 0;
  }
}

// A basis that cannot be loaded is reported as a warning and does not fail the read: the result is
// 0 in both cases, so install_model still succeeds.
int install_basis(Environment *env, Problem *lp, const FileModel *m) {
  if (ZLVcopybase(env, lp, m->cstat, m->rstat) == 0) {
    ZLVmsg(env->warning_channel, "Warning:  File contains basis.  Basis is loaded.\n");
    if (run_general(env)->advanced_start == 0)
      ZLVmsg(env->warning_channel, "Warning:  Advanced indicator is not set.\n");
  } else {
    ZLVmsg(env->warning_channel, "Warning:  File contains basis.  Basis not loaded.\n");
  }
  return 0;
}

// The file's own name for the model (the NAME of an MPS file) is kept as
// the problem's data name, since the problem name becomes the file name.
int install_data_name(Problem *lp, int format, const FileModel *m) {
  // A missing or empty name leaves the problem's present data name alone.
  if (format != FORMAT_MPS || !m->probname || !m->probname[0]) return 0;
  const size_t len = std::strlen(m->probname);
  // The copy is made before the old name is freed, so running out of memory leaves the old name in
  // place.
  char *copy = mem_alloc_n<char>(len + 1);
  if (!copy) return ZLV_ERR_NO_MEMORY;
  std::memcpy(copy, m->probname, len + 1);
  mem_free(lp->data->dataname);
  lp->data->dataname = copy;
  return 0;
}

// Installs the model into a (scratch) problem already named after the file,
// stopping at the first failure.
int install_model(Environment *env, Problem *lp, int format, FileModel *m) {
  // Rows and columns go in first, because the later parts are given per column or per row, or
  // refer to columns by index.
  int st = -ZLVcopylpwnames(env, lp, m->ncols, m->nrows, m->objsen, m->obj, m->rhs, m->sense,
                            m->matbeg, m->matcnt, m->matind, m->matval, m->lb, m->ub, m->rngval,
                            m->colname, m->rowname);
  if (!st) st = install_data_name(lp, format, m);
  if (!st) st = -ZLVcopyobjname(env, lp, m->objname);
  if (!st && m->ctype) st = -ZLVcopyctype(env, lp, m->ctype);
  if (!st && m->nsos > 0)
    st = -ZLVcopysos(env, lp, m->nsos, m->nsosnz, m->sostype, m->sospri, m->sosbeg, m->sosind,
                     m->soswt);
  if (!st && (m->usercuts || m->lazycons))
    st = mip_install_cutsets(env, lp, m->usercuts, m->lazycons);
  // The quadratic arrays are passed by address so that the loader can take them over;
  // file_model_free later frees whatever is still in the model. qbeg is tested first, and qdiag is
  // used only when there is no column-wise matrix.
  if (!st && m->qnz > 0) {
    // The readers size the per-column arrays by the model's column space.
    if (m->qbeg)
      st = qp_load_owned(env, lp, &m->qbeg, &m->qcnt, &m->qind, &m->qval, m->qspace, m->colspace);
    else if (m->qdiag)
      st = qp_load_sep_owned(env, lp, &m->qdiag, m->colspace);
  }
  // The basis goes in last, and only when the file gave statuses for both columns and rows.
  if (!st && m->cstat && m->rstat) st = install_basis(env, lp, m);
  return st;
}

// Puts the type word into out, which must hold kTypeMaxChars + 1 characters. A given type is only
// checked for length here; whether it is a known word is decided in ZLVwriteprob. Without one, the
// word is taken from the file name.
int writer_type(const char *name, const char *type, char *out) {
  if (type) {
    if (std::strlen(type) > static_cast<size_t>(kTypeMaxChars)) return ZLV_ERR_BAD_FILETYPE;
    std::strcpy(out, type);
    return 0;
  }
  const char *last = std::strrchr(name, '.');
  if (!last) return ZLV_ERR_BAD_FILETYPE;
  const char *begin = last + 1;
  const char *end = name + std::strlen(name);
  // For a compressed name the word lies between the last two dots. In "p.mps.gz" last is at offset
  // 5 and prev steps back to offset 2, just after the first dot, which gives "mps".
  if (is_compressed_name(name)) {
    const char *prev = last;
    while (prev > name && prev[-1] != '.') --prev;
    // There is no second dot, as in "model.gz", so the name does not tell what is inside the
    // compressed file.
    if (prev == name) return ZLV_ERR_BAD_FILETYPE;
    begin = prev;
    end = last;
  }
  // Keeps the copy and its terminator within out. This also rejects long endings such as
  // "model.backup".
  if (end - begin > kTypeMaxChars) return ZLV_ERR_BAD_FILETYPE;
  std::memcpy(out, begin, static_cast<size_t>(end - begin));
  out[end - begin] = '\0';
  return 0;
}

// The length test turns the leading-letters comparison into a whole-word one, so "RLP" and "LP"
// cannot be taken for each other.
bool same_word_nocase(const char *keyword, const char *word) {
  return std::strlen(keyword) == std::strlen(word) && text_starts_with_nocase(keyword, word);
}

// Checks common to the readers of auxiliary files keyed by column names.
int mip_aux_checks(Environment *env, Problem *lp) {
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if (!lp_is_mip(lp)) return ZLV_ERR_NOT_MIP;
  // The flush comes before the names are tested and before the callers size their arrays by ncols,
  // so that both see the problem with its cached changes applied.
  int st = lp_flush_cache(env, lp);
  if (!st && !lp_has_colnames(lp)) st = ZLV_ERR_NO_NAMES_EXIST;
  return st;
}

// Checks common to ZLVreadcopyqp and ZLVreadloadqp.
int qp_aux_checks(Environment *env, Problem *lp, bool caller_memory) {
  // Validity is tested first because the tests that follow look into the problem. caller_memory
  // says which kind of problem the calling function accepts: false for ZLVreadcopyqp, true for
  // ZLVreadloadqp.
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if ((lp_is_caller_memory(lp) != 0) != caller_memory) return ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  if (!lp_type_is_modifiable(lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (lp_is_mip(lp)) return ZLV_ERR_NOT_FOR_MIP;
  int st = lp_flush_cache(env, lp);
  if (!st && !lp_has_colnames(lp)) st = ZLV_ERR_NO_NAMES_EXIST;
  return st;
}

// A QP file holds Q in the minimizing form, as its writer writes it: a
// maximization's Q negated.  A maximizing problem takes it back negated, so
// that a file written from a problem reads back into it as the same Q.
void qp_file_to_sense(const Problem *lp, const int *beg, const int *cnt, double *val) {
  // Works in place, so it must run exactly once on freshly read values, before they are loaded.
  // Only the cnt[j] entries from beg[j] on are touched: with beg {0, 3} and cnt {2, 1}, entries 0,
  // 1 and 3 change sign and the gap at 2 stays.
  const ProblemData *d = lp->data;
  if (d->objsen >= 0) return;
  for (int j = 0; j < d->ncols; ++j)
    for (int p = beg[j]; p < beg[j] + cnt[j]; ++p) val[p] = -val[p];
}

}  // namespace

// May change cstat as well as x, so the caller has to install both arrays together afterwards.
void complete_basis_values(const Problem *lp, int *cstat, double *x) {
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols; ++j) {
    // An infinite bound is stored unscaled: test its kind before unscaling.
    const bool lo_finite = d->lbkind ? d->lbkind[j] != kBoundInfinite : d->lb[j] > -ZLV_INFBOUND;
    const bool up_finite = d->ubkind ? d->ubkind[j] != kBoundInfinite : d->ub[j] < ZLV_INFBOUND;
    // Stored bounds are the caller's bounds times the column scale: a stored 6 with scale 2 comes
    // out as 3. Without scaling the divisor is 1.
    const double scale = d->colscale ? d->colscale[j] : 1.0;
    const double lo = lo_finite ? d->lb[j] / scale : -ZLV_INFBOUND;
    const double up = up_finite ? d->ub[j] / scale : ZLV_INFBOUND;
    if (cstat[j] == COL_AT_UPPER && up_finite) {
      x[j] = up;
    } else if (cstat[j] == COL_AT_LOWER && lo_finite) {
      x[j] = lo;
    } else if (cstat[j] != COL_BASIC && cstat[j] != COL_FREE) {
      // The lower bound is preferred when both are finite.
      if (lo_finite) {
        cstat[j] = COL_AT_LOWER;
        x[j] = lo;
      } else if (up_finite) {
        cstat[j] = COL_AT_UPPER;
        x[j] = up;
      } else {
        cstat[j] = COL_FREE;
        x[j] = 0.0;
      }
    }
  }
}

// A given type word is final: an unknown one is an error and does not fall back to the name. A
// known suffix decides without opening the file, so a missing file is then noticed only by the
// reader.
int file_choose_format(Environment *env, const char *name, const char *type, int *format) {
  if (type) {
    *format = format_of_type_word(type);
    return *format ? 0 : ZLV_ERR_BAD_FILETYPE;
  }
  *format = format_of_suffix(name);
  if (*format) return 0;
  return format_of_content(env, name, format);
}

// Also called for a model that was merely zeroed or partly filled, as after an early failure in
// ZLVreadcopyprob. An array added to FileModel must be freed here too, since the final reset would
// otherwise lose its pointer.
void file_model_free(FileModel *m) {
  mem_free(m->obj);
  mem_free(m->rhs);
  mem_free(m->sense);
  mem_free(m->matbeg);
  mem_free(m->matcnt);
  mem_free(m->matind);
  mem_free(m->matval);
  mem_free(m->lb);
  mem_free(m->ub);
  mem_free(m->rngval);
  mem_free(m->probname);
  mem_free(m->objname);
  mem_free(m->rhsname);
  mem_free(m->rngname);
  mem_free(m->bndname);
  mem_free(m->colname);
  mem_free(m->colstore);
  mem_free(m->rowname);
  mem_free(m->rowstore);
  mem_free(m->rimrow);
  mem_free(m->rimtype);
  mem_free(m->rimbeg);
  mem_free(m->rimcnt);
  mem_free(m->rimind);
  mem_free(m->rimval);
  mem_free(m->rimname);
  mem_free(m->rimstore);
  mem_free(m->ctype);
  mem_free(m->sostype);
  mem_free(m->sospri);
  mem_free(m->sosbeg);
  mem_free(m->sosind);
  mem_free(m->soswt);
  mem_free(m->qbeg);
  mem_free(m->qcnt);
  mem_free(m->qind);
  mem_free(m->qval);
  mem_free(m->qdiag);
  cutset_free(&m->usercuts);
  cutset_free(&m->lazycons);
  mem_free(m->cstat);
  mem_free(m->rstat);
  *m = FileModel{};
}

extern "C" {

ZLV_EXPORT int ZLVreadcopyprob(ZLVenv env, ZLVlp lp, const char *filename, const char *filetype) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = 0;
  // The order matters: the caller-memory test looks into the problem, so it runs only for a valid
  // one.
  if (!lp_is_valid_in(env, lp)) st = ZLV_ERR_NO_PROBLEM;
  else if (lp_is_caller_memory(lp)) st = ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  else if (!filename) st = ZLV_ERR_NULL_POINTER;
  int format = 0;
  if (!st) st = file_choose_format(env, filename, filetype, &format);
  FileModel model{};
  if (!st) st = read_model(env, filename, format, &model);
  // Everything goes into a scratch problem first, which replaces the
  // problem's content only when all of it went in.
  Problem *scratch = nullptr;
  if (!st) {
    // Trimming comes before the installation, which goes by the pointers and counts left in the
    // model.
    trim_model(env, format, &model);
    st = scratch_open(env, lp, filename, &scratch);
  }
  if (!st) st = install_model(env, scratch, format, &model);
  // Runs whenever a scratch problem exists, after a failed installation too, and is given the
  // status so that it knows whether the content may replace that of lp.
  if (scratch) st = scratch_close(env, lp, &scratch, st);
  file_model_free(&model);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVwriteprob(ZLVenv env, ZLVlp lp, const char *filename, const char *filetype) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_is_valid_in(env, lp) ? lp_flush_cache(env, lp) : ZLV_ERR_NO_PROBLEM;
  if (!st && !filename) st = ZLV_ERR_NO_FILENAME;
  char type[kTypeMaxChars + 1];
  // The buffer is filled only on success, so the word comparisons below must stay behind the
  // status test.
  if (!st) st = writer_type(filename, filetype, type);
  if (!st) {
    if (same_word_nocase("MPS", type)) st = -ZLVmpswrite(env, lp, filename);
    else if (same_word_nocase("RMP", type) || same_word_nocase("REW", type))
      st = -ZLVmpsrewrite(env, lp, filename);
    else if (same_word_nocase("LP", type)) st = -ZLVlpwrite(env, lp, filename);
    else if (same_word_nocase("RLP", type)) st = -ZLVlprewrite(env, lp, filename);
    else if (same_word_nocase("SAV", type)) st = -ZLVsavwrite(env, lp, filename);
    else st = ZLV_ERR_BAD_FILETYPE;
  }
  // An unknown word and a name without a usable suffix both end here, where the message lists the
  // accepted types.
  if (st == ZLV_ERR_BAD_FILETYPE)
    st = write_bad_type(env, "a problem are MPS, REW or RMP (MPS with generated names), LP, "
                             "RLP (LP with generated names) and SAV, each optionally .gz");
  return error_return(env, st);
}

ZLV_EXPORT int ZLVreadcopybase(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  // The problem is passed by address, so everything below, including the array sizes, uses the
  // problem it resolves to.
  int st = lp_resolve_parent_in(env, &lp) ? lp_flush_cache(env, lp) : ZLV_ERR_NO_PROBLEM;
  if (!st && (!lp_has_colnames(lp) || !lp_has_rownames(lp))) st = ZLV_ERR_NO_NAMES_EXIST;
  int *cstat = nullptr;
  int *rstat = nullptr;
  double *x = nullptr;
  double *rx = nullptr;
  if (!st) {
    cstat = mem_alloc_n<int>(static_cast<size_t>(lp->data->ncols));
    rstat = mem_alloc_n<int>(static_cast<size_t>(lp->data->nrows));
    if (!cstat || !rstat) st = ZLV_ERR_NO_MEMORY;
  }
  if (!st) st = bas_read_with_values(env, lp, filename, cstat, rstat, &x, &rx);
  if (!st) {
    // Without both value arrays only the statuses are installed. Completion has to precede
    // ZLVcopystart because it may move a status to another bound.
    if (x && rx) complete_basis_values(lp, cstat, x);
    st = -ZLVcopystart(env, lp, cstat, rstat, x, rx, nullptr, nullptr);
  }
  mem_free(cstat);
  mem_free(rstat);
  mem_free(x);
  mem_free(rx);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVreadcopyorder(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = mip_aux_checks(env, lp);
  int *index = nullptr;
  int *priority = nullptr;
  int *direction = nullptr;
  if (!st) {
    // One entry per column is the most the arrays can hold; count tells how many were filled.
    const size_t n = static_cast<size_t>(lp->data->ncols);
    index = mem_alloc_n<int>(n);
    priority = mem_alloc_n<int>(n);
    direction = mem_alloc_n<int>(n);
    if (!index || !priority || !direction) st = ZLV_ERR_NO_MEMORY;
  }
  int count = 0;
  if (!st)
    st = ord_read_copy(env, filename, lp->data->ncols, lp->data->colname, &count, index,
                       priority, direction);
  if (!st) st = -ZLVcopyorder(env, lp, count, index, priority, direction);
  // An order file without entries is not an error: the copy call is still made with count 0, and
  // the user is warned.
  if (!st && count == 0)
    ZLVmsg(env->warning_channel,
           "Warning: no priority order values read, no priority order loaded.\n");
  mem_free(index);
  mem_free(priority);
  mem_free(direction);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVreadcopymipstart(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = mip_aux_checks(env, lp);
  int *index = nullptr;
  double *value = nullptr;
  if (!st) {
    // Sized for a value for every column; a start may give fewer, and count carries the actual
    // number.
    const size_t n = static_cast<size_t>(lp->data->ncols);
    index = mem_alloc_n<int>(n);
    value = mem_alloc_n<double>(n);
    if (!index || !value) st = ZLV_ERR_NO_MEMORY;
  }
  int count = 0;
  if (!st) st = mst_read_copy(env, filename, lp->data->ncols, lp->data->colname, &count, index, value);
  if (!st) st = -ZLVcopymipstart(env, lp, count, index, value);
  if (!st && count == 0)
    ZLVmsg(env->warning_channel, "Warning: no MIP start values read, no MIP start loaded.\n");
  mem_free(index);
  mem_free(value);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVreadcopysos(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = 0;
  if (!lp_type_is_modifiable(lp) || !lp_made_in(env, lp)) st = ZLV_ERR_NOT_SINGLE_PROBLEM;
  else if (!lp_is_valid(lp)) st = ZLV_ERR_NO_PROBLEM;
  if (!st) st = lp_flush_cache(env, lp);
  if (!st && lp_is_qp(lp)) st = ZLV_ERR_NOT_FOR_QP;
  if (!st && !lp_has_colnames(lp)) st = ZLV_ERR_NO_NAMES_EXIST;
  // Unlike the order and MIP start readers, this accepts a problem without column types, unless it
  // lies in the caller's memory.
  if (!st && !lp->data->ctype && lp_is_caller_memory(lp)) st = ZLV_ERR_NOT_MIP;
  int nsos = 0;
  int nsosnz = 0;
  char *type = nullptr;
  int *priority = nullptr;
  int *begin = nullptr;
  int *index = nullptr;
  double *weight = nullptr;
  if (!st)
    st = -ZLVsosread(env, filename, lp->data->ncols, lp->data->colname, &nsos, &nsosnz, &type,
                     &priority, &begin, &index, &weight);
  if (!st) st = -ZLVcopysos(env, lp, nsos, nsosnz, type, priority, begin, index, weight);
  // The arrays made by ZLVsosread belong to this function and are freed on success as well as on
  // failure.
  mem_free(type);
  mem_free(priority);
  mem_free(begin);
  mem_free(index);
  mem_free(weight);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVreadcopyqp(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = qp_aux_checks(env, lp, false);
  int *beg = nullptr;
  int *cnt = nullptr;
  int *ind = nullptr;
  double *val = nullptr;
  // Goes in as the spare room wanted and is then passed to the loader as the size of the arrays.
  int qsize = param_current_int(env, ZLV_PARAM_QP_NZ_GROWTH, 0);
  if (!st)
    st = -ZLVqpread(env, filename, lp->data->ncols, lp->data->colspace, lp->data->colname, &beg,
                    &cnt, &ind, &val, &qsize);
  if (!st) qp_file_to_sense(lp, beg, cnt, val);
  if (!st)
    st = qp_load_owned(env, lp, &beg, &cnt, &ind, &val, qsize, lp->data->colspace);
  // These frees run after success too. The loader got the addresses of the pointers, so an array
  // it keeps must be null here by now.
  mem_free(beg);
  mem_free(cnt);
  mem_free(ind);
  mem_free(val);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVreadloadqp(ZLVenv env, ZLVlp lp, const char *filename, int **qmatbeg,
                             int **qmatcnt, int **qmatind, double **qmatval, int *qmatspace) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  // The outputs are written, so they must be given.
  int st = (!qmatbeg || !qmatcnt || !qmatind || !qmatval || !qmatspace) ? ZLV_ERR_NULL_POINTER
                                                                        : 0;
  if (!st) st = qp_aux_checks(env, lp, true);
  int *beg = nullptr;
  int *cnt = nullptr;
  int *ind = nullptr;
  double *val = nullptr;
  // Read before the null check has had its effect, hence the test. The 0 is never used for
  // reading, as st is already set in that case.
  int qsize = qmatspace ? *qmatspace : 0;
  if (!st)
    st = -ZLVqpread(env, filename, lp->data->ncols, lp->data->colspace, lp->data->colname, &beg,
                    &cnt, &ind, &val, &qsize);
  if (!st) qp_file_to_sense(lp, beg, cnt, val);
  if (!st) st = -ZLVloadquad(env, lp, beg, cnt, ind, val, qsize);
  // On success the arrays are not freed, since they are handed to the caller along with the loaded
  // problem. On failure they are released, and the outputs below rely on mem_free leaving null
  // pointers.
  if (st) {
    mem_free(beg);
    mem_free(cnt);
    mem_free(ind);
    mem_free(val);
    qsize = 0;
  }
  // Outputs are written after a failure as well, as null pointers and size 0, but none is written
  // when one of the addresses is missing.
  if (qmatbeg && qmatcnt && qmatind && qmatval && qmatspace) {
    *qmatbeg = beg;
    *qmatcnt = cnt;
    *qmatind = ind;
    *qmatval = val;
    *qmatspace = qsize;
  }
  return error_return(env, st);
}

}  // extern "C"
