// Allocator, files, clock, random numbers, range messages, sorts and strings.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/files.h"
#include "env/mem.h"
#include "test_support.h"

namespace {

TEST(Memory, BlocksAreAlignedAndResizeKeepsContents) {
  // A request for 0 bytes still yields a real block, so a null result can be read as a failure. It
  // has to be freed like any other block.
  void *zero = mem_alloc(0);
  ASSERT_NE(zero, nullptr);
  mem_free_null(&zero);
  EXPECT_EQ(zero, nullptr);
  mem_free_null(&zero);  // a null variable is left alone
  // Unlike the C realloc, a null block is not treated as a new allocation: the first block has to
  // come from mem_alloc.
  EXPECT_EQ(mem_realloc(nullptr, 8), nullptr);

  std::vector<unsigned char *> blocks;
  for (size_t size : {1u, 7u, 16u, 33u, 100u}) {
    auto *b = static_cast<unsigned char *>(mem_alloc(size));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    // The byte just before the block holds a value from 1 to 16 that belongs to the allocator. At
    // least one byte must lie in front of the block to hold it, and writing below the block would
    // destroy it.
    int offset = b[-1];
    EXPECT_GE(offset, 1);
    EXPECT_LE(offset, 16);
    for (size_t k = 0; k < size; ++k) b[k] = static_cast<unsigned char>(k * 7 + 1);
    blocks.push_back(b);
  }
  // Grow through many sizes so the runtime moves blocks to other remainders.
  auto *b = static_cast<unsigned char *>(mem_alloc(24));
  for (int k = 0; k < 24; ++k) b[k] = static_cast<unsigned char>(k + 3);
  // The sizes run 40, 67, 107, 167 and so on, odd and even, and all exceed 24, so the 24 pattern
  // bytes must survive each resize.
  for (size_t size = 40; size < 200000; size = size * 3 / 2 + 7) {
    b = static_cast<unsigned char *>(mem_realloc(b, size));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    for (int k = 0; k < 24; ++k) ASSERT_EQ(b[k], k + 3);
  }
  mem_free_null(&b);
  // Only the loop's copy of each pointer becomes null. The vector keeps the old addresses, so it
  // must not be used after this.
  for (auto *block : blocks) mem_free_null(&block);
}

TEST(Memory, CallocRefusesOverflowingProducts) {
  // Four times SIZE_MAX / 2 does not fit in a size_t. The call must return null, not a block of
  // the wrapped size.
  EXPECT_EQ(mem_calloc(SIZE_MAX / 2, 4), nullptr);
  auto *zeroed = static_cast<int *>(mem_calloc(10, sizeof(int)));
  ASSERT_NE(zeroed, nullptr);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(zeroed[k], 0);
  mem_free_null(&zeroed);
}

TEST(Files, CompressedNames) {
  // The gz ending counts in upper and lower case, but Z only as a capital. A bare ".gz" is a
  // compressed name while a bare ".Z" is not.
  struct Case {
    const char *name;
    int compressed;
  } cases[] = {{"model.GZ", 1}, {"model.gz", 1}, {".gz", 1}, {"a.Z", 1},
               {"model.z", 0},  {"gz", 0},       {".Z", 0},  {"model.mps", 0}};
  for (const Case &c : cases) EXPECT_EQ(is_compressed_name(c.name), c.compressed) << c.name;
  EXPECT_EQ(is_compressed_name(nullptr), 0);
  // The two arguments are not interchangeable: a capital in the first matches either case in the
  // second, but a small letter in the first does not match a capital. Pass the pattern first, in
  // capitals.
  EXPECT_TRUE(suffix_equal_nocase(".MPS", ".mps"));
  EXPECT_TRUE(suffix_equal_nocase(".MPS", ".MPS"));
  EXPECT_FALSE(suffix_equal_nocase(".mps", ".MPS"));
}

// Gives each file test an environment, a collector of its error messages and a directory of its
// own. The process id in the name keeps test programs running at the same time apart, and the
// destructor removes the directory with its contents.
struct FileFixture : EnvFixture {
  MessageCollector errors;
  std::string dir;
  FileFixture() {
    errors.listen(env, MessageCollector::kError);
    dir = test_tmp_dir() + "/files_test_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0777);
  }
  // The path passes through a shell, so it is quoted to remain one word whatever characters the
  // temporary directory's name has.
  ~FileFixture() { std::system(("rm -rf " + shell_quote(dir)).c_str()); }
  void write(const std::string &name, const std::string &text) {
    FILE *f = std::fopen((dir + "/" + name).c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
};

TEST(Files, OpenReadRetriesWithTheExtension) {
  FileFixture f;
  f.write("model.mps", "NAME x\n");
  int status = 0;
  std::string base = f.dir + "/model";
  // "model" does not exist, so the open succeeds only with ".mps" added. The status is then 0,
  // with no trace of the first miss.
  FILE *in = file_open_read(f.env, base.c_str(), "r", ".mps", 0, 1, &status);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(status, 0);
  std::fclose(in);

  // No retry when the name already ends with the extension, in any case.
  std::string missing = f.dir + "/other.MPS";
  EXPECT_EQ(file_open_read(f.env, missing.c_str(), "r", ".mps", 0, 1, &status), nullptr);
  EXPECT_EQ(status, -ZLV_ERR_FILE_READ_OPEN);
  // Equal first and last positions mean that the message was not printed twice, as a second
  // attempt would have done.
  EXPECT_EQ(f.errors.text.find("Could not open file"), f.errors.text.rfind("Could not open file"));

  // A failed retry prints the original and the retried name.
  f.errors.text.clear();
  std::string none = f.dir + "/none";
  EXPECT_EQ(file_open_read(f.env, none.c_str(), "r", ".mps", 0, 1, &status), nullptr);
  // The closing quote matters: without it the search would also match inside the longer retried
  // name, "none.mps".
  EXPECT_NE(f.errors.text.find(none + "'"), std::string::npos);
  EXPECT_NE(f.errors.text.find(none + ".mps'"), std::string::npos);

  status = 0;
  // An empty name gives the plain positive code, while the failed opens above give negated ones. A
  // caller must therefore test for nonzero, not for one sign.
  EXPECT_EQ(file_open_read(f.env, "", "r", ".mps", 0, 1, &status), nullptr);
  EXPECT_EQ(status, ZLV_ERR_NO_FILENAME);
}

TEST(Files, CompressedRoundTripWithAwkwardNames) {
  FileFixture f;
  // Blanks, quotes and shell metacharacters are part of the name, nothing else.
  for (std::string name : {"plain.gz", "with blank.gz", "qu'ote;$(touch x).gz", "-dash.gz"}) {
    std::string path = f.dir + "/" + name;
    FILE *out = file_open_write(path.c_str(), "w", 1);
    ASSERT_NE(out, nullptr) << name;
    std::fputs("ROWS\n N obj\n", out);
    // The text may sit in the stream's buffer until the close, so the file is examined and read
    // back only after it.
    file_close(path.c_str(), &out);
    EXPECT_EQ(out, nullptr);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0) << name;

    int status = 0;
    FILE *in = file_open_read(f.env, path.c_str(), "r", nullptr, 1, 1, &status);
    ASSERT_NE(in, nullptr) << name;
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "ROWS\n");
    file_close(path.c_str(), &in);
  }
  struct stat st;
  EXPECT_NE(stat((f.dir + "/x").c_str(), &st), 0) << "a file name ran a command";
}

// Reads a whole stream of file_open_read and closes it with file_close_read;
// the status is that of the close, or of the open when that failed.
struct ReadResult {
  std::string text;
  int status;
};
ReadResult read_through(FileFixture &f, const std::string &path) {
  int status = 0;
  FILE *in = file_open_read(f.env, path.c_str(), "r", nullptr, 1, 1, &status);
  if (!in) return {"", status};
  ReadResult r;
  char line[256];
  while (std::fgets(line, sizeof line, in)) r.text += line;
  // fgets returns null both at the end of the data and on a read error. Only the status of the
  // close tells a whole file from a damaged one.
  r.status = file_close_read(f.env, path.c_str(), &in);
  EXPECT_EQ(in, nullptr);
  return r;
}

// A text long enough to span several buffers of compressed bytes.
std::string long_text() {
  std::string text;
  // The running number makes every line different, and the second number repeats only after 1013
  // lines. The text is the same on each run.
  for (int k = 0; k < 20000; ++k) text += " x" + std::to_string(k) + "  obj  " + std::to_string(k * 7 % 1013) + "\n";
  return text;
}

TEST(Files, CompressedFilesWrittenInProcessAreGzip) {
  FileFixture f;
  const std::string path = f.dir + "/long.mps.gz";
  const std::string text = long_text();
  FILE *out = file_open_write(path.c_str(), "w", 1);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fputs(text.c_str(), out), 1);
  EXPECT_EQ(file_close(path.c_str(), &out), 0);
  // zlib itself reads the file back.
  gzFile gz = gzopen(path.c_str(), "rb");
  ASSERT_NE(gz, nullptr);
  // One byte more than the text, so that a file unpacking to too much gives a larger count and
  // fails the comparison.
  std::string back(text.size() + 1, '\0');
  EXPECT_EQ(gzread(gz, back.data(), static_cast<unsigned>(back.size())), static_cast<int>(text.size()));
  // gzread passes uncompressed files through unchanged, so equal text alone would not prove
  // compression. gzdirect returns 0 only if zlib is really unpacking gzip data.
  EXPECT_EQ(gzdirect(gz), 0);
  gzclose(gz);
  back.resize(text.size());
  EXPECT_EQ(back, text);
  EXPECT_LT(read_file(path).size(), text.size() / 3);
}

