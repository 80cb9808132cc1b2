#include "window/save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "core/texts.h"
#include "platform/display_name.h"
#include "platform/file_write.h"
#include "window/dialog_settings.h"

namespace window {

namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString KindSuffix(core::TDigestKind kind) {
  return FromView(core::SavedListSuffix(core::KindInfo(kind)));
}

}  // namespace

bool TSaveDialog::Execute(QWidget* parent, const std::vector<core::TDigestKind>& kinds) {
  Kinds = kinds.empty() ? std::vector<core::TDigestKind>{core::TDigestKind::Md5} : kinds;
  QString fileName = Confirmed;
  if (!Run(parent, fileName)) {
    return false;
  }
  Confirmed = fileName;
  return true;
}

bool TSaveDialog::Run(QWidget* parent, QString& fileName) {
  KeepSettingsOffTheDisk();
  QFileDialog dialog(parent);
  // The desktop's own dialog would keep its recent files and places on disk.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own question names the link that was chosen; ours names the file
  // that the save replaces.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // One choice for each kind the page holds digests of; a name typed
  // without an ending gets the chosen kind's.
  QStringList filters;
  for (const core::TDigestKind kind : Kinds) {
    filters << QString::fromStdString(core::texts::SavedListFilter(core::KindInfo(kind)));
  }
  filters << FromView(core::texts::AllFilesFilter);
  SetFilters(dialog, filters);
  dialog.setDefaultSuffix(KindSuffix(Kinds.front()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const qsizetype index = filters.indexOf(filter);
    if (index >= 0 && index < static_cast<qsizetype>(Kinds.size())) {
      dialog.setDefaultSuffix(KindSuffix(Kinds[static_cast<std::size_t>(index)]));
    }
  });
  // History, places, columns and size as the user left them in this run.
  if (!State.isEmpty()) {
    dialog.restoreState(State);
    dialog.restoreGeometry(Geometry);
  }
  dialog.selectFile(fileName.isEmpty() ? QDir::current().filePath(QStringLiteral("checksums.") +
                                                                  KindSuffix(Kinds.front()))
                                       : fileName);
  bool confirmed = false;
  while (!confirmed && dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const QString chosen = dialog.selectedFiles().constFirst();
    confirmed = !QFileInfo::exists(chosen) || ReplaceConfirmed(&dialog, chosen);
    if (confirmed) {
      fileName = chosen;
    }
  }
  State = dialog.saveState();
  Geometry = dialog.saveGeometry();
  return confirmed;
}

bool TSaveDialog::ReplaceConfirmed(QWidget* parent, const QString& fileName) {
  const std::string target =
      platform::DisplayName(platform::WriteTarget(QFile::encodeName(fileName).toStdString()));
  const std::string question = core::texts::ReplaceListQuestion(target);
  const std::string_view title = core::texts::ApplicationTitle;
  return QMessageBox::question(
             parent, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
             QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace window
