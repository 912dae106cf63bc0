// The file's character set and the conversion of record texts.
#include "charset.h"
#include "msgnum.h"

#include <cstring>

#include "read_neighbours.h"
#include "arith.h"
#include "cmdstack.h"
#include "openfile.h"
#include "fcode.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "valstack.h"
#include "wksread.h"

namespace {
}  // namespace

// Turns what worksheet files of older layouts store into the program's own form: text in another
// character set, packed cell and range references, range names, pane settings, hidden columns and
// column runs. FileCharsetSelect has to run once the file kind is known, because the code and
// descriptor it leaves in these globals steer each later translation. The address functions also
// depend on the shared reading state g_wksRead and on the origin of the range being read.
uint8_t g_fileCharsetCode = 0;
uint8_t g_fileCharsetDescriptor[8] = {};

void FileCharsetSelect() { FileCharsetSelectKind(g_wksRead.fileKind); }

// Kinds 1028 to 1030 get a fixed code and a zeroed descriptor: 1028 gives 101, 1029 and 1030 give
// 102. Any other kind copies both from g_wksHeaderLast, so the header must have been parsed first.
void FileCharsetSelectKind(uint16_t kind) {
  if (kind >= 1028 && kind <= 1030) {
    g_fileCharsetCode = kind == 1028 ? 101 : 102;
    std::memset(g_fileCharsetDescriptor, 0, sizeof g_fileCharsetDescriptor);
    return;
  }
  g_fileCharsetCode = g_wksHeaderLast.charsetCode;
  std::memcpy(g_fileCharsetDescriptor, g_wksHeaderLast.charsetDescriptor, sizeof g_fileCharsetDescriptor);
}

// A nonzero direction converts from the program's set to the file's, zero the other way. room
// counts the terminator: when both sets are the same, "abc" needs room for 4, and with 3 the
// result is 0 and dest is left untouched.
int FileTextTranslate(const char* source, char* dest, int room, int direction) {
  if (!source || !dest || room <= 0) return 0;
  if (g_fileCharsetCode == ProgramCharsetCode()) {
    size_t n = std::strlen(source);
    if (n + 1 > size_t(room)) return 0;
    std::memmove(dest, source, n + 1);
    return 1;
  }
  return direction ? TextToFileCharset(source, dest, room, g_fileCharsetCode, g_fileCharsetDescriptor)
                   : TextFromFileCharset(source, dest, room, g_fileCharsetCode, g_fileCharsetDescriptor);
}

int FileTextFromRecord(const uint8_t* field, int size, char* dest, int room) {
  // The field need not hold its terminator: take what is there, at most
  // 513 bytes, and terminate it here.
  char text[514];
  int n = 0;
  // The cap keeps one byte of text free for the terminator: a size of 600 reads at most 513 bytes
  // and ends at text[513]. A size of 0 or less gives an empty text.
  int limit = size < 513 ? size : 513;
  while (n < limit && field[n]) ++n;
  if (n > 0) std::memcpy(text, field, size_t(n));
  text[n] = 0;
  return FileTextTranslate(text, dest, room, 0);
}

int OlderFunctionArgInfo(int opcode) {
  if (opcode >= 91 && opcode <= 98) return 3;
  return opcode == 132 ? 4 : 0;
}

// With fixedOffsets set, just the sheet is compared with the target file's last. Otherwise the
// shifted position counts too: column 250 with an offset of 10 lands on 260, past 255, and is
// refused.
int OlderAddrInBounds(CellAddr a) {
  if (!g_wksRead.fixedOffsets) {
    if (int(CellAddrColumn(a)) + g_wksRead.columnOffset > 255) return kMsgReadOutside;
    if (int(CellAddrRow(a)) + g_wksRead.rowOffset > 8191) return kMsgReadOutside;
  }
  int last = FileLastSheet(g_wksRead.targetFile);
  if (int(CellAddrSheet(a)) > last) return kMsgReadOutside;
  return 0;
}

