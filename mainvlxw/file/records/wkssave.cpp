// The save walk and the file-level records of the current kinds.
#include "wkssave.h"

#include <cstring>

#include "cellstore.h"
#include "events.h"
#include "fcode.h"
#include "filerec_neighbours.h"
#include "mbcs.h"
#include "openfile.h"
#include "recalc.h"
#include "sortorders.h"
#include "wkscipher.h"
#include "wksformat.h"
#include "view.h"

// Shared by the writers of a save. WksSaveStateForFile fills it, WksWriteHeader adds the handle,
// and the later writers read it.
WksSaveState g_wksSave = {};
uint16_t g_wksContainerFlag = 0;

namespace {

// Passes a null pointer for an empty record, and never a held one, as FileWriteRecord's pointer
// check requires.
int put(uint16_t type, FileHandleRec* h, uint16_t n, const void* data) {
  return FileWriteRecord(type, h, n, n ? data : nullptr, nullptr);
}

void putWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

#pragma pack(push, 1)
// Packed, so the fields follow one another without padding for whoever receives the event.
struct SaveEndArgs {
  const char* path;
  uint16_t words[2];
  uint16_t firstSheet, lastSheet, kind;
  uint16_t* result;
  FileHandleRec* handle;
  uint16_t zero;
};
#pragma pack(pop)

}  // namespace

// The state is built in a local and copied at the end, so an unknown file id leaves the old state
// alone. The copy also clears the handle, the extract flag and the event words, so a caller that
// needs these must set them afterwards.
int WksSaveStateForFile(int16_t id, uint16_t kind) {
  if (!FileIdExists(id)) return kMsgRecordMemory;
  WksSaveState s{};
  s.fileId = id;
  s.firstSheet = uint16_t(FileFirstSheet(id));
  s.lastSheet = uint16_t(FileLastSheet(id));
  // Both ends count: sheets 2 to 4 make three.
  s.sheetCount = uint16_t(s.lastSheet - s.firstSheet + 1);
  unsigned lastRow = 0, lastCol = 0;
  for (unsigned sh = s.firstSheet; sh <= s.lastSheet; ++sh) {
    uint16_t hc = CellSheetHighestColumn(sh);
    // 0xFFFF stands for a sheet without used columns and must be caught before it serves as a loop
    // bound.
    if (hc == 0xFFFF) continue;
    for (unsigned c = 0; c <= hc && c < 256; ++c) {
      ColumnDesc* d = CellColumnDesc(sh, c);
      if (!d || d->highestRow == kNoRow) continue;
      // Row and column maxima are gathered apart, so the corner is that of a box around the cells
      // of all sheets and may itself be empty.
      if (d->highestRow > lastRow) lastRow = d->highestRow;
      if (c > lastCol) lastCol = c;
    }
  }
  if (lastCol > 255) lastCol = 255;
  // Starting at column 0 and row 0 means that addresses made relative to first change in their
  // sheet alone.
  s.first = MakeCellAddr(0, s.firstSheet, 0);
  s.last = MakeCellAddr(lastCol, s.lastSheet, lastRow);
  s.fileKind = kind;
  s.fullFormulas = 1;
  g_wksSave = s;
  g_wksContainerFlag = kind == kWksKindContainer ? 1 : 0;
  g_wksCipherFileKind = kind;
  return 0;
}

