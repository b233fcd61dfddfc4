/*
 * zlvconvert - reads a model file and writes it in another format.
 *
 *   zlvconvert IN OUT [TYPE]
 *
 * The input format follows from IN's name (.mps, .lp, ... optionally .gz) or
 * its first byte; the output format from TYPE ("MPS", "LP", "RMP", "RLP")
 * or else OUT's extension (before .gz, which writes it compressed).
 * Exit code 0 when the file was written.
 */
#include <stdio.h>

#include "zolva.h"

int main(int argc, char **argv) {
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: %s IN OUT [TYPE]\n", argv[0]);
    return 2;
  }
  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env) {
    fprintf(stderr, "zlvconvert: cannot open the library environment (status %d)\n", status);
    return 1;
  }
  /* Errors and warnings go to the screen; the reader's notes stay quiet. */
  ZLVsetintparam(env, ZLV_PARAM_SCREEN_OUTPUT, 1);
  ZLVchannel results = NULL;
  ZLVgetchannels(env, &results, NULL, NULL, NULL);
  ZLVdisconnectchannel(env, results);
  ZLVlp lp = ZLVcreateprob(env, &status, "zlvconvert");
  int rc = 1;
  if (lp && ZLVreadcopyprob(env, lp, argv[1], NULL) == 0 &&
      ZLVwriteprob(env, lp, argv[2], argc == 4 ? argv[3] : NULL) == 0)
    rc = 0;
  if (lp) ZLVfreeprob(env, &lp);
  ZLVcloseZOLVA(&env);
  return rc;
}
