/*
 * zlvsolve - reads a model file, solves it and says what the model is.
 *
 *   zlvsolve [options] MODEL
 *
 * The file type follows from the name (.mps, .lp, .sav, each optionally
 * .gz), else from the file's first bytes.  Network files (.net, or .min for
 * the DIMACS minimum-cost-flow format, each optionally .gz) are solved by
 * the network simplex.  The log and the summary go to standard output,
 * warnings and errors to standard error.  The exit code tells the result
 * (see usage_text below and docs/cli.md).  The first Ctrl-C stops the
 * optimizer at its next look at the callback and the summary shows what it
 * had; a second one ends the process at once.
 *
 * The library reports the end of a run by its solution status, in the terms
 * of the method that ran: the dual simplex names its end by the dual problem
 * (status 3 "unbounded" there means that the model is infeasible, status 2
 * that the model has no finite optimum, and a stop by a limit in its second
 * phase holds a bound, not a feasible point).  This program turns that into
 * what the user's model is, and shows an objective value only when it is the
 * value of a feasible solution.
 */
#include <errno.h>
#include <math.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "zolva.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

/* Exit codes. */
enum {
  EXIT_OPTIMAL = 0,
  EXIT_FAILED = 1,       /* the library failed, or refused the method */
  EXIT_USAGE = 2,        /* bad command line */
  EXIT_READ = 3,         /* the model file could not be read */
  EXIT_INFEASIBLE = 4,
  EXIT_UNBOUNDED = 5,    /* no finite optimum */
  EXIT_STOPPED = 6       /* stopped by a limit or interrupted before the end */
};

static const char usage_text[] =
    "usage: zlvsolve [options] MODEL\n"
    "Reads MODEL (.mps, .lp or .sav, optionally .gz), solves it and says what it is.\n"
    "A network file (.net, or .min in the DIMACS min-cost-flow format, optionally\n"
    ".gz) is solved by the network simplex; -m, -p, -b, -s and -r do not apply.\n"
    "A model with a quadratic objective (QP) is solved by the barrier, without\n"
    "crossover; -m and -x do not change that.\n"
    "\n"
    "  -m METHOD   LP method, by number or name: 0 auto (default), 1 primal (simplex),\n"
    "              2 dual (simplex), 3 network, 4 barrier\n"
    "  -x CROSS    barrier crossover, by number or name: -1 none (the barrier's own\n"
    "              solution), 0 or 1 primal (default), 2 dual\n"
    "  -t SECONDS  time limit (0 or more)\n"
    "  -i COUNT    simplex iteration limit (0 or more)\n"
    "  -d LEVEL    simplex log level: 0, 1 (default) or 2\n"
    "  -p 0|1      presolve off (0) or on (1, default)\n"
    "  -q          quiet: print only the summary (warnings and errors still go to\n"
    "              standard error)\n"
    "  -b FILE     start from the basis in FILE (a basis file), or from the values\n"
    "              in FILE.vec (a vector file written by -o)\n"
    "  -s FILE     MIP: start from the values in FILE (a MIP start file, .mst)\n"
    "  -r FILE     MIP: branch by the priority order in FILE (an order file, .ord)\n"
    "  -j THREADS  MIP: threads of the search (default: one per processor this\n"
    "              process may run on, which is also the most it takes)\n"
    "  -g GAP      MIP: stop within this relative gap (default 1e-4)\n"
    "  -a GAP      MIP: stop within this absolute gap (default 1e-6)\n"
    "  -n NODES    MIP: stop after this many nodes\n"
    "  -w FILE     write the final basis to FILE (LP, network)\n"
    "  -o FILE     write the solution to FILE, by its extension:\n"
    "                LP:      .txt report, .bin binary, .vec vector file (reads back\n"
    "                         as a start with its basis)\n"
    "                QP, and an LP by the barrier without crossover (-m 4 -x -1):\n"
    "                         .txt the values, reduced costs, slacks and duals\n"
    "                MIP:     .txt the incumbent's values, .mst MIP start (reads back\n"
    "                         with -s)\n"
    "                network: .txt the flows on the arcs\n"
    "              An output the model's type has not is refused before the solve.\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the library version and exit\n"
    "\n"
    "Exit codes: 0 optimal, 1 the optimizer failed (or refused the method),\n"
    "2 bad command line, 3 the model (or basis) file could not be read, 4 infeasible,\n"
    "5 unbounded (no finite optimum), 6 stopped by a limit or by Ctrl-C before the end.\n"
    "The first Ctrl-C stops the optimizer and prints what it has; a second one ends\n"
    "the process at once.\n";

/* The first SIGINT sets this flag, which the optimizers' callbacks read and
   answer with "stop"; the handler is then reset, so that a second SIGINT
   ends the process. */
static volatile sig_atomic_t interrupted = 0;

/* Methods by their -m number, for messages. */
static const char *const method_names[] = {"automatic", "primal simplex", "dual simplex",
                                           "network", "barrier"};
enum { METHOD_COUNT = 5 };
enum { DISPLAY_MAX = 2 };

static double now_seconds(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + 1e-9 * (double)ts.tv_nsec;
}

/* ---- Errors ------------------------------------------------------------ */

/* The library's error messages, as it formats them, are collected here during
   a call and printed after it: so they read the same with and without -q, and
   a message that this program words more plainly can be replaced. */
static char error_text[4096];

static void collect_error(void *handle, const char *message) {
  (void)handle;
  size_t used = strlen(error_text);
  snprintf(error_text + used, sizeof error_text - used, "%s", message);
}

static void print_errors(void) {
  fputs(error_text, stderr);
  error_text[0] = '\0';
}

/* ---- Command line ------------------------------------------------------ */

typedef struct {
  int method; /* -1: not given */
  int crossover; /* -2: not given */
  int display;
  int quiet;
  int presolve; /* -1: not given */
  double time_limit; /* negative: not given */
  int iteration_limit; /* negative: not given */
  int threads; /* 0: not given */
  double rel_gap; /* negative: not given */
  double abs_gap; /* negative: not given */
  int node_limit; /* negative: not given */
  const char *basis_in;  /* -b, or NULL */
  const char *mip_start; /* -s, or NULL */
  const char *order_in;  /* -r, or NULL */
  const char *basis_out; /* -w, or NULL */
  const char *solution_out; /* -o, or NULL */
  const char *model;
} Options;

static int bad_usage(const char *what, const char *arg) {
  fprintf(stderr, "zlvsolve: %s%s%s\n", what, arg ? " " : "", arg ? arg : "");
  fprintf(stderr, "Try 'zlvsolve --help'.\n");
  return EXIT_USAGE;
}

/* An integer option value in [low, high]; 0, or an exit code after a message. */
static int int_value(const char *option, const char *text, int low, int high, int *out) {
  char *end = NULL;
  errno = 0;
  long v = strtol(text, &end, 10);
  if (end == text || *end || errno || v < low || v > high) {
    fprintf(stderr, "zlvsolve: %s takes a whole number from %d to %d, not '%s'\n", option, low,
            high, text);
    return EXIT_USAGE;
  }
  *out = (int)v;
  return 0;
}

/* The value of -m or -x: a whole number in [low, high], or one of the names
   (names[k] standing for low + k, NULL where a number has no name); 0, or an
   exit code after a message that lists both forms. */
static int choice_value(const char *option, const char *text, int low, int high,
                        const char *const *names, int *out) {
  for (int k = 0; k <= high - low; ++k) {
    if (names[k] && strcmp(text, names[k]) == 0) {
      *out = low + k;
      return 0;
    }
  }
  char *end = NULL;
  errno = 0;
  long v = strtol(text, &end, 10);
  if (end != text && !*end && !errno && v >= low && v <= high) {
    *out = (int)v;
    return 0;
  }
  fprintf(stderr, "zlvsolve: %s takes a whole number from %d to %d or a name (", option, low,
          high);
  for (int k = 0, first = 1; k <= high - low; ++k) {
    if (!names[k]) continue;
    fprintf(stderr, "%s%s", first ? "" : ", ", names[k]);
    first = 0;
  }
  fprintf(stderr, "), not '%s'\n", text);
  return EXIT_USAGE;
}

/* A number option value, 0 or more and finite (at most high); 0, or an exit
   code after a message. */
