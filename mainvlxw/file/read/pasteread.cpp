// Pasted worksheet data: a worksheet file held in memory (the exchange
// layer's sub-block, set up as the memory image) read into the cells from
// a target cell on, through the one record loop and its handlers. The
// bytes may come from another program: the header is checked before the
// reader takes them, and every record as the reader reads it.
#include <cstring>

#include "attrstore.h"
#include "msgnum.h"
#include "openfile.h"
#include "recalc.h"
#include "wksread.h"

namespace {

constexpr uint16_t kMsgPastLimits = 9478;
constexpr unsigned kLastRow = 8191, kLastColumn = 255;

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Only the kinds this program writes to the clipboard are read from it: a
// container file would want a file handle the memory image has not.
bool imageKindReadable() {
  const MemImage& m = FileMemImage;
  if (m.base == nullptr || m.limit < 6) return false;
  if (word(m.base) != 0) return false;
  const uint16_t length = word(m.base + 2), kind = word(m.base + 4);
  if (uint32_t(length) + 4 > m.limit) return false;
  return kind == kKindCurrent || (kind >= 1028 && kind <= 1030);
}

}  // namespace

int ExchangeNativePaste(NativePasteDesc* desc) {
  if (desc->dest) {
    desc->dest->start = 0xFFFFFFFFu;
    desc->dest->end = 0xFFFFFFFFu;
  }
  if (!imageKindReadable()) return kMsgReadDamaged;
  FileHandleRec none;
  FileHandleSetClosed(&none);
  FileIoStateReset();
  WksHeaderInfo info{};
  if (int r = FileReadHeader(&none, 1, &info)) return r;
  if (info.first == 0xFFFFFFFFu) return 0;  // the image holds no range: nothing to paste
  const CellAddr first = info.first, extent = info.extent;
  const CellAddr at = desc->target;
  const int16_t file = FileBySheet(int(CellAddrSheet(at)));
  const unsigned endColumn = CellAddrColumn(at) + CellAddrColumn(extent);
  const unsigned endRow = CellAddrRow(at) + CellAddrRow(extent);
  const int endSheet = int(CellAddrSheet(at) + CellAddrSheet(extent));
  if (file < 0 || endColumn > kLastColumn || endRow > kLastRow || endSheet > FileLastSheet(file))
    return kMsgPastLimits;
  RangeDesc target;
  MakeRangeDesc(&target, at, MakeCellAddr(endColumn, unsigned(endSheet), endRow));
  if (desc->prepare) {
    if (int r = desc->prepare(&target, desc->user)) return r;
  }
  if (desc->dest) *desc->dest = target;

  g_wksRead.targetFile = file;
  g_wksRead.firstSheet = uint16_t(CellAddrSheet(at));
  g_wksRead.sheetCount = uint16_t(FileLastSheet(file) - int(CellAddrSheet(at)) + 1);
  g_wksRead.target = at;
  g_wksRead.sheetExtent = uint16_t(CellAddrSheet(extent));
  g_wksRead.fixedOffsets = 1;
  g_wksRead.columnOffset = int16_t(int(CellAddrColumn(at)) - int(CellAddrColumn(first)));
  g_wksRead.rowOffset = int16_t(int(CellAddrRow(at)) - int(CellAddrRow(first)));
  g_wksRead.sheetOffset = int16_t(int(CellAddrSheet(at)) - int(CellAddrSheet(first)));
  g_wksRead.sourceStart = first;
  g_wksRead.sourceEnd = MakeCellAddr(CellAddrColumn(first) + CellAddrColumn(extent),
                                   CellAddrSheet(first) + CellAddrSheet(extent), CellAddrRow(first) + CellAddrRow(extent));
  const CellAddr sourceEnd = g_wksRead.sourceEnd;
  if (int r = RangeChangeBegin(&target, 0)) return r;
  // The cells' formats and styles come along when the paste asks for them.
  const bool attributes = (desc->pasteFlags & kWksPasteAttributes) != 0;
  if (attributes) {
    if (int e = CombineBegin(file)) {
      RangeChangeEnd();
      return e;
    }
  }
  const uint16_t kept = g_wksPasteFlags;
  g_wksPasteFlags = desc->pasteFlags;
  int r = WksReadRecords(&none, kReadCombine, 1);
  g_wksPasteFlags = kept;
  if (attributes) {
    if (r == 0) r = CombineRangeAttrs(at, first, sourceEnd);
    CombineEnd();
  }
  RangeChangeEnd();
  g_wksRead.fixedOffsets = 0;
  return r;
}
