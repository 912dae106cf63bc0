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
#include "ritext.h"
#include "valstack.h"
#include "viewkeys.h"

namespace {

constexpr uint16_t kMsgNoSuchLink = 9561, kMsgBadMode = 9559, kMsgNoTarget = 9589, kMsgTableRange = 9330;
constexpr uint16_t kTextManual = 4059, kTextAutomatic = 4060;
constexpr uint16_t kModeBusy = 0x80, kModeBusyLeave = 0x40;
constexpr int kTableColumns = 8;
constexpr int kRefTextBytes = 160;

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

int Create() {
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
  // An object link shows its picture over the sheet: no target name is made.
  if (targeted && !IsPicture(link)) e = LinkDestinationSet(link->name, &target, 0, 0, 0);
  if (e == 0) e = LinkStart(0, 0, link, conv);
  if (e == 0 && LinkConvConnected(conv)) MacroLineNext();
  return e;
}

int Delete() {
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!Find(ArgText(0), &conv, &link)) return kMsgNoSuchLink;
  if (const int e = LinkTargetCheck(link)) return e;
  Busy busy;
  // The target keeps the values it shows; its hidden name goes.
  return LinkDelete(conv, link, 1, 1);
}

int TargetRemove() {
  LinkConv* conv = nullptr;
  LinkRec* link = nullptr;
  if (!Find(ArgText(0), &conv, &link)) return kMsgNoSuchLink;
  if (!(link->flags & kLinkDestSet)) return kMsgNoTarget;
  if (const int e = LinkTargetCheck(link)) return e;
  Busy busy;
  return LinkDestinationRemove(link->id, link->file, 1, 1);
}

int Update() {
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

int Deactivate() {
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

void PushText(const char* text) { VsPushStringCopy(text != nullptr ? text : ""); }

// The texts of another program come in the Windows set.
void PushWindowsText(const char* text, size_t size) {
  std::string converted(size, '\0');
  TextAnsiToMbcs(text != nullptr ? text : "", converted.data(), static_cast<uint16_t>(size));
  PushText(converted.c_str());
}

}  // namespace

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
  const int16_t file = CurrentFile();
  Busy busy;
  int e = 0;
  for (LinkConv* c = LinkConvHead(); c != nullptr && e == 0; c = c->next) {
    if (c->command) continue;
    for (LinkRec* l = c->firstLink; l != nullptr && e == 0; l = l->next) {
      if (l->file != file || l->name == nullptr || l->name[0] == 0) continue;
      PushText(l->name);
      PushWindowsText(c->application, 50);
      PushWindowsText(c->topic, 256);
      PushText(l->item);
      PushText(l->formatName);
      PushText(TextById((l->updateMode & 1) ? kTextManual : kTextAutomatic));
      std::string status;
      LinkStatusText(l, c, &status);
      PushText(status.c_str());
      RangeDesc target{};
      if ((l->flags & kLinkDestSet) && LinkDestinationRange(l, &target) == 0) {
        char text[kRefTextBytes] = "";
        char* at = text;
        if (RangeDescToTextShort(&target, &at, text + sizeof text - 1, 0) >= 0) {
          *at = 0;
          PushText(text);
        } else {
          VsPushNa();
        }
      } else {
        VsPushNa();
      }
      e = RangeCursorStoreRow(&cursor);
    }
  }
  if (e == 0) e = RangeCursorClearRow(&cursor);
  return e;
}

int MacroKwLinkCreate() { return Create(); }
int MacroKwLinkDelete() { return Delete(); }
int MacroKwLinkRemove() { return TargetRemove(); }
int MacroKwLinkUpdate() { return Update(); }
int MacroKwLinkDeactivate() { return Deactivate(); }
int MacroKwLinkTable() {
  void* output = MacroArgRecord(0);
  RangeDesc r{};
  if (output == nullptr && MacroArgRange(0, &r)) return LinkTableWrite(&r);
  return LinkTableWrite(output);
}
