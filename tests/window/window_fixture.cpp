// What the window's tests share: files, drops, the dialogs' answers.
#include "window_fixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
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

void AnswerFileDialog(std::function<void(QFileDialog&)> answer) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      if (qobject_cast<QFileDialog*>(modal->parentWidget()) != nullptr) {
        qWarning("the file dialog answered with: %s", qPrintable(modal->windowTitle()));
        modal->close();
      }
      return;
    }
    answer(*dialog);
    if (!dialog->isVisible()) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

void SetApplicationTitle() {
  const std::string_view title = core::texts::ApplicationTitle;
  window::TApplication::SetTitle(
      QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

core::TDialogAnswer TDialogAnswers::Answer() {
  return [this](core::TDialog dialog) -> std::optional<std::string> {
    Asked << dialog;
    const auto found = Answers.find(dialog);
    if (found == Answers.end()) {
      return std::nullopt;
    }
    return QFile::encodeName(found->second).toStdString();
  };
}
