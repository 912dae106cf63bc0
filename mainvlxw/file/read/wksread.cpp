// The header read, the record loop and the address mapping of a read.
#include "wksread.h"
#include "msgnum.h"

#include <cctype>
#include <cstring>

#include "cellstore.h"
#include "charset.h"
#include "error.h"
#include "fileopen.h"
#include "olderkind.h"
#include "openfile.h"
#include "pathobj.h"
#include "attrstore.h"
#include "read_neighbours.h"
#include "slots.h"
#include "valstack.h"
#include "view.h"
#include "wkscipher.h"
#include "wksrecord.h"

// Reads worksheet files as a run of records and decides where their cells land. FileReadHeader
// recognises the kind of file from its first record, notes which reader suits it and puts the file
// back at its start. WksReadRecords then hands one record after another to that reader until an
// error or a stop. The address functions filter and map cells according to the mode of the read.
// These steps pass their findings through g_wksRead, so the header must be read before the
// records, and two reads cannot be interleaved.
WksReadState g_wksRead = {};
WksHeaderInfo g_wksHeaderLast = {};
uint8_t WksHeaderSameCharset = 0;
uint8_t WksHeaderNoRecalc = 0;
uint16_t WksHeaderStampFlag = 0;
uint16_t g_wksReadOriginRow = 0;
uint8_t g_wksReadOriginCol = 0;
uint16_t g_wksPasteFlags = 0;

namespace {


// Builds the value byte by byte, low byte first, so the pointer need not be aligned: the bytes 06
// 04 give 0x0406, which is 1030.
uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t dword(const uint8_t* p) { return uint32_t(word(p)) | (uint32_t(word(p + 2)) << 16); }
// The length at offset 2 counts the data alone, which starts at offset 4 after the type and length
// words.
uint16_t recordLength(const uint8_t* rec) { return word(rec + 2); }

// The result depends on the block's position, so the callers here ask for the record again after
// each FileReadRecord.
const uint8_t* currentRecord(WksInputBlock* b) { return b->data + b->position; }

// The read takes its bytes from the memory image (unless the exchange layer
// passes the handle through).
bool imageReads() { return FileMemImage.mode != 0 && g_exchangeImagePassThrough != 1; }

constexpr uint16_t kKindOlderLast = 1030;
constexpr uint16_t kTypeOlderRange = 6;
constexpr uint16_t kTypeEnd = 1;

// The memory image of a kind-1030 file names the range it holds in its
// first type-6 record (start column, start row, end column, end row); a
// start of 255 means none. The record read last is the one to look at
// first. 0 or a message.
int olderImageRange(FileHandleRec* handle, WksInputBlock* block, WksHeaderInfo* info) {
  // The current record is examined before another is read, because FileReadHeader has already gone
  // one past the header. The words 2, 0, 5, 99 give first as column 2, row 0 and extent as column
  // 5, row 99. If the end record comes first, the whole grid set by WksHeaderParse stays.
  for (;;) {
    const uint8_t* rec = currentRecord(block);
    uint16_t type = word(rec);
    if (type == kTypeEnd) return 0;
    if (type == kTypeOlderRange) {
      if (recordLength(rec) < 8) return kMsgReadDamaged;
      const uint8_t* d = rec + 4;
      uint16_t c0 = word(d), r0 = word(d + 2), c1 = word(d + 4), r1 = word(d + 6);
      // Tested ahead of the limits, so the 255 mark wins even if another word is out of range.
      // WksReadFile recognises the all-ones address as no range.
      if (c0 == 255 || r0 == 255) {
        info->first = info->extent = 0xFFFFFFFFu;
        return 0;
      }
      if (c0 > 255 || c1 > 255 || r0 > 8191 || r1 > 8191) return kMsgReadDamaged;
      info->first = MakeCellAddr(c0, 0, r0);
      info->extent = MakeCellAddr(c1, 0, r1);
      return 0;
    }
    if (int r = FileReadRecord(handle, block)) return r;
  }
}

bool extensionIs(const PathObj& p, const char* ext) {
  // The extension length counts the dot, so WT4 needs an extLen of 4. The second test keeps the
  // comparison inside the path's text buffer.
  if (p.extLen < 2 || p.extOff + p.extLen > sizeof p.text) return false;
  const char* e = p.text + p.extOff + 1;
  size_t n = std::strlen(ext);
  if (size_t(p.extLen - 1) != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(uint8_t(e[i])) != std::toupper(uint8_t(ext[i]))) return false;
  return true;
}

}  // namespace