static int dbl_value(const char *option, const char *text, double high, const char *what,
                     double *out) {
  char *end = NULL;
  *out = strtod(text, &end);
  if (end == text || *end || !(*out >= 0.0) || !(*out <= high)) {
    fprintf(stderr, "zlvsolve: %s takes %s, not '%s'\n", option, what, text);
    return EXIT_USAGE;
  }
  return 0;
}

/* Kinds of solution file, by the name's extension.  ZLVwritesol reads TXT
   and BIN in any case from the extension's first three letters. */
enum { SOL_UNKNOWN, SOL_TEXT, SOL_BINARY, SOL_VECTOR, SOL_MIP_START };

static int solution_kind(const char *file) {
  size_t len = strlen(file);
  if ((len >= 4 && strcmp(file + len - 4, ".vec") == 0) ||
      (len >= 7 && strcmp(file + len - 7, ".vec.gz") == 0))
    return SOL_VECTOR;
  const char *dot = strrchr(file, '.');
  if (!dot) return SOL_UNKNOWN;
  if (strcasecmp(dot + 1, "mst") == 0) return SOL_MIP_START;
  if (strncasecmp(dot + 1, "txt", 3) == 0) return SOL_TEXT;
  if (strncasecmp(dot + 1, "bin", 3) == 0) return SOL_BINARY;
  return SOL_UNKNOWN;
}

/* The most threads the search takes: the parameter's maximum, the number of
   processors this process may run on. */
static int max_threads(void) {
  int status = 0, def = 1, low = 1, high = 1;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env) return 1;
  ZLVinfointparam(env, ZLV_PARAM_MIP_THREADS, &def, &low, &high);
  ZLVcloseZOLVA(&env);
  return high;
}

/* Parses the command line; returns -1 to go on, else the exit code (help and
   version exit with 0). */
static int parse_options(int argc, char **argv, Options *o) {
  int options_end = 0;
  for (int k = 1; k < argc; ++k) {
    const char *a = argv[k];
    if (options_end || a[0] != '-' || a[1] == '\0') {
      if (o->model) return bad_usage("more than one model file given:", a);
      o->model = a;
    } else if (strcmp(a, "--") == 0) {
      options_end = 1;
    } else if (strcmp(a, "-h") == 0 || strcmp(a, "--help") == 0) {
      fputs(usage_text, stdout);
      return EXIT_OPTIMAL;
    } else if (strcmp(a, "--version") == 0) {
      int status = 0;
      ZLVenv env = ZLVopenZOLVA(&status);
      printf("zlvsolve (Zolva library %s)\n", env ? ZLVversion(env) : "unknown");
      if (env) ZLVcloseZOLVA(&env);
      return EXIT_OPTIMAL;
    } else if (strcmp(a, "-q") == 0) {
      o->quiet = 1;
    } else if (strcmp(a, "-b") == 0 || strcmp(a, "-w") == 0 || strcmp(a, "-o") == 0 ||
               strcmp(a, "-s") == 0 || strcmp(a, "-r") == 0) {
      if (k + 1 >= argc) return bad_usage("option needs a value:", a);
      if (a[1] == 'b') o->basis_in = argv[++k];
      else if (a[1] == 's') o->mip_start = argv[++k];
      else if (a[1] == 'r') o->order_in = argv[++k];
      else if (a[1] == 'w') o->basis_out = argv[++k];
      else o->solution_out = argv[++k];
    } else if (strcmp(a, "-m") == 0 || strcmp(a, "-t") == 0 || strcmp(a, "-d") == 0 ||
               strcmp(a, "-i") == 0 || strcmp(a, "-p") == 0 || strcmp(a, "-j") == 0 ||
               strcmp(a, "-g") == 0 || strcmp(a, "-a") == 0 || strcmp(a, "-n") == 0 ||
               strcmp(a, "-x") == 0) {
      if (k + 1 >= argc) return bad_usage("option needs a value:", a);
      const char *v = argv[++k];
      int rc = 0;
      if (a[1] == 'm') {
        static const char *const names[] = {"auto", "primal", "dual", "network", "barrier"};
        rc = choice_value("-m", v, 0, METHOD_COUNT - 1, names, &o->method);
      } else if (a[1] == 'x') {
        static const char *const names[] = {"none", NULL, "primal", "dual"};
        rc = choice_value("-x", v, -1, 2, names, &o->crossover);
      } else if (a[1] == 'd') {
        rc = int_value("-d", v, 0, DISPLAY_MAX, &o->display);
      } else if (a[1] == 'i') {
        rc = int_value("-i", v, 0, ZLV_NO_LIMIT, &o->iteration_limit);
      } else if (a[1] == 'p') {
        rc = int_value("-p", v, 0, 1, &o->presolve);
      } else if (a[1] == 'j') {
        rc = int_value("-j", v, 1, max_threads(), &o->threads);
      } else if (a[1] == 'n') {
        rc = int_value("-n", v, 0, ZLV_NO_LIMIT, &o->node_limit);
      } else if (a[1] == 'g') {
        rc = dbl_value("-g", v, 1.0, "a relative gap from 0 to 1", &o->rel_gap);
      } else if (a[1] == 'a') {
        rc = dbl_value("-a", v, 1e20, "an absolute gap from 0 to 1e20", &o->abs_gap);
      } else {
        rc = dbl_value("-t", v, 1e75, "a number of seconds, 0 or more", &o->time_limit);
      }
      if (rc) return rc;
    } else {
      return bad_usage("unknown option", a);
    }
  }
  if (!o->model) return bad_usage("no model file given", NULL);
  if (o->solution_out && solution_kind(o->solution_out) == SOL_UNKNOWN) {
    fprintf(stderr,
            "zlvsolve: -o '%s': the solution file's name must end in .txt (a text report), "
            ".bin (binary), .vec (a vector file, also .vec.gz) or .mst (a MIP start)\n",
            o->solution_out);
    return EXIT_USAGE;
  }
  return -1;
}

/* ---- The model file ---------------------------------------------------- */

/* Says what keeps a model file from being read before the library tries:
   missing, a directory, empty.  0 when it may be read, else EXIT_READ. */
static int check_model_file(const char *model) {
  struct stat st;
  if (stat(model, &st) != 0) {
    fprintf(stderr, "zlvsolve: cannot open model file '%s': %s\n", model, strerror(errno));
    return EXIT_READ;
  }
  if (S_ISDIR(st.st_mode)) {
    fprintf(stderr, "zlvsolve: '%s' is a directory, not a model file\n", model);
    return EXIT_READ;
  }
  if (S_ISREG(st.st_mode) && st.st_size == 0) {
    fprintf(stderr, "zlvsolve: model file '%s' is empty\n", model);
    return EXIT_READ;
  }
  return 0;
}

/* After the library's own message: what went wrong with the file. */
static void explain_read_failure(const char *model, int status) {
  if (status == ZLV_ERR_NO_NAME_SECTION)
    fprintf(stderr, "zlvsolve: '%s' is not an MPS file: it does not begin with a NAME line\n",
            model);
  else if (status == ZLV_ERR_BAD_FILETYPE)
    fprintf(stderr,
            "zlvsolve: cannot tell the type of '%s': name it .mps, .lp or .sav "
            "(optionally .gz)\n",
            model);
  else
    fprintf(stderr, "zlvsolve: cannot read model file '%s'\n", model);
}

/* ---- What the model is ------------------------------------------------- */

/* What a solution status says about the user's model. */
typedef struct {
  const char *result;      /* in plain words */
  int exit_code;
  int feasible_point;      /* the objective is that of a feasible solution */
  int dual_bound;          /* the objective is a bound from the dual method */
} Verdict;

/* Statuses of a run stopped before its end: the first of each pair was set
   in the method's second phase (its own problem feasible), the second in its
   first phase. */
static int stopped_in_phase2(int stat) {
  return stat == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE ||
         stat == ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE || stat == ZLV_STAT_NON_OPTIMAL_FEASIBLE ||
         stat == ZLV_STAT_ABORTED_FEASIBLE;
}

static const char *stop_reason(int stat) {
  switch (stat) {
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE:
      return "stopped by the iteration limit";
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE:
      return "stopped by the time limit";
    case ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED:
      return "stopped at the objective limit";
    case ZLV_STAT_ABORTED_FEASIBLE:
    case ZLV_STAT_ABORTED_INFEASIBLE:
      return interrupted ? "interrupted by Ctrl-C" : "aborted";
    default:
      return "stopped before the end";
  }
}

