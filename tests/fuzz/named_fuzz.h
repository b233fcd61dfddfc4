// What the fuzz targets of the files read by a model's names share: the
// basis, SOS, priority-order and MIP-start files.  Each input is written to
// a file and read into a small MIP (columns x, y integer, z, w continuous;
// rows c1, c2, c3).  A refused file leaves the model's data of that kind as
// it was (none).  An accepted one is written back by the writer of its
// kind, which either refuses before opening the file (a value, type, name
// or priority the reader would not take back, or nothing to write) or
// writes a file that reads into a fresh copy of the model as the same data
// and, written again from the copy, gives the same text.  The sanitizers
// catch what a reader or writer must never do.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "mip_image.h"
#include "zolva.h"

enum class NamedFile { kBasis, kSos, kOrder, kStart };

namespace named_fuzz {

const char *const kBase =
    "NAME base\nROWS\n N obj\n L c1\n G c2\n E c3\nCOLUMNS\n"
    "    MARKER 'MARKER' 'INTORG'\n x obj 1 c1 1\n x c2 1\n y obj 2 c1 1\n y c3 1\n"
    "    MARKER 'MARKER' 'INTEND'\n z obj -3 c2 1\n z c3 1\n w obj 1 c1 2\n"
    "RHS\n rhs c1 10 c2 1\n rhs c3 2\nBOUNDS\n UP bnd x 4\n UP bnd y 1\n UP bnd z 3\n"
    " UP bnd w 5\nENDATA\n";

constexpr int kAtLower = 0, kAtUpper = 2;  // statuses of ZLVgetbase

struct Kind {
  const char *suffix;
  int (*read)(ZLVenv, ZLVlp, const char *);
  int (*write)(ZLVenv, ZLVlp, const char *);
};

inline const Kind &kind_of(NamedFile file) {
  static const Kind kKinds[] = {{".bas", ZLVreadcopybase, ZLVmbasewrite},
                                {".sos", ZLVreadcopysos, ZLVsoswrite},
                                {".ord", ZLVreadcopyorder, ZLVordwrite},
                                {".mst", ZLVreadcopymipstart, ZLVmstwrite}};
  return kKinds[static_cast<int>(file)];
}

// The data of the kind: the start's statuses of a basis, else the MIP
// image's part (the rest cleared).
struct Data {
  std::vector<int> cstat, rstat;
  MipImage mip;
  bool operator==(const Data &o) const { return cstat == o.cstat && rstat == o.rstat && mip == o.mip; }
};

inline Data data_of(ZLVenv env, ZLVlp lp, NamedFile file) {
  Data d;
  const MipImage all = MipImage::of(env, lp);
  switch (file) {
    case NamedFile::kBasis:
      d.cstat.resize(ZLVgetnumcols(env, lp));
      d.rstat.resize(ZLVgetnumrows(env, lp));
      if (ZLVgetbase(env, lp, d.cstat.data(), d.rstat.data()) != 0) {
        d.cstat.clear();
        d.rstat.clear();
      }
      // A row that is not ranged has one bound: its logical nonbasic at
      // lower or at upper is the same basis (the writer gives a 'G' row
      // the letter U, which reads back as at upper).
      for (size_t i = 0; i < d.rstat.size(); ++i) {
        char sense = 'R';
        ZLVgetsense(env, lp, &sense, static_cast<int>(i), static_cast<int>(i));
        if (sense != 'R' && d.rstat[i] == kAtUpper) d.rstat[i] = kAtLower;
      }
      break;
    case NamedFile::kSos:
      d.mip.sostype = all.sostype;
      d.mip.sospri = all.sospri;
      d.mip.sosbeg = all.sosbeg;
      d.mip.sosind = all.sosind;
      d.mip.soswt = all.soswt;
      break;
    case NamedFile::kOrder:
      d.mip.order = all.order;
      d.mip.orderpri = all.orderpri;
      d.mip.orderdir = all.orderdir;
      break;
    case NamedFile::kStart:
      d.mip.start = all.start;
      d.mip.startval = all.startval;
      break;
  }
  return d;
}

// A fresh copy of the model.
inline ZLVlp base_model(ZLVenv env, const std::string &file) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "base");
  check(lp != nullptr, "no problem");
  check(ZLVreadcopyprob(env, lp, file.c_str(), "MPS") == 0, "base model not read");
  return lp;
}

