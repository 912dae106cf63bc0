// The link tables: one record per client conversation, the named links on
// each, their hidden range names (which move with the sheet and are saved
// with the file), their undo entries and their file records.
#include "links.h"

#include <win/dde.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "argref.h"
#include "attrstore.h"
#include "chain.h"
#include "drawobj.h"
#include "ddeserver.h"
#include "exchange.h"
#include "mbcs.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangecopy.h"
#include "shell.h"
#include "structedit.h"
#include "ritext.h"
#include "undo.h"
#include "wksread.h"
#include "wkssave.h"
#include "xchg_internal.h"

uint8_t g_linkStateFlags = 0;
LinkChangePending g_linkChangePending = {{}, nullptr, 0, 0};

namespace {

constexpr uint16_t kXmsgLinkName = 9561, kXmsgLinkBadPeer = 9556, kXmsgDestTaken = 9580;
constexpr uint16_t kTextServiceName = 4064, kTextOleClass = 4057, kTextDefaultFormat = 9984;
constexpr uint16_t kTextMetafile = 10013, kTextLinkPrefix = 3392;
constexpr uint16_t kTextInactive = 9986, kTextActive = 9985, kTextFailed = 9996;
constexpr int kApplicationBuffer = 50, kTopicBuffer = 256, kItemBuffer = 256;
constexpr uint16_t kFileKindCurrent = 4096;
constexpr uint16_t kPasteOptionPicture = 8;
constexpr uint16_t kPasteOptionsClearedOnLoad = 1 | 8;

LinkConv* g_convs = nullptr;
// While a link's own formula is written into its destination, the write
// must not delete the link.
int g_formulaGuard = 0;

char* copyText(const char* s) {
  if (!s) s = "";
  const size_t n = std::strlen(s) + 1;
  char* c = new (std::nothrow) char[n];
  if (c) std::memcpy(c, s, n);
  return c;
}

bool sameNoCase(const char* a, const char* b) { return StrCompareNoCase(a ? a : "", b ? b : "") == 0; }

bool containsNoCase(const char* text, const char* pattern) {
  if (!pattern || !*pattern) return false;
  const char* at = text;
  return StrFindNoCase(&at, pattern) != 0;
}

std::string textOf(uint16_t n) {
  const char* t = TextById(n);
  return t ? t : "";
}

bool isPictureLink(const LinkRec* l) {
  return (l->flags & kLinkOle) || (l->format && ClipFormatIsPicture(l->formatName, l->format));
}
bool isDataLink(const LinkRec* l) { return !isPictureLink(l); }

NameItemData* hiddenName(int16_t file, char letter, uint16_t id) {
  char name[10];
  LinkHiddenName(name, letter, id);
  NameItemData* item = nullptr;
  if (file < 0 || !FileIdExists(file)) return nullptr;
  return RangeNameFind(name, file, &item) ? item : nullptr;
}

void hiddenNameUndefine(int16_t file, char letter, uint16_t id) {
  if (NameItemData* item = hiddenName(file, letter, id)) NameItemUndefine(item);
}

int hiddenNameDefine(int16_t file, char letter, uint16_t id, const RangeDesc* range) {
  char name[10];
  LinkHiddenName(name, letter, id);
  hiddenNameUndefine(file, letter, id);
  NameItemData* item = nullptr;
  return RangeRefMake(&item, range, file, name);
}

bool rangeOf(const NameItemData* item, const RangeDesc& inline_, RangeDesc* out) {
  if (item) {
    ArgRangeDesc(out, item);
  } else {
    *out = inline_;
  }
  return out->type == kRangeDescType;
}

bool overlaps(const RangeDesc& a, const RangeDesc& b) {
  return CellAddrSheet(a.start) <= CellAddrSheet(b.end) && CellAddrSheet(b.start) <= CellAddrSheet(a.end) &&
         CellAddrRow(a.start) <= CellAddrRow(b.end) && CellAddrRow(b.start) <= CellAddrRow(a.end) &&
         CellAddrColumn(a.start) <= CellAddrColumn(b.end) && CellAddrColumn(b.start) <= CellAddrColumn(a.end);
}
bool contains(const RangeDesc& outer, CellAddr c) {
  RangeDesc one;
  MakeRangeDesc(&one, c, c);
  return overlaps(outer, one);
}
bool containsWhole(const RangeDesc& outer, const RangeDesc& inner) {
  return contains(outer, inner.start) && contains(outer, inner.end);
}

// Every link of a link conversation (not a command one) in table order.
template <typename F>
int eachLink(F f) {
  // The routine may delete the link, and with the last one its
  // conversation.
  for (LinkConv* c = g_convs; c;) {
    LinkConv* nextConv = c->next;
    if (!c->command) {
      for (LinkRec* l = c->firstLink; l;) {
        LinkRec* next = l->next;
        if (int r = f(c, l)) return r;
        l = next;
      }
    }
    c = nextConv;
  }
  return 0;
}

void unchainLink(LinkConv* conv, LinkRec* link) {
  for (LinkRec** p = &conv->firstLink; *p; p = &(*p)->next)
    if (*p == link) {
      *p = link->next;
      return;
    }
}

void toWindowsSet(const char* in, char* out, int size) {
  if (TextMbcsToAnsi(in, out, uint16_t(size)) != 0 || out[0] == 0) {
    std::strncpy(out, in, size_t(size) - 1);
  }
  out[size - 1] = 0;
}

// The texts of undo kind 87 and of a record 19000, in this order.
enum { kTextName, kTextApplication, kTextTopic, kTextItem, kTextFormat, kTextCount };

int restoreFields(const LinkRecordFields& f, int16_t file) {
  NameItemData* macro = hiddenName(file, 'M', f.id);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  const std::string& format = f.texts[kTextFormat];
  return LinkAdd(&conv, &link, f.id, macro, file, f.updateMode, format.empty() ? nullptr : format.c_str(),
                 f.texts[kTextItem].c_str(), f.texts[kTextTopic].c_str(), f.texts[kTextApplication].c_str(),
                 f.texts[kTextName].c_str());
}

// Whether the link is the last automatic one of its conversation for its
// item and format while an advise is kept for them.
bool lastAdvised(LinkConv* conv, LinkRec* link) {
  if (link->updateMode != kLinkAutomatic) return false;
  bool advised = false;
  for (LinkAdviseRec* a = conv->advises; a; a = a->next)
    if (a->format == link->format) advised = true;
  if (!advised) return false;
  for (LinkRec* l = conv->firstLink; l; l = l->next)
    if (l != link && l->updateMode == kLinkAutomatic && l->format == link->format && sameNoCase(l->item, link->item))
      return false;
  return true;
}

// ---------------------------------------------------------------- undo replays

struct Undo2 {
  uint16_t a, b;
};
struct Undo3 {
  uint16_t a, b, c;
};

int replayDestAttached(void* data, uint16_t size) {
  if (size < sizeof(Undo2)) return kXmsgDamaged;
  Undo2 u;
  std::memcpy(&u, data, sizeof u);
  return LinkDestinationRemove(u.a, int16_t(u.b), 1, 0);
}

int replayDestRemoved(void* data, uint16_t size) {
  if (size < sizeof(Undo3)) return kXmsgDamaged;
  Undo3 u;
  std::memcpy(&u, data, sizeof u);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!LinkFindById(u.a, int16_t(u.c), &conv, &link)) return 0;
  const bool update = isPictureLink(link) || (g_linkStateFlags & kLinksAfterFileOp);
  return LinkDestinationAttach(conv, link, u.b, int16_t(u.c), 0, update ? 1 : 0);
}