static Verdict verdict_of(int method, int stat) {
  Verdict v = {NULL, EXIT_STOPPED, 0, 0};
  /* The dual simplex (method 2) names its statuses by the dual problem. */
  const int dual_view = method == 2;
  static char text[160];
  switch (stat) {
    case ZLV_STAT_OPTIMAL:
    case ZLV_STAT_INTEGER_OPTIMAL_SOLUTION:
      v.result = "optimal";
      v.exit_code = EXIT_OPTIMAL;
      v.feasible_point = 1;
      return v;
    case ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES:
    case ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE:
      v.result = stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE
                     ? "optimal within the optimality gap tolerance"
                     : "optimal, with small infeasibilities after unscaling";
      v.exit_code = EXIT_OPTIMAL;
      v.feasible_point = 1;
      return v;
    case ZLV_STAT_INFEASIBLE:
      v.result = dual_view ? "no finite optimum: the model is unbounded (or infeasible)"
                           : "infeasible: no point satisfies every constraint and bound";
      v.exit_code = dual_view ? EXIT_UNBOUNDED : EXIT_INFEASIBLE;
      return v;
    case ZLV_STAT_UNBOUNDED:
      v.result = dual_view ? "infeasible: no point satisfies every constraint and bound"
                           : "unbounded: the objective improves without limit";
      v.exit_code = dual_view ? EXIT_INFEASIBLE : EXIT_UNBOUNDED;
      return v;
    case ZLV_STAT_UNBOUNDED_OR_INFEASIBLE:
      v.result = "no finite optimum: the model is unbounded or infeasible";
      v.exit_code = EXIT_UNBOUNDED;
      return v;
    case ZLV_STAT_INTEGER_INFEASIBLE:
      v.result = "infeasible: no integer point satisfies every constraint and bound";
      v.exit_code = EXIT_INFEASIBLE;
      return v;
    /* The barrier's ends without an optimum (a QP's; an LP's are settled by
       the dual simplex): infeasible when its point stays infeasible or its
       dual objective grows without limit, unbounded when its objective
       falls without limit or only the dual stays infeasible. */
    case ZLV_STAT_PRIMAL_INFEASIBLE:
    case ZLV_STAT_PRIMAL_DUAL_INFEASIBLE:
    case ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED:
      v.result = "infeasible: the barrier finds no point that satisfies every constraint and bound";
      v.exit_code = EXIT_INFEASIBLE;
      return v;
    case ZLV_STAT_DUAL_INFEASIBLE:
    case ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED:
      v.result = "no finite optimum: the barrier finds the objective improving without limit";
      v.exit_code = EXIT_UNBOUNDED;
      return v;
    default:
      break;
  }
  if (stat >= ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE && stat <= ZLV_STAT_ABORTED_INFEASIBLE &&
      stat != ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES) {
    const int phase2 = stopped_in_phase2(stat);
    /* In its second phase the dual simplex holds a dual feasible basis: its
       objective bounds the optimum; the primal simplex holds a feasible point. */
    v.feasible_point = phase2 && !dual_view;
    v.dual_bound = phase2 && dual_view;
    snprintf(text, sizeof text, "%s, %s", stop_reason(stat),
             v.feasible_point ? "with a feasible solution that may not be optimal"
                              : "before a feasible solution was found");
    v.result = text;
    return v;
  }
  if (stat == ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED) {
    v.dual_bound = dual_view;
    v.feasible_point = !dual_view;
    v.result = dual_view ? "stopped at the objective limit: the optimum lies beyond it"
                         : "stopped at the objective limit with a feasible solution";
    return v;
  }
  if (stat == ZLV_STAT_SOLUTION_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
      stat == ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
      stat == ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
      stat == ZLV_STAT_MEMORY_LIMIT_EXCEEDED_INTEGER_FEASIBLE ||
      stat == ZLV_STAT_ABORTED_INTEGER_FEASIBLE) {
    v.result = "stopped by a limit, with an integer solution that may not be optimal";
    v.feasible_point = 1;
    return v;
  }
  v.result = "stopped before the end, without a solution known to be feasible";
  return v;
}

/* The dual simplex's status texts name its dual problem: "unbounded" there
   is a dual unbounded, which makes the model infeasible.  Says so in the
   text, so that the status line agrees with the result above it:
   "infeasible" and "unbounded" become "dual infeasible" and "dual
   unbounded", and ", feasible" / ", infeasible" after a limit ", dual
   feasible" / ", dual infeasible". */
static const char *dual_terms(const char *text) {
  static char out[160]; /* texts are shorter than 64 bytes */
  const char *comma = strstr(text, ", ");
  if (comma && (strcmp(comma + 2, "feasible") == 0 || strcmp(comma + 2, "infeasible") == 0) &&
      strlen(text) < 64) {
    memcpy(out, text, (size_t)(comma - text));
    strcpy(out + (comma - text), ", dual ");
    strcat(out, comma + 2);
    return out;
  }
  if (strcmp(text, "infeasible") == 0 || strcmp(text, "unbounded") == 0) {
    strcpy(out, "dual ");
    strcat(out, text);
    return out;
  }
  return text;
}

/* Prints the summary of a finished run; returns the exit code. */
static int print_result(ZLVenv env, ZLVlp lp, double solve_time) {
  int stat = 0;
  double objval = 0.0;
  char text[64]; /* status texts need 48 bytes */
  int solved = ZLVsolution(env, lp, &stat, &objval, NULL, NULL, NULL, NULL) == 0;
  print_errors(); /* a run without a solution makes ZLVsolution report ZLV_ERR_NO_SOLUTION */
  if (!solved) stat = ZLVgetstat(env, lp);
  const int method = ZLVgetmethod(env, lp);
  if (stat == 0) {
    printf("Result      : no solution status was set\n");
    return EXIT_FAILED;
  }
  const Verdict v = verdict_of(method, stat);
  if (!ZLVgetstatstring(env, stat, text)) snprintf(text, sizeof text, "status %d", stat);
  const int dual_view = method == 2 && v.exit_code != EXIT_OPTIMAL;
  printf("Result      : %s\n", v.result);
  if (v.feasible_point && solved)
    printf("Objective   : %.12g\n", objval);
  else if (v.dual_bound && solved)
    printf("Dual bound  : %.12g (a bound on the optimum, not the value of a solution)\n", objval);
  else
    printf("Objective   : none\n");
  printf("Status      : %s%s (%d)\n", dual_view ? "dual simplex: " : "",
         dual_view ? dual_terms(text) : text, stat);
  const int barrier_iterations = ZLVgetbaritcnt(env, lp);
  if (barrier_iterations > 0)
    printf("Iterations  : %d barrier, %d simplex\n", barrier_iterations, ZLVgetitcnt(env, lp));
  else
    printf("Iterations  : %d\n", ZLVgetitcnt(env, lp));
  printf("Solve time  : %.3f s\n", solve_time);
  return v.exit_code;
}

/* ---- What a mixed-integer model is ------------------------------------- */

/* The MIP status in plain words and the exit code it gives. */
static const char *mip_words(int stat, int *exit_code) {
  *exit_code = EXIT_STOPPED;
  switch (stat) {
    case ZLV_STAT_INTEGER_OPTIMAL_SOLUTION:
      *exit_code = EXIT_OPTIMAL;
      return "optimal";
    case ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE:
      *exit_code = EXIT_OPTIMAL;
      return "optimal within the gap tolerance";
    case ZLV_STAT_INTEGER_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES:
      *exit_code = EXIT_OPTIMAL;
      return "optimal, with small integrality violations after unscaling";
    case ZLV_STAT_INTEGER_INFEASIBLE:
      *exit_code = EXIT_INFEASIBLE;
      return "infeasible: no integer point satisfies every constraint and bound";
    case ZLV_STAT_SOLUTION_LIMIT_EXCEEDED_INTEGER_FEASIBLE:
      return "stopped by the solution limit, with an integer solution that may not be optimal";
    case ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE:
      return "stopped by the node limit, with an integer solution that may not be optimal";
    case ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION:
      return "stopped by the node limit before an integer solution was found";
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE:
      return "stopped by the time limit, with an integer solution that may not be optimal";
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION:
      return "stopped by the time limit before an integer solution was found";
    case ZLV_STAT_MEMORY_LIMIT_EXCEEDED_INTEGER_FEASIBLE:
      return "stopped by the tree memory limit, with an integer solution that may not be optimal";
    case ZLV_STAT_MEMORY_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION:
      return "stopped by the tree memory limit before an integer solution was found";
    case ZLV_STAT_ABORTED_INTEGER_FEASIBLE:
      return interrupted ? "interrupted by Ctrl-C, with an integer solution that may not be optimal"
                         : "aborted, with an integer solution that may not be optimal";
    case ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION:
      return interrupted ? "interrupted by Ctrl-C before an integer solution was found"
                         : "aborted before an integer solution was found";
    default:
      *exit_code = EXIT_FAILED;
      return "the search failed";
  }
}

