#include "window/log_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace {

const QString ColumnCharacters =
    QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ/.-_ ");

QFont Sized(QFont font, int pixelSize) {
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

bool ShowsInEvenColumns(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal advance = metrics.horizontalAdvance(ColumnCharacters.front());
  for (const QChar character : ColumnCharacters) {
    if (metrics.horizontalAdvance(character) != advance) {
      return false;
    }
  }
  return advance > 0;
}

QFont FirstEvenFont(const QList<QFont>& candidates) {
  for (const QFont& font : candidates) {
    if (ShowsInEvenColumns(font)) {
      return font;
    }
  }
  return candidates.back();
}

QFont LogFont(int pixelSize) {
  const QStringList installed = QFontDatabase::families();
  QList<QFont> candidates;
  const auto addInstalled = [&](const char* family) {
    if (installed.contains(QLatin1String(family))) {
      candidates << Sized(QFont(QLatin1String(family)), pixelSize);
    }
  };
  // The font the layout was made for, then the desktop's choice.
  addInstalled("Courier New");
  candidates << Sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), pixelSize);
  for (const char* family : {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}) {
    addInstalled(family);
  }
  QFont monospace(QStringLiteral("monospace"));
  monospace.setStyleHint(QFont::Monospace);
  candidates << Sized(monospace, pixelSize);
  return FirstEvenFont(candidates);
}
