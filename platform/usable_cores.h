// The processors this process may run on: what its affinity allows, as
// `taskset` or Windows' start /affinity set it, not every core the machine
// has. At least 1.
#pragma once

namespace platform {

unsigned UsableCores();

}  // namespace platform
