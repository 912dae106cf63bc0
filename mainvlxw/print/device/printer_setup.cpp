// The driver's own settings: the set-up dialog, the paper and bin lists and
// choosing from them, the print quality, and paper sizes confirmed by the
// device.
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>

#include "printer.h"
#include "printer_internal.h"
#include "shell.h"

using namespace printer;

namespace {

// Entry i of a list starts at i * 64 for papers and at i * 24 for bins. These are the record sizes
// DEVICECAPABILITIES writes, so they cannot be changed on this side alone.
constexpr int kPaperNameSize = 64, kBinNameSize = 24;
constexpr int16_t kManualFeedBin = 4, kManualFeedBinOld = 15;
constexpr uint16_t kDriverVersionOld = 0x330;

// Looked up again at each call, so no pointer outlives the driver module. The result is null
// without a module or when the driver lacks the export, and the caller has to test for it.
DEVICECAPABILITIESPROC capsEntry() {
  if (!g_state.module) return nullptr;
  return reinterpret_cast<DEVICECAPABILITIESPROC>(GetProcAddress(g_state.module, "DEVICECAPABILITIES"));
}

// Loads the paper (DC_PAPERNAMES) or bin (DC_BINNAMES) list once.
bool PaperBinListsLoad(uint16_t kind) {
  PrinterRecord& r = Printer();
  bool papers = kind == DC_PAPERNAMES;
  // The names pointer is the mark of a loaded list: once it is set, the driver is not asked again.
  if (papers ? r.paperNames != nullptr : r.binNames != nullptr) return true;
  DEVICECAPABILITIESPROC caps = capsEntry();
  if (!caps || !PrinterInfoContext(nullptr) || !r.devMode) return false;
  // With no output buffer the driver only reports how many entries it has. The upper bound keeps
  // the count within the 16-bit count fields of the record.
  int32_t count = caps(r.device, r.port, kind, nullptr, r.devMode);
  if (count <= 0 || count > 0x7FFF) return false;
  int nameSize = papers ? kPaperNameSize : kBinNameSize;
  char* names = static_cast<char*>(std::calloc(size_t(count), size_t(nameSize)));
  int16_t* numbers = static_cast<int16_t*>(std::calloc(size_t(count), sizeof(int16_t)));
  // Nothing has been stored in the record yet, so after a failure the next call tries again from
  // the start.
  if (!names || !numbers) {
    std::free(names);
    std::free(numbers);
    return false;
  }
  caps(r.device, r.port, kind, names, r.devMode);
  int32_t n = caps(r.device, r.port, papers ? DC_PAPERS : DC_BINS, reinterpret_cast<char*>(numbers), r.devMode);
  // The number list may differ in length from the name list. Clamping to 0..count keeps later
  // searches inside both arrays; a negative answer leaves a loaded but empty list.
  if (n < 0 || n > count) n = n < 0 ? 0 : count;
  // A name that fills its whole record carries no terminator. The last byte of each is zeroed, 63
  // for the first paper and 127 for the second, so that strcmp and copying stop there.
  for (int32_t i = 0; i < count; ++i) names[size_t(i + 1) * size_t(nameSize) - 1] = 0;
  if (papers) {
    r.paperNames = names;
    r.paperNumbers = numbers;
    r.paperCount = uint16_t(n);
  } else {
    r.binNames = names;
    r.binNumbers = numbers;
    r.binCount = uint16_t(n);
  }
  return true;
}

void nameOf(const int16_t* numbers, const char* names, int count, int nameSize, int16_t number, char* out,
            int size) {
  out[0] = 0;
  // The loop does not stop at a match, so of several entries with one number the last gives the
  // name. Without a match the text stays empty.
  for (int i = 0; i < count; ++i)
    if (numbers[i] == number) copyText(out, size, names + size_t(i) * size_t(nameSize));
}

int indexOf(const char* names, int count, int nameSize, const char* name) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(names + size_t(i) * size_t(nameSize), name) == 0) return i;
  return -1;
}

