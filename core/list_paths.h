// Where the names of a checksum list point, by the rules of either front end's
// paths. Purely lexical: nothing here looks at the file system, so symbolic
// links and ".." are taken as written, and no name is ever resolved by guess.
#pragma once

#include <string>
#include <string_view>

#include "platform/display_name.h"

namespace core {

// POSIX: '/' only, absolute from '/'. Windows: '\\' and '/' both separate;
// absolute are "C:\...", "\\server\share\..." and the "\\?\" and "\\.\" forms;
// "\dir" is from the root of the folder's drive and "C:dir" from the current
// folder of drive C. Windows names compare without regard to ASCII case. The
// same two systems whose names the platform shows, so a list's style is also
// the style its names are shown in.
using TPathStyle = platform::TNameStyle;
inline constexpr TPathStyle NativePathStyle = platform::NativeNameStyle;

// Whether a path names its file wherever one stands: from "/" on POSIX; with a
// drive and its root, a share or a device on Windows ("C:dir" and "\dir"
// depend on a current folder, so they are not).
bool IsFullPath(std::string_view path, TPathStyle style);

// The folder a file lies in, kept whole at a root: "/a/list.md5" gives "/a",
// "/list.md5" gives "/", "C:\list.md5" gives "C:\", and a bare name gives ""
// (the current folder).
std::string FolderOf(std::string_view path, TPathStyle style);

// The file a list's entry names. Run in the list's folder, as one runs
// `md5sum -c`, an absolute name is taken as it is and a relative one from
// that folder; an empty folder leaves the name as it is. On Windows "\dir"
// takes the folder's drive or share, "C:dir" is joined when the folder is on
// drive C and kept otherwise, and the joined part's '/' become '\\' (the
// "\\?\" form takes no other separator).
std::string ResolveListedName(std::string_view folder, std::string_view name, TPathStyle style);

// `path` as a list saved in `folder` names it: the part below the folder when
// the path lies under it, written as in `path`; otherwise `path` unchanged. A
// path that would leave the folder again through ".." is kept as it is.
std::string RelativeToFolder(std::string_view folder, std::string_view path, TPathStyle style);

}  // namespace core
