// Line input of the LP reader: the character-class table, the reading of
// one physical line (with the pieces of over-long lines), and the
// recognition of section keywords at the start of a line.
//
// A line holds at most 509 characters.  A longer one is cut at a sign (the
// start of a term) and the piece after the cut is carried over to the next
// call, where the rest of the physical line is appended to it; all pieces
// carry the line number of their physical line.  A line ended by the end of
// the file is complete like any other.
//
// Before the first line the head of a file is read ahead: a head that holds
// kLpBinaryLimit bytes that no text file has (NUL and skipped control codes)
// is binary data, refused with one message rather than a warning for each
// byte.  Skipped bytes of a text file are warned of up to
// kLpWarningsPerKind times; the rest are counted and reported once.
//
// Which keywords a line may start with depends on what the caller expects
// next: each mode recognises its own keywords and those of every later
// section, so that a keyword of a section already passed reads as data.
//
//   mode 0   minimize, maximize, then as mode 32
//   mode 32  ST, ST., S.T, S.T., SUBJECT TO, SUCH THAT, USER CUTS,
//            LAZY CONSTRAINTS, then as mode 4
//   mode 4   bounds, then as mode 65
//   mode 65  the type keywords, then as mode 5
//   mode 5   SOS, then as mode 16
//   mode 16  END
#include <cctype>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "files/lp_read.h"
#include "zolva.h"

