// The main window: the form of core/form.h on Qt widgets, bound to the form
// model, which decides what every key, click, edit and drop means.
#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/form.h"
#include "core/form_model.h"
#include "core/view.h"
#include "platform/number_format.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace Ui {
class TMain;
}

namespace window {

class TCheckPage;
class TOpenDialog;
class TSaveDialog;

// The window forwards raw input to the model and shows what the model tells
// it; it is also the commands' view: the log, the progress and the failures.
class TMain : public QWidget, public core::TView, public core::TFormBinding {
  Q_OBJECT

 public:
  explicit TMain(QWidget* parent = nullptr);
  ~TMain() override;

  // The controls, built from the form and named as its list names them.
  QTabWidget* Pages;
  QWidget* TabFile;
  QLabel* FLabel;
  QLineEdit* FEdit;
  QPushButton* FSelect;
  QPushButton* FDigest;
  QProgressBar* ProgressBarCurrent;
  QWidget* TabTestSuite;
  QPushButton* TSExecute;
  QWidget* TabTimeTrial;
  QLineEdit* TTBlockLength;
  QLineEdit* TTBlockCount;
  QPushButton* TTStart;
  QWidget* TabCheck;
  QPlainTextEdit* Display;
  QPushButton* ButtonClear;
  QPushButton* ButtonClose;
  QWidget* Control(core::form::TId id) const { return Controls[static_cast<std::size_t>(id)]; }

  core::TFormModel& Model() { return *FormModel; }
  core::TCommands& Command() { return FormModel->Commands(); }
  TCheckPage& CheckPage() { return *Check; }

  // Answers every dialog in place of the real one while set (tests); an
  // empty function brings the real dialogs back.
  void SetDialogAnswer(core::TDialogAnswer answer) { DialogAnswer = std::move(answer); }
  // Shows failures in place of the failure box while set (tests); an empty
  // function brings the box back.
  void SetFailureDisplay(core::TFailureDisplay display) { FailureDisplay = std::move(display); }

  // The separators of the trial's numbers; read from the system's regional
  // settings at start and whenever they change.
  const platform::NumberSeparators& Separators() const { return Command().Separators(); }
  void SetSeparators(platform::NumberSeparators separators) {
    Command().SetSeparators(std::move(separators));
  }

  // The view of the commands.
  void LogAdd(const std::string& entry) override;
  int LogCount() const override { return LogLines; }
  void LogClear() override;
  void SetPosition(int position) override;
  void ProcessMessages() override;
  void SetBusyCursor(bool busy) override;
  void ShowFailure(const std::string& message) override;
  void Quit() override;

  // The model's controls.
  std::string Text(core::form::TId field) const override;
  void SetText(core::form::TId field, const std::string& text) override;
  void SelectAll(core::form::TId field) override;
  void SetFocus(core::form::TId control) override;
  void SetEnabled(core::form::TId control, bool enabled) override;
  void ShowPage(core::form::TPage page, bool logShown) override;
  void ShowDefaultButton(core::form::TId button) override;
  std::optional<std::string> ChooseFile(core::TDialog dialog) override;
  void SetCaption(core::form::TId button, const std::string& caption) override;
  void ArrangeCheckPage(core::form::TArrangement arrangement) override;
  std::vector<std::size_t> SelectedRows() const override;
  void ClearSelectedRows() override;
  void CopyToClipboard(const std::string& text) override;
  std::string ClipboardText() const override;
  void PostDrop() override;
  void Pressing(core::form::TId button) override { emit Pressed(button); }

 signals:
  // Every write of the progress bar's position, also of an unchanged value.
  void PositionWritten(int position);
  // A button about to run its command, however it was pressed.
  void Pressed(core::form::TId button);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab is the model's; Qt also asks for the next control when the focused
  // one is hidden or disabled, where the model moves the focus itself.
  bool focusNextPrevChild(bool next) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  const core::TCommands& Command() const { return FormModel->Commands(); }
  void FindControls();
  void ApplyFonts();
  void PlaceOnScreen();
  void ReadSeparators();
  void BindControls();
  // The log's selection onto the clipboard, and the log's own menu.
  void CopyLog();
  void ShowLogMenu(QPoint at);
  std::optional<core::form::TId> IdOf(const QObject* object) const;
  QLineEdit* Field(core::form::TId field) const;
  // A key for the model, from `receiver` (none: the window itself); true
  // when the model used it.
  bool ForwardKey(const QKeyEvent& key, std::optional<core::form::TId> receiver);
  void FocusMoved(QWidget* now);
  void TabChanged(int index);
  // The page the tab control shows: its tabs are the form's pages in order.
  core::form::TPage PageShown() const;

  std::unique_ptr<Ui::TMain> UiForm;
  std::array<QWidget*, core::form::ControlCount> Controls{};
  std::unique_ptr<TCheckPage> Check;
  std::unique_ptr<core::TFormModel> FormModel;
  std::unique_ptr<TOpenDialog> FileDialog;
  std::unique_ptr<TOpenDialog> CheckFileDialog;
  std::unique_ptr<TOpenDialog> ListDialog;
  std::unique_ptr<TSaveDialog> SaveDialog;
  core::TDialogAnswer DialogAnswer;
  core::TFailureDisplay FailureDisplay;
  int LogLines = 0;
  // The frame's size the window was centred with, and whether that was the
  // window system's frame.
  QSize PlacedFrame;
  bool FrameKnown = false;
  // While the model shows a page: the tab widget's report of it, and the
  // focus Qt moves onto the page, are not news to the model.
  bool ShowingPage = false;
};

}  // namespace window
