// Entry checks, output opening, unscaled model values and name lists shared
// by the model writers (LP, MPS, dual) and the solution and vector writers.
#include "files/write_common.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "problem/problem.h"
#include "problem/services.h"
#include "problem/storage.h"
#include "problem/valid.h"
#include "zolva.h"

int write_enter(Environment *env, Problem **lp_p) {
  // The environment is tested before anything else uses it, and the problem is resolved before the
  // flush, so additions are merged into the problem that *lp_p names on return.
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  return lp_flush_cache(env, *lp_p);
}

int write_bad_type(Environment *env, const char *types) {
  ZLVmsg(env->error_channel, "%s", error_format(env, ZLV_ERR_BAD_FILETYPE));
  ZLVmsg(env->error_channel, "The file types for writing %s.\n", types);
  // A negated code tells the caller that the text is already printed; a positive one, as
  // write_open gives for a missing name, comes with nothing printed.
  return -ZLV_ERR_BAD_FILETYPE;
}

int write_open(Environment *env, const char *filename, FILE **file) {
  *file = nullptr;
  if (!filename || !*filename) return ZLV_ERR_NO_FILENAME;
  *file = file_open_write(filename, "w", 1);
  if (*file) return 0;
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), filename);
  return -ZLV_ERR_FILE_WRITE_OPEN;
}

int write_headline_name_length(const char *name) {
  constexpr int kLongest = 255;
  // The length limit is tested before the character is read, and a null name gives 0. "ab\ncd"
  // gives 2, and a name of 300 characters without a break gives 255.
  int len = 0;
  while (name && len < kLongest && name[len] && name[len] != '\n' && name[len] != '\r') ++len;
  return len;
}

int write_channel_file(Environment *env, const char *filename,
                       const std::function<int(ZLVchannel)> &body) {
  FILE *file = nullptr;
  int st = write_open(env, filename, &file);
  if (st) return st;
  ZLVchannel channel = ZLVaddchannel(env);
  // On failure the body is skipped, but the channel, if made, is still deleted and the file still
  // closed below.
  if (!channel || ZLVaddfpdest(env, channel, file) != 0) st = ZLV_ERR_NO_MEMORY;
  if (!st) {
    st = body(channel);
    // The file is detached before it is closed, so the channel never keeps a destination that is
    // no longer open.
    ZLVdelfpdest(env, channel, file);
  }
  if (channel) ZLVdelchannel(env, &channel);
  // The close comes first in the condition so that it runs whatever st is. Its failure is reported
  // only when nothing failed earlier, which keeps the first error.
  if (file_close(filename, &file) != 0 && st == 0) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), filename);
    st = -ZLV_ERR_FILE_WRITE_OPEN;
  }
  return st;
}

double write_obj(const ProblemData *d, int j) {
  return d->colscale ? d->obj[j] * d->colscale[j] : d->obj[j];
}

double write_rhs(const ProblemData *d, int i) {
  return d->rowscale ? d->rhs[i] * d->rowscale[i] : d->rhs[i];
}

double write_coef(const ProblemData *d, int p, int j) {
  const double v = d->matval[p];
  // Position p gives the row through matind but not the column, hence the parameter j. With a =
  // 12, R = 2 and S = 3 the stored 2 comes back as 2 * 2 * 3 = 12.
  return d->colscale && d->rowscale ? v * d->rowscale[d->matind[p]] * d->colscale[j] : v;
}

bool write_lower_infinite(const ProblemData *d, int j) {
  // Where kinds are stored they alone decide, whatever number lb holds; the threshold serves only
  // without them.
  return d->lbkind ? d->lbkind[j] == kBoundInfinite : d->lb[j] <= -kInfBound;
}

bool write_upper_infinite(const ProblemData *d, int j) {
  return d->ubkind ? d->ubkind[j] == kBoundInfinite : d->ub[j] >= kInfBound;
}

double write_lower(const ProblemData *d, int j) {
  // Returned before the division, which would otherwise turn the infinite mark into another
  // number.
  if (write_lower_infinite(d, j)) return -kInfBound;
  // Bounds scale opposite to costs, so this divides: l = 4 with S = 2 is stored as 8, and 8 / 2 =
  // 4.
  return d->colscale ? d->lb[j] / d->colscale[j] : d->lb[j];
}

double write_upper(const ProblemData *d, int j) {
  if (write_upper_infinite(d, j)) return kInfBound;
  return d->colscale ? d->ub[j] / d->colscale[j] : d->ub[j];
}

bool write_has_general_bounds(const ProblemData *d) {
  for (int j = 0; j < d->ncols; ++j)
    if (write_lower(d, j) != 0.0 || !write_upper_infinite(d, j)) return true;
  return false;
}

int write_names_init(WriteNames *names, int count, char **given, char letter) {
  *names = WriteNames{};
  names->count = count;
  // Given names are borrowed: made and store stay null, so write_names_free leaves the caller's
  // array alone.
  if (given) {
    names->name = given;
    return 0;
  }
  int counter = 0;
  const int st = lp_make_default_names(0, count, &names->made, 0, &names->store, nullptr, letter,
                                       nullptr, &counter);
  if (st) return st;
  names->name = names->made;
  return 0;
}

int write_names_asked(WriteNames *names, int count,
                      const std::function<const char *(int)> &name_of) {
  *names = WriteNames{};
  names->count = count;
  // Offsets are kept rather than pointers, since text may move as it grows. The names "x1" and
  // "ab" start at 0 and 3, each ending in its own null character.
  std::vector<size_t> at(static_cast<size_t>(count));
  std::string text;
  for (int k = 0; k < count; ++k) {
    at[static_cast<size_t>(k)] = text.size();
    const char *name = name_of(k);
    text.append(name ? name : "");
    text.push_back('\0');
  }
  // At least one element is requested even for an empty list, so a null result can be taken as
  // lack of memory.
  names->made = mem_alloc_n<char *>(static_cast<size_t>(count > 0 ? count : 1));
  names->store = mem_alloc_n<char>(text.size() + 1);
  if (!names->made || !names->store) {
    write_names_free(names);
    return ZLV_ERR_NO_MEMORY;
  }
  std::memcpy(names->store, text.data(), text.size());
  for (int k = 0; k < count; ++k) names->made[k] = names->store + at[static_cast<size_t>(k)];
  names->name = names->made;
  return 0;
}

int write_names_answered(Environment *env, WriteNames *names, int count, bool rows) {
  return write_names_asked(names, count, [&](int k) {
    return rows ? row_name(env, nullptr, count, k) : column_name(env, nullptr, count, k);
  });
}

int write_names_of(Environment *env, WriteNames *names, int count, char **given, bool rows,
                   bool *made_default) {
  *made_default = false;
  if (given) return write_names_init(names, count, given, rows ? 'c' : 'x');
  // Only the function for the family asked for counts; a row name function alone leaves columns
  // with default names.
  if (rows ? env->row_name_function : env->column_name_function)
    return write_names_answered(env, names, count, rows);
  *made_default = true;
  return write_names_init(names, count, nullptr, rows ? 'c' : 'x');
}

void write_names_free(WriteNames *names) {
  // The name array is not freed separately, as it is either made itself or the caller's.
  mem_free(names->made);
  mem_free(names->store);
  *names = WriteNames{};
}

int write_names_longest(const WriteNames *names) {
  size_t longest = 0;
  for (int k = 0; k < names->count; ++k) {
    // A null entry, possible in a given list, counts as length 0.
    const size_t len = names->name[k] ? std::strlen(names->name[k]) : 0;
    if (len > longest) longest = len;
  }
  return static_cast<int>(longest);
}
