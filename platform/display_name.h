// File names made safe to show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Whose names are shown. POSIX names are bytes that may hold anything but
// '/' and NUL; Windows names are UTF-16 (carried here as UTF-8, an unpaired
// surrogate as its three-byte form) and their backslashes separate folders.
enum class TNameStyle { Posix, Windows };

#ifdef _WIN32
inline constexpr TNameStyle NativeNameStyle = TNameStyle::Windows;
#else
inline constexpr TNameStyle NativeNameStyle = TNameStyle::Posix;
#endif

// A file name as the log and messages show it, so that a name always stands
// on one line, shows what it holds, and can never look like a further entry
// or like another name. Valid UTF-8 stays as it is; control characters, the
// Unicode line and paragraph separators, Unicode's format characters (the
// bidirectional controls, the zero-width characters, the byte-order mark and
// the rest of category Cf) and bytes that are not UTF-8 are written as
// escapes.
//
// POSIX: \n, \r, \t, \xNN, \u202e and, beyond U+FFFF, \U000e0041. A name that
// needs an escape, or holds a backslash that would read as a whole one
// ("\xe9" but not "\xyz"), also has each backslash written as \\, as md5sum
// does; a plain name stays exactly as it is. So no two names are shown alike.
//
// Windows: a backslash is a separator and is shown as typed, always. An
// escape there is written between '<' and '>', which no Windows name holds,
// so no folder's name looks like one: a character as <U+202E> (an unpaired
// surrogate <U+D800>, a control character <U+000A>), and a stray byte that
// came with a typed or listed text that is not UTF-8 as <0xE9>.
std::string DisplayName(std::string_view name, TNameStyle style = NativeNameStyle);

// The name that DisplayName showed as `shown` in the POSIX style. A backslash
// that starts no escape stands for itself.
std::string UnescapeDisplayName(std::string_view shown);

// DisplayName with the middle cut out of a name longer than `maxCharacters`,
// so that a message box stays on the screen.
std::string ShortDisplayName(std::string_view name, std::size_t maxCharacters,
                             TNameStyle style = NativeNameStyle);

}  // namespace platform
