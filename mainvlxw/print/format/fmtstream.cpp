// The formatting module's byte stream and its DOS layer.
#include "fmtstream.h"

#include <win/dos.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "bento.h"
#include "drawstream.h"
#include "filehandle.h"
#include "mbcs.h"
#include "openfile.h"
#include "pathobj.h"

namespace {

// Moves bytes between the formatting code and a DOS file or the current Bento value through one
// shared buffer, g_stream. FormatFileOpen picks the source, the byte routines advance the
// position, fill and flush exchange whole buffers, and FormatFileClose writes the rest and reports
// a failed write. The record routines sit on top and turn to the exchange block while a draw
// stream is recording. The DOS wrappers leave their last error in g_dosError. The remaining
// routines derive and probe worksheet names, shift sheet numbers and convert texts.
constexpr int kNoHandle = -1;

// When reading, position to end holds the bytes not yet handed out. When writing, position counts
// the bytes waiting and end stays 0.
struct Stream {
  uint8_t buffer[kFmtStreamBuffer];
  int position;
  int end;
  int handle;
  bool writing;
  bool bento;          // attached to the current Bento value
  // Stays set until the next open, so one failed flush in the middle still shows at the close.
  int writeFailed;
};
Stream g_stream = {{}, 0, 0, kNoHandle, false, false, 0};
// A later success does not clear this, so it means something only right after a failure.
uint16_t g_dosError = 0;
bool g_bentoMode = false;
bool g_fmtKind = false;
// A negative number stands for the current file.
int16_t g_rangeFile = -1;

int failed(WORD error) {
  g_dosError = error;
  return -1;
}

// The name as the file system takes it; false when it does not fit.
bool nativeName(const char* name, char* out) {
  if (!name || std::strlen(name) > size_t(kFmtNameMax)) return false;
  char wide[kPathNativeMax + 1];
  PathToNativeText(wide, name);
  // Checked again after the conversion, because the copy below relies on the converted text
  // fitting kFmtNameMax bytes and a zero.
  if (std::strlen(wide) > size_t(kFmtNameMax)) return false;
  std::strcpy(out, wide);
  return true;
}

// Empties the buffer even when the write fails, so that the next byte has room; the failure is
// kept in writeFailed.
void flush() {
  Stream& s = g_stream;
  if (s.position == 0) return;
  if (s.bento) {
    const CMSize n = BentoWriteValueData(s.buffer, CurrentValuePosition, uint32_t(s.position));
    if (n != CMSize(s.position)) s.writeFailed = 1;
    CurrentValuePosition += uint32_t(s.position);
  } else if (s.handle != kNoHandle) {
    // A short count is a failure just like -1.
    if (DosFileWrite(s.handle, s.buffer, s.position) != s.position) s.writeFailed = 1;
  } else {
    s.writeFailed = 1;
  }
  s.position = 0;
}

// The next buffer of input; false at the end.
bool fill() {
  Stream& s = g_stream;
  // Emptied before the read, so a failed read leaves no old bytes to be handed out again.
  s.position = s.end = 0;
  int n = 0;
  if (s.bento) {
    n = int(BentoReadValueData(s.buffer, CurrentValuePosition, kFmtStreamBuffer));
    CurrentValuePosition += uint32_t(std::max(n, 0));
  } else if (s.handle != kNoHandle) {
    n = DosFileRead(s.handle, s.buffer, kFmtStreamBuffer);
  }
  // A count above kFmtStreamFillMax ends the input just as 0 or an error does.
  if (n <= 0 || n > kFmtStreamFillMax) return false;
  s.end = n;
  return true;
}

bool recording() { return DrawStreamStateGet() != 0; }

// Finds the last dot of the last path part: DIR.X\S gives nothing, DIR.X\S.FMT gives .FMT. The
// view points into name, so name must outlive it.
std::string_view extensionOf(const char* name) {
  const char* dot = nullptr;
  for (const char* p = name; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') dot = nullptr;
    else if (*p == '.') dot = p;
  }
  return dot ? std::string_view(dot) : std::string_view();
}

bool sameNoCase(std::string_view a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  // The cast matters because toupper is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i]))) return false;
  return true;
}

}  // namespace