int WksWriteHeader(FileHandleRec* handle) {
  if (g_wksSave.fileKind == kWksKindContainer && CurrentContainer == nullptr) {
    if (BentoSaveContainerOpen() != 0) return kMsgRecordPointers;
  }
  // The password word is set aside and PasswordState stays zero for the header and the password
  // record. WksWritePassword puts it back for the records after them.
  g_storedPasswordWord = PasswordState;
  g_wksSave.handle = handle;
  PasswordState = 0;

  WksHeaderRecord h{};
  h.kind = g_wksSave.fileKind;
  h.revision = kWksFormatRevision;
  h.first = 0;
  // The extent is relative to the first corner, which is stored as 0. Sheets 2 to 4 therefore give
  // a last sheet of 2.
  h.extent = MakeCellAddr(CellAddrColumn(g_wksSave.last) - CellAddrColumn(g_wksSave.first),
                          CellAddrSheet(g_wksSave.last) - CellAddrSheet(g_wksSave.first),
                          CellAddrRow(g_wksSave.last) - CellAddrRow(g_wksSave.first));
  // The count is raised in the file's own data before the record is written, so it has gone up
  // even if the write then fails.
  uint16_t count = uint16_t(FileGetSaveCount(g_wksSave.fileId) + 1);
  FileSetSaveCount(g_wksSave.fileId, count);
  h.revisionCount = count;
  h.propertyWord = kWksPropertyWord;
  h.charSetCode = ProgramCharsetCode();
  uint8_t flags = 0;
  if (FileGetReserveType(g_wksSave.fileId)) flags |= kHeaderReservation;
  if (FileGetGroupFlag(g_wksSave.fileId)) flags |= kHeaderGroupMode;
  // An extract does not get this flag, even when no recalculation is pending.
  if (RecalcNoneNeeded() && !g_wksSave.extract) flags |= kHeaderNoRecalc;
  h.flags = flags;
  ProgramCharsetDescriptor(h.charSetDescriptor);
  return put(kRecHeader, handle, sizeof h, &h);
}

// Writes the 16 key bytes with the high byte of the password word XORed into byte 7 and the low
// byte into byte 13. With no password there is no record.
int WksWritePassword(FileHandleRec* handle) {
  if (g_storedPasswordWord == 0) return 0;
  uint8_t rec[16];
  std::memcpy(rec, PasswordKey, 16);
  rec[7] ^= uint8_t(g_storedPasswordWord >> 8);
  rec[13] ^= uint8_t(g_storedPasswordWord);
  int e = put(kRecPassword, handle, 16, rec);
  // The wipe comes before the error test, so the buffer is cleared on failure too.
  SecureWipe(rec, sizeof rec);
  if (e) return e;
  // PasswordState may change only now: put runs the record through RecordEncrypt, and this one
  // must go out under the zero state.
  PasswordState = g_storedPasswordWord;
  g_passwordKeyIndex = 0;
  return 0;
}

int WksWriteAddins(FileHandleRec* handle) { return AddinRecordsWrite(handle, FileWriteRecord, 2); }

// Writes one record for each column with filled row blocks: relative sheet, column, number of
// entries, a zero, then a first and last row per entry. An extract has none.
int WksWriteStorage(FileHandleRec* handle) {
  if (g_wksSave.extract) return 0;
  for (unsigned sheet = g_wksSave.firstSheet; sheet <= g_wksSave.lastSheet; ++sheet) {
    // Jumps ahead to the next sheet that has a record, so the loop variable can move by more than
    // one; the test below catches a result past the range.
    sheet = CellNextSheetWithRecord(sheet);
    if (sheet > g_wksSave.lastSheet || sheet >= 256) break;
    uint16_t high = CellLastUsedColumn(sheet, 255, 0);
    if (high == 0xFFFF) continue;
    for (unsigned col = 0; col <= high; ++col) {
      ColumnDesc* d = CellColumnDesc(sheet, col);
      if (!d) continue;
      uint8_t rec[4 + 4 * kRowBlocksPerColumn];
      unsigned n = 0;
      for (unsigned blk = 0; blk <= d->highestBlock && blk < unsigned(kRowBlocksPerColumn); ++blk) {
        RowBlock* b = CellColumnBlock(d, blk);
        // Empty blocks take no entry, and n rather than blk places the next one, so the entries
        // stay contiguous.
        if (b->count == 0) continue;
        putWord(rec + 4 + 4 * n, b->first);
        // The last row is inclusive: first 128 with count 10 gives 137.
        putWord(rec + 6 + 4 * n, uint16_t(b->first + b->count - 1));
        ++n;
      }
      // A column whose blocks are all empty gets no record.
      if (n == 0) continue;
      rec[0] = uint8_t(sheet - g_wksSave.firstSheet);
      rec[1] = uint8_t(col);
      rec[2] = uint8_t(n);
      rec[3] = 0;
      if (int e = put(kRecStorage, handle, uint16_t(4 + 4 * n), rec)) return e;
    }
  }
  return 0;
}

