#include "window/open_dialog.h"

#include <QComboBox>
#include <QFileDialog>

#include "window/dialog_settings.h"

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

bool TOpenDialog::Execute(QWidget* parent, const QStringList& filters) {
  QString fileName = Confirmed;
  if (!Run(parent, filters, fileName)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TOpenDialog::Run(QWidget* parent, const QStringList& filters, QString& fileName) {
  KeepSettingsOffTheDisk();
  QFileDialog dialog(parent);
  // The desktop's own dialog would keep its recent files and places on disk.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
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
  // History, places, columns and size as the user left them in this run.
  if (!State.isEmpty()) {
    dialog.restoreState(State);
    dialog.restoreGeometry(Geometry);
  }
  if (!fileName.isEmpty()) {
    dialog.selectFile(fileName);
  }
  const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  State = dialog.saveState();
  Geometry = dialog.saveGeometry();
  if (!confirmed) {
    return false;
  }
  fileName = dialog.selectedFiles().constFirst();
  return true;
}

}  // namespace window
