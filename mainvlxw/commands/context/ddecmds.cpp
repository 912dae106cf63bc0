// The DDE conversation commands of the macro language: a macro opens its own
// conversations with other programs, picks the current one, sets up and
// ends advise loops, requests, pokes and executes, closes conversations and
// writes a table of them into the sheet. The conversations are the data
// exchange layer's command conversations; the protocol is its own.
//
// The command text of an execute and the data of a poke come from the
// user's macro and go only to the current conversation's server.
#include <algorithm>
#include <cstring>
#include <string>

#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "commands.h"
#include "exchange.h"
#include "fmtside.h"
#include "links.h"
#include "macro.h"
#include "macrokw.h"
#include "mbcs.h"
#include "ritext.h"
#include "valstack.h"
#include "viewkeys.h"

namespace {

constexpr uint16_t kMsgBadPeer = 9557, kMsgBadItem = 9558, kMsgNoConversation = 9560, kMsgNoRange = 9297,
                   kMsgBadFormat = 9548, kMsgAdvised = 9584, kMsgNoItem = 9585, kMsgBadKind = 9315,
                   kMsgTableRange = 9330, kMsgNoMemory = 9218;
constexpr uint16_t kTextServiceName = 4064, kTextDefaultFormat = 9984;
constexpr uint16_t kTextShortTable = 10002, kTextFullTable = 10003;
constexpr uint16_t kTextTitles[8] = {10004, 10005, 10006, 10007, 10008, 10009, 10012, 10010};
constexpr uint16_t kModeBusy = 0x80, kModeBusyLeave = 0x40;
constexpr int kApplicationBytes = 50, kTopicBytes = 256, kItemBytes = 513;
constexpr size_t kItemMax = 255;
constexpr unsigned kLastColumnIndex = 255;
constexpr int kRefTextBytes = 160;
constexpr char kAdviseLinkName[] = "SPECIAL";
// The attribute commands laid on the table's header row (code and value
// in the high word): interior pattern 0, bold on, underline style 1.
constexpr uint32_t kHeaderFormats[] = {0x9A00u << 16, 0x1901u << 16, 0x2A01u << 16};

// The keywords of the commands (their order in the keyword table).
enum Keyword : uint16_t {
  kDdeOpen = 3740, kDdeUse = 3741, kDdeAdvise = 3742, kDdeUnadvise = 3743, kDdeRequest = 3744,
  kDdeExecute = 3745, kDdeTable = 3748,
};

struct Busy {
  uint16_t kept = ModeIndicatorSet(kModeBusy);
  ~Busy() { ModeIndicatorSet(static_cast<uint16_t>(kept | kModeBusyLeave)); }
};

const char* ArgText(int n) {
  const char* t = MacroArgPresent(n) ? MacroArgString(n) : nullptr;
  return t != nullptr ? t : "";
}

bool SameNoCase(const char* a, const char* b) { return StrCompareNoCase(a ? a : "", b ? b : "") == 0; }

std::string TextOf(uint16_t n) {
  const char* t = TextById(n);
  return t != nullptr ? t : "";
}

std::string ToWindows(const char* text, int size) {
  std::string out(size_t(size), '\0');
  TextMbcsToAnsi(text, out.data(), static_cast<uint16_t>(size));
  return out.c_str();
}

std::string FromWindows(const char* text, int size) {
  std::string out(size_t(size), '\0');
  TextAnsiToMbcs(text != nullptr ? text : "", out.data(), static_cast<uint16_t>(size));
  return out.c_str();
}

// The format named by the argument (the default name when none): 0 with
// its number and name, or the lookup's error; a picture format is refused
// unless allowed.
int FormatArg(int n, int list, bool pictureAllowed, uint16_t* format, std::string* name) {
  *name = *ArgText(n) != 0 ? std::string(ArgText(n)) : TextOf(kTextDefaultFormat);
  if (const int e = ClipFormatByName(name->c_str(), format, list)) return e;
  if (!pictureAllowed && ClipFormatIsPicture(nullptr, *format)) return kMsgBadFormat;
  return 0;
}

int RangeProtected(const RangeDesc& r) { return AttrBlockCheckProtected(r.start, r.end); }

}  // namespace

