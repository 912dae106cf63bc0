// Copies of the pictures on the clipboard, for a clipboard that must keep
// them after what they would have been rendered from is gone.
#include <win/gdi.h>
#include <win/kernel.h>

#include <cstring>
#include <vector>

#include "exchange.h"
#include "picconv.h"

// Duplicates clipboard pictures into new handles, sending a DIB through the plain memory block
// copy and a bitmap through its raw bits, and returns 0 if there is nothing to copy or a step
// fails.
uint16_t GlobalBlockCopy(uint16_t source) {
  const DWORD n = GlobalSize(source);
  const void* p = GlobalLock(source);
  if (!p) return 0;
  // A movable request for zero bytes would yield a discarded block that cannot be locked, hence at
  // least 1.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
  void* q = h ? GlobalLock(h) : nullptr;
  if (q) {
    std::memcpy(q, p, n);
    GlobalUnlock(h);
  } else if (h) {
    GlobalFree(h);
    h = 0;
  }
  GlobalUnlock(source);
  return h;
}

uint16_t BitmapCopyForClipboard(uint16_t source, uint16_t format) {
  if (source == 0) return 0;
  if (format == kCfDib) return GlobalBlockCopy(source);
  if (format != kCfBitmap) return 0;
  BITMAP bm{};
  if (GetObject(source, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) return 0;
  // Rows count with their padding: a monochrome 10 by 5 bitmap has 2-byte rows, so 10 bytes.
  const LONG bytes = LONG(bm.bmWidthBytes) * bm.bmHeight * bm.bmPlanes;
  std::vector<uint8_t> bits(size_t(bytes > 0 ? bytes : 0));
  if (bits.empty() || GetBitmapBits(source, bytes, bits.data()) != bytes) return 0;
  HBITMAP copy = CreateBitmap(bm.bmWidth, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel, bits.data());
  return copy;
}

uint16_t MetafileCopy(const void* metafilePicture) {
  if (!metafilePicture) return 0;
  METAFILEPICT pict;
  std::memcpy(&pict, metafilePicture, sizeof pict);
  // Only the metafile is duplicated; mapping mode and extents stay behind in the source structure.
  // The null name keeps the copy in memory.
  return pict.hMF ? CopyMetaFile(pict.hMF, nullptr) : 0;
}
