// Copy and cut: the request only queues a job; the job, run from task 3,
// produces the data kinds into an exchange block, offers every format of
// the copy list that applies, clears what a cut removes and leaves the copy
// mark behind.
#include <win/dialogs.h>
#include <win/kernel.h>

#include <cstring>
#include <new>

#include "addinhost.h"
#include "celladdr.h"
#include "chartpaste.h"
#include "chartui.h"
#include "drawobj.h"
#include "objlist.h"
#include "events.h"
#include "exchange.h"
#include "filehandle.h"
#include "fileopen.h"
#include "filesave.h"
#include "hs_exchange.h"
#include "mbcs.h"
#include "openfile.h"
#include "pathobj.h"
#include "ritext.h"
#include "hostgate.h"
#include "shell.h"
#include "sheetdisp.h"
#include "toolsbind.h"
#include "view.h"
#include "wkscipher.h"
#include "wksformat.h"
#include "wksrecord.h"
#include "wkssave.h"
#include "ddeserver.h"
#include "links.h"
#include "xchg_internal.h"

namespace {

// Carries a copy or cut from the request to the clipboard. ClipRequestQueue and ObjectCopyQueue
// settle the format, the options and the mask of data kinds and store them in a job; CopyJobRun
// later trims the range and calls CopyToClipboard, which has ExchangeProduce write the block and
// then offers the formats made from it. Clearing for a cut comes only after the clipboard step has
// succeeded. The worksheet producer borrows the file layer's global output state, which
// FileOutputKept saves and restores. The block belongs to CopyToClipboard until the clipboard
// accepts it.
constexpr uint16_t kTextOlderExt = 3329, kTextDefaultExt = 3331;
constexpr uint16_t kTextLinkApp = 4064, kTextOwnerApp = 4057, kTextCopyApp = 4055, kTextCutApp = 4056;
constexpr uint16_t kTextObjectItem = 3391, kTextQueryItem = 11356;
// The size a block part starts with when its length isn't known beforehand. The memory image in
// ProduceWorksheet uses it as its limit too, so both must agree.
constexpr uint32_t kFirstSubBlock = 1024;
constexpr int kLinkTextSize = 512;
constexpr int kNameTextMax = 157;
// The embedded objects of the tools manager a copy takes (embedded and
// linked), the drawing layer's action telling an add-in's object, and its
// command that deletes the selection.
constexpr uint16_t kEmbedKinds = 3, kActionAddinObject = 7, kDrawDeleteSelection = 307;
// Compared with strcmp against the registered record's name, so it must match that name letter for
// letter, case included.
constexpr char kGraphFormatName[] = "TarsoVLXGraph";
constexpr uint8_t kAllRelative = 0x3F;   // the item names its cells without '$'


#pragma pack(push, 1)
// Packed, as hooks receive its address. The handle field points at the caller's block variable,
// and result is filled in only before the closing event.
struct CopyEventArgs {
  int32_t result;
  const RangeDesc* range;
  uint16_t* handle;
  uint16_t format;
};
struct KindEventArgs {
  int32_t result;
  const RangeDesc* range;
  uint16_t code;
};
#pragma pack(pop)

// Falls back to the single cell under the cell pointer when the range isn't a plain one, so the
// producers always have a start and an end.
RangeDesc rangeOrPointer(const RangeDesc* range) {
  RangeDesc r;
  if (RangeIsPlain(range)) return *range;
  const CellAddr p = CellPointerAddress();
  MakeRangeDesc(&r, p, p);
  return r;
}

// Null comes back both for a null text and for lack of memory, so the caller has to look at its
// own argument to tell them apart. The copy is freed with delete[].
char* dupText(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

// An explicit range wins over whatever is selected in the drawing layer; a selection of any other
// kind counts as a range.
uint16_t drawingKind(int explicitRange) {
  if (explicitRange) return kSelRange;
  const int k = DrawSelectionKind(CurrentSheet());
  return k == kSelChart || k == kSelObjects || k == kSelQuery ? uint16_t(k) : uint16_t(kSelRange);
}

int queueCopyJob(const RangeDesc* range, const RangeDesc* replacing, const char* formatName, uint16_t format,
                 uint16_t extra, uint16_t clearFlags, uint16_t options, uint16_t kind, uint32_t mask) {
  // The job runs after the caller has returned, so it gets its own copies of the range and the
  // name.
  ExchangeJob* job = ExchangeJobNew();
  if (job == nullptr) return kXmsgNoMemory;
  job->kind = kJobCopy;
  job->range = *range;
  if (replacing) job->replacing = new (std::nothrow) RangeDesc(*replacing);
  job->formatName = dupText(formatName);
  // A null copy is an error only where there was something to copy. The half-filled job is dropped
  // here and never reaches the queue.
  if ((formatName && !job->formatName) || (replacing && !job->replacing)) {
    ExchangeJobDrop(job);
    return kXmsgNoMemory;
  }
  job->format = format;
  job->extra = extra;
  job->clearFlags = clearFlags;
  job->options = options;
  job->selectionKind = kind;
  job->kindMask = mask;
  // Clear flags are what makes a copy a cut: 2 from here on means cut, 1 means copy.
  job->copyMode = clearFlags ? 2 : 1;
  ExchangeJobQueue(job);
  return 0;
}

int produceKind(uint16_t code, const RangeDesc* range, uint16_t pictureOptions) {
  (void)pictureOptions;
  switch (code) {
    case kKindSourceRef: return ProduceSourceRef(range);
    case kKindQueryData: return 0;  // the query assistant is not part of this program
    case kKindWorksheet:
    case kKindOlderWorksheet: return ProduceWorksheet(code, range);
    case kKindRangePicture:
    case kKindGraphPicture: {
      // A range picture fails silently (the formats made from it are then
      // not rendered); the chart's picture reports its failure.
      const bool chart = code == kKindGraphPicture;
      if (ExchangeBlockBegin(code, kFirstSubBlock) == nullptr) return chart ? kXmsgNoMemory : 0;
      uint32_t length = 0;
      int e = ExchangePictureRecord(code, range, &length);
      // The length is known only once the picture has been recorded, so the part is opened at 1024
      // bytes and set to the real length here.
      if (e == 0 && ExchangeBlockGrow(code, length) == nullptr) e = kXmsgNoMemory;
      ExchangeBlockEnd(code, e == 0 || chart ? 1 : 0);
      return chart ? e : 0;
    }
    default: return 0;  // an add-in's kind: its hook of event 688 writes it
  }
}

// The text of one link format into out (kLinkTextSize bytes); its length
// with the closing NULs, 0 when the file has no name and no text is made.
uint16_t linkText(const RangeDesc* range, uint16_t format, uint16_t kind, uint16_t copyMode, char* out) {
  // Builds application, topic and item, each closed by a NUL, with one more NUL at the end. With
  // lengths 4, 8 and 5 the link format takes 4+1+8+1+5+2 = 21 bytes. The owner format leaves out
  // the item: 4+1+8+1+2 = 16. The display text has a space after the application and no NUL before
  // the item: 4+1+8+5+2 = 20.
  const int16_t file = FileBySheet(int(CellAddrSheet(range->start)));
  const bool embedded = OleEmbeddedDocumentIs(file) != 0;
  const bool display = format == kCfDisplayText;
  uint16_t appText;
  if (format == g_exchangeFormats.link) appText = kTextLinkApp;
  else if (format == g_exchangeFormats.objectLink) appText = embedded ? kTextLinkApp : kTextOwnerApp;
  else if (format == g_exchangeFormats.ownerLink) appText = kTextOwnerApp;
  else appText = copyMode == 2 ? kTextCutApp : kTextCopyApp;
  char app[96] = "", ansi[96] = "";
  MessageText(appText, app, sizeof app);
  TextMbcsToAnsi(app, ansi, 81);
  char* p = out;
  // Keeps two bytes free for the closing NULs; longer texts are cut off.
  const char* limit = out + kLinkTextSize - 2;
  auto put = [&](const char* s) {
    while (*s && p < limit) *p++ = *s++;
  };
  put(ansi);
  *p++ = display ? ' ' : 0;
  char topic[kNameTextMax + 8] = "";
  // A link to a document without a name could not be followed, so no text is made. The display
  // text is only for reading and takes a substitute from the messages.
  const int unnamed = ExchangeDocName(file, topic, kNameTextMax + 1, 0, 0, display ? 1 : 0);
  if (unnamed && !display) return 0;
  if (unnamed && display) {
    MessageText(3387, topic, sizeof topic);
  }
  put(topic);
  if (!display) *p++ = 0;
  if (format != g_exchangeFormats.ownerLink) {
    char item[kLinkTextSize] = "";
    if (kind == kSelRange) {
      char* c = item;
      // The conversion moves c to the end of the text but the closing NUL is written here; the
      // limit passed leaves a byte for it.
      RangeAddrsToText(kAllRelative, range->start, range->end, range->start, 1, &c, item + sizeof item - 1, 0);
      *c = 0;
    } else if (kind == kSelChart || kind == kSelObjects) {
      if (!display) MessageText(kTextObjectItem, item, sizeof item);
      if (const char* name = FirstSelectedObjectName()) std::strncat(item, name, sizeof item - std::strlen(item) - 1);
    } else if (!display) {
      MessageText(kTextQueryItem, item, sizeof item);
    }
    put(item);
  }
  *p++ = 0;
  *p++ = 0;
  return uint16_t(p - out);
}

}  // namespace

// Outlives the job: it says whether the latest copy request took a tools manager object and
// whether that was an add-in's. Both queueing functions clear these bits before deciding anew.
uint16_t g_objectCopyFlags = 0;

// ---------------------------------------------------------------- producers

int ProduceSourceRef(const RangeDesc* range) {
  // The part holds the start address in bytes 0 to 3, the end address in 4 to 7, then the path
  // with its NUL. A path of 12 characters makes 21 bytes, the 9 + n asked for below.
  const RangeDesc r = rangeOrPointer(range);
  char path[kNameTextMax + 1] = "";
  FileNameText(FileBySheet(int(CellAddrSheet(r.start))), 0, 0, path, sizeof path);
  const uint32_t n = uint32_t(std::strlen(path));
  auto* data = static_cast<uint8_t*>(ExchangeBlockBegin(kKindSourceRef, 9 + n));
  if (data == nullptr) return kXmsgNoMemory;
  const CellAddr s = r.start, e = r.end;
  std::memcpy(data, &s, 4);
  std::memcpy(data + 4, &e, 4);
  std::memcpy(data + 8, path, n + 1);
  return ExchangeBlockEnd(kKindSourceRef, 1);
}

// Writes the range as a worksheet file into the block part by running the normal file writer on a
// memory image. Failure of the older kind is reported as 0, so that ExchangeProduce goes on with
// the other kinds.
int ProduceWorksheet(uint16_t code, const RangeDesc* range) {
  const bool older = code == kKindOlderWorksheet;
  const RangeDesc r = rangeOrPointer(range);
  const int first = int(CellAddrSheet(r.start)), last = int(CellAddrSheet(r.end));
  const int16_t file = FileBySheet(first);
  auto* data = static_cast<uint8_t*>(ExchangeBlockBegin(code, kFirstSubBlock));
  if (data == nullptr) return older ? 0 : kXmsgNoMemory;

  // The file layer's output state, kept and put back whatever happens.
  const FileOutputKept kept;

  int result = 0;
  if (older) {
    result = kXmsgNoMemory;  // the older kind's range writer is not part of this program
  } else if ((result = WksSaveStateForFile(file, kWksKindPlain)) == 0) {
    g_wksSave.first = r.start;
    g_wksSave.last = r.end;
    g_wksSave.firstSheet = uint16_t(first);
    g_wksSave.lastSheet = uint16_t(last);
    // Both ends count: sheets 2 to 4 make 3.
    g_wksSave.sheetCount = uint16_t(last - first + 1);
    g_wksSave.fullFormulas = 1;
    g_wksSave.extract = 1;
    // The styles and fonts the range uses are marked, so that the format
    // data written with the cells carries them.
    result = SaveFormatsPrepare(file);
  }
  if (result == 0 && !older) {
    // The image lies directly over the block part just opened, so the writer's output lands there
    // without a further copy.
    FileMemImage = MemImage{};
    FileMemImage.mode = 1;
    FileMemImage.limit = kFirstSubBlock;
    FileMemImage.base = data;
    g_exchangeImageAllocMode = code;
    char name[32] = "CLIP000.", ext[8] = "";
    MessageText(older ? kTextOlderExt : kTextDefaultExt, ext, sizeof ext);
    std::strncat(name, ext, sizeof name - std::strlen(name) - 1);
    // There is no real file behind this save: the handle is a closed one and the path is a made-up
    // name with the matching extension.
    FileHandleRec none;
    FileHandleSetClosed(&none);
    CurrentFileHandle = none;
    PathFromText(&CurrentFilePath, name);
    CurrentContainerForget();
    CurrentValuePosition = 0;
    WksPasswordClear();
    g_fileIoPendingMessage = 0;
    result = FileWriteBuffered(&none, WksSaveWalkEntry);
    // A missing document information part doesn't spoil the cells, so it counts as success.
    if (result == kMsgDocInfoNotStored) result = 0;
    // Cuts or extends the part to what was written. The end has to be read before this function
    // returns, because the kept state then replaces the image.
    if (result == 0 && ExchangeBlockGrow(code, FileMemImage.end) == nullptr) result = kXmsgNoMemory;
  }
  // Reached on success and failure alike, so a part that was begun is always ended; the flag tells
  // whether its contents are good.
  ExchangeBlockEnd(code, result == 0 ? 1 : 0);
  return older ? 0 : result;
}

// ---------------------------------------------------------------- the file layer's output state

struct FileOutputKept::State {
  MemImage image;
  uint16_t allocMode;
  WksSaveState save;
  uint16_t containerFlag;
  CurrentFileKept current;   // put back last, when the state goes
};

// Saves the globals on construction, and the destructor restores them, so every return path of the
// user is covered. It must be created before the first of those globals is changed.
FileOutputKept::FileOutputKept() : state_(new State) {
  State& k = *state_;
  k.image = FileMemImage;
  k.allocMode = g_exchangeImageAllocMode;
  k.save = g_wksSave;
  k.containerFlag = g_wksContainerFlag;
}

FileOutputKept::~FileOutputKept() {
  const State& k = *state_;
  // The image alone can be left as the writer made it, when keepImage_ is set; the rest is always
  // restored.
  if (!keepImage_) FileMemImage = k.image;
  g_exchangeImageAllocMode = k.allocMode;
  g_wksSave = k.save;
  g_wksContainerFlag = k.containerFlag;
  // Destroys the State and with it its CurrentFileKept member, so this must follow the assignments
  // above.
  delete state_;
}

int ExchangeProduce(uint16_t pictureOptions, uint32_t kindMask, uint16_t* handle, const RangeDesc* range) {
  // The flag marks that production is under way and is taken off again on every path, as the loop
  // ends with break and not return.
  g_exchangeFlags = uint16_t(g_exchangeFlags | kXsProduction);
  ExchangeWriterReset();
  int result = 0;
  uint32_t mask = kindMask;
  for (uint16_t code = DataKindMaskPop(&mask); code != 0; code = DataKindMaskPop(&mask)) {
    KindEventArgs args{0, range, code};
    // An answer of 0 leaves the kind to the built-in producer, 1 means that the hook has written
    // it, and any other value is an error.
    int r = RaiseEvent(kEventKind, &args);
    if (r == 0) r = produceKind(code, range, pictureOptions);
    else if (r == 1) r = 0;
    args.result = r;
    // The closing event can replace the result; a nonzero one stops the remaining kinds.
    r = RaiseEventAfter(kEventKind, r, &args);
    if (r != 0) {
      result = r;
      break;
    }
  }
  // Raised even after a failure, but an earlier error is not replaced. Here too 1 counts as
  // success. The handle is then handed over whatever the result, so the caller must free it on
  // failure as well.
  const int done = RaiseEvent(kEventKindsDone, range);
  if (result == 0 && done != 1) result = done;
  *handle = ExchangeWriterHandle();
  // Comes after the handle has been read, since the reset prepares the writer for the next block.
  ExchangeWriterReset();
  g_exchangeFlags = uint16_t(g_exchangeFlags & ~kXsProduction);
  return result;
}

// ---------------------------------------------------------------- link texts and rendering

int LinkFormatBuild(RenderContext* context, uint16_t format, uint16_t selectionKind, uint16_t copyMode, char* dest,
                    uint16_t* length) {
  // With dest the text goes into the caller's buffer, which must hold 512 bytes; without it the
  // text goes on the open clipboard. A range that isn't plain gives 0 and leaves the length unset.
  if (context == nullptr || !RangeIsPlain(context->range)) return 0;
  char text[kLinkTextSize + 8];
  const uint16_t n = linkText(context->range, format, selectionKind, copyMode, text);
  if (length) *length = n;
  // No text is not an error: the format is simply not offered.
  if (n == 0) return 0;
  if (dest) {
    std::memcpy(dest, text, n);
    return 0;
  }
  MemoryOps* ops = context->memory;
  void* p = ops ? ops->alloc(ops, n) : nullptr;
  if (p == nullptr) return kXmsgNoMemory;
  std::memcpy(p, text, n);
  // After the detach the memory is this function's to deal with: the clipboard owns it once
  // accepted, otherwise it is freed here.
  const uint16_t h = ops->detach(ops);
  if (!SetClipboardData(format, h)) {
    GlobalFree(h);
    return kXmsgNoMemory;
  }
  return 0;
}

// Renders one format of the copy list at once and puts it on the clipboard, which must be open.
// Without a block the routine gets a null pointer and length 0.
int ClipRenderNow(uint16_t format, uint16_t block, RenderContext* context) {
  const uint8_t* p = nullptr;
  if (block) {
    p = static_cast<const uint8_t*>(GlobalLock(block));
    if (p == nullptr) return kXmsgNoMemory;
  }
  ClipFormatReg* record = ClipFormatFind(format, kCopyList);
  int result = kXmsgUnknownFormat;
  // The native anchor has no routine, so asking for it here ends as an unknown format.
  if (record && record->routine) {
    context->block = p;
    context->blockLength = block ? static_cast<uint32_t>(GlobalSize(block)) : 0;
    context->produced = 0;
    result = record->routine(context, format);
    // A routine may succeed without producing anything; then nothing is set and no error arises.
    if (result == 0 && context->produced && !SetClipboardData(format, context->produced)) {
      GlobalFree(context->produced);
      result = kXmsgNoMemory;
    }
    // The pointer is valid only while the block is locked, so it is taken out of the context
    // before the unlock.
    context->block = nullptr;
  }
  if (block) GlobalUnlock(block);
  return result;
}

// ---------------------------------------------------------------- the clipboard step

int CopyToClipboard(const RangeDesc* range, uint16_t format, uint32_t kindMask, int singleFormat,
                    uint16_t selectionKind, uint16_t copyMode) {
  // A cut offers no link, since its source is about to be cleared, and neither does a selection of
  // objects; a chart may be linked.
  const bool linkAllowed = copyMode != 2 && selectionKind != kSelObjects;
  const bool objectSel = selectionKind == kSelChart || selectionKind == kSelObjects;
  ClipFormatReg* formatRecord = ClipFormatFind(format, kCopyList);
  uint16_t block = 0;
  bool handed = false;
  CopyEventArgs args{0, range, &block, format};
  int result = formatRecord ? 0 : kXmsgUnknownFormat;
  if (result == 0) result = ExchangeProduce(objectSel ? kOptDrawing : 0, kindMask, &block, range);
  if (result == 0) {
    // Raised once the block exists but before the clipboard is touched. An answer of 1 means that
    // the hook has done the copy: the clipboard step is skipped and the result is 0.
    const int before = RaiseEvent(kEventCopy, &args);
    if (before == 1) {
      result = 0;
      goto after;
    }
    result = before;
  }
  // A single format that can't be made from the produced kinds fails here, before the clipboard is
  // emptied.
  if (result == 0 && singleFormat && format != g_exchangeFormats.native &&
      ExchangeBlockHasKinds(formatRecord, block) != 0)
    result = kXmsgNoMemory;
  if (result == 0) {
    // Opened only now, so a failed production leaves the earlier clipboard contents in place.
    if (!XchgClipOpenEmpty()) {
      result = kXmsgClipboardBusy;
      goto after;
    }
    CopyMarkClear(CopyMarkRecord()->file, -1);
    MemoryOps ops;
    MemoryOpsPlain(&ops);
    RenderContext context{range, &ops, nullptr, 0, 0};
    // Emptying the clipboard has released the data it owned, so a cached handle from an earlier
    // copy must not be used again.
    ExchangeCacheSet(0);
    if (singleFormat && format != g_exchangeFormats.native) {
      result = ClipRenderNow(format, block, &context);
    } else {
      // Once accepted, the block belongs to the clipboard and must not be freed here. It is still
      // read below for the other formats, which is allowed while the clipboard is open.
      if (block && SetClipboardData(format, block)) handed = true;
      if (!singleFormat) {
        const int16_t file = FileBySheet(int(CellAddrSheet(range->start)));
        const bool embedded = OleEmbeddedDocumentIs(file) != 0;
        const bool opened = FileOpenedWithParameter(file) != 0;
        if (handed) ExchangeCacheSet(block);
        char probe[kNameTextMax + 8];
        const bool named = ExchangeDocName(file, probe, sizeof probe, 0, 0, 0) == 0;
        const bool manyObjects = objectSel && SelectedObjectCount(CurrentSheet(), 0) > 1;
        if (!manyObjects && !opened && named) {
          // A handle of 0 promises the format: Windows asks for the data when a program wants it.
          SetClipboardData(g_exchangeFormats.oleNative, 0);
          if (int e = LinkFormatBuild(&context, g_exchangeFormats.ownerLink, selectionKind, copyMode, nullptr, nullptr))
            result = e;
        }
        // Starts behind the anchor, whose native format is already set. Windows lists formats in
        // the order they were set, so the list's priorities decide what a pasting program sees
        // first.
        for (ClipFormatReg* r = ClipFormatListHead(kCopyList)->next; r && result == 0; r = r->next) {
          const bool picture = (r->flags & kClipPicture) != 0;
          // Other formats need their kinds in the block. Pictures are let through without them,
          // because ClipRequestQueue leaves their kinds out of an ordinary range copy.
          if (!picture && ExchangeBlockHasKinds(r, block) != 0) continue;
          if (r->name && std::strcmp(r->name, kGraphFormatName) == 0 && selectionKind != kSelChart) continue;
          if (objectSel && !picture) continue;
          if (r->flags & kClipDelayed) {
            // A promised picture would be drawn after the cut has cleared the cells, so it isn't
            // offered.
            if (picture && (selectionKind == kSelRange || selectionKind == kSelQuery) && copyMode == 2) continue;
            SetClipboardData(r->format, 0);
          } else {
            result = ClipRenderNow(r->format, block, &context);
          }
        }
        if (result == 0 && linkAllowed && !embedded) {
          result = LinkFormatBuild(&context, g_exchangeFormats.link, selectionKind, copyMode, nullptr, nullptr);
          if (result == 0)
            result = LinkFormatBuild(&context, g_exchangeFormats.objectLink, selectionKind, copyMode, nullptr, nullptr);
        }
      }
    }
    if (result == 0) result = LinkFormatBuild(&context, kCfDisplayText, selectionKind, copyMode, nullptr, nullptr);
    ops.free(&ops);
    XchgClipClose();
  }
after:
  // Every path ends here, including an unknown format and a busy clipboard, so the closing event
  // always runs and may change the result.
  args.result = result;
  result = RaiseEventAfter(kEventCopy, result, &args);
  // Frees the block unless the clipboard has taken it, and then forgets the cached handle if it
  // named the same block.
  if (!handed && block) GlobalFree(block);
  if (!handed && ExchangeCacheHandle() == block) ExchangeCacheSet(0);
  return result;
}

// ---------------------------------------------------------------- requests and jobs

int ClipRequestQueue(ClipRequest* request) {
  // Sorts requests by mode: 2 is an object copy, 1, 3 and 4 are pastes, 0 is the copy or cut
  // handled below, and others are refused.
  if (request == nullptr || !RangeIsPlain(&request->range)) return kXmsgNoMemory;
  if (request->mode == 2)
    return ObjectCopyQueue(request->explicitRange, &request->range, request->formatName, request->clearFlags,
                           request->options, request->extra);
  if (request->mode == 1 || request->mode == 3 || request->mode == 4) return PasteRequestQueue(request);
  if (request->mode != 0) return kXmsgUnknownFormat;
  uint16_t format = g_exchangeFormats.native;
  uint16_t kind = drawingKind(request->explicitRange);
  // A query table's copy is taken as a plain range: no query assistant here.
  if (kind == kSelQuery) kind = kSelRange;
  uint16_t clearFlags = request->clearFlags;
  // Cutting objects deletes the selection whatever flags were passed. A cut of cells is refused
  // when the first cell of a link's destination lies in the range.
  if (clearFlags) {
    if (kind == kSelChart || kind == kSelObjects) clearFlags = kClearSelectedObjects;
    else if (LinkDestFirstCellIn(&request->range)) return kXmsgCutLinkDest;
  }
  g_objectCopyFlags = uint16_t(g_objectCopyFlags & ~(kOptToolsObject | kOptObjectAction));
  // These two bits are for ObjectCopyQueue alone to set, so any that come in with the request are
  // dropped.
  uint16_t options = uint16_t(request->options & ~(kOptToolsObject | kOptObjectAction));
  if (kind == kSelChart || kind == kSelObjects)
    return ObjectCopyQueue(request->explicitRange, &request->range, request->formatName, clearFlags, options,
                           request->extra);
  uint32_t mask = 0;
  if (request->formatName) {
    if (int e = ClipFormatByName(request->formatName, &format, kCopyList)) return e;
    ClipFormatReg* r = ClipFormatFind(format, kCopyList);
    // A named format needs only its own kinds; one without a kinds list, such as Text, leaves the
    // mask empty.
    if (r && r->route == kRouteBlock) mask |= DataKindListToMask(r->kinds);
  } else {
    // Starts at the anchor, so the native kinds are included. Picture formats add nothing of their
    // own here.
    for (ClipFormatReg* r = ClipFormatListHead(kCopyList); r; r = r->next)
      if (r->route == kRouteBlock && !(r->flags & kClipPicture)) mask |= DataKindListToMask(r->kinds);
  }
  return queueCopyJob(&request->range, nullptr, request->formatName, format, request->extra, clearFlags, options,
                      kind, mask);
}

int ObjectCopyQueue(int explicitRange, const RangeDesc* range, const char* formatName, uint16_t clearFlags,
                    uint16_t options, uint16_t extra) {
  // Queues the copy of a drawing selection by one of two ways: an embedded object is left to the
  // tools manager, with no data kinds, and other selections are produced through the exchange
  // block.
  const uint16_t kind = drawingKind(explicitRange);
  uint16_t format = g_exchangeFormats.native;
  uint32_t mask = 0;
  g_objectCopyFlags = uint16_t(g_objectCopyFlags & ~(kOptToolsObject | kOptObjectAction));
  options = uint16_t(options & ~(kOptToolsObject | kOptObjectAction));
  int exact = 0;
  if (const uint32_t object = SelectedEmbedObjectFind(0, kEmbedKinds, &exact)) {
    // The tools manager puts the object on the clipboard itself: no data
    // kinds. Whether the object is an add-in's is kept for its paste.
    options = uint16_t(options | kOptToolsObject);
    g_objectCopyFlags = uint16_t(g_objectCopyFlags | kOptToolsObject);
    if (EmbedObjectAction(kActionAddinObject, object)) {
      g_objectCopyFlags = uint16_t(g_objectCopyFlags | kOptObjectAction);
      options = uint16_t(options | kOptObjectAction);
    }
    return queueCopyJob(range, nullptr, formatName, format, extra, clearFlags, options, kind, 0);
  }
  const uint32_t layer = DrawLayerEditState(CurrentSheet());
  if (formatName) {
    if (int e = ClipFormatByName(formatName, &format, kCopyList)) return e;
    ClipFormatReg* r = ClipFormatFind(format, kCopyList);
    if (format == g_exchangeFormats.native) {
      if (layer & 128) options = uint16_t(options | kOptDrawing);
    } else {
      // Only picture formats can show a drawing selection, so any other named format is refused.
      if ((layer & 128) || r == nullptr || !(r->flags & kClipPicture)) return kXmsgObjectCopy;
      if (r->route == kRouteBlock) mask |= DataKindListToMask(r->kinds);
    }
  } else {
    mask |= DataKindListToMask(ClipFormatListHead(kCopyList)->kinds);
    if (!(layer & 128))
      for (ClipFormatReg* r = ClipFormatListHead(kCopyList); r; r = r->next)
        if (r->route == kRouteBlock) mask |= DataKindListToMask(r->kinds);
    // CopyJobRun takes this option as a single-format copy, so of the data formats only the native
    // one is set.
    options = uint16_t(options | kOptDrawing);
  }
  const uint32_t kinds2to4 = (1u << 1) | (1u << 2) | (1u << 3);
  // Removes numbers 2 to 4, then adds the two kinds an object copy needs: a mask of 0x3F becomes
  // 0x31 first. Adding them afterwards makes sure that they are present.
  mask &= ~kinds2to4;
  DataKindMaskAdd(&mask, kKindSourceRef);
  DataKindMaskAdd(&mask, kKindGraphPicture);
  return queueCopyJob(range, nullptr, formatName, format, extra, clearFlags, options, kind, mask);
}

// An embedded object's copy: the tools manager puts it on the clipboard,
// and the copy mark remembers it.
int embeddedObjectCopy(ExchangeJob* job, const RangeDesc* range) {
  // Looked up again because the selection may have changed since the job was queued; no object
  // gives the message below.
  int exact = 0;
  const uint32_t object = SelectedEmbedObjectFind(0, kEmbedKinds, &exact);
  int copied;
  {
    const int suspended = ExchangeUndoSuspend(0);
    copied = object != 0 && ToolsObjectCopy(object) != 0;
    // Resumes undo only if this call suspended it, so an outer suspension stays in force.
    if (suspended) ExchangeUndoResume();
  }
  if (!copied) return kXmsgObjectCopy;
  if (job->options & kOptObjectAction) {
    struct {
      int32_t result;
      uint32_t object;
    } args{0, object};
    if (int e = RaiseEventAfter(kEventObjectCopied, 0, &args)) return e;
  }
  if (int e = CopyMarkSet(range, job->copyMode, job->selectionKind)) return e;
  // The cut deletes the selection last, after the copy and the mark have succeeded, so a failure
  // loses nothing.
  if (job->copyMode == 2) DrawLayerCommand(kDrawDeleteSelection, 0);
  ClipMarkSet(1);
  return 0;
}

int CopyJobRun(ExchangeJob* job) {
  const int singleFormat = job->formatName != nullptr || (job->options & kOptDrawing) != 0;
  RangeDesc range = job->replacing ? *job->replacing : job->range;
  CopyMark* mark = CopyMarkRecord();
  // A trimmed flag left by an earlier copy must not be taken for this one's.
  mark->flags = uint16_t(mark->flags & ~kMarkTrimmed);
  if (job->selectionKind == kSelRange) {
    RangeDesc trimmed;
    // The trimmed range replaces the requested one for all later steps: the copy, the clearing and
    // the mark.
    CopyRangeTrim(&range, &trimmed, 1, 1);
    range = trimmed;
  }
  if (job->options & kOptToolsObject) {
    const int e = embeddedObjectCopy(job, &range);
    delete[] job->formatName;
    // Set to null after the delete so that the name can't be freed again with the job.
    job->formatName = nullptr;
    return e;
  }
  // Asked before the clipboard is touched, so a cut that isn't allowed leaves its contents alone.
  int result = ClearFlagsCheck(job->clearFlags, &range);
  if (result == 0) {
    {
      // Lives only for the inner block, so undo is active again when the cells of a cut are
      // cleared below.
      UndoSuspended off;
      result = CopyToClipboard(&range, job->format, job->kindMask, singleFormat, job->selectionKind, job->copyMode);
    }
    if (result == 0 && job->clearFlags) {
      result = RangeClearByFlags(&range, job->clearFlags);
      if (job->copyMode == 2) XchgRangeRedraw(&range);
    }
  }
  // Only a copy in the native format leaves a mark; one in a named foreign format does not.
  if (result == 0 && job->format == g_exchangeFormats.native) {
    result = CopyMarkSet(&range, job->copyMode, job->selectionKind);
    if (result == 0 && (job->copyMode == 1 || job->copyMode == 2)) {
      ClipMarkSet(1);
      if (job->options & kOptDrawing) mark->flags = uint16_t(mark->flags | kMarkOneFormat);
    }
  }
  delete[] job->formatName;
  job->formatName = nullptr;
  return result;
}

// ---------------------------------------------------------------- start-up

void XchgStartupInstall() {
  // The routines add-ins reach through the service gate.
  const HostServiceRow services[] = {
      {hs::kClipFormatRegister, HostService<&ClipFormatRegister>},
      {hs::kClipFormatUnregister, HostService<&ClipFormatUnregister>},
      {hs::kClipFormatListHead, HostService<&ClipFormatListHead>},
      {hs::kExchangeCacheHandle, HostService<&ExchangeCacheHandle>},
      {hs::kExchangeBlockBegin, HostService<&ExchangeBlockBegin>},
      {hs::kExchangeBlockGrow, HostService<&ExchangeBlockGrow>},
      {hs::kExchangeBlockEnd, HostService<&ExchangeBlockEnd>},
      {hs::kExchangeBlockFind, HostService<&ExchangeBlockFind>},
      {hs::kExchangeLinksWalk, HostService<&ExchangeLinksWalk>},
  };
  HostServicesRegister(services);
  // Jobs queued above are run from this task, and their kind picks the routine from those set
  // below, so a new job kind needs its own entry here.
  TaskSet(kTaskLinks, ExchangeJobsRun);
  ExchangeJobRoutineSet(kJobCopy, CopyJobRun);
  ExchangeJobRoutineSet(kJobClear, ClearJobRun);
  ExchangeJobRoutineSet(kJobPaste, PasteJobRun);
  ClipErrorJobInstall();
  CopyMarkUndoInstall();
  LinksUndoInstall();
  DdeServerInstall();
  DdeClientInstall();
}
