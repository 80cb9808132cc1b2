// The window under a long run of random user actions, seeded so that a run can
// be replayed: SOAK_SEED=N replays the run that printed seed N, SOAK_SECONDS=N
// sets its length (60 by default), and SOAK_TRACE=1 prints every action, so a
// failing run's actions can be read back.
//
// The oracle, after every action and whatever arrived nested inside it:
// - every entry logged names a file of the pool and carries a digest of a
//   content the file had during the action, computed by OpenSSL when the file
//   was written. A file shortened while it is read must end in its read
//   failure, never in an entry; a file replaced (renamed over) while it is read
//   is still read through the open handle, so its old content's digest is
//   right, and so is the new one's for a run that opened it afterwards;
// - each file read gives exactly one entry or one failure, and a failure box
//   appears exactly for the files that cannot be read (or name no regular file
//   for Verify, or in a drop; a file that is not there on the check page's
//   Verify has its verdict alone), with its reason. A file read twice at once
//   (a click that arrives while the same file is digested) may meet its own
//   lock;
// - on the check page, a verdict beside the fields stands for the digest and
//   the file shown in them and says what OpenSSL's digest of the file says;
//   the log has the file's entry followed at once by that verdict's line;
// - a checksum list written into the pool's folder for the action is checked
//   name by name: its one log line gives counts that its lines allow, and for
//   the last list checked the table's rows are those lines in order, with the
//   summary counting the rows; a stopped list ends early only after Stop or a
//   close, and a whole list never says it was stopped;
// - a saved list, read as `md5sum -c` reads it, names only pool files, each
//   with a digest the file was digested with in this window, and every file
//   logged before the save but those whose latest check came out 不一致 or
//   无法读取, which it leaves out, as many as its log line says; a file whose
//   check this step may have come before or after the save, or that was
//   replaced, may be either. 保存摘要文件 is offered when some file is sure to
//   be saved, and not when none may be;
// - the bar stays in 0..100 and the window answers a queued probe.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "core/check_commands.h"
#include "core/checksum_list.h"
#include "core/expected_digest.h"
#include "core/list_paths.h"
#include "core/self_test.h"
#include "core/texts.h"
#include "feeding.h"
#include "known_answers.h"
#include "platform/display_name.h"
#include "platform/failure_text.h"
#include "window/application.h"
#include "window/check_page.h"
#include "window/check_rows_model.h"
#include "window/md5_test_main.h"
#include "window_fixture.h"

namespace {

using core::form::TId;
using window::TCheckPage;
using window::TMain;

enum class TKind { Good, Missing, Folder, Special, Locked, Unreadable, Loop, Shrinking, Replaced };

struct TPoolFile {
  std::string Bytes;
  TKind Kind = TKind::Good;
  std::string Content;            // what a file that changes holds now
  std::set<std::string> Digests;  // every content it had since the last check
};

// The window, with every entry it is asked to log kept for the oracle.
class TSoakWindow : public TMain {
 public:
  std::vector<std::string> Entries;
  void LogAdd(const std::string& entry) override {
    Entries.push_back(entry);
    TMain::LogAdd(entry);
  }
};

// What the test answers a dialog with: a file, or a cancel.
struct TAnswer {
  QString Answer;
  bool Confirm = true;
};

// One line of a checksum list the test wrote, and what it expects of it.
struct TListLine {
  std::size_t LineNumber = 0;  // 1-based, comments and blank lines counted
  bool Malformed = false;
  std::string Name;      // as listed, escapes undone
  std::string Expected;  // the listed digest, 32 lowercase hex digits
  int Pool = -1;         // the pool file the name names; -1 for none
};

// A list file in the pool's folder, rewritten by the actions that check one.
struct TListSlot {
  std::string Path;
  std::vector<TListLine> Lines;
  bool WrittenThisStep = false;
};

// One command that read files: Verify, a drop, a trial, Verify on the check
// page, a list checked, or this run's digests saved.
struct TRead {
  enum TWhat { Verify, Drop, Trial, CheckVerify, List, Save };
  TRead(TWhat what, std::vector<std::string> names) : What(what), Names(std::move(names)) {}
  TWhat What;
  std::vector<std::string> Names;  // as the command received them; the list's or saved file
  bool TrialFieldEmpty = false;
  std::string Field;             // CheckVerify: the expected-digest field as pressed
  long FieldEdits = 0;           // CheckVerify: edits of the page's fields before it
  long PageClears = 0;           // CheckVerify, List: presses of 清除 on the page before it
  std::vector<TListLine> Lines;  // List: the list's lines when it was handed over
  bool ViaDrop = false;          // List: dropped, so checked later from the queue
  bool Confirm = true;           // Save: the dialog was confirmed
};

// What the latest check of a pool file said, as far as the oracle can tell: a
// file that was never checked has none.
enum class TCheckState { Passed, Failed, Unsure };

// The counts a list's summary gives, and whether it was stopped.
struct TSummary {
  std::array<std::size_t, 5> Counts{};  // by core::TCheckResult
  bool Stopped = false;
};

std::string PatternContent(std::size_t size, unsigned salt) {
  std::string content(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    content[i] = static_cast<char>((i * 7 + i / 251 + salt) & 0xff);
  }
  return content;
}

void WriteWhole(const std::string& path, const std::string& content) {
  const int handle = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (handle < 0 ||
      write(handle, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
    qFatal("cannot write %s", path.c_str());
  }
  close(handle);
}

// A figure of /proc/self/status in KiB: VmHWM (the peak resident memory) or
// VmRSS (what is resident now; the pool's 64 MiB content sets the early peak,
// so a slow leak shows here first).
long StatusKiB(const QByteArray& field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return -1;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field + ":")) {
      return line.mid(field.size() + 1).trimmed().split(' ').front().toLong();
    }
  }
  return -1;
}

long PeakResidentKiB() {
  return StatusKiB("VmHWM");
}

// Removes the first text that starts with `prefix`; false when there is none.
bool TakeStartingWith(QStringList& texts, const QString& prefix) {
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (texts[i].startsWith(prefix)) {
      texts.removeAt(i);
      return true;
    }
  }
  return false;
}

