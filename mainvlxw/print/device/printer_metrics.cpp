// What the printer layer reads from and writes to the driver: the device
// mode made from the page settings, the paper that fits them, the page
// metrics of a context, the cached information context, printing contexts,
// and the printer's language.
#include <win/kernel.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "devops.h"
#include "ifstart.h"
#include "printer.h"
#include "printer_internal.h"

using namespace printer;

namespace {

// Null without a loaded driver module or when the driver does not export the function; PaperMatch
// then leaves the device mode as it is.
DEVICECAPABILITIESPROC capsEntry() {
  if (!g_state.module) return nullptr;
  return reinterpret_cast<DEVICECAPABILITIESPROC>(GetProcAddress(g_state.module, "DEVICECAPABILITIES"));
}

// a * b / c rounded to the nearest (an exact half toward zero); 32,767 for
// a zero divisor or a quotient that does not fit.
int16_t scaleRound(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 32767;
  // The product of two 32-bit values needs 64 bits. As an example, 7 * 1 / 4 has quotient 1 and
  // remainder 3; twice 3 exceeds 4, so the result is 2.
  int64_t p = int64_t(a) * b;
  int64_t q = p / c, r = p % c;
  int64_t twice = 2 * (r < 0 ? -r : r), ac = c < 0 ? -c : c;
  if (twice > ac) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > 32767 || q < -32768) return 32767;
  return int16_t(q);
}

// Driver paper sizes are in tenths of a millimetre: 8500 thousandths of an inch become 2159.
int32_t toTenthsMm(int16_t thousandths) { return int32_t(thousandths) * 254 / 1000; }

// The block's size as the driver reported it: nothing past it is read or
// written.
bool blockHas(const DEVMODE* d, uint32_t field) { return d && (d->dmFields & field); }

}  // namespace

void PaperMatch(DEVMODE* dm, PageSettings* page) {
  DEVICECAPABILITIESPROC caps = capsEntry();
  PrinterRecord& r = Printer();
  if (!caps || !dm || !page) return;
  bool landscape = (page->options & kPageLandscape) && (dm->dmFields & DM_ORIENTATION);
  int32_t w = toTenthsMm(page->width), h = toTenthsMm(page->height);
  // A negative paper number is a driver paper id stored by PageMetricsFromDevice: -9 asks for
  // paper 9. Zero or a positive number asks for none, and the size alone decides.
  int16_t wanted = page->paperNumber < 0 ? int16_t(-page->paperNumber) : 0;
  if (wanted && page->width == kPageAnySize && page->height == kPageAnySize) w = h = kPageAnySize;
  // The page is turned back to portrait before it is compared with the driver's sizes; the
  // orientation goes into its own field.
  if (landscape) std::swap(w, h);

  auto& cache = r.paperCountCache;
  int32_t count;
  // The count is kept per module, device and port, which saves the first driver call. A failed
  // call is remembered as 0 too, so it is not repeated until one of the three changes.
  if (cache.valid && cache.module == g_state.module && std::strcmp(cache.device, r.device) == 0 &&
      std::strcmp(cache.port, r.port) == 0) {
    count = cache.count;
  } else {
    count = caps(r.device, r.port, DC_PAPERS, nullptr, dm);
    if (count < 0 || count > 0xFFFF) count = 0;
    cache.valid = 1;
    cache.module = g_state.module;
    copyText(cache.device, sizeof cache.device, r.device);
    copyText(cache.port, sizeof cache.port, r.port);
    cache.count = uint16_t(count);
  }
  if (count <= 0) return;
  int16_t* numbers = static_cast<int16_t*>(std::calloc(size_t(count), sizeof(int16_t)));
  POINT* sizes = static_cast<POINT*>(std::calloc(size_t(count), sizeof(POINT)));
  if (!numbers || !sizes) {
    std::free(numbers);
    std::free(sizes);
    return;
  }
  int32_t n = caps(r.device, r.port, DC_PAPERS, reinterpret_cast<char*>(numbers), dm);
  int32_t ns = caps(r.device, r.port, DC_PAPERSIZE, reinterpret_cast<char*>(sizes), dm);
  // Numbers and sizes come from separate calls, so the loop runs over the smaller result and stays
  // within both arrays, which hold count elements.
  if (n > count) n = count;
  if (ns < n) n = ns < 0 ? 0 : ns;

  int32_t tolX = kPaperTolerance, tolY = kPaperTolerance;
  int choice = -1;
  bool userSize = false;
  for (int i = 0; i < n; ++i) {
    if (numbers[i] == DMPAPER_USER) {
      userSize = true;
      continue;
    }
    int32_t dx = std::abs(sizes[i].x - w), dy = std::abs(sizes[i].y - h);
    // The wanted id wins at once if its size fits the current tolerance, or whatever its size when
    // the page gives none.
    if (wanted && numbers[i] == wanted && ((w == kPageAnySize && h == kPageAnySize) || (dx <= tolX && dy <= tolY))) {
      choice = i;
      break;
    }
    // The tolerances shrink to the distances of the best paper so far. A later one must be no
    // worse in either direction and better in one: after distances 3 and 4, a paper at 3 and 2
    // replaces it, one at 2 and 5 does not. Equal papers keep the first.
    if ((dx < tolX && dy <= tolY) || (dx <= tolX && dy < tolY)) {
      choice = i;
      tolX = dx;
      tolY = dy;
    }
  }
  int16_t orient = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (choice >= 0) {
    dm->dmPaperSize = numbers[choice];
    // A named paper carries its own size, so measures left from a user-defined size are cleared.
    dm->dmPaperLength = dm->dmPaperWidth = 0;
    dm->dmOrientation = orient;
  } else if (userSize) {
    // Both extents start at zero, so if the driver fills in neither, a positive page size fails
    // the range test and the device mode keeps its paper.
    POINT lo{}, hi{};
    caps(r.device, r.port, DC_MINEXTENT, reinterpret_cast<char*>(&lo), dm);
    caps(r.device, r.port, DC_MAXEXTENT, reinterpret_cast<char*>(&hi), dm);
    if (lo.x <= w && w <= hi.x && lo.y <= h && h <= hi.y) {
      dm->dmPaperSize = DMPAPER_USER;
      dm->dmPaperWidth = int16_t(w);
      dm->dmPaperLength = int16_t(h);
      dm->dmOrientation = orient;
      dm->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    }
  }
  std::free(numbers);
  std::free(sizes);
}

