// The entry lists of the status bar's selectors: number formats, decimal
// places, named styles, font faces and icon sets, built when a selector is
// opened, with the entry that stands for the current value.
#include <win/resource.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "addinprop.h"
#include "attrstore.h"
#include "dlgmgr.h"
#include "error.h"
#include "fmtfont.h"
#include "nflist.h"
#include "openfile.h"
#include "statusbar.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr int16_t kErrNoMemory = -1;
constexpr uint16_t kPropFormatIndex = 833, kDesignatorFormat = 0x6000;
constexpr uint16_t kPropDateOrder = 773, kDesignatorDate = 0x6006, kPropTimeOrder = 775, kDesignatorTime = 0x6009;
constexpr uint16_t kFormatExtraEntry = 307, kPaletteShow = 305, kPaletteHide = 306;
constexpr uint16_t kPropStyleFirst = 143, kDesignatorStyleFirst = 0x2801, kPropStyleNinth = 88,
                   kDesignatorStyleNinth = 0x2809;
constexpr int kTextBytes = 256;
constexpr uint16_t kFrameModeOne = 1;
// The icon-bar manager's enumeration of its icon sets.
constexpr UINT kIconSetsBegin = 1044, kIconSetsMore = 1045, kIconSetsNext = 1046, kIconSetName = 1096;
constexpr int kIconSetNameBytes = 128;
constexpr uint16_t kFaceBlockSizes[] = {8192, 6144, 4096, 2048};

int Fail(int16_t code) {
  SetError(code);
  ReportError();
  return code;
}

std::string ResourceString(uint16_t id) {
  char text[kTextBytes] = "";
  if (LoadString(ResourceModule(), id, text, sizeof text) <= 0) return std::string();
  return text;
}

// The text id an entry shows: the international date and time entries stand
// for one of four orders, chosen by the current settings.
uint16_t EntryTextId(uint16_t id) {
  auto order = [](uint16_t property, uint16_t designator) {
    uint16_t word = 0;
    PropertyGet(property, designator, &word, sizeof word);
    return static_cast<uint16_t>(word & 0xFF) & 3;
  };
  switch (id) {
    case 51: return static_cast<uint16_t>(78 + order(kPropDateOrder, kDesignatorDate));
    case 52: return static_cast<uint16_t>(86 + order(kPropDateOrder, kDesignatorDate));
    case 55: return static_cast<uint16_t>(82 + order(kPropTimeOrder, kDesignatorTime));
    case 56: return static_cast<uint16_t>(90 + order(kPropTimeOrder, kDesignatorTime));
    default: return id;
  }
}

bool Shown(int n) {
  if (!NumFormatIsListed(n)) return false;
  if (FrameModeWord() != kFrameModeOne) return true;
  const std::string t = ResourceString(EntryTextId(NumFormatKind(n)));
  return t.empty() || (t[0] != '#' && t[0] != '/');
}

void Add(StatusListData* list, const std::string& text, uint16_t extra) {
  list->texts.push_back(text);
  list->extra.push_back(extra);
}

}  // namespace

void StatusListFree(StatusListData* list) { delete list; }

int StatusFormatListFill(StatusListData** list, int16_t* current, int flag) {
  StatusListFree(*list);
  *list = new StatusListData;
  uint16_t word = 0xFFFF;
  PropertyGet(kPropFormatIndex, kDesignatorFormat, &word, sizeof word);
  const int index = static_cast<int16_t>(word);
  *current = -1;
  if (NumFormatListLoad() != 0) return -1;
  const int count = NumFormatListCount();
  for (int n = 0; n < count; ++n) {
    if (!Shown(n)) continue;
    const uint16_t id = EntryTextId(NumFormatKind(n));
    if (id == 0) continue;
    const std::string text = ResourceString(id);
    if (text.empty()) continue;
    if (n == index) *current = static_cast<int16_t>((*list)->Count());
    // Each entry carries the format's index in the whole list.
    Add(*list, text, static_cast<uint16_t>(n));
  }
  if (flag != 0) Add(*list, ResourceString(kFormatExtraEntry), 0xFFFF);
  return (*list)->Count();
}

int StatusStyleListFill(StatusListData** list) {
  StatusListFree(*list);
  *list = nullptr;
  for (int i = 0; i < kNamedStyles; ++i) {
    char text[kPropertyTextMax] = "";
    const uint16_t property = static_cast<uint16_t>(i < 8 ? kPropStyleFirst + i : kPropStyleNinth + (i - 8));
    const uint16_t designator = static_cast<uint16_t>(i < 8 ? kDesignatorStyleFirst + i : kDesignatorStyleNinth + (i - 8));
    if (PropertyGet(property, designator, text, sizeof text) != 0) {
      // Where the property service has no style family, the file's own
      // style block answers.
      text[0] = 0;
      NamedStyleGet(CurrentFile(), static_cast<unsigned>(i + 1), nullptr, text, nullptr);
    }
    if (text[0] == 0) continue;
    if (*list == nullptr) *list = new StatusListData;
    Add(*list, text, static_cast<uint16_t>(i + 1));
  }
  return *list != nullptr ? (*list)->Count() : 0;
}

