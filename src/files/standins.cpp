// Stand-ins for the writers of the file formats that are not built yet
// (the MPS and LP writers).  Each is weak
// so that the real routine replaces it, and each fails with 1424 after a line
// saying which format is missing.
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "files/standins.h"
#include "zolva.h"

namespace {

// Prints why the file cannot be handled and the 1424 text; -1424.
int unavailable(Environment *env, const char *what) {
  ZLVmsg(env->error_channel, "%s are not available in this build.\n", what);
  ZLVmsgstr(env->error_channel, error_format(env, ZLV_ERR_BAD_FILETYPE));
  return -ZLV_ERR_BAD_FILETYPE;
}

// An exported writer's opening test, then the report of 1424.
int unavailable_writer(Environment *env, Problem *lp, const char *what) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = lp ? unavailable(env, what) : ZLV_ERR_NO_PROBLEM;
  error_report(env, &status);
  return status;
}

}  // namespace

// Real: writes the problem as an MPS file with its own names.
extern "C" __attribute__((weak)) int ZLVmpswrite(ZLVenv env, ZLVlp lp, const char *) {
  return unavailable_writer(env, lp, "MPS file writers");
}

// Real: writes the problem as an MPS file with generated names.
extern "C" __attribute__((weak)) int ZLVmpsrewrite(ZLVenv env, ZLVlp lp, const char *) {
  return unavailable_writer(env, lp, "MPS file writers");
}

// Real: writes the problem as an LP file with its own names.
extern "C" __attribute__((weak)) int ZLVlpwrite(ZLVenv env, ZLVlp lp, const char *) {
  return unavailable_writer(env, lp, "LP file writers");
}

// Real: writes the problem as an LP file with generated names.
extern "C" __attribute__((weak)) int ZLVlprewrite(ZLVenv env, ZLVlp lp, const char *) {
  return unavailable_writer(env, lp, "LP file writers");
}
