// Programs the window benchmark starts: md5sum, the program itself and Xvfb.
// Each is timed from outside, through a pipe on one of its descriptors.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace md5_bench {

// Changes to the benchmark's own environment for a child: a value sets the
// variable, no value removes it.
using TEnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

class TChild {
 public:
  // Starts `argv` (its program looked up on PATH) with the environment changed
  // as given. The child's descriptor `capturedFd` is a pipe read here; its
  // standard input is /dev/null, and so are its other standard descriptors when
  // `quiet`. Throws std::runtime_error when the program cannot be started.
  TChild(const std::vector<std::string>& argv, const TEnvironmentChanges& changes, int capturedFd,
         bool quiet);
  // A child still running is killed: none outlives the benchmark.
  ~TChild();
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  // The next line of output without its newline; none at the end of the
  // output or once `deadline` has passed.
  std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point deadline);
  // Everything up to the end of the output.
  std::string ReadAll();

  // Waits for the child to end; its exit code, or -1 when a signal ended it.
  int Wait();
  // Sends `signal` to a child still running and reaps it.
  void Stop(int signal);

 private:
  pid_t Pid = -1;
  int Output = -1;
  std::string Pending;
  bool Ended = false;
  int ExitCode = -1;
};

}  // namespace md5_bench
