// The rule of names that a field of the line-oriented files can hold, and
// the message that refuses one (see name_fields.h).
#include "files/name_fields.h"

#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "files/mps_field.h"
#include "zolva.h"

namespace {

bool name_char(unsigned char c) { return (c >= 33 && c <= 126) || (c >= 128 && c <= 254); }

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
