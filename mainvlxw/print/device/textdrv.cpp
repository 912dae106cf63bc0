// The classic print's text driver: bytes gathered in a chain of blocks and
// handed, at every line end, to the generic printer driver with the
// PASSTHROUGH escape; program text turned into single bytes through the
// fallback character table or the native code page.
#include <win/gdi.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>

#include "filehandle.h"
#include "mbcs.h"
#include "pathobj.h"
#include "printer.h"
#include "settings.h"
#include "slots.h"
#include "textprint.h"
#include "workdir.h"

namespace {

constexpr char kGenericDriver[] = "WINGEN";
constexpr char kGenericDevice[] = "Tarso VLX Generic Print Driver";
constexpr char kSection[] = "PRINTER";
constexpr char kFileDriver[] = "FILE";
constexpr int kDriverKeyMax = 8;
constexpr int kTableKeyMax = 12;
constexpr int kLineFeedPiece = 66;
constexpr int kSpacePiece = 64;
constexpr int kPassThroughPiece = 510;
constexpr int kNativeChunk = 126;
constexpr int kNativeOut = 127;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kUnknownChar = '?';
constexpr int kTableDirect = 2;     // the 256 direct replacements
constexpr int kTableCount = 258;    // the count of further entries
constexpr int kTableEntries = 260;  // the entries

// The built-in table: a size word, the direct bytes and no further entries.
constexpr uint8_t kBuiltinDirect[256] = {
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2D, 0x00, 0x5E, 0x76, 0x00, 0x00, 0x2A, 0x00, 0x5E, 0x76,
    0x22, 0x7E, 0x6F, 0x5E, 0x60, 0x27, 0x22, 0x27, 0x00, 0x2D, 0x2D, 0x21, 0x21, 0x21, 0x3C, 0x3E,
    0x22, 0x7E, 0x6F, 0x5E, 0x60, 0x27, 0x22, 0x2C, 0x22, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21,
    0x00, 0x00, 0x00, 0x21, 0x21, 0x21, 0x2A, 0x2A, 0x2A, 0x2A, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21,
    0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x21,
    0x00, 0x00, 0x21, 0x21, 0x21, 0x21, 0x00, 0x6C, 0x21, 0x21, 0x21, 0x21, 0x21, 0x2A, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0x41,
    0x45, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4F, 0x55, 0x00, 0x00, 0x00, 0x58, 0x66,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x4E, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00, 0x00,
    0x2A, 0x2A, 0x2A, 0x7C, 0x2A, 0x41, 0x41, 0x41, 0x00, 0x2A, 0x2A, 0x2A, 0x2A, 0x00, 0x00, 0x2A,
    0x2A, 0x2A, 0x2A, 0x2A, 0x2D, 0x2B, 0x00, 0x41, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x3D, 0x2A, 0x00,
    0x00, 0x00, 0x45, 0x45, 0x45, 0x69, 0x49, 0x49, 0x49, 0x2A, 0x2A, 0x2A, 0x2A, 0x7C, 0x49, 0x2A,
    0x4F, 0x00, 0x4F, 0x4F, 0x00, 0x4F, 0x75, 0x00, 0x00, 0x55, 0x55, 0x55, 0x00, 0x59, 0x2D, 0x27,
    0x2D, 0x00, 0x3D, 0x00, 0x00, 0x00, 0x2F, 0x2C, 0x6F, 0x22, 0x2E, 0x31, 0x33, 0x32, 0x2A, 0x21,
};

// An output block: 508 bytes of data and the next block of the chain. The
// memory manager's blocks are aligned to two bytes only: the record is
// packed, so that its link is read and written as unaligned.
#pragma pack(push, 1)
struct OutputBlock {
  char data[kOutputBlockData];
  OutputBlock* next;
};
#pragma pack(pop)

struct DriverState {
  TextPrintDriver table{};
  int16_t destination = kPrintToPrinter;
  bool translate = true;
  char outputName[kTextOutputNameSize] = "";
  HDC dc = 0;
  PathObj* savedDir = nullptr;
  bool dirChanged = false;
  int pending = 0;
  const void* nativeTable = nullptr;
  OutputBlock* first = nullptr;
  OutputBlock* head = nullptr;
  OutputBlock* tail = nullptr;
  int fill = 0;
  bool unsent = false;   // a flush failed: the line's bytes wait in the chain
  uint8_t* table38 = nullptr;
  uint16_t table38Size = 0;
};
DriverState g;

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The table in use: the loaded one, else the built-in one.
int lookup(uint8_t code, uint8_t* out) {
  const uint8_t* direct = g.table38 ? g.table38 + kTableDirect : kBuiltinDirect;
  if (direct[code]) {
    out[0] = direct[code];
    return 1;
  }
  if (!g.table38) return 0;
  const uint16_t size = word(g.table38);
  uint16_t count = word(g.table38 + kTableCount);
  for (uint32_t at = kTableEntries; count > 0 && at + 2 <= size; --count) {
    const uint8_t c = g.table38[at], n = g.table38[at + 1];
    if (at + 2 + n > size) break;
    if (c == code) {
      std::memcpy(out, g.table38 + at + 2, n);
      return n;
    }
    at += 2u + n;
  }
  return 0;
}

// One character of program text: its length in bytes (at least 1, never
// past the end) and its replacement bytes.
int charOf(const uint8_t* p, int left, uint8_t* out, int* outCount) {
  const uint8_t b = p[0];
  if (b >= 32 && b <= 126) {
    out[0] = b;
    *outCount = 1;
    return 1;
  }
  *outCount = 0;
  if (b == 0) return 1;
  if (b == 127) {
    *outCount = lookup(0, out);
    return 1;
  }
  // Bytes 128 to 255 are looked up as themselves.
  if (b >= 128) {
    *outCount = lookup(b, out);
    return 1;
  }
  const int length = std::min(left, b >= 16 && b <= 23 ? 3 : 2);
  if (b == 1 && length == 2) {
    *outCount = lookup(p[1], out);
  } else {
    out[0] = kUnknownChar;
    *outCount = 1;
  }
  return length;
}

// TextWidthUnits: each byte one unit, a backspace one unit back.
int widthUnits(const uint8_t* bytes, int n) {
  int w = 0;
  for (int i = 0; i < n; ++i) w += bytes[i] == kBackspace ? -1 : 1;
  return w;
}

// A plain run: nothing but bytes 32 to 126, copied as they are. Bytes from
// 127 on are looked up in the table, the others are characters of more
// than one byte.
bool allPlain(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] < 32 || p[i] >= 127) return false;
  return true;
}

