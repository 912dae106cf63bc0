// Classes built on the list box: the printer list (class 67), which makes
// the chosen printer current and opens its driver's set-up, and the item
// list (class 24), which opens a further level or fills the edit fields of
// its group from the chosen item; and the scroll bar (class 60), which
// tells the whole dialog its position.
#include <win/dialogs.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dlgitemlist.h"
#include "dlgmgr.h"
#include "editline.h"
#include "error.h"
#include "gimlist.h"
#include "listclasses.h"
#include "printer.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

// Implements two list-box classes and a scroll bar as message procedures that take what they need
// and pass the rest to the list class or the dialog default. In both lists Enter and kDlgChoose
// are turned into the double-click notification, so a choice has a single path through the code.
// The scroll bar keeps its position and range in a record hung on the control, allocated at
// kDlgPrepare. Changes only mark that record stale, and kDlgUpdate carries them to the window.
constexpr uint16_t kSetText = 12;
constexpr int kPrinterTextMax = 256;
constexpr uint32_t kItemSourceGroup = (uint32_t(0x8201) << 16) | 1284;
constexpr uint32_t kStyleBSelectFills = 0x04;
constexpr uint32_t kStyleBNoStartFill = 0x01;
// The first and third masks share bit 0x04. GroupFill tests for names first, so that bit selects
// names and the address case is reached through the high byte.
constexpr uint32_t kStyleANames = 0x05, kStyleANameMembers = 0x0F12, kStyleAAddress = 0xFF04;
constexpr uint32_t kStyleAAddressMember = 16;

// Runs the list class directly, past the handling of the derived classes here. DlgSend is used
// where that handling is wanted, as when kDlgChoose becomes a notification.
int32_t Base(DlgControl* c, HWND owner, uint16_t m, uint16_t extra, uint16_t w, LPARAM l) {
  return DlgClassCall(kClassList, c, owner, m, extra, w, l);
}

int Selection(DlgControl* c, HWND owner) { return static_cast<int>(Base(c, owner, LB_GETCURSEL, 0, 0, 0)); }
int Count(DlgControl* c, HWND owner) { return static_cast<int>(Base(c, owner, LB_GETCOUNT, 0, 0, 0)); }

int32_t ToEnter(DlgControl* c, HWND owner) { return DlgSend(c, owner, kDlgToEnter, 0, 0, 0); }

// ---------------------------------------------------------------- printer list

int32_t PrinterChoose(DlgControl* c, HWND owner) {
  const int i = Selection(c, owner);
  if (i < 0 || Count(c, owner) <= 0) return 0;
  char text[kItemTextMax] = {};
  Base(c, owner, LB_GETTEXT, 0, static_cast<uint16_t>(i), reinterpret_cast<LPARAM>(text));
  // Limits the name to 255 characters and guarantees a terminator.
  text[kPrinterTextMax - 1] = 0;
  PrinterSelect(text);
  return ToEnter(c, owner);
}

// Unlike PrinterChoose this goes on without a selection and then passes an empty name; just an
// empty list stops it.
int32_t PrinterSetup(DlgControl* c, HWND owner) {
  if (Count(c, owner) <= 0) return 0;
  const int i = Selection(c, owner);
  char text[kItemTextMax] = {};
  if (i >= 0) Base(c, owner, LB_GETTEXT, 0, static_cast<uint16_t>(i), reinterpret_cast<LPARAM>(text));
  text[kPrinterTextMax - 1] = 0;
  DlgHeader* h = DlgHeaderOf(c);
  const HWND dialog = h != nullptr ? static_cast<HWND>(h->window) : HWND(0);
  // The dialog takes no input while the set-up is open, so it can't be closed or used underneath
  // it.
  if (dialog != 0) EnableWindow(dialog, FALSE);
  PrinterSetupDialog(text);
  if (dialog != 0) {
    // Enabling has to precede SetFocus, because a disabled window can't receive the focus.
    EnableWindow(dialog, TRUE);
    SetFocus(dialog);
  }
  return 0;
}

// ---------------------------------------------------------------- item list

