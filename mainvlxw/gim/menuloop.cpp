// The frame's menu loop: the state words the menu-state tables are tested
// against, the frame's menu messages, the quick menu of the right button
// and the message hook that gives menus right-button dragging and F1 help,
// the caption prompts, and the preparation of the File, Edit, zoom,
// drawing and embedded-document pop-ups.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <win/resource.h>

#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "addinprop.h"
#include "chartui.h"
#include "drawtool.h"
#include "command.h"
#include "error.h"
#include "exchange.h"
#include "macromode.h"
#include "mbcs.h"
#include "menus.h"
#include "menus_internal.h"
#include "openfile.h"
#include "queryui.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

// Drives the menus of the frame from the start of the menu loop to its end. State words are
// computed from the current main context, pop-ups are refreshed against them and then adjusted
// item by item, and highlighted items show a prompt in the caption. The right-button quick menu
// uses the same path by lending its menu and tables to the context in effect while it is tracked.
// The flags in g_quick tell the message handler and the hook that this is going on, so they must
// be set before tracking and cleared after it.
constexpr uint16_t kCtxPrepare = 9, kCtxPrompt = 10;
constexpr uint16_t kMsgHelpTopic = 2164;
constexpr uint16_t kModeMenu = 3;
constexpr uint16_t kWindowEntryFirst = 901, kWindowEntryLast = 909, kWindowMore = 910;
constexpr uint16_t kStringEmbeddedIn = 180;
constexpr int kCaptionBytes = 80;

// A menu of 0xFFFF means that nothing loaded may be reused; 0 means just that the menu has yet to
// be loaded.
QuickMenuState g_quick{0xFFFF, nullptr, {}, 0, 0, 0, 0};
MenuLoopState g_loop{0, 0, 0, 0xFFFF, 0xFFFF};
// The mode indicator in force when the menu loop began: it comes back when
// the loop ends, unless what the menu chose set a mode of its own.
uint16_t g_modeBeforeLoop = 0;
// Keeps a second WM_ENTERMENULOOP from saving the menu mode itself as the mode to return to.
bool g_modeSetByLoop = false;
// When set, takes the place of the frame's base table; used for the quick menu, whose template is
// the base while it prepares.
uint8_t* g_baseOverride = nullptr;
// Original item texts in a fixed order: items 526, 523, 536, 579 and 762. MenuTemplateTextsCapture
// fills them and the preparation functions rely on these indexes.
char* g_templates[5] = {};

struct CaptionSlot {
  const char* text;
  char buffer[kCaptionBytes + 1];
};
// A text in slot 1 takes precedence over one in slot 0.
CaptionSlot g_slots[2] = {};
// The text last put into the caption, null when the caption is the window's own. It points into a
// slot, the transient buffer or a caller's text.
const char* g_drawn = nullptr;
char g_transient[kCaptionBytes + 1] = {};

bool Windows30() {
  // GetVersion has the major version in the low byte and the minor in the next: 3.10 reads as
  // 0x0A03, which gives 3 and 10 and so is not 3.0.
  const uint16_t v = LOWORD(GetVersion());
  return (v & 0xFF) == 3 && (v >> 8) < 10;
}
bool Windows3Upto31() {
  const uint16_t v = LOWORD(GetVersion());
  return (v & 0xFF) == 3 && (v >> 8) <= 10;
}

ZCO_TOOLINST* Active() { return FrameRec()->active; }
WindowContext* InEffect() { return Active() != nullptr ? Active()->inEffect : nullptr; }

// Returns 0 both for a missing procedure and for whatever a procedure answers with 0, so callers
// set their output beforehand.
int32_t ContextSend(uint16_t message, uint32_t wParam, LPARAM lParam) {
  ZCO_TOOLINST* a = Active();
  if (a == nullptr || a->inEffect == nullptr || a->inEffect->procedure == nullptr) return 0;
  return a->inEffect->procedure(a, message, wParam, lParam);
}

// The position of the item with `id` in `menu`, -1 when absent.
int PositionOf(HMENU menu, uint16_t id) {
  // A failed count is -1, and the loop then finds nothing. Items that open a pop-up report the id
  // 0xFFFF, which is never accepted as a match.
  const int n = GetMenuItemCount(menu);
  for (int p = 0; p < n; ++p)
    if (static_cast<uint16_t>(GetMenuItemID(menu, p)) == id && id != 0xFFFF) return p;
  return -1;
}

void RemoveById(HMENU menu, uint16_t id) {
  const int p = PositionOf(menu, id);
  // The item is remembered on removal, so that MenuCommandAvailable can still find its text.
  if (p >= 0) MenuItemRemoveRemember(MenuItemAt(menu, p), id);
}

