// The dialog a macro lays out in a worksheet range. The header row (the
// first whose columns 0 to 5 all hold numbers) gives the dialog's style and
// place, each row after it one control; the controls start from the cells
// their rows name and, when the dialog ends with a button other than
// Cancel, leave their answers in column 10 of their rows.
#include "rangedlg.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "dlgmgr.h"
#include "ifstart.h"
#include "command.h"
#include "interactcmds.h"
#include "keyboard.h"
#include "rtdialog.h"
#include "shell.h"
#include "tasks.h"
#include "valstack.h"

namespace {

// Turns a block of worksheet rows into a dialog template, runs the dialog and writes the answers
// back to the sheet. RangeDialogRun finds the header, fills a Run with one record per row, builds
// the template and creates the window. Creation calls RangeDialogProc, which has RangeDialogInit
// load the controls from the cells, and a closing button or the Close command leads to
// RangeDialogEnd. These share the run through g_run, so it must be set before the window is
// created and stay set until the loop returns. Row 0 of a run is the header, so loops over
// controls begin at 1.
constexpr uint16_t kMsgNoMemory = 9218, kMsgNoRoom = 9461;
constexpr int kColumns = 256, kRows = 8192, kRowsMost = 255;
constexpr int kCaptionBytes = 65, kFaceBytes = 34, kClassBytes = 64, kTextMost = 512, kNameBytes = 260;
constexpr uint16_t kFontPoints = 8;
constexpr const char* kFontFace = "HELV";
constexpr const char* kFontRow = "FONT";
// Every range dialog is a visible popup with a modal frame and its own font.
constexpr uint32_t kDialogAdds = 0x800000C0u | WS_VISIBLE;
constexpr uint32_t kBorder = 0x00800000u, kTabStop = 0x00010000u;
constexpr uint32_t kKindMask = 0x0F;
constexpr uint32_t kUserButton = BS_USERBUTTON, kOwnerDrawn = BS_OWNERDRAW, kRadio = BS_AUTORADIOBUTTON,
                   kCheck = BS_AUTOCHECKBOX, kBitmapStatic = SS_USERITEM;
constexpr int kIdOk = 1, kIdCancel = 2;
constexpr UINT kListAdd = LB_ADDSTRING, kComboAdd = CB_ADDSTRING, kSelectByPrefix = LB_SELECTSTRING;
// List box and combo box must share one value for selecting by prefix, because kSelectByPrefix is
// sent to both kinds of control.
static_assert(LB_ADDSTRING == 1025 && CB_ADDSTRING == 1027 && LB_SELECTSTRING == 1037 && CB_SELECTSTRING == 1037,
              "the list messages of the range layout");
constexpr uint16_t kOrdLookGet = 111, kOrdLookSet = 103;
// The position in this array is the class code that ClassCode returns, so the order must match
// kRdButton, kRdCombo, kRdEdit, kRdList and kRdStatic.
constexpr const char* kClassNames[] = {"button", "combobox", "edit", "listbox", "static"};

// State of one dialog from parsing to the written result. The index into controls and styles is
// also the row offset from the header, so skipped rows keep their slot with class kRdNone instead
// of being removed.
struct Run {
  CellAddr header = 0;
  int count = 0;                        // rows from the header on
  std::vector<RangeDialogControl> controls;   // one per row; [0] is the header
  // Styles after StyleAdjusted and the disabling of N/A rows, not the raw numbers of the cells.
  std::vector<uint32_t> styles;
  // Stays 0 on Cancel or when the window could not be created.
  int endId = 0;
  HWND window = 0;
};
// The run in progress, null when there is none. It points to a local of RangeDialogRun, which puts
// the previous pointer back on leaving.
Run* g_run = nullptr;

CellAddr RowCell(int row, int column) { return CellAddrOffset(g_run->header, column, row); }

// Reads a cell by way of the value stack. A value that is not a number is dropped here, so the
// stack is as deep afterwards as before, and false comes back with *out untouched.
bool Number(CellAddr cell, long double* out) {
  CellPushValueAt(cell);
  if ((VsTopType() & ~kVsFromCell) != kVsNumber) {
    VsDropOne();
    return false;
  }
  return VsPopFloat10(out) == 1;
}

// Style numbers can use bit 31, so the whole unsigned range is accepted and larger values stop at
// 0xFFFFFFFF. Negatives go through int32_t to keep their bit pattern: -1 gives 0xFFFFFFFF.
uint32_t Word32(long double v) {
  if (v < 0) return static_cast<uint32_t>(static_cast<int32_t>(v));
  if (v >= 4294967296.0L) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(v);
}

// Clamps instead of wrapping, so 40000 becomes 32767; a cell without a number counts as 0. Id
// differs in that it keeps the low 16 bits, where 65537 becomes 1.
int16_t Int16(CellAddr cell) {
  long double v = 0;
  if (!Number(cell, &v)) return 0;
  if (v < -32768) return -32768;
  if (v > 32767) return 32767;
  return static_cast<int16_t>(v);
}

// A control id: the 16 bits of its number.
uint16_t Id(CellAddr cell) {
  long double v = 0;
  if (!Number(cell, &v)) return 0;
  return static_cast<uint16_t>(Word32(v));
}

bool IsHeader(CellAddr row) {
  for (int c = 0; c <= kRdStyle; ++c) {
    long double v;
    if (!Number(CellAddrOffset(row, c, 0), &v)) return false;
  }
  return true;
}

// The comparison ignores case, so "font" marks a font row too.
bool IsFontRow(CellAddr row) {
  char text[8] = "";
  return MacroCellGetText(row, sizeof text, text) && lstrcmpi(text, kFontRow) == 0;
}

// The buffer starts zeroed and the call's result is not looked at: when nothing is written, the
// caller gets an empty string. The size includes the terminator.
std::vector<char> Text(CellAddr cell, int size) {
  std::vector<char> text(static_cast<size_t>(size), 0);
  MacroCellGetText(cell, size, text.data());
  return text;
}

// An empty name gives kRdNone, which makes the row no control at all. An unknown name gives
// kRdOther: the control is still created under that class name, but gets no start value and no
// answer.
uint8_t ClassCode(const char* name) {
  if (name[0] == 0) return kRdNone;
  for (uint8_t k = 0; k < 5; ++k)
    if (lstrcmpi(name, kClassNames[k]) == 0) return k;
  return kRdOther;
}

uint32_t StyleAdjusted(uint8_t code, uint32_t style) {
  switch (code) {
    // The old user button style becomes owner-drawn, so that the button is painted through
    // WM_DRAWITEM and ButtonDraw.
    case kRdButton: return (style & kKindMask) == kUserButton ? (style & ~kKindMask) | kOwnerDrawn : style;
    // Sorting must stay off: ItemsAdd and RangeDialogEnd take item k of the list to be the cell k
    // rows below the first item.
    case kRdList: return (style & ~static_cast<uint32_t>(LBS_SORT)) | kBorder;
    case kRdEdit: return style | kBorder;
    case kRdCombo: return style | kTabStop;
    default: return style;
  }
}

// The cell a row's column 9 refers to, kNoAddress when it holds no reference.
CellAddr ValueCell(int row) {
  CellAddr at = kNoAddress;
  if (!MacroCellGetRef(RowCell(row, kRdValue), &at)) return kNoAddress;
  return at;
}

// Leaves the bitmap and its palette in the record, which owns them until ControlsFree. The file's
// memory block is released here, and a palette without a bitmap is not kept.
void BitmapLoad(RangeDialogControl& c, const char* name) {
  const HGLOBAL block = DibFileLoad(name);
  if (block == 0) return;
  if (const auto* info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block))) {
    c.palette = DibPaletteCreate(info);
    GlobalUnlock(block);
  }
  c.bitmap = DibToBitmap(block, c.palette);
  GlobalFree(block);
  if (c.bitmap == 0 && c.palette != 0) {
    DeleteObject(c.palette);
    c.palette = 0;
  }
}

