// The read side of the display and format-state options: what a dialog, a
// macro or an add-in asks for by property number gets the value the setter
// would change. Texts are copied, words and bytes written as 16-bit values,
// ranges as their bounds, and a few measures pushed on the value stack as
// numbers. A property with nothing behind it writes nothing.
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "cellpaint.h"
#include "dispdefaults.h"
#include "displayer.h"
#include "dispwork.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "pagesettings.h"
#include "printer.h"
#include "ritext.h"
#include "attrstore.h"
#include "valstack.h"
#include "tabstrip.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr uint16_t kPropertyMask = 0x0FFF;
constexpr uint16_t kStyleNumberMask = 0x7F;
constexpr uint16_t kTextStyleUnnamed = 3380, kTextStyleNoDescription = 3379;
constexpr uint16_t kTextFontFilePrompt = 3435, kTextFontFileSavePrompt = 3434;
// The side files of a worksheet are found by this extension pattern.
constexpr const char kSideFilePattern[] = "FM?";
constexpr int kDefaultFont = 0;
constexpr int16_t kNoTabColour = 95;
constexpr uint16_t kRowHeightByUser = 0x8000;
constexpr unsigned kLastRow = 8191;
// The print sizes that 900 and 908 set: fit all, fit one way, the other, no
// fitting; 0 stands for the full size with manual compression.
constexpr int16_t kSizeManual = 0, kSizeFitAll = 1, kSizeFitWidth = 2, kSizeFitHeight = 3, kSizeNoFit = 4;
// The protection query answers the object contexts past the sheet's three.
constexpr int16_t kProtectionOff = 0, kProtectionOn = 1, kProtectionMixed = 2;

void putWord(void* out, int16_t v) { std::memcpy(out, &v, sizeof v); }
void putText(void* out, const char* t) { std::memcpy(out, t, std::strlen(t) + 1); }
void putPointer(void* out, const void* p) { std::memcpy(out, &p, sizeof p); }

const char* textOr(uint16_t n) {
  const char* t = TextById(n);
  return t != nullptr ? t : "";
}

WindowDisplayOptions* CurrentOptions() {
  WorksheetViewRecord* v = WindowSheetView(CurrentWorksheetWindow());
  return v != nullptr ? &v->options : nullptr;
}

// A named style keeps the name the format set started it with ("1:" and
// text 3380) until the user names it.
bool styleUnnamed(const char* name) {
  const char* unnamed = textOr(kTextStyleUnnamed);
  // A style without any name has none to give either.
  if (name[0] == 0 || std::strcmp(name, unnamed) == 0) return true;
  return name[0] != 0 && name[1] == ':' && std::strcmp(name + 2, unnamed) == 0;
}

// 80-103 and 135-158: the name, the description, or a pointer to the
// description of the style the selector's low bits name.
bool namedStyleAnswer(unsigned property, unsigned style, void* out) {
  const bool name = (property >= 80 && property <= 87) || (property >= 135 && property <= 142);
  const bool description = (property >= 88 && property <= 95) || (property >= 143 && property <= 150);
  const bool pointer = (property >= 96 && property <= 103) || (property >= 151 && property <= 158);
  if (!name && !description && !pointer) return false;
  FormatSet* set = CurrentFormatSet;
  if (set == nullptr || style >= unsigned(kNamedStyleCount)) return true;
  const char* n = set->styleNames[style];
  if (styleUnnamed(n)) return true;
  if (name) {
    putText(out, n);
    return true;
  }
  const char* d = set->styleDescriptions[style];
  if (std::strcmp(d, textOr(kTextStyleNoDescription)) == 0) return true;
  if (description) putText(out, d);
  else putPointer(out, d);
  return true;
}

int16_t* marginOf(PageSettings& p, unsigned k) {
  int16_t* fields[] = {&p.left, &p.right, &p.top, &p.bottom};
  return fields[k];
}