void EnableById(HMENU menu, uint16_t id, bool enabled) {
  if (PositionOf(menu, id) >= 0) EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// The item's text replaced, its id and state kept.
void TextById(HMENU menu, uint16_t id, const char* text) {
  const int p = PositionOf(menu, id);
  if (p < 0) return;
  // ModifyMenu replaces all the flags of an item, so the grayed and checked state is read first
  // and passed back in.
  const UINT state = GetMenuState(menu, static_cast<UINT>(p), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  ModifyMenu(menu, static_cast<UINT>(p), MF_BYPOSITION | MF_STRING | state, id, text);
}

// A program's own template (a resource text of the menu) formatted with
// its known arguments: each "%s" takes the next argument, "%%" is a '%',
// nothing else is a conversion. The output is bounded.
void TemplateFormat(char* out, size_t size, const char* tmpl, const char* a, const char* b = nullptr) {
  const char* args[2] = {a, b};
  int next = 0;
  size_t n = 0;
  // One byte is always held back for the terminator. "Save%s%s" with " in " and "X" gives "Save in
  // X".
  for (const char* p = tmpl; *p != 0 && n + 1 < size; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      // A null argument, or a third "%s", contributes nothing.
      const char* arg = next < 2 && args[next] != nullptr ? args[next] : "";
      ++next;
      while (*arg != 0 && n + 1 < size) out[n++] = *arg++;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out[n++] = '%';
      ++p;
    } else {
      out[n++] = *p;
    }
  }
  out[n] = 0;
}

int FileShown() { return g_currentWindowFileId; }

uint16_t ExtraBit0(bool sealed) {
  uint16_t value = 0;
  // The property counts when it was read without error and is not 0; a sealed file suppresses the
  // bit.
  if (PropertyGet(1163, 0x6800, &value, sizeof value) == 0 && value != 0 && !sealed) return 1;
  return 0;
}

}  // namespace

uint8_t* MenuStateBaseTable() { return g_baseOverride != nullptr ? g_baseOverride : FrameRec()->baseMenuState; }
void MenuStateBaseTableSet(uint8_t* table) { g_baseOverride = table; }
QuickMenuState& QuickMenu() { return g_quick; }
MenuLoopState& MenuLoop() { return g_loop; }
const char* MenuTemplateText(int which) { return which >= 0 && which < 5 ? g_templates[which] : nullptr; }

// ---------------------------------------------------------------- state words

uint16_t MenuStateContextCompute() {
  MenuStateWords& w = MenuStates();
  // While frozen, the words set by QAFORCECONTEXTSWITCH are handed back unchanged.
  if (w.freeze != 0) return w.context;
  w.extra = 0;
  uint16_t ctx = 0;
  const int index = FrameRec()->mainIndex;
  switch (index) {
    case kMainWorksheet: {
      ctx = static_cast<uint16_t>(SelectionStateGet());
      const char* param = FileGetOpenParam(static_cast<int16_t>(FileShown()));
      // FileMenuPrepare tests this bit to choose between items 465 and 525.
      if (param != nullptr && param[0] != 0) ctx |= 0x0200;
      const bool sealed = CurrentFileSealed() != 0;
      w.extra = static_cast<uint16_t>(ExtraBit0(sealed) | (sealed ? 0x0200 : 0));
      break;
    }
    case kMainDataQuery:
      ctx = DataQueryMenuState();
      w.extra = ExtraBit0(CurrentFileSealed() != 0);
      break;
    case kMainChart:
    case kMainDrawing: {
      // One call supplies both words: the low half is the context, the high half the extra word
      // that DrawingMenuPrepare reads.
      const uint32_t s = SelectionCommandState(CurrentSheet(), 3);
      ctx = LOWORD(s);
      w.extra = HIWORD(s);
      const int kind = LayerToolKind();
      // In the menu bar the active tool adds its bits outright. For the quick menu it merely
      // refines what the selection already shows, so bits 0x1000 or 0x4000 must be present first.
      if ((g_quick.flags & kQuickTracked) == 0) {
        if (LayerToolWord340() != 0) ctx |= 0x0800;
        if (kind == 4) ctx |= 0x8000;
        if (kind == 8) ctx |= 0x0280;
      } else {
        if ((ctx & 0x1000) && kind == 4) ctx |= 0x9000;
        if ((ctx & 0x4000) && kind == 8) ctx = static_cast<uint16_t>(ctx & ~0x0400);
      }
      // While g_dialogUpWord is set, bit 0x0020 follows the tool kind alone, whatever the
      // selection gave.
      if (g_dialogUpWord != 0) ctx = kind == 2 ? static_cast<uint16_t>(ctx | 0x0020) : static_cast<uint16_t>(ctx & ~0x0020);
      break;
    }
    case kMainTranscript:
      ctx = static_cast<uint16_t>((TranscriptTest() ? 4 : 0) | (TranscriptNoSelection() ? 1 : 0) |
                                  (ClipboardHoldsText() ? 2 : 0));
      break;
    default:
      ctx = 0;
      break;
  }
  w.context = ctx;
  return ctx;
}

