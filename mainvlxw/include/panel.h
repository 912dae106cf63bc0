// The control panel: the strip below the menu bar with the cell pointer's
// address, four buttons and the contents line (the edit line's view 0),
// docked in the frame or floating in a small pop-up of its own; the two
// texts the rest of the program sets in it, and the sizing of the frame's
// client window.
#pragma once

#include <win/wintypes.h>
#include "msgnum.h"

#include <cstdint>

struct DlgControl;

constexpr uint16_t kPanelButtonNames = 804, kPanelButtonFunctions = 805, kPanelButtonConfirm = 806,
                   kPanelButtonCancel = 807;
constexpr uint16_t kPanelTitleString = 345;
constexpr int16_t kUndoKindPanelDock = 99;
constexpr uint16_t kMsgPanelFailed = 9469;
constexpr uint16_t kMsgPanelNoMemory = msg::kOutOfMemory;
constexpr uint32_t kPanelColour = 0xC0C0C0;
// The address box's width is twice this text's width, plus 4.
constexpr const char* kPanelBoxSample = "W:W0000.";

// Flags and mode bits.
constexpr uint8_t kPanelShown = 0x01, kPanelFloats = 0x02;
constexpr uint16_t kPanelTakesAddress = 0x0010, kPanelTakesContents = 0x0020;

// Classes: the strip, the pop-up and the button class (registered with
// them); 0 when one cannot be registered.
int PanelClassesRegister(HINSTANCE instance);
void PanelClassesUnregister(HINSTANCE instance);
HWND PanelStripCreate(HWND parent);
HWND PanelPopupCreate(HWND parent);
void PanelStripDestroy();

// PanelTextSet: the address box's text (window service 300).
void PanelTextSet(const char* text);
// PanelContentsSet: the contents line's text (window service 302).
void PanelContentsSet(const char* text);
uint16_t PanelEditMode(uint16_t mode);   // the previous mode word
uint16_t PanelEditModeGet();
void PanelButtonsShow(uint16_t pointModeBits, int showConfirmCancel);
void PanelButtonsHide();
// PanelDockSet: docks (1) or floats (0) the panel; with `record` an undo
// entry of kind 99 is kept and "cpstate" written (host service 1126).
int PanelDockSet(int docked, int record);
int ControlPanelIsShown();          // 1 while docked
HWND PanelContentsWindow();
void PanelButtonsSetOwner(DlgControl* control);
// PanelFontRelease: the contents line gets its own font back and the panel
// font ("Helv" 10, made with the paint tools) is deleted.
void PanelFontRelease();
HFONT PanelFont();   // 0 while none is made
HBRUSH PanelBrush(); // the panel's grey brush (made when missing)
void FrameClientFit(int flag);
void PanelShow(int show);
void PanelLayout(int width, int height);
void PanelSize();
// The height the docked panel takes from the top of the frame (0 when it
// floats or is hidden).
int PanelDockedHeight();

// What the panel keeps, for the tests and the frame's layout.
struct PanelGeometry {
  int16_t boxX, boxY, boxWidth, boxHeight;
  int16_t buttonX[4], buttonY[4], buttonSize;   // 804, 805, 807, 806
  int16_t contentsX, contentsY, contentsWidth, contentsHeight;
  int16_t stripWidth, stripHeight;
};
const PanelGeometry& PanelGeometryGet();
uint8_t PanelStateFlags();
const char* PanelAddressText();
HWND PanelStripWindow();
HWND PanelPopupWindow();

// The shell's entries: the classes at start, shown or hidden, whether the
// panel is to be shown at start.
int ControlPanelClassesRegister(HINSTANCE instance);
void ControlPanelShow(int show);
int ControlPanelWanted();