int replayDeleted(void* data, uint16_t size) {
  if (size < 2) return kXmsgDamaged;
  int16_t file;
  std::memcpy(&file, data, 2);
  return LinkRestore(static_cast<const uint8_t*>(data), size, file);
}

int replayCreated(void* data, uint16_t size) {
  if (size < sizeof(Undo2)) return kXmsgDamaged;
  Undo2 u;
  std::memcpy(&u, data, sizeof u);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!LinkFindById(u.b, int16_t(u.a), &conv, &link)) return 0;
  return LinkDelete(conv, link, 1, 0);
}

}  // namespace

// ---------------------------------------------------------------- records

LinkConv* LinkConvHead() { return g_convs; }

void LinkHiddenName(char out[10], char letter, uint16_t id) {
  std::snprintf(out, 10, "\x19" "DDE%c%04X", letter, unsigned(id));
}

LinkConv* LinkConvCreate(const char* application, const char* topic, uint16_t command) {
  auto* c = new (std::nothrow) LinkConv{};
  if (!c) return nullptr;
  c->application = copyText(application);
  c->topic = copyText(topic);
  if (!c->application || !c->topic) {
    delete[] c->application;
    delete[] c->topic;
    delete c;
    return nullptr;
  }
  c->command = command ? 1 : 0;
  c->singleServer = command ? 0 : 1;
  c->next = g_convs;
  g_convs = c;
  return c;
}

void LinkConvRepliesFree(LinkConv* conv) {
  for (LinkAckRec* a = conv->extraReplies; a;) {
    LinkAckRec* next = a->next;
    delete[] a->application;
    delete[] a->topic;
    delete a;
    a = next;
  }
  conv->extraReplies = nullptr;
}

void LinkConvFree(LinkConv* conv) {
  if (!conv) return;
  DdeClientForget(conv);
  for (LinkConv** p = &g_convs; *p; p = &(*p)->next)
    if (*p == conv) {
      *p = conv->next;
      break;
    }
  LinkConvRepliesFree(conv);
  delete[] conv->application;
  delete[] conv->topic;
  delete conv;
}

LinkRec* LinkRecCreate(LinkConv* conv, uint16_t id, const char* name, const char* item, const char* formatName,
                       int16_t file, uint16_t updateMode) {
  if (!conv) return nullptr;
  auto* l = new (std::nothrow) LinkRec{};
  if (!l) return nullptr;
  l->id = id;
  l->file = file;
  l->updateMode = updateMode;
  l->name = copyText(name);
  l->item = copyText(item);
  l->formatName = formatName ? copyText(formatName) : nullptr;
  bool ok = l->name && l->item && (!formatName || l->formatName);
  if (ok && l->formatName) {
    uint16_t format = 0;
    if (ClipFormatByName(l->formatName, &format, kPasteList) == 0) l->format = format;
  }
  if (ok && !conv->command && l->format != 0 && !ClipFormatIsPicture(l->formatName, l->format)) {
    l->valueText = new (std::nothrow) char[kLinkValueTextSize]();
    l->valueSize = kLinkValueTextSize;
    ok = l->valueText != nullptr;
  }
  if (!ok) {
    delete[] l->name;
    delete[] l->item;
    delete[] l->formatName;
    delete[] l->valueText;
    delete l;
    return nullptr;
  }
  l->flags = kLinkDeleteOnOverwrite;
  if (!conv->command) {
    char description[8];
    if (RegistryValueRead(conv->application, description, sizeof description) == 0) {
      l->flags = uint8_t(l->flags | kLinkOle);
      FileObjectAttrSet(file, l->name, 4, id);
    }
  }
  l->next = conv->firstLink;
  conv->firstLink = l;
  return l;
}

void LinkRecFree(LinkConv* conv, LinkRec* link) {
  if (!link) return;
  if (conv) unchainLink(conv, link);
  delete[] link->name;
  delete[] link->item;
  delete[] link->formatName;
  delete[] link->valueText;
  delete link;
}

bool LinkValueTextSet(LinkRec* link, const char* text) {
  if (!link || !link->valueText || link->valueSize == 0) return false;
  const char* t = text && *text ? text : " ";
  const size_t n = std::strlen(t) + 1;
  if (n > link->valueSize && n <= 0xFFFF) {
    if (char* larger = new (std::nothrow) char[n]) {
      delete[] link->valueText;
      link->valueText = larger;
      link->valueSize = uint16_t(n);
    }
  }
  const size_t kept = std::min<size_t>(n - 1, size_t(link->valueSize) - 1);
  std::memcpy(link->valueText, t, kept);
  link->valueText[kept] = 0;
  return true;
}

void LinkMacroSetInline(LinkRec* link, const RangeDesc* range) {
  link->macro = nullptr;
  link->macroInline = *range;
  link->flags = uint8_t(link->flags | kLinkMacroSet | kLinkMacroValid);
}

void LinkDestSetInline(LinkRec* link, const RangeDesc* range) {
  link->destination = nullptr;
  link->destInline = *range;
  link->flags = uint8_t(link->flags | kLinkDestSet | kLinkDestValid);
}

