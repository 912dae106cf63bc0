// The icon-bar manager, driven as the program drives it: the first set load
// with the icon table and a palette file, a docked palette and its picture,
// clicks and hovering told through the notification callback, switching
// palette files, making a custom icon, docking by dragging, and palette
// files and memory answers that are damaged.
#include <family/rodove05.h>
#include <win/dos.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "palfile.h"
#include "testkit.h"

namespace {

// A fixture plays the host program: it loads the library, makes the manager window and hands it a
// table of memory and notification callbacks. The tests then send messages and inject mouse input,
// and check replies, files on disk and pictures. Notify answers the manager's questions from the
// globals below and logs the remaining notifications as Note records, so a test sets those globals
// before the step that asks. Most of the work goes through FirstLoad, which needs the folders and
// files that SetUp writes.
struct Note {
  WORD kind;
  HWND palette;
  std::string text;
};

std::vector<Note>& Notes() {
  static std::vector<Note> n;
  return n;
}
// The docking place Notify reports. SetUp puts it back to the top, so a test that wants another
// sets it before FirstLoad.
WORD g_position = kPosTop;
// What the test does once the customise dialog's controls ask for their
// colours (the dialog is up and in its loop): the ids of the buttons to
// press, after choosing the first palette icon.
std::vector<int> g_customiseSteps;
RECT g_dock{};
// Makes Alloc return 0, as if memory had run out.
bool g_failAlloc = false;
// Makes Size report 1 byte for any block, while the block itself keeps its real size.
bool g_shortSize = false;

HGLOBAL Alloc(DWORD size) { return g_failAlloc ? 0 : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }
HGLOBAL Realloc(HGLOBAL h, DWORD size) { return GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT); }
void* Lock(HGLOBAL h) { return GlobalLock(h); }
BOOL Unlock(HGLOBAL h) {
  GlobalUnlock(h);
  return 1;
}
DWORD Size(HGLOBAL h) { return g_shortSize ? 1 : GlobalSize(h); }
BOOL Free(HGLOBAL h) {
  GlobalFree(h);
  return 1;
}

// Questions are answered inside the switch and return early, so they never reach the log. Only
// kinds that fall to the default are recorded, which lets a test compare the whole list exactly.
// Text is kept for hovering alone.
DWORD Notify(HWND, HWND palette, WORD, WORD, WORD kind, void* p1, void* p2) {
  switch (kind) {
    case kNoteIconSize:
    case kNoteIconSize2:
      return 2;
    case kNotePosition:
      return g_position;
    case kNoteFloatingRect: {
      int16_t* r = static_cast<int16_t*>(p1);
      // Left, top, width and height, not two corners: the floating test expects a window 200 wide
      // starting at 60, 80.
      r[0] = 60, r[1] = 80, r[2] = 200, r[3] = 40;
      return 1;
    }
    case kNoteDockArea:
      *static_cast<RECT*>(p2) = g_dock;
      return 1;
    case kNoteCursor:
      return 0;
    case kNoteColours:
      // Until the dialog's window can be found the steps stay stored, and a later request for
      // colours picks them up.
      if (!g_customiseSteps.empty()) {
        HWND dlg = FindWindow(nullptr, "Customize Palette");
        if (dlg != 0) {
          std::vector<int> steps;
          steps.swap(g_customiseSteps);   // choosing redraws the list, which asks again
          SendDlgItemMessage(dlg, kCustomiseInSet, LB_SETCURSEL, 0, 0);
          // Posted rather than sent, so the presses wait for the dialog's own loop and arrive in
          // order after this callback has returned.
          for (int id : steps) PostMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id), 0);
        }
      }
      return 0;
    default:
      break;
  }
  Notes().push_back({kind, palette, p2 != nullptr && kind == kNoteHover ? static_cast<const char*>(p2) : ""});
  return 1;
}

// Starts each test with an empty folder, so a palette or icon written by another test cannot join
// the stepping or the enumeration.
std::string HostDir(const char* name) {
  std::string d = TestFolder() + "/" + name;
  std::filesystem::remove_all(d);   // what an earlier run left
  std::filesystem::create_directories(d);
  return d;
}