// What g_wksRead held is lost, so a caller with its own target file and sheets must set them after
// this call, as WksReadFile does. Until then the target is the current file with its own sheets.
// The sheet limit of -1 makes WksReadAddrFilter stop a linked read at its first cell.
void FileIoStateReset() {
  g_translatorModeWord = -1;
  g_wksRead = {};
  g_wksRead.fullFormula = 1;
  g_wksRead.linkSheetLimit = -1;
  PasswordState = 0;
  g_passwordKeyIndex = 0;
  g_wksRead.currentFile = CurrentFile();
  g_wksRead.targetFile = g_wksRead.currentFile;
  g_wksRead.firstSheet = uint16_t(FileFirstSheet(g_wksRead.targetFile));
  g_wksRead.sheetCount = uint16_t(FileSheetCount(g_wksRead.targetFile));
  g_wksRead.target = MakeCellAddr(0, g_wksRead.firstSheet, 0);
}

// Returns the kind, or 0 if the record is too short to hold one. cls becomes 1 for files read as
// worksheets, 2 for kinds 5122 and 8192, and 0 for the rest. It also writes to g_wksRead: a kind
// not listed here leaves the reader state as it was.
uint16_t WksHeaderParse(const uint8_t* record, WksHeaderInfo* info, int* cls) {
  *cls = 0;
  uint16_t length = recordLength(record);
  if (length < 2) return 0;
  const uint8_t* d = record + 4;
  uint16_t kind = word(d);
  info->kind = kind;
  g_wksRead.fileKind = kind;
  // The password of the file is checked and its records deciphered the way
  // of its own family.
  if (kind == kKindCurrent || kind == kKindCurrentBento || (kind >= 1028 && kind <= 1030)) g_wksCipherFileKind = kind;
  if (kind == kKindCurrent || kind == kKindCurrentBento) {
    // A header shorter than its layout is no header of these kinds.
    if (length < 26) return kind;
    info->revision = word(d + 2);
    info->first = dword(d + 4);
    info->extent = dword(d + 8);
    info->charsetCode = d[16];
    // These 8 bytes start at offset 18 and end at 26, the length required above.
    std::memcpy(info->charsetDescriptor, d + 18, 8);
    info->flags = 0;
    if (g_translatorModeWord != 1) g_wksRead.readerState = kReaderCurrent;
    // Another revision keeps class 0, so FileReadHeader refuses the file where a worksheet is
    // expected, unless it is being translated.
    if (info->revision == 4) {
      *cls = 1;
      info->flags = d[17];
      info->revisionCount = word(d + 12);
    }
  } else if (kind >= 1028 && kind <= 1030) {
    // No range is read from the header of these kinds; the whole grid of one sheet is assumed,
    // columns 0 to 255 and rows 0 to 8191.
    info->revision = 0;
    info->first = 0;
    info->extent = MakeCellAddr(255, 0, 8191);
    info->flags = 2;
    info->revisionCount = 0;
    g_wksRead.readerState = kReaderOlder;
    *cls = 1;
  } else if (kind == 5122) {
    g_wksRead.readerState = 1;
    *cls = 2;
  } else if (kind == 8192) {
    g_wksRead.readerState = kReaderAddin;
    *cls = 2;
  }
  return kind;
}

