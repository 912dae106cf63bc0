// The status bar: its state, the library that draws it, the items built
// from the current definition, the hold that keeps fast cell-pointer moves
// from redrawing the bar at every step, and the changes the other layers
// report. What an item shows is worked out in statusitems.cpp.
#include <family/zkvsb03.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstring>
#include <map>

#include "defblock.h"
#include "dlgmgr.h"
#include "error.h"
#include "fmtstate.h"
#include "macromode.h"
#include "commands.h"
#include "neighbours.h"
#include "startup_internal.h"
#include "ritext.h"
#include "settings.h"
#include "statusbar.h"
#include "statusbar_internal.h"
#include "undo.h"
#include "view.h"
#include "wincontext.h"

namespace sb {

// Draws the frame's status bar through a library loaded at run time, from a definition block whose
// item records are read and written in place by offset. StatusBarLibraryLoad creates the bar,
// StatusBarPlace positions it, and Build adds the definition's items; Build needs the bar to exist
// first. After that, reports from other layers reach StatusItemRefresh, which either draws an item
// at once or marks it for the timer, whose tick runs PendingFlush. The functions share the state
// in g_bar, the library entry points in g_lib and the per-definition caches in g_runtime.
StatusBarState g_bar;
// Entry points are null until bound and are all cleared when the library is freed, so calls test
// them first. The exception is itemAdd: no bar is created without it, so Build relies on it.
Entries g_lib;

namespace {

constexpr const char* kLibraryName = "ZKVSB03.DLL";
constexpr const char* kLibrarySection = "Status Bar";
constexpr const char* kLibraryKey = "Program Path";
constexpr uint16_t kMsgNoLibrary = 9468;
constexpr int16_t kErrNoTimer = -5;
constexpr int16_t kErrNoMemory = -1;
constexpr uint16_t kBitmapMail = 216;
constexpr uint16_t kTextCommandFormat = 23, kTextCommand = 22;
constexpr int kCommandTextBytes = 25;
// Sample texts (string resources) whose widths the items take.
constexpr uint16_t kSampleStyle = 308, kSampleBitmap = 309, kSampleDecimals = 310, kSampleMode = 311,
                   kSampleFace = 312, kSampleFormat = 313, kSampleGroup = 314;
// An item's pending mark is bit index + 1 of a 16-bit word, so items 0 to 14 have one and later
// items do not.
constexpr int kHoldItems = 15;

// Keyed by the address of the definition block. Entries survive a switch to another definition and
// are dropped together in StatusBarClose when it saves. Adding an entry to a std::map leaves
// references to the others valid, so Build can keep one across its calls.
std::map<const uint8_t*, Runtime> g_runtime;

// Looks an entry up by ordinal, not by name; the result is null when the library does not export
// that ordinal. The module must already be loaded.
template <typename F>
F Bind(WORD ordinal) {
  return reinterpret_cast<F>(GetProcAddress(g_bar.module, MAKEINTRESOURCE(ordinal)));
}

// The structure is cleared first, so that slots without a handler are null. It has to be filled
// before the bar is created, since its address and size go to the library's create call.
void FillCallbacks() {
  g_bar.callbacks = StatusBarCallbacks{};
  g_bar.callbacks.itemText = &ItemTextCallback;
  g_bar.callbacks.itemBitmap = &ItemBitmapCallback;
  g_bar.callbacks.itemClick = &ItemClickCallback;
  g_bar.callbacks.itemClick2 = &ItemClickCallback;
  g_bar.callbacks.listQuery = &ListQueryCallback;
  g_bar.callbacks.listText = &ListTextCallback;
  g_bar.callbacks.listChoice = &ListChoiceCallback;
  g_bar.callbacks.messageFilter = &MessageFilterCallback;
}

// The entry points go together with the module: kept, they would point into unloaded code.
void FreeLibraryKept() {
  if (g_bar.module != 0) FreeLibrary(g_bar.module);
  g_bar.module = 0;
  g_lib = Entries{};
}

// The two failures differ for Build: -1, when the string cannot be loaded, keeps the width the
// definition already has, while 0, when textWidth is not bound, is stored as the width.
int SampleWidth(uint16_t id) {
  char text[kSbTextBuffer] = "";
  if (LoadString(ResourceModule(), id, text, sizeof text) <= 0) return -1;
  return g_lib.textWidth != nullptr ? g_lib.textWidth(text, g_bar.bar) : 0;
}

// A tick with nothing pending still stamps lastRefresh, and so starts the hold afresh.
void TimerRoutine(HWND, UINT, UINT, DWORD) { PendingFlush(); }

// The record holds the four-byte state from before the change. Passing 0 for remember keeps the
// replay from recording another undo step or writing the settings file.
void UndoShowReplay(void* data, uint16_t size) {
  if (data == nullptr || size < 4) return;
  uint32_t before = 0;
  std::memcpy(&before, data, 4);
  StatusBarShow(before != 0 ? 1 : 0, 0);
}

int UndoShowReplayEntry(void* data, uint16_t size) {
  UndoShowReplay(data, size);
  return 0;
}

// The items' cached texts and lists freed; the definition no longer built.
void Teardown() {
  // The timer is stopped before the test for a definition, so that no tick stays scheduled even
  // when there is nothing to tear down.
  KillTimerKept();
  uint8_t* def = g_bar.current;
  if (def == nullptr) return;
  CachesFree();
  Runtime& rt = RuntimeOf(def);
  const int n = ItemCount(def);
  for (int i = 0; i < n; ++i) {
    if (!IsList(ItemAt(def, i))) continue;
    ListDataRelease(def, i);
  }
  rt.shown.assign(static_cast<size_t>(n), std::string());
  // Old handles stay in the item records, but with this word at 0 IndexOfHandle no longer accepts
  // them.
  Put16(def, kSbDefBuilt, 0);
}

}  // namespace

// The frame's main-context index. Until the drawing layer's selection
// evaluation switches the worksheet context in, the index stays -1 while a
// worksheet window is active: that reads as the worksheet.
int16_t ContextKindNow() {
  const int index = FrameRec()->mainIndex;
  if (index != -1) return static_cast<int16_t>(index);
  ZCO_TOOLINST* active = ContextCurrent();
  return active != nullptr && active->own != nullptr && active->own->contextId == kContextWorksheet ? 0 : -1;
}

// Creates the entry on first use and only ever grows its vectors, so any index below ItemCount is
// valid in each of them afterwards. A null definition counts as having no items.
Runtime& RuntimeOf(const uint8_t* def) {
  Runtime& rt = g_runtime[def];
  const size_t n = static_cast<size_t>(ItemCount(def));
  if (rt.text.size() < n) rt.text.resize(n);
  if (rt.list.size() < n) rt.list.resize(n, nullptr);
  if (rt.block.size() < n) rt.block.resize(n, nullptr);
  if (rt.sizes.size() < n) rt.sizes.resize(n);
  if (rt.shown.size() < n) rt.shown.resize(n);
  return rt;
}

// The block pointer is nulled once freed, so a second release of the same item frees nothing
// twice.
void ListDataRelease(uint8_t* def, int i) {
  Runtime& rt = RuntimeOf(def);
  ItemBlockReset(&rt.list[static_cast<size_t>(i)], false);
  if (rt.block[static_cast<size_t>(i)] != nullptr) DlgBlockFree(rt.block[static_cast<size_t>(i)]);
  rt.block[static_cast<size_t>(i)] = nullptr;
  rt.sizes[static_cast<size_t>(i)].clear();
}

// No bounds are checked: the caller keeps i at or above 0 and below ItemCount. The result points
// into the definition, so writes through it change the definition itself.
uint8_t* ItemAt(uint8_t* def, int i) { return def + kSbDefItems + kSbItemBytes * static_cast<unsigned>(i); }
int ItemCount(const uint8_t* def) { return def != nullptr ? Get16(def, kSbDefCount) : 0; }
bool IsList(const uint8_t* item) { return (Get16(item, kSbItemStyle) & kSbStyleList) != 0; }
bool IsGroup(const uint8_t* item) { return (item[kSbItemFlags] & kSbFlagGroup) != 0; }
bool IsBuilt() { return g_bar.current != nullptr && Get16(g_bar.current, kSbDefBuilt) != 0; }

// The members of a group are 16-byte records elsewhere in the same definition, and kSbItemSubs is
// their offset from its start. With that offset at 200, the type of member 1 is read at 200 + 16 +
// 2 = 218.
bool GroupHas(uint8_t* def, uint8_t* item, uint16_t type) {
  const uint16_t n = Get16(item, kSbItemCount), at = Get16(item, kSbItemSubs);
  for (uint16_t k = 0; k < n; ++k)
    if (Get16(def, static_cast<unsigned>(at + 16 * k + 2)) == type) return true;
  return false;
}

// The first match wins, and for a type held inside a group the index is that of the group. Callers
// that need the item itself to have the type therefore test its type field again. Lists are
// skipped, as their type field can hold 0xFFFF and is no item type.
int FindType(uint16_t type) {
  uint8_t* def = g_bar.current;
  const int n = ItemCount(def);
  for (int i = 0; i < n; ++i) {
    uint8_t* item = ItemAt(def, i);
    if (IsList(item)) continue;
    if (IsGroup(item) ? GroupHas(def, item, type) : Get16(item, kSbItemType) == type) return i;
  }
  return -1;
}

// The counterpart of FindType for lists, which are told apart by kind. Both give -1 when there is
// no match or no definition, and ItemEnable, ItemDisabled and StatusItemRefresh accept that -1.
int FindKind(uint16_t kind) {
  uint8_t* def = g_bar.current;
  const int n = ItemCount(def);
  for (int i = 0; i < n; ++i)
    if (IsList(ItemAt(def, i)) && Get16(ItemAt(def, i), kSbItemKind) == kind) return i;
  return -1;
}

// Guesses the index from the distance to the first item's handle, then confirms it against the
// handle stored there. With base 10, handle 12 points to item 2 and is accepted only if item 2
// really holds 12; anything else gives -1.
int IndexOfHandle(DWORD handle) {
  if (!IsBuilt() || HIWORD(handle) != 0) return -1;
  const int i = static_cast<int>(LOWORD(handle)) - static_cast<int>(g_bar.base);
  return i >= 0 && i < ItemCount(g_bar.current) && Get32(ItemAt(g_bar.current, i), kSbItemHandle) == handle ? i : -1;
}

void KillTimerKept() {
  if (g_bar.timer != 0) KillTimer(0, g_bar.timer);
  g_bar.timer = 0;
}

// The old timer is killed first, so that a restart with a new interval never leaves two running.
// Without a window the system chooses the id, which has to be kept for KillTimer.
void StatusTimerStart() {
  KillTimerKept();
  g_bar.timer = static_cast<uint16_t>(SetTimer(0, 0, g_bar.interval, &TimerRoutine));
  if (g_bar.timer == 0) {
    SetError(kErrNoTimer);
    ReportError();
  }
}

// The flag is kept in the definition as well as passed to the library, so an item disabled while
// the bar is not built is still disabled when Build adds it. Disabling also clears the recorded
// text.
void ItemEnable(int i, bool on) {
  if (i < 0) return;
  uint8_t* item = ItemAt(g_bar.current, i);
  if (on) item[kSbItemFlags] = static_cast<uint8_t>(item[kSbItemFlags] & ~kSbFlagDisabled);
  else item[kSbItemFlags] = static_cast<uint8_t>(item[kSbItemFlags] | kSbFlagDisabled);
  if (IsBuilt() && g_lib.itemEnable != nullptr) g_lib.itemEnable(Get32(item, kSbItemHandle), on ? 1 : 0);
  if (!on) RuntimeOf(g_bar.current).shown[static_cast<size_t>(i)].clear();
}

bool ItemDisabled(int i) { return i >= 0 && (ItemAt(g_bar.current, i)[kSbItemFlags] & kSbFlagDisabled) != 0; }

void ShownSet(int i, const char* text) {
  if (g_bar.current == nullptr || i < 0) return;
  RuntimeOf(g_bar.current).shown[static_cast<size_t>(i)] = text != nullptr ? text : "";
}

// Draws one item now: the mode item by its text, a bitmap item by its
// bitmap, any other by the text its callback gives.
void ItemDraw(int i) {
  uint8_t* item = ItemAt(g_bar.current, i);
  const DWORD handle = Get32(item, kSbItemHandle);
  // The mode item bypasses the text callback; when ModeText has nothing to give, the item keeps
  // what it shows.
  if (!IsList(item) && !IsGroup(item) && Get16(item, kSbItemType) == kSbTypeMode) {
    char text[kSbTextBuffer];
    if (ModeText(text, sizeof text) && g_lib.itemText != nullptr) {
      g_lib.itemText(handle, text, 0);
      ShownSet(i, text);
    }
    return;
  }
  if ((Get16(item, kSbItemStyle) & kSbStyleBitmap) != 0) {
    if (g_lib.itemBitmap != nullptr) g_lib.itemBitmap(handle, static_cast<HBITMAP>(LOWORD(ItemBitmapCallback(handle, 0))));
    return;
  }
  char text[kSbTextBuffer] = "";
  // With this answer the callback asks for the present text to stay, so nothing is sent to the
  // library.
  if (ItemTextCallback(handle, text, 0) == kSbKeepText) return;
  if (g_lib.itemText != nullptr) g_lib.itemText(handle, text, 0);
}

// An item is drawn at once only if no deferral is on, the hold has run out and it is not already
// marked. With a hold of 200 and a last draw at 1000, a call at 1100 marks the item and one at
// 1250 draws it. The hold is common to the items, so in a run of calls the first may draw while
// the next ones wait for the timer.
void StatusItemRefresh(int i, int force) {
  if (i < 0 || !IsBuilt()) return;
  // Bit index + 1 of a 16-bit word, widened with its sign: item 14 marks
  // the bits above it too, which the flush ignores; from item 15 on there
  // is no bit and the item is drawn at once.
  const uint16_t bit16 = i + 1 < 16 ? static_cast<uint16_t>(1u << (i + 1)) : 0;
  // Item 0 gives 0x00000002, item 14 gives 0xFFFF8000 and item 15 gives 0.
  const uint32_t bit = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(bit16)));
  const DWORD now = GetTickCount();
  // The tick difference is unsigned, so it stays right when the tick count wraps around to 0.
  if (bit == 0 || (!g_bar.defer && now - g_bar.lastRefresh >= g_bar.hold && (g_bar.pending & bit) == 0)) {
    if (bit != 0) g_bar.lastRefresh = now;
    ItemDraw(i);
    return;
  }
  g_bar.pending |= bit;
  // A forced draw leaves the mark standing, so the next flush draws the item again.
  if (force != 0) ItemDraw(i);
}