void ControlsFree(Run& run) {
  for (RangeDialogControl& c : run.controls) {
    if (c.bitmap != 0) DeleteObject(c.bitmap);
    if (c.palette != 0) DeleteObject(c.palette);
    std::free(c.text);
    // Resetting the record clears the handles and the text pointer just released, so a second pass
    // would free nothing twice.
    c = RangeDialogControl{};
  }
}

// The shared dialog library's own look stays out of a range dialog, whose
// look is its own.
struct LibraryLook {
  using GetFn = WORD (*)(HWND);
  using SetFn = WORD (*)(HWND, WORD);
  // Doubles as the flag that there is something to restore: it is non-null after Suspend only if
  // the look was really changed.
  SetFn set = nullptr;
  WORD old = 0;
  HWND window = 0;
  void Suspend(HWND owner) {
    const HINSTANCE lib = SharedDialogsLibrary();
    // Module handles up to 32 are error codes in 16-bit Windows, not loaded libraries.
    if (static_cast<uint16_t>(lib) <= 32 || DialogLookGet() == 0) return;
    auto get = reinterpret_cast<GetFn>(GetProcAddress(lib, MAKEINTRESOURCE(kOrdLookGet)));
    set = reinterpret_cast<SetFn>(GetProcAddress(lib, MAKEINTRESOURCE(kOrdLookSet)));
    if (get == nullptr || set == nullptr) {
      set = nullptr;
      return;
    }
    window = owner;
    old = get(owner);
    // Only bit 0 is cleared and the full old word is kept for Resume: 5 is set to 4 and later put
    // back to 5.
    if (old & 1) set(owner, static_cast<WORD>(old & ~1));
    else set = nullptr;
  }
  void Resume() {
    if (set != nullptr) set(window, old);
  }
};

