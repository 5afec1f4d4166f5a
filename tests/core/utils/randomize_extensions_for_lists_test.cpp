// The seeded shuffle: one draw per position, from the end, in a fixed order.
#include "core/utils/randomize_extensions_for_lists.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace vostamar {
namespace {

// Pins down how many numbers ETShuffle draws as well as the order it gives, since both decide what
// a seed reproduces. A second generator with the same seed runs beside the used one; equal next
// values show that both have drawn equally often.
TEST(ETShuffleTest, EmptyAndSingleListsDrawNothing) {
  for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{7}}) {
    eng::SeededRandom used(5), fresh(5);
    const auto before = list;
    RandomizeExtensionsForLists::ETShuffle(list, used);
    EXPECT_EQ(list, before);
    EXPECT_EQ(used.Next(), fresh.Next()) << "no number was drawn";
  }
}

TEST(ETShuffleTest, ThreeItemsDrawFromThreeThenFromTwo) {
  eng::SeededRandom used(11), replay(11);
  std::vector<char> list = {'a', 'b', 'c'};
  RandomizeExtensionsForLists::ETShuffle(list, used);
  std::vector<char> expected = {'a', 'b', 'c'};
  // The upper bound is exclusive: k is 0 to 2 and fills place 2, then 0 or 1 and fills place 1.
  // Place 0 is left over and needs no draw.
  int k = replay.Next(0, 3);
  std::swap(expected[k], expected[2]);
  k = replay.Next(0, 2);
  std::swap(expected[k], expected[1]);
  EXPECT_EQ(list, expected);
  EXPECT_EQ(used.Next(), replay.Next()) << "exactly two draws";
}

TEST(ETShuffleTest, ASeedAlwaysGivesTheSameOrder) {
  std::vector<int> list(10);
  std::iota(list.begin(), list.end(), 0);
  eng::SeededRandom generator(12345);
  RandomizeExtensionsForLists::ETShuffle(list, generator);
  EXPECT_EQ(list, (std::vector<int>{1, 7, 2, 8, 5, 4, 3, 6, 9, 0}));
}

}  // namespace
}  // namespace vostamar