// ---------------------------------------------------------------- conversations and items

// A conversation's number is its window's handle.
uint16_t DdeConversationNumber(const LinkConv* conv) { return conv != nullptr ? conv->clientWindow : 0; }

LinkConv* DdeConversationNew(const char* application, const char* topic) {
  return LinkConvCreate(application, topic, 1);
}

LinkConv* DdeConversationFind(uint16_t number, int clientOnly) {
  for (LinkConv* c = LinkConvHead(); c != nullptr; c = c->next)
    if ((number == 0 || c->clientWindow == number) && (!clientOnly || c->command)) return c;
  return nullptr;
}

int DdeConversationValid(const LinkConv* conv) { return LinkConvConnected(conv); }

void DdeConversationFree(LinkConv* conv) {
  if (conv == nullptr) return;
  while (conv->firstLink != nullptr) LinkRecFree(conv, conv->firstLink);
  if (conv->advises != nullptr || conv->clientWindow != 0) LinkConvClose(conv);
  if (g_ddeMacroConv == conv) g_ddeMacroConv = nullptr;
  LinkConvFree(conv);
}

LinkRec* DdeItemFind(LinkConv* conv, const char* item, const char* formatName) {
  for (LinkRec* l = conv->firstLink; l != nullptr; l = l->next)
    if (SameNoCase(l->item, item) && (formatName == nullptr || SameNoCase(l->formatName, formatName))) return l;
  return nullptr;
}

LinkRec* DdeItemNew(LinkConv* conv, const char* linkName, const char* item, const char* formatName, int request) {
  return LinkRecCreate(conv, 0, linkName, item, formatName, 0, request ? kLinkManual : kLinkAutomatic);
}

void DdeItemNotifyRangeSet(LinkRec* item, const RangeDesc* range) { LinkMacroSetInline(item, range); }
void DdeItemTargetRangeSet(LinkRec* item, const RangeDesc* range) { LinkDestSetInline(item, range); }

// DdeItemRemove: the item's advise loop ends when no other item of the
// conversation uses it; the item goes. The unadvise's answer.
int DdeItemRemove(LinkConv* conv, LinkRec* item) {
  int e = 0;
  if (item->updateMode == kLinkAutomatic && LinkConvConnected(conv) && LinkAdviseFind(conv, item) != nullptr &&
      !LinkAdviseShared(conv, item))
    e = DdeClientUnadvise(conv, item);
  // The server may have ended the conversation meanwhile, and its items
  // with it.
  for (LinkConv* c = LinkConvHead(); c != nullptr; c = c->next)
    if (c == conv) {
      if (LinkExists(conv, item)) LinkRecFree(conv, item);
      break;
    }
  return e;
}

// ---------------------------------------------------------------- the commands

