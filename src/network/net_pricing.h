// Pricing schemes of the network simplex: which nonbasic arc enters.
//
// The arcs are priced in blocks: with m arcs the block length b is 15
// (m < 1000), 25 (m <= 9999), 50 (m <= 99999) or 100.  The schemes 1, 2
// and 3 interleave their blocks: the stride is m / b (1 when m < b), and
// block k holds arcs k, k + stride, k + 2 stride, ... so that each block
// samples the whole arc range.  The default scheme (0) is the partial one
// over blocks of consecutive arcs, b or 1.5 sqrt(m) of them, whichever is
// more: block k holds arcs k b .. k b + b - 1.
// A block of consecutive arcs is read from memory in order, where an
// interleaved one costs a cache miss per arc on a large network (pricing
// took a quarter of the solve time there); on the NETGEN networks every
// scheme also needed fewer iterations with such blocks.
//
// The violation of an arc is its reduced cost dj at the lower bound, -dj at
// the upper bound, and for a free nonbasic arc the more negative of the two;
// basic and fixed arcs are never candidates.  A violation below -tolerance
// makes an arc a candidate.
#pragma once

#include "network/net_problem.h"

// What the default scheme reads of an arc, in a compact copy of its own:
// a scan then reads 17 bytes per arc in two sequential streams instead of
// half of each 40-byte arc record.
struct NetPriceArc {
  double cost;
  int32_t tail;
  int32_t head;
};

struct NetCandidate {
  int arc;
  double violation;
};

struct NetPricing {
  // Prepares the state for the network's arcs; 0 or ZLV_ERR_NO_MEMORY.
  int (*init)(NetPricing *p, const NetProblem *net, double tolerance);
  // The entering arc and its violation, or -1 when no arc prices out.
  int (*choose)(NetPricing *p, const NetProblem *net, double *violation);
  // Frees the scheme's arrays (not the record).
  void (*release)(NetPricing *p);
  void (*set_tolerance)(NetPricing *p, double tolerance);

  int next_block;
  int stride;      // number of blocks
  int contiguous;  // 1: blocks of consecutive arcs, 0: interleaved
  int keep;  // b: entries the sorted list keeps between calls
  double tolerance;
  NetCandidate *list;  // candidate lists; null for the partial scheme
  int count;           // entries in use
  int capacity;
  int full;  // the plain list has wrapped around
  // The default scheme's copy of the arcs' costs, ends and statuses (null
  // for the others), kept in step by netpricing_arc_changed and
  // netpricing_costs_changed.
  NetPriceArc *arcs;
  unsigned char *status;
};

// Tells the pricing that arc j changed its status (a pivot changes the
// entering arc and the tree arc that leaves).
inline void netpricing_arc_changed(NetPricing *p, const NetProblem *net, int j) {
  if (p->status && j >= 0) p->status[j] = static_cast<unsigned char>(net->arcs[j].status);
}
// Tells the pricing that the nodes were renumbered (the arcs' ends changed).
void netpricing_nodes_moved(NetPricing *p, const NetProblem *net);
// Tells the pricing that the costs were scaled or restored.
void netpricing_costs_changed(NetPricing *p, const NetProblem *net);

// Block length and stride for m arcs.
int netpricing_block_length(int m);
int netpricing_stride(int m);

// The scheme of the pricing parameter (0 partial over consecutive blocks,
// 1 partial, 2 candidate list, else sorted candidate list), or null with
// *status ZLV_ERR_NO_MEMORY.
NetPricing *netpricing_create(int pricing, int *status);
void netpricing_free(NetPricing **p);
// Moves the k entries with the smallest violations to the front of list
// (in no particular order).
void netpricing_select_smallest(NetCandidate *list, int n, int k);
