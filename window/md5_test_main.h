// The main window: a path box with browse and verify, a progress bar, the log,
// and buttons to clear the log and to close.
#pragma once

#include <md5.h>
#include <number_format.h>

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// The test suite of RFC 1321, appendix A.5.
extern const std::array<std::string_view, 7> TestSuiteStrings;

// A result block: the subject, CR LF, and the digest's 32 hex digits.
std::string FormatDigestBlock(std::string_view subject, md5::TDigest digest);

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
  // The pages that offer the self-test and the time trial.
  QWidget* TabTestSuite;
  QPushButton* TSExecute;
  QWidget* TabTimeTrial;
  QLineEdit* TTBlockLength;
  QLineEdit* TTBlockCount;
  QPushButton* TTStart;

  // Only the separator rule: no control feeds it a text to digest.
  void SDigestClick();
  void FSelectClick();
  void FDigestClick();
  // Logs the seven test strings with their digests.
  void TSExecuteClick();
  // Lets backspace and the digits through; every other key becomes 0 and is
  // dropped by the field.
  void TTKeyPress(QObject* sender, char& key);
  // Digests blockCount blocks of blockLength bytes and logs digest, time and
  // speed. Refuses a total above 2147483647 bytes before anything runs.
  void TTStartClick(std::int32_t blockLength, std::int32_t blockCount);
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

  // The separators of the trial's numbers; read from the system's regional
  // settings at start and whenever they change.
  const platform::NumberSeparators& Separators() const { return TrialSeparators; }
  void SetSeparators(platform::NumberSeparators separators);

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
  // An empty line before a report, unless the log is empty.
  void ApplySeparatorRule();
  // The trial with the figures from its page's fields.
  void TTStartFromFields();
  std::string Number(long double value, int decimals) const;

  platform::NumberSeparators TrialSeparators;

  std::unique_ptr<Ui::TMain> Form;
  std::unique_ptr<TOpenDialog> Dialog;
  int LogLines = 0;
};
