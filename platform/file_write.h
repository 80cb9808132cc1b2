// Writing a whole file at once.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The file could not be written. The message names the file, made absolute,
// and the cause.
class EFWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes `path` a regular file holding exactly `bytes`, replacing what it held.
// The bytes go to a new file beside it, flushed to the disk and then renamed
// over it, so the file holds either all of the old bytes or all of the new:
// a full disk or a failure halfway leaves the old file as it was, and no
// trace of the new one. A symbolic link is followed: its target is replaced
// and the link stays. The new file keeps the old one's permissions (a new
// one gets the default). Throws EFWriteError ("Cannot write file \"...\".
// <cause>") when it cannot be created, written, flushed or renamed: a list
// that was cut short must not pass for saved.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// The file WriteWholeFile would replace for `path`: the target of a symbolic
// link (of a chain of them), else `path` itself. For the prompt that asks
// whether to replace it.
std::string WriteTarget(const std::string& path);

// What every whole-file write asks before each write, so tests can fill the
// disk: given the bytes written so far, true makes the write fail as a full
// disk does. An empty function writes as the disk allows.
using WriteFault = std::function<bool(std::uint64_t written)>;
void SetWriteFault(WriteFault fault);

}  // namespace platform