uint16_t MenuStateGeneralCompute(const uint8_t* baseTable, uint16_t baseGroup, const uint8_t* table, uint16_t group) {
  MenuStateWords& w = MenuStates();
  if (w.freeze != 0) return w.general;
  // Works in two passes: the tables are searched for the bits their conditions test, then just
  // those are determined. A bit nobody asks for stays 0, even if its state holds.
  uint16_t wanted = 0;
  auto collect = [&wanted](const uint8_t* t, uint16_t g) {
    if (t == nullptr || g == 0) return;
    // A group holds the number of its entries at +4 and their offset at +6. Entries take 10 bytes,
    // with the condition count at +6 and the offset of the conditions at +8; a condition takes 6
    // bytes and begins with its mask. For entry 2 of a block at 100 these words lie at 126 and
    // 128.
    const uint16_t at = BlockWord(t, g + 6);
    const uint32_t n = RecordsInBlock(t, at, BlockWord(t, g + 4), sizeof(MenuStateEntry));
    for (uint32_t j = 0; j < n; ++j) {
      const uint16_t conds = BlockWord(t, at + 10 * j + 8);
      const uint32_t count = RecordsInBlock(t, conds, BlockWord(t, at + 10 * j + 6), sizeof(MenuStateCondition));
      for (uint32_t c = 0; c < count; ++c) {
        const uint32_t co = conds + 6 * c;
        // A swap condition adds its mask whatever selector it names.
        if (BlockWord(t, co + 2) == kActSwap || BlockWord(t, co + 4) == kSelectorGeneral) wanted |= BlockWord(t, co);
      }
    }
  };
  collect(baseTable, baseGroup);
  collect(table, group);
  uint16_t g = 0;
  uint16_t titleColumns = 0, titleRows = 0;
  TitleCountsGet(&titleColumns, &titleRows);
  if ((wanted & 0x0002) && (titleColumns != 0 || titleRows != 0)) g |= 0x0002;
  if ((wanted & 0x0004) && PaneLayoutKind() != 0) g |= 0x0004;
  const uint16_t mode = MacroModeGet();
  // The mode packs two fields of two bits. A value of 5 has 1 in both and sets 0x0008 as well as
  // 0x0010, if wanted.
  if ((wanted & 0x0008) && (mode & 3) == 1) g |= 0x0008;
  if ((wanted & 0x0010) && ((mode >> 2) & 3) == 1) g |= 0x0010;
  if (wanted & 0x0020) {
    const HWND first = RecorderFirstWindow();
    if (first != 0 && (GetWindowLong(first, GWL_STYLE) & WS_VISIBLE)) g |= 0x0020;
  }
  if ((wanted & 0x0040) && (RecorderFlagsGet() & 1)) g |= 0x0040;
  if ((wanted & 0x0080) && TranscriptStateWord() != 0) g |= 0x0080;
  if ((wanted & 0x0100) && PointOptionGet() == 1) g |= 0x0100;
  if (wanted & 0x0200) {
    const int index = FrameRec()->mainIndex;
    if (index != kMainTranscript && index != kMainNone && OleServerDocumentIs(FileShown())) g |= 0x0200;
    else OleServerLinkClear();
  }
  // The two top bits are copied from the extra word, so MenuStateContextCompute has to run before
  // this for them to be current.
  g |= static_cast<uint16_t>(w.extra & wanted & 0xC000);
  w.general = g;
  return g;
}

extern "C" void QAFORCECONTEXTSWITCH(int16_t to, uint16_t context, uint16_t extra, uint16_t general, uint16_t freeze) {
  MenuStateWords& w = MenuStates();
  // The freeze is set before the switch, so that computations during it leave the words alone, and
  // the forced values are written after it. With freeze 0 the next computation replaces them.
  w.freeze = freeze;
  ContextSwitch(FrameRec()->mainIndex, to);
  w.context = context;
  w.extra = extra;
  w.general = general;
}

extern "C" HMENU QAGETQUICKMENU() {
  // Outside tracking there is no quick menu to report, even if one is loaded.
  if ((g_quick.flags & kQuickTracked) == 0 || g_quick.menu == 0 || g_quick.menu == 0xFFFF) return 0;
  const int index = FrameRec()->mainIndex;
  return index >= 0 ? GetSubMenu(g_quick.menu, index) : 0;
}

// ---------------------------------------------------------------- the frame's menu messages

void MaximisedChildMenuNote() {
  const HWND client = FrameRec()->mdiClient;
  // WM_MDIGETACTIVE returns the child window in the low word and 1 in the high word when it is
  // maximised.
  const uint32_t r = client != 0 ? static_cast<uint32_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)) : 0;
  const HMENU bar = FrameRec()->frame != 0 ? GetMenu(FrameRec()->frame) : 0;
  if (HIWORD(r) == 1 && bar != 0) {
    g_loop.maximised = 1;
    // A maximised child puts its system menu first in the frame's bar and its restore item last.
    // Both are noted so that the program's own menu handling can leave them out.
    g_loop.childSystemMenu = GetSubMenu(bar, 0);
    g_loop.restoreId = static_cast<uint16_t>(GetMenuItemID(bar, GetMenuItemCount(bar) - 1));
  } else {
    g_loop.maximised = 0;
    g_loop.childSystemMenu = 0xFFFF;
    g_loop.restoreId = 0xFFFF;
  }
}

