#include "window/md5_test_main.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <vector>

#include "window/form_looks.h"
#include "window/log_font.h"
#include "core/texts.h"
#include "ui_md5_test_main.h"
#include "window/check_page.h"
#include "window/drop_names.h"
#include "window/event_dispatch.h"
#include "window/failure_display.h"
#include "window/open_dialog.h"
#include "window/screen_cursor.h"

namespace {

// The drop message: the drop only takes the names and posts this, so the
// dragging program is never held while files are digested.
const QEvent::Type DropFilesEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TDropFilesEvent : public QEvent {
 public:
  TDropFilesEvent(std::vector<std::string> names, bool onCheckPage)
      : QEvent(DropFilesEvent), Names(std::move(names)), OnCheckPage(onCheckPage) {}
  const std::vector<std::string> Names;
  // Dropped while the check page was shown: the page takes the names.
  const bool OnCheckPage;
};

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

}  // namespace

// The icons are compiled into this static library; a linker keeps them only
// when something asks for them.
static void LoadIcons() {
  Q_INIT_RESOURCE(resources);
}

TMain::TMain(QWidget* parent) : QWidget(parent), Form(std::make_unique<Ui::TMain>()) {
  LoadIcons();
  Form->setupUi(this);
  Pages = Form->Pages;
  TabFile = Form->TabFile;
  FLabel = Form->FLabel;
  FEdit = Form->FEdit;
  FSelect = Form->FSelect;
  FDigest = Form->FDigest;
  Display = Form->Display;
  ButtonClear = Form->ButtonClear;
  ButtonClose = Form->ButtonClose;
  ProgressBarCurrent = Form->ProgressBarCurrent;
  TabTestSuite = Form->TabTestSuite;
  TSExecute = Form->TSExecute;
  TabTimeTrial = Form->TabTimeTrial;
  TTBlockLength = Form->TTBlockLength;
  TTBlockCount = Form->TTBlockCount;
  TTStart = Form->TTStart;
  TabCheck = Form->TabCheck;
  Dialog = std::make_unique<TOpenDialog>();
  OpenDlg = Dialog.get();

  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(size());
  setWindowIcon(QIcon(QStringLiteral(":/icons/md5_test.png")));
  Pages->tabBar()->setFocusPolicy(Qt::NoFocus);
  // Drops over the path box and the log go to the window, not into their text.
  Display->viewport()->setAcceptDrops(false);
  ApplyFonts();
  AlignBaselines(*FLabel, *FEdit);
  ShowButtonFocus(*this);
  setWindowIconText(FromUtf8(core::texts::ApplicationTitle));
  PlaceOnScreen();
  ReadSeparators();
  // The trial's fields take digits only: keys go through TTKeyPress, and the
  // validator keeps pasted text to digits too.
  for (QLineEdit* field : {TTBlockLength, TTBlockCount}) {
    field->installEventFilter(this);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
  }

  Bind(FSelect, &TMain::FSelectClick);
  Bind(FDigest, &TMain::FDigestClick);
  Bind(ButtonClear, &TMain::ButtonClearClick);
  Bind(ButtonClose, &TMain::ButtonCloseClick);
  Bind(TSExecute, &TMain::TSExecuteClick);
  Bind(TTStart, &TMain::TTStartFromFields);

  // The pages switch from anywhere in the window, the log and the bottom
  // buttons included, as in every tabbed dialog.
  const auto step = [this](int by) {
    Pages->setCurrentIndex((Pages->currentIndex() + by + Pages->count()) % Pages->count());
  };
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [step] { step(1); });
  }
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                   QKeySequence(Qt::CTRL | Qt::Key_PageUp)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [step] { step(-1); });
  }
  for (int i = 0; i < Pages->count(); ++i) {
    Pages->tabBar()->setAccessibleTabName(i, Pages->tabText(i));
  }

  Check = std::make_unique<TCheckPage>(TabCheck, Commands, *this);
  connect(Pages, &QTabWidget::currentChanged, this, &TMain::PageChanged);
  PageChanged();

  FormCreate();
  FEdit->setFocus();
}

TMain::~TMain() = default;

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
  move(area.x() + std::max(0, (area.width() - width()) / 2),
       area.y() + std::max(0, (area.height() - height()) / 2));
}

void TMain::FormCreate() {
  setAcceptDrops(true);
}

void TMain::PageChanged() {
  Display->setVisible(Pages->currentWidget() != TabCheck);
}

