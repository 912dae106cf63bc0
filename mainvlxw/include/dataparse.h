// Data parse: long labels, one a row of a one-column input range (lines of
// an imported text file, as a rule), split into fields written as labels,
// numbers, dates and times into the rows of an output range. A format
// line, a label with the prefix "|" in the input range above the lines it
// governs, tells by its character columns where each field lies and what it
// holds:
//
//   *  a column the field before may extend into (or the field after start in)
//   L  a label field starts here (a lone ">" counts as one too)
//   V  a value (number, date or time), D a date, T a time
//   S  columns to skip
//   >  the field's width after its letter
//
// The letters are the first characters of texts 1626, 1625, 1627, 1628 and
// 1629, compared upper-cased; columns are display columns (a double-width
// character takes two). The two ranges are node arguments (hidden names of
// the current file).
#pragma once

#include <cstdint>

#include "celltypes.h"

inline constexpr char kDataParseInputName[] = "\x19" "DP0";
inline constexpr char kDataParseOutputName[] = "\x19" "DP1";

constexpr uint16_t kEventDataParse = 217;
constexpr uint16_t kEventDataParseReset = 218;

// The texts of the field letters.
constexpr uint16_t kTextParseValue = 1625;
constexpr uint16_t kTextParseLabel = 1626;
constexpr uint16_t kTextParseDate = 1627;
constexpr uint16_t kTextParseTime = 1628;
constexpr uint16_t kTextParseSkip = 1629;

constexpr int kMsgParseNoInput = 9228;         // the input range unset
constexpr int kMsgParseNoOutput = 9230;        // the output range unset
constexpr int kMsgParseBadFormatLine = 9295;   // a character outside the symbols
constexpr int kMsgParseOutputNotPlain = 9342;
constexpr int kMsgParseNoFormatLine = 9414;    // data before the first format line
constexpr int kMsgParseNoSample = 9417;        // no label to build a format line from
constexpr int kMsgParseOffSheet = 9474;        // output past row 8,191 or column 255
constexpr int kMsgParseInputSheets = 9476;     // the input on several sheets
constexpr int kMsgParseInputUnreadable = 9496;

constexpr int kParseLineMax = 512;
constexpr CellAddr kNoFormatLineCell = 0xFFFFFFFFu;

// DataParseRun: the parse of the input's lines into the output; 0 or the
// first failure (rows written before it stay).
int DataParseRun();
// DataParseCommand: the run between the hooks of event 217.
int DataParseCommand();
// DataParseSet (host service 752): present input and output become the node
// arguments; with run, a format line is first made at the format-line cell
// (unless it is kNoFormatLineCell), then the command runs. DataParseGet
// (784): the node values (null when unset). DataParseReset (1005): the
// input cleared, then the output, between the hooks of event 218.
int DataParseSet(const void* input, const void* output, CellAddr formatLineCell, bool run);
int DataParseGet(const void** input, const void** output);
int DataParseReset();

// FormatLineGuess: a proposed format line for a sample label's text: "*"
// over its width, and over each word the letter of what the entry reader
// reads there (date, time or value) or the label letter, with ">" over the
// rest of the word. Writes at most kParseLineMax bytes and a terminator.
void FormatLineGuess(const char* text, char* line);
// FormatLineCreate (FormatLineCreateAt, host service 888): a row is inserted
// at the cell and a guessed format line for the label the cell held is put
// there; 9417 when the cell holds no label or an empty one.
int FormatLineCreate(CellAddr cell);
int FormatLineCreateAt(CellAddr cell);
// FormatLineGuessAt: the line FormatLineCreate would store for the cell,
// into a buffer of at least kParseLineMax + 1 bytes, nothing inserted or
// stored; 9417 as above (the buffer empty then).
int FormatLineGuessAt(CellAddr cell, char* line);
// CellIsFormatLine: the cell holds a label (or a formula's text) that
// starts with "|" and is a format line (not "||" nor "|::").
bool CellIsFormatLine(CellAddr cell);
// FormatLineValid: 0 when the text (without its prefix) holds only the
// format symbols, else 9295.
int FormatLineValid(const char* text);
// ParseRangesSet: the data parse dialog's three texts: the input and output
// references and the format line. A format line is required with an input
// and must be valid (9295); unless the input's first cell holds a format
// line already a row is inserted there and the input grows by one row; the
// line is stored there; then both node arguments are set.
int ParseRangesSet(const char* inputText, const char* outputText, const char* formatText);
// FormatLineCellText: the contents of the format-line cell last made or
// set, upper-cased (empty when there is none); the length.
int FormatLineCellText(char* out, int size);

void DataParseServicesRegister();
