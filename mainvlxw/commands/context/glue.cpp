// Glue input: commands that build their macro text and hand it to the
// macro reader as an input source, so that the keyword's handler does the
// work whoever asked for it. Two kinds nest: the sheet glue of dialog
// command templates and the user glue of built commands. Also the entry of
// the edit line's text into the pointer cell and the small routines of the
// key loop.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "addinhost.h"
#include "addinprop.h"
#include "ritext.h"
#include "attrstore.h"
#include "callgate.h"
#include "cellentry.h"
#include "command.h"
#include "commands.h"
#include "currency.h"
#include "dlgmgr.h"
#include "editline.h"
#include "error.h"
#include "macromode.h"
#include "mbcs.h"
#include "nameitem.h"
#include "nflist.h"
#include "openfile.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "view.h"
#include "viewkeys.h"
#include "wincontext.h"
#include <win/user.h>

namespace {

// The reference a typed macro line is read for, and the answer when it is not
// a plain cell range. The property service reads a text as a range only for
// a designator of the range family (its low word), so the line's property
// word keeps its number with a range designator beside it.
constexpr uint32_t kMacroLineReference = 0x21813000u;
constexpr int kMsgNotPlainRange = 9323;

uint16_t g_modalState = 0;
constexpr uint16_t kModeGlueBits = 0x0A;
constexpr uint16_t kIndicatorBusy = 0x80, kIndicatorRestore = 0x40;
constexpr uint16_t kHooksAllThree = 7, kHooksAll = 16;
constexpr uint16_t kMsgSealed = 9361, kMsgNotSheetContext = 9337;
constexpr uint16_t kTextOff = 7172, kTextOn = 7173;
constexpr int kGlueTextBytes = 1024;

// A glue level: its block, where its reader stands and whether it ended.
// Each level keeps its own cursor, so an outer source goes on where it
// stood when an inner one ends (a single cursor would be left inside the
// freed inner block).
struct GlueLevel {
  char* block = nullptr;
  const char* cursor = nullptr;
  bool ended = false;
  bool keep = false;
  uint16_t indicator = 0;             // the mode indicator before the push
  bool busy = false;                  // the push entered the busy state
};

struct SheetGlue {
  int level = 0;                      // 0: none
  GlueLevel levels[kSheetGlueLevels + 1];
  bool active = false;
  int savedHold = 0;                  // the hold bit before the outermost push
} g_sheet;

struct UserGlue {
  int level = -1;                     // -1: none
  GlueLevel levels[kUserGlueLevels];
  bool keepNext = false;              // set by InputModePushKept for the next push
  bool modeChanged = false;
  GlueNameCallback name = nullptr;
  GlueEndCallback end = nullptr;
} g_user;

const char* NextLine(GlueLevel& l, int advance) {
  if (l.ended || l.cursor == nullptr) return nullptr;
  if (advance) l.cursor += std::strlen(l.cursor) + 1;
  if (*l.cursor == 0) {
    l.ended = true;
    return nullptr;
  }
  return l.cursor;
}

// ---- the sheet glue's callbacks

const char* SheetNextLine(uint16_t advance) { return NextLine(g_sheet.levels[g_sheet.level], advance); }

void SheetEnd() {
  if (g_sheet.level <= 0) return;
  GlueLevel& l = g_sheet.levels[g_sheet.level];
  const bool userKeeps = g_user.level >= 0 && g_user.levels[g_user.level].keep;
  if (!userKeeps && l.block != nullptr) DlgBlockFree(l.block);
  const bool busy = l.busy;
  const uint16_t indicator = l.indicator;
  l = GlueLevel{};
  EngineExitSet(1);
  if (!g_user.modeChanged) MacroModeSet(static_cast<uint16_t>(MacroModeGet() & ~kModeGlueBits));
  --g_sheet.level;
  if (g_user.level < 0) RedisplayHookRestore(kHooksAll);
  g_sheet.active = g_sheet.level > 0;
  TranscriptLineEndMark();
  // The outermost source gives the hold back; each level leaves the busy
  // state it entered.
  if (g_sheet.level == 0) DisplayHoldSet(g_sheet.savedHold);
  TranscriptRecordText(nullptr, 1, 0);
  if (busy) ModeIndicatorSet(static_cast<uint16_t>(indicator | kIndicatorRestore));
}

const char* SheetName() { return "GUI-sheet-glue"; }

// ---- the user glue's callbacks

const char* UserNextLine(uint16_t advance) { return NextLine(g_user.levels[g_user.level], advance); }

void UserEnd() {
  if (g_user.level < 0) return;
  GlueLevel& l = g_user.levels[g_user.level];
  const uint16_t indicator = l.indicator;
  const bool busy = l.busy;
  if (!l.keep && l.block != nullptr) DlgBlockFree(l.block);
  l = GlueLevel{};
  if (g_user.modeChanged) {
    g_user.modeChanged = false;
    MacroModeSet(static_cast<uint16_t>(MacroModeGet() & ~kModeGlueBits));
  }
  --g_user.level;
  RedisplayHookRestore(kHooksAll);
  GlueEndCallback end = g_user.end;
  g_user.end = nullptr;
  g_user.name = nullptr;
  if (end != nullptr) end();
  TranscriptRecordText(nullptr, 1, 0);
  if (busy) ModeIndicatorSet(static_cast<uint16_t>(indicator | kIndicatorRestore));
}

const char* UserName() {
  if (g_user.name != nullptr) return g_user.name();
  return "GUI-User-glue";
}

// The reader's source routines: a finished or abandoned glue text ends its
// level alike.
uint16_t SheetDone(uint16_t) {
  SheetEnd();
  return 0;
}
uint16_t UserDone(uint16_t) {
  UserEnd();
  return 0;
}
void SheetWhere(const char** out) { *out = SheetName(); }
void UserWhere(const char** out) { *out = UserName(); }

const MacroInputSource kSheetSource = {SheetNextLine, SheetDone, SheetWhere, nullptr};
const MacroInputSource kUserSource = {UserNextLine, UserDone, UserWhere, nullptr};

// Pushes a user glue level; false when nothing was pushed (the caller then
// still owns the text).
bool UserPush(char* text, int keepMode, GlueNameCallback name, GlueEndCallback end) {
  const bool keep = g_user.keepNext;
  g_user.keepNext = false;
  if (text == nullptr || g_user.level + 1 >= kUserGlueLevels) return false;
  ++g_user.level;
  GlueLevel& l = g_user.levels[g_user.level];
  l = GlueLevel{text, text, false, keep, 0, false};
  const GlueNameCallback oldName = g_user.name;
  const GlueEndCallback oldEnd = g_user.end;
  g_user.name = name;
  g_user.end = end;
  if (MacroSourceInstall(&kUserSource) != 0) {
    l = GlueLevel{};
    --g_user.level;
    g_user.name = oldName;
    g_user.end = oldEnd;
    return false;
  }
  if (keepMode == 0) {
    g_user.modeChanged = true;
    MacroModeSet(static_cast<uint16_t>(MacroModeGet() | kModeGlueBits));
    RedisplayHookSet(kHooksAll, nullptr);
  }
  l.indicator = ModeIndicatorSet(kIndicatorBusy);
  l.busy = true;
  return true;
}

// A one-line glue text in a dialog-heap block, ended by the empty line.
char* GlueBlock(const char* text) {
  const size_t n = std::strlen(text);
  if (n + 2 > 0xFFF0) return nullptr;
  char* block = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(n + 2)));
  if (block == nullptr) return nullptr;
  std::memcpy(block, text, n + 1);
  block[n + 1] = 0;
  return block;
}

