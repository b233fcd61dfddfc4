// Tree files: writing the search of a problem and reading it back into a
// matching problem.  The reader checks the problem's identity and the
// presolve settings before it touches the problem, builds the new search
// state beside any old one and installs it only when the whole file has
// been read; a damaged or foreign file leaves the problem as it was.
#include "search/tree_file.h"

#include <cstring>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/param.h"
#include "mip/mip.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/pack.h"
#include "search/search.h"
#include "search/tree_file_io.h"
#include "zolva.h"

namespace {

constexpr char kTreeFileTag[3] = {'Z', 'T', '1'};
constexpr int kMaxObjectiveName = 510;
// The presolve settings a presolved search depends on, in file order.
constexpr int kPresolveIntParams[10] = {
    ZLV_PARAM_PRESOLVE,        ZLV_PARAM_PRESOLVE_PASSES, ZLV_PARAM_REDUCE,
    ZLV_PARAM_PRELINEAR,       ZLV_PARAM_AGGREGATOR_LIMIT, ZLV_PARAM_DEPENDENCY_CHECK,
    ZLV_PARAM_COEF_REDUCE,     ZLV_PARAM_EFFECTIVE_SLACK, ZLV_PARAM_BOUND_STRENGTHEN,
    ZLV_PARAM_AGGREGATOR_FILL};
const char *const kPresolveNames[11] = {
    "presolve indicator",          "presolve application limit",
    "type of primal reductions",   "type of dual reductions",
    "aggregator application limit", "dependency indicator",
    "coefficient reduction setting", "effective slack indicator",
    "bound strengthening indicator", "aggregator fill",
    "aggregator tolerance"};

// The problem's identity as section A records it.
struct ProblemShape {
  std::vector<char> objname;  // with its zero byte; empty when none
  int n, m, nnz;
  std::vector<int32_t> integers;
};

ProblemShape shape_of(Environment *env, Problem *lp) {
  ProblemShape s;
  const ProblemData *d = lp->data;
  if (d->objname && d->objname[0])
    s.objname.assign(d->objname, d->objname + std::strlen(d->objname) + 1);
  s.n = d->ncols;
  s.m = d->nrows;
  s.nnz = ZLVgetnumnz(reinterpret_cast<ZLVenv>(env), reinterpret_cast<ZLVlp>(lp));
  for (int j = 0; j < d->ncols; j++)
    if (d->ctype && d->ctype[j] != 'C') s.integers.push_back(j);
  return s;
}

int probe_level(Environment *env) {
  int v = 0;
  param_get_int(env, ZLV_PARAM_PROBE, &v);
  return v;
}

int write_file(Environment *env, Problem *lp, FILE *f) {
  TreeOut out{f, 0};
  const ProblemShape s = shape_of(env, lp);
  treeout_bytes(&out, kTreeFileTag, sizeof kTreeFileTag);
  treeout_int(&out, static_cast<int32_t>(s.objname.size()));
  treeout_bytes(&out, s.objname.data(), s.objname.size());
  const int32_t counts[] = {s.n, s.m, s.nnz, static_cast<int32_t>(s.integers.size()),
                            probe_level(env)};
  treeout_bytes(&out, counts, sizeof counts);
  treeout_bytes(&out, s.integers.data(), 4 * s.integers.size());
  // The search runs on the problem itself: no presolve settings apply.
  for (int k = 0; k < 11; k++) treeout_int(&out, 0);
  treeout_double(&out, 0.0);
  if (out.status) return out.status;
  // The search ran on the problem with its semi-continuous columns
  // reformulated: that is the problem whose search is written.
  int st = semicont_transform(env, lp);
  if (!st) {
    const ProblemShape d = shape_of(env, lp);
    const int32_t searched[] = {d.n, d.m, d.nnz};
    treeout_bytes(&out, searched, sizeof searched);
    st = out.status ? out.status : treefile_write_state(env, f, lp->mip->search, d.n, d.m);
  }
  semicont_untransform(env, lp);
  return st;
}

// Prints a mismatch of a count; the status.
int count_mismatch(Environment *env, int code, const char *name, int file, int current) {
  ZLVmsg(env->error_channel, error_format(env, code), name, file, current);
  return code;
}

// Section A against the problem; 0, 3401, 3403, 3404 .. 3409, 3414 (printed).
int check_problem(Environment *env, TreeIn *in, Problem *lp, const char *name) {
  char tag[4] = {};
  if (!treein_bytes(in, tag, 3)) return in->status;
  if (std::memcmp(tag, kTreeFileTag, 3) != 0) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_TRE_VERSION), tag, env->version);
    return ZLV_ERR_TRE_VERSION;
  }
  const int32_t len = treein_int(in);
  if (in->status) return in->status;
  if (len < 0 || len > kMaxObjectiveName) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_TRE_INCOMPATIBLE), name);
    return ZLV_ERR_TRE_INCOMPATIBLE;
  }
  std::vector<char> objname(static_cast<size_t>(len));
  treein_bytes(in, objname.data(), objname.size());
  int32_t counts[5] = {};
  treein_bytes(in, counts, sizeof counts);
  if (in->status) return in->status;
  const ProblemShape s = shape_of(env, lp);
  int st = 0;
  if (objname != s.objname) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_TRE_OBJECTIVE_NAMES_MISMATCH), name);
    st = ZLV_ERR_TRE_OBJECTIVE_NAMES_MISMATCH;
  }
  const int k = static_cast<int>(s.integers.size());
  if (counts[0] != s.n) st = count_mismatch(env, ZLV_ERR_TRE_VARS_MISMATCH, name, counts[0], s.n);
  if (counts[1] != s.m) st = count_mismatch(env, ZLV_ERR_TRE_ROWS_MISMATCH, name, counts[1], s.m);
  if (counts[2] != s.nnz) st = count_mismatch(env, ZLV_ERR_TRE_NZ_MISMATCH, name, counts[2], s.nnz);
  if (counts[3] != k) st = count_mismatch(env, ZLV_ERR_TRE_INTS_MISMATCH, name, counts[3], k);
  if (st) return st;
  std::vector<int32_t> cols = treein_array<int32_t>(in, k);
  if (in->status) return in->status;
  for (int32_t j : cols) {
    if (j >= 0 && j < s.n && lp->data->ctype[j] != 'C') continue;
    const char *col = j >= 0 && j < s.n && lp->data->colname ? lp->data->colname[j] : "";
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_DIFFERENT_TYPE_TRE_FILE_VARIABLE), name,
           col ? col : "");
    return ZLV_ERR_DIFFERENT_TYPE_TRE_FILE_VARIABLE;
  }
  return 0;
}

