// How the bar moves over a file of a given size, and how often the digest
// dispatches: the progress table's rows, which the other tests look their
// files' positions up in.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace md5_core_test {

struct TProgressRow {
  std::string Name;  // letters and digits only: it names the test
  std::int64_t Size = 0;
  std::vector<int> Positions;  // every write of the bar, in order
  int Dispatches = 0;
};

inline void PrintTo(const TProgressRow& row, std::ostream* out) {
  *out << row.Name;
}

const std::vector<TProgressRow>& ProgressRows();

// The positions of the row for a file of `size` bytes; the first `count` of
// them where a count is given (a run that fails part way).
std::vector<int> PositionsOf(std::int64_t size, std::size_t count = SIZE_MAX);

}  // namespace md5_core_test
