// The optimizer and analysis calls of the random call sequences (the random
// calls of test_problem and the fuzz target of the problem API), and what
// each of them answers to whatever it returns: the problem reads back
// through the queries as it was (ProblemImage).  An optimizer may reorder or
// rescale its own copy of the data, never what the caller stored; a failed
// call leaves it alone too.
#pragma once
#include <string>
#include <vector>

#include "problem_image.h"
#include "zolva.h"

// Optimizers: every entry that solves.
enum SolverCall {
  kCallLpopt,
  kCallPrimopt,
  kCallDualopt,
  kCallBaropt,
  kCallHybbaroptPrimal,
  kCallHybbaroptDual,
  kCallHybnetopt,
  kCallMipopt,
  kCallPresolve,
  // Analysis of the last solution (most of them refuse without one).
  kCallStrongbranch,
  kCallObjsa,
  kCallRhssa,
  kCallBoundsa,
  kCallRangesa,
  kCallGetray,
  kCallDualfarkas,
  kCallFindiis,
  kCallBinvarow,
  kCallKappa,
  kCallClone,
  kSolverCallCount
};

// Makes the call on lp; its status, and its name in *name.
inline int solver_call(ZLVenv env, ZLVlp lp, int which, std::string *name) {
  const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp);
  std::vector<double> a(n + 1), b(n + 1), c(n + 1), d(n + 1), y(m + 1), z(m + 1);
  std::vector<int> columns(n + 1);
  for (int j = 0; j < n; ++j) columns[j] = j;
  const int last_col = n - 1, last_row = m - 1;
  switch (which) {
    case kCallLpopt:
      *name = "ZLVlpopt";
      return ZLVlpopt(env, lp);
    case kCallPrimopt:
      *name = "ZLVprimopt";
      return ZLVprimopt(env, lp);
    case kCallDualopt:
      *name = "ZLVdualopt";
      return ZLVdualopt(env, lp);
    case kCallBaropt:
      *name = "ZLVbaropt";
      return ZLVbaropt(env, lp);
    case kCallHybbaroptPrimal:
      *name = "ZLVhybbaropt p";
      return ZLVhybbaropt(env, lp, 'p');
    case kCallHybbaroptDual:
      *name = "ZLVhybbaropt d";
      return ZLVhybbaropt(env, lp, 'd');
    case kCallHybnetopt:
      *name = "ZLVhybnetopt p";
      return ZLVhybnetopt(env, lp, 'p');
    case kCallMipopt:
      *name = "ZLVmipopt";
      return ZLVmipopt(env, lp);
    case kCallPresolve:
      *name = "ZLVpresolve";
      return ZLVpresolve(env, lp, 0);
    case kCallStrongbranch:
      *name = "ZLVstrongbranch";
      return ZLVstrongbranch(env, lp, columns.data(), n, a.data(), b.data(), 20);
    case kCallObjsa:
      *name = "ZLVobjsa";
      return ZLVobjsa(env, lp, 0, last_col, a.data(), b.data());
    case kCallRhssa:
      *name = "ZLVrhssa";
      return ZLVrhssa(env, lp, 0, last_row, y.data(), z.data());
    case kCallBoundsa:
      *name = "ZLVboundsa";
      return ZLVboundsa(env, lp, 0, last_col, a.data(), b.data(), c.data(), d.data());
    case kCallRangesa: {
      *name = "ZLVErangesa";
      std::vector<double> e(m + 1), f(m + 1);
      return ZLVErangesa(env, lp, 0, last_row, y.data(), z.data(), e.data(), f.data());
    }
    case kCallGetray:
      *name = "ZLVgetray";
      return ZLVgetray(env, lp, a.data());
    case kCallDualfarkas: {
      *name = "ZLVdualfarkas";
      double proof = 0.0;
      return ZLVdualfarkas(env, lp, y.data(), &proof);
    }
    case kCallFindiis: {
      *name = "ZLVfindiis";
      int rows = 0, cols = 0;
      return ZLVfindiis(env, lp, &rows, &cols);
    }
    case kCallBinvarow:
      *name = "ZLVbinvarow 0";
      return ZLVbinvarow(env, lp, 0, a.data());
    case kCallKappa: {
      *name = "ZLVgetdblquality kappa";
      double kappa = 0.0;
      return ZLVgetdblquality(env, lp, &kappa, ZLV_QUAL_KAPPA);
    }
    default: {
      *name = "ZLVcloneprob";
      int status = 0;
      ZLVlp clone = ZLVcloneprob(env, lp, &status);
      if (clone) ZLVfreeprob(env, &clone);
      return status;
    }
  }
}
