// The out-of-core store: sizing of the working storage, the temporary
// directory and its files, and the transfers between memory and the files.
//
// Files are named "<directory>/zlvtmp<i>", the factor set first.  They are
// removed on every way out: when setting up fails, when the workspace is
// freed, and again (if anything is left) when the factor is released.
#include "chol/chol_outofcore.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "chol/chol_controls.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "env/files.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "zolva.h"

namespace {

constexpr double kDoubleBytes = 8.0;
constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr size_t kFileNameExtra = 32;  // "/zlvtmp", the index and the zero

int64_t ceil_div(double size, int64_t block) {
  return static_cast<int64_t>((size + static_cast<double>(block) - 1) / static_cast<double>(block));
}

// "<directory>/zlvtmp<i>" into a library-allocated buffer (null when memory runs out).
char *file_name(const OutOfCoreStore *store, int i) {
  size_t size = std::strlen(store->directory) + kFileNameExtra;
  char *name = mem_alloc_n<char>(size);
  if (name) std::snprintf(name, size, "%s/zlvtmp%d", store->directory, i);
  return name;
}

int store_allocate(OutOfCoreStore *store, int n) {
  store->modes = mem_calloc_n<int>(static_cast<size_t>(n));
  store->working = mem_alloc_n<double>(static_cast<size_t>(store->working_size));
  store->update_offsets = mem_calloc_n<int64_t>(static_cast<size_t>(n));
  store->applied = mem_alloc_n<int>(static_cast<size_t>(n) + 1);
  if (!store->modes || !store->working || !store->update_offsets || !store->applied)
    return ZLV_ERR_NO_MEMORY;
  store->update_buffer = store->working + store->area;
  return 0;
}

int directory_create(Environment *env, OutOfCoreStore *store) {
  const char *parent = run_general(env)->work_dir[0] ? run_general(env)->work_dir : ".";
  int status = temp_dir_create(env, parent, "zlv", &store->directory);
  if (status) {
    // The name is only the template then: nothing of ours exists under it.
    mem_free(store->directory);
    store->directory = nullptr;
  }
  return status < 0 ? -status : status;
}

void print_plan(Environment *env, const OutOfCoreStore *store, int display) {
  if (display < 1) return;
  ZLVmsg(env->results_channel, "Creating directory %s for Barrier out-of-core files\n",
         store->directory);
  ZLVmsg(env->results_channel, "Writing %.0fMB factor matrix and %.0fMB update matrix\n",
         store->factor_size * kDoubleBytes / kMegabyte,
         store->update_size * kDoubleBytes / kMegabyte);
  if (display >= 2)
    ZLVmsg(env->results_channel, "Out-of-core factorization with %.0fMB of working storage\n",
           static_cast<double>(store->working_size) * kDoubleBytes / kMegabyte);
}

int setup_steps(FactorThread *r, OutOfCoreStore *store) {
  Environment *env = r->env;
  store->factor_size = r->nonzeros;
  store->working_size = outofcore_working_size(env, run_general(env)->work_memory,
                                               r->largest_panel, store->factor_size,
                                               r->controls->display);
  store->area = store->working_size - r->largest_panel;
  int status = store_allocate(store, r->dimension);
  if (status) return status;
  outofcore_plan_modes(r, store->area);
  store->update_size = outofcore_update_size(r);
  status = directory_create(env, store);
  if (status) return status;
  print_plan(env, store, r->controls->display);
  store->block = std::max<int64_t>(store->block, r->largest_panel);
  store->factor_files = static_cast<int>(ceil_div(store->factor_size, store->block));
  store->update_files = static_cast<int>(ceil_div(store->update_size, store->block));
  return outofcore_open_files(env, store, 1);
}

// The file and the byte position of a logical offset; -1 beyond the set.
int file_of(const OutOfCoreStore *store, int set, int64_t offset, off_t *position) {
  int64_t index = offset / store->block;
  int files = set == OOC_FACTOR_SET ? store->factor_files : store->update_files;
  if (offset < 0 || index >= files || !store->files) return -1;
  *position = static_cast<off_t>((offset % store->block) * static_cast<int64_t>(sizeof(double)));
  return static_cast<int>(index) + (set == OOC_FACTOR_SET ? 0 : store->factor_files);
}

// Moves count doubles through the files, piece by piece at block ends; 0 or
// the given error.  The transfers are positioned reads and writes on the
// files' descriptors: the factorization and the solves jump about the
// files in pieces often smaller than a stream's buffer, which a seek would
// discard each time, and no stream buffer then holds data the other kind
// of transfer could miss.  move(descriptor, bytes, size, position) is
// pread or pwrite.
template <typename Bytes, typename Move>
int transfer(OutOfCoreStore *store, int set, int64_t offset, int64_t count, Bytes *data,
             int error, Move move) {
  int64_t done = 0;
  while (done < count) {
    off_t position = 0;
    int index = file_of(store, set, offset + done, &position);
    if (index < 0 || !store->files[index]) return error;
    int64_t room = store->block - (offset + done) % store->block;
    int64_t piece = std::min(count - done, room);
    int fd = fileno(store->files[index]);
    Bytes *bytes = data + done * static_cast<int64_t>(sizeof(double));
    size_t left = static_cast<size_t>(piece) * sizeof(double);
    while (left > 0) {
      ssize_t moved = move(fd, bytes, left, position);
      if (moved < 0 && errno == EINTR) continue;
      // An error, or the end of the file before the piece was read.
      if (moved <= 0) return error;
      bytes += moved;
      left -= static_cast<size_t>(moved);
      position += moved;
    }
    done += piece;
  }
  return 0;
}

}  // namespace

