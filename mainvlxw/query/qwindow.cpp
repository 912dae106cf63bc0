// The data query window's dialog and menu commands: each reads its dialog's
// controls, calls the data query assistant in a fixed order, shows the
// assistant's answers, discards the undo journal where the sheet changes
// under the assistant, and records the user's action as macro text, so
// that a recorded macro replays the query through the query macro commands.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange.h"
#include "mbcs.h"
#include "menus.h"
#include "ritext.h"
#include "query.h"
#include "queryui.h"
#include "qwin_internal.h"
#include "querywin.h"
#include "selection.h"
#include "sortkeylist.h"
#include "undo.h"
#include "view.h"
#include "viewkeys.h"
#include "wincontext.h"

// Runs the data query window's actions: a dialog command arrives at QueryDialogStep, which picks a
// handler by id. QueryWindowAction and QueryFieldListAction set the mode indicator to 0, run one
// action and pass its answer and refresh request through Finish before restoring the indicator.
// Actions read controls through Send and its helpers, call the assistant by ordinal through
// QaCall, and stop at the first failing answer in most chains. QueryCriteriaApply turns a criteria
// tree into the assistant's criteria and records the macro text. The globals here and the pending
// text carry state from one command to the next.
uint16_t AssistantPendingFlag = 0;
// Set to 1 by action 623, by OutputFromPending and for the length of QueryMenuCommand.
// QueryMenuCommand sets it back to 0 at its end, whatever it was before, and so does
// QueryWindowReset.
uint16_t AssistantBusyFlag = 0;
// Set when the run or the find of field list action 0 fails. QueryRefreshIfChanged and field list
// action 12 clear it and run the query once more.
uint16_t AssistantRetryFlag = 0;
// Bit 0 is the option that QueryOptionToggle writes and QueryOptionTest reads.
uint8_t QueryOptionFlag = 0;
// The limit as text, shared between QueryCriteriaApply, which fills it, and the recording
// routines, which write it into macro text. QueryRecordCommand empties it at its end, so the text
// must have reached the assistant before that call.
char QueryLimitText[kQueryLimitTextSize] = {};

