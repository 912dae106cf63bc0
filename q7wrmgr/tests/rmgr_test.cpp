// The resource manager by its ordinals: start and stop, resources by kind
// with their lifetimes, strings, the data tables, and the dialogs drawn.
#include <gtest/gtest.h>
#include <q7wrmgr.h>
#include <vmbind.h>
#include <win/win.h>

#include <cstring>
#include <string>


namespace {

// Every test starts with a started resource manager and ends with terminate, which destroys the
// heap and with it the records a failed test left behind.
struct Rmgr : ::testing::Test {
  HINSTANCE sam = 0, module = 0;
  SamSetTrapFn setTrap = nullptr;
  SamEndTrapFn endTrap = nullptr;
  SamOpenScopeFn openScope = nullptr;
  SamCloseScopeFn closeScope = nullptr;
  RmInitFn init = nullptr;
  RmTerminateFn terminate = nullptr;
  RmGetResourceFn get = nullptr;
  RmFreeResourceFn release = nullptr;
  RmGetModuleHandleFn moduleHandle = nullptr;
  RmLoadStringFn loadString = nullptr;

  template <typename F>
  void Bind(HINSTANCE h, WORD ordinal, F* out) {
    *out = reinterpret_cast<F>(GetProcAddress(h, MAKEINTRESOURCE(ordinal)));
    ASSERT_NE(*out, nullptr) << ordinal;
  }
  void SetUp() override {
    sam = LoadLibrary("Q7WSAM");
    ASSERT_GE(sam, 32);
    Bind(sam, kSamOrdSetTrap, &setTrap);
    Bind(sam, kSamOrdEndTrap, &endTrap);
    Bind(sam, kSamOrdOpenScope, &openScope);
    Bind(sam, kSamOrdCloseScope, &closeScope);
    module = LoadLibrary("Q7WRMGR");
    ASSERT_GE(module, 32);
    Bind(module, kRmOrdInit, &init);
    Bind(module, kRmOrdTerminate, &terminate);
    Bind(module, kRmOrdGetResource, &get);
    Bind(module, kRmOrdFreeResource, &release);
    Bind(module, kRmOrdGetModuleHandle, &moduleHandle);
    Bind(module, kRmOrdLoadString, &loadString);
    ASSERT_EQ(init(), 0u);
  }
  void TearDown() override {
    // Still null when SetUp stopped before binding it; TearDown runs all the same.
    if (terminate) terminate();
  }
  // The code raised by body, 0 when it ran through.
  template <typename F>
  DWORD Raised(F&& body) {
    SamTrap trap;
    return SamTrapped(setTrap, closeScope, endTrap, &trap, body);
  }
};

// The second init is refused because the heap exists. Terminate clears both heap and module
// handle, which is what lets the third init succeed.
TEST_F(Rmgr, StartsOnceAndStopsForANewStart) {
  EXPECT_EQ(moduleHandle(), module);
  EXPECT_EQ(init(), kRmErrInitialized) << "the heap exists already";
  EXPECT_EQ(terminate(), 0u);
  EXPECT_EQ(moduleHandle(), 0) << "no module handle outside a start";
  EXPECT_EQ(init(), 0u);
  EXPECT_EQ(moduleHandle(), module);
}

// Cursors, bitmaps, icons and strings each have a loader of their own, while dialogs and data go
// through the find, load and lock path. Releasing must answer 0 too, so each kind's way of freeing
// is tested along with its loading.
TEST_F(Rmgr, LoadsEachKindItHolds) {
  struct Case {
    WORD kind, id;
  } cases[] = {{kRmCursor, 3000}, {kRmCursor, 3001}, {kRmBitmap, 323}, {kRmBitmap, 4000}, {kRmIcon, 500},
               {kRmDialog, 1000}, {kRmDialog, 1006}, {kRmString, 7424}, {kRmData, 105}, {kRmData, 5001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.id);
    RESOURCEHANDLE* r = nullptr;
    ASSERT_EQ(get(c.kind, c.id, kRmKept, &r), 0u);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_NE(r->value, 0u);
    EXPECT_EQ(release(r), 0u);
  }
}

// The images behind the icon and cursor groups carry the numbers the
// library has always given them: icons 1, 4, 5 and cursors 2, 3.
TEST_F(Rmgr, IconAndCursorImagesKeepTheirNumbers) {
  // Types 14 and 12 are the icon and cursor groups, each 11 above the type of its images. A group
  // is a small directory that names its images by number.
  struct Case {
    const char* group;
    LPCSTR groupType, imageType;
    WORD image;
  } cases[] = {{MAKEINTRESOURCE(500), MAKEINTRESOURCE(14), RT_ICON, 1},
               {"QUESTION", MAKEINTRESOURCE(14), RT_ICON, 4},
               {"EXCLAM", MAKEINTRESOURCE(14), RT_ICON, 5},
               {MAKEINTRESOURCE(3000), MAKEINTRESOURCE(12), RT_CURSOR, 2},
               {MAKEINTRESOURCE(3001), MAKEINTRESOURCE(12), RT_CURSOR, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    HRSRC g = FindResource(module, c.group, c.groupType);
    ASSERT_NE(g, HRSRC(0));
    // A 6-byte header and one 14-byte entry make 20 bytes; a second image would make 34.
    ASSERT_EQ(SizeofResource(module, g), 20u) << "one image in the group";
    HGLOBAL mem = LoadResource(module, g);
    const auto* dir = static_cast<const uint8_t*>(LockResource(mem));
    ASSERT_NE(dir, nullptr);
    // The image number is the last word of the entry, at 6 + 12 = 18, low byte first: bytes 4 and
    // 0 give 4. It has to be read before the resource is freed below.
    EXPECT_EQ(dir[18] | dir[19] << 8, c.image);
    FreeResource(mem);
    // The number in the directory must also lead to an image that exists, or the group would load
    // nothing.
    EXPECT_NE(FindResource(module, MAKEINTRESOURCE(c.image), c.imageType), HRSRC(0));
  }
}

TEST_F(Rmgr, StringsAndDataComeAsTheirBytes) {
  RESOURCEHANDLE* r = nullptr;
  ASSERT_EQ(get(kRmString, 7424, kRmKept, &r), 0u);
  // For a string the value is the address of a copy on the manager's heap, so it is compared
  // before the release.
  EXPECT_STREQ(reinterpret_cast<const char*>(r->value), "Version Manager");
  EXPECT_EQ(release(r), 0u);
  ASSERT_EQ(get(kRmData, 105, kRmKept, &r), 0u);
  // The initializer fills the twelve bytes after ".MX4" with zeros, so memcmp checks the padding
  // as well.
  const char ext[16] = ".MX4";
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(r->value), ext, 16), 0) << "zero-padded to 16 bytes";
  EXPECT_EQ(release(r), 0u);
}

