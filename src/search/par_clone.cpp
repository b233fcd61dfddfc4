// What each worker of the threaded search owns: its clone log, its clone
// of the node LP made in its child environment, and its MIP data (a copy of
// the search settings; the search state and the read-only layouts shared).
#include <cstdio>
#include <cstring>
#include <ctime>

#include "env/env.h"
#include "env/files.h"
#include "env/param.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "problem/start.h"
#include "search/par_search.h"
#include "search/search.h"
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

MipData *mip_clone_thread_data(const MipData *from, int ncols) {
  MipData *copy = mem_calloc_n<MipData>(1);
  if (!copy) return nullptr;
  *copy = *from;
  copy->settings = search_settings_copy(from->settings, ncols);
  if (!copy->settings) mem_free_null(&copy);
  return copy;
}

void mip_free_thread_data(MipData **copy) {
  if (!*copy) return;
  search_settings_free(&(*copy)->settings);
  mem_free_null(copy);
}

int par_clone_for_thread(ParWorker *w) {
  ParShared *sh = w->shared;
  if (sh->env->general->log_file) open_clone_log(w);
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
