// The LP-file writer's entry points: ZLVlpwrite (the problem's names) and
// ZLVlprewrite (generated names), the names a file is written with, and the
// driver that writes the sections in order through a temporary channel
// whose only destination is the file.
#include "files/lp_write.h"

#include <cstdio>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/write_common.h"
#include "files/write_services.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Prefix of a range column's name: "Rg" and the name of its row.
constexpr char kRangePrefix[] = "Rg";
constexpr int kRangeNameMax = 255;  // characters of the row name kept

// The problem's column names followed by the range columns' names.
int named_columns(const ProblemData *d, char **rownames, WriteNames *cols) {
  const int total = d->ncols_rng;
  *cols = WriteNames{};
  cols->count = total;
  cols->made = mem_alloc_n<char *>(static_cast<size_t>(total));
  size_t bytes = 1;
  for (int k = d->ncols; k < total; ++k)
    bytes +=
        std::strlen(kRangePrefix) + strnlen(rownames[d->matind[d->matbeg[k]]], kRangeNameMax) + 1;
  cols->store = mem_alloc_n<char>(bytes);
  if (!cols->made || !cols->store) {
    write_names_free(cols);
    return ZLV_ERR_NO_MEMORY;
  }
  for (int j = 0; j < d->ncols; ++j) cols->made[j] = d->colname[j];
  char *at = cols->store;
  for (int k = d->ncols; k < total; ++k) {
    cols->made[k] = at;
    at +=
        std::sprintf(at, "%s%.*s", kRangePrefix, kRangeNameMax, rownames[d->matind[d->matbeg[k]]]) +
        1;
  }
  cols->name = cols->made;
  return 0;
}

// Writes the file; the channel's only destination is the open file.
int write_sections(Problem *lp, ZLVchannel channel, const char *filename, int use_names) {
  LpNames names{};
  int st = lp_names_init(lp, use_names, &names);
  if (st) return st;
  ZLVmsg(channel, "\\Problem name: %.255s\n\n", filename);
  st = lp_write_objective(lp, channel, &names);
  if (!st) st = lp_write_constraints(lp, channel, &names);
  if (!st) st = lp_write_bounds_and_types(lp, channel, &names);
  if (!st) {
    SosView sos{};
    mip_sos_view(lp, &sos);
    if (sos.count > 0)
      st = lp_is_mip(lp) && lp->data->ctype ? lpfile_write_sos(channel, &sos, names.cols.name)
                                            : ZLV_ERR_NOT_MIP;
  }
  ZLVmsgstr(channel, "End\n");
  lp_names_free(&names);
  return st;
}

}  // namespace

int lp_names_init(const Problem *lp, int use_names, LpNames *names) {
  const ProblemData *d = lp->data;
  *names = LpNames{};
  const bool own_rows = use_names && d->rowname;
  int st = write_names_init(&names->rows, d->nrows, own_rows ? d->rowname : nullptr, 'c');
  if (!st) {
    st = use_names && d->colname ? named_columns(d, names->rows.name, &names->cols)
                                 : write_names_init(&names->cols, d->ncols_rng, nullptr, 'x');
  }
  if (st)
    lp_names_free(names);
  else if (use_names && d->objname && d->objname[0])
    names->objname = d->objname;
  return st;
}

void lp_names_free(LpNames *names) {
  write_names_free(&names->rows);
  write_names_free(&names->cols);
  names->objname = nullptr;
}

int lp_format_write(Environment *env, Problem *lp, const char *filename, int default_names) {
  int st = write_enter(env, &lp);
  FILE *file = nullptr;
  if (!st) st = write_open(env, filename, &file);
  ZLVchannel channel = nullptr;
  if (!st) {
    channel = ZLVaddchannel(env);
    if (!channel || ZLVaddfpdest(env, channel, file) != 0) st = ZLV_ERR_NO_MEMORY;
  }
  if (!st) {
    const int use_names = !default_names;
    if (!use_names || !lp->data->colname)
      ZLVmsgstr(env->warning_channel, "Default variable names x1, x2 ... being created.\n");
    if (!use_names || !lp->data->rowname)
      ZLVmsgstr(env->warning_channel, "Default row names c1, c2 ... being created.\n");
    st = write_sections(lp, channel, filename, use_names);
    ZLVdelfpdest(env, channel, file);
  }
  file_close(filename, &file);
  ZLVdelchannel(env, &channel);
  return st;
}

extern "C" {

ZLV_EXPORT int ZLVlpwrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  return error_return(env, lp_format_write(env, lp, filename, 0));
}

ZLV_EXPORT int ZLVlprewrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  return error_return(env, lp_format_write(env, lp, filename, 1));
}

}  // extern "C"
