// The entry lists of the status bar's selectors: number formats, decimal
// places, named styles, font faces and icon sets, built when a selector is
// opened, with the entry that stands for the current value.
#include <win/resource.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addinprop.h"
#include "attrstore.h"
#include "dlgmgr.h"
#include "error.h"
#include "fmtfont.h"
#include "itemblock.h"
#include "nflist.h"
#include "openfile.h"
#include "statusbar.h"
#include "view.h"
#include "wincontext.h"

namespace {

// Fills the lists that a status bar selector shows when it opens. StatusListFill takes a selector
// type and passes it to the matching filler, then turns a negative result into a reported error
// and a count of 0. The fillers build an ItemBlock whose entries carry text and, for some types, a
// number or two bytes of data; the decimal places use a plain block of fixed-size cells instead.
// Current positions are counted in list entries, not in the numbering of the source, because
// hidden or nameless items are left out.
constexpr int16_t kErrNoMemory = -1;
constexpr uint16_t kPropFormatIndex = 833, kDesignatorFormat = 0x6000;
constexpr uint16_t kPropDateOrder = 773, kDesignatorDate = 0x6006, kPropTimeOrder = 775, kDesignatorTime = 0x6009;
constexpr uint16_t kFormatExtraEntry = 307, kPaletteShow = 305, kPaletteHide = 306;
// The names of named styles 1-8 and 9-16, the designator's index telling
// the style (from 0).
constexpr uint16_t kPropStyleNameFirst = 135, kPropStyleNameNinth = 80, kDesignatorStyleName = 0x2800;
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

// An id without a string gives an empty text, which the format list takes as a reason to leave the
// entry out. Longer strings are cut to fit kTextBytes with the closing zero.
std::string ResourceString(uint16_t id) {
  char text[kTextBytes] = "";
  if (LoadString(ResourceModule(), id, text, sizeof text) <= 0) return std::string();
  return text;
}

// The text id an entry shows: the international date and time entries stand
// for one of four orders, chosen by the current settings.
uint16_t EntryTextId(uint16_t id) {
  // The word starts at 0, so order 0 applies if the read stores nothing. Only the low byte counts,
  // and the mask keeps it within 0 to 3: a word of 0x0102 gives order 2, and entry 51 then shows
  // text 80.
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

// In frame mode one, formats whose text begins with '#' or '/' are hidden as well. An empty text
// passes here and is dropped later by StatusFormatListFill.
bool Shown(int n) {
  if (!NumFormatIsListed(n)) return false;
  if (FrameModeWord() != kFrameModeOne) return true;
  const std::string t = ResourceString(EntryTextId(NumFormatKind(n)));
  return t.empty() || (t[0] != '#' && t[0] != '/');
}

// Appends a text; its index, or -1 when memory ran out (the list is gone
// then and the error reported).
int Add(ItemBlock** list, const std::string& text) { return ItemBlockAppend(list, text.c_str(), nullptr, true); }

}  // namespace

int StatusFormatListFill(ItemBlock** list, int16_t* current, int flag) {
  if (ItemBlockCreate(list, 0, true) != 0) return -1;
  // 0xFFFF becomes index -1, which matches no format, so *current stays -1 unless the property
  // names a listed one. StatusListFill turns that -1 into entry 0.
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
    // The count before the append is the position the new entry will get. If two of the formats 0
    // to 4 are left out, format 5 lands at position 3 while its data still says 5.
    if (n == index) *current = static_cast<int16_t>(ItemBlockCount(*list));
    const int at = Add(list, text);
    if (at < 0) return -1;
    // Each entry carries the format's index in the whole list.
    ItemBlockSetData(*list, at, static_cast<uint32_t>(n));
  }
  if (flag != 0) {
    const int at = Add(list, ResourceString(kFormatExtraEntry));
    if (at < 0) return -1;
    // 0xFFFF tells the extra entry apart from the format entries, whose data is an index into the
    // whole list.
    ItemBlockSetData(*list, at, 0xFFFF);
  }
  return ItemBlockCount(*list);
}

int StatusStyleListFill(ItemBlock** list) {
  ItemBlockReset(list, false);
  for (int i = 0; i < kNamedStyles; ++i) {
    char text[kPropertyTextMax] = "";
    // The property numbers come in two runs while the designator simply counts on. For i = 9 this
    // gives property 81 and designator 0x2809, and the entry's data becomes 10.
    const uint16_t property = static_cast<uint16_t>(i < 8 ? kPropStyleNameFirst + i : kPropStyleNameNinth + (i - 8));
    if (PropertyGet(property, static_cast<uint16_t>(kDesignatorStyleName + i), text, sizeof text) != 0) text[0] = 0;
    // Unnamed styles are skipped, so a position in the list does not tell the style; the data,
    // counted from 1, does.
    if (text[0] == 0) continue;
    if (*list == nullptr && ItemBlockCreate(list, 0, true) != 0) return 0;
    const int at = Add(list, text);
    if (at < 0) return 0;
    ItemBlockSetData(*list, at, static_cast<uint32_t>(i + 1));
  }
  return ItemBlockCount(*list);
}

