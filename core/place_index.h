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
// most other places out unasked. Its slots are as many as it was told to
// make room for, not the next power of two: a list's hundred thousand
// places would else take twice the room they need.
class TPlaceIndex {
 public:
  std::size_t Size() const { return Count; }
  // Forgets every place, and gives its room back.
  void Clear();
  // Room for `count` places without growing.
  void Reserve(std::size_t count);
  // How many places it holds before it grows.
  std::size_t Room() const { return 3 * Slots.size() / 4; }
  // Adds `place`, whose key hashes to `hash`; it must not be in the index.
  void Insert(std::uint32_t place, std::size_t hash);
  // Removes `place`, whose key hashed to `hash` when it was added; nothing
  // where it is not in the index.
  void Erase(std::uint32_t place, std::size_t hash);
  // The element at `place` left the sequence: removes it as Erase does, and
  // each later place is one less, as the elements after it moved up.
  void Withdraw(std::uint32_t place, std::size_t hash);
  // The place `holds` says holds the key that hashes to `hash`.
  template <typename THolds>
  std::optional<std::uint32_t> Find(std::size_t hash, THolds&& holds) const {
    if (Count == 0) {
      return std::nullopt;
    }
    const std::uint32_t tag = Tag(hash);
    for (std::size_t at = Home(tag);; at = Next(at)) {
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
  // Where a tag's place belongs: its first slot to try. The tag is mixed
  // into 32 bits, then scaled to the slots by a multiplication rather than
  // cut by a mask, which would need their count to be a power of two.
  std::size_t Home(std::uint32_t tag) const {
    const std::uint64_t mixed = (tag * std::uint64_t{0x9E3779B97F4A7C15}) >> 32;
    return static_cast<std::size_t>((mixed * Slots.size()) >> 32);
  }
  std::size_t Next(std::size_t at) const { return at + 1 == Slots.size() ? 0 : at + 1; }
  void Place(TSlot slot);
  void Resize(std::size_t slots);

  std::vector<TSlot> Slots;  // at most 2^32 of them, or none
  std::size_t Count = 0;
};

}  // namespace core
