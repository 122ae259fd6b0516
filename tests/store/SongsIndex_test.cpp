// The store's hash index: the lowest matching record index wins, through inserts, erasures,
// growth and keys that several records share.
#include <gtest/gtest.h>

#include <random>

#include "store/SongsImpl.h"

namespace {

// A random mix of inserts, erasures and lookups is checked against a linear scan of keyOf. Record
// index 0 is never used, so Find returning 0 means no match, and keyOf starts with one unused
// slot.
TEST(IndexTable, AgreesWithAScanThroughInsertsAndErasures) {
  std::mt19937 rnd(3);
  TIndexTable table;
  std::vector<int> keyOf(1);  // record i has key keyOf[i]; -1 once erased
  // Every key divisible by 7 gets the same hash, so many distinct keys share a chain and Find has
  // to rely on the predicate rather than on the hash.
  auto hashOf = [](int key) { return static_cast<uint32_t>(key % 7 == 0 ? 12345 : MixHash(key)); };  // collisions
  for (int step = 0; step < 60000; ++step) {
    const int op = rnd() % 10;
    if (op < 6) {
      const int key = rnd() % 500;
      keyOf.push_back(key);
      table.Insert(hashOf(key), static_cast<int32_t>(keyOf.size() - 1));
    } else if (op < 8 && keyOf.size() > 1) {
      const size_t i = 1 + rnd() % (keyOf.size() - 1);
      if (keyOf[i] >= 0) table.Erase(hashOf(keyOf[i]), static_cast<int32_t>(i));
      keyOf[i] = -1;
    } else {
      // Keys 500 to 519 are never inserted, so some lookups must return 0.
      const int key = rnd() % 520;
      int32_t expected = 0;
      for (size_t i = 1; i < keyOf.size() && !expected; ++i)
        if (keyOf[i] == key) expected = static_cast<int32_t>(i);
      ASSERT_EQ(table.Find(hashOf(key), [&](int32_t i) { return keyOf[i] == key; }), expected) << step;
    }
  }
  table.Clear();
  // After Clear, even a predicate that accepts anything finds nothing.
  EXPECT_EQ(table.Find(hashOf(keyOf.back()), [](int32_t) { return true; }), 0);
}

TEST(IndexTable, NameHashFoldsAsciiCaseWithinItsScope) {
  EXPECT_EQ(NameHash("Blue Harbour"), NameHash("BLUE harbour"));
  EXPECT_NE(NameHash("Caf\xc3\xa9"), NameHash("CAF\xc3\x89"));
  EXPECT_NE(NameHash("x", 1, 2), NameHash("x", 2, 1));
  EXPECT_NE(PathHash("/a/B.mp3"), PathHash("/a/b.mp3"));
}

}  // namespace
