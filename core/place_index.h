// An index of places in a sequence, by what the element at each holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace core {

// Finds an element of a long sequence by its key without a node for each:
// a node-based set of places takes 32 to 48 bytes an element, this open
// table 8 for each of its slots, kept at most three quarters full. The
// caller hashes the keys and tells whether a place holds one; the index
// keeps 32 bits of each hash, which tell where the place belongs and rule
// most other places out unasked.
class TPlaceIndex {
 public:
  std::size_t Size() const { return Count; }
  // Forgets every place, and gives its room back.
  void Clear();
  // Room for `count` places without growing.
  void Reserve(std::size_t count);
  // Adds `place`, whose key hashes to `hash`; it must not be in the index.
  void Insert(std::uint32_t place, std::size_t hash);
  // Removes `place`, whose key hashed to `hash` when it was added; nothing
  // where it is not in the index.
  void Erase(std::uint32_t place, std::size_t hash);
  // The place `holds` says holds the key that hashes to `hash`.
  template <typename THolds>
  std::optional<std::uint32_t> Find(std::size_t hash, THolds&& holds) const {
    if (Count == 0) {
      return std::nullopt;
    }
    const std::uint32_t tag = Tag(hash);
    for (std::size_t at = Home(tag);; at = (at + 1) & (Slots.size() - 1)) {
      const TSlot& slot = Slots[at];
      if (slot.Place == Empty) {
        return std::nullopt;
      }
      if (slot.Tag == tag && holds(slot.Place)) {
        return slot.Place;
      }
    }
  }

 private:
  static constexpr std::uint32_t Empty = static_cast<std::uint32_t>(-1);
  struct TSlot {
    std::uint32_t Place = Empty;
    std::uint32_t Tag = 0;
  };
  static std::uint32_t Tag(std::size_t hash) {
    return static_cast<std::uint32_t>(hash ^ (static_cast<std::uint64_t>(hash) >> 32));
  }
  // Where a tag's place belongs: its first slot to try.
  std::size_t Home(std::uint32_t tag) const {
    return static_cast<std::size_t>((tag * std::uint64_t{0x9E3779B97F4A7C15}) >> Shift);
  }
  void Place(TSlot slot);
  void Resize(std::size_t slots);

  std::vector<TSlot> Slots;  // a power of two of them, or none
  unsigned Shift = 64;       // 64 less the bits of a slot's number
  std::size_t Count = 0;
};

}  // namespace core