int32_t ItemChoose(DlgControl* c, HWND owner) {
  const int i = Selection(c, owner);
  if (i < 0 || Count(c, owner) <= 0) {
    ErrorBeep();
    return 0;
  }
  DialogItemRec record{};
  uint16_t kind = 0;
  if (DialogItemGet(0, i, &record, &kind) != 0) {
    ErrorBeep();
    return 0;
  }
  // An item that opens leads to a further level: the list is updated and the dialog stays. Any
  // other item goes on as Enter.
  if (kind == kDialogItemOpens) {
    const int r = DialogItemOpen(0, i);
    if (r != 0) {
      SetError(static_cast<int16_t>(r));
      return r;
    }
    return Base(c, owner, kDlgUpdate, 0, 0, 0);
  }
  return ToEnter(c, owner);
}

// text must not be null, as its length is taken here; the length is held in 16 bits.
void EditText(DlgControl* member, HWND owner, const char* text) {
  EditTextRecord record{nullptr, 0, text, static_cast<uint16_t>(std::strlen(text))};
  DlgSend(member, owner, kEditSetRecord, 0, 0, reinterpret_cast<LPARAM>(&record));
  DlgSend(member, owner, kDlgUpdate, 0, 0, 0);
}

// The members of the list's group get the chosen item's name or address.
int32_t GroupFill(DlgControl* c, HWND owner) {
  const int i = Selection(c, owner);
  if (i < 0) return 0;
  DialogItemRec record{};
  uint16_t kind = 0;
  // Lists that fill on selection read from the group source, the others from source 0.
  const uint32_t source = (c->styleB & kStyleBSelectFills) ? kItemSourceGroup : 0;
  if (DialogItemGet(source, i, &record, &kind) != 0) return 0;
  DlgControl* members = c->members != 0 ? DlgElementAt(c, c->members) : nullptr;
  if (members == nullptr) return 0;
  const int n = c->count;
  for (int m = 0; m < n; ++m) {
    // Members lie side by side, so member m is found m control sizes after the first. The list may
    // belong to its own group and is then skipped.
    DlgControl* member = DlgElementAt(members, static_cast<uint16_t>(DlgOffsetOf(members) + m * sizeof(DlgControl)));
    if (member == nullptr || member == c) continue;
    if (c->styleA & kStyleANames) {
      if ((member->styleA & kStyleANameMembers) == 0) continue;
      char text[kItemTextMax * 2] = {};
      // An ordinary item shows prefix and name joined: "A:" and "B" give "A:B". An item that opens
      // shows its name alone.
      if (kind != kDialogItemOpens && record.prefix != nullptr)
        std::snprintf(text, sizeof text, "%s%s", record.prefix, record.name != nullptr ? record.name : "");
      else
        std::snprintf(text, sizeof text, "%s", record.name != nullptr ? record.name : "");
      EditText(member, owner, text);
    } else if (c->styleA & kStyleAAddress) {
      // The address goes to members whose style equals 16 exactly, whereas the name case accepts
      // any one of its mask bits.
      if (member->styleA != kStyleAAddressMember) continue;
      DlgSend(member, owner, kSetText, 0, 0, reinterpret_cast<LPARAM>(record.address != nullptr ? record.address : ""));
      DlgSend(member, owner, kDlgUpdate, 0, 0, 0);
    }
  }
  return 0;
}

// ---------------------------------------------------------------- scroll bar

struct ScrollRecord {
  int16_t position, minimum, maximum, page;
  // True while the record holds something the window has not been given yet.
  bool stale;
};

ScrollRecord* ScrollOf(const DlgControl* c) {
  return c != nullptr ? static_cast<ScrollRecord*>(FarRefNear(c->privateData)) : nullptr;
}

// Returns the distance that can really be moved. At position 8 in a range of 0 to 10, a page of 5
// downwards aims at 13, is held at 10 and gives 2.
int ScrollChange(const ScrollRecord* s, uint16_t code, int16_t thumb) {
  int change;
  switch (code) {
    case SB_LINEUP: change = -1; break;
    case SB_LINEDOWN: change = 1; break;
    case SB_PAGEUP: change = -s->page; break;
    case SB_PAGEDOWN: change = s->page; break;
    case SB_TOP: change = s->minimum - s->position; break;
    case SB_BOTTOM: change = s->maximum - s->position; break;
    // The end of every press carries no position: read as one, it would
    // throw the bar back to its start after each step.
    case SB_ENDSCROLL: change = 0; break;
    // Thumb codes bring an absolute position, turned here into a distance like the other cases.
    default: change = thumb - s->position; break;
  }
  // std::clamp needs its lower bound not above the upper one; with maximum below minimum the bar
  // is held at minimum.
  const int to = std::clamp(s->position + change, static_cast<int>(s->minimum), static_cast<int>(std::max(s->minimum, s->maximum)));
  return to - s->position;
}

