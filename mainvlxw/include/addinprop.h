// The property service: the value of a numbered property of an object, for
// dialogs, commands, the add-in interface (host service 625) and the data
// exchange code; setting properties; checking text typed for one.
//
// A property word holds the number (bits 0-11) and a macro-argument index
// (bits 12-15); an object designator the family (bits 12-15), the object
// kind (bits 9-11) and an index (bits 0-6).
#pragma once

#include <cstddef>
#include <cstdint>

// PropertyRef: a property word (high word) and an object designator (low
// word) as one 32-bit value.
using PropertyRef = uint32_t;
constexpr PropertyRef PropertyRefMake(uint16_t property, uint16_t designator) {
  return static_cast<PropertyRef>(property) << 16 | designator;
}
constexpr uint16_t PropertyRefWord(PropertyRef r) { return static_cast<uint16_t>(r >> 16); }
constexpr uint16_t PropertyRefDesignator(PropertyRef r) { return static_cast<uint16_t>(r); }
// The property number (bits 0-11 of the word) and its macro-argument index
// or flag field (bits 12-15).
constexpr uint16_t PropertyRefNumber(PropertyRef r) { return PropertyRefWord(r) & 0x0FFF; }
constexpr uint16_t PropertyRefFlags(PropertyRef r) { return PropertyRefWord(r) >> 12; }
// The designator's family (its top four bits).
constexpr uint16_t PropertyRefFamily(PropertyRef r) { return PropertyRefDesignator(r) >> 12; }

// PropStatus: the status word a request passes in and gets back.
using PropStatus = uint16_t;

// Status word bits.
constexpr uint16_t kPropStatusUnserved = 0xFFFF;   // out: the family does not serve the number
constexpr uint16_t kPropStatusFixed = 1;           // out: from a macro argument (shown as fixed)
constexpr uint16_t kPropStatusOnStack = 1;         // in: families 4, 5, 10 leave the number on the value stack
constexpr uint16_t kPropStatusDone = 256;
constexpr uint16_t kPropStatusCut = 512;
constexpr uint16_t kPropStatusZeroEmpty = 0x1000;  // in: property 1 without a zero text stays empty
constexpr uint16_t kPropStatusMultiLimited = 0x400; // in: a multi-range text of at most 513 bytes
// The list protocol of family 8 (in) and its answers (out).
constexpr uint16_t kPropListBuild = 1;
constexpr uint16_t kPropListAddText = 2;
constexpr uint16_t kPropListRelease = 8;
constexpr uint16_t kPropListNoCopy = 0x10;
constexpr uint16_t kPropStatusListBuilt = 1024;
constexpr uint16_t kPropStatusListEmpty = 2048;

// Window-context kinds (the fifth argument).
constexpr int16_t kPropContextNone = -1;
constexpr int16_t kPropContextSheet = 0;
constexpr int16_t kPropContextChart = 1;

// The largest text a property writes for a caller that gives no size.
constexpr size_t kPropertyTextMax = 514;

// PropertyDispatch (host service 625): property word, designator, output,
// status word (in and out; may be null), context kind; 0 or a message. The
// output is a text of at most size bytes (terminator included) or a word.
// Unknown numbers give status 0xFFFF, result 0 and empty output.
int PropertyDispatch(uint16_t property, uint16_t designator, void* out, PropStatus* status, int16_t context,
                     size_t size = kPropertyTextMax);
// PropertyService: host service 625, PropertyDispatch in the five words an
// add-in passes (texts of at most kPropertyTextMax bytes).
int PropertyService(uint16_t property, uint16_t designator, void* out, PropStatus* status, int16_t context);
// PropertyGet: the program's own readers' form of a get with the status
// word given (0 when none): 0 when the property was served into the buffer
// of `size` bytes, else 1.
inline int PropertyGet(uint16_t property, uint16_t designator, void* out, size_t size, uint16_t status = 0,
                       int16_t context = kPropContextNone) {
  return PropertyDispatch(property, designator, out, &status, context, size) == 0 &&
                 status != kPropStatusUnserved
             ? 0
             : 1;
}
// PropertySet: a new value (text, byte or word by family); 0 or a message.
// Families 7, 8 and 9 and designators outside 0x2000-0x9FFF take nothing.
int PropertySet(uint16_t property, uint16_t designator, const void* value, PropStatus* status, int16_t context);

// The record PropertyTextValidate fills for a range text, and the limits
// record a family-5 number is checked against (first word 16).
#pragma pack(push, 1)
constexpr uint16_t kPropRangeRead = 2;
struct PropRangeRecord {
  uint16_t flags;          // in: 8 the range must lie in the current file; out: 2 a range was read
  uint8_t range[10];       // the range descriptor
  void* reference;         // the reference record, or null
};
// The caller's record of a family-8 list walk.
struct PropListRecord {
  void* list;              // the list (a ChainList), null when none
  char* item;              // the item text
  char* second;            // the item's file name
  uint8_t* flag;           // receives the item's first byte
  uint16_t index;          // the current item
  uint16_t count;          // items in the list
};
struct PropLimits {
  uint16_t tag;            // kPropLimitsTag
  int32_t maximum;
  int32_t minimum;
};
#pragma pack(pop)
static_assert(sizeof(PropLimits) == 10, "tag, maximum, minimum");
constexpr uint16_t kPropLimitsTag = 16;

// PropertyTextValidate: text typed for the property reference (property
// word << 16 | designator); the record is a PropRangeRecord (families 3 and
// 7), a PropLimits or null (families 4 and 5). 0 or a message.
int PropertyTextValidate(PropertyRef reference, const char* text, void* record);

// CellProtectionState: 1 a locked cell on a protected sheet, 0 locked but
// the sheet unprotected, 2 unlocked; written to *out and answered.
uint32_t CellProtectionState(uint32_t cell, uint16_t* out);
// AutoSaveEnabled: 1 while automatic saving is on.
int AutoSaveEnabled();

// PropNumberText: the text of a number as a family 4 or 5 property writes it
// (general format) into out (size bytes).
void PropNumberText(long double value, char* out, size_t size);
// PropTypedNumber: the number a typed text stands for (number, date or
// time, the whole text); false when it is none.
bool PropTypedNumber(const char* text, long double* value);
// PropLimitsCheck: 0, or 9250 / 9251 / 9231 for a value below the minimum,
// above the maximum or not whole.
int PropLimitsCheck(long double value, const PropLimits& limits);
// PropEditingTimeText / PropFileSizeText: properties 48 and 49 from their
// quantities.
void PropEditingTimeText(uint32_t minutes, char* out, size_t size);
void PropFileSizeText(uint32_t bytes, char* out, size_t size);
