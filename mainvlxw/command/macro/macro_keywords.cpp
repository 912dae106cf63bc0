// The macro keywords: their table, reading one element of macro text, running
// a keyword with its arguments, the key names, subroutine calls and the flow
// keywords whose handlers belong to the reader.
#include <cctype>
#include <cstring>
#include <new>
#include "msgnum.h"

#include "addinentry.h"
#include "addinhost.h"
#include "chartui.h"
#include "command.h"
#include "commands.h"
#include "events.h"
#include "intl.h"
#include "kwtable.h"
#include "macro_internal.h"
#include "macrokw.h"
#include "ritext.h"
#include "valstack.h"
#include "view.h"
#include "viewkeys.h"
#include "wincontext.h"

#include "macro_table.inc"

namespace {

// Turns one element of macro text into a key or a handler call. MacroElementRead takes a plain
// character as a key; for a braced element it finds the index of the name, sets up an argument
// area and passes control to a key name, a subroutine call, a command handler or an add-in
// command. Handlers read their arguments through g_args, which is set before they run and put back
// afterwards. Results travel through g_macro: the pending key and its repeat count, the text
// position, and commandError, which is raised once the element is finished.
char* g_texts[kKeywordCount];   // upper-cased keyword texts
// Null, or the argument area of the keyword now running. The area belongs to the caller that set
// it, in MacroElementRead a local variable, so a handler must not keep this pointer.
MacroArgArea* g_args = nullptr;

using Handler = int (*)();
#define MACRO_HANDLER_ENTRY(index, name) {index, name},
struct HandlerRow {
  int index;
  Handler handler;
};
constexpr HandlerRow kHandlerRows[] = {MACRO_FLOW_HANDLERS(MACRO_HANDLER_ENTRY)
                                           MACRO_COMMAND_HANDLERS(MACRO_HANDLER_ENTRY)
                                               MACRO_QUERY_HANDLERS(MACRO_HANDLER_ENTRY)};
#undef MACRO_HANDLER_ENTRY
// Key names have no row because MacroKeyNameExecute deals with them. The check compares the number
// of rows only, so the indexes must be kept distinct by hand.
static_assert(sizeof kHandlerRows / sizeof kHandlerRows[0] == kKeywordCount - kKeyNameCount, "one handler a command");

// A null result means no row has the index; KeywordExecute then runs nothing and reports success.
Handler HandlerOf(int index) {
  for (const HandlerRow& r : kHandlerRows)
    if (r.index == index) return r.handler;
  return nullptr;
}

constexpr uint16_t kSingleTypes[] = {0, 4, 0x84, 0x104, 8, 0x0C, 0x110, 0x10, 0x4010, 0x90, 0x1D08};

// The key names whose key is preceded by a prefix key, and those that need
// the ready mode and stop the macro.
constexpr uint16_t kKeyCtrlEnd = 6178, kKeyEnd = 6147;

}  // namespace

// The low byte of the selector picks the list, but only when kSelList is set. Otherwise, or past
// the last list, the result is null and the length 0.
const uint16_t* MacroTypeList(uint16_t selector, int* length) {
  const unsigned i = selector & 0xFF;
  if (!(selector & kSelList) || i >= sizeof kTypeLists / sizeof kTypeLists[0]) {
    if (length) *length = 0;
    return nullptr;
  }
  if (length) *length = kTypeLists[i].length;
  return kTypeLists[i].types;
}

uint16_t MacroSingleType(uint16_t selector) {
  const unsigned i = selector & 0xFF;
  return i < sizeof kSingleTypes / sizeof kSingleTypes[0] ? kSingleTypes[i] : 0;
}

