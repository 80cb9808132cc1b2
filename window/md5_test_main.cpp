#include "md5_test_main.h"

#include <md5.h>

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
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "application.h"
#include "display_name.h"
#include "drop_names.h"
#include "event_dispatch.h"
#include "failure_display.h"
#include "file_exists.h"
#include "file_stream.h"
#include "form_looks.h"
#include "log_font.h"
#include "open_dialog.h"
#include "screen_cursor.h"
#include "tick_count.h"
#include "ui_md5_test_main.h"

const std::array<std::string_view, 7> TestSuiteStrings = {
    "",
    "a",
    "abc",
    "message digest",
    "abcdefghijklmnopqrstuvwxyz",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
};

std::string FormatDigestBlock(std::string_view subject, md5::TDigest digest) {
  return std::string(subject) + "\r\n" + md5::DigestToHex(digest);
}

namespace {

constexpr std::int64_t ChunkSize = 16384;
constexpr std::int64_t ProgressScale = 100;
// Milliseconds a drop may run between dispatches: well under what a user
// notices as a stuck window.
constexpr std::uint32_t DropDispatchInterval = 50;

// The drop message: the drop only takes the names and posts this, so the
// dragging program is never held while files are digested.
const QEvent::Type DropFilesEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TDropFilesEvent : public QEvent {
 public:
  explicit TDropFilesEvent(std::vector<std::string> names)
      : QEvent(DropFilesEvent), Names(std::move(names)) {}
  const std::vector<std::string> Names;
};

// The read buffer, on a page of its own: the kernel copies into a page-aligned
// buffer fastest, and where the heap would put it is left to chance.
struct alignas(4096) TChunkBuffer {
  std::uint8_t Bytes[ChunkSize];
};

// Restores the normal cursor on every way out of a command.
class TBusyCursor {
 public:
  TBusyCursor() { platform::SetScreenCursor(platform::TCursor::crHourGlass); }
  ~TBusyCursor() { platform::SetScreenCursor(platform::TCursor::crDefault); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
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

// The most one trial digests: its total is a signed 32-bit count.
constexpr std::int64_t TrialLimit = std::numeric_limits<std::int32_t>::max();

// A trial's figure as typed into its field: digits only, at most 2147483647.
std::int32_t TrialField(const QLineEdit& field, const char* name) {
  const QString text = field.text();
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  if (text.isEmpty()) {
    throw std::runtime_error(std::string("请填写") + name + " (0 至 2147483647)");
  }
  if (!ok || value < 0 || value > TrialLimit) {
    throw std::runtime_error(std::string(name) + "太大 (0 至 2147483647)");
  }
  return static_cast<std::int32_t>(value);
}

// The rounded percentage of `done` in `total`, rounded to nearest with ties to
// even (12.5 gives 12), computed with a 64-bit mantissa.
std::int32_t ProgressValue(std::int64_t done, std::int64_t total) {
  const long double share =
      static_cast<long double>(done * ProgressScale) / static_cast<long double>(total);
  return static_cast<std::int32_t>(std::nearbyint(share));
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
  setWindowIconText(platform::TApplication::Title());
  PlaceOnScreen();
  ReadSeparators();
  // The trial's fields take digits only: keys go through TTKeyPress, and the
  // validator keeps pasted text to digits too.
  for (QLineEdit* field : {TTBlockLength, TTBlockCount}) {
    field->installEventFilter(this);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
  }

  const auto guarded = [this](void (TMain::*handler)()) {
    return [this, handler] { platform::RunGuarded([this, handler] { (this->*handler)(); }); };
  };
  connect(FSelect, &QPushButton::clicked, this, guarded(&TMain::FSelectClick));
  connect(FDigest, &QPushButton::clicked, this, guarded(&TMain::FDigestClick));
  connect(ButtonClear, &QPushButton::clicked, this, guarded(&TMain::ButtonClearClick));
  connect(ButtonClose, &QPushButton::clicked, this, guarded(&TMain::ButtonCloseClick));
  connect(TSExecute, &QPushButton::clicked, this, guarded(&TMain::TSExecuteClick));
  connect(TTStart, &QPushButton::clicked, this, guarded(&TMain::TTStartFromFields));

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

void TMain::ReadSeparators() {
  const QLocale system = QLocale::system();
  SetSeparators(platform::SeparatorsFromSettings(system.groupSeparator().toStdString(),
                                                 system.decimalPoint().toStdString()));
}

void TMain::SetSeparators(platform::NumberSeparators separators) {
  TrialSeparators = std::move(separators);
}

std::string TMain::Number(long double value, int decimals) const {
  return platform::FormatNumber(value, decimals, TrialSeparators);
}

void TMain::ApplySeparatorRule() {
  if (LogCount() > 0) {
    LogAdd("");
  }
}

void TMain::SDigestClick() {
  ApplySeparatorRule();
}

void TMain::TSExecuteClick() {
  ApplySeparatorRule();
  LogAdd("Executing RFC 1321 test suite ...");
  for (const std::string_view text : TestSuiteStrings) {
    md5::TDigest digest;
    md5::DigestOfString(text, digest);
    LogAdd(FormatDigestBlock(text, digest));
  }
}

void TMain::TTKeyPress(QObject* /*sender*/, char& key) {
  const bool backspace = key == 8;
  const bool digit = key >= '0' && key <= '9';
  if (!backspace && !digit) {
    key = 0;
  }
}

void TMain::TTStartFromFields() {
  TTStartClick(TrialField(*TTBlockLength, "块长度"), TrialField(*TTBlockCount, "块数"));
}

void TMain::TTStartClick(std::int32_t blockLength, std::int32_t blockCount) {
  blockLength = std::max(blockLength, 0);
  blockCount = std::max(blockCount, 0);
  // Refused before anything runs: beyond this the total would not fit its
  // count, and the window would be held for hours.
  const std::int64_t requested = std::int64_t{blockLength} * blockCount;
  if (requested > TrialLimit) {
    throw std::runtime_error("块长度与块数之积不能超过 " + Number(TrialLimit, 0) + " 字节 (现为 " +
                             Number(blockLength, 0) + " × " + Number(blockCount, 0) + ")");
  }

  const TBusyCursor busy;
  ApplySeparatorRule();
  LogAdd("Digesting " + Number(blockCount, 0) + " " + Number(blockLength, 0) + "-byte blocks ...");

  const auto length = static_cast<std::size_t>(blockLength);
  const std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[length]);
  if (block == nullptr) {
    throw std::runtime_error("Out of memory");
  }
  for (std::size_t i = 0; i < length; ++i) {
    block[i] = static_cast<std::uint8_t>(i % 256);
  }

  md5::TDigestContext context;
  md5::TDigest digest;
  const std::uint32_t startTick = platform::GetTickCount();
  md5::DigestInit(context);
  for (std::int32_t i = 0; i < blockCount; ++i) {
    md5::DigestUpdate(context, block.get(), static_cast<std::uint32_t>(blockLength));
  }
  md5::DigestFinal(context, digest);
  const std::uint32_t elapsed = platform::GetTickCount() - startTick;

  const auto total = static_cast<std::int32_t>(requested);
  std::string speed = "n/a";
  if (total != 0 && elapsed != 0) {
    const long double seconds = static_cast<long double>(elapsed) / 1000;
    speed = Number(static_cast<long double>(total) / seconds, 0) + " bytes/second";
  }
  LogAdd("   Digest = " + md5::DigestToHex(digest));
  LogAdd("   Time   = " + Number(static_cast<long double>(elapsed) / 1000, 3) + " seconds");
  LogAdd("   Speed  = " + speed);
}

void TMain::FSelectClick() {
  if (OpenDlg->Execute(this)) {
    FEdit->setText(OpenDlg->FileName());
  }
}

void TMain::FDigestClick() {
  const TBusyCursor busy;
  DoCalc(QFile::encodeName(FEdit->text()).toStdString());
}

void TMain::ButtonClearClick() {
  LogClear();
}

void TMain::ButtonCloseClick() {
  close();
}

void TMain::dragdropfile(const std::vector<std::string>& names) {
  // Files of one chunk or less are digested without a dispatch, so a drop of
  // thousands of them would hold the window; dispatch between names now and
  // then to keep it painted and answering.
  std::uint32_t lastDispatch = platform::GetTickCount();
  for (const std::string& name : names) {
    if (platform::GetTickCount() - lastDispatch >= DropDispatchInterval) {
      platform::ProcessMessages();
      lastDispatch = platform::GetTickCount();
    }
    DoCalc(name);
  }
}

void TMain::DoCalc(const std::string& path) {
  const auto chunk = std::make_unique<TChunkBuffer>();
  std::uint8_t* const buffer = chunk->Bytes;
  if (platform::FileExists(path)) {
    md5::TDigestContext context;
    md5::TDigest digest;
    {
      platform::TFileStream stream(path);
      // Held per run: a run nested inside this one has its own.
      const std::int64_t totalSize = stream.Size();
      std::int64_t remaining = totalSize;
      std::int64_t done = 0;
      std::int32_t lastPosition = 0;
      SetPosition(0);
      md5::DigestInit(context);
      while (remaining > ChunkSize) {
        platform::ProcessMessages();
        stream.Read(buffer, ChunkSize);
        remaining -= ChunkSize;
        md5::DigestUpdate(context, buffer, ChunkSize);
        done += ChunkSize;
        const std::int32_t value = ProgressValue(done, totalSize);
        if (value > lastPosition) {
          SetPosition(value);
          lastPosition = value;
        }
      }
      stream.Read(buffer, static_cast<std::size_t>(remaining));
      md5::DigestUpdate(context, buffer, static_cast<std::uint32_t>(remaining));
    }  // the file is closed before the digest is finished
    md5::DigestFinal(context, digest);
    // Shown escaped where the name holds line breaks, other control characters
    // or bytes that are not UTF-8; a plain name is shown as it is.
    LogAdd(FormatDigestBlock(platform::DisplayName(path), digest));
  }
  SetPosition(100);
}

void TMain::LogAdd(const std::string& entry) {
  const QString text = QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
  Display->appendPlainText(text);
  LogLines += static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

void TMain::LogClear() {
  Display->clear();
  LogLines = 0;
}

void TMain::SetPosition(int position) {
  ProgressBarCurrent->setValue(position);
  emit PositionWritten(position);
}

void TMain::SetOpenDialog(std::unique_ptr<TOpenDialog> dialog) {
  Dialog = std::move(dialog);
  OpenDlg = Dialog.get();
}

bool TMain::event(QEvent* event) {
  if (event->type() == DropFilesEvent) {
    const auto* drop = static_cast<TDropFilesEvent*>(event);
    platform::RunGuarded([&] { dragdropfile(drop->Names); });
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
  // Shortcuts (copy, paste, undo) and keys without a character (arrows, Home,
  // Delete) are not typed characters; the validator guards what a paste brings.
  const QString text = key->text();
  if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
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
        (button != nullptr ? button : FDigest)->click();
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
  platform::RequestQuit();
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
    QCoreApplication::postEvent(this, new TDropFilesEvent(std::move(names)));
  }
}
