// What the display tests share: the neighbours the device layer calls,
// answered by the tests themselves, a recording printer driver, and small
// target contexts.
#pragma once
#include <gtest/gtest.h>
#include <win/gdi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fonttable.h"

struct PreviewRecord;

namespace viewtest {

// The language PrinterLanguageOf answers.
extern int g_printerLanguage;
// PostScript gradient hand-overs.
struct GradientCall {
  int count, pattern;
  COLORREF a, b;
};
extern std::vector<GradientCall> g_gradients;
// The recorded stream: every byte the recording table wrote.
extern std::vector<uint8_t> g_stream;
// The row height words RowHeightGet answers (0 keeps the default height).
extern uint16_t g_rowHeightWord;
// The print preview record PreviewRecordGet answers (null: no preview).
extern PreviewRecord* g_preview;

// The recording printer driver "VIEWDRV": every call is logged.
struct DriverCall {
  std::string kind;  // "patblt", "polygons", "polyline", "rectangle", "text"
  RECT rect;
  int brushStyle;
  COLORREF brushColor;
  uint32_t pattern[64];
  DWORD rop;
};
extern std::vector<DriverCall> g_calls;
extern int g_driverColors;
// A printer context of the driver, 800 x 600 at 96 dpi.
HDC DriverDC();
// The calls of one kind.
std::vector<DriverCall> CallsOf(const char* kind);

// A memory context with a w x h bitmap of the given depth (1 or 24),
// filled white.
struct MemoryTarget {
  HDC dc = 0;
  HBITMAP bmp = 0;
  HGDIOBJ old = 0;
  MemoryTarget(int w, int h, int bits);
  ~MemoryTarget();
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
};

// Loads the display's texts once.
void LoadViewTexts();
// Resets the device layer to a drawing of w x h on dc with the mode word.
void SelectDrawing(HDC dc, uint16_t mode, int w, int h);
// Leaves no device selected.
void DeselectDevice();

}  // namespace viewtest
