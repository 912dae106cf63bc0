// A PostScript pseudo printer for the started program's tests, installed as
// any printer is: a WIN.INI device entry naming PSTEST, the set-up entries
// bound by name and the GDI driver table. It writes what it is given as a
// PostScript file: the pass-through text verbatim and every drawing call as
// PostScript of its own, in the device's units (72 an inch) with y downward
// as the pass-through text expects. The output of a context is a file when
// its port names one (print to file); the ports themselves go nowhere.
#include <win/dos.h>
#include <win/gdidriver.h>
#include <win/kernel.h>
#include <win/prndrv.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kDpi = 72;
constexpr int kPageW = 612, kPageH = 792;  // Letter
constexpr int kOffset = 18;                // a quarter inch the device cannot mark
constexpr int16_t kPaperLetter = 1;
constexpr uint16_t kDriverVersion = 0x0300;

DEVMODE g_devMode = [] {
  DEVMODE d{};
  std::strcpy(d.dmDeviceName, "PostScript Test");
  d.dmSpecVersion = kDriverVersion;
  d.dmDriverVersion = kDriverVersion;
  d.dmSize = sizeof(DEVMODE);
  d.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES;
  d.dmOrientation = DMORIENT_PORTRAIT;
  d.dmPaperSize = kPaperLetter;
  d.dmScale = 100;
  d.dmCopies = 1;
  return d;
}();

// One output: a file while a context prints to one, else nothing.
struct Output {
  WORD file = 0;
  bool open = false;
  bool pageOpen = false;
  int pages = 0;
};

void put(Output* o, const std::string& s) {
  if (!o || !o->open || s.empty()) return;
  DWORD done = 0;
  DosWriteFile(o->file, s.data(), DWORD(s.size()), &done);
}

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char buffer[512];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buffer, sizeof buffer, f, ap);
  va_end(ap);
  return buffer;
}

void pageBegin(Output* o) {
  if (o->pageOpen) return;
  o->pageOpen = true;
  // Device (0, 0) is the corner of the printable area, the offset inside the
  // paper's.
  put(o, format("%%%%Page: %d %d\nsave %d %d translate 1 -1 scale\n", o->pages + 1, o->pages + 1, kOffset,
                kPageH - kOffset));
}

std::string colour(COLORREF c) {
  return format("%.3f %.3f %.3f setrgbcolor\n", (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                ((c >> 16) & 0xFF) / 255.0);
}

// The clip of a drawing call as a rectangle path (device rectangles).
std::string clipOf(const GDIDRVSTATE* st) {
  if (!st || !st->clip || st->nclip <= 0) return "";
  std::string s = "newpath";
  for (int i = 0; i < st->nclip; ++i) {
    const RECT& r = st->clip[i];
    s += format(" %d %d %d %d rectpath", int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
  }
  return s + " clip newpath\n";
}

void filled(Output* o, const GDIDRVSTATE* st, const std::string& path, const GDIDRVPEN* pen, const GDIDRVBRUSH* brush) {
  pageBegin(o);
  std::string s = "gsave " + clipOf(st);
  if (brush && brush->style != BS_NULL) s += colour(brush->color) + "newpath " + path + " fill\n";
  if (pen && pen->style != PS_NULL)
    s += colour(pen->color) + format("%d setlinewidth newpath ", pen->width > 0 ? pen->width : 1) + path + " stroke\n";
  put(o, s + "grestore\n");
}

std::string rectPath(const RECT* r) {
  return format("%d %d moveto %d %d lineto %d %d lineto %d %d lineto closepath", int(r->left), int(r->top),
                int(r->right), int(r->top), int(r->right), int(r->bottom), int(r->left), int(r->bottom));
}

std::string textOf(const char* s, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '(' || c == ')' || c == '\\') t += '\\';
    if (c < 32 || c > 126) t += format("\\%03o", c);
    else t += char(c);
  }
  return t;
}

bool isPort(const char* output) {
  if (!output || !*output) return true;
  const size_t n = std::strlen(output);
  // "LPT1:", "COM2:", "FILE:": a device name and a colon, no path.
  return output[n - 1] == ':' && !std::strpbrk(output, "\\/.");
}

int escape(void* data, int esc, int inSize, const void* in, void* out) {
  auto* o = static_cast<Output*>(data);
  switch (esc) {
    case QUERYESCSUPPORT: {
      if (!in) return 0;
      int16_t asked = 0;
      std::memcpy(&asked, in, sizeof asked);
      switch (asked) {
        case NEWFRAME: case QUERYESCSUPPORT: case SETABORTPROC: case STARTDOC: case ENDDOC:
        case GETPHYSPAGESIZE: case GETPRINTINGOFFSET: case PASSTHROUGH: case GETTECHNOLOGY:
          return 1;
        default:
          return 0;
      }
    }
    case GETPHYSPAGESIZE: {
      const POINT p{kPageW, kPageH};
      std::memcpy(out, &p, sizeof p);
      return 1;
    }
    case GETPRINTINGOFFSET: {
      const POINT p{kOffset, kOffset};
      std::memcpy(out, &p, sizeof p);
      return 1;
    }
    case GETTECHNOLOGY:
      std::strcpy(static_cast<char*>(out), "PostScript");
      return 1;
    case SETABORTPROC:
    case STARTDOC:
      return 1;
    case PASSTHROUGH: {
      // A counted string: its 16-bit count, then the bytes as they are.
      if (!in || inSize < 2) return 0;
      uint16_t count = 0;
      std::memcpy(&count, in, sizeof count);
      if (count > inSize - 2) count = uint16_t(inSize - 2);
      pageBegin(o);
      put(o, std::string(static_cast<const char*>(in) + 2, count));
      return count;
    }
    case NEWFRAME:
      pageBegin(o);
      put(o, "restore showpage\n");
      o->pageOpen = false;
      ++o->pages;
      return 1;
    case ENDDOC:
      if (o->pageOpen) {
        put(o, "restore showpage\n");
        o->pageOpen = false;
        ++o->pages;
      }
      put(o, "%%EOF\n");
      return 1;
    default:
      return 0;
  }
}

