// The macro recorder and the Transcript: every command the user gives is
// written as macro text into the Transcript's text, which the Transcript
// window shows, lets the user edit, and plays back as a macro.
//
// RecordMacro, TranscriptRecordText, TranscriptShow and the menu queries are
// declared in command.h, where their callers have always found them.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#include "command.h"

// ---- Recorder flags (CommandStateWords::recorderFlags).
constexpr uint16_t kRecPlaybackHeld = 0x0001;   // the Transcript's own text is played back or attached
constexpr uint16_t kRecHeld = 0x0002;           // focus in the Transcript, a dialog, a stopped macro, 1196
constexpr uint16_t kRecTranscriptGone = 0x0004;
constexpr uint16_t kRecErrorRouted = 0x0008;
constexpr uint16_t kRecFileCommand = 0x0010;

constexpr uint16_t kTranscriptLimit = 8192;     // the edit limit of the text
constexpr uint16_t kTranscriptTrimFrom = 2048;  // trimming keeps whole lines after this offset
constexpr uint16_t kRecScratchFirst = 256;
constexpr uint16_t kRecScratchKeepMax = 512;
constexpr int16_t kRecBadFormat = -45;

// Keywords with their own merge rules.
constexpr uint16_t kKwRangeStart = 3797, kKwRangeFirst = 3798, kKwRangeLast = 3800;

// Line modes of TranscriptAppendLine and the line state.
constexpr uint16_t kLineContinue = 0, kLineNew = 1, kLineJoinNext = 2;

// The Transcript record: the edit control's own state (text length,
// selection, text), then the recorder's fields, then the window's font.
struct TranscriptRecord {
  uint16_t length;
  uint16_t selStart, selEnd;
  char* text;                  // kTranscriptLimit + 1 bytes, ANSI, CR LF line breaks
  int16_t groupStart;          // -1: no group open
  int16_t itemStart;
  int16_t end;                 // the insertion point of recorded text
  int16_t savedStart;          // kept by keyword 3797 for 3798, -1 none
  uint32_t lastKey;
  uint16_t keyCount;
  uint16_t lastKeyword;
  int16_t lastChoice;
  uint16_t bufferCapacity;
  uint16_t lineState;
  HFONT font, oldFont;
  uint16_t fontGiven;
};

// The Transcript descriptor: its window, the toggles and the kept
// selection of a pending attach.
struct TranscriptDescriptor {
  void* windowRecord;          // the MDI window's WindowRec
  uint16_t ownCommand;
  uint16_t minimizeOnRun;
  uint16_t attachPending;
  uint16_t attachStart, attachEnd;
  TranscriptRecord* object;
  uint32_t windowSize;         // width in the low word, height in the high
};

// ---- The recorder.

// RecordingAllowed: the recorder flags are 0, no macro is active (running,
// or paused without trap bit 0x40) and no command with a target runs.
bool RecordingAllowed();
// TranscriptRecordGet: the record, made on first use; null when the
// Transcript is gone or the record cannot be had.
TranscriptRecord* TranscriptRecordGet();
// RecordKeywordCount: "{keyword count}" (count 0: the keyword alone);
// with merge and the same keyword last, the counts add up in place.
void RecordKeywordCount(uint16_t keyword, int count, int merge);
// RecordKeywordText (host service 686): "{keyword text}", the text as given.
void RecordKeywordText(int merge, const char* text, uint16_t keyword);
// RecordKeys: key codes (zero-ended) typed into the worksheet.
void RecordKeys(const uint32_t* keys, int newLine);
void RecordKeyUndo();
// RecordEditText: a prompt's edit text (host service 1058) as typed text on
// the current line; nothing for a password prompt's answer.
void RecordEditText(const char* text);
void RecordMergeReset();
void RecordItemRemove(TranscriptRecord* r);
// TranscriptAppendLine: the text at the end as a line of the given mode.
int TranscriptAppendLine(uint16_t lineMode, const char* text, TranscriptRecord* r);
// TranscriptTextInsert (host service 679): one line, merge state reset.
void TranscriptTextInsert(const char* text);
void TranscriptGroupDiscard();
void RecordingHold();      // host service 1196
void RecordingRelease();   // host service 1197
// RecorderServicesRegister: the recorder's host services into the add-in
// host's table (hs_recorder.h).
void RecorderServicesRegister();
void RecordingPlaybackHold();
void RecordingPlaybackRelease();
// MacroTextEscape: "{", "}" and "~" written between braces; `out` needs
// three times the input's length and a terminator. Answers the length.
int MacroTextEscape(const char* text, char* out);

