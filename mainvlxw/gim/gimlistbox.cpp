// The list box (class 16): the Windows list-box messages carried out on the
// item block, the keys and the mouse that move the current item, the
// partner control filled from the current item, and the mirroring of items
// and selection into the "Gimlistbox" window.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "command.h"
#include "commands.h"
#include "dlgitems.h"
#include "dlgmgr.h"
#include "editline.h"
#include "error.h"
#include "gim_internal.h"
#include "gimlist.h"
#include "gimstatic.h"
#include "ifstart.h"
#include "mbcs.h"
#include "printer.h"
#include "wincontext.h"

// Declared ahead of the unnamed namespace because Register stores its address in the window class,
// while the definition follows after the namespace, where it can use the helpers.
LRESULT CALLBACK GimlistboxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr int32_t kErr = -1;   // LB_ERR
constexpr int32_t kNoInstance = -4;
constexpr int32_t kRegisterFailed = -500;
constexpr uint16_t kMsgNoWindow = 9469;
constexpr uint16_t kMsgElementOf = 2045;
constexpr uint16_t kTouched = 0x0001;          // the control's changed flag, set outside automatic filling
constexpr uint16_t kHdrDoubleEnter = 0x1000;   // the header's flag bit 12: a double click acted as Enter
constexpr uint32_t kStyleAPartner = 0x00000006;
constexpr uint32_t kStyleAHyphen = 0x00000008;
constexpr uint32_t kStyleAKeepPosition = 0x00001000;
constexpr uint32_t kStyleAHelpAt = 0x00010000, kStyleAHelpBrace = 0x00020000;
constexpr uint32_t kStyleBAnsi = 0x00000002;
constexpr uint32_t kStyleBDropDown = 0x00000008;
// The same value as kStyleBDropDown, but that one is tested as a bit and this one against the
// whole word: a style B of 0x0A is a drop-down whose item routine still runs, 0x08 alone is a
// drop-down without one.
constexpr uint32_t kStyleBNoRoutine = 0x00000008;   // a style B of exactly this never runs the item routine
// Values of the top byte of style A, as DrawKind takes it out. Strings makes the window hold blank
// rows that DrawItem paints from the item block; tall makes a row three times the normal height.
constexpr uint8_t kOwnerDrawnStrings = 0x50, kOwnerDrawnTall = 0x30;
constexpr uint16_t kKeySpace = 32, kKeyHome = 6145, kKeyEnd = 6147, kKeyPgUp = 6152, kKeyPgDn = 6153,
                   kKeyAltUp = 7206, kKeyAltDown = 7208;
constexpr uint16_t kIgnoredKeys[] = {6253, 6254, 6259, 6260, 6274, 6287, 6296};
constexpr uint16_t kPartnerClose = 2141;
constexpr uint16_t kTextRegisterA = 321, kTextRegisterB = 151;
constexpr int kRegisterTextMax = 10;
constexpr int kSizesMax = 100;
constexpr const char* kDialogFace = "Helv";
constexpr int kDialogPoints = 8;
constexpr uint16_t kLinkPartner = 1, kLinkSizes = 2, kLinkSizeText = 3;

// What one registration of the window class yields, shared by all list boxes. Register fills it;
// until then the sizes are 0, so code that divides by lineHeight or hands out rowHeight checks for
// 0 first.
struct ListClass {
  bool registered = false;
  WNDPROC systemProc = nullptr;
  // Byte offset, within the window's extra bytes, of the reference to the control. It equals the
  // system class's own extra size, so the system procedure's data before it is left alone.
  int elementIndex = 0;
  uint16_t lineHeight = 0, rowHeight = 0, charWidth = 0;
  char texts[2][kRegisterTextMax + 1] = {};
};
ListClass g_class;

uint8_t DrawKind(const DlgControl* c) { return static_cast<uint8_t>(c->styleA >> 24); }
// A control without a header counts as not being filled automatically, so its changes set the
// changed flag.
bool AutoFilling(const DlgControl* c) {
  const DlgHeader* h = DlgHeaderOf(c);
  return h != nullptr && (h->flags & kDlgHdrAutoFill) != 0;
}
uint16_t SelKind(const ListData* d) { return d->state & kListStateSelMask; }
// True when the block holds 4-byte values and no texts. A list with both values and texts answers
// false here and is handled as a list of texts.
bool ValuesOnly(const ListData* d) { return (d->options & kListOptionValues) && !(d->state & kListStateTexts); }
bool Ansi(const DlgControl* c) { return (c->styleB & kStyleBAnsi) != 0; }
void Fire(DlgControl* c) {
  if (c->triggerCount != 0) DlgTriggerFire(c, kDlgEventRun);
}

// Marks work and does none of it: pending tells Mirror what to do, and kDlgFlagUpdate lets the
// next kDlgUpdate reach Mirror. Many additions in a row therefore cost one fill of the window. The
// changed flag is set only outside automatic filling.
void Request(DlgControl* c, ListData* d, uint16_t bits) {
  d->pending |= bits;
  c->flags |= kDlgFlagUpdate;
  if (!AutoFilling(c)) c->flags |= kTouched;
}

// The item routine of the dialog's binding brings the items up to date.
void ItemRoutine(DlgControl* c, ListData* d) {
  if ((d->options & kListOptionRefresh) == 0) return;
  // Cleared before the call, so that a routine which itself asks this list for its current item
  // does not start itself again through LB_GETCURSEL.
  d->options &= static_cast<uint16_t>(~kListOptionRefresh);
  if (c->styleB != kStyleBNoRoutine) DlgControlIndexCall(c);
}

// The list's own block is freed; a block of another owner is left to it.
void Forget(DlgControl* c, ListData* d) {
  // The record d itself survives; its items, buffers and counters go. With count 0 and current -1,
  // the index checks of the list messages refuse whatever comes next. The option and state bits
  // are kept.
  if ((d->state & kListStateForeign) == 0) ItemBlockReset(&d->items, false);
  d->items = nullptr;
  DlgBlockFree(d->textBuffer);
  d->textBuffer = nullptr;
  DlgBlockFree(d->keptSizes);
  d->keptSizes = nullptr;
  d->keptSizeCount = 0;
  d->top = 0;
  d->count = 0;
  d->current = -1;
  (void)c;
}

// After memory ran out while adding, the list keeps no data.
int32_t Lost(DlgControl* c, ListData* d) {
  Forget(c, d);
  // A record handed in through kDlgSetupIn belongs to its sender and is not freed here; only the
  // one the control refers to is. Callers must return at once, since d may be gone.
  if (FarRefNear(c->privateData) == d) {
    DlgBlockFree(d);
    c->privateData = 0;
  }
  return -1;
}

