// The custom icon editor: the modal dialog in which the user draws a custom
// icon pixel by pixel, names it, describes it and writes the macro text it
// runs. The icon-bar manager keeps the icons and their bitmaps; the editor
// edits a copy of the bitmap and keeps the icons' macro files.
#include <family/rodove05.h>
#include <family/rozurire.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "dlgmgr.h"
#include "error.h"
#include "iconedit.h"
#include "ifstart.h"
#include "shell.h"
#include "wincontext.h"

namespace {

// The editor's dialogs are coloured as the program's others: white fields
// and lists on the dialog background, unless the dialog look colours them.
BOOL DialogColour(WPARAM wParam, LPARAM lParam) {
  // A result of 0 leaves the colours to the default handling.
  if (DialogLookGet()) return 0;
  // The control type is in the high word, and the message box, edit and list box types are the
  // lowest values; buttons, static text and the dialog itself go on to the background brush.
  if (HIWORD(LPARAM32(lParam)) <= CTLCOLOR_LISTBOX) return static_cast<BOOL>(GetStockObject(WHITE_BRUSH));
  // Text drawn opaque would show its own background colour as boxes on the dialog brush.
  SetBkMode(static_cast<HDC>(wParam), TRANSPARENT);
  return static_cast<BOOL>(DialogBackgroundBrushGet());
}

constexpr char kColourLibrary[] = "ROZURIRE.DLL";
constexpr uint16_t kDialogEditor = 836, kDialogName = 837, kDialogCopy = 838;
constexpr int kIdDescription = 25301, kIdMacro = 25302, kIdNew = 25585, kIdSaveAs = 25586, kIdPasteText = 25587,
              kIdPasteBitmap = 25588, kIdColours = 25590, kIdPaletteArea = 25700, kIdPaletteRight = 25705,
              kIdFileName = 25704, kIdFontText = 25706, kIdName = 25300;
constexpr uint16_t kMsgWindow = 9469;
constexpr int16_t kErrMemory = -1;
constexpr uint16_t kActionNone = 0, kActionNew = 1, kActionSaveAs = 2;
constexpr uint16_t kEditorOpen = 0x04;
// Counts characters without the NUL; it limits typing, and IconEditorSave reads one byte more.
constexpr int kDescriptionLimit = 121;
constexpr int kTypedBytes = 504;
constexpr UINT kCancelMessage = 2025;

// Lives from just before the editor dialog opens until just after it closes, and owns both the
// scratch text and the record.
struct IconEditorState {
  char* scratch;          // the macro read for the icon, or the path a name dialog chose
  IconEditorRecord* record;
  // Set only when a name was accepted, so a name dialog that could not be opened looks the same as
  // one that was cancelled.
  uint16_t nameChosen;
  // Tells IconEditorIconChosen and IconEditorSave whether the change of icon under way comes from
  // Save As.
  uint16_t lastAction;
};

// Null while no editor runs. Functions reached from outside therefore go through Record() and do
// nothing when it gives null.
IconEditorState* g_state = nullptr;
HFONT g_font = 0;
// The window after the dialog in the clipboard viewer chain, to which clipboard messages have to
// be passed on.
HWND g_nextViewer = 0;

HWND Manager() { return IconBarManagerWindow(); }
// Without a manager the answer is 0, which callers treat like a refusal.
LRESULT ToManager(UINT m, WPARAM wp = 0, LPARAM lp = 0) { return Manager() != 0 ? SendMessage(Manager(), m, wp, lp) : 0; }
IconEditorRecord* Record() { return g_state != nullptr ? g_state->record : nullptr; }
// The palette is kept as one value: its window in the high word and, in the low word, the number
// that ToPalette sends with each message.
HWND PaletteOf(const IconEditorRecord* r) { return static_cast<HWND>(r->palette >> 16); }
LRESULT ToPalette(IconEditorRecord* r, UINT m, LPARAM lp = 0) {
  return PaletteOf(r) != 0 ? SendMessage(PaletteOf(r), m, r->palette & 0xFFFF, lp) : 0;
}

void Report(uint16_t message) {
  SetErrorMessage(message, nullptr);
  ReportError();
}

// Takes ownership of a text made with new[] and frees the one before; null just empties it. Needs
// g_state to exist.
void ScratchSet(char* text) {
  delete[] g_state->scratch;
  g_state->scratch = text;
}

int WindowWidth(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r.right - r.left;
}
int WindowHeight(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r.bottom - r.top;
}

// Gives the image to the record and then brings the colour control in line with it. A lack of
// memory is reported, but the image is still kept and shown.
void ImageLoad(IconEditorRecord* r, HGLOBAL image) {
  const HWND grid = GetDlgItem(r->dialog, kIconGridId), view = GetDlgItem(r->dialog, kIconViewId);
  if (IconImageLoad(r, image, WindowWidth(grid), WindowHeight(grid), WindowWidth(view)) != 0) {
    SetError(kErrMemory);
    ReportError();
  }
  // The colour control shows the image's colours.
  const HWND colours = GetDlgItem(r->dialog, kIdColours);
  // The buffer has the full 256 entries that IconColourList may write; being static it also
  // outlives the messages that carry its address.
  static COLORREF list[256];
  int columns = 0, rows = 0;
  int count = IconColourList(r, list, &columns, &rows);
  if (count == 0) {
    // An image without a colour table (the screen's own depth) is offered
    // the sixteen standard colours.
    static const COLORREF kStandard[16] = {
        RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
        RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
        RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    std::memcpy(list, kStandard, sizeof kStandard);
    count = 16, columns = 8, rows = 2;
  }
  if (colours != 0) {
    SendMessage(colours, kRozColumns, static_cast<WPARAM>(columns), 0);
    SendMessage(colours, kRozColours, 0, reinterpret_cast<LPARAM>(list));
    SendMessage(colours, kRozFirstColour, 0, static_cast<LPARAM>(list[0]));
    SendMessage(colours, kRozRows, static_cast<WPARAM>(rows), 0);
    // A two-colour image has a row count of 0 and skips this.
    if (rows > 0) SendMessage(colours, kRozColoursAgain, 0, reinterpret_cast<LPARAM>(list));
    SendMessage(colours, kRozLayout, 1, 0);
    SendMessage(colours, kRozShow, 0, 0);
  }
}

// All three depend on the image or on the button colours, so they are repainted together after an
// image change.
void ControlsInvalidate(IconEditorRecord* r) {
  for (int id : {kIconGridId, kIconViewId, kIconMouseId}) InvalidateRect(GetDlgItem(r->dialog, id), nullptr, TRUE);
}

// A manager's icon bitmap cut to the editable image: without its outer
// pixel on the top and left and two on the right and bottom.
HGLOBAL EditableImage(HBITMAP bitmap) {
  BITMAP bm{};
  // Anything 3 pixels or less in a direction would leave no image after the cut.
  if (bitmap == 0 || GetObject(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 3 || bm.bmHeight <= 3) return 0;
  HDC screen = GetDC(0);
  HDC to = CreateCompatibleDC(screen);
  // A bitmap 36 by 36 gives an image 33 by 33, taken from (1, 1) on. PasteBitmap takes off the
  // same 3, and the two must agree.
  HBITMAP cut = CreateCompatibleBitmap(screen, bm.bmWidth - 3, bm.bmHeight - 3);
  HGLOBAL out = 0;
  bool drawn = false;
  if (to != 0 && cut != 0) {
    const HGDIOBJ b = SelectObject(to, cut);
    drawn = IconBitmapDraw(to, 0, 0, bitmap, 1, 1, bm.bmWidth - 3, bm.bmHeight - 3);
    SelectObject(to, b);
    // Converted only after the bitmap has left the DC; the handle made here belongs to the caller.
    if (drawn) out = BitmapToDib(cut, 0, 0, 0);
  }
  if (!drawn) Report(kMsgWindow);
  if (cut != 0) DeleteObject(cut);
  if (to != 0) DeleteDC(to);
  ReleaseDC(0, screen);
  return out;
}

// The file-name part of a path, lower-cased, for the dialog's line.
void FileNameShow(IconEditorRecord* r, const char* path) {
  char name[82] = "";
  const char* p = path;
  if (const char* cut = std::strrchr(p, '\\')) p = cut + 1;
  else if (p[0] != '\0' && p[1] == ':') p += 2;
  std::snprintf(name, sizeof name, "%s", p);
  AnsiLower(name);
  SetDlgItemText(r->dialog, kIdFileName, name);
}

// Run when the dialog opens and at each clipboard change, so the paste buttons follow what the
// clipboard holds at the moment.
void PasteButtonsSet(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, kIdPasteText), IsClipboardFormatAvailable(CF_TEXT));
  EnableWindow(GetDlgItem(dialog, kIdPasteBitmap),
               IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP));
}

