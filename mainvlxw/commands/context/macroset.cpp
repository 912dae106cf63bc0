// SET: a property named by its keyword takes the value that follows, checked
// against the limits of its kind; formatting, style and view properties go
// to the display options, the others to the property service.
#include <cstring>

#include "addinprop.h"
#include "commands.h"
#include "dispwork.h"
#include "fmtutil.h"
#include "macro.h"
#include "macrokw.h"
#include "macronames.h"
#include "numfmt.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "valstack.h"
#include "view.h"

namespace {

// Inclusive bounds for a value. Both are 16 bits wide, so a value that passes limitsCheck also
// survives the narrowing to int16_t in setNamed.
struct PropertyLimits {
  int16_t minimum;
  int16_t maximum;
};
// By the low seven bits of the designator.
constexpr PropertyLimits PropertyLimitsTable[] = {
    {-28673, 32767}, {1, 50},     {1, 240},   {0, 3600}, {0, 32767},      {0, 32767},      {0, 32767},
    {0, 32767},      {0, 9999},   {1, 255},   {0, 15},   {0, 255},        {0, 15},         {-32768, 32767},
    {-32768, 32767}, {0, 5},      {0, 32000}, {0, 99},   {25, 400},       {15, 1000},
};
constexpr int kLimitRows = static_cast<int>(sizeof PropertyLimitsTable / sizeof PropertyLimitsTable[0]);

constexpr uint16_t kMsgBelowMinimum = 9251, kMsgAboveMaximum = 9250, kMsgNotAValue = 9231, kMsgUnknownOption = 9324;
constexpr uint16_t kClassText = 2, kClassRange = 3, kClassNumber = 5, kClassState = 6, kClassList = 8,
                   kClassFile = 9, kClassMeasure = 10, kClassRangeList = 7;
// The print quality given by a number is the quality's own number.
constexpr uint16_t kPropQuality = 333, kDesignatorQuality = 0xA800, kPropQualityNumber = 633,
                   kDesignatorQualityNumber = 0x5800;
// MacroKwSet answers results from 1 to this one with a tone instead of handing them back.
constexpr int kLastLimitedResult = 254;

// The row is the designator's low seven bits: 0x5812 gives row 18, so 25 to 400. The table ends at
// row 19, and a higher row yields null, which limitsCheck takes as no limit.
const PropertyLimits* limitsOf(uint16_t designator) {
  const int row = designator & 0x7F;
  return row < kLimitRows ? &PropertyLimitsTable[row] : nullptr;
}

// Takes the full 32-bit value, because the comparison must come before the narrowing: 70000 cut to
// 16 bits would be 4464 and pass many rows.
int limitsCheck(int32_t v, const PropertyLimits* limits) {
  if (limits == nullptr) return 0;
  if (v < limits->minimum) return kMsgBelowMinimum;
  if (v > limits->maximum) return kMsgAboveMaximum;
  return 0;
}

// Formatting, style and view attributes (object kinds 3 to 7) are the
// display options'.
bool displayKind(uint16_t designator) { return ((designator >> 9) & 7) >= 3; }

// Bits 9 to 11 of the designator choose the receiver: 0x5800 gives 4 there, so it goes to the
// display options with its low seven bits as the second argument.
int apply(uint16_t property, uint16_t designator, const void* value) {
  if (displayKind(designator)) return DisplayOptionSet(value, static_cast<uint16_t>(designator & 0x7F), property);
  PropStatus status = 0;
  return PropertySet(property, designator, value, &status, kPropContextNone);
}

// The designator's top four bits say in which form argument 1 is read. The converted value is a
// local passed by address, so it lasts only until apply returns.
int setNamed(uint16_t property, uint16_t designator) {
  const uint16_t kind = designator >> 12;
  const MacroArgEntry& arg = MacroArgs()->entries[1];
  switch (kind) {
    case kClassText: {
      const char* text = MacroArgString(1);
      return apply(property, designator, text != nullptr ? text : "");
    }
    case kClassNumber: {
      const int32_t v = MacroArgInteger(1);
      if (const int e = limitsCheck(v, limitsOf(designator))) return e;
      const int16_t w = static_cast<int16_t>(v);
      return apply(property, designator, &w);
    }
    // States are narrowed without a look at the limits table.
    case kClassState: {
      const int16_t w = static_cast<int16_t>(MacroArgInteger(1));
      return apply(property, designator, &w);
    }
    case kClassList:
    case kClassFile:
      // Lists and files reach the setter with a null value; argument 1 is not read for them.
      return apply(property, designator, nullptr);
    case kClassMeasure: {
      // A numeric quality is redirected to the number property, without a limit check here. A
      // quality given as text goes on as a measure below.
      if ((property & 0x0FFF) == kPropQuality && designator == kDesignatorQuality && (arg.type & kArgNumber) &&
          !(arg.type & kArgErrNa)) {
        const int16_t w = static_cast<int16_t>(MacroArgInteger(1));
        return apply(kPropQualityNumber, kDesignatorQualityNumber, &w);
      }
      if (arg.type & kArgErrNa) return kMsgNotAValue;
      char text[kPropertyTextMax] = {};
      // Text and numbers both end up as text, so that MeasureFromText is the one place that
      // interprets units. The zeroed buffer keeps a cut-off text terminated.
      if (const char* s = MacroArgString(1)) {
        std::strncpy(text, s, sizeof text - 1);
      } else {
        long double v = MacroArgNumber(1);
        VsPushFloat10(&v);
        VsFormatGeneral(text);
      }
      const int16_t measure = MeasureFromText(text);
      if (measure == -1) return kMsgNotAValue;
      // Designators with a zero row skip the check, so row 0's bounds do not apply to measures.
      if ((designator & 0x7F) != 0) {
        if (const int e = limitsCheck(measure, limitsOf(designator))) return e;
      }
      return apply(property, designator, &measure);
    }
    case kClassRange:
    case kClassRangeList: {
      RangeDesc range{};
      if (!MacroArgRange(1, &range)) return kMsgNotAValue;
      // The display options take the bare range, while the property service expects it wrapped in
      // a record with flags and the argument's own reference.
      if (displayKind(designator)) return apply(property, designator, &range);
      PropRangeRecord record{};
      record.flags = kPropRangeRead;
      std::memcpy(record.range, &range, sizeof record.range);
      record.reference = MacroArgRecord(1);
      return apply(property, designator, &record);
    }
    default:
      return apply(property, designator, arg.value);
  }
}

}  // namespace

int MacroKwSet() {
  if (!MacroArgPresent(0)) return kMsgUnknownOption;
  const PropertyRef* entry = PropertyNameEntry(MacroArgInteger(0));
  if (entry == nullptr) return kMsgUnknownOption;
  // The change is drawn once, after it.
  const bool hooked = DisplayHookGet(kHookSheet) != nullptr && RedisplayHookSet(kHookSheet, nullptr) == 0;
  // Every refusal inside setNamed comes back through here, so the hook is restored on failure too.
  const int result = setNamed(PropertyRefWord(*entry), PropertyRefDesignator(*entry));
  if (hooked) RedisplayHookRestore(kHookSheet);
  // Message numbers such as 9251 lie above 254 and are returned to the caller; only the small
  // results become a tone and count as done.
  if (result >= 1 && result <= kLastLimitedResult) {
    ToneSound(kToneError);
    return 0;
  }
  return result;
}
