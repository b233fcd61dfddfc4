// The binary solution file (ZLVbinsolwrite): a sequence of records, each a
// 4-byte length L, L bytes of data and the length again, integers in the
// machine's byte order.  Fields are texts of a fixed width (blank-padded,
// no terminating zero), 4-byte ints, 4-byte floats and 8-byte doubles.
//
// Records: NAME and the problem name; the solution section (its field
// count, the 21 field names, their (type, length) pairs and the 200 bytes
// of values); then a row section and a column section, each with its field
// names, field types, one record per line and "$ENDSEC$"; finally ENDATA.
// Type codes: 1 integer, 2 character, 3 real.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "files/sol_write.h"
#include "files/write_common.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr int kRecordSize = 400;  // the largest record holds 200 bytes
constexpr int kBinNameWidth = 8;
constexpr int kTypeInt = 1;
constexpr int kTypeChar = 2;
constexpr int kTypeReal = 3;
constexpr int kSolutionFields = 21;
constexpr int kLineFields = 8;

struct BinSolRecordWriter {
  FILE *file;
  unsigned char buffer[kRecordSize];
  int position;
};

void record_begin(BinSolRecordWriter *w) { w->position = 0; }

void put_bytes(BinSolRecordWriter *w, const void *data, int n) {
  std::memcpy(w->buffer + w->position, data, static_cast<size_t>(n));
  w->position += n;
}

void put_text(BinSolRecordWriter *w, const char *text, int width) {
  const int n = static_cast<int>(strnlen(text, static_cast<size_t>(width)));
  put_bytes(w, text, n);
  std::memset(w->buffer + w->position, ' ', static_cast<size_t>(width - n));
  w->position += width - n;
}

void put_int(BinSolRecordWriter *w, int32_t v) { put_bytes(w, &v, sizeof v); }
void put_float(BinSolRecordWriter *w, float v) { put_bytes(w, &v, sizeof v); }
void put_double(BinSolRecordWriter *w, double v) { put_bytes(w, &v, sizeof v); }

int record_end(BinSolRecordWriter *w) {
  const int32_t length = w->position;
  std::fwrite(&length, sizeof length, 1, w->file);
  std::fwrite(w->buffer, 1, static_cast<size_t>(w->position), w->file);
  std::fwrite(&length, sizeof length, 1, w->file);
  return 0;
}

// A record of texts of one width.
int text_record(BinSolRecordWriter *w, const char *const *texts, int count, int width) {
  record_begin(w);
  for (int k = 0; k < count; ++k) put_text(w, texts[k], width);
  return record_end(w);
}

// The record of a section's head: its word and field count, then the field
// names and their (type, length) pairs.
int section_records(BinSolRecordWriter *w, const char *word, const char *const *names,
                    const int *types, const int *lengths, int count) {
  record_begin(w);
  put_text(w, word, kBinNameWidth);
  put_int(w, count);
  put_int(w, 0);
  record_end(w);
  text_record(w, names, count, kBinNameWidth);
  record_begin(w);
  for (int k = 0; k < count; ++k) {
    put_int(w, types[k]);
    put_int(w, lengths[k]);
  }
  return record_end(w);
}

int bin_header(ZLVenv env, ZLVlp lp, void *handle) {
  auto *w = static_cast<BinSolRecordWriter *>(handle);
  static const char *const kNames[kSolutionFields] = {
      "DATANAME", "PROBNAME", "OBJ",    "RHS",      "PARAMROW", "CHROW",    "PARAMCOL",
      "CHCOL",    "BOUNDS",   "RANGES", "FUNCTION", "PARAMVAL", "PERTURBN", "ITERNO",
      "ROWS",     "COLUMNS",  "METHOD", "TARGET",   "STATUS",   "FLAGS",    "TITLE"};
  static const int kTypes[kSolutionFields] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3,
                                              3, 3, 1, 1, 1, 2, 2, 2, 2, 2};
  static const int kLengths[kSolutionFields] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4,
                                                4, 4, 4, 4, 4, 4, 4, 4, 4, 80};
  static const char *const kStatus[] = {"OPTM", "NOPT", "NFES"};
  section_records(w, "SOLUTION", kNames, kTypes, kLengths, kSolutionFields);
  SolHeader h{};
  sol_header_values(env, lp, &h);
  const ProblemData *d = lp->data;
  record_begin(w);
  for (const char *text :
       {h.dataname, h.probname, h.objname, h.rhsname, "", "", "", "", h.bndname, h.rngname})
    put_text(w, text, kBinNameWidth);
  put_float(w, static_cast<float>(h.objval));
  put_float(w, 0.0f);
  put_float(w, 0.0f);
  put_int(w, h.itcnt);
  put_int(w, d->nrows + d->nfreerows + 1);
  put_int(w, d->ncols);
  put_text(w, "LP", 4);
  put_text(w, h.objsen == 1 ? "MIN " : "MAX ", 4);
  put_text(w, kStatus[h.kind], 4);
  put_text(w, "NONE", 4);
  put_text(w, "", 80);
  return record_end(w);
}

int line_section(void *handle, const char *word, const char *value2, const char *value5) {
  const char *const names[kLineFields] = {"ACTIVITY", value2,   "LLIMIT", "ULIMIT",
                                          value5,     "NUMBER", "STATUS", "NAME"};
  static const int kTypes[kLineFields] = {3, 3, 3, 3, 3, 3, 2, 2};
  static const int kLengths[kLineFields] = {8, 8, 8, 8, 8, 8, 8, 8};
  return section_records(static_cast<BinSolRecordWriter *>(handle), word, names, kTypes, kLengths,
                         kLineFields);
}

int bin_rows_start(void *handle) { return line_section(handle, "RSECTION", "SLACK", "DUALACT"); }

int bin_columns_start(void *handle) { return line_section(handle, "CSECTION", "ICOST", "RCOST"); }

int bin_line(void *handle, char, int number, const char *name, const char *status, double v1,
             double v2, double lower, double upper, double v5) {
  auto *w = static_cast<BinSolRecordWriter *>(handle);
  record_begin(w);
  for (double v : {v1, v2, lower, upper, v5, static_cast<double>(number)}) put_double(w, v);
  put_text(w, status, kBinNameWidth);
  put_text(w, name, kBinNameWidth);
  return record_end(w);
}

int bin_end_section(void *handle) {
  const char *end = "$ENDSEC$";
  return text_record(static_cast<BinSolRecordWriter *>(handle), &end, 1, 64);
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVbinsolwrite(ZLVenv env, ZLVlp lp, const char *filename) {
  int st = sol_enter(env, &lp);
  if (st == ZLV_ERR_NO_ENVIRONMENT) return st;
  if (!st && (!filename || !*filename)) st = ZLV_ERR_NO_FILENAME;
  BinSolRecordWriter w{};
  if (!st && !(w.file = std::fopen(filename, "wb"))) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), filename);
    st = -ZLV_ERR_FILE_WRITE_OPEN;
  }
  if (!st) {
    sol_warn_truncated_names(env, lp, kBinNameWidth);
    const char *name[2] = {"NAME", lp->data->name ? lp->data->name : ""};
    text_record(&w, name, 2, kBinNameWidth);
    const SolutionWriterCallbacks cb{bin_header, bin_rows_start,  bin_columns_start,
                                     bin_line,   bin_end_section, &w};
    st = sol_write(env, lp, &cb);
    const char *end = "ENDATA";
    if (!st) text_record(&w, &end, 1, 16);
  }
  if (w.file) file_flush_close(&w.file);
  return error_return(env, st);
}

}  // extern "C"
