// Reading UTF-8 one code point at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The length in bytes of the UTF-8 sequence at the start of `text`, with its
// code point in `codePoint`; 0 when the bytes there are no valid UTF-8
// (overlong forms, surrogates, values above U+10FFFF, cut sequences, stray
// continuation bytes) or `text` is empty.
std::size_t Utf8SequenceAt(std::string_view text, char32_t& codePoint);

}  // namespace platform