namespace {

// Assistant ordinals.
enum : int {
  kOrdListRelease = 12, kOrdItemList = 13, kOrdOptionsGet = 16, kOrdOptionsSet = 17, kOrdItemGet = 18,
  kOrdItemSet = 19, kOrdRecordCriteriaSet = 21, kOrdSortFieldFind = 70, kOrdRecordCriteria = 35,
  kOrdTableCriteria = 37, kOrdTableCriteriaB = 40, kOrdViewRefresh = 41, kOrdQueryReplace = 42,
  kOrdOutputShow = 43, kOrdTableClose = 44, kOrdTableOpen = 45, kOrdNameSet = 29, kOrdOutputName = 28,
  kOrdAfterFailure = 60, kOrdDialogOpen = 69, kOrdFieldDefine = 26, kOrdFieldText = 24, kOrdFieldRename = 27,
  kOrdFieldsToOutput = 72, kOrdFieldAddNamed = 73, kOrdQueryText = 76, kOrdExtractText = 77,
  kOrdFieldUndo = 83, kOrdFieldCount = 88, kOrdQueryRun = 90, kOrdSortKeySet = 92, kOrdSortClear = 93,
  kOrdQueryKeep = 96, kOrdQueryKept = 97, kOrdValue = 106, kOrdCall107 = 107, kOrdAllFieldsShown = 108,
  kOrdPendingState = 109, kOrdFieldState = 110, kOrdPairs = 114, kOrdUndoClears = 115, kOrdDialogDone = 116,
  kOrdQueryNew = 31, kOrdRecover = 86, kOrdFieldListState = 69,
};

// Option bits.
constexpr uint16_t kOptBusy = 0x01, kOptSortFirst = 0x08, kOptKeepQuery = 0x10, kOptLimit = 0x20,
                   kOptKeptCriteria = 0x40;
constexpr uint16_t kItemLimit = 15;
// Every option bit except kOptLimit (0x20): the options dialog has no check box for the limit, so
// its state must pass through OptionsApply untouched.
constexpr uint16_t kOptionsMask = 0xFFDF;

// Macro keywords and texts.
constexpr uint16_t kKwChoose = 3849, kKwChooseB = 3850, kKwFieldAdd = 3851, kKwRun = 3852, kKwCriteria = 3853,
                   kKwGroupCriteria = 3854, kKwOutput = 3855, kKwOption = 3860, kKwSort = 3861, kKwSortKey = 3862,
                   kKwPair = 4010;
constexpr uint16_t kTextOptionBusy = 7508, kTextOptionB = 7509, kTextOptionLimit = 7510, kTextOptionC = 7511,
                   kTextOptionSort = 7512, kTextNo = 7172, kTextYes = 7173, kTextDescending = 7668,
                   kTextAscending = 7669;
// Callers pass ids for %m (a keyword) and %i (a text), not strings. Passing a string pointer there
// would break the argument list.
constexpr char kOptionFormat[] = "{%m \"%i\";\"%i\"}";

// Dialog-manager and control messages.
constexpr uint16_t kMsgSetText = 12, kMsgGetText = 13, kMsgTextLength = 14, kMsgSetValue = 2080,
                   kMsgGetValue = 2081, kMsgTextOf = 2041;

// Blocks.
constexpr int kSubText = 176, kRowText = 688, kPendingText = 512, kClipText = 3072, kListBytes = 3072,
              kFieldListBytes = 1028, kPairBytes = 2052, kCriteriaText = 512;
// The two bounds are used differently: a field text must stay below 47 bytes, so 46 is the longest
// accepted, while a name may have 15 characters.
constexpr int kFieldTextMax = 47, kNameTextMax = 15;
// The most fields that one recorded extract or run command lists. WithFieldsCut records the rest
// as separate commands.
constexpr int kExtractFieldsMax = 10, kRunFieldsMax = 15;
constexpr uint16_t kEndOfEntry = 6162;
// Distinct from kQwOutOfMemory: Finish hands this one to SetError, whereas positive codes above 1
// go to SetErrorMessage.
constexpr int kOutOfMemory = -1;

char* g_pendingText = nullptr;   // the window's pending-text slot (actions 626 and 745)

HWND Owner(const DlgCommandArgs* a) { return a != nullptr && a->dialog != nullptr ? a->dialog->window : 0; }
int Literal(const DlgCommandArgs* a, int n) { return DlgArgLiteral(a, n); }
DlgControl* Control(const DlgCommandArgs* a, int n) { return DlgArgControl(a, n); }
// A control that is missing answers 0 and receives nothing. Callers rely on this: a count is then
// 0, a check box is off and a text buffer keeps what it held.
int32_t Send(const DlgCommandArgs* a, DlgControl* c, uint16_t message, uint16_t w = 0, LPARAM l = 0) {
  return c != nullptr ? DlgSend(c, Owner(a), message, 0, w, l) : 0;
}
// Leaves a terminated string in every case: empty when the argument has no text, cut at size - 1
// when it fills the buffer. The size must be at least 1.
void TextOf(const DlgCommandArgs* a, int n, char* buffer, int size) {
  buffer[0] = '\0';
  if (DlgArgText(a, n, buffer, size) < 0) buffer[0] = '\0';
  buffer[size - 1] = '\0';
}
// The buffer is emptied first because Send does nothing for a missing control, and the caller
// would otherwise read old contents.
void ValueOf(const DlgCommandArgs* a, DlgControl* c, char* buffer, uint16_t size) {
  buffer[0] = '\0';
  DlgValueBlock block = {nullptr, 0, buffer, size};
  Send(a, c, kMsgGetValue, 0, reinterpret_cast<LPARAM>(&block));
  buffer[size - 1] = '\0';
}
void ValueSet(const DlgCommandArgs* a, DlgControl* c, char* text) {
  // The size counts the closing null: a text of 6 characters is passed as 7 bytes.
  DlgValueBlock block = {nullptr, 0, text, static_cast<uint16_t>(std::strlen(text) + 1)};
  Send(a, c, kMsgSetValue, 0, reinterpret_cast<LPARAM>(&block));
}
bool Checked(const DlgCommandArgs* a, DlgControl* c) { return Send(a, c, BM_GETCHECK) != 0; }

// Zeroes the word before the call, so that a missing ordinal leaves 0 and not an undefined value.
// Several callers ignore the answer and use the word as it stands.
uint16_t OptionsGet(uint16_t* flags) {
  uint16_t mask = 0;
  *flags = 0;
  return QaCall(kOrdOptionsGet, flags, &mask);
}
// The mask selects the bits to change and flags gives their new values: (0, kOptBusy) clears that
// one bit, and (old, 0xFFFF) puts a whole saved word back.
uint16_t OptionsSet(uint16_t flags, uint16_t mask) { return QaCall(kOrdOptionsSet, flags, mask); }
uint16_t ViewRefresh(uint16_t mark) { return QaCall(kOrdViewRefresh, mark); }
// A cancel counts as success for the steps that follow, but it is still the caller's answer;
// Finish turns it into 0 at the end.
bool Success(uint16_t r) { return r == 0 || r == kQwCancelled; }

// Undo's journal goes where the assistant changes the sheet itself.
void UndoDiscard() { UndoDiscardKeepState(); }

bool RecorderQuiet() { return RecorderFlagsGet() == 0 && ReadyOrRunningTest() == 0; }

// The guard of the actions that change the query: from a macro, the
// assistant says whether undo goes; an option that may not be on during a
// query state is refused or cleared.
int MacroRunGuard(bool undoOff, uint16_t* savedUndo) {
  // On a macro run the undo state is switched to 0 when undoOff is set, and the former state is
  // left in savedUndo. The caller must give it back with UndoStateExchange once its work is done.
  // Outside a macro nothing is saved, undo is just cleared, and the options are not looked at.
  if (CommandRunTarget() != 0) {
    // A missing ordinal answers kQwMissing, which is not 0, so undo is discarded in that case too.
    if (QaCall(kOrdUndoClears) != 0) UndoDiscard();
    if (undoOff) *savedUndo = UndoStateExchange(0);
    uint16_t options = 0;
    if (uint16_t r = OptionsGet(&options)) return r;
    if (options & kOptBusy) {
      if (g_query.modifyExtractActive) return kQwOptionBusy;
      OptionsSet(0, kOptBusy);
    }
  } else if (undoOff) {
    UndoClearIfOn(0);
  }
  return 0;
}

// A text in the program's character set.
void ToProgram(const char* text, char* out, uint16_t size) {
  // When the conversion fails, the last byte is set to null so that the buffer can still be read
  // as a string.
  if (!TextAnsiToMbcs(text, out, size)) out[size - 1] = '\0';
}

// The assistant's list block: far text pointers ended by null.
struct AssistantList {
  std::unique_ptr<char*[]> block;
  uint16_t bytes;
  // One slot more than the size given to the assistant, all null: with 8-byte pointers 3072 bytes
  // make 384 slots plus one, so a full list still ends in null. The allocation can fail without an
  // exception, and users of the list must test block first.
  explicit AssistantList(uint16_t size) : block(new (std::nothrow) char*[size / sizeof(char*) + 1]()), bytes(size) {}
  // The texts belong to the assistant and go back through its release call; the array itself is
  // freed here. A list whose first slot is null holds nothing to give back.
  ~AssistantList() {
    if (block && block[0] != nullptr) QaCall(kOrdListRelease, block.get());
  }
  char** get() { return block.get(); }
  // Stops at the first null or at the size told to the assistant, and answers 0 when the block
  // could not be allocated.
  int count() const {
    int n = 0;
    if (block)
      while (n < int(bytes / sizeof(char*)) && block[n] != nullptr) ++n;
    return n;
  }
};

// --- the actions ---------------------------------------------------------------

int DialogOpened(const DlgCommandArgs* a) {
  // Outside a macro run undo is always discarded, and for the listed dialogs the assistant must
  // agree first: its failure is returned and the dialog's further setup is skipped. On a macro run
  // only the assistant's answer decides about undo.
  const int dialog = Literal(a, 1);
  if (CommandRunTarget() == 0) {
    UndoDiscard();
    if (dialog == 663 || dialog == 664 || dialog == 665 || dialog == 666 || dialog == 667 || dialog == 672)
      if (uint16_t r = QaCall(kOrdDialogOpen, static_cast<void*>(nullptr), uint16_t(0), uint16_t(0), uint16_t(0)))
        return r;
  } else if (QaCall(kOrdUndoClears) != 0) {
    UndoDiscard();
  }
  if (dialog == 672) {
    uint16_t word = 0;
    // The flag keeps just whether the call answered something other than 0; the word it fills is
    // not used.
    AssistantPendingFlag = QaCall(kOrdPendingState, uint16_t(0), &word, uint16_t(1)) != 0 ? 1 : 0;
  }
  return 0;
}

// Argument 1 picks the step and arguments 2 and 3 are its controls or texts. Both buffers are
// allocated before the switch, so a lack of memory stops even the steps that do not need them. An
// unknown step answers 0.
int SubCommand(const DlgCommandArgs* a, bool* refresh) {
  std::unique_ptr<char[]> first(new (std::nothrow) char[kSubText]()), second(new (std::nothrow) char[kSubText]());
  if (!first || !second) return kQwOutOfMemory;
  DlgControl* controlA = Control(a, 2);
  DlgControl* controlB = Control(a, 3);
  switch (Literal(a, 1)) {
    case 0: return QaCall(kOrdTableClose, uint16_t(0));
    case 1: return QaCall(kOrdTableOpen);
    case 2:
      TextOf(a, 2, first.get(), kSubText);
      return QaCall(kOrdNameSet, static_cast<const char*>(first.get()));
    case 3: {
      ValueOf(a, controlA, first.get(), kSubText);
      uint16_t r = QaCall(kOrdExtractText, static_cast<const char*>(first.get()));
      // The extract text must be accepted before the view is refreshed, the output shown or
      // anything recorded.
      if (r != 0) return r;
      r = ViewRefresh(1);
      if (r == 0) *refresh = true;
      if (Success(r)) {
        // The output is shown after a cancelled refresh as well. The cancel then stays the answer,
        // and the answer of this call counts only when the refresh gave 0.
        const uint16_t shown = QaCall(kOrdOutputShow, uint16_t(1));
        if (r == 0) r = shown;
      }
      if (RecorderQuiet()) {
        // The recorded source is the text of the second control, and the target is the value
        // already read from the first one.
        Send(a, controlB, kMsgGetText, kSubText, reinterpret_cast<LPARAM>(second.get()));
        second[kSubText - 1] = '\0';
        QueryRecordExtract(second.get(), first.get());
      }
      return r;
    }
    case 4:
      TextOf(a, 2, first.get(), kSubText);
      if (UndoState() == 3) UndoStateExchange(2);
      return QaCall(kOrdQueryText, static_cast<const char*>(first.get()), uint16_t(1));
    case 5: {
      // The dialog's current control takes the text kept in A.
      WindowContext* context = controlA != nullptr ? DlgContextOf(controlA) : nullptr;
      DlgControl* current = context != nullptr ? context->currentElement : nullptr;
      if (current == nullptr || current->state == 1) return 0;
      TextOf(a, 2, first.get(), kSubText);
      Send(a, current, kMsgSetText, 0, reinterpret_cast<LPARAM>(first.get()));
      return 0;
    }
    default: return 0;
  }
}

// Replaces any text still waiting and keeps the new one until OutputFromPending takes it or
// QueryWindowReset frees it. An empty text leaves the slot null and is refused before the dialogs
// are hidden. The slot is allocated by calloc, so it must be released with free.
int PendingTextTake(const DlgCommandArgs* a) {
  std::free(g_pendingText);
  g_pendingText = static_cast<char*>(std::calloc(kPendingText, 1));
  if (g_pendingText == nullptr) return kQwOutOfMemory;
  TextOf(a, 1, g_pendingText, kPendingText);
  if (g_pendingText[0] == '\0') {
    std::free(g_pendingText);
    g_pendingText = nullptr;
    return kQwNoText;
  }
  // The dialogs step aside so that the user can point in the sheet.
  ModelessHideAll();
  return 0;
}

int SortRows(const DlgCommandArgs* a, bool* refresh) {
  const int n = Literal(a, 1);
  DlgControl* rows = Control(a, 2);
  if (n == 0) return QaCall(kOrdSortClear);
  int count = Send(a, rows, LB_GETCOUNT);
  // Mode 2 leaves the last row of the list out: of 4 rows, rows 0 to 2 become keys 1 to 3.
  if (n == 2) --count;
  for (int i = 0; i < count; ++i) {
    // The row reader of the sort-key list: number, field and order.
    int number = 0, ascending = 0;
    char key[kKeyRowKeyMax] = {}, field[kRowText] = {};
    if (KeyRowParse(rows, i, &number, key, &ascending) != 0) return kQwRefused;
    ToProgram(key, field, kRowText);
    uint32_t handle = 0;
    // Each key needs the field's handle, looked up by name in the program's character set. If the
    // look-up or the setting of a key fails, all keys are cleared, so that the query is not left
    // sorted by the first few of them.
    if (uint16_t r = QaCall(kOrdSortFieldFind, static_cast<const char*>(field), &handle)) {
      QaCall(kOrdSortClear);
      return r;
    }
    const char direction[2] = {ascending ? 'A' : 'D', '\0'};
    if (uint16_t r = QaCall(kOrdSortKeySet, handle, static_cast<const char*>(direction), uint16_t(i + 1))) {
      QaCall(kOrdSortClear);
      return r;
    }
    RecordMacro("{%m %d;\"%s\";\"%i\"}", 0, kKwSortKey, i + 1, field, ascending ? kTextAscending : kTextDescending);
  }
  const uint16_t r = ViewRefresh(1);
  if (r == 0) *refresh = true;
  RecordMacro("{%m}", 0, kKwSort);
  return r;
}

// A chain in which each step runs only while r is 0: length check, definition, view refresh. The
// refresh request is raised only when all of them succeed.
int FieldDefine(const DlgCommandArgs* a, bool* refresh) {
  uint16_t undo = 0;
  if (int r = MacroRunGuard(true, &undo)) return r;
  char name[kRowText] = {}, text[kRowText] = {}, converted[kRowText] = {};
  ValueOf(a, Control(a, 2), name, kRowText);
  TextOf(a, 3, text, kRowText);
  ToProgram(text, converted, kRowText);
  int r = 0;
  // The length is measured after the conversion, since that is the text the assistant receives and
  // its byte count can differ from the typed one.
  if (std::strlen(converted) >= size_t(kFieldTextMax)) r = kQwTextTooLong;
  if (r == 0) r = QaCall(kOrdFieldDefine, uint16_t(Literal(a, 1)), static_cast<const char*>(name),
                         static_cast<const char*>(converted));
  if (r == 0) r = ViewRefresh(0);
  if (r == 0) *refresh = true;
  // Reached after a failure as well as a success, so that a macro run gets its undo state back
  // either way.
  if (CommandRunTarget() != 0) UndoStateExchange(undo);
  return r;
}

int FieldText(const DlgCommandArgs* a) {
  uint16_t undo = 0;
  if (int r = MacroRunGuard(false, &undo)) return r;
  // A text of 511 characters just fits the buffer with its null; a longer one is refused here,
  // because reading it would silently cut it.
  if (Send(a, Control(a, 1), kMsgTextLength) >= kPendingText) return kQwTextTooLong;
  char text[kPendingText] = {}, field[kRowText] = {}, converted[kRowText] = {};
  ValueOf(a, Control(a, 1), text, kPendingText);
  TextOf(a, 2, field, kRowText);
  ToProgram(field, converted, kRowText);
  return QaCall(kOrdFieldText, static_cast<const char*>(text), static_cast<const char*>(converted));
}

int FieldRename(const DlgCommandArgs* a) {
  uint16_t undo = 0;
  if (int r = MacroRunGuard(true, &undo)) return r;
  const int32_t length = Send(a, Control(a, 1), kMsgTextLength);
  int r = 0;
  // Checked by length before the value is read: the name buffer holds 15 characters and a null.
  // The answer is kept in r and not returned at once, because the undo state still has to be
  // restored below.
  if (length < 1 || length > kNameTextMax) r = kQwTextLength;
  char name[kNameTextMax + 1] = {};
  if (r == 0) {
    ValueOf(a, Control(a, 1), name, sizeof name);
    const int32_t selection = Send(a, Control(a, 2), LB_GETCURSEL);
    r = QaCall(kOrdFieldRename, static_cast<int16_t>(selection), static_cast<const char*>(name));
  }
  if (CommandRunTarget() != 0) UndoStateExchange(undo);
  return r;
}

int QueryTextCopy(const DlgCommandArgs* a) {
  uint16_t undo = 0;
  if (int r = MacroRunGuard(false, &undo)) return r;
  std::unique_ptr<char[]> text(new (std::nothrow) char[kClipText]());
  if (!text) return kQwOutOfMemory;
  Send(a, Control(a, 1), kMsgGetText, kClipText, reinterpret_cast<LPARAM>(text.get()));
  text[kClipText - 1] = '\0';
  const int r = ClipPutText(text.get(), static_cast<uint32_t>(std::strlen(text.get())));
  // ClipPutText answers 1 where this command answers 0, so that value is translated; other answers
  // are passed on.
  return r == 1 ? 0 : r;
}

int OptionsApply(const DlgCommandArgs* a) {
  UndoClearIfOn(0);
  uint16_t flags = 0, mask = 0;
  // Controls 2 to 5 map to option bits 0 to 3 in order. With the first and the last box checked,
  // flags is 0x01 | 0x08 = 0x09.
  if (Literal(a, 1) == 670) {
    for (int i = 0; i < 4; ++i)
      if (Checked(a, Control(a, 2 + i))) flags |= uint16_t(1u << i);
    mask = kOptionsMask;
  }
  uint16_t old = 0;
  if (uint16_t r = OptionsGet(&old)) return r;
  if (uint16_t r = OptionsSet(flags, mask)) {
    // A failed change may have been made in part, so the whole former word is written back with a
    // full mask.
    OptionsSet(old, 0xFFFF);
    return r;
  }
  const uint16_t texts[4] = {kTextOptionBusy, kTextOptionB, kTextOptionC, kTextOptionSort};
  for (int i = 0; i < 4; ++i)
    RecordMacro(kOptionFormat, 0, kKwOption, texts[i], (flags & (1u << i)) ? kTextYes : kTextNo);
  if (flags & kOptBusy) ShowErrorWithText(kQwOptionBusy, nullptr, 0);
  return 0;
}

int QueryTextApply(const DlgCommandArgs* a, bool* refresh) {
  char text[kSubText] = {};
  uint16_t undo = 0;
  if (int r = MacroRunGuard(true, &undo)) return r;
  TextOf(a, 1, text, kSubText);
  int r = QaCall(kOrdQueryText, static_cast<const char*>(text), uint16_t(1));
  if (r == 0) r = ViewRefresh(1);
  if (r == 0) *refresh = true;
  if (CommandRunTarget() != 0) UndoStateExchange(undo);
  return r;
}

int TableMapping(const DlgCommandArgs* a, bool* refresh) {
  const int mode = Literal(a, 1);
  if (mode == 1) return 0;
  UndoClearIfOn(0);
  int r = 0;
  if (mode == 2) {
    r = QaCall(kOrdQueryRun);
    if (r == 0) *refresh = true;
  } else {
    // Moving the criteria of one table to another is the mapping dialog's
    // work, which this window does not offer yet.
    r = kQwMissing;
  }
  if (r != kQwMappingField && r != kQwMappingUsed) QaCall(kOrdAfterFailure);
  return r;
}

// All or nothing: the fields are added one by one by their item data, and the handles that went
// through are remembered in done. No selection, or a failed count, is a success with nothing to
// do.
int FieldsToOutput(const DlgCommandArgs* a) {
  DlgControl* list = Control(a, 1);
  const uint16_t word = static_cast<uint16_t>(Literal(a, 2));
  const int32_t selected = Send(a, list, LB_GETSELCOUNT);
  if (selected <= 0) return 0;
  std::vector<int16_t> items(size_t(selected), 0);
  Send(a, list, LB_GETSELITEMS, static_cast<uint16_t>(selected), reinterpret_cast<LPARAM>(items.data()));
  std::vector<uint32_t> done;
  for (int16_t item : items) {
    const uint32_t data = static_cast<uint32_t>(Send(a, list, LB_GETITEMDATA, static_cast<uint16_t>(item)));
    if (uint16_t r = QaCall(kOrdFieldsToOutput, data, word)) {
      // Undone in reverse order, the last one added first; the failure that caused it stays the
      // answer.
      for (auto it = done.rbegin(); it != done.rend(); ++it) QaCall(kOrdFieldUndo, *it, uint16_t(0));
      return r;
    }
    done.push_back(data);
  }
  return 0;
}

// The value is read one byte into the buffer, so that a '+' can be put in front without moving the
// text: "A1" becomes "+A1", while "+A1" is passed as it is.
int FieldAdd(const DlgCommandArgs* a) {
  char first[kRowText + 1] = {}, second[kRowText] = {};
  ValueOf(a, Control(a, 1), first + 1, kRowText);
  ValueOf(a, Control(a, 2), second, kRowText);
  const char* name = first + 1;
  if (first[1] != '+') {
    first[0] = '+';
    name = first;
  }
  return QaCall(kOrdFieldAddNamed, name, static_cast<const char*>(second), uint16_t(Literal(a, 3)));
}

// Second half of PendingTextTake: takes the waiting text, frees the slot and fills the dialog's
// controls. Without a waiting text nothing is changed in the dialog.
int OutputFromPending(const DlgCommandArgs* a) {
  if (g_pendingText == nullptr || g_pendingText[0] == '\0') {
    std::free(g_pendingText);
    g_pendingText = nullptr;
    return kQwNoText;
  }
  // The last cell of a sheet with 256 columns and 8192 rows. A local array, because ValueSet takes
  // a writable buffer.
  char range[] = "IV8192";
  ValueSet(a, Control(a, 1), range);
  // Copied before the slot is freed; everything below works on the copy.
  std::string text = g_pendingText;
  std::free(g_pendingText);
  g_pendingText = nullptr;
  // The text up to its first end of entry; without anything after it the
  // assistant's output name follows.
  char end[3] = {};
  std::snprintf(end, sizeof end, "%c", static_cast<char>(kEndOfEntry & 0xFF));
  // The text is not cut at the mark. The output name is appended when there is no mark or when the
  // mark is the last character: in a text of 3 characters with the mark at index 2, 2 + 1 >= 3
  // holds. With anything after the mark the text is used unchanged.
  const size_t stop = text.find(end[0]);
  if (stop == std::string::npos || stop + 1 >= text.size()) {
    char output[kPendingText] = {};
    if (QaCall(kOrdOutputName, static_cast<char*>(output)) == 0) text += output;
  }
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  ValueSet(a, Control(a, 2), copy.data());
  int r = 0;
  if (Checked(a, Control(a, 3))) {
    ValueSet(a, Control(a, 4), copy.data());
    // An answer of 1 is not a failure: Finish and QueryDialogStep both treat only codes above 1 as
    // errors, so it reaches the caller.
    r = 1;
  }
  AssistantBusyFlag = 1;
  return r;
}

// Argument 0 is the action number. An action not listed answers 0 and so counts as done.
int Action(DlgCommandArgs* a, bool* refresh) {
  const int action = Literal(a, 0);
  switch (action) {
    case 507: return DialogOpened(a);
    case 618: return SubCommand(a, refresh);
    case 623: AssistantBusyFlag = 1; return 0;
    case 626: return PendingTextTake(a);
    case 619: case 620: case 663: case 674:
      return QueryCriteriaApply(a, static_cast<uint16_t>(action), static_cast<uint16_t>(Literal(a, 1)), refresh);
    case 665: return SortRows(a, refresh);
    case 666: return FieldDefine(a, refresh);
    case 667: return FieldText(a);
    case 668: return FieldRename(a);
    case 669: return QueryTextCopy(a);
    case 670: return OptionsApply(a);
    case 671: return QueryTextApply(a, refresh);
    case 672: return TableMapping(a, refresh);
    case 733: return FieldsToOutput(a);
    case 743: return FieldAdd(a);
    case 745: return OutputFromPending(a);
    default: return 0;
  }
}

// The end of a command of the window: the range list rebuilt, a cancel
// taken as success, any other failure reported.
int Finish(int r, bool refresh) {
  // Done before the answer is looked at, since an action can raise the request and still end in a
  // cancel or a failure.
  if (refresh) RangeListFree(DialogKeptSelection());
  if (r == kOutOfMemory) {
    SetError(-1);
    return r;
  }
  if (r == kQwCancelled) return 0;
  if (r > 1) SetErrorMessage(static_cast<uint16_t>(r), nullptr);
  return r;
}

// The output field list and the pairs of the extract and run commands.
struct OutputFields {
  // Owns the list from the assistant, so the texts last as long as this object. The macro
  // recording reads them in place.
  AssistantList list{kFieldListBytes};
  bool whole = true;
  int count = 0;
};
// Finds out whether the output has all fields, in which case commands are recorded without a field
// list. Both tests must hold: as many fields listed as there are in total, and the assistant's
// word that all are shown. With 5 of 8 fields the second question is not even asked and whole
// becomes false.
void OutputFieldsGet(OutputFields* f) {
  if (!f->list.block) return;
  // This is ordinal 69, the same entry that DialogOpened calls with a null list and that fills the
  // field list box under the name kOrdFieldLists; the arguments make the difference.
  QaCall(kOrdFieldListState, f->list.get(), uint16_t(kFieldListBytes), uint16_t(0), uint16_t(1));
  f->count = f->list.count();
  uint16_t total = 0;
  QaCall(kOrdFieldCount, &total);
  uint8_t all = 0;
  if (f->count == total) QaCall(kOrdAllFieldsShown, &all);
  f->whole = f->count == total && all != 0;
}
// Records one field-add command for each field from position from on; nothing when the list is
// shorter.
void FieldsAfter(OutputFields* f, int from) {
  for (int i = from; i < f->count; ++i) RecordMacro("{%m \"%s\"}", 0, kKwFieldAdd, f->list.get()[i]);
}
void PairsRecord() {
  AssistantList pairs(kPairBytes);
  if (!pairs.block || QaCall(kOrdPairs, pairs.get(), uint16_t(kPairBytes)) != 0) return;
  // Pairs lie in neighbouring slots, 0 with 1, 2 with 3. The bound is on the second slot of a
  // pair, so that a full block is not read past its end, and a last text without a partner is not
  // recorded.
  const int room = kPairBytes / int(sizeof(char*));
  for (int i = 0; i + 1 < room && pairs.get()[i + 1] != nullptr; i += 2)
    RecordMacro("{%m \"%s\";\"%s\"}", 0, kKwPair, pairs.get()[i], pairs.get()[i + 1]);
}

// The fields of a command, cut to `max`: the pointer after the last is
// nulled and put back afterwards.
template <typename F>
void WithFieldsCut(OutputFields* f, int max, F&& record) {
  char** list = f->list.get();
  char* kept = nullptr;
  // A whole output is passed uncut, because the command recorded for it names no fields.
  if (f->whole) {
    record(static_cast<const char* const*>(list));
    return;
  }
  // With 12 fields and max 10, slot 10 is nulled, so the command lists fields 0 to 9. The slot is
  // then put back and fields 10 and 11 are recorded singly. Putting it back first matters:
  // FieldsAfter starts at that very slot.
  if (f->count > max) {
    kept = list[max];
    list[max] = nullptr;
  }
  record(static_cast<const char* const*>(list));
  if (f->count > max) list[max] = kept;
  FieldsAfter(f, max);
}

}  // namespace

