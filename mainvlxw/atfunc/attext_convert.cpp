// Conversions between texts and numbers: VALUE reads a text with the entry
// parser's number reader, STRING and AtFnNumberText write a number with the
// formatter's digit generators. The generators take the places as a whole
// number, so STRING's 16 to 116 decimals need nothing of the format code,
// whose places field holds only 0 to 15.
#include <cstring>

#include "atfunc_lib1.h"
#include "atstat_common.h"
#include "entryparse.h"
#include "mbcs.h"
#include "numfmt.h"

using namespace atlib1;

namespace {
constexpr int kTextMax = 512;
constexpr uint8_t kMaskAny = 0xE7;  // any value: plain value, ERR or NA

// Leaves the text as the one result in place of the n arguments; ERR when
// it is empty or longer than 512 bytes.
void FinishFormatted(int n, const char* text, int len) {
  if (len <= 0 || len > kTextMax || text[0] == 0) return FinishErr(n);
  VsDropMany(n);
  VsPushStringCopy(text);
}

// STRING's general form in a width of w characters: the formatter's general
// digits, else scientific notation with decimals chosen by the width and the
// sign. Answers the length, or -1.
int GeneralInWidth(long double v, int w, char* out) {
  VsPushFloat10(&v);
  int len = GeneralFixedText(out, w);
  if (len < 0) {
    int places;
    if (v < 0 && w >= 6) places = w - 7;
    else if (v >= 0 && w > 4) places = w - 6;
    else return -1;
    if (places > 17) places = 17;
    if (places < 0) places = 0;
    VsPushFloat10(&v);
    len = ScientificText(out, places);
  }
  return len > w ? -1 : len;
}
}  // namespace

// VALUE(any): a text read completely as a number, date or time; any other
// value is its own result.
void VALUE(int n) {
  if (n != 1) return FinishErr(n);
  static const uint8_t masks[1] = {kMaskAny};
  if (!ArgTestMasks(1, masks)) return;
  uint8_t t = VsEntry(0).type & ~kVsFromCell;
  if (!(t & kVsMaskText)) return;  // the value stays as the result
  const char* s = static_cast<const char*>(VsPeekSlot(0));
  const char* from = SkipBlanks(s ? s : "");
  if (*from == 0) return Finish(n, 0);
  int len = int(std::strlen(from));
  uint32_t format = 0;
  int used = TextToNumberFmt(from, len, &format);
  if (used <= 0) return FinishErr(n);
  if (*SkipBlanks(from + used) != 0) {
    VsDropOne();  // the part read
    return FinishErr(n);
  }
  VsSwap();
  VsDropOne();
}

// STRING(value, code): fixed (0..116 decimals), with thousands separators
// (1000..1116), scientific (-1..-18: -code - 1 decimals) or general in a
// width (10000..10512).
void STRING(int n) {
  if (n != 2) return FinishErr(n);
  if (!ArgTestNumeric(2)) return;
  long double code = std::trunc(Pop());
  long double v = Pop();
  VsPushFloat10(&v);  // the generators pop the value they write
  char buf[kFormatBufferMax + 2];
  buf[0] = 0;
  int len = -1;
  if (code >= 0 && code <= 116) {
    len = FixedText(buf, int(code), kTextMax, 0);
  } else if (code >= 1000 && code <= 1116) {
    len = GroupedText(buf, int(code) - 1000, kTextMax, 0);
  } else if (code >= -18 && code <= -1) {
    len = ScientificText(buf, int(-code) - 1);
  } else if (code >= 10000 && code <= 10512) {
    VsDropOne();
    len = GeneralInWidth(v, int(code) - 10000, buf);
  } else {
    VsDropOne();
  }
  FinishFormatted(0, buf, len);
}

// AtFnNumberText(value, mode): the whole number's digits through the
// character services' number-text conversion, selector mode + 4.
void AtFnNumberText(int n) {
  if (n != 2) return FinishErr(n);
  if (!ArgTestNumeric(2)) return;
  long double mode = std::trunc(Pop());
  long double v = Pop();
  if (!(mode >= 1 && mode <= 3)) return VsPushErr();   // a NaN too
  char digits[kFormatBufferMax + 2];
  VsPushFloat10(&v);
  int len = FixedText(digits, 0, kTextMax, 0);
  if (len <= 0) return VsPushErr();
  char out[kTextMax + 1];
  // A conversion that does not fit would cut the number short: ERR.
  if (NumberTextConvert(uint16_t(mode + 4), digits, out, sizeof out) != 1) return VsPushErr();
  FinishFormatted(0, out, int(std::strlen(out)));
}