// ------------------------------------------------------------------ the name dialogs

BOOL NameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Twelve characters are a DOS name with its dot and extension.
      SendDlgItemMessage(dialog, kIdName, EM_LIMITTEXT, 12, 0);
      const WindowContext* c = ContextCurrentInEffect();
      SetDlgItemText(dialog, 50, c != nullptr ? IconSetCustomDir(c) : "");
      return TRUE;
    }
    case WM_COMMAND:
      if (wParam == IDOK) {
        const WindowContext* c = ContextCurrentInEffect();
        if (c == nullptr) return TRUE;
        char typed[kTypedBytes] = "";
        GetDlgItemText(dialog, kIdName, typed, sizeof typed);
        char path[160];
        const int r = IconNewIconPath(typed, IconSetCustomDir(c), path, sizeof path);
        if (r == -1) {
          SetFocus(GetDlgItem(dialog, kIdName));
          return TRUE;
        }
        if (r != 0) return TRUE;   // "?" or "*": the dialog stays open
        char* copy = new (std::nothrow) char[std::strlen(path) + 1];
        if (copy != nullptr) std::strcpy(copy, path);
        // The state now owns the path. It replaces the macro text read for the previous icon, so
        // IconEditorSave will find a difference from the macro field and write a file for the new
        // icon.
        ScratchSet(copy);
        g_state->nameChosen = copy != nullptr ? 1 : 0;
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        g_state->nameChosen = 0;
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLOR:
      return DialogColour(wParam, lParam);
    default:
      // With Ctrl held down this message acts like the Cancel button.
      if (message == kCancelMessage && lParam == 3 && (GetKeyState(VK_CONTROL) & 0x8000)) {
        g_state->nameChosen = 0;
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
  }
}

}  // namespace

