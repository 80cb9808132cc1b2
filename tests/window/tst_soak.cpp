// The window under a long run of random user actions, seeded so that a run can
// be replayed: SOAK_SEED=N replays the run that printed seed N, SOAK_SECONDS=N
// sets its length (60 by default).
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
//   for Verify, or in a drop), with its reason. A file read twice at once (a
//   click that arrives while the same file is digested) may meet its own lock;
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
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "core/self_test.h"
#include "core/texts.h"
#include "feeding.h"
#include "known_answers.h"
#include "platform/display_name.h"
#include "platform/failure_text.h"
#include "window/application.h"
#include "window/md5_test_main.h"
#include "window_fixture.h"

namespace {

enum class TKind { Good, Missing, Folder, Special, Locked, Unreadable, Shrinking, Replaced };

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

// One command that read files: Verify, a drop, or a trial.
struct TRead {
  enum { Verify, Drop, Trial } What;
  std::vector<std::string> Names;  // as the command received them
  bool TrialFieldEmpty = false;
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

QString Q(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

class TSoakTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void randomActions();

 private:
  void MakePool();
  void NewWindow();
  void Step();
  void Action(int depth);
  void Drop();
  void Key();
  void Check();
  int PoolIndex(const std::string& bytes) const;

  std::mt19937_64 Random;
  TTestFiles Files;
  std::vector<TPoolFile> Pool;
  QProcess LockHolder;
  std::unique_ptr<TSoakWindow> Window;
  TFakeOpenDialog* Dialog = nullptr;
  TFailureCapture Failures;
  std::vector<TRead> Reads;
  std::vector<int> Written;  // bar positions written since the last check
  int Depth = 0;
  int NestedThisStep = 0;
  int ArmedMutation = -1;  // the pool file to change at the next dispatch
  long Actions = 0;

  int Pick(int n) { return static_cast<int>(Random() % static_cast<unsigned>(n)); }
  std::size_t Pick(std::size_t n) { return static_cast<std::size_t>(Random() % n); }
  bool Chance(int percent) { return Pick(100) < percent; }
};

void TSoakTest::initTestCase() {
  platform::TApplication::SetTitle(Q(std::string(core::texts::ApplicationTitle)));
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
  const std::string folder = QFile::encodeName(Files.Folder()).toStdString() + "/";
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
  const std::string loop = add("loop", TKind::Missing);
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

void TSoakTest::NewWindow() {
  Window = std::make_unique<TSoakWindow>();
  auto dialog = std::make_unique<TFakeOpenDialog>();
  Dialog = dialog.get();
  Window->SetOpenDialog(std::move(dialog));
  TSoakWindow* window = Window.get();
  // pressed comes before clicked, so the command is recorded with the figures
  // it is about to read, however the click came (mouse, Enter, a nested event).
  connect(window->FDigest, &QPushButton::pressed, this, [this, window] {
    const std::string path = QFile::encodeName(window->FEdit->text()).toStdString();
    Reads.push_back({TRead::Verify, {path}});
  });
  connect(window->TTStart, &QPushButton::pressed, this, [this, window] {
    TRead read{TRead::Trial, {}};
    read.TrialFieldEmpty =
        window->TTBlockLength->text().isEmpty() || window->TTBlockCount->text().isEmpty();
    Reads.push_back(read);
  });
  connect(window, &TMain::PositionWritten, this,
          [this](int position) { Written.push_back(position); });
  window->show();
}

void TSoakTest::Drop() {
  std::vector<std::string> names;
  QByteArray uriList;
  const int count = 1 + Pick(8);
  for (int i = 0; i < count; ++i) {
    const std::string& name = Pool[Pick(Pool.size())].Bytes;
    if (name.find("sixty-four") != std::string::npos && !Chance(5)) {
      continue;
    }
    names.push_back(name);
    uriList += "file://" + QByteArray::fromStdString(name).toPercentEncoding("/") + "\r\n";
  }
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), uriList);
  SendDrop(*Window, data);
  if (!names.empty()) {
    Reads.push_back({TRead::Drop, names});
  }
}

void TSoakTest::Key() {
  QWidget* focus = Window->focusWidget() != nullptr ? Window->focusWidget() : Window.get();
  switch (Pick(7)) {
    case 0:
      QTest::keyClick(focus, Qt::Key_Return);
      break;
    case 1:
      // Escape closes, unless the log has the focus.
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

void TSoakTest::Action(int depth) {
  ++Actions;
  TSoakWindow& window = *Window;
  const auto poolPath = [this] {
    const TPoolFile& file = Pool[Pick(Pool.size())];
    if (file.Bytes.find("sixty-four") != std::string::npos && !Chance(5)) {
      return Pool[0].Bytes;
    }
    return file.Bytes;
  };
  switch (Pick(depth == 0 ? 16 : 12)) {
    case 0:
    case 1:
      window.FEdit->setText(QFile::decodeName(QByteArray::fromStdString(poolPath())));
      break;
    case 2:
    case 3:
      window.FDigest->click();
      break;
    case 4:
      Dialog->Answer = QFile::decodeName(QByteArray::fromStdString(poolPath()));
      Dialog->Confirm = Chance(70);
      window.FSelect->click();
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
      window.TSExecute->click();
      break;
    case 10:
      window.TTBlockLength->setText(Chance(10) ? QString() : QString::number(Pick(5000)));
      window.TTBlockCount->setText(QString::number(Pick(50)));
      window.TTStart->click();
      break;
    case 11:
      if (Chance(30)) {
        window.ButtonClear->click();
      } else {
        window.SDigestClick();
      }
      break;
    case 12: {
      // A file changed while it is read: armed for the next dispatch, which
      // comes before the first chunk's read.
      const int index = static_cast<int>(Pool.size() - 1 - Pick(std::size_t{2}));
      ArmedMutation = index;
      window.FEdit->setText(QFile::decodeName(
          QByteArray::fromStdString(Pool[static_cast<std::size_t>(index)].Bytes)));
      window.FDigest->click();
      ArmedMutation = -1;
      break;
    }
    case 13:
      if (Chance(20)) {
        window.ButtonClose->click();
      }
      break;
    default:
      window.FEdit->setText(QFile::decodeName(QByteArray::fromStdString(poolPath())));
      window.FDigest->click();
  }
}

void TSoakTest::Step() {
  Reads.clear();
  NestedThisStep = 0;
  Depth = 0;
  Action(0);
  // Whatever was posted (a drop, a nested click) is handled before the check.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
  }
}

void TSoakTest::Check() {
  // Which failures each file may or must meet.
  std::map<int, int> readCount;
  for (const TRead& read : Reads) {
    for (const std::string& name : read.Names) {
      ++readCount[PoolIndex(name)];
    }
  }
  QStringList texts = Failures.Texts;
  Failures.Texts.clear();
  Failures.Titles.clear();
  std::map<int, int> failed;  // per pool file: failures seen for it
  const auto quoted = [](const std::string& path) {
    return QLatin1Char('"') + Q(platform::MessagePath(path)) + QLatin1Char('"');
  };
  // The failure a file that cannot be read must meet; empty when it can be read.
  const auto mustFail = [&](int index, bool verify, const TRead& read) -> QString {
    const TPoolFile& file = Pool[static_cast<std::size_t>(index)];
    const QString name = quoted(file.Bytes);
    switch (file.Kind) {
      case TKind::Missing:
        return (verify || read.What == TRead::Drop)
                   ? "无法验证 " + name + "：" + Q(std::string(core::texts::NoSuchFile))
                   : QString();
      case TKind::Folder:
        return "无法验证 " + name + "：" + Q(std::string(core::texts::IsAFolder));
      case TKind::Special:
        return "无法验证 " + name + "：" + Q(std::string(core::texts::NotARegularFile));
      case TKind::Locked:
        return "Cannot open file " + name + ". The file is in use by another process";
      case TKind::Unreadable:
        return "Cannot open file " + name + ". Permission denied";
      default:
        return QString();
    }
  };
  const QString inUse = QStringLiteral(". The file is in use by another process");
  for (const TRead& read : Reads) {
    if (read.What == TRead::Trial) {
      if (read.TrialFieldEmpty) {
        QVERIFY2(TakeStartingWith(texts, QStringLiteral("请填写")),
                 "a trial with an empty field showed no failure");
      }
      continue;
    }
    if (read.What == TRead::Verify) {
      const std::string& path = read.Names.front();
      const int index = PoolIndex(path);
      if (path.empty()) {
        continue;
      }
      if (index < 0) {
        // Typed text that is not the name (a name that is not UTF-8 cannot be
        // typed): nothing by that name.
        const QString expected =
            "无法验证 " + quoted(path) + "：" + Q(std::string(core::texts::NoSuchFile));
        QVERIFY2(TakeStartingWith(texts, expected),
                 qPrintable("no failure for " + expected + "; shown: " + texts.join(" | ")));
        continue;
      }
      const QString expected = mustFail(index, true, read);
      const TPoolFile& file = Pool[static_cast<std::size_t>(index)];
      QString alternative;
      if (file.Kind == TKind::Shrinking && file.Digests.size() > 1) {
        alternative = "Cannot read file " + quoted(file.Bytes) + ".";
      }
      int at = -1;
      for (int i = 0; i < texts.size(); ++i) {
        const QString& text = texts[i];
        if ((!expected.isEmpty() && text.startsWith(expected)) ||
            (!alternative.isEmpty() && text.startsWith(alternative)) ||
            (readCount[index] > 1 &&
             text.startsWith("Cannot open file " + quoted(file.Bytes) + inUse))) {
          at = i;
          break;
        }
      }
      QVERIFY2(expected.isEmpty() || at >= 0, qPrintable("no failure: " + expected));
      if (at >= 0) {
        texts.removeAt(at);
        ++failed[index];
      }
      continue;
    }
    // A drop: one box for every name that was not digested. A line is
    // explained by a name of this drop; the names that cannot be read must
    // each have theirs.
    int required = 0;
    for (const std::string& name : read.Names) {
      required += mustFail(PoolIndex(name), false, read).isEmpty() ? 0 : 1;
    }
    const auto explainedBy = [&](const QString& line, bool& wasRequired) {
      for (const std::string& name : read.Names) {
        const int index = PoolIndex(name);
        const QString expected = mustFail(index, false, read);
        const TPoolFile& file = Pool[static_cast<std::size_t>(index)];
        wasRequired = !expected.isEmpty();
        if ((wasRequired && line.startsWith(expected)) ||
            (file.Kind == TKind::Shrinking &&
             line.startsWith("Cannot read file " + quoted(file.Bytes))) ||
            (readCount[index] > 1 &&
             line.startsWith("Cannot open file " + quoted(file.Bytes) + inUse))) {
          return index;
        }
      }
      return -1;
    };
    const QString heading = "拖放的 " + QString::number(read.Names.size()) + " 项中有 ";
    int at = -1;
    for (int i = 0; i < texts.size() && at < 0; ++i) {
      const QStringList lines = texts[i].split('\n');
      if (!lines.front().startsWith(heading) ||
          lines.front() != heading + QString::number(lines.size() - 1) + " 项未能验证：") {
        continue;
      }
      int requiredSeen = 0;
      bool all = true;
      for (const QString& line : lines.mid(1)) {
        bool wasRequired = false;
        all = all && explainedBy(line, wasRequired) >= 0;
        requiredSeen += wasRequired ? 1 : 0;
      }
      at = all && requiredSeen == required ? i : -1;
    }
    if (at < 0) {
      QVERIFY2(required == 0, qPrintable(QString("no drop box for %1 failures; shown: %2")
                                             .arg(required)
                                             .arg(texts.join(" | "))));
      continue;
    }
    for (const QString& line : texts.takeAt(at).split('\n').mid(1)) {
      bool wasRequired = false;
      ++failed[explainedBy(line, wasRequired)];
    }
  }
  QVERIFY2(texts.isEmpty(), qPrintable("failures without cause: " + texts.join(" | ")));

  // Every entry names a file of the pool with a digest it had, or is the
  // self-test's or the trial's.
  std::map<std::string, int> byShownName;
  for (std::size_t i = 0; i < Pool.size(); ++i) {
    byShownName[platform::DisplayName(Pool[i].Bytes)] = static_cast<int>(i);
  }
  const std::string folder = QFile::encodeName(Files.Folder()).toStdString();
  std::map<int, int> logged;
  for (const std::string& entry : Window->Entries) {
    const std::size_t split = entry.find("\r\n");
    if (split == std::string::npos) {
      QVERIFY2(entry.find(folder) == std::string::npos, entry.c_str());
      continue;
    }
    const std::string subject = entry.substr(0, split);
    const std::string digest = entry.substr(split + 2);
    const auto file = byShownName.find(subject);
    if (file == byShownName.end()) {
      const auto& strings = core::TestSuiteStrings;
      QVERIFY2(std::find(strings.begin(), strings.end(), subject) != strings.end(), entry.c_str());
      continue;
    }
    const TPoolFile& poolFile = Pool[static_cast<std::size_t>(file->second)];
    QVERIFY2(poolFile.Digests.count(digest) == 1, qPrintable("wrong digest: " + Q(entry)));
    ++logged[file->second];
  }
  Window->Entries.clear();
  // Each regular file read gave one entry or one failure.
  for (const auto& [index, count] : readCount) {
    if (index < 0) {
      continue;
    }
    const TPoolFile& file = Pool[static_cast<std::size_t>(index)];
    const bool readable =
        file.Kind == TKind::Good || file.Kind == TKind::Shrinking || file.Kind == TKind::Replaced;
    QVERIFY2(!readable || logged[index] + failed[index] == count,
             qPrintable(QString("%1: read %2, logged %3, failed %4")
                            .arg(Q(platform::DisplayName(file.Bytes)))
                            .arg(count)
                            .arg(logged[index])
                            .arg(failed[index])));
  }
  for (const int position : Written) {
    QVERIFY2(position >= 0 && position <= 100, qPrintable(QString::number(position)));
  }
  Written.clear();
  const int bar = Window->ProgressBarCurrent->value();
  QVERIFY(bar >= 0 && bar <= 100);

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

int SoakSeconds() {
  return qEnvironmentVariableIsSet("SOAK_SECONDS") ? qEnvironmentVariableIntValue("SOAK_SECONDS")
                                                   : 60;
}

void TSoakTest::randomActions() {
  const int seconds = SoakSeconds();
  NewWindow();
  // Clicks arrive during a digest as a user's would, a few levels deep, and a
  // file may change under the reader.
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
      }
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