// Returns the handle, or -1 with the reason in FmtDosError. A name that does not fit gives error 3
// without a DOS call.
int DosFileCreate(const char* name, uint16_t attribute) {
  char native[kFmtNameMax + 1];
  if (!nativeName(name, native)) return failed(3);
  WORD h = 0;
  if (WORD e = DosCreateFile(native, attribute, &h)) return failed(e);
  return h;
}

int DosFileOpen(const char* name, int mode) {
  char native[kFmtNameMax + 1];
  if (!nativeName(name, native)) return failed(3);
  WORD h = 0;
  if (WORD e = DosOpenFile(native, BYTE(mode), &h)) return failed(e);
  return h;
}

// Returns the DOS error itself, 0 on success, not -1 as the other wrappers do.
int DosFileClose(int handle) {
  WORD e = DosCloseFile(WORD(handle));
  if (e) g_dosError = e;
  return e;
}

int DosFileRead(int handle, void* buffer, int count) {
  DWORD done = 0;
  if (WORD e = DosReadFile(WORD(handle), buffer, DWORD(count), &done)) return failed(e);
  return int(done);
}

int DosFileWrite(int handle, const void* buffer, int count) {
  DWORD done = 0;
  if (WORD e = DosWriteFile(WORD(handle), buffer, DWORD(count), &done)) return failed(e);
  return int(done);
}

int32_t DosFileSeek(int handle, int method, int32_t offset) {
  DWORD at = 0;
  if (WORD e = DosSeekFile(WORD(handle), offset, BYTE(method), &at)) return failed(e);
  return int32_t(at);
}

int FmtFileDelete(const char* name) {
  // The exclusive open is a test: a file that cannot be opened this way is not deleted, and the
  // open's error is returned. The handle must be closed again before the delete.
  const int h = DosFileOpen(name, kFmtOpenWriteExclusive);
  if (h < 0) return g_dosError;
  DosFileClose(h);
  char native[kFmtNameMax + 1];
  if (!nativeName(name, native)) return g_dosError = 3;
  WORD e = DosDeleteFile(native);
  if (e) g_dosError = e;
  return e;
}

uint16_t FmtDosError() { return g_dosError; }

// Takes effect at the next FormatFileOpen; a stream already open keeps its own bento flag.
void FmtStreamBentoSet(int on) { g_bentoMode = on != 0; }
int FmtStreamBento() { return g_bentoMode ? 1 : 0; }

// Returns 0 or 1. It resets the stream without closing an earlier handle, so FormatFileClose must
// come first. In Bento mode it answers 0 even with nothing attached; reads then end at once and a
// flush of waiting bytes sets writeFailed.
int FormatFileOpen(const char* name, int mode) {
  Stream& s = g_stream;
  s.position = s.end = 0;
  s.writeFailed = 0;
  s.writing = mode != kFmtOpenRead;
  s.bento = false;
  s.handle = kNoHandle;
  if (g_bentoMode) {
    // Only reading and creating reach the container's value.
    s.bento = (mode == kFmtOpenRead || mode == kFmtOpenCreate) && CurrentValue != nullptr;
    return 0;
  }
  const int h = mode == kFmtOpenCreate ? DosFileCreate(name, 0) : DosFileOpen(name, mode);
  if (h < 0) return 1;
  s.handle = h;
  return 0;
}

int FormatFileClose(int) {
  Stream& s = g_stream;
  // Must come before the handle and the Bento flag are cleared, since flush chooses its target by
  // them.
  if (s.writing) flush();
  if (!s.bento && s.handle != kNoHandle) DosFileClose(s.handle);
  s.handle = kNoHandle;
  s.bento = false;
  s.writing = false;
  s.position = s.end = 0;
  return s.writeFailed;
}