// Asks for a name and has the manager create a custom icon. With an image, as in Save As, that
// image is stored; with 0 a copy of the bitmap of the icon commandId is used. Returns 1 only when
// the icon exists with both name and bitmap.
int IconEditorNewIcon(HWND owner, uint16_t commandId, int copy, HGLOBAL image) {
  IconEditorRecord* r = Record();
  if (r == nullptr) return 0;
  const uint16_t help = copy ? kDialogCopy : kDialogName;
  IconHelpPush(help);
  // Cleared first, so that no choice from an earlier dialog is taken for this one.
  g_state->nameChosen = 0;
  const int answer = DialogBox(ResourceModule(), MAKEINTRESOURCE(help), owner, &NameDialogProc);
  if (answer == -1) Report(kMsgWindow);
  IconHelpPop();
  if (!g_state->nameChosen || g_state->scratch == nullptr) return 0;
  // From here on a zero image means that the handle was made in this function and has to be freed
  // on both ways out.
  HGLOBAL locked = image;
  if (locked == 0) {
    // The manager's messages work on its selected icon, so the source icon is selected before its
    // bitmap is asked for.
    ToManager(kMgrSelectId, commandId, 0);
    const auto bitmap = static_cast<HBITMAP>(ToManager(kMgrGetBitmap));
    if (bitmap == 0) return 0;
    locked = EditableImage(bitmap);
    if (locked == 0) return 0;
  }
  void* bits = GlobalLock(locked);
  // Opens a new icon in the manager. It has to be completed by the name and the bitmap or taken
  // back with kMgrCancelNewIcon.
  ToManager(kMgrNewIcon);
  if (ToManager(kMgrNameNewIcon, 1, reinterpret_cast<LPARAM>(g_state->scratch)) != 0 &&
      ToManager(kMgrSetBitmap, 0, reinterpret_cast<LPARAM>(bits)) != 0) {
    GlobalUnlock(locked);
    // The image is now stored with the new icon, so it no longer counts as changed. It still
    // belongs to the record and is not freed.
    if (image != 0) r->edited = 0;
    else GlobalFree(locked);
    // The count is sent before it is raised: with four custom icons 4 goes out and the count
    // becomes 5.
    ToPalette(r, kPalAddCurrent, r->customCount);
    ++r->customCount;
    ToPalette(r, kPalSelectByName, reinterpret_cast<LPARAM>(g_state->scratch));
    InvalidateRect(GetDlgItem(r->dialog, kIconMouseId), nullptr, TRUE);
    return 1;
  }
  ToManager(kMgrCancelNewIcon);
  GlobalUnlock(locked);
  if (image == 0) GlobalFree(locked);
  return 0;
}

// Brings the dialog to the icon now selected. A custom icon is loaded for editing; for any other a
// copy is offered, since only custom icons are edited.
void IconEditorIconChosen() {
  IconEditorRecord* r = Record();
  if (r == nullptr) return;
  ToPalette(r, kPalRefresh);
  if (ToManager(kMgrIconFlags) & kIconFlagCustom) {
    // After Save As the fields and the image are already those of the new icon, and reading its
    // files would throw the user's work away.
    if (g_state->lastAction != kActionSaveAs) {
      ScratchSet(nullptr);
      char description[kIconDescriptionBytes] = "";
      char* macro = nullptr;
      const int e = IconMacroFileRead(Manager(), &macro, description, true, false);
      if (e != 0) {
        SetError(static_cast<int16_t>(e));
        ReportError();
      }
      // Assigned directly because ScratchSet(nullptr) above has already freed the old text. It is
      // the text against which IconEditorSave compares.
      g_state->scratch = macro;
      SetDlgItemText(r->dialog, kIdDescription, description);
      SetDlgItemText(r->dialog, kIdMacro, macro != nullptr ? macro : "");
    }
    const char* bitmap = reinterpret_cast<const char*>(ToManager(kMgrBitmapName));
    if (bitmap == nullptr) bitmap = "";
    FileNameShow(r, bitmap);
    // Remembers the last custom icon, which is selected again when a name dialog is cancelled.
    std::snprintf(r->bitmapFile, sizeof r->bitmapFile, "%s", bitmap);
    if (g_state->lastAction != kActionSaveAs) {
      HGLOBAL image = EditableImage(static_cast<HBITMAP>(ToManager(kMgrGetBitmap)));
      // The old image has to go before ImageLoad replaces the handle. If the new bitmap could not
      // be had, the editor is left without an image.
      IconImageDrop(r);
      if (image != 0) ImageLoad(r, image);
      ControlsInvalidate(r);
    }
    g_state->lastAction = kActionNone;
    return;
  }
  const uint16_t id = static_cast<uint16_t>(ToManager(kMgrIconId));
  // When the copy is cancelled, the selection goes back to the last custom icon.
  if (!IconEditorNewIcon(r->dialog, id, 1, 0)) ToPalette(r, kPalSelectByName, reinterpret_cast<LPARAM>(r->bitmapFile));
}

