// "GimODPButton": the program's owner-drawn push button, a superclass of the
// system button whose faces are bitmaps of the resource module; a press is
// reported to the owning control with message 2108.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

struct DlgControl;

constexpr const char* kODPButtonClass = "GimODPButton";
// Flags of the button record.
constexpr uint32_t kODPReports = 0x0001, kODPSpin = 0x0002, kODPOwnerWindow = 0x0008, kODPFocusBack = 0x0020,
                   kODPFramed = 0x0040, kODPBound = 0x0080, kODPReportAs283 = 0x0200;
constexpr uint16_t kODPPressMessage = 2108;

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
ODPButtonRecord* ODPButtonRecordOf(HWND window);
// OdpButtonSetup (wincontext.h): an unreported button with two bitmaps.
