// The drawn variants of the static class: the font, number-format and
// cell-format samples that follow the controls of a formatting dialog, the
// line-style swatch, the style gallery's preview, fixed pictures and the
// page-orientation preview. Each reads its linked controls on its first
// paint and from then on only the one named by an update (2131).
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "addinprop.h"
#include "attrstore.h"
#include "cellpaint.h"
#include "commands.h"
#include "defblock.h"
#include "devops.h"
#include "dlgactions.h"
#include "error.h"
#include "fmtfont.h"
#include "fonttable.h"
#include "gim_internal.h"
#include "gimlist.h"
#include "gimstatic.h"
#include "ifstart.h"
#include "mbcs.h"
#include "nflist.h"
#include "numfmt.h"
#include "shell.h"
#include "view.h"
#include "wincontext.h"

// Format codes by sample position, as NumSampleCodeUpdate works it out from the list selection:
// dates start at entry 11 and times at entry 16. The order must stay in step with that arithmetic,
// and with the tests for position 9 in the decimals and draw routines.
const uint16_t kNumSampleCodeTable[kNumSampleCodes] = {
    0x7E, 0x20, 0x00, 0x10, 0x40, 0x71, 0x70, 0x30, 0x75, 0x76, 0x7D,
    0x72, 0x73, 0x74, 0x79, 0x7A, 0x77, 0x78, 0x7B, 0x7C,
};