// Stores what was edited for the selected custom icon: the image and description with the manager,
// the macro text in its file. It also drops the image, so IconEditorIconChosen has to load one
// before painting can go on.
void IconEditorSave() {
  IconEditorRecord* r = Record();
  if (r == nullptr) return;
  ToPalette(r, kPalRefresh);
  // During Save As nothing may be stored or dropped yet, because the image and the texts are still
  // needed for the new icon.
  if (!(ToManager(kMgrIconFlags) & kIconFlagCustom) || g_state->lastAction == kActionSaveAs) return;
  if (r->image != 0 && r->edited) {
    // The manager is given the address of the locked bitmap, which is valid only until the unlock
    // after the call.
    void* bits = GlobalLock(r->image);
    ToManager(kMgrSetBitmap, 0, reinterpret_cast<LPARAM>(bits));
    GlobalUnlock(r->image);
  }
  IconImageDrop(r);
  bool changed = false;
  char description[kIconDescriptionBytes] = "";
  GetDlgItemText(r->dialog, kIdDescription, description, kDescriptionLimit + 1);
  const char* known = reinterpret_cast<const char*>(ToManager(kMgrDescription2));
  // The description is part of the macro file too, so a change of it alone is reason to write the
  // file.
  if (known == nullptr || std::strcmp(known, description) != 0) {
    ToManager(kMgrSetDescription, 0, reinterpret_cast<LPARAM>(description));
    changed = true;
  }
  const HWND edit = GetDlgItem(r->dialog, kIdMacro);
  const int length = GetWindowTextLength(edit);
  // With an empty macro field the macro file is left as it is.
  if (length <= 0) return;
  char* macro = new (std::nothrow) char[static_cast<size_t>(length) + 1];
  if (macro == nullptr) return;
  GetWindowText(edit, macro, length + 1);
  // A null scratch means that no macro was read for this icon, so any text counts as new.
  if (g_state->scratch == nullptr || std::strcmp(g_state->scratch, macro) != 0) changed = true;
  if (changed) {
    const int e = IconMacroFileWrite(Manager(), macro, description, static_cast<int>(std::strlen(description)));
    if (e != 0) {
      SetError(static_cast<int16_t>(e));
      ReportError();
    } else {
      // Becomes the dialog's result when Close runs.
      r->saved = 1;
    }
  }
  delete[] macro;
}

