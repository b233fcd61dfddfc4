// libFuzzer target for the word compressor's decoder (and its round trip).
//
// Input: byte 0 chooses the mode, bytes 1-2 a data length of 0 .. 65535
// bytes, the rest is the payload.
//   mode even: the payload is a stream; it is decoded into a block of exactly
//              the data's whole words, so any write or read beyond shows up
//              under AddressSanitizer.  A refused stream is fine; an accepted
//              one must have produced at least all data words.
//   mode odd:  the payload is data; it is compressed, and a stream that
//              saves room must decode back to the same bytes.
//
// Built with the other fuzz targets (ZOLVA_FUZZ=ON, clang); run as
//   words_fuzz -max_total_time=300 -max_len=70000
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "env/compress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  const bool round_trip = data[0] & 1u;
  const int64_t nbytes = data[1] | (data[2] << 8);
  const uint8_t *payload = data + 3;
  const int64_t plen = static_cast<int64_t>(size - 3);
  const int64_t words = words_for_bytes(nbytes);
  std::unique_ptr<unsigned char[]> out(new unsigned char[static_cast<size_t>(4 * words + 1)]);

  if (!round_trip) {
    const int64_t got = words_decompress(plen, payload, nbytes, out.get());
    if (got != kWordsCorrupt && got < words) std::abort();
    return 0;
  }
  // Round trip of the payload as data (its own length, not nbytes).
  std::unique_ptr<unsigned char[]> src(new unsigned char[static_cast<size_t>(plen + 1)]);
  std::memcpy(src.get(), payload, static_cast<size_t>(plen));
  std::unique_ptr<unsigned char[]> stream(new unsigned char[static_cast<size_t>(plen + kWordsOutputSlack)]);
  int64_t slen = 0;
  words_compress(plen, src.get(), &slen, stream.get());
  if (slen == plen + 1) return 0;
  if (slen > plen + kWordsOutputSlack) std::abort();
  std::unique_ptr<unsigned char[]> back(new unsigned char[static_cast<size_t>(4 * words_for_bytes(plen) + 1)]);
  const int64_t got = words_decompress(slen, stream.get(), plen, back.get());
  if (got < words_for_bytes(plen)) std::abort();
  if (std::memcmp(back.get(), src.get(), static_cast<size_t>(plen)) != 0) std::abort();
  return 0;
}
