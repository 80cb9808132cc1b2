// The file stream, the file probe and the whole-file write on Windows: share
// mode 0 against another process, names outside the system's code page, paths
// past MAX_PATH, the devices that must count as missing, and the read and
// write failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "failing_device.h"
#include "platform/absolute_path.h"
#include "platform/failure_text.h"
#include "platform/file_exists.h"
#include "platform/file_stream.h"
#include "platform/file_texts.h"
#include "platform/file_write.h"
#include "platform/win32/system_error_text.h"
#include "platform/win32/wide_path.h"

namespace {

using platform::Narrow;
using platform::Widen;

std::wstring Extended(const std::string& path) {
  return LR"(\\?\)" + Widen(path);
}

// Removes a folder and everything in it, however long the names below it.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") {
        continue;
      }
      const std::wstring path = folder + L"\\" + name;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

// A fresh folder per test, removed afterwards; names are UTF-8 as the window
// hands them over.
class FileStreamWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    static int count = 0;
    Folder = Narrow(temp) + "md5_platform_" + std::to_string(GetCurrentProcessId()) + "_" +
             std::to_string(++count);
    ASSERT_TRUE(CreateDirectoryW(Extended(Folder).c_str(), nullptr));
  }
  void TearDown() override { RemoveTree(Extended(Folder)); }

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = Folder + "\\" + name;
    const HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    EXPECT_TRUE(
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
    CloseHandle(file);
    return path;
  }

  std::string MakeFolder(const std::string& name) {
    const std::string path = Folder + "\\" + name;
    EXPECT_TRUE(CreateDirectoryW(Extended(path).c_str(), nullptr)) << path;
    return path;
  }

  // Everything the stream reads from the file, through its size.
  static std::string ReadWhole(const std::string& path) {
    platform::TFileStream stream(path);
    std::string content(static_cast<std::size_t>(stream.Size()), '\0');
    stream.Read(content.data(), content.size());
    return content;
  }

  std::string Folder;
};

// The helper program beside this one, holding a file open while it runs.
class THolder {
 public:
  explicit THolder(const std::string& path) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring helper = self;
    helper = helper.substr(0, helper.find_last_of(L'\\') + 1) + L"hold_file.exe";
    std::wstring commandLine = L"\"" + helper + L"\" \"" + Widen(path) + L"\"";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    CreatePipe(&childInput, &Input, &inherit, 0);
    CreatePipe(&Output, &childOutput, &inherit, 0);
    SetHandleInformation(Input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(Output, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    Started = CreateProcessW(helper.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             nullptr, &startup, &Process) != 0;
    CloseHandle(childInput);
    CloseHandle(childOutput);
    if (Started) {
      // The helper's word comes once the file is open, or was refused.
      char line[16] = {};
      DWORD got = 0;
      ReadFile(Output, line, sizeof line - 1, &got, nullptr);
      Answer = std::string(line, got);
    }
  }
  ~THolder() { Release(); }
  THolder(const THolder&) = delete;
  THolder& operator=(const THolder&) = delete;

  // "held\n" or "refused\n".
  const std::string& Said() const { return Answer; }
  bool Running() const { return Started; }

  // Lets the helper close the file and end.
  void Release() {
    if (Input != nullptr) {
      CloseHandle(Input);
      Input = nullptr;
    }
    if (Started) {
      WaitForSingleObject(Process.hProcess, 30000);
      CloseHandle(Process.hProcess);
      CloseHandle(Process.hThread);
      Started = false;
    }
    if (Output != nullptr) {
      CloseHandle(Output);
      Output = nullptr;
    }
  }

 private:
  HANDLE Input = nullptr;
  HANDLE Output = nullptr;
  PROCESS_INFORMATION Process{};
  bool Started = false;
  std::string Answer;
};

TEST_F(FileStreamWin32Test, OnlyRegularFilesExistDevicesAndFoldersDoNot) {
  const std::string file = Write("file.txt", "x");
  const std::string folder = MakeFolder("folder");
  // A pipe with a single instance: had the probe opened it, the client below
  // would find it busy.
  const std::wstring pipeName =
      LR"(\\.\pipe\md5_platform_)" + std::to_wstring(GetCurrentProcessId());
  const HANDLE pipe =
      CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 64, 64, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);