TEST(Files, CompressedFilesReadWholeOrFailNamingTheFile) {
  FileFixture f;
  const std::string text = long_text();
  const std::string packed = write_gzip(f.dir + "/whole.gz", text);
  ASSERT_GT(packed.size(), 100u);
  std::string flipped = packed;
  flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
  std::string bad_check = packed;
  // A gzip member ends with four bytes of CRC and four of length, so the sixth byte from the end
  // lies in the CRC. The packed data stays intact and only the final check can notice the change.
  bad_check[packed.size() - 6] = static_cast<char>(bad_check[packed.size() - 6] ^ 1);  // the CRC
  // Gzip members may follow one another in a file, so two of them must read as the text twice. The
  // file cut in its trailer has all its data but must fail too.
  const struct {
    const char *name;
    std::string bytes;
    const char *reason;  // null: reads whole
  } cases[] = {
      // Refused when opened.
      {"empty.gz", "", "empty"},
      {"plain.gz", text, "not in gzip or compress (.Z) format"},
      {"lzw_wide.Z", std::string("\x1f\x9d\x91", 3) + "NAME", "unsupported code size"},
      {"lzw_bad_first.Z", std::string("\x1f\x9d\x90\xff\xff", 5), "bad first code"},
      // Found while reading.
      {"two_members.gz", packed + packed, nullptr},
      {"cut_in_data.gz", packed.substr(0, packed.size() / 2), "end early"},
      {"cut_in_trailer.gz", packed.substr(0, packed.size() - 3), "end early"},
      {"flipped.gz", flipped, "corrupt"},
      {"bad_check.gz", bad_check, "corrupt"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = f.dir + "/" + c.name;
    write_bytes(path, c.bytes);
    // Messages of the previous case must go, or they could satisfy the searches below.
    f.errors.text.clear();
    const ReadResult r = read_through(f, path);
    if (!c.reason) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.text, text + text);
      EXPECT_EQ(f.errors.text, "");
      continue;
    }
    // Refusal at the open and damage found later give the same code, so read_through can report
    // either through one status.
    EXPECT_EQ(r.status, -ZLV_ERR_FILE_READ);
    EXPECT_NE(f.errors.text.find("1425: Could not read file '" + path + "': "), std::string::npos)
        << f.errors.text;
    EXPECT_NE(f.errors.text.find(c.reason), std::string::npos) << f.errors.text;
    // Lines before the damage may already have been handed out. A reader must not accept them
    // until the close has returned 0.
    EXPECT_LE(r.text.size(), text.size());
  }
}

