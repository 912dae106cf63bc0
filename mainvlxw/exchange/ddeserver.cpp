// The program as a DDE server. Each conversation has a hidden window of its
// own; a message is served only when it comes from the client window the
// conversation was opened with, so that no other window can speak in its
// name. Data for requests and hot links is made later by the exchange job
// queue, never inside the window procedure.
#include "ddeserver.h"

#include <win/dde.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "chartpaste.h"
#include "command.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange.h"
#include "hostgate.h"
#include "hs_exchange.h"
#include "launch.h"
#include "links.h"
#include "mbcs.h"
#include "namedict.h"
#include "nameitem.h"
#include "objlist.h"
#include "openfile.h"
#include "recalc.h"
#include "ritext.h"
#include "settings.h"
#include "sheetdisp.h"
#include "shell.h"
#include "tasks.h"
#include "view.h"
#include "wincontext.h"
#include "wksread.h"
#include "xchg_internal.h"

// The one execute whose macro text is being read. A server window other than 0 means one is
// pending; onExecute fills the record, and executeEnded, onTerminate and onDestroy acknowledge the
// command and zero it, so a command is not answered twice.
DdePendingExecute g_ddePendingExecute = {0, 0, 0};

namespace {

constexpr uint16_t kTextServiceName = 4064, kTextChartItem = 3391, kTextQueryItem = 11356;
constexpr uint16_t kTextSysFirst = 9988, kTextSysLast = 9993;
constexpr uint16_t kTextSysItems = 9988, kTextSysTopics = 9989, kTextSysFormats = 9990, kTextSysNames = 9991,
                   kTextSysSelection = 9992, kTextSysStatus = 9993;
constexpr uint16_t kTextBusy = 10015, kTextReady = 10016;
constexpr const char kSystemTopic[] = "System";
constexpr int kTopicMax = 158, kItemNameMax = 512, kItemParsedMax = 256;
constexpr size_t kKeywordMax = 10, kMacroLineMax = 513;
constexpr size_t kFormatsTextMax = 989;
// Job kinds are the keys under which DdeServerInstall registers the routines below, so a number
// changed here moves both the queued jobs and their routine together.
constexpr uint16_t kJobPoke = 5, kJobSend = 6, kJobFilePaste = 7, kJobFilePasteAlt = 8, kJobOleDeferred = 10,
                   kJobOleMoved = 12;
constexpr uint16_t kSendRequest = 0, kSendAdvise = 1;
constexpr uint16_t kPasteAllOptions = 31, kPasteModeMemory = 1, kPasteModeHandle = 8;
constexpr UINT kShareFlags = GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT;
// A DDE data block begins with a two-byte flag word and a two-byte format; the payload starts at
// offset 4.
constexpr uint16_t kDataHead = 4;

// Head of the conversation list, newest first. DdeServerInitiate links a conversation in once its
// window exists, and convFree takes it out.
DdeServerConv* g_conversations = nullptr;
DdeSettings g_settings;
bool g_settingsRead = false;

// A text that cannot be found becomes an empty string, so callers compare and join without a null
// test.
std::string textOf(uint16_t n) {
  const char* t = TextById(n);
  return t ? t : "";
}

bool sameNoCase(const char* a, const char* b) { return StrCompareNoCase(a ? a : "", b ? b : "") == 0; }

// The buffer is zero-filled and one byte longer than max, so atom 0 or a failed lookup gives an
// empty string.
std::string atomText(ATOM atom, int max) {
  std::vector<char> buffer(size_t(max) + 1, 0);
  if (atom) GlobalGetAtomName(atom, buffer.data(), max + 1);
  return buffer.data();
}

// Null means the window has no conversation, which is also the case while CreateWindow is still
// running in DdeServerInitiate, before the new record is linked.
DdeServerConv* convOf(HWND server) {
  for (DdeServerConv* c = g_conversations; c; c = c->next)
    if (c->serverWindow == server) return c;
  return nullptr;
}

// File -1 marks the System topic, the value topicFile returns for it; any code that goes on to use
// c->file as a file id has to rule this out first.
bool isSystem(const DdeServerConv* c) { return c->file == -1; }

bool copyListFormat(uint16_t format) { return format != 0 && ClipFormatFind(format, kCopyList) != nullptr; }
bool pasteListFormat(uint16_t format) { return format != 0 && ClipFormatFind(format, kPasteList) != nullptr; }
bool handleFormat(uint16_t format) { return format == kCfBitmap || format == kCfMetafilePict || format == kCfDib; }

// The result of the post is dropped here. Data blocks go through postData instead, because a block
// that was not delivered must be freed.
void post(HWND to, UINT msg, HWND from, uint16_t low, uint16_t high) {
  PostMessage(to, msg, from, MAKELONG(low, high));
}

// The value is the item atom or the command handle of the message being answered. It goes back to
// the client with the acknowledgement, so the caller must not delete or free it afterwards.
void ack(DdeServerConv* c, uint16_t status, uint16_t value) {
  post(c->clientWindow, WM_DDE_ACK, c->serverWindow, status, value);
}

// ---------------------------------------------------------------- items

std::string itemPrefix(uint16_t text) { return textOf(text); }

// An empty prefix matches nothing. Without that test a prefix text that could not be found would
// turn every item into a chart item.
bool startsWithNoCase(const std::string& s, const std::string& prefix) {
  if (prefix.empty() || s.size() < prefix.size()) return false;
  return sameNoCase(s.substr(0, prefix.size()).c_str(), prefix.c_str());
}

// What an item's text came to. The range is filled for cells and charts alike; name is set only
// together with byName, and graph and chart only for a chart item.
struct ParsedItem {
  uint16_t kind = kItemRange;
  bool byName = false;
  RangeDesc range{};
  NameItemData* name = nullptr;  // the range name the item gives, or null
  uint16_t graph = 0;            // a chart item's graph id
  std::string chart;             // a chart item's chart name
};

bool pictureFormat(uint16_t format);

// The chart and server code a served chart's drawn object carries.
constexpr uint16_t kServerCode = 1;

// Turns the client's ANSI text into the program's multibyte text. If the conversion fails or
// yields nothing, the raw text is used, cut to 256 bytes.
std::string itemText(const char* text) {
  char converted[kItemParsedMax + 1];
  if (TextAnsiToMbcs(text, converted, sizeof converted) != 0 || converted[0] == 0) {
    std::strncpy(converted, text, sizeof converted - 1);
    converted[sizeof converted - 1] = 0;
  }
  return converted;
}

// The chart that a chart item's name names.
std::string chartNameOf(const char* itemName) {
  // itemDelete has only the item's original text left, so the chart name is cut out of it again,
  // by the same prefix rule that itemParse applied.
  const std::string s = itemText(itemName), prefix = itemPrefix(kTextChartItem);
  return startsWithNoCase(s, prefix) ? s.substr(prefix.size()) : std::string();
}

// A chart item: the named chart of the conversation's file, asked in a
// picture format and not withheld from serving by its chart.
int chartItemParse(const DdeServerConv* c, const std::string& name, uint16_t format, ParsedItem* out) {
  // A missing chart, one withheld from serving and a format that is no picture all get the same
  // answer, so the client cannot tell them apart. Nothing is written to out before every test has
  // passed.
  if (!pictureFormat(format) || name.empty()) return kXmsgUnknownFormat;
  RangeDesc range{};
  uint8_t kind = 0;
  const int graph = ChartFindByName(name.c_str(), c->file, &range, &kind);
  if (graph <= 0 || (ChartServeFlags(name.c_str(), c->file) & kChartNotServed)) return kXmsgUnknownFormat;
  out->kind = kItemGraphKind;
  out->graph = uint16_t(graph);
  out->chart = name;
  out->range = range;
  return 0;
}

// The item's text as a range of the conversation's file (or a chart of it,
// in a picture format); 0 or a message.
int itemParse(const DdeServerConv* c, const char* text, uint16_t flags, ParsedItem* out, uint16_t format = 0) {
  std::string s = itemText(text);
  char converted[kItemParsedMax + 1];
  std::strncpy(converted, s.c_str(), sizeof converted - 1);
  converted[sizeof converted - 1] = 0;
  const std::string chartPrefix = itemPrefix(kTextChartItem);
  // The chart prefix is tried before the address reader, so a text that begins with it is never
  // taken for a range name.
  if (startsWithNoCase(s, chartPrefix)) return chartItemParse(c, s.substr(chartPrefix.size()), format, out);
  // A query table is the data query assistant's, which serves no item here.
  if (startsWithNoCase(s, itemPrefix(kTextQueryItem))) return kXmsgUnknownFormat;
  const int sheet = FileFirstSheet(c->file);
  const char* cursor = converted;
  RangeDesc d{};
  void* value = nullptr;
  // The reader either fills d and returns its address, for a plain address, or returns a value of
  // its own, such as a named reference.
  if (TextToValue(&d, &cursor, sheet, &value, flags) != 0 || value == nullptr) return kXmsgUnknownFormat;
  if (value == &d) {
    out->range = d;
  } else {
    const uint8_t tag = ValueTag(value);
    // A value of its own is resolved to a range here. Only a range name sets byName, which later
    // decides whether the item follows that name or needs a hidden one.
    ArgRangeDesc(&out->range, value);
    if (tag == kRefRangeName) {
      out->byName = true;
      out->name = static_cast<NameItemData*>(value);
    }
  }
  // A value that does not resolve to a range, such as a name standing for something else, is
  // refused here.
  if (out->range.type != kRangeDescType) return kXmsgUnknownFormat;
  // The text may lead to a sheet of another open file. A conversation serves the file it was
  // opened on and no other, so such an item is refused.
  if (FileBySheet(int(CellAddrSheet(out->range.start))) != c->file) return kXmsgUnknownFormat;
  return 0;
}

// Ids are the global handles of the items' own blocks, so one search over all conversations is
// enough. When nothing is found convOut is left as it was.
DdeAdviseItem* itemById(uint16_t id, DdeServerConv** convOut = nullptr) {
  for (DdeServerConv* c = g_conversations; c; c = c->next)
    for (DdeAdviseItem* i = c->firstItem; i; i = i->next)
      if (i->id == id) {
        if (convOut) *convOut = c;
        return i;
      }
  return nullptr;
}

// The hidden name of an item given by address: character 25, "DDES" and the
// item id in hex.
void serverItemName(char out[10], uint16_t id) { LinkHiddenName(out, 'S', id); }

// The watch carries the item's id and not its pointer, so each firing looks the item up anew.
void watchFired(uintptr_t id, uintptr_t) { ServerItemChanged(uint16_t(id)); }

// Gives where the item's cells stand now, which may differ from item->registered after the sheet
// was edited. False for a chart, which has no reference, and for a reference that no longer
// resolves to a range.
bool itemRangeNow(const DdeAdviseItem* item, RangeDesc* out) {
  if (!item->range) return false;
  ArgRangeDesc(out, item->range);
  return out->type == kRangeDescType;
}

// Also used on an item whose set-up failed half way, so each part is undone only if it is there.
// The item is gone on return: a loop over the list must fetch next beforehand.
void itemDelete(DdeAdviseItem* item) {
  DdeServerConv* c = item->conv;
  for (DdeAdviseItem** p = &c->firstItem; *p; p = &(*p)->next)
    if (*p == item) {
      *p = item->next;
      break;
    }
  // The watch goes first, while the reference it was set on still exists.
  if (item->watch) RangeWatchRemove(item->watch);
  if (item->flags & kItemGraph) {
    // The chart is no longer served under this item.
    if (c->file >= 0 && FileIdExists(c->file))
      FileObjectAttrSet(c->file, chartNameOf(item->name).c_str(), kServerCode, 0);
  } else if (!(item->flags & kItemByName) && c->file >= 0 && FileIdExists(c->file)) {
    // Only an item given by address owns a hidden name. A range name the item was asked by belongs
    // to the workbook and stays defined.
    char name[10];
    serverItemName(name, item->id);
    NameItemData* hidden = nullptr;
    if (RangeNameFind(name, c->file, &hidden) && hidden) {
      UndoSuspended off;
      NameItemUndefine(hidden);
    }
  }
  delete[] item->name;
  // The id lives inside the block about to be released, so it is copied out before the unlock and
  // free.
  const uint16_t handle = item->id;
  GlobalUnlock(handle);
  GlobalFree(handle);
}

void itemsDeleteAll(DdeServerConv* c) {
  while (c->firstItem) itemDelete(c->firstItem);
}

// Links a new item in at the head of the list. Null means nothing was kept: block and name are
// given back on every failing path.
DdeAdviseItem* itemCreate(DdeServerConv* c, const std::string& name, uint16_t format, uint16_t options) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DdeAdviseItem));
  if (!h) return nullptr;
  // The block stays locked for the item's whole life, so its address can be kept in the list while
  // the handle serves as its 16-bit id. itemDelete does the unlock.
  auto* item = static_cast<DdeAdviseItem*>(GlobalLock(h));
  if (!item) {
    GlobalFree(h);
    return nullptr;
  }
  // The zeroed memory becomes a real object here, which gives the members their declared defaults.
  new (item) DdeAdviseItem{};
  item->conv = c;
  item->id = h;
  item->format = format;
  item->name = new (std::nothrow) char[name.size() + 1];
  if (!item->name) {
    GlobalUnlock(h);
    GlobalFree(h);
    return nullptr;
  }
  std::memcpy(item->name, name.c_str(), name.size() + 1);
  if (options & DDE_FACKREQ) item->flags = uint16_t(item->flags | kItemAckRequested);
  if (options & DDE_FDEFERUPD) item->flags = uint16_t(item->flags | kItemDeferred);
  item->next = c->firstItem;
  c->firstItem = item;
  return item;
}