// A path that cannot be converted becomes an empty string, which then shows up as a failed load in
// the calling test.
std::string Dos(const std::string& host) {
  char dos[260];
  return DosPathFromHost(host.c_str(), dos, sizeof dos) == 0 ? dos : "";
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next message is sent.
void WriteBytes(const std::string& host, const std::string& bytes) { std::ofstream(host, std::ios::binary) << bytes; }

// Three icons known by number, then a custom one with id 0 that is known by its bitmap file. Tests
// rely on this order: entries[3] is the custom icon they damage, and removing the first leaves
// 9002 in front.
PaletteFile SheetSet(const char* name) {
  PaletteFile f;
  f.set = 1;
  f.name = name;
  f.entries = {{9001, 0, "", ""}, {9002, 0, "", ""}, {9003, 0, "", ""}, {0, 1, "My own", "MINE.BMP"}};
  return f;
}

class IconBar : public ::testing::Test {
 protected:
  void SetUp() override {
    module = FamilyLoad("RODOVE05.DLL", "Icon Palette", "Program Path");
    // LoadLibrary reports errors as values up to 32, so only a larger one is a module; TearDown
    // applies the same test before freeing.
    ASSERT_GT(module, 32);
    frame = TestFrame(480, 240);
    RECT c;
    GetClientRect(frame, &c);
    // The dock area stops 20 pixels above the bottom of the client area, so a palette docked at
    // the side can be told apart from one that fills the frame.
    g_dock = {0, 0, c.right, static_cast<int16_t>(c.bottom - 20)};
    g_position = kPosTop;
    g_failAlloc = g_shortSize = false;
    Notes().clear();
    manager = CreateWindow(RODOVE05_MANAGER_CLASS, "", WS_POPUP, 0, 0, 0, 0, frame, 0, KernelProgramInstance(), nullptr);
    ASSERT_NE(manager, 0);
    // Kept in the fixture, so the table the manager was pointed to lives as long as the test.
    cb = {&Alloc, &Realloc, &Lock, &Unlock, &Size, &Free, &Notify};
    ASSERT_EQ(SendMessage(manager, kMgrCallbacks, 0, reinterpret_cast<LPARAM>(&cb)), 1);
    // The icons and files of a user.
    palettes = HostDir("sets");
    custom = HostDir("sheetico");
    std::filesystem::copy_file(std::string(VLX_TEST_DATA) + "/tests/icons/mine.bmp", custom + "/MINE.BMP",
                               std::filesystem::copy_options::overwrite_existing);
    WriteBytes(palettes + "/SHEET.GLX", PaletteEncode(SheetSet("Sheet")));
    PaletteFile other = SheetSet("Printing");
    other.entries = {{9003, 0, "", ""}, {9001, 0, "", ""}};
    WriteBytes(palettes + "/PRINTING.GLX", PaletteEncode(other));
    // 9001 is left out of the table, and 9003 alone carries a flag, which the enumeration test
    // looks for.
    WriteBytes(palettes + "/" RODOVE05_ICON_TABLE, IconTableEncode({{9002, 0, 0, 0}, {9003, 0, kIconFlagEditorSkip, 0}}));
  }
  // Runs even when SetUp stopped at a failed assertion, hence the checks on each handle. Windows
  // go before the library, since their window procedures live in it.
  void TearDown() override {
    if (palette != 0 && IsWindow(HIWORD(palette))) SendMessage(HIWORD(palette), kPalDestroy, LOWORD(palette), 0);
    if (manager != 0) DestroyWindow(manager);
    if (module > 32) FreeLibrary(module);
  }
  LRESULT Send(UINT m, WPARAM wp, const std::string& text) {
    return SendMessage(manager, m, wp, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The palette value packs two parts: the high word is the window to send to, and the low word
  // goes along as wParam.
  LRESULT ToPalette(UINT m, LPARAM lp = 0) { return SendMessage(HIWORD(palette), m, LOWORD(palette), lp); }
  // The first set load, as the program makes it.
  void FirstLoad() {
    std::string customDos = Dos(custom);
    ASSERT_EQ(Send(kMgrCustomDir, 0, customDos), 1);
    ASSERT_EQ(Send(kMgrIconTable, 0, Dos(palettes) + "\\" RODOVE05_ICON_TABLE), 1);
    ASSERT_EQ(Send(kMgrCustomDirForSet, 12, customDos), 1);
    ASSERT_EQ(SendMessage(manager, kMgrFirstLoad, 0, 0), 1);
    ASSERT_NE(Send(kMgrLoadIconLibrary, 1, "FAMTICON.DLL"), 0);
    palette = static_cast<DWORD>(SendMessage(manager, kMgrCreatePalette, 0, frame));
    ASSERT_NE(palette, 0u);
    // The name is given without its extension; the file on disk is SHEET.GLX.
    ASSERT_EQ(Send(kMgrLoadPalette, 0, Dos(palettes) + "\\SHEET"), 1);
    ToPalette(kPalShowIcons);
    ToPalette(kPalPrepare);
    ToPalette(kPalShow);
    Pump();
  }
  // Icons sit 26 pixels apart after a margin of 4, so place 1 is centred at 4 + 26 + 12 = 42. The
  // result is in screen coordinates, as the injected mouse input needs.
  POINT IconCentre(int place) {
    POINT p{static_cast<int16_t>(4 + place * 26 + 12), 16};
    ClientToScreen(HIWORD(palette), &p);
    return p;
  }
  std::vector<WORD> Kinds() {
    std::vector<WORD> k;
    for (const Note& n : Notes()) k.push_back(n.kind);
    return k;
  }
  // Copies the text at once, so a later message cannot change a name already being compared.
  std::string Name() { return reinterpret_cast<const char*>(SendMessage(manager, kMgrPaletteName, 0, 0)); }
  HINSTANCE module = 0;
  HWND frame = 0, manager = 0;
  DWORD palette = 0;
  MgrCallbacks cb{};
  std::string palettes, custom;
};

TEST_F(IconBar, ADockedPaletteShowsTheSetsIcons) {
  FirstLoad();
  EXPECT_EQ(ToPalette(kPalState), kPalStateVisible);
  EXPECT_EQ(ToPalette(kPalPosition), kPosTop);
  RECT r{};
  ASSERT_EQ(ToPalette(kPalRect, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom - r.top, 32);
  EXPECT_EQ(Name(), "Sheet");
  EXPECT_NE(SendMessage(manager, kMgrIconModule, 0, 0), 0);
  EXPECT_TRUE(WindowMatchesGolden(frame, "palette_docked"));
}

TEST_F(IconBar, AFloatingPaletteTakesTheProgramsRectangleAndHoldsEveryRow) {
  // Has to come before the load, during which the position is asked for.
  g_position = kPosFloating;
  FirstLoad();
  HWND w = HIWORD(palette);
  EXPECT_EQ(ToPalette(kPalPosition), kPosFloating);
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_CHILD, 0) << "a window of its own";
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right - r.left, 200);
  RECT c;
  GetClientRect(w, &c);
  // Room for at least one row: a 24 pixel cell and 8 pixels more, the same 32 as the docked
  // height.
  EXPECT_GE(c.bottom, 24 + 8);
  int16_t fl[4] = {};
  ASSERT_EQ(ToPalette(kPalFloatingRect, reinterpret_cast<LPARAM>(fl)), 1);
  EXPECT_EQ(fl[0], 60);
  EXPECT_EQ(fl[2], 200);
  EXPECT_TRUE(WindowMatchesGolden(w, "palette_floating"));
}

TEST_F(IconBar, ClicksAndHoveringAreToldThroughTheCallback) {
  FirstLoad();
  Notes().clear();
  POINT sum = IconCentre(0), bold = IconCentre(1);
  // Queued moves are merged into the last, so each is taken on its own.
  UserInjectMouse(sum.x, sum.y, WM_MOUSEMOVE);
  Pump();
  UserInjectMouse(bold.x, bold.y, WM_MOUSEMOVE);
  Pump();
  UserInjectMouse(bold.x, bold.y, WM_LBUTTONDOWN);
  UserInjectMouse(bold.x, bold.y, WM_LBUTTONUP);
  // The set has four icons, ending at about 4 + 4 * 26 = 108. Place 6 is at 172, past them all, so
  // moving there ends the hovering.
  POINT gap = IconCentre(6);
  UserInjectMouse(gap.x, gap.y, WM_MOUSEMOVE);
  Pump();
  // Press and release on one icon make a single click note, followed by the one that gives the
  // focus back.
  std::vector<WORD> want = {kNoteHover, kNoteHover, kNoteClick, kNoteFocusBack, kNoteHoverEnd};
  EXPECT_EQ(Kinds(), want);
  ASSERT_GE(Notes().size(), 2u);
  EXPECT_EQ(Notes()[0].text, "Sum the selected range");
  EXPECT_EQ(Notes()[1].text, "Bold");
  EXPECT_EQ(Notes()[2].palette, HIWORD(palette));
  EXPECT_EQ(SendMessage(HIWORD(palette), kMgrIconId, 0, 0), 9002);
  EXPECT_EQ(SendMessage(manager, kMgrIconFlags, 0, 0), 0);
  // With descriptions off hovering says nothing.
  SendMessage(manager, kMgrDescriptionsOff, 0, 0);
  EXPECT_EQ(SendMessage(manager, kMgrDescriptionsState, 0, 0), 0);
  Notes().clear();
  // The pointer comes from the gap onto an icon, a move that would be told if descriptions were
  // on.
  UserInjectMouse(sum.x, sum.y, WM_MOUSEMOVE);
  Pump();
  EXPECT_TRUE(Notes().empty());
}

TEST_F(IconBar, EnumerationGivesTheSetThenTheOtherCustomIconsWithTheirFlags) {
  // A second bitmap that no palette file mentions, so it can only come from the custom directory.
  std::filesystem::copy_file(custom + "/MINE.BMP", custom + "/EXTRA.BMP");
  FirstLoad();
  struct Seen {
    LRESULT id, flags;
    std::string file;
  };
  std::vector<Seen> seen;
  // Each enumeration step moves the manager's current icon, and the id, flag and bitmap questions
  // in the body are about that one.
  for (LRESULT more = SendMessage(manager, kMgrEnumFirst, 0, 0); more != 0;
       more = SendMessage(manager, kMgrEnumNext, 0, 0)) {
    std::string file = reinterpret_cast<const char*>(SendMessage(manager, kMgrBitmapName, 0, 0));
    seen.push_back({SendMessage(manager, kMgrIconId, 0, 0), SendMessage(manager, kMgrIconFlags, 0, 0),
                    file.empty() ? "" : file.substr(file.find_last_of('\\') + 1)});
  }
  // Three numbered icons, MINE.BMP from the set and EXTRA.BMP from the directory. MINE.BMP lies in
  // the directory too but must not be listed twice.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].id, 9001);
  EXPECT_EQ(seen[2].flags, kIconFlagEditorSkip) << "from the icon table";
  EXPECT_EQ(seen[3].flags, kIconFlagCustom);
  EXPECT_EQ(seen[3].file, "MINE.BMP");
  EXPECT_EQ(seen[4].file, "EXTRA.BMP");
  ASSERT_EQ(SendMessage(manager, kMgrSelectId, 9003, 0), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(SendMessage(manager, kMgrDescription, 0, 0)), "Print the current file");
  EXPECT_EQ(SendMessage(manager, kMgrSelectId, 4242, 0), 0);
}

TEST_F(IconBar, PaletteFilesAreSwitchedByNameAndSteppedThrough) {
  FirstLoad();
  EXPECT_EQ(Send(kMgrSwitchPalette, 0, "PRINTING"), 1);
  EXPECT_EQ(Name(), "Printing");
  char path[128] = {};
  ASSERT_EQ(SendMessage(manager, kMgrPalettePath, 0, reinterpret_cast<LPARAM>(path)), 1);
  EXPECT_EQ(std::string(path), Dos(palettes) + "\\PRINTING.GLX");
  EXPECT_EQ(Send(kMgrSwitchPalette, 0, "NOSUCH"), 0);
  // Only a plain name is accepted: SHEET exists, yet a path that climbs out of the folder is
  // refused and the current palette stays.
  EXPECT_EQ(Send(kMgrSwitchPalette, 0, "..\\SHEET"), 0);
  EXPECT_EQ(Name(), "Printing");
  // PRINTING then SHEET: the step after the last starts over.
  EXPECT_EQ(SendMessage(manager, kMgrNextPalette, 0, 0), 1);
  EXPECT_EQ(Name(), "Sheet");
  // The step past the last file answers 0, and the one after it loads the first again.
  EXPECT_EQ(SendMessage(manager, kMgrNextPalette, 0, 0), 0);
  EXPECT_EQ(SendMessage(manager, kMgrNextPalette, 0, 0), 1);
  EXPECT_EQ(Name(), "Printing");
}

TEST_F(IconBar, DamagedPaletteFilesAndMemoryAnswersLeaveTheSetAsItWas) {
  FirstLoad();
  std::string good = PaletteEncode(SheetSet("Broken"));
  std::string badSum = good;
  badSum[20] ^= 1;
  std::string tooMany = good;
  tooMany[12] = static_cast<char>(0xFF);
  // These two go through the encoder after the change, so the file is well formed and the refusal
  // has to come from what the entry says.
  std::string customWithoutFile = PaletteEncode([] {
    PaletteFile f = SheetSet("X");
    f.entries[3].file.clear();
    return f;
  }());
  std::string pathInName = PaletteEncode([] {
    PaletteFile f = SheetSet("X");
    f.entries[3].file = "..\\X.BMP";
    return f;
  }());
  // Besides the altered files: nothing at all, a cut after 40 bytes, a cut of the last byte alone,
  // and 200000 bytes of filler.
  const std::string damaged[] = {"", good.substr(0, 40), good.substr(0, good.size() - 1), badSum, tooMany,
                                 customWithoutFile, pathInName, std::string(200000, 'G')};
  for (const std::string& bytes : damaged) {
    WriteBytes(palettes + "/BROKEN.GLX", bytes);
    EXPECT_EQ(Send(kMgrLoadPalette, 0, Dos(palettes) + "\\BROKEN"), 0);
    EXPECT_EQ(Name(), "Sheet");
  }
  // The same undamaged file is used for both memory failures and the final load. Its success at
  // the end shows that the earlier refusals came from the callbacks' answers.
  WriteBytes(palettes + "/BROKEN.GLX", good);
  g_failAlloc = true;
  EXPECT_EQ(Send(kMgrLoadPalette, 0, Dos(palettes) + "\\BROKEN"), 0);
  g_failAlloc = false;
  g_shortSize = true;
  EXPECT_EQ(Send(kMgrLoadPalette, 0, Dos(palettes) + "\\BROKEN"), 0);
  g_shortSize = false;
  EXPECT_EQ(Name(), "Sheet");
  EXPECT_EQ(Send(kMgrLoadPalette, 0, Dos(palettes) + "\\BROKEN"), 1);
  EXPECT_EQ(Name(), "Broken");
}

TEST_F(IconBar, ANewCustomIconIsNamedGivenItsBitmapAndWrittenToTheCustomDirectory) {
  FirstLoad();
  // The editor's packed bitmap: 21 x 21 pixels of 24 bits.
  std::vector<uint8_t> dib(40 + 64 * 21);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 21;
  h.biHeight = 21;
  h.biPlanes = 1;
  h.biBitCount = 24;
  std::memcpy(dib.data(), &h, sizeof h);
  // Rows are 64 bytes long, one more than a multiple of 3, so the byte set in each pixel shifts
  // from row to row and the picture becomes coloured stripes.
  for (size_t i = 40; i < dib.size(); i += 3) dib[i] = 0xFF;
  ASSERT_EQ(SendMessage(manager, kMgrNewIcon, 0, 0), 1);
  // A refused name leaves the new icon waiting, so the next name can be tried without another
  // kMgrNewIcon.
  EXPECT_EQ(Send(kMgrNameNewIcon, 1, Dos(custom) + "\\BAD*.BMP"), 0);
  EXPECT_EQ(Send(kMgrNameNewIcon, 1, Dos(custom) + "\\MINE.BMP"), 0) << "an icon of that name exists";
  ASSERT_EQ(Send(kMgrNameNewIcon, 1, Dos(custom) + "\\fresh.bmp"), 1);
  BITMAPINFOHEADER bad = h;
  // The header now claims rows of 90000 bytes while the buffer holds 1344 bytes of pixels, so it
  // must be refused before any pixels are read.
  bad.biWidth = 30000;
  std::vector<uint8_t> badDib = dib;
  std::memcpy(badDib.data(), &bad, sizeof bad);
  EXPECT_EQ(SendMessage(manager, kMgrSetBitmap, 0, reinterpret_cast<LPARAM>(badDib.data())), 0);
  ASSERT_EQ(SendMessage(manager, kMgrSetBitmap, 0, reinterpret_cast<LPARAM>(dib.data())), 1);
  // The name was given in small letters; the file is expected in capitals, which matters on a host
  // that tells them apart.
  EXPECT_TRUE(std::filesystem::exists(custom + "/FRESH.BMP"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(SendMessage(manager, kMgrBitmapName, 0, 0))),
            Dos(custom) + "\\FRESH.BMP");
  EXPECT_NE(SendMessage(manager, kMgrGetBitmap, 0, 0), 0);
  EXPECT_EQ(SendMessage(manager, kMgrIconFlags, 0, 0), kIconFlagCustom);
  WORD cell[2] = {};
  ASSERT_EQ(SendMessage(manager, kMgrCellSize, 0, reinterpret_cast<LPARAM>(cell)), 1);
  EXPECT_EQ(cell[0], 24);
  EXPECT_EQ(cell[1], 24);
}

TEST_F(IconBar, TheCustomiseDialogTakesAnIconOutAndWritesThePaletteFile) {
  FirstLoad();
  // Cancel changes nothing.
  g_customiseSteps = {kCustomiseRemove, IDCANCEL};
  EXPECT_EQ(ToPalette(kPalCustomise), 0);
  EXPECT_EQ(ToPalette(kPalChanged), 0);
  // Take the first icon out and keep the palette.
  g_customiseSteps = {kCustomiseRemove, IDOK};
  EXPECT_EQ(ToPalette(kPalCustomise), 1);
  EXPECT_EQ(ToPalette(kPalChanged), 1);
  std::ifstream in(palettes + "/SHEET.GLX", std::ios::binary);
  // The extra brackets keep the compiler from reading this line as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PaletteFile f;
  ASSERT_TRUE(PaletteDecode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &f));
  // The file is read back from disk: 9001 is gone, and the custom entry has moved to index 2 with
  // its description and bitmap name intact.
  ASSERT_EQ(f.entries.size(), 3u);
  EXPECT_EQ(f.entries[0].id, 9002);
  EXPECT_EQ(f.entries[2].file, "MINE.BMP");
  EXPECT_EQ(f.entries[2].description, "My own");
  EXPECT_EQ(Name(), "Sheet");
}

TEST_F(IconBar, DraggingThePaletteToTheLeftEdgeDocksItThere) {
  FirstLoad();
  Notes().clear();
  RECT pr;
  GetWindowRect(HIWORD(palette), &pr);
  // Takes hold near the right end, away from the icons at the left, where a press would count as a
  // click.
  POINT start{static_cast<int16_t>(pr.right - 10), static_cast<int16_t>(pr.top + 10)};
  POINT left{8, 120};
  ClientToScreen(frame, &left);
  UserInjectMouse(start.x, start.y, WM_MOUSEMOVE);
  UserInjectMouse(start.x, start.y, WM_LBUTTONDOWN);
  UserInjectMouse(left.x, left.y, WM_MOUSEMOVE);
  UserInjectMouse(left.x, left.y, WM_LBUTTONUP);
  Pump();
  EXPECT_EQ(ToPalette(kPalPosition), kPosLeft);
  ASSERT_FALSE(Notes().empty());
  // Only the last note is checked, since the drag may cause hover notes before it.
  EXPECT_EQ(Notes().back().kind, kNoteMoved);
  RECT r{};
  ToPalette(kPalRect, reinterpret_cast<LPARAM>(&r));
  // Docked at the side, the 32 pixels become the width, and the length runs the full height of the
  // dock area.
  EXPECT_EQ(r.right - r.left, 32);
  EXPECT_EQ(r.bottom - r.top, g_dock.bottom);
}

}  // namespace
