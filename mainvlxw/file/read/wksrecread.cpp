// The record handlers of the current kinds, one per record type 0 to 34.
// Every length, count, index, sheet, row and column is checked against the
// record and the target before it is used.
#include <cstring>
#include "msgnum.h"

#include "arith.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "combine.h"
#include "charset.h"
#include "fcode.h"
#include "mbcs.h"
#include "nameitem.h"
#include "openfile.h"
#include "read_neighbours.h"
#include "recalc.h"
#include "sortorders.h"
#include "valstack.h"
#include "wkscipher.h"
#include "wksread.h"
#include "linkedfile.h"
#include "wksformat.h"
#include "wksrecord.h"

namespace {

constexpr CellAddr kSkip = 0xFFFFFFFFu;
constexpr int kTextRoom = 514;

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t dword(const uint8_t* p) { return uint32_t(word(p)) | (uint32_t(word(p + 2)) << 16); }
uint16_t len(const uint8_t* rec) { return word(rec + 2); }
const uint8_t* data(const uint8_t* rec) { return rec + 4; }

bool openOnly() { return g_wksRead.mode != kReadOpen; }
int16_t file() { return g_wksRead.targetFile; }

long double real10(const uint8_t* p) {
  long double v = 0;
  std::memcpy(&v, p, 10);
  return v;
}

int onHeader(const uint8_t* rec) {
  if (len(rec) < 16) return kMsgReadDamaged;
  uint16_t w = word(data(rec) + 14);
  uint8_t low = uint8_t(w), high = uint8_t(w >> 8);
  if (low == 7) g_wksRead.readFlags |= 1;
  if ((low == 5 || low == 13) && (high & 0x80) && (high & 0x7F) < 12) g_wksRead.readFlags |= 8;
  return 0;
}

int onEnd(const uint8_t*) {
  WksReadStop();
  if (g_wksRead.mode == kReadOpen) {
    if (int e = FileAttrsFinish(file())) return e;
    FormatPostRead(file(), 3);
    WindowEndOfRead();
    SelectionRefresh();
  }
  return 0;
}

// The password record itself went through the decipher routine and moved
// the key index; the first enciphered record starts from index 0 again.
int onPassword(const uint8_t*) {
  g_passwordKeyIndex = 0;
  return 0;
}

int onCalc(const uint8_t* rec) {
  if (openOnly()) return 0;
  if (len(rec) < 6) return kMsgReadDamaged;
  const uint8_t* d = data(rec);
  uint16_t order = word(d + 2);
  uint16_t v[3] = {uint16_t(word(d) ? 1 : 0), uint16_t(order <= 1 ? order : 2), word(d + 4)};
  RecalcLoadingSettings(1);
  FileSetCalcSettings(file(), v);
  if (v[0]) RecalcNoteModeChange();
  RecalcLoadingSettings(0);
  return 0;
}

int onWindowBlock(const uint8_t* rec) {
  if (openOnly()) return 0;
  if (len(rec) < 28 || data(rec)[0] > 3) return kMsgReadDamaged;
  FileSetWindowBlock(file(), data(rec));
  return WindowBlockRead(data(rec), len(rec), g_wksRead.firstSheet);
}

int onWindow(const uint8_t* rec) {
  if (openOnly()) return 0;
  return WindowRecordRead(word(rec), data(rec), len(rec), g_wksRead.firstSheet);
}

int onName(const uint8_t* rec) {
  uint16_t type = word(rec);
  uint16_t n = len(rec);
  const uint8_t* d = data(rec);
  // An alias (type 10 with a flag) holds its reference text from byte 18;
  // every other name record has its two corners there.
  bool alias = type == 10 && n >= 2 && word(d) != 0;
  if (n < (alias ? 19 : 26)) return kMsgReadDamaged;
  char name[kTextRoom];
  if (!FileTextFromRecord(d + 2, 16, name, sizeof name)) return kMsgReadDamaged;
  uint16_t flag = word(d);
  CellAddr start = dword(d + 18), end = dword(d + 22);
  auto mapBox = [&]() -> int {
    if (CellAddrRow(start) > 8191 || CellAddrRow(end) > 8191) return kMsgReadDamaged;
    unsigned span = unsigned(g_wksRead.sheetExtent) + 1;
    unsigned s0 = CellAddrSheet(start) % span, s1 = CellAddrSheet(end) % span;
    if (s0 >= g_wksRead.sheetCount || s1 >= g_wksRead.sheetCount) return kMsgReadDamaged;
    start = MakeCellAddr(CellAddrColumn(start), g_wksRead.firstSheet + s0, CellAddrRow(start));
    end = MakeCellAddr(CellAddrColumn(end), g_wksRead.firstSheet + s1, CellAddrRow(end));
    return 0;
  };
  if (type == 10) {
    if (g_wksRead.mode != kReadOpen) return 0;
    if (flag) {
      char ref[kTextRoom];
      if (!FileTextFromRecord(d + 18, n - 18, ref, sizeof ref)) return kMsgReadDamaged;
      return AliasDefine(file(), name, ref) ? kMsgReadDamaged : 0;
    }
    if (int r = mapBox()) return r;
    return CallerRangeDefine(file(), name, start, end);
  }
  switch (g_wksRead.mode) {
    case kReadOpen: {
      char text[kTextRoom];
      const char* attached = nullptr;
      if (n >= 27) {
        if (!FileTextFromRecord(d + 26, n - 26, text, sizeof text)) return kMsgReadDamaged;
        attached = text;
      }
      // A used name without a definition keeps its attached text.
      if (flag) return NameUsedUndefined(file(), name, attached);
      if (int r = mapBox()) return r;
      return RangeNameDefine(file(), name, start, end, 0x40, attached);
    }
    case kReadFindName:
      if (!flag && StrCompareNoCase(name, g_wksRead.soughtName) == 0) {
        if (mapBox()) return kMsgReadDamaged;
        WksReadNameFound(start, end);
      }
      return 0;
    case kReadLinked:
      if (!flag) WksReadLinkedName(name, start, end);
      return 0;
    default:
      return 0;
  }
}

int onRegression(const uint8_t* rec) {
  if (openOnly()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  return FileSetRec11Value(file(), data(rec)[0]);
}

int onSortList(const uint8_t* rec) {
  if (openOnly()) return 0;
  uint16_t n = len(rec);
  if (n % 2) return kMsgReadDamaged;
  for (int i = 0; i < n / 2; ++i)
    if (int r = SortOrderSetByCode(i + 1, data(rec)[2 * i], file())) return r;
  return 0;
}

int onSeal(const uint8_t* rec) {
  if (openOnly()) return 0;
  if (len(rec) < 16) return kMsgReadDamaged;
  int reservationOnly = len(rec) == 18 && word(data(rec) + 16) == 1;
  return FileSealRead(file(), data(rec), reservationOnly ? 1 : 0);
}

int onReals(const uint8_t* rec) {
  if (openOnly()) return 0;
  if (len(rec) < 32) return kMsgReadDamaged;
  long double v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = real10(data(rec) + 10 * i);
    ValueRoundIfSwitch(&v[i]);
  }
  FileSetRealSetting1(file(), v[0]);
  FileSetRealSetting2(file(), v[1], word(data(rec) + 30));
  FileSetRealSetting3(file(), v[2]);
  return 0;
}

int onChart(const uint8_t* rec) {
  if (openOnly()) return 0;
  return ChartRecordRead(word(rec), data(rec), len(rec));
}

FormatReadContext formatContext() {
  return FormatReadContext{file(), g_wksRead.firstSheet, g_wksRead.sheetCount, uint8_t(g_wksRead.headerWord >> 8)};
}

// Attribute rows: applied when a file is opened; a combine hands them to
// the attribute layer, which keeps them for the cells they land on while
// it combines attributes (and passes them over otherwise).
int onColumnFormats(const uint8_t* rec) {
  if (g_wksRead.mode != kReadOpen && g_wksRead.mode != kReadCombine) return 0;
  if (g_wksRead.mode == kReadCombine && !FormatCombineActive()) return 0;
  return AttrRowRecordRead(len(rec), formatContext(), data(rec));
}

// Combine guard of the cell records: 9502 when a cell falls outside.
int combineGuard(CellAddr mapped) {
  if (g_wksRead.mode != kReadCombine) return 0;
  if (g_wksRead.overflow) return kMsgReadOutside;
  if (g_wksRead.fixedOffsets && int(CellAddrSheet(mapped)) > FileLastSheet(file())) return kMsgReadOutside;
  return 0;
}

bool arithmeticCombine() { return g_wksRead.mode == kReadCombine && g_wksRead.combineKind >= 2; }

// Numbers go in by the read's mode and, combining, its kind.
int storeStackValue(CellAddr a) { return CombineNumberStore(a); }
// A number record's value: straight into the cell, unless a combine adds it
// to or subtracts it from what the cell holds.
int storeNumber(CellAddr a, long double v) {
  if (!arithmeticCombine()) return CellPutNumber(a, v);
  VsPushFloat10(&v);
  return storeStackValue(a);
}

// A paste that does not take cell contents skips the cell records.
bool pasteSkipsCells() { return g_wksPasteFlags != 0 && !(g_wksPasteFlags & kWksPasteContents); }

// A file opened from a plain record stream holds its numbers in long runs
// of number records. While the records that follow the one just handled lie
// whole in the input block, are number records of the usual length and need
// no deciphering, they are taken from the block here, with the block's
// place and the record position moved on as the record loop would move
// them. Anything else is left to the loop. 0 or the first failure.
bool numberRunsRead() {
  return g_wksRead.mode == kReadOpen && g_wksPasteFlags == 0 && PasswordState == 0 && g_translatorModeWord != 1 &&
         !g_wksFirstRecordFlag && !g_wksReadStopFlag && g_wksRead.readerState == kReaderCurrent &&
         !g_wksRead.propertyFlag && g_wksCurrentInput != nullptr;
}

// The records of a run are stored a batch at a time; on a failure the
// block and the record position stand at the record that failed, as they
// would had each record been stored as it was reached.
constexpr unsigned kRunBatch = 256;

constexpr uint16_t kNumberRecord = 4 + 14;
constexpr uint32_t kNumberHead = 23u | (14u << 16);   // type and length

// A number record of the usual length lies whole in the block after the
// record in hand.
bool numberFollows(const WksInputBlock* b) {
  const uint32_t next = uint32_t(b->position) + b->size;
  return next + kNumberRecord <= b->valid && dword(b->data + next) == kNumberHead;
}

// With `fromCurrent` the run starts with the record in hand, else with the
// one after it.
int numberRun(bool fromCurrent) {
  WksInputBlock* b = g_wksCurrentInput;
  CellAddr cells[kRunBatch];
  long double values[kRunBatch];
  for (;; fromCurrent = false) {
    // Where the block and the record position stand once record j of the
    // batch is the one handled: record j lies at start + 18 j.
    const uint16_t position0 = b->position, size0 = b->size;
    const uint32_t record0 = g_wksRead.recordPosition;
    const uint32_t start = uint32_t(position0) + (fromCurrent ? 0u : size0);
    unsigned n = 0;
    uint32_t next = start;
    const uint8_t* const base = b->data;
    const uint32_t valid = b->valid;
    // An open read (numberRunsRead): the filter's mapping of sheets.
    const WksSheetFold fold;
    while (n < kRunBatch && next + kNumberRecord <= valid) {
      const uint8_t* rec = base + next;
      if (dword(rec) != kNumberHead) break;
      const uint8_t* d = data(rec);
      const CellAddr at = dword(d);
      if (CellAddrRow(at) > 8191) break;
      CellAddr a = fold(at);
      if (a == kSkip) break;
      cells[n] = a;
      std::memcpy(&values[n], d + 4, 10);   // the image as real10 takes it
      ++n;
      next += kNumberRecord;
    }
    if (n == 0) return 0;
    for (unsigned k = 0; k < n && RoundTo14Switch == 1; ++k) ValueRoundIfSwitch(&values[k]);
    unsigned stored = 0;
    int r = CellPutNumberRun(cells, values, n, &stored);
    const unsigned at = r ? stored : n - 1;
    b->position = uint16_t(start + at * kNumberRecord);
    b->size = kNumberRecord;
    g_wksRead.recordPosition = record0 + (start - position0) + at * kNumberRecord;
    if (r) return r;
    if (n < kRunBatch) return 0;
  }
}

int onCell(const uint8_t* rec) {
  if (g_wksRead.mode == kReadFindName) {
    WksReadStop();
    return 0;
  }
  if (pasteSkipsCells()) return 0;
  uint16_t type = word(rec), n = len(rec);
  static const uint16_t kMinimum[6] = {4, 4, 5, 14, 6, 14};
  int kind = type - 20;
  if (n < kMinimum[kind]) return kMsgReadDamaged;
  const uint8_t* d = data(rec);
  if (CellAddrRow(dword(d)) > 8191) return kMsgReadDamaged;
  CellAddr a = WksReadAddrFilter(7, dword(d));
  if (a == kSkip) return 0;
  if (int r = combineGuard(a)) return r;
  int r = 0;
  switch (kind) {
    case 0:
      VsPushErr();
      r = storeStackValue(a);
      break;
    case 1:
      VsPushNa();
      r = storeStackValue(a);
      break;
    case 2: {
      char text[kTextRoom];
      if (!FileTextFromRecord(d + 4, n - 4, text, sizeof text)) return kMsgReadDamaged;
      if (!arithmeticCombine()) r = CellPutLabel(a, text, 0);
      break;
    }
    case 3: {
      const bool inRun = numberRunsRead() && rec == g_wksCurrentInput->data + g_wksCurrentInput->position;
      // A record of the usual length that another follows starts the run
      // itself; a lone one is stored the ordinary way.
      if (inRun && n == 14 && numberFollows(g_wksCurrentInput)) {
        r = numberRun(true);
        break;
      }
      long double v = real10(d + 4);
      ValueRoundIfSwitch(&v);
      r = storeNumber(a, v);
      if (r == 0 && inRun) r = numberRun(false);
      break;
    }
    case 4: {
      int16_t v = int16_t(word(d + 4));
      if (!arithmeticCombine()) {
        if ((v & 0x3FF) == 15)
          v = v >= 0 ? int16_t(v >> 9) : int16_t(-((-(v >> 4)) >> 5));
        else if ((v & 0x3FF) == 13)
          v = v >= 0 ? int16_t(v >> 7) : int16_t(-((-(v >> 4)) >> 3));
      }
      r = storeNumber(a, DecodePackedNumber(uint16_t(v)));
      break;
    }
    case 5: {
      const uint8_t* cached = d + 4;
      bool special = word(cached + 8) == 0xFFFF;
      uint8_t sk = cached[7];
      auto pushCached = [&]() -> bool {
        if (!special) {
          long double v = real10(cached);
          ValueRoundIfSwitch(&v);
          VsPushFloat10(&v);
          return true;
        }
        if (sk == 0xC0) { VsPushErr(); return true; }
        if (sk == 0xD0) { VsPushNa(); return true; }
        return false;
      };
      if (arithmeticCombine() || g_wksRead.mode == kReadLinked || (g_wksPasteFlags & kWksPasteValues)) {
        if (pushCached()) r = storeStackValue(a);
        break;
      }
      uint8_t code[kFormulaCodeMax];
      uint16_t codeLength = 0;
      uint8_t flags = 0;
      // Pasted data holds its formulas relative to its range.
      const bool pasted = g_wksPasteFlags != 0;
      r = FormulaCodeImport(d + 14, uint16_t(n - 14), code, &codeLength,
                            pasted ? g_wksRead.target : MakeCellAddr(0, g_wksRead.firstSheet, 0),
                            pasted ? kExportFileRelative : kExportFile, &flags);
      if (r) break;
      r = FormulaCellStore(CellAddrSheet(a), a, code, codeLength, flags);
      if (r == 0 && pushCached()) r = FormulaResultSet(a);
      break;
    }
  }
  if (r && g_wksRead.mode == kReadLinked) WksReadStop();
  return r;
}

int onFormulaText(const uint8_t* rec) {
  if (g_wksRead.mode == kReadFindName || pasteSkipsCells()) return 0;
  uint16_t n = len(rec);
  if (n < 5) return kMsgReadDamaged;
  const uint8_t* d = data(rec);
  if (CellAddrRow(dword(d)) > 8191) return kMsgReadDamaged;
  CellAddr a = WksReadAddrFilter(7, dword(d));
  if (a == kSkip) return 0;
  if (int r = combineGuard(a)) return r;
  char text[kTextRoom];
  if (!FileTextFromRecord(d + 4, n - 4, text, sizeof text)) return kMsgReadDamaged;
  if (g_wksRead.mode == kReadLinked) {
    int r = 0;
    if (text[0]) {
      r = CellPutLabel(a, text, '\'');
    } else {
      VsPushErr();
      r = CellPutStackNumber(a);
    }
    if (r) WksReadStop();
    return r;
  }
  if (arithmeticCombine() || CellContentClass(a) != 3) return 0;
  if (text[0])
    VsPushStringCopy(text);
  else
    VsPushErr();
  return FormulaResultSet(a);
}

int onStyles(const uint8_t* rec) {
  uint16_t n = len(rec);
  uint16_t first = n >= 2 ? word(data(rec)) : 0;
  if (first == 25001) {
    if (g_wksRead.mode != kReadOpen) return 0;
    return VersionToolAttach(g_wksRead.fileKind, &CurrentFileHandle, 0);
  }
  if (first == 19000 || first == 19001) return g_wksRead.mode == kReadOpen ? LinkRecordRead(data(rec), n) : 0;
  if (g_wksRead.mode == kReadFindName) return 0;
  // A linked file's sheet names go to its linked-file record; nothing else
  // of its formats is kept.
  if (g_wksRead.mode == kReadLinked) return first == kSubSheetName ? LinkedSheetNameRecordRead(data(rec), n) : 0;
  return FormatRecordRead(g_wksRead.mode, data(rec), n, formatContext());
}

int onWhatIfSetting(const uint8_t* rec) {
  if (openOnly()) return 0;
  uint16_t n = len(rec);
  if (n < 2) return kMsgReadDamaged;
  if (int r = FileSetRec28Word(file(), int16_t(word(data(rec))))) return r;
  char ch[kTextRoom] = {};
  if (n > 2 && !FileTextFromRecord(data(rec) + 2, n - 2, ch, sizeof ch)) return kMsgReadDamaged;
  uint32_t v = 0;
  for (int i = 0; i < 4 && ch[i]; ++i) v |= uint32_t(uint8_t(ch[i])) << (8 * i);
  return FileSetRec28Dword(file(), v);
}

int onWhatIfValue(const uint8_t* rec) {
  if (openOnly()) return 0;
  if (len(rec) < 4) return kMsgReadDamaged;
  uint16_t index = word(data(rec));
  if (index > 2) return kMsgReadDamaged;
  return FileSetWhatIfWord(file(), index, word(data(rec) + 2));
}

int onWindowFlag(const uint8_t* rec) {
  if (openOnly()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  return WindowFlagRead(data(rec)[0]);
}

// The storage layout: the cell storage of each column's runs is reserved
// ahead of the cells.
int onStorageLayout(const uint8_t* rec) {
  if (openOnly()) return 0;
  uint16_t n = len(rec);
  const uint8_t* d = data(rec);
  if (n < 4) return kMsgReadDamaged;
  unsigned runs = d[2];
  if (n != 4 + 4 * runs) return kMsgReadDamaged;
  if (d[0] >= g_wksRead.sheetCount) return 0;
  for (unsigned i = 0; i < runs; ++i) {
    uint16_t first = word(d + 4 + 4 * i), last = word(d + 6 + 4 * i);
    if (first > last || last > 8191) return kMsgReadDamaged;
  }
  if (runs && !CellColumnDescCreate(g_wksRead.firstSheet + d[0], d[1])) return msg::kOutOfMemory;
  return 0;
}

int onAddin(const uint8_t* rec) {
  if (openOnly()) return 0;
  return AddinRecordsRead(data(rec), len(rec), 2);
}

int onQuery(const uint8_t* rec) {
  if (openOnly()) return 0;
  if (len(rec) < 1) return kMsgReadDamaged;
  return FileSetRec33Value(file(), data(rec)[0]);
}

int onHiddenSheets(const uint8_t* rec) {
  if (openOnly()) return 0;
  return HiddenSheetsRead(data(rec), len(rec), g_wksRead.firstSheet, g_wksRead.sheetCount);
}

}  // namespace

const WksRecordHandler RecordHandlerTable[kCurrentHandlerCount] = {
    onHeader,     onEnd,         onPassword,    onCalc,          onWindowBlock,  onWindow,   onWindow,
    onWindow,     onWindow,      onName,        onName,          onRegression,   onSortList, onSeal,
    onReals,      onChart,       onChart,       onChart,         onChart,        onColumnFormats,
    onCell,       onCell,        onCell,        onCell,          onCell,         onCell,     onFormulaText,
    onStyles,     onWhatIfSetting, onWhatIfValue, onWindowFlag,  onStorageLayout, onAddin,   onQuery,
    onHiddenSheets};

int WksCurrentDispatch(const uint8_t* record) {
  uint16_t type = word(record);
  if (type >= kCurrentHandlerCount) return 0;
  return RecordHandlerTable[type](record);
}
