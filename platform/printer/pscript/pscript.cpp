// PSCRIPT.DRV, the PostScript driver: every drawing call of a printer
// context becomes PostScript of its own, text in the face GDI chose with
// that face embedded from its file, and a document becomes one job that
// follows the document structuring conventions. Pass-through bytes go into
// the page verbatim at the place they were sent. The job is put together
// when the document ends, so that its fonts carry exactly the glyphs that
// all its pages use and each page stands on its own.
#include <strings.h>
#include <win/gdidriver.h>
#include <win/kernel.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "../driver/driver.h"
#include "../driver/printer_ids.h"
#include "truetype.h"

namespace ps {
namespace {

using namespace prndrv;

// The first entry of each list is the default, so 300 dpi and the automatic bin apply until a
// device mode says otherwise. Device holds its Personality by reference, which is why this is a
// constant of the whole module and not built per context.
const Personality kPscript = {
    "PSCRIPT",
    "PostScript",
    true,
    false,
    0x0310,
    99,
    25,
    {300, 75, 150, 600},
    {{DMBIN_AUTO, IDS_BIN_AUTO}, {DMBIN_UPPER, IDS_BIN_UPPER}, {DMBIN_LOWER, IDS_BIN_LOWER},
     {DMBIN_MANUAL, IDS_BIN_MANUAL}},
};

// Numbers as PostScript reads them, whatever the C library's locale.
std::string num(double v) {
  // Works in whole thousandths, so no decimal point ever comes from the C library: 1.25 becomes
  // 1250, split into 1 and 250, then ".250", and leaves as "1.25". A value such as -0.0004 rounds
  // to 0 and is written "0" without a sign.
  const long long scaled = std::llround(v * 1000);
  const bool neg = scaled < 0;
  // Negating in unsigned arithmetic keeps even the lowest long long value defined.
  unsigned long long a = neg ? 0ULL - (unsigned long long)scaled : (unsigned long long)scaled;
  std::string s = std::to_string(a / 1000);
  unsigned frac = unsigned(a % 1000);
  if (frac) {
    char f[8];
    std::snprintf(f, sizeof f, ".%03u", frac);
    std::string t = f;
    while (t.back() == '0') t.pop_back();
    s += t;
  }
  return neg && (a != 0) ? "-" + s : s;
}
// Whole numbers take this overload and skip the rounding; an expression with a double in it picks
// the other one.
std::string num(int v) { return std::to_string(v); }

// A COLORREF has red in its low byte, so the bytes are taken from the bottom up: 0x0000FF gives "1
// 0 0 setrgbcolor".
std::string colour(COLORREF c) {
  return num((c & 0xFF) / 255.0) + " " + num(((c >> 8) & 0xFF) / 255.0) + " " + num(((c >> 16) & 0xFF) / 255.0) +
         " setrgbcolor\n";
}

// Builds a PostScript string literal. Brackets and backslashes get a backslash, since a bare one
// could end the string early, and bytes outside printable ASCII become three octal digits: 0xE9 is
// written \351. Always using three digits keeps a digit that follows from being read as part of
// the code.
std::string text(const char* s, int n) {
  std::string t = "(";
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '(' || c == ')' || c == '\\') t += '\\', t += char(c);
    else if (c < 32 || c > 126) {
      char o[8];
      std::snprintf(o, sizeof o, "\\%03o", c);
      t += o;
    } else t += char(c);
  }
  return t + ")";
}

// A structuring comment ends at its line's end, so a line break in a document title would turn the
// rest of it into job code. Control characters and bytes above 126 therefore become question
// marks.
std::string dscText(const std::string& s) {
  std::string t;
  for (unsigned char c : s) t += c >= 32 && c < 127 ? char(c) : '?';
  return t;
}

// The standard face that stands in for a face whose file cannot be carried.
std::string standardFace(const GDIDRVFONT* f) {
  // Font, LOGFONT and face name may each be null; with nothing known the answer is plain
  // Helvetica. The name is compared in lower case, and pitch and family help when it says nothing.
  const LOGFONT* lf = f ? f->lf : nullptr;
  std::string face = f && f->face ? f->face : "";
  for (auto& c : face) c = char(tolower(static_cast<unsigned char>(c)));
  const bool bold = lf && lf->lfWeight >= FW_SEMIBOLD;
  const bool italic = lf && lf->lfItalic;
  const int family = lf ? lf->lfPitchAndFamily & 0xF0 : 0;
  // Symbol is settled before weight and slant are looked at, because it is returned without any
  // style suffix.
  if (face.find("symbol") != std::string::npos) return "Symbol";
  std::string base;
  if (face.find("courier") != std::string::npos || face.find("mono") != std::string::npos ||
      family == FF_MODERN || (lf && (lf->lfPitchAndFamily & 3) == FIXED_PITCH))
    base = "Courier";
  else if (face.find("times") != std::string::npos || face.find("serif") != std::string::npos ||
           face.find("roman") != std::string::npos || family == FF_ROMAN)
    base = "Times";
  else
    base = "Helvetica";
  // Times names its slanted faces Italic and its plain one Roman, while Courier and Helvetica use
  // Oblique and no suffix: a bold Arial becomes Helvetica-Bold, an italic Courier New becomes
  // Courier-Oblique.
  if (base == "Times") return bold && italic ? "Times-BoldItalic" : bold ? "Times-Bold" : italic ? "Times-Italic" : "Times-Roman";
  const std::string slant = "Oblique";
  return bold && italic ? base + "-Bold" + slant : bold ? base + "-Bold" : italic ? base + "-" + slant : base;
}

// One font of the job, shared by all sizes of the face. Text adds to the codes each character it
// shows, with its glyph, and compose turns them into the embedded program at the end, so the entry
// has to live until the whole document has been put together.
struct FontUse {
  std::string name;                 // the job's name of the font
  std::unique_ptr<TrueType> tt;     // null: a standard face re-encoded
  std::string standard;
  std::map<uint8_t, uint16_t> codes;
};

