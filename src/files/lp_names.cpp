// The names an LP file can hold, by the reader's character classes: a name
// starts with a name-start character, runs to the next delimiter, holds no
// byte that the reader skips, and does not read as an exponent ('e', 'E12').
// Both the writer and the reader keep 255 characters of a longer name.
#include "files/lp_names.h"

#include <cstring>

#include "files/lp_read.h"

namespace {

const LpCharClassTable &classes() {
  static const LpCharClassTable table = [] {
    LpCharClassTable t{};
    lpfile_build_classes(&t);
    return t;
  }();
  return table;
}

int cls(char c) { return classes().bits[static_cast<unsigned char>(c)]; }

}  // namespace

bool lpfile_reads_as_exponent(const LpCharClassTable *classes, const char *name, int len) {
  auto bits = [classes](char c) { return classes->bits[static_cast<unsigned char>(c)]; };
  return (bits(name[0]) & kLpExponent) && (len == 1 || (bits(name[1]) & kLpDigit));
}

const char *lp_name_flaw(const char *name) {
  // The writer cuts names at 255 characters, as the reader does.
  const size_t len = strnlen(name, kLpNameMax);
  if (len == 0) return "it is empty";
  if (!(cls(name[0]) & kLpNameStart)) return "it does not start with a letter or a name symbol";
  for (size_t k = 0; k < len; ++k) {
    const int c = cls(name[k]);
    if ((c & (kLpDelimiter | kLpBlank)) || !(c & kLpValid))
      return "it holds a blank, a sign, a relation, a colon or a byte the reader skips";
  }
  if (lpfile_reads_as_exponent(&classes(), name, static_cast<int>(len)))
    return "it would read as the exponent of a number";
  return nullptr;
}
