// libFuzzer target of the tree-file reader.  Each input is written to a
// file and read by ZLVreadcopytree into a small knapsack; a file that reads
// is resumed by ZLVmipopt under a node limit.  The sanitizers catch what the
// reader or the resumed search must never do.  On start the target writes a
// seed (a search of the same knapsack stopped by a node limit) into
// corpus_tree in the working folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "../search/early_road_params.h"
#include "fuzz_support.h"
#include "zolva.h"

namespace {

constexpr int kCols = 12;

void early_road(ZLVenv env) {
  for (const auto &p : kEarlyRoadParams) ZLVsetintparam(env, p[0], p[1]);
  ZLVsetintparam(env, ZLV_PARAM_NODE_SELECT, 1);
  ZLVsetintparam(env, ZLV_PARAM_NODE_LIMIT, 40);
}

// max sum v_j x_j  s.t.  sum w_j x_j <= 60.5, x binary.
ZLVlp knapsack(ZLVenv env) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "tree");
  double obj[kCols], lb[kCols], ub[kCols], val[kCols];
  int beg[kCols], cnt[kCols], ind[kCols];
  char ctype[kCols];
  for (int j = 0; j < kCols; j++) {
    obj[j] = 10 + (j * 7) % 13;
    val[j] = 8 + (j * 5) % 11;
    lb[j] = 0;
    ub[j] = 1;
    beg[j] = j;
    cnt[j] = 1;
    ind[j] = 0;
    ctype[j] = 'B';
  }
  double rhs = 60.5;
  char sense = 'L';
  ZLVcopylp(env, lp, kCols, 1, -1, obj, &rhs, &sense, beg, cnt, ind, val, lb, ub, nullptr);
  ZLVcopyctype(env, lp, ctype);
  return lp;
}

std::string fuzz_path() {
  const char *dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/tree_fuzz_" + std::to_string(getpid()) +
         ".tre";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ZLVenv env = fuzz_env();
  early_road(env);
  mkdir("corpus_tree", 0755);
  ZLVlp lp = knapsack(env);
  ZLVmipopt(env, lp);
  ZLVtreewrite(env, lp, "corpus_tree/seed.tre");
  ZLVfreeprob(env, &lp);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ZLVenv env = fuzz_env();
  const std::string path = fuzz_path();
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  std::fclose(f);
  if (!ok) return 0;
  ZLVlp lp = knapsack(env);
  if (ZLVreadcopytree(env, lp, path.c_str()) == 0) ZLVmipopt(env, lp);
  ZLVfreeprob(env, &lp);
  std::remove(path.c_str());
  return 0;
}
