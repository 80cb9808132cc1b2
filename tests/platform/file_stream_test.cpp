#include "platform/file_stream.h"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include "failing_device.h"
#include "platform/absolute_path.h"
#include "platform/file_exists.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FileStreamTest : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/md5_platform_XXXXXX";
    Folder = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = Folder + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::string Folder;
};

TEST_F(FileStreamTest, OnlyRegularFilesExistLinksFollowed) {
  const std::string file = Write("file", "x");
  fs::create_directory(Folder + "/folder");
  fs::create_symlink(file, Folder + "/link");
  fs::create_symlink(Folder + "/gone", Folder + "/dangling");
  ASSERT_EQ(mkfifo((Folder + "/pipe").c_str(), 0600), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = Folder + "/socket";
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  EXPECT_TRUE(platform::FileExists(file));
  EXPECT_TRUE(platform::FileExists(Folder + "/link"));
  for (const std::string& missing :
       {std::string(), Folder + "/folder", Folder + "/none", Folder + "/dangling", Folder + "/pipe",
        socketPath, std::string("/dev/null"), std::string("/dev/zero"), file + "/below"}) {
    EXPECT_FALSE(platform::FileExists(missing)) << missing;
    // A reader's open tells the same, and opens none of them.
    platform::TFileKind kind = platform::TFileKind::Regular;
    EXPECT_EQ(platform::TFileStream::OpenRegular(missing, kind), nullptr) << missing;
    EXPECT_EQ(kind, platform::ProbeFile(missing)) << missing;
  }
  for (const std::string& name : {file, Folder + "/link", Folder + "/./folder/../file"}) {
    platform::TFileKind kind = platform::TFileKind::Missing;
    const std::unique_ptr<platform::TFileStream> stream =
        platform::TFileStream::OpenRegular(name, kind);
    ASSERT_NE(stream, nullptr) << name;
    EXPECT_EQ(kind, platform::TFileKind::Regular) << name;
    EXPECT_EQ(stream->Size(), 1) << name;
    // Names are bytes here: every spelling is its own, made absolute.
    EXPECT_EQ(stream->StoredSpelling(), platform::StoredSpelling(platform::AbsolutePath(name)))
        << name;
  }
  close(sock);
}

TEST_F(FileStreamTest, ReadsExactlyTheBytesAskedForAndTakesTheSize) {
  const std::string content = "0123456789abcdef";
  platform::TFileStream stream(Write("data", content));
  EXPECT_EQ(stream.Size(), 16);
  char first[10];
  char rest[6];
  stream.Read(first, 10);
  stream.Read(rest, 6);
  stream.Read(rest, 0);
  std::string read(first, 10);
  read.append(rest, 6);
  EXPECT_EQ(read, content);
}

// The ways an open fails: each says which file, made absolute, and why.
struct TOpenFailureRow {
  std::string Name;
  // Makes the path to open; may hold a stream on it in `held`.
  std::function<std::string(FileStreamTest& test, std::unique_ptr<platform::TFileStream>& held)>
      Path;
  std::string Shown;  // the path as the failure names it, below the folder
  std::string Cause;
};

void PrintTo(const TOpenFailureRow& row, std::ostream* out) {
  *out << row.Name;
}

class OpenFailureTest : public FileStreamTest,
                        public ::testing::WithParamInterface<TOpenFailureRow> {};

TEST_P(OpenFailureTest, NamesTheAbsolutePathAndTheCause) {
  const TOpenFailureRow& row = GetParam();
  const fs::path before = fs::current_path();
  fs::current_path(Folder);
  std::unique_ptr<platform::TFileStream> held;
  const std::string path = row.Path(*this, held);
  try {
    platform::TFileStream stream(path);
    ADD_FAILURE() << "opened " << path;
  } catch (const platform::EFOpenError& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "Cannot open file \"" + Folder + "/" + row.Shown + "\". " + row.Cause);
  }
  fs::current_path(before);
  if (held != nullptr) {
    // Refused only until the first stream is released.
    held.reset();
    EXPECT_NO_THROW(platform::TFileStream again(path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Opens, OpenFailureTest,
    ::testing::Values(
        TOpenFailureRow{"HeldByAnotherStream",
                        [](FileStreamTest& test, std::unique_ptr<platform::TFileStream>& held) {
                          const std::string path = test.Write("held", "x");
                          held = std::make_unique<platform::TFileStream>(path);
                          return path;
                        },
                        "held", "The file is in use by another process"},
        TOpenFailureRow{"MissingRelativePath",
                        [](FileStreamTest&, std::unique_ptr<platform::TFileStream>&) {
                          return std::string("sub/../missing.bin");
                        },
                        "missing.bin", "No such file or directory"},
        // A named pipe is refused without waiting for a writer.
        TOpenFailureRow{"NamedPipe",
                        [](FileStreamTest& test, std::unique_ptr<platform::TFileStream>&) {
                          const std::string pipe = test.Folder + "/pipe";
                          EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
                          return pipe;
                        },
                        "pipe", "The path no longer names a regular file"},
        // A folder opens for reading and only read() would fail (EISDIR):
        // the stream refuses it at the open, as everything that is not a
        // regular file.
        TOpenFailureRow{"Folder",
                        [](FileStreamTest& test, std::unique_ptr<platform::TFileStream>&) {
                          fs::create_directory(test.Folder + "/folder");
                          return test.Folder + "/folder";
                        },
                        "folder", "The path no longer names a regular file"},
        TOpenFailureRow{"VanishedAfterTheTest",
                        [](FileStreamTest& test, std::unique_ptr<platform::TFileStream>&) {
                          const std::string path = test.Write("vanishes", "x");
                          EXPECT_TRUE(platform::FileExists(path));
                          fs::remove(path);
                          return path;
                        },
                        "vanishes", "No such file or directory"}),
    [](const ::testing::TestParamInfo<TOpenFailureRow>& row) { return row.param.Name; });

TEST_F(FileStreamTest, AFileThatEndsBeforeItsSizeFailsTheRead) {
  const std::string path = Write("shrinks", std::string(100, 'z'));
  platform::TFileStream stream(path);
  ASSERT_EQ(truncate(path.c_str(), 40), 0);  // another program shortens it
  char buffer[100];
  try {
    stream.Read(buffer, 100);
    FAIL() << "a short file was read as whole";
  } catch (const platform::EReadError& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "Cannot read file \"" + path + "\". The file ended before its full size was read");
  }
}

// Reading to the end, as md5sum does: the size taken at the open decides
// nothing but where a read that ends early means the file was cut short.
TEST_F(FileStreamTest, ReadUpToReadsToTheEndWhateverTheSizeSaid) {
  const std::string path = Write("told", std::string(100, 'a'));
  const auto readAll = [](platform::TFileStream& stream) {
    std::string read;
    char buffer[64];
    while (const std::size_t got = stream.ReadUpTo(buffer, sizeof buffer)) {
      read.append(buffer, got);
    }
    return read;
  };
  {
    // More than the size: served past it in small pieces, as /proc serves.
    platform::SetReadFunction([](std::int64_t offset, void* buffer, std::size_t count,
                                 const platform::DeviceRead&) -> std::int64_t {
      const std::int64_t given = std::min<std::int64_t>(
          {static_cast<std::int64_t>(count), 7, std::max<std::int64_t>(0, 250 - offset)});
      std::fill_n(static_cast<char*>(buffer), given, 'm');
      return given;
    });
    platform::TFileStream stream(path);
    EXPECT_EQ(readAll(stream), std::string(250, 'm'));
  }
  {
    // Less than the size, the file as long as ever: what it holds.
    platform::SetReadFunction([](std::int64_t offset, void* buffer, std::size_t count,
                                 const platform::DeviceRead& device) -> std::int64_t {
      return offset >= 40 ? 0
                          : device(buffer, std::min(count, static_cast<std::size_t>(40 - offset)));
    });
    platform::TFileStream stream(path);
    EXPECT_EQ(readAll(stream), std::string(40, 'a'));
  }
  platform::SetReadFunction({});
  {
    // Cut short while it is read: neither the old file nor the new one.
    platform::TFileStream stream(path);
    char buffer[64];
    ASSERT_EQ(stream.ReadUpTo(buffer, sizeof buffer), sizeof buffer);
    ASSERT_EQ(truncate(path.c_str(), 80), 0);
    try {
      stream.ReadUpTo(buffer, sizeof buffer);
      ADD_FAILURE() << "a file cut short was read as whole";
    } catch (const platform::EReadError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "Cannot read file \"" + path + "\". The file ended before its full size was read");
    }
  }
  for (const char* proc : {"/proc/version", "/proc/cpuinfo"}) {
    std::error_code error;
    if (!fs::is_regular_file(proc, error)) {
      continue;
    }
    platform::TFileStream stream(proc);
    EXPECT_EQ(stream.Size(), 0) << proc;
    const std::string read = readAll(stream);
    EXPECT_FALSE(read.empty()) << proc;
    if (std::string(proc) == "/proc/version") {
      std::ifstream in(proc, std::ios::binary);
      EXPECT_EQ(read, std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
}

// Which file a name stands for is told before it is opened, however it is
// spelled, while another holds it.
TEST_F(FileStreamTest, TheProbeTellsTheFileUnderEveryName) {
  const std::string file = Write("file", "x");
  const std::string other = Write("other", "x");
  fs::create_directory(Folder + "/sub");
  fs::create_hard_link(file, Folder + "/hard");
  fs::create_symlink(file, Folder + "/link");
  const platform::TFileStream held(file);
  ASSERT_TRUE(held.Identity().Known);
  for (const std::string& name :
       {file, Folder + "/hard", Folder + "/link", Folder + "/./file", Folder + "/sub/../file"}) {
    std::int64_t size = 0;
    platform::TFileIdentity identity;
    ASSERT_EQ(platform::ProbeFile(name, size, identity), platform::TFileKind::Regular) << name;
    EXPECT_EQ(identity, held.Identity()) << name;
    EXPECT_EQ(size, 1) << name;
  }
  std::int64_t size = 0;
  platform::TFileIdentity identity;
  platform::ProbeFile(other, size, identity);
  EXPECT_TRUE(identity.Known);
  EXPECT_NE(identity, held.Identity());
  EXPECT_EQ(platform::ProbeFile(Folder + "/sub", size, identity), platform::TFileKind::Folder);
  EXPECT_FALSE(identity.Known);
}

TEST_F(FileStreamTest, ALinkLoopIsAFailureWithTheSystemsReason) {
  const std::string loop = Folder + "/loop";
  fs::create_symlink(loop, loop);
  for (const std::string& path : {loop, loop + "/below"}) {
    try {
      platform::ProbeFile(path);
      ADD_FAILURE() << "no failure for " << path;
    } catch (const platform::EFOpenError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "Cannot open file \"" + path + "\". Too many levels of symbolic links");
    }
  }
}

TEST_F(FileStreamTest, AReadErrorFailsWithTheSystemsText) {
  const std::string path = Write("bad", std::string(100, 'e'));
  for (const long failAt : {0L, 30L, 99L}) {
    SCOPED_TRACE(::testing::Message() << "fails at byte " << failAt);
    const md5_test_support::TFailingDevice device(failAt);
    platform::TFileStream stream(path);
    char buffer[100];
    try {
      stream.Read(buffer, 100);
      ADD_FAILURE() << "a failing read went unnoticed";
    } catch (const platform::EReadError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "Cannot read file \"" + path + "\". Input/output error");
    }
  }
}

TEST_F(FileStreamTest, ANameTooLongToLookUpIsAFailureNotAMissingFile) {
  for (const std::string& path : {Folder + "/" + std::string(300, 'n'),
                                  Folder + std::string(3000, '/') + std::string(2000, 'x')}) {
    try {
      platform::FileExists(path);
      ADD_FAILURE() << "no failure for a name of " << path.size() << " bytes";
    } catch (const platform::EFOpenError& failure) {
      const std::string text = failure.what();
      EXPECT_EQ(text.rfind("Cannot open file \"", 0), 0u) << text;
      EXPECT_NE(text.find("\". File name too long"), std::string::npos) << text;
      EXPECT_LT(text.size(), 1000u) << "the path should be shortened for the message";
    }
  }
}

TEST_F(FileStreamTest, AFolderThatMayNotBeSearchedIsAFailure) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root searches every folder; this case runs as an unprivileged user";
  }
  const std::string file = Write("inside", "x");
  fs::permissions(Folder, fs::perms::none);
  EXPECT_THROW(platform::FileExists(file), platform::EFOpenError);
  fs::permissions(Folder, fs::perms::owner_all);
}

