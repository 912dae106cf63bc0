// Filling a command dialog's controls from their sources, one item record
// per bound control, through one scratch buffer per load; and handing a
// dialog's controls to its command.
#include <array>
#include <cstdio>
#include <cstring>

#include "addinprop.h"
#include "commands.h"
#include "dlgitems.h"
#include "dlgmgr.h"
#include "error.h"
#include "ifstart.h"
#include "openfile.h"
#include "settings.h"
#include "statusbar.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr int16_t kErrGeneral = -1;
// Answered by a property that has no value at present. The readers do not treat it as a failure,
// so the load goes on with the next items.
constexpr int kPropNotAvailable = 9222;
// An answer of the whole word, with all bits set. It has to be ruled out before single answer bits
// such as kAnswerRange or kAnswerRebuild are tested, because it contains them too.
constexpr uint16_t kAnswerLeave = 0xFFFF;
constexpr uint16_t kAnswerMarked = 1;
constexpr uint16_t kAnswerRange = 0x100;
constexpr uint16_t kAnswerRebuild = 0x400;
constexpr uint16_t kFlagsText = 0x200;
constexpr uint16_t kFlagsTextWide = 0x400;
constexpr uint16_t kFlagsList = 1;
constexpr uint16_t kFlagsApply = 4;
constexpr uint16_t kFlagsRelease = 8;
constexpr uint16_t kFlagsListText = 2;
constexpr uint16_t kFlagsSkipEmptyTest = 16;
constexpr uint16_t kAnswerEmpty = 2048;
constexpr uint16_t kMsgItemSkip = 4;
constexpr uint16_t kMsgDialogCommand = 3;
constexpr uint16_t kNoFileName = 3387;
constexpr uint16_t kPropFileIds = 1305, kDesFileIds = 0x8010;
constexpr uint16_t kPropListPrepared = 1293, kDesListPrepared = 0x8004;
constexpr uint16_t kDesSelecting = 0x8202;
constexpr uint16_t kPropEntryText = 1281, kDesEntryText = 0x8200;
constexpr uint16_t kPropEngineExit = 160, kDesEngineExit = 0x2805;
constexpr uint16_t kClassPushButton = 13;
constexpr int kFileNameBytes = 157;
constexpr int kStringBytes = 256;

// Module state passed from a reader to the following shower.
struct LoadState {
  uint16_t* initialKey = nullptr;
  bool show = true;
  bool mark = false;
};
LoadState g_load;

// A property source packs the property in its high word and the designator in its low word:
// 0x03046611 is property 772 with designator 0x6611. Constant and system sources use the low word
// as a code.
uint16_t DesignatorOf(uint32_t source) { return static_cast<uint16_t>(source & 0xFFFF); }
uint16_t PropertyOf(uint32_t source) { return static_cast<uint16_t>(source >> 16); }
uint16_t CodeOf(uint32_t source) { return static_cast<uint16_t>(source & 0xFFFF); }
uint8_t KindOf(const DlgItemRecord* item) { return item->kind & kItemKindMask; }
uint8_t ClassOf(const DlgItemRecord* item) { return item->kind & kItemClassMask; }
bool IsList(uint8_t kind) { return kind == kItemList || kind == kItemCombo; }
bool IsNumber(uint8_t kind) { return kind == kItemButton || kind == kItemIndex || kind == kItemDropIndex; }

uint16_t Word(const void* at) {
  uint16_t w;
  std::memcpy(&w, at, 2);
  return w;
}
void PutWord(void* at, uint16_t w) { std::memcpy(at, &w, 2); }

uint8_t* BlockBase(const DlgHeader* dialog, uint16_t* size) { return DefinitionBlockOf(dialog, size); }

DlgControl* ControlOf(DlgHeader* dialog, const DlgItemRecord* item) {
  return DlgElementAt(dialog, item->control);
}
HWND OwnerOf(DlgHeader* dialog) {
  return ContextWindow(static_cast<WindowContext*>(FarRefNear(dialog->context)));
}
int32_t Send(DlgHeader* dialog, DlgControl* c, uint16_t message, uint16_t wParam, LPARAM lParam) {
  return DlgSend(c, OwnerOf(dialog), message, 0, wParam, lParam);
}
int16_t ContextWord() { return static_cast<int16_t>(FrameModeWord()); }

// Records the error and hands the code back, so a failing step can be left with one return
// statement.
int Failed(int code) {
  SetError(static_cast<int16_t>(code));
  return code;
}

// ------------------------------------------------------------- the kept list

// A property list: the list record and its three 513-byte texts.
PropListRecord* ListNew() {
  auto* rec = static_cast<PropListRecord*>(DlgBlockAlloc(sizeof(PropListRecord)));
  if (rec == nullptr) return nullptr;
  rec->item = static_cast<char*>(DlgBlockAlloc(kItemTextBytes));
  rec->second = static_cast<char*>(DlgBlockAlloc(kItemTextBytes));
  rec->flag = static_cast<uint8_t*>(DlgBlockAlloc(kItemTextBytes));
  if (rec->item == nullptr || rec->second == nullptr || rec->flag == nullptr) {
    DlgBlockFree(rec->item);
    DlgBlockFree(rec->second);
    DlgBlockFree(rec->flag);
    DlgBlockFree(rec);
    return nullptr;
  }
  return rec;
}
void ListFreeBlocks(PropListRecord* rec) {
  if (rec == nullptr) return;
  DlgBlockFree(rec->item);
  DlgBlockFree(rec->second);
  DlgBlockFree(rec->flag);
  // The far reference is withdrawn before the record is freed, so that no reference leads to a
  // block that is gone.
  FarRefForget(rec);
  DlgBlockFree(rec);
}
PropListRecord* KeptList(const DlgItemRecord* item) {
  return static_cast<PropListRecord*>(FarRefNear(item->kept));
}