int DevModeFromPage(DEVMODE* out, PageSettings* page) {
  PrinterRecord& r = Printer();
  if (!r.devMode || !out || !page) return 0;
  // The copy covers devModeSize bytes, so out must have that much room. Callers may also pass the
  // record's own block, which is then changed in place.
  if (out != r.devMode) std::memcpy(out, r.devMode, r.devModeSize);
  const DEVMODE* cur = r.devMode;
  if (blockHas(cur, DM_ORIENTATION)) {
    out->dmFields |= DM_ORIENTATION;
    out->dmOrientation = (page->options & kPageLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  } else {
    // The driver cannot turn the page, so the flag is removed from the caller's settings as well,
    // and the page agrees with what will be printed.
    page->options &= uint8_t(~kPageLandscape);
  }
  if (page->width != kPageDefaultPaper && page->height != kPageDefaultPaper) PaperMatch(out, page);
  // The unsigned conversion turns a negative count into a huge one: -1 becomes 4,294,967,295 and
  // is normally over the driver's maximum, so the copies are not left to the driver.
  uint32_t copies = uint32_t(int32_t(PageNumberingCopies()));
  if (copies <= uint32_t(PrinterMaxCopies())) {
    out->dmFields |= DM_COPIES;
    out->dmCopies = int16_t(copies);
    g_state.driverCopies = 1;
  } else {
    g_state.driverCopies = 0;
  }
  // A zero bin or quality means no choice was made, and the driver's own value stays.
  if (r.bin && blockHas(cur, DM_DEFAULTSOURCE)) {
    out->dmFields |= DM_DEFAULTSOURCE;
    out->dmDefaultSource = r.bin;
  }
  if (r.quality && blockHas(cur, DM_PRINTQUALITY)) {
    out->dmFields |= DM_PRINTQUALITY;
    out->dmPrintQuality = r.quality;
    // Negative qualities are the generic draft-to-high levels, not dots per inch, so just a
    // positive one can serve as the vertical resolution.
    if (r.quality > 0 && blockHas(cur, DM_YRESOLUTION)) {
      out->dmFields |= DM_YRESOLUTION;
      out->dmYResolution = r.quality;
    }
  }
  return 1;
}

int PageMetricsFromDevice(HDC dc, PageSettings* page) {
  if (!dc || !page) return 0;
  POINT phys{};
  if (Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &phys) <= 0) return 0;
  page->paperNumber = 0;
  int32_t rx = GetDeviceCaps(dc, LOGPIXELSX), ry = GetDeviceCaps(dc, LOGPIXELSY);
  const DEVMODE* dm = Printer().devMode;
  if (Printer().setupKind == kSetupExtDeviceMode && dm) {
    if (dm->dmFields & DM_SCALE) {
      int32_t s = dm->dmScale;
      if (s > 0 && s < 100) {
        // Takes the scale back out of the reported resolution: 150 at 50 percent has k 20 and
        // becomes 300. Above 100 the division runs the other way: 600 at 200 percent also has k 20
        // and becomes 300.
        int32_t k = 1000 / s;
        rx = k * rx / 10;
        ry = k * ry / 10;
      } else if (s > 100) {
        int32_t k = s * 10 / 100;
        rx = rx / k * 10;
        ry = ry / k * 10;
      }
    }
    // The minus sign marks a driver paper id, the form PaperMatch looks for.
    page->paperNumber = int16_t(-dm->dmPaperSize);
  }
  // The integer steps above can end at zero, and both values are divisors from here on.
  if (rx <= 0 || ry <= 0) return 0;
  // Device pixels to thousandths of an inch: 2550 at 300 per inch are 8500.
  page->width = int16_t(int32_t(phys.x) * 1000 / rx);
  page->height = int16_t(int32_t(phys.y) * 1000 / ry);
  int32_t left = scaleRound(page->left, rx, 1000), right = scaleRound(page->right, rx, 1000);
  int32_t top = scaleRound(page->top, ry, 1000), bottom = scaleRound(page->bottom, ry, 1000);
  int32_t horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
  POINT off{};
  if (Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &off) > 0) {
    if (left < off.x) page->left = scaleRound(off.x, 1000, rx);
    if (top < off.y) page->top = scaleRound(off.y, 1000, ry);
    // Adding the offset turns the printable extent into a position measured from the paper's edge,
    // which the right and bottom tests need.
    horz += off.x;
    vert += off.y;
  }
  // Widens a margin that reaches into the unprintable strip. With paper 2550, printable edge 2450
  // and a margin of 75 at 300 per inch, 2475 is past the edge, so the margin becomes 100 pixels,
  // or 333 thousandths.
  if (phys.x - right > horz) page->right = int16_t((phys.x - horz) * 1000 / rx);
  if (phys.y - bottom > vert) page->bottom = int16_t((phys.y - vert) * 1000 / ry);
  return 1;
}

