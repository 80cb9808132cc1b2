// File names made safe to show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A file name as the log and messages show it. File names are bytes: valid
// UTF-8 stays as it is, while control characters, the Unicode line and
// paragraph separators and bytes that are not UTF-8 are written as escapes
// (\n, \r, \t, \xNN, \u2028; on Windows, whose names hold no control
// characters and whose folders are separated by backslashes, \xNN stands for
// \n, \r and \t too), so a name always stands on one line, shows what it
// holds, and can never look like a further entry. A name that needs an
// escape, or holds a backslash that would read as a whole one ("\xe9" but
// not "\xyz"), also has each backslash written as \\; a plain name stays
// exactly as it is. So no two names are shown alike.
std::string DisplayName(std::string_view name);

// The name that DisplayName showed as `shown`. A backslash that starts no
// escape stands for itself.
std::string UnescapeDisplayName(std::string_view shown);

// DisplayName with the middle cut out of a name longer than `maxCharacters`,
// so that a message box stays on the screen.
std::string ShortDisplayName(std::string_view name, std::size_t maxCharacters);

}  // namespace platform
