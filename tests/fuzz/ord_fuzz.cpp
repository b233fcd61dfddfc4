// libFuzzer target of the priority-order file reader and writer (named_fuzz.h).
#include "named_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return named_fuzz_one(NamedFile::kOrder, data, size);
}
