// The text solution report (ZLVtxtsolwrite): a header with the problem's
// names, objective, status and iteration count, then the rows and columns
// sections in fixed-width columns, names cut to 16 characters and infinite
// limits shown as "NONE".
#include <cstdio>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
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

void put_line(TextReport *t) {
  std::fputs(t->line, t->file);
  std::fputc('\n', t->file);
}

int put(TextReport *t, const char *text) {
  std::snprintf(t->line, sizeof t->line, "%s", text);
  put_line(t);
  return 0;
}

int text_header(ZLVenv env, ZLVlp lp, void *handle) {
  auto *t = static_cast<TextReport *>(handle);
  SolHeader h{};
  sol_header_values(env, lp, &h);
  static const char *const kStatus[] = {"OPTIMAL SOLN", "NON-OPTIMAL SOLN", "INFEASIBLE SOLN"};
  std::snprintf(t->line, sizeof t->line, " PROBLEM NAME     %-30.255s", h.probname);
  put_line(t);
  std::snprintf(t->line, sizeof t->line, " DATA    NAME     %-20.255s", h.dataname);
  put_line(t);
  std::snprintf(t->line, sizeof t->line, " OBJECTIVE VALUE  %-14.7G", h.objval);
  put_line(t);
  std::snprintf(t->line, sizeof t->line, " STATUS           %-16s ", kStatus[h.kind]);
  put_line(t);
  std::snprintf(t->line, sizeof t->line, " ITERATION        %-5d", h.itcnt);
  put_line(t);
  put(t, "");
  std::snprintf(t->line, sizeof t->line, " OBJECTIVE        %-20.255s (%3s)", h.objname,
                h.objsen == 1 ? "MIN" : "MAX");
  put_line(t);
  std::snprintf(t->line, sizeof t->line, " RHS              %-20.255s", h.rhsname);
  put_line(t);
  std::snprintf(t->line, sizeof t->line, " RANGES           %-20.255s", h.rngname);
  put_line(t);
  std::snprintf(t->line, sizeof t->line, " BOUNDS           %-20.255s", h.bndname);
  put_line(t);
  return put(t, "");
}

// A section's title and its column heading.
int section_start(TextReport *t, const char *title, const char *name, const char *value2,
                  const char *value5) {
  put(t, title);
  put(t, "");
  std::snprintf(t->line, sizeof t->line, "  %s  %s %s  %s  %s  %s  %s  %s", "NUMBER", name, "AT",
                "...ACTIVITY...", value2, "..LOWER LIMIT.", "..UPPER LIMIT.", value5);
  put_line(t);
  return put(t, "");
}

int text_rows_start(void *handle) {
  return section_start(static_cast<TextReport *>(handle), " SECTION 1 - ROWS",
                       "......ROW.......", "SLACK ACTIVITY", ".DUAL ACTIVITY");
}

int text_columns_start(void *handle) {
  return section_start(static_cast<TextReport *>(handle), " SECTION 2 - COLUMNS",
                       ".....COLUMN.....", "..INPUT COST..", ".REDUCED COST.");
}

// A limit in 16 characters, "NONE" for an infinite one.
void limit_text(char *out, double value, double infinite) {
  if (value == infinite) std::strcpy(out, "            NONE");
  else std::snprintf(out, 32, "%16.7G", value);
}

int text_line(void *handle, char flag, int number, const char *name, const char *status,
              double v1, double v2, double lower, double upper, double v5) {
  auto *t = static_cast<TextReport *>(handle);
  char lo[32], up[32];
  limit_text(lo, lower, -kSolInfiniteLimit);
  limit_text(up, upper, kSolInfiniteLimit);
  std::snprintf(t->line, sizeof t->line, " %c%6d  %-16.16s %2s%16.7G%16.7G%16s%16s%16.7G", flag,
                number, name, status, v1, v2, lo, up, v5);
  put_line(t);
  return 0;
}

int text_end_section(void *handle) { return put(static_cast<TextReport *>(handle), ""); }

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVtxtsolwrite(ZLVenv env, ZLVlp lp, const char *filename) {
  int st = sol_enter(env, &lp);
  if (st == ZLV_ERR_NO_ENVIRONMENT) return st;
  TextReport t{};
  if (!st) st = write_open(env, filename, &t.file);
  if (!st) {
    sol_warn_truncated_names(env, lp, kTextNameWidth);
    const SolutionWriterCallbacks cb{text_header, text_rows_start, text_columns_start,
                                     text_line, text_end_section, &t};
    st = sol_write(env, lp, &cb);
  }
  file_close(filename, &t.file);
  return error_return(env, st);
}

}  // extern "C"