namespace {

bool CurrentConnected() { return g_ddeMacroConv != nullptr && DdeConversationValid(g_ddeMacroConv); }

int DdeOpen() {
  const char* application = ArgText(0);
  const char* topic = ArgText(1);
  if (*application == 0 || *topic == 0 || SameNoCase(application, TextOf(kTextServiceName).c_str()))
    return kMsgBadPeer;
  RangeDesc cellRange{};
  const bool withCell = MacroArgPresent(2) && MacroArgRange(2, &cellRange);
  if (withCell)
    if (const uint16_t e = CellCheckProtected(cellRange.start)) return e;
  const std::string app = ToWindows(application, kApplicationBytes), top = ToWindows(topic, kTopicBytes);
  LinkConv* conv = DdeConversationNew(app.c_str(), top.c_str());
  if (conv == nullptr) return kMsgNoMemory;
  int started;
  {
    Busy busy;
    started = LinkConvOpen(conv);
  }
  if (withCell) {
    VsPushUShort(started == 0 ? DdeConversationNumber(conv) : 0);
    if (const int e = MacroCellStoreTop(cellRange.start)) {
      if (started == 0) LinkConvClose(conv);
      DdeConversationFree(conv);
      return e;
    }
  }
  if (started != 0) {
    DdeConversationFree(conv);
    return started == kXmsgNoServer ? 0 : started;
  }
  g_ddeMacroConv = conv;
  MacroLineNext();
  return 0;
}

int DdeUse() {
  const int32_t n = MacroArgInteger(0);
  LinkConv* conv = n > 0 && n <= 0xFFFF ? DdeConversationFind(uint16_t(n), 1) : nullptr;
  if (conv == nullptr || !DdeConversationValid(conv)) return kMsgNoConversation;
  g_ddeMacroConv = conv;
  return 0;
}

int DdeAdvise() {
  LinkConv* conv = g_ddeMacroConv;
  const char* item = ArgText(1);
  if (*item == 0 || std::strlen(item) > kItemMax) return kMsgBadItem;
  RangeDesc notify{}, target{};
  const bool withNotify = MacroArgPresent(0) && MacroArgRange(0, &notify);
  const bool withTarget = MacroArgPresent(3) && MacroArgRange(3, &target);
  if (!withNotify && !withTarget) return kMsgNoRange;
  uint16_t format = 0;
  std::string formatName = TextOf(kTextDefaultFormat);
  if (*ArgText(2) != 0)
    if (const int e = FormatArg(2, kPasteList, false, &format, &formatName)) return e;
  if (withTarget)
    if (const int e = RangeProtected(target)) return e;
  const int ack = MacroArgPresent(4) ? (MacroArgInteger(4) != 0 ? 1 : 0) : 1;
  LinkRec* l = DdeItemFind(conv, item, formatName.c_str());
  const bool made = l == nullptr;
  if (made) l = DdeItemNew(conv, kAdviseLinkName, item, formatName.c_str(), 0);
  if (l == nullptr) return kMsgNoMemory;
  if (LinkAdviseFind(conv, l) != nullptr) {
    if (made) LinkRecFree(conv, l);
    return kMsgAdvised;
  }
  if (withNotify) DdeItemNotifyRangeSet(l, &notify);
  if (withTarget) DdeItemTargetRangeSet(l, &target);
  Busy busy;
  int e = DdeClientAdvise(conv, l, withTarget ? 0 : 1, ack);
  if (e == kXmsgAdviseRefused) {
    if (g_ddeMacroConv == conv && LinkExists(conv, l)) DdeItemRemove(conv, l);
    return 0;
  }
  if (withTarget && g_ddeMacroConv == conv && LinkExists(conv, l)) e = DdeClientRequest(conv, l);
  if (e == 0) MacroLineNext();
  return e;
}

int DdeUnadvise() {
  LinkConv* conv = g_ddeMacroConv;
  const char* item = ArgText(0);
  if (*item == 0) return kMsgBadItem;
  uint16_t format = 0;
  std::string formatName;
  if (const int e = FormatArg(1, kPasteList, false, &format, &formatName)) return e;
  const char* wanted = *ArgText(1) != 0 ? formatName.c_str() : nullptr;
  if (DdeItemFind(conv, item, wanted) == nullptr) return kMsgNoItem;
  Busy busy;
  int e = 0;
  for (LinkRec* l = DdeItemFind(conv, item, wanted); l != nullptr; l = DdeItemFind(conv, item, wanted)) {
    e = DdeItemRemove(conv, l);
    // The server ended the conversation: nothing of it is left.
    if (g_ddeMacroConv != conv) break;
  }
  return e;
}

int DdeRequest() {
  LinkConv* conv = g_ddeMacroConv;
  uint16_t format = 0;
  std::string formatName;
  if (const int e = FormatArg(2, kPasteList, false, &format, &formatName)) return e;
  RangeDesc target{};
  if (!MacroArgRange(0, &target)) return kMsgNoRange;
  if (const int e = RangeProtected(target)) return e;
  const char* item = ArgText(1);
  if (*item == 0 || std::strlen(item) > kItemMax) return kMsgBadItem;
  const std::string windowsItem = ToWindows(item, kItemBytes);
  LinkRec* l = DdeItemNew(conv, "", windowsItem.c_str(), formatName.c_str(), 1);
  if (l == nullptr) return kMsgNoMemory;
  DdeItemTargetRangeSet(l, &target);
  Busy busy;
  int e = DdeClientRequest(conv, l);
  if (e == kXmsgRequestRefused) {
    e = 0;
  } else {
    MacroLineNext();
  }
  if (g_ddeMacroConv == conv && LinkExists(conv, l)) LinkRecFree(conv, l);
  return e;
}

int DdeExecute() {
  Busy busy;
  const int e = DdeClientExecute(g_ddeMacroConv, ArgText(0));
  if (e == kXmsgExecuteRefused) return 0;
  MacroLineNext();
  return e;
}

int DdePoke() {
  if (!CurrentConnected()) return kMsgNoConversation;
  if (!MacroArgPresent(1)) return kMsgBadItem;
  const char* item = ArgText(1);
  if (*item == 0 || std::strlen(item) >= kItemMax + 1) return kMsgBadItem;
  uint16_t format = 0;
  std::string formatName;
  if (const int e = FormatArg(2, kCopyList, true, &format, &formatName)) return e;
  RangeDesc source{};
  if (!MacroArgRange(0, &source)) return kMsgNoRange;
  return LinkPokeQueue(g_ddeMacroConv, item, &source, format);
}

int DdeClose() {
  Busy busy;
  if (!MacroArgPresent(0)) {
    if (g_ddeMacroConv != nullptr) DdeConversationFree(g_ddeMacroConv);
    g_ddeMacroConv = nullptr;
    return 0;
  }
  const int32_t n = MacroArgInteger(0);
  if (n == -1) {
    for (LinkConv* c = DdeConversationFind(0, 1); c != nullptr; c = DdeConversationFind(0, 1))
      DdeConversationFree(c);
    g_ddeMacroConv = nullptr;
    return 0;
  }
  LinkConv* conv = n > 0 && n <= 0xFFFF ? DdeConversationFind(uint16_t(n), 1) : nullptr;
  if (conv == nullptr || !DdeConversationValid(conv)) return kMsgNoConversation;
  DdeConversationFree(conv);  // the current one too, when it is this
  return 0;
}

void PushRangeColumn(const LinkRec* l, uint8_t setFlag, uint8_t validFlag, bool target) {
  if (!(l->flags & setFlag)) {
    VsPushNa();
    return;
  }
  RangeDesc r{};
  if (!(l->flags & validFlag) || (target ? LinkDestinationRange(l, &r) : LinkMacroRange(l, &r)) != 0) {
    VsPushErr();
    return;
  }
  char text[kRefTextBytes] = "";
  char* at = text;
  if (RangeDescToTextShort(&r, &at, text + sizeof text - 1, 0) < 0) {
    VsPushErr();
    return;
  }
  *at = 0;
  VsPushStringCopy(text);
}

}  // namespace