LRESULT FrameMenuMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENU:
      // Under Windows 3.0 the start of a tracked quick menu is recognised by WM_INITMENU and
      // handled as the start of the menu loop.
      if (Windows30() && (g_quick.flags & kQuickTracked)) return FrameMenuMessage(WM_ENTERMENULOOP, 0, 0);
      return 0;
    case WM_ENTERMENULOOP:
      g_loop.inLoop = 1;
      LayerPendingOpFlush();
      // The quick menu leaves the mode indicator as it is; the menu bar switches it to menu mode.
      if ((g_quick.flags & kQuickTracked) == 0) {
        const uint16_t before = ModeIndicatorSet(kModeMenu) & 0x0F;
        if (!g_modeSetByLoop) g_modeBeforeLoop = before;
        g_modeSetByLoop = true;
        ModeIndicatorShow();
      }
      MaximisedChildMenuNote();
      return 0;
    case WM_INITMENUPOPUP: {
      const HMENU popup = wParam;
      // A high word other than 0 marks a system menu, which is left to Windows.
      if (HIWORD(static_cast<uint32_t>(lParam)) != 0 || popup == g_loop.childSystemMenu) return 0;
      WindowContext* c = InEffect();
      // The refresh comes first, because the preparation after it reads the state words and
      // adjusts items the refresh has set.
      MenuStateRefresh(c, popup);
      const uint16_t id = c != nullptr ? MenuIdOfPopup(c, popup) : 0;
      // A pop-up known to the context is prepared by the context's procedure. One without an id is
      // adjusted here.
      if (id != 0) {
        ContextSend(kCtxPrepare, id, reinterpret_cast<LPARAM>(MenuRecFind(c, id)));
      } else {
        EditMenuPrepare(popup, 1);
        DrawingMenuPrepare(popup);
        if (FrameRec()->mainIndex == kMainDataQuery) QueryTableMenuGray(popup);
      }
      // The quick menu's base table serves one pop-up and is then withdrawn, so that later
      // refreshes use the frame's table again.
      if (g_quick.flags & kQuickTracked) MenuStateBaseTableSet(nullptr);
      return 0;
    }
    case WM_MENUSELECT: {
      const uint16_t flags = LOWORD(static_cast<uint32_t>(lParam));
      const HMENU menu = HIWORD(static_cast<uint32_t>(lParam));
      if (flags & (MF_SYSMENU | MF_SEPARATOR)) return 0;
      if (flags == 0xFFFF && menu == 0) return 0;
      if (menu == g_loop.childSystemMenu || (g_loop.restoreId != 0xFFFF && wParam == g_loop.restoreId)) return 0;
      uint16_t id = wParam;
      // For an item that opens a pop-up, wParam is the menu handle and not an id, so it is
      // translated first.
      if (flags & MF_POPUP) {
        WindowContext* c = InEffect();
        id = c != nullptr ? MenuIdOfPopup(c, wParam) : 0;
      }
      if (id == kWindowMore) id = kTopicWindowMore;
      // Kept for F1: the hook takes the help topic from here.
      g_loop.selectedId = id;
      // Starts empty, so a context without a prompt for the item blanks the caption text and
      // leaves no old one standing.
      char prompt[kCaptionBytes + 1] = {};
      ContextSend(kCtxPrompt, id, reinterpret_cast<LPARAM>(prompt));
      prompt[kCaptionBytes] = 0;
      if (g_loop.inLoop) CaptionTextPaint(prompt);
      return 0;
    }
    case WM_EXITMENULOOP: {
      g_loop.inLoop = 0;
      if (g_modeSetByLoop) {
        g_modeSetByLoop = false;
        // If the chosen command has set a mode of its own, that one stays; the saved mode returns
        // just when the menu mode is still showing.
        if ((ModeIndicatorGet() & 0x0F) == kModeMenu) {
          ModeIndicatorSet(g_modeBeforeLoop);
          ModeIndicatorShow();
        }
      }
      WindowContext* c = InEffect();
      // Items grayed for display are enabled again when the menu closes, since Windows ignores an
      // accelerator whose menu item is disabled.
      if (MenuRec* edit = c != nullptr ? MenuRecFind(c, kPopupEdit) : nullptr) EditMenuRestore(MenuRecHandle(edit));
      CaptionTextPaint(nullptr);
      g_loop.selectedId = 0;
      UpdateTaskRequest();
      return 0;
    }
    default:
      return 0;
  }
}

// A worksheet window's menu messages are the frame's.
void MenuLoopMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) { FrameMenuMessage(message, wParam, lParam); }

// ---------------------------------------------------------------- the quick menu