TEST_F(Rmgr, KindOutsideTheTableAnswers305WithNoRecord) {
  // The pointer starts out non-null, so finding null afterwards proves that the call cleared it.
  // Bitmap 323 exists, which leaves the kind as the only reason to refuse.
  RESOURCEHANDLE dummy{};
  RESOURCEHANDLE* r = &dummy;
  EXPECT_EQ(get(10, 323, kRmKept, &r), kRmErrBadKind);
  EXPECT_EQ(r, nullptr);
}

TEST_F(Rmgr, MissingResourcesRaise289) {
  struct Case {
    WORD kind, id;
  } cases[] = {{kRmString, 7565}, {kRmBitmap, 999}, {kRmMenu, 1}, {kRmData, 9999}, {kRmCursor, 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.id);
    RESOURCEHANDLE* r = nullptr;
    // A raise leaves get before it stores the record, so r keeps the null written at the start of
    // the call.
    EXPECT_EQ(Raised([&] { get(c.kind, c.id, kRmKept, &r); }), kRmErrLoad);
    EXPECT_EQ(r, nullptr);
  }
}

// Release looks the address up among the live records before reading through it, so a stale
// pointer is answered with an error and not followed. Both records are live at once, so the two
// addresses differ.
TEST_F(Rmgr, ScopedResourcesGoWithTheScopeAndKeptOnesStay) {
  RESOURCEHANDLE* scoped = nullptr;
  RESOURCEHANDLE* kept = nullptr;
  openScope();
  ASSERT_EQ(get(kRmBitmap, 325, kRmScoped, &scoped), 0u);
  ASSERT_EQ(get(kRmBitmap, 326, kRmKept, &kept), 0u);
  closeScope();
  EXPECT_EQ(release(scoped), kRmErrNoSuchResource) << "released at the scope's end already";
  EXPECT_EQ(release(kept), 0u);
  EXPECT_EQ(release(kept), kRmErrNoSuchResource) << "a record is released once";
  // A scoped record its owner frees early is not freed again by the scope.
  openScope();
  ASSERT_EQ(get(kRmString, 258, kRmScoped, &scoped), 0u);
  EXPECT_EQ(release(scoped), 0u);
  // The clean-up still runs for the record freed above, finds it no longer among the live ones and
  // leaves it alone.
  closeScope();
}