  EXPECT_TRUE(platform::FileExists(file));
  EXPECT_EQ(platform::ProbeFile(file), platform::TFileKind::Regular);
  EXPECT_EQ(platform::ProbeFile(folder), platform::TFileKind::Folder);
  EXPECT_EQ(platform::ProbeFile(Folder + "\\none"), platform::TFileKind::Missing);
  for (const std::string& device :
       {std::string("CON"), std::string("NUL"), std::string("nul.txt"), std::string("Con "),
        std::string("COM1"), std::string("lpt9.log"), std::string("CONIN$"), Folder + "\\NUL",
        Folder + "\\aux.c", Folder + "/prn", std::string(R"(\\.\NUL)"), std::string("//./CON"),
        std::string(R"(\\?\NUL)"), Narrow(pipeName)}) {
    EXPECT_EQ(platform::ProbeFile(device), platform::TFileKind::Other) << device;
  }
  for (const std::string& missing :
       {std::string(), folder, folder + "\\", Folder + "\\none", file + "\\below",
        Folder + "\\none\\deeper.txt", std::string("CONSOLE"), std::string("COM0")}) {
    EXPECT_FALSE(platform::FileExists(missing)) << missing;
  }

  const HANDLE client = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(client, INVALID_HANDLE_VALUE) << "the probe took the pipe's instance";
  CloseHandle(client);
  CloseHandle(pipe);
}

TEST_F(FileStreamWin32Test, DevicesAndFoldersAreRefusedAtTheOpen) {
  const std::string folder = MakeFolder("folder");
  for (const std::string& path : {folder, std::string("NUL"), std::string("CON"),
                                  Folder + "\\nul.txt", std::string(R"(\\.\NUL)")}) {
    try {
      platform::TFileStream stream(path);
      ADD_FAILURE() << "opened " << path;
    } catch (const platform::EFOpenError& failure) {
      EXPECT_EQ(std::string(failure.what()), platform::OpenFailure(path, platform::NotRegularText));
    }
  }
}

TEST_F(FileStreamWin32Test, ReadsExactlyTheBytesAskedForAndTakesTheSize) {
  const std::string content = "0123456789abcdef";
  platform::TFileStream stream(Write("data", content));
  EXPECT_EQ(stream.Size(), 16);
  char first[10];
  char rest[6];
  stream.Read(first, 10);
  stream.Read(rest, 6);
  stream.Read(rest, 0);
  EXPECT_EQ(std::string(first, 10) + std::string(rest, 6), content);
  EXPECT_THROW(stream.Read(rest, 1), platform::EReadError);
}

TEST_F(FileStreamWin32Test, AFileOpenInAnotherProcessIsRefusedAndTheStreamKeepsOthersOut) {
  const std::string path = Write("held", "x");
  const std::string inUse =
      platform::OpenFailure(path, platform::SystemErrorText(ERROR_SHARING_VIOLATION));
  {
    THolder holder(path);
    ASSERT_TRUE(holder.Running());
    ASSERT_EQ(holder.Said(), "held\n");
    try {
      platform::TFileStream stream(path);
      FAIL() << "opened a file another process has open for writing";
    } catch (const platform::EFOpenError& failure) {
      EXPECT_EQ(std::string(failure.what()), inUse);
    }
    EXPECT_TRUE(platform::FileExists(path)) << "a file in use is still there";
  }
  {
    platform::TFileStream stream(path);
    THolder holder(path);
    ASSERT_TRUE(holder.Running());
    EXPECT_EQ(holder.Said(), "refused\n");
    EXPECT_THROW(platform::TFileStream second(path), platform::EFOpenError);
  }
  EXPECT_EQ(ReadWhole(path), "x");
}