void QuickMenuShow(uint32_t point) {
  FrameRecord* f = FrameRec();
  const int index = f->mainIndex;
  if (index < 0 || index >= kMainContexts) return;
  // After a reset the template and tables belong to a menu that is gone, so they are dropped and
  // everything is loaded again below.
  if (g_quick.menu == 0xFFFF) {
    g_quick.menu = 0;
    g_quick.tmpl = nullptr;
    for (auto& t : g_quick.tables) t = nullptr;
  }
  if (g_quick.menu == 0) {
    g_quick.menu = LoadMenu(ResourceModule(), MAKEINTRESOURCE(kMenuQuick));
    if (g_quick.menu == 0) return;
  }
  ZCO_TOOLINST* a = f->active;
  WindowContext* owner = a != nullptr ? a->inEffect : nullptr;
  if (g_quick.tmpl == nullptr) {
    const int16_t r = DefinitionBlockGet(ResourceModule(), kQuickTemplate, &g_quick.tmpl, owner);
    if (r != 0) {
      SetError(r);
      return;
    }
    // Ties the template's descriptors to the loaded menu. The tables of each context copy their
    // handles from it, so the template has to be ready before them.
    MenuDescriptorsBind(g_quick.tmpl, g_quick.menu, 0);
  }
  if (g_quick.tables[index] == nullptr &&
      DefinitionBlockGet(ResourceModule(), static_cast<uint16_t>(kQuickTables + index), &g_quick.tables[index], owner) == 0)
    MenuStateHandlesCopy(g_quick.tables[index], g_quick.tmpl);
  const HMENU popup = GetSubMenu(g_quick.menu, index);
  if (popup == 0 || owner == nullptr) return;
  // The context in effect lends its menu and state table for the time of tracking, which lets the
  // normal refresh work on the quick menu. Both must be put back before returning.
  const HMENU savedMenu = owner->menu;
  uint8_t* savedTable = owner->menuStateTable;
  owner->menu = g_quick.menu;
  owner->menuStateTable = g_quick.tables[index];
  MenuStateBaseTableSet(g_quick.tmpl);
  // Under Windows 3.0 the pop-up is prepared before it is shown, and the base table is withdrawn
  // at once.
  if (Windows30()) {
    MenuStateRefresh(owner, popup);
    EditMenuPrepare(popup, 1);
    DrawingMenuPrepare(popup);
    if (index == kMainDataQuery) QueryTableMenuGray(popup);
    MenuStateBaseTableSet(nullptr);
  }
  SetCursor(LoadCursor(0, IDC_ARROW));
  g_quick.flags = kQuickTracked | kQuickDragArmed;
  // In this point x is the high word and y the low word, the reverse of a mouse message's lParam.
  g_quick.x = static_cast<int16_t>(HIWORD(point));
  g_quick.y = static_cast<int16_t>(LOWORD(point));
  // Position and time of the press are what the hook measures a drag against.
  g_quick.time = static_cast<uint32_t>(GetMessageTime());
  // Returns after the menu has closed. All menu messages in between see the flags set above, and
  // the clean-up below relies on tracking being over.
  TrackPopupMenu(popup, TPM_LEFTBUTTON, g_quick.x, g_quick.y, 0, a->window, nullptr);
  g_quick.flags = 0;
  MenuStateBaseTableSet(nullptr);
  owner->menu = savedMenu;
  owner->menuStateTable = savedTable;
}

uint16_t MenuHelpTopic(uint16_t id) {
  if (id >= kWindowEntryFirst && id <= kWindowEntryLast) return kTopicWindowEntry;
  const uint16_t base = RecentFilesIdBase();
  // A base of 0 means there are no recent files in the menu. All entries of that list share one
  // topic, as do the window entries 901 to 909.
  if (base != 0 && id >= base && id < base + kRecentFiles) return kTopicRecentFile;
  if (id == kWindowMore) return kTopicWindowMore;
  return id;
}

namespace {
bool IsMenuWindow(HWND window) {
  char name[16] = {};
  if (window == 0 || GetClassName(window, name, sizeof name) <= 0) return false;
  // The menu window class is number 32768, which may be reported with or without a leading '#'.
  const char* p = name[0] == '#' ? name + 1 : name;
  return std::strcmp(p, "32768") == 0;
}
}  // namespace

LRESULT MenuMessageFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  // DefHookProc takes the address of the next hook, so the variable has to outlive the call.
  static HOOKPROC next = nullptr;
  // A negative code must be passed on without being handled, as the hook rules of Windows demand.
  if (code < 0) return DefHookProc(code, wParam, lParam, &next);
  MSG* m = reinterpret_cast<MSG*>(lParam);
  if (m != nullptr && code == MSGF_MENU && (g_quick.flags & kQuickTracked)) {
    // The menu is tracked with the left button, so right-button messages are rewritten into
    // left-button ones and the user can work it with either.
    if (m->message == WM_RBUTTONDOWN) {
      m->message = WM_LBUTTONDOWN;
      m->wParam = 0;
      g_quick.flags |= kQuickRightAsLeft;
    } else if (m->message == WM_RBUTTONUP && (g_quick.flags & kQuickRightAsLeft)) {
      m->message = WM_LBUTTONUP;
      m->wParam = 0;
    } else if (m->message == WM_MOUSEMOVE && (g_quick.flags & kQuickDragArmed)) {
      const int16_t x = static_cast<int16_t>(LOWORD(static_cast<uint32_t>(m->lParam)));
      const int16_t y = static_cast<int16_t>(HIWORD(static_cast<uint32_t>(m->lParam)));
      POINT pt{x, y};
      // More than 4 pixels in either direction counts as a drag: a press at x 100 and a move to
      // 104 does not, 105 does.
      const bool far = x - g_quick.x > 4 || g_quick.x - x > 4 || y - g_quick.y > 4 || g_quick.y - y > 4;
      // A press is supplied when the pointer is over a menu, has moved far enough, the right
      // button is still down and more than 200 ms have passed. A short click with a slight
      // movement therefore leaves the menu open.
      if (IsMenuWindow(WindowFromPoint(pt)) && far && (m->wParam & MK_RBUTTON) &&
          static_cast<uint32_t>(m->time) - g_quick.time > 200) {
        // Disarming makes this happen once per menu. The other flag turns the coming release into
        // a left one, which completes the choice.
        g_quick.flags = static_cast<uint16_t>((g_quick.flags & ~kQuickDragArmed) | kQuickRightAsLeft);
        g_quick.time = 0;
        m->message = WM_LBUTTONDOWN;
        m->wParam = 0;
      }
    }
  }
  if (m != nullptr && m->message == WM_KEYDOWN && m->wParam == VK_F1) {
    uint16_t topic = 0;
    if (code == MSGF_MENU) {
      // The topic is taken before the menu is cancelled, because the end of the menu loop sets
      // selectedId back to 0.
      topic = g_loop.selectedId != 0 ? MenuHelpTopic(g_loop.selectedId) : 0;
      if (Windows3Upto31()) {
        const HWND target = (g_quick.flags & kQuickTracked) && Active() != nullptr ? Active()->window : FrameRec()->frame;
        // Up to Windows 3.10 the menu is closed before help is called. A quick menu belongs to the
        // active window, any other to the frame.
        if (target != 0) SendMessage(target, WM_CANCELMODE, 0, 0);
      }
    } else if (code == MSGF_DIALOGBOX) {
      // The dialog writes its topic through the pointer in lParam. It points to a local variable,
      // so the message has to be sent and not posted.
      DlgHeader* top = ModelessNth(1);
      if (top != nullptr && top->window != 0 && IsWindow(top->window))
        SendMessage(top->window, kMsgHelpTopic, 0, reinterpret_cast<LPARAM>(&topic));
    }
    if (topic != 0) ContextSend(kCtxHelp, topic, 0);
  }
  return DefHookProc(code, wParam, lParam, &next);
}