// May be called again: each old text is freed before its replacement is made. A failure stops at
// that keyword and leaves the ones before it loaded.
int MacroKeywordsLoad() {
  // Without a text file (a test of the engine alone) no keyword is known;
  // with one, every keyword text must be there.
  if (TextTableCurrent() == nullptr) return 0;
  for (int i = 0; i < kKeywordCount; ++i) {
    char text[64];
    const int n = MessageText(kKeywordTextBase + i, text, sizeof text);
    if (n <= 0) return msg::kOutOfMemory;
    delete[] g_texts[i];
    g_texts[i] = new (std::nothrow) char[static_cast<size_t>(n) + 1];
    if (g_texts[i] == nullptr) return msg::kOutOfMemory;
    // The loop runs to n inclusive so that the terminating zero is copied too.
    for (int k = 0; k <= n; ++k) g_texts[i][k] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
  }
  return 0;
}

int MacroKeywordIndex(const char* text) {
  // The list holds the keywords in capitals; a text longer than the longest
  // keyword text read at load is none of them.
  char upper[64];
  if (text == nullptr || *text == 0) return -1;
  size_t n = 0;
  for (; text[n]; ++n) {
    // Leaves room for the terminating zero: a name of 63 characters still fits, one of 64 is
    // refused.
    if (n + 1 >= sizeof upper) return -1;
    upper[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[n])));
  }
  upper[n] = 0;
  return MacroKeywordTableIndex(upper);
}

const char* MacroKeywordText(int index) {
  return index >= 0 && index < kKeywordCount ? g_texts[index] : nullptr;
}

// Null counts as an empty name, and text past 512 characters is cut. Both end in kKeywordHelpNone,
// as any unknown name does.
uint16_t MacroKeywordHelpTopic(const char* text) {
  char copy[513];
  std::strncpy(copy, text ? text : "", sizeof copy - 1);
  copy[sizeof copy - 1] = 0;
  const int i = MacroKeywordIndex(copy);
  return i < 0 ? kKeywordHelpNone : kMacroKeywords[i].help;
}

MacroArgArea* MacroArgs() { return g_args; }

int MacroArgParseText(MacroArgArea* area, int n, uint16_t type, const char* text) {
  if (area == nullptr || n < 0 || n >= kMacroArgsMax) return 9296;
  // Entries between the old count and n are marked absent, so that no stale type is read as an
  // argument. With count 1 and n 3, entries 1 and 2 become absent and the count becomes 4.
  for (int i = area->count < 0 ? 0 : area->count; i < n; ++i) area->entries[i].type = kArgAbsent;
  if (area->count <= n) area->count = n + 1;
  area->entries[n] = MacroArgEntry{};
  area->entries[n].type = type;
  return MacroArgConvert(&area->entries[n], text);
}

// Runs a handler on an area the caller supplies. The previous area is put back afterwards, so a
// call made while another keyword is running leaves that keyword's arguments in place.
int MacroArgsRun(MacroArgArea* area, int (*handler)()) {
  MacroArgArea* outer = g_args;
  g_args = area;
  const int r = handler();
  g_args = outer;
  return r;
}

int MacroArgPresent(int n) {
  const MacroArgArea* a = g_args;
  return a && n >= 0 && n < a->count && a->entries[n].type != kArgAbsent;
}

// The result doubles as a bit number: MacroKeywordRun tests bit 0 to 4 of a keyword's where field
// with it. A missing or unlisted context counts as a worksheet.
int MacroWindowKind() {
  const WindowContext* c = ContextCurrentInEffect();
  if (c == nullptr) return 0;
  switch (c->contextId) {
    case 414: return 1;
    case 412: return 2;
    case 410: return 3;
    case 1600: return 4;
    default: return 0;
  }
}

// ---- Running one keyword.