int DdeTableWrite(const void* output, int full) {
  const int columns = full ? 8 : 3;
  RangeCursor cursor{};
  if (output == nullptr || !ColumnCursorOpen(output, columns, &cursor)) return kMsgTableRange;
  // The header row: no pattern, bold, underlined.
  const CellAddr first = ArgRangeStart(output);
  const unsigned lastColumn = std::min<unsigned>(CellAddrColumn(first) + unsigned(columns) - 1, kLastColumnIndex);
  RangeDesc header{};
  MakeRangeDesc(&header, first, MakeCellAddr(lastColumn, CellAddrSheet(first), CellAddrRow(first)));
  for (const uint32_t command : kHeaderFormats)
    if (const int e = RangeFormatApply(command, &header)) return e;
  for (int i = 0; i < columns; ++i) VsPushStringCopy(TextOf(kTextTitles[i]).c_str());
  if (const int e = RangeCursorStoreRow(&cursor)) return e;
  Busy busy;
  int e = 0;
  for (LinkConv* c = LinkConvHead(); c != nullptr && e == 0; c = c->next) {
    if (!c->command) continue;
    VsPushUShort(DdeConversationNumber(c));
    VsPushStringCopy(FromWindows(c->application, kApplicationBytes).c_str());
    VsPushStringCopy(FromWindows(c->topic, kTopicBytes).c_str());
    if (!full) {
      e = RangeCursorStoreRow(&cursor);
      continue;
    }
    for (int i = 0; i < 5; ++i) VsPushBlank();
    e = RangeCursorStoreRow(&cursor);
    for (LinkRec* l = c->firstLink; l != nullptr && e == 0; l = l->next) {
      for (int i = 0; i < 3; ++i) VsPushBlank();
      VsPushStringCopy(FromWindows(l->item, kTopicBytes).c_str());
      VsPushStringCopy(l->formatName != nullptr ? l->formatName : "");
      std::string status;
      LinkStatusText(l, c, &status);
      VsPushStringCopy(status.c_str());
      PushRangeColumn(l, kLinkDestSet, kLinkDestValid, true);
      PushRangeColumn(l, kLinkMacroSet, kLinkMacroValid, false);
      e = RangeCursorStoreRow(&cursor);
    }
  }
  if (e == 0) e = RangeCursorClearRow(&cursor);
  return e;
}

