// Program state the property service reads from layers whose headers
// cannot meet its own: the file layer's directories (the shell's program
// directory text has the name of the file layer's routine) and the
// control panel.
#pragma once

#include <cstddef>

// PropDirDefault: the default directory text (D0), cut to size.
void PropDirDefault(char* out, size_t size);
// PropDirWorking: the working directory text (host service 260).
const char* PropDirWorking();
// PropDirSet: a new default directory; 0 or a message. Null or empty text
// sets the start-up directory, the built-in default.
int PropDirSet(const char* text);
// PropPanelShown: 1 while the control panel is shown.
int PropPanelShown();
// PropRecentFiles: the number of recent files kept.
int PropRecentFiles();
// PropPanelShow: the control panel shown (non-zero) or hidden.
void PropPanelShow(int show);
// PropRecentFilesSet: the number of recent files kept, the recent-files
// menu built again when it is shown; the number taken.
int PropRecentFilesSet(int count);