QString Q(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString DecodedName(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string EncodedName(const QString& name) {
  return QFile::encodeName(name).toStdString();
}

bool Readable(TKind kind) {
  return kind == TKind::Good || kind == TKind::Shrinking || kind == TKind::Replaced;
}

// A name as md5sum lists it: a backslash, line feed or carriage return makes
// the line start with a backslash and is written as an escape.
bool NeedsEscape(const std::string& name) {
  return name.find_first_of("\\\n\r") != std::string::npos;
}

std::string Escaped(const std::string& name) {
  std::string escaped;
  for (const char c : name) {
    escaped += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
  }
  return escaped;
}

// The name and digest of one line as `md5sum -c` reads a list md5sum wrote:
// "DIGEST  name", or "\DIGEST  name" with the name escaped. False for any
// other line.
bool ReadSavedLine(const std::string& line, std::string& name, std::string& hex) {
  const bool escaped = !line.empty() && line.front() == '\\';
  const std::string rest = escaped ? line.substr(1) : line;
  if (rest.size() < 35 || rest.compare(32, 2, "  ") != 0 ||
      rest.find_first_not_of("0123456789abcdef") < 32) {
    return false;
  }
  hex = rest.substr(0, 32);
  name.clear();
  for (std::size_t i = 34; i < rest.size(); ++i) {
    if (!escaped || rest[i] != '\\') {
      name += rest[i];
      continue;
    }
    if (++i == rest.size()) {
      return false;
    }
    const char e = rest[i];
    if (e != '\\' && e != 'n' && e != 'r') {
      return false;
    }
    name += e == 'n' ? '\n' : e == 'r' ? '\r' : '\\';
  }
  return !name.empty();
}

std::string OtherDigit(std::string hex, std::size_t at, unsigned by) {
  static const std::string digits = "0123456789abcdef";
  hex[at] = digits[(digits.find(hex[at]) + 1 + by % 15) % 16];
  return hex;
}

QByteArray FileUrl(const std::string& path) {
  return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
}

constexpr std::array<core::TCheckResult, 5> AllResults = {
    core::TCheckResult::Match, core::TCheckResult::Mismatch, core::TCheckResult::Missing,
    core::TCheckResult::Unreadable, core::TCheckResult::Malformed};

std::size_t ResultIndex(core::TCheckResult result) {
  return static_cast<std::size_t>(std::find(AllResults.begin(), AllResults.end(), result) -
                                  AllResults.begin());
}

// A summary as the page and the log give it; false when it is none.
bool ParseSummary(const std::string& text, TSummary& summary) {
  std::string rest = text;
  const std::string stopped = "（" + std::string(core::texts::StoppedNote) + "）";
  summary.Stopped = rest.ends_with(stopped);
  if (summary.Stopped) {
    rest.resize(rest.size() - stopped.size());
  }
  core::TCheckCounts counts;
  for (std::size_t i = 0; i < AllResults.size(); ++i) {
    const std::string word = std::string(core::ResultWord(AllResults[i])) + " ";
    if (!rest.starts_with(word)) {
      return false;
    }
    rest.erase(0, word.size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0) {
      return false;
    }
    summary.Counts[i] = std::stoul(rest.substr(0, digits));
    rest.erase(0, digits == std::string::npos ? rest.size() : digits);
    if (i + 1 < AllResults.size()) {
      if (!rest.starts_with("，")) {
        return false;
      }
      rest.erase(0, std::string_view("，").size());
    }
  }
  return rest.empty();
}

}  // namespace

class TSoakTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void randomActions();

 private:
  // What the oracle gathers of one step, across its parts.
  struct TTally {
    std::map<int, int> ReadCount;   // per pool file: reads by Verify, drops, the page's Verify
    std::map<int, int> TouchCount;  // the same and the lists' names
    std::map<int, int> CheckVerifyReads;
    std::map<int, int> Failed;  // failures seen
    std::map<int, int> Logged;  // entries logged
    std::map<int, int> Verdicts;
    std::map<int, std::set<std::string>> Digests;  // digests logged or shown in the table
    std::map<int, std::set<std::string>> Unseen;   // and those a list out of sight may give
    std::map<std::size_t, TSummary> Summaries;     // per list read: its log line's
    std::map<std::size_t, std::string> SummaryTexts;
    std::map<std::size_t, std::size_t> SavedCounts;    // per save read: its log line's count
    std::map<std::size_t, std::size_t> LeftOutCounts;  // and the files it says were left out
    std::map<std::size_t, bool> VerifyMatched;         // per check page Verify: its verdict line's
    std::map<int, std::vector<TCheckState>> Checks;    // per pool file: this step's checks
    std::set<std::size_t> SaveFailed;
    int LastList = -1;  // the list read whose rows the table holds
  };

  void MakePool();
  void NewWindow();
  void Click(QPushButton* button);
  void Step();
  void Action(int depth);
  const std::string& PoolPath();
  void Drop();
  void Key();
  void CheckPageVerify();
  void CheckPageList();
  void CheckPageSave();
  TListSlot& WriteList();
  void Check();
  void CheckFailures(TTally& tally);
  void CheckLog(TTally& tally);
  void CheckSummary(std::size_t read, const TSummary& summary, const TTally& tally);
  void CheckVerdict(const TTally& tally);
  void CheckTable(TTally& tally);
  void NoteChecks(TTally& tally);
  std::optional<TCheckState> Latest(int index, const TTally& tally) const;
  void CheckSaves(const TTally& tally);
  void CheckSaveOffered();
  std::vector<core::TCheckResult> Allowed(const TListLine& line, const TTally& tally) const;
  QString RowMisfit(const TListLine& line, const core::TCheckRow& row, const TTally& tally) const;
  static bool ReadTwice(const TTally& tally, int index) {
    const auto found = tally.TouchCount.find(index);
    return found != tally.TouchCount.end() && found->second > 1;
  }
  int PoolIndex(const std::string& bytes) const;
  int SlotIndex(const std::string& bytes) const;
  QString Quoted(const std::string& path) const {
    return QLatin1Char('"') + Q(platform::MessagePath(path)) + QLatin1Char('"');
  }

  std::mt19937_64 Random;
  TTestFiles Files;
  std::string Folder;  // the pool's, as bytes
  std::vector<TPoolFile> Pool;
  std::vector<TListSlot> Slots;
  QProcess LockHolder;
  std::unique_ptr<TSoakWindow> Window;
  // The answers of the file page's, the check page's, the list's and the
  // save dialog.
  TAnswer Dialog;
  TAnswer PageDialog;
  TAnswer ListDialog;
  TAnswer SaveDialog;
  TFailureCapture Failures;
  std::vector<TRead> Reads;
  std::vector<int> Written;  // bar positions written since the last check
  int Depth = 0;
  int NestedThisStep = 0;
  int ArmedMutation = -1;  // the pool file to change at the next dispatch
  int StopAtDispatch = 0;  // Stop is pressed at this dispatch of a list check
  int StopClicks = 0;      // this step's
  long FieldEdits = 0;     // edits of the check page's two fields
  long PageClears = 0;     // presses of 清除 that emptied the check page
  long Actions = 0;
  // What the oracle checked on the check page, for the figures at the end.
  long VerdictsChecked = 0;
  long ListsChecked = 0;
  long ListsStopped = 0;
  long RowsChecked = 0;
  long SavesChecked = 0;
  long SavesLeavingOut = 0;  // of those, the ones that left files out
  const bool Trace = qEnvironmentVariableIsSet("SOAK_TRACE");  // prints every action
  // Per window, the digests each pool file was digested with: seen in the log
  // or the table, or possibly by a list checked out of sight.
  std::map<int, std::set<std::string>> Sure;
  std::map<int, std::set<std::string>> Maybe;
  // Per window, what the latest check of each pool file said before this
  // step; and the files renamed over this step, which are new files to the
  // window, whatever the old one's checks said.
  std::map<int, TCheckState> LastCheck;
  std::set<int> ReplacedThisStep;
  // The read of this step before which 清除 was first pressed, if it was.
  static constexpr std::size_t NotCleared = std::numeric_limits<std::size_t>::max();
  std::size_t ClearedAt = NotCleared;
  bool InStep = false;

  int Pick(int n) { return static_cast<int>(Random() % static_cast<unsigned>(n)); }
  std::size_t Pick(std::size_t n) { return static_cast<std::size_t>(Random() % n); }
  bool Chance(int percent) { return Pick(100) < percent; }
};

void TSoakTest::initTestCase() {
  window::TApplication::SetTitle(Q(std::string(core::texts::ApplicationTitle)));
  const QByteArray seedText = qgetenv("SOAK_SEED");
  const std::uint64_t seed = seedText.isEmpty() ? std::random_device{}() : seedText.toULongLong();
  qInfo("soak seed %llu (SOAK_SEED=%llu replays this run)", static_cast<unsigned long long>(seed),
        static_cast<unsigned long long>(seed));
  Random.seed(seed);
  MakePool();
}

void TSoakTest::cleanupTestCase() {
  if (LockHolder.state() != QProcess::NotRunning) {
    LockHolder.kill();
    LockHolder.waitForFinished();
  }
  // Qt cannot name some of these files to remove them.
  for (const TPoolFile& file : Pool) {
    unlink(file.Bytes.c_str());
    rmdir(file.Bytes.c_str());
  }
}

void TSoakTest::MakePool() {
  Folder = EncodedName(Files.Folder());
  const std::string folder = Folder + "/";
  const auto add = [&](const std::string& name, TKind kind, std::size_t size = 0) {
    TPoolFile file;
    file.Bytes = folder + name;
    file.Kind = kind;
    if (kind == TKind::Good || kind == TKind::Locked || kind == TKind::Unreadable ||
        kind == TKind::Shrinking || kind == TKind::Replaced) {
      file.Content = PatternContent(size, static_cast<unsigned>(Pool.size()));
      WriteWhole(file.Bytes, file.Content);
      if (kind == TKind::Good || kind == TKind::Shrinking || kind == TKind::Replaced) {
        file.Digests.insert(md5_test_support::OpenSslDigest(file.Content));
      }
      if (kind != TKind::Shrinking && kind != TKind::Replaced) {
        file.Content.clear();  // only the files that change need their content again
      }
    }
    Pool.push_back(file);
    return Pool.back().Bytes;
  };
  add("empty.bin", TKind::Good, 0);
  add("one.bin", TKind::Good, 1);
  add("chunk.bin", TKind::Good, 16384);
  add("chunk+1.bin", TKind::Good, 16385);
  add("some kib.bin", TKind::Good, 100000);
  add("two mib.bin", TKind::Good, 2 << 20);
  add("three mib.bin", TKind::Good, 3 * (1 << 20) + 17);
  add("中文名字.txt", TKind::Good, 5000);
  add("line\nbreak.bin", TKind::Good, 300);
  add("cr\r\nlf.bin", TKind::Good, 40000);
  add("caf\xe9.bin", TKind::Good, 777);
  add("\xce\xc4\xbc\xfe.bin", TKind::Good, 20000);
  add("sixty-four mib.bin", TKind::Good, 64 << 20);
  add("missing.bin", TKind::Missing);
  add("缺失.bin", TKind::Missing);
  const std::string sub = add("a folder", TKind::Folder);
  QVERIFY(mkdir(sub.c_str(), 0755) == 0);
  const std::string fifo = add("fifo", TKind::Special);
  QVERIFY(mkfifo(fifo.c_str(), 0600) == 0);
  const std::string socketPath = add("socket", TKind::Special);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  qstrncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path);
  QVERIFY(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  const std::string loop = add("loop", TKind::Loop);
  QVERIFY(symlink(loop.c_str(), loop.c_str()) == 0);
  const std::string locked = add("locked.bin", TKind::Locked, 5000);
  LockHolder.start(QStringLiteral("flock"), {QFile::decodeName(locked.c_str()),
                                             QStringLiteral("sleep"), QStringLiteral("100000")});
  QVERIFY(LockHolder.waitForStarted());
  // Wait until the child holds the lock.
  for (;;) {
    const int handle = open(locked.c_str(), O_RDONLY);
    const bool held = flock(handle, LOCK_EX | LOCK_NB) != 0;
    close(handle);
    if (held) {
      break;
    }
    QThread::msleep(10);
  }
  if (geteuid() != 0) {
    const std::string unreadable = add("unreadable.bin", TKind::Unreadable, 100);
    QVERIFY(chmod(unreadable.c_str(), 0) == 0);
  }
  add("shrinks.bin", TKind::Shrinking, 1 << 20);
  add("replaced.bin", TKind::Replaced, 1 << 20);
  // The lists the check page is given, each named as a list is, so a drop
  // onto the page checks it.
  for (const char* name : {"list 0.md5", "list 1.md5", "sums.md5sum", "MD5SUMS", "md5sum.txt",
                           "列表.md5", "LIST 6.MD5", "checks.md5sums"}) {
    Slots.push_back({folder + name, {}, false});
    WriteWhole(Slots.back().Path, "");
  }
  // Distinct shown names, so each entry names one file.
  std::set<std::string> shown;
  for (const TPoolFile& file : Pool) {
    QVERIFY(shown.insert(platform::DisplayName(file.Bytes)).second);
  }
}

