// Special ordered sets: installing, appending and deleting the SosSets of a
// problem's MipData, and the flat view the model writers read.
//
// Stored sets are rebased (set 0 starts at member 0) and each set is sorted
// by increasing weight; neighbouring weights of a set must differ by at
// least kSosWeightGap, since the weights order the members for branching.
// A set without members constrains nothing and no file can hold it (the
// files' readers would drop it): it is not stored, with a warning, as a
// call whose sets are all empty stores none.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/sort.h"
#include "mip/mip_data.h"
#include "problem/cache.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Sets handed in by the caller: count sets, members sosbeg[0] .. nz - 1.
struct SosInput {
  int count;
  int nz;
  const char *type;
  const int *priority;
  const int *begin;
  const int *index;
  const double *weight;
};

// Checks of every SOS call before anything changes; merges pending additions.
int sos_enter(Environment *env, Problem *lp) {
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if (!lp_type_is_modifiable(lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (lp_is_qp(lp)) return ZLV_ERR_NOT_FOR_QP;
  if (!lp->data->ctype && lp_is_caller_memory(lp)) return ZLV_ERR_NOT_MIP;
  return lp_flush_cache(env, lp);
}

// ZLV_ERR_SET_NOT_UNIQUE_WEIGHTS when two members of one of the caller's sets have weights closer
// than kSosWeightGap, else 0.
int sos_check_weights(const SosInput &in) {
  std::vector<double> w;
  for (int s = 0; s < in.count; ++s) {
    const int end = s + 1 < in.count ? in.begin[s + 1] : in.nz;
    w.assign(in.weight + in.begin[s], in.weight + end);
    std::sort(w.begin(), w.end());
    for (size_t k = 0; k + 1 < w.size(); ++k)
      if (std::fabs(w[k] - w[k + 1]) < kSosWeightGap) return ZLV_ERR_SET_NOT_UNIQUE_WEIGHTS;
  }
  return 0;
}

// Argument checks of sets to store.  The layout (begins within the members,
// members naming columns) is checked always, since the sets are read by
// index later; types and priorities only under the data-check parameter.
int sos_check(Environment *env, const Problem *lp, const SosInput &in) {
  if (in.count < 0 || in.nz < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (!in.type || !in.begin || !in.index || !in.weight) return ZLV_ERR_NULL_POINTER;
  if (in.begin[0] < 0 || in.begin[0] > in.nz) return ZLV_ERR_BAD_ARGUMENT;
  if (lp->data->ncols == 0 && in.nz > in.begin[0])
    return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, in.begin[0]);
  int st =
      lp_check_sparse(env, 'c', lp->data->ncols, in.count, in.nz, in.begin, in.index, in.weight);
  if (!st && lp_data_check_on(env)) st = lp_check_sos_types(env, in.count, in.type);
  if (!st && lp_data_check_on(env)) st = lp_check_priorities(env, in.count, in.priority);
  return st ? st : sos_check_weights(in);
}

// Sorts sets first .. sos->count - 1 by weight (sos_check_weights tested
// their gaps before they were stored).
void sort_sets(SosSets *sos, int first) {
  for (int s = first; s < sos->count; ++s) {
    const int b = sos->begin[s], n = sos->begin[s + 1] - b;
    sos_sort_set(n, sos->index + b, sos->weight + b);
  }
}

// Resizes (or first allocates) one array; false when memory ran out, the
// old array then staying in place.
template <typename T>
bool grow_array(T *&array, size_t n) {
  T *p = array ? mem_realloc_n(array, n) : mem_alloc_n<T>(n);
  if (p) array = p;
  return p != nullptr;
}

// Grows the arrays of sos to count sets and nz members (priorities when
// with_priority); the new entries are uninitialised, new priorities 0.
int sos_grow(SosSets *sos, int count, int nz, bool with_priority) {
  const size_t c = static_cast<size_t>(count), z = static_cast<size_t>(nz);
  if (!grow_array(sos->type, c) || !grow_array(sos->begin, c + 1) || !grow_array(sos->index, z) ||
      !grow_array(sos->weight, z))
    return ZLV_ERR_NO_MEMORY;
  if (!with_priority) return 0;
  const bool fresh = !sos->priority;
  if (!grow_array(sos->priority, c)) return ZLV_ERR_NO_MEMORY;
  int *priority = sos->priority;
  for (int s = fresh ? 0 : sos->count; s < count; ++s) priority[s] = 0;
  return 0;
}

// Appends the caller's sets to sos (grown already) and sorts them.
void sos_append(SosSets *sos, const SosInput &in) {
  const int old = sos->count, base = sos->begin[old], first = in.begin[0];
  const size_t members = static_cast<size_t>(in.nz - first);
  std::memcpy(sos->type + old, in.type, static_cast<size_t>(in.count));
  std::memcpy(sos->index + base, in.index + first, members * sizeof(int));
  std::memcpy(sos->weight + base, in.weight + first, members * sizeof(double));
  for (int s = 0; s < in.count; ++s) {
    sos->begin[old + s] = base + in.begin[s] - first;
    if (sos->priority && in.priority) sos->priority[old + s] = in.priority[s];
  }
  sos->count = old + in.count;
  sos->begin[sos->count] = base + in.nz - first;
  sort_sets(sos, old);
}

// Stores the checked sets after the old ones (or as the only ones); an LP in
// library memory gets its all-continuous type array first.  Only a lack of
// memory makes it fail, which leaves the problem without sets.
int sos_store(Environment *env, Problem *lp, const SosInput &in) {
  int st = mip_alloc_ctype(env, lp);
  MipData *mip = st ? nullptr : mip_need_data(env, lp, &st);
  if (st) return st;
  if (!mip->sos) {
    mip->sos = mem_calloc_n<SosSets>(1);
    if (!mip->sos) return ZLV_ERR_NO_MEMORY;
  }
  SosSets *sos = mip->sos;
  const int total = sos->begin ? sos->begin[sos->count] : 0;
  st = sos_grow(sos, sos->count + in.count, total + in.nz - in.begin[0] + 1,
                in.priority != nullptr || sos->priority != nullptr);
  if (!st) {
    if (sos->count == 0) sos->begin[0] = 0;
    sos_append(sos, in);
  }
  if (st) mip_free_sos(&mip->sos);
  update_mip_column_count(lp);
  return st;
}

SosInput sos_input(int numsos, int numsosnz, const char *sostype, const int *sospri,
                   const int *sosbeg, const int *sosind, const double *soswt) {
  return SosInput{numsos, numsosnz, sostype, sospri, sosbeg, sosind, soswt};
}

// The caller's sets (checked) without those that have no members: the
// kept sets' types, priorities and begins, which `in` then points at, and
// a warning for each set left out.
struct NonEmptySets {
  std::vector<char> type;
  std::vector<int> priority, begin;
};
SosInput without_empty_sets(Environment *env, const SosInput &in, NonEmptySets *kept) {
  for (int s = 0; s < in.count; ++s) {
    const int end = s + 1 < in.count ? in.begin[s + 1] : in.nz;
    if (end == in.begin[s]) {
      ZLVmsg(env->warning_channel, "SOS set %d has no members and is not stored.\n", s);
      continue;
    }
    kept->type.push_back(in.type[s]);
    if (in.priority) kept->priority.push_back(in.priority[s]);
    kept->begin.push_back(in.begin[s]);
  }
  if (static_cast<int>(kept->type.size()) == in.count) return in;
  SosInput out = in;
  out.count = static_cast<int>(kept->type.size());
  out.type = kept->type.data();
  out.priority = in.priority ? kept->priority.data() : nullptr;
  out.begin = kept->begin.data();
  return out;
}

}  // namespace

void mip_free_sos(SosSets **sos_p) {
  SosSets *sos = *sos_p;
  if (!sos) return;
  mem_free(sos->weight);
  mem_free(sos->index);
  mem_free(sos->begin);
  mem_free(sos->priority);
  mem_free(sos->type);
  mem_free(*sos_p);
}

void sos_sort_set(int n, int *members, double *weights) { shell_sort_pairs(n, weights, members); }

void mip_sos_view(const Problem *lp, SosView *view) {
  *view = SosView{};
  const SosSets *sos = lp && lp->mip ? lp->mip->sos : nullptr;
  if (!sos || sos->count == 0) return;
  *view =
      SosView{sos->count, sos->begin[sos->count], sos->type, sos->priority, sos->begin, sos->index,
              sos->weight};
}

ZLV_EXPORT int ZLVcopysos(ZLVenv env, ZLVlp lp, int numsos, int numsosnz, const char *sostype,
                          const int *sospri, const int *sosbeg, const int *sosind,
                          const double *soswt) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  SosInput in = sos_input(numsos, numsosnz, sostype, sospri, sosbeg, sosind, soswt);
  bool sets = numsos != 0 && numsosnz != 0;
  int st = sos_enter(env, lp);
  if (!st && sets) st = sos_check(env, lp, in);
  NonEmptySets kept;
  if (!st && sets) {
    in = without_empty_sets(env, in, &kept);
    sets = in.count > 0;
  }
  // Without sets the call makes the problem a MIP without sets.
  if (!st && !sets) st = mip_alloc_ctype(env, lp);
  if (st) return error_return(env, st);
  if (lp->mip) mip_free_sos(&lp->mip->sos);
  lp_invalidate(env, lp, CHG_SOS);
  if (sets) st = sos_store(env, lp, in);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVaddsos(ZLVenv env, ZLVlp lp, int numsos, int numsosnz, const char *sostype,
                         const int *sospri, const int *sosbeg, const int *sosind,
                         const double *soswt) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = sos_enter(env, lp);
  if (st || numsos == 0 || numsosnz == 0) return error_return(env, st);
  SosInput in = sos_input(numsos, numsosnz, sostype, sospri, sosbeg, sosind, soswt);
  st = sos_check(env, lp, in);
  if (!st && !(lp->mip && lp->mip->sos))
    return ZLVcopysos(env, lp, numsos, numsosnz, sostype, sospri, sosbeg, sosind, soswt);
  NonEmptySets kept;
  if (!st) in = without_empty_sets(env, in, &kept);
  if (!st && in.count == 0) return 0;
  if (!st) {
    lp_invalidate(env, lp, CHG_SOS);
    st = sos_store(env, lp, in);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVEdelsetsos(ZLVenv env, ZLVlp lp, int *delstat) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = sos_enter(env, lp);
  SosSets *sos = !st && lp->mip ? lp->mip->sos : nullptr;
  if (st || !sos || sos->count == 0) return error_return(env, st);
  if (!delstat) return error_return(env, ZLV_ERR_NULL_POINTER);
  lp_invalidate(env, lp, CHG_SOS);
  int kept = 0, to = 0;
  for (int s = 0; s < sos->count; ++s) {
    if (delstat[s]) {
      delstat[s] = -1;
      continue;
    }
    const int b = sos->begin[s], e = sos->begin[s + 1];
    sos->begin[kept] = to;
    for (int k = b; k < e; ++k, ++to) {
      sos->index[to] = sos->index[k];
      sos->weight[to] = sos->weight[k];
    }
    sos->type[kept] = sos->type[s];
    if (sos->priority) sos->priority[kept] = sos->priority[s];
    delstat[s] = kept++;
  }
  sos->count = kept;
  sos->begin[kept] = to;
  if (kept == 0) mip_free_sos(&lp->mip->sos);
  return 0;
}
