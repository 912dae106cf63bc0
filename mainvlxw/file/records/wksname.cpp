// Range-name records 9 and 10.
#include <cstring>

#include "argref.h"
#include "filehandle.h"
#include "filerec_neighbours.h"
#include "mbcs.h"
#include "namedict.h"
#include "nameitem.h"
#include "wkssave.h"

namespace {

// Stores the address low byte first whatever the byte order of the machine, so 0x01020304 goes out
// as 04 03 02 01.
void putAddr(uint8_t* p, CellAddr a) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(a >> (8 * i));
}

// The name's address made relative to the range saved: sheets limited to
// the extract's sheets, rows modulo 8,192.
CellAddr nameAddr(CellAddr a) {
  CellAddr f = g_wksSave.first;
  int sheet = int(CellAddrSheet(a)) - int(CellAddrSheet(f));
  // The cap applies to an extract that is not going to the memory image. With two sheets saved, a
  // name five sheets past the first is given sheet 1.
  if (g_wksSave.extract && !FileMemImage.mode && sheet > int(g_wksSave.sheetCount) - 1) sheet = int(g_wksSave.sheetCount) - 1;
  int row = int(CellAddrRow(a)) - int(CellAddrRow(f));
  // A row above the saved range wraps around: row 5 against a first row of 10 gives -5, stored as
  // 8187.
  if (row < 0) row += 8192;
  return MakeCellAddr(CellAddrColumn(a) - CellAddrColumn(f), unsigned(sheet), unsigned(row));
}

// At most 15 bytes of the name, never cut inside a character.
void nameField(uint8_t* field, const char* name) {
  // Clearing the 16 bytes first leaves at least one zero after the name, and a null name gives an
  // empty field.
  std::memset(field, 0, 16);
  if (!name) return;
  size_t n = 0;
  while (name[n]) {
    int w = CharByteLen(uint8_t(name[n]));
    if (w < 1) w = 1;
    // With 14 single bytes taken, a two-byte character would make 16, so the name ends at 14.
    if (n + size_t(w) > 15) break;
    n += size_t(w);
  }
  std::memcpy(field, name, n);
}

int walkName(void* item) { return WksNameRecordWrite(item); }

}  // namespace

// Builds the record as flag byte, zero byte, 16-byte name field, then either two four-byte
// addresses or the alias text. Kinds without a record return 0, which counts as success.
int WksNameRecordWrite(void* item) {
  uint8_t kind = ValueTag(item);
  uint8_t rec[kWksRecordDataMax];
  uint16_t type;
  uint16_t flag;
  const char* text = RefAttachedText(static_cast<NameItemData*>(item));
  switch (kind) {
    case kRefRangeName: type = kRecName; flag = 0; break;
    case kRefUndefined:
      // An undefined name is saved just when it carries attached text; otherwise it is passed over
      // without an error.
      if (!text) return 0;
      type = kRecName; flag = 1; break;
    case kRefValueName: type = kRecName; flag = 1; break;
    case kRefCallerRange: type = kRecNameOther; flag = 0; text = nullptr; break;
    case kRefAlias: type = kRecNameOther; flag = 1; text = nullptr; break;
    default: return 0;
  }
  rec[0] = uint8_t(flag);
  rec[1] = 0;
  nameField(rec + 2, RefNameText(item));
  uint16_t n = 26;
  if (kind == kRefAlias) {
    int len = AliasTextGet(item, reinterpret_cast<char*>(rec + 18), int(sizeof rec - 18));
    n = uint16_t(18 + len + 1);
  } else {
    putAddr(rec + 18, nameAddr(ArgRangeStart(item)));
    putAddr(rec + 22, nameAddr(ArgRangeEnd(item)));
    if (text) {
      size_t len = std::strlen(text);
      // The limit keeps room for the 26 bytes in front and the closing zero, so the longest text
      // fills the record buffer exactly.
      if (len > sizeof rec - 27) len = sizeof rec - 27;
      std::memcpy(rec + 26, text, len);
      rec[26 + len] = 0;
      n = uint16_t(26 + len + 1);
    }
  }
  // The walk hands over nothing but the item, so the handle comes from g_wksSave. WksWriteHeader
  // stores it there and must have run before.
  return FileWriteRecord(type, g_wksSave.handle, n, rec, nullptr);
}

int WksWriteNames(FileHandleRec*) {
  if (!g_rangeNameDict) return 0;
  return NameEnumerate(g_rangeNameDict, g_wksSave.fileId, walkName);
}