void PendingFlush() {
  if (g_bar.pending != 0 && IsBuilt()) {
    const int n = ItemCount(g_bar.current);
    for (int i = 0; i < n && i < kHoldItems; ++i) {
      // The first mark belongs to item 0 and is bit 1; bit 0 is not used.
      if ((g_bar.pending & (1u << (i + 1))) == 0) continue;
      uint8_t* item = ItemAt(g_bar.current, i);
      if (!IsList(item) && !IsGroup(item) && Get16(item, kSbItemType) == kSbTypeMode) {
        char text[kSbTextBuffer];
        if (ModeText(text, sizeof text) && g_lib.itemText != nullptr) {
          g_lib.itemText(Get32(item, kSbItemHandle), text, 0);
          ShownSet(i, text);
        }
      } else if (g_lib.itemRedraw != nullptr) {
        g_lib.itemRedraw(Get32(item, kSbItemHandle), 0);
      }
    }
  }
  // Cleared even when nothing is built, so that marks made for one definition do not carry over to
  // the items of the next.
  g_bar.pending = 0;
  g_bar.lastRefresh = GetTickCount();
}

// Works in three passes whose order matters: the fixed texts are made first, the widths are
// measured from them, and only then are the items added with those widths. Without a definition or
// a bar it returns 0 and builds nothing, so callers that depend on items test IsBuilt.
int Build() {
  uint8_t* def = g_bar.current;
  if (def == nullptr || g_bar.bar == 0) return 0;
  // Recorded here so that StatusBarContextChange has a state to compare with later.
  g_bar.contextKind = ContextKindNow();
  Runtime& rt = RuntimeOf(def);
  const int n = ItemCount(def);
  auto fail = [&](int16_t code) {
    Teardown();
    SetError(code);
    return static_cast<int>(code);
  };
  for (int i = 0; i < n; ++i) {
    uint8_t* item = ItemAt(def, i);
    if (IsList(item) || IsGroup(item)) continue;
    const uint16_t type = Get16(item, kSbItemType);
    if (type == kSbTypeMail) {
      Put16(item, kSbItemKind, kBitmapMail);
      Put16(item, kSbItemKind + 2, 0);
    } else if (type == kSbTypeCommandFormat || type == kSbTypeCommand) {
      char product[kSbTextBuffer] = "", ansi[kCommandTextBytes + 1] = "";
      MessageText(type == kSbTypeCommandFormat ? kTextCommandFormat : kTextCommand, product, sizeof product);
      // The conversion may use 25 bytes of a 26-byte buffer that starts out zeroed, so a text that
      // fills them all is still terminated.
      if (TextMbcsToAnsi(product, ansi, kCommandTextBytes) < 0) return fail(kErrNoMemory);
      rt.text[static_cast<size_t>(i)] = ansi;
    }
  }
  for (int i = 0; i < n; ++i) {
    uint8_t* item = ItemAt(def, i);
    // A width left at -1 keeps the one from the definition, as for list kinds without a sample and
    // items without a fixed text.
    int w = -1;
    if ((Get16(item, kSbItemStyle) & kSbStyleBitmap) != 0) {
      w = SampleWidth(kSampleBitmap);
    } else if (IsList(item)) {
      switch (Get16(item, kSbItemKind)) {
        case kSbListFormat: w = SampleWidth(kSampleFormat); break;
        case kSbListDecimals:
        case kSbListSize: w = SampleWidth(kSampleDecimals); break;
        case kSbListStyle: w = SampleWidth(kSampleStyle); break;
        case kSbListFace: w = SampleWidth(kSampleFace); break;
        default: break;
      }
    } else if (IsGroup(item)) {
      w = SampleWidth(kSampleGroup);
    } else if (Get16(item, kSbItemType) == kSbTypeMode) {
      w = SampleWidth(kSampleMode);
    } else if (!rt.text[static_cast<size_t>(i)].empty() && g_lib.textWidth != nullptr) {
      w = g_lib.textWidth(rt.text[static_cast<size_t>(i)].c_str(), g_bar.bar);
    }
    if (w >= 0) Put16(item, kSbItemWidth, static_cast<uint16_t>(w));
  }
  DWORD previous = 0;
  for (int i = 0; i < n; ++i) {
    uint8_t* item = ItemAt(def, i);
    // Each item is chained behind the handle of the one before it, with 0 for the first, so the
    // order in the definition is the order of adding.
    const DWORD h = g_lib.itemAdd(g_bar.bar, 0, previous, Get16(item, kSbItemWidth), Get16(item, kSbItemStyle));
    Put32(item, kSbItemHandle, h);
    // The low word of the first handle is the origin from which IndexOfHandle counts.
    if (i == 0) g_bar.base = LOWORD(h);
    previous = h;
    if ((item[kSbItemFlags] & kSbFlagDisabled) != 0 && g_lib.itemEnable != nullptr) g_lib.itemEnable(h, 0);
  }
  if (g_lib.layout != nullptr) g_lib.layout(g_bar.bar);
  if (g_lib.itemRedraw == nullptr) g_lib.itemRedraw = Bind<SbItemRedrawFn>(kSbOrdItemRedraw);
  if (g_lib.itemText == nullptr) g_lib.itemText = Bind<SbItemTextFn>(kSbOrdItemText);
  if (g_lib.itemBitmap == nullptr) g_lib.itemBitmap = Bind<SbItemBitmapFn>(kSbOrdItemBitmap);
  StatusTimerStart();
  CachesEmpty();
  StatusRecorderIndicatorSet(RecorderFlagsGet() == 0 ? 1 : 0);
  UndoTypeHandlerSet(kUndoKind, &UndoShowReplayEntry);
  StatusIntlReset();
  rt.shown.assign(static_cast<size_t>(n), std::string());
  // Set last: until then the refreshes made by the calls above see a bar that is not built and
  // draw nothing on half-prepared items.
  Put16(def, kSbDefBuilt, 1);
  return 0;
}

}  // namespace sb