// A macro line typed as a range: the property service reads it; the line
// at its first cell runs.
int MacroLineRunText(const char* text) {
  PropRangeRecord record{};
  const int r = PropertyTextValidate(kMacroLineReference, text, &record);
  if (r != 0) return r;
  if (!(record.flags & kPropRangeRead)) return kMsgNotPlainRange;
  RangeDesc d{};
  std::memcpy(&d, record.range, sizeof d);
  return MacroLineRun(d.start);
}

int FrameProperty(uint16_t property, uint16_t designator) {
  int16_t value = 0;
  uint16_t mode = FrameModeWord();
  if (PropertyGet(property, designator, &value, sizeof value, mode, kPropContextSheet) != 0) return 0;
  return value;
}

}  // namespace

int GlueSheetLevel() { return g_sheet.level; }
int GlueUserLevel() { return g_user.level; }

int GlueSheetTextRun(char* text) {
  if (text == nullptr || g_sheet.level + 1 > kSheetGlueLevels) return 0;
  ++g_sheet.level;
  g_sheet.levels[g_sheet.level] = GlueLevel{text, text, false, false, 0, false};
  if (MacroSourceInstall(&kSheetSource) != 0) {
    g_sheet.levels[g_sheet.level] = GlueLevel{};
    --g_sheet.level;
    return 0;
  }
  MacroModeSet(static_cast<uint16_t>(MacroModeGet() | kModeGlueBits));
  GlueLevel& l = g_sheet.levels[g_sheet.level];
  if (g_user.level < 0) {
    l.indicator = ModeIndicatorSet(kIndicatorBusy);
    l.busy = true;
    RedisplayHookSet(kHooksAllThree, nullptr);
  }
  g_sheet.active = true;
  const int hold = DisplayHoldSet(1);
  if (g_sheet.level == 1) g_sheet.savedHold = hold;
  return 0;
}