// --- the shared steps -----------------------------------------------------------

int QueryCriteriaApply(DlgCommandArgs* a, uint16_t action, uint16_t flags, bool* refresh) {
  // Argument 2 is the control that owns the criteria tree. Bit 0 of flags suppresses the macro
  // text, and bit 1 makes action 663 refresh the view; for action 674 any value but 0 means that
  // the query is kept beforehand. With flags 0x4000 a failure does not release the new criteria.
  DlgControl* control = Control(a, 2);
  uint32_t treeHandle = 0;
  Send(a, control, 2133, 0, reinterpret_cast<LPARAM>(&treeHandle));
  if (treeHandle == 0) return kQwRefused;
  // From here on each way out must set the mode back to kTreeIdle, as the two returns below do.
  CritCall(kCrTreeMode, treeHandle, kTreeConverting);
  if (action == 663 && (flags & 2)) UndoClearIfOn(0);
  uint16_t options = 0;
  // This is the option word as it was before the apply. Later decisions use this copy on purpose,
  // since the calls below change the assistant's own word.
  OptionsGet(&options);
  uint32_t previous = 0, second = 0;
  const bool keeping = action == 674 && flags != 0;
  // Action 674 with a query already kept fetches that one; second receives the record criteria now
  // in force, which are released after a success.
  if (keeping && (options & kOptKeptCriteria)) {
    uint16_t keptOptions = 0;
    QaCall(kOrdQueryKept, &previous, &keptOptions, static_cast<char*>(QueryLimitText));
    QaCall(kOrdRecordCriteria, &second);
  } else if ((keeping && (options & kOptKeepQuery)) || (action != 674 && !(options & kOptLimit))) {
    // Limit, criteria and options are handed to the assistant together before anything changes.
    // The failure branch at the end fetches them again through kOrdQueryKept.
    QaCall(kOrdItemGet, kItemLimit, int16_t(-1), static_cast<char*>(QueryLimitText), uint16_t(kQueryLimitTextSize));
    QaCall(kOrdRecordCriteria, &previous);
    QaCall(kOrdQueryKeep, previous, options, static_cast<const char*>(QueryLimitText));
  }
  // The tree becomes the assistant's criteria.
  uint32_t criteria = 0;
  // The tree must be written out before it can be converted. A failure of either call is answered
  // as lack of memory, after the tree is back in idle mode.
  int r = CritCall(kCrTreeWriteOut, treeHandle);
  if (r == 0) r = CritCall(kCrTreeToCriteria, treeHandle, &criteria);
  if (r != 0) {
    CritCall(kCrTreeMode, treeHandle, kTreeIdle);
    return kQwOutOfMemory;
  }
  char text[kCriteriaText] = {};
  r = CriteriaValuesCompile(treeHandle);
  if (r == 0) {
    // The compiled values reach the criteria through a second write-out.
    CritCall(kCrCriteriaFree, &criteria);
    r = CritCall(kCrTreeToCriteria, treeHandle, &criteria);
  }
  if (r == 0) r = CritCall(kCrTreeAttach, treeHandle, criteria);
  if (r == 0) {
    // Must be set before the next call: kind 3 of CriteriaText stands for the criteria made
    // current here.
    g_queryCurrentCriteria = criteria;
    r = CriteriaText(text, kCriteriaText, 3, 0);
  }
  char field[kSubText] = {};
  // The answer 8194 is let through like a success and set to 0; any other failure goes straight to
  // the restoring part.
  if (r == 0 || r == 8194) {
    r = 0;
    if (action == 619) r = QaCall(kOrdTableCriteria, criteria);
    else if (action == 620) r = QaCall(kOrdTableCriteriaB, criteria);
    else {
      // The dialog's limit is read only if neither a limit nor kept criteria were on at the start.
      // A refused limit leaves QueryLimitText as it was, because the copy is made only after
      // success.
      if (!(options & (kOptKeptCriteria | kOptLimit))) {
        const bool limited = Checked(a, Control(a, 3));
        OptionsSet(limited ? kOptLimit : 0, kOptLimit);
        char limit[kQueryLimitTextSize] = {};
        Send(a, Control(a, 4), kMsgGetText, kQueryLimitTextSize, reinterpret_cast<LPARAM>(limit));
        limit[kQueryLimitTextSize - 1] = '\0';
        // An empty limit field is refused only where a limit is asked for.
        if (limit[0] == '\0') r = limited ? kQwNoText : 0;
        else r = QaCall(kOrdItemSet, kItemLimit, static_cast<const char*>(limit), uint16_t(0));
        if (r == 0) std::memcpy(QueryLimitText, limit, sizeof limit);
      }
      uint16_t now = 0;
      OptionsGet(&now);
      if (r == 0) r = OptionsSet(now, 0xFFFF);
      if (r == 0 && QueryLimitText[0] != '\0')
        r = QaCall(kOrdItemSet, kItemLimit, static_cast<const char*>(QueryLimitText), uint16_t(0));
      if (r == 0) r = QaCall(kOrdRecordCriteriaSet, criteria);
      // The view is refreshed only after the new criteria are in place, for action 674 always and
      // for 663 on request.
      if (r == 0 && (action == 674 || (flags & 2))) {
        r = ViewRefresh(action == 674 ? 1 : 0);
        if (r == 0) *refresh = true;
      }
    }
    // Recorded only after the assistant has accepted everything, so a refused query leaves no
    // macro text. The table name is needed by the two table commands only.
    if (r == 0 && action != 674 && !(flags & 1)) {
      if (action == 619 || action == 620) TextOf(a, 3, field, kSubText);
      QueryRecordCommand(action, text, field);
    }
  }
  if (r != 0) {
    // The tree gets its values back as they were before CriteriaValuesCompile, so that the user
    // can go on editing the same entry.
    CriteriaValuesRestore(treeHandle, 0);
    if (action != 674 && flags != 0x4000) {
      CriteriaRelease(criteria);
      if (action == 663) {
        uint32_t kept = 0;
        uint16_t keptOptions = 0;
        char limit[kQueryLimitTextSize] = {};
        // Puts the kept query back in full: criteria, option word and limit, then a refresh so
        // that the sheet shows it again. An empty limit is not set.
        QaCall(kOrdQueryKept, &kept, &keptOptions, static_cast<char*>(limit));
        QaCall(kOrdRecordCriteriaSet, kept);
        OptionsSet(keptOptions, 0xFFFF);
        if (limit[0] != '\0') QaCall(kOrdItemSet, kItemLimit, static_cast<const char*>(limit), uint16_t(0));
        ViewRefresh(1);
      } else if (action == 619 || action == 620) {
        QaCall(kOrdRecordCriteriaSet, uint32_t(0));
      }
    }
  } else if (action == 674) {
    CriteriaValuesRestore(treeHandle, 0);
    if (options & kOptKeptCriteria) CriteriaRelease(second);
  } else {
    CriteriaTreeReset(treeHandle, 0, 0);
    if ((options & kOptLimit) && previous != 0 && previous != criteria) CriteriaRelease(previous);
  }
  CritCall(kCrTreeMode, treeHandle, kTreeIdle);
  return r;
}

