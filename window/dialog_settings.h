// Qt's file dialogs without the settings file they would write, and with
// their filters shown as written.
#pragma once

class QFileDialog;
#include <QStringList>

// QFileDialog keeps its folders, history and layout in the user's "QtProject"
// settings: it reads them when it is made and writes them to QtProject.conf in
// the configuration folder when it is destroyed, and nothing turns that off.
// This program keeps no state, so the user scope of the settings formats is
// pointed below /dev/null, which is no folder: there reading finds nothing and
// writing fails for every user, root too, without a file or folder being made.
// Nothing else in the program reads or writes settings; each dialog keeps its
// state in memory instead. Call before every file dialog is made.
void KeepSettingsOffTheDisk();

namespace window {

// Gives the dialog `filters`, the first chosen, each shown as given and ending
// in the patterns it matches in brackets, as Windows writes them (';' between
// them, "*.*" for every name): Qt reads blanks between patterns, and its "*.*"
// would pass over names without a dot. Patterns match in any case.
void SetFilters(QFileDialog& dialog, const QStringList& filters);

}  // namespace window
