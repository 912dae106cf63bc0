// The classic interface's ways for a running macro to ask: a menu read
// from a row of cells and shown in the control panel (the letter M), an
// edit-line prompt that stores a number or a label (the letters N and L),
// and waiting for a time (WAIT). Each installs its key handler in the
// macro reader's slot and puts the reader's own back when the user is done.
#include <cstring>

#include "atfunc_lib1.h"
#include "cellwrite.h"
#include "command.h"
#include "commands.h"
#include "editfield.h"
#include "entryparse.h"
#include "inputrange.h"
#include "interactcmds.h"
#include "keyboard.h"
#include "macro.h"
#include "macrokw.h"
#include "mbcs.h"
#include "menus.h"
#include "panelmenu.h"
#include "slots.h"
#include "redisplay.h"
#include "shell.h"
#include "tasks.h"
#include "valstack.h"
#include "viewkeys.h"
#include "viewstate.h"

namespace {

constexpr uint16_t kKwCellMenuBranch = 3670;
constexpr uint16_t kMsgNoMemory = 9218, kMsgMissingArgument = 9297, kMsgNumberNeeded = 9324,
                   kMsgNotBlankType = 9354;
constexpr int kTextMost = 512;

// The cell the menu's items start from, or the prompt's answer goes to.
CellAddr g_target = kNoAddress;

bool ArgFirstCell(int n, CellAddr* out) {
  RangeDesc r{};
  if (!MacroArgRange(n, &r)) return false;
  *out = r.start;
  return true;
}

}  // namespace

// ---- The menu from cells (the classic letter M).

namespace {

constexpr int kMenuSlotTexts = 16;
constexpr int kMenuBarEnable = 0;
constexpr int kClassLabel = 1, kClassErr = 4, kClassNa = 5;

// The menu's texts: names in 0-7, descriptions in 8-15; the mask tells
// which are owned.
// Packed: the handle slot's block is aligned to two bytes only.
#pragma pack(push, 1)
struct MenuTextSlot {
  char* texts[kMenuSlotTexts];
};
#pragma pack(pop)
MenuTextSlot* g_menuSlot = nullptr;
uint16_t g_menuOwned = 0;
uint16_t g_menuKeyword = 0;
int g_menuCount = 0;

void MenuTextsFree() {
  if (g_menuSlot == nullptr) return;
  for (int i = 0; i < kMenuSlotTexts; ++i)
    if (g_menuOwned & (1u << i)) MacroTextSlotFree(g_menuSlot->texts[i]);
  MemFree(g_menuSlot, sizeof *g_menuSlot);
  g_menuSlot = nullptr;
  g_menuOwned = 0;
  g_menuCount = 0;
}

// A menu cell's text: a label after its prefix, a number in general format;
// false for a cell that ends the row.
bool MenuCellText(CellAddr cell, char* text, size_t size) {
  text[0] = 0;
  const int cls = CellContentClass(cell);
  if (cls == kClassLabel) {
    // The name follows the label's prefix character.
    const char* body = CellLabelBody(cell);
    if (body && *body) ++body;
    std::strncpy(text, body ? body : "", size - 1);
    text[size - 1] = 0;
    return true;
  }
  if (cls == 0 || cls == kClassErr || cls == kClassNa) return false;
  // A number, or a formula, shows its value.
  return MacroCellValueText(cell, text, size);
}

}  // namespace

const char* CellMenuText(int n) {
  return g_menuSlot != nullptr && n >= 0 && n < kMenuSlotTexts ? g_menuSlot->texts[n] : nullptr;
}

