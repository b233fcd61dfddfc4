// Rim-vector storage for the revise-file reader: finding an extra vector by
// name, removing vectors, appending new ones and replacing the entries of
// one.
//
// Rim vectors 0 .. nfreerows-1 are the free rows (entries in the matrix
// arrays); the others keep their entries in rimmatind/rimmatval at
// rimbeg/rimcnt, not necessarily in slot order.  New entries go after the
// highest used position; when the rim nonzero space is short the entries
// are packed from position 0 first.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "env/channel.h"
#include "env/error.h"
#include "files/rev.h"
#include "problem/freerows.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

bool rim_names(const ProblemData *d) { return d->rimname && d->rimnamestore; }

// Writes n entries at position at of the rim arrays.
void put_entries(ProblemData *d, int at, const int *ind, const double *val, size_t n) {
  if (n == 0) return;
  std::memcpy(d->rimmatind + at, ind, sizeof(int) * n);
  std::memcpy(d->rimmatval + at, val, sizeof(double) * n);
}

// The highest end of the entries of the rims after the free rows.
int rim_entries_end(const ProblemData *d) {
  int end = 0;
  for (int k = d->nfreerows; k < d->nrims; ++k) end = std::max(end, d->rimbeg[k] + d->rimcnt[k]);
  return end;
}

// Packs the entries of the rims after the free rows from position 0, in
// slot order (rims lie in any order, so through a copy).
void rim_compact(ProblemData *d) {
  std::vector<int> ind;
  std::vector<double> val;
  for (int k = d->nfreerows; k < d->nrims; ++k) {
    ind.insert(ind.end(), d->rimmatind + d->rimbeg[k], d->rimmatind + d->rimbeg[k] + d->rimcnt[k]);
    val.insert(val.end(), d->rimmatval + d->rimbeg[k], d->rimmatval + d->rimbeg[k] + d->rimcnt[k]);
  }
  put_entries(d, 0, ind.data(), val.data(), ind.size());
  int p = 0;
  for (int k = d->nfreerows; k < d->nrims; ++k) {
    d->rimbeg[k] = p;
    p += d->rimcnt[k];
  }
}

// A place for count entries after every used rim entry, packing when that
// helps; the position, or -ZLV_ERR_SPACE_EXTRA_RIM_NONZEROS_NEEDED (printed) when the space is
// short.
int rim_place(RevReader *r, int count) {
  ProblemData *d = r->lp->data;
  if (rim_entries_end(d) + static_cast<int64_t>(count) > d->rimnzspace) rim_compact(d);
  const int end = rim_entries_end(d);
  if (end + static_cast<int64_t>(count) <= d->rimnzspace) return end;
  return rev_error(r, ZLV_ERR_SPACE_EXTRA_RIM_NONZEROS_NEEDED, end + count, d->rimnzspace);
}

}  // namespace

int64_t rev_rim_entries(const ProblemData *d) {
  int64_t n = 0;
  for (int k = d->nfreerows; d->rimcnt && k < d->nrims; ++k) n += d->rimcnt[k];
  return n;
}

int rev_find_rim(const ProblemData *d, const char *name, const char *active_name, int type) {
  if (!active_name || !active_name[0] || std::strcmp(name, active_name) == 0) return -1;
  for (int k = d->nfreerows; rim_names(d) && d->rimtype && k < d->nrims; ++k) {
    if (d->rimtype[k] == type && d->rimname[k] && std::strcmp(d->rimname[k], name) == 0) return k;
  }
  return -2;
}

int rev_check_new_name(RevReader *r, const std::string &name, const char *active_name, int type,
                       const std::vector<std::string> &earlier, int line, const char *word) {
  const bool repeats = rev_find_rim(r->lp->data, name.c_str(), active_name, type) != -2 ||
                       std::find(earlier.begin(), earlier.end(), name) != earlier.end();
  if (!repeats) return 0;
  ZLVmsg(r->env->error_channel, error_format(r->env, ZLV_ERR_LINE_NAME_REPEATS), line, word,
         name.c_str());
  return -ZLV_ERR_LINE_NAME_REPEATS;
}