HDC PrinterInfoContext(PageSettings* page) {
  PrinterRecord& r = Printer();
  if (!page) page = CurrentPageSettings();
  if (!page) return 0;
  // Default paper means that the size is still to be learned from the driver, so a cached context
  // is not returned and a new one is measured.
  bool deflt = page->width == kPageDefaultPaper && page->height == kPageDefaultPaper;
  if (deflt) DevModeFree(nullptr);
  if (r.infoContext) {
    int ok = 1;
    if (g_state.iniChanged) ok = PrinterRevalidate();
    // The handle is tested again because it is read after the revalidation, not before.
    // Orientation, width and height must match what the context was made for.
    if (ok && r.infoContext && r.icLandscape == (page->options & kPageLandscape) && r.icWidth == page->width &&
        r.icHeight == page->height && !deflt)
      return r.infoContext;
    infoContextDrop();
  }
  if (!PrinterDriverOpen(nullptr, 0)) return 0;
  HDC ic;
  if (r.setupKind == kSetupDeviceMode) {
    ic = CreateIC(r.driver, r.device, r.port, nullptr);
  } else {
    DevModeFromPage(r.devMode, page);
    ic = CreateIC(r.driver, r.device, r.port, r.devMode);
  }
  if (!ic) return 0;
  // Measured before the key below is stored, so the key holds the real size and the next request
  // with this page finds the cached context.
  if (deflt) PageMetricsFromDevice(ic, page);
  r.infoContext = ic;
  r.icLandscape = page->options & kPageLandscape;
  r.icWidth = page->width;
  r.icHeight = page->height;
  return ic;
}

int PageMetricsRefresh() {
  PrinterRecord& r = Printer();
  PageSettings* page = CurrentPageSettings();
  if (!r.infoContext || !page) return 0;
  return PageMetricsFromDevice(r.infoContext, page);
}

