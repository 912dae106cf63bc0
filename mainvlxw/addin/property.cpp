// The property service: a get routed to a family handler by the
// designator's top four bits (after the macro-argument override), a set
// with one setter per family, and the check of typed text.
#include "addinprop.h"

#include <win/dos.h>
#include <win/kernel.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "addinentry.h"
#include "addinhost.h"
#include "addinmgr.h"
#include "attrstore.h"
#include "celladdr.h"
#include "chartnamed.h"
#include "entryparse.h"
#include "filesave.h"
#include "formula.h"
#include "intl.h"
#include "macro.h"
#include "msgnum.h"
#include "numfmt.h"
#include "openfile.h"
#include "pathobj.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "shell.h"
#include "slots.h"
#include "valstack.h"
#include "view.h"
#include "viewrec.h"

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
constexpr uint16_t kKindAttrMerged = 5;
constexpr uint16_t kZoomNormal = 100;

// Messages.
constexpr uint16_t kMsgTooLong = 9355;
constexpr uint16_t kMsgNotANumber = 9231;
constexpr uint16_t kMsgBelowMinimum = 9250;
constexpr uint16_t kMsgAboveMaximum = 9251;
constexpr uint16_t kMsgNotAReference = 9452;
constexpr uint16_t kTextMinutes = 7626, kTextHour = 7627, kTextHours = 7628, kTextKilobytes = 7610;
constexpr uint16_t kTextUntitled = 3331, kTextNoName = 3353, kTextChartName = 3391;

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

