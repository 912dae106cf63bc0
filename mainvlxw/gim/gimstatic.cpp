// The static texts of the dialogs (classes 11 and 52) and the windows of
// class "Gimstatic" and "GimWysbygi" that show them: the text kept in the
// dialog heap, the attach step that makes a drawn variant's record, the
// greyed text of a disabled static, and the window procedure that hands
// paints, mouse input and destruction to the variant.
#include "gimstatic.h"

#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "commands.h"
#include "defblock.h"
#include "error.h"
#include "ifstart.h"
#include "mbcs.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kMsgNoObject = 9469;
constexpr int32_t kMessageSet = -500;
constexpr int32_t kNoWindow = -10;
constexpr int32_t kNoMemory = -1;
// Two 32-bit slots follow the base class's own extra bytes: the element reference at baseExtra and
// the record reference at baseExtra + 4. If baseExtra were 6, they would sit at 6 and 10.
constexpr int kWindowBytes = 8;
// Characters of the window text that the grey painting takes. The buffers are one byte larger for
// the terminator, and ampersands count towards the 29 because they are stripped only after the
// text is fetched.
constexpr int kGreyTextMax = 29;
constexpr uint16_t kNoteFocusPage = 3;
constexpr uint16_t kSwatchStyleBit = 0x200;
constexpr int kNormalWeight = 400;

// State shared by every window of both classes. baseProc and baseExtra are filled in by
// registration, while normalFont is one font lent to many windows, with normalUses counting the
// loans.
struct StaticClass {
  bool registered = false;
  WNDPROC baseProc = nullptr;
  int baseExtra = 0;
  HFONT normalFont = 0;
  int normalUses = 0;
} g_class;

uint16_t StyleWord(const DlgControl* c) { return static_cast<uint16_t>(c->styleB & 0xFFFF); }
bool Drawn(const DlgControl* c) { return (c->styleB & kStaticStyleDrawn) != 0; }

char* StoredText(const DlgControl* c) { return static_cast<char*>(FarRefNear(c->privateData)); }

// The reference is forgotten before its block is freed, so no reference outlives the memory.
// privateData goes back to 0, which the readers here take as "no text".
void StoredTextFree(DlgControl* c) {
  if (char* t = StoredText(c)) {
    FarRefForget(t);
    DlgBlockFree(t);
  }
  c->privateData = 0;
}

LRESULT Base(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return g_class.baseProc != nullptr ? CallWindowProc(g_class.baseProc, w, m, wp, lp) : DefWindowProc(w, m, wp, lp);
}

void RecordSet(HWND w, void* record) {
  SetWindowLong(w, g_class.baseExtra + 4, static_cast<LONG>(record != nullptr ? FarRefOf(record) : 0));
}

// The control owns its own copy of the text, so the caller may free its buffer straight
// afterwards. The old text is freed before the new one is read, so text must not point into the
// control's stored text. A null text is stored as an empty string.
int32_t SetText(DlgControl* c, const char* text) {
  StoredTextFree(c);
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  auto* copy = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(std::min<size_t>(n + 1, 0xFFF0))));
  if (copy == nullptr) {
    SetError(static_cast<int16_t>(kNoMemory));
    return kNoMemory;
  }
  // The block size has to fit 16 bits, so long texts are cut. With n = 70000 the block is 65520
  // bytes, 65519 characters are kept and the terminator takes the last byte.
  const size_t kept = std::min<size_t>(n, 0xFFEF);
  if (kept != 0) std::memcpy(copy, text, kept);
  copy[kept] = 0;
  c->privateData = FarRefOf(copy);
  // Before the window exists the text is only stored; StaticAttach puts it on the window later.
  if (c->window != 0 && IsWindow(c->window)) SetWindowText(c->window, copy);
  return 0;
}

int32_t TextLength(const DlgControl* c) {
  const char* t = StoredText(c);
  return t != nullptr ? static_cast<int32_t>(std::strlen(t)) : 0;
}

