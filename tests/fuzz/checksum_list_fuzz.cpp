// libFuzzer target for the check page's readers. The fuzz input is read whole
// as a checksum list, and as the 应为 field; then, cut at its first NUL byte,
// as a folder and a path for the path rules of both styles. Under ASan a read
// outside the input, or any crash, ends the run, and so does a broken
// property:
//
// - Every line gives at most one entry or one error, in the order of the
//   lines; an entry's name is not empty, holds no NUL and is no longer than
//   MaxNameLength, and an error's message starts with its line number.
// - Round trip: the entries of any list, written back with WriteChecksumList,
//   read again without an error, to the same names and digests in the same
//   order, one line each.
// - As the bytes of a list's file, the input is refused as no text only when
//   it holds a NUL byte and no UTF-16 byte-order mark; other bytes without
//   that mark are the text as they are, and a UTF-16 list's text, its UTF-8
//   form, holds every property above too.
// - The field gives a digest or a problem, never both and never neither, and
//   a name only with a digest.
// - A path made relative to a folder leads back to itself: resolved against
//   that folder and made relative again, it is the same name (on Windows with
//   '/' read as '\').
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/checksum_list.h"
#include "core/expected_digest.h"
#include "core/list_paths.h"

namespace {

[[noreturn]] void Fail(const char* what, std::size_t line) {
  std::fprintf(stderr, "checksum_list_fuzz: %s (line %zu)\n", what, line);
  std::abort();
}

void CheckList(std::string_view bytes) {
  const core::TChecksumList list = core::ParseChecksumList(bytes);

  // Entries and errors merged by line number: strictly rising means no line
  // gave two results, and none went backwards.
  std::size_t entry = 0;
  std::size_t error = 0;
  std::size_t lastLine = 0;
  while (entry < list.Entries.size() || error < list.Errors.size()) {
    const bool takeEntry = error == list.Errors.size() ||
                           (entry < list.Entries.size() &&
                            list.Entries[entry].LineNumber < list.Errors[error].LineNumber);
    const std::size_t line =
        takeEntry ? list.Entries[entry++].LineNumber : list.Errors[error++].LineNumber;
    if (line <= lastLine) {
      Fail("line numbers do not rise", line);
    }
    lastLine = line;
  }
  for (const core::TChecksumEntry& e : list.Entries) {
    if (e.Name.empty() || e.Name.find('\0') != std::string::npos ||
        e.Name.size() > core::MaxNameLength) {
      Fail("an entry's name no list can hold", e.LineNumber);
    }
  }
  for (const core::TChecksumListError& e : list.Errors) {
    const std::string prefix = "第 " + std::to_string(e.LineNumber) + " 行：";
    if (!e.Message.starts_with(prefix) || e.Message.size() == prefix.size()) {
      Fail("an error's message", e.LineNumber);
    }
  }

  const std::string written = core::WriteChecksumList(list.Entries);
  const core::TChecksumList again = core::ParseChecksumList(written);
  if (!again.Errors.empty()) {
    std::fprintf(stderr, "checksum_list_fuzz: %s\n", again.Errors[0].Message.c_str());
    Fail("a written list does not read back", again.Errors[0].LineNumber);
  }
  if (again.Entries.size() != list.Entries.size()) {
    Fail("a written list reads back with another number of entries", 0);
  }
  for (std::size_t i = 0; i < list.Entries.size(); ++i) {
    if (again.Entries[i].Name != list.Entries[i].Name ||
        again.Entries[i].Digest != list.Entries[i].Digest) {
      Fail("a written entry reads back otherwise", list.Entries[i].LineNumber);
    }
    if (again.Entries[i].LineNumber != i + 1) {
      Fail("a written entry is not on a line of its own", list.Entries[i].LineNumber);
    }
  }
}

void CheckField(std::string_view field) {
  const core::TExpectedDigest expected = core::ParseExpectedDigest(field);
  if (expected.Digest.has_value() == !expected.Problem.empty()) {
    Fail("the field gives a digest and a problem, or neither", 0);
  }
  if (!expected.Digest && !expected.Name.empty()) {
    Fail("the field gives a name without a digest", 0);
  }
}

std::string ReadAsBackslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') {
      c = '\\';
    }
  }
  return path;
}

void CheckPaths(std::string_view folder, std::string_view path) {
  for (const core::TPathStyle style : {core::TPathStyle::Posix, core::TPathStyle::Windows}) {
    (void)core::FolderOf(path, style);
    const std::string relative = core::RelativeToFolder(folder, path, style);
    if (relative == path) {
      continue;
    }
    if (relative.empty() || !path.ends_with(relative)) {
      Fail("a relative path is not the end of the path", 0);
    }
    std::string back =
        core::RelativeToFolder(folder, core::ResolveListedName(folder, relative, style), style);
    std::string expected = relative;
    if (style == core::TPathStyle::Windows) {
      back = ReadAsBackslashes(back);
      expected = ReadAsBackslashes(expected);
    }
    if (back != expected) {
      std::fprintf(stderr, "checksum_list_fuzz: %s from %s gives %s back\n", relative.c_str(),
                   std::string(folder).c_str(), back.c_str());
      Fail("a relative path does not lead back to itself", 0);
    }
  }
}

void CheckListFile(std::string_view bytes) {
  const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  const std::optional<std::string> text = core::ListText(std::string(bytes));
  if (!text) {
    if (utf16 || bytes.find('\0') == std::string_view::npos) {
      Fail("a list's file refused as no text", 0);
    }
    return;
  }
  if (!utf16) {
    if (*text != bytes) {
      Fail("a list's file that is not UTF-16 is read otherwise", 0);
    }
    return;
  }
  if (!text->starts_with("\xEF\xBB\xBF")) {
    Fail("a UTF-16 list's text has no UTF-8 mark", 0);
  }
  CheckList(*text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckList(bytes);
  CheckListFile(bytes);
  CheckField(bytes);
  const std::size_t cut = bytes.find('\0');
  if (cut != std::string_view::npos) {
    CheckPaths(bytes.substr(0, cut), bytes.substr(cut + 1));
  }
  return 0;
}
