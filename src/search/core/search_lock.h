// The search lock seen from one worker's node work: a scope that
// lets it go while the worker touches only its own node LP and node work,
// and a scope inside such a stretch that takes it back while the worker
// reads or writes shared search data.  Both do nothing on one thread, and
// nothing while a solve callback is set (the callback may query the search,
// so the worker keeps the lock).  The node work remembers whether the lock is
// let go, so the scopes nest in any order: a release inside a stretch that
// already runs without the lock, or a take-back while it is held, does
// nothing.
#pragma once

#include "search/core/search.h"

// What a worker of the threaded search lends the loop (none on one thread):
// the search lock, which the worker holds while the loop works on shared
// data and which the loop lets go during the node LP solve, and the nodes
// that the other workers hold outside the tree.
struct SeqThreading {
  void *worker;
  void (*release)(void *worker);
  void (*reacquire)(void *worker);
  double (*peer_bound)(const void *worker);  // smallest bound the others hold
  int (*peer_outside)(const void *worker);   // nodes the others hold
};

inline const SeqThreading *search_lock_owner(const NodeWork *s) {
  return s && !s->par->solve_callback ? s->threading : nullptr;
}

// Lets the lock go (kRelease) or takes it back (!kRelease) for its
// lifetime, when the worker holds it, or does not, as the scope needs.
template <bool kRelease>
class SearchLockScope {
 public:
  explicit SearchLockScope(NodeWork *s, bool allowed = true)
      : s_(allowed && search_lock_owner(s) && (s->lock_released != 0) != kRelease ? s : nullptr) {
    if (s_) flip(kRelease);
  }
  ~SearchLockScope() {
    if (s_) flip(!kRelease);
  }
  SearchLockScope(const SearchLockScope &) = delete;
  SearchLockScope &operator=(const SearchLockScope &) = delete;

 private:
  void flip(bool release) {
    const SeqThreading *t = s_->threading;
    (release ? t->release : t->reacquire)(t->worker);
    s_->lock_released = release ? 1 : 0;
  }
  NodeWork *s_;
};

using WithoutSearchLock = SearchLockScope<true>;
using WithSearchLock = SearchLockScope<false>;
