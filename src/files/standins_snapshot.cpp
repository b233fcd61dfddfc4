// Stand-ins for the basis-file writers that the simplex snapshot calls,
// until the basis-file format's own writers replace them.  Each opens the
// file and writes only the header and end lines of the format.
#include <cstdio>

#include "problem/problem.h"
#include "zolva.h"

struct Environment;

namespace {

int write_skeleton(const Problem *lp, const char *filename) {
  if (!filename || !*filename) return ZLV_ERR_NO_FILENAME;
  std::FILE *f = std::fopen(filename, "w");
  if (!f) return ZLV_ERR_FILE_WRITE_OPEN;
  const char *name = lp && lp->data && lp->data->name ? lp->data->name : "";
  std::fprintf(f, "NAME          %.255s\nENDATA\n", name);
  return std::fclose(f) == 0 ? 0 : ZLV_ERR_FILE_WRITE_OPEN;
}

}  // namespace

// Real: writes the Solution's basis (with values for a superbasis) in the
// basis-file format; here only the header and end lines.
__attribute__((weak)) int bas_file_write(Environment *, Problem *lp, const char *filename) {
  return write_skeleton(lp, filename);
}

// Real: writes the StartRecord's statuses (and values) in the basis-file
// format; here only the header and end lines.
__attribute__((weak)) int bas_write_start(Environment *, Problem *lp, const char *filename) {
  return write_skeleton(lp, filename);
}
