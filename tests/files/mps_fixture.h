// Shared fixture of the file tests: an environment whose channels are
// collected, temporary model files, and the outputs of one ZLVmpsqread call.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "env/mem.h"
#include "test_support.h"
#include "zolva.h"

// The index of a name among n names, or -1.
inline int name_index(char *const *names, int n, const std::string &name) {
  for (int k = 0; k < n; ++k)
    if (name == names[k]) return k;
  return -1;
}

// The entry (row i, column j) of a column-wise matrix, 0 when absent.
inline double matrix_entry(const int *beg, const int *cnt, const int *ind, const double *val,
                           int i, int j) {
  for (int p = beg[j]; p < beg[j] + cnt[j]; ++p)
    if (ind[p] == i) return val[p];
  return 0.0;
}

// Everything ZLVmpsqread hands back; freed with the library allocator.
struct MpsArrays {
  int ncols = 0, nrows = 0, nrims = 0, objsen = 0;
  double *obj = nullptr, *rhs = nullptr;
  char *sense = nullptr;
  int *matbeg = nullptr, *matcnt = nullptr, *matind = nullptr;
  double *matval = nullptr, *lb = nullptr, *ub = nullptr, *rngval = nullptr;
  int *rimrow = nullptr, *rimtype = nullptr, *rimbeg = nullptr, *rimcnt = nullptr,
      *rimind = nullptr;
  double *rimval = nullptr;
  char *probname = nullptr, *objname = nullptr, *rhsname = nullptr, *rngname = nullptr,
       *bndname = nullptr;
  char **colname = nullptr, *colstore = nullptr, **rowname = nullptr, *rowstore = nullptr,
       **rimname = nullptr, *rimstore = nullptr;
  // In: room wanted beyond the file; out: array sizes.
  int colspace = 0, rowspace = 0, nzspace = 0, rimspace = 0, rimnzspace = 0, colnamespace = 0,
      rownamespace = 0, rimnamespace = 0;
  char *ctype = nullptr;
  int nsos = 0, nsosnz = 0;
  char *sostype = nullptr;
  int *sosbeg = nullptr, *sosind = nullptr;
  double *soswt = nullptr;

  ~MpsArrays() { release(); }

  // ZLVmpsmread with every output; rim mode on request.
  int read(ZLVenv env, const std::string &file, bool rim_mode = false) {
    release();
    return ZLVmpsmread(env, file.c_str(), &ncols, &nrows, rim_mode ? &nrims : nullptr, &objsen,
                       &obj, &rhs, &sense, &matbeg, &matcnt, &matind, &matval, &lb, &ub,
                       &rngval, &rimrow, &rimtype, &rimbeg, &rimcnt, &rimind, &rimval,
                       &probname, &objname, &rhsname, &rngname, &bndname, &colname, &colstore,
                       &rowname, &rowstore, &rimname, &rimstore, &colspace, &rowspace,
                       &nzspace, &rimspace, &rimnzspace, &colnamespace, &rownamespace,
                       &rimnamespace, &ctype, &nsos, &nsosnz, &sostype, &sosbeg, &sosind,
                       &soswt);
  }

  int col(const std::string &name) const { return name_index(colname, ncols, name); }
  int row(const std::string &name) const { return name_index(rowname, nrows, name); }
  // The matrix entry (row i, column j), 0 when absent.
  double coef(int i, int j) const { return matrix_entry(matbeg, matcnt, matind, matval, i, j); }

  // Frees every array; counts and room requests stay.
  void release() {
    mem_free(obj), mem_free(rhs), mem_free(sense), mem_free(matbeg), mem_free(matcnt);
    mem_free(matind), mem_free(matval), mem_free(lb), mem_free(ub), mem_free(rngval);
    mem_free(rimrow), mem_free(rimtype), mem_free(rimbeg), mem_free(rimcnt), mem_free(rimind);
    mem_free(rimval), mem_free(probname), mem_free(objname), mem_free(rhsname);
    mem_free(rngname), mem_free(bndname), mem_free(colname), mem_free(colstore);
    mem_free(rowname), mem_free(rowstore), mem_free(rimname), mem_free(rimstore);
    mem_free(ctype), mem_free(sostype), mem_free(sosbeg), mem_free(sosind), mem_free(soswt);
  }
};

// An environment with the warning, error and results channels collected and
// screen output off; model files written to the test folder.
struct FileTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector results, warnings, errors;
  ZLVenv env() { return fx.env; }

  void SetUp() override {
    ASSERT_NE(fx.env, nullptr);
    ZLVsetintparam(fx.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
    ZLVchannel res = nullptr, warn = nullptr, err = nullptr;
    ZLVgetchannels(fx.env, &res, &warn, &err, nullptr);
    ZLVaddfuncdest(fx.env, res, &results, MessageCollector::receive);
    ZLVaddfuncdest(fx.env, warn, &warnings, MessageCollector::receive);
    ZLVaddfuncdest(fx.env, err, &errors, MessageCollector::receive);
  }

  void clear_messages() {
    results.text.clear();
    warnings.text.clear();
    errors.text.clear();
  }

  // Writes text to a file of the test folder and returns its path.
  static std::string write_file(const std::string &name, const std::string &text) {
    const std::string path = test_tmp_dir() + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    return path;
  }

  static std::string data(const std::string &name) {
    return std::string(ZOLVA_TEST_DATA) + "/" + name;
  }
};

// A file test with one library-owned problem to read into.
struct ProblemFileTest : FileTest {
  ZLVlp lp = nullptr;
  void SetUp() override {
    FileTest::SetUp();
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "start");
    ASSERT_NE(lp, nullptr);
  }
  void TearDown() override { ZLVfreeprob(env(), &lp); }

  std::string probname() {
    char buf[512] = "";
    int surplus = 0;
    ZLVgetprobname(env(), lp, buf, sizeof buf, &surplus);
    return buf;
  }
};