namespace {

int DdeTable() {
  const char* kind = ArgText(1);
  int full;
  if (*kind == 0 || SameNoCase(kind, TextOf(kTextFullTable).c_str())) full = 1;
  else if (SameNoCase(kind, TextOf(kTextShortTable).c_str())) full = 0;
  else return kMsgBadKind;
  void* output = MacroArgRecord(0);
  RangeDesc r{};
  if (output == nullptr && MacroArgRange(0, &r)) return DdeTableWrite(&r, full);
  return DdeTableWrite(output, full);
}

}  // namespace

// DdeCommand: the commands that share one handler, by keyword. The ones
// that talk to the current conversation need it connected first.
int DdeCommand(uint16_t keyword) {
  if (keyword >= kDdeAdvise && keyword <= kDdeExecute && !CurrentConnected()) return kMsgNoConversation;
  switch (keyword) {
    case kDdeOpen: return DdeOpen();
    case kDdeUse: return DdeUse();
    case kDdeAdvise: return DdeAdvise();
    case kDdeUnadvise: return DdeUnadvise();
    case kDdeRequest: return DdeRequest();
    case kDdeExecute: return DdeExecute();
    case kDdeTable: return DdeTable();
    default: return 0;
  }
}

int DdePokeCommand() { return DdePoke(); }
int DdeCloseCommand() { return DdeClose(); }

int MacroKwDdeOpen() { return DdeCommand(kDdeOpen); }
int MacroKwDdeUse() { return DdeCommand(kDdeUse); }
int MacroKwDdeAdvise() { return DdeCommand(kDdeAdvise); }
int MacroKwDdeUnadvise() { return DdeCommand(kDdeUnadvise); }
int MacroKwDdeRequest() { return DdeCommand(kDdeRequest); }
int MacroKwDdeExecute() { return DdeCommand(kDdeExecute); }
int MacroKwDdePoke() { return DdePokeCommand(); }
int MacroKwDdeClose() { return DdeCloseCommand(); }
int MacroKwDdeTable() { return DdeCommand(kDdeTable); }
