// The routines of the picture, worksheet-data and graph formats: a render
// routine turns the data kinds of an exchange block into one clipboard
// format, an accept routine turns the format back into sub-blocks (or, for
// a picture, finishes the paste itself). Clipboard data may come from
// another program: every size read from it is checked against the bytes
// there before anything is copied.
#include <win/kernel.h>

#include <cstring>

#include "attrstore.h"
#include "exchange.h"
#include "filehandle.h"
#include "openfile.h"
#include "picconv.h"
#include "wkscipher.h"
#include "wksformat.h"
#include "wksread.h"
#include "wksrecord.h"
#include "wkssave.h"
#include "xchg_internal.h"

namespace {

constexpr char kNameOlderData[] = "Vw1";

uint32_t get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// "Vw1" carries the older kind's worksheet data, "Vw3" the current kind's.
uint16_t worksheetKindOf(uint16_t format, int list) {
  const char* name = nullptr;
  ClipFormatNameById(format, &name, list);
  return name && std::strcmp(name, kNameOlderData) == 0 ? kKindOlderWorksheet : kKindWorksheet;
}

const uint8_t* findKind(const RenderContext* c, uint16_t code, uint32_t* size) {
  return ExchangeBlockFind(c->block, c->blockLength, code, size);
}

// One sub-block of the code holding the bytes, kept; 9218 (the sub-block
// dropped) when it cannot be had.
int acceptInto(AcceptContext* c, uint16_t code, const uint8_t* bytes, uint32_t n) {
  auto* p = static_cast<uint8_t*>(c->ops.begin(code, n));
  if (p == nullptr) {
    c->ops.endDrop(code);
    return kXmsgNoMemory;
  }
  if (n) std::memcpy(p, bytes, n);
  c->outcome = kAcceptBlock;
  return c->ops.endKeep(code);
}

// The paste-flags word while a picture's records are written.
constexpr uint16_t kPicturePasteFlags = 8;

struct PictureWalk {
  int16_t file;
  bool stylesOnly;
};
PictureWalk g_pictureWalk{};

int pictureRecordsWalk(FileHandleRec* handle) {
  if (int e = NamedStylesWrite(g_pictureWalk.file, handle, FileWriteRecord)) return e;
  if (g_pictureWalk.stylesOnly) return 0;
  if (int e = ChartSettingsRecordsWrite(g_pictureWalk.file, handle, FileWriteRecord)) return e;
  if (int e = WksWriteNames(handle)) return e;
  return WksWriteCalc(handle);
}

}  // namespace

int PictureRecordsWrite(const PictureRecordsDesc* picture, int stylesOnly) {
  // The records go where the recorder writes: its sub-block, through the
  // memory image it holds open.
  if (picture == nullptr || FileMemImage.mode == 0 || FileMemImage.base == nullptr) return kXmsgNoMemory;
  FileOutputKept kept;
  kept.keepImage();
  const uint16_t pasteFlags = g_wksPasteFlags;
  g_wksPasteFlags = kPicturePasteFlags;
  int result = WksSaveStateForFile(picture->file, kWksKindPlain);
  if (result == 0) {
    g_exchangeImageAllocMode = picture->code;
    FileHandleRec none;
    FileHandleSetClosed(&none);
    CurrentFileHandle = none;
    CurrentContainerForget();
    CurrentValuePosition = 0;
    WksPasswordClear();
    g_pictureWalk = {picture->file, stylesOnly != 0};
    result = FileWriteBuffered(&none, pictureRecordsWalk);
  }
  if (result == 0) {
    void* base = ExchangeBlockGrow(picture->code, FileMemImage.end);
    if (base == nullptr) {
      result = kXmsgNoMemory;
    } else {
      FileMemImage.base = static_cast<uint8_t*>(base);
      FileMemImage.limit = FileMemImage.end;
    }
  }
  g_wksPasteFlags = pasteFlags;
  return result == 0 ? 0 : kXmsgNoMemory;
}

int PictureRender(void* context, uint16_t format) {
  auto* c = static_cast<RenderContext*>(context);
  uint32_t size = 0;
  const uint8_t* stream = findKind(c, kKindRangePicture, &size);
  if (stream == nullptr) return kXmsgObjectCopy;
  int r;
  if (format == kCfBitmap || format == kCfDib) r = DrawStreamToBitmap(c, stream, size, format);
  else if (format == kCfMetafilePict) r = DrawStreamToMetafile(c, stream, size);
  else r = kXmsgObjectCopy;
  if (r == 1) r = kXmsgObjectCopy;
  if (r != 0) c->produced = 0;
  return r;
}

