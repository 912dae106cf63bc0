// The print settings sheet and the print menu of the character interface:
// a form in the enlarged control panel listing the working sheet's page
// settings, and the tree of panel menus that prints, previews and changes
// them, each change committed through the format journal.
#pragma once
#include <cstdint>

#include "panelmenu.h"

// One line of the sheet.
struct PrintSheetEntry {
  uint32_t prompt;        // formatting text number (0 none)
  uint32_t label;         // formatting text number (0: the entry draws nothing itself)
  uint8_t column, line;   // the label at column + 1, line + 4
  uint8_t dots;           // the label is filled with dots up to this width
  uint8_t kind;           // 0 ends the table
  void* (*value)();       // the working field, or null
  int16_t minimum, maximum;
};
constexpr int kPrintSheetEntries = 32;
extern const PrintSheetEntry PrintSheetTable[kPrintSheetEntries];

// Kinds of entries.
constexpr uint8_t kEntryHeading = 1, kEntryText = 2, kEntryNumber = 3, kEntryRange = 4, kEntryPaper = 5,
                  kEntrySize = 6, kEntryMeasure = 7, kEntryMargins = 8, kEntrySettingsText1 = 9,
                  kEntryCartridges = 10, kEntryBit3 = 11, kEntryGrid = 12, kEntryFrame = 13,
                  kEntryCompression = 14, kEntryOrientation = 15, kEntrySettingsText0 = 16, kEntryBlank = 17,
                  kEntryChoice = 18, kEntryHeader = 19, kEntryFooter = 20;

struct PrintSheetCode {
  uint16_t code;
  uint16_t argument;
};
int PrintSheetCommand(const PrintSheetCode* code);
// PrintSheetRequest: the entry the print command and the paper menu use.
int PrintSheetRequest(uint16_t code, uint16_t argument);

int PrintMenuRun();
void PrintSettingsSheetDraw();
int SettingsSheetShow();
int SettingsSheetHide();
int SettingsSheetToggle();
int SettingsSheetRefresh();
// PrintSettingsSheetShown: 1 while the sheet's drawer is the panel's
// redraw hook.
int PrintSettingsSheetShown();
int PrintMenuKeyHandler(uint32_t key);
int PrintOptionBitSet(int v);
constexpr uint16_t kClearOptions = 0x01, kClearRange = 0x02, kClearTitleRows = 0x04, kClearTitleColumns = 0x08,
                   kClearHeader = 0x20, kClearFooter = 0x40, kClearStay = 0x80;
int PrintSettingsClear(uint16_t flags);
int SettingsEntryPrompt(int entry);
int SettingsEntryEdit(int entry);
int HeaderFooterEdit(int entry);
constexpr int kRangeEntryLeaving = 0x100;
int PrintRangeEntryEdit(int entry);
// PrintPreviewCommand: File > Print Preview. A file without a print range
// takes the selected range, or with only the cell pointer the used area of
// its sheet, as its print range first (as the range item makes the
// selection the print range); an empty sheet leaves nothing to preview.
int PrintPreviewCommand();
int CompressionChoose(int choice);
int PageChoiceSet(int v);
int CartridgesClear();
int SettingsLibraryRun(int operation, int named);
// PaperSizeName: the name of the working page size, or the empty text.
const char* PaperSizeName();
void PrintSettingsChanged();
// The two font-cartridge names of the working settings.
constexpr int kCartridgeNameMax = 12;
const char* CartridgeName(int n);
void CartridgeNameSet(int n, const char* name);

// PrintPageTextSet: page text 0 or 1 of the current print settings record
// becomes the text (one that begins with a backslash names a cell, kept
// under the hidden name); the field holds the old text and gets the new
// one. 0 or a message number (9305 for a bad cell reference).
int PrintPageTextSet(const char* text, const char* hiddenName, uint32_t* field);
