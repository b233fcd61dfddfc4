// The LP-file writer's entry points: ZLVlpwrite (the problem's names) and
// ZLVlprewrite (generated names), the names a file is written with, and the
// driver that writes the sections in order through a temporary channel
// whose only destination is the file.
#include "files/lp_write.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/lp_names.h"
#include "files/name_fields.h"
#include "files/write_check.h"
#include "files/write_common.h"
#include "files/write_services.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Prefix of a range column's name: "Rg" and the name of its row.
constexpr char kRangePrefix[] = "Rg";
constexpr int kRangeNameMax = 255;  // characters of the row name kept
constexpr size_t kFileNameMax = 255;  // characters of the file name in the comment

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

// The comment line naming the file: its last component only, so that the
// file reads the same wherever it was written, and a name too long for one
// line goes on in further comment lines of at most 79 characters.
void write_name_comment(ZLVchannel channel, const char *filename) {
  const char *slash = std::strrchr(filename, '/');
  const std::string name = std::string(slash ? slash + 1 : filename).substr(0, kFileNameMax);
  constexpr char kHead[] = "\\Problem name: ";
  constexpr size_t kFirst = kLpLineWidth - (sizeof kHead - 1), kMore = kLpLineWidth - 1;
  ZLVmsg(channel, "%s%s\n", kHead, name.substr(0, kFirst).c_str());
  for (size_t at = kFirst; at < name.size(); at += kMore)
    ZLVmsg(channel, "\\%s\n", name.substr(at, kMore).c_str());
  ZLVmsgstr(channel, "\n");
}

// Writes the file; the channel's only destination is the open file.  The
// cut sets are cut_owner's (see lp_write_constraints).
int write_sections(Problem *lp, const Problem *cut_owner, ZLVchannel channel,
                   const char *filename, const LpNames &names) {
  write_name_comment(channel, filename);
  int st = lp_write_objective(lp, channel, &names);
  if (!st) st = lp_write_constraints(lp, cut_owner, channel, &names);
  if (!st) st = lp_write_bounds_and_types(lp, channel, &names);
  if (!st) {
    SosView sos{};
    mip_sos_view(lp, &sos);
    if (sos.count > 0)
      st = lp_is_mip(lp) && lp->data->ctype ? lpfile_write_sos(channel, &sos, names.cols.name)
                                            : ZLV_ERR_NOT_MIP;
  }
  ZLVmsgstr(channel, "End\n");
  return st;
}

// Refuses names that the LP reader would not read back as they are (there
// is no quoting in the format), naming the first one: the file would
// otherwise fail to read or bring back another problem.  0, or -ZLV_ERR_NOT_VALID_IDENTIFIER after
// the message.
int check_names(Environment *env, const LpNames &names) {
  const struct {
    const char *what;
    const WriteNames *list;
  } kinds[] = {{"Column", &names.cols}, {"Row", &names.rows}};
  const char *bad = nullptr;
  const char *what = nullptr;
  const char *flaw = nullptr;
  for (const auto &k : kinds) {
    for (int i = 0; !bad && i < k.list->count; ++i) {
      if ((flaw = lp_name_flaw(k.list->name[i]))) bad = k.list->name[i], what = k.what;
    }
  }
  // The objective's name is checked as its label writes it.
  if (!bad && names.objname) {
    char label[kLpLabelBuffer];
    const int len = lp_objective_label(label, names.objname);
    label[len - 1] = '\0';  // the colon
    if ((flaw = lp_name_flaw(label + 1))) bad = names.objname, what = "Objective";
  }
  if (!bad) return 0;
  ZLVmsg(env->error_channel,
         "%s name '%.255s' cannot be written to an LP file (%s); an MPS or SAV file can hold "
         "it, or write the LP file with generated names (file type RLP).\n",
         what, bad, flaw);
  return -ZLV_ERR_NOT_VALID_IDENTIFIER;
}

// The objective's name as the reader sees it beside the rows (a name
// beginning with a digit or a point is written with a 'c' before it, see
// lp_objective_label): one that a row has, or "obj" for an objective without
// a name when a row is named so, gives way to the first of "obj", "obj1", ...
// that no row has (made in made, kMadeObjectiveRoom bytes), with a warning
// when the problem's name is replaced.  0 or ZLV_ERR_NO_MEMORY.
int objective_apart(Environment *env, LpNames *names, char *made) {
  const char *given = names->objname;
  char label[kLpLabelBuffer];
  const char *as_read = nullptr;
  if (given) {
    const int len = lp_objective_label(label, given);
    label[len - 1] = '\0';  // the colon
    as_read = label + 1;
  }
  const WriteNames &rows = names->rows;
  const char *chosen = nullptr;
  const int st = objective_name_apart(
      as_read, "obj", rows.count, [&rows](int i) -> const char * { return rows.name[i]; }, made,
      &chosen);
  if (st || chosen == as_read) return st;
  if (given)
    warn_objective_renamed(env, given, made, nullptr);
  names->objname = made;
  return 0;
}

}  // namespace

int lp_names_init(Environment *env, const Problem *lp, int use_names, LpNames *names) {
  const ProblemData *d = lp->data;
  *names = LpNames{};
  const int m = d->nrows, n = d->ncols;
  int st = write_names_of(env, &names->rows, m, use_names ? d->rowname : nullptr, true,
                          &names->rows_default);
  if (!st && use_names && d->colname) {
    st = named_columns(d, names->rows.name, &names->cols);
  } else if (!st && env->column_name_function) {
    // The range columns are no columns of the caller's: they keep their
    // default names, numbered on after the structural columns.
    st = write_names_asked(&names->cols, d->ncols_rng, [&](int j) {
      if (j < n) return column_name(env, nullptr, n, j);
      std::snprintf(env->column_name_buffer, sizeof env->column_name_buffer, "x%d", j + 1);
      return static_cast<const char *>(env->column_name_buffer);
    });
  } else if (!st) {
    names->cols_default = true;
    st = write_names_init(&names->cols, d->ncols_rng, nullptr, 'x');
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
  // A relaxed or fixed view is written as its derived LP, with the view's
  // user cuts and lazy constraints: they stay with the view, as in its SAV
  // file, and the LP file has sections for them.
  const Problem *view = lp;
  int st = write_enter(env, &lp);
  const int use_names = !default_names;
  LpNames names{};
  if (!st && !(filename && filename[0])) st = ZLV_ERR_NO_FILENAME;
  if (!st) st = write_check_caller_arrays(env, lp, filename);
  if (!st) st = lp_names_init(env, lp, use_names, &names);
  char made_objname[kMadeObjectiveRoom];
  if (!st) st = objective_apart(env, &names, made_objname);
  if (!st) st = check_names(env, names);
  if (!st) st = write_check_model(env, lp, filename, WriteFile::kLp, view);
  FILE *file = nullptr;
  if (!st) st = write_open(env, filename, &file);
  ZLVchannel channel = nullptr;
  if (!st) {
    channel = ZLVaddchannel(env);
    if (!channel || ZLVaddfpdest(env, channel, file) != 0) st = ZLV_ERR_NO_MEMORY;
  }
  if (!st) {
    if (names.cols_default)
      ZLVmsgstr(env->warning_channel, "Default variable names x1, x2 ... being created.\n");
    if (names.rows_default)
      ZLVmsgstr(env->warning_channel, "Default row names c1, c2 ... being created.\n");
    st = write_sections(lp, view, channel, filename, names);
    ZLVdelfpdest(env, channel, file);
  }
  file_close(filename, &file);
  ZLVdelchannel(env, &channel);
  lp_names_free(&names);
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
