// Whether a path names a file that the window may open and read.
#pragma once

#include <string>

namespace platform {

// True when the path, links followed, names a regular file. Folders, named
// pipes, sockets and devices count as missing: opening or reading one could
// block the window or never end. An empty path names nothing.
// Throws EFOpenError when the system cannot look the path up at all: a name
// longer than the system allows, or a folder on the way that may not be
// searched. Then nobody can tell whether the file is there, and skipping it
// without a word would hide the user's file.
bool FileExists(const std::string& path);

}  // namespace platform