void setStatus(uint16_t* status, uint16_t v) {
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

// An entry of the outside map add-in, its tool attached first; null when
// the library or the entry is missing.
FARPROC mapEntry(const char* name) {
  if (ToolDescriptor* maps = ToolByName(kMapTool)) AddinAttach(maps, ProgramDirText);
  HINSTANCE module = GetModuleHandle(kMapLibrary);
  return module != 0 ? GetProcAddress(module, name) : nullptr;
}

// Step 2 of a get: a property that stands for an argument of the command a
// macro runs answers with that argument.
bool macroArgOverride(uint16_t property, uint16_t designator, void* out, uint16_t* status, size_t size) {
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
  uint16_t* status;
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

// Kinds 3 to 7 belong to the attribute layer; it leaves the direct kinds
// (3 and 4) to the family.
bool attrKind(const Request& r, int* result) {
  if (kindOf(r.designator) < kKindAttrMerged) return false;
  int16_t answer[kPropertyTextMax / 2] = {};
  *result = AttrQueryById(static_cast<uint32_t>(r.property) << 16 | r.designator, answer,
                          static_cast<uint16_t>(r.context));
  if (r.out != nullptr && r.size > 0) {
    std::memcpy(r.out, answer, r.size < sizeof answer ? r.size : sizeof answer);
    if (r.size > sizeof(int16_t)) static_cast<char*>(r.out)[r.size - 1] = '\0';
  }
  return true;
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
  if (FileNameText(CurrentFile(), kPartWhole, 0, path, sizeof path) != 0 || path[0] == '\0') {
    path[0] = '\0';
  }
  if (path[0] == '\0') return 0;
  HFILE f = _lopen(path, OF_READ);
  if (f == HFILE_ERROR) return 0;
  const LONG end = _llseek(f, 0, 2);
  _lclose(f);
  return end > 0 ? static_cast<uint32_t>(end) : 0;
}

int getText(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) return result;
  const uint16_t n = r.number();
  if (const DocRow* d = docRow(n)) {
    r.text(docText(CurrentFile(), d->slot));
    return 0;
  }
  char buffer[kPropertyTextMax];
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

// The direct kinds (3 and 4) answer a word.
int directOut(const Request& r, int v) {
  if (kindOf(r.designator) < 3) return numberOut(r, v);
  r.word(v);
  return 0;
}

int getReal(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) return result;
  switch (r.number()) {
    case 263:
      return numberOut(r, static_cast<long double>(DocInfoEditingTime(CurrentFile())) / (24.0L * 60.0L));
    case 264:
      return numberOut(r, static_cast<long double>(currentFileBytes()));
    default:
      return r.unserved();
  }
}

int getNumber(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) return result;
  switch (r.number()) {
    case 619: {
      // The current window's zoom.
      const WindowRec* w = CurrentWorksheetWindow();
      const auto* view = w != nullptr ? static_cast<const WorksheetViewRecord*>(w->view) : nullptr;
      return directOut(r, view != nullptr ? view->options.zoom : kZoomNormal);
    }
    case 620:
      return directOut(r, kZoomNormal);
    case 590:
      return numberOut(r, CurrentFile() >= 0 ? FileSheetCount(CurrentFile()) : 0);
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

int getState(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) return result;
  const int command = CommandRunTarget();
  const uint16_t n = r.number();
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
    case 818: r.word(r.context); return 0;
    case 820: r.word(command == 4012 || command == 4013 || command == 4018 || command == 4021 ? 2 : 0); return 0;
    case 1043: r.word(command == 3973 ? 1 : 0); return 0;
    case 1044: r.word(command == 3973 ? 0 : 1); return 0;
    case 1045: r.word(command == 3988 || command == 3989 ? 0 : 1); return 0;
    case 1049: r.word(command == 3988 || command == 3989 ? 1 : 0); return 0;
    case 1050: r.word(command == 3991); return 0;
    case 1054: r.word(AutoSaveEnabled()); return 0;
    case 1025: r.word(CurrentFile() >= 0 ? FileGetGroupFlag(CurrentFile()) : 0); return 0;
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

int getFileText(const Request& r) {
  int result = 0;
  if (attrKind(r, &result)) return result;
  setStatus(r.status, 0);
  const uint16_t n = r.number();
  if (n < 1345 || n > 1363) return r.unserved();
  char path[kPropertyTextMax];
  path[0] = '\0';
  const int16_t file = CurrentFile();
  const bool named = FileNameText(file, kPartWhole, 0, path, sizeof path) == 0 && path[0] != '\0';
  switch (n) {
    case 1347:
    case 1348:
      if (named) {
        r.text(path);
      } else {
        r.text(textOf(n == 1347 ? kTextUntitled : kTextNoName));
        setStatus(r.status, kPropStatusDone);
      }
      return 0;
    case 1360:
      if (named && FileNameText(file, kPartNameExt, 0, path, sizeof path) == 0) r.text(path);
      else r.text("");
      return 0;
    default:
      return r.unserved();
  }
}

using Handler = int (*)(const Request&);

Handler handlerOf(uint16_t family) {
  switch (family) {
    case kFamilyText: return getText;
    case kFamilyReal:
    case kFamilyRealToo: return getReal;
    case kFamilyNumber: return getNumber;
    case kFamilyState: return getState;
    case kFamilyFile: return getFileText;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- setters

int setText(uint16_t property, const void* value) {
  const char* text = static_cast<const char*>(value);
  if (text == nullptr) text = "";
  const uint16_t n = numberOf(property);
  if (n == 1) return SheetZeroTextCommand(*text ? text : nullptr);
  const DocRow* d = docRow(n);
  if (d == nullptr || d->maximum == 0) return 0;
  if (std::strlen(text) > d->maximum) return kMsgTooLong;
  return DocInfoSetText(CurrentFile(), d->type, text);
}

int setState(uint16_t property, const void* value) {
  if (value == nullptr) return 0;
  uint8_t v;
  std::memcpy(&v, value, 1);
  switch (numberOf(property)) {
    case 1054:
      g_fileSaveState.autoSaveOn = v != 0 ? 1 : 0;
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

}  // namespace

int PropertyDispatch(uint16_t property, uint16_t designator, void* out, uint16_t* status, int16_t context,
                     size_t size) {
  const uint16_t family = familyOf(designator);
  if (family != kFamilyList && out != nullptr && size > 0) static_cast<char*>(out)[0] = '\0';
  if (macroArgOverride(property, designator, out, status, size)) return 0;
  if (family < kFamilyText || family > kFamilyRealToo) return 0;
  Request r{designator, property, context, out, status, size};
  Handler h = handlerOf(family);
  if (h == nullptr) return r.unserved();
  return h(r);
}

int PropertyService(uint16_t property, uint16_t designator, void* out, uint16_t* status, int16_t context) {
  return PropertyDispatch(property, designator, out, status, context, kPropertyTextMax);
}

int PropertySet(uint16_t property, uint16_t designator, const void* value, uint16_t*, int16_t) {
  if (designator < 0x2000 || designator > 0x9FFF) return 0;
  switch (familyOf(designator)) {
    case kFamilyText:
      return setText(property, value);
    case kFamilyState:
      return setState(property, value);
    default:
      return 0;
  }
}

int PropertyTextValidate(uint32_t reference, const char* text, void* record) {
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
    case kFamilyRange:
    case kFamilyRangeList: {
      // Ranges are read once the range-text table is there: until then no
      // text is a reference.
      if (record != nullptr) {
        PropRangeRecord rec;
        std::memcpy(&rec, record, sizeof rec);
        rec.flags = static_cast<uint16_t>(rec.flags & ~2u);
        std::memcpy(record, &rec, sizeof rec);
      }
      return *text == '\0' && kindOf(designator) == kKindChart ? 0 : kMsgNotAReference;
    }
    default:
      return 0;
  }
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