// The length of the multi-byte character at p (a group byte and its bytes).
int sourceCharLength(const uint8_t* p, int left) {
  const uint8_t b = p[0];
  int n = 1;
  if ((b >= 1 && b <= 15) || (b >= 24 && b <= 31)) n = 2;
  else if (b >= 16 && b <= 23) n = 3;
  return std::min(n, left);
}

// --- The output blocks ---------------------------------------------------

OutputBlock* blockNew() {
  auto* b = static_cast<OutputBlock*>(SlotAlloc(kTagMemAlloc, sizeof(OutputBlock), kSlotOutputBlock));
  if (b) b->next = nullptr;
  return b;
}

// The chain back to its first block, empty.
void chainReset() {
  if (g.first) g.first->next = nullptr;
  g.head = g.tail = g.first;
  g.fill = 0;
  g.unsent = false;
}

void blocksFreeAfterFirst() {
  for (OutputBlock* b = g.head; b;) {
    OutputBlock* next = b->next;
    if (b != g.first) MemFree(b, sizeof(OutputBlock));
    b = next;
  }
  chainReset();
}

int append(const void* bytes, int n) {
  if (!g.tail) return kMsgOutputNotOpened;
  auto* p = static_cast<const char*>(bytes);
  while (n > 0) {
    if (g.fill == kOutputBlockData) {
      OutputBlock* b = blockNew();
      if (!b) return kMsgTextPrintMemory;
      g.tail->next = b;
      g.tail = b;
      g.fill = 0;
    }
    const int take = std::min(n, kOutputBlockData - g.fill);
    std::memcpy(g.tail->data + g.fill, p, size_t(take));
    g.fill += take;
    p += take;
    n -= take;
  }
  return 0;
}

