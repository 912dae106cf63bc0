// Cell and system information: INFO and the two cell-attribute functions
// answer a property named by a keyword text of the resource file, matched
// whole and without regard to case in table order. A keyword no table
// knows goes to the add-ins (the property service, then a hook event).
#include <cstdio>
#include <cstring>

#include "addinhost.h"
#include "argref.h"
#include "atfunc_lookup.h"
#include "attrstore.h"
#include "cellstore.h"
#include "dateserial.h"
#include "entryparse.h"
#include "events.h"
#include "formula.h"
#include "mbcs.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "pool.h"
#include "recalc.h"
#include "ritext.h"
#include "sheetname.h"
#include "valstack.h"
#include "view.h"
#include "win/kernel.h"

namespace {

// The keyword tables: first text and count.
constexpr int kCellKeywordsFirst = 2816, kCellKeywords = 23;
constexpr int kStyleKeywordsFirst = 2839, kStyleKeywords = 27;
constexpr int kInfoKeywordsFirst = 6913, kInfoKeywords = 21;

// The events that let add-ins answer keywords nobody else knows.
constexpr uint16_t kEventInfoKeyword = 632;
constexpr uint16_t kEventCellKeyword = 633;

// Content texts of the cell-attribute keywords.
constexpr int kTextLabel = 2877, kTextEmpty = 2878, kTextValue = 2879, kTextErr = 2880, kTextNa = 2881;
constexpr int kTextFormulaText = 2882, kTextFormulaValue = 2883, kTextFormulaErr = 2884, kTextFormulaNa = 2885;
// The recalculation order's names, order 0 to 2.
constexpr int kTextOrderNatural = 7585;
// INFO's system kind texts.
constexpr int kTextSystem = 8449;

constexpr char kVersionText[] = "5.01.00";
constexpr int kSystemTextMax = 513;

// Bits of the attribute word.
constexpr uint32_t kAttrProtected = 0x80;
constexpr uint32_t kAttrModifier1 = 0x100;
constexpr uint32_t kAttrModifier2 = 0x200;
constexpr int kAttrStyleShift = 14;
constexpr uint32_t kAttrStyleMask = 0xFFF;

// CellAddrToText: all parts absolute; mode 1 writes the sheet part always.
constexpr uint8_t kAllAbsolute = 0;

// GetFreeSystemResources selectors, and the version that has it.
constexpr UINT kResourcesGdi = 1, kResourcesUser = 2;
constexpr unsigned kWindows310 = 0x030A;

void PushText(const char* s) { VsPushStringCopy(s != nullptr ? s : ""); }

void PushMessage(int n) {
  char text[256];
  MessageText(n, text, sizeof text);
  PushText(text);
}

void PushUnsigned(uint32_t v) {
  const long double x = v;
  VsPushFloat10(&x);
}

void PushAddressText(CellAddr a, uint16_t mode) {
  char text[kPathTextMax + 64];
  char* cursor = text;
  CellAddrToText(kAllAbsolute, a, a, &cursor, text + sizeof text - 1, mode);
  *cursor = 0;
  PushText(text);
}

// A hook's answer to a keyword nobody knows: its number, else ERR.
void AskAddins(uint16_t event) {
  const CellAddr pointer = CellPointerAddress();
  const int answer = RaiseEvent(event, &pointer);
  if (answer != 0) {
    VsPushLong(answer);
    return;
  }
  VsPushErr();
}

int16_t FileOfSheet(unsigned sheet) { return FileBySheet(int(sheet)); }

// The file's date and time as one serial; 0 without a name.
long double FileDateSerial(int16_t file) {
  const OpenFileRec* r = FileLookup(file);
  if (r == nullptr || r->path == nullptr || r->path->text[0] == 0) return 0;
  DateRecord d{int16_t(r->diskDate[0]), int16_t(r->diskDate[1]), int16_t(r->diskDate[2])};
  const int32_t serial = DateRecordSerial(d);
  if (serial < 0) return 0;
  return static_cast<long double>(serial) +
         (r->diskTime[0] * 3600.0L + r->diskTime[1] * 60.0L + r->diskTime[2]) / 86400.0L;
}

// The content text of a cell by its kind; `formulaTexts` picks the texts
// of keywords 21 and 22 for formulas.
int ContentKindText(CellAddr a, bool formulaTexts) {
  const CellSlot slot = CellFind(a);
  switch (CellSlotType(slot)) {
    case kCellEmpty: return kTextEmpty;
    case kCellLabel:
    case kCellLabelAlt: return kTextLabel;
    case kCellErrNa: {
      CellPushValue(slot);
      const uint8_t t = VsTopType();
      VsDropOne();
      return t == kVsNa ? kTextNa : kTextErr;
    }
    case kCellFormula: {
      CellPushValue(slot);
      const uint8_t t = VsTopType();
      VsDropOne();
      if (t == kVsErr) return formulaTexts ? kTextFormulaErr : kTextErr;
      if (t == kVsNa) return formulaTexts ? kTextFormulaNa : kTextNa;
      if (t & kVsMaskText) return formulaTexts ? kTextFormulaText : kTextLabel;
      return formulaTexts ? kTextFormulaValue : kTextValue;
    }
    default: return kTextValue;
  }
}

// The cell attribute of keyword `index` for the cell at a, pushed.
void CellAttribute(int index, CellAddr a) {
  const unsigned sheet = CellAddrSheet(a), column = CellAddrColumn(a), row = CellAddrRow(a);
  uint32_t word = 0;
  CellAttrWordsEffective(a, 1, &word);
  const int16_t file = FileOfSheet(sheet);
  switch (index) {
    case 0: PushAddressText(a, 0); return;
    case 1: VsPushLong(int32_t(column + 1)); return;
    case 2: CellPushValueAt(a); return;
    case 3: {
      char text[32] = {0};
      CellFormatText(a, text);
      PushText(text);
      return;
    }
    case 4: {
      const CellSlot slot = CellFind(a);
      const uint8_t kind = CellSlotType(slot);
      char prefix[2] = {0, 0};
      if (kind == kCellLabel || kind == kCellLabelAlt) prefix[0] = static_cast<const char*>(CellSlotBody(slot))[0];
      PushText(prefix);
      return;
    }
    case 5: VsPushLong((word & kAttrProtected) ? 1 : 0); return;
    case 6: VsPushLong(int32_t(row + 1)); return;
    case 7: VsPushLong(int32_t(sheet) - FileFirstSheet(file) + 1); return;
    case 8: {
      const uint8_t kind = CellSlotType(CellFind(a));
      PushMessage(kind == kCellEmpty ? kTextEmpty : (kind == kCellLabel || kind == kCellLabelAlt) ? kTextLabel : kTextValue);
      return;
    }
    case 9: VsPushLong(SheetColumnWidthSum(int(sheet), int(column), 1)); return;
    case 10: PushAddressText(a, 1); return;
    case 11: {
      char name[kPathTextMax + 1] = {0};
      FileNameText(file, kPartWhole, 0, name, sizeof name);
      PushText(name);
      return;
    }
    case 12: VsPushLong((word & kAttrModifier2) ? 1 : 0); return;
    case 13: VsPushLong((word & kAttrModifier1) ? 1 : 0); return;
    case 14: {
      // Sheet names are kept in the Windows character set.
      const char* name = SheetNameOf(int(sheet));
      char text[2 * kSheetNameMax + 8] = {0};
      if (name != nullptr) TextAnsiToMbcs(name, text, sizeof text);
      PushText(text);
      return;
    }
    case 17: VsPushLong(int32_t((word >> kAttrStyleShift) & kAttrStyleMask)); return;
    case 18: {
      const long double serial = FileDateSerial(file);
      VsPushFloat10(&serial);
      return;
    }
    case 19:
    case 20: PushMessage(ContentKindText(a, false)); return;
    case 21:
    case 22: PushMessage(ContentKindText(a, true)); return;
    default:
      // The painter's colours and the style keywords come from the display
      // and format layers' records; the add-ins may answer them.
      AskAddins(kEventCellKeyword);
      return;
  }
}

// CELL and CELLPOINTER: the keyword on top, then the cell.
void CellKeyword(CellAddr a) {
  const int index = AtFnKeywordIndex(kCellKeywordsFirst, kCellKeywords);
  if (index < kCellKeywords) {
    CellAttribute(index, a);
    return;
  }
  // Then the style keywords, answered from the cell's style record.
  const int style = AtFnKeywordIndex(kStyleKeywordsFirst, kStyleKeywords);
  if (style < kStyleKeywords && g_atFnStyleAttribute != nullptr) {
    g_atFnStyleAttribute(style, a);
    return;
  }
  if (style == kStyleKeywords) VsDropOne();
  AskAddins(kEventCellKeyword);
}

}  // namespace

