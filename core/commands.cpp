#include "core/commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "core/busy_cursor.h"
#include "core/chunk_digester.h"
#include "core/dispatch_clock.h"
#include "core/file_pool.h"
#include "core/md5_value.h"
#include "core/path_box.h"
#include "core/self_test.h"
#include "core/texts.h"
#include "digest/md5.h"
#include "platform/display_name.h"
#include "platform/failure_text.h"
#include "platform/file_exists.h"
#include "platform/file_stream.h"
#include "platform/tick_count.h"

namespace core {
namespace {

constexpr std::int64_t ProgressScale = 100;
// Milliseconds a drop may run between dispatches: well under what a user
// notices as a stuck window.
constexpr std::uint32_t DropDispatchInterval = 50;
// The names a drop's failure box lists; the rest are counted.
constexpr std::size_t ListedDropFailures = 20;
// The most one trial digests: its total is a signed 32-bit count.
constexpr std::int64_t TrialLimit = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::string_view NotAFileReason(platform::TFileKind kind) {
  switch (kind) {
    case platform::TFileKind::Folder:
      return texts::IsAFolder;
    case platform::TFileKind::Other:
      return texts::NotARegularFile;
    default:
      return texts::NoSuchFile;
  }
}

std::int32_t ProgressValue(std::int64_t done, std::int64_t total) {
  const long double share =
      static_cast<long double>(done * ProgressScale) / static_cast<long double>(total);
  return static_cast<std::int32_t>(std::nearbyint(share));
}

std::int32_t TrialField(const std::string& text, std::string_view name) {
  if (text.empty()) {
    throw std::runtime_error(texts::TrialFieldEmpty(name));
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool digitsOnly =
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digitsOnly || error != std::errc() || end != text.data() + text.size() ||
      value > TrialLimit) {
    throw std::runtime_error(texts::TrialFieldTooLarge(name));
  }
  return static_cast<std::int32_t>(value);
}

std::string NotAFileFailure(const std::string& path, std::string_view reason) {
  return texts::CannotVerify(platform::MessagePath(path), reason);
}

void TCommands::Run(const std::function<void()>& handler) noexcept {
  ++Depth;
  try {
    handler();
  } catch (const std::bad_alloc&) {
    View.ShowFailure(std::string(texts::OutOfMemory));
  } catch (const std::exception& failure) {
    View.ShowFailure(failure.what());
  } catch (...) {
    View.ShowFailure(std::string(texts::UnknownFailure));
  }
  if (--Depth == 0 && QuitRequested) {
    View.Quit();
  }
}

void TCommands::RequestClose() {
  QuitRequested = true;
  if (Depth == 0) {
    View.Quit();
  }
}

std::string TCommands::Number(long double value, int decimals) const {
  return platform::FormatNumber(value, decimals, TrialSeparators);
}

void TCommands::ApplySeparatorRule() {
  if (View.LogCount() > 0) {
    View.LogAdd("");
  }
}

void TCommands::SDigestClick() {
  ApplySeparatorRule();
}

void TCommands::TSExecuteClick() {
  ApplySeparatorRule();
  for (const std::string& entry : SelfTestEntries()) {
    View.LogAdd(entry);
  }
}

void TCommands::TTKeyPress(char& key) {
  const bool backspace = key == 8;
  const bool digit = key >= '0' && key <= '9';
  if (!backspace && !digit) {
    key = 0;
  }
}

void TCommands::TTStartFromFields(const std::string& blockLength, const std::string& blockCount) {
  TTStartClick(TrialField(blockLength, texts::BlockLengthField),
               TrialField(blockCount, texts::BlockCountField));
}

void TCommands::TTStartClick(std::int32_t blockLength, std::int32_t blockCount) {
  blockLength = std::max(blockLength, 0);
  blockCount = std::max(blockCount, 0);
  // Refused before anything runs: beyond this the total would not fit its
  // count, and the window would be held for hours.
  const std::int64_t requested = std::int64_t{blockLength} * blockCount;
  if (requested > TrialLimit) {
    throw std::runtime_error(
        texts::TrialTooLarge(Number(TrialLimit, 0), Number(blockLength, 0), Number(blockCount, 0)));
  }

  const TBusyCursor busy(View);
  ApplySeparatorRule();
  View.LogAdd(texts::TrialHeading(Number(blockCount, 0), Number(blockLength, 0)));

  const auto length = static_cast<std::size_t>(blockLength);
  const std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[length]);
  if (block == nullptr) {
    throw std::runtime_error(std::string(texts::OutOfMemory));
  }
  for (std::size_t i = 0; i < length; ++i) {
    block[i] = TrialByte(i);
  }

