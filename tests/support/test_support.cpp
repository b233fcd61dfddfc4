/*
 * Gives the test programs scratch files, gzip round trips, an environment with scoped lifetime,
 * and checks on solver results. The scratch folder is created on first use and shared by the whole
 * process; InTestDir makes it the working directory and restores the old one afterwards. Helpers
 * that use EXPECT record a failure and carry on, so their callers still get a return value.
 */
#include "test_support.h"
#include "env/platform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Tests run as separate processes in parallel: each process writes into a
// folder of its own, removed when the process ends.
std::string test_tmp_dir() {
  static const std::string dir = [] {
    const char *base = std::getenv("ZOLVA_TEST_TMP");
    std::string path = std::string(base && *base ? base : "/tmp") + "/zolva-" +
                       std::to_string(getpid());
    mkdir(path.c_str(), 0777);
    // The exit handler captures nothing, so it needs the path in static storage. This string is
    // complete before atexit is called and is therefore destroyed only after the handler has run;
    // dir is finished later and is already gone by then.
    static std::string cleanup_path;
    cleanup_path = path;
    std::atexit([] { std::system(("rm -rf " + shell_quote(cleanup_path)).c_str()); });
    return path;
  }();
  return dir;
}

std::string shared_data_dir() {
  const char *dir = std::getenv("ZOLVA_DATA");
  std::string path = dir && *dir ? dir : ZOLVA_SHARED_DATA;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? path : "";
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

EnvFixture::EnvFixture() {
  int status = 0;
  env = ZLVopenZOLVA(&status);
}

DataEnvFixture::DataEnvFixture() {
  // The base constructor has already run, so env is either open or null here.
  if (env) ZLVsetintparam(env, ZLV_PARAM_BASIS_SAVE_INTERVAL, ZLV_NO_LIMIT);
}

EnvFixture::~EnvFixture() {
  if (env) ZLVcloseZOLVA(&env);
}

void MessageCollector::receive(void *handle, const char *message) {
  static_cast<MessageCollector *>(handle)->text += message;
}

void MessageCollector::listen(ZLVenv env, Role role) {
  ZLVchannel channels[4] = {nullptr, nullptr, nullptr, nullptr};
  ZLVgetchannels(env, &channels[kResults], &channels[kWarning], &channels[kError],
                 &channels[kLog]);
  // The channel is given this object's address, so the collector must not move or end while
  // messages can still arrive.
  ZLVaddfuncdest(env, channels[role], this, receive);
}

std::string write_gzip(const std::string &path, const std::string &text) {
  gzFile gz = gzopen(path.c_str(), "wb");
  EXPECT_NE(gz, nullptr) << path;
  if (!gz) return "";
  EXPECT_EQ(gzwrite(gz, text.data(), static_cast<unsigned>(text.size())),
            static_cast<int>(text.size()));
  EXPECT_EQ(gzclose(gz), Z_OK);
  // Read back only after gzclose, which writes out the buffered data and the gzip trailer.
  return read_file(path);
}

std::string read_gzip(const std::string &path) {
  gzFile gz = gzopen(path.c_str(), "rb");
  if (!gz) return "";
  std::string text;
  char buffer[4096];
  int n = 0;
  while ((n = gzread(gz, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  gzclose(gz);
  // A negative count is a read error; the part already unpacked is dropped.
  return n < 0 ? "" : text;
}

std::string shell_quote(const std::string &text) {
  std::string quoted = "'";
  // Each single quote closes the quoted text, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void write_bytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int occurrences(const std::string &text, const std::string &what) {
  int n = 0;
  // Moving on by one place, not by the length of what, finds overlaps: "aa" stands twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

double optimum_slack(ZLVenv env, ZLVlp lp, double optimum) {
  const double scale = std::max(1.0, std::fabs(optimum));
  double rel_gap = 0.0, abs_gap = 0.0;
  if (ZLVgetstat(env, lp) == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE) {
    EXPECT_EQ(ZLVgetdblparam(env, ZLV_PARAM_REL_MIP_GAP, &rel_gap), 0);
    EXPECT_EQ(ZLVgetdblparam(env, ZLV_PARAM_ABS_MIP_GAP, &abs_gap), 0);
  }
  // With optimum 200, relative gap 1e-4 and absolute gap 1e-6, the slack is max(0.0002, 0.02,
  // 1e-6) = 0.02. The scale's floor of 1 keeps the slack above zero for an optimum of 0.
  return std::max(1e-6 * scale, std::max(rel_gap * scale, abs_gap));
}

double solve_to_optimum(ZLVenv env, ZLVlp lp) {
  EXPECT_EQ(ZLVdualopt(env, lp), 0);
  EXPECT_EQ(ZLVgetstat(env, lp), ZLV_STAT_OPTIMAL);
  double z = 0.0;
  ZLVgetobjval(env, lp, &z);
  return z;
}

void no_growth(ZLVenv env) {
  for (int p : {ZLV_PARAM_ROW_GROWTH, ZLV_PARAM_COL_GROWTH, ZLV_PARAM_NZ_GROWTH}) {
    ZLVsetintparam(env, p, 0);
  }
}

InTestDir::InTestDir() {
  char buf[4096];
  old = getcwd(buf, sizeof buf) ? buf : ".";
  EXPECT_EQ(chdir(test_tmp_dir().c_str()), 0);
}

InTestDir::~InTestDir() { EXPECT_EQ(chdir(old.c_str()), 0); }

int env_int(const char *name, int fallback) {
  const char *v = std::getenv(name);
  // Text that does not start with a number gives 0, not fallback.
  return v && *v ? std::atoi(v) : fallback;
}

int test_threads(int wanted) {
  return std::max(1, std::min(wanted, plat_processor_count()));
}

const char *test_column_name(void *buffer, int j) {
  std::snprintf(static_cast<char *>(buffer), 32, "col_%d", j);
  return static_cast<char *>(buffer);
}

const char *test_row_name(void *buffer, int i) {
  std::snprintf(static_cast<char *>(buffer), 32, "row_%d", i);
  return static_cast<char *>(buffer);
}