namespace {

// ------------------------------------------------------------------ "drwnctrl"

void Bevel(HDC dc, int x, int y, int w, int h, int d) {
  // Draws outside the given rectangle, d pixels deep on the left and top and 2 * d on the right
  // and bottom, in grey and white for a raised look. The image inside is not touched.
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  const HGDIOBJ old = SelectObject(dc, grey);
  for (int i = 0; i < d; ++i) {
    MoveToEx(dc, x + w + i, y, nullptr);
    LineTo(dc, x + w + i, y + h + i);
    // LineTo leaves out its end point, so ending at x - 1 still draws the pixel at x.
    LineTo(dc, x - 1, y + h + i);
  }
  for (int i = 0; i < d; ++i) {
    MoveToEx(dc, x + w + d + i, y - d, nullptr);
    LineTo(dc, x + w + d + i, y + h + i + d);
    LineTo(dc, x - d - 1, y + h + i + d);
  }
  SelectObject(dc, GetStockObject(WHITE_PEN));
  for (int i = 0; i < d; ++i) {
    // Runs from -d to -1, so with x 10 and d 1 the white line is at 9.
    const int k = i - d;
    MoveToEx(dc, x + k, y + h, nullptr);
    LineTo(dc, x + k, y + k);
    LineTo(dc, x + w + 1, y + k);
  }
  // The grey pen can be deleted whenever it is not selected, and the white one is a stock pen that
  // is not deleted at all.
  SelectObject(dc, old);
  DeleteObject(grey);
}

// Draws the whole image into w by h: the grid passes its magnified size, so at zoom 5 each pixel
// becomes a square of 5, and the view passes the image's own size.
void ImageDraw(HDC dc, const IconEditorRecord* r, int x, int y, int w, int h) {
  void* packed = GlobalLock(r->image);
  if (packed == nullptr) return;
  const auto* head = static_cast<const BITMAPINFOHEADER*>(packed);
  const uint8_t* bits = static_cast<const uint8_t*>(packed) + sizeof(BITMAPINFOHEADER) + DibColorTableSize(packed);
  StretchDIBits(dc, x, y, w, h, 0, 0, head->biWidth, head->biHeight, bits, static_cast<const BITMAPINFO*>(packed),
                DIB_RGB_COLORS, SRCCOPY);
  GlobalUnlock(r->image);
}

int ImageWidth(const IconEditorRecord* r) {
  const auto* head = static_cast<const BITMAPINFOHEADER*>(GlobalLock(r->image));
  const int w = head != nullptr ? head->biWidth : 0;
  GlobalUnlock(r->image);
  return w;
}
int ImageHeight(const IconEditorRecord* r) {
  const auto* head = static_cast<const BITMAPINFOHEADER*>(GlobalLock(r->image));
  const int h = head != nullptr ? head->biHeight : 0;
  GlobalUnlock(r->image);
  return h;
}

// The three controls share one window class and are told apart by their ids.
void ControlPaint(HWND control) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  IconEditorRecord* r = Record();
  const int id = GetWindowWord(control, GWW_ID);
  if (id == kIconGridId && r != nullptr && r->image != 0) {
    HPEN black = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    // The empty brush keeps the frame from filling the area inside it.
    const HGDIOBJ pen = SelectObject(dc, black), brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int z = r->zoom;
    Rectangle(dc, r->gridX - z - 2, r->gridY - z - 2, r->gridX + r->gridWidth + 2 * z + 2,
              r->gridY + r->gridHeight + 2 * z + 2);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    DeleteObject(black);
    // The image comes after the frame and the bevel last, so that the bevel lies on top around the
    // image's edge.
    ImageDraw(dc, r, r->gridX, r->gridY, r->gridWidth, r->gridHeight);
    Bevel(dc, r->gridX, r->gridY, r->gridWidth, r->gridHeight, z);
  } else if (id == kIconViewId) {
    // The background is filled even without an image, so an old picture disappears once the image
    // is dropped.
    FillRect(dc, &ps.rcPaint, DialogBackgroundBrushGet());
    if (r != nullptr && r->image != 0) {
      const int w = ImageWidth(r), h = ImageHeight(r);
      ImageDraw(dc, r, r->viewX, r->viewY, w, h);
      Bevel(dc, r->viewX, r->viewY, w, h, 1);
    }
  } else if (id == kIconMouseId) {
    HBITMAP mouse = LoadBitmap(ResourceModule(), "RS_BMP_MOUSE");
    if (mouse == 0 || !IconBitmapDraw(dc, 0, 0, mouse)) {
      Report(kMsgWindow);
    } else {
      if (r != nullptr && r->image != 0) {
        HBRUSH left = CreateSolidBrush(r->leftColour), right = CreateSolidBrush(r->rightColour);
        // Places in the mouse picture: its left and right button, painted with the colours that
        // belong to the physical buttons.
        const RECT a{8, 11, 19, 19}, b{20, 11, 30, 19};
        FillRect(dc, &a, left);
        FillRect(dc, &b, right);
        DeleteObject(left);
        DeleteObject(right);
      }
    }
    if (mouse != 0) DeleteObject(mouse);
  }
  // Reached on each path, as BeginPaint must be matched for the window to count as painted.
  EndPaint(control, &ps);
}

// The painting side of a mouse message: a press of the right button, or a
// move with anything but the left button alone, paints the right side.
bool RightSide(UINT message, WPARAM keys) {
  if (message == WM_RBUTTONDOWN) return true;
  if (message == WM_LBUTTONDOWN) return false;
  // The left button must be the only key: with Shift held the value is 5 and not 1, and the move
  // paints with the other colour.
  return (keys & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON)) != MK_LBUTTON;
}

