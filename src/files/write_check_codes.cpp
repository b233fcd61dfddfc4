// The part of the write check (write_check.h) that tests the codes of a
// problem rather than its numbers: the objective sense, the column types,
// the SOS set types and priorities and the senses of the cut rows.
//
// With the data check off (the default) the setters store what they are
// given, and a later solve or query tells; a file is the one place where
// such a code is read again, and its reader refuses it (or, for a column
// type the MPS and LP files have no word for, reads the column back as
// another type).  So the writers refuse it before they open the file.
#include <cstring>
#include <string>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "files/mps_field.h"
#include "files/write_check.h"
#include "files/write_services.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// The files that hold each code.
bool holds_objective_sense(WriteFile file) { return file != WriteFile::kSos; }
bool holds_column_types(WriteFile file) {
  return file == WriteFile::kMps || file == WriteFile::kLp || file == WriteFile::kSav;
}
bool holds_sos_sets(WriteFile file) { return file != WriteFile::kQp; }
bool holds_cut_sets(WriteFile file) { return file == WriteFile::kLp || file == WriteFile::kSav; }
// Files whose SOS priorities are read as text numbers, with the readers'
// limit (the LP file holds no priorities, the SAV file any int).
bool reads_priorities_as_text(WriteFile file) {
  return file == WriteFile::kMps || file == WriteFile::kSos;
}
// The LP file's SOS section has no place for a priority: its reader gives
// every set priority 0, so only sets of priority 0 read back as written.
bool holds_priorities(WriteFile file) { return file != WriteFile::kLp; }

// Prints the code's text (with the entry's position, where it has one; not
// at all for a position below 0, where the text names a line of a file)
// and why the file is not written.  Returns the negated code.
int refuse(Environment *env, int code, int position, const std::string &why, const char *filename) {
  if (position >= 0) ZLVmsg(env->error_channel, error_format(env, code), position);
  ZLVmsg(env->error_channel, "%s; '%s' is not written.\n", why.c_str(), filename);
  return -code;
}

int check_objective_sense(Environment *env, const ProblemData *d, const char *filename) {
  if (d->objsen == 1 || d->objsen == -1) return 0;
  return refuse(env, ZLV_ERR_BAD_ARGUMENT, 0,
                "The objective sense is " + std::to_string(d->objsen) +
                    ", neither 1 (minimize) nor -1 (maximize)",
                filename);
}

int check_column_types(Environment *env, const ProblemData *d, const char *filename) {
  for (int j = 0; d->ctype && j < d->ncols; ++j) {
    if (d->ctype[j] != '\0' && std::strchr("CIBSN", d->ctype[j])) continue;
    return refuse(env, ZLV_ERR_ILLEGAL_CTYPE, j,
                  std::string("Column '") + column_name(env, d->colname, d->ncols, j) +
                      "' has a type other than C, I, B, S and N",
                  filename);
  }
  return 0;
}

int check_sos_sets(Environment *env, const SosView &sos, WriteFile file, const char *filename) {
  for (int k = 0; k < sos.count; ++k) {
    if (sos.type[k] != '1' && sos.type[k] != '2')
      return refuse(env, ZLV_ERR_ILLEGAL_SOSTYPE, k,
                    "SOS set " + std::to_string(k + 1) + " has a type other than 1 and 2",
                    filename);
  }
  for (int k = 0; sos.priority && k < sos.count; ++k) {
    if (sos.priority[k] < 0)
      return refuse(env, ZLV_ERR_NEGATIVE_PRIORITY, k,
                    "SOS set " + std::to_string(k + 1) + " has the negative priority " +
                        std::to_string(sos.priority[k]),
                    filename);
    if (reads_priorities_as_text(file) && sos.priority[k] > kMpsPriorityLimit)
      return refuse(env, ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT, -1,
                    "SOS set " + std::to_string(k + 1) + " has the priority " +
                        std::to_string(sos.priority[k]) + ", above the " +
                        std::to_string(kMpsPriorityLimit) + " that the file's reader takes",
                    filename);
    if (!holds_priorities(file) && sos.priority[k] != 0)
      return refuse(env, ZLV_ERR_BAD_FILETYPE, 0,
                    "SOS set " + std::to_string(k + 1) + " has the priority " +
                        std::to_string(sos.priority[k]) +
                        ", which an LP file has no place for (its sets read back with priority "
                        "0); an MPS or SAV file holds it",
                    filename);
  }
  return 0;
}

int check_cut_senses(Environment *env, const CutSet *set, const char *group, const char *filename) {
  CutRows rows{};
  cutset_rows(set, &rows);
  for (int i = 0; i < rows.rows; ++i) {
    const char s = rows.sense[i];
    if (s == 'L' || s == 'G' || s == 'E') continue;
    return refuse(env, ZLV_ERR_ILLEGAL_SENSE, i,
                  std::string("The ") + group + " " + std::to_string(i + 1) +
                      " has a sense other than L, G and E",
                  filename);
  }
  return 0;
}

}  // namespace

int write_check_codes(Environment *env, Problem *lp, const char *filename, WriteFile file,
                      const Problem *cut_owner) {
  const ProblemData *d = lp->data;
  const ProblemData *cuts = (cut_owner ? cut_owner : lp)->data;
  int st = holds_objective_sense(file) ? check_objective_sense(env, d, filename) : 0;
  if (!st && holds_column_types(file)) st = check_column_types(env, d, filename);
  if (!st && holds_sos_sets(file)) {
    SosView sos{};
    mip_sos_view(lp, &sos);
    st = check_sos_sets(env, sos, file, filename);
  }
  if (!st && holds_cut_sets(file))
    st = check_cut_senses(env, cuts->usercuts, "user cut", filename);
  if (!st && holds_cut_sets(file))
    st = check_cut_senses(env, cuts->lazycons, "lazy constraint", filename);
  return st;
}
