// Name table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "env/mem.h"
#include "env/nametab.h"
#include "zolva.h"

namespace {

// A table freed at the end of the test.
struct Table {
  NameTable *t = nullptr;
  Table(int n, int b, bool with_hash) {
    int status = -1;
    // 'x' is the letter that default names such as x1 begin with.
    t = nametab_create(n, b, 'x', with_hash ? 1 : 0, &status);
    EXPECT_EQ(status, 0);
  }
  ~Table() { nametab_free(&t); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // Copies each name, so the list stays valid when the table later moves or changes its pool.
    for (int i = 0; i < nametab_count(t); i++) out.push_back(nametab_name(t, i));
    return out;
  }
  // Every name is found at its own index.
  void expect_findable() const {
    // Holds only for tables without duplicates, since a lookup gives one index per text.
    for (int i = 0; i < nametab_count(t); i++) {
      // Searching with a copy makes the match depend on the characters and not on the address
      // inside the pool.
      std::string copy = nametab_name(t, i);
      EXPECT_EQ(nametab_find(t, copy.c_str()), i) << copy;
    }
  }
};

using Names = std::vector<std::string>;

TEST(NameTable, CreateDefaultsAndLimits) {
  Table f(0, 0, true);
  // A request for nothing still gets room for one name and six bytes; the growth steps keep the
  // same ratio of six bytes per name.
  EXPECT_EQ(f.t->name_capacity, 1);
  EXPECT_EQ(f.t->pool_capacity, 6);
  EXPECT_EQ(f.t->compact, 1);
  // -1 means that no default name has been given yet, so the counter is not running.
  EXPECT_EQ(f.t->next_default, -1);
  EXPECT_EQ(f.t->name_growth, 1000);
  EXPECT_EQ(f.t->pool_growth, 6000);
  EXPECT_EQ(nametab_count(f.t), 0);
  EXPECT_EQ(nametab_count(nullptr), -1);
  EXPECT_EQ(nametab_name(f.t, 0), nullptr);
  EXPECT_EQ(nametab_find(nullptr, "a"), -1);

  int status = 0;
  EXPECT_EQ(nametab_create(kNameTableMaxNames + 1, 0, 'x', 0, &status), nullptr);
  EXPECT_EQ(status, ZLV_ERR_SIZE_LIMITS_TOO_LARGE);
  EXPECT_EQ(nametab_create(0, kNameTableMaxBytes + 1, 'x', 0, &status), nullptr);
  EXPECT_EQ(status, ZLV_ERR_SIZE_LIMITS_TOO_LARGE);

  const char *one[] = {"a"};
  EXPECT_EQ(nametab_add(nullptr, 1, one), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(nametab_add(f.t, -1, one), ZLV_ERR_INDEX_RANGE);
}

TEST(NameTable, HashAndEquality) {
  // Each byte is shifted by 0, 8, 16 or 24 bits in turn and combined by exclusive or, then reduced
  // modulo the second argument. "ab" gives 25185, which is below 1 << 20 and stays unchanged.
  EXPECT_EQ(nametab_hash("ab", 1u << 20), 97u ^ (98u << 8));
  // The fifth byte starts again at shift 0, so 'e' lands on the bits of 'a'.
  EXPECT_EQ(nametab_hash("abcde", UINT32_MAX), (97u ^ (98u << 8) ^ (99u << 16) ^ (100u << 24) ^ 101u));
  // The byte counts as -1, and 0xffffffff modulo 1023 is 3; read as unsigned it would be 255 and
  // land in another bucket.
  EXPECT_EQ(nametab_hash("\xff", 1023), 0xffffffffu % 1023);  // bytes are sign-extended
  EXPECT_EQ(nametab_hash("", 1023), 0u);
  EXPECT_EQ(nametab_equal("ab", "ab"), 1);
  EXPECT_EQ(nametab_equal("ab", "abc"), 0);
}

TEST(NameTable, AddNamedAndDefaultEntries) {
  Table f(0, 0, true);
  const char *list[] = {"a", "", "c"};
  // The empty string asks for a default name. It becomes x1 although it is at index 1, because
  // counting starts with the first default name and not with the first entry.
  ASSERT_EQ(nametab_add(f.t, 3, list), 0);
  EXPECT_EQ(f.names(), (Names{"a", "x1", "c"}));
  f.expect_findable();

  // Default names into an empty table, then the counter follows every name.
  Table g(0, 0, true);
  ASSERT_EQ(nametab_add(g.t, 3, nullptr), 0);
  EXPECT_EQ(g.names(), (Names{"x1", "x2", "x3"}));
  EXPECT_EQ(g.t->next_default, 3);
  const char *foo[] = {"foo"};
  // Once the counter runs, a given name advances it too: foo takes number 4, so the next default
  // names are x5 and x6.
  ASSERT_EQ(nametab_add(g.t, 1, foo), 0);
  EXPECT_EQ(g.t->next_default, 4);
  ASSERT_EQ(nametab_add(g.t, 2, nullptr), 0);
  EXPECT_EQ(g.names(), (Names{"x1", "x2", "x3", "foo", "x5", "x6"}));
  g.expect_findable();

  EXPECT_STREQ(make_default_name(g.t, 0), "x1");
  // The argument is a zero-based index and the name carries index + 1; the entry need not exist,
  // as the table has only six names.
  EXPECT_STREQ(make_default_name(g.t, 41), "x42");
  EXPECT_EQ(make_default_name(g.t, -1), nullptr);
}

TEST(NameTable, GrowthKeepsNamesAndHashKeys) {
  Table f(0, 0, true);
  std::vector<std::string> want;
  for (int i = 0; i < 2500; i++) {
    // 7919 and 10007 have no common factor, so the 2500 numbers are all different, and i = 0 gives
    // the "name_0" looked up below.
    want.push_back("name_" + std::to_string(i * 7919 % 10007));
    const char *one[] = {want.back().c_str()};
    // Adding one name at a time makes the table grow on its own, several times on the way to 2500
    // names.
    ASSERT_EQ(nametab_add(f.t, 1, one), 0);
  }
  EXPECT_EQ(f.names(), want);
  EXPECT_GE(f.t->name_capacity, 2500);
  // Growth may move the pool, and the hash table must then refer to the names at their new place.
  f.expect_findable();
  int status = -1;
  EXPECT_EQ(nametab_find_or_add(f.t, "name_0", &status), 0);
  EXPECT_EQ(status, -1);  // found: status untouched
  EXPECT_EQ(nametab_find_or_add(f.t, "fresh", &status), 2500);
  EXPECT_EQ(status, 0);

  // Doubling below the increment.
  Table g(0, 0, false);
  // In this mode a small request is doubled, 10 names to 20 and 100 bytes to 200, instead of
  // having the fixed growth of 1000 and 6000 added.
  nametab_set_grow_mode(g.t, 2);
  ASSERT_EQ(nametab_grow(g.t, 10, 100), 0);
  EXPECT_EQ(g.t->name_capacity, 20);
  EXPECT_EQ(g.t->pool_capacity, 200);
  // A negative growth is accepted and stored as 0.
  EXPECT_EQ(nametab_set_name_growth(g.t, -5), 0);
  EXPECT_EQ(g.t->name_growth, 0);
}

TEST(NameTable, RequestsBeyondTheLimitsChangeNothing) {
  Table f(4, 10, true);
  const char *ab[] = {"a", "b"};
  ASSERT_EQ(nametab_add(f.t, 2, ab), 0);
  const int cap = f.t->name_capacity, pool = f.t->pool_capacity;
  EXPECT_EQ(nametab_grow(f.t, kNameTableMaxNames + 1, 0), ZLV_ERR_SIZE_LIMITS_TOO_LARGE);
  EXPECT_EQ(nametab_grow(f.t, 0, kNameTableMaxBytes + 1), ZLV_ERR_SIZE_LIMITS_TOO_LARGE);
  // The count alone would be within the limit; together with the two names already there it is
  // beyond it.
  EXPECT_EQ(nametab_add(f.t, kNameTableMaxNames, nullptr), ZLV_ERR_SIZE_LIMITS_TOO_LARGE);
  EXPECT_EQ(f.t->name_capacity, cap);
  EXPECT_EQ(f.t->pool_capacity, pool);
  EXPECT_EQ(f.names(), (Names{"a", "b"}));
}

TEST(NameTable, FindWithoutHashTakesTheLaterName) {
  Table f(0, 0, false);
  const char *list[] = {"p", "q", "p"};
  ASSERT_EQ(nametab_add(f.t, 3, list), 0);
  // Of equal names the highest index wins, here 2 and not 0.
  EXPECT_EQ(nametab_find(f.t, "p"), 2);
  EXPECT_EQ(nametab_find(f.t, "zz"), -1);
  int status = 77;
  // Without a hash table a missing name is not added. Status stays untouched, so the caller has to
  // look at the returned -1.
  EXPECT_EQ(nametab_find_or_add(f.t, "new", &status), -1);
  EXPECT_EQ(status, 77);
  EXPECT_EQ(nametab_count(f.t), 3);
}

TEST(NameTable, ChangeMakesRoomForLongerNames) {
  Table f(0, 0, true);
  const char *two[] = {"a", "b"};
  ASSERT_EQ(nametab_add(f.t, 2, two), 0);
  const int idx[] = {0};
  const char *abc[] = {"abc"};
  // "abc" needs four bytes where "a" had two; written in place it would run over "b".
  ASSERT_EQ(nametab_change(f.t, 1, idx, abc), 0);
  EXPECT_EQ(f.names(), (Names{"abc", "b"}));
  EXPECT_EQ(nametab_find(f.t, "b"), 1);
  EXPECT_EQ(nametab_find(f.t, "a"), -1);
  // Compact 0 says that the pool is no longer known to be free of gaps.
  EXPECT_EQ(f.t->compact, 0);

  // Several growing names (one index twice), shrinking ones and a table
  // whose pool must grow.
  Table g(0, 0, true);
  const char *list[] = {"n0", "n1", "n2", "n3", "n4"};
  ASSERT_EQ(nametab_add(g.t, 5, list), 0);
  // Index 3 comes twice and the changes apply in order, so the name ends as "t3" and "three_long"
  // must no longer be found.
  const int at[] = {3, 1, 3, 4, 0};
  const char *to[] = {"three_long", "one_longer", "t3", "4", "zero____________________"};
  ASSERT_EQ(nametab_change(g.t, 5, at, to), 0);
  EXPECT_EQ(g.names(), (Names{"zero____________________", "one_longer", "n2", "t3", "4"}));
  g.expect_findable();
  EXPECT_EQ(nametab_find(g.t, "three_long"), -1);
  nametab_compact(g.t);
  EXPECT_EQ(g.names(), (Names{"zero____________________", "one_longer", "n2", "t3", "4"}));
  // Each name counts with its terminating zero, 24 + 1 for the first, which makes 44 bytes without
  // gaps.
  EXPECT_EQ(g.t->pool_use, 25 + 11 + 3 + 3 + 2);
  // Compacting moves names within the pool, so lookups are checked again afterwards.
  g.expect_findable();
}

TEST(NameTable, CopyRange) {
  Table f(0, 0, false);
  const char *two[] = {"ab", "c"};
  ASSERT_EQ(nametab_add(f.t, 2, two), 0);
  char *ptr[2] = {nullptr, nullptr};
  char store[3] = {'?', '?', '?'};
  int surplus = 0;
  EXPECT_EQ(nametab_copy_range(f.t, ptr, store, 3, &surplus, 0, 1), ZLV_ERR_ARRAY_TOO_SHORT);
  // "ab" and "c" need 3 + 2 = 5 bytes and 3 are given, so surplus is -2. The name that fits is
  // delivered, and the pointer of the other is left alone.
  EXPECT_EQ(surplus, -2);
  EXPECT_STREQ(ptr[0], "ab");
  EXPECT_EQ(ptr[1], nullptr);
  EXPECT_EQ(nametab_copy_range(f.t, ptr, store, 3, nullptr, 0, 1), 0);

  char big[8];
  EXPECT_EQ(nametab_copy_range(f.t, ptr, big, 8, &surplus, 1, 1), 0);
  EXPECT_EQ(surplus, 6);
  // Pointers are stored from ptr[0] on, whatever index the range begins with.
  EXPECT_STREQ(ptr[0], "c");
  // Size query: no store, no space.
  EXPECT_EQ(nametab_copy_range(f.t, ptr, nullptr, 0, &surplus, 0, 1), ZLV_ERR_ARRAY_TOO_SHORT);
  // The negated surplus is the space to allocate: 5 bytes for both names.
  EXPECT_EQ(surplus, -5);

  struct Case {
    bool table, pointers, store;
    int space, begin, end, status;
  };
  // A range with begin after end is empty and succeeds, while an index outside the two names is
  // refused. A null store is an error here because space is 8; with space 0 it is the size query
  // above.
  const Case cases[] = {
      {false, true, true, 8, 0, 1, ZLV_ERR_NULL_POINTER},
      {true, false, true, 8, 0, 1, ZLV_ERR_NULL_POINTER},
      {true, true, true, 8, -1, 1, ZLV_ERR_INDEX_RANGE},
      {true, true, true, 8, 0, 2, ZLV_ERR_INDEX_RANGE},
      {true, true, true, 8, 1, 0, 0},
      {true, true, false, 8, 0, 1, ZLV_ERR_NULL_POINTER},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(nametab_copy_range(c.table ? f.t : nullptr, c.pointers ? ptr : nullptr,
                                 c.store ? big : nullptr, c.space, &surplus, c.begin, c.end),
              c.status)
        << c.begin << " " << c.end;
  }
}

TEST(NameTable, DeleteTruncateAndClear) {
  Table f(0, 0, true);
  const char *list[] = {"a", "bb", "cc", "dd", "ee"};
  ASSERT_EQ(nametab_add(f.t, 5, list), 0);
  nametab_delete(f.t, 2);
  nametab_delete(f.t, 7);  // outside: nothing
  // Later names move down one index, dd from 3 to 2, and the ids in the hash table have to follow.
  EXPECT_EQ(f.names(), (Names{"a", "bb", "dd", "ee"}));
  EXPECT_EQ(nametab_find(f.t, "cc"), -1);
  f.expect_findable();

  // After name 0 went, truncation keeps the pool end of the kept names, so
  // a later name does not overwrite them.
  nametab_delete(f.t, 0);
  // The sum of the kept lengths, 3 + 3 = 6, would be too small a pool end if a gap lies before
  // them.
  nametab_truncate(f.t, 2);
  EXPECT_EQ(f.names(), (Names{"bb", "dd"}));
  const char *ff[] = {"ff"};
  ASSERT_EQ(nametab_add(f.t, 1, ff), 0);
  EXPECT_EQ(f.names(), (Names{"bb", "dd", "ff"}));
  EXPECT_EQ(nametab_find(f.t, "ee"), -1);
  f.expect_findable();

  nametab_clear(f.t);
  EXPECT_EQ(nametab_count(f.t), 0);
  EXPECT_EQ(f.t->pool_use, 0);
  EXPECT_EQ(nametab_find(f.t, "bb"), -1);
}

TEST(NameTable, DeleteFlagged) {
  Table f(0, 0, true);
  const char *list[] = {"a", "b", "c", "d", "e"};
  ASSERT_EQ(nametab_add(f.t, 5, list), 0);
  int flags[5] = {0, -1, 0, -1, 0};
  // Negative flags select the names to delete. On return the array maps old indices to new ones, 2
  // to 1 and 4 to 2, with -1 for deleted names, so callers can renumber their own data.
  nametab_delete_flagged(f.t, flags);
  EXPECT_EQ(f.names(), (Names{"a", "c", "e"}));
  EXPECT_EQ(std::vector<int>(flags, flags + 5), (std::vector<int>{0, -1, 1, -1, 2}));
  EXPECT_EQ(nametab_find(f.t, "b"), -1);
  f.expect_findable();
  nametab_delete_flagged(f.t, nullptr);
  EXPECT_EQ(nametab_count(f.t), 3);
}

TEST(NameTable, ArraysRoundTripAndReserve) {
  // Both arrays come from mem_alloc_n because the table takes them over; the caller's pointers are
  // null after nametab_from_arrays.
  char **names = mem_alloc_n<char *>(4);
  char *pool = mem_alloc_n<char>(8);
  // Five bytes hold both names with their zeros: "xy" at offset 0 and "z" at offset 3.
  std::memcpy(pool, "xy\0z\0", 5);
  names[0] = pool;
  names[1] = pool + 3;
  int status = -1;
  NameTable *t = nametab_from_arrays(&names, &pool, 4, 2, 8, 5, 'c', &status);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(pool, nullptr);
  EXPECT_EQ(t->compact, 0);
  EXPECT_EQ(t->name_growth, 100);
  EXPECT_EQ(t->pool_growth, 600);
  EXPECT_EQ(nametab_find(t, "z"), 1);

  ASSERT_EQ(nametab_reserve(t, 10, 50), 0);
  EXPECT_EQ(t->compact, 1);
  EXPECT_EQ(t->pool_use, 5);
  // The request plus one growth step: 10 + 100 names and 50 + 600 bytes.
  EXPECT_EQ(t->name_capacity, 110);
  EXPECT_EQ(t->pool_capacity, 650);
  EXPECT_EQ(nametab_reserve(nullptr, 1, 1), 0);

  int compact = 0, cap = 0, count = 0, pcap = 0, use = 0;
  // The reverse of nametab_from_arrays: the table is gone, t is null, and the caller owns both
  // arrays and must release them with mem_free.
  nametab_to_arrays(&t, &names, &pool, &compact, &cap, &count, &pcap, &use);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(cap, 110);
  EXPECT_EQ(use, 5);
  EXPECT_STREQ(names[1], "z");
  mem_free(names);
  mem_free(pool);
  // Called again with t already null, where there is no table to take apart.
  nametab_to_arrays(&t, &names, &pool, &compact, &cap, &count, &pcap, &use);
}

}  // namespace
