// What the window's tests share: files with known digests, drops delivered as
// the window system would, answers in place of the window's dialogs, answers
// to the real file dialog, and (from the shared support) the doubles of the
// failure box and the dispatch.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

class QFileDialog;
class QMimeData;
class QWidget;

#include "core/form_model.h"
#include "dispatch_hook.h"
#include "failure_capture.h"
#include "platform/file_stream.h"
#include "test_files.h"

using md5_test_support::TDispatchHook;
using md5_test_support::TFailureCapture;

// Reads of every file that take `pause` each, for as long as it lives: a
// drop or a list reads its files several at once, and dispatches by the
// clock, so its files must take a while for a click to come in between.
class TSlowReads {
 public:
  explicit TSlowReads(std::chrono::milliseconds pause) {
    platform::SetReadFunction(
        [pause](std::int64_t, void* buffer, std::size_t count, const platform::DeviceRead& device) {
          std::this_thread::sleep_for(pause);
          return device(buffer, count);
        });
  }
  ~TSlowReads() { platform::SetReadFunction({}); }
  TSlowReads(const TSlowReads&) = delete;
  TSlowReads& operator=(const TSlowReads&) = delete;
};

struct TTestFile {
  QString Path;
  std::string Bytes;  // the path as the file system knows it
  QString Digest;     // 32 lowercase hex digits, from OpenSSL
  QString Entry() const { return Path + QLatin1Char('\n') + Digest; }
};

// Files in a temporary folder, filled with a reproducible pattern.
class TTestFiles {
 public:
  TTestFile Make(const QString& name, qint64 size);
  QString Folder() const;

 private:
  md5_test_support::TTestFiles Files;
};

// Delivers a drop of `data` to `target` as the window system would: the drag
// enters, then the drop. True when the drop was accepted.
bool SendDrop(QWidget& target, const QMimeData& data);

// Answers the next file dialog to open, once it is up, as a user would:
// `answer` is called every 10 ms until the dialog has closed. Should the
// dialog answer back with a box of its own (a loaded machine can leave its
// folder half read when the answer comes), the box is closed and the answer
// given again, so the test fails on what it checks instead of waiting forever.
void AnswerFileDialog(std::function<void(QFileDialog&)> answer);

// The application's title, as main() sets it, for the failure box's caption.
void SetApplicationTitle();

// Answers the window's dialogs in place of the real ones: each dialog with
// its file, or cancelled where it has none; and which were asked, in order.
class TDialogAnswers {
 public:
  std::map<core::TDialog, QString> Answers;
  QList<core::TDialog> Asked;
  // For TMain::SetDialogAnswer; the answers outlive every window given them.
  core::TDialogAnswer Answer();
};