int TSoakTest::PoolIndex(const std::string& bytes) const {
  for (std::size_t i = 0; i < Pool.size(); ++i) {
    if (Pool[i].Bytes == bytes) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int TSoakTest::SlotIndex(const std::string& bytes) const {
  for (std::size_t i = 0; i < Slots.size(); ++i) {
    if (Slots[i].Path == bytes) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void TSoakTest::NewWindow() {
  Window = std::make_unique<TSoakWindow>();
  TSoakWindow* window = Window.get();
  TCheckPage& page = window->CheckPage();
  Dialog = {};
  PageDialog = {DecodedName(Pool.front().Bytes)};
  ListDialog = {DecodedName(Slots.front().Path)};
  SaveDialog = {DecodedName(Folder + "/saved.md5")};
  window->SetDialogAnswer([this](core::TDialog dialog) -> std::optional<std::string> {
    const TAnswer& answer = dialog == core::TDialog::OpenFile    ? Dialog
                            : dialog == core::TDialog::CheckFile ? PageDialog
                            : dialog == core::TDialog::OpenList  ? ListDialog
                                                                 : SaveDialog;
    if (!answer.Confirm) {
      return std::nullopt;
    }
    return EncodedName(answer.Answer);
  });
  window->SetFailureDisplay(Failures.Display());
  Sure.clear();
  Maybe.clear();
  LastCheck.clear();
  // The button is told before its command runs, so the command is recorded
  // with the figures it is about to read, however the press came (mouse,
  // Enter, a nested event).
  connect(window, &TMain::Pressed, this, [this, window, &page](TId button) {
    switch (button) {
      case TId::FDigest:
        Reads.push_back({TRead::Verify, {EncodedName(window->FEdit->text())}});
        break;
      case TId::TTStart: {
        TRead read{TRead::Trial, {}};
        read.TrialFieldEmpty =
            window->TTBlockLength->text().isEmpty() || window->TTBlockCount->text().isEmpty();
        Reads.push_back(read);
        break;
      }
      case TId::CVerify: {
        TRead read{TRead::CheckVerify, {EncodedName(page.CEdit->text())}};
        read.Field = page.CExpected->text().toStdString();
        read.FieldEdits = FieldEdits;
        read.PageClears = PageClears;
        Reads.push_back(read);
        break;
      }
      case TId::CListSelect: {
        const int slot = SlotIndex(EncodedName(ListDialog.Answer));
        if (ListDialog.Confirm && slot >= 0) {
          TRead read{TRead::List, {Slots[static_cast<std::size_t>(slot)].Path}};
          read.Lines = Slots[static_cast<std::size_t>(slot)].Lines;
          read.PageClears = PageClears;
          Reads.push_back(read);
        }
        break;
      }
      case TId::CStop:
        ++StopClicks;
        break;
      case TId::ButtonClear:
        // On the check page, and no check running: the page is emptied too.
        if (window->Model().Page() == core::form::TPage::Check &&
            !window->Model().Check().Checking()) {
          ++PageClears;
        }
        // Whatever was digested before is no longer saved; a digest that
        // arrives later in the step may have come before it or after.
        if (InStep) {
          ClearedAt = std::min(ClearedAt, Reads.size());
        } else {
          Sure.clear();
          Maybe.clear();
        }
        break;
      case TId::CSave: {
        TRead read{TRead::Save, {EncodedName(SaveDialog.Answer)}};
        read.Confirm = SaveDialog.Confirm;
        if (read.Confirm) {
          unlink(read.Names.front().c_str());  // so what is there after was written now
        }
        Reads.push_back(read);
        break;
      }
      default:
        break;
    }
  });
  for (QLineEdit* field : {page.CExpected, page.CEdit}) {
    connect(field, &QLineEdit::textChanged, this, [this] { ++FieldEdits; });
  }
  connect(window, &TMain::PositionWritten, this,
          [this](int position) { Written.push_back(position); });
  window->show();
}

// A click as a user makes it: on the button's page, shown first.
void TSoakTest::Click(QPushButton* button) {
  if (QWidget* page = button->parentWidget(); page != Window.get()) {
    Window->Pages->setCurrentWidget(page);
  }
  button->click();
}

const std::string& TSoakTest::PoolPath() {
  const TPoolFile& file = Pool[Pick(Pool.size())];
  if (file.Bytes.find("sixty-four") != std::string::npos && !Chance(5)) {
    return Pool[0].Bytes;
  }
  return file.Bytes;
}

void TSoakTest::Drop() {
  std::vector<std::string> names;
  QByteArray uriList;
  // Two files dropped on the check page are compared, which this oracle
  // does not follow (the core's and the window scripts' tests do): there a
  // drop has one name or three and more.
  const bool onCheckPage = Window->Pages->currentWidget() == Window->TabCheck;
  const int count = 1 + Pick(8);
  for (int i = 0; i < count; ++i) {
    const std::string& name = Pool[Pick(Pool.size())].Bytes;
    if (name.find("sixty-four") != std::string::npos && !Chance(5)) {
      continue;
    }
    names.push_back(name);
  }
  if (onCheckPage && names.size() == 2) {
    names.pop_back();
  }
  for (const std::string& name : names) {
    uriList += FileUrl(name);
  }
  // On the check page the first name goes into its path box, unread.
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), uriList);
  SendDrop(*Window, data);
  if (!names.empty() && !onCheckPage) {
    Reads.push_back({TRead::Drop, names});
  }
}

void TSoakTest::Key() {
  QWidget* focus = Window->focusWidget() != nullptr ? Window->focusWidget() : Window.get();
  switch (Pick(8)) {
    case 0:
      QTest::keyClick(focus, Qt::Key_Return);
      break;
    case 1:
      // Escape closes, unless the log or the table has the focus.
      QTest::keyClick(focus, Qt::Key_Escape);
      break;
    case 2:
      QTest::keyClick(focus, Qt::Key_Tab);
      break;
    case 3:
      QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
      break;
    case 4:
      QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
      break;
    case 5: {
      // Digits typed into the expected-digest field, or taken back.
      QLineEdit* field = Window->CheckPage().CExpected;
      if (field->text().size() >= 40) {
        field->clear();
      }
      if (Chance(20)) {
        QTest::keyClick(field, Qt::Key_Backspace);
      } else {
        QTest::keyClick(field, "0123456789abcdefABCDEFx "[Pick(24)]);
      }
      break;
    }
    default: {
      // Digits and letters into a trial field; at most three digits stay, so a
      // trial the keys start remains small.
      QLineEdit* field = Chance(50) ? Window->TTBlockLength : Window->TTBlockCount;
      if (field->text().size() >= 2) {
        field->clear();
      }
      const char typed =
          Chance(70) ? static_cast<char>('0' + Pick(10)) : static_cast<char>('a' + Pick(26));
      QTest::keyClick(field, typed);
    }
  }
}

void TSoakTest::CheckPageVerify() {
  TCheckPage& page = Window->CheckPage();
  const std::string& path = PoolPath();
  const TPoolFile& file = Pool[static_cast<std::size_t>(PoolIndex(path))];
  const std::string right =
      file.Digests.empty() ? md5_test_support::OpenSslDigest(path) : *file.Digests.begin();
  const std::string wrong =
      OtherDigit(right, Pick(std::size_t{32}), static_cast<unsigned>(Random()));
  std::string field;
  bool pasted = false;
  switch (Pick(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
      field = right;
      break;
    case 4:
    case 5:
      field = wrong;
      break;
    case 6:
      field = "  " + QByteArray::fromStdString(right).toUpper().toStdString() + " ";
      break;
    case 7: {
      const std::array<std::string, 4> malformed = {right.substr(0, 31), right + "0",
                                                    "g" + right.substr(1), "   "};
      field = malformed[Pick(malformed.size())];
      break;
    }
    default: {
      // A line pasted from a list; it fills an empty path box.
      const std::string& digest = Chance(60) ? right : wrong;
      field = NeedsEscape(path) ? "\\" + digest + "  " + Escaped(path)
                                : digest + (Chance(50) ? "  " : " *") + path;
      pasted = true;
      if (Chance(60)) {
        page.CEdit->clear();
      }
    }
  }
  if (!pasted) {
    page.CEdit->setText(DecodedName(path));
  }
  page.CExpected->setText(Q(field));
  if (Chance(80)) {
    Click(page.CVerify);
  }
}

TListSlot& TSoakTest::WriteList() {
  // A slot handed over this step may still wait in a posted drop: another
  // takes this list.
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < Slots.size(); ++i) {
    if (!Slots[i].WrittenThisStep) {
      free.push_back(i);
    }
  }
  TListSlot& slot = Slots[free[Pick(free.size())]];
  slot.WrittenThisStep = true;
  slot.Lines.clear();
  std::string text;
  std::size_t lineNumber = 0;
  const int count = Pick(8);
  for (int i = 0; i < count; ++i) {
    if (Chance(10)) {
      text += Chance(50) ? "# a comment\n" : "\n";
      ++lineNumber;
    }
    TListLine line;
    line.LineNumber = ++lineNumber;
    const int what = Pick(10);
    if (what == 8) {
      line.Malformed = true;
      text += Chance(50) ? "not a checksum line\n" : std::string(31, 'a') + "  short.bin\n";
      slot.Lines.push_back(line);
      continue;
    }
    if (what == 7) {
      line.Name = "gone " + std::to_string(Pick(100)) + ".bin";
      line.Expected = md5_test_support::OpenSslDigest(line.Name);
    } else {
      std::size_t index = Pick(Pool.size());
      if (Pool[index].Bytes.find("sixty-four") != std::string::npos && !Chance(2)) {
        index = 1;
      }
      const TPoolFile& file = Pool[index];
      line.Pool = static_cast<int>(index);
      // Named from the list's folder, or in full.
      line.Name = what == 9 ? file.Bytes : file.Bytes.substr(Folder.size() + 1);
      line.Expected = file.Digests.empty()
                          ? md5_test_support::OpenSslDigest(std::to_string(Random()))
                          : *file.Digests.begin();
      if (what == 5 || what == 6) {
        line.Expected =
            OtherDigit(line.Expected, Pick(std::size_t{32}), static_cast<unsigned>(Random()));
      }
    }
    const std::string hex = Chance(10)
                                ? QByteArray::fromStdString(line.Expected).toUpper().toStdString()
                                : line.Expected;
    const int form = Pick(4);
    if (NeedsEscape(line.Name)) {
      text += "\\" + hex + (form == 0 ? " *" : "  ") + Escaped(line.Name) + "\n";
    } else if (form == 3) {
      text += "MD5 (" + line.Name + ") = " + hex + "\n";
    } else {
      text += hex + (form == 0 ? " *" : "  ") + line.Name + "\n";
    }
    slot.Lines.push_back(line);
  }
  if (Chance(10)) {
    // Written on Windows: CR LF ends every line (a name's own CR is escaped).
    std::string crlf;
    for (const char c : text) {
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    text = crlf;
  }
  WriteWhole(slot.Path, text);
  return slot;
}

void TSoakTest::CheckPageList() {
  TListSlot& slot = WriteList();
  if (Chance(25)) {
    StopAtDispatch = 1 + Pick(3);
  }
  if (Chance(70)) {
    ListDialog.Answer = DecodedName(slot.Path);
    ListDialog.Confirm = Chance(90);
    Click(Window->CheckPage().CListSelect);
    return;
  }
  // Dropped onto the page, the first name is checked as a list.
  Window->Pages->setCurrentWidget(Window->TabCheck);
  QByteArray uriList = FileUrl(slot.Path);
  if (Chance(30)) {
    uriList += FileUrl(PoolPath());
  }
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), uriList);
  SendDrop(*Window, data);
  TRead read{TRead::List, {slot.Path}};
  read.Lines = slot.Lines;
  read.ViaDrop = true;
  read.PageClears = PageClears;
  Reads.push_back(read);
}

void TSoakTest::CheckPageSave() {
  const int where = Pick(10);
  const std::string path = where < 5   ? Folder + "/saved.md5"
                           : where < 7 ? Folder + "/保存的 list.md5"
                           : where < 9 ? Folder + "/a folder/saved.md5"
                                       : Folder + "/no such folder/saved.md5";
  SaveDialog.Answer = DecodedName(path);
  SaveDialog.Confirm = Chance(90);
  Click(Window->CheckPage().CSave);
}

void TSoakTest::Action(int depth) {
  ++Actions;
  TSoakWindow& window = *Window;
  // The first 16 may also come nested inside a digest.
  const int action = Pick(depth == 0 ? 20 : 16);
  if (Trace) {
    qInfo("action %ld: %d at depth %d", Actions, action, depth);
  }
  switch (action) {
    case 0:
    case 1:
      window.FEdit->setText(DecodedName(PoolPath()));
      break;
    case 2:
    case 3:
      Click(window.FDigest);
      break;
    case 4:
      Dialog.Answer = DecodedName(PoolPath());
      Dialog.Confirm = Chance(70);
      Click(window.FSelect);
      break;
    case 5:
      Drop();
      break;
    case 6:
      window.Pages->setCurrentIndex(Pick(window.Pages->count()));
      break;
    case 7:
    case 8:
      Key();
      break;
    case 9:
      Click(window.TSExecute);
      break;
    case 10:
      window.TTBlockLength->setText(Chance(10) ? QString() : QString::number(Pick(5000)));
      window.TTBlockCount->setText(QString::number(Pick(50)));
      Click(window.TTStart);
      break;
    case 11:
      if (Chance(30)) {
        window.ButtonClear->click();
      } else {
        window.Command().SDigestClick();
      }
      break;
    case 12:
      CheckPageVerify();
      break;
    case 13: {
      TCheckPage& page = window.CheckPage();
      if (Chance(40)) {
        window.Pages->setCurrentWidget(window.TabCheck);
      } else if (Chance(50)) {
        PageDialog.Answer = DecodedName(PoolPath());
        PageDialog.Confirm = Chance(80);
        Click(page.CSelect);
      } else {
        Click(page.CVerify);
      }
      break;
    }
    case 14:
      CheckPageList();
      break;
    case 15:
      CheckPageSave();
      break;
    case 16: {
      // A file changed while it is read: armed for the next dispatch, which
      // comes before the first chunk's read.
      const int index = static_cast<int>(Pool.size() - 1 - Pick(std::size_t{2}));
      ArmedMutation = index;
      window.FEdit->setText(DecodedName(Pool[static_cast<std::size_t>(index)].Bytes));
      Click(window.FDigest);
      ArmedMutation = -1;
      break;
    }
    case 17:
      if (Chance(20)) {
        window.ButtonClose->click();
      }
      break;
    default:
      window.FEdit->setText(DecodedName(PoolPath()));
      Click(window.FDigest);
  }
}

void TSoakTest::Step() {
  Reads.clear();
  ClearedAt = NotCleared;
  InStep = true;
  NestedThisStep = 0;
  Depth = 0;
  StopAtDispatch = 0;
  StopClicks = 0;
  ReplacedThisStep.clear();
  for (TListSlot& slot : Slots) {
    slot.WrittenThisStep = false;
  }
  Action(0);
  // Whatever was posted (a drop, a nested click) is handled before the check.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
  }
  InStep = false;
}

