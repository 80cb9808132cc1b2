// The open table of places: linear probing, and removal that shifts the
// places after a removed one back, so that no slot is ever left marked
// deleted and a long check's lookups stay short.
#include "core/place_index.h"

#include <algorithm>
#include <stdexcept>

namespace core {

void TPlaceIndex::Clear() {
  std::vector<TSlot>().swap(Slots);
  Count = 0;
}

void TPlaceIndex::Reserve(std::size_t count) {
  const std::size_t slots = std::max<std::size_t>(16, count + count / 3 + 1);
  if (slots > Slots.size()) {
    Resize(slots);
  }
}

void TPlaceIndex::Resize(std::size_t slots) {
  if (slots > (std::size_t{1} << 32)) {
    throw std::length_error("TPlaceIndex: too many places");
  }
  std::vector<TSlot> old(slots);
  old.swap(Slots);
  for (const TSlot& slot : old) {
    if (slot.Place != Empty) {
      Place(slot);
    }
  }
}

void TPlaceIndex::Place(TSlot slot) {
  std::size_t at = Home(slot.Tag);
  while (Slots[at].Place != Empty) {
    at = Next(at);
  }
  Slots[at] = slot;
}

void TPlaceIndex::Insert(std::uint32_t place, std::size_t hash) {
  if (4 * (Count + 1) > 3 * Slots.size()) {
    Resize(std::max<std::size_t>(16, 2 * Slots.size()));
  }
  Place({place, Tag(hash)});
  ++Count;
}

void TPlaceIndex::Erase(std::uint32_t place, std::size_t hash) {
  if (Count == 0) {
    return;
  }
  std::size_t hole = Home(Tag(hash));
  while (Slots[hole].Place != place) {
    if (Slots[hole].Place == Empty) {
      return;
    }
    hole = Next(hole);
  }
  // Each place after the hole, up to the first empty slot, moves into it
  // unless it belongs after the hole: a lookup must not stop at the hole
  // short of it.
  for (std::size_t next = Next(hole);; next = Next(next)) {
    if (Slots[next].Place == Empty) {
      break;
    }
    const std::size_t home = Home(Slots[next].Tag);
    const bool staysPut =
        hole < next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (!staysPut) {
      Slots[hole] = Slots[next];
      hole = next;
    }
  }
  Slots[hole] = TSlot();
  --Count;
}

void TPlaceIndex::Withdraw(std::uint32_t place, std::size_t hash) {
  Erase(place, hash);
  for (TSlot& slot : Slots) {
    if (slot.Place != Empty && slot.Place > place) {
      --slot.Place;
    }
  }
}

}  // namespace core
