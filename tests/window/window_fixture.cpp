#include "window_fixture.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QWidget>

#include "core/texts.h"
#include "window/application.h"

TTestFile TTestFiles::Make(const QString& name, qint64 size) {
  const md5_test_support::TTestFile made = Files.Make(QFile::encodeName(name).toStdString(), size);
  return {QFile::decodeName(QByteArray::fromStdString(made.Path)), made.Path,
          QString::fromStdString(made.Digest)};
}

QString TTestFiles::Folder() const {
  return QFile::decodeName(QByteArray::fromStdString(Files.Folder()));
}

bool SendDrop(QWidget& target, const QMimeData& data) {
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
  return drop.isAccepted();
}

void SetApplicationTitle() {
  const std::string_view title = core::texts::ApplicationTitle;
  platform::TApplication::SetTitle(
      QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

bool TFakeOpenDialog::Run(QWidget*, QString& fileName) {
  Primed << fileName;
  if (!Confirm) {
    return false;
  }
  fileName = Answer;
  return true;
}

bool TFakeSaveDialog::Run(QWidget*, QString& fileName) {
  if (!Confirm) {
    return false;
  }
  fileName = Answer;
  return true;
}