// Writes the macro command for one apply; without criteria the command is recorded without that
// argument. An action without a case records nothing, but the limit text is emptied all the same.
void QueryRecordCommand(uint16_t action, const char* criteria, const char* field) {
  const bool empty = criteria == nullptr || criteria[0] == '\0';
  switch (action) {
    case 619: case 620: {
      const uint16_t keyword = action == 619 ? kKwChoose : kKwChooseB;
      if (empty) RecordMacro("{%m %s}", 0, keyword, field);
      else RecordMacro("{%m %s;\"%s\"}", 0, keyword, field, criteria);
      break;
    }
    case 663: {
      uint16_t options = 0;
      OptionsGet(&options);
      // The sort option is recorded as off before the criteria and as on again at the end, so a
      // replay sets criteria and limit with it off and finishes in the same state.
      if (options & kOptSortFirst) RecordMacro(kOptionFormat, 0, kKwOption, kTextOptionSort, kTextNo);
      if (empty) RecordMacro("{%m}", 0, kKwCriteria);
      else RecordMacro("{%m \"%s\"}", 0, kKwCriteria, criteria);
      if (options & kOptLimit)
        RecordMacro("{%m \"%i\";\"%i\";%s}", 0, kKwOption, kTextOptionLimit, kTextYes, QueryLimitText);
      else
        RecordMacro(kOptionFormat, 0, kKwOption, kTextOptionLimit, kTextNo);
      if (options & kOptSortFirst) RecordMacro(kOptionFormat, 0, kKwOption, kTextOptionSort, kTextYes);
      break;
    }
    case 672:
      if (empty) RecordMacro("{%m}", 0, kKwGroupCriteria);
      else RecordMacro("{%m \"%s\"}", 0, kKwGroupCriteria, criteria);
      break;
    default: break;
  }
  QueryLimitText[0] = '\0';
}

