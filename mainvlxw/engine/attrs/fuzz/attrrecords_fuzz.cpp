// Fuzz target: any bytes as a run of attribute records (type 19) and
// format-data records (type 27) of a file being opened or combined. Each
// record is a type byte (odd: 19, even: 27), a mode byte and a 16-bit
// length; the readers must answer 0 or a message and never read or write
// outside the record or the tables.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "attrstore.h"
#include "openfile.h"
#include "undo.h"

namespace {
int discard(uint16_t, FileHandleRec*, uint16_t, const void*, const void*) { return 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int16_t file = [] {
    UndoClear(kUndoOff);
    FileListReset(0);
    SheetRunInsert(1, 2);
    return FileBySheet(0);
  }();
  if (size > 100000) return 0;
  AttrStoreReset();
  FormatRecordFlagsClear();
  const FormatReadContext c{file, 0, 3, uint8_t(size ? data[0] : 0)};
  for (size_t p = size ? 1 : 0; p + 4 <= size;) {
    const bool row = data[p] & 1;
    const uint16_t mode = data[p + 1] & 1;
    uint16_t n = uint16_t(data[p + 2] | (data[p + 3] << 8));
    p += 4;
    if (n > size - p) n = uint16_t(size - p);
    // A copy of exactly the record's bytes, so that a read past its end shows.
    auto* rec = new uint8_t[n ? n : 1];
    std::memcpy(rec, data + p, n);
    const int e = row ? AttrRowRecordRead(n, c, rec) : FormatRecordRead(mode, rec, n, c);
    delete[] rec;
    p += n;
    if (e) break;
  }
  FileAttrsFinish(file);
  FormatUseMarksClear(file);
  SaveFormatsMark(file, nullptr);
  StylePagesWrite(file, nullptr, discard);
  NamedStylesWrite(file, nullptr, discard);
  FormatKeptRecordsWrite(file, nullptr, discard);
  FormatKeptRecordsFree(file);
  return 0;
}