namespace {

// Shortest abbreviations accepted for the words that may be shortened.
constexpr int kMinObjectiveLetters = 3;  // MIN, MAX
constexpr int kMinBoundsLetters = 4;     // BOUN

// Keyword groups in the order a file passes them; a mode recognises the
// groups from its own on.
enum KeywordGroup { GROUP_OBJECTIVE = 0, GROUP_ROWS, GROUP_BOUNDS, GROUP_TYPES, GROUP_SOS,
                    GROUP_END, GROUP_NONE };

int first_group(int mode) {
  switch (mode) {
    case kLpModeObjective: return GROUP_OBJECTIVE;
    case LP_SUBJECT_TO: return GROUP_ROWS;
    case LP_BOUNDS: return GROUP_BOUNDS;
    case LP_INTEGERS: return GROUP_TYPES;
    case LP_SOS: return GROUP_SOS;
    case LP_END: return GROUP_END;
    default: return GROUP_NONE;
  }
}

struct Keyword {
  const char *word;  // upper case
  int code;
  int group;
};

// Words compared whole (letters in either case), in the order they are tried.
constexpr Keyword kWholeWords[] = {
    {"ST", LP_SUBJECT_TO, GROUP_ROWS},        {"ST.", LP_SUBJECT_TO, GROUP_ROWS},
    {"S.T", LP_SUBJECT_TO, GROUP_ROWS},       {"S.T.", LP_SUBJECT_TO, GROUP_ROWS},
    {"INTEGER", LP_INTEGERS, GROUP_TYPES},    {"INTEGERS", LP_INTEGERS, GROUP_TYPES},
    {"INTS", LP_INTEGERS, GROUP_TYPES},       {"INT", LP_INTEGERS, GROUP_TYPES},
    {"BINARY", LP_BINARIES, GROUP_TYPES},     {"BINARIES", LP_BINARIES, GROUP_TYPES},
    {"BINS", LP_BINARIES, GROUP_TYPES},       {"BIN", LP_BINARIES, GROUP_TYPES},
    {"GENERAL", LP_GENERALS, GROUP_TYPES},    {"GENERALS", LP_GENERALS, GROUP_TYPES},
    {"GENS", LP_GENERALS, GROUP_TYPES},       {"GEN", LP_GENERALS, GROUP_TYPES},
    {"SEMI-CONTINUOUS", LP_SEMICONT, GROUP_TYPES}, {"SEMIS", LP_SEMICONT, GROUP_TYPES},
    {"SEMI", LP_SEMICONT, GROUP_TYPES},       {"SOS", LP_SOS, GROUP_SOS},
    {"END", LP_END, GROUP_END},
};

// Two-word keywords, written as two words on one line; the words are
// joined before the comparison.
constexpr Keyword kJoinedWords[] = {
    {"SUBJECTTO", LP_SUBJECT_TO, GROUP_ROWS},
    {"SUCHTHAT", LP_SUBJECT_TO, GROUP_ROWS},
    {"USERCUTS", LP_USER_CUTS, GROUP_ROWS},
    {"LAZYCONSTRAINTS", LP_LAZY, GROUP_ROWS},
};
constexpr const char *kFirstWords[] = {"SUBJECT", "SUCH", "USER", "LAZY"};

bool equal_nocase(const char *word, int len, const char *upper) {
  if (static_cast<int>(std::strlen(upper)) != len) return false;
  for (int k = 0; k < len; ++k)
    if (std::toupper(static_cast<unsigned char>(word[k])) != upper[k]) return false;
  return true;
}

// The word is an abbreviation of at least min_len letters of the lower-case
// keyword.
bool abbreviates(const char *word, int len, const char *lower, int min_len) {
  if (len < min_len || len > static_cast<int>(std::strlen(lower))) return false;
  for (int k = 0; k < len; ++k)
    if (std::tolower(static_cast<unsigned char>(word[k])) != lower[k]) return false;
  return true;
}

bool stands_alone(int code) {
  return code == LP_BOUNDS || code == LP_SOS || code == LP_END ||
         (code >= LP_INTEGERS && code <= LP_SEMICONT);
}

// The next byte of the input, from the head read ahead first.
int next_byte(LpReader *rd) {
  rd->last_from_head = rd->head_pos < rd->head_len;
  if (rd->last_from_head) return static_cast<unsigned char>(rd->head[rd->head_pos++]);
  return std::getc(rd->file);
}

// Puts back the byte next_byte gave last.
void unget_byte(LpReader *rd, int c) {
  if (rd->last_from_head) --rd->head_pos;
  else std::ungetc(c, rd->file);
}

// Reads the head of a file and refuses it when it holds binary data, with
// one message (the line of the first binary byte) and no warnings for the
// bytes: 0, or -1 with the status set.
int probe_head(LpReader *rd) {
  rd->probed = true;
  if (rd->interactive) return 0;
  rd->head_len = static_cast<int>(std::fread(rd->head, 1, sizeof rd->head, rd->file));
  int binary = 0;
  int line = 1;
  int first_line = 0;
  for (int k = 0; k < rd->head_len; ++k) {
    const char c = rd->head[k];
    if (c == '\n') ++line;
    if (c == '\0' || !(lp_class(rd, c) & (kLpValid | kLpLineEnd))) {
      if (!binary++) first_line = line;
    }
  }
  if (binary < kLpBinaryLimit) return 0;
  lpfile_error(rd, ZLV_ERR_BAD_CHARACTER, first_line);
  return -1;
}

// Reads the bytes of the current physical line into dst (room for max bytes
// and a terminator), up to and including its newline.  *complete: the line's
// newline was met or the file ended; *at_end: the file ended before any byte.
int read_bytes(LpReader *rd, char *dst, int max, bool *complete, bool *at_end) {
  int n = 0;
  *complete = false;
  *at_end = false;
  while (n < max) {
    const int c = next_byte(rd);
    if (c == EOF) {
      *complete = true;
      *at_end = n == 0;
      break;
    }
    dst[n++] = static_cast<char>(c);
    if (c == '\n') {
      *complete = true;
      break;
    }
  }
  if (n == max && !*complete) {
    // A line that fills the buffer exactly is complete when its newline or
    // the end of the file comes next.
    const int c = next_byte(rd);
    if (c == EOF || c == '\n') *complete = true;
    else unget_byte(rd, c);
  }
  dst[n] = '\0';
  return n;
}

void skip_rest_of_line(LpReader *rd) {
  int c;
  do c = next_byte(rd);
  while (c != EOF && c != '\n');
}

// Position to cut an over-long line at: its last sign after the first byte
// that is not the exponent sign of a number (an exponent letter written
// right after a digit or a point), or 0 when there is none.
int cut_position(const LpReader *rd, const char *s, int len) {
  for (int k = len - 1; k >= 1; --k) {
    if (!(lp_class(rd, s[k]) & kLpSign)) continue;
    const bool exponent_sign = k >= 2 && (lp_class(rd, s[k - 1]) & kLpExponent) &&
                               ((lp_class(rd, s[k - 2]) & kLpDigit) || s[k - 2] == '.');
    if (!exponent_sign) return k;
  }
  return 0;
}

// Puts the next line (or piece of a line) into the buffer: 1, 0 at the end
// of the file, -1 after the error of a line that cannot be cut.
int fill_line(LpReader *rd) {
  if (!rd->probed && probe_head(rd)) return -1;
  char *carry = rd->line + kLpLineSize;
  int n = 0;
  if (carry[0]) {
    n = static_cast<int>(std::strlen(carry));
    std::memcpy(rd->line, carry, static_cast<size_t>(n) + 1);
    carry[0] = '\0';
  } else {
    ++rd->line_number;
  }
  bool complete = false;
  bool at_end = false;
  const int got = read_bytes(rd, rd->line + n, kLpLineSize - 1 - n, &complete, &at_end);
  if (n == 0 && at_end) return 0;
  const int len = n + got;
  if (complete) return 1;
  // Over-long.  When the useful part of the line already ended (a comment,
  // a carriage return, a form feed or a NUL byte), the rest is dropped.
  for (int k = 0; k < len; ++k) {
    if (lp_class(rd, rd->line[k]) & kLpLineEnd) {
      skip_rest_of_line(rd);
      return 1;
    }
  }
  const int cut = cut_position(rd, rd->line, len);
  if (cut == 0) {
    skip_rest_of_line(rd);  // interactive input goes on with the next line
    lpfile_error(rd, ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS, rd->line_number);
    return -1;
  }
  std::memcpy(carry, rd->line + cut, static_cast<size_t>(len - cut));
  carry[len - cut] = '\0';
  rd->line[cut] = '\0';
  return 1;
}

// The reading position in the line with the warnings for invalid bytes.
struct Scan {
  LpReader *rd;
  char *s;
  int p;