std::vector<core::TCheckResult> TSoakTest::Allowed(const TListLine& line,
                                                   const TTally& tally) const {
  using core::TCheckResult;
  if (line.Malformed) {
    return {TCheckResult::Malformed};
  }
  if (line.Pool < 0) {
    return {TCheckResult::Missing};
  }
  const TPoolFile& file = Pool[static_cast<std::size_t>(line.Pool)];
  switch (file.Kind) {
    case TKind::Missing:
      return {TCheckResult::Missing};
    case TKind::Folder:
    case TKind::Special:
    case TKind::Locked:
    case TKind::Unreadable:
    case TKind::Loop:
      return {TCheckResult::Unreadable};
    default:
      break;
  }
  std::vector<TCheckResult> allowed;
  if (file.Digests.count(line.Expected) == 1) {
    allowed.push_back(TCheckResult::Match);
  }
  if (file.Digests.size() > file.Digests.count(line.Expected)) {
    allowed.push_back(TCheckResult::Mismatch);
  }
  // Read twice at once it may meet its own lock; shortened, its read fails.
  if (ReadTwice(tally, line.Pool) || (file.Kind == TKind::Shrinking && file.Digests.size() > 1)) {
    allowed.push_back(TCheckResult::Unreadable);
  }
  return allowed;
}

// Empty when the row is what the list's line allows; else what is wrong.
QString TSoakTest::RowMisfit(const TListLine& line, const core::TCheckRow& row,
                             const TTally& tally) const {
  const std::vector<core::TCheckResult> allowed = Allowed(line, tally);
  if (std::find(allowed.begin(), allowed.end(), row.Result) == allowed.end()) {
    return "result " + Q(core::ResultWord(row.Result));
  }
  if (line.Malformed) {
    const std::string name = "第 " + std::to_string(line.LineNumber) + " 行";
    return row.Name == name && row.Reason.find(name) != std::string::npos
               ? QString()
               : "malformed line shown as " + Q(row.Name) + ": " + Q(row.Reason);
  }
  if (row.Name != platform::DisplayName(line.Name)) {
    return "name " + Q(row.Name);
  }
  switch (row.Result) {
    case core::TCheckResult::Mismatch: {
      const std::set<std::string>& digests = Pool[static_cast<std::size_t>(line.Pool)].Digests;
      // Both digests: the listed one, then one this file had.
      const std::string start = core::texts::MismatchReason(line.Expected, "");
      const std::string computed =
          row.Reason.starts_with(start) ? row.Reason.substr(start.size()) : std::string();
      return digests.count(computed) == 1 && computed != line.Expected
                 ? QString()
                 : "mismatch with " + Q(row.Reason);
    }
    case core::TCheckResult::Missing:
      return row.Reason == core::texts::NoSuchFile ? QString() : "missing for " + Q(row.Reason);
    case core::TCheckResult::Unreadable: {
      const TKind kind = Pool[static_cast<std::size_t>(line.Pool)].Kind;
      const std::string_view reason = kind == TKind::Folder    ? core::texts::IsAFolder
                                      : kind == TKind::Special ? core::texts::NotARegularFile
                                                               : std::string_view();
      return (reason.empty() && !row.Reason.empty()) || row.Reason == reason
                 ? QString()
                 : "unreadable for " + Q(row.Reason);
    }
    default:
      return row.Reason.empty() ? QString() : "reason " + Q(row.Reason);
  }
}

