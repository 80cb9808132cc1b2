// A file past 4 GiB, read to its end: sizes and counts are 64-bit throughout.
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "window/md5_test_main.h"

class TLargeFileTest : public QObject {
  Q_OBJECT

 private slots:
  void sparseFilePastFourGiBEqualsMd5sum();
};

void TLargeFileTest::sparseFilePastFourGiBEqualsMd5sum() {
  QTemporaryDir folder;
  const QString path = folder.filePath("large.bin");
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Data at both ends and across the 4 GiB mark; holes read as zeros.
  const qint64 fourGiB = qint64{1} << 32;
  const qint64 size = fourGiB + 3 * 16384 + 123;
  const auto put = [&](qint64 at, const QByteArray& data) {
    QVERIFY(file.seek(at));
    QCOMPARE(file.write(data), data.size());
  };
  put(0, QByteArray("start of the file"));
  put(fourGiB - 5000, QByteArray(10000, '\x5a'));
  put(size - 11, QByteArray("end of file"));
  file.close();
  QCOMPARE(QFileInfo(path).size(), size);

  QProcess md5sum;
  md5sum.start("md5sum", {path});
  TMain window;
  window.FEdit->setText(path);
  window.FDigest->click();
  // The digest's own dispatches may have seen md5sum finish already.
  if (md5sum.state() != QProcess::NotRunning) {
    QVERIFY(md5sum.waitForFinished(300000));
  }
  QCOMPARE(md5sum.exitCode(), 0);
  const QString expected = QString::fromLatin1(md5sum.readAllStandardOutput()).section(' ', 0, 0);
  QCOMPARE(expected.size(), 32);
  QCOMPARE(window.Display->toPlainText(), path + "\n" + expected);
}

QTEST_MAIN(TLargeFileTest)
#include "tst_large_file.moc"
