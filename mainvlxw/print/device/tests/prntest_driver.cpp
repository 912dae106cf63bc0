// A pseudo printer driver for the printer layer's tests: the three set-up
// entries, a device whose metrics the tests set, and a page end that asks
// the job's abort procedure as a spooling driver does. Built a second time
// as OLDTEST.DRV, an older driver with DEVICEMODE in place of EXTDEVICEMODE.
#include <win/gdidriver.h>
#include <win/kernel.h>

#include <cstring>

#include "prntest_control.h"

namespace {

// One block for each built module, shared by the entries, the device table and the test that
// steers them. It keeps its values between contexts, so a test has to reset it.
PrnTestControl g_control;

// Mode 0 asks for the block size and is not recorded as a set-up. DM_MODIFY is handled before
// DM_COPY, so one call with both returns the settings just passed in. The copies cover
// sizeof(DEVMODE) and leave the private bytes behind it alone.
[[maybe_unused]] int ExtDeviceMode(HWND, HINSTANCE, DEVMODE* out, const char*, const char*, const DEVMODE* in, const char*,
                  uint16_t mode) {
  if (mode == 0) return g_control.extSize;
  g_control.lastSetupMode = mode;
  if ((mode & DM_MODIFY) && in) std::memcpy(&g_control.devMode, in, sizeof(DEVMODE));
  if ((mode & DM_COPY) && out) std::memcpy(out, &g_control.devMode, sizeof(DEVMODE));
  return 1;
}

// A null buffer asks for the count alone. Entry i of the numbers and entry i of the sizes describe
// the same paper, and the buffer must hold as many entries as papers. -1 means the query is not
// supported.
int32_t DeviceCapabilities(const char*, const char*, uint16_t q, char* out, const DEVMODE*) {
  switch (q) {
    case DC_PAPERS:
      if (out) std::memcpy(out, g_control.paperNumbers, sizeof(int16_t) * size_t(g_control.papers));
      return g_control.papers;
    case DC_PAPERSIZE:
      if (out) std::memcpy(out, g_control.paperSizes, sizeof(POINT) * size_t(g_control.papers));
      return g_control.papers;
    case DC_MINEXTENT:
      if (out) std::memcpy(out, &g_control.minExtent, sizeof(POINT));
      return 1;
    case DC_MAXEXTENT:
      if (out) std::memcpy(out, &g_control.maxExtent, sizeof(POINT));
      return 1;
    case DC_COPIES:
      return g_control.maxCopies;
    default:
      return -1;
  }
}

// No settings are exchanged here; -1 is a mark no mode value can leave, so a test can tell that
// this entry ran.
[[maybe_unused]] int DeviceMode(HWND, HINSTANCE, const char*, const char*) {
  g_control.lastSetupMode = -1;
  return 1;
}

PrnTestControl* Control() { return &g_control; }

const GDIDRIVER kTable = {
    [](const char*, const char*, const void* devmode, GDIDEVICECAPS* caps) -> void* {
      caps->width = g_control.horzRes;
      caps->height = g_control.vertRes;
      caps->dpi_x = g_control.dpiX;
      caps->dpi_y = g_control.dpiY;
      caps->technology = DT_RASPRINTER;
      caps->bits_pixel = 1;
      caps->planes = 1;
      caps->num_colors = 2;
      // A context made without a settings block leaves the last one recorded.
      if (devmode) std::memcpy(&g_control.lastOpen, devmode, sizeof(DEVMODE));
      ++g_control.opens;
      return &g_control;
    },
    nullptr,
    [](void*, int esc, int count, const void* in, void* out) -> int {
      switch (esc) {
        case GETPHYSPAGESIZE:
          std::memcpy(out, &g_control.phys, sizeof(POINT));
          return 1;
        case GETPRINTINGOFFSET:
          std::memcpy(out, &g_control.offset, sizeof(POINT));
          return 1;
        case GETTECHNOLOGY:
          // Returning 0 leaves the caller's buffer untouched, so it has to check the result before
          // reading it.
          if (!g_control.technology[0]) return 0;
          std::strcpy(static_cast<char*>(out), g_control.technology);
          return 1;
        case SETABORTPROC:
          // The input points to the procedure's address, so the pointer's own bytes are copied.
          std::memcpy(&g_control.abortProc, in, sizeof g_control.abortProc);
          return 1;
        case NEWFRAME:
          ++g_control.newFrames;
          // A false answer means the job was cancelled; -2 passes that back to the caller. With no
          // procedure set the page simply succeeds.
          if (g_control.abortProc && !g_control.abortProc(0, 0)) return -2;
          return 1;
        case QUERYESCSUPPORT:
          // The field is switch and counter in one: any value but 0 offers the escape.
          return g_control.patternRects && *static_cast<const int16_t*>(in) == DRAWPATTERNRECT;
        case DRAWPATTERNRECT:
          if (!g_control.patternRects) return 0;
          ++g_control.patternRects;
          std::memcpy(g_control.lastPattern, in, sizeof g_control.lastPattern);
          return 1;
        case GETSETPRINTORIENT:
          // Without input the call is a plain query; with it, the new value is stored and
          // returned.
          if (in) g_control.orientation = *static_cast<const int32_t*>(in);
          return g_control.orientation;
        case SETCOPYCOUNT: {
          int16_t want = *static_cast<const int16_t*>(in);
          g_control.lastCopyCount = want;
          // With a limit of 5, a wish for 9 is granted as 5, while the wish itself stays recorded.
          int16_t granted = want > g_control.maxCopies ? int16_t(g_control.maxCopies) : want;
          if (out) std::memcpy(out, &granted, sizeof granted);
          return 1;
        }
        case STARTDOC: {
          size_t n = count > 0 && in ? size_t(count) : 0;
          // A missing or negative length gives an empty name, and a long one is cut to 159 bytes
          // so the NUL fits.
          if (n >= sizeof g_control.docName) n = sizeof g_control.docName - 1;
          if (n) std::memcpy(g_control.docName, in, n);
          g_control.docName[n] = 0;
          return 1;
        }
        case ENDDOC:
          return 1;
        default:
          return 0;
      }
    },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

// Ordinal 1 is the one difference between the two builds: the entry's name tells the printer layer
// which kind of driver it has.
WINLAYER_EXPORTS_BEGIN
#ifdef PRNTEST_OLD_DRIVER
WINLAYER_EXPORT_AS(1, "DEVICEMODE", DeviceMode)
#else
WINLAYER_EXPORT_AS(1, "EXTDEVICEMODE", ExtDeviceMode)
#endif
WINLAYER_EXPORT_AS(2, "DEVICECAPABILITIES", DeviceCapabilities)
WINLAYER_EXPORT_AS(3, "PRNTESTCONTROL", Control)
WINLAYER_EXPORTS_END

WINLAYER_API const GDIDRIVER* GdiDriverTable() { return &kTable; }