// Section B: a presolved search needs the same presolve settings; this
// build writes searches of the problem itself only.  0, 3410 (printed),
// 3414 or 3401.
int check_presolve(Environment *env, TreeIn *in, const char *name) {
  const bool presolved = treein_marker(in);
  int32_t ints[10] = {};
  treein_bytes(in, ints, sizeof ints);
  const double tol = treein_double(in);
  if (in->status || !presolved) return in->status;
  int st = 0;
  for (int k = 0; k < 11; k++) {
    bool same;
    if (k < 10) {
      int v = 0;
      param_get_int(env, kPresolveIntParams[k], &v);
      same = v == ints[k];
    } else {
      double v = 0.0;
      param_get_dbl(env, ZLV_PARAM_AGGREGATOR_TOL, &v);
      same = v == tol;
    }
    if (same) continue;
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_TRE_PRESOLVE_SETTING), kPresolveNames[k],
           name);
    st = ZLV_ERR_TRE_PRESOLVE_SETTING;
  }
  if (st) return st;
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_TRE_INCOMPATIBLE), name);
  return ZLV_ERR_TRE_INCOMPATIBLE;
}

// Reads the search into a new state of lp; the old state stays until the
// new one is complete.
int read_search(Environment *env, TreeIn *in, Problem *lp) {
  int32_t searched[3] = {};
  treein_bytes(in, searched, sizeof searched);
  if (in->status) return in->status;
  if (searched[0] != lp->data->ncols || searched[1] != lp->data->nrows ||
      searched[2] != ZLVgetnumnz(reinterpret_cast<ZLVenv>(env), reinterpret_cast<ZLVlp>(lp)))
    return ZLV_ERR_TRE_TOO_SHORT;
  int st = 0;
  MipData *mip = mip_need_data(env, lp, &st);
  if (!mip) return st ? st : ZLV_ERR_NO_MEMORY;
  // The bit layout that the nodes read are checked against.
  st = mip_create_work(lp);
  if (!st) st = node_pack_layout(lp, mip->pack);
  if (st) {
    pack_layout_free(&mip->pack);
    return st;
  }
  SearchState *old = mip->search;
  mip->search = nullptr;
  st = mip_create_search_state(env, lp);
  if (!st) st = treefile_read_state(env, in->f, lp, mip->search);
  SearchState *fresh = mip->search;
  mip->search = st ? fresh : old;  // the state not kept is freed
  mip_free_search_state(env, lp);
  mip->search = st ? old : fresh;
  pack_layout_free(&mip->pack);
  if (!st) lp->solstat = 0;
  return st;
}

}  // namespace

