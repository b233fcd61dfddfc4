// The reading and writing frame of the SOS, priority-order and MIP-start
// files.
#include "mip/aux_file.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/mem.h"
#include "files/name_fields.h"
#include "files/write_check.h"
#include "files/write_common.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Drives reading and writing around callers that handle the contents of the lines. A read checks
// its arguments, opens the file, passes each data line to the caller's function, checks the end
// and closes; the AuxReader carries the sorted name index, the slots given out and the warning
// count between these steps. A write is entered, has its names checked, opens an AuxWriter with
// one shared name buffer, and closes. Both close functions take the status so far and keep an
// earlier error over their own.
constexpr int kMemberColumn = 4;  // names start in column 5
constexpr int kMinNameWidth = 18;
constexpr int kMaxDigits = 17;  // enough for any double to read back exactly

}  // namespace

int aux_check_columns(int numcols, char **colnames) {
  if (!colnames) return ZLV_ERR_NO_NAMES_EXIST;
  if (numcols < 0) return ZLV_ERR_BAD_ARGUMENT;
  return 0;
}

// Needs numcols >= 0, as aux_check_columns ensures. A failure leaves what was already acquired in
// r, so aux_close must follow in that case too.
int aux_open(AuxReader *r, Environment *env, const char *filename, const char *extension,
             int numcols, char **colnames) {
  *r = AuxReader{};
  r->env = env;
  r->filename = filename;
  r->numcols = numcols;
  r->names = colnames;
  // Zeroed because aux_close looks at rd->file even when one of the next allocations failed.
  r->rd = mem_calloc_n<MpsLineReader>(1);
  r->index = mem_alloc_n<int>(static_cast<size_t>(numcols) + 1);
  r->position = mem_alloc_n<int>(static_cast<size_t>(numcols) + 1);
  if (!r->rd || !r->index || !r->position) return ZLV_ERR_NO_MEMORY;
  // index is reordered by name for the lookup, while position stays indexed by column number, with
  // -1 for a column not yet met.
  for (int k = 0; k < numcols; ++k) {
    r->index[k] = k;
    r->position[k] = -1;
  }
  mps_sort_names(numcols, colnames, r->index);
  mps_char_classes_init(r->rd->classes);
  int st = 0;
  r->rd->file = file_open_read(env, filename, "r", extension, 0, 1, &st);
  if (!r->rd->file) return st ? st : ZLV_ERR_FILE_READ_OPEN;
  MpsLineReader *rd = r->rd;
  mps_next_data_line(rd);  // a data line is no NAME line either
  if (!text_starts_with_nocase("NAME", rd->line)) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_NO_NAME_SECTION), rd->line_number);
    return -ZLV_ERR_NO_NAME_SECTION;
  }
  return mps_refuse_cut_line(env, rd);
}

int aux_close(AuxReader *r, int status) {
  if (r->rd && r->rd->file) {
    const int read = file_close_read(r->env, r->filename, &r->rd->file);
    if (read && !status) status = read;
  }
  mem_free(r->rd);
  mem_free(r->index);
  mem_free(r->position);
  r->rd = nullptr;
  r->index = r->position = nullptr;
  return status;
}

int aux_read_lines(Environment *env, const char *filename, const char *extension, int numcols,
                   char **colnames, const std::function<int(AuxReader &)> &line) {
  int st = aux_check_columns(numcols, colnames);
  if (st) return st;
  AuxReader r{};
  st = aux_open(&r, env, filename, extension, numcols, colnames);
  // A line longer than the buffer is refused before any of it is read.
  while (!st && mps_next_data_line(r.rd)) {
    st = mps_refuse_cut_line(env, r.rd);
    if (!st) st = line(r);
  }
  // The line that ended the loop never passed the check in its body, and aux_finish is about to
  // look for ENDATA in it.
  if (!st) st = mps_refuse_cut_line(env, r.rd);
  if (!st) aux_finish(&r);
  return aux_close(&r, st);
}

void aux_warn(AuxReader *r, const char *format, ...) {
  // Counting goes on past the limit so that aux_finish can tell how many warnings were dropped.
  if (++r->warnings > kMpsWarnLimit) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ZLVmsgstr(r->env->warning_channel, text);
}

// An unknown name gives a warning and a negative result, which must not be passed on to aux_entry,
// where j is a subscript.
int aux_find_column(AuxReader *r, const char *name) {
  const int j = mps_find_name(r->env, r->names, name, r->index, r->numcols);
  if (j < 0)
    aux_warn(r, "Warning, line %d: '%.255s' is not a variable.\n", r->rd->line_number, name);
  return j;
}