int CellMenuShow() {
  CellAddr first = kNoAddress;
  if (!ArgFirstCell(0, &first)) return kMsgMissingArgument;
  MenuTextsFree();
  g_menuSlot = static_cast<MenuTextSlot*>(MemAlloc(sizeof(MenuTextSlot)));
  if (g_menuSlot == nullptr) return kMsgNoMemory;
  std::memset(g_menuSlot, 0, sizeof *g_menuSlot);
  int n = 0;
  for (; n < kCellMenuItemsMost && CellAddrColumn(first) + unsigned(n) < 256; ++n) {
    const CellAddr cell = CellAddrOffset(first, n, 0);
    char name[kTextMost + 1];
    if (!MenuCellText(cell, name, sizeof name)) break;
    char description[kTextMost + 1];
    if (CellAddrRow(first) + 1 >= kRowCount || !MenuCellText(CellAddrOffset(first, n, 1), description, sizeof description))
      description[0] = 0;
    // The first letter chooses the item: it stands in capitals.
    if (name[0]) name[0] = static_cast<char>(CharCaseMap(static_cast<uint8_t>(name[0]), 1));
    char* kept = MacroTextSlotCopy(name);
    char* about = kept ? MacroTextSlotCopy(description) : nullptr;
    if (kept) g_menuOwned |= static_cast<uint16_t>(1u << n);
    if (about) g_menuOwned |= static_cast<uint16_t>(1u << (n + kCellMenuItemsMost));
    g_menuSlot->texts[n] = kept;
    g_menuSlot->texts[n + kCellMenuItemsMost] = about;
    if (!kept || !about) {
      MenuTextsFree();
      return kMsgNoMemory;
    }
  }
  if (n == 0) {
    MenuTextsFree();
    return kMsgNotBlankType;
  }
  g_menuCount = n;
  PanelMenuItem items[kCellMenuItemsMost] = {};
  for (int i = 0; i < n; ++i)
    items[i] = PanelMenuItem{g_menuSlot->texts[i], g_menuSlot->texts[i + kCellMenuItemsMost], nullptr, uint32_t(i)};
  g_target = first;
  g_menuKeyword = MacroRunState().keywordId;
  PanelMenuStart(items, n, 0);
  ClassicWindowShow(1);
  ScheduleTask(kTaskRedisplay);
  MacroWaitingSet(true);
  MacroKeyHandlerSet(CellMenuKeyHandler);
  return 0;
}

uint32_t CellMenuKeyHandler(uint32_t) {
  const int choice = PanelMenuChoice();
  if (choice == -1) return 0;
  ScheduleTask(kTaskRedisplay);
  const int count = g_menuCount;
  MenuTextsFree();
  MacroWaitingSet(false);
  if (choice >= 0 && choice < count) {
    // The item's macro starts two rows below its name.
    const CellAddr at = CellAddrOffset(g_target, choice, 2);
    if (CellAddrColumn(g_target) + unsigned(choice) < 256 && CellAddrRow(g_target) + 2 < kRowCount) {
      if (g_menuKeyword == kKwCellMenuBranch) MacroGotoCellPlain(at);
      else MacroGotoCell(at);
    }
  }
  ClassicWindowShow(0);
  MenuBarEnableNested(kMenuBarEnable, 0);
  MacroKeyHandlerSet(nullptr);
  return 0;
}

// ---- The edit-line prompt of the classic letters N and L.

namespace {

constexpr uint16_t kPromptEditFlags = kEfTyping | kEfEditMode;
constexpr uint16_t kPromptCapacity = kTextMost;

struct LetterPrompt {
  char* text = nullptr;
  PromptCompletion completion = nullptr;
  uint16_t pending = 0;   // the store's message, shown as the prompt ends
  bool active = false;
} g_prompt;

// The prompt's line, edit field and text go, and the macro no longer waits
// for the user; the store's message stays for the caller.
void PromptTakeDown() {
  PanelLinePop();
  EditFieldReset(0);
  MacroTextSlotFree(g_prompt.text);
  g_prompt.text = nullptr;
  g_prompt.active = false;
  MacroLetterUnmark();
  MacroStateFlagClear(kMacDispWaitsUser);
}

void PromptEnd() {
  PromptTakeDown();
  MacroKeyHandlerSet(nullptr);
  const uint16_t pending = g_prompt.pending;
  g_prompt.pending = 0;
  if (pending) MessageShow(pending, 1);
  ClassicWindowShow(0);
}

// An unusable number: ERR when the letter allows it, else the user is told
// and asked again.
int NumberRefused() {
  if (g_macroErrors.stateWord & kMacDispNumberErr) {
    VsPushErr();
    g_prompt.pending = static_cast<uint16_t>(MacroCellStoreTop(g_target));
    return 1;
  }
  MessageShow(kMsgNumberNeeded, 0);
  return 0;
}

}  // namespace

