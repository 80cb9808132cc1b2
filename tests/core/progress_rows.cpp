#include "progress_rows.h"

#include <algorithm>
#include <stdexcept>

#include "core/commands.h"

namespace md5_core_test {
namespace {

constexpr std::int64_t Chunk = core::ChunkSize;

std::vector<TProgressRow> MakeRows() {
  std::vector<int> tenMiB{0};
  for (int i = 1; i <= 100; ++i) {
    tenMiB.push_back(i);
  }
  tenMiB.push_back(100);
  return {
      {"Empty", 0, {0, 100}, 0},
      {"ThreeBytes", 3, {0, 100}, 0},
      {"OneChunk", Chunk, {0, 100}, 0},
      // The last read is empty, and the bar is written once more.
      {"OneChunkAndAByte", Chunk + 1, {0, 100, 100}, 1},
      {"TwoChunks", 2 * Chunk, {0, 50, 100}, 1},
      {"Bytes40000", 40000, {0, 41, 82, 100}, 2},
      {"Bytes70000", 70000, {0, 23, 47, 70, 94, 100}, 4},
      {"FourChunks", 4 * Chunk, {0, 25, 50, 75, 100}, 3},
      // 12.5, 37.5, 62.5 and 87.5 go to the even neighbour.
      {"EightChunks", 8 * Chunk, {0, 12, 25, 38, 50, 62, 75, 88, 100}, 7},
      {"EightChunksLess1000Bytes", 8 * Chunk - 1000, {0, 13, 25, 38, 50, 63, 76, 88, 100}, 7},
      {"TenChunks", 10 * Chunk, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 9},
      {"TwentyChunks",
       20 * Chunk,
       {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100},
       19},
      {"TenMiB", 640 * Chunk, tenMiB, 639},
  };
}

}  // namespace

const std::vector<TProgressRow>& ProgressRows() {
  static const std::vector<TProgressRow> rows = MakeRows();
  return rows;
}

std::vector<int> PositionsOf(std::int64_t size, std::size_t count) {
  const auto& rows = ProgressRows();
  const auto row =
      std::find_if(rows.begin(), rows.end(), [&](const TProgressRow& r) { return r.Size == size; });
  if (row == rows.end()) {
    throw std::logic_error("no progress row for " + std::to_string(size) + " bytes");
  }
  const std::size_t kept = std::min(count, row->Positions.size());
  return {row->Positions.begin(), row->Positions.begin() + static_cast<std::ptrdiff_t>(kept)};
}

}  // namespace md5_core_test