void TMain::ReadSeparators() {
  const QLocale system = QLocale::system();
  SetSeparators(platform::SeparatorsFromSettings(system.groupSeparator().toStdString(),
                                                 system.decimalPoint().toStdString()));
}

void TMain::Bind(QPushButton* button, void (TMain::*handler)()) {
  connect(button, &QPushButton::clicked, this,
          [this, handler] { Commands.Run([this, handler] { (this->*handler)(); }); });
}

void TMain::TTKeyPress(QObject* /*sender*/, char& key) {
  core::TCommands::TTKeyPress(key);
}

void TMain::TTStartFromFields() {
  Commands.TTStartFromFields(TTBlockLength->text().toStdString(),
                             TTBlockCount->text().toStdString());
}

void TMain::FSelectClick() {
  if (OpenDlg->Execute(this)) {
    FEdit->setText(OpenDlg->FileName());
    // The next Enter verifies the chosen file.
    FDigest->setFocus();
  }
}

void TMain::FDigestClick() {
  Commands.FDigestClick(QFile::encodeName(FEdit->text()).toStdString());
}

void TMain::ButtonCloseClick() {
  close();
}

void TMain::LogAdd(const std::string& entry) {
  const QString text = FromUtf8(entry);
  Display->appendPlainText(text);
  LogLines += static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

void TMain::LogClear() {
  Display->clear();
  LogLines = 0;
}

void TMain::SetPosition(int position) {
  ProgressBarCurrent->setValue(position);
  Check->CProgress->setValue(position);
  emit PositionWritten(position);
}

void TMain::ProcessMessages() {
  platform::ProcessMessages();
}

void TMain::SetBusyCursor(bool busy) {
  platform::SetScreenCursor(busy ? platform::TCursor::crHourGlass : platform::TCursor::crDefault);
}

void TMain::ShowFailure(const std::string& message) {
  platform::ShowFailure(message);
}

void TMain::Quit() {
  QCoreApplication::exit(0);
}

void TMain::SetOpenDialog(std::unique_ptr<TOpenDialog> dialog) {
  Dialog = std::move(dialog);
  OpenDlg = Dialog.get();
}

bool TMain::event(QEvent* event) {
  if (event->type() == DropFilesEvent) {
    const auto* drop = static_cast<TDropFilesEvent*>(event);
    if (drop->OnCheckPage) {
      Commands.Run([&] { Check->Drop(drop->Names); });
    } else {
      Commands.Run([&] { dragdropfile(drop->Names); });
    }
    return true;
  }
  return QWidget::event(event);
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || (watched != TTBlockLength && watched != TTBlockCount)) {
    return QWidget::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    TTStart->click();
    return true;
  }
  // The filter is about the characters typed into the field: shortcuts (copy,
  // paste, undo), keys without a character (arrows, Home) and the keys that
  // carry a control character (Tab, Escape, Delete) keep their meaning; the
  // validator guards what a paste brings.
  const QString text = key->text();
  const bool control = text.size() == 1 && text[0].unicode() != 8 &&
                       (text[0].unicode() < 0x20 || text[0].unicode() == 0x7f);
  if (text.isEmpty() || control || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    return false;
  }
  char typed = 0;
  if (text.size() == 1 && text[0].unicode() < 256) {
    typed = static_cast<char>(text[0].unicode());
  }
  TTKeyPress(watched, typed);
  return typed == 0;  // a dropped key never reaches the field
}

void TMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadSeparators();
  }
  QWidget::changeEvent(event);
}

void TMain::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, else Verify; Escape presses Close. In the
  // log both keys belong to the log.
  QWidget* focus = focusWidget();
  const bool inLog = focus == Display || (focus != nullptr && Display->isAncestorOf(focus));
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!inLog) {
        auto* button = qobject_cast<QPushButton*>(focus);
        QPushButton* verify = Pages->currentWidget() == TabCheck ? Check->CVerify : FDigest;
        (button != nullptr ? button : verify)->click();
      }
      event->accept();
      return;
    case Qt::Key_Escape:
      if (!inLog) {
        ButtonClose->click();
      }
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void TMain::closeEvent(QCloseEvent* event) {
  // The window stays until the outermost command has returned; the event loop
  // then ends.
  event->ignore();
  Commands.RequestClose();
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
  if (!names.empty()) {
    QCoreApplication::postEvent(
        this, new TDropFilesEvent(std::move(names), Pages->currentWidget() == TabCheck));
  }
}
