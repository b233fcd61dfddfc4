// The word compressor and its decoder (format in env/compress.h).
//
// The encoder makes one pass over the words with hash chains over a window
// of the last 4096 positions: position p lives in window slot p & 4095, each
// slot links to the next older slot of the same hash bucket, and a back table
// names the cell that points at each slot so that a slot leaves its chain in
// constant time when its position falls out of the window.  At each position
// a run of zero words is tried first (it needs no hashing), then the chain of
// the word's hash is walked from the newest slot; the first candidate that
// beats the best so far with 4 or more words wins.  Positions inside long
// matches and zero runs are never entered into the chains, which keeps the
// chains short on repetitive data.  The encoder gives up as soon as its
// output passes n - 32 bytes: such data is kept as it is by the callers.
//
// The decoder trusts nothing: node files come back from disk, so every item
// is checked against the stream length, every reference against the words
// already produced and the data length, and a stream that runs out early is
// refused.
#include "env/compress.h"

#include <algorithm>
#include <cstring>

#include "env/mem.h"

namespace {

// Words a reference may reach back; a distance of exactly this many words
// codes a run of zero words instead.
constexpr int kWindow = 4096;
constexpr int kWindowMask = kWindow - 1;
constexpr int kZeroRunDistance = kWindow;
// "No slot" in both work tables: one past the last window slot.
constexpr int kNone = kWindow;
// Hash buckets (the hash folds a word to 16 bits); their head cells follow
// the window slots and the spare cell kNone in the chain table.
constexpr int kBuckets = 65536;
constexpr int kHeadBase = kWindow + 1;
constexpr int kChainCells = kHeadBase + kBuckets;
// The back table: one cell per slot plus the spare at kNone that absorbs
// writes made through the none link.
constexpr int kBackCells = kWindow + 1;
// Reference lengths: the short form holds 1 .. 15 in four bits, the long
// form adds a byte of 1 .. 255 to 15.
constexpr int kShortMaxLength = 15;
constexpr int kMaxLength = kShortMaxLength + 255;
// First bytes of 240 and above mark the long form (length nibble 15 + 1).
constexpr int kLongTag = 240;
constexpr int kGroupItems = 8;
constexpr int kLiteralBytes = 4;
// A candidate of this many words ends the chain walk at once: longer chains
// cost more time than the few bytes a longer match would save.
constexpr int kGoodMatch = 4;
// Matches shorter than this also enter their inner positions into the
// chains; longer ones would only crowd the chains with covered positions.
constexpr int kEnterInnerBelow = 5;
// The encoder stops once its output passes n minus this many bytes; the
// output buffer's slack (kWordsOutputSlack) covers the last item and the
// closing padding.
constexpr int64_t kGiveUpMargin = 32;

inline uint32_t load_word(const unsigned char *p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline void store_word(unsigned char *p, uint32_t w) { std::memcpy(p, &w, sizeof w); }

// The input as whole words; a last partial word is copied out with zero
// padding so that nothing beyond the data is read.
struct WordInput {
  const unsigned char *bytes;
  int64_t full;   // whole words in the data
  int64_t count;  // words to encode: full, plus one for a partial tail
  uint32_t tail;

  WordInput(const void *data, int64_t nbytes)
      : bytes(static_cast<const unsigned char *>(data)), full(nbytes / 4),
        count(words_for_bytes(nbytes)), tail(0) {
    const int64_t rest = nbytes - 4 * full;
    if (rest > 0) std::memcpy(&tail, bytes + 4 * full, static_cast<size_t>(rest));
  }
  uint32_t operator[](int64_t p) const { return p < full ? load_word(bytes + 4 * p) : tail; }
};

inline int word_hash(uint32_t w) { return static_cast<int>((w & 0xffffu) ^ (w >> 16)); }

struct Encoder {
  WordInput in;
  int32_t *chain;  // [kChainCells]: next older slot per slot, newest slot per bucket
  int32_t *back;   // [kBackCells]: the cell that points at each slot
  unsigned char *out;
  int64_t pos;       // next output byte
  int64_t flag_pos;  // flag byte of the current group
  int items;         // items in the current group
};

// words_chain_insert: position p becomes the newest slot of its bucket.
void chain_insert(Encoder &e, int64_t p) {
  const int head = kHeadBase + word_hash(e.in[p]);
  const int s = static_cast<int>(p & kWindowMask);
  e.chain[s] = e.chain[head];
  e.back[e.chain[s]] = s;
  e.chain[head] = s;
  e.back[s] = head;
}

// words_chain_remove: takes the slot of position p out of its chain.
void chain_remove(Encoder &e, int64_t p) {
  const int s = static_cast<int>(p & kWindowMask);
  if (e.back[s] == kNone) return;
  e.chain[e.back[s]] = e.chain[s];
  e.back[e.chain[s]] = e.back[s];
  e.chain[s] = kNone;
  e.back[s] = kNone;
}

// words_find_match at position j with at most limit words: the length
// (0 for none) and the distance of the reference to use.
void find_match(Encoder &e, int64_t j, int64_t limit, int *length, int *distance) {
  const WordInput &w = e.in;
  *length = 0;
  *distance = 0;
  if (limit >= 2 && w[j] == 0 && w[j + 1] == 0) {
    int64_t k = 2;
    while (k < limit && w[j + k] == 0) ++k;
    *length = static_cast<int>(k);
    *distance = kZeroRunDistance;
    return;
  }
  const int64_t jslot = j & kWindowMask;
  int64_t best = 0, best_at = 0;
  for (int s = e.chain[kHeadBase + word_hash(w[j])]; s != kNone; s = e.chain[s]) {
    // The latest position before j that lives in slot s.
    int64_t c = s + j - jslot;
    if (s >= jslot) c -= kWindow;
    if (c < 0) continue;
    const int64_t reach = std::min(limit, j - c);
    if (reach <= best || w[j + best] != w[c + best]) continue;
    int64_t d = 0;
    while (d < reach && w[j + d] == w[c + d]) ++d;
    if (d > best) {
      best = d;
      best_at = c;
      if (d >= kGoodMatch) break;
    }
  }
  // A longest possible match will not be beaten from the same source.
  if (best == kMaxLength) chain_remove(e, best_at);
  if (best > 0) {
    *length = static_cast<int>(best);
    *distance = static_cast<int>(j - best_at);
  }
}

// words_emit: one item; a full group opens the next with a flag byte 0.
void end_item(Encoder &e) {
  if (++e.items < kGroupItems) return;
  e.flag_pos = e.pos;
  e.out[e.pos++] = 0;
  e.items = 0;
}

void emit_literal(Encoder &e, uint32_t w) {
  for (int b = 0; b < kLiteralBytes; ++b) e.out[e.pos++] = static_cast<unsigned char>(w >> (8 * b));
  end_item(e);
}

void emit_reference(Encoder &e, int length, int distance) {
  const int code = distance - 1;
  e.out[e.flag_pos] = static_cast<unsigned char>(e.out[e.flag_pos] | (1u << e.items));
  if (length <= kShortMaxLength) {
    e.out[e.pos++] = static_cast<unsigned char>(((length - 1) << 4) | (code >> 8));
    e.out[e.pos++] = static_cast<unsigned char>(code & 255);
  } else {
    e.out[e.pos++] = static_cast<unsigned char>(kLongTag | (code >> 8));
    e.out[e.pos++] = static_cast<unsigned char>(code & 255);
    e.out[e.pos++] = static_cast<unsigned char>(length - kShortMaxLength);
  }
  end_item(e);
}

// Encodes every word; false when the output passed the give-up mark.
bool encode(Encoder &e, int64_t nbytes) {
  const int64_t count = e.in.count;
  for (int64_t j = 0; j < count;) {
    if (e.pos > nbytes - kGiveUpMargin) return false;
    if (j >= kWindow) chain_remove(e, j - kWindow);
    int length = 0, distance = 0;
    find_match(e, j, std::min<int64_t>(count - j, kMaxLength), &length, &distance);
    for (int64_t p = j + 1; p < j + length; ++p) {
      if (p >= kWindow) chain_remove(e, p - kWindow);
    }
    if (length == 0 || distance != kZeroRunDistance) {
      chain_insert(e, j);
      if (length > 1 && length < kEnterInnerBelow) {
        for (int64_t p = j + 1; p < j + length; ++p) chain_insert(e, p);
      }
    }
    if (length > 0) {
      emit_reference(e, length, distance);
      j += length;
    } else {
      emit_literal(e, e.in[j]);
      ++j;
    }
  }
  while (e.items != 0) emit_literal(e, 0);
  return true;
}

}  // namespace

void words_compress(int64_t nbytes, const void *data, int64_t *size, unsigned char *out) {
  *size = nbytes + 1;
  if (nbytes < 0 || (nbytes > 0 && !data)) return;
  int32_t *chain = mem_alloc_n<int32_t>(kChainCells);
  int32_t *back = mem_alloc_n<int32_t>(kBackCells);
  if (chain && back) {
    std::fill(chain, chain + kChainCells, kNone);
    std::fill(back, back + kBackCells, kNone);
    Encoder e{WordInput(data, nbytes), chain, back, out, 1, 0, 0};
    out[0] = 0;
    if (encode(e, nbytes)) *size = e.pos;
  }
  mem_free(chain);
  mem_free(back);
}

int64_t words_decompress(int64_t stream_len, const unsigned char *stream, int64_t nbytes,
                         void *out) {
  if (stream_len < 0 || nbytes < 0 || (stream_len > 0 && !stream)) return kWordsCorrupt;
  const int64_t count = words_for_bytes(nbytes);
  if (count > 0 && !out) return kWordsCorrupt;
  unsigned char *o = static_cast<unsigned char *>(out);
  int64_t pos = 0, written = 0;
  while (pos < stream_len && written < count) {
    const unsigned flags = stream[pos++];
    for (int item = 0; item < kGroupItems; ++item) {
      if ((flags >> item) & 1u) {
        if (stream_len - pos < 2) return kWordsCorrupt;
        const unsigned c = stream[pos];
        const int64_t distance = ((c & 15u) << 8) + stream[pos + 1] + 1;
        pos += 2;
        int64_t length = (c >> 4) + 1;
        if (c >= kLongTag) {
          if (pos >= stream_len) return kWordsCorrupt;
          length = stream[pos++] + kShortMaxLength;
        }
        // The encoder never lets a reference reach into the padding.
        if (length > count - written) return kWordsCorrupt;
        if (distance == kZeroRunDistance) {
          std::memset(o + 4 * written, 0, static_cast<size_t>(4 * length));
        } else {
          if (distance > written) return kWordsCorrupt;
          for (int64_t k = written; k < written + length; ++k) {
            store_word(o + 4 * k, load_word(o + 4 * (k - distance)));
          }
        }
        written += length;
      } else {
        if (stream_len - pos < kLiteralBytes) return kWordsCorrupt;
        uint32_t w = 0;
        for (int b = 0; b < kLiteralBytes; ++b) w |= static_cast<uint32_t>(stream[pos + b]) << (8 * b);
        pos += kLiteralBytes;
        // Padding words after the data are decoded but not stored.
        if (written < count) store_word(o + 4 * written, w);
        ++written;
      }
    }
  }
  return written < count ? kWordsCorrupt : written;
}

int words_pack(const void *data, int64_t nbytes, CompressedWords *cw) {
  *cw = CompressedWords{nullptr, 0, 0};
  if (nbytes <= 0) return 0;
  unsigned char *block = mem_alloc_n<unsigned char>(static_cast<size_t>(nbytes + kWordsOutputSlack));
  if (!block) return 0;
  int64_t size = 0;
  words_compress(nbytes, data, &size, block);
  if (size >= nbytes) {
    mem_free(block);
    return 0;
  }
  // A failed shrink leaves the larger block, which is as good.
  if (unsigned char *shrunk = mem_realloc_n(block, static_cast<size_t>(size))) block = shrunk;
  *cw = CompressedWords{block, size, nbytes};
  return 1;
}

void words_pack_free(CompressedWords *cw) {
  mem_free(cw->stream);
  *cw = CompressedWords{nullptr, 0, 0};
}
