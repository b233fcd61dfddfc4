#include "env/platform.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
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

// The processors this process may run on: its CPU set (taskset, cgroup
// cpusets and container limits shrink it), else those online.
int plat_processor_count() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n >= 1) return n;
  }
#endif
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
namespace {

// Tries at the lock before a waiter sleeps.  The search holds its lock for
// short stretches (tens of microseconds); a waiter that sleeps at once pays
// the wake-up on top of the wait, often longer than the hold itself, and
// meanwhile the lock may stand free.  About 1000 pauses cover a typical
// hold.
constexpr int kSpinTries = 1000;

inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

// A waiter that has spun this long yields its time slice between polls, so
// that more waiters than processors still let the producers run.
constexpr int kSpinBeforeYield = 4096;

void plat_spin_pause(int round) {
  if (round >= kSpinBeforeYield) std::this_thread::yield();
  else spin_pause();
}

void plat_lock_enter(PlatLock *lock) {
  for (int i = 0; i < kSpinTries; ++i) {
    if (lock->mutex.try_lock()) return;
    spin_pause();
  }
  lock->mutex.lock();
}
void plat_lock_leave(PlatLock *lock) { lock->mutex.unlock(); }
void plat_lock_destroy(PlatLock **lock) {
  if (!lock) return;
  delete *lock;
  *lock = nullptr;
}

struct PlatCond {
  std::condition_variable cv;
};

PlatCond *plat_cond_create() { return new (std::nothrow) PlatCond; }

void plat_cond_wait(PlatCond *cond, PlatLock *lock, int ms) {
  // The caller holds the mutex: adopt it for the wait and hand it back held.
  std::unique_lock<std::mutex> held(lock->mutex, std::adopt_lock);
  cond->cv.wait_for(held, std::chrono::milliseconds(ms));
  held.release();
}

void plat_cond_wake_all(PlatCond *cond) { cond->cv.notify_all(); }
void plat_cond_wake_one(PlatCond *cond) { cond->cv.notify_one(); }

void plat_cond_destroy(PlatCond **cond) {
  if (!cond) return;
  delete *cond;
  *cond = nullptr;
}

int plat_make_temp_dir(char *name_template) {
  // mkdtemp makes the directory with mode 0700, readable by its owner only.
  // The process's umask is left alone: it is shared by every thread, and
  // changing it even briefly would loosen files other threads create.
  return mkdtemp(name_template) ? 0 : -1;
}

int plat_putenv(const char *text) {
  if (!text) return -1;
  const char *eq = std::strchr(text, '=');
  if (!eq || eq == text) return -1;
  std::string name(text, eq);
  return setenv(name.c_str(), eq + 1, 1);
}