  md5::TDigestContext context;
  md5::TDigest digest;
  const std::uint32_t startTick = platform::GetTickCount();
  md5::DigestInit(context);
  for (std::int32_t i = 0; i < blockCount; ++i) {
    md5::DigestUpdate(context, block.get(), static_cast<std::uint32_t>(blockLength));
  }
  md5::DigestFinal(context, digest);
  const std::uint32_t elapsed = platform::GetTickCount() - startTick;

  const auto total = static_cast<std::int32_t>(requested);
  std::string speed(texts::NoTrialSpeed);
  if (total != 0 && elapsed != 0) {
    const long double seconds = static_cast<long double>(elapsed) / 1000;
    speed = texts::TrialSpeed(Number(static_cast<long double>(total) / seconds, 0));
  }
  View.LogAdd(texts::TrialDigestLine(md5::DigestToHex(digest)));
  View.LogAdd(texts::TrialTimeLine(Number(static_cast<long double>(elapsed) / 1000, 3)));
  View.LogAdd(texts::TrialSpeedLine(speed));
}

void TCommands::FDigestClick(const std::string& text) {
  const TBusyCursor busy(View);
  const std::string path = PathInBox(text);
  if (!path.empty()) {
    const platform::TFileKind kind = platform::ProbeFile(path);
    if (kind != platform::TFileKind::Regular) {
      throw std::runtime_error(NotAFileFailure(path, NotAFileReason(kind)));
    }
  }
  DoCalc(path);
}

void TCommands::dragdropfile(const std::vector<std::string>& names, TNamesOrigin origin) {
  std::vector<std::string> failures;
  if (names.size() > 1) {
    DigestAtOnce(names, failures);
  } else {
    for (const std::string& name : names) {
      try {
        if (!DigestFile(name, true, TDigestKind::Md5)) {
          failures.push_back(NotAFileFailure(name, NotAFileReason(platform::ProbeFile(name))));
        }
      } catch (const std::bad_alloc&) {
        throw;  // nothing more of the drop can be done
      } catch (const std::exception& failure) {
        failures.push_back(failure.what());
      }
    }
  }
  if (failures.empty()) {
    return;
  }
  std::vector<std::string> lines{origin == TNamesOrigin::Opened
                                     ? texts::OpenFailuresHeading(names.size(), failures.size())
                                     : texts::DropFailuresHeading(names.size(), failures.size())};
  const std::size_t listed = std::min(failures.size(), ListedDropFailures);
  lines.insert(lines.end(), failures.begin(),
               failures.begin() + static_cast<std::ptrdiff_t>(listed));
  if (failures.size() > listed) {
    lines.push_back(texts::UnlistedDropFailures(failures.size() - listed));
  }
  // The box gives the last line its full stop.
  std::string message = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    message += '\n';
    message += i + 1 < lines.size() ? platform::WithFullStop(lines[i]) : lines[i];
  }
  View.ShowFailure(message);
}

