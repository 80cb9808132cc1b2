// What the window tells screen readers beyond Qt's own interfaces: the main
// window is a frame named by its caption, and the check page's verdict is a
// notification, which a screen reader speaks as it shows, wherever the focus is.
#pragma once

class QWidget;

namespace window {

// Installs the interfaces' factory. Qt keeps the interface it first made for
// an object, so this comes before the window's widgets are made.
void InstallAccessibleRoles();

// Tells screen readers that the verdict, with its new text and description,
// has just been shown.
void AnnounceVerdict(QWidget* verdict);

}  // namespace window