void TSoakTest::CheckFailures(TTally& tally) {
  QStringList texts = Failures.Texts;
  Failures.Texts.clear();
  Failures.Titles.clear();
  // The failure a file that cannot be read must meet; empty when it can be read.
  const auto mustFail = [&](int index, const TRead& read) -> QString {
    const TPoolFile& file = Pool[static_cast<std::size_t>(index)];
    const QString name = Quoted(file.Bytes);
    switch (file.Kind) {
      case TKind::Missing:
        // The check page's verdict tells it alone.
        return read.What != TRead::CheckVerify
                   ? "无法验证 " + name + "：" + Q(core::texts::NoSuchFile)
                   : QString();
      case TKind::Folder:
        return "无法验证 " + name + "：" + Q(core::texts::IsAFolder);
      case TKind::Special:
        return "无法验证 " + name + "：" + Q(core::texts::NotARegularFile);
      case TKind::Locked:
        return "Cannot open file " + name + ". The file is in use by another process";
      case TKind::Unreadable:
        return "Cannot open file " + name + ". Permission denied";
      case TKind::Loop:
        return "Cannot open file " + name + ". Too many levels of symbolic links";
      default:
        return QString();
    }
  };
  const QString inUse = QStringLiteral(". The file is in use by another process");
  for (std::size_t r = 0; r < Reads.size(); ++r) {
    const TRead& read = Reads[r];
    if (read.What == TRead::Trial) {
      if (read.TrialFieldEmpty) {
        QVERIFY2(TakeStartingWith(texts, QStringLiteral("请填写")),
                 "a trial with an empty field showed no failure");
      }
      continue;
    }
    if (read.What == TRead::List) {
      continue;  // a list's names that fail go to its table
    }
    if (read.What == TRead::Save) {
      if (!read.Confirm) {
        continue;
      }
      // Save is offered only with something to save: a box that says there is
      // nothing is one without cause.
      if (read.Names.front().find("/no such folder/") != std::string::npos) {
        const QString expected = "Cannot write file " + Quoted(read.Names.front());
        QVERIFY2(TakeStartingWith(texts, expected),
                 qPrintable("no failure: " + expected + "; shown: " + texts.join(" | ")));
        tally.SaveFailed.insert(r);
      }
      continue;
    }
    if (read.What == TRead::Verify || read.What == TRead::CheckVerify) {
      const std::string& path = read.Names.front();
      const int index = PoolIndex(path);
      if (read.What == TRead::CheckVerify) {
        const core::TExpectedDigest expected = core::ParseExpectedDigest(read.Field);
        if (!expected.Digest) {
          QVERIFY2(TakeStartingWith(texts, Q(expected.Problem)),
                   qPrintable("Verify beside " + Q(read.Field) + " showed no failure"));
          continue;
        }
      }
      if (path.empty()) {
        continue;
      }
      if (index < 0) {
        // Typed text that is not the name (a name that is not UTF-8 cannot be
        // typed): nothing by that name, which the check page's verdict tells.
        if (read.What == TRead::CheckVerify) {
          continue;
        }
        const QString expected = "无法验证 " + Quoted(path) + "：" + Q(core::texts::NoSuchFile);
        QVERIFY2(TakeStartingWith(texts, expected),
                 qPrintable("no failure for " + expected + "; shown: " + texts.join(" | ")));
        continue;
      }
      const QString expected = mustFail(index, read);
      const TPoolFile& file = Pool[static_cast<std::size_t>(index)];
      QString alternative;
      if (file.Kind == TKind::Shrinking && file.Digests.size() > 1) {
        alternative = "Cannot read file " + Quoted(file.Bytes) + ".";
      }
      int at = -1;
      for (int i = 0; i < texts.size(); ++i) {
        const QString& text = texts[i];
        if ((!expected.isEmpty() && text.startsWith(expected)) ||
            (!alternative.isEmpty() && text.startsWith(alternative)) ||
            (ReadTwice(tally, index) &&
             text.startsWith("Cannot open file " + Quoted(file.Bytes) + inUse))) {
          at = i;
          break;
        }
      }
      QVERIFY2(expected.isEmpty() || at >= 0, qPrintable("no failure: " + expected));
      if (at >= 0) {
        texts.removeAt(at);
        ++tally.Failed[index];
      }
      continue;
    }
    // A drop: one box for every name that was not digested. A line is
    // explained by a name of this drop; the names that cannot be read must
    // each have theirs.
    const auto requiredOf = [&](const TRead& drop) {
      int count = 0;
      for (const std::string& name : drop.Names) {
        count += mustFail(PoolIndex(name), drop).isEmpty() ? 0 : 1;
      }
      return count;
    };
    const int required = requiredOf(read);
    const auto explainedBy = [&](const TRead& drop, const QString& line, bool& wasRequired) {
      for (const std::string& name : drop.Names) {
        const int index = PoolIndex(name);
        const QString expected = mustFail(index, drop);
        const TPoolFile& file = Pool[static_cast<std::size_t>(index)];
        wasRequired = !expected.isEmpty();
        if ((wasRequired && line.startsWith(expected)) ||
            (file.Kind == TKind::Shrinking &&
             line.startsWith("Cannot read file " + Quoted(file.Bytes))) ||
            (ReadTwice(tally, index) &&
             line.startsWith("Cannot open file " + Quoted(file.Bytes) + inUse))) {
          return index;
        }
      }
      return -1;
    };
    // Whether a box can be the one of `drop`: its heading, and every line
    // explained, the required ones all there.
    const auto fits = [&](const TRead& drop, const QString& text) {
      const QStringList lines = text.split('\n');
      const QString heading = "拖放的 " + QString::number(drop.Names.size()) + " 项中有 ";
      if (lines.front() != heading + QString::number(lines.size() - 1) + " 项未能验证：") {
        return false;
      }
      int requiredSeen = 0;
      for (const QString& line : lines.mid(1)) {
        bool wasRequired = false;
        if (explainedBy(drop, line, wasRequired) < 0) {
          return false;
        }
        requiredSeen += wasRequired ? 1 : 0;
      }
      return requiredSeen == requiredOf(drop);
    };
    // Two drops of as many names can both fit one box, when a failure of the
    // first (a file its own step reads twice) may or may not come: the box
    // that no later drop could have is this one's, else the first that fits.
    int at = -1;
    int firstFit = -1;
    for (int i = 0; i < texts.size() && at < 0; ++i) {
      if (!fits(read, texts[i])) {
        continue;
      }
      firstFit = firstFit < 0 ? i : firstFit;
      bool laterFits = false;
      for (std::size_t later = r + 1; later < Reads.size() && !laterFits; ++later) {
        laterFits = Reads[later].What == TRead::Drop && fits(Reads[later], texts[i]);
      }
      at = laterFits ? -1 : i;
    }
    at = at < 0 ? firstFit : at;
    if (at < 0) {
      QVERIFY2(required == 0, qPrintable(QString("no drop box for %1 failures; shown: %2")
                                             .arg(required)
                                             .arg(texts.join(" | "))));
      continue;
    }
    for (const QString& line : texts.takeAt(at).split('\n').mid(1)) {
      bool wasRequired = false;
      ++tally.Failed[explainedBy(read, line, wasRequired)];
    }
  }
  QVERIFY2(texts.isEmpty(), qPrintable("failures without cause: " + texts.join(" | ")));
}

void TSoakTest::CheckSummary(std::size_t read, const TSummary& summary, const TTally& tally) {
  const std::vector<TListLine>& lines = Reads[read].Lines;
  std::size_t total = 0;
  for (const std::size_t count : summary.Counts) {
    total += count;
  }
  const QString list = Q(platform::DisplayName(Reads[read].Names.front()));
  QVERIFY2(total <= lines.size(), qPrintable(list + ": more results than lines"));
  if (summary.Stopped) {
    QVERIFY2(total < lines.size(), qPrintable(list + ": stopped after its last line"));
    QVERIFY2(StopClicks > 0 || Window->Command().CloseRequested(),
             qPrintable(list + ": stopped though neither Stop nor a close came"));
  } else {
    QVERIFY2(total == lines.size(), qPrintable(list + ": ended early, not stopped"));
  }
  // Each count within what the lines checked allow: those with one result
  // only at least, those that may have it at most.
  for (std::size_t k = 0; k < AllResults.size(); ++k) {
    std::size_t only = 0;
    std::size_t may = 0;
    for (std::size_t i = 0; i < total; ++i) {
      const std::vector<core::TCheckResult> allowed = Allowed(lines[i], tally);
      const bool has = std::find(allowed.begin(), allowed.end(), AllResults[k]) != allowed.end();
      only += has && allowed.size() == 1 ? 1U : 0U;
      may += has ? 1U : 0U;
    }
    QVERIFY2(summary.Counts[k] >= only && summary.Counts[k] <= may,
             qPrintable(QString("%1: %2 %3, the lines allow %4 to %5")
                            .arg(list, Q(core::ResultWord(AllResults[k])))
                            .arg(summary.Counts[k])
                            .arg(only)
                            .arg(may)));
  }
}