// Turns drawing calls into PostScript text. Shapes are built as path strings that either join the
// path opened by BEGIN_PATH or go through paint and emit to the current sheet. pageClose moves the
// sheet to the finished pages, and compose wraps those with prolog, fonts and page set-up when the
// document ends. Drawing coordinates stay in device units throughout; only the page set-up written
// by compose converts them to points.
class PsDevice : public Device {
 public:
  PsDevice(const char* device, const char* output, const DEVMODE& dm) : Device(kPscript, device, output, dm) {}

  // ------------------------------------------------------------ drawing
  void Polyline(const GDIDRVSTATE* st, const POINT* pts, int n, const GDIDRVPEN* pen) {
    if (n < 2) return;
    std::string path = polyPath(pts, n, true);
    if (inPath_) {
      // A line on from where the path is goes on in the same piece.
      const std::string start = at(pts[0].x, pts[0].y, true) + " moveto\n";
      if (pathHasPoint_ && pathPoint_.x == pts[0].x && pathPoint_.y == pts[0].y) path.erase(0, start.size());
      pathPoint_ = pts[n - 1];
      pathHasPoint_ = true;
      path_ += path;
      return;
    }
    if (!pen || pen->style == PS_NULL || st->rop2 == R2_NOP) return;
    paint(st, path, pen, nullptr, false);
  }
  void Polygons(const GDIDRVSTATE* st, const POINT* pts, const int* counts, int polys, const GDIDRVPEN* pen,
                const GDIDRVBRUSH* brush) {
    std::string path;
    int at = 0;
    for (int p = 0; p < polys; ++p) {
      // Each polygon is its own closed piece of one path, so that the fill rule sees them together
      // and an inner polygon can be a hole. An empty polygon is skipped because polyPath reads the
      // first point unconditionally.
      if (counts[p] > 0) path += polyPath(pts + at, counts[p], false) + "closepath\n";
      at += counts[p];
    }
    if (inPath_) {
      path_ += path;
      // After a closed shape there is no open end to go on from, so the next Polyline must write
      // its own moveto.
      pathHasPoint_ = false;
      return;
    }
    if (st->rop2 == R2_NOP) return;
    paint(st, path, pen, brush, st->polyfill == ALTERNATE);
  }
  void Rectangle(const GDIDRVSTATE* st, const RECT* r, const GDIDRVPEN* pen, const GDIDRVBRUSH* brush) {
    const std::string path = rectPath(*r);
    if (inPath_) {
      path_ += path;
      pathHasPoint_ = false;
      return;
    }
    if (st->rop2 == R2_NOP) return;
    // Fill and outline use different paths: for left 10 and right 20 the fill covers 10 to 20,
    // while the pen runs from 10.5 to 19.5, through the middle of the first and last pixel.
    paint(st, path, pen, brush, false, rectPath(*r, true));
  }
  void RoundRect(const GDIDRVSTATE* st, const RECT* r, int ew, int eh, const GDIDRVPEN* pen,
                 const GDIDRVBRUSH* brush) {
    const std::string path = roundPath(*r, ew, eh);
    if (inPath_) {
      path_ += path;
      pathHasPoint_ = false;
      return;
    }
    if (st->rop2 == R2_NOP) return;
    paint(st, path, pen, brush, false);
  }
  // Draws the whole ellipse (kind 0), an open arc (1), a pie from the centre (3) or, for other
  // kinds, a chord. The path is a unit circle under a translated and scaled matrix. The old matrix
  // waits on the operand stack until setmatrix puts it back, before any stroke, so that the pen is
  // not stretched along with the circle.
  void Ellipse(const GDIDRVSTATE* st, int kind, const RECT* box, POINT start, POINT end, const GDIDRVPEN* pen,
               const GDIDRVBRUSH* brush) {
    const double cx = (box->left + box->right) / 2.0, cy = (box->top + box->bottom) / 2.0;
    const double rx = (box->right - box->left) / 2.0, ry = (box->bottom - box->top) / 2.0;
    // An empty box would give a scale of zero, which PostScript cannot invert, and a division by
    // zero in angle.
    if (rx <= 0 || ry <= 0) return;
    // Dividing by the radii first gives the angle on the unit circle, so a point need not lie on
    // the ellipse. For the box 0,0 to 200,100 the point 200,50 is at 0 degrees and 100,0 at -90.
    auto angle = [&](POINT p) { return std::atan2((p.y - cy) / ry, (p.x - cx) / rx) * 180.0 / M_PI; };
    std::string arc = "matrix currentmatrix " + num(cx) + " " + num(cy) + " translate " + num(rx) + " " + num(ry) +
                      " scale ";
    if (kind == 0) {
      arc += "1 0 moveto 0 0 1 0 360 arc closepath setmatrix\n";
    } else {
      // Windows draws arcs counterclockwise on the page: in these y-down
      // units that is toward smaller angles.
      const double a1 = angle(start), a2 = angle(end);
      if (kind == 3) arc += "0 0 moveto ";
      else arc += num(std::cos(a1 * M_PI / 180)) + " " + num(std::sin(a1 * M_PI / 180)) + " moveto ";
      arc += "0 0 1 " + num(a1) + " " + num(a2) + " arcn ";
      if (kind != 1) arc += "closepath ";
      arc += "setmatrix\n";
    }
    if (inPath_) {
      path_ += arc;
      pathHasPoint_ = false;
      return;
    }
    if (st->rop2 == R2_NOP) return;
    paint(st, arc, pen, kind == 1 ? nullptr : brush, false);
  }
  void PatBlt(const GDIDRVSTATE* st, const RECT* r, const GDIDRVBRUSH* brush, DWORD rop) {
    // Only what needs no reading back of the page can be printed.
    const uint8_t code = uint8_t(rop >> 16);
    GDIDRVBRUSH solid{BS_SOLID, 0, 0, nullptr};
    const GDIDRVBRUSH* b = brush;
    if (code == 0x00) b = &solid;
    else if (code == 0xFF) solid.color = 0xFFFFFF, b = &solid;
    else if (code != 0xF0) return;
    paint(st, rectPath(*r), nullptr, b, false);
  }
  // Writes the image as hexadecimal RGB data right after the operator that reads it. The unit
  // square is scaled to the target rectangle, and since y already runs downward there, the image
  // matrix needs no flip to put the first row at the top.
  void Picture(const GDIDRVSTATE* st, const RECT* dst, const uint32_t* px, int w, int h, DWORD) {
    if (w <= 0 || h <= 0 || !px) return;
    std::string s = "gsave\n" + clip(st);
    s += num(int(dst->left)) + " " + num(int(dst->top)) + " translate " + num(int(dst->right - dst->left)) + " " +
         num(int(dst->bottom - dst->top)) + " scale\n";
    s += num(w) + " " + num(h) + " 8 [" + num(w) + " 0 0 " + num(h) +
         " 0 0] currentfile /ASCIIHexDecode filter false 3 colorimage\n";
    static const char kHex[] = "0123456789ABCDEF";
    int col = 0;
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
      const uint32_t c = px[i];
      // Bits 16 to 23 go first because colorimage takes each pixel as red, green, blue.
      for (int shift : {16, 8, 0}) {
        const uint8_t v = uint8_t(c >> shift);
        s += kHex[v >> 4];
        s += kHex[v & 15];
      }
      // 26 pixels of six digits make lines of 156 characters, within the 255 that the structuring
      // conventions allow.
      if (++col == 26) s += '\n', col = 0;
    }
    // The closing bracket is the end mark of the hexadecimal filter; without it the filter would
    // read on into the job.
    s += ">\ngrestore\n";
    emit(s);
  }
  void SetPixel(const GDIDRVSTATE* st, int x, int y, COLORREF c) {
    GDIDRVBRUSH b{BS_SOLID, c, 0, nullptr};
    paint(st, rectPath(RECT{int16_t(x), int16_t(y), int16_t(x + 1), int16_t(y + 1)}), nullptr, &b, false);
  }
  // Lays out one string in order: background rectangle and clip in page coordinates, then the move
  // and turn to the text's origin, then cell background, glyphs and lines. The origin is the top
  // left of the text cell, so the baseline lies one ascent below it. The outer gsave and grestore
  // keep the clip and the turn from reaching later drawing.
  void Text(const GDIDRVSTATE* st, int x, int y, const char* s, int n, const int* dx, const GDIDRVFONT* font,
            UINT options, const RECT* rect) {
    if (n < 0 || !font) return;
    std::string out = "gsave\n" + clip(st);
    int total = 0;
    for (int i = 0; i < n; ++i) total += dx ? dx[i] : 0;
    if (rect && (options & ETO_OPAQUE))
      out += colour(st->bk) + "newpath " + rectPath(*rect) + "fill\n";
    if (rect && (options & ETO_CLIPPED)) out += "newpath " + rectPath(*rect) + "clip newpath\n";
    const double esc = font->escapement / 10.0;
    out += num(x) + " " + num(y) + " translate\n";
    // Escapement counts tenths of a degree counterclockwise. With y downward a positive rotate
    // turns clockwise, hence the minus: 900 is written as "-90 rotate".
    if (esc != 0) out += num(-esc) + " rotate\n";
    // The cell background is skipped when an opaque rectangle has already been filled above.
    if (st->bkmode == OPAQUE && !(rect && (options & ETO_OPAQUE)) && n > 0)
      out += colour(st->bk) + "newpath 0 0 " + num(total) + " " + num(font->ascent + font->descent) + " vxR fill\n";
    if (n > 0) {
      FontUse& f = fontFor(font);
      // A negative lfHeight gives the em size directly, so -42 means 42 units; otherwise ascent
      // plus descent stands for it.
      const int em = font->lf && font->lf->lfHeight < 0 ? -font->lf->lfHeight : font->ascent + font->descent;
      double sx = em;
      // A requested average width stretches the face sideways only: width 20 on a face with 2048
      // units per em and an average width of 1024 gives 40 across. With a standard face there is
      // no average width to go by, so it keeps its proportions.
      if (font->lf && font->lf->lfWidth > 0 && f.tt && f.tt->averageWidth() > 0)
        sx = double(font->lf->lfWidth) * f.tt->unitsPerEm() / f.tt->averageWidth();
      std::string glyphs;
      for (int i = 0; i < n; ++i) {
        const uint8_t c = uint8_t(s[i]);
        if (f.tt) {
          const uint16_t g = f.tt->GlyphOfAnsi(c);
          // Glyph 0 is the missing glyph, so such a character is not entered in the font's codes.
          if (g) f.codes[c] = g;
        }
      }
      out += colour(st->text);
      // The negative vertical factor turns the glyphs upright again in units whose y runs
      // downward.
      out += "/" + f.name + " findfont [" + num(sx) + " 0 0 " + num(-em) + " 0 0] makefont setfont\n";
      out += "0 " + num(font->ascent) + " moveto " + text(s, n) + "\n[";
      // xshow takes one advance for each character of the string, so this loop must run over the
      // same n as the text. The advances are GDI's own, which keeps line ends where the program
      // measured them whichever face prints.
      for (int i = 0; i < n; ++i) out += (i ? " " : "") + num(dx ? dx[i] : 0);
      out += "] xshow\n";
      const LOGFONT* lf = font->lf;
      // Line sizes follow the em with a floor of one unit: for an em of 60 the lines are 3 thick,
      // with the underline 6 below the baseline and the strikeout 15 above it.
      const int thick = std::max(1, em / 20);
      if (lf && lf->lfUnderline)
        out += "newpath 0 " + num(font->ascent + std::max(1, em / 10)) + " " + num(total) + " " + num(thick) +
               " vxR fill\n";
      if (lf && lf->lfStrikeOut)
        out += "newpath 0 " + num(font->ascent - em / 4) + " " + num(total) + " " + num(thick) + " vxR fill\n";
    }
    out += "grestore\n";
    emit(out);
  }

 protected:
  // These five escapes are the ones Other answers below; the two lists must change together, or a
  // program is told something different from what the escape does.
  bool Supports(int escape) const override {
    switch (escape) {
      case DRAWPATTERNRECT: case BEGIN_PATH: case CLIP_TO_PATH: case END_PATH: case SET_POLY_MODE:
        return true;
      default:
        return Device::Supports(escape);
    }
  }

  // The title is not needed here, since compose reads it from title_. Clearing the fonts starts
  // their names and glyph sets anew for each job.
  int DocumentBegin(const std::string&) override {
    pages_.clear();
    sheet_.clear();
    pageOpen_ = false;
    fonts_.clear();
    return 0;
  }
  // Opens a page if none is open, so a document made of nothing but pass-through bytes still gets
  // its page. The bytes keep their place among the drawing because both are appended to the same
  // sheet.
  int PassThrough(const char* bytes, size_t size) override {
    try {
      pageBegin();
      sheet_.append(bytes, size);
    } catch (const std::bad_alloc&) {
      return SP_OUTOFMEMORY;
    }
    return 0;
  }
  int PageEnd() override {
    try {
      // Opening the page first makes a page without any drawing count: it is printed blank instead
      // of vanishing.
      pageBegin();
      pageClose();
    } catch (const std::bad_alloc&) {
      return SP_OUTOFMEMORY;
    }
    return 0;
  }
  int DocumentEnd() override {
    std::string job;
    try {
      // Drawing after the last page end forms a final page of its own. It must be closed before
      // compose, which looks only at finished pages; if nothing was drawn since, no extra page
      // appears.
      if (pageOpen_) pageClose();
      job = compose();
    } catch (const std::bad_alloc&) {
      return SP_OUTOFMEMORY;
    }
    pages_.clear();
    return out_.Write(job.data(), job.size());
  }
  // The fonts may stay, since DocumentBegin clears them before the next job.
  void DocumentAbort() override {
    pages_.clear();
    sheet_.clear();
    pageOpen_ = false;
  }

  int Other(int escape, int inSize, const void* in, void* out) override {
    switch (escape) {
      case DRAWPATTERNRECT: {
        if (inSize < int(sizeof(PRECT_STRUCT))) return 0;
        PRECT_STRUCT r;
        std::memcpy(&r, in, sizeof r);
        // Style 0 is black and style 1 white; other styles take the pattern as a percentage of
        // black, so 30 gives gray 0.7. Values above 100 count as 100.
        const double gray = r.prStyle == 0 ? 0.0 : r.prStyle == 1 ? 1.0 : 1.0 - std::min<int>(r.prPattern, 100) / 100.0;
        emit("gsave " + num(gray) + " setgray newpath " + num(int(r.prPosition.x)) + " " + num(int(r.prPosition.y)) +
             " " + num(int(r.prSize.x)) + " " + num(int(r.prSize.y)) + " vxR fill grestore\n");
        return 1;
      }
      case BEGIN_PATH:
        inPath_ = true;
        path_.clear();
        pathHasPoint_ = false;
        return 1;
      // Ends the collecting and draws the path as the caller's PATHINFO asks. When the input is
      // too short to hold one, the path is stroked as an open line with a solid black pen one unit
      // wide.
      case END_PATH: {
        if (!inPath_) return 0;
        inPath_ = false;
        PATHINFO info{};
        if (inSize >= int(sizeof info)) std::memcpy(&info, in, sizeof info);
        else info.RenderMode = RENDER_OPEN, info.Pen.lopnStyle = PS_SOLID, info.Brush.lbStyle = BS_NULL;
        // Kept before the early return below, because a path that is not displayed can still serve
        // a later CLIP_TO_PATH.
        lastPath_ = path_;
        lastFill_ = info.FillMode;
        if (info.RenderMode == RENDER_NODISPLAY) return 1;
        std::string s = "gsave\nnewpath\n" + path_;
        const bool filled = info.RenderMode == RENDER_CLOSED && info.Brush.lbStyle != BS_NULL;
        const bool stroked = info.Pen.lopnStyle != PS_NULL;
        // Filling uses up the current path; the inner gsave preserves it for the stroke that
        // follows.
        if (filled && stroked) s += "gsave\n";
        if (filled) s += colour(info.Brush.lbColor) + (info.FillMode == 2 ? "fill\n" : "eofill\n");
        if (filled && stroked) s += "grestore\n";
        if (stroked)
          s += colour(info.Pen.lopnColor) + num(std::max<int>(1, info.Pen.lopnWidth.x)) + " setlinewidth stroke\n";
        emit(s + "grestore\n");
        return 1;
      }
      case CLIP_TO_PATH: {
        if (inSize < 2) return 0;
        int16_t mode = 0;
        std::memcpy(&mode, in, sizeof mode);
        switch (mode) {
          case CLIP_SAVE:
            emit("gsave\n");
            // Counted after emit, because emit may open a new page and that sets the count to
            // zero.
            ++saves_;
            return 1;
          case CLIP_RESTORE:
            // A restore without its save is refused, as a stray grestore could undo state that
            // belongs to the page set-up.
            if (saves_ == 0) return 0;
            --saves_;
            emit("grestore\n");
            return 1;
          case CLIP_INCLUSIVE:
            // Only the clip itself is written, with no gsave, so it holds for the drawing that
            // follows until CLIP_RESTORE or the end of the page.
            emit("newpath\n" + lastPath_ + (lastFill_ == 2 ? "clip" : "eoclip") + " newpath\n");
            return 1;
          case CLIP_EXCLUSIVE:
            // A rectangle over the whole 16-bit range is added to the path under the even-odd
            // rule. A point inside a simple path is then enclosed twice and falls out, while a
            // point outside it is enclosed once and stays.
            emit("newpath -32768 -32768 65536 65536 vxR\n" + lastPath_ + "eoclip newpath\n");
            return 1;
          default:
            return 0;
        }
      }
      case SET_POLY_MODE: {
        if (inSize < 2) return 0;
        int16_t mode = 0;
        std::memcpy(&mode, in, sizeof mode);
        if (mode < PM_POLYLINE || mode > PM_POLYSCANLINE) return 0;
        // The old mode goes back to the caller so that it can be put back later; a mode out of
        // range has returned before anything changed.
        if (out) std::memcpy(out, &polyMode_, sizeof polyMode_);
        polyMode_ = mode;
        return 1;
      }
      default:
        return 0;
    }
  }

 private:
  // The way into the sheet for all drawing. Output outside a document is dropped, and the first
  // output after a page end opens the next page.
  void emit(const std::string& s) {
    if (!inDocument()) return;
    pageBegin();
    sheet_ += s;
  }
  void pageBegin() {
    if (pageOpen_) return;
    pageOpen_ = true;
    sheet_.clear();
    saves_ = 0;
  }
  // Adds the grestores still missing for CLIP_SAVE, so that a program that forgot its CLIP_RESTORE
  // does not leave the page unbalanced.
  void pageClose() {
    while (saves_ > 0) sheet_ += "grestore\n", --saves_;
    pages_.push_back(std::move(sheet_));
    // A moved-from string has no guaranteed content, so it is cleared explicitly.
    sheet_.clear();
    pageOpen_ = false;
  }

  // Strokes go through the middle of the pixels a raster device would set.
  static std::string at(int x, int y, bool half) {
    return half ? num(x + 0.5) + " " + num(y + 0.5) : num(x) + " " + num(y);
  }
  // Needs at least one point. In Bézier mode an open line takes three points per curve after the
  // first, and leftovers become straight lines: of 8 points, 1 to 6 make two curves and 7 a line.
  // Other modes, and all polygons, are joined by straight lines.
  std::string polyPath(const POINT* pts, int n, bool open) const {
    std::string s = at(pts[0].x, pts[0].y, open) + " moveto\n";
    if (open && polyMode_ == PM_BEZIER) {
      int i = 1;
      for (; i + 2 < n; i += 3)
        s += at(pts[i].x, pts[i].y, true) + " " + at(pts[i + 1].x, pts[i + 1].y, true) + " " +
             at(pts[i + 2].x, pts[i + 2].y, true) + " curveto\n";
      for (; i < n; ++i) s += at(pts[i].x, pts[i].y, true) + " lineto\n";
      return s;
    }
    for (int i = 1; i < n; ++i) s += at(pts[i].x, pts[i].y, open) + " lineto\n";
    return s;
  }
  static std::string rectPath(const RECT& r, bool outline = false) {
    if (outline)
      return num(r.left + 0.5) + " " + num(r.top + 0.5) + " " + num(r.right - r.left - 1) + " " +
             num(r.bottom - r.top - 1) + " vxR\n";
    return num(int(r.left)) + " " + num(int(r.top)) + " " + num(int(r.right - r.left)) + " " +
           num(int(r.bottom - r.top)) + " vxR\n";
  }
  // Corner radii are half the given ellipse, limited to half the sides so that opposite corners
  // cannot overlap. The path starts on the top edge after the left corner and goes round by way of
  // the right side. For a box 0,0 to 100,60 with a 20 by 20 ellipse the radius is 10, and the
  // first corner starts at 90 with its control point at 95.523.
  static std::string roundPath(const RECT& r, int ew, int eh) {
    const double rx = std::min(ew / 2.0, (r.right - r.left) / 2.0), ry = std::min(eh / 2.0, (r.bottom - r.top) / 2.0);
    const double k = 0.5523;  // a quarter ellipse as one Bézier curve
    const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    std::string s = num(l + rx) + " " + num(t) + " moveto\n";
    s += num(rr - rx) + " " + num(t) + " lineto " + num(rr - rx + k * rx) + " " + num(t) + " " + num(rr) + " " +
         num(t + ry - k * ry) + " " + num(rr) + " " + num(t + ry) + " curveto\n";
    s += num(rr) + " " + num(b - ry) + " lineto " + num(rr) + " " + num(b - ry + k * ry) + " " + num(rr - rx + k * rx) +
         " " + num(b) + " " + num(rr - rx) + " " + num(b) + " curveto\n";
    s += num(l + rx) + " " + num(b) + " lineto " + num(l + rx - k * rx) + " " + num(b) + " " + num(l) + " " +
         num(b - ry + k * ry) + " " + num(l) + " " + num(b - ry) + " curveto\n";
    s += num(l) + " " + num(t + ry) + " lineto " + num(l) + " " + num(t + ry - k * ry) + " " + num(l + rx - k * rx) +
         " " + num(t) + " " + num(l + rx) + " " + num(t) + " curveto closepath\n";
    return s;
  }
  // All rectangles go into one path, which clips to their union: vxR traces each in the same
  // direction, so overlaps add up under the nonzero rule and do not cancel. The last newpath is
  // needed because clip leaves the path in place, where the next fill would include it.
  static std::string clip(const GDIDRVSTATE* st) {
    if (!st || !st->clip || st->nclip <= 0) return "";
    std::string s = "newpath\n";
    for (int i = 0; i < st->nclip; ++i) s += rectPath(st->clip[i]);
    return s + "clip newpath\n";
  }
  // The colour a drawing mode leaves of a pen or brush colour; false when
  // nothing is drawn.
  static bool modeColour(const GDIDRVSTATE* st, COLORREF& c) {
    switch (st->rop2) {
      case R2_BLACK: c = 0; return true;
      case R2_WHITE: c = 0xFFFFFF; return true;
      // The inverse is limited to 24 bits: red, 0x0000FF, becomes cyan, 0xFFFF00.
      case R2_NOTCOPYPEN: c = ~c & 0xFFFFFF; return true;
      case R2_NOP: return false;
      // Modes that would combine with what is already on the page are printed as a plain copy,
      // since the page cannot be read back.
      default: return true;
    }
  }
  // Returns the PostScript that fills the path, or an empty text when the drawing mode leaves
  // nothing. Patterns become a tiling pattern, hatches lines clipped to the path, and everything
  // else, including a pattern brush without pixels, a solid fill.
  std::string brushFill(const GDIDRVSTATE* st, const GDIDRVBRUSH* b, const std::string& path, bool eo) {
    COLORREF c = b->color;
    if (!modeColour(st, c)) return "";
    const std::string fill = eo ? "eofill\n" : "fill\n";
    if (b->style == BS_PATTERN && b->pattern) {
      // An 8 x 8 pattern of device pixels, as the screen shows it.
      std::string hex;
      static const char kHex[] = "0123456789ABCDEF";
      for (int i = 0; i < 64; ++i)
        for (int shift : {16, 8, 0}) {
          const uint8_t v = uint8_t(b->pattern[i] >> shift);
          hex += kHex[v >> 4];
          hex += kHex[v & 15];
        }
      // PaintProc receives the pattern dictionary and pops it, then paints the 64 pixels over an 8
      // by 8 cell. Identity in makepattern leaves the cell in the page's current units, so one
      // pattern pixel is one device unit.
      return "gsave\n<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 8 8] /XStep 8 /YStep 8 /PaintProc "
             "{ pop 8 8 scale 8 8 8 [8 0 0 8 0 0] <" + hex + "> false 3 colorimage } >> matrix makepattern "
             "setpattern\nnewpath\n" + path + fill + "grestore\n";
    }
    std::string s = colour(c) + "gsave\nnewpath\n" + path + fill + "grestore\n";
    if (b->style == BS_HATCHED) {
      // Hatch lines every 8 device pixels over the path's bounds.
      if (st->bkmode != OPAQUE) s = "";
      else s = colour(st->bk) + "gsave\nnewpath\n" + path + fill + "grestore\n";
      s += colour(c) + "gsave\nnewpath\n" + path + (eo ? "eoclip" : "clip") + " pathbbox newpath\n";
      // pathbbox leaves left, top, right and bottom on the stack in these units, so the names are
      // taken off in reverse order.
      s += "/vxy2 exch def /vxx2 exch def /vxy1 exch def /vxx1 exch def 1 setlinewidth\n";
      const int h = b->hatch;
      if (h == HS_HORIZONTAL || h == HS_CROSS)
        s += "vxy1 8 vxy2 { dup vxx1 exch moveto vxx2 exch lineto } for stroke\n";
      if (h == HS_VERTICAL || h == HS_CROSS)
        s += "vxx1 8 vxx2 { dup vxy1 moveto vxy2 lineto } for stroke\n";
      // These lines fall to the right. They start to the left of the bounds by the full height, so
      // that the lower left part is covered too: bounds from 0 to 40 and 16 high begin at -16.
      if (h == HS_FDIAGONAL || h == HS_DIAGCROSS)
        s += "vxx1 vxy2 vxy1 sub sub 8 vxx2 { dup vxy1 moveto vxy2 vxy1 sub add vxy2 lineto } for stroke\n";
      // The mirror case falls to the left, so here it is the end of the range that is extended by
      // the height.
      if (h == HS_BDIAGONAL || h == HS_DIAGCROSS)
        s += "vxx1 8 vxx2 vxy2 vxy1 sub add { dup vxy1 moveto vxy2 vxy1 sub sub vxy2 lineto } for stroke\n";
      s += "grestore\n";
    }
    return s;
  }
  std::string penStroke(const GDIDRVSTATE* st, const GDIDRVPEN* pen, const std::string& path) {
    COLORREF c = pen->color;
    if (!modeColour(st, c)) return "";
    // Width 0 is the thinnest pen of Windows and becomes one device unit; PostScript would take 0
    // as the finest line of the printer, which can be almost invisible.
    const int w = std::max(1, pen->width);
    std::string dash = "[] 0";
    switch (pen->style) {
      // Dash lengths grow with the pen, so the pattern keeps its look: a width of 4 gives dashes
      // of 24 and gaps of 8.
      case PS_DASH: dash = "[" + num(6 * w) + " " + num(2 * w) + "] 0"; break;
      case PS_DOT: dash = "[" + num(w) + " " + num(w) + "] 0"; break;
      case PS_DASHDOT: dash = "[" + num(6 * w) + " " + num(2 * w) + " " + num(w) + " " + num(2 * w) + "] 0"; break;
      case PS_DASHDOTDOT:
        dash = "[" + num(6 * w) + " " + num(2 * w) + " " + num(w) + " " + num(2 * w) + " " + num(w) + " " +
               num(2 * w) + "] 0";
        break;
      default: break;
    }
    return colour(c) + num(w) + " setlinewidth " + dash + " setdash\nnewpath\n" + path + "stroke\n";
  }
  void paint(const GDIDRVSTATE* st, const std::string& path, const GDIDRVPEN* pen, const GDIDRVBRUSH* brush, bool eo,
             const std::string& outline = "") {
    std::string s;
    // The fill comes first so that the pen's line lies on top of it. A separate outline, given by
    // Rectangle, replaces the path for the pen only.
    if (brush && brush->style != BS_NULL) s += brushFill(st, brush, path, eo);
    if (pen && pen->style != PS_NULL) s += penStroke(st, pen, outline.empty() ? path : outline);
    // Returning here matters for the page count, since emit would open a page even for an empty
    // drawing.
    if (s.empty()) return;
    emit("gsave\n" + clip(st) + s + "grestore\n");
  }

  FontUse& fontFor(const GDIDRVFONT* font) {
    const std::string file = font->file ? font->file : "";
    const std::string key = file.empty() ? "face:" + standardFace(font) : file;
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    FontUse f;
    auto tt = std::make_unique<TrueType>();
    if (!file.empty() && tt->Load(file)) f.tt = std::move(tt);
    char name[32];
    // Entries are only added during a job, so counting them gives each font a name of its own:
    // VXF1, VXF2 and so on.
    std::snprintf(name, sizeof name, "VXF%zu", fonts_.size() + 1);
    f.name = name;
    if (!f.tt) f.standard = standardFace(font);
    return fonts_.emplace(key, std::move(f)).first->second;
  }

  // Puts the job together in the order a reader of the structuring conventions expects: header,
  // prolog, set-up with the fonts, pages, trailer. It needs the finished pages and the complete
  // glyph sets, so it runs only from DocumentEnd.
  std::string compose() {
    const Page& g = page();
    // Tenths of a millimetre to points: 2159 by 2794 gives 612 by 792. The bounding box must be
    // whole numbers, so it is rounded up to hold the entire sheet.
    const double pw = g.paperWidth * 72.0 / 254.0, ph = g.paperLength * 72.0 / 254.0;
    std::string s = "%!PS-Adobe-3.0\n";
    s += "%%Creator: PSCRIPT\n";
    s += "%%Title: " + dscText(title_) + "\n";
    s += "%%Pages: " + num(int(pages_.size())) + "\n";
    s += "%%BoundingBox: 0 0 " + num(int(std::ceil(pw))) + " " + num(int(std::ceil(ph))) + "\n";
    s += "%%DocumentMedia: Plain " + num(pw) + " " + num(ph) + " 0 () ()\n";
    s += std::string("%%Orientation: ") + (g.landscape ? "Landscape" : "Portrait") + "\n";
    s += "%%LanguageLevel: 2\n";
    std::string supplied;
    for (const auto& [key, f] : fonts_)
      if (f.tt) supplied += (supplied.empty() ? "" : " ") + f.name;
    if (!supplied.empty()) s += "%%DocumentSuppliedResources: font " + supplied + "\n";
    s += "%%EndComments\n";
    s += "%%BeginProlog\n%%BeginResource: procset VXDRV 1 0\n";
    // Takes x, y, width and height, as rectPath writes them, and adds a closed rectangle to the
    // current path without starting a new one, which lets clip lists and collected paths chain
    // several.
    s += "/vxR { 4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath } bind def\n";
    // A standard face under the job's name: a copy, re-encoded for Windows
    // text (vxRe) or with its own encoding (vxCp).
    s += "/vxCp { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
         "currentdict end definefont pop } bind def\n";
    s += "/vxRe { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
         "/Encoding vxAnsi def currentdict end definefont pop } bind def\n";
    // This table comes after vxRe, which looks it up by name only when it runs in the set-up. It
    // must hold 256 names, one for each character code.
    s += "/vxAnsi [";
    for (int c = 0; c < 256; ++c) s += std::string(c % 8 == 0 ? "\n" : " ") + "/" + AnsiGlyphName(uint8_t(c));
    s += "\n] def\n%%EndResource\n%%EndProlog\n";
    s += "%%BeginSetup\n";
    // Each device request runs under stopped, so a printer that refuses it carries on with the
    // job, and cleartomark then removes whatever the failure left on the stack down to the opening
    // mark.
    s += "[{\n%%BeginFeature: *PageSize\n<< /PageSize [" + num(pw) + " " + num(ph) +
         "] >> setpagedevice\n%%EndFeature\n} stopped cleartomark\n";
    // The printer makes the copies; the pages are in the job only once.
    if (copies() > 1)
      s += "[{\n%%BeginFeature: *NumCopies\n<< /NumCopies " + num(copies()) +
           " >> setpagedevice\n%%EndFeature\n} stopped cleartomark\n";
    if (devMode().dmDefaultSource == DMBIN_MANUAL)
      s += "[{\n%%BeginFeature: *ManualFeed True\n<< /ManualFeed true >> setpagedevice\n%%EndFeature\n} stopped "
           "cleartomark\n";
    for (const auto& [key, f] : fonts_) {
      if (f.tt) {
        std::string program = f.tt->Type42(f.name, f.codes);
        if (!program.empty()) {
          s += program;
          continue;
        }
      }
      // A face that loaded but gave no font program has no standard name stored, and Helvetica
      // takes its place. Every font name used on the pages is thus defined before the first page.
      const std::string face = f.standard.empty() ? "Helvetica" : f.standard;
      if (face == "Symbol") s += "/" + f.name + " /Symbol vxCp\n";
      else s += "/" + f.name + " /" + face + " vxRe\n";
    }
    s += "%%EndSetup\n";
    // Device units: y downward from the corner of the printable area, at
    // the device's resolution and scale.
    const std::string unit = "72 " + num(g.dpiX) + " div " + num(g.scale) + " 100 div mul 72 " + num(g.dpiY) +
                             " div " + num(g.scale) + " 100 div mul neg scale " + num(g.offsetX) + " " +
                             num(g.offsetY) + " translate\n";
    // Portrait moves the origin to the top left of the sheet. For landscape the quarter turn is
    // enough: x then runs up the sheet and the flipped y to the right, starting from the lower
    // left corner.
    const std::string place = g.landscape ? "90 rotate " + unit : "0 " + num(ph) + " translate " + unit;
    for (size_t i = 0; i < pages_.size(); ++i) {
      const std::string n = num(int(i + 1));
      // Saving and restoring around each page undoes whatever its drawing or pass-through bytes
      // defined, so no page depends on the one before.
      s += "%%Page: " + n + " " + n + "\n%%BeginPageSetup\n/vxpage save def\n" + place + "%%EndPageSetup\n";
      s += pages_[i];
      // Pass-through bytes may end without a line break, and their last word would otherwise run
      // into the restore that follows.
      if (!pages_[i].empty() && pages_[i].back() != '\n') s += '\n';
      s += "vxpage restore\nshowpage\n%%PageTrailer\n";
    }
    s += "%%Trailer\n%%EOF\n";
    return s;
  }

  std::vector<std::string> pages_;
  std::string sheet_;
  bool pageOpen_ = false;
  // CLIP_SAVE calls on the open page still waiting for their restore.
  int saves_ = 0;
  bool inPath_ = false;
  std::string path_, lastPath_;
  POINT pathPoint_{};
  bool pathHasPoint_ = false;
  // The fill rule of the last ended path, used again when clipping to it: 2 is the nonzero rule,
  // anything else even-odd.
  uint8_t lastFill_ = 1;
  int16_t polyMode_ = PM_POLYLINE;
  std::map<std::string, FontUse> fonts_;
};

