// The three pricing schemes of the network simplex: partial pricing over
// blocks, a candidate list, and a candidate list that keeps its best
// entries.
#include "network/net_pricing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "env/mem.h"
#include "network/net_tree.h"

namespace {

// Arcs prices are compared with: an improvement must exceed this.
constexpr double kPriceMargin = 1e-10;

// The default scheme's blocks hold this many times sqrt(m) arcs (at least
// the interleaved schemes' block length).  From the crash start, blocks of
// 1.5 sqrt(m) took 8-16% fewer iterations than sqrt(m) on the NETGEN
// networks of 16,384 to 65,536 nodes and 0-8% less time; 2 sqrt(m) took
// fewer iterations still but more time.
constexpr double kConsecutiveBlockFactor = 1.5;

// The sign that turns an arc's reduced cost into its violation, by status:
// dj at the lower bound, -dj at the upper, none (0) for basic and fixed
// arcs; free arcs are taken apart.
constexpr double kViolationSign[] = {1.0, 0.0, -1.0, 0.0, 0.0};

// Violation of arc j as the list schemes see it (0: not a candidate).  The
// reduced cost is computed for every arc, so that the mix of statuses costs
// no mispredicted branches.
inline double list_violation(const NetProblem *net, int j) {
  const NetArc &a = net->arcs[j];
  const double dj = a.cost - net->potential[a.tail] + net->potential[a.head];
  if (a.status == NET_ARC_FREE_ZERO) return dj > -kPriceMargin ? -dj : dj;
  const auto status = static_cast<unsigned>(a.status);
  return status < std::size(kViolationSign) ? kViolationSign[status] * dj : 0.0;
}

int common_init(NetPricing *p, const NetProblem *net, double tolerance, int capacity) {
  const int m = net->arc_count;
  p->next_block = 0;
  p->keep = netpricing_block_length(m);
  // Consecutive blocks are cheap to scan: the default scheme takes at least
  // kConsecutiveBlockFactor sqrt(m) arcs (sqrt(m) halved the iterations on
  // the large NETGEN networks).
  if (p->contiguous) {
    const double length = kConsecutiveBlockFactor * std::sqrt(static_cast<double>(m));
    p->keep = std::max(p->keep, static_cast<int>(length));
  }
  p->stride = p->contiguous ? std::max(1, (m + p->keep - 1) / p->keep) : netpricing_stride(m);
  p->tolerance = tolerance;
  p->count = 0;
  p->full = 0;
  mem_free(p->list);
  p->capacity = capacity;
  if (capacity == 0) return 0;
  p->list = mem_alloc_n<NetCandidate>(static_cast<size_t>(capacity));
  return p->list ? 0 : ZLV_ERR_NO_MEMORY;
}

void release(NetPricing *p) {
  mem_free(p->list);
  mem_free(p->arcs);
  mem_free(p->status);
  p->count = p->capacity = 0;
}

void set_tolerance(NetPricing *p, double tolerance) { p->tolerance = tolerance; }

int partial_init(NetPricing *p, const NetProblem *net, double tolerance) {
  return common_init(p, net, tolerance, 0);
}

int consecutive_init(NetPricing *p, const NetProblem *net, double tolerance) {
  mem_free(p->arcs);
  mem_free(p->status);
  const auto m = static_cast<size_t>(net->arc_count);
  p->arcs = mem_alloc_n<NetPriceArc>(m == 0 ? 1 : m);
  p->status = mem_alloc_n<unsigned char>(m == 0 ? 1 : m);
  if (!p->arcs || !p->status) return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < net->arc_count; ++j) {
    const NetArc &a = net->arcs[j];
    p->arcs[j] = {a.cost, a.tail, a.head};
    p->status[j] = static_cast<unsigned char>(a.status);
  }
  return common_init(p, net, tolerance, 0);
}

