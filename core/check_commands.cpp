// The check page's commands: a file against its digest, a list name by name, a run saved.
#include "core/check_commands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>

#include "core/ascii_text.h"
#include "core/busy_cursor.h"
#include "core/checksum_list.h"
#include "core/commands.h"
#include "core/digest_kind.h"
#include "core/dispatch_clock.h"
#include "core/disposal.h"
#include "core/expected_digest.h"
#include "core/file_pool.h"
#include "core/md5_value.h"
#include "core/packed_bytes.h"
#include "core/path_box.h"
#include "core/texts.h"
#include "platform/absolute_path.h"
#include "platform/code_page.h"
#include "platform/display_name.h"
#include "platform/failure_text.h"
#include "platform/file_exists.h"
#include "platform/file_stream.h"
#include "platform/file_write.h"

namespace core {
namespace {

// Milliseconds a check may run between dispatches. Under the drop's 50: the
// rows gathered meanwhile go to the table just before each dispatch, and the
// window should not be held 50 ms with them either.
constexpr std::uint32_t CheckDispatchInterval = 40;
// The largest list read, in bytes: a million lines of SHA-512 and long names,
// yet a file taken for a list by mistake is refused before it is read.
constexpr std::int64_t MaxListSize = std::int64_t{256} << 20;
// What one line of a list counts for on the bar, besides its file's bytes:
// about what looking a name up costs against reading.
constexpr std::int64_t LineWork = 4096;
// The most rows gathered for the table before it is given them, dispatch
// or not.
constexpr std::size_t PendingRowsMost = 4096;
// What a file read for a list is read in, so no single read is huge.
constexpr std::size_t ListReadChunk = 1 << 20;

// The cause alone of a failure on `path`: the table's row already names the
// file, and the whole message would push the cause out of sight.
std::string FailureCause(const std::string& message, const std::string& path) {
  for (const std::string& prefix :
       {platform::OpenFailure(path, ""), platform::ReadFailure(path, "")}) {
    if (message.starts_with(prefix) && message.size() > prefix.size()) {
      return message.substr(prefix.size());
    }
  }
  return message;
}

// The list's text; a file that holds no text is refused whole, not line by
// line.
std::string ReadList(const std::string& listPath) {
  platform::TFileStream stream(listPath);
  if (stream.Size() > MaxListSize) {
    throw std::runtime_error(texts::ListTooLargeFailure(platform::MessagePath(listPath)));
  }
  std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
  for (std::size_t at = 0; at < bytes.size(); at += ListReadChunk) {
    stream.Read(bytes.data() + at, std::min(ListReadChunk, bytes.size() - at));
  }
  std::optional<std::string> text = ListText(std::move(bytes));
  if (!text) {
    throw std::runtime_error(texts::NotATextListFailure(platform::MessagePath(listPath)));
  }
  // A large text whose first megabyte is mostly no list's lines (a log, a
  // book) would give a row of 格式错误 for each of its lines: refused once.
  if (!LooksLikeAList(*text)) {
    throw std::runtime_error(texts::NotAListFailure(platform::MessagePath(listPath)));
  }
  return std::move(*text);
}

}  // namespace

void TCheckCounts::Add(TCheckResult result) {
  switch (result) {
    case TCheckResult::Match:
      ++Match;
      break;
    case TCheckResult::Mismatch:
      ++Mismatch;
      break;
    case TCheckResult::Missing:
      ++Missing;
      break;
    case TCheckResult::Unreadable:
      ++Unreadable;
      break;
    case TCheckResult::Malformed:
      ++Malformed;
      break;
  }
}

std::string CountsText(const TCheckCounts& counts) {
  return texts::CheckCounts(counts.Match, counts.Mismatch, counts.Missing, counts.Unreadable,
                            counts.Malformed);
}

namespace {

// Whether a lowercase file name is one of `names` or ends in one of
// `endings` after at least one character.
bool NamedAs(std::string_view name, std::span<const std::string_view> names,
             std::span<const std::string_view> endings) {
  return std::ranges::find(names, name) != names.end() ||
         std::ranges::any_of(endings, [&](std::string_view ending) {
           return name.size() > ending.size() && name.ends_with(ending);
         });
}

std::string LowerFileName(std::string_view path, TPathStyle style) {
  const std::size_t cut = path.find_last_of(style == TPathStyle::Windows ? "/\\" : "/");
  return LowerAscii(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// The kind whose list names a lowercase file name is one of.
std::optional<TDigestKind> KindOfListName(std::string_view name) {
  for (const TDigestKindInfo& kind : DigestKinds) {
    if (NamedAs(name, kind.ListNames, kind.ListEndings)) {
      return kind.Kind;
    }
  }
  return std::nullopt;
}

}  // namespace

bool TCheckCommands::IsChecksumListName(std::string_view path, TPathStyle style) {
  const std::string name = LowerFileName(path, style);
  return KindOfListName(name).has_value() || NamedAs(name, AnyKindListNames, AnyKindListEndings);
}

std::optional<TDigestKind> TCheckCommands::ListNameKind(std::string_view path, TPathStyle style) {
  return KindOfListName(LowerFileName(path, style));
}

void TCheckCommands::FieldsChanged(const std::string& field, const std::string& path) {
  const bool blank = Trimmed(field).empty();
  const TExpectedDigest expected = ParseExpectedDigest(field);
  std::string note;
  std::string file = path;
  // A pasted line's name fills an empty path box once, when the line is
  // pasted: a box the user has emptied or edited since keeps what they typed.
  if (expected.Digest && field != ShownField && file.empty() && !expected.Name.empty()) {
    file = FindNamed(expected.Name);
    if (!file.empty()) {
      Page.SetPath(file);
    } else {
      note = texts::PastedNameNotFound(platform::DisplayName(expected.Name, Style));
    }
  }
  if (expected.Digest && note.empty() && expected.Digest->Kind() != TDigestKind::Md5) {
    Page.ShowExpectedNote(texts::KindTaken(KindInfo(expected.Digest->Kind())), TNoteKind::Hint);
  } else {
    Page.ShowExpectedProblem(blank ? std::string() : expected.Digest ? note : expected.Problem);
  }
  ShownField = field;
  ShownPath = file;
  ++FieldReports;
  State.SetVerifyEnabled(expected.Digest.has_value() && !PathBoxText(file).empty() && !Running);
}

std::string TCheckCommands::FindNamed(const std::string& name) const {
  // A full path names its file; a relative one is looked up where the user's
  // files were last, not in the folder the program was started from.
  if (IsFullPath(name, Style)) {
    return NamesSomething(name) ? name : std::string();
  }
  if (!LastFolder.empty()) {
    std::string path = ResolveListedName(LastFolder, name, Style);
    if (NamesSomething(path)) {
      return path;
    }
  }
  return {};
}

void TCheckCommands::NoteChosenFile(const std::string& path) {
  LastFolder = FolderOf(platform::AbsolutePath(path), Style);
}

void TCheckCommands::VerifyClick(const std::string& field, const std::string& pathText) {
  const TExpectedDigest expected = ParseExpectedDigest(field);
  if (!expected.Digest) {
    throw std::runtime_error(expected.Problem);
  }
  if (PathBoxText(pathText).empty()) {
    return;
  }
  const std::string path = PathInBox(pathText, Style);
  const TBusyCursor busy(View);
  const std::uint64_t reports = FieldReports;
  const auto show = [&](const TVerdict& verdict) {
    if (FieldReports == reports || (ShownField == field && ShownPath == pathText)) {
      ShowVerdict(verdict);
    }
  };
  TVerdict verdict;
  verdict.Path = platform::DisplayName(path, Style);
  verdict.Expected = expected.Digest->Hex();
  verdict.Kind = expected.Digest->Kind();
  const std::optional<TDigestValue> digest = DigestForCheck(path, verdict, [&] {
    NoteCheck(path, verdict.Result);
    show(verdict);
  });
  if (!digest) {
    show(verdict);
    return;
  }
  verdict.Computed = digest->Hex();
  verdict.FirstDifference = FirstDifference(verdict.Expected, verdict.Computed);
  verdict.Result = verdict.FirstDifference < 0 ? TCheckResult::Match : TCheckResult::Mismatch;
  NoteCheck(path, verdict.Result);
  show(verdict);
  std::string line = std::string(ResultMark(verdict.Result)) + " " +
                     std::string(ResultWord(verdict.Result)) +
                     texts::KindNote(KindInfo(verdict.Kind));
  if (verdict.Result == TCheckResult::Mismatch) {
    line += texts::ExpectedClause(verdict.Expected);
  }
  View.LogAdd(line);
}

std::optional<TDigestValue> TCheckCommands::DigestForCheck(const std::string& path,
                                                           TVerdict& verdict,
                                                           const std::function<void()>& failing) {
  try {
    const platform::TFileKind kind = platform::ProbeFile(path);
    if (kind != platform::TFileKind::Missing && kind != platform::TFileKind::Regular) {
      verdict.Reason = NotAFileReason(kind);
      throw std::runtime_error(NotAFileFailure(path, NotAFileReason(kind)));
    }
    // Gone between the look and the open, it is missing too.
    if (std::optional<TDigestValue> digest = kind == platform::TFileKind::Regular
                                                 ? Commands.DigestLogged(path, verdict.Kind)
                                                 : std::nullopt) {
      return digest;
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& failure) {
    verdict.Result = TCheckResult::Unreadable;
    if (verdict.Reason.empty()) {
      verdict.Reason = FailureCause(failure.what(), path);
    }
    failing();
    throw;
  }
  // Told once, by the verdict: a box saying again that the file is not there
  // would only have to be closed.
  verdict.Result = TCheckResult::Missing;
  verdict.Reason = texts::NoSuchFile;
  return std::nullopt;
}

void TCheckCommands::ShowVerdict(const TVerdict& verdict) {
  State.Arrange(verdict.SecondPath.empty() ? form::TArrangement::Verdict
                                           : form::TArrangement::Pair);
  Page.ShowVerdict(verdict);
}

void TCheckCommands::ComparePair(const std::string& first, const std::string& second) {
  const TBusyCursor busy(View);
  TVerdict verdict;
  verdict.Path = platform::DisplayName(first, Style);
  verdict.SecondPath = platform::DisplayName(second, Style);
  const auto failing = [&] { ShowVerdict(verdict); };
  const std::optional<TDigestValue> one = DigestForCheck(first, verdict, failing);
  if (!one) {
    ShowVerdict(verdict);
    return;
  }
  verdict.Expected = one->Hex();
  const std::optional<TDigestValue> other = DigestForCheck(second, verdict, failing);
  if (!other) {
    ShowVerdict(verdict);
    return;
  }
  verdict.Computed = other->Hex();
  verdict.FirstDifference = FirstDifference(verdict.Expected, verdict.Computed);
  verdict.Result = verdict.FirstDifference < 0 ? TCheckResult::Match : TCheckResult::Mismatch;
  ShowVerdict(verdict);
  View.LogAdd(texts::PairLogLine(ResultMark(verdict.Result), ResultWord(verdict.Result)));
}

void TCheckCommands::NoteCheck(const std::string& path, TCheckResult result) {
  Commands.Ledger().RecordCheck(path, result);
}

std::string ListedName(std::string_view name, TPathStyle style) {
  // Printable ASCII is shown as it is, and so is a backslash on Windows,
  // where it only parts folders: most names of a long list need none of the
  // escapes' work, which takes longer than the rest of their row.
  const bool plain = std::ranges::all_of(name, [&](char byte) {
    return byte >= 0x20 && byte <= 0x7e && (byte != '\\' || style == TPathStyle::Windows);
  });
  return plain ? std::string(name) : platform::DisplayName(name, style);
}

void FinishRow(TCheckRow& row, const std::string& path, const TChecksumEntry& entry,
               const TFileOutcome& outcome) {
  FinishRow(row, path, entry.Digest, outcome);
}

void FinishRow(TCheckRow& row, const std::string& path, const TDigestValue& expected,
               const TFileOutcome& outcome) {
  switch (outcome.Kind) {
    case TFileOutcome::TKind::Digested:
      row.Computed = outcome.Digest;
      if (outcome.Digest != expected) {
        row.Result = TCheckResult::Mismatch;
        row.Reason = texts::MismatchReason(expected.Hex(), outcome.Digest.Hex());
      }
      return;
    case TFileOutcome::TKind::NotAFile:  // gone, or replaced, since it was looked at
      row.Result = outcome.FileKind == platform::TFileKind::Missing ? TCheckResult::Missing
                                                                    : TCheckResult::Unreadable;
      row.Reason = std::string(NotAFileReason(outcome.FileKind));
      return;
    case TFileOutcome::TKind::Failed:
      row.Result = TCheckResult::Unreadable;
      row.Reason = FailureCause(outcome.Failure, path);
      return;
    case TFileOutcome::TKind::Abandoned:
      break;
  }
  // Left before its end, or an outcome of a kind not known here: the row was
  // a match only until its file was read, and no file read in part is one.
  row.Result = TCheckResult::Unreadable;
  row.Reason = std::string(texts::NotReadToItsEnd);
}

void TCheckCommands::Finish(TCheckRow& row, const std::string& path, const TDigestValue& expected,
                            const TFileOutcome& outcome) {
  if (outcome.Kind == TFileOutcome::TKind::Digested) {
    Commands.Ledger().RecordDigest(path, outcome.Digest, outcome.Identity, outcome.Spelling);
  }
  FinishRow(row, path, expected, outcome);
}

// One list being checked, in its steps: its lines merged in the list's
// order and their names resolved beside the window, the rows collected as
// the pool looks the files up and reads them, and the summary. A malformed
// line's row is known at once, a listed file's once its reader is done with
// it (missing, not a file, or read).
struct TCheckCommands::TListCheck {
  // A line of the list until its row is made: a million lines' rows and
  // names are made one at a time, as their turn comes, not all before the
  // first is shown. Its name and digest, or a malformed line's message, are
  // kept in Lines: a parsed entry takes 112 bytes and its name's heap block,
  // most of them room for a digest of SHA-512's size. A list is refused long
  // before it has 2^32 lines.
  struct TItem {
    static constexpr std::uint32_t NoFile = static_cast<std::uint32_t>(-1);
    std::uint32_t LineNumber = 0;
    std::uint32_t File = NoFile;  // its file's place in the pool
    TPackedBytes::TPlace Bytes;
    std::uint32_t Size = 0;  // of the name or the message
    TDigestKind Kind = TDigestKind::Md5;
    bool Malformed = false;
  };

  explicit TListCheck(TCheckCommands& check)
      : Check(check), Clock(check.View, CheckDispatchInterval) {}

  // Parses the list's text, merges its lines, resolves its names and starts
  // the pool on a thread of its own, and dispatches the window meanwhile: a
  // million lines take the better part of a second to set up. A Stop
  // meanwhile ends it after the name being resolved.
  void SetUp(std::string bytes, const std::string& folder);
  void Collect();
  void Summarise(const std::string& listPath);
  // Frees the check's lines, names and outcomes on a thread of its own: a
  // million of each take longer to free than the window may be held.
  void Dispose();

 private:
  bool Stopping() const { return Check.StopRequested || Check.Commands.CloseRequested(); }
  // The set-up's steps, on its thread.
  void MergeLines(TChecksumList list);
  void AddItem(std::size_t lineNumber, std::string_view text, const TDigestValue* digest);
  std::string_view TextOf(const TItem& item) const { return Lines.Text(item.Bytes, 0, item.Size); }
  TDigestValue ExpectedOf(const TItem& item) const;
  void LookUp(const std::string& folder);
  void LookUpItem(TItem& item, const std::string& folder);
  // The row as the line tells it: a malformed line's, or a listed file's
  // before it is read.
  TCheckRow RowOf(const TItem& item) const;
  bool AwaitRow(const TItem& item, TCheckRow& row);
  void Flush(const TItem& next);
  int Position();

  TCheckCommands& Check;
  TDispatchClock Clock;
  TPackedBytes Lines;
  std::vector<TItem> Items;
  bool Signed = false;  // the list's PGP signature was skipped
  // The items looked up, from the first, and how many there are: the set-up
  // thread counts them, the window shows them.
  std::atomic<std::size_t> Probed{0};
  std::atomic<std::size_t> Total{0};
  std::atomic<bool> Halt{false};  // the window to the set-up thread: stopped
  // The files to be read, in the list's order, each in its entry's kind, and
  // their bytes.
  std::vector<std::string> Paths;
  std::vector<TDigestKind> Kinds;
  std::unique_ptr<TFilePool> Pool;
  TCheckCounts Counts;
  std::vector<TCheckRow> Pending;  // rows not given to the table yet
  std::size_t Done = 0;            // rows given to the table or pending
  int Shown = 0;                   // the bar's position
  bool Stopped = false;
};

void TCheckCommands::TListCheck::AddItem(std::size_t lineNumber, std::string_view text,
                                         const TDigestValue* digest) {
  TItem item;
  item.LineNumber = static_cast<std::uint32_t>(lineNumber);
  item.Size = static_cast<std::uint32_t>(text.size());
  item.Malformed = digest == nullptr;
  const std::size_t digestSize = digest != nullptr ? digest->Size() : 0;
  item.Bytes = Lines.Add(text.size() + digestSize);
  std::uint8_t* at = Lines.At(item.Bytes);
  std::copy(text.begin(), text.end(), at);
  if (digest != nullptr) {
    item.Kind = digest->Kind();
    std::ranges::copy(digest->Bytes(), at + text.size());
  }
  Items.push_back(item);
}

TDigestValue TCheckCommands::TListCheck::ExpectedOf(const TItem& item) const {
  return TDigestValue(item.Kind,
                      std::span(Lines.At(item.Bytes) + item.Size, KindInfo(item.Kind).Bytes));
}

void TCheckCommands::TListCheck::MergeLines(TChecksumList list) {
  // Entries and malformed lines both in the order of the list, merged from
  // the two, each in that order already.
  Signed = list.Signed;
  Items.reserve(list.Entries.size() + list.Errors.size());
  auto entry = list.Entries.begin();
  auto error = list.Errors.begin();
  while (entry != list.Entries.end() || error != list.Errors.end()) {
    if (error == list.Errors.end() ||
        (entry != list.Entries.end() && entry->LineNumber < error->LineNumber)) {
      AddItem(entry->LineNumber, entry->Name, &entry->Digest);
      ++entry;
    } else {
      AddItem(error->LineNumber, error->Message, nullptr);
      ++error;
    }
  }
}

void TCheckCommands::TListCheck::SetUp(std::string bytes, const std::string& folder) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
  {
    const std::jthread setUp([&] {
      try {
        // Windows programs read text that is not UTF-8 in the user's code
        // page, and so do older Chinese tools write their lists; on POSIX a
        // name is bytes.
        TChecksumList list = ParseChecksumList(Check.Style == TPathStyle::Windows
                                                   ? ListTextAsUtf8(bytes, platform::AnsiToUtf8)
                                                   : bytes);
        // The lines hold their names: the text is not kept through the check,
        // nor are the parsed lines once packed.
        std::string().swap(bytes);
        MergeLines(std::move(list));
        LookUp(folder);
        if (!Halt.load() && !Paths.empty()) {
          const unsigned workers = PoolWorkersFor(Paths);
          Pool = std::make_unique<TFilePool>(std::move(Paths), std::move(Kinds), workers);
        }
      } catch (...) {
        failure = std::current_exception();
      }
      const std::lock_guard<std::mutex> lock(mutex);
      done = true;
      ended.notify_all();
    });
    // Waited for by the time that passes, not by the tick count: most lists
    // are set up in a moment, before a dispatch is due, and their check then
    // goes as if the set-up had taken no time at all.
    // Should a dispatch throw, the set-up is told to end before it is joined.
    struct THaltOnThrow {
      std::atomic<bool>& Halt;
      const int Unwinding = std::uncaught_exceptions();
      ~THaltOnThrow() {
        if (std::uncaught_exceptions() > Unwinding) {
          Halt.store(true);
        }
      }
    };
    const THaltOnThrow halting{Halt};
    // Parsing a long list takes a while: show that the check has begun,
    // while the set-up and the first readers are already at work, where
    // painting the emptied table first held a cold list's first read up.
    Check.View.ProcessMessages();
    if (Stopping()) {
      Halt.store(true);
    }
    std::unique_lock<std::mutex> lock(mutex);
    while (!ended.wait_for(lock, std::chrono::milliseconds(CheckDispatchInterval),
                           [&] { return done; })) {
      lock.unlock();
      Clock.DispatchIfDue([&] {
        const std::size_t total = Total.load();
        Check.Page.ShowStatus(total == 0 ? std::string(texts::ReadingListStatus)
                                         : texts::LookingUpStatus(Probed.load(), total));
      });
      if (Stopping()) {
        Halt.store(true);
      }
      lock.lock();
    }
  }
  Stopped = Halt.load();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

void TCheckCommands::TListCheck::LookUp(const std::string& folder) {
  Total.store(Items.size());
  // At their size at once: the pool keeps them through the check, with the
  // room a vector grown by doubling leaves over.
  const auto files = static_cast<std::size_t>(
      std::ranges::count_if(Items, [](const TItem& item) { return !item.Malformed; }));
  Paths.reserve(files);
  Kinds.reserve(files);
  for (TItem& item : Items) {
    if (Halt.load(std::memory_order_relaxed)) {
      return;
    }
    LookUpItem(item, folder);
    Probed.fetch_add(1, std::memory_order_relaxed);
  }
}

void TCheckCommands::TListCheck::LookUpItem(TItem& item, const std::string& folder) {
  if (item.Malformed) {
    return;
  }
  // The name is looked up by the reader that takes it, at its turn: a stat
  // of each name here, one after another, would hold the window longer than
  // the readers take for a list of small files, and a cold disk would wait
  // for each before the first file is read.
  item.File = static_cast<std::uint32_t>(Paths.size());
  Paths.push_back(ResolveListedName(folder, TextOf(item), Check.Style));
  Kinds.push_back(item.Kind);
}

TCheckRow TCheckCommands::TListCheck::RowOf(const TItem& item) const {
  if (item.Malformed) {
    return {texts::LineName(item.LineNumber),
            TCheckResult::Malformed,
            std::string(TextOf(item)),
            {},
            {}};
  }
  return {ListedName(TextOf(item), Check.Style), TCheckResult::Match, {}, ExpectedOf(item), {}};
}

void TCheckCommands::TListCheck::Collect() {
  // The files are read several at once; their rows go to the table in the
  // list's order.
  if (Pool) {
    Check.Commands.Ledger().Reserve(Pool->Size());
  }
  // Stopped while the names were looked up: the rows known so far still show,
  // up to the first file that was never read.
  const bool stoppedEarly = Stopped;
  for (TItem& item : std::span<TItem>(Items.data(), Probed.load())) {
    if (!stoppedEarly && Stopping()) {
      Stopped = true;
      break;
    }
    TCheckRow row = RowOf(item);
    if (!AwaitRow(item, row)) {
      Stopped = true;
      break;
    }
    Clock.DispatchIfDue([&] { Flush(item); });
    Counts.Add(row.Result);
    if (item.File != TItem::NoFile) {
      Check.NoteCheck(Pool->Path(item.File), row.Result);
    }
    Pending.push_back(std::move(row));
    ++Done;
    // Unpacked rows take some 200 bytes each: a fast check gathers tens of
    // thousands between dispatches, which the table keeps in a fraction.
    if (Pending.size() >= PendingRowsMost) {
      Check.State.AddRows(std::move(Pending));
      Pending.clear();
    }
  }
  // A Stop that came once the set-up had already looked every name up, and
  // whose rows were all known without a file to wait for, stopped nothing.
  if (stoppedEarly && Done == Items.size()) {
    Stopped = false;
  }
  // Files in progress are abandoned, and the workers joined: none holds a
  // file once the check has ended.
  if (Pool) {
    Pool->Join();
  }
}

// Waits for the pool to read the item's file, where it has one to be read,
// and dispatches meanwhile; whether its row is known, false once stopped.
bool TCheckCommands::TListCheck::AwaitRow(const TItem& item, TCheckRow& row) {
  if (item.File == TItem::NoFile) {
    return true;
  }
  while (Pool) {
    Clock.DispatchIfDue([&] { Flush(item); });
    if (Stopping()) {
      break;
    }
    if (const std::optional<TFileOutcome> outcome = Clock.TakeBeforeDispatch(*Pool)) {
      Check.Finish(row, Pool->Path(item.File), *row.Expected, *outcome);
      return true;
    }
  }
  return false;
}

// Before a dispatch: the rows gathered since the last one go to the table,
// with the counts so far and the bar; the status line names `next`, the
// entry whose row the table waits for.
void TCheckCommands::TListCheck::Flush(const TItem& next) {
  Check.State.AddRows(std::move(Pending));
  Pending.clear();
  Check.Page.ShowSummary(CountsText(Counts));
  if (!Stopping()) {
    Check.Page.ShowStatus(texts::CheckingStatus(Done + 1, Items.size(), RowOf(next).Name));
  }
  Check.View.SetPosition(Position());
}

// The bar goes over the list's bytes, so that it moves inside a long file;
// each line counts as a few KiB besides, so that it moves over a list of
// names that are missing too. The readers tell a file's size as they open
// it, so the bytes still to come grow meanwhile: the bar never goes back.
int TCheckCommands::TListCheck::Position() {
  const std::int64_t known = Pool ? Pool->BytesKnown() : 0;
  const auto work = static_cast<std::int64_t>(Items.size()) * LineWork + known;
  if (work == 0) {
    return 100;
  }
  const std::int64_t read = Pool ? std::min(Pool->BytesRead(), known) : 0;
  Shown = std::max(Shown, ProgressValue(read + static_cast<std::int64_t>(Done) * LineWork, work));
  return Shown;
}

void TCheckCommands::TListCheck::Summarise(const std::string& listPath) {
  std::string summary = CountsText(Counts);
  if (Stopped) {
    summary += texts::StoppedRemark();
  }
  Check.State.AddRows(std::move(Pending));
  Check.Page.ShowSummary(summary);
  std::string status = texts::CheckedStatus(Done, Items.size(), Stopped);
  std::string logged = texts::ListSummary(platform::DisplayName(listPath, Check.Style), summary);
  if (Signed) {
    status += texts::Remark(texts::SignatureNotChecked);
    logged += texts::Remark(texts::SignatureNotChecked);
  }
  Check.Page.ShowStatus(status);
  Check.View.SetPosition(!Stopped ? 100 : Position());
  Check.View.LogAdd(logged);
}

void TCheckCommands::TListCheck::Dispose() {
  if (Items.size() < FreeBesideFrom) {
    return;  // freed with the check
  }
  struct TLeft {
    TPackedBytes Lines;
    std::vector<TItem> Items;
    std::unique_ptr<TFilePool> Pool;
  };
  FreeBeside(std::make_shared<TLeft>(TLeft{std::move(Lines), std::move(Items), std::move(Pool)}));
}

void TCheckCommands::CheckList(const std::string& listPath) {
  if (Running) {
    // One check at a time; Stop ends the running one. The line under the
    // field stays while the table is shown, and a list dropped meanwhile must
    // not pass for checked.
    Page.ShowExpectedProblem(texts::ListNotTaken(platform::DisplayName(listPath, Style)));
    return;
  }
  std::string bytes = ReadList(listPath);

  struct TRunning {
    TCheckCommands& Check;
    explicit TRunning(TCheckCommands& check) : Check(check) {
      Check.Running = true;
      Check.StopRequested = false;
      Check.Commands.SetFileProgress(false);
      Check.View.SetPosition(0);
      Check.State.SetChecking(true);
    }
    ~TRunning() {
      Check.Running = false;
      Check.Commands.SetFileProgress(true);
      Check.State.SetChecking(false);
    }
  } running(*this);

  State.ClearRows();
  Page.ShowStatus(std::string(texts::ReadingListStatus));
  TListCheck check(*this);
  const std::string folder = FolderOf(listPath, Style);
  LastFolder = FolderOf(platform::AbsolutePath(listPath), Style);
  check.SetUp(std::move(bytes), folder);
  check.Collect();
  check.Summarise(listPath);
  check.Dispose();
}

void TCheckCommands::Drop(const std::vector<std::string>& names, const std::string& field) {
  if (names.empty()) {
    return;
  }
  const std::string& first = names.front();
  if (IsChecksumListName(first, Style)) {
    CheckList(first);
    return;
  }
  if (names.size() == 2) {
    ComparePair(first, names[1]);
    return;
  }
  NoteChosenFile(first);
  Page.SetPath(first);
  FieldsChanged(field, first);
  if (names.size() > 2) {
    Page.ShowExpectedProblem(texts::UnusedDropNames(names.size() - 1));
  }
}

std::vector<TDigestKind> TCheckCommands::SaveKinds() const {
  return Commands.Ledger().SavableKinds();
}

void TCheckCommands::SaveList(const std::string& path) {
  const TDigestLedger& ledger = Commands.Ledger();
  // The list's name tells its kind ("SHA256SUMS", "*.sha256"); any other is
  // saved in the kind of the latest digest a list can hold.
  const std::vector<TDigestKind> held = ledger.SavableKinds();
  const TDigestKind kind =
      ListNameKind(path, Style).value_or(held.empty() ? TDigestKind::Md5 : held.front());
  const TDigestLedger::TDigestedFiles digested = ledger.Digested();
  if (digested.empty()) {
    throw std::runtime_error(std::string(texts::NothingDigested));
  }
  if (ledger.SavableCount() == 0) {
    throw std::runtime_error(std::string(texts::NothingSavable));
  }
  const std::string folder = FolderOf(platform::AbsolutePath(path), Style);
  std::vector<TChecksumEntry> entries;
  entries.reserve(ledger.SavableCount());
  std::size_t leftOut = 0;
  std::size_t unlisted = 0;
  std::size_t otherKinds = 0;
  for (const TDigestLedger::TDigested& file : digested) {
    if (file.LeftOut) {
      ++leftOut;
      continue;
    }
    // Never a digest of a kind the file was not read for.
    if (file.Digest.Kind() != kind) {
      ++otherKinds;
      continue;
    }
    TChecksumEntry entry;
    entry.Name = RelativeToFolder(folder, file.Path, Style);
    // A name no list can hold is left out, so that it does not keep the
    // others from being saved.
    if (!UnlistableReason(entry.Name).empty()) {
      ++unlisted;
      continue;
    }
    entry.Digest = file.Digest;
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) {
    throw std::runtime_error(otherKinds > 0 ? texts::NothingOfTheKind(KindInfo(kind))
                                            : std::string(texts::NothingListable));
  }
  platform::WriteWholeFile(path, WriteChecksumList(entries, Style));
  View.LogAdd(texts::SavedList(entries.size(), leftOut, platform::DisplayName(path, Style),
                               unlisted, otherKinds, KindInfo(kind)));
}

}  // namespace core