int rev_remove_rims(ProblemData *d, const std::vector<char> &remove) {
  int entries = 0, w = 0, freed = 0;
  std::vector<int> removed_places;
  for (int k = 0; k < d->nrims; ++k) {
    if (remove[static_cast<size_t>(k)]) {
      entries += d->rimcnt[k];
      if (d->rimtype[k] == kRimFreeRow) {
        removed_places.push_back(d->rimind[k]);
        ++freed;
      }
      continue;
    }
    d->rimtype[w] = d->rimtype[k];
    d->rimbeg[w] = d->rimbeg[k];
    d->rimcnt[w] = d->rimcnt[k];
    if (d->rimind) d->rimind[w] = d->rimind[k];
    if (d->rimname) d->rimname[w] = d->rimname[k];
    ++w;
  }
  d->nrims = w;
  d->nfreerows -= freed;
  // A free row that leaves the combined order of the rows moves the later
  // free rows up one place.
  for (int k = 0; k < d->nfreerows && !removed_places.empty(); ++k) {
    int before = 0;
    for (int p : removed_places) before += p < d->rimind[k];
    d->rimind[k] -= before;
  }
  return entries;
}

int rev_rim_name_room(RevReader *r, int count) {
  ProblemData *d = r->lp->data;
  const int64_t need = static_cast<int64_t>(kRevRimNameReserve) * count;
  const int64_t room = rim_names(d) ? lp_rim_names_room(d, need) : 0;
  if (room >= need) return 0;
  return rev_error(r, ZLV_ERR_RIM_NAMES_NEED_SPACE_CHARACTERS, static_cast<int>(need),
                   static_cast<int>(room < 0 ? 0 : room));
}

int rev_add_rim(RevReader *r, int type, const char *name, const std::vector<int> &ind,
                const std::vector<double> &val) {
  ProblemData *d = r->lp->data;
  if (!d->rimtype || !d->rimbeg || !d->rimcnt || !d->rimmatind || d->nrims >= d->rimspace) {
    return rev_line_error(r, ZLV_ERR_MORE_EXTRA_RIM_VECTORS, d->rimspace);
  }
  const int count = static_cast<int>(ind.size());
  const int at = rim_place(r, count);
  if (at < 0) return at;
  put_entries(d, at, ind.data(), val.data(), ind.size());
  const int k = d->nrims++;
  d->rimtype[k] = type;
  d->rimbeg[k] = at;
  d->rimcnt[k] = count;
  if (d->rimind) d->rimind[k] = -1;
  if (rim_names(d)) {
    // The room was made in array order: the name goes after the last one.
    char *p = d->rimnamestore;
    for (int q = 0; q < k; ++q) {
      if (d->rimname[q]) p = std::max(p, d->rimname[q] + std::strlen(d->rimname[q]) + 1);
    }
    std::memcpy(p, name, std::strlen(name) + 1);
    d->rimname[k] = p;
  }
  return 0;
}

int rev_set_rim_entries(RevReader *r, int k, const std::vector<int> &ind,
                        const std::vector<double> &val) {
  ProblemData *d = r->lp->data;
  const int count = static_cast<int>(ind.size());
  int at = d->rimbeg[k];
  if (count > d->rimcnt[k]) {
    // The vector moves after the others; packing may drop its old entries,
    // which are written back when the new ones find no room.
    const int b = d->rimbeg[k], old = d->rimcnt[k];
    const std::vector<int> old_ind(d->rimmatind + b, d->rimmatind + b + old);
    const std::vector<double> old_val(d->rimmatval + b, d->rimmatval + b + old);
    d->rimcnt[k] = 0;
    at = rim_place(r, count);
    if (at < 0) {
      const int back = rim_entries_end(d);
      put_entries(d, back, old_ind.data(), old_val.data(), old_ind.size());
      d->rimbeg[k] = back;
      d->rimcnt[k] = old;
      return at;
    }
  }
  put_entries(d, at, ind.data(), val.data(), ind.size());
  d->rimbeg[k] = at;
  d->rimcnt[k] = count;
  return 0;
}