int WksWriteCalc(FileHandleRec* handle) {
  uint16_t v[3] = {};
  FileGetCalcSettings(g_wksSave.fileId, v);
  uint8_t rec[6];
  for (int i = 0; i < 3; ++i) putWord(rec + 2 * i, v[i]);
  return put(kRecCalc, handle, 6, rec);
}

int WksWriteWindowBlock(FileHandleRec* handle) {
  // The refresh must come before the block is fetched, or the record would carry the earlier
  // window state.
  WindowBlockRefresh(g_wksSave.fileId);
  uint8_t b[28];
  FileGetWindowBlock(g_wksSave.fileId, b);
  if (g_wksSave.extract) {
    b[2] = 1;
    // The block has room for three entries of eight bytes, at 4, 12 and 20, so a larger count is
    // cut to 3. In an extract each entry's first word becomes its own index.
    unsigned panes = b[0] > 3 ? 3 : b[0];
    for (unsigned i = 0; i < panes; ++i) putWord(b + 4 + 8 * i, uint16_t(i));
  }
  // Clears the last byte of each entry, at 11, 19 and 27, whether or not the entry is in use.
  for (int i = 0; i < 3; ++i) b[4 + 8 * i + 7] = 0;
  return put(kRecWindowBlock, handle, 28, b);
}

namespace {
int windowRecords(uint16_t type, FileHandleRec* handle) {
  // FileWriteRecord is handed over as the writer, so these records pass through the same block and
  // encryption as the others.
  return WindowRecordsWrite(type, handle, FileWriteRecord, kWksRecordDataMax, g_wksSave.first, g_wksSave.sheetCount);
}
}  // namespace

int WksWriteWindowA(FileHandleRec* handle) { return windowRecords(kRecWindowA, handle); }
int WksWriteWindowB(FileHandleRec* handle) { return windowRecords(kRecWindowB, handle); }
int WksWriteWindowC(FileHandleRec* handle) { return windowRecords(kRecWindowC, handle); }
int WksWriteWindowD(FileHandleRec* handle) { return windowRecords(kRecWindowD, handle); }

int WksWriteHiddenSheets(FileHandleRec* handle) {
  if (g_wksSave.extract) return 0;
  return HiddenSheetsRecordWrite(handle, FileWriteRecord, kWksRecordDataMax, g_wksSave.firstSheet, g_wksSave.sheetCount);
}

int WksWriteQuery(FileHandleRec* handle) {
  uint8_t b = uint8_t(FileGetRec33Value(g_wksSave.fileId));
  return put(kRecQuery, handle, 1, &b);
}

int WksWriteRegression(FileHandleRec* handle) {
  uint8_t b = uint8_t(FileGetRec11Value(g_wksSave.fileId));
  return put(kRecRegression, handle, 1, &b);
}

int WksWriteSortList(FileHandleRec* handle) {
  // Each key takes two bytes in the record, so half the record size is the most that fits.
  uint8_t keys[kWksRecordDataMax / 2];
  int n = SortOrderListBytes(FileGetRec12List(g_wksSave.fileId), keys, int(sizeof keys));
  if (n <= 0) return 0;
  uint8_t rec[kWksRecordDataMax];
  for (int i = 0; i < n; ++i) {
    rec[2 * i] = keys[i];
    rec[2 * i + 1] = 0;
  }
  return put(kRecSortList, handle, uint16_t(2 * n), rec);
}

int WksWriteSeal(FileHandleRec* handle) {
  if (g_wksSave.extract || !FileSealTest(g_wksSave.fileId)) return 0;
  uint8_t rec[18];
  FileGetSealBlock(g_wksSave.fileId, rec);
  // The stored word is the reverse of the flag: 1 when the flag is 0, otherwise 0.
  putWord(rec + 16, FileGetSealFlag(g_wksSave.fileId) == 0 ? 1 : 0);
  return put(kRecSeal, handle, 18, rec);
}

