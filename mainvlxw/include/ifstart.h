// Interface start-up and shutdown, the dialogs' three-dimensional look and
// background, deriving window classes from the system's, and GDI and
// resource wrappers that answer a stock object instead of failing.
// (SharedLibraryLoad is declared in wincontext.h.)
#pragma once

#include <win/win.h>

#include <cstdint>

// The place in a dialog window's extra bytes of its header's reference (30
// once the interface is up).
extern uint16_t g_dialogRecordOffset;

int16_t InterfaceStartup();
// InterfaceServicesRegister: host services 624, 678, 687 and 689.
void InterfaceServicesRegister();
void InterfaceShutdown();
int16_t FrameMenuSetup(HMENU menu, HACCEL accelerators);

// The three-dimensional look: read once from "great_looking_dialogs" of
// the configuration (0 off, 1 on, 2 on when the display shows light grey
// as it is, anything else on).
void DialogLookRead();
void DialogLookSet(int on);
uint16_t DialogLookGet();
HBRUSH DialogBackgroundBrushGet();
COLORREF DialogBackgroundColourGet();
void DialogBackgroundMake();
void DialogBackgroundFree();
void DialogLookApply(HWND window);
// CurrentDialogWindow: the program's dialog that is open (0 when none);
// each dialog takes it on opening and puts the previous one back when it
// is destroyed.
extern uint16_t CurrentDialogWindow;
constexpr COLORREF kDialogBackground = 0xC0C0C0;
constexpr int16_t kGreatLookingDefault = 2;

// WindowClassDerive: registers `name` as `base` (a system class) with the
// given procedure, instance, extra bytes added and style bits; answers the
// base class's procedure, or 0. The base's own extra-byte count goes to
// *baseExtra.
WNDPROC WindowClassDerive(const char* name, const char* base, HINSTANCE instance, int extraBytes,
                          int* baseExtra, WNDPROC procedure, UINT style);
void StaticClassesStart(HINSTANCE instance);
void StaticClassesStop(HINSTANCE instance);
int CursorSlotDestroy();
void UserNameServiceEnd();
// The user-name service library's handle (0 when it is not loaded).
HINSTANCE* UserNameServiceSlot();

// Wrappers: the system function's handle, or the stated fallback.
HBRUSH BrushIndirectCreate(const LOGBRUSH* brush);
HFONT FontCreate(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR face);
HFONT FontCreateIndirect(const LOGFONT* font);
HPALETTE PaletteCreate(const LOGPALETTE* palette);
HBRUSH PatternBrushFromBitmap(HBITMAP bitmap);
HPEN PenCreate(int style, int width, COLORREF colour);
HPEN PenIndirectCreate(const LOGPEN* pen);
HBRUSH SolidBrushCreate(COLORREF colour);
HCURSOR CursorLoad(HINSTANCE instance, LPCSTR name);
HICON IconLoad(HINSTANCE instance, LPCSTR name);
int StringResLoad(HINSTANCE instance, UINT id, LPSTR buffer, int size);
int RegionCombine(HRGN destination, HRGN source1, HRGN source2, int mode);

// Packed device-independent bitmaps: a global block of the 40-byte header,
// the colour table and the bits, or 0.
HGLOBAL BitmapToDib(HBITMAP bitmap, DWORD compression, WORD bitsPerPixel, int clipboardPalette);
int DibColorCount(const void* packed);
int DibColorTableSize(const void* packed);