void outofcore_init(OutOfCoreStore *store) {
  *store = OutOfCoreStore{};
  store->block = kOutOfCoreBlock;
  store->resident_first = -1;
  store->resident_end = -1;
}

void outofcore_release(OutOfCoreStore *store) {
  outofcore_remove_files(store);
  int64_t block = store->block;
  mem_free(store->directory);
  mem_free(store->files);
  mem_free(store->modes);
  mem_free(store->working);
  mem_free(store->update_offsets);
  mem_free(store->applied);
  outofcore_init(store);
  store->block = block;
}

int64_t outofcore_working_size(Environment *env, double megabytes, int64_t largest_panel,
                               double factor_size, int display) {
  // The parameter may be as large as 1e75: work in doubles and limit the
  // size to what the factor can use before converting.
  double size = megabytes * kMegabyte / kDoubleBytes;
  double least = 2.0 * static_cast<double>(largest_panel);
  if (size < least) {
    if (display != 0)
      ZLVmsg(env->warning_channel,
             "WARNING: not enough working storage allocated, increasing to %.2fMB\n",
             least * kDoubleBytes / kMegabyte);
    size = least;
  }
  double most = std::max(least, factor_size + static_cast<double>(largest_panel));
  return static_cast<int64_t>(std::min(size, most));
}

int outofcore_setup(FactorThread *r, OutOfCoreStore *store) {
  r->store = store;
  int status = setup_steps(r, store);
  if (status) outofcore_remove_files(store);
  return status;
}

int outofcore_open_files(Environment *env, OutOfCoreStore *store, int write) {
  int total = store->factor_files + store->update_files;
  if (total == 0) return 0;
  if (!store->files) {
    store->files = mem_calloc_n<FILE *>(static_cast<size_t>(total));
    if (!store->files) return ZLV_ERR_NO_MEMORY;
  }
  for (int i = 0; i < total; ++i) {
    char *name = file_name(store, i);
    if (!name) return ZLV_ERR_NO_MEMORY;
    if (store->files[i]) std::fclose(store->files[i]);
    store->files[i] = std::fopen(name, write ? "w+b" : "rb");
    if (!store->files[i]) {
      ZLVmsg(env->error_channel, "Trouble opening temporary file %s\n", name);
      mem_free(name);
      return ZLV_ERR_TEMP_FILE_OPEN;
    }
    mem_free(name);
  }
  return 0;
}

void outofcore_close_files(OutOfCoreStore *store) {
  if (!store->files) return;
  for (int i = 0; i < store->factor_files + store->update_files; ++i) {
    if (store->files[i]) std::fclose(store->files[i]);
    store->files[i] = nullptr;
  }
}

void outofcore_remove_files(OutOfCoreStore *store) {
  outofcore_close_files(store);
  if (!store->directory) return;
  for (int i = 0; i < store->factor_files + store->update_files; ++i) {
    if (char *name = file_name(store, i)) {
      std::remove(name);
      mem_free(name);
    }
  }
  // Whatever else is in the directory is ours too (it was made unique for
  // this factor), so it goes with it.
  temp_dir_remove(store->directory);
  mem_free(store->directory);
  store->directory = nullptr;
}

int outofcore_read(OutOfCoreStore *store, int set, int64_t offset, int64_t count,
                   double *target) {
  return transfer(store, set, offset, count, reinterpret_cast<char *>(target),
                  ZLV_ERR_TEMP_FILE_READ, pread);
}

int outofcore_write(OutOfCoreStore *store, int set, int64_t offset, int64_t count,
                    const double *source) {
  return transfer(store, set, offset, count, reinterpret_cast<const char *>(source),
                  ZLV_ERR_TEMP_FILE_WRITE, pwrite);
}
