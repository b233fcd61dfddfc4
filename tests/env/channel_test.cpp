// Message channels: order of destinations, the destination functions and
// their refusals, message lengths and the log file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "test_support.h"
#include "zolva.h"

namespace {

std::string file_text(FILE *file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fseek(file, 0, SEEK_END);
  return text;
}

// A function destination that notes how much the file held when it was called.
struct OrderProbe {
  FILE *file;
  std::string seen;
  static void receive(void *handle, const char *message) {
    auto *probe = static_cast<OrderProbe *>(handle);
    probe->seen += std::to_string(std::ftell(probe->file)) + ":" + message;
  }
};

TEST(Channel, DestinationsFunctionsAndRefusals) {
  EnvFixture f;
  ZLVchannel ch = ZLVaddchannel(f.env);
  ASSERT_NE(ch, nullptr);
  FILE *file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  OrderProbe probe{file, ""};

  // The destination added last receives each message first.
  ASSERT_EQ(ZLVaddfpdest(f.env, ch, file), 0);
  ASSERT_EQ(ZLVaddfuncdest(f.env, ch, &probe, OrderProbe::receive), 0);
  EXPECT_EQ(ZLVmsg(ch, "m%d\n", 1), 3);
  EXPECT_EQ(ZLVmsgstr(ch, "two\n"), 4);
  EXPECT_EQ(probe.seen, "0:m1\n3:two\n");
  EXPECT_EQ(file_text(file), "m1\ntwo\n");

  // Refusals, in the order the arguments are tested.
  int other = 0;
  EXPECT_EQ(ZLVaddfpdest(nullptr, ch, file), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVaddfpdest(f.env, nullptr, file), ZLV_ERR_NO_CHANNEL_POINTER_SUPPLIED_MESSAGE);
  EXPECT_EQ(ZLVaddfpdest(f.env, ch, nullptr), ZLV_ERR_NO_FILE_POINTER_FOUND_MESSAGE);
  EXPECT_EQ(ZLVaddfuncdest(f.env, ch, &probe, nullptr), ZLV_ERR_NO_FUNCTION_POINTER_FOUND_MESSAGE);
  EXPECT_EQ(ZLVdelfpdest(f.env, ch, stdout), ZLV_ERR_NO_FILE_POINTER_FOUND_MESSAGE);
  EXPECT_EQ(ZLVdelfuncdest(f.env, ch, &other, OrderProbe::receive),
            ZLV_ERR_NO_FUNCTION_POINTER_FOUND_MESSAGE);

  // The same file attached twice gets each message twice; one deletion
  // removes one destination.
  ASSERT_EQ(ZLVaddfpdest(f.env, ch, file), 0);
  ZLVmsg(ch, "x");
  EXPECT_EQ(file_text(file), "m1\ntwo\nxx");
  EXPECT_EQ(ZLVdelfpdest(f.env, ch, file), 0);
  EXPECT_EQ(ZLVdelfuncdest(f.env, ch, &probe, OrderProbe::receive), 0);
  probe.seen.clear();
  ZLVmsg(ch, "y");
  EXPECT_EQ(probe.seen, "");
  EXPECT_EQ(file_text(file), "m1\ntwo\nxxy");

  // Disconnecting removes every destination; the file stays open.
  ZLVdisconnectchannel(f.env, ch);
  EXPECT_EQ(ch->head, nullptr);
  ZLVmsg(ch, "z");
  EXPECT_EQ(file_text(file), "m1\ntwo\nxxy");
  ZLVdelchannel(f.env, &ch);
  std::fclose(file);
}

TEST(Channel, MessageLengthsAndLongMessages) {
  EnvFixture f;
  // A null channel writes nothing and still tells the length.
  EXPECT_EQ(ZLVmsg(nullptr, "%s=%d", "abc", 42), 6);
  ZLVchannel ch = ZLVaddchannel(f.env);
  MessageCollector got;
  ASSERT_EQ(ZLVaddfuncdest(f.env, ch, &got, MessageCollector::receive), 0);
  // A text longer than the message buffer is cut at its end, never overrun.
  const std::string name(3000, 'n');
  EXPECT_EQ(ZLVmsg(ch, "File '%s' not found.\n", name.c_str()), 1023);
  ASSERT_EQ(got.text.size(), 1023u);
  EXPECT_EQ(got.text.substr(0, 7), "File 'n");
  EXPECT_EQ(got.text.back(), 'n');
  ZLVdelchannel(f.env, &ch);
}

TEST(Channel, LogFileMovesToEveryStandardChannel) {
  EnvFixture f;
  FILE *a = std::tmpfile();
  FILE *b = std::tmpfile();
  ASSERT_TRUE(a && b);
  ZLVchannel r, w, e, l;
  ASSERT_EQ(ZLVgetchannels(f.env, &r, &w, &e, &l), 0);
  auto say_all = [&](const char *text) {
    for (ZLVchannel c : {r, w, e, l}) ZLVmsgstr(c, text);
  };
  ASSERT_EQ(ZLVsetlogfile(f.env, a), 0);
  say_all("1");
  ASSERT_EQ(ZLVsetlogfile(f.env, b), 0);
  say_all("2");
  EXPECT_EQ(file_text(a), "1111");
  EXPECT_EQ(file_text(b), "2222");
  FILE *now = nullptr;
  ASSERT_EQ(ZLVgetlogfile(f.env, &now), 0);
  EXPECT_EQ(now, b);

  ASSERT_EQ(ZLVsetlogfile(f.env, nullptr), 0);
  say_all("3");
  EXPECT_EQ(file_text(b), "2222");
  for (ZLVchannel c : {r, w, e, l}) EXPECT_EQ(c->head, nullptr);
  ASSERT_EQ(ZLVgetlogfile(f.env, &now), 0);
  EXPECT_EQ(now, nullptr);
  EXPECT_EQ(ZLVsetlogfile(nullptr, a), ZLV_ERR_NO_ENVIRONMENT);
  std::fclose(a);
  std::fclose(b);
}

// A channel's file destination is written through its stream buffer, so a
// message reaches the file only when the channel (or all four standard
// channels) is flushed; ZLVfputs writes to a stream file like fputs.
TEST(Channel, FlushesReachTheFileAndFputsWrites) {
  EnvFixture f;
  const std::string path_a = test_tmp_dir() + "/flush_a.txt";
  const std::string path_b = test_tmp_dir() + "/flush_b.txt";
  FILE *a = ZLVfopen(path_a.c_str(), "w");
  FILE *b = ZLVfopen(path_b.c_str(), "w");
  ASSERT_TRUE(a && b);
  std::vector<char> buf_a(1 << 16), buf_b(1 << 16);
  ASSERT_EQ(std::setvbuf(a, buf_a.data(), _IOFBF, buf_a.size()), 0);
  ASSERT_EQ(std::setvbuf(b, buf_b.data(), _IOFBF, buf_b.size()), 0);

  ZLVchannel ch = ZLVaddchannel(f.env);
  ASSERT_NE(ch, nullptr);
  ASSERT_EQ(ZLVaddfpdest(f.env, ch, a), 0);
  ASSERT_GE(ZLVfputs("direct;", a), 0);
  ZLVmsgstr(ch, "own\n");
  EXPECT_EQ(read_file(path_a), "");
  ZLVflushchannel(f.env, ch);
  EXPECT_EQ(read_file(path_a), "direct;own\n");
  ZLVflushchannel(nullptr, ch);  // refused quietly
  ZLVflushchannel(f.env, nullptr);

  // Every standard channel's file is flushed, the log file among them.
  ZLVchannel r, w, e, l;
  ASSERT_EQ(ZLVgetchannels(f.env, &r, &w, &e, &l), 0);
  ASSERT_EQ(ZLVsetlogfile(f.env, b), 0);
  for (ZLVchannel c : {r, w, e, l}) ZLVmsgstr(c, "s");
  EXPECT_EQ(read_file(path_b), "");
  EXPECT_EQ(ZLVflushstdchannels(f.env), 0);
  EXPECT_EQ(read_file(path_b), "ssss");
  EXPECT_EQ(ZLVflushstdchannels(nullptr), ZLV_ERR_NO_ENVIRONMENT);

  ASSERT_EQ(ZLVsetlogfile(f.env, nullptr), 0);
  ZLVdelchannel(f.env, &ch);
  EXPECT_EQ(ZLVfclose(a), 0);
  EXPECT_EQ(ZLVfclose(b), 0);
}

}  // namespace
