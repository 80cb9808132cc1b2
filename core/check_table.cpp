#include "core/check_table.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "core/disposal.h"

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

}  // namespace

void TCheckTable::Clear() {
  // Their room goes too, a million rows' some 200 MB, freed beside the
  // window, which freeing them would hold for a tenth of a second.
  if (Rows.size() >= FreeBesideFrom) {
    FreeBeside(std::make_shared<std::deque<TCheckRow>>(std::move(Rows)));
  }
  std::deque<TCheckRow>().swap(Rows);
  std::vector<std::size_t>().swap(Visible);
}

bool TCheckTable::Shown(std::size_t row) const {
  return !OnlyProblems || Rows[row].Result != TCheckResult::Match;
}

bool TCheckTable::Before(std::size_t left, std::size_t right) const {
  const TCheckRow& a = Rows[left];
  const TCheckRow& b = Rows[right];
  int order = 0;
  switch (SortOrder->Column) {
    case TCheckColumn::Result:
      order = ResultRank(a.Result) - ResultRank(b.Result);
      break;
    case TCheckColumn::Name:
      order = a.Name.compare(b.Name);
      break;
    case TCheckColumn::Reason:
      order = a.Reason.compare(b.Reason);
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
      Visible.push_back(row);
    }
  }
  if (SortOrder) {
    std::sort(Visible.begin(), Visible.end(),
              [this](std::size_t left, std::size_t right) { return Before(left, right); });
  }
}

TRowsChange TCheckTable::Append(std::vector<TCheckRow> rows) {
  const std::size_t first = Rows.size();
  const std::size_t shown = Visible.size();
  Rows.insert(Rows.end(), std::make_move_iterator(rows.begin()),
              std::make_move_iterator(rows.end()));
  for (std::size_t row = first; row < Rows.size(); ++row) {
    if (Shown(row)) {
      Visible.push_back(row);
    }
  }
  if (!SortOrder || Visible.size() == shown) {
    return TRowsChange::Appended;
  }
  // A batch at a time: sort the new rows, then merge them into the others.
  const auto before = [this](std::size_t left, std::size_t right) { return Before(left, right); };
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
  const TCheckRow& row = Row(visible);
  switch (column) {
    case TCheckColumn::Result:
      return ResultText(row.Result);
    case TCheckColumn::Name:
      return row.Name;
    case TCheckColumn::Reason:
      break;
  }
  return row.Reason;
}

std::string TCheckTable::CopyText(std::span<const std::size_t> visible) const {
  // However the rows were selected, they are copied in the order shown, each
  // once: sorted in place, as a set of a million places would take a tenth
  // of a second to make.
  std::vector<std::size_t> places(visible.begin(), visible.end());
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  places.erase(std::lower_bound(places.begin(), places.end(), Visible.size()), places.end());
  // Its length first: a million rows' text grown as it comes is copied
  // over and over.
  std::size_t length = 0;
  for (const std::size_t place : places) {
    const TCheckRow& row = Row(place);
    length += ResultWord(row.Result).size() + row.Name.size() + row.Reason.size() + 3;
  }
  std::string text;
  text.reserve(length);
  for (const std::size_t place : places) {
    const TCheckRow& row = Row(place);
    text += ResultWord(row.Result);
    text += '\t';
    text += row.Name;
    text += '\t';
    text += row.Reason;
    text += '\n';
  }
  return text;
}

}  // namespace core
