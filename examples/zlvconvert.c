/*
 * zlvconvert - reads a model file and writes it in another format.
 *
 *   zlvconvert IN OUT [TYPE]
 *
 * The input format follows from IN's name (.mps, .lp, ... optionally .gz) or
 * its first byte; the output format from TYPE ("MPS", "LP", "RMP", "RLP",
 * "SAV") or else OUT's extension (before .gz, which writes it compressed).
 * A network file (.net, or .min in the DIMACS format) is read as a network
 * and written by the network writer, which also writes NET and DIMACS.
 * Exit code 0 when the file was written (see usage_text).
 */
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "zolva.h"

static const char usage_text[] =
    "usage: zlvconvert IN OUT [TYPE]\n"
    "Reads the model file IN and writes it to OUT in another format.\n"
    "\n"
    "File types read (by IN's extension, else by its first bytes):\n"
    "  .mps  MPS file\n"
    "  .lp   LP file\n"
    "  .sav  SAV file (binary)\n"
    "  .net  network file (NET format)\n"
    "  .min  network file (DIMACS minimum-cost-flow format)\n"
    "  each also compressed: .gz or .Z after the extension (e.g. model.mps.gz)\n"
    "\n"
    "File types written (TYPE, else OUT's extension before an optional .gz):\n"
    "  MPS   MPS file with the model's names (.mps)\n"
    "  RMP   MPS file with generated names (x1, x2, ... and c1, c2, ...)\n"
    "  LP    LP file with the model's names (.lp)\n"
    "  RLP   LP file with generated names\n"
    "  SAV   SAV file (.sav)\n"
    "  NET   network file, NET format (.net; from a network file only, which is\n"
    "        written as MPS, RMP, LP or SAV too, but not as RLP)\n"
    "  MIN   network file, DIMACS format (.min; from a network file only)\n"
    "\n"
    "  -h, --help  print this help and exit\n"
    "\n"
    "Exit codes: 0 written, 1 IN could not be read or OUT not written,\n"
    "2 bad command line (also a TYPE, or an extension of OUT, that is not known).\n";

/* Whether the name ends in .net or .min, before an optional .gz or .Z. */
static int is_network_file(const char *name) {
  size_t len = strlen(name);
  if (len >= 3 && strcasecmp(name + len - 3, ".gz") == 0) len -= 3;
  else if (len >= 2 && strcmp(name + len - 2, ".Z") == 0) len -= 2;
  return len >= 4 && (strncasecmp(name + len - 4, ".net", 4) == 0 ||
                      strncasecmp(name + len - 4, ".min", 4) == 0);
}

/* Reads IN and writes OUT, as a network or as a model; the exit code. */
static int convert(ZLVenv env, const char *in, const char *out, const char *type) {
  int status = 0, network = is_network_file(in);
  ZLVnet net = network ? ZLVNETcreateprob(env, &status, "zlvconvert") : NULL;
  ZLVlp lp = network ? NULL : ZLVcreateprob(env, &status, "zlvconvert");
  if (!net && !lp) return 1;
  int rc = 1;
  status = network ? ZLVNETreadcopyprob(env, net, in) : ZLVreadcopyprob(env, lp, in, NULL);
  if (status != 0) {
    fprintf(stderr, "zlvconvert: cannot read %s file '%s'\n", network ? "network" : "model", in);
  } else {
    status = network ? ZLVNETwriteprob(env, net, out, type) : ZLVwriteprob(env, lp, out, type);
    if (status == ZLV_ERR_BAD_FILETYPE) {
      fprintf(stderr,
              "zlvconvert: cannot tell which type to write '%s' as: give TYPE (%s) or name it "
              "%s (see 'zlvconvert --help')\n",
              out, network ? "MIN, NET, MPS, LP, SAV or RMP" : "MPS, LP, SAV, RMP or RLP",
              network ? ".min, .net, .mps, .lp or .sav" : ".mps, .lp or .sav");
      rc = 2;
    } else if (status != 0) {
      fprintf(stderr, "zlvconvert: cannot write '%s'\n", out);
    } else {
      rc = 0;
    }
  }
  if (net) ZLVNETfreeprob(env, &net);
  if (lp) ZLVfreeprob(env, &lp);
  return rc;
}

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
  const int rc = convert(env, argv[1], argv[2], argc == 4 ? argv[3] : NULL);
  ZLVcloseZOLVA(&env);
  return rc;
}
