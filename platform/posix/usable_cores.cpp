// The cores of the process's affinity mask, by sched_getaffinity.
#include "platform/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace platform {

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) {
      return static_cast<unsigned>(count);
    }
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
