// The OLE 1 server's routines: the server, document and object methods
// OLESVR calls, the rendering of an object's range into the formats a
// client asks for, and the life of the document and object records.
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "argref.h"
#include "chartpaste.h"
#include "command.h"
#include "cellwrite.h"
#include "commands.h"
#include "ddeserver.h"
#include "exchange.h"
#include "filehandle.h"
#include "fileopen.h"
#include "filesave.h"
#include "launch.h"
#include "links.h"
#include "linksvc.h"
#include "mbcs.h"
#include "olesrv.h"
#include "openfile.h"
#include "pathobj.h"
#include "pointermove.h"
#include "ritext.h"
#include "view.h"
#include "wincontext.h"
#include "wksread.h"
#include "xchg_internal.h"

namespace {

constexpr char kProtocol[] = "StdFileEditing";
constexpr uint16_t kTextUnnamedImage = 3331;
constexpr uint16_t kTextChartItem = 3391;
constexpr char kOlderDataFormat[] = "Vw1";
// The native image's block is allocated with this much room beyond its header, and the same figure
// is handed to MemImageBegin.
constexpr uint32_t kImageStep = 1024;
constexpr int kItemNameMax = 25;
// A single cell grows over the data that follows it, to this size.
constexpr unsigned kWidenRows = 31, kWidenColumns = 16;
constexpr uint16_t kLinkBlock = 256;
constexpr uint16_t kShareFlags = GMEM_MOVEABLE | GMEM_DDESHARE;
constexpr uint16_t kReservationTake = 1, kVariantAfter = 1, kTypeWorksheetFile = 9, kOpenKindNormal = 0;

// Counts the server routines now running. Busy raises and lowers it, programBusy, srvExit and
// OleServerBusy read it, and any value above 0 means another call must be turned away.
int g_busy = 0;

// Holds the count up for one scope, so that each return path of a routine lowers it again. Copying
// is deleted because a copy would lower the count a second time.
struct Busy {
  Busy() { ++g_busy; }
  ~Busy() { --g_busy; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

// A command, a dialog or another of the server's routines has the program.
bool programBusy() { return g_busy > 0 || !ModeIsReady() || !ContextDialogActive(); }

// The library is given the record's own address as its object pointer (see OleDocGetObject), so a
// cast is enough to get the record back. docOf rests on the same rule.
OleServerObject* objOf(LPOLEOBJECT o) { return reinterpret_cast<OleServerObject*>(o); }
OleServerDoc* docOf(LPOLESERVERDOC d) { return reinterpret_cast<OleServerDoc*>(d); }

// An object without a document, or no object at all, stands for the current file.
int16_t fileOf(const OleServerObject* o) { return o && o->doc ? o->doc->fileId : CurrentFile(); }

// The file's window made current for a scope, and the one before back.
class FileMadeCurrent {
 public:
  explicit FileMadeCurrent(int16_t file) : before_(CurrentFile()) {
    // A negative file, or one that is already current, leaves the windows alone.
    if (file >= 0 && file != before_) DocWindowActivate(nullptr, file);
  }
  ~FileMadeCurrent() {
    // Compares again instead of remembering whether the constructor switched, so a change of
    // window made inside the scope is undone too.
    if (CurrentFile() != before_) DocWindowActivate(nullptr, before_);
  }
  FileMadeCurrent(const FileMadeCurrent&) = delete;
  FileMadeCurrent& operator=(const FileMadeCurrent&) = delete;

 private:
  int16_t before_;
};

std::string itemName(const OleServerObject* o) {
  char name[kItemNameMax + 1] = "";
  // An object without an item atom gives an empty name. The buffer holds 25 characters and the
  // terminator, and GlobalGetAtomName cuts a longer name to fit.
  if (o && o->itemAtom) GlobalGetAtomName(o->itemAtom, name, sizeof name);
  return name;
}

bool pictureFormat(uint16_t format) {
  const char* name = nullptr;
  ClipFormatNameById(format, &name, kCopyList);
  return ClipFormatIsPicture(name, format) != 0;
}

// ---------------------------------------------------------------- rendering

HGLOBAL shrinkTo(HGLOBAL h, DWORD n) {
  // A failed GlobalReAlloc leaves the old block valid, so the old handle is returned and the block
  // merely stays larger than needed. Callers must go on with the returned handle, not the one they
  // passed.
  HGLOBAL s = GlobalReAlloc(h, n, GMEM_MOVEABLE);
  return s ? s : h;
}

// The link data of the range (application, topic, item) for a link format.
int renderLink(uint16_t format, const RangeDesc* range, HGLOBAL* out) {
  *out = 0;
  char text[512] = {};
  uint16_t length = 0;
  RenderContext ctx{range, nullptr, nullptr, 0, 0};
  if (int e = LinkFormatBuild(&ctx, format, 0, 0, text, &length)) return e;
  if (length == 0) return kXmsgUnknownFormat;  // a file without a name cannot be linked to
  if (length > kLinkBlock) length = kLinkBlock;
  // The block is shareable because it goes to another program. It starts at the full 256 bytes and
  // is cut to the text's length afterwards: a 40-byte link text is copied whole and the block then
  // shrunk to 40.
  HGLOBAL h = GlobalAlloc(kShareFlags | GMEM_ZEROINIT, kLinkBlock);
  if (!h) return kXmsgNoMemory;
  std::memcpy(GlobalLock(h), text, length);
  GlobalUnlock(h);
  *out = shrinkTo(h, length);
  return 0;
}

// Any other format through the exchange block, as the copy renders it.
int renderByList(uint16_t format, const RangeDesc* range, HGLOBAL* out) {
  *out = 0;
  ClipFormatReg* record = ClipFormatFind(format, kCopyList);
  if (!record || !record->routine) return kXmsgUnknownFormat;
  uint16_t block = 0;
  int e = 0;
  // Only formats on the block route need the range turned into an exchange block first. The others
  // reach their routine with a null data pointer and size 0 and work from the range alone.
  if (record->route == kRouteBlock) {
    e = ExchangeProduce(0, DataKindListToMask(record->kinds), &block, range);
    // A block can be produced and still lack the kinds of data this format is made from, so that
    // is checked before the routine sees it.
    if (e == 0) e = ExchangeBlockHasKinds(record, block);
  }
  if (e == 0) {
    MemoryOps ops;
    MemoryOpsPlain(&ops);
    const uint8_t* p = block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
    RenderContext ctx{range, &ops, p, block ? static_cast<uint32_t>(GlobalSize(block)) : 0, 0};
    e = record->routine(&ctx, format);
    if (e == 0) {
      // A routine may leave its result in ctx.produced; otherwise the result is what was written
      // through the memory operations. It has to be detached here, before ops.free below, which
      // runs on success and failure alike.
      const uint16_t produced = ctx.produced ? ctx.produced : ops.detach(&ops);
      *out = produced;
      if (!produced) e = kXmsgNoMemory;
    }
    ops.free(&ops);
    if (p) GlobalUnlock(block);
  }
  // Reached on the error paths as well, so a block that was produced but found unfit is freed here
  // too.
  if (block) GlobalFree(block);
  return e;
}

// The native data: the header, then the whole worksheet file as the file
// layer writes it into memory.
int OleNativeWrite(const RangeDesc* range, int16_t file, const OleServerObject* o, HGLOBAL* out) {
  *out = 0;
  // Stays in force to the end of the function, so the window that was current before is back on
  // each return, including the failing ones.
  const FileMadeCurrent current(file);
  HGLOBAL block = GlobalAlloc(kShareFlags | GMEM_ZEROINIT, kImageStep + kMemImageHeader);
  if (!block) return kXmsgNoMemory;
  // Rendering is no save: the file stays as changed as it was, and its
  // document information as it was.
  const uint16_t changedBefore = FileIsChanged(file);
  // Saved together with the changed mark above and the revision data below, because
  // FileSaveDocument is used for the writing and these fields are put back after it.
  const uint16_t savedBefore = FileLookup(file) ? FileLookup(file)->saved : 0;
  DocInfoBlock* info = DocInfoRecord(file);
  const DocInfoTime revisedBefore = info ? info->revised : DocInfoTime{};
  const uint16_t revisionsBefore = info ? info->revisions : 0;
  int r = 0;
  {
    const FileOutputKept kept;
    // A file without a name still needs one for the save, so a message text takes its place.
    char name[kPathTextMax + 1] = "";
    if (FileNameText(file, kPartWhole, 0, name, sizeof name) != 0 || name[0] == 0)
      MessageText(kTextUnnamedImage, name, sizeof name);
    // The mode bits and the kept path are globals that steer the save. Both are put back right
    // after the image is written, before the result is looked at, so a failed write cannot leave
    // later saves going into memory.
    const uint16_t modeBefore = g_fileSaveModeBits;
    const PathObj keptBefore = g_fileSaveKeptPath;
    PathFromText(&g_fileSaveKeptPath, name);
    g_fileSaveModeBits = uint16_t(kSaveModeIntoMemory | kSaveModeKeptPath);
    MemImageBegin(block, kImageStep);
    g_exchangeImageAllocMode = kImageOleNative;
    // The file is written whether or not it has a name of its own: the
    // image takes the name given.
    g_fileSaveNext.file = file;
    g_fileSaveNext.kind = 0;
    PathCopy(&g_fileSaveNext.path, &g_fileSaveKeptPath);
    r = FileSaveDocument(kSaveModePlain);

    // Handle and length are read back from the image record before MemImageEnd closes it. From
    // here on, block is whatever the writer left there, which need not be the handle allocated
    // above.
    block = FileMemImage.block;
    const uint32_t size = FileMemImage.end;
    MemImageEnd();
    g_fileSaveModeBits = modeBefore;
    g_fileSaveKeptPath = keptBefore;
    // Done whether or not the write succeeded. The changed mark is put back only when it was set
    // before, while the saved field is restored in both cases.
    if (OpenFileRec* rec = FileLookup(file)) {
      if (changedBefore) rec->changed = changedBefore;
      rec->saved = savedBefore;
    }
    if (info) {
      info->revised = revisedBefore;
      info->revisions = revisionsBefore;
    }
    if (r == 0) {
      auto* h = static_cast<OleNativeHeader*>(GlobalLock(block));
      if (!h) {
        r = kXmsgNoMemory;
      } else {
        h->version = kOleNativeVersion;
        // The length counts the image alone. The block as a whole is this plus the header, which
        // is the size it is shrunk to below and the sum OleNativeRead checks against.
        h->imageSize = size;
        // Only a plain range can be told by two corners; for any other the flag stays clear and
        // the reader leaves the object's range alone.
        if (RangeIsPlain(range)) {
          const unsigned base = unsigned(FileFirstSheet(file));
          // Sheets are stored relative to the file's first sheet, because the reading file may
          // start elsewhere. With a first sheet of 4, a range on sheet 6 is stored as 2; read into
          // a file whose first sheet is 10, it becomes sheet 12.
          auto rel = [&](CellAddr a) { return MakeCellAddr(CellAddrColumn(a), CellAddrSheet(a) - base, CellAddrRow(a)); };
          h->first = rel(range->start);
          h->last = rel(range->end);
          h->flags = uint16_t(h->flags | kNativeHasRange);
        }
        const std::string item = itemName(o);
        if (!item.empty()) {
          std::strncpy(h->item, item.c_str(), sizeof h->item - 1);
          h->flags = uint16_t(h->flags | kNativeHasName);
        }
        GlobalUnlock(block);
        block = shrinkTo(block, size + kMemImageHeader);
      }
    }
  }
  // On failure the block is freed here and the caller's handle is still 0, so the caller has
  // nothing to free.
  if (r != 0) {
    GlobalFree(block);
    return r;
  }
  *out = block;
  return 0;
}

// The object shows the chart found for its item.
void chartShown(OleServerObject* o, int graph, uint8_t kind) {
  o->flags = uint8_t(o->flags | kOleObjChart);
  o->chartId = uint16_t(graph);
  o->chartKind = kind;
}

// The native data read into the current file; the header's range becomes
// the object's and the selection, its name the object's item.
int OleNativeRead(OleServerObject* o, HGLOBAL data) {
  const auto* p = static_cast<const uint8_t*>(GlobalLock(data));
  if (!p) return kXmsgNoMemory;
  const DWORD size = GlobalSize(data);
  OleNativeHeader h{};
  // This test must come before the copy, and it also keeps the unsigned subtraction of the
  // header's size in the next check from wrapping to a huge number.
  if (size < sizeof h) {
    GlobalUnlock(data);
    return kXmsgDamaged;
  }
  // The header is copied out because its flags, corners and name are still read after the block is
  // unlocked.
  std::memcpy(&h, p, sizeof h);
  // The image's length comes from another program: never past the block.
  if (h.version != kOleNativeVersion || h.imageSize > size - sizeof h) {
    GlobalUnlock(data);
    return kXmsgDamaged;
  }
  const int16_t file = fileOf(o);
  const int first = FileFirstSheet(file);
  int r = 0;
  {
    // The file layer reads from the one global image, so the image in use is set aside and put
    // back after the paste. The temporary image points into the client's locked block, so the
    // unlock has to wait until the old image is back.
    const MemImage savedImage = FileMemImage;
    const uint16_t savedFlags = g_exchangeFlags;
    FileMemImage = MemImage{};
    FileMemImage.mode = 1;
    FileMemImage.base = const_cast<uint8_t*>(p + sizeof h);
    // The image ends at the header's length, not at the block's. GlobalSize may be larger than
    // what was asked for, and the bytes beyond the image must not be read as file data.
    FileMemImage.limit = h.imageSize;
    FileMemImage.end = h.imageSize;
    g_exchangeFlags = uint16_t(g_exchangeFlags | kXsPasteRead | kXsPasteStore);
    RangeDesc pasted;
    // The paste takes contents, formats and styles and is anchored at column 0, row 0 of the
    // file's first sheet.
    NativePasteDesc desc{nullptr, &pasted, uint16_t(kPasteContents | kPasteFormatsAndStyles), 0,
                         MakeCellAddr(0, unsigned(first), 0), nullptr, nullptr};
    const UndoSuspended quiet;
    r = ExchangeNativePaste(&desc);
    // Only the two paste bits go back to their earlier state; a change the paste made to other
    // flags is kept. If one of the two was already set on entry, it is set again here.
    g_exchangeFlags = uint16_t((g_exchangeFlags & ~(kXsPasteRead | kXsPasteStore)) |
                             (savedFlags & (kXsPasteRead | kXsPasteStore)));
    FileMemImage = savedImage;
  }
  GlobalUnlock(data);
  // After a failed paste the object keeps its old range, name and atom.
  if (r != 0) return r;
  if (h.flags & kNativeHasRange) {
    auto abs = [&](CellAddr a) { return MakeCellAddr(CellAddrColumn(a), CellAddrSheet(a) + unsigned(first), CellAddrRow(a)); };
    o->first = abs(h.first);
    o->last = abs(h.last);
    o->inlineRange = 1;
    // OleObjRange looks at the range name first, so an old name left here would win over the
    // corners just read.
    o->range = nullptr;
    RangeDesc sel;
    MakeRangeDesc(&sel, o->first, o->last);
    SelectionActiveReplace(&sel);
    CellPointerGoTo(o->first);
  }
  if (h.flags & kNativeHasName) {
    // One byte longer than the header's field and filled with zeros, so a name that takes up the
    // whole field without a terminator still ends.
    char item[sizeof h.item + 1] = {};
    std::memcpy(item, h.item, sizeof h.item);
    // The record owns one reference to its atom, so the old one is given back before the new name
    // replaces it.
    if (o->itemAtom) GlobalDeleteAtom(o->itemAtom);
    o->itemAtom = item[0] ? GlobalAddAtom(item) : 0;
    NameItemData* name = nullptr;
    RangeDesc named;
    // A range name takes over from the corners read above, so that the object follows the name
    // when it moves. An item that gives no range name is tried as a chart.
    if (item[0] && DdeItemParse(file, item, &named, &name) == 0 && name) {
      o->range = name;
      o->inlineRange = 0;
    } else if (item[0]) {
      RangeDesc chart;
      uint8_t kind = 0;
      const int graph = ChartFindByName(item, file, &chart, &kind);
      if (graph > 0) chartShown(o, graph, kind);
    }
  }
  return 0;
}

// The object's range from its item name: 0, or 29 for a name that is no
// range, range name or chart.
OLESTATUS objectItemSet(OleServerObject* o, const char* item) {
  // Nothing is recorded for an empty item: with neither a name nor corners set, OleObjRange
  // answers with the selection of the moment.
  if (!item || !*item) return OLE_OK;  // the whole selection
  const int16_t file = fileOf(o);
  char text[kItemNameMax * 3 + 1] = "";
  if (TextAnsiToMbcs(item, text, sizeof text) == 0) return OLE_ERROR_NAME;
  char prefix[32] = "";
  MessageText(kTextChartItem, prefix, sizeof prefix);
  const size_t n = std::strlen(prefix);
  // The comparison takes at most the text's own length, so an item shorter than the prefix is not
  // read past its end. With a 6-character prefix, a matching item of 10 characters leaves the last
  // 4 as the chart's name; an item that is the bare prefix leaves none and is handled as an
  // ordinary name.
  std::string chartName = n && StrCompareNoCase(std::string(text, std::min(n, std::strlen(text))).c_str(), prefix) == 0
                              ? std::string(text + n)
                              : std::string();
  RangeDesc r{};
  NameItemData* name = nullptr;
  uint8_t kind = 0;
  // A name with the chart prefix is a chart's; any other is a chart's
  // only when it is no range or range name.
  const bool chartItem = !chartName.empty();
  if (!chartItem && DdeItemParse(file, item, &r, &name) == 0) {
    // The corners are kept for a named range as well. OleObjRange does not use them then, but
    // objectsMoved compares them with where the name stands now.
    o->first = r.start;
    o->last = r.end;
    if (name) o->range = name;
    else o->inlineRange = 1;
  } else {
    const int graph = ChartFindByName(chartItem ? chartName.c_str() : text, file, &r, &kind);
    if (graph <= 0) return OLE_ERROR_NAME;
    chartShown(o, graph, kind);
  }
  // The atom is added only once the item is known to be good, so OleDocGetObject can free a
  // refused record without having an atom to delete.
  o->itemAtom = GlobalAddAtom(item);
  return OLE_OK;
}

// The format list of the enumeration: "Native", the link formats, the
// groupware format, then the copy list.
std::vector<uint16_t> formatSequence(uint16_t flags) {
  std::vector<uint16_t> v;
  // Either of the bits 2 and 4 leaves out the native, link and groupware formats; bit 1 leaves the
  // picture formats out of the copy list. A format id of 0 is never listed, because 0 marks the
  // start and the end of an enumeration.
  if (!(flags & 6)) {
    for (uint16_t f : {g_exchangeFormats.oleNative, g_exchangeFormats.ownerLink, g_exchangeFormats.objectLink,
                       g_exchangeFormats.link, OleGroupwareFormat()})
      if (f) v.push_back(f);
  }
  for (ClipFormatReg* r = ClipFormatListHead(kCopyList); r; r = r->next) {
    if ((flags & 1) && ClipFormatIsPicture(r->name, r->format)) continue;
    // The walk finds its place by value, so a repeated id would trap it: in a list 5, 7, 5 the
    // step after the second 5 would be 7 again, without end.
    if (r->format && std::find(v.begin(), v.end(), r->format) == v.end()) v.push_back(r->format);
  }
  return v;
}

// ---------------------------------------------------------------- server methods

// The file a client names (Windows set), opened as the open dialog hands a
// name on; -1 when the name cannot be held or no such file is open after.
int16_t OleDocOpenFile(const char* windowsName) {
  char name[kPathTextMax * 3 + 1] = "";
  if (TextAnsiToMbcs(windowsName, name, sizeof name) == 0) return -1;
  // Success is judged not by this call but by the lookup below: the name must then lead to an open
  // file.
  FileOpenCommand(name, nullptr, kReservationTake, kVariantAfter, kTypeWorksheetFile, kOpenKindNormal,
                  kFileCmdAfterDialog);
  PathObj path{};
  int16_t file = -1;
  if (PathApplyExtension(name, &path, nullptr, 0) != 0 || FileFindByPath(&path, &file) != 1) return -1;
  return file;
}

OLESTATUS OleSrvOpen(LPOLESERVER, LHSERVERDOC lh, OLE_LPCSTR docName, LPOLESERVERDOC* out) {
  if (programBusy()) return OLE_BUSY;
  const Busy busy;
  if (!docName || !out) return OLE_ERROR_OPEN;
  g_fileOpenNewId = -1;
  // The file becomes this client's document, not one registered on its own.
  OleDocRegistrationHold(1);
  const int16_t file = OleDocOpenFile(docName);
  // Holds are counted, so this must run before any return. One left standing would keep
  // OleDocRegister from registering later files.
  OleDocRegistrationHold(0);
  if (file < 0) return OLE_ERROR_OPEN;
  OleServerDoc* d = OleDocCreate(file, kOleDocNamed);
  if (!d) return OLE_ERROR_MEMORY;
  // The library's handle for the document; OleDocSave and OleDocClose pass it back to say that the
  // document was saved or is going.
  d->oleHandle = lh;
  *out = reinterpret_cast<LPOLESERVERDOC>(d);
  return OLE_OK;
}

// A new document for a client: an untitled worksheet, or one opened from
// the template.
OLESTATUS OleDocNew(LHSERVERDOC lh, OLE_LPCSTR templateName, LPOLESERVERDOC* out) {
  if (!out) return OLE_ERROR_NEW;
  // The same failure is reported differently depending on whether the client named a template.
  const OLESTATUS failed = templateName ? OLE_ERROR_TEMPLATE : OLE_ERROR_NEW;
  int16_t file = -1;
  OleDocRegistrationHold(1);
  // Cleared first so that an id left by an earlier open cannot be taken for the new file's.
  g_fileOpenNewId = -1;
  if (templateName) {
    file = OleDocOpenFile(templateName);
  } else {
    char name[kPathTextMax + 1] = "";
    if (FileNameNewDefault(name) == 0 && FileNewAfter(name) == 0 && FileLookup(g_fileOpenNewId)) file = g_fileOpenNewId;
  }
  OleDocRegistrationHold(0);
  if (file < 0) return failed;
  // The embedded kind is what FileIsEmbeddedDoc answers by, and it makes OleDocSave notify the
  // client instead of writing a file.
  OleServerDoc* d = OleDocCreate(file, kOleDocEmbedded);
  if (!d) return OLE_ERROR_MEMORY;
  d->oleHandle = lh;
  *out = reinterpret_cast<LPOLESERVERDOC>(d);
  return OLE_OK;
}

OLESTATUS OleSrvCreate(LPOLESERVER, LHSERVERDOC lh, OLE_LPCSTR, OLE_LPCSTR, LPOLESERVERDOC* out) {
  if (programBusy()) return OLE_BUSY;
  const Busy busy;
  return OleDocNew(lh, nullptr, out);
}

OLESTATUS OleSrvCreateFromTemplate(LPOLESERVER, LHSERVERDOC lh, OLE_LPCSTR, OLE_LPCSTR, OLE_LPCSTR templateName,
                                LPOLESERVERDOC* out) {
  if (programBusy()) return OLE_BUSY;
  const Busy busy;
  if (!templateName || !*templateName) return OLE_ERROR_TEMPLATE;
  return OleDocNew(lh, templateName, out);
}

// Editing starts with an untitled worksheet just as creating does; the client's contents arrive
// afterwards as native data through OleObjSetData.
OLESTATUS OleSrvEdit(LPOLESERVER, LHSERVERDOC lh, OLE_LPCSTR, OLE_LPCSTR, LPOLESERVERDOC* out) {
  if (programBusy()) return OLE_BUSY;
  const Busy busy;
  return OleDocNew(lh, nullptr, out);
}

OLESTATUS srvExit(LPOLESERVER) {
  // Narrower than programBusy: the state of the dialog window is not asked about here.
  if (g_busy > 0 || !ModeIsReady()) return OLE_BUSY;
  if (const HWND frame = XchgFrameWindow()) {
    ShowWindow(frame, SW_HIDE);
    // Posted rather than sent, so the closing starts from the message loop after this call has
    // returned to the library.
    PostMessage(frame, WM_CLOSE, 0, 0);
  }
  return OLE_OK;
}

// Sets the flag that ends the message pumping in OleServerClose and lets OleServerCloseDocument
// free the remaining records and the method tables.
OLESTATUS OleSrvRelease(LPOLESERVER) {
  OleServerReleased();
  return OLE_OK;
}

OLESTATUS OleSrvExecute(LPOLESERVER, HGLOBAL) { return OLE_ERROR_COMMAND; }

// ---------------------------------------------------------------- document methods

OLESTATUS OleDocSave(LPOLESERVERDOC p) {
  if (programBusy()) return OLE_BUSY;
  const Busy busy;
  OleServerDoc* d = docOf(p);
  if (d->kind != kOleDocEmbedded) {
    // FileSave takes no file argument, so the document's window is made current first, and it
    // stays current afterwards.
    if (d->fileId != CurrentFile()) DocWindowActivate(nullptr, d->fileId);
    if (FileSave() != 0) return OLE_ERROR_GENERIC;
  }
  // An embedded document is kept by its client: saving it hands the
  // client the data again.
  if (d->oleHandle && OleSvr().savedDoc) OleSvr().savedDoc(d->oleHandle);
  return OLE_OK;
}

OLESTATUS OleDocClose(LPOLESERVERDOC p) {
  if (programBusy()) return OLE_BUSY;
  OleServerDoc* d = docOf(p);
  // Both values are copied because the record may be gone by the time they are last used: the
  // library's release call ends in OleDocRelease, which frees it.
  const LHSERVERDOC lh = d->oleHandle;
  const int16_t file = d->fileId;
  {
    const Busy busy;
    d->flag = uint8_t(d->flag | 1);  // revoked here: the file's release leaves it alone
    // The clients are gathered before any is revoked, since a revocation can bring a release call
    // that unlinks and frees the very record a walk would be standing on.
    std::vector<LPOLECLIENT> clients;
    for (OleServerObject* o = d->objects; o; o = o->next)
      if (const LPOLECLIENT c = o->client) clients.push_back(c);
    for (LPOLECLIENT c : clients) OleSvr().revokeObject(c);
    const int first = FileFirstSheet(file);
    RangeDesc sheets;
    // A single cell on the file's first sheet is enough to tell FileCloseRange which file is
    // meant. A file that is no longer open is not closed again and does not count as a failure.
    MakeRangeDesc(&sheets, MakeCellAddr(0, unsigned(first), 0), MakeCellAddr(0, unsigned(first), 0));
    if (FileLookup(file) && FileCloseRange(&sheets) != 0) return OLE_ERROR_GENERIC;
  }
  // Runs after the Busy scope has ended, and uses the copied handle because the revocation can
  // free the record. A document without a handle needs no revocation.
  return lh ? OleSvr().revokeDoc(lh) : OLE_OK;
}

OLESTATUS OleDocSetHostNames(LPOLESERVERDOC p, OLE_LPCSTR client, OLE_LPCSTR clientDoc) {
  OleServerDoc* d = docOf(p);
  if (d->fileId != CurrentFile()) DocWindowActivate(nullptr, d->fileId);
  // Both new atoms are made before the old ones are deleted, so a failure leaves the earlier names
  // in place. When a name is unchanged, its count also never drops to zero in between.
  const uint16_t docAtom = GlobalAddAtom(clientDoc ? clientDoc : "");
  const uint16_t clientAtom = GlobalAddAtom(client ? client : "");
  if (!docAtom || !clientAtom) {
    if (docAtom) GlobalDeleteAtom(docAtom);
    if (clientAtom) GlobalDeleteAtom(clientAtom);
    return OLE_ERROR_GENERIC;
  }
  if (d->clientDocAtom) GlobalDeleteAtom(d->clientDocAtom);
  if (d->clientAtom) GlobalDeleteAtom(d->clientAtom);
  d->clientDocAtom = docAtom;
  d->clientAtom = clientAtom;
  // Documents of one client document are told apart by their numbers.
  std::vector<uint16_t> used;
  for (const OleServerDoc* o = OleServerDocs(); o; o = o->next)
    if (o != d && !o->released && o->clientDocAtom == docAtom) used.push_back(o->instance);
  uint16_t n = 1;
  while (std::find(used.begin(), used.end(), n) != used.end()) ++n;
  // The lowest number not taken by another document with the same client document: with 1, 2 and 4
  // in use, this one becomes 3.
  d->instance = n;
  return OLE_OK;
}

OLESTATUS OleDocSetDimensions(LPOLESERVERDOC, const RECT*) { return OLE_OK; }

OLESTATUS OleDocGetObject(LPOLESERVERDOC p, OLE_LPCSTR item, LPOLEOBJECT* out, LPOLECLIENT client) {
  OleServerDoc* d = docOf(p);
  if (!out) return OLE_ERROR_GENERIC;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(OleServerObject));
  // The record stays locked for its whole life, because the library and the document's list hold
  // its address. OleObjFree unlocks it.
  auto* o = h ? static_cast<OleServerObject*>(GlobalLock(h)) : nullptr;
  if (!o) {
    if (h) GlobalFree(h);
    return OLE_ERROR_MEMORY;
  }
  o->methods = OleServerObjectTable();
  // Must be set before the item is parsed, because the parsing takes the file from the object's
  // document.
  o->doc = d;
  o->client = client;
  if (OLESTATUS st = objectItemSet(o, item)) {
    // The record is not in the document's list yet and owns no atom, so it is freed directly
    // instead of through OleObjFree.
    GlobalUnlock(h);
    GlobalFree(h);
    return st;
  }
  o->next = d->objects;
  d->objects = o;
  *out = reinterpret_cast<LPOLEOBJECT>(o);
  return OLE_OK;
}

OLESTATUS docRelease(LPOLESERVERDOC p) {
  // Objects still hanging on the document are freed with it, and the record must not be used after
  // this.
  OleDocRelease(docOf(p));
  return OLE_OK;
}

OLESTATUS OleDocSetColorScheme(LPOLESERVERDOC, const LOGPALETTE*) { return OLE_OK; }
OLESTATUS OleDocExecute(LPOLESERVERDOC, HGLOBAL) { return OLE_ERROR_COMMAND; }

// ---------------------------------------------------------------- object methods

void* OleObjQueryProtocol(LPOLEOBJECT o, OLE_LPCSTR protocol) {
  return protocol && std::strcmp(protocol, kProtocol) == 0 ? o : nullptr;
}

OLESTATUS OleObjRelease(LPOLEOBJECT p) {
  OleObjFree(objOf(p));
  return OLE_OK;
}

OLESTATUS OleObjShow(LPOLEOBJECT p, BOOL takeFocus) {
  if (programBusy()) return OLE_BUSY;
  const Busy busy;
  const OleServerObject* o = objOf(p);
  const int16_t file = fileOf(o);
  // The file stays current after the call, unlike under FileMadeCurrent, because it is now what
  // the user is shown.
  if (file != CurrentFile()) DocWindowActivate(nullptr, file);
  if (const HWND frame = XchgFrameWindow()) {
    if (!IsWindowVisible(frame)) ShowWindow(frame, SW_SHOW);
    if (takeFocus) SetFocus(frame);
  }
  return OLE_OK;
}

OLESTATUS OleObjDoVerb(LPOLEOBJECT p, UINT verb, BOOL show, BOOL takeFocus) {
  // Verb 0 is the only one served. Without the wish to show anything it succeeds and does nothing;
  // with it, the answer is OleObjShow's, which may be busy.
  if (verb != 0) return OLE_ERROR_DOVERB;
  return show ? OleObjShow(p, takeFocus) : OLE_OK;
}

OLESTATUS OleObjSetData(LPOLEOBJECT p, OLECLIPFORMAT format, HANDLE data) {
  OLESTATUS st = OLE_ERROR_FORMAT;
  // No early return here: the data handle belongs to this routine, and the single exit below frees
  // it whether the data was taken, refused or turned away as busy.
  if (programBusy()) {
    st = OLE_BUSY;
  } else {
    const Busy busy;
    OleServerObject* o = objOf(p);
    // A format that was not registered has the id 0, so a request for 0 must not be allowed to
    // match it.
    if (format == g_exchangeFormats.oleNative && format != 0) {
      const int16_t file = fileOf(o);
      const FileMadeCurrent current(file);
      const int e = OleNativeRead(o, data);
      st = e == 0 ? OLE_OK : e == kXmsgNoMemory ? OLE_ERROR_MEMORY : OLE_ERROR_POKE_NATIVE;
    } else if (format == OleDocInfoFormat() && format != 0) {
      st = FieldExchangeBegin(o, data) ? OLE_OK : OLE_ERROR_FORMAT;
    }
  }
  if (data) GlobalFree(data);
  return st;
}

OLESTATUS objSetTargetDevice(LPOLEOBJECT, HGLOBAL) { return OLE_OK; }
OLESTATUS objSetBounds(LPOLEOBJECT, const RECT*) { return OLE_OK; }
OLESTATUS objSetColorScheme(LPOLEOBJECT, const LOGPALETTE*) { return OLE_OK; }

OLECLIPFORMAT OleObjEnumFormats(LPOLEOBJECT p, OLECLIPFORMAT previous) {
  const OleServerObject* o = objOf(p);
  const uint16_t flags = (o->flags & kOleObjChart) ? 1 : 0;
  uint16_t older = 0;
  const bool manySheets = FileSheetCount(fileOf(o)) > 1;
  // A file with more than one sheet does not offer this format. When the walk lands on it, one
  // more step is taken: in a sequence A, Vw1, B, the answer after A is B, and if Vw1 comes last
  // the answer is 0.
  if (manySheets) ClipFormatByName(kOlderDataFormat, &older, kCopyList);
  uint16_t f = OLECOREENUMFORMATS(uint16_t(previous), flags);
  if (manySheets && older && f == older) f = OLECOREENUMFORMATS(f, flags);
  return f;
}

}  // namespace

// The slots are filled by position, so the order must match the OLE 1 table types.
// OleServerRegister copies the three tables into allocated blocks and hands out the copies;
// documents and objects fall back to these originals when there is no copy.
OLESERVERVTBL g_oleServerMethods{OleSrvOpen, OleSrvCreate,  OleSrvCreateFromTemplate, OleSrvEdit,
                                 srvExit,    OleSrvRelease, OleSrvExecute};
OLESERVERDOCVTBL g_oleDocMethods{OleDocSave,      OleDocClose, OleDocSetHostNames,   OleDocSetDimensions,
                                 OleDocGetObject, docRelease,  OleDocSetColorScheme, OleDocExecute};
OLEOBJECTVTBL g_oleObjectMethods{OleObjQueryProtocol, OleObjRelease,      OleObjShow,
                                 OleObjDoVerb,        OLESRVOBJGETDATA,   OleObjSetData,
                                 objSetTargetDevice,  objSetBounds,       OleObjEnumFormats,
                                 objSetColorScheme};

int OleServerBusy() { return g_busy > 0 ? 1 : 0; }

void OleObjFree(OleServerObject* o) {
  if (!o) return;
  // Unlinked by value: the packed records' links have no aligned address.
  if (o->doc)
    for (OleServerObject *x = o->doc->objects, *prev = nullptr; x; prev = x, x = x->next)
      if (x == o) {
        if (prev) prev->next = o->next;
        else o->doc->objects = o->next;
        break;
      }
  // The field exchange may be working on this very object, so it is told while the record is still
  // valid.
  FieldExchangeObjectGone(o);
  if (o->itemAtom) GlobalDeleteAtom(o->itemAtom);
  // The record was left locked when it was made; its handle is found again from its address.
  HGLOBAL h = GlobalHandle(o);
  GlobalUnlock(h);
  GlobalFree(h);
}

// A range name comes first, then the stored corners, then the selection. The answer is false only
// when a name no longer gives a range. A null object is allowed and means the selection.
bool OleObjRange(const OleServerObject* o, RangeDesc* out) {
  if (o && o->range) {
    ArgRangeDesc(out, o->range);
    return out->type == kRangeDescType;
  }
  if (o && o->inlineRange) {
    MakeRangeDesc(out, o->first, o->last);
    return true;
  }
  RangeDesc r;
  // When the selection does not give exactly one range, the cell pointer's cell is used.
  if (SelectionFirstRange(&r) != 1) {
    const CellAddr p = CellPointerAddress();
    MakeRangeDesc(&r, p, p);
  }
  if (r.start == r.end && !(o && (o->flags & kOleObjChart))) {
    // A single cell stands for the block of data that starts at it.
    const unsigned sheet = CellAddrSheet(r.start), c0 = CellAddrColumn(r.start), r0 = CellAddrRow(r.start);
    unsigned c1 = c0, r1 = r0;
    // Looks along the first row only and stops at the first empty cell or at 16 columns: starting
    // in column 2, the block reaches column 17 at most.
    while (c1 + 1 < c0 + kWidenColumns && CellAddrValid(c1 + 1, r0, sheet) &&
           CellContentClass(MakeCellAddr(c1 + 1, sheet, r0)) != 0)
      ++c1;
    // Rows are looked at in the first column only, up to 31 of them. With data in B3, C3, D3 and
    // B4, the single cell B3 becomes B3 to D4, although C4 and D4 are empty.
    while (r1 + 1 < r0 + kWidenRows && CellAddrValid(c0, r1 + 1, sheet) &&
           CellContentClass(MakeCellAddr(c0, sheet, r1 + 1)) != 0)
      ++r1;
    MakeRangeDesc(&r, r.start, MakeCellAddr(c1, sheet, r1));
  }
  *out = r;
  return true;
}

uint16_t OLECORERENDEROBJ(uint16_t* out, const void* rangeArg, uint16_t format, int16_t fileId, void* object) {
  // The handle is cleared first, so a caller that ignores the error code still finds 0 and not an
  // old value.
  if (out) *out = 0;
  if (!out) return kXmsgNoMemory;
  const auto* o = static_cast<const OleServerObject*>(object);
  const int16_t file = fileId == -1 ? CurrentFile() : fileId;
  RangeDesc range{};
  // A range passed in wins over the object's own; without one, the object decides, and failing
  // that the selection.
  if (rangeArg) range = *static_cast<const RangeDesc*>(rangeArg);
  else if (!OleObjRange(o, &range)) return kXmsgUnknownFormat;
  HGLOBAL h = 0;
  int e;
  if (format == g_exchangeFormats.oleNative && format != 0) e = OleNativeWrite(&range, file, o, &h);
  else if (format && (format == g_exchangeFormats.ownerLink || format == g_exchangeFormats.objectLink ||
                      format == g_exchangeFormats.link))
    e = renderLink(format, &range, &h);
  else e = renderByList(format, &range, &h);
  if (e != 0) {
    if (h) GlobalFree(h);
    return uint16_t(e);
  }
  *out = uint16_t(h);
  return 0;
}

// A previous format of 0 asks for the first one, and an answer of 0 means the end. The list is
// built anew on each call, so a format that has left the list since the last step also ends the
// walk.
uint16_t OLECOREENUMFORMATS(uint16_t previous, uint16_t flags) {
  const std::vector<uint16_t> v = formatSequence(flags);
  if (previous == 0) return v.empty() ? 0 : v.front();
  auto it = std::find(v.begin(), v.end(), previous);
  if (it == v.end() || ++it == v.end()) return 0;
  return *it;
}

uint16_t OLECOREFORMATS(uint16_t flags) { return uint16_t(formatSequence(flags).size()); }

OLESTATUS OLESRVOBJGETDATA(LPOLEOBJECT p, OLECLIPFORMAT format, HANDLE* out) {
  if (!out) return OLE_ERROR_GENERIC;
  *out = 0;
  OleServerObject* o = objOf(p);
  // Only the object taking part in the field exchange answers here; for any other object the
  // format goes through the ordinary rendering below.
  if (format == OleGroupwareFormat() && format != 0 && o == FieldExchangeObject()) {
    HGLOBAL h = 0;
    const int st = FieldExchangeDocData(&h);
    *out = h;
    return st;
  }
  if ((o->flags & kOleObjChart) && pictureFormat(uint16_t(format))) {
    RangeDesc r;
    uint8_t kind = 0;
    const std::string item = itemName(o);
    // The chart is looked up by name again because it may have been removed or renamed since the
    // object was made.
    if (ChartFindByName(item.c_str(), fileOf(o), &r, &kind) <= 0) {
      o->flags = uint8_t(o->flags & ~kOleObjChart);  // the chart is gone: the object shows its range
      o->chartId = 0;
    }
  }
  o->flags = uint8_t(o->flags & ~kOleObjUpdatePending);
  RangeDesc range;
  if (!OleObjRange(o, &range)) return OLE_ERROR_CLIPBOARD;
  uint16_t h = 0;
  const uint16_t e = OLECORERENDEROBJ(&h, &range, uint16_t(format), fileOf(o), o);
  // The exchange's error codes are not the library's: lack of memory is told apart, and everything
  // else becomes a clipboard error.
  if (e != 0) return e == kXmsgNoMemory ? OLE_ERROR_MEMORY : OLE_ERROR_CLIPBOARD;
  *out = h;
  if (format == g_exchangeFormats.oleNative) {
    // The comparison comes first because the sizes are unsigned: a block no larger than the header
    // gives 0 instead of a wrapped number.
    o->nativeSize = GlobalSize(h) > kMemImageHeader ? uint32_t(GlobalSize(h) - kMemImageHeader) : 0;
    if (o == FieldExchangeObject()) FieldExchangeWriteBack(fileOf(o), FieldExchangeTarget());
  }
  if (o->flags & kOleObjWantsFormat) {
    // Compares with the format rendered last time, so it must run before that field is overwritten
    // below. Text followed by a picture sets the flag; the same picture format asked for again
    // clears it.
    if (o->renderedFormat != format) o->flags = uint8_t(o->flags | kOleObjFormatChanged);
    else o->flags = uint8_t(o->flags & ~kOleObjFormatChanged);
  }
  o->renderedFormat = uint16_t(format);
  return OLE_OK;
}

namespace {

bool overlaps(const RangeBounds* b, const RangeDesc& r) {
  // A start row of 0xFFFF marks bounds that cover nothing.
  if (!b || b->startRow == 0xFFFF) return false;
  // Both ends count as inside: rows 5 to 9 meet rows 9 to 12 at row 9, but not rows 10 to 12.
  // Sheets, rows and columns must all meet.
  return b->startSheet <= CellAddrSheet(r.end) && CellAddrSheet(r.start) <= b->endSheet &&
         b->startRow <= CellAddrRow(r.end) && CellAddrRow(r.start) <= b->endRow &&
         b->startColumn <= CellAddrColumn(r.end) && CellAddrColumn(r.start) <= b->endColumn;
}

constexpr uint16_t kJobOleDeferred = 10;

// Compares addresses only and never reads through the pointer, so it can be asked about a record
// that has already been freed.
bool objectLive(const OleServerObject* o) {
  for (OleServerDoc* d = OleServerDocs(); d; d = d->next)
    for (OleServerObject* x = d->objects; x; x = x->next)
      if (x == o) return true;
  return false;
}

// The objects with the flag, taken before any client is told: a client
// told may let go of other objects.
std::vector<OleServerObject*> objectsFlagged(uint8_t flag) {
  std::vector<OleServerObject*> v;
  for (OleServerDoc* d = OleServerDocs(); d; d = d->next)
    for (OleServerObject* o = d->objects; o; o = o->next)
      if (o->flags & flag) v.push_back(o);
  return v;
}

// Objects of named ranges: one whose name went is revoked, one whose range
// no longer stands where it was registered is marked for the renaming job.
int objectsMoved(const void* gone) {
  int moved = 0;
  std::vector<LPOLECLIENT> revoked;
  for (OleServerDoc* d = OleServerDocs(); d; d = d->next) {
    if (d->released) continue;
    for (OleServerObject* o = d->objects; o; o = o->next) {
      if (!o->range) continue;
      // This check comes before OleObjRange because that call would read through the name that is
      // going away.
      if (gone && gone == o->range) {
        if (o->client) revoked.push_back(o->client);
        continue;
      }
      RangeDesc now;
      // A name that no longer gives a range counts as moved too. The stored corners are left as
      // they are; OleServerMovedObjectsRefresh brings them up to date.
      if (!OleObjRange(o, &now) || now.start != o->first || now.end != o->last) {
        o->flags = uint8_t(o->flags | kOleObjUpdatePending);
        ++moved;
      }
    }
  }
  // Revoked only after the walk, since the library's release calls may free records the loops
  // still have to pass.
  for (LPOLECLIENT c : revoked)
    if (OleSvr().revokeObject) OleSvr().revokeObject(c);
  return moved;
}

}  // namespace

// Objects whose cells changed are marked; their clients are told by the
// exchange job, outside the change (telling renders the object again).
int OleServerObjectsTouch(uint16_t kind, intptr_t argument) {
  // The argument's meaning depends on the kind: here it is the name that went, if any, and for
  // changed cells it is the bounds of the change. Only this case returns a count of marked
  // objects; the others return 0.
  if (kind == kLinkChangeMoved) return objectsMoved(reinterpret_cast<const void*>(argument));
  if (kind != kLinkChangeCells && kind != kLinkChangeAll) return 0;
  bool any = false;
  for (OleServerDoc* d = OleServerDocs(); d; d = d->next) {
    if (d->released) continue;
    for (OleServerObject* o = d->objects; o; o = o->next) {
      // An object of the whole selection follows no range.
      if (!o->client || (!o->range && !o->inlineRange)) continue;
      RangeDesc r;
      // An object last rendered as text, with no change of format noted, is not told of single
      // cell changes; a change of everything still reaches it.
      const bool quietText = o->renderedFormat == kCfText && !(o->flags & kOleObjFormatChanged);
      const bool hit = kind == kLinkChangeAll ||
                       (!quietText && !(o->flags & kOleObjChart) && OleObjRange(o, &r) &&
                        overlaps(reinterpret_cast<const RangeBounds*>(argument), r));
      if (!hit) continue;
      o->flags = uint8_t(o->flags | kOleObjNoticeDue);
      any = true;
    }
  }
  if (any) {
    // One job serves all the objects marked in this call. If none can be made, the marks stay and
    // the next run of the job picks them up.
    if (ExchangeJob* job = ExchangeJobNew()) {
      job->kind = kJobOleDeferred;
      ExchangeJobQueue(job);
    }
  }
  return 0;
}

int OleServerDeferredRun(ExchangeJob*) {
  for (OleServerObject* o : objectsFlagged(kOleObjNoticeDue)) {
    if (!objectLive(o)) continue;  // a client told earlier may have let go of another one
    // Cleared before the client is told, so that a change noted while the client is being served
    // sets the mark again and is not lost.
    o->flags = uint8_t(o->flags & ~kOleObjNoticeDue);
    OleObjChanged(o);
  }
  return 0;
}

int OleServerMovedObjectsRefresh() {
  for (OleServerObject* o : objectsFlagged(kOleObjUpdatePending)) {
    if (!objectLive(o)) continue;
    RangeDesc now;
    // Storing the new corners keeps objectsMoved from reporting the same move again. If the name
    // gives no range, the old corners stay, and the client is told all the same.
    if (OleObjRange(o, &now)) {
      o->first = now.start;
      o->last = now.end;
    }
    o->flags = uint8_t(o->flags & ~kOleObjUpdatePending);
    OleObjChanged(o);
  }
  return 0;
}

// The client may ask for the data again or let go of the object during this call, so a caller must
// not use the record afterwards without checking it with objectLive.
void OleObjChanged(OleServerObject* o) {
  if (o && o->client && o->client->lpvtbl && o->client->lpvtbl->CallBack)
    o->client->lpvtbl->CallBack(o->client, OLE_CHANGED, reinterpret_cast<LPOLEOBJECT>(o));
}