// 2080: the program's text of a value record, in the Windows set.
int32_t SetFromRecord(DlgControl* c, HWND owner, DlgValueBlock* record) {
  if (record == nullptr) return 0;
  const char* source = record->buffer != nullptr ? record->buffer : "";
  const auto n = static_cast<uint16_t>(std::min<size_t>(std::strlen(source) + 1, 0xFFF0));
  // The length written back to the record counts the terminator: "abc" gives 4, and a null buffer
  // gives 1.
  record->length = n;
  auto* block = static_cast<char*>(DlgBlockAlloc(n));
  if (block == nullptr) {
    SetError(static_cast<int16_t>(kNoMemory));
    return kNoMemory;
  }
  TextMbcsToAnsi(source, block, n);
  // Sent as a message rather than by a direct call to SetText. The handler copies the text, so the
  // block can be freed as soon as the call returns.
  const int32_t r = DlgSend(c, owner, kStaticSetText, 0, 0, reinterpret_cast<LPARAM>(block));
  DlgBlockFree(block);
  return r;
}

// 2110: the text of another control.
int32_t CopyFrom(DlgControl* c, HWND owner, DlgControl* other) {
  if (other == nullptr) return 0;
  const int32_t n = DlgSend(other, owner, kStaticTextLength, 0, 0, 0);
  // Room for the terminator is added and the size is held between 1 and 0xFFF0. A length of 5 asks
  // for 6 bytes, and a negative answer still gets one byte for an empty string.
  auto* block = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(std::clamp<int32_t>(n + 1, 1, 0xFFF0))));
  if (block == nullptr) {
    SetError(static_cast<int16_t>(kNoMemory));
    return kNoMemory;
  }
  // If the other control does not answer the text request, an empty string is passed on instead of
  // uninitialised bytes.
  block[0] = 0;
  DlgSend(other, owner, kStaticGetText, 0, 0, reinterpret_cast<LPARAM>(block));
  const int32_t r = DlgSend(c, owner, kStaticSetText, 0, 0, reinterpret_cast<LPARAM>(block));
  DlgBlockFree(block);
  return r;
}

// Counterpart of NormalFontAttach, called when the control's data is freed. The font is deleted
// only when the last use is given up; with three uses, the first two calls merely count down to 1.
void NormalFontRelease() {
  if (g_class.normalUses > 0 && --g_class.normalUses == 0 && g_class.normalFont != 0) {
    DeleteObject(g_class.normalFont);
    g_class.normalFont = 0;
  }
}

void NormalFontAttach(HWND w) {
  // The first window to ask decides the face and size, since the shared font is its current font
  // with only the weight changed. Later windows get that same font whatever they used before.
  if (g_class.normalFont == 0) {
    const auto current = static_cast<HFONT>(SendMessage(w, WM_GETFONT, 0, 0));
    LOGFONT lf{};
    // WM_GETFONT answers 0 for a control that draws in the system font, so that font serves as the
    // pattern.
    if (current == 0 || GetObject(current, sizeof lf, &lf) == 0)
      GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    lf.lfWeight = kNormalWeight;
    g_class.normalFont = FontCreateIndirect(&lf);
    // Leaving before the count goes up keeps normalUses equal to the number of successful loans.
    if (g_class.normalFont == 0) return;
  }
  SendMessage(w, WM_SETFONT, g_class.normalFont, 0);
  ++g_class.normalUses;
}

// Allocates the record that a drawn variant keeps between messages and stores it in the window's
// second slot. Kinds without a record return null, as does a failed allocation, and StaticAttach
// carries on in either case.
void* RecordMake(DlgControl* c, HWND w) {
  const uint16_t kind = SampleKindOf(c);
  uint16_t size = 0;
  switch (kind) {
    case kSampleFont: size = sizeof(FontSampleRecord); break;
    case kSampleNumber: size = sizeof(NumSampleRecord); break;
    case kSampleCell: size = sizeof(CellSampleRecord); break;
    case kSampleSwatch: size = sizeof(SwatchRecord); break;
    case kSampleOrientation: size = sizeof(OrientSampleRecord); break;
    default: break;
  }
  if (kind == kSampleInterfaceFont) {
    // This kind has no record. Its slot holds a 16-bit font handle taken from the WM_SETFONT
    // answer, so it must never be read as a record reference; StaticRecordOf returns null for this
    // kind for that reason.
    const LRESULT answer = SendMessage(w, WM_SETFONT, TabFontGet(), 0);
    SetWindowLong(w, g_class.baseExtra + 4, static_cast<LONG>(answer & 0xFFFF));
    return nullptr;
  }
  if (size == 0) return nullptr;
  void* record = DlgBlockAlloc(size);
  if (record == nullptr) return nullptr;
  if (kind == kSampleFont) FontSampleColorsInit(static_cast<FontSampleRecord*>(record));
  if (kind == kSampleCell) CellSampleGridInit(static_cast<CellSampleRecord*>(record));
  if (kind == kSampleSwatch) static_cast<SwatchRecord*>(record)->fromHolder = 1;
  RecordSet(w, record);
  return record;
}

