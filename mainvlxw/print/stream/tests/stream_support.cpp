/*
 * Puts the global drawing and stream state in place for a test and puts it back when the test
 * object goes out of scope, so a MemorySink or Target must outlive the drawing it serves.
 * MemorySink installs its record as the stream's sink, and ExchangeBlockGrow resizes only the
 * block of that installed record.
 */
#include "stream_support.h"

#include <win/kernel.h>

#include "devops.h"
#include "drawstream.h"

namespace streamtest {

uint32_t g_growLimit = 1u << 24;

MemorySink::MemorySink(uint16_t state) {
  rec.block = GlobalAlloc(GMEM_MOVEABLE, 16);
  rec.data = static_cast<uint8_t*>(GlobalLock(rec.block));
  rec.capacity = 0;
  DrawStreamSinkSet(&rec);
  DrawStreamStateSet(state);
}

MemorySink::~MemorySink() {
  DrawStreamStateSet(kDrawStreamFile);
  DrawStreamSinkSet(nullptr);
  GlobalUnlock(rec.block);
  GlobalFree(rec.block);
}

Target::Target(bool recording) {
  dc = CreateCompatibleDC(0);
  bmp = CreateBitmap(64, 64, 1, 24, nullptr);
  old = SelectObject(dc, bmp);
  PatBlt(dc, 0, 0, 64, 64, WHITENESS);
  DeviceSelect(dc, kModeMetafile);
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(64, 64, 0);
  if (recording) {
    DeviceOpsInstall(true, true);
    Ops().pageBegin(nullptr, nullptr, 64, 64);  // an empty attribute cache
  }
  RecordCacheReset();
}

Target::~Target() {
  DeviceOpsInstall(false, false);
  DeviceSelect(0, 0);
  // The old bitmap goes back first, because GDI does not delete a bitmap while a context still has
  // it selected.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace streamtest

// The exchange layer's growing of its block, as the clipboard code does it,
// with a limit the tests set.
void* ExchangeBlockGrow(uint16_t block, uint32_t newSize) {
  ExchangeSinkRecord* s = DrawStreamSink();
  if (!s || s->block != block || newSize > streamtest::g_growLimit) return nullptr;
  if (!GlobalReAlloc(block, newSize, GMEM_MOVEABLE)) return nullptr;
  return GlobalLock(block);
}