int32_t Scrolled(DlgControl* c, HWND owner, ScrollRecord* s, uint16_t message, uint16_t code, LPARAM lParam) {
  // The dialog passes the message on to every control: only the bar's own
  // window acts on it.
  const HWND from = static_cast<HWND>(HIWORD(lParam));
  if (c->window == 0 || from != c->window) return 0;
  const int change = ScrollChange(s, code, static_cast<int16_t>(LOWORD(lParam)));
  if (change == 0) return 0;
  // The position is stored before the broadcast. When the message comes round to this bar it finds
  // the same value and does nothing.
  s->position = static_cast<int16_t>(s->position + change);
  s->stale = true;
  DlgHeader* h = DlgHeaderOf(c);
  int count = 0;
  DlgControl* top = DlgTopElements(h, &count);
  const uint16_t told = message == WM_HSCROLL ? kScrollHorizontal : kScrollVertical;
  if (top != nullptr) {
    // The control goes along in lParam so that receivers can tell which bar moved. A result other
    // than 0 or kDlgHandled ends the handling before the redisplay.
    const int32_t r = DlgBroadcast(top, count, owner, told, 0, static_cast<uint16_t>(s->position),
                                   reinterpret_cast<LPARAM>(c));
    if (r != 0 && r != kDlgHandled) return r;
  }
  if (h == nullptr || (h->flags & kDlgHdrAutoFill) == 0) return DlgSend(c, owner, kDlgRedisplay, 0, 0, 0);
  return 0;
}

}  // namespace

int32_t PrinterListClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                             LPARAM lParam) {
  if (c == nullptr) return Base(c, owner, message, extra, wParam, lParam);
  switch (message) {
    case kDlgRunStep:
      // Enter runs through kDlgChoose and the double-click notification to PrinterChoose.
      return ListRunStep(c, owner, [](DlgControl* self, HWND o) { return DlgSend(self, o, kDlgChoose, 0, 0, 0); });
    case kDlgNotify:
      if (wParam == kListNoteDouble) return PrinterChoose(c, owner);
      return Base(c, owner, message, extra, wParam, lParam);
    case kDlgChoose:
      return DlgSend(c, owner, kDlgNotify, 0, kListNoteDouble, 0);
    case kDlgPrinterSetup:
      return PrinterSetup(c, owner);
    case kDlgPrinterRestore:
      PrinterSelectRestore();
      return 0;
    default:
      return Base(c, owner, message, extra, wParam, lParam);
  }
}

int32_t ItemListClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam) {
  if (c == nullptr) return Base(c, owner, message, extra, wParam, lParam);
  switch (message) {
    case kDlgRunStep:
      return ListRunStep(c, owner, [](DlgControl* self, HWND o) {
        // Enter acts as a double click first and then reports a changed selection, so it works for
        // lists that open and for lists that fill. A negative result skips the second step.
        const int32_t r = DlgSend(self, o, kDlgNotify, 0, kListNoteDouble, 0);
        if (r < 0) return r;
        return DlgSend(self, o, kDlgNotify, 0, kListNoteChanged, 0);
      });
    case kDlgNotify:
      // A list that fills its group does not open items on a double click; the notification falls
      // through to the list class.
      if (wParam == kListNoteDouble && (c->styleB & kStyleBSelectFills) == 0) return ItemChoose(c, owner);
      if (wParam == kListNoteChanged && (c->styleB & kStyleBSelectFills) != 0) {
        const int32_t r = GroupFill(c, owner);
        if (r != 0) return r;
      }
      return Base(c, owner, message, extra, wParam, lParam);
    case kDlgChoose:
      return DlgSend(c, owner, kDlgNotify, 0, kListNoteDouble, 0);
    case kDlgStart: {
      const ListData* d = ListDataOf(c);
      // Reports the initial selection as a change, so the group's fields are filled when the
      // dialog starts, unless the refresh option or the style bit forbids it.
      if ((d == nullptr || (d->options & kListOptionRefresh) == 0) && (c->styleB & kStyleBNoStartFill) == 0)
        DlgSend(c, owner, kDlgNotify, 0, kListNoteChanged, 0);
      return Base(c, owner, message, extra, wParam, lParam);
    }
    default:
      return Base(c, owner, message, extra, wParam, lParam);
  }
}

