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
