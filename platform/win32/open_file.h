// What an open file's handle tells of it, asked of the handle the reader
// holds rather than of the name again: under Wine every open is a round trip
// to its server.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/file_identity.h"

namespace platform {

// Which file the handle holds: its volume and its number there; unknown
// where the file system numbers no files.
TFileIdentity IdentityOf(HANDLE handle);

// The file's path as the file system spells it, where it differs from
// `full` (a full path of the file) only by case: a link, a short name or a
// drive letter mapped elsewhere leaves the path the user knows. Nothing
// where the system does not tell.
std::optional<std::wstring> SpellingOf(HANDLE handle, const std::wstring& full);

}  // namespace platform
