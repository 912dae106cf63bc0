// The classic macro letters: the routines of the macro commands' key map,
// which a macro reaches by typing the letter after 'X' in a menu (quit,
// return, call, branch, menu from cells, number prompt, label prompt, if).
// Each letter's range or text was collected by the key map's prompts; the
// letters that do what a keyword does run that keyword's handler with the
// collected values as its arguments, the menu shows the cells' menu in the
// control panel and the prompts ask in the edit line.
#include <cstring>

#include "argref.h"
#include "command.h"
#include "commands.h"
#include "inputrange.h"
#include "interactcmds.h"
#include "macro.h"
#include "macrokw.h"
#include "refrecord.h"
#include "tasks.h"

namespace {

constexpr uint16_t kMsgNotRangeRef = 9313, kMsgNotValue = 9231, kMsgNumberNeeded = 9324, kMsgMacroRuns = 9475;
constexpr uint16_t kKwMenuBranch = 3670;
constexpr uint16_t kTypeValue = kArgNumber | kArgString, kTypeText = kArgString;
constexpr int kLetterTextBytes = 514;
// The state word's bit whose change the display shows.
constexpr uint16_t kShownBit = kMacDispLetterPrompt;

// The letters' own argument area: it stands as the running command's while
// the keyword handler a letter runs reads it.
struct LetterArgs {
  MacroArgArea area{};
  char text[kLetterTextBytes] = "";
  LetterArgs() {
    area.buffer = text;
    area.size = sizeof text;
  }
  ~LetterArgs() { MacroArgsRelease(&area); }
  // The text as argument n: copied first, as the reader's current text.
  int Parse(int n, uint16_t type, const char* given) {
    std::strncpy(text, given ? given : "", sizeof text - 1);
    text[sizeof text - 1] = 0;
    return MacroArgParseText(&area, n, type, text);
  }
  void Cell(int n, CellAddr cell) {
    if (n < 0 || n >= kMacroArgsMax) return;
    for (int i = area.count < 0 ? 0 : area.count; i < n; ++i) area.entries[i].type = kArgAbsent;
    if (area.count <= n) area.count = n + 1;
    RangeDesc r{};
    MakeRangeDesc(&r, cell, cell);
    area.entries[n] = MacroArgEntry{};
    area.entries[n].type = kArgRange;
    std::memcpy(area.entries[n].value, &r, sizeof r);
  }
};

const void* RefOf(const CmdCall& call, int n) {
  return n < call.count ? reinterpret_cast<const void*>(call.values[n]) : nullptr;
}
const char* TextOf(const CmdCall& call, int n) {
  return n < call.count ? reinterpret_cast<const char*>(call.values[n]) : nullptr;
}

// A letter that works marks itself while it does.
struct Marked {
  Marked() { MacroLetterMark(); }
  ~Marked() { MacroLetterUnmark(); }
};

}  // namespace

int MacroRefCheck(const void* ref) {
  if (ref == nullptr) return kMsgNotRangeRef;
  const uint8_t kind = ValueTag(ref) & kRefKindMask;
  return kind == kRefRangeName || kind == kRefFileRange || kind == kRefDesc ? 0 : kMsgNotRangeRef;
}

void MacroStateFlagSet(uint16_t mask) {
  const uint16_t was = g_macroErrors.stateWord;
  g_macroErrors.stateWord |= mask;
  if ((was ^ g_macroErrors.stateWord) & kShownBit) ScheduleTask(kTaskRedisplay);
}

void MacroStateFlagClear(uint16_t mask) {
  const uint16_t was = g_macroErrors.stateWord;
  g_macroErrors.stateWord = static_cast<uint16_t>(g_macroErrors.stateWord & ~mask);
  if ((was ^ g_macroErrors.stateWord) & kShownBit) ScheduleTask(kTaskRedisplay);
}

void MacroLetterMark() { MacroStateFlagSet(kMacDispLetterPrompt); }
void MacroLetterUnmark() { MacroStateFlagClear(kMacDispLetterPrompt); }