int appendRepeated(char c, int n, int piece) {
  char run[kLineFeedPiece];
  std::memset(run, c, sizeof run);
  while (n > 0) {
    const int take = std::min(n, piece);
    if (int r = append(run, take)) return r;
    n -= take;
  }
  return 0;
}

int writePending() {
  const int n = g.pending;
  g.pending = 0;
  return appendRepeated(' ', n, kSpacePiece);
}

// PassThroughWrite: pieces of at most 510 bytes, each behind its count.
int passThroughWrite(const char* data, int n) {
  while (n > 0) {
    const int take = std::min(n, kPassThroughPiece);
    char buffer[2 + kPassThroughPiece];
    buffer[0] = char(take & 0xFF);
    buffer[1] = char(take >> 8);
    std::memcpy(buffer + 2, data, size_t(take));
    const int r = Escape(g.dc, PASSTHROUGH, 2 + take, buffer, nullptr);
    if (r <= 0) return SpoolErrorMessage(r);
    data += take;
    n -= take;
  }
  return 0;
}

// OutputBlocksFlush: the chain from its head; a refused block and those
// after it stay for the next try.
int flush() {
  if (!g.head) return 0;
  for (OutputBlock* b = g.head; b;) {
    const int n = b == g.tail ? g.fill : kOutputBlockData;
    if (int r = passThroughWrite(b->data, n)) {
      g.head = b;
      g.unsent = true;
      return r;
    }
    OutputBlock* next = b->next;
    if (b != g.first) MemFree(b, sizeof(OutputBlock));
    b = next;
  }
  chainReset();
  return 0;
}

void directoryRestore() {
  if (!g.savedDir) return;
  if (g.dirChanged) PathMakeCurrent(g.savedDir);
  MemFree(g.savedDir, sizeof(PathObj));
  g.savedDir = nullptr;
  g.dirChanged = false;
}

// GenericPrintOpen: a device context of the generic driver on the output
// and the document started in it.
int genericOpen() {
  char name[kTextOutputNameSize];
  const bool toFile = g.destination != kPrintToPrinter;
  if (toFile) {
    g.savedDir = static_cast<PathObj*>(MemAlloc(sizeof(PathObj)));
    if (!g.savedDir) return kMsgTextPrintMemory;
    g.dirChanged = false;
    if (PathFromCurrentDir(g.savedDir) != 0) {
      directoryRestore();
      return kMsgOutputNotOpened;
    }
    PathObj out;
    if (PathFromText(&out, g.outputName) != 0 || out.nameLen == 0) {
      directoryRestore();
      return kMsgOutputNotOpened;
    }
    if (int e = PathMakeCurrent(&out)) {
      directoryRestore();
      return e;
    }
    g.dirChanged = true;
    PathGetPart(name, &out, kPartNameExt);
  } else {
    std::memcpy(name, g.outputName, sizeof name);
  }
  char windows[kTextOutputNameSize];
  if (!TextMbcsToAnsi(name, windows, sizeof windows)) {
    directoryRestore();
    return kMsgOutputNotOpened;
  }
  if (g.destination != kPrintToTextFile) AnsiUpper(windows);
  g.dc = CreateDC(kGenericDriver, kGenericDevice, windows, nullptr);
  if (!g.dc) {
    directoryRestore();
    return kMsgOutputNotOpened;
  }
  const int r = PrintJobStartDoc(g.dc);
  PrintJobDCSet(0);
  if (r <= 0) {
    DeleteDC(g.dc);
    g.dc = 0;
    directoryRestore();
    return SpoolErrorMessage(r);
  }
  return 0;
}

// GenericPrintClose: the document ended and the context deleted.
int genericClose(bool finished) {
  int r = 0;
  if (g.dc) {
    if (finished) {
      const int e = Escape(g.dc, ENDDOC, 0, nullptr, nullptr);
      if (e <= 0) r = SpoolErrorMessage(e);
    } else {
      Escape(g.dc, ABORTDOC, 0, nullptr, nullptr);
    }
    DeleteDC(g.dc);
    g.dc = 0;
  }
  directoryRestore();
  return r;
}

