// The search lock seen from work on one worker's settings: a scope that
// lets it go while the worker touches only its own node LP and settings,
// and a scope inside such a stretch that takes it back while the worker
// reads or writes shared search data.  Both do nothing on one thread, and
// nothing while a solve callback is set (the callback may query the search,
// so the worker keeps the lock).  The settings remember whether the lock is
// let go, so the scopes nest in any order: a release inside a stretch that
// already runs without the lock, or a take-back while it is held, does
// nothing.
#pragma once

#include "search/search.h"
#include "search/seq_loop.h"

inline const SeqThreading *search_lock_owner(const SearchSettings *s) {
  return s && !s->solve_callback ? s->threading : nullptr;
}

class WithoutSearchLock {
 public:
  explicit WithoutSearchLock(SearchSettings *s, bool allowed = true)
      : s_(allowed && search_lock_owner(s) && !s->lock_released ? s : nullptr) {
    if (!s_) return;
    s_->threading->release(s_->threading->worker);
    s_->lock_released = 1;
  }
  ~WithoutSearchLock() {
    if (!s_) return;
    s_->threading->reacquire(s_->threading->worker);
    s_->lock_released = 0;
  }
  WithoutSearchLock(const WithoutSearchLock &) = delete;
  WithoutSearchLock &operator=(const WithoutSearchLock &) = delete;

 private:
  SearchSettings *s_;
};

class WithSearchLock {
 public:
  explicit WithSearchLock(SearchSettings *s)
      : s_(search_lock_owner(s) && s->lock_released ? s : nullptr) {
    if (!s_) return;
    s_->threading->reacquire(s_->threading->worker);
    s_->lock_released = 0;
  }
  ~WithSearchLock() {
    if (!s_) return;
    s_->threading->release(s_->threading->worker);
    s_->lock_released = 1;
  }
  WithSearchLock(const WithSearchLock &) = delete;
  WithSearchLock &operator=(const WithSearchLock &) = delete;

 private:
  SearchSettings *s_;
};