// ---------------------------------------------------------------- caption texts

void CaptionTextPaint(const char* text) {
  FrameRecord* f = FrameRec();
  // Null means back to the standing text: slot 1 if it has one, otherwise slot 0, otherwise none.
  if (text == nullptr) text = g_slots[1].text != nullptr ? g_slots[1].text : g_slots[0].text;
  if (text != nullptr && f->frame != 0) {
    HDC dc = GetWindowDC(f->frame);
    if (dc == 0) return;
    RECT wr{};
    GetWindowRect(f->frame, &wr);
    const int width = wr.right - wr.left;
    RECT r{};
    // The rectangle spans the caption between the system menu box and the buttons at the right.
    // With a frame of 4, a border of 1 and a box of 18 it begins at 23; with buttons of 18 as
    // well, a window 640 wide gives a right edge of 574.
    r.left = static_cast<int16_t>(f->frameWidth + f->borderWidth + f->sizeBoxWidth);
    r.top = f->frameHeight;
    r.right = static_cast<int16_t>(width - 8 * f->borderWidth - 3 * f->restoreButtonWidth - f->frameWidth);
    r.bottom = static_cast<int16_t>(r.top + f->captionHeight - 2 * f->borderHeight);
    HRGN clip = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    // TextOut does not stop at the rectangle by itself, so the clip region keeps a long text off
    // the buttons.
    SelectClipRgn(dc, clip);
    g_drawn = text;
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, r.left + 8, r.top + 1, text, static_cast<int>(std::strlen(text)));
    // The device context is returned without the region, and the region is deleted after it is no
    // longer selected.
    SelectClipRgn(dc, 0);
    DeleteObject(clip);
    ReleaseDC(f->frame, dc);
    return;
  }
  // No text remains but one was drawn: the frame is made to redraw itself, which brings back the
  // real caption. When nothing was drawn, the redraw is spared.
  if (text == nullptr && g_drawn != nullptr) {
    g_drawn = nullptr;
    if (f->frame != 0)
      SetWindowPos(f->frame, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (text != nullptr) {
    // Without a frame window there is nothing to paint, but the text still counts as shown.
    g_drawn = text;
  }
}

void CaptionTextSet(uint16_t flags, const char* text, int keep) {
  // Bit 4 of flags picks the slot, bit 1 says that a text is being set; without bit 1, or with a
  // null text, the call clears.
  CaptionSlot& slot = g_slots[(flags & 4) ? 1 : 0];
  if ((flags & 1) && text != nullptr) {
    if (keep) {
      TextMbcsToAnsi(text, slot.buffer, kCaptionBytes);
      slot.buffer[kCaptionBytes] = 0;
      slot.text = slot.buffer;
      CaptionTextPaint(slot.text);
    } else {
      // A text not to be kept uses its own buffer, so the slots survive and return with the next
      // CaptionTextPaint(nullptr).
      TextMbcsToAnsi(text, g_transient, kCaptionBytes);
      g_transient[kCaptionBytes] = 0;
      CaptionTextPaint(g_transient);
    }
    return;
  }
  // Clearing without keep removes just a transient text; the slot's text shows again.
  if (keep) slot.text = nullptr;
  CaptionTextPaint(nullptr);
}

int CaptionTextShown() {
  if ((g_quick.flags & kQuickTracked) && Windows30()) return 0;
  return g_slots[0].text != nullptr || g_drawn != nullptr ? 1 : 0;
}

const char* CaptionTextDrawn() { return g_drawn; }

// ---------------------------------------------------------------- pop-up preparation

void MenuTemplateTextsCapture(WindowContext* context, HMENU) {
  if (context == nullptr) return;
  MenuRec* file = MenuRecFind(context, kPopupFile);
  MenuRec* view = MenuRecFind(context, kPopupView);
  MenuRec* embedded = MenuRecFind(context, kPopupEmbedded);
  // All three pop-ups are required, so a context lacking one leaves the captured texts as they
  // are.
  if (file == nullptr || view == nullptr || embedded == nullptr) return;
  // The order of these five must match the indexes used with g_templates.
  const struct {
    HMENU menu;
    uint16_t id;
  } items[5] = {{MenuRecHandle(file), 526}, {MenuRecHandle(file), 523}, {MenuRecHandle(file), 536},
                {MenuRecHandle(view), 579}, {MenuRecHandle(embedded), 762}};
  for (int i = 0; i < 5; ++i) {
    char text[kMenuTextMax + 1] = {};
    if (GetMenuString(items[i].menu, items[i].id, text, sizeof text, MF_BYCOMMAND) <= 0) continue;
    // The copy is made before the old text is freed, so running out of memory keeps the previous
    // template.
    char* copy = MenuTextDup(text);
    if (copy == nullptr) {
      SetError(-1);
      return;
    }
    if (g_templates[i] != nullptr) DlgBlockFree(g_templates[i]);
    g_templates[i] = copy;
  }
}

void FileMenuPrepare(HMENU popup) {
  const int index = FrameRec()->mainIndex;
  const int file = FileShown();
  // An embedded document gets its name worked into three items; transcript and ordinary files lose
  // the items that don't apply to them. The two indexes are excluded because they have no file to
  // ask about.
  if (index != kMainTranscript && index != kMainNone && OleEmbeddedDocumentIs(file)) {
    OleServerLinkRefresh();
    char name[kRecentPath + 1] = {};
    OleEmbeddedName(file, 2, name, sizeof name);
    char in[11] = {};
    if (name[0] != 0 && LoadString(ResourceModule(), kStringEmbeddedIn, in, sizeof in) <= 0) in[0] = 0;
    for (uint16_t id : {465, 522, 524, 525, 527, 535}) RemoveById(popup, id);
    char text[256];
    if (g_templates[1] != nullptr) {
      TemplateFormat(text, sizeof text, g_templates[1], in, name);
      TextById(popup, 523, text);
    }
    if (g_templates[2] != nullptr) {
      TemplateFormat(text, sizeof text, g_templates[2], in, name);
      TextById(popup, 536, text);
    }
    if (g_templates[0] != nullptr) {
      TemplateFormat(text, sizeof text, g_templates[0], name);
      TextById(popup, 526, text);
    }
  } else if (index == kMainTranscript) {
    for (uint16_t id : {465, 522, 523, 526, 528, 536}) RemoveById(popup, id);
  } else {
    for (uint16_t id : {523, 524, 526, 528, 536}) RemoveById(popup, id);
    // Items 465 and 525 exclude each other: a worksheet opened with a parameter keeps the first,
    // everything else the second.
    const bool param = index == kMainWorksheet && (MenuStates().context & 0x0200);
    if (!param) RemoveById(popup, 465);
    if (param) RemoveById(popup, 525);
  }
  if (index != kMainTranscript) EnableById(popup, 525, FileOpenTest(static_cast<int16_t>(file)) == 0);
}

namespace {
constexpr uint16_t kEditItems[7] = {538, 540, 543, 545, 546, 553, 564};
// Runs parallel to kEditItems. An item is enabled when any bit of its mask is available, so 553
// needs 0x0010 or 0x0020.
constexpr uint16_t kEditMasks[7] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0008, 0x0030, 0x0200};
constexpr uint16_t kPasteVariants[6] = {554, 555, 556, 557, 558, 559};
}  // namespace

