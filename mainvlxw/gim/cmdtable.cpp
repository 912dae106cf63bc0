// Command ids: the rule by which an id reaches its handler (the context
// procedure first, then the context's command table), the free command-id
// ranges of a context's menu, and the filter of system commands.
#include <win/user.h>

#include "command.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange.h"
#include "formatcopy.h"
#include "gim_internal.h"
#include "menus.h"
#include "msgnum.h"
#include "neighbours.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

// Held at 1 while a command runs: ContextCommandRun refuses a new id as long as it is set. A
// dialog path that was started leaves it at 1 on return.
uint16_t g_commandInProgress = 0;

namespace {
constexpr uint16_t kTableBlockId = 26;
constexpr uint16_t kTableDirectory = 28;
constexpr uint16_t kNotifyMenu = 1;
constexpr int16_t kCmdFormatCopy = 761;   // the format copy command itself keeps its mode
constexpr uint16_t kCaptionSlot2 = 4;
constexpr int16_t kResourceIdsFirst = 200, kResourceIdsLast = 399, kDefinitionIdsLast = 4499;

CommandIdRange* Range(DlgListNode* n) { return reinterpret_cast<CommandIdRange*>(n); }

CommandIdRange* NewRange(uint16_t first, uint16_t count) {
  CommandIdRange* r = static_cast<CommandIdRange*>(DlgBlockAlloc(sizeof(CommandIdRange)));
  if (r != nullptr) {
    r->first = first;
    r->count = count;
  }
  return r;
}

// One past the last id, summed in 32 bits: a range of 536 ids from 65000 ends at 65536, which 16
// bits would turn into 0.
uint32_t EndOf(const CommandIdRange* r) { return static_cast<uint32_t>(r->first) + r->count; }

int16_t Failed(ZCO_TOOLINST* instance) {
  g_commandInProgress = 0;
  ReportError();
  ContextDefinitionReset(instance);
  return 0;
}
}  // namespace

int CommandTablePage(int16_t id) { return id / static_cast<int>(kCommandPageIds); }

// A page's directory entry holds its first id and the block offset of an array of words. With
// first id 300 and array offset 100, id 305 reads the word at 100 + 2 * 5 = 110. The table may
// start inside a larger block, so offsets are checked against the size of the whole block; a miss
// leaves *word at 0.
int16_t CommandTableLookup(const uint8_t* table, int16_t id, uint16_t* word) {
  *word = 0;
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(table, &size);
  if (base == nullptr) return kDefNoMemory;
  const uint32_t start = static_cast<uint32_t>(table - base);
  const int page = CommandTablePage(id);
  if (page < 0) return kDefNoMemory;
  const uint32_t entry = start + kTableDirectory + 4u * static_cast<uint32_t>(page);
  if (entry + 4 > size) return kDefNoMemory;
  const int16_t first = static_cast<int16_t>(DefWord(base, size, entry));
  const uint16_t array = DefWord(base, size, entry + 2);
  if (array == 0 || id < first) return kDefNoMemory;
  const uint32_t at = array + 2u * static_cast<uint32_t>(id - first);
  if (at + 2 > size) return kDefNoMemory;
  *word = DefWord(base, size, at);
  return 0;
}

// Ids 200 to 399 are answered before the null test, so they work without an instance; 400 to 4499
// belong to the context's own module, other ids to the module of the definition selected last.
HINSTANCE CommandModuleOf(ZCO_TOOLINST* instance, int16_t id) {
  WindowContext* c = instance != nullptr ? instance->inEffect : nullptr;
  if (id >= kResourceIdsFirst && id <= kResourceIdsLast) return ResourceModule();
  if (c == nullptr) return 0;
  if (id > kResourceIdsLast && id <= kDefinitionIdsLast) return c->module;
  return c->currentModule;
}

int ContextCommandRun(ZCO_TOOLINST* instance, int16_t id, uint16_t code, HWND control) {
  if (MacroDrivenDialogWord() != 0 || g_commandInProgress != 0 || id == 0) return 0;
  if (control != 0 && code != kNotifyMenu) return 0;
  if (LayerPendingOpFlush() != 0) return 0;
  if (FormatCopyModeWord() != 0 && id != kCmdFormatCopy) SelectModeCancel();
  // Pending activations and switches change inEffect, which decides the procedure and the table
  // below, so they are carried out first.
  if (FrameRec()->queueCount != 0) ContextOpQueueRun();
  if (code == kNotifyMenu && ReadyOrRunningTest() != 0) return 0;
  if (instance == nullptr || instance->inEffect == nullptr) return 0;
  g_commandInProgress = 1;
  if (ClipMarkActive() != 0) {
    ClipMarkSet(0);
    CaptionTextSet(kCaptionSlot2, nullptr, 1);
  }
  // The id is widened as a signed value, so -1 arrives as 0xFFFFFFFF. A nonzero answer means the
  // procedure dealt with it and the table is left alone.
  if (InstanceProcCall(instance, kCtxCommand, static_cast<uint32_t>(static_cast<int32_t>(id)), 0) != 0) {
    EngineExitSet(1);
    UpdateTaskRequest();
    g_commandInProgress = 0;
    return 1;
  }
  WindowContext* c = instance->inEffect;
  uint8_t* table = nullptr;
  if (DefinitionBlockGet(c->module, c->commandTableId, &table, nullptr) != 0) return Failed(instance);
  uint16_t word = 0;
  if (CommandTableLookup(table, id, &word) != 0) {
    // The table is there but holds no definition for the id: the command is
    // not available here, which is no shortage of memory.
    SetError(static_cast<int16_t>(msg::kLibraryMissing));
    return Failed(instance);
  }
  const uint16_t blockId = DefWord(table, DefinitionBlockSize(table), kTableBlockId);
  // Zero means the path was started and the in-progress flag stays up; a negative result is an
  // error code to report, a positive one ends quietly.
  const int16_t r = DialogCommandPathRun(blockId, word, CommandModuleOf(instance, id));
  if (r != 0) {
    // Nothing runs: the next command may come at once.
    g_commandInProgress = 0;
    if (r < 0) {
      SetError(r);
      ReportError();
    }
    return 0;
  }
  EngineExitSet(1);
  UpdateTaskRequest();
  return 1;
}