/* Prints the summary of a mixed-integer run; returns the exit code. */
static int print_mip_result(ZLVenv env, ZLVlp lp, double solve_time) {
  const int stat = ZLVgetstat(env, lp);
  char text[64];
  int code = EXIT_FAILED;
  const char *words = mip_words(stat, &code);
  const int sub = ZLVgetsubstat(env, lp);
  if ((stat == ZLV_STAT_ABORTED_INTEGER_FEASIBLE || stat == ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION) &&
      (sub == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE ||
       sub == ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE))
    words = stat == ZLV_STAT_ABORTED_INTEGER_FEASIBLE
                ? "stopped by the simplex iteration limit, with an integer solution that may not "
                  "be optimal"
                : "stopped by the simplex iteration limit before an integer solution was found";
  double objval = 0.0, bound = 0.0;
  const int has_solution = ZLVgetmipobjval(env, lp, &objval) == 0;
  const int has_bound = ZLVgetbestobjval(env, lp, &bound) == 0 && fabs(bound) < ZLV_INFBOUND;
  error_text[0] = '\0'; /* "no solution" is said below as "none" */
  if (!ZLVgetstatstring(env, stat, text)) snprintf(text, sizeof text, "status %d", stat);
  printf("Result      : %s\n", words);
  if (has_solution)
    printf("Objective   : %.12g\n", objval);
  else
    printf("Objective   : none\n");
  if (has_bound)
    printf("Best bound  : %.12g\n", bound);
  else
    printf("Best bound  : none\n");
  if (has_solution && has_bound)
    printf("Gap         : %.2f%%\n", 100.0 * fabs(objval - bound) / (fabs(objval) + 1e-10));
  else
    printf("Gap         : none\n");
  printf("Status      : %s (%d)\n", text, stat);
  printf("Nodes       : %d (%d left)\n", ZLVgetnodecnt(env, lp), ZLVgetnodeleftcnt(env, lp));
  printf("Iterations  : %d\n", ZLVgetmipitcnt(env, lp));
  printf("Solve time  : %.3f s\n", solve_time);
  return code;
}

/* The simplex refuses a model whose bounds contradict each other (error
   ZLV_ERR_BOUNDS_CONTRADICTORY) before it starts: no point satisfies them, so the model is
   infeasible.  Says so, naming the first such column; returns the exit code. */
/* "'name'" of column j, or "number" when the column has no name. */
static void column_label(ZLVenv env, ZLVlp lp, int j, char *label, size_t size) {
  char *name = NULL;
  char store[256];
  int surplus = 0;
  if (ZLVgetcolname(env, lp, &name, store, (int)sizeof store, &surplus, j, j) != 0) name = NULL;
  if (name)
    snprintf(label, size, "'%s'", name);
  else
    snprintf(label, size, "%d", j + 1);
}

/* Prints the result line of a model that bounds alone make infeasible,
   "Result      : infeasible: column <label> <what>", and the rest of the
   summary; the library's message is said by it. */
static int print_bound_infeasible(int j, const char *label, const char *what, double solve_time) {
  error_text[0] = '\0';
  if (j < 0)
    printf("Result      : infeasible: bounds contradict each other\n");
  else
    printf("Result      : infeasible: column %s %s\n", label, what);
  printf("Objective   : none\n");
  printf("Solve time  : %.3f s\n", solve_time);
  return EXIT_INFEASIBLE;
}

static int print_contradictory_bounds(ZLVenv env, ZLVlp lp, double solve_time) {
  const int n = ZLVgetnumcols(env, lp);
  double lb = 0.0, ub = 0.0;
  for (int j = 0; j < n; ++j) {
    if (ZLVgetlb(env, lp, &lb, j, j) == 0 && ZLVgetub(env, lp, &ub, j, j) == 0 && lb > ub) {
      char label[300], what[128];
      column_label(env, lp, j, label, sizeof label);
      snprintf(what, sizeof what, "has lower bound %.12g above its upper bound %.12g", lb, ub);
      return print_bound_infeasible(j, label, what, solve_time);
    }
  }
  return print_bound_infeasible(-1, "", "", solve_time);
}

/* An integer column fixed at a fraction: no integer point exists. */
static int print_fractional_fixing(ZLVenv env, ZLVlp lp, double solve_time) {
  const int n = ZLVgetnumcols(env, lp);
  double lb = 0.0, ub = 0.0;
  char type = 'C';
  for (int j = 0; j < n; ++j) {
    if (ZLVgetctype(env, lp, &type, j, j) != 0 || type == 'C' || type == 'S') continue;
    /* Every double of magnitude 2^52 or more is a whole number. */
    if (ZLVgetlb(env, lp, &lb, j, j) == 0 && ZLVgetub(env, lp, &ub, j, j) == 0 && lb == ub &&
        lb > -4e15 && lb < 4e15 && lb != (double)(long long)lb) {
      char label[300], what[128];
      column_label(env, lp, j, label, sizeof label);
      snprintf(what, sizeof what, "is integer but fixed at %.12g", lb);
      return print_bound_infeasible(j, label, what, solve_time);
    }
  }
  return print_bound_infeasible(-1, "", "", solve_time);
}

/* ---- Channels -------------------------------------------------------- */

static void note_output(void *handle, const char *text);

/* Sets up the channels: the log goes to standard output unless quiet;
   warnings go to standard error, and errors are collected and go there
   too, either way.  The log's lines also note when the library last said
   something (for the progress lines below). */
static void set_up_channels(ZLVenv env, const Options *o) {
  ZLVchannel results = NULL, warning = NULL, error_channel = NULL;
  ZLVgetchannels(env, &results, &warning, &error_channel, NULL);
  if (!o->quiet) {
    ZLVsetintparam(env, ZLV_PARAM_SCREEN_OUTPUT, 1);
    ZLVdelfpdest(env, warning, stdout);
    ZLVdelfpdest(env, error_channel, stdout);
    ZLVaddfuncdest(env, results, NULL, note_output);
  }
  ZLVaddfpdest(env, warning, stderr);
  ZLVaddfuncdest(env, error_channel, NULL, collect_error);
  ZLVsetintparam(env, ZLV_PARAM_LP_DISPLAY, o->quiet ? 0 : o->display);
}

/* ---- Ctrl-C and progress ------------------------------------------------ */

static void on_interrupt(int sig) {
  (void)sig;
  interrupted = 1;
  static const char note[] =
      "\nzlvsolve: interrupted; stopping the optimizer (Ctrl-C again ends at once)\n";
  ssize_t ignored = write(STDERR_FILENO, note, sizeof note - 1);
  (void)ignored;
}

static void catch_interrupt(void) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_interrupt;
  sa.sa_flags = SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, NULL);
}

/* Progress: when the log has been silent this long (the root LP of a large
   MIP, one long node, a long phase of the simplex between its log lines),
   the callbacks print the elapsed time.  Times in milliseconds since the
   solve began; the callbacks may run on several threads at once. */
enum { SILENCE_MS = 10000 };
static double solve_start = 0.0;
static atomic_llong last_output_ms = 0;
static int progress_on = 0;

static long long since_start_ms(void) {
  return (long long)(1000.0 * (now_seconds() - solve_start));
}

static void note_output(void *handle, const char *text) {
  (void)handle, (void)text;
  atomic_store(&last_output_ms, since_start_ms());
}