int WksHeaderApply(FileHandleRec* handle, const uint8_t* record, WksHeaderInfo* info) {
  WksHeaderSameCharset = info->charsetCode == ProgramCharsetCode() ? 1 : 0;
  RoundTo14Switch = info->flags & 1;
  // Bit 3 counts just while bit 0 is clear: flags of 8 give 1, flags of 9 give 0.
  WksHeaderNoRecalc = (info->flags & 8) && !(info->flags & 1) ? 1 : 0;
  const uint8_t* d = record + 4;
  // The word at offset 14 ends at 16, so a shorter header yields 0 and with it no property flag.
  g_wksRead.headerWord = recordLength(record) >= 16 ? word(d + 14) : 0;
  g_wksRead.propertyFlag = (g_wksRead.headerWord & 0xFF) == 7 ? 1 : 0;
  if (g_wksRead.propertyFlag) {
    if (int r = PropLibProbe(handle)) {
      // Taken back on failure, because WksReadRecords picks PropLibReadStep by this flag.
      g_wksRead.propertyFlag = 0;
      return r;
    }
  }
  return 0;
}

// Reads the first two records to learn what the file is, then goes back to the start so that the
// record loop meets the header again. Returns 0 or a message. kMsgReadPassword is not a final
// refusal: PasswordState then holds the file's check value, and the caller decides whether to go
// on, as WksReadFile does.
int FileReadHeader(FileHandleRec* handle, int expectedClass, WksHeaderInfo* info) {
  PasswordState = 0;
  WksInputBlock* block = WksInputBlockNew();
  if (!block) return msg::kOutOfMemory;
  g_wksRead.recordPosition = 0;
  g_wksRead.containerFlag = 0;
  g_wksRead.templateFlag = 0;
  std::memset(info, 0, sizeof *info);
  int cls = 0;
  int result = 0;
  uint16_t kind = 0;
  g_wksFirstRecordFlag = 1;
  result = FileReadRecord(handle, block);
  g_wksFirstRecordFlag = 0;
  if (result == 0) {
    CurrentContainer = nullptr;
    CurrentValue = nullptr;
    WksHeaderStampFlag = 0;
    const uint8_t* rec = currentRecord(block);
    kind = WksHeaderParse(rec, info, &cls);
    switch (kind) {
      case kKindCurrent:
        result = WksHeaderApply(handle, rec, info);
        break;
      case kKindCurrentBento: {
        g_wksRead.containerFlag = 1;
        if (extensionIs(CurrentFilePath, "WT4")) g_wksRead.templateFlag = 1;
        uint16_t w = recordLength(rec) >= 16 ? word(rec + 4 + 14) : 0;
        // With the top bit set, the high byte must lie in 0x80 to 0x8A and the low byte below 14:
        // 0x8507 gives 1, 0x8B07 gives 0.
        WksHeaderStampFlag = (w & 0x8000) && (w & 0xFF) < 14 && (w >> 8) < 0x8B ? 1 : 0;
        result = WksHeaderApply(handle, rec, info);
        break;
      }
      case 1028:
      case 1029:
      case 1030:
        WksHeaderNoRecalc = 0;
        break;
      // These kinds are recognised and not offered to the translator; the class test further down
      // decides whether the caller gets them.
      case 1536: case 2049: case 2050: case 2560: case 5122: case 7168: case 8192:
        break;
      default: {
        int r = XlTranslatorProbe(handle, info, &g_translatorModeWord);
        if (r == kMsgReadTranslator) {
          result = r;
          break;
        }
        // An accepted file is reported in info as kKindCurrent, while the local kind keeps the
        // value read. The later steps that test kind for the current layouts therefore do not run
        // for it.
        if (g_translatorModeWord == 1) {
          g_wksRead.readerState = kReaderTranslated;
          cls = 1;
          info->kind = kKindCurrent;
          result = WksHeaderApply(handle, rec, info);
        }
        // Gives a more exact message than the class test further down, which cannot replace it
        // because the result is then neither 0 nor kMsgReadPassword.
        if (result == 0 && expectedClass == 1 && kind > kKindCurrentBento && kind != 0x8007 && word(rec) == 0 &&
            recordLength(rec) == 26)
          result = kMsgReadLaterKind;
        break;
      }
    }
  }
  if (result == 0) result = FileReadRecord(handle, block);
  if (result == 0) {
    const uint8_t* rec = currentRecord(block);
    uint16_t type = word(rec);
    uint16_t length = recordLength(rec);
    if (kind == kKindCurrent || kind == kKindCurrentBento) {
      if (type == 2 && length >= 14) {
        // The check value is split over the record, byte 13 being the low half and byte 7 the high
        // half: 0x34 and 0x12 give 0x1234. Byte 13 is why the record needs 14 bytes.
        PasswordState = uint16_t(rec[4 + 13] + 256 * rec[4 + 7]);
        g_passwordKeyIndex = 0;
        result = kMsgReadPassword;
      }
    } else if (type == 75 && length >= 2) {
      PasswordState = word(rec + 4);
      result = kMsgReadPassword;
    }
  }
  if (result == 0 && FileMemImage.mode && kind == kKindOlderLast) result = olderImageRange(handle, block, info);
  if (result == 0 || result == kMsgReadPassword) {
    // A file waiting for its password is put back at the start too, so a caller that accepts the
    // password can go straight to the records.
    if (!imageReads()) {
      if (WksFileSeek(handle, 0) != 0) result = kMsgReadDamaged;
    } else {
      FileMemImage.position = 0;
      FileMemImage.end = FileMemImage.limit;
    }
  }
  // A file of the wrong class gets that message in place of the password one.
  if ((result == 0 || result == kMsgReadPassword) && cls != expectedClass && g_wksRead.readerState != kReaderTranslated)
    result = expectedClass == 1 ? kMsgReadNotWorksheet : kMsgReadWrongClass;
  if (kind == kKindCurrentBento) {
    // Recovery is tried just when the container does not open at first. If both fail, the result
    // becomes damaged, whatever message stood there before.
    if (BentoReadContainerOpen(handle) != 0 && !BentoLabelRecover(handle)) result = kMsgReadDamaged;
    CurrentValuePosition = 0;
  }
  g_wksHeaderLast = *info;
  WksInputBlockFree(block);
  return result;
}