void TSoakTest::CheckLog(TTally& tally) {
  // Every entry names a file of the pool with a digest it had, or is the
  // self-test's or the trial's; a verdict's line follows its file's entry; a
  // list's and a saved list's line name theirs.
  std::map<std::string, int> byShownName;
  for (std::size_t i = 0; i < Pool.size(); ++i) {
    byShownName[platform::DisplayName(Pool[i].Bytes)] = static_cast<int>(i);
  }
  using core::TCheckResult;
  const std::string matchLine = std::string(core::ResultMark(TCheckResult::Match)) + " " +
                                std::string(core::ResultWord(TCheckResult::Match));
  const std::string mismatchStart = std::string(core::ResultMark(TCheckResult::Mismatch)) + " " +
                                    std::string(core::ResultWord(TCheckResult::Mismatch)) + "，" +
                                    std::string(core::texts::ExpectedLabel) + " ";
  std::vector<bool> explained(Reads.size(), false);
  int previous = -1;  // the pool file of the entry just before
  std::string previousDigest;
  for (const std::string& entry : Window->Entries) {
    const int after = previous;
    previous = -1;
    const std::size_t split = entry.find("\r\n");
    if (split != std::string::npos) {
      const std::string subject = entry.substr(0, split);
      const std::string digest = entry.substr(split + 2);
      const auto file = byShownName.find(subject);
      if (file == byShownName.end()) {
        const auto& strings = core::TestSuiteStrings;
        QVERIFY2(std::find(strings.begin(), strings.end(), subject) != strings.end(),
                 entry.c_str());
        continue;
      }
      const TPoolFile& poolFile = Pool[static_cast<std::size_t>(file->second)];
      QVERIFY2(poolFile.Digests.count(digest) == 1, qPrintable("wrong digest: " + Q(entry)));
      ++tally.Logged[file->second];
      tally.Digests[file->second].insert(digest);
      previous = file->second;
      previousDigest = digest;
      continue;
    }
    const bool match = entry == matchLine;
    if (match || entry.starts_with(mismatchStart)) {
      QVERIFY2(after >= 0, qPrintable("a verdict after no file's entry: " + Q(entry)));
      bool found = false;
      for (std::size_t r = 0; r < Reads.size() && !found; ++r) {
        const TRead& read = Reads[r];
        if (explained[r] || read.What != TRead::CheckVerify ||
            PoolIndex(read.Names.front()) != after) {
          continue;
        }
        const core::TExpectedDigest expected = core::ParseExpectedDigest(read.Field);
        if (!expected.Digest) {
          continue;
        }
        const std::string hex = expected.Digest->Hex();
        found =
            match ? hex == previousDigest : entry == mismatchStart + hex && hex != previousDigest;
        explained[r] = found;
        if (found) {
          tally.VerifyMatched[r] = match;
        }
      }
      QVERIFY2(found, qPrintable("a verdict no Verify on the check page explains: " + Q(entry)));
      ++tally.Verdicts[after];
      continue;
    }
    bool known = false;
    for (std::size_t r = 0; r < Reads.size() && !known; ++r) {
      const TRead& read = Reads[r];
      if (explained[r]) {
        continue;
      }
      const std::string shown = platform::DisplayName(read.Names.empty() ? "" : read.Names.front());
      if (read.What == TRead::List && entry.starts_with(shown + "：")) {
        TSummary summary;
        const std::string text = entry.substr(shown.size() + std::string_view("：").size());
        QVERIFY2(ParseSummary(text, summary), qPrintable("not a list's summary: " + Q(entry)));
        CheckSummary(r, summary, tally);
        if (QTest::currentTestFailed()) {
          return;
        }
        ++ListsChecked;
        ListsStopped += summary.Stopped ? 1 : 0;
        tally.Summaries[r] = summary;
        tally.SummaryTexts[r] = text;
        tally.LastList = static_cast<int>(r);
        known = explained[r] = true;
      }
      // A save that failed wrote nothing and logged nothing. Its line: "已保存
      // N 项摘要到 " and the list, then what was left out, when anything was.
      const std::string start = "已保存 ";
      const std::string saved = " 项摘要到 " + shown;
      const std::size_t savedAt = entry.find(saved);
      if (read.What == TRead::Save && read.Confirm && tally.SaveFailed.count(r) == 0 &&
          entry.starts_with(start) && savedAt != std::string::npos) {
        const std::string count = entry.substr(start.size(), savedAt - start.size());
        QVERIFY2(!count.empty() && count.find_first_not_of("0123456789") == std::string::npos,
                 entry.c_str());
        const std::size_t entries = std::stoul(count);
        const std::string leftOutStart = "，略去 ";
        const std::size_t leftOutAt = savedAt + saved.size();
        std::size_t leftOut = 0;
        if (entry.compare(leftOutAt, leftOutStart.size(), leftOutStart) == 0) {
          leftOut = std::stoul(entry.substr(leftOutAt + leftOutStart.size()));
          QVERIFY2(leftOut > 0, entry.c_str());
        }
        QVERIFY2(entry == core::texts::SavedList(entries, leftOut, shown),
                 qPrintable("not a saved list's line: " + Q(entry)));
        tally.SavedCounts[r] = entries;
        tally.LeftOutCounts[r] = leftOut;
        known = explained[r] = true;
      }
    }
    QVERIFY2(known || entry.find(Folder) == std::string::npos,
             qPrintable("an entry no command explains: " + Q(entry)));
  }
  Window->Entries.clear();
  // A list handed over and never checked was dropped while another was.
  for (std::size_t r = 0; r < Reads.size(); ++r) {
    if (Reads[r].What == TRead::List && tally.Summaries.count(r) == 0) {
      QVERIFY2(Reads[r].ViaDrop && !tally.Summaries.empty(),
               qPrintable(Q(platform::DisplayName(Reads[r].Names.front())) + " was never checked"));
    }
  }
}

void TSoakTest::CheckVerdict(const TTally& tally) {
  const TRead* last = nullptr;
  for (const TRead& read : Reads) {
    last = read.What == TRead::CheckVerify ? &read : last;
  }
  if (last == nullptr) {
    return;  // a verdict left from an earlier step was checked then
  }
  TCheckPage& page = Window->CheckPage();
  const QString shown = page.CVerdict->text();
  if (shown.isEmpty()) {
    // Only an edit of the fields or 清除 on the page takes a verdict away.
    QVERIFY2(!core::ParseExpectedDigest(last->Field).Digest || last->Names.front().empty() ||
                 FieldEdits != last->FieldEdits || PageClears != last->PageClears,
             qPrintable("no verdict for " + Q(platform::DisplayName(last->Names.front()))));
    return;
  }
  // The verdict stands for the digest and the file in the fields now.
  const std::string path = EncodedName(page.CEdit->text());
  const core::TExpectedDigest expected =
      core::ParseExpectedDigest(page.CExpected->text().toStdString());
  QVERIFY2(expected.Digest, qPrintable("a verdict beside " + page.CExpected->text()));
  core::TVerdict base;
  base.Path = platform::DisplayName(path);
  base.Expected = expected.Digest->Hex();
  const int index = PoolIndex(path);
  const TKind kind = index < 0 ? TKind::Missing : Pool[static_cast<std::size_t>(index)].Kind;
  // Verdicts told in whole, and those whose reason is the system's.
  std::vector<core::TVerdict> whole;
  std::vector<core::TVerdict> begun;
  core::TVerdict unread = base;
  unread.Result = core::TCheckResult::Unreadable;
  switch (kind) {
    case TKind::Missing:
      unread.Result = core::TCheckResult::Missing;
      unread.Reason = core::texts::NoSuchFile;
      whole.push_back(unread);
      break;
    case TKind::Folder:
      unread.Reason = core::texts::IsAFolder;
      whole.push_back(unread);
      break;
    case TKind::Special:
      unread.Reason = core::texts::NotARegularFile;
      whole.push_back(unread);
      break;
    case TKind::Locked:
    case TKind::Unreadable:
    case TKind::Loop:
      begun.push_back(unread);
      break;
    default: {
      const TPoolFile& file = Pool[static_cast<std::size_t>(index)];
      for (const std::string& digest : file.Digests) {
        core::TVerdict read = base;
        read.Computed = digest;
        read.FirstDifference = core::FirstDifference(read.Expected, digest);
        read.Result =
            read.FirstDifference < 0 ? core::TCheckResult::Match : core::TCheckResult::Mismatch;
        whole.push_back(read);
      }
      if (ReadTwice(tally, index) || file.Digests.size() > 1) {
        begun.push_back(unread);
      }
    }
  }
  const QString description = page.CVerdict->accessibleDescription();
  bool fits = false;
  for (const bool complete : {true, false}) {
    for (const core::TVerdict& verdict : complete ? whole : begun) {
      const QString told = Q(core::VerdictDescription(verdict));
      const QString result = Q(core::ResultMark(verdict.Result)) + QLatin1Char(' ') +
                             Q(core::ResultWord(verdict.Result));
      fits = fits || (shown == result &&
                      (complete ? description == told : description.startsWith(told + "。")));
    }
  }
  QVERIFY2(fits, qPrintable("the verdict " + shown + " (" + description + ") beside " +
                            page.CExpected->text() + " and " + page.CEdit->text()));
  ++VerdictsChecked;
}