int ButtonKind(int i) { return static_cast<int>(g_run->styles[static_cast<size_t>(i)] & kKindMask); }

// The record of the control with this id, -1 when none.
int RecordOf(int id) {
  for (int i = 1; i < g_run->count; ++i)
    if (g_run->controls[static_cast<size_t>(i)].classCode != kRdNone &&
        g_run->controls[static_cast<size_t>(i)].id == static_cast<uint16_t>(id))
      return i;
  return -1;
}

// Ids 1 and 2 end the dialog even if no row defines them, because Windows sends them for Enter and
// Esc. Other ids need a push, default or owner-drawn button; check boxes and radio buttons leave
// the dialog open.
bool EndsDialog(int id) {
  if (id == kIdOk || id == kIdCancel) return true;
  const int i = RecordOf(id);
  if (i < 0 || g_run->controls[static_cast<size_t>(i)].classCode != kRdButton) return false;
  const int kind = ButtonKind(i);
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == static_cast<int>(kOwnerDrawn);
}

void ItemsAdd(HWND control, int row, uint8_t code, bool multiple) {
  const CellAddr items = ValueCell(row);
  if (items == kNoAddress) return;
  // Keeps the walk inside the sheet: items starting at row 8190, counted from 0, leave room for 2.
  // A blank cell ends the list earlier.
  const int most = kRows - static_cast<int>(CellAddrRow(items));
  for (int k = 0; k < most; ++k) {
    const CellAddr item = CellAddrOffset(items, 0, k);
    if (MacroCellIsBlankish(item)) break;
    const std::vector<char> text = Text(item, kTextMost + 1);
    SendMessage(control, code == kRdList ? kListAdd : kComboAdd, 0, reinterpret_cast<LPARAM>(text.data()));
    // For a multiple selection list the column right of the items holds the marks, non-zero for
    // selected. RangeDialogEnd writes the final marks to the same cells.
    if (multiple) {
      int32_t on = 0;
      if (MacroCellGetLong(CellAddrOffset(item, 1, 0), &on) && on != 0) SendMessage(control, LB_SETSEL, TRUE, k);
    }
  }
}

// The BeginPaint and EndPaint pair only clears the update region. The pictures are drawn
// afterwards on each static control's own device context, stretched to its client area.
void Paint(HWND dialog) {
  PAINTSTRUCT ps;
  BeginPaint(dialog, &ps);
  EndPaint(dialog, &ps);
  for (int i = 1; i < g_run->count; ++i) {
    const RangeDialogControl& c = g_run->controls[static_cast<size_t>(i)];
    if (c.classCode != kRdStatic || c.bitmap == 0) continue;
    const HWND frame = GetDlgItem(dialog, c.id);
    if (frame == 0) continue;
    RECT r{};
    GetClientRect(frame, &r);
    const HDC dc = GetDC(frame);
    BitmapDraw(dc, c.bitmap, &r, SRCCOPY);
    ReleaseDC(frame, dc);
  }
}

// LineTo leaves out the end point, so callers pass one past the last pixel they want. A line from
// 1 to w - 1 with w = 40 colours pixels 1 to 38, which is what leaves the frame's corners open.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
}

