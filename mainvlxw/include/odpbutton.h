// "GimODPButton": the program's owner-drawn push button, a superclass of the
// system button whose faces are bitmaps of the resource module; a press is
// reported to the owning control with message 2108.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct DlgControl;

constexpr const char* kODPButtonClass = "GimODPButton";
// Flags of the button record.
constexpr uint32_t kODPReports = 0x0001, kODPSpin = 0x0002, kODPWhileFocused = 0x0004, kODPOwnerWindow = 0x0008,
                   kODPHover = 0x0010, kODPFocusBack = 0x0020, kODPFramed = 0x0040, kODPBound = 0x0080,
                   kODPReportAs283 = 0x0200;
constexpr uint16_t kODPPressMessage = 2108;
// Messages the button answers beyond the system button's: whether a list
// button's list is closed, switch a list button's faces, the window that
// gets the focus back after a press.
constexpr uint16_t kODPListClosed = 2072, kODPAsk2094 = 2094, kODPSwitchFaces = 2139, kODPReturnFocus = 2153;
// The spin button repeats its step on timer 10: first after 300 ms, then
// every 100 ms while its half stays pressed.
constexpr UINT kODPSpinTimer = 10;
constexpr uint16_t kODPSpinFirstMs = 300, kODPSpinRepeatMs = 100;
// The keys a spin half hands its owner.
constexpr uint16_t kODPKeyUp = 6148, kODPKeyDown = 6149;

// The button record (in the dialog heap), fields in their order.
struct ODPButtonRecord {
  void* owner;              // the owning control, or with kODPOwnerWindow a window
  uint16_t kind;            // number of faces: 2 range, 3 spin, 4 list
  HBITMAP faces[4];         // [0] pressed, [1] at rest (kind 4: the second state's pair)
  uint32_t flags;
  uint16_t half;
  uint8_t repeating;
  uint16_t repeatInterval;
  HWND returnFocus;
  uint16_t diagonal;
  uint16_t faceSource;
  HBITMAP frameFace;
  HWND focusOwner;
  // A list button's state: 1 while its list is open (its second pair of
  // faces shows).
  uint8_t secondFaces;
  // The tick count at which a held spin half steps again.
  DWORD repeatDue;
};

// Registers (counted) / unregisters the class. 0 or 9469.
int32_t ODPButtonRegister(HINSTANCE instance);
void ODPButtonUnregister(HINSTANCE instance);
// ODPButtonSetup: the record and the faces of `kind` bitmaps of the
// resource module, built `size` pixels square (0: the window's size). 0, or
// 9469 when a face cannot be made (the button still works without it).
int32_t ODPButtonSetup(HWND window, const uint16_t* faceIds, void* owner, uint16_t kind, uint32_t flags,
                       int16_t size, uint16_t source);
void ODPButtonSetOwner(HWND window, void* owner);
// ODPButtonHitHalf: 0 when the point (client coordinates) lies outside the
// button, else 1 for the upper-left half (x + y below the diagonal) and 2
// for the lower-right; ODPButtonHitHalfOf uses the button's own diagonal.
int ODPButtonHitHalf(HWND window, POINT point, uint16_t diagonal);
int ODPButtonHitHalfOf(HWND window, POINT point);
ODPButtonRecord* ODPButtonRecordOf(HWND window);
// OdpButtonSetup (wincontext.h): an unreported button with two bitmaps.
