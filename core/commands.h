// The window's commands, on any window that implements TView: the file digest,
// the drop, the self-test, the time trial and the log's rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chunk_size.h"
#include "core/digest_ledger.h"
#include "core/md5_value.h"
#include "core/view.h"
#include "digest/md5.h"
#include "platform/file_exists.h"
#include "platform/file_stream.h"
#include "platform/number_format.h"

namespace core {

// Byte `index` of the time trial's block: it counts from 0 and wraps at 256.
constexpr std::uint8_t TrialByte(std::size_t index) {
  return static_cast<std::uint8_t>(index % 256);
}

// Where a drop's names came from: dropped onto the window, or given to the
// program to open.
enum class TNamesOrigin { Drop, Opened };

class TCommands {
 public:
  explicit TCommands(TView& view) : View(view) {}
  TCommands(const TCommands&) = delete;
  TCommands& operator=(const TCommands&) = delete;

  // Runs a handler of the window: a failure it raises is shown in the failure
  // box and goes no further. A close asked for meanwhile ends the program once
  // the outermost handler has returned, so boxes and dialogs keep working
  // until then.
  void Run(const std::function<void()>& handler) noexcept;

  // Close, the close box, Alt+F4 and Escape: quits now, or after the
  // outermost handler when one is running.
  void RequestClose();
  bool CloseRequested() const { return QuitRequested; }

  // Only the separator rule: no control feeds it a text to digest.
  void SDigestClick();
  // Verify on the path box's text: a path pasted in double quotes or as a
  // file:// URL stands for its file. A path that names no regular file is a
  // failure that says why; an empty path box does nothing but fill the bar.
  void FDigestClick(const std::string& text);
  // Logs the seven test strings with their digests, and the verdict.
  void TSExecuteClick();
  // Lets backspace and the digits through; every other key becomes 0 and is
  // dropped by the field.
  static void TTKeyPress(char& key);
  // Digests blockCount blocks of blockLength bytes and logs digest, time and
  // speed. Refuses a total above 2147483647 bytes before anything runs.
  void TTStartClick(std::int32_t blockLength, std::int32_t blockCount);
  // The trial with the figures as typed into its two fields.
  void TTStartFromFields(const std::string& blockLength, const std::string& blockCount);
  // Clears the log, and with it what a saved list would hold: a list saved
  // afterwards names only what is digested since. A failed check still holds,
  // so a file that failed before is left out until a check of it passes.
  void ButtonClearClick();
  // Digests each dropped name in turn, in the order the drop listed them,
  // whatever fails in between; then one box lists every name that was not
  // digested, with its reason.
  // The box's heading says whether the names were dropped or opened with the
  // program (at start-up, or handed over by another copy of it).
  void dragdropfile(const std::vector<std::string>& names,
                    TNamesOrigin origin = TNamesOrigin::Drop);
  // Digests the file at `path` (bytes, exactly as handed over) and appends its
  // path and digest to the log; a path that names no file is skipped.
  void DoCalc(const std::string& path);

  // The file command without its log entry, for the check page: reads and
  // digests as DoCalc does (progress, dispatch, failures) and records the
  // digest; nothing when the path names no regular file.
  std::optional<md5::TDigest> DigestQuietly(const std::string& path) {
    return Md5Of(DigestFile(path, false, TDigestKind::Md5));
  }
  // The file command as DoCalc runs it, giving the digest too.
  std::optional<md5::TDigest> DigestLogged(const std::string& path) {
    return Md5Of(DigestFile(path, true, TDigestKind::Md5));
  }
  // The same in any kind, for the check page: a digest of another kind than
  // MD5 is logged with its kind's name.
  std::optional<TDigestValue> DigestLogged(const std::string& path, TDigestKind kind) {
    return DigestFile(path, true, kind);
  }

  // Whether the file command moves the progress bar. A checked list shows its
  // progress over its names instead: the bar run from 0 to 100 for each of
  // thousands of small files tells nothing, and painting it costs many times
  // what their digests do.
  void SetFileProgress(bool shown) { FileProgress = shown; }

  // What was digested and how its checks came out: what a saved list holds.
  TDigestLedger& Ledger() { return Record; }
  const TDigestLedger& Ledger() const { return Record; }

  // The separators of the trial's numbers, from the system's regional settings.
  const platform::NumberSeparators& Separators() const { return TrialSeparators; }
  void SetSeparators(platform::NumberSeparators separators) {
    TrialSeparators = std::move(separators);
  }

 private:
  // DoCalc: the digest, or nothing when the path named no regular file; logs
  // the entry when asked to.
  std::optional<TDigestValue> DigestFile(const std::string& path, bool log, TDigestKind kind);
  static std::optional<md5::TDigest> Md5Of(const std::optional<TDigestValue>& digest) {
    return digest ? std::optional<md5::TDigest>(Md5Digest(*digest)) : std::nullopt;
  }
  // A drop of several names: read on the pool's workers, logged in order.
  void DigestAtOnce(const std::vector<std::string>& names, std::vector<std::string>& failures);
  void FilePosition(int position) {
    if (FileProgress) {
      View.SetPosition(position);
    }
  }
  void ApplySeparatorRule();
  std::string Number(long double value, int decimals) const;
  TView& View;
  TDigestLedger Record;
  platform::NumberSeparators TrialSeparators;
  int Depth = 0;
  bool QuitRequested = false;
  bool FileProgress = true;
};

// The rounded percentage of `done` in `total`, to nearest with ties to even
// (12.5 gives 12), with a 64-bit mantissa.
std::int32_t ProgressValue(std::int64_t done, std::int64_t total);

// A trial's figure as typed into its field named `name`: digits only, at most
// 2147483647. Throws with a message that says what is wrong.
std::int32_t TrialField(const std::string& text, std::string_view name);

// Why a path that names no regular file is not digested.
std::string_view NotAFileReason(platform::TFileKind kind);

// The failure for a path that names no regular file, with the reason.
std::string NotAFileFailure(const std::string& path, std::string_view reason);

}  // namespace core
