// What the text of a path box names. People paste paths as other programs
// copy them: Explorer's "复制为路径" puts the path in double quotes, and some
// file managers copy a file as a file:// URL.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/list_paths.h"

namespace core {

// The local file that a file:// URL names, its percent escapes decoded:
// "file:///a/b%20c" and "file://localhost/a/b%20c" give "/a/b c". On Windows
// "file:///C:/a/b" gives "C:\a\b" and "file://server/share/a" the share's
// "\\server\share\a". Empty for anything else: another scheme, a file on
// another host (on POSIX), or a name holding a NUL byte, at which the system
// would cut it and open another file.
std::string FileNameFromUri(std::string_view uri, TPathStyle style);

// The text of a path box up to its first NUL. No name holds one, and the
// system would end the name there, so that a file would be read under
// another name than the one logged; the Windows edit control cuts a pasted
// text there too, and a Qt box hands the NUL on.
std::string_view PathBoxText(std::string_view text);

// Whether a path names something on the disk (a file, a folder, anything).
using TPathExists = std::function<bool(const std::string& path)>;

// The path that a box's text, up to a NUL, stands for. Text that names
// something on the disk is taken as it is, whatever it looks like. Otherwise,
// text that is one pair of double quotes round a name (blanks and line ends
// around them allowed) stands for the name inside, and a file:// URL for its
// file; anything else is taken as it is.
std::string PathInBox(std::string_view text, TPathStyle style, const TPathExists& exists);

// Whether a path names something on the disk. A path that cannot be looked
// up (a folder on the way that may not be searched) counts as there: it is
// taken as typed, and reading it says why it cannot be read.
bool NamesSomething(const std::string& path);

// The same against the file system.
std::string PathInBox(std::string_view text, TPathStyle style = NativePathStyle);

}  // namespace core