// Undoes RecordMake. It finds the kind through the element slot, so it has to run while that slot
// is still set.
void RecordRelease(HWND w) {
  DlgControl* c = StaticElementOf(w);
  void* record = StaticRecordOf(w);
  const uint16_t kind = c != nullptr ? SampleKindOf(c) : 0;
  if (kind == kSampleInterfaceFont) {
    const auto kept = static_cast<HFONT>(GetWindowLong(w, g_class.baseExtra + 4) & 0xFFFF);
    if (kept != 0) SendMessage(w, WM_SETFONT, kept, 0);
    SetWindowLong(w, g_class.baseExtra + 4, 0);
    return;
  }
  if (record == nullptr) return;
  // The orientation record is released by its own routine first, while its block is still valid.
  if (kind == kSampleOrientation) OrientSampleRelease(static_cast<OrientSampleRecord*>(record));
  FarRefForget(record);
  DlgBlockFree(record);
  RecordSet(w, nullptr);
}

void Paint(HWND w) {
  DlgControl* c = StaticElementOf(w);
  if (c == nullptr) {
    Base(w, WM_PAINT, 0, 0);
    return;
  }
  if (!Drawn(c)) {
    // A disabled plain static is drawn here in grey instead of by the base class; an enabled one
    // is left to the base.
    if ((c->flags & kDlgFlagDisabled) != 0) {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(w, &ps);
      StaticGreyTextPaint(w, dc);
      EndPaint(w, &ps);
      return;
    }
    Base(w, WM_PAINT, 0, 0);
    return;
  }
  // This variant differs from a plain static only in its font, so the base class can paint it.
  if (SampleKindOf(c) == kSampleInterfaceFont) {
    Base(w, WM_PAINT, 0, 0);
    return;
  }
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(w, &ps);
  SamplePaint(c, w, dc, &ps.rcPaint);
  EndPaint(w, &ps);
  // Whatever the variant drew, the paint cycle ends here.
  ValidateRect(w, nullptr);
}

// GrayString calls this to draw into its own bitmap, hence the origin 0, 0; data is the pointer
// handed to GrayString, here the stripped text.
BOOL CALLBACK GreyOut(HDC dc, LPARAM data, int count) {
  const auto* text = reinterpret_cast<const char*>(data);
  return TextOut(dc, 0, 0, text, count);
}

}  // namespace

// The kind is the low style word with the drawn flag taken out. A null or plain control gives 0,
// so callers can switch on the result without testing first.
uint16_t SampleKindOf(const DlgControl* control) {
  if (control == nullptr || !Drawn(control)) return 0;
  return static_cast<uint16_t>(StyleWord(control) & ~kStaticStyleDrawn);
}

// Returns null until the class is registered, because baseExtra is not known before then.
DlgControl* StaticElementOf(HWND window) {
  if (window == 0 || !g_class.registered || !IsWindow(window)) return nullptr;
  return static_cast<DlgControl*>(FarRefNear(static_cast<FarRef>(GetWindowLong(window, g_class.baseExtra))));
}

void* StaticRecordOf(HWND window) {
  DlgControl* c = StaticElementOf(window);
  if (c == nullptr || SampleKindOf(c) == kSampleInterfaceFont) return nullptr;
  return FarRefNear(static_cast<FarRef>(GetWindowLong(window, g_class.baseExtra + 4)));
}

int StaticClassRegistered() { return g_class.registered ? 1 : 0; }

int32_t StaticClassRegister(HINSTANCE instance) {
  if (g_class.registered) return 0;
  int baseExtra = 0;
  const WNDPROC base = WindowClassDerive(kGimstaticClass, "static", instance, kWindowBytes, &baseExtra,
                                         GimStaticWndProc, CS_GLOBALCLASS);
  if (base == nullptr) {
    SetErrorMessage(kMsgNoObject, nullptr);
    return kMessageSet;
  }
  g_class.baseProc = base;
  g_class.baseExtra = baseExtra;
  // No offset is asked for here: both classes derive from "static" with the same extra bytes, so
  // the baseExtra of the first serves for both.
  WindowClassDerive(kGimWysbygiClass, "static", instance, kWindowBytes, nullptr, GimStaticWndProc, CS_GLOBALCLASS);
  g_class.registered = true;
  return 0;
}

