// Owner-drawn list and combo items shown as samples: colour swatches, fill
// patterns, border lines, texts; and the border-line and pattern painters
// the static samples share with them.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "devops.h"
#include "error.h"
#include "fmtfont.h"
#include "fonttable.h"
#include "gimlist.h"
#include "gimstatic.h"
#include "ifstart.h"
#include "itemblock.h"
#include "mbcs.h"
#include "view.h"
#include "wincontext.h"

namespace {

// Message shown when a GDI object such as a pen, brush or font can't be made. LineStyleDraw also
// uses it for a style it doesn't draw.
constexpr uint16_t kMsgNoObject = 9469;
// LineStyleDraw returns this once it has set the error message but not shown it, so the caller
// still has to call ReportError.
constexpr int32_t kMessageSet = -500;
constexpr uint16_t kTextNone = 151, kTextNoLine = 321, kTextOrientation = 323;
constexpr int kShortText = 10;
constexpr uint16_t kComboGetCount = 1030;   // CB_GETCOUNT

// The value is the top byte of the control's styleA, and SampleItemDraw picks its painter by it. A
// byte not listed here ends in that switch's default, and nothing is drawn over the background.
enum ItemKind : uint8_t {
  kColour2 = 0x02, kColour3 = 0x03, kColour4 = 0x04, kColour5 = 0x05, kColour6 = 0x06, kPattern7 = 0x07,
  kBorder = 0x09, kBorderOnWindow = 0x0C, kLineWidth = 0x0D, kLineStyle = 0x0E, kArrowhead = 0x0F,
  kPattern10 = 0x10, kLineColour = 0x20, kOrientation = 0x30, kFrame = 0x40, kListText = 0x50,
  kLineMarker = 0x60, kNamedText = 0x70, kSeparatedText = 0x80, kPlainPattern = 0x90,
};

// Resource texts shared by the painters. They stay empty until TextsLoad has run, and an empty
// text simply draws nothing.
struct Texts {
  char none[kShortText + 1] = "";
  char noLine[kShortText + 1] = "";
  char orientation[64] = "";
  bool loaded = false;
} g_texts;

// Palette indices, not RGB values, that PatternSampleDraw gets for the kPattern7 and kPattern10
// items. They are shared by all such lists, so one call of SamplePatternColoursSet changes them
// for each of these lists.
int g_patternForeground = 255, g_patternBackground = 0;

void TextsLoad() {
  if (g_texts.loaded) return;
  const HINSTANCE module = ResourceModule();
  // Leaving before the flag is set lets a later paint try again once the resource module is there.
  if (module == 0) return;
  StringResLoad(module, kTextNone, g_texts.none, sizeof g_texts.none);
  StringResLoad(module, kTextNoLine, g_texts.noLine, sizeof g_texts.noLine);
  StringResLoad(module, kTextOrientation, g_texts.orientation, sizeof g_texts.orientation);
  g_texts.loaded = true;
}

void Failed(uint16_t message) {
  SetErrorMessage(message, nullptr);
  ReportError();
}

int MainIndex() { return FrameRec()->mainIndex; }

// Fills with a brush that lives just for this call. If no brush can be made the item keeps its
// background, and no error is reported.
void FillWith(HDC dc, const RECT* r, COLORREF colour) {
  const HBRUSH b = CreateSolidBrush(colour);
  if (b == 0) return;
  FillRect(dc, r, b);
  DeleteObject(b);
}

void FrameBlack(HDC dc, const RECT* r) { FrameRect(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }

// A text in the worksheet tab font, transparent, centred on one line.
void CentredText(HDC dc, const RECT* r, const char* text, COLORREF colour) {
  const HFONT font = TabFontGet();
  if (font == 0 || text == nullptr || text[0] == 0) return;
  // The DC is the one handed in with the draw message, so font, background mode and text colour go
  // back as they were. The tab font isn't deleted here.
  const HGDIOBJ old = SelectObject(dc, font);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF was = SetTextColor(dc, colour);
  RECT area = *r;
  // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX makes an ampersand show as
  // itself instead of underlining the next letter.
  DrawText(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, was);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
}

void NoneText(HDC dc, const RECT* r, bool onWhite) {
  TextsLoad();
  if (onWhite) FillRect(dc, r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  CentredText(dc, r, g_texts.none, RGB(0, 0, 0));
}

void NoLineText(HDC dc, const RECT* r, COLORREF colour) {
  TextsLoad();
  RECT area = *r;
  // DrawText clips to its rectangle, so two pixels more above and below give a tall font room in a
  // low item. Both sides grow alike, which leaves the centre where it was.
  area.top = static_cast<int16_t>(area.top - 2);
  area.bottom = static_cast<int16_t>(area.bottom + 2);
  CentredText(dc, &area, g_texts.noLine, colour);
}

void ListTextDraw(DlgControl* c, const DRAWITEMSTRUCT* di, RECT r, COLORREF colour, uint8_t kind) {
  // The id is compared as a signed 16-bit number, so the "no item" value -1 is caught here before
  // it could be used as an index into the item block.
  if (static_cast<int16_t>(di->itemID) < 0) return;
  ListData* d = ListDataOf(c);
  if (d == nullptr) return;
  const char* text = ItemBlockTextOf(d->items, static_cast<int16_t>(di->itemID));
  if (text == nullptr) return;
  if (kind == kListText && d->textBuffer == nullptr) {
    d->textBuffer = static_cast<char*>(DlgBlockAlloc(kListTextBuffer));
    if (d->textBuffer == nullptr) {
      SetError(-1);
      ReportError();
      return;
    }
  }
  const bool selected = (di->itemState & ODS_SELECTED) != 0;
  // In lists of this kind a text starting with '-' is a separator: it is drawn as a thin line and
  // its letters are never shown. The other text kinds print such a text as it stands.
  if (kind == kSeparatedText && text[0] == '-') {
    // A separator is never shown chosen.
    if (selected) {
      FillRect(di->hDC, &di->rcItem, UserSysColorBrush(COLOR_WINDOW));
      colour = SampleTextColour(0);
    }
    // SampleItemDraw has already taken one border off each side of r. One border added here
    // restores the item's full width for a chosen separator, while two reach one border beyond it
    // for the others.
    const int border = GetSystemMetrics(SM_CXBORDER) * (selected ? 1 : 2);
    RECT line = r;
    line.left = static_cast<int16_t>(line.left - border);
    line.right = static_cast<int16_t>(line.right + border);
    LineStyleDraw(di->hDC, &line, 1, colour, GetSysColor(COLOR_WINDOW), 0, 1);
    return;
  }
  char shown[kListTextBuffer];
  // Item texts are converted to ANSI for drawing unless the list's options say that they are ANSI
  // already. In that case they are just copied, cut to the buffer and ended with a null.
  if ((d->options & kListOptionAnsi) == 0) {
    TextMbcsToAnsi(text, shown, sizeof shown);
  } else {
    std::strncpy(shown, text, sizeof shown - 1);
    shown[sizeof shown - 1] = 0;
  }
  // Texts keep two pixels from the list's edge.
  r.left = static_cast<int16_t>(di->rcItem.left + 2);
  // A kListText item is drawn in the font already selected in the DC; the named and separated
  // kinds switch to the tab font. Font 0 therefore means "select nothing and restore nothing".
  const HFONT font = kind == kListText ? 0 : TabFontGet();
  const HGDIOBJ old = font != 0 ? SelectObject(di->hDC, font) : 0;
  const int mode = SetBkMode(di->hDC, TRANSPARENT);
  const COLORREF was = SetTextColor(di->hDC, colour);
  DrawText(di->hDC, shown, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(di->hDC, was);
  SetBkMode(di->hDC, mode);
  if (font != 0) SelectObject(di->hDC, old);
}

// The orientation sample: the text turned by `angle` tenths of a degree,
// or stacked one letter a line for 999.
void OrientationDraw(HDC dc, const RECT* r, int angle, COLORREF colour) {
  TextsLoad();
  const char* text = g_texts.orientation;
  const int n = static_cast<int>(std::strlen(text));
  if (n == 0) return;
  FontDescription desc{};
  // Starts from font record 0, if there is one, so that the fields not set below keep its values.
  // strncpy pads with nulls, which also wipes the rest of a longer face name.
  if (const FontDescription* base = FontRecordById(0)) desc = *base;
  desc.size = 10;
  desc.secondSize = 0;
  std::strncpy(desc.face, "Helvetica", sizeof desc.face - 1);
  // The stacked form isn't a rotation: 999 only marks it, and its letters are drawn upright one by
  // one.
  const int turn = angle == 999 ? 0 : angle;
  desc.escapement = static_cast<int16_t>(turn);
  desc.orientation = static_cast<int16_t>(turn);
  int failed = 0;
  const HFONT font = FontCreateFromDesc(&desc, dc, &failed);
  if (failed != 0) {
    Failed(kMsgNoObject);
    return;
  }
  const HGDIOBJ old = SelectObject(dc, font);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF was = SetTextColor(dc, colour);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SIZE extent{};
  GetTextExtentPoint(dc, text, n, &extent);
  const int w = r->right - r->left, h = r->bottom - r->top;
  const int midX = r->left + w / 2, midY = r->top + h / 2;
  if (angle == 999) {
    // A stacked letter takes the font height plus its internal leading. With height 12 and leading
    // 2 the step is 14, so five letters start 35 pixels above the middle and end 35 below it.
    const int step = tm.tmHeight + tm.tmInternalLeading;
    int y = midY - (step * n) / 2;
    for (int i = 0; i < n; ++i, y += step) {
      SIZE one{};
      GetTextExtentPoint(dc, text + i, 1, &one);
      TextOut(dc, midX - one.cx / 2, y, text + i, 1);
    }
  } else if (angle == 900) {
    // TextOut's point is the start of the text, and the extent is its length along the writing
    // direction. Upward text must therefore start half its length below the middle, and half a
    // line height to the left.
    TextOut(dc, midX - tm.tmHeight / 2, midY + extent.cx / 2, text, n);
  } else if (angle == 2700) {
    // The mirror case of 900: the text runs downward, so it starts half its length above the
    // middle and half a line height to the right.
    TextOut(dc, midX + tm.tmHeight / 2, midY - extent.cx / 2, text, n);
  } else if (angle == 450) {
    // Slanted text isn't centred; it starts at the left edge at half height and climbs from there.
    TextOut(dc, r->left, midY, text, n);
  } else {
    TextOut(dc, midX - extent.cx / 2, midY - tm.tmHeight / 2, text, n);
  }
  SetTextColor(dc, was);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
  // A font has to be out of the DC before it is deleted, and the stock system font must not be
  // deleted at all.
  if (font != static_cast<HFONT>(GetStockObject(SYSTEM_FONT))) DeleteObject(font);
}

// A line across the middle of the item, standing in for the painters of
// the drawn objects where they draw a plain sample line.
void SampleLine(HDC dc, const RECT* r, int width, int style, COLORREF colour) {
  // Style 1 or less is solid, 2 dashed, 3 dotted and anything higher dash-dot. GDI draws broken
  // lines only with pens one pixel wide, so the line-style items pass width 1 and the line-width
  // items a solid style. A width below 1 is raised to 1.
  const int penStyle = style <= 1 ? PS_SOLID : style == 2 ? PS_DASH : style == 3 ? PS_DOT : PS_DASHDOT;
  const HPEN pen = CreatePen(penStyle, std::max(1, width), colour);
  if (pen == 0) {
    Failed(kMsgNoObject);
    return;
  }
  const HGDIOBJ old = SelectObject(dc, pen);
  const int y = (r->top + r->bottom) / 2;
  MoveTo(dc, r->left + 2, y);
  LineTo(dc, r->right - 2, y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

uint8_t SampleItemKind(const DlgControl* control) {
  // The kind is held in the top 8 bits: a styleA of 0x0E000000 gives kLineStyle. Without a control
  // the result is 0, a kind that draws nothing.
  return control != nullptr ? static_cast<uint8_t>(control->styleA >> 24) : 0;
}

// Sets the colours for later paints only. Nothing is invalidated here, so a list that is already
// visible keeps its old samples until it is redrawn.
void SamplePatternColoursSet(int foreground, int background) {
  g_patternForeground = foreground;
  g_patternBackground = background;
}

int SamplePaletteNearest(COLORREF colour) { return NearestPaletteIndex(colour); }

// Picks the colour by state: highlight text when selected, the system window text when
// DialogLookGet is nonzero, and otherwise plain black, or white where the system window colour is
// black.
COLORREF SampleTextColour(int selected) {
  if (selected) return GetSysColor(COLOR_HIGHLIGHTTEXT);
  if (DialogLookGet() != 0) return GetSysColor(COLOR_WINDOWTEXT);
  return GetSysColor(COLOR_WINDOW) == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// Draws border styles 1 to 8 and returns 0, or sets an error message and returns kMessageSet.
// Styles 1 to 3 are pen lines and ignore `background`; 4 to 8 are pattern brushes that use it.
// Style 0 counts as a failure, so callers that allow "no line" must test for it first.
int LineStyleDraw(HDC dc, const RECT* rect, int style, COLORREF colour, COLORREF background, int vertical,
                  int centred) {
  if (dc == 0 || rect == nullptr) return 0;
  RECT r = *rect;
  if (style == 1 || style == 2 || style == 3) {
    const int width = style == 3 ? 2 : 1;
    const HPEN pen = CreatePen(PS_SOLID, width, colour);
    if (pen == 0) {
      SetErrorMessage(kMsgNoObject, nullptr);
      return kMessageSet;
    }
    if (centred) {
      r.left = static_cast<int16_t>(r.left + width);
      r.right = static_cast<int16_t>(r.right - width);
      // A centred double line starts one row above the middle. Its second line lies two rows
      // lower, so with the middle at row 10 the lines are on rows 9 and 11.
      r.top = static_cast<int16_t>((r.top + r.bottom) / 2 - (style == 2 ? 1 : 0));
    }
    const HGDIOBJ old = SelectObject(dc, pen);
    const bool down = vertical && !centred;
    MoveTo(dc, r.left, r.top);
    if (down) LineTo(dc, r.left, r.bottom);
    else LineTo(dc, r.right, r.top);
    if (style == 2) {
      const int gap = 2 * width;
      if (down) {
        MoveTo(dc, r.left + gap, r.top);
        LineTo(dc, r.left + gap, r.bottom);
      } else {
        MoveTo(dc, r.left, r.top + gap);
        LineTo(dc, r.right, r.top + gap);
      }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    return 0;
  }
  if (style >= 4 && style <= 8) {
    // Horizontal patterns use brush numbers 0 to 4 and vertical ones 7 to 11: style 5 gives 1 when
    // horizontal and 8 when vertical.
    const HBRUSH brush = LinePatternBrush(vertical ? style + 3 : style - 4, colour, background, false);
    if (brush == 0) {
      SetErrorMessage(kMsgNoObject, nullptr);
      return kMessageSet;
    }
    if (centred) {
      r.top = static_cast<int16_t>((r.top + r.bottom) / 2);
      // FrameRect on a rectangle one pixel high fills just that row, which turns the brush into a
      // patterned line.
      r.bottom = static_cast<int16_t>(r.top + 1);
      r.left = static_cast<int16_t>(r.left + 2);
      r.right = static_cast<int16_t>(r.right - 2);
    }
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
    return 0;
  }
  SetErrorMessage(kMsgNoObject, nullptr);
  return kMessageSet;
}

// Fills a rectangle with a pattern in two palette colours and puts a black frame round it. The
// pattern is aligned to the screen position of the rectangle's corner, for which the window is
// needed; without one the rectangle's own coordinates are used.
void PatternSampleDraw(HDC dc, HWND window, const RECT* rect, int foreground, int background, int pattern) {
  if (dc == 0 || rect == nullptr) return;
  const COLORREF fg = PaletteColorGet(foreground), bg = PaletteColorGet(background);
  POINT origin{rect->left, rect->top};
  if (window != 0) ClientToScreen(window, &origin);
  auto fill = [&](const RECT& part, int p) -> bool {
    const HBRUSH brush = PatternBrushCreate(p, fg, bg);
    if (brush == 0) {
      Failed(kMsgNoObject);
      return false;
    }
    // A brush takes a new origin only when it is realized again, so it is unrealized before the
    // origin is set. Patterns repeat every 8 pixels, hence the remainder.
    UnrealizeObject(brush);
    SetBrushOrg(dc, origin.x % 8, origin.y % 8);
    FillRect(dc, &part, brush);
    DeleteObject(brush);
    return true;
  };
  const int main = MainIndex();
  // In charts and drawings the patterns 60 to 63 split the sample in halves, one filled with
  // pattern 2 and the other with pattern 1. For 60 the left half gets pattern 2, for 61 the right,
  // for 62 the upper and for 63 the lower.
  if ((main == kMainChart || main == kMainDrawing) && pattern >= 60 && pattern <= 63) {
    RECT two = *rect, one = *rect;
    const int16_t midX = static_cast<int16_t>((rect->left + rect->right) / 2);
    const int16_t midY = static_cast<int16_t>((rect->top + rect->bottom) / 2);
    switch (pattern) {
      case 60: two.right = midX; one.left = midX; break;
      case 61: two.left = midX; one.right = midX; break;
      case 62: two.bottom = midY; one.top = midY; break;
      default: two.top = midY; one.bottom = midY; break;
    }
    // The second half is tried only if the first brush could be made, so one shortage gives one
    // message instead of two.
    if (fill(two, 2)) fill(one, 1);
  } else {
    fill(*rect, pattern);
  }
  FrameBlack(dc, rect);
}

void SampleItemBackground(DlgControl* control, const DRAWITEMSTRUCT* item, const RECT* rect, int withSample) {
  if (item == nullptr || rect == nullptr) return;
  // The background has to go down before the sample, since SampleItemDraw paints only inside a
  // border and several kinds leave much of the item uncovered.
  if ((item->itemState & ODS_SELECTED) != 0) {
    FillRect(item->hDC, rect, UserSysColorBrush(COLOR_HIGHLIGHT));
  } else {
    const HBRUSH b = DialogLookGet() != 0 ? UserSysColorBrush(COLOR_WINDOW)
                                          : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(item->hDC, rect, b);
    FrameRect(item->hDC, rect, b);
  }
  if (withSample) SampleItemDraw(control, item, rect);
}

void SampleItemDraw(DlgControl* control, const DRAWITEMSTRUCT* item, const RECT* rect) {
  if (control == nullptr || item == nullptr || rect == nullptr) return;
  const HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF t = SampleTextColour(selected ? 1 : 0);
  const auto value = static_cast<int32_t>(item->itemData);
  // A combo box that has items but no current one gets no sample and shows just its background. An
  // empty combo box goes on to the painters below.
  if (item->CtlType == ODT_COMBOBOX && static_cast<int16_t>(item->itemID) == -1 && item->hwndItem != 0 &&
      SendMessage(item->hwndItem, kComboGetCount, 0, 0) != 0)
    return;
  RECT r = *rect;
  const int border = GetSystemMetrics(SM_CXBORDER);
  SampleRectGrow(&r, -border, -border);
  const uint8_t kind = SampleItemKind(control);
  const int main = MainIndex();
  switch (kind) {
    case kColour2: case kColour3: case kColour4: case kColour5: case kColour6: case kLineColour: {
      FillWith(dc, &r, kind == kLineColour ? LineColorRgb(value) : PaletteColorGet(value));
      FrameBlack(dc, &r);
      break;
    }
    case kPattern7: case kPattern10: {
      int pattern = value;
      if (pattern == 0) {
        if (main != kMainWorksheet && main != kMainDataQuery) {
          NoneText(dc, &r, true);
          break;
        }
        // The worksheet has no "none" pattern: its plain background stands in.
        pattern = 2;
        if (item->hwndItem != 0 && static_cast<int16_t>(item->itemID) >= 0) {
          const UINT setData = item->CtlType == ODT_COMBOBOX ? UINT(CB_SETITEMDATA) : UINT(LB_SETITEMDATA);
          // Pattern 2 is also written back as the item's data, so whoever reads the item later
          // gets the pattern that was shown and the next paint no longer finds 0. This needs a
          // real item, hence the test for a negative id.
          SendMessage(item->hwndItem, setData, item->itemID, 2);
        }
      }
      PatternSampleDraw(dc, item->hwndItem, &r, g_patternForeground, g_patternBackground, pattern);
      break;
    }
    case kBorder: case kBorderOnWindow: {
      // This colour shows in the gaps of the patterned styles 4 to 8. It has to match what lies
      // behind the item, so it follows the highlight for a selected item on a window background.
      COLORREF back = RGB(255, 255, 255);
      if (kind == kBorderOnWindow) {
        if (selected) back = GetSysColor(COLOR_HIGHLIGHT);
        else if (DialogLookGet() != 0 || t == RGB(255, 255, 255)) back = GetSysColor(COLOR_WINDOW);
      }
      if (LineStyleDraw(dc, &r, value, t, back, 0, 1) != 0) ReportError();
      break;
    }
    case kLineWidth:
      SampleLine(dc, &r, value, 1, PaletteColorGet(SamplePaletteNearest(t)));
      break;
    case kLineStyle:
      // Data of -1 leaves the item blank and 0 shows the "no line" text; other values are the
      // style of the line.
      if (value == -1) break;
      if (value == 0) NoLineText(dc, &r, t);
      else SampleLine(dc, &r, 1, value, PaletteColorGet(SamplePaletteNearest(t)));
      break;
    case kArrowhead:
      SampleLine(dc, &r, 1, 1, PaletteColorGet(SamplePaletteNearest(t)));
      break;
    case kOrientation:
      OrientationDraw(dc, &r, value, t);
      break;
    case kListText: case kNamedText: case kSeparatedText:
      ListTextDraw(control, item, r, t, kind);
      break;
    case kLineMarker:
      if (value == -1) break;
      if (value == 0) NoLineText(dc, &r, t);
      else SampleLine(dc, &r, 1, 1, PaletteColorGet(SamplePaletteNearest(t)));
      break;
    case kPlainPattern: {
      const HBRUSH brush = PatternBrushCreate(value, RGB(0, 0, 0), RGB(255, 255, 255));
      if (brush == 0) {
        Failed(kMsgNoObject);
        break;
      }
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      FrameBlack(dc, &r);
      break;
    }
    default:
      break;
  }
}

int32_t SampleItemMessage(DlgControl* control, uint16_t message, void* structure) {
  if (structure == nullptr) return 1;
  if (message == WM_MEASUREITEM) {
    auto* mi = static_cast<MEASUREITEMSTRUCT*>(structure);
    // Two pixels more than a text line make up for the border that SampleItemDraw takes off at the
    // top and bottom, where a border is one pixel wide.
    mi->itemHeight = static_cast<UINT>(ListLineHeight() + 2);
    return 1;
  }
  if (message != WM_DRAWITEM) return 1;
  auto* di = static_cast<DRAWITEMSTRUCT*>(structure);
  // Items of a hidden list are not painted; they get their draw messages again when the window is
  // shown.
  if (di->hwndItem == 0 || !IsWindowVisible(di->hwndItem)) return 1;
  if (di->CtlType == ODT_COMBOBOX && (di->itemAction & ODA_DRAWENTIRE) != 0 &&
      di->itemState == (ODS_SELECTED | ODS_FOCUS) && di->rcItem.left != 0)
    FillRect(di->hDC, &di->rcItem, UserSysColorBrush(COLOR_WINDOW));
  const uint8_t kind = SampleItemKind(control);
  if (di->itemAction & ODA_DRAWENTIRE) {
    SampleItemBackground(control, di, &di->rcItem, 0);
    SampleItemDraw(control, di, &di->rcItem);
  } else if (di->itemAction & ODA_SELECT) {
    SampleItemBackground(control, di, &di->rcItem, 1);
  } else if ((di->itemAction & ODA_FOCUS) && kind != kNamedText && kind != kSeparatedText) {
    // DrawFocusRect inverts the pixels, so the same call puts the rectangle on when focus arrives
    // and takes it off when focus leaves. This works only while the two calls come in pairs on
    // unchanged pixels.
    DrawFocusRect(di->hDC, &di->rcItem);
  }
  return 1;
}