// Raises a flag and no more: the handler finishes its record, and WksReadRecords leaves its loop
// afterwards. The flag is cleared as a read starts, so an earlier request does not carry over.
void WksReadStop() { g_wksReadStopFlag = 1; }

void WksReadNameFound(CellAddr start, CellAddr end) {
  g_wksRead.foundStart = start;
  g_wksRead.foundEnd = end;
  g_wksRead.found = 1;
  WksReadStop();
}

void WksReadLinkedName(const char* name, CellAddr start, CellAddr end) {
  if (LinkedRangeNameHit(name, start, end)) WksReadStop();
}

int WksReadFirstSheet() { return g_wksRead.firstSheet; }

// The corners themselves count as inside. Each coordinate is tested on its own, so sourceStart
// must not exceed sourceEnd in row, sheet or column. With rows 2 to 5 and columns 1 to 3, row 5
// column 3 is in and row 6 is out.
int WksCellInSource(CellAddr a) {
  unsigned r = CellAddrRow(a), s = CellAddrSheet(a), c = CellAddrColumn(a);
  CellAddr lo = g_wksRead.sourceStart, hi = g_wksRead.sourceEnd;
  return r >= CellAddrRow(lo) && r <= CellAddrRow(hi) && s >= CellAddrSheet(lo) && s <= CellAddrSheet(hi) &&
                 c >= CellAddrColumn(lo) && c <= CellAddrColumn(hi)
             ? 1
             : 0;
}