// ---------------------------------------------------------------- lookups

uint16_t LinkFindByName(const char* name, int16_t file, LinkConv** conv, LinkRec** link) {
  uint16_t found = 0;
  eachLink([&](LinkConv* c, LinkRec* l) {
    if (l->file != file || !sameNoCase(l->name, name)) return 0;
    if (conv) *conv = c;
    if (link) *link = l;
    found = l->id;
    return 1;
  });
  return found;
}

uint16_t LinkFindById(uint16_t id, int16_t file, LinkConv** conv, LinkRec** link) {
  uint16_t found = 0;
  eachLink([&](LinkConv* c, LinkRec* l) {
    if (l->file != file || l->id != id) return 0;
    if (conv) *conv = c;
    if (link) *link = l;
    found = l->id;
    return 1;
  });
  return found;
}

LinkRec* LinkFindByItem(LinkConv* conv, const char* item, const char* formatName) {
  if (!conv) return nullptr;
  for (LinkRec* l = conv->firstLink; l; l = l->next)
    if (sameNoCase(l->item, item) && (!formatName || sameNoCase(l->formatName, formatName))) return l;
  return nullptr;
}

LinkRec* LinkFindByItemAtom(LinkConv* conv, const char* item, uint16_t format) {
  if (!conv) return nullptr;
  for (LinkRec* l = conv->firstLink; l; l = l->next)
    if (l->format == format && sameNoCase(l->item, item)) return l;
  return nullptr;
}

LinkConv* LinkConvFind(const char* application, const char* topic, uint16_t command) {
  for (LinkConv* c = g_convs; c; c = c->next)
    if (c->command == command && sameNoCase(c->application, application) && sameNoCase(c->topic, topic)) return c;
  return nullptr;
}

LinkConv* LinkConvFindByWindow(uint16_t window, int commandOnly) {
  for (LinkConv* c = g_convs; c; c = c->next)
    if ((window == 0 || c->clientWindow == window) && (!commandOnly || c->command)) return c;
  return nullptr;
}

int LinkExists(LinkConv* conv, LinkRec* link) {
  for (LinkConv* c = g_convs; c; c = c->next) {
    if (conv && c != conv) continue;
    for (LinkRec* l = c->firstLink; l; l = l->next)
      if (l == link) return 1;
  }
  return 0;
}

int FileHasLinks(int16_t file) {
  return eachLink([&](LinkConv*, LinkRec* l) { return l->file == file ? 1 : 0; });
}

int LinkConvConnected(const LinkConv* conv) { return conv && conv->clientWindow && conv->serverWindow ? 1 : 0; }

uint16_t LinkNextId(int16_t file) {
  for (uint32_t id = 1; id <= 0xFFFF; ++id)
    if (!LinkFindById(uint16_t(id), file, nullptr, nullptr)) return uint16_t(id);
  return 0;
}

int LinkDestinationRange(const LinkRec* link, RangeDesc* out) {
  if (!(link->flags & kLinkDestSet)) return kXmsgNoMemory;
  return rangeOf(link->destination, link->destInline, out) ? 0 : kXmsgNoMemory;
}

int LinkMacroRange(const LinkRec* link, RangeDesc* out) {
  if (!(link->flags & kLinkMacroSet)) return kXmsgNoMemory;
  return rangeOf(link->macro, link->macroInline, out) ? 0 : kXmsgNoMemory;
}

int LinkFindByDestination(const RangeDesc* range, int16_t file, LinkConv** conv, LinkRec** link, int startOnly) {
  if (!range) return 0;
  return eachLink([&](LinkConv* c, LinkRec* l) {
    RangeDesc d;
    if (l->file != file || !isDataLink(l) || LinkDestinationRange(l, &d) != 0) return 0;
    if (startOnly ? !contains(*range, d.start) : !overlaps(*range, d)) return 0;
    if (conv) *conv = c;
    if (link) *link = l;
    return 1;
  });
}

int LinkFindAtCell(CellAddr cell, int16_t file, LinkConv** conv, LinkRec** link) {
  RangeDesc one;
  MakeRangeDesc(&one, cell, cell);
  return LinkFindByDestination(&one, file, conv, link, 0);
}

int LinkDestFirstCellIn(const RangeDesc* range) {
  if (!RangeIsPlain(range)) return 0;
  return LinkFindByDestination(range, FileBySheet(int(CellAddrSheet(range->start))), nullptr, nullptr, 1);
}

int LinkDestinationsHit(const RangeDesc* range, int multiSheetOnly) {
  if (!RangeIsPlain(range)) return 0;
  const int16_t file = FileBySheet(int(CellAddrSheet(range->start)));
  return eachLink([&](LinkConv*, LinkRec* l) {
    RangeDesc d;
    if (l->file != file || !isDataLink(l) || !l->name[0] || LinkDestinationRange(l, &d) != 0) return 0;
    if (multiSheetOnly && CellAddrSheet(d.start) == CellAddrSheet(d.end)) return 0;
    return overlaps(*range, d) && !containsWhole(*range, d) ? 1 : 0;
  });
}

// ---------------------------------------------------------------- creation

int LinkAdd(LinkConv** convOut, LinkRec** linkOut, uint16_t id, NameItemData* macro, int16_t file,
            uint16_t updateMode, const char* formatName, const char* item, const char* topic, const char* application,
            const char* name) {
  LinkConv* conv = LinkConvFind(application, topic, 0);
  const bool made = conv == nullptr;
  if (made) conv = LinkConvCreate(application, topic, 0);
  if (!conv) return kXmsgNoMemory;
  LinkRec* link = LinkRecCreate(conv, id, name, item, formatName, file, updateMode);
  if (!link) {
    if (made) LinkConvFree(conv);
    return kXmsgNoMemory;
  }
  if (macro) {
    link->macro = macro;
    link->flags = uint8_t(link->flags | kLinkMacroSet | kLinkMacroValid);
  }
  const Undo2 u{uint16_t(file), id};
  UndoSaveBlock(kUndoLinkCreated, &u, sizeof u);
  if (convOut) *convOut = conv;
  if (linkOut) *linkOut = link;
  return 0;
}

