// Finding the network rows of an LP and building the network from them.
//
// Rows are taken one at a time (in index order, or by increasing entry
// count) and accepted while the rows accepted so far can still be given
// factors that leave every column with at most one +1 and one -1.  The
// factors live in a union-find whose components are rows joined through
// shared columns: each row stores its factor relative to its parent, and
// the scale of a row is the product of the factors up to its component's
// root.
#include "network/net_extract.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "env/channel.h"
#include "env/param.h"
#include "env/run_options.h"
#include "network/net_build.h"
#include "problem/problem.h"
#include "problem/valid.h"

namespace {

constexpr double kKeepTol = 1e-13;       // smaller entries are left out
constexpr double kCoefTol = 1e-8;        // coefficient and factor comparisons
constexpr double kInfiniteBound = 9e19;  // LP bounds beyond are infinite

struct RowEntry {
  int col;
  double val;
};

// Row-wise copy of the kept entries of the columns 0..ncols-1.
struct RowCopy {
  // Holds one entry more than there are rows: row r owns entries[beg[r]] up to but not including
  // entries[beg[r + 1]].
  std::vector<int> beg;
  std::vector<RowEntry> entries;
  int count(int r) const { return beg[r + 1] - beg[r]; }
};

// Turns the column-wise matrix into row lists in two passes, first counting and then filling.
// Columns are visited in rising order, so each row's entries come out sorted by column.
RowCopy row_copy(const ProblemData *d, int ncols) {
  RowCopy rc;
  const int m = d->nrows;
  rc.beg.assign(static_cast<size_t>(m) + 1, 0);
  // Both passes go through this one filter, so the counts match the entries written; a different
  // test in either pass would make rows run into each other.
  auto kept_entries = [d](int j, auto visit) {
    for (int k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
      if (std::fabs(d->matval[k]) > kKeepTol) visit(d->matind[k], d->matval[k]);
    }
  };
  // Counts go one slot up so that the running sum leaves each row's start in place: rows with 2, 0
  // and 1 entries give beg = 0, 2, 2, 3.
  for (int j = 0; j < ncols; ++j) kept_entries(j, [&](int r, double) { ++rc.beg[r + 1]; });
  for (int r = 0; r < m; ++r) rc.beg[r + 1] += rc.beg[r];
  rc.entries.resize(static_cast<size_t>(rc.beg[m]));
  std::vector<int> next(rc.beg.begin(), rc.beg.end() - 1);
  for (int j = 0; j < ncols; ++j) {
    kept_entries(j, [&](int r, double v) { rc.entries[static_cast<size_t>(next[r]++)] = {j, v}; });
  }
  return rc;
}

// Union-find with multiplicative weights over the rows.
struct Components {
  // A parent of -1 marks a row not yet accepted; make must run on a row before find may be called
  // on it. size is kept up to date at roots only, and path is scratch space of find, kept to reuse
  // its memory.
  std::vector<int> parent, size, path;
  std::vector<double> factor;

  explicit Components(int m) : parent(m, -1), size(m, 0), factor(m, 1.0) {}

  void make(int r) {
    parent[r] = r;
    size[r] = 1;
    factor[r] = 1.0;
  }
  // The root of r's component; every row on the way then hangs directly
  // under the root with the product of the factors it passed.
  int find(int r) {
    path.clear();
    int root = r;
    while (parent[root] != root) {
      path.push_back(root);
      root = parent[root];
    }
    double product = 1.0;
    // Runs from the row nearest the root back to r, so each factor becomes the product of all
    // those above it. With factors 2 at r and 3 at its parent, the parent keeps 3 and r gets 6.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      product *= factor[*it];
      factor[*it] = product;
      parent[*it] = root;
    }
    return root;
  }
  double scale(int r) {
    // find has to come first: only after its compression is factor[r] relative to the root and not
    // to some row in between.
    const int root = find(r);
    return r == root ? 1.0 : factor[r];
  }
  // Joins two roots; ratio is the scale of second's root over first's.
  void unite(int first, int second, double ratio) {
    // The smaller component goes under the larger, which keeps the paths short. When second stays
    // the root the relation is read the other way round: a ratio of -2 is stored as -0.5 on first.
    // The ratio must not be zero.
    if (size[first] < size[second]) {
      parent[first] = second;
      factor[first] = 1.0 / ratio;
      size[second] += size[first];
    } else {
      parent[second] = first;
      factor[second] = ratio;
      size[first] += size[second];
    }
  }
};