// --- The operations --------------------------------------------------------

int opOpen(const char* name) {
  std::memset(g.outputName, 0, sizeof g.outputName);
  std::strncpy(g.outputName, name ? name : "", sizeof g.outputName - 1);
  if (!g.first) {
    g.first = blockNew();
    if (!g.first) return kMsgTextPrintMemory;
  }
  chainReset();
  return 0;
}

void opMetrics(TextPrintMetrics* out) {
  *out = TextPrintMetrics{1, 1, 3, 5, 0, 0, 0, -1, -1, 0, 0};
}

void opClose() {
  // A job closed without its end leaves no document behind.
  genericClose(false);
  if (g.first) {
    blocksFreeAfterFirst();
    MemFree(g.first, sizeof(OutputBlock));
  }
  g.first = g.head = g.tail = nullptr;
  g.fill = 0;
}

int opStart() {
  g.pending = 0;
  g.fill = 0;
  g.nativeTable = XlatTableCurrent();
  if (g.dc) genericClose(false);
  return genericOpen();
}

int opLineFeeds(int n) { return appendRepeated('\n', n, kLineFeedPiece); }

int opSpaces(int n) {
  g.pending += std::max(n, 0);
  return writePending();
}

int opRaw(int count, const char* bytes) { return append(bytes, count); }

int opEndLine() {
  // A line refused by the device is sent again as it stands: the retry
  // adds no second carriage return.
  if (!g.unsent) {
    g.pending = 0;
    if (int r = append("\r", 1)) return r;
  }
  return flush();
}

// The field of a text write: owed blanks or skipped units.
struct Field {
  int remaining;
  int skip;
};
Field fieldBegin(int start, int width) {
  Field f{std::max(width, 0), 0};
  if (start >= 0) g.pending += start;
  else f.skip = -start;
  return f;
}
// The text's bytes follow the blanks owed before them.
int fieldBytes(const void* bytes, int n) {
  if (n <= 0) return 0;
  if (g.pending) {
    if (int r = writePending()) return r;
  }
  return append(bytes, n);
}

int translatedWrite(const char* text, int count, int start, int width) {
  Field f = fieldBegin(start, width);
  if (start >= 0) {
    if (int r = writePending()) return r;
  }
  auto* p = reinterpret_cast<const uint8_t*>(text);
  int n = std::max(count, 0);
  if (allPlain(p, n)) {
    // A plain byte is one unit wide.
    const int skipped = std::min(n, f.skip);
    p += skipped;
    n -= skipped;
    const int take = std::min(n, f.remaining);
    if (int r = fieldBytes(p, take)) return r;
    f.remaining -= take;
  } else {
    uint8_t out[256];
    while (n > 0) {
      int outCount = 0;
      const int used = charOf(p, n, out, &outCount);
      p += used;
      n -= used;
      const int w = widthUnits(out, outCount);
      if (f.skip > 0) {
        f.skip -= w;
        continue;
      }
      if (w > f.remaining) break;
      if (int r = fieldBytes(out, outCount)) return r;
      f.remaining -= w;
    }
  }
  g.pending += f.remaining;
  return 0;
}

int translatedMeasure(const char* text, int count) {
  auto* p = reinterpret_cast<const uint8_t*>(text);
  int n = std::max(count, 0);
  if (allPlain(p, n)) return n;
  int w = 0;
  uint8_t out[256];
  while (n > 0) {
    int outCount = 0;
    const int used = charOf(p, n, out, &outCount);
    w += widthUnits(out, outCount);
    p += used;
    n -= used;
  }
  return w;
}

int translatedFit(const char* text, int count, int width, int* taken) {
  auto* p = reinterpret_cast<const uint8_t*>(text);
  int n = std::max(count, 0);
  width = std::max(width, 0);
  if (allPlain(p, n)) {
    const int k = std::min(n, width);
    if (taken) *taken = k;
    return k;
  }
  int used = 0, w = 0;
  uint8_t out[256];
  while (used < n) {
    int outCount = 0;
    const int length = charOf(p + used, n - used, out, &outCount);
    const int cw = widthUnits(out, outCount);
    if (w + cw > width) break;
    w += cw;
    used += length;
  }
  if (taken) *taken = used;
  return w;
}