int LinkCreate(LinkConv** convOut, LinkRec** linkOut, const RangeDesc* macro, int16_t file, uint16_t updateMode,
               const char* formatName, const char* item, const char* topic, const char* application,
               const char* name) {
  if (!name) name = "";
  if ((name[0] && LinkFindByName(name, file, nullptr, nullptr)) || std::strlen(name) > kLinkNameMax)
    return kXmsgLinkName;
  if (!application || !*application || !topic || !*topic || !item || !*item) return kXmsgLinkBadPeer;
  if (containsNoCase(application, TextById(kTextServiceName)) || containsNoCase(application, TextById(kTextOleClass)))
    return kXmsgLinkBadPeer;
  char upper[kLinkNameMax + 1];
  std::strncpy(upper, name, sizeof upper - 1);
  upper[sizeof upper - 1] = 0;
  AnsiUpper(upper);
  char app[kApplicationBuffer], top[kTopicBuffer], itm[kItemBuffer];
  toWindowsSet(application, app, sizeof app);
  toWindowsSet(topic, top, sizeof top);
  toWindowsSet(item, itm, sizeof itm);
  std::string format = formatName ? formatName : "";
  char description[8];
  const bool ole = RegistryValueRead(app, description, sizeof description) == 0;
  uint16_t id = 0;
  if (ole) {
    if (!format.empty()) {
      uint16_t f = 0;
      if (ClipFormatByName(format.c_str(), &f, kPasteList) != 0 || !ClipFormatIsPicture(format.c_str(), f))
        return kXmsgUnknownFormat;
    } else {
      format = "Picture";
    }
  } else if (format.empty()) {
    format = textOf(kTextDefaultFormat);
  }
  uint16_t formatId = 0;
  if (ClipFormatByName(format.c_str(), &formatId, kPasteList) != 0) return kXmsgUnknownFormat;
  const bool picture = ole || ClipFormatIsPicture(format.c_str(), formatId);
  if (picture && FileGetSealFlag(file)) return kXmsgSealed;
  id = LinkNextId(file);
  if (id == 0) return kXmsgNoMemory;
  NameItemData* macroItem = nullptr;
  if (macro && RangeIsPlain(macro)) {
    RangeDesc first;
    MakeRangeDesc(&first, macro->start, macro->start);
    if (int e = hiddenNameDefine(file, 'M', id, &first)) return e;
    macroItem = hiddenName(file, 'M', id);
  }
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (int e = LinkAdd(&conv, &link, id, macroItem, file, updateMode, format.c_str(), itm, top, app, upper)) {
    if (macroItem) hiddenNameUndefine(file, 'M', id);
    return e;
  }
  if (convOut) *convOut = conv;
  if (linkOut) *linkOut = link;
  LinkActivate(conv, link, kLinkActivateFirst);
  return 0;
}

int LinkCreateAt(const char* name, const char* application, const char* topic, const char* item, const char* format,
                 const RangeDesc* destination, LinkRec** linkOut, LinkConv** convOut, int objectFlag, int,
                 uint16_t pasteMode) {
  const int16_t file = destination && RangeIsPlain(destination)
                           ? FileBySheet(int(CellAddrSheet(destination->start)))
                           : CurrentFile();
  std::string linkName = name ? name : "";
  if (linkName.empty()) {
    for (unsigned n = 1; n < 0x10000; ++n) {
      std::string candidate = textOf(kTextLinkPrefix) + std::to_string(n);
      if (!LinkFindByName(candidate.c_str(), file, nullptr, nullptr)) {
        linkName = candidate;
        break;
      }
    }
  }
  const uint8_t savedInteractive = uint8_t(g_linkStateFlags & kLinksInteractive);
  g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksInteractive);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  int e = LinkCreate(&conv, &link, nullptr, file, kLinkAutomatic, format, item, topic, application, linkName.c_str());
  if (e == 0) {
    if (destination && !isPictureLink(link)) link->flags = uint8_t(link->flags | kLinkKeepSize);
    else link->flags = uint8_t(link->flags & ~kLinkKeepSize);
    link->oleState = uint8_t(objectFlag ? (link->oleState | 4) : (link->oleState & ~4));
    if (pasteMode == 1 || pasteMode == 2) g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksReplacePicture);
    else g_linkStateFlags = uint8_t(g_linkStateFlags & ~kLinksReplacePicture);
    if (destination) e = LinkDestinationSet(link->name, destination, 0, 1, 0);
    if (e == 0) e = LinkStart(0, 0, link, conv);
  }
  g_linkStateFlags = uint8_t((g_linkStateFlags & ~kLinksInteractive) | savedInteractive);
  if (linkOut) *linkOut = e == 0 ? link : nullptr;
  if (convOut) *convOut = e == 0 ? conv : nullptr;
  return e;
}

int LinkRestore(const uint8_t* data, uint16_t size, int16_t file) {
  // file id, update mode, link id, five offsets, then the texts.
  constexpr uint16_t kHead = 16;
  if (!data || size < kHead) return kXmsgDamaged;
  LinkRecordFields f;
  std::memcpy(&f.updateMode, data + 2, 2);
  std::memcpy(&f.id, data + 4, 2);
  for (int i = 0; i < kTextCount; ++i) {
    uint16_t at;
    std::memcpy(&at, data + 6 + 2 * i, 2);
    if (at < kHead || at >= size) return kXmsgDamaged;
    const void* end = std::memchr(data + at, 0, size - at);
    if (!end) return kXmsgDamaged;
    f.texts[i] = reinterpret_cast<const char*>(data + at);
  }
  return restoreFields(f, file);
}

int LinkDestinationSet(const char* name, const RangeDesc* range, uint16_t pasteOptions, int writeFormula,
                       int update) {
  if (!RangeIsPlain(range)) return kXmsgLinkName;
  const int16_t file = FileBySheet(int(CellAddrSheet(range->start)));
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!LinkFindByName(name, file, &conv, &link)) return kXmsgLinkName;
  if (link->flags & kLinkDestSet) return kXmsgDestTaken;
  if (isDataLink(link)) {
    LinkConv* otherConv = nullptr;
    LinkRec* other = nullptr;
    if (LinkFindByDestination(range, file, &otherConv, &other, 1) && other != link) return kXmsgDestTaken;
    if (AttrBlockCheckProtected(range->start, range->end)) return kXmsgProtected;
  }
  if (int e = hiddenNameDefine(file, 'D', link->id, range)) return e;
  return LinkDestinationAttach(conv, link, pasteOptions, file, writeFormula, update);
}

