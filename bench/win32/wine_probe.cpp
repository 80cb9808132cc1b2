// The parts of the Windows window's Verify, each timed alone under Wine, so
// bench/windows_bench.sh can say where its time goes: Wine's file reads, the
// engine, the PeekMessageW loop the window runs between chunks, and its
// progress bar.
//   md5_wine_probe read FILE       16 KiB ReadFile calls, no digest
//   md5_wine_probe digest FILE     the same reads, each chunk digested on
//                                  this thread
//   md5_wine_probe pipelined FILE  the same reads handed to the window's
//                                  digester, whose worker digests each chunk
//                                  while the next is read
//   md5_wine_probe verify FILE     as the window's Verify: a look at the
//                                  message queue before a chunk once 10 ms
//                                  have passed since one found it empty, the
//                                  read, the digester, the progress bar moved
//                                  at each whole percent
//   md5_wine_probe everychunk FILE the same with the empty message loop run
//                                  before every chunk, as the window did
//                                  before it looked now and then
//   md5_wine_probe peek COUNT      the empty message loop alone, COUNT times
//   md5_wine_probe wait COUNT      a wait on an event that is not set, COUNT
//                                  times: under Wine one round trip to its
//                                  server, which each PeekMessageW makes too
//   md5_wine_probe progress COUNT  the progress bar moved COUNT times, each
//                                  move painted by the message loop after it
// After FILE, `sha256` digests in SHA-256 through the system's engine (CNG)
// instead of MD5, as the check page does for a SHA-256 in 应为.
// Each prints one line: seconds, then what the mode counts, then the digest.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>

#include "core/chunk_digester.h"
#include "core/commands.h"
#include "core/digest_kind.h"
#include "core/stream_digest.h"

namespace {

constexpr DWORD ChunkSize = core::TChunkDigester::ChunkSize;

enum class TMode { Read, Digest, Pipelined, Verify, EveryChunk };

double Now() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// As the window's ProcessMessages: every message pending, none waited for.
void ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// As the window's ProcessMessages while a command runs: after a look that
// found the queue empty, none for the next 10 ms.
void ProcessMessagesNowAndThen() {
  static double lastEmpty = -1;
  const double now = Now();
  if (lastEmpty >= 0 && now - lastEmpty < 0.010) {
    return;
  }
  bool dispatched = false;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    dispatched = true;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  lastEmpty = dispatched ? -1 : Now();
}

// A shown window of the thread with a progress bar of the window's size
// (0 to 100, as the window sets it), so that the thread has a message queue,
// its loop asks the display driver for input as the program's does, and a
// move of the bar is painted. Gives the bar.
HWND MakeWindow() {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&classes);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"MarluneMD5Probe";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"probe", WS_OVERLAPPEDWINDOW, 0, 0,
                                420, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
  HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 8, 32, 377, 25,
                             window, nullptr, windowClass.hInstance, nullptr);
  SendMessageW(bar, PBM_SETRANGE32, 0, 100);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  ProcessMessages();
  return bar;
}

bool ReadChunk(HANDLE file, std::uint8_t* buffer, DWORD length) {
  DWORD got = 0;
  if (ReadFile(file, buffer, length, &got, nullptr) == FALSE || got != length) {
    std::fprintf(stderr, "read failed (error %lu, %lu of %lu bytes)\n", GetLastError(), got,
                 length);
    return false;
  }
  return true;
}