void EditMenuPrepare(HMENU popup, int refreshOnly) {
  const uint16_t word = EditCommandsAvailable();
  for (int i = 0; i < 7; ++i) EnableById(popup, kEditItems[i], (word & kEditMasks[i]) != 0);
  if (!refreshOnly) {
    // The three bits are tried in turn, 0x0080 before 0x0100. A word of 0x0180 therefore brings
    // back 551, and none of them brings back 550 with 0.
    if ((word & 0x01C0) == 0) MenuItemRestore(popup, 550, 0);
    else if (word & 0x0080) MenuItemRestore(popup, 551, 1);
    else if (word & 0x0100) MenuItemRestore(popup, 552, 1);
    else MenuItemRestore(popup, 550, 1);
  }
  const int index = FrameRec()->mainIndex;
  const uint16_t ctx = MenuStates().context;
  if (!refreshOnly || (index == kMainWorksheet && (ctx & 0x0070) == 0)) {
    uint16_t first = 554, second = 555, mask1 = 1, mask2 = 2;
    // The keys held while the menu opens choose the pair of paste items: 554 and 555 without a
    // key, 556 and 557 with Shift, 558 and 559 with Control. Shift wins if both are down, and the
    // Control pair shares one availability bit.
    if (GetKeyState(VK_SHIFT) < 0) {
      first = 556;
      second = 557;
    } else if (GetKeyState(VK_CONTROL) < 0) {
      first = 558;
      second = 559;
      mask1 = mask2 = 4;
    }
    const int start = PositionOf(popup, 554);
    // A menu without item 554 has no such group, and nothing is removed from it.
    if (start >= 0) {
      for (uint16_t id : kPasteVariants) {
        if (id == first || id == second) continue;
        const int p = PositionOf(popup, id);
        if (p >= start) MenuItemRemoveRemember(MenuItemAt(popup, p), id);
      }
    }
    const bool allowed = (ctx & 0x0100) == 0 && index == kMainWorksheet;
    EnableById(popup, first, allowed && (word & mask1) != 0);
    EnableById(popup, second, allowed && (word & mask2) != 0);
  }
  // Item 537 needs both tests to return 0.
  EnableById(popup, 537, !(CommandAvailableTest() != 0 || ReadyOrRunningTest() != 0));
}

