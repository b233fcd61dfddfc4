// Networks found in LP problems: the rows that, after multiplying each by a
// factor, give every column at most one +1 and one -1 become nodes; the
// columns (range columns included) and the slacks of inequality rows become
// arcs, closed by one extra node.  The NetExtraction record keeps the
// correspondence and the factors, so that bases travel both ways.
#pragma once
#include <vector>

#include "network/net_problem.h"

struct Problem;

// Map entry of the extra node in node_map.
constexpr int kNetExtraNode = -3;

struct NetExtraction {
  int rows = 0;     // LP rows at extraction
  int columns = 0;  // LP columns, range columns included
  int structural = 0;  // structural LP columns (range columns follow them)
  int arcs = 0;
  int nodes = 0;
  // Entries 0..nodes-1: the LP row of each node (kNetExtraNode for the extra
  // node); then the LP rows outside the network, rejected ones first.
  std::vector<int> node_map;
  // Per arc: the LP column, or -1-r for the slack of row r.
  std::vector<int> arc_map;
  // The row of each range column (column structural + k).
  std::vector<int> range_row;
  int order_mode = 1;        // 1 natural row order, 0 rows by entry count
  int coefficient_mode = 0;  // 0 +-1 as they stand, 1 rows may be negated, 2 any factor
  int stop_flag = 0;         // the search never stops at the first rejected row
};

// Modes from the extraction level (ZLV_PARAM_NET_EXTRACT): 1 natural order
// and coefficients as they stand, 2 order by entry count and reflection, 3
// order by entry count and scaling.
void net_extraction_set_level(NetExtraction *ext, int level);

// Finds the network of the LP and builds it into net (its contents replaced
// when any row is accepted, else left as they were).  With take_names the
// network takes the LP's names when the LP has row and column names.  The
// LP is read as stored: the caller unscales it first.  0, ZLV_ERR_NO_MEMORY or a status
// of the network building functions.
int network_extract(Environment *env, NetExtraction *ext, Problem *lp, NetProblem *net,
                    bool take_names);

// Carries the LP's start basis to the network as its starting basis
// (ZLVNETcopybase).  0 or the status of the calls.
int net_basis_from_lp(Environment *env, const NetExtraction *ext, Problem *lp, NetProblem *net);
// The network's basis as LP statuses: structural columns and rows.  Columns
// outside the network go to the bound their cost prefers, rows outside it
// are basic.  With both arrays null the result is installed as the LP's
// start basis (ZLVcopybase).  0 or the status of the calls.
int net_basis_to_lp(Environment *env, const NetExtraction *ext, NetProblem *net, Problem *lp,
                    int *cstat, int *rstat);

// Replace each of count arc (node) indices in array by its map entry: ZLV_ERR_NULL_POINTER
// without an array, ZLV_ERR_INDEX_RANGE for an index outside the arcs (nodes).  An arc of
// a range column maps to the slack of its row (-1-r), as callers know rows,
// not the range columns behind them.
int netext_map_arcs(const NetExtraction *ext, int count, int *array);
int netext_map_nodes(const NetExtraction *ext, int count, int *array);
