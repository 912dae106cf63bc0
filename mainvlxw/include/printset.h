// The print settings record of a file (PrintSettings): margins, page
// length, option bytes and page texts with which its worksheet is printed,
// the program's print defaults, and the undoable setters through which the
// print settings commands change the current record one field at a time.
//
// Every setter marks the file changed, records the old value in the undo
// journal (kind 3, followed by the current settings file) and only then
// stores the new value; an undo error leaves the field as it was. The
// texts are general-pool copies owned by the record, kept in its fields in
// the pool's 32-bit far form so that the record keeps its 86 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pool.h"

constexpr int kPrintOptionCount = 21;
constexpr int kPrintPageWordCount = 6;
constexpr int kPrintTextCount = 4;
constexpr int kPrintTextSetup = 2;
constexpr int16_t kUndoKindPrintSettings = 3;
constexpr uint16_t kMsgSetupStringBad = 9353;

#pragma pack(push, 1)
struct PrintSettings {
  uint8_t made;                           // 1 once made
  uint8_t options[kPrintOptionCount];     // options 0-20
  uint16_t pageWords[kPrintPageWordCount];  // 0-3 left, right, top, bottom margin; 4, 5
  FarPtr texts[kPrintTextCount];          // 0, 1 page texts, 2 set-up text, 3 a further text
  uint16_t pageLength;
  char name1[16];
  char name2[16];
  uint16_t further;
};
struct PrintDefaults {
  uint16_t left, right, top, bottom;
  uint16_t pageLength;
  uint8_t option4;
  uint8_t option3Switch;
  FarPtr setup;
};

// The undo records of kind 3: the first byte is the change type.
struct PrintUndoOption {   // type 0
  uint8_t type, index, old;
};
struct PrintUndoWord {     // types 1 and 4
  uint8_t type, index;
  uint16_t old;
};
struct PrintUndoLength {   // type 2
  uint8_t type;
  uint16_t old;
};
struct PrintUndoText {     // type 3 (where: 1 the record, 0 the defaults) and type 5 (text index)
  uint8_t type, which;
  FarPtr old;
};
#pragma pack(pop)
static_assert(sizeof(PrintSettings) == 86);
static_assert(offsetof(PrintSettings, pageWords) == 22 && offsetof(PrintSettings, texts) == 34);
static_assert(offsetof(PrintSettings, pageLength) == 50 && offsetof(PrintSettings, name2) == 68);
static_assert(sizeof(PrintUndoOption) == 3 && sizeof(PrintUndoWord) == 4 && sizeof(PrintUndoLength) == 3);
static_assert(sizeof(PrintUndoText) == 6);

enum PrintUndoType : uint8_t {
  kPrintUndoOption = 0, kPrintUndoMargin = 1, kPrintUndoLength = 2, kPrintUndoSetup = 3,
  kPrintUndoPageWord = 4, kPrintUndoText = 5,
};

// The working values shared with the print settings commands.
struct PrintWorking {
  uint16_t markMode;     // 0 the first sheet of the current settings file, 1 the current sheet, 2 nothing
  uint16_t pending;
  uint16_t fieldIndex;
  uint16_t selector;
  uint16_t pending15;    // the second pending value, of option 15
};
PrintWorking& PrintWorkingValues();

// The current print settings record (the current settings file's); null
// when none. GraphSetCurrentFile (chartsvc.h) chooses it.
PrintSettings* CurrentPrintSettings();
void CurrentPrintSettingsSet(PrintSettings* record);
// CurrentSettingsFile: the file whose chart and print settings are current.
int16_t CurrentSettingsFile();
int16_t* CurrentSettingsFileAddress();
PrintDefaults* PrintDefaultsAddress();
// PrintTextOf: text n of a record (null when none).
char* PrintTextOf(const PrintSettings* p, int n);

// PrintRecordCreate: the file's record in handle slot 38, made current with
// its file, the defaults applied; 0, 9218 or the apply's error.
int PrintRecordCreate(int16_t file);
// PrintSettingsApply: the defaults into the current record, each through
// its setter, nothing marked changed meanwhile; 0 or the first error (the
// settings set before it stay set).
int PrintSettingsApply();
// PrintSettingsInit: stage 100: the defaults from the settings, the replay
// of undo kind 3, the defaults applied.
int PrintSettingsInit();
// PrintSettingsForget: no current record, the built-in defaults (no set-up
// text) and the working values cleared; run by the shutdown before the
// pools the records and texts live in are freed.
void PrintSettingsForget();

int PrintPageLengthSetUndo();            // page length := the pending value
int PrintMarginSetUndo();                // page word [field index] := the pending value
int PrintOptionSetUndo(int n, uint8_t value);
int PrintOption4Set();                   // option 4 := the selector
int PrintOption3Set();                   // option 3 := 1 when the selector is 0
int PrintTextUndo(int n);                // records the old pointer of text n
// SetupStringCheckUndo: every backslash of the text must be followed by
// three decimal digits (9353, nothing recorded); then the old set-up text
// of the record (where 1) or of the defaults (0) is recorded.
int SetupStringCheckUndo(const char* text, int where);
// SetupStringValid: the same check alone (1 valid; null valid).
int SetupStringValid(const char* text);
// PrintTextSet: the set-up text (selector 2 or more) or page text 0 or 1.
int PrintTextSet(const char* text);
uint16_t PrintFieldIndexSelect();
int PrintUndoSave(const void* record, uint16_t size);
int UndoSaveCurrentFile();
void SettingsMarkChanged();
// Text fields: StrFieldSet frees the old text and keeps a copy of the new
// one (null or empty: none); 0 or 9218. StrFieldFree frees and clears.
// StrFieldClear hands the text to the journal and clears the field.
int StrFieldSet(FarPtr* field, const char* text);
void StrFieldFree(FarPtr* field);
int StrFieldClear(FarPtr* field);
// PrintSettingsUndoReplay: the replay of kind 3 entries (types 0-5).
int PrintSettingsUndoReplay(void* data, uint16_t size);