void Paint(HWND control, UINT message, WPARAM keys, LPARAM lp) {
  IconEditorRecord* r = Record();
  if (r == nullptr || GetWindowWord(control, GWW_ID) != kIconGridId) return;
  // The signed cast matters while the mouse is captured: 3 pixels left of the control arrives as
  // 65533 and has to be read as -3 for the grid test to refuse it.
  const int x = static_cast<int16_t>(LOWORD(LPARAM32(lp))), y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
  if (!IconPixelPaint(r, x, y, RightSide(message, keys))) return;
  // The cell of the grid at once; the actual-size view when it repaints.
  const int column = (x - r->gridX) / r->zoom, row = (y - r->gridY) / r->zoom;
  HDC dc = GetDC(control);
  if (dc != 0) {
    // Read back from the image, because IconPixelPaint may have used another table entry than the
    // colour asked for.
    const COLORREF c = IconPixelColour(r, column, row);
    HBRUSH b = CreateSolidBrush(c);
    // FillRect leaves out the right and bottom edge: with gridX 17 and zoom 5, column 5 covers 42
    // to 46.
    const RECT cell{static_cast<int16_t>(r->gridX + column * r->zoom), static_cast<int16_t>(r->gridY + row * r->zoom),
                    static_cast<int16_t>(r->gridX + (column + 1) * r->zoom),
                    static_cast<int16_t>(r->gridY + (row + 1) * r->zoom)};
    FillRect(dc, &cell, b);
    DeleteObject(b);
    ReleaseDC(control, dc);
  }
  // Not erased first, since the view fills its own background when painting.
  InvalidateRect(GetDlgItem(r->dialog, kIconViewId), nullptr, FALSE);
}

}  // namespace

LRESULT IconEditorControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      ControlPaint(control);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // The capture keeps moves and the release coming to this control when the pointer leaves it.
      SetCapture(control);
      Paint(control, message, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      // Without the capture test, a button pressed elsewhere and dragged over the grid would
      // paint.
      if (GetCapture() == control && (wParam & (MK_LBUTTON | MK_RBUTTON))) Paint(control, message, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (GetCapture() == control) ReleaseCapture();
      return 0;
    default:
      return DefWindowProc(control, message, wParam, lParam);
  }
}

namespace {

// ------------------------------------------------------------------ the editor dialog

void PasteText(HWND dialog) {
  if (!OpenClipboard(dialog)) return;
  const HANDLE data = GetClipboardData(CF_TEXT);
  const char* text = data != 0 ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  if (text != nullptr) {
    char* clean = new (std::nothrow) char[std::strlen(text) + 1];
    if (clean != nullptr) {
      IconPasteText(text, clean);
      // Replaces the selected text, or inserts at the caret when nothing is selected.
      SendDlgItemMessage(dialog, kIdMacro, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(clean));
      delete[] clean;
    }
    // The clipboard owns the data, so it is unlocked and not freed.
    GlobalUnlock(data);
  }
  CloseClipboard();
  SetFocus(GetDlgItem(dialog, kIdMacro));
}

// Replaces the image with the clipboard's picture. The old image is given up only after the new
// one has been made, so a failed paste changes nothing.
void PasteBitmap(IconEditorRecord* r) {
  // The clipboard is opened last, so the early return never leaves it open.
  if (ToManager(kMgrSelectId, 0, 0) == 0 || !OpenClipboard(r->dialog)) return;
  const auto dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
  const auto bitmap = dib == 0 ? static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)) : HBITMAP(0);
  WORD cell[2] = {0, 0};
  ToManager(kMgrCellSize, 0, reinterpret_cast<LPARAM>(cell));
  // The fit makes its own copy, and it has to be done before CloseClipboard, after which the
  // clipboard's handles may no longer be used.
  HGLOBAL image = IconBitmapFit(bitmap, dib, cell[0] - 3, cell[1] - 3);
  CloseClipboard();
  if (image == 0) return;
  IconImageDrop(r);
  ImageLoad(r, image);
  // Must follow ImageLoad, which clears the mark; otherwise the pasted image would not be saved.
  r->edited = 1;
  ControlsInvalidate(r);
}

// Goes through the manager's icons twice, the custom ones first and then the rest, and counts the
// custom ones for IconEditorNewIcon.
void PaletteFill(IconEditorRecord* r) {
  for (int pass = 0; pass < 2; ++pass) {
    for (LRESULT more = ToManager(kMgrEnumFirst); more != 0; more = ToManager(kMgrEnumNext)) {
      const LRESULT flags = ToManager(kMgrIconFlags);
      if (flags & kIconFlagEditorSkip) continue;
      const bool custom = (flags & kIconFlagCustom) != 0;
      if (custom != (pass == 0)) continue;
      ToPalette(r, kPalAddCurrent, -1);
      if (custom) ++r->customCount;
    }
  }
}

// The palette's rectangle runs from the left edge of one marker control to the right edge of the
// other, turned from screen into dialog coordinates.
void PalettePlace(IconEditorRecord* r) {
  RECT area{}, right{};
  GetWindowRect(GetDlgItem(r->dialog, kIdPaletteArea), &area);
  GetWindowRect(GetDlgItem(r->dialog, kIdPaletteRight), &right);
  POINT a{area.left, area.top}, b{right.right, area.bottom};
  ScreenToClient(r->dialog, &a);
  ScreenToClient(r->dialog, &b);
  const RECT place{a.x, a.y, b.x, b.y};
  ToPalette(r, kPalPlaceEditor, reinterpret_cast<LPARAM>(&place));
  ToPalette(r, kPalPlace, reinterpret_cast<LPARAM>(&place));
  ToPalette(r, kPalPrepare);
  ToPalette(r, kPalShow);
  // The two controls only mark the area: the palette takes their place.
  ShowWindow(GetDlgItem(r->dialog, kIdPaletteArea), SW_HIDE);
  ShowWindow(GetDlgItem(r->dialog, kIdPaletteRight), SW_HIDE);
}

