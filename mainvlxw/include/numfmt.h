// Number formatting: every value the program shows becomes text here, by the
// 7-bit number format code of its cell. The formatter takes the value from
// the top of the value stack and pops it; widths are measured through a
// text-measure record the caller supplies (unit 1 and counting routines give
// the character screen's layout). Separators, the negative style and the
// currency symbols come from the international settings and the currency
// table. Nothing here allocates or fails outward: a value that does not fit
// becomes a row of '*'.
#pragma once

#include <cstdint>

#include "dateserial.h"

// NumFormatCode: bits 4-6 the kind, bits 0-3 the places.
using NumFormatCode = uint8_t;
enum NumFormatKind : uint8_t {
  kNumFmtFixed = 0x00,
  kNumFmtScientific = 0x10,
  kNumFmtCurrency = 0x20,
  kNumFmtPercent = 0x30,
  kNumFmtComma = 0x40,
  kNumFmtSpecial = 0x70,
};
enum NumFormatSpecial : uint8_t {
  kNumFmtBar = 0x70,
  kNumFmtGeneral = 0x71,
  kNumFmtDateDMY = 0x72,
  kNumFmtDateDM = 0x73,
  kNumFmtDateMY = 0x74,
  kNumFmtText = 0x75,
  kNumFmtHidden = 0x76,
  kNumFmtTimeHMS = 0x77,
  kNumFmtTimeHM = 0x78,
  kNumFmtIntlDate = 0x79,
  kNumFmtIntlDateShort = 0x7A,
  kNumFmtIntlTimeHMS = 0x7B,
  kNumFmtIntlTimeHM = 0x7C,
  kNumFmtLabelOnly = 0x7D,
  kNumFmtAutomatic = 0x7E,
  kNumFmtSheetDefault = 0x7F,
};
// Display flags of the format word.
constexpr uint16_t kFmtNegativeColour = 0x100;
constexpr uint16_t kFmtParentheses = 0x200;
constexpr uint16_t kFmtHandBack = 0x400;

// Message texts: month names 1791 + month, ERR, NA, the time texts.
constexpr uint16_t kTextMonthBase = 1791;
constexpr uint16_t kTextErr = 1804;
constexpr uint16_t kTextNa = 1805;
constexpr uint16_t kTextTimeMorning = 1806;
constexpr uint16_t kTextTimeAfternoon = 1807;
constexpr uint16_t kTextTimeIntl = 1808;

constexpr int kFormatBufferMax = 514;

// Text-measure record: the width of one character position, the width of n
// characters, and for an available width the width used and the characters
// that fit.
struct TextMeasure {
  int16_t unit;
  int (*width)(const char* text, int n);
  int (*fit)(const char* text, int n, int available, int* count);
};
// The character-screen measure (unit 1, one per character).
const TextMeasure* CharScreenMeasure();

// FormatValueText's argument record, fields in order.
struct FormatValueArgs {
  int16_t* outLength;
  int16_t* outOffset;  // blank space in front of the text, in measure units
  const TextMeasure* measure;
  char* buffer;        // at least kFormatBufferMax bytes
  int16_t labelWidth;  // character positions a label may use
  int16_t cellWidth;   // character positions of the cell
  int16_t labelShown;  // positions of a label already shown by cells to the left
  const char* zeroText;
  int16_t zeroShowsText;
  int16_t currency;  // 1-44, else the default currency
  uint16_t format;
  int16_t spare;
  int16_t trimPercent;
};
// Pops the top value and writes its text. Result: bit 0 format bit 10, bit 1
// format bit 7 clear, bit 2 a negative number under format bit 8.
uint16_t FormatValueText(const FormatValueArgs* a);

// The same layout for character positions into the shared text buffer.
struct FormatSharedArgs {
  uint16_t format;
  int16_t currency;
  int16_t width;
  int16_t outLength;
  int16_t outOffset;
  uint16_t result;
};
extern char g_sharedText[kFormatBufferMax];
void FormatValueShared(FormatSharedArgs* a);

// The number on top of the stack as text by the format word (popped);
// answers the length; *outOffset gets the free space in front.
int NumberFormatText(int16_t* outOffset, int width, char* buffer, int trim, int currency, uint16_t format);
// IntFormatText: a 16-bit integer in a format word (currency 1-44, else the
// default currency) into buffer (kFormatBufferMax bytes), without the
// blanks of a cell; answers the length.
int IntFormatText(char* buffer, int16_t value, uint16_t format, int currency);
// Pops the value and writes it in general notation without width limit
// (host service 139); answers the length.
int VsFormatGeneral(char* buffer);

#pragma pack(push, 1)
struct TimeRecord {
  int16_t hours;
  int16_t minutes;
  int16_t seconds;
};
#pragma pack(pop)

// Pops a date serial and writes the date; 0 (empty text) outside 1-73050.
int DateValueText(uint16_t dateFlags, char separator, char* buffer);
// Pops a value and writes its time of day (time flag 1 seconds, 2 24-hour).
int TimeValueText(uint16_t timeFlags, uint16_t timeText, char* buffer);
int DateText(char* buffer, const DateRecord* d, uint16_t dateFlags, char separator);
int TimeText(char* buffer, const TimeRecord* t, uint16_t timeFlags, uint16_t timeText);
// The status-bar clock's forms (host services 406, 407); terminated.
int ClockDateText(const DateRecord* d, char* buffer);
int ClockTimeText(const TimeRecord* t, char* buffer);
// Date serial to year (0-199), month and day; false outside 1-73050.
bool SerialToDate(int32_t serial, DateRecord* out);

// Digit generators behind the kinds; each pops the value and answers the
// length, -1 when the value cannot be written in the width.
int FixedText(char* buffer, int places, int width, int percent);
int ScientificText(char* buffer, int places);
int GeneralFixedText(char* buffer, int width);
int GroupedText(char* buffer, int places, int width, int currency);