using namespace sb;

void StatusBarSettingsRead() {
  g_bar.shown = static_cast<uint16_t>(IniGetInt(sb::kSectionName, "state", 1) != 0 ? 1 : 0);
  if (g_bar.shown == 0) return;
  g_bar.mTimeOut = static_cast<uint16_t>(IniGetInt(sb::kSectionName, "MTimeOut", 1000));
  g_bar.iTimeOut = static_cast<uint16_t>(IniGetInt(sb::kSectionName, "ITimeOut", 250));
  g_bar.itHold = static_cast<uint16_t>(IniGetInt(sb::kSectionName, "ITHold", 200));
  g_bar.mtHold = static_cast<uint16_t>(IniGetInt(sb::kSectionName, "MTHold", 750));
}

// Module and bar have separate lives: after the bar alone is destroyed, a further call keeps the
// loaded module and only creates a new bar. Returns 1 when a bar exists; on failure it returns 0
// and also clears the shown flag.
int StatusBarLibraryLoad() {
  if (g_bar.module == 0) {
    const HINSTANCE m = SharedLibraryLoad(kLibraryName, kLibrarySection, kLibraryKey);
    // Windows reports a failed load as a value up to 32, and SharedLibraryLoad gives 32 itself
    // when it found no file to load.
    if (m <= 32) {
      g_bar.module = 0;
      g_bar.shown = 0;
      // With no current context the failure stays silent, and only the cleared flag tells of it.
      if (ContextCurrent() != nullptr) {
        SetErrorMessage(kMsgNoLibrary, nullptr);
        ReportError();
      }
      return 0;
    }
    g_bar.module = m;
    FillCallbacks();
  }
  if (g_bar.bar != 0) return 1;
  auto create = Bind<SbCreateFn>(kSbOrdCreate);
  g_lib.place = Bind<SbPlaceFn>(kSbOrdPlace);
  g_lib.show = Bind<SbBarFn>(kSbOrdShow);
  g_lib.destroy = Bind<SbBarFn>(kSbOrdDestroy);
  g_lib.layout = Bind<SbBarFn>(kSbOrdLayout);
  g_lib.textWidth = Bind<SbTextWidthFn>(kSbOrdTextWidth);
  g_lib.height = Bind<SbHeightFn>(kSbOrdHeight);
  g_lib.itemAdd = Bind<SbItemAddFn>(kSbOrdItemAdd);
  g_lib.itemEnable = Bind<SbItemEnableFn>(kSbOrdItemEnable);
  const HWND frame = FrameRec()->frame;
  const DWORD bar = create != nullptr && g_lib.itemAdd != nullptr && frame != 0
                        ? create(0, frame, sizeof(StatusBarCallbacks), &g_bar.callbacks)
                        : 0;
  if (bar == 0) {
    FreeLibraryKept();
    g_bar.shown = 0;
    return 0;
  }
  g_bar.bar = bar;
  return 1;
}

