// What the file targets share: the file of this process an input goes
// to, the consistency of a read model, its solve, the round trip of a
// model through a writer and the reader of the same format, and the copy
// of an accepted file written back in its own format and as SAV, which must
// be the same problem.
#pragma once
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../files/model_compare.h"
#include "fuzz_support.h"
#include "zolva.h"

constexpr int kMaxCheckedNonzeros = 1 << 20;
constexpr int kFileIterationLimit = 2000;  // keeps a large mutated model short
constexpr double kFileTimeLimit = 2.0;     // seconds per solve, likewise
constexpr size_t kLongestWrittenName = 200;  // two of them and a number fit an MPS line

inline std::string file_of_this_process(const char *what) {
  const char *dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/zolva_fuzz_" + std::to_string(getpid()) + what;
}

inline bool write_file(const std::string &name, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// The counts and the matrix of a read model agree.
inline void check_shape(ZLVenv env, ZLVlp lp) {
  const int n = ZLVgetnumcols(env, lp), m = ZLVgetnumrows(env, lp), nz = ZLVgetnumnz(env, lp);
  check(n >= 0 && m >= 0 && nz >= 0, "negative count");
  if (n == 0 || nz > kMaxCheckedNonzeros) return;
  std::vector<int> beg(n), ind(nz + 1), seen(m + 1, -1);
  std::vector<double> val(nz + 1);
  int got = 0, surplus = 0;
  check(ZLVgetcols(env, lp, &got, beg.data(), ind.data(), val.data(), nz + 1, &surplus, 0, n - 1) ==
            0,
        "ZLVgetcols failed");
  check(got == nz, "ZLVgetcols count differs from ZLVgetnumnz");
  for (int j = 0; j < n; ++j) {
    const int end = j + 1 < n ? beg[j + 1] : got;
    check(beg[j] <= end, "column begins not ascending");
    for (int p = beg[j]; p < end; ++p) {
      check(ind[p] >= 0 && ind[p] < m, "row index out of range");
      check(seen[ind[p]] != j, "a column names a row twice");
      check(std::isfinite(val[p]), "coefficient not finite");
      seen[ind[p]] = j;
    }
  }
}

inline bool is_end_of_solve(int stat) {
  return (stat >= ZLV_STAT_OPTIMAL && stat <= ZLV_STAT_ABORTED_PRIMAL_AND_DUAL_FEASIBLE) ||
         stat == ZLV_STAT_UNBOUNDED_OR_INFEASIBLE;
}

// Solves lp; true with its objective value when optimal.  A model with
// column types or SOS sets (a MIP) or with Q (a QP) is not solved: ZLVlpopt
// refuses both.
inline bool solve(ZLVenv env, ZLVlp lp, double *objval) {
  const int type = ZLVgetprobtype(env, lp);
  if (type == ZLV_PROB_MIP || type == ZLV_PROB_QP) return false;
  int stat = 0;
  // A bound above the other (an LP file's "x <= -4" over the default lower
  // bound 0) is refused by the solve, not by the reader.
  const int rc = lpopt_with_verdict(env, lp, &stat);
  if (rc == ZLV_ERR_BOUNDS_CONTRADICTORY) return false;
  check(rc == 0, "ZLVlpopt failed on a read model");
  check(is_end_of_solve(stat), "solve ended without a status");
  if (stat != ZLV_STAT_OPTIMAL) return false;
  check(ZLVgetobjval(env, lp, objval) == 0, "no objective value at an optimum");
  return true;
}

// True when every row and column name is free of blanks and control
// characters and short enough for an MPS line.  Fixed-field lines give
// names with blanks ("X08 *"); the writer puts names as they are into
// fields as wide as the longest one, and such a name then reads back as two
// fields.  A line of two names near the 255-character limit is longer than
// the 509 characters an MPS line may have.
inline bool names_read_back(ZLVenv env, ZLVlp lp) {
  const int counts[] = {ZLVgetnumcols(env, lp), ZLVgetnumrows(env, lp)};
  for (int kind = 0; kind < 2; ++kind) {
    const int count = counts[kind];
    if (count == 0) continue;
    int surplus = 0;
    auto get = kind == 0 ? ZLVgetcolname : ZLVgetrowname;
    get(env, lp, nullptr, nullptr, 0, &surplus, 0, count - 1);
    const int space = -surplus;
    if (space <= 0) continue;  // no names: generated ones are written
    std::vector<char *> name(count);
    std::vector<char> store(space);
    if (get(env, lp, name.data(), store.data(), space, &surplus, 0, count - 1) != 0) return false;
    for (char c : store) {
      if (c != '\0' && static_cast<unsigned char>(c) <= ' ') return false;
    }
    for (const char *n : name) {
      if (std::strlen(n) > kLongestWrittenName) return false;
      // The MPS reader still takes a field that begins with MARKER for a
      // marker line; that reading is being reworked on its own.  A field
      // that begins with '$' is a comment there.
      if (std::strstr(n, "MARKER") || n[0] == '$') return false;
    }
  }
  return true;
}

// Writes lp in the given format ("MPS", "LP") and reads it back into a new
// problem: same shape and, when objval is given, the same optimum.
inline void check_round_trip(ZLVenv env, ZLVlp lp, const double *objval, const char *type,
                      const char *suffix) {
  if (!names_read_back(env, lp)) return;
  const std::string copy = file_of_this_process(suffix);
  if (ZLVwriteprob(env, lp, copy.c_str(), type) != 0) return;
  int st = 0;
  ZLVlp back = ZLVcreateprob(env, &st, "back");
  check(back != nullptr, "no problem for the copy");
  if (ZLVreadcopyprob(env, back, copy.c_str(), type) != 0) {
    std::fprintf(stderr, "the %s copy is kept in %s\n", type, copy.c_str());
    finding("written model does not read back");
  }
  check(ZLVgetnumcols(env, back) == ZLVgetnumcols(env, lp), "copy: column count");
  check(ZLVgetnumrows(env, back) == ZLVgetnumrows(env, lp), "copy: row count");
  check(ZLVgetnumnz(env, back) == ZLVgetnumnz(env, lp), "copy: nonzero count");
  double again = 0.0;
  if (objval && solve(env, back, &again)) {
    // The file holds the equivalent minimization: compare both optima as
    // minimizations.
    const double want = *objval * ZLVgetobjsen(env, lp), got = again * ZLVgetobjsen(env, back);
    check(std::fabs(got - want) <= 1e-6 * (1.0 + std::fabs(want)), "copy: optimum differs");
  }
  ZLVfreeprob(env, &back);
  std::remove(copy.c_str());
}


// Writes lp in the form and reads the file back: the copy must be the same
// problem, value for value as the form keeps the values (roundtrip::
// Comparison), or the writer refuses a value or a Q that the reader would
// refuse, before it opens the file.  Names the file cannot hold are written
// as generated ones (file types RMP and RLP).
inline void check_written_back(ZLVenv env, ZLVlp lp, roundtrip::Form form) {
  using roundtrip::Form;
  const struct {
    const char *type, *generated_type, *suffix;
  } kinds[] = {{"MPS", "RMP", "_back.mps"}, {"LP", "RLP", "_back.lp"}, {"SAV", "SAV", "_back.sav"}};
  const auto &kind = kinds[static_cast<int>(form)];
  const std::string copy = file_of_this_process(kind.suffix);
  std::remove(copy.c_str());
  bool generated = form != Form::kSav && !names_read_back(env, lp);
  int st = ZLVwriteprob(env, lp, copy.c_str(), generated ? kind.generated_type : kind.type);
  if (st == ZLV_ERR_NOT_VALID_IDENTIFIER && form != Form::kSav) {
    generated = true;
    st = ZLVwriteprob(env, lp, copy.c_str(), kind.generated_type);
  }
  if (st != 0) {
    // The refusals of the write check (write_check.h): what the file's
    // reader would not take back.
    check(st == ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION ||
              st == ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE || st == ZLV_ERR_NEGATIVE_PRIORITY ||
              st == ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT,
          "the writer failed on a model read from a file");
    FILE *left = std::fopen(copy.c_str(), "rb");
    if (left) std::fclose(left);
    check(!left, "a refusing writer left a file");
    return;
  }
  int status = 0;
  ZLVlp back = ZLVcreateprob(env, &status, "back");
  check(back != nullptr, "no problem for the copy");
  if (ZLVreadcopyprob(env, back, copy.c_str(), kind.type) != 0) {
    std::fprintf(stderr, "the %s copy is kept in %s\n", kind.type, copy.c_str());
    finding("written model does not read back");
  }
  const std::vector<std::string> lines =
      roundtrip::Comparison(roundtrip::model_of(env, lp), roundtrip::model_of(env, back), form,
                            generated)
          .differences();
  if (!lines.empty()) {
    for (size_t k = 0; k < lines.size() && k < 10; ++k)
      std::fprintf(stderr, "  %s\n", lines[k].c_str());
    std::fprintf(stderr, "the %s copy is kept in %s\n", kind.type, copy.c_str());
    finding("written model reads back as another problem");
  }
  ZLVfreeprob(env, &back);
  std::remove(copy.c_str());
}

// Sets the limits of a short solve, writes the input to the file of this
// process with the given suffix and reads it into a new problem with the
// reader of type; *read receives the reader's status.  Null when the file
// could not be written.
inline ZLVlp read_input(ZLVenv env, const uint8_t *data, size_t size, const char *suffix,
                        const char *type, std::string *file, int *read) {
  ZLVsetintparam(env, ZLV_PARAM_ITERATION_LIMIT, kFileIterationLimit);
  ZLVsetdblparam(env, ZLV_PARAM_TIME_LIMIT, kFileTimeLimit);
  *file = file_of_this_process(suffix);
  if (!write_file(*file, data, size)) return nullptr;
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, type);
  check(lp != nullptr, "no problem");
  *read = ZLVreadcopyprob(env, lp, file->c_str(), type);
  if (*read != 0) {
    // A refused file leaves a problem that still answers.
    check(ZLVgetnumcols(env, lp) >= 0 && ZLVgetnumrows(env, lp) >= 0,
          "refused read broke the problem");
  }
  return lp;
}
