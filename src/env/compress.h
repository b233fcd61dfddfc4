// Word compressor: a small dictionary coder for arrays of 32-bit words, used
// where the library parks large integer and double arrays it needs again
// (the full problem's matrix while a reduced problem is solved, node files
// of the search).  Doubles are two words.
//
// The CompressedWords byte stream is a sequence of groups: one flag byte,
// then up to eight items; bit k of the flag byte (bit 0 the lowest) is 1 when
// item k is a back-reference, 0 when it is a literal.
//   literal          4 bytes, one word, least significant byte first
//   short reference  2 bytes, lengths 1 .. 15:
//                      b0 = ((length - 1) << 4) | (code >> 8)  (below 240)
//                      b1 = code & 255
//   long reference   3 bytes, lengths 16 .. 270:
//                      b0 = 240 | (code >> 8), b1 = code & 255,
//                      b2 = length - 15
// with code = distance - 1 (12 bits).  Distances 1 .. 4095 copy length words
// from that far back in the output, one word at a time in ascending order (so
// a reference may overlap what it produces); distance 4096 stands for a run
// of length zero words.  The encoder pads the last group with literal zero
// words to eight items and writes the next flag byte at once after each full
// group, so a stream ends with an empty group's flag byte 0 (an empty input
// is that one byte).  The stream carries no header: the caller keeps the
// uncompressed byte count and the stream length beside it.
#pragma once
#include <cstdint>

// A compressed block as its owner keeps it: the stream and the two lengths
// it cannot be decoded without.
struct CompressedWords {
  unsigned char *stream;
  int64_t length;  // stream bytes
  int64_t nbytes;  // bytes of the data it stands for
};

// Room beyond n bytes that a compression output buffer needs (the encoder
// may run a few bytes past n before it gives up, plus the closing padding).
constexpr int64_t kWordsOutputSlack = 32;
// What words_decompress answers for a stream that is not a valid encoding
// of nbytes bytes.
constexpr int64_t kWordsCorrupt = -1;

// Words that hold n bytes: (n + 3) / 4.
inline int64_t words_for_bytes(int64_t nbytes) { return (nbytes + 3) / 4; }

// Compresses the nbytes bytes at data (any alignment; the last partial word
// is read as its bytes padded with zeros, never beyond data + nbytes) into
// out, which has room for nbytes + kWordsOutputSlack bytes.  *size receives
// the stream length, or nbytes + 1 when the data did not compress (out then
// holds nothing usable): inputs of 32 bytes or less, output that would grow
// past nbytes - 32, or no memory for the work tables.  Keep the stream only
// when *size < nbytes.
void words_compress(int64_t nbytes, const void *data, int64_t *size, unsigned char *out);

// Decodes a stream of stream_len bytes back into the nbytes bytes it came
// from, written to out as (nbytes + 3) / 4 whole words (out needs that much
// room, nothing more).  Returns the number of words the stream decoded to,
// counting the padding words of its last group (which are checked but not
// stored), or kWordsCorrupt when the stream is not a valid encoding: an item
// cut off by the end of the stream, a reference reaching before the start of
// the output or beyond the data, or a stream that ends before all words are
// produced.  On kWordsCorrupt out holds partial data.
int64_t words_decompress(int64_t stream_len, const unsigned char *stream, int64_t nbytes,
                         void *out);

// Compresses nbytes at data into a new block of its stream length (library
// allocator).  Returns 1 and fills *cw when the stream is shorter than the
// data, else 0 with *cw cleared (no memory counts as no gain).
int words_pack(const void *data, int64_t nbytes, CompressedWords *cw);
// Frees the stream of a packed block and clears the record.
void words_pack_free(CompressedWords *cw);