// Records the extract command with as many arguments as the query needs, then the field pairs. The
// criteria are asked for afresh as the record criteria, and without memory for the field list
// nothing is recorded.
void QueryRecordExtract(const char* source, const char* target) {
  char criteria[kCriteriaText] = {};
  CriteriaText(criteria, kCriteriaText, 2, 0);
  OutputFields f;
  if (!f.list.block) return;
  OutputFieldsGet(&f);
  uint16_t options = 0;
  OptionsGet(&options);
  // Bit 0 stands for criteria, bit 1 for a limit, bit 2 for a field list. Arguments go by
  // position: source, target, criteria, an empty one, limit, list. Skipped ones keep their
  // semicolons: flags 6, limit and list without criteria, gives source;target;;;limit;list.
  const int flags = (criteria[0] ? 1 : 0) | ((options & kOptLimit) ? 2 : 0) | (f.whole ? 0 : 4);
  WithFieldsCut(&f, kExtractFieldsMax, [&](const char* const* list) {
    switch (flags) {
      case 0: RecordMacro("{%m %s;%s}", 0, kKwOutput, source, target); break;
      case 1: RecordMacro("{%m %s;%s;\"%s\"}", 0, kKwOutput, source, target, criteria); break;
      case 2: RecordMacro("{%m %s;%s;;;%s}", 0, kKwOutput, source, target, QueryLimitText); break;
      case 3: RecordMacro("{%m %s;%s;\"%s\";;%s}", 0, kKwOutput, source, target, criteria, QueryLimitText); break;
      case 4: RecordMacro("{%m %s;%s;;;;%q}", 0, kKwOutput, source, target, list); break;
      case 5: RecordMacro("{%m %s;%s;\"%s\";;;%q}", 0, kKwOutput, source, target, criteria, list); break;
      case 6: RecordMacro("{%m %s;%s;;;%s;%q}", 0, kKwOutput, source, target, QueryLimitText, list); break;
      default:
        RecordMacro("{%m %s;%s;\"%s\";;%s;%q}", 0, kKwOutput, source, target, criteria, QueryLimitText, list);
        break;
    }
  });
  PairsRecord();
}

