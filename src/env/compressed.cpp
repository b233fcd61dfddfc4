// Compressed files through zlib, handed out as stdio streams.
//
// Each open compressed file has a CompressedStream: the underlying file, the
// zlib state and one buffer of compressed bytes.  The stream handed out is
// made by fopencookie with the read, write and close functions below, so the
// caller's stdio buffering sits on top of the decompression or compression.
//
// Reading checks what gzip itself checks: the file must begin with a gzip
// member, every member must be complete (its end and the length and CRC in
// its trailer are verified by inflate), and a file that ends inside a member
// is cut short.  A failure makes the stream's read fail (the caller sees an
// error on the stream, not an end of file) and keeps its reason, which
// compressed_stream_error gives until the stream is closed.  Bytes after the
// last member that do not begin another member are ignored, as gzip does.
//
// A file in the older ".Z" format (LZW, lzw.cpp) is read too: it is decoded
// whole when opened and served from memory.  Files are always written gzip.
#include "env/compressed.h"

#include <zlib.h>

#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "env/lzw.h"
#include "env/mem.h"

namespace {

// Compressed bytes moved between the file and zlib per call of the file.
constexpr size_t kChunk = size_t{1} << 16;
// zlib counts its buffers in unsigned int; larger requests are served in parts.
constexpr size_t kMaxPart = size_t{1} << 30;
// gzip's own default level: nearly the best ratio at a fraction of its time.
constexpr int kLevel = 6;
// The largest window (32 KiB) with the gzip wrapper (+16).
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemLevel = 8;  // zlib's default memory use for deflate
constexpr size_t kReasonSize = 160;

constexpr unsigned char kGzipMagic0 = 0x1f;
constexpr unsigned char kGzipMagic1 = 0x8b;

struct CompressedStream {
  FILE *file;        // the compressed bytes
  FILE *stream;      // the stream handed to the caller
  bool writing;
  bool member_ended;  // a gzip member ended: another may follow
  bool finished;      // everything was read
  bool failed;
  char reason[kReasonSize];
  // A ".Z" file, decoded when opened: the bytes and the read position.
  bool lzw;
  unsigned char *decoded;
  size_t decoded_size;
  size_t decoded_pos;
  z_stream z;
  unsigned char buffer[kChunk];
  CompressedStream *next;
};

// Open compressed streams, so that a stream's failure can be found from the
// stream.  Streams may be opened and closed by several environments at once.
std::mutex g_mutex;
CompressedStream *g_streams = nullptr;

void fail(CompressedStream *cs, const char *what, const char *detail = nullptr) {
  if (cs->failed) return;
  cs->failed = true;
  if (detail) std::snprintf(cs->reason, sizeof cs->reason, "%s (%s)", what, detail);
  else std::snprintf(cs->reason, sizeof cs->reason, "%s", what);
}

// Makes at least `want` compressed bytes available when the file has them;
// returns how many are available.
size_t fill(CompressedStream *cs, size_t want) {
  z_stream &z = cs->z;
  if (z.avail_in >= want) return z.avail_in;
  if (z.avail_in > 0) std::memmove(cs->buffer, z.next_in, z.avail_in);
  z.next_in = cs->buffer;
  const size_t got = std::fread(cs->buffer + z.avail_in, 1, kChunk - z.avail_in, cs->file);
  if (got == 0 && std::ferror(cs->file)) fail(cs, "the file could not be read", std::strerror(errno));
  z.avail_in += static_cast<uInt>(got);
  return z.avail_in;
}

bool gzip_member_next(CompressedStream *cs) {
  return fill(cs, 2) >= 2 && cs->z.next_in[0] == kGzipMagic0 && cs->z.next_in[1] == kGzipMagic1;
}

// Reads a whole ".Z" file (what is buffered and the rest of the file) and
// decodes it into cs->decoded.
void decode_lzw(CompressedStream *cs) {
  size_t size = cs->z.avail_in;
  size_t capacity = kChunk > size ? kChunk : size;
  auto *whole = static_cast<unsigned char *>(mem_alloc(capacity));
  if (!whole) return fail(cs, "out of memory");
  std::memcpy(whole, cs->z.next_in, size);
  cs->z.avail_in = 0;
  bool grown_ok = true;
  for (;;) {
    if (size == capacity) {
      auto *grown = static_cast<unsigned char *>(mem_realloc(whole, 2 * capacity));
      if (!grown) {
        grown_ok = false;
        break;
      }
      whole = grown;
      capacity *= 2;
    }
    const size_t got = std::fread(whole + size, 1, capacity - size, cs->file);
    size += got;
    if (got == 0) break;
  }
  const char *why = nullptr;
  if (std::ferror(cs->file)) fail(cs, "the file could not be read", std::strerror(errno));
  else if (!grown_ok) fail(cs, "out of memory");
  else if (lzw_decode(whole, size, &cs->decoded, &cs->decoded_size, &why) != 0) fail(cs, why);
  else cs->lzw = true;
  mem_free_null(&whole);
}

// Checks that the file begins with a gzip member (or is a ".Z" file, then
// decoded); false with the reason when not.
bool check_start(CompressedStream *cs) {
  if (gzip_member_next(cs)) return true;
  const z_stream &z = cs->z;
  if (cs->failed) return false;
  if (lzw_is_compressed(z.next_in, z.avail_in)) {
    decode_lzw(cs);
    return !cs->failed;
  }
  if (z.avail_in == 0) fail(cs, "the compressed file is empty");
  else fail(cs, "the file is not in gzip or compress (.Z) format");
  return false;
}

ssize_t read_decoded(CompressedStream *cs, char *out, size_t size) {
  const size_t left = cs->decoded_size - cs->decoded_pos;
  const size_t n = size < left ? size : left;
  if (n > 0) std::memcpy(out, cs->decoded + cs->decoded_pos, n);
  cs->decoded_pos += n;
  return static_cast<ssize_t>(n);
}

ssize_t read_stream(void *cookie, char *out, size_t size) {
  auto *cs = static_cast<CompressedStream *>(cookie);
  if (cs->lzw) return read_decoded(cs, out, size);
  z_stream &z = cs->z;
  if (size > kMaxPart) size = kMaxPart;
  z.next_out = reinterpret_cast<Bytef *>(out);
  z.avail_out = static_cast<uInt>(size);
  while (z.avail_out > 0 && !cs->finished && !cs->failed) {
    if (cs->member_ended) {
      // Another member, or the end: what follows the last member is ignored.
      if (gzip_member_next(cs) && inflateReset(&z) == Z_OK) cs->member_ended = false;
      else cs->finished = !cs->failed;
      continue;
    }
    if (z.avail_in == 0 && fill(cs, 1) == 0) {
      fail(cs, "compressed data end early: the file is cut short");
      break;
    }
    const int r = inflate(&z, Z_NO_FLUSH);
    if (r == Z_STREAM_END) cs->member_ended = true;
    else if (r == Z_MEM_ERROR) fail(cs, "out of memory");
    else if (r != Z_OK && r != Z_BUF_ERROR) fail(cs, "compressed data are corrupt", z.msg);
  }
  const size_t produced = size - z.avail_out;
  // Bytes decompressed before a failure are delivered; the next read fails.
  if (produced > 0) return static_cast<ssize_t>(produced);
  if (cs->failed) {
    errno = EIO;
    return -1;
  }
  return 0;
}

// Compresses the pending input with the flush mode and writes what deflate
// gives; false on failure.
bool deflate_out(CompressedStream *cs, int flush) {
  z_stream &z = cs->z;
  for (;;) {
    z.next_out = cs->buffer;
    z.avail_out = static_cast<uInt>(kChunk);
    const int r = deflate(&z, flush);
    if (r == Z_STREAM_ERROR) {
      fail(cs, "compression failed");
      return false;
    }
    const size_t n = kChunk - z.avail_out;
    if (n > 0 && std::fwrite(cs->buffer, 1, n, cs->file) != n) {
      fail(cs, "the file could not be written", std::strerror(errno));
      return false;
    }
    if (flush == Z_FINISH ? r == Z_STREAM_END : z.avail_out != 0) return true;
  }
}

ssize_t write_stream(void *cookie, const char *data, size_t size) {
  auto *cs = static_cast<CompressedStream *>(cookie);
  if (cs->failed) return 0;
  size_t done = 0;
  while (done < size) {
    const size_t part = size - done < kMaxPart ? size - done : kMaxPart;
    cs->z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + done));
    cs->z.avail_in = static_cast<uInt>(part);
    if (!deflate_out(cs, Z_NO_FLUSH)) return 0;  // stdio reads 0 as a failed write
    done += part;
  }
  return static_cast<ssize_t>(size);
}

