// Records 15 to 18 and the chart sub-records come from files and pasted
// data: any bytes given as a run of them must be refused or read without
// reading past a record or writing outside the records they fill.
//
// Input: records one after another, each a 16-bit type (15-18, or 27 for a
// chart sub-record), a 16-bit length and that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "chartnamed.h"
#include "chartsvc.h"
#include "namedict.h"
#include "openfile.h"
#include "printnamed.h"
#include "printset.h"
#include "undo.h"

namespace {
void Ready() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  UndoInit();
  NameDictInit();
  FileListReset(0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Ready();
  const int16_t file = CurrentFile();
  // Each input starts with a file whose charts and print settings are new.
  FileChartsDiscard(file);
  FilePrintDiscard(file);
  if (GraphRecordCreate(file) != 0 || PrintRecordCreate(file) != 0) return 0;
  size_t at = 0;
  while (at + 4 <= size) {
    const uint16_t type = uint16_t(data[at] | (data[at + 1] << 8));
    size_t length = size_t(data[at + 2] | (data[at + 3] << 8));
    at += 4;
    if (length > size - at) length = size - at;
    // Exactly the record's bytes, in a block of their own.
    std::vector<uint8_t> record(data + at, data + at + length);
    const uint8_t* bytes = record.empty() ? nullptr : record.data();
    static const uint8_t kNothing[1] = {0};
    if (bytes == nullptr) bytes = kNothing;
    if (type == 27) ChartSubRecordRead(bytes, uint16_t(length));
    else ChartRecordRead(type, bytes, uint16_t(length));
    at += length;
  }
  return 0;
}
