// What the window's tests share: files with known digests, a stand-in for the
// open-file dialog, and the failures the window would have shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

class QMimeData;
class QWidget;

#include "window/event_dispatch.h"
#include "window/failure_display.h"
#include "window/open_dialog.h"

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
  QString Folder() const { return Dir.path(); }

 private:
  QTemporaryDir Dir;
};

// Delivers a drop of `data` to `target` as the window system would: the drag
// enters, then the drop. True when the drop was accepted.
bool SendDrop(QWidget& target, const QMimeData& data);

// Records the failures instead of showing a modal box.
class TFailureCapture {
 public:
  TFailureCapture();
  ~TFailureCapture();
  QStringList Titles;
  QStringList Texts;
};

// Runs `hook` before every dispatch of pending events, for the length of a scope.
class TDispatchHook {
 public:
  explicit TDispatchHook(std::function<void()> hook) {
    platform::SetBeforeDispatch(std::move(hook));
  }
  ~TDispatchHook() { platform::SetBeforeDispatch({}); }
};

// The open-file dialog, answered by the test.
class TFakeOpenDialog : public TOpenDialog {
 public:
  QStringList Primed;  // the file name each run opened on
  QString Answer;
  bool Confirm = true;

 protected:
  bool Run(QWidget* parent, QString& fileName) override;
};
