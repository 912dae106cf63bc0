// The macro commands of named links: create, delete, update and deactivate
// the links of the current file, take a link's target range away, and write
// the table of the file's links into the sheet. The links themselves (their
// conversations, advise loops and hidden target names) are the data
// exchange layer's.
#include <cstring>
#include <string>

#include "argref.h"
#include "exchange.h"
#include "linkcmds.h"
#include "links.h"
#include "macro.h"
#include "macrokw.h"
#include "mbcs.h"
#include "openfile.h"
#include "celladdr.h"
#include "chain.h"
#include "drawobj.h"
#include "msgnum.h"
#include "slots.h"
#include "ritext.h"
#include "valstack.h"
#include "viewkeys.h"

namespace {

constexpr uint16_t kMsgNoSuchLink = 9561, kMsgBadMode = 9559, kMsgNoTarget = 9589, kMsgTableRange = 9330;
constexpr uint16_t kTextManual = 4059, kTextAutomatic = 4060;
constexpr uint16_t kModeBusy = 0x80, kModeBusyLeave = 0x40;
constexpr int kTableColumns = 8;
constexpr int kRefTextBytes = 160;
// The table's texts of the other program, in bytes with the terminator.
constexpr size_t kApplicationBytes = 50, kTopicBytes = 256;
constexpr uint16_t kPairsPerBlock = 5, kGeneralPool = 16, kPairSlot = kSlotScratch2;

const char* ArgText(int n) {
  const char* t = MacroArgPresent(n) ? MacroArgString(n) : nullptr;
  return t != nullptr ? t : "";
}

// The busy state of the mode indicator around a link operation.
struct Busy {
  uint16_t kept = ModeIndicatorSet(kModeBusy);
  ~Busy() { ModeIndicatorSet(static_cast<uint16_t>(kept | kModeBusyLeave)); }
};

bool Find(const char* name, LinkConv** conv, LinkRec** link) {
  return *name != 0 && LinkFindByName(name, CurrentFile(), conv, link) != 0;
}

bool IsPicture(const LinkRec* link) {
  return link->formatName != nullptr && ClipFormatIsPicture(link->formatName, link->format);
}

void PushText(const char* text) { VsPushStringCopy(text != nullptr ? text : ""); }

// The texts of another program come in the Windows set.
void PushWindowsText(const char* text, size_t size) {
  std::string converted(size, '\0');
  TextAnsiToMbcs(text != nullptr ? text : "", converted.data(), static_cast<uint16_t>(size));
  PushText(converted.c_str());
}

// The link's target as reference text, or NA when it has none in the file.
void PushTarget(LinkRec* link) {
  // A picture's target is where its picture lies now.
  RangeDesc covered{};
  if (IsPicture(link) && FileObjectFind(link->name, link->file, &covered) != 0) PictureLinkTargetSync(link, &covered);
  RangeDesc target{};
  if (LinkTargetNameDefined(link) && LinkDestinationRange(link, &target) == 0) {
    char text[kRefTextBytes] = "";
    char* at = text;
    if (RangeDescToTextShort(&target, &at, text + sizeof text - 1, 0) >= 0) {
      *at = 0;
      PushText(text);
      return;
    }
  }
  VsPushNa();
}

// The list of the table's links, freed on every way out.
struct PairList {
  ChainList* list = ChainCreate(sizeof(LinkPair), kPairsPerBlock, kGeneralPool, kPairSlot);
  ~PairList() {
    if (list != nullptr) ChainDestroy(list, kPairSlot);
  }
};

}  // namespace

int LinkCreateCommand() {
  const char* name = ArgText(0);
  if (*name == 0) return kMsgNoSuchLink;
  uint8_t mode = 0;
  if (*ArgText(5) != 0)
    if (const int e = LinkUpdateModeParse(ArgText(5), &mode)) return e;
  RangeDesc target{};
  const bool targeted = MacroArgRange(6, &target);
  const char* format = *ArgText(4) != 0 ? ArgText(4) : nullptr;
  Busy busy;
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  int e = LinkCreate(&conv, &link, nullptr, CurrentFile(), mode & 1, format, ArgText(3), ArgText(2), ArgText(1), name);
  if (e != 0) return e;
  // An object link shows its object over the sheet: no target name is made.
  if (targeted && !(link->flags & kLinkOle)) e = LinkDestinationSet(link->name, &target, 0, 0, 0);
  if (e == 0) e = LinkStart(0, 0, link, conv);
  if (e == 0 && LinkConvConnected(conv)) MacroLineNext();
  return e;
}

