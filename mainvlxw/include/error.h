// Error service: the one pending error of the program, the error stack, the
// help topic of an error and its display.
//
// Routines return 0 or a message number and show nothing themselves; a
// failing routine records its error (SetError, SetErrorMessage) and the code
// that ends the user's command shows it once (ReportError). The display goes
// through a routine that the dialog layer installs (ErrorUiSet); until then
// nothing is shown.
#pragma once

#include <cstdint>

#include <win/wintypes.h>

constexpr int kErrorStackSize = 24;
constexpr int16_t kErrorInRecord = -500;   // stack code: message and text are in the record
constexpr uint16_t kNoHelpTopic = 7990;
constexpr int kErrorTextMax = 512;         // composed text of a shown error

// The application error record.
struct AppErrorRecord {
  uint16_t message;     // 0 when none
  char* extraText;      // owned; freed when replaced or cleared
  uint16_t helpTopic;   // kNoHelpTopic when none
  HWND appWindow;
  void* context;        // current window context, for help topics of command ids
};

// What ReportError and ShowMessageDialog ask the dialog layer to show.
struct ErrorShowRequest {
  uint16_t templateId;   // 258 error dialog, 259 message dialog, 0 plain message box
  const char* text;      // composed text, terminated
  bool helpButton;       // template 258: offer the help button
  uint16_t helpTopic;    // answer to the help request
  uint16_t message;      // message number behind the text (0 when only a code)
};

// Routines of the dialog, macro and command layers that the error service
// calls. Any member may be null: it is then skipped (show: nothing shown,
// answer 0).
struct ErrorUi {
  // Shows the request; answers the dialog's result, or -1 when the dialog
  // cannot be created (ReportError then asks again with templateId 0).
  int (*show)(const ErrorShowRequest* request);
  // A running macro takes the error: non-zero when it did.
  int (*macroRoute)(uint16_t message, const char* text);
  // Message-to-topic table: the help topic of a message, or 0.
  uint16_t (*topicOfMessage)(uint16_t message);
  // Help topic of a command id 4500-7000 in the current context; 0 for none.
  uint16_t (*topicOfCommand)(void* context, int16_t id);
  // Runs the tail of a report (repaints, focus, mode indicator, Transcript
  // group, context notice); answers the dialog manager's flag (1 or 0).
  int (*afterReport)(bool wentToMacro);
};

// ErrorUiSet: installs the routines; null restores the empty set. Returns the
// previous set. The pointer is kept, not copied.
const ErrorUi* ErrorUiSet(const ErrorUi* ui);

// ErrorRecord: the application error record. Never null.
AppErrorRecord* ErrorRecord();

// SetError: records a code. Internal codes -30, -27, -18 and -1 become
// messages 9323, 9236, 9546 and 9218 in the record (its extra text dropped)
// and push kErrorInRecord; any other code is pushed unchanged. A push while
// 24 codes are held is dropped. Can't fail.
void SetError(int16_t code);
// SetErrorTrue: SetError answering 1 (host service 658).
int SetErrorTrue(int16_t code);
// SetErrorMessage: the record's message and a copy of `text` (null: none)
// become the pending error; pushes kErrorInRecord. When the copy cannot be
// made the message is kept without text.
void SetErrorMessage(uint16_t message, const char* text);
// ClearError: no error pending; help topic back to kNoHelpTopic.
void ClearError();

// ErrorCount / ErrorCodeAt: the codes held, 0 the oldest.
int ErrorCount();
int16_t ErrorCodeAt(int i);
// ErrorNewest: the newest code, 0 when none.
int16_t ErrorNewest();

// ErrorHelpTopic: the help topic of the newest error; kNoHelpTopic when none.
uint16_t ErrorHelpTopic();

// ErrorTextBuild: the text of the newest error (message text and extra text),
// at most size - 1 bytes and a terminator; answers its length.
int ErrorTextBuild(char* buffer, int size);

// ErrorDialogLayout: sizes and places the error dialog around its text
// (its control 102 may get a font of the error service's own).
// ErrorDialogFontRelease: frees that font when the dialog closes.
void ErrorDialogLayout(HWND dialog, const char* text);
void ErrorDialogFontRelease(HWND dialog);

// ReportError: shows the pending error once (or hands it to a running macro)
// and clears it. Answers afterReport's answer, 0 without one or when no
// error is pending (nothing is then shown).
int ReportError();

// ShowErrorWithText: copies `length` bytes of `text` (none when length is 0);
// kind 2 with a message already pending attaches the text to it, else
// `message` and the text become the pending error; then ReportError. Answers
// 1, or 0 when the copy cannot be allocated (nothing shown). Host service 659.
int ShowErrorWithText(uint16_t message, const char* text, uint16_t length);
// ShowErrorWithHelp: as ShowErrorWithText with the record's help topic set to
// `topic` (kNoHelpTopic for 0). Host service 691.
int ShowErrorWithHelp(uint16_t message, const char* text, uint16_t length, uint16_t topic);
// ShowErrorCode: message 0 with a copy of the text, SetError(code),
// ReportError. Answers 1, or 0 when the copy cannot be allocated. Host service 656.
int ShowErrorCode(int16_t code, const char* text, uint16_t length);
// ShowMessageDialog: message text (at most 200 characters) in the message
// dialog 259 with the message's help topic; answers the dialog's result.
int ShowMessageDialog(uint16_t message);
// MessageBoxError: the message's text in an error box; nothing else happens.
void MessageBoxError(uint16_t message);

// Help-topic word of the prompt in progress: a 16-bit topic (flag 0x2000) or
// a 32-bit value (flag 0x1000).
constexpr uint16_t kHelpTopicWord = 0x2000;
constexpr uint16_t kHelpTopicLong = 0x1000;
void HelpTopicSet(uint16_t flag, uint32_t value);
uint32_t HelpTopicGet(uint16_t* flag);

// ErrorExtraTextSet: the pending extra error text that MessageText(-2) reads
// once (host service 328). The text is copied; null clears it. Answers 0 or
// 9218 when the copy cannot be made.
int ErrorExtraTextSet(const char* text);
// ErrorExtraTextTake: moves the pending extra text into the buffer (at most
// size - 1 bytes and a terminator) and clears it; answers the length, or -1
// when none was pending (the buffer then holds an empty text).
int ErrorExtraTextTake(char* buffer, int size);

// ErrorDialogMacroWordSet: the error dialog shows its text as a macro
// error (1) or a plain one (0).
void ErrorDialogMacroWordSet(uint16_t word);
