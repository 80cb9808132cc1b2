// Checksum lists as md5sum reads and writes them.
//
// A list is bytes, and so are its names: nothing here assumes UTF-8. The
// reader takes what `md5sum -c` takes (text, binary and tagged lines, the
// escaped names of names holding a backslash or a line break) and tells for
// every other line what is wrong with it; the writer writes what md5sum
// writes, so `md5sum -c` checks a list saved by the page.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/digest_kind.h"
#include "core/digest_value.h"
#include "core/list_paths.h"

namespace core {

// How a line gave its entry: `DIGEST  name` (text), `DIGEST *name` (binary),
// `SHA256 (name) = DIGEST` (tag), `DIGEST name` (BSD's `md5 -r`, reversed).
// md5sum reads text and binary the same way on Linux, and so does the page;
// the form is kept only as a record of the line.
enum class TEntryForm { Text, Binary, Tag, Reversed };

struct TChecksumEntry {
  std::string Name;  // the name as bytes, escapes undone
  TDigestValue Digest;
  TEntryForm Form = TEntryForm::Text;  // beside the digest, where it packs best
  std::size_t LineNumber = 0;          // 1-based; 0 for an entry that came from no list
};

struct TChecksumListError {
  std::size_t LineNumber = 0;  // 1-based
  std::string Message;         // for the user, with the line number: "第 3 行：…"
};

struct TChecksumList {
  std::vector<TChecksumEntry> Entries;
  std::vector<TChecksumListError> Errors;
  // The lines came inside a PGP signed message, whose signature was skipped,
  // not checked.
  bool Signed = false;
};

// A line longer than this (in bytes, its line end not counted) is refused
// unread: no list line is that long, and a file taken for a list by mistake
// should give a short error, not a name of megabytes.
inline constexpr std::size_t MaxLineLength = 64 * 1024;

// The longest name, in bytes, that a list may hold. Escaping at most doubles a
// name, and the written line adds the escape mark, the digits of the longest
// kind and two blanks, so every name read can be written back on a line that
// is read again.
inline constexpr std::size_t MaxNameLength = (MaxLineLength - 3 - 2 * MaxDigestBytes) / 2;

// One line of a list: its entry, or what is wrong with it.
struct TChecksumLine {
  std::optional<TChecksumEntry> Entry;
  std::string Problem;  // for the user, without the line number
};

// Which of md5sum's two untagged forms a list's lines are in: `digest  name`
// (standard) or `digest name` (reversed, BSD's `md5 -r`). Its first untagged
// line decides.
enum class TLineForm { Unknown, Standard, Reversed };

// One line, not blank and without its line end, read as ParseChecksumList
// reads each: its kind is its tag's or its digest's length's. `form` is the
// list's so far, and the line may decide it. The entry's line number is left
// 0.
TChecksumLine ParseChecksumLine(std::string_view line, TLineForm& form);
// A line on its own, such as a pasted one: it decides its form.
TChecksumLine ParseChecksumLine(std::string_view line);

// Why `field` is not a digest of exactly the kind's hexadecimal digits, for
// the user; "" when it is one.
std::string DigestProblem(std::string_view field, TDigestKind kind);
// Why `field` is not a digest of any kind's hexadecimal digits; "" when it is
// one (its kind is then KindOfDigits(field.size())).
std::string AnyKindDigestProblem(std::string_view field);

// The digest that `digits`, exactly the kind's hexadecimal digits in either
// case, spell.
TDigestValue DigestOfDigits(std::string_view digits, TDigestKind kind);

// Reads a whole list, each line in its own kind: lists of md5sum, sha1sum,
// sha256sum and the rest, BSD's tagged and one-blank lines, a list mixing
// them. Blank lines and lines starting with '#' are skipped; a UTF-8
// byte-order mark at the start, CR LF and LF line ends and either case of
// hexadecimal digits are taken. A PGP signed list (Debian's and Ubuntu's) is
// read for its signed lines; its headers and its signature are skipped. Every other line that is no
// entry gives one error, and reading goes on with the next line. Time and memory are linear in the
// size of the list.
TChecksumList ParseChecksumList(std::string_view bytes);

// A list's bytes as the text the reader takes. A list that starts with a
// UTF-16 byte-order mark, little- or big-endian (Notepad's "Unicode", the `>`
// of Windows PowerShell 5), is turned into UTF-8 behind a UTF-8 byte-order
// mark, so that it is UTF-8 throughout on Windows too: a surrogate pair gives
// its character, an unpaired surrogate its three-byte form, as a Windows name
// is carried, and an odd last byte U+FFFD. Other bytes come back as they are.
// Nothing for bytes that are no text: a NUL byte with no UTF-16 mark (a UTF-16
// list without one, or a file taken for a list by mistake), which would give
// an error on every line.
std::optional<std::string> ListText(std::string bytes);

// Whether a list's text may be checked line by line: any text up to a
// megabyte; a longer one only if no more than half of the lines of its first
// megabyte that are not blank or comments fail to read as entries.
bool LooksLikeAList(std::string_view text);

// Turns text of the user's 8-bit code page into UTF-8.
using TCodePageDecoder = std::function<std::string(std::string_view)>;

// A list's bytes as a Windows program reads them: a list that starts with a
// UTF-8 byte-order mark is UTF-8 throughout, and so is each line that is valid
// UTF-8; a line that is not (a list written by an older tool in GBK, say) is
// taken as text of the user's code page and turned into UTF-8 by
// `fromCodePage`. Line ends are kept.
std::string ListTextAsUtf8(std::string_view bytes, const TCodePageDecoder& fromCodePage);

// Why no list can hold `name`: it is empty, holds a NUL byte or is longer
// than MaxNameLength. Empty when a list can hold it.
std::string UnlistableReason(std::string_view name);

// The list as md5sum (sha256sum...) writes it in text mode, each entry in its
// digest's kind: "digest  name\n" with lowercase
// digits, and a name holding a backslash, a line feed or a carriage return
// written escaped behind a leading backslash. A Windows list writes its
// backslashes plain: they separate folders there, and the Windows tools read
// them so; only a line break, which no Windows name holds, is escaped. Forms
// and line numbers are not written. Throws std::invalid_argument for a name no
// list can hold: empty, holding a NUL byte, or longer than MaxNameLength.
std::string WriteChecksumList(std::span<const TChecksumEntry> entries,
                              TPathStyle style = TPathStyle::Posix);

}  // namespace core
