// The printer layer over the pseudo driver PRNTEST.DRV: choosing the
// printer, loading only safe driver names, matching paper, page metrics,
// copies, the printer list, and a job cancelled from its abort dialog.
#include <gtest/gtest.h>
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "devops.h"
#include "dlgmgr.h"
#include "fmtstate.h"
#include "pagesettings.h"
#include "printer.h"
#include "prntest_control.h"
#include "ritext.h"
#include "settings.h"
#include "shell.h"

namespace {

// The page layout keeps the job's page settings and copies while a file's
// format set is current: this one stands for the file's.
FormatSet g_set;
// SetUp makes g_set current before the first call here, and TearDown clears it again, so this is
// for use between the two.
PageSettings& page() { return *CurrentPageSettings(); }
PrnTestControl* g_driver = nullptr;

// Loads the driver once and keeps its control block. A module handle below 32 is an error code, so
// no entry is looked up in it. The library is not freed, which keeps the pointer valid for later
// tests; a failure returns null and is tried again on the next call.
PrnTestControl* driver() {
  if (!g_driver) {
    HINSTANCE m = LoadLibrary("PRNTEST.DRV");
    auto control = reinterpret_cast<PrnTestControlProc>(uintptr_t(m) >= 32 ? GetProcAddress(m, "PRNTESTCONTROL") : nullptr);
    if (control) g_driver = control();
  }
  return g_driver;
}

// Puts a driver into one known state, since its block outlives a test. The numbers agree with each
// other: 2550 by 3300 dots at 300 dpi is 8.5 by 11 inches, the same sheet as paper 1 at 2159 by
// 2794 tenths of a millimetre. A test changes single fields afterwards.
void driverDefaults(PrnTestControl* c) {
  const int16_t numbers[] = {1, 9, 256};
  const POINT sizes[] = {{2159, 2794}, {2100, 2970}, {0, 0}};
  c->papers = 3;
  std::memcpy(c->paperNumbers, numbers, sizeof numbers);
  std::memcpy(c->paperSizes, sizes, sizeof sizes);
  // In tenths of a millimetre: user sizes from 10 to 300 mm a side are accepted.
  c->minExtent = {100, 100};
  c->maxExtent = {3000, 3000};
  c->maxCopies = 5;
  c->dpiX = c->dpiY = 300;
  c->phys = {2550, 3300};
  // The printable area is 2450 by 3200 dots, so an unprintable border of 50 dots remains on all
  // four sides: 2550 - 50 - 2450 = 50 across, 3300 - 50 - 3200 = 50 down.
  c->offset = {50, 50};
  c->horzRes = 2450;
  c->vertRes = 3200;
  c->devMode = DEVMODE{};
  std::strcpy(c->devMode.dmDeviceName, "Test Printer");
  c->devMode.dmSize = sizeof(DEVMODE);
  c->devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES;
  c->devMode.dmOrientation = DMORIENT_PORTRAIT;
  c->devMode.dmPaperSize = 1;
  c->devMode.dmScale = 100;
  c->devMode.dmCopies = 1;
  // The reported block is 16 bytes larger than DEVMODE, as with a driver that keeps private data
  // behind it; a caller must allocate by this size, not by sizeof.
  c->extSize = int(sizeof(DEVMODE)) + 16;
  std::strcpy(c->technology, "PCL");
  // A procedure left from an earlier job would otherwise be called at the next page end.
  c->abortProc = nullptr;
  c->patternRects = 0;
  c->lastSetupMode = 0;
  c->newFrames = 0;
}

class PrinterLayer : public ::testing::Test {
 protected:
  // The cases of this program share one Windows directory (its WIN.INI)
  // and settings file, and ctest runs them as processes side by side: each
  // case holds the folder's lock for its whole run.
  int lock_ = -1;
  void SetUp() override {
    lock_ = open(VLX_TEST_TMP "/printer.lock", O_CREAT | O_RDWR, 0600);
    ASSERT_GE(lock_, 0);
    // Waits here until another process gives up the lock; nothing shared may be written before
    // this point.
    ASSERT_EQ(flock(lock_, LOCK_EX), 0);
    char dos[260] = "";
    ASSERT_EQ(DosPathFromHost(VLX_TEST_TMP "/VELOX.INI", dos, sizeof dos), 0);
    SettingsFilePathSet(dos);
    IniPutString("Printer", "DefaultPrt", "");
    // A null key removes the whole section, so printers listed by an earlier case are gone before
    // the single test printer is entered.
    WriteProfileString("devices", nullptr, nullptr);
    WriteProfileString("devices", "Test Printer", "PRNTEST,LPT1:,FILE:");
    WriteProfileString("windows", "device", "Test Printer, PRNTEST, LPT1: extra");
    ASSERT_NE(driver(), nullptr) << "PRNTEST.DRV in the program directory";
    driverDefaults(g_driver);
    // What the printer layer still holds from an earlier case is released first, then the record
    // is emptied, and then the layer is told that WIN.INI changed, so the case starts by reading
    // the entries written above.
    PrinterRelease();
    DevModeFree(nullptr);
    PrinterRecord& r = Printer();
    r.driver[0] = r.device[0] = r.port[0] = r.printerText[0] = 0;
    PrinterIniChanged(nullptr);
    CurrentFormatSet = &g_set;
    page() = PageSettings{};
    page().width = 8500;
    page().height = 11000;
    PageNumberingCopiesSet(1);
  }
  void TearDown() override {
    PrinterRelease();
    DevModeFree(nullptr);
    CurrentFormatSet = nullptr;
    if (lock_ >= 0) {
      // Given up last, after the printer is released, so the next process finds nothing of this
      // case still at work.
      flock(lock_, LOCK_UN);
      close(lock_);
    }
  }
};

}  // namespace

