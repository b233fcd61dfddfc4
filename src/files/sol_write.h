// Solution reports: the content computed once (sol_write.cpp) and the two
// file formats that lay it out (sol_text.cpp, sol_binary.cpp).
#pragma once

#include "zolva.h"

struct Environment;
struct Problem;

// An infinite limit in a report (the text report prints "NONE" for it).
constexpr double kSolInfiniteLimit = 1.01e75;

// The callbacks of one format and the handle passed to each of them.
struct SolutionWriterCallbacks {
  ZLVsolheaderfunc header;
  ZLVsolsectionfunc rows_start;
  ZLVsolsectionfunc columns_start;
  ZLVsollinefunc line;
  ZLVsolsectionfunc section_end;
  void *handle;
};

// Entry checks of the solution writers: environment (ZLV_ERR_NO_ENVIRONMENT), problem through
// its parent (ZLV_ERR_NO_PROBLEM), pending additions, a simplex solution with a status
// (ZLV_ERR_NO_BASIC_SOLUTION_EXISTS).  0 or a status; *lp_p may be replaced by the parent.
int sol_enter(Environment *env, Problem **lp_p);
// The report through the callbacks; 0 or a status, not yet reported.
int sol_write(Environment *env, Problem *lp, const SolutionWriterCallbacks *cb);

// What the headers of both formats show.
struct SolHeader {
  const char *probname, *dataname, *objname, *rhsname, *rngname, *bndname;
  double objval;
  int itcnt;  // simplex and barrier iterations
  int objsen;
  int kind;  // 0 optimal, 1 feasible but not optimal, 2 infeasible
};
void sol_header_values(Environment *env, Problem *lp, SolHeader *h);

// Prints "Warning, row names truncated to %d characters." (and the same for
// columns) once when some name of the problem is longer than width.
void sol_warn_truncated_names(Environment *env, const Problem *lp, int width);
