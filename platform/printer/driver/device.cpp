// A printer context's state and the escapes both drivers answer alike.
#include <win/kernel.h>

#include <algorithm>
#include <cstring>

#include "driver.h"

namespace prndrv {

// Null names become empty strings. PageOf fills page_ only when it accepts the block, and a copy
// count below 1 is taken as 1.
Device::Device(const Personality& p, const char* device, const char* output, const DEVMODE& dm)
    : p_(p), device_(device ? device : ""), output_(output ? output : ""), dm_(dm) {
  PageOf(p_, dm_, page_);
  copies_ = dm_.dmCopies > 0 ? dm_.dmCopies : 1;
}

Device::~Device() = default;

// Width and height are those of the printable area, not of the whole sheet, which GETPHYSPAGESIZE
// gives.
void Device::Caps(GDIDEVICECAPS* caps) const {
  caps->width = page_.horzRes;
  caps->height = page_.vertRes;
  caps->dpi_x = page_.dpiX;
  caps->dpi_y = page_.dpiY;
  caps->technology = DT_RASPRINTER;
  caps->bits_pixel = p_.postscript ? 24 : 1;
  caps->planes = 1;
  caps->num_colors = p_.postscript ? 256 : 2;
  caps->raster_caps = RC_BITBLT | RC_GDI20_OUTPUT | RC_STRETCHBLT | RC_STRETCHDIB;
}

// The return value says whether the index was answered; at 0, value is left as it was.
int Device::DeviceCap(int index, int* value) const {
  switch (index) {
    case HORZRES: *value = page_.horzRes; return 1;
    case VERTRES: *value = page_.vertRes; return 1;
    // Millimetres are units * 25.4 / dpi * scale / 100, written in whole numbers. 2400 units at
    // 300 dpi and scale 100 give 203. At scale 50 the same width has 4800 units and still gives
    // 203, so the paper size does not change with the scale.
    case HORZSIZE: *value = int((long long)page_.horzRes * 254 * page_.scale / (page_.dpiX * 1000)); return 1;
    case VERTSIZE: *value = int((long long)page_.vertRes * 254 * page_.scale / (page_.dpiY * 1000)); return 1;
    case LOGPIXELSX: *value = page_.dpiX; return 1;
    case LOGPIXELSY: *value = page_.dpiY; return 1;
    default: return 0;
  }
}

// Besides answering QUERYESCSUPPORT, this list guards the default branch of Escape: a number
// without a case of its own reaches Other only if it is named here.
bool Device::Supports(int escape) const {
  switch (escape) {
    case QUERYESCSUPPORT: case STARTDOC: case ENDDOC: case NEWFRAME: case ABORTDOC: case SETABORTPROC:
    case GETPHYSPAGESIZE: case GETPRINTINGOFFSET: case GETTECHNOLOGY: case GETSETPRINTORIENT:
    case SETCOPYCOUNT: case GETSCALINGFACTOR: case PASSTHROUGH:
      return true;
    default:
      return false;
  }
}

int Device::Other(int, int, const void*, void*) { return 0; }

int Device::OutputOpen() { return out_.Open(p_, output_); }

int Device::Escape(int escape, int inSize, const void* in, void* out) {
  if (inSize < 0) inSize = 0;
  // With no input the size counts as 0, so the size checks below also keep a null pointer from
  // being read.
  if (!in) inSize = 0;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (inSize < 2) return 0;
      int16_t asked = 0;
      std::memcpy(&asked, in, sizeof asked);
      return Supports(asked) ? 1 : 0;
    }
    case SETABORTPROC:
      // A missing or short block clears the procedure, after which NewFrame no longer asks whether
      // to go on.
      abort_ = nullptr;
      if (inSize >= int(sizeof abort_)) std::memcpy(&abort_, in, sizeof abort_);
      return 1;
    case STARTDOC: return StartDoc(static_cast<const char*>(in), inSize);
    case NEWFRAME: return NewFrame();
    case ENDDOC: return EndDoc();
    case ABORTDOC: return AbortDoc();
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
    case GETSCALINGFACTOR: {
      if (!out) return 0;
      // The device draws every unit it is given: no scaling shift.
      const POINT pt = escape == GETPHYSPAGESIZE    ? POINT{int16_t(page_.physWidth), int16_t(page_.physHeight)}
                       : escape == GETPRINTINGOFFSET ? POINT{int16_t(page_.offsetX), int16_t(page_.offsetY)}
                                                     : POINT{0, 0};
      // The casts to 16 bits lose nothing of the sheet size, since PageOf refuses a page of more
      // than 32767 units either way.
      std::memcpy(out, &pt, sizeof pt);
      return 1;
    }
    case GETTECHNOLOGY:
      if (!out) return 0;
      std::memcpy(out, p_.technology, std::strlen(p_.technology) + 1);
      return 1;
    case GETSETPRINTORIENT: return Orientation(inSize, in);
    case SETCOPYCOUNT: {
      if (inSize < 2) return 0;
      int16_t asked = 0;
      std::memcpy(&asked, in, sizeof asked);
      // The request is brought into 1 to maxCopies instead of being refused. With a maximum of 99,
      // a request for 0 gives 1 and 200 gives 99; out tells the caller what was granted.
      const int16_t granted = asked < 1 ? 1 : asked > p_.maxCopies ? p_.maxCopies : asked;
      copies_ = granted;
      if (out) std::memcpy(out, &granted, sizeof granted);
      return 1;
    }
    case PASSTHROUGH: {
      // A 16-bit count, then the bytes; the count never reaches past the
      // block the caller gave.
      if (!inDoc_) return SP_ERROR;
      if (inSize < 2) return 0;
      uint16_t count = 0;
      std::memcpy(&count, in, sizeof count);
      // A block of 10 bytes has 8 after the count, so a count of 20 sends 8 and a count of 5 sends
      // 5. The number sent is also the answer on success.
      const size_t n = std::min<size_t>(count, size_t(inSize - 2));
      const int r = PassThrough(static_cast<const char*>(in) + 2, n);
      return r < 0 ? r : int(n);
    }
    default:
      if (!Supports(escape)) return 0;
      return Other(escape, inSize, in, out);
  }
}

