// Menus and prompts (kinds 4-12): each pushes its level, shows itself in
// the control panel and leaves its keys to a key map whose routines here
// act on them; the answer stays in the level, where the command finds it.
// Prompt requests run the same prompts from a record and call the
// requester back with the answer.
#include "prompt.h"
#include "msgnum.h"

#include <win/dialogs.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "chain.h"
#include "cmdstack.h"
#include "editfield.h"
#include "engine_internal.h"
#include "entryparse.h"
#include "events.h"
#include "formula.h"
#include "helpscan.h"
#include "fscall.h"
#include "keyboard.h"
#include "openfile.h"
#include "pathobj.h"
#include "argref.h"
#include "celladdr.h"
#include "namedict.h"
#include "nameitem.h"
#include "rangedesc.h"
#include "recorder.h"
#include "refrecord.h"
#include "viewstate.h"
#include "ritext.h"
#include "slots.h"
#include "valstack.h"
#include "view.h"
#include "viewkeys.h"

namespace {

constexpr uint16_t kMsgNotNumber = 9231, kMsgBelowMinimum = 9250,
                   kMsgAboveMaximum = 9251;
constexpr uint16_t kModeMenu = 3, kModeEdit = 6, kModeMacroStart = 0x81;
// MacroLineRun's refusal of a reference that is no plain cell range.
constexpr int kMsgNotPlainRangeLine = 9323;
constexpr uint16_t kMsgNotPlainRange = 9323;
constexpr uint16_t kShiftHome = 6249, kShiftEnd = 6250, kShiftPgUp = 6251, kShiftPgDn = 6252, kShiftLeft = 6255,
                   kShiftRight = 6256, kShiftUp = 6257, kShiftDown = 6258;
// Payload offsets of the prompt kinds' fields.
constexpr int kTextInit = 4, kTextValidate = 10;
constexpr int kNumberEvaluate = 2, kNumberInit = 6;
constexpr int kIntegerInit = 6, kIntegerValidate = 10, kIntegerMessage = 14;
constexpr int kKeyFilter = 6;
constexpr int kListItemText = 0, kListFill = 4, kListAccept = 8, kListFlags = 20;
constexpr int kFileMode = 2;
constexpr uint8_t kRangeSingleCell = 0x04, kRangeExtendToPointer = 0x08;
// List prompts: 16-byte items, 16 to a block; what fill and accept answer.
constexpr uint16_t kListItemSize = 16, kListItemsPerBlock = 16, kGeneralPool = 16;
// The longest item text the list display is given (a column of the panel).
constexpr uint16_t kListTextSize = 40;
constexpr int kListShown = 0, kListFillAgain = 2;
constexpr uint16_t kListFullBit = 0x0004, kListStateBits = 0x0003;
// File prompts: the kinds an answer's extension gives, and the texts.
constexpr uint16_t kFileKindWorksheet = 1030, kFileKindOther = 4096, kFileKindDefault = 4098;
constexpr uint16_t kTextExtWorksheet = 3329, kTextExtOther = 3330, kTextPasswordMark = 3369,
                   kTextDirectoryMode = 10856;
constexpr uint16_t kEventHelp = 272, kEventMenu = 528;
// Raised with the name typed while a file prompt waits for it.
constexpr uint16_t kEventFileNamePrompt = 672;
constexpr uint16_t kFormulaCodeSize = 1100;
constexpr uint16_t kHelpFarText = 7908;
constexpr uint16_t kHelpCommand = 1;  // show the topic
constexpr uint32_t kItemKeyFirst = 6913, kItemKeyLast = 6943;

struct Current {
  CmdNode node;
  uint8_t kind;
  bool active;
  int16_t minimum, maximum;
  uint16_t keyOptions;
  uint32_t shownKey;
  // The list prompt: its item list and the highlighted item, whether the
  // user types the choice instead, and the list state bits (0-1: the short
  // or the full list).
  ChainList* list;
  ChainList* listTexts;   // the items' texts, as the list display shows them
  uint16_t listItem;
  bool listTyping;
  uint16_t listState;
  // Range prompts: their flags, the request's preset corners, and whether
  // the argument's range is being offered.
  uint8_t rangeFlags;
  bool rangePreset;
  RangeAnswer rangeStart;
  bool rangeExisting;
  // The file prompt: the kind the answer's extension gives; the name shown
  // until a key edits it; directory mode (a pattern, or no name to offer).
  uint16_t fileKind;
  bool fileShown;
  bool fileDirectory;
  // The request being served.
  PromptRequest* request;
  uint8_t requestKind;
  uint16_t savedExit;
};
Current c;

// The range-name list that F3 opens over a field: where it came from, the
// field as it was, the name under the cursor, and on the way back the
// chosen name (none after Esc).
struct NameListOrigin {
  bool active;
  uint16_t node;
  uint16_t flags, capacity, cursor;
  uint16_t nameStart, nameEnd;
  bool chosen;
  char text[kEditFieldMaxText + 1];
  char name[kEditFieldMaxText + 1];
};
NameListOrigin g_origin;
// A prompt's step that made another node current itself (the name list,
// or an answer taken at once): the engine then leaves it current.
bool g_tookOver = false;
// The list opens in its second form (a range prompt's flag bit 1).
bool g_nameListFull = false;
constexpr uint8_t kRangeNameList = 0x01, kRangeNameListFull = 0x02, kRangeGoTo = 0x10;

bool IsNameList(uint16_t node) {
  return node != 0 && (node == CmdNamed(kNodeNameListA) || node == CmdNamed(kNodeNameListB));
}
// The prompt being served is the request's own (not a list opened over it).
bool ServingRequest() { return c.request != nullptr && c.node.offset == kCmdRequestNode; }

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Payload routines of the tree's prompt nodes, called with their values.
int PayloadCall(int at, bool* present, uintptr_t a = 0, uintptr_t b = 0, uintptr_t d = 0) {
  CmdCall call{c.node.offset, 3, {a, b, d, 0, 0, 0}};
  int r = 0;
  const int there = c.node.offset != kCmdRequestNode && CmdPayloadRoutineCall(c.node.payload + at, call, &r);
  if (present) *present = there != 0;
  return there ? r : 0;
}
bool HasPayloadRoutine(int at) {
  if (c.node.offset == kCmdRequestNode) return false;
  const uint8_t* f = c.node.payload + at;
  return (f[0] | f[1] | f[2] | f[3]) != 0;
}
// The initial text a prompt's initText routine writes.
char g_initText[kEditFieldMaxText + 1];
const char* InitText(int at) {
  if (!HasPayloadRoutine(at)) return nullptr;
  g_initText[0] = 0;
  PayloadCall(at, nullptr, reinterpret_cast<uintptr_t>(g_initText), sizeof g_initText);
  g_initText[sizeof g_initText - 1] = 0;
  return g_initText;
}

char* Copy(const char* text) {
  const size_t n = std::strlen(text);
  char* p = new (std::nothrow) char[n + 1];
  if (p) std::memcpy(p, text, n + 1);
  return p;
}

void Tone() { MessageBeep(0); }

CmdStackEntry* Level() { return CmdStackFind(c.node.offset); }

void ShowInteger(int16_t v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%d", v);
  EditFieldBegin(kEfTyping | kEfDefault, 6, buf);
  EditFieldShow();
}

// The answer goes to the requester: the level goes, the engine returns to
// where it was before the request.
void Complete(PromptResult& r) {
  PromptRequest* req = c.request;
  c.request = nullptr;
  c.active = false;
  EditLinePromptEnd();
  CmdStackPopTo(0, kCmdRequestNode);
  EngineNodeSet(kCmdReturnNode);
  EngineExitSet(c.savedExit);
  if (req && req->owner && req->owner->complete) req->owner->complete(r);
}

// The accepted answer: the node's callback, or the requester.
void Accepted(PromptResult& r) {
  if (ServingRequest()) {
    if (r.kind == 0) r.kind = c.requestKind;
    Complete(r);
    return;
  }
  c.active = false;
  EditFieldPasswordSet(false);
  const CmdCallbackSpec& callback = c.node.callback;
  if (!(callback.flags & (kSpecHasNode | kSpecHasRoutine)) && (c.node.flags & kNodeHasLink)) {
    EngineNodeSet(c.node.link);  // no callback: on to the link
    return;
  }
  CmdCallbackSpecRun(callback);
}

void Refuse(uint16_t code) { EngineError(code, EngineCurrentNode()); }

// The text of the field as the level's answer; 9218 when it cannot be kept.
char* KeepText(CmdStackEntry* e) {
  char* copy = Copy(PanelEditField()->text);
  if (!copy) return nullptr;
  if (EditFieldPassword()) {
    // The mask marks the level as a password level: its answer is wiped
    // before it is freed.
    const size_t n = std::strlen(copy);
    char* mask = new (std::nothrow) char[n + 1];
    if (!mask) {
      delete[] copy;
      return nullptr;
    }
    std::memset(mask, '*', n);
    mask[n] = 0;
    delete[] e->extraBlock;
    e->extraBlock = mask;
  }
  CmdStackArgTextSet(e, copy);
  return copy;
}

// Reads a text whole as a number, else as a formula evaluated in the
// sheet; 0 and the value and its format code, or a message.
int TextValue(const char* text, long double* out, uint16_t* format) {
  const int length = static_cast<int>(std::strlen(text));
  const int depth = VsDepth();
  uint32_t code = 0x7F;
  const int used = TextToNumberFmt(text, length, &code);
  if (used == length && VsDepth() > depth && (VsTopType() & kVsNumber)) {
    if (VsPopFloat10(out) != 1) return kMsgNotNumber;
    *format = static_cast<uint16_t>(code & 0xFFFF);
    return 0;
  }
  if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
  uint8_t formula[kFormulaCodeSize];
  uint16_t read = 0, codeLength = 0;
  const int r = FormulaCompile(text, CellPointerAddress(), formula, &read, &codeLength, 0);
  if (r == msg::kOutOfMemory) return msg::kOutOfMemory;
  bool number = false;
  if (r == 0) {
    FormulaEvalInSheet(formula);
    number = VsDepth() > depth && (VsTopType() & kVsNumber) && VsPopFloat10(out) == 1;
    if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
  }
  *format = kFormatCodeFormula;
  if (number) return 0;
  // Not a number: the prompt's own evaluation may make one of it.
  bool present = false;
  const int e = PayloadCall(kNumberEvaluate, &present, reinterpret_cast<uintptr_t>(text),
                            reinterpret_cast<uintptr_t>(out));
  if (!present || e == -1) return kMsgNotNumber;
  return e;
}

void AcceptNumber(CmdStackEntry* e) {
  const char* text = PanelEditField()->text;
  if (!*text) return;  // an empty text stays
  long double v = 0;
  uint16_t format = 0;
  const int r = TextValue(text, &v, &format);
  if (r) {
    Refuse(static_cast<uint16_t>(r));
    return;
  }
  std::memcpy(e->value.real, &v, sizeof e->value.real);
  e->formatCode = format;
  if (!KeepText(e)) {
    Refuse(msg::kOutOfMemory);
    return;
  }
  PromptResult res{};
  res.number = v;
  Accepted(res);
}

void AcceptInteger(CmdStackEntry* e) {
  const EditField* f = PanelEditField();
  int16_t value = e->value.integer;
  if (!(f->flags & kEfDefault)) {
    // A typed value.
    long double v = 0;
    const int length = static_cast<int>(std::strlen(f->text));
    const int depth = VsDepth();
    const int used = TextToNumberFmt(f->text, length, nullptr);
    const bool number = used == length && length > 0 && VsDepth() > depth && (VsTopType() & kVsNumber) &&
                        VsPopFloat10(&v) == 1;
    if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
    // The prompt's own message replaces the range messages.
    const uint16_t own = c.node.offset != kCmdRequestNode ? Word(c.node.payload + kIntegerMessage) : 0;
    if (!number) return Refuse(own ? own : kMsgNotNumber);
    if (v < c.minimum) return Refuse(own ? own : kMsgBelowMinimum);
    if (v > c.maximum) return Refuse(own ? own : kMsgAboveMaximum);
    if (v != std::floor(v)) return Refuse(own ? own : kMsgNotNumber);
    value = static_cast<int16_t>(v);
  }
  if (const int refused = PayloadCall(kIntegerValidate, nullptr, static_cast<uint16_t>(value)))
    return Refuse(static_cast<uint16_t>(refused));
  e->value.integer = value;
  if (!KeepText(e)) return Refuse(msg::kOutOfMemory);
  PromptResult res{};
  res.integer = value;
  Accepted(res);
}

void AcceptText(CmdStackEntry* e) {
  char* text = KeepText(e);
  if (!text) return Refuse(msg::kOutOfMemory);
  if (c.request && c.requestKind == kCmdTextPrompt && c.request->data.text.validate) {
    const int v = c.request->data.text.validate(text);
    if (v) return Refuse(static_cast<uint16_t>(v));
  }
  if (c.kind == kCmdTextPrompt) {
    if (const int v = PayloadCall(kTextValidate, nullptr, reinterpret_cast<uintptr_t>(text)))
      return Refuse(static_cast<uint16_t>(v));
  }
  PromptResult res{};
  if (ServingRequest()) {
    res.text = text;  // passes to the requester
    e->argText = nullptr;
    if (e->extraBlock) {
      delete[] e->extraBlock;
      e->extraBlock = nullptr;
    }
  }
  Accepted(res);
}

bool RangePointStart(bool listAllowed);

void AcceptRange(CmdStackEntry* e) {
  RangeAnswer a{};
  const char* text = PanelEditField()->text;
  int r = 0;
  if (c.kind == kCmdRangeListPrompt) {
    r = RangeListParse(kRangeListRangesOnly, text, c.node.offset);
  } else {
    r = RangeAnswerParse(text, (c.rangeFlags & kRangeGoTo) ? kRangeAnswerGoTo : 0, &a);
    if (r == kRangeAnswerGoesThere) {
      // A sheet or a file to go to: pointing starts again from there.
      if (const int g = RangeAnswerGoTo(text)) return Refuse(static_cast<uint16_t>(g));
      c.rangePreset = false;
      RangePointStart(false);
      return;
    }
    if (r != 0 && ServingRequest() && c.requestKind == kCmdRangeCallbackRequest && c.request->data.range.nameCheck) {
      // A text that is no range is the requester's to take; a refusal keeps
      // the prompt (the requester says why).
      if (c.request->data.range.nameCheck(text) != 0) return;
      char* copy = KeepText(e);
      if (!copy) return Refuse(msg::kOutOfMemory);
      e->argText = nullptr;
      PromptResult res{};
      res.kind = kCmdRangeCallbackRequest;
      res.text = copy;
      c.rangeExisting = false;
      Accepted(res);
      return;
    }
    if (r == 0) {
      CmdArgValue v{kArgTagRange, 0, a.start, a.end, 0};
      if (CmdArgBuffer(c.node.offset)) r = CmdArgStore(&v, c.node.offset);
    }
  }
  if (r) return Refuse(static_cast<uint16_t>(r));
  if (!KeepText(e)) return Refuse(msg::kOutOfMemory);
  if (c.kind == kCmdRangePrompt) {
    // The reference of the answer is the level's value, which the command
    // takes; the level holds a use of it until it pops.
    if (e->value.ref) RefRetain(e->value.ref, 0);
    e->value.ref = nullptr;
    RangeDesc d{kRangeDescType, kRdBuilt, a.start, a.end};
    const int16_t file = CurrentFile() >= 0 ? CurrentFile() : 0;
    RangeToFileRelative(file, &d);
    NameItemData* ref = TempRangeItemCreate(kRefFileRange, file, &d);
    if (!ref) return Refuse(msg::kOutOfMemory);
    RefRetain(ref, 1);
    e->value.ref = ref;
  }
  c.rangeExisting = false;
  PromptResult res{};
  if (ServingRequest() && c.requestKind == kCmdRangeCallbackRequest) res.kind = kCmdRangePrompt;
  res.key = EngineLastKey();  // the key that ended the pointing
  res.start = a.start;
  res.end = a.end;
  Accepted(res);
}

void Accept();

// The range a range prompt's argument name holds, when it holds one.
bool ArgumentRange(uint16_t node, RangeAnswer* out) {
  const char* name = CmdArgBuffer(node);
  NameItemData* item = nullptr;
  if (!name || !RangeNameFind(name, CurrentFile() >= 0 ? CurrentFile() : 0, &item) || !item) return false;
  if ((item->kind & kRefKindMask) != kRefRangeName) return false;
  RangeDesc d{};
  if (ArgRangeDescFlags(item, &d, 0) != 0 || d.start == 0xFFFFFFFFu) return false;
  out->start = d.start;
  out->end = d.end;
  return true;
}

uint16_t RangeFieldFlags() {
  // A kept-range request points for the interface's edit line.
  const uint16_t forLine = ServingRequest() && c.requestKind == kCmdRangeFlaggedRequest ? kEfPointForLine : 0;
  return static_cast<uint16_t>(kEfTyping | kEfEditMode | forLine |
                               (c.kind == kCmdRangeListPrompt ? kEfRangeList : kEfRangePoint));
}

// Pointing starts at the request's corners, the argument's range or the
// cell pointer; bit 3 stretches it to the cell pointer. A dialog that
// points at cells has the user type the range instead. With flag bits 0-1
// the range-name list opens instead (true), unless the prompt is back from
// that list.
bool RangePointStart(bool listAllowed) {
  c.rangeExisting = false;
  EditFieldBegin(RangeFieldFlags(), kEditFieldMaxText, "");
  ModeIndicatorSet(kModeEdit);
  if (listAllowed && (c.rangeFlags & (kRangeNameList | kRangeNameListFull)) && EditFieldListDefined()) {
    if (const uint16_t list = NameListStart()) {
      g_nameListFull = (c.rangeFlags & kRangeNameListFull) != 0;
      EngineNodeSet(list);
      return true;
    }
  }
  if (PointingDialogGet() != nullptr) {
    EditFieldShow();
    return false;
  }
  RangeAnswer r{CellPointerAddress(), CellPointerAddress()};
  if (c.rangePreset) r = c.rangeStart;
  else if (c.kind == kCmdRangePrompt && !ArgumentRange(c.node.offset, &r)) r = RangeAnswer{CellPointerAddress(), CellPointerAddress()};
  if (c.rangeFlags & kRangeSingleCell) r.end = r.start;
  if (c.rangeFlags & kRangeExtendToPointer) {
    EditFieldPointAt(r.start, CellPointerAddress(), true);
    return false;
  }
  EditFieldPointAt(r.start, r.end, r.start != r.end);
  return false;
}

// Keys of a range prompt whose argument already holds a range.
void RangeExistingKey(uint32_t k) {
  switch (k) {
    case key::kEnter: Accept(); return;
    case key::kBackspace:
      c.rangeStart = RangeAnswer{CellPointerAddress(), CellPointerAddress()};
      c.rangePreset = true;
      RangePointStart(true);
      return;
    case key::kF2:
      c.rangeExisting = false;
      PanelEditField()->flags |= kEfTyping | kEfEditMode;
      EditFieldShow();
      return;
    default:
      break;
  }
  const bool edits = (k >= 32 && k < 256 && k != 127) || k == key::kPrintable || k == key::kLeft || k == key::kRight ||
                     k == key::kHome || k == key::kEnd;
  if (edits) {
    c.rangeExisting = false;
    PanelEditField()->flags |= kEfTyping | kEfEditMode;
    KeyPushBack(k);
    return;
  }
  RangePointStart(true);
}

void AcceptKey(CmdStackEntry* e) {
  e->value.key = c.shownKey;
  PromptResult res{};
  res.key = c.shownKey;
  Accepted(res);
}

// ---- The list prompt.

void ListFree() {
  if (c.listTexts) {
    ListShow(0, nullptr, 0);   // the display goes with its list
    ChainDestroy(c.listTexts, kSlotScratch0);
  }
  c.listTexts = nullptr;
  if (c.list) ChainDestroy(c.list, kSlotScratch0);
  c.list = nullptr;
  c.listItem = 0;
}

uint16_t ListCount() { return c.list ? ChainCount(c.list, kSlotScratch0) : 0; }

void* ListItemAt(uint16_t n) {
  if (!c.list || n >= ListCount()) return nullptr;
  ChainIter it{};
  ChainIterInit(kSlotScratch0, &it, c.list);
  ChainSeek(&it, n);
  return ChainCurrent(&it);
}

// The text of item n: the prompt's itemText routine writes it, else the
// item is its own text (at most its 16 bytes).
void ListItemText(uint16_t n, char* out, size_t room) {
  out[0] = 0;
  void* item = ListItemAt(n);
  if (!item) return;
  bool present = false;
  PayloadCall(kListItemText, &present, reinterpret_cast<uintptr_t>(item), reinterpret_cast<uintptr_t>(out), 0);
  if (!present) {
    const size_t m = std::min(room - 1, static_cast<size_t>(kListItemSize));
    std::memcpy(out, item, m);
    out[m] = 0;
  }
  out[room - 1] = 0;
}

// The list display shows texts: the items' texts are written once into a
// list of their own (an item may be a record that only the prompt's
// itemText routine can read). 0, or 9218 when memory runs out.
int ListTextsMake() {
  const uint16_t count = ListCount();
  c.listTexts = ChainCreate(kListTextSize, kListItemsPerBlock, kGeneralPool, kSlotScratch1);
  if (!c.listTexts) return msg::kOutOfMemory;
  for (uint16_t i = 0; i < count; ++i) {
    char text[kEditFieldMaxText + 1];
    ListItemText(i, text, sizeof text);
    ChainIter at{};
    ChainIterInit(kSlotScratch1, &at, c.listTexts);
    ChainToEnd(&at);
    void* slot = ChainAppend(&at);
    if (!slot) return msg::kOutOfMemory;
    std::memset(slot, 0, kListTextSize);
    std::memcpy(slot, text, std::min(std::strlen(text), static_cast<size_t>(kListTextSize - 1)));
  }
  return 0;
}

void ListShowItem() {
  char text[kEditFieldMaxText + 1];
  ListItemText(c.listItem, text, sizeof text);
  // The field shows the highlighted item; keys go past it to the list.
  EditFieldBegin(0, kEditFieldMaxText, text);
  if (c.listTexts) ListShow(c.listState, c.listTexts, c.listItem);
  EditFieldShow();
}

// Fills the list afresh: 0 (shown or typed), or the fill's message.
int ListFill() {
  ListFree();
  c.list = ChainCreate(kListItemSize, kListItemsPerBlock, kGeneralPool, kSlotScratch0);
  if (!c.list) return msg::kOutOfMemory;
  const int r = PayloadCall(kListFill, nullptr, reinterpret_cast<uintptr_t>(c.list));
  if (r != kListShown && r != kListFillAgain) {
    ListFree();
    return r;
  }
  c.listTyping = ListCount() == 0;
  if (!c.listTyping) {
    if (const int made = ListTextsMake()) {
      ListFree();
      return made;
    }
  }
  if (c.listTyping) {
    EditFieldBegin(kEfTyping | kEfEditMode, kEditFieldMaxText, "");
    EditFieldShow();
  } else {
    ListShowItem();
  }
  return 0;
}

void ListTypingStart(uint32_t k) {
  c.listTyping = true;
  // Not in edit mode, so that Esc goes back to the list at once.
  EditFieldBegin(kEfTyping, kEditFieldMaxText, "");
  if (k != key::kF2) KeyPushBack(k);  // the key is the first one typed
  EditFieldShow();
}

bool ListOwnKey(uint32_t k) {
  // The node's own key entries for the list display.
  uint16_t at = c.node.keyList;
  if (c.node.offset == kCmdRequestNode || at == 0) return false;
  CmdCallbackSpec e{};
  for (int guard = 0; guard < 256 && at + 1u < kCmdTreeAllocated && CmdTreeBytes()[at] != 0; ++guard) {
    const uint16_t next = CmdCallbackSpecDecode(at, &e, true);
    if (!next) return false;
    if ((e.flags & kSpecHasKey) && (e.key == k || e.key == kKeyEntryDefault)) {
      CmdCallbackSpecRun(e);
      return true;
    }
    at = next;
  }
  return false;
}

void AcceptList(CmdStackEntry* e);

void ListKey(uint32_t k) {
  if (c.listTyping) {
    if (k == key::kHelp) HelpShow();
    else AcceptList(Level());
    return;
  }
  const uint16_t count = ListCount();
  switch (k) {
    case key::kEnter: AcceptList(Level()); return;
    case ' ': case key::kRight: case kShiftRight:
      if (c.listItem + 1 < count) ++c.listItem;
      break;
    case key::kLeft: case kShiftLeft:
      if (c.listItem > 0) --c.listItem;
      break;
    case key::kHome: case kShiftHome: c.listItem = 0; break;
    case key::kEnd: case kShiftEnd: c.listItem = static_cast<uint16_t>(count ? count - 1 : 0); break;
    case key::kUp: case key::kDown: case key::kPgUp: case key::kPgDn: case key::kPageLeft: case key::kPageRight:
    case key::kTab: case 6269: case 6270: case kShiftUp: case kShiftDown: case kShiftPgUp: case kShiftPgDn: {
      // The display knows its rows and columns.
      // A move the display cannot make it refuses with the tone itself.
      const int to = ListKeyMove(static_cast<uint16_t>(k));
      if (to < 0) return;
      if (to >= count) return Tone();
      c.listItem = static_cast<uint16_t>(to);
      break;
    }
    case key::kF3:
      c.listState = static_cast<uint16_t>(c.listState ^ kListStateBits);
      break;
    case key::kF2: ListTypingStart(k); return;
    case key::kHelp: HelpShow(); return;
    default:
      if ((k >= 32 && k < 256 && k != 127) || k == key::kPrintable) return ListTypingStart(k);
      if (!ListOwnKey(k)) Tone();
      return;
  }
  ListShowItem();
}

void AcceptList(CmdStackEntry* e) {
  if (!e) return;
  if (!c.listTyping) {
    char text[kEditFieldMaxText + 1];
    ListItemText(c.listItem, text, sizeof text);
    EditFieldBegin(0, kEditFieldMaxText, text);
  }
  char* text = KeepText(e);
  if (!text) return Refuse(msg::kOutOfMemory);
  bool present = false;
  const int r = PayloadCall(kListAccept, &present, reinterpret_cast<uintptr_t>(text));
  if (present && r == kListFillAgain) {
    if (const int f = ListFill()) Refuse(static_cast<uint16_t>(f));
    return;
  }
  if (present && r != 0) {
    if (!c.listTyping && c.list) ListShowItem();
    return Refuse(static_cast<uint16_t>(r));
  }
  ListFree();
  PromptResult res{};
  if (ServingRequest()) {
    res.text = text;  // passes to the requester
    e->argText = nullptr;
  }
  Accepted(res);
}

// ---- The file prompt.

uint16_t FileKindOf(const char* path) {
  PathObj obj{};
  char ext[160] = "";
  if (PathFromText(&obj, path) != 0 || !PathGetPart(ext, &obj, kPartExt)) return kFileKindDefault;
  const char* dot = ext[0] == '.' ? ext + 1 : ext;
  auto same = [&](uint16_t id) {
    const char* t = TextById(id);
    if (!t || !*t) return false;
    if (*t == '.') ++t;
    for (; *dot && *t; ++dot, ++t)
      if (std::toupper(static_cast<uint8_t>(*dot)) != std::toupper(static_cast<uint8_t>(*t))) return false;
    return *dot == 0 && *t == 0;
  };
  if (same(kTextExtWorksheet)) return kFileKindWorksheet;
  if (same(kTextExtOther)) return kFileKindOther;
  return kFileKindDefault;
}

// The password marker that follows the name of a file with a password.
const char* PasswordMark() {
  const char* mark = TextById(kTextPasswordMark);
  return mark && *mark ? mark : nullptr;
}

// Whether an open file has a password: only the record's flag is read; the
// password itself is never copied.
bool FileHasPassword(int16_t file) {
  for (const OpenFileRec* r = OpenFileList; r; r = r->next)
    if (r->id == file) return r->passwordFlag != 0;
  return false;
}

bool IsPattern(const char* text) { return std::strpbrk(text, "*?") != nullptr; }
bool FileListOpen(const char* typed);

// The directory the prompt's names are relative to: the current file's,
// else the current directory.
void FileDirectory(char* out, size_t room) {
  out[0] = 0;
  char name[160] = "";
  PathObj current{};
  const int16_t file = CurrentFile();
  if (file >= 0 && FileNameText(file, kPartWhole, 0, name, sizeof name) > 0 && PathFromText(&current, name) == 0 &&
      PathGetDirText(name, &current, 1) && name[0]) {
    std::snprintf(out, room, "%s", name);
    return;
  }
  char dir[64] = "";
  if (DosGetCurrentDirectory(0, dir) == 0) {
    const char drive = static_cast<char>('A' + DosGetCurrentDrive());
    std::snprintf(out, room, "%c:\\%s%s", drive, dir, dir[0] ? "\\" : "");
  }
}

void AcceptFile(CmdStackEntry* e) {
  char typedText[kEditFieldMaxText + 1];
  std::snprintf(typedText, sizeof typedText, "%s", PanelEditField()->text);
  // The password marker stays with the answer for the file commands; the
  // path is the name without it.
  bool marked = false;
  if (const char* mark = PasswordMark()) {
    const size_t n = std::strlen(typedText), m = std::strlen(mark);
    if (n > m && std::strcmp(typedText + n - m, mark) == 0) {
      typedText[n - m] = 0;
      marked = true;
    }
  }
  const char* typed = typedText;
  if (!*typed) return Tone();
  // A pattern asks for the list of its files.
  if (IsPattern(typed)) {
    if (!FileListOpen(typed)) Tone();
    return;
  }
  // The typed name completes the prompt's path: the current file's
  // directory stands for a name typed without one.
  char directory[160] = "";
  PathObj current{};
  const int16_t file = CurrentFile();
  char name[160] = "";
  if (file >= 0 && FileNameText(file, kPartWhole, 0, name, sizeof name) > 0 && PathFromText(&current, name) == 0)
    PathGetDirText(directory, &current, 1);
  PathObj obj{};
  if (const int r = PathParse(0, nullptr, nullptr, directory[0] ? directory : nullptr, typed, &obj)) return Refuse(static_cast<uint16_t>(r));
  char whole[160] = "";
  PathGetPart(whole, &obj, kPartWhole);
  c.fileKind = FileKindOf(whole);
  char answer[kEditFieldMaxText + 1];
  std::snprintf(answer, sizeof answer, "%s%s", whole, marked ? PasswordMark() : "");
  EditFieldBegin(PanelEditField()->flags, kEditFieldMaxText, answer);
  if (!KeepText(e)) return Refuse(msg::kOutOfMemory);
  e->parserWord = c.fileKind;
  PromptResult res{};
  if (ServingRequest()) {
    res.text = e->argText;  // passes to the requester
    e->argText = nullptr;
  }
  Accepted(res);
}

void Accept();

// Keys of the file prompt while it shows its name: Enter takes it;
// Backspace keeps only the directory part; Space, F2, the movement keys and
// printable keys edit it (a printable key replaces it).
void FileShownKey(uint32_t k) {
  EditField* f = PanelEditField();
  if (k == key::kEnter) {
    if (c.fileDirectory && IsPattern(f->text)) {
      if (!FileListOpen(f->text)) Tone();
      return;
    }
    return Accept();
  }
  if (k == key::kHelp) {
    HelpShow();
    return;
  }
  c.fileShown = false;
  if (k == key::kBackspace) {
    char directory[160] = "";
    PathObj obj{};
    if (PathFromText(&obj, f->text) == 0) PathGetDirText(directory, &obj, 1);
    EditFieldBegin(kEfTyping | kEfEditMode, kEditFieldMaxText, directory);
    EditFieldShow();
    return;
  }
  const bool printable = (k >= 32 && k < 256 && k != 127) || k == key::kPrintable;
  const bool edits = printable || k == key::kF2 || k == key::kLeft || k == key::kRight || k == key::kHome ||
                     k == key::kEnd || k == key::kUp || k == key::kDown;
  if (!edits) {
    c.fileShown = true;
    return Tone();
  }
  // The name becomes an editing line; the key is its first.
  f->flags = static_cast<uint16_t>(kEfTyping | kEfEditMode | (printable && k != ' ' ? kEfDefault : 0));
  if (k != key::kF2 && k != ' ') KeyPushBack(k);
  EditFieldShow();
}

void Accept() {
  CmdStackEntry* e = Level();
  if (!e) return;
  switch (c.kind) {
    case kCmdNumberPrompt: AcceptNumber(e); break;
    case kCmdIntegerPrompt: AcceptInteger(e); break;
    case kCmdRangePrompt: case kCmdRangeListPrompt: AcceptRange(e); break;
    case kCmdKeyPrompt: AcceptKey(e); break;
    case kCmdListPrompt: AcceptList(e); break;
    case kCmdFilePrompt: AcceptFile(e); break;
    default: AcceptText(e); break;
  }
}

void IntegerKey(uint32_t k) {
  CmdStackEntry* e = Level();
  const EditField* f = PanelEditField();
  const bool typed = !(f->flags & kEfDefault);
  if (k == key::kEnter) return Accept();
  if (typed || !e) return Tone();
  int16_t v = e->value.integer;
  if (k == key::kRight || k == kShiftRight) {
    if (v >= c.maximum) return Tone();
    ++v;
  } else if (k == key::kLeft || k == kShiftLeft) {
    if (v <= c.minimum) return Tone();
    --v;
  } else {
    return Tone();
  }
  e->value.integer = v;
  ShowInteger(v);
}

void KeyPromptKey(uint32_t k) {
  const bool filterRefuses = (c.request && c.request->data.key.keyFilter && c.request->data.key.keyFilter(k) != 0) ||
                             PayloadCall(kKeyFilter, nullptr, k) != 0;
  if (k != key::kEnter) {
    if (filterRefuses) return Tone();
    c.shownKey = k;
    if (!(c.keyOptions & kKeyOptHidden)) {
      char text[32] = {};
      KeyNameText(sizeof text, text, k);
      PanelLineRecordSet(text, 0, -1);
    }
    if (!(c.keyOptions & kKeyOptAnyKey)) return;
  }
  Accept();
}

int RequestHandlerKind(uint8_t kind) {
  switch (kind) {
    case kCmdMenu: case kCmdTextPrompt: case kCmdRangePrompt: case kCmdNumberPrompt: case kCmdIntegerPrompt:
    case kCmdListPrompt: case kCmdRangeListPrompt: case kCmdFilePrompt: case kCmdKeyPrompt:
      return kind;
    case kCmdRangeCallbackRequest: case kCmdRangeFlaggedRequest: return kCmdRangePrompt;
    case kCmdMessageRequest: case kCmdCollected: return kind;
    default: return -1;
  }
}

// ---- The range-name list.

// The name under (or just before) the cursor: [start, end).
void NameSpan(const EditField* f, uint16_t* start, uint16_t* end) {
  const int len = f->length ? f->length - 1 : 0;
  auto nameChar = [&](int i) {
    const uint8_t ch = static_cast<uint8_t>(f->text[i]);
    return i >= 0 && i < len && (std::isalnum(ch) || ch == '_' || ch >= 0x80);
  };
  int b = std::min<int>(f->cursor, len), e = b;
  while (nameChar(b - 1)) --b;
  while (nameChar(e)) ++e;
  *start = static_cast<uint16_t>(b);
  *end = static_cast<uint16_t>(e);
}

// The field as the list found it, with the chosen name put in place of the
// name under the cursor (or, for a range prompt, as the whole answer).
void NameListResume(uint16_t node, bool wholeAnswer) {
  if (!g_origin.active || g_origin.node != node) return;
  g_origin.active = false;
  char text[kEditFieldMaxText + 1];
  uint16_t cursor = g_origin.cursor;
  std::snprintf(text, sizeof text, "%s", g_origin.text);
  if (g_origin.chosen) {
    const size_t name = std::strlen(g_origin.name);
    const size_t length = std::strlen(g_origin.text);
    if (wholeAnswer) {
      std::snprintf(text, sizeof text, "%s", g_origin.name);
      cursor = static_cast<uint16_t>(name);
    } else if (length - (g_origin.nameEnd - g_origin.nameStart) + name <= g_origin.capacity) {
      // Within the capacity, which is at most the field's 513 characters.
      std::string joined(g_origin.text, g_origin.nameStart);
      joined += g_origin.name;
      joined += g_origin.text + g_origin.nameEnd;
      std::memcpy(text, joined.c_str(), std::min(joined.size() + 1, sizeof text));
      text[sizeof text - 1] = 0;
      SecureWipe(joined.data(), joined.size());
      cursor = static_cast<uint16_t>(g_origin.nameStart + name);
    } else {
      Tone();  // the name does not fit: the field stays as it was
    }
  }
  const uint16_t keep = static_cast<uint16_t>(kEfTyping | kEfEditMode | kEfPointBits | kEfOvertype);
  EditFieldBegin(static_cast<uint16_t>(g_origin.flags & keep), g_origin.capacity, text);
  EditField* f = PanelEditField();
  f->cursor = std::min<uint16_t>(cursor, static_cast<uint16_t>(f->length ? f->length - 1 : 0));
  SecureWipe(g_origin.text, sizeof g_origin.text);
  SecureWipe(text, sizeof text);
  ModeIndicatorSet(kModeEdit);
}

// The list's first item that the name under the cursor begins.
void NameListHighlight() {
  const size_t n = g_origin.nameEnd - g_origin.nameStart;
  if (!g_origin.active || n == 0 || ListCount() == 0) return;
  char text[kEditFieldMaxText + 1];
  for (uint16_t i = 0; i < ListCount(); ++i) {
    ListItemText(i, text, sizeof text);
    size_t k = 0;
    while (k < n && text[k] &&
           std::toupper(static_cast<uint8_t>(text[k])) == std::toupper(static_cast<uint8_t>(g_origin.text[g_origin.nameStart + k])))
      ++k;
    if (k == n) {
      c.listItem = i;
      ListShowItem();
      return;
    }
  }
}

// Leaves the list for the field it came from: its level goes, and the
// field's node is entered again, where the origin puts the field back.
void NameListBack(bool chosen, const char* name) {
  const uint16_t list = c.node.offset;
  g_origin.chosen = chosen && name != nullptr;
  if (g_origin.chosen) std::snprintf(g_origin.name, sizeof g_origin.name, "%s", name);
  c.active = false;
  ListFree();
  CmdStackPopTo(0, list);
  EngineNodeSet(g_origin.node);
}

// The file list of directory mode: the pattern it was opened for and that
// pattern's directory, which the chosen name goes back with.
char g_filePattern[kEditFieldMaxText + 1];
char g_fileListDirectory[kEditFieldMaxText + 1];
constexpr uint16_t kFindNormalFiles = 0;
constexpr int kFileListMax = 4096;   // files offered at most

// Opens the file list over the current file prompt; false when the
// pattern finds no file (the prompt stays).
bool FileListOpen(const char* typed) {
  const uint16_t list = CmdNamed(kNodeFileList);
  const CmdStackEntry* top = CmdStackTop();
  if (!list || !top || !typed || !*typed) return false;
  // A pattern without a directory is the prompt's directory's.
  char directory[160] = "";
  if (!std::strpbrk(typed, "\\/:")) FileDirectory(directory, sizeof directory);
  std::snprintf(g_filePattern, sizeof g_filePattern, "%s%s", directory, typed);
  OsFindRecord found{};
  uint16_t handle = 0, count = 1;
  if (OsFindFirst(g_filePattern, &handle, kFindNormalFiles, &found, sizeof found, &count, 0) != 0) return false;
  OsFindClose(handle);
  const char* cut = g_filePattern;
  for (const char* p = g_filePattern; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') cut = p + 1;
  const size_t n = static_cast<size_t>(cut - g_filePattern);
  std::memcpy(g_fileListDirectory, g_filePattern, n);
  g_fileListDirectory[n] = 0;
  g_origin = NameListOrigin{};
  g_origin.active = true;
  g_origin.node = top->node;
  std::snprintf(g_origin.text, sizeof g_origin.text, "%s", g_filePattern);
  c.active = false;
  EngineNodeSet(list);
  return true;
}

// The range names of the current file walked into the list: each item
// holds the name item's address, its text is the name.
ChainIter g_fillAt;
int g_fillFailed = 0;
int NameListFillOne(void* data) {
  const auto* item = static_cast<const NameItemData*>(data);
  const char* name = NameItemText(data);
  const uint8_t kind = static_cast<uint8_t>(item->kind & kRefKindMask);
  if (!name || static_cast<uint8_t>(name[0]) == kTempNameMark || (kind != kRefRangeName && kind != kRefValueName))
    return 0;
  void* slot = ChainAppend(&g_fillAt);
  if (!slot) {
    g_fillFailed = msg::kOutOfMemory;
    return 2;
  }
  std::memset(slot, 0, kListItemSize);
  std::memcpy(slot, &data, sizeof data);
  return 0;
}
int NameListDefinedOne(void* data) {
  const auto* item = static_cast<const NameItemData*>(data);
  const char* name = NameItemText(data);
  const uint8_t kind = static_cast<uint8_t>(item->kind & kRefKindMask);
  return name && static_cast<uint8_t>(name[0]) != kTempNameMark && (kind == kRefRangeName || kind == kRefValueName) ? 2
                                                                                                                   : 0;
}
int16_t NamesFile() { return CurrentFile() >= 0 ? CurrentFile() : 0; }
// The request whose range prompt the list is over, when it brings its own
// name list.
const PromptRequest* ListRequest() {
  return c.request && c.requestKind == kCmdRangeCallbackRequest && g_origin.node == kCmdRequestNode &&
                 c.request->data.range.nameListFill
             ? c.request
             : nullptr;
}

}  // namespace

uint16_t NameListStart() {
  const CmdStackEntry* top = CmdStackTop();
  if (!top) return 0;
  const uint8_t kind = top->flags & kCmdKindMask;
  const bool range = kind == kCmdRangePrompt || kind == kCmdRangeListPrompt;
  const uint16_t list = CmdNamed(range ? kNodeNameListB : kNodeNameListA);
  if (!list || top->node == list) return 0;
  const EditField* f = PanelEditField();
  g_origin = NameListOrigin{};
  g_origin.active = true;
  g_origin.node = top->node;
  g_origin.flags = f->flags;
  g_origin.capacity = f->capacity ? f->capacity : kEditFieldMaxText;
  g_origin.cursor = f->cursor;
  std::snprintf(g_origin.text, sizeof g_origin.text, "%s", f->text);
  NameSpan(f, &g_origin.nameStart, &g_origin.nameEnd);
  return list;
}

bool EditFieldListDefined() {
  if (c.request && c.requestKind == kCmdRangeCallbackRequest && c.request->data.range.nameListFill) return true;
  return g_rangeNameDict && NameEnumerate(g_rangeNameDict, NamesFile(), NameListDefinedOne) != 0;
}

int NameListFill(const CmdCall& call) {
  auto* list = reinterpret_cast<ChainList*>(call.values[0]);
  if (!list) return msg::kOutOfMemory;
  if (const PromptRequest* req = ListRequest()) return req->data.range.nameListFill(list);
  if (!g_rangeNameDict) return 0;
  ChainIterInit(kSlotScratch0, &g_fillAt, list);
  ChainToEnd(&g_fillAt);
  g_fillFailed = 0;
  NameEnumerate(g_rangeNameDict, NamesFile(), NameListFillOne);
  return g_fillFailed;
}

int NameListItemText(const CmdCall& call) {
  const void* item = reinterpret_cast<const void*>(call.values[0]);
  char* out = reinterpret_cast<char*>(call.values[1]);
  if (!item || !out) return 0;
  out[0] = 0;
  if (const PromptRequest* req = ListRequest()) {
    if (req->data.range.nameItemText) {
      req->data.range.nameItemText(item, out, kEditFieldMaxText + 1);
    } else {
      std::memcpy(out, item, kListItemSize);
      out[kListItemSize] = 0;
    }
    return 0;
  }
  const void* data = nullptr;
  std::memcpy(&data, item, sizeof data);
  const char* name = data ? NameItemText(data) : nullptr;
  std::snprintf(out, kEditFieldMaxText + 1, "%s", name ? name : "");
  return 0;
}

int NameListChosen(const CmdCall&) {
  const CmdStackEntry* e = Level();
  if (!g_origin.active || !e || !e->argText) {
    // Nothing to go back to: the list ends at ready.
    g_origin.node = CmdNamed(kNodeReadyRoot);
    NameListBack(false, nullptr);
    return 0;
  }
  char name[kEditFieldMaxText + 1];
  std::snprintf(name, sizeof name, "%s", e->argText);
  NameListBack(true, name);
  return 0;
}

int FileListFill(const CmdCall& call) {
  auto* list = reinterpret_cast<ChainList*>(call.values[0]);
  if (!list) return msg::kOutOfMemory;
  ChainIterInit(kSlotScratch0, &g_fillAt, list);
  ChainToEnd(&g_fillAt);
  OsFindRecord found{};
  uint16_t handle = 0, count = 1;
  if (OsFindFirst(g_filePattern, &handle, kFindNormalFiles, &found, sizeof found, &count, 0) != 0) return 0;
  int result = 0;
  for (int n = 0; n < kFileListMax; ++n) {
    char* slot = static_cast<char*>(ChainAppend(&g_fillAt));
    if (!slot) {
      result = msg::kOutOfMemory;
      break;
    }
    std::memset(slot, 0, kListItemSize);
    const size_t length = std::min<size_t>({found.nameLength, sizeof found.name - 1, kListItemSize - 1});
    std::memcpy(slot, found.name, length);
    count = 1;
    if (OsFindNext(handle, &found, sizeof found, &count) != 0) break;
  }
  OsFindClose(handle);
  return result;
}

int FileListItemText(const CmdCall& call) {
  const char* item = reinterpret_cast<const char*>(call.values[0]);
  char* out = reinterpret_cast<char*>(call.values[1]);
  if (!item || !out) return 0;
  std::memcpy(out, item, kListItemSize);
  out[kListItemSize] = 0;
  return 0;
}

int FileListChosen(const CmdCall&) {
  const CmdStackEntry* e = Level();
  if (!g_origin.active || !e || !e->argText) {
    g_origin.node = CmdNamed(kNodeReadyRoot);
    NameListBack(false, nullptr);
    return 0;
  }
  char whole[kEditFieldMaxText + 1];
  std::snprintf(whole, sizeof whole, "%s%s", g_fileListDirectory, e->argText);
  NameListBack(true, whole);
  return 0;
}

bool RequestActive() { return c.request != nullptr; }
const char* RequestPromptText() { return c.request && c.request->owner ? c.request->owner->prompt : nullptr; }
bool PromptTookOverTake() {
  const bool took = g_tookOver;
  g_tookOver = false;
  return took;
}
int16_t PromptInteger() {
  const CmdStackEntry* e = Level();
  return e ? e->value.integer : 0;
}
long double PromptNumber() {
  const CmdStackEntry* e = Level();
  long double v = 0;
  if (e) std::memcpy(&v, e->value.real, sizeof e->value.real);
  return v;
}

int PromptShow(const CmdNode* n) {
  const int pushed = CmdStackPush(n);
  if (pushed < 0) return -1;
  CmdStackEntry* e = CmdStackTop();
  c.node = *n;
  c.kind = CmdKind(*n);
  c.active = true;
  const uint8_t* pl = n->payload;
  const PromptRequest* req = c.request && n->offset == kCmdRequestNode ? c.request : nullptr;
  switch (c.kind) {
    case kCmdTextPrompt: {
      uint16_t maxLength = Word(pl);
      uint8_t options = pl[8], editFlags = pl[9];
      const char* init = e->argText;
      if (req) {
        maxLength = req->data.text.maxLength;
        options = req->data.text.options;
        editFlags = req->data.text.editFlags;
        if (!init) init = req->data.text.initText;
      }
      if (!init) init = InitText(kTextInit);
      if (maxLength == 0 || maxLength > kEditFieldMaxText) maxLength = kEditFieldMaxText;
      uint16_t flags = static_cast<uint16_t>(editFlags | kEfTyping);
      if ((options & kTextOptDefault) && init && *init) flags |= kEfDefault;
      if (options & kTextOptOvertype) flags |= kEfOvertype;
      // The key that opened the prompt is its first key; its opening is
      // macro text unless a macro runs.
      if ((options & kTextOptFirstKey) && PendingKey() != 0) {
        flags |= kEfKeyWaiting;
        PromptRecordOpening();
      }
      EditFieldBegin(flags, maxLength, init ? init : "");
      EditFieldPasswordSet(options & kTextOptPassword);
      ModeIndicatorSet(kModeEdit);
      NameListResume(n->offset, false);
      break;
    }
    case kCmdNumberPrompt: {
      char buf[32] = "";
      if (pushed == 1 || e->formatCode) {
        long double v = 0;
        std::memcpy(&v, e->value.real, sizeof e->value.real);
        std::snprintf(buf, sizeof buf, "%.15Lg", v);
      } else if (req) {
        std::snprintf(buf, sizeof buf, "%.15Lg", req->data.number.initial);
      } else if (const char* init = InitText(kNumberInit)) {
        std::snprintf(buf, sizeof buf, "%s", init);
      }
      EditFieldBegin(kEfTyping | kEfDefault, 80, buf);
      break;
    }
    case kCmdIntegerPrompt: {
      c.maximum = static_cast<int16_t>(Word(pl + 2));
      c.minimum = static_cast<int16_t>(Word(pl + 4));
      int16_t v = c.minimum;
      if (req) {
        c.minimum = req->data.integer.minimum;
        c.maximum = req->data.integer.maximum;
        v = req->data.integer.initial;
      }
      if (pushed == 1) v = e->value.integer;
      e->value.integer = v;
      ShowInteger(v);
      return 0;
    }
    case kCmdKeyPrompt:
      c.keyOptions = req ? req->data.key.keyOptions : Word(pl + 10);
      c.shownKey = pushed == 1 ? e->value.key : (req ? req->data.key.initKey : 0);
      EditFieldBegin(0, 0, "");
      ModeIndicatorSet(kModeEdit);
      return 0;
    case kCmdRangePrompt: case kCmdRangeListPrompt: {
      c.rangeFlags = req ? req->data.range.rangeFlags : pl[5];
      c.rangePreset = req != nullptr && req->data.range.start != 0xFFFFFFFFu;
      if (c.rangePreset) c.rangeStart = RangeAnswer{req->data.range.start, req->data.range.end};
      if (c.kind == kCmdRangePrompt) {
        if (e->value.ref) RefRetain(e->value.ref, 0);
        e->value.ref = nullptr;
      }
      if (g_origin.active && g_origin.node == n->offset) {
        // Back from the range-name list: a name chosen for a range is the
        // answer at once; a list of ranges takes it at the cursor.
        const bool chosen = g_origin.chosen;
        NameListResume(n->offset, c.kind == kCmdRangePrompt);
        if (chosen && c.kind == kCmdRangePrompt) {
          Accept();
          g_tookOver = true;
          return 0;
        }
        if (!chosen && PanelEditField()->length <= 1) {
          RangePointStart(false);
          return 0;
        }
        break;
      }
      RangeAnswer held{};
      if (!req && c.kind == kCmdRangePrompt && ArgumentRange(n->offset, &held)) {
        // The range the argument holds is offered as it is.
        char text[40] = {};
        char* cur = text;
        const char* limit = text + sizeof text - 1;
        CornerWriteText(kRelColumn | kRelRow | kRelSheet, 0, 0, &cur, limit, held.start);
        if (held.end != held.start) {
          *cur++ = '.';
          *cur++ = '.';
          CornerWriteText(kRelColumn | kRelRow | kRelSheet, 0, 0, &cur, limit, held.end);
        }
        *cur = 0;
        EditFieldBegin(kEfRangePoint | kEfEditMode, kEditFieldMaxText, text);
        ModeIndicatorSet(kModeEdit);
        c.rangeExisting = true;
        break;
      }
      if (RangePointStart(true)) g_tookOver = true;
      return 0;
    }
    case kCmdListPrompt: {
      c.listState = c.node.offset != kCmdRequestNode && (Word(pl + kListFlags) & kListFullBit) ? 1 : 0;
      if (IsNameList(n->offset) && g_nameListFull) c.listState = 1;
      g_nameListFull = false;
      ModeIndicatorSet(kModeEdit);
      const int r = ListFill();
      if (r == 0 && IsNameList(n->offset)) NameListHighlight();
      return r == 0 ? 0 : r;
    }
    case kCmdFilePrompt: {
      // The name of the current file (or a request's), with the password
      // marker when the file has a password; in directory mode (a pattern
      // to offer, or no name at all) the directory and the pattern.
      char name[kEditFieldMaxText + 1] = "";
      const int16_t file = CurrentFile();
      bool current = false;
      if (g_origin.active && g_origin.node == n->offset) {
        // Back from the file list: the chosen file, or the pattern again.
        g_origin.active = false;
        std::snprintf(name, sizeof name, "%s", g_origin.chosen ? g_origin.name : g_origin.text);
      } else if (e->argText) {
        std::snprintf(name, sizeof name, "%s", e->argText);
      } else if (req && req->data.file.initName) {
        std::snprintf(name, sizeof name, "%s", req->data.file.initName);
      } else if (file >= 0 && FileNameText(file, kPartWhole, 0, name, 160) > 0) {
        current = true;
      }
      c.fileKind = 0;
      c.fileDirectory = name[0] == 0 || IsPattern(name);
      if (c.fileDirectory) {
        char directory[160] = "";
        FileDirectory(directory, sizeof directory);
        const char* pattern = name[0] ? name : TextById(kTextDirectoryMode);
        std::string shown = IsPattern(name) && std::strpbrk(name, "\\/:") ? "" : directory;
        shown += pattern ? pattern : "";
        const size_t n = std::min(shown.size(), sizeof name - 1);
        std::memcpy(name, shown.data(), n);
        name[n] = 0;
      } else if (current && FileHasPassword(file)) {
        if (const char* mark = PasswordMark()) std::strncat(name, mark, sizeof name - std::strlen(name) - 1);
      }
      c.fileShown = true;
      EditFieldBegin(kEfEditMode, kEditFieldMaxText, name);
      ModeIndicatorSet(kModeEdit);
      (void)kFileMode;
      break;
    }
    default:
      EditFieldBegin(kEfTyping | kEfEditMode, kEditFieldMaxText, e->argText ? e->argText : "");
      break;
  }
  EditFieldShow();
  return 0;
}

bool PromptKeyAdmits(const CmdNode* prompt, uint32_t k) {
  const uint16_t options = prompt->offset == kCmdRequestNode && c.request ? c.request->data.key.keyOptions
                                                                          : Word(prompt->payload + 10);
  switch (k) {
    case key::kIns: return options & kKeyOptIns;
    case key::kHelp: return options & kKeyOptHelp;
    case key::kChart: return options & kKeyOptChart;
    case key::kF3: return options & kKeyOptF3;
    default: return false;
  }
}

int PromptKeyRoutine(const CmdCall&) {
  if (!c.active) return 0;
  const uint32_t k = EngineLastKey();
  switch (c.kind) {
    case kCmdIntegerPrompt: IntegerKey(k); break;
    case kCmdNumberPrompt:
      if (k == key::kEnter) Accept();
      else Tone();
      break;
    case kCmdKeyPrompt: KeyPromptKey(k); break;
    case kCmdListPrompt: ListKey(k); break;
    case kCmdFilePrompt:
      if (c.fileShown) FileShownKey(k);
      else if (k == key::kHelp) HelpShow();
      else Accept();
      break;
    case kCmdRangePrompt: case kCmdRangeListPrompt:
      if (c.rangeExisting) RangeExistingKey(k);
      else if (k == key::kHelp) HelpShow();
      else Accept();
      break;
    default:
      // Enter and the movement keys that end an entry.
      if (k == key::kHelp) HelpShow();
      else Accept();
      break;
  }
  return 0;
}

int PromptCancelRoutine(const CmdCall&) {
  if (!c.active && !c.request) return 0;
  if (c.active && c.kind == kCmdListPrompt && c.listTyping && ListCount() > 0 && !EngineBreakState()) {
    // Esc while typing the choice goes back to the list.
    c.listTyping = false;
    ListShowItem();
    return 0;
  }
  if (c.kind == kCmdListPrompt) ListFree();
  const bool fileList = c.node.offset != 0 && c.node.offset == CmdNamed(kNodeFileList);
  if (c.active && (IsNameList(c.node.offset) || fileList) && g_origin.active && !EngineBreakState()) {
    // Esc in the range-name list: back to the field it came from, as it was.
    NameListBack(false, nullptr);
    return 0;
  }
  if (c.active && c.rangeExisting && !EngineBreakState()) {
    // Esc at an offered range points instead.
    RangePointStart(true);
    return 0;
  }
  if (c.request) {
    g_origin.active = false;
    PromptResult r{};
    r.status = EngineBreakState() ? kRequestBreak : kRequestEsc;
    r.kind = kResultCancelled;
    Complete(r);
    return 0;
  }
  c.active = false;
  EditLinePromptEnd();
  const uint16_t node = c.node.offset;
  const uint16_t back = (c.node.flags & kNodeHasLink) ? c.node.link : CmdNamed(kNodeReadyRoot);
  CmdStackPopTo(0, node);
  EngineNodeSet(back);
  return 0;
}

// ---- Menus.

namespace {
std::string MenuText(int id) {
  char text[256];
  return MessageText(id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

// The panel shows a tree menu's item names with the highlighted item's
// description below: an item that leads to a further menu is described by
// that menu's names, any other by its own text after the names.
void MenuDisplay(const CmdNode& n, uint16_t count, uint16_t selection, bool request) {
  if (request) return MenuShow(n.promptText, nullptr, count, selection);
  std::vector<std::string> lines(count);
  uint16_t at = n.items;
  for (uint16_t i = 0; i < count && at != 0; ++i) {
    CmdCallbackSpec item{};
    at = CmdCallbackSpecDecode(at, &item, false);
    if (at == 0) break;
    CmdNode next{};
    if ((item.flags & kSpecHasNode) && item.node && CmdNodeDecode(item.node, 0, &next) && CmdKind(next) == kCmdMenu) {
      for (uint16_t j = 0; j < next.itemCount; ++j) {
        if (j > 0) lines[i] += "  ";
        lines[i] += MenuText(next.promptText + j);
      }
    } else {
      lines[i] = MenuText(n.promptText + count + i);
    }
  }
  std::vector<const char*> descriptions(count);
  for (uint16_t i = 0; i < count; ++i) descriptions[i] = lines[i].c_str();
  MenuShow(n.promptText, nullptr, count, selection, descriptions.data());
}
}  // namespace

int MenuShow(const CmdNode* n) {
  const bool request = c.request && n->offset == kCmdRequestNode;
  const int pushed = CmdStackPush(n);
  if (pushed < 0) return -1;
  CmdStackEntry* e = CmdStackTop();
  c.node = *n;
  c.kind = kCmdMenu;
  c.active = true;
  if (request) {
    e->value.menu.item = c.request->data.menu.first >= 0 ? static_cast<uint16_t>(c.request->data.menu.first) : 0;
    e->value.menu.keyRoutine = c.request->data.menu.keyRoutine;
  } else if (pushed == 0) {
    e->value.menu.item = 0;
  }
  const uint16_t count = request ? c.request->data.menu.count : n->itemCount;
  // A menu reached from an answered prompt takes its keys itself: the
  // prompt's field types no more.
  EditLinePromptEnd();
  MenuDisplay(*n, count, e->value.menu.item, request);
  // The menu waits for its keys: the indicator says so, as it does for the
  // panel's own menus.
  ModeIndicatorSet(kModeMenu);
  ModeIndicatorShow();
  if (EventPreHooked(kEventMenu)) {
    uint16_t id = n->promptText;
    RaiseEvent(kEventMenu, &id);
  }
  return 0;
}

namespace {
void MenuChoose(CmdStackEntry* e, uint16_t item) {
  const uint16_t count = c.request ? c.request->data.menu.count : c.node.itemCount;
  if (item >= count) return Tone();
  e->value.menu.item = item;
  if (c.request) {
    PromptResult r{};
    r.item = item;
    r.kind = kCmdMenu;
    Complete(r);
    return;
  }
  uint16_t at = c.node.items;
  CmdCallbackSpec callback{};
  for (uint16_t i = 0; i <= item; ++i) {
    at = CmdCallbackSpecDecode(at, &callback, false);
    if (at == 0) return Tone();
  }
  c.active = false;
  CmdCallbackSpecRun(callback);
}
}  // namespace

int MenuKeyRoutine(const CmdCall&) {
  CmdStackEntry* e = Level();
  if (!e || c.kind != kCmdMenu) return 0;
  const uint32_t k = EngineLastKey();
  const uint16_t count = c.request ? c.request->data.menu.count : c.node.itemCount;
  uint16_t& sel = e->value.menu.item;
  if (count == 0) return -1;
  switch (k) {
    case key::kRight: case kShiftRight: case ' ': sel = static_cast<uint16_t>((sel + 1) % count); break;
    case key::kLeft: case kShiftLeft: sel = static_cast<uint16_t>((sel + count - 1) % count); break;
    case key::kHome: case kShiftHome: sel = 0; break;
    case key::kEnd: case kShiftEnd: sel = static_cast<uint16_t>(count - 1); break;
    case key::kEnter: MenuChoose(e, sel); return 0;
    default: {
      if (k >= kItemKeyFirst && k <= kItemKeyLast) {
        MenuChoose(e, static_cast<uint16_t>(k - kItemKeyFirst));
        return 0;
      }
      const uint32_t upper = k >= 'a' && k <= 'z' ? k - 32 : k;
      if (upper < 256 && !c.request) {
        // The items' first letters are the panel's texts.
        const int item = MenuItemByLetter(c.node.promptText, count, static_cast<char>(upper));
        if (item >= 0) {
          MenuChoose(e, static_cast<uint16_t>(item));
          return 0;
        }
      }
      if (upper == 'X' && MacroRunning() && CmdNamed(kNodeMacroKeys)) {
        // A macro leaves the menu for the macro commands' keys.
        c.active = false;
        EngineNodeSet(CmdNamed(kNodeMacroKeys));
        return 0;
      }
      if (e->value.menu.keyRoutine && e->value.menu.keyRoutine(k) == 0) return 0;
      Tone();
      return 0;
    }
  }
  MenuDisplay(c.node, count, sel, c.request != nullptr);
  return 0;
}

// An item whose command the program does not have: the tone, and the menu
// stays as it was.
int MenuItemRefused(const CmdCall&) {
  Tone();
  const CmdStackEntry* e = Level();
  if (e && (e->flags & kCmdKindMask) == kCmdMenu) EngineNodeSet(e->node);
  return 0;
}

int MenuCancelRoutine(const CmdCall& call) {
  if (c.request) return PromptCancelRoutine(call);
  return PromptCancelRoutine(call);
}

// ---- Requests.

int CommandRunFromRequest(void* p) {
  auto* req = static_cast<PromptRequest*>(p);
  if (!req || c.request || CollectModeState() == 5) return -1;
  const uint8_t kind = static_cast<uint8_t>(req->flags & kCmdKindMask);
  if (kind == kCmdCollected) {
    // The user's navigation collects a command for the requester.
    if (!req->data.collect.routine || CollectModeStart(req->data.collect.type, req->data.collect.routine) != 0)
      return -1;
    EngineExitSet(0);
    return 0;
  }
  const int handler = RequestHandlerKind(kind);
  if (handler < 0) return -1;
  // A request the interface makes while it has control is new work: a break
  // that ended an earlier request and never reached the ready keys is over,
  // or this prompt would take every key as Esc.
  if (EngineExitWord() != 0) EngineBreakStateSet(0);
  const uint16_t previous = EngineCurrentNode();
  c.savedExit = EngineExitWord();
  // The return point: a sequence without routine whose link, alternative
  // and failure nodes all name the level the request came from.
  uint8_t* tree = CmdTreeBytes();
  uint16_t back = previous;
  const uint8_t prevKind = static_cast<uint8_t>(CmdTreeFlags(previous) & kCmdKindMask);
  if (previous == kCmdReturnNode) {
    // A request made before the engine left the return point of the one
    // before (pointing again after the next operator) returns where that one
    // did: a return point naming itself would never be left.
    back = static_cast<uint16_t>(tree[kCmdReturnLink] | tree[kCmdReturnLink + 1] << 8);
  } else if (prevKind != kCmdSequence && prevKind != kCmdCommand) {
    const CmdStackEntry* top = CmdStackTop();
    if (top) {
      back = top->node;
      const uint8_t topKind = top->flags & kCmdKindMask;
      if (topKind != kCmdMenu && CmdStackLevel() > 0) {
        CmdStackPopTo(0, top->node);
        const CmdStackEntry* below = CmdStackTop();
        back = below ? below->node : CmdNamed(kNodeReadyRoot);
      }
    }
  }
  tree[kCmdReturnLink] = static_cast<uint8_t>(back);
  tree[kCmdReturnLink + 1] = static_cast<uint8_t>(back >> 8);
  tree[kCmdReturnLink + 2] = tree[kCmdReturnLink + 3] = 0;
  CmdTreeFlagsSet(kCmdReturnNode, kNodeHasLink);
  if (CmdNode* ret = EngineCache(kCmdSequence)) ret->offset = 0xFFFF;  // decoded afresh

  if (kind == kCmdMessageRequest) {
    c.request = nullptr;
    const uint16_t message = req->data.message.message;
    if (req->data.message.text) MessageSlotSetText(Copy(req->data.message.text), 1);
    EngineErrorFor(message ? message : 3, kCmdReturnNode);
    return 0;
  }
  const uint8_t asKind = static_cast<uint8_t>(handler);
  CmdNode* cache = EngineCache(asKind);
  if (!cache) {
    EngineNodeSet(previous);
    return -1;
  }
  CmdNode n{};
  n.offset = kCmdRequestNode;
  n.flags = static_cast<uint16_t>((req->flags & ~(kCmdKindMask | kNodeHasLink | kNodeHasRoutine)) | asKind);
  if (req->owner && req->owner->prompt) n.flags |= kNodePromptFar;
  n.help = req->flags & kRequestHelpTopic ? static_cast<uint16_t>(req->help) : kDefaultRequestHelp;
  n.promptLine = req->promptLine ? req->promptLine : 1;
  n.promptColumn = req->promptColumn;
  n.promptWidth = req->promptWidth ? req->promptWidth : 80;
  n.promptText = 1;
  n.eventNumber = 0xFFFF;
  if (asKind == kCmdMenu) n.itemCount = req->data.menu.count;
  *cache = n;
  c.request = req;
  c.requestKind = kind;
  CmdTreeFlagsSet(kCmdRequestNode, n.flags);
  HelpContextSet(n.help);
  EngineNodeSet(kCmdRequestNode);
  EngineExitSet(0);
  return 0;
}

int MenuRequestRun(PromptRequest* request) {
  PromptRequest copy = *request;
  copy.data.menu.first = -1;
  *request = copy;
  return CommandRunFromRequest(request);
}

int PromptArgDiscard() {
  CmdStackEntry* e = CmdStackFind(kCmdRequestNode);
  if (e) CmdStackArgTextSet(e, nullptr);
  EngineExitSet(c.savedExit);
  return 0;
}

int PromptRecordEditText() {
  if (EditFieldPassword() || MacroRunning()) return 0;
  RecordEditText(PanelEditField()->text);
  return 1;
}

int PromptRecordKey(uint16_t k) {
  if (EditFieldPassword() || MacroRunning()) return 0;
  RecordMacroKey(k);
  return 1;
}

// ---- Help.

// A shown message's topic first; outside cell entry and the edit line the
// topic the current node announced; while an entry is typed, the topic of
// what stands before the edit cursor.
uint16_t HelpTopicCurrent() {
  if (MessageSlotShown() >= 0) return HelpContextCurrent();
  const uint16_t node = HelpContextNode();
  if (!CmdStackIsSpecial(CmdStackLevel()) && node != kHelpContextNone) return node;
  const EditField* f = PanelEditField();
  return HelpContextScan(f->text, f->cursor);
}

int HelpShow() {
  char file[260] = "";
  const int n = GetModuleFileName(0, file, sizeof file - 12);
  int cut = n;
  while (cut > 0 && file[cut - 1] != '\\' && file[cut - 1] != '/' && file[cut - 1] != ':') --cut;
  file[cut] = 0;
  std::strcat(file, "VLXW.HLP");
  struct {
    const char* file;
    uint16_t topic;
    uint16_t command;
  } help{file, HelpTopicCurrent(), kHelpCommand};
  const int hook = EventPreHooked(kEventHelp) ? RaiseEvent(kEventHelp, &help) : 0;
  if (hook == 0) WinHelp(0, file, help.command, help.topic);
  if (EventPostHooked(kEventHelp)) RaiseEventAfter(kEventHelp, 0, &help);
  return 0;
}

// ---- Host services of the prompts.

int PromptRecordOpening() {
  if (MacroRunning() || EditFieldPassword()) return 0;
  const uint32_t k = PendingKey();
  if (k == 0) return 0;
  RecordMacroKey(static_cast<uint16_t>(k));
  return 1;
}

void* ListCurrentItem() { return c.active && c.kind == kCmdListPrompt ? ListItemAt(c.listItem) : nullptr; }

uint16_t ListStateBits() {
  const bool keys = EngineCurrentNode() == CmdNamed(kNodeListKeys);
  return keys && c.active && c.kind == kCmdListPrompt && !c.listTyping ? c.listState : 0;
}

int FilePromptOtherKind() {
  CmdStackEntry* e = Level();
  if (!c.active || c.kind != kCmdFilePrompt || !e) return -1;
  c.fileKind = kFileKindOther;
  e->parserWord = kFileKindOther;
  // The file named so far is read for its header (the password marker is
  // no part of its name).
  char name[kEditFieldMaxText + 1];
  std::snprintf(name, sizeof name, "%s", PanelEditField()->text);
  if (const char* mark = PasswordMark()) {
    const size_t n = std::strlen(name), m = std::strlen(mark);
    if (n > m && std::strcmp(name + n - m, mark) == 0) name[n - m] = 0;
  }
  if (!name[0] || IsPattern(name)) return 0;
  return FileHeaderRead(name);
}

uint16_t FilePromptKind() { return c.fileKind; }

int FileNamePromptHook(const char* name) {
  if (!c.active || c.kind != kCmdFilePrompt) return 0;
  return RaiseEvent(kEventFileNamePrompt, name);
}

bool ListPromptOnNamedList() {
  const CmdStackEntry* top = CmdStackTop();
  if (!top || (top->flags & kCmdKindMask) != kCmdListPrompt) return false;
  for (int role : {kNodeNameListA, kNodeNameListB, kNodeListPromptC})
    if (CmdNamed(role) && CmdNamed(role) == top->node) return true;
  return false;
}

int MacroRunFromRange(const RangeDesc* range) {
  if (!range || range->type != kRangeDescType || range->start == 0xFFFFFFFFu) return kMsgNotPlainRange;
  ModeIndicatorSet(kModeMacroStart);
  return MacroStartAt(range->start);
}

// A macro run from a dialog: the start of the range its text named.
int MacroLineRun(uint32_t reference) {
  if (reference == 0xFFFFFFFFu) return kMsgNotPlainRangeLine;
  ModeIndicatorSet(kModeMacroStart);
  return MacroStartAt(reference);
}