namespace {

constexpr uint16_t kMsgNoObject = 9469;
constexpr int16_t kNoDc = -4;
constexpr uint16_t kMsgColourOf = 1040;       // the data value of the current item
constexpr uint16_t kMsgListSelection = 1033;  // LB_GETCURSEL, straight to the list class
constexpr uint16_t kMsgListText = 1034;       // LB_GETTEXT, straight to the list class
// Word 0 of a holder control is the line style and word 1 the colour index. The partner message
// passes a swatch's control to the style and colour lists.
constexpr uint16_t kMsgWordSet = 2148, kMsgWordGet = 2149, kMsgPartner = 2150;
constexpr uint16_t kTextFixedSample = 343, kTextSample1 = 324, kTextSample2 = 325;
constexpr uint16_t kTextPortrait = 330, kTextLandscape = 331;
constexpr uint16_t kBitmapPages = 842;
constexpr uint16_t kPropGrid = 1161, kDesigGrid = 0x6800, kPropGridColour = 617, kDesigGridColour = 0x5800;
constexpr uint16_t kPropFontPattern = 864, kPropFontColourA = 862, kPropFontColourB = 863, kDesigFont = 0x6C01;
constexpr uint32_t kAttrFace = (65u << 16) | 0x2A00, kAttrSize = (529u << 16) | 0x5A00;
// Space in pixels between the frame line's area and the cells; CellSampleDraw takes it off each
// side and later adds it back.
constexpr int kFrameMargin = 15;
constexpr int kSampleWidth = 60;
constexpr int16_t kEventChanged = 1;
constexpr const char* kGalleryLibrary = "STLGALV.DLL";

// Which of two line styles is heavier, and of two colours on equal styles.
constexpr uint8_t kStylePriority[9] = {0, 6, 8, 7, 2, 1, 5, 4, 3};
// Indexed by line colour; the larger number wins. Colour 0 has 32 and so beats all others, while
// colour 1 has 0 and loses to all of them.
constexpr uint8_t kColourPriority[16] = {32, 0, 23, 20, 29, 18, 22, 19, 30, 27, 31, 25, 28, 24, 21, 26};

// Stays 0 until GalleryPreviewPaint has loaded the library, and is then used again by later
// previews. GalleryLibrarySlot gives other code access to this same variable.
HINSTANCE g_gallery = 0;

int MainIndex() { return FrameRec()->mainIndex; }

HWND OwnerOf(const DlgControl* c) { return DlgOwnerWindow(c); }

// Sends a message to a control through its own owner window. A missing control answers -1, so
// callers that narrow the result to an unsigned byte get 255 for it unless they test first.
int32_t Ask(DlgControl* target, uint16_t message, uint16_t wParam = 0, LPARAM lParam = 0) {
  return target != nullptr ? DlgSend(target, OwnerOf(target), message, 0, wParam, lParam) : -1;
}

int Selection(DlgControl* list) {
  if (list == nullptr) return -1;
  // Only the low 16 bits carry the answer, and they are signed. Every negative answer is turned
  // into -1, so callers need to test for just one sign.
  const auto s = static_cast<int16_t>(Ask(list, kListCurrent));
  return s < 0 ? -1 : s;
}

// Only an answer of exactly 1 counts as checked; an undetermined box, or one that isn't there,
// counts as off.
bool Checked(DlgControl* box) { return box != nullptr && Ask(box, kDlgGetCheck) == 1; }

// The text a field shows.
std::string FieldText(DlgControl* field) {
  if (field == nullptr || field->window == 0 || !IsWindow(field->window)) return {};
  char text[256] = "";
  GetWindowText(field->window, text, sizeof text);
  return text;
}

// Reads a whole decimal number with optional spaces around it. Empty text or other characters, as
// in "12a", give false and leave `value` alone. Large numbers are held to the 16-bit range:
// "40000" gives 32767.
bool ParseInt(const std::string& text, int* value) {
  const char* p = text.c_str();
  while (*p == ' ') ++p;
  if (*p == 0) return false;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  while (end != nullptr && *end == ' ') ++end;
  if (end == nullptr || *end != 0) return false;
  *value = static_cast<int>(std::clamp<long>(v, -32768, 32767));
  return true;
}

bool IsEdit(const DlgControl* c) { return c != nullptr && c->classNumber == 12; }

// A colour the dialog leaves to the cell: a linked control that is absent,
// or a field left empty, gives the palette colour `fallback`.
int32_t ColourOr(const DlgControl* c, int n, int fallback) {
  DlgControl* linked = DlgLinkedElement(c, n);
  if (linked == nullptr || (IsEdit(linked) && FieldText(linked).empty())) return PaletteColorGet(fallback);
  // A control that is there but has no usable value gives -1 here, not the fallback. The draw
  // routines take a negative colour as "leave this part out".
  return LinkedColorGet(c, n);
}

void ReportNoObject() {
  SetErrorMessage(kMsgNoObject, nullptr);
  ReportError();
}

RECT ClientOf(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r;
}

COLORREF DialogBackColour() {
  // Takes the colour out of the dialog's own brush, so that samples blend with the surface around
  // them. The separate background colour is used only if there is no brush or it can't be read.
  LOGBRUSH lb{};
  const HBRUSH b = DialogBackBrush();
  if (b != 0 && GetObject(b, sizeof lb, &lb) != 0) return lb.lbColor;
  return DialogBackgroundColourGet();
}

void TextLoad(uint16_t id, char* out, int size) {
  // An empty buffer means "not loaded yet", so the text is fetched once and kept. The buffer must
  // start out zeroed for this to work.
  if (out[0] == 0) StringResLoad(ResourceModule(), id, out, size);
}

HFONT HelvFont(HDC dc, int points, int bold) {
  FontDescription d{};
  d.size = static_cast<uint16_t>(points);
  if (bold) d.style = kFontBold;
  std::strncpy(d.face, "HELV", sizeof d.face - 1);
  int failed = 0;
  const HFONT f = FontCreateFromDesc(&d, dc, &failed);
  return failed != 0 ? 0 : f;
}

void FontRelease(HFONT f) {
  // Accepts 0 and the stock system font and deletes neither. Select the font out of the DC before
  // calling this.
  if (f != 0 && f != static_cast<HFONT>(GetStockObject(SYSTEM_FONT))) DeleteObject(f);
}

// The program's current window for a repaint of a sample now.
template <typename Draw>
void DrawNow(HWND w, Draw&& draw) {
  // Paints at once instead of waiting for a paint message. The drawing is finished when this
  // returns, so `draw` may capture the caller's locals by reference, and the DC is given back
  // before the return.
  const HDC dc = GetDC(w);
  if (dc == 0) {
    SetError(kNoDc);
    ReportError();
    return;
  }
  draw(dc);
  ReleaseDC(w, dc);
}

// ---------------------------------------------------------------- font sample

void FaceFromCell(FontSampleRecord* r) {
  // The buffer starts zeroed and is cut at 32 characters, so the record gets an ended name even if
  // the query writes nothing.
  char face[40] = "";
  AttrQueryById(kAttrFace, reinterpret_cast<int16_t*>(face), 0);
  face[32] = 0;
  std::memcpy(r->face, face, sizeof r->face);
}

// Takes the face name from the list's selection, else from the edit field, else from the current
// cell. A list with no selection leaves the record as it was. The character set and pitch are then
// looked up again, because they belong to the name.
void FaceRead(DlgControl* c, FontSampleRecord* r, bool fromList) {
  char face[33] = "";
  if (fromList) {
    DlgControl* list = DlgLinkedElement(c, 1);
    const int s = Selection(list);
    if (s < 0) return;
    char text[kListTextBuffer] = "";
    DlgClassCall(kClassList, list, OwnerOf(list), kMsgListText, 0, static_cast<uint16_t>(s),
                 reinterpret_cast<LPARAM>(text));
    // List texts are held in the multibyte character set, while the font needs the ANSI name.
    TextMbcsToAnsi(text, face, sizeof face);
  } else if (DlgControl* field = DlgLinkedElement(c, 0)) {
    std::strncpy(face, FieldText(field).c_str(), sizeof face - 1);
  } else {
    FaceFromCell(r);
    std::memcpy(face, r->face, sizeof face - 1);
  }
  std::memcpy(r->face, face, sizeof r->face - 1);
  r->face[sizeof r->face - 1] = 0;
  uint8_t charSet = 0, pitch = 0;
  // An empty or unknown name clears this flag, and FontSampleDraw then leaves character set and
  // pitch at zero.
  r->faceInfoValid = r->face[0] != 0 && FontFaceLookup(r->face, &charSet, &pitch) ? 1 : 0;
  r->charSet = charSet;
  r->pitchFamily = pitch;
}

void SizeRead(DlgControl* c, FontSampleRecord* r, bool fromList) {
  int size = 0;
  DlgControl* source = DlgLinkedElement(c, fromList ? 3 : 2);
  std::string text;
  if (fromList) {
    const int s = Selection(source);
    if (s < 0) return;
    char t[kListTextBuffer] = "";
    DlgClassCall(kClassList, source, OwnerOf(source), kMsgListText, 0, static_cast<uint16_t>(s),
                 reinterpret_cast<LPARAM>(t));
    text = t;
  } else {
    text = FieldText(source);
  }
  if (!ParseInt(text, &size) || size <= 0) {
    // A size the dialog leaves alone is the cell's own.
    int16_t cell = 0;
    // Only the edit field falls back on the cell's size. From the list, or if the query fails or
    // gives a negative number, the size becomes 0, and FontSampleDraw then shows the background
    // without text.
    if (fromList || AttrQueryById(kAttrSize, &cell, 0) != 0 || cell < 0) cell = 0;
    size = cell;
  }
  r->size = static_cast<uint16_t>(size);
}

void Bit(FontSampleRecord* r, uint8_t bit, bool on) {
  r->attributes = static_cast<uint8_t>(on ? (r->attributes | bit) : (r->attributes & ~bit));
}

// ---------------------------------------------------------------- number sample

bool Special(uint16_t code) { return (code & 0x70) == 0x70; }

void ItemText(DlgControl* list, int item, char* out, int size) {
  // Cleared first, so a missing list, a negative item or a failed call leaves an empty text and
  // never an old one.
  out[0] = 0;
  if (list == nullptr || item < 0) return;
  char text[kListTextBuffer] = "";
  if (DlgClassCall(kClassList, list, OwnerOf(list), kMsgListText, 0, static_cast<uint16_t>(item),
                   reinterpret_cast<LPARAM>(text)) < 0)
    return;
  std::strncpy(out, text, static_cast<size_t>(size - 1));
  out[size - 1] = 0;
}

void Trim(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
  size_t lead = 0;
  while (text[lead] == ' ') ++lead;
  // The regions overlap, hence memmove; the extra byte carries the ending null along.
  if (lead != 0) std::memmove(text, text + lead, n - lead + 1);
}

void NumSampleFirst(DlgControl* c, NumSampleRecord* r) {
  // A chart has no current cell to show, so its sample formats a fixed number from the resources,
  // or 1 if that text isn't a number. In the other views the cell under the cursor is formatted.
  if (MainIndex() == kMainChart) {
    char text[13] = "";
    StringResLoad(ResourceModule(), kTextFixedSample, text, sizeof text);
    int v = 1;
    if (!ParseInt(text, &v)) v = 1;
    r->fromCell = 0;
    r->fixed = static_cast<int16_t>(v);
  } else {
    r->fromCell = 1;
  }
  const int currency = Selection(DlgLinkedElement(c, 3));
  r->currency = static_cast<uint8_t>(currency >= 0 ? NumFormatListLookup(1, currency) : 0);
  r->dateSelection = static_cast<uint8_t>(std::max(0, Selection(DlgLinkedElement(c, 4))));
  r->timeSelection = static_cast<uint8_t>(std::max(0, Selection(DlgLinkedElement(c, 5))));
  // The date and time selections above must be read before this, since the code depends on them.
  // Decimals follow the code, because whether they apply depends on the code just chosen.
  NumSampleCodeUpdate(c, r);
  NumSampleDecimalsUpdate(c, r);
  NumSampleParensUpdate(c, r);
  r->initialised = 1;
}

// ---------------------------------------------------------------- cell sample

SidePair* SideOf(CellSampleRecord* r, int item) {
  switch (item) {
    case 5: return &r->outline;
    case 6: return &r->left;
    case 7: return &r->right;
    case 8: return &r->top;
    case 9: return &r->bottom;
    default: return nullptr;
  }
}

uint8_t FlagOf(int item) {
  switch (item) {
    case 4: return kCellSampleNegativeRed;
    case 5: return kCellSampleOutline;
    case 6: return kCellSampleLeft;
    case 7: return kCellSampleRight;
    case 8: return kCellSampleTop;
    case 9: return kCellSampleBottom;
    case 12: return kCellSampleFrame;
    default: return 0;
  }
}

// A style or colour outside its table ranks 0, the same as having no line at all.
int Priority(const uint8_t* table, int size, int v) { return v >= 0 && v < size ? table[v] : 0; }

SidePair Heavier(SidePair a, SidePair b) { return SidePairHeavier(a, b); }

}  // namespace

// Chooses which of two borders is drawn where they fall on the same line: the higher style rank
// wins, then the higher colour rank, and `a` on a tie. Style 3 against style 1 compares 7 with 6,
// so style 3 wins whatever the colours are.
SidePair SidePairHeavier(SidePair a, SidePair b) {
  const int sa = Priority(kStylePriority, 9, a.style), sb = Priority(kStylePriority, 9, b.style);
  if (sa != sb) return sa > sb ? a : b;
  const int ca = Priority(kColourPriority, 16, a.colour), cb = Priority(kColourPriority, 16, b.colour);
  return cb > ca ? b : a;
}

