/*
 * zlvconvert - reads a model file and writes it in another format.
 *
 *   zlvconvert IN OUT [TYPE]
 *
 * The input format follows from IN's name (.mps, .lp, ... optionally .gz) or
 * its first byte; the output format from TYPE ("MPS", "LP", "RMP", "RLP",
 * "SAV") or else OUT's extension (before .gz, which writes it compressed).
 * Exit code 0 when the file was written (see usage_text).
 */
#include <stdio.h>
#include <string.h>

#include "zolva.h"

static const char usage_text[] =
    "usage: zlvconvert IN OUT [TYPE]\n"
    "Reads the model file IN and writes it to OUT in another format.\n"
    "\n"
    "File types read (by IN's extension, else by its first bytes):\n"
    "  .mps  MPS file\n"
    "  .lp   LP file\n"
    "  .sav  SAV file (binary)\n"
    "  each also compressed: .gz or .Z after the extension (e.g. model.mps.gz)\n"
    "\n"
    "File types written (TYPE, else OUT's extension before an optional .gz):\n"
    "  MPS   MPS file with the model's names (.mps)\n"
    "  RMP   MPS file with generated names (x1, x2, ... and c1, c2, ...)\n"
    "  LP    LP file with the model's names (.lp)\n"
    "  RLP   LP file with generated names\n"
    "  SAV   SAV file (.sav)\n"
    "\n"
    "  -h, --help  print this help and exit\n"
    "\n"
    "Exit codes: 0 written, 1 IN could not be read or OUT not written,\n"
    "2 bad command line.\n";

int main(int argc, char **argv) {
  if (argc == 2 && (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)) {
    fputs(usage_text, stdout);
    return 0;
  }
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: zlvconvert IN OUT [TYPE]\nTry 'zlvconvert --help'.\n");
    return 2;
  }
  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env) {
    fprintf(stderr, "zlvconvert: cannot open the library environment (status %d)\n", status);
    return 1;
  }
  /* Errors and warnings go to standard error; the reader's notes stay quiet. */
  ZLVsetintparam(env, ZLV_PARAM_SCREEN_OUTPUT, 1);
  ZLVchannel results = NULL, warnings = NULL, errors = NULL;
  ZLVgetchannels(env, &results, &warnings, &errors, NULL);
  ZLVdisconnectchannel(env, results);
  ZLVdelfpdest(env, warnings, stdout);
  ZLVaddfpdest(env, warnings, stderr);
  ZLVdelfpdest(env, errors, stdout);
  ZLVaddfpdest(env, errors, stderr);
  ZLVlp lp = ZLVcreateprob(env, &status, "zlvconvert");
  int rc = 1;
  if (lp && (status = ZLVreadcopyprob(env, lp, argv[1], NULL)) != 0) {
    fprintf(stderr, "zlvconvert: cannot read model file '%s'\n", argv[1]);
  } else if (lp && (status = ZLVwriteprob(env, lp, argv[2], argc == 4 ? argv[3] : NULL)) != 0) {
    if (status == ZLV_ERR_BAD_FILETYPE)
      fprintf(stderr,
              "zlvconvert: cannot tell which type to write '%s' as: give TYPE (MPS, LP, SAV, "
              "RMP or RLP) or name it .mps, .lp or .sav (see 'zlvconvert --help')\n",
              argv[2]);
    else
      fprintf(stderr, "zlvconvert: cannot write '%s'\n", argv[2]);
  } else if (lp) {
    rc = 0;
  }
  if (lp) ZLVfreeprob(env, &lp);
  ZLVcloseZOLVA(&env);
  return rc;
}
