// Combining a worksheet file, or a range of it, into the current file at
// the cell pointer: copied (kind 1), added (kind 2) or subtracted (kind 3).
// The source is read in the reader's combine mode, whose record handlers
// place every cell through the offsets set here; numbers go through
// CombineNumberStore, which adds or subtracts by the kind.
#include "combine.h"

#include <algorithm>
#include <cstring>

#include "attrstore.h"
#include "cellwrite.h"
#include "charset.h"
#include "events.h"
#include "extfile.h"
#include "filesave.h"
#include "fileerr.h"
#include "filehandle.h"
#include "fileops.h"
#include "openfile.h"
#include "operators.h"
#include "pathobj.h"
#include "rangedesc.h"
#include "read_neighbours.h"
#include "recalc.h"
#include "ritext.h"
#include "valstack.h"
#include "view.h"
#include "wkscipher.h"
#include "wksread.h"

namespace {

constexpr uint16_t kEventCombineCopy = 32, kEventCombineAdd = 33, kEventCombineSubtract = 34;
constexpr uint16_t kMsgPastLimits = 9478, kMsgTooManySourceSheets = 9249, kMsgSourceSheetsMissing = 9248,
                   kMsgNoSuchRange = 9538;
constexpr unsigned kLastRow = 8191, kLastColumn = 255, kLastSheet = 255;
constexpr int kTextDefaultExtension = 3331;
constexpr int kPasswordAnswer = 2;
constexpr int kContentEmpty = 0, kContentNumber = 2;   // CellContentClass

// What a hook on the combine events is handed.
struct CombineEventArgs {
  CellAddr target;
  const char* path;
  const RangeDesc* source;
  uint16_t kind;
};

bool currentKind(uint16_t kind) { return kind == kKindCurrent || kind == kKindCurrentBento; }

uint16_t eventOf(uint16_t kind) {
  return kind == kCombineAdd ? kEventCombineAdd : kind == kCombineSubtract ? kEventCombineSubtract : kEventCombineCopy;
}

void ordered(CellAddr* first, CellAddr* last) {
  unsigned c0 = CellAddrColumn(*first), c1 = CellAddrColumn(*last);
  unsigned s0 = CellAddrSheet(*first), s1 = CellAddrSheet(*last);
  unsigned r0 = CellAddrRow(*first), r1 = CellAddrRow(*last);
  if (c0 > c1) std::swap(c0, c1);
  if (s0 > s1) std::swap(s0, s1);
  if (r0 > r1) std::swap(r0, r1);
  *first = MakeCellAddr(c0, s0, r0);
  *last = MakeCellAddr(c1, s1, r1);
}

// The source range: the named range text as an address, else as a range
// name of the source; 0 or the message.
int sourceRangeFromText(const char* text, CellAddr* first, CellAddr* last) {
  RangeDesc d{};
  const char* cursor = text;
  const int parsed = RangeParse(&cursor, 0, &d, -1);
  if ((parsed == kParseRange || parsed == kParseCell) && *cursor == 0) {
    *first = d.start;
    *last = parsed == kParseCell ? d.start : d.end;
    ordered(first, last);
    if (CellAddrSheet(*last) > CellAddrSheet(g_wksHeaderLast.extent)) return kMsgSourceSheetsMissing;
    return 0;
  }
  if (!WksFindNamedRange(&CurrentFileHandle, text, first, last)) return kMsgNoSuchRange;
  ordered(first, last);
  return 0;
}

}  // namespace

int CombineNumberStore(CellAddr a) {
  if (g_wksRead.mode != kReadCombine) {
    const int r = CellPutStackNumber(a);
    if (r && g_wksRead.mode == kReadLinked) WksReadStop();
    return r;
  }
  if (g_wksRead.combineKind != kCombineAdd && g_wksRead.combineKind != kCombineSubtract) return CellPutStackNumber(a);
  const int cls = CellContentClass(a);
  if (cls != kContentEmpty && cls != kContentNumber) {
    // A label, formula, ERR or NA keeps its place; the number is dropped.
    long double scratch;
    VsPopFloat10(&scratch);
    return 0;
  }
  CellPushValueAt(a);
  if (g_wksRead.combineKind == kCombineAdd) {
    VsAdd();
  } else {
    VsSwap();
    VsSub();
  }
  return CellPutStackNumber(a);
}

