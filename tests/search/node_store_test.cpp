// Node storage: which nodes a spill takes, compressed and raw blocks, node
// files and their directory, pruning of blocks, damaged node images, and a
// whole search run under a tiny memory limit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "env/env.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/core/warm_start.h"
#include "search/tree/node.h"
#include "search/tree/node_file.h"
#include "search/tree/node_image.h"
#include "search/tree/node_store.h"
#include "search/tree/tree.h"
#include "search_fixture.h"

namespace {

namespace fs = std::filesystem;

// A packed node of 104 + 4 words image bytes; its words are zeros (they
// compress) or random (they do not).
Node *image_node(int sequence, double bound, int words, bool random) {
  Node *node = node_create();
  node->sequence = sequence;
  node->bound = bound;
  node->kind = 'T';
  node->word_count = words;
  node->words = mem_calloc_n<uint32_t>(static_cast<size_t>(words));
  // The seed is the sequence number, so a second call with the same arguments builds an identical
  // node. drain() relies on this to check nodes that have been through a block.
  std::mt19937 gen(static_cast<unsigned>(sequence));
  // When random is false the loop does not run and the words keep the zeros of the calloc. The
  // order of the gen() calls here and below is part of the expected content.
  for (int k = 0; random && k < words; ++k) node->words[k] = gen();
  if (random) {  // figures without repeats too
    node->infeas_sum = gen();
    node->estimate = gen();
    node->parent_objective = gen();
    node->branch_value = gen();
    node->depth = static_cast<int>(gen() % 1000);
    node->branch_column = static_cast<int>(gen() % 1000);
    node->parent_number = static_cast<int>(gen() % 1000);
  }
  return node;
}

// Owns the environment, the scratch directory and the one search state that the helpers work on.
// The tree hangs off that state, so a test that calls make() twice must destroy the first tree in
// between.
struct NodeStoreTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector results;
  SearchState state{};
  fs::path dir;
  Environment *E() { return reinterpret_cast<Environment *>(fx.env); }
  void SetUp() override {
    results.listen(fx.env, MessageCollector::kResults);
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/zlvtestXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // The tree goes before the directory, because its node files live below it. Tests that destroy
    // the tree themselves pass through here a second time.
    tree_destroy(E(), &state);
    fs::remove_all(dir);
  }
  // A best-bound tree that never spills by itself (no work-memory limit).
  void make(int mode) {
    ASSERT_EQ(
        tree_create(E(), &state, 0, NODE_SELECT_BEST_BOUND, 1, {1e75, 1e75, mode, dir.c_str()}), 0);
  }
  // Pools nodes 1 .. count with bound = sequence and 1000-byte images.
  void fill(int count, bool random) {
    // With bound equal to sequence, best-bound selection must return 1, 2, 3 and so on, and the
    // nodes with the largest keys are the last ones inserted. Each image is 104 + 4 * 224 = 1000
    // bytes, which keeps the block sizes in the tests round.
    for (int s = 1; s <= count; ++s) {
      Node *node = image_node(s, s, 224, random);
      ASSERT_EQ(node_serial_size(node), 1000u);
      // The node is not freed here: drain() gets it back from the tree and frees it.
      ASSERT_EQ(tree_insert(E(), &state, &node, node->bound), 0);
    }
  }
  // Sequences in selection order; every node's words checked against its seed.
  std::vector<int> drain(bool random) {
    std::vector<int> order;
    Node *node = nullptr;
    // An error from tree_select ends the loop just as an empty tree does, so callers compare the
    // whole returned order to notice nodes that did not come back.
    while (tree_select(&state, &node) == 0 && node) {
      Node *expect = image_node(node->sequence, node->bound, 224, random);
      EXPECT_EQ(node->word_count, 224);
      EXPECT_EQ(std::memcmp(node->words, expect->words, 224 * 4), 0) << node->sequence;
      EXPECT_EQ(node->depth, expect->depth);
      EXPECT_EQ(node->estimate, expect->estimate);
      node_free(&expect);
      order.push_back(node->sequence);
      node_free(&node);
    }
    return order;
  }
};