void StatusBarLibraryLoadIfShown() {
  if (g_bar.bar == 0 && g_bar.shown != 0) StatusBarLibraryLoad();
}

// The bar reaches one pixel past the client area on both sides and at the bottom. For a client
// area of 640 by 480 and a library height of 21, it gets x -1, width 642, height 20 and y 460, so
// its last row is the client area's last. The height is asked for only while it is 0, as hiding
// the bar makes it again.
void StatusBarPlace() {
  if (g_bar.bar == 0 || g_lib.place == nullptr) return;
  RECT r{};
  GetClientRect(FrameRec()->frame, &r);
  g_bar.width = static_cast<int16_t>(r.right + 2);
  if (g_bar.height == 0) {
    WORD h = 0;
    if (g_lib.height != nullptr) g_lib.height(&h, g_bar.bar);
    g_bar.height = static_cast<int16_t>(h > 0 ? h - 1 : 0);
    g_bar.x = -1;
  }
  g_bar.y = static_cast<int16_t>(r.bottom - g_bar.height);
  g_lib.place(g_bar.bar, g_bar.x, g_bar.y, g_bar.width, g_bar.height);
  if (g_lib.layout != nullptr) g_lib.layout(g_bar.bar);
}

int StatusBarHeight() { return g_bar.shown != 0 && g_bar.bar != 0 ? g_bar.height : 0; }

