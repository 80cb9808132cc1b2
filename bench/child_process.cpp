#include "child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace md5_bench {
namespace {

std::vector<std::string> ChangedEnvironment(const TEnvironmentChanges& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool changed = false;
    for (const auto& change : changes) {
      changed = changed || change.first == name;
    }
    if (!changed) {
      entries.push_back(text);
    }
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      entries.push_back(name + "=" + *value);
    }
  }
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TChild::TChild(const std::vector<std::string>& argv, const TEnvironmentChanges& changes,
               int capturedFd, bool quiet) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (quiet) {
    for (int fd : {1, 2}) {
      if (fd != capturedFd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
      }
    }
  }
  // The write end is close-on-exec; its copy on capturedFd is not.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], capturedFd);

  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = ChangedEnvironment(changes);
  const std::vector<char*> argumentPointers = Pointers(arguments);
  const std::vector<char*> environmentPointers = Pointers(environment);
  const int error = posix_spawnp(&Pid, argumentPointers[0], &actions, nullptr,
                                 argumentPointers.data(), environmentPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (error != 0) {
    close(pipeEnds[0]);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  Output = pipeEnds[0];
}

TChild::~TChild() {
  Stop(SIGKILL);
  close(Output);
}

std::optional<std::string> TChild::ReadLine(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const std::size_t end = Pending.find('\n');
    if (end != std::string::npos) {
      std::string line = Pending.substr(0, end);
      Pending.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return std::nullopt;
    }
    pollfd ready{Output, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      return std::nullopt;
    }
    char bytes[4096];
    const ssize_t got = read(Output, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return std::nullopt;
    }
    Pending.append(bytes, static_cast<std::size_t>(got));
  }
}

std::string TChild::ReadAll() {
  std::string all = std::move(Pending);
  Pending.clear();
  char bytes[4096];
  for (;;) {
    const ssize_t got = read(Output, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return all;
    }
    all.append(bytes, static_cast<std::size_t>(got));
  }
}

int TChild::Wait() {
  while (!Ended) {
    int status = 0;
    if (waitpid(Pid, &status, 0) == Pid) {
      Ended = true;
      ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (errno != EINTR) {
      Ended = true;
    }
  }
  return ExitCode;
}

void TChild::Stop(int signal) {
  if (Pid > 0 && !Ended) {
    kill(Pid, signal);
    Wait();
  }
}

}  // namespace md5_bench