static void start_clock(void) {
  solve_start = now_seconds();
  atomic_store(&last_output_ms, 0);
}

/* Whether the log was silent for SILENCE_MS; the first thread to see it
   claims the moment and prints the line. */
static int progress_due(void) {
  if (!progress_on) return 0;
  const long long now = since_start_ms();
  long long last = atomic_load(&last_output_ms);
  return now - last >= SILENCE_MS && atomic_compare_exchange_strong(&last_output_ms, &last, now);
}

/* The progress line: the elapsed time, and a count where the callback's
   data gives one (count below 0: none). */
static void progress_line(const char *what, int count) {
  const double seconds = now_seconds() - solve_start;
  if (count >= 0)
    printf("Elapsed time = %7.2f sec. (%d %s)\n", seconds, count, what);
  else
    printf("Elapsed time = %7.2f sec. (%s)\n", seconds, what);
  fflush(stdout);
}

static int lp_callback(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
  (void)handle;
  if (progress_due()) {
    int count = -1;
    if (wherefrom == ZLV_CB_PRIMAL || wherefrom == ZLV_CB_DUAL)
      ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_ITCOUNT, &count);
    progress_line(count >= 0 ? "iterations" : wherefrom == ZLV_CB_PRESOLVE ? "presolve" : "LP",
                  count);
  }
  return interrupted;
}

static int mip_callback(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
  (void)handle;
  if (progress_due()) {
    int nodes = -1;
    if (wherefrom == ZLV_CB_MIP)
      ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_NODE_COUNT, &nodes);
    progress_line(nodes >= 0 ? "nodes" : "search", nodes);
  }
  return interrupted;
}

static int net_callback(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
  (void)handle;
  if (progress_due()) {
    int count = -1;
    ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_ITCOUNT, &count);
    progress_line(count >= 0 ? "iterations" : "network", count);
  }
  return interrupted;
}

static void set_up_callbacks(ZLVenv env, const Options *o) {
  progress_on = !o->quiet && o->display > 0;
  ZLVsetlpcallbackfunc(env, lp_callback, NULL);
  ZLVsetmipcallbackfunc(env, mip_callback, NULL);
  ZLVsetnetcallbackfunc(env, net_callback, NULL);
  catch_interrupt();
}

/* ---- Names of the items in output files ------------------------------ */

/* The names of count items by a name query of the library into *store (one
   block, freed by the caller); NULL entries when the model has none. */
typedef int (*NameQuery)(ZLVenv env, void *model, char **names, char *store, int space,
                         int *surplus, int begin, int end);

static char **fetch_names(ZLVenv env, void *model, NameQuery query, int count, char **store) {
  char **names = calloc((size_t)count + 1, sizeof *names);
  *store = NULL;
  int surplus = 0;
  if (!names || count == 0) return names;
  if (query(env, model, names, NULL, 0, &surplus, 0, count - 1) == 0 || surplus >= 0) {
    error_text[0] = '\0'; /* no names: said below by numbers */
    return names;
  }
  *store = malloc((size_t)-surplus);
  if (!*store || query(env, model, names, *store, -surplus, &surplus, 0, count - 1) != 0) {
    free(*store);
    *store = NULL;
    memset(names, 0, ((size_t)count + 1) * sizeof *names);
  }
  error_text[0] = '\0';
  return names;
}

static int col_names(ZLVenv env, void *lp, char **n, char *s, int sp, int *su, int b, int e) {
  return ZLVgetcolname(env, (ZLVlp)lp, n, s, sp, su, b, e);
}
static int row_names(ZLVenv env, void *lp, char **n, char *s, int sp, int *su, int b, int e) {
  return ZLVgetrowname(env, (ZLVlp)lp, n, s, sp, su, b, e);
}
static int arc_names(ZLVenv env, void *net, char **n, char *s, int sp, int *su, int b, int e) {
  return ZLVNETgetarcname(env, (ZLVnet)net, n, s, sp, su, b, e);
}
static int node_names(ZLVenv env, void *net, char **n, char *s, int sp, int *su, int b, int e) {
  return ZLVNETgetnodename(env, (ZLVnet)net, n, s, sp, su, b, e);
}

/* A name, or the default one of its 1-based number. */
static const char *name_or_number(char **names, int k, const char *prefix, char *buf) {
  if (names && names[k]) return names[k];
  sprintf(buf, "%s%d", prefix, k + 1);
  return buf;
}

/* ---- Network files ------------------------------------------------------ */

/* Whether the name ends in .net or .min, before an optional .gz or .Z. */
static int is_network_file(const char *model) {
  size_t len = strlen(model);
  if (len >= 3 && strcasecmp(model + len - 3, ".gz") == 0) len -= 3;
  else if (len >= 2 && strcmp(model + len - 2, ".Z") == 0) len -= 2;
  return len >= 4 && (strncasecmp(model + len - 4, ".net", 4) == 0 ||
                      strncasecmp(model + len - 4, ".min", 4) == 0);
}

/* The flows as a text listing: each arc with its tail, head and flow. */
static int write_flow_text(ZLVenv env, ZLVnet net, FILE *f) {
  const int arcs = ZLVNETgetnumarcs(env, net), nodes = ZLVNETgetnumnodes(env, net);
  double *x = malloc(((size_t)arcs + 1) * sizeof *x);
  int *tail = malloc(((size_t)arcs + 1) * sizeof *tail);
  int *head = malloc(((size_t)arcs + 1) * sizeof *head);
  char *astore = NULL, *nstore = NULL, b1[32], b2[32], b3[32], text[64];
  char **an = fetch_names(env, net, arc_names, arcs, &astore);
  char **nn = fetch_names(env, net, node_names, nodes, &nstore);
  int status = x && tail && head && an && nn ? 0 : ZLV_ERR_NO_MEMORY;
  double objval = 0.0;
  if (!status && arcs > 0) status = ZLVNETgetx(env, net, x, 0, arcs - 1);
  if (!status && arcs > 0) status = ZLVNETgetarcnodes(env, net, tail, head, 0, arcs - 1);
  if (!status) status = ZLVNETgetobjval(env, net, &objval);
  if (!status) {
    const int stat = ZLVNETgetstat(env, net);
    if (!ZLVgetstatstring(env, stat, text)) snprintf(text, sizeof text, "status %d", stat);
    fprintf(f, "Status      : %s (%d)\nObjective   : %.15g\n\n%-16s %-16s %-16s %s\n", text,
            stat, objval, "Arc", "From", "To", "Flow");
    for (int k = 0; k < arcs; ++k)
      fprintf(f, "%-16s %-16s %-16s %.15g\n", name_or_number(an, k, "a", b1),
              name_or_number(nn, tail[k], "", b2), name_or_number(nn, head[k], "", b3), x[k]);
  }
  free(x), free(tail), free(head), free(an), free(nn), free(astore), free(nstore);
  return status;
}

/* Writes the flows of a network's solution; 0, or the exit code after a
   message. */
static int write_flows(ZLVenv env, ZLVnet net, const char *file) {
  FILE *f = fopen(file, "w");
  int status = 0;
  if (!f) {
    fprintf(stderr, "zlvsolve: cannot open '%s' for writing: %s\n", file, strerror(errno));
    status = ZLV_ERR_FILE_WRITE_OPEN;
  } else {
    status = write_flow_text(env, net, f);
    if (fclose(f) != 0 && !status) status = ZLV_ERR_FILE_WRITE_OPEN;
  }
  print_errors();
  if (status == 0) return 0;
  fprintf(stderr, "zlvsolve: could not write the flows to '%s'\n", file);
  return EXIT_FAILED;
}

static int write_network_basis(ZLVenv env, ZLVnet net, const char *file) {
  const int status = ZLVNETbasewrite(env, net, file);
  print_errors();
  if (status == 0) return 0;
  fprintf(stderr, "zlvsolve: could not write the final basis to '%s'\n", file);
  return EXIT_FAILED;
}

