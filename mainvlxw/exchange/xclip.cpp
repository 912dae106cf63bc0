// The clipboard as the exchange layer uses it: opened always with the frame
// window as owner and always closed again, the output blocks handed to
// format routines, delayed rendering, plain text in and out, the release
// of a closed file's exchange state, and the start-up step.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "error.h"
#include "exchange.h"
#include "mbcs.h"
#include "openfile.h"
#include "picconv.h"
#include "ritext.h"
#include "settings.h"
#include "shell.h"
#include "undo.h"
#include "ddeserver.h"
#include "links.h"
#include "xchg_internal.h"

namespace {

constexpr uint16_t kTextUntitled = 3387;
uint16_t g_cache = 0;
bool g_open = false;

HGLOBAL newBlock(DWORD size, UINT flags) {
  return GlobalAlloc(GMEM_MOVEABLE | flags, size ? size : 1);
}

// ---------------------------------------------------------------- memory ops

void* opsAlloc(MemoryOps* ops, uint32_t size) {
  if (ops->handle != 0 || size > GLOBAL_MAX_BLOCK - ops->extra) return nullptr;
  HGLOBAL h = newBlock(size + ops->extra, ops->extra ? GMEM_DDESHARE : 0);
  if (!h) return nullptr;
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  ops->handle = h;
  ops->held = size + ops->extra;
  return p + ops->extra;
}

void* opsRealloc(MemoryOps* ops, uint32_t size) {
  if (ops->handle == 0) return nullptr;
  GlobalUnlock(ops->handle);
  HGLOBAL h = size <= GLOBAL_MAX_BLOCK - ops->extra
                  ? GlobalReAlloc(ops->handle, size + ops->extra, GMEM_MOVEABLE | (ops->extra ? GMEM_DDESHARE : 0))
                  : 0;
  if (!h) {
    GlobalFree(ops->handle);
    ops->handle = 0;
    ops->held = 0;
    return nullptr;
  }
  ops->handle = h;
  ops->held = size + ops->extra;
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  return p ? p + ops->extra : nullptr;
}

uint32_t opsSize(MemoryOps* ops) { return ops->handle ? ops->held : 0; }

void opsUnlock(MemoryOps* ops) {
  if (ops->handle) GlobalUnlock(ops->handle);
}

void opsFree(MemoryOps* ops) {
  if (ops->handle) GlobalFree(ops->handle);
  ops->handle = 0;
  ops->held = 0;
}

uint16_t opsDetach(MemoryOps* ops) {
  const uint16_t h = ops->handle;
  if (h) GlobalUnlock(h);
  ops->handle = 0;
  ops->held = 0;
  return h;
}

void opsFill(MemoryOps* ops, uint16_t extra) {
  *ops = MemoryOps{opsAlloc, opsRealloc, opsSize, opsUnlock, opsFree, opsDetach, 0, 0, extra};
}

}  // namespace

// ---------------------------------------------------------------- wrappers

uint16_t XchgFrameWindow() { return g_frameHandles.frame; }

bool XchgClipOpen() {
  if (g_open) return false;
  g_open = OpenClipboard(g_frameHandles.frame) != 0;
  return g_open;
}

void XchgClipClose() {
  if (g_open) CloseClipboard();
  g_open = false;
}

bool XchgClipOpenEmpty() {
  if (!XchgClipOpen()) return false;
  if (!EmptyClipboard()) {
    XchgClipClose();
    return false;
  }
  return true;
}

uint16_t XchgClipData(uint16_t format, uint32_t* size) {
  *size = 0;
  HANDLE h = GetClipboardData(format);
  if (h == 0) return 0;
  if (format == kCfBitmap) {
    BITMAP bm{};
    if (GetObject(h, sizeof bm, &bm) != 0 && bm.bmHeight > 0 && bm.bmWidthBytes > 0)
      *size = uint32_t(bm.bmPlanes) * bm.bmBitsPixel * uint32_t(bm.bmHeight) * uint32_t(bm.bmWidthBytes);
  } else {
    *size = GlobalSize(h);
  }
  return h;
}

bool XchgClipPut(uint16_t format, uint16_t handle) { return SetClipboardData(format, handle) != 0 || handle == 0; }

void MemoryOpsPlain(MemoryOps* ops) { opsFill(ops, 0); }
void MemoryOpsShared(MemoryOps* ops) { opsFill(ops, 4); }

UndoSuspended::UndoSuspended() : saved_(UndoStateExchange(kUndoOff)) {}
UndoSuspended::~UndoSuspended() { UndoStateExchange(saved_); }

