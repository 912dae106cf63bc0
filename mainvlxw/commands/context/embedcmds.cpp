// Embedded objects by class name, and their macro commands: OBJECT-CREATE
// inserts an object of a named class over a range, OBJECT-VERB carries out
// a verb of the selected object. The tools manager makes the object; the
// drawing layer places it.
#include <win/kernel.h>
#include <win/shellapi.h>

#include <cstdio>
#include <cstring>

#include "chartpaste.h"
#include "embedcmds.h"
#include "events.h"
#include "exchange.h"
#include "macro.h"
#include "macrokw.h"
#include "mbcs.h"
#include "rangedesc.h"
#include "sheetdisp.h"
#include "toolsbind.h"
#include "view.h"

namespace {

constexpr uint16_t kMsgNoObject = 9588, kMsgNoVerb = 9337;
constexpr uint16_t kAllowsObjects = 0x200;
constexpr int kClassNameBytes = 40;
constexpr int kRegistryBytes = 80;
constexpr uint16_t kVerbNone = 255, kVerbPrimary = 0, kVerbSecondary = 1;
constexpr uint16_t kEventAddinObjectOpen = 764;
constexpr uint16_t kActionAddin = 7;
constexpr uint16_t kSelectedEmbedded = 0x103;
constexpr int kSelectionChart = 1, kSelectionObjects = 2;
constexpr char kVerbKey[] = "\\protocol\\StdFileEditing\\verb";

uint32_t g_lastInstance = 0;

// The target of a command without a range: the selection's first range, or
// the cell pointer's cell.
RangeDesc SelectionOrPointer() {
  RangeDesc r{};
  uint16_t cursor = 0;
  if (SelectionRangeNext(1, &cursor, &r)) return r;
  const CellAddr at = CellPointerAddress();
  MakeRangeDesc(&r, at, at);
  return r;
}

// "&Edit" is "Edit": the first accelerator mark goes.
void DropMark(char* text) {
  if (char* amp = std::strchr(text, '&')) std::memmove(amp, amp + 1, std::strlen(amp + 1) + 1);
}

// The verb a class's registration offers: 0 when its only (last readable)
// verb is its first and is "Edit", else 1; 0 without a verb key.
uint16_t VerbOfClass(const char* className) {
  char key[kRegistryBytes + sizeof kVerbKey] = "";
  std::snprintf(key, sizeof key, "%.*s%s", kRegistryBytes, className, kVerbKey);
  HKEY verbs = 0;
  if (RegOpenKey(HKEY_CLASSES_ROOT, key, &verbs) != ERROR_SUCCESS) return kVerbPrimary;
  uint16_t verb = kVerbPrimary;
  for (DWORD index = 0;; ++index) {
    char name[kRegistryBytes + 1] = "";
    if (RegEnumKey(verbs, index, name, kRegistryBytes) != ERROR_SUCCESS) break;
    char value[kRegistryBytes + 1] = "";
    LONG size = kRegistryBytes;
    if (RegQueryValue(verbs, name, value, &size) != ERROR_SUCCESS) continue;
    value[kRegistryBytes] = '\0';
    DropMark(value);
    verb = index == 0 && lstrcmpi(value, "Edit") == 0 ? kVerbPrimary : kVerbSecondary;
  }
  RegCloseKey(verbs);
  return verb;
}

}  // namespace

int EmbedObjectCreateByClass(const char* className, const RangeDesc* range, int placing) {
  if (className == nullptr || range == nullptr) return kMsgNoObject;
  char ansi[kClassNameBytes + 1] = "";
  TextMbcsToAnsi(className, ansi, sizeof ansi);
  ansi[kClassNameBytes] = '\0';
  const uint32_t cls = ToolsClassByName(ansi);
  if (cls == 0) return kMsgNoObject;
  const uint32_t instance = ToolsObjectCreateNew(cls);
  if (instance == 0) return kMsgNoObject;
  g_lastInstance = instance;
  if (!EmbedObjectPlace(instance, range, 0, nullptr, 0, placing)) {
    // An object no sheet shows would live on unseen.
    ToolsObjectDestroy(instance);
    g_lastInstance = 0;
    return kMsgNoObject;
  }
  return 0;
}

uint32_t EmbedLastInstance() { return g_lastInstance; }

int EmbedObjectCreateCommand(const char* className, const RangeDesc* given) {
  if ((EditCommandsAvailable(given) & kAllowsObjects) == 0) return kMsgNoObject;
  const RangeDesc target = given != nullptr ? *given : SelectionOrPointer();
  int placing = 0;
  if (given == nullptr) {
    const int kind = DrawSelectionKind(CurrentSheet());
    placing = kind == kSelectionChart || kind == kSelectionObjects ? 1 : 0;
  }
  return EmbedObjectCreateByClass(className, &target, placing);
}

int EmbedObjectVerbCommand(int present, int32_t selector) {
  uint16_t verb = kVerbNone;
  if (present && selector == 0) {
    verb = kVerbPrimary;
  } else if (present && selector == 1) {
    verb = kVerbSecondary;
  } else if (present) {
    char className[kRegistryBytes] = "";
    if (ToolsObjectClassName(className)) verb = VerbOfClass(className);
  }
  int exact = 0;
  const uint32_t object = SelectedEmbedObjectFind(0, kSelectedEmbedded, &exact);
  if (object != 0 && EmbedObjectAction(kActionAddin, object)) {
    struct {
      uint32_t object;
      uint16_t verb;
    } args{object, verb};
    if (RaiseEvent(kEventAddinObjectOpen, &args) != 0) return 0;
  }
  if (verb == kVerbNone) return kMsgNoVerb;
  return ToolsObjectOpenSelected(verb) != 0 ? 0 : kMsgNoVerb;
}

int MacroKwObjectCreate() {
  RangeDesc range{};
  const bool given = MacroArgPresent(1) && MacroArgRange(1, &range);
  const char* name = MacroArgString(0);
  return EmbedObjectCreateCommand(name != nullptr ? name : "", given ? &range : nullptr);
}

int MacroKwObjectVerb() {
  const int present = MacroArgPresent(0);
  return EmbedObjectVerbCommand(present, present ? MacroArgInteger(0) : 0);
}
