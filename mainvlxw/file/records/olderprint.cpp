// The print layer's records of the older kind: it writes them in one go
// through OlderFormatRecordWrite, in its own numbering; while the older
// writer gathers them they are kept here by the file's record type, for
// each to go out at its place in the file order. Outside an older save
// nothing is written.
#include <cstring>

#include "olderkind.h"
#include "printnamed.h"

namespace {

struct CapturedPrint {
  bool have;
  uint16_t length;
  uint8_t data[256];
};
constexpr int kPrintRecords = 7;
CapturedPrint g_print[kPrintRecords];
bool g_capturing = false;
// The print layer's numbers start here, in the order of the file types.
constexpr uint16_t kPrintOwnFirst = 24;
constexpr uint16_t kPrintFileType[kPrintRecords] = {kOlderPrintRange, kOlderUnformatted, kOlderHeader, kOlderFooter,
                                                    kOlderSetup,      kOlderMargins,     kOlderTitles};

}  // namespace

void OlderPrintCaptureBegin() {
  std::memset(g_print, 0, sizeof g_print);
  g_capturing = true;
}

void OlderPrintCaptureEnd() { g_capturing = false; }

int OlderPrintCaptured(uint16_t fileType, const uint8_t** data, uint16_t* length) {
  for (int i = 0; i < kPrintRecords; ++i)
    if (kPrintFileType[i] == fileType && g_print[i].have) {
      *data = g_print[i].data;
      *length = g_print[i].length;
      return 1;
    }
  return 0;
}

int OlderFormatRecordWrite(uint16_t type, uint16_t length, const void* data) {
  if (!g_capturing || type < kPrintOwnFirst || type >= kPrintOwnFirst + kPrintRecords) return 0;
  CapturedPrint& c = g_print[type - kPrintOwnFirst];
  if (length > sizeof c.data) length = sizeof c.data;
  c.have = true;
  c.length = length;
  if (length) std::memcpy(c.data, data, length);
  return 0;
}
