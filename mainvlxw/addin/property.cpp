// The property service: a get routed to a family handler by the
// designator's top four bits (after the macro-argument override), a set
// with one setter per family, and the check of typed text.
#include "addinprop.h"

#include <win/dos.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "addinentry.h"
#include "addinhost.h"
#include "addinmgr.h"
#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "chain.h"
#include "events.h"
#include "exchange.h"
#include "chartaxis.h"
#include "chartcurrent.h"
#include "chartlists.h"
#include "chartnamed.h"
#include "currency.h"
#include "entryparse.h"
#include "filesave.h"
#include "formula.h"
#include "intl.h"
#include "macro.h"
#include "macronames.h"
#include "macromode.h"
#include "mbcs.h"
#include "namedict.h"
#include "nflist.h"
#include "nameitem.h"
#include "msgnum.h"
#include "numfmt.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "recalc.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "settings.h"
#include "statusbar.h"
#include "shell.h"
#include "slots.h"
#include "sortorders.h"
#include "undo.h"
#include "valstack.h"
#include "view.h"
#include "windowcmds.h"
#include "viewrec.h"
#include "propside.h"
#include "wincontext.h"

namespace {

// Families by the designator's top four bits.
enum : uint16_t {
  kFamilyText = 2,
  kFamilyRange = 3,
  kFamilyReal = 4,
  kFamilyNumber = 5,
  kFamilyState = 6,
  kFamilyRangeList = 7,
  kFamilyList = 8,
  kFamilyFile = 9,
  kFamilyRealToo = 10,
};
constexpr uint16_t kKindChart = 2;
// Kinds 3 to 7 are formatting, style and view attributes; of those, 3 to 6
// answer the range families with a range record.
constexpr uint16_t kKindAttrFirst = 3, kKindAttrRangeLast = 6;
// A range record holds no range when a row is this.
constexpr uint16_t kRowNone = 0xFFFF;
constexpr uint16_t kZoomNormal = 100;
// Property 785's choice of code table (the value 0 chooses it).
constexpr uint16_t kCodeTableChosen = 1;
// In: property 780 tells a layout beyond the three splits as 4.
constexpr uint16_t kPropStatusLayoutCapped = 4096;
// The sheet default attribute bits that properties 1031 and 1060 switch.
constexpr uint32_t kDefaultBit1031 = 0x200, kDefaultBit1060 = 0x100;
constexpr uint32_t kAttrBit799 = 0x200;
// The file's intercept setting of the regression that property 770 reads.
constexpr uint16_t kInterceptComputed = 0, kInterceptZero = 1;
// The macro mode word's bits that properties 1035 and 1036 read.
constexpr uint16_t kMacroModeBit1035 = 1, kMacroModeBit1036 = 4;

// Messages.
constexpr uint16_t kMsgTooLong = 9355;
constexpr uint16_t kMsgNotANumber = 9231;
constexpr uint16_t kMsgBelowMinimum = 9250;
constexpr uint16_t kMsgAboveMaximum = 9251;
constexpr uint16_t kMsgNotAReference = 9452;
constexpr uint16_t kTextMinutes = 7626, kTextHour = 7627, kTextHours = 7628, kTextKilobytes = 7610;
constexpr uint16_t kTextUntitledExt = 3331, kTextNoName = 3353, kTextChartName = 3391;

constexpr uint16_t kTextNoFileName = 3387, kTextFileFormat = 11524;
constexpr uint16_t kTextSortOrder0 = 7281, kTextSortOrderOther = 7280;
constexpr uint16_t kFourTexts[] = {7553, 7554, 7556, 7555};
constexpr uint16_t kTextsNoObject[] = {7567, 7568, 7569, 7570, 7571};
constexpr uint16_t kTextsObject[] = {7564, 7565, 7566};
constexpr uint16_t kEventUserNameGet = 720, kEventUserNameSet = 721;
constexpr uint16_t kUserNameBytes = 129;
constexpr uint16_t kPropAuthor = 54;
constexpr uint16_t kMultiRangeLimit = 513;
constexpr int kMultiRangesMax = 254;
constexpr uint16_t kDesignatorAttrText = 0x2800;
constexpr uint16_t kAttrTextLeft = 129, kAttrTextRight = 130;
constexpr uint16_t kMultiRange = 0x100;
constexpr uint16_t kListItemsPerBlock = 16;
constexpr uint16_t kPoolGeneral = 16;
constexpr uint16_t kListFileItemAt = 17;
constexpr uint16_t kListKindNames = 1;
constexpr char kVersionManagerTool[] = "Version Manager";
constexpr int16_t kToolUnloaded = -1;
constexpr int16_t kToolUnloadedToo = static_cast<int16_t>(0xFF00);
// The outside data query assistant's entries that answer properties.
constexpr int kAssistantTextEntry = 18, kAssistantStateEntry = 15;
constexpr uint16_t kAssistantTextFlags = 0x0C00;

constexpr char kMapTool[] = "Maps";
constexpr char kMapLibrary[] = "Z5WMAPA.DLL";

// Commands whose run shows every value as fixed.
constexpr int kCommandFixedA = 4016, kCommandFixedB = 4017;

uint16_t familyOf(uint16_t designator) { return designator >> 12; }
uint16_t kindOf(uint16_t designator) { return (designator >> 9) & 7; }
uint16_t numberOf(uint16_t property) { return property & 0x0FFF; }

// The argument index that stands for a property while a command runs.
struct OverrideRow {
  uint16_t property;
  uint16_t first, last;   // running command ids; 0, 0: any other command
  uint8_t index;
};
constexpr OverrideRow kOverrides[] = {
    {5, 3988, 3989, 3},    {9, 3966, 3967, 1},    {386, 3877, 3878, 1}, {386, 3980, 3980, 1},
    {386, 3982, 3984, 1},  {386, 3990, 3990, 1},  {386, 3974, 3977, 1}, {386, 3981, 3981, 3},
    {386, 0, 0, 2},        {387, 3974, 3977, 1},  {471, 3986, 3987, 3}, {471, 3988, 3989, 4},
    {579, 3993, 3994, 3},  {611, 3993, 3994, 3},  {582, 3981, 3981, 2}, {609, 3993, 3994, 5},
    {610, 3993, 3994, 2},  {612, 3993, 3994, 4},  {614, 3973, 3973, 1}, {791, 3968, 3968, 1},
    {807, 3981, 3981, 1},  {811, 3877, 3878, 2},  {812, 3982, 3983, 2}, {821, 3993, 3994, 1},
    {1041, 3978, 3978, 1}, {1042, 3979, 3979, 1},
};

int overrideIndex(uint16_t number, int command) {
  int fallback = 0;
  for (const OverrideRow& r : kOverrides) {
    if (r.property != number) continue;
    if (r.first == 0) fallback = r.index;
    else if (command >= r.first && command <= r.last) return r.index;
  }
  return fallback;
}

void setStatus(PropStatus* status, uint16_t v) {
  if (status != nullptr) *status = v;
}

// Text into the caller's buffer, cut to fit.
void putText(void* out, size_t size, const char* text) {
  if (out == nullptr || size == 0) return;
  char* o = static_cast<char*>(out);
  const size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
  if (n > 0) std::memcpy(o, text, n);
  o[n] = '\0';
}

void putWord(void* out, int16_t v) {
  if (out != nullptr) std::memcpy(out, &v, sizeof v);
}

const char* textOf(uint16_t id) {
  const char* t = TextById(id);
  return t != nullptr ? t : "";
}

// The current entry of the number-format list (property 591), which
// properties 52 and 53 describe.
uint16_t g_numFormatEntry = 0;

// Raised when property 50 is set to empty text: the directory texts of
// properties 2 and 50 then read empty.
bool g_directoryReset = false;

// The version manager keeps the user name: its tool is attached first.
void versionManagerAttach() {
  ToolDescriptor* vm = ToolByName(kVersionManagerTool);
  if (vm != nullptr && (vm->state == kToolUnloaded || vm->state == kToolUnloadedToo))
    AddinAttach(vm, ProgramDirText);
}

// An entry of the outside data query assistant; null when it or the entry
// is missing.
FARPROC assistantEntry(int ordinal) {
  HINSTANCE module = GetModuleHandle("Z5WDQA");
  return module != 0 ? GetProcAddress(module, MAKEINTRESOURCE(ordinal)) : nullptr;
}

// An entry of the outside map add-in, its tool attached first; null when
// the library or the entry is missing.
FARPROC mapEntry(const char* name) {
  if (ToolDescriptor* maps = ToolByName(kMapTool)) AddinAttach(maps, ProgramDirText);
  HINSTANCE module = GetModuleHandle(kMapLibrary);
  return module != 0 ? GetProcAddress(module, name) : nullptr;
}

// Step 2 of a get: a property that stands for an argument of the command a
// macro runs answers with that argument.
bool PropMacroArgOverride(uint16_t property, uint16_t designator, void* out, PropStatus* status, size_t size) {
  const int command = CommandRunTarget();
  if (command == 0) return false;
  int n = property >> 12;
  if (n == 0) n = overrideIndex(numberOf(property), command);
  if (n != 0) {
    char argument[kPropertyTextMax];
    std::memset(argument, 0, sizeof argument);
    if (MacroArgAsText(n, argument) != 0) {
      argument[sizeof argument - 1] = '\0';
      if (out != nullptr && size > 0) {
        std::memcpy(out, argument, size < sizeof argument ? size : sizeof argument);
        if (size > sizeof(int16_t)) static_cast<char*>(out)[size - 1] = '\0';
      }
      setStatus(status, kPropStatusFixed);
      if (designator == 0x6800 && numberOf(property) == 821 && out != nullptr && size >= sizeof(int16_t)) {
        int16_t w;
        std::memcpy(&w, out, sizeof w);
        if (w == 2) putWord(out, static_cast<int16_t>(2 + DrawSelectionKind(CurrentSheet())));
      }
      return true;
    }
  }
  if (command == kCommandFixedA || command == kCommandFixedB) setStatus(status, kPropStatusFixed);
  return false;
}

// The parameters every family handler gets.
struct Request {
  uint16_t designator;
  uint16_t property;
  int16_t context;
  void* out;
  PropStatus* status;
  size_t size;
  uint16_t number() const { return numberOf(property); }
  void text(const char* t) const { putText(out, size, t); }
  void word(int v) const {
    if (size >= sizeof(int16_t)) putWord(out, static_cast<int16_t>(v));
  }
  int unserved() const {
    setStatus(status, kPropStatusUnserved);
    // A list record is the caller's: it is never cleared.
    if (out != nullptr && size > 0 && familyOf(designator) != kFamilyList) static_cast<char*>(out)[0] = '\0';
    return 0;
  }
};

// Kinds 3 to 7 belong to the attribute layer, which answers by the whole
// reference.
bool attrKind(const Request& r, int* result) {
  if (kindOf(r.designator) < kKindAttrFirst) return false;
  int16_t answer[kPropertyTextMax / 2] = {};
  *result = AttrQueryById(static_cast<uint32_t>(r.property) << 16 | r.designator, answer,
                          static_cast<uint16_t>(r.context));
  if (r.out != nullptr && r.size > 0) {
    std::memcpy(r.out, answer, r.size < sizeof answer ? r.size : sizeof answer);
    if (r.size > sizeof(int16_t)) static_cast<char*>(r.out)[r.size - 1] = '\0';
  }
  return true;
}

// Kinds 3 to 6 of the range families: the range record the attribute layer
// answers; false when it holds no range (nothing written counts as none).
bool attrKindRange(const Request& r, RangeDesc* range, int* result) {
  int16_t answer[kPropertyTextMax / 2] = {};
  RangeBounds bounds{0, 0, kRowNone, 0, 0, kRowNone};
  std::memcpy(answer, &bounds, sizeof bounds);
  *result = AttrQueryById(static_cast<uint32_t>(r.property) << 16 | r.designator, answer,
                          static_cast<uint16_t>(r.context));
  std::memcpy(&bounds, answer, sizeof bounds);
  if (bounds.startRow == kRowNone || bounds.endRow == kRowNone) return false;
  *range = RangeDesc{kRangeDescType, 0,
                     MakeCellAddr(bounds.startColumn, bounds.startSheet, bounds.startRow),
                     MakeCellAddr(bounds.endColumn, bounds.endSheet, bounds.endRow)};
  return true;
}
bool attrRangeKind(const Request& r) {
  const uint16_t kind = kindOf(r.designator);
  return kind >= kKindAttrFirst && kind <= kKindAttrRangeLast;
}

// Kind 2: the current chart's sub-object at the designator's index (a
// setting number of its record: a text, a real, a word or a flag byte).
constexpr uint16_t kChartIndexMask = 0x7F;
const ChartSettings* chartOf(const Request& r) {
  return kindOf(r.designator) == kKindChart ? CurrentChartRecord : nullptr;
}
int chartIndex(const Request& r) { return r.designator & kChartIndexMask; }

// Properties 129-138: the chart's text at the index, else the reference of
// its graph range (index + 38); a leading '\' (a text that names a cell)
// is not shown.
void chartRangeText(const Request& r, char* buffer, size_t size) {
  buffer[0] = '\0';
  const ChartSettings* c = chartOf(r);
  const int i = chartIndex(r);
  if (c == nullptr || i >= kChartTextCount) return;
  if (const char* t = ChartTextGet(c, i); t != nullptr && *t != '\0') {
    putText(buffer, size, t);
  } else if (NameItemData* item = ChartRangeLookup(kGraphSlotText + i)) {
    if ((item->kind & kRefKindMask) == kRefInvalid || ChartSlotReferenceText(item, buffer, int(size)) != 0)
      buffer[0] = '\0';
  }
  if (buffer[0] == '\\') std::memmove(buffer, buffer + 1, std::strlen(buffer));
}

// Properties 321-338: a scale value of the axis (index modulo 3): the
// user's value when the axis flag of the property says the user gave it,
// else what the scaling chose.
uint8_t chartScaleFlag(uint16_t n) {
  switch (n) {
    case 321: case 323: case 325: return kAxisUserMin;
    case 322: case 324: case 326: return kAxisUserMax;
    case 327: case 329: case 337: return kAxisUserMinor;
    case 328: case 336: case 338: return kAxisUserStep;
    default: return 0;
  }
}

const char* docText(int16_t file, int slot) {
  DocInfoBlock* b = DocInfoRecord(file);
  if (b == nullptr || slot < 0 || slot >= kDocInfoTexts) return nullptr;
  char* t;
  std::memcpy(&t, reinterpret_cast<const uint8_t*>(b) + slot * sizeof(char*), sizeof t);
  return t;
}

// Document-information properties: (property, field type, slot of the
// block, largest text a set takes).
struct DocRow {
  uint16_t property;
  int type;
  int slot;
  size_t maximum;
};
constexpr DocRow kDocRows[] = {
    {44, 0, 0, 256}, {41, 1, 1, 256}, {42, 2, 2, 256}, {43, 3, 3, 256},
    {51, 4, 4, 2048}, {54, 9, 5, 0},  {47, 5, 6, 0},
};
const DocRow* docRow(uint16_t property) {
  for (const DocRow& d : kDocRows)
    if (d.property == property) return &d;
  return nullptr;
}

// The size of the current file on disk; 0 when it is not found.
uint32_t currentFileBytes() {
  char path[kPropertyTextMax];
  // The file layer answers the text's length: 0 for a file without a name.
  if (FileNameText(CurrentFile(), kPartWhole, 0, path, sizeof path) <= 0) return 0;
  HFILE f = _lopen(path, OF_READ);
  if (f == HFILE_ERROR) return 0;
  const LONG end = _llseek(f, 0, 2);
  _lclose(f);
  return end > 0 ? static_cast<uint32_t>(end) : 0;
}

// Number-format codes: the kind in bits 4-6, the places in bits 0-3;
// the special forms (0x70 and above) have no places.
constexpr uint32_t kFormatSpecial = 0x70;
int formatPlaces(uint32_t code) { return code >= kFormatSpecial ? -1 : int(code & 0x0F); }
uint32_t sheetDefaultFormat() { return SheetDefaultAttrGet(CurrentSheet()) & kAttrFormatMask; }
// The cell pointer's format; the sheet's default where the cell follows it.
uint32_t selectionFormat() {
  const uint32_t code = CellAttrWordResolved(CellPointerAddress()) & kAttrFormatMask;
  return code == kAttrSheetDefaultCode ? sheetDefaultFormat() : code;
}

// The list positions of a format (properties 824-836): its currency
// among the 44 currencies, its date form among the five date choices, its
// time form among the four time choices, and the entry of the number-format
// list that shows it; -1 where the format is not of that list.
constexpr uint32_t kFormatKindMask = 0x70, kFormatKindCurrency = 0x20;
constexpr unsigned kLookCurrency = 128;  // the default style's currency index
constexpr uint8_t kDateCodes[] = {0x72, 0x73, 0x74, 0x79, 0x7A};
constexpr uint8_t kTimeCodes[] = {0x77, 0x78, 0x7B, 0x7C};
struct FormatOf {
  uint32_t code;
  uint8_t currency;  // 1-44 for a currency format, else 0
};
FormatOf selectionFormatOf() {
  uint32_t word = 0;
  uint8_t currency = 0;
  CellNumFormatEffective(CellPointerAddress(), &word, &currency);
  const uint32_t code = word & kAttrFormatMask;
  return {code, (code & kFormatKindMask) == kFormatKindCurrency && code < kFormatSpecial ? currency : uint8_t(0)};
}
FormatOf sheetFormatOf() {
  const uint32_t code = sheetDefaultFormat();
  // The default keeps its currency apart from its kind (property 834 sets
  // it alone), so it is read as it is kept.
  return {code, SheetDefaultCurrencyGet(CurrentSheet())};
}
template <size_t N>
int codePosition(const uint8_t (&codes)[N], uint32_t code) {
  for (size_t i = 0; i < N; ++i)
    if (codes[i] == code) return int(i);
  return -1;
}
int currencyPosition(const FormatOf& f) { return f.currency >= 1 && f.currency <= kCurrencyRows ? f.currency - 1 : -1; }
// A kind with places is shown by the entry of its kind whatever the places;
// a currency by the entry of its currency; a special form by its code.
int formatListPosition(const FormatOf& f) {
  if (f.code < kFormatSpecial && (f.code & kFormatKindMask) == kFormatKindCurrency) {
    const int at = f.currency != 0 ? NumFormatListLookup(0, f.currency) : -1;
    return at >= 0 ? kNumFormatCurrencyFirst + at : -1;
  }
  const int count = NumFormatListCount();
  for (int n = 0; n < count; ++n) {
    if (n >= kNumFormatCurrencyFirst && n <= kNumFormatCurrencyLast) continue;
    const uint32_t entry = NumFormatCodeOf(n);
    const bool same = f.code < kFormatSpecial ? entry < kFormatSpecial && (entry & kFormatKindMask) == (f.code & kFormatKindMask)
                                              : entry == f.code;
    if (same) return n;
  }
  return -1;
}

// Properties 25 and 32-36: one part of attribute text 129 or 130, the
// parts separated by '|'.
uint16_t attrTextOf(uint16_t property, uint16_t designator) {
  const bool left = (property == 25 && designator == 0x2005) || (property == 32 && designator == 0x2009) ||
                    (property == 33 && designator == 0x2011);
  return left ? kAttrTextLeft : kAttrTextRight;
}
int attrTextPartIndex(uint16_t property) {
  switch (property) {
    case 25:
    case 34: return 0;
    case 32:
    case 35: return 1;
    default: return 2;
  }
}
void attrTextRead(uint16_t attribute, char* out, size_t size) {
  int16_t answer[kPropertyTextMax / 2] = {};
  AttrQueryById(static_cast<uint32_t>(attribute) << 16 | kDesignatorAttrText, answer, 0);
  std::memcpy(out, answer, size < sizeof answer ? size : sizeof answer);
  out[size - 1] = '\0';
}
// The part `index` of a '|'-separated text; empty when it is missing.
void textPart(const char* text, int index, char* out, size_t size) {
  const char* p = text;
  for (int k = 0; k < index && p != nullptr; ++k) {
    p = std::strchr(p, '|');
    if (p != nullptr) ++p;
  }
  if (p == nullptr) {
    out[0] = '\0';
    return;
  }
  const char* end = std::strchr(p, '|');
  size_t n = end != nullptr ? size_t(end - p) : std::strlen(p);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, p, n);
  out[n] = '\0';
}
void attrTextPart(const Request& r, char* buffer, size_t size) {
  char whole[kPropertyTextMax];
  attrTextRead(attrTextOf(r.number(), r.designator), whole, sizeof whole);
  textPart(whole, attrTextPartIndex(r.number()), buffer, size);
  r.text(buffer);
}

