// Text import into cells: the pieces the imports share (the state of one
// import, the buffered line reader, the character-set converter, storing one
// text as a number or a label, the step to the next sheet, column widths),
// the delimited import and the import by column detection. The entries the
// file commands call (FileImportLines, FileImportNumbers, TextImportRun,
// TextImportDetect) and the import options are declared in fileopen.h.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "filehandle.h"

// Messages of the imports.
constexpr uint16_t kMsgImportNoMemory = 9218;
constexpr uint16_t kMsgImportRead = 9236;
constexpr uint16_t kMsgImportConvert = 9355;
constexpr uint16_t kMsgImportPastEdge = 9478;   // past column 255 or sheet 255
constexpr uint16_t kMsgImportProtected = 9284;
constexpr uint16_t kMsgImportClose = 9349;

// Events around the imports.
constexpr uint16_t kEventImportLines = 16;     // the lines and the general import
constexpr uint16_t kEventImportNumbers = 17;

// The kind of a text that is no number.
constexpr uint8_t kImportKindLabel = 125;
// The kind of a reading with format code 0x7A (a date or time part alone).
constexpr uint8_t kImportKindPartial = 117;

// Alignment flags of a stored piece.
constexpr uint16_t kAlignLeft = 1, kAlignCentre = 2, kAlignRight = 4;

constexpr uint16_t kImportLineMax = 32767;
constexpr uint16_t kImportReadBlock = 4096;
constexpr int kImportLastRow = 8191;

// One import's state, reachable while the import runs.
struct TextImportStateRec {
  CellAddr target;              // the next cell to store
  char* rawLine;                // kImportLineMax bytes and a terminator
  char* line;                   // the converted line, as long
  uint32_t fieldCapacity;       // records of the column import's field table
  uint16_t* widths;             // 256 widths of the column grid
  int16_t tuning[12];           // the column import's tuning keys
  uint16_t minStart, maxEnd;
  uint8_t readBuffer[kImportReadBlock];
  uint16_t readCount, readPos;
  uint32_t readOffset;          // file offset of readBuffer[0]
  uint16_t endOfFile;
  uint8_t separatorBytes, separatorChars;
};
extern TextImportStateRec* TextImportState;

// The plain imports: FileImportText opens the file and runs the lines
// (linesFlag 1) or numbers import between the event's hooks;
// FileImportTextRun is its loop, which closes the file.
int FileImportText(const char* name, int linesFlag, uint16_t event);
int FileImportTextRun(int linesFlag, FileHandleRec* handle, const char* name);

// TextImportStateBegin: the state and its two line buffers (9218 when one
// cannot be had; nothing is left then). TextImportStateEnd frees them; 9218
// when a free failed.
int TextImportStateBegin();
int TextImportStateEnd();

// The line reader. ImportLineRead: 0, 1 (end of file, nothing read), 9236
// or 9355; `dest` (maxLength + 1 bytes) gets the converted line, *length its
// characters. Mode 2 keeps tabs. The line-end byte is remembered across
// calls, so that a pair split between two reads ends one line.
int ImportLineRead(FileHandleRec* file, uint16_t maxLength, uint16_t* pageBreak, uint16_t mode,
                   uint32_t* lineStart, uint16_t* length, char* dest);
uint32_t ImportFilePos();
int ImportFileSeek(FileHandleRec* file, uint32_t offset);
void ImportReadReset();
// ImportLineEndForget: the remembered line-end byte is dropped (a fresh
// session).
void ImportLineEndForget();
// The remembered byte itself, so that a second reading from a position
// reads as the first did; ImportLineEndSettle takes the other byte of a
// pair that follows and forgets the byte (0 or 9236).
uint8_t ImportLineEndGet();
void ImportLineEndSet(uint8_t b);
int ImportLineEndSettle(FileHandleRec* file);

// ImportNumberRead: bytes of the number, date or time at the start of the
// text (0 when none); *kind its implied format code, 117 for a reading of
// code 0x7A, 125 when there is none. With keep 1 the value stays on the
// value stack.
int ImportNumberRead(int keep, uint8_t* kind, const char* text);
// ImportValueStore: 0 or a message; *kind (may be null) the stored format
// code or 125 for a label.
int ImportValueStore(char* text, uint16_t align, CellAddr cell, uint8_t* kind, int trim);
// TextTrim: the trailing blanks cut in place; the position after the
// leading blanks (null gives null).
char* TextTrim(char* text);
// ImportNextSheet: the target moves to row 0 of the next sheet (inserted
// when the file has none after it); 9478 past sheet 255.
int ImportNextSheet(CellAddr* target);
// ImportColumnWidthsApply: from the start column, the table's widths until
// one is 0 or column 255 is passed.
void ImportColumnWidthsApply(unsigned startColumn, const uint16_t* widths);