// inDoc_ is set only once the output is open and DocumentBegin has succeeded. If the latter fails,
// the opened output is discarded, so a new STARTDOC can begin from scratch.
int Device::StartDoc(const char* name, int size) {
  if (inDoc_) return SP_ERROR;
  title_.assign(name ? name : "", name ? strnlen(name, size_t(size)) : 0);
  if (const int r = OutputOpen(); r < 0) return r;
  if (const int r = DocumentBegin(title_); r < 0) {
    out_.Discard();
    return r;
  }
  inDoc_ = true;
  return 1;
}

int Device::NewFrame() {
  if (!inDoc_) return SP_ERROR;
  // A page that fails ends the whole document, so further NEWFRAME calls get SP_ERROR until the
  // next STARTDOC.
  if (const int r = PageEnd(); r < 0) {
    AbortDoc();
    return r;
  }
  // Between pages the program may let the user cancel.
  if (abort_ && !abort_(GdiDriverEscapeDC(), 0)) {
    AbortDoc();
    return SP_APPABORT;
  }
  return 1;
}

int Device::EndDoc() {
  if (!inDoc_) return SP_ERROR;
  // Cleared before the work is done: the document is over even if DocumentEnd fails, and a second
  // ENDDOC or ABORTDOC is refused.
  inDoc_ = false;
  if (const int r = DocumentEnd(); r < 0) {
    DocumentAbort();
    out_.Discard();
    return r;
  }
  const int r = out_.Finish();
  return r < 0 ? r : 1;
}

int Device::AbortDoc() {
  if (!inDoc_) return SP_ERROR;
  inDoc_ = false;
  DocumentAbort();
  out_.Discard();
  return 1;
}

// The answer is the orientation before the change; fewer than 4 bytes of input only ask for it,
// which is also allowed inside a document. A change is tried on copies, and dm_ and page_ are
// replaced together only when PageOf accepts the new page.
int Device::Orientation(int inSize, const void* in) {
  const int now = page_.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (inSize < 4) return now;
  uint32_t asked = 0;
  std::memcpy(&asked, in, sizeof asked);
  if (asked != DMORIENT_PORTRAIT && asked != DMORIENT_LANDSCAPE) return SP_ERROR;
  DEVMODE d = dm_;
  d.dmOrientation = int16_t(asked);
  Page page;
  if (inDoc_ || !PageOf(p_, d, page)) return SP_ERROR;
  dm_ = d;
  page_ = page;
  return now;
}

// The Device pointer itself becomes the opaque data that DeviceEscape, DeviceCapsRoutine and
// DeviceClose cast back. A null one is passed on as a failed opening, with caps untouched.
void* DeviceOpenCommon(Device* d, GDIDEVICECAPS* caps) {
  if (!d) return nullptr;
  d->Caps(caps);
  return d;
}

void DeviceClose(void* data) {
  // A context deleted inside its document ends it unfinished: no job.
  auto* d = static_cast<Device*>(data);
  if (d && d->inDocument()) d->Escape(ABORTDOC, 0, nullptr, nullptr);
  delete d;
}

int DeviceEscape(void* data, int escape, int inSize, const void* in, void* out) {
  auto* d = static_cast<Device*>(data);
  return d ? d->Escape(escape, inSize, in, out) : 0;
}

int DeviceCapsRoutine(void* data, int index, int* value) {
  auto* d = static_cast<const Device*>(data);
  return d ? d->DeviceCap(index, value) : 0;
}

}  // namespace prndrv