void TCommands::DigestAtOnce(const std::vector<std::string>& names,
                             std::vector<std::string>& failures) {
  // The files are read several at once; their entries go to the log in the
  // drop's order, as one after another would give them. The window is
  // dispatched now and then meanwhile, as between any two names.
  TFilePool pool(names, PoolWorkersFor(names));
  TDispatchClock clock(View, DropDispatchInterval);
  while (pool.Next() < pool.Size()) {
    clock.DispatchIfDue([&] {
      // The bar shows the file whose entry comes next.
      if (pool.NextSize() > 0) {
        FilePosition(ProgressValue(pool.NextDone(), pool.NextSize()));
      }
    });
    // Then an outcome is taken, whatever the dispatch took: a window that
    // repaints slowly still gets its entries.
    const std::size_t index = pool.Next();
    const std::optional<TFileOutcome> outcome = clock.TakeBeforeDispatch(pool);
    if (!outcome) {
      continue;
    }
    const std::string& name = names[index];
    switch (outcome->Kind) {
      case TFileOutcome::TKind::Digested: {
        View.LogAdd(FormatDigestBlock(platform::DisplayName(name), Md5Digest(outcome->Digest)));
        Record.RecordDigest(name, outcome->Digest, outcome->Identity, outcome->Spelling);
        break;
      }
      case TFileOutcome::TKind::NotAFile:
        failures.push_back(NotAFileFailure(name, NotAFileReason(outcome->FileKind)));
        break;
      case TFileOutcome::TKind::Failed:
        failures.push_back(outcome->Failure);
        break;
      case TFileOutcome::TKind::Abandoned:
        break;
    }
    FilePosition(100);
  }
}

void TCommands::DoCalc(const std::string& path) {
  DigestFile(path, true, TDigestKind::Md5);
}

void TCommands::ButtonClearClick() {
  View.LogClear();
  Record.Clear();
}

std::optional<TDigestValue> TCommands::DigestFile(const std::string& path, bool log,
                                                  TDigestKind kind) {
  if (!platform::FileExists(path)) {
    FilePosition(100);
    return std::nullopt;
  }
  std::optional<platform::TFileStream> stream(std::in_place, path);
  // Held per run: a run nested inside this one has its own, and its own
  // digester, whose worker digests each chunk while the next one is read.
  // The size only draws the bar: the file is read to its end, as md5sum reads
  // it, since files in /proc tell 0 and a file written meanwhile grows past
  // it; one that grew holds the bar full until it ends.
  const std::int64_t totalSize = stream->Size();
  const platform::TFileIdentity identity = stream->Identity();
  TChunkDigester digester(totalSize, TChunkDigester::DefaultSpinTime, kind);
  std::int64_t done = 0;
  std::int32_t lastPosition = 0;
  FilePosition(0);
  // One chunk of up to `count` bytes; whether the file went on to fill it.
  // The bar moves after the chunks before the last by the size, as it always
  // has, and stays full after any past it.
  const auto readChunk = [&](std::int64_t count, bool shown) {
    const std::size_t got =
        stream->ReadUpTo(digester.NextBuffer(), static_cast<std::size_t>(count));
    digester.Submit(static_cast<std::uint32_t>(got));
    done += static_cast<std::int64_t>(got);
    const std::int32_t value = done >= totalSize ? 100 : ProgressValue(done, totalSize);
    if (shown && got > 0 && value > lastPosition) {
      FilePosition(value);
      lastPosition = value;
    }
    return static_cast<std::int64_t>(got) == count;
  };
  // By the size: a dispatch before every chunk but the last.
  bool more = true;
  while (more && totalSize - done > ChunkSize) {
    View.ProcessMessages();
    more = readChunk(ChunkSize, true);
  }
  // The last chunk by the size, then what the file holds past it: for a
  // file whose size was right, one read that finds the end.
  if (more && readChunk(totalSize - done, false) && readChunk(ChunkSize, true)) {
    do {
      View.ProcessMessages();
    } while (readChunk(ChunkSize, true));
  }
  // Asked of the open file, so that the saved list need not open it again.
  const std::string spelling = stream->StoredSpelling();
  stream.reset();  // the file is closed before the digest is finished
  const TDigestValue digest = digester.Finish();
  // Shown escaped where the name holds line breaks, other control characters
  // or bytes that are not UTF-8; a plain name is shown as it is.
  if (log) {
    View.LogAdd(
        kind == TDigestKind::Md5
            ? FormatDigestBlock(platform::DisplayName(path), Md5Digest(digest))
            : texts::KindDigestBlock(platform::DisplayName(path), digest.Hex(), KindInfo(kind)));
  }
  Record.RecordDigest(path, digest, identity, spelling);
  FilePosition(100);
  return digest;
}

}  // namespace core