bool PaperSizeConfirm(HDC dc, int16_t number, int16_t w, int16_t h) {
  PageSettings* p = CurrentPageSettings();
  if (!p) return false;
  // The page keeps the paper number negated: number 9 is confirmed by a stored -9. A number other
  // than -1 decides alone, and the sizes are then not looked at.
  if (number != -1) return p->paperNumber == -number;
  int rx = GetDeviceCaps(dc, LOGPIXELSX), ry = GetDeviceCaps(dc, LOGPIXELSY);
  if (rx <= 0 || ry <= 0) return false;
  // The tolerance is one device pixel in thousandths of an inch, rounded up, and at least 2. At
  // 300 dots per inch (300 + 999) / 300 gives 4; at 1200 it gives 1, which is raised to 2.
  int tx = (rx + 999) / rx, ty = (ry + 999) / ry;
  if (tx < 2) tx = 2;
  if (ty < 2) ty = 2;
  auto within = [](int16_t want, int16_t have, int t) {
    return want == kPageAnySize || uint16_t(std::abs(int(want) - int(have))) <= uint16_t(t);
  };
  return within(w, p->width, tx) && within(h, p->height, ty);
}

int PaperSizeApply(int16_t number, int16_t w, int16_t h) {
  PageSettings* p = CurrentPageSettings();
  PrinterRecord& r = Printer();
  if (!p || !r.devMode) return 0;
  if (number != -1) p->paperNumber = int16_t(-number);
  p->width = w;
  p->height = h;
  PaperMatch(r.devMode, p);
  // A context kept from before would still describe the old paper, so it is dropped and the
  // metrics are read from one asked for after PaperMatch.
  infoContextDrop();
  HDC ic = PrinterInfoContext(p);
  return ic ? PageMetricsFromDevice(ic, p) : 0;
}

}  // namespace

int PaperSizeSet(int16_t number, int16_t width, int16_t height) {
  PrinterRecord& r = Printer();
  PageSettings* p = CurrentPageSettings();
  if (!p) return 0;
  HDC ic = PrinterInfoContext(p);
  if (!ic || !r.devMode || r.setupKind != kSetupExtDeviceMode) return 0;
  // Here -1 means "keep the current measure", and it is replaced before the page's metrics are
  // read again.
  if (width == -1) width = p->width;
  if (height == -1) height = p->height;
  PageMetricsFromDevice(ic, p);
  if (PaperSizeConfirm(ic, number, width, height)) return 1;
  // The number is turned positive because PaperSizeApply negates it once more: a stored -9 is
  // passed as 9 and ends as -9.
  int16_t oldNumber = int16_t(-p->paperNumber), oldW = p->width, oldH = p->height;
  if (!PaperSizeApply(number, width, height)) return 0;
  if (r.infoContext && PaperSizeConfirm(r.infoContext, number, width, height)) return 1;
  // The device did not take the wanted paper, so the former one is applied again before failure is
  // reported.
  PaperSizeApply(oldNumber, oldW, oldH);
  return 0;
}

int PaperSelectByName(const char* name) {
  PrinterRecord& r = Printer();
  if (!name || !PaperBinListsLoad(DC_PAPERNAMES)) return 0;
  int i = indexOf(r.paperNames, r.paperCount, kPaperNameSize, name);
  if (i < 0) return 0;
  return PaperSizeSet(r.paperNumbers[i], kPageAnySize, kPageAnySize);
}

int BinSelectByName(const char* name) {
  PrinterRecord& r = Printer();
  infoContextDrop();
  if (!name || !PaperBinListsLoad(DC_BINNAMES)) return 0;
  int i = indexOf(r.binNames, r.binCount, kBinNameSize, name);
  PageSettings* p = CurrentPageSettings();
  if (i < 0 || !p) return 0;
  // The choice goes into the record first, and the context is dropped before the DEVMODE is
  // filled, so that none made for the former bin stays in use.
  r.bin = r.binNumbers[i];
  infoContextDrop();
  return DevModeFromPage(r.devMode, p);
}

int PrintQualitySet(int16_t quality) {
  PrinterRecord& r = Printer();
  PageSettings* p = CurrentPageSettings();
  if (!PrinterInfoContext(p) || !r.devMode || !p) return -1;
  infoContextDrop();
  // The negative qualities of a DEVMODE run from -1 to -4, and anything lower is refused. The
  // answer 0 means nothing changed, 1 means a new quality was set, and -1 that there is no usable
  // printer or page.
  if (quality < -4 || quality == r.quality) return 0;
  r.quality = quality;
  DevModeFromPage(r.devMode, p);
  return 1;
}

int16_t PrintQualityCurrent() {
  int16_t q = Printer().quality;
  return q < -4 ? 0 : q;
}

void PaperNameCurrent(char* out) {
  PrinterRecord& r = Printer();
  out[0] = 0;
  if (!r.devMode || !PaperBinListsLoad(DC_PAPERNAMES)) return;
  // The caller's buffer must hold 128 bytes here, and 48 in BinNameCurrent.
  nameOf(r.paperNumbers, r.paperNames, r.paperCount, kPaperNameSize, r.devMode->dmPaperSize, out, 128);
}

