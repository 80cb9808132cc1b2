// The check page's table: its order, its filter and its copy, as rows come
// in batches while a list is checked.
#include "core/check_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/digest_kind.h"
#include "core/digest_value.h"
#include "core/texts.h"
#include "platform/file_exists.h"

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

// A digest of the kind whose bytes count up from `first`.
core::TDigestValue Digest(core::TDigestKind kind, int first) {
  std::vector<std::uint8_t> bytes(core::KindInfo(kind).Bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(first + static_cast<int>(i));
  }
  return core::TDigestValue(kind, bytes);
}

// Every row comes back from the table as it went in, whatever it holds: each
// kind's digests, a file's digest like the listed one or not, the reasons
// every list repeats and others, a malformed line, names of no bytes and of
// more than the table keeps in one piece; also sorted by each column, where
// rows are compared by what they hold.
TEST(CheckTableTest, EveryRowComesBackAsItWentIn) {
  using core::TDigestKind;
  std::vector<TCheckRow> rows;
  for (const core::TDigestKindInfo& kind : core::DigestKinds) {
    const core::TDigestValue listed = Digest(kind.Kind, 1);
    const core::TDigestValue other = Digest(kind.Kind, 2);
    const std::string name = std::string(kind.Name) + ".bin";
    rows.push_back({name + " match", TCheckResult::Match, "", listed, listed});
    rows.push_back({name + " mismatch", TCheckResult::Mismatch,
                    core::texts::MismatchReason(listed.Hex(), other.Hex()), listed, other});
    rows.push_back({name + " missing",
                    TCheckResult::Missing,
                    std::string(core::NotAFileReason(platform::TFileKind::Missing)),
                    listed,
                    {}});
    rows.push_back({name + " folder",
                    TCheckResult::Unreadable,
                    std::string(core::NotAFileReason(platform::TFileKind::Folder)),
                    listed,
                    {}});
    rows.push_back({name + " pipe",
                    TCheckResult::Unreadable,
                    std::string(core::NotAFileReason(platform::TFileKind::Other)),
                    listed,
                    {}});
    rows.push_back({name + " cut",
                    TCheckResult::Unreadable,
                    std::string(core::texts::NotReadToItsEnd),
                    listed,
                    {}});
    rows.push_back({name + " denied", TCheckResult::Unreadable, "Permission denied", listed, {}});
    // A reason that only begins as a common one does.
    rows.push_back({name + " longer",
                    TCheckResult::Missing,
                    std::string(core::NotAFileReason(platform::TFileKind::Missing)) + "?",
                    listed,
                    {}});
    // Of another kind than the listed one, and alone.
    rows.push_back(
        {name + " other kind", TCheckResult::Mismatch, "x", listed,
         Digest(kind.Kind == TDigestKind::Md5 ? TDigestKind::Sha512 : TDigestKind::Md5, 1)});
    rows.push_back({name + " computed alone", TCheckResult::Match, "", {}, listed});
  }
  rows.push_back({"第 7 行", TCheckResult::Malformed, "第 7 行：不是校验行", {}, {}});
  rows.push_back({"", TCheckResult::Missing, "", {}, {}});
  rows.push_back({std::string(300 * 1024, 'n'),
                  TCheckResult::Unreadable,
                  std::string(70 * 1024, 'r'),
                  Digest(TDigestKind::Sha256, 9),
                  {}});
  rows.push_back({std::string("nul\0name", 9), TCheckResult::Match, "", {}, {}});

  const auto same = [](const TCheckRow& one, const TCheckRow& other) {
    return one.Name == other.Name && one.Result == other.Result && one.Reason == other.Reason &&
           one.Expected == other.Expected && one.Computed == other.Computed;
  };
  core::TCheckTable table;
  // In batches of uneven length, as a check gives them.
  for (std::size_t at = 0; at < rows.size(); at += 7) {
    table.Append(std::vector<TCheckRow>(
        rows.begin() + static_cast<std::ptrdiff_t>(at),
        rows.begin() + static_cast<std::ptrdiff_t>(std::min(at + 7, rows.size()))));
  }
  ASSERT_EQ(table.Size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(same(table.Row(i), rows[i])) << "row " << i << ": " << rows[i].Name.substr(0, 40);
    EXPECT_EQ(table.Result(i), rows[i].Result) << i;
    EXPECT_EQ(table.Cell(i, TCheckColumn::Name), rows[i].Name) << i;
    EXPECT_EQ(table.Cell(i, TCheckColumn::Reason), rows[i].Reason) << i;
  }
  for (const TCheckColumn column : {TCheckColumn::Name, TCheckColumn::Reason}) {
    table.SortBy(column);
    std::vector<TCheckRow> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const TCheckRow& a, const TCheckRow& b) {
      return column == TCheckColumn::Name ? a.Name < b.Name : a.Reason < b.Reason;
    });
    std::string copied;
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      EXPECT_TRUE(same(table.Row(i), sorted[i])) << "sorted, row " << i;
      copied += std::string(core::ResultWord(sorted[i].Result)) + "\t" + sorted[i].Name + "\t" +
                sorted[i].Reason + "\n";
      all.push_back(i);
    }
    EXPECT_EQ(table.CopyText(all), copied);
  }
}

}  // namespace
