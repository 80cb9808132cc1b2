// File names made safe to show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A file name as the log and messages show it. File names are bytes: valid
// UTF-8 stays as it is, while control characters, the Unicode line and
// paragraph separators and bytes that are not UTF-8 are written as escapes
// (\n, \r, \t, \xNN, \u2028), so a name always stands on one line, shows what
// it holds, and can never look like a further entry.
std::string DisplayName(std::string_view name);

// DisplayName with the middle cut out of a name longer than `maxCharacters`,
// so that a message box stays on the screen.
std::string ShortDisplayName(std::string_view name, std::size_t maxCharacters);

}  // namespace platform