// Releases an item's kept data: a property list through its property.
void KeptRelease(DlgItemRecord* item) {
  void* kept = FarRefNear(item->kept);
  if (kept != nullptr) {
    if (ClassOf(item) == kSourceProperty && IsList(KindOf(item))) {
      auto* rec = static_cast<PropListRecord*>(kept);
      uint16_t flags = kFlagsRelease;
      // The property is called with the release flag while the record is still whole, since the
      // list in it came from the property. An error here is recorded, but the blocks are freed all
      // the same.
      const int e = PropertyDispatch(PropertyOf(item->source), DesignatorOf(item->source), rec, &flags,
                                     ContextWord());
      if (e != 0) SetError(static_cast<int16_t>(e));
      ListFreeBlocks(rec);
    } else {
      FarRefForget(kept);
      DlgBlockFree(kept);
    }
  }
  // With the reference at 0 a second release finds nothing to free. A reload and the end of the
  // dialog can therefore both call this.
  item->kept = 0;
}

// ------------------------------------------------------------- readers

// The nine option properties whose stored value 0-7 is shown in another
// order.
struct PropPair {
  uint16_t property, designator;
};
constexpr PropPair kMappedPairs[] = {{772, 0x6611}, {769, 0x660E}, {770, 0x660F}, {898, 0x6800}, {899, 0x6800},
                                     {617, 0x5800}, {897, 0x6800}, {773, 0x6613}, {771, 0x6610}};
constexpr uint16_t kValueMap[8] = {0, 4, 3, 5, 2, 7, 6, 1};

// The answer of a property read: 0 or -1; the flags decide "show" and
// "mark".
int PropertyAnswer(int e, uint16_t flags) {
  if (e != 0 && e != kPropNotAvailable) return Failed(kErrGeneral);
  if (flags == kAnswerLeave) g_load.show = false;
  else if (flags == kAnswerMarked) g_load.mark = true;
  return 0;
}

// Leaves the property's value as a word at the start of the buffer, where ShowValue picks it up.
int ReadPropertyNumber(const DlgItemRecord* item, uint8_t* buffer) {
  const uint16_t property = PropertyOf(item->source), designator = DesignatorOf(item->source);
  uint16_t flags = 0;
  const int e = PropertyDispatch(property, designator, buffer, &flags, ContextWord(), kItemBufferBytes);
  if (const int r = PropertyAnswer(e, flags); r != 0) return r;
  for (const PropPair& p : kMappedPairs)
    if (p.property == property && p.designator == designator) {
      const uint16_t v = Word(buffer);
      // Only 0 to 7 have a place in the map; a larger word is left as read. A stored 1 becomes 4,
      // and a stored 7 becomes 1.
      if (v < 8) PutWord(buffer, kValueMap[v]);
      break;
    }
  return 0;
}

bool FirstControlOf(DlgHeader* dialog, const DlgControl* control) {
  int count = 0;
  DlgControl* top = DlgTopElements(dialog, &count);
  return top != nullptr && count > 0 && top == control;
}

// The number family's attribute kinds (3 to 7) answer a cell attribute as
// the attribute layer's word; asked for text, the word is written as its
// decimal text, and -1 (the cells differ, or no value) as an empty text.
// The four attribute words the family tells as numbers come as text already.
constexpr uint16_t kFamilyNumber = 5;
constexpr uint16_t kKindAttrFirst = 3;
// The top four bits of the designator are the family and the next three the kind. 0x5800 is family
// 5, kind 4, so its answer is a word; 0x5200 is family 5, kind 1, and its answer is taken as text.
bool AttrWordAnswer(uint16_t property, uint16_t designator) {
  const uint16_t number = property & 0x0FFF;
  if ((designator >> 12) != kFamilyNumber || ((designator >> 9) & 7) < kKindAttrFirst) return false;
  return !((number >= 623 && number <= 625) || number == 634);
}
// The word is read out first because the text is written over it in the same buffer. 12 becomes
// "12"; 0xFFFF reads as -1 and leaves an empty text, as does any other negative value.
void AttrWordAsText(uint8_t* buffer) {
  const int16_t v = static_cast<int16_t>(Word(buffer));
  if (v < 0) buffer[0] = 0;
  else std::snprintf(reinterpret_cast<char*>(buffer), kItemBufferBytes, "%d", v);
}

// Reads a text and, for a range source on the dialog's first control, also decides which key the
// dialog starts with.
int ReadPropertyText(DlgHeader* dialog, const DlgItemRecord* item, uint8_t* buffer) {
  const uint16_t property = PropertyOf(item->source), designator = DesignatorOf(item->source);
  DlgControl* c = ControlOf(dialog, item);
  uint16_t flags = kFlagsText;
  if (c != nullptr && (Word(reinterpret_cast<const uint8_t*>(c) + 42) & 0x10) != 0) flags |= kFlagsTextWide;
  const bool exitWord = property == kPropEngineExit && designator == kDesEngineExit;
  // The exit switch is off for this one property while it is read. It is set again before the
  // answer is examined, so the early return on an error cannot leave it off.
  if (exitWord) EngineExitSet(0);
  const int e = PropertyDispatch(property, designator, buffer, &flags, ContextWord(), kItemBufferBytes);
  if (exitWord) EngineExitSet(1);
  if (const int r = PropertyAnswer(e, flags); r != 0) return r;
  if (flags != kAnswerLeave && AttrWordAnswer(property, designator)) AttrWordAsText(buffer);
  const bool rangeClass = (designator >= 0x3000 && designator <= 0x3FFF) || (designator >= 0x7000 && designator <= 0x7FFF);
  // A marked range text needs three things: the control is to be shown, the property set the range
  // bit, and the designator lies in 0x3000 to 0x3FFF or 0x7000 to 0x7FFF.
  if (flags != kAnswerLeave && (flags & kAnswerRange) != 0 && rangeClass && c != nullptr) {
    c->flags = static_cast<uint16_t>(c->flags | 0x0001);   // marked: byte 6 bit 0
    // Only the first top element may set the start key, and only in a full load, as DlgItemLoad
    // passes a null initialKey.
    if (FirstControlOf(dialog, c) && g_load.initialKey != nullptr) {
      // The dialog's default control: the control list's entry at the
      // position the bound control's byte 24 gives.
      bool enter = false;
      const uint8_t* raw = reinterpret_cast<const uint8_t*>(c);
      if ((raw[42] & 0x20) == 0) {
        uint16_t size = 0;
        uint8_t* base = BlockBase(dialog, &size);
        const uint16_t list = dialog->tabGroups;
        // The list holds one word per position. With the list at 300 and byte 24 equal to 2, the
        // entry is the word at 304.
        const uint32_t at = static_cast<uint32_t>(list) + 2u * raw[24];
        if (base != nullptr && list != 0 && at + 2 <= size) {
          DlgControl* d = DlgElementAt(dialog, DefWord(base, size, at));
          // Enter is chosen only if the entry is a push button with bit 0 of its byte 38 set. Any
          // check that fails on the way leaves the key as Tab.
          enter = d != nullptr && d->classNumber == kClassPushButton &&
                  (reinterpret_cast<const uint8_t*>(d)[38] & 0x01) != 0;
        }
      }
      *g_load.initialKey = enter ? kInitialKeyEnter : kInitialKeyTab;
    }
  }
  return 0;
}