void StatusBarWindowShow() {
  if (g_bar.shown != 0 && g_bar.bar != 0 && g_lib.show != nullptr) g_lib.show(g_bar.bar);
}

// The old state counts as visible only if the flag is set and a bar exists. Asking for the present
// state changes nothing on screen, though with remember set it is still recorded and saved.
void StatusBarShow(int show, int remember) {
  const uint32_t before = g_bar.shown != 0 && g_bar.bar != 0 ? 1 : 0;
  if (before == 0 && show != 0) {
    if (StatusBarLibraryLoad() != 0) {
      StatusBarSettingsRead();
      // The settings just read may say hidden, so the flag is set again; otherwise StatusBarHeight
      // would give 0.
      g_bar.shown = 1;
      StatusBarPlace();
      if (g_lib.show != nullptr) g_lib.show(g_bar.bar);
      Build();
      const int k = FindKind(kSbListFormat);
      if (k >= 0) Put16(ItemAt(g_bar.current, k), kSbItemType, 0xFFFF);
      // Build starts no timer when it has no definition to work on, so it is started here in
      // either case.
      StatusTimerStart();
      FrameRelayout();
    }
  } else if (before != 0 && show == 0) {
    KillTimerKept();
    g_bar.shown = 0;
    g_bar.height = 0;
    StatusBarClose(0);
    FrameRelayout();
  }
  if (remember != 0) {
    void* data = nullptr;
    // The state before the change is stored, not the new one: hiding a visible bar records 1, and
    // the replay then shows it.
    if (UndoRecord(4, sb::kUndoKind, &data) == 0 && data != nullptr) std::memcpy(data, &before, 4);
    IniPutInt(sb::kSectionName, "state", static_cast<uint16_t>(show != 0 ? 1 : 0));
  }
}

