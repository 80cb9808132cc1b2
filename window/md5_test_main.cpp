// The main window on Qt: the form's widgets bound to the form model and the commands.
#include "window/md5_test_main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "core/texts.h"
#include "platform/failure_text.h"
#include "ui_md5_test_main.h"
#include "window/accessible_roles.h"
#include "window/application.h"
#include "window/check_page.h"
#include "window/drop_names.h"
#include "window/event_dispatch.h"
#include "window/failure_display.h"
#include "window/form_looks.h"
#include "window/log_font.h"
#include "window/open_dialog.h"
#include "window/save_dialog.h"
#include "window/screen_cursor.h"

// The icons are compiled into this static library; a linker keeps them only
// when something asks for them.
static void LoadIcons() {
  Q_INIT_RESOURCE(resources);
}

namespace window {
namespace {

using core::form::TId;
using core::form::TPage;

// The drop message: the model takes a drop's names and asks for this, so the
// dragging program is never held while files are digested.
const QEvent::Type DropFilesEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A font of the named family where it is installed, else the given fallback.
QFont PreferredFont(const QStringList& families, const QFont& fallback, int pixelSize) {
  QFont font = fallback;
  const QStringList installed = QFontDatabase::families();
  const auto found = std::find_if(families.begin(), families.end(), [&](const QString& family) {
    return installed.contains(family);
  });
  if (found != families.end()) {
    font.setFamily(*found);
  }
  font.setPixelSize(pixelSize);
  return font;
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A key as the model tells keys apart; none for the keys that are the
// controls' own.
std::optional<core::TKeyPress> ModelKey(const QKeyEvent& key) {
  core::TKeyPress press;
  press.Control = key.modifiers().testFlag(Qt::ControlModifier);
  press.Shift = key.modifiers().testFlag(Qt::ShiftModifier);
  if (key.matches(QKeySequence::Copy)) {
    press.Key = core::TKey::Copy;
    return press;
  }
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      press.Key = core::TKey::Enter;
      break;
    case Qt::Key_Escape:
      press.Key = core::TKey::Escape;
      break;
    case Qt::Key_Tab:
      press.Key = core::TKey::Tab;
      break;
    case Qt::Key_Backtab:  // Shift+Tab, as Qt reports it
      press.Key = core::TKey::Tab;
      press.Shift = true;
      break;
    case Qt::Key_PageUp:
      press.Key = core::TKey::PageUp;
      break;
    case Qt::Key_PageDown:
      press.Key = core::TKey::PageDown;
      break;
    default:
      return std::nullopt;
  }
  return press;
}

// The characters a key types into a field. Shortcuts (copy, paste, undo),
// keys without a character (arrows, Home) and those that carry a control
// character (Tab, Escape, Delete) type none; backspace is typed.
QString TypedText(const QKeyEvent& key) {
  const QString text = key.text();
  const bool control = text.size() == 1 && text[0].unicode() != 8 &&
                       (text[0].unicode() < 0x20 || text[0].unicode() == 0x7f);
  if (control || (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    return {};
  }
  return text;
}

// What a paste, a dropped text or an input method brings into a field: the
// field takes it as the model takes a paste. The field holds only what the
// model let in, so its whole text after the edit stands for what came.
class TPasteValidator : public QValidator {
 public:
  TPasteValidator(TId field, QObject* parent) : QValidator(parent), Field(field) {}
  State validate(QString& input, int& /*position*/) const override {
    return core::TFormModel::TakesPaste(Field, input.toStdString()) ? Acceptable : Invalid;
  }

 private:
  TId Field;
};

}  // namespace

TMain::TMain(QWidget* parent) : QWidget(parent), UiForm(std::make_unique<Ui::TMain>()) {
  LoadIcons();
  InstallAccessibleRoles();
  UiForm->setupUi(this);
  Pages = UiForm->Pages;
  TabFile = UiForm->TabFile;
  FLabel = UiForm->FLabel;
  FEdit = UiForm->FEdit;
  FSelect = UiForm->FSelect;
  FDigest = UiForm->FDigest;
  ProgressBarCurrent = UiForm->ProgressBarCurrent;
  TabTestSuite = UiForm->TabTestSuite;
  TSExecute = UiForm->TSExecute;
  TabTimeTrial = UiForm->TabTimeTrial;
  TTBlockLength = UiForm->TTBlockLength;
  TTBlockCount = UiForm->TTBlockCount;
  TTStart = UiForm->TTStart;
  TabCheck = UiForm->TabCheck;
  Display = UiForm->Display;
  ButtonClear = UiForm->ButtonClear;
  ButtonClose = UiForm->ButtonClose;
  FindControls();

  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(size());
  setWindowIcon(QIcon(QStringLiteral(":/icons/md5_test.png")));
  Pages->tabBar()->setFocusPolicy(Qt::NoFocus);
  for (int i = 0; i < Pages->count(); ++i) {
    Pages->tabBar()->setAccessibleTabName(i, Pages->tabText(i));
  }
  // Drops over the path box and the log go to the window, not into their text.
  Display->viewport()->setAcceptDrops(false);
  // The menu's Copy copies as Ctrl+C does (CopyLog).
  Display->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Display, &QWidget::customContextMenuRequested, this, &TMain::ShowLogMenu);
  setAcceptDrops(true);
  ApplyFonts();
  AlignBaselines(*FLabel, *FEdit);
  ShowButtonFocus(*this);
  setWindowIconText(FromUtf8(core::texts::ApplicationTitle));
  PlaceOnScreen();

