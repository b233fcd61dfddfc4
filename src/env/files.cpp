// Opening and closing of the files that readers and writers use: plain
// files, and compressed files (".gz", ".Z") through the in-process streams of
// compressed.cpp, so that callers see the same stdio stream either way.
// Readers close with file_close_read, which turns a stream that failed (a
// read error, compressed data that are corrupt or cut short) into a read
// error naming the file instead of a silent early end of the file.
#include "env/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "env/channel.h"
#include "env/compressed.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/platform.h"

namespace {

constexpr size_t kRetryNameSize = 512;

void print_open_failure(Environment *env, const char *name) {
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_READ_OPEN), name);
}

void set_status(int *status, int value) {
  if (status) *status = value;
}

int print_read_failure(Environment *env, const char *name, const char *why) {
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_READ), name, why);
  return -ZLV_ERR_FILE_READ;
}

// A directory opens as a stream on this platform but cannot be read: it is
// refused when opened, with the reason.  Null (after printing) for one.
FILE *refuse_directory(Environment *env, const char *name, FILE *f, int *status) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISDIR(st.st_mode)) return f;
  std::fclose(f);
  set_status(status, print_read_failure(env, name, "it is a directory, not a file"));
  return nullptr;
}

}  // namespace

int is_compressed_name(const char *name) {
  if (!name) return 0;
  size_t len = std::strlen(name);
  if (len <= 2) return 0;
  if (suffix_equal_nocase(".GZ", name + len - 3)) return 1;
  return name[len - 2] == '.' && name[len - 1] == 'Z';
}

int suffix_equal_nocase(const char *pattern, const char *text) {
  for (; *pattern; ++pattern, ++text) {
    char p = *pattern;
    char t = *text;
    if (t != p && t != static_cast<char>(std::tolower(static_cast<unsigned char>(p)))) return 0;
  }
  return 1;
}

FILE *file_open_read(Environment *env, const char *name, const char *mode,
                     const char *extension, int no_retry, int allow_compressed, int *status) {
  if (!name || !*name) {
    set_status(status, ZLV_ERR_NO_FILENAME);
    return nullptr;
  }
  if (allow_compressed && is_compressed_name(name)) {
    FILE *probe = std::fopen(name, mode);
    if (!probe) {
      set_status(status, -ZLV_ERR_FILE_READ_OPEN);
      print_open_failure(env, name);
      return nullptr;
    }
    if (!refuse_directory(env, name, probe, status)) return nullptr;
    std::fclose(probe);
    FILE *f = compressed_open_read(name);
    if (!f) {
      const bool memory = errno == ENOMEM;
      set_status(status, memory ? ZLV_ERR_NO_MEMORY : -ZLV_ERR_FILE_READ_OPEN);
      if (!memory) print_open_failure(env, name);
      return nullptr;
    }
    // Not gzip at all, or empty: refused here, before a reader sees no data.
    if (const char *why = compressed_stream_error(f)) {
      set_status(status, print_read_failure(env, name, why));
      std::fclose(f);
      return nullptr;
    }
    return f;
  }
  if (FILE *f = std::fopen(name, mode)) return refuse_directory(env, name, f, status);
  size_t name_len = std::strlen(name);
  size_t ext_len = extension ? std::strlen(extension) : 0;
  char upper[kRetryNameSize];
  bool retry = !no_retry && extension && ext_len < kRetryNameSize;
  if (retry) {
    for (size_t k = 0; k <= ext_len; ++k)
      upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(extension[k])));
    if (name_len >= ext_len && suffix_equal_nocase(upper, name + name_len - ext_len)) retry = false;
  }
  if (!retry) {
    set_status(status, -ZLV_ERR_FILE_READ_OPEN);
    print_open_failure(env, name);
    return nullptr;
  }
  char retry_name[kRetryNameSize];
  size_t keep = name_len;
  if (keep > kRetryNameSize - 1 - ext_len) keep = kRetryNameSize - 1 - ext_len;
  std::memcpy(retry_name, name, keep);
  std::memcpy(retry_name + keep, extension, ext_len + 1);
  if (FILE *f = std::fopen(retry_name, mode)) return refuse_directory(env, retry_name, f, status);
  set_status(status, -ZLV_ERR_FILE_READ_OPEN);
  print_open_failure(env, name);
  print_open_failure(env, retry_name);
  return nullptr;
}

FILE *file_open_write(const char *name, const char *mode, int allow_compressed) {
  if (!name) return nullptr;
  if (allow_compressed && is_compressed_name(name)) return compressed_open_write(name);
  return std::fopen(name, mode);
}

int file_close(const char *, FILE **stream) {
  if (!stream || !*stream) return 0;
  // A compressed stream finishes its file when closed: fclose reports that too.
  const int closed = std::fclose(*stream);
  *stream = nullptr;
  return closed == 0 ? 0 : -1;
}

int file_close_read(Environment *env, const char *name, FILE **stream) {
  if (!stream || !*stream) return 0;
  int status = 0;
  compressed_read_to_end(*stream);
  if (std::ferror(*stream)) {
    const char *why = compressed_stream_error(*stream);
    status = print_read_failure(env, name, why ? why : "a read error occurred");
  }
  file_close(name, stream);
  return status;
}

void file_flush_close(FILE **stream) {
  if (!stream || !*stream) return;
  std::fflush(*stream);
  std::fclose(*stream);
  *stream = nullptr;
}

void file_remove(const char *name) {
  if (name) rmdir(name);
}

void temp_dir_remove(const char *name) {
  if (!name) return;
  std::error_code ignored;
  std::filesystem::remove_all(name, ignored);
}

char *file_ctime_text(const time_t *when, char *buffer) {
  char text[64];
  if (!ctime_r(when, text)) text[0] = '\0';
  std::strcpy(buffer, text);
  return buffer;
}

int temp_dir_create(Environment *env, const char *parent, const char *prefix, char **name) {
  *name = nullptr;
  const char *dir = parent ? parent : ".";
  const char *pre = prefix ? prefix : "";
  size_t size = std::strlen(dir) + std::strlen(pre) + 8;  // '/', "XXXXXX", zero
  char *buffer = static_cast<char *>(mem_alloc(size));
  if (!buffer) return ZLV_ERR_NO_MEMORY;
  std::snprintf(buffer, size, "%s/%sXXXXXX", dir, pre);
  if (plat_make_temp_dir(buffer) != 0) {
    // The template is kept as the name so that the message shows where.
    *name = buffer;
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_FILE_WRITE_OPEN), buffer);
    return -ZLV_ERR_FILE_WRITE_OPEN;
  }
  *name = buffer;
  return 0;
}
