// What the window's tests share: files with known digests, drops delivered as
// the window system would, stand-ins for the open-file and save-file dialogs,
// answers to the real file dialog, and (from the shared support) the doubles of the failure box and
// the dispatch.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QFileDialog;
class QMimeData;
class QWidget;

#include "dispatch_hook.h"
#include "failure_capture.h"
#include "test_files.h"
#include "window/open_dialog.h"
#include "window/save_dialog.h"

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

// The open-file dialog, answered by the test.
class TFakeOpenDialog : public TOpenDialog {
 public:
  QStringList Primed;   // the file name each run opened on
  QStringList Filters;  // those the last run offered
  QString Answer;
  bool Confirm = true;

 protected:
  bool Run(QWidget* parent, const QStringList& filters, QString& fileName) override;
};

// The save-file dialog, answered by the test.
class TFakeSaveDialog : public TSaveDialog {
 public:
  QString Answer;
  bool Confirm = true;

 protected:
  bool Run(QWidget* parent, QString& fileName) override;
};