// Records the run command, with up to 15 fields in the command itself when the output is not
// whole, and the field pairs after it.
void QueryRecordFields() {
  OutputFields f;
  if (!f.list.block) return;
  OutputFieldsGet(&f);
  if (f.whole) {
    RecordMacro("{%m}", 0, kKwRun);
  } else {
    WithFieldsCut(&f, kRunFieldsMax, [&](const char* const* list) { RecordMacro("{%m %q}", 0, kKwRun, list); });
  }
  PairsRecord();
}

// Runs the query again if an earlier run left the retry flag. The assistant's recover call comes
// first, and its failure keeps the flag for the next attempt. The refresh pointer may be null.
int QueryRefreshIfChanged(bool* refresh) {
  if (uint16_t r = QaCall(kOrdRecover)) return r;
  if (AssistantRetryFlag) {
    // Cleared before the run, so there is one retry per failure; the answer of that run only
    // decides about the refresh.
    AssistantRetryFlag = 0;
    if (QaCall(kOrdQueryRun) == 0 && refresh != nullptr) *refresh = true;
  }
  return 0;
}

// --- the commands ---------------------------------------------------------------

int QueryWindowAction(DlgCommandArgs* args) {
  // The former mode is kept and put back after Finish, so an error is reported while the indicator
  // is still at 0.
  const uint16_t mode = ModeIndicatorSet(0);
  bool refresh = false;
  const int r = Finish(Action(args, &refresh), refresh);
  ModeIndicatorSet(mode);
  return r;
}

int QueryMenuCommand(uint32_t menuId) {
  const uint16_t mode = ModeIndicatorSet(0);
  UndoDiscard();
  AssistantBusyFlag = 1;
  uint16_t r = 0;
  switch (menuId) {
    case 546: r = QaCall(kOrdTableClose, uint16_t(1)); break;
    case 673: r = QaCall(kOrdQueryNew); break;
    case 674: r = ViewRefresh(1); break;
    case 734:
      // The view is refreshed only after a successful replacement; otherwise the failure would be
      // hidden by the second answer.
      r = QaCall(kOrdQueryReplace);
      if (r == 0) r = ViewRefresh(1);
      break;
    default: break;
  }
  AssistantBusyFlag = 0;
  ModeIndicatorSet(mode);
  if (r == 0 || r == 3 || r == kQwCancelled) return 0;
  SetErrorMessage(r, nullptr);
  return r;
}

namespace {
// The option word with the option that may not be on during a query state
// cleared while none is in progress; false when one is and the option is on.
bool MenuOptions(uint16_t* options) {
  if (OptionsGet(options) != 0) return false;
  if (*options & kOptBusy) {
    if (g_query.modifyExtractActive) return false;
    OptionsSet(0, kOptBusy);
    *options = uint16_t(*options & ~kOptBusy);
  }
  return true;
}
// The menu calls here take the item id in the high word: 673 becomes 673 shifted left by 16 bits.
uint32_t ById(uint16_t id) { return static_cast<uint32_t>(id) << 16; }
}  // namespace

int QueryMenuUpdate(MenuRec* record) {
  uint16_t options = 0;
  if (!MenuOptions(&options)) return kQwRefused;
  const bool busy = (options & kOptBusy) != 0;
  auto set = [&](uint16_t id, bool gray) { return MenuItemEnableCheck(record, ById(id), gray ? kDescGrayed : 0) == 0; };
  bool ok = set(673, !busy);
  // The call stands before && on purpose: after one failure the remaining items are still set, and
  // ok only remembers that something failed.
  for (uint16_t id : {663, 664, 665, 666, 667, 668, 669, 671, 672, 674}) ok = set(id, busy) && ok;
  uint16_t selected = 0;
  if (QaCall(kOrdFieldState, uint32_t(0), uint16_t(0), uint16_t(2), &selected) == 0 && selected == 0)
    ok = set(666, true) && ok;
  return ok ? 0 : kQwRefused;
}

void QueryQuickMenuGray(HMENU menu) {
  // The option outlives the check only during a query state: then the
  // query's items are greyed.
  uint16_t options = 0;
  // If the options call is missing, the word stays 0, the second test holds and nothing is greyed.
  if (MenuOptions(&options) || !(options & kOptBusy)) return;
  for (UINT id : {663u, 664u, 665u, 667u, 674u}) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
}

int QueryOptionToggle(DlgCommandArgs* args) {
  const bool on = Checked(args, Control(args, 0));
  // Replaces bit 0 and leaves the other seven bits alone.
  QueryOptionFlag = static_cast<uint8_t>((QueryOptionFlag & ~1u) | (on ? 1u : 0u));
  return 0;
}

// The answer is inverted: 0 when the option is on, 1 when it is off.
int QueryOptionTest() { return (QueryOptionFlag & 1) ? 0 : 1; }

int DialogControlResize(DlgCommandArgs* args) {
  DlgHeader* dialog = args != nullptr ? args->dialog : nullptr;
  const HWND window = dialog != nullptr ? dialog->window : 0;
  if (window == 0) return 0;
  const int id = Literal(args, 0);
  // Positions and sizes come in quarters of the average character width and eighths of the
  // character height. With characters 8 wide and 16 high, a width of 10 is 8 * 10 / 4 = 20 pixels
  // and a height of 10 is 16 * 10 / 8 = 20.
  const int left = Literal(args, 1), top = Literal(args, 2), width = Literal(args, 3), height = Literal(args, 4);
  const HDC dc = GetDC(window);
  if (dc == 0) return -1;
  // The dialog's own font has to be selected for measuring; a fresh device context has the system
  // font, and the sizes would not match the text shown.
  const HFONT font = static_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
  const HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The former font must be selected again before the context is released.
  if (old != 0) SelectObject(dc, old);
  ReleaseDC(window, dc);
  const int cw = tm.tmAveCharWidth, ch = tm.tmHeight;
  const HWND target = id == 0 ? window : GetDlgItem(window, id);
  if (target == 0) return 0;
  RECT r{};
  GetWindowRect(target, &r);
  POINT origin{r.left, r.top};
  // GetWindowRect answers screen coordinates, but MoveWindow places a child relative to its
  // parent's client area.
  if (id != 0) ScreenToClient(window, &origin);
  // Left and top are new positions, and 0 or less keeps the present one. Width and height are
  // different: they are added to the present size, and a negative value shrinks it.
  int x = left > 0 ? cw * left / 4 : origin.x;
  int y = top > 0 ? ch * top / 8 : origin.y;
  int w = (r.right - r.left) + width * cw / 4;
  const int h = (r.bottom - r.top) + height * ch / 8;
  if (id == 0 && width != 0) {
    // The title fits between the caption's buttons and the borders.
    const int title = (GetWindowTextLength(window) + 4) * cw + 2 * GetSystemMetrics(SM_CXSIZE) +
                      2 * GetSystemMetrics(SM_CXFRAME);
    if (w < title) w = title;
  }
  // Id 0 is the dialog window itself: it is only resized, and left and top have no effect.
  if (id == 0) {
    x = r.left;
    y = r.top;
  }
  MoveWindow(target, x, y, w, h, TRUE);
  return 0;
}

