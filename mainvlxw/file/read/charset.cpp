// The file's character set and the conversion of record texts.
#include "charset.h"

#include <cstring>

#include "read_neighbours.h"
#include "arith.h"
#include "openfile.h"
#include "wksread.h"

uint8_t FileCharsetCode = 0;
uint8_t FileCharsetDescriptor[8] = {};

void FileCharsetSelect() {
  uint16_t kind = WksRead.fileKind;
  if (kind >= 1028 && kind <= 1030) {
    FileCharsetCode = kind == 1028 ? 101 : 102;
    std::memset(FileCharsetDescriptor, 0, sizeof FileCharsetDescriptor);
    return;
  }
  FileCharsetCode = WksHeaderLast.charsetCode;
  std::memcpy(FileCharsetDescriptor, WksHeaderLast.charsetDescriptor, sizeof FileCharsetDescriptor);
}

int FileTextTranslate(const char* source, char* dest, int room, int direction) {
  if (!source || !dest || room <= 0) return 0;
  if (FileCharsetCode == ProgramCharsetCode()) {
    size_t n = std::strlen(source);
    if (n + 1 > size_t(room)) return 0;
    std::memmove(dest, source, n + 1);
    return 1;
  }
  return direction ? TextToFileCharset(source, dest, room, FileCharsetCode, FileCharsetDescriptor)
                   : TextFromFileCharset(source, dest, room, FileCharsetCode, FileCharsetDescriptor);
}

int FileTextFromRecord(const uint8_t* field, int size, char* dest, int room) {
  // The field need not hold its terminator: take what is there, at most
  // 513 bytes, and terminate it here.
  char text[514];
  int n = 0;
  int limit = size < 513 ? size : 513;
  while (n < limit && field[n]) ++n;
  if (n > 0) std::memcpy(text, field, size_t(n));
  text[n] = 0;
  return FileTextTranslate(text, dest, room, 0);
}

void VsRoundSignificant(int n) {
  int places = n - ArithDecimalExponent();
  if (places >= -100 && places <= 116) ArithRoundPlaces(int16_t(places));
}

int OlderFunctionArgInfo(int opcode) {
  if (opcode >= 91 && opcode <= 98) return 3;
  return opcode == 132 ? 4 : 0;
}

int OlderAddrInBounds(CellAddr a) {
  if (!WksRead.fixedOffsets) {
    if (int(CellAddrColumn(a)) + WksRead.columnOffset > 255) return kMsgReadOutside;
    if (int(CellAddrRow(a)) + WksRead.rowOffset > 8191) return kMsgReadOutside;
  }
  int last = FileLastSheet(WksRead.targetFile);
  if (int(CellAddrSheet(a)) > last) return kMsgReadOutside;
  return 0;
}

int HiddenColumnsFromBits(const uint8_t bits[32], uint8_t* out) {
  int n = 0;
  for (int k = 0; k < 32; ++k)
    for (int j = 0; j < 8; ++j)
      if (bits[k] & (1 << j)) out[n++] = uint8_t(8 * k + j);
  return n;
}

void OlderCellRefToCurrent(const uint8_t older[4], CellAddr formulaCell, uint8_t out[5]) {
  uint16_t colWord = uint16_t(older[0] | (older[1] << 8));
  uint16_t rowWord = uint16_t(older[2] | (older[3] << 8));
  uint8_t flags = 0;
  uint16_t row;
  uint8_t col;
  bool exchange = false;  // no exchange layer yet: addresses are file-relative
  if (rowWord & 0x8000) {
    flags |= 6;
    int16_t off = int16_t(rowWord << 3) >> 3;   // 13-bit signed offset
    int mod = WksRead.fileKind == 1028 ? 2048 : 8192;
    row = uint16_t(((int(CellAddrRow(formulaCell)) + off) % mod + mod) % mod);
  } else {
    row = uint16_t(rowWord & 0x1FFF);
    if (!exchange) row = uint16_t(row - WksReadOriginRow);
  }
  if (colWord & 0x8000) {
    flags |= 5;
    int8_t off = int8_t(colWord & 0xFF);
    col = uint8_t(int(CellAddrColumn(formulaCell)) + off);
  } else {
    col = uint8_t(colWord & 0xFF);
    if (!exchange) col = uint8_t(col - WksReadOriginCol);
  }
  out[0] = flags;
  out[1] = uint8_t(row);
  out[2] = uint8_t(row >> 8);
  out[3] = uint8_t(WksReadFirstSheet());
  out[4] = col;
}
