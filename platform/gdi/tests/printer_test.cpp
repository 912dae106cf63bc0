// The printer plug-in: a DC whose drawing goes to a driver's routines in
// device coordinates. A recording driver checks what arrives.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/gdidriver.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drawing and escape calls are kept as text in one list, so a single comparison checks their
// values, their order and that nothing extra arrived.
struct Log {
  std::vector<std::string> calls;
  std::string device, output;
  int closed = 0;
};
// The driver's routines are lambdas without captures, so they share this global. The open routine
// returns its address, and GDI hands that back as the first argument of later calls.
Log g_log;

std::string rect(const RECT* r) {
  return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
         std::to_string(r->bottom);
}

// The table is filled by position, so each routine must stay in its slot; a null marks a routine
// this driver does not supply.
const GDIDRIVER kDriver = {
    [](const char* device, const char* output, const void*, GDIDEVICECAPS* caps) -> void* {
      // A std::string must not be built from a null pointer, so a missing name becomes an empty
      // one.
      g_log.device = device ? device : "";
      g_log.output = output ? output : "";
      // 2400 by 3300 pixels at 300 dpi describe a printable area of 8 by 11 inches.
      caps->width = 2400;
      caps->height = 3300;
      caps->dpi_x = caps->dpi_y = 300;
      return &g_log;
    },
    [](void* d) { static_cast<Log*>(d)->closed++; },
    [](void* d, int esc, int n, const void*, void*) {
      static_cast<Log*>(d)->calls.push_back("escape " + std::to_string(esc) + " " + std::to_string(n));
      // Two different answers let the tests tell a support query from an ordinary escape.
      return esc == QUERYESCSUPPORT ? 1 : 7;
    },
    [](void*, int index, int* v) {
      // Returning 0 leaves the index unanswered, and GetDeviceCaps then supplies its own value;
      // returning 1 makes *v the answer.
      if (index != NUMCOLORS) return 0;
      *v = 2;
      return 1;
    },
    [](void* d, const GDIDRVSTATE* st, const POINT* p, int n, const GDIDRVPEN* pen) {
      std::string s = "polyline";
      for (int i = 0; i < n; ++i) s += " " + std::to_string(p[i].x) + "," + std::to_string(p[i].y);
      s += " rop" + std::to_string(st->rop2) + " w" + std::to_string(pen->width);
      static_cast<Log*>(d)->calls.push_back(s);
    },
    [](void* d, const GDIDRVSTATE* st, const POINT*, const int* counts, int polys, const GDIDRVPEN*,
       const GDIDRVBRUSH* br) {
      static_cast<Log*>(d)->calls.push_back("polygons " + std::to_string(polys) + " " + std::to_string(counts[0]) +
                                            " fill" + std::to_string(st->polyfill) + " brush" + std::to_string(br->style));
    },
    [](void* d, const GDIDRVSTATE* st, const RECT* r, const GDIDRVPEN* pen, const GDIDRVBRUSH* br) {
      std::string s = "rectangle " + rect(r) + " pen" + std::to_string(pen->style) + " brush" +
                      std::to_string(br->style) + " color" + std::to_string(br->color);
      // The clip list is null when nothing restricts the drawing. Only its first rectangle is
      // logged, which is enough for the single rectangular clip used here.
      if (st->clip) s += " clip " + rect(&st->clip[0]);
      static_cast<Log*>(d)->calls.push_back(s);
    },
    nullptr,
    [](void* d, const GDIDRVSTATE*, int kind, const RECT* r, POINT, POINT, const GDIDRVPEN*, const GDIDRVBRUSH*) {
      static_cast<Log*>(d)->calls.push_back("ellipse " + std::to_string(kind) + " " + rect(r));
    },
    [](void* d, const GDIDRVSTATE*, const RECT* r, const GDIDRVBRUSH* br, DWORD rop) {
      // The shift keeps the operation code and drops the low word: PATCOPY, 0x00F00021, is logged
      // as 240.
      static_cast<Log*>(d)->calls.push_back("patblt " + rect(r) + " brush" + std::to_string(br->style) + " rop" +
                                            std::to_string(rop >> 16));
    },
    [](void* d, const GDIDRVSTATE* st, int x, int y, const char* s, int n, const int* dx, const GDIDRVFONT* f, UINT,
       const RECT*) {
      // dx holds one advance per character, so their sum is the width of the whole string in
      // device units.
      int total = 0;
      for (int i = 0; i < n; ++i) total += dx[i];
      static_cast<Log*>(d)->calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " '" +
                                            std::string(s, static_cast<size_t>(n)) + "' w" + std::to_string(total) +
                                            " h" + std::to_string(f->lf->lfHeight) + " " + f->face + " color" +
                                            std::to_string(st->text));
    },
    [](void* d, const GDIDRVSTATE*, const RECT* r, const uint32_t* px, int w, int h, DWORD) {
      // The first pixel is logged as a decimal 0x00RRGGBB value, so pure blue reads 255.
      static_cast<Log*>(d)->calls.push_back("picture " + rect(r) + " " + std::to_string(w) + "x" + std::to_string(h) +
                                            " first" + std::to_string(px[0]));
    },
    nullptr,
    [](void*, const char* face, FONTENUMPROC proc, LPARAM lp) {
      // A null face lists the driver's fonts. For some other face it reports nothing and returns
      // 1, so that the enumeration goes on.
      if (face && std::string(face) != "Univers (WN)") return 1;
      LOGFONT lf{};
      std::strcpy(lf.lfFaceName, "Univers (WN)");
      lf.lfHeight = 50;
      TEXTMETRIC tm{};
      tm.tmHeight = 50;
      return proc(&lf, &tm, DEVICE_FONTTYPE, lp);
    },
};

