// The palette pop-up (class 31): a combo box whose face shows the chosen
// colour, fill pattern or frame style and whose drop-down list is replaced,
// while it is open, by a grid of samples that the mouse and the keys move
// a blinking outline over. Whatever the pop-up does not handle itself goes
// to the combo box (class 17).
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "commands.h"
#include "devops.h"
#include "dlgmgr.h"
#include "error.h"
#include "gim_internal.h"
#include "gimcombo.h"
#include "gimstatic.h"
#include "ifstart.h"
#include "wincontext.h"

namespace {

// Layers a grid of samples over the list window of a combo box and keeps the picked value in step
// with the combo class. Each kind has one shared layout and picture in g_class, made at class
// start and at first opening; each control has a PaletteRecord with its own copy of the layout.
// Drawing the list's item leads PaletteWindowProc to GridOpen, which puts GridWindowProc in front
// of the list's procedure until the list is hidden. Mouse and keys both change the cell through
// Move, and Notify then passes the value on.
constexpr int32_t kNoMemory = -1;
constexpr int32_t kRegisterFailed = -500;
constexpr uint16_t kMsgNoWindow = 9469;
constexpr uint16_t kMsgElementOf = 2045;
constexpr uint16_t kTextLabel = 322, kTextNone = 151;
constexpr int kLabelMax = 64;
// Room in each window for the control's reference, a long at ComboElementIndex(), and the list's
// handle, a word four bytes further on.
constexpr int kExtraBytes = 6;
constexpr UINT kBlinkTimer = 1;
constexpr UINT kBlinkMs = 350;
constexpr uint16_t kTouched = 0x0001;
constexpr uint16_t kNoteFocus = 3;
constexpr uint16_t kDropDownNote = 7;
constexpr int kLineColours = 16, kPaletteCells = 272, kColourRowsDrawn = 17;
constexpr uint16_t kKeyHome = 6145, kKeyEnd = 6147, kKeySpace = 32;
constexpr int kLabelPoints = 8;
constexpr const char* kLabelFace = "Arial";
constexpr const char* kFramesFile = "DFRAMES.BMP";
constexpr const char* kListProperty = "ID";
constexpr int kFrameTiles = 16;

enum LayoutSlot { kSlotColours, kSlotPatterns, kSlotFrames, kSlots };

// State shared by the controls of this class. The pictures in layouts are owned here: ClassStop
// deletes them, and Place deletes the pattern picture when it has to be remade. Records only
// borrow the handle.
struct PaletteClass {
  bool started = false;
  bool registered = false;
  WNDPROC systemProc = nullptr;
  PaletteLayout layouts[kSlots] = {};
};
PaletteClass g_class;

// The procedure each grid's list window had before the grid took it over.
std::unordered_map<HWND, WNDPROC> g_listBefore;

// Any kind that is neither colours nor patterns lands in the frames slot, so the index stays
// within layouts.
int Slot(uint8_t kind) { return kind == kPaletteColours ? kSlotColours : kind == kPalettePatterns ? kSlotPatterns : kSlotFrames; }
uint8_t KindOf(const DlgControl* c) { return static_cast<uint8_t>(c->styleA >> 24); }
bool Colours(uint8_t kind) { return kind == kPaletteColours; }
bool Patterns(uint8_t kind) { return kind == kPalettePatterns; }
bool Known(uint8_t kind) { return kind == kPaletteColours || kind == kPalettePatterns || kind == kPaletteFrames; }
int Step(int16_t border, int16_t cell) { return border + cell; }

void Failed() {
  SetErrorMessage(kMsgNoWindow, nullptr);
  if (ContextCurrent() != nullptr) ReportError();
}

// Turns dialog units into pixels for each kind. With base units of 8 by 16, the width is 8 * 80 /
// 4 = 160 and the colours' height 16 * 96 / 8 = 192, which gives colour cells of 10 by 10 before
// LayoutFit allows for the borders.
void LayoutsMake() {
  const DWORD units = GetDialogBaseUnits();
  const int bx = LOWORD(units), by = HIWORD(units);
  const int16_t border = static_cast<int16_t>(GetSystemMetrics(SM_CXBORDER));
  struct Shape {
    int16_t rows, columns, heightUnits;
  };
  // The colours count 18 rows although 17 are drawn; the height of the last one makes room for the
  // gap and for the line that LabelWrite fills.
  const Shape shapes[kSlots] = {{18, 16, 96}, {8, 8, 80}, {4, 4, 80}};
  for (int i = 0; i < kSlots; ++i) {
    PaletteLayout& l = g_class.layouts[i];
    l.rows = shapes[i].rows;
    l.columns = shapes[i].columns;
    l.width = static_cast<int16_t>(bx * 80 / 4);
    l.height = static_cast<int16_t>(by * shapes[i].heightUnits / 8);
    l.border = border;
    l.xOrigin = border;
    l.yOrigin = border;
    l.cellWidth = static_cast<int16_t>(l.width / l.columns);
    l.cellHeight = static_cast<int16_t>(l.height / l.rows);
    l.picture = 0;
    l.foreground = i == kSlotPatterns ? 255 : 0;
    l.background = 0;
    l.label = nullptr;
    l.contextAtPicture = 0;
  }
}

// Cells that leave no room for their borders lose a border's width; the
// grid then measures exactly its cells and borders.
void LayoutFit(PaletteLayout* l) {
  // Sixteen columns of 10 with a border of 1 need 176 pixels where 160 are at hand, so the cell
  // shrinks to 9 and the width becomes 16 * 10 = 160. A second call finds the size equal to the
  // need and changes nothing, which matters because a remade picture is fitted again.
  if (l->columns * l->cellWidth + l->columns * l->border > l->width) l->cellWidth = static_cast<int16_t>(l->cellWidth - l->border);
  if (l->rows * l->cellHeight + l->rows * l->border > l->height) l->cellHeight = static_cast<int16_t>(l->cellHeight - l->border);
  l->width = static_cast<int16_t>(l->columns * Step(l->border, l->cellWidth));
  l->height = static_cast<int16_t>(l->rows * Step(l->border, l->cellHeight));
}

int MainIndex() { return FrameRec() != nullptr ? FrameRec()->mainIndex : 0; }

// The gap under the line colours: the separator, twice the border and one pixel.
int PaletteRowsDown(const PaletteLayout* l) { return 2 * l->border + 1; }

void FramedCell(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void Separator(HDC dc, const PaletteLayout* l, int y) {
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveTo(dc, 0, y);
  LineTo(dc, l->columns * Step(l->border, l->cellWidth), y);
  SelectObject(dc, old);
}

// Draws the sixteen frame samples from a bitmap file beside the program into dc. It answers false
// when the file is absent, too short or not of the expected form, and PictureMake then drops the
// picture.
bool LoadFrames(HDC dc, const PaletteLayout* l) {
  char path[260] = {};
  // The sixteen bytes held back leave room for the file name and its ending zero after the longest
  // path.
  int n = GetModuleFileName(0, path, sizeof path - 16);
  while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/') --n;
  if (n <= 0) return false;
  std::snprintf(path + n, sizeof path - static_cast<size_t>(n), "%s", kFramesFile);
  const HFILE f = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (f == HFILE_ERROR) return false;
  std::vector<uint8_t> file;
  uint8_t chunk[4096];
  for (UINT got; (got = _lread(f, chunk, sizeof chunk)) > 0 && got != static_cast<UINT>(HFILE_ERROR);)
    file.insert(file.end(), chunk, chunk + got);
  _lclose(f);
  constexpr size_t kFileHeader = 14, kInfoHeader = 40;
  if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') return false;
  uint32_t bitsAt = 0;
  // The offset of the pixel bits stands at byte 10 of a bitmap file; it is copied out because that
  // position is not aligned for a 32-bit read.
  std::memcpy(&bitsAt, &file[10], 4);
  BITMAPINFOHEADER tile{};
  std::memcpy(&tile, &file[kFileHeader], sizeof tile);
  if (tile.biWidth <= 0 || tile.biHeight <= 0 || tile.biBitCount == 0 || bitsAt >= file.size()) return false;
  // Bitmap rows are padded to four bytes: 20 pixels of 4 bits are 80 bits, which round up to 3
  // words, or 12 bytes.
  const size_t rowBytes = ((static_cast<size_t>(tile.biWidth) * tile.biBitCount + 31) / 32) * 4;
  const size_t need = rowBytes * static_cast<size_t>(tile.biHeight) * kFrameTiles;
  // The subtraction cannot wrap, since bitsAt was found smaller than the file just above. A read
  // cut short by an error is caught here too.
  if (file.size() - bitsAt < need) return false;
  // The headers describe one tile; the bits hold all of them, one after
  // the other, which a bitmap of sixteen tiles' height takes whole.
  std::vector<uint8_t> info(file.begin() + kFileHeader, file.begin() + bitsAt);
  BITMAPINFOHEADER all = tile;
  all.biHeight = tile.biHeight * kFrameTiles;
  // Zero is allowed for uncompressed bits, while the tile's own size would not match the taller
  // bitmap.
  all.biSizeImage = 0;
  std::memcpy(info.data(), &all, sizeof all);
  SetStretchBltMode(dc, COLORONCOLOR);
  for (int i = 0; i < kFrameTiles; ++i) {
    const int x = (i % l->columns) * Step(l->border, l->cellWidth), y = (i / l->columns) * Step(l->border, l->cellHeight);
    // Bottom-up rows: the file's first tile is the last band of the bitmap.
    const int sourceY = (kFrameTiles - 1 - i) * tile.biHeight;
    // With tiles 32 pixels high, tile 0 is taken from sourceY 480 and tile 15 from 0.
    StretchDIBits(dc, x, y, l->cellWidth, l->cellHeight, 0, sourceY, tile.biWidth, tile.biHeight, &file[bitsAt],
                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  }
  return true;
}

// Fits the layout, draws the kind's samples into a new bitmap and leaves it in l->picture. On
// failure the picture stays 0, so the next Place tries again.
bool PictureMake(PaletteLayout* l, uint8_t kind) {
  LayoutFit(l);
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  // Patterns get a monochrome bitmap, so that one picture serves whatever two colours a control
  // has; PictureShow supplies them when it copies.
  HBITMAP picture = Patterns(kind) ? CreateBitmap(l->width, l->height, 1, 1, nullptr)
                                   : CreateCompatibleBitmap(screen, l->width, l->height);
  ReleaseDC(0, screen);
  if (dc == 0 || picture == 0) {
    if (picture != 0) DeleteObject(picture);
    if (dc != 0) DeleteDC(dc);
    Failed();
    return false;
  }
  HGDIOBJ old = SelectObject(dc, picture);
  // A new memory context holds the white brush, so this clears the bitmap, and the gaps between
  // the cells stay white.
  PatBlt(dc, 0, 0, l->width, l->height, PATCOPY);
  bool ok = true;
  if (kind == kPaletteColours || kind == kPalettePatterns) PaletteGridDraw(dc, l, kind, 1);
  else ok = LoadFrames(dc, l);
  // The bitmap has to leave the context before it can be deleted or selected into another one.
  SelectObject(dc, old);
  DeleteDC(dc);
  if (!ok) {
    DeleteObject(picture);
    Failed();
    return false;
  }
  l->picture = picture;
  l->contextAtPicture = static_cast<int16_t>(MainIndex());
  return true;
}

void PictureShow(HDC dc, PaletteLayout* l, uint8_t kind) {
  if (l->picture == 0) return;
  HDC memory = CreateCompatibleDC(dc);
  if (memory == 0) {
    Failed();
    return;
  }
  HGDIOBJ old = SelectObject(memory, l->picture);
  if (Patterns(kind)) {
    // Copying a monochrome bitmap to a colour context turns its white bits into the background
    // colour and its black bits into the text colour. A negative index leaves the context's own
    // colour in force.
    if (l->background >= 0) SetBkColor(dc, PaletteColorGet(l->background));
    if (l->foreground >= 0) SetTextColor(dc, PaletteColorGet(l->foreground));
  }
  BitBlt(dc, l->xOrigin, l->yOrigin, l->width, l->height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  // The second pass adds what the two-colour picture lacks: the frames, the text of cell 0 and the
  // cells drawn in the control's own colours.
  if (Patterns(kind)) PaletteGridDraw(dc, l, kind, 0);
}

void Notify(DlgControl* c, PaletteRecord* r) {
  const HWND owner = DlgOwnerWindow(c);
  // The value must reach the combo class before the window is invalidated, because the face is
  // painted from CB_GETITEMDATA.
  DlgClassCall(kClassCombo, c, owner, CB_SETITEMDATA, 0, static_cast<uint16_t>(r->value), r->value);
  if (r->gridShown) c->flags &= static_cast<uint16_t>(~kDlgFlagUpdate);
  if (Known(KindOf(c)) && c->triggerCount != 0) DlgTriggerFire(c, kDlgEventRun);
  if (r->combo != 0) InvalidateRect(r->combo, nullptr, TRUE);
}

// A new highlighted cell: the old outline goes, the new one is drawn.
void Move(DlgControl* c, PaletteRecord* r, int cell) {
  const uint8_t kind = KindOf(c);
  // With the grid closed dc stays 0, and only the cell and the value change; this is how keys work
  // on a closed pop-up.
  HDC dc = r->gridShown && r->list != 0 ? GetDC(r->list) : 0;
  // Drawing the outline again on the old cell removes it. For colours this call also sets r->value
  // back to the old cell's value, so the new value has to be stored after it.
  if (dc != 0 && r->highlightVisible) PaletteCellHighlight(r, kind, dc, r->highlighted);
  r->highlighted = static_cast<int16_t>(cell);
  if (!Colours(kind)) r->value = static_cast<int16_t>(cell);
  else r->value = static_cast<int16_t>(cell < kLineColours ? SamplePaletteNearest(LineColorRgb(cell)) : cell - kLineColours);
  if (dc != 0) {
    PaletteCellHighlight(r, kind, dc, cell);
    ReleaseDC(r->list, dc);
  }
}

// Picking: the cell under the point; false outside the grid.
bool Pick(DlgControl* c, PaletteRecord* r, HWND list, LPARAM point) {
  // The signed casts matter while the mouse is captured: a point left of or above the list has
  // negative coordinates, which would otherwise read as large positive ones.
  const int x = static_cast<int16_t>(LOWORD(point)), y = static_cast<int16_t>(HIWORD(point));
  RECT client{};
  GetClientRect(list, &client);
  if (x < client.left || y < client.top || x >= client.right || y >= client.bottom) return false;
  const int cell = PalettePick(&r->layout, KindOf(c), x, y);
  // Staying within one cell during a drag neither redraws nor notifies.
  if (cell < 0 || cell == r->highlighted) return true;
  Move(c, r, cell);
  c->flags |= kTouched;
  Notify(c, r);
  return true;
}

void HighlightOff(PaletteRecord* r, uint8_t kind) {
  if (!r->highlightVisible || r->list == 0) return;
  HDC dc = GetDC(r->list);
  PaletteCellHighlight(r, kind, dc, r->highlighted);
  ReleaseDC(r->list, dc);
}

// Makes sure the shared picture exists, refreshes the record's copy of the layout from it, then
// sizes the list to the grid and keeps it on the screen. GridOpen calls it before painting, since
// the record's picture handle may be out of date.
void Place(DlgControl* c, PaletteRecord* r) {
  const uint8_t kind = KindOf(c);
  PaletteLayout* shared = PaletteLayoutOf(kind);
  // The pattern picture depends on whether the main index was zero when it was made. One made at 0
  // is remade at 2, but one made at 1 is kept at 2.
  if (Patterns(kind) && shared->picture != 0 && (shared->contextAtPicture == 0) != (MainIndex() == 0)) {
    DeleteObject(shared->picture);
    shared->picture = 0;
  }
  if (shared->picture == 0) PictureMake(shared, kind);
  const HBITMAP keptPicture = shared->picture;
  // These two belong to the control, not the kind, so they are saved from the copy of the shared
  // layout.
  const int16_t fg = r->layout.foreground, bg = r->layout.background;
  r->layout = *shared;
  r->layout.picture = keptPicture;
  r->layout.foreground = fg;
  r->layout.background = bg;
  if (r->list == 0 || r->combo == 0) return;
  const PaletteLayout& l = r->layout;
  const int cx = GetSystemMetrics(SM_CXBORDER), cy = GetSystemMetrics(SM_CYBORDER);
  const int w = 3 * cx + l.width;
  // Colours get one more cell height for the line with the number. A fitted grid of 160 by 180
  // with cells of 9 and borders of 1 gives a list 163 wide and 2 + 180 + 9 = 191 high.
  const int h = Colours(kind) ? 2 * cy + l.height + l.cellHeight : 3 * cy + l.height;
  RECT list{}, combo{};
  GetWindowRect(r->list, &list);
  GetWindowRect(r->combo, &combo);
  int x = list.left, y = list.top;
  // A list that would pass the bottom of the screen goes above the combo box; one that would pass
  // the right edge is lined up with the combo's right side.
  if (y + h > GetSystemMetrics(SM_CYSCREEN)) y = combo.top - h;
  if (x + w > GetSystemMetrics(SM_CXSCREEN)) x = combo.right - w;
  MoveWindow(r->list, x, y, w, h, TRUE);
}

// A list destroyed while it shows the grid takes its entry with it: its
// handle may come back for another window.
LRESULT ListBefore(HWND list, UINT m, WPARAM wp, LPARAM lp) {
  const auto it = g_listBefore.find(list);
  if (it == g_listBefore.end()) return DefWindowProc(list, m, wp, lp);
  // Taken out of the map first, because the erase below makes the iterator useless while the
  // procedure still has to be called.
  const WNDPROC before = it->second;
  if (m == WM_NCDESTROY) g_listBefore.erase(it);
  return CallWindowProc(before, list, m, wp, lp);
}

// Stops the blinking and gives the list its former procedure back. It may be called more than
// once: without an entry in g_listBefore nothing is restored.
void GridEnd(HWND list) {
  KillTimer(list, kBlinkTimer);
  const auto it = g_listBefore.find(list);
  if (it == g_listBefore.end()) return;
  if (IsWindow(list)) SetWindowProc(list, it->second);
  g_listBefore.erase(it);
}

LRESULT CALLBACK GridWindowProc(HWND list, UINT m, WPARAM wp, LPARAM lp) {
  DlgControl* c = ComboElementOfWindow(list);
  PaletteRecord* r = PaletteRecordOf(c);
  // Without a record there is no grid to serve, and the list's former procedure takes the message.
  if (r == nullptr) return ListBefore(list, m, wp, lp);
  const uint8_t kind = KindOf(c);
  switch (m) {
    case WM_SETFOCUS:
      // No cell is numbered -1, so the first tick only notes the current cell, and the outline
      // stays visible for at least that long.
      r->blink = -1;
      SetTimer(list, kBlinkTimer, kBlinkMs, nullptr);
      break;
    case WM_KILLFOCUS:
      KillTimer(list, kBlinkTimer);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(list, &ps);
      PictureShow(dc, &r->layout, kind);
      // The picture reaches into the label's line, so the fixed text must be written again, not
      // just the number.
      r->labelDue = 1;
      // The picture covered the outline; it is drawn again as it stood.
      if (r->highlightVisible) {
        // PaletteCellHighlight flips this flag on each call; clearing it first makes the flag end
        // at 1, matching the outline on the screen.
        r->highlightVisible = 0;
        PaletteCellHighlight(r, kind, dc, r->highlighted);
      }
      EndPaint(list, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return TRUE;
    case WM_SHOWWINDOW:
      if (wp == 0) {
        r->gridShown = 0;
        r->tracking = 0;
        r->highlightVisible = 0;
        // The former procedure must see the message before GridEnd, which removes the entry that
        // ListBefore looks up.
        const LRESULT a = ListBefore(list, m, wp, lp);
        GridEnd(list);
        return a;
      }
      break;
    case WM_NCHITTEST:
      return ListBefore(list, m, wp, lp);
    case WM_TIMER:
      if (wp != kBlinkTimer) break;
      // The outline blinks only if the cell has not changed since the last tick. After a move to
      // cell 5 the next tick stores 5, and the one after it hides the outline, so a moving outline
      // stays solid.
      if (r->blink == r->highlighted) {
        HDC dc = GetDC(list);
        PaletteCellHighlight(r, kind, dc, r->highlighted);
        ReleaseDC(list, dc);
      } else {
        r->blink = r->highlighted;
      }
      return 0;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
      if (!DlgMouseLatch(static_cast<uint16_t>(m))) return 0;
      SetCapture(list);
      r->tracking = 1;
      Pick(c, r, list, lp);
      return 0;
    case WM_MOUSEMOVE:
      if (r->tracking) Pick(c, r, list, lp);
      return 0;
    case WM_LBUTTONUP:
      if (!DlgMouseLatch(static_cast<uint16_t>(m))) return 0;
      r->tracking = 0;
      if (GetCapture() == list) ReleaseCapture();
      HighlightOff(r, kind);
      // Posted, not sent, so that this handler has returned before the list is hidden and its
      // procedure is changed back.
      if (r->combo != 0) PostMessage(r->combo, CB_SHOWDROPDOWN, FALSE, 0);
      return 0;
    // The click is still delivered, but the list does not take activation from the dialog.
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      break;
  }
  return ListBefore(list, m, wp, lp);
}

void GridOpen(DlgControl* c, PaletteRecord* r) {
  // Set before Place, because moving the list can have its item drawn again, and PaletteWindowProc
  // opens the grid only while this is 0.
  r->gridShown = 1;
  r->tracking = 0;
  Place(c, r);
  if (r->list == 0) return;
  HDC dc = GetDC(r->list);
  PictureShow(dc, &r->layout, KindOf(c));
  r->labelDue = 1;
  r->highlightVisible = 0;
  PaletteCellHighlight(r, KindOf(c), dc, r->highlighted);
  ReleaseDC(r->list, dc);
  r->blink = -1;
  SetTimer(r->list, kBlinkTimer, kBlinkMs, nullptr);
  // The test keeps GridWindowProc from being stored as its own predecessor, which would make
  // ListBefore call it without end.
  if (g_listBefore.count(r->list) == 0) g_listBefore[r->list] = SetWindowProc(r->list, GridWindowProc);
  // What the list paints after its item is the grid's to paint again.
  InvalidateRect(r->list, nullptr, FALSE);
}

// Window procedure of the combo box itself. It opens the grid when the list's item is to be drawn
// and paints the face from the combo's item data; the remaining messages go to ComboWindowProc or,
// where that must be passed over, straight to the system's procedure.
LRESULT CALLBACK PaletteWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DlgControl* c = ComboElementOfWindow(window);
  PaletteRecord* r = PaletteRecordOf(c);
  switch (message) {
    case WM_DRAWITEM: {
      if (c == nullptr || lParam == 0) return TRUE;
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (r == nullptr || !r->gridMode || (di->itemAction & ODA_DRAWENTIRE) == 0)
        return SampleItemMessage(c, WM_DRAWITEM, di);
      // The left edge tells the two drawings apart: an item that starts at 0 is taken for the
      // list's, any other for the face.
      if (di->rcItem.left == 0) {
        r->combo = window;
        r->list = static_cast<HWND>(GetWindowWord(window, ComboElementIndex() + 4));
        if (!r->gridShown) GridOpen(c, r);
        return TRUE;
      }
      // A copy is changed, so the structure that came with the message keeps its contents.
      DRAWITEMSTRUCT face = *di;
      face.itemData = static_cast<DWORD>(static_cast<int32_t>(DlgClassCall(kClassCombo, c, DlgOwnerWindow(c), CB_GETITEMDATA, 0, 0, 0)));
      face.itemID = 0;
      return SampleItemMessage(c, WM_DRAWITEM, &face);
    }
    case WM_MEASUREITEM:
      return c != nullptr && lParam != 0 ? SampleItemMessage(c, WM_MEASUREITEM, reinterpret_cast<void*>(lParam)) : TRUE;
    case WM_SYSKEYDOWN:
      if ((wParam == VK_UP || wParam == VK_DOWN) && r != nullptr) {
        KeyTranslate(window, message, wParam, lParam);
        const LRESULT a = CallWindowProc(g_class.systemProc, window, message, wParam, lParam);
        r->open = r->open ? 0 : 1;
        // Posted so that the list opens or closes only after the system procedure has finished
        // with the key.
        PostMessage(window, CB_SHOWDROPDOWN, r->open, 0);
        return a;
      }
      break;
    case WM_COMMAND:
      // The combo box puts the list in its own place and size when it drops down, so the grid's
      // are applied again.
      if (HIWORD(lParam) == kDropDownNote && c != nullptr && r != nullptr && r->gridShown) Place(c, r);
      // The list's own selection says nothing: the grid holds the value.
      return CallWindowProc(g_class.systemProc, window, message, wParam, lParam);
    case WM_CTLCOLOR:
      return static_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    default:
      break;
  }
  return ComboWindowProc(window, message, wParam, lParam);
}

// Readies the layouts and registers the window class once; later calls answer 0 at once. After a
// failure started stays false, so a later call tries again.
int32_t ClassStart(HINSTANCE instance) {
  if (g_class.started) return 0;
  LayoutsMake();
  int baseExtra = 0;
  g_class.systemProc = WindowClassDerive(kPalettePopupClass, "combobox", instance, kExtraBytes, &baseExtra,
                                         PaletteWindowProc, 0);
  if (g_class.systemProc == nullptr) {
    SetErrorMessage(kMsgNoWindow, nullptr);
    return kRegisterFailed;
  }
  g_class.registered = true;
  g_class.started = true;
  return 0;
}

void ClassStop(HINSTANCE instance) {
  for (PaletteLayout& l : g_class.layouts) {
    if (l.picture != 0) DeleteObject(l.picture);
    l.picture = 0;
    DlgBlockFree(l.label);
    l.label = nullptr;
  }
  if (g_class.registered) UnregisterClass(kPalettePopupClass, instance);
  g_class.registered = false;
  g_class.started = false;
}

void LabelWrite(PaletteRecord* r, HDC dc) {
  PaletteLayout* shared = PaletteLayoutOf(kPaletteColours);
  // The text is loaded on first use into the shared colour layout, serves all controls from there,
  // and is freed in ClassStop. If no memory is left, nothing is written.
  if (shared->label == nullptr) {
    shared->label = static_cast<char*>(DlgBlockAlloc(kLabelMax));
    if (shared->label == nullptr) return;
    const HINSTANCE texts = ResourceModule() != 0 ? ResourceModule() : KernelProgramInstance();
    StringResLoad(texts, kTextLabel, shared->label, kLabelMax);
  }
  // The height is 8 points in device pixels, negative to ask for character height: at 96 pixels to
  // the inch, 8 * 96 / 72 rounds to 11.
  HFONT font = FontCreate(-MulDiv(kLabelPoints, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                          ANSI_CHARSET, 0, 0, 0, 0, kLabelFace);
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  const PaletteLayout& l = r->layout;
  if (r->labelDue || r->textHeight == 0) {
    SIZE text{}, digits{};
    GetTextExtentPoint(dc, shared->label, static_cast<int>(std::strlen(shared->label)), &text);
    // Three digits are enough, since the last colour cell, 271, stands for value 255.
    GetTextExtentPoint(dc, "000", 3, &digits);
    r->labelWidth = static_cast<int16_t>(text.cx);
    r->digitsWidth = static_cast<int16_t>(digits.cx);
    r->textHeight = static_cast<int16_t>(text.cy);
  }
  // Below the 17 drawn rows and the gap: with an origin and border of 1 and cells of 9, this is 1
  // + 170 + 3 + 1 = 175.
  const int y = l.yOrigin + kColourRowsDrawn * Step(l.border, l.cellHeight) + PaletteRowsDown(&l) + l.border;
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (r->labelDue) {
    TextOut(dc, l.xOrigin, y, shared->label, static_cast<int>(std::strlen(shared->label)));
    r->labelDue = 0;
  }
  char number[8];
  std::snprintf(number, sizeof number, "%d", r->value < 0 ? 0 : r->value);
  RECT box{static_cast<int16_t>(l.xOrigin + r->labelWidth + l.border), static_cast<int16_t>(y),
           static_cast<int16_t>(l.xOrigin + r->labelWidth + l.border + r->digitsWidth),
           static_cast<int16_t>(y + r->textHeight)};
  // The opaque box wipes the previous number, so a 7 written after 123 leaves no digits behind.
  ExtTextOut(dc, box.left, box.top, ETO_OPAQUE, &box, number, static_cast<UINT>(std::strlen(number)), nullptr);
  if (old != 0) SelectObject(dc, old);
  if (font != 0) DeleteObject(font);
}

// The "none" cell of the patterns: the text the samples show for no pattern.
void NoneText(HDC dc, const RECT& r) {
  static char text[32] = "";
  // The text is loaded once and kept for later calls. While it is empty the load is tried again
  // each time, and the cell is left white.
  if (text[0] == 0) {
    const HINSTANCE texts = ResourceModule() != 0 ? ResourceModule() : KernelProgramInstance();
    StringResLoad(texts, kTextNone, text, sizeof text);
  }
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (text[0] == 0) return;
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, RGB(0, 0, 0));
  RECT box = r;
  DrawText(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
}

void Outline(HDC dc, const RECT& r) {
  // This pen mode inverts what lies under a black pen, so a second call with the same rectangle
  // restores the pixels. Removing and blinking the outline both rest on that.
  const int rop = SetROP2(dc, R2_NOTXORPEN);
  HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetROP2(dc, rop);
}

}  // namespace

PaletteLayout* PaletteLayoutOf(uint8_t kind) { return &g_class.layouts[Slot(kind)]; }

PaletteRecord* PaletteRecordOf(const DlgControl* c) {
  // The class number is tested first because privateData refers to a PaletteRecord only in
  // controls of this class.
  if (c == nullptr || c->classNumber != kClassPalettePopup) return nullptr;
  return static_cast<PaletteRecord*>(FarRefNear(c->privateData));
}

void PaletteCellRect(const PaletteLayout* l, uint8_t kind, int cell, RECT* out) {
  const int x = (cell % l->columns) * Step(l->border, l->cellWidth) + l->xOrigin;
  int y = (cell / l->columns) * Step(l->border, l->cellHeight) + l->yOrigin;
  // Palette rows lie below the separator's gap. With cells of 9 and an origin and border of 1,
  // colour cell 20 is column 4 of row 1, so its corner is x = 41 and y = 11 + 3 = 14.
  if (Colours(kind) && cell >= kLineColours) y += PaletteRowsDown(l);
  *out = RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + l->cellWidth),
              static_cast<int16_t>(y + l->cellHeight)};
}

// Toggles the outline of a cell: one call shows it, the next with the same cell removes it.
// Callers must therefore pass the cell outlined last before they go on to another.
void PaletteCellHighlight(PaletteRecord* r, uint8_t kind, HDC dc, int cell) {
  if (r == nullptr || dc == 0 || cell < 0) return;
  RECT rect;
  PaletteCellRect(&r->layout, kind, cell, &rect);
  Outline(dc, rect);
  if (Colours(kind) && cell < kLineColours) {
    // A line colour is outlined together with the palette cell it stands for: if the nearest entry
    // is 12, cell 28 gets an outline too.
    const int twin = SamplePaletteNearest(LineColorRgb(cell)) + kLineColours;
    PaletteCellRect(&r->layout, kind, twin, &rect);
    Outline(dc, rect);
  }
  r->highlightVisible = r->highlightVisible ? 0 : 1;
  if (Colours(kind)) {
    r->value = static_cast<int16_t>(cell < kLineColours ? SamplePaletteNearest(LineColorRgb(cell)) : cell - kLineColours);
    LabelWrite(r, dc);
  }
}

void PaletteGridDraw(HDC dc, const PaletteLayout* l, uint8_t kind, int pictureMode) {
  const int stepX = Step(l->border, l->cellWidth), stepY = Step(l->border, l->cellHeight);
  // The picture is drawn from 0,0 and moved to its origin when it is copied; pattern cells drawn
  // straight into the window are shifted by one pixel here instead.
  const int shift = Patterns(kind) && !pictureMode ? 1 : 0;
  if (Colours(kind)) {
    for (int row = 0; row < kColourRowsDrawn; ++row) {
      const int down = row == 0 ? 0 : PaletteRowsDown(l);
      for (int col = 0; col < l->columns; ++col) {
        const int cell = row * l->columns + col;
        const int x = col * stepX, y = row * stepY + down;
        const RECT r{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + l->cellWidth),
                     static_cast<int16_t>(y + l->cellHeight)};
        FramedCell(dc, r, cell < kLineColours ? LineColorRgb(cell) : PaletteColorGet(cell - kLineColours));
      }
      if (row == 0) Separator(dc, l, stepY + l->border);
    }
    Separator(dc, l, kColourRowsDrawn * stepY + PaletteRowsDown(l) + l->border / 2);
    return;
  }
  if (!Patterns(kind)) return;   // frames come from their bitmap file
  const int main = FrameRec() != nullptr ? FrameRec()->mainIndex : 0;
  const bool chartOrDrawing = main == 1 || main == 2;
  for (int cell = 0; cell < l->rows * l->columns; ++cell) {
    const int row = cell / l->columns, col = cell % l->columns;
    const int x = shift + col * stepX, y = shift + row * stepY;
    const RECT r{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + l->cellWidth),
                 static_cast<int16_t>(y + l->cellHeight)};
    if (pictureMode) {
      // Cell 0 stays blank in the picture, because NoneText writes it in the window.
      if (cell != 0) PatternSampleDraw(dc, 0, &r, 255, 0, cell);
      continue;
    }
    // Cell 2, and with main index 1 or 2 also cells 60 to 63, are drawn anew in the control's
    // colours over the copied picture.
    const bool again = cell == 2 || (chartOrDrawing && row == 7 && col >= 4);
    if (again) PatternSampleDraw(dc, 0, &r, l->foreground, l->background, cell);
    if (cell == 0) NoneText(dc, r);
    // The copy has given the gaps between cells the control's background colour; a white frame one
    // pixel outside each cell makes them white again.
    const RECT white{static_cast<int16_t>(r.left - 1), static_cast<int16_t>(r.top - 1), static_cast<int16_t>(r.right + 1),
                     static_cast<int16_t>(r.bottom + 1)};
    FrameRect(dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
}

// Gives the cell a key leads to, or -1 for a key the grid does not use. Arrows wrap within their
// row or column: in an 8 by 8 grid, Up from 3 gives 59 and Left from 8 gives 15. With no cell
// chosen yet, movement counts from 0.
int PaletteGridKey(const PaletteLayout* l, uint8_t kind, int from, uint16_t key) {
  const int rows = Colours(kind) ? kColourRowsDrawn : l->rows, columns = l->columns;
  const int n = rows * columns;
  int cell = from < 0 ? 0 : from;
  const int row = cell / columns, col = cell % columns;
  switch (key) {
    case kKeyHome: return 0;
    case kKeyEnd: return n - 1;
    case kKeyUp:
      if (rows < 2) return cell == 0 ? n - 1 : cell - 1;
      return row == 0 ? (rows - 1) * columns + col : cell - columns;
    case kKeyDown:
      if (rows < 2) return cell + 1 >= n ? 0 : cell + 1;
      return row == rows - 1 ? col : cell + columns;
    case kKeyLeft: return col == 0 ? cell + columns - 1 : cell - 1;
    case kKeyRight: return col == columns - 1 ? cell - col : cell + 1;
    // The same cell comes back, so the key counts as handled although the value does not change.
    case kKeySpace: case kKeyEnter: return cell;
    default: return -1;
  }
}

int PalettePick(const PaletteLayout* l, uint8_t kind, int x, int y) {
  if (x < 0 || y < 0) return -1;
  const int cell = x / Step(l->border, l->cellWidth) + (y / Step(l->border, l->cellHeight)) * l->columns;
  // A point on the label's line falls in row 17, whose cells start at 17 * 16 = 272, and is
  // refused.
  if (cell >= (Colours(kind) ? kPaletteCells : l->rows * l->columns)) return -1;
  return cell;
}

int32_t PalettePopupClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                              LPARAM lParam) {
  switch (message) {
    case kDlgClassInit: {
      // The combo box starts first (any message starts it); its failure is
      // answered.
      const int32_t r = DlgClassCall(kClassCombo, nullptr, owner, kDlgRedisplay, 0, 0, 0);
      if (r != 0) return r;
      return ClassStart(static_cast<HINSTANCE>(wParam));
    }
    case kDlgClassExit:
      ClassStop(static_cast<HINSTANCE>(wParam));
      return 0;
    default:
      break;
  }
  // Without a control there is no record or kind to read, so the combo class answers.
  if (c == nullptr) return DlgClassCall(kClassCombo, c, owner, message, extra, wParam, lParam);
  PaletteRecord* r = PaletteRecordOf(c);
  const uint8_t kind = KindOf(c);
  switch (message) {
    case kDlgPrepare: {
      auto* record = static_cast<PaletteRecord*>(DlgBlockAlloc(sizeof(PaletteRecord)));
      if (record == nullptr) {
        SetError(kNoMemory);
        return kNoMemory;
      }
      std::memset(record, 0, sizeof *record);
      record->layout = *PaletteLayoutOf(kind);
      // The picture and the label belong to the shared layout, so a new record starts without
      // them; Place fills in the picture later.
      record->layout.picture = 0;
      record->layout.label = nullptr;
      record->value = -1;
      record->highlighted = -1;
      record->blink = -1;
      if (DlgClassCall(kClassCombo, c, owner, kDlgSetupIn, 0, 0, reinterpret_cast<LPARAM>(record)) != 0) {
        SetError(kNoMemory);
        // Cleared so that the control keeps no reference to the block freed next.
        c->privateData = 0;
        DlgBlockFree(record);
        return kNoMemory;
      }
      // The face and the drop-down are one item of the window's list.
      DlgClassCall(kClassCombo, c, owner, CB_ADDSTRING, 0, 0, reinterpret_cast<LPARAM>(""));
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    }
    case kDlgApply: {
      if (r == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
      DlgHeader* h = DlgHeaderOf(c);
      const HWND w = h != nullptr && h->window != 0 ? GetDlgItem(h->window, c->id) : 0;
      if (w == 0) {
        SetError(-10);
        return -10;
      }
      c->window = w;
      // From here on ComboElementOfWindow can lead the window procedures back to this control.
      SetWindowLong(w, ComboElementIndex(), static_cast<LONG>(FarRefOf(c)));
      r->gridShown = 0;
      r->value = static_cast<int16_t>(DlgClassCall(kClassCombo, c, owner, CB_GETCURSEL, 0, 0, 0));
      // A colour value opens on its palette cell, not on a line colour: value 4 highlights cell
      // 20. With nothing chosen, -1 stays -1 and no outline is drawn.
      r->highlighted = static_cast<int16_t>(Colours(kind) && r->value >= 0 ? r->value + kLineColours : r->value);
      r->gridMode = 1;
      r->combo = w;
      r->list = static_cast<HWND>(GetWindowWord(w, ComboElementIndex() + 4));
      r->data.list.shown = 0;   // the window just bound holds no item yet
      c->flags |= kDlgFlagUpdate;
      DlgClassCall(kClassCombo, c, owner, kDlgUpdate, 0, 0, 0);
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    }
    case kDlgForgetWindow:
      if (r != nullptr) {
        // Must come before list is cleared below, since GridEnd needs the handle to stop the timer
        // and restore the procedure.
        if (r->list != 0) GridEnd(r->list);
        r->layout.foreground = 0;
        r->layout.background = 0;
        r->list = 0;
        r->combo = 0;
        r->gridShown = 0;
      }
      return DlgClassCall(kClassCombo, c, owner, message, extra, wParam, lParam);
    case kDlgBecameCurrent:
      if (Known(kind) && r != nullptr && r->gridShown) return 0;
      return DlgClassCall(kClassCombo, c, owner, message, extra, wParam, lParam);
    case kDlgGetText: {
      const int16_t value = r != nullptr ? r->value : -1;
      char* out = reinterpret_cast<char*>(lParam);
      if (value < 0) {
        if (out != nullptr) out[0] = 0;
        return -1;
      }
      char text[8];
      // The text counts from one: value 4 gives "5". The caller's buffer needs at most six bytes,
      // for 32768 and the ending zero.
      const int n = std::snprintf(text, sizeof text, "%d", value + 1);
      if (out != nullptr) std::memcpy(out, text, static_cast<size_t>(n) + 1);
      return n;
    }
    case kDlgKey: {
      if (r == nullptr) return 0;
      // A colour value does not tell which cell is highlighted, because a line colour and its
      // palette twin share it; the cell itself is the starting point.
      const int from = Colours(kind) ? r->highlighted : r->value;
      const int cell = PaletteGridKey(&r->layout, kind, from, static_cast<uint16_t>(lParam));
      if (cell < 0) return 0;
      const int16_t before = r->value;
      Move(c, r, cell);
      // Going from a line colour to its twin moves the outline but keeps the value, so the dialog
      // is not notified.
      if (r->value != before) {
        c->flags |= kTouched;
        if (c->window != 0) Notify(c, r);
      }
      return 1;
    }
    case kComboPartnerNote: {
      if (r == nullptr) return 0;
      if (Patterns(kind)) {
        DlgControl* link = DlgLinkedElement(c, wParam != 0 ? 1 : 0);
        // Without a linked element the index becomes -1, and PictureShow then leaves that colour
        // of the context alone.
        const int value = link != nullptr ? DlgSend(link, owner, CB_GETITEMDATA, 0, 0, 0) : -1;
        if (wParam != 0) r->layout.foreground = static_cast<int16_t>(value);
        else r->layout.background = static_cast<int16_t>(value);
        if (r->gridShown && r->list != 0) InvalidateRect(r->list, nullptr, FALSE);
      }
      if (r->combo != 0) InvalidateRect(r->combo, nullptr, TRUE);
      return 0;
    }
    case kDlgFreeData:
      // The grid is taken down first, because the record may be gone once the combo class has
      // handled the message.
      if (r != nullptr && r->list != 0) GridEnd(r->list);
      return DlgClassCall(kClassCombo, c, owner, message, extra, wParam, lParam);
    default:
      return DlgClassCall(kClassCombo, c, owner, message, extra, wParam, lParam);
  }
}
