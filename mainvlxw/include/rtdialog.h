// The dialogs a macro shows while it runs: a menu, a list, check boxes or
// radio buttons filled from cells, a message with an icon, an input field
// and a file chooser. Each is built as a dialog template in memory, runs in
// its own message loop until it ends, and leaves the user's answer in the
// sheet. Answers are 0 or a message number.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "celltypes.h"

// The dialog template: a movable block that starts with two private words
// (block size, item count) until it is finished.
struct DlgTemplateHeader {
  uint32_t style;
  int16_t x, y, cx, cy;
  const char* caption;     // at most 64 bytes are kept
};
struct DlgTemplateItem {
  int16_t x, y, cx, cy;
  uint16_t id;
  uint32_t style;
  const char* className;
  const char* text;
};

struct DlgTemplateFont {
  uint16_t points;
  const char* face;
};

// DlgTemplateStart: the block (a global handle), 0 when memory runs out.
HGLOBAL DlgTemplateStart(const DlgTemplateHeader* header, const DlgTemplateFont* font);
// DlgTemplateAddItem: the grown block, 0 when memory runs out (the block
// stays the caller's to free).
HGLOBAL DlgTemplateAddItem(HGLOBAL block, const DlgTemplateItem* item);
// DlgTemplateFinish: drops the private words and stores the item count.
HGLOBAL DlgTemplateFinish(HGLOBAL block, uint16_t* count);

// RunTimeChoiceDialog: the menu (3670, 3686), list (3784, 3788), check-box
// (3785, 3789) and radio-button (3786, 3790) dialogs over the range.
int RunTimeChoiceDialog(uint16_t keyword, const char* caption, const char* prompt, CellAddr range, CellAddr result);
// RunTimeMessageBox: kind's low word the icon kind, its high word 1 for OK
// alone, 2 for OK and Cancel; *answer holds the default on entry (0: Cancel)
// and receives 1 for OK, 0 for Cancel or close.
int RunTimeMessageBox(const char* text, uint32_t kind, int16_t* answer);
// RunTimeInputBox: the result cell is cleared, then gets the typed text on
// OK; *answer (when given) 1 for OK, 0 for Cancel or close.
int RunTimeInputBox(CellAddr result, const char* caption, const char* prompt, const char* defaultText,
                    int16_t* answer = nullptr);
// RunTimeFileChooser: the chosen path into the result cell, else cleared.
int RunTimeFileChooser(CellAddr result, const char* extension, const char* directory);
// RunTimeFileFilter: the chooser's filter for a default extension (pairs of
// NUL-ended texts, an empty text at the end) into a buffer of `size` bytes;
// its length with the final NUL.
int RunTimeFileFilter(const char* extension, char* buffer, int size);
// The dialog that runs now, 0 when none.
HWND RunTimeDialogWindow();
