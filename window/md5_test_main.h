// The main window: a path box with browse and verify, a progress bar, the log,
// and buttons to clear the log and to close.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/commands.h"
#include "core/view.h"
#include "platform/number_format.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TCheckPage;
class TOpenDialog;

namespace Ui {
class TMain;
}

// The window is a view of the commands in core: it forwards its events to
// them and shows what they log, their progress and their failures.
class TMain : public QWidget, public core::TView {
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
  // The pages that offer the self-test and the time trial.
  QWidget* TabTestSuite;
  QPushButton* TSExecute;
  QWidget* TabTimeTrial;
  QLineEdit* TTBlockLength;
  QLineEdit* TTBlockCount;
  QPushButton* TTStart;
  // The page that checks files against expected digests and checksum lists.
  QWidget* TabCheck;

  // The commands (core::TCommands has what each does).
  void SDigestClick() { Commands.SDigestClick(); }
  void FSelectClick();
  void FDigestClick();
  void TSExecuteClick() { Commands.TSExecuteClick(); }
  void TTKeyPress(QObject* sender, char& key);
  void TTStartClick(std::int32_t blockLength, std::int32_t blockCount) {
    Commands.TTStartClick(blockLength, blockCount);
  }
  void ButtonClearClick() { Commands.ButtonClearClick(); }
  void ButtonCloseClick();
  void dragdropfile(const std::vector<std::string>& names) { Commands.dragdropfile(names); }
  void FormCreate();
  void DoCalc(const std::string& path) { Commands.DoCalc(path); }

  // The view of the commands.
  void LogAdd(const std::string& entry) override;
  int LogCount() const override { return LogLines; }
  void LogClear() override;
  void SetPosition(int position) override;
  void ProcessMessages() override;
  void SetBusyCursor(bool busy) override;
  void ShowFailure(const std::string& message) override;
  void Quit() override;

  core::TCommands& Command() { return Commands; }
  TCheckPage& CheckPage() { return *Check; }

  // Replaces the open-file dialog (tests).
  void SetOpenDialog(std::unique_ptr<TOpenDialog> dialog);

  // The separators of the trial's numbers; read from the system's regional
  // settings at start and whenever they change.
  const platform::NumberSeparators& Separators() const { return Commands.Separators(); }
  void SetSeparators(platform::NumberSeparators separators) {
    Commands.SetSeparators(std::move(separators));
  }

 signals:
  // Every write of the progress bar's position, also of an unchanged value.
  void PositionWritten(int position);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ApplyFonts();
  void PlaceOnScreen();
  void ReadSeparators();
  // The log lies over the lower part of every page but the check page, which
  // needs that room for its table; it records all the same.
  void PageChanged();
  // The trial with the figures from its page's fields.
  void TTStartFromFields();
  // Connects a button to a handler, run as a command.
  void Bind(QPushButton* button, void (TMain::*handler)());

  core::TCommands Commands{*this};
  std::unique_ptr<Ui::TMain> Form;
  std::unique_ptr<TOpenDialog> Dialog;
  std::unique_ptr<TCheckPage> Check;
  int LogLines = 0;
};
