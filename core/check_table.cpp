#include "core/check_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/commands.h"
#include "core/digest_kind.h"
#include "core/disposal.h"
#include "platform/file_exists.h"

namespace core {
namespace {

// Results sorted by how much they ask of the user: what is wrong first.
int ResultRank(TCheckResult result) {
  switch (result) {
    case TCheckResult::Mismatch:
      return 0;
    case TCheckResult::Unreadable:
      return 1;
    case TCheckResult::Missing:
      return 2;
    case TCheckResult::Malformed:
      return 3;
    case TCheckResult::Match:
      break;
  }
  return 4;
}

// The reasons most rows of a long list give, kept as their number: the
// rest are kept whole.
constexpr std::uint8_t KeptReason = 0xff;
const std::array<std::string_view, 5>& CommonReasons() {
  static const std::array<std::string_view, 5> reasons = {
      std::string_view(),
      NotAFileReason(platform::TFileKind::Missing),
      NotAFileReason(platform::TFileKind::Folder),
      NotAFileReason(platform::TFileKind::Other),
      texts::NotReadToItsEnd,
  };
  return reasons;
}

// A computed digest equal to the expected one, as most are, is not kept twice.
constexpr std::uint8_t SameAsExpected = 0xff;

std::uint8_t KindCode(const std::optional<TDigestValue>& digest) {
  return digest ? static_cast<std::uint8_t>(static_cast<std::uint8_t>(digest->Kind()) + 1) : 0;
}

std::size_t CodeSize(std::uint8_t code) {
  return code == 0 || code == SameAsExpected ? 0
                                             : KindInfo(static_cast<TDigestKind>(code - 1)).Bytes;
}

}  // namespace

TCheckTable::TPacked TCheckTable::Packed(const TCheckRow& row) {
  TPacked packed;
  packed.Result = row.Result;
  const auto& common = CommonReasons();
  const auto found = std::find(common.begin(), common.end(), std::string_view(row.Reason));
  packed.Reason =
      found == common.end() ? KeptReason : static_cast<std::uint8_t>(found - common.begin());
  packed.NameSize = static_cast<std::uint32_t>(row.Name.size());
  packed.ReasonSize =
      packed.Reason == KeptReason ? static_cast<std::uint32_t>(row.Reason.size()) : 0;
  packed.Expected = KindCode(row.Expected);
  packed.Computed = row.Computed && row.Expected && *row.Computed == *row.Expected
                        ? SameAsExpected
                        : KindCode(row.Computed);
  const std::size_t expectedSize = CodeSize(packed.Expected);
  const std::size_t computedSize = CodeSize(packed.Computed);
  packed.Bytes = PackedBytes.Add(packed.NameSize + packed.ReasonSize + expectedSize + computedSize);
  std::uint8_t* at = PackedBytes.At(packed.Bytes);
  std::memcpy(at, row.Name.data(), packed.NameSize);
  at += packed.NameSize;
  std::memcpy(at, row.Reason.data(), packed.ReasonSize);
  at += packed.ReasonSize;
  if (expectedSize > 0) {
    std::memcpy(at, row.Expected->Bytes().data(), expectedSize);
    at += expectedSize;
  }
  if (computedSize > 0) {
    std::memcpy(at, row.Computed->Bytes().data(), computedSize);
  }
  return packed;
}

std::string_view TCheckTable::ReasonOf(const TPacked& row) const {
  return row.Reason == KeptReason ? PackedBytes.Text(row.Bytes, row.NameSize, row.ReasonSize)
                                  : CommonReasons()[row.Reason];
}

TCheckRow TCheckTable::Unpacked(const TPacked& packed) const {
  TCheckRow row;
  row.Name = NameOf(packed);
  row.Result = packed.Result;
  row.Reason = ReasonOf(packed);
  const std::uint8_t* at = PackedBytes.At(packed.Bytes) + packed.NameSize + packed.ReasonSize;
  if (packed.Expected != 0) {
    const std::size_t size = CodeSize(packed.Expected);
    row.Expected = TDigestValue(static_cast<TDigestKind>(packed.Expected - 1), std::span(at, size));
    at += size;
  }
  if (packed.Computed == SameAsExpected) {
    row.Computed = row.Expected;
  } else if (packed.Computed != 0) {
    row.Computed = TDigestValue(static_cast<TDigestKind>(packed.Computed - 1),
                                std::span(at, CodeSize(packed.Computed)));
  }
  return row;
}

void TCheckTable::Clear() {
  // Their room goes too, a long list's freed beside the window, which
  // freeing it would hold.
  if (Rows.size() >= FreeBesideFrom) {
    struct TLeft {
      std::deque<TPacked> Rows;
      TPackedBytes Bytes;
    };
    FreeBeside(std::make_shared<TLeft>(TLeft{std::move(Rows), std::move(PackedBytes)}));
  }
  std::deque<TPacked>().swap(Rows);
  PackedBytes.Clear();
  std::vector<std::uint32_t>().swap(Visible);
}

bool TCheckTable::Shown(std::size_t row) const {
  return !OnlyProblems || Rows[row].Result != TCheckResult::Match;
}

bool TCheckTable::Before(std::size_t left, std::size_t right) const {
  const TPacked& a = Rows[left];
  const TPacked& b = Rows[right];
  int order = 0;
  switch (SortOrder->Column) {
    case TCheckColumn::Result:
      order = ResultRank(a.Result) - ResultRank(b.Result);
      break;
    case TCheckColumn::Name:
      order = NameOf(a).compare(NameOf(b));
      break;
    case TCheckColumn::Reason:
      order = ReasonOf(a).compare(ReasonOf(b));
      break;
  }
  if (order == 0) {
    return left < right;  // the list's order among equals, either way round
  }
  return SortOrder->Descending ? order > 0 : order < 0;
}

void TCheckTable::Arrange() {
  Visible.clear();
  for (std::size_t row = 0; row < Rows.size(); ++row) {
    if (Shown(row)) {
      Visible.push_back(static_cast<std::uint32_t>(row));
    }
  }
  if (SortOrder) {
    std::sort(Visible.begin(), Visible.end(),
              [this](std::uint32_t left, std::uint32_t right) { return Before(left, right); });
  }
}

TRowsChange TCheckTable::Append(std::vector<TCheckRow> rows) {
  const std::size_t first = Rows.size();
  const std::size_t shown = Visible.size();
  for (const TCheckRow& row : rows) {
    Rows.push_back(Packed(row));
  }
  for (std::size_t row = first; row < Rows.size(); ++row) {
    if (Shown(row)) {
      Visible.push_back(static_cast<std::uint32_t>(row));
    }
  }
  if (!SortOrder || Visible.size() == shown) {
    return TRowsChange::Appended;
  }
  // A batch at a time: sort the new rows, then merge them into the others.
  const auto before = [this](std::uint32_t left, std::uint32_t right) {
    return Before(left, right);
  };
  const auto middle = Visible.begin() + static_cast<std::ptrdiff_t>(shown);
  std::sort(middle, Visible.end(), before);
  if (shown > 0 && !before(*middle, *(middle - 1))) {
    return TRowsChange::Appended;  // all of them after the last one shown
  }
  std::inplace_merge(Visible.begin(), middle, Visible.end(), before);
  return TRowsChange::Reset;
}

void TCheckTable::SortBy(TCheckColumn column) {
  if (SortOrder && SortOrder->Column == column) {
    SortOrder->Descending = !SortOrder->Descending;
  } else {
    SortOrder = TCheckSort{column, false};
  }
  Arrange();
}

void TCheckTable::SetProblemsOnly(bool problemsOnly) {
  if (OnlyProblems == problemsOnly) {
    return;
  }
  OnlyProblems = problemsOnly;
  Arrange();
}

std::string TCheckTable::Cell(std::size_t visible, TCheckColumn column) const {
  const TPacked& row = Rows[Visible[visible]];
  switch (column) {
    case TCheckColumn::Result:
      return ResultText(row.Result);
    case TCheckColumn::Name:
      return std::string(NameOf(row));
    case TCheckColumn::Reason:
      break;
  }
  return std::string(ReasonOf(row));
}

std::string TCheckTable::CopyText(std::span<const std::size_t> visible) const {
  // However the rows were selected, they are copied in the order shown, each
  // once: sorted in place, as a set of a million places would take a tenth
  // of a second to make.
  std::vector<std::size_t> places(visible.begin(), visible.end());
  // A window's selection mostly comes in order already: a sort of a million
  // places in order still takes ten milliseconds.
  if (!std::is_sorted(places.begin(), places.end())) {
    std::sort(places.begin(), places.end());
  }
  places.erase(std::unique(places.begin(), places.end()), places.end());
  places.erase(std::lower_bound(places.begin(), places.end(), Visible.size()), places.end());
  // Its length first: a million rows' text grown as it comes is copied
  // over and over.
  std::size_t length = 0;
  for (const std::size_t place : places) {
    const TPacked& row = Rows[Visible[place]];
    length += ResultWord(row.Result).size() + row.NameSize + ReasonOf(row).size() + 3;
  }
  std::string text;
  text.reserve(length);
  for (const std::size_t place : places) {
    const TPacked& row = Rows[Visible[place]];
    text += ResultWord(row.Result);
    text += '\t';
    text += NameOf(row);
    text += '\t';
    text += ReasonOf(row);
    text += '\n';
  }
  return text;
}

}  // namespace core