// A page measure as a number in the unit the user measures in.
int pushMeasure(int16_t measure) {
  const double v = MeasureUnitGet() == kMeasureMillimetres ? double(measure) * 254.0 / 10000.0
                                                            : double(measure) / 1000.0;
  // The push answers the size it pushed, not an error.
  VsPushFloat8(&v);
  return 0;
}

int16_t printSize(const PageSettings& p) {
  switch (p.options & kPageCompressionMask) {
    case kPageFitAll: return kSizeFitAll;
    case kPageFitWidth: return kSizeFitWidth;
    case kPageFitHeight: return kSizeFitHeight;
    default: return p.compression == kCompressionNone ? kSizeManual : kSizeNoFit;
  }
}

// The selection's first cell, or the cell pointer's without a selection.
CellAddr selectionFirstCell() {
  RangeBounds selected{};
  if (SelectionActiveRange(&selected) && !RangeBoundsIsEmpty(&selected))
    return MakeCellAddr(selected.startColumn, selected.startSheet, selected.startRow);
  return CellPointerAddress();
}

// Whether the cells of the selection are protected: all of them, none, or
// some.
int16_t selectionProtection() {
  RangeDesc range{};
  uint16_t cursor = 0;
  int seen = -1;
  auto note = [&seen](uint32_t word) {
    const int p = (word & kAttrProtected) ? 1 : 0;
    if (seen < 0) seen = p;
    return seen == p;
  };
  bool any = false;
  for (int start = 1; SelectionRangeNext(start, &cursor, &range); start = 0) {
    any = true;
    unsigned c0 = CellAddrColumn(range.start), c1 = CellAddrColumn(range.end);
    unsigned r0 = CellAddrRow(range.start), r1 = CellAddrRow(range.end);
    unsigned s0 = CellAddrSheet(range.start), s1 = CellAddrSheet(range.end);
    if (c0 > c1) std::swap(c0, c1);
    if (r0 > r1) std::swap(r0, r1);
    if (s0 > s1) std::swap(s0, s1);
    for (unsigned s = s0; s <= s1; ++s)
      for (unsigned r = r0; r <= r1 && r <= kLastRow; ++r)
        for (unsigned c = c0; c <= c1; ++c)
          if (!note(CellAttrWordResolved(MakeCellAddr(c, s, r)))) return kProtectionMixed;
  }
  if (!any) note(CellAttrWordResolved(CellPointerAddress()));
  return seen == 1 ? kProtectionOn : kProtectionOff;
}

// The room a window leaves for cells: its client area less a scroll bar and
// a border.
void windowRoom(int16_t* height, int16_t* width) {
  *height = *width = 0;
  WindowRec* w = CurrentWorksheetWindow();
  if (w == nullptr || w->window == 0) return;
  RECT rc;
  GetClientRect(w->window, &rc);
  *height = int16_t(rc.bottom - rc.top - GetSystemMetrics(SM_CYHSCROLL) - GetSystemMetrics(SM_CYBORDER));
  *width = int16_t(rc.right - rc.left - GetSystemMetrics(SM_CXVSCROLL) - GetSystemMetrics(SM_CXBORDER));
}

// Options of the current worksheet window's view.
bool viewAnswer(unsigned property, void* out) {
  const WindowDisplayOptions* o = CurrentOptions();
  switch (property) {
    case 616: case 617: case 618: case 619: case 620: case 622: case 625: case 906:
    case 1159: case 1160: case 1161: case 1162: case 1163: case 1164: break;
    default: return false;
  }
  if (o == nullptr) return true;
  int16_t v = 0;
  switch (property) {
    case 616: v = o->frameKind; break;
    case 617: case 625: v = o->gridColour; break;
    case 618: v = o->gridFlags; break;
    case 619: v = int16_t(o->zoom); break;
    case 620: case 622: v = int16_t(o->zoomCopy); break;
    case 906: v = o->frameKind == kFrameRuler ? int16_t(o->frameType) : 0; break;
    case 1159: v = o->scrollBarsShown; break;
    case 1160: v = o->tabsShown; break;
    case 1161: v = (o->gridFlags & kGridLines) ? 1 : 0; break;
    case 1162: v = (o->gridFlags & kGridPageBreaks) ? 1 : 0; break;
    case 1163: v = o->objectsShown; break;
    default: v = o->frameKind != kFrameNone ? 1 : 0; break;   // 1164
  }
  putWord(out, v);
  return true;
}