int PropGetText(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) return result;
  const uint16_t n = r.number();
  char buffer[kPropertyTextMax];
  if (kindOf(r.designator) == kKindChart && n >= 129 && n <= 138) {
    chartRangeText(r, buffer, sizeof buffer);
    r.text(buffer);
    return 0;
  }
  if (const DocRow* d = docRow(n)) {
    const char* field = docText(CurrentFile(), d->slot);
    // The author's field, when it is not set, is the user's name.
    if ((field == nullptr || *field == '\0') && n == kPropAuthor) {
      std::memset(buffer, 0, sizeof buffer);
      if (UserNameGet(kUserNameBytes, buffer) != 0) buffer[0] = '\0';
      buffer[kUserNameBytes] = '\0';
      field = buffer;
    }
    r.text(field);
    return 0;
  }
  switch (n) {
    case 1: {
      const char* zero = nullptr;
      SheetZeroTextGet(CurrentSheet(), &zero);
      if (zero == nullptr) {
        const bool empty = r.status != nullptr && *r.status == kPropStatusZeroEmpty;
        r.text(empty ? "" : "0");
      } else {
        r.text(std::strcmp(zero, "\"") == 0 ? "" : zero);
      }
      return 0;
    }
    case 6: {
      // The first of "<text 3391>1", "<text 3391>2" ... that names no chart.
      for (unsigned k = 1; k < 10000; ++k) {
        std::snprintf(buffer, sizeof buffer, "%s%u", textOf(kTextChartName), k);
        ChartSettings* found = nullptr;
        if (NamedChartFind(buffer, &found) != 0 || found == nullptr) break;
      }
      r.text(buffer);
      return 0;
    }
    case 3: {
      // The currency symbol of the international settings.
      const size_t n = g_intl.currencyLength < sizeof g_intl.currency ? g_intl.currencyLength : sizeof g_intl.currency;
      std::memcpy(buffer, g_intl.currency, n);
      buffer[n] = '\0';
      r.text(buffer);
      return 0;
    }
    case 9:
    case 10:
    case 38:
      r.text("");
      return 0;
    case 16:
      if (r.context == kPropContextSheet) {
        char* cursor = buffer;
        CellAddrToText(0, CellPointerAddress(), CellPointerAddress(), &cursor, buffer + sizeof buffer - 1, 0);
        *cursor = '\0';
        r.text(buffer);
      } else {
        r.text("");
      }
      return 0;
    case 18: {
      // The user name service's answer is the result.
      std::memset(buffer, 0, sizeof buffer);
      const int answer = UserNameGet(129, buffer);
      buffer[129] = '\0';
      r.text(answer == 0 ? buffer : "");
      return answer;
    }
    case 2:
      if (g_directoryReset) r.text("");
      else {
        PropDirDefault(buffer, sizeof buffer);
        r.text(buffer);
      }
      return 0;
    case 39:
      r.text(PropDirWorking());
      return 0;
    case 50:
      r.text(g_directoryReset ? "" : PropDirWorking());
      return 0;
    case 12:
    case 13:
    case 14:
    case 15: {
      // The outside assistant answers these itself.
      using TextFn = int16_t (*)(uint16_t property, int16_t which, char* out, uint16_t flags);
      auto entry = reinterpret_cast<TextFn>(assistantEntry(kAssistantTextEntry));
      if (entry == nullptr) return msg::kLibraryMissing;
      std::memset(buffer, 0, sizeof buffer);
      const int answer = entry(n, -1, buffer, kAssistantTextFlags);
      buffer[sizeof buffer - 1] = '\0';
      r.text(buffer);
      return answer;
    }
    case 25:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
      attrTextPart(r, buffer, sizeof buffer);
      return 0;
    case 40: {
      versionManagerAttach();
      std::memset(buffer, 0, sizeof buffer);
      const int answer = RaiseEventAfter(kEventUserNameGet, 0, buffer);
      buffer[kUserNameBytes] = '\0';
      r.text(buffer);
      return answer;
    }
    case 45:
    case 46: {
      uint16_t ymd[3] = {}, hms[3] = {};
      if (n == 45) DocInfoGetCreated(CurrentFile(), ymd, hms);
      else DocInfoGetRevised(CurrentFile(), ymd, hms);
      const bool unsetCreated = n == 45 && ymd[0] == 0 && ymd[1] == 1 && ymd[2] == 1;
      const bool unsetRevised = n == 46 && (ymd[0] | ymd[1] | ymd[2] | hms[0] | hms[1] | hms[2]) == 0;
      buffer[0] = '\0';
      if (!unsetCreated && !unsetRevised) DateTimeTextIntl(ymd, hms, buffer, int(sizeof buffer));
      buffer[sizeof buffer - 1] = '\0';
      r.text(buffer);
      return 0;
    }
    case 52: {
      // A string of the program's resources named by the current entry.
      const int entry = g_numFormatEntry;
      const UINT id = static_cast<UINT>(entry <= 14 ? entry + 57 : entry + 385);
      char ansi[kPropertyTextMax] = "";
      const HINSTANCE module = ResourceModule();
      if (module == 0 || LoadString(module, id, ansi, int(sizeof ansi)) <= 0) ansi[0] = '\0';
      buffer[0] = '\0';
      if (!TextAnsiToMbcs(ansi, buffer, static_cast<uint16_t>(sizeof buffer))) buffer[0] = '\0';
      r.text(buffer);
      return 0;
    }
    case 53: {
      char name[256] = "", description[256] = "";
      NumFormatNames(name, description, g_numFormatEntry);
      name[sizeof name - 1] = '\0';
      r.text(name);
      return 0;
    }
    case 11:
    case 19: {
      // The selection's number format, as far as its places can be told.
      const int places = formatPlaces(selectionFormat());
      if (places < 0) r.text(n == 11 ? "2" : "");
      else {
        std::snprintf(buffer, sizeof buffer, "%d", places);
        r.text(buffer);
      }
      return 0;
    }
    case 48: {
      PropEditingTimeText(DocInfoEditingTime(CurrentFile()), buffer, sizeof buffer);
      r.text(buffer);
      return 0;
    }
    case 49:
      PropFileSizeText(currentFileBytes(), buffer, sizeof buffer);
      r.text(buffer);
      return 0;
    case 59: {
      const UINT length = GetWindowsDirectory(buffer, sizeof buffer - 2);
      buffer[length < sizeof buffer - 2 ? length : sizeof buffer - 2] = '\0';
      const size_t k = std::strlen(buffer);
      if (k > 0 && buffer[k - 1] != '\\' && k < 128) std::strcat(buffer, "\\");
      r.text(buffer);
      return 0;
    }
    default:
      return r.unserved();
  }
}