  int cls() const { return lp_class(rd, s[p]); }
  void warn() { lpfile_warn_bad_char(rd, static_cast<unsigned char>(s[p])); }
  // A control character that ended a word is skipped with the warning too.
  void warn_if_invalid() {
    if (!(cls() & (kLpValid | kLpLineEnd))) warn();
  }
  // Skips blanks and invalid bytes (with the warning) before a word.
  void skip_blanks() {
    for (;;) {
      const int c = cls();
      if (c & kLpLineEnd) return;
      if (!(c & kLpValid)) warn();
      else if (!(c & kLpBlank)) return;
      ++p;
    }
  }
  // Appends the word at p to s[w..], up to a byte of one of the stop classes
  // (or a colon when colon_ends); invalid bytes are dropped with the
  // warning.  Returns the new end w.
  int copy_word(int w, int stop, bool colon_ends) {
    for (;;) {
      const int c = cls();
      if ((c & stop) || (colon_ends && s[p] == ':')) return w;
      if (c & kLpValid) s[w++] = s[p];
      else warn();
      ++p;
    }
  }
};

// Tries the one-word keywords of the groups from `from` on against the word
// s[0..len), in the order of the groups.
int match_word(const char *s, int len, int from) {
  if (from <= GROUP_OBJECTIVE) {
    if (abbreviates(s, len, "minimize", kMinObjectiveLetters)) return LP_MINIMIZE;
    if (abbreviates(s, len, "maximize", kMinObjectiveLetters)) return LP_MAXIMIZE;
  }
  for (const Keyword &k : kWholeWords)
    if (k.group == GROUP_ROWS && from <= GROUP_ROWS && equal_nocase(s, len, k.word)) return k.code;
  if (from <= GROUP_BOUNDS && abbreviates(s, len, "bounds", kMinBoundsLetters)) return LP_BOUNDS;
  for (const Keyword &k : kWholeWords)
    if (k.group > GROUP_BOUNDS && k.group >= from && equal_nocase(s, len, k.word)) return k.code;
  return LP_DATA;
}

bool is_first_word(const char *s, int len) {
  for (const char *w : kFirstWords)
    if (equal_nocase(s, len, w)) return true;
  return false;
}

// Steps after the line is in the buffer: the first word, the keyword, the
// rest of the line.  The section code, or -1 for a line with nothing in it.
int scan_line(LpReader *rd, int mode, int keep_blanks) {
  Scan sc{rd, rd->line, 0};
  sc.skip_blanks();
  if (sc.cls() & kLpLineEnd) return -1;
  int w = sc.copy_word(0, kLpLineEnd | kLpBlank, false);
  sc.warn_if_invalid();
  char ender = sc.s[sc.p];
  const int group = first_group(mode);
  int code = LP_DATA;
  if (group <= GROUP_ROWS && is_first_word(sc.s, w)) {
    // A two-word keyword: the next word is joined to the first; when they
    // make no keyword, the joined word is the first word of a data line.
    if (!(lp_class(rd, ender) & kLpLineEnd)) {
      ++sc.p;
      sc.skip_blanks();
      w = sc.copy_word(w, kLpLineEnd | kLpBlank, true);
      sc.warn_if_invalid();
      ender = sc.s[sc.p];
      for (const Keyword &k : kJoinedWords)
        if (equal_nocase(sc.s, w, k.word)) code = k.code;
    }
  } else if (group != GROUP_NONE) {
    code = match_word(sc.s, w, group);
  }
  if (lp_class(rd, ender) & kLpLineEnd) {
    // Nothing follows the word.
    sc.s[code == LP_DATA ? w : 0] = '\0';
    return code;
  }
  ++sc.p;
  // What stays in front of the rest of the line.
  if (code == LP_DATA) {
    if (ender == ':') sc.s[w++] = ':';
    else if (keep_blanks) sc.s[w++] = ' ';
  } else if (stands_alone(code)) {
    if (keep_blanks) sc.s[w++] = ' ';
  } else {
    w = 0;
  }
  bool rest_has_text = false;
  for (; !(sc.cls() & kLpLineEnd); ++sc.p) {
    const int c = sc.cls();
    if (!(c & kLpValid)) {
      sc.warn();
    } else if (c & kLpBlank) {
      if (keep_blanks) sc.s[w++] = ' ';
    } else {
      sc.s[w++] = sc.s[sc.p];
      rest_has_text = true;
    }
  }
  sc.s[w] = '\0';
  if (stands_alone(code)) {
    // A keyword that must stand alone followed by text is no keyword.
    if (rest_has_text) return LP_DATA;
    sc.s[0] = '\0';
  }
  return code;
}

}  // namespace