BOOL Init(HWND dialog, LPARAM parameter) {
  RECT w{};
  GetWindowRect(dialog, &w);
  SetWindowPos(dialog, 0, w.left, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  // The braces zero the record: no image, zoom 0 and nothing saved until an icon is loaded.
  auto* r = new (std::nothrow) IconEditorRecord{};
  if (r == nullptr) {
    SetError(kErrMemory);
    ReportError();
    EndDialog(dialog, 0);
    return TRUE;
  }
  // Set before the first palette message, because IconEditorIconChosen and the painting do nothing
  // while Record() is null.
  g_state->record = r;
  r->dialog = dialog;
  r->palette = static_cast<uint32_t>(ToManager(kMgrCreatePalette, 0, static_cast<LPARAM>(dialog)));
  ToPalette(r, kPalEditorMode);
  PaletteFill(r);
  // A parameter is the name of the icon to start with.
  if (parameter != 0) ToPalette(r, kPalSelectByName, parameter);
  PalettePlace(r);
  SendDlgItemMessage(dialog, kIdDescription, EM_LIMITTEXT, kDescriptionLimit, 0);
  SendDlgItemMessage(dialog, kIdColours, kRozShow, 0, 0);
  if (g_font != 0) {
    SendDlgItemMessage(dialog, kIdFontText, WM_SETFONT, static_cast<WPARAM>(g_font), 0);
    SendDlgItemMessage(dialog, kIdFileName, WM_SETFONT, static_cast<WPARAM>(g_font), 0);
  }
  g_nextViewer = SetClipboardViewer(dialog);
  PasteButtonsSet(dialog);
  g_state->lastAction = kActionNone;
  return TRUE;
}

// Common end of the dialog for OK and Cancel; only OK saves what is in the fields.
void Close(HWND dialog, bool ok) {
  IconEditorRecord* r = Record();
  if (r != nullptr) {
    // Saving comes before the palette is destroyed, because it sends the palette a refresh.
    if (ok) IconEditorSave();
    ToPalette(r, kPalDestroy);
    IconImageDrop(r);
  }
  ScratchSet(nullptr);
  // Read before the record is deleted, as it is the result passed to EndDialog.
  const int saved = r != nullptr ? r->saved : 0;
  delete r;
  g_state->record = nullptr;
  EndDialog(dialog, saved);
}

BOOL EditorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  IconEditorRecord* r = Record();
  switch (message) {
    case WM_INITDIALOG:
      return Init(dialog, lParam);
    case WM_COMMAND:
      // Commands can arrive when there is no record, before Init has made it or after Close.
      if (r == nullptr) return FALSE;
      switch (wParam) {
        case IDOK:
          Close(dialog, true);
          return TRUE;
        case IDCANCEL:
          Close(dialog, false);
          return TRUE;
        case kIdNew:
          // Set before the call, since choosing the new icon there can lead to
          // IconEditorIconChosen, which reads it. The same holds for Save As.
          g_state->lastAction = kActionNew;
          if (!IconEditorNewIcon(dialog, 0, 0, 0)) ToManager(kMgrSelectBitmapName, 0, reinterpret_cast<LPARAM>(r->bitmapFile));
          return TRUE;
        case kIdSaveAs:
          g_state->lastAction = kActionSaveAs;
          // Passing the edited image makes the new icon out of the work on the screen; the current
          // icon's stored bitmap is not changed by it.
          if (!IconEditorNewIcon(dialog, 0, 0, r->image))
            ToManager(kMgrSelectBitmapName, 0, reinterpret_cast<LPARAM>(r->bitmapFile));
          return TRUE;
        case kIdPasteText:
          PasteText(dialog);
          return TRUE;
        case kIdPasteBitmap:
          PasteBitmap(r);
          return TRUE;
        case kIdColours: {
          const WORD button = HIWORD(LPARAM32(lParam));
          if (button != kRozClickLeft && button != kRozClickRight) return TRUE;
          const auto colour = static_cast<COLORREF>(SendDlgItemMessage(dialog, kIdColours, kRozLastClicked, 0, 0));
          // A left click sets leftColour only when the buttons are not swapped; with swapped
          // buttons it sets rightColour, in line with IconPixelPaint.
          const bool left = (button == kRozClickLeft) != (r->buttonsSwapped != 0);
          (left ? r->leftColour : r->rightColour) = colour;
          InvalidateRect(GetDlgItem(dialog, kIconMouseId), nullptr, TRUE);
          return TRUE;
        }
        default:
          return FALSE;
      }
    case WM_DRAWCLIPBOARD:
      PasteButtonsSet(dialog);
      // Each viewer has to pass the message on, or the windows after it in the chain would miss
      // clipboard changes.
      if (g_nextViewer != 0) SendMessage(g_nextViewer, message, wParam, lParam);
      return TRUE;
    case WM_CHANGECBCHAIN:
      // If the window that leaves is the next one, the link is moved to the window after it;
      // otherwise the message goes on along the chain.
      if (static_cast<HWND>(wParam) == g_nextViewer) g_nextViewer = static_cast<HWND>(LOWORD(LPARAM32(lParam)));
      else if (g_nextViewer != 0) SendMessage(g_nextViewer, message, wParam, lParam);
      return TRUE;
    case WM_DESTROY:
      // The dialog must leave the chain before its window is gone, or the viewer before it would
      // send to a dead window.
      ChangeClipboardChain(dialog, g_nextViewer);
      g_nextViewer = 0;
      return FALSE;
    case WM_CTLCOLOR:
      return DialogColour(wParam, lParam);
    default:
      if (message == kCancelMessage && lParam == 3 && (GetKeyState(VK_CONTROL) & 0x8000) && r != nullptr) {
        Close(dialog, false);
        return TRUE;
      }
      return FALSE;
  }
}

