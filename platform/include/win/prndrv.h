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
