// The edit field: the record in which every text typed for the command
// engine is edited (the control panel's edit line, and dialog edit
// controls that use the same record), with pointing at cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "celltypes.h"
#include "pool.h"

constexpr int kEditFieldMaxText = 513;

#pragma pack(push, 1)
struct EditField {
  uint16_t flags;
  uint16_t keyState;
  uint16_t keyFlags;
  uint16_t capacity;
  uint16_t length;       // the text length plus one
  uint16_t cursor;
  uint16_t pointStart;
  uint16_t pointLength;
  uint16_t lastWidth;
  uint16_t scrollFrom;
  uint16_t redraw;
  uint16_t hookWord;
  uint16_t keyChar;
  char text[kEditFieldMaxText + 1];
};
#pragma pack(pop)
static_assert(offsetof(EditField, text) == 26, "the edit field's head is 26 bytes");

// Bits of `flags`.
constexpr uint16_t kEfTyping = 0x0001, kEfDefault = 0x0002, kEfEditMode = 0x0004, kEfFormulaPoint = 0x0008,
                   kEfRangePoint = 0x0010, kEfRangeList = 0x0020, kEfBackslashPoint = 0x0040,
                   kEfCursorVisible = 0x0080, kEfPointing = 0x0100, kEfAnchored = 0x0200,
                   kEfOvertype = 0x0400, kEfKeyWaiting = 0x0800;
// Pointing on behalf of the interface's edit line: a typed character, Esc
// and Backspace end the pointing and pass on, so that the edit line gets
// them back with the pointed range (or without it).
constexpr uint16_t kEfPointForLine = 0x1000;
constexpr uint16_t kEfPointBits = kEfFormulaPoint | kEfRangePoint | kEfRangeList | kEfBackslashPoint;

// The control panel's edit line.
EditField* PanelEditField();
// EditFieldBegin: the panel field for a prompt: flags, capacity, text.
void EditFieldBegin(uint16_t flags, uint16_t capacity, const char* text);
// EditFieldReset: ends pointing, clears the typed bit (and bit 0 unless
// `keepFlags`) and empties the text.
void EditFieldReset(int keepFlags);
void EditFieldShow();
// EditFieldKeyRead: the field's next key: event 282 may hand one (the
// field's hook words go with it), else the engine's intake reads it;
// event 284 follows a key.
uint32_t EditFieldKeyRead(EditField* field, int flag);
// EditFieldPointAt: the panel field points at a range from its cursor
// (a range prompt's start): its text is written there.
void EditFieldPointAt(CellAddr anchor, CellAddr free, bool anchored);
// PointModePosition: while the panel field points, the pointed range
// becomes the range (anchored from its start when its corners differ, the
// free corner its end) and its text is written, the cell pointer on the
// free corner; the place pointing started from is kept. With `settle` the
// pointing then ends as if Enter had been pressed. 1 taken, 0 when the
// field does not point.
struct RangeDesc;
int PointModePosition(const RangeDesc* range, int settle);
// EditFieldPointEnd: ends pointing (the mode indicator comes back).
void EditFieldPointEnd(EditField* field);
void EditFieldPasswordSet(bool password);  // the panel shows one asterisk per character
bool EditFieldPassword();

// Pointing.
CellAddr PointAnchor();     // valid while anchored
CellAddr PointFree();       // the free corner
void PointRepeatSet(int n); // the repeat count of the next movement key
int PointRepeat();
// EditFieldCycleReference: F4 on the reference under the cursor; 0 or -1.
int EditFieldCycleReference(EditField* field);
// EditFieldEditAt: edit mode with the cursor at `offset` (a formula error).
void EditFieldEditAt(uint16_t offset);

// Range answers.
struct RangeAnswer {
  CellAddr start, end;
};
// RangeAnswerParse: a range answer; 0, or 9305 empty or not a range, 9248 a
// name that is not defined.
// With kRangeAnswerGoTo a text that only names a sheet ("B:") or an open
// file ("<<NAME>>") answers 2 (RangeAnswerGoToTarget says where).
int RangeAnswerParse(const char* text, uint16_t flags, RangeAnswer* out);
constexpr uint16_t kRangeAnswerGoTo = 0x0010;
constexpr int kRangeAnswerGoesThere = 2;
// RangeAnswerGoToTarget: 1 and the open file's id (sheet -1) or the sheet
// (file -1) that the text alone names, else 0.
int RangeAnswerGoToTarget(const char* text, int16_t* file, int* sheet);
// RangeAnswerGoTo: goes to what the text names (event 264 around it); 0 or
// a message.
int RangeAnswerGoTo(const char* text);
// ParseItemRelease: when it goes out of scope, drops the use that a parse
// of reference text took of an item it made for itself (a temporary range,
// the placeholder of a name not defined); a name keeps its use. `corners`
// is the parse's own range record, which is no item.
class ParseItemRelease {
 public:
  ParseItemRelease(void* item, const void* corners) : item_(item), corners_(corners) {}
  ~ParseItemRelease();
  ParseItemRelease(const ParseItemRelease&) = delete;
  ParseItemRelease& operator=(const ParseItemRelease&) = delete;

 private:
  void* item_;
  const void* corners_;
};
// RangeListParse: a list of ranges split at ',' and ';' stored as members
// 1, 2, ... of the node's argument; 0, 9305, 9248, 9313, 9453 or 9331.
int RangeListParse(uint16_t flags, const char* text, uint16_t node);
constexpr uint16_t kRangeListRangesOnly = 0x0001;
// GoToRange: the cell pointer to a range (a sheet for a whole sheet),
// event 264 around it; `kind` the reference's kind (0 a plain range):
// 9390 for a name of another file, 9484 for a value name, 9305 no range.
struct RangeDesc;
int GoToRange(const RangeDesc* range, uint8_t kind);

// The node help context: what the current node announced; a shown message
// slot's own help goes before it; kHelpContextNone when none was announced.
constexpr uint16_t kHelpContextNone = 0xFFFF;
uint16_t HelpContextNode();