/* Reads and solves a network file by the network simplex; the exit code. */
static int run_network(ZLVenv env, const Options *o) {
  if (o->basis_in || o->method >= 0 || o->mip_start || o->order_in) {
    fprintf(stderr,
            "zlvsolve: -m, -b, -s and -r apply to LP and MIP models, not to network files\n");
    return EXIT_USAGE;
  }
  if (o->solution_out && solution_kind(o->solution_out) != SOL_TEXT) {
    fprintf(stderr, "zlvsolve: -o '%s': a network's flows are written as .txt\n",
            o->solution_out);
    return EXIT_USAGE;
  }
  if (o->time_limit >= 0.0) ZLVsetdblparam(env, ZLV_PARAM_TIME_LIMIT, o->time_limit);
  if (o->iteration_limit >= 0)
    ZLVsetintparam(env, ZLV_PARAM_NET_ITERATION_LIMIT, o->iteration_limit);
  if (o->quiet || o->display == 0) ZLVsetintparam(env, ZLV_PARAM_NET_DISPLAY, 0);
  int status = 0;
  ZLVnet net = ZLVNETcreateprob(env, &status, "zlvsolve");
  if (!net) {
    print_errors();
    return EXIT_FAILED;
  }
  double start = now_seconds();
  status = ZLVNETreadcopyprob(env, net, o->model);
  const double read_time = now_seconds() - start;
  int rc = EXIT_OPTIMAL;
  if (status != 0) {
    print_errors();
    fprintf(stderr, "zlvsolve: cannot read network file '%s'\n", o->model);
    rc = EXIT_READ;
  } else {
    if (!o->quiet)
      printf("Network %s: %d nodes, %d arcs (read in %.2f s)\n", o->model,
             ZLVNETgetnumnodes(env, net), ZLVNETgetnumarcs(env, net), read_time);
    start = now_seconds();
    start_clock();
    status = ZLVNETprimopt(env, net);
    const double solve_time = now_seconds() - start;
    if (status == ZLV_ERR_BOUNDS_CONTRADICTORY) {
      error_text[0] = '\0';
      printf("Result      : infeasible: an arc's bounds contradict each other\n");
      printf("Objective   : none\n");
      printf("Solve time  : %.3f s\n", solve_time);
      rc = EXIT_INFEASIBLE;
    } else if (status != 0) {
      print_errors();
      fprintf(stderr, "zlvsolve: the network optimizer failed on '%s'\n", o->model);
      rc = EXIT_FAILED;
    } else {
      const int stat = ZLVNETgetstat(env, net);
      double objval = 0.0;
      char text[64];
      const Verdict v = verdict_of(3, stat);
      if (!ZLVgetstatstring(env, stat, text)) snprintf(text, sizeof text, "status %d", stat);
      printf("Result      : %s\n", v.result);
      if (v.feasible_point && ZLVNETgetobjval(env, net, &objval) == 0)
        printf("Objective   : %.12g\n", objval);
      else
        printf("Objective   : none\n");
      printf("Status      : %s (%d)\n", text, stat);
      printf("Iterations  : %d\n", ZLVNETgetitcnt(env, net));
      printf("Solve time  : %.3f s\n", solve_time);
      rc = v.exit_code;
      if (o->basis_out && write_network_basis(env, net, o->basis_out) != 0 && rc == EXIT_OPTIMAL)
        rc = EXIT_FAILED;
      if (o->solution_out && write_flows(env, net, o->solution_out) != 0 && rc == EXIT_OPTIMAL)
        rc = EXIT_FAILED;
    }
  }
  ZLVNETfreeprob(env, &net);
  print_errors();
  return rc;
}

/* ---- The run ----------------------------------------------------------- */

/* The barrier ends an LP without a finite optimum by its own measures (it
   stalls while infeasible, or an objective leaves its range) and gives the
   crossover nothing to start from; the dual simplex then proves which it is. */
static int barrier_left_open(ZLVenv env, ZLVlp lp) {
  if (ZLVgetprobtype(env, lp) != ZLV_PROB_LP || ZLVgetmethod(env, lp) != 4) return 0;
  const int stat = ZLVgetstat(env, lp);
  return stat >= ZLV_STAT_PRIMAL_INFEASIBLE && stat <= ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED;
}

static int optimize(ZLVenv env, ZLVlp lp) {
  const int type = ZLVgetprobtype(env, lp);
  if (type == ZLV_PROB_MIP) return ZLVmipopt(env, lp);
  if (type == ZLV_PROB_QP) return ZLVbaropt(env, lp);
  return ZLVlpopt(env, lp);
}

/* Installs the basis of a basis file as the starting point of the solve;
   0, or the exit code after the library's message. */
static int read_start_basis(ZLVenv env, ZLVlp lp, const char *file) {
  int status = ZLVsetintparam(env, ZLV_PARAM_ADVANCED_START, 1);
  /* A vector file written by -o holds values and duals instead of a basis. */
  const int vec = solution_kind(file) == SOL_VECTOR;
  if (status == 0) status = vec ? ZLVreadcopyvec(env, lp, file) : ZLVreadcopybase(env, lp, file);
  print_errors();
  if (status == 0) return 0;
  fprintf(stderr, "zlvsolve: could not start from the %s file '%s'\n", vec ? "vector" : "basis",
          file);
  return EXIT_READ;
}

/* Reads a MIP start (-s) and a priority order (-r) into a MIP and has the
   search use them; 0, or the exit code after the library's message. */
static int read_mip_files(ZLVenv env, ZLVlp lp, const Options *o) {
  if (!o->mip_start && !o->order_in) return 0;
  if (ZLVgetprobtype(env, lp) != ZLV_PROB_MIP) {
    fprintf(stderr, "zlvsolve: -s and -r apply to MIP models only\n");
    return EXIT_USAGE;
  }
  const char *files[2] = {o->mip_start, o->order_in};
  for (int k = 0; k < 2; ++k) {
    if (!files[k]) continue;
    int status = k == 0 ? ZLVreadcopymipstart(env, lp, files[k])
                        : ZLVreadcopyorder(env, lp, files[k]);
    if (status == 0)
      status = ZLVsetintparam(env, k == 0 ? ZLV_PARAM_MIP_START_IND : ZLV_PARAM_MIP_ORDER_IND, 1);
    print_errors();
    if (status != 0) {
      fprintf(stderr, "zlvsolve: could not read the %s file '%s'\n",
              k == 0 ? "MIP start" : "priority order", files[k]);
      return EXIT_READ;
    }
  }
  return 0;
}

/* Writes the final basis; 0, or the exit code after the library's message. */
static int write_final_basis(ZLVenv env, ZLVlp lp, const char *file) {
  int status = ZLVmbasewrite(env, lp, file);
  print_errors();
  if (status == 0) return 0;
  fprintf(stderr, "zlvsolve: could not write the final basis to '%s'\n", file);
  return EXIT_FAILED;
}

static int write_text_file(ZLVenv env, ZLVlp lp, const char *file,
                           int (*writer)(ZLVenv, ZLVlp, FILE *, const double *),
                           const double *x);
static int qp_text_writer(ZLVenv env, ZLVlp lp, FILE *f, const double *x);

/* Writes the solution: a name ending in .vec (or .vec.gz) gets a vector file
   of the solution installed as the problem's start, so that it reads back as
   a start; any other name the report its extension chooses.  0, or the exit
   code after the library's message. */
static int write_solution(ZLVenv env, ZLVlp lp, const char *file, int without_basis) {
  size_t len = strlen(file);
  int vec = (len >= 4 && strcmp(file + len - 4, ".vec") == 0) ||
            (len >= 7 && strcmp(file + len - 7, ".vec.gz") == 0);
  int status = 0;
  if (without_basis) {
    status = write_text_file(env, lp, file, qp_text_writer, NULL);
  } else if (!vec) {
    status = ZLVwritesol(env, lp, file, NULL);
  } else {
    size_t n = (size_t)ZLVgetnumcols(env, lp) + 1, m = (size_t)ZLVgetnumrows(env, lp) + 1;
    double *x = malloc(n * sizeof *x), *dj = malloc(n * sizeof *dj);
    double *pi = malloc(m * sizeof *pi), *slack = malloc(m * sizeof *slack);
    int *cstat = malloc(n * sizeof *cstat), *rstat = malloc(m * sizeof *rstat);
    status = (x && dj && pi && slack && cstat && rstat) ? 0 : ZLV_ERR_NO_MEMORY;
    if (!status) status = ZLVsolution(env, lp, NULL, NULL, x, pi, slack, dj);
    if (!status) status = ZLVgetbase(env, lp, cstat, rstat);
    if (!status) status = ZLVcopystart(env, lp, cstat, rstat, x, slack, dj, pi);
    if (!status) status = ZLVvecwrite(env, lp, file);
    free(x), free(dj), free(pi), free(slack), free(cstat), free(rstat);
  }
  print_errors();
  if (status == 0) return 0;
  fprintf(stderr, "zlvsolve: could not write the solution to '%s'\n", file);
  return EXIT_FAILED;
}