void FormatFileRewind() {
  Stream& s = g_stream;
  if (s.handle != kNoHandle) DosFileSeek(s.handle, 0, 0);
  // Without this the next read would still hand out bytes from before the seek.
  s.position = s.end = 0;
}

int FmtFileReadByte() {
  if (recording()) {
    uint8_t b = 0;
    if (ExchangeBlockRead(&b, 1)) {
      DrawStreamStateSet(kDrawStreamFailed);
      return -1;
    }
    return b;
  }
  Stream& s = g_stream;
  if (s.position >= s.end && !fill()) return -1;
  // The bytes are unsigned, so a stored 0xFF comes back as 255 and cannot be taken for the -1 of
  // the end.
  return s.buffer[s.position++];
}

// Low byte first: 0x34 then 0x12 gives 0x1234. If the second byte is missing, the first is used up
// and -1 returned.
int FmtFileReadWord() {
  const int lo = FmtFileReadByte();
  if (lo < 0) return -1;
  const int hi = FmtFileReadByte();
  if (hi < 0) return -1;
  return lo | (hi << 8);
}

// A null buffer reads and drops the bytes, which is how FmtFileSkip works. The result is below n
// when the input ends early.
int FmtFileReadBytes(void* buffer, int n) {
  auto* out = static_cast<uint8_t*>(buffer);
  int got = 0;
  for (; got < n; ++got) {
    const int b = FmtFileReadByte();
    if (b < 0) break;
    if (out) out[got] = uint8_t(b);
  }
  return got;
}

void FmtFileSkip(int n) { FmtFileReadBytes(nullptr, n); }

int FmtFileWriteByte(int value) {
  Stream& s = g_stream;
  s.buffer[s.position++] = uint8_t(value);
  // Flushing as soon as the buffer is full keeps room for the next byte. A failure shows at the
  // close, not in the result.
  if (s.position >= kFmtStreamBuffer) flush();
  return value & 0xFF;
}

void FmtFileWriteWord(uint16_t value) {
  FmtFileWriteByte(value & 0xFF);
  FmtFileWriteByte(value >> 8);
}

void FmtFileWriteBytes(const void* source, int n) {
  const auto* p = static_cast<const uint8_t*>(source);
  for (int i = 0; i < n; ++i) FmtFileWriteByte(p[i]);
}

// The terminating zero is written too.
void FmtFileWriteText(const char* text) { FmtFileWriteBytes(text, int(std::strlen(text)) + 1); }

// Returns 1 when the exchange block refuses the data; on the file path it returns 0 and errors
// wait for the close.
int FmtRecordDataWrite(const void* data, int n) {
  if (n <= 0) return 0;
  if (recording()) return ExchangeBlockAppend(data, uint32_t(n)) ? 1 : 0;
  FmtFileWriteBytes(data, n);
  return 0;
}

int FmtRecordHeaderWrite(uint16_t type, uint16_t length) {
  // Split by hand, low byte first, whatever the machine's order: type 0x0102 with length 5 becomes
  // 02 01 05 00.
  const uint8_t head[4] = {uint8_t(type), uint8_t(type >> 8), uint8_t(length), uint8_t(length >> 8)};
  return FmtRecordDataWrite(head, sizeof head);
}

int FmtRecordWrite(uint16_t type, uint16_t length, const void* data) {
  if (FmtRecordHeaderWrite(type, length)) return 1;
  // Null data writes just the header and leaves the body to the caller.
  return data ? FmtRecordDataWrite(data, length) : 0;
}

int FmtRecordDataRead(void* buffer, int n) {
  if (recording()) return ExchangeBlockRead(buffer, uint32_t(n)) ? 1 : 0;
  return FmtFileReadBytes(buffer, n) == n ? 0 : 1;
}