int ActiveContextCommandRun(int16_t id) { return ContextCommandRun(FrameRec()->active, id, 0, 0); }

// First fit, cut from the front: asking 4 ids of a range of 10 from 100 gives 100 and leaves 6
// from 104. An exact fit removes the range; 0 means no ids.
uint16_t CommandIdRangeAlloc(WindowContext* c, uint16_t n) {
  DlgList* list = c != nullptr ? MenuDefinitionRanges(c->menuDefinition) : nullptr;
  if (list == nullptr || n == 0) return 0;
  for (DlgListNode* node = list->first; node != nullptr; node = node->next) {
    CommandIdRange* r = Range(node);
    if (r->count < n) continue;
    const uint16_t first = r->first;
    if (r->count == n) {
      ListRemove(node, list);
      DlgBlockFree(r);
    } else {
      r->first = static_cast<uint16_t>(r->first + n);
      r->count = static_cast<uint16_t>(r->count - n);
    }
    return first;
  }
  return 0;
}

// Keeps the ranges ascending and joined: with 100-109 and 115-119 free, returning 110-114 extends
// the first range and then absorbs the second, giving 20 ids from 100. On an empty list it adds
// the first range, which is how ContextCreate fills a new menu.
void CommandIdRangeFree(WindowContext* c, uint16_t a, uint16_t b) {
  DlgList* list = c != nullptr ? MenuDefinitionRanges(c->menuDefinition) : nullptr;
  if (list == nullptr || b == 0) return;
  const uint32_t end = static_cast<uint32_t>(a) + b;
  bool done = false;
  for (DlgListNode* node = list->first; node != nullptr && !done; node = node->next) {
    CommandIdRange* r = Range(node);
    // No look back is needed here: a range ending at a would have matched on the previous node.
    if (end == r->first) {
      r->first = a;
      r->count = static_cast<uint16_t>(r->count + b);
      done = true;
    } else if (a == EndOf(r)) {
      r->count = static_cast<uint16_t>(r->count + b);
      CommandIdRange* next = Range(node->next);
      if (next != nullptr && next->first == EndOf(r)) {
        r->count = static_cast<uint16_t>(r->count + next->count);
        ListRemove(&next->links, list);
        DlgBlockFree(next);
      }
      done = true;
    } else if (a < r->first) {
      CommandIdRange* fresh = NewRange(a, b);
      if (fresh != nullptr) {
        ListIterSet(list, node);
        ListInsertBefore(list, &fresh->links);
      }
      done = true;
    }
  }
  if (!done) {
    CommandIdRange* fresh = NewRange(a, b);
    if (fresh != nullptr) {
      ListIterLast(list);
      ListInsertAfter(list, &fresh->links);
    }
  }
  DlgList* entries = MenuDefinitionEntries(c->menuDefinition);
  // Menu entries whose ids are now free go too, or a later owner of an id would share it with
  // them.
  for (DlgListNode* n = entries->first; n != nullptr;) {
    DlgListNode* next = n->next;
    const uint16_t id = MenuCommandEntryId(n);
    if (id >= a && id < end) {
      ListRemove(n, entries);
      MenuCommandEntryFree(n);
    }
    n = next;
  }
}

int SystemCommandFilter(ZCO_TOOLINST* instance, uint16_t command) {
  if (LayerPendingOpFlush() != 0) return 1;
  PickListClose();
  // The system uses the low four bits of the command for itself: 0xF012 must be compared as
  // 0xF010, SC_MOVE.
  const uint16_t c = static_cast<uint16_t>(command & 0xFFF0);
  const bool palette = PaletteCustomTest() != 0;
  if (DialogOpenFlag() != 0 || (EditLineWord() != 0 && c == SC_CLOSE) || ClassicWindowShown() != 0 ||
      MessageFilterMode() == kFilterMdiChild || palette) {
    if (palette) return c == SC_VSCROLL || c == SC_HSCROLL ? 0 : 1;
    return 1;
  }
  // Tested before the in-progress flag, so windows can still be moved, sized and minimized while a
  // command runs.
  if (c == SC_SIZE || c == SC_MOVE || c == SC_NEXTWINDOW || c == SC_PREVWINDOW) return EditLineWord() != 0 ? 1 : 0;
  if (c == SC_MINIMIZE || c == SC_MAXIMIZE || c == SC_RESTORE) return 0;
  if (MacroDrivenDialogWord() != 0 || g_commandInProgress != 0) return 1;
  if (InteractiveReadyTest() != 0 && c != SC_TASKLIST) return 1;
  if (c == SC_CLOSE) {
    InputDrain();
    ZCO_TOOLINST* target = instance != nullptr ? instance : FrameRec()->lastWorksheet;
    const uint16_t message = instance != nullptr ? kCtxCloseChild : kCtxCloseFrame;
    const int32_t r = target != nullptr ? InstanceProcCall(target, message, 0, 0) : 0;
    // A nonzero answer means the context procedure deals with closing itself: the system's close
    // is refused and new commands wait on the flag.
    g_commandInProgress = r != 0 ? 1 : 0;
    return r != 0 ? 1 : 0;
  }
  return 0;
}