// Families 4, 5 and 10: a number as text in general format, or left on the
// value stack.
int numberOut(const Request& r, long double v) {
  if (r.status != nullptr && (*r.status & kPropStatusOnStack)) {
    VsPushFloat10(&v);
    return 0;
  }
  char buffer[kPropertyTextMax];
  PropNumberText(v, buffer, sizeof buffer);
  r.text(buffer);
  return 0;
}

// The NA value, on the stack or as its text.
int naOut(const Request& r) {
  VsPushNa();
  if (r.status != nullptr && (*r.status & kPropStatusOnStack)) return 0;
  char buffer[kFormatBufferMax + 1];
  const int k = VsFormatGeneral(buffer);
  buffer[k >= 0 && k < int(sizeof buffer) ? k : 0] = '\0';
  r.text(buffer);
  return 0;
}

int PropGetReal(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) return result;
  const uint16_t n = r.number();
  if (const uint8_t flag = chartScaleFlag(n); flag != 0) {
    const ChartSettings* c = chartOf(r);
    const int i = chartIndex(r);
    if (c == nullptr || i >= kChartAxisValueCount) return r.unserved();
    const bool user = (ChartSettingByte(c, kChartSetAxisFlags + i % kAxisCount) & flag) != 0;
    return numberOut(r, user ? ChartSettingReal(c, i) : c->computed[i]);
  }
  const OpenFileRec* f = FileLookup(CurrentFile());
  switch (n) {
    case 257:
    case 258:
    case 259:
    case 260: {
      // The three reals of the file's record; 258 and 260 read the second.
      if (f == nullptr) return numberOut(r, 0);
      const long double v = n == 257 ? f->fillStart : n == 259 ? f->fillStop : f->fillStep;
      return numberOut(r, v);
    }
    case 261:
    case 262: {
      uint16_t ymd[3] = {}, hms[3] = {};
      if (n == 261) DocInfoGetCreated(CurrentFile(), ymd, hms);
      else DocInfoGetRevised(CurrentFile(), ymd, hms);
      const DocInfoBlock* b = DocInfoRecord(CurrentFile());
      const uint32_t date = b == nullptr ? 0 : n == 261 ? b->created.date : b->revised.date;
      if (date == 0) return naOut(r);
      return numberOut(r, static_cast<long double>(date) + (hms[0] * 3600.0L + hms[1] * 60.0L + hms[2]) / 86400.0L);
    }
    case 263:
      return numberOut(r, static_cast<long double>(DocInfoEditingTime(CurrentFile())) / (24.0L * 60.0L));
    case 264:
      return numberOut(r, static_cast<long double>(currentFileBytes()));
    default:
      return r.unserved();
  }
}

// The active worksheet window's place in the frame's client area.
struct ChildPlace {
  int width, height, left, top;
};
HWND activeChild() { return static_cast<HWND>(MdiActiveWindow() & 0xFFFF); }
bool activeChildPlace(ChildPlace* out) {
  const HWND child = activeChild();
  if (child == 0) return false;
  RECT box{};
  GetWindowRect(child, &box);
  POINT corner{box.left, box.top};
  if (const HWND parent = GetParent(child)) ScreenToClient(parent, &corner);
  *out = ChildPlace{box.right - box.left, box.bottom - box.top, corner.x, corner.y};
  return true;
}

// The attribute words that a number property tells as a number: the sheet
// background and default text colours, the grid colour and the tab colour.
bool attrWordAsNumber(uint16_t n) { return (n >= 623 && n <= 625) || n == 634; }

int PropGetNumber(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) {
    if (result != 0 || !attrWordAsNumber(r.number()) || r.out == nullptr || r.size < sizeof(int16_t)) return result;
    int16_t word = 0;
    std::memcpy(&word, r.out, sizeof word);
    return numberOut(r, word);
  }
  if (kindOf(r.designator) == kKindChart) {
    // The chart's word at the index; 645-647 tell the decimal places of the
    // format that word holds.
    const ChartSettings* c = chartOf(r);
    const int i = chartIndex(r);
    if (c == nullptr || kChartSetWords + 2 * i + 1 >= kChartImageBytes) return r.unserved();
    const uint16_t word = ChartSettingWord(c, i);
    const uint16_t n = r.number();
    if (n >= 645 && n <= 647) {
      const int places = formatPlaces(word);
      return numberOut(r, places < 0 ? 0 : places);
    }
    return numberOut(r, word);
  }
  switch (r.number()) {
    case 619: {
      // The current window's zoom.
      const WindowRec* w = CurrentWorksheetWindow();
      const auto* view = w != nullptr ? static_cast<const WorksheetViewRecord*>(w->view) : nullptr;
      return numberOut(r, view != nullptr ? view->options.zoom : kZoomNormal);
    }
    case 620:
      return numberOut(r, kZoomNormal);
    case 590:
      return numberOut(r, CurrentFile() >= 0 ? FileSheetCount(CurrentFile()) : 0);
    case 582: {
      // The sheets the selection spans; 1 without one.
      RangeDesc d{};
      if (SelectionFirstRange(&d) == 0) return numberOut(r, 1);
      const int first = int(CellAddrSheet(d.start)), last = int(CellAddrSheet(d.end));
      return numberOut(r, (last >= first ? last - first : first - last) + 1);
    }
    case 587:
      return numberOut(r, PropRecentFiles());
    case 583:
    case 584:
    case 585:
    case 586: {
      ChildPlace place{};
      if (!activeChildPlace(&place)) return numberOut(r, 0);
      const int v[] = {place.width, place.height, place.left, place.top};
      return numberOut(r, v[r.number() - 583]);
    }
    case 580: {
      const int places = formatPlaces(sheetDefaultFormat());
      return numberOut(r, places < 0 ? 2 : places);
    }
    case 577:
      return numberOut(r, RecalcGetIterations());
    case 578:
      // The current sheet's default column width.
      return numberOut(r, DefaultColWidthGet());
    case 588:
      return numberOut(r, AutoSaveIntervalGet());
    case 591:
      return numberOut(r, g_numFormatEntry);
    case 589: {
      DocInfoBlock* b = DocInfoRecord(CurrentFile());
      uint16_t revisions = 0;
      if (b != nullptr) std::memcpy(&revisions, &b->revisions, sizeof revisions);
      return numberOut(r, revisions);
    }
    default:
      return r.unserved();
  }
}

// Family 6 of kind 2: the chart's flag byte at the index, its type and
// axis flags, its graph ranges and its series flags.
constexpr uint8_t kSeriesFlagBits[] = {2, 1, 4, 8, 0x10, 0x20};
constexpr uint8_t kAxisMajorGrid = 0x40, kAxisMinorGrid = 0x80;
int chartState(const Request& r) {
  const ChartSettings* c = chartOf(r);
  const int i = chartIndex(r);
  const uint16_t n = r.number();
  const bool served = (n >= 897 && n <= 921) || (n >= 1157 && n <= 1190);
  if (c == nullptr || !served) return r.unserved();
  const uint8_t byte = ChartSettingByte(c, i);
  const uint8_t axisFlags = ChartSettingByte(c, kChartSetAxisFlags + i % kAxisCount);
  int v = 0;
  if (n >= 906 && n <= 911) v = byte > 2 && n <= 908 ? 2 : byte;
  else if (n <= 905 || n == 912) v = byte != 0;
  else if (n >= 913 && n <= 917) v = ChartSettingByte(c, kChartImageType) == i;
  else if (n == 918) v = (axisFlags & kAxisMajorGrid) != 0 && (axisFlags & kAxisMinorGrid) == 0;
  else if (n == 919) v = (axisFlags & kAxisMinorGrid) != 0 && (axisFlags & kAxisMajorGrid) == 0;
  else if (n == 920) v = (axisFlags & (kAxisMajorGrid | kAxisMinorGrid)) == (kAxisMajorGrid | kAxisMinorGrid);
  else if (n == 921) v = (axisFlags & (kAxisMajorGrid | kAxisMinorGrid)) == 0;
  else if (n >= 1158 && n <= 1167) v = ChartRangeLookup(i) != nullptr;
  else if (n >= 1168 && n <= 1185) v = (byte & kSeriesFlagBits[(n - 1168) % std::size(kSeriesFlagBits)]) != 0;
  else v = byte != 0;
  r.word(v);
  return 0;
}

int sortKeyOrders(uint8_t* out);
// Properties 778 and 819: 1 when the key's order is ascending; 819 numbers
// the key in the status word as property 475 does (1 to 255).
int sortKeyAscending(const Request& r, int key) {
  if (key < 1 || key > 255) return r.unserved();
  uint8_t orders[255];
  const int count = sortKeyOrders(orders);
  r.word(key <= count && orders[key - 1] == 0 ? 1 : 0);
  return 0;
}