TEST_F(FileStreamWin32Test, NamesOutsideTheChineseCodePageOpen) {
  // None of these has a form in code page 936, so an 8-bit open would fail.
  for (const std::string& name :
       {std::string("テスト・ファイル.txt"), std::string("한국어 파일.txt"), std::string("😀.bin"),
        std::string("中文-日本語-한국어-🎉"), std::string("Ελληνικά")}) {
    SCOPED_TRACE(name);
    const std::string content = "content of " + name;
    const std::string path = Write(name, content);
    EXPECT_TRUE(platform::FileExists(path));
    EXPECT_EQ(ReadWhole(path), content);
    // A failure names the file as it is called, not in question marks.
    const std::string missing = Folder + "\\missing " + name;
    try {
      platform::TFileStream stream(missing);
      ADD_FAILURE() << "opened a file that does not exist";
    } catch (const platform::EFOpenError& failure) {
      EXPECT_EQ(std::string(failure.what()).rfind(platform::OpenFailure(missing, ""), 0), 0u)
          << failure.what();
    }
  }
}

TEST_F(FileStreamWin32Test, PathsLongerThanMaxPathOpen) {
  // Three folders of 100 characters: the file's path is past 300.
  std::string folder = Folder;
  for (const char letter : {'a', 'b', 'c'}) {
    folder += "\\" + std::string(100, letter);
    ASSERT_TRUE(CreateDirectoryW(Extended(folder).c_str(), nullptr));
  }
  const std::string path = folder + "\\long.txt";
  const std::string content(70000, 'L');
  Write(path.substr(Folder.size() + 1), content);
  ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));

  std::string slashes = path;
  for (char& c : slashes) {
    c = c == '\\' ? '/' : c;
  }
  const std::string dotted = folder + "\\..\\" + std::string(100, 'c') + "\\long.txt";
  for (const std::string& name : {path, slashes, dotted}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(platform::FileExists(name));
    EXPECT_EQ(ReadWhole(name), content);
  }
  EXPECT_EQ(platform::ProbeFile(folder), platform::TFileKind::Folder);
  EXPECT_FALSE(platform::FileExists(folder + "\\none.txt"));

  // Wine opens long names as they are, Windows only in the "\\?\" form
  // (unless long paths are switched on for the machine): check the form too.
  EXPECT_EQ(platform::SystemPath(slashes), LR"(\\?\)" + Widen(path));
  EXPECT_EQ(platform::SystemPath(dotted), LR"(\\?\)" + Widen(path));
  const std::string share = R"(\\server\share\)" + std::string(300, 'u');
  EXPECT_EQ(platform::SystemPath(share), LR"(\\?\UNC\server\share\)" + std::wstring(300, L'u'));
  EXPECT_EQ(platform::SystemPath("a/b.txt"), L"a/b.txt") << "short names stay as they are";
  EXPECT_THROW(platform::TFileStream stream(folder + "\\none.txt"), platform::EFOpenError);
}

TEST_F(FileStreamWin32Test, OpenFailureNamesTheAbsolutePathAndTheSystemsText) {
  wchar_t before[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(Widen(Folder).c_str()));
  try {
    platform::TFileStream stream("sub/../missing.bin");
    ADD_FAILURE() << "opened a file that does not exist";
  } catch (const platform::EFOpenError& failure) {
    // Absolute, and escaped as every failure shows a name: a user folder such
    // as "\\root" would otherwise read as a line break.
    EXPECT_EQ(std::string(failure.what()),
              "Cannot open file \"" + platform::MessagePath(Folder + "\\missing.bin") + "\". " +
                  platform::SystemErrorText(ERROR_FILE_NOT_FOUND));
  }
  SetCurrentDirectoryW(before);
}

TEST_F(FileStreamWin32Test, AReadErrorFailsWithTheSystemsText) {
  const std::string path = Write("bad", std::string(100, 'e'));
  for (const std::int64_t failAt : {0, 30, 99}) {
    SCOPED_TRACE(::testing::Message() << "fails at byte " << failAt);
    const md5_test_support::TFailingDevice device(failAt);
    platform::TFileStream stream(path);
    char buffer[100];
    try {
      stream.Read(buffer, 100);
      ADD_FAILURE() << "a failing read went unnoticed";
    } catch (const platform::EReadError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                platform::ReadFailure(path, platform::SystemErrorText(ERROR_IO_DEVICE)));
    }
  }
}

