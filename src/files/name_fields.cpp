// The rule of names that a field of the line-oriented files can hold, and
// the message that refuses one (see name_fields.h).
#include "files/name_fields.h"

#include <cstdio>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "files/mps_field.h"
#include "zolva.h"

namespace {

bool name_char(unsigned char c) { return (c >= 33 && c <= 126) || (c >= 128 && c <= 254); }

// The k of a name stem<k> (stem alone is 0, digits without a leading zero
// the number), or -1 for any other name or a k above limit.
long stem_number(const char *name, const char *stem, size_t stem_len, long limit) {
  if (std::strncmp(name, stem, stem_len) != 0) return -1;
  const char *digits = name + stem_len;
  if (!digits[0]) return 0;
  if (digits[0] < '1' || digits[0] > '9') return -1;
  long k = 0;
  for (const char *p = digits; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    k = 10 * k + (*p - '0');
    if (k > limit) return -1;
  }
  return k;
}

}  // namespace

const char *field_name_flaw(const char *name, bool *inner_blank) {
  *inner_blank = false;
  if (!name || !name[0]) return "it is empty";
  const size_t len = std::strlen(name);
  if (len > static_cast<size_t>(kMpsNameMax)) return "it is longer than 255 characters";
  if (name[0] == ' ' || name[len - 1] == ' ') return "it begins or ends with a blank";
  for (size_t k = 0; k < len; ++k) {
    const unsigned char c = static_cast<unsigned char>(name[k]);
    if (c == ' ') *inner_blank = true;
    else if (!name_char(c)) return "it holds a tab, a line break or another byte that ends a field";
  }
  return nullptr;
}

int refuse_name(Environment *env, const char *what, const char *name, const char *file,
                const char *flaw) {
  ZLVmsg(env->error_channel, "%s name '%.255s' cannot be written to %s (%s).\n", what,
         name ? name : "", file, flaw);
  return -ZLV_ERR_NOT_VALID_IDENTIFIER;
}

// One pass over the rows finds whether the given name is taken and which of
// stem, stem1, ... stem<count> are: one of these count + 1 names is free.
int objective_name_apart(const char *given, const char *stem, int count,
                         const std::function<const char *(int)> &name, char *made,
                         const char **chosen) {
  const bool has_given = given && given[0];
  const size_t stem_len = std::strlen(stem);
  const long limit = count > 0 ? count : 0;
  char *taken = mem_calloc_n<char>(static_cast<size_t>(limit) + 1);
  if (!taken) return ZLV_ERR_NO_MEMORY;
  bool given_taken = false;
  for (int k = 0; k < count; ++k) {
    const char *row = name(k);
    if (!row) continue;
    if (has_given && std::strcmp(row, given) == 0) given_taken = true;
    const long number = stem_number(row, stem, stem_len, limit);
    if (number >= 0) taken[number] = 1;
  }
  long free_number = 0;
  while (taken[free_number]) ++free_number;
  mem_free(taken);
  if (has_given && !given_taken) {
    *chosen = given;
    return 0;
  }
  if (free_number == 0)
    std::snprintf(made, kMadeObjectiveRoom, "%s", stem);
  else
    std::snprintf(made, kMadeObjectiveRoom, "%s%ld", stem, free_number);
  *chosen = made;
  return 0;
}

void warn_objective_renamed(Environment *env, const char *given, const char *chosen,
                            const char *file) {
  if (file)
    ZLVmsg(env->warning_channel,
           "Warning:  Objective name '%.255s' of file '%s' is a row name; the objective is named "
           "'%s'.\n",
           given, file, chosen);
  else
    ZLVmsg(env->warning_channel,
           "Warning:  Objective name '%.255s' is a row name; the objective is written as '%s'.\n",
           given, chosen);
}