inline std::string read_file_text(const std::string &file) {
  std::string text;
  FILE *f = std::fopen(file.c_str(), "rb");
  if (!f) return text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// What the writers refuse before they open the file.
inline bool is_write_refusal(int st) {
  return st == ZLV_ERR_NO_BASIS || st == ZLV_ERR_BASIS_COUNT_MISMATCH ||
         st == ZLV_ERR_NOT_VALID_IDENTIFIER ||
         st == ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION ||
         st == ZLV_ERR_ILLEGAL_SOSTYPE || st == ZLV_ERR_NEGATIVE_PRIORITY ||
         st == ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT ||
         st == ZLV_ERR_NO_USER_DEFINED_SOSS_EXIST || st == ZLV_ERR_NO_PRIORITY_ORDER_EXISTS ||
         st == ZLV_ERR_NO_MIP_START_EXISTS;
}

// Writes lp's data of the kind to file: true when written, false when the
// writer refused (and left no file).
inline bool write_back(ZLVenv env, ZLVlp lp, const Kind &kind, const std::string &file) {
  std::remove(file.c_str());
  const int st = kind.write(env, lp, file.c_str());
  if (st == 0) return true;
  if (!is_write_refusal(st)) std::fprintf(stderr, "writer status %d\n", st);
  check(is_write_refusal(st), "the writer failed on data its reader took");
  FILE *left = std::fopen(file.c_str(), "rb");
  if (left) std::fclose(left);
  check(!left, "a refusing writer left a file");
  return false;
}

}  // namespace named_fuzz

inline int named_fuzz_one(NamedFile file, const uint8_t *data, size_t size) {
  using namespace named_fuzz;
  ZLVenv env = fuzz_env();
  const Kind &kind = kind_of(file);
  static const std::string base = file_of_this_process("_named_base.mps");
  static const bool base_written =
      write_file(base, reinterpret_cast<const uint8_t *>(kBase), std::string(kBase).size());
  const std::string in = file_of_this_process(std::string("_in").append(kind.suffix).c_str());
  const std::string out = file_of_this_process(std::string("_out").append(kind.suffix).c_str());
  const std::string again = file_of_this_process(std::string("_again").append(kind.suffix).c_str());
  if (!base_written || !write_file(in, data, size)) return 0;
  ZLVlp lp = base_model(env, base);
  const Data none = data_of(env, lp, file);
  if (kind.read(env, lp, in.c_str()) != 0) {
    check(data_of(env, lp, file) == none, "a refused file changed the model's data");
  } else if (write_back(env, lp, kind, out)) {
    // The MIP-start writer rounds tiny values to 0 in the stored start too;
    // a value of 1e19 or more (or NaN) is written without one, which reads as 1e20.
    Data want = data_of(env, lp, file);
    for (double &v : want.mip.startval) {
      if (!(std::fabs(v) < 1e19)) v = 1e20;
    }
    ZLVlp back = base_model(env, base);
    const int st = kind.read(env, back, out.c_str());
    if (st != 0) std::fprintf(stderr, "the written file (%s) is refused with %d\n", out.c_str(), st);
    check(st == 0, "a written file does not read back");
    check(data_of(env, back, file) == want, "a written file reads back as other data");
    check(write_back(env, back, kind, again), "the copy's data is not written");
    check(read_file_text(out) == read_file_text(again), "the copy is written as another file");
    ZLVfreeprob(env, &back);
  }
  ZLVfreeprob(env, &lp);
  for (const std::string &f : {in, out, again}) std::remove(f.c_str());
  return 0;
}