TEST_F(NodeStoreTest, SpillTakesTheQuarterWithLargestKeysAndReadsThemBack) {
  // Zeros compress and are held compressed; random words are stored raw.
  for (bool random : {false, true}) {
    SCOPED_TRACE(random ? "random words" : "zero words");
    make(1);
    fill(12, random);
    const double before = tree_memory_in_use(state.tree);
    ASSERT_EQ(nodestore_spill(E(), state.tree, 0.0), 0);
    SearchTree *t = state.tree;
    // A quarter of 12 nodes is 3, the sequences 10, 11 and 12. The block therefore has 3 * 1000
    // raw bytes, and its key is the smallest bound in it, 10.
    ASSERT_EQ(t->block_count, 1);
    EXPECT_EQ(t->blocks[0].nodes, 3);
    EXPECT_EQ(t->blocks[0].raw_size, 3000);
    EXPECT_DOUBLE_EQ(t->blocks[0].bound_key, 10.0);
    // Compares two truth values: zero words must be stored in fewer than 3000 bytes, random words
    // must not.
    EXPECT_EQ(t->blocks[0].stored_size < 3000, !random);
    // Spilled nodes leave the pool, 12 - 3 = 9, but still count as nodes of the tree.
    EXPECT_EQ(tree_pool_count(t), 9);
    EXPECT_EQ(tree_node_count(t), 12);
    EXPECT_DOUBLE_EQ(nodestore_min_bound(t), 10.0);
    EXPECT_LT(tree_memory_in_use(t), before);
    std::vector<int> all(12);
    for (int s = 0; s < 12; ++s) all[s] = s + 1;
    // Nodes 10 to 12 can only appear in their place if selection reads the block back once its key
    // is the best one left.
    EXPECT_EQ(drain(random), all);
    EXPECT_EQ(t->nodes_in_blocks, 0);
    EXPECT_DOUBLE_EQ(tree_stored_bytes(t), 0.0);
    // The next pass calls make() on the same state, so this tree has to go first.
    tree_destroy(E(), &state);
  }
}

TEST_F(NodeStoreTest, NothingSpillsInMemoryModeOrFromAnEmptyPool) {
  // Memory mode: a zero work-memory limit and many nodes still spill nothing.
  ASSERT_EQ(tree_create(E(), &state, 0, NODE_SELECT_BEST_BOUND, 1, {0.0, 1e75, 0, dir.c_str()}), 0);
  fill(40, false);
  EXPECT_EQ(state.tree->block_count, 0);
  tree_destroy(E(), &state);
  // An empty pool has nothing to spill, whatever its own bytes count.
  make(3);
  EXPECT_EQ(nodestore_spill(E(), state.tree, 0.0), 0);
  EXPECT_EQ(state.tree->block_count, 0);
  // A spill that finds no nodes must not create the node directory either, even in a mode that
  // writes files.
  EXPECT_EQ(state.tree->node_dir, nullptr);
}

TEST_F(NodeStoreTest, NodeFilesLiveInTheirOwnDirectoryAndLeaveWithIt) {
  make(2);
  fill(40, true);
  // The first spill takes bounds 31 to 40 into zlv0. The second draws on the 30 nodes left in the
  // pool, so zlv1 holds only bounds up to 30.
  ASSERT_EQ(nodestore_spill(E(), state.tree, 0.0), 0);
  ASSERT_EQ(nodestore_spill(E(), state.tree, 0.0), 0);
  SearchTree *t = state.tree;
  ASSERT_NE(t->node_dir, nullptr);
  // A copy of the path, since it is still needed after tree_destroy at the end of the test.
  const fs::path nd = t->node_dir;
  EXPECT_EQ(nd.parent_path(), dir);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(nd.filename().string().rfind("zlv", 0), 0u);
  EXPECT_NE(results.text.find("Began writing nodes to disk (directory " + nd.string() +
                              " created)\n"),
            std::string::npos);
  ASSERT_EQ(t->block_count, 2);
  // In this mode the block's bytes are in its file and no copy stays in memory.
  EXPECT_EQ(t->blocks[0].data, nullptr);
  EXPECT_EQ(fs::file_size(nd / "zlv0"), 10000u);  // a quarter of 40 nodes, raw
  EXPECT_TRUE(fs::exists(nd / "zlv1"));
  // Pruning drops the block of bounds 31 .. 40 with its file; reading back
  // the other removes its file too.
  EXPECT_EQ(tree_prune(t, 30.5), 10);
  EXPECT_FALSE(fs::exists(nd / "zlv0"));
  Node *node = nullptr;
  for (int k = 0; k < 30; ++k) {
    ASSERT_EQ(tree_select(&state, &node), 0);
    node_free(&node);
  }
  EXPECT_FALSE(fs::exists(nd / "zlv1"));
  // A file left behind goes with the directory.
  fill(40, true);
  ASSERT_EQ(nodestore_spill(E(), state.tree, 0.0), 0);
  // Numbering goes on after zlv0 and zlv1 although both files are gone: block numbers are not
  // reused within a tree.
  EXPECT_TRUE(fs::exists(nd / "zlv2"));
  tree_destroy(E(), &state);
  EXPECT_FALSE(fs::exists(nd));
}

