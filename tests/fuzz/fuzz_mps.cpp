// libFuzzer target: the MPS reader on mutated files.
//
// Each input is written to a file of this process and read with
// ZLVreadcopyprob (the reader works on files).  A refused file must leave a
// problem that still answers; a read model must be consistent through the
// queries (counts, one entry per row and column, indices in range) and must
// solve without failure; the solve's end must be a verdict or a limit.
// A model that reads and solves optimally is also written back as MPS and
// read again: the copy must have the same shape and the same optimum (as
// a minimization: the file holds the equivalent minimization).  Every model
// read is also written as MPS, LP and SAV and read back, which must give the
// same problem value for value as the format keeps values (or the writer
// refuses, writing nothing).
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_files.h"
#include "zolva.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ZLVenv env = fuzz_env();
  std::string name;
  int read = 0;
  ZLVlp lp = read_input(env, data, size, ".mps", "MPS", &name, &read);
  if (!lp) return 0;
  if (read == 0) {
    check_shape(env, lp);
    check_written_back(env, lp, roundtrip::Form::kMps);
    check_written_back(env, lp, roundtrip::Form::kLp);
    check_written_back(env, lp, roundtrip::Form::kSav);
    double objval = 0.0;
    if (solve(env, lp, &objval)) check_round_trip(env, lp, &objval, "MPS", "_copy.mps");
  }
  ZLVfreeprob(env, &lp);
  std::remove(name.c_str());
  return 0;
}
