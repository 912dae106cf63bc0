// The status bar's state and the parts of it that the bar's core
// (statusbar.cpp) and its items (statusitems.cpp) share.
#pragma once

#include <family/zkvsb03.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "itemblock.h"
#include "statusbar.h"

namespace sb {

constexpr const char* kSectionName = "STATUS BAR";
constexpr int kUndoKind = 97;

// The program's state of the bar.
struct StatusBarState {
  HINSTANCE module = 0;
  DWORD bar = 0;
  uint16_t shown = 1;
  int16_t x = 0, y = 0, width = 0, height = 0;
  int16_t contextKind = -1;
  uint32_t pending = 0;
  DWORD lastRefresh = 0;
  uint32_t hold = 200, mtHold = 750, itHold = 200;
  uint16_t interval = 250, iTimeOut = 250, mTimeOut = 1000;
  uint16_t timer = 0;
  uint8_t defer = 0;
  uint32_t indicators = 0;
  uint16_t base = 0;            // low word of item 0's handle
  uint8_t* current = nullptr;   // the current definition
  StatusBarCallbacks callbacks{};
};

// The library's entries, bound on first use and kept.
struct Entries {
  SbPlaceFn place = nullptr;
  SbBarFn show = nullptr, destroy = nullptr, layout = nullptr;
  SbTextWidthFn textWidth = nullptr;
  SbHeightFn height = nullptr;
  SbItemAddFn itemAdd = nullptr;
  SbItemRedrawFn itemRedraw = nullptr;
  SbItemTextFn itemText = nullptr;
  SbItemEnableFn itemEnable = nullptr;
  SbItemBitmapFn itemBitmap = nullptr;
};

// What a definition's items hold at run time beside their 26 bytes: the
// texts of the command items, the lists of the list items (a list, the
// decimal places' block, the point sizes) and what each item shows now.
struct Runtime {
  std::vector<std::string> text;
  std::vector<ItemBlock*> list;
  std::vector<char*> block;
  std::vector<std::vector<uint16_t>> sizes;
  std::vector<std::string> shown;
};

extern StatusBarState g_bar;
extern Entries g_lib;

inline uint16_t Get16(const uint8_t* p, unsigned at) { return static_cast<uint16_t>(p[at] | (p[at + 1] << 8)); }
inline void Put16(uint8_t* p, unsigned at, uint16_t v) {
  p[at] = static_cast<uint8_t>(v);
  p[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t Get32(const uint8_t* p, unsigned at) { return Get16(p, at) | (uint32_t(Get16(p, at + 2)) << 16); }
inline void Put32(uint8_t* p, unsigned at, uint32_t v) {
  Put16(p, at, static_cast<uint16_t>(v));
  Put16(p, at + 2, static_cast<uint16_t>(v >> 16));
}

Runtime& RuntimeOf(const uint8_t* def);
int16_t ContextKindNow();
uint8_t* ItemAt(uint8_t* def, int i);
int ItemCount(const uint8_t* def);
bool IsList(const uint8_t* item);
bool IsGroup(const uint8_t* item);
bool IsBuilt();
int FindType(uint16_t type);
int FindKind(uint16_t kind);
int IndexOfHandle(DWORD handle);
void ItemEnable(int i, bool on);
bool ItemDisabled(int i);
void StatusItemRefresh(int i, int force);
void ShownSet(int i, const char* text);
void ListDataRelease(uint8_t* def, int i);
void PendingFlush();
void StatusTimerStart();
void KillTimerKept();

// statusitems.cpp
DWORD ItemTextCallback(DWORD item, char* buffer, DWORD reserved);
DWORD ItemBitmapCallback(DWORD item, DWORD reserved);
DWORD ItemClickCallback(DWORD item, DWORD reserved);
DWORD ListQueryCallback(DWORD item, int16_t* current, DWORD reserved);
DWORD ListTextCallback(DWORD item, WORD index, char* buffer, DWORD reserved);
DWORD ListChoiceCallback(DWORD item, int16_t index, const char* text, DWORD reserved);
LRESULT MessageFilterCallback(int16_t code, HWND window, WPARAM wParam, LPARAM lParam);
// ModeText: the current mode's text; false when the mode has none.
bool ModeText(char* out, int size);
void CachesEmpty();
void CachesFree();
// RowHeightOf: a row's height in points (negative: none).
int16_t RowHeightOf(int sheet, int row);
// CommandTextRun: a command text expanded, recorded and run as input.
void CommandTextRun(const char* text);

}  // namespace sb