int PropGetState(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) return result;
  const int statusIn = r.status != nullptr ? *r.status : 0;
  const int command = CommandRunTarget();
  const uint16_t n = r.number();
  if (kindOf(r.designator) == kKindChart) return chartState(r);
  switch (n) {
    case 771:
    case 823: {
      const char* zero = nullptr;
      SheetZeroTextGet(CurrentSheet(), &zero);
      if (zero == nullptr) r.word(1);
      else if (std::strcmp(zero, "\"") == 0) r.word(0);
      else r.word(n == 823 ? 2 : 1);
      return 0;
    }
    case 773:
      r.word(g_intl.dateType);
      return 0;
    case 775:
      r.word(g_intl.timeType);
      return 0;
    case 774:
      r.word(g_intl.punctuation);
      return 0;
    case 785:
      r.word(g_intl.codeTable == kCodeTableChosen ? 0 : 1);
      return 0;
    case 786:
      r.word(g_intl.currencyPlacement != 0 ? 1 : 0);
      return 0;
    case 777:
    case 791:
    case 807:
    case 1038:
      r.word(1);
      return 0;
    case 811:
    case 812:
    case 813:
    case 816:
    case 1039:
    case 1048:
      r.word(0);
      return 0;
    case 789: r.word(command == 3965); return 0;
    case 792: r.word(command == 3967); return 0;
    case 793: r.word(command == 3968); return 0;
    case 794: r.word(command == 3969); return 0;
    case 795: r.word(command == 3970); return 0;
    case 798: r.word(command == 3966); return 0;
    // The radio choices the running command stands for.
    case 801: r.word(command == 3975); return 0;
    case 802: r.word(command == 3976); return 0;
    case 803: r.word(command == 3977); return 0;
    case 818: r.word(r.context); return 0;
    case 820: r.word(command == 4012 || command == 4013 || command == 4018 || command == 4021 ? 2 : 0); return 0;
    case 1043: r.word(command == 3973 ? 1 : 0); return 0;
    case 1044: r.word(command == 3973 ? 0 : 1); return 0;
    case 1045: r.word(command == 3988 || command == 3989 ? 0 : 1); return 0;
    case 1049: r.word(command == 3988 || command == 3989 ? 1 : 0); return 0;
    case 1050: r.word(command == 3991); return 0;
    case 1054: r.word(AutoSaveEnabled()); return 0;
    case 778: return sortKeyAscending(r, 1);
    case 779: return sortKeyAscending(r, SortExtraKeyIndex() + 2);
    case 819: return sortKeyAscending(r, statusIn);
    case 1051: r.word(StatusBarStateGet() != 0 ? 1 : 0); return 0;
    case 772: {
      const int file = CurrentFile();
      const uint8_t prefix = file >= 0 ? SheetLabelPrefixGet(FileFirstSheet(static_cast<int16_t>(file))) : '\'';
      r.word(prefix == '"' ? 1 : prefix == '^' ? 2 : 0);
      return 0;
    }
    case 1030: r.word(UndoState() != kUndoOff ? 1 : 0); return 0;
    case 781: r.word(RecalcIsAutomatic() ? 0 : 1); return 0;
    case 1028: r.word(AutoexecFlagGet() != 0 ? 1 : 0); return 0;
    case 817: {
      // The position of the single bit of the reals' kind.
      const OpenFileRec* f = FileLookup(CurrentFile());
      int position = 0;
      while (f != nullptr && position < 8 && (f->fillStepUnit >> position) > 1) ++position;
      r.word(position);
      return 0;
    }
    // The selection's attribute bits, as the cell pointer's cell holds them.
    case 799: r.word((CellAttrWordResolved(CellPointerAddress()) & kAttrBit799) != 0 ? 1 : 0); return 0;
    case 1040: r.word((CellAttrWordResolved(CellPointerAddress()) & kAttrProtected) != 0 ? 0 : 1); return 0;
    case 1035: r.word((MacroModeGet() & kMacroModeBit1035) != 0 ? 1 : 0); return 0;
    case 1036: r.word((MacroModeGet() & kMacroModeBit1036) != 0 ? 1 : 0); return 0;
    case 1031: r.word((SheetDefaultAttrGet(CurrentSheet()) & kDefaultBit1031) != 0 ? 1 : 0); return 0;
    case 1060: r.word((SheetDefaultAttrGet(CurrentSheet()) & kDefaultBit1060) != 0 ? 1 : 0); return 0;
    case 1052: r.word(PropPanelShown()); return 0;
    case 1070:
      r.word(command == kCommandFixedA ? 1 : command == kCommandFixedB ? 0 : FileGetSealFlag(CurrentFile()));
      return 0;
    case 1073: {
      // The outside assistant answers this itself.
      using StateFn = int16_t (*)(uint16_t property, void* out);
      auto entry = reinterpret_cast<StateFn>(assistantEntry(kAssistantStateEntry));
      if (entry == nullptr) return msg::kLibraryMissing;
      return entry(n, r.out);
    }
    case 1025: r.word(CurrentFile() >= 0 ? FileGetGroupFlag(CurrentFile()) : 0); return 0;
    case 782: r.word(CurrentFile() >= 0 && FileGetReserveFlag(CurrentFile()) != 0 ? 1 : 0); return 0;
    // The regression's intercept: 1 when it is forced to zero.
    case 770: r.word(CurrentFile() >= 0 && FileGetRec11Value(CurrentFile()) != 0 ? 1 : 0); return 0;
    case 1026: r.word(CurrentFile() >= 0 && FileIsChanged(CurrentFile()) != 0 ? 1 : 0); return 0;
    case 780: {
      int kind = PaneLayoutKind();
      if (statusIn > 0 && (statusIn & kPropStatusLayoutCapped) != 0 && kind > 3) kind = 4;
      r.word(kind);
      return 0;
    }
    case 800: r.word(static_cast<int>((selectionFormat() >> 4) & 7)); return 0;
    case 824: r.word(currencyPosition(selectionFormatOf())); return 0;
    case 825: r.word(codePosition(kDateCodes, selectionFormatOf().code)); return 0;
    case 832: r.word(codePosition(kTimeCodes, selectionFormatOf().code)); return 0;
    case 833: r.word(formatListPosition(selectionFormatOf())); return 0;
    case 834: r.word(currencyPosition(sheetFormatOf())); return 0;
    case 835: r.word(codePosition(kDateCodes, sheetFormatOf().code)); return 0;
    case 836: r.word(codePosition(kTimeCodes, sheetFormatOf().code)); return 0;
    case 839: r.word(CurrencyDefaultIndex() - 1); return 0;
    case 1033: r.word((g_currentView.flags[0] & kView1PaneSync) != 0 ? 1 : 0); return 0;
    // The window's switches (scroll bars, tabs, grid lines, page breaks,
    // drawn objects shown, frame) are the display options' own.
    case 1159: case 1160: case 1161: case 1162: case 1163: case 1164:
      if (r.out == nullptr || r.size < sizeof(int16_t)) return r.unserved();
      return DisplayOptionGet(r.out, uint32_t(r.property) << 16 | r.designator, uint16_t(r.context));
    case 1027:
      r.word(CurrentFile() >= 0 && (SheetDefaultAttrGet(FileFirstSheet(CurrentFile())) & kAttrProtected) ? 1 : 0);
      return 0;
    case 1032: r.word(CurrentFile() >= 0 ? FileGetPasswordState(CurrentFile()) : 0); return 0;
    case 1058: r.word(command == kCommandFixedA && MacroArgAsText(1, nullptr) != 0); return 0;
    case 1059: r.word(command == kCommandFixedB && MacroArgAsText(1, nullptr) != 0); return 0;
    case 841: {
      // The map add-in is outside: missing, it answers 1 and the word stays.
      using GetFn = int16_t (*)(int16_t* value);
      auto get = reinterpret_cast<GetFn>(mapEntry("adnGetmapDraw"));
      int16_t value = 0;
      if (get == nullptr || get(&value) != 0) return 1;
      r.word(value);
      return 0;
    }
    default:
      return r.unserved();
  }
}

// ------------------------------------------------------------ range texts

constexpr uint8_t kAllRelative = 0x3F;
constexpr uint16_t kPropPrimaryKeyRange = 468, kPropSecondaryKeyRange = 469, kPropExtraKeyRange = 470,
                   kPropSortKeyRange = 475;
constexpr uint16_t kDesignatorSortKey = 0x301C;
// Property 475 asked for a key number outside 1 to 255.
constexpr int kResultNoSuchSortKey = 0xFFFF;
constexpr uint16_t kPropSortKeyOrder = 819;
// A key number past the next new key, or an order that is none.
constexpr int kMsgSortKeyRefused = 9395;
constexpr int kMsgNotPlainRange = 9541;

// The range texts that the range fields of dialogs keep, one per slot of
// the designator's index: a text as it was set (a range or a range name,
// or a list of them), read back in normal form.
constexpr int kRangeSlots = 128;
constexpr uint16_t kRangeSlotMask = 0x7F;
std::string g_rangeSlots[kRangeSlots];
std::string& rangeSlot(uint16_t designator) { return g_rangeSlots[designator & kRangeSlotMask]; }

char argumentSeparator() { return static_cast<char>(g_intl.argSeparator != 0 ? g_intl.argSeparator : ','); }

int rangeRead(const char* text, uint16_t property, PropRangeRecord* rec);
bool rangeText(const RangeDesc& range, char** cursor, const char* limit);
void sortKeyRangeText(int n, char* out, size_t size);

// A text that reads as one range or range name, written back in normal
// form (a name as its name); false when it is neither.
bool normalRangeText(const char* text, char* out, size_t size) {
  if (text == nullptr || *text == '\0' || size == 0) return false;
  PropRangeRecord rec{};
  if (rangeRead(text, 0, &rec) != 0) return false;
  if (rec.reference != nullptr) {
    if (const char* name = RefNameText(rec.reference); name != nullptr && *name != '\0') {
      putText(out, size, name);
      return true;
    }
  }
  RangeDesc d{};
  std::memcpy(&d, rec.range, sizeof d);
  char* cursor = out;
  if (!rangeText(d, &cursor, out + size - 1)) return false;
  *cursor = '\0';
  return true;
}

// The cell pointer's address, sheet part always; absolute marks when asked.
void cellPointerText(bool absolute, char* out, size_t size) {
  char* cursor = out;
  const CellAddr a = CellPointerAddress();
  const RangeDesc cell{kRangeDescType, kAllRelative, a, a};
  if (RangeDescToTextShort(&cell, &cursor, out + size - 1,
                           static_cast<uint16_t>(kRefWriteSheet | (absolute ? kRefWriteAbsolute : 0))) != 0)
    cursor = out;
  *cursor = '\0';
}

// One range as text; false when it does not fit.
bool rangeText(const RangeDesc& range, char** cursor, const char* limit) {
  RangeDesc d = range;
  char* start = *cursor;
  if (RangeDescToTextShort(&d, cursor, limit, kRefWriteSheet) != 0 || *cursor > limit) {
    *cursor = start;
    return false;
  }
  return true;
}

// The ranges of the multi-range selection joined by the separator, or the
// cell pointer without one; status 256 when every range is written, 512
// when the text was cut.
int multiRangeText(const Request& r, char separator) {
  char buffer[kPropertyTextMax];
  size_t size = r.size < sizeof buffer ? r.size : sizeof buffer;
  if (size > kMultiRangeLimit) size = kMultiRangeLimit;
  char* cursor = buffer;
  const char* limit = buffer + size - 1;
  uint16_t walk = 0;
  RangeDesc d{};
  int written = 0;
  bool cut = false;
  for (int more = SelectionRangeNext(1, &walk, &d); more != 0 && written < kMultiRangesMax;
       more = SelectionRangeNext(0, &walk, &d)) {
    char* before = cursor;
    if (written > 0) {
      if (cursor >= limit) {
        cut = true;
        break;
      }
      *cursor++ = separator;
    }
    if (!rangeText(d, &cursor, limit)) {
      cursor = before;
      cut = true;
      break;
    }
    ++written;
  }
  *cursor = '\0';
  if (written == 0 && !cut) cellPointerText(false, buffer, size);
  r.text(buffer);
  setStatus(r.status, cut ? kPropStatusCut : kPropStatusDone);
  return 0;
}

// The attribute kinds answer a range record, told in normal form; without
// a range the text is empty when `emptyWithout`, else the cell pointer is
// proposed.
int attrRangeOut(const Request& r, bool emptyWithout) {
  int result = 0;
  char buffer[kPropertyTextMax];
  RangeDesc d{};
  char* cursor = buffer;
  if (attrKindRange(r, &d, &result) && rangeText(d, &cursor, buffer + sizeof buffer - 1)) *cursor = '\0';
  else if (emptyWithout) buffer[0] = '\0';
  else cellPointerText(false, buffer, sizeof buffer);
  r.text(buffer);
  return result;
}

