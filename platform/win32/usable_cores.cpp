// The cores of the process's affinity mask, by GetProcessAffinityMask: those
// of its processor group, which is as many as a process is given unless it
// asks for more.
#include "platform/usable_cores.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

namespace platform {

unsigned UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
