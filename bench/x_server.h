// An X server of the benchmark's own, for the program's start-up under X. It
// is started by the window tests' own shell function (start_display in
// tests/support/window_session.sh), so the tests and the benchmark share one
// start-up: Xvfb picks a free display and reports it through -displayfd.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace md5_bench {

class TXServer {
 public:
  // Sources `script` in sh and starts the server; waits until it reports its
  // display or the script gives up.
  explicit TXServer(const QString& script);
  // Xvfb removes its socket and lock file on SIGTERM, not on SIGKILL.
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":N"; empty when the server did not start.
  const QString& Display() const { return DisplayName; }
  // Why it did not start.
  const QString& Failure() const { return FailureText; }

 private:
  // Holds the script's display and log files; outlives the shell.
  QTemporaryDir Work;
  // The shell that started the server and waits for it.
  QProcess Shell;
  qint64 ServerPid = 0;
  QString DisplayName;
  QString FailureText;
};

}  // namespace md5_bench
