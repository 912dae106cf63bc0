// The groupware product's field-exchange library Z5WFLDX: the items and the
// named fields of the groupware documents a worksheet is embedded in.
// Bound by ordinal; ordinal 9 is not exported. Texts are in the Windows
// character set. Document handles are 16 bits, 0 is no document.
//
// Ordinals 2, 3, 4, 7, 8 and 13 are the groupware product's own side (it
// makes the documents, reads their number items, removes fields, gives a
// document its description block and says when the library is ready);
// the worksheet program binds them and never calls them.
#pragma once
#include <win/wintypes.h>

#include <cstdint>

// A named field's type word; bit 0 marks a list.
constexpr uint16_t kFldxNumber = 0x300, kFldxNumberList = 0x301, kFldxTime = 0x400, kFldxTimeList = 0x401,
                   kFldxText = 0x500, kFldxTextList = 0x501;
constexpr uint16_t kFldxList = 1;

// The library's string resources: the names of the two date fields.
constexpr UINT kFldxStrCreated = 1723, kFldxStrRevised = 1705;

constexpr int kFldxItemTextMax = 2049;   // the buffer of ordinals 10 and 12
constexpr int kFldxFieldTextMax = 514;   // the buffer of ordinals 11 and 25
constexpr int kFldxDocInfoSize = 14;     // the block of ordinal 23

#pragma pack(push, 1)
// One entry of a time list (ordinals 28 and 29). A time of -1, -1, -1 is a
// date without a time of day.
struct FldxTimeEntry {
  int16_t year;     // counted from 1900
  int16_t month;
  int16_t day;
  int16_t zero1;
  int16_t hours;
  int16_t minutes;
  int16_t seconds;
  int16_t zero2;
  uint8_t reserved[12];
};
// What ordinal 23 writes: the document, its number of named fields and of
// items, and the library's mark.
struct FldxDocInfo {
  uint16_t document;
  uint16_t fields;
  uint16_t items;
  char mark[8];     // "Z5WFLDX", NUL-ended
};
#pragma pack(pop)
static_assert(sizeof(FldxTimeEntry) == 28, "time list entry layout");
static_assert(sizeof(FldxDocInfo) == kFldxDocInfoSize, "document block layout");

// The entries by ordinal. Results as said: most setters answer 0.
using FldxReadyFn = int16_t (*)();                                                     // 14: nonzero ready
using FldxTermFn = int16_t (*)();                                                      // 15
using FldxSetNumberItemFn = int16_t (*)(uint16_t doc, uint16_t item, int32_t value);   // 1
using FldxDocNewFn = uint16_t (*)();                                                   // 2: 0 when no room
using FldxDocFreeFn = int16_t (*)(uint16_t doc);                                       // 3
using FldxGetNumberItemFn = int16_t (*)(uint16_t doc, uint16_t item, int32_t* out);    // 4: 0 read
using FldxSetTextItemFn = int16_t (*)(uint16_t doc, uint16_t item, const char* text);  // 5
using FldxSetTextFn = int16_t (*)(uint16_t doc, const char* name, const char* text);   // 6
using FldxFieldRemoveFn = int16_t (*)(uint16_t doc, const char* name);                 // 7: 0 removed
using FldxDocInfoSetFn = int16_t (*)(uint16_t doc, const void* block14);               // 8
// 10 and 12: nonzero when the item is there; its text, cut to size, in buffer.
using FldxGetTextItemFn = int16_t (*)(uint16_t doc, uint16_t item, char* buffer, uint16_t size);
using FldxGetTextFn = int16_t (*)(uint16_t doc, const char* name, char* buffer, uint16_t size);  // 11: nonzero read
using FldxReadySetFn = int16_t (*)(int16_t answer);                                    // 13: what 14 answers
using FldxFieldTypeFn = int16_t (*)(uint16_t doc, const char* name, uint16_t* type);   // 16: 0 exists
using FldxGetNumberFn = int16_t (*)(uint16_t doc, const char* name, double* out);      // 17: 0 read
using FldxSetNumberFn = int16_t (*)(uint16_t doc, const char* name, double value);     // 18
using FldxGetTimeFn = int16_t (*)(uint16_t doc, const char* name, int16_t* seconds, int16_t* minutes,
                                  int16_t* hours, int16_t* day, int16_t* month, int16_t* year,
                                  int16_t* extra);                                     // 19: 0 read
using FldxSetTimeFn = int16_t (*)(uint16_t doc, const char* name, int16_t seconds, int16_t minutes, int16_t hours,
                                  int16_t day, int16_t month, int16_t year, const int16_t* extra);  // 20
// 21 and 28: 0 read; *handle a global block of count reals (entries), the
// caller's to free.
using FldxGetNumberListFn = int16_t (*)(uint16_t doc, const char* name, uint16_t* count, HGLOBAL* handle);
using FldxSetNumberListFn = int16_t (*)(uint16_t doc, const char* name, uint16_t count, const double* values);  // 22
using FldxDocInfoFn = int16_t (*)(uint16_t doc, void* block14);                        // 23
using FldxTextListCountFn = int16_t (*)(uint16_t doc, const char* name);               // 24
using FldxTextListEntryFn = int16_t (*)(uint16_t doc, const char* name, uint16_t index, char* buffer,
                                        uint16_t size);                                // 25
using FldxTextListSetFn = int16_t (*)(uint16_t doc, const char* name, const char* text, uint16_t length);  // 26
using FldxTextListAppendFn = int16_t (*)(uint16_t doc, const char* name, const char* text, uint16_t length,
                                         int16_t one);                                 // 27
using FldxGetTimeListFn = int16_t (*)(uint16_t doc, const char* name, uint16_t* count, HGLOBAL* handle);  // 28
using FldxSetTimeListFn = int16_t (*)(uint16_t doc, const char* name, uint16_t count,
                                      const FldxTimeEntry* entries);                   // 29