namespace {

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool exchangeAddresses() { return (g_exchangeFlags & kTransferExchange) != 0; }

// One end of an older reference in the program's form: the address on the
// target's first sheet and the relative flags (row 2, column 1; the sheet
// is relative with either, 4).
CellAddr olderEnd(uint16_t colWord, uint16_t rowWord, unsigned formulaRow, unsigned formulaCol, uint8_t* flags) {
  unsigned row, col;
  if (rowWord & 0x8000) {
    *flags |= 6;
    // The shift left drops the three high bits and brings bit 12 to the sign: 0x9FFF becomes
    // 0xFFF8, which is -8, and shifting back gives -1.
    int off = int16_t(uint16_t(rowWord << 3)) >> 3;   // 13-bit signed offset
    int mod = g_wksRead.fileKind == 1028 ? 2048 : 8192;
    // The second remainder is needed because % keeps the sign of a negative sum. From formula row
    // 0 an offset of -1 wraps to 2047 in kind 1028 and to 8191 otherwise.
    row = unsigned(((int(formulaRow) + off) % mod + mod) % mod);
  } else {
    row = rowWord & 0x1FFFu;
    // A row above the origin wraps as the 16-bit subtraction did, but
    // never leaves the sheet.
    if (!exchangeAddresses()) row = (row - g_wksReadOriginRow) & 0x1FFFu;
  }
  if (colWord & 0x8000) {
    *flags |= 5;
    col = (formulaCol + unsigned(int8_t(colWord & 0xFF))) & 0xFFu;
  } else {
    col = colWord & 0xFFu;
    if (!exchangeAddresses()) col = (col - g_wksReadOriginCol) & 0xFFu;
  }
  return MakeCellAddr(col, unsigned(WksReadFirstSheet()), row);
}

}  // namespace

void OlderCellRefToCurrent(const uint8_t older[4], CellAddr formulaCell, uint8_t out[5]) {
  uint8_t flags = 0;
  CellAddr a = olderEnd(word(older), word(older + 2), CellAddrRow(formulaCell), CellAddrColumn(formulaCell), &flags);
  out[0] = flags;
  out[1] = uint8_t(CellAddrRow(a));
  out[2] = uint8_t(CellAddrRow(a) >> 8);
  out[3] = uint8_t(CellAddrSheet(a));
  out[4] = uint8_t(CellAddrColumn(a));
}

void OlderRangeRefToCurrent(uint8_t out[10], unsigned formulaRow, unsigned formulaCol, const uint8_t start[4],
                            const uint8_t end[4]) {
  uint8_t f0 = 0, f1 = 0;
  RangeDesc d;
  d.type = kRangeDescType;
  d.start = olderEnd(word(start), word(start + 2), formulaRow, formulaCol, &f0);
  d.end = olderEnd(word(end), word(end + 2), formulaRow, formulaCol, &f1);
  // The end's flags are the start's moved to the end bits: 6 -> 0x30, 5 -> 0x28.
  d.flags = uint8_t(f0 | (f1 << 3));
  std::memcpy(out, &d, sizeof d);
}

// Writes the number from the value stack as a formula item and returns its length, 3 or 11 bytes,
// so the caller must have 11 bytes free at cursor.
int FormulaNumberItemEmit(uint8_t* cursor) {
  if (uint16_t packed = VsTopPacked16()) {
    cursor[0] = kFcPacked;
    cursor[1] = uint8_t(packed);
    cursor[2] = uint8_t(packed >> 8);
    return 3;
  }
  long double v = 0;
  VsPopFloat10(&v);
  cursor[0] = kFcNumber;
  std::memcpy(cursor + 1, &v, 10);
  return 11;
}

int OlderRangeNameSet(int flag, uint32_t start, uint32_t end, const uint8_t name[16]) {
  // Outside mode kReadOpen, or when an end has no address, the name is skipped and this counts as
  // success.
  if (g_wksRead.mode != kReadOpen || start == kNoAddress || end == kNoAddress) return 0;
  // Older addresses: the column word, then the row word.
  unsigned c0 = start & 0xFFFF, r0 = start >> 16, c1 = end & 0xFFFF, r1 = end >> 16;
  if (c0 > 255 || c1 > 255 || r0 > 8191 || r1 > 8191) return kMsgReadDamaged;
  char text[17];
  std::memcpy(text, name, 16);
  text[16] = 0;
  if (flag) text[1] = 1;
  unsigned sheet = unsigned(WksReadFirstSheet());
  RangeDesc r;
  MakeRangeDesc(&r, MakeCellAddr(c0, sheet, r0), MakeCellAddr(c1, sheet, r1));
  NameItemData* item = nullptr;
  return RangeRefMake(&item, &r, g_wksRead.targetFile, text);
}

int OlderRangeNameDefine(uint32_t start, uint32_t end, const uint8_t name[16]) {
  return OlderRangeNameSet(0, start, end, name);
}

namespace {
// The node's argument name is shorter than an item name: it is copied into
// a zero-filled name so that nothing past its end is read.
int nodeRangeSet(int flag, uint16_t node, uint32_t start, uint32_t end) {
  const char* name = CmdArgBuffer(node);
  if (name == nullptr) return 0;
  uint8_t item[16] = {};
  std::memcpy(item, name, strnlen(name, sizeof item));
  return OlderRangeNameSet(flag, start, end, item);
}
}  // namespace