int32_t ScrollBarClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam) {
  if (c == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  ScrollRecord* s = ScrollOf(c);
  switch (message) {
    case kDlgPrepare: {
      // Repeated preparation keeps the existing record and with it the position and range.
      if (s == nullptr) {
        s = static_cast<ScrollRecord*>(DlgBlockAlloc(sizeof(ScrollRecord)));
        if (s == nullptr) {
          SetError(-1);
          return -1;
        }
        c->privateData = FarRefOf(s);
      }
      s->stale = true;
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    }
    case kDlgApply: {
      DlgHeader* h = DlgHeaderOf(c);
      // The window handle is looked up again at each apply and is 0 while the dialog has no
      // window; Scrolled and the update test for that.
      c->window = h != nullptr && h->window != 0 ? GetDlgItem(h->window, c->id) : 0;
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    }
    default:
      break;
  }
  // Everything below reads the record, so before a successful kDlgPrepare messages go to the
  // default.
  if (s == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  // Meaningful for the dialog's own scroll messages. For WM_HSCROLL and WM_VSCROLL lParam carries
  // a window handle, which Scrolled compares itself.
  const bool mine = reinterpret_cast<DlgControl*>(lParam) == c;
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      return Scrolled(c, owner, s, message, wParam, lParam);
    case kDlgUpdate:
      // Without a window the record stays stale, and the first update after the window exists
      // brings it up to date.
      if (s->stale && c->window != 0) {
        // The range is set without redrawing and the position with it, so the bar is painted once
        // and with both values right.
        SetScrollRange(c->window, SB_CTL, s->minimum, s->maximum, FALSE);
        SetScrollPos(c->window, SB_CTL, s->position, TRUE);
        s->stale = false;
      }
      return 0;
    case kScrollHorizontal:
    case kScrollVertical:
      if (mine && static_cast<int16_t>(wParam) != s->position) {
        s->position = static_cast<int16_t>(wParam);
        s->stale = true;
      }
      return 0;
    case kScrollRangeH:
    case kScrollRangeV:
      if (mine) {
        s->minimum = static_cast<int16_t>(wParam);
        s->maximum = static_cast<int16_t>(extra);
        s->stale = true;
      }
      return 0;
    case kScrollPageH:
    case kScrollPageV:
      // The page size is used by ScrollChange alone and never reaches the window, so the record
      // does not become stale.
      if (mine) s->page = static_cast<int16_t>(wParam);
      return 0;
    default:
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  }
}

// Handles one event. A negative DlgNextEvent result is recorded as an error, a positive one
// returned as it is, and 0 means a key to deal with: Enter calls enter, a key belonging to another
// control moves the focus, any other goes to the list.
int32_t ListRunStep(DlgControl* c, HWND owner, int32_t (*enter)(DlgControl*, HWND)) {
  uint32_t key = 0;
  uint16_t ch = 0;
  const int16_t next = DlgNextEvent(&key, &ch);
  if (next < 0) {
    SetError(next);
    return next;
  }
  if (next > 0) return next;
  if (key == kKeyEnter) {
    const int32_t r = enter(c, owner);
    if (r < 0 && r != kDlgHandled) SetError(static_cast<int16_t>(r));
    return r;
  }
  bool act = false;
  DlgControl* target = DlgKeyTarget(c, static_cast<uint16_t>(key), &act);
  // A key that leads back to this control is no focus move and is treated as ordinary input.
  if (target == c) target = nullptr;
  if (target != nullptr) {
    WindowContext* ctx = DlgContextOf(c);
    // The move starts from the context's current element, or from this control when there is no
    // context.
    const int32_t r = DlgFocusMove(ctx, ctx != nullptr ? ctx->currentElement : c, target, act);
    if (r < 0 && r != kDlgHandled) SetError(static_cast<int16_t>(r));
    return r;
  }
  return DlgSend(c, owner, kDlgKey, 0, ch, static_cast<LPARAM>(key));
}
