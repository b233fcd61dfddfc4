// What the fuzz targets share: reporting a finding and the environment that
// every input of a run uses.
#pragma once
#include <cstdio>
#include <cstdlib>

#include "zolva.h"

// A finding: named on stderr, then abort() so that libFuzzer keeps the input.
[[noreturn]] inline void finding(const char *what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char *what) {
  if (!ok) finding(what);
}

// One environment for the whole run, opened on first use with the screen
// output off; the target sets its own parameters on it.
inline ZLVenv fuzz_env() {
  static ZLVenv env = [] {
    int st = 0;
    ZLVenv e = ZLVopenZOLVA(&st);
    if (!e) finding("no environment");
    ZLVsetintparam(e, ZLV_PARAM_SCREEN_OUTPUT, 0);
    return e;
  }();
  return env;
}

// ZLVlpopt with presolve's proofs turned into a solution status.  Presolve
// proves some models infeasible or unbounded (ZLV_ERR_PRESOLVE_INFEASIBLE,
// ZLV_ERR_PRESOLVE_INF_OR_UNBD) and leaves no status; a problem with a starting basis skips
// presolve and ends with one.  After such a proof the model is solved once more without presolve,
// which must agree: it ends without an optimum (or refuses the model, as for
// contradictory bounds).  Returns the status of the last ZLVlpopt with the
// solution status in *stat (0 when none).
inline int lpopt_with_verdict(ZLVenv env, ZLVlp lp, int *stat) {
  int rc = ZLVlpopt(env, lp);
  if (rc == ZLV_ERR_PRESOLVE_INF_OR_UNBD || rc == ZLV_ERR_PRESOLVE_INFEASIBLE) {
    int presolve = 1;
    ZLVgetintparam(env, ZLV_PARAM_PRESOLVE, &presolve);
    ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, 0);
    rc = ZLVlpopt(env, lp);
    ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, presolve);
    check(rc != 0 || ZLVgetstat(env, lp) != ZLV_STAT_OPTIMAL,
          "presolve proved infeasible or unbounded a model that solves to an optimum");
  }
  *stat = rc == 0 ? ZLVgetstat(env, lp) : 0;
  return rc;
}
