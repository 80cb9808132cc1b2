// Paths as messages show them.
#pragma once

#include <string>

namespace platform {

// The path made absolute against the current folder, for messages: a relative
// path alone does not tell the user which file was meant.
std::string AbsolutePath(const std::string& path);

// An absolute path as the file system spells it. Where names are told apart
// without regard to case (Windows), each part is given as the file system
// holds it ("x64\安装包.exe" for "X64\安装包.EXE"), so that one file has one
// spelling, and a list that names it works where case tells names apart.
// Anything else, and a path that names nothing, is given back as it is.
std::string StoredSpelling(const std::string& path);

}  // namespace platform
