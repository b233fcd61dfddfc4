// Network files: the NET and DIMACS readers (formats, warnings, errors with
// their lines), the writers and their round trip, and basis files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "net_fixture.h"

namespace {

struct NetFileTest : NetFixture, ::testing::Test {
  MessageCollector results;
  NetFileTest() { results.listen(env, MessageCollector::kResults); }

  std::string path(const std::string &leaf) { return test_tmp_dir() + "/netfile_" + leaf; }

  int read_text(const std::string &text, const std::string &leaf = "in.txt") {
    write_bytes(path(leaf), text);
    return ZLVNETreadcopyprob(env, net, path(leaf).c_str());
  }

  std::vector<double> arc_values(int (*get)(ZLVenv, ZLVnet, double *, int, int)) {
    std::vector<double> v(static_cast<size_t>(net->arc_count));
    if (!v.empty()) {
      EXPECT_EQ(get(env, net, v.data(), 0, net->arc_count - 1), 0);
    }
    return v;
  }

  std::string prob_name() {
    char buf[256];
    int surplus = 0;
    EXPECT_EQ(ZLVNETgetprobname(env, net, buf, sizeof buf, &surplus), 0);
    return buf;
  }
};

TEST_F(NetFileTest, NetFormatSmallestNetwork) {
  ASSERT_EQ(read_text("MINIMIZE NETWORK demo\nARCS\na : s -> t\nENDNETWORK\n"), 0);
  EXPECT_EQ((names(true)), (std::vector<std::string>{"s", "t"}));
  EXPECT_EQ((names(false)), (std::vector<std::string>{"a"}));
  EXPECT_EQ(arc_ends(), (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(arc_values(ZLVNETgetlb), std::vector<double>{0.0});
  EXPECT_EQ(arc_values(ZLVNETgetub), std::vector<double>{1e20});
  EXPECT_EQ(prob_name(), "demo");
  EXPECT_EQ(ZLVNETgetobjsen(env, net), 1);
}

TEST_F(NetFileTest, NetFormatSectionsAndOverrides) {
  ASSERT_EQ(read_text("\\ a comment line\n"
                      "maximize network\n"
                      "SUPPLY\n s : -3\n"
                      "DEMAND\n s : 3\n"
                      "ARCS\n x : s -> t\n y : t -> u\n z : u -> s\n"
                      "OBJECTIVE\n x : 2.5e1\n y : -1D-1\n ghost : 4\n"
                      "BOUNDS\n 3 <= x\n x <= 5\n y free\n 1 <= z <= 7\n ghost = 2\n"
                      "ENDNETWORK\n"),
            0);
  EXPECT_EQ(ZLVNETgetobjsen(env, net), -1);
  EXPECT_EQ(supplies(), (std::vector<double>{-3, 0, 0}));
  EXPECT_EQ(arc_values(ZLVNETgetobj), (std::vector<double>{25, -0.1, 0}));
  EXPECT_EQ(net->arcs[0].cost, -25.0);  // stored times the sense
  EXPECT_EQ(arc_values(ZLVNETgetlb), (std::vector<double>{0, -1e20, 1}));
  EXPECT_EQ(arc_values(ZLVNETgetub), (std::vector<double>{5, 1e20, 7}));
  // The file gave no name after NETWORK: the file name stands in.
  EXPECT_EQ(prob_name(), "netfile_in.txt");
  for (const char *w : {"Supply value for node s overridden near line 6.",
                        "Ignoring objective for unknown arc ghost near line 14.",
                        "Bounds for arc x overridden near line 17.",
                        "Ignoring bounds for unknown arc ghost near line 20."}) {
    EXPECT_NE(warnings.text.find(w), std::string::npos) << w << "\n" << warnings.text;
  }
}

// Files that fail: the status, and a message naming the line.
TEST_F(NetFileTest, ReadErrorsLeaveAnEmptyNetwork) {
  struct Case {
    std::string text;
    int status;
    const char *message;
  } cases[] = {
      {"x\n", ZLV_ERR_NOT_MIN_COST_FLOW, "Not a min-cost flow problem"},
      {"", ZLV_ERR_NOT_MIN_COST_FLOW, ""},
      {"MINIMIZE NETWORK n\nARCS\n a : s -> t\n", ZLV_ERR_BAD_CHARACTER, "near line 4"},
      {"MINIMIZE n\n", ZLV_ERR_BAD_CHARACTER, "near line 1"},
      {"MIN NETWORK\nARCS\n a : s -> [t]\nENDNETWORK\n", ZLV_ERR_BAD_CHARACTER, "near line 3"},
      {"MIN NETWORK\nSUPPLY\n s : 1e38\nENDNETWORK\n", ZLV_ERR_EXPONENT_RANGE,
       "Line 3: Exponent 'e38' out of range"},
      // An entry begun but not finished before a keyword is not dropped:
      // the read fails at the entry's line.
      {"MINIMIZE NETWORK t\nARCS\na : s -> t\nzzz\nENDNETWORK\n", ZLV_ERR_BAD_CHARACTER,
       "near line 4"},
      {"MIN NETWORK\nARCS\n a : s ->\nSUPPLY\n s : 1\nENDNETWORK\n", ZLV_ERR_BAD_CHARACTER,
       "near line 3"},
      {"MIN NETWORK\nARCS\n a : s -> t\nSUPPLY\n s :\nENDNETWORK\n", ZLV_ERR_BAD_CHARACTER,
       "near line 5"},
      {"MIN NETWORK\nARCS\n a : s -> t\nOBJECTIVE\n a\nENDNETWORK\n", ZLV_ERR_BAD_CHARACTER,
       "near line 5"},
      {"MIN NETWORK\nARCS\n a : s -> t\nBOUNDS\n a <=\nENDNETWORK\n", ZLV_ERR_BAD_CHARACTER,
       "near line 5"},
      {"MIN NETWORK\nARCS\n a : s -> t\nBOUNDS\n 2\nARCS\n b : t -> s\nENDNETWORK\n",
       ZLV_ERR_BAD_CHARACTER, "near line 5"},
      {"MIN NETWORK\nARCS\n a : s -> t\nBOUNDS\n 2 <\nENDNETWORK\n", ZLV_ERR_BAD_CHARACTER,
       "near line 5"},
      {"c comment\nx\np min 1 1\n", ZLV_ERR_BAD_CHARACTER, "near line 2"},
      {"c only a comment\n", ZLV_ERR_NET_FILE_EOF, "Unexpected end of network file"},
      {"p cut 2 1\n", ZLV_ERR_NOT_MIN_COST_FLOW, "Line 1:"},
      {"p min 0 1\n", ZLV_ERR_NET_FILE_INCONSISTENT, "Line 1:"},
      {"p min 2 99999999999999999999\n", ZLV_ERR_NET_FILE_INCONSISTENT, "Line 1:"},
      {"p min 2\n", ZLV_ERR_NET_FILE_INCONSISTENT, "Line 1:"},
      {"p min 2 1\nn 3 5\n", ZLV_ERR_NET_FILE_INCONSISTENT, "Line 2:"},
      {"p min 2 1\nn 1 nan\n", ZLV_ERR_NET_FILE_INCONSISTENT, "Line 2:"},
      {"p min 2 1\na 1 3 0 1 1\n", ZLV_ERR_NET_FILE_INCONSISTENT, "Line 2:"},
      {"p min 2 1\na 1 2 0 1\n", ZLV_ERR_NET_FILE_INCONSISTENT, "Line 2:"},
      {"p min 2 1\na 1 2 0 1 1x\n", ZLV_ERR_NET_FILE_INCONSISTENT, "Line 2:"},
      {std::string("p min 2\0\0 1\n", 12), ZLV_ERR_NET_FILE_INCONSISTENT, "Line 1:"},
      {"p min 2 1\nq\n", ZLV_ERR_BAD_CHARACTER, "near line 2"},
      {"p min 2 2\na 1 2 0 1 1\nc\n", ZLV_ERR_NET_FILE_EOF, "Unexpected end"},
      {"p min 2 2\nn 1 1\n", ZLV_ERR_NET_FILE_EOF, "Unexpected end"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    load_diamond();
    errors.text.clear();
    EXPECT_EQ(read_text(c.text), c.status);
    EXPECT_NE(errors.text.find(c.message), std::string::npos) << errors.text;
    EXPECT_EQ(ZLVNETgetnumnodes(env, net), 0);
    EXPECT_EQ(ZLVNETgetnumarcs(env, net), 0);
  }
}

// The file of a lone arc name before ENDNETWORK is refused, naming its line.
TEST_F(NetFileTest, DanglingArcNameIsRefused) {
  EXPECT_EQ(ZLVNETreadcopyprob(env, net, (std::string(ZOLVA_TEST_DATA) +
                                          "/net_dangling_arc_name.net").c_str()),
            ZLV_ERR_BAD_CHARACTER);
  EXPECT_NE(errors.text.find("near line 5"), std::string::npos) << errors.text;
}

// Numbers read as their nearest double, exponents below -37 as their value.
TEST_F(NetFileTest, NetNumbersReadExactly) {
  ASSERT_EQ(read_text("MIN NETWORK\nSUPPLY\n a : 4.10048111e16\n b : 5.89e+26\n"
                      " c : 1e-38\n d : -4.9406564584124654D-324\n e : 0.30000000000000004\n"
                      "ARCS\n x : a -> b\nENDNETWORK\n"),
            0);
  EXPECT_EQ(supplies(), (std::vector<double>{4.10048111e16, 5.89e26, 1e-38,
                                             -4.9406564584124654e-324, 0.30000000000000004}));
}

TEST_F(NetFileTest, DimacsFormat) {
  ASSERT_EQ(read_text("c a comment\n\np max 3 2\nn 1 4\nn 3 -4\ns min\ns max\n"
                      "a 1 2 0 -1 3\nc between arcs\na 2 3 1 9 -2.5\n"),
            0);
  EXPECT_EQ(ZLVNETgetobjsen(env, net), -1);
  EXPECT_EQ(supplies(), (std::vector<double>{4, 0, -4}));
  EXPECT_EQ(arc_ends(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
  EXPECT_EQ(arc_values(ZLVNETgetlb), (std::vector<double>{0, 1}));
  EXPECT_EQ(arc_values(ZLVNETgetub), (std::vector<double>{1e20, 9}));
  EXPECT_EQ(arc_values(ZLVNETgetobj), (std::vector<double>{3, -2.5}));
  EXPECT_EQ(net->arcs[0].cost, -3.0);
  EXPECT_NE(warnings.text.find("Multiple definitions of objective sense"), std::string::npos);
  EXPECT_NE(results.text.find("Nodes 3  Arcs 2\n"), std::string::npos);
  EXPECT_EQ(ZLVNETprimopt(env, net), 0);
  EXPECT_EQ(ZLVNETgetstat(env, net), ZLV_STAT_OPTIMAL);
}

// What a writer wrote reads back into the same network, in either text form,
// plain or compressed, with values that need all 17 digits or lie beyond
// the exponents the NET reader takes.
TEST_F(NetFileTest, WrittenNetworksReadBackExactly) {
  const double third = 1.0 / 3.0;
  const double supply[] = {4 * third, 0, -4 * third, 9.9e38};
  const int tail[] = {0, 1, 0};  // node 3 is touched by no arc
  const int head[] = {1, 2, 2};
  const double lb[] = {1e-40, -1e20, 0.1};
  const double ub[] = {1e20, 1e20, 0.1};
  const double cost[] = {third, -2.5e-300, 123456789.123456789};
  for (int sense : {1, -1}) {
    for (const char *leaf : {"rt.net", "rt.min", "rt.min.gz", "rt.NET.gz"}) {
      SCOPED_TRACE(std::string(leaf) + " sense " + std::to_string(sense));
      ASSERT_EQ(ZLVNETcopynet(env, net, sense, 4, supply, nullptr, 3, tail, head, lb, ub, cost,
                              nullptr),
                0);
      ASSERT_EQ(ZLVNETwriteprob(env, net, path(leaf).c_str(), nullptr), 0);
      ZLVnet back = ZLVNETcreateprob(env, nullptr, "back");
      ASSERT_EQ(ZLVNETreadcopyprob(env, back, path(leaf).c_str()), 0);
      EXPECT_EQ(net_description(back), net_description(net));
      // Node by node in the same order (node 1, of supply 0, came back last
      // from a NET file, whose arcs named it first).
      std::vector<double> was(4), now(4);
      ASSERT_EQ(ZLVNETgetsupply(env, net, was.data(), 0, 3), 0);
      ASSERT_EQ(ZLVNETgetsupply(env, back, now.data(), 0, 3), 0);
      EXPECT_EQ(now, was);
      ZLVNETfreeprob(env, &back);
    }
  }
  const std::string dimacs = read_file(path("rt.min"));
  EXPECT_NE(dimacs.find("p min 4 3\ns max\n"), std::string::npos) << dimacs;
  EXPECT_NE(dimacs.find("a 1 3 0.1 0.1 123456789.12345679\n"),
            std::string::npos)
      << dimacs;
}

// A written network reads back as the same network, or the writer refuses
// before it opens the file: neither file has a word for a NaN or an
// infinite cost or supply, a DIMACS file reads a negative capacity as no
// bound and its problem line counts nodes and arcs above 0, and a NET name
// is one word of its reader.  An infinite lower bound is written as -1e20.
// A problem name that is no NET word is left out (the reader then names
// the network after the file).
TEST_F(NetFileTest, WritersRefuseWhatTheirReadersDoNotTakeBack) {
  const double nan = std::nan("");
  using Edit = std::function<void(NetFileTest &)>;
  auto bounds = [](int arc, char which, double v) {
    return [=](NetFileTest &t) { ASSERT_EQ(ZLVNETchgbds(t.env, t.net, 1, &arc, &which, &v), 0); };
  };
  auto node_name = [](const char *name) {
    return [=](NetFileTest &t) {
      const int node = 2;
      char *names[] = {const_cast<char *>(name)};
      ASSERT_EQ(ZLVNETchgnodename(t.env, t.net, 1, &node, names), 0);
    };
  };
  const int kNumber = ZLV_ERR_NUMBER_NOT_REPRESENTABLE_EXPONENTIAL_NOTATION;
  const struct {
    const char *what;
    Edit edit;
    int net_status, dimacs_status;
  } cases[] = {
      {"NaN supply",
       [](NetFileTest &t) {
         const int node = 1;
         const double v = std::nan("");
         ASSERT_EQ(ZLVNETchgsupply(t.env, t.net, 1, &node, &v), 0);
       },
       kNumber, kNumber},
      {"infinite cost",
       [](NetFileTest &t) {
         const int arc = 0;
         const double v = HUGE_VAL;
         ASSERT_EQ(ZLVNETchgobj(t.env, t.net, 1, &arc, &v), 0);
       },
       kNumber, kNumber},
      {"NaN lower bound", bounds(1, 'L', nan), kNumber, kNumber},
      {"negative upper bound", bounds(2, 'B', -5), 0, kNumber},
      {"infinite lower bound", bounds(3, 'L', -HUGE_VAL), 0, 0},
      {"name with a blank", node_name("n 3"), ZLV_ERR_NOT_VALID_IDENTIFIER, 0},
      {"keyword as a name", node_name("Min"), ZLV_ERR_NOT_VALID_IDENTIFIER, 0},
      {"name with a sign", node_name("n-3"), ZLV_ERR_NOT_VALID_IDENTIFIER, 0},
      {"problem name with a sign",
       [](NetFileTest &t) {
         ZLVNETfreeprob(t.env, &t.net);
         t.net = ZLVNETcreateprob(t.env, nullptr, "a-b");
         t.load_diamond();
       },
       0, 0},
      {"no arcs",
       [](NetFileTest &t) {
         ASSERT_EQ(ZLVNETdelarcs(t.env, t.net, 0, t.net->arc_count - 1), 0);
       },
       0, ZLV_ERR_NOT_MIN_COST_FLOW},
  };
  for (const auto &c : cases) {
    for (const char *leaf : {"check.net", "check.min"}) {
      SCOPED_TRACE(std::string(c.what) + " in " + leaf);
      ZLVNETfreeprob(env, &net);
      net = ZLVNETcreateprob(env, nullptr, "net");
      load_diamond();
      c.edit(*this);
      const std::string file = path(leaf);
      std::remove(file.c_str());
      errors.text.clear();
      const int expected = leaf[6] == 'n' ? c.net_status : c.dimacs_status;
      EXPECT_EQ(ZLVNETwriteprob(env, net, file.c_str(), nullptr), expected) << errors.text;
      if (expected != 0) {
        EXPECT_NE(errors.text.find("is not written"), std::string::npos) << errors.text;
        EXPECT_FALSE(std::ifstream(file).good());
        continue;
      }
      ZLVnet back = ZLVNETcreateprob(env, nullptr, "back");
      EXPECT_EQ(ZLVNETreadcopyprob(env, back, file.c_str()), 0) << errors.text;
      for (int a = 0; a < net->arc_count; ++a)
        if (net->arcs[a].lb == -HUGE_VAL) net->arcs[a].lb = -1e20;  // as written
      // A DIMACS file holds no names (its nodes come back with default ones).
      if (leaf[6] == 'm') net_clear_names(net);
      EXPECT_EQ(net_description(back), net_description(net));
      ZLVNETfreeprob(env, &back);
    }
  }
}

TEST_F(NetFileTest, NetLayout) {
  // One arc with default bounds still gets its bounds line; zero costs are
  // left out, while every node is listed with its supply, in order (the
  // reader numbers the nodes as they come).
  const int tail[] = {0}, head[] = {1};
  ASSERT_EQ(ZLVNETcopynet(env, net, 1, 2, nullptr, nullptr, 1, tail, head, nullptr, nullptr,
                          nullptr, nullptr),
            0);
  ASSERT_EQ(ZLVNETwriteprob(env, net, path("one.net").c_str(), nullptr), 0);
  EXPECT_EQ(read_file(path("one.net")),
            "MINIMIZE NETWORK net\nSUPPLY\nn1 : 0\nn2 : 0\nARCS\na1 : n1 -> n2\nOBJECTIVE\nBOUNDS\n"
            "0 <= a1\nENDNETWORK\n");
  // Default names were made only for the writing.
  EXPECT_EQ(net->node_names->count, 0);
  load_diamond();
  ASSERT_EQ(ZLVNETwriteprob(env, net, path("diamond.net").c_str(), "NET"), 0);
  const std::string text = read_file(path("diamond.net"));
  EXPECT_NE(text.find("SUPPLY\nn1 : 4\nn2 : 0\nn3 : 0\nn4 : -4\nARCS\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("OBJECTIVE\na1 : 1\na2 : 4\na3 : 1\na5 : 2\nBOUNDS\n"), std::string::npos);
  EXPECT_NE(text.find("BOUNDS\n0 <= a1 <= 3\n1 <= a2 <= 5\n0 <= a3 <= 2\n0 <= a4 <= 1\n"
                      "0 <= a5 <= 9\nENDNETWORK\n"),
            std::string::npos)
      << text;
  // Free and fixed arcs keep their indented forms.
  const int t2[] = {0, 1}, h2[] = {1, 0};
  const double lb2[] = {-1e20, 2}, ub2[] = {1e20, 2};
  ASSERT_EQ(ZLVNETcopynet(env, net, 1, 2, nullptr, nullptr, 2, t2, h2, lb2, ub2, nullptr, nullptr),
            0);
  ASSERT_EQ(ZLVNETwriteprob(env, net, path("two.net").c_str(), nullptr), 0);
  const std::string two = read_file(path("two.net"));
  EXPECT_NE(two.find("BOUNDS\n a1 free\n a2 = 2\nENDNETWORK\n"), std::string::npos) << two;
}

TEST_F(NetFileTest, WriteFormats) {
  load_diamond();
  struct Case {
    const char *leaf;
    const char *format;
    int status;
  } cases[] = {
      {"w.lp", nullptr, 0},          {"w.mps", nullptr, 0},        {"w.sav", nullptr, 0},
      {"w.x", "MPS", 0},             {"w.long", nullptr, ZLV_ERR_BAD_FILETYPE},
      {"noext", nullptr, ZLV_ERR_BAD_FILETYPE}, {"w.net", "NETS", ZLV_ERR_BAD_FILETYPE},
      {"w.net", "XY", ZLV_ERR_BAD_FILETYPE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.leaf);
    EXPECT_EQ(ZLVNETwriteprob(env, net, path(c.leaf).c_str(), c.format), c.status);
  }
  // The LP form holds the network as flow balance rows.
  ZLVlp lp = ZLVcreateprob(env, nullptr, "lp");
  ASSERT_EQ(ZLVreadcopyprob(env, lp, path("w.lp").c_str(), nullptr), 0);
  EXPECT_EQ(ZLVgetnumrows(env, lp), 4);
  EXPECT_EQ(ZLVgetnumcols(env, lp), 5);
  ASSERT_EQ(ZLVprimopt(env, lp), 0);
  double lp_obj = 0, net_obj = 0;
  ASSERT_EQ(ZLVgetobjval(env, lp, &lp_obj), 0);
  ZLVfreeprob(env, &lp);
  ASSERT_EQ(ZLVNETprimopt(env, net), 0);
  ASSERT_EQ(ZLVNETgetobjval(env, net, &net_obj), 0);
  EXPECT_NEAR(lp_obj, net_obj, 1e-9);
  // A network without name has none to give the LP; a directory cannot be written.
  ZLVnet unnamed = ZLVNETcreateprob(env, nullptr, nullptr);
  EXPECT_EQ(ZLVNETwriteprob(env, unnamed, path("u.lp").c_str(), nullptr), ZLV_ERR_NULL_POINTER);
  ZLVNETfreeprob(env, &unnamed);
  EXPECT_EQ(ZLVNETwriteprob(env, net, test_tmp_dir().c_str(), "NET"), ZLV_ERR_FILE_WRITE_OPEN);
}

TEST_F(NetFileTest, LpFormsOfSelfLoopsAndRefusedNames) {
  // Two nodes and one loop at the first: two 'E' rows and an empty column,
  // in every LP form.
  const double supply[] = {0, 0};
  const int tail[] = {0}, head[] = {0};
  const double cost[] = {3};
  ASSERT_EQ(ZLVNETcopynet(env, net, 1, 2, supply, nullptr, 1, tail, head, nullptr, nullptr, cost,
                          nullptr),
            0);
  ZLVlp lp = ZLVcreateprob(env, nullptr, "loops");
  ASSERT_EQ(ZLVcopynettolp(env, lp, net), 0);
  EXPECT_EQ(ZLVgetnumrows(env, lp), 2);
  EXPECT_EQ(ZLVgetnumcols(env, lp), 1);
  EXPECT_EQ(ZLVgetnumnz(env, lp), 0);
  char sense[2] = {};
  ASSERT_EQ(ZLVgetsense(env, lp, sense, 0, 1), 0);
  EXPECT_EQ(std::string(sense, 2), "EE");
  ZLVfreeprob(env, &lp);
  for (const char *leaf : {"loops.mps", "loops.lp", "loops.sav"}) {
    SCOPED_TRACE(leaf);
    ASSERT_EQ(ZLVNETwriteprob(env, net, path(leaf).c_str(), nullptr), 0);
    ZLVlp back = ZLVcreateprob(env, nullptr, "back");
    ASSERT_EQ(ZLVreadcopyprob(env, back, path(leaf).c_str(), nullptr), 0);
    EXPECT_EQ(ZLVgetnumnz(env, back), 0);
    ZLVfreeprob(env, &back);
  }
  EXPECT_EQ(errors.text, "");
  // A name the LP writer refuses: its status, reported once, as the writer
  // words it.
  load_diamond();
  char bad[] = "$n3";
  char *node_names[] = {bad};
  const int node[] = {2};
  ASSERT_EQ(ZLVNETchgnodename(env, net, 1, node, node_names), 0);
  errors.text.clear();
  EXPECT_EQ(ZLVNETwriteprob(env, net, path("bad.mps").c_str(), nullptr),
            ZLV_ERR_NOT_VALID_IDENTIFIER);
  EXPECT_EQ(occurrences(errors.text, "'$n3'"), 1) << errors.text;
  EXPECT_EQ(errors.text.find("not valid identifier"), std::string::npos) << errors.text;
}

TEST_F(NetFileTest, BasisFileRoundTrip) {
  load_diamond();
  EXPECT_EQ(ZLVNETbasewrite(env, net, path("b.bas").c_str()), ZLV_ERR_NO_BASIS);
  pretend_solved(NET_OPTIMAL);
  ASSERT_EQ(ZLVNETbasewrite(env, net, path("b.bas").c_str()), 0);
  EXPECT_EQ(read_file(path("b.bas")),
            "NAME          net  Iterations 0  Rows 4  Cols 5\n"
            " XL a1        n2      \n XL a3        n3      \n UL a5      \nENDATA\n");
  std::vector<int> astat(5), nstat(4);
  ASSERT_EQ(ZLVNETgetbase(env, net, astat.data(), nstat.data()), 0);
  load_diamond();
  ASSERT_EQ(ZLVNETreadcopybase(env, net, path("b.bas").c_str()), 0);
  EXPECT_EQ(net->status, NET_BASIS_GIVEN);
  for (int a = 0; a < 5; ++a) EXPECT_EQ(net->arcs[a].status, astat[a]) << a;
  EXPECT_EQ(net->node_names->count, 0);
  EXPECT_EQ(ZLVNETbasewrite(env, net, ""), ZLV_ERR_NO_FILENAME);
}

}  // namespace
