// Where a list's names point, by the lexical path rules of either system.
#include "core/list_paths.h"

#include <cstddef>
#include <vector>

#include "core/ascii_text.h"

namespace core {
namespace {

bool IsSeparator(char c, TPathStyle style) {
  return c == '/' || (style == TPathStyle::Windows && c == '\\');
}

bool IsLetter(char c) {
  return UpperAscii(c) >= 'A' && UpperAscii(c) <= 'Z';
}

bool SameComponent(std::string_view a, std::string_view b, TPathStyle style) {
  if (style == TPathStyle::Posix) {
    return a == b;
  }
  return EqualNoCase(a, b);
}

enum class TRootKind {
  None,         // relative: "dir\name"
  Rooted,       // "\dir": the root of the current drive
  Drive,        // "C:dir": the current folder of drive C
  DriveRooted,  // "C:\dir", "\\?\C:\dir"
  Share,        // "\\server\share\dir", "\\?\UNC\server\share\dir"
  Device,       // "\\.\pipe\name", "\\?\Volume{...}\dir"
};

struct TRoot {
  TRootKind Kind = TRootKind::None;
  std::size_t End = 0;   // where the root's own characters end
  std::size_t Span = 0;  // End and the separators after it
  std::string Key;       // the same for every spelling of the same root
  char DriveLetter = 0;  // upper case, for Drive and DriveRooted
};

bool FullyQualified(const TRoot& root) {
  return root.Kind == TRootKind::DriveRooted || root.Kind == TRootKind::Share ||
         root.Kind == TRootKind::Device;
}

std::size_t SkipSeparators(std::string_view path, std::size_t i, TPathStyle style) {
  while (i < path.size() && IsSeparator(path[i], style)) {
    ++i;
  }
  return i;
}

std::size_t ComponentEnd(std::string_view path, std::size_t i, TPathStyle style) {
  while (i < path.size() && !IsSeparator(path[i], style)) {
    ++i;
  }
  return i;
}

// "server\share" from `start` on, for both spellings of a share.
void ShareRoot(std::string_view path, std::size_t start, TRoot& root) {
  const std::size_t serverEnd = ComponentEnd(path, start, TPathStyle::Windows);
  const std::size_t shareStart = SkipSeparators(path, serverEnd, TPathStyle::Windows);
  const std::size_t shareEnd = ComponentEnd(path, shareStart, TPathStyle::Windows);
  root.Kind = TRootKind::Share;
  root.End = shareEnd;
  root.Key = "\\\\" + UpperAscii(path.substr(start, serverEnd - start)) + "\\" +
             UpperAscii(path.substr(shareStart, shareEnd - shareStart));
}

TRoot WindowsRoot(std::string_view path) {
  const auto separator = [&](std::size_t i) {
    return i < path.size() && IsSeparator(path[i], TPathStyle::Windows);
  };
  TRoot root;
  if (separator(0) && separator(1)) {
    const bool prefixed = path.size() >= 3 && (path[2] == '?' || path[2] == '.') &&
                          (path.size() == 3 || separator(3));
    if (!prefixed) {
      ShareRoot(path, 2, root);
    } else {
      const std::size_t start = SkipSeparators(path, 3, TPathStyle::Windows);
      const std::size_t end = ComponentEnd(path, start, TPathStyle::Windows);
      const std::string_view first = path.substr(start, end - start);
      if (UpperAscii(first) == "UNC") {
        ShareRoot(path, SkipSeparators(path, end, TPathStyle::Windows), root);
      } else if (first.size() == 2 && IsLetter(first[0]) && first[1] == ':') {
        root.Kind = TRootKind::DriveRooted;
        root.End = end;
        root.DriveLetter = UpperAscii(first[0]);
        root.Key = std::string{root.DriveLetter, ':', '\\'};
      } else {
        root.Kind = TRootKind::Device;
        root.End = end;
        root.Key = std::string("\\\\") + path[2] + "\\" + UpperAscii(first);
      }
    }
  } else if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    root.End = 2;
    root.DriveLetter = UpperAscii(path[0]);
    root.Kind = separator(2) ? TRootKind::DriveRooted : TRootKind::Drive;
    root.Key = std::string{root.DriveLetter, ':'} + (separator(2) ? "\\" : "");
  } else if (separator(0)) {
    root.Kind = TRootKind::Rooted;
    root.Key = std::string(1, '\\');
  }
  root.Span = SkipSeparators(path, root.End, TPathStyle::Windows);
  return root;
}

TRoot Root(std::string_view path, TPathStyle style) {
  if (style == TPathStyle::Windows) {
    return WindowsRoot(path);
  }
  // Only the key and the span matter for POSIX paths.
  TRoot root;
  if (path.starts_with('/')) {
    root.Key = "/";
  }
  root.Span = SkipSeparators(path, 0, style);
  return root;
}

struct TComponent {
  std::size_t Start;
  std::string_view Text;
};

// The components after the root, without the empty ones and ".", which name
// the folder they stand in.
std::vector<TComponent> Components(std::string_view path, std::size_t from, TPathStyle style) {
  std::vector<TComponent> components;
  for (std::size_t i = SkipSeparators(path, from, style); i < path.size();
       i = SkipSeparators(path, i, style)) {
    const std::size_t end = ComponentEnd(path, i, style);
    const std::string_view text = path.substr(i, end - i);
    if (text != ".") {
      components.push_back({i, text});
    }
    i = end;
  }
  return components;
}

// The joined part of a Windows path takes '\\' alone.
std::string Backslashed(std::string_view path) {
  std::string joined(path);
  for (char& c : joined) {
    if (c == '/') {
      c = '\\';
    }
  }
  return joined;
}

std::string Joined(std::string_view folder, std::string_view name, TPathStyle style) {
  std::string joined(folder);
  if (style == TPathStyle::Posix) {
    if (!joined.ends_with('/')) {
      joined += '/';
    }
    return joined += name;
  }
  // "C:" alone is the current folder of drive C: a separator would make it
  // the drive's root.
  const bool bareDrive = WindowsRoot(folder).Kind == TRootKind::Drive && folder.size() == 2;
  if (!bareDrive && !IsSeparator(joined.back(), style)) {
    joined += '\\';
  }
  return joined += Backslashed(name);
}

}  // namespace