TEST(NodeFile, NameJoinsDirectoryAndBlockNumber) {
  char name[64];
  nodefile_name("./zlvAB12cd", 7, name, sizeof name);
  EXPECT_STREQ(name, "./zlvAB12cd/zlv7");
}

TEST(NodeImage, RoundTripsAndRefusesDamage) {
  Node *node = image_node(5, 2.5, 3, true);
  node->direction = 'U';
  node->binary_mode = 1;
  node->warm_start = warmstart_create();
  const double norms[] = {1.5, 2.5};
  const int head[] = {0, -2};
  ASSERT_EQ(warmstart_set_dual(node->warm_start, 2, norms, head), 0);
  const size_t size = node_serial_size(node);
  // The fixed part, three words of 4 bytes, and two dual entries of 12 bytes each: a double norm
  // and an int head.
  ASSERT_EQ(size, 104u + 12u + 24u);
  std::vector<unsigned char> image(size);
  node_serialize(node, image.data());
  Node back{};
  ASSERT_EQ(node_deserialize(&back, image.data(), size), 0);
  EXPECT_EQ(back.sequence, 5);
  EXPECT_EQ(back.direction, 'U');
  EXPECT_EQ(std::memcmp(back.words, node->words, 12), 0);
  ASSERT_NE(back.warm_start, nullptr);
  EXPECT_EQ(back.warm_start->dual_head[1], -2);
  // back is a local and did not come from node_create, so just the two parts that deserialization
  // allocated for it are freed.
  mem_free(back.words);
  warmstart_free(&back.warm_start);
  // Each damage is refused before anything is allocated from it.
  struct Damage {
    const char *what;
    // Byte position in this image of 140 bytes. The 12 in 92 + 12 is the three words, which lie
    // ahead of the dual count and shift it. A word count of 1000 would need 4000 bytes, and a dual
    // count of 7 would need 84 where 24 are left.
    size_t offset;
    int32_t value;
  } damages[] = {{"size beyond the data", 0, 10000}, {"size below the fixed part", 0, 50},
                 {"negative word count", 52, -1},    {"word count past the size", 52, 1000},
                 {"negative dual count", 92 + 12, -3}, {"dual count past the size", 92 + 12, 7},
                 {"kind", 88, 'Q'}};
  for (const Damage &d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<unsigned char> bad = image;
    // The kind is a single byte. Writing four would also change its neighbours, and the refusal
    // might then be due to one of them.
    if (d.offset == 88)
      bad[88] = static_cast<unsigned char>(d.value);
    else
      std::memcpy(bad.data() + d.offset, &d.value, 4);
    // Starts zeroed for each damage, so a null words pointer afterwards shows that no array was
    // allocated.
    Node out{};
    EXPECT_EQ(node_deserialize(&out, bad.data(), size), ZLV_ERR_TRE_TOO_SHORT);
    EXPECT_EQ(out.words, nullptr);
  }
  // One byte short: the size stored at the front of the undamaged image now exceeds the data
  // given.
  EXPECT_EQ(node_deserialize(&back, image.data(), size - 1), ZLV_ERR_TRE_TOO_SHORT);
  node_free(&node);
}

using SpillSearchTest = MipFixture;

TEST_F(SpillSearchTest, TinyMemoryLimitSpillsAndEndsAtTheSameOptimum) {
  const DenseLp model = hard_knapsack();
  const std::string ctype(24, 'B');
  load(model, ctype.c_str());
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_SELECT, NODE_SELECT_BEST_BOUND), 0);
  // The reference run, made before the work-memory limit is lowered, gives the optimum that each
  // mode has to reproduce.
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  double expected = 0.0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &expected), 0);
  char tmpl[] = "/tmp/zlvspillXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    // Without this, the disk message of mode 2 would still be found when mode 3 is checked.
    results.text.clear();
    load(model, ctype.c_str());
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_WORK_MEMORY, 1e-5), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_FILE_IND, mode), 0);
    ASSERT_EQ(ZLVsetstrparam(env(), ZLV_PARAM_WORK_DIR, tmpl), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_DISPLAY, 1), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 0.0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, expected, 1e-6);
    // Mode 1 keeps its blocks in memory, so the message about writing to disk may appear for modes
    // 2 and 3 only.
    EXPECT_EQ(results.text.find("Began writing nodes to disk") != std::string::npos, mode >= 2);
    // The tree belongs to the problem, so the problem must be freed before the directory can be
    // expected to be empty.
    ZLVfreeprob(env(), &lp);
    EXPECT_TRUE(fs::is_empty(tmpl));  // node-file directories go with the tree
  }
  fs::remove_all(tmpl);
}

}  // namespace