int LinkDestinationAttach(LinkConv* conv, LinkRec* link, uint16_t pasteOptions, int16_t file, int writeFormula,
                          int update) {
  NameItemData* item = hiddenName(file, 'D', link->id);
  if (!item) return 0;
  link->destination = item;
  link->flags = uint8_t(link->flags | kLinkDestSet | kLinkDestValid);
  link->pasteOptions = pasteOptions;
  if (writeFormula && isDataLink(link)) {
    const uint8_t saved = uint8_t(g_linkStateFlags & kLinksInteractive);
    g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksInteractive);
    RangeDesc d;
    ++g_formulaGuard;
    if (LinkDestinationRange(link, &d) == 0) LinkFormulaWrite(link, &d);
    --g_formulaGuard;
    g_linkStateFlags = uint8_t((g_linkStateFlags & ~kLinksInteractive) | saved);
  }
  if (!conv->command) {
    const Undo2 u{link->id, uint16_t(file)};
    UndoSaveBlock(kUndoLinkDestAttached, &u, sizeof u);
  }
  if (update && (LinkConvConnected(conv) || (link->flags & kLinkOle))) LinkActivate(conv, link, 0);
  return 0;
}

int LinkDestinationRemove(uint16_t id, int16_t file, int undefine, int freeze) {
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!LinkFindById(id, file, &conv, &link)) return 0;
  RangeDesc d;
  const bool had = LinkDestinationRange(link, &d) == 0;
  link->flags = uint8_t(link->flags & ~(kLinkDestSet | kLinkDestValid));
  link->destination = nullptr;
  const Undo3 u{id, link->pasteOptions, uint16_t(file)};
  UndoSaveBlock(kUndoLinkDestRemoved, &u, sizeof u);
  if (isDataLink(link)) {
    if (freeze && had) {
      RangeDesc first;
      MakeRangeDesc(&first, d.start, d.start);
      if (int e = RangeCopyValues(&first, &first)) return e;
    }
  } else {
    uint16_t value = (g_linkStateFlags & kLinksBit32) ? 2 : 1;
    if (freeze && undefine && !(g_linkStateFlags & kLinksBit32))
      value = link->format == kCfBitmap ? 4 : link->format == kCfMetafilePict ? 3 : 5;
    FileObjectAttrSet(file, link->name, 1, value);
  }
  if (undefine) hiddenNameUndefine(file, 'D', id);
  return 0;
}

int LinkDestNameDefine(int check, const RangeDesc* range, LinkRec* link) {
  if (!link || !link->destination || !RangeIsPlain(range)) return 0;
  if (check && range->start == range->end) return 0;
  if (int e = hiddenNameDefine(link->file, 'D', link->id, range)) return e;
  link->destination = hiddenName(link->file, 'D', link->id);
  return 0;
}

int LinkDelete(LinkConv* conv, LinkRec* link, int undefine, int freeze) {
  if (!conv || !link) return 0;
  if (lastAdvised(conv, link)) LinkDeactivate(conv, link);
  if (!conv->command) {
    if (link->flags & kLinkDestSet)
      if (int e = LinkDestinationRemove(link->id, link->file, undefine, freeze && undefine)) return e;
    if (undefine) hiddenNameUndefine(link->file, 'M', link->id);
    link->macro = nullptr;
    link->flags = uint8_t(link->flags & ~(kLinkMacroSet | kLinkMacroValid));
    // file id, update mode, link id, the texts' offsets, the texts.
    const char* texts[kTextCount] = {link->name, conv->application, conv->topic, link->item,
                                     link->formatName ? link->formatName : ""};
    std::vector<uint8_t> entry(16);
    const uint16_t head[3] = {uint16_t(link->file), link->updateMode, link->id};
    std::memcpy(entry.data(), head, sizeof head);
    for (int i = 0; i < kTextCount; ++i) {
      const uint16_t at = uint16_t(entry.size());
      std::memcpy(entry.data() + 6 + 2 * i, &at, 2);
      entry.insert(entry.end(), texts[i], texts[i] + std::strlen(texts[i]) + 1);
    }
    if (entry.size() <= 0xFFFF) UndoSaveBlock(kUndoLinkDeleted, entry.data(), uint16_t(entry.size()));
    g_linkStateFlags = uint8_t(g_linkStateFlags & ~kLinksAfterFileOp);
  }
  LinkRecFree(conv, link);
  if (!conv->firstLink && !conv->command) {
    if (LinkConvConnected(conv)) LinkConvClose(conv);
    LinkConvFree(conv);
  }
  return 0;
}

namespace {
constexpr uint16_t kJobLinkStart = 11;

int linkStartJob(ExchangeJob* job) {
  auto* link = static_cast<LinkRec*>(job->link);
  LinkConv* conv = nullptr;
  for (LinkConv* c = g_convs; c && !conv; c = c->next)
    if (LinkExists(c, link)) conv = c;
  if (!conv) return 0;
  const uint8_t saved = uint8_t(g_linkStateFlags & kLinksInteractive);
  g_linkStateFlags = uint8_t((g_linkStateFlags & ~kLinksInteractive) | (job->extra & kLinksInteractive));
  LinkActivate(conv, link, 0);
  g_linkStateFlags = uint8_t((g_linkStateFlags & ~kLinksInteractive) | saved);
  return 0;
}
}  // namespace

int LinkStart(int, int, LinkRec* link, LinkConv* conv) {
  if (!link || !conv) return 0;
  if (isPictureLink(link) || link->format == kCfText) return LinkActivate(conv, link, 0);
  ExchangeJob* job = ExchangeJobNew();
  if (!job) return kXmsgNoMemory;
  job->kind = kJobLinkStart;
  job->link = link;
  job->extra = uint16_t(g_linkStateFlags & kLinksInteractive);
  ExchangeJobQueue(job);
  return 0;
}

int LinksOfFileCollect(ChainList* list, uint16_t slot) {
  if (!list) return kXmsgNoMemory;
  const int16_t file = CurrentFile();
  ChainIter it;
  ChainIterInit(slot, &it, list);
  ChainToEnd(&it);
  return eachLink([&](LinkConv* c, LinkRec* l) {
    if (l->file != file || !l->name || !l->name[0]) return 0;
    void* item = ChainAppend(&it);
    if (!item) return int(kXmsgNoMemory);
    LinkPair pair{};
    pair.conv = c;
    pair.link = l;
    std::memcpy(item, &pair, sizeof pair);
    return 0;
  });
}