CellAddr WksReadAddrMap(uint16_t, CellAddr a) {
  unsigned row = CellAddrRow(a), sheet = CellAddrSheet(a), col = CellAddrColumn(a);
  if (g_wksRead.mode != kReadCombine) {
    // Sheets wrap within the file's extent before they are moved to the target: with an extent of
    // 2 and a first sheet of 5, sheet 1 goes to 6, and so does sheet 4, as 4 % 3 is 1. The added 1
    // keeps the divisor above zero.
    sheet = sheet % (unsigned(g_wksRead.sheetExtent) + 1) + g_wksRead.firstSheet;
    return MakeCellAddr(col, sheet, row);
  }
  g_wksRead.overflow = 0;
  // With fixed offsets nothing wraps. A coordinate that would leave the grid keeps its old value
  // and raises overflow: column 250 moved by 10 stays 250. The address alone does not show this,
  // so a caller has to look at overflow before the next call clears it.
  if (g_wksRead.fixedOffsets) {
    int c = int(col) + g_wksRead.columnOffset, r = int(row) + g_wksRead.rowOffset, s = int(sheet) + g_wksRead.sheetOffset;
    if (c > 255 || c < 0) g_wksRead.overflow = 1; else col = unsigned(c);
    if (r > 8191 || r < 0) g_wksRead.overflow = 1; else row = unsigned(r);
    if (s > 255 || s < 0) g_wksRead.overflow = 1; else sheet = unsigned(s);
    return MakeCellAddr(col, sheet, row);
  }
  // Here columns and rows wrap round the grid: column 250 moved by 10 becomes 4, and column 2
  // moved by -5 becomes 253.
  col = unsigned(int(col) + g_wksRead.columnOffset) & 0xFF;
  row = unsigned(int(row) + g_wksRead.rowOffset) & 0x1FFF;
  int count = g_wksRead.sheetCount ? g_wksRead.sheetCount : 1;
  int rel = int(sheet) + g_wksRead.sheetOffset;
  // The remainder of a negative number is negative in C++, so the count is added and the remainder
  // taken again: -1 with 3 sheets gives 2.
  rel = ((rel % count) + count) % count;
  return MakeCellAddr(col, unsigned(g_wksRead.firstSheet + rel), row);
}

// Returns the address a cell is to have in this read, or the all-ones address for a cell to leave
// out. A linked read gets its addresses back unmapped, and a combine gets them moved by
// WksReadAddrMap.
CellAddr WksReadAddrFilter(uint16_t flags, CellAddr a) {
  constexpr CellAddr kSkip = 0xFFFFFFFFu;
  if (CellAddrRow(a) > 8191) return kSkip;
  switch (g_wksRead.mode) {
    case kReadLinked:
      // The first cell past the limit ends the whole read, so a later record on a lower sheet is
      // not reached.
      if (g_wksRead.linkSheetLimit == -1 || int(CellAddrSheet(a)) > g_wksRead.linkSheetLimit) {
        WksReadStop();
        return kSkip;
      }
      return WksCellInSource(a) ? a : kSkip;
    case kReadCombine:
      if (!WksCellInSource(a)) return kSkip;
      return WksReadAddrMap(flags, a);
    default:
      return WksReadAddrOfSheets(a);
  }
}

// Both the sheet run and the stores must grow or neither: if the stores fail, the run is taken
// back. The view and sheetCount follow once both have succeeded; WksReadAddrMap wraps by that
// count, so it must match the file.
int WksReadSheetsInserted(int position, int count) {
  if (int r = SheetRunInsert(position, count)) return r;
  if (int r = FileSheetsInsertStores(position, count, g_wksRead.targetFile, 1)) {
    SheetRunRemove(position, count);
    return r;
  }
  FileSheetsAppendedView(position, count);
  g_wksRead.sheetCount = uint16_t(g_wksRead.sheetCount + count);
  return 0;
}

