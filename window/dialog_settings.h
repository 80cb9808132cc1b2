// Qt's file dialogs without the settings file they would write.
#pragma once

// QFileDialog keeps its folders, history and layout in the user's "QtProject"
// settings: it reads them when it is made and writes them to QtProject.conf in
// the configuration folder when it is destroyed, and nothing turns that off.
// This program keeps no state, so the user scope of the settings formats is
// pointed below /dev/null, which is no folder: there reading finds nothing and
// writing fails for every user, root too, without a file or folder being made.
// Nothing else in the program reads or writes settings; each dialog keeps its
// state in memory instead. Call before every file dialog is made.
void KeepSettingsOffTheDisk();
