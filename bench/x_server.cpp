#include "x_server.h"

#include <signal.h>
#include <sys/types.h>

#include <QStringList>

namespace md5_bench {
namespace {

// The shell reports the server's pid and display on one line, then stays to
// wait for the server, so it is reaped once the benchmark stops it. A server
// the script gave up on is stopped when the shell leaves.
constexpr char StartScript[] =
    "trap 'kill \"${display_pid:-}\" 2>/dev/null' EXIT\n"
    ". \"$0\"\n"
    "work=$1\n"
    "start_display\n"
    "echo \"$display_pid $DISPLAY\"\n"
    "wait \"$display_pid\"\n";

// The script waits up to ten seconds for the display; a little more here.
constexpr int StartMilliseconds = 15000;

}  // namespace

TXServer::TXServer(const QString& script) {
  if (!Work.isValid()) {
    FailureText = QStringLiteral("no folder for the X server's files: ") + Work.errorString();
    return;
  }
  Shell.setStandardInputFile(QProcess::nullDevice());
  Shell.start(QStringLiteral("sh"),
              {QStringLiteral("-c"), QString::fromLatin1(StartScript), script, Work.path()});
  while (!Shell.canReadLine() && Shell.waitForReadyRead(StartMilliseconds)) {
  }
  const QStringList fields =
      QString::fromLocal8Bit(Shell.readLine()).trimmed().split(QLatin1Char(' '));
  bool isNumber = false;
  const qint64 pid = fields.value(0).toLongLong(&isNumber);
  if (fields.size() != 2 || !isNumber || pid <= 0 || !fields[1].startsWith(QLatin1Char(':'))) {
    Shell.waitForFinished(1000);
    FailureText = QString::fromLocal8Bit(Shell.readAllStandardError()).trimmed();
    if (FailureText.isEmpty()) {
      FailureText = Shell.errorString();
    }
    return;
  }
  ServerPid = pid;
  DisplayName = fields[1];
}

TXServer::~TXServer() {
  if (ServerPid > 0 && Shell.state() != QProcess::NotRunning) {
    kill(static_cast<pid_t>(ServerPid), SIGTERM);
    Shell.waitForFinished(10000);
  }
}

}  // namespace md5_bench