// An owner-drawn button: drawn off screen, then copied in one piece.
void ButtonDraw(const DRAWITEMSTRUCT* d) {
  const int i = RecordOf(static_cast<int>(d->CtlID));
  const HBITMAP picture = i >= 0 ? g_run->controls[static_cast<size_t>(i)].bitmap : 0;
  const int w = d->rcItem.right - d->rcItem.left, h = d->rcItem.bottom - d->rcItem.top;
  if (w <= 0 || h <= 0) return;
  const HDC memory = CreateCompatibleDC(d->hDC);
  const HBITMAP canvas = CreateCompatibleBitmap(d->hDC, w, h);
  if (memory == 0 || canvas == 0) {
    if (canvas != 0) DeleteObject(canvas);
    if (memory != 0) DeleteDC(memory);
    return;
  }
  const HGDIOBJ oldBitmap = SelectObject(memory, canvas);
  const RECT all{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  const HGDIOBJ oldPen = SelectObject(memory, GetStockObject(BLACK_PEN));
  // The black frame, its corners cut.
  Line(memory, 1, 0, w - 1, 0);
  Line(memory, w - 1, 1, w - 1, h - 1);
  Line(memory, w - 2, h - 1, 0, h - 1);
  Line(memory, 0, h - 2, 0, 0);
  const bool focus = (d->itemState & ODS_FOCUS) != 0, pressed = (d->itemState & ODS_SELECTED) != 0;
  // Thickness of the black border. With w = 40 the bevel runs from 1 to 38, or from 2 to 37 when
  // the focus adds a second black line.
  int edge = 1;
  if (focus) {
    const RECT inner{1, 1, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1)};
    FrameRect(memory, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    edge = 2;
  }
  const HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  const HGDIOBJ white = GetStockObject(WHITE_PEN);
  const int l = edge, t = edge, r = w - 1 - edge, b = h - 1 - edge;
  int offset = 0;
  // A pressed button has the shadow at its top and left only, and its face moves one pixel right
  // and down. At w = 40 without focus the face covers pixels 2 to 37, pressed 3 to 38, still
  // inside the frame at 39.
  if (pressed) {
    SelectObject(memory, shadow);
    Line(memory, l, b, l, t);
    Line(memory, l, t, r + 1, t);
    offset = 1;
  } else {
    SelectObject(memory, white);
    Line(memory, l, b, l, t);
    Line(memory, l, t, r + 1, t);
    SelectObject(memory, shadow);
    Line(memory, r, t + 1, r, b + 1);
    Line(memory, l + 1, b, r + 1, b);
  }
  // The shadow pen has to leave the device context before it is deleted; the same holds for the
  // canvas below.
  SelectObject(memory, oldPen);
  DeleteObject(shadow);
  RECT face{static_cast<int16_t>(l + 1 + offset), static_cast<int16_t>(t + 1 + offset),
            static_cast<int16_t>(r + offset), static_cast<int16_t>(b + offset)};
  if (face.right > face.left && face.bottom > face.top) {
    const HBRUSH faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(memory, &face, faceBrush);
    DeleteObject(faceBrush);
    if (picture != 0) BitmapDraw(memory, picture, &face, SRCCOPY);
    if (focus) DrawFocusRect(memory, &face);
  }
  BitBlt(d->hDC, d->rcItem.left, d->rcItem.top, w, h, memory, 0, 0, SRCCOPY);
  SelectObject(memory, oldBitmap);
  DeleteObject(canvas);
  DeleteDC(memory);
}

}  // namespace

// Also 0 while WM_INITDIALOG is handled, as the handle is stored only after creation returns.
HWND RangeDialogWindow() { return g_run != nullptr ? g_run->window : 0; }

