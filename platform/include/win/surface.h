// The meeting point of the window half (USER) and the drawing half (GDI).
//
// USER owns one surface per top-level window: the pixels of the window and
// all its children. GDI draws into a surface through a display device
// context that USER asks for, with the window's origin inside the surface and
// the region of the surface the window may touch.
#pragma once
#include <win/wintypes.h>

// Pixels are 0x00RRGGBB words, rows top to bottom, `stride` words apart.
struct WinSurface {
  uint32_t* pixels;
  int width;
  int height;
  int stride;
};

// A display DC that draws into `surface`. Logical (0,0) of the DC's default
// mapping is surface pixel (origin_x, origin_y). `visible` is a region in
// surface coordinates that limits every drawing call (0: the whole surface);
// GDI copies it, the caller keeps its own. `hwnd` is the window the DC
// belongs to (WindowFromDC answers it). Answers 0 when out of handles.
WINLAYER_API HDC GdiCreateSurfaceDC(WinSurface* surface, int origin_x, int origin_y, HRGN visible, HWND hwnd);
// Moves an existing display DC (class and own DCs) to a new origin and
// visible region, keeping its selected objects and attributes.
WINLAYER_API void GdiSetSurfaceDCPlace(HDC dc, WinSurface* surface, int origin_x, int origin_y, HRGN visible);
// Brings a display DC back to the default attributes and stock objects, as
// ReleaseDC and EndPaint do for a common DC.
WINLAYER_API void GdiResetDC(HDC dc);
// Frees a display DC made by GdiCreateSurfaceDC.
WINLAYER_API void GdiDeleteSurfaceDC(HDC dc);
// The window a display DC belongs to, or 0.
WINLAYER_API HWND GdiWindowOfDC(HDC dc);

// Writes part of a surface (the whole surface when `part` is null) to a PNG
// file at a host path. Answers FALSE when the file cannot be written.
WINLAYER_API BOOL GdiSaveSurfacePng(const WinSurface* surface, const RECT* part, const char* host_path);

// The surface of the whole screen, when USER keeps one: CreateDC("DISPLAY")
// then draws into it (visible everywhere, origin 0,0). Without one, such a
// DC draws into a private screen-sized surface that nobody sees. Null
// removes it; DCs made before keep what they had.
WINLAYER_API void GdiSetScreenSurface(WinSurface* screen);
