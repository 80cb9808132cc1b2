// The local file names of a drop, as the bytes the file system knows them by.
#pragma once

#include <string>
#include <vector>

class QByteArray;
class QMimeData;

// The names in a text/uri-list, in its order: local file URLs only
// ("file:///path" or "file://localhost/path"), percent escapes decoded to raw
// bytes, so a name that is not valid UTF-8 arrives as it is on disk. A name
// with a NUL byte (raw or %00) names no file and is left out.
std::vector<std::string> LocalFileNamesFromUriList(const QByteArray& uriList);

// The local file names a drop carries: from its raw uri-list where present,
// else from the URLs Qt made of it.
std::vector<std::string> LocalFileNames(const QMimeData& data);
