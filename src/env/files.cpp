#include "env/files.h"

#include <cctype>
#include <cstring>
#include <unistd.h>

#include "env/channel.h"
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
    std::fclose(probe);
    return plat_gzip_open_read(name);
  }
  if (FILE *f = std::fopen(name, mode)) return f;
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
  if (FILE *f = std::fopen(retry_name, mode)) return f;
  set_status(status, -ZLV_ERR_FILE_READ_OPEN);
  print_open_failure(env, name);
  print_open_failure(env, retry_name);
  return nullptr;
}

FILE *file_open_write(const char *name, const char *mode, int allow_compressed) {
  if (!name) return nullptr;
  if (allow_compressed && is_compressed_name(name)) return plat_gzip_open_write(name);
  return std::fopen(name, mode);
}

void file_close(const char *name, FILE **stream) {
  if (!stream || !*stream) return;
  if (is_compressed_name(name)) plat_gzip_close(*stream);
  else std::fclose(*stream);
  *stream = nullptr;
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
