// The bounds, type and SOS sections of the LP reader.  Their lines become
// entries of simple lists (LpBoundList, LpTypeList, LpSosArrays) that the
// driver applies once the file is read.  None of them creates columns: a
// name that is no column is skipped with a warning and the read goes on.
//
// Bound lines come with their blanks removed:
//   name <= v   name >= v   name = v   v <= name   v >= name   v = name
//   v1 sense name sense v2   name free
// (also <, >, =<, =>; v may be INF or INFINITY with a sign).  Type and SOS
// lines keep one space per blank, which separates their names:
//   S1 :: a : 1  b : 2     (an SOS set: type, members with optional weights)
#include <cctype>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "files/lp_read.h"
#include "files/model_services.h"
#include "zolva.h"

namespace {

constexpr int kListStep = 12000;  // bound and type lists: doubling below, by this above
constexpr int kListCap = 262499999;
constexpr double kInfinity = 1e20;  // the bound value of INF
constexpr int kSosMinSets = 100;    // initial SOS room: this many sets at least,
constexpr double kSosSetsPerColumn = 0.2;  // or this many per column,
constexpr int kSosMembersPerSet = 10;      // and this many members per set

// SOS parsing states carried from line to line.
enum SosState { SOS_FIRST = 1, SOS_MEMBER = 2, SOS_TYPE = 3, SOS_WEIGHT = 4, SOS_AFTER_MEMBER = 6 };

bool equal_nocase(const char *a, const char *upper, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (std::toupper(static_cast<unsigned char>(a[k])) != upper[k]) return false;
  return true;
}

// The column named by s[0..n) (names are kept to 255 characters, as the
// rows keep them), or -1; the name is left in the reader's name buffer.
int find_column(LpReader *rd, const char *s, int n) {
  const int kept = n < kLpNameMax ? n : kLpNameMax;
  std::memcpy(rd->name, s, static_cast<size_t>(kept));
  rd->name[kept] = '\0';
  return nametab_find(rd->cols, rd->name);
}

int first_relational(const LpReader *rd, const char *s) {
  int p = 0;
  while (s[p] && !(lp_class(rd, s[p]) & kLpRelational)) ++p;
  return p;
}

// A bound value: INF or INFINITY after an optional sign, else a number.
int parse_bound_value(LpReader *rd, const char *s, double *value) {
  const char *t = s + ((s[0] == '+' || s[0] == '-') ? 1 : 0);
  const size_t n = std::strlen(t);
  if ((n == 3 && equal_nocase(t, "INF", 3)) || (n == 8 && equal_nocase(t, "INFINITY", 8))) {
    *value = s[0] == '-' ? -kInfinity : kInfinity;
    return 0;
  }
  return lpfile_parse_number(rd, s, value);
}

int make_bound_room(LpReader *rd, int entries) {
  LpBoundList *b = &rd->bounds;
  for (int k = 0; k < entries; ++k) {
    const int st = mps_make_room(b->count + k, &b->cap, kListStep, kListCap, [b](int next) {
      return mps_resize(b->col, next) && mps_resize(b->kind, next) && mps_resize(b->val, next);
    });
    if (st) return rd->status = st, -1;
  }
  return 0;
}

void add_bound(LpBoundList *b, int col, char kind, double value) {
  b->col[b->count] = col;
  b->kind[b->count] = kind;
  b->val[b->count] = value;
  ++b->count;
}

// The bound kind a sense gives when the value stands on its right ('U' for
// name <= v) or on its left ('L' for v <= name).
char kind_of(char sense, bool value_right) {
  if (sense == 'E') return 'B';
  return (sense == 'L') == value_right ? 'U' : 'L';
}

// One bound line beginning with a name; 0 also when the line was skipped.
int bound_name_first(LpReader *rd, const char *s) {
  const int r = first_relational(rd, s);
  const int len = static_cast<int>(std::strlen(s));
  if (s[r] == '\0') {
    if (len < 4 || !equal_nocase(s + len - 4, "FREE", 4))
      return lpfile_error(rd, ZLV_ERR_NO_BOUND_SENSE, rd->line_number);
    const int col = find_column(rd, s, len - 4);
    if (col < 0) return lpfile_warn_missing_name(rd, rd->name, 0), 0;
    if (make_bound_room(rd, 2)) return -1;
    add_bound(&rd->bounds, col, 'L', -kInfinity);
    add_bound(&rd->bounds, col, 'U', kInfinity);
    return 0;
  }
  const int col = find_column(rd, s, r);
  if (col < 0) return lpfile_warn_missing_name(rd, rd->name, 0), 0;
  char sense = 'E';
  const int p = r + lpfile_parse_sense(s + r, &sense);
  if (s[p] == '\0') return lpfile_error(rd, ZLV_ERR_MISSING_BOUND_NUMBER, rd->line_number);
  double v = 0.0;
  if (parse_bound_value(rd, s + p, &v) || make_bound_room(rd, 1)) return -1;
  add_bound(&rd->bounds, col, kind_of(sense, true), v);
  return 0;
}

// One bound line beginning with a value: v sense name [sense v].
int bound_value_first(LpReader *rd, const char *s) {
  char text[kLpLineSize];
  const int r = first_relational(rd, s);
  std::memcpy(text, s, static_cast<size_t>(r));
  text[r] = '\0';
  double first = 0.0;
  if (parse_bound_value(rd, text, &first)) return -1;
  char sense1 = 'E';
  const int n1 = lpfile_parse_sense(s + r, &sense1);
  if (n1 == 0) return lpfile_error(rd, ZLV_ERR_INVALID_BOUND_SENSE, rd->line_number);
  const char *name = s + r + n1;
  const int r2 = first_relational(rd, name);
  const int col = find_column(rd, name, r2);
  if (col < 0) return lpfile_warn_missing_name(rd, rd->name, 0), 0;
  if (name[r2] == '\0') {
    if (make_bound_room(rd, 1)) return -1;
    add_bound(&rd->bounds, col, kind_of(sense1, false), first);
    return 0;
  }
  char sense2 = 'E';
  const int p = r2 + lpfile_parse_sense(name + r2, &sense2);
  if (sense2 != sense1 && lpfile_warning_due(rd, LPW_SENSE_CONFLICT))
    ZLVmsg(rd->env->warning_channel, "Warning, line %d: Possible sense conflict.\n",
           rd->line_number);
  if (name[p] == '\0') return lpfile_error(rd, ZLV_ERR_MISSING_BOUND_NUMBER, rd->line_number);
  double second = 0.0;
  if (parse_bound_value(rd, name + p, &second) || make_bound_room(rd, 2)) return -1;
  add_bound(&rd->bounds, col, kind_of(sense1, false), first);
  add_bound(&rd->bounds, col, kind_of(sense2, true), second);
  return 0;
}

int parse_bound_line(LpReader *rd, const char *s) {
  const int c = lp_class(rd, s[0]);
  if (c & kLpNameStart) return bound_name_first(rd, s);
  if (!(c & kLpNumber)) return lpfile_error(rd, ZLV_ERR_MISSING_BOUND_NUMBER, rd->line_number);
  return bound_value_first(rd, s);
}

char section_letter(int code) {
  switch (code) {
    case LP_INTEGERS: return 'I';
    case LP_BINARIES: return 'B';
    case LP_GENERALS: return 'G';
    default: return 'S';
  }
}

// The next word of a type or SOS line at *p: a colon alone, or a run up to a
// space, a colon or the line's end.  Its length, 0 at the line's end.
int next_word(const char *s, int *p) {
  while (s[*p] == ' ') ++*p;
  if (s[*p] == ':') return 1;
  int n = 0;
  while (s[*p + n] && s[*p + n] != ' ' && s[*p + n] != ':') ++n;
  return n;
}

int parse_type_line(LpReader *rd, const char *s, char letter) {
  LpTypeList *t = &rd->types;
  int p = 0;
  for (int n; (n = next_word(s, &p)) > 0; p += n) {
    const int col = find_column(rd, s + p, n);
    if (col < 0) {
      lpfile_warn_missing_name(rd, rd->name, 1);
      continue;
    }
    const int st = mps_make_room(t->count, &t->cap, kListStep, kListCap, [t](int next) {
      return mps_resize(t->col, next) && mps_resize(t->letter, next);
    });
    if (st) return rd->status = st, -1;
    t->col[t->count] = col;
    t->letter[t->count] = letter;
    ++t->count;
  }
  return 0;
}

int sos_alloc(LpReader *rd) {
  LpSosArrays *a = &rd->sos;
  if (a->type) return 0;
  const int by_columns = static_cast<int>(kSosSetsPerColumn * nametab_count(rd->cols));
  a->setcap = by_columns > kSosMinSets ? by_columns : kSosMinSets;
  a->membercap = kSosMembersPerSet * a->setcap;
  a->type = mem_alloc_n<char>(static_cast<size_t>(a->setcap));
  a->beg = mem_alloc_n<int>(static_cast<size_t>(a->setcap) + 1);
  a->member = mem_alloc_n<int>(static_cast<size_t>(a->membercap));
  a->weight = mem_alloc_n<double>(static_cast<size_t>(a->membercap));
  if (!a->type || !a->beg || !a->member || !a->weight) return rd->status = ZLV_ERR_NO_MEMORY, -1;
  a->beg[0] = 0;
  return 0;
}

// Doubles a full SOS array pair; 0 or -1 with the status set.
template <typename Grow>
int sos_room(LpReader *rd, int count, int *cap, Grow grow) {
  if (count < *cap) return 0;
  if (!grow(2 * *cap)) return rd->status = ZLV_ERR_NO_MEMORY, -1;
  *cap *= 2;
  return 0;
}

// One word of an SOS line in the state carried so far.
int sos_word(LpReader *rd, const char *s, int *p, int n, bool first) {
  LpSosArrays *a = &rd->sos;
  const char *w = s + *p;
  const bool opens_set = n == 2 && (w[0] == 'S' || w[0] == 's') && (w[1] == '1' || w[1] == '2');
  if (first && opens_set &&
      (a->state == SOS_FIRST || a->state == SOS_MEMBER || a->state == SOS_AFTER_MEMBER)) {
    if (sos_room(rd, a->nsets, &a->setcap, [a](int next) {
          return mps_resize(a->type, next) && mps_resize(a->beg, next + 1);
        }))
      return -1;
    a->type[a->nsets] = w[1];
    a->beg[a->nsets] = a->nmembers;
    a->state = SOS_TYPE;
    return 0;
  }
  switch (a->state) {
    case SOS_FIRST:
      return lpfile_error(rd, ZLV_ERR_UNRECOGNIZED_SOS_TYPE, rd->line_number, w[0],
                          n > 1 ? w[1] : ' ');
    case SOS_TYPE:
      if (w[0] != ':' || w[1] != ':')
        return lpfile_error(rd, ZLV_ERR_EXPECTED_OPERATOR_FOUND, rd->line_number, w[0]);
      ++*p;  // the second colon
      ++a->nsets;
      a->beg[a->nsets] = a->nmembers;
      a->state = SOS_MEMBER;
      return 0;
    case SOS_WEIGHT: {
      double v = 0.0;
      if (lpfile_parse_number_run(rd, w, n, &v)) return -1;
      if (!a->skip_weight) a->weight[a->nmembers - 1] = v;
      a->state = SOS_MEMBER;
      return 0;
    }
    default:
      break;
  }
  if (a->state == SOS_AFTER_MEMBER && w[0] == ':') {
    a->state = SOS_WEIGHT;
    return 0;
  }
  a->state = SOS_AFTER_MEMBER;
  const int col = find_column(rd, w, n);
  a->skip_weight = col < 0;
  if (col < 0) return lpfile_warn_missing_name(rd, rd->name, 1), 0;
  if (sos_room(rd, a->nmembers, &a->membercap, [a](int next) {
        return mps_resize(a->member, next) && mps_resize(a->weight, next);
      }))
    return -1;
  a->member[a->nmembers] = col;
  a->weight[a->nmembers] = kSosWeightMissing;
  ++a->nmembers;
  a->beg[a->nsets] = a->nmembers;
  return 0;
}

int parse_sos_line(LpReader *rd, const char *s) {
  int p = 0;
  bool first = true;
  for (int n; (n = next_word(s, &p)) > 0; p += n, first = false)
    if (sos_word(rd, s, &p, n, first)) return -1;
  return 0;
}

// Reads the data lines of a section up to its ending keyword.  A failed
// line ends a file read; interactive input undoes it (undo) and asks again.
template <typename Parse, typename Undo>
int read_lines(LpReader *rd, int mode, int keep_blanks, Parse parse, Undo undo) {
  int code;
  while ((code = lpfile_next_line(rd, mode, keep_blanks)) == LP_DATA) {
    if (parse() == 0) continue;
    undo();
    if (!lpfile_recover(rd)) return LP_ERROR;
  }
  return code;
}

}  // namespace