void TSoakTest::CheckTable(TTally& tally) {
  // Lists checked out of sight may have digested their files, and their
  // rows, if they got any, said what the oracle cannot see.
  const auto outOfSight = [&](std::size_t r) {
    for (const TListLine& line : Reads[r].Lines) {
      if (line.Pool >= 0 && Readable(Pool[static_cast<std::size_t>(line.Pool)].Kind)) {
        const std::set<std::string>& digests = Pool[static_cast<std::size_t>(line.Pool)].Digests;
        tally.Unseen[line.Pool].insert(digests.begin(), digests.end());
        tally.Checks[line.Pool].push_back(TCheckState::Unsure);
      }
    }
  };
  for (const auto& [r, summary] : tally.Summaries) {
    if (static_cast<int>(r) != tally.LastList) {
      outOfSight(r);
    }
  }
  if (tally.LastList < 0) {
    return;
  }
  // The table holds the last list's rows, and its summary counts them.
  const std::size_t r = static_cast<std::size_t>(tally.LastList);
  const TRead& read = Reads[r];
  const TCheckPage& page = Window->CheckPage();
  // The summary's whole text is its tooltip; the label shows it, over its
  // lines, or as much of it as fits, cut with "…".
  const QString summary = page.CSummary->toolTip();
  const QString shownSummary = QString(page.CSummary->text()).remove(QLatin1Char('\n'));
  QVERIFY2(shownSummary == summary || (shownSummary.endsWith(QStringLiteral("…")) &&
                                       summary.startsWith(shownSummary.chopped(1))),
           qPrintable("the summary shows " + shownSummary + " of " + summary));
  if (summary.isEmpty()) {
    // Only 清除 on the page empties a checked list's summary, and its table;
    // the list was checked all the same.
    QVERIFY2(PageClears != read.PageClears, "a checked list left no summary");
    QCOMPARE(page.Rows().rowCount(), 0);
    outOfSight(r);
    return;
  }
  QCOMPARE(summary, Q(tally.SummaryTexts.at(r)));
  const TCheckRowsModel& rows = page.Rows();
  TSummary counted;
  counted.Stopped = tally.Summaries.at(r).Stopped;
  const std::size_t shown = static_cast<std::size_t>(rows.rowCount());
  QVERIFY2(shown <= read.Lines.size(), "more rows than the list has lines");
  for (std::size_t i = 0; i < shown; ++i) {
    const core::TCheckRow& row = rows.Row(static_cast<int>(i));
    const TListLine& line = read.Lines[i];
    const QString misfit = RowMisfit(line, row, tally);
    QVERIFY2(misfit.isEmpty(), qPrintable(QString("%1, row %2: %3")
                                              .arg(Q(platform::DisplayName(read.Names.front())))
                                              .arg(i + 1)
                                              .arg(misfit)));
    ++counted.Counts[ResultIndex(row.Result)];
    ++RowsChecked;
    if (line.Pool >= 0 && Readable(Pool[static_cast<std::size_t>(line.Pool)].Kind) &&
        row.Result != core::TCheckResult::Missing) {
      tally.Checks[line.Pool].push_back(
          row.Result == core::TCheckResult::Match ? TCheckState::Passed : TCheckState::Failed);
    }
    if (row.Result == core::TCheckResult::Match) {
      tally.Digests[line.Pool].insert(line.Expected);
    } else if (row.Result == core::TCheckResult::Mismatch) {
      // The row's reason gives both digests, the listed one first.
      tally.Digests[line.Pool].insert(
          row.Reason.substr(core::texts::MismatchReason(line.Expected, "").size()));
    }
  }
  QVERIFY2(counted.Counts == tally.Summaries.at(r).Counts,
           qPrintable("the table's rows and " + summary + " differ"));
}

void TSoakTest::NoteChecks(TTally& tally) {
  // The check page's Verify of a file that is there: its verdict line, or
  // none when the file could not be read.
  for (std::size_t r = 0; r < Reads.size(); ++r) {
    const TRead& read = Reads[r];
    if (read.What != TRead::CheckVerify || read.Names.front().empty() ||
        !core::ParseExpectedDigest(read.Field).Digest) {
      continue;
    }
    const int index = PoolIndex(read.Names.front());
    if (index < 0 || !Readable(Pool[static_cast<std::size_t>(index)].Kind)) {
      continue;
    }
    const auto verdict = tally.VerifyMatched.find(r);
    tally.Checks[index].push_back(verdict != tally.VerifyMatched.end() && verdict->second
                                      ? TCheckState::Passed
                                      : TCheckState::Failed);
  }
}

// What the latest check of a pool file said when this step's saves ran: one
// checked this step may have been checked before the save or after it.
std::optional<TCheckState> TSoakTest::Latest(int index, const TTally& tally) const {
  if (tally.Checks.count(index) == 1 || ReplacedThisStep.count(index) == 1) {
    return TCheckState::Unsure;
  }
  const auto found = LastCheck.find(index);
  return found == LastCheck.end() ? std::nullopt : std::optional<TCheckState>(found->second);
}

void TSoakTest::CheckSaves(const TTally& tally) {
  for (std::size_t r = 0; r < Reads.size(); ++r) {
    const TRead& read = Reads[r];
    if (read.What != TRead::Save || !read.Confirm) {
      continue;
    }
    const std::string& path = read.Names.front();
    // A later save to the same file wrote over this one.
    bool later = false;
    for (std::size_t s = r + 1; s < Reads.size(); ++s) {
      later = later ||
              (Reads[s].What == TRead::Save && Reads[s].Confirm && Reads[s].Names.front() == path);
    }
    if (later) {
      continue;
    }
    QFile file(DecodedName(path));
    if (tally.SaveFailed.count(r) == 1) {
      QVERIFY2(!file.exists(), qPrintable(file.fileName() + " saved after its failure"));
      continue;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable("not saved: " + file.fileName()));
    const std::string bytes = file.readAll().toStdString();
    QVERIFY2(bytes.ends_with('\n'), qPrintable(file.fileName() + " ends without a line end"));
    const std::string folder = core::FolderOf(path, core::TPathStyle::Posix);
    const bool afterClear = r >= ClearedAt;
    std::set<int> named;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = bytes.find('\n', at);
      const std::string line = bytes.substr(at, end - at);
      at = end + 1;
      ++lines;
      std::string name;
      std::string digest;
      QVERIFY2(ReadSavedLine(line, name, digest), qPrintable("md5sum -c cannot read " + Q(line)));
      // Files under the list's folder are named from it, the others in full.
      QVERIFY2(name.starts_with('/') == (folder != Folder), qPrintable("named so: " + Q(line)));
      const int index = PoolIndex(name.starts_with('/') ? name : folder + "/" + name);
      QVERIFY2(index >= 0, qPrintable("names no file of the pool: " + Q(line)));
      QVERIFY2(named.insert(index).second, qPrintable("named twice: " + Q(line)));
      const auto has = [&](const std::map<int, std::set<std::string>>& digests) {
        const auto found = digests.find(index);
        return found != digests.end() && found->second.count(digest) == 1;
      };
      // After 清除 only this step's digests may be saved.
      QVERIFY2((!afterClear && (has(Sure) || has(Maybe))) || has(tally.Digests) ||
                   (tally.TouchCount.count(index) == 1 &&
                    Pool[static_cast<std::size_t>(index)].Digests.count(digest) == 1),
               qPrintable(afterClear ? "a digest from before 清除: " + Q(line)
                                     : "a digest this window never gave the file: " + Q(line)));
      QVERIFY2(Latest(index, tally) != TCheckState::Failed,
               qPrintable("saved though its latest check failed: " + Q(line)));
    }
    // Every file digested before is there, unless its latest check failed or
    // may have; each one left out is counted, and only those may be.
    std::size_t mustLeaveOut = 0;
    for (const auto& [index, digests] : Sure) {
      if (named.count(index) == 1 || afterClear) {
        continue;
      }
      QVERIFY2(Latest(index, tally).has_value() && *Latest(index, tally) != TCheckState::Passed,
               qPrintable(file.fileName() + " leaves out " +
                          Q(platform::DisplayName(Pool[static_cast<std::size_t>(index)].Bytes))));
      ++mustLeaveOut;
    }
    std::size_t mayLeaveOut = 0;
    for (std::size_t i = 0; i < Pool.size(); ++i) {
      const std::optional<TCheckState> latest = Latest(static_cast<int>(i), tally);
      mayLeaveOut += named.count(static_cast<int>(i)) == 0 && Readable(Pool[i].Kind) && latest &&
                             *latest != TCheckState::Passed
                         ? 1U
                         : 0U;
    }
    QVERIFY2(
        tally.SavedCounts.count(r) == 1 && tally.SavedCounts.at(r) == lines,
        qPrintable(
            QString("%1 lines in %2, and the log says otherwise").arg(lines).arg(file.fileName())));
    const std::size_t leftOut = tally.LeftOutCounts.at(r);
    QVERIFY2(leftOut >= mustLeaveOut && leftOut <= mayLeaveOut,
             qPrintable(QString("%1 says %2 left out, the checks allow %3 to %4")
                            .arg(file.fileName())
                            .arg(leftOut)
                            .arg(mustLeaveOut)
                            .arg(mayLeaveOut)));
    SavesLeavingOut += leftOut > 0 ? 1 : 0;
    ++SavesChecked;
  }
}

