// The status of a subproblem solve and its four tests.  A status code means
// different things for different optimizers (2 is infeasible for the primal
// simplex but unbounded for the dual), so every test reads it with the
// method that produced it.
#include <cstdlib>
#include <initializer_list>

#include "search/core/search.h"

namespace {

constexpr int kMethodPrimal = 1;
constexpr int kMethodDual = 2;
constexpr int kMethodBarrier = 4;
constexpr int kMethodSearch = -1;

bool listed(int status, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == status) return true;
  return false;
}

}  // namespace

void node_status_init(NodeStatus *s) {
  s->status = 0;
  s->method = kMethodSearch;
}

void node_status_set(NodeStatus *s, int code, int method) {
  s->status = std::abs(code);
  s->method = method;
}


int node_status_is_set(const NodeStatus *s) { return s->status != 0; }

int node_status_infeasible(const NodeStatus *s) {
  switch (s->method) {
    case kMethodDual:
      return s->status == 3;
    case kMethodBarrier:
      return listed(s->status, {2, 32, 34, 39, 41});
    default:
      return listed(s->status, {2, 1100, 1101, 1117});
  }
}

int node_status_unbounded(const NodeStatus *s) {
  switch (s->method) {
    case kMethodPrimal:
      return s->status == 3;
    case kMethodDual:
      return s->status == 2;
    case kMethodBarrier:
      return listed(s->status, {33, 37, 1101, 1118});
    case kMethodSearch:
      return listed(s->status, {1101, 1118});
    default:
      return 0;
  }
}

int node_status_objlimit(const NodeStatus *s) {
  if (s->method == kMethodDual) return s->status == 4;
  if (s->method == kMethodBarrier) return s->status == 36;
  return 0;
}

int node_status_optimal(const NodeStatus *s) { return listed(s->status, {1, 11, 38}); }
