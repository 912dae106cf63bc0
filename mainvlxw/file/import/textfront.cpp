// The two plain text imports: every line of a text file into one cell as a
// label (lines), or the numbers and double-quoted texts of each line into
// cells side by side (numbers). Both start at the cell pointer, go one row
// down per line and go on to the next sheet after the last row or at a form
// feed. They read the file in 516-byte blocks; a byte 26 ends the file.
#include <cstring>

#include "attrstore.h"
#include "cellwrite.h"
#include "entryparse.h"
#include "events.h"
#include "fileerr.h"
#include "fileopen.h"
#include "fileops.h"
#include "mbcs.h"
#include "pathobj.h"
#include "ritext.h"
#include "textimport.h"
#include "valstack.h"
#include "view.h"

namespace {

constexpr uint16_t kTextFileExtension = 3338;
constexpr uint16_t kBlockBytes = 516;
constexpr uint16_t kLineBytes = 516;
// The converted line: the bytes of the line may grow by their group bytes.
constexpr uint16_t kConvertedBytes = 3 * kLineBytes + 1;
constexpr uint8_t kEndMark = 26;
constexpr uint8_t kTab = 9, kLineFeed = 10, kFormFeed = 12, kReturn = 13;
constexpr unsigned kLastColumn = 255;

struct Reader {
  uint8_t block[kBlockBytes + 1];
  uint16_t avail = 0;   // bytes not yet taken
  uint16_t pos = 0;
  bool more = true;     // the end mark not yet met
};

// A next block when the last one is used up: 0 or 9236.
int Fill(Reader& r, uint32_t handle) {
  if (r.avail > 0) return 0;
  uint16_t got = 0;
  const int e = FileRead(handle, r.block, kBlockBytes, &got);
  if (e == fc::kShortRead) {
    r.block[got] = kEndMark;
    got = uint16_t(got + 1);
  } else if (e != 0) {
    return kMsgImportRead;
  }
  r.avail = got;
  r.pos = 0;
  return 0;
}

bool NextIsEnd(const Reader& r) { return r.avail > 0 && r.block[r.pos] == kEndMark; }

// One line into `line` (kLineBytes and a terminator). 0 or 9236; *stay
// cleared by a form feed.
int Gather(Reader& r, uint32_t handle, char* line, uint16_t* length, bool* stay) {
  uint16_t n = 0;
  bool open = true;
  while (open && n < kLineBytes && *stay && r.more) {
    if (int e = Fill(r, handle)) return e;
    const uint8_t b = r.block[r.pos++];
    --r.avail;
    switch (b) {
      case 0:
      case kLineFeed:
        break;
      case kTab: {
        const uint16_t to = uint16_t((n / 8 + 1) * 8);
        if (to < kLineBytes)
          while (n < to) line[n++] = ' ';
        break;
      }
      case kFormFeed:
        *stay = false;
        open = false;
        break;
      case kReturn:
        open = false;
        break;
      case kEndMark:
        r.more = false;
        open = false;
        break;
      default:
        line[n++] = b < 32 ? ' ' : char(b);
        break;
    }
    if (NextIsEnd(r)) r.more = false;
  }
  // A line end right behind a full line is that line's own: a line of
  // exactly the longest length leaves no empty row after it.
  if (open && n >= kLineBytes && r.more && *stay) {
    if (int e = Fill(r, handle)) return e;
    if (r.block[r.pos] == kReturn) {
      ++r.pos;
      --r.avail;
      if (NextIsEnd(r)) r.more = false;
    }
  }
  line[n] = 0;
  *length = n;
  return 0;
}

// The numbers and quoted texts of one line from `column` on.
int NumbersLine(const char* text, CellAddr row, unsigned startColumn) {
  int pending = 0;
  unsigned column = startColumn;
  const char* p = text;
  const char* end = text + std::strlen(text);
  while (p < end) {
    const CellAddr cell = MakeCellAddr(column, CellAddrSheet(row), CellAddrRow(row));
    if (*p == '"') {
      const char* start = p + 1;
      const char* close = std::strchr(start, '"');
      const size_t n = close != nullptr ? size_t(close - start) : std::strlen(start);
      p = close != nullptr ? close + 1 : end;
      if (pending) return pending;
      if (CellCheckProtected(cell) != 0) return kMsgImportProtected;
      char label[kConvertedBytes];
      std::memcpy(label, start, n);
      label[n] = 0;
      if (int e = CellPutLabel(cell, label, '\'')) return e;
    } else {
      const int used = ParseNumberText(int(end - p), p);
      if (used <= 0) {
        CharSkip(&p);
        continue;
      }
      if (pending) {
        VsDropOne();
        return pending;
      }
      if (CellCheckProtected(cell) != 0) {
        VsDropOne();
        return kMsgImportProtected;
      }
      if (int e = CellPutStackNumber(cell)) return e;
      p += used;
    }
    // A value in the last column is the line's last: one more ends the run.
    if (column == kLastColumn) pending = kMsgImportPastEdge;
    else ++column;
  }
  return 0;
}

}  // namespace

int FileImportTextRun(int linesFlag, FileHandleRec* handle, const char* name) {
  (void)name;
  const void* table = XlatTableCurrent();
  CellAddr target = CellPointerAddress();
  const unsigned startColumn = CellAddrColumn(target);
  const uint32_t h = FileHandleValue(handle);
  Reader r;
  bool stay = true;
  int result = 0;
  char line[kLineBytes + 1];
  char converted[kConvertedBytes];
  while (result == 0) {
    if (!(CellAddrRow(target) <= unsigned(kImportLastRow) && stay)) {
      result = ImportNextSheet(&target);
      if (result != 0) break;
      stay = true;
    }
    uint16_t length = 0;
    result = Gather(r, h, line, &length, &stay);
    if (result != 0) break;
    if (length > 0) {
      if (!TextNativeToMbcs(table, line, converted, sizeof converted)) {
        result = kMsgImportConvert;
        break;
      }
      if (linesFlag) {
        if (CellCheckProtected(target) != 0) result = kMsgImportProtected;
        else result = CellPutLabel(target, converted, '\'');
      } else {
        result = NumbersLine(converted, target, startColumn);
      }
      if (result != 0) break;
    }
    if (!r.more) break;
    target = MakeCellAddr(startColumn, CellAddrSheet(target), CellAddrRow(target) + 1);
  }
  return FileCloseAfterRead(result, handle);
}

int FileImportText(const char* name, int linesFlag, uint16_t event) {
  char ext[16] = "";
  MessageText(kTextFileExtension, ext, sizeof ext);
  PathObj path;
  if (int e = PathApplyExtension(name, &path, ext, 1)) return e;
  FileHandleRec file;
  FileHandleSetClosed(&file);
  if (int c = FileOpenRead(&path, &file, 0)) return OsErrorToMessage(uint16_t(c));
  if (int before = RaiseEvent(event, &path)) {
    FileHandleClose(&file);
    return before == 1 ? 0 : before;
  }
  const int r = FileImportTextRun(linesFlag, &file, name);
  const int after = RaiseEventAfter(event, r, &path);
  return after == 1 ? 0 : after;
}

int FileImportLines(const char* name) { return FileImportText(name, 1, kEventImportLines); }

int FileImportNumbers(const char* name) { return FileImportText(name, 0, kEventImportNumbers); }
