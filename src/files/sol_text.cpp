// The text solution report (ZLVtxtsolwrite): a header with the problem's
// names, objective, status and iteration count, then the rows and columns
// sections in fixed-width columns, names cut to 16 characters and infinite
// limits shown as "NONE".
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "files/name_fields.h"
#include "files/sol_write.h"
#include "files/write_common.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Characters of a name in a report line.
constexpr int kTextNameWidth = 16;
constexpr int kTextLineSize = 1024;

struct TextReport {
  FILE *file;
  char line[kTextLineSize];
};

// Formats one line into the buffer and writes it with its newline.
__attribute__((format(printf, 2, 3))) int put(TextReport *t, const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(t->line, sizeof t->line, format, args);
  va_end(args);
  std::fputs(t->line, t->file);
  std::fputc('\n', t->file);
  return 0;
}

int text_header(ZLVenv env, ZLVlp lp, void *handle) {
  auto *t = static_cast<TextReport *>(handle);
  SolHeader h{};
  sol_header_values(env, lp, &h);
  static const char *const kStatus[] = {"OPTIMAL SOLN", "NON-OPTIMAL SOLN", "INFEASIBLE SOLN"};
  put(t, " PROBLEM NAME     %-30.255s", h.probname);
  put(t, " DATA    NAME     %-20.255s", h.dataname);
  put(t, " OBJECTIVE VALUE  %-14.7G", h.objval);
  put(t, " STATUS           %-16s ", kStatus[h.kind]);
  put(t, " ITERATION        %-5d", h.itcnt);
  put(t, "%s", "");
  put(t, " OBJECTIVE        %-20.255s (%3s)", h.objname, h.objsen == 1 ? "MIN" : "MAX");
  put(t, " RHS              %-20.255s", h.rhsname);
  put(t, " RANGES           %-20.255s", h.rngname);
  put(t, " BOUNDS           %-20.255s", h.bndname);
  return put(t, "%s", "");
}

// A section's title and its column heading.
int section_start(TextReport *t, const char *title, const char *name, const char *value2,
                  const char *value5) {
  put(t, "%s", title);
  put(t, "%s", "");
  put(t, "  %s  %s %s  %s  %s  %s  %s  %s", "NUMBER", name, "AT", "...ACTIVITY...", value2,
      "..LOWER LIMIT.", "..UPPER LIMIT.", value5);
  return put(t, "%s", "");
}

int text_rows_start(void *handle) {
  return section_start(static_cast<TextReport *>(handle), " SECTION 1 - ROWS", "......ROW.......",
                       "SLACK ACTIVITY", ".DUAL ACTIVITY");
}

int text_columns_start(void *handle) {
  return section_start(static_cast<TextReport *>(handle), " SECTION 2 - COLUMNS",
                       ".....COLUMN.....", "..INPUT COST..", ".REDUCED COST.");
}

// A limit in 16 characters, "NONE" for an infinite one.
void limit_text(char *out, double value, double infinite) {
  if (value == infinite)
    std::strcpy(out, "            NONE");
  else
    std::snprintf(out, 32, "%16.7G", value);
}

int text_line(void *handle, char flag, int number, const char *name, const char *status, double v1,
              double v2, double lower, double upper, double v5) {
  auto *t = static_cast<TextReport *>(handle);
  char lo[32], up[32];
  limit_text(lo, lower, -kSolInfiniteLimit);
  limit_text(up, upper, kSolInfiniteLimit);
  return put(t, " %c%6d  %-16.16s %2s%16.7G%16.7G%16s%16s%16.7G", flag, number, name, status, v1,
             v2, lo, up, v5);
}

int text_end_section(void *handle) { return put(static_cast<TextReport *>(handle), "%s", ""); }

constexpr int kRimFreeRow = 1;  // the rim vectors that the report lists among the rows

bool holds_control(const char *name) {
  for (const char *c = name; c && *c; ++c)
    if (static_cast<unsigned char>(*c) < ' ' || *c == '\177') return true;
  return false;
}

// Names stand in fixed columns, so a blank inside one is held; a line break
// or another control character would break the line.  Refuses the first
// name that holds one: 0 or -ZLV_ERR_NOT_VALID_IDENTIFIER (printed).
int check_names(Environment *env, const Problem *lp) {
  const ProblemData *d = lp->data;
  char *objname[1] = {d->objname};
  const struct {
    const char *what;
    char *const *name;
    int count;
  } kinds[] = {{"Objective", objname, 1},
               {"Row", d->rowname, d->rowname ? d->nrows : 0},
               {"Rim vector", d->rimname, d->rimname ? d->nrims : 0},
               {"Column", d->colname, d->colname ? d->ncols : 0}};
  for (const auto &k : kinds)
    for (int i = 0; i < k.count; ++i)
      if (holds_control(k.name[i]) && (k.name != d->rimname || d->rimtype[i] == kRimFreeRow))
        return refuse_name(env, k.what, k.name[i], "a text solution report",
                           "it holds a line break or another control character");
  return 0;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVtxtsolwrite(ZLVenv env, ZLVlp lp, const char *filename) {
  int st = sol_enter(env, &lp);
  if (st == ZLV_ERR_NO_ENVIRONMENT) return st;
  TextReport t{};
  if (!st) st = check_names(env, lp);
  if (!st) st = write_open(env, filename, &t.file);
  if (!st) {
    sol_warn_truncated_names(env, lp, kTextNameWidth);
    const SolutionWriterCallbacks cb{text_header, text_rows_start,  text_columns_start,
                                     text_line,   text_end_section, &t};
    st = sol_write(env, lp, &cb);
  }
  file_close(filename, &t.file);
  return error_return(env, st);
}

}  // extern "C"