// The list of an earlier load is released first, so loading an item again does not leave the old
// record behind. The new record is tied to the item only once the property has filled it; before
// that a failure frees it directly.
int ReadPropertyList(DlgItemRecord* item) {
  KeptRelease(item);
  PropListRecord* rec = ListNew();
  if (rec == nullptr) return Failed(kErrGeneral);
  uint16_t flags = kFlagsList;
  const int e = PropertyDispatch(PropertyOf(item->source), DesignatorOf(item->source), rec, &flags,
                                 ContextWord());
  if (e != 0 && e != kPropNotAvailable) {
    ListFreeBlocks(rec);
    return Failed(kErrGeneral);
  }
  item->kept = FarRefOf(rec);
  if (flags == kAnswerLeave) g_load.show = false;
  return 0;
}

// The recent-files count, at most 5 (a larger setting is written back).
void RecentFilesCountText(char* buffer) {
  int16_t n = IniGetInt("FILES", "recfiles", 6);
  if (n > 5) {
    n = 5;
    IniPutInt("FILES", "recfiles", 5);
  }
  std::snprintf(buffer, kItemBufferBytes, "%d", n);
}

constexpr uint16_t kConstErrorText = 8;
constexpr uint16_t kConstRecentFiles = 39;

int ReadConstantText(DlgHeader* dialog, const DlgItemRecord* item, uint8_t* buffer) {
  char* text = reinterpret_cast<char*>(buffer);
  // The item's mode is tested before its source, so an error-text item ignores whatever code it
  // carries.
  if (item->mode == kConstErrorText) {
    char message[512];
    ErrorMessageTextBuild(message);
    std::snprintf(text, kItemBufferBytes, "%s", message);
    return 0;
  }
  const uint16_t code = CodeOf(item->source);
  if (code == kConstRecentFiles) {
    RecentFilesCountText(text);
    return 0;
  }
  // A literal text of the dialog block.
  uint16_t size = 0;
  const uint8_t* base = BlockBase(dialog, &size);
  text[0] = 0;
  if (base == nullptr || code == 0 || code >= size) return 0;
  // The length stops at the text's zero, at the end of the block or one short of the buffer,
  // whichever comes first. That leaves room for the closing zero even if the text in the block has
  // none.
  size_t n = 0;
  while (code + n < size && base[code + n] != 0 && n + 1 < kItemBufferBytes) ++n;
  std::memcpy(text, base + code, n);
  text[n] = 0;
  return 0;
}

constexpr uint16_t kConstStatusBar = 37, kConstPanelShown = 38;

// The code is itself the value unless it is one of the listed ones, so a constant item with code 5
// simply yields 5.
int ReadConstantNumber(const DlgItemRecord* item, uint8_t* buffer) {
  const uint16_t code = CodeOf(item->source);
  uint16_t v = code;
  switch (code) {
    case kConstStatusBar: v = static_cast<uint16_t>(StatusBarStateGet()); break;
    case kConstPanelShown: v = ControlPanelIsShown() != 0 ? 1 : 0; break;
    case 50: case 52: case 53: case 54: case 55: case 56:
      // The current object's position in the partner list: no list keeps
      // those objects here, so there is no value.
      g_load.show = false;
      v = 0xFFFF;
      break;
    default: break;
  }
  PutWord(buffer, v);
  return 0;
}

// Fixed lists by code: {code, count, first value, or the values}.
struct FixedList {
  uint16_t code;
  std::initializer_list<uint16_t> values;
};
const FixedList kFixedLists[] = {
    {1, {4, 5, 6, 7, 8, 9, 10, 3}},
    {2, {0, 1, 2, 3, 4, 5}},
    {3, {1, 2, 3}},
    {4, {1, 2, 3, 4, 5}},
    {6, {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46}},
    {7, {72, 73, 74, 75, 76}},
    {8, {94, 95, 96, 97, 98, 99, 100, 101}},
    {9, {102, 103}},
    {10, {78, 79, 80, 81}},
    {11, {82, 83, 84, 85}},
    {12, {104, 105}},
    {13, {106, 107}},
    {14, {108, 109}},
    {15, {110, 111, 112, 113, 114}},
    {21, {1, 2, 3, 4, 5, 6, 7, 8}},
    {23, {115, 116, 117, 118}},
    {24, {119, 120, 121}},
    {25, {126, 127, 128, 129, 130, 131}},
    {26, {113, 114, 111}},
    {30, {0, 1, 2, 3, 4, 5, 6, 7}},
    {31, {0, 1, 2, 3, 4, 5, 6, 7}},
    {32, {0, 1, 2, 3}},
    {33, {132, 133}},
    {34, {136, 137, 138, 139, 140}},
    {35, {141, 142, 143, 144}},
    {41, {0, 999, 900, 2700, 450}},
    {45, {134, 135}},
    {47, {152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165}},
    {48, {332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342}},
    // The shared 13-entry table: the names of the plain number formats, in
    // the order of their selectors (the number-format dialog's list).
    {57, {440, 441, 442, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452}},
    {58, {346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 369, 360, 361, 362, 363, 364}},
    {60, {57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 400, 401, 402, 403, 404, 405, 406,
          407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426,
          427, 428}},
    {61, {48, 49, 50, 51, 52}},
    {62, {53, 54, 55, 56}},
    {64, {16, 10, 22, 14, 6, 18}},
    {16, {0}}, {29, {0}}, {43, {0}}, {49, {0}}, {51, {0}}, {59, {0}},
};
// Lists whose entries are positions: only the count is given.
constexpr uint16_t kCountOnly[][2] = {{40, 16}, {42, 25}};