// The print layout of the current file's format set.
bool layoutAnswer(unsigned property, void* out, int* result) {
  FormatSet* set = CurrentFormatSet;
  switch (property) {
    case 129: case 130: case 321: case 322: case 323: case 324: case 325: case 326: case 327: case 328:
    case 449: case 450: case 609: case 610: case 611: case 612: case 613: case 632:
    case 900: case 901: case 908: case 1166: break;
    default: return false;
  }
  if (set == nullptr) return true;
  PageSettings& p = set->page;
  switch (property) {
    case 129: putText(out, set->header); break;
    case 130: putText(out, set->footer); break;
    case 321: case 322: case 323: case 324: {
      char text[40];
      putText(out, MeasureToText(*marginOf(p, property - 321), text, sizeof text, false));
      break;
    }
    case 325: case 326: case 327: case 328: *result = pushMeasure(*marginOf(p, property - 325)); break;
    case 449: std::memcpy(out, &p.titleRows, sizeof p.titleRows); break;
    case 450: std::memcpy(out, &p.titleColumns, sizeof p.titleColumns); break;
    case 609: case 632: putWord(out, set->numbering.copies); break;
    case 610: putWord(out, set->numbering.firstPage); break;
    case 611: putWord(out, set->numbering.lastPage); break;
    case 612: putWord(out, set->numbering.startNumber); break;
    case 613: putWord(out, p.compression); break;
    case 900: case 908: putWord(out, printSize(p)); break;
    case 901: putWord(out, (p.options & kPageLandscape) ? 1 : 0); break;
    default: putWord(out, (p.options & kPageCompressionMask) == kPageFitAll ? 1 : 0); break;   // 1166
  }
  return true;
}

// The printer, its paper, bin and quality, and the page's size, as the
// print layer reports them.
constexpr int kPrinterListRoom = 3072;
bool printerAnswer(unsigned property, uint32_t selector, void* out, int* result) {
  switch (property) {
    case 159:
    case 902: PrinterListFind(uint32_t(property) << 16 | (selector & 0xFFFF), out); return true;
    case 162: PaperNameCurrent(static_cast<char*>(out)); return true;
    case 163: BinNameCurrent(static_cast<char*>(out)); return true;
    case 164: PrinterListGet(static_cast<char*>(out), kPrinterListRoom); return true;
    case 333: {
      // The driver's four named qualities (-1 highest to -4 lowest) read as
      // 3 down to 0; a resolution as itself.
      const int16_t q = PrintQualityCurrent();
      putWord(out, q < 0 && q >= -4 ? int16_t(q + 4) : q);
      return true;
    }
    case 334:
    case 335: {
      PageMetricsRefresh();
      const PageSettings* page = CurrentPageSettings();
      if (page != nullptr) *result = pushMeasure(property == 334 ? page->height : page->width);
      return true;
    }
    default: return false;
  }
}

