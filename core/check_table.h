// The check page's table as the user sees it: the rows of the list checked,
// in the list's order or sorted by a column, all of them or only those that
// are not 一致. Both front ends draw its visible rows by index and leave the
// order and the filter to it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/check_result.h"
#include "core/packed_bytes.h"
#include "core/texts.h"

namespace core {

enum class TCheckColumn { Result, Name, Reason };

// A column as every window draws it. The last one stretches over the rest of
// the table; its Width is then the least a window that sizes it by hand
// leaves it.
struct TCheckColumnLooks {
  TCheckColumn Id;
  std::string_view Heading;
  int Width;            // pixels at 96 dots per inch
  bool ResultColoured;  // its text drawn in the row's result's colour
};
// The columns, left to right, in the order of TCheckColumn.
inline constexpr std::array CheckColumns{
    TCheckColumnLooks{TCheckColumn::Result, texts::ResultHeading, 76, true},
    TCheckColumnLooks{TCheckColumn::Name, texts::NameHeading, 160, false},
    TCheckColumnLooks{TCheckColumn::Reason, texts::ReasonHeading, 40, false},
};
inline constexpr std::size_t CheckColumnCount = CheckColumns.size();
static_assert(CheckColumnCount == static_cast<std::size_t>(TCheckColumn::Reason) + 1,
              "a column for every TCheckColumn");
static_assert(
    [] {
      for (std::size_t place = 0; place < CheckColumnCount; ++place) {
        if (static_cast<std::size_t>(CheckColumns[place].Id) != place) {
          return false;
        }
      }
      return true;
    }(),
    "the columns in the order of TCheckColumn, so that a column's place is its id");

struct TCheckSort {
  TCheckColumn Column = TCheckColumn::Result;
  bool Descending = false;
};

// How the visible rows changed, so that a view redraws no more than it must.
enum class TRowsChange {
  Appended,  // rows were added after the visible ones, which stay as they were
  Reset,     // anything may have moved
};

class TCheckTable {
 public:
  void Clear();
  // Rows of the list, in the list's order; with a sort, each lands where it
  // belongs among the visible ones.
  TRowsChange Append(std::vector<TCheckRow> rows);
  // A click of a column's heading: sorts by it, ascending, and a second click
  // of the same heading turns the order round. Ties keep the list's order.
  void SortBy(TCheckColumn column);
  std::optional<TCheckSort> Sort() const { return SortOrder; }
  // Hides the 一致 rows, or shows every row again.
  void SetProblemsOnly(bool problemsOnly);
  bool ProblemsOnly() const { return OnlyProblems; }

  std::size_t Size() const { return Visible.size(); }
  // Every row of the list, shown or not.
  std::size_t Total() const { return Rows.size(); }
  // The row at a visible place, as it was appended.
  TCheckRow Row(std::size_t visible) const { return Unpacked(Rows[Visible[visible]]); }
  TCheckResult Result(std::size_t visible) const { return Rows[Visible[visible]].Result; }
  // The cell's text as the table shows it.
  std::string Cell(std::size_t visible, TCheckColumn column) const;

  // The rows at these visible places, one line each, their cells separated by
  // tabs, in the table's order, each line ended by "\n".
  std::string CopyText(std::span<const std::size_t> visible) const;

 private:
  // A row as it is kept: a list may have millions, and a TCheckRow takes
  // some 200 bytes whatever its digests' kinds and its texts' lengths. Its
  // name, its reason where it is none of the few every list repeats, and its
  // digests, each of its kind's size, lie one after another in Bytes.
  struct TPacked {
    TPackedBytes::TPlace Bytes;
    std::uint32_t NameSize = 0;
    std::uint32_t ReasonSize = 0;  // of the reason kept in Bytes
    TCheckResult Result = TCheckResult::Match;
    std::uint8_t Reason = 0;    // a common reason's number, or KeptReason
    std::uint8_t Expected = 0;  // the digest's kind and 1, 0 for none
    std::uint8_t Computed = 0;  // the same, or SameAsExpected
  };
  TPacked Packed(const TCheckRow& row);
  TCheckRow Unpacked(const TPacked& row) const;
  std::string_view NameOf(const TPacked& row) const {
    return PackedBytes.Text(row.Bytes, 0, row.NameSize);
  }
  std::string_view ReasonOf(const TPacked& row) const;

  bool Shown(std::size_t row) const;
  // Whether list row `left` goes before `right` in the sort.
  bool Before(std::size_t left, std::size_t right) const;
  void Arrange();

  // A deque: a million rows come in batches, and a vector would move them
  // all at every doubling, holding the window for tens of milliseconds.
  std::deque<TPacked> Rows;
  TPackedBytes PackedBytes;
  // Indexes into Rows, in the order shown: a list is refused long before
  // it has 2^32 lines.
  std::vector<std::uint32_t> Visible;
  std::optional<TCheckSort> SortOrder;
  bool OnlyProblems = false;
};

}  // namespace core