int LinkTargetNameDefined(const LinkRec* link) {
  return link && (link->flags & kLinkDestSet) && hiddenName(link->file, 'D', link->id) ? 1 : 0;
}

int PictureLinkTargetSync(LinkRec* link, const RangeDesc* range) {
  if (!link || !range || !isPictureLink(link) || !(link->flags & kLinkDestSet)) return 0;
  return LinkDestNameDefine(0, range, link);
}

void LinksUpdateAll(int16_t file) {
  eachLink([&](LinkConv* c, LinkRec* l) {
    if (l->file != file) return 0;
    if (c->firstLink == l) c->startFailed = 0;
    LinkActivate(c, l, 0);
    return 0;
  });
}

void LinksDeactivateAll(int16_t file) {
  eachLink([&](LinkConv* c, LinkRec* l) {
    if (l->file == file) LinkDeactivate(c, l);
    return 0;
  });
}

void LinksAfterFileOperation() { g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksAfterFileOp); }

void LinksAfterLoad(int16_t file) {
  // The whole file's links come back at once: none of them starts its
  // server program on the way.
  const uint8_t saved = uint8_t(g_linkStateFlags & kLinksBulk);
  g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksBulk);
  eachLink([&](LinkConv* c, LinkRec* l) {
    if (l->file != file) return 0;
    l->pasteOptions = uint16_t(l->pasteOptions & ~kPasteOptionsClearedOnLoad);
    RangeDesc d;
    if (isPictureLink(l)) {
      FileObjectAttrSet(file, l->name, 4, l->id);
      LinkActivate(c, l, 0);
    } else if (LinkDestinationRange(l, &d) == 0 && !LinkFormulaHolds(l, d.start)) {
      l->pasteOptions = 0;
      ++g_formulaGuard;
      LinkFormulaWrite(l, &d);
      --g_formulaGuard;
    } else {
      LinkActivate(c, l, 0);
    }
    return 0;
  });
  g_linkStateFlags = uint8_t((g_linkStateFlags & ~kLinksBulk) | saved);
}

void LinkOverwriteGuard(int delta) { g_formulaGuard += delta; }

bool LinkOverwritesWatched() { return !g_formulaGuard && (g_linkStateFlags & kLinksDeleteOverwritten) && g_convs; }

void LinkDestinationOverwritten(CellAddr cell) {
  if (!LinkOverwritesWatched()) return;
  const int16_t file = FileBySheet(int(CellAddrSheet(cell)));
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  RangeDesc one;
  MakeRangeDesc(&one, cell, cell);
  if (!LinkFindByDestination(&one, file, &conv, &link, 1)) return;
  if (!(link->flags & kLinkDeleteOnOverwrite)) return;
  LinkDelete(conv, link, 1, 0);
}

int LinkDestinationDropped(int16_t file, uint16_t id, int deleteFlag, const RangeDesc* range) {
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!LinkFindById(id, file, &conv, &link)) return 0;
  if (deleteFlag) return LinkDelete(conv, link, 1, 0);
  return range ? LinkDestNameDefine(0, range, link) : 0;
}

namespace {
// A range held inline stays valid while it still lies on existing sheets.
bool inlineStands(const RangeDesc& r) {
  return r.type == kRangeDescType && int(CellAddrSheet(r.end)) <= LastSheetOfAll();
}
}  // namespace

void LinksRevalidate() {
  // The macro and the destination are decided each on its own: a link with
  // a destination and no macro keeps its destination checked too.
  for (LinkConv* c = g_convs; c; c = c->next) {
    if (!c->command) continue;
    for (LinkRec* l = c->firstLink; l; l = l->next) {
      // A valid range stays valid only while it stands; one found invalid
      // once (its file closed, its sheets deleted) is not made valid again.
      if ((l->flags & (kLinkMacroSet | kLinkMacroValid)) == (kLinkMacroSet | kLinkMacroValid) && !l->macro &&
          !inlineStands(l->macroInline))
        l->flags = uint8_t(l->flags & ~kLinkMacroValid);
      if ((l->flags & (kLinkDestSet | kLinkDestValid)) == (kLinkDestSet | kLinkDestValid) && !l->destination &&
          !inlineStands(l->destInline))
        l->flags = uint8_t(l->flags & ~kLinkDestValid);
    }
  }
}

int LinkServerActivate(uint16_t id, CellAddr cell, int16_t file) {
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (id ? !LinkFindById(id, file, &conv, &link) : !LinkFindAtCell(cell, file, &conv, &link)) return 0;
  if (isDataLink(link) && !LinkConvConnected(conv)) LinkActivate(conv, link, 0);
  return 0;
}

void LinkStatusText(LinkRec* link, LinkConv* conv, std::string* out) {
  uint16_t text = kTextActive;
  bool advised = false;
  for (LinkAdviseRec* a = conv->advises; a; a = a->next)
    if (a->format == link->format) advised = true;
  if (isDataLink(link) && !LinkConvConnected(conv)) text = kTextInactive;
  else if (link->flags & kLinkRequestFailed) text = kTextFailed;
  else if ((link->flags & kLinkOle) && !(link->oleState & 2)) text = kTextInactive;
  else if (isDataLink(link) && link->updateMode == kLinkAutomatic && !advised) text = kTextInactive;
  else if (!(link->flags & (kLinkDestSet | kLinkMacroSet))) text = kTextInactive;
  *out += textOf(text);
}

int LinkReleaseForFile(void*, uint16_t, const char*, void* convP, void* linkP) {
  auto* conv = static_cast<LinkConv*>(convP);
  auto* link = static_cast<LinkRec*>(linkP);
  bool others = false;
  for (LinkRec* l = conv->firstLink; l; l = l->next)
    if (l->file != link->file) others = true;
  if (LinkConvConnected(conv) && !others) LinkConvClose(conv);
  return LinkDelete(conv, link, 0, 0);
}

int ExchangeLinksWalk(int file, void* user, ExchangeLinkVisit routine) {
  if (!routine) return 0;
  return eachLink([&](LinkConv* c, LinkRec* l) {
    if (file != -1 && l->file != file) return 0;
    return routine(user, l->id, l->name, c, l);
  });
}

