#include "window/drop_names.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include "core/path_box.h"

std::vector<std::string> LocalFileNamesFromUriList(const QByteArray& uriList) {
  std::vector<std::string> names;
  for (QByteArray line : uriList.split('\n')) {
    line = line.trimmed();  // lines end in CR LF; blanks inside a URI are escaped
    if (line.isEmpty() || line.startsWith('#')) {
      continue;
    }
    std::string name = core::FileNameFromUri(
        std::string_view(line.constData(), static_cast<std::size_t>(line.size())),
        core::TPathStyle::Posix);
    if (!name.empty()) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

std::vector<std::string> LocalFileNames(const QMimeData& data) {
  static const QString UriList = QStringLiteral("text/uri-list");
  if (data.hasFormat(UriList)) {
    return LocalFileNamesFromUriList(data.data(UriList));
  }
  std::vector<std::string> names;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) {
      names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
  }
  return names;
}