// Writes the count as the first word and the values after it. Code 64 puts 6 at byte 0, 16 at byte
// 2, 10 at byte 4 and so on up to 18 at byte 12. An unknown code leaves the count 0, which empties
// the control and adds nothing.
int ReadFixedList(const DlgItemRecord* item, uint8_t* buffer) {
  const uint16_t code = CodeOf(item->source);
  PutWord(buffer, 0);
  for (const FixedList& f : kFixedLists)
    if (f.code == code) {
      PutWord(buffer, static_cast<uint16_t>(f.values.size()));
      int i = 0;
      for (uint16_t v : f.values) PutWord(buffer + 2 + 2 * i++, v);
      return 0;
    }
  // These codes get a count with no values behind it, so a shower must not use the words that
  // follow.
  for (const auto& c : kCountOnly)
    if (c[0] == code) PutWord(buffer, c[1]);
  return 0;
}

// Code 9 folds two option properties into one position; other codes give 0. Kind 48 or 52 gives 0,
// kind 51 with number 315 gives 3, and a pair that is not listed gives -1, stored as 0xFFFF.
int ReadSystemNumber(const DlgItemRecord* item, uint8_t* buffer) {
  const uint16_t code = CodeOf(item->source);
  int16_t v = 0;
  if (code == 9) {
    // Both buffers start as zeros and the results of the reads are not looked at. If neither read
    // writes anything, kind is 0 and the value stays -1.
    uint8_t kindBuf[kPropertyTextMax] = {};
    uint8_t numberBuf[kPropertyTextMax] = {};
    uint16_t s1 = 0, s2 = 0;
    PropertyDispatch(616, 0x5800, kindBuf, &s1, ContextWord());
    PropertyDispatch(775, 0x6617, numberBuf, &s2, ContextWord());
    const uint16_t kind = Word(kindBuf), number = Word(numberBuf);
    v = -1;
    if (kind == 48 || kind == 52) v = 0;
    else if (kind == 51) {
      switch (number) {
        case 80: v = 1; break;
        case 133: v = 4; break;
        case 315: v = 3; break;
        case 800: v = 2; break;
        default: v = -1; break;
      }
    }
  }
  PutWord(buffer, static_cast<uint16_t>(v));
  return 0;
}

int ReadValue(DlgHeader* dialog, DlgItemRecord* item, uint8_t* buffer) {
  const uint8_t kind = KindOf(item);
  // Set again for each item, because a reader may have turned it off for the one before.
  g_load.show = true;
  if (kind < kItemButton || kind > kItemDropIndex) return 0;
  switch (ClassOf(item)) {
    case kSourceProperty:
      if (IsNumber(kind)) return ReadPropertyNumber(item, buffer);
      if (kind == kItemText) return ReadPropertyText(dialog, item, buffer);
      return ReadPropertyList(item);
    case kSourceConstant:
      if (IsNumber(kind)) return ReadConstantNumber(item, buffer);
      if (kind == kItemText) return ReadConstantText(dialog, item, buffer);
      return ReadFixedList(item, buffer);
    case kSourceSystem:
      if (IsNumber(kind)) return ReadSystemNumber(item, buffer);
      if (kind == kItemText) buffer[0] = 0;
      return 0;
    default:
      // The query assistant's items and the classes that read nothing.
      g_load.show = false;
      return 0;
  }
}

// ------------------------------------------------------------- showers

int ShowButtons(DlgHeader* dialog, int index, int left, const uint8_t* buffer) {
  DlgItemRecord* item = DlgItemAt(dialog, index);
  const uint16_t value = Word(buffer);
  if ((item->mode & kButtonRadio) != 0) {
    for (int i = index; i < index + left; ++i) {
      DlgItemRecord* r = DlgItemAt(dialog, i);
      if (r == nullptr) break;
      // A button belongs to the group if it is a radio button with the same source class and the
      // same source. Members need not be neighbours; other items between them are passed over.
      if (KindOf(r) != kItemButton || (r->mode & kButtonRadio) == 0 || ClassOf(r) != ClassOf(item) ||
          r->source != item->source)
        continue;
      DlgControl* c = ControlOf(dialog, r);
      if (c == nullptr) continue;
      // The low seven bits of the mode are the value a button stands for. With buttons for 0, 1
      // and 2 and a value of 1, the checks sent are 0, 1 and 0, so the old choice is cleared as
      // well.
      const uint16_t mine = r->mode & 0x7F;
      const int32_t e = Send(dialog, c, kMsgSetCheck, mine == value ? 1 : 0, 0);
      if (e < 0 && e != kDlgHandled) return Failed(e);
    }
    return 0;
  }
  DlgControl* c = ControlOf(dialog, item);
  if (c == nullptr) return 0;
  uint32_t check = value;
  // The low six bits are a mask on the value: mask 4 checks the box for value 6 and clears it for
  // value 3.
  if ((item->mode & kButtonMask) != 0) check = ((item->mode & 0x3F) & value) != 0 ? 1 : 0;
  else if (item->mode == kButtonSourceWord) check = item->source;
  // The value goes out twice because a source taken as a whole has 32 bits: wParam gets the low 16
  // and lParam all of them.
  const int32_t e = Send(dialog, c, kMsgSetCheck, static_cast<uint16_t>(check), static_cast<LPARAM>(check));
  return e < 0 && e != kDlgHandled ? Failed(e) : 0;
}