// Needs the reader state that FileReadHeader chose and the file placed at the first record wanted.
// Returns the first error of the read, or else the result of the post-processing.
int WksReadRecords(FileHandleRec* handle, uint16_t mode, uint16_t combineKind) {
  int result = 0;
  if (mode == kReadCombine && g_wksRead.templateFlag) result = kMsgReadNotHere;
  if (result == 0 && mode != kReadOpen && g_wksRead.readerState == kReaderTranslated) {
    XlTranslatorExit();
    result = kMsgReadNotHere;
  }
  // In modes other than kReadOpen this sends the records of the current kinds to
  // WksCurrentDispatch, not to PropLibReadStep.
  if (mode != kReadOpen) g_wksRead.propertyFlag = 0;
  // These two modes begin wherever the file stands, so the position is taken now and advanced
  // record by record below.
  if (result == 0 && (mode == kReadFindName || mode == kReadLinked)) {
    if (imageReads()) {
      g_wksRead.recordPosition = FileMemImage.position;
    } else if (WksFileTell(handle, &g_wksRead.recordPosition) != 0) {
      result = kMsgReadDamaged;
    }
  }
  if (result) return result;
  WksInputBlock* block = WksInputBlockNew();
  if (!block) return msg::kOutOfMemory;
  g_wksReadStopFlag = 0;
  g_wksRead.mode = mode;
  g_wksRead.combineKind = combineKind;
  if ((mode == kReadOpen || mode == kReadCombine) &&
      (g_wksRead.readerState == kReaderCurrent || g_wksRead.readerState == kReaderTranslated || g_wksRead.containerFlag))
    FormatRecordFlagsClear();
  WksRecordHandler handler = nullptr;
  switch (g_wksRead.readerState) {
    case kReaderOlder:
      handler = OlderKindDispatch;
      OlderReadBegin();
      break;
    case kReaderCurrent: handler = g_wksRead.propertyFlag ? PropLibReadStep : WksCurrentDispatch; break;
    case kReaderAddin: handler = AddinKindDispatch; break;
    case kReaderTranslated: handler = XlTranslatorReadStep; break;
    default: break;
  }
  if (!handler) {
    // Nothing reads such a file: the read is not carried out.
    if (mode == kReadOpen || mode == kReadCombine) MessageBoxError(kMsgReadDamaged);
    WksInputBlockFree(block);
    return kMsgReadDamaged;
  }
  g_wksRead.loopResult = 0;
  for (;;) {
    result = FileReadRecord(handle, block);
    if (result) break;
    result = handler(currentRecord(block));
    if (result) break;
    if (g_wksReadStopFlag) {
      // A handler that asks for a stop can leave its message in loopResult; left at 0, the stop is
      // a normal end.
      result = g_wksRead.loopResult;
      g_wksReadStopFlag = 0;
      if (g_wksRead.readerState == kReaderTranslated) g_wksRead.readerState = kReaderCurrent;
      break;
    }
    // Skipped when the loop breaks, so recordPosition stays at the start of the record that ended
    // the read.
    g_wksRead.recordPosition += block->size;
  }
  if (result && (g_wksRead.readerState == kReaderOlder || g_wksRead.readerState == kReaderCurrent ||
                 g_wksRead.readerState == kReaderTranslated))
    WindowReadCleanup();
  // A caller that reads on from the same file after the records finds its
  // data right after the last record handled. The block has read ahead:
  // what of it lies after that record is given back. (The record that
  // stops a read is the end record of no data, so this is the position
  // less the bytes not consumed plus the 4 bytes of that record; counting
  // the record's own size keeps it right for one with data too.)
  if (g_exchangeFlags & kTransferReadsOn) {
    // With 4096 valid bytes, a position of 1000 and a last record of 4 bytes, 1004 are consumed
    // and 3092 are given back.
    uint32_t consumed = uint32_t(block->position) + block->size;
    uint32_t ahead = block->valid > consumed ? block->valid - consumed : 0;
    if (imageReads()) {
      if (FileMemImage.position >= ahead) FileMemImage.position -= ahead;
    } else {
      uint32_t at = 0;
      if (WksFileTell(handle, &at) != 0 || at < ahead || WksFileSeek(handle, at - ahead) != 0) {
        if (result == 0) result = kMsgReadDamaged;
      }
    }
  }
  // Runs after a failed read as well, but its own message is returned just when the read had none.
  int post = ReadPostProcess(g_wksRead.targetFile, mode, g_wksRead.readerState);
  WksInputBlockFree(block);
  return result ? result : post;
}