int FormatSideWorksheetName(const char* sideName, char* out, int size) {
  if (!sideName || !out) return 1;
  const std::string_view ext = extensionOf(sideName);
  const char* to = nullptr;
  if (sameNoCase(ext, ".FMT") || sameNoCase(ext, ".ALL")) to = ".VW1";
  else if (sameNoCase(ext, ".FM3")) to = ".VW3";
  if (!to) return 1;
  const size_t base = std::strlen(sideName) - ext.size();
  // Four characters of extension and the zero: DIR\S.FM3 has a base of 5 and needs 10 bytes.
  if (base + 5 > size_t(size)) return 1;
  std::memcpy(out, sideName, base);
  std::strcpy(out + base, to);
  return 0;
}

// Answers 1 when the worksheet opens for reading but not for writing. A name with no matching
// worksheet, or a worksheet that cannot be read, answers 0.
int FormatFileProbe(const char* sideName, int reserved) {
  char worksheet[kFmtNameMax + 8];
  if (FormatSideWorksheetName(sideName, worksheet, int(sizeof worksheet))) return 0;
  int h = DosFileOpen(worksheet, kFmtOpenRead);
  if (h < 0) return 0;
  DosFileClose(h);
  if (reserved) {
    // The current file, held by this copy, may be written over.
    const std::string_view current(CurrentFilePath.text);
    if (sameNoCase(current, worksheet)) {
      const OpenFileRec* rec = FileLookup(CurrentFile());
      if (rec && rec->reserveHeld) return 0;
    }
  }
  h = DosFileOpen(worksheet, kFmtOpenWrite);
  if (h < 0) return 1;
  DosFileClose(h);
  return 0;
}

int FormatFileProbeError(const char* sideName) { return FormatFileProbe(sideName, 0) == 1 ? kMsgFormatWorksheetLocked : 0; }

void FmtRangeFmtKindSet(int on) { g_fmtKind = on != 0; }
void FmtRangeFileSet(int16_t file) { g_rangeFile = file; }

// Turns sheet numbers counted from the file's first sheet into absolute ones, held within the
// file. With sheets 4 to 6, 1 becomes 5 and 9 becomes 6. A start row of 0xFFFF marks an empty
// range, left as it is.
int RangeRecToFile(RangeBounds* r) {
  if (!r || r->startRow == 0xFFFF) return 0;
  const int16_t file = g_rangeFile >= 0 ? g_rangeFile : CurrentFile();
  const int first = FileFirstSheet(file), last = FileLastSheet(file);
  // The inner max keeps the upper bound from falling below the lower, which clamp does not allow.
  r->startSheet = uint8_t(std::clamp(int(r->startSheet) + first, first, std::max(first, last)));
  r->endSheet = uint8_t(std::clamp(int(r->endSheet) + first, first, std::max(first, last)));
  return 0;
}

// The reverse of RangeRecToFile, stopping at 0. With the kind flag set, a range that touches a
// sheet after the first is emptied and -1 returned.
int RangeRecFromFile(RangeBounds* r) {
  if (!r || r->startRow == 0xFFFF) return 0;
  const int16_t file = g_rangeFile >= 0 ? g_rangeFile : CurrentFile();
  const int first = FileFirstSheet(file);
  r->startSheet = uint8_t(std::max(int(r->startSheet) - first, 0));
  r->endSheet = uint8_t(std::max(int(r->endSheet) - first, 0));
  if (g_fmtKind && (r->startSheet != 0 || r->endSheet != 0)) {
    r->startRow = r->endRow = 0xFFFF;
    return -1;
  }
  return 0;
}

void RangeRecUnit(RangeBounds* r) {
  if (r) *r = RangeBounds{0, 0, 0, 0, 0, 0};
}

int FmtTextToNative(char* target, const char* text, int size) {
  if (!target || size <= 0) return 0;
  target[0] = 0;
  if (!text) return 1;
  return MbcsToCharset(kCharsetF, nullptr, text, target, uint16_t(size));
}

// The result lives in one static buffer and lasts until the next call.
const char* FmtTextForOldKind(const char* text, int size) {
  static char scratch[kFmtStreamBuffer];
  FmtTextToNative(scratch, text, std::clamp(size, 1, int(sizeof scratch)));
  return scratch;
}
