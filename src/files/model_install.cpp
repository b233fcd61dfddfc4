// Installing a model read from a file, all or nothing.
//
// A model goes into a problem in several steps (the linear model with its
// names, the objective name, column types, SOS sets, cut sets, the
// quadratic part, a basis), and any step after the first may fail.  So the
// steps run on a scratch problem of the same environment; only when every
// step succeeded are the target's old contents freed (as freeing the
// problem would) and the scratch problem's contents moved into the target
// record, whose identity (its handle and validity marks) stays.  A failed
// read or install thus leaves the target untouched.
#include "files/model_install.h"

#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "files/file_api.h"
#include "files/file_model.h"
#include "files/standins.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

extern "C" int ZLVcopybase(ZLVenv env, ZLVlp lp, const int *cstat, const int *rstat);

namespace {

int install_basis(Environment *env, Problem *lp, const FileModel *m) {
  if (ZLVcopybase(env, lp, m->cstat, m->rstat) == 0) {
    ZLVmsg(env->warning_channel, "Warning:  File contains basis.  Basis is loaded.\n");
    if (env->general->advanced_start == 0)
      ZLVmsg(env->warning_channel, "Warning:  Advanced indicator is not set.\n");
  } else {
    ZLVmsg(env->warning_channel, "Warning:  File contains basis.  Basis not loaded.\n");
  }
  return 0;
}

// The file's own name for the model (the NAME of an MPS file) is kept as
// the problem's data name, since the problem name becomes the file name.
int install_data_name(Problem *lp, int format, const FileModel *m) {
  if (format != FORMAT_MPS || !m->probname || !m->probname[0]) return 0;
  const size_t len = std::strlen(m->probname);
  char *copy = mem_alloc_n<char>(len + 1);
  if (!copy) return ZLV_ERR_NO_MEMORY;
  std::memcpy(copy, m->probname, len + 1);
  mem_free(lp->data->dataname);
  lp->data->dataname = copy;
  return 0;
}

// Every part of the model into the (scratch) problem, stopping at the first
// failure.
int install_parts(Environment *env, Problem *lp, int format, FileModel *m) {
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
  if (!st && m->qnz > 0) {
    if (m->qbeg) st = qp_load_owned(env, lp, &m->qbeg, &m->qcnt, &m->qind, &m->qval, m->qspace);
    else if (m->qdiag) st = qp_load_sep_owned(env, lp, &m->qdiag);
  }
  if (!st && m->cstat && m->rstat) st = install_basis(env, lp, m);
  return st;
}

// Frees what `to` holds, as freeing the problem would, and moves everything
// `from` holds into it; the record `from` is released.  `to` keeps its
// identity, and a presolve record kept across model changes stays with it.
void take_over(Environment *env, Problem *to, Problem *from) {
  if (lp_is_mip_family(to)) ZLVmsg(env->warning_channel, "Freeing MIP data.\n");
  if (lp_is_qp_family(to)) ZLVmsg(env->warning_channel, "Freeing QP data.\n");
  lp_free_contents(env, &to, 0);
  Problem *const self = to->self;
  Problem *const self2 = to->self2;
  PresolveRecord *const kept = to->presolve;
  *to = *from;
  to->self = self;
  to->self2 = self2;
  if (!to->presolve) to->presolve = kept;
  *from = Problem{};
  env_unregister_object(env, OWNED_PROBLEM, from);
  mem_free(from);
}

}  // namespace

void file_model_trim(Environment *env, int format, FileModel *m) {
  bool integer = m->nsos > 0;
  for (int j = 0; !integer && m->ctype && j < m->ncols; ++j) integer = m->ctype[j] != 'C';
  if (!integer) {
    if (!(format == FORMAT_SAV && m->qnz == 0)) mem_free(m->ctype);
    mem_free(m->sostype);
    mem_free(m->sospri);
    mem_free(m->sosbeg);
    mem_free(m->sosind);
    mem_free(m->soswt);
    m->nsos = 0;
    m->nsosnz = 0;
  }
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

int file_model_install(Environment *env, Problem *lp, int format, FileModel *m,
                       const char *name) {
  // The content of a derived problem belongs to its parent.
  if (!lp_type_is_modifiable(lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  int st = 0;
  Problem *scratch = ZLVcreateprob(env, &st, name);
  if (!scratch) return -st;
  st = install_parts(env, scratch, format, m);
  if (st) {
    ZLVfreeprob(env, &scratch);
    return st;
  }
  take_over(env, lp, scratch);
  return 0;
}
