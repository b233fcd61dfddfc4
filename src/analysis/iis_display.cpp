// ZLVdisplayiis and ZLViiswrite: the stored IIS of a problem shown as short
// lists of rows and columns with their bound statuses (display 1), or as an
// LP-format listing (display 2) on a channel or in a file.
#include <algorithm>
#include <cstring>

#include "analysis/iis.h"
#include "env/env.h"
#include "env/error.h"
#include "files/write_common.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Widest name column of the lists.
constexpr int kListNameMax = 255;

const char *status_text(int stat) {
  static const char *const kText[] = {"lower bound", "fixed", "upper bound"};
  return stat >= 0 && stat <= 2 ? kText[stat] : "";
}

int longest_name(char **names, const int *index, int count) {
  size_t w = 0;
  for (int k = 0; k < count; ++k) w = std::max(w, std::strlen(names[index[k]]));
  return static_cast<int>(std::min<size_t>(w, kListNameMax));
}

// One list: names padded to width w when the problem has them, else
// "<what> <index>" with 0-based indices.
void print_list(ZLVchannel channel, char **names, const int *index, const int *stat, int count,
                int w, const char *what) {
  if (count == 0) ZLVmsgstr(channel, "None.\n");
  for (int k = 0; k < count; ++k) {
    if (names)
      ZLVmsg(channel, "%-*s    (%s)\n", w, names[index[k]], status_text(stat[k]));
    else
      ZLVmsg(channel, "%s %d    (%s)\n", what, index[k], status_text(stat[k]));
  }
}

void print_lists(const Problem *lp, ZLVchannel channel) {
  const IisRecord *r = lp->iis;
  const ProblemData *d = lp->data;
  const char *partial = r->iisstat == 1 ? "" : " (partial)";
  char **rownames = lp_has_rownames(lp) ? d->rowname : nullptr;
  char **colnames = lp_has_colnames(lp) ? d->colname : nullptr;
  int w = 0;
  if (rownames) {
    w = longest_name(rownames, r->rowind, r->nrows);
    if (colnames) w = std::max(w, longest_name(colnames, r->colind, r->ncols));
    ZLVmsg(channel, "\nNames of rows in the%s IIS:\n", partial);
  } else {
    ZLVmsg(channel, "\nIndices of rows in the%s IIS:\n", partial);
  }
  print_list(channel, rownames, r->rowind, r->rowstat, r->nrows, w, "Row");
  if (colnames) {
    if (w == 0) w = longest_name(colnames, r->colind, r->ncols);
    ZLVmsg(channel, "Names of columns in the%s IIS:\n", partial);
  } else {
    ZLVmsg(channel, "Indices of columns in the%s IIS:\n", partial);
  }
  print_list(channel, colnames, r->colind, r->colstat, r->ncols, w, "Column");
}

// Environment, problem, pending additions merged, no MIP.
int iis_enter(Environment *env, Problem **lp_p) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  const int st = lp_flush_cache(env, *lp_p);
  if (st) return st;
  return lp_is_mip(*lp_p) ? ZLV_ERR_NOT_FOR_MIP : 0;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVdisplayiis(ZLVenv env, ZLVlp lp, ZLVchannel channel, int display) {
  int st = iis_enter(env, &lp);
  if (!st && !lp->iis) st = ZLV_ERR_NO_IIS_INFORMATION_EXISTS;
  if (!st && display != 1 && display != 2) st = ZLV_ERR_BAD_ARGUMENT;
  if (!st && display == 1) print_lists(lp, channel);
  if (!st && display == 2) st = iis_write_listing(env, lp, channel);
  return error_return(env, st);
}

ZLV_EXPORT int ZLViiswrite(ZLVenv env, ZLVlp lp, const char *filename) {
  int st = iis_enter(env, &lp);
  if (!st) {
    int method = 0;
    ZLVgetintparam(env, ZLV_PARAM_IIS_METHOD, &method);
    if (!lp->iis || lp->iis->algorithm != method) {
      int nrows = 0, ncols = 0;
      st = -ZLVfindiis(env, lp, &nrows, &ncols);
    }
  }
  if (!st) {
    st = write_channel_file(
        env, filename, [&](ZLVchannel channel) { return -ZLVdisplayiis(env, lp, channel, 2); });
  }
  return error_return(env, st);
}

}  // extern "C"
