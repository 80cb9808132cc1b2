// The Windows window's list check under Wine, for bench/windows_check_bench.sh
// (make bench-check-windows): the check page's check of a list, as its button
// runs it, in a shown window of the program's own, timed from the call to its
// end. An untimed check of the list comes first, so that neither the window
// nor Wine meets the files for the first time in a timed one.
//   md5_wine_check_list LIST FILES MODE...
// LIST is the list's Windows name; every one of its FILES names must check
// 一致, or the run fails. Each MODE is one timed run, in the order given:
//   page    with the workers the page takes by itself (one per core where
//           the storage does not seek)
//   single  with one worker, what the rule for disks that seek costs
// and, to show what Wine's file calls cost of that, on this thread alone:
//   probe   each listed name looked up by name alone (platform::ProbeFile),
//           as the readers did before they opened each file, and do now only
//           for a file they find held
//   read    each listed file opened as a reader opens it, the open being the
//           look-up (platform::TFileStream::OpenRegular), read whole and
//           closed, no digest
//   identity  each open file's identity as a reader asks it once the file
//           is open (TFileStream::Identity), the calls alone timed
//   spelling  each open file's spelling as the saved list records it, asked
//           of the open file (TFileStream::StoredSpelling), the calls alone
//   byname  the same spelling asked by name (platform::StoredSpelling), which
//           opens the file again, as the window's thread did for each
// Prints the workers the page takes for the list first ("workers N"), then
// one line per mode: the mode and its seconds.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "core/check_commands.h"
#include "core/checksum_list.h"
#include "core/file_pool.h"
#include "core/list_paths.h"
#include "platform/absolute_path.h"
#include "platform/file_exists.h"
#include "platform/file_stream.h"
#include "platform/storage.h"
#include "platform/win32/wide_path.h"
#include "win32/md5_test_main.h"

namespace {

double Now() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring Text(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// One check of the list; its seconds, or a negative value when a name did
// not check 一致.
double PageCheck(win32::TMain& window, const std::string& list, std::size_t files) {
  const double start = Now();
  window.Model().Commands().Run([&] { window.Model().Check().CheckList(list); });
  const double seconds = Now() - start;
  core::TCheckCounts counts;
  counts.Match = files;
  const std::string summary = platform::Narrow(Text(window.CheckPage().CSummary));
  if (window.CheckPage().Rows().size() != files || summary != core::CountsText(counts)) {
    std::fprintf(stderr, "the page did not check every name as 一致: %zu rows, %s\n",
                 window.CheckPage().Rows().size(), summary.c_str());
    return -1;
  }
  window.LogClear();
  return seconds;
}

// The files the list names, as the check resolves them.
std::vector<std::string> ListedPaths(const std::string& list) {
  platform::TFileStream stream(list);
  std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
  stream.Read(bytes.data(), bytes.size());
  const std::string folder = core::FolderOf(list, core::TPathStyle::Windows);
  std::vector<std::string> paths;
  for (const core::TChecksumEntry& entry : core::ParseChecksumList(bytes).Entries) {
    paths.push_back(core::ResolveListedName(folder, entry.Name, core::TPathStyle::Windows));
  }
  return paths;
}

double ProbeAll(const std::vector<std::string>& paths) {
  const double start = Now();
  std::int64_t size = 0;
  for (const std::string& path : paths) {
    if (platform::ProbeFile(path, size) != platform::TFileKind::Regular) {
      std::fprintf(stderr, "%s is no file\n", path.c_str());
      return -1;
    }
  }
  return Now() - start;
}

double ReadAll(const std::vector<std::string>& paths) {
  std::vector<std::uint8_t> buffer(core::TFilePool::ReadSize);
  const double start = Now();
  for (const std::string& path : paths) {
    platform::TFileKind kind = platform::TFileKind::Regular;
    const std::unique_ptr<platform::TFileStream> stream =
        platform::TFileStream::OpenRegular(path, kind);
    if (!stream) {
      std::fprintf(stderr, "%s is no file\n", path.c_str());
      return -1;
    }
    while (stream->ReadUpTo(buffer.data(), buffer.size()) == buffer.size()) {
    }
  }
  return Now() - start;
}

// Only the calls count, not the opens and closes around them.
template <typename TAsk>
double AskOfEach(const std::vector<std::string>& paths, TAsk ask) {
  double seconds = 0;
  for (const std::string& path : paths) {
    platform::TFileKind kind = platform::TFileKind::Regular;
    const std::unique_ptr<platform::TFileStream> stream =
        platform::TFileStream::OpenRegular(path, kind);
    if (!stream) {
      std::fprintf(stderr, "%s is no file\n", path.c_str());
      return -1;
    }
    const double start = Now();
    const bool answered = ask(*stream);
    seconds += Now() - start;
    if (!answered) {
      std::fprintf(stderr, "no answer for %s\n", path.c_str());
      return -1;
    }
  }
  return seconds;
}

double ByNameAll(const std::vector<std::string>& paths) {
  const double start = Now();
  for (const std::string& path : paths) {
    if (platform::StoredSpelling(platform::AbsolutePath(path)).empty()) {
      return -1;
    }
  }
  return Now() - start;
}

// Runs the modes in turn, printing each one's seconds; the exit code.
int RunModes(win32::TMain& window, const std::string& list, std::size_t files,
             const std::vector<std::wstring>& modes) {
  const std::vector<std::string> paths = ListedPaths(list);
  for (const std::wstring& mode : modes) {
    double seconds = 0;
    if (mode == L"page" || mode == L"single") {
      core::SetMachineCores(mode == L"single" ? 1 : 0);
      seconds = PageCheck(window, list, files);
      core::SetMachineCores(0);
    } else if (mode == L"probe") {
      seconds = ProbeAll(paths);
    } else if (mode == L"read") {
      seconds = ReadAll(paths);
    } else if (mode == L"identity") {
      seconds = AskOfEach(
          paths, [](const platform::TFileStream& stream) { return stream.Identity().Known; });
    } else if (mode == L"spelling") {
      seconds = AskOfEach(paths, [](const platform::TFileStream& stream) {
        return !stream.StoredSpelling().empty();
      });
    } else if (mode == L"byname") {
      seconds = ByNameAll(paths);
    } else {
      std::fprintf(stderr, "no mode %ls\n", mode.c_str());
      return 2;
    }
    if (seconds < 0) {
      return 1;
    }
    std::printf("%ls %.6f\n", mode.c_str(), seconds);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: md5_wine_check_list LIST FILES "
                 "page|single|probe|read|identity|spelling|byname...\n");
    return 2;
  }
  const std::string list = platform::Narrow(argv[1]);
  const std::size_t files = std::wcstoul(argv[2], nullptr, 10);
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC =
      ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&classes);
  win32::TMain window;
  window.Create(GetModuleHandleW(nullptr));
  window.Show(SW_SHOWNORMAL);
  window.ProcessMessages();
  if (PageCheck(window, list, files) < 0) {
    return 1;
  }
  // As the pool counts them for the list's files, which lie beside it.
  std::printf("workers %u\n",
              core::PoolWorkers(core::MachineCores(), files, platform::IncursSeekPenalty(list)));
  try {
    return RunModes(window, list, files, std::vector<std::wstring>(argv + 3, argv + argc));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