  Check = std::make_unique<TCheckPage>(TabCheck);
  FileDialog = std::make_unique<TOpenDialog>();
  CheckFileDialog = std::make_unique<TOpenDialog>();
  ListDialog = std::make_unique<TOpenDialog>();
  SaveDialog = std::make_unique<TSaveDialog>();
  FormModel = std::make_unique<core::TFormModel>(*this, *this, *Check);
  ReadSeparators();
  BindControls();
  FormModel->Start();
}

TMain::~TMain() {
  // The model goes before the widgets, which Qt takes down after this: the
  // focus moves and the page changes they report then are nobody's news.
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(Pages, nullptr, this, nullptr);
  for (QWidget* control : Controls) {
    disconnect(control, nullptr, this, nullptr);
    control->removeEventFilter(this);
  }
}

void TMain::FindControls() {
  for (const core::form::TControl& control : core::form::Controls) {
    QWidget* widget = findChild<QWidget*>(FromUtf8(control.Name));
    if (widget == nullptr) {
      qFatal("the form has no control %s", control.Name.data());
    }
    Controls[static_cast<std::size_t>(control.Id)] = widget;
  }
}

void TMain::BindControls() {
  for (const core::form::TControl& control : core::form::Controls) {
    QWidget* widget = Control(control.Id);
    const TId id = control.Id;
    if (core::form::TakesFocus(id)) {
      widget->installEventFilter(this);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      connect(button, &QPushButton::clicked, this, [this, id] { FormModel->Click(id); });
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      connect(box, &QCheckBox::toggled, this, [this, id](bool on) { FormModel->Toggled(id, on); });
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
      field->setValidator(new TPasteValidator(id, field));
      connect(field, &QLineEdit::textChanged, this, [this, id] { FormModel->FieldChanged(id); });
    }
  }
  connect(
      Check->CTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
      [this](int column) { FormModel->HeadingClicked(static_cast<core::TCheckColumn>(column)); });
  connect(Check->CTable, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    FormModel->RowActivated(static_cast<std::size_t>(index.row()));
  });
  connect(Pages, &QTabWidget::currentChanged, this, &TMain::TabChanged);
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget* /*old*/, QWidget* now) { FocusMoved(now); });
}

void TMain::ApplyFonts() {
  // The form's own fonts where installed; else the desktop's sans serif, its
  // CJK font and a fixed-pitch font, at the sizes the layout was made for.
  const QFont desktop = QGuiApplication::font();
  setFont(PreferredFont({QStringLiteral("MS Sans Serif")}, desktop, 11));
  FLabel->setFont(PreferredFont({QStringLiteral("宋体"), QStringLiteral("SimSun")}, desktop, 13));
  Display->setFont(LogFont(11));
}

void TMain::PlaceOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->geometry();
  // The frame's size once the window system has told it; before, that of
  // the client area.
  const QSize outer = frameGeometry().size();
  move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
       area.y() + std::max(0, (area.height() - outer.height()) / 2));
  PlacedFrame = outer;
}

void TMain::ReadSeparators() {
  const QLocale system = QLocale::system();
  SetSeparators(platform::SeparatorsFromSettings(system.groupSeparator().toStdString(),
                                                 system.decimalPoint().toStdString()));
}

std::optional<TId> TMain::IdOf(const QObject* object) const {
  const auto found = std::find(Controls.begin(), Controls.end(), object);
  if (object == nullptr || found == Controls.end()) {
    return std::nullopt;
  }
  return static_cast<TId>(found - Controls.begin());
}