// The interleaved partial scheme: the best arc past the tolerance in the
// first block that holds one (-1 when no arc prices out).  A block whose
// violations all lie within the tolerance does not end the scan: stopping
// there would call a run optimal or infeasible while a later block still
// held a candidate.
int interleaved_choose(NetPricing *p, const NetProblem *net, double *violation) {
  const int m = net->arc_count;
  double best = -p->tolerance;
  int candidate = -1;
  const int first = p->next_block;
  int block = first;
  do {
    for (int j = block; j < m; j += p->stride) {
      const int status = net->arcs[j].status;
      double h;
      if (status == NET_ARC_AT_LOWER) {
        h = net_reduced_cost(net, j);
      } else if (status == NET_ARC_AT_UPPER) {
        h = -net_reduced_cost(net, j);
      } else if (status == NET_ARC_FREE_ZERO) {
        const double dj = net_reduced_cost(net, j);
        h = dj + kPriceMargin < best ? dj : -dj;
      } else {
        continue;
      }
      if (h + kPriceMargin < best) {
        best = h;
        candidate = j;
      }
    }
    block = (block + 1) % p->stride;
  } while (candidate < 0 && block != first);
  p->next_block = block;
  if (candidate < 0) return -1;
  *violation = best;
  return candidate;
}

// Multipliers of dj that make an arc's violation, by status: dj at the
// lower bound, -dj at the upper, none for basic and fixed arcs (a free arc,
// -|dj|, is taken apart).  A block scan without a branch on the mix of
// statuses, which would be mispredicted.
constexpr double kDjFactor[] = {1.0, 0.0, -1.0, 0.0, 0.0};

// The default scheme: the best arc past the tolerance in the first block
// of consecutive arcs that holds one (-1 when no arc prices out).  A
// violation counts only when it beats the best by more than 1e-10.
int consecutive_choose(NetPricing *p, const NetProblem *net, double *violation) {
  const int m = net->arc_count;
  const double *pi = net->potential;
  double best = -p->tolerance;
  int candidate = -1;
  const int first = p->next_block;
  int block = first;
  do {
    const int begin = block * p->keep;
    const int end = std::min(m, begin + p->keep);
    for (int j = begin; j < end; ++j) {
      const NetPriceArc &a = p->arcs[j];
      const double dj = a.cost - pi[a.tail] + pi[a.head];
      const unsigned status = p->status[j];
      double h = status < std::size(kDjFactor) ? kDjFactor[status] * dj : 0.0;
      if (status == NET_ARC_FREE_ZERO) h = -std::fabs(dj);  // rare: well predicted
      if (h + kPriceMargin < best) {
        best = h;
        candidate = j;
      }
    }
    block = (block + 1) % p->stride;
  } while (candidate < 0 && block != first);
  p->next_block = block;
  if (candidate < 0) return -1;
  // The ratio test starts from the entering arc's record and its ends'
  // tree links: fetched now, while the caller still returns.
  const NetPriceArc &a = p->arcs[candidate];
  __builtin_prefetch(&net->arcs[candidate]);
  __builtin_prefetch(&net->links[a.tail]);
  __builtin_prefetch(&net->links[a.head]);
  __builtin_prefetch(&net->nodes[a.tail]);
  __builtin_prefetch(&net->nodes[a.head]);
  *violation = best;
  return candidate;
}

// Keeps the listed arcs that still price out, in order, with their new
// violations; the best of them becomes the candidate.  Returns the count kept.
int rescan(NetPricing *p, const NetProblem *net, double threshold, double *best, int *candidate) {
  int kept = 0;
  for (int i = 0; i < p->count; ++i) {
    const int arc = p->list[i].arc;
    const double h = list_violation(net, arc);
    // Written in place at once (kept <= i), counted only when it prices out.
    p->list[kept] = {arc, h};
    kept += h < threshold;
    if (h < *best) {
      *best = h;
      *candidate = arc;
    }
  }
  return kept;
}

