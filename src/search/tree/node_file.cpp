// Node files: writing, reading back and removing the stored bytes of one
// node block, and making the directory that holds them.
#include "search/tree/node_file.h"

#include <cstdio>
#include <cstdlib>

#include "env/files.h"
#include "env/mem.h"
#include "zolva.h"

namespace {
// Room for a directory of up to 511 bytes, "/zlv" and a block number.
constexpr size_t kNodeFileNameBytes = 600;
}  // namespace

// Block 12 in directory "/tmp/a" gives "/tmp/a/zlv12". Writing, reading and removing all build the
// name here, so they agree on the file.
void nodefile_name(const char *dir, int block, char *out, size_t size) {
  std::snprintf(out, size, "%s%s%s%d", dir, "/", "zlv", block);
}

int nodefile_write(int block, int size, const char *dir, const unsigned char *data) {
  char name[kNodeFileNameBytes];
  nodefile_name(dir, block, name, sizeof name);
  FILE *f = std::fopen(name, "wb");
  if (!f) return ZLV_ERR_TEMP_FILE_OPEN;
  const size_t n = static_cast<size_t>(size);
  const bool ok = std::fwrite(data, 1, n, f) == n;
  // The close is tested first so that the file is closed even after a short write. Buffered bytes
  // may reach the disk only at the close, so its failure counts as a write failure too.
  if (std::fclose(f) != 0 || !ok) {
    std::remove(name);
    return ZLV_ERR_TEMP_FILE_WRITE;
  }
  return 0;
}

int nodefile_read(int block, int size, const char *dir, unsigned char **data, int remove) {
  *data = nullptr;
  char name[kNodeFileNameBytes];
  nodefile_name(dir, block, name, sizeof name);
  FILE *f = std::fopen(name, "rb");
  if (!f) return ZLV_ERR_TEMP_FILE_OPEN;
  const size_t n = static_cast<size_t>(size);
  // A block of size 0 still asks for one byte, so a null result can only mean that memory ran out.
  unsigned char *buf = static_cast<unsigned char *>(mem_alloc(n ? n : 1));
  int st = buf ? 0 : ZLV_ERR_NO_MEMORY;
  if (!st && std::fread(buf, 1, n, f) != n) st = ZLV_ERR_TEMP_FILE_READ;
  std::fclose(f);
  // Removal follows the close and does not depend on the read's status: with remove set, a failed
  // read cannot be tried again.
  if (remove) std::remove(name);
  if (st) {
    mem_free(buf);
    return st;
  }
  *data = buf;
  return 0;
}

void nodefile_remove(const char *dir, int block) {
  char name[kNodeFileNameBytes];
  nodefile_name(dir, block, name, sizeof name);
  std::remove(name);
}

int nodefile_make_dir(Environment *env, const char *work_dir, char **dir) {
  const int st = temp_dir_create(env, work_dir && *work_dir ? work_dir : ".", "zlv", dir);
  if (st) mem_free(*dir);
  // A negative status of the directory service is returned with its sign turned, -5 as 5.
  return st < 0 ? -st : st;
}