int LinkDeleteCommand() {
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!Find(ArgText(0), &conv, &link)) return kMsgNoSuchLink;
  if (const int e = LinkTargetCheck(link)) return e;
  Busy busy;
  // The target keeps the values it shows; its hidden name goes.
  return LinkDelete(conv, link, 1, 1);
}

int LinkTargetRemoveCommand() {
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!Find(ArgText(0), &conv, &link)) return kMsgNoSuchLink;
  if (!(link->flags & kLinkDestSet)) return kMsgNoTarget;
  if (const int e = LinkTargetCheck(link)) return e;
  Busy busy;
  return LinkDestinationRemove(link->id, link->file, 1, 1);
}

int LinkUpdateCommand() {
  if (!MacroArgPresent(0) || *ArgText(0) == 0) {
    Busy busy;
    LinksUpdateAll(CurrentFile());
    return 0;
  }
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!Find(ArgText(0), &conv, &link)) return kMsgNoSuchLink;
  if (!IsPicture(link))
    if (const int e = LinkTargetCheck(link)) return e;
  Busy busy;
  // Asked for by name, the server is looked for again even when an earlier
  // start found none.
  conv->startFailed = 0;
  return LinkStart(0, 1, link, conv);
}

int LinkDeactivateCommand() {
  if (!MacroArgPresent(0) || *ArgText(0) == 0) {
    Busy busy;
    LinksDeactivateAll(CurrentFile());
    return 0;
  }
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!Find(ArgText(0), &conv, &link)) return kMsgNoSuchLink;
  Busy busy;
  return LinkDeactivate(conv, link);
}


int LinkUpdateModeParse(const char* text, uint8_t* flags) {
  const char* manual = TextById(kTextManual);
  const char* automatic = TextById(kTextAutomatic);
  if (text != nullptr && manual != nullptr && StrCompareNoCase(text, manual) == 0) {
    *flags = static_cast<uint8_t>(*flags | 1);
    return 0;
  }
  if (text != nullptr && automatic != nullptr && StrCompareNoCase(text, automatic) == 0) {
    *flags = static_cast<uint8_t>(*flags & ~1);
    return 0;
  }
  return kMsgBadMode;
}

int LinkTableWrite(const void* output) {
  RangeCursor cursor{};
  if (output == nullptr || !ColumnCursorOpen(output, kTableColumns, &cursor)) return kMsgTableRange;
  PairList pairs;
  if (pairs.list == nullptr) return msg::kOutOfMemory;
  Busy busy;
  int e = LinksOfFileCollect(pairs.list, kPairSlot);
  ChainIter it;
  ChainIterInit(kPairSlot, &it, pairs.list);
  while (e == 0) {
    const void* item = ChainNext(&it);
    if (item == nullptr) break;
    LinkPair pair;
    std::memcpy(&pair, item, sizeof pair);
    LinkConv* c = pair.conv;
    LinkRec* l = pair.link;
    PushText(l->name);
    PushWindowsText(c->application, kApplicationBytes);
    PushWindowsText(c->topic, kTopicBytes);
    PushText(l->item);
    PushText(l->formatName);
    PushText(TextById((l->updateMode & 1) ? kTextManual : kTextAutomatic));
    std::string status;
    LinkStatusText(l, c, &status);
    PushText(status.c_str());
    PushTarget(l);
    e = RangeCursorStoreRow(&cursor);
  }
  if (e == 0) e = RangeCursorClearRow(&cursor);
  return e;
}

int MacroKwLinkCreate() { return LinkCreateCommand(); }
int MacroKwLinkDelete() { return LinkDeleteCommand(); }
int MacroKwLinkRemove() { return LinkTargetRemoveCommand(); }
int MacroKwLinkUpdate() { return LinkUpdateCommand(); }
int MacroKwLinkDeactivate() { return LinkDeactivateCommand(); }
int MacroKwLinkTable() {
  void* output = MacroArgRecord(0);
  RangeDesc r{};
  if (output == nullptr && MacroArgRange(0, &r)) return LinkTableWrite(&r);
  return LinkTableWrite(output);
}
