// What the window's tests share: files with known digests, drops delivered as
// the window system would, answers in place of the window's dialogs, answers
// to the real file dialog, and (from the shared support) the doubles of the
// failure box and the dispatch.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <string>

class QFileDialog;
class QMimeData;
class QWidget;

#include "core/form_model.h"
#include "dispatch_hook.h"
#include "failure_capture.h"
#include "test_files.h"

using md5_test_support::TDispatchHook;
using md5_test_support::TFailureCapture;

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