int StatusBarStateGet() { return g_bar.shown != 0 ? 1 : 0; }

// Has two depths. With save 0 only the bar and the current definition's caches go, and the library
// stays loaded for the next show. Otherwise the state is written and the fonts, the library and
// all caches go too. The bar is destroyed first, while the library's code is still loaded.
void StatusBarClose(int save) {
  if (g_bar.module != 0) {
    if (g_bar.bar != 0 && g_lib.destroy != nullptr) g_lib.destroy(g_bar.bar);
    g_bar.bar = 0;
    Teardown();
  }
  if (save != 0) {
    IniPutInt(sb::kSectionName, "state", g_bar.shown);
    StatusFontListFree();
    FreeLibraryKept();
    // The lists of the definitions not shown at the end go with them.
    for (auto& [def, rt] : g_runtime) {
      for (ItemBlock*& l : rt.list) ItemBlockReset(&l, false);
      for (char*& b : rt.block)
        if (b != nullptr) DlgBlockFree(b), b = nullptr;
    }
    g_runtime.clear();
    g_bar.current = nullptr;
  }
}

void StatusBarRedraw() {
  if (g_bar.shown == 0 || g_bar.bar == 0) return;
  if (!IsBuilt()) Build();
  if (g_lib.layout != nullptr) g_lib.layout(g_bar.bar);
  // What the items show, fetched once now: until the selection or the mode
  // next changes nothing else would.
  StatusBarUpdate(1);
  // StatusBarUpdate does not touch the mode item, so it gets its text separately.
  StatusModeItemShow(1);
}

// Holds until a StatusBarUpdate runs to its end. That update clears the flag only after its own
// refreshes, so these are marked for the timer as well.
void StatusBarDeferRefresh() { g_bar.defer = 1; }

int16_t StatusBarDefinitionSelect(uint16_t id, uint8_t** slot, WindowContext* owner) {
  if (slot == nullptr) return 0;
  if (*slot == nullptr) {
    const int16_t r = DefinitionBlockGet(ResourceModule(), id, slot, owner);
    if (r != 0) return r;
  }
  if (*slot == g_bar.current) return 0;
  // The items of the definition shown so far leave the bar with it.
  if (IsBuilt() && g_bar.bar != 0) {
    if (g_lib.destroy != nullptr) g_lib.destroy(g_bar.bar);
    g_bar.bar = 0;
    Teardown();
    if (g_bar.shown != 0 && StatusBarLibraryLoad() != 0) {
      StatusBarPlace();
      if (g_lib.show != nullptr) g_lib.show(g_bar.bar);
    }
  }
  // Changed only after Teardown, which works on g_bar.current and has to find the old definition
  // there.
  g_bar.current = *slot;
  return 0;
}