int ShowText(DlgHeader* dialog, DlgItemRecord* item, uint8_t* buffer) {
  DlgControl* c = ControlOf(dialog, item);
  if (c == nullptr) return 0;
  char* text = reinterpret_cast<char*>(buffer);
  const uint16_t property = PropertyOf(item->source), designator = DesignatorOf(item->source);
  int32_t e;
  // These two sources are sent as a bare text pointer with kMsgSetText. Other texts travel in a
  // value block with their length. The text lies in the load's scratch buffer, which is freed when
  // the load ends.
  if (ClassOf(item) == kSourceProperty &&
      ((property == 65 && designator == 0x2A00) || (property == 161 && designator == 0x2800))) {
    e = Send(dialog, c, kMsgSetText, 0, reinterpret_cast<LPARAM>(text));
  } else {
    DlgValueBlock block{0, 0, text, static_cast<uint16_t>(std::strlen(text))};
    e = Send(dialog, c, kMsgSetValue, 0, reinterpret_cast<LPARAM>(&block));
  }
  return e < 0 && e != kDlgHandled ? Failed(e) : 0;
}

struct ListMessages {
  uint16_t add, empty, select;
};
ListMessages MessagesOf(uint8_t kind) {
  return kind == kItemList ? ListMessages{kMsgListAdd, kMsgListEmpty, kMsgListSelect}
                           : ListMessages{kMsgComboAdd, kMsgComboEmpty, kMsgComboSelect};
}

// A negative answer other than kDlgHandled is recorded and returned. Positive answers, such as the
// position of an added entry, count as success and come back as 0.
int SendChecked(DlgHeader* dialog, DlgControl* c, uint16_t message, uint16_t wParam, LPARAM lParam) {
  const int32_t e = Send(dialog, c, message, wParam, lParam);
  return e < 0 && e != kDlgHandled ? Failed(e) : 0;
}

// Adds the entries of a property list's chain to the control.
int AddChainEntries(DlgHeader* dialog, DlgItemRecord* item, DlgControl* c, PropListRecord* rec) {
  const ListMessages m = MessagesOf(KindOf(item));
  auto* chain = static_cast<ChainList*>(rec->list);
  const uint16_t count = ChainCountOf(chain);
  const bool files = PropertyOf(item->source) == kPropFileIds && DesignatorOf(item->source) == kDesFileIds;
  for (uint16_t i = 0; i < count; ++i) {
    char entry[kItemTextBytes] = {};
    // One byte is held back from the copy, and the array starts as zeros, so the entry ends in a
    // zero even at full length. A copy of 0 bytes ends the walk early.
    if (ChainItemCopy(chain, i, entry, sizeof entry - 1) == 0) break;
    if (files) {
      // For this source an entry is not a text: its first two bytes are a file id, which is turned
      // into a name here. If no name comes back, a text from the resources takes its place, so the
      // list keeps one line per id.
      int16_t id;
      std::memcpy(&id, entry, 2);
      char name[kItemTextBytes] = {};
      FileNameText(id, 1, 0, name, kFileNameBytes);
      if (name[0] == 0) StringResLoad(ResourceModule(), kNoFileName, name, kStringBytes);
      if (const int e = SendChecked(dialog, c, m.add, 0, reinterpret_cast<LPARAM>(name)); e != 0) return e;
    } else if (const int e = SendChecked(dialog, c, m.add, 0, reinterpret_cast<LPARAM>(entry)); e != 0) {
      return e;
    }
  }
  return 0;
}

// Shows the list that ReadPropertyList kept on the item, not the scratch buffer. The control is
// emptied first, so that loading it again does not double the entries.
int ShowPropertyList(DlgHeader* dialog, DlgItemRecord* item) {
  DlgControl* c = ControlOf(dialog, item);
  PropListRecord* rec = KeptList(item);
  if (c == nullptr || rec == nullptr) return 0;
  const ListMessages m = MessagesOf(KindOf(item));
  const uint16_t property = PropertyOf(item->source), designator = DesignatorOf(item->source);
  if (const int e = SendChecked(dialog, c, m.empty, 0, 0); e != 0) return e;
  const uint16_t prepare = property == kPropListPrepared && designator == kDesListPrepared ? 14 : 0;
  const int32_t p = Send(dialog, c, kMsgListPrepare, prepare, 0);
  // Stricter than SendChecked: here any answer but 0 and kDlgHandled fails, positive ones
  // included.
  if (p != 0 && p != kDlgHandled) return Failed(p);
  if (const int e = AddChainEntries(dialog, item, c, rec); e != 0) return e;
  if (designator == kDesSelecting && (property == 1285 || property == 1288 || property == 1289)) {
    const uint16_t style = Word(reinterpret_cast<const uint8_t*>(c) + 42);
    const char* current = reinterpret_cast<const char*>(rec->flag);
    // With one of these style bits and a current text in the record, the control searches for the
    // text and is then asked where its selection stands, and that position is selected. Otherwise
    // the first entry is selected.
    if ((style & 0x06) != 0 && current != nullptr && current[0] != 0) {
      Send(dialog, c, kMsgListFindText, 0xFFFF, reinterpret_cast<LPARAM>(current));
      const int32_t at = Send(dialog, c, kMsgListSelection, 0, 0);
      return SendChecked(dialog, c, kMsgListSelect, static_cast<uint16_t>(at), at);
    }
    return SendChecked(dialog, c, m.select, 0, 0);
  }
  return 0;
}

// The codes whose words go to the control as numbers. Codes 40 and 42 are not among them since
// they have no words, and the others name string resources.
bool ValueItems(uint16_t code) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 16: case 21: case 29: case 30: case 31: case 32: case 41: case 43:
    case 64:
      return true;
    default:
      return false;
  }
}

