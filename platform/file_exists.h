// Whether a path names a file that the window may open and read.
#pragma once

#include <string>

namespace platform {

// True when the path, links followed, names a regular file. Folders, named
// pipes, sockets and devices count as missing: opening or reading one could
// block the window or never end. An empty path names nothing.
bool FileExists(const std::string& path);

}  // namespace platform
