// Platform layer: the few operating-system services the library needs,
// written on the C++ standard library and POSIX.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

// Millisecond tick counter, truncated to 32 bits (wraps after ~49.7 days).
uint32_t plat_tick_ms();
// Number of processors the process may run on (at least 1).
int plat_processor_count();

// Worker threads: start a thread running fn(arg); join waits for it.
struct PlatThread;
PlatThread *plat_thread_start(void (*fn)(void *), void *arg);
void plat_thread_join(PlatThread **thread);

// Flags that announce finished data to other threads: the producer sets
// the flag (release) after writing the data, a consumer that reads it set
// (acquire) sees the data.  The flags are plain ints in ordinary arrays.
inline void plat_flag_set(int *flag, int value) {
  std::atomic_ref<int>(*flag).store(value, std::memory_order_release);
}
inline int plat_flag_get(int *flag) {
  return std::atomic_ref<int>(*flag).load(std::memory_order_acquire);
}
// Sleeping on a flag: plat_flag_wait returns once the flag no longer holds
// value (acquire), or spuriously; plat_flag_wake_all wakes every thread
// asleep on it, and costs no system call when none is.
inline void plat_flag_wait(int *flag, int value) {
  std::atomic_ref<int>(*flag).wait(value, std::memory_order_acquire);
}
inline void plat_flag_wake_all(int *flag) { std::atomic_ref<int>(*flag).notify_all(); }
// One round of a busy-wait: a processor pause, and every so often the rest
// of the time slice (round counts the rounds so far).
void plat_spin_pause(int round);

// One lock per parallel run.
struct PlatLock;
PlatLock *plat_lock_create();
void plat_lock_enter(PlatLock *lock);
void plat_lock_leave(PlatLock *lock);
void plat_lock_destroy(PlatLock **lock);

// A wake-up signal for threads that wait on a PlatLock: plat_cond_wait is
// called with the lock held, releases it while it sleeps (at most ms
// milliseconds, or until woken) and holds it again when it returns.  The
// caller tests its condition again after every return.
struct PlatCond;
PlatCond *plat_cond_create();
void plat_cond_wait(PlatCond *cond, PlatLock *lock, int ms);
void plat_cond_wake_all(PlatCond *cond);
void plat_cond_wake_one(PlatCond *cond);
void plat_cond_destroy(PlatCond **cond);

// Makes a unique directory from a template ending in "XXXXXX" (rewritten in
// place), accessible to its owner only (mode 0700); 0 on success, -1
// otherwise.
int plat_make_temp_dir(char *name_template);

// Sets a process environment variable from "name=value" (the text is copied).
int plat_putenv(const char *text);
