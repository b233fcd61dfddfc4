// Ratio questions of the hand-driven pivoting API, asked in both directions
// for a list of variables: ZLVmdleave and ZLVdratio (a basic variable
// leaving: how far the duals can move, which column would enter) and
// ZLVpratio (a nonbasic variable entering: how far it can move, which basic
// variable would limit it and the status that one would take).  Per-variable
// failures go to the status arrays; the call's status speaks of the call.
#include <vector>

#include "analysis/pivoting.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Whether a ratio export has work to do after its checks.
enum class Gate { kWork, kDone };

// Factor (ZLV_ERR_NO_LU_FACTORIZATION_EXISTS), list (ZLV_ERR_NULL_POINTER), count
// (ZLV_ERR_BAD_ARGUMENT), then an empty list (message, nothing to do) or no wanted output (nothing
// to do); with work to do, the set-up with the simplex states the export asks for.
int ratio_begin(Environment *env, Problem **lp_p, const int *list, int count, bool wanted,
                int want_primal, int want_dual, Gate *gate) {
  *gate = Gate::kDone;
  int status = pivoting_enter(env, lp_p);
  if (status == 0 && !lp_has_factor(*lp_p)) status = ZLV_ERR_NO_LU_FACTORIZATION_EXISTS;
  if (status == 0 && !list) status = ZLV_ERR_NULL_POINTER;
  if (status == 0 && count < 0) status = ZLV_ERR_BAD_ARGUMENT;
  if (status != 0) return status;
  if (count == 0) {
    pivoting_empty_list(env);
    return 0;
  }
  if (!wanted) return 0;
  *gate = Gate::kWork;
  return pivoting_status(advanced_simplex_setup_fixed(env, *lp_p, want_primal, want_dual));
}

// Basis position of every internal column (-1 when nonbasic).
std::vector<int> basis_positions(const Problem *lp) {
  const ProblemData *d = lp->data;
  std::vector<int> pos(static_cast<size_t>(d->ncols_next + d->nrows), -1);
  for (int k = 0; k < d->nrows; ++k) {
    const int j = lp->solution->head[k];
    if (j >= 0 && j < static_cast<int>(pos.size())) pos[static_cast<size_t>(j)] = k;
  }
  return pos;
}

// The caller's index of an internal column, 2100000000 kept.
int caller_index(Problem *lp, int j) {
  return j == kSplxNone ? kSplxNone : adv_internal_to_external(lp, j);
}

template <typename T>
void put(T *out, int k, T value) {
  if (out) out[k] = value;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVmdleave(ZLVenv env, ZLVlp lp, const int *indices, int cnt, double *downratio,
                          double *upratio) {
  int status = pivoting_enter(env, &lp);
  if (status == 0 && cnt < 0) status = ZLV_ERR_BAD_ARGUMENT;
  if (status == 0 && cnt > 0 && !indices) status = ZLV_ERR_NULL_POINTER;
  if (status != 0) return error_return(env, status);
  if (cnt == 0) {
    pivoting_empty_list(env);
    return 0;
  }
  status = advanced_simplex_setup(env, lp, 0, 1);
  if (status != 0) return error_return(env, pivoting_status(status));
  const std::vector<int> pos = basis_positions(lp);
  const int n = lp->data->ncols;
  for (int k = 0; k < cnt && status == 0; ++k) {
    const int j = indices[k];
    if (j < 0 || j >= n) {
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_COL_INDEX_RANGE), j);
      status = -ZLV_ERR_COL_INDEX_RANGE;
    } else if (pos[static_cast<size_t>(j)] < 0) {
      status = ZLV_ERR_INDEX_CORRESPOND_BASIC_VARIABLE;
    } else {
      adv_dual_ratio_both(env, lp, &pos[static_cast<size_t>(j)], 1,
                          downratio ? &downratio[k] : nullptr, upratio ? &upratio[k] : nullptr,
                          nullptr, nullptr, nullptr, nullptr);
    }
  }
  // The set-up may have taken fixed columns out of the stored data: the
  // finish puts them back.
  const int finish = advanced_simplex_finish(env, lp);
  if (status == 0) status = finish;
  return error_return(env, pivoting_status(status));
}

ZLV_EXPORT int ZLVdratio(ZLVenv env, ZLVlp lp, int *indices, int cnt, double *downratio,
                         double *upratio, int *downenter, int *upenter, int *downstatus,
                         int *upstatus) {
  Gate gate;
  const bool wanted = downratio || upratio || downenter || upenter;
  const int status = ratio_begin(env, &lp, indices, cnt, wanted, 0, 1, &gate);
  if (status != 0 || gate == Gate::kDone) return error_return(env, status);
  const std::vector<int> pos = basis_positions(lp);
  std::vector<int> positions(static_cast<size_t>(cnt), -1);
  for (int k = 0; k < cnt; ++k) {
    const int j = adv_external_index(lp, indices[k]);
    if (j != kSplxNone) positions[static_cast<size_t>(k)] = pos[static_cast<size_t>(j)];
  }
  adv_dual_ratio_both(env, lp, positions.data(), cnt, downratio, upratio, downenter, upenter,
                      downstatus, upstatus);
  for (int k = 0; k < cnt; ++k) {
    if (downenter) downenter[k] = caller_index(lp, downenter[k]);
    if (upenter) upenter[k] = caller_index(lp, upenter[k]);
  }
  return error_return(env, pivoting_status(advanced_simplex_finish(env, lp)));
}

ZLV_EXPORT int ZLVpratio(ZLVenv env, ZLVlp lp, int *indices, int cnt, double *downratio,
                         double *upratio, int *downleave, int *upleave, int *downleavestatus,
                         int *upleavestatus, int *upstatus, int *downstatus) {
  Gate gate;
  const bool wanted = downratio || upratio || downleave || upleave;
  const int status = ratio_begin(env, &lp, indices, cnt, wanted, 1, 0, &gate);
  if (status != 0 || gate == Gate::kDone) return error_return(env, status);
  const size_t count = static_cast<size_t>(cnt);
  std::vector<int> columns(count), leave_down(count), leave_up(count), st_down(count), st_up(count);
  for (size_t k = 0; k < count; ++k) columns[k] = adv_external_index(lp, indices[k]);
  adv_primal_ratio_both(env, lp, columns.data(), cnt, downratio, upratio, leave_down.data(),
                        leave_up.data(), downleavestatus, upleavestatus, st_down.data(),
                        st_up.data());
  // A limiting position becomes the caller's index of its basic variable; a
  // legal candidate that nothing else limits names itself.
  const auto limiting = [&](size_t k, int leave, int st) {
    if (leave != kSplxNone) return caller_index(lp, lp->solution->head[leave]);
    return st == ZLV_ERR_ILLEGAL_PIVOT ? kSplxNone : caller_index(lp, columns[k]);
  };
  for (size_t k = 0; k < count; ++k) {
    const int i = static_cast<int>(k);
    put(downleave, i, limiting(k, leave_down[k], st_down[k]));
    put(upleave, i, limiting(k, leave_up[k], st_up[k]));
    put(downstatus, i, st_down[k]);
    put(upstatus, i, st_up[k]);
  }
  return error_return(env, pivoting_status(advanced_simplex_finish(env, lp)));
}

}  // extern "C"