void unregister(CompressedStream *cs) {
  std::lock_guard<std::mutex> guard(g_mutex);
  for (CompressedStream **p = &g_streams; *p; p = &(*p)->next) {
    if (*p == cs) {
      *p = cs->next;
      break;
    }
  }
}

int close_stream(void *cookie) {
  auto *cs = static_cast<CompressedStream *>(cookie);
  unregister(cs);
  bool ok = !cs->failed;
  if (cs->writing) {
    if (ok) ok = deflate_out(cs, Z_FINISH);
    deflateEnd(&cs->z);
  } else {
    inflateEnd(&cs->z);
  }
  if (std::fclose(cs->file) != 0) ok = false;
  mem_free_null(&cs->decoded);
  mem_free_null(&cs);
  return ok ? 0 : EOF;
}

// Makes the stream over an open file; the file is closed on failure.
FILE *make_stream(FILE *file, bool writing) {
  if (!file) return nullptr;
  auto *cs = static_cast<CompressedStream *>(mem_calloc(1, sizeof(CompressedStream)));
  const int init = !cs ? Z_MEM_ERROR
                   : writing ? deflateInit2(&cs->z, kLevel, Z_DEFLATED, kGzipWindowBits,
                                            kMemLevel, Z_DEFAULT_STRATEGY)
                             : inflateInit2(&cs->z, kGzipWindowBits);
  FILE *stream = nullptr;
  if (init == Z_OK) {
    cs->file = file;
    cs->writing = writing;
    cookie_io_functions_t io{};
    if (writing) io.write = write_stream;
    else io.read = read_stream;
    io.close = close_stream;
    stream = fopencookie(cs, writing ? "w" : "r", io);
    if (!stream) {
      if (writing) deflateEnd(&cs->z);
      else inflateEnd(&cs->z);
    }
  }
  if (!stream) {
    mem_free_null(&cs);
    std::fclose(file);
    errno = ENOMEM;
    return nullptr;
  }
  cs->stream = stream;
  // A file that is not gzip fails its first read; the reason stays with it.
  if (!writing) check_start(cs);
  std::lock_guard<std::mutex> guard(g_mutex);
  cs->next = g_streams;
  g_streams = cs;
  return stream;
}

}  // namespace

FILE *compressed_open_read(const char *name) {
  return make_stream(std::fopen(name, "rb"), false);
}

FILE *compressed_open_write(const char *name) {
  return make_stream(std::fopen(name, "wb"), true);
}

void compressed_read_to_end(FILE *stream) {
  bool reading = false;
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    for (const CompressedStream *cs = g_streams; cs; cs = cs->next)
      if (cs->stream == stream) reading = !cs->writing;
  }
  if (!reading) return;
  char sink[4096];
  while (std::fread(sink, 1, sizeof sink, stream) == sizeof sink) {
  }
}

const char *compressed_stream_error(FILE *stream) {
  std::lock_guard<std::mutex> guard(g_mutex);
  for (const CompressedStream *cs = g_streams; cs; cs = cs->next)
    if (cs->stream == stream) return cs->failed ? cs->reason : nullptr;
  return nullptr;
}