// The string resource of a chart choice mapped by the current value of the
// option it depends on.
uint16_t MappedChoice(uint16_t value) {
  struct Map {
    uint16_t value, property, designator;
    uint16_t ids[4];
  };
  static constexpr Map kMaps[] = {{51, 773, 0x6006, {78, 79, 80, 81}},
                                  {52, 773, 0x6006, {86, 87, 88, 89}},
                                  {55, 775, 0x6009, {82, 83, 84, 85}},
                                  {56, 775, 0x6009, {90, 91, 92, 93}}};
  for (const Map& m : kMaps)
    if (m.value == value) {
      uint8_t out[kPropertyTextMax] = {};
      uint16_t s = 0;
      PropertyDispatch(m.property, m.designator, out, &s, ContextWord());
      // The two low bits keep the index within the four ids. For value 51 and an option byte of 2
      // the answer is 80; if the property writes nothing the byte is 0 and the first id, 78, is
      // taken.
      return m.ids[out[0] & 3];
    }
  return value;
}

int ShowFixedList(DlgHeader* dialog, DlgItemRecord* item, const uint8_t* buffer) {
  DlgControl* c = ControlOf(dialog, item);
  if (c == nullptr) return 0;
  const ListMessages m = MessagesOf(KindOf(item));
  const uint16_t code = CodeOf(item->source);
  if (const int e = SendChecked(dialog, c, m.empty, 0, 0); e != 0) return e;
  if (code != 49 && code != 51 && code != 59) {
    const uint16_t prepare = code == 22 && item->unused == 0 ? 4 : 0;
    const int32_t p = Send(dialog, c, kMsgListPrepare, prepare, 0);
    if (p != 0 && p != kDlgHandled) return Failed(p);
  }
  const uint16_t count = Word(buffer);
  // The second test keeps word i, at bytes 2 + 2i and 3 + 2i, inside the buffer whatever count the
  // first word states.
  for (uint16_t i = 0; i < count && 2u + 2u * i + 2u <= kItemBufferBytes; ++i) {
    const uint16_t value = Word(buffer + 2 + 2 * i);
    int e = 0;
    if (ValueItems(code)) {
      e = SendChecked(dialog, c, m.add, 0, static_cast<LPARAM>(value));
    } else if (code == 40 || code == 42) {
      // The position itself is the entry, so code 40 with its count of 16 adds 0 to 15. The word
      // read above is not used here.
      e = SendChecked(dialog, c, m.add, 0, static_cast<LPARAM>(i));
    } else if (code == 22 || code == 49 || code == 51 || code == 59) {
      // The edit line's @function list and the RCDATA lists of the chart
      // gallery have no source in this program's resources.
      break;
    } else {
      char text[kStringBytes] = {};
      const uint16_t id = (code == 61 || code == 62) ? MappedChoice(value) : value;
      StringResLoad(ResourceModule(), id, text, kStringBytes);
      e = SendChecked(dialog, c, m.add, 0, reinterpret_cast<LPARAM>(text));
    }
    if (e != 0) return e;
  }
  return 0;
}

int ShowValue(DlgHeader* dialog, int index, int left, uint8_t* buffer) {
  DlgItemRecord* item = DlgItemAt(dialog, index);
  // Nothing is sent when the reader chose to leave the control alone, so what it displays stays.
  if (!g_load.show) return 0;
  DlgControl* c = ControlOf(dialog, item);
  if (c != nullptr && g_load.mark) c->flags = static_cast<uint16_t>(c->flags | 0x0001);
  // The mark belongs to the item just read and is used up here, so it cannot carry over to the
  // next control.
  g_load.mark = false;
  const uint16_t value = Word(buffer);
  switch (KindOf(item)) {
    case kItemButton: return ShowButtons(dialog, index, left, buffer);
    case kItemText: return ShowText(dialog, item, buffer);
    case kItemIndex:
      // The value is sent unsigned in wParam and sign-extended in lParam: 0xFFFF arrives as 65535
      // in the one and as -1 in the other.
      return c == nullptr ? 0 : SendChecked(dialog, c, kMsgListSelect, value, static_cast<int16_t>(value));
    case kItemDropIndex: {
      if (c == nullptr) return 0;
      const uint32_t style = c->styleA;
      // The whole style is compared, not single bits. A control with either of these two exact
      // styles gets the drop message, any other the combo message.
      if (style == 0x10000000 || style == 0x05000000)
        return SendChecked(dialog, c, kMsgDropSelect, 0, static_cast<int16_t>(value));
      return SendChecked(dialog, c, kMsgComboSelect, value, static_cast<int16_t>(value));
    }
    case kItemList:
    case kItemCombo:
      switch (ClassOf(item)) {
        case kSourceProperty: return ShowPropertyList(dialog, item);
        case kSourceConstant: return ShowFixedList(dialog, item, buffer);
        default: return 0;
      }
    default: return 0;
  }
}

// ------------------------------------------------------------- the walk

bool Skipped(DlgHeader* dialog, DlgItemRecord* item) {
  WindowContext* context = static_cast<WindowContext*>(FarRefNear(dialog->context));
  if (context != nullptr && context->procedure != nullptr &&
      ObjectProcCall(context, ContextOwnerWindow(context), kMsgItemSkip, FarRefOf(item),
                     reinterpret_cast<LPARAM>(dialog)) != 0)
    return true;
  if (ClassOf(item) == kSourceNever) return true;
  DlgControl* c = ControlOf(dialog, item);
  return c != nullptr && (c->flags & kDlgFlagNoLoad) != 0;
}

// One item: read and show. 0 or the error.
int LoadOne(DlgHeader* dialog, int index, int left, uint8_t* buffer) {
  DlgItemRecord* item = DlgItemAt(dialog, index);
  // An action item has no value to read. Its control is just sent the message, and an item without
  // a control does nothing.
  if ((item->kind & kItemAction) != 0) {
    DlgControl* c = ControlOf(dialog, item);
    return c == nullptr ? 0 : SendChecked(dialog, c, kMsgActionItem, 0, 0);
  }
  // Some readers succeed without writing to the buffer. Clearing its start makes such an item show
  // as 0 or as an empty text, and not as what the item before it left there.
  std::memset(buffer, 0, 4);
  if (const int e = ReadValue(dialog, item, buffer); e != 0) return e;
  return ShowValue(dialog, index, left, buffer);
}

}  // namespace

int DlgItemCount(DlgHeader* dialog) {
  if (dialog == nullptr) return 0;
  return Word(reinterpret_cast<const uint8_t*>(dialog) + kDlgRecItemCount);
}

