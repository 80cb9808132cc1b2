#include "window/dialog_settings.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QString>
#include <QStringList>

void KeepSettingsOffTheDisk() {
  static const bool pointed = [] {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
    return true;
  }();
  static_cast<void>(pointed);
}

namespace window {
namespace {

// A filter as QFileDialog reads it: the patterns in the brackets split at
// blanks, not at ';', and "*" for every name, since "*.*" here passes over
// names without a dot.
QString QtNameFilter(const QString& filter) {
  const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
  if (open < 0 || !filter.endsWith(QLatin1Char(')'))) {
    return filter;
  }
  QStringList patterns =
      filter.mid(open + 1, filter.size() - open - 2).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& pattern : patterns) {
    if (pattern == QLatin1String("*.*")) {
      pattern = QStringLiteral("*");
    }
  }
  return filter.left(open + 1) + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace

void SetFilters(QFileDialog& dialog, const QStringList& filters) {
  QStringList qtFilters;
  for (const QString& filter : filters) {
    qtFilters << QtNameFilter(filter);
  }
  dialog.setNameFilters(qtFilters);
  // A list is told by its name in any case ("md5sums", "Disk.MD5"), so the
  // patterns match in any case too.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  // The type box shows each filter as given, as the Windows window does;
  // the dialog goes on matching the patterns it read from its own spelling.
  if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    for (int i = 0; i < types->count() && i < filters.size(); ++i) {
      types->setItemText(i, filters[i]);
    }
  }
}

}  // namespace window
