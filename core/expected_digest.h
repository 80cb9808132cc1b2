// The check page's expected-digest field: what a typed or pasted digest, a
// line of a list or the output of a Windows tool (certutil, Get-FileHash)
// gives, and what the clipboard offers the field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/check_result.h"
#include "core/digest_value.h"

namespace core {

// The page's 应为 field: the hexadecimal digits of a digest of the lists' kind
// in either case, or a line pasted from a list (text, binary or tag form),
// with blanks around it. A pasted line gives its name too.
struct TExpectedDigest {
  std::optional<TDigestValue> Digest;  // empty when the field holds none
  std::string Name;                    // from a pasted line; empty otherwise
  std::string Problem;                 // for the user, when there is no digest
};
TExpectedDigest ParseExpectedDigest(std::string_view field);

// What the clipboard's text offers the expected-digest field: the text to put
// there (empty for none: not a digest the field takes) and the note under
// the field that says where it came from, or why a digest was not taken.
struct TClipboardDigest {
  std::string Field;
  std::string Note;
  TNoteKind NoteKind = TNoteKind::Problem;  // a digest taken is a hint
};
TClipboardDigest ClipboardDigest(std::string_view text);

}  // namespace core
