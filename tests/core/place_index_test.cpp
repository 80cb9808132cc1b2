// The ledger's index of places: what it finds after any run of insertions
// and removals, against a map that holds the same.
#include "core/place_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace {

struct TCase {
  const char* Name;
  std::uint32_t Keys;      // keys are 0 .. Keys-1
  std::size_t HashValues;  // how many hashes the keys fall on: few make long runs of collisions
  bool Reserved;
  std::size_t Most = 0;  // the most places held at once, where not 0: a table kept small and full
};

class PlaceIndexTest : public testing::TestWithParam<TCase> {};

// Places hold keys; a place's key may be given to another place, as a name
// in the ledger goes from entry to entry. After each step every key is
// found where the map says, and none where it says none: a removal that
// left a hole in a run of collisions would lose the places after it.
TEST_P(PlaceIndexTest, FindsWhatAMapHoldsAfterAnyInsertionsAndRemovals) {
  const TCase& c = GetParam();
  std::mt19937 random(7);
  std::vector<std::optional<std::uint32_t>> keyOf;  // by place
  std::map<std::uint32_t, std::uint32_t> placeOf;   // by key
  // Mixed, so that the few keys of a small table also fall near its end.
  const auto hash = [&](std::uint32_t key) {
    std::uint64_t mixed = (key % c.HashValues) + 0x9e3779b97f4a7c15ull;
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::size_t>(mixed ^ (mixed >> 31));
  };
  core::TPlaceIndex index;
  if (c.Reserved) {
    index.Reserve(c.Keys);
  }
  for (int step = 0; step < 20000; ++step) {
    const auto key = static_cast<std::uint32_t>(random() % c.Keys);
    const bool full = c.Most > 0 && placeOf.size() >= c.Most;
    if (const auto held = placeOf.find(key);
        held != placeOf.end() && (c.Most > 0 || random() % 2 == 0)) {
      index.Erase(held->second, hash(key));
      keyOf[held->second].reset();
      placeOf.erase(held);
    } else if (held == placeOf.end() && !full) {
      const auto place = static_cast<std::uint32_t>(keyOf.size());
      keyOf.push_back(key);
      placeOf[key] = place;
      index.Insert(place, hash(key));
    }
    ASSERT_EQ(index.Size(), placeOf.size()) << "step " << step;
    if (step % 97 == 0 || index.Size() < 40) {
      for (std::uint32_t probe = 0; probe < c.Keys; ++probe) {
        const std::optional<std::uint32_t> found =
            index.Find(hash(probe), [&](std::uint32_t place) { return keyOf[place] == probe; });
        const auto expected = placeOf.find(probe);
        ASSERT_EQ(found, expected == placeOf.end() ? std::nullopt
                                                   : std::optional<std::uint32_t>(expected->second))
            << "step " << step << ", key " << probe;
      }
    }
  }
  // A place not in the index is removed as nothing.
  index.Erase(static_cast<std::uint32_t>(keyOf.size()), hash(0));
  EXPECT_EQ(index.Size(), placeOf.size());
  index.Clear();
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_FALSE(index.Find(hash(0), [](std::uint32_t) { return true; }));
}

// Elements leave the sequence from anywhere in it, as entries of the ledger
// made one with another do: every key left is found at its element's new
// place, however many collide.
TEST(PlaceIndexWithdrawTest, FindsEveryKeyLeftAtItsElementsNewPlace) {
  for (const std::size_t hashValues : {std::size_t{1} << 30, std::size_t{5}}) {
    std::mt19937 random(11);
    const auto hash = [&](std::uint32_t key) {
      return static_cast<std::size_t>((key % hashValues) * 0x9e3779b97f4a7c15ull);
    };
    std::vector<std::uint32_t> keys;  // by place
    core::TPlaceIndex index;
    for (std::uint32_t key = 0; key < 300; ++key) {
      index.Insert(static_cast<std::uint32_t>(keys.size()), hash(key));
      keys.push_back(key);
    }
    while (!keys.empty()) {
      const auto place = static_cast<std::uint32_t>(random() % keys.size());
      index.Withdraw(place, hash(keys[place]));
      keys.erase(keys.begin() + place);
      ASSERT_EQ(index.Size(), keys.size());
      for (std::uint32_t at = 0; at < keys.size(); ++at) {
        const std::uint32_t key = keys[at];
        ASSERT_EQ(index.Find(hash(key), [&](std::uint32_t found) { return keys[found] == key; }),
                  std::optional<std::uint32_t>(at))
            << "key " << key << " of " << keys.size() << ", " << hashValues << " hashes";
      }
    }
  }
}

// A list's check makes room for its files at once: the room is what they
// need, whatever their count, and they fit in it without the index growing.
TEST(PlaceIndexRoomTest, ReservedRoomIsWhatTheCountNeeds) {
  for (const std::size_t count : {std::size_t{100}, std::size_t{65537}, std::size_t{100000}}) {
    core::TPlaceIndex index;
    index.Reserve(count);
    const std::size_t room = index.Room();
    EXPECT_GE(room, count);
    EXPECT_LE(room, count + count / 64 + 16) << count << " places";
    for (std::size_t place = 0; place < count; ++place) {
      index.Insert(static_cast<std::uint32_t>(place), place * 0x9e3779b97f4a7c15ull);
    }
    EXPECT_EQ(index.Room(), room) << count << " places";
  }
}

INSTANTIATE_TEST_SUITE_P(Index, PlaceIndexTest,
                         testing::Values(TCase{"Spread", 3000, 1u << 30, false},
                                         TCase{"FewHashes", 300, 7, false},
                                         TCase{"RunsOfManyHashes", 2000, 900, false},
                                         // Runs past the table's end and on from its start.
                                         TCase{"FullSmallTable", 1000, 1u << 30, false, 24},
                                         TCase{"OneHash", 60, 1, true},
                                         TCase{"SmallAndReserved", 12, 5, true}),
                         [](const ::testing::TestParamInfo<TCase>& row) { return row.param.Name; });

}  // namespace
