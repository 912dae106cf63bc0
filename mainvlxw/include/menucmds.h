// The macro commands that run one of the program's menu commands by its
// number in a fixed table, as if the user had picked it from the menu bar
// (keyword 3783), and the same behind a lock in the settings file (4025).
#pragma once

#include <cstdint>

constexpr int kMenuCommandRows = 105;
extern const uint16_t MenuCommandTable[kMenuCommandRows];

// MenuCommandResolve: the command id of a row, -1 when the row is outside
// the table or its menu item is missing or greyed.
int MenuCommandResolve(int row);
int MenuCommandByNumber();
int DebugDialogGate();
// DebugBuildText: the text the "debug_dialog" setting must hold to open the
// lock of keyword 4025.
const char* DebugBuildText();
// Tests: the lock is read again on the next use.
void DebugDialogLockReset();