int StatusIconSetListFill(StatusListData** list, int16_t* current, int flag) {
  StatusListFree(*list);
  *list = nullptr;
  *current = 0;
  const HWND manager = IconBarManagerWindow();
  if (manager == 0) return 0;
  *list = new StatusListData;
  SendMessage(manager, kIconSetsBegin, 0, 0);
  while (SendMessage(manager, kIconSetsMore, 0, 0) != 0) {
    const char* name = reinterpret_cast<const char*>(SendMessage(manager, kIconSetsNext, 0, 0));
    if (name == nullptr) break;
    char shown[kIconSetNameBytes] = "";
    if (SendMessage(manager, kIconSetName, sizeof shown, reinterpret_cast<LPARAM>(shown)) != 0 &&
        std::strcmp(shown, name) == 0)
      *current = static_cast<int16_t>((*list)->Count());
    Add(*list, name, 0);
  }
  if (flag != 0) {
    const HWND palette = IconPaletteWindow();
    Add(*list, ResourceString(palette != 0 && IsWindowVisible(palette) ? kPaletteHide : kPaletteShow), 0);
  }
  return (*list)->Count();
}

namespace {

int FaceListFill(StatusListData** list) {
  uint8_t* block = nullptr;
  int size = 0;
  for (uint16_t s : kFaceBlockSizes) {
    block = static_cast<uint8_t*>(DlgBlockAlloc(s));
    if (block != nullptr) {
      size = s;
      break;
    }
  }
  if (block == nullptr) return -1;
  const int used = PrinterFaceList(block, size);
  if (used <= 0) {
    DlgBlockFree(block);
    return -1;
  }
  StatusListFree(*list);
  *list = new StatusListData;
  for (int at = 0; at + 2 < used;) {
    const char* name = reinterpret_cast<const char*>(block + at + 2);
    const size_t n = strnlen(name, static_cast<size_t>(used - at - 2));
    if (n == 0) break;
    Add(*list, std::string(name, n), static_cast<uint16_t>(block[at] | (block[at + 1] << 8)));
    at += 2 + static_cast<int>(n) + 1;
  }
  DlgBlockFree(block);
  // By name, case counting, as the list shows them.
  std::vector<size_t> order((*list)->texts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return std::strcmp((*list)->texts[a].c_str(), (*list)->texts[b].c_str()) < 0; });
  StatusListData sorted;
  for (size_t k : order) Add(&sorted, (*list)->texts[k], (*list)->extra[k]);
  **list = sorted;
  return (*list)->Count();
}

}  // namespace

int StatusListFill(uint16_t type, StatusListData** list, char** block, int16_t* count, int16_t* current, int flag) {
  int16_t ignored = 0;
  if (current == nullptr) current = &ignored;
  if (list == nullptr || count == nullptr) return 0;
  switch (type) {
    case 0: {
      const int n = StatusFormatListFill(list, current, flag);
      if (n < 0) {
        *count = 0;
        return Fail(kErrNoMemory);
      }
      *count = static_cast<int16_t>(n);
      if (*current < 0) *current = 0;
      return 0;
    }
    case 1: {
      if (block == nullptr) return 0;
      if (*block != nullptr) DlgBlockFree(*block);
      *block = static_cast<char*>(DlgBlockAlloc(kSbDecimalsCount * kSbDecimalsText));
      if (*block == nullptr) {
        *count = 0;
        return Fail(kErrNoMemory);
      }
      std::memset(*block, 0, kSbDecimalsCount * kSbDecimalsText);
      for (int i = 0; i < kSbDecimalsCount; ++i)
        std::snprintf(*block + kSbDecimalsText * i, kSbDecimalsText, "%d", i);
      *count = kSbDecimalsCount;
      return 0;
    }
    case 2:
      *count = static_cast<int16_t>(StatusStyleListFill(list));
      return 0;
    case 4: {
      const int n = FaceListFill(list);
      if (n < 0) {
        *count = 0;
        return Fail(kErrNoMemory);
      }
      *count = static_cast<int16_t>(n);
      return 0;
    }
    case 10:
      *count = static_cast<int16_t>(StatusIconSetListFill(list, current, flag));
      return 0;
    default:
      return 0;
  }
}