// Gives the record inside the definition block, not a copy, so a kept reference stored through it
// is still there for later calls. A bad index, a dialog without items or a record that would run
// past the block gives null.
DlgItemRecord* DlgItemAt(DlgHeader* dialog, int index) {
  if (dialog == nullptr || index < 0 || index >= DlgItemCount(dialog)) return nullptr;
  uint16_t size = 0;
  uint8_t* base = BlockBase(dialog, &size);
  const uint16_t first = Word(reinterpret_cast<const uint8_t*>(dialog) + kDlgRecItemFirst);
  const uint32_t at = first + static_cast<uint32_t>(index) * sizeof(DlgItemRecord);
  if (base == nullptr || first == 0 || at + sizeof(DlgItemRecord) > size) return nullptr;
  return reinterpret_cast<DlgItemRecord*>(base + at);
}

// Loads the items in table order and stops at the first error, which is returned. One scratch
// buffer serves the whole walk, and whatever way the walk ends, the buffer is freed.
int DlgItemsLoad(DlgHeader* dialog, uint16_t* initialKey) {
  if (initialKey != nullptr) *initialKey = 0;
  g_load = LoadState{};
  g_load.initialKey = initialKey;
  auto* buffer = static_cast<uint8_t*>(DlgBlockAlloc(kItemBufferBytes));
  if (buffer == nullptr) {
    g_load.initialKey = nullptr;
    return Failed(kErrGeneral);
  }
  const int count = DlgItemCount(dialog);
  const DlgItemRecord* lastRadio = nullptr;
  int result = 0;
  for (int i = 0; i < count && result == 0; ++i) {
    DlgItemRecord* item = DlgItemAt(dialog, i);
    if (item == nullptr) break;
    if (Skipped(dialog, item)) continue;
    if (KindOf(item) == kItemButton && (item->mode & kButtonRadio) != 0) {
      // The first button of a group loads the whole group.
      const bool same = lastRadio != nullptr && ClassOf(lastRadio) == ClassOf(item) &&
                        lastRadio->source == item->source;
      lastRadio = item;
      // ShowButtons has already set the rest of the group. With radio sources A, A, B, B the loads
      // happen at the first A and the first B. Skipped items do not count, so the first button
      // that is not skipped leads its group.
      if (same) continue;
    }
    result = LoadOne(dialog, i, count - i, buffer);
  }
  // When a macro runs a dialog that does not stay open, the start key becomes Enter, whatever key
  // a range control chose during the walk. A failed load leaves the key as it was.
  if (result == 0 && CommandRunStateTest() != 0 && (dialog->flags & kDlgRecFlagStayOpen) == 0 &&
      initialKey != nullptr)
    *initialKey = kInitialKeyEnter;
  DlgBlockFree(buffer);
  // The pointer is the caller's variable and must not be used once this call has returned.
  g_load.initialKey = nullptr;
  return result;
}

int DlgItemLoad(DlgHeader* dialog, int index) {
  DlgItemRecord* item = DlgItemAt(dialog, index);
  if (item == nullptr || Skipped(dialog, item)) return 0;
  auto* buffer = static_cast<uint8_t*>(DlgBlockAlloc(kItemBufferBytes));
  if (buffer == nullptr) return Failed(kErrGeneral);
  const uint16_t* kept = g_load.initialKey;
  // Taken away for the length of this load so that refreshing one control does not change the
  // start key, then put back in case a full load is under way. The separate buffer likewise leaves
  // that load's buffer untouched.
  g_load.initialKey = nullptr;
  const int r = LoadOne(dialog, index, DlgItemCount(dialog) - index, buffer);
  g_load.initialKey = const_cast<uint16_t*>(kept);
  DlgBlockFree(buffer);
  return r;
}

namespace {
// Several items may be bound to one control. The first match is taken, or with listOnly the first
// that is a list or combo; -1 means there is none.
int ItemOfControl(DlgHeader* dialog, const DlgControl* control, bool listOnly) {
  const int count = DlgItemCount(dialog);
  for (int i = 0; i < count; ++i) {
    DlgItemRecord* item = DlgItemAt(dialog, i);
    if (item == nullptr) break;
    if (ControlOf(dialog, item) != control) continue;
    if (!listOnly || IsList(KindOf(item))) return i;
  }
  return -1;
}
}  // namespace

// A control without an item has nothing to load, which counts as success.
int DlgControlIndexCall(DlgControl* control) {
  DlgHeader* dialog = DlgHeaderOf(control);
  const int i = ItemOfControl(dialog, control, false);
  return i < 0 ? 0 : DlgItemLoad(dialog, i);
}

int DlgItemsRelease(DlgHeader* dialog) {
  const int count = DlgItemCount(dialog);
  for (int i = 0; i < count; ++i)
    if (DlgItemRecord* item = DlgItemAt(dialog, i)) KeptRelease(item);
  return 0;
}

// Tells the list's property which entry is chosen. The flags go in as the request and come back as
// the property's answer. A control without a loaded list gives -1, since the index -1 finds no
// item and so no record.
int DlgListSelectionSet(DlgControl* control, uint16_t index, uint32_t property, PropListRecord** record,
                        uint16_t* flags) {
  DlgHeader* dialog = DlgHeaderOf(control);
  const int i = ItemOfControl(dialog, control, true);
  DlgItemRecord* item = DlgItemAt(dialog, i);
  PropListRecord* rec = item != nullptr ? KeptList(item) : nullptr;
  if (rec == nullptr) return -1;
  // A nonzero property takes the place of the item's own source, so another property can be handed
  // the same list record.
  const uint32_t source = property != 0 ? property : item->source;
  uint16_t in = flags != nullptr ? *flags : kFlagsApply;
  if ((in & kFlagsSkipEmptyTest) == 0) {
    // An empty list has no entry to choose. The property is not called and the caller gets success
    // with kAnswerEmpty in the flags. With kFlagsSkipEmptyTest this test is passed over, and the
    // index in the record keeps its earlier value.
    if (ChainCountOf(static_cast<ChainList*>(rec->list)) == 0) {
      if (record != nullptr) *record = rec;
      if (flags != nullptr) *flags = kAnswerEmpty;
      return 0;
    }
    rec->index = index;
  }
  const int e = PropertyDispatch(PropertyOf(source), DesignatorOf(source), rec, &in, ContextWord());
  if (e != 0) {
    SetError(static_cast<int16_t>(e));
    return -1;
  }
  // The property has changed its list, so the control is emptied and filled again from the same
  // record, with the first entry selected. Errors from the control are recorded but do not change
  // the answer of 0.
  if ((in & kAnswerRebuild) != 0 && in != kAnswerLeave) {
    const ListMessages m = MessagesOf(KindOf(item));
    SendChecked(dialog, control, m.empty, 0, 0);
    Send(dialog, control, kMsgListPrepare, 0, 0);
    AddChainEntries(dialog, item, control, rec);
    SendChecked(dialog, control, m.select, 0, 0);
  }
  if (record != nullptr) *record = rec;
  if (flags != nullptr) *flags = in;
  return 0;
}

