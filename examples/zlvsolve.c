/*
 * zlvsolve - reads a model file, solves it and prints a summary.
 *
 *   zlvsolve [options] MODEL
 *
 *   -m METHOD   LP method: 0 automatic, 1 primal, 2 dual, 3 network, 4 barrier
 *   -t SECONDS  time limit
 *   -d LEVEL    simplex display level (0, 1 or 2; default 1)
 *   -q          quiet: print only the summary
 *   -o FILE     write the solution: a vector file for FILE.vec (it reads back
 *               as a start), else a report by the extension (.txt, .bin)
 *
 * The file type follows from the name (.mps, .lp, ... optionally .gz).
 * Exit code 0 when the optimizer reached a solution status.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "zolva.h"

static void usage(const char *prog) {
  fprintf(stderr,
          "usage: %s [-m method] [-t seconds] [-d level] [-q] [-o FILE] MODEL\n"
          "  -m METHOD   LP method: 0 automatic, 1 primal, 2 dual, 3 network, 4 barrier\n"
          "  -t SECONDS  time limit\n"
          "  -d LEVEL    simplex display level (0, 1, 2)\n"
          "  -q          quiet: print only the summary\n"
          "  -o FILE     write the solution (FILE.vec: values by name; FILE.txt, FILE.bin)\n",
          prog);
}

static double now_seconds(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + 1e-9 * (double)ts.tv_nsec;
}

/* With screen output on, the library has printed the error already; in quiet
   mode it is printed here.  Returns the exit code 1. */
static int quiet_mode = 0;
static int fail(ZLVenv env, const char *what, int status) {
  char text[1024];
  if (!quiet_mode) return 1;
  if (!ZLVgeterrorstring(env, status, text)) snprintf(text, sizeof text, "error %d\n", status);
  fprintf(stderr, "zlvsolve: %s failed: %s", what, text);
  return 1;
}

/* Writes the solution of the solve to file: a vector file (".vec", also
   ".vec.gz") by way of the problem's start, which then holds the solution,
   else the solution report that the extension names (".txt" text, ".bin"
   binary).  Returns the library's status. */
static int write_solution(ZLVenv env, ZLVlp lp, const char *file) {
  size_t len = strlen(file);
  int vec = (len >= 4 && strcmp(file + len - 4, ".vec") == 0) ||
            (len >= 7 && strcmp(file + len - 7, ".vec.gz") == 0);
  if (!vec) return ZLVwritesol(env, lp, file, NULL);
  size_t n = (size_t)ZLVgetnumcols(env, lp) + 1, m = (size_t)ZLVgetnumrows(env, lp) + 1;
  double *x = malloc(n * sizeof *x), *dj = malloc(n * sizeof *dj);
  double *pi = malloc(m * sizeof *pi), *slack = malloc(m * sizeof *slack);
  int *cstat = malloc(n * sizeof *cstat), *rstat = malloc(m * sizeof *rstat);
  int status = (x && dj && pi && slack && cstat && rstat) ? 0 : ZLV_ERR_NO_MEMORY;
  if (!status) status = ZLVsolution(env, lp, NULL, NULL, x, pi, slack, dj);
  if (!status) status = ZLVgetbase(env, lp, cstat, rstat);
  if (!status) status = ZLVcopystart(env, lp, cstat, rstat, x, slack, dj, pi);
  if (!status) status = ZLVvecwrite(env, lp, file);
  free(x), free(dj), free(pi), free(slack), free(cstat), free(rstat);
  return status;
}