// Without force, nothing happens inside a modal section or without a definition. A nonzero result
// is the code of a failed Build.
int StatusBarUpdate(int force) {
  if (force == 0 && (g_bar.current == nullptr || ModalSectionLevel() > 0)) return 0;
  if (InteractiveReadyTest() != 0 && (MacroModeGet() & 3) != 1 && GlueUserLevel() < 0) {
    if (g_bar.interval != g_bar.mTimeOut) {
      g_bar.interval = g_bar.mTimeOut;
      g_bar.hold = g_bar.mtHold;
      if (IsBuilt()) StatusTimerStart();
    }
  } else if (g_bar.interval != g_bar.iTimeOut) {
    g_bar.interval = g_bar.iTimeOut;
    g_bar.hold = g_bar.itHold;
    if (IsBuilt()) StatusTimerStart();
  }
  if (g_bar.shown != 0 && g_bar.bar != 0 && g_bar.current != nullptr && CurrentFormatSet != nullptr) {
    if (!IsBuilt()) {
      const int r = Build();
      if (r != 0) return r;
    }
    if (ContextKindNow() != g_bar.contextKind) StatusBarContextChange();
    const int16_t kind = g_bar.contextKind;
    if (kind == 0 || kind == 3) {
      StatusItemRefresh(FindKind(kSbListFace), force);
      StatusItemRefresh(FindKind(kSbListSize), force);
      const int cell = FindType(kSbTypeCellSize);
      // The index can be that of a group containing this type, so the item's own type is tested
      // again.
      if (cell >= 0 && Get16(ItemAt(g_bar.current, cell), kSbItemType) == kSbTypeCellSize) StatusItemRefresh(cell, force);
      if (kind == 0) StatusItemRefresh(FindKind(kSbListStyle), force);
      StatusItemRefresh(FindKind(kSbListDecimals), force);
      StatusItemRefresh(FindKind(kSbListFormat), force);
    } else {
      // Outside the sheet the drawing layer's selection has no format or
      // font to offer.
      const uint16_t caps = 0;
      for (uint16_t k : {kSbListFormat, kSbListDecimals}) {
        const int i = FindKind(k);
        if (i < 0) continue;
        if ((caps & 0x20) != 0) {
          if (ItemDisabled(i)) Put16(ItemAt(g_bar.current, i), kSbItemType, 0xFFFF);
          ItemEnable(i, true);
        } else {
          ItemEnable(i, false);
        }
        StatusItemRefresh(i, force);
      }
      const int style = FindKind(kSbListStyle);
      ItemEnable(style, false);
      StatusItemRefresh(style, force);
      for (uint16_t k : {kSbListFace, kSbListSize}) {
        const int i = FindKind(k);
        ItemEnable(i, (caps & 0x10) != 0);
        StatusItemRefresh(i, force);
      }
      const int cell = FindType(kSbTypeCellSize);
      if (cell >= 0 && Get16(ItemAt(g_bar.current, cell), kSbItemType) == kSbTypeCellSize) {
        Put16(ItemAt(g_bar.current, cell), kSbItemType, kSbTypeDateTime);
        Put16(ItemAt(g_bar.current, cell), kSbItemMemo, 1);
        StatusItemRefresh(cell, force);
      }
    }
    if (kind != 4) StatusItemRefresh(FindType(kSbTypeIndicators), force);
  }
  g_bar.defer = 0;
  return 0;
}

// Entering kind 0 or 3 re-enables the items and returns without drawing them; any other kind goes
// through StatusBarUpdate, which disables what does not apply. The style list is enabled for kind
// 0 only.
void StatusBarContextChange() {
  if (g_bar.shown == 0 || !IsBuilt()) return;
  const int16_t now = ContextKindNow();
  if (now == g_bar.contextKind) return;
  // Stored before the update below, which compares the kinds again and would otherwise call back
  // here without end.
  g_bar.contextKind = now;
  if (now == 0 || now == 3) {
    for (uint16_t k : {kSbListFace, kSbListSize})
      if (ItemDisabled(FindKind(k))) ItemEnable(FindKind(k), true);
    const int style = FindKind(kSbListStyle);
    if (now == 0 && ItemDisabled(style)) ItemEnable(style, true);
    if (now == 3) ItemEnable(style, false);
    for (uint16_t k : {kSbListDecimals, kSbListFormat})
      if (ItemDisabled(FindKind(k))) ItemEnable(FindKind(k), true);
    const int format = FindKind(kSbListFormat);
    if (format >= 0) Put16(ItemAt(g_bar.current, format), kSbItemType, 0xFFFF);
    const int ind = FindType(kSbTypeIndicators);
    if (ItemDisabled(ind)) ItemEnable(ind, true);
    const int cell = FindType(kSbTypeCellSize);
    if (cell >= 0 && Get16(ItemAt(g_bar.current, cell), kSbItemMemo) != 0) {
      Put16(ItemAt(g_bar.current, cell), kSbItemMemo, 0);
      Put16(ItemAt(g_bar.current, cell), kSbItemType, kSbTypeCellSize);
    }
    return;
  }
  StatusBarUpdate(0);
}

// The rebuild flag counts only while nothing is built; a built bar just follows the context.
void StatusBarContextUpdate(int, int rebuild) {
  if (IsBuilt()) {
    StatusBarContextChange();
    return;
  }
  if (rebuild != 0 && g_bar.shown != 0 && g_bar.bar != 0) StatusBarRedraw();
}

namespace {
StatusIndicatorWatch g_watch = nullptr;
}

// There is one watch at a time: a new one replaces the old, and null removes it.
void StatusIndicatorWatchSet(StatusIndicatorWatch watch) { g_watch = watch; }

void StatusIndicatorChange(uint16_t code, int on, int force, uint16_t bits) {
  // The watch hears of each change before any test, so also for a hidden bar and for codes the
  // switch does not know.
  if (g_watch != nullptr) g_watch(code, on, force, bits);
  const bool live = g_bar.shown != 0 && IsBuilt();
  switch (code) {
    case 604:
    case 605: {
      const int i = FindType(code == 604 ? kSbTypeCommand : kSbTypeCommandFormat);
      if (i < 0 || g_bar.current == nullptr) return;
      if (live) {
        ItemEnable(i, on != 0);
        StatusItemRefresh(i, force);
      } else {
        // With no live bar the flag is changed in the definition alone, and Build passes it to the
        // library later.
        uint8_t* item = ItemAt(g_bar.current, i);
        item[kSbItemFlags] = static_cast<uint8_t>(on != 0 ? item[kSbItemFlags] & ~kSbFlagDisabled
                                                          : item[kSbItemFlags] | kSbFlagDisabled);
      }
      return;
    }
    case 606: {
      if (!live) return;
      const int i = FindType(kSbTypeDateTime);
      if (i >= 0 && Get16(ItemAt(g_bar.current, i), kSbItemType) == kSbTypeDateTime) StatusItemRefresh(i, force);
      // No mail system is configured here: there is nothing to check.
      return;
    }
    case 610:
    case 611:
    case 613:
    case 617:
    case 618: {
      const int i = g_bar.current != nullptr ? FindType(kSbTypeIndicators) : -1;
      // The indicator bits follow these codes only if the definition has an indicators item, but
      // they do so for a hidden bar too.
      if (i < 0) return;
      if (on == 0) {
        g_bar.indicators &= ~static_cast<uint32_t>(bits);
      } else {
        // While a calculation is marked as running, turning on 610 is ignored, so its bits are not
        // added.
        if (code == 610 && (g_bar.indicators & kSbIndCalcRunning) != 0) return;
        g_bar.indicators |= bits;
        if (code == 617) g_bar.indicators &= ~kSbIndCalcPending;
      }
      if (live) StatusItemRefresh(i, force);
      return;
    }
    default:
      return;
  }
}

