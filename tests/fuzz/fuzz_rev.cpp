// libFuzzer target: revise files applied to a loaded model.
//
// A small MPS model with ranges, bounds, a free row and a second right-hand
// side is read into a problem; the input is written to a file and applied
// with ZLVmpsrevise.  Whatever the status (a failing section keeps what it
// applied before), the problem must stay consistent through the queries,
// keep its row and column names unique, and be written as MPS and read back
// with the same rows, columns and nonzeros; it must also solve to a status.
// The revised model is written as MPS, LP and SAV and read back, which must
// give the same problem value for value (or the writer refuses).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "zolva.h"

namespace {

const char *const kBase =
    "NAME base\nROWS\n N obj\n L c1\n G c2\n N f\n E c3\n L c4\nCOLUMNS\n"
    " x obj 1 c1 1\n x c2 1 c3 1\n x f 2\n y obj 2 c1 1\n y c4 1\n z obj -3 c2 1\n"
    " z c4 1\nRHS\n rhs c1 10 c2 1\n rhs c3 2 c4 8\n alt c1 5\nRANGES\n rng c4 2\n"
    "BOUNDS\n UP bnd x 4\n LO bnd y 1\n UP bnd z 3\nENDATA\n";

// No two rows and no two columns share a name.
void check_unique_names(ZLVenv env, ZLVlp lp) {
  const int counts[] = {ZLVgetnumcols(env, lp), ZLVgetnumrows(env, lp)};
  for (int kind = 0; kind < 2; ++kind) {
    const int count = counts[kind];
    if (count == 0) continue;
    auto get = kind == 0 ? ZLVgetcolname : ZLVgetrowname;
    int surplus = 0;
    get(env, lp, nullptr, nullptr, 0, &surplus, 0, count - 1);
    if (surplus >= 0) continue;
    std::vector<char *> name(count);
    std::vector<char> store(-surplus);
    check(get(env, lp, name.data(), store.data(), -surplus, &surplus, 0, count - 1) == 0,
          "names not readable");
    std::vector<std::string> sorted(name.begin(), name.end());
    std::sort(sorted.begin(), sorted.end());
    check(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
          kind == 0 ? "two columns share a name" : "two rows share a name");
    for (const std::string &n : sorted) check(!n.empty(), "an empty name");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ZLVenv env = fuzz_env();
  ZLVsetintparam(env, ZLV_PARAM_ITERATION_LIMIT, kFileIterationLimit);
  ZLVsetdblparam(env, ZLV_PARAM_TIME_LIMIT, kFileTimeLimit);
  const std::string base = file_of_this_process("_base.mps");
  const std::string rev = file_of_this_process(".rev");
  if (!write_file(base, reinterpret_cast<const uint8_t *>(kBase), std::string(kBase).size()) ||
      !write_file(rev, data, size))
    return 0;
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "rev");
  check(lp != nullptr, "no problem");
  check(ZLVreadcopyprob(env, lp, base.c_str(), "MPS") == 0, "base model not read");
  ZLVmpsrevise(env, lp, rev.c_str());
  check_shape(env, lp);
  check_unique_names(env, lp);
  check_round_trip(env, lp, nullptr, "MPS", "_copy.mps");
  check_written_back(env, lp, roundtrip::Form::kMps);
  check_written_back(env, lp, roundtrip::Form::kLp);
  check_written_back(env, lp, roundtrip::Form::kSav);
  double objval = 0.0;
  solve(env, lp, &objval);
  ZLVfreeprob(env, &lp);
  std::remove(base.c_str());
  std::remove(rev.c_str());
  return 0;
}
