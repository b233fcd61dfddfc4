// Which names an MPS file can hold (mps_check_names).
//
// The reader cuts a line into white-space separated fields, and reads a line
// that fits the fixed columns by those columns when that gives a name with a
// blank inside.  A file whose names all have at most 8 characters is written
// in the fixed columns, so there a blank inside a name survives; a wider file
// cannot hold one.
#include <cstdio>
#include <cstring>

#include "files/mps_field.h"
#include "files/mps_write.h"
#include "files/name_fields.h"

namespace {

static_assert(kMpsLongestName == 244, "the message below gives the number");

const char *reserved_flaw(const char *name, int reserved) {
  if ((reserved & kMpsNoDollar) && name[0] == '$') return kMpsDollarFlaw;
  if ((reserved & kMpsNoMarkerWord) && std::strcmp(name, "'MARKER'") == 0)
    return "it is the word of a marker line";
  return nullptr;
}

const char *length_flaw(const char *name) {
  return std::strlen(name) > static_cast<size_t>(kMpsLongestName)
             ? "it is longer than 244 characters, and its lines would pass the 509 characters "
               "that the reader takes"
             : nullptr;
}

}  // namespace

const char kMpsDollarFlaw[] = "it begins with '$', which makes the reader skip its entries";

int mps_check_names(Environment *env, const MpsNameList *lists, int nlists, int width,
                    const char **first_blank) {
  return mps_check_names_in(env, "an MPS file", lists, nlists, width, first_blank);
}

int mps_check_names_in(Environment *env, const char *file, const MpsNameList *lists, int nlists,
                       int width, const char **first_blank) {
  *first_blank = nullptr;
  const char *blank_what = nullptr;
  for (int l = 0; l < nlists; ++l) {
    const MpsNameList &list = lists[l];
    const char *before = *first_blank;
    int st = refuse_flawed_names(
        env, list.what, list.count, [&list](int k) { return list.name[k]; }, file, first_blank);
    for (int k = 0; !st && k < list.count; ++k) {
      const char *flaw = length_flaw(list.name[k]);
      if (!flaw) flaw = reserved_flaw(list.name[k], list.reserved);
      if (flaw) st = refuse_name(env, list.what, list.name[k], file, flaw);
    }
    if (st) return st;
    if (!before && *first_blank) blank_what = list.what;
  }
  if (!*first_blank || width <= kMpsFixedNameWidth) return 0;
  char flaw[160];
  std::snprintf(flaw, sizeof flaw,
                "it holds a blank, which only the fixed columns hold, where no name may have "
                "more than %d characters; the longest has %d",
                kMpsFixedNameWidth, width);
  return refuse_name(env, blank_what, *first_blank, file, flaw);
}