// Runs inside CreateDialogIndirect, so it works with the handle passed in. Rows without a control
// window are skipped, and a value cell counts as on when it holds a non-zero number.
void RangeDialogInit(HWND dialog) {
  if (g_run == nullptr) return;
  HWND radio = 0, firstRadio = 0;
  for (int i = 1; i < g_run->count; ++i) {
    RangeDialogControl& c = g_run->controls[static_cast<size_t>(i)];
    if (c.classCode == kRdNone) continue;
    const HWND control = GetDlgItem(dialog, c.id);
    if (control == 0) continue;
    const uint32_t style = g_run->styles[static_cast<size_t>(i)];
    const CellAddr value = ValueCell(i);
    int32_t number = 0;
    const bool on = value != kNoAddress && MacroCellGetLong(value, &number) && number != 0;
    switch (c.classCode) {
      case kRdButton: {
        const uint32_t kind = style & kKindMask;
        if (kind == kRadio) {
          // The first radio button whose cell is on wins and later ones are ignored. If none is
          // on, the first enabled one is checked after the loop, so one choice is made for the
          // whole dialog.
          if (radio == 0 && on) radio = control;
          if (firstRadio == 0 && IsWindowEnabled(control)) firstRadio = control;
        } else if (kind == kCheck) {
          if (on) SendMessage(control, BM_SETCHECK, 1, 0);
        } else if (kind == kOwnerDrawn) {
          std::vector<char> name(kNameBytes, 0);
          // The picture's file name comes from the cell that column 9 refers to, and from the
          // row's own text when that gives nothing.
          if (value != kNoAddress) MacroCellGetText(value, kNameBytes, name.data());
          if (name[0] == 0) MacroCellGetText(RowCell(i, kRdText), kNameBytes, name.data());
          BitmapLoad(c, name.data());
        }
        break;
      }
      case kRdEdit: {
        SendMessage(control, EM_LIMITTEXT, kTextMost, 0);
        std::vector<char> text(kTextMost + 1, 0);
        if (value != kNoAddress) MacroCellGetText(value, kTextMost + 1, text.data());
        SetWindowText(control, text.data());
        break;
      }
      case kRdStatic:
        if ((style & 0x1F) == kBitmapStatic) BitmapLoad(c, Text(RowCell(i, kRdText), kNameBytes).data());
        break;
      case kRdList:
      case kRdCombo:
        ItemsAdd(control, i, c.classCode, c.classCode == kRdList && (style & LBS_MULTIPLESEL) != 0);
        break;
      default: break;
    }
  }
  if (radio == 0) radio = firstRadio;
  if (radio != 0) SendMessage(radio, BM_SETCHECK, 1, 0);
}

// Cancel blanks the result cell of each control. Any other button rewrites the results of enabled
// controls only, so a disabled control keeps what its cell held. The window is not destroyed here;
// RangeDialogRun does that once the loop has ended.
void RangeDialogEnd(int button, HWND dialog) {
  if (g_run == nullptr) return;
  const bool cancel = button == kIdCancel;
  for (int i = 1; i < g_run->count; ++i) {
    const RangeDialogControl& c = g_run->controls[static_cast<size_t>(i)];
    if (c.classCode == kRdNone) continue;
    const HWND control = GetDlgItem(dialog, c.id);
    const bool enabled = control != 0 && IsWindowEnabled(control);
    const CellAddr result = RowCell(i, kRdResult);
    if (enabled || cancel) MacroCellSetBlank(result);
    if (cancel || !enabled) continue;
    const uint32_t style = g_run->styles[static_cast<size_t>(i)];
    switch (c.classCode) {
      case kRdButton: {
        const uint32_t kind = style & kKindMask;
        if (kind == BS_CHECKBOX || kind == kCheck || kind == BS_RADIOBUTTON || kind == kRadio || kind == BS_3STATE ||
            kind == BS_AUTO3STATE)
          MacroCellSetLong(result, SendMessage(control, BM_GETCHECK, 0, 0) != 0 ? 1 : 0);
        break;
      }
      case kRdEdit: {
        std::vector<char> text(kTextMost + 1, 0);
        GetWindowText(control, text.data(), kTextMost + 1);
        MacroCellSetText(result, text.data());
        break;
      }
      case kRdCombo: {
        std::vector<char> text(kTextMost + 1, 0);
        GetWindowText(control, text.data(), kTextMost + 1);
        // With no window text the selected item's text is used instead, provided it fits the
        // buffer. If that is empty too, the result stays blank.
        if (text[0] == 0) {
          const LRESULT at = SendMessage(control, CB_GETCURSEL, 0, 0);
          const LRESULT length = at >= 0 ? SendMessage(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) : -1;
          if (length >= 0 && length <= kTextMost)
            SendMessage(control, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
        }
        if (text[0] != 0) MacroCellSetText(result, text.data());
        break;
      }
      case kRdList: {
        if (style & LBS_MULTIPLESEL) {
          const int n = static_cast<int>(SendMessage(control, LB_GETCOUNT, 0, 0));
          int selected = 0;
          const CellAddr items = ValueCell(i);
          for (int k = 0; k < n; ++k) {
            const bool on = SendMessage(control, LB_GETSEL, static_cast<WPARAM>(k), 0) > 0;
            if (on) ++selected;
            if (items != kNoAddress) MacroCellSetLong(CellAddrOffset(items, 1, k), on ? 1 : 0);
          }
          // A multiple selection list reports how many items are selected, a single selection list
          // the index of the chosen item from 0, or -1 for none.
          MacroCellSetLong(result, selected);
        } else {
          MacroCellSetLong(result, static_cast<int32_t>(SendMessage(control, LB_GETCURSEL, 0, 0)));
        }
        break;
      }
      default: break;
    }
  }
  g_run->endId = cancel ? 0 : button;
  LoopExitRequest();
}

BOOL CALLBACK RangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_run == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      RangeDialogInit(dialog);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(LPARAM32(lParam)) != BN_CLICKED || !EndsDialog(static_cast<int>(wParam))) return FALSE;
      RangeDialogEnd(static_cast<int>(wParam), dialog);
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off before
      // comparing.
      if ((wParam & 0xFFF0) != SC_CLOSE) return FALSE;
      RangeDialogEnd(kIdCancel, dialog);
      return TRUE;
    case WM_PAINT:
      Paint(dialog);
      return TRUE;
    case WM_ERASEBKGND: {
      const HBRUSH look = DialogLookGet() != 0 ? DialogBackgroundBrushGet() : 0;
      if (look == 0) return FALSE;
      RECT r{};
      GetClientRect(dialog, &r);
      FillRect(static_cast<HDC>(wParam), &r, look);
      return TRUE;
    }
    case WM_CTLCOLOR: {
      const HBRUSH look = DialogLookGet() != 0 ? DialogBackgroundBrushGet() : 0;
      if (look == 0) return FALSE;
      const WORD kind = HIWORD(LPARAM32(lParam));
      if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) return static_cast<BOOL>(GetStockObject(WHITE_BRUSH));
      SetBkMode(static_cast<HDC>(wParam), TRANSPARENT);
      return static_cast<BOOL>(look);
    }
    case WM_DRAWITEM: {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d == nullptr || d->CtlType != ODT_BUTTON) return FALSE;
      ButtonDraw(d);
      return TRUE;
    }
    default: return FALSE;
  }
}