// Builds a record from the element's bytes and styles. It zeroes the record without releasing
// anything in it, so it must be given a fresh one or one already passed through Forget. On failure
// it leaves no text buffer, sets the error and returns -1; the record stays with the caller.
int32_t Setup(DlgControl* c, ListData* d) {
  std::memset(d, 0, sizeof *d);
  const uint8_t b38 = DlgElementByte(c, 38), b39 = DlgElementByte(c, 39);
  const bool list = ListIsListGroup(c->classNumber), combo = ListIsComboGroup(c->classNumber);
  // The sort bit sits in byte 38 for the list group and in byte 39 for the combo group. A class
  // number in neither group never gets sorting from here.
  if ((list && (b38 & 0x02)) || (combo && (b39 & 0x01))) d->options |= kListOptionSorted;
  const bool values = (b38 & 0x10) != 0;
  if (values) d->options |= kListOptionValues;
  // Texts are kept when the items are not values, or when values are to be shown with texts. In
  // that second case the draw kind gains the owner-drawn strings bits, since the window's rows
  // then hold no text and DrawItem must supply it.
  if (!values || (list && (b38 & 0x40)) || (combo && (b39 & 0x02)) || DrawKind(c) == kOwnerDrawnStrings) {
    d->state |= kListStateTexts;
    if (values) c->styleA |= static_cast<uint32_t>(kOwnerDrawnStrings) << 24;
  }
  // Only the list group can have more than single selection. If both bits are set, multiple wins
  // over extended.
  if (list) {
    if (b38 & 0x08) d->state |= kListSelMultiple;
    else if (b39 & 0x08) d->state |= kListSelExtended;
  }
  if (c->styleB & kStyleBAnsi) d->options |= kListOptionAnsi;
  // Holds until the first item is added or a block is adopted. Until then Fill shows one blank
  // entry instead of items.
  d->options |= kListOptionNeverFilled;
  d->current = -1;
  // Example: a measured text height of 13 gives a class row of 15, and a tall owner-drawn row of
  // 45. If the class is not registered yet this is 0, and WM_MEASUREITEM falls back on the class's
  // row height.
  d->rowHeight = static_cast<uint16_t>(DrawKind(c) == kOwnerDrawnTall ? 3 * g_class.rowHeight : g_class.rowHeight);
  d->textBuffer = static_cast<char*>(DlgBlockAlloc(kListTextBuffer));
  if (d->textBuffer == nullptr || ItemBlockCreate(&d->items, 0, (d->state & kListStateTexts) != 0) != 0) {
    DlgBlockFree(d->textBuffer);
    d->textBuffer = nullptr;
    SetError(-1);
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------- current item

// Answers 1 when the current index changed, 0 when not, -1 when refused.
int MakeCurrent(DlgControl* c, ListData* d, int i) {
  const int m = std::max(i, 0);
  // Only a move down is checked against count; a move up relies on the old current index having
  // been valid. With nothing current, an empty list refuses even i = -1, because row 0 is already
  // past its end.
  if (m > d->current) {
    if (m >= d->count) return -1;
    // visible is one less than the number of whole rows. With top 0 and visible 4, rows 0 to 4
    // show; moving to item 7 sets top to 3, so that it becomes the last row.
    if (m > d->top + d->visible) d->top = static_cast<int16_t>(m - d->visible);
  } else if (m < d->top) {
    d->top = static_cast<int16_t>(m);
  }
  if (!AutoFilling(c)) c->flags |= kTouched;
  const int16_t now = static_cast<int16_t>(i < 0 ? -1 : m);
  const bool changed = now != d->current;
  d->current = now;
  return changed ? 1 : 0;
}

// Copies the current item's text into the linked partner control. The current index is asked for
// by message, so a due item routine runs first and the text comes from refreshed items.
void PartnerFill(DlgControl* c, HWND owner, ListData* d) {
  if ((c->styleA & kStyleAPartner) == 0) return;
  DlgControl* partner = DlgLinkedElement(c, kLinkPartner);
  if (partner == nullptr || d->textBuffer == nullptr) return;
  const int i = DlgClassCall(kClassList, c, owner, LB_GETCURSEL, 0, 0, 0);
  // Emptied first, so that with no current item the partner gets an empty text and not what the
  // buffer held before.
  d->textBuffer[0] = 0;
  if (i >= 0) DlgClassCall(kClassList, c, owner, LB_GETTEXT, 0, static_cast<uint16_t>(i), reinterpret_cast<LPARAM>(d->textBuffer));
  const char* text = d->textBuffer;
  // Only the part after the first hyphen goes to the partner: "A-B-C" is sent as "B-C".
  if (c->styleA & kStyleAHyphen) {
    // Without a hyphen the whole text goes.
    if (const char* hyphen = std::strchr(text, '-')) text = hyphen + 1;
  }
  if (Ansi(c)) {
    DlgSend(partner, owner, WM_SETTEXT, 0, 0, reinterpret_cast<LPARAM>(text));
  } else {
    // The record carries the text by address and length; it and the list's text buffer need to
    // last only for this send.
    EditTextRecord record{nullptr, 0, text, static_cast<uint16_t>(std::strlen(text))};
    DlgSend(partner, owner, kEditSetRecord, 0, 0, reinterpret_cast<LPARAM>(&record));
  }
  DlgSend(partner, owner, kDlgUpdate, 0, 0, 0);
}

// Closes a drop-down list and tells its partner. The keys and a mouse release ask for the focus to
// go back to the partner; the kListNoteMoved notice does not, as the focus is then on its way
// elsewhere.
void PartnerListClose(DlgControl* c, HWND owner, bool focusBack) {
  // A list already closed is not closed again when the focus then leaves it.
  if (c->flags & kDlgFlagHidden) return;
  DlgSend(c, owner, kDlgShow, 0, 0, 0);
  DlgControl* partner = DlgLinkedElement(c, kLinkPartner);
  if (partner == nullptr) return;
  DlgSend(partner, owner, kPartnerClose, 0, 0, 0);
  if (focusBack) {
    WindowContext* ctx = DlgContextOf(c);
    DlgFocusMove(ctx, ctx != nullptr ? ctx->currentElement : c, partner);
  }
}

// ---------------------------------------------------------------- mirroring

void Fill(DlgControl* c, ListData* d) {
  const HWND w = c->window;
  const bool all = (d->pending & kListPendingRefill) || d->shown == 0;
  // A window that does not hold the items is emptied first, so that what it
  // showed before (the blank entry of a list never filled) does not stay.
  if (all) SendMessage(w, LB_RESETCONTENT, 0, 0);
  // Drawing stays off while rows go in and is turned on again at the end. A return in between
  // would leave the window frozen.
  SendMessage(w, WM_SETREDRAW, 0, 0);
  if (d->options & kListOptionNeverFilled) {
    if (!ValuesOnly(d)) SendMessage(w, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(" "));
  } else {
    // Sorting comes before the loop because the rows are inserted by their final positions. The
    // current index goes in by address, so that it can be adjusted to the new order before
    // MirrorSelection uses it.
    if (d->options & kListOptionSorted) ItemBlockSort(d->items, &d->current, (c->styleA & kStyleAKeepPosition) != 0, Ansi(c));
    const int n = ItemBlockCount(d->items);
    for (int i = 0; i < n; ++i) {
      if (!all && !ItemBlockIsNew(d->items, i)) continue;
      if (ValuesOnly(d) || (d->items->flags & kItemBlockTexts) == 0) {
        uint32_t v = 0;
        ItemBlockText(d->items, i, &v);
        SendMessage(w, LB_INSERTSTRING, static_cast<WPARAM>(-1), static_cast<LPARAM>(v));
      } else if (DrawKind(c) == kOwnerDrawnStrings) {
        // A blank stands in for the row; DrawItem looks up the text by row number. It can
        // therefore go at the end, wherever the new item lies in the block.
        SendMessage(w, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(" "));
      } else {
        const char* text = ItemBlockTextOf(d->items, i);
        if (text == nullptr) text = "";
        if ((d->options & kListOptionAnsi) == 0 && d->textBuffer != nullptr) {
          TextMbcsToAnsi(text, d->textBuffer, kListTextBuffer);
          text = d->textBuffer;
        }
        // Inserting at i is right for new items too: the loop runs upwards, so the rows before i
        // are already in the window. With rows A and C shown and B new at index 1, B goes in
        // between them.
        SendMessage(w, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      }
    }
  }
  // The blank entry of a list never filled is no item: the window does not
  // hold the items yet.
  d->shown = (d->options & kListOptionNeverFilled) ? 0 : 1;
  ItemBlockShownAll(d->items);
  SendMessage(w, WM_SETREDRAW, 1, 0);
  InvalidateRect(w, nullptr, TRUE);
}

// The selection into the window. A list with multiple or extended
// selection whose content was not filled keeps the window's selection,
// except that a multiple-selection list (whose selection the class keeps)
// shows a change it was asked for.
void MirrorSelection(DlgControl* c, ListData* d, bool filled, bool asked) {
  const HWND w = c->window;
  if (SelKind(d) != kListSelSingle) {
    // asked is true for a change made through messages, such as LB_SETSEL. An extended list
    // ignores it, because there the window leads and WM_COMMAND copies its selection into the
    // block.
    if (!filled && !(asked && SelKind(d) == kListSelMultiple)) return;
    // An index of -1 clears the whole selection; the block's marks are then set one by one.
    SendMessage(w, LB_SETSEL, 0, -1);
    for (int i = 0; i < ItemBlockCount(d->items); ++i)
      if (ItemBlockIsSelected(d->items, i)) SendMessage(w, LB_SETSEL, 1, i);
    SendMessage(w, LB_SETCURSEL, static_cast<WPARAM>(d->current), 0);
    return;
  }
  // top is read back because the window may have scrolled by itself. A current index above the
  // first visible row, -1 included, is not sent, so code that takes the selection away must tell
  // the window itself, as FollowText does.
  d->top = static_cast<int16_t>(SendMessage(w, LB_GETTOPINDEX, 0, 0));
  if (d->current >= d->top) SendMessage(w, LB_SETCURSEL, static_cast<WPARAM>(d->current), 0);
}

// The one way from the item block to the window for kDlgUpdate and Bind. pending chooses between a
// fill and a repaint; the selection follows in either case.
void Mirror(DlgControl* c, ListData* d) {
  const HWND w = c->window;
  if (w == 0) return;
  // Set by the mouse code, whose change the window already shows. It holds for one call only, and
  // pending is kept, so that work asked for meanwhile is done by the next call.
  if (d->state & kListStateSkipMirror) {
    d->state &= static_cast<uint16_t>(~kListStateSkipMirror);
    return;
  }
  // Fill converts texts in this buffer. If it cannot be had, the function leaves before pending is
  // cleared, and the request stays for a later try.
  if (d->textBuffer == nullptr) {
    d->textBuffer = static_cast<char*>(DlgBlockAlloc(kListTextBuffer));
    if (d->textBuffer == nullptr) {
      SetError(-1);
      if (ContextCurrent() != nullptr) ReportError();
      return;
    }
  }
  bool filled = false;
  const bool asked = d->pending != 0;
  if (d->pending != 0) {
    // A refill request alone does not refill a window whose shown is 1: LB_SETSEL, for example,
    // asks for a refill but only causes a repaint and a new selection. Changes of content also set
    // shown to 0 and so come here.
    if ((d->pending & kListPendingAdd) || d->shown == 0) {
      Fill(c, d);
      filled = true;
    } else {
      SendMessage(w, WM_SETREDRAW, 1, 0);
      InvalidateRect(w, nullptr, TRUE);
    }
  }
  // Cleared only now, because Fill reads the refill bit to decide whether to empty the window.
  d->pending = 0;
  MirrorSelection(c, d, filled, asked);
}

// ---------------------------------------------------------------- keys

int32_t Key(DlgControl* c, HWND owner, ListData* d, uint16_t character, uint16_t key) {
  const int n = d->count;
  if (SelKind(d) == kListSelExtended || n == 0) return 0;
  for (uint16_t k : kIgnoredKeys)
    if (key == k) return 0;
  const int cur = d->current;
  int next = cur;
  // This element bit turns off Page Up, Page Down and also the search by a typed character.
  const bool pageKeysOff = ListIsListGroup(c->classNumber) && (DlgElementByte(c, 39) & 0x02);
  switch (key) {
    case kKeySpace:
      if (SelKind(d) == kListSelMultiple) {
        // Space acts on the row the window has current, which can differ from the record's. The
        // mark is switched in the block and in the window together, and the answer is 0 because
        // the current item does not move.
        int i = c->window != 0 ? static_cast<int>(SendMessage(c->window, LB_GETCURSEL, 0, 0)) : cur;
        if (i < 0) i = 0;
        const bool now = !ItemBlockIsSelected(d->items, i);
        ItemBlockSelect(d->items, now, i, &d->selected);
        if (c->window != 0) SendMessage(c->window, LB_SETSEL, now ? 1 : 0, i);
        Fire(c);
        return 0;
      }
      // In a single-selection list Space picks the first item, and only when none is current.
      if (cur >= 0) return 0;
      next = 0;
      break;
    case kKeyHome: next = 0; break;
    case kKeyEnd: next = n - 1; break;
    // There is no wrapping: Up from item 0 gives -1, which the range check below refuses. With
    // nothing current, Down gives 0.
    case kKeyUp: case kKeyLeft: next = cur - 1; break;
    case kKeyDown: case kKeyRight: next = cur + 1; break;
    case kKeyPgUp:
      if (pageKeysOff) return 0;
      next = std::max(cur - d->visible, 0);
      break;
    case kKeyPgDn:
      if (pageKeysOff) return 0;
      // Example: 10 items, visible 4, current 7 gives 11, which is cut to 9. With nothing current
      // the count starts from item 0.
      next = std::max(cur, 0) + d->visible;
      if (next >= n) next = n - 1;
      break;
    default: {
      if (key >= kKeyCharLimit || pageKeysOff || (d->state & kListStateTexts) == 0) return 0;
      char typed[4] = {static_cast<char>(character != 0 ? character : key), 0};
      int found = -1;
      // The search starts after the current item, so typing the same letter again goes on to a
      // further match instead of staying.
      if (!ItemBlockFind(d->items, cur + 1, typed, &found, true, Ansi(c))) return 0;
      next = found;
      break;
    }
  }
  if (next < 0 || next >= n || next == cur) return 0;
  if (MakeCurrent(c, d, next) < 0) return 0;
  DlgSend(c, owner, kDlgNotify, 0, kListNoteChanged, next);
  if (c->window != 0 && (c->flags & kDlgFlagFocus)) {
    if (SelKind(d) == kListSelMultiple) {
      // In a multiple-selection list moving must not alter what is selected. The row is selected
      // to bring the window to it, then deselected unless it was selected before. The first move,
      // from no current item, does select the row, in the block as well.
      const bool inWindow = SendMessage(c->window, LB_GETSEL, static_cast<WPARAM>(next), 0) > 0;
      SendMessage(c->window, LB_SETSEL, 1, next);
      if (cur < 0) {
        ItemBlockSelect(d->items, true, next, &d->selected);
      } else if (!inWindow) {
        SendMessage(c->window, LB_SETSEL, 0, next);
      }
    } else if (ListIsListGroup(c->classNumber)) {
      SendMessage(c->window, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
    }
    // The window has just been told directly, so a kDlgUpdate that follows has nothing to mirror.
    c->flags &= static_cast<uint16_t>(~kDlgFlagUpdate);
  }
  Fire(c);
  return 1;
}

// ---------------------------------------------------------------- 2159

int32_t PointSizes(DlgControl* c, HWND owner, ListData* d) {
  DlgControl* faceControl = DlgLinkedElement(c, kLinkPartner);
  DlgControl* sizes = DlgLinkedElement(c, kLinkSizes);
  char face[kItemTextMax] = {};
  if (faceControl != nullptr) DlgSend(faceControl, owner, kDlgGetText, 0, 0, reinterpret_cast<LPARAM>(face));
  face[kItemTextMax - 1] = 0;
  int16_t got[kSizesMax];
  const int n = std::clamp(FontSizeList(face, got, kSizesMax), 0, kSizesMax);
  // With the same sizes as last time the sizes list is left alone, and so keeps its selection. The
  // test for n == 0 comes first because keptSizes is null when nothing is kept.
  if (n == d->keptSizeCount && (n == 0 || std::memcmp(got, d->keptSizes, sizeof(int16_t) * size_t(n)) == 0))
    return 0;
  // The kept sizes are dropped before the list is touched. If anything below ends early, the next
  // call finds a count of 0 and fills the list anew.
  DlgBlockFree(d->keptSizes);
  d->keptSizes = nullptr;
  d->keptSizeCount = 0;
  if (sizes == nullptr) return 0;
  DlgSend(sizes, owner, LB_RESETCONTENT, 0, 0, 0);
  if (n == 0) return 0;
  d->keptSizes = static_cast<int16_t*>(DlgBlockAlloc(static_cast<uint16_t>(sizeof(int16_t) * size_t(n))));
  if (d->keptSizes == nullptr) {
    SetError(-1);
    return -1;
  }
  std::memcpy(d->keptSizes, got, sizeof(int16_t) * size_t(n));
  d->keptSizeCount = static_cast<uint16_t>(n);
  DlgSend(sizes, owner, kListNewBlock, 0, 0, 0);
  for (int i = 0; i < n; ++i) {
    // A 16-bit number takes at most six characters, as in "-32768", so eight bytes hold it with
    // its end.
    char text[8];
    std::snprintf(text, sizeof text, "%d", got[i]);
    DlgSend(sizes, owner, LB_ADDSTRING, 0, 0, reinterpret_cast<LPARAM>(text));
  }
  char chosen[kItemTextMax] = {};
  if (DlgControl* sizeText = DlgLinkedElement(c, kLinkSizeText))
    DlgSend(sizeText, owner, kDlgGetText, 0, 0, reinterpret_cast<LPARAM>(chosen));
  chosen[kItemTextMax - 1] = 0;
  DlgSend(sizes, owner, LB_SELECTSTRING, 0, static_cast<uint16_t>(-1), reinterpret_cast<LPARAM>(chosen));
  // The messages before this only mark work when the sizes list is of this class; this one carries
  // it all to the window at once.
  DlgSend(sizes, owner, kDlgUpdate, 0, 0, 0);
  return 0;
}

// ---------------------------------------------------------------- 2156

int32_t FollowText(DlgControl* c, HWND owner, ListData* d, uint16_t wParam, const char* text) {
  if (text == nullptr) text = "";
  int found = -1;
  const bool any = ItemBlockFind(d->items, d->current, text, &found, true, Ansi(c)) != 0;
  if (any && ItemBlockCompare(d->items, text, found, Ansi(c))) {
    MakeCurrent(c, d, found);
    // Set even if the index did not change, so that the next kDlgUpdate shows the selection.
    c->flags |= kDlgFlagUpdate;
    PartnerFill(c, owner, d);
  } else {
    d->current = -1;
    if (c->window != 0) {
      // The window is told here because MirrorSelection does not send a current index of -1.
      SendMessage(c->window, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      SendMessage(c->window, LB_SETTOPINDEX, static_cast<WPARAM>(any ? found : 0), 0);
    }
    d->top = static_cast<int16_t>(any ? found : 0);
  }
  if (wParam == 0) Fire(c);
  return 0;
}

// ---------------------------------------------------------------- list-box messages

bool BadIndexMessage(uint16_t m) {
  // Messages for which an index of -1 is refused before the switch. LB_INSERTSTRING and
  // LB_SETCURSEL are not among them: there -1 means append and no current item.
  return m == LB_DELETESTRING || m == LB_SETSEL || m == LB_GETSEL || m == LB_GETTEXT || m == LB_GETTEXTLEN ||
         m == LB_GETITEMDATA || m == LB_SETITEMDATA;
}

bool PassedToWindow(uint16_t m) {
  return m == 1028 || m == 1038 || (m >= 1043 && m <= 1047) || m == 1049 || (m >= 1053 && m <= 1059);
}

int32_t Add(DlgControl* c, ListData* d, int index, LPARAM lParam) {
  // Another owner's block is not grown here: moving it would leave its
  // owner holding freed memory.
  if (d->state & kListStateForeign) return kErr;
  const bool sort = (d->options & kListOptionSorted) != 0;
  const void* item = reinterpret_cast<const void*>(lParam);
  uint32_t value = static_cast<uint32_t>(lParam);
  // A block without texts stores the value held in lParam itself, so the address of a local copy
  // is passed; with texts, lParam is already the address of the string.
  if ((d->items == nullptr || (d->items->flags & kItemBlockTexts) == 0)) item = &value;
  const int r = index < 0 ? ItemBlockAppend(&d->items, item, &d->count, sort)
                          : ItemBlockInsert(&d->items, index, item, &d->count, sort);
  // The two failures are told apart by the block: if it is gone, memory ran out and the list is
  // given up; if it is still there, the index was bad and the list stays usable.
  if (r < 0) {
    if (d->items == nullptr) return Lost(c, d);
    return -1;   // an index past the end: nothing changed
  }
  d->options &= static_cast<uint16_t>(~kListOptionNeverFilled);
  // Only new rows are asked for. On a window that does not yet hold the items, shown is 0 and Fill
  // empties and refills it all the same.
  Request(c, d, kListPendingAdd);
  return r;
}

// Carries out the list-box messages on the record and the item block, without the window. Changes
// reach the window through Request or the update flag and a later kDlgUpdate.
int32_t ListMessageRun(DlgControl* c, HWND owner, ListData* d, uint16_t m, uint16_t wParam, LPARAM lParam) {
  const int16_t index = static_cast<int16_t>(wParam);
  if (index == -1 && BadIndexMessage(m)) return kErr;
  switch (m) {
    case LB_ADDSTRING:
      return Add(c, d, -1, lParam);
    case LB_INSERTSTRING:
      return Add(c, d, index, lParam);
    case LB_DELETESTRING: {
      if (index < 0 || index >= d->count) return kErr;
      // The count is lowered before the item is deleted, while its selection mark can still be
      // read.
      if (SelKind(d) != kListSelSingle && ItemBlockIsSelected(d->items, index) && d->selected > 0) --d->selected;
      ItemBlockDelete(d->items, index);
      d->count = ItemBlockCount(d->items);
      if (SelKind(d) == kListSelSingle && d->current >= 0) {
        // Example: with item 4 current, deleting item 2 makes 3 current, and so does deleting 4
        // itself. Deleting item 0 while it is current leaves 0 current, or -1 if the list is now
        // empty.
        if (d->current > index) --d->current;
        else if (d->current == index) d->current = static_cast<int16_t>(d->count == 0 ? -1 : std::max(index - 1, 0));
      }
      d->shown = 0;
      Request(c, d, kListPendingRefill);
      return d->count;
    }
    case LB_RESETCONTENT: {
      if (d->count == 0 && ItemBlockCount(d->items) == 0) return 0;
      if ((d->state & kListStateForeign) == 0) {
        if (ItemBlockReset(&d->items, true) != 0) return Lost(c, d);
      } else {
        // Another owner's block is left as it is; the list goes on with an
        // empty block of its own, so that what it adds later is its own.
        ItemBlock* foreign = d->items;
        d->items = nullptr;
        d->state &= static_cast<uint16_t>(~kListStateForeign);
        if (ItemBlockCreate(&d->items, static_cast<uint16_t>(foreign->itemSize - kItemOverhead),
                            (foreign->flags & kItemBlockTexts) != 0) != 0)
          return Lost(c, d);
      }
      d->top = 0;
      d->count = 0;
      d->current = -1;
      d->shown = 0;
      // A skip left over from a mouse press would otherwise swallow the next mirroring and leave
      // the old rows in the window.
      d->state &= static_cast<uint16_t>(~kListStateSkipMirror);
      Request(c, d, kListPendingRefill);
      return 0;
    }
    case LB_SETSEL:
      ItemBlockSelect(d->items, wParam != 0, static_cast<int16_t>(lParam & 0xFFFF), &d->selected);
      Request(c, d, kListPendingRefill);
      return 0;
    case LB_SETCURSEL: {
      const int r = MakeCurrent(c, d, index);
      if (r < 0) return kErr;
      if (r > 0) c->flags |= kDlgFlagUpdate;
      // The partner is filled even when the index stays the same, so its text is set again from
      // the item.
      PartnerFill(c, owner, d);
      return d->current;
    }
    case LB_GETSEL:
      if (SelKind(d) != kListSelSingle) return ItemBlockIsSelected(d->items, index);
      return index == d->current ? 1 : 0;
    case LB_GETCURSEL:
      // The questions about the current item, the top and the selection run a due item routine
      // first. LB_GETCOUNT and LB_GETTEXT answer from the block as it stands.
      ItemRoutine(c, d);
      return d->current;
    case LB_GETTOPINDEX:
      ItemRoutine(c, d);
      return d->top;
    case LB_GETTEXT:
      return ItemBlockText(d->items, index, reinterpret_cast<void*>(lParam));
    case LB_GETTEXTLEN: {
      if (ValuesOnly(d)) return 4;
      const char* text = ItemBlockTextOf(d->items, index);
      return text != nullptr ? static_cast<int32_t>(std::min<size_t>(std::strlen(text), kItemTextMax - 1)) : kErr;
    }
    case LB_GETCOUNT:
      return ItemBlockCount(d->items);
    case LB_SELECTSTRING:
    case LB_FINDSTRING: {
      const int start = index <= 0 ? 0 : index - 1;
      int found = -1;
      const void* key = reinterpret_cast<const void*>(lParam);
      uint32_t value = static_cast<uint32_t>(lParam);
      if (d->items == nullptr || (d->items->flags & kItemBlockTexts) == 0) key = &value;
      const bool hit = ItemBlockFind(d->items, start, key, &found, false, Ansi(c)) != 0;
      // LB_FINDSTRING ends here and changes nothing; only LB_SELECTSTRING goes on to move the
      // current item.
      if (m == LB_FINDSTRING) return hit ? found : kErr;
      Request(c, d, kListPendingRefill);
      if (hit) {
        if (MakeCurrent(c, d, found) > 0) c->flags |= kDlgFlagUpdate;
      } else if ((c->styleA & 0x02) == 0) {
        if (MakeCurrent(c, d, -1) > 0) c->flags |= kDlgFlagUpdate;
      }
      return hit ? found : kErr;
    }
    case LB_GETSELCOUNT:
      ItemRoutine(c, d);
      return d->selected;
    case LB_GETSELITEMS:
      ItemRoutine(c, d);
      return ItemBlockSelectedList(d->items, wParam, reinterpret_cast<int16_t*>(lParam));
    case LB_SETTOPINDEX: {
      // Example: top 3 and visible 4 cover rows 3 to 7. A new top of 5 is only noted, while 2 or 8
      // also asks for a repaint.
      const int last = d->top + d->visible;
      const int old = d->top;
      d->top = index;
      if (index < old || index > last) Request(c, d, kListPendingRefill);
      return 0;
    }
    case LB_GETITEMDATA:
      if (index < 0 || index >= d->count) return kErr;
      return static_cast<int32_t>(ItemBlockData(d->items, index));
    case LB_SETITEMDATA:
      if (index < 0 || index >= d->count) return kErr;
      ItemBlockSetData(d->items, index, static_cast<uint32_t>(lParam));
      Request(c, d, kListPendingAdd);
      return 0;
    case LB_SELITEMRANGE:
      ItemBlockSelectRange(d->items, wParam != 0, static_cast<int16_t>(lParam & 0xFFFF),
                           static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF), &d->selected);
      Request(c, d, kListPendingRefill);
      return 0;
    default:
      return kErr;
  }
}

// Ties the control to its real window once the dialog exists: finds it by the control's id, stores
// the way back to the control, works out the visible rows and does the first mirroring. Without a
// window only the item routine runs.
int32_t Bind(DlgControl* c, ListData* d) {
  DlgHeader* h = DlgHeaderOf(c);
  const HWND w = h != nullptr && h->window != 0 ? GetDlgItem(h->window, c->id) : 0;
  c->window = w;
  if (w != 0) {
    char cls[16] = {};
    // The class name is checked because only windows of the class registered here have the four
    // extra bytes; in another class the write would fall outside what was reserved.
    if (g_class.registered && GetClassName(w, cls, sizeof cls) > 0 && lstrcmpi(cls, kGimlistboxClass) == 0)
      SetWindowLong(w, g_class.elementIndex, static_cast<LONG>(FarRefOf(c)));
    RECT r{};
    GetClientRect(w, &r);
    int line = g_class.lineHeight;
    if (line <= 0) line = static_cast<int>(SendMessage(w, LB_GETITEMHEIGHT, 0, 0));
    // One less than the whole rows that fit: a client height of 80 with lines of 16 gives 5 rows
    // and a visible of 4. Added to top it is the index of the last row in view.
    d->visible = static_cast<int16_t>(line > 0 ? (r.bottom - r.top) / line - 1 : 0);
  }
  ItemRoutine(c, d);
  c->flags &= static_cast<uint16_t>(~kDlgFlagUpdate);
  // A list that never received an item shows its blank entry.
  if (d->options & kListOptionNeverFilled) d->pending |= kListPendingRefill;
  Mirror(c, d);
  return 0;
}

int32_t Notify(DlgControl* c, HWND owner, ListData* d, uint16_t extra, uint16_t wParam, LPARAM lParam) {
  switch (wParam) {
    case kListNoteDouble: {
      DlgHeader* h = DlgHeaderOf(c);
      if (h != nullptr && (h->flags & kHdrDoubleEnter) == 0) {
        // The bit is set before Enter is acted on, so a further double click does nothing while it
        // stands.
        h->flags |= kHdrDoubleEnter;
        return DlgFocusByKey(c, 0, kKeyEnter);
      }
      return 0;
    }
    case kListNoteChanged:
      PartnerFill(c, owner, d);
      return 0;
    case kListNoteMoved:
      if (c->styleB & kStyleBDropDown) PartnerListClose(c, owner, false);
      return 0;
    default:
      return DlgDefaultProc(c, owner, kDlgNotify, extra, wParam, lParam);
  }
}

// The font the dialog templates name: 8 points of "Helv".
HFONT DialogFont(HDC dc) {
  LOGFONT lf{};
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", kDialogFace);
  // A negative height asks for the character height without internal leading. At 96 pixels per
  // inch, 8 points give 8 * 96 / 72 = 10.67, rounded to -11.
  lf.lfHeight = static_cast<decltype(lf.lfHeight)>(-MulDiv(kDialogPoints, GetDeviceCaps(dc, LOGPIXELSY), 72));
  lf.lfWeight = FW_NORMAL;
  return CreateFontIndirect(&lf);
}

// Makes the "Gimlistbox" class from the system's list box: the same class data with another
// procedure and four more extra bytes. Then it measures the dialog font. A second call answers 0
// at once; without an instance nothing is registered.
int32_t Register(HINSTANCE instance) {
  if (instance == 0) return kNoInstance;
  if (g_class.registered) return 0;
  WNDCLASS wc{};
  if (!GetClassInfo(0, "listbox", &wc)) {
    SetErrorMessage(kMsgNoWindow, nullptr);
    return kRegisterFailed;
  }
  g_class.systemProc = wc.lpfnWndProc;
  // Must be read before cbWndExtra grows. If the system class had 8 extra bytes, the reference
  // would lie at offset 8 and the total be 12.
  g_class.elementIndex = wc.cbWndExtra;
  wc.cbWndExtra += 4;
  wc.lpfnWndProc = GimlistboxWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kGimlistboxClass;
  if (!RegisterClass(&wc)) {
    SetErrorMessage(kMsgNoWindow, nullptr);
    return kRegisterFailed;
  }
  g_class.registered = true;
  const HINSTANCE texts = ResourceModule() != 0 ? ResourceModule() : instance;
  StringResLoad(texts, kTextRegisterA, g_class.texts[0], kRegisterTextMax + 1);
  StringResLoad(texts, kTextRegisterB, g_class.texts[1], kRegisterTextMax + 1);
  HDC dc = GetDC(0);
  HFONT font = DialogFont(dc);
  // If the font could not be made, the screen's default font is measured instead.
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  SIZE extent{};
  GetTextExtentPoint(dc, kLetters, 52, &extent);
  if (font != 0) {
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  ReleaseDC(0, dc);
  g_class.lineHeight = static_cast<uint16_t>(tm.tmHeight);
  g_class.rowHeight = static_cast<uint16_t>(tm.tmHeight + 2);
  // The average over the 52 letters of both cases: an extent of 312 gives a width of 6.
  g_class.charWidth = static_cast<uint16_t>(extent.cx / 52);
  return 0;
}

void Unregister(HINSTANCE instance) {
  if (!g_class.registered) return;
  UnregisterClass(kGimlistboxClass, instance);
  g_class.registered = false;
}

DlgControl* ElementOfWindow(HWND window) {
  // Windows starts the extra bytes at zero and Bind fills them later, so messages sent while the
  // window is being created arrive before any control is stored. The window procedure therefore
  // tests for a null control.
  return static_cast<DlgControl*>(FarRefNear(static_cast<FarRef>(GetWindowLong(window, g_class.elementIndex))));
}

// Takes over what the system's procedure did with a mouse message. It must run after that
// procedure, because it reads the new selection from the window.
void MousePress(DlgControl* c, HWND owner, ListData* d, UINT message, LPARAM point) {
  // A release counts only after a press or double click seen by this list. A button pressed
  // elsewhere and let go here changes nothing.
  if (message == WM_LBUTTONUP && d->lastMouse != WM_LBUTTONDOWN && d->lastMouse != WM_LBUTTONDBLCLK) return;
  const uint16_t previous = d->lastMouse;
  d->lastMouse = static_cast<uint16_t>(message);
  if (SelKind(d) == kListSelExtended) return;
  const int i = static_cast<int>(SendMessage(c->window, LB_GETCURSEL, 0, 0));
  if (message == WM_LBUTTONDOWN) {
    if (SelKind(d) == kListSelMultiple) {
      // The window has already switched the row; the block copies the window's state rather than
      // switching its own mark.
      ItemBlockSelect(d->items, SendMessage(c->window, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0, i, &d->selected);
      d->current = static_cast<int16_t>(i);
      Fire(c);
      return;
    }
    // Kept for the release, which compares with the item that was current before the press.
    // Pressing item 5 while 2 is current keeps 2; the release on 5 then notifies and fires the
    // trigger, whereas pressing and releasing on 2 does neither.
    d->pressCurrent = d->current;
    d->state |= kListStateSkipMirror;
    DlgClassCall(kClassList, c, owner, LB_SETCURSEL, 0, static_cast<uint16_t>(i), 0);
    c->flags &= static_cast<uint16_t>(~kDlgFlagUpdate);
    return;
  }
  if (SelKind(d) != kListSelSingle) return;
  if (message == WM_LBUTTONUP) {
    // The release that ends a double click is ignored, since the double click has already sent its
    // notices and fired the trigger.
    if (previous == WM_LBUTTONDBLCLK) return;
    if (i != d->pressCurrent) {
      d->state |= kListStateSkipMirror;
      d->current = static_cast<int16_t>(i);
      DlgSend(c, owner, kDlgNotify, 0, kListNoteReleased, i);
      DlgSend(c, owner, kDlgNotify, 0, kListNoteChanged, i);
      Fire(c);
    } else if (i == -1) {
      d->state &= static_cast<uint16_t>(~kListStateSkipMirror);
    }
    if (c->styleB & kStyleBDropDown) PartnerListClose(c, owner, true);
    return;
  }
  // A double click counts inside the item's rectangle (or when it has none).
  if (i == -1) return;
  RECT r{};
  if (SendMessage(c->window, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) != kErr) {
    // The halves are read as signed, because a point left of or above the client area has negative
    // coordinates.
    const int x = static_cast<int16_t>(LOWORD(point)), y = static_cast<int16_t>(HIWORD(point));
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
  }
  d->state |= kListStateSkipMirror;
  d->current = static_cast<int16_t>(i);
  DlgSend(c, owner, kDlgNotify, 0, kListNoteDouble, i);
  DlgSend(c, owner, kDlgNotify, 0, kListNoteChanged, i);
  Fire(c);
}

// An owner-drawn row shows its item's text from the item block; value
// items without texts show nothing of their own here.
void DrawItem(const ListData* d, const DRAWITEMSTRUCT& di) {
  if (di.hDC == 0) return;
  const bool selected = (di.itemState & ODS_SELECTED) != 0;
  FillRect(di.hDC, &di.rcItem, UserSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // The row number is read as signed, so the row number that Windows uses for the focus of an
  // empty list becomes -1.
  const char* text = d != nullptr ? ItemBlockTextOf(d->items, static_cast<int16_t>(di.itemID)) : nullptr;
  if (text != nullptr) {
    // A buffer of its own, because painting may happen while the list's text buffer is in use by
    // Fill or PartnerFill.
    char shown[kListTextBuffer];
    if ((d->options & kListOptionAnsi) == 0) {
      TextMbcsToAnsi(text, shown, sizeof shown);
      text = shown;
    }
    // The mode and the colour are put back afterwards, as the device context belongs to the list
    // box and is used for further rows.
    const int mode = SetBkMode(di.hDC, TRANSPARENT);
    const COLORREF colour = SetTextColor(di.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT r = di.rcItem;
    r.left = static_cast<int16_t>(r.left + 2);
    DrawText(di.hDC, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(di.hDC, colour);
    SetBkMode(di.hDC, mode);
  }
  if (di.itemState & ODS_FOCUS) DrawFocusRect(di.hDC, &di.rcItem);
}

}  // namespace

LRESULT CALLBACK GimlistboxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DlgControl* c = ElementOfWindow(window);
  ListData* d = ListDataOf(c);
  const HWND owner = c != nullptr ? DlgOwnerWindow(c) : 0;
  switch (message) {
    case WM_SETFOCUS:
      if (c != nullptr) DlgSend(c, owner, kDlgNotify, 0, kListNoteFocus, 0);
      break;
    case WM_KILLFOCUS:
      if (d != nullptr) d->state &= static_cast<uint16_t>(~kListStateSkipMirror);
      if (c != nullptr) DlgSend(c, owner, kDlgNotify, 0, kListNoteFocusLost, 0);
      break;
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      // In an extended list the system's procedure moves the selection before the dialog sees the
      // key. Elsewhere the key goes only to the dialog's handling, where Key moves the item.
      if (d != nullptr && SelKind(d) == kListSelExtended && !(message == WM_SYSKEYDOWN && wParam == VK_TAB))
        CallWindowProc(g_class.systemProc, window, message, wParam, lParam);
      return DlgControlWindowProc(c, nullptr, window, message, wParam, lParam, 0);
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: {
      if (!DlgMouseLatch(static_cast<uint16_t>(message))) return 0;
      // First the system's own handling, so that LB_GETCURSEL in MousePress already gives the new
      // row.
      const LRESULT r = CallWindowProc(g_class.systemProc, window, message, wParam, lParam);
      if (c != nullptr && d != nullptr) MousePress(c, owner, d, message, lParam);
      return r;
    }
    case WM_COMMAND:
      if (HIWORD(lParam) == LBN_SELCHANGE && d != nullptr && SelKind(d) == kListSelExtended) {
        // The block's selection is rebuilt from the window's: all marks off, then up to 256
        // reported rows on. An error answer of -1 leaves the loop without a pass.
        ItemBlockSelect(d->items, false, -1, &d->selected);
        int16_t picked[256];
        const int n = static_cast<int>(SendMessage(window, LB_GETSELITEMS, 256, reinterpret_cast<LPARAM>(picked)));
        for (int i = 0; i < n && i < 256; ++i) ItemBlockSelect(d->items, true, picked[i], &d->selected);
        d->current = static_cast<int16_t>(SendMessage(window, LB_GETCURSEL, 0, 0));
        if (c != nullptr) Fire(c);
      }
      return 0;
    case LB_GETTEXT:
      // Answered from the item block because owner-drawn rows hold only a blank in the window.
      // Value-only lists and rows without a text are left to the system's procedure.
      if (d != nullptr && ValuesOnly(d) == false && ItemBlockTextOf(d->items, static_cast<int16_t>(wParam)) != nullptr)
        return ItemBlockText(d->items, static_cast<int16_t>(wParam), reinterpret_cast<void*>(lParam));
      break;
    case WM_MEASUREITEM:
      if (lParam != 0) {
        const uint16_t height = d != nullptr && d->rowHeight != 0 ? d->rowHeight : g_class.rowHeight;
        if (height != 0) reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = height;
      }
      return TRUE;
    case WM_DRAWITEM:
      // Lists of samples draw them; a plain list its texts.
      if (lParam != 0 && c != nullptr && SampleItemKind(c) != 0)
        return SampleItemMessage(c, WM_DRAWITEM, reinterpret_cast<void*>(lParam));
      if (lParam != 0) DrawItem(d, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case kMsgElementOf:
      return static_cast<LRESULT>(FarRefOf(c));
    default:
      break;
  }
  return DlgControlWindowProc(c, g_class.systemProc, window, message, wParam, lParam, 0);
}

// The group decides which bits of element bytes 38 and 39 Setup reads, whether other than single
// selection is possible, and whether Key selects the row in the window.
bool ListIsListGroup(uint8_t n) {
  switch (n) {
    case 16: case 19: case 20: case 21: case 24: case 29: case 34: case 36: case 49: case 59: case 67: case 69:
    case 75:
      return true;
    default:
      return false;
  }
}

bool ListIsComboGroup(uint8_t n) { return n == 17 || n == 28 || n == 31; }

ListData* ListDataOf(const DlgControl* control) {
  return control != nullptr ? static_cast<ListData*>(FarRefNear(control->privateData)) : nullptr;
}

// This and the two sizes below are measured by Register and are 0 before it has run.
uint16_t ListLineHeight() { return g_class.lineHeight; }
uint16_t ListRowHeight() { return g_class.rowHeight; }
uint16_t ListAverageCharWidth() { return g_class.charWidth; }

// The entry point for messages sent through the dialog manager. Class start and end come first
// because they need no control; the messages that make or take a record come before the control's
// own record is looked up; the list-box range precedes the rest.
int32_t ListBoxClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                         LPARAM lParam) {
  switch (message) {
    case kDlgClassInit:
      return Register(static_cast<HINSTANCE>(wParam));
    case kDlgClassExit:
      Unregister(static_cast<HINSTANCE>(wParam));
      return 0;
    default:
      break;
  }
  if (c == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  if (message == kDlgPrepare) {
    auto* d = static_cast<ListData*>(DlgBlockAlloc(sizeof(ListData)));
    if (d == nullptr || Setup(c, d) != 0) {
      DlgBlockFree(d);
      SetError(-1);
      return -1;
    }
    // Stored only once Setup has succeeded, so the control never refers to a half-built record.
    c->privateData = FarRefOf(d);
    return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  }
  if (message == kDlgSetupIn) {
    auto* d = reinterpret_cast<ListData*>(lParam);
    // The record lies in the sender's memory. It is not tied to the control here, and
    // kDlgReleaseIn later empties it without freeing it.
    return d != nullptr ? Setup(c, d) : -1;
  }
  if (message == kDlgReleaseIn) {
    if (auto* d = reinterpret_cast<ListData*>(lParam)) Forget(c, d);
    return 0;
  }
  ListData* d = ListDataOf(c);
  if (message == kDlgFreeData) {
    if (d != nullptr) Forget(c, d);
    return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  }
  if (message >= LB_ADDSTRING && message <= LB_SELITEMRANGE && !PassedToWindow(message)) {
    if (d == nullptr) return kErr;
    return ListMessageRun(c, owner, d, message, wParam, lParam);
  }
  if (PassedToWindow(message)) {
    // While the dialog is filled automatically the window is left alone, and the sender gets 0.
    if (c->window == 0 || AutoFilling(c)) return 0;
    return static_cast<int32_t>(SendMessage(c->window, message, wParam, lParam));
  }
  switch (message) {
    case kDlgUpdate:
      if (d != nullptr && (c->flags & kDlgFlagUpdate)) {
        c->flags &= static_cast<uint16_t>(~kDlgFlagUpdate);
        if (c->window != 0) Mirror(c, d);
      }
      return 0;
    case kListReadSel:
      // The window's own selection, which during a mouse press can differ from the record's;
      // kListCurrent gives the record's.
      return c->window != 0 ? static_cast<int32_t>(SendMessage(c->window, LB_GETCURSEL, 0, 0)) : kErr;
    case kDlgFocusIn:
      // Only on first gaining the focus and only if a refresh is due. The selection alone is shown
      // again here; new rows wait for kDlgUpdate.
      if (d != nullptr && (c->flags & kDlgFlagFocus) == 0 && (d->options & kListOptionRefresh)) {
        ItemRoutine(c, d);
        if (c->window != 0) MirrorSelection(c, d, false, true);
      }
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    case kDlgApply:
      if (d == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
      if (const int32_t r = Bind(c, d); r != 0) return r;
      // A list that starts hidden (a partner's drop-down list) or disabled
      // shows so from the start.
      if (c->window != 0 && (c->flags & kDlgFlagHidden)) ShowWindow(c->window, SW_HIDE);
      if (c->window != 0 && (c->flags & kDlgFlagDisabled)) EnableWindow(c->window, FALSE);
      return 0;
    case kDlgHelp: {
      if (d == nullptr || (c->styleA & (kStyleAHelpAt | kStyleAHelpBrace)) == 0)
        return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
      const bool at = (c->styleA & kStyleAHelpAt) != 0;
      // The prefix and the item's text form the keyword: an item "Fonts" gives "@Fonts" when the
      // first bit is set, which wins over the other, and "{Fonts" otherwise.
      char keyword[kItemTextMax + 1] = {at ? '@' : '{'};
      ItemBlockText(d->items, d->current, keyword + 1);
      keyword[kItemTextMax] = 0;
      return KeywordHelpTopic(keyword, static_cast<int>(std::strlen(keyword)), at ? 6 : 2);
    }
    case kDlgGetText:
      if (d == nullptr) return -1;
      if (lParam != 0) reinterpret_cast<char*>(lParam)[0] = 0;
      // With nothing current the index is -1, which the list messages refuse; the caller then has
      // the empty text written above.
      return DlgClassCall(kClassList, c, owner, LB_GETTEXT, 0, static_cast<uint16_t>(d->current), lParam);
    case kDlgNotify:
      if (d == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
      return Notify(c, owner, d, extra, wParam, lParam);
    case kDlgKey: {
      if (d == nullptr) return 0;
      const uint16_t key = static_cast<uint16_t>(lParam);
      const int32_t r = Key(c, owner, d, wParam, key);
      if ((c->styleB & kStyleBDropDown) && (key == kKeyAltUp || key == kKeyAltDown)) PartnerListClose(c, owner, true);
      return r;
    }
    case kListKeyChar: {
      if (d == nullptr) return 0;
      char text[8];
      std::snprintf(text, sizeof text, "%d", d->current + 1);
      // The first digit of the current item's number counted from 1: item 0 gives '1', item 9
      // gives '1' from "10", and no current item gives '0'.
      return static_cast<uint8_t>(text[0]);
    }
    case kListCurrent:
      return d != nullptr ? d->current : -1;
    case kListRefreshSet:
      if (d != nullptr) {
        // The sense is inverted: 0 asks for a refresh, any other value cancels it.
        if (wParam == 0) d->options |= kListOptionRefresh;
        else d->options &= static_cast<uint16_t>(~kListOptionRefresh);
      }
      return 0;
    case kListItemByNumber: {
      // An item named by its number in a command template: the text of
      // that item, numbered from 0 as the list's own indices are.
      if (d == nullptr || lParam == 0) return 0;
      const int n = ItemBlockText(d->items, static_cast<int16_t>(wParam), reinterpret_cast<void*>(lParam));
      return n < 0 ? 0 : n;
    }
    case kListRefreshGet:
      return d != nullptr && (d->options & kListOptionRefresh) ? 1 : 0;
    case kListPayload:
      return d != nullptr ? static_cast<int32_t>(FarRefOf(ItemBlockPayload(d->items, static_cast<int16_t>(wParam)))) : 0;
    case kListPayloadSet:
      if (d != nullptr)
        ItemBlockPayloadSet(d->items, extra, static_cast<int16_t>(wParam), reinterpret_cast<const void*>(lParam));
      return 0;
    case kListNewBlock: {
      if (d == nullptr) return -1;
      ItemBlock* fresh = nullptr;
      // The new block is made before the old one is let go. If that fails, the list and its record
      // are given up and the control is left without data.
      if (ItemBlockCreate(&fresh, wParam, (d->state & kListStateTexts) != 0) != 0) {
        DlgBlockFree(d->textBuffer);
        d->textBuffer = nullptr;
        Forget(c, d);
        DlgBlockFree(d);
        c->privateData = 0;
        return -1;
      }
      if ((d->state & kListStateForeign) == 0) ItemBlockReset(&d->items, false);
      d->items = fresh;
      d->state &= static_cast<uint16_t>(~kListStateForeign);
      d->count = 0;
      d->current = -1;
      d->top = 0;
      d->shown = 0;
      Request(c, d, kListPendingRefill);
      return 0;
    }
    case kListReplace: {
      if (d == nullptr) return -1;
      const int16_t i = static_cast<int16_t>(wParam);
      if (i < 0 || i >= d->count || (d->state & kListStateForeign)) return kErr;
      const int16_t keep = d->current;
      ItemBlockDelete(d->items, i);
      d->count = ItemBlockCount(d->items);
      const int r = ItemBlockInsert(&d->items, i, reinterpret_cast<const void*>(lParam), &d->count,
                                    (d->options & kListOptionSorted) != 0);
      // The old item is already deleted, so a failed insert cannot be undone and the list is given
      // up.
      if (r < 0) return Lost(c, d);
      d->current = keep;
      // The number of rows is unchanged, so for values a repaint is enough and the next mirroring
      // is skipped. Texts held by the window itself need the full refill.
      if ((d->options & kListOptionValues) && c->window != 0) {
        InvalidateRect(c->window, nullptr, TRUE);
        d->state |= kListStateSkipMirror;
      } else {
        d->shown = 0;
        Request(c, d, kListPendingRefill);
      }
      return r;
    }
    case kListFollowText:
      if (d == nullptr) return -1;
      return FollowText(c, owner, d, wParam, reinterpret_cast<const char*>(lParam));
    case kListAdopt: {
      if (d == nullptr) return -1;
      auto* block = reinterpret_cast<ItemBlock*>(lParam);
      // The list's own block goes whenever another is adopted, not only
      // while the dialog is filled automatically: kept, it would be lost.
      if ((d->state & kListStateForeign) == 0 && d->items != block) ItemBlockReset(&d->items, false);
      d->items = block;
      d->count = ItemBlockCount(block);
      ItemBlockRebase(block);
      d->options &= static_cast<uint16_t>(~kListOptionNeverFilled);
      // From here Add and kListReplace refuse to change the block, Forget leaves it unfreed, and
      // LB_RESETCONTENT swaps it for an empty one of the list's own. The lender must keep it alive
      // until then.
      d->state |= kListStateForeign;
      d->shown = 0;
      Request(c, d, kListPendingRefill);
      return 0;
    }
    case kListPointSizes:
      if (d == nullptr) return -1;
      return PointSizes(c, owner, d);
    default:
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  }
}
