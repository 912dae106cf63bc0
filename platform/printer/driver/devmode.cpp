// The device-mode block of the drivers, its checks, the page it describes
// and the set-up entries EXTDEVICEMODE, DEVICEMODE and DEVICECAPABILITIES.
#include <strings.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/resource.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "driver.h"
#include "printer_ids.h"

namespace prndrv {

namespace {

// The fields these drivers take from a block. DevModeMerge ignores any other bit in dmFields, and
// DC_FIELDS reports this same set.
constexpr uint32_t kFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE |
                             DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_YRESOLUTION;
constexpr int kMaxUnits = 32767;  // device units are 16-bit

// One block for each key, held in memory for the life of the process and built on first use.
std::map<std::string, DEVMODE>& settings() {
  static std::map<std::string, DEVMODE> m;
  return m;
}

// A module "m" and a device "Laser" give "m|LASER", so names that differ only in case share their
// settings. The cast is needed because toupper is undefined for negative char values.
std::string key(const Personality& p, const char* device) {
  std::string k = p.module;
  k += '|';
  for (const char* c = device ? device : ""; *c; ++c) k += char(toupper(static_cast<unsigned char>(*c)));
  return k;
}

bool binKnown(const Personality& p, int16_t n) {
  return std::any_of(p.bins.begin(), p.bins.end(), [&](const Bin& b) { return b.number == n; });
}
bool resolutionKnown(const Personality& p, int16_t q) {
  return std::find(p.resolutions.begin(), p.resolutions.end(), q) != p.resolutions.end();
}

// A positive value is already in dots per inch and comes back unchanged, whether or not the device
// lists it; callers that care check it with resolutionKnown.
int16_t resolutionOf(const Personality& p, int16_t q) {
  if (q > 0) return q;
  // Draft to high: the lowest to the highest resolution the device has.
  std::vector<int16_t> r = p.resolutions;
  std::sort(r.begin(), r.end());
  if (r.empty()) return 300;
  // The four grades are spread over the sorted list. With 300 and 600, the steps 0 to 3 give the
  // indexes 0, 0, 1, 1: the two lower grades print at 300 and the two higher at 600.
  const size_t step = size_t(-q - 1);  // -1 draft .. -4 high
  return r[std::min(r.size() - 1, step * r.size() / 4)];
}

int units(int tenthsMm, int dpi, int scale) {
  // tenths of a millimetre → device units, the scale enlarging the page the
  // device draws on when it shrinks the drawing.
  const long long n = static_cast<long long>(tenthsMm) * dpi * 100;
  const long long d = 254LL * scale;
  return static_cast<int>((n + d / 2) / d);
}

// Zero filling leaves the name terminated and no old bytes behind it. A name too long is cut to
// size - 1; size must be at least 1.
void copyName(char* out, size_t size, const std::string& s) {
  std::memset(out, 0, size);
  std::memcpy(out, s.data(), std::min(size - 1, s.size()));
}

}  // namespace

// Measures are in tenths of a millimetre, portrait. The user entry has none of its own: they are
// in the DEVMODE. DC_PAPERS, DC_PAPERSIZE and DC_PAPERNAMES all follow this order, so the same
// index means the same paper in each.
const std::vector<Paper>& Papers() {
  static const std::vector<Paper> v = {
      {kPaperLetter, 2159, 2794, IDS_PAPER_LETTER},
      {kPaperLegal, 2159, 3556, IDS_PAPER_LEGAL},
      {kPaperA4, 2100, 2970, IDS_PAPER_A4},
      {DMPAPER_USER, 0, 0, IDS_PAPER_USER},
  };
  return v;
}

const Paper* PaperFind(int16_t number) {
  for (const Paper& p : Papers())
    if (p.number == number) return &p;
  return nullptr;
}

// The result is empty when the module is not loaded or the string is not found, and is cut at 127
// characters.
std::string Text(const Personality& p, UINT id) {
  char buf[128] = "";
  HMODULE m = GetModuleHandle(p.module);
  if (m) LoadString(m, id, buf, sizeof buf);
  return buf;
}

// The first bin and the first resolution in the personality's lists are the defaults, so the order
// of those lists matters.
DEVMODE Defaults(const Personality& p, const char* device) {
  DEVMODE d{};
  copyName(d.dmDeviceName, sizeof d.dmDeviceName, device ? device : "");
  d.dmSpecVersion = DM_SPECVERSION;
  d.dmDriverVersion = p.driverVersion;
  d.dmSize = sizeof(DEVMODE);
  d.dmDriverExtra = 0;
  d.dmFields = kFields;
  d.dmOrientation = DMORIENT_PORTRAIT;
  d.dmPaperSize = kPaperLetter;
  d.dmScale = 100;
  d.dmCopies = 1;
  d.dmDefaultSource = p.bins.empty() ? int16_t(DMBIN_AUTO) : p.bins.front().number;
  d.dmPrintQuality = p.resolutions.empty() ? 300 : p.resolutions.front();
  d.dmYResolution = d.dmPrintQuality;
  return d;
}

// The block is made from Defaults the first time a device is asked for. The caller gets the stored
// block itself, so writing through the reference changes the settings; map entries stay in place
// when others are added.
DEVMODE& Settings(const Personality& p, const char* device) {
  auto& m = settings();
  const std::string k = key(p, device);
  auto it = m.find(k);
  if (it == m.end()) it = m.emplace(k, Defaults(p, device)).first;
  return it->second;
}

// All or nothing: the changes gather in r, and base is written only after every check has passed.
// On false the caller's block is as it was.
bool DevModeMerge(const Personality& p, const void* in, size_t size, DEVMODE& base) {
  if (!in || size < sizeof(DEVMODE)) return false;
  DEVMODE d;
  std::memcpy(&d, in, sizeof d);
  // Only a block of exactly this layout, with no driver bytes after it, is accepted; a shorter or
  // longer dmSize is refused.
  if (d.dmSize != sizeof(DEVMODE) || d.dmDriverExtra != 0 || size < size_t(d.dmSize) + d.dmDriverExtra)
    return false;
  DEVMODE r = base;
  const uint32_t f = d.dmFields & kFields;
  if (f & DM_ORIENTATION) {
    if (d.dmOrientation != DMORIENT_PORTRAIT && d.dmOrientation != DMORIENT_LANDSCAPE) return false;
    r.dmOrientation = d.dmOrientation;
  }
  if (f & DM_PAPERSIZE) {
    const Paper* paper = PaperFind(d.dmPaperSize);
    if (!paper) return false;
    r.dmPaperSize = d.dmPaperSize;
    // The measures of an earlier user size go when a listed paper is chosen.
    if (d.dmPaperSize != DMPAPER_USER) r.dmPaperLength = r.dmPaperWidth = 0;
  }
  // A length or width given makes the paper a user size of those measures.
  const bool length = (f & DM_PAPERLENGTH) && d.dmPaperLength != 0;
  const bool width = (f & DM_PAPERWIDTH) && d.dmPaperWidth != 0;
  if (length || width || r.dmPaperSize == DMPAPER_USER) {
    // A measure that is not given is taken from the paper in base. With A4 there (2100 by 2970)
    // and only a width of 1500 given, the result is a user size of 1500 by 2970, if the limits
    // allow it.
    const Paper* now = PaperFind(base.dmPaperSize);
    int16_t w = base.dmPaperSize == DMPAPER_USER ? base.dmPaperWidth : now ? now->width : 0;
    int16_t l = base.dmPaperSize == DMPAPER_USER ? base.dmPaperLength : now ? now->length : 0;
    if (width) w = d.dmPaperWidth;
    if (length) l = d.dmPaperLength;
    // When the user size is asked for by number, nonzero measures count even without their own
    // field bits.
    const bool user = (f & DM_PAPERSIZE) && d.dmPaperSize == DMPAPER_USER;
    if (user && !width && d.dmPaperWidth != 0) w = d.dmPaperWidth;
    if (user && !length && d.dmPaperLength != 0) l = d.dmPaperLength;
    if (w < kUserMinWidth || w > kUserMaxWidth || l < kUserMinLength || l > kUserMaxLength) return false;
    r.dmPaperSize = DMPAPER_USER;
    r.dmPaperWidth = w;
    r.dmPaperLength = l;
  }
  if (f & DM_SCALE) {
    if (d.dmScale < kMinScale || d.dmScale > kMaxScale) return false;
    r.dmScale = d.dmScale;
  }
  if (f & DM_COPIES) {
    if (d.dmCopies < 1 || d.dmCopies > p.maxCopies) return false;
    r.dmCopies = d.dmCopies;
  }
  if (f & DM_DEFAULTSOURCE) {
    if (!binKnown(p, d.dmDefaultSource)) return false;
    r.dmDefaultSource = d.dmDefaultSource;
  }
  if (f & DM_PRINTQUALITY) {
    // The named grades are negative, from -4 for high to -1 for draft, which is why high is the
    // lower bound.
    const bool named = d.dmPrintQuality >= DMRES_HIGH && d.dmPrintQuality <= DMRES_DRAFT;
    if (!named && !resolutionKnown(p, d.dmPrintQuality)) return false;
    r.dmPrintQuality = d.dmPrintQuality;
    // Without a vertical resolution of its own, the block gets the one that the print quality
    // stands for, so no older value lingers.
    if (!(f & DM_YRESOLUTION)) r.dmYResolution = resolutionOf(p, d.dmPrintQuality);
  }
  if (f & DM_YRESOLUTION) {
    if (!resolutionKnown(p, d.dmYResolution)) return false;
    r.dmYResolution = d.dmYResolution;
  }
  // Fields that pass one by one may still not fit together, for example when paper, resolution and
  // scale make a page of too many units. PageOf checks the combination.
  Page page;
  if (!PageOf(p, r, page)) return false;
  base = r;
  return true;
}

// The result is built in g and copied out only on success, so page keeps its old contents on
// false. A scale out of range counts as 100, and a missing vertical resolution follows the
// horizontal one.
bool PageOf(const Personality& p, const DEVMODE& dm, Page& page) {
  Page g;
  g.dpiX = resolutionOf(p, dm.dmPrintQuality);
  g.dpiY = dm.dmYResolution > 0 ? dm.dmYResolution : g.dpiX;
  g.scale = dm.dmScale >= kMinScale && dm.dmScale <= kMaxScale ? dm.dmScale : 100;
  g.landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
  if (dm.dmPaperSize == DMPAPER_USER) {
    g.paperWidth = dm.dmPaperWidth;
    g.paperLength = dm.dmPaperLength;
  } else if (const Paper* paper = PaperFind(dm.dmPaperSize)) {
    g.paperWidth = paper->width;
    g.paperLength = paper->length;
  } else {
    return false;
  }
  if (g.paperWidth <= 0 || g.paperLength <= 0) return false;
  // Paper measures are kept upright and swapped here: landscape Letter is 2794 across and 2159
  // down.
  const int across = g.landscape ? g.paperLength : g.paperWidth;
  const int down = g.landscape ? g.paperWidth : g.paperLength;
  g.physWidth = units(across, g.dpiX, g.scale);
  g.physHeight = units(down, g.dpiY, g.scale);
  // The margin in device units: hundredths of an inch at the drawn scale.
  g.offsetX = int((long long)p.marginHundredths * g.dpiX / g.scale);
  g.offsetY = int((long long)p.marginHundredths * g.dpiY / g.scale);
  g.horzRes = g.physWidth - 2 * g.offsetX;
  g.vertRes = g.physHeight - 2 * g.offsetY;
  if (g.physWidth > kMaxUnits || g.physHeight > kMaxUnits || g.horzRes <= 0 || g.vertRes <= 0) return false;
  page = g;
  return true;
}

int ExtDeviceMode(const Personality& p, HWND owner, HINSTANCE, DEVMODE* out, const char* device, const char* port,
                  const DEVMODE* in, const char*, uint16_t mode) {
  if (mode == 0) return int(sizeof(DEVMODE));
  // The steps work on a copy, in a fixed order: merge the input, ask the user, store, copy out. A
  // refused block or a cancelled dialog returns before the last two, leaving the settings and out
  // untouched.
  DEVMODE work = Settings(p, device);
  if ((mode & DM_MODIFY) && in && !DevModeMerge(p, in, sizeof(DEVMODE), work)) return -1;
  if (mode & DM_PROMPT) {
    const int answer = SetupDialog(p, owner, device, port, work);
    if (answer != IDOK) return answer == IDCANCEL ? IDCANCEL : -1;
  }
  if (mode & DM_UPDATE) Settings(p, device) = work;
  if ((mode & DM_COPY) && out) std::memcpy(out, &work, sizeof work);
  return IDOK;
}

int DeviceMode(const Personality& p, HWND owner, HINSTANCE module, const char* device, const char* port) {
  return ExtDeviceMode(p, owner, module, nullptr, device, port, nullptr, nullptr, DM_PROMPT | DM_UPDATE);
}

int32_t DeviceCapabilities(const Personality& p, const char* device, const char*, uint16_t question, char* out,
                           const DEVMODE* dm) {
  // Also a copy, so a question never alters the stored settings. Only DC_PAPERSIZE reads the
  // merged block, but one that fails its checks makes any question answer -1.
  DEVMODE base = Settings(p, device);
  if (dm && !DevModeMerge(p, dm, sizeof(DEVMODE), base)) return -1;
  const auto& papers = Papers();
  const int32_t paperCount = int32_t(papers.size());
  const int32_t binCount = int32_t(p.bins.size());
  switch (question) {
    case DC_FIELDS: return int32_t(kFields);
    case DC_SIZE: return int32_t(sizeof(DEVMODE));
    case DC_EXTRA: return 0;
    case DC_VERSION: return DM_SPECVERSION;
    case DC_DRIVER: return p.driverVersion;
    // As with the other lists, a null out just asks for the count, from which the caller can size
    // its buffer; here each entry takes 2 bytes.
    case DC_PAPERS:
      if (out)
        for (int32_t i = 0; i < paperCount; ++i) std::memcpy(out + 2 * i, &papers[size_t(i)].number, 2);
      return paperCount;
    case DC_PAPERSIZE:
      if (out)
        for (int32_t i = 0; i < paperCount; ++i) {
          const Paper& paper = papers[size_t(i)];
          POINT size{paper.width, paper.length};
          // The table has zeros for the user paper, so its measures come from the block when that
          // holds a user size.
          if (paper.number == DMPAPER_USER && base.dmPaperSize == DMPAPER_USER)
            size = POINT{base.dmPaperWidth, base.dmPaperLength};
          std::memcpy(out + 4 * i, &size, 4);
        }
      return paperCount;
    case DC_PAPERNAMES:
      if (out)
        for (int32_t i = 0; i < paperCount; ++i)
          copyName(out + DC_PAPERNAME_BYTES * i, DC_PAPERNAME_BYTES, Text(p, papers[size_t(i)].nameId));
      return paperCount;
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
      const POINT e = question == DC_MINEXTENT ? POINT{kUserMinWidth, kUserMinLength}
                                               : POINT{kUserMaxWidth, kUserMaxLength};
      if (out) std::memcpy(out, &e, sizeof e);
      // Width goes in the low word and length in the high one: 1000 by 2000 would be 1000 + 2000 *
      // 65536 = 131073000.
      return int32_t(MAKELONG(uint16_t(e.x), uint16_t(e.y)));
    }
    case DC_BINS:
      if (out)
        for (int32_t i = 0; i < binCount; ++i) std::memcpy(out + 2 * i, &p.bins[size_t(i)].number, 2);
      return binCount;
    case DC_BINNAMES:
      if (out)
        for (int32_t i = 0; i < binCount; ++i)
          copyName(out + DC_BINNAME_BYTES * i, DC_BINNAME_BYTES, Text(p, p.bins[size_t(i)].nameId));
      return binCount;
    case DC_COPIES: return p.maxCopies;
    case DC_ORIENTATION: return 90;
    default: return -1;
  }
}

}  // namespace prndrv