// Applies the choice with the item's own source. If that fails, the flags handed back are still
// the request, so the result has to be tested first.
int DlgListSelectionApply(DlgControl* control, uint16_t index, PropListRecord** record, uint16_t* flags) {
  uint16_t f = kFlagsApply;
  const int r = DlgListSelectionSet(control, index, 0, record, &f);
  if (flags != nullptr) *flags = f;
  return r;
}

// Appends the entry's text to what is already in text, so the caller must pass a terminated string
// in a buffer of kItemTextBytes. The index is left in the record, which the property reads to find
// the entry.
int DlgListItemText(DlgItemRecord* item, uint16_t index, char* text) {
  PropListRecord* rec = item != nullptr ? KeptList(item) : nullptr;
  if (rec == nullptr || text == nullptr) return -1;
  rec->index = index;
  uint16_t flags = kFlagsListText;
  if (PropertyDispatch(kPropEntryText, kDesEntryText, rec, &flags, ContextWord()) != 0) return -1;
  const size_t have = std::strlen(text);
  // The size given is the room that is left, so a long entry is cut and still ends in a zero. With
  // no room left, a size of 1 writes just that zero.
  std::snprintf(text + have, kItemTextBytes > have ? kItemTextBytes - have : 1, "%s", rec->item);
  return 0;
}

// ------------------------------------------------------------- the dialog command step

int32_t DlgCommandEntryRun(DlgHeader* dialog, const uint8_t* entry) {
  uint16_t size = 0;
  uint8_t* base = BlockBase(dialog, &size);
  if (base == nullptr || entry < base) return kErrGeneral;
  const uint32_t at = static_cast<uint32_t>(entry - base);
  const uint16_t id = DefWord(base, size, at + 8);
  const uint16_t count = DefWord(base, size, at + 10);
  // The count is checked against both the array and the block before the first word is used. An
  // entry with 3 words needs 12 + 6 = 18 bytes.
  if (count > kCommandEntryMax || at + 12 + 2u * count > size) return kErrGeneral;
  std::array<DlgControl*, kCommandEntryMax> controls{};
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t w = DefWord(base, size, at + 12 + 2u * i);
    if ((w & kCommandEntryLiteral) != 0) {
      // A literal travels in the pointer's place, as a far pointer of
      // segment 0 carries its offset.
      controls[i] = reinterpret_cast<DlgControl*>(static_cast<uintptr_t>(w & 0x7FFF));
    } else {
      controls[i] = DlgElementAt(dialog, w);
      // One control that cannot be found stops the command, since the procedure has no other sign
      // that an argument is missing.
      if (controls[i] == nullptr) return kErrGeneral;
    }
  }
  // The arguments point to a local array, so they are good only during the call.
  DlgCommandArgs args{dialog, count, controls.data()};
  WindowContext* context = static_cast<WindowContext*>(FarRefNear(dialog->context));
  if (context == nullptr || context->procedure == nullptr) return kErrGeneral;
  return ObjectProcCall(context, ContextOwnerWindow(context), kMsgDialogCommand, id,
                        reinterpret_cast<LPARAM>(&args));
}

int32_t DlgCommandStepClassProc(DlgControl* control, HWND, uint16_t message, uint16_t, uint16_t, LPARAM) {
  if (message != kDlgRunStep || control == nullptr) return 0;
  DlgHeader* dialog = DlgHeaderOf(control);
  if (dialog == nullptr) return Failed(kErrGeneral);
  const auto* raw = reinterpret_cast<const uint8_t*>(control);
  // The element itself is the command entry: its words at 4 and 6 are the elements to go to after
  // success and failure, and DlgCommandEntryRun reads the rest from byte 8.
  const uint16_t success = Word(raw + 4), failure = Word(raw + 6);
  const int32_t r = DlgCommandEntryRun(dialog, raw);
  WindowContext* context = static_cast<WindowContext*>(FarRefNear(dialog->context));
  // The result is cut to 16 bits for the header, so -1 is stored as 0xFFFF. The decisions below
  // use the full value.
  dialog->result = static_cast<uint16_t>(r);
  // 0 is done, 1 and 2 the yes-no answers; anything else is shown and the
  // dialog stays.
  const bool done = r == 0 || r == 1 || r == 2;
  if (!done) {
    if (r == -500 || r < 0) {
      // A negative result is an error code and a positive one above 2 the number of a message.
      // -500 sets neither, and ReportError then works with the error already recorded.
      if (r != -500) SetError(static_cast<int16_t>(r));
    } else {
      SetErrorMessage(static_cast<uint16_t>(r), nullptr);
    }
    ReportError();
  }
  // Without a failure element the dialog's focus control takes the input
  // again, so the step is not run once more.
  const uint16_t next = done ? success : (failure != 0 ? failure : dialog->focused);
  DlgControl* to = DlgElementAt(dialog, next);
  // Changing the current element is what moves the command on; the answer is 0 for success and
  // failure alike. If the chosen offset leads to no element, the current one stays.
  if (to != nullptr && context != nullptr) DlgSetCurrent(context, to);
  return 0;
}
