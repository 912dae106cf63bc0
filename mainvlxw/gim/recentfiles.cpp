// The recently used files at the foot of the File menu, most recent first,
// kept in section "FILES" of the settings file.
#include <win/user.h>

#include <cstdio>
#include <cstring>

#include "error.h"
#include "mbcs.h"
#include "menus.h"
#include "menus_internal.h"
#include "settings.h"
#include "wincontext.h"

namespace {

// Keeps one buffer of paths in step with items at the end of the File pop-up. RecentFilesMenuBuild
// loads the buffer from the settings when there is none and appends an item per path.
// RecentFileAdd reorders the buffer, then removes and rebuilds the items. RecentFilesMenuRemove(1)
// writes the paths back and frees the buffer, so the next build reads the settings again. All of
// it shares g_recent, and RecentFileAdd does nothing until a build has made the buffer.
constexpr const char* kSection = "FILES";
constexpr const char* kCountKey = "recfiles";
constexpr int kCountDefault = 6;
constexpr uint16_t kMenuFrameId = 406;

// An idBase of 0 means that no command ids are held, and it doubles as the "not in the menu" flag.
// The entries outlive the menu items when these are removed without saving.
struct RecentState {
  uint16_t idBase = 0;
  char (*entries)[kRecentPath] = nullptr;
  int shown = 0;
} g_recent;

void KeyName(char* key, size_t size, int n) { std::snprintf(key, size, "LastOpen%d", n); }

WindowContext* InEffect() { return FrameRec()->active != nullptr ? FrameRec()->active->inEffect : nullptr; }

// The File pop-up under the bar of the active context's menu.
MenuRec* FilePopup() {
  MenuRec* bar = ContextMenuGet(FrameRec()->active);
  MenuRec* file = nullptr;
  if (bar == nullptr || MenuSubmenuGet(bar, MenuByCommand(kPopupFile), &file) != 0) return nullptr;
  return file;
}

// Fills the buffer from the settings: each value is outside data, cut to
// 156 characters; empty values are skipped.
void EntriesRead() {
  // k counts only the values kept, so gaps close up: with LastOpen1 empty and LastOpen2 set, the
  // second path lands in slot 0. The build loop stops at the first empty slot and would miss paths
  // behind a gap.
  int k = 0;
  for (int n = 1; n <= kRecentFiles; ++n) {
    char key[24];
    KeyName(key, sizeof key, n);
    char value[kRecentPath] = {};
    IniGetString(kSection, key, "", value, kRecentPath);
    value[kRecentPath - 1] = 0;
    if (value[0] == 0) continue;
    std::memcpy(g_recent.entries[k++], value, kRecentPath);
  }
}

}  // namespace

int RecentFilesCountGet() {
  const int n = IniGetInt(kSection, kCountKey, kCountDefault);
  // A stored count above the limit is corrected in the settings too, so this getter can write. A
  // negative one just reads as 0.
  if (n > kRecentFiles) {
    RecentFilesCountSet(kRecentFiles);
    return kRecentFiles;
  }
  return n < 0 ? 0 : n;
}

int RecentFilesCountSet(int count) {
  // The clamp comes before the cast to 16 bits, which would turn -1 into 65535.
  const int n = count < 0 ? 0 : count > kRecentFiles ? kRecentFiles : count;
  IniPutInt(kSection, kCountKey, static_cast<uint16_t>(n));
  return n;
}

int RecentFilesActive() { return g_recent.idBase != 0 ? 1 : 0; }
uint16_t RecentFilesIdBase() { return g_recent.idBase; }
int RecentFilesShown() { return g_recent.shown; }
// The pointer leads into the live buffer: RecentFileAdd changes the text behind it, and
// RecentFilesMenuRemove(1) frees it.
const char* RecentFileEntry(int index) {
  return g_recent.entries != nullptr && index >= 0 && index < kRecentFiles ? g_recent.entries[index] : nullptr;
}

// The label holds the file name alone, the prompt the whole path; a prompt buffer must have
// kRecentPath bytes. Number 2 with C:\DATA\R&D.WK4 gives the label "&2 R&&D.WK4".
void RecentFileLabel(int number, const char* path, char* label, int size, char* prompt) {
  char upper[kRecentPath] = {};
  std::strncpy(upper, path != nullptr ? path : "", kRecentPath - 1);
  StrCaseMap(upper, 1);
  char ansi[kRecentPath] = {};
  TextMbcsToAnsi(upper, ansi, kRecentPath);
  ansi[kRecentPath - 1] = 0;
  if (prompt != nullptr) std::memcpy(prompt, ansi, kRecentPath);
  const char* name = std::strrchr(ansi, '\\');
  name = name != nullptr ? name + 1 : ansi;
  char doubled[2 * kRecentPath] = {};
  size_t n = 0;
  // A menu takes a single & as the mark of an access key, so those in the name are doubled. The
  // bound leaves room for two characters and the closing zero.
  for (const char* p = name; *p != 0 && n + 2 < sizeof doubled; ++p) {
    if (*p == '&') doubled[n++] = '&';
    doubled[n++] = *p;
  }
  if (size > 0) std::snprintf(label, static_cast<size_t>(size), "&%d %s", number, doubled);
}