// Files of the older ".Z" format (made by a compress tool) read too: one
// whose codes grow from 9 to 10 bits, one whose table is cleared and rebuilt.
TEST(Files, OldCompressFormatReads) {
  FileFixture f;
  const std::string afiro = read_file(std::string(ZOLVA_TEST_DATA) + "/afiro.mps");
  ASSERT_FALSE(afiro.empty());
  const struct {
    const char *file;
    std::string text;
  } cases[] = {{"afiro.mps.Z", afiro}, {"afiro_x3_clear.Z", afiro + afiro + afiro}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    const ReadResult r = read_through(f, std::string(ZOLVA_TEST_DATA) + "/" + c.file);
    EXPECT_EQ(r.status, 0) << f.errors.text;
    EXPECT_EQ(r.text, c.text);
  }
}

TEST(Files, ADirectoryIsRefusedWhenOpened) {
  FileFixture f;
  // On Linux, fopen can open a directory for reading and only the first read fails. The explicit
  // check reports it at the open, with the read code and not the one for a missing file.
  for (const char *name : {"dir.mps", "dir.mps.gz"}) {
    const std::string path = f.dir + "/" + name;
    mkdir(path.c_str(), 0777);
    f.errors.text.clear();
    int status = 0;
    EXPECT_EQ(file_open_read(f.env, path.c_str(), "r", ".mps", 0, 1, &status), nullptr);
    EXPECT_EQ(status, -ZLV_ERR_FILE_READ);
    EXPECT_NE(f.errors.text.find("'" + path + "': it is a directory"), std::string::npos)
        << f.errors.text;
  }
}