// MacroTemplateExpand: one macro-text template of a dialog action,
// reading the `count` controls in turn, appended to the growable dialog-heap
// buffer (*output, *length, *capacity; NUL-separated lines, two NULs after
// the text). Mode -1 always, -2 only when a control taking part is marked
// changed; -3 and -4 the same with encoded keywords written as their texts.
// 1 text was made, 0 none (the buffer is cut back), -1 out of memory (set).
struct DlgControl;
int16_t MacroTemplateExpand(const char* macroTemplate, int16_t mode, DlgControl* const* controls, int count,
                            char** output, uint16_t* length, uint16_t* capacity);
// ControlChangedClear: clears the control's changed mark (bit 0 of its flags).
void ControlChangedClear(DlgControl* control);

// RecorderSecretKeep: the answer of a password prompt, kept out of the
// Transcript (a %s of the same text is left out) until the user goes on.
void RecorderSecretKeep(const char* answer);

// ---- The Transcript's text and window.

// TranscriptTrim: whole lines off the front, up to the first LF at or after
// offset 2,048 (the whole text when there is none); positions move back.
void TranscriptTrim(TranscriptRecord* r);
// TranscriptShift: item start and end at or after `at` move by `amount`.
void TranscriptShift(TranscriptRecord* r, int at, int amount);
// TranscriptWrite: `text` replaces everything from `start` to the end of the
// text (flag 1), then the window shows it unless minimized or a group is open.
void TranscriptWrite(const char* text, int start, int flag, int erase);
int TranscriptLastItemText(char* buffer, int size);
void TranscriptClearAll();
const char* TranscriptText();   // the control's text, never null
TranscriptDescriptor* TranscriptDescriptorGet();   // null before the first open
HWND TranscriptEditWindow();    // the child window, 0 when not open
HWND TranscriptFrameWindow();   // the MDI window, 0 when not open
// TranscriptCommand: the control's command messages 3026-3045; 0 or an error.
int TranscriptCommand(uint16_t message);
// TranscriptSelectionSet: the control's and the window's selection.
void TranscriptSelectionSet(int start, int end);
// TranscriptPlace: where the window opens in the parent's client size:
// false when it would be below 15 characters by 5 lines.
bool TranscriptPlace(int clientWidth, int clientHeight, int charWidth, int lineHeight, RECT* out);
// TranscriptPlaybackLines: the selection split into macro lines (trailing
// blanks dropped, each at most 512 bytes in the program's set).
int TranscriptPlaybackLines(int start, int end, char lines[][513], int room);
// TranscriptEnd: the program ends: the window, the record and the class go.
void TranscriptEnd();

// KeyToMacroText: the macro text of a key, terminated, into a buffer of at
// least 41 bytes: "~" for Enter, a character (escaped) count times, "{\A}"
// for Ctrl+A once per repeat, else the key's name (MacroKeyName with
// allForms) in braces with the count when above 1. Answers the bytes
// written, 0 when the key has no text.
int KeyToMacroText(char* buffer, uint32_t key, int count, int allForms);

// The message numbers the Transcript uses.
constexpr uint16_t kTextTranscriptCaption = 3397;
constexpr uint16_t kTranscriptDefinition = 1604;
constexpr uint16_t kMsgClassRegister = 9469;
