// The steering of the pseudo printer driver PRNTEST.DRV: what it reports
// through its set-up entries and escapes, and what it was asked.
#pragma once
#include <win/prndrv.h>
#include <win/wintypes.h>

struct PrnTestControl {
  int papers;
  int16_t paperNumbers[32];
  POINT paperSizes[32];  // tenths of a millimetre
  POINT minExtent, maxExtent;
  int32_t maxCopies;
  int dpiX, dpiY;
  POINT phys;            // GETPHYSPAGESIZE, device units
  POINT offset;          // GETPRINTINGOFFSET
  int horzRes, vertRes;
  DEVMODE devMode;       // the driver's current settings
  int extSize;           // the block size EXTDEVICEMODE reports
  char technology[30];
  BOOL (*abortProc)(HDC, int);
  int newFrames;
  DEVMODE lastOpen;      // the block the last context was made with
  int opens;
  int patternRects;       // DRAWPATTERNRECT: 0 not offered, else the count + 1
  uint8_t lastPattern[12];
  int lastSetupMode;
  int orientation;       // GETSETPRINTORIENT: 1 portrait, 2 landscape
  int16_t lastCopyCount; // SETCOPYCOUNT asked
  char docName[160];     // STARTDOC's document name
};
using PrnTestControlProc = PrnTestControl* (*)();