// Switches whose state no layer keeps: the print switches (909, 1153,
// 1154, 1165, 1171, 1172), the icon palettes' setting (1168), the layout
// reset (1170), 905 and the panel state 907 read as off, which is what
// their setters leave them; 1165 is on while its value is 0.
constexpr uint16_t kDefaultAttrBit8 = 0x100;
bool switchAnswer(unsigned property, void* out) {
  switch (property) {
    case 905: case 907: case 1153: case 1154: case 1168: case 1170: case 1171: case 1172: putWord(out, 0); return true;
    case 909: putWord(out, 3); return true;   // neither switch on
    case 1165: putWord(out, 1); return true;
    case 1060: {
      const int sheet = CurrentSheet();
      putWord(out, (SheetDefaultAttrGet(sheet) & kDefaultAttrBit8) ? 1 : 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace

int DisplayOptionGet(void* out, uint32_t selector, uint16_t context) {
  if (out == nullptr) return 0;
  const unsigned property = (selector >> 16) & kPropertyMask;
  int result = 0;
  if (namedStyleAnswer(property, selector & kStyleNumberMask, out)) return 0;
  if (viewAnswer(property, out)) return 0;
  if (layoutAnswer(property, out, &result)) return result;
  if (printerAnswer(property, selector, out, &result)) return result;
  if (switchAnswer(property, out)) return 0;
  const DisplayColours& colours = DisplayColoursGet();
  switch (property) {
    case 161: {
      const FontDescription* f = CurrentFormatSet ? FontRecordIn(CurrentFormatSet, kDefaultFont) : nullptr;
      if (f == nullptr) return 0;
      char text[kFontFaceSize + 8];
      std::snprintf(text, sizeof text, "%.*s %u", int(kFontFaceSize - 1), f->face, unsigned(f->size));
      putText(out, text);
      return 0;
    }
    case 614: {
      const CellAddr at = selectionFirstCell();
      if (CellAddrRow(at) > kLastRow) return 0;
      const uint16_t word = RowHeightGet(int(CellAddrSheet(at)), int(CellAddrRow(at)));
      putWord(out, int16_t(word & kRowHeightByUser));
      return 0;
    }
    case 621: putWord(out, DisplayFlagsGet()); return 0;
    case 623: putWord(out, colours.sheetBackground); return 0;
    case 624: putWord(out, colours.defaultText); return 0;
    case 626: {
      const FontDescription* f = CurrentFormatSet ? FontRecordIn(CurrentFormatSet, kDefaultFont) : nullptr;
      if (f != nullptr) putWord(out, int16_t(f->size));
      return 0;
    }
    case 627:
    case 628: {
      int16_t height = 0, width = 0;
      windowRoom(&height, &width);
      putWord(out, property == 627 ? height : width);
      return 0;
    }
    case 629: putWord(out, int16_t(GetSystemMetrics(SM_CYSCREEN))); return 0;
    case 630: putWord(out, int16_t(GetSystemMetrics(SM_CXSCREEN))); return 0;
    case 631: {
      WindowRec* w = CurrentWorksheetWindow();
      const SheetWindowChildren* c = w != nullptr ? w->children : nullptr;
      if (c != nullptr) putWord(out, c->lineHeight);
      return 0;
    }
    case 634: {
      const int colour = SheetTabColour(CurrentSheet());
      putWord(out, colour >= 0 ? int16_t(colour) : kNoTabColour);
      return 0;
    }
    case 821:
      putWord(out, context >= 1 && context <= 3 ? int16_t(kProtectionMixed + context) : selectionProtection());
      return 0;
    case 897: putWord(out, colours.lineColour); return 0;
    case 898: putWord(out, colours.secondLine); return 0;
    case 899: putWord(out, colours.shadow); return 0;
    case 1169: putWord(out, StyleDefaultsGet().useWindowsColours); return 0;
    // The selected text object's text and flags (66-68, 904): the drawing
    // layer keeps no texts of its own yet, so there is none to copy.
    case 66: case 67: case 68: case 904: return 0;
    case 1473: putText(out, kSideFilePattern); return 0;
    case 1474:
    case 1475: {
      const char* t = textOr(property == 1474 ? kTextFontFilePrompt : kTextFontFileSavePrompt);
      putText(out, std::strlen(t) > 2 ? t + 2 : "");
      return 0;
    }
    default: return 0;
  }
}