void StaticClassUnregister(HINSTANCE instance) {
  if (!g_class.registered) return;
  UnregisterClass(kGimstaticClass, instance);
  UnregisterClass(kGimWysbygiClass, instance);
  g_class.registered = false;
}

// Copies text without its mnemonic marks and returns the length written. An ampersand is skipped
// and the character after it is copied as it stands, so "&Save && Exit" becomes "Save & Exit" with
// length 11, and a lone ampersand at the end is dropped.
int MnemonicStrip(const char* text, char* out, int size) {
  if (out == nullptr || size <= 0) return 0;
  int n = 0;
  for (const char* p = text != nullptr ? text : ""; *p != 0 && n < size - 1; ++p) {
    if (*p == '&') {
      ++p;
      if (*p == 0) break;
    }
    out[n++] = *p;
  }
  out[n] = 0;
  return n;
}

void StaticGreyTextPaint(HWND window, HDC dc) {
  if (window == 0 || dc == 0) return;
  char text[kGreyTextMax + 1] = "";
  GetWindowText(window, text, sizeof text);
  char shown[kGreyTextMax + 1] = "";
  const int n = MnemonicStrip(text, shown, sizeof shown);
  // Eight points in device pixels: at 96 dpi, -8 * 96 / 72 gives -10. The negative sign asks for
  // character height rather than cell height.
  const HFONT font = FontCreate(-8 * GetDeviceCaps(dc, LOGPIXELSY) / 72, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET,
                                0, 0, 0, VARIABLE_PITCH | FF_SWISS, "HELV");
  const HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  // The static has no background of its own: the dialog's is put back
  // under the greyed text.
  RECT client{};
  GetClientRect(window, &client);
  if (const HBRUSH back = DialogBackBrush()) FillRect(dc, &client, back);
  if (n > 0) {
    SIZE extent{};
    GetTextExtentPoint(dc, shown, n, &extent);
    GrayString(dc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), GreyOut, reinterpret_cast<LPARAM>(shown), n,
               0, 0, extent.cx, extent.cy);
  }
  if (font != 0) {
    // The old font goes back first, because a font still selected in a device context must not be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  // When called from WM_ENABLE there is no paint cycle, so this withdraws any paint still pending
  // that would draw over the grey text.
  ValidateRect(window, nullptr);
}

// Ties the control to its window, which must already exist in the dialog. Controls on windows of
// other classes still get their font and text, but no slots are written, since those windows may
// lack the extra bytes.
int32_t StaticAttach(DlgControl* control) {
  DlgHeader* h = DlgHeaderOf(control);
  const HWND w = h != nullptr && h->window != 0 ? GetDlgItem(h->window, control->id) : 0;
  if (w == 0) {
    SetError(static_cast<int16_t>(kNoWindow));
    return kNoWindow;
  }
  control->window = w;
  char cls[32] = "";
  GetClassName(w, cls, sizeof cls);
  const bool ours = g_class.registered &&
                    (lstrcmpi(cls, kGimstaticClass) == 0 || lstrcmpi(cls, kGimWysbygiClass) == 0);
  if (ours) {
    // The element goes in before the record is looked up, because StaticRecordOf reaches the
    // record through the element. An existing record is kept when the control is attached again.
    SetWindowLong(w, g_class.baseExtra, static_cast<LONG>(FarRefOf(control)));
    if (Drawn(control) && StaticRecordOf(w) == nullptr) RecordMake(control, w);
  }
  if ((control->styleB & kStaticNormalWeight) != 0) NormalFontAttach(w);
  if (const char* t = StoredText(control)) SetWindowText(w, t);
  return 0;
}