// DeviceOpenCommon was handed this object as a Device, so the direct cast relies on that single
// base sharing the object's address.
PsDevice* dev(void* data) { return static_cast<PsDevice*>(data); }

// Works on a copy of the device's settings, so a program's device mode affects this context alone.
// A block that does not merge or a page that does not fit gives null before any device is made.
void* Open(const char* device, const char* output, const void* devmode, GDIDEVICECAPS* caps) {
  DEVMODE dm = Settings(kPscript, device);
  if (devmode && !DevModeMerge(kPscript, devmode, sizeof(DEVMODE), dm)) return nullptr;
  Page page;
  if (!PageOf(kPscript, dm, page)) return nullptr;
  return DeviceOpenCommon(new PsDevice(device, output, dm), caps);
}

// The entries are matched by position alone, so their order must follow GDIDRIVER. The lambdas
// capture nothing, which lets them serve as plain function pointers that forward to the PsDevice
// behind the data pointer.
const GDIDRIVER kTable = {
    Open,
    DeviceClose,
    DeviceEscape,
    DeviceCapsRoutine,
    [](void* d, const GDIDRVSTATE* st, const POINT* p, int n, const GDIDRVPEN* pen) { dev(d)->Polyline(st, p, n, pen); },
    [](void* d, const GDIDRVSTATE* st, const POINT* p, const int* c, int n, const GDIDRVPEN* pen,
       const GDIDRVBRUSH* b) { dev(d)->Polygons(st, p, c, n, pen, b); },
    [](void* d, const GDIDRVSTATE* st, const RECT* r, const GDIDRVPEN* pen, const GDIDRVBRUSH* b) {
      dev(d)->Rectangle(st, r, pen, b);
    },
    [](void* d, const GDIDRVSTATE* st, const RECT* r, int ew, int eh, const GDIDRVPEN* pen, const GDIDRVBRUSH* b) {
      dev(d)->RoundRect(st, r, ew, eh, pen, b);
    },
    [](void* d, const GDIDRVSTATE* st, int kind, const RECT* box, POINT s, POINT e, const GDIDRVPEN* pen,
       const GDIDRVBRUSH* b) { dev(d)->Ellipse(st, kind, box, s, e, pen, b); },
    [](void* d, const GDIDRVSTATE* st, const RECT* r, const GDIDRVBRUSH* b, DWORD rop) { dev(d)->PatBlt(st, r, b, rop); },
    [](void* d, const GDIDRVSTATE* st, int x, int y, const char* s, int n, const int* dx, const GDIDRVFONT* f, UINT o,
       const RECT* r) { dev(d)->Text(st, x, y, s, n, dx, f, o, r); },
    [](void* d, const GDIDRVSTATE* st, const RECT* r, const uint32_t* px, int w, int h, DWORD rop) {
      dev(d)->Picture(st, r, px, w, h, rop);
    },
    [](void* d, const GDIDRVSTATE* st, int x, int y, COLORREF c) { dev(d)->SetPixel(st, x, y, c); },
    nullptr,
};

