// Messages while commands and macros run: the help topic of a message, the
// pending error's text, the message line that waits for a key, and the
// routing of an error to a running macro's error branch.
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include "msgnum.h"

#include "addinhost.h"
#include "cellentry.h"
#include "cmdstack.h"
#include "keyboard.h"
#include "command.h"
#include "commands.h"
#include "error.h"
#include "ritext.h"
#include "attrstore.h"
#include "undo.h"
#include "redisplay.h"
#include "view.h"
#include "wincontext.h"
#include "mbcs.h"
#include <win/resource.h>
#include "viewstate.h"
#include "credits.h"
#include "macro.h"
#include <win/user.h>

namespace {

// Three windows over one table: 9216-9470 at 0, 9472-9644 at 254 and
// 11264-11370 at 426; the windows share their (empty) seam entries.
constexpr uint16_t kFirstWindow = 9216, kSecondWindow = 9472, kThirdWindow = 11264;
constexpr int kSecondBase = 254, kThirdBase = 426;
constexpr int kFirstCount = 255, kSecondCount = 173, kThirdCount = 107;

struct TopicRow {
  uint16_t message, topic;
};
constexpr TopicRow kTopicRows[] = {
    {9217, 8227}, {9218, 8581}, {9222, 8241}, {9236, 8403}, {9292, 8540}, {9296, 8538}, {9323, 8489},
    {9324, 8531}, {9466, 8379}, {9473, 8220}, {9546, 8360}, {9547, 8368}, {9588, 8352}, {11265, 8770},
};

// Table index of a message: 9546 lies 74 past the second window's start, so it gets 254 + 74 =
// 328. The result -1 means no window holds the number; 9471, between the first two windows, is one
// such case.
constexpr int EntryOf(uint16_t message) {
  if (message >= kFirstWindow && message < kFirstWindow + kFirstCount) return message - kFirstWindow;
  if (message >= kSecondWindow && message < kSecondWindow + kSecondCount) return kSecondBase + (message - kSecondWindow);
  if (message >= kThirdWindow && message < kThirdWindow + kThirdCount) return kThirdBase + (message - kThirdWindow);
  return -1;
}

// The result of EntryOf is used as an index unchecked, so each row must name a message inside a
// window. A row for a seam number such as 9472 would also give its topic to 9470, as both land on
// entry 254.
constexpr std::array<uint16_t, kHelpTopicEntries> TopicTableMake() {
  std::array<uint16_t, kHelpTopicEntries> t{};
  for (const TopicRow& r : kTopicRows) t[static_cast<size_t>(EntryOf(r.message))] = r.topic;
  return t;
}
// The second window's last entry is 254 + 173 - 1 = 426, where the third begins. Changing a count
// without its neighbour's base stops the build here.
static_assert(kSecondBase + kSecondCount - 1 == kThirdBase && kThirdBase + kThirdCount == kHelpTopicEntries);

// Messages that always go to the message line and that carry the macro
// suffix even without a saved command context.
constexpr uint16_t kLineMessages[] = {9292, 9296, 9297, 9298, 9314, 9315, 9323, 9324, 9331};
constexpr uint16_t kMsgUndoFull = 9534, kMsgWaitCancelled = 9317, kMsgCredits = 9324;
constexpr uint16_t kTextNoKeyword = 4045;
constexpr uint16_t kStringNoMessage = 177;
constexpr int kErrorCellText = 200;
constexpr uint16_t kStopMacro = 16;

bool LineMessage(uint16_t m) {
  for (uint16_t x : kLineMessages)
    if (x == m) return true;
  return false;
}
bool UndoOnOrPending() { return UndoState() >= 2; }
// MessageLineShow sets this bit and MessageAcknowledgeKey clears it once a key has come.
bool MessageWaits() { return (g_macroErrors.stateWord & kMacDispMessageWaits) != 0; }
bool SavedContextExists() { return CommandEngineState()->contexts != nullptr; }

// Cuts text that is too long and still terminates it; null counts as empty text. With a size of
// zero or less the buffer isn't touched.
void CopyCut(char* out, int size, const char* text) {
  if (size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", text != nullptr ? text : "");
}

void StringResourceText(uint16_t id, char* buffer, int size) {
  char raw[kMessageTextBytes];
  if (LoadString(ResourceModule(), id, raw, sizeof raw) <= 0) raw[0] = 0;
  TextAnsiToMbcs(raw, buffer, static_cast<uint16_t>(size));
}

// The credits window opens instead of the message "a number is needed
// here" when the command that fails is {WAIT "..."} with the stored text,
// in cell A:V5 of a running macro, while the frame window is maximised.
// The text is kept scrambled like the credits' own texts.
constexpr CellAddr kCreditsCell = MakeCellAddr(21, 0, 4);
constexpr uint16_t kCreditsKeyword = 3687;
constexpr uint8_t kCreditsTrigger[] = {0xF2, 0xCD, 0xCA, 0x85, 0xC8, 0xC4, 0xC1, 0xC0, 0x85, 0xD1, 0xCD, 0xCC, 0xD6, 0x9A};

// Compares byte by byte through the mask, so the plain text is never built in memory. The length
// must match first, which also keeps the loop inside both arrays.
bool CreditsTextMatches(const char* text, size_t length) {
  if (length != sizeof kCreditsTrigger) return false;
  for (size_t i = 0; i < length; ++i)
    if ((static_cast<uint8_t>(text[i]) ^ kCreditsMask) != kCreditsTrigger[i]) return false;
  return true;
}

// True tells MessageLineShow to skip the help topic, the message slot and the ready node. By then
// the waiting state and the key handler are already set, so the next key still goes through
// MessageAcknowledgeKey.
bool CreditsTriggerTakes(uint16_t) {
  const HWND frame = FrameRec() != nullptr ? FrameRec()->frame : 0;
  if (frame == 0 || !IsZoomed(frame)) return false;
  const MacroRunView run = MacroRunState();
  if (!run.running || run.cell != kCreditsCell || run.keywordId != kCreditsKeyword) return false;
  const char* cell = MacroCellText(run.cell);
  // The text compared is what stands between the first two double quotes of the cell; a missing
  // quote ends the test with false.
  const char* open = cell != nullptr ? std::strchr(cell, '"') : nullptr;
  const char* close = open != nullptr ? std::strchr(open + 1, '"') : nullptr;
  if (close == nullptr || !CreditsTextMatches(open + 1, static_cast<size_t>(close - open - 1))) return false;
  CreditsWindowRun(ResourceModule(), frame);
  return true;
}

}  // namespace

const std::array<uint16_t, kHelpTopicEntries> HelpTopicTable = TopicTableMake();
// kNoAddress in errorBranch and errorCell means that no error branch is set and no cell receives
// the error text. The text copy is owned here: MessageLineShow allocates it, and the next message
// or the acknowledging key frees it.
MacroErrorState g_macroErrors = {0x1001, 0, 0, 0, kNoAddress, kNoAddress, nullptr, nullptr};

uint16_t HelpTopicOfMessage(uint16_t message) {
  // Each window starts at a multiple of 256, so the low byte is the offset within it: 9588 has low
  // byte 116 and reads entry 254 + 116 = 370.
  const int low = message & 0xFF;
  int entry = -1;
  if (message >= 9216 && message <= 9471 && low < kFirstCount) entry = low;
  else if (message >= 9472 && message <= 9727 && low < kSecondCount) entry = kSecondBase + low;
  else if (message >= 11264 && message <= 11519 && low < kThirdCount) entry = kThirdBase + low;
  // A message inside a window is answered from the table even when its topic is 0; the add-ins are
  // asked about other numbers only.
  if (entry >= 0) return HelpTopicTable[static_cast<size_t>(entry)];
  return AddinHelpTopic(message);
}

// The buffer must hold kMessageTextBytes. The newest error picks the source: the error record, the
// text for a context (4500 to 7000), or a string resource with that number. The result is always
// 0.
int ErrorMessageTextBuild(char* buffer) {
  buffer[0] = 0;
  AppErrorRecord* rec = ErrorRecord();
  const int16_t top = ErrorNewest();
  if (top == kErrorInRecord) {
    if (rec->extraText != nullptr) CopyCut(buffer, kMessageTextBytes, rec->extraText);
    else if (rec->message == 0) StringResourceText(kStringNoMessage, buffer, kMessageTextBytes);
    else MessageText(rec->message, buffer, kMessageTextBytes);
  } else if (top >= 4500 && top <= 7000) {
    if (rec->message == 0 && rec->extraText != nullptr) CopyCut(buffer, kMessageTextBytes, rec->extraText);
    else ContextErrorText(rec->context, top, buffer);
  } else {
    StringResourceText(static_cast<uint16_t>(top), buffer, kMessageTextBytes);
  }
  // The text just built serves as input when the record has no message number; otherwise
  // MacroErrorText composes it anew from that number. The dialog's macro word is set only if the
  // text was replaced.
  if (MacroErrorText(rec->message, buffer)) ErrorDialogMacroWordSet(1);
  return 0;
}

// A non-zero message wins over the extra text. The suffix with keyword and location is added only
// in an active macro context, and then only for a saved command context or one of kLineMessages.
void MessageTextCompose(uint16_t message, int size, char* buffer, const char* extra) {
  if (size <= 0) return;
  if (message != 0) MessageText(message, buffer, size);
  else CopyCut(buffer, size, extra);
  if (!MacroContextActive()) return;
  const bool saved = SavedContextExists();
  if (!saved && !LineMessage(message)) return;
  const int used = static_cast<int>(std::strlen(buffer));
  // With less than kMacroSuffixRoom bytes left, the message goes out without its suffix.
  if (used > size - kMacroSuffixRoom) return;
  // The keyword comes from the saved context first, then from the running macro; if both give 0,
  // text 4045 stands in for the name.
  uint16_t keyword = saved ? SavedContextKeyword() : 0;
  if (keyword == 0) keyword = MacroKeywordCurrent();
  char name[64];
  MessageText(keyword != 0 ? keyword : kTextNoKeyword, name, sizeof name);
  char where[24];
  where[0] = 0;
  MacroLocationText(where, sizeof where);
  std::snprintf(buffer + used, static_cast<size_t>(size - used), " {%s} (%s)", name, where);
}

int MessageShow(uint16_t message, int stopFlag) {
  if (message == 0) return 0;
  MessageRoute(nullptr, message, stopFlag);
  return 1;
}

// Returns 1 when the error branch or the engine took the message, 0 when it went to the message
// line. The display hooks and chart view are put back first, whichever way it goes.
int MessageRoute(const char* extra, uint16_t message, int stopFlag) {
  if (g_macroErrors.stateWord & kMacStateHooksOff) RedisplayHookRestore(4);
  if (g_macroErrors.stateWord & kMacStateChartView) MacroChartViewEnd();
  if (!LineMessage(message)) {
    // The macro's error branch comes before the engine, so an out-of-memory error with undo on
    // still reaches the macro if it has set a branch.
    if (g_macroErrors.errorBranch != kNoAddress) {
      MacroErrorBranch(message, extra);
      return 1;
    }
    if (message == 3 || ((message == msg::kOutOfMemory || message == kMsgUndoFull) && UndoOnOrPending())) {
      EngineErrorFor(message, EngineCurrentNode());
      return 1;
    }
  }
  MessageLineShow(message, stopFlag, extra);
  return 0;
}

void MessageLineShow(uint16_t message, int stopFlag, const char* extra) {
  if ((message == 0 && extra == nullptr) || message == 3) return;
  MacroErrorState& s = g_macroErrors;
  s.lastMessage = message;
  // Records whether the user was already being waited for. This must happen before the wait bit is
  // set below, because MessageAcknowledgeKey uses the record to restore the earlier state.
  s.errorFlags = static_cast<uint16_t>((s.errorFlags & ~(kMacErrStopOnAck | kMacErrWaitedUser)) |
                                       (stopFlag ? kMacErrStopOnAck : 0) |
                                       ((s.stateWord & kMacDispWaitsUser) ? kMacErrWaitedUser : 0));
  // The macro reader asks this handler for its next key while the message
  // waits; the handler it replaces comes back when the key acknowledges.
  if (MacroKeyHandlerGet() != MessageAcknowledgeKey) s.savedKeyHandler = MacroKeyHandlerGet();
  // The check above matters when a second message arrives before the first is answered: without it
  // this handler would be saved as its own predecessor, and the macro's real one would be lost.
  MacroKeyHandlerSet(MessageAcknowledgeKey);
  char text[kMessageTextBytes];
  MessageTextCompose(message, sizeof text, text, extra);
  s.stateWord |= kMacDispMessageWaits | kMacDispWaitsUser;
  if ((message == msg::kOutOfMemory || message == kMsgUndoFull) && UndoOnOrPending()) UndoClear(1);
  delete[] s.textCopy;
  const size_t n = std::strlen(text) + 1;
  s.textCopy = new (std::nothrow) char[n];
  // Without memory for the copy, the out-of-memory message is shown by its number, which needs no
  // text of its own. The wait state stays set, so a key is still needed.
  if (s.textCopy == nullptr) {
    HelpContextSet(HelpTopicOfMessage(msg::kOutOfMemory));
    MessageSlotSetId(msg::kOutOfMemory, 0);
    return;
  }
  std::memcpy(s.textCopy, text, n);
  if (message == kMsgCredits && CreditsTriggerTakes(message)) return;
  const uint16_t topic = HelpTopicOfMessage(message);
  if (topic != 0) HelpContextSet(topic);
  MessageSlotSet(s.textCopy, 0, message, 0);
  EngineReadyWithPrompt();
}

void EngineReadyWithPrompt() {
  // The engine waits at its ready key map for the key that acknowledges the
  // message; its command stack stays, and with it the prompt that was being
  // answered, which the key after the acknowledgement reaches again.
  const uint16_t ready = CmdNamed(kNodeReadyKeys);
  // If the ready node isn't found, the engine stays where it is.
  if (ready != 0 && EngineCurrentNode() != ready) EngineNodeSet(ready);
}

// The key is used up: the result is 0, except after message 9317, which passes on kKeyCancel.
// Without a key nothing changes and the message keeps waiting.
uint32_t MessageAcknowledgeKey(uint32_t key) {
  // The macro reader asks without a key: the user's next one is read, and
  // until it comes the message goes on waiting.
  if (key == 0) key = NextKeyTake();
  if (key == 0) return 0;
  MacroErrorState& s = g_macroErrors;
  if (s.stateWord & kMacStateHooksOff) RedisplayHookRestore(2);
  s.stateWord = static_cast<uint16_t>(s.stateWord & ~(kMacDispMessageWaits | kMacDispWaitsUser));
  // Clearing both bits would lose a wait that was on before the message came, so it is set again
  // from the recorded flag.
  if (s.errorFlags & kMacErrWaitedUser) s.stateWord |= kMacDispWaitsUser;
  // The slot is emptied before the text it was given is freed.
  MessageSlotClear(0);
  delete[] s.textCopy;
  s.textCopy = nullptr;
  // Without the stop flag the macro goes on with its former key handler, and lastMessage is reset.
  // On the stopping path below lastMessage is kept, so MacroErrorTake can still report it.
  if (!(s.errorFlags & kMacErrStopOnAck) && s.lastMessage != kMsgWaitCancelled) {
    MacroKeyHandlerSet(s.savedKeyHandler);
    s.savedKeyHandler = nullptr;
    s.lastMessage = 0;
    return 0;
  }
  CommandCancel(kStopMacro);
  // The run this handler waited in is over: a macro started later reads
  // its keys as usual, not through a message that was already answered.
  if (MacroKeyHandlerGet() == MessageAcknowledgeKey) MacroKeyHandlerSet(nullptr);
  s.savedKeyHandler = nullptr;
  if (s.lastMessage == kMsgWaitCancelled) return kKeyCancel;
  if (FrameModeWord() != 4) SheetRedrawRequest();
  return 0;
}

int MacroErrorTrapActive() {
  return (MacroRunning() || (g_macroErrors.errorFlags & kMacErrMenuEquivalent)) && g_macroErrors.errorBranch != kNoAddress;
}

// Returns 1 only when the macro went on at its error branch. 0 covers no macro or add-in trap, a
// message already waiting, no branch set, and a branch that ended in a message of its own.
int MacroErrorRoute(uint16_t message, const char* extra) {
  MacroErrorState& s = g_macroErrors;
  if (!MacroRunning() && !(s.errorFlags & kMacErrAddinTrap)) return 0;
  if (!ClassicWindowShown()) TranscriptLineEndMark();
  // An error without a number is kept as -1, since 0 means that no error is pending.
  s.macroError = message != 0 ? static_cast<int16_t>(message) : -1;
  if (MessageWaits()) return 0;
  if (s.errorBranch == kNoAddress) {
    CommandCancel(kStopMacro);
    MacroSuspend();
    return 0;
  }
  MacroErrorBranch(message, extra);
  return MessageWaits() ? 0 : 1;
}

// Callers check that errorBranch is set before calling. The error text goes into the error cell
// first, and the macro moves only if that succeeds.
void MacroErrorBranch(uint16_t message, const char* extra) {
  MacroErrorState& s = g_macroErrors;
  if ((message == msg::kOutOfMemory || message == kMsgUndoFull) && UndoOnOrPending()) UndoClear(1);
  if (s.errorCell != kNoAddress) {
    char label[kErrorCellText + 1];
    // The leading apostrophe enters the text as a label, so it isn't read as a number or formula.
    label[0] = '\'';
    if (message != 0) MessageText(message, label + 1, kErrorCellText);
    else CopyCut(label + 1, kErrorCellText, extra);
    int failure = static_cast<int>(CellCheckProtected(s.errorCell));
    if (failure == 0 && CellEntryStore(label, s.errorCell) != 0) failure = CellEntryTakeError();
    if (failure != 0) {
      // A positive failure is itself the message number; a negative one is shown as out of memory.
      // The stop flag of 1 makes the acknowledging key cancel the macro, and the branch isn't
      // taken.
      MessageLineShow(failure > 0 ? static_cast<uint16_t>(failure) : msg::kOutOfMemory, 1, nullptr);
      return;
    }
  }
  MacroFrameUnwind(kStopMacro);
  MacroSourceClear();
  // The branch serves one error: it is copied, then both addresses are cleared before the jump. A
  // further error stops the macro unless it has set a new branch.
  const CellAddr branch = s.errorBranch;
  s.errorBranch = kNoAddress;
  s.errorCell = kNoAddress;
  MacroGoTo(branch, 0);
  s.stateWord = static_cast<uint16_t>(s.stateWord & ~kMacDispWaitsUser);
  MacroKeyHandlerSet(nullptr);
  s.savedKeyHandler = nullptr;
  MacroReaderRestart();
}

// Adds the macro suffix to an error text in place. It returns 0 and leaves the buffer alone when
// no macro, add-in trap or saved context exists, while a message waits, or when an error branch is
// set.
int MacroErrorText(uint16_t message, char* buffer) {
  const MacroErrorState& s = g_macroErrors;
  if (!(MacroRunning() || (s.errorFlags & kMacErrAddinTrap) || SavedContextExists())) return 0;
  if (MessageWaits() || s.errorBranch != kNoAddress) return 0;
  // The buffer can itself be the source text, so composing straight into it would copy a string
  // onto itself.
  char work[kMessageTextBytes];
  MessageTextCompose(message, sizeof work, work, message == 0 ? buffer : nullptr);
  std::memcpy(buffer, work, std::strlen(work) + 1);
  return 1;
}

// The last message shown wins over the recorded error. Only macroError is cleared, so a remaining
// lastMessage is returned again by the next call.
int MacroErrorTake() {
  const int answer = g_macroErrors.lastMessage != 0 ? g_macroErrors.lastMessage : g_macroErrors.macroError;
  g_macroErrors.macroError = 0;
  return answer;
}

void MacroErrorClear() { g_macroErrors.macroError = 0; }