int StatusIconSetListFill(ItemBlock** list, int16_t* current, int flag) {
  ItemBlockReset(list, false);
  *current = 0;
  const HWND manager = IconBarManagerWindow();
  if (manager == 0) return 0;
  if (ItemBlockCreate(list, 0, true) != 0) return 0;
  // The manager keeps the place in the enumeration, so the begin message has to come before the
  // first question for more.
  SendMessage(manager, kIconSetsBegin, 0, 0);
  while (SendMessage(manager, kIconSetsMore, 0, 0) != 0) {
    const char* name = reinterpret_cast<const char*>(SendMessage(manager, kIconSetsNext, 0, 0));
    if (name == nullptr) break;
    char shown[kIconSetNameBytes] = "";
    // The manager's own set name decides the current entry. It is compared before the append,
    // while the count still equals the position this name will take; without a match *current
    // stays 0.
    if (SendMessage(manager, kIconSetName, sizeof shown, reinterpret_cast<LPARAM>(shown)) != 0 &&
        std::strcmp(shown, name) == 0)
      *current = static_cast<int16_t>(ItemBlockCount(*list));
    if (Add(list, name) < 0) return 0;
  }
  if (flag != 0) {
    const HWND palette = IconPaletteWindow();
    // The last entry is a command, not an icon set, and its text offers the opposite of the
    // palette's present state: hide when it is visible, show when it is hidden or does not exist.
    if (Add(list, ResourceString(palette != 0 && IsWindowVisible(palette) ? kPaletteHide : kPaletteShow)) < 0)
      return 0;
  }
  return ItemBlockCount(*list);
}

namespace {

int FaceListFill(ItemBlock** list) {
  uint8_t* block = nullptr;
  int size = 0;
  // Sizes are tried from the largest down, so a shortage of memory shortens the face list before
  // it prevents it.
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
  struct Face {
    std::string name;
    uint8_t bytes[2];
  };
  std::vector<Face> faces;
  // A record is two bytes, the name and its closing zero. "Arial" takes 2 + 5 + 1 = 8 bytes, so
  // the next record starts 8 further on. The length search is bounded by the used bytes, and an
  // empty name ends the walk.
  for (int at = 0; at + 2 < used;) {
    const char* name = reinterpret_cast<const char*>(block + at + 2);
    const size_t n = strnlen(name, static_cast<size_t>(used - at - 2));
    if (n == 0) break;
    faces.push_back({std::string(name, n), {block[at], block[at + 1]}});
    at += 2 + static_cast<int>(n) + 1;
  }
  // The names and byte pairs were copied into the vector, so nothing points into the block any
  // more.
  DlgBlockFree(block);
  // By name, case counting, as the list shows them.
  std::stable_sort(faces.begin(), faces.end(),
                   [](const Face& a, const Face& b) { return std::strcmp(a.name.c_str(), b.name.c_str()) < 0; });
  if (ItemBlockCreate(list, 2, true) != 0) return -1;
  for (const Face& f : faces) {
    const int at = Add(list, f.name);
    if (at < 0) return -1;
    // The two bytes that stood before the name travel with the entry as its payload, so they still
    // belong to the right face after sorting.
    ItemBlockPayloadSet(*list, 2, at, f.bytes);
  }
  return ItemBlockCount(*list);
}

}  // namespace

// A null current is allowed and goes to a local that is thrown away. Without a list or count
// pointer nothing is done, and an unlisted type returns 0 with the count untouched.
int StatusListFill(uint16_t type, ItemBlock** list, char** block, int16_t* count, int16_t* current, int flag) {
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
      // The caller's pointer must be null or hold a block from DlgBlockAlloc, since a block left
      // from an earlier opening is freed here. The new one belongs to the caller.
      if (*block != nullptr) DlgBlockFree(*block);
      *block = static_cast<char*>(DlgBlockAlloc(kSbDecimalsCount * kSbDecimalsText));
      if (*block == nullptr) {
        *count = 0;
        return Fail(kErrNoMemory);
      }
      // Text i starts at kSbDecimalsText * i, so a reader finds it by multiplication and not by
      // walking the strings.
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