uint16_t ExchangeCacheHandle() { return g_cache; }
void ExchangeCacheSet(uint16_t handle) { g_cache = handle; }

int ClipIsOwner() {
  const HWND owner = GetClipboardOwner();
  return owner != 0 && owner == g_frameHandles.frame ? 1 : 0;
}

int ClipboardHoldsText() { return IsClipboardFormatAvailable(kCfText) ? 1 : 0; }

int ClipMarkActive() { return (g_exchangeFlags & kXsMarkShown) ? 1 : 0; }

void ClipMarkSet(int on) {
  if (on) g_exchangeFlags = uint16_t(g_exchangeFlags | kXsMarkShown);
  else g_exchangeFlags = uint16_t(g_exchangeFlags & ~kXsMarkShown);
}

// ---------------------------------------------------------------- delayed rendering

void ClipRenderFormat(uint16_t format) {
  if (format == g_exchangeFormats.oleNative && format != 0) {
    // "Native" is the OLE server's document data of the copied range.
    CopyMark* mark = nullptr;
    RangeDesc range;
    if (!CopyMarkGet(&mark) || CopyMarkRange(&range) != 0) return;
    HANDLE h = 0;
    if (OLECORERENDEROBJ(&h, &range, format, mark->file, nullptr) == 0 && h != 0 && !SetClipboardData(format, h))
      GlobalFree(h);
    return;
  }
  ClipFormatReg* record = ClipFormatFind(format, kCopyList);
  if (record == nullptr || record->routine == nullptr) return;
  uint16_t block = ExchangeCacheHandle();
  if (block == 0) return;
  uint16_t fresh = 0;
  if (ExchangeBlockHasKinds(record, block) != 0) {
    CopyMark* mark = nullptr;
    if (!CopyMarkGet(&mark) || mark->item == nullptr) return;
    RangeDesc range;
    if (CopyMarkRange(&range) != 0) return;
    const int e = ExchangeProduce(0, DataKindListToMask(record->kinds), &fresh, &range);
    if (e != 0 || ExchangeBlockHasKinds(record, fresh) != 0) {
      if (fresh) GlobalFree(fresh);
      return;
    }
    block = fresh;
  }
  auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  if (p) {
    MemoryOps ops;
    MemoryOpsPlain(&ops);
    RenderContext c{nullptr, &ops, p, static_cast<uint32_t>(GlobalSize(block)), 0};
    if (record->routine(&c, format) == 0 && c.produced) {
      if (!SetClipboardData(format, c.produced)) GlobalFree(c.produced);
    }
    ops.free(&ops);
    GlobalUnlock(block);
  }
  if (fresh) GlobalFree(fresh);
}

// ---------------------------------------------------------------- plain text

int ClipPutText(const char* text, uint32_t length) {
  if (text == nullptr || length == 0 || text[0] == 0) {
    if (!XchgClipOpenEmpty()) return 0;
    XchgClipClose();
    return 1;
  }
  if (length >= GLOBAL_MAX_BLOCK) return 0;
  if (!XchgClipOpenEmpty()) return 0;
  HGLOBAL h = newBlock(length + 1, 0);
  auto* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr;
  if (!p) {
    if (h) GlobalFree(h);
    XchgClipClose();
    return 0;
  }
  std::memcpy(p, text, length);
  p[length] = 0;
  GlobalUnlock(h);
  if (!SetClipboardData(kCfText, h)) {
    GlobalFree(h);
    XchgClipClose();
    return 0;
  }
  XchgClipClose();
  CopyMarkClear(CopyMarkRecord()->file, -1);
  return 1;
}

int ClipGetText(char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  if (!XchgClipOpen()) return 0;
  int result = 0;
  HANDLE h = GetClipboardData(kCfText);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (p) {
    const uint32_t have = GlobalSize(h);
    uint32_t n = 0;
    while (n < have && n + 1 < size && p[n]) ++n;
    std::memcpy(buffer, p, n);
    buffer[n] = 0;
    GlobalUnlock(h);
    result = 1;
  }
  XchgClipClose();
  return result;
}

// ---------------------------------------------------------------- file release

