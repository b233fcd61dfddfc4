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

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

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

int scratch_open(Environment *env, Problem *target, const char *name, Problem **scratch) {
  *scratch = nullptr;
  if (!lp_type_is_modifiable(target)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  int st = 0;
  *scratch = ZLVcreateprob(env, &st, name);
  return *scratch ? 0 : -st;
}

int scratch_close(Environment *env, Problem *target, Problem **scratch, int status) {
  if (status == 0)
    take_over(env, target, *scratch);
  else
    ZLVfreeprob(env, scratch);
  *scratch = nullptr;
  return status;
}
