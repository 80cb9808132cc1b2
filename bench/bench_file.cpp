#include "bench_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace md5_bench {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Closes the descriptor on every way out.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : Fd(fd) {}
  ~TDescriptor() {
    if (Fd >= 0) {
      close(Fd);
    }
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Fd;
};

// What an interrupt must remove: a gigabyte left in the temporary folder after
// a Ctrl-C would not be noticed. Plain arrays, as the handler may use nothing
// else.
char InterruptedFile[4096];
char InterruptedFolder[4096];

void RemoveAndEnd(int signal) {
  unlink(InterruptedFile);
  rmdir(InterruptedFolder);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void RemoveOnInterrupt(const std::string& file, const std::string& folder) {
  if (file.size() >= sizeof InterruptedFile) {
    return;
  }
  std::memcpy(InterruptedFile, file.c_str(), file.size() + 1);
  std::memcpy(InterruptedFolder, folder.c_str(), folder.size() + 1);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ::signal(signal, RemoveAndEnd);
  }
}

}  // namespace

TBenchFile::TBenchFile(const std::vector<std::uint8_t>& pattern, std::size_t count) {
  const char* temp = std::getenv("TMPDIR");
  std::string folder =
      std::string(temp != nullptr && *temp != 0 ? temp : "/tmp") + "/md5_bench.XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    Fail("cannot make a folder", folder);
  }
  Folder = folder;
  FilePath = Folder + "/input.bin";
  RemoveOnInterrupt(FilePath, Folder);
  try {
    Fill(pattern, count);
  } catch (...) {
    unlink(FilePath.c_str());
    rmdir(Folder.c_str());
    throw;
  }
}

void TBenchFile::Fill(const std::vector<std::uint8_t>& pattern, std::size_t count) {
  const TDescriptor out(open(FilePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out.Fd < 0) {
    Fail("cannot create", FilePath);
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t done = 0;
    while (done < pattern.size()) {
      const ssize_t put = write(out.Fd, pattern.data() + done, pattern.size() - done);
      if (put < 0 && errno == EINTR) {
        continue;
      }
      if (put <= 0) {
        Fail("cannot write", FilePath);
      }
      done += static_cast<std::size_t>(put);
    }
  }
  if (fdatasync(out.Fd) != 0) {
    Fail("cannot flush", FilePath);
  }
  FileSize = std::uint64_t{pattern.size()} * count;

  const TDescriptor in(open(FilePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Fd < 0) {
    Fail("cannot open", FilePath);
  }
  // Small enough to come from the heap: a mapped buffer would lift the peak
  // resident memory the benchmark compares against.
  std::vector<std::uint8_t> buffer(pattern.size());
  for (;;) {
    const ssize_t got = read(in.Fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      Fail("cannot read", FilePath);
    }
    if (got == 0) {
      break;
    }
  }
}

TBenchFile::~TBenchFile() {
  unlink(FilePath.c_str());
  rmdir(Folder.c_str());
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ::signal(signal, SIG_DFL);
  }
}

double TBenchFile::CachedShare() const {
  const TDescriptor in(open(FilePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Fd < 0 || FileSize == 0) {
    return 0;
  }
  // Mapping without touching the pages faults none in: the peak resident
  // memory stays as it is.
  void* map = mmap(nullptr, FileSize, PROT_READ, MAP_SHARED, in.Fd, 0);
  if (map == MAP_FAILED) {
    return 0;
  }
  const auto pageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t pages = (FileSize + pageSize - 1) / pageSize;
  std::vector<unsigned char> present(pages);
  double share = 0;
  if (mincore(map, FileSize, present.data()) == 0) {
    std::uint64_t cached = 0;
    for (const unsigned char flags : present) {
      cached += flags & 1U;
    }
    share = static_cast<double>(cached) / static_cast<double>(pages);
  }
  munmap(map, FileSize);
  return share;
}

bool TBenchFile::DropFromCache() const {
  const TDescriptor in(open(FilePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Fd < 0) {
    return false;
  }
  // Dirty pages are not dropped: flush first.
  return fsync(in.Fd) == 0 &&
         posix_fadvise(in.Fd, 0, static_cast<off_t>(FileSize), POSIX_FADV_DONTNEED) == 0;
}

}  // namespace md5_bench