// Sets the new item up; 0 or a message (the caller then deletes it).
int itemSetUp(DdeServerConv* c, DdeAdviseItem* item) {
  if (!copyListFormat(item->format)) return kXmsgUnknownFormat;
  const char* formatName = nullptr;
  ClipFormatNameById(item->format, &formatName, kCopyList);
  // The Vw1 format is served for a file of one sheet; with two or more the hot link is refused.
  if (formatName && sameNoCase(formatName, "Vw1") && FileSheetCount(c->file) >= 2) return kXmsgFormatRefused;
  ParsedItem parsed;
  if (int e = itemParse(c, item->name, kTvTempItem, &parsed, item->format)) return e;
  item->kind = parsed.kind;
  item->registered = parsed.range;
  if (parsed.kind == kItemGraphKind) {
    // The chart reports its own changes (the broadcast's graph kinds): it
    // is told the item that serves it.
    item->flags = uint16_t(item->flags | kItemGraph);
    item->graph = parsed.graph;
    // The chart remembers the item's id under the server code; itemDelete writes 0 there again.
    FileObjectAttrSet(c->file, parsed.chart.c_str(), kServerCode, item->id);
    return 0;
  }
  if (parsed.byName) {
    // The item hangs on the range name itself, so when the name is given another range the next
    // send uses that one.
    item->flags = uint16_t(item->flags | kItemByName);
    item->range = parsed.name;
  } else {
    // An item given by address gets a hidden name of its own, derived from its id. Through that
    // reference itemRangeNow can find the cells after they have moved.
    char hidden[10];
    serverItemName(hidden, item->id);
    NameItemData* ref = nullptr;
    if (int e = RangeRefMake(&ref, &parsed.range, c->file, hidden)) return e;
    // The reference kept is the one looked up in the file's names under the hidden name, the same
    // lookup by which itemDelete finds it again.
    if (!RangeNameFind(hidden, c->file, &ref) || !ref) return kXmsgNoMemory;
    item->range = ref;
  }
  item->watch = RangeWatchAdd(item->range, watchFired, item->id, 0);
  return item->watch ? 0 : kXmsgNoMemory;
}

// ---------------------------------------------------------------- rendering and sending