bool IsFullPath(std::string_view path, TPathStyle style) {
  if (style == TPathStyle::Posix) {
    return path.starts_with('/');
  }
  return FullyQualified(Root(path, style));
}

std::string FolderOf(std::string_view path, TPathStyle style) {
  const TRoot root = Root(path, style);
  std::size_t end = path.size();
  while (end > root.Span && !IsSeparator(path[end - 1], style)) {
    --end;
  }
  while (end > root.Span && IsSeparator(path[end - 1], style)) {
    --end;
  }
  return std::string(path.substr(0, end));
}

std::string ResolveListedName(std::string_view folder, std::string_view name, TPathStyle style) {
  if (folder.empty() || name.empty()) {
    return std::string(name);
  }
  if (style == TPathStyle::Posix) {
    return name.starts_with('/') ? std::string(name) : Joined(folder, name, style);
  }
  const TRoot nameRoot = WindowsRoot(name);
  if (FullyQualified(nameRoot)) {
    return std::string(name);
  }
  const TRoot folderRoot = WindowsRoot(folder);
  switch (nameRoot.Kind) {
    case TRootKind::Rooted:
      if (folderRoot.Kind == TRootKind::None || folderRoot.Kind == TRootKind::Rooted) {
        return std::string(name);
      }
      return std::string(folder.substr(0, folderRoot.End)) + Backslashed(name);
    case TRootKind::Drive:
      if (folderRoot.DriveLetter != nameRoot.DriveLetter) {
        return std::string(name);
      }
      return Joined(folder, name.substr(nameRoot.Span), style);
    default:
      return Joined(folder, name, style);
  }
}

std::string RelativeToFolder(std::string_view folder, std::string_view path, TPathStyle style) {
  const TRoot folderRoot = Root(folder, style);
  const TRoot pathRoot = Root(path, style);
  if (folderRoot.Key != pathRoot.Key) {
    return std::string(path);
  }
  const std::vector<TComponent> folderParts = Components(folder, folderRoot.Span, style);
  const std::vector<TComponent> pathParts = Components(path, pathRoot.Span, style);
  if (pathParts.size() <= folderParts.size()) {
    return std::string(path);
  }
  for (std::size_t i = 0; i < folderParts.size(); ++i) {
    if (!SameComponent(folderParts[i].Text, pathParts[i].Text, style)) {
      return std::string(path);
    }
  }
  for (std::size_t i = folderParts.size(); i < pathParts.size(); ++i) {
    if (pathParts[i].Text == "..") {
      return std::string(path);
    }
  }
  const std::string_view relative = path.substr(pathParts[folderParts.size()].Start);
  // "C:name" would be read back as a name on drive C.
  if (style == TPathStyle::Windows && WindowsRoot(relative).Kind != TRootKind::None) {
    return std::string(path);
  }
  return std::string(relative);
}

}  // namespace core
