// Records' bytes in blocks.
#include "core/packed_bytes.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace core {
namespace {

// Blocks grow from a few rows' room to this, so that a table of three rows
// takes little and one of a million rows a few hundred blocks.
constexpr std::size_t FirstBlock = 1024;
constexpr std::size_t LargestBlock = 256 * 1024;

}  // namespace

TPackedBytes::TPlace TPackedBytes::Add(std::size_t size) {
  if (Blocks.empty() || Room - Used < size) {
    if (Blocks.size() >= std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("TPackedBytes: too many blocks");
    }
    // A record longer than a block has one of its own.
    const std::size_t room =
        std::max(size, Blocks.empty() ? FirstBlock : std::min(2 * Room, LargestBlock));
    Blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(room));
    Room = room;
    Used = 0;
  }
  const TPlace place{static_cast<std::uint32_t>(Blocks.size() - 1),
                     static_cast<std::uint32_t>(Used)};
  Used += size;
  return place;
}

void TPackedBytes::Clear() {
  std::vector<std::unique_ptr<std::uint8_t[]>>().swap(Blocks);
  Used = 0;
  Room = 0;
}

}  // namespace core