int PropGetRange(const Request& r) {
  int result = 0;
  const uint16_t n = r.number();
  char buffer[kPropertyTextMax];
  // Without a range 449 and 450 stay empty.
  if (attrRangeKind(r)) return attrRangeOut(r, n == 449 || n == 450);
  if (attrKind(r, &result)) return result;
  if (r.designator & kMultiRange) return multiRangeText(r, ';');
  const uint16_t kind = kindOf(r.designator);
  if (n == 474) {
    // The first range of the selection in a worksheet; a chart or drawing
    // names itself, which no window context here keeps.
    if (r.context != kPropContextSheet) {
      r.text("");
      return 0;
    }
    RangeDesc d{};
    char* cursor = buffer;
    if (SelectionFirstRange(&d) != 0 && rangeText(d, &cursor, buffer + sizeof buffer - 1)) *cursor = '\0';
    else cellPointerText(false, buffer, sizeof buffer);
    r.text(buffer);
    return 0;
  }
  // The range of one of the current file's sort keys: 468 the primary, 469
  // the secondary, 470 the extra key chosen before, 475 the key numbered in
  // the status word (1 to 255). A key without a range proposes the cell
  // pointer, but for 469.
  if (n == kPropSortKeyRange || n == kPropPrimaryKeyRange || n == kPropSecondaryKeyRange || n == kPropExtraKeyRange) {
    const int key = n == kPropPrimaryKeyRange     ? 1
                    : n == kPropSecondaryKeyRange ? 2
                    : n == kPropExtraKeyRange     ? SortExtraKeyIndex() + 2
                    : r.status != nullptr         ? *r.status
                                                  : 0;
    if (key < 1 || key > kSortKeysMax) return kResultNoSuchSortKey;
    sortKeyRangeText(key, buffer, sizeof buffer);
    if (buffer[0] == '\0' && n != kPropSecondaryKeyRange) cellPointerText(false, buffer, sizeof buffer);
    r.text(buffer);
    return 0;
  }
  // A chart's sub-object: the graph range at the index, in normal form.
  if (kind == kKindChart) {
    char reference[kPropertyTextMax];
    NameItemData* item = CurrentChartRecord != nullptr ? ChartRangeLookup(chartIndex(r)) : nullptr;
    const bool written = item != nullptr && (item->kind & kRefKindMask) != kRefInvalid &&
                         ChartSlotReferenceText(item, reference, int(sizeof reference)) == 0 &&
                         normalRangeText(reference, buffer, sizeof buffer);
    r.text(written ? buffer : "");
    return 0;
  }
  // The slot's text in normal form; without a reference there properties
  // 469 and 388 stay empty, the others propose the cell pointer.
  if (normalRangeText(rangeSlot(r.designator).c_str(), buffer, sizeof buffer)) {
    r.text(buffer);
    return 0;
  }
  if (n == 469 || n == 388) {
    r.text("");
    return 0;
  }
  cellPointerText(n == 386, buffer, sizeof buffer);
  r.text(buffer);
  return 0;
}

int PropGetRangeList(const Request& r) {
  int result = 0;
  // The attribute kinds answer one range record; an empty list proposes the
  // cell pointer, but for property 1602.
  if (attrRangeKind(r)) return attrRangeOut(r, r.number() == 1602);
  if (attrKind(r, &result)) return result;
  if (r.designator & kMultiRange) return multiRangeText(r, ';');
  char buffer[kPropertyTextMax];
  // The slot's ranges, each in normal form, joined by the argument
  // separator within 513 bytes.
  size_t size = r.size < sizeof buffer ? r.size : sizeof buffer;
  if (size > kMultiRangeLimit) size = kMultiRangeLimit;
  const char separator = argumentSeparator();
  const std::string& kept = rangeSlot(r.designator);
  size_t used = 0, at = 0;
  int written = 0;
  bool cut = false;
  buffer[0] = '\0';
  while (at < kept.size()) {
    size_t end = kept.find(separator, at);
    if (end == std::string::npos) end = kept.size();
    char one[kPropertyTextMax];
    if (normalRangeText(kept.substr(at, end - at).c_str(), one, sizeof one)) {
      const size_t k = std::strlen(one);
      if (used + (written > 0 ? 1 : 0) + k > size - 1) {
        cut = true;
        break;
      }
      if (written > 0) buffer[used++] = separator;
      std::memcpy(buffer + used, one, k + 1);
      used += k;
      ++written;
    }
    at = end + 1;
  }
  if (cut) setStatus(r.status, kPropStatusCut);
  if (written > 0) {
    r.text(buffer);
    return 0;
  }
  // An empty list proposes the cell pointer, but for property 1602.
  if (r.number() == 1602) {
    r.text("");
    return 0;
  }
  cellPointerText(false, buffer, sizeof buffer);
  r.text(buffer);
  return 0;
}

// ------------------------------------------------------------------ lists

struct ListKind {
  uint16_t itemSize;
  int (*builder)(ChainList* list);
};

// Appends one item: a text cut to the item, or raw bytes.
int appendItem(ChainList* list, const void* bytes, size_t n) {
  ChainIter it;
  ChainIterInit(kSlotScratch0, &it, list);
  ChainToEnd(&it);
  void* item = ChainAppend(&it);
  if (item == nullptr) return msg::kOutOfMemory;
  const uint16_t size = list->itemSize;
  std::memset(item, 0, size);
  std::memcpy(item, bytes, n < size ? n : size);
  return 0;
}
int appendText(ChainList* list, const char* text) {
  const size_t n = strnlen(text != nullptr ? text : "", list->itemSize - 1u);
  return appendItem(list, text != nullptr ? text : "", n);
}

int g_listError = 0;
ChainList* g_listBuilding = nullptr;
int16_t g_listFile = -1;
// Names of the file being listed; hidden names (character 25) are left out.
int nameItem(void* data) {
  const char* name = NameItemText(data);
  if (name == nullptr || name[0] == '\x19') return 0;
  g_listError = appendText(g_listBuilding, name);
  return g_listError != 0 ? 2 : 0;
}
int namesOf(NameDict* dict, ChainList* list) {
  if (dict == nullptr) return 0;
  g_listBuilding = list;
  g_listError = 0;
  NameEnumerate(dict, g_listFile, &nameItem);
  g_listBuilding = nullptr;
  return g_listError;
}
int buildRangeNames(ChainList* list) { return namesOf(g_rangeNameDict, list); }
int buildChartNames(ChainList* list) { return namesOf(NamedChartDictionary(), list); }
// The add-ins the program knows and does not hide, by their file's name.
int buildAddins(ChainList* list) {
  for (AddinRecord* a = AddinDriver()->head; a != nullptr; a = a->next) {
    if ((a->flags & kAddinHidden) != 0 || a->fileName == nullptr) continue;
    const char* name = a->fileName;
    for (const char* p = a->fileName; *p != '\0'; ++p)
      if (*p == '\\' || *p == ':') name = p + 1;
    if (const int e = appendText(list, name); e != 0) return e;
  }
  return 0;
}
// The classes an embedded object can be made of, by their display names.
constexpr uint16_t kClassNameBytes = 40;
int buildObjectClasses(ChainList* list) {
  uint32_t index = 0;
  char name[kClassNameBytes];
  while (OleServerClassNext(name, sizeof name, &index) != 0) {
    if (const int e = appendText(list, name); e != 0) return e;
  }
  return 0;
}
int PropListFourTexts(ChainList* list) {
  for (uint16_t id : kFourTexts)
    if (const int e = appendText(list, textOf(id)); e != 0) return e;
  return 0;
}
int PropListOpenFiles(ChainList* list) {
  for (int16_t id = FileBySheet(0); id >= 0; id = FileNextId(id))
    if (const int e = appendItem(list, &id, sizeof id); e != 0) return e;
  return 0;
}
int PropListSelectionTexts(ChainList* list) {
  const int kind = DrawSelectionKind(CurrentSheet());
  const bool none = kind == 0 || kind == 3;
  const uint16_t* first = none ? kTextsNoObject : kTextsObject;
  const size_t count = none ? std::size(kTextsNoObject) : std::size(kTextsObject);
  for (size_t k = 0; k < count; ++k)
    if (const int e = appendText(list, textOf(first[k])); e != 0) return e;
  return 0;
}

// Sort keys of the current file: key n's order is entry n - 1 of the file's
// order list (0 ascending, 1 descending, 255 not set), its range the hidden
// name of character 25, the key number as a byte, "XS". A file without the
// list has no keys.
constexpr uint8_t kSortAscending = 0;
constexpr uint16_t kTextAscendingLetter = 1603, kTextDescendingLetter = 1604, kTextExtraKeyMark = 3643;

// The orders of the current file's keys into `out` (at most 255); their count.
int sortKeyOrders(uint8_t* out) {
  const int16_t file = CurrentFile();
  auto* list = file >= 0 ? static_cast<ChainList*>(FileGetRec12List(file)) : nullptr;
  if (list == nullptr) return 0;
  // Its own slot: the list being built holds the first one.
  ChainIter it;
  ChainIterInit(kSlotScratch1, &it, list);
  int n = 0;
  while (n < kSortKeysMax) {
    const auto* item = static_cast<const uint8_t*>(ChainNext(&it));
    if (item == nullptr) break;
    out[n++] = item[0];
  }
  return n;
}

// Key n's range as text; empty when the key has none.
void sortKeyRangeText(int n, char* out, size_t size) {
  out[0] = '\0';
  const char name[] = {'\x19', static_cast<char>(n), 'X', 'S', '\0'};
  const void* item = NameLookup(g_rangeNameDict, name, CurrentFile());
  RangeDesc d{};
  if (item == nullptr || ArgToRange(item, &d, 0) != 0) return;
  char buffer[kPropertyTextMax];
  char* cursor = buffer;
  if (!rangeText(d, &cursor, buffer + sizeof buffer - 1)) return;
  *cursor = '\0';
  putText(out, size, buffer);
}

// The keys as the sort dialog's lists show them: one item per key with a
// range, numbered as listed; `marked` ends an item in the key's order
// letter instead of its order text, and numbers the extra keys from 1 with
// the extra-key mark as separator.
int sortKeyItems(ChainList* list, bool marked) {
  const char* mark = textOf(kTextExtraKeyMark);
  if (marked && *mark == '\0') return 0;
  uint8_t orders[kSortKeysMax];
  const int count = sortKeyOrders(orders);
  int listed = 0;
  for (int key = 1; key <= count; ++key) {
    char range[kPropertyTextMax];
    sortKeyRangeText(key, range, sizeof range);
    if (range[0] == '\0') continue;
    const bool ascending = orders[key - 1] == kSortAscending;
    const int number = listed + 1;
    std::string item;
    if (!marked) {
      item = std::to_string(number) + '\t' + range + '\t' +
             textOf(ascending ? kTextSortOrder0 : kTextSortOrderOther);
    } else {
      // A key without its order is shown as the descending one, as the
      // sort command loads it.
      const char letter = textOf(ascending ? kTextAscendingLetter : kTextDescendingLetter)[0];
      const bool extra = number > 2;
      const char separator = extra ? mark[0] : '\t';
      item = std::to_string(extra ? number - 2 : number) + separator + range + separator;
      if (letter != '\0') item += letter;
    }
    if (const int e = appendText(list, item.c_str()); e != 0) return e;
    ++listed;
  }
  return 0;
}
int PropListSortKeys(ChainList* list) { return sortKeyItems(list, false); }
int PropListSortKeysMarked(ChainList* list) { return sortKeyItems(list, true); }

// Item sizes and builders by list kind; kinds whose owners keep no list
// here are built empty.
// The chart layer's lists write items of their own size: each is taken
// only by the kind whose items have that size.
static_assert(sizeof(ChartColourHatchItem) == 504 && sizeof(ChartDataRangeItem) == 299 &&
              kChartListFixedBytes == 40);
constexpr ListKind kListKinds[] = {
    {23, buildRangeNames}, {40, nullptr},    {23, buildChartNames}, {41, buildAddins}, {513, PropListSortKeys},
    {24, nullptr},         {40, buildObjectClasses}, {41, nullptr},     {504, ChartColourHatchList}, {599, nullptr},
    {295, nullptr},        {299, ChartDataRangeList}, {40, ChartFixedTextListA}, {40, ChartFixedTextListB},
    {40, ChartFixedTextListC}, {40, PropListFourTexts},  {23, PropListOpenFiles}, {40, nullptr},     {175, nullptr},
    {40, PropListSelectionTexts}, {23, nullptr},         {23, nullptr},    {23, nullptr},         {23, nullptr},
    {513, PropListSortKeysMarked}, {40, ChartFixedTextListD}, {513, nullptr},
};
static_assert(std::size(kListKinds) == 27, "list kinds 0 to 26");