// Returns the slot of column j. With *count at 2, a new column 7 gets slot 2 and *count becomes 3;
// a second entry for 7 warns and returns 2 again, leaving *count alone.
int aux_entry(AuxReader *r, int j, int *count, int *indices) {
  int k = r->position[j];
  if (k >= 0) {
    aux_warn(r, "Warning, line %d: repeated entry for '%.255s'.\n", r->rd->line_number,
             r->rd->name[0]);
    return k;
  }
  k = r->position[j] = (*count)++;
  indices[k] = j;
  return k;
}

// A line of four characters or fewer yields an empty string, so the result never points past the
// terminator.
const char *aux_from_column5(const char *line) {
  return std::strlen(line) > static_cast<size_t>(kMemberColumn) ? line + kMemberColumn : "";
}

void aux_finish(AuxReader *r) {
  if (r->warnings > kMpsWarnLimit)
    ZLVmsg(r->env->warning_channel, "%d warnings not printed.\n", r->warnings - kMpsWarnLimit);
  if (!text_starts_with_nocase("ENDATA", r->rd->line))
    ZLVmsgstr(r->env->warning_channel, "Warning: 'ENDATA' missing.\n");
}

int aux_write_enter(Environment *env, Problem **lp_p, const char *filename) {
  int st = write_enter(env, lp_p);
  // *lp_p is looked at only once write_enter has accepted it.
  if (!st) st = lp_is_mip(*lp_p) ? 0 : ZLV_ERR_NOT_MIP;
  if (!st) st = write_check_caller_arrays(env, *lp_p, filename);
  return st;
}

int aux_check_names(Environment *env, const Problem *lp, int count, const int *index,
                    const char *file) {
  if (!lp_has_colnames(lp)) return 0;
  char **names = lp->data->colname;
  for (int k = 0; k < count; ++k) {
    const char *name = names[index[k]];
    bool blank = false;
    const char *flaw = field_name_flaw(name, &blank);
    if (!flaw && blank) flaw = "it holds a blank, where the reader ends the name";
    if (flaw) return refuse_name(env, "Column", name, file, flaw);
  }
  return 0;
}

int aux_write_open(Environment *env, const Problem *lp, const char *filename, AuxWriter *w) {
  *w = AuxWriter{};
  const ProblemData *d = lp->data;
  if (!lp_has_colnames(lp))
    ZLVmsgstr(env->warning_channel, "Default variable names x1, x2 ... to be created.\n");
  int st = write_names_init(&w->names, d->ncols, lp_has_colnames(lp) ? d->colname : nullptr, 'x');
  if (st) return st;
  const int longest = write_names_longest(&w->names);
  // A longest name of 10 gives width 18, one of 25 gives 25.
  w->width = longest > kMinNameWidth ? longest : kMinNameWidth;
  w->buffer = mem_alloc_n<char>(static_cast<size_t>(w->width) + 1);
  if (!w->buffer) return ZLV_ERR_NO_MEMORY;
  return write_open(env, filename, &w->file);
}

int aux_write_close(Environment *env, const char *filename, AuxWriter *w, int status) {
  // The close comes before the test of status, so the file is closed after an earlier error as
  // well; only the message is then skipped.
  if (w->file && file_close(filename, &w->file) != 0 && !status) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), filename);
    status = -ZLV_ERR_FILE_WRITE_OPEN;
  }
  write_names_free(&w->names);
  mem_free(w->buffer);
  w->buffer = nullptr;
  return status;
}

// The result lives in the writer's single buffer and is overwritten by the next call, so print one
// name before asking for another.
const char *aux_padded(AuxWriter *w, int j) {
  mps_pad_name(w->names.name[j], w->width, w->buffer);
  return w->buffer;
}

// Adds digits until the text reads back as v: from 12 digits, 0.1 passes at once, while 1/3 goes
// up to 16. A NaN equals nothing, so its last attempt stays in out. min_digits above kMaxDigits
// would leave out unwritten.
void aux_number_text(double v, int width, int min_digits, char *out, size_t size) {
  for (int digits = min_digits; digits <= kMaxDigits; ++digits) {
    std::snprintf(out, size, "%*.*g", width, digits, v);
    if (std::strtod(out, nullptr) == v) return;
  }
}