namespace {

// Pixels a border takes up: a double line needs three (line, gap, line), a thick one two and the
// rest one. Style 0 would also give 1, so test for it before calling.
int Thickness(const SidePair& p) { return p.style == 2 ? 3 : p.style == 3 ? 2 : 1; }

void EdgeDraw(HDC dc, const CellSampleRecord* r, SidePair p, int x0, int y0, int x1, int y1, bool vertical) {
  RECT line{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
  const COLORREF background = r->background >= 0 ? static_cast<COLORREF>(r->background) : RGB(255, 255, 255);
  if (p.style >= 4 && p.style <= 8) {
    // A patterned border is a brush framed one pixel wide along the edge.
    if (vertical) line.right = static_cast<int16_t>(line.left + 1);
    else line.bottom = static_cast<int16_t>(line.top + 1);
  }
  // Passes `centred` as 0, so the line starts exactly at the corner given and the caller is
  // responsible for its position.
  if (LineStyleDraw(dc, &line, p.style, LineColorRgb(p.colour), background, vertical ? 1 : 0, 0) != 0) {
    ReportError();
  }
}

void CellSampleFirst(DlgControl* c, CellSampleRecord* r) {
  // Looks for the first checked box and tells the swatch linked to it to become the selected one;
  // code 5 ends in SwatchSelect. The search stops at that box even if it has no swatch.
  for (int n : {15, 5, 6, 7, 8}) {
    DlgControl* box = DlgLinkedElement(c, n);
    if (box == nullptr || !Checked(box)) continue;
    if (DlgControl* swatch = DlgLinkedElement(box, 0)) Ask(swatch, kStaticLinkedChanged, 5);
    break;
  }
  // Reads every linked control once. The results are ignored because the caller draws the whole
  // sample right afterwards.
  for (uint16_t item : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14}) CellSampleUpdate(c, r, item);
  r->initialised = 1;
}

void CellTextDraw(HDC dc, const CellSampleRecord* r, const RECT& cell, const char* text, COLORREF colour) {
  // Shows at most ten characters, and a text that fills its buffer without an ending null is still
  // measured correctly.
  const int n = static_cast<int>(strnlen(text, 10));
  if (n == 0) return;
  RECT area = cell;
  SetTextColor(dc, colour);
  DrawText(dc, text, n, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  (void)r;
}

// ---------------------------------------------------------------- swatch

void TriggersFire(DlgControl* c) {
  if (c->triggerCount != 0) DlgTriggerFire(c, kEventChanged);
}

RECT SwatchRect(const SwatchRecord* r) {
  return RECT{r->rect[0], r->rect[1], r->rect[2], r->rect[3]};
}

bool Inside(const SwatchRecord* r, LPARAM point) {
  // Coordinates are taken as signed, because with the mouse captured they go negative left of or
  // above the window. The right and bottom edges themselves count as outside.
  const int x = static_cast<int16_t>(LOWORD(point)), y = static_cast<int16_t>(HIWORD(point));
  return x >= r->rect[0] && x < r->rect[2] && y >= r->rect[1] && y < r->rect[3];
}

// Selects the swatch on request of another control, without the reload and triggers that a mouse
// click causes. A swatch that is already selected ignores the call.
void SwatchSelect(DlgControl* c, HWND w, SwatchRecord* r) {
  if (r->selected) return;
  r->selected = 1;
  // The colour and style lists learn which swatch they now serve.
  Ask(DlgLinkedElement(c, 2), kMsgPartner, 0, reinterpret_cast<LPARAM>(c));
  Ask(DlgLinkedElement(c, 1), kMsgPartner, 0, reinterpret_cast<LPARAM>(c));
  // Before the first paint there is no rectangle to draw in; SwatchDraw then puts the highlight on
  // because `selected` is set.
  if (r->rectKnown) DrawNow(w, [&](HDC dc) { SwatchHighlight(r, dc, 1); });
  r->fromHolder = 0;
}

// ---------------------------------------------------------------- pictures

uint16_t PictureId(uint16_t kind) {
  switch (kind) {
    case kSamplePicture: return 290;
    case kSamplePicture248: return 248;
    case 0x8000: return 300;
    case 0x8010: return 301;
    case 0x8020: return 308;
    case 0x8040: return 309;
    case 0x8080: return 310;
    case 0x8100: return 311;
    case 0x8200: return 315;
    default: return 0;
  }
}

void PictureDraw(HWND w, HDC dc, uint16_t id) {
  const HBITMAP picture = LoadBitmap(ResourceModule(), MAKEINTRESOURCE(id));
  // One test below covers both failures, a bitmap that didn't load and a memory DC that couldn't
  // be made, and just the second leaves a bitmap to delete.
  const HDC memory = picture != 0 ? CreateCompatibleDC(dc) : 0;
  if (memory == 0) {
    if (picture != 0) DeleteObject(picture);
    ReportNoObject();
    return;
  }
  const HGDIOBJ old = SelectObject(memory, picture);
  const RECT client = ClientOf(w);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before either of them is deleted, since GDI can't delete
  // an object that is still selected.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
}

// Copies a bitmap unscaled to a given place. The bitmap stays the caller's and isn't deleted, so
// it can be kept in a record for the next paint.
void BitmapAt(HDC dc, HBITMAP bitmap, int x, int y, int w, int h) {
  const HDC memory = CreateCompatibleDC(dc);
  if (memory == 0) {
    ReportNoObject();
    return;
  }
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace

// ---------------------------------------------------------------- shared routines

int32_t LinkedColorGet(const DlgControl* control, int n) {
  DlgControl* linked = DlgLinkedElement(control, n);
  if (linked == nullptr) return -1;
  int value = -1;
  if (IsEdit(linked)) {
    // A field holds the palette number as its text.
    if (!ParseInt(FieldText(linked), &value)) return -1;
  } else {
    value = static_cast<int16_t>(Ask(linked, kMsgColourOf));
  }
  return value < 0 ? -1 : static_cast<int32_t>(PaletteColorGet(value));
}

SidePair SidePairGet(const DlgControl* control, int n) {
  DlgControl* box = DlgLinkedElement(control, n);
  // Tested here because Ask would answer -1, and the narrowing below would turn that into style
  // 255.
  if (box == nullptr) return SidePair{0, 0};
  return SidePair{static_cast<uint8_t>(Ask(box, kMsgWordGet, 0)), static_cast<uint8_t>(Ask(box, kMsgWordGet, 1))};
}

void SampleBackgroundFill(HDC dc, const RECT* rect) {
  // The transparent mode is left on for the caller: NumSampleDraw writes its text straight after
  // this call without setting the mode itself.
  SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = DialogBackColour();
  // Both colours are the same, so the fill is one plain colour whatever the pattern looks like.
  const HBRUSH brush = PatternBrushCreate(1, colour, colour);
  if (brush == 0) {
    ReportNoObject();
    return;
  }
  FillRect(dc, rect, brush);
  DeleteObject(brush);
}

HINSTANCE* GalleryLibrarySlot() { return &g_gallery; }

// ---------------------------------------------------------------- font sample

void FontSampleColorsInit(FontSampleRecord* r) {
  // Only the worksheet and data query views read these properties. In other views, or when a
  // property can't be read, -1 stays, which below becomes pattern 0 and white.
  int16_t pattern = -1, a = -1, b = -1;
  const int main = MainIndex();
  if (main == kMainWorksheet || main == kMainDataQuery) {
    if (PropertyGet(kPropFontPattern, kDesigFont, &pattern, sizeof pattern) != 0) pattern = -1;
    if (PropertyGet(kPropFontColourA, kDesigFont, &a, sizeof a) != 0) a = -1;
    if (PropertyGet(kPropFontColourB, kDesigFont, &b, sizeof b) != 0) b = -1;
  }
  r->pattern = pattern < 0 ? 0 : pattern;
  r->backA = a < 0 ? 0xFFFFFF : static_cast<int32_t>(PaletteColorGet(a));
  r->backB = b < 0 ? 0xFFFFFF : static_cast<int32_t>(PaletteColorGet(b));
}

// Reads one linked control, or all of them, into the record and returns 1 if the sample has to be
// redrawn. Reading everything returns 0, because that happens inside a paint that goes on to draw
// anyway.
int FontSampleUpdate(DlgControl* c, FontSampleRecord* r, uint16_t item) {
  const FontSampleRecord before = *r;
  const bool all = item == kSampleReadAll;
  if (all || item == 0) FaceRead(c, r, false);
  // On a full read the list comes after the edit field, so a list selection replaces the name just
  // taken from the field. Without a selection the field's name stands.
  if ((all || item == 1) && Selection(DlgLinkedElement(c, 1)) >= 0) FaceRead(c, r, true);
  if (all || item == 2) SizeRead(c, r, false);
  if ((all || item == 3) && Selection(DlgLinkedElement(c, 3)) >= 0) SizeRead(c, r, true);
  if (all || item == 4) r->text = ColourOr(c, 4, SheetTextColor());
  if (all || item == 5) Bit(r, kFontSampleNormal, Checked(DlgLinkedElement(c, 5)));
  if (all || item == 6) Bit(r, kFontSampleItalic, Checked(DlgLinkedElement(c, 6)));
  if (all || item == 7) Bit(r, kFontSampleBold, Checked(DlgLinkedElement(c, 7)));
  if (all || item == 8) {
    Bit(r, kFontSampleUnderline, Checked(DlgLinkedElement(c, 8)));
    if (r->attributes & kFontSampleUnderline)
      r->underlineStyle = static_cast<uint8_t>(std::max(0, Selection(DlgLinkedElement(c, 9))));
  }
  if (all) return 0;
  if (item == 4) return 1;
  // While "normal" is on, FontSampleDraw ignores bold, italic and underline. The change is stored
  // for later, but a redraw would show nothing new.
  if ((item == 6 || item == 7 || item == 8) && (r->attributes & kFontSampleNormal)) return 0;
  return std::memcmp(&before, r, sizeof before) != 0 ? 1 : 0;
}

void FontSampleDraw(DlgControl* c, FontSampleRecord* r, HDC dc) {
  const HWND w = c->window;
  const RECT client = ClientOf(w);
  RECT back = client;
  back.right = static_cast<int16_t>(back.right + 1);
  back.bottom = static_cast<int16_t>(back.bottom + 1);
  const HBRUSH brush = PatternBrushCreate(r->pattern, static_cast<COLORREF>(r->backA), static_cast<COLORREF>(r->backB));
  if (brush == 0) {
    ReportNoObject();
    return;
  }
  FillRect(dc, &back, brush);
  DeleteObject(brush);
  // Without a face or a size no font can be described, so just the background is shown.
  if (r->face[0] == 0 || r->size == 0) return;
  FontDescription d{};
  d.size = r->size;
  const bool normal = (r->attributes & kFontSampleNormal) != 0;
  if (!normal) {
    if (r->attributes & kFontSampleBold) d.style |= kFontBold;
    if (r->attributes & kFontSampleItalic) d.style |= kFontItalic;
  }
  if (r->faceInfoValid) {
    // Copied only after a successful lookup of the face; otherwise the description keeps its
    // zeros.
    d.charSet = r->charSet;
    d.pitchFamily = r->pitchFamily;
  }
  std::memcpy(d.face, r->face, std::min(sizeof d.face - 1, sizeof r->face - 1));
  int failed = 0;
  const HFONT font = FontCreateFromDesc(&d, dc, &failed);
  if (failed != 0) ReportNoObject();
  const char* stored = static_cast<const char*>(FarRefNear(c->privateData));
  const char* text = stored != nullptr ? stored : "";
  const int n = static_cast<int>(std::strlen(text));
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint(dc, text, n, &extent);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int x = (client.right - extent.cx) / 2, y = (client.bottom - tm.tmHeight) / 2;
  // A text larger than the sample would start at a negative position; it is moved to the left or
  // top edge so that its beginning stays visible.
  if (x < 1) x = 0;
  if (y < 1) y = 0;
  const COLORREF colour = r->text >= 0 ? static_cast<COLORREF>(r->text) : RGB(0, 0, 0);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  // A negative colour means that none is known, and then neither the text nor its underline is
  // drawn. ETO_CLIPPED keeps long text inside the client area.
  if (r->text >= 0) ExtTextOut(dc, x, y, ETO_CLIPPED, &client, text, static_cast<UINT>(n), nullptr);
  const int baseline = y + tm.tmHeight;
  // The underline is drawn by hand, just below the text cell, and only if the text has room above
  // and below. With a client height of 40 and a font height of 20 the text starts at 10 and the
  // line lies on row 30.
  if ((r->attributes & kFontSampleUnderline) && !normal && y > 0 && baseline < client.bottom && r->text >= 0) {
    const HPEN pen = CreatePen(PS_SOLID, 1, colour);
    if (pen != 0) {
      const HGDIOBJ oldPen = SelectObject(dc, pen);
      const int right = std::min<int>(x + extent.cx, client.right + 1);
      MoveTo(dc, x, baseline);
      LineTo(dc, right, baseline);
      if (r->underlineStyle == 1 || r->underlineStyle == 2) {
        // Underline style 1 puts the second line two rows down and leaves a gap, giving a double
        // line. Style 2 puts it on the very next row, which looks like one thick line.
        const int second = baseline + (r->underlineStyle == 1 ? 2 : 1);
        MoveTo(dc, x, second);
        LineTo(dc, right, second);
      }
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    } else {
      ReportNoObject();
    }
  }
  SelectObject(dc, old);
  FontRelease(font);
}

// ---------------------------------------------------------------- number sample

int NumSampleCodeUpdate(DlgControl* c, NumSampleRecord* r) {
  const uint16_t before = r->format;
  const int16_t beforePosition = r->position;
  int p = Selection(DlgLinkedElement(c, 0));
  if (p < 0) {
    r->position = -1;
    return beforePosition != -1 ? 1 : 0;
  }
  r->format = static_cast<uint16_t>(r->format & 0xFF00);
  // In a chart the selection counts from one entry further on, so it is shifted here and the rest
  // of the arithmetic serves both kinds of list.
  if (MainIndex() == kMainChart) ++p;
  if (p == 2) {
    // Dates and times of the fixed sample show the text of the list item itself, so it is copied
    // into the record here for NumSampleDraw.
    if (!r->fromCell) ItemText(DlgLinkedElement(c, 4), r->dateSelection, r->text, sizeof r->text);
    // List entry 2 stands for all dates and entry 3 for all times, each spread over its own run of
    // codes. The fourth date, selection 3, becomes position 14, and the third time, selection 2,
    // becomes 18.
    p = 11 + r->dateSelection;
  } else if (p == 3) {
    if (!r->fromCell) ItemText(DlgLinkedElement(c, 5), r->timeSelection, r->text, sizeof r->text);
    p = 16 + r->timeSelection;
  } else if (p > 3) {
    // Entries after the date and time lines close the gap these two leave: entry 4 becomes
    // position 2, entry 5 becomes 3.
    p -= 2;
  }
  // Keeps an index past the end from reaching the code table, and treats it like no selection.
  if (p >= kNumSampleCodes) {
    r->position = -1;
    return 1;
  }
  const uint16_t code = kNumSampleCodeTable[p];
  r->format = static_cast<uint16_t>(r->format | code);
  r->position = static_cast<int16_t>(p);
  if (!Special(code)) r->format = static_cast<uint16_t>(r->format | (r->decimals & 0x0F));
  return r->format != before || r->position != beforePosition ? 1 : 0;
}

int NumSampleDecimalsUpdate(DlgControl* c, NumSampleRecord* r) {
  // The fixed sample shows a list text from position 9 on, and decimal places don't change that.
  if (!r->fromCell && r->position >= 9) return 0;
  int places = 0;
  // A missing field, an empty or unreadable text and a negative number all count as no decimals.
  if (!ParseInt(FieldText(DlgLinkedElement(c, 1)), &places) || places < 0) places = 0;
  // Held to 15 because the format has four bits for it; an entry of 20 gives 15. The number is
  // remembered even if the present code has no use for it, and NumSampleCodeUpdate merges it in
  // when such a code is chosen later.
  r->decimals = static_cast<uint16_t>(std::min(places, 15));
  if (r->position < 0 || Special(r->format & 0x7F)) return 0;
  const uint16_t before = r->format;
  r->format = static_cast<uint16_t>((r->format & ~0x0F) | (r->decimals & 0x0F));
  return r->format != before ? 1 : 0;
}

int NumSampleParensUpdate(DlgControl* c, NumSampleRecord* r) {
  const uint16_t before = r->format;
  if (Checked(DlgLinkedElement(c, 2))) r->format = static_cast<uint16_t>(r->format | kFmtParentheses);
  else r->format = static_cast<uint16_t>(r->format & ~kFmtParentheses);
  return r->format != before ? 1 : 0;
}

int NumSampleUpdate(DlgControl* c, NumSampleRecord* r, uint16_t item) {
  int changed = 0;
  switch (item) {
    case 0:
      // The results are joined with |= so that all three steps run even after the first has
      // reported a change. The decimals step needs the position that the code step has just set.
      changed |= NumSampleCodeUpdate(c, r);
      changed |= NumSampleDecimalsUpdate(c, r);
      changed |= NumSampleParensUpdate(c, r);
      break;
    case 1:
      changed |= NumSampleDecimalsUpdate(c, r);
      break;
    case 2:
      changed |= NumSampleParensUpdate(c, r);
      break;
    case 3: {
      const int currency = Selection(DlgLinkedElement(c, 3));
      r->currency = static_cast<uint8_t>(currency >= 0 ? NumFormatListLookup(1, currency) : 0);
      // Reported as changed without a comparison, since the currency isn't part of the format word
      // that the other steps compare.
      changed = 1;
      NumSampleCodeUpdate(c, r);
      NumSampleDecimalsUpdate(c, r);
      break;
    }
    case 4:
      r->dateSelection = static_cast<uint8_t>(std::max(0, Selection(DlgLinkedElement(c, 4))));
      changed = 1;
      // The position contains the date selection, so the code has to be worked out again after the
      // new selection is stored.
      NumSampleCodeUpdate(c, r);
      break;
    case 5:
      r->timeSelection = static_cast<uint8_t>(std::max(0, Selection(DlgLinkedElement(c, 5))));
      changed = 1;
      NumSampleCodeUpdate(c, r);
      break;
    default:
      break;
  }
  return changed;
}

// Makes the sample's text and shows it centred. With `painting` set it always draws; after a mere
// update it stops if the text is the same as before, which avoids flicker.
void NumSampleDraw(DlgControl* c, NumSampleRecord* r, HDC dc, int painting) {
  const HWND w = c->window;
  const RECT client = ClientOf(w);
  const uint16_t code = r->format & 0x7F;
  if (r->position < 0 || code == kNumFmtHidden) {
    SampleBackgroundFill(dc, &client);
    // The stored text is cleared along with the picture, so that the next update can't find an
    // equal text and skip its drawing.
    r->text[0] = 0;
    return;
  }
  char made[kFormatBufferMax] = "";
  bool itemText = false;
  if (r->fromCell) {
    CursorCellFormatText(made, r->format, kSampleWidth, 0);
  } else if (r->position < 9) {
    IntFormatText(made, r->fixed, r->format, r->currency);
  } else {
    // Copies the whole stored field, so kFormatBufferMax must not be smaller than the record's
    // text field.
    std::memcpy(made, r->text, sizeof r->text);
    made[sizeof r->text - 1] = 0;
    itemText = true;
  }
  Trim(made);
  if (made[0] == 0) {
    SampleBackgroundFill(dc, &client);
    r->text[0] = 0;
    return;
  }
  if (!itemText) {
    // The stored text was trimmed before it was saved, so the comparison has to come after Trim.
    if (!painting && std::strncmp(made, r->text, sizeof r->text) == 0) return;
    std::strncpy(r->text, made, sizeof r->text - 1);
    r->text[sizeof r->text - 1] = 0;
  }
  char shown[kFormatBufferMax] = "";
  TextMbcsToAnsi(made, shown, sizeof shown);
  SampleBackgroundFill(dc, &client);
  const HFONT font = HelvFont(dc, 8, 0);
  if (font == 0) {
    ReportNoObject();
    return;
  }
  const HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT area = client;
  DrawText(dc, shown, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  FontRelease(font);
}

// ---------------------------------------------------------------- cell sample

void CellSampleGridInit(CellSampleRecord* r) {
  int16_t shown = 0;
  if (PropertyGet(kPropGrid, kDesigGrid, &shown, sizeof shown) != 0) shown = 0;
  r->gridShown = shown != 0 ? 1 : 0;
  r->gridColour = -1;
  if (r->gridShown) {
    int16_t colour = 0;
    if (PropertyGet(kPropGridColour, kDesigGridColour, &colour, sizeof colour) != 0) colour = 0;
    r->gridColour = static_cast<int32_t>(PaletteColorGet(colour));
  }
}

// Sets or clears the flag of one check box and, for a border box, also its style and colour.
// Returns 1 if anything visible changed.
int CellSampleFlagsUpdate(DlgControl* c, CellSampleRecord* r, uint16_t item) {
  const uint8_t flag = FlagOf(item);
  if (flag == 0) return 0;
  const bool on = Checked(DlgLinkedElement(c, item));
  const uint8_t before = r->flags;
  r->flags = static_cast<uint8_t>(on ? (r->flags | flag) : (r->flags & ~flag));
  int changed = r->flags != before ? 1 : 0;
  if (SidePair* pair = SideOf(r, item)) {
    // An unchecked side goes back to style 0. CellSampleDraw relies on this, since it compares
    // both sides of a middle line even if just one is switched on, and style 0 then loses.
    SidePair now{0, 0};
    if (on) {
      now = SidePairGet(c, item);
      // A side box that holds no style of its own stands for the plain
      // single line its command gives.
      if (now.style == 0) now.style = 1;
    }
    if (now.style != pair->style || now.colour != pair->colour) changed = 1;
    *pair = now;
  }
  return changed;
}

// Reads one linked control into the record and returns 1 only if the sample needs a redraw. Items
// it doesn't know return 0.
int CellSampleUpdate(DlgControl* c, CellSampleRecord* r, uint16_t item) {
  auto set = [](int32_t* field, int32_t value) {
    const bool changed = *field != value;
    *field = value;
    return changed ? 1 : 0;
  };
  switch (item) {
    case 0: return set(&r->background, ColourOr(c, 0, SheetBackgroundColor()));
    case 1: {
      DlgControl* linked = DlgLinkedElement(c, 1);
      // Without a pattern control the cells show their plain background.
      const int pattern = linked == nullptr ? 2 : static_cast<int16_t>(Ask(linked, kMsgColourOf));
      // All negative answers are stored as -1; CellSampleDraw then leaves the cells out and draws
      // at most the frame.
      const int16_t value = static_cast<int16_t>(pattern < 0 ? -1 : pattern);
      const bool changed = value != r->pattern;
      r->pattern = value;
      return changed ? 1 : 0;
    }
    case 2: return set(&r->patternColour, ColourOr(c, 2, kPaletteBlack));
    case 3: return set(&r->text, ColourOr(c, 3, SheetTextColor()));
    case 4: case 5: case 6: case 7: case 8: case 9: case 12:
      return CellSampleFlagsUpdate(c, r, item);
    case 13: case 14: {
      const auto v = static_cast<uint8_t>(Ask(DlgLinkedElement(c, item), kMsgColourOf));
      uint8_t& field = item == 13 ? r->frameStyle : r->frameColour;
      const bool changed = field != v;
      field = v;
      // A new frame style or colour is stored at any time, but it calls for a redraw only while
      // the frame is switched on.
      return changed && (r->flags & kCellSampleFrame) ? 1 : 0;
    }
    default:
      return 0;
  }
}

// Draws a block of two by two cells: pattern, grid lines, borders and then two texts in the
// left-hand cells, with an optional frame round the block. The order matters, since each layer
// covers parts of the one before.
void CellSampleDraw(DlgControl* c, CellSampleRecord* r, HDC dc) {
  RECT box = ClientOf(c->window);
  box.right = static_cast<int16_t>(box.right + 1);
  box.bottom = static_cast<int16_t>(box.bottom + 1);
  const bool frame = (r->flags & kCellSampleFrame) != 0;
  if (frame) {
    SampleBackgroundFill(dc, &box);
    SampleRectGrow(&box, -kFrameMargin, -kFrameMargin);
  } else {
    SetBkMode(dc, TRANSPARENT);
  }
  if (r->pattern >= 0 && r->patternColour >= 0 && r->background >= 0) {
    const HBRUSH brush = PatternBrushCreate(r->pattern, static_cast<COLORREF>(r->patternColour),
                                            static_cast<COLORREF>(r->background));
    if (brush == 0) {
      ReportNoObject();
      return;
    }
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    // A rectangle's right and bottom lie one past its last pixel, while lines need the last pixel
    // itself. The later "+ 1" on line ends is there because LineTo leaves out its end point.
    const int left = box.left, top = box.top, right = box.right - 1, bottom = box.bottom - 1;
    const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
    const uint8_t f = r->flags;
    const bool outline = (f & kCellSampleOutline) != 0;
    const bool hasTop = (f & kCellSampleTop) != 0, hasBottom = (f & kCellSampleBottom) != 0;
    const bool hasLeft = (f & kCellSampleLeft) != 0, hasRight = (f & kCellSampleRight) != 0;
    if (r->gridShown && r->gridColour >= 0) {
      const HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(r->gridColour));
      if (pen != 0) {
        const HGDIOBJ old = SelectObject(dc, pen);
        auto line = [&](int x0, int y0, int x1, int y1) {
          MoveTo(dc, x0, y0);
          LineTo(dc, x1, y1);
        };
        // A grid line is drawn only where no border will lie. The middle lines give way to the
        // cell sides, and the outer ones give way to their side or to the outline.
        if (!hasTop && !hasBottom) line(left, midY, right + 1, midY);
        if (!hasLeft && !hasRight) line(midX, top, midX, bottom + 1);
        if (!hasTop && !outline) line(left, top, right + 1, top);
        if (!hasBottom && !outline) line(left, bottom, right + 1, bottom);
        if (!hasLeft && !outline) line(left, top, left, bottom + 1);
        if (!hasRight && !outline) line(right, top, right, bottom + 1);
        SelectObject(dc, old);
        DeleteObject(pen);
      } else {
        ReportNoObject();
      }
    }
    const SidePair none{0, 0};
    // If a side and the outline both apply to an outer edge the heavier is drawn; if only one
    // applies, that one. With neither, style 0 stands for "no edge" and is skipped below.
    const SidePair eTop = hasTop ? (outline ? Heavier(r->top, r->outline) : r->top) : (outline ? r->outline : none);
    const SidePair eBottom =
        hasBottom ? (outline ? Heavier(r->bottom, r->outline) : r->bottom) : (outline ? r->outline : none);
    const SidePair eLeft = hasLeft ? (outline ? Heavier(r->left, r->outline) : r->left) : (outline ? r->outline : none);
    const SidePair eRight =
        hasRight ? (outline ? Heavier(r->right, r->outline) : r->right) : (outline ? r->outline : none);
    // Double and thick horizontal lines take the corners; the vertical ones
    // run between them.
    const int inTop = eTop.style != 0 ? Thickness(eTop) : 0;
    const int inBottom = eBottom.style != 0 ? Thickness(eBottom) : 0;
    if (hasTop || hasBottom) {
      // The line between the rows is the bottom of the upper cells and the top of the lower ones
      // at once, so the heavier of the two is drawn.
      const SidePair mid = Heavier(r->top, r->bottom);
      // A double line is three pixels thick, so it starts one pixel early to keep its gap on the
      // middle.
      const int y = mid.style == 2 ? midY - 1 : midY;
      EdgeDraw(dc, r, mid, left, y, right + 1, y, false);
    }
    if (hasLeft || hasRight) {
      const SidePair mid = Heavier(r->left, r->right);
      const int x = mid.style == 2 ? midX - 1 : midX;
      // With top 0, bottom 40, a double line above and a single one below, the vertical lines run
      // from row 3 up to but not including row 40, and meet the horizontal ones without
      // overlapping.
      EdgeDraw(dc, r, mid, x, top + inTop, x, bottom + 1 - inBottom, true);
    }
    if (eTop.style != 0) EdgeDraw(dc, r, eTop, left, top, right + 1, top, false);
    if (eBottom.style != 0) EdgeDraw(dc, r, eBottom, left, bottom - inBottom + 1, right + 1, bottom - inBottom + 1, false);
    if (eLeft.style != 0) EdgeDraw(dc, r, eLeft, left, top + inTop, left, bottom + 1 - inBottom, true);
    if (eRight.style != 0) {
      // Moves the start inward so that the whole thickness ends on the last column: a double line
      // starts two columns before `right`.
      const int x = right - Thickness(eRight) + 1;
      EdgeDraw(dc, r, eRight, x, top + inTop, x, bottom + 1 - inBottom, true);
    }
    if (r->text >= 0) {
      TextLoad(kTextSample1, r->text1, sizeof r->text1);
      TextLoad(kTextSample2, r->text2, sizeof r->text2);
      const HFONT font = TabFontGet();
      const HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
      SetBkMode(dc, TRANSPARENT);
      const RECT upper{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(midX),
                       static_cast<int16_t>(midY)};
      const RECT lower{static_cast<int16_t>(left), static_cast<int16_t>(midY), static_cast<int16_t>(midX),
                       static_cast<int16_t>(bottom)};
      CellTextDraw(dc, r, lower, r->text2, static_cast<COLORREF>(r->text));
      // Only the upper text turns red for this flag; the lower one keeps the chosen text colour.
      const COLORREF first = (r->flags & kCellSampleNegativeRed) ? RGB(255, 0, 0) : static_cast<COLORREF>(r->text);
      CellTextDraw(dc, r, upper, r->text1, first);
      if (font != 0) SelectObject(dc, old);
    }
  }
  if (frame) {
    // Undoes the inset made before the cells were drawn, so the frame is placed by the full client
    // area.
    SampleRectGrow(&box, kFrameMargin, kFrameMargin);
    const HPEN pen = CreatePen(PS_SOLID, 2, PaletteColorGet(r->frameColour));
    if (pen != 0) {
      const HGDIOBJ old = SelectObject(dc, pen);
      // Rectangle fills its inside with the current brush, and without the null brush it would
      // paint over the cells just drawn.
      const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
      SelectObject(dc, oldBrush);
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
}

// ---------------------------------------------------------------- swatch

int SwatchValuesLoad(DlgControl* c, SwatchRecord* r, int mask, int selecting) {
  if (mask & 4) r->background = LinkedColorGet(c, 4);
  DlgControl* holder = DlgLinkedElement(c, 0);
  int colourIndex = 0;
  if (mask & 3) {
    // While `fromHolder` is set the holder's stored values are taken. When the user selects the
    // swatch, or after that flag is cleared, the lists decide and their values are written back to
    // the holder.
    if (r->fromHolder && !selecting) {
      r->style = static_cast<uint8_t>(Ask(holder, kMsgWordGet, 0));
      colourIndex = static_cast<uint8_t>(Ask(holder, kMsgWordGet, 1));
    } else {
      DlgControl* styles = DlgLinkedElement(c, 1);
      if (mask & 1) {
        const auto s = static_cast<int16_t>(
            styles != nullptr ? DlgClassCall(kClassList, styles, OwnerOf(styles), kMsgListSelection, 0, 0, 0) : -1);
        char text[kListTextBuffer] = "";
        if (s >= 0)
          DlgClassCall(kClassList, styles, OwnerOf(styles), kMsgListText, 0, static_cast<uint16_t>(s),
                       reinterpret_cast<LPARAM>(text));
        // The first byte of the style item's text is itself the style number. With nothing
        // selected the text is empty and the style is 0, which draws no line.
        r->style = static_cast<uint8_t>(text[0]);
      }
      // If only the style changed, the colour comes from the holder, so the colour list's present
      // selection doesn't slip in.
      colourIndex = (mask & 2) ? std::max(0, Selection(DlgLinkedElement(c, 2)))
                               : static_cast<uint8_t>(Ask(holder, kMsgWordGet, 1));
      Ask(holder, kMsgWordSet, 0, r->style);
      Ask(holder, kMsgWordSet, 1, colourIndex);
    }
    r->colour = static_cast<int32_t>(LineColorRgb(colourIndex));
  }
  if (selecting) {
    Ask(holder, kDlgFocusIn, 0, reinterpret_cast<LPARAM>(holder));
    Ask(DlgLinkedElement(c, 2), kMsgPartner, 0, reinterpret_cast<LPARAM>(c));
    Ask(DlgLinkedElement(c, 1), kMsgPartner, 0, reinterpret_cast<LPARAM>(c));
  } else {
    // The holder serves as the source just once; later loads read the lists.
    r->fromHolder = 0;
  }
  r->loaded = 1;
  // A new background alone doesn't alter the chosen line, so the controls that depend on it aren't
  // triggered.
  if (mask != 4) TriggersFire(c);
  return 0;
}

void SwatchHighlight(SwatchRecord* r, HDC dc, int on) {
  RECT inner = SwatchRect(r);
  SampleRectGrow(&inner, -1, -1);
  // Turning the highlight off paints the same one-pixel frame in the swatch's background colour,
  // so nothing else has to be redrawn.
  const COLORREF colour = on ? RGB(0, 0, 0) : (r->background >= 0 ? static_cast<COLORREF>(r->background) : RGB(255, 255, 255));
  const HBRUSH brush = CreateSolidBrush(colour);
  if (brush == 0) return;
  FrameRect(dc, &inner, brush);
  DeleteObject(brush);
  r->highlighted = on ? 1 : 0;
}

void SwatchDraw(DlgControl* c, SwatchRecord* r, HDC dc) {
  (void)c;
  RECT box = SwatchRect(r);
  if (box.right <= box.left || box.bottom <= box.top) return;
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT inside = box;
  SampleRectGrow(&inside, -1, -1);
  const COLORREF back = r->background >= 0 ? static_cast<COLORREF>(r->background) : RGB(255, 255, 255);
  const HBRUSH brush = PatternBrushCreate(2, back, back);
  if (brush != 0) {
    FillRect(dc, &inside, brush);
    DeleteObject(brush);
  }
  // The highlight comes after the fill, which would otherwise cover it.
  if (r->selected) SwatchHighlight(r, dc, 1);
  RECT line = box;
  // Three pixels inward keep the sample line clear of both the black border and the highlight
  // frame.
  SampleRectGrow(&line, -3, -3);
  // Style 0 means no line, but LineStyleDraw would answer it with an error, so it is tested first.
  if (r->style != 0 &&
      LineStyleDraw(dc, &line, r->style, static_cast<COLORREF>(r->colour), back, 0, 1) != 0)
    ReportError();
}

// Handles a click like a push button: pressing highlights and captures the mouse, moving shows
// whether a release would count, and a release inside selects the swatch. An already selected
// swatch ignores the press.
void SwatchMouse(DlgControl* c, HWND w, UINT message, LPARAM point) {
  auto* r = static_cast<SwatchRecord*>(StaticRecordOf(w));
  if (r == nullptr) return;
  switch (message) {
    case WM_LBUTTONDOWN:
      if (r->selected) return;
      DrawNow(w, [&](HDC dc) { SwatchHighlight(r, dc, 1); });
      // The capture makes sure that the release arrives here even if the mouse has left the
      // window; otherwise `pressed` would stay set.
      SetCapture(w);
      r->pressed = 1;
      return;
    case WM_MOUSEMOVE:
      if (!r->pressed) return;
      DrawNow(w, [&](HDC dc) { SwatchHighlight(r, dc, Inside(r, point) ? 1 : 0); });
      return;
    case WM_LBUTTONUP: {
      if (!r->pressed) return;
      r->pressed = 0;
      ReleaseCapture();
      if (Inside(r, point) && !r->selected) {
        // Set before the load, which sends messages and fires triggers: a select request that
        // comes back meanwhile finds the swatch selected, and SwatchSelect returns at once.
        r->selected = 1;
        SwatchValuesLoad(c, r, 7, 1);
        r->fromHolder = 0;
        InvalidateRect(w, nullptr, FALSE);
      } else {
        // Released outside, so the highlight goes back to what the selection state calls for.
        DrawNow(w, [&](HDC dc) { SwatchHighlight(r, dc, r->selected ? 1 : 0); });
      }
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------- gallery and orientation

void GalleryPreviewPaint(DlgControl* c, HDC dc) {
  if (g_gallery == 0) {
    char path[260] = "";
    ModulePathDir(path, sizeof path);
    std::string full = path;
    if (!full.empty() && full.back() != '\\' && full.back() != '/') full += '\\';
    full += kGalleryLibrary;
    const HINSTANCE lib = LoadLibrary(full.c_str());
    // LoadLibrary reports errors as values below 32, which must not be kept as a handle.
    g_gallery = static_cast<uint16_t>(lib) < 32 ? 0 : lib;
    if (g_gallery == 0) return;
  }
  DlgControl* list = DlgLinkedElement(c, 0);
  const auto s = static_cast<int16_t>(Ask(list, kMsgListSelection));
  if (s < 0) return;
  // Resources are numbered from 1 and list items from 0, so the first item shows bitmap 1.
  const HBITMAP picture = LoadBitmap(g_gallery, MAKEINTRESOURCE(s + 1));
  if (picture == 0) {
    ReportNoObject();
    return;
  }
  BITMAP info{};
  GetObject(picture, sizeof info, &info);
  RECT screen{};
  GetWindowRect(c->window, &screen);
  const int w = screen.right - screen.left, h = screen.bottom - screen.top;
  const HDC memory = CreateCompatibleDC(dc);
  if (memory == 0) {
    DeleteObject(picture);
    ReportNoObject();
    return;
  }
  const HGDIOBJ old = SelectObject(memory, picture);
  // A picture too large in either direction is stretched to fill the window, without regard to its
  // proportions. One that fits is centred at its own size.
  if (w < info.bmWidth || h < info.bmHeight) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, w, h, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  } else {
    BitBlt(dc, (w - info.bmWidth) / 2, (h - info.bmHeight) / 2, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
}

// Frees the bitmaps, labels and font that the drawing keeps in the record. Each field is set back
// to empty, which OrientSampleDraw takes as "load again".
void OrientSampleRelease(OrientSampleRecord* r) {
  // The record is packed: its fields are reached by index, never bound by reference.
  for (size_t i = 0; i < 2; ++i) {
    if (r->pages[i] != 0) DeleteObject(r->pages[i]);
    r->pages[i] = 0;
    DlgBlockFree(r->labels[i]);
    r->labels[i] = nullptr;
  }
  if (r->labelFont != 0) DeleteObject(r->labelFont);
  r->labelFont = 0;
}

// Draws the page picture for the selection, 0 or 1, with one label above it and the other running
// up its left side. Bitmaps, labels and the turned font are made when first needed and kept in the
// record.
void OrientSampleDraw(DlgControl* c, OrientSampleRecord* r, HDC dc) {
  const RECT client = ClientOf(c->window);
  SampleBackgroundFill(dc, &client);
  const int s = r->selection;
  if (s != 0 && s != 1) return;
  if (r->pages[s] == 0) r->pages[s] = LoadBitmap(ResourceModule(), MAKEINTRESOURCE(kBitmapPages + s));
  if (r->pages[s] == 0) {
    ReportNoObject();
    return;
  }
  const uint16_t ids[2] = {kTextPortrait, kTextLandscape};
  for (int i = 0; i < 2; ++i) {
    if (r->labels[i] != nullptr) continue;
    char text[64] = "";
    StringResLoad(ResourceModule(), ids[i], text, sizeof text);
    // If the block can't be had the label stays null; it is left out of this paint and tried again
    // at the next.
    r->labels[i] = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(std::strlen(text) + 1)));
    if (r->labels[i] != nullptr) std::strcpy(r->labels[i], text);
  }
  if (r->labelFont == 0) {
    FontDescription d{};
    if (const FontDescription* base = FontRecordById(0)) d = *base;
    d.size = 8;
    d.secondSize = 0;
    // 900 tenths of a degree turn the text a quarter, so that it reads upward.
    d.escapement = 900;
    d.orientation = 900;
    std::memset(d.face, 0, sizeof d.face);
    std::strncpy(d.face, "Helvetica", sizeof d.face - 1);
    int failed = 0;
    const HFONT f = FontCreateFromDesc(&d, dc, &failed);
    r->labelFont = failed != 0 ? 0 : f;
  }
  const HFONT face = TabFontGet();
  const HGDIOBJ old = face != 0 ? SelectObject(dc, face) : 0;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int h = tm.tmHeight;
  BITMAP info{};
  GetObject(r->pages[s], sizeof info, &info);
  // One line height is kept free at the left and top for the labels, and the rest is shared
  // evenly. With a width of 200, a height of 12 and a bitmap 100 wide, dx is 44 and the picture
  // starts at 56. A picture too large starts right after the label strip.
  const int dx = std::max(0, (client.right - h - info.bmWidth) / 2);
  const int dy = std::max(0, (client.bottom - h - info.bmHeight) / 2);
  const int x = h + dx, y = h + dy;
  BitmapAt(dc, r->pages[s], x, y, info.bmWidth, info.bmHeight);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  // The selected orientation's name goes across the top, and the other's up the side.
  const char* across = r->labels[s == 0 ? 0 : 1];
  const char* upward = r->labels[s == 0 ? 1 : 0];
  if (across != nullptr) {
    const int n = static_cast<int>(std::strlen(across));
    SIZE extent{};
    GetTextExtentPoint(dc, across, n, &extent);
    const int indent = info.bmWidth / 5;
    const int room = info.bmWidth - indent;
    // The label is centred over the right four fifths of the picture. For a picture 100 wide the
    // indent is 20 and the room 80, so a label of 50 starts 35 from the picture's left edge; one
    // that doesn't fit starts at the indent.
    const int at = x + indent + (extent.cx < room ? (room - extent.cx) / 2 : 0);
    TextOut(dc, at, y - h, across, n);
  }
  if (upward != nullptr && r->labelFont != 0) {
    const HGDIOBJ was = SelectObject(dc, r->labelFont);
    // Turned text grows upward from its starting point, so it begins near the picture's lower
    // edge.
    TextOut(dc, x - h, y + info.bmHeight - 2, upward, static_cast<int>(std::strlen(upward)));
    SelectObject(dc, was);
  }
  if (face != 0) SelectObject(dc, old);
}

// ---------------------------------------------------------------- paint and update

void SamplePaint(DlgControl* c, HWND w, HDC dc, const RECT* paint) {
  const uint16_t kind = SampleKindOf(c);
  void* record = StaticRecordOf(w);
  switch (kind) {
    case kSampleFont: {
      auto* r = static_cast<FontSampleRecord*>(record);
      if (r == nullptr) return;
      if (!r->initialised) {
        // The full read always returns 0, so the flag is set here and the drawing follows
        // regardless.
        FontSampleUpdate(c, r, kSampleReadAll);
        r->initialised = 1;
      }
      FontSampleDraw(c, r, dc);
      return;
    }
    case kSampleNumber: {
      auto* r = static_cast<NumSampleRecord*>(record);
      if (r == nullptr) return;
      if (!r->initialised) NumSampleFirst(c, r);
      NumSampleDraw(c, r, dc, 1);
      return;
    }
    case kSampleCell: {
      auto* r = static_cast<CellSampleRecord*>(record);
      if (r == nullptr) return;
      if (!r->initialised) CellSampleFirst(c, r);
      CellSampleDraw(c, r, dc);
      return;
    }
    case kSampleSwatch: {
      auto* r = static_cast<SwatchRecord*>(record);
      if (r == nullptr) return;
      // The swatch's rectangle is taken once from the client area. Highlighting and mouse tests
      // work from this stored copy, not from the window.
      if (!r->rectKnown && paint != nullptr) {
        const RECT client = ClientOf(w);
        r->rect[0] = client.left;
        r->rect[1] = client.top;
        r->rect[2] = client.right;
        r->rect[3] = client.bottom;
        r->rectKnown = 1;
      }
      if (!r->loaded) SwatchValuesLoad(c, r, 7, 0);
      SwatchDraw(c, r, dc);
      return;
    }
    case kSampleGallery:
      GalleryPreviewPaint(c, dc);
      return;
    case kSampleOrientation: {
      auto* r = static_cast<OrientSampleRecord*>(record);
      if (r == nullptr) return;
      if (!r->initialised) {
        DlgControl* list = DlgLinkedElement(c, 0);
        r->selection = static_cast<int16_t>(
            list != nullptr ? DlgClassCall(kClassList, list, OwnerOf(list), kMsgListSelection, 0, 0, 0) : -1);
        r->initialised = 1;
      }
      OrientSampleDraw(c, r, dc);
      return;
    }
    case kSampleObject: case kSampleLine: case kSampleLineMarker: {
      const RECT client = ClientOf(w);
      SampleBackgroundFill(dc, &client);
      return;
    }
    default:
      if (const uint16_t id = PictureId(kind)) PictureDraw(w, dc, id);
      return;
  }
}

// Called when linked control `item` has changed: the record is updated, and the sample is redrawn
// only if that made a difference.
void SampleLinkedChanged(DlgControl* c, HWND w, uint16_t item) {
  const uint16_t kind = SampleKindOf(c);
  void* record = StaticRecordOf(w);
  if (record == nullptr) return;
  switch (kind) {
    case kSampleFont: {
      auto* r = static_cast<FontSampleRecord*>(record);
      // Before the first paint there is nothing to update, because that paint reads all the
      // controls itself. The number and cell samples below do the same.
      if (!r->initialised) return;
      if (FontSampleUpdate(c, r, item)) DrawNow(w, [&](HDC dc) { FontSampleDraw(c, r, dc); });
      return;
    }
    case kSampleNumber: {
      auto* r = static_cast<NumSampleRecord*>(record);
      if (!r->initialised) return;
      // Passing 0 for `painting` lets the draw routine skip its work if the new format gives the
      // same text.
      if (NumSampleUpdate(c, r, item)) DrawNow(w, [&](HDC dc) { NumSampleDraw(c, r, dc, 0); });
      return;
    }
    case kSampleCell: {
      auto* r = static_cast<CellSampleRecord*>(record);
      if (!r->initialised) return;
      if (CellSampleUpdate(c, r, item)) DrawNow(w, [&](HDC dc) { CellSampleDraw(c, r, dc); });
      return;
    }
    case kSampleSwatch: {
      auto* r = static_cast<SwatchRecord*>(record);
      switch (item) {
        case 0:
          // For a swatch, item 0 means that it loses the selection and 5 that it gains it; the
          // highlight is changed in place without a full repaint.
          r->selected = 0;
          if (r->rectKnown) DrawNow(w, [&](HDC dc) { SwatchHighlight(r, dc, 0); });
          return;
        case 3:
          InvalidateRect(w, nullptr, FALSE);
          return;
        case 5:
          SwatchSelect(c, w, r);
          return;
        case 1: case 2: case 4:
          // The item number serves directly as the mask, since linked controls 1, 2 and 4 are the
          // style, colour and background and their mask bits have the same values.
          SwatchValuesLoad(c, r, item, 0);
          InvalidateRect(w, nullptr, FALSE);
          return;
        default:
          return;
      }
    }
    case kSampleOrientation: {
      auto* r = static_cast<OrientSampleRecord*>(record);
      DlgControl* list = DlgLinkedElement(c, 0);
      const auto s = static_cast<int16_t>(
          list != nullptr ? DlgClassCall(kClassList, list, OwnerOf(list), kMsgListSelection, 0, 0, 0) : -1);
      if (s != r->selection) {
        r->selection = s;
        DrawNow(w, [&](HDC dc) { OrientSampleDraw(c, r, dc); });
      }
      return;
    }
    default:
      return;
  }
}