const GDIDRIVER kTable = {
    [](const char*, const char* output, const void* devmode, GDIDEVICECAPS* caps) -> void* {
      caps->width = kPageW - 2 * kOffset;
      caps->height = kPageH - 2 * kOffset;
      caps->dpi_x = caps->dpi_y = kDpi;
      caps->technology = DT_RASPRINTER;
      caps->bits_pixel = 8;
      caps->planes = 1;
      caps->num_colors = 256;
      if (devmode) std::memcpy(&g_devMode, devmode, sizeof g_devMode);
      auto* o = new Output;
      if (!isPort(output)) {
        if (DosCreateFile(output, 0, &o->file) != 0) {
          delete o;
          return nullptr;
        }
        o->open = true;
        put(o, format("%%!PS-Adobe-3.0\n%%%%BoundingBox: 0 0 %d %d\n%%%%EndComments\n", kPageW, kPageH));
        put(o, "/rectpath { 4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath } bind def\n");
      }
      return o;
    },
    [](void* data) {
      auto* o = static_cast<Output*>(data);
      if (o && o->open) DosCloseFile(o->file);
      delete o;
    },
    escape,
    nullptr,
    [](void* data, const GDIDRVSTATE* st, const POINT* pts, int n, const GDIDRVPEN* pen) {
      if (n < 2 || !pen || pen->style == PS_NULL) return;
      std::string path = format("%d %d moveto", int(pts[0].x), int(pts[0].y));
      for (int i = 1; i < n; ++i) path += format(" %d %d lineto", int(pts[i].x), int(pts[i].y));
      filled(static_cast<Output*>(data), st, path, pen, nullptr);
    },
    [](void* data, const GDIDRVSTATE* st, const POINT* pts, const int* counts, int polys, const GDIDRVPEN* pen,
       const GDIDRVBRUSH* brush) {
      std::string path;
      int at = 0;
      for (int p = 0; p < polys; ++p) {
        for (int i = 0; i < counts[p]; ++i, ++at)
          path += format(i == 0 ? "%d %d moveto" : " %d %d lineto", int(pts[at].x), int(pts[at].y));
        path += " closepath ";
      }
      filled(static_cast<Output*>(data), st, path, pen, brush);
    },
    [](void* data, const GDIDRVSTATE* st, const RECT* r, const GDIDRVPEN* pen, const GDIDRVBRUSH* brush) {
      filled(static_cast<Output*>(data), st, rectPath(r), pen, brush);
    },
    nullptr,
    nullptr,
    [](void* data, const GDIDRVSTATE* st, const RECT* r, const GDIDRVBRUSH* brush, DWORD) {
      filled(static_cast<Output*>(data), st, rectPath(r), nullptr, brush);
    },
    [](void* data, const GDIDRVSTATE* st, int x, int y, const char* s, int n, const int*, const GDIDRVFONT* font,
       UINT, const RECT*) {
      auto* o = static_cast<Output*>(data);
      if (n <= 0) return;
      pageBegin(o);
      const int ascent = font ? font->ascent : 8;
      // The face's size: the character height GDI was asked for (a positive
      // height asks for the cell, whose ascent and descent it then has).
      int size = font ? font->ascent + font->descent : 10;
      if (font && font->lf && font->lf->lfHeight < 0) size = -font->lf->lfHeight;
      // The glyphs stand upright in the y-down page.
      put(o, "gsave " + clipOf(st) + colour(st->text) +
                 format("/Helvetica findfont [%d 0 0 -%d 0 0] makefont setfont %d %d moveto (%s) show grestore\n", size,
                        size, x, y + ascent, textOf(s, n).c_str()));
    },
    nullptr,
    nullptr,
    nullptr,
};

[[maybe_unused]] int ExtDeviceMode(HWND, HINSTANCE, DEVMODE* out, const char*, const char*, const DEVMODE* in,
                                   const char*, uint16_t mode) {
  if (mode == 0) return int(sizeof(DEVMODE));
  if ((mode & DM_MODIFY) && in) std::memcpy(&g_devMode, in, sizeof g_devMode);
  if ((mode & DM_COPY) && out) std::memcpy(out, &g_devMode, sizeof g_devMode);
  return 1;
}

int32_t DeviceCapabilities(const char*, const char*, uint16_t q, char* out, const DEVMODE*) {
  switch (q) {
    case DC_PAPERS:
      if (out) std::memcpy(out, &kPaperLetter, sizeof kPaperLetter);
      return 1;
    case DC_PAPERSIZE: {
      const POINT letter{2159, 2794};
      if (out) std::memcpy(out, &letter, sizeof letter);
      return 1;
    }
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
      const POINT letter{2159, 2794};
      if (out) std::memcpy(out, &letter, sizeof letter);
      return 1;
    }
    case DC_COPIES:
      return 1;
    default:
      return -1;
  }
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
WINLAYER_EXPORT_AS(1, "EXTDEVICEMODE", ExtDeviceMode)
WINLAYER_EXPORT_AS(2, "DEVICECAPABILITIES", DeviceCapabilities)
WINLAYER_EXPORTS_END

WINLAYER_API const GDIDRIVER* GdiDriverTable() { return &kTable; }