int RangeDialogRun(CellAddr range) {
  if (g_frameHandles.frame == 0 || CellAddrColumn(range) + kRdMustBeEmpty >= static_cast<unsigned>(kColumns))
    return kMsgNoRoom;
  int rows = 0;
  // Rows are counted down to the first blank cell in the first column or the end of the sheet.
  const int most = kRows - static_cast<int>(CellAddrRow(range));
  while (rows < most && !MacroCellIsBlankish(CellAddrOffset(range, 0, rows))) ++rows;
  int first = 0;
  while (first < rows && !IsHeader(CellAddrOffset(range, 0, first))) ++first;
  const int count = rows - first;
  // The count includes the header, so at least one more row is needed. With 10 rows and the header
  // third, it is 8 and the controls have indexes 1 to 7.
  if (count <= 1 || count > kRowsMost) return 0;

  Run run;
  run.header = CellAddrOffset(range, 0, first);
  run.count = count;
  run.controls.assign(static_cast<size_t>(count), RangeDialogControl{});
  run.styles.assign(static_cast<size_t>(count), 0);
  Run* const outer = g_run;
  g_run = &run;
  // Runs on each return below: it frees the controls' bitmaps and texts and makes an outer
  // dialog's run current again.
  struct Restore {
    Run* outer;
    Run* run;
    ~Restore() {
      ControlsFree(*run);
      g_run = outer;
    }
  } restore{outer, &run};

  long double v = 0;
  const uint32_t dialogStyle = (Number(run.header, &v) ? Word32(v) : 0) | kDialogAdds;
  const std::vector<char> caption =
      (dialogStyle & WS_CAPTION) == WS_CAPTION ? Text(RowCell(0, kRdCaption), kCaptionBytes) : std::vector<char>(1, 0);
  DlgTemplateFont font{kFontPoints, kFontFace};
  std::vector<char> face;
  // The search covers the rows above the header too, and the first font row decides. The face
  // buffer is declared outside the loop because font.face points into it.
  for (int r = 0; r < rows; ++r) {
    const CellAddr row = CellAddrOffset(range, 0, r);
    if (!IsFontRow(row)) continue;
    face = Text(CellAddrOffset(row, 2, 0), kFaceBytes);
    font.points = static_cast<uint16_t>(Int16(CellAddrOffset(row, 1, 0)));
    if (face[0] != 0) font.face = face.data();
    break;
  }
  const DlgTemplateHeader header{dialogStyle, Int16(RowCell(0, 2)), Int16(RowCell(0, 3)), Int16(RowCell(0, 4)),
                                 Int16(RowCell(0, 5)), caption.data()};
  HGLOBAL block = DlgTemplateStart(&header, &font);
  if (block == 0) return kMsgNoMemory;
  // Holds the address of the handle, not its value, because adding items can replace the block.
  // Whichever handle is current gets freed.
  struct Block {
    HGLOBAL* block;
    ~Block() {
      if (*block != 0) GlobalFree(*block);
    }
  } owned{&block};
  run.controls[0].classCode = kRdNone;
  int buttons = 0;
  for (int i = 1; i < count; ++i) {
    RangeDialogControl& c = run.controls[static_cast<size_t>(i)];
    c.classCode = kRdNone;
    const CellAddr row = RowCell(i, 0);
    if (!MacroCellIsBlankish(RowCell(i, kRdMustBeEmpty)) || IsFontRow(row)) continue;
    const std::vector<char> className = Text(RowCell(i, kRdClass), kClassBytes);
    const uint8_t code = ClassCode(className.data());
    if (code == kRdNone) continue;
    long double styleValue = 0;
    Number(RowCell(i, kRdStyle), &styleValue);
    uint32_t style = StyleAdjusted(code, Word32(styleValue));
    // An N/A in the value column disables the control, and RangeDialogEnd then leaves its result
    // cell alone unless the dialog is cancelled.
    if (MacroCellIsNa(RowCell(i, kRdValue))) style |= WS_DISABLED;
    c.classCode = code;
    c.id = Id(RowCell(i, kRdId));
    run.styles[static_cast<size_t>(i)] = style;
    std::vector<char> text(1, 0);
    // For lists and combo boxes the text names the item to select at the start. It is kept in the
    // record until the items exist, and the template gets an empty text.
    if (code == kRdList || code == kRdCombo) {
      const std::vector<char> first = Text(RowCell(i, kRdText), kTextMost + 1);
      c.text = static_cast<char*>(std::malloc(std::strlen(first.data()) + 1));
      if (c.text == nullptr) return kMsgNoMemory;
      std::strcpy(c.text, first.data());
    } else {
      text = Text(RowCell(i, kRdText), kTextMost + 1);
    }
    if (code == kRdButton) ++buttons;
    const DlgTemplateItem item{Int16(RowCell(i, kRdX)), Int16(RowCell(i, kRdY)), Int16(RowCell(i, kRdCx)),
                               Int16(RowCell(i, kRdCy)), c.id, style, className.data(), text.data()};
    const HGLOBAL grown = DlgTemplateAddItem(block, &item);
    if (grown == 0) return kMsgNoMemory;
    block = grown;
  }
  uint16_t items = 0;
  block = DlgTemplateFinish(block, &items);
  if (block == 0) return kMsgNoMemory;
  // Without a row of class button no dialog is shown and no result is written. Check boxes and
  // radio buttons count as buttons here.
  if (buttons == 0) return 0;

  KeyFlush();
  const void* tmpl = GlobalLock(block);
  LibraryLook look;
  look.Suspend(g_frameHandles.frame);
  run.window = CreateDialogIndirect(0, tmpl, g_frameHandles.frame, RangeDialogProc);
  look.Resume();
  if (run.window != 0) {
    // The start selection has to wait until now: RangeDialogInit filled the lists during creation.
    // Searching from -1 begins at the first item.
    for (int i = 1; i < count; ++i) {
      const RangeDialogControl& c = run.controls[static_cast<size_t>(i)];
      if ((c.classCode == kRdList || c.classCode == kRdCombo) && c.text != nullptr && c.text[0] != 0)
        SendDlgItemMessage(run.window, c.id, kSelectByPrefix, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.text));
    }
    ModelessDialogLoop(run.window);
    DestroyWindow(run.window);
    run.window = 0;
  }
  GlobalUnlock(block);
  // The header's result cell gets the id of the button that ended the dialog, or 0.
  return MacroCellSetLong(RowCell(0, kRdResult), run.endId);
}