int DialogControlTextSet(DlgCommandArgs* args) {
  DlgHeader* dialog = args != nullptr ? args->dialog : nullptr;
  if (dialog == nullptr) return 0;
  const uint16_t target = static_cast<uint16_t>(Literal(args, 1));
  const uint16_t message = static_cast<uint16_t>(Literal(args, 2));
  const int mode = Literal(args, 3);
  char text[kPendingText] = {};
  MessageText(message, text, sizeof text);
  std::string result = text;
  DlgControl* control = DlgControlById(dialog, target);
  char current[kPendingText] = {};
  // Mode 1 puts the message after the present text and mode 2 before it; any other mode replaces
  // the text. Targets that are no dialog-manager control are handled as plain dialog items.
  if (mode == 1 || mode == 2) {
    if (control != nullptr) DlgSend(control, dialog->window, kMsgTextOf, 0, sizeof current, reinterpret_cast<LPARAM>(current));
    else if (dialog->window != 0) GetDlgItemText(dialog->window, target, current, sizeof current);
    current[sizeof current - 1] = '\0';
    result = mode == 1 ? std::string(current) + text : std::string(text) + current;
  }
  if (control != nullptr) DlgSend(control, dialog->window, kMsgSetText, 0, 0, reinterpret_cast<LPARAM>(result.c_str()));
  else if (dialog->window != 0) SetDlgItemText(dialog->window, target, result.c_str());
  return 0;
}

int QueryListTextSet(DlgCommandArgs* args) {
  DlgHeader* dialog = args != nullptr ? args->dialog : nullptr;
  if (dialog == nullptr) return 0;
  AssistantList list(kListBytes);
  if (!list.block) return kQwOutOfMemory;
  if (uint16_t r = QaCall(kOrdItemList, uint16_t(7), list.get(), uint16_t(kListBytes))) return r;
  std::string joined;
  for (int i = 0; i < list.count(); ++i) {
    const std::string next = (i > 0 ? ", " : "") + std::string(list.get()[i]);
    // Stops before an entry that would not fit whole: the joined text stays at 1023 bytes or less,
    // which leaves room for the null. The separator is counted with its entry.
    if (joined.size() + next.size() >= 1024) break;
    joined += next;
  }
  char converted[1024] = {};
  TextMbcsToAnsi(joined.c_str(), converted, sizeof converted);
  const uint16_t target = static_cast<uint16_t>(Literal(args, 0));
  if (DlgControl* control = DlgControlById(dialog, target))
    DlgSend(control, dialog->window, kMsgSetText, 0, 0, reinterpret_cast<LPARAM>(converted));
  else if (dialog->window != 0)
    SetDlgItemText(dialog->window, target, converted);
  return 0;
}

int QueryDialogClose(DlgHeader* dialog) {
  if (dialog == nullptr) return 0;
  switch (dialog->dialogNumber) {
    case 618: case 663: QaCall(kOrdDialogDone); return 0;
    case 664: {
      // No refresh pointer is passed, because the range list is rebuilt here after every success
      // anyway. A failure is the dialog's answer.
      const int r = QueryRefreshIfChanged(nullptr);
      if (r == 0) RangeListFree(DialogKeptSelection());
      return r;
    }
    case 672: QaCall(kOrdAfterFailure); return 0;
    default: return 0;
  }
}

uint16_t QueryAssistantValue(uint16_t value, uint16_t* out) {
  // Starts at 0, which is the value given when the ordinal is missing; out may be null.
  uint16_t word = 0;
  QaCall(kOrdValue, &word, value);
  if (out != nullptr) *out = word;
  return word;
}

int QueryAssistantCall107(uint16_t a, uint16_t b) {
  QaCall(kOrdCall107, a, b);
  return 0;
}

void QueryWindowReset() {
  AssistantPendingFlag = AssistantBusyFlag = AssistantRetryFlag = 0;
  QueryOptionFlag = 0;
  QueryLimitText[0] = '\0';
  std::free(g_pendingText);
  g_pendingText = nullptr;
  g_queryCurrentCriteria = 0;
}

namespace {

// --- the field list (command 1706) ---------------------------------------------

constexpr int kOrdFieldLists = 69, kOrdFieldsUse = 74, kOrdFieldText2 = 75,
              kOrdComputedList = 71, kOrdTableFields = 95, kOrdExtract = 85, kOrdFind = 87, kOrdReorder = 82;
constexpr int kComputedTextMax = 46;

int32_t ListSend(DlgCommandArgs* a, uint16_t message, uint16_t w = 0, LPARAM l = 0) {
  return Send(a, Control(a, 0), message, w, l);
}

std::vector<int16_t> Selected(DlgCommandArgs* a) {
  // The count is negative on an error, for example on a single-selection list, and gives an empty
  // result. The positions are 16-bit values, as the control fills them in.
  const int32_t n = ListSend(a, LB_GETSELCOUNT);
  std::vector<int16_t> items(size_t(n > 0 ? n : 0), 0);
  if (n > 0) ListSend(a, LB_GETSELITEMS, static_cast<uint16_t>(n), reinterpret_cast<LPARAM>(items.data()));
  return items;
}
uint32_t HandleAt(DlgCommandArgs* a, int item) {
  // The list box's error answer of -1 becomes 0xFFFFFFFF, the value the removing actions test for.
  return static_cast<uint32_t>(ListSend(a, LB_GETITEMDATA, static_cast<uint16_t>(item)));
}

// Adds the list's texts to the list box, each with the field handle the
// handle routine gives for its position.
template <typename H>
int ListFill(DlgCommandArgs* a, char** list, H&& handleAt) {
  for (int i = 0; list != nullptr && list[i] != nullptr; ++i) {
    uint32_t handle = 0;
    if (uint16_t r = handleAt(i, &handle)) return r;
    // The position the box answers is used for the handle and not i, since the box may already
    // hold items or sort them.
    const int32_t at = ListSend(a, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list[i]));
    if (at < 0) return kQwOutOfMemory;
    if (ListSend(a, LB_SETITEMDATA, static_cast<uint16_t>(at), static_cast<LPARAM>(handle)) < 0) return kQwRefused;
  }
  // Selects the first item, so that a filled list starts with a selection.
  ListSend(a, LB_SELITEMRANGE, 1, MAKELPARAM(0, 0));
  return 0;
}