int32_t DlgStaticClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam) {
  // These two messages concern the class rather than one control, so they are handled before the
  // null test; wParam carries the instance.
  switch (message) {
    case kDlgClassInit:
      return StaticClassRegister(static_cast<HINSTANCE>(wParam));
    case kDlgClassExit:
      StaticClassUnregister(static_cast<HINSTANCE>(wParam));
      return 0;
    default:
      break;
  }
  if (control == nullptr) return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
  switch (message) {
    case kStaticSetText:
      return SetText(control, reinterpret_cast<const char*>(lParam));
    // The buffer in lParam must hold the text length plus one byte, which is how CopyFrom sizes
    // it. With a null buffer only the length is returned.
    case kStaticGetText: case kDlgGetText: case kStaticCopyText: {
      auto* out = reinterpret_cast<char*>(lParam);
      if (out != nullptr) {
        const char* t = StoredText(control);
        std::strcpy(out, t != nullptr ? t : "");
      }
      return TextLength(control);
    }
    case kStaticTextLength:
      return TextLength(control);
    case kDlgFreeData:
      // The shared font gives up one use; the text goes with the control's
      // other data.
      if ((control->styleB & kStaticNormalWeight) != 0) NormalFontRelease();
      return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
    case kDlgApply: {
      const int32_t r = StaticAttach(control);
      // A failed attach ends the message here, so the default handling never sees a control
      // without a window.
      if (r != 0) return r;
      return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
    }
    case kStaticSetFromRecord:
      return SetFromRecord(control, owner, reinterpret_cast<DlgValueBlock*>(lParam));
    case kStaticCopyFrom: {
      const int32_t r = CopyFrom(control, owner, reinterpret_cast<DlgControl*>(lParam));
      if (r != 0) return r;
      return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
    }
    case kStaticLinkedChanged: {
      const HWND w = control->window;
      if (w == 0 || !IsWindow(w) || !Drawn(control)) return 0;
      const uint16_t kind = SampleKindOf(control);
      // For these three kinds a nonzero extra means the change is ignored.
      if ((kind == kSampleObject || kind == kSampleLine || kind == kSampleLineMarker) && extra != 0) return 0;
      if (kind == kSampleGallery) {
        InvalidateRect(w, nullptr, TRUE);
        return 0;
      }
      SampleLinkedChanged(control, w, wParam);
      return 0;
    }
    default:
      return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
  }
}

LRESULT CALLBACK GimStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DlgControl* c = StaticElementOf(window);
  switch (message) {
    case WM_DESTROY:
      // The order matters: the record is released through the element slot, and only then is the
      // slot cleared. Later messages to this window then find no element and cannot touch the
      // control.
      RecordRelease(window);
      // The control's handle is cleared only if it still names this window, so a control already
      // attached to another window keeps that one.
      if (c != nullptr && c->window == window) c->window = 0;
      SetWindowLong(window, g_class.baseExtra, 0);
      return Base(window, message, wParam, lParam);
    case WM_SETFOCUS:
      if (c != nullptr) DlgSend(c, DlgOwnerWindow(c), kDlgNotify, 0, kNoteFocusPage, 0);
      return 0;
    case WM_KILLFOCUS:
      return 0;
    case WM_ENABLE: {
      DlgHeader* h = DlgHeaderOf(c);
      if (c != nullptr && wParam == 0 && h != nullptr && (h->flags & kDlgHdrAutoFill) == 0) {
        // The base class handles the change first and the grey text is drawn over its result. This
        // is outside WM_PAINT, so the device context comes from GetDC.
        const LRESULT r = Base(window, message, wParam, lParam);
        if (!Drawn(c)) {
          const HDC dc = GetDC(window);
          StaticGreyTextPaint(window, dc);
          ReleaseDC(window, dc);
        }
        return r;
      }
      return Base(window, message, wParam, lParam);
    }
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_SHOWWINDOW:
      if (wParam != 0 && c != nullptr && (StyleWord(c) & kSwatchStyleBit) != 0 && Drawn(c)) {
        if (auto* r = static_cast<SwatchRecord*>(StaticRecordOf(window))) r->loaded = 0;
      }
      return Base(window, message, wParam, lParam);
    case WM_NCHITTEST:
      // A static without SS_NOTIFY normally reports itself as transparent to the mouse. Answering
      // HTCLIENT lets the mouse messages below arrive, which the swatch needs.
      return HTCLIENT;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
      if (c != nullptr && Drawn(c) && SampleKindOf(c) == kSampleSwatch) SwatchMouse(c, window, message, lParam);
      return Base(window, message, wParam, lParam);
    case kStaticElementOf:
      return static_cast<LRESULT>(FarRefOf(c));
    default:
      return DlgControlWindowProc(c, g_class.baseProc, window, message, wParam, lParam, 0);
  }
}
