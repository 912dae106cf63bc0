// The add-in manager's panel: the global lists (or the current document's)
// on the classic window enlarged to 24 lines, painted by the sheet's display
// hook while it is shown.
#include <cstring>

#include "addinmgr.h"
#include "classicpanel.h"
#include "redisplay.h"
#include "ritext.h"

namespace {

constexpr int kPanelLines = 24;
constexpr int kHeadingRow = 4, kFirstRow = 5, kPanelRows = 15;
constexpr int kNameColumn = 4, kOpenColumn = 30, kKeyColumn = 54;
constexpr int kNameWidth = 20, kKeyWidth = 10, kClearWidth = 70;
constexpr uint16_t kTextName = 4513, kTextOpen = 4514, kTextKey = 4515;
constexpr uint16_t kTextRowFirst = 4516;
constexpr uint16_t kTextIsOpen = 4531, kTextIsClosed = 4532;
// The key texts: four pairs, pair 0 for no slot; the first of a pair names it.
constexpr uint16_t kTextKeyPairs = 4538;
constexpr int kListGlobal = 1;

int g_shownList = 0;             // 0: the panel is not shown
DisplayHook g_keptHook = nullptr;

// `width` columns at the cursor: the text cut to them, blanks after it.
void writeField(const char* text, int width) {
  char field[kClearWidth + 1];
  const size_t n = text != nullptr ? strnlen(text, size_t(width)) : 0;
  if (n > 0) std::memcpy(field, text, n);
  std::memset(field + n, ' ', size_t(width) - n);
  field[width] = '\0';
  PanelTextWrite(field);
}

void writeAt(int row, int column, const char* text, int width) {
  PanelCursorMove(row, column);
  writeField(text, width);
}

const char* textOf(uint16_t id) {
  const char* t = TextById(id);
  return t != nullptr ? t : "";
}

// The name of an add-in's file without its directory and extension.
void shownName(const char* path, char* out, size_t size) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == ':') name = p + 1;
  size_t n = 0;
  while (name[n] != '\0' && name[n] != '.' && n + 1 < size) {
    out[n] = name[n];
    ++n;
  }
  out[n] = '\0';
}

uint32_t paintHook(uint32_t value) {
  if (g_shownList != 0) AddinPanelPaint(g_shownList);
  return value;
}

int show(int list) {
  if (g_shownList == 0) {
    g_keptHook = DisplayHookGet(kHookSheet);
    if (const uint32_t e = RedisplayHookSet(kHookSheet, &paintHook); e != 0) return static_cast<int>(e);
    ClassicWindowResize(kClassicResizeFull, kPanelLines);
  }
  g_shownList = list;
  // A panel newly shown is painted whole.
  AddinPanelStaleSet(list);
  AddinPanelPaint(list);
  return 0;
}

}  // namespace

int AddinPanelShow() { return show(kListGlobal); }
int AddinDocPanelShow() { return show(2); }

void AddinPanelClose() {
  if (g_shownList == 0) return;
  g_shownList = 0;
  RedisplayHookSet(kHookSheet, g_keptHook);
  g_keptHook = nullptr;
  ClassicWindowResize(kClassicResizeNormal, 0);
}

int AddinPanelShown() { return g_shownList; }

void AddinPanelPaint(int list) {
  if (!AddinPanelStale(list)) return;
  AddinPanelPainted(list);
  const bool global = list == kListGlobal;
  writeAt(kHeadingRow, kNameColumn, textOf(kTextName), kOpenColumn - kNameColumn);
  writeAt(kHeadingRow, kOpenColumn, textOf(kTextOpen), global ? kKeyColumn - kOpenColumn : kNameWidth);
  if (global) writeAt(kHeadingRow, kKeyColumn, textOf(kTextKey), kNameWidth);
  for (int i = 0; i < kPanelRows; ++i) writeAt(kFirstRow + i, 0, textOf(uint16_t(kTextRowFirst + i)), kNameColumn);
  int row = kFirstRow;
  for (int hostModules : {1, 0}) {
    for (AddinListNode* n = global ? AddinGlobalList(hostModules) : AddinDocList(hostModules);
         n != nullptr && row < kFirstRow + kPanelRows; n = n->next) {
      const AddinRecord* r = n->record;
      if (r == nullptr || r->fileName == nullptr) continue;
      // The program's own tools are registered hidden: they are not the
      // user's to manage.
      if ((r->flags & (kAddinHidden | kAddinRegistered)) == (kAddinHidden | kAddinRegistered)) continue;
      char name[kNameWidth + 1];
      shownName(r->fileName, name, sizeof name);
      writeAt(row, kNameColumn, name, kOpenColumn - kNameColumn);
      writeAt(row, kOpenColumn, textOf(n->open != 0 ? kTextIsOpen : kTextIsClosed),
              global ? kKeyColumn - kOpenColumn : kNameWidth);
      if (global) {
        const uint32_t slot = r->flags & kAddinKeySlotMask;
        writeAt(row, kKeyColumn, slot >= 1 && slot <= 3 ? textOf(uint16_t(kTextKeyPairs + 2 * slot)) : "",
                kKeyWidth);
      }
      ++row;
    }
  }
  for (; row < kFirstRow + kPanelRows; ++row) writeAt(row, kNameColumn, "", kClearWidth);
  PanelFlush();
}
