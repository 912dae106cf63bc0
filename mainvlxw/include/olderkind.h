// Worksheet files of the older single-sheet kinds (1028 to 1030): the
// writer of kind 1030 with the older formula code, and the reader of all
// three with the translation of older formulas and 8-byte numbers.
//
// The records have the framing of the current kinds (16-bit type, 16-bit
// length, data). Every cell carries its format byte; numbers are IEEE
// doubles; formulas use their own operator codes and 4-byte addresses
// (column word, row word, bit 15 of each marking an offset from the
// formula's cell).
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "filehandle.h"
#include "rangedesc.h"

constexpr uint16_t kOlderKindFirst = 1028;
constexpr uint16_t kOlderKindMiddle = 1029;
constexpr uint16_t kOlderKindWritten = 1030;

// Messages of the older kinds.
constexpr uint16_t kMsgOlderNotTranslatable = 9231;   // an item the older code cannot hold
constexpr uint16_t kMsgOlderFormulaTooLong = 9279;
constexpr uint16_t kMsgOlderSpansSheets = 9405;
constexpr uint16_t kMsgOlderLossy = 9539;             // the save's warning word
constexpr uint16_t kMsgOlderAreaOutside = 9478;
constexpr uint16_t kMsgOlderPasswordFile = 9512;
constexpr uint16_t kMsgOlderAddinCode = 22;

// Record types of the older kinds.
enum OlderRecordType : uint16_t {
  kOlderBof = 0, kOlderEof = 1, kOlderCalcMode = 2, kOlderCalcOrder = 3, kOlderSplit = 4, kOlderSync = 5,
  kOlderRange = 6, kOlderWindow1 = 7, kOlderColWidth1 = 8, kOlderWindow2 = 9, kOlderColWidth2 = 10,
  kOlderNamePlain = 11, kOlderBlank = 12, kOlderInteger = 13, kOlderNumber = 14, kOlderLabel = 15,
  kOlderFormula = 16, kOlderTable = 24, kOlderQuery = 25, kOlderPrintRange = 26, kOlderSortRange = 27,
  kOlderFill = 28, kOlderSortKey1 = 29, kOlderDistribution = 32, kOlderSortKey2 = 35, kOlderProtect = 36,
  kOlderFooter = 37, kOlderHeader = 38, kOlderSetup = 39, kOlderMargins = 40, kOlderLabelPrefix = 41,
  kOlderTitles = 42, kOlderGraph = 45, kOlderNamedGraph = 46, kOlderIterations = 47, kOlderUnformatted = 48,
  kOlderCursorWindow = 49, kOlderWidthReset = 50, kOlderString = 51, kOlderPassword = 56, kOlderGraph2 = 64,
  kOlderPassword2 = 75, kOlderName = 71, kOlderHidden1 = 100, kOlderHidden2 = 101, kOlderParse = 102,
  kOlderRegression = 103, kOlderAddinName = 104, kOlderMatrix = 105, kOlderNote = 107, kOlderExtents = 150,
};
constexpr int kOlderHandlerCount = 151;

// The three 8-byte patterns of the number fields.
extern const uint8_t kOlderErrPattern[8];
extern const uint8_t kOlderNaPattern[8];
extern const uint8_t kOlderStringPattern[8];

// ---------------------------------------------------------------- writer
// The older-kind warning word: 0 at the start of a save, 9539 when
// something of the file has no place in the older kind.
extern uint16_t g_olderWarning;
// The password verifier the header writer chose for the password record.
extern uint16_t g_olderPasswordWord;

// OlderKindWrite (filesave.h): the whole save of kind 1030 through the
// output block, the file's password enciphering the records after the
// password record. The save state (g_wksSave) names the sheet and range.
// OlderSaveWalk: the 38 writers in file order; 0 or the first failure.
int OlderSaveWalk(FileHandleRec* handle);
int OlderSaveWalkEntry(FileHandleRec* handle);
constexpr int kOlderSaveWriters = 38;
using OlderSaveWriter = int (*)(FileHandleRec* handle);
extern const OlderSaveWriter OlderSaveOrder[kOlderSaveWriters];

// ColumnFormatsForRow: the older format byte of each of `count` columns of
// the row from the address's column on (255: no format of its own); 0, or
// 9405 when a format had to be changed (the caller warns).
int ColumnFormatsForRow(CellAddr row, uint8_t* buffer, int count);
// ColumnRowExtents: the first and last row of each column of the sheet that
// carries a format of its own (-1 for none).
void ColumnRowExtents(int sheet, int16_t first[256], int16_t last[256]);
// RangeToOlderRect: an 8-byte older range (first column, first row, last
// column, last row, relative to the range saved); -1, 0, -1, 0 for an empty
// range or one not on the sheet saved.
void RangeToOlderRect(const RangeDesc* range, uint8_t out[8]);

// The print layer's records gathered during the header writer.
void OlderPrintCaptureBegin();
void OlderPrintCaptureEnd();
int OlderPrintCaptured(uint16_t fileType, const uint8_t** data, uint16_t* length);

// OlderFormulaExport: the older code of a formula cell's code into out (at
// most 2,034 bytes) and its length; 0, 9231, 9279 or 9405. Lossy
// translations set the warning word.
int OlderFormulaExport(CellAddr cell, const uint8_t* code, uint16_t codeLength, uint8_t* out, uint16_t* outLength);
// OlderOpcodeFor: the older opcode of a current code (0-166); 255 none; a
// value above 255 carries an argument-count byte after its low byte.
uint16_t OlderOpcodeFor(unsigned code);
// IsSmallInteger: 1 when the value is an integer from -32,767 to 32,767.
int IsSmallInteger(long double v);

// ---------------------------------------------------------------- reader
// OlderKindDispatch: the handler of the record's type (types 151 and above
// are skipped); 0 or a message number.
int OlderKindDispatch(const uint8_t* record);
// OlderReadBegin: the state of one older read (the record loop calls it
// before the first record).
void OlderReadBegin();
// DoubleToReal10: the 8-byte number pushed by its pattern: ERR, NA, blank,
// or the number rounded to 14 significant digits.
void DoubleToReal10(const uint8_t* p);
// ImportFormulaTranslate: the handler of type 16.
int ImportFormulaTranslate(const uint8_t* record);
// OlderCodeTranslate: older code (ending with code 3) into the program's
// external formula form for a formula at `cell`; the external form's
// length, or 0 with *error set. *flags gets the flags of add-in calls.
int OlderCodeTranslate(const uint8_t* code, uint16_t length, CellAddr cell, uint8_t* out, int room, int* error,
                       uint8_t* flags);
// OlderAddinNameRead: the handler of type 104; 0 or 22.
int OlderAddinNameRead(const uint8_t* record);
// CellFormatCollect: the format byte of a cell into the run of the row;
// the address -1 writes the run out. 0 or the attribute store's message.
int CellFormatCollect(CellAddr a, uint8_t format);

// The add-in tables of a read.
constexpr int kAddinCodeMapSize = 52;
extern uint8_t AddinCodeMap[kAddinCodeMapSize];
extern uint16_t AddinNamingMode;
// OlderAddinTablesReset: the names and built-in codes of the read emptied
// and the first-name flag set (at the start of every older read).
void OlderAddinTablesReset();
