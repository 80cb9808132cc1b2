// Whether a path names a file that the window may open and read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_identity.h"

namespace platform {

// What a path names, links followed.
enum class TFileKind {
  Regular,
  Missing,  // nothing, or an empty path
  Folder,
  Other,  // a named pipe, a socket, a device
};

// Throws EFOpenError when the system cannot look the path up at all: a name
// longer than the system allows, a folder on the way that may not be
// searched, or links that lead round in a loop. Then nobody can tell whether
// the file is there, and skipping it without a word would hide the user's
// file.
TFileKind ProbeFile(const std::string& path);
// The same, with the size of a regular file in `size` (0 for anything else).
TFileKind ProbeFile(const std::string& path, std::int64_t& size);
// The same, with which file a regular file is in `identity` where the system
// tells (unknown for anything else). Had without opening the file's data, so
// that a file another program holds exclusively is still told, and the probe
// keeps nobody out.
TFileKind ProbeFile(const std::string& path, std::int64_t& size, TFileIdentity& identity);

// True when the path names a regular file. Folders, named pipes, sockets and
// devices count as missing: opening or reading one could block the window or
// never end.
inline bool FileExists(const std::string& path) {
  return ProbeFile(path) == TFileKind::Regular;
}

}  // namespace platform
