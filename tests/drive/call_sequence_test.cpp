// The saved long runs of the call sequences (tests/support/call_sequence.h)
// run clean: no call changes what it must not, every written model reads
// back as the problem, and (in the sanitizer build) no memory error or
// undefined behaviour.  The runs are those that found faults: an
// out-of-bounds write in the row-wise copy under ZLVdualopt on a loaded
// problem whose caller had moved its columns (seed1054), SAV copies that
// read back without rows or columns (seed1040, seed1100, seed1123), an
// LP copy without rows (seed1064), ZLVstrongbranch leaving a right-hand side
// of 4.9e-324 as 4.2e-286 (run89: the primal finish of its dual run scaled
// the data while the dual had its fixed columns out), and a caller's edit of
// an entry whose row the caller had written twice into the column (run67,
// read at the row's first entry, as ZLVgetcoef reads it).  The inputs the
// fuzzing session saved beside its harness are replayed too, where that
// folder is present.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "call_sequence.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// The .bin files of a folder, sorted (none when it is absent).
std::vector<std::string> inputs_in(const std::string &dir) {
  std::vector<std::string> files;
  DIR *d = opendir(dir.c_str());
  if (!d) return files;
  while (const dirent *e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0)
      files.push_back(dir + "/" + name);
  }
  closedir(d);
  std::sort(files.begin(), files.end());
  return files;
}

struct CallSequences : ::testing::Test, EnvFixture {};

void replay(ZLVenv env, const std::vector<std::string> &files) {
  calls::Sequence sequence(env, test_tmp_dir(), std::getenv("ZOLVA_FUZZ_TRACE") != nullptr);
  for (const std::string &file : files) {
    const std::string bytes = read_file(file);
    ASSERT_GT(bytes.size(), calls::kShortInput) << file << " is not a long run";
    EXPECT_EQ(sequence.run(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), "")
        << file;
  }
}

TEST_F(CallSequences, SavedLongRunsRunClean) {
  const std::vector<std::string> files = inputs_in(std::string(ZOLVA_TEST_DATA) + "/calls");
  ASSERT_EQ(files.size(), 7u);
  replay(env, files);
}

TEST_F(CallSequences, HarnessLongRunsRunClean) {
  const std::string data = shared_data_dir();
  if (data.empty()) GTEST_SKIP() << "no shared data folder (ZOLVA_DATA)";
  const std::string dir = data + "/../repro/fuzz10_api_harness";
  const std::vector<std::string> files = inputs_in(dir);
  if (files.empty()) GTEST_SKIP() << "no saved call sequences in " << dir;
  replay(env, files);
}

}  // namespace