// Returns 1 and sets start and end if the name turns up, else returns 0 and leaves both alone. A
// name too long for soughtName is cut, and the zeroed buffer keeps it terminated.
int WksFindNamedRange(FileHandleRec* handle, const char* name, CellAddr* start, CellAddr* end) {
  g_wksRead.found = 0;
  g_wksRead.foundStart = g_wksRead.foundEnd = 0xFFFFFFFFu;
  std::memset(g_wksRead.soughtName, 0, sizeof g_wksRead.soughtName);
  std::strncpy(g_wksRead.soughtName, name, sizeof g_wksRead.soughtName - 1);
  // The result is not looked at: found alone decides, so a search that fails counts as a name not
  // found.
  WksReadRecords(handle, kReadFindName, 0);
  // The block has read ahead, so the file is put back at the record where the search ended, or at
  // its start if PasswordState is set. WksReadLinkedRange can take up from recordPosition.
  if (!imageReads())
    WksFileSeek(handle, PasswordState ? 0 : g_wksRead.recordPosition);
  else
    FileMemImage.position = g_wksRead.recordPosition;
  if (!g_wksRead.found) return 0;
  *start = g_wksRead.foundStart;
  *end = g_wksRead.foundEnd;
  return 1;
}

// The reset must come first, as it would wipe the target fields set after it. A header message
// ends the read before a record is handled, except for a password already verified.
int WksReadFile(FileHandleRec* handle, int16_t file, int firstSheet, int sheetCount) {
  FileIoStateReset();
  g_wksRead.targetFile = file;
  g_wksRead.firstSheet = uint16_t(firstSheet);
  g_wksRead.sheetCount = uint16_t(sheetCount);
  g_wksRead.target = MakeCellAddr(0, unsigned(firstSheet), 0);
  WksHeaderInfo info{};
  int r = FileReadHeader(handle, 1, &info);
  // The open checked this file's password before its read: the records are
  // read with the key and state the check left, which the header read put
  // aside for the file's verifier.
  if (r == kMsgReadPassword && g_passwordVerifiedWord != 0 && PasswordState == g_passwordVerifiedWord) {
    PasswordState = g_passwordVerifiedState;
    g_passwordKeyIndex = 0;
    r = 0;
  }
  // Cleared even if the header failed, so one verification serves one read.
  g_passwordVerifiedWord = g_passwordVerifiedState = 0;
  if (r) return r;
  // WksReadAddrMap wraps sheets by this extent, so it must be set before the records are read.
  g_wksRead.sheetExtent = uint16_t(CellAddrSheet(info.extent));
  FileCharsetSelect();
  // The store may size the columns the file fills row by row for the rows
  // its header announces (a header of no range announces none).
  const unsigned lastRow = info.first == 0xFFFFFFFFu ? kNoRow : CellAddrRow(info.first) + CellAddrRow(info.extent);
  // Announces the reach for the length of the read; the destructor withdraws it on return. kNoRow
  // is passed through before the clamp, which would otherwise turn it into a real row, and a row
  // past the grid becomes the last one.
  struct Reach {
    explicit Reach(unsigned last) {
      CellStoreReadReach(last == kNoRow ? kNoRow : uint16_t(last < unsigned(kRowCount) ? last : kRowCount - 1));
    }
    ~Reach() { CellStoreReadReach(kNoRow); }
  } reach(lastRow);
  return WksReadRecords(handle, kReadOpen, 0);
}

