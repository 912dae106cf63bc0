// The worksheet context's own answers to the messages that the window
// contexts and the command dispatcher send it once the sheet commands have
// passed them on: context help and the prompt texts of menu items.
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstring>

#include "defblock.h"
#include "dlgmgr.h"
#include "launch.h"
#include "menus.h"
#include "shell.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kMsgPromptText = 10;
// Help: the commands that open the contents and the search; the window
// menu's entries share one topic.
constexpr uint16_t kHelpContentsA = 253, kHelpContentsB = 681, kHelpSearch = 682;
constexpr uint16_t kWindowEntriesFirst = 901, kWindowEntriesLast = 949;
constexpr uint16_t kAddinIdsFirst = kFreeIdsFirst, kAddinIdsLast = kFreeIdsFirst + kFreeIdsCount;
constexpr int kPromptBytes = 80;
// The help table: a count, then entries of the lowest and highest command
// id and a help file name of 13 bytes.
constexpr size_t kHelpEntryBytes = 17, kHelpFileBytes = 13;
// The help table's block was looked for (it may not exist).
constexpr uint8_t kContextHelpTried = 0x04;
constexpr uint16_t kUiHelpRequest = 109;

const char* ContextText(WindowContext* c, uint16_t offset) {
  return offset != 0 ? reinterpret_cast<const char*>(c) + offset : nullptr;
}

// The help table of the context: the program's RCDATA named by the
// context's name, copied once into the block the context owns.
const uint8_t* HelpTable(WindowContext* c, size_t* size) {
  *size = 0;
  if (!(c->flags & kContextHelpTried)) {
    c->flags |= kContextHelpTried;
    const char* name = ContextText(c, c->nameText);
    HRSRC r = name != nullptr ? FindResource(c->module, name, RT_RCDATA) : HRSRC(0);
    const DWORD bytes = r != 0 ? SizeofResource(c->module, r) : 0;
    const void* data = bytes >= 2 ? LockResource(LoadResource(c->module, r)) : nullptr;
    if (data != nullptr && bytes < 0xFFF0 && !(c->flags & kContextOwnBlock)) {
      void* block = DlgBlockAlloc(static_cast<uint16_t>(bytes + 2));
      if (block != nullptr) {
        std::memcpy(block, data, bytes);
        std::memset(static_cast<uint8_t*>(block) + bytes, 0, 2);
        c->ownBlock = block;
        c->flags |= kContextOwnBlock;
      }
    }
  }
  if (!(c->flags & kContextOwnBlock) || c->ownBlock == nullptr) return nullptr;
  uint16_t count = 0;
  std::memcpy(&count, c->ownBlock, 2);
  *size = count;
  return static_cast<const uint8_t*>(c->ownBlock) + 2;
}

// The help file for the id: the first table entry whose range holds it,
// else the context's default help file (its second text).
bool HelpFileFor(WindowContext* c, uint16_t id, char* file) {
  size_t count = 0;
  if (const uint8_t* e = HelpTable(c, &count))
    for (size_t i = 0; i < count; ++i, e += kHelpEntryBytes) {
      uint16_t low = 0, high = 0;
      std::memcpy(&low, e, 2);
      std::memcpy(&high, e + 2, 2);
      if (id < low || id > high) continue;
      std::memcpy(file, e + 4, kHelpFileBytes);
      file[kHelpFileBytes - 1] = 0;
      return file[0] != 0;
    }
  const char* fallback = ContextText(c, c->secondText);
  if (fallback == nullptr || fallback[0] == 0) return false;
  lstrcpyn(file, fallback, kHelpFileBytes);
  return true;
}

bool Windows310OrLater() {
  const uint16_t v = LOWORD(GetVersion());
  return (v & 0xFF) > 3 || ((v & 0xFF) == 3 && (v >> 8) >= 10);
}

int32_t PromptText(WindowContext* c, uint16_t id, char* out) {
  if (out == nullptr) return 0;
  out[0] = 0;
  if (id >= kAddinIdsFirst && id <= kAddinIdsLast) {
    DlgList* entries = c != nullptr ? MenuDefinitionEntries(c->menuDefinition) : nullptr;
    for (DlgListNode* n = entries != nullptr ? entries->first : nullptr; n != nullptr; n = n->next) {
      const MenuItemDesc& d = reinterpret_cast<const MenuCommandEntry*>(n)->desc;
      if (d.id != id) continue;
      if (const char* t = static_cast<const char*>(FarRefNear(d.prompt))) lstrcpyn(out, t, kPromptBytes + 1);
      break;
    }
  } else if (id < kWindowEntriesFirst || id > kWindowEntriesLast) {
    if (LoadString(ResourceModule(), id, out, kPromptBytes + 1) <= 0) out[0] = 0;
  }
  return out[0] == '0' ? 0 : 1;
}

// The close box of a worksheet window runs the context's close command (the
// File menu's Close, with its question about unsaved changes) in place of
// the system's close, which would take the window away from under its file.
// While a dialog is up or the engine is busy the close is only swallowed.
int32_t ChildCloseRequest(ZCO_TOOLINST* instance, WindowContext* c) {
  if (!ContextDialogActive() || !ModeIsReadyTest()) return 1;
  if (c != nullptr && c->word52 != 0) ContextCommandRun(instance, static_cast<int16_t>(c->word52), 0, 0);
  return 1;
}

}  // namespace

int ContextHelpShow(WindowContext* c, uint16_t id) {
  if (c == nullptr) return 1;
  char name[kHelpFileBytes] = "";
  if (!HelpFileFor(c, id, name)) return 1;
  char path[260] = "";
  const int n = GetModuleFileName(0, path, sizeof path - kHelpFileBytes);
  int cut = n > 0 ? n : 0;
  while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != '/' && path[cut - 1] != ':') --cut;
  path[cut] = 0;
  std::strcat(path, name);
  static const char kEmptyKey[] = "";
  HelpRequest request{path, HELP_CONTEXT, id};
  if (id == kHelpContentsA || id == kHelpContentsB) {
    request.command = HELP_CONTENTS;
    request.data = 0;
  } else if (id == kHelpSearch && Windows310OrLater()) {
    request.command = HELP_PARTIALKEY;
    request.data = FarRefOf(kEmptyKey);
  } else if (id >= kWindowEntriesFirst && id <= kWindowEntriesLast) {
    request.data = kWindowEntriesFirst;
  }
  UiService(kUiHelpRequest, 0, &request);
  return 0;
}

int32_t WorksheetContextMessage(ZCO_TOOLINST* instance, uint16_t message, uint32_t value, LPARAM out) {
  WindowContext* c = instance != nullptr ? instance->inEffect : nullptr;
  switch (message) {
    case kCtxHelp: return ContextHelpShow(c, static_cast<uint16_t>(value));
    case kMsgPromptText: return PromptText(c, static_cast<uint16_t>(value), reinterpret_cast<char*>(out));
    case kCtxCloseChild: return ChildCloseRequest(instance, c);
    default: return 0;
  }
}

int32_t DefaultContextHandler(ZCO_TOOLINST* instance, uint16_t message, uint32_t p1, LPARAM p2) {
  return WorksheetContextMessage(instance, message, p1, p2);
}
