#include "window/dialog_settings.h"

#include <QSettings>
#include <QString>

void KeepSettingsOffTheDisk() {
  static const bool pointed = [] {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
    return true;
  }();
  static_cast<void>(pointed);
}