void LinkConvDrop(LinkConv* conv) {
  for (LinkAdviseRec* a = conv->advises; a;) {
    LinkAdviseRec* next = a->next;
    if (a->itemAtom) GlobalDeleteAtom(a->itemAtom);
    delete a;
    a = next;
  }
  conv->advises = nullptr;
  if (conv->command)
    while (conv->firstLink) LinkRecFree(conv, conv->firstLink);
}

int LinkConvClose(LinkConv* conv) {
  if (!conv) return 0;
  LinkConvWaitIdle();
  LinkConvDrop(conv);
  int result = 0;
  const HWND client = conv->clientWindow, server = conv->serverWindow;
  if (client && server) {
    conv->state = kConvTerminating;
    PostMessage(server, WM_DDE_TERMINATE, client, 0);
    // Only the server's own terminate ends the wait; the clock is the
    // layer's (the tests drive it). Other windows' messages go on being
    // handled, so that a server window of this program can answer.
    const DWORD start = GetTickCount();
    const DWORD timeout = DdeSettingsGet().termTimeout;
    bool answered = false;
    while (!answered) {
      MSG m;
      if (PeekMessage(&m, client, WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE)) {
        answered = static_cast<HWND>(m.wParam) == server;
        continue;
      }
      if (PeekMessage(&m, 0, 0, 0, PM_NOREMOVE) && m.hwnd != client && m.message != WM_QUIT &&
          PeekMessage(&m, m.hwnd, m.message, m.message, PM_REMOVE)) {
        DispatchMessage(&m);
        continue;
      }
      if (GetTickCount() - start >= timeout) break;
    }
    if (!answered) result = kXmsgTerminateTimeout;
  }
  LinkConvWaitIdle();
  conv->serverWindow = 0;
  conv->state = kConvNone;
  if (client) {
    conv->clientWindow = 0;
    if (IsWindow(client)) DestroyWindow(client);
  }
  return result;
}

namespace {

// The sheet a link's range starts on (its reference's, or the inline one's).
bool linkRangeSheet(NameItemData* reference, const RangeDesc& inlineRange, uint16_t* sheet) {
  RangeDesc r = inlineRange;
  if (reference) ArgRangeDesc(&r, reference);
  if (r.type != kRangeDescType) return false;
  *sheet = uint16_t(CellAddrSheet(r.start));
  return true;
}

bool sheetConcerned(uint16_t sheet, int mode, int file, uint16_t first, uint16_t last) {
  if (mode == kReleaseSheets) return sheet >= first && sheet <= last;
  return FileBySheet(int(sheet)) == file;
}

}  // namespace

void LinkSheetRefCheck(LinkRec* link, int mode, int file, uint16_t firstSheet, uint16_t lastSheet) {
  if (!link) return;
  uint16_t sheet = 0;
  if ((link->flags & (kLinkMacroSet | kLinkMacroValid)) == (kLinkMacroSet | kLinkMacroValid) &&
      linkRangeSheet(link->macro, link->macroInline, &sheet) &&
      sheetConcerned(sheet, mode, file, firstSheet, lastSheet))
    link->flags = uint8_t(link->flags & ~kLinkMacroValid);
  if ((link->flags & (kLinkDestSet | kLinkDestValid)) == (kLinkDestSet | kLinkDestValid) &&
      linkRangeSheet(link->destination, link->destInline, &sheet) &&
      sheetConcerned(sheet, mode, file, firstSheet, lastSheet))
    link->flags = uint8_t(link->flags & ~kLinkDestValid);
}

void LinkConvsReleaseFile(int mode, int file, uint16_t firstSheet, uint16_t lastSheet) {
  const bool shuttingDown = (ShellFlags & kShellShutdown) != 0;
  for (LinkConv* c = g_convs; c;) {
    LinkConv* next = c->next;
    if (c->command) {
      if (shuttingDown) {
        if (LinkConvConnected(c)) LinkConvClose(c);
        while (c->firstLink) LinkRecFree(c, c->firstLink);
        for (LinkAdviseRec* a = c->advises; a;) {
          LinkAdviseRec* after = a->next;
          if (a->itemAtom) GlobalDeleteAtom(a->itemAtom);
          delete a;
          a = after;
        }
        c->advises = nullptr;
        if (c->clientWindow && IsWindow(c->clientWindow)) DestroyWindow(c->clientWindow);
        LinkConvFree(c);
      } else {
        for (LinkRec* l = c->firstLink; l; l = l->next) LinkSheetRefCheck(l, mode, file, firstSheet, lastSheet);
      }
    }
    c = next;
  }
}

void LinkRecordsAdjust() {
  // Link conversations keep their ranges in hidden names, which the edit
  // maps itself; the inline ranges of command links are mapped here, and
  // one that the edit removed stops being valid.
  auto follow = [](RangeDesc* r, LinkRec* l, uint8_t set, uint8_t valid) {
    if ((l->flags & (set | valid)) != (set | valid) || r->type != kRangeDescType) return;
    CellAddr start = r->start, end = r->end;
    if (AddrAdjustStructEdit(&start) != 0 || AddrAdjustStructEdit(&end) != 0) {
      l->flags = uint8_t(l->flags & ~valid);
      return;
    }
    r->start = start;
    r->end = end;
  };
  for (LinkConv* c = g_convs; c; c = c->next) {
    if (!c->command) continue;
    for (LinkRec* l = c->firstLink; l; l = l->next) {
      if (!l->macro) follow(&l->macroInline, l, kLinkMacroSet, kLinkMacroValid);
      if (!l->destination) follow(&l->destInline, l, kLinkDestSet, kLinkDestValid);
    }
  }
}

void LinkTablesReset() {
  while (g_convs) {
    LinkConv* c = g_convs;
    while (c->firstLink) LinkRecFree(c, c->firstLink);
    for (LinkAdviseRec* a = c->advises; a;) {
      LinkAdviseRec* next = a->next;
      delete a;
      a = next;
    }
    c->advises = nullptr;
    LinkConvFree(c);
  }
  g_linkStateFlags = kLinksDeleteOverwritten;
  g_linkChangePending = {{}, nullptr, 0, 0};
}