TEST_F(Rmgr, LoadStringCutsAtTheBufferAndRaisesForMissingOnes) {
  char buf[256];
  EXPECT_EQ(loadString(7424, buf, sizeof buf), 15);
  EXPECT_STREQ(buf, "Version Manager");
  // Eight bytes hold seven characters and the terminator, and the answer counts what was stored,
  // not the full 15.
  EXPECT_EQ(loadString(7424, buf, 8), 7);
  EXPECT_STREQ(buf, "Version");
  EXPECT_EQ(Raised([&] { loadString(7565, buf, sizeof buf); }), kRmErrLoad);
  EXPECT_EQ(loadString(7519, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "\\");
  // The two blanks and the ampersand count as characters: 13 up to "Show", then 6 for "Show&n".
  EXPECT_EQ(loadString(7493, buf, sizeof buf), 19);
  EXPECT_STREQ(buf, "Unread only  Show&n");
}

// The Index view bars: the groupware one has the "Unread only" item and
// the refresh and mark buttons.
TEST_F(Rmgr, IndexBarsDifferInTheGroupwareItems) {
  struct Case {
    WORD id;
    WORD rows;
    WORD shownItems;
  } cases[] = {{374, 6, 6}, {375, 8, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RESOURCEHANDLE* r = nullptr;
    ASSERT_EQ(get(kRmData, c.id, kRmKept, &r), 0u);
    // The data is read as words: six header words, the last of them the row count, and then rows
    // of varying length. The first row takes 8 words, so row 1 starts at word 14.
    const auto* w = reinterpret_cast<const WORD*>(r->value);
    EXPECT_EQ(w[0], 7);
    EXPECT_EQ(w[5], c.rows);
    // Row 1 is the Sort list (five items), row 2 the Shown list.
    const WORD* row = w + 6 + 8;
    ASSERT_EQ(row[0], 3);
    EXPECT_EQ(row[4], 1031);
    EXPECT_EQ(row[8], 3004);
    EXPECT_EQ(row[9], 5);
    // A list row has 8 fixed words, an id, an item count and two words per item. With five items
    // that is 20 words, which puts the next row at word 34. The count checked just above is what
    // makes this step valid.
    row += 8 + 2 + 2 * 5;
    ASSERT_EQ(row[0], 3);
    EXPECT_EQ(row[4], 1032);
    EXPECT_EQ(row[8], 3005);
    EXPECT_EQ(row[9], c.shownItems);
    EXPECT_EQ(release(r), 0u);
  }
}

LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
// Answering TRUE to WM_INITDIALOG lets the system set the first focus; FALSE for the rest leaves
// them to the default handling.
BOOL DialogProc(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

TEST_F(Rmgr, EveryDialogOpensWithItsCaptionAndItems) {
  WNDCLASS wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = moduleHandle();
  wc.lpszClassName = "Lodesframe";
  // Comes before the first CreateDialog, because a dialog whose template names an unregistered
  // window class is not created.
  RegisterClass(&wc);
  struct Case {
    WORD id;
    const char* caption;
    int item;
    const char* text;
  } cases[] = {
      {1000, "Create Version", 2013, "Protected && &hidden"},
      {1001, "Version Info", 2035, "Modified by"},
      {1007, "Versions Info", 2002, "Retain s&tyles"},
      {1002, "Create Scenario", 2025, "<<>>"},
      {1003, "Scenario Info", 202, "Selected &versions:"},
      {1008, "Scenarios Info", 2034, "Sharing options"},
      {1004, "", IDOK, "OK"},
      {1005, "Merge Versions & Scenarios", 2036, "Merge criteria"},
      {1006, "Merge Results", 2207, "&Copy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Creates a modeless dialog, so the call returns at once and the test needs no message loop.
    HWND dlg = CreateDialog(moduleHandle(), MAKEINTRESOURCE(c.id), 0, DialogProc);
    ASSERT_NE(dlg, 0);
    char text[128];
    GetWindowText(dlg, text, sizeof text);
    EXPECT_STREQ(text, c.caption);
    // The text comes back as stored, with its ampersands: "&&" stands for one drawn ampersand and
    // a single "&" marks the access key.
    GetDlgItemText(dlg, c.item, text, sizeof text);
    EXPECT_STREQ(text, c.text);
    if (c.id == 1000) {
      ShowWindow(dlg, SW_SHOW);
      // Paints at once; without a message loop a pending paint would not be carried out before the
      // capture.
      UpdateWindow(dlg);
      EXPECT_TRUE(UserCaptureWindowPng(dlg, (std::string(VLX_TEST_TMP) + "/create_version.png").c_str()));
    }
    DestroyWindow(dlg);
  }
}

}  // namespace
