// Name items and reference text: every named thing a formula, an @function
// argument or an add-in refers to by text lives as an item of the range-name
// dictionary: defined range names, names used before they are defined,
// names of other files, hidden temporary range items, aliases and value
// names. TextToValue turns reference text (an address, a range or a name,
// each optionally led by a file part "<<...>>") into a RangeDesc or an item.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"
#include "refrecord.h"

struct PathObj;

constexpr uint8_t kTempNameMark = 25;     // first character of temporary names

#pragma pack(push, 1)
// The data of a name item (after its dictionary header).
struct NameItemData {
  uint8_t kind;           // RefKind
  uint8_t zero;
  NameRecord* record;
  char* text;             // the attached text (general pool), null when none
  uint16_t linkedFile;    // kinds 7 and 8: linked-file record number + 1
};
#pragma pack(pop)

// Undo kinds.
constexpr int16_t kUndoKindNameNew = 24;
constexpr int16_t kUndoKindNameSave = 25;
constexpr int16_t kUndoKindAliasSave = 26;
constexpr int16_t kUndoKindNameText = 27;
constexpr int16_t kUndoKindNameTextFile = 49;

// Flags of NameItemRekind.
constexpr uint16_t kRekindMarkFile = 1;
constexpr uint16_t kRekindFree = 2;
constexpr uint16_t kRekindDropUse = 4;
constexpr uint16_t kRekindUndoRemove = 8;
constexpr uint16_t kRekindQuiet = 0x10;

// Flags of TextToValue.
constexpr uint16_t kTvMoreText = 1;
constexpr uint16_t kTvCreate = 2;
constexpr uint16_t kTvOutOfFile = 4;
constexpr uint16_t kTvTempItem = 8;
constexpr uint16_t kTvNoSheet = 0x10;
constexpr uint16_t kTvKeepCorners = 0x20;
constexpr uint16_t kTvNameFirst = 0x40;
constexpr uint16_t kTvCompiler = 0x80;

// Message numbers.
constexpr uint16_t kMsgBadFilePart = 9304;
constexpr uint16_t kMsgNotRangeOrName = 9305;
constexpr uint16_t kMsgNameAmbiguous = 9306;

// The last-made record (set by NameItemCreate).
extern NameRecord* g_lastNameRecord;
// The file-part state of the last parse: 0 explicit, 1 none, 2 any file;
// and the resolved file id.
extern uint8_t g_refFilePartState;
extern int16_t g_refFileId;

NameItemData* NameItemCreate(uint8_t kind, int16_t key, const char* name);
NameItemData* NameItemCreateFrom(const void* record, uint8_t kind, int16_t key);
NameItemData* NameItemCreateRange(uint8_t kind, const char* name, int16_t key, const RangeDesc* range);
NameItemData* NameValueItemCreate(const char* name, uint32_t value, int16_t key);
NameItemData* TempRangeItemCreate(uint8_t kind, int16_t key, const RangeDesc* range);
// TempRangeRefCreate: a kind-8 temporary item with the linked-file record of
// the file; 0 or 9218. Host service 796 for the current file's form.
int TempRangeRefCreate(NameItemData** out, const RangeDesc* range, int16_t file);
int TempRangeRefCreateCurrent(NameItemData** out, const RangeDesc* range);
// TempNameMake: character 25, 'T', the running number. out takes 13 bytes.
// Host service 138.
void TempNameMake(char* out);
NameItemData* NameRefForText(const char* name);
NameItemData* AnyFileItemCreate(const char* name, const RangeDesc* range, uint8_t kind);
// RangeRefMake (host 821), RangeRefMakeAddrs (728), RangeRefMakeAddrsIn
// (527): a named reference to a range for a caller; 0 or a message.
int RangeRefMake(NameItemData** out, const RangeDesc* range, int16_t file, const char* name);
int RangeRefMakeAddrs(NameItemData** out, CellAddr start, CellAddr end);
int RangeRefMakeAddrsIn(NameItemData** out, CellAddr start, CellAddr end, int16_t file);
int RangeRefAlias(int16_t file, NameItemData** out, NameItemData* target, const char* name);
NameItemData* RangeRefAliasText(int16_t file, const char* refText, const char* aliasName);
int NameItemImport(NameItemData** item, int16_t extFile);
// NameFileExternalId: the negative id other files know an open file by
// (its entry of the external-file table, made when new). 0 or a message.
int NameFileExternalId(int16_t file, int16_t* id);
// RangeNameFind: 1 and the item when the file has it (kind not 10). Host
// service 805.
int RangeNameFind(const char* name, int16_t file, NameItemData** out);
const char* RefAttachedText(const NameItemData* item);         // 711
void NameRecordTouch(NameItemData* item);
int NameItemSetText(NameItemData* item, const char* text);      // 526
void NameItemDrop(NameItemData* item);                          // 797
int NameItemUndefine(NameItemData* item);                       // 721
int NameItemRekind(NameItemData* item, uint8_t kind, uint16_t flags);
int NameItemSaveUndo(NameItemData* item);
// NameItemUndoInit: registers the replays of kinds 24-27 and 49.
void NameItemUndoInit();

