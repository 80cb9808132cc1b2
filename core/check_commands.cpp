#include "core/check_commands.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>

#include "core/busy_cursor.h"
#include "core/checksum_list.h"
#include "core/file_pool.h"
#include "core/path_box.h"
#include "core/texts.h"
#include "digest/md5.h"
#include "platform/absolute_path.h"
#include "platform/code_page.h"
#include "platform/display_name.h"
#include "platform/failure_text.h"
#include "platform/file_exists.h"
#include "platform/file_stream.h"
#include "platform/file_write.h"
#include "platform/tick_count.h"

namespace core {
namespace {

// Milliseconds a check may run between dispatches. Under the drop's 50: the
// rows gathered meanwhile go to the table just before each dispatch, and the
// window should not be held 50 ms with them either.
constexpr std::uint32_t CheckDispatchInterval = 40;
// The largest list read, in bytes: millions of lines, yet a file taken for a
// list by mistake is refused before it fills the memory.
constexpr std::int64_t MaxListSize = std::int64_t{1} << 30;
// What one line of a list counts for on the bar, besides its file's bytes:
// about what looking a name up costs against reading.
constexpr std::int64_t LineWork = 4096;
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

std::string ReadList(const std::string& listPath) {
  platform::TFileStream stream(listPath);
  if (stream.Size() > MaxListSize) {
    throw std::runtime_error(texts::ListTooLargeFailure(platform::MessagePath(listPath)));
  }
  std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
  for (std::size_t at = 0; at < bytes.size(); at += ListReadChunk) {
    stream.Read(bytes.data() + at, std::min(ListReadChunk, bytes.size() - at));
  }
  return bytes;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

}  // namespace

std::string_view ResultWord(TCheckResult result) {
  switch (result) {
    case TCheckResult::Match:
      return texts::MatchWord;
    case TCheckResult::Mismatch:
      return texts::MismatchWord;
    case TCheckResult::Missing:
      return texts::MissingWord;
    case TCheckResult::Unreadable:
      return texts::UnreadableWord;
    case TCheckResult::Malformed:
      break;
  }
  return texts::MalformedWord;
}

std::string_view ResultMark(TCheckResult result) {
  switch (result) {
    case TCheckResult::Match:
      return texts::MatchMark;
    case TCheckResult::Mismatch:
      return texts::MismatchMark;
    case TCheckResult::Missing:
      return texts::MissingMark;
    case TCheckResult::Unreadable:
    case TCheckResult::Malformed:
      break;
  }
  return texts::UnreadableMark;
}

TColour ResultColour(TCheckResult result) {
  switch (result) {
    case TCheckResult::Match:
      return {0x1b, 0x7a, 0x2e};
    case TCheckResult::Mismatch:
      return {0xc0, 0x1c, 0x28};
    case TCheckResult::Missing:
    case TCheckResult::Unreadable:
    case TCheckResult::Malformed:
      break;
  }
  return {0xa3, 0x55, 0x00};
}

int FirstDifference(std::string_view expected, std::string_view computed) {
  const auto [left, right] =
      std::mismatch(expected.begin(), expected.end(), computed.begin(), computed.end());
  if (left == expected.end() && right == computed.end()) {
    return -1;
  }
  return static_cast<int>(left - expected.begin());
}

std::string VerdictDescription(const TVerdict& verdict) {
  if (!verdict.SecondPath.empty()) {
    // Two files: each digest named by its file, where the file was read.
    std::string text = texts::PairOpening(ResultWord(verdict.Result), verdict.Path,
                                          verdict.SecondPath);
    if (!verdict.Expected.empty()) {
      text += texts::PairDigestClause(verdict.Path, verdict.Expected);
    }
    if (!verdict.Computed.empty()) {  // read after the first
      text += texts::PairSecondDigestClause(verdict.SecondPath, verdict.Computed);
    }
    if (verdict.FirstDifference >= 0 && !verdict.Computed.empty()) {
      text += texts::FirstDifferenceClause(static_cast<std::size_t>(verdict.FirstDifference) + 1);
    }
    if (!verdict.Reason.empty()) {
      // The files are read in turn: the first one not read is the one.
      const std::string& unread = verdict.Expected.empty() ? verdict.Path : verdict.SecondPath;
      text += texts::ReasonSentence(texts::NamedReason(unread, verdict.Reason));
    }
    return text;
  }
  std::string text =
      texts::VerdictOpening(ResultWord(verdict.Result), verdict.Path, verdict.Expected);
  if (!verdict.Computed.empty()) {
    text += texts::ComputedClause(verdict.Computed);
  }
  if (verdict.FirstDifference >= 0 && !verdict.Computed.empty()) {
    text += texts::FirstDifferenceClause(static_cast<std::size_t>(verdict.FirstDifference) + 1);
  }
  if (!verdict.Reason.empty()) {
    text += texts::ReasonSentence(verdict.Reason);
  }
  return text;
}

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

bool TCheckCommands::IsChecksumListName(std::string_view path, TPathStyle style) {
  const std::size_t cut = path.find_last_of(style == TPathStyle::Windows ? "/\\" : "/");
  const std::string name = LowerAscii(cut == std::string_view::npos ? path : path.substr(cut + 1));
  for (const std::string_view whole : {"md5sums", "md5sum", "md5sums.txt", "md5sum.txt"}) {
    if (name == whole) {
      return true;
    }
  }
  for (const std::string_view ending : {".md5", ".md5sum", ".md5sums"}) {
    if (name.size() > ending.size() && name.ends_with(ending)) {
      return true;
    }
  }
  return false;
}

void TCheckCommands::FieldsChanged(const std::string& field, const std::string& path) {
  const bool blank = field.find_first_not_of(" \t\r\n") == std::string::npos;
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
  Page.ShowExpectedProblem(blank ? std::string() : expected.Digest ? note : expected.Problem);
  ShownField = field;
  ShownPath = file;
  ++FieldReports;
  Page.SetVerifyEnabled(expected.Digest.has_value() && !file.empty() && !Running);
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
  if (pathText.empty()) {
    return;
  }
  const std::string path = PathInBox(pathText, Style);
  const TBusyCursor busy(View);
  const std::uint64_t reports = FieldReports;
  const auto show = [&](const TVerdict& verdict) {
    if (FieldReports == reports || (ShownField == field && ShownPath == pathText)) {
      Page.ShowVerdict(verdict);
    }
  };
  TVerdict verdict;
  verdict.Path = platform::DisplayName(path, Style);
  verdict.Expected = md5::DigestToHex(*expected.Digest);
  const std::optional<md5::TDigest> digest = DigestForCheck(path, verdict, [&] {
    NoteCheck(path, verdict.Result);
    show(verdict);
  });
  if (!digest) {
    show(verdict);
    return;
  }
  verdict.Computed = md5::DigestToHex(*digest);
  verdict.FirstDifference = FirstDifference(verdict.Expected, verdict.Computed);
  verdict.Result = verdict.FirstDifference < 0 ? TCheckResult::Match : TCheckResult::Mismatch;
  NoteCheck(path, verdict.Result);
  show(verdict);
  std::string line =
      std::string(ResultMark(verdict.Result)) + " " + std::string(ResultWord(verdict.Result));
  if (verdict.Result == TCheckResult::Mismatch) {
    line += texts::ExpectedClause(verdict.Expected);
  }
  View.LogAdd(line);
}

std::optional<md5::TDigest> TCheckCommands::DigestForCheck(const std::string& path,
                                                           TVerdict& verdict,
                                                           const std::function<void()>& failing) {
  try {
    const platform::TFileKind kind = platform::ProbeFile(path);
    if (kind != platform::TFileKind::Missing && kind != platform::TFileKind::Regular) {
      verdict.Reason = NotAFileReason(kind);
      throw std::runtime_error(NotAFileFailure(path, NotAFileReason(kind)));
    }
    // Gone between the look and the open, it is missing too.
    if (std::optional<md5::TDigest> digest =
            kind == platform::TFileKind::Regular ? Commands.DigestLogged(path) : std::nullopt) {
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

void TCheckCommands::ComparePair(const std::string& first, const std::string& second) {
  const TBusyCursor busy(View);
  TVerdict verdict;
  verdict.Path = platform::DisplayName(first, Style);
  verdict.SecondPath = platform::DisplayName(second, Style);
  const auto failing = [&] { Page.ShowVerdict(verdict); };
  const std::optional<md5::TDigest> one = DigestForCheck(first, verdict, failing);
  if (!one) {
    Page.ShowVerdict(verdict);
    return;
  }
  verdict.Expected = md5::DigestToHex(*one);
  const std::optional<md5::TDigest> other = DigestForCheck(second, verdict, failing);
  if (!other) {
    Page.ShowVerdict(verdict);
    return;
  }
  verdict.Computed = md5::DigestToHex(*other);
  verdict.FirstDifference = FirstDifference(verdict.Expected, verdict.Computed);
  verdict.Result = verdict.FirstDifference < 0 ? TCheckResult::Match : TCheckResult::Mismatch;
  Page.ShowVerdict(verdict);
  View.LogAdd(texts::PairLogLine(ResultMark(verdict.Result), ResultWord(verdict.Result)));
}

TCheckRow TCheckCommands::Probe(const std::string& folder, const TChecksumEntry& entry,
                                std::string& path, std::int64_t& size) const {
  TCheckRow row{platform::DisplayName(entry.Name, Style), TCheckResult::Match, {}, entry.Digest,
                {}};
  path = ResolveListedName(folder, entry.Name, Style);
  size = 0;
  try {
    const platform::TFileKind kind = platform::ProbeFile(path, size);
    if (kind == platform::TFileKind::Missing) {
      row.Result = TCheckResult::Missing;
      row.Reason = std::string(texts::NoSuchFile);
    } else if (kind != platform::TFileKind::Regular) {
      row.Result = TCheckResult::Unreadable;
      row.Reason = std::string(NotAFileReason(kind));
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& failure) {
    row.Result = TCheckResult::Unreadable;
    row.Reason = FailureCause(failure.what(), path);
  }
  return row;
}

void TCheckCommands::NoteCheck(const std::string& path, TCheckResult result) {
  switch (result) {
    case TCheckResult::Match:
      Commands.RecordCheck(path, TCommands::TCheck::Passed);
      break;
    case TCheckResult::Mismatch:
      Commands.RecordCheck(path, TCommands::TCheck::Failed);
      break;
    case TCheckResult::Unreadable:
      Commands.RecordCheck(path, TCommands::TCheck::Unread);
      break;
    case TCheckResult::Missing:
    case TCheckResult::Malformed:
      break;
  }
}

void TCheckCommands::Finish(TCheckRow& row, const std::string& path, const TChecksumEntry& entry,
                            const TFileOutcome& outcome) {
  switch (outcome.Kind) {
    case TFileOutcome::TKind::Digested:
      Commands.RecordDigest(path, outcome.Digest, outcome.Identity);
      row.Computed = outcome.Digest;
      if (outcome.Digest != entry.Digest) {
        row.Result = TCheckResult::Mismatch;
        row.Reason =
            texts::MismatchReason(md5::DigestToHex(entry.Digest), md5::DigestToHex(outcome.Digest));
      }
      break;
    case TFileOutcome::TKind::NotAFile:  // gone, or replaced, since it was looked at
      row.Result = outcome.FileKind == platform::TFileKind::Missing ? TCheckResult::Missing
                                                                    : TCheckResult::Unreadable;
      row.Reason = std::string(NotAFileReason(outcome.FileKind));
      break;
    case TFileOutcome::TKind::Failed:
      row.Result = TCheckResult::Unreadable;
      row.Reason = FailureCause(outcome.Failure, path);
      break;
    case TFileOutcome::TKind::Abandoned:
      break;
  }
}

void TCheckCommands::CheckList(const std::string& listPath) {
  if (Running) {
    return;  // one check at a time; Stop ends the running one
  }
  const std::string bytes = ReadList(listPath);

  struct TRunning {
    TCheckCommands& Check;
    explicit TRunning(TCheckCommands& check) : Check(check) {
      Check.Running = true;
      Check.StopRequested = false;
      Check.Commands.SetFileProgress(false);
      Check.View.SetPosition(0);
      Check.Page.SetChecking(true);
    }
    ~TRunning() {
      Check.Running = false;
      Check.Commands.SetFileProgress(true);
      Check.Page.SetChecking(false);
    }
  } running(*this);

  Page.ClearRows();
  Page.ShowStatus(std::string(texts::ReadingListStatus));
  // Parsing a long list takes a while: show that the check has begun first.
  View.ProcessMessages();
  std::uint32_t lastDispatch = platform::GetTickCount();
  const auto dispatchDue = [&] {
    return platform::GetTickCount() - lastDispatch >= CheckDispatchInterval;
  };
  // Windows programs read text that is not UTF-8 in the user's code page, and
  // so do older Chinese tools write their lists; on POSIX a name is bytes.
  const TChecksumList list = ParseChecksumList(
      Style == TPathStyle::Windows ? ListTextAsUtf8(bytes, platform::AnsiToUtf8) : bytes);
  const std::string folder = FolderOf(listPath, Style);
  LastFolder = FolderOf(platform::AbsolutePath(listPath), Style);

  // Entries and malformed lines both in the order of the list, merged from
  // the two, each in that order already; each row is known at once
  // (malformed, missing, not a file) or once its file is read.
  struct TItem {
    std::size_t LineNumber;
    const TChecksumEntry* Entry;
    const TChecksumListError* Error;
    TCheckRow Row;
    std::string Path;
    bool Read = false;  // its row waits for the pool
  };
  std::vector<TItem> items;
  items.reserve(list.Entries.size() + list.Errors.size());
  auto entry = list.Entries.begin();
  auto error = list.Errors.begin();
  while (entry != list.Entries.end() || error != list.Errors.end()) {
    if (error == list.Errors.end() ||
        (entry != list.Entries.end() && entry->LineNumber < error->LineNumber)) {
      items.push_back({entry->LineNumber, &*entry, nullptr, {}, {}});
      ++entry;
    } else {
      items.push_back({error->LineNumber, nullptr, &*error, {}, {}});
      ++error;
    }
  }

  Page.ShowStatus(texts::LookingUpStatus(0, items.size()));
  if (dispatchDue()) {
    View.ProcessMessages();
    lastDispatch = platform::GetTickCount();
  }
  bool stopped = false;
  const auto stopping = [&] { return StopRequested || Commands.CloseRequested(); };
  // Looking the names up takes no time for each, but a long list of them
  // would hold the window: dispatch now and then.
  std::vector<std::string> paths;
  std::int64_t totalBytes = 0;
  std::size_t probed = 0;
  for (TItem& item : items) {
    if (dispatchDue()) {
      Page.ShowStatus(texts::LookingUpStatus(probed, items.size()));
      View.ProcessMessages();
      lastDispatch = platform::GetTickCount();
    }
    if (stopping()) {
      stopped = true;
      break;
    }
    if (item.Error != nullptr) {
      item.Row = {texts::LineName(item.LineNumber), TCheckResult::Malformed, item.Error->Message,
                  {}, {}};
      ++probed;
      continue;
    }
    std::int64_t size = 0;
    item.Row = Probe(folder, *item.Entry, item.Path, size);
    if (item.Row.Result == TCheckResult::Match && item.Row.Reason.empty()) {
      item.Read = true;
      paths.push_back(item.Path);
      totalBytes += size;
    }
    ++probed;
  }

  // The files are read several at once; their rows go to the table in the
  // list's order, and the bar goes over the list's bytes.
  TCheckCounts counts;
  std::vector<TCheckRow> pending;
  std::size_t done = 0;
  std::optional<TFilePool> pool;
  if (!stopped && !paths.empty()) {
    const unsigned workers = PoolWorkersFor(paths);
    pool.emplace(std::move(paths), workers);
  }
  // The bar goes over the list's bytes, so that it moves inside a long file;
  // each line counts as a few KiB besides, so that it moves over a list of
  // names that are missing too.
  const auto work = static_cast<std::int64_t>(items.size()) * LineWork + totalBytes;
  const auto position = [&] {
    if (work == 0) {
      return 100;
    }
    const std::int64_t read = pool ? std::min(pool->BytesRead(), totalBytes) : 0;
    return ProgressValue(read + static_cast<std::int64_t>(done) * LineWork, work);
  };
  // The status line names the entry whose row comes next: the file the
  // table waits for.
  const TItem* next = nullptr;
  const auto flush = [&] {
    Page.AddRows(std::move(pending));
    pending.clear();
    Page.ShowSummary(CountsText(counts));
    if (next != nullptr && !stopping()) {
      Page.ShowStatus(texts::CheckingStatus(done + 1, items.size(), next->Row.Name));
    }
    View.SetPosition(position());
  };
  // Stopped while the names were looked up: the rows known so far still show,
  // up to the first file that was never read.
  const bool stoppedEarly = stopped;
  for (TItem& item : std::span<TItem>(items.data(), probed)) {
    if (!stoppedEarly && stopping()) {
      stopped = true;
      break;
    }
    next = &item;
    while (item.Read && pool) {
      if (dispatchDue()) {
        flush();
        View.ProcessMessages();
        lastDispatch = platform::GetTickCount();
      }
      if (stopping()) {
        break;
      }
      const auto left =
          CheckDispatchInterval -
          std::min<std::uint32_t>(CheckDispatchInterval, platform::GetTickCount() - lastDispatch);
      if (const std::optional<TFileOutcome> outcome =
              pool->TakeNext(std::chrono::milliseconds(std::max<std::uint32_t>(1, left)))) {
        Finish(item.Row, item.Path, *item.Entry, *outcome);
        item.Read = false;
      }
    }
    if (item.Read) {
      stopped = true;
      break;
    }
    if (dispatchDue()) {
      flush();
      View.ProcessMessages();
      lastDispatch = platform::GetTickCount();
    }
    counts.Add(item.Row.Result);
    NoteCheck(item.Path, item.Row.Result);
    pending.push_back(std::move(item.Row));
    ++done;
  }
  pool.reset();  // files in progress are abandoned, and the workers joined
  std::string summary = CountsText(counts);
  if (stopped) {
    summary += texts::StoppedRemark();
  }
  Page.AddRows(std::move(pending));
  Page.ShowSummary(summary);
  Page.ShowStatus(texts::CheckedStatus(done, items.size(), stopped));
  View.SetPosition(!stopped ? 100 : position());
  View.LogAdd(texts::ListSummary(platform::DisplayName(listPath, Style), summary));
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

void TCheckCommands::SaveList(const std::string& path) {
  const std::vector<TCommands::TDigested>& digested = Commands.Digested();
  if (digested.empty()) {
    throw std::runtime_error(std::string(texts::NothingDigested));
  }
  if (Commands.SavableCount() == 0) {
    throw std::runtime_error(std::string(texts::NothingSavable));
  }
  const std::string folder = FolderOf(platform::AbsolutePath(path), Style);
  std::vector<TChecksumEntry> entries;
  entries.reserve(Commands.SavableCount());
  std::size_t leftOut = 0;
  std::size_t unlisted = 0;
  for (const TCommands::TDigested& file : digested) {
    if (file.LeftOut) {
      ++leftOut;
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
    throw std::runtime_error(std::string(texts::NothingListable));
  }
  platform::WriteWholeFile(path, WriteChecksumList(entries, Style));
  View.LogAdd(
      texts::SavedList(entries.size(), leftOut, platform::DisplayName(path, Style), unlisted));
}

}  // namespace core