TEST(Files, MissingCompressedFileIsReportedWithoutGzip) {
  FileFixture f;
  int status = 0;
  std::string path = f.dir + "/absent.gz";
  EXPECT_EQ(file_open_read(f.env, path.c_str(), "r", nullptr, 0, 1, &status), nullptr);
  EXPECT_EQ(status, -ZLV_ERR_FILE_READ_OPEN);
  EXPECT_NE(f.errors.text.find(path), std::string::npos);
}

TEST(Files, TemporaryDirectory) {
  FileFixture f;
  char *name = nullptr;
  // The name comes back in a block the caller owns. Remove the directory first and free the name
  // afterwards, since the name is needed for the removal.
  ASSERT_EQ(temp_dir_create(f.env, f.dir.c_str(), "zlv", &name), 0);
  ASSERT_NE(name, nullptr);
  struct stat st;
  ASSERT_EQ(stat(name, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(std::string(name).rfind(f.dir + "/zlv", 0), 0u);
  file_remove(name);
  EXPECT_NE(stat(name, &st), 0);
  mem_free_null(&name);

  // A long parent directory (longer than any fixed buffer) still works.
  std::string deep = f.dir + "/" + std::string(200, 'd');
  mkdir(deep.c_str(), 0777);
  deep += "/" + std::string(200, 'e');
  mkdir(deep.c_str(), 0777);
  ASSERT_EQ(temp_dir_create(f.env, deep.c_str(), "zlv", &name), 0);
  file_remove(name);
  mem_free_null(&name);

  EXPECT_EQ(temp_dir_create(f.env, (f.dir + "/missing/parent").c_str(), "zlv", &name),
            -ZLV_ERR_FILE_WRITE_OPEN);
  EXPECT_NE(f.errors.text.find("Could not open file"), std::string::npos);
  mem_free_null(&name);
}

TEST(Utilities, RandomSequenceIsPerEnvironmentAndReproducible) {
  EnvFixture a, b;
  // Both environments give the same first number; with a shared state, the second call would
  // already have moved on.
  EXPECT_EQ(random_int15(a.env), 16838);
  EXPECT_EQ(random_int15(b.env), 16838);
  for (int k = 0; k < 100; ++k) {
    int x = random_int15(a.env);
    EXPECT_EQ(x, random_int15(b.env));
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 32767);
  }
  env_set_random_seed(a.env, 1);
  // The factor is 1/32768, so the 15-bit number 16838 becomes about 0.5139 and results stay below
  // 1.
  EXPECT_DOUBLE_EQ(random_uniform(a.env), 16838 * 3.0517578125e-05);
  uint32_t seed = 0;
  env_get_random_seed(a.env, &seed);
  // One draw turns seed 1 into 1103527590. Its upper half, 1103527590 / 65536 rounded down, is the
  // 16838 seen above.
  EXPECT_EQ(seed, 1u * 1103515245u + 12345u);
}

TEST(Utilities, ClockSurvivesTheTickWrap) {
  // Ticks are 32-bit milliseconds. From 4294967000 it is 296 ticks to the wrap at 4294967296 and
  // 704 more after it: 1000 ticks, or 1 second.
  EXPECT_DOUBLE_EQ(tick_difference_seconds(4294967000u, 704u), 1.0);
  EXPECT_DOUBLE_EQ(tick_difference_seconds(1000u, 3500u), 2.5);
  double t0 = tick_seconds();
  EXPECT_GE(t0, 0.0);
  EXPECT_GE(tick_seconds(), t0);
  EXPECT_GE(thread_count(1000, 0), 1);
  EXPECT_EQ(thread_count(1, 0), 1);
  // The first argument is an upper bound, but even a bound of 0 gives one thread.
  EXPECT_EQ(thread_count(0, 0), 1);
}

// The thread counts follow the CPU set the process may run on (as under
// taskset), not the processors the machine has.
TEST(Utilities, ThreadCountsFollowTheCpuSet) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  // The process is pinned to a processor it may already use, as number 0 need not be in its set.
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int count = thread_count(1000, 0);
  int def = 0, low = 0, high = 0, value = 0;
  {
    // The environment is created and queried while the process is pinned, so the parameter's
    // default, upper limit and value all have to reflect one processor.
    EnvFixture f;
    ZLVinfointparam(f.env, ZLV_PARAM_MIP_THREADS, &def, &low, &high);
    ZLVgetintparam(f.env, ZLV_PARAM_MIP_THREADS, &value);
  }
  // The old set is restored before the results are checked, so a failed check cannot leave later
  // tests on one processor.
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(def, 1);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(value, 1);
  // The count rises again with the restored set, which shows that the pinned result was not kept.
  EXPECT_EQ(thread_count(1000, 0), CPU_COUNT(&saved));
}