// How far a column is taken by accepted rows: uses runs from 0 to 2. The first row and its
// unscaled coefficient stay recorded after the second use, because the column's scale is computed
// from them.
struct ColumnUse {
  int uses = 0;
  int first_row = -1;
  double first_coef = 0.0;
};

// The state of the row selection.
struct Selection {
  RowCopy rows;
  Components comp;
  std::vector<ColumnUse> cols;
  std::vector<char> accepted, empty;

  Selection(const ProblemData *d, int ncols)
      : rows(row_copy(d, ncols)), comp(d->nrows), cols(ncols), accepted(d->nrows, 0),
        empty(d->nrows, 0) {}

  // Column scale: unit coefficient in its first row once that row is scaled.
  double col_scale(int c) {
    // Computed afresh on each call, since joining components changes row scales. The column must
    // have at least one use. A first coefficient of 2 in a row of scale -0.5 gives a column scale
    // of -1.
    return 1.0 / (cols[c].first_coef * comp.scale(cols[c].first_row));
  }
};

// Compares absolutely first, then relative to the larger value: 1000000 and 1000000.001 differ by
// far more than kCoefTol, but relatively by only 1e-9, so they count as equal.
bool factors_differ(double a, double b) {
  const double diff = std::fabs(a - b);
  if (diff < kCoefTol) return false;
  if (a == 0.0 || b == 0.0) return true;
  return diff / std::fmax(std::fabs(a), std::fabs(b)) >= kCoefTol;
}

// Whether row r can join the rows accepted so far.
bool row_fits(Selection &s, int r, int mode) {
  std::vector<std::pair<int, double>> root_factor;
  for (int k = s.rows.beg[r]; k < s.rows.beg[r + 1]; ++k) {
    const RowEntry &e = s.rows.entries[static_cast<size_t>(k)];
    // Below mode 2 only coefficients of +1 and -1 are accepted, so no real scaling arises, at most
    // a change of sign.
    if (mode < 2 && std::fabs(std::fabs(e.val) - 1.0) >= kCoefTol) return false;
    const ColumnUse &use = s.cols[e.col];
    if (use.uses == 2) return false;
    if (use.uses == 0) continue;
    const double f = s.col_scale(e.col) * e.val;
    // Mode 0 also rules out sign changes: the two coefficients of a column must already be
    // opposite, which leaves every accepted row at scale 1.
    if (mode == 0 && std::fabs(f + 1.0) >= kCoefTol) return false;
    const int root = s.comp.find(use.first_row);
    bool seen = false;
    for (const auto &rf : root_factor) {
      if (rf.first != root) continue;
      if (factors_differ(rf.second, f)) return false;
      seen = true;
    }
    if (!seen) root_factor.emplace_back(root, f);
  }
  return true;
}

// Requires that row_fits has just approved r. The row starts as a component of its own with scale
// 1 and is joined to the component of each column it shares.
void accept_row(Selection &s, int r) {
  s.accepted[r] = 1;
  s.comp.make(r);
  for (int k = s.rows.beg[r]; k < s.rows.beg[r + 1]; ++k) {
    const RowEntry &e = s.rows.entries[static_cast<size_t>(k)];
    ColumnUse &use = s.cols[e.col];
    if (use.uses == 1) {
      const double g = s.col_scale(e.col);
      // Chosen so that the column's second scaled coefficient becomes -1. With a first coefficient
      // of 2 in a row of scale 1 and 4 in this row, g is 0.5 and the ratio -0.5, and 0.5 * -0.5 *
      // 4 = -1.
      const double ratio = -1.0 / (e.val * s.comp.scale(r) * g);
      const int first = s.comp.find(use.first_row), second = s.comp.find(r);
      // Equal roots mean an earlier column of this row already joined the two; row_fits has
      // checked that the fixed scales suit this column too.
      if (first != second) s.comp.unite(first, second, ratio);
      use.uses = 2;
    } else {
      use = {1, r, e.val};
    }
  }
}

std::vector<int> row_order(const RowCopy &rows, int m, int order_mode) {
  std::vector<int> order(static_cast<size_t>(m));
  std::iota(order.begin(), order.end(), 0);
  if (order_mode != 1) {
    // The stable sort keeps index order among rows with equally many entries, so the selection is
    // reproducible.
    std::stable_sort(order.begin(), order.end(),
                     [&rows](int a, int b) { return rows.count(a) < rows.count(b); });
  }
  return order;
}

