// The plug-in interface of output devices without pixels of their own
// (printer drivers, PostScript output). CreateDC/CreateIC with a driver name
// registered here make a printer DC: GDI keeps its attributes, objects and
// mapping, turns every drawing call into device coordinates and hands it to
// the driver's routines. Text metrics come from GDI's own fonts at the
// device's resolution, so that measuring agrees with the screen's faces.
//
// A driver is either registered with GdiRegisterDriver, or is a module
// NAME.DRV in the program directory (LoadLibrary's rules) exporting
//   extern "C" WINLAYER_API const GDIDRIVER* GdiDriverTable();
// which CreateDC/CreateIC load on the first use of NAME and keep loaded.
#pragma once
#include <win/gdi.h>
#include <win/wintypes.h>

#pragma pack(push, 1)
// A pen or brush as the device sees it: RGB colours resolved, width in
// device units.
struct GDIDRVPEN { int style; int width; COLORREF color; };
struct GDIDRVBRUSH {
  int style;           // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN (pattern gives 8x8 colours)
  COLORREF color;
  int hatch;
  const uint32_t* pattern;  // 64 pixels 0x00RRGGBB, rows top down, for BS_PATTERN
};
// The state every drawing call carries.
struct GDIDRVSTATE {
  int rop2;
  int bkmode;
  COLORREF bk, text;
  int polyfill;
  const RECT* clip;  // device rectangles of the clip region; null when unclipped
  int nclip;
};
// A realised font: the device height of the cell, the face GDI chose and its
// host file, so that a driver can name or embed the same face.
struct GDIDRVFONT {
  const LOGFONT* lf;  // as selected, height in device units
  const char* face;   // face of the file used
  const char* file;   // host path of the face file
  int ascent, descent, escapement;
};
#pragma pack(pop)

struct GDIDEVICECAPS {
  int width, height;  // HORZRES, VERTRES (pixels of the printable page)
  int dpi_x, dpi_y;   // LOGPIXELSX/Y
  int technology;     // DT_RASPRINTER, DT_PLOTTER ...
  int bits_pixel, planes, num_colors;
  int raster_caps;
};

// Routines of a driver. Any may be null (the call is then dropped, and
// Escape answers 0). `data` is what Open answered. Coordinates are device
// units; rectangles are right/bottom exclusive.
struct GDIDRIVER {
  void* (*Open)(const char* device, const char* output, const void* devmode, GDIDEVICECAPS* caps);
  void (*Close)(void* data);
  int (*Escape)(void* data, int escape, int in_size, const void* in, void* out);
  int (*DeviceCaps)(void* data, int index, int* value);  // nonzero when it answers `index` itself
  void (*Polyline)(void* data, const GDIDRVSTATE* st, const POINT* pts, int n, const GDIDRVPEN* pen);
  void (*Polygons)(void* data, const GDIDRVSTATE* st, const POINT* pts, const int* counts, int polys,
                   const GDIDRVPEN* pen, const GDIDRVBRUSH* brush);
  void (*Rectangle)(void* data, const GDIDRVSTATE* st, const RECT* r, const GDIDRVPEN* pen,
                    const GDIDRVBRUSH* brush);
  void (*RoundRect)(void* data, const GDIDRVSTATE* st, const RECT* r, int ew, int eh, const GDIDRVPEN* pen,
                    const GDIDRVBRUSH* brush);
  // kind 0 ellipse, 1 arc, 2 chord, 3 pie; start/end as given to Arc.
  void (*Ellipse)(void* data, const GDIDRVSTATE* st, int kind, const RECT* box, POINT start, POINT end,
                  const GDIDRVPEN* pen, const GDIDRVBRUSH* brush);
  // PatBlt and FillRect: the rectangle painted with the brush under a ROP3.
  void (*PatBlt)(void* data, const GDIDRVSTATE* st, const RECT* r, const GDIDRVBRUSH* brush, DWORD rop);
  // Text at (x, y) = the reference point after alignment (top-left of the
  // first cell); `dx` the advances GDI computed (always given).
  void (*Text)(void* data, const GDIDRVSTATE* st, int x, int y, const char* s, int n, const int* dx,
               const GDIDRVFONT* font, UINT options, const RECT* rect);
  // A picture of w x h pixels (0x00RRGGBB rows top down) into a rectangle.
  void (*Picture)(void* data, const GDIDRVSTATE* st, const RECT* dst, const uint32_t* px, int w, int h,
                  DWORD rop);
  void (*SetPixel)(void* data, const GDIDRVSTATE* st, int x, int y, COLORREF c);
  // The device's own fonts for EnumFonts (null face: one per face); they are
  // reported as DEVICE_FONTTYPE before GDI's TrueType faces. Answers what the
  // last callback answered (nonzero to go on), as EnumFonts does.
  int (*EnumFonts)(void* data, const char* face, FONTENUMPROC proc, LPARAM lp);
};
using GDIDRIVERTABLEPROC = const GDIDRIVER* (*)();

// Makes `driver` the driver of CreateDC/CreateIC calls naming `name` (case
// blind, with or without ".DRV"). The record must outlive its use. A null
// record removes the name. Answers FALSE when the table is full.
WINLAYER_API BOOL GdiRegisterDriver(const char* name, const GDIDRIVER* driver);
// The driver data of a printer DC (what Open answered), or null.
WINLAYER_API void* GdiDriverData(HDC dc);
// While a driver's Escape runs: the context it was called on (0 otherwise),
// so that a driver can hand it to the program's abort procedure.
WINLAYER_API HDC GdiDriverEscapeDC();
