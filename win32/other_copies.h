// Copies of the program started together. Explorer starts one copy for each
// file of a selection that its context menu's verb is chosen for; all but
// the first hand their names to the first one's window, which opens them as
// one drop, and end without a window of their own.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace win32 {

// Marks this copy as running for as long as the mark lives: a mutex of the
// session, named, which every copy opens.
class TRunningMark {
 public:
  TRunningMark();
  ~TRunningMark();
  TRunningMark(const TRunningMark&) = delete;
  TRunningMark& operator=(const TRunningMark&) = delete;

  // Whether another copy had made the mark: one is running, or starting.
  bool OthersRunning() const { return Others; }

 private:
  HANDLE Mutex = nullptr;
  bool Others = false;
};

// Hands the names to the window of a copy that runs, waiting up to `wait`
// milliseconds for a copy that is still starting to make its window. False
// when no window took them: none came, or the one found is closing.
bool HandOverNames(const std::vector<std::string>& names, DWORD wait);

// The names in a WM_COPYDATA that HandOverNames sent; none for any other.
std::optional<std::vector<std::string>> HandedOverNames(const COPYDATASTRUCT& data);

}  // namespace win32