int16_t RecentFilesMenuBuild() {
  WindowContext* c = InEffect();
  MenuRec* file = c != nullptr ? FilePopup() : nullptr;
  if (file == nullptr) return kMenuRefused;
  const int count = GetMenuItemCount(file->menu);
  uint16_t state = 0;
  if (count < 0 || (count > 0 && MenuItemStateGet(file, MenuByPosition(static_cast<uint16_t>(count - 1)), &state) != 0))
    return kMenuRefused;
  // A separator that already ends the pop-up is used as it is. Otherwise one is added only when
  // the first path is about to follow, so an empty list leaves no stray line.
  bool separated = count > 0 && (state & MF_SEPARATOR) != 0;
  if (g_recent.entries == nullptr) {
    g_recent.entries = static_cast<char (*)[kRecentPath]>(DlgBlockAlloc(kRecentFiles * kRecentPath));
    if (g_recent.entries == nullptr) return 0;
    std::memset(g_recent.entries, 0, kRecentFiles * kRecentPath);
    EntriesRead();
  }
  const int n = RecentFilesCountGet();
  int i = 0;
  int16_t failure = 0;
  for (; i < n && g_recent.entries[i][0] != 0; ++i) {
    if (!separated) {
      MenuItemDesc sep{};
      if ((failure = MenuItemDescMake(c, &sep, 0, kDescSeparator, 0, nullptr, nullptr, 0)) != 0) break;
      if ((failure = MenuItemAppend(c, file, nullptr, &sep)) != 0) break;
      separated = true;
    }
    // The whole range is taken even for a shorter list, matching the kRecentFiles ids that
    // RecentFilesMenuRemove gives back.
    if (g_recent.idBase == 0 && (g_recent.idBase = CommandIdRangeAlloc(c, kRecentFiles)) == 0) {
      failure = -1;
      break;
    }
    char label[2 * kRecentPath + 8];
    char prompt[kRecentPath];
    RecentFileLabel(i + 1, g_recent.entries[i], label, sizeof label, prompt);
    MenuItemDesc d{};
    if ((failure = MenuItemDescMake(c, &d, static_cast<uint16_t>(g_recent.idBase + i), kDescActionContext, 0, prompt,
                                    nullptr, kRecentAction)) != 0)
      break;
    if ((failure = MenuItemAppend(c, file, label, &d)) != 0) {
      // The descriptor is freed here only when the append failed.
      MenuItemDescFree(c, &d);
      break;
    }
  }
  g_recent.shown = i;
  if (failure != 0) {
    SetError(failure);
    RecentFilesMenuRemove(1);
  }
  return 0;
}

int16_t RecentFilesMenuRemove(int save) {
  if (g_recent.idBase == 0) return 0;
  WindowContext* c = InEffect();
  if (c == nullptr || c->menuId != kMenuFrameId) return 0;
  MenuRec* file = FilePopup();
  if (file == nullptr) return 0;
  const int n = RecentFilesCountGet();
  for (int i = 0; i < n; ++i) {
    const uint16_t id = static_cast<uint16_t>(g_recent.idBase + i);
    // The count comes from the settings and may differ from the number of items shown, so each id
    // is looked up before it is deleted.
    if (MenuCommandEntryFind(c, file, id, 0) != nullptr) MenuItemDeleteAt(file, id, 0);
  }
  // Counted after the items are gone, when the separator above them has become the last item.
  const int count = GetMenuItemCount(file->menu);
  if (count > 0 && (GetMenuState(file->menu, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
    MenuItemDeleteAt(file, static_cast<uint16_t>(count - 1), 1);
  CommandIdRangeFree(c, g_recent.idBase, kRecentFiles);
  g_recent.idBase = 0;
  g_recent.shown = 0;
  if (save == 1 && g_recent.entries != nullptr) {
    for (int i = 0; i < n; ++i) {
      if (g_recent.entries[i][0] == 0) continue;
      char key[24];
      KeyName(key, sizeof key, i + 1);
      IniPutString(kSection, key, g_recent.entries[i]);
    }
    DlgBlockFree(g_recent.entries);
    g_recent.entries = nullptr;
  }
  return 0;
}

int16_t RecentFileAdd(const char* path) {
  if (path == nullptr || path[0] == 0 || g_recent.entries == nullptr) return 0;
  // k is the slot the shift ends in. A new path with 3 shown moves slots 0 to 2 into 1 to 3; a
  // path found in slot 2 moves only 0 and 1, overwriting its old copy. With a full list the last
  // path drops out.
  int k = g_recent.shown < kRecentFiles - 1 ? g_recent.shown : kRecentFiles - 1;
  for (int i = 0; i < g_recent.shown; ++i)
    if (StrCompareNoCase(g_recent.entries[i], path) == 0) {
      if (i == 0) return 0;
      k = i < kRecentFiles - 1 ? i : kRecentFiles - 1;
      break;
    }
  // Runs downwards so that each slot is copied before it is overwritten.
  for (int j = k; j >= 1; --j)
    if (g_recent.entries[j - 1][0] != 0) std::memcpy(g_recent.entries[j], g_recent.entries[j - 1], kRecentPath);
  std::strncpy(g_recent.entries[0], path, kRecentPath - 1);
  g_recent.entries[0][kRecentPath - 1] = 0;
  RecentFilesMenuRemove(0);
  RecentFilesMenuBuild();
  return 0;
}

void MenuRecModuleReset() {
  // Nothing is written to the settings here; only RecentFilesMenuRemove(1) saves.
  if (g_recent.entries != nullptr) DlgBlockFree(g_recent.entries);
  g_recent = RecentState{};
}

void MenusReset() {
  MenuStateModuleReset();
  MenuLoopModuleReset();
  MenuRecModuleReset();
}