void InputModePush(char* text, int keepMode, GlueNameCallback name, GlueEndCallback end) {
  UserPush(text, keepMode, name, end);
}

void InputModePushKept(char* text) {
  g_user.keepNext = true;
  UserPush(text, 1, nullptr, nullptr);
}

namespace {

// Runs a built text (one line) through the common tail; the text is
// copied into a dialog-heap block that the glue owns from then on.
int RunBuilt(const char* text, int length) {
  if (length < 0) return kMsgOutOfMemory;
  char* block = GlueBlock(text);
  if (block == nullptr) return kMsgOutOfMemory;
  GlueMacroRun(block);
  return 0;
}

uint16_t ToggleValue(int property) { return property != 0 ? kTextOff : kTextOn; }

constexpr uint16_t kKeywordDisplay = 3776, kKeywordSet = 3900, kKeywordOptionsBegin = 3678,
                   kKeywordOptionsEnd = 3677, kKeywordFormat = 3923, kKeywordFormatReset = 3924,
                   kKeywordBrace = 3606, kKeywordBraceClose = 3612;
constexpr uint16_t kDesignatorView = 0x6A00;
constexpr uint16_t kFormatCurrency = 2;
constexpr uint16_t kTextCurrencyBase = 14179;

void SheetCommandEnded() {
  if (!g_user.modeChanged) MacroModeSet(static_cast<uint16_t>(MacroModeGet() & ~kModeGlueBits));
  RedisplayHookRestore(kHooksAll);
}

}  // namespace

void GlueMacroRun(char* text) {
  if (text == nullptr) return;
  if (text[0] == 0) {
    DlgBlockFree(text);
    return;
  }
  if (RecorderFlagsGet() == 0) TranscriptRecordText(text, 0, 1);
  if (!UserPush(text, 0, nullptr, nullptr)) {
    DlgBlockFree(text);
    return;
  }
  UpdateTaskRequest();
}

int ViewOptionMacroRun(uint16_t id) {
  if (FileGetSealFlag(CurrentFile()) != 0) {
    SetErrorMessage(kMsgSealed, nullptr);
    return kErrorInRecord;
  }
  char text[kGlueTextBytes];
  int n = -1;
  switch (id) {
    case 1751:
      n = MacroTextFormat(text, sizeof text, "{%m \"%i\";%i}", kKeywordDisplay, 7192,
                          ToggleValue(FrameProperty(801, kDesignatorView)));
      break;
    case 1752:
      n = MacroTextFormat(text, sizeof text, "{%m \"%i\";%i}", kKeywordDisplay, 7193,
                          ToggleValue(FrameProperty(802, kDesignatorView)));
      break;
    case 1753: {
      // With the sheet option off the command switches it on, whatever the
      // second option says.
      const uint16_t value = FrameProperty(803, kDesignatorView) == 0 ? kTextOn
                                                                        : ToggleValue(FrameProperty(804, kDesignatorView));
      n = MacroTextFormat(text, sizeof text, "{%m \"%i\";%i}", kKeywordDisplay, 7194, value);
      break;
    }
    case 1756:
      n = MacroTextFormat(text, sizeof text, "{%m \"%i\";%i}{%m \"%i\";%i}{%m \"%i\";%i}", kKeywordDisplay, 7192,
                          kTextOff, kKeywordDisplay, 7193, kTextOff, kKeywordDisplay, 7194, kTextOff);
      break;
    default:
      return 0;
  }
  return RunBuilt(text, n);
}

