// Shared helpers of the test programs.
#pragma once
#include <functional>
#include <string>

#include "zolva.h"

// A folder for files a test writes (the build's test folder, else /tmp).
std::string test_tmp_dir();
// The folder of the public model sets, or "" when it is absent.
std::string shared_data_dir();
// The whole number of an environment variable, or fallback when it is unset
// or empty (the counts and seeds of the long random runs).
int env_int(const char *name, int fallback);
// Reads a whole file into a string ("" when it cannot be read).
std::string read_file(const std::string &path);
// Writes text as a gzip file (through zlib itself, not the library); the
// compressed bytes are returned.
std::string write_gzip(const std::string &path, const std::string &text);
// Reads a gzip file whole through zlib itself, not the library ("" when it
// cannot be read).
std::string read_gzip(const std::string &path);
// The text quoted for a shell command line: any folder name, blanks and
// quotes included, stays one word.
std::string shell_quote(const std::string &text);
// Writes bytes to a file as they are.
void write_bytes(const std::string &path, const std::string &bytes);
// How often `what` stands in `text` (overlapping places counted).
int occurrences(const std::string &text, const std::string &what);

// Name functions as an embedding application installs them
// (ZLVEsetnamefunctions): "col_<j>" and "row_<i>", every answer written into
// the one buffer of at least 32 bytes the handle points to, so whoever
// keeps a name must copy it.
const char *test_column_name(void *buffer, int j);
const char *test_row_name(void *buffer, int i);

// Makes the test folder the working directory for its lifetime (files the
// library writes into the working directory land there).
struct InTestDir {
  std::string old;
  InTestDir();
  ~InTestDir();
};

// One row of an argument-error table: the data-check setting the call runs
// with, the call, and the status it must return.
struct ApiCall {
  const char *what;
  int data_check;
  std::function<int()> call;
  int expected;
};

// Sets the row, column and nonzero growth parameters to 0, so that library
// storage holds exactly what a model needs (additions then go to the cache).
void no_growth(ZLVenv env);

// Solves lp with the dual simplex, expects an optimal end and returns the
// objective value.
double solve_to_optimum(ZLVenv env, ZLVlp lp);

// How far a MIP's incumbent may sit from the known optimum: 1e-6 relative,
// or, after a stop within the gap tolerance (status 102), the relative gap
// tolerance of the optimum or the absolute one when larger.
double optimum_slack(ZLVenv env, ZLVlp lp, double optimum);

// An environment opened for one test and closed after it.
struct EnvFixture {
  ZLVenv env = nullptr;
  EnvFixture();
  ~EnvFixture();
};

// For suites over the shared model sets: problems read from those files are
// named after them, and periodic basis snapshots go beside the problem's
// name, so this environment takes none and no run writes into the data.
struct DataEnvFixture : EnvFixture {
  DataEnvFixture();
};

// Collects the messages of one channel (installs a function destination).
struct MessageCollector {
  std::string text;
  static void receive(void *handle, const char *message);
  // The channels in the order ZLVgetchannels hands them out.
  enum Role { kResults, kWarning, kError, kLog };
  // Installs this collector on env's channel of the given role.
  void listen(ZLVenv env, Role role);
};

// The thread count a test asks for, lowered to the processors this process
// may run on (at least 1): the thread parameters refuse more with ZLV_ERR_PARAM_TOO_BIG, so a
// test written for four threads runs on two on a two-processor machine.
int test_threads(int wanted);
