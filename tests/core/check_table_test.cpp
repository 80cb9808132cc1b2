// The check page's table: its order, its filter and its copy, as rows come
// in batches while a list is checked.
#include "core/check_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::TCheckColumn;
using core::TCheckResult;
using core::TCheckRow;
using core::TRowsChange;

std::vector<std::string> Names(const core::TCheckTable& table) {
  std::vector<std::string> names;
  for (std::size_t row = 0; row < table.Size(); ++row) {
    names.push_back(table.Row(row).Name);
  }
  return names;
}

TCheckRow Row(const char* name, TCheckResult result, const char* reason) {
  TCheckRow row;
  row.Name = name;
  row.Result = result;
  row.Reason = reason;
  return row;
}

const std::vector<TCheckRow> Batch1 = {
    Row("d", TCheckResult::Match, ""),
    Row("b", TCheckResult::Mismatch, "x"),
    Row("f", TCheckResult::Match, ""),
};
const std::vector<TCheckRow> Batch2 = {
    Row("a", TCheckResult::Missing, "y"),
    Row("e", TCheckResult::Match, ""),
    Row("c", TCheckResult::Mismatch, "w"),
};
using TNames = std::vector<std::string>;

// Sorted while the rows still come, the table holds what sorting them all at
// the end would give; unsorted, a batch only appends.
TEST(CheckTableTest, RowsArrivingInBatchesLandWhereTheSortPutsThem) {
  core::TCheckTable table;
  EXPECT_EQ(table.Append(Batch1), TRowsChange::Appended);
  table.SortBy(TCheckColumn::Name);
  EXPECT_EQ(Names(table), (TNames{"b", "d", "f"}));
  EXPECT_EQ(table.Append(Batch2), TRowsChange::Reset);
  EXPECT_EQ(Names(table), (TNames{"a", "b", "c", "d", "e", "f"}));
  // A batch that sorts after every row shown only appends.
  EXPECT_EQ(table.Append(std::vector<TCheckRow>{Row("g", TCheckResult::Match, "")}),
            TRowsChange::Appended);
  EXPECT_EQ(Names(table).back(), "g");
  table.SortBy(TCheckColumn::Name);
  EXPECT_EQ(Names(table), (TNames{"g", "f", "e", "d", "c", "b", "a"}));
  ASSERT_TRUE(table.Sort());
  EXPECT_TRUE(table.Sort()->Descending);
  // By result, ties in the list's order whichever way round.
  table.SortBy(TCheckColumn::Result);
  EXPECT_EQ(Names(table), (TNames{"b", "c", "a", "d", "f", "e", "g"}));
  table.SortBy(TCheckColumn::Result);
  EXPECT_EQ(Names(table), (TNames{"d", "f", "e", "g", "a", "b", "c"}));
  table.SortBy(TCheckColumn::Reason);
  EXPECT_EQ(Names(table), (TNames{"d", "f", "e", "g", "c", "b", "a"}));
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Total(), 0u);
}

// A batch into a sorted table lands where the sort puts each row, wherever
// that is among the rows shown; one that only follows them appends.
TEST(CheckTableTest, ABatchIntoASortedTableIsMergedIntoItsOrder) {
  struct TCase {
    const char* Name;
    std::vector<const char*> Batch;
    TNames Shown;
    TRowsChange Change;
  };
  const std::vector<TCase> cases = {
      {"Between", {"e", "c"}, {"b", "c", "d", "e", "f"}, TRowsChange::Reset},
      {"BetweenAndAfter", {"g", "e"}, {"b", "d", "e", "f", "g"}, TRowsChange::Reset},
      {"Before", {"a"}, {"a", "b", "d", "f"}, TRowsChange::Reset},
      {"AmongEquals", {"d"}, {"b", "d", "d", "f"}, TRowsChange::Reset},
      {"After", {"h", "g"}, {"b", "d", "f", "g", "h"}, TRowsChange::Appended},
  };
  for (const TCase& c : cases) {
    core::TCheckTable table;
    table.Append(Batch1);
    table.SortBy(TCheckColumn::Name);  // b d f
    std::vector<TCheckRow> batch;
    for (const char* name : c.Batch) {
      batch.push_back(Row(name, TCheckResult::Match, ""));
    }
    EXPECT_EQ(table.Append(batch), c.Change) << c.Name;
    EXPECT_EQ(Names(table), c.Shown) << c.Name;
  }
}

// By result, what asks most of the user first: a wrong digest, a file that
// could not be read, one that is not there, a line that is no line, and
// last what is right; the other way round when clicked again.
TEST(CheckTableTest, SortingByResultPutsWhatIsWrongFirst) {
  core::TCheckTable table;
  table.Append(
      {Row("match", TCheckResult::Match, ""), Row("malformed", TCheckResult::Malformed, ""),
       Row("missing", TCheckResult::Missing, ""), Row("unreadable", TCheckResult::Unreadable, ""),
       Row("mismatch", TCheckResult::Mismatch, "")});
  table.SortBy(TCheckColumn::Result);
  const TNames order = {"mismatch", "unreadable", "missing", "malformed", "match"};
  EXPECT_EQ(Names(table), order);
  table.SortBy(TCheckColumn::Result);
  EXPECT_EQ(Names(table), TNames(order.rbegin(), order.rend()));
}

TEST(CheckTableTest, TheSwitchHidesMatchesAlsoOfRowsThatComeLater) {
  core::TCheckTable table;
  table.Append(Batch1);
  table.SetProblemsOnly(true);
  EXPECT_EQ(Names(table), (TNames{"b"}));
  EXPECT_EQ(table.Append(Batch2), TRowsChange::Appended);
  EXPECT_EQ(Names(table), (TNames{"b", "a", "c"}));
  EXPECT_EQ(table.Total(), 6u);
  table.SetProblemsOnly(false);
  EXPECT_EQ(Names(table), (TNames{"d", "b", "f", "a", "e", "c"}));
}

TEST(CheckTableTest, CopyTakesTheSelectedRowsInTheOrderShown) {
  core::TCheckTable table;
  table.Append(Batch1);
  table.SortBy(TCheckColumn::Name);                        // b d f
  const std::vector<std::size_t> selected = {2, 0, 2, 9};  // twice, and past the end
  EXPECT_EQ(table.CopyText(selected), "不一致\tb\tx\n一致\tf\t\n");
  EXPECT_EQ(table.CopyText({}), "");
  EXPECT_EQ(table.Cell(0, TCheckColumn::Result), "✘ 不一致");
}

}  // namespace
