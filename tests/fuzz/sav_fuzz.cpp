// libFuzzer target of the SAV reader.  Each input is written to a file and
// read by ZLVsavqread; a file that reads is also read into a problem by
// ZLVreadcopyprob, written again by ZLVsavwrite and read once more, which
// must then succeed and give the same problem value for value (or the
// writer refuses, writing nothing); so must its copies written as MPS and
// LP, as far as those formats keep the values.  The sanitizers catch what the reader
// must never do.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "env/mem.h"
#include "fuzz_files.h"
#include "zolva.h"

namespace {

std::string fuzz_path(const char *what) { return file_of_this_process(what) + ".sav"; }

// ZLVsavqread with every output, all freed again; its status.
int read_all(ZLVenv env, const std::string &path) {
  int n, m, k, sen, cs, rs, zs, ks, kz, cn, rn, kn, nsos, nsosnz, qnz;
  double *obj, *rhs, *val, *lb, *ub, *rng, *rimval, *soswt, *qval;
  char *sense, *pn, *on, *hn, *gn, *bn, *cst, *rst, *kst, *ctype, *sostype;
  char **cname, **rname, **kname;
  int *beg, *cnt, *ind, *rimrow, *rimtype, *rimbeg, *rimcnt, *rimind, *sospri, *sosbeg, *sosind;
  int *qbeg, *qcnt, *qind, *cstat, *rstat;
  const int status = ZLVsavqread(
      env, path.c_str(), &n, &m, &k, &sen, &obj, &rhs, &sense, &beg, &cnt, &ind, &val, &lb, &ub,
      &rng, &rimrow, &rimtype, &rimbeg, &rimcnt, &rimind, &rimval, &pn, &on, &hn, &gn, &bn,
      &cname, &cst, &rname, &rst, &kname, &kst, &cs, &rs, &zs, &ks, &kz, &cn, &rn, &kn, &ctype,
      &nsos, &nsosnz, &sostype, &sospri, &sosbeg, &sosind, &soswt, &qbeg, &qcnt, &qind, &qval,
      &qnz, &cstat, &rstat);
  for (double *p : {obj, rhs, val, lb, ub, rng, rimval, soswt, qval}) mem_free(p);
  for (char *p : {sense, pn, on, hn, gn, bn, cst, rst, kst, ctype, sostype}) mem_free(p);
  for (char **p : {cname, rname, kname}) mem_free(p);
  for (int *p : {beg, cnt, ind, rimrow, rimtype, rimbeg, rimcnt, rimind, sospri, sosbeg, sosind,
                 qbeg, qcnt, qind, cstat, rstat})
    mem_free(p);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ZLVenv env = fuzz_env();
  static const std::string input = fuzz_path("");
  static const std::string again = fuzz_path("_again");
  if (!env || !write_file(input, data, size)) return 0;
  if (read_all(env, input) != 0) return 0;
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env, &status, "fuzz");
  if (lp && ZLVreadcopyprob(env, lp, input.c_str(), "SAV") == 0) {
    check(ZLVsavwrite(env, lp, again.c_str()) == 0 && read_all(env, again) == 0,
          "written SAV file does not read back");
    check_written_back(env, lp, roundtrip::Form::kSav);
    check_written_back(env, lp, roundtrip::Form::kMps);
    check_written_back(env, lp, roundtrip::Form::kLp);
  }
  ZLVfreeprob(env, &lp);
  return 0;
}