int CombineSourceOpen(const char* name) {
  if (name == nullptr) return kMsgNoSuchFile;
  char ext[16] = "";
  MessageText(kTextDefaultExtension, ext, sizeof ext);
  PathObj path{};
  if (int e = PathApplyExtension(name, &path, ext, 1)) return e;
  PathCopy(&CurrentFilePath, &path);
  FileHandleSetClosed(&CurrentFileHandle);
  if (int c = FileOpenRead(&CurrentFilePath, &CurrentFileHandle, 1)) return OsErrorToMessage(uint16_t(c));
  const int r = FileReadHeader(&CurrentFileHandle, 1, &g_wksHeaderLast);
  if (r != 0 && r != kMsgReadPassword) FileCloseAfterRead(r, &CurrentFileHandle);
  return r;
}

int CombineOpenSource(const char* name) {
  const int r = CombineSourceOpen(name);
  if (r != kMsgReadPassword) return r;
  g_combineRetryFlag = 1;
  FileHandleClose(&CurrentFileHandle);
  return kPasswordAnswer;
}

namespace {

// The combine steps: the source (its header read) placed at the cell
// pointer, or at the reader's target while the memory image is on. A paste
// of worksheet data brings its own steps: the range it fills is handed to
// its preparer first, the cells' attributes come along as its flags say,
// its flags hold for the read, any range of the image is placed whole from
// its header, and a sheet past the file's last is past its limits too.
int combineSteps(uint16_t kind, uint16_t event, const char* rangeText, FileHandleRec* handle,
                 const WksHeaderInfo& header, const NativePasteDesc* paste) {
  if (paste == nullptr) FileCharsetSelect();
  const bool image = paste != nullptr || FileMemImage.mode != 0;
  // A combine that stops early closes its source too.
  const auto closed = [handle](int result) { return FileCloseAfterRead(result, handle); };
  const CellAddr cursor = image ? g_wksRead.target : CellPointerAddress();
  const unsigned cursorSheet = CellAddrSheet(cursor);
  const int16_t file = FileBySheet(int(cursorSheet));
  if (file < 0) return closed(kMsgPastLimits);
  const int lastSheet = FileLastSheet(file);
  const bool fixed = paste != nullptr || currentKind(header.kind);
  g_wksRead.targetFile = file;
  g_wksRead.firstSheet = uint16_t(cursorSheet);
  g_wksRead.sheetCount = uint16_t(lastSheet - int(cursorSheet) + 1);
  g_wksRead.target = cursor;
  g_wksRead.sheetExtent = fixed ? uint16_t(CellAddrSheet(header.extent)) : 0;
  g_wksRead.fixedOffsets = fixed ? 1 : 0;

  CellAddr first = header.first, last = header.first;
  if (rangeText == nullptr || rangeText[0] == 0) {
    if (fixed) {
      last = MakeCellAddr(CellAddrColumn(first) + CellAddrColumn(header.extent),
                          CellAddrSheet(first) + CellAddrSheet(header.extent),
                          CellAddrRow(first) + CellAddrRow(header.extent));
      if (CellAddrColumn(cursor) + CellAddrColumn(header.extent) > kLastColumn ||
          CellAddrRow(cursor) + CellAddrRow(header.extent) > kLastRow)
        return closed(kMsgPastLimits);
      if (CellAddrSheet(header.extent) + 1 > unsigned(lastSheet - int(cursorSheet) + 1))
        return closed(paste ? kMsgPastLimits : kMsgTooManySourceSheets);
    } else {
      // An older source tells no extent: it is taken whole, as the one
      // sheet it is.
      first = MakeCellAddr(0, 0, 0);
      last = MakeCellAddr(kLastColumn, 0, kLastRow);
    }
  } else if (int e = sourceRangeFromText(rangeText, &first, &last)) {
    return closed(e);
  }
  g_wksRead.sourceStart = first;
  g_wksRead.sourceEnd = last;
  g_wksRead.columnOffset = int16_t(int(CellAddrColumn(cursor)) - int(CellAddrColumn(first)));
  g_wksRead.rowOffset = int16_t(int(CellAddrRow(cursor)) - int(CellAddrRow(first)));
  g_wksRead.sheetOffset = int16_t(int(cursorSheet) - int(CellAddrSheet(first)));

  const auto clip = [](unsigned v, unsigned limit) { return std::min(v, limit); };
  RangeDesc target;
  MakeRangeDesc(&target, cursor,
                MakeCellAddr(clip(CellAddrColumn(cursor) + CellAddrColumn(last) - CellAddrColumn(first), kLastColumn),
                             clip(cursorSheet + CellAddrSheet(last) - CellAddrSheet(first), kLastSheet),
                             clip(CellAddrRow(cursor) + CellAddrRow(last) - CellAddrRow(first), kLastRow)));
  if (paste) {
    if (paste->prepare) {
      if (int e = paste->prepare(&target, paste->user)) return closed(e);
    }
    if (paste->dest) *paste->dest = target;
  }
  // The formats of a copied current source come along with its cells.
  const bool formats =
      paste ? (paste->pasteFlags & kWksPasteAttributes) != 0 : currentKind(header.kind) && kind == kCombineCopy;
  if (int e = RangeChangeBegin(&target, 0)) return closed(e);
  if (formats) {
    if (int e = CombineBegin(file)) {
      RangeChangeEnd();
      return closed(e);
    }
  }
  RangeDesc source;
  MakeRangeDesc(&source, first, last);
  const CombineEventArgs args{cursor, CurrentFilePath.text, &source, kind};
  int r = 0;
  bool done = false;
  if (!image) {
    const int before = RaiseEvent(event, &args);
    if (before == 1) done = true;
    else r = before;
  }
  if (r == 0 && !done) {
    const uint16_t kept = g_wksPasteFlags;
    if (paste) g_wksPasteFlags = paste->pasteFlags;
    r = WksReadRecords(handle, kReadCombine, kind);
    g_wksPasteFlags = kept;
  }
  if (formats) {
    if (r == 0 && !done) r = CombineRangeAttrs(cursor, first, last);
    CombineEnd();
  }
  RangeChangeEnd();
  g_wksRead.fixedOffsets = 0;
  if (!image) r = RaiseEventAfter(event, r, &args);
  r = closed(r);
  if (kind == kCombineCopy && paste == nullptr) {
    // Links to other files that the copied formulas brought along read
    // their values now, without the image's mode or the transfer bit.
    const uint16_t mode = FileMemImage.mode, transfer = g_exchangeFlags;
    FileMemImage.mode = 0;
    g_exchangeFlags = uint16_t(g_exchangeFlags & ~kTransferExchange);
    ExtFilesRefreshAll();
    FileMemImage.mode = mode;
    g_exchangeFlags = transfer;
  }
  return r;
}

}  // namespace

