// The window's commands, on any window that implements TView: the file digest,
// the drop, the self-test, the time trial and the log's rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/chunk_digester.h"
#include "core/view.h"
#include "platform/number_format.h"

namespace core {

// A file is read and digested this many bytes at a time, with a dispatch
// before every read but the last.
inline constexpr std::int64_t ChunkSize = TChunkDigester::ChunkSize;

// Byte `index` of the time trial's block: it counts from 0 and wraps at 256.
constexpr std::uint8_t TrialByte(std::size_t index) {
  return static_cast<std::uint8_t>(index % 256);
}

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
  // Verify on the path box's text. A path that names no regular file is a
  // failure that says why; an empty path box does nothing but fill the bar.
  void FDigestClick(const std::string& path);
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
  void ButtonClearClick() { View.LogClear(); }
  // Digests each dropped name in turn, in the order the drop listed them,
  // whatever fails in between; then one box lists every name that was not
  // digested, with its reason.
  void dragdropfile(const std::vector<std::string>& names);
  // Digests the file at `path` (bytes, exactly as handed over) and appends its
  // path and digest to the log; a path that names no file is skipped.
  void DoCalc(const std::string& path);

  // The separators of the trial's numbers, from the system's regional settings.
  const platform::NumberSeparators& Separators() const { return TrialSeparators; }
  void SetSeparators(platform::NumberSeparators separators) {
    TrialSeparators = std::move(separators);
  }

 private:
  // DoCalc, telling whether the path named a regular file.
  bool DigestFile(const std::string& path);
  void ApplySeparatorRule();
  std::string Number(long double value, int decimals) const;

  TView& View;
  platform::NumberSeparators TrialSeparators;
  int Depth = 0;
  bool QuitRequested = false;
};

// The rounded percentage of `done` in `total`, to nearest with ties to even
// (12.5 gives 12), with a 64-bit mantissa.
std::int32_t ProgressValue(std::int64_t done, std::int64_t total);

// A trial's figure as typed into its field named `name`: digits only, at most
// 2147483647. Throws with a message that says what is wrong.
std::int32_t TrialField(const std::string& text, std::string_view name);

// The failure for a path that names no regular file, with the reason.
std::string NotAFileFailure(const std::string& path, std::string_view reason);

}  // namespace core