namespace {

int KeywordExecute(int index, int error) {
  if (error) return error;
  MacroArgArea* a = g_args;
  if (EventPreHooked(kEventMacroKeyword)) {
    struct {
      MacroArgEntry* entries;
      uint32_t index;
      uint32_t count;
    } args{a->entries, static_cast<uint32_t>(index), static_cast<uint32_t>(a->count)};
    // The hook's result decides what follows: 0 lets the keyword run, 1 ends it here as done, and
    // another value releases the entries and becomes the keyword's error.
    const int r = RaiseEvent(kEventMacroKeyword, &args);
    if (r == 1) return 0;
    if (r != 0) {
      MacroArgsRelease(a);
      return r;
    }
  }
  int r = 0;
  if (index < kKeyNameCount) {
    r = MacroKeyNameExecute(index);
  } else if (!(g_macro.flagsB & kFlagsBNoExecute)) {
    // With kFlagsBNoExecute set, commands are passed over while key names above still go through.
    if (Handler h = HandlerOf(index)) r = h();
    // A handler that started a command of its own, still running for the
    // user, leaves it the arguments to read back (host service 702) after
    // the entries are gone.
    if (r == 0 && CommandRunTarget()) r = MacroSavedArgsKeep(a);
  }
  // Keyword 3707 leaves with its entries still held. For the others they are released here, after
  // MacroSavedArgsKeep has had the chance to copy them.
  if (kKeywordTextBase + index != 3707) MacroArgsRelease(a);
  return r;
}

}  // namespace

namespace {

// An add-in command: its arguments go to the value stack and the add-in
// host runs it with their count.
int AddinCommandKeywordRun(MacroScan* scan, char terminator, AddinEntryHead* record) {
  // The limits come from the add-in's own record, and the maximum is cut to what an argument area
  // can hold.
  const int minimum = record->argumentCount;
  const int maximum = record->maximumArguments > kMacroArgsMax ? kMacroArgsMax : record->maximumArguments;
  int error = 0;
  if (terminator == ' ') {
    error = MacroArgsParse(scan, minimum, maximum, -1, g_args, record);
  } else if (terminator == '}') {
    if (minimum > 0) error = 9297;
  } else {
    error = 9296;
  }
  g_macro.flagsB |= kFlagsBCommandRan;
  if (error) {
    MacroArgsRelease(g_args);
    return error;
  }
  // The position moves past the element before the command is called, but only if the reader is
  // still on the text that was scanned.
  if (g_macro.text == scan->text) g_macro.position = scan->position;
  const int count = g_args ? g_args->count : 0;
  error = AddinCommandCall(count, record);
  MacroArgsRelease(g_args);
  return error;
}

}  // namespace

// Returns 1 when the element was taken, even if it failed; the error is then in
// g_macro.commandError. A 0 means nothing ran: MacroElementRead turns it into 9292, except for key
// names, where it looks at commandError alone.
int MacroKeywordRun(MacroScan* scan, char terminator, int index, const char* name) {
  if (g_macro.flagsB & kFlagsBBreakOff) {
    // For these indexes the break-off flag is used up and the keyword is not run. For others it
    // stays set and drops the minimum argument count to 0 below.
    if (index >= 0 && (index <= 367 || index == 440)) {
      g_macro.flagsB &= static_cast<uint8_t>(~kFlagsBBreakOff);
      return 0;
    }
  }
  if (index < 0 || index >= kKeywordCount) {
    // Not a keyword: an add-in command when the add-in host knows the name.
    AddinEntryHead* record = AddinsEnabled && name && *name ? AddinCommandFind(name) : nullptr;
    if (record == nullptr) return 0;
    // One below the first keyword's number, so an add-in command cannot be mistaken for a table
    // keyword.
    g_macro.keywordId = static_cast<uint16_t>(kKeywordTextBase - 1);
    g_macro.commandError = static_cast<uint16_t>(AddinCommandKeywordRun(scan, terminator, record));
    return 1;
  }
  const MacroKeywordRecord& k = kMacroKeywords[index];
  // The high four bits hold the minimum and the low four the maximum: 0x13 means one to three
  // arguments. The value 255 is set apart and means none up to kMacroArgsMax.
  int minimum = k.limits == 255 ? 0 : k.limits >> 4;
  int maximum = k.limits == 255 ? kMacroArgsMax : k.limits & 0x0F;
  if (g_macro.flagsB & kFlagsBBreakOff) minimum = 0;
  g_macro.keywordId = static_cast<uint16_t>(kKeywordTextBase + index);
  int error = 0;
  if (terminator == ' ') {
    error = MacroArgsParse(scan, minimum, maximum, index, g_args);
  } else if (terminator == '}') {
    if (minimum > 0) error = 9297;
  } else {
    error = 9296;
  }
  if (!error && (k.selector & kSelPauses)) {
    g_macro.flagsA |= kFlagsAPaused;
  }
  g_macro.flagsB |= kFlagsBCommandRan;
  if (!error) {
    const int kind = MacroWindowKind();
    const bool argGiven = k.whereArg != 0 && MacroArgPresent(k.whereArg - 1);
    // Bit 0x20 lets a given argument stand in for the right window. With where 0x21 and kind 2,
    // bit 2 is clear, so the keyword passes only when the argument numbered by whereArg, counted
    // from 1, is present.
    if (!(k.where & (1u << kind)) && !((k.where & 0x20) && argGiven)) error = 9337;
    else if ((k.where & 0x80) && kind == 0 && !argGiven && (SelectionStateGet() & 0x80)) error = 9452;
  }
  if (error) {
    MacroArgsRelease(g_args);
  } else {
    // The handler runs with the reader past the element, where a frame it
    // pushes comes back to.
    if (g_macro.text == scan->text) g_macro.position = scan->position;
    error = KeywordExecute(index, 0);
  }
  g_macro.commandError = static_cast<uint16_t>(error);
  return 1;
}