// The native width of one multi-byte character: 1 when its conversion
// gives a byte, 0 when it gives none.
int nativeCharWidth(const uint8_t* p, int length) {
  if (length == 1) return p[0] >= 32 ? 1 : 0;
  char source[4] = {};
  std::memcpy(source, p, size_t(length));
  char out[8] = {};
  TextMbcsToNative(g.nativeTable, source, out, sizeof out);
  return out[0] != 0 ? 1 : 0;
}

int nativeWrite(const char* text, int count, int start, int width) {
  Field f = fieldBegin(start, width);
  if (start >= 0) {
    if (int r = writePending()) return r;
  }
  auto* p = reinterpret_cast<const uint8_t*>(text);
  int n = std::max(count, 0);
  while (n > 0 && f.remaining > 0) {
    // A chunk of at most 126 bytes that ends on a character boundary.
    int chunk = 0;
    while (chunk < n) {
      const int length = sourceCharLength(p + chunk, n - chunk);
      if (chunk + length > kNativeChunk) break;
      chunk += length;
    }
    if (chunk == 0) break;
    char source[kNativeChunk + 1];
    std::memcpy(source, p, size_t(chunk));
    source[chunk] = 0;
    char native[kNativeOut + 1] = {};
    TextMbcsToNative(g.nativeTable, source, native, sizeof native);
    int converted = int(strnlen(native, kNativeOut));
    const char* q = native;
    const int skipped = std::min(converted, f.skip);
    q += skipped;
    converted -= skipped;
    f.skip -= skipped;
    const int take = std::min(converted, f.remaining);
    if (int r = fieldBytes(q, take)) return r;
    f.remaining -= take;
    p += chunk;
    n -= chunk;
  }
  g.pending += f.remaining;
  return 0;
}

int nativeMeasure(const char* text, int count) {
  auto* p = reinterpret_cast<const uint8_t*>(text);
  int n = std::max(count, 0), w = 0;
  while (n > 0) {
    const int length = sourceCharLength(p, n);
    w += nativeCharWidth(p, length);
    p += length;
    n -= length;
  }
  return w;
}

int nativeFit(const char* text, int count, int width, int* taken) {
  auto* p = reinterpret_cast<const uint8_t*>(text);
  int n = std::max(count, 0), w = 0, used = 0;
  while (used < n) {
    const int length = sourceCharLength(p + used, n - used);
    const int cw = nativeCharWidth(p + used, length);
    if (w + cw > width) break;
    w += cw;
    used += length;
  }
  if (taken) *taken = used;
  return w;
}

void opAttributeWord(uint16_t) {}
void opEndPage() {}
void opAttributes(const TextPrintSelection*) {}
int opBin(int) { return 0; }
void opSpare() {}
void opRangeBegin(uint8_t) {}

int opEndJob() {
  int r = flush();
  // A job whose last bytes the device refused is abandoned, not left open:
  // the context and the changed directory do not outlive it.
  const int closed = genericClose(r == 0);
  if (r == 0) r = closed;
  blocksFreeAfterFirst();
  return r;
}

void install() {
  TextPrintDriver& t = g.table;
  t.open = opOpen;
  t.metrics = opMetrics;
  t.close = opClose;
  t.start = opStart;
  t.lineFeeds = opLineFeeds;
  t.spaces = opSpaces;
  t.textWrite = g.translate ? translatedWrite : nativeWrite;
  t.textMeasure = g.translate ? translatedMeasure : nativeMeasure;
  t.textFit = g.translate ? translatedFit : nativeFit;
  t.raw = opRaw;
  t.endLine = opEndLine;
  t.attributeWord = opAttributeWord;
  t.endPage = opEndPage;
  t.attributes = opAttributes;
  t.bin = opBin;
  t.spare16 = t.spare17 = t.spare18 = t.spare19 = opSpare;
  t.endJob = opEndJob;
  t.rangeBegin = opRangeBegin;
  t.spare22 = t.spare23 = opSpare;
}

