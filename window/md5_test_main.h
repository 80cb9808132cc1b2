// The main window: a path box with browse and verify, a progress bar, the log,
// and buttons to clear the log and to close.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TOpenDialog;

namespace Ui {
class TMain;
}

class TMain : public QWidget {
  Q_OBJECT

 public:
  explicit TMain(QWidget* parent = nullptr);
  ~TMain() override;

  // The controls, built from the form.
  QTabWidget* Pages;
  QWidget* TabFile;
  QLabel* FLabel;
  QLineEdit* FEdit;
  QPushButton* FSelect;
  QPushButton* FDigest;
  QPlainTextEdit* Display;
  QPushButton* ButtonClear;
  QPushButton* ButtonClose;
  TOpenDialog* OpenDlg;
  QProgressBar* ProgressBarCurrent;

  void FSelectClick();
  void FDigestClick();
  void ButtonClearClick();
  void ButtonCloseClick();
  // Digests each dropped name in turn, in the order the drop listed them.
  void dragdropfile(const std::vector<std::string>& names);
  void FormCreate();
  // Digests the file at `path` (bytes, exactly as handed over) and appends its
  // path and digest to the log; a path that names no file is skipped.
  void DoCalc(const std::string& path);

  // The log: each entry begins on a new line, and each CR LF inside it begins
  // a further one.
  void LogAdd(const std::string& entry);
  int LogCount() const { return LogLines; }
  void LogClear();
  void SetPosition(int position);

  // Replaces the open-file dialog (tests).
  void SetOpenDialog(std::unique_ptr<TOpenDialog> dialog);

 signals:
  // Every write of the progress bar's position, also of an unchanged value.
  void PositionWritten(int position);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ApplyFonts();
  void PlaceOnScreen();

  std::unique_ptr<Ui::TMain> Form;
  std::unique_ptr<TOpenDialog> Dialog;
  int LogLines = 0;
};