void ClipboardFreezeForFile(int file) {
  if (!ClipIsOwner() || CountClipboardFormats() == 0 || g_exchangeFormats.native == 0 ||
      !IsClipboardFormatAvailable(g_exchangeFormats.native))
    return;
  CopyMark* mark = CopyMarkRecord();
  if (file != -1 && mark->file != file) return;
  if (!XchgClipOpen()) return;
  if (IsClipboardFormatAvailable(kCfText)) {
    HANDLE text = GetClipboardData(kCfText);
    HGLOBAL copy = text ? GlobalBlockCopy(text) : 0;
    if (copy && EmptyClipboard()) {
      if (!SetClipboardData(kCfText, copy)) GlobalFree(copy);
    } else if (copy) {
      GlobalFree(copy);
    }
  } else {
    // The pictures are copied first: emptying the clipboard frees theirs.
    uint16_t bitmap = 0, dib = 0, pict = 0;
    if (HANDLE h = IsClipboardFormatAvailable(kCfBitmap) ? GetClipboardData(kCfBitmap) : 0)
      bitmap = BitmapCopyForClipboard(h, kCfBitmap);
    if (HANDLE h = IsClipboardFormatAvailable(kCfDib) ? GetClipboardData(kCfDib) : 0)
      dib = BitmapCopyForClipboard(h, kCfDib);
    if (HANDLE h = IsClipboardFormatAvailable(kCfMetafilePict) ? GetClipboardData(kCfMetafilePict) : 0) {
      // A new header whose handle word is the copied metafile.
      const void* p = GlobalLock(h);
      if (p && GlobalSize(h) >= sizeof(METAFILEPICT)) {
        METAFILEPICT header;
        std::memcpy(&header, p, sizeof header);
        header.hMF = MetafileCopy(p);
        if (header.hMF) {
          pict = newBlock(sizeof header, 0);
          void* q = pict ? GlobalLock(pict) : nullptr;
          if (q) {
            std::memcpy(q, &header, sizeof header);
            GlobalUnlock(pict);
          } else {
            if (pict) GlobalFree(pict);
            pict = 0;
            DeleteMetaFile(header.hMF);
          }
        }
      }
      if (p) GlobalUnlock(h);
    }
    EmptyClipboard();
    if (bitmap && !SetClipboardData(kCfBitmap, bitmap)) DeleteObject(bitmap);
    if (dib && !SetClipboardData(kCfDib, dib)) GlobalFree(dib);
    if (pict && !SetClipboardData(kCfMetafilePict, pict)) {
      if (auto* q = static_cast<METAFILEPICT*>(GlobalLock(pict))) {
        DeleteMetaFile(q->hMF);
        GlobalUnlock(pict);
      }
      GlobalFree(pict);
    }
  }
  ExchangeCacheSet(0);
  XchgClipClose();
}

void ExchangeReleaseFile(int file) {
  DdeServerConvsClose(file);
  ExchangeLinksWalk(file, nullptr, LinkReleaseForFile);
  LinkConvsReleaseFile(kReleaseFile, file == -1 ? CurrentFile() : file);
  OleServerReleaseFile(file);
  ClipboardFreezeForFile(file);
  CopyMark* mark = CopyMarkRecord();
  CopyMarkClear(file == -1 ? mark->file : file, -1);
}



// ---------------------------------------------------------------- document name

int ExchangeDocName(int16_t file, char* out, int size, int nameForm, int stripExtension, int brackets) {
  if (out == nullptr || size <= 0) return 1;
  out[0] = 0;
  if (OleEmbeddedDocumentIs(file)) {
    char title[160] = "";
    OleEmbeddedName(file, 1, title, sizeof title);
    const int room = brackets ? size - 5 : size - 1;
    std::string text = brackets ? "<<" : "";
    text.append(title, std::min<size_t>(std::strlen(title), room > 0 ? size_t(room) : 0));
    if (brackets) text += ">>";
    std::strncpy(out, text.c_str(), size_t(size) - 1);
    out[size - 1] = 0;
    return 0;
  }
  char name[160] = "";
  FileNameText(file, nameForm, brackets, name, 158);
  if (name[0] == 0 || StrCompareNoCase(name, "<<>>") == 0) {
    if (brackets) std::strncpy(out, name, size_t(size) - 1);
    else MessageText(kTextUntitled, out, size);
    out[size - 1] = 0;
    return 1;
  }
  if (stripExtension) {
    if (char* dot = std::strchr(name, '.')) {
      *dot = 0;
      if (brackets) std::strcat(name, ">>");
    }
  }
  TextMbcsToAnsi(name, out, uint16_t(size));
  return 0;
}

// ---------------------------------------------------------------- start-up

void XchgStartupFailure(int message) { SetError(int16_t(message)); }