int WksWriteFileReals(FileHandleRec* handle) {
  long double start = 0, step = 0, stop = 0;
  uint16_t w = FileGetRealSettings(g_wksSave.fileId, &start, &step, &stop);
  // Three ten-byte reals at 0, 10 and 20 and the word at 30 fill the 32 bytes.
  uint8_t rec[32];
  CodePutReal(rec, start);
  CodePutReal(rec + 10, step);
  CodePutReal(rec + 20, stop);
  putWord(rec + 30, w);
  return put(kRecFileReals, handle, 32, rec);
}

int WksWriteNamedCharts(FileHandleRec* handle) { return ChartNamedWrite(handle, FileWriteRecord); }
int WksWriteChartSettings(FileHandleRec* handle) { return ChartSettingsWrite(handle, FileWriteRecord); }

int WksWriteWhatIf(FileHandleRec* handle) {
  uint8_t rec[6] = {};
  putWord(rec, uint16_t(FileGetRec28Word(g_wksSave.fileId)));
  MbcsChar c = FileGetRec28Value(g_wksSave.fileId);
  // A character of at most three bytes ends by byte 4 of the six. A zero or wider one is left out,
  // and its bytes stay zero.
  if (c != 0 && CharCodeWidth(c) <= 3) {
    char* cursor = reinterpret_cast<char*>(rec + 2);
    CharPutEnd(&cursor, c);
  }
  return put(kRecWhatIf, handle, 6, rec);
}

int WksWriteWhatIfValues(FileHandleRec* handle) {
  // Three records go out, numbered 0 to 2, unless a write fails.
  for (uint16_t i = 0; i < 3; ++i) {
    uint8_t rec[4];
    putWord(rec, i);
    putWord(rec + 2, FileGetRec29Word(g_wksSave.fileId, i));
    if (int e = put(kRecWhatIfValue, handle, 4, rec)) return e;
  }
  return 0;
}

int WksWriteWindowFlag(FileHandleRec* handle) {
  // The container kind does without this record; for the others just the low bit is kept.
  if (g_wksSave.fileKind == kWksKindContainer) return 0;
  uint8_t b = 0;
  WindowFlagGet(&b);
  b &= 1;
  return put(kRecWindowFlag, handle, 1, &b);
}

int WksWriteEnd(FileHandleRec* handle) {
  // The event is raised for plain file saves, before the end record. Any nonzero answer is
  // returned and leaves that record unwritten, unlike in FileWriteRaw, where 1 means handled.
  if (!g_wksContainerFlag && !FileMemImage.mode) {
    PathObj path{};
    FileGetNameText(g_wksSave.fileId, &path);
    uint16_t result = 0;
    SaveEndArgs args{path.text, {g_wksSave.eventWords[0], g_wksSave.eventWords[1]}, g_wksSave.firstSheet,
                     g_wksSave.lastSheet, g_wksSave.fileKind, &result, handle, 0};
    if (int a = RaiseEvent(kEventSaveEnd, &args)) return a;
  }
  return put(kRecEnd, handle, 0, nullptr);
}

// The order matters. The header comes first because it stores the handle and sets the password
// word aside, the password record comes next to put that word back, and the end record closes the
// list.
const WksSaveWriter WksSaveOrder[kWksSaveWriters] = {
    WksWriteHeader,       WksWritePassword,   WksWriteAddins,        WksWriteStorage,     WksWriteCalc,
    WksWriteWindowBlock,  WksWriteWindowA,    WksWriteWindowB,       WksWriteWindowC,     WksWriteHiddenSheets,
    WksWriteWindowD,      WksWriteNames,      WksWriteQuery,         WksWriteRegression,  WksWriteSortList,
    WksWriteSeal,         WksWriteFileReals,  WksWriteNamedCharts,   WksWriteChartSettings, WksWriteStyles,
    WksWriteColumnFormats, WksWriteCells,     WksWriteWhatIf,        WksWriteWhatIfValues, WksWriteWindowFlag,
    WksWriteEnd,
};

// Stops at the first writer that fails, so an incomplete save gets no end record. Its signature
// fits WksSaveWriter, so FileWriteBuffered can run it.
int WksSaveWalk(FileHandleRec* handle) {
  for (WksSaveWriter w : WksSaveOrder)
    if (int e = w(handle)) return e;
  return 0;
}

int WksSaveWalkEntry(FileHandleRec* handle) { return WksSaveWalk(handle); }