// A reader that opens files alone opens, reads and releases them on a table
// no other thread sees, and keeps none of the process's files: one that
// another thread held and let go meanwhile is free at once for the next that
// asks to hold it, not kept in use by the reader's copy.
TEST_F(FileStreamTest, AThreadThatOpensFilesAloneKeepsNoneOfTheProcesssOpen) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "under ThreadSanitizer every thread shares the process's table";
#endif
  const std::string held = Write("held", "h");
  const std::string read = Write("read", "abc");
  auto stream = std::make_unique<platform::TFileStream>(held);
  constexpr int Unseen = 900;  // far above what this process has open
  std::promise<void> alone;
  std::promise<void> checked;
  std::string got(3, '\0');
  std::thread reader([&] {
    platform::OpenFilesAlone();
    const int handle = open(read.c_str(), O_RDONLY | O_CLOEXEC);
    dup2(handle, Unseen);
    close(handle);
    alone.set_value();
    checked.get_future().wait();
    close(Unseen);
    platform::TFileStream own(read);
    own.Read(got.data(), got.size());
  });
  alone.get_future().wait();
  errno = 0;
  EXPECT_EQ(fcntl(Unseen, F_GETFD), -1) << "the reader's files are in the process's table";
  EXPECT_EQ(errno, EBADF);
  stream.reset();
  EXPECT_NO_THROW(platform::TFileStream again(held));
  checked.set_value();
  reader.join();
  EXPECT_EQ(got, "abc");
}

}  // namespace
