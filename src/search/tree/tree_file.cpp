// Tree files: writing the search of a problem and reading it back into a
// matching problem.  The reader checks the problem's identity and the
// presolve settings before it touches the problem, builds the new search
// state beside any old one and installs it only when the whole file has
// been read; a damaged or foreign file leaves the problem's search as it
// was.  A search that ran on a presolved problem (also the range-only
// set-up of ranged rows) is written as the reduced problem's; the reader
// presolves the problem again with the same settings and fills the new
// reduced problem.
#include "search/tree/tree_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/param.h"
#include "mip/mip.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "presolve/presolve.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "search/tree/pack.h"
#include "search/tree/tree_file_io.h"
#include "simplex/common/scaling.h"
#include "zolva.h"

namespace {

constexpr char kTreeFileTag[3] = {'Z', 'T', '1'};
constexpr int kMaxObjectiveName = 510;
// From this probing level on the search may tighten the reduced matrix, so
// the file carries it (the presolve is told so too).
constexpr int kProbeKeepsMatrix = 2;
// The presolve mode that only turns ranged rows into range columns.
constexpr int kRangeOnlyMode = 2;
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

// The reduced problem whose search the tree holds, when the search ran on a
// presolved problem (the range-only set-up of ranged rows included).
Problem *presolved_search(Problem *lp) {
  Problem *red = lp->presolve ? pre_record_reduced_problem(lp->presolve) : nullptr;
  return red && mip_has_search_state(red) ? red : nullptr;
}

// Section B: the presolved flag and the settings of the presolve.
void write_presolve_settings(Environment *env, TreeOut *out, bool presolved) {
  treeout_int(out, presolved ? 1 : 0);
  for (int k = 0; k < 10; k++) {
    int v = 0;
    if (presolved) param_get_int(env, kPresolveIntParams[k], &v);
    treeout_int(out, v);
  }
  double tol = 0.0;
  if (presolved) param_get_dbl(env, ZLV_PARAM_AGGREGATOR_TOL, &tol);
  treeout_double(out, tol);
}

// Section C: the reduced matrix, which probing may have tightened during
// the search, so that a new presolve need not reproduce it.
void write_reduced_matrix(TreeOut *out, const Problem *red) {
  const ProblemData *d = red->data;
  const int n = d->ncols_rng, m = d->nrows;
  int32_t z = 0;
  for (int j = 0; j < n; j++) z = std::max(z, static_cast<int32_t>(d->matbeg[j] + d->matcnt[j]));
  std::vector<int32_t> ends(static_cast<size_t>(n));
  for (int j = 0; j < n; j++) ends[static_cast<size_t>(j)] = d->matbeg[j] + d->matcnt[j];
  treeout_int(out, z);
  treeout_bytes(out, d->matbeg, 4 * static_cast<size_t>(n));
  treeout_bytes(out, ends.data(), 4 * ends.size());
  treeout_bytes(out, d->matcnt, 4 * static_cast<size_t>(n));
  treeout_bytes(out, d->sense, static_cast<size_t>(m));
  treeout_bytes(out, d->rhs, 8 * static_cast<size_t>(m));
  treeout_bytes(out, d->matind, 4 * static_cast<size_t>(z));
  treeout_bytes(out, d->matval, 8 * static_cast<size_t>(z));
}

// Section D: the shape and the search of the searched problem.
int write_searched(Environment *env, TreeOut *out, FILE *f, Problem *searched) {
  const ProblemShape d = shape_of(env, searched);
  const int32_t counts[] = {d.n, d.m, d.nnz};
  treeout_bytes(out, counts, sizeof counts);
  return out->status ? out->status : treefile_write_state(env, f, searched->mip->search, d.n, d.m);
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
  Problem *red = presolved_search(lp);
  write_presolve_settings(env, &out, red != nullptr);
  if (out.status) return out.status;
  if (red) {
    if (probe_level(env) >= kProbeKeepsMatrix) write_reduced_matrix(&out, red);
    return write_searched(env, &out, f, red);
  }
  // The search ran on the problem with its semi-continuous columns
  // reformulated: that is the problem whose search is written.
  int st = semicont_transform(env, lp);
  if (!st) st = write_searched(env, &out, f, lp);
  semicont_untransform(env, lp);
  return st;
}

// Prints a mismatch of a count; the status.
int count_mismatch(Environment *env, int code, const char *name, int file, int current) {
  ZLVmsg(env->error_channel, error_format(env, code), name, file, current);
  return code;
}

// Section A against the problem; 0, ZLV_ERR_TRE_TOO_SHORT, ZLV_ERR_TRE_VERSION,
// ZLV_ERR_TRE_OBJECTIVE_NAMES_MISMATCH .. ZLV_ERR_DIFFERENT_TYPE_TRE_FILE_VARIABLE,
// ZLV_ERR_TRE_INCOMPATIBLE (printed).
int check_problem(Environment *env, TreeIn *in, Problem *lp, const char *name, int *probe) {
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
  *probe = counts[4];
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

// Section B: a presolved search needs the same presolve settings.  0,
// ZLV_ERR_TRE_PRESOLVE_SETTING (printed) or ZLV_ERR_TRE_TOO_SHORT; *presolved the file's flag.
int check_presolve(Environment *env, TreeIn *in, const char *name, bool *presolved) {
  *presolved = treein_marker(in);
  int32_t ints[10] = {};
  treein_bytes(in, ints, sizeof ints);
  const double tol = treein_double(in);
  if (in->status || !*presolved) return in->status;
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
  return st;
}

// Section C into the reduced problem: its matrix, senses and right-hand
// sides as the search left them.
int read_reduced_matrix(TreeIn *in, Problem *red) {
  ProblemData *d = red->data;
  const int n = d->ncols_rng, m = d->nrows;
  const int32_t z = treein_count(in, 0, INT32_MAX);
  std::vector<int32_t> beg = treein_array<int32_t>(in, n);
  treein_array<int32_t>(in, n);  // the ends follow from the begins and counts
  std::vector<int32_t> cnt = treein_array<int32_t>(in, n);
  std::vector<char> sense = treein_array<char>(in, m);
  std::vector<double> rhs = treein_array<double>(in, m);
  std::vector<int32_t> ind = treein_array<int32_t>(in, z);
  std::vector<double> val = treein_array<double>(in, z);
  if (in->status) return in->status;
  for (int j = 0; j < n; j++)
    if (beg[j] < 0 || cnt[j] < 0 || beg[j] + static_cast<int64_t>(cnt[j]) > z)
      return ZLV_ERR_TRE_TOO_SHORT;
  for (int32_t i : ind)
    if (i < 0 || i >= m) return ZLV_ERR_TRE_TOO_SHORT;
  int *newind = mem_alloc_n<int>(static_cast<size_t>(z) + 1);
  double *newval = mem_alloc_n<double>(static_cast<size_t>(z) + 1);
  if (!newind || !newval) {
    mem_free(newind);
    mem_free(newval);
    return ZLV_ERR_NO_MEMORY;
  }
  std::copy(ind.begin(), ind.end(), newind);
  std::copy(val.begin(), val.end(), newval);
  mem_free(d->matind);
  mem_free(d->matval);
  d->matind = newind;
  d->matval = newval;
  d->nzspace = z;
  std::copy(beg.begin(), beg.end(), d->matbeg);
  std::copy(cnt.begin(), cnt.end(), d->matcnt);
  std::copy(sense.begin(), sense.end(), d->sense);
  std::copy(rhs.begin(), rhs.end(), d->rhs);
  return 0;
}

// Reads the search into a new state of lp; the old state stays until the
// new one is complete.
// With presolved set, lp is a reduced problem: the search found implied
// integers in it before its root, and its nodes are packed with their new
// types, so the detection runs again first (on the same rows it gives the
// same columns).
int read_search(Environment *env, TreeIn *in, Problem *lp, bool check_nonzeros, bool presolved) {
  int32_t searched[3] = {};
  treein_bytes(in, searched, sizeof searched);
  if (in->status) return in->status;
  if (searched[0] != lp->data->ncols || searched[1] != lp->data->nrows ||
      (check_nonzeros && searched[2] != ZLVgetnumnz(reinterpret_cast<ZLVenv>(env),
                                                    reinterpret_cast<ZLVlp>(lp))))
    return ZLV_ERR_TRE_TOO_SHORT;
  int st = 0;
  MipData *mip = mip_need_data(env, lp, &st);
  if (!mip) return st ? st : ZLV_ERR_NO_MEMORY;
  SearchState *old = mip->search;
  mip->search = nullptr;
  st = mip_create_search_state(env, lp);
  if (!st && presolved) st = separator_hooks().probe_implied_integers(env, lp, mip->search);
  // The bit layout that the nodes read are checked against.
  if (!st) st = mip_create_work(lp);
  if (!st) st = node_pack_layout(lp, mip->pack);
  if (!st) st = treefile_read_state(env, in->f, lp, mip->search);
  SearchState *fresh = mip->search;
  mip->search = st ? fresh : old;  // the state not kept is freed
  mip_free_search_state(env, lp);
  mip->search = st ? old : fresh;
  pack_layout_free(&mip->pack);
  if (!st) lp->solstat = 0;
  return st;
}

// A presolved search: the problem is presolved again as the search's was
// (the range-only set-up when presolve is off), the reduced problem takes
// the search, and the presolve record stays for ZLVmipopt to resume it.
int read_presolved(Environment *env, TreeIn *in, Problem *lp, int file_probe) {
  unscale_problem(env, lp);
  pre_free(env, lp);
  int presolve = 0;
  param_get_int(env, ZLV_PARAM_PRESOLVE, &presolve);
  const int mode = presolve == 0 ? kRangeOnlyMode : file_probe >= kProbeKeepsMatrix ? 1 : 0;
  int st = pre_mip_driver(env, lp, mode);
  Problem *red = st ? nullptr : pre_record_reduced_problem(lp->presolve);
  if (!st && !red) st = ZLV_ERR_TRE_INCOMPATIBLE;
  if (!st && file_probe >= kProbeKeepsMatrix) st = read_reduced_matrix(in, red);
  if (!st) st = read_search(env, in, red, file_probe < kProbeKeepsMatrix, true);
  if (st) {
    pre_free(env, lp);
    return st;
  }
  // The problem's own search, if any, is older than the one just read.
  if (mip_has_search_state(lp)) mip_free_search_state(env, lp);
  return 0;
}

}  // namespace

int treefile_write_body(Environment *env, Problem *lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return error_return(env, ZLV_ERR_NO_PROBLEM);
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
  if (!lp_is_valid_in(env, lp)) return error_return(env, ZLV_ERR_NO_PROBLEM);
  int st = lp_flush_cache(env, lp);
  if (!st && !lp_is_mip(lp)) st = ZLV_ERR_NOT_MIP;
  if (!st && !filename) st = ZLV_ERR_NULL_POINTER;
  if (st) return error_return(env, st);
  FILE *f = file_open_read(env, filename, "rb", ".tre", 0, 1, &st);
  if (!f) return error_return(env, st);
  TreeIn in{f, 0};
  int file_probe = 0;
  st = check_problem(env, &in, lp, filename, &file_probe);
  bool presolved = false;
  if (!st) st = check_presolve(env, &in, filename, &presolved);
  if (!st) {
    st = semicont_transform(env, lp);
    if (!st) st = presolved ? read_presolved(env, &in, lp, file_probe)
                   : read_search(env, &in, lp, true, false);
    semicont_untransform(env, lp);
  }
  file_close(filename, &f);
  // Messages already printed carry their text; the rest is printed here.
  const bool printed = st == ZLV_ERR_TRE_VERSION || st == ZLV_ERR_TRE_INCOMPATIBLE ||
                       (st >= ZLV_ERR_TRE_OBJECTIVE_NAMES_MISMATCH &&
                        st <= ZLV_ERR_TRE_PRESOLVE_SETTING);
  return error_return(env, printed ? -st : st);
}