int lpfile_read_bounds(LpReader *rd) {
  // A bound line adds its entries only when the whole line is read.
  return read_lines(
      rd, LP_INTEGERS, 0, [rd] { return parse_bound_line(rd, rd->line); }, [] {});
}

int lpfile_read_type_sections(LpReader *rd, int code) {
  char letter = section_letter(code);
  int count = 0;
  for (;;) {
    code = read_lines(
        rd, LP_INTEGERS, 1,
        [rd, &letter, &count] {
          count = rd->types.count;
          return parse_type_line(rd, rd->line, letter);
        },
        [rd, &count] { rd->types.count = count; });
    if (code < LP_INTEGERS || code > LP_SEMICONT) return code;
    letter = section_letter(code);
  }
}

int lpfile_read_sos(LpReader *rd) {
  if (sos_alloc(rd)) return LP_ERROR;
  LpSosArrays *a = &rd->sos;
  a->state = SOS_FIRST;
  LpSosArrays mark = *a;
  return read_lines(
      rd, LP_END, 1,
      [rd, a, &mark] {
        mark = *a;
        return parse_sos_line(rd, rd->line);
      },
      [a, &mark] {
        // Counts and state as before the line; the arrays may have moved.
        a->nsets = mark.nsets;
        a->nmembers = mark.nmembers;
        a->state = mark.state;
        a->skip_weight = mark.skip_weight;
      });
}
