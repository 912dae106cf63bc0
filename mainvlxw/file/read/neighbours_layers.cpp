// Least working forms of the services of the layers that are not built yet
// (formula engine links to external files, country character sets, window,
// chart, format and add-in readers, the sort list, the recalculation
// engine). Weak, so the real layer replaces them. The window and sort
// stand-ins keep what they are given, so that a read can be checked.
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include "msgnum.h"

#include "argref.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "read_neighbours.h"
#include "wksread.h"

namespace {
// Holds absolute sheet numbers, shared by HiddenSheetsRead, which adds to it, and SheetHiddenGet,
// which looks in it. The set is made on first use, so no start-up order matters. Numbers are only
// ever added.
std::set<int>& hiddenSheets() {
  static std::set<int> s;
  return s;
}
// Keyed by file and entry together, so entry 1 of two files keeps two codes. Setting the same pair
// again replaces its code.
std::map<std::pair<int16_t, int>, uint8_t>& sortCodes() {
  static std::map<std::pair<int16_t, int>, uint8_t> m;
  return m;
}
}  // namespace

__attribute__((weak)) void ExtRefsMarkChanged(int16_t) {}
__attribute__((weak)) void ExtRefsRebind(int16_t, int) {}
__attribute__((weak)) void ExtRefsRefresh(int16_t, int) {}
__attribute__((weak)) int ExtLinkRefresh(int16_t) { return 0; }

namespace {
// Returns 1 when the text and its closing zero fit, 0 with dest untouched when they do not: a text
// of 5 characters needs a room of 6. The test of room against 0 comes first, because a negative
// room cast to size_t would become huge.
int copyText(const char* source, char* dest, int room) {
  size_t n = std::strlen(source);
  if (room <= 0 || n + 1 > size_t(room)) return 0;
  std::memcpy(dest, source, n + 1);
  return 1;
}
}  // namespace
// The character set arguments are ignored in both directions, so a text passes through byte for
// byte and the only failure is a lack of room.
__attribute__((weak)) int TextToFileCharset(const char* s, char* d, int room, uint8_t, const uint8_t*) {
  return copyText(s, d, room);
}
__attribute__((weak)) int TextFromFileCharset(const char* s, char* d, int room, uint8_t, const uint8_t*) {
  return copyText(s, d, room);
}

__attribute__((weak)) int WindowBlockRead(const uint8_t*, uint16_t, int) { return 0; }
__attribute__((weak)) int WindowRecordRead(uint16_t, const uint8_t*, uint16_t) { return 0; }
__attribute__((weak)) int WindowFlagRead(uint16_t) { return 0; }
// Each byte counts from firstSheet: with firstSheet 2, a byte of 1 hides sheet 3. Bytes at or past
// sheetCount are passed over without an error.
__attribute__((weak)) int HiddenSheetsRead(const uint8_t* data, uint16_t length, int firstSheet, int sheetCount) {
  for (uint16_t i = 0; i < length; ++i)
    if (data[i] < sheetCount) hiddenSheets().insert(firstSheet + data[i]);
  return 0;
}
__attribute__((weak)) int SheetHiddenGet(int sheet) { return hiddenSheets().count(sheet) ? 1 : 0; }
__attribute__((weak)) void WindowReadCleanup() {}
__attribute__((weak)) void WindowEndOfRead() {}
__attribute__((weak)) void SelectionRefresh() {}
__attribute__((weak)) int ChartRecordRead(uint16_t, const uint8_t*, uint16_t) { return 0; }
__attribute__((weak)) void FormatPostRead(int16_t, int) {}
__attribute__((weak)) int AddinRecordsRead(const uint8_t*, uint16_t, int) { return 0; }
__attribute__((weak)) int VersionToolAttach(uint16_t, FileHandleRec*, uint16_t) { return 0; }
__attribute__((weak)) int LinkRecordRead(const uint8_t*, uint16_t) { return 0; }
__attribute__((weak)) int SortOrderSetByCode(int16_t file, int entry, uint8_t code) {
  sortCodes()[{file, entry}] = code;
  return 0;
}
// Stored codes are 0 to 255, so -1 cannot be mistaken for one and tells that none was set.
__attribute__((weak)) int SortOrderCodeGet(int16_t file, int entry) {
  auto it = sortCodes().find({file, entry});
  return it == sortCodes().end() ? -1 : it->second;
}
__attribute__((weak)) int ReadPostProcess(int16_t, uint16_t, uint16_t) { return 0; }
// Turns the two corners into a range descriptor and binds the name to it in the file. The item
// handed back is not used here; only the result code goes to the caller.
__attribute__((weak)) int CallerRangeDefine(int16_t file, const char* name, CellAddr start, CellAddr end) {
  RangeDesc r;
  MakeRangeDesc(&r, start, end);
  NameItemData* item = nullptr;
  return RangeRefMake(&item, &r, file, name);
}
// A null item is reported as lack of memory. Without a text the item itself is all that is wanted,
// and the result is 0.
__attribute__((weak)) int NameUsedUndefined(int16_t, const char* name, const char* text) {
  NameItemData* item = NameRefForText(name);
  if (!item) return msg::kOutOfMemory;
  return text ? NameItemSetText(item, text) : 0;
}
// RangeRefAliasText answers nonzero for success, so its result is turned round into the 0 for
// success used by the other calls.
__attribute__((weak)) int AliasDefine(int16_t file, const char* name, const char* refText) {
  return RangeRefAliasText(file, refText, name) ? 0 : 9236;
}
__attribute__((weak)) int LinkedRangeNameHit(const char*, CellAddr, CellAddr) { return 0; }
__attribute__((weak)) int FileSealRead(int16_t, const uint8_t*, int) { return 0; }
// The probes and read steps of this group answer with fixed nonzero codes, never with 0.
__attribute__((weak)) int XlTranslatorProbe(FileHandleRec*, void*, int16_t*) { return 9385; }
__attribute__((weak)) void XlTranslatorExit() {}
__attribute__((weak)) int XlTranslatorReadStep(const uint8_t*) { return 9236; }
__attribute__((weak)) int PropLibProbe(FileHandleRec*) { return 9222; }
__attribute__((weak)) int PropLibReadStep(const uint8_t*) { return 9236; }
// The older kinds' records are not read yet: the end record ends the read.
__attribute__((weak)) int OlderKindDispatch(const uint8_t* record) {
  // The type is the first two bytes, low byte first: 1, 0 stops the read, and a record of another
  // type is passed over with 0.
  uint16_t type = uint16_t(record[0] | (record[1] << 8));
  if (type == 1) WksReadStop();
  return 0;
}
__attribute__((weak)) int AddinKindDispatch(const uint8_t* record) {
  uint16_t type = uint16_t(record[0] | (record[1] << 8));
  if (type == 1) WksReadStop();
  return 0;
}
