// The SOS section of an MPS file: set lines and member lines by column
// name, appended to the sets that integer markers may have begun already.
#include <cctype>
#include <cmath>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/nametab.h"
#include "files/mps_read.h"
#include "files/model_services.h"
#include "zolva.h"

namespace {

constexpr double kPriorityLimit = 2100000000.0;  // larger priorities do not fit an int
constexpr int kMemberColumn = 4;                 // names and priorities start in column 5

struct SosSection {
  int first_set;  // sets of this section start here
  int first_member;
  int warnings;
};

int line_error(Environment *env, int code, int line) {
  ZLVmsg(env->error_channel, error_format(env, code), line);
  return -code;
}

// The text from column 5 on (empty for a shorter line).
const char *from_column5(const char *line) {
  return std::strlen(line) > static_cast<size_t>(kMemberColumn) ? line + kMemberColumn : "";
}

int read_member(MpsState *st, SosSection *sec) {
  MpsLineReader *rd = st->rd;
  Environment *env = st->env;
  const char *pos = mps_get_name_field(env, from_column5(rd->line), rd->name[0], rd->classes,
                                       rd->line_number, &rd->truncations);
  const int j = nametab_find(st->cols, rd->name[0]);
  if (j < 0) {
    if (++sec->warnings <= kMpsWarnLimit)
      ZLVmsg(env->warning_channel, "Warning, line %d: '%.255s' is not a variable.\n",
             rd->line_number, rd->name[0]);
    return 0;
  }
  mps_get_short_field(env, pos, rd->field[0], rd->classes, rd->line_number, &rd->truncations);
  double w = 0.0;
  int s = mps_parse_number(env, rd->field[0], rd->classes, rd->line_number, &w);
  // Members before the first set line belong to no set.
  if (!s && st->nsos > sec->first_set) s = mps_add_sos_member(st, j, w);
  return s;
}

int read_set(MpsState *st, SosSection *sec) {
  MpsLineReader *rd = st->rd;
  Environment *env = st->env;
  const char s_char = static_cast<char>(std::toupper(static_cast<unsigned char>(rd->line[1])));
  const char type = rd->line[2];
  if (s_char != 'S' || (type != '1' && type != '2')) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_UNRECOGNIZED_SOS_TYPE), rd->line_number,
           s_char, type);
    return -ZLV_ERR_UNRECOGNIZED_SOS_TYPE;
  }
  mps_get_short_field(env, from_column5(rd->line), rd->field[0], rd->classes, rd->line_number,
                      &rd->truncations);
  double p = 0.0;
  int s = mps_parse_number(env, rd->field[0], rd->classes, rd->line_number, &p);
  if (s) return s;
  p = std::trunc(p);
  if (p < 0) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_NEGATIVE_PRIORITY),
           st->nsos - sec->first_set);
    return -ZLV_ERR_NEGATIVE_PRIORITY;
  }
  if (p > kPriorityLimit)
    return line_error(env, ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT, rd->line_number);
  if (p != 0) st->has_sospri = 1;
  return mps_begin_sos_set(st, type, static_cast<int>(p));
}

}  // namespace

int mps_read_sos(MpsState *st) {
  MpsLineReader *rd = st->rd;
  SosSection sec{st->nsos, st->nsosnz, 0};
  int s = 0;
  while (!s && mps_next_data_line(rd)) {
    if (std::strlen(rd->line) < 3)
      s = line_error(st->env, ZLV_ERR_MISSING_SOS_TYPE, rd->line_number);
    else if (mps_is_space(static_cast<unsigned char>(rd->line[1])) &&
             mps_is_space(static_cast<unsigned char>(rd->line[2])))
      s = read_member(st, &sec);
    else
      s = read_set(st, &sec);
  }
  if (s) return s;
  if (sec.warnings > kMpsWarnLimit)
    ZLVmsg(st->env->warning_channel, "%d warnings not printed.\n", sec.warnings - kMpsWarnLimit);
  if (st->nsosnz == sec.first_member) st->nsos = sec.first_set;  // sets without any member
  if (st->sosbeg) st->sosbeg[st->nsos] = st->nsosnz;
  sos_default_weights(st->env, st->nsos - sec.first_set, st->sosbeg + sec.first_set, st->soswt);
  return 0;
}
