// libFuzzer target: random sequences of API calls with the whole problem,
// its MIP data and a loaded problem's arrays compared around every call
// (tests/support/call_sequence.h says what is checked).  Inputs of up to
// 4000 bytes run 60 calls; longer ones, up to 100000 bytes, are long runs
// of 3000 calls (the saved ones are in tests/data/calls: pass them as
// arguments to replay them).  ZOLVA_FUZZ_TRACE set: each call is named.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "call_sequence.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static calls::Sequence sequence = [] {
    const char *dir = std::getenv("TMPDIR");
    return calls::Sequence(fuzz_env(), dir && *dir ? dir : "/tmp",
                           std::getenv("ZOLVA_FUZZ_TRACE") != nullptr);
  }();
  const std::string fault = sequence.run(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "%s\n", fault.c_str());
    finding("a call sequence went wrong");
  }
  return 0;
}
