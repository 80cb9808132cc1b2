#include "window/open_dialog.h"

#include <QFileDialog>
#include <QSettings>
#include <QStringList>

namespace {

// QFileDialog keeps its folders, history and layout in the user's "QtProject"
// settings: it reads them when it is made and writes them to QtProject.conf in
// the configuration folder when it is destroyed, and nothing turns that off.
// This program keeps no state, so the user scope of the settings formats is
// pointed below /dev/null, which is no folder: there reading finds nothing and
// writing fails for every user, root too, without a file or folder being made.
// Nothing else in the program reads or writes settings; the dialog's state is
// kept in memory instead (TOpenDialog::State).
void KeepSettingsOffTheDisk() {
  static const bool pointed = [] {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
    return true;
  }();
  static_cast<void>(pointed);
}

}  // namespace

bool TOpenDialog::Execute(QWidget* parent) {
  QString fileName = Confirmed;
  if (!Run(parent, fileName)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TOpenDialog::Run(QWidget* parent, QString& fileName) {
  KeepSettingsOffTheDisk();
  QFileDialog dialog(parent);
  // The desktop's own dialog would keep its recent files and places on disk.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // "*" lists every file; "*.*" would hide names without a dot here.
  dialog.setNameFilter(QStringLiteral("Any File (*)"));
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