int KeyPairMacroRun() {
  char text[kGlueTextBytes];
  const int n = MacroTextFormat(text, sizeof text, "{{}{%m}{%m}", kKeywordBrace, kKeywordBraceClose);
  if (n < 0) return kMsgOutOfMemory;
  char* block = GlueBlock(text);
  if (block == nullptr) return kMsgOutOfMemory;
  if (!UserPush(block, 0, nullptr, nullptr)) DlgBlockFree(block);
  UpdateTaskRequest();
  return 0;
}

int OptionSetMacroRun() {
  const uint16_t v = ControlPanelIsShown() ? kTextOff : kTextOn;
  char text[kGlueTextBytes];
  const int n = MacroTextFormat(text, sizeof text,
                                "{%m}{%m \"%m\";%i}{%m \"%m\";%i}{%m \"%m\";%i}{%m \"%m\";%i}{%m \"%m\";%i}{%m}",
                                kKeywordOptionsBegin, kKeywordSet, 7031, v, kKeywordSet, 7038, v, kKeywordSet, 7036, v,
                                kKeywordSet, 7032, v, kKeywordSet, 7039, v, kKeywordOptionsEnd);
  return RunBuilt(text, n);
}

int AlignMacroRun(uint16_t id) {
  uint32_t word = 0;
  uint8_t currency = 0;
  CellNumFormatEffective(CellPointerAddress(), &word, &currency);
  int wanted = 0;
  uint16_t currencyText = 0;
  switch (id) {
    case 1529: wanted = 22; currencyText = 14201; break;
    case 1530: wanted = 6; currencyText = 14185; break;
    case 1531: wanted = CurrencyDefaultIndex(); break;
    case 1532: wanted = 43; currencyText = 14222; break;
    default: return 0;
  }
  char text[kGlueTextBytes];
  int n;
  if (((word >> 4) & 7) == kFormatCurrency && currency == wanted) {
    n = MacroTextFormat(text, sizeof text, "{%m}", kKeywordFormatReset);
  } else if (currencyText != 0) {
    n = MacroTextFormat(text, sizeof text, "{%m \"%i\";;;;\"%s\"}", kKeywordFormat, 7239, TextById(currencyText));
  } else {
    n = MacroTextFormat(text, sizeof text, "{%m \"%i\"}", kKeywordFormat, 7239);
  }
  return RunBuilt(text, n);
}

int FormatChoiceMacroRun(int mode, DlgCommandArgs* args) {
  DlgControl* list = DlgArgControl(args, 0);
  if (list == nullptr) return kMsgOutOfMemory;
  const int selection = static_cast<int>(DlgSend(list, 0, 1031, 0, 0, 0));
  const int d = NumFormatListLookup(1, selection);
  char text[kGlueTextBytes];
  const int n = MacroTextFormat(text, sizeof text, "{%m \"%i\";\"%s\"}", kKeywordSet, mode == 1 ? 7072 : 7081,
                                TextById(static_cast<uint16_t>(kTextCurrencyBase + d)));
  return RunBuilt(text, n);
}

int ChoiceMacroRun(DlgCommandArgs* args) {
  char typed[kMessageTextBytes + 1];
  if (DlgArgText(args, 0, typed, kMessageTextBytes + 1) < 0) return kMsgOutOfMemory;
  char text[kGlueTextBytes * 2];
  int n;
  if (std::strcmp(typed, "0") == 0) {
    n = MacroTextFormat(text, sizeof text, "{%m \"%i\";\"%i\"}", kKeywordSet, 7057, 7583);
  } else if (typed[0] == 0) {
    n = MacroTextFormat(text, sizeof text, "{%m \"%i\";\"%i\"}", kKeywordSet, 7057, 7582);
  } else {
    // The typed text goes inside quotes: each of its quotes is doubled so
    // that it cannot close the argument and add a command of its own.
    char quoted[kMessageTextBytes * 2 + 1];
    if (MacroQuoteText(typed, quoted, sizeof quoted) != 0) return kMsgOutOfMemory;
    n = MacroTextFormat(text, sizeof text, "{%m \"%i\";\"%i\"}{%m \"%i\";\"%s\"}", kKeywordSet, 7057, 7584,
                        kKeywordSet, 7059, quoted);
  }
  if (n < 0) {
    SetError(-46);
    ReportError();
    return 0;
  }
  return RunBuilt(text, n);
}