TEST_F(FileStreamWin32Test, AReadThatEndsBeforeTheSizeFails) {
  // Share mode 0 keeps every other program from shortening the file while it
  // is read, so only the device can end it early.
  const std::string path = Write("short", std::string(100, 's'));
  platform::SetReadFunction([](std::int64_t offset, void* buffer, std::size_t count,
                               const platform::DeviceRead& device) -> std::int64_t {
    return offset >= 40 ? 0 : device(buffer, std::min<std::size_t>(count, 7));
  });
  try {
    platform::TFileStream stream(path);
    char buffer[100];
    stream.Read(buffer, 100);
    ADD_FAILURE() << "a short read was taken as whole";
  } catch (const platform::EReadError& failure) {
    EXPECT_EQ(std::string(failure.what()), platform::ReadFailure(path, platform::EndedEarlyText));
  }
  platform::SetReadFunction({});
  EXPECT_EQ(ReadWhole(path), std::string(100, 's'));
}

// Read to the end, as md5sum reads: the size taken at the open only guides.
// Share mode 0 keeps others from cutting the file short, so the device stands
// in for a file that holds more, or less, than its size.
TEST_F(FileStreamWin32Test, ReadUpToReadsToTheEndWhateverTheSizeSaid) {
  const std::string path = Write("told", std::string(100, 'a'));
  const auto readAll = [](platform::TFileStream& stream) {
    std::string read;
    char buffer[64];
    while (const std::size_t got = stream.ReadUpTo(buffer, sizeof buffer)) {
      read.append(buffer, got);
    }
    return read;
  };
  platform::SetReadFunction([](std::int64_t offset, void* buffer, std::size_t count,
                               const platform::DeviceRead&) -> std::int64_t {
    const std::int64_t given = std::min<std::int64_t>(
        {static_cast<std::int64_t>(count), 7, std::max<std::int64_t>(0, 250 - offset)});
    std::fill_n(static_cast<char*>(buffer), static_cast<std::size_t>(given), 'm');
    return given;
  });
  {
    platform::TFileStream stream(path);
    EXPECT_EQ(readAll(stream), std::string(250, 'm'));
  }
  platform::SetReadFunction([](std::int64_t offset, void* buffer, std::size_t count,
                               const platform::DeviceRead& device) -> std::int64_t {
    return offset >= 40 ? 0
                        : device(buffer, std::min(count, static_cast<std::size_t>(40 - offset)));
  });
  {
    platform::TFileStream stream(path);
    EXPECT_EQ(readAll(stream), std::string(40, 'a'));
  }
  platform::SetReadFunction({});
}

// Which file a name stands for is told before it is opened, however it is
// spelled, while a handle that shares it with nobody, or another program,
// holds it; and the probe keeps neither out.
TEST_F(FileStreamWin32Test, TheProbeTellsTheFileUnderEverySpellingWhileItIsHeld) {
  const std::string file = Write("big.bin", "x");
  Write("other.bin", "x");
  MakeFolder("sub");
  const std::vector<std::string> spellings = {file, Folder + "\\.\\big.bin", Folder + "\\BIG.BIN",
                                              Folder + "\\sub\\..\\big.bin"};
  platform::TFileIdentity opened;
  {
    const platform::TFileStream held(file);
    opened = held.Identity();
    ASSERT_TRUE(opened.Known);
    for (const std::string& name : spellings) {
      std::int64_t size = 0;
      platform::TFileIdentity identity;
      ASSERT_EQ(platform::ProbeFile(name, size, identity), platform::TFileKind::Regular) << name;
      EXPECT_EQ(identity, opened) << name;
      EXPECT_EQ(size, 1) << name;
    }
  }
  {
    THolder holder(file);
    ASSERT_EQ(holder.Said(), "held\n");
    std::int64_t size = 0;
    platform::TFileIdentity identity;
    ASSERT_EQ(platform::ProbeFile(Folder + "\\BIG.BIN", size, identity),
              platform::TFileKind::Regular);
    EXPECT_EQ(identity, opened);
  }
  // The probe's handle is gone, and shut nobody out while it was there.
  std::int64_t size = 0;
  platform::TFileIdentity identity;
  platform::ProbeFile(Folder + "\\other.bin", size, identity);
  EXPECT_TRUE(identity.Known);
  EXPECT_NE(identity, opened);
  EXPECT_NO_THROW(platform::TFileStream again(file));
}