int CombineCore(uint16_t kind, uint16_t event, const char* rangeText) {
  return combineSteps(kind, event, rangeText, &CurrentFileHandle, g_wksHeaderLast, nullptr);
}

int CombinePaste(const NativePasteDesc* desc, FileHandleRec* handle, const WksHeaderInfo& header) {
  g_wksRead.target = desc->target;
  return combineSteps(kCombineCopy, 0, nullptr, handle, header, desc);
}

int CombineRun(uint16_t kind, const char* rangeText, const char* name) {
  if (kind == kCombineCopy) FileCharsetSelect();
  PathObj path = CurrentFilePath;
  if (name != nullptr && name[0] != 0) {
    char ext[16] = "";
    MessageText(kTextDefaultExtension, ext, sizeof ext);
    if (int e = PathApplyExtension(name, &path, ext, 1)) return e;
  }
  // The source that CombineOpenSource left open, its header read and the
  // file rewound, is combined as it is; any other is opened and its header
  // read here, a password that was asked for and checked letting it pass.
  if (FileHandleIsClosed(&CurrentFileHandle) || !PathEqual(&path, &CurrentFilePath)) {
    if (!FileHandleIsClosed(&CurrentFileHandle)) FileHandleClose(&CurrentFileHandle);
    PathCopy(&CurrentFilePath, &path);
    FileHandleSetClosed(&CurrentFileHandle);
    if (int c = FileOpenRead(&CurrentFilePath, &CurrentFileHandle, 1)) return OsErrorToMessage(uint16_t(c));
    int r = FileReadHeader(&CurrentFileHandle, 1, &g_wksHeaderLast);
    if (r == kMsgReadPassword && g_combineRetryFlag) r = 0;
    if (r != 0) return FileCloseAfterRead(r, &CurrentFileHandle);
  }
  return CombineCore(kind, eventOf(kind), rangeText);
}

int CombineCopyFile(const char* name) {
  ViewChangedMark();
  return CombineRun(kCombineCopy, nullptr, name);
}
int CombineCopyRange(const char* name, const char* range) { return CombineRun(kCombineCopy, range, name); }
int CombineAddFile(const char* name) { return CombineRun(kCombineAdd, nullptr, name); }
int CombineAddRange(const char* name, const char* range) { return CombineRun(kCombineAdd, range, name); }
int CombineKind3File(const char* name) { return CombineRun(kCombineSubtract, nullptr, name); }
int CombineKind3Range(const char* name, const char* range) { return CombineRun(kCombineSubtract, range, name); }