/* Whether the solution will have no basis: a QP's barrier solution, and an
   LP's by the barrier without crossover (-m 4 -x -1). */
static int solution_without_basis(const Options *o, int type) {
  return type == ZLV_PROB_QP || (type == ZLV_PROB_LP && o->method == 4 && o->crossover == -1);
}

/* Refuses, before the solve, an output the model's type has not: a MIP's
   solution has no basis, and its file types are the text listing and the MIP
   start; a QP's barrier solution has no basis either, and is written as its
   text listing, as is an LP's barrier solution without crossover; an LP has
   no MIP start.  0, or EXIT_USAGE after a message. */
static int check_outputs(const Options *o, int type) {
  const int kind = o->solution_out ? solution_kind(o->solution_out) : SOL_UNKNOWN;
  const int mip = type == ZLV_PROB_MIP;
  if (type == ZLV_PROB_LP && solution_without_basis(o, type) &&
      (o->basis_out || (o->solution_out && kind != SOL_TEXT))) {
    fprintf(stderr,
            "zlvsolve: %s '%s': the barrier's solution without crossover has no basis; write "
            "its values with -o FILE.txt\n",
            o->basis_out ? "-w" : "-o", o->basis_out ? o->basis_out : o->solution_out);
    return EXIT_USAGE;
  }
  if (type == ZLV_PROB_QP && o->basis_out) {
    fprintf(stderr,
            "zlvsolve: -w '%s': the barrier's solution of a quadratic model has no basis to "
            "write; write its values with -o FILE.txt\n",
            o->basis_out);
    return EXIT_USAGE;
  }
  if (type == ZLV_PROB_QP && o->solution_out && kind != SOL_TEXT) {
    fprintf(stderr, "zlvsolve: -o '%s': a quadratic model's solution is written as .txt\n",
            o->solution_out);
    return EXIT_USAGE;
  }
  if (mip && o->basis_out) {
    fprintf(stderr,
            "zlvsolve: -w '%s': a mixed-integer solution has no basis to write; write the "
            "incumbent with -o FILE.txt (its values) or -o FILE.mst (a MIP start)\n",
            o->basis_out);
    return EXIT_USAGE;
  }
  if (mip && o->solution_out && kind != SOL_TEXT && kind != SOL_MIP_START) {
    fprintf(stderr,
            "zlvsolve: -o '%s': a mixed-integer solution is written as .txt (its values) or "
            ".mst (a MIP start)\n",
            o->solution_out);
    return EXIT_USAGE;
  }
  if (!mip && kind == SOL_MIP_START) {
    fprintf(stderr,
            "zlvsolve: -o '%s': a MIP start is written for mixed-integer models only; write "
            "an LP's solution as .txt, .bin or .vec\n",
            o->solution_out);
    return EXIT_USAGE;
  }
  return 0;
}

/* A solution's values as a text listing: the status and objective, then
   each column's value (and reduced cost when dj is given) and each row's
   slack (and dual when pi is given). */
static int write_values_text(ZLVenv env, ZLVlp lp, FILE *f, double objval, const double *x,
                             const double *dj, const double *slack, const double *pi) {
  const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp);
  char *cstore = NULL, *rstore = NULL, buf[32], text[64];
  char **cn = fetch_names(env, lp, col_names, n, &cstore);
  char **rn = fetch_names(env, lp, row_names, m, &rstore);
  const int status = cn && rn ? 0 : ZLV_ERR_NO_MEMORY;
  if (!status) {
    const int stat = ZLVgetstat(env, lp);
    if (!ZLVgetstatstring(env, stat, text)) snprintf(text, sizeof text, "status %d", stat);
    fprintf(f, "Status      : %s (%d)\nObjective   : %.15g\n\n", text, stat, objval);
    fprintf(f, dj ? "Column values and reduced costs:\n" : "Column values:\n");
    for (int j = 0; j < n; ++j) {
      fprintf(f, "%-16s %.15g", name_or_number(cn, j, "x", buf), x[j]);
      if (dj) fprintf(f, " %.15g", dj[j]);
      fprintf(f, "\n");
    }
    fprintf(f, pi ? "\nRow slacks and duals:\n" : "\nRow slacks:\n");
    for (int i = 0; i < m; ++i) {
      fprintf(f, "%-16s %.15g", name_or_number(rn, i, "c", buf), slack[i]);
      if (pi) fprintf(f, " %.15g", pi[i]);
      fprintf(f, "\n");
    }
  }
  free(cn), free(rn), free(cstore), free(rstore);
  return status;
}

/* The incumbent's values as a text listing. */
static int write_mip_text(ZLVenv env, ZLVlp lp, FILE *f, const double *x) {
  const int m = ZLVgetnumrows(env, lp);
  double *slack = malloc(((size_t)m + 1) * sizeof *slack);
  int status = slack ? 0 : ZLV_ERR_NO_MEMORY;
  if (!status && m > 0) status = ZLVgetmipslack(env, lp, slack, 0, m - 1);
  double objval = 0.0;
  if (!status) status = ZLVgetmipobjval(env, lp, &objval);
  if (!status) status = write_values_text(env, lp, f, objval, x, NULL, slack, NULL);
  free(slack);
  return status;
}

/* A barrier solution without a basis (a QP's, or an LP's without crossover)
   as a text listing of its values, reduced costs, slacks and duals. */
static int write_qp_text(ZLVenv env, ZLVlp lp, FILE *f) {
  const size_t n = (size_t)ZLVgetnumcols(env, lp) + 1, m = (size_t)ZLVgetnumrows(env, lp) + 1;
  double *x = malloc(n * sizeof *x), *dj = malloc(n * sizeof *dj);
  double *pi = malloc(m * sizeof *pi), *slack = malloc(m * sizeof *slack);
  double objval = 0.0;
  int status = x && dj && pi && slack ? 0 : ZLV_ERR_NO_MEMORY;
  if (!status) status = ZLVsolution(env, lp, NULL, &objval, x, pi, slack, dj);
  if (!status) status = write_values_text(env, lp, f, objval, x, dj, slack, pi);
  free(x), free(dj), free(pi), free(slack);
  return status;
}

/* Opens file for writing and runs the writer on it; 0 or a status (a
   message already printed when the file cannot be opened). */
static int write_text_file(ZLVenv env, ZLVlp lp, const char *file,
                           int (*writer)(ZLVenv, ZLVlp, FILE *, const double *),
                           const double *x) {
  FILE *f = fopen(file, "w");
  if (!f) {
    fprintf(stderr, "zlvsolve: cannot open '%s' for writing: %s\n", file, strerror(errno));
    return ZLV_ERR_FILE_WRITE_OPEN;
  }
  int status = writer(env, lp, f, x);
  if (fclose(f) != 0 && !status) status = ZLV_ERR_FILE_WRITE_OPEN;
  return status;
}

static int qp_text_writer(ZLVenv env, ZLVlp lp, FILE *f, const double *x) {
  (void)x;
  return write_qp_text(env, lp, f);
}

/* Writes the incumbent of a MIP: a .mst name gets it as a MIP start file
   (which -s reads back), a .txt name its values.  0, or the exit code after
   a message. */
static int write_mip_solution(ZLVenv env, ZLVlp lp, const char *file) {
  const int n = ZLVgetnumcols(env, lp);
  double *x = malloc(((size_t)n + 1) * sizeof *x);
  int *ind = malloc(((size_t)n + 1) * sizeof *ind);
  int status = x && ind ? 0 : ZLV_ERR_NO_MEMORY;
  if (!status && n > 0) status = ZLVgetmipx(env, lp, x, 0, n - 1);
  if (status == ZLV_ERR_NO_INT_SOLUTION) {
    error_text[0] = '\0';
    fprintf(stderr, "zlvsolve: no integer solution was found: nothing written to '%s'\n", file);
  } else if (!status && solution_kind(file) == SOL_MIP_START) {
    for (int j = 0; j < n; ++j) ind[j] = j;
    status = ZLVcopymipstart(env, lp, n, ind, x);
    if (!status) status = ZLVmstwrite(env, lp, file);
  } else if (!status) {
    status = write_text_file(env, lp, file, write_mip_text, x);
  }
  free(x), free(ind);
  print_errors();
  if (status == 0) return 0;
  fprintf(stderr, "zlvsolve: could not write the solution to '%s'\n", file);
  return EXIT_FAILED;
}