int OlderNodeRangeSet(uint16_t node, uint32_t start, uint32_t end) { return nodeRangeSet(0, node, start, end); }

int OlderNodeRangeSetMarked(uint16_t node, uint32_t start, uint32_t end) {
  return nodeRangeSet(1, node, start, end);
}

CellAddr OlderAddrFilter(const uint8_t older[4]) {
  uint16_t col = word(older), row = word(older + 2);
  if (col > 255 || row > 8191) return kNoAddress;
  uint16_t keep = g_wksRead.olderAddress;
  // The flag is raised for this one filter call, and the previous value is put back so that later
  // calls are not affected.
  g_wksRead.olderAddress = 1;
  CellAddr a = WksReadAddrFilter(7, MakeCellAddr(col, 0, row));
  g_wksRead.olderAddress = keep;
  return a;
}

int OlderPaneApply(const uint8_t* record) {
  uint16_t type = word(record);
  // The last field read is the word at offset 22 of the body, so a body shorter than 24 bytes is
  // refused.
  if ((type != 7 && type != 9) || word(record + 2) < 24) return kMsgReadDamaged;
  const uint8_t* d = record + 4;
  uint16_t cursorCol = word(d), cursorRow = word(d + 2);
  // The fields are gathered and checked here first, so a damaged record leaves the pane as it was.
  PaneReadRecord p{};
  // A cursor before the origin of the range read rests on its first cell.
  p.cursorColumn = cursorCol > g_wksReadOriginCol ? uint16_t(cursorCol - g_wksReadOriginCol) : 0;
  p.cursorRow = cursorRow > g_wksReadOriginRow ? uint16_t(cursorRow - g_wksReadOriginRow) : 0;
  p.leftColumn = word(d + 12);
  p.topRow = word(d + 14);
  p.titleColumn = word(d + 20);
  p.titleRow = word(d + 22);
  p.titleColumnCount = word(d + 16);
  p.titleRowCount = word(d + 18);
  if (p.cursorColumn > 255 || p.leftColumn > 255 || p.titleColumn > 255 || p.titleColumnCount > 256 ||
      p.cursorRow > 8191 || p.topRow > 8191 || p.titleRow > 8191 || p.titleRowCount > 8192)
    return kMsgReadDamaged;
  PaneReadRecord* pane = PaneRecordBeingRead();
  if (!pane) return 0;
  pane->cursorColumn = p.cursorColumn;
  pane->cursorRow = p.cursorRow;
  pane->leftColumn = p.leftColumn;
  pane->topRow = p.topRow;
  pane->titleColumn = p.titleColumn;
  pane->titleRow = p.titleRow;
  pane->titleColumnCount = p.titleColumnCount;
  pane->titleRowCount = p.titleRowCount;
  return 0;
}

// Bit j of byte k stands for column 8 * k + j, so a byte 1 of 0x05 lists columns 8 and 10, in
// rising order. The count is delivered even without a pane, and is 0 for a damaged record.
// pane->hidden must have room for 256 entries.
int HiddenColumnsFromBits(const uint8_t* record, uint16_t* count) {
  *count = 0;
  uint16_t type = word(record);
  if ((type != 100 && type != 101) || word(record + 2) < 32) return kMsgReadDamaged;
  const uint8_t* bits = record + 4;
  PaneReadRecord* pane = PaneRecordBeingRead();
  uint16_t n = 0;
  for (int k = 0; k < 32; ++k)
    for (int j = 0; j < 8; ++j)
      if (bits[k] & (1 << j)) {
        if (pane) pane->hidden[n] = uint8_t(8 * k + j);
        ++n;
      }
  if (pane) pane->hiddenCount = n;
  *count = n;
  return 0;
}

// Each entry is six bytes: column, first row, last row. One whose last row is before its first is
// empty and is skipped by both passes, even with a column out of range.
int OlderColumnRunsReserve(const uint8_t* list, int count) {
  if (count < 0) return kMsgReadDamaged;
  // Every entry is checked before anything is reserved.
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = list + 6 * i;
    uint16_t col = word(e), first = word(e + 2), last = word(e + 4);
    if (last < first) continue;
    if (col > 255 || last > 8191) return kMsgReadDamaged;
  }
  unsigned sheet = unsigned(WksReadFirstSheet());
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = list + 6 * i;
    uint16_t col = word(e), first = word(e + 2), last = word(e + 4);
    if (last < first) continue;
    if (!ColumnStorageGet(sheet, col)) return msg::kOutOfMemory;
    if (ColumnRunReserve(sheet, col, first, last) != 0) return msg::kOutOfMemory;
  }
  return 0;
}
