// Stand-ins for the readers and writers of the file formats that are not
// built yet (LP, PAR, SAV, basis; the SAV writer).  Each is weak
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
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_BAD_FILETYPE));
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

// Real: the LP reader (lp_format_read) with the room asked for, its arrays moved into out.
__attribute__((weak)) int lp_model_read(Environment *env, const char *, const MpsRequest *,
                                        FileModel *) {
  return unavailable(env, "LP file readers");
}

// Real: ZLVparread, its arrays moved into out.
__attribute__((weak)) int par_model_read(Environment *env, const char *, FileModel *) {
  return unavailable(env, "PAR file readers");
}

// Real: sav_read with the room asked for, including cut sets and basis statuses.
__attribute__((weak)) int sav_model_read(Environment *env, const char *, const MpsRequest *,
                                         FileModel *) {
  return unavailable(env, "SAV file readers");
}

// Real: the ordinary basis-file read with the problem's names and senses.
__attribute__((weak)) int bas_read_with_values(Environment *env, Problem *, const char *, int *,
                                               int *, double **x, double **rx) {
  *x = nullptr;
  *rx = nullptr;
  return unavailable(env, "Basis file readers");
}

// Real: writes the problem as a SAV file.
extern "C" __attribute__((weak)) int ZLVsavwrite(ZLVenv env, ZLVlp lp, const char *) {
  return unavailable_writer(env, lp, "SAV file writers");
}
