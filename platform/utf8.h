// Reading UTF-8 one code point at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The length in bytes of the UTF-8 sequence at the start of `text`, with its
// code point in `codePoint`; 0 when the bytes there are no valid UTF-8
// (overlong forms, surrogates, values above U+10FFFF, cut sequences, stray
// continuation bytes) or `text` is empty.
std::size_t Utf8SequenceAt(std::string_view text, char32_t& codePoint);

// Appends the UTF-8 bytes of `codePoint`; a surrogate gets the three-byte
// form Windows names are carried in.
void AppendUtf8(std::string& text, char32_t codePoint);

// UTF-16 code units as UTF-8, as a Windows name is carried (Narrow in
// platform/win32/wide_path.h): a surrogate pair gives its one character, an
// unpaired surrogate its three-byte form (ED A0 80 for U+D800), so that text
// that is not well formed keeps what it holds.
std::string Utf8OfUtf16(std::u16string_view text);

}  // namespace platform