static int run(ZLVenv env, const Options *o) {
  int status = 0;
  if (o->method >= 0) ZLVsetintparam(env, ZLV_PARAM_LP_METHOD, o->method);
  if (o->crossover >= -1) ZLVsetintparam(env, ZLV_PARAM_BAR_CROSSOVER_METHOD, o->crossover);
  if (o->time_limit >= 0.0) ZLVsetdblparam(env, ZLV_PARAM_TIME_LIMIT, o->time_limit);
  if (o->iteration_limit >= 0) ZLVsetintparam(env, ZLV_PARAM_ITERATION_LIMIT, o->iteration_limit);
  if (o->presolve >= 0) ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, o->presolve);
  if (o->threads > 0) ZLVsetintparam(env, ZLV_PARAM_MIP_THREADS, o->threads);
  if (o->rel_gap >= 0.0) ZLVsetdblparam(env, ZLV_PARAM_REL_MIP_GAP, o->rel_gap);
  if (o->abs_gap >= 0.0) ZLVsetdblparam(env, ZLV_PARAM_ABS_MIP_GAP, o->abs_gap);
  if (o->node_limit >= 0) ZLVsetintparam(env, ZLV_PARAM_NODE_LIMIT, o->node_limit);
  print_errors();

  ZLVlp lp = ZLVcreateprob(env, &status, "zlvsolve");
  if (!lp) {
    print_errors();
    return EXIT_FAILED;
  }
  double start = now_seconds();
  status = ZLVreadcopyprob(env, lp, o->model, NULL);
  const double read_time = now_seconds() - start;
  int rc = 0;
  if (status != 0) {
    print_errors();
    explain_read_failure(o->model, status);
    rc = EXIT_READ;
  } else if (o->basis_in && (rc = read_start_basis(env, lp, o->basis_in)) != 0) {
    /* reported */
  } else if ((rc = read_mip_files(env, lp, o)) != 0) {
    /* reported */
  } else if ((rc = check_outputs(o, ZLVgetprobtype(env, lp))) != 0) {
    /* reported */
  } else {
    if (!o->quiet)
      printf("Model %s: %d rows, %d columns, %d nonzeros (read in %.2f s)\n", o->model,
             ZLVgetnumrows(env, lp), ZLVgetnumcols(env, lp), ZLVgetnumnz(env, lp), read_time);
    start = now_seconds();
    start_clock();
    status = optimize(env, lp);
    if (status == 0 && barrier_left_open(env, lp)) {
      if (!o->quiet)
        printf("The barrier found no finite optimum; the dual simplex settles why.\n");
      ZLVsetintparam(env, ZLV_PARAM_LP_METHOD, 2);
      status = optimize(env, lp);
    }
    if (status == ZLV_ERR_PRESOLVE_INF_OR_UNBD || status == ZLV_ERR_PRESOLVE_INFEASIBLE) {
      /* Presolve proves infeasibility or unboundedness without a solution to
         show: solve once more without it, which tells which and says so. */
      error_text[0] = '\0';
      /* The barrier presolves whatever the switch says, so it would only
         prove the same again: an LP goes to the dual simplex instead. */
      const int by_dual = ZLVgetprobtype(env, lp) == ZLV_PROB_LP && o->method == 4;
      if (!o->quiet)
        printf("Presolve found the model %s; solving it again without presolve%s.\n",
               status == ZLV_ERR_PRESOLVE_INFEASIBLE ? "infeasible" : "infeasible or unbounded",
               by_dual ? ", by the dual simplex" : "");
      ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, 0);
      if (by_dual) ZLVsetintparam(env, ZLV_PARAM_LP_METHOD, 2);
      status = optimize(env, lp);
    }
    const double solve_time = now_seconds() - start;
    if (status == ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD) {
      error_text[0] = '\0'; /* said more plainly here */
      const int m = o->method >= 0 ? o->method : 0;
      if (ZLVgetprobtype(env, lp) != ZLV_PROB_LP)
        fprintf(stderr,
                "zlvsolve: the library refused the method for this kind of model "
                "(quadratic)\n");
      else
        fprintf(stderr,
                "zlvsolve: the library refused the %s method (-m %d) for this model; use "
                "-m 2 (dual simplex)\n",
                method_names[m], m);
      rc = EXIT_FAILED;
    } else if (status == ZLV_ERR_BOUNDS_CONTRADICTORY) {
      rc = print_contradictory_bounds(env, lp, solve_time);
    } else if (status == ZLV_ERR_NON_INTEGRAL_BOUND_VALUE_INTEGER) {
      rc = print_fractional_fixing(env, lp, solve_time);
    } else if (status == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM &&
               ZLVgetprobtype(env, lp) == ZLV_PROB_MIP && ZLVgetnodecnt(env, lp) == 0) {
      /* The root relaxation has no finite optimum: said as the result. */
      error_text[0] = '\0';
      printf("Result      : no finite optimum: the continuous relaxation is unbounded, so the "
             "model is unbounded or infeasible\n");
      printf("Objective   : none\n");
      printf("Solve time  : %.3f s\n", solve_time);
      rc = EXIT_UNBOUNDED;
    } else if (status != 0 && interrupted) {
      /* Stopped in a step that reports the stop as an error (presolve). */
      error_text[0] = '\0';
      printf("Result      : interrupted by Ctrl-C before a solution was found\n");
      printf("Objective   : none\n");
      printf("Solve time  : %.3f s\n", solve_time);
      rc = EXIT_STOPPED;
    } else if (status != 0) {
      print_errors();
      fprintf(stderr, "zlvsolve: the optimizer failed on '%s'\n", o->model);
      rc = EXIT_FAILED;
    } else if (ZLVgetprobtype(env, lp) == ZLV_PROB_MIP) {
      rc = print_mip_result(env, lp, solve_time);
      if (o->solution_out && write_mip_solution(env, lp, o->solution_out) != 0 &&
          rc == EXIT_OPTIMAL)
        rc = EXIT_FAILED;
    } else {
      rc = print_result(env, lp, solve_time);
      if (o->basis_out && write_final_basis(env, lp, o->basis_out) != 0 && rc == EXIT_OPTIMAL)
        rc = EXIT_FAILED;
      if (o->solution_out &&
          write_solution(env, lp, o->solution_out,
                         solution_without_basis(o, ZLVgetprobtype(env, lp))) != 0 &&
          rc == EXIT_OPTIMAL)
        rc = EXIT_FAILED;
    }
  }
  ZLVfreeprob(env, &lp);
  print_errors();
  return rc;
}

/* The optimizers allocate and free large work arrays again and again
 * (factors, node data, cut rounds).  Under glibc's defaults such an array is
 * mapped afresh and unmapped at each free, and freed memory at the top of
 * the heap goes back to the system, so the next array faults its pages in
 * again: on a MIP solved in a fraction of a second that is several per cent
 * of the run, spent in the kernel.  This process keeps freed memory (up to
 * its own peak, which it had anyway) for the next allocation instead. */
static void keep_freed_memory(void) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

int main(int argc, char **argv) {
  keep_freed_memory();
  Options o = {.method = -1, .crossover = -2, .display = 1, .presolve = -1, .time_limit = -1.0,
               .iteration_limit = -1, .rel_gap = -1.0, .abs_gap = -1.0, .node_limit = -1};
  int rc = parse_options(argc, argv, &o);
  if (rc >= 0) return rc;
  rc = check_model_file(o.model);
  if (rc) return rc;

  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env) {
    fprintf(stderr, "zlvsolve: cannot open the library environment (status %d)\n", status);
    return EXIT_FAILED;
  }
  set_up_channels(env, &o);
  set_up_callbacks(env, &o);
  rc = is_network_file(o.model) ? run_network(env, &o) : run(env, &o);
  fflush(stdout);
  ZLVcloseZOLVA(&env);
  return rc;
}