void tableForget() {
  if (g.table38) MemFree(g.table38, g.table38Size);
  g.table38 = nullptr;
  g.table38Size = 0;
}

}  // namespace

const TextPrintDriver& TextPrint() { return g.table; }

uint16_t SpoolErrorMessage(int answer) {
  switch (answer) {
    case SP_OUTOFMEMORY: return kMsgSpoolOutOfMemory;
    case SP_OUTOFDISK: return kMsgSpoolOutOfDisk;
    case SP_USERABORT: return kMsgSpoolUserAbort;
    default: return kMsgSpoolError;
  }
}

int FallbackLookup(uint8_t code, uint8_t* out) { return lookup(code, out); }

uint8_t* FallbackTableLoad(const PathObj* path, uint16_t* keptSize, uint8_t* keptBlock) {
  auto fail = [&](FileHandleRec* rec) -> uint8_t* {
    if (rec) FileHandleClose(rec);
    if (keptBlock) MemFree(keptBlock, *keptSize);
    *keptSize = 0;
    return nullptr;
  };
  FileHandleRec rec;
  FileHandleSetClosed(&rec);
  if (FileOpenRead(path, &rec, 0) != 0) return fail(nullptr);
  const uint32_t h = FileHandleValue(&rec);
  uint8_t sizeBytes[2];
  uint16_t got = 0;
  if (FileRead(h, sizeBytes, 2, &got) != 0 || got != 2) return fail(&rec);
  const uint16_t size = word(sizeBytes);
  // A table holds at least its size word, the direct bytes and the count.
  if (size < kTableEntries) return fail(&rec);
  uint8_t* block = keptBlock;
  if (!block || size > *keptSize) {
    if (keptBlock) MemFree(keptBlock, *keptSize);
    keptBlock = nullptr;
    *keptSize = 0;
    block = static_cast<uint8_t*>(SlotAlloc(kTagMemAlloc, size, kSlotFallbackTable));
    if (!block) return fail(&rec);
    *keptSize = size;
    keptBlock = block;
  }
  std::memcpy(block, sizeBytes, 2);
  const uint16_t rest = uint16_t(size - 2);
  if (FileRead(h, block + 2, rest, &got) != 0 || got != rest) return fail(&rec);
  // The size word counts the whole file: a longer file is not this table.
  uint8_t beyond = 0;
  FileRead(h, &beyond, 1, &got);
  if (got != 0) return fail(&rec);
  FileHandleClose(&rec);
  return block;
}

int TextDriverSelect(int16_t destination, const PathObj* file) {
  char driver[kDriverKeyMax + 1] = "";
  char table[kTableKeyMax + 1] = "";
  IniGetString(kSection, "driver", "", driver, sizeof driver);
  IniGetString(kSection, "fallbacktable", "", table, sizeof table);
  const bool fileDriver = std::strcmp(driver, kFileDriver) == 0;
  if (table[0] && !fileDriver) {
    PathObj path;
    if (PathFromText(&path, table) != 0 || !PathFindInProgramDirs(&path)) return kMsgFallbackTable;
    uint16_t size = g.table38Size;
    uint8_t* loaded = FallbackTableLoad(&path, &size, g.table38);
    g.table38 = loaded;
    g.table38Size = loaded ? size : 0;
    if (!loaded) return kMsgFallbackTable;
  }
  g.destination = destination;
  g.translate = destination != kPrintToTextFile && !fileDriver;
  install();
  char name[kTextOutputNameSize] = "";
  if (destination == kPrintToPrinter) {
    const char* port = PrinterPortCurrent();
    if (!port || !port[0]) return kMsgOutputNotOpened;
    std::strncpy(name, port, sizeof name - 1);
  } else if (file) {
    PathGetPart(name, file, kPartWhole);
  }
  return g.table.open(name);
}

int TextDriverStart() { return g.table.start ? g.table.start() : kMsgOutputNotOpened; }

void TextDriverClose() {
  if (g.table.close) g.table.close();
}

void TextDriverForget() {
  TextDriverClose();
  tableForget();
  g.table = TextPrintDriver{};
}