int MacroCommandLineRun(DlgCommandArgs* args) {
  char typed[210];
  if (DlgArgText(args, 0, typed, sizeof typed) < 0 || typed[0] == 0) return 0;
  RecordMacro("{%s}", 0, typed);
  return MacroLineRunText(typed);
}

int MacroStepToggle() {
  const uint16_t mode = MacroModeGet();
  if ((mode & 3) == 1) {
    RecordMacro("{%m \"%i\";\"%i\"}", 0, kKeywordSet, 6982, kTextOff);
    MacroModeSet(static_cast<uint16_t>(mode & ~1));
  } else {
    RecordMacro("{%m \"%i\";\"%i\"}", 0, kKeywordSet, 6982, kTextOn);
    MacroModeSet(static_cast<uint16_t>(mode | 1));
  }
  return 0;
}

int MacroModeWindowToggle() {
  const uint16_t mode = MacroModeGet();
  if (((mode >> 2) & 3) == 1) {
    MacroModeWindowClose();
    RecordMacro("{%m \"%i\";\"%i\"}", 0, kKeywordSet, 6983, kTextOff);
    MacroModeSet(static_cast<uint16_t>(mode & ~4));
  } else {
    MacroModeWindowOpen();
    RecordMacro("{%m \"%i\";\"%i\"}", 0, kKeywordSet, 6983, kTextOn);
    MacroModeSet(static_cast<uint16_t>(mode | 4));
  }
  return 0;
}

void SheetCommandStart(int16_t command) {
  if (command == -1) return;
  WindowContext* current = ContextCurrentInEffect();
  if (current != nullptr && current->contextId == kContextWorksheet) {
    const MacroRunRecord run = {SheetCommandEnded, 0, command};
    MacroCommandStartWith(&run);
    return;
  }
  SetErrorMessage(kMsgNotSheetContext, nullptr);
  ReportError();
}

int EditLineEntry(EditLineEntryBlock* block) {
  if (block == nullptr || block->text == nullptr) return 0;
  block->result = -1;
  const CellAddr at = CellPointerAddress();
  uint16_t offset = 0;
  const int stored = CellEntryStoreWithOffset(block->text, at, &offset);
  block->result = static_cast<int16_t>(offset);
  if (stored != 0) return stored;
  const int16_t pending = CellEntryTakeError();
  if (pending != 0) return pending;
  RangeDesc cell;
  MakeRangeDesc(&cell, at, at);
  CellStyleRedraw(&cell);
  CellEntryAfter();
  return 0;
}

uint16_t PointerCellProtected() { return CellCheckProtected(CellPointerAddress()); }

void PointerCellContents(char* buffer) {
  buffer[0] = 0;
  CellContentsText(buffer, CellPointerAddress());
}

int MbTextCharsBytes(const char* text, int n) {
  int bytes = 0;
  for (int i = 0; i < n && *text != 0; ++i) {
    const int len = CharSkip(&text);
    if (len == 0) break;
    bytes += len;
  }
  return bytes;
}

void MbTextSlice(const char* text, int skip, int take, char* out, int max) {
  const char* from = text + MbTextCharsBytes(text, skip);
  int bytes = MbTextCharsBytes(from, take);
  if (max != 0 && bytes > max - 1) {
    // Never cut inside a character.
    const char* c = from;
    bytes = 0;
    while (*c != 0) {
      const char* next = c;
      const int len = CharSkip(&next);
      if (len == 0 || bytes + len > max - 1) break;
      bytes += len;
      c = next;
    }
  }
  std::memcpy(out, from, static_cast<size_t>(bytes));
  out[bytes] = 0;
}