// Leaves the key in g_macro for the reader instead of sending it. The count comes from the first
// argument, 1 when absent, and its sign is dropped, so -3 repeats three times.
int MacroKeyNameExecute(int index) {
  const MacroArgArea* a = g_args;
  int count = 1;
  if (MacroArgPresent(0)) {
    count = MacroArgInteger(0);
    if (count < 0) count = -count;
  }
  (void)a;
  const uint16_t id = static_cast<uint16_t>(kKeywordTextBase + index);
  const uint32_t key = MacroKeyTable[index];
  uint32_t prefix = 0;
  if (id >= 3627 && id <= 3634) {
    prefix = kKeyCtrlEnd;
  } else if (id == 3597 || id == 3636) {
    prefix = kKeyEnd;
  } else if (id == 3656) {
    if (!ModeIsReady()) return 9605;
    MacroStop(512);
    // The count is kept for the sheet commands and the key itself goes out once. A count of 0 is
    // therefore stored here and does not cancel the key.
    g_macro.keptCount = static_cast<uint16_t>(count);
    count = 1;
    prefix = kKeyEnd;
  } else if (id == 3648 || id == 3649) {
    return 9458;
  } else if ((id >= 3651 && id <= 3655) || (id >= 3657 && id <= 3663)) {
    if (!ModeIsReady()) return 9605;
    MacroStop(512);
    g_macro.keptCount = static_cast<uint16_t>(count);
    count = 1;
  }
  if (count == 0) return 0;
  if (prefix) {
    if (g_macro.flagsB & kFlagsBNoExecute) return 9292;
    // A key with a prefix is left to the prefix feeder, not to pendingKey. prefixNext starts true
    // so that the prefix goes out before the key.
    g_macro.prefixKey = prefix;
    g_macro.prefixed = key;
    g_macro.prefixCount = static_cast<uint16_t>(count > 0xFFFF ? 0xFFFF : count);
    g_macro.prefixNext = true;
    g_macro.keySource = MacroKeySource::kPrefix;
    return 0;
  }
  g_macro.pendingKey = key;
  // The repeat field has 16 bits, so a count of 70000 is held at 65535 instead of wrapping to
  // 4464.
  g_macro.repeat = static_cast<uint16_t>(count > 0xFFFF ? 0xFFFF : count);
  return 0;
}

// ---- Reading one element.