int PictureAccept(void* context, uint16_t format) {
  auto* c = static_cast<AcceptContext*>(context);
  int r;
  if (format == kCfBitmap || format == kCfDib) r = BitmapToDrawObject(c, format);
  else if (format == kCfMetafilePict) r = MetafileToDrawObject(c);
  else return kXmsgPictureRefused;
  if (r == 0) c->outcome = kAcceptDone;
  return r == 1 ? kXmsgPictureRefused : r;
}

int WorksheetDataRender(void* context, uint16_t format) {
  auto* c = static_cast<RenderContext*>(context);
  uint32_t size = 0;
  const uint8_t* data = findKind(c, worksheetKindOf(format, kCopyList), &size);
  if (data == nullptr) return kXmsgObjectCopy;
  void* p = c->memory->alloc(c->memory, size);
  if (p == nullptr) {
    c->memory->free(c->memory);
    return kXmsgNoMemory;
  }
  if (size) std::memcpy(p, data, size);
  c->produced = c->memory->detach(c->memory);
  return 0;
}

int WorksheetDataAccept(void* context, uint16_t format) {
  auto* c = static_cast<AcceptContext*>(context);
  return acceptInto(c, worksheetKindOf(format, kPasteList), c->data, c->size);
}

int GraphRender(void* context, uint16_t) {
  auto* c = static_cast<RenderContext*>(context);
  MemoryOps* ops = c->memory;
  uint32_t n = 0, m = 0;
  const uint8_t* ref = findKind(c, kKindSourceRef, &n);
  if (ref == nullptr) return kXmsgObjectCopy;
  if (n < 8 || n > GLOBAL_MAX_BLOCK - kGraphHeadSize - 4) return kXmsgObjectCopy;
  auto* p = static_cast<uint8_t*>(ops->alloc(ops, n + kGraphHeadSize));
  if (p == nullptr) {
    ops->free(ops);
    return kXmsgNoMemory;
  }
  put32(p, n);
  const CellAddr start = get32(ref), end = get32(ref + 4);
  if (int(CellAddrSheet(end)) > LastSheetOfAll() || int(CellAddrSheet(start)) > LastSheetOfAll()) {
    ops->free(ops);
    return kXmsgObjectCopy;
  }
  const uint16_t firstSheet = uint16_t(FileFirstSheet(FileBySheet(int(CellAddrSheet(start)))));
  std::memcpy(p + 4, &firstSheet, 2);
  std::memcpy(p + kGraphHeadSize, ref, n);
  const uint8_t* chart = findKind(c, kKindGraphPicture, &m);
  if (chart == nullptr || m > GLOBAL_MAX_BLOCK - kGraphHeadSize - 4 - n) {
    ops->free(ops);
    return kXmsgNoMemory;
  }
  p = static_cast<uint8_t*>(ops->realloc(ops, n + kGraphHeadSize + 4 + m));
  if (p == nullptr) return kXmsgNoMemory;  // the block is freed by the failed reallocation
  put32(p + kGraphHeadSize + n, m);
  if (m) std::memcpy(p + kGraphHeadSize + 4 + n, chart, m);
  c->produced = ops->detach(ops);
  return 0;
}

int GraphAccept(void* context, uint16_t) {
  auto* c = static_cast<AcceptContext*>(context);
  // n and m come from the clipboard: each is held against the bytes that
  // are really there before a byte is copied.
  const uint32_t size = c->size;
  if (c->data == nullptr || size < kGraphHeadSize) return kXmsgDamaged;
  const uint32_t n = get32(c->data);
  if (n > size - kGraphHeadSize || size - kGraphHeadSize - n < 4) return kXmsgDamaged;
  const uint32_t m = get32(c->data + kGraphHeadSize + n);
  if (m > size - kGraphHeadSize - n - 4) return kXmsgDamaged;
  if (int e = acceptInto(c, kKindSourceRef, c->data + kGraphHeadSize, n)) return e;
  return acceptInto(c, kKindGraphPicture, c->data + kGraphHeadSize + n + 4, m);
}
