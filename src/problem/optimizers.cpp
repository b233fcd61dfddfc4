// The optimizer entries that code below them runs, with the defaults that
// report ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD until the entry points register themselves.
#include "problem/optimizers.h"

#include "env/error.h"
#include "zolva.h"

namespace {

int no_optimizer(Environment *env, Problem *) {
  return error_return(env, ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD);
}

int no_hybrid(Environment *env, Problem *lp, int) { return no_optimizer(env, lp); }

const LpOptimizers kNone = {no_optimizer, no_optimizer, no_optimizer, no_hybrid, no_hybrid};

const LpOptimizers *g_optimizers = &kNone;

}  // namespace

void lp_optimizers_register(const LpOptimizers *optimizers) {
  g_optimizers = optimizers ? optimizers : &kNone;
}

const LpOptimizers &lp_optimizers() { return *g_optimizers; }