void EditMenuRestore(HMENU popup) {
  // Takes back the graying of EditMenuPrepare regardless of the present state; the next opening
  // works it out anew.
  for (uint16_t id : kEditItems) EnableById(popup, id, true);
  EnableById(popup, 537, true);
}

void ZoomItemTextSet(HMENU popup) {
  if (g_templates[3] == nullptr) return;
  char zoom[16] = {};
  const auto index = static_cast<uint16_t>(FrameRec()->mainIndex);
  // The property is read for the current main context. If that fails, the item shows its text and
  // a bare percent sign.
  if (PropertyGet(620, 0x5800, zoom, sizeof zoom - 1, index) != 0) zoom[0] = 0;
  zoom[sizeof zoom - 1] = 0;
  char text[kMenuTextMax + 20];
  // The template goes in as an argument, so a percent sign in it is not taken as a conversion.
  // "Zoom " and "75" give "Zoom 75%".
  std::snprintf(text, sizeof text, "%s%s%%", g_templates[3], zoom);
  TextById(popup, 579, text);
}

void DrawingMenuPrepare(HMENU popup) {
  const int index = FrameRec()->mainIndex;
  if (index != kMainChart && index != kMainDrawing) return;
  const uint16_t extra = MenuStates().extra;
  // This only grays, never enables. An item whose bit is present keeps the state that
  // MenuStateRefresh gave it, so the refresh has to come first.
  for (uint16_t id : {586, 592})
    if (!(extra & 0x0008)) EnableById(popup, id, false);
  for (uint16_t id : {588, 589, 590})
    if (!(extra & 0x0010)) EnableById(popup, id, false);
}

void EmbeddedItemTextSet(HMENU popup) {
  const int file = FileShown();
  // Other documents keep the item as it stands, as does a menu whose text was never captured.
  if (!OleEmbeddedDocumentIs(file) || g_templates[4] == nullptr) return;
  char name[kRecentPath + 1] = {};
  OleEmbeddedName(file, 1, name, sizeof name);
  char text[256];
  TemplateFormat(text, sizeof text, g_templates[4], name);
  TextById(popup, 762, text);
}

// Brings the pop-up up to date as if it were being opened and then looks at the item. The result
// is an id that can be carried out, or -1 if the item is grayed or absent.
int MenuCommandAvailable(uint16_t popupId, uint16_t itemId) {
  WindowContext* c = FrameRec()->active != nullptr ? FrameRec()->active->inEffect : nullptr;
  MenuRec* rec = c != nullptr ? MenuRecFind(c, popupId) : nullptr;
  if (rec == nullptr) return -1;
  const HMENU popup = MenuRecHandle(rec);
  MenuStateRefresh(c, popup);
  // Unlike the opening of a pop-up without an id, this asks for the full preparation, including
  // the exchange of items.
  if (popupId == kPopupEdit) EditMenuPrepare(popup, 0);
  if (popupId == kPopupDrawing) DrawingMenuPrepare(popup);
  if (RemovedHoldsMenu(popup)) return -1;
  const int p = PositionOf(popup, itemId);
  if (p >= 0) return (GetMenuState(popup, static_cast<UINT>(p), MF_BYPOSITION) & MF_GRAYED) ? -1 : itemId;
  const char* text = RemovedItemText(popup, itemId);
  if (text == nullptr) return -1;
  const int n = GetMenuItemCount(popup);
  for (int q = 0; q < n; ++q) {
    char other[kMenuTextMax + 1] = {};
    GetMenuString(popup, static_cast<UINT>(q), other, sizeof other, MF_BYPOSITION);
    if (std::strcmp(other, text) == 0)
      return (GetMenuState(popup, static_cast<UINT>(q), MF_BYPOSITION) & MF_GRAYED) ? -1
                                                                                      : static_cast<uint16_t>(GetMenuItemID(popup, q));
  }
  return -1;
}

void MenuStateReset(int reload) {
  // Removed items and templates were taken from the present menus, so both go when the menus are
  // replaced.
  RemovedItemsFree();
  for (auto& t : g_templates) {
    if (t != nullptr) DlgBlockFree(t);
    t = nullptr;
  }
  if (g_quick.menu != 0 && g_quick.menu != 0xFFFF) DestroyMenu(g_quick.menu);
  // With reload the whole quick-menu state starts afresh. Otherwise the menu alone is marked
  // invalid, and QuickMenuShow drops its tables at the next use.
  if (reload) g_quick = QuickMenuState{0xFFFF, nullptr, {}, 0, 0, 0, 0};
  else g_quick.menu = 0xFFFF;
}

// Puts the module's variables back to their starting values and frees nothing; releasing menus and
// texts is done by MenuStateReset.
void MenuLoopModuleReset() {
  for (auto& t : g_templates) t = nullptr;
  g_quick = QuickMenuState{0xFFFF, nullptr, {}, 0, 0, 0, 0};
  g_loop = MenuLoopState{0, 0, 0, 0xFFFF, 0xFFFF};
  g_baseOverride = nullptr;
  g_slots[0] = {};
  g_slots[1] = {};
  g_drawn = nullptr;
}