void MacroRunningMessage() {
  if (MacroRunState().running != 0) MessageShow(kMsgMacroRuns, 0);
}

int MacroLetterQuit() {
  MacroEnd(kEndNormal);
  return 0;
}

int MacroLetterReturn() {
  if (!MacroReturn()) MacroEnd(kEndNormal);
  return 0;
}

int MacroLetterCall(const void* ref) {
  if (const int r = MacroRefCheck(ref)) return r;
  if (const int r = MacroFramePushReturn()) return r;
  MacroPositionSet(ArgRangeStart(ref), 0);
  return 0;
}

int MacroLetterBranch(const void* ref) {
  if (const int r = MacroRefCheck(ref)) return r;
  LetterArgs args;
  args.Cell(0, ArgRangeStart(ref));
  return MacroArgsRun(&args.area, MacroKwBranch);
}

int MacroLetterMenu(const void* ref) {
  MacroKeywordIdSet(kKwMenuBranch);
  if (const int r = MacroRefCheck(ref)) return r;
  LetterArgs args;
  args.Cell(0, ArgRangeStart(ref));
  return MacroArgsRun(&args.area, CellMenuShow);
}

int MacroLetterIf(const char* text) {
  LetterArgs args;
  if (const int r = args.Parse(0, kTypeValue, text)) return r == kMsgNumberNeeded ? kMsgNotValue : r;
  return MacroArgsRun(&args.area, MacroKwIf);
}

namespace {

// The letter's prompt: its text and target are taken from the parsed
// arguments, the edit line asks, and the completion stores the answer.
PromptCompletion g_letterCompletion = nullptr;
int PromptFromArgs() {
  RangeDesc r{};
  if (!MacroArgRange(1, &r)) return kMsgNotRangeRef;
  return PromptStart(MacroArgPresent(0) ? MacroArgString(0) : "", r.start, g_letterCompletion);
}

int PromptLetter(const void* ref, const char* text, PromptCompletion completion) {
  LetterArgs args;
  if (const int r = args.Parse(0, kTypeText, text)) return r;
  if (const int r = MacroRefCheck(ref)) return r;
  args.Cell(1, ArgRangeStart(ref));
  g_letterCompletion = completion;
  return MacroArgsRun(&args.area, PromptFromArgs);
}

}  // namespace

int MacroLetterNumberPrompt(const void* ref, const char* text) {
  MacroStateFlagClear(kMacDispNumberErr);
  return PromptLetter(ref, text, PromptStoreNumber);
}

int MacroLetterLabelPrompt(const void* ref, const char* text) { return PromptLetter(ref, text, PromptStoreText); }

// ---- The key map's routines.

int MacroCommandKeyQ(const CmdCall&) { return MacroLetterQuit(); }
int MacroCommandKeyR(const CmdCall&) { return MacroLetterReturn(); }
int MacroCommandKeyC(const CmdCall& call) {
  const Marked marked;
  return MacroLetterCall(RefOf(call, 0));
}
int MacroCommandKeyG(const CmdCall& call) {
  const Marked marked;
  return MacroLetterBranch(RefOf(call, 0));
}
int MacroCommandKeyM(const CmdCall& call) {
  const Marked marked;
  return MacroLetterMenu(RefOf(call, 0));
}
int MacroCommandKeyN(const CmdCall& call) {
  const Marked marked;
  return MacroLetterNumberPrompt(RefOf(call, 1), TextOf(call, 0));
}
int MacroCommandKeyL(const CmdCall& call) {
  const Marked marked;
  return MacroLetterLabelPrompt(RefOf(call, 1), TextOf(call, 0));
}
int MacroCommandKeyI(const CmdCall& call) {
  const Marked marked;
  return MacroLetterIf(TextOf(call, 0));
}
// Any other letter is no macro command.
int MacroCommandKeyDefault(const CmdCall&) { return -1; }
