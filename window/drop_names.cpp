#include "window/drop_names.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMimeData>
#include <QUrl>

std::vector<std::string> LocalFileNamesFromUriList(const QByteArray& uriList) {
  static const QByteArray Scheme = QByteArrayLiteral("file://");
  static const QByteArray LocalHost = QByteArrayLiteral("localhost");
  std::vector<std::string> names;
  for (QByteArray line : uriList.split('\n')) {
    line = line.trimmed();  // lines end in CR LF; blanks inside a URI are escaped
    if (line.isEmpty() || line.startsWith('#') || !line.startsWith(Scheme)) {
      continue;
    }
    QByteArray rest = line.mid(Scheme.size());
    if (rest.startsWith(LocalHost)) {
      rest = rest.mid(LocalHost.size());
    }
    if (!rest.startsWith('/')) {
      continue;  // a file on another host is not ours to open
    }
    const QByteArray path = QByteArray::fromPercentEncoding(rest);
    if (path.contains('\0')) {
      continue;  // the system would cut the name there and open another file
    }
    names.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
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
