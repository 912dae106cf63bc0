// Pasted worksheet data: a worksheet file held in memory (the exchange
// layer's sub-block, set up as the memory image) read into the cells from
// a target cell on, through the one record loop and its handlers. The
// bytes may come from another program: the header is checked before the
// reader takes them, and every record as the reader reads it.
#include <cstring>

#include "combine.h"
#include "msgnum.h"
#include "openfile.h"
#include "wksread.h"

namespace {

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
  return CombinePaste(desc, &none, info);
}