int PromptStart(const char* text, CellAddr target, PromptCompletion completion) {
  MacroChartViewEnd();
  char* kept = MacroTextSlotCopy(text ? text : "");
  if (kept == nullptr) return kMsgNoMemory;
  if (g_prompt.active) PromptEnd();
  g_prompt.text = kept;
  g_prompt.completion = completion;
  g_prompt.pending = 0;
  g_prompt.active = true;
  g_target = target;
  MacroLetterMark();
  PanelLinePush(kPanelLineFarText, 0, kept, 1, 0, 255, 0);
  EditFieldBegin(kPromptEditFlags, kPromptCapacity, "");
  MacroStateFlagSet(kMacDispWaitsUser);
  ClassicWindowShow(1);
  ScheduleTask(kTaskRedisplay);
  MacroKeyHandlerSet(PromptKeyHandler);
  return 0;
}

int PromptActive() { return g_prompt.active ? 1 : 0; }

void MacroInteractionAbandon() {
  MenuTextsFree();
  if (!g_prompt.active) return;
  // The reader's own key source is already back; a pending message goes
  // with the macro.
  PromptTakeDown();
  g_prompt = LetterPrompt{};
}

uint32_t PromptKeyHandler(uint32_t) {
  ScheduleTask(kTaskRedisplay);
  // The user's key, not the macro text's: this handler is the reader's
  // key source while it waits.
  const uint32_t key = EditFieldKeyStep(nullptr, 1);
  if (key == 0) return 0;
  if (key == kKeyBreak) {
    if (MacroBreakKey() == 0 && g_prompt.active) {
      g_prompt.pending = 0;
      PromptEnd();
    }
    return 0;
  }
  // The letters' prompts cannot be escaped: the macro waits for its answer.
  if (key == kKeyEscape) return 0;
  if (key != kKeyEnter) {
    ErrorBeep();
    return 0;
  }
  if (g_prompt.completion && !g_prompt.completion(0)) return 0;
  PromptEnd();
  return 0;
}

int PromptStoreText(int) {
  g_prompt.pending = static_cast<uint16_t>(MacroCellStoreLabel(g_target, PanelEditField()->text));
  return 1;
}

int PromptStoreNumber(int) {
  const char* text = PanelEditField()->text;
  const int length = static_cast<int>(std::strlen(text));
  if (length == 0) return NumberRefused();
  if (TextToNumberFmt(text, length, nullptr) == length) {
    g_prompt.pending = static_cast<uint16_t>(MacroCellStoreTop(g_target));
    return 1;
  }
  const int type = MacroArgEvaluate(kArgNumber, text, false);
  if (type == kVsNumber) {
    g_prompt.pending = static_cast<uint16_t>(MacroCellStoreTop(g_target));
    return 1;
  }
  if (type > 0 && type < 0x100) VsDropOne();
  return NumberRefused();
}

// ---- Waiting for a time.

namespace {
long double g_waitUntil = 0;
uint16_t g_waitMode = 0;
}  // namespace

void WaitTimeStart(long double until) {
  g_waitUntil = until;
  g_waitMode = ModeIndicatorSet(kModeEnterBusy);
  ViewRedisplayNow();
  MacroWaitingSet(true);
  MacroKeyHandlerSet(WaitTimeHandler);
}

uint32_t WaitTimeHandler(uint32_t) {
  if (AtFnNow() > g_waitUntil) {
    MacroKeyHandlerSet(nullptr);
    ModeIndicatorSet(static_cast<uint16_t>(g_waitMode | kModeLeaveBusy));
    MacroWaitingSet(false);
    return 0;
  }
  YieldLoop(1, 0);
  return 0;
}

int MacroKwWait() {
  if (!MacroArgPresent(0)) return kMsgMissingArgument;
  WaitTimeStart(MacroArgNumber(0));
  return 0;
}
