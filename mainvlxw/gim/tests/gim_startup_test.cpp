// Interface start-up: finding the family's libraries through TARSO.INI or
// the program directory, the dialogs' look from the settings, the GDI
// wrappers' fallbacks, packed bitmaps, deriving classes from the system's,
// and the dialog class and hook that start-up sets and shutdown removes.
#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "gim_fixture.h"
#include "ifstart.h"
#include "settings.h"
#include "wincontext.h"

namespace {

// Exercises start-up services one at a time, then start-up and shutdown as a pair, and last the
// frame's context set-up. Tests that depend on settings load text into the settings cache before
// calling the code that reads it, and the fixture frees that cache after every test. The library
// search also reads TARSO.INI, which lies outside the cache and keeps its values between cases.
// GDI objects, window classes and contexts made on the way are released by the test that made
// them, since later tests run in the same process.
constexpr const char* kLib = "ZKVDLG02.DLL";

// A copy of the built library in a folder of the test's own; its DOS path.
std::string CopyLibraryTo(const char* folder) {
  // The file calls need the host path while the INI entries need the DOS one, so both forms are
  // handled here. A folder left by an earlier run is reused and its library overwritten. An empty
  // result means the path could not be converted, which callers must check.
  const std::string host = std::string(VLX_TEST_TMP) + "/" + folder;
  std::filesystem::create_directories(host);
  std::filesystem::copy_file(std::string(VLX_BIN_DIR) + "/" + kLib, host + "/" + kLib,
                             std::filesystem::copy_options::overwrite_existing);
  char dos[260];
  if (DosPathFromHost(host.c_str(), dos, sizeof dos) != 0) return {};
  return dos;
}

std::string PathOf(HINSTANCE module) {
  char buf[260];
  const int n = GetModuleFileName(module, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

// Parses the text straight from memory. It returns void because ASSERT_EQ can only be used in such
// a function; a failure ends this helper, not the calling test.
void Settings(const char* text) { ASSERT_EQ(IniCacheFromBytes(text, std::strlen(text)), 1); }

class Startup : public GimTest {
 protected:
  // The cache goes first, so one test's settings cannot reach the next, and then the base fixture
  // undoes its own set-up.
  void TearDown() override {
    IniCacheFree();
    GimTest::TearDown();
  }
};

TEST_F(Startup, SharedLibraryComesFromTheCallersDirectoryThenTheCommonOneThenTheProgramDirectoryElseNowhere) {
  const std::string own = CopyLibraryTo("own");
  const std::string common = CopyLibraryTo("common");
  ASSERT_FALSE(own.empty());
  ASSERT_FALSE(common.empty());
  const std::string tooLong = "C:\\" + std::string(117, 'D');   // 120 characters with 8.3 name: 133 > 128
  ASSERT_EQ(tooLong.size(), 120u);
  const std::string ownSlash = own + "\\";
  char programDir[260];
  ASSERT_EQ(DosPathFromHost(VLX_BIN_DIR, programDir, sizeof programDir), 0);
  struct Case {
    const char* settings;
    // A null in either directory column deletes that key from TARSO.INI, so the entry written by
    // the row before cannot satisfy this one.
    const char* callers;
    const char* commonDir;
    std::string want;   // the library's directory
  } cases[] = {
      {"", own.c_str(), common.c_str(), own},
      {"", ownSlash.c_str(), nullptr, own},              // a trailing backslash is not doubled
      {"", tooLong.c_str(), common.c_str(), common},     // skipped as too long
      {"", "C:\\NOWHERE", common.c_str(), common},
      {"", nullptr, nullptr, programDir},
      {"[config]\r\nUSESHARED=0\r\n", own.c_str(), common.c_str(), programDir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Settings(c.settings);
    WritePrivateProfileString("Tarso Dialogs", "Program Path", c.callers, "TARSO.INI");
    WritePrivateProfileString("Tarso Applications", "Common Directory", c.commonDir, "TARSO.INI");
    const HINSTANCE m = SharedLibraryLoad(kLib, "Tarso Dialogs", "Program Path");
    // Module handles lie above 32; values up to 32 are the loader's error codes.
    ASSERT_GT(static_cast<uint16_t>(m), 32);
    std::string dir = c.want;
    // Rows give the directory without a trailing backslash, but a converted program directory
    // might end in one, so it is added only where absent. DOS names ignore case, hence the
    // comparison below.
    if (dir.back() != '\\') dir += '\\';
    EXPECT_STRCASEEQ(PathOf(m).c_str(), (dir + kLib).c_str());
    // Released before the next row, because a module still loaded under the same name could be
    // handed back without any search.
    FreeLibrary(m);
  }
  // A library that is nowhere is not searched for. (One case: the cases of
  // this program share TARSO.INI.)
  Settings("");
  // The empty settings above also drop USESHARED=0 left by the last row, so the shared directories
  // count again here.
  WritePrivateProfileString("Tarso Dialogs", "Program Path", "C:\\NOWHERE", "TARSO.INI");
  EXPECT_LE(static_cast<uint16_t>(SharedLibraryLoad("NOSUCH01.DLL", "Tarso Dialogs", "Program Path")), 32);
  EXPECT_LE(static_cast<uint16_t>(SharedLibraryLoad("", "Tarso Dialogs", "Program Path")), 32);
}

TEST_F(Startup, DialogLookFollowsTheSetting) {
  struct Case {
    const char* settings;
    uint16_t look;
  } cases[] = {
      {"[CONFIG]\r\ngreat_looking_dialogs=0\r\n", 0},
      {"[CONFIG]\r\ngreat_looking_dialogs=1\r\n", 1},
      {"[CONFIG]\r\ngreat_looking_dialogs=2\r\n", 1},   // the display shows light grey as it is
      {"[CONFIG]\r\ngreat_looking_dialogs=5\r\n", 1},
      {"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Settings(c.settings);
    // Starts from the opposite look, so a read that changed nothing would fail: a row expecting 1
    // begins at 0.
    DialogLookSet(c.look ? 0 : 1);
    DialogLookRead();
    EXPECT_EQ(DialogLookGet(), c.look);
  }
}

TEST_F(Startup, WrappersAnswerTheirFallbacks) {
  EXPECT_EQ(BrushIndirectCreate(nullptr), static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(PatternBrushFromBitmap(0), static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(FontCreateIndirect(nullptr), static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  EXPECT_EQ(PaletteCreate(nullptr), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
  EXPECT_EQ(PenIndirectCreate(nullptr), static_cast<HPEN>(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(CursorLoad(0, "NOSUCHCURSOR"), LoadCursor(0, IDC_ARROW));
  // A valid colour must give a brush of its own, not the stock fallback, and that one has to be
  // deleted.
  HBRUSH solid = SolidBrushCreate(RGB(1, 2, 3));
  EXPECT_NE(solid, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  DeleteObject(solid);
  // The buffer starts with text so that the empty string afterwards proves the failed load wrote a
  // terminator.
  char text[16] = "unchanged";
  EXPECT_EQ(StringResLoad(Module(), 65000, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
}

TEST_F(Startup, DibColourCountsOfBothHeaderForms) {
  struct Case {
    bool core;
    WORD bits;
    DWORD used;
    int count;
    // Table size in bytes: core headers use 3-byte entries, info headers 4-byte ones, so 16
    // colours take 48 or 64. A non-zero used count replaces the full 256, giving 20 * 4 = 80, and
    // 24-bit bitmaps have no table.
    int table;
  } cases[] = {
      {true, 1, 0, 2, 6},        {true, 4, 0, 16, 48},     {true, 8, 0, 256, 768}, {true, 24, 0, 0, 0},
      {false, 1, 0, 2, 8},       {false, 4, 0, 16, 64},    {false, 8, 0, 256, 1024},
      {false, 8, 20, 20, 80},    {false, 24, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    if (c.core) {
      // Both header forms begin with their own size, which tells the two layouts apart. The core
      // form has no field for colours used, so that column is left out here.
      BITMAPCOREHEADER h{sizeof h, 4, 4, 1, c.bits};
      EXPECT_EQ(DibColorCount(&h), c.count);
      EXPECT_EQ(DibColorTableSize(&h), c.table);
    } else {
      BITMAPINFOHEADER h{};
      h.biSize = sizeof h;
      h.biBitCount = c.bits;
      h.biClrUsed = c.used;
      EXPECT_EQ(DibColorCount(&h), c.count);
      EXPECT_EQ(DibColorTableSize(&h), c.table);
    }
  }
}

TEST_F(Startup, BitmapPackedWithHeaderTableAndBits) {
  EXPECT_EQ(BitmapToDib(0, 0, 0, 0), HGLOBAL(0));
  HDC screen = GetDC(0);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 10, 3);
  ReleaseDC(0, screen);
  ASSERT_NE(bmp, HBITMAP(0));
  HGLOBAL dib = BitmapToDib(bmp, 0, 8, 0);
  ASSERT_NE(dib, HGLOBAL(0));
  auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  EXPECT_EQ(h->biSize, 40u);
  EXPECT_EQ(h->biWidth, 10);
  EXPECT_EQ(h->biHeight, 3);
  EXPECT_EQ(h->biPlanes, 1);
  EXPECT_EQ(h->biBitCount, 8);
  // Ten 8-bit pixels make 10 bytes, padded to 12, for each of 3 rows.
  EXPECT_EQ(h->biSizeImage, 12u * 3u);   // rows padded to 4 bytes
  // Header, 256 four-byte colours and 36 bytes of rows come to 1100; the allocator may round the
  // block up.
  EXPECT_GE(GlobalSize(dib), 40u + 1024u + 36u);
  GlobalUnlock(dib);
  GlobalFree(dib);
  DeleteObject(bmp);
}

LRESULT DerivedProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

TEST_F(Startup, DerivedClassAddsItsBytesToTheSystemClass) {
  WNDCLASS base{};
  ASSERT_TRUE(GetClassInfo(0, "combobox", &base));
  // No class has negative extra bytes, so -1 shows up if the call leaves this unset.
  int baseExtra = -1;
  const WNDPROC proc = WindowClassDerive("TestCombo", "combobox", Module(), 6, &baseExtra, DerivedProc, 0);
  // The class record is packed: its fields are read by value.
  const WNDPROC baseProc = base.lpfnWndProc;
  const int baseBytes = base.cbWndExtra;
  EXPECT_EQ(proc, baseProc);
  EXPECT_EQ(baseExtra, baseBytes);
  WNDCLASS made{};
  ASSERT_TRUE(GetClassInfo(Module(), "TestCombo", &made));
  const int madeBytes = made.cbWndExtra;
  const WNDPROC madeProc = made.lpfnWndProc;
  const UINT madeStyle = made.style;
  // The derived class keeps the system class's own window bytes and puts its 6 after them, so
  // baseExtra is also the offset where the new bytes begin.
  EXPECT_EQ(madeBytes, baseBytes + 6);
  EXPECT_EQ(madeProc, DerivedProc);
  EXPECT_NE(madeStyle & CS_GLOBALCLASS, 0u);
  UnregisterClass("TestCombo", Module());
  EXPECT_EQ(WindowClassDerive("TestNone", "nosuchclass", Module(), 6, &baseExtra, DerivedProc, 0), nullptr);
}

TEST_F(Startup, StartupRegistersTheDialogClassAndShutdownTakesItDown) {
  Settings("[CONFIG]\r\ngreat_looking_dialogs=0\r\n");
  // Removes any registration already present, so the class found below must come from
  // InterfaceStartup itself.
  UnregisterClass(kDialogClassName, Module());
  ASSERT_EQ(InterfaceStartup(), 0);
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(Module(), kDialogClassName, &wc));
  const int extra = wc.cbWndExtra;
  const UINT style = wc.style;
  const HBRUSH background = wc.hbrBackground;
  // The dialog record sits at offset 30 and the 4 bytes from there bring the total to 34.
  EXPECT_EQ(extra, 34);
  EXPECT_EQ(style, 0x4800u);
  EXPECT_EQ(background, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(g_dialogRecordOffset, 30);
  EXPECT_EQ(DialogLookGet(), 0);
  EXPECT_EQ(DialogBackgroundColourGet(), kDialogBackground);
  EXPECT_NE(DialogBackgroundBrushGet(), HBRUSH(0));
  InterfaceShutdown();
  EXPECT_FALSE(GetClassInfo(Module(), kDialogClassName, &wc));
  EXPECT_EQ(DialogBackgroundBrushGet(), HBRUSH(0));
}

// The main contexts are made in their order into the frame's table; one
// that cannot be made (this program's resources define no data query
// context) ends the set-up with -17 and leaves the ones made before.
TEST_F(Startup, FrameMenuSetupMakesTheMainContextsInOrderAndStopsAtOneThatCannotBeMade) {
  ASSERT_EQ(FrameRecordInit(0, 0), 0);
  FrameRecord* f = FrameRec();
  HMENU menu = CreateMenu();
  EXPECT_EQ(FrameMenuSetup(menu, 0), -17);
  EXPECT_EQ(f->currentMenu, menu);
  ASSERT_NE(f->main[kMainWorksheet], nullptr);
  EXPECT_EQ(f->main[kMainWorksheet]->contextId, kContextWorksheet);
  EXPECT_EQ(f->defaultContext, f->main[kMainWorksheet]);
  ASSERT_NE(f->main[kMainChart], nullptr);
  EXPECT_EQ(f->main[kMainChart]->contextId, kContextChart);
  ASSERT_NE(f->main[kMainDrawing], nullptr);
  EXPECT_EQ(f->main[kMainDrawing]->contextId, kContextDrawing);
  EXPECT_EQ(f->main[kMainDataQuery], nullptr);
  // Undoes the partial set-up, newest context first. The default context is the worksheet one
  // under a second pointer, so it is only cleared, not destroyed again. The frame record outlives
  // this test, so no pointer to a destroyed context or menu may stay in it.
  for (int slot : {kMainDrawing, kMainChart, kMainWorksheet}) {
    ContextDestroy(f->main[slot]);
    f->main[slot] = nullptr;
  }
  f->defaultContext = nullptr;
  f->currentMenu = 0;
  DestroyMenu(menu);
}

}  // namespace
