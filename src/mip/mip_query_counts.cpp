// The MIP result queries that return a count: column types (structural and
// pending), the counters of the last search and the number of SOS sets.  On
// failure the status is reported and the count is 0 (-1 for the node of the
// incumbent).
#include "env/env.h"
#include "env/error.h"
#include "mip/mip.h"
#include "mip/mip_query.h"
#include "mip/mip_services.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Structural columns of the type plus pending ones; no merge, so that a
// count does not pay for one.
int count_type(Environment *env, Problem *lp, char type, int (*pending)(const PendingCache *)) {
  // The environment is tested first because the problem test on the next line passes env to
  // lp_made_in. With a bad environment the problem is not looked at.
  int st = env_is_valid(env) ? 0 : ZLV_ERR_NO_ENVIRONMENT;
  if (!st && (!lp_is_mip(lp) || !lp_made_in(env, lp))) st = ZLV_ERR_NOT_MIP;
  if (st) {
    error_report(env, &st);
    return 0;
  }
  const ProblemData *d = lp->data;
  // Columns still waiting in the cache are not in d->ctype, so the caller's function counts them,
  // and the loop below adds the merged ones. With 2 pending and 3 structural columns of the type
  // the result is 5. The match is on the exact letter: a 'B' column is not counted for 'I'.
  int n = pending(d->cache);
  for (int j = 0; j < d->ncols; ++j) n += d->ctype[j] == type;
  return n;
}

using CounterRead = int (*)(const SearchResultView &view);

// Shared path of the search counters. The reader runs only once the view has been filled, and any
// earlier failure gives the caller's failed value instead. Since 0 can also be a true count, the
// reported status is what tells the two apart.
int search_counter(Environment *env, Problem *lp, MipQueryNeed need, CounterRead read,
                   int failed) {
  int st = mip_query_enter(env, lp, false);
  SearchResultView view{};
  // The view is asked for only after the entry test has accepted env and lp. The need decides how
  // much the last search must have left behind.
  if (!st) st = mip_query_view(lp, need, &view);
  if (st) {
    error_report(env, &st);
    return failed;
  }
  return read(view);
}

// For counters that make sense without an incumbent: a search result is enough, and failure reads
// as 0.
int search_result_counter(Environment *env, Problem *lp, CounterRead read) {
  return search_counter(env, lp, MipQueryNeed::kResult, read, 0);
}

}  // namespace

ZLV_EXPORT int ZLVgetnumint(ZLVenv env, ZLVlp lp) {
  return count_type(env, lp, 'I', lp_cache_count_int);
}

ZLV_EXPORT int ZLVgetnumbin(ZLVenv env, ZLVlp lp) {
  return count_type(env, lp, 'B', lp_cache_count_bin);
}

ZLV_EXPORT int ZLVgetnumsemicont(ZLVenv env, ZLVlp lp) {
  return count_type(env, lp, 'S', lp_cache_count_semicont);
}

ZLV_EXPORT int ZLVgetnumsemiint(ZLVenv env, ZLVlp lp) {
  return count_type(env, lp, 'N', lp_cache_count_semiint);
}

ZLV_EXPORT int ZLVgetmipitcnt(ZLVenv env, ZLVlp lp) {
  return search_result_counter(env, lp, [](const SearchResultView &v) { return v.iterations; });
}

ZLV_EXPORT int ZLVgetnodecnt(ZLVenv env, ZLVlp lp) {
  return search_result_counter(env, lp,
                               [](const SearchResultView &v) { return v.nodes_processed; });
}

ZLV_EXPORT int ZLVgetnodeleftcnt(ZLVenv env, ZLVlp lp) {
  return search_result_counter(env, lp, [](const SearchResultView &v) { return v.nodes_left; });
}

ZLV_EXPORT int ZLVgetnodeint(ZLVenv env, ZLVlp lp) {
  // The view also holds -1 when there is no incumbent, so callers see one value for "no node",
  // whether the query failed or not.
  return search_counter(env, lp, MipQueryNeed::kSolution,
                        [](const SearchResultView &v) { return v.incumbent_node; }, -1);
}

// This is the number of clique-table members built at the root, not of cliques. The cuts made from
// cliques are counted separately by ZLVgetclqcnt.
ZLV_EXPORT int ZLVgetgenclqcnt(ZLVenv env, ZLVlp lp) {
  return search_result_counter(env, lp,
                               [](const SearchResultView &v) { return v.clique_members; });
}

ZLV_EXPORT int ZLVgetclqcnt(ZLVenv env, ZLVlp lp) {
  return search_result_counter(env, lp, [](const SearchResultView &v) { return v.clique_cuts; });
}

ZLV_EXPORT int ZLVgetcovcnt(ZLVenv env, ZLVlp lp) {
  return search_result_counter(env, lp, [](const SearchResultView &v) { return v.cover_cuts; });
}

ZLV_EXPORT int ZLVgetsubstat(ZLVenv env, ZLVlp lp) {
  return search_result_counter(env, lp, [](const SearchResultView &v) { return v.node_status; });
}

ZLV_EXPORT int ZLVgetsubmethod(ZLVenv env, ZLVlp lp) {
  return search_result_counter(env, lp, [](const SearchResultView &v) { return v.node_method; });
}

ZLV_EXPORT int ZLVgetnumsos(ZLVenv env, ZLVlp lp) {
  // No search view is requested here: the sets belong to the model, so the count does not depend
  // on a finished search.
  int st = mip_query_enter(env, lp, true);
  if (st) {
    error_report(env, &st);
    return 0;
  }
  SosView sos;
  mip_sos_view(lp, &sos);
  return sos.count;
}