// Bytes as they are: no CR added before LF, a zero byte kept, and more than
// one write's worth of the cache; each write replaces the whole of the last.
TEST_F(FileStreamWin32Test, WriteWholeFileWritesTheBytesAndReplacesWhatTheFileHeld) {
  std::string large(3 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) {
    large[i] = static_cast<char>(i * 7 + i / 4096);
  }
  const std::string path = Folder + "\\清单 😀.md5";
  for (const std::string& content :
       {std::string("d41d8cd98f00b204e9800998ecf8427e  a\nline two\r\n"), large,
        std::string("x\0y", 3), std::string()}) {
    SCOPED_TRACE(content.size());
    platform::WriteWholeFile(path, content);
    EXPECT_EQ(ReadWhole(path), content);
  }
}

TEST_F(FileStreamWin32Test, WriteWholeFileTakesPathsLongerThanMaxPath) {
  std::string folder = Folder;
  for (const char letter : {'a', 'b', 'c'}) {
    folder += "\\" + std::string(100, letter);
    ASSERT_TRUE(CreateDirectoryW(Extended(folder).c_str(), nullptr));
  }
  const std::string path = folder + "\\list.md5";
  ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
  platform::WriteWholeFile(path, "long");
  EXPECT_EQ(ReadWhole(path), "long");
}

// Every way a list can fail to be saved is told, with the file and the cause;
// a file another program holds is left as it was. (A read-only file is not
// among them: Wine run as root writes it all the same.)
TEST_F(FileStreamWin32Test, WriteWholeFileFailuresNameTheFileAndTheCause) {
  const std::string folder = MakeFolder("folder");
  const std::string held = Write("held.md5", "held");
  THolder holder(held);
  ASSERT_EQ(holder.Said(), "held\n");
  struct TCase {
    const char* Name;
    std::string Path;
    std::string Cause;
  };
  const TCase cases[] = {
      {"a folder", folder, platform::NotRegularText},
      {"a device", "NUL", platform::NotRegularText},
      {"a device in a folder", folder + "\\con.md5", platform::NotRegularText},
      {"no such folder", Folder + "\\none\\list.md5",
       platform::SystemErrorText(ERROR_PATH_NOT_FOUND)},
      {"a file another process holds", held, platform::SystemErrorText(ERROR_SHARING_VIOLATION)},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    try {
      platform::WriteWholeFile(row.Path, "new");
      ADD_FAILURE() << "wrote " << row.Path;
    } catch (const platform::EFWriteError& failure) {
      EXPECT_EQ(std::string(failure.what()), platform::WriteFailure(row.Path, row.Cause));
    }
  }
  holder.Release();
  EXPECT_EQ(ReadWhole(held), "held");
}

