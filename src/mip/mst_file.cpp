// MIP-start files: mst_read_copy (the reader behind ZLVreadcopymipstart)
// reads lines of column name and optional value; ZLVmstwrite writes the
// stored start.
#include <cmath>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "files/model_services.h"
#include "mip/aux_file.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr double kMissingValue = 1e20;  // a line without a value
constexpr double kZeroValue = 1e-13;    // values this small are 0
constexpr int kValueWidth = 20;
constexpr int kValueDigits = 10;

// Points at the caller's arrays and owns nothing. indices[k] and values[k] describe the same
// entry.
struct StartRead {
  int *count;
  int *indices;
  double *values;
};

// Handles one line. A name that matches no column returns 0, so the line is skipped without
// parsing its value and does not end the read as an error.
int read_line(AuxReader &r, StartRead &s) {
  MpsLineReader *rd = r.rd;
  const char *pos = mps_get_name_field(r.env, rd->line, rd->name[0], rd->classes,
                                       rd->line_number, &rd->truncations);
  const int j = aux_find_column(&r, rd->name[0]);
  if (j < 0) return 0;
  mps_get_short_field(r.env, pos, rd->field[0], rd->classes, rd->line_number, &rd->truncations);
  // Stays in place when the value field is empty, so a bare column name still makes an entry.
  double v = kMissingValue;
  if (rd->field[0][0]) {
    const int st = mps_parse_number(r.env, rd->field[0], rd->classes, rd->line_number, &v);
    if (st) return st;
  }
  // The entry is made only after the number has parsed, so a bad value leaves no index without its
  // value.
  s.values[aux_entry(&r, j, s.count, s.indices)] = v;
  return 0;
}

}  // namespace

int mst_read_copy(Environment *env, const char *filename, int numcols, char **colname, int *count,
                  int *indices, double *values) {
  *count = 0;
  StartRead s{count, indices, values};
  return aux_read_lines(env, filename, ".mst", numcols, colname,
                        [&s](AuxReader &r) { return read_line(r, s); });
}

ZLV_EXPORT int ZLVmstwrite(ZLVenv env, ZLVlp lp, const char *filename) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  // Takes the address of lp and may change it, so the stored start must be looked up after this
  // call.
  int st = aux_write_enter(env, &lp, filename);
  MipStart *start = !st && lp->mip ? lp->mip->start : nullptr;
  if (!st && !start) st = ZLV_ERR_NO_MIP_START_EXISTS;
  // Names are checked before the file is opened, so a refused call does not touch an existing
  // file.
  if (!st) st = aux_check_names(env, lp, start->count, start->index, "a MIP start file");
  if (st) return error_return(env, st);
  AuxWriter w{};
  st = aux_write_open(env, lp, filename, &w);
  if (!st) {
    const char *name = lp->data->name ? lp->data->name : "";
    std::fprintf(w.file, "NAME          %.*s    MIP Start\n", write_headline_name_length(name),
                 name);
    char text[40];
    for (int k = 0; k < start->count; ++k) {
      // A reference into the stored start: a tiny value such as 5e-14 becomes 0 in the start
      // itself, not just in the text.
      double &v = start->value[k];
      if (std::abs(v) < kZeroValue) v = 0.0;
      // Cleared for each entry, or a column without a value would print the number of the one
      // before. Its line then has only the name, which read_line takes as a missing value.
      text[0] = '\0';
      if (std::abs(v) < kMipStartNotGiven)
        aux_number_text(v, kValueWidth, kValueDigits, text, sizeof text);
      std::fprintf(w.file, "    %.255s %s\n", aux_padded(&w, start->index[k]), text);
    }
    std::fputs("ENDATA\n", w.file);
  }
  // Runs after a failed open too, and takes st so that the earlier status can reach the caller.
  return error_return(env, aux_write_close(env, filename, &w, st));
}
