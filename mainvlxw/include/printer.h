// The printer device layer: the one current printer (driver, device, port),
// its driver module and device-mode block, the contexts made for it, the
// page metrics read from it, the list of installed printers, and the pieces
// of a print job that talk to the driver.
#pragma once
#include <win/gdi.h>
#include <win/prndrv.h>

#include <cstdint>

#include "pagesettings.h"

constexpr int kPrinterDriverSize = 14;
constexpr int kPrinterDeviceSize = 80;
constexpr int kPrinterPortSize = 157;
constexpr int kPrinterSpecSize = 80;
// Messages.
constexpr uint16_t kMsgPrinterNone = 9621, kMsgPrinterUnreadable = 9622, kMsgPrinterDriver = 9617,
                   kMsgPrinterNoContext = 9615, kMsgUntitled = 3387;
// Formatting texts: the connector word between device and port, and the
// port of a device that lists none.
constexpr uint16_t kTextPrinterConnector = 3689, kTextPrinterNoPort = 3688;
// Entry kinds of the set-up entry.
constexpr uint16_t kSetupNone = 0, kSetupDeviceMode = 2, kSetupExtDeviceMode = 3;
constexpr int kPaperTolerance = 4;
constexpr int kPrinterListStart = 2048, kPrinterListStep = 512;
constexpr uint32_t kAttrPrinterSpec = 0x9F2800;
// The abort dialog.
constexpr int kPrintDlgPrinterItem = 30;

struct PrinterRecord {
  char driver[kPrinterDriverSize];
  char device[kPrinterDeviceSize];
  char port[kPrinterPortSize];
  DEVMODE* devMode;
  uint16_t devModeSize;
  FARPROC setupEntry;
  uint16_t setupKind;
  HDC infoContext;
  uint8_t icLandscape;
  int16_t icWidth, icHeight;
  int16_t bin;
  int16_t quality;
  uint16_t binCount;
  int16_t* binNumbers;
  char* binNames;    // 24 bytes each
  uint16_t paperCount;
  int16_t* paperNumbers;
  char* paperNames;  // 64 bytes each
  struct {
    uint16_t valid;
    char device[kPrinterDeviceSize];
    char port[kPrinterPortSize];
    HINSTANCE module;
    uint16_t count;
  } paperCountCache;
  char printerText[kPrinterSpecSize];
  char remembered[kPrinterSpecSize];
  char savedPort[kPrinterPortSize];
};
PrinterRecord& Printer();

// Selection and driver.
int PrinterSelect(const char* printerText);
HINSTANCE PrinterDriverOpen(const char* portOverride, int report);
HINSTANCE PrinterDriverLoad(const char* driverName);
DEVMODE* DevModeAlloc(uint16_t size, int makeCurrent);
void DevModeFree(DEVMODE* block);
int32_t PrinterMaxCopies();
int PrinterRevalidate();
int PrinterIniChanged(const char* section);
const char* PrinterPortCurrent();
int PrinterSelectRestore();
// PrinterRelease: lets go of everything of the current printer (context,
// driver module, names, lists).
void PrinterRelease();
// PrinterStateSettle: the shutdown's step: the printer let go and its
// device-mode block and list freed.
void PrinterStateSettle();

// Printer texts: device + connector + port.
int PrinterSpecMake(const char* device, const char* port, char* out, int size);
int PrinterSpecSplit(const char* printerText, char* device, int deviceSize, char* port, int portSize);

// Contexts and metrics.
HDC PrinterInfoContext(PageSettings* page);
HDC PrinterDCCreate(PageSettings* page, const char* portOverride);
int PrinterDCDelete(HDC dc);
int PageMetricsFromDevice(HDC dc, PageSettings* page);
int PageMetricsRefresh();
// DevModeFromPage: the current block copied into out (a block of the
// current block's size, as DevModeAlloc makes it) and set from the page.
int DevModeFromPage(DEVMODE* out, PageSettings* page);
void PaperMatch(DEVMODE* devMode, PageSettings* page);
int PrinterIsPostScript(HDC dc);
int PrinterLanguageGet(HDC dc);

// Flags read by others.
int PrinterMakesCopies();
int PrintAbortedFlag();
HWND PrintAbortDialog();
int PrinterSlowPostScript();

// The printer list.
int PrinterListGet(char* buffer, int size);
// PrinterListFind: the attribute query's view of the current printer. For
// kAttrPrinterSpec its printer text goes to out (80 bytes), the format
// module's printer set-up run first when no driver is loaded; for any other
// attribute the current printer's place in the list (from 1; 0 when it is
// not listed) goes to out as a 16-bit word. 0, or -1 when no printer can be
// selected; a list that cannot be built writes -1 into out's first word.
// (It lives beside that set-up, in the print job's library.)
int PrinterListFind(uint32_t attribute, void* out);
// The list's side of it: PrinterListPrepare revalidates after a WIN.INI
// change, builds a missing or stale list and selects a printer when none
// is: 1 ready, 0 no printer can be selected, -1 no list. PrinterListIndexOf:
// a printer text's place in the list, from 1, 0 when absent.
int PrinterListPrepare();
int PrinterListIndexOf(const char* printerText);
// PrinterDriverModule: the loaded driver module, 0 when none.
HINSTANCE PrinterDriverModule();

// The print job.
int PrintAbortDialogOpen(HDC dc);
int PrintJobStartDoc(HDC dc);
int PrintJobEndDoc(HDC dc);
int PrintJobClose(HDC dc);
int PrintPageEnd();
// PrintPageFrameSet: maps the printable area of the job's page (its page
// settings and printable size in page units) onto the device's printable
// area through the device routines.
void PrintPageFrameSet(HDC dc, const PageSettings* job, int16_t printableWidth, int16_t printableHeight);
// PrintJobDCSet: the device context the page ends go to.
void PrintJobDCSet(HDC dc);
// The print engine's new-page flag: set when a job's output context is made
// and after every page the printer has ejected.
void PrintNewPageFlagSet(int on);
int PrintNewPageFlag();

// The driver's settings.
int PaperSizeSet(int16_t number, int16_t width, int16_t height);
int PaperSelectByName(const char* name);
int BinSelectByName(const char* name);
int PrintQualitySet(int16_t quality);
int16_t PrintQualityCurrent();
void PaperNameCurrent(char* out);  // 128 bytes
void BinNameCurrent(char* out);    // 48 bytes
void PageFromDevMode(PageSettings* page);
int PrinterSetupDialog(const char* printerText);
// FontSizeList: the point sizes offered for a face on the current output
// device, at most max; the number of sizes.
int FontSizeList(const char* face, int16_t* out, int max);
// Drivers without a device-mode block: orientation and copies through
// their escapes (dc 0: the information context), and the page read back.
void OldDriverPageApply(HDC dc, PageSettings* page);
int PageFromOldDriver(HDC dc, PageSettings* page);
// The sheet windows during a job: a pane blanked instead of painted, and
// every sheet window refreshed when the job ends.
void PrintWindowBlank(HWND pane);
void PrintScreenRestore();

// The printer's fill and line hooks (the print engine installs them).
void PrintFillRectHook(int x, int y, int w, int h);
void PrintLineHook(int x1, int y1, int x2, int y2);

// PrintSetupStep: the page set-up step of a print dialog (command 1599).
struct DlgCommandArgs;
int PrintSetupStep(DlgCommandArgs* args);
