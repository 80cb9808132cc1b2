#include "window_fixture.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QWidget>

#include "feeding.h"

TTestFile TTestFiles::Make(const QString& name, qint64 size) {
  std::string content(static_cast<std::size_t>(size), '\0');
  for (std::size_t i = 0; i < content.size(); ++i) {
    content[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  }
  TTestFile file;
  file.Path = Dir.filePath(name);
  file.Bytes = QFile::encodeName(file.Path).toStdString();
  QFile out(file.Path);
  if (!out.open(QIODevice::WriteOnly) || out.write(content.data(), size) != size) {
    qFatal("cannot write %s", qPrintable(file.Path));
  }
  file.Digest = QString::fromStdString(md5_test_support::OpenSslDigest(content));
  return file;
}

bool SendDrop(QWidget& target, const QMimeData& data) {
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
  return drop.isAccepted();
}

TFailureCapture::TFailureCapture() {
  platform::SetFailureDisplay([this](const QString& title, const QString& text) {
    Titles << title;
    Texts << text;
  });
}

TFailureCapture::~TFailureCapture() {
  platform::SetFailureDisplay({});
}

bool TFakeOpenDialog::Run(QWidget*, QString& fileName) {
  Primed << fileName;
  if (!Confirm) {
    return false;
  }
  fileName = Answer;
  return true;
}