void TSoakTest::Check() {
  TTally tally;
  for (const TRead& read : Reads) {
    if (read.What == TRead::Verify || read.What == TRead::Drop || read.What == TRead::CheckVerify) {
      for (const std::string& name : read.Names) {
        ++tally.ReadCount[PoolIndex(name)];
        ++tally.TouchCount[PoolIndex(name)];
      }
      tally.CheckVerifyReads[PoolIndex(read.Names.front())] +=
          read.What == TRead::CheckVerify ? 1 : 0;
    } else if (read.What == TRead::List) {
      for (const TListLine& line : read.Lines) {
        ++tally.TouchCount[line.Pool];
      }
    }
  }
  for (void (TSoakTest::*part)(TTally&) :
       {&TSoakTest::CheckFailures, &TSoakTest::CheckLog, &TSoakTest::CheckTable}) {
    (this->*part)(tally);
    if (QTest::currentTestFailed()) {
      return;
    }
  }
  CheckVerdict(tally);
  if (QTest::currentTestFailed()) {
    return;
  }
  NoteChecks(tally);
  CheckSaves(tally);
  if (QTest::currentTestFailed()) {
    return;
  }
  // Each regular file read gave one entry or one failure, and a Verify on the
  // check page its verdict's line too.
  for (const auto& [index, count] : tally.ReadCount) {
    if (index < 0 || !Readable(Pool[static_cast<std::size_t>(index)].Kind)) {
      continue;
    }
    const int failed = tally.Failed[index];
    const int verdicts = tally.Verdicts[index];
    QVERIFY2(
        tally.Logged[index] + failed == count && verdicts + failed >= tally.CheckVerifyReads[index],
        qPrintable(QString("%1: read %2, logged %3, failed %4, %5 verdicts of %6")
                       .arg(Q(platform::DisplayName(Pool[static_cast<std::size_t>(index)].Bytes)))
                       .arg(count)
                       .arg(tally.Logged[index])
                       .arg(failed)
                       .arg(verdicts)
                       .arg(tally.CheckVerifyReads[index])));
  }
  for (const int position : Written) {
    QVERIFY2(position >= 0 && position <= 100, qPrintable(QString::number(position)));
  }
  Written.clear();
  const int bar = Window->ProgressBarCurrent->value();
  QVERIFY(bar >= 0 && bar <= 100);
  // 清除 this step: what came before it is gone, and what the step gave
  // may have come before it.
  if (ClearedAt != NotCleared) {
    Sure.clear();
    Maybe.clear();
  }
  for (const auto& [index, digests] : tally.Digests) {
    (ClearedAt == NotCleared ? Sure : Maybe)[index].insert(digests.begin(), digests.end());
  }
  for (const auto& [index, digests] : tally.Unseen) {
    Maybe[index].insert(digests.begin(), digests.end());
  }
  // Checks of one file that agree tell its state, in whichever order they came.
  for (const auto& [index, checks] : tally.Checks) {
    const bool agree = std::all_of(checks.begin(), checks.end(),
                                   [&](TCheckState check) { return check == checks.front(); });
    LastCheck[index] = agree ? checks.front() : TCheckState::Unsure;
  }
  for (const int index : ReplacedThisStep) {
    LastCheck[index] = TCheckState::Unsure;
  }
  CheckSaveOffered();
  if (QTest::currentTestFailed()) {
    return;
  }

  // The file changed during the step now holds its content for good.
  for (TPoolFile& file : Pool) {
    if (file.Kind == TKind::Shrinking && file.Digests.size() > 1) {
      WriteWhole(file.Bytes, file.Content);
    }
    if (file.Digests.size() > 1) {
      file.Digests = {md5_test_support::OpenSslDigest(file.Content)};
    }
  }

  // The window answers.
  bool answered = false;
  QMetaObject::invokeMethod(
      Window.get(), [&answered] { answered = true; }, Qt::QueuedConnection);
  QElapsedTimer waited;
  waited.start();
  while (!answered && waited.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  QVERIFY2(answered, "the window did not answer a queued event");
}

void TSoakTest::CheckSaveOffered() {
  // Sure to be saved: a file digested that no check failed; may be: one that
  // may have been digested, and whose check need not have failed.
  bool sure = false;
  bool may = false;
  for (const std::map<int, std::set<std::string>>* digested : {&Sure, &Maybe}) {
    for (const auto& [index, digests] : *digested) {
      const auto found = LastCheck.find(index);
      const bool unchecked = found == LastCheck.end();
      sure = sure || (digested == &Sure && (unchecked || found->second == TCheckState::Passed));
      may = may || unchecked || found->second != TCheckState::Failed;
    }
  }
  const bool offered = Window->CheckPage().CSave->isEnabled();
  QVERIFY2(offered || !sure, "Save is grey, though a digest is sure to be saved");
  QVERIFY2(!offered || may, "Save is offered, though no digest may be saved");
}

int SoakSeconds() {
  return qEnvironmentVariableIsSet("SOAK_SECONDS") ? qEnvironmentVariableIntValue("SOAK_SECONDS")
                                                   : 60;
}

void TSoakTest::randomActions() {
  const int seconds = SoakSeconds();
  NewWindow();
  // Clicks arrive during a digest or a list's check as a user's would, a few
  // levels deep, and a file may change under the reader.
  TDispatchHook hook([this] {
    if (ArmedMutation >= 0) {
      TPoolFile& file = Pool[static_cast<std::size_t>(ArmedMutation)];
      ArmedMutation = -1;
      if (file.Kind == TKind::Shrinking) {
        const std::string half = file.Content.substr(0, file.Content.size() / 2);
        QVERIFY(truncate(file.Bytes.c_str(), static_cast<off_t>(half.size())) == 0);
        file.Digests.insert(md5_test_support::OpenSslDigest(half));
      } else {
        file.Content = PatternContent(file.Content.size(), static_cast<unsigned>(Random()));
        const std::string fresh = file.Bytes + ".new";
        WriteWhole(fresh, file.Content);
        QVERIFY(rename(fresh.c_str(), file.Bytes.c_str()) == 0);
        file.Digests.insert(md5_test_support::OpenSslDigest(file.Content));
        ReplacedThisStep.insert(PoolIndex(file.Bytes));
      }
    }
    // Stop, pressed at the dispatch it was armed for, while a list is checked.
    TCheckPage& page = Window->CheckPage();
    if (StopAtDispatch > 0 && Window->Model().Check().Checking() && --StopAtDispatch == 0) {
      Click(page.CStop);
    }
    if (Depth < 3 && NestedThisStep < 6 && Chance(2)) {
      ++NestedThisStep;
      QMetaObject::invokeMethod(
          Window.get(),
          [this] {
            ++Depth;
            Action(Depth);
            --Depth;
          },
          Qt::QueuedConnection);
    }
  });
  const long peakAtStart = PeakResidentKiB();
  long peakAfterThousand = -1;
  long residentAfterThousand = -1;
  QElapsedTimer running;
  running.start();
  long windows = 1;
  while (running.elapsed() < seconds * 1000L) {
    Step();
    Check();
    if (QTest::currentTestFailed()) {
      qInfo("failed after %ld actions", Actions);
      return;
    }
    if (Window->Command().CloseRequested()) {
      Window.reset();
      NewWindow();
      ++windows;
    }
    if (Chance(1)) {
      Window->ButtonClear->click();  // keeps the log from growing without end
    }
    if (peakAfterThousand < 0 && Actions >= 1000) {
      peakAfterThousand = PeakResidentKiB();
      residentAfterThousand = StatusKiB("VmRSS");
      qInfo("after %ld actions: peak resident memory %ld KiB, resident %ld KiB", Actions,
            peakAfterThousand, residentAfterThousand);
    }
  }
  const long peakAtEnd = PeakResidentKiB();
  const long residentAtEnd = StatusKiB("VmRSS");
  qInfo(
      "%ld actions in %lld s, %ld windows; peak resident memory at start %ld KiB, after 1,000 "
      "actions %ld KiB, at the end %ld KiB, growth since 1,000 actions %ld KiB; resident after "
      "1,000 actions %ld KiB, at the end %ld KiB",
      Actions, running.elapsed() / 1000, windows, peakAtStart, peakAfterThousand, peakAtEnd,
      peakAfterThousand < 0 ? -1 : peakAtEnd - peakAfterThousand, residentAfterThousand,
      residentAtEnd);
  qInfo(
      "check page: %ld verdicts, %ld lists (%ld stopped) with %ld rows in the table, %ld "
      "saved lists checked (%ld leaving files out)",
      VerdictsChecked, ListsChecked, ListsStopped, RowsChecked, SavesChecked, SavesLeavingOut);
}

int main(int argc, char** argv) {
  // Qt Test's watchdog ends a test function after five minutes; a soak runs
  // as long as it is told.
  qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((SoakSeconds() + 600) * 1000LL));
  QApplication application(argc, argv);
  TSoakTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tst_soak.moc"