void MbTextToBytes(const char* text, char* out, int max) {
  int i = 0;
  while (i < max && *text != 0) {
    const MbcsChar code = CharReadNext(&text);
    if (code == 0) break;
    const uint16_t upper = CharCodeUpper(code);
    out[i++] = static_cast<char>(upper > 255 ? 127 : upper);
  }
  out[i] = 0;
}

int KeyCodeToAnsi(KeyCodeText* record) {
  if (record == nullptr || record->buffer == nullptr || record->size == 0) return 0;
  // The key code's non-zero bytes, most significant first, form one
  // character of the program's set.
  char mbcs[4];
  int n = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char b = static_cast<char>((record->key >> shift) & 0xFF);
    if (b != 0 && n < 3) mbcs[n++] = b;
  }
  mbcs[n] = 0;
  return TextMbcsToAnsi(mbcs, record->buffer, record->size);
}

const void* DriverContextValue() { return XlatTableCurrent(); }

int TextToNativeCall(const char* source, char* dest, uint16_t size) {
  if (dest == nullptr || size == 0) return 0;
  return TextNativeToMbcs(DriverContextValue(), source != nullptr ? source : "", dest, size);
}

namespace {
// A call back into the program as an add-in makes it: one frame of the
// gate for its length, refused when the gate is full.
struct GateFrame {
  bool entered = CallGateFramePush() == 0;
  ~GateFrame() {
    if (entered) CallGateFramePop();
  }
};
}  // namespace

uint32_t HostServiceText(const char* text) {
  if (text == nullptr) return 0;
  GateFrame frame;
  if (!frame.entered) return 0;
  return uint32_t(CharAt(text));
}

NameItemData* GateRefTextParse(const char* text) {
  if (text == nullptr) return nullptr;
  GateFrame frame;
  if (!frame.entered) return nullptr;
  const int sheet = CurrentSheet();
  NameItemData* out = nullptr;
  if (RefTextParse(&out, sheet, text) != 0) return nullptr;
  return out;
}

void ModalStateSet(uint16_t value) {
  g_modalState = value;
  EngineModalSet(value);
}

uint16_t ModalState() { return g_modalState; }

int PointerRangeParse(const char* text, CellAddr* start, CellAddr* end) {
  RangeDesc range;
  const int r = text != nullptr ? AddinTextToValue(text, CurrentSheet(), &range) : -1;
  if (r != 0) {
    *start = *end = kNoAddress;
    return r;
  }
  *start = range.start;
  *end = range.end;
  return 0;
}

int PropertyTextRun(const char* text) {
  if (text == nullptr || text[0] == 0) return 0;
  return MacroLineRunText(text);
}

void PromptWindowClose(HWND window) {
  if (window != 0) DestroyWindow(window);
}

int PointerGoToText(const char* text) {
  const int r = GoToText(text);
  RangeTextBaseSet();
  return r;
}

int MacroQuoteText(const char* text, char* out, int size) {
  int n = 0;
  for (const char* c = text; *c != 0; ++c) {
    const int need = *c == '"' ? 2 : 1;
    if (n + need >= size) {
      if (size > 0) out[0] = 0;
      return -1;
    }
    out[n++] = *c;
    if (*c == '"') out[n++] = '"';
  }
  if (size <= 0) return -1;
  out[n] = 0;
  return 0;
}

DlgControl* DlgArgControl(const DlgCommandArgs* args, int n) {
  if (args == nullptr || args->controls == nullptr || n < 0 || n >= args->count) return nullptr;
  return args->controls[n];
}

int DlgArgLiteral(const DlgCommandArgs* args, int n) {
  if (args == nullptr || args->controls == nullptr || n < 0 || n >= args->count) return -1;
  return static_cast<int>(reinterpret_cast<uintptr_t>(args->controls[n]) & 0xFFFF);
}

int DlgArgText(const DlgCommandArgs* args, int n, char* buffer, int size) {
  if (size <= 0) return -1;
  buffer[0] = 0;
  DlgControl* c = DlgArgControl(args, n);
  if (c == nullptr) return -1;
  const HWND owner = args->dialog != nullptr ? args->dialog->window : 0;
  DlgSend(c, owner, kDlgGetText, 0, static_cast<uint16_t>(size), reinterpret_cast<LPARAM>(buffer));
  buffer[size - 1] = 0;
  return static_cast<int>(std::strlen(buffer));
}