namespace {

// A braced name that converts to a range runs the macro there as a
// subroutine; false when the name is no range.
bool SubroutineCall(MacroScan* scan, const char* name, char terminator, int* error) {
  MacroArgEntry target{};
  if (MacroArgTextToRange(0x90, name, &target) != 0) return false;
  RangeDesc range{};
  std::memcpy(&range, target.value, sizeof range);
  g_macro.keywordId = kIdSubroutineCall;
  int count = 0;
  if (terminator == ' ') {
    if (const int r = MacroArgsParse(scan, 0, kMacroArgsMax, -1, g_args)) {
      *error = r;
      return true;
    }
    count = g_args->count;
  } else if (terminator != '}') {
    *error = 9296;
    return true;
  }
  // The return position must be stored before the frame is pushed, and the jump to the subroutine
  // comes last. In another order the call would come back to the wrong place.
  if (g_macro.text == scan->text) g_macro.position = scan->position;
  if (const int r = MacroFramePushCall(static_cast<uint16_t>(count))) {
    *error = r;
    return true;
  }
  MacroPositionSet(range.start, 0);
  return true;
}

}  // namespace

// Clears the previous element's key, keyword and error first, then consumes at least one
// character. An ordinary character leaves a key with repeat 1; a braced element starts from no key
// and repeat 0.
void MacroElementRead() {
  g_macro.pendingKey = 0;
  g_macro.repeat = 1;
  g_macro.keywordId = 0;
  g_macro.commandError = 0;
  const char* text = g_macro.text;
  const uint16_t length = static_cast<uint16_t>(std::strlen(text));
  const unsigned char c = static_cast<unsigned char>(text[g_macro.position++]);
  if (c == '~') {
    g_macro.pendingKey = kMacroKeyEnter;
    return;
  }
  if (c != '{') {
    g_macro.pendingKey = c;
    return;
  }
  g_macro.pendingKey = 0;
  g_macro.repeat = 0;
  // The arguments of one element: a local buffer, or a block as large as
  // the rest of a long source text.
  char local[kMacroArgBuffer];
  char* block = nullptr;
  MacroArgArea area{};
  area.buffer = local;
  area.size = kMacroArgBuffer;
  const uint16_t rest = static_cast<uint16_t>(length - g_macro.position);
  if (g_macro.cell == kMacroNoCell && rest >= kMacroArgBlockMin) {
    block = new (std::nothrow) char[static_cast<size_t>(rest) + kMacroArgBuffer];
    if (block == nullptr) {
      g_macro.commandError = msg::kOutOfMemory;
      // g_args has not been replaced yet, so this way out has nothing to put back.
      MacroErrorRaiseRoute(msg::kOutOfMemory);
      return;
    }
    area.buffer = block;
    // The size field has 16 bits, so the figure is capped although the block itself may be larger.
    area.size = static_cast<uint16_t>(rest + kMacroArgBuffer > 0xFFFF ? 0xFFFF : rest + kMacroArgBuffer);
  }
  MacroArgArea* outer = g_args;
  g_args = &area;
  MacroScan scan{text, g_macro.position, length};
  int error = 0;
  int index = -1;
  char terminator = 0;
  char name[kMacroArgBuffer];
  name[0] = 0;
  if (scan.position < length && text[scan.position] == 27) {
    // An encoded keyword: six high bits, then the low byte unless bit 6
    // says it is zero; the next character is the terminator.
    if (scan.position + 2 > length) {
      error = 9296;
    } else {
      const unsigned char high = static_cast<unsigned char>(text[scan.position + 1]);
      // Bytes 27, 0x01, 0x05 give 0x105, or 261, and so index 260, since stored numbers start at
      // 1. Bit 0x40 stands for a zero low byte, which as a real character would end the text for
      // strlen.
      unsigned number = (high & 0x3Fu) << 8;
      scan.position += 2;
      if (!(high & 0x40)) {
        if (scan.position >= length) error = 9296;
        else number |= static_cast<unsigned char>(text[scan.position++]);
      }
      if (!error) {
        if (scan.position >= length) error = 9296;
        else terminator = text[scan.position++];
        index = static_cast<int>(number) - 1;
        if (index < 0 || index >= kKeywordCount) index = -1;
      }
    }
  } else {
    error = MacroKeywordScan(&scan, name, sizeof name, &terminator);
    if (!error && name[0] == 0 && terminator == '}') {
      // "{}" is nothing at all.
      g_macro.position = scan.position;
      g_args = outer;
      delete[] block;
      return;
    }
    if (!error && name[0] == 0) error = 9296;
    if (!error) index = MacroKeywordIndex(name);
  }
  if (!error) {
    // Key names are tried first, then names that convert to a range, then commands and add-ins. A
    // range name therefore wins over a command keyword but not over a key name. An encoded keyword
    // has no name and skips the range test.
    if (index >= 0 && index < kKeyNameCount) {
      MacroKeywordRun(&scan, terminator, index);
      error = g_macro.commandError;
    } else if (name[0] && SubroutineCall(&scan, name, terminator, &error)) {
      // the call is pushed (or its error is left)
    } else if (!MacroKeywordRun(&scan, terminator, index, name)) {
      error = 9292;
    } else {
      error = g_macro.commandError;
    }
  }
  // The reader may have moved on (a branch, a call, a return); only a text
  // still being read continues after the element.
  if (g_macro.text == text) g_macro.position = scan.position;
  g_args = outer;
  delete[] block;
  g_macro.commandError = static_cast<uint16_t>(error);
  // Raised last, when the outer area is back and the block is freed, so nothing reached from here
  // sees this element's arguments.
  if (error) MacroErrorRaiseRoute(static_cast<uint16_t>(error));
}