// The item's data in the format as a DDE data block (flag word, format,
// data); 0 when nothing could be made.
HGLOBAL itemData(const RangeDesc* range, uint16_t format, uint16_t flagWord, bool graph) {
  // The work has up to three steps: the exchange produces an intermediate block, the format's own
  // routine renders it, and the result gets its four-byte head. Routes other than kRouteBlock
  // render straight from the range. The caller owns the returned block.
  ClipFormatReg* record = ClipFormatFind(format, kCopyList);
  if (!record || !record->routine || !range) return 0;
  uint16_t block = 0;
  int e = 0;
  if (record->route == kRouteBlock) {
    // A chart is served as its picture with the source it stands on.
    uint32_t kinds = 0;
    if (graph) {
      for (uint16_t k : {kKindSourceRef, kKindRangePicture, kKindGraphPicture}) DataKindMaskAdd(&kinds, k);
    } else {
      kinds = DataKindListToMask(record->kinds);
    }
    e = ExchangeProduce(0, kinds, &block, range);
    // A block may be produced without the kinds this format needs; that is caught before the
    // routine reads it.
    if (e == 0) e = ExchangeBlockHasKinds(record, block);
  }
  HGLOBAL result = 0;
  if (e == 0) {
    MemoryOps ops;
    MemoryOpsShared(&ops);
    const uint8_t* p = block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
    RenderContext ctx{range, &ops, p, block ? static_cast<uint32_t>(GlobalSize(block)) : 0, 0};
    if (record->routine(&ctx, format) == 0) {
      // The routine leaves its output either in ctx.produced or in the shared memory of ops.
      // Detaching takes it out of ops, so that the ops.free below does not release it.
      uint16_t produced = ctx.produced ? ctx.produced : ops.detach(&ops);
      if (produced && handleFormat(format)) {
        // A picture's data is its handle.
        result = GlobalAlloc(kShareFlags, kDataHead + 2 + 1);
        if (auto* q = static_cast<uint8_t*>(GlobalLock(result))) {
          std::memcpy(q + kDataHead, &produced, 2);
          GlobalUnlock(result);
        }
        // With no block to carry it, the picture has no owner and is released here.
        if (!result) GlobalFree(produced);
      } else if (produced) {
        const DWORD n = GlobalSize(produced);
        // A shareable block already has room for the head, so it is only grown by one zero byte.
        // Any other output is copied behind a new head: 10 bytes rendered take 4 + 10 + 1 = 15,
        // the last one a zero that ends text.
        if (GlobalFlags(produced) & GMEM_DDESHARE) {
          // The routine wrote behind the four bytes of the head.
          result = GlobalReAlloc(produced, n + 1, GMEM_MOVEABLE | GMEM_ZEROINIT);
          if (!result) GlobalFree(produced);
        } else {
          result = GlobalAlloc(kShareFlags, n + kDataHead + 1);
          auto* q = result ? static_cast<uint8_t*>(GlobalLock(result)) : nullptr;
          const void* s = GlobalLock(produced);
          if (q && s) std::memcpy(q + kDataHead, s, n);
          if (q) GlobalUnlock(result);
          GlobalUnlock(produced);
          GlobalFree(produced);
        }
      }
    }
    ops.free(&ops);
    if (p) GlobalUnlock(block);
  }
  if (block) GlobalFree(block);
  // The head is written last, in one place, for pictures, grown blocks and copies alike.
  if (result) {
    auto* q = static_cast<uint8_t*>(GlobalLock(result));
    if (q) {
      std::memcpy(q, &flagWord, 2);
      std::memcpy(q + 2, &format, 2);
      GlobalUnlock(result);
    }
  }
  return result;
}

