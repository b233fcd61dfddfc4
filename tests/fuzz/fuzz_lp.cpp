// libFuzzer target: the LP reader on mutated files.
//
// Each input is written to a file of this process and read with
// ZLVreadcopyprob as an LP file.  A refused file must leave a problem that
// still answers; a read model must be consistent through the queries and
// must be written as LP and as MPS and read back from both with the same
// rows, columns and nonzeros.  A small model is also solved: when optimal,
// each copy must solve to the same optimum.  Every model read is also
// written as LP, MPS and SAV and read back, which must give the same problem
// value for value (or the writer refuses, writing nothing).
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_files.h"
#include "zolva.h"

namespace {

constexpr int kSmallModel = 200;  // rows plus columns of a model that is solved

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ZLVenv env = fuzz_env();
  std::string name;
  int read = 0;
  ZLVlp lp = read_input(env, data, size, ".lp", "LP", &name, &read);
  if (!lp) return 0;
  if (read == 0) {
    check_shape(env, lp);
    check_written_back(env, lp, roundtrip::Form::kLp);
    check_written_back(env, lp, roundtrip::Form::kMps);
    check_written_back(env, lp, roundtrip::Form::kSav);
    double objval = 0.0;
    const bool small = ZLVgetnumcols(env, lp) + ZLVgetnumrows(env, lp) <= kSmallModel;
    const bool optimal = small && solve(env, lp, &objval);
    check_round_trip(env, lp, optimal ? &objval : nullptr, "LP", "_copy.lp");
    check_round_trip(env, lp, optimal ? &objval : nullptr, "MPS", "_copy.mps");
  }
  ZLVfreeprob(env, &lp);
  std::remove(name.c_str());
  return 0;
}