// Goes straight to the library, past the hold and the pending marks, so a change of mode is seen
// at once.
void StatusModeItemShow(int flag) {
  if (flag == 0 || !IsBuilt() || g_bar.shown == 0) return;
  const int i = FindType(kSbTypeMode);
  if (i < 0 || g_lib.itemText == nullptr) return;
  char text[kSbTextBuffer];
  if (!ModeText(text, sizeof text)) return;
  g_lib.itemText(Get32(ItemAt(g_bar.current, i), kSbItemHandle), text, 0);
  ShownSet(i, text);
}

void StatusRecorderIndicatorSet(int on) {
  if (on != 0) g_bar.indicators |= kSbIndRecording;
  else g_bar.indicators &= ~kSbIndRecording;
  if (g_bar.shown != 0 && IsBuilt()) StatusItemRefresh(FindType(kSbTypeIndicators), 0);
}

void StatusCellSizeItemRefresh() {
  if (g_bar.shown == 0 || !IsBuilt()) return;
  const int i = FindType(kSbTypeCellSize);
  if (i >= 0 && Get16(ItemAt(g_bar.current, i), kSbItemType) == kSbTypeCellSize) StatusItemRefresh(i, 0);
}

// Only drops the cached list and resets its type field to 0xFFFF; nothing is filled or drawn here.
void StatusNumberFormatListRebuild() {
  if (!IsBuilt()) return;
  const int i = FindKind(kSbListFormat);
  if (i < 0) return;
  ListDataRelease(g_bar.current, i);
  Put16(ItemAt(g_bar.current, i), kSbItemType, 0xFFFF);
}

void StatusBarCacheRenew() { StatusFontListRebuild(); }

void StatusBarIntlReset() {
  StatusIntlReset();
  StatusNumberFormatListRebuild();
}

// ---------------------------------------------------------------- what tests and the shell read

std::string StatusItemShownText(int index) {
  // The answer is the text recorded at the last ShownSet, not one read back from the library, and
  // it is empty for an index out of range.
  if (g_bar.current == nullptr || index < 0 || index >= ItemCount(g_bar.current)) return std::string();
  return RuntimeOf(g_bar.current).shown[static_cast<size_t>(index)];
}

int StatusItemFind(uint16_t typeOrKind, bool list) {
  if (g_bar.current == nullptr) return -1;
  return list ? FindKind(typeOrKind) : FindType(typeOrKind);
}

uint32_t StatusItemHandle(int index) {
  if (g_bar.current == nullptr || index < 0 || index >= ItemCount(g_bar.current)) return 0;
  return Get32(ItemAt(g_bar.current, index), kSbItemHandle);
}

int StatusItemWidth(int index) {
  if (g_bar.current == nullptr || index < 0 || index >= ItemCount(g_bar.current)) return 0;
  return Get16(ItemAt(g_bar.current, index), kSbItemWidth);
}

uint32_t StatusIndicatorBits() { return g_bar.indicators; }
// The raw mask: a mark for item 14 also sets the bits above bit 15, so set bits are not a count of
// items.
uint32_t StatusItemsPending() { return g_bar.pending; }

// The library's bar handle is not used as a window handle; the window is found by its class name
// among the frame's direct children. The comparison is case-sensitive.
HWND StatusBarWindow() {
  if (g_bar.bar == 0 || FrameRec()->frame == 0) return 0;
  char name[32];
  for (HWND w = GetWindow(FrameRec()->frame, GW_CHILD); w != 0; w = GetWindow(w, GW_HWNDNEXT))
    if (GetClassName(w, name, sizeof name) > 0 && lstrcmp(name, "ZkvStatusBar") == 0) return w;
  return 0;
}

// Gives the recorded text of the mode item, cut to fit with its terminator: size 4 turns "READY"
// into "REA" and returns 3. When there is no such item the buffer is left empty and the result is
// 0.
int StatusBarText(char* text, int size) {
  if (text == nullptr || size <= 0) return 0;
  text[0] = 0;
  const int i = g_bar.current != nullptr ? FindType(kSbTypeMode) : -1;
  if (i < 0) return 0;
  lstrcpyn(text, RuntimeOf(g_bar.current).shown[static_cast<size_t>(i)].c_str(), size);
  return lstrlen(text);
}