void LinksUndoInstall() {
  UndoTypeHandlerSet(kUndoLinkDestAttached, replayDestAttached);
  UndoTypeHandlerSet(kUndoLinkDestRemoved, replayDestRemoved);
  UndoTypeHandlerSet(kUndoLinkDeleted, replayDeleted);
  UndoTypeHandlerSet(kUndoLinkCreated, replayCreated);
  ExchangeJobRoutineSet(kJobLinkStart, linkStartJob);
  g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksDeleteOverwritten);
}

// ---------------------------------------------------------------- file records

int LinkRecordParse(const uint8_t* record, uint16_t length, LinkRecordFields* out) {
  // The type word, id, update mode, then five counted texts of at least
  // their NUL each.
  constexpr uint16_t kLeast = 21;
  if (!record || length < kLeast) return kXmsgDamaged;
  uint16_t type;
  std::memcpy(&type, record, 2);
  if (type != kRecLink) return kXmsgDamaged;
  std::memcpy(&out->id, record + 2, 2);
  std::memcpy(&out->updateMode, record + 4, 2);
  uint32_t at = 6;
  for (int i = 0; i < kTextCount; ++i) {
    if (at + 2 > length) return kXmsgDamaged;
    uint16_t n;
    std::memcpy(&n, record + at, 2);
    at += 2;
    // A count runs to the text's NUL, which must lie within the record.
    if (n == 0 || at + n > length || record[at + n - 1] != 0) return kXmsgDamaged;
    out->texts[i].assign(reinterpret_cast<const char*>(record + at));
    at += n;
  }
  return 0;
}

int LinkRecordRead(const uint8_t* record, uint16_t length) {
  const int16_t file = int16_t(g_wksRead.targetFile);
  if (!record || length < 2) return kXmsgDamaged;
  uint16_t type;
  std::memcpy(&type, record, 2);
  if (type == kRecLink) {
    LinkRecordFields f;
    if (int e = LinkRecordParse(record, length, &f)) return e;
    if (f.id == 0 || LinkFindById(f.id, file, nullptr, nullptr)) return kXmsgDamaged;
    UndoSuspended off;
    return restoreFields(f, file);
  }
  if (type != kRecLinkDest || length != 6) return kXmsgDamaged;
  uint16_t id, options;
  std::memcpy(&id, record + 2, 2);
  std::memcpy(&options, record + 4, 2);
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!LinkFindById(id, file, &conv, &link)) return kXmsgDamaged;
  const uint8_t saved = uint8_t(g_linkStateFlags & kLinksBulk);
  g_linkStateFlags = uint8_t(g_linkStateFlags | kLinksBulk);
  UndoSuspended off;
  int e = LinkDestinationAttach(conv, link, options, file, 0, 0);
  g_linkStateFlags = uint8_t((g_linkStateFlags & ~kLinksBulk) | saved);
  return e;
}

int LinksSave(int16_t file) {
  FormatKeptRecordsDropType(file, kRecLink);
  FormatKeptRecordsDropType(file, kRecLinkDest);
  const bool older = g_wksSave.fileKind == kFileKindCurrent;
  return eachLink([&](LinkConv* c, LinkRec* l) {
    if (l->file != file) return 0;
    std::vector<uint8_t> r;
    auto word = [&r](uint16_t w) {
      r.push_back(uint8_t(w & 0xFF));
      r.push_back(uint8_t(w >> 8));
    };
    auto counted = [&](const std::string& s) {
      word(uint16_t(s.size() + 1));
      r.insert(r.end(), s.begin(), s.end());
      r.push_back(0);
    };
    word(kRecLink);
    word(l->id);
    word(l->updateMode);
    counted(l->name);
    counted(c->application);
    counted(c->topic);
    counted(l->item);
    const bool metafile = l->format == kCfMetafilePict && !(l->flags & kLinkOle);
    counted(metafile && older ? textOf(kTextMetafile) : std::string(l->formatName ? l->formatName : ""));
    if (r.size() > 0xFFFF) return int(kXmsgNoMemory);
    if (int e = FormatKeptRecordAppend(file, r.data(), uint16_t(r.size()))) return e;
    // A picture's target is where its picture lies now.
    RangeDesc covered{};
    if (isPictureLink(l) && (l->flags & kLinkDestSet) && FileObjectFind(l->name, file, &covered))
      PictureLinkTargetSync(l, &covered);
    if ((l->flags & kLinkDestSet) && hiddenName(file, 'D', l->id)) {
      uint16_t options = l->pasteOptions;
      if (isPictureLink(l) && older) options = uint16_t(options | kPasteOptionPicture);
      const uint16_t dest[3] = {kRecLinkDest, l->id, options};
      if (int e = FormatKeptRecordAppend(file, reinterpret_cast<const uint8_t*>(dest), sizeof dest)) return e;
    }
    return 0;
  });
}

// ---------------------------------------------------------------- undo and memory

namespace {
bool g_undoSuspended = false;
uint16_t g_undoSaved = 0;
}  // namespace

int ExchangeUndoSuspend(int discard) {
  if (g_undoSuspended || UndoState() == kUndoOff) return 0;
  if (discard) UndoDiscardKeepState();
  g_undoSaved = UndoStateExchange(kUndoOff);
  g_undoSuspended = true;
  return 1;
}

void ExchangeUndoResume() {
  if (!g_undoSuspended) return;
  UndoStateExchange(g_undoSaved);
  g_undoSuspended = false;
}

void HugeMemMove(void* dest, const void* source, uint32_t count) {
  // The flat address space has no segments: one move is a run that crosses
  // no boundary. Overlapping blocks move as memmove does.
  if (count && dest && source) std::memmove(dest, source, count);
}

uint32_t HugeStrLen(const char* text) { return text ? uint32_t(std::strlen(text)) : 0; }

void HugeStrCopy(char* dest, const char* source) {
  if (dest && source) std::memmove(dest, source, std::strlen(source) + 1);
}

void HugeMemSwap(void* a, void* b, uint32_t count) {
  auto* p = static_cast<uint8_t*>(a);
  auto* q = static_cast<uint8_t*>(b);
  for (uint32_t i = 0; i < count; ++i) std::swap(p[i], q[i]);
}

int LinkStateBit32Set(int value) {
  const int old = (g_linkStateFlags & kLinksBit32) ? 1 : 0;
  g_linkStateFlags = uint8_t(value ? (g_linkStateFlags | kLinksBit32) : (g_linkStateFlags & ~kLinksBit32));
  return old;
}