void listRelease(PropListRecord* rec) {
  if (rec->list != nullptr) ChainDestroy(static_cast<ChainList*>(rec->list), kSlotScratch0);
  rec->list = nullptr;
  rec->count = 0;
}

int listBuild(const Request& r, PropListRecord* rec, uint16_t kind) {
  listRelease(rec);
  const ListKind& k = kListKinds[kind];
  ChainList* list = ChainCreate(k.itemSize, kListItemsPerBlock, kPoolGeneral, kSlotScratch0);
  if (list == nullptr) return msg::kOutOfMemory;
  rec->list = list;
  g_listFile = CurrentFile();
  if (k.builder != nullptr) {
    const int e = k.builder(list);
    if (e != 0 && e != 2) return e;
  }
  rec->count = ChainCount(list, kSlotScratch0);
  setStatus(r.status, rec->count == 0 ? kPropStatusListEmpty : kPropStatusListBuilt);
  return 0;
}

// Property 1293: the sort key at the record's index: its number, range and
// order; one past the last key proposes the cell pointer for a new one.
constexpr uint16_t kPropSortKeyItem = 1293;
int sortKeyStep(const Request& r, PropListRecord* rec) {
  uint8_t orders[kSortKeysMax];
  const int orderCount = sortKeyOrders(orders);
  const int count = SortKeyCount();
  const int key = rec->index + 1;
  if (rec->item != nullptr) std::snprintf(rec->item, kPropertyTextMax, "%d", key);
  char range[kPropertyTextMax];
  range[0] = '\0';
  if (key <= count) sortKeyRangeText(key, range, sizeof range);
  else if (key == count + 1) cellPointerText(false, range, sizeof range);
  if (rec->second != nullptr) putText(rec->second, kPropertyTextMax, range);
  if (rec->flag != nullptr && key <= orderCount && orders[key - 1] != 255 && orders[key - 1] != 1)
    *rec->flag = orders[key - 1];
  setStatus(r.status, kPropStatusDone);
  return 0;
}

int PropListStep(const Request& r) {
  auto* rec = static_cast<PropListRecord*>(r.out);
  const uint16_t n = r.number();
  if (rec == nullptr || n < 1281 || n > 1318) return r.unserved();
  const uint16_t kind = r.designator & 0x7F;
  const uint16_t in = r.status != nullptr ? *r.status : 0;
  if (in & kPropListRelease) {
    listRelease(rec);
    setStatus(r.status, 0);
    return 0;
  }
  if (rec->item != nullptr) rec->item[0] = '\0';
  if (kind >= std::size(kListKinds)) return r.unserved();
  if (in & kPropListBuild) {
    if (rec->second != nullptr) rec->second[0] = '\0';
    if (rec->flag != nullptr) *rec->flag = 0;
    return listBuild(r, rec, kind);
  }
  if (n == kPropSortKeyItem) return sortKeyStep(r, rec);
  auto* list = static_cast<ChainList*>(rec->list);
  if (list != nullptr && !(in & kPropListNoCopy) && rec->item != nullptr && rec->index < rec->count) {
    ChainIter it;
    ChainIterInit(kSlotScratch0, &it, list);
    ChainSeek(&it, rec->index);
    if (const void* item = ChainCurrent(&it)) std::memcpy(rec->item, item, list->itemSize);
  }
  setStatus(r.status, kPropStatusDone);
  return 0;
}

// ------------------------------------------------------------- file texts

// The first of "FILE0001", "FILE0002" ... that names no open file.
void defaultFileName(char* out, size_t size) {
  char name[16] = "";
  for (uint16_t k = 1; k <= 9999; ++k) {
    if (DefaultFileName(name, k) != 0) break;
    bool used = false;
    for (int16_t id = FileBySheet(0); id >= 0 && !used; id = FileNextId(id)) {
      char other[kPropertyTextMax] = "";
      if (FileNameText(id, kPartName, 0, other, sizeof other) > 0 && StrCompareNoCase(other, name) == 0)
        used = true;
    }
    if (!used) break;
  }
  putText(out, size, name);
}

struct DefaultNameRow {
  uint16_t property;
  uint16_t extension;
  bool maker;   // the name comes from the default-name maker
};
constexpr DefaultNameRow kDefaultNames[] = {
    {1345, 3331, true},  {1359, 3331, true},  {1346, 3345, false}, {1349, 3338, false},
    {1354, 3338, false}, {1350, 3352, false}, {1352, 3352, false}, {1351, 3351, false},
    {1353, 3340, false}, {1355, 3330, false}, {1356, 3393, false},
};
const DefaultNameRow* defaultNameRow(uint16_t property) {
  for (const DefaultNameRow& d : kDefaultNames)
    if (d.property == property) return &d;
  return nullptr;
}

// The first open file with unsaved changes; the current file without one.
int16_t firstChangedFile() {
  for (int16_t id = FileBySheet(0); id >= 0; id = FileNextId(id))
    if (const OpenFileRec* f = FileLookup(id); f != nullptr && f->changed != 0) return id;
  return CurrentFile();
}

// The format text with the name in place of its first "%s" (the format is
// a resource text: it is never handed to a formatter).
void formatName(const char* format, const char* name, char* out, size_t size) {
  const char* at = format != nullptr ? std::strstr(format, "%s") : nullptr;
  if (at == nullptr) {
    putText(out, size, name);
    return;
  }
  char buffer[kPropertyTextMax * 2];
  const size_t head = size_t(at - format);
  std::snprintf(buffer, sizeof buffer, "%.*s%s%s", static_cast<int>(head), format, name, at + 2);
  putText(out, size, buffer);
}

int PropGetFileText(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) return result;
  setStatus(r.status, 0);
  const uint16_t n = r.number();
  if (n < 1345 || n > 1363) return r.unserved();
  char path[kPropertyTextMax];
  path[0] = '\0';
  const int16_t file = CurrentFile();
  const bool named = FileNameText(file, kPartWhole, 0, path, sizeof path) > 0;
  // A file without a name is offered under the name a new file would get,
  // so that the Save As dialog starts with FILE0001 and the worksheet
  // extension rather than the bare extension.
  constexpr DefaultNameRow kUntitledPath{1347, kTextUntitledExt, true};
  const DefaultNameRow* d = defaultNameRow(n);
  if (d == nullptr && n == 1347 && !named) d = &kUntitledPath;
  if (d != nullptr) {
    // Only the worksheet's own default name is numbered; the other texts
    // of a file without a name stand for every file of their kind, so that
    // the Open dialog lists the worksheets rather than one unmade name.
    char name[kPropertyTextMax] = "";
    if (d->maker) defaultFileName(name, sizeof name);
    else if (!named || FileNameText(file, kPartName, 0, name, sizeof name) <= 0) putText(name, sizeof name, "*");
    char whole[kPropertyTextMax * 2];
    std::snprintf(whole, sizeof whole, "%s.%s", name, textOf(d->extension));
    if (d == &kUntitledPath) setStatus(r.status, kPropStatusDone);
    if ((r.designator & 0x7F) == 1) {
      r.text(whole);
      return 0;
    }
    char directory[kPropertyTextMax] = "";
    PathObj at;
    if (n != 1351 && named && FileGetNameText(file, &at) != 0) PathGetDirText(directory, &at, 1);
    if (directory[0] == '\0') PropDirDefault(directory, sizeof directory);
    const size_t k = std::strlen(directory);
    char joined[kPropertyTextMax * 3];
    std::snprintf(joined, sizeof joined, "%s%s%s", directory, k > 0 && directory[k - 1] != '\\' ? "\\" : "",
                  whole);
    r.text(joined);
    return 0;
  }
  const int16_t which = n >= 1361 ? firstChangedFile() : file;
  const bool whichNamed =
      which == file ? named : FileNameText(which, kPartWhole, 0, path, sizeof path) > 0;
  switch (n) {
    case 1357:
    case 1362: {
      char name[kPropertyTextMax] = "";
      if (whichNamed) FileNameText(which, kPartNameExt, 0, name, sizeof name);
      else {
        putText(name, sizeof name, textOf(kTextNoFileName));
        setStatus(r.status, kPropStatusDone);
      }
      char buffer[kPropertyTextMax];
      formatName(textOf(kTextFileFormat), name, buffer, sizeof buffer);
      r.text(buffer);
      return 0;
    }
    case 1358:
    case 1363: {
      const OpenFileRec* f = FileLookup(which);
      char buffer[kPropertyTextMax] = "";
      if (f != nullptr && whichNamed) {
        const uint16_t ymd[3] = {uint16_t(1900 + f->diskDate[0]), f->diskDate[1], f->diskDate[2]};
        DateTimeTextIntl(ymd, f->diskTime, buffer, int(sizeof buffer));
        buffer[sizeof buffer - 1] = '\0';
      }
      r.text(buffer);
      return 0;
    }
    case 1360:
    case 1361:
      if (whichNamed && FileNameText(which, kPartNameExt, 0, path, sizeof path) > 0) r.text(path);
      else r.text("");
      return 0;
    default:
      // 1348 and the others: the whole path.
      if (whichNamed) {
        r.text(path);
      } else {
        r.text(textOf(kTextNoName));
        setStatus(r.status, kPropStatusDone);
      }
      return 0;
  }
}

using Handler = int (*)(const Request&);