// The character-set converter (the product family's Z54CLS). Without the
// library the file's text is taken as Windows text.
int CharsetConverter();
int CharsetSelect(int16_t set);
int ImportTextFromCharset(const char* text, char* dest, uint16_t* capacity);
int ImportTextToCharset(const char* text, char* dest, uint16_t* capacity);
void CharsetConverterEnd();
uint16_t CharsetCharCount(const char* text);
int CharsetByteSize(const char* text, uint16_t* size);
// CharsetSearch: the first place of the separator in the text (mode 3 the
// user's separator, 1 otherwise), null when none; CharsetStep the next
// character.
const char* CharsetSearch(const char* text, const char* separator, uint16_t mode);
const char* CharsetStep(const char* at);

// The delimited import (types 0, 2-5, 7): 0, 1 at the end of the file, or a
// message; closes the file.
int TextImportDelimited(uint16_t type, FileHandleRec* file, const char* separator);
// DelimitedFieldStore: one field from *cursor into the target cell; the
// cursor moves past its separator.
int DelimitedFieldStore(uint16_t type, char** cursor, const char* separator);

// The import by column detection (type 6): 0, 1 at the end of the file, or a
// message; closes the file.
int TextImportColumns(FileHandleRec* file);
void TextImportSettings(TextImportStateRec* state);

// The column import's records.
#pragma pack(push, 1)
struct ImportFieldRec {
  uint8_t kind;      // 125 text, else the number's format code
  uint8_t flags;
  uint16_t start;    // display column where it begins
  uint16_t width;
  uint16_t count;    // text lines that gave it
};
struct ImportLineRec {
  uint16_t previous;   // 32766 none
  int16_t score;       // with the next active record
  uint16_t active;
  uint32_t firstField;
  uint16_t fieldCount;
  uint16_t lineNumber;
  uint16_t rows;
};
#pragma pack(pop)
static_assert(sizeof(ImportFieldRec) == 8, "field record layout");
static_assert(sizeof(ImportLineRec) == 16, "line record layout");

constexpr uint16_t kFieldNone = 32766;
constexpr uint8_t kFieldOneWide = 0x10, kFieldText = 0x20, kFieldDot = 0x40, kFieldColon = 0x80;
constexpr uint8_t kFieldSameStart = 1, kFieldContains = 2, kFieldSameEnd = 4;
constexpr uint32_t kFieldTableStep = 8192;
constexpr uint32_t kFieldTableMax = 2088960;
constexpr uint16_t kLineTableRecords = 8193;

// The tuning keys' places.
enum ColumnTuningKey : uint8_t {
  kTuneBandBreak, kTuneLineCompare, kTuneWordCount, kTuneOneSpace, kTuneMultiSpace, kTuneLeftOrRight,
  kTuneLeftAndRight, kTuneRiver, kTuneBay, kTuneCenter, kTuneOverlap, kTuneIsland,
};

// The steps of the column import, reachable for their tests.
struct FieldTable {
  ImportFieldRec* records;
  uint32_t capacity;
};
int FieldTableGrow(FieldTable* table);
int LineTokenize(ImportLineRec* record, const char* text, FieldTable* table);
int16_t LinePairScore(const ImportLineRec* upper, const ImportLineRec* lower, const FieldTable* table);
int BandMergeFields(ImportLineRec* upper, ImportLineRec* lower, FieldTable* table);
uint16_t FieldMaxCount(const ImportLineRec* record, const FieldTable* table);
// ColumnsBlockRead: the first pass over a block: its lines into records
// (*records of them), until a form feed that starts a line, the file's end
// or the sheet's last row (*rowCounter counts the rows); *resume where the
// next block begins. 0, 1 at the end of the file, or a message.
int ColumnsBlockRead(FileHandleRec* file, ImportLineRec* lines, FieldTable* table, uint32_t* rowCounter,
                     uint16_t* records, bool* pageBreak, uint32_t* resume, bool* readLines);