// A greedy pass, so the order decides which rows get in. A refused row is not tried again: columns
// only gain uses and components only grow, so it would not fit later either.
void select_rows(Selection &s, const NetExtraction &ext, int m) {
  for (int r : row_order(s.rows, m, ext.order_mode)) {
    if (s.rows.count(r) == 0) {
      s.empty[r] = 1;
    } else if (row_fits(s, r, ext.coefficient_mode)) {
      accept_row(s, r);
    }
  }
}

// The row senses, ranged rows as equalities (their range column carries the
// range).
char row_sense(const ProblemData *d, int r) { return d->sense[r] == 'R' ? 'E' : d->sense[r]; }

// What the network is built from once the rows are chosen.
struct Layout {
  std::vector<double> row_scale;  // per LP row (accepted rows only)
  std::vector<double> col_scale;  // per LP column (used columns only)
  std::vector<int> row_node;      // node of each LP row, -1 outside
  int extra = -1;                 // node index of the extra node
};

// Fixes the numbering of the network. Arcs are the used columns in index order, then one slack per
// accepted inequality row, coded -1 - r (row 3 gives -4). Nodes are the extra node, if needed,
// then the accepted rows.
void build_maps(Selection &s, const ProblemData *d, NetExtraction *ext, Layout *lay) {
  const int m = d->nrows, ncols = ext->columns;
  bool extra = false;
  ext->arc_map.clear();
  for (int j = 0; j < ncols; ++j) {
    if (s.cols[j].uses == 0) continue;
    ext->arc_map.push_back(j);
    // A column with a single entry in the chosen rows lacks one end, which the extra node
    // supplies; slack arcs need it for the same reason.
    extra = extra || s.cols[j].uses == 1;
  }
  for (int r = 0; r < m; ++r) {
    if (s.accepted[r] && row_sense(d, r) != 'E') {
      ext->arc_map.push_back(-1 - r);
      extra = true;
    }
  }
  ext->node_map.clear();
  lay->row_node.assign(static_cast<size_t>(m), -1);
  if (extra) {
    lay->extra = 0;
    ext->node_map.push_back(kNetExtraNode);
  }
  for (int r = 0; r < m; ++r) {
    if (!s.accepted[r]) continue;
    lay->row_node[r] = static_cast<int>(ext->node_map.size());
    ext->node_map.push_back(r);
  }
  ext->arcs = static_cast<int>(ext->arc_map.size());
  // Taken before the refused and the empty rows are appended below, so node_map is longer than the
  // node count whenever such rows exist.
  ext->nodes = static_cast<int>(ext->node_map.size());
  for (int r = 0; r < m; ++r) {
    if (!s.accepted[r] && !s.empty[r]) ext->node_map.push_back(r);
  }
  for (int r = 0; r < m; ++r) {
    if (s.empty[r]) ext->node_map.push_back(r);
  }
  // Scales are read only now, with the selection complete, because each union could still change
  // them.
  lay->row_scale.assign(static_cast<size_t>(m), 0.0);
  for (int r = 0; r < m; ++r) {
    if (s.accepted[r]) lay->row_scale[r] = s.comp.scale(r);
  }
  lay->col_scale.assign(static_cast<size_t>(ncols), 0.0);
  for (int j = 0; j < ncols; ++j) {
    if (s.cols[j].uses > 0) lay->col_scale[j] = s.col_scale(j);
  }
}

// The arrays of the network, in the order the building functions take them.
struct NetArrays {
  std::vector<double> supply, lb, ub, cost;
  std::vector<int> tail, head;
  std::vector<std::string> node_names, arc_names;
};

// Scaling a column by o replaces its variable x by x / o, so bounds are divided and costs
// multiplied. With o = 0.5, an upper bound of 10 becomes 20 and a cost of 4 becomes 2, and 20 * 2
// = 10 * 4. Infinite bounds are caught first so that the division cannot make them look finite.
double scaled_bound(double bound, double o) {
  if (bound < -kInfiniteBound) return -kNetInfinity;
  if (bound > kInfiniteBound) return kNetInfinity;
  return bound / o;
}