// Borrows four fields of g_wksRead and puts them back before returning, even if the seek fails. A
// recordPosition of 0 means no seek: the read goes on from where the file stands.
int WksReadLinkedRange(FileHandleRec* handle, CellAddr start, CellAddr end, int16_t sheetLimit) {
  uint16_t keepFirst = g_wksRead.firstSheet;
  CellAddr keepStart = g_wksRead.sourceStart, keepEnd = g_wksRead.sourceEnd;
  int16_t keepLimit = g_wksRead.linkSheetLimit;
  g_wksRead.firstSheet = 0;
  g_wksRead.sourceStart = start;
  g_wksRead.sourceEnd = end;
  g_wksRead.linkSheetLimit = sheetLimit;
  int r = 0;
  if (g_wksRead.recordPosition) {
    if (imageReads())
      FileMemImage.position = g_wksRead.recordPosition;
    else if (WksFileSeek(handle, g_wksRead.recordPosition) != 0)
      r = kMsgReadDamaged;
  }
  if (r == 0) r = WksReadRecords(handle, kReadLinked, 0);
  g_wksRead.firstSheet = keepFirst;
  g_wksRead.sourceStart = keepStart;
  g_wksRead.sourceEnd = keepEnd;
  g_wksRead.linkSheetLimit = keepLimit;
  return r;
}

// Searches the last 64 KB of the file for the label's signature, going back from the end, and
// tries the container again with the file ended after that label. Returns 1 if it then opens and 0
// for a failure at any step.
int BentoLabelRecover(FileHandleRec* handle) {
  static const uint8_t kSignature[8] = {0xA4, 0x43, 0x4D, 0xA5, 0x48, 0x64, 0x72, 0xD7};
  constexpr uint32_t kLabelSize = 24, kBlock = 4096, kReach = 65536;
  uint32_t h = FileHandleValue(handle);
  if (FileSeek(h, 0, 2) != 0) return 0;
  uint32_t size = 0;
  if (FileTell(h, &size) != 0) return 0;
  auto* buffer = static_cast<uint8_t*>(MemAlloc(kBlock));
  if (!buffer) return 0;
  // Minus one stands for not found, since 0 is a possible offset.
  int64_t found = -1;
  // The blocks step back from the end; the last one starts at the file's
  // start, so a file shorter than a block and the bytes before its last
  // whole block are searched too (a small file would otherwise never have
  // its label found).
  for (uint32_t distance = kBlock; distance <= kReach && found < 0; distance += kBlock) {
    // In a file of 5000 bytes the first block starts at 904; the second would start before the
    // file, so it starts at 0 and overlaps the first.
    uint32_t from = distance <= size ? size - distance : 0;
    uint16_t got = 0;
    if (FileSeek(h, int32_t(from), 0) == 0 && FileRead(h, buffer, uint16_t(kBlock), &got) <= 1) {
      for (uint32_t i = 0; i + sizeof kSignature <= got; ++i)
        if (buffer[i] == kSignature[0] && std::memcmp(buffer + i, kSignature, sizeof kSignature) == 0) {
          found = int64_t(from) + i;
          break;
        }
    }
    if (from == 0) break;
  }
  MemFree(buffer, kBlock);
  // The whole 24-byte label must lie in the file: with 5000 bytes, a label at 4976 just fits and
  // one at 4977 is refused.
  if (found < 0 || uint64_t(found) + kLabelSize > size) return 0;
  // The position must be right behind the label when FileFinishWrite is called, so this seek
  // cannot move below it.
  if (FileSeek(h, int32_t(found + kLabelSize), 0) != 0) return 0;
  if (FileFinishWrite(handle) != 0) return 0;
  return BentoReadContainerOpen(handle) == 0 ? 1 : 0;
}
