// The commands of the Tools > Add-in and Tools > User Setup dialogs:
// attaching an add-in by its file name, the user's alias name and the
// number of recent files the File menu lists.
#include <cstdlib>
#include <cstring>

#include "addinmgr.h"
#include "command.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "menus.h"
#include "msgnum.h"

namespace {

constexpr uint16_t kKeywordAddinLoad = 3818;
constexpr int kAddinNameBytes = 157;
constexpr int kAliasBytes = 129;
constexpr int kCountBytes = 11;
// Attach answers 0-2 are success; larger ones are messages.
constexpr int kAttachLastSuccess = 2;

// The control's state word says it takes part (bit 0).
bool ControlTakesPart(const DlgCommandArgs* args, int n) {
  const DlgControl* c = DlgArgControl(args, n);
  return c != nullptr && (c->state & 1) != 0;
}

int32_t Failed(int code) {
  SetErrorMessage(static_cast<uint16_t>(code), nullptr);
  return kErrorInRecord;
}

}  // namespace

int AddinAttachCommand(DlgCommandArgs* args) {
  char name[kAddinNameBytes] = "";
  if (DlgArgText(args, 0, name, sizeof name) < 0) return 0;
  // Without an add-in directory the add-in is looked for where the host
  // looks anyway (as named, then in the program directory).
  const char* directory = AddinDirGet();
  const bool moved = directory != nullptr && directory[0] != '\0';
  if (moved)
    if (const int e = AddinWorkDirSet(directory)) return Failed(e);
  int r = AddinLoadByName(name);
  if (moved) AddinWorkDirRestore();
  if (r >= 0 && r <= kAttachLastSuccess && r != 1) r = AddinRunInit();
  // The host has put its own message up (the add-in's text in the message
  // slot): nothing was attached, and the message is not shown twice.
  if (r == kAddinComposed) return 0;
  if (r < 0 || r > kAttachLastSuccess) return Failed(r < 0 ? msg::kOutOfMemory : r);
  RecordMacro("{%m \"%s\"}", 0, kKeywordAddinLoad, name);
  return 0;
}

int UserAliasSet(DlgCommandArgs* args) {
  if (!ControlTakesPart(args, 0)) return 0;
  char alias[kAliasBytes] = "";
  if (DlgArgText(args, 0, alias, sizeof alias) < 0) return 0;
  UserAliasNameSet(alias);
  return 0;
}

int RecentFilesCountSet(DlgCommandArgs* args) {
  if (!ControlTakesPart(args, 0)) return 0;
  char text[kCountBytes] = "";
  if (DlgArgText(args, 0, text, sizeof text) < 0) return 0;
  // A field left empty or holding no number changes nothing: it is not a
  // request for no recent files.
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || n < 0) return 0;
  if (n == RecentFilesCountGet()) return 0;
  const bool shown = RecentFilesActive() != 0;
  if (shown) RecentFilesMenuRemove(0);
  RecentFilesCountSet(static_cast<int>(n));
  if (n > 0) RecentFilesMenuBuild();
  return 0;
}
