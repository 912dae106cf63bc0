// Menus and prompts (kinds 4-12): each pushes its level, shows itself in
// the control panel and leaves its keys to a key map whose routines here
// act on them; the answer stays in the level, where the command finds it.
// Prompt requests run the same prompts from a record and call the
// requester back with the answer.
#include "prompt.h"

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cmdstack.h"
#include "editfield.h"
#include "engine_internal.h"
#include "entryparse.h"
#include "events.h"
#include "formula.h"
#include "keyboard.h"
#include "valstack.h"
#include "view.h"
#include "viewkeys.h"

namespace {

constexpr uint16_t kMsgOutOfMemory = 9218, kMsgNotNumber = 9231, kMsgBelowMinimum = 9250,
                   kMsgAboveMaximum = 9251;
constexpr uint16_t kModeEdit = 6;
constexpr uint16_t kEventHelp = 272, kEventMenu = 528;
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
  // The request being served.
  PromptRequest* request;
  uint8_t requestKind;
  uint16_t savedExit;
};
Current c;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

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
  if (c.request) {
    r.kind = c.requestKind;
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
  if (r == kMsgOutOfMemory) return kMsgOutOfMemory;
  if (r != 0) return kMsgNotNumber;
  FormulaEvalInSheet(formula);
  if (VsDepth() <= depth) return kMsgNotNumber;
  const bool number = VsTopType() & kVsNumber;
  if (!number) {
    VsDropMany(VsDepth() - depth);
    return kMsgNotNumber;
  }
  if (VsPopFloat10(out) != 1) return kMsgNotNumber;
  *format = kFormatCodeFormula;
  return 0;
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
    Refuse(kMsgOutOfMemory);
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
    if (!number) return Refuse(kMsgNotNumber);
    if (v < c.minimum) return Refuse(kMsgBelowMinimum);
    if (v > c.maximum) return Refuse(kMsgAboveMaximum);
    if (v != std::floor(v)) return Refuse(kMsgNotNumber);
    value = static_cast<int16_t>(v);
  }
  e->value.integer = value;
  if (!KeepText(e)) return Refuse(kMsgOutOfMemory);
  PromptResult res{};
  res.integer = value;
  Accepted(res);
}

void AcceptText(CmdStackEntry* e) {
  char* text = KeepText(e);
  if (!text) return Refuse(kMsgOutOfMemory);
  if (c.request && c.requestKind == kCmdTextPrompt && c.request->data.text.validate) {
    const int v = c.request->data.text.validate(text);
    if (v) return Refuse(static_cast<uint16_t>(v));
  }
  PromptResult res{};
  if (c.request) {
    res.text = text;  // passes to the requester
    e->argText = nullptr;
    if (e->extraBlock) {
      delete[] e->extraBlock;
      e->extraBlock = nullptr;
    }
  }
  Accepted(res);
}

void AcceptRange(CmdStackEntry* e) {
  RangeAnswer a{};
  const char* text = PanelEditField()->text;
  int r = 0;
  if (c.kind == kCmdRangeListPrompt) {
    r = RangeListParse(kRangeListRangesOnly, text, c.node.offset);
  } else {
    r = RangeAnswerParse(text, 0, &a);
    if (r == 0) {
      CmdArgValue v{kArgTagRange, 0, a.start, a.end, 0};
      if (CmdArgBuffer(c.node.offset)) r = CmdArgStore(&v, c.node.offset);
    }
  }
  if (r) return Refuse(static_cast<uint16_t>(r));
  if (!KeepText(e)) return Refuse(kMsgOutOfMemory);
  PromptResult res{};
  res.start = a.start;
  res.end = a.end;
  Accepted(res);
}

void AcceptKey(CmdStackEntry* e) {
  e->value.key = c.shownKey;
  PromptResult res{};
  res.key = c.shownKey;
  Accepted(res);
}

void Accept() {
  CmdStackEntry* e = Level();
  if (!e) return;
  switch (c.kind) {
    case kCmdNumberPrompt: AcceptNumber(e); break;
    case kCmdIntegerPrompt: AcceptInteger(e); break;
    case kCmdRangePrompt: case kCmdRangeListPrompt: AcceptRange(e); break;
    case kCmdKeyPrompt: AcceptKey(e); break;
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
  if (k == key::kRight) {
    if (v >= c.maximum) return Tone();
    ++v;
  } else if (k == key::kLeft) {
    if (v <= c.minimum) return Tone();
    --v;
  } else {
    return Tone();
  }
  e->value.integer = v;
  ShowInteger(v);
}

void KeyPromptKey(uint32_t k) {
  const bool filterRefuses =
      c.request && c.request->data.key.keyFilter && c.request->data.key.keyFilter(k) != 0;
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
    case kCmdMessageRequest: return kind;
    default: return -1;
  }
}

}  // namespace

bool RequestActive() { return c.request != nullptr; }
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
      if (maxLength == 0 || maxLength > kEditFieldMaxText) maxLength = kEditFieldMaxText;
      uint16_t flags = static_cast<uint16_t>(editFlags | kEfTyping);
      if ((options & kTextOptDefault) && init && *init) flags |= kEfDefault;
      if (options & kTextOptOvertype) flags |= kEfOvertype;
      EditFieldBegin(flags, maxLength, init ? init : "");
      EditFieldPasswordSet(options & kTextOptPassword);
      ModeIndicatorSet(kModeEdit);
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
    case kCmdRangePrompt: case kCmdRangeListPrompt:
      EditFieldBegin(static_cast<uint16_t>(kEfTyping | kEfEditMode | (c.kind == kCmdRangeListPrompt ? kEfRangeList : kEfRangePoint)),
                     kEditFieldMaxText, "");
      break;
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
  if (c.request) {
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
  MenuShow(n->promptText, nullptr, count, e->value.menu.item);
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
    case key::kRight: case ' ': sel = static_cast<uint16_t>((sel + 1) % count); break;
    case key::kLeft: sel = static_cast<uint16_t>((sel + count - 1) % count); break;
    case key::kHome: sel = 0; break;
    case key::kEnd: sel = static_cast<uint16_t>(count - 1); break;
    case key::kEnter: MenuChoose(e, sel); return 0;
    default:
      if (k >= kItemKeyFirst && k <= kItemKeyLast) {
        MenuChoose(e, static_cast<uint16_t>(k - kItemKeyFirst));
        return 0;
      }
      if (e->value.menu.keyRoutine && e->value.menu.keyRoutine(k) == 0) return 0;
      Tone();
      return 0;
  }
  MenuShow(c.node.promptText, nullptr, count, sel);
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
  const int handler = RequestHandlerKind(kind);
  if (handler < 0) return -1;
  const uint16_t previous = EngineCurrentNode();
  c.savedExit = EngineExitWord();
  // The return point: a sequence without routine whose link, alternative
  // and failure nodes all name the level the request came from.
  uint16_t back = previous;
  const uint8_t prevKind = static_cast<uint8_t>(CmdTreeFlags(previous) & kCmdKindMask);
  if (prevKind != kCmdSequence && prevKind != kCmdCommand) {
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
  uint8_t* tree = CmdTreeBytes();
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
  RecordMacro("%i", 0, PanelEditField()->text);
  return 1;
}

int PromptRecordKey(uint16_t k) {
  if (EditFieldPassword() || MacroRunning()) return 0;
  RecordMacroKey(k);
  return 1;
}

// ---- Help.

uint16_t HelpTopicCurrent() { return HelpContextCurrent(); }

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