// ---- The flow keywords.

namespace {

// Leaves the output untouched on failure; MacroKwOnerror relies on this to keep kNoAddress.
bool RangeStart(int n, CellAddr* out) {
  RangeDesc r{};
  if (!MacroArgRange(n, &r)) return false;
  *out = r.start;
  return true;
}

}  // namespace

// An error value, a string or the number zero counts as false and moves on with MacroLineNext.
// Otherwise nothing changes and reading goes on right after the element.
int MacroKwIf() {
  const MacroArgEntry& e = g_args->entries[0];
  const uint16_t t = e.type & static_cast<uint16_t>(~kArgForced);
  bool skip = false;
  if ((t & kArgErrNa) || (t & kArgString)) skip = true;
  else if (t & kArgNumber) skip = MacroArgNumber(0) == 0;
  if (skip) MacroLineNext();
  return 0;
}

int MacroKwBranch() {
  CellAddr at;
  // The target is resolved before the source is abandoned, so a bad one returns 9323 with the
  // reader where it was.
  if (!RangeStart(0, &at)) return 9323;
  MacroSourceDone(kSourceAbandoned);
  MacroPositionSet(at, 0);
  return 0;
}

int MacroKwReturn() {
  // When MacroReturn reports nothing to return to, the run ends normally.
  if (!MacroReturn()) MacroEndNormal();
  return 0;
}

int MacroKwQuit() {
  MacroEndNormal();
  return 0;
}

int MacroKwRestart() {
  MacroFramesUnwind(kEndError);
  g_macro.cell = g_macro.lastCell;
  return 0;
}

int MacroKwFor() {
  for (int n = 1; n <= 3; ++n)
    if (!(g_args->entries[n].type & kArgNumber) || (g_args->entries[n].type & kArgErrNa)) return 9298;
  MacroLoopRecord loop{};
  RangeDesc counter{}, body{};
  if (!MacroArgRange(0, &counter) || !MacroArgRange(4, &body)) return 9323;
  loop.counter = counter.start;
  loop.current = MacroArgNumber(1);
  loop.stop = MacroArgNumber(2);
  loop.step = MacroArgNumber(3);
  // A step of zero counts as upward.
  loop.upward = loop.step >= 0 ? 1 : 0;
  loop.body = body.start;
  const long double start = loop.current;
  VsPushFloat10(&start);
  // The counter cell gets the start value before the range test, so it is written even when the
  // body does not run. From 5 to 3 with step 1 the cell holds 5, no frame is pushed and reading
  // goes on after the element.
  if (const int r = MacroCellStoreTop(loop.counter)) return r;
  const bool beyond = loop.upward ? loop.current > loop.stop : loop.current < loop.stop;
  if (beyond) return 0;
  if (const int r = MacroFramePushLoop(&loop)) return r;
  MacroPositionSet(loop.body, 0);
  return 0;
}

