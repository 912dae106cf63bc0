// The classic print's output driver: the table of output operations that the
// text print engine writes through, and the one driver that fills it, a
// plain-text driver that buffers bytes in blocks and hands them at every line
// end to the generic printer driver "WINGEN" with the PASSTHROUGH escape,
// addressed to the current printer's port or to a file.
//
// Program text is turned into single bytes: for the printer and an encoded
// file through a fallback character table (built in, or the file named by
// key "fallbacktable" of section "PRINTER" of the settings file), for a text
// file (or with "driver" set to "FILE") through the native code page.
//
// Results: 0 or a message number.
#pragma once

#include <cstdint>

struct PathObj;

// Where a classic print job goes (the destination word).
enum : int16_t { kPrintToPrinter = 0, kPrintToTextFile = 1, kPrintToEncodedFile = 2 };

constexpr uint16_t kMsgFallbackTable = 9335;     // the fallback table cannot be found or read
constexpr uint16_t kMsgSpoolError = 9611;        // the device refused data
constexpr uint16_t kMsgSpoolOutOfDisk = 9612;
constexpr uint16_t kMsgSpoolOutOfMemory = 9613;
constexpr uint16_t kMsgSpoolUserAbort = 9614;
constexpr uint16_t kMsgOutputNotOpened = 9615;   // no port, a bad output path, no device context
constexpr uint16_t kMsgTextPrintMemory = 9218;

constexpr int kTextOutputNameSize = 157;
constexpr int kOutputBlockData = 508;
constexpr uint16_t kSlotFallbackTable = 38;
constexpr uint16_t kSlotOutputBlock = 40;

#pragma pack(push, 1)
// The metrics record: units of a line and of a character, the bin
// capabilities (bit 0 and bit 1 for the two paper-feed options) and whether
// the driver selects attributes.
struct TextPrintMetrics {
  uint16_t lineUnit;
  uint16_t charUnit;
  uint16_t word2, word3;
  uint16_t binCaps;
  uint16_t word5;
  uint16_t attributesSupported;
  int16_t word7, word8;
  uint16_t word9, word10;
};
// The attribute selection the engine sends for a kind of text.
struct TextPrintSelection {
  uint8_t font;
  uint8_t second;
  uint16_t flags;
};
#pragma pack(pop)
static_assert(sizeof(TextPrintMetrics) == 22 && sizeof(TextPrintSelection) == 4);

// The operation table, in the order of its slots. The text operations take
// program text (bytes, count); a field write owes `start` blanks before the
// text (start >= 0) or skips -start units of its beginning, and keeps to
// `width` units. Operations that append bytes answer 0 or 9218.
struct TextPrintDriver {
  int (*open)(const char* name);                                        // 1
  void (*metrics)(TextPrintMetrics* out);                               // 2
  void (*close)();                                                      // 3
  int (*start)();                                                       // 4
  int (*lineFeeds)(int n);                                              // 5
  int (*spaces)(int n);                                                 // 6
  int (*textWrite)(const char* bytes, int count, int start, int width);  // 7
  int (*textMeasure)(const char* bytes, int count);                     // 8
  // 9: the units used by as many whole characters as fit `width`; *taken
  // gets the number of source bytes they take.
  int (*textFit)(const char* bytes, int count, int width, int* taken);
  int (*raw)(int count, const char* bytes);                             // 10
  int (*endLine)();                                                     // 11
  void (*attributeWord)(uint16_t value);                                // 12
  void (*endPage)();                                                    // 13
  void (*attributes)(const TextPrintSelection* selection);              // 14
  int (*bin)(int option);                                               // 15: nonzero: call again
  void (*spare16)();
  void (*spare17)();
  void (*spare18)();
  void (*spare19)();
  int (*endJob)();                                                      // 20
  void (*rangeBegin)(uint8_t value);                                    // 21
  void (*spare22)();
  void (*spare23)();
};

// The installed table (all null until a driver is selected).
const TextPrintDriver& TextPrint();

// TextDriverSelect: reads the two keys of section "PRINTER", loads the
// named fallback table (9335 when it cannot be found or read), installs the
// operations for the destination and opens the output: the current
// printer's port for the printer (9615 when there is none), the whole text
// of `file` for the file destinations.
int TextDriverSelect(int16_t destination, const PathObj* file);
int TextDriverStart();
void TextDriverClose();

// FallbackTableLoad: reads a fallback table file into the kept block (or a
// new one in slot 38 when the file is larger than *keptSize); the block, or
// null (the kept block freed, *keptSize 0) when the file cannot be read,
// its size word is 0, too small for the table, or does not match its length.
uint8_t* FallbackTableLoad(const PathObj* path, uint16_t* keptSize, uint8_t* keptBlock);
// FallbackLookup: the replacement bytes of a code in the table in use (the
// loaded one, else the built-in one) into out (at least 256 bytes); the
// count, 0 when the code has none.
int FallbackLookup(uint8_t code, uint8_t* out);
// SpoolErrorMessage: the message of a refused escape's answer.
uint16_t SpoolErrorMessage(int answer);

// TextDriverForget: the loaded fallback table freed (shutdown, and tests).
void TextDriverForget();
