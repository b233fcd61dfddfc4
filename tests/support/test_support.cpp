#include "test_support.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string test_tmp_dir() {
  const char *dir = std::getenv("ZOLVA_TEST_TMP");
  return dir && *dir ? dir : "/tmp";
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

EnvFixture::~EnvFixture() {
  if (env) ZLVcloseZOLVA(&env);
}

void MessageCollector::receive(void *handle, const char *message) {
  static_cast<MessageCollector *>(handle)->text += message;
}
