// The busy cursor on Qt, as one override of the application's cursor.
#include "window/screen_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace window {

void SetScreenCursor(TCursor cursor) {
  // Qt keeps override cursors on a stack; keep at most one there.
  if (cursor == TCursor::crHourGlass) {
    if (QGuiApplication::overrideCursor() == nullptr) {
      QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
  } else {
    while (QGuiApplication::overrideCursor() != nullptr) {
      QGuiApplication::restoreOverrideCursor();
    }
  }
}

TCursor ScreenCursor() {
  return QGuiApplication::overrideCursor() != nullptr ? TCursor::crHourGlass : TCursor::crDefault;
}

}  // namespace window