void column_arc(const ProblemData *d, const Layout &lay, int j, NetArrays *a) {
  // The sign is dropped so that lower and upper bounds keep their roles; it shows in the arc's
  // direction instead, a positive scaled entry marking the tail and a negative one the head.
  const double o = std::fabs(lay.col_scale[j]);
  int tail = -1, head = -1;
  for (int k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) {
    const int r = d->matind[k];
    // Must skip the same small entries as row_copy, or a column could gain an end that the
    // selection never counted.
    if (lay.row_node[r] < 0 || std::fabs(d->matval[k]) <= kKeepTol) continue;
    const double v = o * lay.row_scale[r] * d->matval[k];
    if (v > 0.0 && tail < 0) tail = lay.row_node[r];
    if (v < 0.0 && head < 0) head = lay.row_node[r];
  }
  a->tail.push_back(tail < 0 ? lay.extra : tail);
  a->head.push_back(head < 0 ? lay.extra : head);
  a->lb.push_back(scaled_bound(d->lb[j], o));
  a->ub.push_back(scaled_bound(d->ub[j], o));
  a->cost.push_back(o * d->obj[j]);
}

void slack_arc(const ProblemData *d, const Layout &lay, int r, NetArrays *a) {
  // A 'G' row subtracts its slack, so the arc enters the row's node; an 'L' row adds it, so the
  // arc leaves. A negative row scale swaps the two: an 'L' row with scale -1 has its slack arc
  // entering.
  const bool into_row = (lay.row_scale[r] > 0.0) == (row_sense(d, r) == 'G');
  a->tail.push_back(into_row ? lay.extra : lay.row_node[r]);
  a->head.push_back(into_row ? lay.row_node[r] : lay.extra);
  a->lb.push_back(0.0);
  a->ub.push_back(kNetInfinity);
  a->cost.push_back(0.0);
}

void network_arrays(const ProblemData *d, NetExtraction *ext, const Layout &lay, bool names,
                    NetArrays *a) {
  a->supply.assign(static_cast<size_t>(ext->nodes), 0.0);
  double total = 0.0;
  for (int v = 0; v < ext->nodes; ++v) {
    const int r = ext->node_map[v];
    if (r < 0) continue;
    a->supply[v] = lay.row_scale[r] * d->rhs[r];
    total += a->supply[v];
  }
  // Every arc takes from one node what it gives to another, so the supplies must sum to zero; the
  // extra node balances the rest.
  if (lay.extra >= 0) a->supply[lay.extra] = -total;
  for (int arc : ext->arc_map) {
    if (arc >= 0) {
      column_arc(d, lay, arc, a);
    } else {
      slack_arc(d, lay, -1 - arc, a);
    }
  }
  if (!names) return;
  for (int r : ext->node_map) {
    // node_map goes on with rows outside the network, which get no name here.
    if (static_cast<int>(a->node_names.size()) == ext->nodes) break;
    a->node_names.emplace_back(r < 0 ? " dummy" : d->rowname[r]);
  }
  for (int arc : ext->arc_map) {
    const int r = arc < 0 ? -1 - arc : -1;
    // Range columns take the name of their row, as slack arcs do.
    if (arc >= ext->structural) {
      a->arc_names.emplace_back(d->rowname[ext->range_row[arc - ext->structural]]);
    } else {
      a->arc_names.emplace_back(arc >= 0 ? d->colname[arc] : d->rowname[r]);
    }
  }
}

// The pointers lead into the strings themselves, so names must outlive them and stay unchanged
// while they are in use.
std::vector<char *> name_pointers(std::vector<std::string> &names) {
  std::vector<char *> p;
  for (std::string &s : names) p.push_back(s.data());
  return p;
}

int build_network(Environment *env, const ProblemData *d, NetExtraction *ext, const Layout &lay,
                  NetProblem *net, bool names) {
  NetArrays a;
  network_arrays(d, ext, lay, names, &a);
  net_reset(env, net);
  // Assigned directly, without the negation of stored costs that net_change_sense does, so it has
  // to happen before the arcs go in.
  net->sense = d->objsen;
  int st = net_resize(env, net, ext->nodes, ext->arcs);
  std::vector<char *> node_names = name_pointers(a.node_names);
  std::vector<char *> arc_names = name_pointers(a.arc_names);
  if (st == 0) {
    // Nodes go in before arcs: net_add_arcs would create missing nodes itself, but without these
    // supplies and names.
    st = net_add_nodes(env, net, ext->nodes, a.supply.data(), names ? node_names.data() : nullptr);
  }
  if (st == 0) {
    st = net_add_arcs(env, net, ext->arcs, a.tail.data(), a.head.data(), a.lb.data(), a.ub.data(),
                      a.cost.data(), names ? arc_names.data() : nullptr);
  }
  return st;
}

