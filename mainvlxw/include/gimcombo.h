// The dialog manager's combo box (class 17) and the palette pop-up built on
// it (class 31). A combo box keeps its items in a list box's data (class
// 16 carries out the list messages on it); its window, of the class
// "Gimcombo" made from the system's "combobox", only mirrors them. The
// palette pop-up is a combo box whose drop-down list is replaced by a grid
// of colours, fill patterns or frame styles.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "gimlist.h"

struct DlgControl;

constexpr uint8_t kClassCombo = 17;
constexpr uint8_t kClassPalettePopup = 31;
constexpr const char* kGimcomboClass = "Gimcombo";
constexpr const char* kPalettePopupClass = "Palette_popup";

// The combo box's private data: the list data first (class 16 works on it),
// then what the combo keeps of its own. Classes built on the combo keep it
// at the start of a larger record and hand it over with 2066.
struct ComboData {
  ListData list;
  HWND edit;              // the edit part of a drop-down combo, 0 for the others
  DlgControl* partner;    // the control that 2131 goes on to (2150 replaces it)
  int16_t kept;           // the index CB_SETCURSEL or CB_SETITEMDATA named last (window-kept kinds)
};

// Class messages of the combo box beyond the dialog manager's own.
constexpr uint16_t kComboPartnerNote = 2131;
constexpr uint16_t kComboPartnerSet = 2150;
constexpr uint16_t kComboIsListOf = 2168;

int32_t ComboBoxClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam);
ComboData* ComboDataOf(const DlgControl* control);
// ComboWindowKept: the kinds whose selection the window itself holds
// (colours 0x05, patterns 0x10, frames 0x40).
bool ComboWindowKept(const DlgControl* control);
// The combo window's extra bytes after the system combo's own: the element
// (4 bytes) and the drop-down list window (2 bytes).
int ComboElementIndex();
// ComboElementOfWindow: the element a "Gimcombo" or "Palette_popup" window
// (or its list, through its property "ID") belongs to; null when none.
DlgControl* ComboElementOfWindow(HWND window);
// ComboWindowProc: the combo box's window procedure, which the palette
// pop-up's runs after its own.
LRESULT CALLBACK ComboWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- palette pop-up

constexpr uint8_t kPaletteColours = 0x05, kPalettePatterns = 0x10, kPaletteFrames = 0x40;

// The grid of one kind, computed at class start from the dialog base units.
struct PaletteLayout {
  int16_t rows, columns;
  int16_t width, height;
  int16_t border;
  int16_t xOrigin, yOrigin;
  int16_t cellWidth, cellHeight;
  HBITMAP picture;        // 0 until first needed
  int16_t foreground, background;   // patterns: palette indexes
  char* label;            // colours: the text of string 322, read when first needed
  int16_t contextAtPicture;         // patterns: the main-context index the picture was made in
};

struct PaletteRecord {
  ComboData data;         // class 17's data, handed over with 2066
  PaletteLayout layout;
  int16_t value;          // -1 none
  int16_t highlighted;
  int16_t blink;
  uint16_t gridShown;
  uint16_t highlightVisible;
  uint16_t gridMode;      // 1 once bound
  HWND list;
  HWND combo;
  uint16_t tracking;
  uint16_t open;
  int16_t labelWidth, digitsWidth, textHeight;
  uint16_t labelDue;
};

int32_t PalettePopupClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                              LPARAM lParam);
PaletteRecord* PaletteRecordOf(const DlgControl* control);
// The program-wide layout of a kind (colours, patterns; any other: frames).
PaletteLayout* PaletteLayoutOf(uint8_t kind);
// PaletteCellRect: the rectangle of a cell of the grid (colours: the
// palette rows lie below the separator).
void PaletteCellRect(const PaletteLayout* layout, uint8_t kind, int cell, RECT* out);
// PaletteCellHighlight: the cell's outline drawn (or taken away) in
// NOT-XOR; colours also outline the palette colour of a line colour and
// write the label.
void PaletteCellHighlight(PaletteRecord* record, uint8_t kind, HDC dc, int cell);
// PaletteGridDraw: the cells of the grid; in picture mode into the
// picture, else over the shown picture (patterns only).
void PaletteGridDraw(HDC dc, const PaletteLayout* layout, uint8_t kind, int pictureMode);
// PaletteGridKey: the cell a key moves to from `from` (-1 counts as 0);
// -1 when the key is not one of the grid's.
int PaletteGridKey(const PaletteLayout* layout, uint8_t kind, int from, uint16_t key);
// PalettePick: the cell under a point of the grid's client area; -1 past
// the last cell (for colours: below the last palette row).
int PalettePick(const PaletteLayout* layout, uint8_t kind, int x, int y);