// The three set-up entries only add this driver's personality; the work is in the code both
// drivers share.
int ExtDeviceModeEntry(HWND owner, HINSTANCE module, DEVMODE* out, const char* device, const char* port,
                       const DEVMODE* in, const char* profile, uint16_t mode) {
  return ExtDeviceMode(kPscript, owner, module, out, device, port, in, profile, mode);
}
int DeviceModeEntry(HWND owner, HINSTANCE module, const char* device, const char* port) {
  return DeviceMode(kPscript, owner, module, device, port);
}
int32_t DeviceCapabilitiesEntry(const char* device, const char* port, uint16_t q, char* out, const DEVMODE* dm) {
  return DeviceCapabilities(kPscript, device, port, q, out, dm);
}

}  // namespace
}  // namespace ps

// Programs reach the set-up entries by these numbers and names, so both must stay as they are.
// Drawing does not come this way: it goes through the table that GdiDriverTable returns.
WINLAYER_EXPORTS_BEGIN
WINLAYER_EXPORT_AS(1, "EXTDEVICEMODE", ps::ExtDeviceModeEntry)
WINLAYER_EXPORT_AS(2, "DEVICEMODE", ps::DeviceModeEntry)
WINLAYER_EXPORT_AS(3, "DEVICECAPABILITIES", ps::DeviceCapabilitiesEntry)
WINLAYER_EXPORTS_END

WINLAYER_API const GDIDRIVER* GdiDriverTable() { return &ps::kTable; }