class gdi_Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is cleared before each test, because its contents and the close counter would
    // otherwise carry over.
    g_log = Log{};
    ASSERT_TRUE(GdiRegisterDriver("TESTDRV.DRV", &kDriver));
  }
  // Registering a null table removes the driver. The name matches without its extension, and
  // CreateDC below finds it in lower case too.
  void TearDown() override { GdiRegisterDriver("TESTDRV", nullptr); }
};

TEST_F(gdi_Printer, DriverReceivesDeviceCoordinates) {
  HDC dc = CreateDC("testdrv", "Test Printer", "LPT1:", nullptr);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(g_log.device, "Test Printer");
  EXPECT_EQ(g_log.output, "LPT1:");
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2400);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), 2);  // answered by the driver
  EXPECT_EQ(Escape(dc, STARTDOC, 4, "Doc", nullptr), 7);

  // One unit is 0.01 inch, or 3 pixels at 300 dpi, and y is flipped: (100, -100) arrives as (300,
  // 300).
  SetMapMode(dc, MM_LOENGLISH);
  HBRUSH br = CreateSolidBrush(RGB(10, 20, 30));
  HGDIOBJ ob = SelectObject(dc, br);
  Rectangle(dc, 100, -100, 200, -200);
  // The clip follows the first rectangle on purpose, so just the second one is logged with it: 400
  // units become 1200 pixels.
  IntersectClipRect(dc, 0, 0, 400, -400);
  Rectangle(dc, 0, 0, 10, -10);
  SelectObject(dc, ob);
  DeleteObject(br);
  SetROP2(dc, R2_XORPEN);
  MoveTo(dc, 0, 0);
  LineTo(dc, 100, -100);
  POINT tri[3] = {{0, 0}, {100, 0}, {0, -100}};
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, tri, 3);
  Ellipse(dc, 0, 0, 100, -50);
  RECT fr{0, 0, 100, -100};
  // FillRect has no driver routine of its own in this table and arrives as a pattern fill with
  // PATCOPY.
  FillRect(dc, &fr, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));

  SetMapMode(dc, MM_TEXT);
  // A negative height asks for the character height without internal leading, which is what the
  // check on the metrics works out.
  HFONT f = CreateFont(-42, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ of = SelectObject(dc, f);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(+tm.tmHeight - tm.tmInternalLeading, 42);
  SetTextColor(dc, RGB(255, 0, 0));
  TextOut(dc, 30, 40, "Total", 5);
  // The extent must be measured while the font is still selected, because it is compared with the
  // sum of the advances the driver received.
  DWORD ext = GetTextExtent(dc, "Total", 5);
  SelectObject(dc, of);
  DeleteObject(f);

  HDC mem = CreateCompatibleDC(0);
  HBITMAP bm = CreateBitmap(2, 2, 1, 24, nullptr);
  HGDIOBJ obm = SelectObject(mem, bm);
  SetPixel(mem, 0, 0, RGB(0, 0, 255));
  // The source bitmap reaches the driver as an array of pixels together with the target rectangle:
  // position 5,6 and size 2 by 2 give 5,6,7,8.
  BitBlt(dc, 5, 6, 2, 2, mem, 0, 0, SRCCOPY);
  SelectObject(mem, obm);
  DeleteObject(bm);
  DeleteDC(mem);

  // The brush colour is a COLORREF with red in the low byte: 10 + 20 * 256 + 30 * 65536 = 1971210.
  // For the same reason red text is logged as 255.
  std::vector<std::string> want = {
      "escape 10 4",
      "rectangle 300,300,600,600 pen0 brush0 color1971210",
      "rectangle 0,0,30,30 pen0 brush0 color1971210 clip 0,0,1200,1200",
      "polyline 0,0 300,300 rop7 w1",
      "polygons 1 3 fill2 brush0",
      "ellipse 0 0,0,300,150",
      "patblt 0,0,300,300 brush0 rop240",
      "text 30,40 'Total' w" + std::to_string(LOWORD(ext)) + " h-42 Arial color255",
      "picture 5,6,7,8 2x2 first255",
  };
  EXPECT_EQ(g_log.calls, want);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(g_log.closed, 1);
}

