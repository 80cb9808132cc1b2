// The log's font: paths and digests stand in even columns on the fonts present.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QtTest>

#include "window/log_font.h"
#include "window/md5_test_main.h"

namespace {

using window::TMain;

// The distinct advances of the characters of log entries, as drawn.
QList<qreal> Advances(const QFont& font) {
  const QFontMetricsF metrics(font);
  QList<qreal> advances;
  for (const QChar character :
       QStringLiteral("0123456789abcdefxyzABCXYZ/.-_ ") + QStringLiteral("gijlmw")) {
    const qreal advance = metrics.horizontalAdvance(character);
    if (!advances.contains(advance)) {
      advances << advance;
    }
  }
  return advances;
}

bool Installed(const QString& family) {
  return QFontDatabase::families().contains(family);
}

}  // namespace

class TLogFontTest : public QObject {
  Q_OBJECT

 private slots:
  void logStandsInEvenColumns();
  void proportionalCandidateIsPassedOver();
  void monospaceMeaningNotoSansMono();
};

void TLogFontTest::logStandsInEvenColumns() {
  TMain window;
  const QFont font = window.Display->font();
  QCOMPARE(Advances(font).size(), 1);
  QVERIFY(Advances(font).front() > 0);
  QCOMPARE(QFontInfo(font).pixelSize(), 11);
}

void TLogFontTest::proportionalCandidateIsPassedOver() {
  if (!Installed("DejaVu Sans") || !Installed("DejaVu Sans Mono")) {
    QSKIP("needs DejaVu Sans and DejaVu Sans Mono (fonts-dejavu-core)");
  }
  QFont proportional("DejaVu Sans");
  proportional.setPixelSize(11);
  QFont mono("DejaVu Sans Mono");
  mono.setPixelSize(11);
  QVERIFY(!ShowsInEvenColumns(proportional));
  QVERIFY(ShowsInEvenColumns(mono));
  QCOMPARE(QFontInfo(FirstEvenFont({proportional, mono})).family(),
           QStringLiteral("DejaVu Sans Mono"));
  // With no candidate that passes, the last one still gives the log a font.
  QCOMPARE(QFontInfo(FirstEvenFont({proportional})).family(), QStringLiteral("DejaVu Sans"));
}

// Runs in its own entry, whose fontconfig file makes monospace mean Noto Sans
// Mono: a font Qt reports as not fixed-pitch, though its columns are even.
void TLogFontTest::monospaceMeaningNotoSansMono() {
  if (!qEnvironmentVariable("FONTCONFIG_FILE").endsWith("monospace_noto.conf")) {
    QSKIP("runs in its own entry with a fontconfig file that maps monospace to Noto Sans Mono");
  }
  if (!Installed("Noto Sans Mono")) {
    QSKIP("Noto Sans Mono is not installed (Debian's fonts-noto-mono)");
  }
  QCOMPARE(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(),
           QStringLiteral("Noto Sans Mono"));
  TMain window;
  const QFont font = window.Display->font();
  QCOMPARE(Advances(font).size(), 1);
  if (!Installed("Courier New")) {
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Sans Mono"));
  }
}

QTEST_MAIN(TLogFontTest)
#include "tst_log_font.moc"