// Builds a CF_TEXT block of head, text and closing NUL: a text of 7 characters takes 4 + 7 + 1 =
// 12 bytes. Returns 0 with nothing left allocated when memory runs out.
HGLOBAL textData(const std::string& text, uint16_t flagWord) {
  HGLOBAL h = GlobalAlloc(kShareFlags, DWORD(kDataHead + text.size() + 1));
  auto* q = h ? static_cast<uint8_t*>(GlobalLock(h)) : nullptr;
  if (!q) {
    if (h) GlobalFree(h);
    return 0;
  }
  const uint16_t format = kCfText;
  std::memcpy(q, &flagWord, 2);
  std::memcpy(q + 2, &format, 2);
  std::memcpy(q + kDataHead, text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  return h;
}

// Posts the data; on failure the block and the atom are given up: 9218.
int postData(DdeServerConv* c, HGLOBAL data, ATOM item) {
  // Once posted, the block and the atom are the client's. On failure both are already given up
  // here, so the caller must neither free them nor acknowledge with that atom. Data 0 is allowed
  // and tells of a change without sending it.
  if (PostMessage(c->clientWindow, WM_DDE_DATA, c->serverWindow, MAKELONG(data, item))) return 0;
  if (data) GlobalFree(data);
  GlobalDeleteAtom(item);
  return kXmsgNoMemory;
}

// The pointer is only compared with the list and not followed until it is found there. A closing
// conversation counts as gone.
bool convAlive(const DdeServerConv* conv) {
  for (DdeServerConv* c = g_conversations; c; c = c->next)
    if (c == conv) return !c->closing;
  return false;
}

// Runs from the job queue, some time after the request or change that queued it, so the
// conversation and the hot link are checked again here.
int sendJob(ExchangeJob* job) {
  auto* c = static_cast<DdeServerConv*>(job->conversation);
  if (!c || !convAlive(c)) return 0;
  const ATOM item = job->itemAtom;
  // The atom leaves the job at this point. Every path below passes it on through ack or postData,
  // or deletes it.
  job->itemAtom = 0;
  const char* name = job->texts[0] ? job->texts[0] : "";
  if (isSystem(c)) {
    const std::string text = DdeSystemItemText(name);
    HGLOBAL data = text.empty() ? 0 : textData(text, DDE_FRELEASE | DDE_FRESPONSE);
    if (!data) {
      ack(c, kDdeAckNegative, item);
      return 0;
    }
    return postData(c, data, item);
  }
  if (job->mode == kSendAdvise) {
    DdeAdviseItem* adv = nullptr;
    // The client may have ended the hot link while the job waited, so the item is searched again
    // by format and name.
    for (DdeAdviseItem* i = c->firstItem; i && !adv; i = i->next)
      if (i->format == job->format && sameNoCase(i->name, name)) adv = i;
    if (!adv) {
      GlobalDeleteAtom(item);
      return 0;
    }
    // A deferred link gets an empty data message; the client then asks for the data with a request
    // if it wants it.
    if (adv->flags & kItemDeferred) return postData(c, 0, item);
    // If the cells have moved since they were registered, the hidden name and watch are set up
    // anew before the data is made.
    if (!(adv->flags & kItemGraph) && LinkItemTouched(adv, 0, kLinkChangeMoved, 0))
      ServerItemRefresh(adv, c->file, adv->format, 0);
    RangeDesc r;
    const uint16_t flagWord = uint16_t(DDE_FRELEASE | ((adv->flags & kItemAckRequested) ? DDE_FACKREQ : 0));
    const bool graph = (adv->flags & kItemGraph) != 0;
    if (graph) r = adv->registered;
    // The range is read at the moment of sending, so changes merged into this job by queueSend are
    // all in the data. A chart has no reference and uses its registered range.
    HGLOBAL data = graph || itemRangeNow(adv, &r) ? itemData(&r, job->format, flagWord, graph) : 0;
    if (!data) {
      GlobalDeleteAtom(item);
      return 0;
    }
    return postData(c, data, item);
  }
  // A request is answered from the range found when it arrived, which the job carries.
  HGLOBAL data = itemData(&job->range, job->format, DDE_FRELEASE | DDE_FRESPONSE, job->itemKind == kItemGraphKind);
  if (!data) {
    ack(c, kDdeAckNegative, item);
    return 0;
  }
  return postData(c, data, item);
}

// Takes over the atom whatever the outcome: it goes into the job, or is deleted when the change is
// merged or memory runs out. For example, three changes of one item before the queue runs give one
// job and one data message.
int queueSend(DdeServerConv* c, const char* name, uint16_t format, const RangeDesc* range, ATOM item,
              uint16_t mode, uint16_t itemKind = kItemRange, uint16_t graph = 0) {
  if (mode == kSendAdvise) {
    // A change while one send waits is merged into it.
    for (ExchangeJob* j = ExchangeJobHead(); j; j = j->next)
      if (j->kind == kJobSend && j->mode == kSendAdvise && j->conversation == c && j->format == format &&
          j->texts[0] && sameNoCase(j->texts[0], name)) {
        GlobalDeleteAtom(item);
        return 0;
      }
  }
  ExchangeJob* job = ExchangeJobNew();
  // The name is copied because the caller's string, a local or the item's own, may be gone before
  // the job runs.
  const size_t n = std::strlen(name) + 1;
  char* copy = job ? new (std::nothrow) char[n] : nullptr;
  if (!job || !copy) {
    delete job;
    GlobalDeleteAtom(item);
    return kXmsgNoMemory;
  }
  std::memcpy(copy, name, n);
  job->kind = kJobSend;
  job->texts[0] = copy;
  job->format = format;
  if (range) job->range = *range;
  job->conversation = c;
  job->itemAtom = item;
  job->mode = mode;
  job->itemKind = itemKind;
  job->graph = int16_t(graph);
  ExchangeJobQueue(job);
  return 0;
}

// The handle is taken out of the job and freed here after the paste, whatever its result.
int pokeJob(ExchangeJob* job) {
  const uint16_t handle = job->dataHandle;
  job->dataHandle = 0;
  // Undo is resumed below only if this call was the one that suspended it, so an outer suspension
  // stays in force.
  const int suspended = ExchangeUndoSuspend(0);
  RangeDesc target = job->range;
  const uint16_t mode = handleFormat(job->format) ? kPasteModeHandle : kPasteModeMemory;
  const int e = PasteFromData(&target, job->format, handle, job->dataSize, 0, kPasteAllOptions, mode, 1, nullptr,
                              kSelRange);
  if (suspended) ExchangeUndoResume();
  if (handle) GlobalFree(handle);
  return e;
}

// Paste modes 3 and 4: the file layer's own readers of pasted data, with
// undo off (a pending journal discarded) and the reader fresh.
int filePasteJob(ExchangeJob* job) {
  const int suspended = ExchangeUndoSuspend(1);
  FileIoStateReset();
  const uint16_t saved = g_exchangeFlags;
  g_exchangeFlags = uint16_t(g_exchangeFlags | kXsPasteRead);
  const int e = job->kind == kJobFilePaste ? FilePasteRead() : FilePasteReadAlt();
  // Only the kXsPasteRead bit goes back to its former state; changes the reader made to other
  // flags are kept.
  g_exchangeFlags = uint16_t((g_exchangeFlags & ~kXsPasteRead) | (saved & kXsPasteRead));
  if (suspended) ExchangeUndoResume();
  return e;
}

int oleDeferredJob(ExchangeJob* job) { return OleServerDeferredRun(job); }
int oleMovedJob(ExchangeJob*) { return OleServerMovedObjectsRefresh(); }

// ---------------------------------------------------------------- messages

void onTerminate(DdeServerConv* c, HWND w) {
  if (g_ddePendingExecute.server == w) {
    ack(c, kDdeAckExecuted, g_ddePendingExecute.command);
    g_ddePendingExecute = {0, 0, 0};
  }
  post(c->clientWindow, WM_DDE_TERMINATE, w, 0, 0);
  // Closing must be set before DestroyWindow, which runs onDestroy at once: seeing the mark, it
  // does not send a second TERMINATE and wait for a reply. It also frees c, so nothing may touch c
  // after that call.
  c->closing = 1;
  itemsDeleteAll(c);
  DestroyWindow(w);
}

void onAdvise(DdeServerConv* c, uint16_t options, ATOM item) {
  // The options block: its flag word, then the format.
  uint16_t words[2] = {0, 0};
  bool ok = !isSystem(c) && options != 0;
  if (ok) {
    const void* p = GlobalLock(options);
    // The size is tested before the copy, so a block too short for the flag word and format is
    // refused unread.
    ok = p && GlobalSize(options) >= sizeof(DDEADVISE);
    if (ok) std::memcpy(words, p, sizeof words);
    if (p) GlobalUnlock(options);
  }
  const uint16_t format = words[1];
  const std::string name = atomText(item, kItemNameMax);
  if (ok) {
    // One hot link per format and name: a second advise for the same pair is refused, which
    // onUnadvise and sendJob rely on when they stop at the first match.
    for (DdeAdviseItem* i = c->firstItem; i; i = i->next)
      if (i->format == format && sameNoCase(i->name, name.c_str())) ok = false;
  }
  if (ok) {
    DdeAdviseItem* adv = itemCreate(c, name, format, words[0]);
    ok = adv != nullptr;
    if (ok) {
      // Setting up may define a hidden name, which is kept out of undo.
      UndoSuspended off;
      if (itemSetUp(c, adv) != 0) {
        itemDelete(adv);
        ok = false;
      }
    }
  }
  // An accepted options block is the server's to free. After a negative answer it stays the
  // client's, so it is left alone.
  if (ok) GlobalFree(options);
  ack(c, ok ? kDdeAckPositive : kDdeAckNegative, item);
}

// Item 0 stands for every name and format 0 for every format: both 0 drop all hot links of the
// conversation, while a name with format 0 drops that item in all its formats.
void onUnadvise(DdeServerConv* c, uint16_t format, ATOM item) {
  const std::string name = atomText(item, kItemNameMax);
  bool any = false;
  for (DdeAdviseItem* i = c->firstItem; i;) {
    DdeAdviseItem* next = i->next;
    if ((item == 0 || sameNoCase(i->name, name.c_str())) && (format == 0 || i->format == format)) {
      itemDelete(i);
      any = true;
      // With both given there can be no second match, since onAdvise refuses duplicates.
      if (item && format) break;
    }
    i = next;
  }
  ack(c, any ? kDdeAckPositive : kDdeAckNegative, item);
}

bool systemItem(const std::string& name) {
  for (uint16_t t = kTextSysFirst; t <= kTextSysLast; ++t)
    if (sameNoCase(name.c_str(), textOf(t).c_str())) return true;
  return false;
}

// System items are answered on the spot. A request for cells or a chart is only checked here, so a
// bad item gets its refusal at once, and the data is made later by sendJob.
void onRequest(DdeServerConv* c, uint16_t format, ATOM item) {
  const std::string name = atomText(item, kItemNameMax);
  // The System topic takes plain text even if the copy list does not hold that format.
  if (!copyListFormat(format) && !(isSystem(c) && format == kCfText)) {
    ack(c, kDdeAckNegative, item);
    return;
  }
  if (isSystem(c)) {
    if (format != kCfText || !systemItem(name)) {
      ack(c, kDdeAckNegative, item);
      return;
    }
    HGLOBAL data = textData(DdeSystemItemText(name.c_str()), DDE_FRELEASE | DDE_FRESPONSE);
    if (!data || postData(c, data, item) != 0) {
      // Only missing data is acknowledged negatively. After a failed post the atom is already
      // deleted by postData and must not be used again.
      if (!data) ack(c, kDdeAckNegative, item);
    }
    return;
  }
  ParsedItem parsed;
  if (itemParse(c, name.c_str(), 0, &parsed, format) != 0) {
    ack(c, kDdeAckNegative, item);
    return;
  }
  // On failure queueSend has deleted the atom, so no acknowledgement can follow.
  if (queueSend(c, name.c_str(), format, &parsed.range, item, kSendRequest, parsed.kind, parsed.graph) != 0) return;
}

// Checks the message and takes the data over, then leaves the paste to pokeJob. The positive
// answer means that the data was accepted, not that it has been pasted.
void onPoke(DdeServerConv* c, uint16_t data, ATOM item) {
  const std::string name = atomText(item, kItemNameMax);
  const auto* p = data ? static_cast<const uint8_t*>(GlobalLock(data)) : nullptr;
  const DWORD size = data ? GlobalSize(data) : 0;
  uint16_t flags = 0, format = 0;
  bool ok = !isSystem(c) && p && size >= kDataHead;
  if (ok) {
    std::memcpy(&flags, p, 2);
    std::memcpy(&format, p + 2, 2);
    ok = pasteListFormat(format);
  }
  ParsedItem parsed;
  // The data can be put into cells only, so a chart item is refused.
  if (ok) ok = itemParse(c, name.c_str(), 0, &parsed) == 0 && parsed.kind == kItemRange;
  if (ok) ok = AttrBlockCheckProtected(parsed.range.start, parsed.range.end) == 0;
  uint16_t own = 0;
  uint32_t ownSize = 0;
  if (ok) {
    if (handleFormat(format)) {
      ok = size >= kDataHead + 2;
      // For a picture format the payload is a two-byte handle, and that handle itself is passed to
      // the job.
      if (ok) std::memcpy(&own, p + kDataHead, 2);
      ok = ok && own != 0;
    } else {
      // Any other payload is copied, since the client's block may be freed below. A block of 20
      // bytes gives 16 bytes of data; an empty payload still gets a one-byte block, while ownSize
      // stays 0.
      ownSize = size - kDataHead;
      own = GlobalAlloc(GMEM_MOVEABLE, ownSize ? ownSize : 1);
      void* q = own ? GlobalLock(own) : nullptr;
      ok = q != nullptr;
      if (q) {
        std::memcpy(q, p + kDataHead, ownSize);
        GlobalUnlock(own);
      }
    }
  }
  if (p) GlobalUnlock(data);
  ExchangeJob* job = ok ? ExchangeJobNew() : nullptr;
  if (!job) {
    // On refusal only the copy made here is freed. A picture handle is still the client's.
    if (own && !handleFormat(format)) GlobalFree(own);
    ack(c, kDdeAckNegative, item);
    return;
  }
  job->kind = kJobPoke;
  job->range = parsed.range;
  job->format = format;
  job->dataHandle = own;
  job->dataSize = ownSize;
  ExchangeJobQueue(job);
  ack(c, kDdeAckPositive, item);
  // The release flag asks the receiver to free the block. It is honoured only after acceptance; a
  // refused block stays with the client.
  if (flags & DDE_FRELEASE) {
    // The picture's object now belongs to the job: only the block goes.
    if (handleFormat(format)) {
      uint8_t* q = static_cast<uint8_t*>(GlobalLock(data));
      if (q) {
        std::memset(q + kDataHead, 0, 2);
        GlobalUnlock(data);
      }
    }
    GlobalFree(data);
  }
}

// The execute's end: the macro text has been read to its end.
int g_executeErrors = 0;
// Called when the pushed input has been read to its end. If the error count rose since the start,
// say from 3 to 4, the client gets a negative answer.
void executeEnded() {
  // The conversation may have ended in the meantime; onTerminate and onDestroy have then answered
  // and cleared the record.
  if (!g_ddePendingExecute.server) return;
  DdeServerConv* c = convOf(g_ddePendingExecute.server);
  const uint16_t status = ErrorCount() > g_executeErrors ? kDdeAckNegative : kDdeAckExecuted;
  if (c && !c->closing) ack(c, status, g_ddePendingExecute.command);
  g_ddePendingExecute = {0, 0, 0};
}
const char* executeSourceName() { return "DDE"; }

// Runs the client's commands as pushed macro input. The acknowledgement comes later, from
// executeEnded, unless the command is refused here.
void onExecute(DdeServerConv* c, HWND w, uint16_t command) {
  if (!ExchangeJobsEmpty() || !ModeIsReady() || !ContextDialogActive()) {
    ack(c, kDdeAckBusy, command);
    return;
  }
  std::vector<std::string> lines;
  const char* text = command ? static_cast<const char*>(GlobalLock(command)) : nullptr;
  const uint32_t size = command ? GlobalSize(command) : 0;
  // The whole text is parsed before anything runs, so a fault in the last command keeps the first
  // from running too.
  const int refused = text ? DdeExecuteParse(text, size, &lines) : 1;
  if (text) GlobalUnlock(command);
  if (refused) {
    ack(c, kDdeAckNegative, command);
    return;
  }
  if (g_ddePendingExecute.server) {
    if (g_ddePendingExecute.client != c->clientWindow) ack(c, kDdeAckBusy, command);
    return;  // the same client's second execute waits for nothing
  }
  // The lines as the glue reads them: each NUL-ended, an empty one last.
  size_t total = 1;
  // Each line takes its length plus a NUL, and the empty last line takes one byte more: the lines
  // ab and c need 1 + 3 + 2 = 6.
  for (const std::string& l : lines) total += l.size() + 1;
  // The block's size is passed as 16 bits; the limit keeps the cast from wrapping.
  char* block = total < 0xFFF0 ? static_cast<char*>(DlgBlockAlloc(uint16_t(total))) : nullptr;
  if (!block) {
    ack(c, kDdeAckNegative, command);
    return;
  }
  char* at = block;
  for (const std::string& l : lines) {
    std::memcpy(at, l.c_str(), l.size() + 1);
    at += l.size() + 1;
  }
  *at = 0;
  // Recorded before the input is pushed, so that executeEnded finds it however soon it is called.
  g_ddePendingExecute = {command, c->clientWindow, w};
  if (!isSystem(c)) DocWindowActivate(nullptr, c->file);
  // The count is taken just before the push, so errors from earlier work are not charged to this
  // command.
  g_executeErrors = ErrorCount();
  const int level = GlueUserLevel();
  InputModePush(block, 0, executeSourceName, executeEnded);
  // An unchanged level shows that the input was not taken. The block is then still ours to free,
  // and the pending record is withdrawn before the refusal.
  if (GlueUserLevel() == level) {
    DlgBlockFree(block);
    g_ddePendingExecute = {0, 0, 0};
    ack(c, kDdeAckNegative, command);
    return;
  }
  EngineStepTask();
}

// Called from onDestroy, after the hot links have been deleted.
void convFree(DdeServerConv* c) {
  for (DdeServerConv** p = &g_conversations; *p; p = &(*p)->next)
    if (*p == c) {
      *p = c->next;
      break;
    }
  // Queued jobs stay in the queue but lose their conversation; sendJob then ends without doing
  // anything.
  for (ExchangeJob* j = ExchangeJobHead(); j; j = j->next)
    if (j->conversation == c) j->conversation = nullptr;
  delete[] c->topic;
  delete c;
}

// Reached in two ways. After onTerminate the conversation is already closing and is only freed.
// When this side closes the window, the client is told first and given time to answer.
void onDestroy(DdeServerConv* c, HWND w) {
  if (g_ddePendingExecute.server == w) {
    ack(c, kDdeAckExecuted, g_ddePendingExecute.command);
    g_ddePendingExecute = {0, 0, 0};
  }
  if (!c->closing) {
    c->closing = 1;
    itemsDeleteAll(c);
    post(c->clientWindow, WM_DDE_TERMINATE, w, 0, 0);
    const DWORD start = GetTickCount();
    const DWORD timeout = DdeSettingsGet().termTimeout;
    for (;;) {
      MSG m;
      // Only TERMINATE messages for this window are taken from the queue. One from another window
      // than the client is dropped and the wait goes on.
      if (PeekMessage(&m, w, WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE)) {
        if (static_cast<HWND>(m.wParam) == c->clientWindow) break;
        continue;
      }
      // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100
      // counts as 512 ms. A client that does not answer holds the close up for no longer than
      // termTimeout.
      if (GetTickCount() - start >= timeout) break;
    }
  }
  SetWindowLong(w, 0, 0);
  convFree(c);
}

// A message for a window without conversation, from another window than
// the conversation's client, or for a closing one is not answered: what it
// carries is given up.
void discard(UINT msg, LPARAM l) {
  // What the two halves hold depends on the message. ADVISE, POKE and DATA carry a memory handle
  // in the low half, while TERMINATE and EXECUTE fall to the default, as a command block remains
  // the client's.
  const uint16_t lo = LOWORD(LPARAM32(l)), hi = HIWORD(LPARAM32(l));
  switch (msg) {
    case WM_DDE_ADVISE:
    case WM_DDE_POKE:
      if (lo) GlobalFree(lo);
      if (hi) GlobalDeleteAtom(hi);
      break;
    case WM_DDE_UNADVISE:
    // The low half is a clipboard format here, not a handle, and must not be freed.
    case WM_DDE_REQUEST:
      if (hi) GlobalDeleteAtom(hi);
      break;
    case WM_DDE_DATA:
      if (lo) GlobalFree(lo);
      if (hi) GlobalDeleteAtom(hi);
      break;
    case WM_DDE_ACK:
      if (hi) GlobalDeleteAtom(hi);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- System items

// The open files in file order.
std::vector<int16_t> openFiles() {
  std::vector<int16_t> ids;
  for (OpenFileRec* r = OpenFileList; r; r = r->next) ids.push_back(r->id);
  return ids;
}

// Each name has a tab in front, so the result can be joined directly to the word System: two open
// files give System, tab, first, tab, second.
std::string openFileNames() {
  std::string s;
  for (int16_t f : openFiles()) {
    char name[160];
    ExchangeDocName(f, name, sizeof name, kPartWhole, 0, 0);
    s += "\t";
    s += name;
  }
  return s;
}

// The range names of every open file that has some: the file's name, then
// a tab, the name, a tab and the address for each. The program's hidden
// names (character 25 first) are its own business and not listed.
std::string* g_namesOut = nullptr;
// The callback gets no context argument, so the output string comes through g_namesOut, which
// rangeNamesText sets just for the enumeration.
int nameListed(void* data) {
  auto* item = static_cast<NameItemData*>(data);
  const char* name = NameItemText(data);
  if (!name || name[0] == '\x19' || (item->kind != kRefRangeName && item->kind != kRefValueName)) return 0;
  RangeDesc r{};
  ArgRangeDesc(&r, item);
  char address[96] = "";
  // A name that does not resolve to a range is still listed, with an empty address after its
  // second tab.
  if (r.type == kRangeDescType) {
    char* cursor = address;
    RangeDescToTextShort(&r, &cursor, address + sizeof address - 1, 0);
    *cursor = 0;
  }
  *g_namesOut += std::string("\t") + name + "\t" + address;
  return 0;
}

// One line for each file with names, parted by CR LF. The last line gets its ending from
// DdeSystemItemText.
std::string rangeNamesText() {
  std::string out;
  for (int16_t f : openFiles()) {
    std::string names;
    g_namesOut = &names;
    if (g_rangeNameDict) NameEnumerate(g_rangeNameDict, f, nameListed);
    g_namesOut = nullptr;
    if (names.empty()) continue;
    char file[160];
    ExchangeDocName(f, file, sizeof file, kPartWhole, 0, 0);
    if (!out.empty()) out += "\r\n";
    out += file + names;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- settings

const DdeSettings& DdeSettingsGet() {
  // The settings are read on first use and kept until DdeSettingsForget. They are held in 16 bits,
  // so 65535 ms is the longest timeout.
  if (!g_settingsRead) {
    g_settings.termTimeout = uint16_t(IniGetInt("DDE", "TermTimeout", 15000));
    g_settings.execTimeout = uint16_t(IniGetInt("DDE", "ExecTimeout", 30000));
    g_settings.reqTimeout = uint16_t(IniGetInt("DDE", "ReqTimeout", 10000));
    g_settings.pokeTimeout = uint16_t(IniGetInt("DDE", "PokeTimeout", 10000));
    g_settings.autostart = uint16_t(IniGetInt("DDE", "Autostart", 1));
    g_settings.serverOff = uint16_t(IniGetInt("DDE", "ServerOff", 0));
    g_settings.deleteAtomsOnInitAck = uint16_t(IniGetInt("DDE", "DeleteAtomsOnInitAck", 1));
    g_settings.reportProtocolErrors = uint16_t(IniGetInt("DDE", "ReportDDEProtocolErrors", 0));
    g_settingsRead = true;
  }
  return g_settings;
}

void DdeSettingsForget() { g_settingsRead = false; }

// Lets other code build the same block that a request or hot link would send; the caller owns the
// result.
HGLOBAL ServerItemData(const RangeDesc* range, uint16_t format, uint16_t flagWord, bool graph) {
  return itemData(range, format, flagWord, graph);
}

DdeServerConv* DdeServerConvHead() { return g_conversations; }

// ---------------------------------------------------------------- initiate

namespace {

// A dot counts only after the last separator: C:\A.B\FILE stays whole, while C:\DIR\FILE.EXT loses
// its extension.
std::string withoutExtension(const std::string& s) {
  const size_t slash = s.find_last_of("\\/:");
  const size_t dot = s.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? s.substr(0, dot) : s;
}

std::string withoutPath(const std::string& s) {
  const size_t slash = s.find_last_of("\\/:");
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// The open file that the topic names, written the way the topic is; -2
// when none.
int16_t topicFile(const std::string& topic) {
  // The file's name is cut to the detail the topic shows. For C:\X\BOOK.EXT the topics BOOK,
  // BOOK.EXT and C:\X\BOOK all match. The first match in file order wins, and -1 stands for
  // System.
  if (sameNoCase(topic.c_str(), kSystemTopic)) return -1;
  for (int16_t f : openFiles()) {
    char name[160];
    const bool embedded = !topic.empty() && topic[0] == '<';
    ExchangeDocName(f, name, sizeof name, kPartWhole, 0, embedded ? 1 : 0);
    std::string n = name;
    if (topic.find_first_of("\\/:") == std::string::npos) n = withoutPath(n);
    if (topic.find('.') == std::string::npos) n = withoutExtension(n);
    if (sameNoCase(n.c_str(), topic.c_str())) return f;
  }
  return -2;
}

}  // namespace

// Opens one conversation, with its own window, for each topic that fits, and acknowledges each
// separately.
void DdeServerInitiate(uint16_t client, uint16_t application, uint16_t topic) {
  if (DdeSettingsGet().serverOff) return;
  const std::string service = textOf(kTextServiceName);
  // Adding a string that is already an atom gives the same atom, so comparing atoms compares the
  // names. Application 0 accepts any service.
  ATOM serviceAtom = GlobalAddAtom(service.c_str());
  if (!serviceAtom) return;
  // Atoms compare without regard to case.
  if (application && application != serviceAtom) {
    GlobalDeleteAtom(serviceAtom);
    return;
  }
  std::vector<std::pair<std::string, int16_t>> topics;
  if (topic == 0) {
    // Topic 0 asks for every topic: with two files open the client gets three acknowledgements,
    // System first.
    topics.push_back({kSystemTopic, -1});
    for (int16_t f : openFiles()) {
      char name[160];
      ExchangeDocName(f, name, sizeof name, kPartWhole, 0, 0);
      topics.push_back({name, f});
    }
  } else {
    const std::string wanted = atomText(topic, kTopicMax);
    const int16_t f = topicFile(wanted);
    if (f == -2) {
      GlobalDeleteAtom(serviceAtom);
      return;
    }
    topics.push_back({f == -1 ? std::string(kSystemTopic) : wanted, f});
  }
  for (const auto& t : topics) {
    // Each acknowledgement gives its two atoms to the client, so the service atom is added again
    // for the next topic.
    if (!serviceAtom) serviceAtom = GlobalAddAtom(service.c_str());
    ATOM topicAtom = GlobalAddAtom(t.first.c_str());
    auto* c = new (std::nothrow) DdeServerConv{};
    char* name = c ? new (std::nothrow) char[t.first.size() + 1] : nullptr;
    HWND w = name ? CreateWindow("VLXWDDEServer", "", WS_CHILD, 0, 0, 0, 0, g_frameHandles.frame, 0,
                                 KernelProgramInstance(), nullptr)
                  : 0;
    // A failure undoes this topic and ends the loop; conversations already acknowledged stay open.
    if (!w || !serviceAtom || !topicAtom) {
      if (w) DestroyWindow(w);
      delete[] name;
      delete c;
      if (topicAtom) GlobalDeleteAtom(topicAtom);
      break;
    }
    std::memcpy(name, t.first.c_str(), t.first.size() + 1);
    c->topic = name;
    c->file = t.second;
    c->serverWindow = w;
    c->clientWindow = client;
    // Linked in before the client hears of it: the client may act on the acknowledgement before
    // SendMessage returns, and convOf must find the conversation by then.
    c->next = g_conversations;
    g_conversations = c;
    SetWindowLong(w, 0, 1);
    SendMessage(client, WM_DDE_ACK, w, MAKELONG(serviceAtom, topicAtom));
    serviceAtom = 0;  // the client's now
  }
  // Left over only when the loop broke off before handing the atom on.
  if (serviceAtom) GlobalDeleteAtom(serviceAtom);
}

LRESULT DdeServerWndProc(HWND w, UINT msg, WPARAM wp, LPARAM l) {
  DdeServerConv* c = convOf(w);
  // Handled before the client check, because the conversation must be freed whoever caused the
  // window to go and even when it is already closing.
  if (msg == WM_DESTROY) {
    if (c) onDestroy(c, w);
    return 0;
  }
  if (msg < WM_DDE_TERMINATE || msg > WM_DDE_EXECUTE || msg == WM_DDE_ACK || msg == WM_DDE_DATA)
    return DefWindowProc(w, msg, wp, l);
  const uint16_t lo = LOWORD(LPARAM32(l)), hi = HIWORD(LPARAM32(l));
  // Only the conversation's own client is served.
  if (!c || c->closing || static_cast<HWND>(wp) != c->clientWindow) {
    discard(msg, l);
    return 0;
  }
  // For UNADVISE and REQUEST the low half is a format, for ADVISE and POKE a memory handle.
  // EXECUTE has its command in the high half.
  switch (msg) {
    case WM_DDE_TERMINATE: onTerminate(c, w); break;
    case WM_DDE_ADVISE: onAdvise(c, lo, hi); break;
    case WM_DDE_UNADVISE: onUnadvise(c, lo, hi); break;
    case WM_DDE_REQUEST: onRequest(c, lo, hi); break;
    case WM_DDE_POKE: onPoke(c, lo, hi); break;
    case WM_DDE_EXECUTE: onExecute(c, w, hi); break;
    default: break;
  }
  return 0;
}

void DdeServerConvsClose(int file) {
  // File -1 closes every conversation, System included; any other value closes those of that file.
  // DestroyWindow frees c before it returns, so next is read first.
  for (DdeServerConv* c = g_conversations; c;) {
    DdeServerConv* next = c->next;
    if (file == -1 || c->file == file) DestroyWindow(c->serverWindow);
    c = next;
  }
}

// Exported under its plain C name. List 0 asks about the copy list, any other value about the
// paste list; the answer is 1 or 0.
extern "C" __attribute__((visibility("default"))) int VALIDATEDDEFORMAT(uint16_t format, uint16_t list) {
  return ClipFormatFind(format, list == 0 ? kCopyList : kPasteList) ? 1 : 0;
}

// ---------------------------------------------------------------- items changed

void ServerItemChanged(uint16_t id) {
  // The id may belong to a hot link or to an OLE object. If no hot link has it, the OLE server is
  // told.
  DdeServerConv* c = nullptr;
  DdeAdviseItem* item = itemById(id, &c);
  if (!item) {
    OleServerObjectsTouch(kLinkChangeAll, id);
    return;
  }
  if (c->closing) return;
  // Every notice needs an atom of its own, since it ends up with the client or is deleted by
  // queueSend. No range is passed, because sendJob reads it when it runs.
  ATOM atom = GlobalAddAtom(item->name);
  if (!atom) return;
  queueSend(c, item->name, item->format, nullptr, atom, kSendAdvise);
}

int ServerItemUpdate(uint16_t id, const void* range, uint16_t remove, uint16_t ole) {
  // Drops a hot link, binds it to another range or just reports a change, depending on the
  // arguments. An unknown id is ignored, and the result is 0 in every case.
  if (id == 0) return 0;
  if (ole) {
    // The OLE server's object of that id is told; its count of moved
    // objects is no answer of this service.
    OleServerObjectsTouch(kLinkChangeAll, id);
    return 0;
  }
  DdeAdviseItem* item = itemById(id);
  if (!item) return 0;
  if (remove) {
    itemDelete(item);
    return 0;
  }
  if (range) {
    RangeDesc r{};
    ArgRangeDesc(&r, range);
    // A reference that does not resolve to a range leaves the old binding and watch in place; the
    // change is reported all the same.
    if (r.type == kRangeDescType) {
      if (item->watch) RangeWatchRemove(item->watch);
      item->range = static_cast<NameItemData*>(const_cast<void*>(range));
      item->registered = r;
      item->watch = RangeWatchAdd(item->range, watchFired, item->id, 0);
    }
  }
  ServerItemChanged(id);
  return 0;
}

int ServerItemRefresh(DdeAdviseItem* item, int16_t file, uint16_t, int ole) {
  // Items given by name follow their name and need no renewal; only a hidden name has to be made
  // again.
  if (ole || !item || (item->flags & kItemByName) || item->kind == kItemQuery) return 0;
  UndoSuspended off;
  DdeServerConv* c = item->conv;
  ParsedItem parsed;
  RangeDesc now;
  // If the hidden reference no longer resolves, the item's original text is read again and the
  // link returns to the address the client first gave.
  if (!itemRangeNow(item, &now)) {
    if (itemParse(c, item->name, kTvTempItem, &parsed) != 0) return kXmsgUnknownFormat;
    now = parsed.range;
  }
  if (item->watch) RangeWatchRemove(item->watch);
  // Cleared at once, because the steps below can fail: itemDelete would otherwise remove the same
  // watch a second time.
  item->watch = nullptr;
  char hidden[10];
  serverItemName(hidden, item->id);
  NameItemData* ref = nullptr;
  if (int e = RangeRefMake(&ref, &now, file, hidden)) return e;
  if (!RangeNameFind(hidden, file, &ref) || !ref) return kXmsgNoMemory;
  item->range = ref;
  // From here on LinkItemTouched compares with the new place, so the same move is not reported
  // again.
  item->registered = now;
  item->watch = RangeWatchAdd(ref, watchFired, item->id, 0);
  item->flags = uint16_t(item->flags & ~kItemMoved);
  return item->watch ? 0 : kXmsgNoMemory;
}

// ---------------------------------------------------------------- the broadcast

namespace {

bool boundsOverlap(const RangeBounds* b, const RangeDesc& r) {
  // Start row 0xFFFF marks empty bounds, which overlap nothing. All ends are inclusive: bounds of
  // rows 5 to 9 meet a range of rows 9 to 12 but not one of rows 10 to 12, and sheets and columns
  // must meet as well.
  if (!b || b->startRow == 0xFFFF) return false;
  return b->startSheet <= CellAddrSheet(r.end) && CellAddrSheet(r.start) <= b->endSheet &&
         b->startRow <= CellAddrRow(r.end) && CellAddrRow(r.start) <= b->endRow &&
         b->startColumn <= CellAddrColumn(r.end) && CellAddrColumn(r.start) <= b->endColumn;
}

bool pictureFormat(uint16_t format) {
  const char* name = nullptr;
  ClipFormatNameById(format, &name, kCopyList);
  return ClipFormatIsPicture(name, format) != 0;
}

}  // namespace

int LinkItemTouched(void* itemP, int isOle, uint16_t kind, intptr_t argument) {
  // Returns 1 when the item has to be sent. The argument's meaning goes with the kind: a
  // reference, a pointer to bounds or a graph id. Two kinds may delete the item and then return 0,
  // so a caller must not touch it after a 0.
  if (isOle || !itemP) return 0;
  auto* item = static_cast<DdeAdviseItem*>(itemP);
  RangeDesc now{};
  const bool has = itemRangeNow(item, &now);
  switch (kind) {
    case kLinkChangeMoved:
      // The item's own range name was passed, so the hot link is dropped with it. sendJob passes 0
      // and cannot trigger this.
      if ((item->flags & kItemByName) && argument && reinterpret_cast<void*>(argument) == item->range) {
        itemDelete(item);
        return 0;
      }
      // A chart, and an item whose reference no longer resolves, always count as moved; any other
      // only if its start or end differs from what was registered.
      return (item->flags & kItemGraph) || !has || now.start != item->registered.start ||
                     now.end != item->registered.end
                 ? 1
                 : 0;
    case kLinkChangeCells:
      if (item->format == kCfText) return 0;
      return has && boundsOverlap(reinterpret_cast<const RangeBounds*>(argument), now) ? 1 : 0;
    case kLinkChangeGraph:
      // Graph id -1 stands for all charts, as LinksChangeDefer sets it when several changes are
      // joined.
      return (item->flags & kItemGraph) && pictureFormat(item->format) &&
                     (int16_t(argument) == -1 || item->graph == uint16_t(argument))
                 ? 1
                 : 0;
    case kLinkChangeGraphDeleted:
      if ((item->flags & kItemGraph) && (int16_t(argument) == -1 || item->graph == uint16_t(argument)))
        itemDelete(item);
      return 0;
    case kLinkChangeAll:
      return 1;
    case kLinkChangeDrawn:
      if (!pictureFormat(item->format)) return 0;
      // Without bounds all picture items are touched, charts included. With bounds only cell
      // ranges that overlap them are.
      if (item->flags & kItemGraph) return argument == 0 ? 1 : 0;
      if (argument == 0) return 1;
      return has && boundsOverlap(reinterpret_cast<const RangeBounds*>(argument), now) ? 1 : 0;
    default:
      return 0;
  }
}

void LinksRangeChanged(uint16_t kind, intptr_t argument) {
  for (DdeServerConv* c = g_conversations; c; c = c->next) {
    for (DdeAdviseItem* i = c->firstItem; i;) {
      DdeAdviseItem* next = i->next;  // a dropped item goes now
      // The id is read beforehand because the call may delete the item. ServerItemChanged then
      // only queues a job, so the lists stay intact during the walk.
      const uint16_t id = i->id;
      if (LinkItemTouched(i, 0, kind, argument)) ServerItemChanged(id);
      i = next;
    }
  }
  if (OleServerObjectsTouch(kind, argument) > 0) {
    // Objects whose ranges moved are registered again outside the change.
    if (ExchangeJob* job = ExchangeJobNew()) {
      job->kind = kJobOleMoved;
      ExchangeJobQueue(job);
    }
  }
}

int LinksChangeDefer(uint16_t kind, const RangeBounds* range, int16_t graph, int merge) {
  // Changes collect in a single record until LinksIdleStep sends them out. The result tells
  // whether one was already waiting.
  const int was = (g_linkStateFlags & kLinksChangePending) ? 1 : 0;
  LinkChangePending& p = g_linkChangePending;
  if (range) {
    if ((merge || was) && p.range) {
      // Joined bounds are the smallest block around both: rows 2 to 4 and rows 8 to 9 become 2 to
      // 9, so items between them may be sent without need, but none is missed.
      p.bounds.startColumn = std::min(p.bounds.startColumn, range->startColumn);
      p.bounds.startSheet = std::min(p.bounds.startSheet, range->startSheet);
      p.bounds.startRow = std::min(p.bounds.startRow, range->startRow);
      p.bounds.endColumn = std::max(p.bounds.endColumn, range->endColumn);
      p.bounds.endSheet = std::max(p.bounds.endSheet, range->endSheet);
      p.bounds.endRow = std::max(p.bounds.endRow, range->endRow);
    } else {
      p.bounds = *range;
    }
    p.range = &p.bounds;
  }
  // A second chart change while one waits widens the id to -1, all charts: 3 followed by 5 gives
  // -1.
  if (graph != 0) p.graph = (was && p.graph != 0) ? -1 : graph;
  p.kind = kind;
  g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksChangePending);
  RequestTask(kTaskLinks);
  return was;
}

void LinksIdleStep() {
  // While the program is busy the pending flag stays set, so the change is kept for a later idle
  // step.
  if (!(g_linkStateFlags & kLinksChangePending) || !ModeIsReady() || !ContextDialogActive()) return;
  g_linkStateFlags = uint8_t(g_linkStateFlags & ~kLinksChangePending);
  // The record is copied and cleared before the broadcast, so a change reported during it starts a
  // new record instead of being wiped.
  const LinkChangePending p = g_linkChangePending;
  g_linkChangePending = {{}, nullptr, 0, 0};
  if (p.kind == kLinkChangeGraph || p.graph != 0) LinksRangeChanged(kLinkChangeGraph, p.graph);
  // The bounds come from the local copy. p.range still points into the global record, which has
  // just been reset, so it is used only as a sign that bounds were given.
  if (p.kind != kLinkChangeGraph)
    LinksRangeChanged(p.kind, p.range ? reinterpret_cast<intptr_t>(&p.bounds) : 0);
}

void LinksUndoReplayed() {
  // Every item is reported as changed, which covers whatever was pending, so the flag is dropped
  // afterwards.
  LinksRangeChanged(kLinkChangeAll, 0);
  if (g_linkStateFlags & kLinksChangePending) g_linkStateFlags = uint8_t(g_linkStateFlags & ~kLinksChangePending);
}

// ---------------------------------------------------------------- execute text

namespace {

// Reads a row of commands such as [run(a,b)][macro(c)] and adds one line for each run or macro. It
// returns 1 on any fault in form, and also when no command was known.
int executeParse(const char* text, uint32_t size, std::vector<std::string>* lines) {
  if (!text) return 1;
  // The memory block may be larger than the text, so reading stops at the first NUL, or at the
  // block's end if there is none.
  const char* end = static_cast<const char*>(std::memchr(text, 0, size));
  const std::string s(text, end ? size_t(end - text) : size_t(size));
  size_t i = 0;
  if (s.empty() || s[0] != '[') return 1;
  bool known = false;
  while (i < s.size()) {
    if (s[i] != '[') return 1;
    const size_t open = s.find('(', i + 1);
    // In [run( the bracket is at 0 and the parenthesis at 4, so the keyword has 4 - 0 - 1 = 3
    // characters; more than 10 are refused.
    if (open == std::string::npos || open - i - 1 > kKeywordMax) return 1;
    const std::string keyword = s.substr(i + 1, open - i - 1);
    std::string line;
    size_t j = open + 1;
    bool first = true;
    for (;;) {
      if (j >= s.size()) return 1;
      // Empty parentheses give an empty line with no argument. After a comma an argument is always
      // read, even an empty one, so (,) gives a single comma.
      if (!first || s[j] != ')') {
        std::string arg;
        if (s[j] == '"') {
          ++j;
          for (;;) {
            if (j >= s.size()) return 1;
            if (s[j] == '"') {
              // A doubled quote inside quotes stands for one quote character; a single one ends
              // the argument.
              if (j + 1 < s.size() && s[j + 1] == '"') {
                arg += '"';
                j += 2;
                continue;
              }
              ++j;
              break;
            }
            arg += s[j++];
          }
        } else {
          while (j < s.size() && s[j] != ',' && s[j] != ')') arg += s[j++];
        }
        // The arguments are joined again with commas but without their quotes: ("a,b",c) becomes
        // a,b,c.
        if (!first) line += ',';
        line += arg;
      }
      first = false;
      if (j >= s.size()) return 1;
      if (s[j] == ',') {
        ++j;
        continue;
      }
      if (s[j] == ')') break;
      return 1;  // a quoted argument must be followed by "," or ")"
    }
    // The bracket must follow the parenthesis directly, and the next command must follow the
    // bracket: even a space between them refuses the whole text.
    if (j + 1 >= s.size() || s[j + 1] != ']') return 1;
    i = j + 2;
    // Other keywords are checked for form and then passed over. They do not refuse the text as
    // long as a run or macro is among the commands.
    if (sameNoCase(keyword.c_str(), "run") || sameNoCase(keyword.c_str(), "macro")) {
      char converted[kMacroLineMax + 1];
      std::string cut = line.substr(0, kMacroLineMax);
      // If the conversion to multibyte text fails or yields nothing, the line is used as the
      // client sent it.
      if (TextAnsiToMbcs(cut.c_str(), converted, sizeof converted) != 0 || (converted[0] == 0 && !cut.empty())) {
        std::strncpy(converted, cut.c_str(), sizeof converted - 1);
        converted[sizeof converted - 1] = 0;
      }
      std::string l = converted;
      if (l.size() > kMacroLineMax) l.resize(kMacroLineMax);
      lines->push_back(l);
      known = true;
    }
  }
  return known ? 0 : 1;
}

}  // namespace

// A refused text gives no lines, not those of the commands before the fault.
int DdeExecuteParse(const char* text, uint32_t size, std::vector<std::string>* lines) {
  lines->clear();
  const int refused = executeParse(text, size, lines);
  if (refused) lines->clear();
  return refused;
}

// ---------------------------------------------------------------- System topic

std::string DdeSystemItemText(const char* item) {
  // Every known item ends in CR LF, even one with nothing to list. An empty result therefore means
  // an unknown item, which sendJob answers negatively.
  const std::string name = item ? item : "";
  std::string s;
  if (sameNoCase(name.c_str(), textOf(kTextSysItems).c_str())) {
    for (uint16_t t = kTextSysFirst; t <= kTextSysLast; ++t) {
      if (t != kTextSysFirst) s += "\t";
      s += textOf(t);
    }
  } else if (sameNoCase(name.c_str(), textOf(kTextSysTopics).c_str())) {
    s = kSystemTopic + openFileNames();
  } else if (sameNoCase(name.c_str(), textOf(kTextSysFormats).c_str())) {
    std::vector<std::string> names;
    for (int list : {int(kCopyList), int(kPasteList)})
      for (ClipFormatReg* r = ClipFormatListHead(list); r; r = r->next) {
        if (!r->name) continue;
        bool listed = false;
        for (const std::string& n : names) listed = listed || sameNoCase(n.c_str(), r->name);
        // The limit is tested before a name is added, so the text may pass it by one name. A name
        // found in both lists is given once.
        if (listed || s.size() >= kFormatsTextMax) continue;
        if (!s.empty()) s += "\t";
        s += r->name;
        names.push_back(r->name);
      }
  } else if (sameNoCase(name.c_str(), textOf(kTextSysNames).c_str())) {
    s = rangeNamesText();
  } else if (sameNoCase(name.c_str(), textOf(kTextSysSelection).c_str())) {
    int16_t file = CurrentFile();
    RangeDesc r;
    // With no range selected, the cell under the pointer is served as a range of one cell.
    if (!SelectionFirstRange(&r)) MakeRangeDesc(&r, CellPointerAddress(), CellPointerAddress());
    char address[96] = "";
    const int kind = DrawSelectionKind(CurrentSheet());
    const char* object = kind == kSelChart || kind == kSelObjects ? FirstSelectedObjectName() : nullptr;
    if (object) {
      // The buffer starts zeroed and its last byte is not written, so a name cut at 95 characters
      // is still terminated.
      std::strncpy(address, object, sizeof address - 1);
    } else {
      // A query table's selection is served as its range.
      char* cursor = address;
      RangeDescToTextShort(&r, &cursor, address + sizeof address - 1, 0);
      *cursor = 0;
      // The file named is the one that holds the range's sheet; the current file is used only if
      // that sheet belongs to none.
      const int16_t owner = FileBySheet(int(CellAddrSheet(r.start)));
      if (owner >= 0) file = owner;
    }
    char fileName[160] = "";
    ExchangeDocName(file, fileName, sizeof fileName, kPartWhole, 0, 0);
    s = std::string(fileName) + "\t" + address;
  } else if (sameNoCase(name.c_str(), textOf(kTextSysStatus).c_str())) {
    // onExecute also wants an empty job queue, so a client that reads the ready text can still be
    // answered busy.
    s = textOf(ModeIsReady() && ContextDialogActive() ? kTextReady : kTextBusy);
  } else {
    return {};
  }
  return s + "\r\n";
}

void DdeServerInstall() {
  ExchangeJobRoutineSet(kJobPoke, pokeJob);
  ExchangeJobRoutineSet(kJobSend, sendJob);
  // Both file paste kinds share one routine, which picks its reader by the job's kind.
  ExchangeJobRoutineSet(kJobFilePaste, filePasteJob);
  ExchangeJobRoutineSet(kJobFilePasteAlt, filePasteJob);
  ExchangeJobRoutineSet(kJobOleDeferred, oleDeferredJob);
  ExchangeJobRoutineSet(kJobOleMoved, oleMovedJob);
  HostServiceRegister(hs::kServerItemUpdate, HostService<&ServerItemUpdate>);
  HostServiceRegister(hs::kHugeMemMove, HostService<&HugeMemMove>);
  HostServiceRegister(hs::kLinkStateBit32Set, HostService<&LinkStateBit32Set>);
  HostServiceRegister(hs::kHostBeep, HostService<&HostBeep>);
}

int DdeItemParse(int16_t file, const char* text, RangeDesc* out, NameItemData** name) {
  if (text == nullptr || out == nullptr) return kXmsgUnknownFormat;
  // itemParse needs nothing of a conversation but its file, so a temporary one, never linked into
  // the list, is enough.
  DdeServerConv conv{};
  conv.file = file;
  ParsedItem parsed;
  if (int e = itemParse(&conv, text, 0, &parsed)) return e;
  // Charts are no use to a caller that wants cells, so they are refused. On any failure out and
  // name stay untouched; on success name is null for an item given by address.
  if (parsed.kind != kItemRange) return kXmsgUnknownFormat;
  *out = parsed.range;
  if (name != nullptr) *name = parsed.name;
  return 0;
}