// At 96 pixels to the inch 200 * 96 / 1440 is 13.3, so the height becomes -13. The minus sign asks
// for the height of the characters and not of the whole line.
HFONT EditorFont() {
  HDC screen = GetDC(0);
  if (screen == 0) return 0;
  // 10 points: 200 units of a mapping with 1440 to the inch, in pixels.
  const int height = -MulDiv(200, GetDeviceCaps(screen, LOGPIXELSY), 1440);
  ReleaseDC(0, screen);
  LOGFONT f{};
  f.lfHeight = static_cast<int16_t>(height);
  f.lfWeight = 400;
  f.lfPitchAndFamily = 32;
  std::strcpy(f.lfFaceName, "Helv");
  return CreateFontIndirect(&f);
}

}  // namespace

// Sets up all that the dialog needs, runs it and takes everything down again. Returns 0 when the
// setup fails and 1 once the dialog has been tried, whether or not anything was saved.
uint16_t IconEditorRun(HWND owner, LPARAM parameter) {
  WNDCLASS c{};
  c.style = 0x4003;
  c.lpfnWndProc = &IconEditorControlProc;
  c.hInstance = KernelProgramInstance();
  c.hCursor = LoadCursor(0, IDC_ARROW);
  c.lpszClassName = kIconControlClass;
  // The class has to exist before the dialog is created with its controls. A failure here has
  // nothing to undo.
  if (!RegisterClass(&c)) return 0;
  g_font = EditorFont();
  // The editor goes on without this font; Init then leaves the two controls with their default
  // one.
  if (g_font == 0) Report(kMsgWindow);
  char path[160] = "";
  ModulePathDir(path, sizeof path);
  const size_t n = std::strlen(path);
  std::snprintf(path + n, sizeof path - n, "%s%s", n > 0 && path[n - 1] != '\\' ? "\\" : "", kColourLibrary);
  const HINSTANCE library = LoadLibrary(path);
  // Undoes the class and the font on each later way out. The library is freed separately, because
  // it is not always loaded at that point.
  auto undo = [&] {
    UnregisterClass(kIconControlClass, KernelProgramInstance());
    if (g_font != 0) DeleteObject(g_font);
    g_font = 0;
  };
  // Values up to 31 are LoadLibrary's error codes and not handles, so they must be ruled out
  // before GetProcAddress is called and before the library is freed.
  if (static_cast<uintptr_t>(library) <= 31 || GetProcAddress(library, MAKEINTRESOURCE(kRozOrdVersion)) == nullptr) {
    if (static_cast<uintptr_t>(library) > 31) FreeLibrary(library);
    undo();
    return 0;
  }
  g_state = new (std::nothrow) IconEditorState{};
  if (g_state == nullptr) {
    FreeLibrary(library);
    undo();
    return 0;
  }
  IconBarManagerFlagSet(kEditorOpen, 1);
  IconHelpPush(kDialogEditor);
  if (DialogBoxParam(ResourceModule(), MAKEINTRESOURCE(kDialogEditor), owner, &EditorDialogProc, parameter) == -1)
    Report(kMsgWindow);
  IconBarManagerFlagSet(kEditorOpen, 0);
  // Normally Close has emptied both already; these deletes cover a dialog that ended without it.
  delete[] g_state->scratch;
  delete g_state->record;
  delete g_state;
  g_state = nullptr;
  undo();
  // Freed only after the dialog has gone, as the colour control's code must stay loaded while its
  // window exists.
  FreeLibrary(library);
  IconHelpPop();
  return 1;
}

// Gives 0 when no editor is open, so it also serves to ask whether one is.
HWND IconEditorDialog() { return Record() != nullptr ? Record()->dialog : 0; }
IconEditorRecord* IconEditorRecordGet() { return Record(); }
