// Text in the user's 8-bit code page.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `bytes` read as text of the user's ANSI code page (936, GBK, on a Chinese
// Windows), as UTF-8. On POSIX a name is bytes whatever it holds, so the bytes
// come back unchanged there.
std::string AnsiToUtf8(std::string_view bytes);

}  // namespace platform
