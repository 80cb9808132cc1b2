// The parts of the Windows window's Verify, each timed alone under Wine, so
// bench/windows_bench.sh can say where its time goes: Wine's file reads, the
// engine, and the PeekMessageW loop the window runs before every chunk.
//   md5_wine_probe read FILE      16 KiB ReadFile calls, no digest
//   md5_wine_probe digest FILE    the same reads, each chunk digested
//   md5_wine_probe verify FILE    as Verify runs: an empty message loop
//                                 before each chunk, then the read and digest
//   md5_wine_probe peek COUNT     the empty message loop alone, COUNT times
//   md5_wine_probe wait COUNT     a wait on an event that is not set, COUNT
//                                 times: under Wine one round trip to its
//                                 server, which each PeekMessageW makes too
// Each prints one line: seconds, then what the mode counts, then the digest.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

#include "digest/md5.h"

namespace {

constexpr DWORD ChunkSize = 16384;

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

// A window of the thread, so that it has a message queue and its loop asks
// the display driver for input as the program's does.
HWND MakeWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"MarluneMD5Probe";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"probe", WS_OVERLAPPEDWINDOW, 0, 0,
                                200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
  ProcessMessages();
  return window;
}

int ReadFileThrough(const wchar_t* path, bool digest, bool dispatch) {
  if (dispatch) {
    MakeWindow();
  }
  const auto buffer = std::make_unique<std::uint8_t[]>(ChunkSize);
  const double start = Now();
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  md5::TDigestContext context;
  md5::DigestInit(context);
  std::uint64_t reads = 0;
  for (;;) {
    if (dispatch) {
      ProcessMessages();
    }
    DWORD got = 0;
    if (ReadFile(file, buffer.get(), ChunkSize, &got, nullptr) == FALSE) {
      std::fprintf(stderr, "read failed (error %lu)\n", GetLastError());
      return 1;
    }
    if (got == 0) {
      break;
    }
    ++reads;
    if (digest) {
      md5::DigestUpdate(context, buffer.get(), got);
    }
  }
  CloseHandle(file);
  md5::TDigest result;
  md5::DigestFinal(context, result);
  const double seconds = Now() - start;
  std::printf("%.6f %llu reads %s\n", seconds, static_cast<unsigned long long>(reads),
              digest ? md5::DigestToHex(result).c_str() : "-");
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: md5_wine_probe read|digest|verify FILE | peek|wait COUNT\n");
    return 2;
  }
  const std::wstring mode = argv[1];
  if (mode == L"read") {
    return ReadFileThrough(argv[2], false, false);
  }
  if (mode == L"digest") {
    return ReadFileThrough(argv[2], true, false);
  }
  if (mode == L"verify") {
    return ReadFileThrough(argv[2], true, true);
  }
  if (mode == L"peek") {
    return PeekLoop(std::wcstoul(argv[2], nullptr, 10));
  }
  if (mode == L"wait") {
    return WaitLoop(std::wcstoul(argv[2], nullptr, 10));
  }
  std::fprintf(stderr, "no mode %ls\n", argv[1]);
  return 2;
}