TEST_F(PrinterLayer, RememberedPrinterGoneFromDevicesFallsBackToTheDefault) {
  // This device is not in the list, so the choice falls to the "device" line of WIN.INI. That line
  // has blanks after its commas and text after the port, and the expected fields show both
  // stripped.
  IniPutString("Printer", "DefaultPrt", "Old Printer on LPT2:");
  EXPECT_EQ(PrinterSelect(nullptr), 1);
  EXPECT_STREQ(Printer().device, "Test Printer");
  EXPECT_STREQ(Printer().driver, "PRNTEST");
  EXPECT_STREQ(Printer().port, "LPT1:");
  char saved[80] = "";
  // The fallback is also written back, so the vanished printer is not looked up again at the next
  // start.
  IniGetString("Printer", "DefaultPrt", "", saved, sizeof saved);
  EXPECT_STREQ(saved, "Test Printer on LPT1:");
  EXPECT_EQ(PrinterSelect("Test Printer on FILE:"), 1) << "a printerText of a listed device";
  EXPECT_STREQ(Printer().port, "FILE:");
}

TEST_F(PrinterLayer, DeviceLines) {
  struct Case {
    const char* line;
    int want;
    const char* device;
    const char* driver;
    const char* port;
  } cases[] = {
      {"Dev With Blanks,  DRVA,   COM1: rest", 1, "Dev With Blanks", "DRVA", "COM1:"},
      {"OnlyTwo,DRV", -1, "", "", ""},
      {"", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    PrinterRecord& r = Printer();
    r.driver[0] = r.device[0] = r.port[0] = r.printerText[0] = 0;
    WriteProfileString("windows", "device", c.line);
    EXPECT_EQ(PrinterSelect(nullptr), c.want) << c.line;
    if (c.want == 1) {
      EXPECT_STREQ(r.device, c.device);
      EXPECT_STREQ(r.driver, c.driver);
      EXPECT_STREQ(r.port, c.port);
      EXPECT_STREQ(r.printerText, "Dev With Blanks on COM1:");
      char device[80], port[157];
      ASSERT_EQ(PrinterSpecSplit(r.printerText, device, sizeof device, port, sizeof port), 1);
      EXPECT_STREQ(device, "Dev With Blanks") << "blanks in a device name survive the printerText";
    }
  }
}

TEST_F(PrinterLayer, OnlySafeDriverNamesAreLoaded) {
  // The refused names hold a path, a drive, a forward slash, fourteen letters, an extension, or
  // nothing at all. A name is expected bare, as WIN.INI lists it.
  const char* refused[] = {"..\\PRNTEST", "C:PRNTEST", "sub/PRNTEST", "ABCDEFGHIJKLMN", "PRNTEST.EXE", ""};
  for (const char* name : refused) EXPECT_EQ(PrinterDriverLoad(name), 0) << name;
  EXPECT_NE(PrinterDriverLoad("PRNTEST"), 0);
}

TEST_F(PrinterLayer, PaperMatching) {
  ASSERT_NE(PrinterDriverOpen(nullptr, 0), 0);
  struct Case {
    int16_t w, h;
    uint8_t flags;
    // Page sizes are in thousandths of an inch, the driver's in tenths of a millimetre: 8268 *
    // 0.254 is about 2100, the width of paper 9. A side of 5000 becomes 1270, inside the extents
    // of 100 to 3000, while 20000 becomes 5080 and is refused.
    int16_t wantPaper, wantW, wantL, wantOrient;
  } cases[] = {
      {8268, 11693, 0, 9, 0, 0, 1},          // A4 within the tolerance of 4
      {11693, 8268, kPageLandscape, 9, 0, 0, 2},
      {8500, 11000, 0, 1, 0, 0, 1},          // Letter
      {5000, 5000, 0, 256, 1270, 1270, 1},   // a user size within the extents
      {20000, 20000, 0, 1, 0, 0, 1},         // outside them: unchanged
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so a size written by one match is not mistaken for the result of
    // the next.
    DEVMODE dm = *Printer().devMode;
    page().width = c.w;
    page().height = c.h;
    page().options = c.flags;
    PaperMatch(&dm, &page());
    EXPECT_EQ(dm.dmPaperSize, c.wantPaper) << c.w << "x" << c.h;
    EXPECT_EQ(dm.dmPaperWidth, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(dm.dmPaperLength, c.wantL) << c.w << "x" << c.h;
    // Skips the orientation for the refused size alone: it expects paper 1 too, but its width is
    // not 8500.
    if (c.wantPaper != 1 || c.w == 8500) {
      EXPECT_EQ(dm.dmOrientation, c.wantOrient) << c.w << "x" << c.h;
    }
  }
}

TEST_F(PrinterLayer, PageMetricsMarginsAndScale) {
  struct Case {
    int16_t scale;
    int16_t wantWidth;
  } cases[] = {{100, 8500}, {50, 4250}, {200, 17000}};
  for (const Case& c : cases) {
    // The driver's settings are read when it is opened, so the old context and block must go
    // before a new scale can take effect.
    PrinterRelease();
    DevModeFree(nullptr);
    g_driver->devMode.dmScale = c.scale;
    page().width = page().height = kPageDefaultPaper;
    page().left = 100;   // below the printing offset of 50 dots (167)
    page().top = 500;    // above it: kept
    page().right = page().bottom = 0;
    HDC ic = PrinterInfoContext(&page());
    ASSERT_NE(ic, 0);
    // 2550 dots at 300 dpi are 8500 thousandths of an inch; a scale of 50 halves that to 4250 and
    // 200 doubles it to 17000. The unary plus passes a plain int value instead of a reference to
    // the field.
    EXPECT_EQ(+page().width, c.wantWidth) << "scale " << c.scale;
    if (c.scale == 100) {
      EXPECT_EQ(+page().height, 11000);
      // The printing offset of 50 dots is 166.7 thousandths, so the requested 100 is raised to
      // 167. The right border is 50 dots as well, yet 166 is expected there: the two sides do not
      // round alike.
      EXPECT_EQ(+page().left, 167);
      EXPECT_EQ(+page().top, 500);
      EXPECT_EQ(+page().right, 166) << "the unprintable border on the right";
      EXPECT_EQ(+page().paperNumber, -1);
    }
  }
}

TEST_F(PrinterLayer, CopiesAboveTheDriversLimitAreMadeByTheJob) {
  ASSERT_NE(PrinterDriverOpen(nullptr, 0), 0);
  // The block as large as the driver's, its own bytes included.
  DEVMODE* dm = DevModeAlloc(Printer().devModeSize, 0);
  ASSERT_NE(dm, nullptr);
  // The driver's limit is 5: three copies go into its block, while six leave the copying to the
  // job. The same block serves both calls.
  PageNumberingCopiesSet(3);
  ASSERT_EQ(DevModeFromPage(dm, &page()), 1);
  EXPECT_EQ(PrinterMakesCopies(), 1);
  EXPECT_EQ(dm->dmCopies, 3);
  PageNumberingCopiesSet(6);
  ASSERT_EQ(DevModeFromPage(dm, &page()), 1);
  EXPECT_EQ(PrinterMakesCopies(), 0);
  DevModeFree(dm);
}

TEST_F(PrinterLayer, TheInformationContextIsKeptForTheSamePage) {
  HDC a = PrinterInfoContext(&page());
  ASSERT_NE(a, 0);
  // The driver counts the contexts it opens, which shows whether a context was really reused and
  // not merely given an equal handle. A change of orientation costs exactly one more.
  int opens = g_driver->opens;
  EXPECT_EQ(PrinterInfoContext(&page()), a);
  EXPECT_EQ(g_driver->opens, opens);
  page().options = kPageLandscape;
  HDC b = PrinterInfoContext(&page());
  EXPECT_NE(b, 0);
  EXPECT_EQ(g_driver->opens, opens + 1);
  EXPECT_EQ(g_driver->lastOpen.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(PrinterLayer, ListPastItsFirstBlockKeepsEveryEntry) {
  WriteProfileString("devices", nullptr, nullptr);
  std::vector<std::string> want;
  // Numbers from 100 to 149 keep the names equally long. One spec such as "Printer number 100 on
  // LPT1:" takes 27 characters and a NUL, so the hundred specs need 2800 bytes, more than the 2048
  // tested below.
  for (int i = 0; i < 50; ++i) {
    std::string name = "Printer number " + std::to_string(100 + i);
    WriteProfileString("devices", name.c_str(), "PRNTEST,LPT1:,LPT2:");
    want.push_back(name + " on LPT1:");
    want.push_back(name + " on LPT2:");
  }
  std::vector<char> buffer(8192);
  int n = PrinterListGet(buffer.data(), int(buffer.size()));
  ASSERT_GT(n, 2048);
  std::vector<std::string> got;
  // The list is a run of NUL-ended strings closed by an empty one; the loop stops at that empty
  // string.
  for (const char* s = buffer.data(); *s; s += std::strlen(s) + 1) got.push_back(s);
  EXPECT_EQ(got, want);

  // A buffer too small for the whole list: whole specs, then a NUL.
  std::vector<char> small(100, 'x');
  int m = PrinterListGet(small.data(), int(small.size()));
  ASSERT_GT(m, 0);
  EXPECT_EQ(small[size_t(m) - 1], 0);
  std::vector<std::string> part;
  for (const char* s = small.data(); *s; s += std::strlen(s) + 1) part.push_back(s);
  ASSERT_EQ(part.size(), 3u);
  EXPECT_EQ(part[2], want[2]);
}

TEST_F(PrinterLayer, LanguageFromTheTechnology) {
  HDC ic = PrinterInfoContext(&page());
  ASSERT_NE(ic, 0);
  struct Case {
    const char* tech;
    int want;
  } cases[] = {{"PCL5", 1}, {"PostScript", 3}, {"Plotter", 4}, {"PCL", 4}, {"", 4}};
  for (const Case& c : cases) {
    // The technology changes while the context stays open, so the language must be asked of the
    // driver at every call. For the empty text the driver fails the escape, which gives 4, like an
    // unknown name.
    std::strcpy(g_driver->technology, c.tech);
    EXPECT_EQ(PrinterLanguageGet(ic), c.want) << c.tech;
  }
  std::strcpy(g_driver->technology, "PostScript");
  EXPECT_EQ(PrinterIsPostScript(ic), 1);
}

TEST_F(PrinterLayer, CancelInTheAbortDialogEndsThePage) {
  if (!g_frameHandles.resources) {
    ASSERT_EQ(ResourceModuleLoad(), 0);
  }
  HDC dc = PrinterDCCreate(&page(), nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(PrintAbortDialogOpen(dc), 1);
  EXPECT_EQ(PrintJobStartDoc(dc), 1);
  // The clock is set by hand so that the first page end and the later yield fall at known times.
  WinLayerTestSetTicks(100000, 0);
  EXPECT_EQ(PrintPageEnd(), 1) << "a page that is not cancelled";
  HWND dlg = PrintAbortDialog();
  ASSERT_NE(dlg, 0);
  PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);  // the user's cancel, waiting in the queue
  WinLayerTestSetTicks(200000, 0);  // the abort procedure's next yield is due
  // The page end makes the driver call the job's abort procedure. That one takes the waiting
  // cancel from the queue and returns false, the driver answers -2, and the page end reports -1.
  // The dialog is gone by then, but the job must still be closed.
  EXPECT_EQ(PrintPageEnd(), -1);
  EXPECT_EQ(PrintAbortedFlag(), 1);
  EXPECT_EQ(PrintAbortDialog(), 0);
  EXPECT_EQ(PrintJobClose(dc), 1);
  WinLayerTestRealClock();
}

TEST_F(PrinterLayer, WinIniChangesAreActedOnAtTheNextOperation) {
  ASSERT_EQ(PrinterSelect("Test Printer on FILE:"), 1);
  ASSERT_NE(PrinterDriverOpen(nullptr, 0), 0);
  WriteProfileString("devices", "Test Printer", "PRNTEST,COM2:,COM3:");
  // The notice is accepted for "devices" and ignored for "intl". The record itself is brought up
  // to date when the driver is opened below: FILE: is no longer listed, so a port from the new
  // entry is taken.
  EXPECT_EQ(PrinterIniChanged("devices"), 1);
  EXPECT_EQ(PrinterIniChanged("intl"), 0);
  ASSERT_NE(PrinterDriverOpen(nullptr, 0), 0);
  EXPECT_STREQ(Printer().port, "COM3:") << "the last other port of the same device";
  EXPECT_STREQ(Printer().printerText, "Test Printer on COM3:");

  WriteProfileString("devices", "Test Printer", nullptr);
  PrinterIniChanged(nullptr);
  EXPECT_EQ(PrinterRevalidate(), 0);
  EXPECT_STREQ(Printer().port, "COM3:") << "a device gone from the list leaves the printer";
}

TEST_F(PrinterLayer, SetupDialogTakesTheDriversAnswer) {
  page().options = kPageLandscape;
  PageNumberingCopiesSet(2);
  ASSERT_EQ(PrinterSetupDialog(nullptr), 1);
  // DM_MODIFY hands the page's settings to the driver and DM_COPY brings its answer back. The
  // pseudo driver changes nothing, so landscape and two copies must return as they went in.
  EXPECT_EQ(g_driver->lastSetupMode, DM_PROMPT | DM_COPY | DM_MODIFY);
  EXPECT_EQ(g_driver->devMode.dmOrientation, DMORIENT_LANDSCAPE) << "the driver saw the page's orientation";
  EXPECT_EQ(+page().options & kPageLandscape, kPageLandscape);
  EXPECT_EQ(+page().copies, 2);
  EXPECT_EQ(PageNumberingCopies(), 2);
}

TEST_F(PrinterLayer, PlainFillsAndRulesUseThePrintersPatternRectangles) {
  if (!g_frameHandles.resources) {
    ASSERT_EQ(ResourceModuleLoad(), 0);
  }
  // 1 means offered with nothing sent yet, so the first rectangle raises the value to 2.
  g_driver->patternRects = 1;
  HDC dc = PrinterDCCreate(&page(), nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(DeviceSelect(dc, kModePrinter), 0);
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(2000, 2000, 0);
  ASSERT_EQ(PrintAbortDialogOpen(dc), 1);
  DeviceAttrs().pattern = 1;
  DeviceAttrs().fill = 255;
  DeviceAttrs().background = 15;
  PrintFillRectHook(10, 20, 30, 40);
  EXPECT_EQ(g_driver->patternRects, 2);
  // The packet is six words, low byte first: x 10, y 20, width 30, height 40, then 2 and 100.
  const uint8_t wantFill[12] = {10, 0, 20, 0, 30, 0, 40, 0, 2, 0, 100, 0};
  EXPECT_EQ(std::memcmp(g_driver->lastPattern, wantFill, 12), 0);
  DeviceAttrs().line = 255;
  DeviceAttrs().lineStyle = 1;
  DeviceAttrs().linePatternMode = 0;
  PrintLineHook(5, 7, 105, 7);
  EXPECT_EQ(g_driver->patternRects, 3);
  // A rule from x 5 to x 105 includes both end points, so it is 101 wide and 1 high.
  const uint8_t wantRule[12] = {5, 0, 7, 0, 101, 0, 1, 0, 2, 0, 100, 0};
  EXPECT_EQ(std::memcmp(g_driver->lastPattern, wantRule, 12), 0);
  PrintLineHook(5, 7, 105, 9);  // slanted: the painter's own line
  EXPECT_EQ(g_driver->patternRects, 3);
  DeviceAttrs().fill = 129;
  DeviceAttrs().pattern = 5;
  PrintFillRectHook(10, 20, 30, 40);  // a coloured pattern: the painter's
  EXPECT_EQ(g_driver->patternRects, 3);
  DeviceSelect(0, 0);
  PrintJobClose(dc);
}

TEST_F(PrinterLayer, TheDevicesRectanglesAndLinesGoThroughTheInstalledHooks) {
  if (!g_frameHandles.resources) {
    ASSERT_EQ(ResourceModuleLoad(), 0);
  }
  g_driver->patternRects = 1;
  HDC dc = PrinterDCCreate(&page(), nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(DeviceSelect(dc, kModePrinter), 0);
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(2000, 2000, 0);
  ASSERT_EQ(PrintAbortDialogOpen(dc), 1);
  // Set again for each case, so that a change made while drawing cannot decide whether the next
  // case qualifies for pattern rectangles.
  auto plain = [] {
    DeviceAttrs().pattern = 1;
    DeviceAttrs().fill = 255;
    DeviceAttrs().background = 15;
    DeviceAttrs().line = 255;
    DeviceAttrs().lineStyle = 1;
    DeviceAttrs().lineWidth = 0;
    DeviceAttrs().linePatternMode = 0;
  };
  // A filled rectangle and a thin rule through the device's own entries.
  auto draw = [] {
    Ops().rectangle(10, 20, 40, 60, 0);
    Ops().moveTo(5, 7);
    Ops().lineTo(105, 7);
  };
  struct Case {
    DeviceFillHooks hooks;
    int clipSelected;
    int sent;  // pattern rectangles sent
  } cases[] = {
      {{PrintFillRectHook, PrintLineHook}, 0, 2},
      {{PrintFillRectHook, PrintLineHook}, 1, 0},  // a clip region of the job: the painter's
      {{nullptr, nullptr}, 0, 0},                   // the painter's own routines
  };
  for (const Case& c : cases) {
    DeviceFillHooksSet(c.hooks);
    PrintClipRegionSelectedSet(c.clipSelected);
    plain();
    // The driver's counter runs on through the cases, so the difference is compared: one rectangle
    // and one rule make 2.
    const int before = g_driver->patternRects;
    draw();
    EXPECT_EQ(g_driver->patternRects - before, c.sent) << c.clipSelected;
  }
  // The hooks are global and would reach into later tests. Null entries stand for the painter's
  // own routines, which is what the getter then returns.
  DeviceFillHooksSet({nullptr, nullptr});
  PrintClipRegionSelectedSet(0);
  EXPECT_EQ(DeviceFillHooksGet().fill, &PainterRectFill);
  EXPECT_EQ(DeviceFillHooksGet().line, &PainterLine);
  DeviceSelect(0, 0);
  PrintJobClose(dc);
}

TEST_F(PrinterLayer, OlderDriversTakeOrientationAndCopiesByEscape) {
  HINSTANCE m = LoadLibrary("OLDTEST.DRV");
  ASSERT_GE(uintptr_t(m), 32u);
  auto control = reinterpret_cast<PrnTestControlProc>(GetProcAddress(m, "PRNTESTCONTROL"));
  ASSERT_NE(control, nullptr);
  PrnTestControl* old = control();
  // This module has a control block of its own, apart from the one SetUp filled, and needs its
  // defaults too.
  driverDefaults(old);
  WriteProfileString("devices", "Old Printer", "OLDTEST,LPT2:");
  ASSERT_EQ(PrinterSelect("Old Printer on LPT2:"), 1);
  ASSERT_NE(PrinterDriverOpen(nullptr, 0), 0);
  EXPECT_EQ(Printer().setupKind, kSetupDeviceMode);
  // Without EXTDEVICEMODE there is no settings block, so orientation and copies have to travel by
  // escape when a context is made.
  EXPECT_EQ(Printer().devMode, nullptr);

  page().options = kPageLandscape;
  PageNumberingCopiesSet(3);
  HDC dc = PrinterDCCreate(&page(), nullptr);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(old->orientation, 2);
  EXPECT_EQ(old->lastCopyCount, 3);
  EXPECT_EQ(PrinterMakesCopies(), 1);
  PrinterDCDelete(dc);

  PageNumberingCopiesSet(9);  // more than the driver grants: one copy asked again
  dc = PrinterDCCreate(&page(), nullptr);
  ASSERT_NE(dc, 0);
  // Nine were asked and five granted. A partial grant would multiply with the job's own copies, so
  // the driver is set back to one and the job makes them.
  EXPECT_EQ(old->lastCopyCount, 1);
  EXPECT_EQ(PrinterMakesCopies(), 0);
  PrinterDCDelete(dc);

  // Now the other direction: the driver reports portrait, and the landscape flag set above must be
  // cleared from the page.
  old->orientation = 1;
  EXPECT_EQ(PageFromOldDriver(0, &page()), 1);
  EXPECT_EQ(+page().options & kPageLandscape, 0);
  EXPECT_EQ(PrinterSetupDialog(nullptr), 1);
  EXPECT_EQ(old->lastSetupMode, -1) << "the older driver's own dialog";
  // Ends this test's own hold on the module; the pointer into its control block must not be used
  // after this.
  FreeLibrary(m);
}

TEST_F(PrinterLayer, TheAbortDialogPaintsWithTheDialogsBrushAndTheDocumentHasAName) {
  if (!g_frameHandles.resources) {
    ASSERT_EQ(ResourceModuleLoad(), 0);
  }
  HDC dc = PrinterDCCreate(&page(), nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(PrintAbortDialogOpen(dc), 1);
  HWND dlg = PrintAbortDialog();
  ASSERT_NE(dlg, 0);
  HWND item = GetDlgItem(dlg, kPrintDlgPrinterItem);
  HDC itemDc = GetDC(item);
  EXPECT_EQ(HBRUSH(SendMessage(dlg, WM_CTLCOLOR, WPARAM(itemDc), MAKELPARAM(item, CTLCOLOR_STATIC))),
            DialogBackBrush());
  EXPECT_EQ(GetBkMode(itemDc), TRANSPARENT);
  ReleaseDC(item, itemDc);
  if (!TextById(kMsgUntitled)) {
    char dos[260];
    ASSERT_EQ(DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos), 0);
    TextFileProgramDirSet(dos);
    ASSERT_EQ(LoadMainTextFile("Z5WTXT1.RI"), kRiLoaded);
  }
  // Emptied first, so the name found below must come from this job's STARTDOC.
  g_driver->docName[0] = 0;
  EXPECT_EQ(PrintJobStartDoc(dc), 1);
  EXPECT_STREQ(g_driver->docName, "Untitled") << "no file holds the working sheet";
  EXPECT_EQ(PrintJobClose(dc), 1);
  EXPECT_EQ(PrintAbortDialog(), 0);
}

TEST_F(PrinterLayer, PanesPaintedDuringAJobAreBlankedAndTheJobsEndRefreshesThem) {
  if (!g_frameHandles.resources) {
    ASSERT_EQ(ResourceModuleLoad(), 0);
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "PrintTestPane";
  // The class brush is black, so a white pixel in the pane's middle can only come from the
  // blanking, not from an ordinary background erase.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RegisterClass(&wc);
  HWND frame = CreateWindow("PrintTestPane", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
  HWND pane = CreateWindow("PrintTestPane", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, 0, 0, 0, nullptr);
  ASSERT_NE(pane, 0);
  ASSERT_NE(frame, 0);
  const HWND oldFrame = g_frameHandles.frame;
  g_frameHandles.frame = frame;
  HDC dc = PrinterDCCreate(&page(), nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(PrintAbortDialogOpen(dc), 1);
  InvalidateRect(pane, nullptr, TRUE);
  PrintWindowBlank(pane);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(pane, &update, FALSE)) << "the pane's update area is taken";
  HDC paneDc = GetDC(pane);
  EXPECT_EQ(GetPixel(paneDc, 20, 15) & 0xFFFFFF, RGB(255, 255, 255));
  ReleaseDC(pane, paneDc);
  // Clears any update area the frame already has; the one found after the close is then the
  // close's own doing.
  ValidateRect(frame, nullptr);
  EXPECT_EQ(PrintJobClose(dc), 1);
  EXPECT_TRUE(GetUpdateRect(frame, &update, FALSE)) << "the frame is painted again";
  EXPECT_TRUE(IsWindowEnabled(frame));
  ValidateRect(frame, nullptr);
  // The second job is closed without blanking a pane, which also shows that the first close
  // cleared the note of having blanked one.
  EXPECT_EQ(PrintJobClose(PrinterDCCreate(&page(), nullptr)), 1);
  EXPECT_FALSE(GetUpdateRect(frame, &update, FALSE)) << "a job that blanked nothing leaves the screen";
  g_frameHandles.frame = oldFrame;
  DestroyWindow(pane);
  DestroyWindow(frame);
}