// Flags of RangeNameDefine.
constexpr uint16_t kNameDefineRedefine = 1;      // the name may exist: formulas on its old range follow
constexpr uint16_t kNameDefineWalk = 2;          // walk the formulas for a new name too
constexpr uint16_t kNameDefineKeepRelative = 0x40;
// RangeNameDefine: defines or redefines the file's name for the box between
// two addresses, with its attached text when given; an empty name does
// nothing. 0, 9218 or the name layer's message. Host service 718.
int RangeNameDefine(int16_t file, const char* name, CellAddr start, CellAddr end, uint16_t flags, const char* text);
// RangeNameDefineRange: the same for a range descriptor (its own relative
// flags kept with flag 0x40), in the file of its start sheet; *out gets the
// name's item (null on failure or for an empty name).
int RangeNameDefineRange(const char* name, const RangeDesc* range, NameItemData** out, uint16_t flags);
// NameRangeRebind: a redefined name's old range (null for a new name): range
// records equal to it exactly take the new range (undo kind 28); a single
// cell renamed moves the plain references to it as well.
int NameRangeRebind(NameItemData* item, const RangeDesc* old);
// NameDelete: deletes a name: a defined name is undefined (NameUndefine;
// flag 1 the bind flag), any other kind goes back to the name layer. What
// refers to it through its item, in any file, then finds it undefined. 0 or
// the name layer's message (9218).
int NameDelete(void* item, int flags);
// NameUndefine: marks the range-name tables stale and makes the name
// undefined (kind 10), journaled; with the bind flag the formulas holding
// its range are bound to it first (NameFormulasBind); the item is freed
// when nothing uses it.
int NameUndefine(NameItemData* item, int bind);
// NameFormulasBind: the range operands of the name's file's formulas whose
// record equals a defined name's range become references by the name (its
// indirect record, a use more). 0 or 9218. The formula layer sits above
// the names and hands it to them at start-up (NameFormulasBindRegister);
// until then nothing is bound.
int NameFormulasBind(NameItemData* item);
using NameFormulasBindFn = int (*)(NameItemData* item);
void NameFormulasBindRegister(NameFormulasBindFn fn);

// Names of a file that other files use, as that file opens, closes or goes
// away. FileNamesClosed (an external file's negative id; flags 1, or 2 that
// also marks every record of the file touched): the names other files keep
// of it stay at the range they had (kinds 3 -> 7, 10 -> 7 with its names to
// be read, 4 -> 8) and the file's records are reported changed.
// FileNamesOpened (negative id, 0): they are taken from the open file's
// definitions again (7 and 10 -> 3, or 10 when it has none; 8 -> 4), and
// records whose name gives no range are touched. 0 or 9218 (nothing
// changed then).
int FileNamesClosed(int16_t file, uint16_t flags);
int FileNamesOpened(int16_t file, uint16_t flags);
// FileNamesDetach (open file id): before the file goes away, other files'
// formulas holding one of its names' ranges, or the names themselves, are
// pointed at the names those files keep of it; its names then become
// undefined (3, 7, 11 -> 10; 8 -> 4). FileNamesRemoveAll: the same bind,
// then every name of the file deleted. 0 or 9218 (nothing changed then).
int FileNamesDetach(int16_t file);
int FileNamesRemoveAll(int16_t file);
// The formula layer's half of the detach (rewriting operands), handed over
// at start-up like the bind; until then only the names change.
using NameFormulasDetachFn = int (*)(int16_t file);
void NameFormulasDetachRegister(NameFormulasDetachFn fn);
int NameFormulasDetach(int16_t file);
// NameRemoveWithFormulas: the name commands' delete: what other files keep
// of the name becomes undefined, aliases of it become ranges of their own,
// its attached text goes, other files' records lose the name's flag 0x40
// when no other name has that range, and the name is undefined. 0 or 9218
// (nothing changed then).
int NameRemoveWithFormulas(NameItemData* item, const char* text);
// The file layer's notices of an external file: its formulas' records
// reported changed; the names rebound when it opens (state 0) or stops
// being open (1 missing, 2 the third mode: FileNamesClosed with that flag).
void ExtRefsMarkChanged(int16_t negativeId);
void ExtRefsRebind(int16_t negativeId, int state);

// Reference text.
int TextToValue(RangeDesc* out, const char** cursor, int sheet, void** result, uint16_t flags);
int RefTextParse(NameItemData** out, int sheet, const char* text);       // 719
// RefTextParseAt: the compiler's reference reader: 0 and the operand record,
// -1 for a single cell (*record then points to a RangeDesc of that cell,
// valid until the next call), or a message number.
int RefTextParseAt(const char** cursor, int sheet, void** record, uint16_t flags);
// RefTextFilePart: 0 a path (into the 173-byte path object), 1 none, 2 the
// any-file part, 3 a bad part.
int RefTextFilePart(PathObj* path, const char** cursor);
int RefTextFileResolve(int sheet, const char** cursor, PathObj* path);
int NameTokenRead(char* out48, const char* text);
int NameResolve(int16_t file, uint16_t flags, NameItemData** out, const char* text);
int AnyFileNameResolve(NameItemData** out, uint16_t flags);