Handler handlerOf(uint16_t family) {
  switch (family) {
    case kFamilyText: return PropGetText;
    case kFamilyReal:
    case kFamilyRealToo: return PropGetReal;
    case kFamilyNumber: return PropGetNumber;
    case kFamilyState: return PropGetState;
    case kFamilyFile: return PropGetFileText;
    case kFamilyRange: return PropGetRange;
    case kFamilyRangeList: return PropGetRangeList;
    case kFamilyList: return PropListStep;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- setters

// One part of a page text: the other two are read back and the three
// stored joined by '|'.
int setAttrTextPart(uint16_t n, uint16_t designator, const char* text) {
  static constexpr uint16_t kProperties[2][3] = {{25, 32, 33}, {34, 35, 36}};
  static constexpr uint16_t kDesignators[2][3] = {{0x2005, 0x2009, 0x2011}, {0x2006, 0x200A, 0x2012}};
  const int which = designator == 0x2005 || designator == 0x2009 || designator == 0x2011 ? 0 : 1;
  const int part = attrTextPartIndex(n);
  char parts[3][kPropertyTextMax];
  for (int k = 0; k < 3; ++k) {
    if (k == part) putText(parts[k], sizeof parts[k], text);
    else PropertyDispatch(kProperties[which][k], kDesignators[which][k], parts[k], nullptr, kPropContextNone,
                          sizeof parts[k]);
  }
  char joined[kPropertyTextMax * 3 + 3];
  std::snprintf(joined, sizeof joined, "%s|%s|%s", parts[0], parts[1], parts[2]);
  return DisplayOptionSet(joined, kDesignatorAttrText, which == 0 ? kAttrTextLeft : kAttrTextRight);
}

int PropSetText(uint16_t property, uint16_t designator, const void* value) {
  const char* text = static_cast<const char*>(value);
  if (text == nullptr) text = "";
  const uint16_t n = numberOf(property);
  switch (n) {
    case 1: return SheetZeroTextCommand(*text ? text : nullptr);
    case 18: {
      // The version manager keeps the user name.
      versionManagerAttach();
      struct {
        const char* text;
        uint16_t length;
      } name{text, static_cast<uint16_t>(strnlen(text, kPropertyTextMax))};
      return RaiseEventAfter(kEventUserNameSet, 0, &name);
    }
    case 3:
      // The symbol changes, its placement stays.
      return IntlSetCurrency(g_intl.currencyPlacement, static_cast<uint16_t>(strnlen(text, kPropertyTextMax)), text);
    case 39: return PropDirSet(text);
    case 50:
      // Empty text sets the built-in directory and is remembered; a
      // directory set later leaves that mark.
      if (*text == '\0') g_directoryReset = true;
      return PropDirSet(text);
    case 25:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
      return setAttrTextPart(n, designator, text);
    default: break;
  }
  const DocRow* d = docRow(n);
  if (d == nullptr || d->maximum == 0) return 0;
  if (std::strlen(text) > d->maximum) return kMsgTooLong;
  return DocInfoSetText(CurrentFile(), d->type, text);
}

// A bit of the current sheet's default attribute on or off.
int sheetDefaultBit(uint32_t bit, bool on) {
  const int sheet = CurrentSheet();
  const uint32_t word = SheetDefaultAttrGet(sheet);
  return SheetDefaultAttrSet(sheet, on ? word | bit : word & ~bit);
}

// Family 4: the file's three reals, the old ones kept for undo (kind 52,
// openfile.h).
constexpr size_t kReal10 = 10;
static_assert(sizeof(long double) >= kReal10, "the 10-byte real is the first part of a long double");

long double real10Get(const uint8_t* in) {
  long double v = 0;
  std::memcpy(&v, in, kReal10);
  return v;
}

int realSettingsSave(OpenFileRec*) { return FillSettingsSaveUndo(CurrentFile()); }

int PropSetReal(uint16_t property, const void* value) {
  const uint16_t n = numberOf(property);
  OpenFileRec* f = FileLookup(CurrentFile());
  if (value == nullptr || f == nullptr || (n != 257 && n != 259 && n != 260)) return 0;
  if (const int e = realSettingsSave(f); e != 0) return e;
  uint8_t bytes[kReal10];
  std::memcpy(bytes, value, kReal10);
  const long double v = real10Get(bytes);
  if (n == 257) f->fillStart = v;
  else if (n == 259) f->fillStop = v;
  else f->fillStep = v;
  return 0;
}

// Family 5: a 16-bit number at the value pointer.
int PropSetNumber(uint16_t property, const void* value) {
  if (value == nullptr) return 0;
  uint16_t v;
  std::memcpy(&v, value, sizeof v);
  switch (numberOf(property)) {
    case 577: return RecalcSetIterations(v);
    case 578: return SheetDefaultColWidthSet(CurrentSheet(), v);
    case 588:
      // An interval out of range changes nothing.
      AutoSaveIntervalSet(v, 1);
      return 0;
    case 591:
      if (v >= NumFormatListCount()) return 0;
      g_numFormatEntry = v;
      return 0;
    case 583:
    case 584:
    case 585:
    case 586: {
      // One side of the active window's place; the others are kept.
      ChildPlace place{};
      if (!activeChildPlace(&place)) return 0;
      const int w = static_cast<int16_t>(v);
      const uint16_t n = numberOf(property);
      if (n == 583) place.width = w;
      else if (n == 584) place.height = w;
      else if (n == 585) place.left = w;
      else place.top = w;
      MoveWindow(activeChild(), place.left, place.top, place.width, place.height, TRUE);
      return 0;
    }
    case 587:
      PropRecentFilesSet(v);
      return 0;
    case 580: {
      // Places of the default format; the special forms have none to set.
      const int sheet = CurrentSheet();
      const uint32_t word = SheetDefaultAttrGet(sheet);
      if ((word & kAttrFormatMask) >= kFormatSpecial || v > 15) return 0;
      return SheetDefaultAttrSet(sheet, (word & ~0x0Fu) | v);
    }
    default: return 0;
  }
}

// Property 776: a format choice of the dialogs, or a format code from 22
// on; 0xFF for the two choices that name no format.
constexpr uint8_t kFormatChoiceNone = 0xFF;
constexpr uint8_t kFormatChoices[] = {0x7E, 0x20, kFormatChoiceNone, kFormatChoiceNone, 0x00, 0x10, 0x40, 0x71,
                                      0x70, 0x30, 0x75, 0x76, 0x7D, 0x72, 0x73, 0x74, 0x79, 0x7A, 0x77, 0x78,
                                      0x7B, 0x7C};
constexpr uint8_t kFormatChoiceCount = sizeof kFormatChoices;
constexpr uint32_t kFormatPlacesMask = 0x0F, kFormatDefaultPlaces = 2;

uint8_t FormatChoiceCode(uint8_t choice) { return choice < kFormatChoiceCount ? kFormatChoices[choice] : choice; }

// The current sheet's default format by a choice: a chosen kind with
// places (fixed, scientific, currency, percent, comma) keeps the places the
// default has, or takes 2 after a special form; a special form, and a code
// given as such, is taken as it stands.
int defaultFormatChoose(uint8_t choice) {
  const uint8_t code = FormatChoiceCode(choice);
  if (code == kFormatChoiceNone || code >= kAttrSheetDefaultCode) return 0;
  const int sheet = CurrentSheet();
  const uint32_t word = SheetDefaultAttrGet(sheet);
  const uint32_t old = word & kAttrFormatMask;
  uint32_t format = code;
  if (choice < kFormatChoiceCount && code < kFormatSpecial) {
    const uint32_t places = old < kFormatSpecial ? old & kFormatPlacesMask : kFormatDefaultPlaces;
    format = (code & ~kFormatPlacesMask) | places;
  }
  const int r = SheetDefaultAttrSet(sheet, (word & ~kAttrFormatMask) | format);
  if (r == 0) StatusBarUpdate(1);
  return r;
}

int PropSetState(uint16_t property, const void* value) {
  if (value == nullptr) return 0;
  uint8_t v;
  std::memcpy(&v, value, 1);
  switch (numberOf(property)) {
    case 772: {
      // 0 left, 1 right, 2 centre, for the current file's first sheet.
      static constexpr char kPrefixes[] = {'\'', '"', '^'};
      if (v > 2 || CurrentFile() < 0) return 0;
      return SheetSetDefaultLabelPrefix(FileFirstSheet(CurrentFile()), static_cast<uint8_t>(kPrefixes[v]));
    }
    case 781: return v != 0 ? RecalcSetManual() : RecalcSetAutomatic();
    // The international forms: four date forms, eight punctuations, four
    // time forms; the engine refuses others.
    case 773: return IntlSetDateFormat(v);
    case 774: return IntlSetPunctuation(v);
    case 775: return IntlSetTimeFormat(v);
    case 785: return CodeTableSet(v == 0 ? kCodeTableChosen : 0);
    case 786: return IntlSetCurrency(v, g_intl.currencyLength, g_intl.currency);
    case 1025: return CurrentFile() >= 0 ? FileSetGroupFlag(CurrentFile(), v != 0 ? 1 : 0) : 0;
    case 782: {
      // The current file reserved or let go; asking for the state it is in
      // changes nothing.
      const int16_t f = CurrentFile();
      if (f < 0 || (v != 0) == (FileGetReserveFlag(f) != 0)) return 0;
      return v != 0 ? FileReservationGet() : FileReservationRelease();
    }
    case 1028: return v != 0 ? AutoexecFlagSet() : AutoexecFlagClear();
    // The regression's intercept forced to zero (non-zero) or computed; the
    // old setting is kept for undo.
    case 770:
      return CurrentFile() >= 0 ? FileSetRec11Value(CurrentFile(), v != 0 ? kInterceptZero : kInterceptComputed) : 0;
    case 817: {
      OpenFileRec* f = FileLookup(CurrentFile());
      if (f == nullptr || v > 8) return 0;
      if (const int e = realSettingsSave(f); e != 0) return e;
      f->fillStepUnit = static_cast<uint16_t>(1u << v);
      return 0;
    }
    case 1030:
      if (v != 0) return UndoEnable();
      UndoClear(kUndoOff);
      return 0;
    case 1031: return sheetDefaultBit(kDefaultBit1031, v != 0);
    case 1060: return sheetDefaultBit(kDefaultBit1060, v != 0);
    case 823: {
      // 0 blank zeros ('"'), 1 no zero text, 2 the sheet's text set again.
      if (v == 0) return SheetZeroTextCommand("\"");
      if (v == 1) return SheetZeroTextCommand(nullptr);
      if (v != 2) return 0;
      const char* zero = nullptr;
      SheetZeroTextGet(CurrentSheet(), &zero);
      if (zero == nullptr) return 0;
      char kept[kPropertyTextMax];
      putText(kept, sizeof kept, zero);
      return SheetZeroTextCommand(kept);
    }
    case 1035:
    case 1036: {
      const uint16_t bit = numberOf(property) == 1035 ? kMacroModeBit1035 : kMacroModeBit1036;
      const uint16_t word = MacroModeGet();
      MacroModeSet(static_cast<uint16_t>(v != 0 ? word | bit : word & ~bit));
      return 0;
    }
    case 1052:
      PropPanelShow(v);
      return 0;
    case 1051:
      StatusBarShow(v != 0 ? 1 : 0, 1);
      return 0;
    case 780:
      // 1 one above the other, 2 side by side, 3 perspective; else one pane.
      switch (v) {
        case 1: return WindowSplitHorizontal();
        case 2: return WindowSplitVertical();
        case 3: return WindowPerspective();
        default: return WindowSplitClear();
      }
    case 1033:
      // The panes scroll together from the next move on.
      return v != 0 ? PaneSyncSet() : PaneSyncClear();
    case 776: return defaultFormatChoose(v);
    // A currency by its position among the 44: the current sheet's default
    // (834) or the program's (839).
    case 834: return v < kCurrencyRows ? SheetDefaultLookChange(CurrentSheet(), kLookCurrency, v + 1u) : 0;
    case 839:
      if (v < kCurrencyRows) CurrencyDefaultSet(v + 1);
      return 0;
    case 1054:
      // Kept in the settings; a failed write leaves the switch as asked.
      if (v != 0) AutoSaveFlagSet(1, 1);
      else AutoSaveFlagClear(1);
      return 0;
    case 841: {
      // Without the map library or its entry nothing changes.
      using SetFn = int16_t (*)(uint8_t value);
      if (auto set = reinterpret_cast<SetFn>(mapEntry("adnSetmapDraw"))) set(v);
      return 0;
    }
    default:
      return 0;
  }
}

// The key the status word numbers, when it is a key there is or the next
// new one; 0 when it is not.
int sortKeyNumbered(const PropStatus* status) {
  const int key = status != nullptr ? *status : 0;
  if (key < 1 || key > kSortKeysMax || key > SortKeyCount() + 1) return 0;
  return key;
}

// Property 819 set: the order byte (0 ascending, 1 descending) of the key
// the status word numbers, the list as it was kept for undo.
int sortKeyOrderSet(const PropStatus* status, const void* value) {
  const int key = sortKeyNumbered(status);
  const int16_t file = CurrentFile();
  if (key == 0 || value == nullptr || file < 0) return kMsgSortKeyRefused;
  const uint8_t order = *static_cast<const uint8_t*>(value);
  if (order != kSortEntryAscending && order != kSortEntryDescending) return kMsgSortKeyRefused;
  if (const int e = SortOrderListSaveUndo(file)) return e;
  return SortOrderSetByCode(key, order, file);
}

// Property 475 set: the range becomes that of the key the status word
// numbers, under the key's hidden name. A new key takes the order a key
// without one is shown with (descending); a key there is keeps its order.
int sortKeyRangeSet(const PropStatus* status, const void* value) {
  const int key = sortKeyNumbered(status);
  const int16_t file = CurrentFile();
  if (key == 0 || value == nullptr || file < 0) return kMsgSortKeyRefused;
  PropRangeRecord rec;
  std::memcpy(&rec, value, sizeof rec);
  RangeDesc d{};
  if (rec.reference != nullptr) {
    if (ArgIsNotPlainRange(rec.reference) != 0 || ArgToRange(rec.reference, &d, 0) != 0) return kMsgNotPlainRange;
  } else {
    std::memcpy(&d, rec.range, sizeof d);
  }
  const char name[] = {'\x19', char(key), 'X', 'S', '\0'};
  NameItemData* item = nullptr;
  // The dictionary keeps a hidden name's entry for its next definition.
  if (RangeNameFind(name, file, &item)) NameItemDrop(item);
  if (NameItemCreateRange(kRefRangeName, name, file, &d) == nullptr) return msg::kOutOfMemory;
  uint8_t orders[kSortKeysMax];
  if (key <= SortOrderEntries(file, orders, kSortKeysMax)) return 0;
  if (const int e = SortOrderListSaveUndo(file)) return e;
  return SortOrderSetByCode(key, kSortEntryDescending, file);
}

// Family 3: the reference record (as the check of typed text fills it)
// becomes the text of the designator's slot: a plain range by its
// corners, a name by its text, an inline range as it stands.
int PropSetRange(uint16_t designator, const void* value) {
  if (value == nullptr || kindOf(designator) > 1) return 0;
  PropRangeRecord rec;
  std::memcpy(&rec, value, sizeof rec);
  RangeDesc d{};
  std::memcpy(&d, rec.range, sizeof d);
  if (rec.reference != nullptr) {
    const uint8_t kind = ValueTag(rec.reference) & kRefKindMask;
    const char* name = kind != kRefRange ? RefNameText(rec.reference) : nullptr;
    if (name != nullptr && *name != '\0') {
      rangeSlot(designator) = name;
      return 0;
    }
    if (ArgToRange(rec.reference, &d, 0) != 0) return kMsgNotAReference;
  } else if ((rec.flags & kPropRangeRead) == 0) {
    return 0;
  }
  char buffer[kPropertyTextMax];
  char* cursor = buffer;
  if (!rangeText(d, &cursor, buffer + sizeof buffer - 1)) return kMsgNotAReference;
  *cursor = '\0';
  rangeSlot(designator) = buffer;
  return 0;
}

}  // namespace

int SortKeyCount() {
  uint8_t orders[kSortKeysMax];
  int count = sortKeyOrders(orders);
  // A secondary key that names no range is not counted.
  if (count == 2) {
    char range[kPropertyTextMax];
    sortKeyRangeText(2, range, sizeof range);
    if (range[0] == '\0') count = 1;
  }
  return count;
}

int PropertyDispatch(uint16_t property, uint16_t designator, void* out, PropStatus* status, int16_t context,
                     size_t size) {
  const uint16_t family = familyOf(designator);
  if (family != kFamilyList && out != nullptr && size > 0) static_cast<char*>(out)[0] = '\0';
  if (PropMacroArgOverride(property, designator, out, status, size)) return 0;
  if (family < kFamilyText || family > kFamilyRealToo) return 0;
  Request r{designator, property, context, out, status, size};
  Handler h = handlerOf(family);
  if (h == nullptr) return r.unserved();
  return h(r);
}

int PropertyService(uint16_t property, uint16_t designator, void* out, PropStatus* status, int16_t context) {
  return PropertyDispatch(property, designator, out, status, context, kPropertyTextMax);
}

int PropertySet(uint16_t property, uint16_t designator, const void* value, PropStatus* status, int16_t) {
  if (designator < 0x2000 || designator > 0x9FFF) return 0;
  switch (familyOf(designator)) {
    case kFamilyRange: {
      const int e = PropSetRange(designator, value);
      // The range also becomes that of the sort key the status word numbers.
      if (e == 0 && numberOf(property) == kPropSortKeyRange && designator == kDesignatorSortKey)
        return sortKeyRangeSet(status, value);
      return e;
    }
    case kFamilyText:
      return PropSetText(property, designator, value);
    case kFamilyState:
      if (numberOf(property) == kPropSortKeyOrder) return sortKeyOrderSet(status, value);
      return PropSetState(property, value);
    case kFamilyNumber:
      return PropSetNumber(property, value);
    case kFamilyReal:
      return PropSetReal(property, value);
    default:
      return 0;
  }
}

namespace {

constexpr int kRangeReadNone = -1;
constexpr uint16_t kMsgBadRangeEnd = 9248, kMsgWrongKind = 9313, kMsgWrongKindList = 9529,
                   kMsgOtherFile = 9323;
constexpr uint16_t kRangeFlagThisFile = 8;
constexpr uint16_t kRangeFlagSheets = 0x100;   // the range spans sheets

// A typed range: an address, or the name of one. 0 with the record filled,
// a message, or kRangeReadNone when the text is neither.
int rangeRead(const char* text, uint16_t property, PropRangeRecord* rec) {
  RangeDesc d{};
  const char* cursor = text;
  const int parsed = RangeParse(&cursor, CurrentSheet(), &d, CurrentFile());
  if (parsed == kParseBadEnd) return kMsgBadRangeEnd;
  void* reference = nullptr;
  if ((parsed == kParseRange || parsed == kParseCell) && *cursor == '\0') {
    if (!(d.flags & kRdOrdered)) RangeDescNormalize(&d);
  } else {
    void* item = NameLookup(g_rangeNameDict, text, CurrentFile());
    if (item == nullptr) return kRangeReadNone;
    const uint8_t kind = ValueTag(item);
    if (kind == kRefOtherFileName || kind == kRefOtherFileRange || kind == kRefValueName)
      return property == 1601 ? kMsgWrongKindList : kMsgWrongKind;
    if (ArgToRange(item, &d, 0) != 0) return kRangeReadNone;
    reference = item;
  }
  if ((rec->flags & kRangeFlagThisFile) && FileBySheet(int(CellAddrSheet(d.start))) != CurrentFile())
    return kMsgOtherFile;
  if (CellAddrSheet(d.start) != CellAddrSheet(d.end)) rec->flags = static_cast<uint16_t>(rec->flags | kRangeFlagSheets);
  else rec->flags = static_cast<uint16_t>(rec->flags & ~kRangeFlagSheets);
  std::memcpy(rec->range, &d, sizeof d);
  rec->reference = reference;
  rec->flags = static_cast<uint16_t>(rec->flags | kPropRangeRead);
  return 0;
}

// A list of ranges separated by the argument separator, each one read.
bool rangeListRead(const char* text) {
  const char separator = static_cast<char>(g_intl.argSeparator != 0 ? g_intl.argSeparator : ',');
  char piece[kPropertyTextMax];
  const char* p = text;
  bool any = false;
  while (true) {
    const char* end = std::strchr(p, separator);
    const size_t n = end != nullptr ? size_t(end - p) : std::strlen(p);
    if (n == 0 || n >= sizeof piece) return false;
    std::memcpy(piece, p, n);
    piece[n] = '\0';
    PropRangeRecord rec{};
    if (rangeRead(piece, 0, &rec) != 0) return false;
    any = true;
    if (end == nullptr) return any;
    p = end + 1;
  }
}

}  // namespace

int PropertyTextValidate(PropertyRef reference, const char* text, void* record) {
  const uint16_t designator = static_cast<uint16_t>(reference);
  const uint16_t family = familyOf(designator);
  if (text == nullptr) text = "";
  switch (family) {
    case kFamilyReal:
    case kFamilyNumber: {
      if (*text == '\0') return kMsgNotANumber;
      long double v = 0;
      if (!PropTypedNumber(text, &v)) {
        if (family == kFamilyNumber) return kMsgNotANumber;
        // A real may be a formula of the cell pointer's context.
        uint8_t code[1200];
        uint16_t read = 0, length = 0;
        const int r = FormulaCompile(text, CellPointerAddress(), code, &read, &length, 0);
        if (r == msg::kOutOfMemory) return r;
        if (r != 0) return kMsgNotANumber;
        const int depth = VsDepth();
        FormulaEval(code);
        const bool number = VsDepth() > depth && (VsTopType() == kVsNumber);
        if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
        return number ? 0 : kMsgNotANumber;
      }
      if (family == kFamilyNumber && record != nullptr) {
        PropLimits limits;
        std::memcpy(&limits, record, sizeof limits);
        if (limits.tag == kPropLimitsTag) return PropLimitsCheck(v, limits);
      }
      return 0;
    }
    case kFamilyRange: {
      const uint16_t n = numberOf(static_cast<uint16_t>(reference >> 16));
      if (*text == '\0' && (kindOf(designator) == kKindChart || n == 469 || n == 388)) return 0;
      PropRangeRecord rec{};
      if (record != nullptr) std::memcpy(&rec, record, sizeof rec);
      rec.flags = static_cast<uint16_t>(rec.flags & ~kPropRangeRead);
      const int r = rangeRead(text, n, &rec);
      if (r == kRangeReadNone) return rangeListRead(text) ? 0 : kMsgNotAReference;
      if (r != 0) return r;
      if (record != nullptr) std::memcpy(record, &rec, sizeof rec);
      return 0;
    }
    case kFamilyRangeList:
      return rangeListRead(text) ? 0 : kMsgNotAReference;
    default:
      return 0;
  }
}

int AppPropertyByKeyword() {
  if (VsDepth() < 1 || !(VsTopType() & kVsMaskText)) return 0;
  const char* keyword = static_cast<const char*>(VsPeekSlot(0));
  const PropertyRef* entry = PropertyNameEntry(TextGroupFind(keyword, kGroupPropertyNames));
  if (entry == nullptr) return 0;
  // The entry's flag field names a macro argument, which a formula has not.
  const uint16_t property = PropertyRefNumber(*entry), designator = PropertyRefDesignator(*entry);
  const uint16_t family = PropertyRefFamily(*entry);
  if (family == kFamilyList) return 0;
  const bool onStack = family == kFamilyReal || family == kFamilyRealToo || family == kFamilyNumber;
  char out[kPropertyTextMax] = {};
  PropStatus status = onStack ? kPropStatusOnStack : 0;
  const int depth = VsDepth();
  if (PropertyDispatch(property, designator, out, &status, kPropContextNone) != 0 || status == kPropStatusUnserved) {
    VsDropMany(VsDepth() - depth);
    return 0;
  }
  if (onStack) {
    // The value went on top of the keyword, which it replaces.
    if (VsDepth() == depth) return 0;
    VsSwap();
    VsDropOne();
    return 1;
  }
  VsDropOne();
  if (family == kFamilyState) {
    int16_t w;
    std::memcpy(&w, out, sizeof w);
    VsPushShort(w);
  } else {
    out[sizeof out - 1] = '\0';
    VsPushStringCopy(out);
  }
  return 1;
}

uint32_t CellProtectionState(uint32_t cell, uint16_t* out) {
  uint16_t state = 2;
  if (CellAttrWordResolved(cell) & kAttrProtected)
    state = (SheetDefaultAttrGet(static_cast<int>(CellAddrSheet(cell))) & kAttrProtected) ? 1 : 0;
  if (out != nullptr) *out = state;
  return state;
}

int AutoSaveEnabled() { return g_fileSaveState.autoSaveOn != 0 ? 1 : 0; }

void PropNumberText(long double value, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  char buffer[kFormatBufferMax + 1];
  VsPushFloat10(&value);
  const int n = VsFormatGeneral(buffer);
  buffer[n >= 0 && n < int(sizeof buffer) ? n : 0] = '\0';
  putText(out, size, buffer);
}

bool PropTypedNumber(const char* text, long double* value) {
  if (text == nullptr) return false;
  const int length = static_cast<int>(strnlen(text, kPropertyTextMax));
  const int depth = VsDepth();
  uint32_t format = 0;
  const int used = TextToNumberFmt(text, length, &format);
  if (VsDepth() <= depth) return false;
  long double v = 0;
  const int kind = VsPopFloat10(&v);
  if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
  if (used != length || kind != 1) return false;
  if (value != nullptr) *value = v;
  return true;
}

int PropLimitsCheck(long double value, const PropLimits& limits) {
  if (value < static_cast<long double>(limits.minimum)) return kMsgBelowMinimum;
  if (value > static_cast<long double>(limits.maximum)) return kMsgAboveMaximum;
  if (value != std::floor(value)) return kMsgNotANumber;
  return 0;
}

void PropEditingTimeText(uint32_t minutes, char* out, size_t size) {
  char buffer[kPropertyTextMax];
  buffer[0] = '\0';
  const uint32_t hours = minutes / 60;
  int at = 0;
  if (hours >= 1)
    at = std::snprintf(buffer, sizeof buffer, "%u %s ", hours, textOf(hours == 1 ? kTextHour : kTextHours));
  if (at < 0) at = 0;
  std::snprintf(buffer + at, sizeof buffer - size_t(at), "%u %s", minutes % 60, textOf(kTextMinutes));
  putText(out, size, buffer);
}

void PropFileSizeText(uint32_t bytes, char* out, size_t size) {
  char buffer[kPropertyTextMax];
  std::snprintf(buffer, sizeof buffer, "%u %s", static_cast<unsigned>((uint64_t(bytes) + 512) / 1024),
                textOf(kTextKilobytes));
  putText(out, size, buffer);
}
