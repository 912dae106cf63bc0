// The set-up interface of printer driver modules: the device-mode block the
// driver keeps and the three entries a program binds by name from NAME.DRV
// ("EXTDEVICEMODE", "DEVICEMODE", "DEVICECAPABILITIES").
#pragma once
#include <win/wintypes.h>

#include <cstdint>

#pragma pack(push, 1)
struct DEVMODE {
  char dmDeviceName[32];
  uint16_t dmSpecVersion;
  uint16_t dmDriverVersion;
  uint16_t dmSize;         // the public part, these 68 bytes
  uint16_t dmDriverExtra;  // the driver's own bytes that follow
  uint32_t dmFields;
  int16_t dmOrientation;
  int16_t dmPaperSize;
  int16_t dmPaperLength;   // tenths of a millimetre
  int16_t dmPaperWidth;
  int16_t dmScale;         // per cent
  int16_t dmCopies;
  int16_t dmDefaultSource;
  int16_t dmPrintQuality;
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
};
#pragma pack(pop)
static_assert(sizeof(DEVMODE) == 68);

enum : uint32_t {
  DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8, DM_SCALE = 0x10,
  DM_COPIES = 0x100, DM_DEFAULTSOURCE = 0x200, DM_PRINTQUALITY = 0x400, DM_COLOR = 0x800, DM_DUPLEX = 0x1000,
  DM_YRESOLUTION = 0x2000, DM_TTOPTION = 0x4000
};
// Modes of EXTDEVICEMODE.
enum : uint16_t { DM_UPDATE = 1, DM_COPY = 2, DM_PROMPT = 4, DM_MODIFY = 8 };
enum : int16_t { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
constexpr int16_t DMPAPER_USER = 256;
// Questions of DEVICECAPABILITIES.
enum : uint16_t {
  DC_FIELDS = 1, DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_MINEXTENT = 4, DC_MAXEXTENT = 5, DC_BINS = 6,
  DC_DUPLEX = 7, DC_SIZE = 8, DC_EXTRA = 9, DC_VERSION = 10, DC_DRIVER = 11, DC_BINNAMES = 12,
  DC_ENUMRESOLUTIONS = 13, DC_FILEDEPENDENCIES = 14, DC_TRUETYPE = 15, DC_PAPERNAMES = 16,
  DC_ORIENTATION = 17, DC_COPIES = 18
};

// EXTDEVICEMODE (owner, module, out, device, port, in, profile, mode): with
// mode 0 the size of the driver's block; else IDOK, IDCANCEL or below 0.
using EXTDEVICEMODEPROC = int (*)(HWND, HINSTANCE, DEVMODE*, const char*, const char*, const DEVMODE*,
                                  const char*, uint16_t);
// DEVICEMODE (owner, module, device, port): the older drivers' own dialog.
using DEVICEMODEPROC = int (*)(HWND, HINSTANCE, const char*, const char*);
// DEVICECAPABILITIES (device, port, question, output, devmode).
using DEVICECAPABILITIESPROC = int32_t (*)(const char*, const char*, uint16_t, char*, const DEVMODE*);

// Answers of the job escapes (STARTDOC, NEWFRAME, ENDDOC, PASSTHROUGH) that
// failed.
enum : int { SP_ERROR = -1, SP_APPABORT = -2, SP_USERABORT = -3, SP_OUTOFDISK = -4, SP_OUTOFMEMORY = -5 };
// Paper sources (dmDefaultSource).
enum : int16_t { DMBIN_UPPER = 1, DMBIN_LOWER = 2, DMBIN_MIDDLE = 3, DMBIN_MANUAL = 4, DMBIN_AUTO = 7 };
// Print qualities (dmPrintQuality below 0; above 0 it is dots per inch).
enum : int16_t { DMRES_DRAFT = -1, DMRES_LOW = -2, DMRES_MEDIUM = -3, DMRES_HIGH = -4 };
constexpr uint16_t DM_SPECVERSION = 0x30A;
// The names DEVICECAPABILITIES gives: paper names of 64 bytes, bin names of 24.
constexpr int DC_PAPERNAME_BYTES = 64, DC_BINNAME_BYTES = 24;

// The PostScript printers' path escapes.
enum : int { BEGIN_PATH = 4096, CLIP_TO_PATH = 4097, END_PATH = 4098, SET_POLY_MODE = 4104 };
enum : int16_t { CLIP_SAVE = 0, CLIP_RESTORE = 1, CLIP_INCLUSIVE = 2, CLIP_EXCLUSIVE = 3 };
enum : int16_t { RENDER_NODISPLAY = 0, RENDER_OPEN = 1, RENDER_CLOSED = 2 };
enum : int16_t { PM_POLYLINE = 1, PM_BEZIER = 2, PM_POLYLINESEGMENT = 3, PM_POLYSCANLINE = 4 };
#pragma pack(push, 1)
// END_PATH's block: how the path is painted.
struct PATHINFO {
  int16_t RenderMode;
  uint8_t FillMode;  // 1 alternate, 2 winding
  uint8_t BkMode;    // 1 transparent, 2 opaque
  struct { uint16_t lopnStyle; POINT lopnWidth; uint32_t lopnColor; } Pen;
  struct { uint16_t lbStyle; uint32_t lbColor; int16_t lbHatch; } Brush;
  uint32_t BkColor;
};
// DRAWPATTERNRECT's block: a rectangle filled without a brush.
struct PRECT_STRUCT {
  POINT prPosition;
  POINT prSize;
  uint16_t prStyle;    // 0 black, 1 white, 2 gray scale
  uint16_t prPattern;  // gray: per cent of black
};
#pragma pack(pop)
static_assert(sizeof(PATHINFO) == 26 && sizeof(PRECT_STRUCT) == 12);
// SETABORTPROC's block holds this routine; the driver asks it between pages.
using ABORTPROC = BOOL (*)(HDC, int);