// What the folder holds, so that a file left behind shows.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((Extended(folder) + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = Narrow(entry.cFileName);
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A save the system cannot complete (the disk full at the start or halfway,
// or the list held by another program) leaves the old list byte for byte and
// nothing beside it.
TEST_F(FileStreamWin32Test, WriteWholeFileThatFailsKeepsTheOldList) {
  const std::string old = "d41d8cd98f00b204e9800998ecf8427e  old\r\n";
  const std::string list = Write("清单.md5", old);
  std::string large(1 << 20, 'n');
  for (const std::uint64_t fullAt : {std::uint64_t{0}, std::uint64_t{1} << 19}) {
    SCOPED_TRACE(fullAt);
    platform::SetWriteFault([fullAt](std::uint64_t written) { return written >= fullAt; });
    try {
      platform::WriteWholeFile(list, large);
      ADD_FAILURE() << "written on a full disk";
    } catch (const platform::EFWriteError& failure) {
      EXPECT_EQ(std::string(failure.what()),
                platform::WriteFailure(list, platform::SystemErrorText(ERROR_DISK_FULL)));
    }
    platform::SetWriteFault({});
    EXPECT_TRUE(ReadWhole(list) == old) << "the old list is gone";
    EXPECT_EQ(FolderNames(Folder), std::vector<std::string>{"清单.md5"});
  }
  {
    THolder holder(list);
    ASSERT_EQ(holder.Said(), "held\n");
    EXPECT_THROW(platform::WriteWholeFile(list, large), platform::EFWriteError);
    holder.Release();
  }
  EXPECT_TRUE(ReadWhole(list) == old) << "the old list is gone";
  EXPECT_EQ(FolderNames(Folder), std::vector<std::string>{"清单.md5"});
  platform::WriteWholeFile(list, "new\r\n");
  EXPECT_EQ(ReadWhole(list), "new\r\n");
  EXPECT_EQ(FolderNames(Folder), std::vector<std::string>{"清单.md5"});
}

// A name typed in another case is given as the file system holds it, each
// part of it, also while another program holds the file;
// without the "\\?\" form, which no user types. What is not there stays as
// typed.
TEST_F(FileStreamWin32Test, StoredSpellingIsTheFileSystemsOwn) {
  MakeFolder("x64");
  const std::string stored = Write("x64\\安装包.exe", "x");
  const auto upper = [this](const std::string& path) {
    std::wstring wide = Widen(path.substr(Folder.size()));
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Folder + Narrow(wide);
  };
  EXPECT_EQ(platform::StoredSpelling(upper(stored)), stored);
  EXPECT_EQ(platform::StoredSpelling(Folder + "\\X64\\安装包.EXE"), stored);
  EXPECT_EQ(platform::StoredSpelling(stored), stored);
  EXPECT_EQ(platform::StoredSpelling(Folder + "\\X64"), Folder + "\\x64");
  {
    THolder holder(stored);
    ASSERT_EQ(holder.Said(), "held\n");
    EXPECT_EQ(platform::StoredSpelling(upper(stored)), stored);
  }
  EXPECT_EQ(platform::StoredSpelling(Folder + "\\X64\\GONE.EXE"), Folder + "\\X64\\GONE.EXE");
}

// A reader opens a listed name once and asks the open file how the file
// system spells it: the same spelling as StoredSpelling gives the name made
// absolute, whatever case, folder parts or script the name was typed in.
TEST_F(FileStreamWin32Test, AnOpenFileSpellsItsNameAsStoredSpellingDoes) {
  MakeFolder("x64");
  Write("x64\\App.exe", "app");
  Write("x64\\安装包.exe", "setup");
  MakeFolder("sub");
  for (const std::string& typed :
       {Folder + "\\X64\\APP.EXE", Folder + "\\x64\\App.exe", Folder + "\\x64\\app.EXE",
        Folder + "\\X64\\安装包.EXE", Folder + "\\sub\\..\\X64\\.\\app.exe",
        Folder + "/x64/APP.exe"}) {
    const std::unique_ptr<platform::TFileStream> stream = [&] {
      platform::TFileKind kind = platform::TFileKind::Missing;
      auto opened = platform::TFileStream::OpenRegular(typed, kind);
      EXPECT_EQ(kind, platform::TFileKind::Regular) << typed;
      return opened;
    }();
    ASSERT_NE(stream, nullptr) << typed;
    EXPECT_EQ(stream->StoredSpelling(), platform::StoredSpelling(platform::AbsolutePath(typed)))
        << typed;
    EXPECT_NE(stream->StoredSpelling().find("x64\\"), std::string::npos) << typed;
  }
}

// The open that looks a listed name up tells what the name is as the probe
// does: only a regular file is opened, anything else named by its kind, and
// a file another program holds is refused as in use.
TEST_F(FileStreamWin32Test, OpeningAListedNameTellsWhatItNames) {
  const std::string file = Write("here.bin", "here");
  MakeFolder("folder");
  const struct {
    std::string Name;
    platform::TFileKind Kind;
  } cases[] = {
      {file, platform::TFileKind::Regular},
      {Folder + "\\gone.bin", platform::TFileKind::Missing},
      {Folder + "\\no folder\\gone.bin", platform::TFileKind::Missing},
      {Folder + "\\folder", platform::TFileKind::Folder},
      {Folder + "\\NUL", platform::TFileKind::Other},
      {"", platform::TFileKind::Missing},
  };
  for (const auto& row : cases) {
    platform::TFileKind kind = platform::TFileKind::Regular;
    const std::unique_ptr<platform::TFileStream> stream =
        platform::TFileStream::OpenRegular(row.Name, kind);
    EXPECT_EQ(kind, row.Kind) << row.Name;
    EXPECT_EQ(stream != nullptr, row.Kind == platform::TFileKind::Regular) << row.Name;
    if (stream != nullptr) {
      EXPECT_EQ(stream->Size(), 4);
      std::int64_t size = 0;
      platform::TFileIdentity probed;
      platform::ProbeFile(row.Name, size, probed);
      EXPECT_TRUE(stream->Identity().Known);
      EXPECT_EQ(stream->Identity(), probed) << row.Name;
    }
  }
  THolder holder(file);
  ASSERT_EQ(holder.Said(), "held\n");
  platform::TFileKind kind = platform::TFileKind::Missing;
  EXPECT_THROW(platform::TFileStream::OpenRegular(file, kind), platform::EInUseError);
}

TEST(ErrorTextWin32Test, SystemTextsAreTrimmedUtf8) {
  for (const DWORD code : std::initializer_list<DWORD>{ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
                                                       ERROR_SHARING_VIOLATION, ERROR_IO_DEVICE}) {
    const std::string text = platform::SystemErrorText(code);
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_EQ(text, platform::TrimErrorText(text)) << code;
    EXPECT_EQ(Narrow(Widen(text)), text) << "not UTF-8: " << code;
    EXPECT_EQ(text.find("System error"), std::string::npos) << "no text for " << code;
  }
  EXPECT_NE(platform::SystemErrorText(ERROR_FILE_NOT_FOUND),
            platform::SystemErrorText(ERROR_ACCESS_DENIED));
}

// Runs in the entry platform_tests_chinese, under a Simplified Chinese user.
TEST(ErrorTextWin32Test, TextsComeInTheUsersLanguageWhole) {
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_CHINESE) {
    GTEST_SKIP() << "the user's language is not Chinese";
  }
  const std::string text = platform::SystemErrorText(ERROR_FILE_NOT_FOUND);
  // Turned into UTF-8 from UTF-16, not through the 8-bit code page, which
  // would give question marks wherever code page and text differ.
  EXPECT_EQ(text.find('?'), std::string::npos) << text;
  const std::wstring wide = Widen(text);
  EXPECT_TRUE(
      std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return c >= 0x4e00 && c <= 0x9fff; }))
      << "no Chinese in " << text;
  EXPECT_EQ(text, platform::TrimErrorText(text));
  // Its full stop is cut, and the failure's sentence gets an ASCII one alone.
  const std::string sharing = platform::SystemErrorText(ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(sharing.ends_with("\u3002")) << sharing;
  const std::string shown = platform::WithFullStop(platform::OpenFailure("held.bin", sharing));
  EXPECT_TRUE(shown.ends_with(sharing + ".")) << shown;
}

TEST(ErrorTextWin32Test, RelativePathsAreMadeAbsoluteAgainstTheCurrentFolder) {
  wchar_t current[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  std::string folder = Narrow(std::wstring_view(current, length));
  if (folder.back() != '\\') {
    folder += '\\';
  }
  EXPECT_EQ(platform::AbsolutePath("a/b.txt"), folder + "a\\b.txt");
  EXPECT_EQ(platform::AbsolutePath(".\\a\\..\\b.txt"), folder + "b.txt");
  EXPECT_EQ(platform::AbsolutePath("C:\\x\\y"), "C:\\x\\y");
  EXPECT_EQ(platform::AbsolutePath("日本語\\😀"), folder + "日本語\\😀");
}

}  // namespace
