// Flow path cuts on small networks given as dense balance rows: a two-row
// path and the cut it gives, the rows a path cannot pass through, and the
// limits on a path's growth.
#include "cuts/flowpath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A network: balance rows over flow columns and binary switches.
struct Network {
  std::vector<std::vector<double>> rows;
  std::vector<double> rhs;
  std::string sense, ctype;
  std::vector<double> lb, ub, x;
  std::vector<int> partner;

  // Sparse copies the path search reads.
  std::vector<int> rbeg, rend, rind, cbeg, ccnt, cind;
  std::vector<double> rval, cval;

  PathProblem problem() {
    const int m = static_cast<int>(rows.size()), n = static_cast<int>(x.size());
    rbeg.clear();
    rend.clear();
    rind.clear();
    rval.clear();
    cbeg.clear();
    ccnt.clear();
    cind.clear();
    cval.clear();
    for (int i = 0; i < m; ++i) {
      rbeg.push_back(static_cast<int>(rind.size()));
      for (int j = 0; j < n; ++j)
        if (rows[i][j] != 0.0) {
          rind.push_back(j);
          rval.push_back(rows[i][j]);
        }
      rend.push_back(static_cast<int>(rind.size()));
    }
    for (int j = 0; j < n; ++j) {
      cbeg.push_back(static_cast<int>(cind.size()));
      for (int i = 0; i < m; ++i)
        if (rows[i][j] != 0.0) {
          cind.push_back(i);
          cval.push_back(rows[i][j]);
        }
      ccnt.push_back(static_cast<int>(cind.size()) - cbeg.back());
    }
    PathProblem P;
    P.n = n;
    P.rows = m;
    P.lb = lb.data();
    P.ub = ub.data();
    P.x = x.data();
    P.rhs = rhs.data();
    P.ctype = ctype.data();
    P.sense = sense.data();
    P.partner = partner.data();
    P.rbeg = rbeg.data();
    P.rend = rend.data();
    P.rind = rind.data();
    P.rval = rval.data();
    P.matbeg = cbeg.data();
    P.matcnt = ccnt.data();
    P.matind = cind.data();
    P.matval = cval.data();
    return P;
  }
};

// Node A takes y0 from outside (switch z0) and sends y1 to node B; A keeps
// 2 units, B 3.  At y0 = 5, z0 = 0.97 the path A, B gives y0 <= 5 z0.
Network two_nodes() {
  Network w;
  w.rows = {{1, -1, 0, 0}, {0, 1, 0, 0}};
  w.rhs = {2, 3};
  w.sense = "EE";
  w.ctype = "CCBB";
  w.lb = {0, 0, 0, 0};
  w.ub = {10, 10, 1, 1};
  w.x = {5, 3, 0.97, 0.3};
  w.partner = {2, 3, -1, -1};
  return w;
}

struct PathCut {
  std::vector<int> ind;
  std::vector<double> val;
  double rhs = 0.0;
  int length = 0;
};

PathCut separate(Network &w, int start) {
  const PathProblem P = w.problem();
  FlowPathWork work;
  PathCut c;
  EXPECT_EQ(flowpath_separate(work, P, start, {0.1, 2, kPathMaxLength}, c.ind, c.val, &c.rhs), 0);
  c.length = static_cast<int>(work.path.size());
  return c;
}

TEST(FlowPath, TwoRowPathGivesTheSwitchedDemand) {
  Network w = two_nodes();
  const PathCut c = separate(w, 0);
  EXPECT_EQ(c.length, 2);
  EXPECT_EQ(c.ind, (std::vector<int>{0, 2}));
  EXPECT_EQ(c.val, (std::vector<double>{1, -5}));
  EXPECT_DOUBLE_EQ(c.rhs, 0);
}

// Rows a path cannot use, and a path that stops at its first row.
TEST(FlowPath, NoCut) {
  struct Case {
    const char *name;
    void (*change)(Network &);
  };
  const Case cases[] = {
      {"coefficient 2", [](Network &w) { w.rows[0][1] = -2; }},
      {"'G' row", [](Network &w) { w.sense[0] = 'G'; }},
      {"binary in the row", [](Network &w) { w.rows[0][3] = 1; }},
      // The first row's score exceeds 0.1: a path of one row.
      {"one row", [](Network &w) { w.x[2] = 0.9; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Network w = two_nodes();
    c.change(w);
    EXPECT_TRUE(separate(w, 0).ind.empty());
  }
}

// A chain of nodes each keeping a little: the path grows while its score
// stays small, and never beyond ten rows.
TEST(FlowPath, PathStopsAtTenRows) {
  const int nodes = 14;
  Network w;
  const int n = nodes + 2;  // flows y0 .. y_nodes, switch z of y0
  for (int k = 0; k < nodes; ++k) {
    std::vector<double> row(n, 0.0);
    row[k] = 1;
    row[k + 1] = -1;
    w.rows.push_back(row);
    w.rhs.push_back(0.001);
    w.sense += 'E';
  }
  w.ctype = std::string(nodes + 1, 'C') + "B";
  w.lb.assign(n, 0);
  w.ub.assign(n, 100);
  w.ub[n - 1] = 1;
  w.partner.assign(n, -1);
  w.partner[0] = n - 1;
  for (int k = 0; k <= nodes; ++k) w.x.push_back(1.0 - 0.001 * k);
  w.x.push_back(0.99999);
  const PathCut c = separate(w, 0);
  EXPECT_EQ(c.length, kPathMaxLength);
}

}  // namespace
