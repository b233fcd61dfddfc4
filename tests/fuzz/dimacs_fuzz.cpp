// libFuzzer target of the DIMACS reader (a leading comment line selects it).
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return net_fuzz_one("c\n", ".min", data, size);
}
