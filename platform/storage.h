// What the storage under a file is like.
#pragma once

#include <string>

namespace platform {

// Whether the storage that holds `path` reads several files at once slower
// than one after another: a disk that seeks (on Linux a rotational one, on
// Windows one that reports a seek penalty). Not known counts as no: most
// storage today is solid state, and a network share or a RAM disk has no
// heads to move.
bool IncursSeekPenalty(const std::string& path);

}  // namespace platform
