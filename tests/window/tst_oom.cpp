// The window when memory runs out: the address space is bounded a little above
// what the process uses, then commands that need far more run. Each ends in
// the "Out of memory" failure box or succeeds; either way the window goes on
// working and the log keeps what it had.
#include <sys/resource.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/texts.h"
#include "window/application.h"
#include "window/check_page.h"
#include "window/md5_test_main.h"
#include "window_fixture.h"

namespace {

using window::TMain;

// Bytes of address space the process has mapped now.
rlim_t AddressSpaceInUse() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    qFatal("cannot read /proc/self/status");
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmSize:")) {
      return static_cast<rlim_t>(line.mid(7).trimmed().split(' ').front().toLongLong()) * 1024;
    }
  }
  qFatal("no VmSize in /proc/self/status");
}

// Bounds the address space for the length of a scope.
class TAddressSpaceLimit {
 public:
  explicit TAddressSpaceLimit(rlim_t headroom) {
    getrlimit(RLIMIT_AS, &Saved);
    rlimit bound = Saved;
    bound.rlim_cur = AddressSpaceInUse() + headroom;
    if (setrlimit(RLIMIT_AS, &bound) != 0) {
      qFatal("setrlimit failed");
    }
  }
  ~TAddressSpaceLimit() { setrlimit(RLIMIT_AS, &Saved); }
  TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
  TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;

 private:
  rlimit Saved{};
};

// A little above what the window needs to go on: room for a digest, the log
// and the failure box, far below what the commands below ask for.
constexpr rlim_t Headroom = rlim_t{8} << 20;

}  // namespace

class TOutOfMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    window::TApplication::SetTitle(QString::fromUtf8(core::texts::ApplicationTitle.data()));
  }
  void commandsThatRunOutOfMemoryLeaveTheWindowWorking_data();
  void commandsThatRunOutOfMemoryLeaveTheWindowWorking();
};

void TOutOfMemoryTest::commandsThatRunOutOfMemoryLeaveTheWindowWorking_data() {
  QTest::addColumn<std::function<void(TMain&)>>("command");
  QTest::addColumn<QString>("success");      // how the box starts when it ran whole, or empty
  QTest::addColumn<bool>("quietWhenWhole");  // no box at all when it ran whole
  // 100,000 missing names of 4,000 bytes: the drop's list of failures (with
  // the names shortened) needs some 15 MB.
  QTest::newRow("drop of 100,000 long names") << std::function<void(TMain&)>([](TMain& window) {
    static std::vector<std::string> names;
    names.clear();
    for (int i = 0; i < 100000; ++i) {
      names.push_back("/nonexistent/" + std::string(4000, 'n') + std::to_string(i));
    }
    TAddressSpaceLimit limit(Headroom);
    window.Command().Run([&] { window.Command().dragdropfile(names); });
  }) << QStringLiteral("拖放的 100000 项中有 100000 项未能验证：")
                                              << false;
  QTest::newRow("trial of the largest block") << std::function<void(TMain&)>([](TMain& window) {
    TAddressSpaceLimit limit(Headroom);
    window.Command().Run([&] { window.Command().TTStartClick(2147483647, 1); });
  }) << QString() << false;
  // A list of 100,000 lines naming missing files of 300-byte names: 33 MB to
  // read, and as many table rows; run whole, it logs its summary line.
  QTest::newRow("check of a 100,000-line list") << std::function<void(TMain&)>([](TMain& window) {
    static QTemporaryDir folder;
    const std::string list = QFile::encodeName(folder.filePath("MD5SUMS")).toStdString();
    {
      std::ofstream out(list, std::ios::binary);
      for (int i = 0; i < 100000; ++i) {
        out << "d41d8cd98f00b204e9800998ecf8427e  " << std::string(300, 'm') << i << '\n';
      }
    }
    TAddressSpaceLimit limit(Headroom);
    window.Command().Run([&] { window.Model().Check().CheckList(list); });
  }) << QString() << true;
}

void TOutOfMemoryTest::commandsThatRunOutOfMemoryLeaveTheWindowWorking() {
  QFETCH(std::function<void(TMain&)>, command);
  QFETCH(QString, success);
  QFETCH(bool, quietWhenWhole);
  TTestFiles files;
  const TTestFile before = files.Make("before.bin", 40000);
  const TTestFile after = files.Make("after.bin", 20000);
  TFailureCapture failures;
  TMain window;
  window.SetFailureDisplay(failures.Display());
  window.FEdit->setText(before.Path);
  window.FDigest->click();
  const QString logged = window.Display->toPlainText();
  QCOMPARE(logged, before.Entry() + "\n");

  command(window);

  // Ran whole without a word: one more line in the log, after what was there.
  const bool quietlyWhole = quietWhenWhole && failures.Texts.empty();
  if (quietlyWhole) {
    qInfo("ran whole");
    QCOMPARE(window.LogCount(), 3);
  } else {
    QCOMPARE(failures.Texts.size(), 1);
    const QString box = failures.Texts.front();
    const bool outOfMemory = box == QString::fromUtf8(core::texts::OutOfMemory.data()) + ".";
    QVERIFY2(outOfMemory || (!success.isEmpty() && box.startsWith(success)),
             qPrintable(box.left(200)));
    qInfo("%s", outOfMemory ? "ran out of memory" : "ran whole");
  }
  QVERIFY(window.Display->toPlainText().startsWith(logged));
  // Still with little to spare, a file is digested as before.
  const TAddressSpaceLimit limit(Headroom);
  window.FEdit->setText(after.Path);
  window.FDigest->click();
  QVERIFY(window.Display->toPlainText().startsWith(logged));
  QVERIFY(window.Display->toPlainText().endsWith("\n" + after.Entry() + "\n"));
  QCOMPARE(failures.Texts.size(), quietlyWhole ? 0 : 1);
}

QTEST_MAIN(TOutOfMemoryTest)
#include "tst_oom.moc"