TEST_F(gdi_Printer, DeviceFontsComeFirst) {
  HDC ic = CreateIC("TESTDRV", "Test Printer", "FILE:", nullptr);
  std::vector<std::pair<std::string, int>> got;
  // The vector's address passes through the LPARAM, and returning 1 keeps the enumeration going to
  // the last font.
  EnumFonts(ic, nullptr, [](const LOGFONT* lf, const TEXTMETRIC*, int type, LPARAM d) {
    reinterpret_cast<std::vector<std::pair<std::string, int>>*>(d)->emplace_back(lf->lfFaceName, type);
    return 1;
  }, reinterpret_cast<LPARAM>(&got));
  ASSERT_GT(got.size(), 2u);
  EXPECT_EQ(got[0].first, "Univers (WN)");
  EXPECT_EQ(got[0].second, DEVICE_FONTTYPE);
  EXPECT_EQ(got[1].second, TRUETYPE_FONTTYPE);
  DeleteDC(ic);
}

TEST_F(gdi_Printer, DriverModuleOfTheProgramDirectory) {
  // The fixture does not register this name, so the driver comes from a module. Its 600 dpi and
  // its answer of 42 to NEWFRAME set it apart from the recording driver.
  HDC dc = CreateDC("GDITDRV", "Module Printer", "LPT2:", nullptr);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 42);
  DeleteDC(dc);
}

TEST_F(gdi_Printer, UnknownDriversAndInformationContexts) {
  EXPECT_EQ(CreateDC("NOSUCH", "x", "LPT1:", nullptr), 0);
  HDC ic = CreateIC("TESTDRV", "Test Printer", "FILE:", nullptr);
  ASSERT_NE(ic, 0);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 300);
  // The two bytes form the low-byte-first word 10, the number of STARTDOC, which is the escape
  // being asked about.
  EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, 2, "\x0a\x00", nullptr), 1);
  // The support query above is already in the log, so the rectangle is judged by whether the count
  // grows.
  size_t before = g_log.calls.size();
  Rectangle(ic, 0, 0, 10, 10);  // an information context draws nothing
  EXPECT_EQ(g_log.calls.size(), before + 0);
  HDC mem = CreateCompatibleDC(ic);  // measures at the printer's resolution
  EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSX), 300);
  DeleteDC(mem);
  DeleteDC(ic);
  // Deleting the compatible memory DC does not close the driver; only the information context
  // accounts for the one close.
  EXPECT_EQ(g_log.closed, 1);
}

}  // namespace
