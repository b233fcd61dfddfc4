// What each worker of the threaded search owns: its clone log, its clone
// of the node LP made in its child environment, and its MIP data (a copy of
// the search settings and of the packing scratch; the search state and the
// read-only layouts shared).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "env/env.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "problem/start.h"
#include "search/core/search.h"
#include "search/loop/par_search.h"
#include "search/tree/pack.h"
#include "zolva.h"

namespace {

// Opens "clone<i>.log" for appending, makes it the child's log file and
// writes the header line; nothing when the file cannot be opened.
void open_clone_log(ParWorker *w) {
  const ParShared *sh = w->shared;
  char name[32];
  std::snprintf(name, sizeof name, "clone%d.log", w->index);
  FILE *file = std::fopen(name, "a");
  if (!file) return;
  ZLVsetlogfile(w->env, file);
  w->log = file;
  const std::time_t now = std::time(nullptr);
  char when[64];
  file_ctime_text(&now, when);
  when[std::strcspn(when, "\n")] = '\0';
  const char *probname = sh->lp->data->name ? sh->lp->data->name : "";
  ZLVmsg(w->env->log_channel, "\nLog for '%s' Clone_%d (V%s) %s\n", probname, w->index,
         ZLVversion(sh->env), when);
}

}  // namespace

PackLayout *pack_layout_worker_copy(const PackLayout *from) {
  if (!from) return nullptr;
  PackLayout *copy = mem_calloc_n<PackLayout>(1);
  if (!copy) return nullptr;
  *copy = *from;
  const size_t bounded = static_cast<size_t>(std::max(from->bounded_count, 1));
  copy->lower_off = mem_alloc_n<int>(bounded);
  copy->upper_off = mem_alloc_n<int>(bounded);
  // The explicit-list scratch grows on first use.
  copy->list_capacity = 0;
  copy->list_cols = copy->list_values = nullptr;
  copy->list_kinds = nullptr;
  if (!copy->lower_off || !copy->upper_off) pack_layout_worker_free(&copy);
  return copy;
}

void pack_layout_worker_free(PackLayout **copy) {
  PackLayout *l = *copy;
  if (!l) return;
  for (int *a : {l->lower_off, l->upper_off, l->list_cols, l->list_values}) mem_free(a);
  mem_free(l->list_kinds);
  mem_free_null(copy);
}

MipData *mip_clone_thread_data(const MipData *from, int ncols) {
  MipData *copy = mem_calloc_n<MipData>(1);
  if (!copy) return nullptr;
  *copy = *from;
  copy->pack = nullptr;
  copy->settings = node_work_copy(from->settings, ncols);
  if (copy->settings && from->pack) {
    copy->pack = pack_layout_worker_copy(from->pack);
    if (!copy->pack) node_work_free(&copy->settings);
  }
  if (!copy->settings) mem_free_null(&copy);
  return copy;
}

void mip_free_thread_data(MipData **copy) {
  if (!*copy) return;
  node_work_free(&(*copy)->settings);
  pack_layout_worker_free(&(*copy)->pack);
  mem_free_null(copy);
}

int par_clone_for_thread(ParWorker *w) {
  ParShared *sh = w->shared;
  if (run_general(sh->env)->log_file) open_clone_log(w);
  int st = 0;
  w->clone = ZLVcloneprob(w->env, sh->nodelp, &st);
  if (!w->clone) return st ? st : ZLV_ERR_NO_MEMORY;
  w->clone->probtype = ZLV_PROB_NODE_LP;
  lp_copy_start(w->env, sh->nodelp, w->clone);  // a warm start only: failure is harmless
  w->mip = mip_clone_thread_data(sh->lp_mip, sh->lp->data->ncols);
  return w->mip ? 0 : ZLV_ERR_NO_MEMORY;
}

void par_free_thread_data(ParWorker *w) {
  // The strong-branching clones of the worker's node LP and their
  // environments (children of the caller's, hence under the search lock).
  if (w->env) free_child_envs(w->env, w->clone);
  if (w->clone) ZLVfreeprob(w->env, &w->clone);
  mip_free_thread_data(&w->mip);
}
