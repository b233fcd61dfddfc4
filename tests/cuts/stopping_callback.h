// A MIP callback that notes where it was called from and the separator's
// progress (callback information item info), and asks to stop.
#pragma once

#include "zolva.h"

struct StoppingMipCallback {
  int info = 0;
  int calls = 0, wherefrom = 0;
  double progress = -1.0;

  static int stop(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
    auto &w = *static_cast<StoppingMipCallback *>(handle);
    ++w.calls;
    w.wherefrom = wherefrom;
    ZLVgetcallbackinfo(env, cbdata, wherefrom, w.info, &w.progress);
    return 1;
  }
};
