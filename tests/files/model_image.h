// Everything a problem holds as the caller sees it, taken through the query
// functions, with doubles kept as their bit patterns: two images are equal
// exactly when the data are bit for bit the same.
#pragma once
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "zolva.h"

struct ModelImage {
  int objsen = 0;
  std::vector<uint64_t> obj, rhs, lb, ub, rng, val;
  std::string sense;
  std::vector<int> beg, ind;
  std::vector<std::string> cols, rows;
  bool operator==(const ModelImage &) const = default;
};

// What gtest shows of an image: its sizes (the bytes say nothing).
inline void PrintTo(const ModelImage &m, std::ostream *os) {
  *os << m.obj.size() << " columns, " << m.rhs.size() << " rows, " << m.val.size()
      << " nonzeros, " << m.cols.size() << " column names, " << m.rows.size() << " row names";
}

inline std::vector<uint64_t> bits_of(const std::vector<double> &v) {
  std::vector<uint64_t> out(v.size());
  if (!v.empty()) std::memcpy(out.data(), v.data(), sizeof(double) * v.size());
  return out;
}

// One double per index 0..count-1 from a range query (empty when it fails).
template <typename Query>
std::vector<uint64_t> doubles_of(ZLVenv env, ZLVlp lp, Query query, int count) {
  std::vector<double> v(static_cast<size_t>(count));
  if (count == 0 || query(env, lp, v.data(), 0, count - 1) != 0) return {};
  return bits_of(v);
}

// The names of one side (empty without names).
template <typename Query>
std::vector<std::string> names_of(ZLVenv env, ZLVlp lp, Query query, int count) {
  if (count == 0) return {};
  int surplus = 0;
  query(env, lp, nullptr, nullptr, 0, &surplus, 0, count - 1);
  if (surplus >= 0) return {};
  std::vector<char *> name(static_cast<size_t>(count));
  std::vector<char> store(static_cast<size_t>(-surplus));
  if (query(env, lp, name.data(), store.data(), -surplus, &surplus, 0, count - 1) != 0) return {};
  return std::vector<std::string>(name.begin(), name.end());
}

inline ModelImage model_image(ZLVenv env, ZLVlp lp) {
  ModelImage m;
  const int n = ZLVgetnumcols(env, lp);
  const int rows = ZLVgetnumrows(env, lp);
  const int nz = ZLVgetnumnz(env, lp);
  m.objsen = ZLVgetobjsen(env, lp);
  m.obj = doubles_of(env, lp, ZLVgetobj, n);
  m.rhs = doubles_of(env, lp, ZLVgetrhs, rows);
  m.lb = doubles_of(env, lp, ZLVgetlb, n);
  m.ub = doubles_of(env, lp, ZLVgetub, n);
  m.rng = doubles_of(env, lp, ZLVgetrngval, rows);
  m.sense.resize(static_cast<size_t>(rows));
  if (rows > 0) ZLVgetsense(env, lp, m.sense.data(), 0, rows - 1);
  m.beg.resize(static_cast<size_t>(n));
  m.ind.resize(static_cast<size_t>(nz));
  std::vector<double> val(static_cast<size_t>(nz));
  int count = 0;
  int surplus = 0;
  if (n > 0)
    ZLVgetcols(env, lp, &count, m.beg.data(), m.ind.data(), val.data(), nz, &surplus, 0, n - 1);
  m.val = bits_of(val);
  m.cols = names_of(env, lp, ZLVgetcolname, n);
  m.rows = names_of(env, lp, ZLVgetrowname, rows);
  return m;
}