int FieldListAction(DlgCommandArgs* a, bool* refresh) {
  const int type = Literal(a, 1);
  switch (type) {
    case 0: {
      uint16_t r = QaCall(kOrdQueryRun);
      if (r != 0) {
        // Remembers the failure, so that closing dialog 664 or field list action 12 runs the query
        // again.
        AssistantRetryFlag = 1;
        return r;
      }
      *refresh = true;
      if (RecorderQuiet()) QueryRecordFields();
      r = QaCall(kOrdFind);
      if (r != 0) AssistantRetryFlag = 1;
      return r;
    }
    case 1: case 2: case 10: {
      // Only type 2 empties the box; types 1 and 10 add to what is there.
      if (type == 2) ListSend(a, LB_RESETCONTENT);
      AssistantList list(kListBytes);
      if (!list.block) return kQwOutOfMemory;
      uint16_t r = type == 10 ? QaCall(kOrdComputedList, list.get(), uint16_t(kListBytes), uint16_t(0))
                              : QaCall(kOrdFieldLists, list.get(), uint16_t(kListBytes), uint16_t(type), uint16_t(0));
      if (r != 0) return r;
      // Each field's handle by its name: the assistant's own look-up.
      char** texts = list.get();
      return ListFill(a, texts, [&](int i, uint32_t* handle) {
        return QaCall(kOrdSortFieldFind, static_cast<const char*>(texts[i]), handle);
      });
    }
    case 3: {
      const std::vector<int16_t> items = Selected(a);
      // Exactly one selected field is handed over by its handle; none or several are passed as 0.
      return QaCall(kOrdFieldsUse, items.size() == 1 ? HandleAt(a, items[0]) : uint32_t(0));
    }
    case 4: {
      const std::vector<int16_t> items = Selected(a);
      // Last to first, because deleting an item moves those after it up: with 2 and 5 selected, 5
      // goes first and position 2 is still right. If the assistant refuses a field, the items
      // already removed stay removed and this one stays in the box.
      for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const uint32_t handle = HandleAt(a, *it);
        if (handle != 0xFFFFFFFFu)
          if (uint16_t r = QaCall(kOrdFieldUndo, handle, uint16_t(1))) return r;
        ListSend(a, LB_DELETESTRING, static_cast<uint16_t>(*it));
      }
      const int32_t count = ListSend(a, LB_GETCOUNT);
      int select = 0;
      // One item removed: the item that moved into its place, or the one
      // before it when it was the last.
      if (items.size() == 1) select = items[0] < count ? items[0] : items[0] - 1;
      // Removing the only item gives 0 - 1 = -1 above, which is raised to 0; the empty box is then
      // not selected in.
      if (select < 0) select = 0;
      if (count > 0) ListSend(a, LB_SELITEMRANGE, 1, MAKELPARAM(select, select));
      return 0;
    }
    case 5: {
      const int32_t count = ListSend(a, LB_GETCOUNT);
      for (int i = 0; i < count; ++i) {
        const uint32_t handle = HandleAt(a, i);
        // Items without a handle exist only in the box, so there is nothing for the assistant to
        // undo. The box is emptied only after every field went through.
        if (handle != 0xFFFFFFFFu)
          if (uint16_t r = QaCall(kOrdFieldUndo, handle, uint16_t(1))) return r;
      }
      ListSend(a, LB_RESETCONTENT);
      return 0;
    }
    case 6: case 7: {
      const std::vector<int16_t> items = Selected(a);
      const int32_t count = ListSend(a, LB_GETCOUNT);
      if (items.size() != 1) return 0;
      const int from = items[0], to = type == 6 ? from + 1 : from - 1;
      // Moving the first item up or the last one down is no error, just nothing to do.
      if (to < 0 || to >= count) return 0;
      const int upper = std::min(from, to), lower = std::max(from, to);
      // The assistant reorders first, with the upper field's handle given before the lower one's.
      // If it refuses, the box has not been touched.
      if (uint16_t r = QaCall(kOrdReorder, HandleAt(a, upper), HandleAt(a, lower))) return r;
      char text[kRowText] = {};
      // Handle and text are read before the item is deleted, since both go with it.
      const uint32_t handle = HandleAt(a, from);
      if (ListSend(a, LB_GETTEXT, static_cast<uint16_t>(from), reinterpret_cast<LPARAM>(text)) < 0) return kQwRefused;
      if (ListSend(a, LB_DELETESTRING, static_cast<uint16_t>(from)) < 0) return kQwRefused;
      // After the deletion the box has count - 1 items, so the target count - 1 is its end;
      // 0xFFFF, -1 as a 16-bit index, asks for appending there.
      const int32_t at = ListSend(a, LB_INSERTSTRING, static_cast<uint16_t>(to == count - 1 ? 0xFFFF : to),
                                  reinterpret_cast<LPARAM>(text));
      if (at < 0) return kQwRefused;
      if (ListSend(a, LB_SETITEMDATA, static_cast<uint16_t>(at), static_cast<LPARAM>(handle)) < 0) return kQwRefused;
      ListSend(a, LB_SETSEL, 0, MAKELPARAM(0xFFFF, 0));
      ListSend(a, LB_SELITEMRANGE, 1, MAKELPARAM(at, at));
      return 0;
    }
    case 8: {
      const std::vector<int16_t> items = Selected(a);
      if (!items.empty()) QaCall(kOrdFieldsUse, HandleAt(a, items[0]));
      char text[kRowText] = {};
      if (QaCall(kOrdFieldText2, static_cast<char*>(text)) != 0) return 0;
      uint16_t flag = 0;
      if (QaCall(kOrdFieldState, items.empty() ? uint32_t(0) : HandleAt(a, items[0]), uint16_t(0), uint16_t(2), &flag))
        return kQwRefused;
      // Only a field whose state word is 0 is held to the 46 bytes, the same longest text that
      // FieldDefine accepts.
      if (flag == 0 && std::strlen(text) > size_t(kComputedTextMax)) return kQwTextTooLong;
      return 0;
    }
    case 9: {
      char text[kRowText + 1] = {};
      if (QaCall(kOrdFieldText2, static_cast<char*>(text + 1)) != 0) return 0;
      char* shown = text + 1;
      // As in FieldAdd, the spare byte in front takes the '+' when the text does not start with
      // one.
      if (shown[0] != '+') {
        text[0] = '+';
        shown = text;
      }
      ValueSet(a, Control(a, 0), shown);
      return 0;
    }
    case 11: {
      // The assistant's field table says nothing here about pointing in
      // the sheet: the dialogs stay unless the extract itself hides them.
      const void* table = nullptr;
      uint16_t entries = 0;
      QaCall(kOrdTableFields, &table, &entries);
      const uint16_t flag = 0;
      if (flag) ModelessHideAll();
      const uint16_t r = QaCall(kOrdExtract);
      if (r != 0 && flag) ModelessShowAll();
      return r;
    }
    case 12: {
      const uint16_t r = QaCall(kOrdRecover);
      if (r == 0 && AssistantRetryFlag) {
        AssistantRetryFlag = 0;
        if (QaCall(kOrdQueryRun) == 0) *refresh = true;
      }
      return r;
    }
    default: return 0;
  }
}

}  // namespace

int QueryFieldListAction(DlgCommandArgs* args) {
  // Type 13 is a question and not an action: 1 when the box and the assistant disagree on the
  // number of fields, else 0. It is answered before the mode indicator is touched.
  if (Literal(args, 1) == 13) {
    uint16_t total = 0;
    QaCall(kOrdFieldCount, &total);
    return Send(args, Control(args, 0), LB_GETCOUNT) != total ? 1 : 0;
  }
  const uint16_t mode = ModeIndicatorSet(0);
  bool refresh = false;
  int r = FieldListAction(args, &refresh);
  // The assistant's clean-up comes before Finish, while r still holds the raw answer; after Finish
  // a cancel could no longer be told from a success.
  if (r != 0 && r != kQwCancelled && r != kOutOfMemory) QaCall(kOrdAfterFailure);
  r = Finish(r, refresh);
  ModeIndicatorSet(mode);
  return r;
}

// The data query window's dialog commands as the worksheet context's
// handler passes them on: a failure has been reported and is answered as
// an error in the record.
int QueryDialogStep(DlgCommandArgs* args, uint16_t id) {
  int r = 0;
  switch (id) {
    case 1635: return QueryOptionToggle(args);
    case 1638: r = QueryWindowAction(args); break;
    case 1639: return DialogControlResize(args);
    case 1654: r = DialogControlTextSet(args); break;
    // QueryListTextSet answers raw codes, so Finish is applied here; the two action commands have
    // already done that themselves.
    case 1655: r = Finish(QueryListTextSet(args), false); break;
    case 1706: r = QueryFieldListAction(args); break;
    case 1686: case 1687: case 1688: case 1689: case 1690: case 1691: case 1692:
      return QueryCriteriaDialogCommand(args, id);
    default: return 0;
  }
  return r > 1 ? kErrorInRecord : r;
}
