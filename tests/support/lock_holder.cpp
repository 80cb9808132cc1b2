#include "lock_holder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "platform/file_stream.h"

extern char** environ;

namespace md5_test_support {

TLockHolder::TLockHolder(const std::string& path) : Path(path) {
  // --close: only flock itself holds the lock, so it is gone once flock has
  // been waited for.
  std::vector<std::string> arguments = {"flock", "--exclusive", "--close", path, "sleep", "60"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  // A group of its own, so that the sleep goes with flock when it is ended.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const int started = posix_spawnp(&Holder, "flock", nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) {
    throw std::runtime_error("cannot start flock");
  }
  // The stream is refused once the other process holds the lock.
  for (int i = 0; i < 1000; ++i) {
    try {
      const platform::TFileStream probe(path);
    } catch (const platform::EFOpenError&) {
      return;
    }
    usleep(10000);
  }
  kill(-Holder, SIGKILL);
  waitpid(Holder, nullptr, 0);
  throw std::runtime_error("flock never took the lock on " + path);
}

TLockHolder::~TLockHolder() {
  kill(-Holder, SIGKILL);
  waitpid(Holder, nullptr, 0);
  // Killed just after taking the lock, flock may have left a child that has
  // not closed its copy of the file yet; it goes with the group, a moment
  // later.
  for (int i = 0; i < 1000; ++i) {
    try {
      const platform::TFileStream probe(Path);
      return;
    } catch (const platform::EFOpenError&) {
      usleep(1000);
    }
  }
}

}  // namespace md5_test_support