void lpfile_build_classes(LpCharClassTable *table) {
  int *b = table->bits;
  std::memset(b, 0, sizeof table->bits);
  auto mark = [b](const char *chars, int bits) {
    for (const char *p = chars; *p; ++p) b[static_cast<unsigned char>(*p)] |= bits;
  };
  for (int c = 'A'; c <= 'Z'; ++c) b[c] |= kLpNameStart;
  for (int c = 'a'; c <= 'z'; ++c) b[c] |= kLpNameStart;
  mark("!\"#$%&'(),/;?_{|}~@`", kLpNameStart);
  for (int c = 128; c <= 254; ++c) b[c] |= kLpNameStart | kLpValid;
  mark("<=>", kLpRelational);
  mark("0123456789.+-Ee", kLpNumber);
  mark("Ee", kLpExponent);
  b[' '] |= kLpValid;
  b['\t'] |= kLpValid;
  for (int c = 33; c <= 126; ++c)
    if (c != '\\') b[c] |= kLpValid;
  b[0] |= kLpLineEnd;
  mark("\n\f\r\\", kLpLineEnd);
  mark("0123456789", kLpDigit);
  mark("+-", kLpSign);
  // Blanks: the space and every control character of the classic locale.
  for (int c = 0; c < 32; ++c) b[c] |= kLpBlank;
  b[127] |= kLpBlank;
  b[' '] |= kLpBlank;
  b[0] |= kLpDelimiter;
  mark(":<=>+-\\ *[]^\n\f\r", kLpDelimiter);
  mark("*[]^", kLpQuadOp);
}

void lpfile_warn_bad_char(LpReader *rd, int c) {
  if (!lpfile_warning_due(rd, LPW_BAD_CHAR)) return;
  ZLVmsg(rd->env->warning_channel, "Warning, line %d: Unexpected character code %d skipped.\n",
         rd->line_number, static_cast<int>(static_cast<signed char>(c)));
}

bool lpfile_warning_due(LpReader *rd, int kind) {
  return ++rd->warnings[kind] <= kLpWarningsPerKind;
}

void lpfile_report_dropped_warnings(LpReader *rd) {
  static const char *const kWhat[LPW_KINDS] = {"unexpected character", "truncated name",
                                               "possible sense conflict", "name"};
  for (int k = 0; k < LPW_KINDS; ++k) {
    if (rd->warnings[k] > kLpWarningsPerKind)
      ZLVmsg(rd->env->warning_channel, "%d more %s warnings not printed.\n",
             rd->warnings[k] - kLpWarningsPerKind, kWhat[k]);
  }
}

int lp_format_next_token(LpReader *rd, int mode, int keep_blanks) {
  for (;;) {
    const int got = fill_line(rd);
    if (got == 0) {
      rd->line[0] = '\0';
      return LP_EOF;
    }
    if (got < 0) return LP_ERROR;
    const int code = scan_line(rd, mode, keep_blanks);
    if (code >= 0) return code;
  }
}

int lpfile_next_keyword(LpReader *rd, int mode) {
  int code;
  do code = lp_format_next_token(rd, mode, 0);
  while (code == LP_DATA && rd->status == 0);
  return code;
}

int lpfile_next_line(LpReader *rd, int mode, int keep_blanks) {
  int code;
  do code = lp_format_next_token(rd, mode, keep_blanks);
  while (code == LP_ERROR && lpfile_recover(rd));
  return code;
}

int lpfile_recover(LpReader *rd) {
  if (!rd->interactive || rd->status == ZLV_ERR_NO_MEMORY || rd->status == -ZLV_ERR_NO_MEMORY)
    return 0;
  if (rd->status > 0) ZLVmsg(rd->env->error_channel, "%s", error_format(rd->env, rd->status));
  ZLVmsg(rd->prompt, "Please reenter last line:\n");
  ZLVflushchannel(rd->env, rd->prompt);
  rd->status = 0;
  return 1;
}
