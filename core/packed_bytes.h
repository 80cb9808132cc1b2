// Many small records' bytes kept one after another in a few large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace core {

// A million rows' names and digests, each in an allocation of its own, cost
// their allocator's rounding and bookkeeping besides their bytes, and a
// std::string's 32 bytes even when empty; here they cost their bytes and a
// place of 8. A record's bytes stay where they were put until Clear.
class TPackedBytes {
 public:
  struct TPlace {
    std::uint32_t Block = 0;
    std::uint32_t At = 0;
  };

  // Room for `size` bytes in one piece, where the caller writes them.
  TPlace Add(std::size_t size);
  std::uint8_t* At(TPlace place) { return Blocks[place.Block].get() + place.At; }
  const std::uint8_t* At(TPlace place) const { return Blocks[place.Block].get() + place.At; }
  std::string_view Text(TPlace place, std::size_t offset, std::size_t size) const {
    return {reinterpret_cast<const char*>(At(place)) + offset, size};
  }
  void Clear();

 private:
  std::vector<std::unique_ptr<std::uint8_t[]>> Blocks;
  std::size_t Used = 0;  // of the last block
  std::size_t Room = 0;  // the last block's size
};

}  // namespace core