void report_extraction(Environment *env, const NetExtraction &ext) {
  if (!run_general(env)->lp_display) return;
  bool slacks = false;
  for (int arc : ext.arc_map) slacks = slacks || arc < 0 || arc >= ext.structural;
  ZLVmsg(env->results_channel, "Extracted network with %d nodes", ext.nodes);
  ZLVmsg(env->results_channel, " and %d arcs", ext.arcs);
  if (slacks) ZLVmsgstr(env->results_channel, ", including slacks");
  ZLVmsgstr(env->results_channel, ".\n");
}

void record_range_rows(const ProblemData *d, NetExtraction *ext) {
  ext->range_row.clear();
  // The first matrix entry of a range column names the row it belongs to, so each range column
  // must have one.
  for (int j = ext->structural; j < ext->columns; ++j) ext->range_row.push_back(d->matind[d->matbeg[j]]);
}

}  // namespace

// Level 1 takes rows in index order with mode 0, level 2 by entry count with mode 1, and any other
// level by entry count with mode 2.
void net_extraction_set_level(NetExtraction *ext, int level) {
  ext->order_mode = level == 1 ? 1 : 0;
  ext->coefficient_mode = level == 1 ? 0 : (level == 2 ? 1 : 2);
  ext->stop_flag = 0;
}

int network_extract(Environment *env, NetExtraction *ext, Problem *lp, NetProblem *net,
                    bool take_names) {
  const ProblemData *d = lp->data;
  net_extraction_set_level(ext, run_general(env)->net_extract);
  ext->rows = d->nrows;
  ext->structural = d->ncols;
  ext->columns = d->ncols_rng;
  ext->nodes = ext->arcs = 0;
  ext->node_map.clear();
  ext->arc_map.clear();
  record_range_rows(d, ext);
  Selection s(d, ext->columns);
  select_rows(s, *ext, d->nrows);
  // With no row accepted the result is 0 with zero nodes and arcs, and net is left as it was;
  // callers have to look at the counts, not just the status.
  if (std::find(s.accepted.begin(), s.accepted.end(), 1) == s.accepted.end()) return 0;
  Layout lay;
  build_maps(s, d, ext, &lay);
  const bool names = take_names && lp_has_rownames(lp) && lp_has_colnames(lp);
  int st = build_network(env, d, ext, lay, net, names);
  if (st == 0) report_extraction(env, *ext);
  if (st == 0 && d->name) st = net_set_name(env, net, d->name);
  // Zero counts also make the index mappings below refuse every index after a failure, though the
  // maps themselves stay filled.
  if (st != 0) ext->nodes = ext->arcs = 0;
  return st;
}

namespace {

int map_indices(const std::vector<int> &map, int limit, int count, int *array,
                auto translate) {
  if (!array) return ZLV_ERR_NULL_POINTER;
  // All indices are tested before the first is replaced, so a refused call leaves the array as it
  // was.
  for (int k = 0; k < count; ++k) {
    if (array[k] < 0 || array[k] >= limit) return ZLV_ERR_INDEX_RANGE;
  }
  for (int k = 0; k < count; ++k) array[k] = translate(map[array[k]]);
  return 0;
}

}  // namespace

int netext_map_arcs(const NetExtraction *ext, int count, int *array) {
  if (!ext) return ZLV_ERR_NULL_POINTER;
  return map_indices(ext->arc_map, ext->arcs, count, array, [ext](int j) {
    // Range columns are reported like slacks, as -1 - row: with 5 structural columns, column 6
    // whose range_row entry is 3 gives -4. Slack arcs are already stored in that form and pass
    // through.
    return j >= ext->structural ? -1 - ext->range_row[j - ext->structural] : j;
  });
}

int netext_map_nodes(const NetExtraction *ext, int count, int *array) {
  if (!ext) return ZLV_ERR_NULL_POINTER;
  return map_indices(ext->node_map, ext->nodes, count, array, [](int r) { return r; });
}
