// Paste: the request chooses the clipboard format and only queues a job;
// the job, run from task 3, copies or moves the program's own copied cells
// directly while they stand as they were copied, and otherwise reads the
// chosen format: the native exchange block sub-block by sub-block, or
// another format through its paste-list routine.
//
// Everything on the clipboard may come from another program: every size
// and count in it is held against the bytes that are really there.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "addinhost.h"
#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "cellwrite.h"
#include "chartpaste.h"
#include "events.h"
#include "exchange.h"
#include "filehandle.h"
#include "mbcs.h"
#include "openfile.h"
#include "rangecopy.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "toolsbind.h"
#include "view.h"
#include "wksread.h"
#include "xchg_internal.h"

namespace {

constexpr uint16_t kTextObjectClass = 10014;
constexpr uint16_t kTextPicture = 10028;
constexpr int kClassTextMax = 80;
// Highest zero-based row and column, so tests compare with "greater than": a sheet takes 8192 rows
// and 256 columns.
constexpr unsigned kLastRow = 8191, kLastColumn = 255;
// Job kinds for request modes 3 and 4; PasteRequestQueue hands both on without choosing a format.
constexpr uint16_t kJobDdePasteA = 7, kJobDdePasteB = 8;
// The engine's copy and move flags the paste asks for by what it takes.
// The copy engine's flags for an own copy's parts, added together: the
// formats, the contents.
constexpr uint16_t kCopyFormatsFlags = 0x1082, kCopyContentsFlags = 0x42;
constexpr uint16_t kMoveFormatsFlags = 0x10A4, kMoveContentsFlags = 0x64;
// Mask and-ed onto the clear flags when the data brings no cells: clear flags 0x0F become 0x08, so
// a picture does not wipe the cells it lands on.
constexpr uint16_t kHighKeptForPictures = 8;
constexpr int kNameTextMax = 157;

#pragma pack(push, 1)
// Packed, as hooks read it by offset: no padding may slip in between the fields. ClipboardPaste
// fills result between the two raisings, so the second one shows how the paste ended.
struct PasteEventArgs {
  int32_t result;
  const RangeDesc* range;
  uint16_t zero[2];
  uint16_t format;
};
// Describes one sub-block to the hooks of its event. range points at the live target, so after a
// source reference has been taken the hooks see the fitted range, not the one first asked for.
struct SubBlockEventArgs {
  int32_t result;
  const RangeDesc* range;
  uint16_t code;
  const uint8_t* data;
  uint32_t size;
};
#pragma pack(pop)

RangeDesc g_pasteTarget = {};   // the target of the paste step running now
// Written afresh by each PasteFormatsList call and read by PasteListHasObject, so the answer
// belongs to the latest list.
bool g_listHadObject = false;

bool objectsSelected() {
  const int k = DrawSelectionKind(CurrentSheet());
  return k == kSelChart || k == kSelObjects;
}

// A range named in the request wins over whatever is drawn and selected; otherwise everything but
// charts and objects counts as a range.
uint16_t selectionKindNow(int explicitRange) {
  if (explicitRange) return kSelRange;
  const int k = DrawSelectionKind(CurrentSheet());
  // A query table's paste is taken as a plain range: no query assistant here.
  return k == kSelChart || k == kSelObjects ? uint16_t(k) : uint16_t(kSelRange);
}

// Returns null both for null input and for a failed allocation, so the caller has to look at its
// own input to tell them apart. The copy is released with delete[], as PasteJobRun does.
char* dupText(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

// Copied byte by byte because a sub-block of odd length leaves the next header at an odd address;
// the value is taken in the machine's own byte order.
uint32_t get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// The paste list's choice among what the clipboard holds, in list order;
// with objects selected only picture formats. 9549 for an empty
// clipboard, 9548 when none of them is there.
int choosePasteFormat(bool picturesOnly, uint16_t* format) {
  UINT formats[64];
  int n = 0;
  for (ClipFormatReg* r = ClipFormatListHead(kPasteList); r && n < 64; r = r->next) {
    // Format 0 marks an entry with no clipboard format to offer; it must not take one of the 64
    // places.
    if (r->format == 0) continue;
    if (picturesOnly && !(r->flags & kClipPicture)) continue;
    formats[n++] = r->format;
  }
  // The system call returns the first listed format that is present, 0 for an empty clipboard and
  // -1 when it holds none of them, which is why zero and negative are told apart below.
  const int chosen = GetPriorityClipboardFormat(formats, n);
  if (chosen == 0) return kXmsgClipboardEmpty;
  if (chosen < 0) return kXmsgUnknownFormat;
  *format = uint16_t(chosen);
  return 0;
}

// The class named by the clipboard's "OwnerLink" text (its first string),
// into out; false when there is none.
bool ownerLinkClass(char* out, int size) {
  // Emptied first, so every false return leaves an empty string in out.
  out[0] = 0;
  if (g_exchangeFormats.ownerLink == 0 || !IsClipboardFormatAvailable(g_exchangeFormats.ownerLink)) return false;
  const bool opened = XchgClipOpen();
  uint32_t n = 0;
  const uint16_t h = XchgClipData(g_exchangeFormats.ownerLink, &n);
  const auto* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  bool found = false;
  if (p) {
    int i = 0;
    // Stops at the data's end, at the first zero or when one byte of out is left, since the text
    // need not be terminated. With a buffer of 81 bytes at most 80 characters are taken and the
    // zero still fits.
    while (uint32_t(i) < n && i + 1 < size && p[i]) {
      out[i] = p[i];
      ++i;
    }
    out[i] = 0;
    found = i > 0;
    GlobalUnlock(h);
  }
  // The clipboard is closed here only if this call opened it; closing it otherwise would take it
  // from under whoever holds it open.
  if (opened) XchgClipClose();
  return found;
}

// The registration database's description of the clipboard object's
// class; false when there is none.
bool clipObjectDescription(char* out, int size) {
  char cls[kClassTextMax + 1];
  if (!ownerLinkClass(cls, sizeof cls)) return false;
  // An empty description counts as none, because the callers build or compare a format name from
  // it.
  return RegistryValueRead(cls, out, size) == 0 && out[0] != 0;
}

// A format name made of the object class's description, a space and text
// 10014 asks for the embedded object on the clipboard.
int classNameCheck(const char* name) {
  // Finds the object text in the name and takes what stands before it, less one separating
  // character, as the description. If the object text were "Object", the name "Chart Object" would
  // match at offset 4 + 2 = 6, giving the 5 characters "Chart" to compare with the clipboard's
  // class.
  char object[64] = "";
  MessageText(kTextObjectClass, object, sizeof object);
  const char* at = name;
  // An empty object text could match anywhere, so it is refused before the search.
  if (object[0] == 0 || !StrFindNoCase(&at, object)) return kXmsgUnknownFormat;
  const size_t before = size_t(at - name);
  // A match at offset 0 leaves no description, and before - 1 would wrap round. The upper bound
  // keeps the copy and its zero inside wanted, which holds 81 bytes.
  if (before < 1 || before - 1 > size_t(kClassTextMax)) return kXmsgWrongClass;
  char wanted[kClassTextMax + 1];
  std::memcpy(wanted, name, before - 1);
  wanted[before - 1] = 0;
  char description[kClassTextMax + 1];
  if (!clipObjectDescription(description, sizeof description)) return kXmsgWrongClass;
  return StrCompareNoCase(wanted, description) == 0 ? 0 : kXmsgWrongClass;
}

// Copies the request into a new job, because the job runs after the request's own strings may be
// gone. Either the job is queued and 0 returned, or nothing is left behind.
int queuePasteJob(const ClipRequest* q, uint16_t kind, uint16_t format, uint16_t high, uint16_t low,
                  uint16_t selectionKind) {
  ExchangeJob* job = ExchangeJobNew();
  if (job == nullptr) return kXmsgNoMemory;
  job->kind = kind;
  job->range = q->range;
  job->formatName = dupText(q->formatName);
  // dupText gives null for a missing name too, so only a name that was there and has no copy means
  // memory ran out. The job is not queued yet and has to be dropped here.
  if (q->formatName && !job->formatName) {
    ExchangeJobDrop(job);
    return kXmsgNoMemory;
  }
  job->format = format;
  job->extra = q->extra;
  job->clearFlags = high;
  job->options = low;
  job->selectionKind = selectionKind;
  job->requestResult = q->result;
  ExchangeJobQueue(job);
  return 0;
}

// ---------------------------------------------------------------- reading an exchange block

struct Consume {
  // The caller's range, changed in place: fitting rewrites its end, and a worksheet read may
  // replace it whole.
  RangeDesc* target;
  // high says what to clear in the target before pasting, low what to take from the data; zero in
  // high means no clearing.
  uint16_t high, low;
  bool fitted = false;         // the source reference fitted and cleared the target
  bool worksheetRead = false;  // a worksheet sub-block was read
  bool sourceOther = false;    // the source is another file than the target's
};

// Sizes the target first, so the clearing covers the cells about to be written and a source that
// does not fit erases nothing. fitted is set before clearing, so later sub-blocks do not clear
// again what an earlier one has pasted.
int fitAndClear(Consume* c, unsigned rows, unsigned columns, unsigned sheets) {
  if (int e = PasteTargetFromSource(c->target, rows, columns, sheets)) return e;
  c->fitted = true;
  return c->high ? RangeClearByFlags(c->target, c->high) : 0;
}

// Number of rows, columns or sheets from a to b, both included and in either order: span(3, 7) and
// span(7, 3) are 5, span(4, 4) is 1.
unsigned span(unsigned a, unsigned b) { return (a > b ? a - b : b - a) + 1; }

// The data is two 4-byte addresses, start and end, then the source file's name. Nine bytes is the
// least that holds both and an empty name, and the search for a zero keeps the name comparison
// below from running past the data.
int sourceRefPaste(Consume* c, const uint8_t* d, uint32_t n) {
  if (n < 9 || std::memchr(d + 8, 0, n - 8) == nullptr) return kXmsgDamaged;
  const CellAddr s = get32(d), e = get32(d + 4);
  if (CellAddrRow(s) > kLastRow || CellAddrRow(e) > kLastRow) return kXmsgDamaged;
  char path[kNameTextMax + 2] = "";
  FileNameText(FileBySheet(int(CellAddrSheet(c->target->start))), 0, 0, path, sizeof path);
  // Noted even when the target is already fitted, because chartPaste reads it. A chart sub-block
  // sees the true answer only if the source reference stands before it in the block.
  c->sourceOther = StrCompareNoCase(path, reinterpret_cast<const char*>(d + 8)) != 0;
  if (c->fitted) return 0;
  return fitAndClear(c, span(CellAddrRow(e), CellAddrRow(s)), span(CellAddrColumn(e), CellAddrColumn(s)),
                     span(CellAddrSheet(e), CellAddrSheet(s)));
}

// The reader's call once the worksheet data's range is known: a target
// not yet fitted by a source reference is fitted to it and cleared.
int prepareTarget(const RangeDesc* range, void* user) {
  // user is the Consume that worksheetPaste put in its descriptor. If a source reference came
  // first, the range was sized and cleared then, and the reader goes on at once.
  auto* c = static_cast<Consume*>(user);
  if (c->fitted) return 0;
  return fitAndClear(c, span(CellAddrRow(range->end), CellAddrRow(range->start)),
                     span(CellAddrColumn(range->end), CellAddrColumn(range->start)),
                     span(CellAddrSheet(range->end), CellAddrSheet(range->start)));
}

int worksheetPaste(Consume* c, const uint8_t* d, uint32_t n) {
  // One worksheet is read per block: when both the current and the older kind are present, the
  // first one read wins. A paste that wants neither contents nor formats skips the data without an
  // error.
  if (c->worksheetRead || !(c->low & (kPasteContents | kPasteFormatsAndStyles))) return 0;
  // The reader takes its input from the global FileMemImage, so a image in use is put aside and
  // brought back whole after the call, whether or not the read succeeded.
  const MemImage savedImage = FileMemImage;
  const uint16_t savedFlags = g_exchangeFlags;
  FileMemImage = MemImage{};
  FileMemImage.mode = 1;
  FileMemImage.base = const_cast<uint8_t*>(d);
  // Both bounds are the sub-block's own size, which ExchangeConsume has held against the block, so
  // the image ends where this sub-block ends.
  FileMemImage.limit = n;
  FileMemImage.end = n;
  g_exchangeFlags = uint16_t(g_exchangeFlags | kXsPasteRead | kXsPasteStore);
  RangeDesc pasted;
  NativePasteDesc desc{nullptr, &pasted, c->low, 0, c->target->start, prepareTarget, c};
  const int r = ExchangeNativePaste(&desc);
  // Puts back just the two paste bits; other bits the reader may have changed meanwhile are left
  // as they are.
  g_exchangeFlags = uint16_t((g_exchangeFlags & ~(kXsPasteRead | kXsPasteStore)) |
                           (savedFlags & (kXsPasteRead | kXsPasteStore)));
  FileMemImage = savedImage;
  if (r == 0) {
    c->worksheetRead = true;
    // An all-ones start means the reader reported no range; the target then stays as fitted.
    if (pasted.start != 0xFFFFFFFFu) *c->target = pasted;
  }
  return r;
}

// The name map is closed on every path once it is open, while ChartPasteEnd belongs only to a
// ChartPasteBegin that returned 0. The picture is placed after all records are read, so damaged
// chart data places nothing.
int chartPaste(Consume* c, const uint8_t* d, uint32_t n) {
  if (int e = ChartNameMapOpen()) return e;
  const int16_t file = FileBySheet(int(CellAddrSheet(c->target->start)));
  int r = ChartPasteBegin(file);
  if (r == 0) {
    r = ChartRecordsPaste(d, n, file, c->sourceOther ? 1 : 0);
    if (r == 0) r = ChartPicturePlace(c->target);
    ChartPasteEnd();
  }
  ChartNameMapClose();
  return r;
}

int consumeOne(Consume* c, uint16_t code, const uint8_t* d, uint32_t n) {
  switch (code) {
    case kKindSourceRef: return sourceRefPaste(c, d, n);
    case kKindQueryData: return 0;  // read by the query assistant, which this program has not
    case kKindWorksheet:
    case kKindOlderWorksheet: return worksheetPaste(c, d, n);
    case kKindGraphPicture: return chartPaste(c, d, n);
    default: return 0;  // other kinds are the hooks' of event 690
  }
}

// ---------------------------------------------------------------- other formats

void* opsBegin(uint16_t code, uint32_t size) { return ExchangeBlockBegin(code, size); }
void* opsGrow(uint16_t code, uint32_t size) { return ExchangeBlockGrow(code, size); }
// The two ends handed to a routine differ only in the second argument passed on: 1 here, 0 in the
// next one.
int opsEndKeep(uint16_t code) { return ExchangeBlockEnd(code, 1); }
int opsEndDrop(uint16_t code) { return ExchangeBlockEnd(code, 0); }

// Runs the format's paste-list routine, which answers in one of two ways: it builds a native block
// through the four block functions, pasted here by ExchangeConsume, or it hands back parsed cells,
// stored by ValuesIntoCells.
int pasteByAcceptor(RangeDesc* target, uint16_t format, const uint8_t* data, uint32_t size, uint16_t high,
                    uint16_t low, void* link) {
  ClipFormatReg* record = ClipFormatFind(format, kPasteList);
  if (record == nullptr || record->routine == nullptr) return kXmsgUnknownFormat;
  // A routine that returns 0 with kAcceptCells but no result has nothing to paste, and that is not
  // an error.
  AcceptContext c{target, {opsBegin, opsGrow, opsEndKeep, opsEndDrop}, data, nullptr, size, kAcceptCells};
  // Starts the writer empty, so the handle read after the routine is for a block this routine
  // built.
  ExchangeWriterReset();
  int r = record->routine(&c, format);
  // Read before the second reset, which readies the writer for its next user. From here the block
  // belongs to this function and is freed at the end on success and failure alike.
  const uint16_t block = ExchangeWriterHandle();
  ExchangeWriterReset();
  if (r == 0 && c.outcome == kAcceptBlock) {
    const auto* p = block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
    if (p == nullptr) {
      r = kXmsgNoMemory;
    } else {
      r = ExchangeConsume(target, high, low, link, p, GlobalSize(block));
      GlobalUnlock(block);
    }
  } else if (r == 0 && c.outcome == kAcceptCells && c.result) {
    // Cells parsed from the data: the target takes their size (for values
    // only, a larger target keeps its own and the cells are clipped to it),
    // is cleared, and takes them as entries.
    ParsedCells* cells = c.result;
    // Parsed cells of 10 rows by 3 columns pasted as values into a target of 4 rows by 5 columns
    // become 4 by 3. A single-cell target sets no limit.
    if ((low & kPasteValues) && target->start != target->end) {
      cells->columns = std::min(cells->columns, span(CellAddrColumn(target->end), CellAddrColumn(target->start)));
      cells->rows = std::min(cells->rows, span(CellAddrRow(target->end), CellAddrRow(target->start)));
      cells->sheets = std::min(cells->sheets, span(CellAddrSheet(target->end), CellAddrSheet(target->start)));
    }
    // Worked on as a copy and given back only on success, so after a failure the caller's target
    // still has its old size.
    RangeDesc fitted = *target;
    r = cells->columns && cells->rows && cells->sheets
            ? PasteTargetFromSource(&fitted, cells->rows, cells->columns, cells->sheets)
            : 0;
    if (r == 0 && cells->columns && high) r = RangeClearByFlags(&fitted, high);
    if (r == 0 && cells->columns) r = ValuesIntoCells(0, &fitted, cells);
    if (r == 0) *target = fitted;
    // The routine's cells are owned here once they are returned, so they are released whether or
    // not they could be stored.
    delete cells;
  }
  if (block) GlobalFree(block);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- the request

int PasteRequestQueue(ClipRequest* q) {
  // The choice runs in order: a format named by the caller, the program's own object copy, the
  // native format for copied objects going onto objects, and last the paste list. A refusal is
  // returned at once; a 0 only says the job is queued.
  if (q->mode == 3 || q->mode == 4) {
    // The DDE server's two paste modes go to its own jobs unchanged.
    return queuePasteJob(q, q->mode == 3 ? kJobDdePasteA : kJobDdePasteB, 0, q->clearFlags, q->options,
                         selectionKindNow(q->explicitRange));
  }
  const uint16_t kind = selectionKindNow(q->explicitRange);
  const bool objects = kind == kSelChart || kind == kSelObjects;
  // The object-copy word is the copy's news for this paste (step 4 below
  // reads it): only a copy request starts it afresh.
  uint16_t low = uint16_t(q->options & ~(kPasteObject | kPasteOwnObject));
  uint16_t high = q->clearFlags;
  uint16_t format = 0;
  if (q->formatName) {
    if (ClipFormatByName(q->formatName, &format, kPasteList) == 0) {
      if (objects) {
        ClipFormatReg* r = ClipFormatFind(format, kPasteList);
        // Cells or text cannot go into a selected chart or object, so with one selected a known
        // but non-picture format is refused.
        if (r == nullptr || !(r->flags & kClipPicture)) return kXmsgPictureRefused;
      }
    } else {
      // A name the paste list does not know may still be the line PasteFormatsList made for an
      // embedded object. Format then stays 0, and kPasteObject alone sends the job down the object
      // path.
      if (int e = classNameCheck(q->formatName)) return e;
      format = 0;
      low = uint16_t(low | kPasteObject);
    }
  } else if (ClipIsOwner() && (g_objectCopyFlags & kPasteObject)) {
    // kPasteOwnObject is carried over only if the copy set it; the job uses it to hold the paste
    // to the file the object was copied from.
    low = uint16_t(low | kPasteObject | (g_objectCopyFlags & kPasteOwnObject));
  } else {
    const CopyMark* mark = CopyMarkRecord();
    // Objects copied here and pasted onto selected objects keep the native data; the paste list
    // would be searched for picture formats only.
    if (ClipIsOwner() && g_exchangeFormats.native && IsClipboardFormatAvailable(g_exchangeFormats.native) && objects &&
        (mark->selectionKind == kSelChart || mark->selectionKind == kSelObjects)) {
      format = g_exchangeFormats.native;
    } else if (int e = choosePasteFormat(objects, &format)) {
      return e;
    }
  }
  if (format == kCfText) {
    // Text carries no formats or styles.
    low = uint16_t(low & ~kPasteFormatsAndStyles);
    // Taken out of the clearing as well, otherwise pasting text would strip the formats the target
    // already has.
    high = uint16_t(high & ~kPasteFormatsAndStyles);
  }
  // A sealed file takes no embedded object, and this is refused before a job exists. Other pastes
  // are not tested here.
  if ((low & kPasteObject) && FileGetSealFlag(FileBySheet(int(CellAddrSheet(q->range.start))))) return kXmsgSealed;
  return queuePasteJob(q, kJobPaste, format, high, low, kind);
}

// ---------------------------------------------------------------- the job and the paste step

int PasteJobRun(ExchangeJob* job) {
  // A replacement range set on the job goes before the one copied from the request.
  RangeDesc range = job->replacing ? *job->replacing : job->range;
  int result;
  if (job->options & kPasteObject) {
    result = 0;
    if ((job->options & kPasteOwnObject) && FileBySheet(int(CellAddrSheet(range.start))) != CopyMarkRecord()->file)
      result = kXmsgObjectOtherFile;
    uint32_t object = 0;
    if (result == 0) {
      object = ToolsObjectFromClipboard();
      // A zero from either call is a failure. An object that was made but not placed has no other
      // owner and is destroyed here; once placed it is left alone.
      if (object == 0 || EmbedObjectPlace(object, &range, objectsSelected() ? 1 : 0, nullptr, 0, 0) == 0) {
        if (object) ToolsObjectDestroy(object);
        result = kXmsgPictureRefused;
      }
    }
    if (result == 0 && (job->options & kPasteOwnObject)) {
      // Raised for the program's own object after it is in place; the answer of the event becomes
      // the job's result.
      struct {
        int32_t result;
        uint32_t object;
      } args{0, object};
      result = RaiseEventAfter(kEventObjectPasted, 0, &args);
    }
  } else {
    result = ClipboardPaste(&range, job->format, job->extra, job->clearFlags, job->options, job->selectionKind);
  }
  // Released on both paths. The pointer is nulled so that dropping the job later does not meet
  // freed memory.
  delete[] job->formatName;
  job->formatName = nullptr;
  return result;
}

int ClipboardPaste(const RangeDesc* target, uint16_t format, uint16_t extra, uint16_t high, uint16_t low,
                   uint16_t selectionKind) {
  if (!RangeIsPlain(target)) return kXmsgNoMemory;
  PasteEventArgs args{0, target, {0, 0}, format};
  const int before = RaiseEvent(kEventPaste, &args);
  // A hook answering 1 ends the paste as a success, and any other nonzero answer is returned as
  // the error. The closing event is not raised in either case.
  if (before == 1) return 0;
  if (before != 0) return before;

  int result = 0;
  // The steps below set and restore single bits around their calls; the whole word is put back at
  // the end, whatever happened between.
  const uint16_t savedFlags = g_exchangeFlags;
  if (!XchgClipOpen()) {
    result = kXmsgClipboardBusy;
  } else {
    uint32_t size = 0;
    const uint16_t data = XchgClipData(format, &size);
    if (data == 0) result = kXmsgClipboardBusy;
    const bool owner = ClipIsOwner() != 0;
    g_pasteTarget = *target;
    CopyMark* mark = CopyMarkRecord();
    // Neither bit left means the copied range was changed after the copy, which decides below
    // whether the source cells may still stand in for the clipboard.
    const uint16_t intact = uint16_t(mark->flags & (kMarkCopy | kMarkCut));
    // 0 means the data is read like any other program's, 1 that the source is copied to the
    // target, which includes a cut going to another file, and any other value that it is moved.
    int ownMode = result == 0 && format == g_exchangeFormats.native ? CopyMarkPasteCheck(selectionKind, target->start)
                                                                   : 0;
    RangeDesc source{};
    if (ownMode) {
      result = CopyMarkRange(&source);
      if (result == 0) {
        const unsigned sr = CellAddrRow(source.start), sc = CellAddrColumn(source.start);
        const unsigned ss = CellAddrSheet(source.start);
        // The end is worked out from the mark's sizes: a start at row 4 with 3 rows ends at 6. A
        // zero size would give an end before the start, or wrap at row 0, so sizes are tested
        // along with the bounds.
        const unsigned er = sr + mark->rows - 1, ec = sc + mark->columns - 1, es = ss + mark->sheets - 1;
        const int16_t file = FileBySheet(int(ss));
        if (mark->rows == 0 || mark->columns == 0 || mark->sheets == 0 || er > kLastRow || ec > kLastColumn ||
            file < 0 || int(es) > FileLastSheet(file))
          result = kXmsgFormatRefused;
        else
          source.end = MakeCellAddr(ec, es, er);
        if (result == 0 && FileGetSealFlag(file)) {
          // From a sealed source file no formats are taken, and the target's own are then not
          // cleared either.
          high = uint16_t(high & ~kPasteFormatsAndStyles);
          low = uint16_t(low & ~kPasteFormatsAndStyles);
        }
      }
      if (result == 0 && !intact) {
        // The copied range was changed since the copy: it no longer holds
        // what the clipboard holds, so the native data goes to the target
        // itself and the source keeps its change. A cut's mark goes.
        if (ownMode == 2) CopyMarkClear(mark->file, mark->selectionKind == kSelQuery ? kSelQuery : -1);
        ownMode = 0;
      }
    }
    const bool own = ownMode != 0 && result == 0;
    RangeDesc pasted = *target;
    // An untouched copy still has its cells in the sheet and skips this step; everything else has
    // to be read from the clipboard data first.
    if (result == 0 && !(own && (intact & kMarkCopy))) {
      // A cut's cells are restored into their range from the native data,
      // then moved (or copied) from there below.
      RangeDesc into = own ? source : *target;
      g_exchangeFlags = uint16_t(g_exchangeFlags | (own ? kXsPasteStore : 0));
      result = PasteFromData(&into, format, data, size, high, low, extra, owner ? 0 : 1, nullptr, selectionKind);
      g_exchangeFlags = uint16_t((g_exchangeFlags & ~kXsPasteStore) | (savedFlags & kXsPasteStore));
      // The paste may have resized the range, and the resized one is what has to be painted.
      if (!own) pasted = into;
    }
    if (result == 0 && own) {
      const bool formats = (low & kPasteFormatsAndStyles) != 0, contents = (low & kPasteContents) != 0;
      if (ownMode == 1) {
        if (low & kPasteValues)
          result = RangeCopyValues(&source, target);
        else
          result = RangeCopyEx(&source, target,
                               uint16_t((formats ? kCopyFormatsFlags : 0) | (contents ? kCopyContentsFlags : 0)));
        if (intact & kMarkCut) {
          // A cut pasted into another file: copied, and its source cleared.
          if (result == 0 && high) {
            g_exchangeFlags = uint16_t(g_exchangeFlags | kXsPasteStore);
            result = RangeClearByFlags(&source, high);
            g_exchangeFlags = uint16_t((g_exchangeFlags & ~kXsPasteStore) | (savedFlags & kXsPasteStore));
          }
          // The mark goes even if the copy failed, so the same cut is not taken up again by the
          // next paste.
          CopyMarkClear(mark->file, mark->selectionKind == kSelQuery ? kSelQuery : -1);
        }
      } else {
        CopyMarkClear(mark->file, mark->selectionKind == kSelQuery ? kSelQuery : -1);
        if (low & kPasteValues) {
          g_exchangeFlags = uint16_t(g_exchangeFlags | kXsPasteStore);
          // Copying the range's values onto itself turns its formulas into values in place, so
          // that the move afterwards carries values.
          if (RangeCopyValues(&source, &source) != 0) RangeClearByFlags(&source, high);
          g_exchangeFlags = uint16_t((g_exchangeFlags & ~kXsPasteStore) | (savedFlags & kXsPasteStore));
        }
        g_exchangeFlags = uint16_t(g_exchangeFlags | kXsProduction);
        result = RangeMoveEx(&source, target,
                             uint16_t((formats ? kMoveFormatsFlags : 0) | (contents ? kMoveContentsFlags : 0)));
        g_exchangeFlags = uint16_t((g_exchangeFlags & ~kXsProduction) | (savedFlags & kXsProduction));
      }
    }
    // What was pasted is painted again, unless the copy engine copied it
    // (it paints its own target) or a picture became a drawn object.
    const bool objectsCopied = mark->selectionKind == kSelChart || mark->selectionKind == kSelObjects;
    if (own) {
      // The moved cells take the source's size from the target's start.
      const unsigned c = CellAddrColumn(pasted.start) + CellAddrColumn(source.end) - CellAddrColumn(source.start);
      const unsigned r = CellAddrRow(pasted.start) + CellAddrRow(source.end) - CellAddrRow(source.start);
      const unsigned t = CellAddrSheet(pasted.start) + CellAddrSheet(source.end) - CellAddrSheet(source.start);
      if (c <= kLastColumn && r <= kLastRow) pasted.end = MakeCellAddr(c, t, r);
    }
    if (result == 0 && !(own && ownMode == 1) && !ClipFormatIsPicture(nullptr, format) && (!owner || !objectsCopied))
      XchgRangeRedraw(&pasted);
    XchgClipClose();
  }
  g_exchangeFlags = savedFlags;
  g_pasteTarget = RangeDesc{};
  args.result = result;
  // Every path past the first event ends here, failures included, and what this event returns is
  // what the caller gets.
  return RaiseEventAfter(kEventPaste, result, &args);
}

// Locks the clipboard data and sends it to ExchangeConsume or to the format's routine. target is
// in and out: on return it may have the size of what was pasted.
int PasteFromData(RangeDesc* target, uint16_t format, uint16_t handle, uint32_t size, uint16_t high, uint16_t low,
                  uint16_t extra, int, void* link, uint16_t) {
  (void)extra;  // the chart's extra word goes to a chart paste this program does not take yet
  if (handle == 0) return kXmsgNoMemory;
  // A bitmap handle is a GDI object and not global memory, so it cannot be locked; its routine
  // gets null as data.
  const bool bitmap = format == kCfBitmap;
  const uint8_t* p = nullptr;
  if (!bitmap) {
    p = static_cast<const uint8_t*>(GlobalLock(handle));
    if (p == nullptr) return kXmsgNoMemory;
    const uint32_t have = GlobalSize(handle);
    // The stated size is cut down to the memory block's real one, and every later bound rests on
    // it.
    if (size > have) size = have;
  }
  int r;
  // If the native format is not registered its number is 0, and an unset format must not match it.
  if (format == g_exchangeFormats.native && format != 0) {
    // A native block without a worksheet brings no cells to fill the target again, so it clears no
    // more than a picture would.
    if (ExchangeBlockFind(p, size, kKindWorksheet, nullptr) == nullptr &&
        ExchangeBlockFind(p, size, kKindOlderWorksheet, nullptr) == nullptr)
      high = uint16_t(high & kHighKeptForPictures);
    r = ExchangeConsume(target, high, low, link, p, size);
  } else {
    if (ClipFormatIsPicture(nullptr, format)) high = uint16_t(high & kHighKeptForPictures);
    r = pasteByAcceptor(target, format, p, size, high, low, link);
  }
  if (!bitmap) GlobalUnlock(handle);
  return r;
}

// Walks the sub-blocks, each a header with a 2-byte code, a 4-byte data size and a 2-byte last
// mark, followed by its data. One Consume lives through the walk, which is how an early source
// reference steers the later sub-blocks. The first error stops it.
int ExchangeConsume(RangeDesc* target, uint16_t high, uint16_t low, void*, const uint8_t* block, uint32_t size) {
  // A null block is accepted if its size is 0, and pastes nothing.
  if (target == nullptr || (block == nullptr && size != 0)) return kXmsgDamaged;
  Consume c{target, high, low};
  int result = 0;
  // at never passes size, because each step was first held against the bytes left, so the unsigned
  // difference cannot wrap.
  for (uint32_t at = 0; result == 0 && block && size - at >= kSubBlockHeader;) {
    const uint8_t* head = block + at;
    const uint16_t code = get16(head);
    const uint32_t n = get32(head + 2);
    const bool last = get16(head + 6) != 0;
    // Compared with the bytes left after the header instead of adding n to at: a size near
    // 0xFFFFFFFF would wrap the sum and pass.
    if (n > size - at - kSubBlockHeader) {
      result = kXmsgDamaged;
      break;
    }
    const uint8_t* data = head + kSubBlockHeader;
    // Code 0 raises no event and is not pasted, yet its data is stepped over and its last mark
    // still counts.
    if (code != 0) {
      SubBlockEventArgs args{0, target, code, data, n};
      int r = RaiseEvent(kEventSubBlock, &args);
      if (r == 0) r = consumeOne(&c, code, data, n);
      else r = 0;  // a hook's answer skips the sub-block
      args.result = r;
      // The answer of the closing event, not r itself, decides whether the walk goes on.
      result = RaiseEventAfter(kEventSubBlock, r, &args);
    }
    if (last) break;
    at += kSubBlockHeader + n;
  }
  return result;
}

// Keeps the start and sets the end to match the source's size. From row 8190 two rows end at 8191
// and fit, three would end at 8192 and are refused. On refusal the target is unchanged.
int PasteTargetFromSource(RangeDesc* target, unsigned rows, unsigned columns, unsigned sheets) {
  const CellAddr s = target->start;
  const unsigned er = CellAddrRow(s) + rows - 1, ec = CellAddrColumn(s) + columns - 1;
  const unsigned es = CellAddrSheet(s) + sheets - 1;
  const int16_t file = FileBySheet(int(CellAddrSheet(s)));
  if (rows == 0 || columns == 0 || sheets == 0 || er > kLastRow || ec > kLastColumn || file < 0 ||
      int(es) > FileLastSheet(file))
    return kXmsgFormatRefused;
  target->end = MakeCellAddr(ec, es, er);
  return 0;
}

// Turns formulas into values in the source itself, over the smaller of the two sizes each way: a
// source of 10 rows and a target of 4 convert the source's first 4. The target gives only its
// size, and out tells the caller which cells were converted.
int ValuesCopyClipped(RangeDesc* out, const RangeDesc* source, const RangeDesc* target) {
  *out = *source;
  const unsigned rows = std::min(span(CellAddrRow(source->end), CellAddrRow(source->start)),
                                 span(CellAddrRow(target->end), CellAddrRow(target->start)));
  const unsigned columns = std::min(span(CellAddrColumn(source->end), CellAddrColumn(source->start)),
                                    span(CellAddrColumn(target->end), CellAddrColumn(target->start)));
  const unsigned sheets = std::min(span(CellAddrSheet(source->end), CellAddrSheet(source->start)),
                                   span(CellAddrSheet(target->end), CellAddrSheet(target->start)));
  out->end = MakeCellAddr(CellAddrColumn(source->start) + columns - 1, CellAddrSheet(source->start) + sheets - 1,
                          CellAddrRow(source->start) + rows - 1);
  return RangeCopyValues(out, out);
}

// Lifts the protected bit from the default attributes of the target's sheets for the length of one
// copy.
int RangeCopyUnprotected(const RangeDesc* source, const RangeDesc* target) {
  if (!RangeIsPlain(source) || !RangeIsPlain(target)) return kXmsgNoMemory;
  // Sheets may share one attribute record: each is put back as it was.
  std::vector<std::pair<SheetAttrRecord*, uint32_t>> saved;
  for (unsigned s = CellAddrSheet(target->start); s <= CellAddrSheet(target->end); ++s) {
    SheetAttrRecord* r = SheetAttrRecordGet(int(s));
    if (!r) continue;
    bool seen = false;
    // A record met twice would be saved the second time with its bit already cleared, and putting
    // that word back last would leave the sheets unprotected.
    for (const auto& k : saved) seen = seen || k.first == r;
    if (seen) continue;
    saved.push_back({r, r->defaultWord});
    r->defaultWord &= ~kAttrProtected;
  }
  const int e = RangeCopyCells(source, target);
  // Runs before the result is returned, so a failed copy restores the protection too.
  for (const auto& k : saved) k.first->defaultWord = k.second;
  return e;
}

// ---------------------------------------------------------------- paste links

int PasteLinkFormulas(const RangeDesc* target, const RangeDesc* source, int withFileFlag, int useMark) {
  // Fills the target with one formula per source cell, each a plus sign and the source cell's
  // address.
  const CopyMark* mark = CopyMarkRecord();
  RangeDesc from{};
  if (useMark) {
    if (CopyMarkRange(&from) != 0) return kXmsgNoMemory;
  } else if (RangeIsPlain(source)) {
    from = *source;
  } else {
    return kXmsgNoMemory;
  }
  unsigned rows = span(CellAddrRow(from.end), CellAddrRow(from.start));
  unsigned columns = span(CellAddrColumn(from.end), CellAddrColumn(from.start));
  unsigned sheets = span(CellAddrSheet(from.end), CellAddrSheet(from.start));
  // With the mark in use its recorded sizes count instead of the ones taken from the range's end,
  // as in ClipboardPaste.
  if (useMark) {
    rows = mark->rows;
    columns = mark->columns;
    sheets = mark->sheets;
  }
  RangeDesc to;
  if (RangeIsPlain(target)) {
    to = *target;
    // A target of more than one cell limits the links to its size; a single cell, or a paste from
    // the mark, takes the full source.
    if (!useMark && target->start != target->end) {
      rows = std::min(rows, span(CellAddrRow(target->end), CellAddrRow(target->start)));
      columns = std::min(columns, span(CellAddrColumn(target->end), CellAddrColumn(target->start)));
      sheets = std::min(sheets, span(CellAddrSheet(target->end), CellAddrSheet(target->start)));
    }
  } else {
    // Without a usable target the links start at the cell pointer.
    const CellAddr p = CellPointerAddress();
    MakeRangeDesc(&to, p, p);
  }
  // The fit is tested before the clearing, so links that would run off the sheet erase nothing.
  if (int e = PasteTargetFromSource(&to, rows, columns, sheets)) return e;
  if (int e = RangeClearByFlags(&to, kClearContents)) return e;
  for (unsigned s = 0; s < sheets; ++s)
    for (unsigned r = 0; r < rows; ++r)
      for (unsigned c = 0; c < columns; ++c) {
        const CellAddr src = MakeCellAddr(CellAddrColumn(from.start) + c, CellAddrSheet(from.start) + s,
                                          CellAddrRow(from.start) + r);
        const CellAddr dst = MakeCellAddr(CellAddrColumn(to.start) + c, CellAddrSheet(to.start) + s,
                                          CellAddrRow(to.start) + r);
        char text[300] = "+";
        char* cursor = text + 1;
        // The limit passed is one short of the buffer, leaving room for the zero written after it.
        CellAddrToText(0, src, dst, &cursor, text + sizeof text - 1, uint16_t(withFileFlag ? 63 : 0));
        *cursor = 0;
        uint16_t at = 0;
        // Stops at the first cell that fails; formulas already entered stay.
        if (int e = CellPutFormulaText(dst, text, &at)) return e;
      }
  return 0;
}

// ---------------------------------------------------------------- Paste Special

int PasteFormatsList(std::vector<std::string>* out, uint16_t selectionKind) {
  // Lists an embedded object first, if its class has a description, then the available formats in
  // paste-list order.
  out->clear();
  g_listHadObject = false;
  const bool picturesOnly = selectionKind == kSelChart || selectionKind == kSelObjects;
  if (g_exchangeFormats.oleNative && IsClipboardFormatAvailable(g_exchangeFormats.oleNative)) {
    char description[kClassTextMax + 1];
    if (clipObjectDescription(description, sizeof description)) {
      char object[64] = "";
      MessageText(kTextObjectClass, object, sizeof object);
      // Built the way classNameCheck takes it apart, description, one space, object text. A change
      // to either has to be made in both, or the chosen line is no longer recognised.
      out->push_back(std::string(description) + " " + object);
      g_listHadObject = true;
    }
  }
  for (ClipFormatReg* r = ClipFormatListHead(kPasteList); r; r = r->next) {
    if (r->format == 0 || !IsClipboardFormatAvailable(r->format)) continue;
    if (picturesOnly && !(r->flags & kClipPicture)) continue;
    char text[128] = "";
    if (r->description) MessageText(r->description, text, sizeof text);
    // The registered name stands in when there is no description text. With neither, an empty line
    // is still added, so every format offered has its entry.
    if (text[0] == 0 && r->name) TextAnsiToMbcs(r->name, text, sizeof text);
    out->push_back(text);
  }
  return 0;
}

int PasteListHasObject() { return g_listHadObject ? 1 : 0; }

// Describes the format a paste without a named format would take from the paste list. A 0 may come
// with an empty text, when the format has no description.
int PasteFormatDescribe(char* out, int size, uint16_t selectionKind) {
  if (out == nullptr || size <= 0) return kXmsgNoMemory;
  out[0] = 0;
  uint16_t format = 0;
  if (int e = choosePasteFormat(selectionKind == kSelChart || selectionKind == kSelObjects, &format)) return e;
  ClipFormatReg* r = ClipFormatFind(format, kPasteList);
  uint16_t description = r ? r->description : 0;
  // Native data with no text beside it is described as a picture instead of by its list entry.
  if (format == g_exchangeFormats.native && !IsClipboardFormatAvailable(kCfText)) description = kTextPicture;
  if (description) MessageText(description, out, size);
  return 0;
}

// Returns 0 whether or not a name was found; out is left untouched when there is none, so the
// caller should empty it beforehand.
int ClipObjectClassName(char* out, int size) {
  char description[kClassTextMax + 1];
  if (out && size > 0 && clipObjectDescription(description, sizeof description)) {
    std::strncpy(out, description, size_t(size) - 1);
    // strncpy writes no zero when the description fills the buffer, so the last byte is set here.
    out[size - 1] = 0;
  }
  return 0;
}
