/*
 * Lets tests drive the device layer and see what it drew. A printer driver logs its calls in
 * g_calls, and the neighbour functions at the end log gradients and stream bytes or answer from
 * globals. A test sets those globals, calls SelectDrawing, which empties the three logs, draws,
 * and then reads the logs or the pixels of a MemoryTarget. SelectDrawing leaves the other globals
 * alone, so a test that changes one must put it back.
 */
#include "display_support.h"

#include <win/dos.h>
#include <win/gdidriver.h>

#include <cstdlib>
#include <cstring>

#include "devops.h"
#include "drawstream.h"
#include "drawxform.h"
#include "preview.h"
#include "printdev.h"
#include "ritext.h"
#include "rowheight.h"

namespace viewtest {

int g_printerLanguage = 0;
std::vector<GradientCall> g_gradients;
std::vector<uint8_t> g_stream;
uint16_t g_rowHeightWord = 0;
PreviewRecord* g_preview = nullptr;
std::vector<DriverCall> g_calls;
int g_driverColors = 256;

namespace {

// A missing rectangle or brush leaves zeros in the entry. The pattern is copied whole, so it must
// have 64 entries.
DriverCall brushCall(const char* kind, const RECT* r, const GDIDRVBRUSH* br, DWORD rop) {
  DriverCall c{};
  c.kind = kind;
  if (r) c.rect = *r;
  if (br) {
    c.brushStyle = br->style;
    c.brushColor = br->color;
    if (br->pattern) std::memcpy(c.pattern, br->pattern, sizeof c.pattern);
  }
  c.rop = rop;
  return c;
}

// The slots are positional, so their order must match GDIDRIVER.
const GDIDRIVER kDriver = {
    [](const char*, const char*, const void*, GDIDEVICECAPS* caps) -> void* {
      caps->width = 800;
      caps->height = 600;
      caps->dpi_x = caps->dpi_y = 96;
      caps->technology = DT_RASPRINTER;
      caps->bits_pixel = 24;
      caps->planes = 1;
      caps->num_colors = 256;
      // Any non-null pointer serves as the device handle; the other slots ignore it.
      return &g_calls;
    },
    [](void*) {},
    [](void*, int, int, const void*, void*) { return 0; },
    [](void*, int index, int* v) {
      // Only NUMCOLORS is answered; 0 tells the caller that the index was not handled.
      if (index != NUMCOLORS) return 0;
      *v = g_driverColors;
      return 1;
    },
    [](void*, const GDIDRVSTATE*, const POINT*, int, const GDIDRVPEN*) {
      g_calls.push_back(brushCall("polyline", nullptr, nullptr, 0));
    },
    [](void*, const GDIDRVSTATE*, const POINT*, const int*, int, const GDIDRVPEN*, const GDIDRVBRUSH* br) {
      g_calls.push_back(brushCall("polygons", nullptr, br, 0));
    },
    [](void*, const GDIDRVSTATE*, const RECT* r, const GDIDRVPEN*, const GDIDRVBRUSH* br) {
      g_calls.push_back(brushCall("rectangle", r, br, 0));
    },
    nullptr,
    nullptr,
    [](void*, const GDIDRVSTATE*, const RECT* r, const GDIDRVBRUSH* br, DWORD rop) {
      g_calls.push_back(brushCall("patblt", r, br, rop));
    },
    [](void*, const GDIDRVSTATE*, int, int, const char*, int, const int*, const GDIDRVFONT*, UINT, const RECT*) {
      g_calls.push_back(brushCall("text", nullptr, nullptr, 0));
    },
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

HDC DriverDC() {
  // The static registers the driver once, however many contexts are made.
  static bool registered = GdiRegisterDriver("VIEWDRV", &kDriver);
  (void)registered;
  return CreateDC("VIEWDRV", "View test printer", "LPT1:", nullptr);
}

std::vector<DriverCall> CallsOf(const char* kind) {
  std::vector<DriverCall> out;
  for (const DriverCall& c : g_calls)
    if (c.kind == kind) out.push_back(c);
  return out;
}

MemoryTarget::MemoryTarget(int w, int h, int bits) {
  dc = CreateCompatibleDC(0);
  bmp = CreateBitmap(w, h, 1, UINT(bits), nullptr);
  old = SelectObject(dc, bmp);
  // A bitmap created without bits has undefined contents.
  PatBlt(dc, 0, 0, w, h, WHITENESS);
}

MemoryTarget::~MemoryTarget() {
  // The device layer lets go of the context first; then the old bitmap goes back, because a bitmap
  // still selected cannot be deleted.
  if (Device().dc == dc) DeselectDevice();
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

void LoadViewTexts() {
  static bool loaded = false;
  if (loaded) return;
  TextTable* t = nullptr;
  std::string p = std::string(VLX_BIN_DIR) + "/DISPTEST.RI";
  char dosPath[260] = "";
  ASSERT_EQ(DosPathFromHost(p.c_str(), dosPath, sizeof dosPath), 0);
  ASSERT_EQ(TextFileLoadSeparate(dosPath, &t), 0) << dosPath;
  TextTableMakeCurrent(t);
  // Set only after success, so a failed load is tried again by the next caller.
  loaded = true;
}

void SelectDrawing(HDC dc, uint16_t mode, int w, int h) {
  DeselectDevice();
  ASSERT_EQ(DeviceSelect(dc, mode), 0);
  WindowSizeSet(int16_t(w), int16_t(h));
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(int16_t(w), int16_t(h), 0);
  // Cleared last, so calls made during set-up do not show up in a test's logs.
  g_calls.clear();
  g_gradients.clear();
  g_stream.clear();
}

void DeselectDevice() { DeviceSelect(0, 0); }

}  // namespace viewtest

// The neighbours, answered by the tests.
int PrinterLanguageOf(HDC) { return viewtest::g_printerLanguage; }
int PsGradientFill(HDC, const POINT*, int count, int pattern, COLORREF a, COLORREF b) {
  viewtest::g_gradients.push_back({count, pattern, a, b});
  return 1;
}
int EmitRecordHead(uint8_t opcode, uint8_t length) {
  viewtest::g_stream.push_back(opcode);
  viewtest::g_stream.push_back(length);
  return 0;
}
int EmitRecordBytes(int count, const void* bytes) {
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  viewtest::g_stream.insert(viewtest::g_stream.end(), b, b + count);
  return 0;
}
int EmitPictureHead(uint32_t count) {
  viewtest::g_stream.push_back(0x8A);
  // Lowest byte first: a count of 0x01020304 is logged as 8A 04 03 02 01.
  for (int i = 0; i < 4; ++i) viewtest::g_stream.push_back(uint8_t(count >> (8 * i)));
  return 0;
}
uint16_t RowHeightGet(int, int) { return viewtest::g_rowHeightWord; }
PreviewRecord* PreviewRecordGet() { return viewtest::g_preview; }