// The caller owns the context and ends it through PrinterDCDelete. The port is read from the
// record after the driver is opened, not taken from portOverride directly.
HDC PrinterDCCreate(PageSettings* page, const char* portOverride) {
  PrinterRecord& r = Printer();
  if (!PrinterDriverOpen(portOverride, 1)) return 0;
  const char* output = r.port;
  HDC dc;
  if (!page || r.setupKind == kSetupDeviceMode) {
    dc = CreateDC(r.driver, r.device, output, nullptr);
    // These drivers get no device mode, so orientation and copies are sent by escape once the
    // context exists.
    if (dc && page) OldDriverPageApply(dc, page);
  } else {
    DevModeFromPage(r.devMode, page);
    dc = CreateDC(r.driver, r.device, output, r.devMode);
  }
  if (!dc) {
    report(1, kMsgPrinterNoContext);
    return 0;
  }
  return dc;
}

// A null context counts as deleted.
int PrinterDCDelete(HDC dc) { return dc ? DeleteDC(dc) : 1; }

int PrinterIsPostScript(HDC dc) {
  char tech[30] = "";
  return g_state.ownPostScript == 1 && Escape(dc, GETTECHNOLOGY, 0, nullptr, tech) > 0 &&
         std::strcmp(tech, "PostScript") == 0;
}

int PrinterLanguageGet(HDC dc) {
  constexpr int kPcl5 = 1, kPcl = 2, kPostScript = 3, kOther = 4, kColour = 5;
  static const char kLaserJet2[] = "HP LaserJet Series II";
  const DEVMODE* dm = Printer().devMode;
  // The comparison is limited to the field's size, since a name that fills the field has no null.
  bool laserJet2 = dm && std::strncmp(dm->dmDeviceName, kLaserJet2, sizeof dm->dmDeviceName) == 0;
  char tech[30] = "";
  if (!dc || Escape(dc, GETTECHNOLOGY, 0, nullptr, tech) <= 0) return laserJet2 ? kPcl : kOther;
  tech[sizeof tech - 1] = 0;
  if (std::strcmp(tech, "PCL5") == 0) return kPcl5;
  if (std::strcmp(tech, "PostScript") == 0) return kPostScript;
  if (std::strcmp(tech, "PCL") != 0) return kOther;
  // GDI substitutes another face when a font is missing, so selecting this one and asking for the
  // face name shows whether the device really has it.
  HFONT f = FontCreate(0, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Univers (WN)");
  bool univers = false;
  if (f) {
    HGDIOBJ old = SelectObject(dc, f);
    char face[30] = "";
    GetTextFace(dc, sizeof face, face);
    // Position 10 is the character after the W, so a name such as "Univers (W1)" passes as well.
    face[10] = 'N';
    univers = std::strcmp(face, "Univers (WN)") == 0;
    // The old font must be back in the context before the delete, as a selected font must not be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(f);
  }
  if (univers) return kPcl5;
  if (GetDeviceCaps(dc, NUMCOLORS) > 2) return kColour;
  return laserJet2 ? kPcl : kOther;
}

void PrintPageFrameSet(HDC dc, const PageSettings* job, int16_t printableWidth, int16_t printableHeight) {
  if (!dc || !job) return;
  const int32_t rx = GetDeviceCaps(dc, LOGPIXELSX), ry = GetDeviceCaps(dc, LOGPIXELSY);
  int32_t left = scaleRound(job->left, rx, 1000), top = scaleRound(job->top, ry, 1000);
  const int32_t width = scaleRound(int32_t(job->width) - job->left - job->right, rx, 1000);
  const int32_t height = scaleRound(int32_t(job->height) - job->top - job->bottom, ry, 1000);
  POINT off{};
  if (Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &off) > 0) {
    // Margins count from the paper's edge, but the context starts at the printable area. A margin
    // of 300 pixels with an offset of 50 starts at 250; one smaller than the offset is left alone,
    // so the position does not go negative.
    if (off.x <= left) left -= off.x;
    if (off.y <= top) top -= off.y;
  }
  DeviceOps& ops = Ops();
  ops.graphicsInit(int16_t(width + left), int16_t(height + top), 0);
  ops.rectMap(int16_t(left), int16_t(top), int16_t(width + left), int16_t(height + top), 0);
  ops.axisDefault(3);
  // The scale has two units more than the printable size, and the shift by one divides them
  // between the two sides.
  ops.scale(int16_t(width), int16_t(height), int16_t(printableWidth + 2), int16_t(printableHeight + 2));
  ops.translate(1, 1);
}