int treefile_write_body(Environment *env, Problem *lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid(lp)) return error_return(env, ZLV_ERR_NO_PROBLEM);
  int st = lp_flush_cache(env, lp);
  if (!st && !lp_is_mip(lp)) st = ZLV_ERR_NOT_MIP;
  if (!st && (!mip_has_search_state(lp) || lp->mip->search->root_fractional < 0 ||
              lp->solstat == ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE_NO_TREE ||
              lp->solstat == ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION_NO_TREE))
    st = ZLV_ERR_CURRENT_PROBLEM_NO_TREE;
  if (!st && (!filename || !*filename)) st = ZLV_ERR_NO_FILENAME;
  if (st) return error_return(env, st);
  FILE *f = file_open_write(filename, "wb", 1);
  if (!f) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), filename);
    return error_return(env, -ZLV_ERR_FILE_WRITE_OPEN);
  }
  st = write_file(env, lp, f);
  if (file_close(filename, &f) != 0 && !st) st = ZLV_ERR_ERROR_WRITE_TRE_FILE;
  return error_return(env, st);
}

int treefile_read_body(Environment *env, Problem *lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid(lp)) return error_return(env, ZLV_ERR_NO_PROBLEM);
  int st = lp_flush_cache(env, lp);
  if (!st && !lp_is_mip(lp)) st = ZLV_ERR_NOT_MIP;
  if (!st && !filename) st = ZLV_ERR_NULL_POINTER;
  if (st) return error_return(env, st);
  FILE *f = file_open_read(env, filename, "rb", ".tre", 0, 1, &st);
  if (!f) return error_return(env, st);
  TreeIn in{f, 0};
  st = check_problem(env, &in, lp, filename);
  if (!st) st = check_presolve(env, &in, filename);
  if (!st) {
    st = semicont_transform(env, lp);
    if (!st) st = read_search(env, &in, lp);
    semicont_untransform(env, lp);
  }
  file_close(filename, &f);
  // Messages already printed carry their text; the rest is printed here.
  const bool printed = st == ZLV_ERR_TRE_VERSION || st == ZLV_ERR_TRE_INCOMPATIBLE ||
                       (st >= ZLV_ERR_TRE_OBJECTIVE_NAMES_MISMATCH &&
                        st <= ZLV_ERR_TRE_PRESOLVE_SETTING);
  return error_return(env, printed ? -st : st);
}
