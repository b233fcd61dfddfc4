// The SOS section of an MPS file: set lines and member lines by column
// name, appended to the sets that integer markers may have begun already.
//
// A set line has S and the type in columns 2 and 3; a line whose columns 2
// and 3 are blank is a member line.  A set line written further in (its
// first field S1 or S2 where no column has that name) is still a set line:
// read as a member it would be skipped and its members would belong to no
// set.  A member line before the section's first set line belongs to no set
// and is refused, naming its line, rather than dropped.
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

// The set line's type (S, either case, and the digit) and the text after
// it, which holds the priority.
int read_set(MpsState *st, SosSection *sec, char s_char, char type, const char *rest) {
  MpsLineReader *rd = st->rd;
  Environment *env = st->env;
  s_char = static_cast<char>(std::toupper(static_cast<unsigned char>(s_char)));
  if (s_char != 'S' || (type != '1' && type != '2')) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_UNRECOGNIZED_SOS_TYPE), rd->line_number,
           s_char, type);
    return -ZLV_ERR_UNRECOGNIZED_SOS_TYPE;
  }
  mps_get_short_field(env, rest, rd->field[0], rd->classes, rd->line_number, &rd->truncations);
  double p = 0.0;
  int s = mps_parse_number(env, rd->field[0], rd->classes, rd->line_number, &p);
  if (s) return s;
  p = std::trunc(p);
  if (p < 0) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_NEGATIVE_PRIORITY),
           st->nsos - sec->first_set);
    return -ZLV_ERR_NEGATIVE_PRIORITY;
  }
  if (p > kMpsPriorityLimit)
    return line_error(env, ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT, rd->line_number);
  if (p != 0) st->has_sospri = 1;
  return mps_begin_sos_set(st, type, static_cast<int>(p));
}

// A field of two characters, S (either case) and a digit: the head of a set
// line.
bool is_set_word(const char *field) {
  return (field[0] == 'S' || field[0] == 's') && field[1] >= '0' && field[1] <= '9' &&
         field[2] == '\0';
}

int read_member(MpsState *st, SosSection *sec) {
  MpsLineReader *rd = st->rd;
  Environment *env = st->env;
  const char *pos = mps_get_name_field(env, from_column5(rd->line), rd->name[0], rd->classes,
                                       rd->line_number, &rd->truncations);
  const int j = nametab_find(st->cols, rd->name[0]);
  if (j < 0 && is_set_word(rd->name[0]))
    return read_set(st, sec, rd->name[0][0], rd->name[0][1], pos);
  if (j < 0) {
    if (++sec->warnings <= kMpsWarnLimit)
      ZLVmsg(env->warning_channel, "Warning, line %d: '%.255s' is not a variable.\n",
             rd->line_number, rd->name[0]);
    return 0;
  }
  if (st->nsos == sec->first_set) return line_error(env, ZLV_ERR_MISSING_SOS_TYPE, rd->line_number);
  mps_get_short_field(env, pos, rd->field[0], rd->classes, rd->line_number, &rd->truncations);
  double w = kSosWeightMissing;
  const int s = rd->field[0][0] ? mps_parse_number(env, rd->field[0], rd->classes, rd->line_number, &w)
                                : 0;
  return s ? s : mps_add_sos_member(st, j, w);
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
      s = read_set(st, &sec, rd->line[1], rd->line[2], from_column5(rd->line));
  }
  if (s) return s;
  if (sec.warnings > kMpsWarnLimit)
    ZLVmsg(st->env->warning_channel, "%d warnings not printed.\n", sec.warnings - kMpsWarnLimit);
  if (st->nsosnz == sec.first_member) st->nsos = sec.first_set;  // sets without any member
  if (st->sosbeg) st->sosbeg[st->nsos] = st->nsosnz;
  sos_default_weights(st->env, st->nsos - sec.first_set, st->sosbeg + sec.first_set, st->soswt);
  return 0;
}
