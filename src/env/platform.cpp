#include "env/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>

uint32_t plat_tick_ms() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

int plat_processor_count() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n < 1 ? 1 : static_cast<int>(n);
}

struct PlatThread {
  std::thread thread;
};

PlatThread *plat_thread_start(void (*fn)(void *), void *arg) {
  auto *t = new (std::nothrow) PlatThread;
  if (!t) return nullptr;
  try {
    t->thread = std::thread(fn, arg);
  } catch (...) {
    delete t;
    return nullptr;
  }
  return t;
}

void plat_thread_join(PlatThread **thread) {
  if (!thread || !*thread) return;
  if ((*thread)->thread.joinable()) (*thread)->thread.join();
  delete *thread;
  *thread = nullptr;
}

struct PlatLock {
  std::mutex mutex;
};

PlatLock *plat_lock_create() { return new (std::nothrow) PlatLock; }
void plat_lock_enter(PlatLock *lock) { lock->mutex.lock(); }
void plat_lock_leave(PlatLock *lock) { lock->mutex.unlock(); }
void plat_lock_destroy(PlatLock **lock) {
  if (!lock) return;
  delete *lock;
  *lock = nullptr;
}

int plat_make_temp_dir(char *name_template) {
  mode_t old = umask(0);
  char *made = mkdtemp(name_template);
  umask(old);
  return made ? 0 : -1;
}

namespace {

// Pipes to gzip processes, so that closing one can wait for its process.
struct GzipPipe {
  FILE *stream;
  pid_t pid;
  GzipPipe *next;
};
std::mutex g_pipe_mutex;
GzipPipe *g_pipes = nullptr;

// Runs gzip with stdin or stdout on a pipe; reading: "gzip -cd -- name";
// writing: "gzip -c" with its output sent to the (created) file.
FILE *gzip_spawn(const char *name, bool reading) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  int out_fd = -1;
  if (!reading) {
    out_fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out_fd < 0) {
      close(fds[0]);
      close(fds[1]);
      return nullptr;
    }
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    if (out_fd >= 0) close(out_fd);
    return nullptr;
  }
  if (pid == 0) {
    if (reading) {
      dup2(fds[1], STDOUT_FILENO);
      execlp("gzip", "gzip", "-cd", "--", name, static_cast<char *>(nullptr));
    } else {
      dup2(fds[0], STDIN_FILENO);
      dup2(out_fd, STDOUT_FILENO);
      execlp("gzip", "gzip", "-c", static_cast<char *>(nullptr));
    }
    _exit(127);
  }
  if (out_fd >= 0) close(out_fd);
  int keep = reading ? fds[0] : fds[1];
  close(reading ? fds[1] : fds[0]);
  FILE *stream = fdopen(keep, reading ? "r" : "w");
  auto *node = stream ? new (std::nothrow) GzipPipe{stream, pid, nullptr} : nullptr;
  if (!node) {
    if (stream) fclose(stream); else close(keep);
    waitpid(pid, nullptr, 0);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(g_pipe_mutex);
  node->next = g_pipes;
  g_pipes = node;
  return stream;
}

}  // namespace

FILE *plat_gzip_open_read(const char *name) { return gzip_spawn(name, true); }
FILE *plat_gzip_open_write(const char *name) { return gzip_spawn(name, false); }

int plat_gzip_close(FILE *stream) {
  if (!stream) return -1;
  pid_t pid = -1;
  {
    std::lock_guard<std::mutex> guard(g_pipe_mutex);
    for (GzipPipe **p = &g_pipes; *p; p = &(*p)->next) {
      if ((*p)->stream == stream) {
        GzipPipe *node = *p;
        pid = node->pid;
        *p = node->next;
        delete node;
        break;
      }
    }
  }
  fclose(stream);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int plat_putenv(const char *text) {
  if (!text) return -1;
  const char *eq = std::strchr(text, '=');
  if (!eq || eq == text) return -1;
  std::string name(text, eq);
  return setenv(name.c_str(), eq + 1, 1);
}