// Scans blocks from the saved one, passing every arc that prices out to
// add(arc, h), until a candidate exists or every block was seen once.
// Stopping at the first block once any candidate exists bounds what one
// call adds to one block of arcs.
template <typename Add>
void scan_blocks(NetPricing *p, const NetProblem *net, double threshold, double *best,
                 int *candidate, Add add) {
  const int m = net->arc_count;
  const int first = p->next_block;
  int block = first;
  do {
    for (int j = block; j < m; j += p->stride) {
      const double h = list_violation(net, j);
      if (h >= threshold) continue;
      add(j, h);
      if (h < *best) {
        *best = h;
        *candidate = j;
      }
    }
    block = (block + 1) % p->stride;
  } while (*candidate < 0 && block != first);
  p->next_block = block;
}

int list_init(NetPricing *p, const NetProblem *net, double tolerance) {
  return common_init(p, net, tolerance, 2 * netpricing_block_length(net->arc_count));
}

int list_choose(NetPricing *p, const NetProblem *net, double *violation) {
  const double threshold = -p->tolerance;
  double best = threshold;
  int candidate = -1;
  const int kept = rescan(p, net, threshold, &best, &candidate);
  int k = kept >= p->capacity ? 0 : kept;
  bool wrapped = false;
  scan_blocks(p, net, threshold, &best, &candidate, [&](int arc, double h) {
    p->list[k++] = {arc, h};
    if (k == p->capacity) {
      wrapped = true;
      k = 0;
    }
  });
  p->full = wrapped || kept >= p->capacity;
  p->count = p->full ? p->capacity : std::max(k, kept);
  if (candidate >= 0) *violation = best;
  return candidate;
}

int sorted_init(NetPricing *p, const NetProblem *net, double tolerance) {
  const int m = net->arc_count;
  const int b = netpricing_block_length(m);
  return common_init(p, net, tolerance, b + m / netpricing_stride(m) + 1);
}

int sorted_choose(NetPricing *p, const NetProblem *net, double *violation) {
  const double threshold = -p->tolerance;
  double best = threshold;
  int candidate = -1;
  int count = rescan(p, net, threshold, &best, &candidate);
  if (count > p->keep) {
    netpricing_select_smallest(p->list, count, p->keep);
    count = p->keep;
  }
  scan_blocks(p, net, threshold, &best, &candidate, [&](int arc, double h) {
    if (count < p->capacity) p->list[count++] = {arc, h};
  });
  p->count = count;
  if (candidate >= 0) *violation = best;
  return candidate;
}

}  // namespace

int netpricing_block_length(int m) {
  if (m < 1000) return 15;
  if (m <= 9999) return 25;
  if (m <= 99999) return 50;
  return 100;
}

int netpricing_stride(int m) {
  const int b = netpricing_block_length(m);
  return m < b ? 1 : m / b;
}

NetPricing *netpricing_create(int pricing, int *status) {
  auto *p = mem_calloc_n<NetPricing>(1);
  if (!p) {
    *status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  if (pricing == 0 || pricing == 1) {
    p->init = pricing == 0 ? consecutive_init : partial_init;
    p->choose = pricing == 0 ? consecutive_choose : interleaved_choose;
    p->contiguous = pricing == 0;
  } else if (pricing == 2) {
    p->init = list_init;
    p->choose = list_choose;
  } else {
    p->init = sorted_init;
    p->choose = sorted_choose;
  }
  p->release = release;
  p->set_tolerance = set_tolerance;
  *status = 0;
  return p;
}

void netpricing_free(NetPricing **p) {
  if (!p || !*p) return;
  (*p)->release(*p);
  mem_free(*p);
}

void netpricing_costs_changed(NetPricing *p, const NetProblem *net) {
  if (!p->arcs) return;
  for (int j = 0; j < net->arc_count; ++j) p->arcs[j].cost = net->arcs[j].cost;
}

void netpricing_nodes_moved(NetPricing *p, const NetProblem *net) {
  if (!p->arcs) return;
  for (int j = 0; j < net->arc_count; ++j) {
    p->arcs[j].tail = net->arcs[j].tail;
    p->arcs[j].head = net->arcs[j].head;
  }
}

void netpricing_select_smallest(NetCandidate *list, int n, int k) {
  if (k <= 0 || k >= n) return;
  std::nth_element(list, list + k - 1, list + n, [](const NetCandidate &a, const NetCandidate &b) {
    return a.violation < b.violation;
  });
}