void BinNameCurrent(char* out) {
  PrinterRecord& r = Printer();
  out[0] = 0;
  if (!r.devMode || !PaperBinListsLoad(DC_BINNAMES)) return;
  nameOf(r.binNumbers, r.binNames, r.binCount, kBinNameSize, r.devMode->dmDefaultSource, out, 48);
}

void PageFromDevMode(PageSettings* page) {
  PrinterRecord& r = Printer();
  if (!r.devMode || !page) return;
  // An orientation that the driver does not mark as valid in dmFields counts as portrait.
  if ((r.devMode->dmFields & DM_ORIENTATION) && r.devMode->dmOrientation == DMORIENT_LANDSCAPE)
    page->options |= kPageLandscape;
  else
    page->options &= uint8_t(~kPageLandscape);
  HDC ic = PrinterInfoContext(page);
  if (!ic) return;
  PageMetricsFromDevice(ic, page);
  if (PrinterIsPostScript(ic) && (r.devMode->dmFields & DM_DEFAULTSOURCE)) {
    page->feed &= uint8_t(~kFeedModeMask);
    // Which bin number means manual feed depends on the driver version in the DEVMODE. The feed
    // bits were cleared just before, so any other bin leaves manual feed off.
    int16_t manual = r.devMode->dmDriverVersion == kDriverVersionOld ? kManualFeedBinOld : kManualFeedBin;
    if (r.devMode->dmDefaultSource == manual) page->feed |= kFeedManual;
  }
  infoContextDrop();
}

int PrinterSetupDialog(const char* printerText) {
  PrinterRecord& r = Printer();
  if (PrinterSelect(printerText) <= 0) return 0;
  PageSettings* page = CurrentPageSettings();
  if (page && page->width == kPageDefaultPaper && page->height == kPageDefaultPaper) DevModeFree(nullptr);
  if (!PrinterDriverOpen(nullptr, 0)) return 0;
  int result = 1;
  if (r.setupKind == kSetupExtDeviceMode && r.devMode && page) {
    DEVMODE* scratch = DevModeAlloc(r.devModeSize, 0);
    if (!scratch) return 0;
    // The page's present settings go into a scratch block, which the driver takes as input while
    // it writes the user's choices to r.devMode. Two blocks keep input and output apart.
    if (!DevModeFromPage(scratch, page)) {
      DevModeFree(scratch);
      return 0;
    }
    auto entry = reinterpret_cast<EXTDEVICEMODEPROC>(r.setupEntry);
    int answer = entry(g_frameHandles.frame, g_state.module, r.devMode, r.device, r.port, scratch, nullptr,
                       DM_PROMPT | DM_COPY | DM_MODIFY);
    DevModeFree(scratch);
    // Only a negative answer is a failure. Cancel leaves the result at 1, so the caller cannot
    // tell it from OK by the return value.
    if (answer < 0) {
      result = 0;
    } else {
      // Explicit measures in a DEVMODE take precedence over the paper number, so they are cleared
      // unless the paper is a user-defined one.
      if (r.devMode->dmPaperSize != DMPAPER_USER) r.devMode->dmPaperLength = r.devMode->dmPaperWidth = 0;
      if (answer == IDOK) {
        if (PrinterMaxCopies() > 1 && (r.devMode->dmFields & DM_COPIES)) {
          if (r.devMode->dmCopies < 1) r.devMode->dmCopies = 1;
          page->copies = r.devMode->dmCopies;
          PageNumberingCopiesSet(r.devMode->dmCopies);
        }
        infoContextDrop();
        if (HDC ic = CreateIC(r.driver, r.device, r.port, r.devMode)) {
          PageMetricsFromDevice(ic, page);
          DeleteDC(ic);
        }
        PageFromDevMode(page);
      }
    }
  } else if (r.setupKind == kSetupDeviceMode) {
    OldDriverPageApply(0, page);
    auto entry = reinterpret_cast<DEVICEMODEPROC>(r.setupEntry);
    entry(g_frameHandles.frame, g_state.module, r.device, r.port);
    // The dialog of an old driver hands back no DEVMODE. The page is given to the driver
    // beforehand and read back afterwards, with the old context dropped in between.
    infoContextDrop();
    PageFromOldDriver(0, page);
  }
  if (g_frameHandles.frame) PostMessage(g_frameHandles.frame, WM_FONTCHANGE, 0, 0);
  return result;
}
