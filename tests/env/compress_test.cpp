// Word compressor: the stream format, what it finds, round trips and the
// decoder's refusal of damaged streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "env/compress.h"

namespace {

using Words = std::vector<uint32_t>;

// One decoded item of a stream: a literal word or a reference.
struct Item {
  bool reference;
  int length;
  int distance;
  int bytes;  // 4, or 2 / 3 for the short and long form
};

// Reads the items of a well-formed stream (the test's own reading of the
// format, independent of the decoder).
std::vector<Item> items_of(const std::vector<unsigned char> &s) {
  std::vector<Item> items;
  size_t p = 0;
  while (p + 1 < s.size()) {
    const unsigned flags = s[p++];
    for (int k = 0; k < 8; ++k) {
      if (flags >> k & 1u) {
        const unsigned c = s[p];
        const int distance = static_cast<int>(((c & 15u) << 8) + s[p + 1] + 1);
        if (c >= 240) {
          items.push_back({true, s[p + 2] + 15, distance, 3});
          p += 3;
        } else {
          items.push_back({true, static_cast<int>(c >> 4) + 1, distance, 2});
          p += 2;
        }
      } else {
        items.push_back({false, 1, 0, 4});
        p += 4;
      }
    }
  }
  return items;
}

// The stream of n bytes of data (size n + 1 comes back as an empty vector).
// The data sits in a block of exactly n bytes, so the sanitizer build sees
// any read beyond it.
std::vector<unsigned char> compress_bytes(const void *data, int64_t n, int64_t *size_out = nullptr) {
  std::unique_ptr<unsigned char[]> exact(new unsigned char[n > 0 ? n : 1]);
  if (n > 0) std::memcpy(exact.get(), data, static_cast<size_t>(n));
  std::vector<unsigned char> out(static_cast<size_t>(n + kWordsOutputSlack));
  int64_t size = 0;
  words_compress(n, exact.get(), &size, out.data());
  if (size_out) *size_out = size;
  if (size == n + 1) return {};
  out.resize(static_cast<size_t>(size));
  return out;
}

std::vector<unsigned char> compress_words(const Words &w) {
  return compress_bytes(w.data(), static_cast<int64_t>(4 * w.size()));
}

// Decodes into a buffer of exactly the data's whole words.
int64_t decode(const std::vector<unsigned char> &s, int64_t n, Words *out) {
  out->assign(static_cast<size_t>(words_for_bytes(n)), 0xdeadbeefu);
  return words_decompress(static_cast<int64_t>(s.size()), s.data(), n, out->data());
}

// n distinct non-zero words that share no hash bucket pattern worth noting.
Words distinct(int n, uint32_t base) {
  Words w;
  for (int i = 0; i < n; ++i) w.push_back(base + 0x10001u * static_cast<uint32_t>(i + 1));
  return w;
}

TEST(WordCompressor, HundredZeroWordsGiveTheDocumentedStream) {
  const Words zeros(100, 0);
  const auto s = compress_words(zeros);
  std::vector<unsigned char> expect = {0x01, 0xFF, 0xFF, 0x55};
  expect.resize(4 + 28, 0);
  expect.push_back(0x00);
  EXPECT_EQ(s, expect);

  Words back;
  EXPECT_EQ(decode(s, 400, &back), 107);
  EXPECT_EQ(back, zeros);
}

TEST(WordCompressor, SmallOrIncompressibleInputsReportNoGain) {
  const Words zeros(64, 0);
  for (int64_t n : {0, 1, 31, 32}) {
    int64_t size = 0;
    compress_bytes(zeros.data(), n, &size);
    EXPECT_EQ(size, n + 1) << n;
  }
  std::mt19937 rng(7);
  Words noise(500);
  for (auto &w : noise) w = rng();
  int64_t size = 0;
  compress_bytes(noise.data(), 2000, &size);
  EXPECT_EQ(size, 2001);
}

// A run of `len` distinct words repeated right after itself is one reference
// of that length at distance len; the form follows the length.
TEST(WordCompressor, ReferenceLengthsUseTheirForms) {
  struct Case {
    int length;
    std::vector<unsigned char> bytes;  // the reference as coded
  };
  const Case cases[] = {{15, {0xE0, 14}}, {16, {0xF0, 15, 1}}, {270, {0xF1, 13, 255}}};
  for (const Case &c : cases) {
    Words w = distinct(c.length, 0x1000);
    const Words copy = w;
    w.insert(w.end(), copy.begin(), copy.end());
    const auto s = compress_words(w);
    ASSERT_FALSE(s.empty()) << c.length;
    const auto items = items_of(s);
    ASSERT_GT(items.size(), static_cast<size_t>(c.length)) << c.length;
    const Item &ref = items[static_cast<size_t>(c.length)];
    EXPECT_TRUE(ref.reference);
    EXPECT_EQ(ref.length, c.length);
    EXPECT_EQ(ref.distance, c.length);
    // The reference's bytes: a flag byte precedes every eighth item.
    size_t p = 0;
    for (size_t i = 0; i <= static_cast<size_t>(c.length); ++i) {
      if (i % 8 == 0) ++p;
      if (i < static_cast<size_t>(c.length)) p += static_cast<size_t>(items[i].bytes);
    }
    EXPECT_EQ(std::vector<unsigned char>(s.begin() + static_cast<long>(p),
                                         s.begin() + static_cast<long>(p + c.bytes.size())),
              c.bytes)
        << c.length;
    Words back;
    EXPECT_GE(decode(s, static_cast<int64_t>(4 * w.size()), &back), static_cast<int64_t>(w.size()));
    back.resize(w.size());
    EXPECT_EQ(back, w);
  }
}

TEST(WordCompressor, LongRepeatsAreCutIntoReferencesOfAtMost270) {
  Words w = distinct(300, 0x5000);
  const Words copy = w;
  w.insert(w.end(), copy.begin(), copy.end());
  const auto items = items_of(compress_words(w));
  ASSERT_GE(items.size(), 302u);
  EXPECT_TRUE(items[300].reference);
  EXPECT_EQ(items[300].length, 270);
  EXPECT_TRUE(items[301].reference);
  EXPECT_EQ(items[301].length, 30);
}

// Five marker words, a zero gap, and the markers again: at distance 4095 the
// repeat is one reference, at 4096 it is out of the window.
TEST(WordCompressor, WindowReachesBack4095Words) {
  for (int distance : {4095, 4096}) {
    Words w = distinct(5, 0x7000);
    w.resize(static_cast<size_t>(distance), 0);
    const Words marks = distinct(5, 0x7000);
    w.insert(w.end(), marks.begin(), marks.end());
    const auto items = items_of(compress_words(w));
    int refs_to_marks = 0;
    for (const Item &it : items) refs_to_marks += it.reference && it.distance == 4095;
    EXPECT_EQ(refs_to_marks, distance == 4095 ? 1 : 0) << distance;
    Words back;
    const auto s = compress_words(w);
    decode(s, static_cast<int64_t>(4 * w.size()), &back);
    back.resize(w.size());
    EXPECT_EQ(back, w) << distance;
  }
}

// Data of every shape, including byte counts that end inside a word: the
// decoder gives back the bytes exactly and the tail of the last word as zero.
TEST(WordCompressor, RoundTripsKeepEveryByte) {
  std::mt19937 rng(11);
  int compressed = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const int64_t n = 33 + static_cast<int64_t>(rng() % 40000);
    std::vector<unsigned char> data(static_cast<size_t>(n));
    // Blocks of zeros, of copies of earlier bytes and of noise.
    for (size_t p = 0; p < data.size();) {
      const size_t len = std::min<size_t>(1 + rng() % 600, data.size() - p);
      const unsigned kind = rng() % 3;
      const size_t back = 4 * (1 + rng() % 1200);
      for (size_t k = 0; k < len; ++k) {
        unsigned char b = static_cast<unsigned char>(rng() % 4);
        if (kind == 0) b = 0;
        if (kind == 1 && p + k >= back) b = data[p + k - back];
        data[p + k] = b;
      }
      p += len;
    }
    int64_t size = 0;
    const auto s = compress_bytes(data.data(), n, &size);
    if (s.empty()) continue;
    ++compressed;
    Words back;
    ASSERT_GE(decode(s, n, &back), words_for_bytes(n)) << trial;
    const auto *bytes = reinterpret_cast<const unsigned char *>(back.data());
    ASSERT_EQ(std::memcmp(bytes, data.data(), static_cast<size_t>(n)), 0) << trial;
    for (int64_t b = n; b < 4 * words_for_bytes(n); ++b) EXPECT_EQ(bytes[b], 0) << trial;
  }
  EXPECT_GE(compressed, 30);
}