// The file read in 16 KiB chunks, as many as its size asks, as the window's
// file digest reads it.
int ReadFileThrough(const wchar_t* path, TMode mode, core::TDigestKind kind) {
  const bool shown = mode == TMode::Verify || mode == TMode::EveryChunk;
  const HWND bar = shown ? MakeWindow() : nullptr;
  const auto buffer = std::make_unique<std::uint8_t[]>(ChunkSize);
  const double start = Now();
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  LARGE_INTEGER size;
  GetFileSizeEx(file, &size);
  const std::int64_t total = size.QuadPart;
  const std::unique_ptr<core::TStreamDigest> digest = core::MakeStreamDigest(kind);
  // The window's digester starts its worker for a file of more than 64 chunks.
  std::optional<core::TChunkDigester> digester;
  if (mode == TMode::Pipelined || shown) {
    digester.emplace(total, core::TChunkDigester::DefaultSpinTime, kind);
  }
  std::int64_t remaining = total;
  std::int32_t lastPosition = 0;
  std::uint64_t reads = 0;
  while (remaining > 0) {
    const DWORD length = remaining > ChunkSize ? ChunkSize : static_cast<DWORD>(remaining);
    if (mode == TMode::Verify) {
      ProcessMessagesNowAndThen();
    } else if (mode == TMode::EveryChunk) {
      ProcessMessages();
    }
    std::uint8_t* target = digester ? digester->NextBuffer() : buffer.get();
    if (!ReadChunk(file, target, length)) {
      return 1;
    }
    ++reads;
    remaining -= length;
    if (digester) {
      digester->Submit(length);
    } else if (mode == TMode::Digest) {
      digest->Update(target, length);
    }
    if (bar != nullptr) {
      const std::int32_t position = core::ProgressValue(total - remaining, total);
      if (position > lastPosition) {
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
        lastPosition = position;
      }
    }
  }
  CloseHandle(file);
  const std::string hex = (digester ? digester->Finish() : digest->Finish()).Hex();
  const double seconds = Now() - start;
  std::printf("%.6f %llu reads %s\n", seconds, static_cast<unsigned long long>(reads),
              mode == TMode::Read ? "-" : hex.c_str());
  return 0;
}

int PeekLoop(unsigned long count) {
  MakeWindow();
  const double start = Now();
  for (unsigned long i = 0; i < count; ++i) {
    ProcessMessages();
  }
  std::printf("%.6f %lu loops -\n", Now() - start, count);
  return 0;
}

int WaitLoop(unsigned long count) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const double start = Now();
  for (unsigned long i = 0; i < count; ++i) {
    WaitForSingleObject(event, 0);
  }
  std::printf("%.6f %lu waits -\n", Now() - start, count);
  CloseHandle(event);
  return 0;
}

// The bar runs from 1 to 100 over and over, every position a change, as in a
// Verify; the loop after each move is where the window paints it.
int ProgressLoop(unsigned long count) {
  const HWND bar = MakeWindow();
  const double start = Now();
  for (unsigned long i = 0; i < count; ++i) {
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(i % 100 + 1), 0);
    ProcessMessages();
  }
  std::printf("%.6f %lu moves -\n", Now() - start, count);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool sha256 = argc == 4 && std::wstring(argv[3]) == L"sha256";
  if (argc != 3 && !sha256) {
    std::fprintf(stderr,
                 "usage: md5_wine_probe read|digest|pipelined|verify|everychunk FILE [sha256]"
                 " | peek|wait|progress COUNT\n");
    return 2;
  }
  const std::wstring mode = argv[1];
  const core::TDigestKind kind = sha256 ? core::TDigestKind::Sha256 : core::TDigestKind::Md5;
  if (mode == L"read") {
    return ReadFileThrough(argv[2], TMode::Read, kind);
  }
  if (mode == L"digest") {
    return ReadFileThrough(argv[2], TMode::Digest, kind);
  }
  if (mode == L"pipelined") {
    return ReadFileThrough(argv[2], TMode::Pipelined, kind);
  }
  if (mode == L"verify") {
    return ReadFileThrough(argv[2], TMode::Verify, kind);
  }
  if (mode == L"everychunk") {
    return ReadFileThrough(argv[2], TMode::EveryChunk, kind);
  }
  const unsigned long count = std::wcstoul(argv[2], nullptr, 10);
  if (mode == L"peek") {
    return PeekLoop(count);
  }
  if (mode == L"wait") {
    return WaitLoop(count);
  }
  if (mode == L"progress") {
    return ProgressLoop(count);
  }
  std::fprintf(stderr, "no mode %ls\n", argv[1]);
  return 2;
}
