// A general parameter changed for the length of a scope: the caller's value
// is put back however the scope is left (returns on errors included).
#pragma once
#include <cstdint>

class ParamScope {
 public:
  explicit ParamScope(int32_t *slot) : slot_(slot), saved_(*slot) {}
  ParamScope(int32_t *slot, int32_t value) : ParamScope(slot) { *slot_ = value; }
  ~ParamScope() { *slot_ = saved_; }
  ParamScope(const ParamScope &) = delete;
  ParamScope &operator=(const ParamScope &) = delete;

 private:
  int32_t *slot_;
  int32_t saved_;
};