TEST(WordCompressor, PackKeepsOnlyStreamsThatSave) {
  const Words zeros(1000, 0);
  CompressedWords cw{};
  ASSERT_EQ(words_pack(zeros.data(), 4000, &cw), 1);
  EXPECT_LT(cw.length, 4000);
  EXPECT_EQ(cw.nbytes, 4000);
  Words back(1000, 1);
  EXPECT_GE(words_decompress(cw.length, cw.stream, cw.nbytes, back.data()), 1000);
  EXPECT_EQ(back, zeros);
  words_pack_free(&cw);
  EXPECT_EQ(cw.stream, nullptr);
  EXPECT_EQ(words_pack(zeros.data(), 32, &cw), 0);
  EXPECT_EQ(cw.stream, nullptr);
}

// Damaged streams are refused without reading or writing out of bounds.
TEST(WordDecompressor, RefusesDamagedStreams) {
  struct Case {
    const char *what;
    std::vector<unsigned char> stream;
    int64_t nbytes;
  };
  const Case cases[] = {
      {"reference before the start", {0x01, 0x00, 0x01}, 8},
      {"reference longer than the data", {0x01, 0xFF, 0xFF, 0x01}, 8},
      {"reference past the data", {0x02, 1, 0, 0, 0, 0x20, 0x00}, 8},
      {"literal cut off", {0x00, 1, 2, 3}, 4},
      {"reference cut off", {0x01, 0xF0}, 4},
      {"long reference without its length", {0x01, 0xF0, 0x00}, 4},
      {"empty stream for data", {}, 4},
  };
  for (const Case &c : cases) {
    Words out;
    EXPECT_EQ(decode(c.stream, c.nbytes, &out), kWordsCorrupt) << c.what;
  }
  // Whole groups that end before the data does.
  std::vector<unsigned char> eight(33, 1);
  eight[0] = 0;
  Words out;
  EXPECT_EQ(decode(eight, 40, &out), kWordsCorrupt);
  EXPECT_EQ(decode(eight, 32, &out), 8);
  // Every cut of a valid stream fails, except the closing flag byte alone.
  Words w = distinct(20, 0x9000);
  w.resize(60, 0);
  const auto s = compress_words(w);
  ASSERT_FALSE(s.empty());
  for (size_t cut = 0; cut < s.size(); ++cut) {
    const std::vector<unsigned char> part(s.begin(), s.begin() + static_cast<long>(cut));
    Words out;
    const int64_t got = decode(part, 240, &out);
    if (cut + 1 == s.size()) {
      EXPECT_GE(got, 60);
    } else {
      EXPECT_EQ(got, kWordsCorrupt) << cut;
    }
  }
}

// Random and mutated streams: the decoder either refuses them or fills the
// data's words, and never touches memory beyond (checked by the sanitizers).
TEST(WordDecompressor, SurvivesRandomAndMutatedStreams) {
  std::mt19937 rng(5);
  Words w = distinct(50, 0x3000);
  for (int i = 0; i < 400; ++i) w.push_back(i % 7 == 0 ? 0 : w[static_cast<size_t>(i % 50)]);
  const auto valid = compress_words(w);
  ASSERT_FALSE(valid.empty());
  const int64_t n = static_cast<int64_t>(4 * w.size());
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<unsigned char> s = valid;
    if (trial % 3 == 0) {
      s.resize(rng() % 200);
      for (auto &b : s) b = static_cast<unsigned char>(rng());
    } else {
      for (unsigned k = 0, flips = 1 + rng() % 4; k < flips; ++k) {
        s[rng() % s.size()] = static_cast<unsigned char>(rng());
      }
      if (trial % 3 == 2) s.resize(rng() % s.size());
    }
    Words out;
    const int64_t got = decode(s, n, &out);
    EXPECT_TRUE(got == kWordsCorrupt || got >= static_cast<int64_t>(w.size())) << trial;
  }
}

}  // namespace