TPage TMain::PageShown() const {
  return static_cast<TPage>(Pages->currentIndex());
}

QLineEdit* TMain::Field(TId field) const {
  return qobject_cast<QLineEdit*>(Control(field));
}

void TMain::LogAdd(const std::string& entry) {
  const QString text = FromUtf8(entry);
  // Every entry ends with its line break, the last one too, as a memo's
  // lines do: the next entry begins on the empty line the last one left, and
  // the text copied or read from the log ends as each of its lines does.
  QScrollBar* lines = Display->verticalScrollBar();
  const bool following = !Display->isVisible() || lines->value() == lines->maximum();
  QTextCursor end(Display->document());
  end.movePosition(QTextCursor::End);
  end.insertText(text + QLatin1Char('\n'));
  // The latest entry stays in sight while the reader has not scrolled up.
  if (following) {
    lines->setValue(lines->maximum());
  }
  // Each entry begins at the left edge, whatever long line came before.
  Display->horizontalScrollBar()->setValue(Display->horizontalScrollBar()->minimum());
  LogLines += static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

void TMain::CopyLog() {
  const QTextCursor selection = Display->textCursor();
  if (!selection.hasSelection()) {
    return;
  }
  // Plain text only: the log's lines pasted into a rich editor stay lines,
  // and a selection to the end takes the last entry's line break with it.
  QGuiApplication::clipboard()->setText(selection.selection().toPlainText());
}

void TMain::ShowLogMenu(QPoint at) {
  // Shown, not run in a loop of its own: it closes by itself, and goes then.
  QMenu* menu = Display->createStandardContextMenu(at);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QStringLiteral("edit-copy")) {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, &TMain::CopyLog);
    }
  }
  menu->popup(Display->viewport()->mapToGlobal(at));
}

void TMain::LogClear() {
  Display->clear();
  LogLines = 0;
}

void TMain::SetPosition(int position) {
  // Each page's bar shows that page's own work only.
  qobject_cast<QProgressBar*>(Control(FormModel->ProgressBar()))->setValue(position);
  emit PositionWritten(position);
}

void TMain::ProcessMessages() {
  window::ProcessMessages();
}

void TMain::SetBusyCursor(bool busy) {
  window::SetScreenCursor(busy ? window::TCursor::crHourGlass : window::TCursor::crDefault);
}

void TMain::ShowFailure(const std::string& message) {
  if (FailureDisplay) {
    FailureDisplay(window::TApplication::Title().toStdString(), platform::WithFullStop(message));
  } else {
    window::ShowFailure(message);
  }
}

void TMain::Quit() {
  QCoreApplication::exit(0);
}

std::string TMain::Text(TId field) const {
  return QFile::encodeName(Field(field)->text()).toStdString();
}

void TMain::SetText(TId field, const std::string& text) {
  Field(field)->setText(QFile::decodeName(QByteArray::fromStdString(text)));
}

void TMain::SelectAll(TId field) {
  Field(field)->selectAll();
}

void TMain::SetFocus(TId control) {
  Control(control)->setFocus(Qt::OtherFocusReason);
}

void TMain::SetEnabled(TId control, bool enabled) {
  Control(control)->setEnabled(enabled);
}

void TMain::ShowPage(TPage page, bool logShown) {
  ShowingPage = true;
  Pages->setCurrentIndex(static_cast<int>(page));
  Display->setVisible(logShown);
  ShowingPage = false;
}

void TMain::ShowDefaultButton(TId button) {
  // Outside a dialog a default button is only drawn as one, and told to
  // screen readers; Enter is the model's before any button sees it.
  for (const core::form::TControl& control : core::form::Controls) {
    if (auto* pushButton = qobject_cast<QPushButton*>(Control(control.Id))) {
      pushButton->setDefault(control.Id == button);
    }
  }
}

std::optional<std::string> TMain::ChooseFile(core::TDialog dialog) {
  if (DialogAnswer) {
    return DialogAnswer(dialog);
  }
  bool confirmed = false;
  QString chosen;
  switch (dialog) {
    case core::TDialog::OpenFile:
      confirmed = FileDialog->Execute(this);
      chosen = FileDialog->FileName();
      break;
    case core::TDialog::CheckFile:
      confirmed = CheckFileDialog->Execute(this);
      chosen = CheckFileDialog->FileName();
      break;
    case core::TDialog::OpenList:
      confirmed = ListDialog->Execute(
          this, {FromUtf8(core::texts::ListFileFilter), FromUtf8(core::texts::AllFilesFilter)});
      chosen = ListDialog->FileName();
      break;
    case core::TDialog::SaveList:
      confirmed = SaveDialog->Execute(this, Model().Check().SaveKinds());
      chosen = SaveDialog->FileName();
      break;
  }
  if (!confirmed) {
    return std::nullopt;
  }
  return QFile::encodeName(chosen).toStdString();
}