int MacroKwForbreak() {
  // The innermost frame must be a loop; inside a subroutine called from a loop body the top frame
  // is the call, and the result is 9325.
  const MacroContextFrame* f = MacroFrameTop();
  if (f == nullptr || f->kind != kFrameLoop) return 9325;
  // The flag goes up before MacroReturn so that it is already set when the loop frame is handled.
  g_macro.trapFlags |= kTrapLoopBreak;
  MacroReturn();
  return 0;
}

int MacroKwDispatch() {
  const MacroArgEntry& e = g_args->entries[0];
  const char* text = MacroArgText(0);
  char* owned = nullptr;
  // A literal is used as the target's name directly. Other arguments are evaluated and must yield
  // text, which then names the target.
  if ((e.type & ~kArgOnStack) != kArgLiteral) {
    const int r = MacroArgEvaluate(0, text, false);
    if (r >> 8) return 9315;
    if (!((r & 0xFF) & kVsMaskText)) {
      // The unwanted value is taken off the stack so that the stack stays balanced on this error.
      VsDropOne();
      return 9315;
    }
    owned = VsPopString();
    if (owned == nullptr) return msg::kOutOfMemory;
    text = owned;
  }
  MacroArgEntry target{};
  const int r = MacroArgTextToRange(0x90, text, &target);
  // Freed as soon as the name is converted, before the result is tested, so the error path does
  // not leak it.
  if (owned) MemFreeOwned(owned);
  if (r) return r;
  RangeDesc range{};
  std::memcpy(&range, target.value, sizeof range);
  MacroSourceDone(kSourceAbandoned);
  MacroPositionSet(range.start, 0);
  return 0;
}

int MacroKwIfkey() {
  const MacroArgEntry& e = g_args->entries[0];
  bool skip = (e.type & (kArgNumber | kArgErrNa)) != 0;
  if (!skip) {
    // The argument must name a key: an unknown name or a command keyword skips the rest just as an
    // unavailable key does.
    const int i = MacroKeywordIndex(MacroArgString(0));
    // Only the add-in keys have an availability test, the display layer's.
    skip = i < 0 || i >= kKeyNameCount ||
           (i >= 53 && i <= 55 && !KeyNameAvailable(static_cast<uint16_t>(MacroKeyTable[i] - 7279)));
  }
  if (skip) MacroLineNext();
  return 0;
}

int MacroKwOnerror() {
  // Both addresses start out empty and both are stored below, so an omitted argument clears the
  // earlier setting.
  CellAddr branch = kNoAddress, cell = kNoAddress;
  if (MacroArgPresent(0)) RangeStart(0, &branch);
  if (MacroArgPresent(1)) RangeStart(1, &cell);
  g_macroErrors.errorBranch = branch;
  g_macroErrors.errorCell = cell;
  return 0;
}

// ---- The record the sheet commands' stand-in handlers leave.

namespace {
MacroKeywordCall g_lastCall{};
}  // namespace

int MacroKeywordCallRecord(int index) {
  g_lastCall = MacroKeywordCall{};
  g_lastCall.keywordId = kKeywordTextBase + index;
  const MacroArgArea* a = g_args;
  if (a == nullptr) return 0;
  g_lastCall.count = a->count;
  for (int i = 0; i < a->count && i < kMacroArgsMax; ++i) {
    g_lastCall.types[i] = a->entries[i].type;
    const char* shown = MacroArgString(i);
    // An entry without string text is shown by its raw argument text from the area's buffer.
    if (shown == nullptr) shown = a->buffer + a->offsets[i];
    // The record was zeroed above, so copying one byte less than the size keeps a terminating zero
    // when the text is cut.
    std::strncpy(g_lastCall.texts[i], shown, sizeof g_lastCall.texts[i] - 1);
  }
  return 0;
}

// Refers to the one shared record, which the next MacroKeywordCallRecord overwrites.
const MacroKeywordCall& MacroKeywordLastCall() { return g_lastCall; }