TEST(Utilities, CheckBeginEndPrintsBothLines) {
  EnvFixture f;
  MessageCollector errors;
  errors.listen(f.env, MessageCollector::kError);
  // The last argument is one past the largest valid index, so 5 allows 0 to 4. The result is 0 for
  // a bad range and 1 for a good one, and a bad begin does not stop the test of end.
  EXPECT_EQ(check_begin_end(f.env, "ZLVgetx", -1, 10, 0, 5), 0);
  EXPECT_NE(errors.text.find("ZOLVA Error  1205: ZLVgetx: 'begin' value -1 is less than 0.\n"),
            std::string::npos);
  EXPECT_NE(errors.text.find("ZOLVA Error  1206: ZLVgetx: 'end' value 10 is greater than 4.\n"),
            std::string::npos);
  errors.text.clear();
  EXPECT_EQ(check_begin_end(f.env, "ZLVgetx", 3, 1, 0, 5), 1);  // begin > end is not tested
  EXPECT_EQ(errors.text, "");
}

TEST(Utilities, SortsAndStrings) {
  int values[] = {5, 3, 9, 1, 3, 7, 0};
  sort_ints(7, values);
  EXPECT_EQ(std::vector<int>(values, values + 7), (std::vector<int>{0, 1, 3, 3, 5, 7, 9}));
  double keys[] = {2.5, -1.0, 2.5, 0.0};
  int index[] = {0, 1, 2, 3};
  sort_by_dbl_key(4, keys, index);
  // The equal keys 2.5 at positions 0 and 2 keep their order here, behind -1.0 and 0.0.
  EXPECT_EQ(std::vector<int>(index, index + 4), (std::vector<int>{1, 3, 0, 2}));
  sort_ints(0, values);

  char buffer[8];
  str_fill_blanks(buffer, 3);
  EXPECT_STREQ(buffer, "   ");
  // A negative count acts like 0 and still writes the terminator, wiping the earlier blanks. A
  // positive count needs one byte more than its blanks.
  str_fill_blanks(buffer, -2);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(str_space_prefix_len(" \t\r\nab"), 4);
  EXPECT_EQ(str_token_len("abc def"), 3);
  EXPECT_EQ(str_token_len(""), 0);

  // Keyword prefix in either letter case; the text may go on after it.
  EXPECT_TRUE(text_starts_with_nocase("ROWS", "ROWS"));
  EXPECT_TRUE(text_starts_with_nocase("ROWS", "rOwS and more"));
  EXPECT_TRUE(text_starts_with_nocase("MPS", "mps.gz"));
  EXPECT_TRUE(text_starts_with_nocase("", "anything"));
  // The text must contain the whole keyword. Leading blanks are not skipped and punctuation is
  // compared like any other character, so " ROWS" and "L-P" fail below.
  EXPECT_FALSE(text_starts_with_nocase("ROWS", "ROW"));
  EXPECT_FALSE(text_starts_with_nocase("ROWS", " ROWS"));
  EXPECT_FALSE(text_starts_with_nocase("RHS", "RANGES"));
  EXPECT_FALSE(text_starts_with_nocase("LP", "L-P"));
}

}  // namespace