void TMain::SetCaption(TId button, const std::string& caption) {
  qobject_cast<QPushButton*>(Control(button))->setText(FromUtf8(caption));
}

void TMain::ArrangeCheckPage(core::form::TArrangement arrangement) {
  for (const core::form::TControl& control : core::form::Controls) {
    if (control.Parent != core::form::TParent::TabCheck) {
      continue;
    }
    QWidget* widget = Control(control.Id);
    if (const std::optional<core::form::TRect> rect =
            core::form::Placement(control.Id, arrangement)) {
      widget->setGeometry(rect->X, rect->Y, rect->Width, rect->Height);
      widget->show();
    } else {
      widget->hide();
    }
  }
}

std::vector<std::size_t> TMain::SelectedRows() const {
  return Check->SelectedRows();
}

void TMain::ClearSelectedRows() {
  Check->ClearSelectedRows();
}

void TMain::CopyToClipboard(const std::string& text) {
  QGuiApplication::clipboard()->setText(FromUtf8(text));
}

std::string TMain::ClipboardText() const {
  return QGuiApplication::clipboard()->text().toStdString();
}

void TMain::PostDrop() {
  QCoreApplication::postEvent(this, new QEvent(DropFilesEvent));
}

bool TMain::ForwardKey(const QKeyEvent& key, std::optional<TId> receiver) {
  const std::optional<core::TKeyPress> press = ModelKey(key);
  return press && FormModel->KeyDown(*press, receiver);
}

void TMain::FocusMoved(QWidget* now) {
  const std::optional<TId> id = IdOf(now);
  // A page switch that the tab control makes moves the focus onto the new
  // page before it reports the switch: where the focus goes then is the
  // model's to say.
  if (!id || ShowingPage || PageShown() != FormModel->Page()) {
    return;
  }
  FormModel->FocusChanged(*id);
}

void TMain::TabChanged(int /*index*/) {
  if (!ShowingPage) {
    FormModel->PageSelected(PageShown());
  }
}

bool TMain::event(QEvent* event) {
  if (event->type() == DropFilesEvent) {
    FormModel->RunPendingDrop();
    return true;
  }
  // An X window manager tells the frame's size only once the window is
  // mapped (openbox right after), and the window, centred by its client
  // area, would stand half the caption's height low: centred again once, as
  // the frame comes. No user can have moved it before it had a frame.
  if (event->type() == QEvent::Move && !FrameKnown && isVisible() &&
      frameGeometry().size() != PlacedFrame) {
    FrameKnown = true;
    PlaceOnScreen();
  }
  // A key that reaches the window itself, no control having the focus; one
  // that a control passed up was the model's already.
  if (event->type() == QEvent::KeyPress && focusWidget() == nullptr &&
      ForwardKey(*static_cast<QKeyEvent*>(event), std::nullopt)) {
    return true;
  }
  return QWidget::event(event);
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
  const std::optional<TId> id = IdOf(watched);
  if (event->type() != QEvent::KeyPress || !id) {
    return QWidget::eventFilter(watched, event);
  }
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (ForwardKey(key, id)) {
    return true;
  }
  if (*id == TId::Display && key.matches(QKeySequence::Copy)) {
    CopyLog();
    return true;
  }
  // A character the model does not keep never reaches the field.
  if (core::form::Control(*id).Kind == core::form::TKind::Edit) {
    for (const char32_t character : TypedText(key).toUcs4()) {
      if (!core::TFormModel::KeepsCharacter(*id, character)) {
        return true;
      }
    }
  }
  return false;
}

bool TMain::focusNextPrevChild(bool /*next*/) {
  return true;
}

void TMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadSeparators();
  } else if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      FormModel->Activated();
    } else {
      FormModel->Deactivated(IdOf(focusWidget()));
    }
  }
  QWidget::changeEvent(event);
}

void TMain::closeEvent(QCloseEvent* event) {
  // The window stays until the outermost command has returned; the event loop
  // then ends.
  event->ignore();
  FormModel->CloseAsked();
}

void TMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void TMain::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void TMain::dropEvent(QDropEvent* event) {
  std::vector<std::string> names = LocalFileNames(*event->mimeData());
  event->acceptProposedAction();
  FormModel->Dropped(std::move(names));
}

}  // namespace window