int main(int argc, char **argv) {
  int method = -1, display = 1, quiet = 0;
  double time_limit = -1.0;
  const char *model = NULL, *solution_file = NULL;
  for (int k = 1; k < argc; ++k) {
    const char *a = argv[k];
    if (strcmp(a, "-q") == 0) {
      quiet = quiet_mode = 1;
    } else if (strcmp(a, "-o") == 0 && k + 1 < argc) {
      solution_file = argv[++k];
    } else if ((strcmp(a, "-m") == 0 || strcmp(a, "-t") == 0 || strcmp(a, "-d") == 0) &&
               k + 1 < argc) {
      const char *v = argv[++k];
      char *end = NULL;
      if (a[1] == 't') time_limit = strtod(v, &end);
      else if (a[1] == 'm') method = (int)strtol(v, &end, 10);
      else display = (int)strtol(v, &end, 10);
      if (!end || *end) {
        fprintf(stderr, "zlvsolve: bad value '%s' for %s\n", v, a);
        return 2;
      }
    } else if (a[0] == '-' && a[1] != '\0') {
      usage(argv[0]);
      return 2;
    } else if (!model) {
      model = a;
    } else {
      usage(argv[0]);
      return 2;
    }
  }
  if (!model) {
    usage(argv[0]);
    return 2;
  }
  FILE *probe = fopen(model, "rb");
  if (!probe) {
    fprintf(stderr, "zlvsolve: cannot open model file '%s'\n", model);
    return 1;
  }
  fclose(probe);

  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env) {
    fprintf(stderr, "zlvsolve: cannot open the library environment (status %d)\n", status);
    return 1;
  }
  int rc = 0;
  /* Errors are printed by the caller below; the log goes to standard output. */
  if (!quiet) {
    ZLVsetintparam(env, ZLV_PARAM_SCREEN_OUTPUT, 1);
    ZLVsetintparam(env, ZLV_PARAM_LP_DISPLAY, display);
  } else {
    ZLVsetintparam(env, ZLV_PARAM_LP_DISPLAY, 0);
  }
  if (method >= 0 && (status = ZLVsetintparam(env, ZLV_PARAM_LP_METHOD, method)) != 0)
    rc = fail(env, "setting the LP method", status);
  if (!rc && time_limit >= 0.0 &&
      (status = ZLVsetdblparam(env, ZLV_PARAM_TIME_LIMIT, time_limit)) != 0)
    rc = fail(env, "setting the time limit", status);

  ZLVlp lp = NULL;
  if (!rc) {
    lp = ZLVcreateprob(env, &status, "zlvsolve");
    if (!lp) rc = fail(env, "creating the problem", status);
  }
  double start = now_seconds();
  if (!rc && (status = ZLVreadcopyprob(env, lp, model, NULL)) != 0)
    rc = fail(env, "reading the model", status);
  double read_time = now_seconds() - start;

  if (!rc) {
    int type = ZLVgetprobtype(env, lp);
    if (!quiet)
      printf("Model %s: %d rows, %d columns, %d nonzeros (read in %.2f s)\n", model,
             ZLVgetnumrows(env, lp), ZLVgetnumcols(env, lp), ZLVgetnumnz(env, lp), read_time);
    start = now_seconds();
    if (type == ZLV_PROB_MIP) status = ZLVmipopt(env, lp);
    else if (type == ZLV_PROB_QP) status = ZLVbaropt(env, lp);
    else status = ZLVlpopt(env, lp);
    double solve_time = now_seconds() - start;
    if (status != 0) {
      rc = fail(env, "optimizing", status);
    } else {
      int solstat = 0;
      double objval = 0.0;
      char text[64];
      int solved = ZLVsolution(env, lp, &solstat, &objval, NULL, NULL, NULL, NULL);
      if (solved != 0) solstat = 0;
      if (!ZLVgetstatstring(env, solstat, text)) snprintf(text, sizeof text, "status %d", solstat);
      printf("Status      : %s (%d)\n", text, solstat);
      /* The dual simplex names its end by the dual problem. */
      if (ZLVgetmethod(env, lp) == 2 && solstat == ZLV_STAT_UNBOUNDED)
        printf("Meaning     : the dual is unbounded: the model is infeasible\n");
      else if (ZLVgetmethod(env, lp) == 2 && solstat == ZLV_STAT_INFEASIBLE)
        printf("Meaning     : the dual is infeasible: the model is unbounded or infeasible\n");
      if (solved == 0) printf("Objective   : %.12g\n", objval);
      else printf("Objective   : none\n");
      printf("Iterations  : %d\n", ZLVgetitcnt(env, lp));
      printf("Solve time  : %.3f s\n", solve_time);
      rc = solstat > 0 ? 0 : 1;
      if (solution_file && solved == 0 && (status = write_solution(env, lp, solution_file)) != 0)
        rc = fail(env, "writing the solution", status);
    }
  }
  if (lp) ZLVfreeprob(env, &lp);
  ZLVcloseZOLVA(&env);
  return rc;
}