AtFnStyleAttributeFn g_atFnStyleAttribute = nullptr;

int AtFnKeywordIndex(int first, int count) {
  const char* text = static_cast<const char*>(VsPeekSlot(0));
  if (text == nullptr) return count;
  for (int i = 0; i < count; ++i) {
    char keyword[64];
    if (MessageText(first + i, keyword, sizeof keyword) <= 0) continue;
    if (StrCompareNoCase(text, keyword) == 0) {
      VsDropOne();
      return i;
    }
  }
  return count;
}

void INFO(int n) {
  if (n != 1) {
    VsDropManyPushErr(n);
    return;
  }
  if (!ArgTestText1()) return;
  const int index = AtFnKeywordIndex(kInfoKeywordsFirst, kInfoKeywords);
  const DWORD version = GetVersion();
  const unsigned windows = unsigned(((version & 0xFF) << 8) | ((version >> 8) & 0xFF));
  switch (index) {
    case 0:
    case 1: PushUnsigned(FreeSpace()); return;
    case 2: PushMessage(RecalcModeTextId()); return;
    case 3: VsPushLong(FileCount()); return;
    case 4: VsPushLong(ModeIndicatorGet()); return;
    case 5: PushMessage(kTextSystem); return;
    case 6: PushAddressText(TopLeftCellAddress(), 1); return;
    case 7: PushText(kVersionText); return;
    case 8: {
      char text[kSystemTextMax + 1];
      std::snprintf(text, sizeof text, "Windows %u.%02u", unsigned(version & 0xFF), unsigned((version >> 8) & 0xFF));
      PushText(text);
      return;
    }
    case 9: VsPushLong(FileCount()); return;
    case 10: VsPushErr(); return;
    case 11:
    case 12: VsPushZero(); return;
    case 13: PushUnsigned(EntryFormatCodeGet()); return;
    case 14: PushText(""); return;
    case 15: {
      const uint16_t currency = EntryCurrencyIndexGet();
      if (currency == 0xFFFF) VsPushNa(); else VsPushLong(currency);
      return;
    }
    case 16: {
      const uint16_t order = g_recalcSettings.order <= 2 ? g_recalcSettings.order : 0;
      PushMessage(kTextOrderNatural + order);
      return;
    }
    case 17:
    case 18:
      if (windows < kWindows310) {
        VsPushErr();
        return;
      }
      VsPushLong(int32_t(GetFreeSystemResources(index == 17 ? kResourcesUser : kResourcesGdi)));
      return;
    case 19:
    case 20: PushUnsigned(FreeSpace()); return;
    default: break;
  }
  // The keyword text is still on top.
  if (AppPropertyByKeyword() != 0) return;
  VsDropOne();
  AskAddins(kEventInfoKeyword);
}

void AtFnCellAttr(int n) {
  if (n != 2) {
    VsDropManyPushErr(n);
    return;
  }
  if (!ArgTestTextRange()) return;
  const void* record = VsPeekSlot(0);
  RangeDesc d;
  if (RefIsExternal(record) || ArgToRange(record, &d, kArgNoOtherFiles) != 0) {
    VsDropManyPushErr(2);
    return;
  }
  VsDropOne();
  CellKeyword(d.start);
  // The result sits above nothing else: the keyword was taken or dropped.
}

void AtFnCellPointerAttr(int n) {
  if (n != 1) {
    VsDropManyPushErr(n);
    return;
  }
  if (!ArgTestText1()) return;
  CellKeyword(CellPointerAddress());
}
